// CInfoBar: the dialog bar at the top of the main frame that shows the mouse position
// in world coordinates and the measures of the selected figure. It observes the view
// ("mouse") and the drawing ("selectinfo"); the frame registers it with both. The thin
// toolbar classes of the frame (zoom, text editing) live here too.
#pragma once

#include "app/MainFrm.h"

#include <QToolBar>

#include <cstdint>

class QLineEdit;
class QPushButton;
class QComboBox;

class CInfoBar : public CDialogBar {
public:
    static constexpr UINT kControlId = 4011;
    // The read-only fields, left to right: "X:", "Y:", "Z:", "Length", "Angle", "Area:".
    static constexpr UINT kFieldX = 1020;
    static constexpr UINT kFieldY = 1021;
    static constexpr UINT kFieldZ = 1024;
    static constexpr UINT kFieldLength = 1016;
    static constexpr UINT kFieldAngle = 1022;
    static constexpr UINT kFieldArea = 1023;

    explicit CInfoBar(QWidget* parent);

    // "mouse": data[0] a CVector (world); "selectinfo": data[0..6] length, angle,
    // area (float), name (CString, unused), x, y, z (float). Anything else is ignored.
    void SendNotify(CString s, void** param) override;
    // Builds the fields; 0 (the bar's contents cannot fail to build here).
    int OnCreate();
    // Registers the bar with sub, once however often it is called.
    void setInterest(CSubject* sub);

    // The edit field with control id, null for an unknown id.
    QLineEdit* field(UINT id) const;

    // The values shown, rounded to the linear precision of the page setup (the
    // angle to its angular precision). NaN: the figure has no such measure (a group's
    // length, a circle's angle), shown as an empty field.
    double m_xv = 0;
    double m_yv = 0;
    double m_length = 0;
    double m_angle = 0;
    double m_area = 0;
    double m_zv = 0;

private:
    // Writes all six members to their fields (the bar never reads the fields back).
    void DoDataExchange();

    struct Field {
        UINT id;
        QLineEdit* edit;
    };
    Field m_fields[6] = {};
};

// The class of the frame's zoom bar (toolbar 310): an ordinary toolbar. The combo box
// it declares is never created.
class CZoomBar : public QToolBar {
public:
    using QToolBar::QToolBar;
    QComboBox* m_combo = nullptr;
};

// The class of the frame's text-editing bar (toolbar 318): an ordinary toolbar whose
// four declared buttons are never created.
class CTextD : public QToolBar {
public:
    using QToolBar::QToolBar;
    QPushButton* m_bold = nullptr;
    QPushButton* m_italic = nullptr;
    QPushButton* m_underline = nullptr;
    QPushButton* m_font = nullptr;
};

// A toolbar class the frame holds but never creates; its handler does nothing.
class CZoomD : public QToolBar {
public:
    using QToolBar::QToolBar;
    void Onzin() {}
    QPushButton* m_in = nullptr;
    QPushButton* m_out = nullptr;
    static int s_zoom;
};
