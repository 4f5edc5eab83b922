// The "Paper Settings" options page: the paper controls as the template has them.
#include "view/PaperPag.h"

CPaperPag::CPaperPag(QWidget* parent) : QWidget(parent)
{
    m_ui = zar::paper::buildPaperControls(this, false, nullptr);
}

CPaperPag::~CPaperPag() = default;
