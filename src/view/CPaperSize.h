// CCPaperSize: the "Paper Settings" dialog of the page setup. It edits the drawing's
// scale (world units against paper units), the unit system that decides the view's
// mapping mode, the linear and angular dimension formats and the fit-to-page flag.
// The view owns one for its whole life, presets it, shows it and reads it after OK.
// It lives with the view because the view is its only user.
#pragma once

#include "platform/String.h"
#include "platform/Types.h"

#include <QDialog>
#include <QString>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QWidget;

// Control ids of the "Paper Settings" template.
constexpr int IDD_PAPERSIZE = 111;
constexpr int IDC_RADIOMETRIC = 1002, IDC_RADIOIMPERIAL = 1003, IDC_FITTOPAGE = 1017;
constexpr int IDC_LTYPE = 1019, IDC_LUNIT = 1020, IDC_LPREC = 1021, IDC_ATYPE = 1022, IDC_APREC = 1023;
constexpr int IDC_WUNITNAME = 1127, IDC_EWU = 1129, IDC_EPU = 1130;

namespace zar::paper {

// The controls of the "Paper Settings" template, built on parent. Shared by the
// dialog and the paper options page.
struct PaperControls {
    QRadioButton* metric = nullptr;
    QRadioButton* imperial = nullptr;
    QLabel* unitName = nullptr;
    QLineEdit* worldUnits = nullptr;
    QLineEdit* paperUnits = nullptr;
    QComboBox* lengthType = nullptr;
    QComboBox* lengthUnit = nullptr;
    QComboBox* lengthPrec = nullptr;
    QComboBox* angleType = nullptr;
    QComboBox* anglePrec = nullptr;
    QCheckBox* fit = nullptr;
    // Under the unit boxes: which is the drawing's and which the paper's, and the
    // print scale the two make ("1:50").
    QLabel* drawingCaption = nullptr;
    QLabel* paperCaption = nullptr;
    QLabel* scale = nullptr;
};
PaperControls buildPaperControls(QWidget* parent, bool withButtons, QDialog* dialog);

// The print scale that world drawing units printed as paper paper units make, as
// users read it: "1:50" for a drawing printed fifty times smaller, "2:1" for one
// printed twice as large, "1:1" at full size. A drawing unit is a millimetre; a paper
// unit a tenth of a millimetre (metric) or a hundredth of an inch. Empty when either
// value is not above 0.
QString printScale(double world, double paper, bool metric);

}  // namespace zar::paper

class CCPaperSize : public QDialog {
public:
    enum UNIT { metric = 0, inch = 1 };

    // asPage: the controls without OK and Cancel, shown inside the options sheet.
    explicit CCPaperSize(QWidget* parent = nullptr, bool asPage = false);
    ~CCPaperSize() override;

    // The values of other (scale, unit system, unit text, formats, fit flag), as the
    // presets and the handlers left them.
    void takeValues(const CCPaperSize& other);

    // Presets: the scale and the unit system (f not 0: metric); lprec and aprec are
    // not used.
    void setdata(int f, float fw, float fp, int lprec, int aprec);
    void setdata2(int type, int subtype, int prec);
    void setdata3(int type, int prec);
    void setdata4(BYTE fitToPage);
    // 1 for metric, 0 for imperial.
    int getUnit() const { return unit == metric ? 1 : 0; }

    // Fills the controls from the members (save false) or the bound members from the
    // controls (save true). Reading refuses a unit box that is not a number greater
    // than 0, with a message, and keeps the members as they were.
    bool UpdateData(bool save);
    // Sets the controls from the presets; the lists store their selections at once.
    bool OnInitDialog();
    // OK: reads the bound controls and closes with IDOK; false (dialog stays) when
    // the data exchange refuses them.
    bool OnOK();
    void OnCancel();
    // OnInitDialog, then the modal loop; IDOK or IDCANCEL.
    int DoModal();
    // Replaces the modal loop (tests drive the dialog through it); null: exec.
    static std::function<int(CCPaperSize&)> modalHook;

    // Selection-change and click handlers of the lists, radios and check box.
    void OnLTDrop();
    void OnLTDrop2();
    void OnLTDrop3();
    void OnLTDropAngle();
    void OnLTDropAngle6();
    void OnRadiometric();
    void OnRadioimperial();
    void OnFitToPage();
    // The captions and the print scale for the unit system and the two boxes as they read.
    void showScale();

    const zar::paper::PaperControls& controls() const { return m_ui; }

    // Members, in this order.
    QRadioButton* m_cmet = nullptr;  // 1002 "Metric(mm)"
    QRadioButton* m_cimp = nullptr;  // 1003 "Imperial(inch)"
    CString m_wunit;                 // shown in 1127: "mm" or "inch" after a radio click
    float m_ewu = 1.0f;              // world units, 1129
    float m_epu = 1.0f;              // paper units, 1130
    int length_type = 1;
    int length_subtype = 1;
    int length_prec = 1;
    int angle_type = 1;
    int angle_prec = 1;
    BYTE fit = 0;
    int ap = 0, lp = 0, fu = 0, ltype = 0, lstype = 0, lprec = 0, atype = 0, aprec = 0;
    UNIT unit = metric;

private:
    void fillLinearPrecisions(const char* const* entries, int count);
    void enableUnitEdits();
    int selection1(QComboBox* c) const;

    zar::paper::PaperControls m_ui;
};
