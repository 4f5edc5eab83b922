// The value side of CVector: construction, arithmetic, comparisons, measures, the
// line intersection and the VECRECORD file record. The global view and the
// conversions through it are in ViewGlobal.cpp.
#include "geometry/Vector.h"

#include "platform/File.h"

#include <cmath>

// ---- V record ------------------------------------------------------------

void CVector::V::savefile(CFile& file) const
{
    // The record is x, y, z, w at 8 bytes each, 32 in all. openfile reads the same order and
    // Readfile skips the same length, so the three must change together.
    const double v[4] = {x, y, z, w};
    writeF64s(file, v, 4);
}

void CVector::V::savefile(CRecordWriter& out) const
{
    const double v[4] = {x, y, z, w};
    out.f64s(v, 4);
}

void CVector::V::openfile(CFile& file)
{
    double v[4];
    readF64s(file, v, 4);
    x = v[0];
    y = v[1];
    z = v[2];
    w = v[3];
}

int64_t CVector::V::Readfile(CFile& file)
{
    int64_t pos = 0;
    // Steps over one 32-byte record without loading it; the result is what the last Seek returned.
    for (int i = 0; i < 4; ++i)
        pos = file.Seek(8, CFile::current);
    return pos;
}

// ---- construction --------------------------------------------------------

CVector::CVector()
{
    // Under perspective a fresh point sits on the near plane seen from the camera.
    if (perspec)
        z = n - pvec0.z;
}

CVector::CVector(double fx, double fy, double fz, double fw) : x(fx), y(fy), z(fz), w(fw) {}

CVector::CVector(const CVector::V vec) : x(vec.x), y(vec.y), z(vec.z), w(vec.w) {}

CVector::CVector(const CVector begin, const CVector end)
{
    assign(begin, end);
}

void CVector::assign(CVector begin, CVector end)
{
    // Unlike operator-, this subtracts w as well: two points with w = 1 give a difference with w =
    // 0.
    x = end.x - begin.x;
    y = end.y - begin.y;
    z = end.z - begin.z;
    w = end.w - begin.w;
}

// ---- arithmetic ----------------------------------------------------------

CVector CVector::operator+(CVector v) const
{
    // Only x, y and z are computed here and in the operators below that fill a res; its w stays as
    // the default constructor leaves it, whatever the operands hold.
    CVector res;
    res.x = x + v.x;
    res.y = y + v.y;
    res.z = z + v.z;
    return res;
}

CVector CVector::operator-(CVector v) const
{
    CVector res;
    res.x = x - v.x;
    res.y = y - v.y;
    res.z = z - v.z;
    return res;
}

CVector CVector::operator*(double v) const
{
    CVector res;
    res.x = x * v;
    res.y = y * v;
    res.z = z * v;
    return res;
}

CVector CVector::operator/(double i) const
{
    CVector res;
    res.x = x / i;
    res.y = y / i;
    res.z = z / i;
    return res;
}

CVector CVector::operator*(CVector v) const
{
    CVector res;
    // Right-handed cross product: (1, 0, 0) * (0, 1, 0) gives (0, 0, 1), and swapping the operands
    // flips the sign.
    res.x = y * v.z - z * v.y;
    res.y = z * v.x - x * v.z;
    res.z = x * v.y - y * v.x;
    return res;
}

CVector CVector::operator-() const
{
    return CVector(-x, -y, -z, 1);
}

CVector& CVector::operator+=(const CVector v)
{
    x += v.x;
    y += v.y;
    z += v.z;
    return *this;
}

CVector& CVector::operator-=(const CVector v)
{
    x -= v.x;
    y -= v.y;
    z -= v.z;
    return *this;
}

CVector CVector::scalarMult(double value)
{
    // Changes this vector and returns a copy of it, whereas operator* leaves its operand alone.
    // ppprojection relies on the change in place.
    x *= value;
    y *= value;
    z *= value;
    return *this;
}

void CVector::Scale(double f_)
{
    x *= f_;
    y *= f_;
    z *= f_;
}

void CVector::nullvec()
{
    x = y = z = w = 0;
}

double CVector::dot(const CVector v) const
{
    return x * v.x + y * v.y + z * v.z;
}

double CVector::absc(const CVector v) const
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

double CVector::argu(const CVector v) const
{
    return std::atan2(v.y, v.x);
}

CVector CVector::polarc(double abs, double arg) const
{
    return CVector(abs * std::cos(arg), abs * std::sin(arg), 0, 1);
}

void CVector::polarcvec(double absci, double argo)
{
    x = absci * std::cos(argo);
    y = absci * std::sin(argo);
}

void CVector::Normalise()
{
    // The length is held in single precision. A zero vector is left as it is, and components that
    // end within 1e-5 of zero are snapped to 0, so (3, 4, 0) becomes about (0.6, 0.8, 0).
    const float len = float(std::sqrt(x * x + y * y + z * z));
    if (len == 0)
        return;
    auto unit = [len](double& c) {
        c /= len;
        if (c > -1e-5 && c < 1e-5)
            c = 0;
    };
    unit(x);
    unit(y);
    unit(z);
}

// ---- comparisons ---------------------------------------------------------

namespace {
double gap(double a, double b)
{
    return std::sqrt((a - b) * (a - b));
}

// Pixel distances in 64 bits: far-off points give pixels at the ends of the int range.
bool pixelsWithin(CPoint a, CPoint b, int64_t tol)
{
    // The region is a square with its edges included: with tol 5, an offset of (5, 5) is inside
    // and (6, 0) is not.
    const int64_t dx = int64_t(a.x) - b.x, dy = int64_t(a.y) - b.y;
    return (dx < 0 ? -dx : dx) <= tol && (dy < 0 ? -dy : dy) <= tol;
}
}  // namespace

bool CVector::operator==(const CVector& v) const
{
    return gap(z, v.z) < 1e-6 && gap(x, v.x) < 1e-6 && gap(y, v.y) < 1e-6;
}

bool CVector::operator!=(const CVector v) const
{
    // The tolerance is 1e-5 here but 1e-6 in operator==, so points 5e-6 apart in x are neither
    // equal nor unequal. One operator can't be replaced by negating the other.
    return gap(z, v.z) > 1e-5 || gap(x, v.x) > 1e-5 || gap(y, v.y) > 1e-5;
}

// ---- geometric operations ------------------------------------------------

CVector CVector::ppprojection(CVector point, CVector* v1)
{
    // This vector is a line through the origin and must not be zero. It is itself scaled to the
    // foot of point, and the return value runs from point to that foot: (2, 0, 0) with point (3,
    // 4, 0) gives tp = 1.5, becomes (3, 0, 0) and returns (0, -4, 0).
    const double tp = point.dot(*this) / dot(*this);
    scalarMult(tp);
    if (v1)
        *v1 = *this;
    return *this - point;
}

double CVector::pointtoVector(CVector line, CVector point, CVector* hitpoint) const
{
    // The same foot as in ppprojection, but from the line argument, which must not be zero; this
    // object takes no part and stays unchanged.
    const CVector foot = line * (point.dot(line) / line.dot(line));
    if (hitpoint)
        *hitpoint = foot;
    const CVector d = foot - point;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

bool CVector::pointinRegion(CVector point, CVector region) const
{
    // Both points are converted to pixels first, so the 5-pixel tolerance covers a different world
    // distance as the view changes. The free function of the same name allows 10.
    const CPoint p1 = point;
    const CPoint p2 = region;
    return pixelsWithin(p1, p2, 5);
}

CPoint CVector::divideVect(CVector ptDebut, CVector ptEnd) const
{
    CVector mid = (ptDebut + ptEnd) / 2;
    return CPoint(mid);
}

namespace {
// Work-plane coordinates (a, b, c) as the world direction a*vrx + b*vry + c*vrz.
CVector throughAxes(const CVector& v)
{
    CVector vrx = CVector().getcoorx();
    CVector vry = CVector().getcoory();
    CVector vrz = CVector().getcoorz();
    return vrx * v.x + vry * v.y + vrz * v.z;
}
}  // namespace

CVector CVector::intersect(CVector v, unsigned char plain, double* det)
{
    // Each operand stands for a line x*X + y*Y + 1 = 0, or x*X + y*Y = 0 when its w is 0, and the
    // result is the cross product of the two coefficient triples. With plain set, (-0.5, 0) and
    // (0, -0.25), both with w = 1, are the lines X = 2 and Y = 4: det is 0.125, and (0.25, 0.5)
    // divided by it gives (2, 4).
    CVector l1 = plain ? *this : throughAxes(*this);
    CVector l2 = plain ? v : throughAxes(v);
    const double w0 = w;
    if (w0 != 0) {
        l1.x *= w0;
        l1.y *= w0;
    }
    if (l2.w != 0) {
        l2.x *= l2.w;
        l2.y *= l2.w;
    }
    CVector res;
    res.w = l1.x * l2.y - l1.y * l2.x;
    // Stored before the division, so the caller gets the raw determinant, which is 0 for parallel
    // lines.
    if (det)
        *det = res.w;
    res.x = l1.y * l2.w - l2.y * w0;
    res.y = l2.x * w0 - l1.x * l2.w;
    if (std::fabs(res.w) > 0) {
        res.x /= res.w;
        res.y /= res.w;
        res.w = 1;
    } else {
        // Parallel lines keep the undivided x and y, with w = 0 as the mark. When plain is not
        // set, the mapping below builds a new vector without this mark, so det is what tells the
        // caller.
        res.w = 0;
    }
    // The call changes this object: a non-zero w becomes 1. The line stays the same, because w
    // multiplied all its coefficients, but det from a later call can differ in scale.
    w = w0 != 0 ? 1 : 0;
    if (!plain)
        res = throughAxes(res);
    return res;
}

// ---- file record ---------------------------------------------------------

void CVector::savefile(CFile& file) const
{
    V{x, y, z, w}.savefile(file);
}

void CVector::savefile(CRecordWriter& out) const
{
    V{x, y, z, w}.savefile(out);
}

void CVector::openfile(CFile& file)
{
    V v;
    v.openfile(file);
    x = v.x;
    y = v.y;
    z = v.z;
    w = v.w;
}

int64_t CVector::Readfile(CFile& file)
{
    int64_t pos = 0;
    for (int i = 0; i < 4; ++i)
        pos = file.Seek(8, CFile::current);
    return pos;
}

// ---- free functions ------------------------------------------------------

double absc(const CVector v, unsigned char plain)
{
    if (plain)
        return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // Measures the vector after mapping it through the work-plane axes, so the result matches the
    // plain length only while those axes are orthonormal.
    const CVector a = throughAxes(v);
    return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
}

double argu(const CVector v, unsigned char plain)
{
    const CVector a = throughAxes(v);
    if (plain)
        return std::atan2(v.y, v.x);
    return std::atan2(a.y, a.x);
}

CVector polarc(double abs, double arg, unsigned char plain)
{
    if (plain)
        return CVector(abs * std::cos(arg), abs * std::sin(arg), 0, 1);
    CVector vrx = CVector().getcoorx();
    CVector vry = CVector().getcoory();
    return vrx * (abs * std::cos(arg)) + vry * (abs * std::sin(arg));
}

double angleBetween(CVector v1, CVector v2)
{
    const float len1 = float(absc(v1, false));
    const float len2 = float(absc(v2, false));
    const float d = float(v1.dot(v2));
    // Neither vector may be zero, or this becomes NaN. Rounding can push the quotient just past 1
    // or -1, where acos has no value, so both ends are answered before acos is called.
    const float a = d / (len1 * len2);
    if (a >= 1)
        return 0;
    if (a <= -1)
        return pi;
    const CVector c = v1 * v2;
    const float ang = std::acos(a);
    // The z of the cross product gives the sign. With unit axes, (1, 0, 0) to (0, 1, 0) is +pi/2
    // and the reverse is -pi/2; a z of exactly 0 takes the negative branch.
    return c.z > 0 ? ang : -ang;
}

bool pointinRegion(CVector point, CVector region)
{
    const CPoint p1 = point;
    const CPoint p2 = region;
    return pixelsWithin(p1, p2, 10);
}

double pointtoVector(CVector line, CVector point, CVector* hitpoint)
{
    const CVector foot = line * (point.dot(line) / line.dot(line));
    if (hitpoint)
        *hitpoint = foot;
    return absc(foot - point, false);
}

int orientation(CVector v1, CVector v2, CVector v3)
{
    // Twice the signed area of the triangle in x-y. Counter-clockwise gives -1: (0, 0), (1, 0),
    // (0, 1) has o = 1. Only an exact 0 counts as collinear, as there is no tolerance.
    const double o = (v2.x - v1.x) * (v3.y - v1.y) - (v3.x - v1.x) * (v2.y - v1.y);
    if (o > 0)
        return -1;
    if (o < 0)
        return 1;
    return 0;
}

CVector getcamor()
{
    return CVector::getcamor();
}

// ---- isclose ---------------------------------------------------------------

bool isclose::operator()(CVector v1, CVector v2) const
{
    // Orders points by their distance from v. The strict comparison makes equally distant points
    // equivalent, which the standard sorting algorithms require.
    return ::absc(v1 - v, true) < ::absc(v2 - v, true);
}
