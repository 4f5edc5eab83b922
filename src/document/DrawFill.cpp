// CDraw: the fill and texture of the selection. The colour and texture bars unfill the
// selection or give it a texture; the fill tool's click makes the selected outlines take
// the clicked point as their fill seed, closes them where they are open and fills them
// in their own fill colour; the scan-line fill of each figure's drawing paints the inside.
#include "document/Draw.h"

#include "document/Memento.h"
#include "geometry/Vector.h"

namespace {

const char* const kTextName = "CTextZar";

}  // namespace

void CDraw::unfill(CDC* hdc)
{
    touch();
    for (CFigure* f : fig)
        if (f && !f->getLayer().clear && f->transselectedstate())
            f->unfill(hdc);
    candraw = true;
}

void CDraw::setTexture(CString s, CDC* hdc)
{
    touch();
    for (CFigure* f : vs) {
        if (!f || f->getName() == kTextName)
            continue;
        f->setTexture(s, hdc);
        grid(hdc, f->getbox(hdc));
    }
}

void CDraw::fill(CDC* hdc, CPoint pos)
{
    const CVector seed(pos);  // the world point under the pixel
    // One click is one step of undo, however many outlines it fills.
    const std::size_t mark = undoList.size();
    for (CFigure* f : std::vector<CFigure*>(vs)) {
        // Texts have no outline; a picture is always filled.
        if (!f || !f->inselectedstate() || f->getName() == kTextName || f->getName() == "CImage")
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
    undoList.joinFrom(mark);
}
