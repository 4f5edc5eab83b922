// The "Paper Settings" dialog: its controls, the presets from the view and the
// drawing, the list handlers that store each selection the moment it changes, and
// the data exchange of the two unit boxes.
#include "view/CPaperSize.h"

#include "platform/Message.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>

#include <cmath>
#include <iterator>

// Lets the user set the print scale, the length and angle formats and the fit option, as a dialog
// of its own or as a page. The set functions put presets into the members, then OnInitDialog shows
// them, so presets have to be in place before it runs. From then on the list, radio and check box
// handlers write to the members at once, while the two unit boxes reach them only through
// UpdateData(true), which OnOK calls. DoModal runs the whole sequence and hands over to modalHook,
// when one is set, in place of the event loop.
std::function<int(CCPaperSize&)> CCPaperSize::modalHook;

namespace {

// The order is part of the stored data: selection1 saves position + 1, so "Engineering" is 3, and
// the cases in OnLTDrop go by the same positions.
const char* const kLengthTypes[] = {"Decimal", "Architectural", "Engineering", "Fractional"};
// OnLTDrop selects positions 0 and 1 by number and OnLTDrop2 has a case for each position, so a
// new or moved entry needs changes in both.
const char* const kLengthUnits[] = {"Inches", "Feet", "Millimeter", "Centimeter", "Meter", "Points"};
const char* const kAngleTypes[] = {"Radians", "Degrees"};

// Precisions are stored as position + 1 too, which means a number has a meaning only together with
// its list: 3 is 0.01" here but 1/4" in the fractions.
const char* const kInchDecimal[] = {"1\"", "0.1\"", "0.01\""};
const char* const kInchFraction[] = {"1\"", "1/2\"", "1/4\"", "1/8\"", "1/16\"", "1/32\"", "1/64\""};
const char* const kFeet[] = {"1'", "0.1'", "0.01'", "0.001'"};
const char* const kMillimeter[] = {"1 mm", "0.1 mm"};
const char* const kCentimeter[] = {"1 cm", "0.1 cm", "0.01 cm"};
const char* const kMeter[] = {"1 m", "0.1 m", "0.01 m", "0.001 m", "0.0001 m"};
const char* const kPoints[] = {"1 pt", "0.1 pt"};
const char* const kRadians[] = {"1 r", "0.1 r", "0.01 r", "0.001 r", "0.0001 r"};
const char* const kDegrees[] = {"1 d", "0.1 d", "0.01 d"};

void fill(QComboBox* c, const char* const* entries, int count)
{
    // Clearing drops the old selection; the callers choose an entry again afterwards.
    c->clear();
    for (int i = 0; i < count; ++i)
        c->addItem(QString::fromLatin1(entries[i]));
}

QString showFloat(float v)
{
    // Six significant digits hide the noise of widening a float: 25.4f is 25.3999996... as a
    // double and still shows as "25.4".
    return QString::number(double(v), 'g', 6);
}

// A unit box's text as a number: the user's own notation first, then the plain one.
bool readFloat(const QString& text, float& out)
{
    bool ok = false;
    const QString t = text.trimmed();
    float v = QLocale::system().toFloat(t, &ok);
    if (!ok)
        v = t.toFloat(&ok);
    // Qt can read texts such as "inf" and "nan" as numbers, hence the second test. On failure out
    // keeps its value.
    if (!ok || !std::isfinite(v))
        return false;
    out = v;
    return true;
}

}  // namespace

namespace zar::paper {

// Creates and places the controls but connects no signals; that is left to the caller. The
// returned pointers are not owning, since the widgets belong to their Qt parents. Both precision
// lists stay empty here, because their entries depend on the type and unit chosen later.
PaperControls buildPaperControls(QWidget* parent, bool withButtons, QDialog* dialog)
{
    PaperControls c;
    auto* grid = new QGridLayout(parent);

    auto* scale = new QGroupBox(QStringLiteral("Scale"), parent);
    auto* sg = new QGridLayout(scale);
    c.metric = new QRadioButton(QStringLiteral("Metric(mm)"), scale);
    c.imperial = new QRadioButton(QStringLiteral("Imperial(inch)"), scale);
    c.unitName = new QLabel(QStringLiteral("World Unit"), scale);
    c.worldUnits = new QLineEdit(scale);
    c.paperUnits = new QLineEdit(scale);
    sg->addWidget(c.metric, 0, 0);
    sg->addWidget(c.imperial, 0, 1);
    sg->addWidget(c.unitName, 1, 0);
    sg->addWidget(c.worldUnits, 1, 1);
    sg->addWidget(new QLabel(QStringLiteral("="), scale), 1, 2);
    sg->addWidget(c.paperUnits, 1, 3);
    sg->addWidget(new QLabel(QStringLiteral("units"), scale), 1, 4);
    c.drawingCaption = new QLabel(QStringLiteral("drawing (mm)"), scale);
    // Has no text yet: showScale writes it, as it changes with the paper unit.
    c.paperCaption = new QLabel(scale);
    c.scale = new QLabel(scale);
    c.scale->setObjectName(QStringLiteral("printScale"));
    sg->addWidget(c.drawingCaption, 2, 1);
    sg->addWidget(c.paperCaption, 2, 3);
    sg->addWidget(new QLabel(QStringLiteral("Print scale"), scale), 3, 0);
    sg->addWidget(c.scale, 3, 1);
    grid->addWidget(scale, 0, 0, 1, 4);

    c.lengthType = new QComboBox(parent);
    c.lengthUnit = new QComboBox(parent);
    c.lengthPrec = new QComboBox(parent);
    c.angleType = new QComboBox(parent);
    c.anglePrec = new QComboBox(parent);
    fill(c.lengthType, kLengthTypes, int(std::size(kLengthTypes)));
    fill(c.lengthUnit, kLengthUnits, int(std::size(kLengthUnits)));
    fill(c.angleType, kAngleTypes, int(std::size(kAngleTypes)));
    grid->addWidget(new QLabel(QStringLiteral("Length"), parent), 1, 0);
    grid->addWidget(c.lengthType, 1, 1);
    grid->addWidget(c.lengthUnit, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Precision"), parent), 2, 0);
    grid->addWidget(c.lengthPrec, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Angle"), parent), 3, 0);
    grid->addWidget(c.angleType, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("Precision"), parent), 4, 0);
    grid->addWidget(c.anglePrec, 4, 1);
    c.fit = new QCheckBox(QStringLiteral("Fit To Screen"), parent);
    grid->addWidget(c.fit, 5, 0, 1, 2);

    if (withButtons && dialog) {
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, parent);
        grid->addWidget(buttons, 6, 0, 1, 4);
        // The button box is not in the returned struct; the constructor finds it by this name.
        buttons->setObjectName(QStringLiteral("buttons"));
    }
    return c;
}

// Brings both lengths to millimetres and divides. Paper units are 0.1 mm or 0.01 inch (0.254 mm):
// world 100 on paper 20 metric is 100 / 2, giving "1:50", and world 1 on the same paper is 0.5,
// giving "2:1".
QString printScale(double world, double paper, bool metric)
{
    const double drawingMm = world, paperMm = paper * (metric ? 0.1 : 0.254);
    // Written as !(x > 0) so that NaN is refused along with 0 and negative values; the result is
    // then an empty text.
    if (!(drawingMm > 0) || !(paperMm > 0) || !std::isfinite(drawingMm) || !std::isfinite(paperMm))
        return {};
    // Three decimals at most, without trailing zeros: "1:12.5", "1:50".
    const auto number = [](double v) {
        QString t = QString::number(v, 'f', 3);
        // The text has a decimal point at this stage, so the loop cannot eat zeros of the whole
        // part: "50.000" becomes "50." and then "50".
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char('.')))
            t.chop(1);
        return t;
    };
    const double smaller = drawingMm / paperMm;
    // The 1 goes on the smaller side, which keeps the printed number at 1 or more.
    if (smaller >= 1)
        return QStringLiteral("1:") + number(smaller);
    return number(1 / smaller) + QStringLiteral(":1");
}

}  // namespace zar::paper

CCPaperSize::CCPaperSize(QWidget* parent, bool asPage) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Paper Settings"));
    // A page is a plain child widget of its sheet, not a window of its own.
    if (asPage)
        setWindowFlags(Qt::Widget);
    m_ui = zar::paper::buildPaperControls(this, !asPage, this);
    m_cmet = m_ui.metric;
    m_cimp = m_ui.imperial;
    // The radios are checked by the handlers, not by Qt's exclusive group.
    m_cmet->setAutoExclusive(false);
    m_cimp->setAutoExclusive(false);

    // activated is sent for a user's choice only, not for setCurrentIndex. Handlers can therefore
    // set other lists without setting off their handlers, and OnInitDialog has to call them
    // itself.
    connect(m_ui.lengthType, &QComboBox::activated, this, [this](int) { OnLTDrop(); });
    connect(m_ui.lengthUnit, &QComboBox::activated, this, [this](int) { OnLTDrop2(); });
    connect(m_ui.lengthPrec, &QComboBox::activated, this, [this](int) { OnLTDrop3(); });
    connect(m_ui.angleType, &QComboBox::activated, this, [this](int) { OnLTDropAngle(); });
    connect(m_ui.anglePrec, &QComboBox::activated, this, [this](int) { OnLTDropAngle6(); });
    connect(m_cmet, &QRadioButton::clicked, this, [this] { OnRadiometric(); });
    connect(m_cimp, &QRadioButton::clicked, this, [this] { OnRadioimperial(); });
    connect(m_ui.fit, &QCheckBox::clicked, this, [this] { OnFitToPage(); });
    // textChanged also comes from setText, so the scale follows both typing and UpdateData(false).
    connect(m_ui.worldUnits, &QLineEdit::textChanged, this, [this] { showScale(); });
    connect(m_ui.paperUnits, &QLineEdit::textChanged, this, [this] { showScale(); });
    // A page has no button box, so nothing is found and nothing connected.
    if (auto* buttons = findChild<QDialogButtonBox*>(QStringLiteral("buttons"))) {
        connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
        connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
    }
}

CCPaperSize::~CCPaperSize() = default;

// Copies the settings only and leaves the controls as they are. A setting added to the class has
// to be added here as well.
void CCPaperSize::takeValues(const CCPaperSize& o)
{
    m_wunit = o.m_wunit;
    m_ewu = o.m_ewu;
    m_epu = o.m_epu;
    length_type = o.length_type;
    length_subtype = o.length_subtype;
    length_prec = o.length_prec;
    angle_type = o.angle_type;
    angle_prec = o.angle_prec;
    fit = o.fit;
    unit = o.unit;
}

// Any f other than 0 means metric. The last two arguments are ignored, and the unit name is not
// touched.
void CCPaperSize::setdata(int f, float fw, float fp, int, int)
{
    m_ewu = fw;
    m_epu = fp;
    unit = f != 0 ? metric : inch;
}

// All three are positions counted from 1, as selection1 gives them; they are stored unchecked.
void CCPaperSize::setdata2(int type, int subtype, int prec)
{
    length_type = type;
    length_subtype = subtype;
    length_prec = prec;
}

void CCPaperSize::setdata3(int type, int prec)
{
    angle_type = type;
    angle_prec = prec;
}

void CCPaperSize::setdata4(BYTE fitToPage)
{
    fit = fitToPage;
}

int CCPaperSize::selection1(QComboBox* c) const
{
    // Qt reports -1 for no selection, so 0 stands for "nothing chosen".
    return c->currentIndex() + 1;
}

// With save false the members go to the controls, with save true the controls go to the members. A
// refused text shows a message, puts the focus on its box and returns false.
bool CCPaperSize::UpdateData(bool save)
{
    if (!save) {
        m_ui.unitName->setText(QString::fromLatin1(m_wunit.c_str()));
        m_ui.worldUnits->setText(showFloat(m_ewu));
        m_ui.paperUnits->setText(showFloat(m_epu));
        // Needed although setText may already have done it: textChanged stays silent when the text
        // is the same, as after a mere change of paper unit.
        showScale();
        return true;
    }
    float wu = 0, pu = 0;
    for (auto [edit, value] : {std::pair{m_ui.worldUnits, &wu}, std::pair{m_ui.paperUnits, &pu}}) {
        if (!readFloat(edit->text(), *value)) {
            AfxMessageBox("Please enter a number.", MB_ICONEXCLAMATION);
            edit->setFocus();
            return false;
        }
        // A scale with 0 or negative units has no meaning and 0 paper units would
        // divide by zero: refused like a text that is no number.
        if (!(*value > 0)) {
            AfxMessageBox("Please enter a number greater than 0.", MB_ICONEXCLAMATION);
            edit->setFocus();
            return false;
        }
    }
    // Stored only after both boxes have passed, so a bad second number leaves the first member
    // unchanged too.
    m_ewu = wu;
    m_epu = pu;
    m_wunit = CString(m_ui.unitName->text().toLatin1().toStdString());
    return true;
}

void CCPaperSize::enableUnitEdits()
{
    // Disabled boxes keep their text, and UpdateData(true) still reads and checks them.
    m_ui.worldUnits->setEnabled(!fit);
    m_ui.paperUnits->setEnabled(!fit);
}

bool CCPaperSize::OnInitDialog()
{
    // The handlers store the selections as they go: keep the presets, or the type
    // handler would replace the preset unit and precision by its own first choice.
    const int presetUnit = length_subtype, presetPrec = length_prec, presetAnglePrec = angle_prec;
    m_cmet->setChecked(unit == metric);
    m_cimp->setChecked(unit == inch);
    m_ui.fit->setChecked(fit != 0);
    enableUnitEdits();
    m_ui.lengthType->setCurrentIndex(length_type - 1);
    OnLTDrop();
    m_ui.lengthUnit->setCurrentIndex(presetUnit - 1);
    OnLTDrop2();
    m_ui.lengthUnit->setEnabled(true);
    // Has to follow OnLTDrop2, which refills this list and goes back to its first entry. With unit
    // 3 and precision 2 the list holds millimetres and index 1 selects "0.1 mm".
    m_ui.lengthPrec->setCurrentIndex(presetPrec - 1);
    // OnLTDrop2 has just set length_type to 1; this call takes it from the type list again, so a
    // preset 3 is 3 once more.
    OnLTDrop3();
    m_ui.angleType->setCurrentIndex(angle_type - 1);
    OnLTDropAngle();
    m_ui.anglePrec->setCurrentIndex(presetAnglePrec - 1);
    OnLTDropAngle6();
    UpdateData(false);
    return true;
}

void CCPaperSize::fillLinearPrecisions(const char* const* entries, int count)
{
    fill(m_ui.lengthPrec, entries, count);
    // Each change of type or unit thus starts again at the whole unit, since an old position would
    // mean something else in the new list.
    m_ui.lengthPrec->setCurrentIndex(0);
}

void CCPaperSize::OnLTDrop()
{
    switch (m_ui.lengthType->currentIndex()) {
    case 0:
        fillLinearPrecisions(kInchDecimal, int(std::size(kInchDecimal)));
        m_ui.lengthUnit->setCurrentIndex(0);
        m_ui.lengthUnit->setEnabled(true);
        break;
    case 1:
    case 3:
        fillLinearPrecisions(kInchFraction, int(std::size(kInchFraction)));
        m_ui.lengthUnit->setCurrentIndex(0);
        // Architectural and fractional lengths are tied to inches, engineering ones to feet, so
        // the unit list is locked for them.
        m_ui.lengthUnit->setEnabled(false);
        break;
    case 2:
        fillLinearPrecisions(kFeet, int(std::size(kFeet)));
        m_ui.lengthUnit->setCurrentIndex(1);
        m_ui.lengthUnit->setEnabled(false);
        break;
    default:
        break;
    }
    // Read back only after the lists were changed above: choosing Engineering stores type 3, unit
    // 2 and precision 1.
    length_type = selection1(m_ui.lengthType);
    length_subtype = selection1(m_ui.lengthUnit);
    length_prec = selection1(m_ui.lengthPrec);
}

void CCPaperSize::OnLTDrop2()
{
    switch (m_ui.lengthUnit->currentIndex()) {
    case 0: fillLinearPrecisions(kInchDecimal, int(std::size(kInchDecimal))); break;
    case 1: fillLinearPrecisions(kFeet, int(std::size(kFeet))); break;
    case 2: fillLinearPrecisions(kMillimeter, int(std::size(kMillimeter))); break;
    case 3: fillLinearPrecisions(kCentimeter, int(std::size(kCentimeter))); break;
    case 4: fillLinearPrecisions(kMeter, int(std::size(kMeter))); break;
    case 5: fillLinearPrecisions(kPoints, int(std::size(kPoints))); break;
    default: break;
    }
    // A unit of its own is a decimal length, whatever the type list shows.
    length_type = 1;
    // Choosing Meter stores type 1, unit 5 and precision 1.
    length_subtype = selection1(m_ui.lengthUnit);
    length_prec = selection1(m_ui.lengthPrec);
}

void CCPaperSize::OnLTDrop3()
{
    length_type = selection1(m_ui.lengthType);
    length_subtype = selection1(m_ui.lengthUnit);
    length_prec = selection1(m_ui.lengthPrec);
}

void CCPaperSize::OnLTDropAngle()
{
    switch (m_ui.angleType->currentIndex()) {
    case 0: fill(m_ui.anglePrec, kRadians, int(std::size(kRadians))); break;
    case 1: fill(m_ui.anglePrec, kDegrees, int(std::size(kDegrees))); break;
    default: break;
    }
    // The angle precision restarts with its list as well: choosing Degrees stores type 2 and
    // precision 1.
    m_ui.anglePrec->setCurrentIndex(0);
    angle_type = selection1(m_ui.angleType);
    angle_prec = selection1(m_ui.anglePrec);
}

void CCPaperSize::OnLTDropAngle6()
{
    angle_prec = selection1(m_ui.anglePrec);
}

void CCPaperSize::OnRadiometric()
{
    // With exclusivity off, a click on the radio already checked unchecks it; this line checks it
    // again.
    m_cmet->setChecked(true);
    m_cimp->setChecked(false);
    unit = metric;
    m_wunit = "mm";
    UpdateData(false);
}

void CCPaperSize::OnRadioimperial()
{
    m_cimp->setChecked(true);
    m_cmet->setChecked(false);
    // The paper number itself is not converted, only read differently: 100 is 10 mm as metric and
    // 25.4 mm as imperial.
    unit = inch;
    m_wunit = "inch";
    UpdateData(false);
}

void CCPaperSize::showScale()
{
    m_ui.paperCaption->setText(unit == metric ? QStringLiteral("paper (0.1 mm)") : QStringLiteral("paper (0.01 inch)"));
    float world = 0, paper = 0;
    // Takes the numbers from the boxes, not from the members, so the scale is current before
    // anything is saved. While either text is unreadable the label is empty.
    const bool read = readFloat(m_ui.worldUnits->text(), world) && readFloat(m_ui.paperUnits->text(), paper);
    m_ui.scale->setText(read ? zar::paper::printScale(world, paper, unit == metric) : QString());
}

void CCPaperSize::OnFitToPage()
{
    fit = m_ui.fit->isChecked() ? 1 : 0;
    enableUnitEdits();
}

bool CCPaperSize::OnOK()
{
    // A refused number keeps the dialog open for correction.
    if (!UpdateData(true))
        return false;
    done(IDOK);
    return true;
}

void CCPaperSize::OnCancel()
{
    // Selections already stored by the handlers are not rolled back, so the caller has to go by
    // the result.
    done(IDCANCEL);
}

int CCPaperSize::DoModal()
{
    // Comes before the hook, so a hook finds the controls filled just as a user would.
    OnInitDialog();
    if (modalHook)
        return modalHook(*this);
    const int r = exec();
    // Any other result, such as the 0 of QDialog's own reject, counts as Cancel.
    return r == IDOK ? IDOK : IDCANCEL;
}
