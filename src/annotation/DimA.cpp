// CDimA: the angular dimension (its build from two line picks, its hit test and its
// move), and the picks and parameters of the chamfer, fillet and two-circle line tools
// with the corner geometry and the trimming they share.
#include "annotation/DimA.h"

#include "mesh/Edge.h"
#include "mesh/Vertex.h"
#include "platform/File.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <optional>
#include <tuple>
#include <utility>

double CDimA::la = 0.0;
double CDimA::ra = 0.0;

namespace {

double length(const CVector& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// The corner of two picked lines: the crossing of the infinite lines through the
// picked edges (entries 0 and 2 of each record) and the hit points (entries 1), taken
// onto those lines.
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
    // The hit points come from the pick on screen, to the pixel: only their feet on
    // the lines count, so that everything built from them lies on the lines.
    const auto foot = [](const CVector& p, const CVector& d, const CVector& h) {
        return p + d * ((h - p).dot(d) / d.dot(d));
    };
    return Corner{p1 + d1 * s, foot(p1, d1, h1), foot(p2, d2, h2)};
}

CVector towards(const CVector& from, const CVector& to)
{
    const double l = length(to - from);
    return l > 1e-12 ? (to - from) / l : CVector();
}

// ---- trimming of the picked figures at the new figure's ends ----------------------------

// A point of the picked edge (pick entries 0 and 2) between the new figure's end `cut`
// and the corner q or beyond it, on the piece that the corner takes away; none when the
// edge does not reach past cut towards the corner.
std::optional<CVector> cornerPiece(const std::vector<CVector>& pick, const CVector& cut, const CVector& q)
{
    const CVector u = towards(cut, q);
    if (length(u) == 0)
        return std::nullopt;
    const double reach = std::max((pick[0] - cut).dot(u), (pick[2] - cut).dot(u));
    if (!(reach > 1e-9))
        return std::nullopt;
    return cut + u * (reach / 2);
}

// The node of f nearest to p, within the pick tolerance on screen; null when none is.
CVertex* nodeAt(CFigure* f, const CVector& p)
{
    CVertex* best = nullptr;
    double bestDist = 0;
    for (auto it = f->mesh.vbegin(); it != f->mesh.vend(); ++it) {
        CVertex* v = it->second;
        const double d = length(v->v - p);
        if (pointinRegion(v->v, p) && (!best || d < bestDist)) {
            best = v;
            bestDist = d;
        }
    }
    return best;
}

// The trim splits a line where the cut crosses it to the pixel: the node made there
// goes exactly onto the cut's end.
void settleNode(CFigure* f, const CVector& p)
{
    if (CVertex* v = nodeAt(f, p); v && v->getValence() <= 1)
        v->updatev(p);
}

// Joins the open ends of f at a and b by an edge, in the direction of the chain.
void bridgeEnds(CFigure* f, const CVector& a, const CVector& b)
{
    CVertex* va = nodeAt(f, a);
    CVertex* vb = nodeAt(f, b);
    if (!va || !vb || va == vb || va->getValence() != 1 || vb->getValence() != 1)
        return;
    f->mesh.touch();
    if (va->EdgesTarget().size() == 1)
        new CEdge(va, vb, -1);
    else
        new CEdge(vb, va, -1);
}

// The picks of the two figures and the ends of the new figure on each of them.
struct Joint {
    std::vector<CVector> pick1, pick2;
    CVector q, end1, end2;
};

// Takes away the corner piece of each picked figure and closes it up to the straight
// line between the ends. Two figures are each trimmed at their end and extended to the
// cutting line; one figure picked twice is trimmed at both ends, and with `bridge` it
// gets the edge between them, so that it stays one chain. Nodes left without an edge go.
// False when the ends meet at the corner: then there is nothing to take away.
bool trimAtCorner(CFigure* f1, CFigure* f2, const Joint& j, bool bridge)
{
    if (length(j.end2 - j.end1) < 1e-9)
        return false;
    CLine cutter(j.end1, j.end2);
    const std::optional<CVector> at1 = cornerPiece(j.pick1, j.end1, j.q);
    const std::optional<CVector> at2 = cornerPiece(j.pick2, j.end2, j.q);
    if (f1 != f2) {
        for (auto [f, at] : {std::pair{f1, at1}, std::pair{f2, at2}}) {
            if (at) {
                std::vector<CVector> click{*at};
                f->Trim(click, &cutter, false, false);
            }
            f->Extend(&cutter);
            f->cleancurve();
            settleNode(f, f == f1 ? j.end1 : j.end2);
            f->updatecore();
        }
        return true;
    }
    for (const std::optional<CVector>& at : {at1, at2}) {
        if (!at)
            continue;
        std::vector<CVector> click{*at};
        f1->Trim(click, &cutter, false, bridge);
    }
    f1->cleancurve();
    settleNode(f1, j.end1);
    settleNode(f1, j.end2);
    if (bridge)
        bridgeEnds(f1, j.end1, j.end2);
    f1->updatecore();
    return true;
}

// ---- the dimension ----------------------------------------------------------------------

// A point in pixels, kept in doubles.
CVector pixel(CVector v)
{
    const CVector d = v.getDepth();
    return CVector(d.x, d.y, 0, 1);
}

// A pixel point back on the model plane.
CVector model(const CVector& p)
{
    CVector m = p;
    m.v3D();
    return m;
}

// The closed three-point head with its apex on tip and its back 20 pixels away along
// the direction `back` (radians, in pixels).
CLine arrowHead(const CVector& tip, double back)
{
    constexpr double kLength = 20, kHalf = std::numbers::pi / 16;
    const CVector a = tip + polarc(kLength, back + kHalf, true);
    const CVector b = tip + polarc(kLength, back - kHalf, true);
    CLine head({model(tip), model(a), model(b), model(tip)});
    head.setClstate(true);
    head.setInit();
    return head;
}

// The tick across the arc at `at`, 20 pixels to each side of the direction `along`.
CLine tick(const CVector& at, double along)
{
    constexpr double kLength = 20;
    return CLine(model(at + polarc(kLength, along + std::numbers::pi / 2, true)),
                 model(at + polarc(kLength, along - std::numbers::pi / 2, true)));
}

// The two end points of a tick line (its first and last mesh vertex); none without two.
std::optional<std::pair<CVector, CVector>> tickEnds(CFigure* f)
{
    if (!f)
        return std::nullopt;
    const std::vector<CVector> pts = f->mesh.getVectors();
    if (pts.size() < 2)
        return std::nullopt;
    return std::pair{pts.front(), pts.back()};
}

}  // namespace

CDimA::CDimA()
{
    v1sel = v2sel = tsel = false;
    straight = true;
    it = 0;
    name = "CDimA";
}

CDimA::CDimA(CFile& file, CDC* hdc)
{
    openfile(file, hdc);
    // A stored dimension comes without its picks: the selection flags start clear and
    // its value is taken as it was built.
    v1sel = v2sel = tsel = false;
    straight = true;
    it = 0;
    name = "CDimA";
}

CDimA::~CDimA() = default;

void CDimA::registerReaders()
{
    CLibS::registerReader(9, [](CFile& f, CDC* hdc) -> CFigure* { return new CDimA(f, hdc); });
}

void CDimA::orient(double) {}

// ---- the dimension ----------------------------------------------------------------------

void CDimA::addSL(std::vector<CVector> vec)
{
    linesel.insert(linesel.end(), vec.begin(), vec.end());
}

void CDimA::setPtsBegin(CVector pos)
{
    pline.setPtsBegin(pos);
}

void CDimA::create(CVector pos)
{
    pline.create(pos);
}

bool CDimA::draw(bool fPrevLine, CDC* hdc, CVector point)
{
    return pline.draw(fPrevLine, hdc, point);
}

void CDimA::initL()
{
    pline.initL();
    v1line.initL();
    v2line.initL();
    arrow1.initL();
    arrow2.initL();
    text.initL();
}

bool CDimA::getCharge(CDC* hdc)
{
    if (linesel.size() < 6)
        return false;
    // The crossing of the two lines as the screen shows them: line k through the first
    // vertex and the hit point of record k, in pixels.
    const CVector a0 = pixel(linesel[0]), a1 = pixel(linesel[1]);
    const CVector b0 = pixel(linesel[3]), b1 = pixel(linesel[4]);
    const CVector da = a1 - a0, db = b1 - b0;
    const double det = da.x * db.y - da.y * db.x;
    if (std::fabs(det) < 1e-9 * (length(da) * length(db)) || length(da) == 0 || length(db) == 0)
        return false;
    const double s = ((b0.x - a0.x) * db.y - (b0.y - a0.y) * db.x) / det;
    // The same place along the first line in the model (exact under the parallel
    // projection of the view; no rounding to whole pixels).
    const CVector centre = linesel[0] + (linesel[1] - linesel[0]) * s;

    CCercle arc;
    arc.setType("Arc");
    CString value;
    if (straight) {
        if (!arc.drawArc2(centre, linesel[1], linesel[4]))
            return false;
        value.Format("%.3f", arc.computeAngle() * 360 / (2 * 3.14159265358979));
    } else {
        if (!arc.drawArc2(a0 + da * s, a1, b1))
            return false;
        value.Format("%.3f", argu(a1 - (a0 + da * s), true) * 360 / (2 * 3.14159265358979));
    }
    if (arc.ContP.size() < 4)
        return false;
    pline = arc;
    pline.updatecore();
    pline.computedist();
    text.assign(hdc, pline.box.center(), value + "deg", nullptr);

    // Heads and ticks at the arc's ends, along the arc's direction there.
    const std::size_t n = pline.ContP.size();
    const CVector s0 = pixel(pline.ContP[0]), s1 = pixel(pline.ContP[1]);
    const CVector s2 = pixel(pline.ContP[n - 2]), s3 = pixel(pline.ContP[n - 1]);
    const double d1 = argu(s1 - s0, true), d2 = argu(s3 - s2, true);
    arrow1 = arrowHead(s0, d1);
    v1line = tick(s0, d1);
    arrow2 = arrowHead(s3, d2 + std::numbers::pi);
    v2line = tick(s3, d2);

    init();
    // Each child as a stored figure is: its box and core points brought up to date.
    for (CFigure* c : std::initializer_list<CFigure*>{&arrow1, &v1line, &v2line, &arrow2, &pline, &text}) {
        c->updatecore();
        add(c);
    }
    setInit();
    updatecore();
    return true;
}

bool CDimA::PtinRegion(CVector point)
{
    // The ends of the tick lines as the group holds them: the children of a dimension
    // read from a file are its only lines.
    const auto e1 = tickEnds(getEl(kTick1));
    const auto e2 = tickEnds(getEl(kTick2));
    bool b1 = false, f1 = false, b2 = false, f2 = false;
    if (e1 && pointinRegion(point, e1->second))
        f1 = true;
    else if (e1 && pointinRegion(point, e1->first))
        b1 = true;
    else if (e2 && pointinRegion(point, e2->second))
        f2 = true;
    else if (e2 && pointinRegion(point, e2->first))
        b2 = true;
    v1sel = b1 || f1;
    v2sel = b2 || f2;
    for (auto [line, b, e] : {std::tuple{&v1line, b1, f1}, std::tuple{&v2line, b2, f2}})
        line->setgline(b, e);
    if (CFigure* c = getEl(kTick1))
        c->setgline(b1, f1);
    if (CFigure* c = getEl(kTick2))
        c->setgline(b2, f2);
    // A press on the text takes the text alone; a press elsewhere on the dimension
    // takes it whole again, and a press beside it changes nothing.
    CFigure* t = getEl(kText);
    const bool onText = t && t->PtinRegion(point);
    const bool hit = CLibS::PtinRegion(point);
    if (onText)
        tsel = true;
    else if (hit)
        tsel = false;
    return hit;
}

void CDimA::translate(CWnd* wnd, CDC* hdc, CVector prevpos, CVector postpos)
{
    CFigure* t = getEl(kText);
    if (tsel && t) {
        t->translate(wnd, hdc, prevpos, postpos);
        updatecore();
        return;
    }
    CLibS::translate(wnd, hdc, prevpos, postpos);
}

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

std::vector<CVector> CDimA::pick(int k) const
{
    const std::size_t from = k == 0 ? 0 : m_firstPick;
    const std::size_t to = k == 0 ? m_firstPick : lineselch.size();
    if (to > lineselch.size() || from >= to)
        return {};
    return {lineselch.begin() + std::ptrdiff_t(from), lineselch.begin() + std::ptrdiff_t(to)};
}

CFigure* CDimA::getChargeChamf()
{
    m_trimmed = false;
    const std::optional<Corner> k = cornerOf(lineselch, m_firstPick);
    if (!vecfig[0] || !vecfig[1] || !k)
        return nullptr;
    const CVector c1 = k->q + towards(k->q, k->h1) * la;
    const CVector c2 = k->q + towards(k->q, k->h2) * la;
    CVector p1 = c1, p2 = c2;
    // The same segment whichever line was picked first.
    if (((p2 - p1) * (k->q - p1)).z > 0)
        std::swap(p1, p2);
    m_trimmed = trimAtCorner(vecfig[0], vecfig[1], Joint{pick(0), pick(1), k->q, c1, c2}, true);
    // One figure picked twice is closed by its own new edge.
    if (vecfig[0] == vecfig[1])
        return nullptr;
    return new CLine(p1, p2);
}

bool CDimA::getChargeFilt(CCercle* c)
{
    m_trimmed = false;
    const std::optional<Corner> k = cornerOf(lineselch, m_firstPick);
    if (!c || !vecfig[0] || !vecfig[1] || !k || ra <= 0)
        return false;
    const CVector u1 = towards(k->q, k->h1), u2 = towards(k->q, k->h2);
    const double cosang = std::clamp(u1.dot(u2), -1.0, 1.0);
    const double half = std::acos(cosang) / 2;
    // Picks on one ray (or on opposite rays of one line) leave no corner to round.
    if (half <= 1e-9 || half >= std::numbers::pi / 2 - 1e-9)
        return false;
    const double t = ra / std::tan(half);
    const CVector t1 = k->q + u1 * t, t2 = k->q + u2 * t;
    const CVector bis = towards(CVector(), u1 + u2);
    const CVector centre = k->q + bis * (ra / std::sin(half));
    // The middle of the arc is the point of the circle nearest the corner.
    const CVector mid = centre + towards(centre, k->q) * ra;
    c->setType("Arc");
    if (!c->drawArc(t1, mid, t2))
        return false;
    // The arc joins the lines: one figure picked twice is left open between the
    // tangent points, where the arc takes over.
    m_trimmed = trimAtCorner(vecfig[0], vecfig[1], Joint{pick(0), pick(1), k->q, t1, t2}, false);
    return true;
}

bool CDimA::getCharge2CLine(CLine* l)
{
    auto* a = dynamic_cast<CCercle*>(vecfig[0]);
    auto* b = dynamic_cast<CCercle*>(vecfig[1]);
    if (!l || !a || !b || m_firstPick < 3 || lineselch.size() < m_firstPick + 3)
        return false;
    const CVector c1 = a->getCenter(), c2 = b->getCenter();
    const double r1 = a->getRadius(), r2 = b->getRadius();
    const double dx = c2.x - c1.x, dy = c2.y - c1.y, dd = std::hypot(dx, dy);
    // One circle inside the other (or concentric circles) has no external tangent.
    if (dd <= 1e-12 || std::abs(r1 - r2) >= dd)
        return false;
    // The radii to the touching points make the same angle with the line of centres:
    // their direction n has the component (r1 - r2) / dd along it.
    const double ux = dx / dd, uy = dy / dd;
    const double along = (r1 - r2) / dd, across = std::sqrt(1 - along * along);
    // The side of the line of centres where the picks lie (each circle's pick record
    // ends with its point towards the click); on the line itself, its left.
    const CVector h1 = lineselch[2], h2 = lineselch[m_firstPick + 2];
    const double side = ux * (h1.y - c1.y) - uy * (h1.x - c1.x) + ux * (h2.y - c1.y) - uy * (h2.x - c1.x);
    const double s = side < 0 ? -1.0 : 1.0;
    const double nx = ux * along - uy * across * s, ny = uy * along + ux * across * s;
    CVector t1 = c1, t2 = c2;
    t1.x += nx * r1;
    t1.y += ny * r1;
    t2.x += nx * r2;
    t2.y += ny * r2;
    l->setPtsBegin(t1);
    l->create(t2);
    return l->getCharge();
}
