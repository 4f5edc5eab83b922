// Measures of a polygon outline: area, centroid, the attributes of a planar facet,
// edge-run length, nearest vertex, discrete and spline curvature, the natural
// cubic spline through the points, and the thinning of nearly straight vertices.
#include "geometry/geometry.h"

#include <cassert>
#include <cfloat>
#include <cmath>
#include <utility>

namespace {

float planarLength(const CVector& a, const CVector& b)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    return float(std::sqrt(dx * dx + dy * dy));
}

} // namespace

float CPolygon::Area()
{
    float sum = 0;
    for (int i = 1; i + 1 < m_n; ++i)
        sum += TriArea2(m_point[0], m_point[std::size_t(i)], m_point[std::size_t(i + 1)]);
    return 0.5f * std::fabs(sum);
}

CVector CPolygon::Centroid()
{
    CVector result(0, 0, 0, 1);
    if (m_n <= 0)
        return result;
    float sum = 0;
    for (int i = 0; i + 2 < m_n; ++i) {
        const CVector& a = m_point[0];
        const CVector& b = m_point[std::size_t(i + 1)];
        const CVector& c = m_point[std::size_t(i + 2)];
        const CVector mid = (a + b + c) / 3.0;
        const float w = TriArea2(a, b, c);
        sum += w;
        result += mid * w;
    }
    if (sum > 0.001f)
        return result * (1.0 / sum);

    // No positive area (a clockwise or degenerate outline): average the vertices.
    const int count = Closed() ? m_n - 1 : m_n;
    CVector avg(0, 0, 0, 1);
    for (int i = 0; i < count; ++i)
        avg += m_point[std::size_t(i)];
    if (count > 0)
        avg = avg / double(count);
    return avg;
}

int CPolygon::GetAttributes(float* pArea, CVector* pCentroid, CVector* pNorm, float* pSlope, float* pAspect)
{
    float area = 0, slope = 0, aspect = 0;
    CVector centroid(0, 0, 0, 1), norm(0, 0, 0, 1);
    if (!pArea) pArea = &area;
    if (!pCentroid) pCentroid = &centroid;
    if (!pNorm) pNorm = &norm;
    if (!pSlope) pSlope = &slope;
    if (!pAspect) pAspect = &aspect;

    *pArea = 0;
    *pNorm = CVector(0, 0, 0, 1);
    *pCentroid = CVector(0, 0, 0, 1);
    *pSlope = 0;
    *pAspect = 0;
    if (m_n <= 0)
        return 0;
    const int m = Closed() ? m_n - 1 : m_n;
    // A facet needs three distinct points: with fewer there is no last triangle.
    if (m < 3)
        return 0;

    // The ear clipping reads x and y only, and finds ears only on a counter-clockwise
    // outline. A facet that stands upright or runs clockwise is therefore clipped in
    // the coordinate plane it faces most, in the order that runs counter-clockwise
    // there; the triangles are measured on the 3D points in the outline's own order.
    double nx = 0, ny = 0, nz = 0;  // Newell normal of the outline
    for (int i = 0; i < m; ++i) {
        const CVector& a = m_point[std::size_t(i)];
        const CVector& b = m_point[std::size_t((i + 1) % m)];
        nx += (a.y - b.y) * (a.z + b.z);
        ny += (a.z - b.z) * (a.x + b.x);
        nz += (a.x - b.x) * (a.y + b.y);
    }
    int axis = 2;
    if (std::fabs(nx) > std::fabs(nz) && std::fabs(nx) >= std::fabs(ny))
        axis = 0;
    else if (std::fabs(ny) > std::fabs(nz))
        axis = 1;
    const double facing = axis == 0 ? nx : (axis == 1 ? ny : nz);
    const bool reversed = facing < 0;

    // source holds each working point's index in this outline and loses its entry
    // with the point.
    CPolygon work(m);
    std::vector<int> source(static_cast<std::size_t>(m));
    for (int i = 0; i < m; ++i) {
        const int src = reversed ? m - 1 - i : i;
        const CVector& p = m_point[std::size_t(src)];
        work.m_point[std::size_t(i)] =
            axis == 2 ? CVector(p.x, p.y, 0, 1) : (axis == 0 ? CVector(p.y, p.z, 0, 1) : CVector(p.z, p.x, 0, 1));
        source[std::size_t(i)] = src;
    }

    auto addTriangle = [&](int i0, int i1, int i2) {
        int o0 = source[std::size_t(i0)];
        const int o1 = source[std::size_t(i1)];
        int o2 = source[std::size_t(i2)];
        if (reversed)
            std::swap(o0, o2);
        const CVector& a = m_point[std::size_t(o0)];
        const CVector& b = m_point[std::size_t(o1)];
        const CVector& c = m_point[std::size_t(o2)];
        const float t = TriArea2(a, b, c);
        *pArea += t;
        *pCentroid += (a + b + c) * t;
        *pNorm += Normal(a, b, c) * t;
    };

    while (work.m_n > 3) {
        int i0 = 0, i1 = 0, i2 = 0;
        const int found = work.EarPass(i0, i1, i2);
        if (found == 0)
            break;
        if (found == 1)
            addTriangle(i0, i1, i2);
        work.Delete(i1);
        source.erase(source.begin() + i1);
    }
    addTriangle(0, 1, 2);

    *pCentroid = *pCentroid / 3.0;
    pNorm->Normalise();

    if (*pArea > 0.001f) {
        *pCentroid = *pCentroid / double(*pArea);
    } else {
        CVector avg(0, 0, 0, 1);
        for (int i = 0; i < m; ++i)
            avg += m_point[std::size_t(i)];
        *pCentroid = avg / double(m);
    }
    *pArea = 0.5f * std::fabs(*pArea);

    nx = pNorm->x, ny = pNorm->y, nz = pNorm->z;
    if (nz < 0.001)
        *pSlope = FLT_MAX;  // vertical or facing down
    else
        *pSlope = float(std::sqrt(nx * nx + ny * ny) / nz);
    if (*pSlope < 0.01f) {
        *pAspect = 0;
    } else {
        float a = 90.0f - float(std::atan2(ny, nx)) * 57.29578f;
        if (a < 0)
            a += 360.0f;
        *pAspect = a;
    }
    return 1;
}

float CPolygon::SegmentLength(int start, int end)
{
    const int n = m_n;
    if (start < 0 || end < 0 || start >= n || end > n)
        return 0;
    // end = n names the whole outline and only makes sense from point 0; from any
    // other start it would run past the last point.
    if (end == n && start != 0)
        return 0;
    auto edge = [&](int k, int k1) {
        return float(absc(m_point[std::size_t(k1)] - m_point[std::size_t(k)], false));
    };
    float len = 0;
    if (start == 0 && end == n) {
        for (int k = 0; k + 1 < n; ++k)
            len += edge(k, k + 1);
        len += edge(n - 1, 0);
    } else if (start > end) {
        for (int k = start; k + 1 < n; ++k)
            len += edge(k, k + 1);
        len += edge(n - 1, 0);
        for (int k = 0; k < end; ++k)
            len += edge(k, k + 1);
    } else {
        for (int k = start; k < end; ++k)
            len += edge(k, k + 1);
    }
    return len;
}

CVector CPolygon::GetClosestPoint(CVector p, int* nIndex)
{
    float best = FLT_MAX;
    int bestIndex = -1;
    for (int i = 0; i < m_n; ++i) {
        const CVector& v = m_point[std::size_t(i)];
        const float d = float((p.x - v.x) * (p.x - v.x) + (p.y - v.y) * (p.y - v.y));
        if (d < best) {
            best = d;
            bestIndex = i;
        }
    }
    if (nIndex)
        *nIndex = bestIndex;
    if (bestIndex < 0)
        return CVector();
    return m_point[std::size_t(bestIndex)];
}

float CPolygon::Curvature(int i)
{
    if (i <= 0 || i >= m_n - 1)
        return 0;
    const CVector& p0 = m_point[std::size_t(i - 1)];
    const CVector& p1 = m_point[std::size_t(i)];
    const CVector& p2 = m_point[std::size_t(i + 1)];
    const float La = planarLength(p0, p1);
    const float Lb = planarLength(p1, p2);
    assert(La > 0 && Lb > 0);
    if (!(La > 0) || !(Lb > 0))
        return 0;
    // Unit tangents before and after the vertex; their change per unit length.
    const double ax = (p1.x - p0.x) / La, ay = (p1.y - p0.y) / La;
    const double bx = (p2.x - p1.x) / Lb, by = (p2.y - p1.y) / Lb;
    const double dx = (bx - ax) / La, dy = (by - ay) / La;
    const float k = float(std::sqrt(dx * dx + dy * dy));
    return Left(p0, p1, p2) ? k : -k;
}

float CPolygon::Curvature(int nIndex, int nSampleSize)
{
    assert(nIndex >= 0 && nIndex < m_n);
    if (nIndex < 0 || nIndex >= m_n)
        return 0;
    const int nMinPt = nSampleSize > nIndex ? 0 : nIndex - nSampleSize;
    const int nMaxPt = nIndex + nSampleSize >= m_n ? m_n - 1 : nIndex + nSampleSize;
    const int count = nMaxPt - nMinPt + 1;
    const int k = nIndex - nMinPt;
    // The slope at a sample needs a spline segment after it.
    if (count < 2 || k >= count - 1)
        return 0;

    // x(s) and y(s) against the arc length s along the outline.
    CPolygon xs(count), ys(count);
    float s = 0;
    for (int i = nMinPt; i <= nMaxPt; ++i) {
        if (i > nMinPt) {
            const float step = planarLength(m_point[std::size_t(i - 1)], m_point[std::size_t(i)]);
            if (!(step > 0))
                return 0;  // repeated point: s must increase strictly
            s += step;
        }
        xs[i - nMinPt] = CVector(s, m_point[std::size_t(i)].x, 0, 1);
        ys[i - nMinPt] = CVector(s, m_point[std::size_t(i)].y, 0, 1);
    }
    double *b1 = nullptr, *c1 = nullptr, *d1 = nullptr;
    double *b2 = nullptr, *c2 = nullptr, *d2 = nullptr;
    xs.NaturalSpline(b1, c1, d1);
    ys.NaturalSpline(b2, c2, d2);
    // x'y'' - y'x'' over the cube of the speed.
    const double num = 2 * b1[k] * c2[k] - 2 * b2[k] * c1[k];
    const double den = std::pow(b1[k] * b1[k] + b2[k] * b2[k], 1.5);
    delete[] b1;
    delete[] c1;
    delete[] d1;
    delete[] b2;
    delete[] c2;
    delete[] d2;
    return den > 0 ? float(num / den) : 0.0f;
}

void CPolygon::NaturalSpline(double*& b, double*& c, double*& d)
{
    const int n = m_n;
    const int segs = n > 1 ? n - 1 : 0;
    b = new double[std::size_t(segs)]();
    d = new double[std::size_t(segs)]();
    c = new double[std::size_t(n > 0 ? n : 0)]();
    if (n < 2)
        return;

    auto X = [&](int i) { return m_point[std::size_t(i)].x; };
    auto Y = [&](int i) { return m_point[std::size_t(i)].y; };
    const std::size_t un = static_cast<std::size_t>(n);
    std::vector<double> h(un - 1), alpha(un), l(un), mu(un), z(un);
    for (int i = 0; i < n - 1; ++i)
        h[std::size_t(i)] = X(i + 1) - X(i);
    for (int i = 1; i < n - 1; ++i) {
        const double hi = h[std::size_t(i)], hp = h[std::size_t(i - 1)];
        alpha[std::size_t(i)] = 3 * (Y(i - 1) * hi + Y(i + 1) * hp - Y(i) * (X(i + 1) - X(i - 1))) / (hi * hp);
    }
    l[0] = 1;
    mu[0] = 0;
    z[0] = 0;
    for (int i = 1; i < n - 1; ++i) {
        const std::size_t u = std::size_t(i);
        l[u] = 2 * (X(i + 1) - X(i - 1)) - h[u - 1] * mu[u - 1];
        mu[u] = h[u] / l[u];
        z[u] = (alpha[u] - h[u - 1] * z[u - 1]) / l[u];
    }
    l[std::size_t(n - 1)] = 1;
    z[std::size_t(n - 1)] = 0;
    c[n - 1] = 0;
    for (int j = n - 2; j >= 0; --j) {
        const std::size_t u = std::size_t(j);
        c[j] = z[u] - mu[u] * c[j + 1];
        b[j] = (Y(j + 1) - Y(j)) / h[u] - (2 * c[j] + c[j + 1]) * h[u] / 3;
        d[j] = (c[j + 1] - c[j]) / (3 * h[u]);
    }
}

void CPolygon::Rationalise(int nAngle)
{
    // After a removal the vertex that moved into place i waits for the next call.
    for (int i = 1; i < GetSize() - 1; ++i) {
        if (float(nAngle) > Angle(m_point[std::size_t(i - 1)], m_point[std::size_t(i)], m_point[std::size_t(i + 1)]))
            Delete(i);
    }
    SetSize(GetSize());
}
