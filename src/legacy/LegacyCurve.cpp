/*
 * Evaluates Hermite, Bernstein, Lagrange, Bezier and B-spline curves into point lists, draws them
 * as lines for a curve figure, and picks, splits and snaps on that figure. The Lagrange, Bezier
 * and spline routines set the figure's sampling fields, compute samples, redraw the earlier ones
 * where they are to go, and pass the new ones to drawRecorded, which leaves CPprev, lkp and fPrevB
 * ready for the next call. The interpolating band keeps its pixels in Pprev under the same flag.
 * In the erasing routines ncp starts as the highest point index, while DrawNURBS, PtonSpline and
 * breakcurve take it as a point count.
 */
#include "legacy/LegacyCurve.h"

#include "figure/FigureSnap.h"
#include "platform/DC.h"
#include "platform/Gdi.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

constexpr int kSamples = 500;        // sample count of the erasing routines
constexpr double kSegmentTol = 5.0;  // distance of a point from a sample segment's line
constexpr double kSnapDist = 20.0;   // end snap distance

// x and y of an evaluation on a default point (the other coordinates are not evaluated).
CVector planar(double x, double y)
{
    CVector p;
    p.x = x;
    p.y = y;
    return p;
}

// The raw device position of a point: x and y truncated toward zero, no projection.
CPoint raw(const CVector& p)
{
    return CPoint(int(p.x), int(p.y));
}

CPoint pixel(CVector p)
{
    return CPoint(p);
}

// The kernel evaluates count points of pts over Kn only when there are that many, the
// knots in use are there and never decrease.
bool evaluable(const CBezier& b, const std::vector<CVector>& pts, int count)
{
    // A curve of count points needs count + deg + 1 knots: 4 points of degree 3 need 8. The size
    // tests come before is_sorted because begin() + used must lie inside the vector.
    const int used = count + b.deg + 1;
    return count >= 1 && b.deg >= 0 && int(pts.size()) >= count && int(b.Kn.size()) >= used
           && std::is_sorted(b.Kn.begin(), b.Kn.begin() + used);
}

}  // namespace

std::vector<double> CLegacyCurve::uniformParams(int n)
{
    // For n = 4 the list is 0, 0.25, 0.5, 0.75, 1. For n <= 0 it is the single value 0, and the
    // loop's n > 0 test keeps 0 / 0 out.
    std::vector<double> t(std::size_t(std::max(n, 0)) + 1, 0.0);
    for (int i = 0; i <= n && n > 0; ++i)
        t[std::size_t(i)] = double(i) / n;
    return t;
}

std::vector<CVector> CLegacyCurve::hermiteSamples(CVector p1, CVector p2, CVector p1p, CVector p2p)
{
    // The segment is a t^3 + b t^2 + p1p t + p1, evaluated below by Horner's rule; at t = 1 the
    // terms add up to p2. With p1.x = 0, p2.x = 10 and both tangents 10, ax and bx are 0 and x is
    // simply 10 t.
    const double ax = 2 * p1.x - 2 * p2.x + p1p.x + p2p.x, ay = 2 * p1.y - 2 * p2.y + p1p.y + p2p.y;
    const double bx = -3 * p1.x + 3 * p2.x - 2 * p1p.x - p2p.x, by = -3 * p1.y + 3 * p2.y - 2 * p1p.y - p2p.y;
    std::vector<CVector> out;
    // Ten additions of 0.1 give slightly less than 1 in double, so the sample next to p2 still
    // passes the test.
    for (double t = 0; t < 1.0; t += 0.1)
        out.push_back(planar(((ax * t + bx) * t + p1p.x) * t + p1.x, ((ay * t + by) * t + p1p.y) * t + p1.y));
    return out;
}

std::vector<CVector> CLegacyCurve::bernsteinSamples(CVector p1, CVector p2, CVector p3, CVector p4)
{
    std::vector<CVector> out;
    // The bound lies one step past 1 because the accumulated t ends slightly above 1; a bound of 1
    // would drop the sample that reaches p4.
    for (double t = 0; t < 1.05; t += 0.05) {
        const double s = 1 - t;
        const double b0 = s * s * s, b1 = 3 * s * s * t, b2 = 3 * s * t * t, b3 = t * t * t;
        out.push_back(planar(b0 * p1.x + b1 * p2.x + b2 * p3.x + b3 * p4.x,
                             b0 * p1.y + b1 * p2.y + b2 * p3.y + b3 * p4.y));
    }
    return out;
}

std::vector<CVector> CLegacyCurve::lagrangeSamples(const std::vector<CVector>& pts, int n)
{
    std::vector<CVector> out;
    if (pts.empty() || n <= 0)
        return out;
    const int deg = int(pts.size()) - 1;
    if (deg == 0)
        return std::vector<CVector>(std::size_t(n), pts[0]);
    const std::vector<double> kn = uniformParams(deg);
    const std::vector<double> T = uniformParams(n);
    std::vector<CVector> row(pts.size());  // one row of Neville's triangle at a time
    out.reserve(std::size_t(n));
    for (int t = 0; t < n; ++t) {
        // The triangle overwrites the row, so it is loaded afresh for every parameter.
        for (std::size_t i = 0; i < pts.size(); ++i)
            row[i] = pts[i];
        // After level r, row[i] is the value at T[t] of the polynomial through points i to i + r,
        // so row[0] ends up passing through all of them. Walking i upwards keeps row[i + 1] at
        // level r - 1 until it has been read.
        for (int r = 1; r <= deg; ++r)
            for (int i = 0; i <= deg - r; ++i) {
                const double e = kn[std::size_t(i + r)] - kn[std::size_t(i)];
                // The node distance is r / deg, 0.5 at level 1 for three points, so it takes about
                // a thousand points to get under this tolerance.
                if (std::fabs(e) < 0.001) {
                    row[std::size_t(i)] = planar(0, 0);
                    continue;
                }
                // For x values 0, 10, 20 at 0.25, level 1 gives (0.25 * 0 + 0.25 * 10) / 0.5 = 5
                // and (0.75 * 10 - 0.25 * 20) / 0.5 = 5; level 2 blends them to 5, as expected on
                // a straight line.
                const double a = kn[std::size_t(i + r)] - T[std::size_t(t)], c = T[std::size_t(t)] - kn[std::size_t(i)];
                const CVector& l = row[std::size_t(i)];
                const CVector& h = row[std::size_t(i + 1)];
                row[std::size_t(i)] = planar((a * l.x + c * h.x) / e, (a * l.y + c * h.y) / e);
            }
        out.push_back(row[0]);
    }
    return out;
}

std::vector<CVector> CLegacyCurve::bezierSamples(const CVector* Uv, int deg, int n)
{
    std::vector<CVector> out;
    // Only the pointer can be tested here; the caller must see to it that Uv really holds deg + 1
    // points.
    if (!Uv || deg < 0 || n <= 0)
        return out;
    if (deg == 0)
        return std::vector<CVector>(std::size_t(n) + 1, Uv[0]);
    const std::vector<double> T = uniformParams(n);
    std::vector<CVector> row(Uv, Uv + deg + 1);
    out.reserve(std::size_t(n) + 1);
    for (int t = 0; t <= n; ++t) {
        const double u = T[std::size_t(t)];
        for (int i = 0; i <= deg; ++i)
            row[std::size_t(i)] = Uv[i];
        // Level r keeps entries r..deg; each takes its left neighbour of level r - 1,
        // so walking from the top index down leaves the lower ones unread yet.
        for (int r = 1; r <= deg; ++r)
            for (int i = deg; i >= r; --i) {
                const CVector& l = row[std::size_t(i - 1)];
                const CVector& h = row[std::size_t(i)];
                // For x values 0, 10, 20 at u = 0.5, level 1 leaves 5 and 15 in entries 1 and 2,
                // and level 2 leaves 10 in entry 2. The curve's point is therefore the top entry.
                row[std::size_t(i)] = planar((1 - u) * l.x + u * h.x, (1 - u) * l.y + u * h.y);
            }
        out.push_back(row[std::size_t(deg)]);
    }
    return out;
}

std::vector<CVector> CLegacyCurve::splineSpanSamples(const std::vector<double>& U, const std::vector<CVector>& C,
                                                     int i, int p, int n)
{
    std::vector<CVector> out;
    // The recursion reads control points i - p to i and knots up to i + p, the latter at level 1
    // for the top point; these tests keep both inside their vectors.
    if (p < 0 || n <= 0 || i - p < 0 || i >= int(C.size()) || i + p >= int(U.size()))
        return out;
    const std::vector<double> T = uniformParams(n);
    std::vector<CVector> d(std::size_t(p) + 1);
    out.reserve(std::size_t(n));
    for (int t = 0; t < n; ++t) {
        const double u = T[std::size_t(t)];
        for (int k = 0; k <= p; ++k)
            d[std::size_t(k)] = C[std::size_t(i - p + k)];
        // d[k] stands for control index j = i - p + k; level r updates j = i - p + r .. i
        // from the top down so that point (r - 1, j - 1) is still unchanged.
        for (int r = 1; r <= p; ++r)
            for (int k = p; k >= r; --k) {
                const int jj = i - p + k;
                const double den = U[std::size_t(jj + p - r + 1)] - U[std::size_t(jj)];
                // Coinciding knots give a zero denominator; the weight 0 then takes the left
                // neighbour unchanged instead of dividing.
                const double a = den != 0 ? (u - U[std::size_t(jj)]) / den : 0.0;
                const CVector& l = d[std::size_t(k - 1)];
                const CVector& h = d[std::size_t(k)];
                d[std::size_t(k)] = planar((1 - a) * l.x + a * h.x, (1 - a) * l.y + a * h.y);
            }
        out.push_back(d[std::size_t(p)]);
    }
    return out;
}

// ---- drawing ------------------------------------------------------------------------------

void CLegacyCurve::drawPixels(CDC* hdc, const std::vector<CVector>& pts)
{
    if (pts.empty())
        return;
    std::vector<CPoint> px;
    px.reserve(pts.size());
    bool onePixel = true;
    for (const CVector& p : pts) {
        px.push_back(pixel(p));
        onePixel = onePixel && px.back() == px.front();
    }
    hdc->MoveTo(px[0]);
    // A curve that stays on one pixel (degree 0) still shows that pixel: a line one
    // pixel long, which the raster mode treats like any other line.
    if (onePixel) {
        // LineTo leaves out its end pixel, so a line to the starting pixel itself would show
        // nothing.
        hdc->LineTo(px[0].x + 1, px[0].y);
        return;
    }
    // The first line has no length and draws nothing. As each line omits its end pixel, a joint is
    // drawn once, by the line that starts there, and does not cancel itself in NOT-XOR.
    for (const CPoint& p : px)
        hdc->LineTo(p);
}

void CLegacyCurve::drawRecorded(CDC* hdc, std::vector<CVector> samples)
{
    drawPixels(hdc, samples);
    // The earlier samples are lost here, so a caller that wants the earlier curve off the screen
    // must redraw it before calling.
    CPprev = std::move(samples);
    lkp = b.ncp;
    b.fPrevB = true;
}

void CLegacyCurve::erasePrevious(CDC* hdc)
{
    if (!b.fPrevB)
        return;
    // Drawing the same pixels a second time in NOT-XOR restores what was beneath them. Either list
    // may be empty, since the sampled curves and the band share fPrevB.
    const int old = hdc->SetROP2(R2_NOTXORPEN);
    drawPixels(hdc, CPprev);
    if (!Pprev.empty()) {
        // The band was drawn with the figure's pen: the same pen takes it off.
        CPen pen;
        const LOGBRUSH penDesc = b.penBrush();
        pen.CreatePen(b.lstyle, b.lwidth, &penDesc, int(b.styleCount()), b.styleDashes());
        CPen* oldPen = hdc->SelectObject(&pen);
        hdc->Polyline(Pprev.data(), int(Pprev.size()) - 1);
        // The old pen goes back before the local one is destroyed, because a GDI object must not
        // be deleted while it is selected.
        hdc->SelectObject(oldPen);
    }
    hdc->SetROP2(old);
    CPprev.clear();
    Pprev.clear();
    b.fPrevB = false;
}

void CLegacyCurve::computeHermite(CDC* hdc, CVector p1, CVector p2, CVector p1p, CVector p2p)
{
    // Nothing is recorded, here or in computeBspline: CPprev and fPrevB stay as they were, so
    // erasePrevious does not take these segments off.
    hdc->MoveTo(pixel(p1));
    for (const CVector& p : hermiteSamples(p1, p2, p1p, p2p))
        hdc->LineTo(raw(p));
}

void CLegacyCurve::computeBspline(CDC* hdc, CVector p1, CVector p2, CVector p3, CVector p4)
{
    hdc->MoveTo(pixel(p1));
    for (const CVector& p : bernsteinSamples(p1, p2, p3, p4))
        hdc->LineTo(raw(p));
}

void CLegacyCurve::computeLagrange(CDC* hdc)
{
    b.N = kSamples;
    b.ncp = int(b.ContP.size()) - 1;
    b.deg = b.ncp;
    if (b.ContP.empty())
        return;
    b.CP = b.ContP;
    // The max keeps at least the two knots 0 and 1 when there is a single point, where ncp is 0.
    b.Kn = uniformParams(std::max(b.ncp, 1));
    std::vector<CVector> s = lagrangeSamples(b.ContP, b.N);
    // The mode must be set before the old samples are redrawn, or they would be painted again
    // instead of removed. It stays selected on return.
    hdc->SetROP2(R2_NOTXORPEN);
    if (b.fPrevB)
        drawPixels(hdc, CPprev);
    drawRecorded(hdc, std::move(s));
}

void CLegacyCurve::computeBezier(CDC* hdc, const CVector* Uv)
{
    b.N = kSamples;
    std::vector<CVector> s = bezierSamples(Uv, b.deg, b.N);
    if (s.empty())
        return;
    s.pop_back();  // the sample at 1 is computed, not drawn
    // An unequal count means that a new piece begins: the earlier curve then stays on the screen,
    // and the context keeps its raster mode. drawRecorded stores the new count, so the next call
    // with the same count erases.
    if (b.fPrevB && lkp == b.ncp) {
        hdc->SetROP2(R2_NOTXORPEN);
        drawPixels(hdc, CPprev);
    }
    drawRecorded(hdc, std::move(s));
}

void CLegacyCurve::computePieceBezier(CDC* hdc)
{
    b.N = kSamples;
    b.ncp = int(b.ContP.size()) - 1;
    b.deg = 2;
    const std::vector<CVector> pts = b.ContP;
    const int jj = int(pts.size());
    if (jj < 2 || b.j < 0)
        return;
    // Writes at index j, the next free place in CP, and moves j on, growing CP when it is too
    // short.
    auto put = [&](const CVector& v) {
        if (int(b.CP.size()) <= b.j)
            b.CP.resize(std::size_t(b.j) + 1);
        b.CP.edit()[std::size_t(b.j++)] = v;
    };
    // A point was added since the last drawing, so a cubic piece is started. Its first inner
    // control point mirrors the one before the joint, which keeps the direction: after A, B the
    // entry is 2B - A. The third value put is a placeholder that the live end point replaces
    // below.
    if (b.fPrevB && b.ncp != lkp && jj >= 3 && b.j >= 2) {
        put(b.CP[std::size_t(b.j - 1)] * 2.0 - b.CP[std::size_t(b.j - 2)]);
        put(pts[std::size_t(jj - 2)]);
        put(pts[std::size_t(jj - 3)]);
    }
    // The first piece is a straight line between the last two points, drawn with degree 1; drawing
    // it sets fPrevB, so later calls skip this branch.
    if (!b.fPrevB) {
        put(pts[std::size_t(jj - 2)]);
        put(pts[std::size_t(jj - 1)]);
        b.deg = 1;
        computeBezier(hdc, &b.CP[std::size_t(b.j - 2)]);
    }
    b.deg = 3;
    // The last entry follows the newest point on every call, so moving that point reshapes the
    // current piece. With points A, B, C the cubic runs over B, 2B - A, B, C.
    b.CP.edit()[std::size_t(b.j - 1)] = pts[std::size_t(jj - 1)];
    // The cubic needs four entries before j: the first call has only the straight piece.
    if (b.j >= 4)
        computeBezier(hdc, &b.CP[std::size_t(b.j - 4)]);
    lkp = b.ncp;
}

void CLegacyCurve::computeSpline(CDC* hdc, const std::vector<double>& U, std::vector<CVector> C, int i)
{
    b.N = kSamples;
    std::vector<CVector> s = splineSpanSamples(U, C, i, b.deg, b.N);
    // Leaving before the redraw keeps the earlier curve, its samples and fPrevB in step with the
    // screen.
    if (s.empty())
        return;
    if (b.fPrevB)
        drawPixels(hdc, CPprev);
    drawRecorded(hdc, std::move(s));
}

void CLegacyCurve::computePieceSpline(CDC* hdc)
{
    b.N = kSamples;
    b.ncp = int(b.ContP.size()) - 1;
    if (b.ncp < 1)
        return;
    b.CP = b.ContP;
    // Five points give ncp = 4 and degree 3, so the loop below visits spans 3 and 4. Two points
    // give degree 0.
    b.deg = b.ncp - 1;
    CBezier::Knot_Univer(b.ncp, b.deg, b.Kn, 0, 1);
    // Every span from the first (index deg) to the last, each indexed in the whole
    // knot vector by its control-point indices.
    for (int i = b.deg; i <= b.ncp; ++i)
        computeSpline(hdc, b.Kn, b.CP, i);
    lkp = b.ncp;
}

void CLegacyCurve::IDrawD1BSpline(CDC* hdc, CVector, CVector, CVector)
{
    b.deg = 3;
    b.ncp = int(b.ContP.size()) - 1;
    if (b.ncp < 1 || b.N < 1)
        return;
    CBezier::Knot_Univer(b.ncp + 2, 3, b.Kn, 0, 1);
    // The knots double as the interpolation parameters: Kn[3 .. 3 + ncp] are the
    // uniform values i / ncp of the data points.
    b.CP.assign(std::size_t(b.ncp) + 3, CVector());
    CBezier::INT_curve(b.ContP, b.ncp, 3, b.Kn, b.Kn, b.CP.edit());
    // Interpolation adds two control points to the data: 4 points give 6, so ncp goes from 3 to 5
    // and Bspline is passed the count 6.
    b.ncp += 2;
    const int lk = int(b.N * b.Kn[3]);
    const int lh = int(b.N * b.Kn[std::size_t(b.ncp + 3)]);
    b.Para = uniformParams(b.N);
    std::vector<CPoint> pt;
    for (int k = lk; k <= lh && k <= b.N; ++k)
        pt.push_back(pixel(CBezier::Bspline(3, b.CP, b.ncp + 1, b.Para[std::size_t(k)], b.Kn)));
    if (pt.empty())
        return;
    // Polyline gets one less than the stored number of points, both for the old and the new band,
    // and erasePrevious does the same. The counts must agree or part of the band would remain on
    // the screen.
    const int s = int(pt.size()) - 1;
    CPen pen;
    const LOGBRUSH penDesc = b.penBrush();
    pen.CreatePen(b.lstyle, b.lwidth, &penDesc, int(b.styleCount()), b.styleDashes());
    CPen* oldPen = hdc->SelectObject(&pen);
    const int oldMode = hdc->SetROP2(R2_NOTXORPEN);
    // fPrevB may have been set by one of the sampled curves, so Pprev is tested as well.
    if (b.fPrevB && !Pprev.empty())
        hdc->Polyline(Pprev.data(), int(Pprev.size()) - 1);
    hdc->Polyline(pt.data(), s);
    hdc->SelectObject(oldPen);
    Pprev = std::move(pt);
    hdc->SetROP2(oldMode);
    b.fPrevB = true;
}

void CLegacyCurve::DrawNURBS(CDC* hdc)
{
    b.ncp = int(b.ContP.size());
    if (!evaluable(b, b.ContP, b.ncp))
        return;
    std::vector<CPoint> px;
    for (const CVector& v : b.ContP)
        px.push_back(pixel(v));
    // The path bracket records the Bezier instead of drawing it; it serves to find a sample count
    // that suits the curve's size on the screen.
    hdc->BeginPath();
    hdc->PolyBezier(px.data(), int(px.size()));
    hdc->EndPath();
    hdc->FlattenPath();
    // With a size of 0, GetPath just returns the number of points, which sizes the two arrays for
    // the second call.
    const int n = hdc->GetPath(nullptr, nullptr, 0);
    if (n <= 0)
        return;
    std::vector<CPoint> got(static_cast<std::size_t>(n));
    std::vector<BYTE> types(static_cast<std::size_t>(n));
    if (hdc->GetPath(got.data(), types.data(), n) <= 0)
        return;
    // N keeps this count after the drawing, and PtonSpline later divides the curve by it. A count
    // of 20 gives 21 samples, from 0 to 1 inclusive.
    b.N = n;
    b.Para = uniformParams(n);
    std::vector<CPoint> out;
    out.reserve(std::size_t(n) + 1);
    for (int k = 0; k <= n; ++k)
        out.push_back(pixel(CBezier::NURBS(b.deg, b.ContP, b.ncp, b.Para[std::size_t(k)], b.Kn)));
    CPen pen;
    const LOGBRUSH penDesc = b.penBrush();
    pen.CreatePen(b.lstyle, b.lwidth, &penDesc, int(b.styleCount()), b.styleDashes());
    CBrush brush(b.bcolor);
    CPen* oldPen = hdc->SelectObject(&pen);
    CBrush* oldBrush = hdc->SelectObject(&brush);
    hdc->Polyline(out.data(), int(out.size()));
    hdc->SelectObject(oldPen);
    hdc->SelectObject(oldBrush);
}

// ---- point operations ---------------------------------------------------------------------

int CLegacyCurve::PtonSpline(CVector point)
{
    if (b.N < 1 || !evaluable(b, b.CP, b.ncp))
        return -1;
    // breakcurve reads the split parameter from this list by the returned index, so the two must
    // stay matched.
    b.Para = uniformParams(b.N);
    CVector a = CBezier::NURBS(b.deg, b.CP, b.ncp, b.Para[0], b.Kn);
    for (int i = 0; i < b.N; ++i) {
        const CVector e = CBezier::NURBS(b.deg, b.CP, b.ncp, b.Para[std::size_t(i) + 1], b.Kn);
        const CVector mid = (a + e) / 2.0;
        const double half = absc(mid - a, false);
        const double dist = absc(mid - point, false);
        CVector hit;
        const double off = pointtoVector(e - a, point - a, &hit);
        // The midpoint test bounds the endless line to a circle over the segment. For (0,0) to
        // (10,0), the point (5,3) hits; (20,0) lies on the line but is 15 from the midpoint,
        // beyond the half length 5.
        if (off < kSegmentTol && dist <= half)
            return i;
        a = e;
    }
    return -1;
}

CBezier* CLegacyCurve::breakcurve(CVector point)
{
    const int at = PtonSpline(point);
    if (at < 0)
        return nullptr;
    b.petit = at;
    // The cut falls at the start of the segment that was hit, not at the point itself.
    const double u = b.Para[std::size_t(at)];
    const int p = b.deg;
    CVector pt = CBezier::NURBS(p, b.CP, b.ncp, u, b.Kn);

    int s = 0;
    for (int k = 0; k < b.ncp + p + 1; ++k)
        s += b.Kn[std::size_t(k)] == u;
    // Raising u to multiplicity p makes the curve's point a control point without changing the
    // shape. A cubic on 0,0,0,0,1,1,1,1 cut at 0.5 gets three insertions and 7 control points;
    // then r = 6 and g = 3.
    for (int k = s; k < p; ++k)
        CBezier::Bohms(u, p, b.Kn, b.CP.edit(), b.ncp);

    // The last knot equal to u (or the last knot below it at multiplicity 0 for p = 0):
    // the control point r - p is the curve's point at u.
    int r = -1;
    for (int k = 0; k < b.ncp + p + 1; ++k)
        if (b.Kn[std::size_t(k)] <= u)
            r = k;
    const int g = r - p;
    if (g < 0 || g >= b.ncp)
        return nullptr;

    auto* bs = new CBezier();
    bs->linestate = b.linestate;
    bs->deg = p;
    bs->Kn.assign(b.Kn.begin(), b.Kn.begin() + r + 1);
    // One more u makes the end knot p + 1 fold. In the example the first part gets 8 knots and 4
    // points, the last being pt.
    bs->Kn.push_back(u);
    bs->CP.assign(b.CP.begin(), b.CP.begin() + g);
    bs->CP.push_back(pt);
    bs->ncp = g + 1;
    bs->ContP = bs->CP;
    bs->N = b.N;
    bs->addtovec(nullptr);
    bs->Para = uniformParams(b.N);

    // The second part opens with p + 1 copies of u and keeps the remaining knots unscaled, so its
    // range starts at u rather than 0. Both parts hold pt, which keeps them joined.
    std::vector<double> kn(std::size_t(p) + 1, u);
    for (int k = r + 1; k < b.ncp + p + 1; ++k)
        kn.push_back(b.Kn[std::size_t(k)]);
    std::vector<CVector> cp{pt};
    cp.insert(cp.end(), b.CP.begin() + g + 1, b.CP.begin() + b.ncp);
    b.Kn = std::move(kn);
    b.CP = std::move(cp);
    b.ncp = int(b.CP.size());
    b.ContP = b.CP;
    b.chain = false;  // the knots are no longer those of a cubic chain
    b.addtovec(nullptr);
    return bs;
}

CFigure* CLegacyCurve::translatep(CVector prevpos, CVector postpos)
{
    // The qualified name calls CFigure's own version, bypassing virtual dispatch.
    return b.CFigure::translatep(prevpos, postpos);
}

std::vector<double> CLegacyCurve::getKn()
{
    // The size treats ncp as the highest index: 3 with degree 3 gives 8 knots. The figure's own
    // vector is resized, not just the copy, and the max guards against a negative size.
    b.Kn.resize(std::size_t(std::max(b.ncp + b.deg + 2, 0)), 0.0);
    return b.Kn;
}

std::vector<CVector> CLegacyCurve::getCP()
{
    b.CP.resize(std::size_t(std::max(b.ncp + 1, 0)));
    return b.CP;
}

void CLegacyCurve::setMenuSelect(bool menu)
{
    b.menusel = menu;
    b.lstate = CFigure::L3;
}

bool CLegacyCurve::fsnap(CVector& v, CDC*)
{
    std::set<CVector, isfarV> cand;
    if (!b.ptbegin.empty() && absc(v - b.ptbegin.front(), false) <= kSnapDist) {
        v = b.ptbegin.front();
        cand.insert(v);
    }
    if (!b.ptend.empty() && absc(v - b.ptend.back(), false) <= kSnapDist) {
        v = b.ptend.back();
        cand.insert(v);
    }
    if (!cand.empty()) {
        v = *cand.begin();
        return true;
    }
    // Tried when neither end is within reach. petit is the sample index that breakcurve stores.
    if (b.inRegion(v) && b.petit >= 0 && evaluable(b, b.CP, b.ncp)) {
        // A curve gives its sample parameters to its mesh once sampled: the even ones
        // over its range stand in for them.
        std::vector<double> para = b.Para;
        if (b.petit >= int(para.size()))
            CBezier::Para_universp(b.minpara, b.maxpara, b.N, para);
        // The list made from N may still be too short for petit, hence the second test. Working on
        // a copy leaves the figure's Para untouched.
        if (b.petit < int(para.size())) {
            v = CBezier::NURBS(b.deg, b.CP, b.ncp, para[std::size_t(b.petit)], b.Kn);
            return true;
        }
    }
    return false;
}
