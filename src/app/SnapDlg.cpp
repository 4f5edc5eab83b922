// The snap settings sheet and its three pages.
#include "app/SnapDlg.h"

#include "figure/IntP.h"
#include "platform/Message.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Runs a tabbed settings sheet whose pages copy values between their controls and the members they
// inherit from the page value classes. A page creates its controls under numeric object names and
// lists the same numbers in DoDataExchange; UpdateData runs that exchange in either direction. The
// sheet loads all its pages in DoModal before it appears and stores them one after another in
// accept. The object snap page works from a single table, which drives its check boxes, its
// exchange, its two buttons and its list of named values.
QFormLayout* pageForm(QWidget* page)
{
    auto* form = new QFormLayout(page);
    return form;
}

}  // namespace

CPropertyPage::CPropertyPage(int resource, const char* caption)
    : controls(this, pageForm(this)), m_caption(QString::fromUtf8(caption))
{
    setObjectName(QString::number(resource));
}

bool CPropertyPage::UpdateData(bool save)
{
    // False fills the controls from the members, true takes the controls into the members. The
    // result is false when a field was refused.
    CDataExchange dx(this, save);
    DoDataExchange(dx);
    return !dx.failed();
}

// Only this page's children are searched, which lets pages reuse an id: 1109 is "Snap On" on the
// grid page and "Object Snap On" on the object page. The result is null when the page has no such
// control.
QWidget* CPropertyPage::item(int id) const { return findChild<QWidget*>(QString::number(id)); }

// ---- "Snap And Grid" ------------------------------------------------------------------------

CSnapGridDlg::CSnapGridDlg() : CPropertyPage(4015, "Snap And Grid")
{
    // Starting values, assigned in the body because the members belong to the base class. The
    // controls are first filled in DoModal, so values a caller sets between construction and that
    // call replace these.
    m_snapon = 1;
    m_gridxspacing = m_gridyspacing = 20;
    m_snapxspacing = m_snapyspacing = 20;
    controls.form()->addRow(new QLabel("Snap", this));
    controls.check(1109, "Snap On");
    controls.edit(1121, "Snap X spacing:");
    controls.edit(1122, "Snap Y spacing:");
    controls.edit(1005, "Angle:");
    controls.edit(1007, "X Base:");
    controls.edit(1008, "Y Base:");
    controls.form()->addRow(new QLabel("Grid", this));
    controls.check(1018, "Grid On");
    controls.edit(1010, "Grid X Spacing:");
    controls.edit(1011, "Grid Y Spacing:");
    controls.form()->addRow(new QLabel("Polar Spacing", this));
    controls.edit(1009, "Polar distance:");
    // The snap type choices carry no setting of their own.
    controls.form()->addRow(new QLabel("Snap Type and Style", this));
    // Only the first entry spells out std::pair; it fixes the element type to which the other
    // braces are converted.
    for (auto [id, text] : {std::pair{1123, "Grid Snap"}, {1124, "Rectangular Snap"}, {1125, "Isometric Snap"},
                            {1126, "Polar Snap"}})
        controls.radio(id, text);
}

void CSnapGridDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_Check(dx, 1018, m_gridon);
    DDX_Check(dx, 1109, m_snapon);
    DDX_Text(dx, 1005, m_angle);
    DDX_Text(dx, 1010, m_gridxspacing);
    DDX_Text(dx, 1011, m_gridyspacing);
    DDX_Text(dx, 1009, m_polardistance);
    DDX_Text(dx, 1007, m_xbase);
    DDX_Text(dx, 1008, m_ybase);
    DDX_Text(dx, 1121, m_snapxspacing);
    DDX_Text(dx, 1122, m_snapyspacing);
}

// ---- "Object Snap" ------------------------------------------------------------------------------

namespace {

// The switches of the object page in their order: id, label, named value.
struct ObjectSwitch {
    int id;
    const char* label;
    const char* name;
    // A pointer to member, so that loops over the table can read and write the matching switch of
    // whichever page they run on.
    int CSnapObjectPage::*field;
};

// The row order is both the order on screen and the order in which getValue appends. A new switch
// needs a member in CSnapObjectPage and a row here; the loops below then pick it up.
const ObjectSwitch kSwitches[] = {
    {1026, "Aparent Intersection", "appint", &CSnapObjectPage::m_appint},
    {1020, "Center", "center", &CSnapObjectPage::m_center},
    {1112, "EndPoint", "endpoint", &CSnapObjectPage::m_endpoint},
    {1021, "Extension", "exten", &CSnapObjectPage::m_exten},
    {1019, "Intersection", "inter", &CSnapObjectPage::m_inter},
    {1113, "MidPoint", "midpoint", &CSnapObjectPage::m_midpoint},
    {1024, "Nearest", "nearest", &CSnapObjectPage::m_nearest},
    {1023, "Parallel", "para", &CSnapObjectPage::m_para},
    {1022, "Perpendicular", "perp", &CSnapObjectPage::m_perp},
    {1109, "Object Snap On", "snapon", &CSnapObjectPage::m_snapon},
    {1025, "Tangent", "tangent", &CSnapObjectPage::m_tangent},
    {1110, "Object Snap Tracking On", "trackingon", &CSnapObjectPage::m_trackingon},
};

}  // namespace

CSnapObjectDlg::CSnapObjectDlg() : CPropertyPage(4013, "Object Snap")
{
    for (const ObjectSwitch& s : kSwitches)
        controls.check(s.id, s.label);
    auto* all = new QPushButton("Select All", this);
    all->setObjectName("1114");
    auto* none = new QPushButton("Cancel All", this);
    none->setObjectName("1115");
    // Push buttons in a dialog are auto-default in Qt, so Enter on a focused one would press it
    // instead of OK.
    all->setAutoDefault(false);
    none->setAutoDefault(false);
    controls.form()->addRow(all, none);
    connect(all, &QPushButton::clicked, this, [this] { OnButtonselectall(); });
    connect(none, &QPushButton::clicked, this, [this] { OnButtoncancelall(); });
}

void CSnapObjectDlg::DoDataExchange(CDataExchange& dx)
{
    for (const ObjectSwitch& s : kSwitches)
        DDX_Check(dx, s.id, this->*s.field);
}

void CSnapObjectDlg::setAll(int value)
{
    // The members are set first and then shown. The check boxes need not be read beforehand, since
    // every switch is overwritten.
    for (const ObjectSwitch& s : kSwitches)
        this->*s.field = value;
    UpdateData(false);
}

void CSnapObjectDlg::OnButtonselectall() { setAll(1); }
void CSnapObjectDlg::OnButtoncancelall() { setAll(0); }

void CSnapObjectDlg::getValue(std::vector<CProperty*>& val)
{
    // Values come from the members, not from the check boxes, so a tick the user has just changed
    // counts only after UpdateData(true).
    for (const ObjectSwitch& s : kSwitches)
        val.push_back(new CIntP(s.name, this->*s.field));
}

// ---- "Polar Tracking" -------------------------------------------------------------------------

CPolarTrackDlg::CPolarTrackDlg() : CPropertyPage(4014, "Polar Tracking")
{
    controls.check(1116, "Polar Tracking On");
    auto* increment = new QComboBox(this);
    increment->setObjectName("1110");
    controls.form()->addRow("Increment Angle :", increment);
    controls.check(1117, "Additional Angle");
    // The angle list and its buttons, and the tracking choices, keep no setting.
    auto* list = new QListWidget(this);
    list->setObjectName("1111");
    list->setSortingEnabled(true);
    controls.form()->addRow("Polar Angle Setting", list);
    auto* add = new QPushButton("New", this);
    add->setObjectName("1107");
    auto* remove = new QPushButton("Delete", this);
    remove->setObjectName("1108");
    add->setAutoDefault(false);
    remove->setAutoDefault(false);
    controls.form()->addRow(add, remove);
    controls.form()->addRow(new QLabel("Object Snap Tracking Setting", this));
    controls.radio(1118, "Track Orthogonally Only");
    controls.radio(1119, "Track Using All polar setting");
    controls.form()->addRow(new QLabel("Polar Angle Measurement", this));
    controls.radio(1120, "Absolute");
    controls.radio(1005, "Relative to last Segment");
}

void CPolarTrackDlg::DoDataExchange(CDataExchange& dx)
{
    // Only these two check boxes are exchanged; the combo box, the list and the radio buttons take
    // no part.
    DDX_Check(dx, 1117, m_addangle);
    DDX_Check(dx, 1116, m_polartrackon);
}

// ---- the sheet ----------------------------------------------------------------------------------

CSnapDlg::CSnapDlg(const char* caption, QWidget* parent, int selectPage)
    : QDialog(parent), m_tabs(new QTabWidget(this)), m_first(selectPage)
{
    setWindowTitle(QString::fromUtf8(caption));
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(m_tabs);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // The buttons are named by their answers, in the same numeric scheme as the page controls.
    box->button(QDialogButtonBox::Ok)->setObjectName(QString::number(IDOK));
    box->button(QDialogButtonBox::Ok)->setDefault(true);
    box->button(QDialogButtonBox::Cancel)->setObjectName(QString::number(IDCANCEL));
    // accept is virtual, so this connection reaches CSnapDlg::accept and the pages are stored
    // before the sheet closes.
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    outer->addWidget(box);
}

void CSnapDlg::AddPage(CPropertyPage* page)
{
    // The page vector and the tabs must grow together, because accept uses one index for both.
    // addTab also makes the page a child of the tab widget, which deletes it with the sheet if it
    // still exists then.
    m_pages.push_back(page);
    m_tabs->addTab(page, page->caption());
}

int CSnapDlg::DoModal()
{
    // Every page is loaded, not just the visible one, because accept later stores every page.
    for (CPropertyPage* p : m_pages)
        p->UpdateData(false);
    // A start page outside the range is ignored and the current tab stays.
    if (m_first >= 0 && m_first < m_tabs->count())
        m_tabs->setCurrentIndex(m_first);
    setModal(true);
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

// Every page must take its fields; the first that refuses is shown and the sheet
// stays open.
void CSnapDlg::accept()
{
    for (std::size_t i = 0; i < m_pages.size(); ++i) {
        // The page is brought forward before its exchange, so a refusal finds its controls in
        // view. Pages before the refusing one have already stored their fields: if the second of
        // three refuses, the first is stored and the third has not been read.
        m_tabs->setCurrentIndex(int(i));
        if (!m_pages[i]->UpdateData(true))
            return;
    }
    QDialog::accept();
}
