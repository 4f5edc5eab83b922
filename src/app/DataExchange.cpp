// The field exchange of the dialogs and the modal dialog built on it.
#include "app/DataExchange.h"

#include "app/QtText.h"
#include "platform/Message.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>
#include <limits>
#include <type_traits>

namespace {

QString str(const CString& s) { return toQString(s); }
CString cstr(const QString& s) { return fromQString(s); }

// The whole text of an edit (single- or multi-line); empty for another control.
QString textOf(QWidget* w)
{
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* p = qobject_cast<QPlainTextEdit*>(w))
        return p->toPlainText();
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    return {};
}

// Shows text, rewriting the control only when it shows something else, so that a
// refresh with the values just typed leaves the caret and the edit alone.
void showText(QWidget* w, const QString& text)
{
    if (textOf(w) == text)
        return;
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(text);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(w))
        p->setPlainText(text);
    else if (auto* l = qobject_cast<QLabel*>(w))
        l->setText(text);
}

// The control an exchange works on, remembered as the one to focus on a refusal;
// null when an earlier field was refused or the dialog has no such control of kind W.
template <class W = QWidget>
W* exchanged(CDataExchange& dx, int id)
{
    if (dx.failed())
        return nullptr;
    W* w = qobject_cast<W*>(dx.item(id));
    dx.m_last = w;
    return w;
}

// The exchange of one number field: load shows it, save parses the whole trimmed
// text (a sign, digits, for floats a point and an exponent) and refuses the rest.
template <class T>
void exchangeNumber(CDataExchange& dx, int id, T& value, const char* refusal)
{
    QWidget* w = exchanged(dx, id);
    if (!w)
        return;
    const QString t = textOf(w).trimmed();
    bool ok = false;
    if (!dx.saving()) {
        // An edit that reads as the value already keeps its text ("1." while typing 1.5).
        const double shown = t.toDouble(&ok);
        if (!ok || T(shown) != value)
            showText(w, numberText(value));
        return;
    }
    if constexpr (std::is_integral_v<T>) {
        const qlonglong v = t.toLongLong(&ok);
        ok = ok && v >= std::numeric_limits<T>::min() && v <= std::numeric_limits<T>::max();
        if (ok)
            value = T(v);
    } else {
        const double v = t.toDouble(&ok);
        ok = ok && std::isfinite(v) && std::fabs(v) <= double(std::numeric_limits<T>::max());
        if (ok)
            value = T(v);
    }
    if (!ok)
        dx.Fail(refusal);
}

}  // namespace

QWidget* CDataExchange::item(int id) const
{
    return m_root ? m_root->findChild<QWidget*>(QString::number(id)) : nullptr;
}

void CDataExchange::Fail(const CString& text)
{
    if (m_failed)
        return;
    m_failed = true;
    AfxMessageBox(text.c_str(), MB_ICONEXCLAMATION);
    if (m_last) {
        m_last->setFocus();
        if (auto* e = qobject_cast<QLineEdit*>(m_last))
            e->selectAll();
    }
}

QString numberText(int32_t v) { return QString::number(v); }
QString numberText(float v) { return QString::number(double(v), 'g', std::numeric_limits<float>::max_digits10 - 2); }
QString numberText(double v) { return QString::number(v, 'g', std::numeric_limits<double>::digits10); }

void DDX_Text(CDataExchange& dx, int id, int32_t& value) { exchangeNumber(dx, id, value, "Please enter an integer."); }
void DDX_Text(CDataExchange& dx, int id, float& value) { exchangeNumber(dx, id, value, "Please enter a number."); }
void DDX_Text(CDataExchange& dx, int id, double& value) { exchangeNumber(dx, id, value, "Please enter a number."); }

void DDX_Text(CDataExchange& dx, int id, CString& value)
{
    QWidget* w = exchanged(dx, id);
    if (!w)
        return;
    if (dx.saving())
        value = cstr(textOf(w));
    else
        showText(w, str(value));
}

void DDX_Check(CDataExchange& dx, int id, int32_t& value)
{
    auto* box = exchanged<QCheckBox>(dx, id);
    if (!box)
        return;
    if (dx.saving())
        value = box->isChecked() ? 1 : 0;
    else if (box->isChecked() != (value != 0))
        box->setChecked(value != 0);
}

void DDX_Slider(CDataExchange& dx, int id, int32_t& value)
{
    auto* slider = exchanged<QSlider>(dx, id);
    if (!slider)
        return;
    if (dx.saving()) {
        value = slider->value();
    } else if (slider->value() != value) {
        const QSignalBlocker quiet(slider);
        slider->setValue(value);
    }
}

void DDV_MinMaxInt(CDataExchange& dx, int32_t value, int32_t lo, int32_t hi)
{
    if (!dx.saving() || dx.failed() || (value >= lo && value <= hi))
        return;
    CString text;
    text.Format("Please enter an integer between %d and %d.", lo, hi);
    dx.Fail(text);
}

void DDV_MinMaxFloat(CDataExchange& dx, double value, double lo, double hi)
{
    if (!dx.saving() || dx.failed() || (value >= lo && value <= hi))
        return;
    CString text;
    text.Format("Please enter a number between %g and %g.", lo, hi);
    dx.Fail(text);
}

// ---- building the controls ------------------------------------------------------------------

QLineEdit* CControlForm::edit(int id, const char* label, bool digitsOnly, const char* unit)
{
    auto* e = new QLineEdit(m_owner);
    e->setObjectName(QString::number(id));
    if (digitsOnly)
        e->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), e));
    if (!unit) {
        m_form->addRow(QString::fromUtf8(label), e);
        return e;
    }
    auto* row = new QHBoxLayout;
    row->addWidget(e);
    row->addWidget(new QLabel(QString::fromUtf8(unit), m_owner));
    m_form->addRow(QString::fromUtf8(label), row);
    return e;
}

void takeNumbersOnly(QLineEdit* e)
{
    // An optional sign, then digits with a point (or a point with digits) and an
    // optional exponent, or a point alone; any prefix of such a text is taken too.
    static const QRegularExpression number(R"([+-]?(([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]*)?|\.)?)");
    e->setValidator(new QRegularExpressionValidator(number, e));
}

bool isNumberText(const QString& text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(v) && std::fabs(v) <= double(std::numeric_limits<float>::max());
}

QPlainTextEdit* CControlForm::multiEdit(int id, const char* label)
{
    auto* e = new QPlainTextEdit(m_owner);
    e->setObjectName(QString::number(id));
    e->setTabChangesFocus(true);
    m_form->addRow(QString::fromUtf8(label), e);
    return e;
}

QCheckBox* CControlForm::check(int id, const char* label)
{
    auto* b = new QCheckBox(QString::fromUtf8(label), m_owner);
    b->setObjectName(QString::number(id));
    m_form->addRow(b);
    return b;
}

QRadioButton* CControlForm::radio(int id, const char* label)
{
    auto* b = new QRadioButton(QString::fromUtf8(label), m_owner);
    b->setObjectName(QString::number(id));
    m_form->addRow(b);
    return b;
}

// ---- the modal dialog -------------------------------------------------------------------------

namespace {

QFormLayout* makeForm(QDialog* d, bool buttons)
{
    auto* outer = new QVBoxLayout(d);
    auto* form = new QFormLayout;
    outer->addLayout(form);
    if (buttons) {
        auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, d);
        box->button(QDialogButtonBox::Ok)->setObjectName(QString::number(IDOK));
        box->button(QDialogButtonBox::Ok)->setDefault(true);
        box->button(QDialogButtonBox::Cancel)->setObjectName(QString::number(IDCANCEL));
        QObject::connect(box, &QDialogButtonBox::accepted, d, &QDialog::accept);
        QObject::connect(box, &QDialogButtonBox::rejected, d, &QDialog::reject);
        outer->addWidget(box);
    }
    return form;
}

}  // namespace

CZarDialog::CZarDialog(int resource, const char* caption, bool buttons, QWidget* parent)
    : QDialog(parent), controls(this, makeForm(this, buttons)), m_resource(resource)
{
    setWindowTitle(QString::fromUtf8(caption));
    setObjectName(QString::number(resource));
}

int CZarDialog::DoModal()
{
    setModal(true);
    UpdateData(false);
    OnInitDialog();
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

bool CZarDialog::UpdateData(bool save)
{
    CDataExchange dx(this, save);
    DoDataExchange(dx);
    return !dx.failed();
}

QWidget* CZarDialog::item(int id) const { return findChild<QWidget*>(QString::number(id)); }

bool CZarDialog::numbersTyped(std::initializer_list<int> ids) const
{
    for (int id : ids)
        if (!isNumberText(textOf(item(id))))
            return false;
    return true;
}

void CZarDialog::accept()
{
    if (UpdateData(true))
        QDialog::accept();
}

// Enter confirms a dialog without an OK button (a multi-line edit keeps its Enter).
void CZarDialog::keyPressEvent(QKeyEvent* e)
{
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if (enter && !findChild<QPushButton*>()) {
        accept();
        return;
    }
    QDialog::keyPressEvent(e);
}
