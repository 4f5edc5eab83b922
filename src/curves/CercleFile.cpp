// CCercle: the drawing-file record CIRCRECORD (the 176-byte centre block, i32 start,
// then the curve record BEZRECORD), its reader for the drawing and for group children
// (FIGTYPE 4), and the DXF entity: CIRCLE for a full circle, the exact rational SPLINE
// of a circular arc, the SPLINE of the display form for ellipses.
#include "curves/Cercle.h"

#include "curves/CercleForm.h"
#include "figures/DxfWriter.h"
#include "figures/LibS.h"
#include "platform/File.h"
#include "platform/StdioFile.h"

#include <algorithm>
#include <cmath>

using namespace std::string_literals;
using namespace cercle;

namespace {

constexpr int32_t kFigType = 4;
// Bytes of the centre block: 112 bytes of zeros, the centre's x, y, z and w, then 32
// bytes of zeros. The zeros are the places of the projection by-products the point
// type once carried; no reader gives them a meaning.
constexpr uint64_t kCentreBlock = 176;
constexpr int kCentreLead = 112;

void writeCentre(CFile& f, const CVector& c)
{
    static constexpr char zeros[kCentreLead] = {};
    f.Write(zeros, UINT(kCentreLead));
    for (double v : {c.x, c.y, c.z, c.w})
        writeF64(f, v);
    f.Write(zeros, UINT(kCentreBlock - kCentreLead - 32));
}

// The centre's x, y, z and w; the rest of the block means nothing to a reader.
CVector readCentre(CFile& f)
{
    if (f.GetRemaining() < kCentreBlock + 4)
        throw CFileException(CFileException::invalidFile, f.GetFilePath(),
                             "Invalid file '" + f.GetFilePath() + "': corrupt circle record (the record ends early)");
    f.Seek(kCentreLead, CFile::current);
    CVector c;
    c.x = readF64(f);
    c.y = readF64(f);
    c.z = readF64(f);
    c.w = readF64(f);
    f.Seek(int64_t(kCentreBlock) - kCentreLead - 32, CFile::current);
    return c;
}

}  // namespace

CCercle::CCercle(CFile& file) : CCercle()
{
    prevref = 0;
    prevf = "";
    openfile(file);
}

void CCercle::registerReaders()
{
    CLibS::registerReader(kFigType, [](CFile& f, CDC*) -> CFigure* { return new CCercle(f); });
}

void CCercle::savefile(CFile& f)
{
    writeCentre(f, Ct);
    writeI32(f, start);
    CBezier::savefile(f);
}

void CCercle::openfile(CFile& f)
{
    Ct = readCentre(f);
    start = readI32(f);
    try {
        CBezier::openfile(f);
    } catch (...) {
        name = "CCercle";
        throw;
    }
    chain = false;
    computeSamplesWhenRead();
    name = "CCercle";
}

int64_t CCercle::Readfile(CFile& f)
{
    Ct = readCentre(f);
    start = readI32(f);
    const int64_t at = CBezier::Readfile(f);
    name = "CCercle";
    return at;
}

namespace {

// The exact curve of a circular arc for the SPLINE entity: equal spans of at most a
// quarter turn, each the rational quadratic of its circle (middle weight cos(span/2))
// raised exactly to a rational cubic, since cubic splines are the ones every reader
// takes; from the display form's first anchor to its last about the centre c. The
// display form is a chain of cubic spans whose anchors lie on the circle; it is only
// close to the circle between them, so the arc itself is written. Empty when the chain
// is not such an arc (an ellipse, a curve of another kind, a zero sweep).
struct ExactArc {
    std::vector<CVector> points;  // weighted control points
    std::vector<double> knots;
};

ExactArc exactArc(const std::vector<CVector>& chain, const CVector& c)
{
    ExactArc arc;
    if (chain.size() < 4 || (chain.size() - 1) % 3 != 0)
        return arc;
    const CVector u = chain.front() - c;
    const double R = absc(u, true);
    if (!(R > kTiny) || !std::isfinite(R))
        return arc;
    // Every anchor on the circle; the sweep and the plane's normal from the turns
    // between neighbouring anchors (each at most a quarter, so the unsigned angles add up).
    double sweep = 0;
    CVector normal(0, 0, 0, 0);
    for (std::size_t j = 0; j < chain.size(); j += 3) {
        const CVector a = chain[j] - c;
        if (std::fabs(absc(a, true) - R) > 1e-6 * R)
            return arc;
        if (j == 0)
            continue;
        const CVector b = chain[j - 3] - c;
        const CVector turn = b * a;
        sweep += std::atan2(absc(turn, true), b.dot(a));
        normal = normal + turn;
    }
    const double nl = absc(normal, true);
    if (!(sweep > 1e-12) || !(nl > 0) || sweep > 2 * pi + 1e-9)
        return arc;
    const CVector n(normal.x / nl, normal.y / nl, normal.z / nl, 0);
    const CVector e1(u.x / R, u.y / R, u.z / R, 0);
    const CVector e2 = n * e1;
    auto at = [&](double phi, double radius) {
        const double x = radius * std::cos(phi), y = radius * std::sin(phi);
        return CVector(c.x + x * e1.x + y * e2.x, c.y + x * e1.y + y * e2.y, c.z + x * e1.z + y * e2.z, 1);
    };
    const int spans = std::max(1, int(std::ceil(sweep / (pi / 2) - 1e-9)));
    const double step = sweep / spans, w = std::cos(step / 2);
    // A quadratic span P0, P1 (weight w), P2 is the cubic P0, (P0 + 2wP1) / (1 + 2w),
    // (2wP1 + P2) / (2w + 1), P2 with the inner weights (1 + 2w) / 3, in homogeneous form.
    auto blend = [&](const CVector& end, const CVector& middle) {
        const double s = 1 + 2 * w;
        return CVector((end.x + 2 * w * middle.x) / s, (end.y + 2 * w * middle.y) / s,
                       (end.z + 2 * w * middle.z) / s, s / 3);
    };
    CVector from = chain.front();
    from.w = 1;
    arc.points.push_back(from);
    arc.knots = {0, 0, 0, 0};
    for (int k = 0; k < spans; ++k) {
        const bool last = k + 1 == spans;
        CVector to = last ? chain.back() : at((k + 1) * step, R);
        to.w = 1;
        const CVector middle = at((k + 0.5) * step, R / w);
        arc.points.push_back(blend(from, middle));
        arc.points.push_back(blend(to, middle));
        arc.points.push_back(to);
        arc.knots.insert(arc.knots.end(), last ? 4 : 3, last ? 1.0 : double(k + 1) / spans);
        from = to;
    }
    return arc;
}

}  // namespace

void CCercle::savefiledxf(CStdioFile& f)
{
    if (!hasShape())
        return;  // no shape, no entity
    if (!isFullCircle()) {
        const ExactArc arc = exactArc(ContP, Ct);
        if (arc.points.empty())
            CBezier::savefiledxf(f);
        else
            writeSpline(f, 3, arc.knots, arc.points);
        return;
    }
    dxf::group(f, 0, "CIRCLE");
    dxf::group(f, 5, dxf::entityHandle(CFigure::handle));
    dxf::group(f, 330, "1F");
    dxf::group(f, 100, "AcDbEntity");
    dxf::group(f, 8, dxf::utf8(layer.name().toStdString()));
    dxf::writeStyle(f, this);
    dxf::group(f, 100, "AcDbCircle");
    dxf::groupReal(f, 10, Ct.x);
    dxf::groupReal(f, 20, Ct.y);
    dxf::groupReal(f, 30, Ct.z);
    dxf::groupReal(f, 40, absc(ContP.front() - Ct, false));
}
