// CDraw: the deformation lattices of the selected curves and circles.
#include "document/Draw.h"

#include "curves/Bezier.h"

namespace {

const char* const kText = "CTextZar";

}  // namespace

void CDraw::setFFD(CString option)
{
    const CString curve = pBezier ? pBezier->getName() : CString("CBezier");
    const CString circle = pCircle.getName();
    for (CFigure* f : fig) {
        if (!f || !(f->inselectedstate() || f->transselectedstate()))
            continue;
        const CString name = f->getName();
        if (name == kText || (name != curve && name != circle))
            continue;
        if (auto* b = dynamic_cast<CBezier*>(f))
            b->setFFDon(option);
    }
    candraw = true;
}
