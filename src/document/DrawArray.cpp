// CDraw: the array commands - rectangular grids, polar patterns and the offset copy
// through a point - applied to every selected figure. Each figure computes its own
// copies; the drawing appends them through create, so every copy has its handle, the
// current layer and its own "create" record, and one undo step removes one copy.
#include "document/Draw.h"

#include "document/Inter.h"
#include "geometry/Vector.h"

#include <cstdint>

namespace {

// Most copies one array command makes of one figure. The counts come unchecked from
// dialogs, the command language and automation; a product beyond this would exhaust
// memory long before it finished, so such a command makes no copies at all.
constexpr int64_t kMaxCopies = 1000000;

bool tooMany(int64_t a, int64_t b, int64_t c)
{
    if (a <= 0 || b <= 0 || c <= 0)
        return false;  // no copies: nothing to refuse
    return a > kMaxCopies || b > kMaxCopies || c > kMaxCopies || a * b > kMaxCopies || a * b * c > kMaxCopies;
}

}  // namespace

void CDraw::appendArrayCopy(CFigure* copy)
{
    if (!copy)
        return;
    // A copy takes over its source's selection state; it joins the drawing unselected,
    // as the selection (vs) does not hold it.
    copy->linestate = CFigure::D0;
    create(copy, -1);
}

void CDraw::pastearray(CDC*, bool of, int nbrow, int nbcol, double distx, double disty, int nblevel,
                       double lspacing)
{
    if (nbrow <= 1 && nbcol <= 1)
        return;
    if (tooMany(nbrow, nbcol, nblevel))
        return;
    // The selection as it stands now; the copies are not selected.
    const std::vector<CFigure*> selection = vs;
    for (CFigure* f : selection) {
        const std::vector<CFigure*> copies = f->translatepArray(of, nbrow, nbcol, distx, disty, nblevel, lspacing);
        f->setMultselect(false);
        for (CFigure* c : copies)
            appendArrayCopy(c);
    }
    candraw = true;
}

void CDraw::copyRSparam(CDC* hdc, double angle, int nbcopy, int nblevel, int dlevel, bool align)
{
    // A zero or negative angle never advances round the circle: no copies.
    if (!(angle > 0) || tooMany(nbcopy, nblevel, 1))
        return;
    const double a = angle * 2 * pi / 360;
    const std::vector<CFigure*> selection = vs;
    for (CFigure* f : selection) {
        const std::vector<CFigure*> copies = f->RotateCopyP(hdc, a, nbcopy, nblevel, dlevel, align);
        f->setMultselect(false);
        for (CFigure* c : copies)
            appendArrayCopy(c);
    }
    candraw = true;
}

void CDraw::copyRSparam2(CDC* hdc, double angle, int nbcopy, int nblevel, int dlevel, bool align, CVector v)
{
    for (CFigure* f : vs)
        f->setRotateCenter(v);
    copyRSparam(hdc, angle, nbcopy, nblevel, dlevel, align);
}

void CDraw::copybyCenter(CDC* hdc, CVector point)
{
    const std::vector<CFigure*> selection = vs;
    for (CFigure* f : selection) {
        CFigure* c = f->copybyC(hdc, point);
        f->setMultselect(false);
        appendArrayCopy(c);
    }
    candraw = true;
}

void CDraw::copyRS(CDC*, CVector center, bool align)
{
    CInter inter;
    const std::vector<CFigure*> selection = vs;
    for (CFigure* f : selection) {
        const std::vector<CFigure*> copies = inter.polarCopies(f->getRotateCenter(), center, f, align);
        f->setMultselect(false);
        for (CFigure* c : copies)
            appendArrayCopy(c);
    }
    candraw = true;
}
