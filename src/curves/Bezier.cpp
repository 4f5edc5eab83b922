// CBezier: construction, copying, the creation state machine and the rebuild of the
// mesh from the control points.
#include "curves/Bezier.h"

#include "curves/KnotSamples.h"
#include "geometry/SightPlane.h"
#include "mesh/Edge.h"
#include "mesh/Vertex.h"
#include "platform/DC.h"
#include "platform/Gdi.h"

#include <algorithm>

float CBezier::EXTRUSC = 100.0f;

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

CBezier::CBezier(ForCopy)
{
    initMembers(false);
}

CBezier::CBezier(int degree, std::vector<CVector>& mpoint, bool, CDC* hdc)
{
    init();
    deg = degree;
    const int n = int(mpoint.size()) - 1;  // last index of the data points
    if (n >= 1 && degree >= 1) {
        // n + 1 data points give n + 3 control points on the clamped uniform knots of
        // that count; data point j lies at the knot Kn[deg + j] = j / n.
        Kn.clear();
        Knot_Univer(n + 2, deg, Kn, 0.0, 1.0);
        ContP.assign(std::size_t(n) + 3, CVector(0, 0, 0, 1));
        INT_curve(mpoint, n, deg, Kn, Kn, ContP.edit());
    } else {
        ContP = mpoint;
        deg = 1;
        Kn.clear();
        Knot_Univer(std::max(int(ContP.size()) - 1, 0), deg, Kn, 0.0, 1.0);
    }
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

CBezier::CBezier(int degree, std::vector<CVector>& mpoint, const std::vector<double>& knots, CDC* hdc)
{
    init();
    deg = degree;
    Kn.assign(knots.begin(), knots.end());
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
    ncp = 2;
    Kn.clear();
    Knot_Univer(1, d, Kn, 0.0, 1.0);
    std::vector<CVector>& cp = CP.edit();
    cp[0] = begin;
    cp[1] = end;
    ContP = {begin, end};
    N = 2;
    getCharge(nullptr);
}

CBezier::CBezier(const CBezier& other) : CFigure(other)
{
    ptbegin.allowSharing(true);
    ptbegin.shareIfSame();
    copyCurveMembers(other);
    copyLattice(other);
    ownShading();
}

CBezier& CBezier::operator=(const CBezier& other)
{
    if (this == &other)
        return *this;
    CFigure::copy(&other);
    ptbegin.shareIfSame();
    copyCurveMembers(other);
    copyLattice(other);
    ownShading();
    return *this;
}

CBezier::~CBezier() = default;

void CBezier::init()
{
    initMembers(true);
}

void CBezier::initMembers(bool lists)
{
    // A curve's begin points are its samples, which its mesh holds: they are read from
    // there rather than kept twice (CBeginPoints).
    ptbegin.allowSharing(true);
    N = 150;
    ncp = 4;
    deg = 3;
    N1 = N2 = ncp1 = ncp2 = deg1 = deg2 = ncpe = 0;
    if (lists) {
        Kn.assign(50, 0.0);
        CP.assign(50, CVector());
    } else {
        Kn.clear();
        CP.clear();
    }
    Kn1.assignZeros(50);
    Kn2.assignZeros(50);
    // A curve has no net: a surface or volume construction sizes it as it fills it,
    // and a record holds exactly the points its counts name. Every reader checks the
    // size against netSize().
    std::vector<CVector>().swap(C);
    if (lists)
        Para.assign(std::size_t(N) + 1, 0.0);
    else
        Para.clear();
    // The v and w parameters belong to surfaces and volumes, which lay them out when
    // they sample their net; a curve keeps none.
    std::vector<double>().swap(Para1);
    std::vector<double>().swap(Para2);
    minpara = minpara1 = 0.0;
    maxpara = maxpara1 = 1.0;
    surf = vol = trans = tsurf = revol = move = freemove = fPrevB = ffd = bffd = latticeShown = false;
    FFDbox.reset();
    m_rare.reset();
    surf0 = vol0 = redraw = true;
    cancharge = false;
    prevstart = 0;
    j = 0;
    chain = false;
    vMr.clear();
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
    m_rare = o.m_rare ? std::make_unique<Rare>(*o.m_rare) : nullptr;
    lk = o.lk;
    lh = o.lh;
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
    latticeShown = o.latticeShown;
    redraw = o.redraw;
    move = o.move;
    freemove = o.freemove;
    petitj = o.petitj;
    j = o.j;
    chain = o.chain;
    // Values only: the mesh may hold this figure's record by address.
    if (o.m_light)
        shadingLight() = *o.m_light;
    else if (m_light)
        *m_light = light();
}

light& CBezier::shadingLight()
{
    if (!m_light)
        m_light = std::make_unique<light>();
    return *m_light;
}

// ---- copies -----------------------------------------------------------------------------

void CBezier::copy(const CFigure* f)
{
    if (!f || f == this)
        return;
    if (const auto* b = dynamic_cast<const CBezier*>(f)) {
        // The creation state stays this figure's own: a copy starts in its own state.
        const LSTATE keep = lstate;
        const std::vector<CPoint> band = std::as_const(*this).rare().Pprev;
        copyCurveMembers(*b);
        lstate = keep;
        if (!band.empty() || m_rare)
            rare().Pprev = band;
        select = b->select;
        CFigure::copy(f);
        ptbegin.shareIfSame();
        copyLattice(*b);
        ownShading();
        return;
    }
    CFigure::copy(f);
}

void CBezier::ownShading()
{
    // The mesh copy took the source's texture pixels and light record by address; the
    // source may go first (a deleted figure whose undo record is this copy), so the
    // copy shades with its own.
    if (surf || vol)
        mesh.updateShadingpara(texels(), texWidth(), texHeight(), &shadingLight());
}

CFigure* CBezier::generateCopy()
{
    auto* b = new CBezier(ForCopy{});
    b->copy(this);
    return b;
}

void CBezier::degel()
{
    // The drawing file holds degrees up to kMaxDegree; a curve there keeps its degree.
    if (deg >= kMaxDegree)
        return;
    if (smoothable()) {
        elevateNet();
        return;
    }
    if (ncp < 2 || int(CP.size()) < ncp || !knotsUsable())
        return;
    CP.resize(std::size_t(ncp));
    Kn.resize(std::size_t(knotsInUse()));
    // The elevation takes the last index and leaves the count.
    --ncp;
    elevateDegree();
    ContP.assign(CP.begin(), CP.begin() + std::min<std::ptrdiff_t>(ncp, std::ptrdiff_t(CP.size())));
    chain = false;
    N = std::max(N, 150);
    addtovecBezier(nullptr);
}

void CBezier::elevateNet()
{
    const int d = deg;
    const std::size_t cols = std::size_t(ncp) + 1;
    const std::size_t rows = netSize() / cols;
    if (ncp < d || Kn.size() < cols + std::size_t(d) + 1 || C.size() < cols * rows)
        return;
    const std::vector<double> knots(Kn.begin(), Kn.begin() + std::ptrdiff_t(cols) + d + 1);
    // The section points stay: each u row of the net in turn goes through the curve's
    // elevation, which leaves every row the same new knots and count.
    const CPointList sections = CP;
    std::vector<CVector> net;
    std::vector<double> raised;
    int count = 0;
    for (std::size_t r = 0; r < rows; ++r) {
        CP.assign(C.begin() + std::ptrdiff_t(r * cols), C.begin() + std::ptrdiff_t((r + 1) * cols));
        deg = d;
        ncp = int(cols) - 1;
        Kn = knots;
        elevateDegree();
        if (deg != d + 1 || (r > 0 && (ncp != count || Kn != raised)) || int(CP.size()) < ncp) {
            // Not raised as the rows before it: the surface stays as it was.
            CP = sections;
            deg = d;
            ncp = int(cols) - 1;
            Kn = knots;
            return;
        }
        count = ncp;
        raised = Kn;
        net.insert(net.end(), CP.begin(), CP.begin() + count);
    }
    CP = sections;
    C.assign(net.begin(), net.end());
    // A surface's ncp is the last index of its u rows; its knots run ncp + deg + 2.
    ncp = count - 1;
    Kn = raised;
    Kn.resize(std::size_t(ncp) + std::size_t(deg) + 2, raised.back());
    // Sampled again from the raised net, with its counts.
    smooth(-1, -1, -1);
}

bool CBezier::takeinfo(CVector)
{
    // A curve has no segment angle, but its length and area (a circle's
    // circumference and disc) are measured.
    updateinfo();
    return false;
}

void CBezier::deleteobj()
{
    const std::size_t k = std::min(ptbegin.size(), CP.size());
    if (k > 0)
        extras().v0 = CP[k - 1];
    CFigure::deleteobj();
}

CAABB CBezier::getbox(CDC* hdc)
{
    if (hdc)
        getCharge(hdc);
    const bool keep = multiselect;
    multiselect = false;
    const SELECT sel = select;
    updatecore();
    select = sel;
    multiselect = keep;
    return box;
}

CVector* CBezier::getVector()
{
    auto* out = new CVector[std::size_t(std::max(N, 0)) + 1];
    if (N < 1 || !knotsUsable())
        return out;
    const double lo = Kn[std::size_t(deg)], hi = Kn[std::size_t(ncp)];
    for (int i = 0; i <= N; ++i) {
        const double u = N > 1 ? lo + (hi - lo) * std::min(i, N - 1) / (N - 1) : lo;
        out[i] = NURBS(deg, CP, ncp, u, Kn);
    }
    return out;
}

CVector CBezier::RefVec(float u)
{
    const int i0 = int((N - 1) * u);
    extras().refl = {float(i0 <= 0 ? i0 : i0 - 1), float(i0 >= N ? i0 : i0 + 1)};
    return CFigure::RefVec(0);
}

// ---- creation -------------------------------------------------------------------------------

void CBezier::setPtsBegin(CPoint pt)
{
    beginAt(CVector(pt));
}

void CBezier::beginAt(CVector p)
{
    down = true;
    polystate(p);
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
            clickedAnchor = false;
            N = 0;
            move = freemove = false;
        }
        if (down) {
            std::vector<CVector>& c = ContP.edit();
            const std::size_t n = c.size();
            c[n - 3] = c[n - 2] = c[n - 1] = pos;
        }
        if (Up) {
            cancharge = true;
            lstate = L2;
            Up = move = down = false;
        } else if (!ContP.empty()) {
            ContP.edit().back() = pos;
        }
        return;
    }
    if (lstate != L2)
        return;
    const std::size_t n = ContP.size();
    if (down) {
        if (clickedAnchor)
            smoothClickedAnchor(pos);
        ContP.insert(ContP.end(), 3, pos);
        move = freemove = down = false;
        clickedAnchor = true;
    } else if (move) {
        clickedAnchor = false;  // the drag sets this anchor's handles
        if (n >= 3) {
            std::vector<CVector>& c = ContP.edit();
            if (n >= 5) {
                // The incoming handle of the anchor mirrors the mouse, so the curve stays smooth.
                const CVector a = c[n - 4];
                c[n - 5] = a * 2.0 - pos;
            }
            c[n - 3] = c[n - 2] = c[n - 1] = pos;
        }
        move = false;
    } else if (Up) {
        // The knots follow the control points at every rebuild (addtovecBezier).
        cancharge = false;
        Up = move = false;
    } else if (freemove) {
        if (n >= 2) {
            std::vector<CVector>& c = ContP.edit();
            c[n - 2] = c[n - 1] = pos;
        }
        if (clickedAnchor)
            smoothClickedAnchor(pos);
        freemove = false;
    }
}

void CBezier::smoothClickedAnchor(CVector next)
{
    // The last segment starts at the anchor n − 4; the anchor before it is n − 7.
    const std::size_t n = ContP.size();
    if (n < 7)
        return;
    const CVector anchor = ContP[n - 4];
    const CVector half = (next - ContP[n - 7]) * (1.0 / 6.0);
    std::vector<CVector>& c = ContP.edit();
    c[n - 5] = anchor - half;
    c[n - 3] = anchor + half;
}

bool CBezier::getCharge(CDC* hdc)
{
    // A surface or volume keeps its mesh; a surface's handles come from its net.
    if (surf || vol) {
        if (surf)
            addtovec(hdc);
        return cancharge;
    }
    if (ffd && FFDbox && select == pnt) {
        // In point mode the drags moved the lattice, not the control points: the samples
        // take the lattice's moves. Sampling the control points again would lay the
        // lattice afresh around the unbent curve and lose the drag.
        setFFD();
        return cancharge;
    }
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
    clickedAnchor = false;
    fPrevB = false;
    lstate = L1;
}

void CBezier::setBlockon()
{
    // A surface or volume is built from its net, never drawn segment by segment: the
    // curve it was made from stays in ContP and must not become its mesh again.
    if (!surf && !vol && !ContP.empty() && lstate == L1) {
        // Every segment drawn by press, drag and release (or by a click elsewhere) ends
        // on its second handle, so that alone does not make a segment unfinished: only
        // a trailing segment that goes nowhere, its handles and end all on the anchor it
        // starts from (the press that ends the curve on its end point), is dropped.
        const std::size_t n = ContP.size();
        if (n >= 4 && ContP[n - 4] == ContP[n - 3] && ContP[n - 3] == ContP[n - 2] && ContP[n - 2] == ContP[n - 1]) {
            ContP.resize(n - 3);
            lstate = L0;
        }
        addtovecBezier(nullptr);
    }
    select = full;
}

// ---- the rebuild ------------------------------------------------------------------------------

bool CBezier::isChainLayout() const
{
    return chain && ContP.size() >= 4 && (ContP.size() - 1) % 3 == 0;
}

void CBezier::addtovecBezier(CDC* hdc)
{
    ptbegin.clear();
    ptend.clear();
    bool fromKnots = false;  // the samples are sampleFromKnots's
    if (!ContP.empty()) {
        // The control points are the polygon's, one block shared until either
        // changes; a polygon grown point by point is cut to its size first.
        if (ContP.capacity() > 2 * ContP.size())
            ContP.shrink_to_fit();
        CP = ContP;
        ncp = int(ContP.size());
        std::vector<CVector> samples;
        if (isChainLayout()) {
            // The knots of the chain for the count it has now, so that the knots and
            // the control points always describe the same curve.
            deg = 3;
            Knot_UniverSp(0.0, 1.0, ncp, deg, Kn);
            if (!(hdc && flattenChain(hdc, samples)))
                samples = sampleChain(ContP);
            N = int(samples.size());
            Para.assign(std::size_t(N) + 1, 0.0);
            for (int i = 0; i < N; ++i)
                Para[std::size_t(i)] = N > 1 ? double(i) / (N - 1) : 0.0;
        } else if (!sampleFromKnots(samples)) {
            samples = ContP;  // knots that cannot carry the curve: its control polygon
            N = int(samples.size());
            Para.assign(std::size_t(N) + 1, 0.0);
        } else {
            fromKnots = deg > 1;  // a polyline's corners are its samples as they are
        }
        vMr = std::move(samples);
        // The knots a new figure starts with (fifty) would stay allocated behind the
        // few a curve uses.
        Kn.shrink_to_fit();
        ptbegin = ContP;
        ptend = ContP;
    }
    meshFromSamples();
    if (m_rare)
        m_rare->clippedBy.clear();
    reclipIfShapesMoved();
    keepBend();  // new unbent samples: the lattice bends them as it stands
    computeSamplesWhenRead(fromKnots);
    if (!multiselect)
        updatecore();
    setInit();
}

CBezier::Rare& CBezier::rare()
{
    if (!m_rare)
        m_rare = std::make_unique<Rare>();
    return *m_rare;
}

const CBezier::Rare& CBezier::rare() const
{
    static const Rare none;
    return m_rare ? *m_rare : none;
}

void CBezier::computeSamplesWhenRead(bool justSampled)
{
    // Only what the knots alone give: no surface, chain of segments, lattice bend,
    // clip or flattened path (the comparison in setSource turns away anything else).
    if (surf || vol || ffd || chain || !std::as_const(*this).rare().clippedBy.empty() || !mesh.isDerived() || mesh.chain().computed())
        return;
    // Quadratic and cubic curves only (every curve the program makes): their samples
    // cost little to compute again, where a higher degree read from a file could
    // cost any amount at each read.
    if (N < 2 || deg < 2 || deg > 3 || !knotsUsable() || int(CP.size()) < ncp || std::size_t(N) != mesh.chain().size())
        return;
    mesh.chain().setSource(CKnotSamples::make(deg, CP, ncp, Kn, N), justSampled);
}

void CBezier::addtovec(CDC* hdc)
{
    if (surf) {
        // A surface's handles are the points of its net.
        const std::size_t n = std::min(std::size_t(std::max(ncp, 0) + 1) * std::size_t(std::max(ncp1, 0) + 1), C.size());
        ptbegin.assign(C.begin(), C.begin() + std::ptrdiff_t(n));
        ptend = ptbegin;
        updatecore();
        return;
    }
    addtovecBezier(hdc);
}

bool CBezier::flattenChain(CDC* hdc, std::vector<CVector>& samples) const
{
    const std::vector<CPoint> pts = screenPoints();
    hdc->BeginPath();
    hdc->PolyBezier(pts.data(), int(pts.size()));
    hdc->EndPath();
    hdc->FlattenPath();
    const int n = hdc->GetPath(nullptr, nullptr, 0);
    if (n <= 0)
        return false;
    std::vector<POINT> flat(static_cast<std::size_t>(n));
    std::vector<BYTE> types(static_cast<std::size_t>(n));
    if (hdc->GetPath(flat.data(), types.data(), n) != n)
        return false;
    hdc->AbortPath();
    // The flattened path is in pixels: each sample goes back along its line of sight
    // onto the plane of the chain's first point, not onto the camera's near plane
    // (which a saved camera record moves off the drawing plane).
    const CVector through = ContP.empty() ? CVector(0, 0, 0, 1) : ContP.front();
    samples.clear();
    samples.reserve(flat.size());
    for (const POINT& q : flat)
        samples.push_back(onSightPlane(CVector(CPoint(q.x, q.y)), through));
    return true;
}

int CBezier::knotsInUse() const
{
    return ncp + deg + 1;
}

bool CBezier::knotsUsable() const
{
    const int m = knotsInUse();
    if (deg < 0 || ncp <= deg || int(Kn.size()) < m)
        return false;
    for (int i = 1; i < m; ++i)
        if (!(Kn[std::size_t(i - 1)] <= Kn[std::size_t(i)]))
            return false;  // decreasing, or not a number
    return Kn[std::size_t(deg)] < Kn[std::size_t(ncp)];
}

bool CBezier::sampleFromKnots(std::vector<CVector>& samples)
{
    if (!knotsUsable() || int(CP.size()) < ncp)
        return false;
    if (deg <= 1) {
        // A polyline: its corners are the samples, at their own knots.
        samples.assign(CP.begin(), CP.begin() + ncp);
        N = ncp;
        Para.assign(std::size_t(N) + 1, 0.0);
        for (int i = 0; i < N; ++i)
            Para[std::size_t(i)] = Kn[std::size_t(i + deg)];
        return true;
    }
    if (N < 2)
        N = 150;
    // Both ends of the range exactly: the last sample is the curve's end.
    Para.assign(std::size_t(N) + 1, Kn[std::size_t(ncp)]);
    CKnotSamples::parameters(deg, ncp, Kn, N, Para.data());
    // Filled by a copy of one value (a default point asks the view), then evaluated.
    samples.assign(std::size_t(N), CVector(0, 0, 0, 0));
    NURBSPoints(deg, CP, ncp, Para.data(), N, Kn, samples.data());
    return true;
}

std::vector<CVector> CBezier::plainSamples()
{
    if (ContP.empty())
        return {};
    if (isChainLayout())
        return sampleChain(ContP);
    const std::vector<CVector> cp = CP;
    const std::vector<double> para = Para;
    const int n = N, count = ncp;
    CP = ContP;
    ncp = int(ContP.size());
    std::vector<CVector> plain;
    if (!sampleFromKnots(plain))
        plain = ContP;
    Para = para;
    N = n;
    CP = cp;
    ncp = count;
    return plain;
}

std::vector<CPoint> CBezier::screenPoints() const
{
    std::vector<CPoint> pts;
    pts.reserve(ContP.size());
    for (CVector v : ContP)
        pts.push_back(CPoint(v));
    return pts;
}

void CBezier::meshFromSamples()
{
    std::vector<CVector> samples = vMr.release();
    lk = 0;
    lh = int(samples.size());
    // The mesh keeps the samples and their parameters; its vertices and edges are
    // made only for code that asks for them (picking, trims, edits). The samples are
    // read from it from now on (vMr), so the curve holds them once.
    std::vector<float> params(samples.size(), 0.0f);
    for (std::size_t i = 0; i < params.size() && i < Para.size(); ++i)
        params[i] = float(Para[i]);
    mesh.setChain(std::move(samples), std::move(params));
    vMr.follow();
    // A curve's sample parameters now live in its mesh, one a vertex; a surface keeps
    // its own, which its net is sampled at.
    if (!surf)
        std::vector<double>().swap(Para);
}

void CBezier::buildspline(std::vector<CBezier*>* fg)
{
    if (!fg || fg->empty())
        return;
    const int s = int(fg->size());
    ncp1 = deg1 = ncp2 = deg2 = 0;
    deg = 1;
    ncp = s + 1;  // the s + 1 polyline vertices
    N = s;
    if (Kn.size() < std::size_t(s) + 3)
        Kn.resize(std::size_t(s) + 3, 0.0);
    Kn[0] = 0.0;
    for (int k = 1; k <= s + 1; ++k)
        Kn[std::size_t(k)] = double(k - 1) / s;
    Kn[std::size_t(s) + 2] = 1.0;
    if (CP.size() < std::size_t(s) + 1)
        CP.resize(std::size_t(s) + 1);
    std::vector<CVector>& cp = CP.edit();
    for (int k = 0; k < s; ++k) {
        const CBezier* seg = (*fg)[std::size_t(k)];
        cp[std::size_t(k)] = seg->CP[0];
        cp[std::size_t(k) + 1] = seg->CP[1];
    }
    // The degree-1 spline through the points: its control points are the polyline.
    ContP.assign(CP.begin(), CP.begin() + s + 1);
    chain = false;
}

// ---- drawing ------------------------------------------------------------------------------------

bool CBezier::draw(bool, CDC* hdc, CVector)
{
    if (ContP.empty()) {
        if (m_rare)
            m_rare->Pprev.clear();
        prevstart = 0;
        return false;
    }
    if (!hdc)
        return false;
    const std::vector<CPoint> pts = screenPoints();
    const LOGBRUSH penDesc = penBrush();
    CPen pen(lstyle, lwidth, &penDesc);
    CPen* old = hdc->SelectObject(&pen);
    const int rop = hdc->SetROP2(R2_NOTXORPEN);
    // The same call draws and erases, so the erasing pass covers exactly the pixels
    // the drawing pass changed.
    std::vector<CPoint>& band = rare().Pprev;
    if (fPrevB)
        hdc->PolyBezier(band.data(), int(band.size()));
    hdc->PolyBezier(pts.data(), int(pts.size()));
    band = pts;
    prevstart = int(band.size());
    hdc->SetROP2(rop);
    hdc->SelectObject(old);
    fPrevB = true;
    return true;
}

void CBezier::eraseBand(CDC* hdc)
{
    if (!hdc || !fPrevB)
        return;
    const LOGBRUSH penDesc = penBrush();
    CPen pen(lstyle, lwidth, &penDesc);
    CPen* old = hdc->SelectObject(&pen);
    const int rop = hdc->SetROP2(R2_NOTXORPEN);
    const std::vector<CPoint>& band = std::as_const(*this).rare().Pprev;
    hdc->PolyBezier(band.data(), int(band.size()));
    hdc->SetROP2(rop);
    hdc->SelectObject(old);
    fPrevB = false;
}


