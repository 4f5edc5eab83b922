// The five constraint kinds: set-up from the clicked nodes or edges, and the solvers
// that restore the relation after one side moved. Lengths and angles are measured in
// the work plane (absc, argu, polarc with their flag false); a value counts as changed
// when it differs from its record under CVector's != (more than 1e-5).
#include "figure/Constraint.h"

#include "figure/Figure.h"
#include "mesh/Edge.h"
#include "mesh/Mesh.h"
#include "mesh/Vertex.h"

#include <cmath>
#include <limits>

namespace {

// Node and edge indices travel as floats; every look-up truncates them toward zero.
int index(float i)
{
    return static_cast<int>(i);
}

bool hasEdge(CFigure* f, float i)
{
    return f && f->getMesh()->Edge(index(i)) != nullptr;
}

// A node addressed by its curve parameter must still be in the mesh: a figure whose
// node was deleted (or whose geometry was emptied) would otherwise answer a marker
// point and fling the other side of the constraint.
bool hasNode(CFigure* f, float u)
{
    return f && f->getMesh()->getVertex(u) != nullptr;
}

// Edge vector end - start (which = -1), start (0) or end (1).
CVector edge(CFigure* f, float i, int which)
{
    return f->getEdge(index(i), which);
}

// Which end of edge ia of fa it shares with edge ib of fb: 0 its start, 1 its end,
// -1 none (always none for edges of two figures).
int sharedEnd(CFigure* fa, float ia, CFigure* fb, float ib)
{
    if (fa != fb)
        return -1;
    const CEdge* a = fa->getMesh()->Edge(index(ia));
    const CEdge* b = fb->getMesh()->Edge(index(ib));
    if (!a || !b || a == b)
        return -1;
    for (int end = 0; end < 2; ++end)
        if (a->Vertex(end) == b->Vertex(0) || a->Vertex(end) == b->Vertex(1))
            return end;
    return -1;
}

// A vector as long as other and a quarter turn from driver, on the side other
// already points to, so that re-aiming an edge never turns it through a half turn.
CVector quarterTurn(CVector driver, CVector other)
{
    const double a = argu(driver, false);
    const double len = absc(other, false);
    const CVector left = polarc(len, a + pi / 2, false);
    if (left.dot(other) >= 0)
        return left;
    return polarc(len, a - pi / 2, false);
}

}  // namespace

CConstraint::CConstraint(CFigure* a, CFigure* b) : f1(a), f2(b)
{
    if (!f1 || !f2)
        return;
    f1->setInterest(f2);
    if (f2 != f1)
        f2->setInterest(f1);
}

CConstraint::~CConstraint() = default;

// ---- set-up ---------------------------------------------------------------------------

void CConstraint::PointToPoint(CFigure*, float n1, CFigure*, float n2)
{
    type = pointToPoint;
    // The nodes are held by their curve parameter; an id that names no node gives
    // NaN, which matches no node, so the constraint stays inert.
    const float none = std::numeric_limits<float>::quiet_NaN();
    const CVertex* a = f1 ? f1->getPoint2(index(n1)) : nullptr;
    const CVertex* b = f2 ? f2->getPoint2(index(n2)) : nullptr;
    i1 = a ? a->un : none;
    i2 = b ? b->un : none;
    if (!a || !b)
        return;
    v1 = f1->getPoint(i1);
    v2 = f2->getPoint(i2);
    v = v1 - v2;
}

void CConstraint::EdgeToEdge(CFigure*, float n1, CFigure*, float n2)
{
    type = edgeToEdge;
    i1 = n1;
    i2 = n2;
    if (!hasEdge(f1, i1) || !hasEdge(f2, i2))
        return;
    v1 = edge(f1, i1, -1);
    v2 = edge(f2, i2, -1);
    du = float(absc(v1, false) / absc(v2, false));
    da = float(argu(v2, false) - argu(v1, false));
}

void CConstraint::EdgeToPerpendicular(CFigure*, float n1, CFigure*, float n2)
{
    type = perpendicular;
    i1 = n1;
    i2 = n2;
    da = float(pi / 2);
    if (!hasEdge(f1, i1) || !hasEdge(f2, i2))
        return;
    v1 = edge(f1, i1, -1);
    v2 = edge(f2, i2, -1);
    vedge10 = edge(f1, i1, 0);
    vedge11 = edge(f1, i1, 1);
    vedge20 = edge(f2, i2, 0);
    vedge21 = edge(f2, i2, 1);
}

void CConstraint::EdgeToHorizontal(CFigure*, float n1)
{
    type = horizontal;
    i1 = n1;
    if (hasEdge(f1, i1))
        v1 = edge(f1, i1, -1);
}

void CConstraint::EdgeToVertical(CFigure*, float n1)
{
    type = vertical;
    i1 = n1;
    if (hasEdge(f1, i1))
        v1 = edge(f1, i1, -1);
}

// ---- solvers --------------------------------------------------------------------------

bool CConstraint::Update(CFigure* f)
{
    switch (type) {
    case pointToPoint:
        return UpdatePointtoPoint(f);
    case edgeToEdge:
        return UpdateEdgetoEdge(f);
    case horizontal:
        return UpdateEdgeToHorizontal(f);
    case vertical:
        return UpdateEdgeToVertical(f);
    case perpendicular:
        return UpdateEdgeToPerpendicular(f);
    default:
        return false;
    }
}

bool CConstraint::UpdatePointtoPoint(CFigure* f)
{
    if (!names(f) || !hasNode(f1, i1) || !hasNode(f2, i2))
        return false;
    const CVector p1 = f1->getPoint(i1);
    const CVector p2 = f2->getPoint(i2);
    if (p1 != v1) {
        const CVector target = p1 - v;
        done = true;
        v2 = target;
        v1 = p1;
        f2->TranslateTo(target, i2, 0);
        return true;
    }
    if (p2 != v2) {
        const CVector target = p2 + v;
        done = true;
        v1 = target;
        v2 = p2;
        f1->TranslateTo(target, i1, 0);
        return true;
    }
    return false;
}

bool CConstraint::UpdateEdgetoEdge(CFigure* f)
{
    // A ratio taken from an edge of zero length has no meaning (0 or infinite).
    if (!names(f) || !hasEdge(f1, i1) || !hasEdge(f2, i2) || !std::isfinite(du) || du == 0)
        return false;
    const CVector e1 = edge(f1, i1, -1);
    const CVector e2 = edge(f2, i2, -1);
    if (e1 != v1) {
        done = true;
        v2 = polarc(absc(e1, false) / du, argu(e1, false) + da, false);
        v1 = e1;
        f2->setEdge(v2, index(i2), -1);
        return true;
    }
    if (e2 != v2) {
        done = true;
        v1 = polarc(absc(e2, false) * du, argu(e2, false) - da, false);
        v2 = e2;
        try {
            f1->setEdge(v1, index(i1), -1);
        } catch (...) {
            // A failure while the edge is set leaves the figures as they are.
        }
        return true;
    }
    return false;
}

bool CConstraint::UpdateEdgeToHorizontal(CFigure*)
{
    if (!hasEdge(f1, i1))
        return false;
    const CVector e = edge(f1, i1, -1);
    const double a = argu(e, false);
    if (a == 0)
        return false;  // already along the work plane's x axis
    done = true;
    // The projection on the x axis: an edge pointing left stays pointing left.
    v1 = polarc(absc(e, false), 0, false) * std::cos(a);
    f1->setEdge(v1, index(i1), -1);
    return true;
}

bool CConstraint::UpdateEdgeToVertical(CFigure*)
{
    if (!hasEdge(f1, i1))
        return false;
    const CVector e = edge(f1, i1, -1);
    const double a = argu(e, false);
    // atan2 gives the full-precision quarter turn, pi/2 the fifteen-digit one; both
    // mean "straight up".
    if (std::abs(a - pi / 2) < 1e-12)
        return false;
    done = true;
    v1 = polarc(absc(e, false), pi / 2, false);
    f1->setEdge(v1, index(i1), -1);
    return true;
}

bool CConstraint::UpdateEdgeToPerpendicular(CFigure* f)
{
    if (!names(f) || !hasEdge(f1, i1) || !hasEdge(f2, i2))
        return false;
    const CVector e1 = edge(f1, i1, -1);
    const CVector e2 = edge(f2, i2, -1);
    if (e1 != v1) {
        // The first edge moved: re-aim the second. It keeps the end it shares with
        // the first edge (a corner of one polyline); otherwise the end matching the
        // moved end of the first edge.
        done = true;
        int keep = sharedEnd(f2, i2, f1, i1);
        if (keep < 0)
            keep = edge(f1, i1, 0) != vedge10 ? 0 : 1;
        f2->setEdge(quarterTurn(e1, e2), index(i2), keep);
    } else if (e2 != v2) {
        // The second edge moved: re-aim the first. Without a shared corner it keeps
        // its end when the second edge's end moved, and otherwise the end that comes
        // first along the chain (its end when it is the lower edge id).
        done = true;
        int keep = sharedEnd(f1, i1, f2, i2);
        if (keep < 0)
            keep = edge(f2, i2, 1) != vedge21 ? 1 : (i1 < i2 ? 1 : 0);
        try {
            f1->setEdge(quarterTurn(e2, e1), index(i1), keep);
        } catch (...) {
            // A failure while the edge is set leaves the figures as they are.
        }
    } else {
        return false;
    }
    // The record is the state the solve left, read again from both figures.
    v1 = edge(f1, i1, -1);
    v2 = edge(f2, i2, -1);
    vedge10 = edge(f1, i1, 0);
    vedge11 = edge(f1, i1, 1);
    vedge20 = edge(f2, i2, 0);
    vedge21 = edge(f2, i2, 1);
    return true;
}
