// CBezier: the deformation lattice the figure owns. The lattice figure comes from the
// surfaces library through the maker it installs; the curve keeps it in FFDbox (present
// exactly when ffd is set), gives every copy a copy of the lattice as it stands and
// passes node-mode picking, drawing and moves on to it.
#include "curves/Bezier.h"

#include "mesh/Vertex.h"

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
    // The lattice is laid around the figure's points: a figure without any gets none.
    if (!maker().make || mesh.vertices().empty())
        return;
    std::unique_ptr<Lattice> made(maker().make(*this, type));
    if (!made)
        return;
    FFDbox = std::move(made);
    bffd = true;
    if (surf) {
        // A surface's handles are its vertices (and their normals), which the lattice moves.
        ptbegin.clear();
        ptend.clear();
        for (const auto& [id, v] : mesh.vertices()) {
            ptbegin.push_back(v->v);
            ptend.push_back(v->getNormal());
        }
        ptend.push_back(ptbegin.front());
    }
    ffd = true;
    latticeShown = true;
    updateffd();
    redraw = true;
}

void CBezier::setFFDon()
{
    // Node mode shows the lattice as the user left it: a bent figure keeps its bend and
    // its lattice its moves, and the next drag goes on from there.
    if (ffd && FFDbox) {
        setFFD();
        FFDbox->setselectmode(null);
        latticeShown = true;
    }
    select = pnt;
}

void CBezier::updateffd()
{
    if (FFDbox)
        FFDbox->fit();
}

void CBezier::setFFD()
{
    if (FFDbox)
        FFDbox->deform();
}

void CBezier::keepBend()
{
    if (ffd && FFDbox)
        FFDbox->follow();
}

void CBezier::copyLattice(const CBezier& o)
{
    // Lattices are never shared: the copy takes its own copy of the lattice as it
    // stands, so a deformed figure's copy (and its undo record) keeps the deformation.
    FFDbox.reset();
    ffd = o.ffd && o.FFDbox;
    bffd = o.bffd;
    if (ffd)
        FFDbox.reset(o.FFDbox->clone(*this));
    ffd = bool(FFDbox);
}
