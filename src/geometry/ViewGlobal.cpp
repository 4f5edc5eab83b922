// The single global view held in CVector's statics and the conversions through it:
// world point to pixel and back, the in-place matrix transforms, the work-plane
// axes and the plane snap. All of it is process-wide and used from the UI thread only.
#include "platform/Truncate.h"
#include "geometry/TVector.h"
#include "geometry/PixelRound.h"
#include "geometry/Vector.h"

#include <cmath>
#include <limits>

// ---- statics -------------------------------------------------------------

CVector::V CVector::vecx, CVector::vecy, CVector::vecz, CVector::vec0;
// Projection to pixels reads these inverse columns, while the constructor from a pixel reads the
// forward ones, so a pixel returns from a round trip only if both sets describe the same
// transform.
CVector::V CVector::vecix, CVector::veciy, CVector::veciz, CVector::veci0;
CVector::V CVector::pvecx, CVector::pvecy, CVector::pvecz, CVector::pvec0;
CVector::V CVector::pvecix, CVector::pveciy, CVector::pveciz, CVector::pveci0;
double CVector::n = 500;
double CVector::f = 100000;
double CVector::r = 550;
double CVector::l = -550;
double CVector::t = 425;
double CVector::b = -425;
double CVector::Sx = 1100;
// Negative because pixel y runs from 0 at the bottom edge to negative values at the top: view y
// -425 gives pixel 0 and view y 425 gives -850.
double CVector::Sy = -850;
unsigned char CVector::perspec = 0;
CVector::PLANESNAP CVector::planesnap = CVector::front;

void CVector::resetGlobalView()
{
    // With zero matrices each point lands at view (0, 0, 0), which in parallel projection is the
    // screen centre (550, -425), until the columns are filled. The scalars below repeat the
    // initial values of the definitions above, so a change to one list belongs in the other too.
    for (V* m : {&vecx, &vecy, &vecz, &vec0, &vecix, &veciy, &veciz, &veci0, &pvecx, &pvecy, &pvecz,
                 &pvec0, &pvecix, &pveciy, &pveciz, &pveci0})
        *m = V{};
    n = 500;
    f = 100000;
    r = 550;
    l = -550;
    t = 425;
    b = -425;
    Sx = 1100;
    Sy = -850;
    perspec = 0;
    planesnap = front;
}

namespace {
// p.x*cx + p.y*cy + p.z*cz + p.w*c0, all four components from the same input.
CVector::V apply(const CVector::V& cx, const CVector::V& cy, const CVector::V& cz, const CVector::V& c0,
                 double px, double py, double pz, double pw)
{
    // The weight pw scales the origin column: 1 adds the translation in full, and 0 leaves a
    // direction untranslated.
    return CVector::V{px * cx.x + py * cy.x + pz * cz.x + pw * c0.x,
                      px * cx.y + py * cy.y + pz * cz.y + pw * c0.y,
                      px * cx.z + py * cy.z + pz * cz.z + pw * c0.z,
                      px * cx.w + py * cy.w + pz * cz.w + pw * c0.w};
}

CVector::V applyW(double px, double py, double pz, double pw)
{
    return apply(CVector::vecx, CVector::vecy, CVector::vecz, CVector::vec0, px, py, pz, pw);
}

CVector::V applyWi(double px, double py, double pz, double pw)
{
    return apply(CVector::vecix, CVector::veciy, CVector::veciz, CVector::veci0, px, py, pz, pw);
}

CVector::V applyP(double px, double py, double pz, double pw)
{
    return apply(CVector::pvecx, CVector::pvecy, CVector::pvecz, CVector::pvec0, px, py, pz, pw);
}

CVector::V applyPi(double px, double py, double pz, double pw)
{
    return apply(CVector::pvecix, CVector::pveciy, CVector::pveciz, CVector::pveci0, px, py, pz, pw);
}

// Truncation toward zero, held at the ends of the int range.
int truncPixel(double v)
{
    return truncInt32(v);
}

double clampUnit(double v)
{
    // A NaN fails both comparisons and is returned as it is.
    return v < -1 ? -1 : (v > 1 ? 1 : v);
}
}  // namespace

// ---- world point to pixel --------------------------------------------------

namespace {
// The view coordinates of a world point: through W^-1, then P^-1.
CVector::V viewOf(const CVector& p)
{
    // The order matters: W^-1 takes the point to the work plane, and P^-1 expects work-plane
    // coordinates. The w that comes out of the first step weights the translation of the second.
    const CVector::V p1 = applyWi(p.x, p.y, p.z, p.w);
    return applyPi(p1.x, p1.y, p1.z, p1.w);
}

// The pixel of view coordinates vc; under perspective a point in the camera's plane
// has no image and is projected at the depth 0.1, as getDepth does (vc.z changed).
void exactPixelOf(CVector::V& vc, double& px, double& py)
{
    using CV = CVector;
    double x1, y1;
    // Both branches scale the view volume to -1..1. With n = 500 and a width of 1100, view x 110
    // at depth 500 gives 1000 / 1100 * 110 / 500 = 0.2, the same as the parallel branch; at depth
    // 1000 perspective halves it to 0.1.
    if (CV::perspec) {
        if (vc.z == 0)
            vc.z = 0.1;
        x1 = (2 * CV::n / (CV::r - CV::l)) * vc.x / vc.z;
        y1 = (2 * CV::n / (CV::t - CV::b)) * vc.y / vc.z;
    } else {
        x1 = (2 / (CV::r - CV::l)) * vc.x;
        y1 = (2 / (CV::t - CV::b)) * vc.y;
    }
    // Maps -1..1 onto 0..Sx, so 0.2 becomes 1.2 * 1100 / 2 = 660. The negative Sy turns the y axis
    // over in the same step.
    px = (x1 + 1) * CV::Sx / 2;
    py = (y1 + 1) * CV::Sy / 2;
}

CPoint pixelOf(CVector::V& vc)
{
    double px = 0, py = 0;
    exactPixelOf(vc, px, py);
    return CPoint(pixelCoordinate(px), pixelCoordinate(py));
}
}  // namespace

// Flattened: the whole projection inlined into one loop, the view read once a point.
[[gnu::flatten]] void CVector::pixels(const CVector* points, std::size_t count, POINT* out)
{
    // Each pixel comes from the same two helpers as the conversion to CPoint, which keeps the two
    // results identical. The caller provides room for count entries in out.
    for (std::size_t i = 0; i < count; ++i) {
        V vc = viewOf(points[i]);
        out[i] = pixelOf(vc);
    }
}

CVector::Projection CVector::project() const
{
    V vc = viewOf(*this);
    // Must run before vc is copied into the result, because pixelOf may replace a zero depth in vc
    // by 0.1 and the returned view has to show the depth really used.
    const CPoint pixel = pixelOf(vc);
    return Projection{pixel, CVector(vc.x, vc.y, vc.z, 1)};
}

CVector::operator CPoint() const
{
    V vc = viewOf(*this);
    return pixelOf(vc);
}

void CVector::exactPixel(double& x, double& y) const
{
    V vc = viewOf(*this);
    exactPixelOf(vc, x, y);
}

CVector CVector::getDepth(CVector* view) const
{
    const V pc = viewOf(*this);
    double xc = pc.x, yc = pc.y, zc = pc.z;
    const double wc = pc.w;
    double w1 = 1;
    double x1, y1, z1;
    // Perspective depth runs from 0 on the near plane (zc = n) to 1 on the far plane (zc = f). A
    // point behind the camera is taken at depth 0.1 and marked by weight 0; a point in the
    // camera's plane also gets 0.1 but keeps weight 1.
    if (perspec) {
        x1 = (2 * n / (r - l)) * xc;
        y1 = (2 * n / (t - b)) * yc;
        if (zc < 0) {
            w1 = 0;
            zc = 0.1;
        } else if (zc == 0) {
            zc = 0.1;
        }
        x1 /= zc;
        y1 /= zc;
        z1 = (f / (f - n)) * (1 - n / zc);
    } else {
        x1 = (2 / (r - l)) * xc;
        y1 = (2 / (t - b)) * yc;
        // Points outside the volume are held at its edge in parallel projection; the perspective
        // branch lets them run past the screen.
        y1 = clampUnit(y1);
        x1 = clampUnit(x1);
        // A negative depth is replaced by a positive reciprocal, -2 becoming 0.05, and *view
        // receives this replaced value.
        if (zc < 0)
            zc = -1 / (10 * zc);
        z1 = (-2 * zc) / (f - n) + (-(f + n) / (f - n)) * wc - f;
        w1 = wc;
    }
    if (view)
        *view = CVector(xc, yc, zc, 1);
    // Scales by Sx - 1 and Sy - 1, where exactPixelOf uses Sx and Sy, so the positions of the two
    // can differ by up to a pixel across the screen.
    const double px = (x1 + 1) * (Sx - 1) / 2;
    const double py = (y1 + 1) * (Sy - 1) / 2;
    return CVector(px, py, z1, w1);
}

bool CVector::isOn() const
{
    // Tests depth alone; a point beyond the side edges of the view can still pass. Under
    // perspective with the start planes, the limit lies at a view depth of about 250.6.
    return getDepth().z > -1;
}

CPoint CVector::cP() const
{
    double x1 = (2 * n / (r - l)) * x;
    double y1 = (2 * n / (t - b)) * y;
    const double w1 = (-2 * f * n / (f - n)) * z;
    x1 = clampUnit(x1);
    y1 = clampUnit(y1);
    // A z of 0 makes w1 zero; the clamped values are then used undivided.
    if (w1 != 0) {
        x1 /= w1;
        y1 /= w1;
    }
    const double px = (Sx - 1) * (x1 + 1) / 2;
    const double py = (Sy - 1) * (y1 + 1) / 2;
    return CPoint(truncPixel(px), truncPixel(py));
}

// ---- pixel to world point --------------------------------------------------

CVector::CVector(const CPoint point)
{
    // Inverse of the orthographic projection at one world unit per pixel: the pixel
    // becomes a point on the near plane of the camera.
    // Worked in doubles: a pixel held at the end of the int32 range has no int negation.
    x = double(point.x) - Sx / 2;
    // Undoes the flipped y axis: with Sy = -850, pixel y -850 becomes 850 - 425 = 425, the top
    // edge. In x, pixel 660 becomes 660 - 550 = 110.
    y = -double(point.y) + Sy / 2;
    z = n;
    w = 1;
    // The reverse order of viewOf: P takes the view point to the work plane, then W takes it to
    // the world.
    const V pc = applyP(x, y, z, w);
    const V pw = applyW(pc.x, pc.y, pc.z, pc.w);
    x = pw.x;
    y = pw.y;
    z = pw.z;
    w = pw.w;
}

void CVector::v2D()
{
    // Takes the pixel before any member is overwritten, since the conversion reads x, y, z and w.
    // The weight w stays as it was.
    const CPoint p = *this;
    x = p.x;
    y = p.y;
    z = 0;
}

void CVector::v3D()
{
    // x and y are read as a pixel and must fit an int; their fractions are cut off. The old z
    // plays no part, and w is not updated.
    const CVector p{CPoint(int(x), int(y))};
    x = p.x;
    y = p.y;
    z = p.z;
}

// ---- in-place transforms -----------------------------------------------------

void CVector::world()
{
    const V p = applyW(x, y, z, w);
    x = p.x, y = p.y, z = p.z, w = p.w;
}

void CVector::worldi()
{
    const V p = applyWi(x, y, z, w);
    x = p.x, y = p.y, z = p.z, w = p.w;
}

void CVector::viewi()
{
    const V p = applyPi(x, y, z, w);
    x = p.x, y = p.y, z = p.z, w = p.w;
}

void CVector::assignF()
{
    const V p = applyP(x, y, z, w);
    x = p.x, y = p.y, z = p.z, w = p.w;
}

void CVector::assign(CVector v)
{
    // Unlike world(), this keeps v.w as the weight and drops the w computed by the matrix. v is a
    // copy, so a vector may be assigned to itself.
    x = v.x, y = v.y, z = v.z, w = v.w;
    const V p = applyW(x, y, z, w);
    x = p.x, y = p.y, z = p.z;
}

void CVector::assign(CVector vec, unsigned char /*point*/)
{
    *this = carried(vecx, vecy, vecz, vec0, vec);
}

CVector CVector::carried(const V& cx, const V& cy, const V& cz, const V& c0, CVector vec)
{
    CVector q;
    q.x = vec.x, q.y = vec.y, q.z = vec.z;
    // Coordinates are multiplied by the weight before the matrix and divided by the resulting one
    // afterwards, so the translation counts once whatever the weight. With x = 2, w = 2 and a move
    // of 10: 4 + 2 * 10 = 24, and 24 / 2 = 12. Weight 0 skips the scaling and also removes the
    // translation.
    if (vec.w != 0) {
        q.x *= vec.w;
        q.y *= vec.w;
        q.z *= vec.w;
    }
    q.w = vec.w;
    const V p = apply(cx, cy, cz, c0, q.x, q.y, q.z, q.w);
    q.x = p.x, q.y = p.y, q.z = p.z, q.w = p.w;
    if (q.w != 0) {
        q.x /= q.w;
        q.y /= q.w;
        q.z /= q.w;
    }
    return q;
}

void CVector::assignInv(CVector v)
{
    // v.w is not read: the receiver's own w decides how much of the translation applies, so it
    // must be set beforehand.
    x = v.x, y = v.y, z = v.z;
    const V p = applyWi(x, y, z, w);
    x = p.x, y = p.y, z = p.z, w = p.w;
}

void CVector::assignLP(CVector v)
{
    // With vec0.w at 1, the reduced column has w = 0, and the weight of the result comes from the
    // axis columns alone.
    const V o{vec0.x, vec0.y, vec0.z, vec0.w - 1};
    const V p = apply(vecx, vecy, vecz, o, v.x, v.y, v.z, v.w);
    x = p.x, y = p.y, z = p.z, w = p.w;
}

void CVector::assignPL(CVector v)
{
    // With vec0.w at 1, this column is the axis part of W applied to -vec0, so a point has the
    // origin subtracted before the axes act. For unit axes and vec0 = (10, 0, 0), the point (12,
    // 0, 0) becomes (2, 0, 0).
    const V o = applyW(-vec0.x, -vec0.y, -vec0.z, 1 - vec0.w);
    const V p = apply(vecx, vecy, vecz, o, v.x, v.y, v.z, v.w);
    x = p.x, y = p.y, z = p.z;
    w = v.w;
}

// ---- reading the view ----------------------------------------------------------

CVector CVector::camxyz() const
{
    return project().view;
}

CVector CVector::getcamor()
{
    return CVector(pvec0.x, pvec0.y, pvec0.z, 1);
}

CVector CVector::getcamx()
{
    // Reads a row across the three axis columns of P, not the column pvecx. For a pure rotation
    // that row equals the first column of the inverse.
    return CVector(pvecx.x, pvecy.x, pvecz.x, 0);
}

CVector CVector::getcamy()
{
    return CVector(pvecx.y, pvecy.y, pvecz.y, 0);
}

CVector CVector::getcamz()
{
    return CVector(pvecx.z, pvecy.z, pvecz.z, 0);
}

CVector CVector::getscrtop()
{
    return CVector(l, t, 0, 1);
}

CVector CVector::getscrb()
{
    return CVector(r, b, 0, 1);
}

CVector CVector::getscrbot()
{
    return CVector(r, b, 0, 1);
}

CVector CVector::sgetscrb()
{
    return CVector(0, 0, 0, 1);
}

CVector CVector::sgetscrtop()
{
    return CVector(double(int(Sx)), double(int(Sy)), 0, 1);
}

CSize CVector::getScreen()
{
    // The height is negative, like Sy: the start values give (1100, -850).
    return CSize(int(Sx), int(Sy));
}

unsigned char CVector::getPerspective()
{
    return perspec;
}

float CVector::getnearplane()
{
    return float(n);
}

float CVector::getfarplane()
{
    return float(f);
}

CVector::PLANESNAP CVector::getplanesnap()
{
    return planesnap;
}

CVector CVector::getcoorx()
{
    // The matrix column is the answer when no plane snap is set; otherwise the next call
    // overwrites it with the fixed axis. w is left alone.
    x = vecx.x, y = vecx.y, z = vecx.z;
    snapcoortoplane(*this, 0);
    return *this;
}

CVector CVector::getcoory()
{
    x = vecy.x, y = vecy.y, z = vecy.z;
    snapcoortoplane(*this, 1);
    return *this;
}

CVector CVector::getcoorz()
{
    x = vecz.x, y = vecz.y, z = vecz.z;
    snapcoortoplane(*this, 2);
    return *this;
}

CVector CVector::getcooro()
{
    x = vec0.x, y = vec0.y, z = vec0.z;
    return *this;
}

// ---- changing the view -----------------------------------------------------------

void CVector::setScreen(int wd, int ht)
{
    // The edges use integer division: 801 by 600 gives Sx = 800, Sy = -599, x edges of 400 and
    // -400, y edges of 300 and -300. Both sizes must be at least 2, or opposite edges coincide and
    // the projections divide by zero. Any earlier zoom is discarded.
    Sx = wd - 1;
    Sy = 1 - ht;
    r = wd / 2;
    l = (-wd) / 2;
    t = ht / 2;
    b = (-ht) / 2;
}

void CVector::zoom(double zr)
{
    // Extent and edges shrink together, so the scale from view units to pixels does not change;
    // the centre moves instead, from 550 to 275 for zr = 2. zr must not be 0.
    Sx /= zr;
    Sy /= zr;
    r /= zr;
    l /= zr;
    t /= zr;
    b /= zr;
}

void CVector::setperspective()
{
    // Toggles: each call switches between parallel and perspective, so two calls restore the mode.
    perspec = perspec ? 0 : 1;
}

void CVector::setnearplane(float v)
{
    n = v;
}

void CVector::setfarplane(float v)
{
    f = v;
}

void CVector::setcamor(CVector v)
{
    pvec0.x = v.x, pvec0.y = v.y, pvec0.z = v.z;
    pveci0.x = v.x, pveci0.y = v.y, pveci0.z = v.z;
}

void CVector::translatecamxy(CVector v)
{
    pvec0.x += v.x;
    pvec0.y += v.y;
}

void CVector::translatecamz(CVector v)
{
    pvec0.z += v.z;
}

CString CVector::setplanesnap(CString s)
{
    // Recorded before planesnap changes. Passing the returned string back in restores the earlier
    // plane, because a string matching none of the three names selects snapnull.
    CString previous;
    switch (planesnap) {
    case front: previous = "front"; break;
    case left: previous = "left"; break;
    case top: previous = "top"; break;
    case snapnull: break;
    }
    if (s == "front")
        planesnap = front;
    else if (s == "left")
        planesnap = left;
    else if (s == "top")
        planesnap = top;
    else
        planesnap = snapnull;
    return previous;
}

void CVector::snapcoortoplane(CVector& v, int i)
{
    // Indexed by plane, then by axis, so the rows must keep the order of the PLANESNAP values. The
    // x axis of left, for example, is (0, 0, 1).
    static const double axes[3][3][3] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},   // front
        {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}},   // left
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},  // top
    };
    // snapnull has the value 3 and would index past the table, so it leaves here with v unchanged,
    // as does an axis number outside 0..2.
    if (planesnap == snapnull || i < 0 || i > 2)
        return;
    const double* a = axes[planesnap][i];
    v.x = a[0], v.y = a[1], v.z = a[2];
}

bool CVector::snaptoplane(CVector& v)
{
    if (planesnap == snapnull)
        return false;
    CTVector tv;
    tv.pushTransform();
    tv.Project(CVector(0, 0, 1, 1));
    tv.endT();
    // assign reads the world matrix as it stands at this moment, so this call has to stay ahead of
    // popTransform.
    v.assign(v);
    tv.popTransform();
    return true;
}
