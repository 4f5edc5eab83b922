// CLayerD: the layer bar of the main frame, a tool strip (add, make current, lock,
// remove, move up, move down) above the list of the drawing's layers, each row with a
// state image. The bar holds no layer data: the drawing writes the rows into the bar's
// list model, which mirrors them into the list widget. CLayerad asks for a new name.
#pragma once

#include "app/MainFrm.h"
#include "document/ListCtrl.h"

#include <QDialog>

#include <functional>

class CDraw;
class QListWidget;
class QToolBar;

// The rows of the layer list as the drawing writes them, shown in a list widget with
// the state image of each row (0 visible, 1 hidden, 2 current, 3 locked, 4 unlocked).
// The model, not the widget, is what the bar reads the layer names from.
class CLayerListMirror : public CListCtrl {
public:
    explicit CLayerListMirror(QListWidget* w) : m_widget(w) {}
    void DeleteAllItems() override;
    int InsertItem(int nItem, const CString& text, int nImage) override;
    void DeleteItem(int nItem) override;
    void SetItemImage(int nItem, int nImage) override;
    // Rewrites the text of row nItem (the model and the widget).
    void SetItemText(int nItem, const CString& text);

private:
    QListWidget* m_widget;
};

// The "Add Layer" dialog: one name field, initially empty, OK and Cancel.
class CLayerad {
public:
    CString m_layadd;
    // Runs the dialog modally; IDOK or IDCANCEL. m_layadd holds the name typed.
    int DoModal();

    // Tests answer the dialog instead of a user: the runner sets m_layadd and returns
    // IDOK or IDCANCEL. An empty function restores the real dialog.
    using Runner = std::function<int(CLayerad&)>;
    static void setRunner(Runner r);
};

class CLayerD : public CDialogBar {
    QListWidget* m_list;  // the widget m_liblist shows its rows in (id 194); made first

public:
    static constexpr UINT kControlId = 201;
    static constexpr UINT kListId = 194;
    static constexpr UINT kStripId = 195;
    // The strip's commands, in strip order.
    static constexpr UINT ID_LAYER_ADD = 197;
    static constexpr UINT ID_LAYER_CURRENT = 199;
    static constexpr UINT ID_LAYER_LOCK = 214;
    static constexpr UINT ID_LAYER_REMOVE = 198;
    static constexpr UINT ID_LAYER_UP = 233;
    static constexpr UINT ID_LAYER_DOWN = 234;
    // Puts the drawing's selected figures on the selected layer.
    static constexpr UINT ID_LAYER_MOVE_SELECTION = 235;
    // Row images.
    static constexpr int kVisible = 0;
    static constexpr int kHidden = 1;
    static constexpr int kCurrent = 2;
    static constexpr int kLocked = 3;

    // The frame whose active document and view the commands act on is parent.
    explicit CLayerD(QWidget* parent);
    ~CLayerD() override;
    CLayerD(const CLayerD&) = delete;
    CLayerD& operator=(const CLayerD&) = delete;

    // Builds the strip and the (empty) list; 0.
    int OnCreate();
    // Serves one strip command; false for another id.
    bool OnCommand(UINT id);
    // A double click in the list: switches the selected layer between shown and
    // hidden (the current layer's row stays as it is).
    void OnDblClk();
    // A press on a row's state icon (the eye) switches that layer the same way.
    bool eventFilter(QObject* watched, QEvent* e) override;

    // The selected row, or -1.
    int selectedRow() const;
    QListWidget* listWidget() const { return m_list; }
    QToolBar* toolStrip() const { return hto; }
    // The strip button of a command id; null for another id.
    QAction* toolAction(UINT id) const;

    CLayerListMirror m_liblist;  // the layer rows (the drawing's list control)

private:
    QToolBar* hto = nullptr;  // the tool strip (id 195)

    // The frame's active drawing and view, asked for at each command.
    CDraw* drawing() const;
    CZarView* view() const;
    void updateView() const;
    // The selected row; -1 after telling the user that none is.
    int requireSelection() const;
    // Exchanges text and image of rows a and b.
    void swapRows(int a, int b);

    // Switches the layer of row between shown and hidden, unless it is the current
    // layer, and shows its new state in the row.
    void toggleShown(int row);
    // The row whose state icon lies under p (list viewport pixels), or -1.
    int iconRowAt(QPoint p) const;

    void OnAdd();
    void OnRemove();
    void OnMove(int step);
    void OnCurrent();
    void OnLock();
    void OnMoveSelection();
};
