// CFigure: the copies behind the drawing's array and copy commands: rectangular and
// polar arrays, the moved, offset, mirrored-position and scaled copies. Each copy is
// a new figure that belongs to the caller; it is placed on a unit world matrix
// between pushTransform and popTransform (the first queued frame acts first).
#include "figure/Figure.h"
#include "geometry/Ray.h"
#include "geometry/TVector.h"

#include <cmath>

namespace {

// The work-plane axes, as world directions.
CVector axisX() { return CVector().getcoorx(); }
CVector axisY() { return CVector().getcoory(); }
CVector axisZ() { return CVector().getcoorz(); }

// A displacement for a translation frame (a direction: w = 0).
CVector direction(CVector d)
{
    d.w = 0;
    return d;
}

// Turn by a about the axis of the snapped plane: x for the left plane, y for the top
// plane, z for the front plane and when no plane is snapped.
void turn(CTVector& t, double a)
{
    switch (CVector::getplanesnap()) {
    case CVector::left:
        t.TRotatex(a);
        break;
    case CVector::top:
        t.TRotatey(a);
        break;
    default:
        t.TRotate(a);
        break;
    }
}

// p with its x and y taken from q (its z and weight kept).
CVector withXY(CVector p, const CVector& q)
{
    p.x = q.x;
    p.y = q.y;
    return p;
}

// A figure without a mesh that took segment lists with createobj has just lost its
// begin list to updatecore (which reads the points from the mesh): put the begin
// points back and box them together with the end points.
void keepSegments(CFigure& g, std::vector<CVector> begins)
{
    if (!g.mesh.getVectors().empty())
        return;
    g.ptbegin = std::move(begins);
    g.box.empty();
    for (const std::vector<CVector>* list : {&g.ptbegin.list(), &g.ptend.list()})
        for (CVector q : *list)
            g.box.add(q);
    g.setcore();
}

}  // namespace

std::vector<CFigure*> CFigure::translatepArray(bool, int nbrow, int nbcol, double distx, double disty,
                                               int level, double distl)
{
    std::vector<CFigure*> out;
    for (int l = 0; l < level; ++l)
        for (int u = 0; u < nbrow; ++u)
            for (int v = 0; v < nbcol; ++v) {
                if (l == 0 && u == 0 && v == 0)
                    continue;  // the place of the figure itself
                CFigure* f = generateCopy();
                f->multiselect = false;
                CTVector t;
                t.pushTransform();
                t.pushUnit();
                t.Translate(direction(axisX() * (v * distx) + axisY() * (u * disty) + axisZ() * (l * distl)));
                t.endT();
                f->UpdateMesh();
                f->updatecore();
                t.popTransform();
                out.push_back(f);
            }
    return out;
}

CFigure* CFigure::translatep(CVector prevpos, CVector postpos)
{
    CFigure* l = generateCopy();
    l->Translate(postpos - prevpos);
    l->updatecore();
    return l;
}

CVector CFigure::carriedPoint() const
{
    return box.center();
}

std::vector<CFigure*> CFigure::RotateCopyP(CDC*, double ang, int nnb, int nblevel, int dlevel, bool align)
{
    std::vector<CFigure*> out;
    // A step of 0 or less would never reach the end of the range.
    if (!(ang > 0) || nnb <= 0)
        return out;
    // Each copy is turned from the figure itself by its own multiple of the step, so
    // that no copy inherits the rounding of the one before it.
    const CVector piv = carriedPoint() - rotateCenter;
    const CVector c = rotateCenter;
    for (int l = 0; l < nblevel; ++l)
        for (int k = 1; k <= nnb; ++k) {
            const double a = ang * k;
            CFigure* f = generateCopy();
            f->multiselect = false;
            CTVector t;
            t.pushTransform();
            t.pushUnit();
            t.Translate(direction(-c));
            t.Translate(direction(axisZ() * (double(dlevel) * l)));
            if (align) {
                // Turn the copy back about its own centre: it keeps its orientation
                // while the centre travels on the circle.
                t.Translate(direction(-piv));
                turn(t, -a);
                t.Translate(direction(piv));
            }
            turn(t, a);
            t.Translate(direction(c));
            t.endT();
            f->UpdateMesh();
            t.popTransform();
            f->updatecore();
            out.push_back(f);
        }
    return out;
}

std::vector<CFigure>* CFigure::RotateCopyP(CDC*, CVector point, std::vector<CFigure>* pbulk, bool align)
{
    if (!pbulk)
        return pbulk;
    ptbegin.takeMesh();
    ia().prevptbegin = ptbegin;
    ia().prevptend = ptend;
    if (ia().core.size() < 5)
        updatecore();
    std::vector<CFigure> out;
    if (ia().core.size() < 5) {
        *pbulk = std::move(out);  // no handles: nothing to turn about
        return pbulk;
    }
    // Handles 0 and 4 are box corners 0 and 4: the minimum corner in the work plane,
    // at mid depth.
    const CVector piv = (ia().core[0] + ia().core[4]) / 2 - rotateCenter;
    point = point - rotateCenter;
    const double a = argu(piv, false);
    const double b = argu(point, false);
    const double step = b - a;
    const double range = 2 * pi + std::abs(step);
    const std::vector<CVector>& p = ptbegin;
    if (step != 0 && std::isfinite(step))
        for (double alpha = step; std::abs(alpha) < range; alpha += step) {
            std::vector<CVector> begins, ends;
            for (std::size_t k = 0; k + 1 < p.size(); ++k) {
                const CVector vb = p[k] - rotateCenter;
                const CVector ve = p[k + 1] - rotateCenter;
                CVector nb, ne;
                if (align) {
                    const CVector c2 = polarc(absc(piv, false), argu(piv, false) + alpha, false);
                    nb = vb - piv + c2;
                    ne = ve - piv + c2;
                } else {
                    nb = polarc(absc(vb, false), argu(vb, false) + alpha, false);
                    ne = polarc(absc(ve, false), argu(ve, false) + alpha, false);
                }
                begins.push_back(withXY(p[k], nb + rotateCenter));
                ends.push_back(withXY(p[k + 1], ne + rotateCenter));
            }
            out.emplace_back();
            CFigure& g = out.back();
            g.createobj(begins, std::move(ends));
            g.updatecore();
            keepSegments(g, std::move(begins));
        }
    *pbulk = std::move(out);
    return pbulk;
}

CFigure* CFigure::copybyC(CDC*, CVector center)
{
    const float u = Min_dist_toEdge(center);
    CFigure* f = generateCopy();
    f->multiselect = false;
    OffsetMesh(u, f);
    f->updatecore();
    return f;
}

CFigure* CFigure::copybyL(CFigure* line)
{
    // The axis is the picked segment of this figure; without one there is no copy.
    if (!line || ia().selectvec.size() < 3)
        return nullptr;
    line->updatecore();
    ia().ptsBegin = ia().selectvec[0];
    ia().ptsEnd = ia().selectvec[2];
    CRay axis(ia().ptsBegin, ia().ptsEnd, false);
    const CVector c = line->getCenter();
    const CVector foot = axis.getclosestPoint(c);
    const CVector n = (c - foot) * 2;
    CFigure* f = line->generateCopy();
    CTVector t;
    t.pushTransform();
    t.pushUnit();
    t.Translate(direction(-n));
    t.endT();
    ia().selectvec.clear();
    f->UpdateMesh();
    t.popTransform();
    f->updatecore();
    return f;
}

CFigure* CFigure::copy2(float d, CFigure* pbulk)
{
    if (!(multiselect && libst))
        updatecore();
    // Handle 8 is the box centre; without handles pc stands in for it.
    const std::vector<CVector> hs = handles();
    const CVector h = hs.size() > 8 ? hs[8] : centreHandle();
    CTVector t;
    t.pushTransform();
    t.pushUnit();
    t.Translate(direction(-h));
    t.Scale(d, d, d);
    t.Translate(direction(h));
    t.endT();
    UpdateMesh();
    std::vector<CVector> b = mesh.getVectors();
    std::vector<CVector> e = b;
    if (!b.empty()) {
        b.pop_back();
        e.erase(e.begin());
    }
    t.popTransform();
    if (!pbulk)
        return pbulk;
    pbulk->createobj(b, std::move(e));
    keepSegments(*pbulk, std::move(b));
    return pbulk;
}

CVector CFigure::CopybyLine(CFigure*)
{
    return CVector(0, 0, 0, 1);
}

CFigure* CFigure::alignbyL(CDC*, CVector, CVector, CVector)
{
    return nullptr;
}
