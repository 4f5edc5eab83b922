// CBezier: the drawing-file record BEZRECORD (counts, degrees, ranges, control points,
// control net, knots, then the common FRECORD and the lattice flags), its reader for
// the drawing and for group children (FIGTYPE 3), and the DXF SPLINE entity.
// ncp is the number of control points everywhere, so the record holds every one of them.
#include "curves/Bezier.h"

#include "figures/DxfWriter.h"
#include "figures/LibS.h"
#include "mesh/Vertex.h"
#include "platform/File.h"
#include "platform/StdioFile.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr int32_t kFigType = 3;
// Sample counts beyond this are not a curve's but a damaged record's: they would make
// the parameter lists take gigabytes.
constexpr int32_t kMaxSamples = 1 << 20;
// Bytes of the fixed head: fourteen int32, four doubles, two flags.
constexpr uint64_t kHeadSize = 14 * 4 + 4 * 8 + 2;

[[noreturn]] void corrupt(CFile& f, const std::string& what)
{
    throw CFileException(CFileException::invalidFile, f.GetFilePath(),
                         "Invalid file '" + f.GetFilePath() + "': corrupt curve record (" + CString(what) + ")");
}

// Points of the control net a record holds. A curve (ncp1 0) holds none. A surface or
// volume holds its whole net, (ncp + 1)(ncp1 + 1)(ncp2 + 1) points, so that it reads
// back as it was written. Counts too large for any file saturate, and the record is
// then refused as not fitting.
uint64_t netRecordPoints(int64_t ncp, int64_t ncp1, int64_t ncp2)
{
    if (ncp1 <= 0)
        return 0;
    constexpr uint64_t kHuge = uint64_t(1) << 60;
    uint64_t n = 1;
    for (int64_t c : {ncp, ncp1, ncp2}) {
        const uint64_t f = uint64_t(std::max<int64_t>(c, 0)) + 1;
        if (n > kHuge / f)
            return kHuge;
        n *= f;
    }
    return n;
}

// The fixed head of a record, checked against itself and the rest of the file.
struct Head {
    int32_t N = 0, N1 = 0, N2 = 0, ncp = 0, ncp1 = 0, ncp2 = 0, ncpe = 0, deg = 0, deg1 = 0, deg2 = 0;
    int32_t ukn = 0, ukn1 = 0, ukn2 = 0, prevref = 0;
    double minpara = 0, maxpara = 1, minpara1 = 0, maxpara1 = 1;
    bool surf = false, vol = false;

    uint64_t netPoints() const { return netRecordPoints(ncp, ncp1, ncp2); }
};

Head readHead(CFile& f)
{
    if (f.GetRemaining() < kHeadSize)
        corrupt(f, "the record ends early");
    Head h;
    int32_t* counts[] = {&h.N, &h.N1, &h.N2, &h.ncp, &h.ncp1, &h.ncp2, &h.ncpe, &h.deg, &h.deg1, &h.deg2,
                         &h.ukn, &h.ukn1, &h.ukn2, &h.prevref};
    for (int32_t* c : counts)
        *c = readI32(f);
    h.minpara = readF64(f);
    h.maxpara = readF64(f);
    h.minpara1 = readF64(f);
    h.maxpara1 = readF64(f);
    h.surf = readU8(f) != 0;
    h.vol = readU8(f) != 0;

    for (int32_t n : {h.N, h.N1, h.N2})
        if (n < 0 || n > kMaxSamples)
            corrupt(f, "sample count " + std::to_string(n));
    for (int32_t d : {h.deg, h.deg1, h.deg2})
        if (d < 0 || d > CBezier::kMaxDegree)
            corrupt(f, "degree " + std::to_string(d));
    for (int32_t n : {h.ncp, h.ncp1, h.ncp2, h.ukn, h.ukn1, h.ukn2})
        if (n < 0)
            corrupt(f, "count " + std::to_string(n));
    if (h.netPoints() > f.GetRemaining() / VECRECORD_SIZE)
        corrupt(f, "a control net of " + std::to_string(h.ncp) + " by " + std::to_string(h.ncp1) + " by " +
                       std::to_string(h.ncp2) + " points does not fit in the file");
    const uint64_t need = (uint64_t(h.ncp) + h.netPoints()) * VECRECORD_SIZE +
                          (uint64_t(h.ukn) + uint64_t(h.ukn1) + uint64_t(h.ukn2)) * 8;
    if (need > f.GetRemaining())
        corrupt(f, std::to_string(h.ncp) + " control points and " + std::to_string(h.ukn) +
                       " knots do not fit in the file");
    return h;
}

// Samples a surface's mesh may hold; more would take the reader minutes and gigabytes.
constexpr uint64_t kMaxSurfaceSamples = uint64_t(1) << 22;

// A surface or volume must carry full knot vectors in each direction (its mesh is made
// from them on reading) and a mesh of a size a drawing can hold.
void checkSurfaceHead(CFile& f, const Head& h)
{
    const int64_t need[3] = {int64_t(h.ncp) + h.deg + 2, int64_t(h.ncp1) + h.deg1 + 2, int64_t(h.ncp2) + h.deg2 + 2};
    const int32_t have[3] = {h.ukn, h.ukn1, h.ukn2};
    for (int d = 0; d < 3; ++d)
        if (have[d] < need[d])
            corrupt(f, std::to_string(have[d]) + " knots where the surface needs " + std::to_string(need[d]));
    const uint64_t samples = (uint64_t(h.N) + 1) * (uint64_t(h.N1) + 1) * (uint64_t(h.N2) + 1);
    if (samples > kMaxSurfaceSamples)
        corrupt(f, "a surface of " + std::to_string(samples) + " samples");
}

std::vector<CVector> readPoints(CFile& f, uint64_t n)
{
    std::vector<CVector> out;
    out.reserve(std::size_t(n));
    for (uint64_t i = 0; i < n; ++i) {
        CVector p;
        p.openfile(f);
        out.push_back(p);
    }
    return out;
}

// Knots that are all +0.0, byte for byte (the unused lists every curve writes), kept as
// a count; anything else stays as read.
void zerosAsCount(CKnotList& k)
{
    const std::vector<double>& l = k.list();
    if (l.empty() || !std::all_of(l.begin(), l.end(), [](double v) { return v == 0.0 && !std::signbit(v); }))
        return;
    k.assignZeros(l.size());
}

// n knot values; the first inUse of them are searched by the evaluations, so they
// must not decrease.
std::vector<double> readKnots(CFile& f, int32_t n, int inUse)
{
    std::vector<double> k(static_cast<std::size_t>(n));
    for (double& v : k)
        v = readF64(f);
    for (std::size_t i = 1; i < k.size() && int(i) < inUse; ++i)
        if (!(k[i - 1] <= k[i]))
            corrupt(f, "knots out of order");
    return k;
}

// The lattice flags, then the lattice record when one follows. The lattice is read by
// a lattice of the default layout, whose record then restores the stored layout; with
// no lattice maker installed the record cannot be read and is refused, not misread.
std::unique_ptr<CBezier::Lattice> readLattice(CFile& f, CBezier& host, bool walkOnly)
{
    const bool ffd = readU8(f) != 0;
    const bool bffd = readU8(f) != 0;
    // Passing over the record leaves the host's flags as they are.
    if (!walkOnly) {
        host.ffd = ffd;
        host.bffd = bffd;
    }
    if (!ffd)
        return nullptr;
    const CBezier::LatticeMaker& maker = CBezier::latticeMaker();
    std::unique_ptr<CBezier::Lattice> lattice(maker.make ? maker.make(host, "2x2x2") : nullptr);
    if (!lattice)
        corrupt(f, "a deformation lattice, which this version cannot read");
    if (walkOnly)
        lattice->Readfile(f);
    else
        lattice->openfile(f);
    return lattice;
}

void writePoints(CFile& f, const std::vector<CVector>& pts, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        (i < pts.size() ? pts[i] : CVector()).savefile(f);
}


// The ten counts and degrees of a record's head.
template <class Curve>
void takeCountsInto(Curve& c, const Head& h)
{
    c.N = h.N;
    c.N1 = h.N1;
    c.N2 = h.N2;
    c.ncp = h.ncp;
    c.ncp1 = h.ncp1;
    c.ncp2 = h.ncp2;
    c.ncpe = h.ncpe;
    c.deg = h.deg;
    c.deg1 = h.deg1;
    c.deg2 = h.deg2;
}

}  // namespace

CBezier::CBezier(CFile& file)
{
    init();
    openfile(file);
}

void CBezier::registerReaders()
{
    CLibS::registerReader(kFigType, [](CFile& f, CDC*) -> CFigure* { return new CBezier(f); });
}

void CBezier::savefile(CFile& f)
{
    // Lattice moves not drawn yet reach the points first: the stored mesh and the
    // stored lattice then describe the same shape.
    if (ffd && FFDbox)
        setFFD();
    const int32_t count = int32_t(std::max(ncp, 0));
    const int32_t net = int32_t(std::max(ncp1, 0));
    for (int32_t v : {N, N1, N2, count, net, ncp2, ncpe, deg, deg1, deg2, int32_t(Kn.size()), int32_t(Kn1.size()),
                      int32_t(Kn2.size()), prevref})
        writeI32(f, v);
    for (double v : {minpara, maxpara, minpara1, maxpara1})
        writeF64(f, v);
    writeU8(f, surf);
    writeU8(f, vol);
    writePoints(f, CP, std::size_t(count));
    writePoints(f, C, std::size_t(netRecordPoints(count, net, ncp2)));
    for (double v : Kn)
        writeF64(f, v);
    for (const CKnotList* k : {&Kn1, &Kn2})
        for (std::size_t i = 0; i < k->size(); ++i)
            writeF64(f, (*k)[i]);
    CFigure::savefile(f);
    const bool lattice = ffd && FFDbox;
    writeU8(f, lattice);
    writeU8(f, bffd);
    if (lattice)
        FFDbox->savefile(f);
}

void CBezier::openfile(CFile& f)
{
    init();
    try {
        const Head h = readHead(f);
        takeCountsInto(*this, h);
        prevref = h.prevref;
        minpara = h.minpara;
        maxpara = h.maxpara;
        minpara1 = h.minpara1;
        maxpara1 = h.maxpara1;
        surf = h.surf;
        vol = h.vol;
        CP = readPoints(f, uint64_t(h.ncp));
        ContP = CP;
        C = readPoints(f, h.netPoints());
        if (ncp1 > 0) {
            checkSurfaceHead(f, h);
            Kn = readKnots(f, h.ukn, h.ncp + h.deg + 2);
            Kn1 = readKnots(f, h.ukn1, h.ncp1 + h.deg1 + 2);
            Kn2 = readKnots(f, h.ukn2, h.ncp2 + h.deg2 + 2);
        } else {
            Kn = readKnots(f, h.ukn, knotsInUse());
            Kn1 = readKnots(f, h.ukn1, 0);
            Kn2 = readKnots(f, h.ukn2, 0);
            zerosAsCount(Kn1);
            zerosAsCount(Kn2);
        }
        Para.clear();
        Para1.clear();
        if (ncp1 > 0) {
            // A surface samples N intervals of its range, both ends included.
            Para = surfaceParameters(minpara, maxpara, N);
            Para1 = surfaceParameters(minpara1, maxpara1, N1);
            Para2 = surfaceParameters(0.0, 1.0, N2);
        } else {
            // A curve's sample parameters are read with its mesh, one a vertex.
            std::vector<double>().swap(Para);
            std::vector<double>().swap(Para1);
        }
        CFigure::openfile(f);
        // A curve's end points are mostly its control points again: one block for both.
        ptend.shareIfSame(ContP);
        if (surf)
            mesh.RWRender();
        FFDbox = readLattice(f, *this, false);
    } catch (...) {
        init();
        ContP.clear();
        throw;
    }
    // A surface's mesh is made again from its net, as its first draw made it: the
    // stored triangles alone would come back with edges of their own, and the next
    // save would differ from the file.
    if (surf && ncp1 > 0 && C.size() >= netSize()) {
        // A deformed surface keeps the stored places of its vertices (the lattice moved
        // them; its second layer has no lattice parameters to move it again). Caps are
        // stored only as mesh content beyond the samples; they come back.
        const std::vector<CVector> stored = ffd ? mesh.getVectors() : std::vector<CVector>();
        std::unique_ptr<CMesh> caps;
        if (holdsMoreThanSamples(mesh))
            caps = std::make_unique<CMesh>(mesh);
        surf = false;
        surface(nullptr);
        if (caps) {
            keepStoredCaps(*caps);
            updatecore();
        }
        if (ffd && FFDbox)
            FFDbox->settle(mesh.getVectors());  // the unbent vertices, made from the net
        if (ffd && stored.size() == mesh.vertices().size()) {
            std::size_t i = 0;
            for (auto& [id, v] : mesh.vertices())
                v->updatev(stored[i++]);
        }
    }
    // An interactive curve is the chain its knots describe.
    if (deg == 3 && ncp >= 4 && (ncp - 1) % 3 == 0 && int(Kn.size()) >= knotsInUse()) {
        std::vector<double> k;
        Knot_UniverSp(0.0, 1.0, ncp, 3, k);
        chain = std::equal(k.begin(), k.end(), Kn.begin());
    }
    // A bent curve's lattice is found as it was laid from the unbent samples, so that a
    // rebuild (a move, a turn) bends the curve again as it was stored.
    if (!surf && ffd && FFDbox)
        FFDbox->settle(plainSamples());
    // The selection mode is not stored: a bent figure comes back as the user leaves a
    // figure (whole-figure mode), and its lattice shows once point mode is chosen again.
    if (ffd)
        select = full;
    // The stored mesh is the curve's samples until the next rebuild.
    vMr.follow();
    computeSamplesWhenRead();
    lk = 0;
    lh = mesh.vertexcount;
    redraw = false;
    updatecore();
    name = "CBezier";
}

int64_t CBezier::Readfile(CFile& f)
{
    init();
    const Head h = readHead(f);
    takeCountsInto(*this, h);
    // readHead proved that the points and knots lie inside the file; the knots are read
    // to check them as the reader does.
    f.Seek(int64_t((uint64_t(h.ncp) + h.netPoints()) * VECRECORD_SIZE), CFile::current);
    if (h.ncp1 > 0)
        checkSurfaceHead(f, h);
    readKnots(f, h.ukn, h.ncp1 > 0 ? h.ncp + h.deg + 2 : knotsInUse());
    f.Seek(int64_t((uint64_t(h.ukn1) + uint64_t(h.ukn2)) * 8), CFile::current);
    CFigure::Readfile(f);
    readLattice(f, *this, true);
    return int64_t(f.GetPosition());
}

void CBezier::savefiledxf(CStdioFile& f)
{
    // A surface or volume has no SPLINE form, and a curve of fewer control points than
    // its degree needs makes no valid one: left out and told, never an invalid record.
    if (isSurface() || ncp1 > 0 || ContP.size() < std::size_t(std::max(deg, 1)) + 1) {
        dxf::leftOut(isSurface() || ncp1 > 0 ? "surface" : "curve without control points");
        return;
    }
    const std::size_t n = ContP.size();
    const std::size_t knots = std::min(n + std::size_t(std::max(deg, 0)) + 1, Kn.size());
    writeSpline(f, deg, std::vector<double>(Kn.begin(), Kn.begin() + std::ptrdiff_t(knots)), ContP);
}

void CBezier::writeSpline(CStdioFile& f, int degree, const std::vector<double>& knots,
                          const std::vector<CVector>& points)
{
    bool rational = false;
    for (const CVector& p : points)
        rational = rational || p.w != 1.0;
    dxf::group(f, 0, "SPLINE");
    dxf::group(f, 5, dxf::entityHandle(handle));
    dxf::group(f, 330, "1F");
    dxf::group(f, 100, "AcDbEntity");
    dxf::group(f, 8, dxf::utf8(layer.name().toStdString()));
    dxf::writeStyle(f, this);
    dxf::group(f, 100, "AcDbSpline");
    dxf::group(f, 210, "0.0");
    dxf::group(f, 220, "0.0");
    dxf::group(f, 230, "1.0");
    // Flags: planar (8), and rational (4) when a weight is not 1.
    dxf::groupInt(f, 70, rational ? 12 : 8, 6);
    dxf::groupInt(f, 71, degree);
    dxf::groupInt(f, 72, (long long)knots.size());
    dxf::groupInt(f, 73, (long long)points.size());
    dxf::groupInt(f, 74, 0, 6);
    dxf::group(f, 42, "0.0000000001");
    dxf::group(f, 43, "0.0000000001");
    for (double k : knots)
        dxf::groupReal(f, 40, k);
    if (rational)
        for (const CVector& p : points)
            dxf::groupReal(f, 41, p.w);
    for (const CVector& p : points) {
        dxf::groupReal(f, 10, p.x);
        dxf::groupReal(f, 20, p.y);
        dxf::groupReal(f, 30, p.z);
    }
}
