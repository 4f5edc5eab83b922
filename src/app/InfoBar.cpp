// CInfoBar: the six read-only fields of the information bar and their update from the
// "mouse" and "selectinfo" notifications.
#include "app/InfoBar.h"

#include "annotation/DimText.h"
#include "figure/Subject.h"
#include "geometry/Vector.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>

int CZoomD::s_zoom = 0;

namespace {

double floatAt(void** param, int i)
{
    return param[i] ? double(*static_cast<const float*>(param[i])) : 0.0;
}

// Digits after the decimal point for a precision of the page setup: precision p is
// the p-th entry of its list ("1", "0.1", "0.01", ...).
int digitsFor(int precision)
{
    return std::clamp(precision, 1, 9) - 1;
}

// A value as the bar shows it: NaN (no measure) as nothing, and no "-0".
QString shownValue(double v, int digits)
{
    if (std::isnan(v))
        return QString();
    if (std::fabs(v) < 0.5 * std::pow(10.0, -digits))
        v = 0.0;  // a small negative value rounds to 0, not to "-0"
    return QString::number(v, 'f', digits);
}

}  // namespace

CInfoBar::CInfoBar(QWidget* parent) : CDialogBar(kControlId, "Information Bar", parent)
{
    OnCreate();
}

int CInfoBar::OnCreate()
{
    auto* contents = new QWidget;
    auto* row = new QHBoxLayout(contents);
    row->setContentsMargins(4, 2, 4, 2);
    struct Field {
        const char* label;
        UINT id;
    };
    const Field fields[6] = {{"X:", kFieldX},         {"Y:", kFieldY},          {"Z:", kFieldZ},
                           {"Length", kFieldLength}, {"Angle", kFieldAngle}, {"Area:", kFieldArea}};
    for (int i = 0; i < 6; ++i) {
        auto* label = new QLabel(fields[i].label, contents);
        auto* edit = new QLineEdit(contents);
        edit->setObjectName(QString("edit%1").arg(fields[i].id));
        edit->setReadOnly(true);
        edit->setFrame(true);
        edit->setMinimumWidth(60);
        label->setBuddy(edit);
        row->addWidget(label);
        row->addWidget(edit, 1);
        m_fields[i] = {fields[i].id, edit};
    }
    setWidget(contents);
    DoDataExchange();
    return 0;
}

QLineEdit* CInfoBar::field(UINT id) const
{
    for (const Field& f : m_fields)
        if (f.id == id)
            return f.edit;
    return nullptr;
}

void CInfoBar::DoDataExchange()
{
    const int linear = digitsFor(CDimText::precision_type), angular = digitsFor(CDimText::aprecision_type);
    const struct {
        UINT id;
        double value;
        int digits;
    } values[6] = {{kFieldX, m_xv, linear},         {kFieldY, m_yv, linear},
                   {kFieldLength, m_length, linear}, {kFieldAngle, m_angle, angular},
                   {kFieldArea, m_area, linear},     {kFieldZ, m_zv, linear}};
    for (const auto& v : values)
        if (QLineEdit* edit = field(v.id))
            edit->setText(shownValue(v.value, v.digits));
}

void CInfoBar::SendNotify(CString s, void** param)
{
    CDialogBar::SendNotify(s, param);
    // A message without its data changes nothing rather than reading through null.
    if (!param)
        return;
    if (s == CString("mouse")) {
        if (!param[0])
            return;
        const CVector p = *static_cast<const CVector*>(param[0]);
        m_xv = p.x;
        m_yv = p.y;
        m_zv = p.z;
        DoDataExchange();
    } else if (s == CString("selectinfo")) {
        m_length = floatAt(param, 0);
        m_angle = floatAt(param, 1);
        m_area = floatAt(param, 2);
        m_xv = floatAt(param, 4);
        m_yv = floatAt(param, 5);
        m_zv = floatAt(param, 6);
        DoDataExchange();
    }
}

void CInfoBar::setInterest(CSubject* sub)
{
    if (!sub)
        return;
    const auto& known = subjects();
    if (std::find(known.begin(), known.end(), sub) == known.end())
        sub->RegisterInterest(this);
}
