// CFigure: moves, turns and scales made by code rather than by the mouse, the
// reference line and ray, and the attachment of a figure (or of one node) to a point
// or to another figure. Every whole-figure transform composes its steps on a unit
// world matrix between pushTransform and popTransform and carries the mesh and the
// rotation centre through it with UpdateMesh.
#include "figure/Figure.h"
#include "geometry/TVector.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

namespace {

// A work-plane displacement as a world one: v read along the work-plane axes.
CVector worldDisplacement(CVector v)
{
    const CVector X = CVector().getcoorx();
    const CVector Y = CVector().getcoory();
    const CVector Z = CVector().getcoorz();
    CVector d = X * v.x + Y * v.y + Z * v.z;
    d.w = 0;
    return d;
}

// Whether the figure's points stand on its mesh, as updatecore leaves them: they then
// follow the mesh through a transform, so that what the figure stores (its points) and
// its box are where the transform took it.
bool pointsOnMesh(const CFigure& f)
{
    return f.ptbegin.sharesMesh() || f.ptbegin == f.mesh.getVectors();
}

void followMesh(CFigure& f, bool onMesh)
{
    if (!onMesh || f.ptbegin.sharesMesh())
        return;
    f.ptbegin.takeMesh();
    // A selected figure's box is the selection's: the selection's own commands set it.
    if (f.getMultselect())
        return;
    f.box.empty();
    for (CVector p : std::as_const(f.ptbegin))
        f.box.add(p);
}

}  // namespace

// ---- whole-figure transforms ---------------------------------------------------------

void CFigure::Translate(CVector v)
{
    keepPreviousLists();
    const bool onMesh = pointsOnMesh(*this);
    const CVector d = worldDisplacement(v);
    CTVector t;
    t.pushTransform();
    t.pushUnit();
    t.Translate(d);
    t.endT();
    UpdateMesh();
    postTranslate(d);
    t.popTransform();
    followMesh(*this, onMesh);
}

void CFigure::Translate(CVector v, float node)
{
    keepPreviousLists();
    const bool onMesh = pointsOnMesh(*this);
    const CVector d = worldDisplacement(v);
    CTVector t;
    t.pushTransform();
    t.pushUnit();
    t.Translate(d);
    t.endT();
    // Only the node carrying that curve parameter moves; its weight is kept.
    if (CVertex* vx = mesh.getVertex(node)) {
        CVector mapped;
        mapped.assign(vx->v, true);
        mapped.w = vx->v.w;
        vx->updatev(mapped);
    }
    postTranslate(d);
    t.popTransform();
    followMesh(*this, onMesh);
}

void CFigure::postTranslate(CVector) {}

void CFigure::keepPreviousLists()
{
    // Only a figure being worked on shows an image of its lists to erase; a move by
    // code of any other (a placed block's copies, a pasted selection) makes no
    // interaction state, which would hold a second copy of every point.
    if (!hasInteraction())
        return;
    ia().prevptbegin = ptbegin;
    ia().prevptend = ptend;
}

void CFigure::TranslateTo(CVector v)
{
    updatecore();
    const CVector c = box.center();
    Translate(v - c);
}

void CFigure::rotate(double u, short sens)
{
    const bool onMesh = pointsOnMesh(*this);
    angle = u;
    const CVector c = rotateCenter;
    CTVector t;
    t.pushTransform();
    t.pushUnit();
    t.Translate(-c);
    if (sens == 1)
        t.TRotatex(angle);
    else if (sens == 2)
        t.TRotatey(angle);
    else
        t.TRotate(angle);
    t.Translate(c);
    t.endT();
    UpdateMesh();
    t.popTransform();
    followMesh(*this, onMesh);
}

void CFigure::scale(double u, short sens)
{
    const bool onMesh = pointsOnMesh(*this);
    // Handle 8 is the box centre; before any handles exist setcore has not run and
    // pc (its value then) stands in for it.
    const std::vector<CVector> h = handles();
    const CVector centre = h.size() > 8 ? h[8] : centreHandle();
    const CVector vc = extrasView().v0 - centre;
    double sx = u, sy = u, sz = u;
    if (sens == 1)
        sy = sz = 1;
    else if (sens == 2)
        sx = sz = 1;
    else if (sens == 3)
        sx = sy = 1;
    const CVector c = rotateCenter;
    CTVector t;
    t.pushTransform();
    t.pushUnit();
    t.Translate(-c);
    t.Scale(sx, sy, sz);
    t.Translate(c);
    t.endT();
    UpdateMesh();
    postTranslate(vc);
    t.popTransform();
    followMesh(*this, onMesh);
}

// ---- moving one node or the figure onto a point ------------------------------------------

CVector CFigure::TranslateTo(CVector v, float n, int n1)
{
    updatecore();
    const CVector c = getPoint(n);
    const CVector vp = v - c;
    if (n1 == 0) {
        Translate(vp, n);
        resolveConstraints();
    } else if (n1 == 1) {
        Translate(vp);
    }
    return vp;
}

void CFigure::TranslateNodeTo(CVector v, int node)
{
    if (CVertex* vx = mesh.Vertex(node))
        vx->updatev(v);
}

void CFigure::setVector(int i, CVector v)
{
    assert(i < mesh.Vcount());
    TranslateNodeTo(v, i);
}

CVector CFigure::Vector(int i)
{
    return mesh.Vector(i);
}

CVector CFigure::LVector()
{
    return mesh.Vector(mesh.Vcount() - 1);
}

void CFigure::setEdge(CVector v, int i, int j)
{
    mesh.setEdge(v, i, j);
    resolveConstraints();
}

// ---- reference line, ray and direction ------------------------------------------------------

// The direction between the points at the two reference parameters; u takes no
// part. Without a pair set by setRefLine there is no direction: the null vector.
CVector CFigure::RefVec(float)
{
    if (extrasView().refl.size() < 2) {
        CVector none;
        none.nullvec();
        return none;
    }
    return CVector(getPoint(extrasView().refl[0]), getPoint(extrasView().refl[1]));
}

void CFigure::setReflineP(CVector begin, CVector end)
{
    extras().lrefen = end;
    extras().refline = CVector(begin, end);
}

void CFigure::setRefLine(float u1, float u2)
{
    extras().refl.clear();
    extras().refl.push_back(u1);
    extras().refl.push_back(u2);
}

void CFigure::setRefRay(CVector begin, CVector end)
{
    extras().refRay.assign(begin, end);
    extras().refRay.segment = true;
}

// ---- connection to a point or a figure -------------------------------------------------------

void CFigure::connectTo(CFigure* f, float u1, float u2, int al)
{
    if (!f)
        return;
    const CVector v1 = f->getPoint(u1);
    CVector v = getPoint(u2);
    Translate(v1 - v);
    v = getPoint(u2);
    setRotateCenter(v);
    if (al != 1 && al != 2)
        return;
    double turn = argu(f->RefVec(u1), false) - argu(RefVec(0), false);
    if (al == 1)
        turn += pi / 2;
    rotate(float(turn), 0);
}

void CFigure::connectTo(CVector p, float u1, bool ref)
{
    Translate(p - getPoint(u1));
    if (ref)
        rotate(float(pi), 0);
}

void CFigure::alignWith(CFigure* f, float u)
{
    if (!f)
        return;
    updatecore();
    const float thetaF = float(argu(f->getPoint(f->extrasView().dir[1]) - f->getPoint(f->extrasView().dir[0]), false));
    const CVector c = box.center();
    const float theta = float(argu(getPoint(u) - c, false));
    rotate(theta - thetaF, 0);
}

void CFigure::connectNodeTo(CVector v)
{
    ptbegin.takeMesh();
    if (ptbegin.empty())
        return;
    // min_element keeps the first of equally near positions: the lower id wins.
    const auto nearest = std::min_element(ptbegin.begin(), ptbegin.end(), isclose(v));
    TranslateTo(v, float(nearest - ptbegin.begin()), 0);
}

void CFigure::connectNodeTo(CVector v, float i, bool)
{
    const int n = int(mesh.getVectors().size());
    const int s = n - 1;
    // A negative choice names no node (it would aim at parameter 0 from nowhere).
    if (float(n) < i || i < 0 || std::isnan(i))
        return;
    const int i1 = int(std::floor(i));
    int j = i1 + 1 > s ? i1 : i1 + 1;
    const CVector c1 = getPoint(float(j - 1));
    double b;
    if (i == 0) {
        j = 0;
        b = 1;
    } else {
        b = 1.0 / i;
    }
    const CVector vp = c1 + (v - c1) * b;
    TranslateTo(vp, float(j), 0);
}

void CFigure::connectNodeToL(CVector v, float l, float i)
{
    const int n = int(mesh.getVectors().size());
    const int s = n - 1;
    if (float(n) < i || i < 0 || std::isnan(i))
        return;
    const int i1 = int(std::floor(i));
    int j = i1 + 1 > s ? i1 : i1 + 1;
    const CVector c0 = getPoint(float(i1 - 1));
    const CVector c1 = getPoint(float(j));
    if (i == 0)
        j = 0;
    CVector r = c1 - c0;
    r.Normalise();
    TranslateTo(v + r * l, float(j), 0);
}
