// CCercle: construction, copying, the click counter and the shapes of the mouse
// tools. Every shape is kept as a chain of cubic segments in ContP (a quarter turn at
// most per segment, handles 4/3 tan(sweep / 4) of the radius long).
#include "curves/Cercle.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kTiny = 1e-9;

double length(const CVector& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

CVector unit(const CVector& v)
{
    const double l = length(v);
    return l > kTiny ? v / l : CVector();
}

// A work-plane axis, or the model axis fallback when no plane is set up yet.
CVector planeAxis(int i)
{
    CVector a;
    if (i == 0)
        a.getcoorx();
    else
        a.getcoory();
    if (length(a) > kTiny)
        return unit(a);
    return i == 0 ? CVector(1, 0, 0, 1) : CVector(0, 1, 0, 1);
}

// The normal of the work plane.
CVector planeNormal()
{
    return unit(planeAxis(0) * planeAxis(1));
}

// Angle of w about the frame (u, v), in [0, 2 pi).
double angleIn(const CVector& w, const CVector& u, const CVector& v)
{
    double a = std::atan2(w.dot(v), w.dot(u));
    if (a < 0)
        a += 2 * std::numbers::pi;
    return a;
}

}  // namespace

// ---- construction ---------------------------------------------------------------------

CCercle::CCercle()
{
    handle = 0;
    prevref = N;
    prevstart = 0;
    prevf = "NULL";
    it = 0;
    name = "CCercle";
    start = 0;
    cl = false;
    lstyle = 0x10000;
    static const double knots[12] = {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1};
    for (int k = 0; k < 12; ++k)
        Kn[std::size_t(k)] = knots[k];
    deg = 2;
    ncp = 8;
    selectvec.insert(selectvec.end(), 4, v0);
}

CCercle::CCercle(CVector v, float radius, bool) : CCercle()
{
    const CVector X = planeAxis(0), Y = planeAxis(1);
    pt = v + X * radius;
    buildArc(v, X, Y, radius, radius, 2 * std::numbers::pi);
}

CCercle::CCercle(CVector v1, CVector v2, CVector v3, bool) : CCercle()
{
    CVector c, u, w;
    double rad = 0;
    if (!circumcircle(v1, v2, v3, c, u, w, rad))
        return;
    pt = v3;
    buildArc(c, u, w, rad, rad, 2 * std::numbers::pi);
}

CCercle::CCercle(CVector v1, CVector v2, bool) : CCercle()
{
    pt = v2;
    circleTowards((v1 + v2) / 2.0, v1);
}

CCercle::CCercle(const CCercle& o)
    : CBezier(o),
      prevf(o.prevf),
      Ct(o.Ct),
      r(o.r),
      pt(o.pt),
      control1(o.control1),
      control2(o.control2),
      control3(o.control3),
      startpoint(o.startpoint),
      endpoint(o.endpoint),
      epoint(o.epoint),
      spoint(o.spoint),
      it(o.it),
      start(o.start),
      end(o.end),
      handle(o.handle)
{
}

CCercle& CCercle::operator=(const CCercle& o)
{
    if (this == &o)
        return *this;
    CBezier::operator=(o);
    prevf = o.prevf;
    Ct = o.Ct;
    r = o.r;
    pt = o.pt;
    control1 = o.control1;
    control2 = o.control2;
    control3 = o.control3;
    startpoint = o.startpoint;
    endpoint = o.endpoint;
    epoint = o.epoint;
    spoint = o.spoint;
    it = o.it;
    start = o.start;
    end = o.end;
    handle = o.handle;
    return *this;
}

CCercle::~CCercle() = default;

// ---- copies -----------------------------------------------------------------------------

void CCercle::copy(CCercle& other)
{
    copy(static_cast<const CFigure*>(&other));
}

void CCercle::copy(CCercle* other)
{
    copy(static_cast<const CFigure*>(other));
}

void CCercle::copy(const CFigure* f)
{
    if (!f || f == this)
        return;
    if (const auto* c = dynamic_cast<const CCercle*>(f))
        Ct = c->Ct;
    CBezier::copy(f);
}

CFigure* CCercle::generateCopy()
{
    auto* c = new CCercle();
    c->copy(this);
    return c;
}

// ---- click protocol ------------------------------------------------------------------------

void CCercle::setPtsBegin(CVector point)
{
    if (it == 0)
        control1 = point;
    else if (it == 1)
        control2 = point;
}

bool CCercle::getCharge()
{
    if (it == 2) {
        it = 0;
        return true;
    }
    ++it;
    return false;
}

void CCercle::initL()
{
    fPrevB = false;
    prevref = 0;
    prevstart = 0;
    minpara = 0.0;
    maxpara = 1.0;
    ncp = 8;
}

void CCercle::setType(CString type)
{
    ntype = type;
}

void CCercle::addtovec(CDC* hdc)
{
    addtovecBezier(hdc);
}

void CCercle::addvec(std::vector<CVector> begin, std::vector<CVector> end_)
{
    CBezier::addvec(std::move(begin), std::move(end_));
}

float CCercle::getRadius() const
{
    if (ContP.empty())
        return 0.0f;
    return float(length(ContP.front() - Ct));
}

// ---- shapes -------------------------------------------------------------------------------

void CCercle::buildArc(CVector c, CVector u, CVector v, double ru, double rv, double sweep)
{
    const double quarter = std::numbers::pi / 2;
    const int segments = std::max(1, int(std::ceil(std::fabs(sweep) / quarter - 1e-9)));
    const double s = sweep / segments;
    const double h = 4.0 / 3.0 * std::tan(s / 4);
    auto at = [&](double a) { return c + u * (ru * std::cos(a)) + v * (rv * std::sin(a)); };
    auto tangent = [&](double a) { return u * (-ru * std::sin(a)) + v * (rv * std::cos(a)); };
    ContP.clear();
    ContP.push_back(at(0));
    for (int i = 0; i < segments; ++i) {
        const double a0 = i * s, a1 = (i + 1) * s;
        ContP.push_back(at(a0) + tangent(a0) * h);
        ContP.push_back(at(a1) - tangent(a1) * h);
        ContP.push_back(at(a1));
    }
    chain = true;
    deg = 3;
    Ct = c;
    r = u * ru;
    startpoint = ContP.front();
    endpoint = ContP.back();
    addtovecBezier(nullptr);
}

bool CCercle::circleTowards(CVector c, CVector p)
{
    const double rad = length(p - c);
    if (rad <= kTiny)
        return false;
    const CVector u = unit(p - c);
    buildArc(c, u, unit(planeNormal() * u), rad, rad, 2 * std::numbers::pi);
    return true;
}

bool CCercle::circumcircle(CVector a, CVector b, CVector c, CVector& centre, CVector& u, CVector& v,
                           double& rad)
{
    const CVector ab = b - a, ac = c - a;
    const CVector n = ab * ac;
    const double n2 = n.dot(n);
    // Points on one line (relative to the triangle's size) have no circle.
    const double scale = std::max(ab.dot(ab), ac.dot(ac));
    if (scale <= kTiny || n2 <= 1e-12 * scale * scale)
        return false;
    centre = a + ((n * ab) * ac.dot(ac) + (ac * n) * ab.dot(ab)) / (2 * n2);
    rad = length(a - centre);
    u = unit(a - centre);
    v = unit(unit(n) * u);
    return true;
}

void CCercle::drawArc(CVector center, CVector startp, double sweep)
{
    ntype = "Arc";
    const double rad = length(startp - center);
    if (rad <= kTiny || std::fabs(sweep) <= kTiny)
        return;
    const CVector u = unit(startp - center);
    buildArc(center, u, unit(planeNormal() * u), rad, rad, sweep);
    angle = sweep;
    pt = endpoint;
}

void CCercle::drawArc(CVector startp, CVector mid, CVector endp)
{
    ntype = "Arc";
    CVector c, u, v;
    double rad = 0;
    if (!circumcircle(startp, mid, endp, c, u, v, rad))
        return;
    const double sweep = angleIn(endp - c, u, v);
    buildArc(c, u, v, rad, rad, sweep);
    angle = sweep;
    pt = endpoint;
}

void CCercle::drawArc(CVector startp, CVector endp)
{
    drawArc((startp + endp) / 2.0, startp, std::numbers::pi);
}

// ---- rubber bands of the mouse tools --------------------------------------------------------

namespace {

// Draws the band of a figure that was just rebuilt; the answer is whether it is built.
bool band(CBezier& f, bool built, bool fPrevLine, CDC* hdc, CVector point)
{
    if (built && hdc)
        f.CBezier::draw(fPrevLine, hdc, point);
    return built;
}

}  // namespace

bool CCercle::DrawCircle(bool fPrevLine, CDC* hdc, CVector point)
{
    return band(*this, circleTowards(control1, point), fPrevLine, hdc, point);
}

bool CCercle::Draw2DotCircle(bool fPrevLine, CDC* hdc, CVector point)
{
    const bool built = circleTowards((control1 + point) / 2.0, control1);
    return band(*this, built, fPrevLine, hdc, point);
}

bool CCercle::Draw3DotCircle(bool fPrevLine, CDC* hdc, CVector point)
{
    if (it == 0)
        return Draw2DotCircle(fPrevLine, hdc, point);
    CVector c, u, v;
    double rad = 0;
    if (!circumcircle(control1, control2, point, c, u, v, rad))
        return false;
    buildArc(c, u, v, rad, rad, 2 * std::numbers::pi);
    return band(*this, true, fPrevLine, hdc, point);
}

bool CCercle::DrawEllipse(bool fPrevLine, CDC* hdc, CVector point)
{
    if (it == 0)
        return DrawCircle(fPrevLine, hdc, point);
    // First axis from the centre to the second press; the second radius is the
    // distance of the point from that axis.
    const CVector a = control2 - control1;
    const double ru = length(a);
    if (ru <= kTiny)
        return false;
    const CVector u = unit(a);
    const CVector v = unit(planeNormal() * u);
    const double rv = std::fabs((point - control1).dot(v));
    if (rv <= kTiny)
        return false;
    control3 = point;
    buildArc(control1, u, v, ru, rv, 2 * std::numbers::pi);
    return band(*this, true, fPrevLine, hdc, point);
}

bool CCercle::DrawArc(bool fPrevLine, CDC* hdc, CVector point)
{
    if (it == 0)
        return DrawCircle(fPrevLine, hdc, point);
    const double rad = length(control2 - control1);
    if (rad <= kTiny)
        return false;
    const CVector u = unit(control2 - control1);
    const CVector v = unit(planeNormal() * u);
    const double sweep = angleIn(point - control1, u, v);
    if (sweep <= kTiny)
        return false;
    drawArc(control1, control2, sweep);
    return band(*this, true, fPrevLine, hdc, point);
}

bool CCercle::Draw2DotArc(bool fPrevLine, CDC* hdc, CVector point)
{
    if (length(point - control1) <= kTiny)
        return false;
    drawArc(control1, point);
    return band(*this, true, fPrevLine, hdc, point);
}

bool CCercle::Draw3DotArc(bool fPrevLine, CDC* hdc, CVector point)
{
    if (it == 0)
        return Draw2DotArc(fPrevLine, hdc, point);
    CVector c, u, v;
    double rad = 0;
    if (!circumcircle(control1, control2, point, c, u, v, rad))
        return false;
    drawArc(control1, control2, point);
    return band(*this, true, fPrevLine, hdc, point);
}

bool CCercle::Draw3DotArc2(bool fPrevLine, CDC* hdc, CVector point)
{
    if (it == 0)
        return Draw2DotArc(fPrevLine, hdc, point);
    CVector c, u, v;
    double rad = 0;
    if (!circumcircle(control1, point, control2, c, u, v, rad))
        return false;
    drawArc(control1, point, control2);
    return band(*this, true, fPrevLine, hdc, point);
}
