// CBezier: construction, copying, the creation state machine and the rebuild of the
// mesh from the control points.
#include "curves/Bezier.h"

#include "mesh/Edge.h"
#include "mesh/Vertex.h"
#include "platform/DC.h"
#include "platform/Gdi.h"

#include <algorithm>

float CBezier::EXTRUSC = 0.0f;

namespace {

// Samples taken per cubic segment of a chain (the segment's start included).
constexpr int kSamplesPerSegment = 16;

CVector cubicPoint(const CVector& a, const CVector& b, const CVector& c, const CVector& d, double t)
{
    const double s = 1.0 - t;
    return a * (s * s * s) + b * (3 * s * s * t) + c * (3 * s * t * t) + d * (t * t * t);
}

// The samples of a chain of cubic segments (3k+1 points), ends included.
std::vector<CVector> sampleChain(const std::vector<CVector>& p)
{
    std::vector<CVector> out;
    const std::size_t segments = (p.size() - 1) / 3;
    for (std::size_t s = 0; s < segments; ++s)
        for (int i = 0; i < kSamplesPerSegment; ++i)
            out.push_back(cubicPoint(p[3 * s], p[3 * s + 1], p[3 * s + 2], p[3 * s + 3],
                                     double(i) / kSamplesPerSegment));
    out.push_back(p[3 * segments]);
    return out;
}

}  // namespace

// ---- construction ---------------------------------------------------------------------

CBezier::CBezier()
{
    init();
}

CBezier::CBezier(int degree, std::vector<CVector>& mpoint, bool, CDC* hdc)
{
    init();
    deg = degree;
    ContP = mpoint;
    getCharge(hdc);
}

CBezier::CBezier(int degree, std::vector<CVector>& mpoint, std::vector<float>& mknts, bool, CDC* hdc)
{
    init();
    deg = degree;
    Kn.assign(mknts.begin(), mknts.end());
    ContP = mpoint;
    getCharge(hdc);
}

CBezier::CBezier(CFigure* fig)
{
    init();
    if (!fig)
        return;
    std::vector<CVector> nodes = fig->getMesh()->getVectors();
    // A closed outline (as many edges as vertices) comes back to its first node.
    const CMesh* m = fig->getMesh();
    if (nodes.size() > 2 && m->Ecount() >= m->Vcount())
        nodes.push_back(nodes.front());
    std::vector<CBezier*> segments;
    for (std::size_t i = 0; i + 1 < nodes.size(); ++i)
        segments.push_back(new CBezier(nodes[i], nodes[i + 1], 1));
    buildspline(&segments);
    for (CBezier* s : segments)
        delete s;
    getCharge(nullptr);
}

CBezier::CBezier(CVector begin, CVector end, int d)
{
    init();
    deg = d;
    ncp = 1;
    CP[0] = begin;
    CP[1] = end;
    ContP = {begin, end};
    N = 2;
    getCharge(nullptr);
}

CBezier::CBezier(const CBezier& other) : CFigure(other)
{
    copyCurveMembers(other);
}

CBezier& CBezier::operator=(const CBezier& other)
{
    if (this == &other)
        return *this;
    CFigure::copy(&other);
    copyCurveMembers(other);
    return *this;
}

CBezier::~CBezier() = default;

void CBezier::init()
{
    N = 150;
    ncp = 4;
    deg = 3;
    N1 = N2 = ncp1 = ncp2 = deg1 = deg2 = ncpe = 0;
    Kn.assign(50, 0.0);
    Kn1.assign(50, 0.0);
    Kn2.assign(50, 0.0);
    CP.assign(50, CVector());
    C.assign(2500, CVector());
    Para.assign(std::size_t(N) + 1, 0.0);
    Para1.assign(std::size_t(N) + 1, 0.0);
    Para2.assign(std::size_t(N) + 1, 0.0);
    minpara = minpara1 = 0.0;
    maxpara = maxpara1 = 1.0;
    surf = vol = trans = tsurf = revol = move = freemove = fPrevB = ffd = bffd = false;
    surf0 = vol0 = redraw = true;
    cancharge = false;
    Pprev.clear();
    prevstart = 0;
    j = 0;
    name = "CBezier";
    releaseTexture();
}

void CBezier::copyCurveMembers(const CBezier& o)
{
    ncp = o.ncp;
    ncp1 = o.ncp1;
    ncp2 = o.ncp2;
    ncpe = o.ncpe;
    N = o.N;
    N1 = o.N1;
    N2 = o.N2;
    deg = o.deg;
    deg1 = o.deg1;
    deg2 = o.deg2;
    Kn = o.Kn;
    Kn1 = o.Kn1;
    Kn2 = o.Kn2;
    Para = o.Para;
    Para1 = o.Para1;
    Para2 = o.Para2;
    minpara = o.minpara;
    maxpara = o.maxpara;
    minpara1 = o.minpara1;
    maxpara1 = o.maxpara1;
    ContP = o.ContP;
    CP = o.CP;
    C = o.C;
    P = o.P;
    vMr = o.vMr;
    lk = o.lk;
    lh = o.lh;
    Pprev = o.Pprev;
    prevstart = o.prevstart;
    prevref = o.prevref;
    surf = o.surf;
    vol = o.vol;
    surf0 = o.surf0;
    vol0 = o.vol0;
    trans = o.trans;
    tsurf = o.tsurf;
    revol = o.revol;
    ffd = o.ffd;
    bffd = o.bffd;
    redraw = o.redraw;
    move = o.move;
    freemove = o.freemove;
    petitj = o.petitj;
    prevpoint = o.prevpoint;
    j = o.j;
    chain = o.chain;
}

// ---- copies -----------------------------------------------------------------------------

void CBezier::copy(const CFigure* f)
{
    if (!f || f == this)
        return;
    if (const auto* b = dynamic_cast<const CBezier*>(f)) {
        // The creation state stays this figure's own: a copy starts in its own state.
        const LSTATE keep = lstate;
        const std::vector<CPoint> band = Pprev;
        copyCurveMembers(*b);
        lstate = keep;
        Pprev = band;
        select = b->select;
    }
    CFigure::copy(f);
}

CFigure* CBezier::generateCopy()
{
    auto* b = new CBezier();
    b->copy(this);
    return b;
}

void CBezier::degel() {}

void CBezier::addvec(std::vector<CVector>, std::vector<CVector>) {}

// ---- creation -------------------------------------------------------------------------------

void CBezier::setPtsBegin(CPoint pt)
{
    down = true;
    polystate(CVector(pt));
}

void CBezier::setMove(bool mv, CVector pos)
{
    move = mv;
    polystate(pos);
}

void CBezier::setFreeMove(bool mv, CVector pos)
{
    freemove = mv;
    polystate(pos);
}

void CBezier::create(CVector p)
{
    Up = true;
    polystate(p);
}

void CBezier::polystate(CVector pos)
{
    if (lstate == L1) {
        if (down && ContP.empty()) {
            ContP.assign(4, pos);
            chain = true;
            N = 0;
            move = freemove = false;
        }
        if (down) {
            const std::size_t n = ContP.size();
            ContP[n - 3] = ContP[n - 2] = ContP[n - 1] = pos;
        }
        if (Up) {
            cancharge = true;
            lstate = L2;
            Up = move = down = false;
        } else if (!ContP.empty()) {
            ContP.back() = pos;
        }
        return;
    }
    if (lstate != L2)
        return;
    const std::size_t n = ContP.size();
    if (down) {
        ContP.insert(ContP.end(), 3, pos);
        move = freemove = down = false;
    } else if (move) {
        if (n >= 5) {
            // The incoming handle of the anchor mirrors the mouse, so the curve stays smooth.
            const CVector a = ContP[n - 4];
            ContP[n - 5] = a * 2.0 - pos;
        }
        if (n >= 3)
            ContP[n - 3] = ContP[n - 2] = ContP[n - 1] = pos;
        move = false;
    } else if (Up) {
        cancharge = false;
        Up = move = false;
    } else if (freemove) {
        if (n >= 2)
            ContP[n - 2] = ContP[n - 1] = pos;
        freemove = false;
    }
}

bool CBezier::getCharge(CDC* hdc)
{
    addtovecBezier(hdc);
    return cancharge;
}

void CBezier::initL()
{
    if (ContP.size() > 2)
        fPrevB = false;
}

void CBezier::initLBezier()
{
    ContP.clear();
    fPrevB = false;
    lstate = L1;
}

void CBezier::setBlockon()
{
    if (!ContP.empty() && lstate == L1) {
        const std::size_t n = ContP.size();
        if (n >= 4 && ContP[n - 2] == ContP[n - 1]) {
            ContP.resize(n - 3);
            lstate = L0;
        }
        addtovecBezier(nullptr);
    }
    select = full;
}

// ---- the rebuild ------------------------------------------------------------------------------

void CBezier::addtovecBezier(CDC*)
{
    ptbegin.clear();
    ptend.clear();
    if (!ContP.empty()) {
        CP = ContP;
        ncp = int(ContP.size());
        if (chain && ContP.size() >= 4 && (ContP.size() - 1) % 3 == 0)
            vMr = sampleChain(ContP);
        else
            vMr = ContP;
        N = int(vMr.size());
        Para.assign(std::size_t(N) + 1, 0.0);
        for (int i = 0; i < N; ++i)
            Para[std::size_t(i)] = N > 1 ? double(i) / (N - 1) : 0.0;
        ptbegin = ContP;
        ptend = ptbegin;
    }
    meshFromSamples();
    if (!multiselect)
        updatecore();
    setInit();
}

void CBezier::meshFromSamples()
{
    mesh.empty();
    lk = 0;
    lh = int(vMr.size());
    CVertex* prev = nullptr;
    for (int i = lk; i < lh; ++i) {
        const float u = std::size_t(i) < Para.size() ? float(Para[std::size_t(i)]) : 0.0f;
        CVertex* v = mesh.addVertex(new CVertex(vMr[std::size_t(i)], u, 0, -1), false);
        if (prev)
            new CEdge(prev, v, -1);
        prev = v;
    }
}

void CBezier::buildspline(std::vector<CBezier*>* fg)
{
    if (!fg || fg->empty())
        return;
    const int s = int(fg->size());
    ncp1 = deg1 = ncp2 = deg2 = 0;
    deg = 1;
    ncp = s;
    N = s;
    if (Kn.size() < std::size_t(s) + 3)
        Kn.resize(std::size_t(s) + 3, 0.0);
    Kn[0] = 0.0;
    for (int k = 1; k <= s + 1; ++k)
        Kn[std::size_t(k)] = double(k - 1) / s;
    Kn[std::size_t(s) + 2] = 1.0;
    if (CP.size() < std::size_t(s) + 1)
        CP.resize(std::size_t(s) + 1);
    for (int k = 0; k < s; ++k) {
        const CBezier* seg = (*fg)[std::size_t(k)];
        CP[std::size_t(k)] = seg->CP[0];
        CP[std::size_t(k) + 1] = seg->CP[1];
    }
    // Until the spline evaluation joins, the polyline through the points is the curve.
    ContP.assign(CP.begin(), CP.begin() + s + 1);
    chain = false;
}

// ---- surfaces ---------------------------------------------------------------------------------

void CBezier::surface(CString, std::vector<CBezier*>, int, float) {}

void CBezier::cap(bool, bool) {}

// ---- drawing ------------------------------------------------------------------------------------

namespace {

void polyline(CDC* hdc, const std::vector<CPoint>& pts)
{
    if (pts.empty())
        return;
    hdc->MoveTo(pts.front().x, pts.front().y);
    for (std::size_t i = 1; i < pts.size(); ++i)
        hdc->LineTo(pts[i].x, pts[i].y);
}

}  // namespace

void CBezier::draw(CDC* hdc)
{
    if (!hdc)
        return;
    const bool user = hasUserStyle();
    CPen pen(lstyle, lwidth, &lplb, user ? int(dwStyleCount) : 0, user ? lpStyle : nullptr);
    CPen* old = hdc->SelectObject(&pen);
    mesh.displayEdge(hdc);
    hdc->SelectObject(old);
    if (!getLibstatus())
        selectSM(hdc);
}

bool CBezier::draw(bool fPrevLine, CDC* hdc, CVector)
{
    if (!hdc)
        return false;
    CPen pen(lstyle, lwidth, &lplb);
    CPen* old = hdc->SelectObject(&pen);
    const int rop = hdc->SetROP2(R2_NOTXORPEN);
    if (fPrevLine)
        polyline(hdc, Pprev);
    addtovecBezier(nullptr);
    Pprev.clear();
    for (CVector v : vMr)
        Pprev.push_back(CPoint(v));
    prevstart = int(Pprev.size());
    polyline(hdc, Pprev);
    hdc->SetROP2(rop);
    hdc->SelectObject(old);
    fPrevB = true;
    return true;
}

void CBezier::setFFDon()
{
    // The lattice (FFDbox) joins with the surfaces; until then ffd is never set and
    // a curve has no lattice to apply again.
}
