// CBezier: the drawing from the knots (DrawBSpline) and the transform preview that uses
// it, the clipped draw, and the transforms: every move, turn, scale and mirror of the
// figure reaches its control points through UpdateMesh, so the curve that is rebuilt
// afterwards is the transformed curve.
#include "curves/Bezier.h"

#include "mesh/Vertex.h"
#include "platform/DC.h"
#include "platform/Gdi.h"

#include <algorithm>
#include <cmath>

namespace {

// The unit normal n carried through the pending world transform as the normal of the
// surface carried with it: the cross product of two tangents of the surface at the
// point, each mapped as a direction, which a turn, a scale (even one along a single
// axis) and a mirror all take as the surface's own sampling does. A normal that is no
// direction (zero, not finite) stays as it is.
CVector carriedNormal(const CVector& n)
{
    const double len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    if (!(len > 0) || !std::isfinite(len))
        return n;
    const CVector u(n.x / len, n.y / len, n.z / len, 0);
    // A tangent: u crossed with the axis it leans on least.
    const CVector axis = std::abs(u.x) <= std::abs(u.y) && std::abs(u.x) <= std::abs(u.z) ? CVector(1, 0, 0, 0)
                         : std::abs(u.y) <= std::abs(u.z)                                ? CVector(0, 1, 0, 0)
                                                                                         : CVector(0, 0, 1, 0);
    CVector t1 = u * axis;
    CVector t2 = u * t1;  // t1 x t2 = |t1|^2 u, since t1 is at right angles to u
    t1.w = 0;
    t2.w = 0;
    CVector a, b;
    a.assign(t1, 1);
    b.assign(t2, 1);
    CVector m = a * b;
    const double ml = std::sqrt(m.x * m.x + m.y * m.y + m.z * m.z);
    if (!(ml > 0) || !std::isfinite(ml))
        return n;
    return CVector(m.x / ml, m.y / ml, m.z / ml, 0);
}

void carryNormals(CMesh& mesh)
{
    for (auto& [id, v] : mesh.vertices())
        v->setnormal(carriedNormal(v->getNormal()));
}

bool sameBox(const CAABB& a, const CAABB& b)
{
    return a.min.x == b.min.x && a.min.y == b.min.y && a.min.z == b.min.z && a.max.x == b.max.x &&
           a.max.y == b.max.y && a.max.z == b.max.z;
}

}  // namespace

void CBezier::UpdateMesh()
{
    // The control points are points (weights kept): ContP for a chain or a curve made
    // from points, CP alone for a curve held only by its knots and control points.
    auto map = [](CVector& p) {
        CVector q;
        q.assign(p, 1);
        p = q;
    };
    // A bent figure's lattice goes with it, so the figure keeps its bend: the lattice's
    // pending moves reach the points first.
    if (ffd && FFDbox) {
        setFFD();
        FFDbox->transform();
    }
    if (surf || vol) {
        // A surface is its net: the mesh follows it at the next draw (in place). Until
        // then, and for what no draw makes again from the net (the caps, the places a
        // lattice bent), every vertex goes with its normal through the same transform,
        // and the box and handles are those of the mesh where it went.
        const std::size_t n = std::min(C.size(), netSize());
        std::for_each(C.begin(), C.begin() + std::ptrdiff_t(n), map);
        CFigure::UpdateMesh();
        carryNormals(mesh);
        if (mesh.Vcount() > 0) {
            box = CAABB();
            for (const auto& [id, v] : mesh.vertices())
                box.add(v->v);
            setcore();
        }
        redraw = true;
        return;
    }
    if (!ContP.empty()) {
        std::vector<CVector>& c = ContP.edit();
        std::for_each(c.begin(), c.end(), map);
    } else {
        const std::size_t n = std::min(CP.size(), std::size_t(std::max(ncp, 0)));
        std::vector<CVector>& c = CP.edit();
        std::for_each(c.begin(), c.begin() + std::ptrdiff_t(n), map);
    }
    if (!ContP.empty() && !ffd && mesh.isDerived()) {
        // The rebuild below samples the carried polygon into a new chain: the samples
        // the chain holds now are not carried first (a computed chain would have to
        // compute them to be carried and thrown away).
        mesh.touch();
        carryRotateCenter();
        if (putOffRebuild()) {
            redraw = true;
            return;
        }
    } else {
        CFigure::UpdateMesh();
    }
    addtovecBezier(nullptr);
    redraw = true;
}

void CBezier::DrawDynaBspline(CDC*)
{
    // The preview of the curve is on screen: the next steps of the same drag draw only
    // the rotation cross, so the NOT-XOR pass does not wipe the curve it drew.
    fPrevB = true;
}

void CBezier::DrawBSpline(CDC* hdc)
{
    // Only a surface takes its node lists back (a copy of them for a plain curve would
    // cost every draw a list of its samples).
    if (surf)
        addvec(ptbegin, ptend);
    if (redraw && knotsUsable() && int(CP.size()) >= ncp) {
        // N samples within the knot range, both ends included: never past the last
        // knot, where the basis vanishes and the point would fall to the origin.
        const int n = N >= 2 ? N : 150;
        const double lo = Kn[std::size_t(deg)], hi = Kn[std::size_t(ncp)];
        // The samples go to the mesh, which then holds them for vMr: a second list
        // of them would only double what the curve holds.
        std::vector<CVector> samples(static_cast<std::size_t>(n));
        Para.assign(std::size_t(n) + 1, hi);
        for (int i = 0; i < n; ++i) {
            const double u = i == n - 1 ? hi : lo + (hi - lo) * i / (n - 1);
            Para[std::size_t(i)] = u;
            samples[std::size_t(i)] = NURBS(deg, CP, ncp, u, Kn);
        }
        N = n;
        vMr = std::move(samples);
        // The mesh follows the samples, clipped as the rebuild clips it.
        meshFromSamples();
        if (m_rare)
            m_rare->clippedBy.clear();
        reclipIfShapesMoved();
        keepBend();
        computeSamplesWhenRead();
        redraw = false;
    }
    lk = 0;
    lh = int(vMr.size());
    if (!hdc)
        return;
    if (cl)
        ScanPolygon(hdc, bcolor, nullptr, 0, nullptr);
    const bool user = hasUserStyle();
    const LOGBRUSH penDesc = penBrush();
    CPen pen(lstyle, lwidth, &penDesc, user ? int(styleCount()) : 0, user ? styleDashes() : nullptr);
    CBrush brush(bcolor);
    CPen* oldPen = hdc->SelectObject(&pen);
    CBrush* oldBrush = hdc->SelectObject(&brush);
    mesh.displayEdge(hdc);
    hdc->SelectObject(oldBrush);
    hdc->SelectObject(oldPen);
}

void CBezier::drawTrans(CDC* hdc)
{
    if (surf || !hdc)
        return;
    if (ffd && FFDbox && select == pnt)
        FFDbox->drawTrans(hdc);
    CPen pen(PS_SOLID, lwidth, lcolor);
    CPen* oldPen = hdc->SelectObject(&pen);
    const int oldRop = hdc->SetROP2(R2_NOTXORPEN);
    if (!fPrevB)
        DrawBSpline(hdc);
    DrawDynaBspline(hdc);
    if (!multiselect && !getLibstatus()) {
        if (Isrotate) {
            // A cross of 25 drawing units each way through the rotation centre.
            const CVector c = rotateCenter;
            const CPoint a = CVector(c.x, c.y - 25, 0, 1), b = CVector(c.x, c.y + 25, 0, 1);
            const CPoint l = CVector(c.x - 25, c.y, 0, 1), r = CVector(c.x + 25, c.y, 0, 1);
            hdc->MoveTo(a.x, a.y);
            hdc->LineTo(b.x, b.y);
            hdc->MoveTo(l.x, l.y);
            hdc->LineTo(r.x, r.y);
        }
        updatecore();
    }
    // The mode goes back whatever was drawn, so the next drawing is not inverted.
    hdc->SetROP2(oldRop);
    hdc->SelectObject(oldPen);
}

void CBezier::postTranslate(CVector v)
{
    if (ffd && FFDbox && select == pnt)
        FFDbox->postTranslate(v);
}

CMesh* CBezier::Clip(CFigure* f, bool side)
{
    vMr.keep();
    return CFigure::Clip(f, side);
}

void CBezier::reclipIfShapesMoved()
{
    std::vector<CAABB> now;
    for (CFigure* shape : extrasView().clipshape)
        if (shape)
            now.push_back(shape->box);
    const std::vector<CAABB>& before = std::as_const(*this).rare().clippedBy;
    const bool same = now.size() == before.size() && std::equal(now.begin(), now.end(), before.begin(), sameBox);
    if (same || vMr.empty())
        return;
    // Clipping cuts the mesh it is given: it starts again from the samples, which the
    // curve keeps for the next clip since the cut mesh no longer holds them.
    meshFromSamples();
    vMr.keep();
    const std::vector<CFigure*> shapes = extrasView().clipshape;
    for (CFigure* shape : shapes)
        if (shape)
            CFigure::Clip(shape, false);
    rare().clippedBy = now;
}

void CBezier::drawBezier(CDC* hdc)
{
    if (!hdc)
        return;
    if (ffd && FFDbox && select == pnt && latticeShown && !marksHidden())
        FFDbox->draw(hdc);
    if (!surf) {
        const bool user = hasUserStyle();
        const LOGBRUSH penDesc = penBrush();
        CPen pen(lstyle, lwidth, &penDesc, user ? int(styleCount()) : 0, user ? styleDashes() : nullptr);
        CBrush brush(bcolor);
        CPen* old = hdc->SelectObject(&pen);
        CBrush* oldBrush = hdc->SelectObject(&brush);
        mesh.displayEdge(hdc);
        hdc->SelectObject(oldBrush);
        hdc->SelectObject(old);
    }
    if (!getLibstatus() && transselectedstate())
        drawselect(hdc);
}

void CBezier::draw(CDC* hdc)
{
    if (ffd && FFDbox)
        setFFD();  // the lattice's moves since the last draw
    if (vol)
        volume(hdc);
    else if (surf)
        surface(hdc);
    if (!hdc)
        return;
    // The stored samples are drawn as they are (no copy, no resampling); a curve
    // clipped by shapes that have moved since is clipped again first.
    if (!extrasView().clipshape.empty())
        reclipIfShapesMoved();
    // A surface's fill colour is its material, shaded by the renderer; the outline
    // fill of a curve would lay a flat polygon through its mesh's points over it.
    if (cl && !surf && !vol)
        ScanPolygon(hdc, bcolor, nullptr, 0, nullptr);
    drawBezier(hdc);
    if (!getLibstatus())
        selectSM(hdc);
    if (getRotstate()) {
        const CPoint c = rotateCenter.get();
        hdc->MoveTo(c - CSize(0, 15));
        hdc->LineTo(c + CSize(0, 15));
        hdc->MoveTo(c - CSize(15, 0));
        hdc->LineTo(c + CSize(15, 0));
    }
}
