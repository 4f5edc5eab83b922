// The polygon container (storage, editing, index arithmetic, point in polygon) and
// the free planar predicates and vector helpers. Triangulations are in
// Triangulate.cpp, measures and fitting in PolygonMeasures.cpp.
#include "geometry/geometry.h"

#include <cassert>
#include <cmath>
#include <new>
#include <stdexcept>

// ---- construction and access -----------------------------------------------

CPolygon::CPolygon() = default;

CPolygon::CPolygon(int n)
{
    // A zero or negative count leaves an empty polygon; otherwise it starts with n default points.
    if (n <= 0)
        return;
    m_point.resize(std::size_t(n));
    m_n = n;
}

CPolygon::CPolygon(std::vector<CVector>& b) : m_n(int(b.size())), m_point(b) {}

CPolygon::~CPolygon()
{
    m_n = 0;
}

void CPolygon::operator=(const CPolygon& P)
{
    if (&P == this)
        return;
    // If the storage cannot be obtained, the polygon keeps its previous points. An empty P empties
    // this one.
    if (!SetSize(P.GetSize()) && P.GetSize() > 0)
        return;
    for (int i = 0; i < m_n; ++i)
        m_point[std::size_t(i)] = P.m_point[std::size_t(i)];
}

CVector& CPolygon::operator[](int index)
{
    // The index is checked by assert alone, so callers must keep it in range. The reference
    // returned stops being valid once SetSize moves the storage.
    assert(index >= 0 && index < m_n);
    return m_point[std::size_t(index)];
}

CVector& CPolygon::Point(int index)
{
    return (*this)[index];
}

// ---- editing -----------------------------------------------------------------

int CPolygon::SetSize(int nSize)
{
    // Returns 1 on success and 0 on failure; a negative size changes nothing, while 0 releases the
    // storage.
    if (nSize < 0)
        return 0;
    if (nSize == 0) {
        m_point.clear();
        m_point.shrink_to_fit();
        m_n = 0;
        return 1;
    }
    try {
        // Existing points are kept. After Delete the vector is longer than m_n, so growing again
        // can bring back an old point instead of a default one; Add, Close and InsertAt therefore
        // write their new slot themselves.
        m_point.resize(std::size_t(nSize));
    } catch (const std::bad_alloc&) {
        // The storage is unchanged; keep the count consistent with it.
        if (m_n > int(m_point.size()))
            m_n = int(m_point.size());
        return 0;
    } catch (const std::length_error&) {
        return 0;
    }
    if (m_point.empty()) {
        m_n = 0;
        return 0;
    }
    m_n = nSize;
    return 1;
}

int CPolygon::Closed()
{
    assert(m_n > 0);
    if (m_n <= 0)
        return 0;
    const CVector& a = m_point[0];
    const CVector& b = m_point[std::size_t(m_n - 1)];
    // Each coordinate may differ by up to 0.001, and w is not compared. A single point is its own
    // first and last, so it counts as closed.
    return (std::fabs(a.x - b.x) <= 0.001 && std::fabs(a.y - b.y) <= 0.001 && std::fabs(a.z - b.z) <= 0.001) ? 1 : 0;
}

int CPolygon::Close()
{
    // The count is tested first because Closed asserts on an empty polygon.
    if (m_n > 0 && Closed())
        return 1;
    if (m_n == 0)
        return 0;
    // Copied by value, since SetSize may move the storage and leave a reference dangling.
    const CVector first = m_point[0];
    if (!SetSize(m_n + 1))
        return 0;
    m_point[std::size_t(m_n - 1)] = first;
    return 1;
}

int CPolygon::Add(CVector P)
{
    if (!SetSize(m_n + 1))
        return 0;
    m_point[std::size_t(m_n - 1)] = P;
    return 1;
}

int CPolygon::InsertAt(int nPosition, CVector P)
{
    // A position equal to m_n is allowed and appends.
    if (nPosition < 0 || nPosition > m_n)
        return 0;
    if (!SetSize(m_n + 1))
        return 0;
    // Runs from the back so that no point is overwritten before it has moved: inserting at 1 into
    // A B C moves C, then B, and then fills slot 1.
    for (int i = m_n - 1; i > nPosition; --i)
        m_point[std::size_t(i)] = m_point[std::size_t(i - 1)];
    m_point[std::size_t(nPosition)] = P;
    return 1;
}

void CPolygon::Delete(int nPosition)
{
    if (nPosition < 0 || nPosition >= m_n)
        return;
    for (int i = nPosition; i < m_n - 1; ++i)
        m_point[std::size_t(i)] = m_point[std::size_t(i + 1)];
    // Lowers the count alone; the vector keeps its spare slot until the next SetSize.
    --m_n;
}

int CPolygon::Trim(int Start, int End)
{
    assert(Start >= 0 && Start < m_n && End >= 0 && End < m_n);
    if (Start < 0 || End < 0 || Start >= m_n || End >= m_n)
        return 0;
    // With five points, Start = 3 and End = 1 keep 3, 4, 0, 1 in that order.
    if (Start > End) {
        // A wrapped span: keep Start..last followed by 0..End.
        std::vector<CVector> kept(m_point.begin() + Start, m_point.begin() + m_n);
        kept.insert(kept.end(), m_point.begin(), m_point.begin() + End + 1);
        m_point = kept;
        m_n = int(kept.size());
        return SetSize(m_n);
    }
    // The tail is cut first, while Start and End still name the original points; the head is then
    // removed by deleting index 0 Start times. From five points, Start = 1 and End = 3 leave 1, 2,
    // 3.
    if (!SetSize(End + 1))
        return 0;
    if (Start == 0)
        return 1;
    for (int i = 0; i < Start; ++i)
        Delete(0);
    // Brings the vector back to the length of the count, dropping the slots left by Delete.
    return SetSize(GetSize());
}

void CPolygon::Translate(CVector v)
{
    for (int i = 0; i < m_n; ++i) {
        CVector& p = m_point[std::size_t(i)];
        p.x += v.x;
        p.y += v.y;
        p.z += v.z;
    }
}

// ---- index arithmetic ------------------------------------------------------

int CPolygon::PointSeparation(int Point1, int Point2)
{
    assert(Point1 >= 0 && Point1 < m_n && Point2 >= 0 && Point2 < m_n);
    // An open polygon gives a signed difference, negative when Point2 comes first; a closed one
    // gives the shorter way round, never negative.
    if (!Closed())
        return Point2 - Point1;
    const int d = std::abs(Point2 - Point1);
    // A closed polygon stores its first point twice, so one lap is m_n - 1 steps. With m_n = 5,
    // points 0 and 3 are 3 steps apart one way and 1 the other, giving 1.
    const int round = std::abs(m_n - 1 - d);
    return d < round ? d : round;
}

int CPolygon::InSpan(int start, int end, int index)
{
    if (index < 0 || index >= m_n)
        return 0;
    // A start above end means a span that wraps past the last index: 3 to 1 covers 3, 4, 0 and 1
    // of five points. Only index is range-checked.
    if (start <= end)
        return (start <= index && index <= end) ? 1 : 0;
    return (index <= end || index >= start) ? 1 : 0;
}

int CPolygon::InSpanProper(int start, int end, int index)
{
    if (index < 0 || index >= m_n)
        return 0;
    // Both ends are excluded, so a span with start equal to end contains nothing here, while
    // InSpan accepts that one index.
    if (start <= end)
        return (start < index && index < end) ? 1 : 0;
    return (index < end || index > start) ? 1 : 0;
}

// ---- point in polygon --------------------------------------------------------

int CPolygon::PointIn(CVector P)
{
    if (m_n <= 0)
        return 0;
    // Each new vertex takes the place of the older end of the current edge, so
    // V0 and V1 swap roles from one edge to the next.
    CVector V0 = m_point[std::size_t(m_n - 1)];
    CVector V1;
    // Even-odd rule in x and y: each edge crossing the horizontal to the right of P flips the
    // answer. A vertex level with P counts as above, so a boundary passing through it is counted
    // once.
    bool flagA = (V0.y - P.y >= 0);
    bool flagB = false;
    float dv = float(V0.y - P.y);
    int inside = 0;
    for (int j = 0; j < m_n; ++j) {
        const CVector& v = m_point[std::size_t(j)];
        // Even j refreshes V1 and odd j refreshes V0. flagA and dv belong to V0 and must change
        // along with it, or the crossing formula below mixes two edges.
        if (j % 2 == 0) {
            V1 = v;
            flagB = (V1.y >= P.y);
        } else {
            V0 = v;
            flagA = (V0.y - P.y >= 0);
            dv = float(V0.y - P.y);
        }
        // Skips edges with both ends on the same side of the horizontal. Those that remain have
        // different y values, which keeps the divisor below from being zero.
        if (flagA == flagB)
            continue;
        const bool right0 = V0.x >= P.x;
        const bool right1 = V1.x >= P.x;
        // With both ends at or right of P, the crossing must be too, so no division is needed. For
        // a square from (0, 0) to (4, 4) and P = (1, 1), the edge at x = 4 flips the answer to 1
        // and the edge at x = 0 is passed over.
        if (right0 && right1) {
            inside ^= 1;
        } else if (right0 || right1) {
            // The edge's crossing of the horizontal through P, at or right of P.
            if (V0.x - dv * (V1.x - V0.x) / (V1.y - V0.y) >= P.x)
                inside ^= 1;
        }
    }
    return inside;
}

// ---- planar predicates --------------------------------------------------------

namespace {

// z of the 2D cross product (b - a) x (c - a), in single precision.
float crossZ(const CVector& a, const CVector& b, const CVector& c)
{
    // This is twice the signed area of the triangle, positive when c lies left of the direction a
    // to b: (0, 0), (1, 0), (0, 1) gives 1.
    return float((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
}

} // namespace

int Left(CVector a, CVector b, CVector c)
{
    return crossZ(a, b, c) > 0 ? 1 : 0;
}

int LeftOn(CVector a, CVector b, CVector c)
{
    return crossZ(a, b, c) >= 0 ? 1 : 0;
}

int Right(CVector a, CVector b, CVector c)
{
    return crossZ(a, b, c) < 0 ? 1 : 0;
}

int RightOn(CVector a, CVector b, CVector c)
{
    return crossZ(a, b, c) <= 0 ? 1 : 0;
}

int Colinear(CVector a, CVector b, CVector c)
{
    // The limit applies to twice the area, not to a distance: with a and b 100 apart, c must lie
    // within 0.00001 of their line. Coinciding a and b always pass.
    return std::fabs(crossZ(a, b, c)) < 0.001f ? 1 : 0;
}

int Xor(int x, int y)
{
    return ((x == 0) != (y == 0)) ? 1 : 0;
}

int Between(CVector a, CVector b, CVector c)
{
    if (!Colinear(a, b, c))
        return 0;
    // x decides the order along the segment unless it is vertical, when y must. The end points
    // themselves count as between.
    if (a.x != b.x)
        return ((a.x <= c.x && c.x <= b.x) || (a.x >= c.x && c.x >= b.x)) ? 1 : 0;
    return ((a.y <= c.y && c.y <= b.y) || (a.y >= c.y && c.y >= b.y)) ? 1 : 0;
}

int IntersectProp(CVector a, CVector b, CVector c, CVector d)
{
    // Any end point on the other segment's line rules out a proper crossing; after that, each
    // segment must have the other's ends on opposite sides.
    if (Colinear(a, b, c) || Colinear(a, b, d) || Colinear(c, d, a) || Colinear(c, d, b))
        return 0;
    return (Xor(Left(a, b, c), Left(a, b, d)) && Xor(Left(c, d, a), Left(c, d, b))) ? 1 : 0;
}

int Intersect(CVector a, CVector b, CVector c, CVector d)
{
    if (IntersectProp(a, b, c, d))
        return 1;
    // Catches touching ends and collinear overlap: for (0, 0)-(4, 0) and (2, 0)-(6, 0), the point
    // c lies between a and b.
    if (Between(a, b, c) || Between(a, b, d) || Between(c, d, a) || Between(c, d, b))
        return 1;
    return 0;
}

// ---- vector helpers ------------------------------------------------------------

CVector Cross(CVector p1, CVector p2)
{
    return CVector(p1.y * p2.z - p2.y * p1.z, p2.x * p1.z - p1.x * p2.z, p1.x * p2.y - p2.x * p1.y, 1);
}

CVector Normal(CVector p1, CVector p2, CVector p3)
{
    // The result is not scaled to unit length, and swapping p2 and p3 reverses it.
    return Cross(p2 - p1, p3 - p1);
}

float TriArea2(CVector u, CVector v)
{
    const CVector c = Cross(u, v);
    const float len = float(absc(c, false));
    // The sign comes from z alone: (3, 0, 0) and (0, 4, 0) give z = 12 and a positive result,
    // swapped they give a negative one. A z of 0 counts as positive. The value stands for the
    // parallelogram, twice the triangle.
    return c.z < 0 ? -len : len;
}

float TriArea2(CVector p1, CVector p2, CVector p3)
{
    return TriArea2(p2 - p1, p3 - p1);
}

float Angle(CVector p1, CVector p2, CVector p3)
{
    // Measures the change of direction at p2, not the inner corner: a straight path gives 0 and a
    // reversal 180.
    return Angle(p2 - p1, p3 - p2);
}

float Angle(CVector v, CVector u)
{
    float cosine = float(u.dot(v) / (absc(u, false) * absc(v, false)));
    if (std::isnan(cosine))
        return 0;  // a zero-length vector has no direction
    // Rounding can push the cosine of a straight or reversed direction just past
    // +-1; hold it to the range so a reversal reads 180 and not "no angle".
    if (cosine > 1.0f)
        cosine = 1.0f;
    if (cosine < -1.0f)
        cosine = -1.0f;
    // Converts radians to degrees. The angle has no sign, so left and right turns look alike.
    const float angle = std::acos(cosine) * 57.29578f;
    if (std::isnan(angle) || angle < 0)
        return 0;
    return angle;
}

CVector GetClosestPoint2D(CVector& start, CVector& end, CVector& P)
{
    // Works on the infinite line, so the result may lie beyond start or end. z is taken from
    // start. Coinciding start and end are also caught here.
    if (std::fabs(start.x - end.x) < 0.001)
        return CVector(start.x, P.y, start.z, 1);
    if (std::fabs(end.y - start.y) < 0.001)
        return CVector(P.x, start.y, start.z, 1);
    const float s = float((end.y - start.y) / (end.x - start.x));
    const float t = float(start.y - s * start.x);
    // Foot of the perpendicular on y = s * x + t. For the line y = x and P = (0, 2): s = 1, t = 0,
    // X = 1 / 2 * (2 + 0) = 1, giving (1, 1). The division by s relies on level lines having
    // returned above.
    const float X = s / (s * s + 1) * (float(P.y - t) + float(P.x) / s);
    return CVector(X, s * X + t, start.z, 1);
}
