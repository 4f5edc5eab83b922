// The parameter dialogs: their controls, in the order of their fields, and the
// exchanges with the range checks where a field has one.
#include "app/ParamDialogs.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <cmath>

// Builds each parameter dialog from numbered controls and ties those numbers to the dialog's
// fields. A constructor creates the labelled controls, and DoDataExchange names the same ids again
// to move values between controls and fields, in the direction the exchange object carries. An id
// therefore has to match in both places, but it has a meaning only inside its own dialog: 1029 is
// a distance between levels here and a column count in the rectangular array. Two dialogs also
// adjust their controls in OnInitDialog, from fields the caller has set by then.
CArrayAngle::CArrayAngle(QWidget* parent) : CZarDialog(100, "Choose Angle", true, parent)
{
    controls.edit(1026, "Angle of  Rotation:", false, "degree");
    controls.edit(1027, "Number of copies:", true);
    controls.edit(1028, "Number of levels:", true);
    controls.edit(1029, "Distance between levels", true);
}

void CArrayAngle::DoDataExchange(CDataExchange& dx)
{
    // The rotation has no range check here, so zero and negative angles are not refused by this
    // exchange.
    DDX_Text(dx, 1026, m_anglrot);
    DDX_Text(dx, 1027, m_nbcopy);
    // Each range check follows the transfer of its own field, because it tests the member and not
    // the text in the edit.
    DDV_MinMaxInt(dx, m_nbcopy, 1, 1000);
    DDX_Text(dx, 1029, m_dlevel);
    DDV_MinMaxFloat(dx, m_dlevel, 1.0, 1000.0);
    DDX_Text(dx, 1028, m_nblevel);
    DDV_MinMaxInt(dx, m_nblevel, 1, 1000);
}

CRecArray::CRecArray(QWidget* parent) : CZarDialog(106, "Rectangular array copy", true, parent)
{
    controls.edit(1029, "Number of Column(s):", true);
    controls.edit(1028, "Number of Row(s):", true);
    controls.edit(1002, "Column Spacing:");
    controls.edit(1015, "Row Spacing:");
    controls.edit(1003, "Levels Spacing:");
    controls.edit(1030, "Number of Level(s):", true);
}

void CRecArray::DoDataExchange(CDataExchange& dx)
{
    // Transfers only: nothing in this exchange limits the counts or the spacings, so the code that
    // uses them has to cope with zero and negative values.
    DDX_Text(dx, 1029, m_cnb);
    DDX_Text(dx, 1028, m_rnb);
    DDX_Text(dx, 1002, m_dx);
    DDX_Text(dx, 1015, m_dy);
    DDX_Text(dx, 1003, m_lspacing);
    DDX_Text(dx, 1030, m_nblevel);
}

CNumCopy::CNumCopy(QWidget* parent) : CZarDialog(118, "Offset", false, parent)
{
    controls.edit(1000, "Offset Distance:");
}

void CNumCopy::DoDataExchange(CDataExchange& dx) { DDX_Text(dx, 1000, m_offset); }

CChamfD::CChamfD(QWidget* parent) : CZarDialog(107, "Chamfer/Fillet Length", false, parent)
{
    controls.edit(1030, "Enter Length:");
}

void CChamfD::DoDataExchange(CDataExchange& dx)
{
    // The length is transferred first because the test below reads the member. The test runs only
    // when saving, so a preset of 0 can still be shown, and only if the transfer has not failed
    // already, so one bad entry is not refused twice. An entry of 2.5 passes; 0 and -2 fail the
    // comparison, and so does a NaN; infinity passes it and is stopped by isfinite.
    DDX_Text(dx, 1030, m_chlgth);
    // No corner can be cut or rounded by a length of zero or less.
    if (dx.saving() && !dx.failed() && !(m_chlgth > 0 && std::isfinite(m_chlgth)))
        dx.Fail("Please enter a length greater than 0.");
}

CCustomWidth::CCustomWidth(QWidget* parent) : CZarDialog(110, "Custom Width", false, parent)
{
    controls.edit(1000, "Enter Width");
}

void CCustomWidth::DoDataExchange(CDataExchange& dx) { DDX_Text(dx, 1000, m_cwidth); }

CThickD::CThickD(QWidget* parent) : CZarDialog(250, "Thickness/Cap", true, parent)
{
    controls.edit(1066, "Thickness");
    auto* caps = new QLabel("Cap(s)", this);
    controls.form()->addRow(caps);
    controls.check(1018, "Bottom");
    controls.check(1095, "Top");
    // This row is built by hand to keep pointers to both its label and its edit, which are shown
    // or hidden together. The object name carries the id under which the exchange addresses the
    // edit.
    m_cext = new QLineEdit(this);
    m_cext->setObjectName("1101");
    m_sext = new QLabel("Extrusion:", this);
    m_sext->setObjectName("1100");
    controls.form()->addRow(m_sext, m_cext);
    // A child hidden explicitly stays hidden when Qt shows the dialog, so the row appears only if
    // OnInitDialog shows it.
    m_cext->hide();
    m_sext->hide();
}

void CThickD::DoDataExchange(CDataExchange& dx)
{
    DDX_Text(dx, 1066, m_thickness);
    DDX_Check(dx, 1018, m_cbot);
    DDX_Check(dx, 1095, m_ctop);
    // Exchanged whether or not the row is visible.
    DDX_Text(dx, 1101, m_ext);
}

void CThickD::OnInitDialog()
{
    // ext is only the switch for the row; the value typed there is m_ext.
    if (ext != 0) {
        m_cext->show();
        m_sext->show();
    }
}

CSmoothD::CSmoothD(QWidget* parent) : CZarDialog(251, "Smooth", true, parent)
{
    controls.edit(1067, "U direction")->setToolTip("Increase or Decrease the number of segment");
    controls.edit(1068, "V direction")->setToolTip("Increase or Decrease smoothness");
    controls.edit(1002, "W direction")->setToolTip("Increase or Decrease depth");
}

void CSmoothD::DoDataExchange(CDataExchange& dx)
{
    DDX_Text(dx, 1067, m_us);
    DDX_Text(dx, 1068, m_vs);
    DDX_Text(dx, 1002, m_ws);
}

CDlgCap::CDlgCap(QWidget* parent) : CZarDialog(254, "Cap", true, parent)
{
    controls.form()->addRow(new QLabel("Method", this));
    QRadioButton* grid = controls.radio(1098, "Grid");
    QRadioButton* poly = controls.radio(1099, "Polygon");
    // The style is written at the click, not at OK, so a caller should read it only after IDOK. Qt
    // emits clicked for a user's press but not for setChecked, so the preselection in OnInitDialog
    // does not write the field.
    connect(grid, &QRadioButton::clicked, this, [this] { OnRadioGrid(); });
    connect(poly, &QRadioButton::clicked, this, [this] { OnRadioPoly(); });
    controls.form()->addRow(new QLabel("Position", this));
    controls.check(1096, "Bottom");
    controls.check(1097, "Top");
}

void CDlgCap::DoDataExchange(CDataExchange& dx)
{
    DDX_Check(dx, 1096, m_cbot);
    DDX_Check(dx, 1097, m_ctop);
}

void CDlgCap::OnInitDialog()
{
    // Any nonzero style selects Grid (1098), and zero selects Polygon (1099). The cast result is
    // used unchecked, so both ids must stay radio buttons made by the constructor.
    qobject_cast<QRadioButton*>(item(m_style != 0 ? 1098 : 1099))->setChecked(true);
}

COBJEdit::COBJEdit(QWidget* parent) : CZarDialog(220, "Properties", true, parent)
{
    controls.edit(1055, "Author");
    controls.multiEdit(1052, "Description");
    controls.edit(1053, "Name");
    controls.edit(1057, "Estimated Cost", true);
}

void COBJEdit::DoDataExchange(CDataExchange& dx)
{
    DDX_Text(dx, 1055, m_auth);
    DDX_Text(dx, 1052, m_descr);
    DDX_Text(dx, 1053, m_name);
    DDX_Text(dx, 1057, m_cost);
}
