// CCercle: construction, copying, the click protocol, the two forms of a circle and
// the mouse steps of the circle and ellipse tools.
#include "curves/Cercle.h"

#include "curves/CercleForm.h"
#include "platform/DC.h"
#include "platform/Gdi.h"

#include <cmath>

using namespace cercle;

// ---- construction ---------------------------------------------------------------------

CCercle::CCercle()
{
    // Kn is filled by index and not resized here, so the base constructor must already have given
    // it at least 12 entries. Twelve knots fit nine control points of degree 2 (9 + 2 + 1).
    setCircleDefaults();
    for (int k = 0; k < 12; ++k)
        Kn[std::size_t(k)] = kQuadKnots[k];
}

// Unlike the default constructor this one leaves the quadratic knots out; generateCopy calls copy
// straight after it.
CCercle::CCercle(ForCopy) : CBezier(ForCopy{})
{
    setCircleDefaults();
}

void CCercle::setCircleDefaults()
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
    deg = 2;
    ncp = 8;
}

void CCercle::startInteraction(CInteraction& s)
{
    s.selectvec.insert(s.selectvec.end(), 4, extrasView().v0);
}

CCercle::CCercle(CVector v, double radius, bool) : CCercle()
{
    prevref = 0;
    prevf = "";
    // The negated comparison also turns away a NaN radius, and isfinite an infinite one. The
    // object then keeps its defaults and has no circle built.
    if (!(radius > 0) || !std::isfinite(radius))
        return;
    presses().pt = v + polarc(radius, 0, false);
    Ct = v;
    r = presses().pt - Ct;
    // The order matters: the quadratic frame is laid out first, elevate raises its degree,
    // fixHandles then corrects the handles of the raised curve, and only after that is the display
    // form copied and sampled.
    resetConstruction();
    setSquarePoints(Ct, absc(r, false));
    elevate(8);
    fixHandles(absc(r, false), false);
    takeDisplayForm();
    sampleDisplayForm();
}

CCercle::CCercle(CVector v1, CVector v2, CVector v3, bool) : CCercle()
{
    prevref = 0;
    prevf = "";
    CVector c;
    if (!bisectorCentre(v1, v2, v3, c))
        return;
    presses().pt = v3;
    presses().control1 = v1;
    presses().control2 = v2;
    Ct = c;
    r = presses().pt - Ct;
    const double R = absc(r, false);
    resetConstruction();
    // Adding pi to the angle of r starts the circle at the point opposite v3.
    setCirclePoints(Ct, R, argu(r, false) + pi, false);
    elevate(8);
    fixHandles(R, false);
    takeDisplayForm();
    sampleDisplayForm();
}

// v1 and v2 are the ends of a diameter, so the centre is their midpoint. Both control presses
// receive v2, and ends that nearly coincide leave the circle unbuilt.
CCercle::CCercle(CVector v1, CVector v2, bool) : CCercle()
{
    prevref = 0;
    prevf = "";
    presses().pt = v1;
    presses().control1 = presses().control2 = v2;
    Ct = (v1 + v2) / 2.0;
    r = presses().pt - Ct;
    const double R = absc(r, false);
    if (!(R > kTiny))
        return;
    resetConstruction();
    buildFullCircle(R);
    sampleDisplayForm();
}

CCercle::CCercle(const CCercle& o)
    : CBezier(o),
      Ct(o.Ct),
      r(o.r),
      it(o.it),
      start(o.start),
      end(o.end),
      handle(o.handle),
      prevf(o.prevf),
      m_built(o.m_built),
      m_polyBand(o.m_polyBand)
{
    copyPresses(o);
}

CCercle& CCercle::operator=(const CCercle& o)
{
    if (this == &o)
        return *this;
    CBezier::operator=(o);
    prevf = o.prevf;
    Ct = o.Ct;
    r = o.r;
    it = o.it;
    start = o.start;
    end = o.end;
    handle = o.handle;
    m_built = o.m_built;
    m_polyBand = o.m_polyBand;
    copyPresses(o);
    return *this;
}

CCercle::~CCercle() = default;

// The parts are created on first non-const access, so a circle that needs neither presses nor cuts
// carries no block for them.
CCercle::Parts& CCercle::parts()
{
    if (!m_parts)
        m_parts = std::make_unique<Parts>();
    return *m_parts;
}

// The copy gets its own Presses object, never a shared one. If the source holds none, those of the
// target are dropped so that old clicks do not survive an assignment; cuts are left as they are.
void CCercle::copyPresses(const CCercle& o)
{
    if (o.holdsPresses())
        parts().presses = std::make_unique<Presses>(*o.m_parts->presses);
    else if (m_parts)
        m_parts->presses.reset();
}

CCercle::Cuts& CCercle::cuts()
{
    Parts& p = parts();
    if (!p.cuts)
        p.cuts = std::make_unique<Cuts>();
    return *p.cuts;
}

// Reading does not allocate: a circle without cuts answers with one shared empty object. The const
// form of presses() works the same way.
const CCercle::Cuts& CCercle::cuts() const
{
    static const Cuts none;
    return m_parts && m_parts->cuts ? *m_parts->cuts : none;
}

CCercle::Presses& CCercle::presses()
{
    Parts& p = parts();
    if (!p.presses)
        p.presses = std::make_unique<Presses>();
    return *p.presses;
}

const CCercle::Presses& CCercle::presses() const
{
    static const Presses none;
    return holdsPresses() ? *m_parts->presses : none;
}

// ---- copies -----------------------------------------------------------------------------

void CCercle::copy(CCercle& other)
{
    copy(static_cast<const CFigure*>(&other));
}

void CCercle::copy(CCercle* other)
{
    copy(static_cast<const CFigure*>(other));
}

// Only the centre is taken over here, and only when the source is a circle; the rest is left to
// CBezier::copy. Null and self are ignored, which also covers the pointer and reference overloads
// that forward to this one.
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
    auto* c = new CCercle(ForCopy{});
    c->copy(this);
    return c;
}

// ---- click protocol ------------------------------------------------------------------------

void CCercle::setPtsBegin(CVector point)
{
    if (it == 0)
        presses().control1 = point;
    else if (it == 1)
        presses().control2 = point;
    m_built = false;
}

// Counts the clicks: starting from it = 0, the first two calls return false and the third returns
// true and sets the counter back to 0.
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
    m_polyBand = false;
}

void CCercle::resetClicks()
{
    it = 0;
    m_built = false;
}

void CCercle::setType(CString type)
{
    ntype = type;
}

void CCercle::addtovec(CDC* hdc)
{
    // A circle is sampled from its own knots (an arc's last segment is shorter than
    // the others), never as a uniform chain.
    chain = false;
    // A cubic chain has 3n + 1 points, for example 13 for four segments. The flattened points
    // serve only to choose N, with a minimum of 2; without a device context N stays as it was.
    std::vector<CVector> flat;
    if (hdc && ContP.size() >= 4 && (ContP.size() - 1) % 3 == 0 && flattenChain(hdc, flat))
        N = std::max(int(flat.size()), 2);
    addtovecBezier(nullptr);
}

void CCercle::addvec(std::vector<CVector> begin, std::vector<CVector> end_)
{
    CBezier::addvec(std::move(begin), std::move(end_));
}

void CCercle::UpdateMesh()
{
    auto map = [](CVector& p) {
        CVector q;
        q.assign(p, 1);
        p = q;
    };
    // r is an offset, not a position, so it cannot be mapped as a point. Its tip is taken before
    // Ct changes, both are mapped, and their difference gives the new r with w back at 0.
    CVector tip = Ct + r;
    tip.w = 1;
    map(Ct);
    map(tip);
    r = tip - Ct;
    r.w = 0;
    // Testing first avoids creating a Presses object merely to map it.
    if (holdsPresses()) {
        Presses& k = *m_parts->presses;
        for (CVector* p : {&k.pt, &k.control1, &k.control2, &k.control3, &k.startpoint, &k.endpoint})
            map(*p);
    }
    CBezier::UpdateMesh();
}

// Measured from the first point of the display form, not from r, so it is 0 until that form
// exists. For an ellipse it gives the semi-axis that ends at the starting point.
double CCercle::getRadius() const
{
    if (ContP.empty())
        return 0.0;
    return absc(ContP.front() - Ct, false);
}

// ---- the two forms ----------------------------------------------------------------------------

void CCercle::resetConstruction()
{
    deg = 2;
    ncp = 8;
    CP.assign(9, CVector());
    Kn.assign(std::begin(kQuadKnots), std::end(kQuadKnots));
}

// Places eight points 45 degrees apart, the odd ones farther out where the tangents of their
// neighbours meet. With R = 10 the even points lie at distance 10 and the odd ones at about 14.14.
// The ninth repeats the first to close the curve.
void CCercle::setCirclePoints(CVector O, double R, double theta0, bool plain)
{
    CP.resize(9);
    for (int k = 0; k < 8; ++k)
        CP.edit()[std::size_t(k)] = O + polarc(k % 2 ? kSqrt2 * R : R, theta0 + k * pi / 4, plain);
    CP.edit()[8] = CP[0];
    setCircleWeights();
}

void CCercle::setSquarePoints(CVector O, double R)
{
    const CVector X = planeX() * R, Y = planeY() * R;
    setSquareWalk(O - X, X, Y);
}

// Walks round the frame in half-side steps. For centre (0, 0) and R = 10 it goes (-10, 0), (-10,
// -10), (0, -10), (10, -10), (10, 0) and on round to the start; the odd points are the corners.
void CCercle::setSquareWalk(CVector start, CVector x, CVector y)
{
    CP.resize(9);
    CP.edit()[0] = start;
    CP.edit()[1] = CP[0] - y;
    CP.edit()[2] = CP[1] + x;
    CP.edit()[3] = CP[2] + x;
    CP.edit()[4] = CP[3] + y;
    CP.edit()[5] = CP[4] + y;
    CP.edit()[6] = CP[5] - x;
    CP.edit()[7] = CP[6] - x;
    CP.edit()[8] = CP[0];
    setCircleWeights();
}

void CCercle::buildFullCircle(double R)
{
    setSquarePoints(Ct, R);
    elevate(8);
    fixHandles(R, false);
    takeDisplayForm();
}

void CCercle::setParallelogram(CVector O, CVector u, CVector v)
{
    const CVector offsets[9] = {-u, v - u, v, v + u, u, -v + u, -v, -v - u, -u};
    CP.resize(9);
    for (int k = 0; k < 9; ++k)
        CP.edit()[std::size_t(k)] = O + inPlane(offsets[k]);
    setCircleWeights();
}

// The odd points are the frame's corners and get the corner weight, while the points where the
// curve touches the frame keep 1. Callers must therefore keep this alternation.
void CCercle::setCircleWeights()
{
    std::vector<CVector>& cp = CP.edit();
    for (CVector& p : cp)
        p.w = 1.0;
    for (int k = 1; k < 9 && k < int(cp.size()); k += 2)
        cp[std::size_t(k)].w = kCornerWeight;
}

// Setting the weights to 1 after the elevation makes the curve non-rational, so the handles no
// longer have the right lengths. Callers follow with fixHandles, or with the ellipse's own handle
// loop.
void CCercle::elevate(int last)
{
    ncp = last;
    elevateDegree();
    for (CVector& p : CP.edit())
        p.w = 1.0;
    // The elevation's working points are in CP now: a circle does not keep them.
    std::vector<CVector>().swap(P);
}

// Every third point is an anchor on the curve and the two between are handles. Each handle keeps
// its direction from its anchor and only its distance changes, to kHandle * R for a quarter turn.
void CCercle::fixHandles(double R, bool scaleLast)
{
    const int n = ncp;
    const double h = kHandle * R;
    auto place = [&](int from, int to, double len) {
        CP.edit()[std::size_t(to)] = CP[std::size_t(from)] + polarc(len, argu(CP[std::size_t(to)] - CP[std::size_t(from)], false), false);
    };
    for (int j = 0; j < n; j += 3) {
        if (j + 1 < n)
            place(j, j + 1, h);
        if (j < 3)
            continue;
        if (!scaleLast || j != n - 1) {
            place(j, j - 1, h);
            continue;
        }
        // A last segment that is not a quarter turn gets handles in proportion to its angle. From
        // 150 to -150 degrees the difference is -300, which wraps to 60, so f is 2/3. This also
        // overwrites the handle after anchor j - 3, which the previous pass set to full length.
        double phi = argu(CP[std::size_t(j)] - Ct, false) - argu(CP[std::size_t(j - 3)] - Ct, false);
        if (phi <= 0)
            phi += 2 * pi;
        const double f = phi / (pi / 2);
        place(j, j - 1, f * h);
        place(j - 3, j - 2, f * h);
    }
}

void CCercle::takeDisplayForm()
{
    // ncp serves as a count of points here, capped by the size of CP so the copy cannot run past
    // its end.
    ContP.assign(CP.begin(), CP.begin() + std::min<std::ptrdiff_t>(ncp, std::ptrdiff_t(CP.size())));
}

void CCercle::sampleDisplayForm()
{
    // A shape is sampled once, by the rebuild from ContP; only without one are the
    // samples made here from CP.
    if (!ContP.empty()) {
        addtovec(nullptr);
        return;
    }
    lk = int(N * Kn[std::size_t(deg)]);
    lh = int(N * Kn[std::size_t(ncp + deg)]);
    Para.assign(std::size_t(N) + 1, 0.0);
    Para_universp(0.0, 1.0, N, Para);
    std::vector<CVector> samples(static_cast<std::size_t>(std::max(N, 0)));
    for (int i = 0; i < N; ++i)
        samples[std::size_t(i)] = NURBS(deg, CP, ncp, std::min(Para[std::size_t(i)], 1.0), Kn);
    vMr = std::move(samples);
    addtovec(nullptr);
}

// Leaves centre untouched on failure. For a = (0, 0), b = (4, 0), c = (0, 2): d = 16, ux = 32 / 16
// = 2 and uy = 16 / 16 = 1, so the centre (2, 1) is equally far from all three.
bool CCercle::bisectorCentre(CVector a, CVector b, CVector c, CVector& centre)
{
    if (!notOnOneLine(a, b, c))
        return false;
    // The crossing of the perpendicular bisectors of ab and ac, in work-plane
    // coordinates about a; the centre lies in the plane through a.
    const CVector X = planeX(), Y = planeY();
    const double bx = (b - a).dot(X), by = (b - a).dot(Y);
    const double cx = (c - a).dot(X), cy = (c - a).dot(Y);
    const double d = 2 * (bx * cy - by * cx);
    const double b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
    const double ux = (cy * b2 - by * c2) / d, uy = (bx * c2 - cx * b2) / d;
    if (!std::isfinite(ux) || !std::isfinite(uy))
        return false;
    centre = a + X * ux + Y * uy;
    centre.w = 1;
    return true;
}

// Without a device context the step still counts as done, so a figure can be built without
// drawing. Clearing m_polyBand tells eraseBand that the base class drew the band.
bool CCercle::bezierBand(bool fPrev, CDC* hdc, CVector p)
{
    if (!hdc)
        return true;
    m_polyBand = false;
    return CBezier::draw(fPrev, hdc, p);
}

bool CCercle::stepResult(bool built)
{
    m_built = built;
    return built;
}

void CCercle::eraseBand(CDC* hdc)
{
    if (!hdc || !fPrevB)
        return;
    if (!m_polyBand) {
        CBezier::eraseBand(hdc);
        return;
    }
    CPen pen(PS_SOLID, lwidth, lcolor);
    CBrush brush(bcolor);
    CPen* oldPen = hdc->SelectObject(&pen);
    CBrush* oldBrush = hdc->SelectObject(&brush);
    // Under this raster mode a second drawing of the same polyline with the same pen and brush
    // restores the screen, so the stored points must be exactly those last drawn.
    const int rop = hdc->SetROP2(R2_NOTXORPEN);
    drawPolyline(hdc, std::as_const(*this).rare().Pprev, cl);
    hdc->SetROP2(rop);
    hdc->SelectObject(oldBrush);
    hdc->SelectObject(oldPen);
    fPrevB = false;
}

// ---- circle and ellipse tools --------------------------------------------------------------------

bool CCercle::DrawCircle(bool fPrev, CDC* hdc, CVector p)
{
    presses().pt = p;
    Ct = presses().control1;
    resetConstruction();
    // r runs from the mouse point to the centre here, the reverse of the constructors; the circle
    // itself uses only its length.
    r = Ct - presses().pt;
    const double R = absc(r, false);
    if (!(R > kTiny))
        return stepResult(false);
    buildFullCircle(R);

    // The band is the polyline of the N samples of the exact curve.
    if (N < 2)
        N = 150;
    lk = 0;
    lh = N;
    // The band's parameters are its own: the figure's live in its mesh.
    std::vector<double> para(std::size_t(N) + 1, 0.0);
    Para_universp(0.0, 1.0, N, para);
    std::vector<CPoint> pts(static_cast<std::size_t>(N));
    for (int i = 0; i < N; ++i)
        pts[std::size_t(i)] = CPoint(NURBS(deg, CP, ncp, std::min(para[std::size_t(i)], 1.0), Kn));
    if (hdc) {
        CPen pen(PS_SOLID, lwidth, lcolor);
        CBrush brush(bcolor);
        CPen* oldPen = hdc->SelectObject(&pen);
        CBrush* oldBrush = hdc->SelectObject(&brush);
        const int rop = hdc->SetROP2(R2_NOTXORPEN);
        // The old band is undone only if the caller asks for it, one is on screen and it was drawn
        // as a polyline.
        if (fPrev && fPrevB && m_polyBand)
            drawPolyline(hdc, std::as_const(*this).rare().Pprev, cl);
        drawPolyline(hdc, pts, cl);
        hdc->SetROP2(rop);
        hdc->SelectObject(oldBrush);
        hdc->SelectObject(oldPen);
        rare().Pprev = pts;
        m_polyBand = true;
        fPrevB = true;
    }
    return stepResult(true);
}

// control1 and the mouse point are the ends of a diameter: (0, 0) and (6, 8) give centre (3, 4)
// and radius 5.
bool CCercle::Draw2DotCircle(bool fPrev, CDC* hdc, CVector p)
{
    presses().pt = p;
    presses().control2 = presses().control1;
    resetConstruction();
    Ct = (presses().control1 + presses().pt) / 2.0;
    r = presses().pt - Ct;
    const double R = absc(r, false);
    if (!(R > kTiny))
        return stepResult(false);
    buildFullCircle(R);
    bezierBand(fPrev, hdc, p);
    return stepResult(true);
}

bool CCercle::Draw3DotCircle(bool fPrev, CDC* hdc, CVector p)
{
    presses().pt = p;
    deg = 2;
    ncp = 8;
    // Before the third point there is nothing to build. The step returns true but leaves m_built
    // alone, so true does not by itself mean that a circle exists.
    if (it <= 1)
        return true;
    CVector c;
    if (!bisectorCentre(presses().control1, presses().control2, presses().pt, c))
        return stepResult(false);
    resetConstruction();
    Ct = c;
    r = Ct - presses().pt;
    const double R = absc(r, false);
    buildFullCircle(R);
    bezierBand(fPrev, hdc, p);
    return stepResult(true);
}

bool CCercle::DrawEllipse(bool fPrev, CDC* hdc, CVector p)
{
    presses().pt = p;
    deg = 2;
    ncp = 8;
    if (it <= 1)
        return true;
    // The centre and the two semi-axis ends must span the ellipse.
    if (!notOnOneLine(presses().control1, presses().control2, presses().pt))
        return stepResult(false);
    resetConstruction();
    Ct = presses().control1;
    // Because r is centre minus control2, the walk in setParallelogram starts at control2, and its
    // seventh point, the centre minus control3, is the mouse point.
    r = Ct - presses().control2;
    presses().control3 = Ct - presses().pt;
    setParallelogram(Ct, r, presses().control3);
    elevate(8);
    // The handles beside the ends of r run along control3 and the other way round.
    const double hr = kHandle * absc(r, false), h3 = kHandle * absc(presses().control3, false);
    for (int j = 0; j < 13; j += 3) {
        // Anchors 0, 6 and 12 are the ends of r and their handles follow the other axis; anchors 3
        // and 9 are the reverse. With semi-axes r = 10 and control3 = 4, the handles at anchor 0
        // measure 4 * kHandle and those at anchor 3 measure 10 * kHandle.
        const double len = (j % 6 == 0) ? h3 : hr;
        for (int k : {j - 1, j + 1}) {
            // The first anchor has no handle before it and the last none after it.
            if (k < 1 || k > 11)
                continue;
            const CVector d = CP[std::size_t(k)] - CP[std::size_t(j)];
            CP.edit()[std::size_t(k)] = CP[std::size_t(j)] + polarc(len, argu(d, false), false);
        }
    }
    takeDisplayForm();
    bezierBand(fPrev, hdc, p);
    return stepResult(true);
}
