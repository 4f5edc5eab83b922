// CDraw: the deformation lattices of the selected curves and circles.
#include "document/Draw.h"

#include "curves/Bezier.h"
#include "document/Memento.h"

namespace {

const char* const kText = "CTextZar";

}  // namespace

void CDraw::setFFD(CString option)
{
    const CString curve = pBezier ? pBezier->getName() : CString("CBezier");
    const CString circle = pCircle.getName();
    // The laying is a command: one undo step for every figure it gives a lattice.
    const std::size_t mark = undoList.size();
    for (CFigure* f : fig) {
        if (!f || !(f->inselectedstate() || f->transselectedstate()))
            continue;
        const CString name = f->getName();
        if (name == kText || (name != curve && name != circle))
            continue;
        if (auto* b = dynamic_cast<CBezier*>(f)) {
            undoList.push("Memento", new CMemento(f));
            b->setFFDon(option);
        }
    }
    undoList.joinFrom(mark);
    candraw = true;
}
