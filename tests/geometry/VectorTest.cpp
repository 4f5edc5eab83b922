// Point and vector value type: arithmetic, tolerances, measures, the line
// intersection, the point ordering, the colour triple and both file records.
#include "ViewFixture.h"

#include "geometry/CVector.h"
#include "geometry/Vector.h"
#include "geometry/Vectorp.h"
#include "geometry/Vectorv.h"

#include <cmath>
#include <set>

namespace {

// Adds nothing to the base fixture, whose reset before and after each test matters here: default
// points and the polar forms depend on the global view's start values.
class VectorTest : public GlobalViewTest {};

// Compares with an absolute tolerance; passing 0 demands exact equality. The checks are non-fatal,
// so a failure in x still lets y, z and w be reported.
void expectXYZW(const CVector& v, double x, double y, double z, double w, double tol = 1e-12)
{
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
    EXPECT_NEAR(v.w, w, tol);
}

// The two operators are not complements: a gap of 5e-6 makes both return false, so neither may be
// rewritten as the negation of the other.
TEST_F(VectorTest, EqualityAndInequalityUseDifferentTolerances)
{
    struct Case {
        CVector a, b;
        bool equal, unequal;
    };
    const Case cases[] = {
        {CVector(0, 0, 0, 1), CVector(5e-6, 0, 0, 1), false, false},  // between 1e-6 and 1e-5
        {CVector(0, 0, 0, 1), CVector(2e-5, 0, 0, 1), false, true},
        {CVector(0, 0, 0, 1), CVector(5e-7, 5e-7, 5e-7, 1), true, false},
        {CVector(0, 0, 0, 1), CVector(0, 0, -3e-5, 1), false, true},
        {CVector(1, 2, 3, 1), CVector(1, 2, 3, 0), true, false},  // w takes no part
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << c.b.x << " " << c.b.y << " " << c.b.z;
        EXPECT_EQ(c.a != c.b, c.unequal) << c.b.x << " " << c.b.y << " " << c.b.z;
    }
}

TEST_F(VectorTest, TwoPointConstructorGivesDirectionWithTheWeightDifference)
{
    const CVector begin(1, 2, 3, 1), end(4, 6, 3, 1);
    // Each component is end minus begin, weight included: (4 - 1, 6 - 2, 3 - 3, 1 - 1).
    const CVector d(begin, end);
    expectXYZW(d, 3, 4, 0, 0);
    // begin + d gives the end back.
    expectXYZW(begin + d, 4, 6, 3, 1);
    // A direction from a point: the weights differ by one.
    expectXYZW(CVector(CVector(1, 1, 1, 0), end), 3, 5, 2, 1);
    // assign does the same in place.
    CVector a(9, 9, 9, 9);
    // The receiver starts at nines so that a component left unwritten would show.
    a.assign(begin, end);
    expectXYZW(a, 3, 4, 0, 0);
}

TEST_F(VectorTest, ArithmeticResultsArePoints)
{
    // Both operands have weight 0, so the weight 1 in the results is set by the operators and not
    // carried over.
    const CVector a(1, 2, 3, 0), b(4, -5, 6, 0);
    expectXYZW(a + b, 5, -3, 9, 1);
    expectXYZW(a - b, -3, 7, -3, 1);
    expectXYZW(a * 2.0, 2, 4, 6, 1);
    expectXYZW(a / 2.0, 0.5, 1, 1.5, 1);
    expectXYZW(-a, -1, -2, -3, 1);
    // (1, 2, 3) x (4, -5, 6) = (2*6 - 3*(-5), 3*4 - 1*6, 1*(-5) - 2*4)
    expectXYZW(a * b, 27, 6, -13, 1);
    EXPECT_EQ(a.dot(b), 4 - 10 + 18);

    CVector c(1, 1, 1, 0);
    // Unlike the binary +, the compound form keeps the receiver's weight: 0 here, although the
    // right side has 1.
    c += CVector(1, 2, 3, 1);
    expectXYZW(c, 2, 3, 4, 0);  // w stays
    CVector s(1, 2, 3, 0);
    const CVector copy = s.scalarMult(3);
    expectXYZW(s, 3, 6, 9, 0);  // in place
    expectXYZW(copy, 3, 6, 9, 0);
}

TEST_F(VectorTest, NormaliseUsesSinglePrecisionLengthAndDropsTinyComponents)
{
    CVector zero(0, 0, 0, 1);
    // A zero length must not lead to a division; the vector stays exactly as it was.
    zero.Normalise();
    expectXYZW(zero, 0, 0, 0, 1, 0);

    CVector tiny(1, 1e-7, 0, 1);
    // The length, about 1 + 5e-15, rounds to 1 in single precision, which is why x can be compared
    // exactly.
    tiny.Normalise();
    EXPECT_EQ(tiny.x, 1);
    EXPECT_EQ(tiny.y, 0);

    CVector diag(1, 1, 0, 0);
    diag.Normalise();
    // The expected length takes the same rounding through float; a double length would differ near
    // the eighth digit and break the exact comparison.
    const double flen = double(float(std::sqrt(2.0)));
    EXPECT_EQ(diag.x, 1 / flen);
    EXPECT_EQ(diag.w, 0);
}

TEST_F(VectorTest, AngleBetweenIsSignedAboutZ)
{
    struct Case {
        CVector a, b;
        double angle;
    };
    // The angle runs from a to b, positive counter-clockwise, so swapping the operands flips the
    // sign. Opposite vectors give +pi, and the last case shows that unequal lengths do not matter.
    const Case cases[] = {
        {CVector(1, 0, 0, 0), CVector(0, 1, 0, 0), pi / 2},
        {CVector(0, 1, 0, 0), CVector(1, 0, 0, 0), -pi / 2},
        {CVector(1, 0, 0, 0), CVector(1, 0, 0, 0), 0},
        {CVector(1, 0, 0, 0), CVector(-1, 0, 0, 0), pi},
        {CVector(2, 0, 0, 0), CVector(-3, 3, 0, 0), 3 * pi / 4},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(angleBetween(c.a, c.b), c.angle, 1e-6) << c.b.x << " " << c.b.y;
}

TEST_F(VectorTest, OrientationOfThreePoints)
{
    const CVector o(0, 0, 0, 1), ex(1, 0, 0, 1), ey(0, 1, 0, 1), far(2, 0, 0, 1);
    // The sign is the reverse of the usual cross product: ex x ey is +1 about z, yet the result is
    // -1.
    EXPECT_EQ(orientation(o, ex, ey), -1);  // counter-clockwise
    EXPECT_EQ(orientation(o, ey, ex), 1);
    EXPECT_EQ(orientation(o, ex, far), 0);
}

TEST_F(VectorTest, MeasuresAndPolarForms)
{
    const CVector v(3, 4, 0, 1);
    EXPECT_EQ(v.absc(CVector(0, 3, 4, 1)), 5);
    // The angle is the argument's own; the receiver (3, 4, 0) would give about 0.93.
    EXPECT_NEAR(v.argu(CVector(0, 2, 0, 1)), pi / 2, 1e-12);
    // With the front plane snap the work-plane axes are the plain axes.
    EXPECT_EQ(absc(v, false), 5);
    EXPECT_NEAR(argu(CVector(-1, 0, 0, 1), false), std::atan2(0.0, -1.0), 1e-15);
    expectXYZW(polarc(2, pi / 2, true), 0, 2, 0, 1, 1e-12);
    expectXYZW(polarc(2, pi / 2, false), 0, 2, 0, 1, 1e-12);
}

TEST_F(VectorTest, ProjectionOntoLineThroughOrigin)
{
    // Line along x, point (3, 4, 0): foot (3, 0, 0), distance 4.
    CVector d(2, 0, 0, 0);
    CVector foot;
    // The foot is d scaled by (3*2) / (2*2) = 1.5, giving (3, 0, 0). The returned vector runs from
    // the point to the foot, (3 - 3, 0 - 4, 0), and d is overwritten, so a caller that still needs
    // the direction must keep a copy.
    const CVector toFoot = d.ppprojection(CVector(3, 4, 0, 1), &foot);
    expectXYZW(toFoot, 0, -4, 0, 1);
    expectXYZW(foot, 3, 0, 0, 0);
    EXPECT_TRUE(d == foot);  // the direction itself became the foot point

    CVector holder;
    CVector hit;
    EXPECT_EQ(holder.pointtoVector(CVector(0, 5, 0, 0), CVector(3, 4, 0, 1), &hit), 3);
    EXPECT_EQ(hit.x, 0);
    EXPECT_EQ(hit.y, 4);
    EXPECT_EQ(hit.z, 0);
    expectXYZW(holder, 0, 0, 0, 1);  // the receiver takes no part
    // The foot is optional: a null pointer leaves the returned distance unchanged.
    EXPECT_EQ(holder.pointtoVector(CVector(0, 5, 0, 0), CVector(3, 4, 0, 1), nullptr), 3);
    EXPECT_EQ(pointtoVector(CVector(0, 5, 0, 0), CVector(3, 4, 0, 1), nullptr), 3);
}

TEST_F(VectorTest, IntersectOfHomogeneousLines)
{
    // Lines a*X + b*Y + 1 = 0 with weight 1: X = 1 is (-1, 0, 1), Y = 2 is (0, -0.5, 1).
    for (unsigned char plain : {1, 0}) {
        CVector l1(-1, 0, 0, 1), l2(0, -0.5, 0, 1);
        double det = -1;
        // The cross product of (-1, 0, 1) and (0, -0.5, 1) is (0.5, 1, 0.5); dividing by its last
        // component, the determinant, gives (1, 2). Both values of the flag must agree.
        const CVector p = l1.intersect(l2, plain, &det);
        EXPECT_NEAR(p.x, 1, 1e-12);
        EXPECT_NEAR(p.y, 2, 1e-12);
        EXPECT_EQ(p.w, 1);
        EXPECT_EQ(det, 0.5);
        const CVector again = l1.intersect(l2, plain);  // without the determinant
        EXPECT_EQ(again.x, p.x);
        EXPECT_EQ(again.y, p.y);
    }
    CVector a(-1, 0, 0, 1), b(-0.5, 0, 0, 1);  // both parallel to the y axis
    double det = -1;
    const CVector p = a.intersect(b, true, &det);
    // Parallel lines are reported through weight 0 and determinant 0, so callers must test one of
    // them before using the point.
    EXPECT_EQ(p.w, 0);
    EXPECT_EQ(det, 0);
    EXPECT_EQ(a.w, 1);
}

TEST_F(VectorTest, IscloseOrdersByDistanceAndMergesEqualDistances)
{
    // The comparator carries the reference point, and the set treats equal distances as
    // duplicates: the first point inserted stays and later ones are dropped.
    std::set<CVector, isclose> pts(isclose(CVector(0, 0, 0, 1)));
    pts.insert(CVector(3, 0, 0, 1));
    pts.insert(CVector(1, 0, 0, 1));
    pts.insert(CVector(0, -3, 0, 1));  // same distance as (3, 0, 0): same key
    ASSERT_EQ(pts.size(), 2u);
    EXPECT_EQ(pts.begin()->x, 1);
    EXPECT_EQ(std::next(pts.begin())->x, 3);
}

TEST_F(VectorTest, VecrecordIsFourDoublesAndReadsBackBitExact)
{
    // 1e-300 would underflow to zero in single precision and 0.1 has no exact binary form, so any
    // narrowing on the way to the file would show.
    const CVector src(1.5, -2.25, 1e-300, 0.1);
    CMemFile out;
    src.savefile(out);
    const std::vector<uint8_t>& bytes = out.bytes();
    ASSERT_EQ(bytes.size(), std::size_t(VECRECORD_SIZE));
    EXPECT_TRUE(sameBits(f64At(bytes, 0), 1.5));
    EXPECT_TRUE(sameBits(f64At(bytes, 8), -2.25));
    EXPECT_TRUE(sameBits(f64At(bytes, 16), 1e-300));
    EXPECT_TRUE(sameBits(f64At(bytes, 24), 0.1));

    CMemFile in(bytes);
    CVector back(9, 9, 9, 9);
    back.openfile(in);
    EXPECT_TRUE(sameBits(back.x, src.x) && sameBits(back.y, src.y) && sameBits(back.z, src.z) &&
                sameBits(back.w, src.w));

    CMemFile skip(bytes);
    EXPECT_EQ(CVector().Readfile(skip), 32);
    CMemFile skipV(bytes);
    // The plain struct reads the same 32-byte layout as the full class.
    CVector::V rec;
    EXPECT_EQ(rec.Readfile(skipV), 32);
    CMemFile readV(bytes);
    rec.openfile(readV);
    EXPECT_TRUE(sameBits(rec.z, 1e-300));
}

TEST_F(VectorTest, ShortVecrecordThrows)
{
    // One byte short of the 32, so the last double is incomplete and the read must throw.
    CMemFile in(std::vector<uint8_t>(31, 0));
    CVector v;
    EXPECT_THROW(v.openfile(in), CFileException);
}

TEST_F(VectorTest, CcvrecordIsStoredBlueFirst)
{
    CMemFile out;
    CCVector(1, 0.5, 0.25).savefile(out);
    const std::vector<uint8_t>& bytes = out.bytes();
    ASSERT_EQ(bytes.size(), std::size_t(CCVRECORD_SIZE));
    EXPECT_EQ(f64At(bytes, 0), 0.25);
    EXPECT_EQ(f64At(bytes, 8), 0.5);
    EXPECT_EQ(f64At(bytes, 16), 1.0);

    CMemFile red;
    CCVector(1, 0, 0).savefile(red);
    // Bytes 0 to 7 hold blue, which is zero for pure red; with red stored first, the bits of 1.0
    // would appear here.
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_EQ(red.bytes()[i], 0);

    CMemFile in(bytes);
    CCVector back;
    back.openfile(in);
    EXPECT_EQ(back.r, 1);
    EXPECT_EQ(back.g, 0.5);
    EXPECT_EQ(back.b, 0.25);
    CMemFile skip(bytes);
    EXPECT_EQ(back.Readfile(skip), 24);
}

TEST_F(VectorTest, ColourPackingAndArithmetic)
{
    // Components are clamped to 0..1 and scaled by 255 with truncation: 1.2 gives FF, 0.5 gives
    // 127.5 and so 7F, -0.1 gives 00. Red takes the high byte.
    EXPECT_EQ(CCVector(1.2, 0.5, -0.1).toRGB(), 0xFF7F00);
    EXPECT_EQ(CCVector(0, 0, 1).toRGB(), 0x0000FF);
    EXPECT_EQ(CCVector(0, 1, 0).toRGB(), 0x00FF00);

    const CCVector a(0.5, 0.25, 1), c(2, 4, 0.5);
    // Arithmetic works per component and does not clamp: 0.5 + 2 stays 2.5 and 0.25 - 4 stays
    // -3.75.
    const CCVector sum = a + c, diff = a - c, prod = a * c, scaled = a * 2.0, div = c / 4.0;
    EXPECT_EQ(sum.r, 2.5);
    EXPECT_EQ(diff.g, -3.75);
    EXPECT_EQ(prod.b, 0.5);
    EXPECT_EQ(scaled.g, 0.5);
    EXPECT_EQ(div.g, 1);
    CCVector acc(0.1, 0.2, 0.3);
    acc += a;
    EXPECT_DOUBLE_EQ(acc.b, 1.3);
}

TEST_F(VectorTest, ThinVariantsKeepTheDefaultPoint)
{
    // Neither the pixel nor the pair (3, 4) reaches the coordinates: both objects hold the default
    // point, compared with tolerance 0.
    const CVectorp p(CPoint(40, 50));
    const CVectorv v(3.0, 4.0);
    expectXYZW(p, 0, 0, 0, 1, 0);
    expectXYZW(v, 0, 0, 0, 1, 0);
    CVectorv d;
    // The two-point assign does set the coordinates, to the difference with weight 1 - 1 = 0.
    d.assign(CVector(1, 1, 1, 1), CVector(2, 3, 4, 1));
    expectXYZW(d, 1, 2, 3, 0, 0);
}

}  // namespace
