// CDimA: the picks and parameters of the chamfer, fillet and two-circle line tools,
// and the corner geometry they share.
#include "annotation/DimA.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

double CDimA::la = 0.0;
double CDimA::ra = 0.0;

namespace {

double length(const CVector& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// The corner of two picked lines: the crossing of the infinite lines through the
// picked edges (entries 0 and 2 of each record) and the hit points (entries 1).
struct Corner {
    CVector q, h1, h2;
};

std::optional<Corner> cornerOf(const std::vector<CVector>& picks, std::size_t firstSize)
{
    if (firstSize < 3 || picks.size() < firstSize + 3)
        return std::nullopt;
    const CVector p1 = picks[0], h1 = picks[1], e1 = picks[2];
    const CVector p2 = picks[firstSize], h2 = picks[firstSize + 1], e2 = picks[firstSize + 2];
    const CVector d1 = e1 - p1, d2 = e2 - p2;
    const double a = d1.dot(d1), b = d1.dot(d2), c = d2.dot(d2);
    const double denom = a * c - b * b;
    // Parallel (or degenerate) edges have no corner.
    if (a <= 0 || c <= 0 || denom <= 1e-12 * a * c)
        return std::nullopt;
    const CVector w0 = p1 - p2;
    const double s = (b * d2.dot(w0) - c * d1.dot(w0)) / denom;
    return Corner{p1 + d1 * s, h1, h2};
}

CVector towards(const CVector& from, const CVector& to)
{
    const double l = length(to - from);
    return l > 1e-12 ? (to - from) / l : CVector();
}

}  // namespace

CDimA::CDimA()
{
    v1sel = v2sel = tsel = false;
    straight = true;
    it = 0;
    name = "CDimA";
}

CDimA::~CDimA() = default;

void CDimA::orient(double) {}

void CDimA::addSLChamf(std::vector<CVector> test, CFigure* f)
{
    if (vecfig[1])
        return;  // both figures are picked
    if (it == 0)
        m_firstPick = test.size();
    lineselch.insert(lineselch.end(), test.begin(), test.end());
    vecfig[it] = f;
    it = it == 0 ? 1 : 0;
}

CFigure* CDimA::getChargeChamf()
{
    const std::optional<Corner> k = cornerOf(lineselch, m_firstPick);
    if (!vecfig[0] || !vecfig[1] || !k)
        return nullptr;
    CVector p1 = k->q + towards(k->q, k->h1) * la;
    CVector p2 = k->q + towards(k->q, k->h2) * la;
    // The same segment whichever line was picked first.
    if (((p2 - p1) * (k->q - p1)).z > 0)
        std::swap(p1, p2);
    return new CLine(p1, p2);
}

bool CDimA::getChargeFilt(CCercle* c)
{
    const std::optional<Corner> k = cornerOf(lineselch, m_firstPick);
    if (!c || !vecfig[0] || !vecfig[1] || !k || ra <= 0)
        return false;
    const CVector u1 = towards(k->q, k->h1), u2 = towards(k->q, k->h2);
    const double cosang = std::clamp(u1.dot(u2), -1.0, 1.0);
    const double half = std::acos(cosang) / 2;
    if (half <= 1e-9 || half >= std::numbers::pi / 2 - 1e-9)
        return false;
    const double t = ra / std::tan(half);
    const CVector t1 = k->q + u1 * t, t2 = k->q + u2 * t;
    const CVector bis = towards(CVector(), u1 + u2);
    const CVector centre = k->q + bis * (ra / std::sin(half));
    // The middle of the arc is the point of the circle nearest the corner.
    const CVector mid = centre + towards(centre, k->q) * ra;
    c->setType("Arc");
    c->drawArc(t1, mid, t2);
    return true;
}

bool CDimA::getCharge2CLine(CLine* l)
{
    if (!l || !vecfig[0] || !vecfig[1] || m_firstPick < 3 || lineselch.size() < m_firstPick + 3)
        return false;
    const CVector c1 = lineselch[0], c2 = lineselch[m_firstPick];
    const double r1 = length(lineselch[2] - c1);
    const double r2 = length(lineselch[m_firstPick + 2] - c2);
    const double dd = length(c2 - c1);
    const double d2 = dd * dd - (r2 - r1) * (r2 - r1);
    // One circle inside the other (or concentric circles) has no external tangent.
    if (dd <= 1e-12 || d2 <= 0)
        return false;
    const double d = std::sqrt(d2);
    const double turn = std::atan((r2 - r1) / d);
    const double base = std::atan2(c2.y - c1.y, c2.x - c1.x);
    const CVector e = c1 + CVector(std::cos(base + turn), std::sin(base + turn), 0, 1) * d;
    l->setPtsBegin(c1);
    l->create(e);
    return l->getCharge();
}
