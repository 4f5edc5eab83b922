// CBezier: the deformation lattice the figure owns. The lattice figure comes from the
// surfaces library through the maker it installs; the curve keeps it in FFDbox (present
// exactly when ffd is set), gives every copy a lattice of its own of the same layout and
// passes node-mode picking, drawing and moves on to it.
#include "curves/Bezier.h"

namespace {

CBezier::LatticeMaker& maker()
{
    static CBezier::LatticeMaker m;
    return m;
}

}  // namespace

void CBezier::setLatticeMaker(LatticeMaker m)
{
    maker() = std::move(m);
}

const CBezier::LatticeMaker& CBezier::latticeMaker()
{
    return maker();
}

void CBezier::setFFDon(CString type)
{
    if (!maker().make)
        return;
    std::unique_ptr<CFigure> made(maker().make(*this, type));
    if (!made)
        return;
    FFDbox = std::move(made);
    ffd = bffd = true;
    redraw = true;
}

void CBezier::setFFDon()
{
    // Node mode starts from the lattice as the curve now stands: the curve is drawn
    // again through it and the lattice's own point selection is cleared.
    if (!ffd || !FFDbox)
        return;
    redraw = true;
    FFDbox->setselectmode(full);
}

void CBezier::copyLattice(const CBezier& o)
{
    // Lattices are never shared: the copy builds its own of the source's layout.
    FFDbox.reset();
    ffd = false;
    bffd = o.bffd;
    if (o.FFDbox && maker().type)
        setFFDon(maker().type(*o.FFDbox));
    bffd = o.bffd;
}
