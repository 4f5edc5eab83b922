// CDraw: the array commands - rectangular grids, polar patterns and the offset copy
// through a point - applied to every selected figure. Each figure computes its own
// copies; the drawing appends them through create, so every copy has its handle, the
// current layer and its own "create" record, and one undo step removes one copy.
#include "document/Draw.h"

#include "document/Inter.h"
#include "document/SelectionState.h"
#include "geometry/Vector.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace {

// a * b for counts of zero or more, held at INT64_MAX.
int64_t times(int64_t a, int64_t b)
{
    if (a <= 0 || b <= 0)
        return 0;
    return a > INT64_MAX / b ? INT64_MAX : a * b;
}

// The copies of an array of rows x columns x levels, less the figure's own place.
int64_t arrayCopies(int rows, int cols, int levels)
{
    const int64_t places = times(times(rows, cols), levels);
    return places > 0 ? places - 1 : 0;
}

}  // namespace

int64_t CDraw::maxFiguresMade = CDraw::kMaxFiguresMade;

std::string CDraw::tooManyFiguresMessage()
{
    // The limit with its thousands marked, as a user writes it.
    const std::string digits = std::to_string(maxFiguresMade);
    std::string n;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            n += ',';
        n += digits[i];
    }
    return "These copies would make more than " + n +
           " figures, the most one command may make: nothing was copied and the drawing is unchanged.";
}

uint64_t CDraw::fileLimit = CDraw::kFileLimit;

std::string CDraw::fileTooSmallMessage()
{
    return "These copies would make the drawing larger than a drawing file can hold (4 GB): nothing was "
           "copied and the drawing is unchanged.";
}

bool CDraw::copiesRefused(CDC* hdc, const std::function<int64_t(CFigure*)>& copiesOf)
{
    // The copies are counted first, held just past the limit; then the bytes they add to
    // the file, each copy taking what its figure's entry takes.
    int64_t made = 0;
    for (CFigure* f : vs)
        made = std::min(made + std::min(copiesOf(f), maxFiguresMade + 1), maxFiguresMade + 1);
    if (made > maxFiguresMade) {
        m_copiesRefusal = tooManyFiguresMessage();
        return true;
    }
    if (made == 0)
        return false;
    uint64_t added = 0;
    for (CFigure* f : vs)
        if (const int64_t n = copiesOf(f); n > 0)
            added += uint64_t(n) * fileBytes(hdc, {f});
    if (added > fileLimit || fileBytes(hdc) > fileLimit - added) {
        m_copiesRefusal = fileTooSmallMessage();
        return true;
    }
    return false;
}

void CDraw::appendArrayCopy(CFigure* copy)
{
    if (!copy)
        return;
    // A copy takes over its source's selection state; it joins the drawing unselected,
    // as the selection (vs) does not hold it, and keeps no working state of its source
    // (an array of many copies of a selected figure would otherwise hold it many times).
    zar::document::showUnselected(copy);
    settleMade(copy);
    create(copy, -1);
}

std::unique_ptr<CFigure> CDraw::restingCopy(CFigure* f)
{
    std::unique_ptr<CFigure> c(f->generateCopy());
    if (c) {
        zar::document::showUnselected(c.get());
        settleMade(c.get());
        // A copy starts without a rotation centre; the polar copies turn about f's.
        c->setRotateCenter(f->getRotateCenter());
    }
    return c;
}

bool CDraw::pastearray(CDC* hdc, bool of, int nbrow, int nbcol, double distx, double disty, int nblevel,
                       double lspacing)
{
    // No copies (a single place, or a count of zero or less): nothing to walk either.
    const int64_t copies = nbrow <= 1 && nbcol <= 1 ? 0 : arrayCopies(nbrow, nbcol, nblevel);
    if (copies == 0)
        return true;
    if (copiesRefused(hdc, [copies](CFigure*) { return copies; }))
        return false;
    // The selection as it stands now; the copies are not selected.
    const std::vector<CFigure*> selection = vs;
    for (CFigure* f : selection) {
        // Made from a copy at rest: a figure that was picked holds its interaction state,
        // its measures and a built mesh, which each of many copies would take over first.
        const std::unique_ptr<CFigure> source = restingCopy(f);
        CFigure* from = source ? source.get() : f;
        const std::vector<CFigure*> copies = from->translatepArray(of, nbrow, nbcol, distx, disty, nblevel, lspacing);
        f->setMultselect(false);
        for (CFigure* c : copies)
            appendArrayCopy(c);
    }
    candraw = true;
    return true;
}

bool CDraw::copyRSparam(CDC* hdc, double angle, int nbcopy, int nblevel, int dlevel, bool align)
{
    // A zero or negative angle never advances round the circle: no copies.
    if (!(angle > 0))
        return true;
    const int64_t copies = times(nbcopy, nblevel);
    if (copiesRefused(hdc, [copies](CFigure*) { return copies; }))
        return false;
    const double a = angle * 2 * pi / 360;
    const std::vector<CFigure*> selection = vs;
    for (CFigure* f : selection) {
        const std::unique_ptr<CFigure> source = restingCopy(f);
        CFigure* from = source ? source.get() : f;
        const std::vector<CFigure*> copies = from->RotateCopyP(hdc, a, nbcopy, nblevel, dlevel, align);
        f->setMultselect(false);
        for (CFigure* c : copies)
            appendArrayCopy(c);
    }
    candraw = true;
    return true;
}

bool CDraw::copyRSparam2(CDC* hdc, double angle, int nbcopy, int nblevel, int dlevel, bool align, CVector v)
{
    const int64_t copies = times(nbcopy, nblevel);
    if (angle > 0 && copiesRefused(hdc, [copies](CFigure*) { return copies; }))
        return false;
    for (CFigure* f : vs)
        f->setRotateCenter(v);
    return copyRSparam(hdc, angle, nbcopy, nblevel, dlevel, align);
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

bool CDraw::copyRS(CDC* hdc, CVector center, bool align)
{
    CInter inter;
    if (copiesRefused(hdc, [&](CFigure* f) { return inter.polarCopyCount(f->getRotateCenter(), center, f); }))
        return false;
    const std::vector<CFigure*> selection = vs;
    for (CFigure* f : selection) {
        const std::vector<CFigure*> copies = inter.polarCopies(f->getRotateCenter(), center, f, align);
        f->setMultselect(false);
        for (CFigure* c : copies)
            appendArrayCopy(c);
    }
    candraw = true;
    return true;
}
