// Axis-aligned box: growth, containment, overlap, the slab test for rays, plane
// classification and sweep, normalised box coordinates and the wire-box display.
// Pixels always mean the projection of the global view (CVector::operator CPoint).
#include "geometry/AABB.h"

#include "platform/DC.h"
#include "platform/Gdi.h"
#include "platform/String.h"

namespace {

CPoint pixelOf(CVector v)
{
    return static_cast<CPoint>(v);
}

// The digit is formed as '0' + index, so index must stay within 0..9; the callers here pass corner
// numbers 0..7.
void label(CDC* hdc, CVector v, int index)
{
    const CPoint p = pixelOf(v);
    hdc->TextOut(p.x, p.y, CString(static_cast<char>('0' + index)));
}

// Draws from the DC's current position, so a MoveTo or an earlier line must have set the start.
// The line leaves the position at this corner, which lets successive calls chain into an outline.
void lineToCorner(CDC* hdc, const CAABB& box, int index, bool withLabel)
{
    const CVector c = box.corner(index);
    const CPoint p = pixelOf(c);
    hdc->LineTo(p.x, p.y);
    if (withLabel)
        label(hdc, c, index);
}

} // namespace

CAABB::CAABB()
{
    empty();
}


void CAABB::empty()
{
    min.x = min.y = min.z = grossnum;
    max.x = max.y = max.z = -grossnum;
}

// One inverted axis is enough to make the box empty. A box holding a single point has min equal to
// max and is not empty.
bool CAABB::isEmpty() const
{
    return min.x > max.x || min.y > max.y || min.z > max.z;
}

CVector CAABB::corner(int i) const
{
    return CVector((i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 4) ? max.z : min.z, 1.0);
}

CVector CAABB::center()
{
    return (min + max) * 0.5;
}

CVector CAABB::size()
{
    return max - min;
}

// An empty box gives a negative volume, the product of three negative extents, and a box flat on
// one axis gives 0. Test isEmpty first where the sign matters.
double CAABB::volume()
{
    return (max.x - min.x) * (max.y - min.y) * (max.z - min.z);
}

double CAABB::diagonal()
{
    const double dx = max.x - min.x;
    const double dy = max.y - min.y;
    const double dz = max.z - min.z;
    return dx * dx + dy * dy + dz * dz;
}

// Takes a pointer, so boxes are compared as box == &other; b is read unchecked and must not be
// null.
int CAABB::operator==(CAABB* b)
{
    return (min == b->min && max == b->max) ? 1 : 0;
}

void CAABB::add(const CAABB& box)
{
    uniteBox(min, max, box.min, box.max);
}

void CAABB::add(CPoint& p)
{
    // Setting both z bounds also replaces the sentinels of an empty box, so one pixel is enough to
    // make it non-empty. A world box passed through here loses its depth.
    min.z = max.z = 0;
    const double px = p.x;
    const double py = p.y;
    // The tests are independent, not else-if, because the first pixel added to an empty box has to
    // replace both bounds: it is below +grossnum and above -grossnum at once.
    if (px < min.x) min.x = px;
    if (px > max.x) max.x = px;
    if (py < min.y) min.y = py;
    if (py > max.y) max.y = py;
}

// A negative radius shrinks the box and can invert it. An ordinary radius is lost in rounding
// against the sentinels, so an empty box stays empty.
void CAABB::inflate(float radius)
{
    max.x += radius;
    max.y += radius;
    max.z += radius;
    min.x -= radius;
    min.y -= radius;
    min.z -= radius;
}

bool CAABB::containpts(const CVector& p) const
{
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
}

bool CAABB::ccontainpts(CPoint p)
{
    CAABB screen;
    screen.empty();
    // All eight corners are projected because under a turned view any of them may give an extreme
    // pixel; min and max alone would not bound the picture.
    for (int i = 0; i < 8; ++i) {
        CPoint q = pixelOf(corner(i));
        screen.add(q);
    }
    CVector v;
    v.x = p.x;
    v.y = p.y;
    // Matches the z of 0 that add(CPoint&) gave the pixel box, so the depth test in containpts
    // passes and only x and y decide.
    v.z = 0;
    return screen.containpts(v);
}

// Clamps each axis on its own, so a point inside comes back with its own coordinates. For a box
// 0..10 on each axis, (12, 5, -3) gives (10, 5, 0).
CVector CAABB::closestPt(const CVector& p) const
{
    auto clamp = [](double v, double lo, double hi) { return v < lo ? lo : (v > hi ? hi : v); };
    CVector r;
    r.x = clamp(p.x, min.x, max.x);
    r.y = clamp(p.y, min.y, max.y);
    r.z = clamp(p.z, min.z, max.z);
    return r;
}

bool CAABB::is_stabbed(CVector v)
{
    return v.x >= min.x && v.x <= max.x && v.y >= min.y && v.y <= max.y;
}

namespace {

// Takes the larger min and the smaller max on each axis: 0..10 and 6..15 give 6..10, and boxes
// that only touch give zero extent. Each bound is read before it is written, so out may be one of
// the inputs.
void writeIntersection(const CAABB& a, const CAABB& b, CAABB* out)
{
    auto larger = [](double u, double v) { return u > v ? u : v; };
    auto smaller = [](double u, double v) { return u < v ? u : v; };
    out->min.x = larger(a.min.x, b.min.x);
    out->max.x = smaller(a.max.x, b.max.x);
    out->min.y = larger(a.min.y, b.min.y);
    out->max.y = smaller(a.max.y, b.max.y);
    out->min.z = larger(a.min.z, b.min.z);
    out->max.z = smaller(a.max.z, b.max.z);
}

} // namespace

bool CAABB::intersectAABB(const CAABB& box2, CAABB* boxIntersect) const
{
    if (min.x > box2.max.x || max.x < box2.min.x) return false;
    if (min.y > box2.max.y || max.y < box2.min.y) return false;
    if (min.z > box2.max.z || max.z < box2.min.z) return false;
    if (boxIntersect)
        writeIntersection(*this, box2, boxIntersect);
    return true;
}

bool CAABB::intersectAABB2(const CAABB& box2, CAABB* boxIntersect) const
{
    if (min.x > box2.max.x || max.x < box2.min.x) return false;
    if (min.y > box2.max.y || max.y < box2.min.y) return false;
    // Depth was not tested, so for boxes apart in z the result has min.z above max.z and isEmpty
    // answers true, although this method returns true.
    if (boxIntersect)
        writeIntersection(*this, box2, boxIntersect);
    return true;
}

float CAABB::rayIntersect(const CVectorm& rayOrg, const CVectorm& rayDelta, CVectorm* returnNormal) const
{
    bool inside = true;

    // Distance to the nearer slab plane on each axis, as a fraction of rayDelta;
    // -1 when the origin lies within that slab. The comparison before each
    // division already rejects a zero ray component.
    float xt, xn = 0.0f;
    // With a box 0..10 on each axis, origin (-5, 5, 5) and rayDelta (20, 0, 0), xt is 5, then 5 /
    // 20 = 0.25, while y and z keep -1. The entry is at 0.25 with normal (-1, 0, 0).
    if (rayOrg.x < min.x) {
        xt = min.x - rayOrg.x;
        // Rejects a ray pointing away as well as one that ends before the plane, so rayDelta's
        // length limits the reach and a surviving fraction lies above 0 and at most 1.
        if (xt > rayDelta.x) return kNoIntersection;
        xt /= rayDelta.x;
        inside = false;
        xn = -1.0f;
    } else if (rayOrg.x > max.x) {
        xt = max.x - rayOrg.x;
        if (xt < rayDelta.x) return kNoIntersection;
        xt /= rayDelta.x;
        inside = false;
        xn = 1.0f;
    } else {
        xt = -1.0f;
    }

    float yt, yn = 0.0f;
    if (rayOrg.y < min.y) {
        yt = min.y - rayOrg.y;
        if (yt > rayDelta.y) return kNoIntersection;
        yt /= rayDelta.y;
        inside = false;
        yn = -1.0f;
    } else if (rayOrg.y > max.y) {
        yt = max.y - rayOrg.y;
        if (yt < rayDelta.y) return kNoIntersection;
        yt /= rayDelta.y;
        inside = false;
        yn = 1.0f;
    } else {
        yt = -1.0f;
    }

    float zt, zn = 0.0f;
    if (rayOrg.z < min.z) {
        zt = min.z - rayOrg.z;
        if (zt > rayDelta.z) return kNoIntersection;
        zt /= rayDelta.z;
        inside = false;
        zn = -1.0f;
    } else if (rayOrg.z > max.z) {
        zt = max.z - rayOrg.z;
        if (zt < rayDelta.z) return kNoIntersection;
        zt /= rayDelta.z;
        inside = false;
        zn = 1.0f;
    } else {
        zt = -1.0f;
    }

    // No face is crossed when the origin is inside, so the reported normal is the reversed ray
    // direction.
    if (inside) {
        if (returnNormal) {
            *returnNormal = -rayDelta;
            returnNormal->normalize();
        }
        return 0.0f;
    }

    // The farthest slab plane is the candidate entry; ties keep x, then y.
    int which = 0;
    // The ray is inside the box only once it has passed the entry plane on each axis, hence the
    // largest fraction. The -1 of an axis already within its slab can't win, since the outside
    // axes have positive fractions.
    float t = xt;
    if (yt > t) {
        which = 1;
        t = yt;
    }
    if (zt > t) {
        which = 2;
        t = zt;
    }

    // The hit point lies on the chosen plane, so only the other two coordinates are checked
    // against the face; outside them the ray misses the box.
    switch (which) {
    case 0: {
        const float y = rayOrg.y + rayDelta.y * t;
        if (y < min.y || y > max.y) return kNoIntersection;
        const float z = rayOrg.z + rayDelta.z * t;
        if (z < min.z || z > max.z) return kNoIntersection;
        if (returnNormal) *returnNormal = CVectorm(xn, 0.0f, 0.0f);
        break;
    }
    case 1: {
        const float x = rayOrg.x + rayDelta.x * t;
        if (x < min.x || x > max.x) return kNoIntersection;
        const float z = rayOrg.z + rayDelta.z * t;
        if (z < min.z || z > max.z) return kNoIntersection;
        if (returnNormal) *returnNormal = CVectorm(0.0f, yn, 0.0f);
        break;
    }
    default: {
        const float x = rayOrg.x + rayDelta.x * t;
        if (x < min.x || x > max.x) return kNoIntersection;
        const float y = rayOrg.y + rayDelta.y * t;
        if (y < min.y || y > max.y) return kNoIntersection;
        if (returnNormal) *returnNormal = CVectorm(0.0f, 0.0f, zn);
        break;
    }
    }
    return t;
}

namespace {

// Smallest and largest value of n.p over the box's corners, summed in floats.
void planeExtent(const CAABB& box, const CVector& n, float& minD, float& maxD)
{
    minD = 0.0f;
    maxD = 0.0f;
    const double a[3] = {n.x, n.y, n.z};
    const double lo[3] = {box.min.x, box.min.y, box.min.z};
    const double hi[3] = {box.max.x, box.max.y, box.max.z};
    for (int k = 0; k < 3; ++k) {
        // The sign of each normal component tells which bound gives the smaller product, which
        // avoids visiting eight corners. With n = (1, -1, 0) and a box 0..10, minD is 0 - 10 = -10
        // and maxD is 10 - 0 = 10.
        if (a[k] > 0) {
            minD += a[k] * lo[k];
            maxD += a[k] * hi[k];
        } else {
            minD += a[k] * hi[k];
            maxD += a[k] * lo[k];
        }
    }
}

} // namespace

int CAABB::classifyPlane(CVector& n, float d) const
{
    float minD, maxD;
    planeExtent(*this, n, minD, maxD);
    // Touching counts as being on that side. A flat box lying in the plane meets both conditions
    // and gets 1, because this test comes first.
    if (minD >= d) return 1;
    if (maxD <= d) return -1;
    return 0;
}

float CAABB::intersectplane(CVector& n, float planeD, CVector& dyn) const
{
    const float dot = n.dot(dyn);
    if (dot >= 0.0f) return kNoIntersection; // moving away or parallel

    float minD, maxD;
    planeExtent(*this, n, minD, maxD);
    if (maxD <= planeD) return kNoIntersection; // wholly behind the plane

    // The corner with the smallest n.p arrives first. A box spanning z 5..8 that moves along (0,
    // 0, -1) towards the plane z = 0 has minD 5 and dot -1, so t = (0 - 5) / -1 = 5.
    const float t = (planeD - minD) / dot;
    if (t < 0.0f) return 0.0f; // already touching or crossing
    return t;
}

CVector CAABB::getParam(CVector p)
{
    CVector r;
    // The exact comparison guards the division. Points outside the box give values outside 0..1;
    // nothing is clamped.
    r.x = (max.x == min.x) ? kFlatAxisParam : (p.x - min.x) / (max.x - min.x);
    // Flipped, so max.y maps to 0 and min.y to 1: with y from 0 to 10, p.y = 2 gives 0.8.
    r.y = (max.y == min.y) ? kFlatAxisParam : 1 - (p.y - min.y) / (max.y - min.y);
    r.z = (max.z == min.z) ? kFlatAxisParam : (p.z - min.z) / (max.z - min.z);
    return r;
}

CAABB::operator CRect()
{
    return CRect(pixelOf(min), pixelOf(max));
}

void CAABB::draw(CDC* hdc)
{
    CPen pen(PS_SOLID, 3, RGB(52, 120, 221));
    CBrush brush(RGB(0, 0, 0));
    CPen* oldPen = hdc->SelectObject(&pen);
    CBrush* oldBrush = hdc->SelectObject(&brush);

    // Front face 0, 1, 3, 2 and back to 0.
    const CVector c0 = corner(0);
    const CPoint p0 = pixelOf(c0);
    hdc->MoveTo(p0.x, p0.y);
    label(hdc, c0, 0);
    // The order 1, 3, 2, 0 changes one index bit per step, so each line follows an edge; 0, 1, 2,
    // 3 would draw a diagonal from 1 to 2.
    lineToCorner(hdc, *this, 1, true);
    lineToCorner(hdc, *this, 3, true);
    lineToCorner(hdc, *this, 2, true);
    lineToCorner(hdc, *this, 0, false);

    // A box of zero depth has no back face.
    if (corner(4) != c0) {
        for (int i = 0; i < 4; ++i) {
            const CPoint a = pixelOf(corner(i));
            hdc->MoveTo(a.x, a.y);
            lineToCorner(hdc, *this, i + 4, false);
        }
        const CPoint p4 = pixelOf(corner(4));
        hdc->MoveTo(p4.x, p4.y);
        lineToCorner(hdc, *this, 6, false);
        lineToCorner(hdc, *this, 7, false);
        lineToCorner(hdc, *this, 5, false);
        lineToCorner(hdc, *this, 4, false);
        for (int i = 4; i < 8; ++i)
            label(hdc, corner(i), i);
    }

    // The old objects go back first, since GDI must not delete a pen or brush still selected into
    // a DC.
    hdc->SelectObject(oldPen);
    hdc->SelectObject(oldBrush);
    pen.DeleteObject();
    brush.DeleteObject();
}

CVector CAABB::getclosestOpCorner(CVector p)
{
    const CVector c0 = corner(0), c1 = corner(1), c2 = corner(2), c3 = corner(3);
    const struct {
        CVector grip;
        CVector opposite;
    } grips[] = {
        {c0, c3},
        {c1, c2},
        {c2, c1},
        {c3, c0},
        {(c1 + c0) / 2.0, (c2 + c3) / 2.0},
        {(c2 + c3) / 2.0, (c0 + c1) / 2.0},
        {(c3 + c1) / 2.0, (c0 + c2) / 2.0},
        {(c0 + c2) / 2.0, (c3 + c1) / 2.0},
    };
    // The first match wins and the corners are listed before the edge midpoints, so on a box small
    // enough for the grips to overlap a corner takes precedence. Near corner 1 the answer is
    // corner 2.
    for (const auto& g : grips) {
        if (pointinRegion(p, g.grip))
            return g.opposite;
    }
    return p;
}
