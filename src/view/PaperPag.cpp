// The "Paper Settings" options page: the paper settings shown as a page of the sheet.
#include "view/PaperPag.h"

#include <QVBoxLayout>

CPaperPag::CPaperPag(QWidget* parent) : QWidget(parent), m_settings(new CCPaperSize(this, true))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_settings);
}

CPaperPag::~CPaperPag() = default;

void CPaperPag::present(const CCPaperSize& values)
{
    m_settings->takeValues(values);
    m_settings->OnInitDialog();
}

bool CPaperPag::readInto(CCPaperSize& values)
{
    if (!m_settings->UpdateData(true))
        return false;
    values.takeValues(*m_settings);
    return true;
}
