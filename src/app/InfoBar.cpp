// CInfoBar: the six read-only fields of the information bar and their update from the
// "mouse" and "selectinfo" notifications.
#include "app/InfoBar.h"

#include "figure/Subject.h"
#include "platform/Truncate.h"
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

// Truncation toward zero; a degenerate figure's NaN area or a point far out shows as 0
// or the nearest limit.
int32_t truncated(double v)
{
    return truncInt32(v);
}

int32_t floatAt(void** param, int i)
{
    return param[i] ? truncated(double(*static_cast<const float*>(param[i]))) : 0;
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
    const std::pair<UINT, int32_t> values[6] = {{kFieldX, m_xv},         {kFieldY, m_yv},
                                                {kFieldLength, m_length}, {kFieldAngle, m_angle},
                                                {kFieldArea, m_area},     {kFieldZ, m_zv}};
    for (const auto& [id, value] : values)
        if (QLineEdit* edit = field(id))
            edit->setText(QString::number(value));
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
        m_xv = truncated(p.x);
        m_yv = truncated(p.y);
        m_zv = truncated(p.z);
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
