// CDraw: the fill tool's click. The selected outlines take the clicked point as their
// fill seed, are closed where they are open and become filled in their own fill
// colour; the scan-line fill of each figure's drawing then paints the inside.
#include "document/Draw.h"

#include "document/Memento.h"
#include "geometry/Vector.h"

void CDraw::fill(CDC* hdc, CPoint pos)
{
    const CVector seed(pos);  // the world point under the pixel
    for (CFigure* f : std::vector<CFigure*>(vs)) {
        // Texts have no outline; a picture is always filled.
        if (!f || !f->inselectedstate() || f->getName() == "CTextZar" || f->getName() == "CImage")
            continue;
        undoList.push("Memento", new CMemento(f));
        f->setfillpoint(seed);
        if (!f->isClose())
            f->closecurve(seed, hdc);
        f->setInit();
        // The tool fills: the flag that the drawing of a closed outline reads.
        f->cl = true;
        candraw = true;
    }
}
