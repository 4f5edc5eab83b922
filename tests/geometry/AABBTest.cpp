// Axis-aligned box: growth, containment, overlap, ray and plane tests worked by
// hand, normalised coordinates, and the wire box painted on an off-screen image.
#include "geometry/AABB.h"
#include "platform/DC.h"
#include "platform/Gdi.h"

#include <QImage>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

CVector pt(double x, double y, double z)
{
    return CVector(x, y, z, 1);
}

CAABB boxOf(CVector a, CVector b)
{
    CAABB box;
    box.add(a);
    box.add(b);
    return box;
}

void setV(CVector::V& v, double x, double y, double z, double w)
{
    v = CVector::V{x, y, z, w};
}

// A view whose pixel of the world point (x, y, z) is (x + z/2, y + z/2): with the
// start frustum (r - l = 1100, t - b = 850, Sx = 1100, Sy = -850) the orthographic
// pixel is (xc + 550, -yc - 425), and the inverse camera matrix below gives
// xc = x + z/2 - 550 and yc = -y - z/2 - 425. Boxes of zero depth land on their
// own x, y; depth shifts the back face down and to the right.
class ObliqueView : public ::testing::Test {
protected:
    void SetUp() override
    {
        CVector::resetGlobalView();
        for (auto* pair : {&CVector::vecx, &CVector::vecix})
            setV(*pair, 1, 0, 0, 0);
        for (auto* pair : {&CVector::vecy, &CVector::veciy})
            setV(*pair, 0, 1, 0, 0);
        for (auto* pair : {&CVector::vecz, &CVector::veciz})
            setV(*pair, 0, 0, 1, 0);
        for (auto* pair : {&CVector::vec0, &CVector::veci0})
            setV(*pair, 0, 0, 0, 1);
        setV(CVector::pvecix, 1, 0, 0, 0);
        setV(CVector::pveciy, 0, -1, 0, 0);
        setV(CVector::pveciz, 0.5, -0.5, 1, 0);
        setV(CVector::pveci0, -550, -425, 0, 1);
    }
    void TearDown() override { CVector::resetGlobalView(); }
};

} // namespace

TEST(AABBState, EmptyBoxAndGrowth)
{
    CAABB box;
    EXPECT_TRUE(box.isEmpty());
    // The sentinel is the float 1e37 widened, not the double 1e37.
    EXPECT_EQ(box.min.x, static_cast<double>(1e37f));
    EXPECT_NE(box.min.x, 1e37);
    EXPECT_EQ(box.max.z, -static_cast<double>(1e37f));

    CVector p = pt(1, -2, 3);
    box.add(p);
    EXPECT_FALSE(box.isEmpty());
    EXPECT_TRUE(box.min == p);
    EXPECT_TRUE(box.max == p);

    CVector q = pt(-4, 5, 3);
    box.add(q);
    EXPECT_TRUE(box.min == pt(-4, -2, 3));
    EXPECT_TRUE(box.max == pt(1, 5, 3));

    // An empty box adds nothing; added to an empty box, a box is copied.
    const CAABB before = box;
    box.add(CAABB());
    EXPECT_EQ(box == const_cast<CAABB*>(&before), 1);
    CAABB copy;
    copy.add(box);
    EXPECT_EQ(copy == &box, 1);

    // A pixel flattens the box to zero depth before growing it.
    CAABB deep = boxOf(pt(0, 0, -5), pt(10, 10, 5));
    CPoint pixel(20, -3);
    deep.add(pixel);
    EXPECT_TRUE(deep.min == pt(0, -3, 0));
    EXPECT_TRUE(deep.max == pt(20, 10, 0));

    CAABB grown = boxOf(pt(0, 0, 0), pt(2, 2, 2));
    grown.inflate(0.5f);
    EXPECT_TRUE(grown.min == pt(-0.5, -0.5, -0.5));
    EXPECT_TRUE(grown.max == pt(2.5, 2.5, 2.5));
}

TEST(AABBState, Measures)
{
    CAABB box = boxOf(pt(0, 0, 0), pt(3, 4, 0));
    EXPECT_EQ(box.diagonal(), 25.0); // squared, not 5
    EXPECT_EQ(box.volume(), 0.0);
    EXPECT_TRUE(box.center() == pt(1.5, 2, 0));
    EXPECT_TRUE(box.size() == pt(3, 4, 0));

    CAABB solid = boxOf(pt(1, 2, 3), pt(3, 5, 7));
    EXPECT_EQ(solid.volume(), 24.0);
    // Corner bits: 1 -> x from max, 2 -> y, 4 -> z.
    EXPECT_TRUE(solid.corner(0) == pt(1, 2, 3));
    EXPECT_TRUE(solid.corner(3) == pt(3, 5, 3));
    EXPECT_TRUE(solid.corner(6) == pt(1, 5, 7));
    EXPECT_EQ(solid.corner(5).w, 1.0);
}

TEST(AABBContain, PointsAndClosestPoint)
{
    const CAABB box = boxOf(pt(0, 0, 0), pt(10, 10, 10));
    EXPECT_TRUE(box.containpts(pt(0, 10, 5))) << "bounds are inside";
    EXPECT_TRUE(box.containpts(pt(5, 5, 5)));
    EXPECT_FALSE(box.containpts(pt(5, 5, 10.001)));
    EXPECT_FALSE(box.containpts(pt(-0.001, 5, 5)));

    EXPECT_TRUE(box.closestPt(pt(-3, 5, 12)) == pt(0, 5, 10));
    EXPECT_TRUE(box.closestPt(pt(4, 5, 6)) == pt(4, 5, 6));

    CAABB flat = boxOf(pt(0, 0, 0), pt(10, 10, 0));
    EXPECT_TRUE(flat.is_stabbed(pt(10, 0, 7))) << "z takes no part";
    EXPECT_FALSE(flat.is_stabbed(pt(10.5, 0, 0)));
}

TEST(AABBOverlap, BoxesSharingAFaceOrSeparatedInDepth)
{
    const CAABB a = boxOf(pt(0, 0, 0), pt(10, 10, 10));
    const CAABB b = boxOf(pt(10, 2, 3), pt(20, 8, 4));
    CAABB inter;
    ASSERT_TRUE(a.intersectAABB(b, &inter));
    EXPECT_TRUE(inter.min == pt(10, 2, 3));
    EXPECT_TRUE(inter.max == pt(10, 8, 4)) << "zero thickness in x";
    EXPECT_TRUE(a.intersectAABB(b, nullptr));

    const CAABB behind = boxOf(pt(2, 2, 20), pt(4, 4, 30));
    EXPECT_FALSE(a.intersectAABB(behind, nullptr));
    CAABB inter2;
    EXPECT_TRUE(a.intersectAABB2(behind, &inter2));
    EXPECT_TRUE(inter2.min == pt(2, 2, 20));
    EXPECT_TRUE(inter2.max == pt(4, 4, 10));

    const CAABB aside = boxOf(pt(11, 0, 0), pt(12, 10, 10));
    EXPECT_FALSE(a.intersectAABB(aside, nullptr));
    EXPECT_FALSE(a.intersectAABB2(aside, nullptr));
}

TEST(AABBRay, SlabTestCases)
{
    const CAABB box = boxOf(pt(0, 0, 0), pt(10, 10, 10));
    struct Case {
        const char* name;
        CVectorm org, delta;
        float t;
        CVectorm normal;
    };
    const float miss = kNoIntersection;
    const std::vector<Case> cases = {
        {"enters the min x face", {-5, 5, 5}, {20, 0, 0}, 0.25f, {-1, 0, 0}},
        {"enters the max x face", {15, 5, 5}, {-10, 0, 0}, 0.5f, {1, 0, 0}},
        {"enters the min z face", {5, 5, -10}, {0, 0, 40}, 0.25f, {0, 0, -1}},
        {"equal x and y distances report x", {-5, -5, 5}, {20, 20, 0}, 0.25f, {-1, 0, 0}},
        {"y slab farthest", {-1, -5, 5}, {10, 10, 0}, 0.5f, {0, -1, 0}},
        {"stops short of the box", {-5, 5, 5}, {4, 0, 0}, miss, {}},
        {"zero component outside the slab", {-5, 20, 5}, {20, 0, 0}, miss, {}},
        {"passes beside the box", {-5, -5, 5}, {10, 40, 0}, miss, {}},
    };
    for (const Case& c : cases) {
        CVectorm normal(9, 9, 9);
        const float t = box.rayIntersect(c.org, c.delta, &normal);
        EXPECT_FLOAT_EQ(t, c.t) << c.name;
        if (c.t != miss) {
            EXPECT_FLOAT_EQ(normal.x, c.normal.x) << c.name;
            EXPECT_FLOAT_EQ(normal.y, c.normal.y) << c.name;
            EXPECT_FLOAT_EQ(normal.z, c.normal.z) << c.name;
        }
        EXPECT_FLOAT_EQ(box.rayIntersect(c.org, c.delta, nullptr), c.t) << c.name;
    }

    // From inside: 0, and the normal is the reversed unit direction (1, 2, 2) / 3.
    CVectorm normal;
    EXPECT_EQ(box.rayIntersect(CVectorm(5, 5, 5), CVectorm(1, 2, 2), &normal), 0.0f);
    EXPECT_FLOAT_EQ(normal.x, -1.0f / 3);
    EXPECT_FLOAT_EQ(normal.y, -2.0f / 3);
    EXPECT_FLOAT_EQ(normal.z, -2.0f / 3);
}

TEST(AABBPlane, ClassifyAndSweep)
{
    const CAABB box = boxOf(pt(0, 0, 0), pt(10, 10, 10));
    struct Case {
        CVector n;
        float d;
        int side;
    };
    const std::vector<Case> cases = {
        {pt(1, 0, 0), -1, 1},   {pt(1, 0, 0), 0, 1},   {pt(1, 0, 0), 11, -1},
        {pt(1, 0, 0), 10, -1},  {pt(1, 0, 0), 5, 0},   {pt(-1, 0, 0), -12, 1},
        {pt(-1, 0, 0), 1, -1},  {pt(0, 1, 1), 19, 0},  {pt(0, 1, 1), 20, -1},
    };
    for (Case c : cases)
        EXPECT_EQ(box.classifyPlane(c.n, c.d), c.side) << c.n.x << "," << c.n.y << "," << c.n.z << " d " << c.d;

    CVector up = pt(0, 0, 1);
    CVector down = pt(0, 0, -1);
    CVector sideways = pt(1, 0, 0);
    // The box (bottom at z = 0) falling onto the plane z = -5 touches it after 5.
    EXPECT_FLOAT_EQ(box.intersectplane(up, -5, down), 5.0f);
    EXPECT_EQ(box.intersectplane(up, 5, down), 0.0f) << "already crossing";
    EXPECT_EQ(box.intersectplane(up, 20, down), kNoIntersection) << "wholly behind";
    EXPECT_EQ(box.intersectplane(up, -5, up), kNoIntersection) << "moving away";
    EXPECT_EQ(box.intersectplane(up, -5, sideways), kNoIntersection) << "parallel";
}

TEST(AABBParam, NormalisedCoordinatesAndFlatAxes)
{
    CAABB solid = boxOf(pt(0, 0, 0), pt(10, 20, 4));
    EXPECT_TRUE(solid.getParam(solid.min) == pt(0, 1, 0));
    EXPECT_TRUE(solid.getParam(solid.max) == pt(1, 0, 1));
    EXPECT_TRUE(solid.getParam(pt(5, 5, 1)) == pt(0.5, 0.75, 0.25));

    CAABB flat = boxOf(pt(0, 0, 0), pt(10, 20, 0));
    const CVector p = flat.getParam(pt(5, 5, 0));
    EXPECT_DOUBLE_EQ(p.x, 0.5);
    EXPECT_DOUBLE_EQ(p.y, 0.75);
    EXPECT_EQ(p.z, 1e15);
}

TEST_F(ObliqueView, ScreenRectangleAndScreenContainment)
{
    CAABB flat = boxOf(pt(40, 40, 0), pt(120, 100, 0));
    const CRect rect = flat;
    EXPECT_EQ(rect, CRect(40, 40, 120, 100));

    // Back face at (60, 60)..(140, 120): the pixel bounds are (40, 40)..(140, 120).
    CAABB deep = boxOf(pt(40, 40, 0), pt(120, 100, 40));
    EXPECT_TRUE(deep.ccontainpts(CPoint(130, 45))) << "inside the bounding rectangle";
    EXPECT_TRUE(deep.ccontainpts(CPoint(140, 120))) << "bounds are inside";
    EXPECT_FALSE(deep.ccontainpts(CPoint(141, 50)));
    EXPECT_FALSE(deep.ccontainpts(CPoint(50, 39)));
}

TEST_F(ObliqueView, OppositeGripOfTheFrontFace)
{
    // Front face corners 0 (40, 40), 1 (120, 40), 2 (40, 100), 3 (120, 100).
    CAABB box = boxOf(pt(40, 40, 0), pt(120, 100, 0));
    struct Case {
        CVector grabbed;
        CVector opposite;
    };
    const std::vector<Case> cases = {
        {pt(45, 35, 0), pt(120, 100, 0)},  {pt(115, 42, 0), pt(40, 100, 0)},
        {pt(40, 108, 0), pt(120, 40, 0)},  {pt(130, 90, 0), pt(40, 40, 0)},
        {pt(80, 45, 0), pt(80, 100, 0)},   {pt(75, 100, 0), pt(80, 40, 0)},
        {pt(120, 72, 0), pt(40, 70, 0)},   {pt(35, 70, 0), pt(120, 70, 0)},
    };
    for (const Case& c : cases) {
        const CVector got = box.getclosestOpCorner(c.grabbed);
        EXPECT_TRUE(got == c.opposite) << c.grabbed.x << "," << c.grabbed.y << " gave " << got.x << "," << got.y;
    }

    // Within reach of both corner 0 (40, 40) and the midpoint (48, 40) of edge 0-1:
    // the corner test comes first.
    CAABB narrow = boxOf(pt(40, 40, 0), pt(56, 100, 0));
    EXPECT_TRUE(narrow.getclosestOpCorner(pt(44, 40, 0)) == pt(56, 100, 0));
}

namespace {

const COLORREF kBoxPen = RGB(52, 120, 221);

bool darkPixelIn(CDC& dc, int x0, int y0, int x1, int y1)
{
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const COLORREF c = dc.GetPixel(x, y);
            if (GetRValue(c) < 40 && GetGValue(c) < 40 && GetBValue(c) < 40)
                return true;
        }
    return false;
}

} // namespace

TEST_F(ObliqueView, DrawPaintsTheEdgesAndRestoresTheContext)
{
    struct Case {
        const char* name;
        double depth;
        bool backFace;
    };
    for (Case c : {Case{"flat", 0, false}, Case{"deep", 40, true}}) {
        QImage img(200, 200, QImage::Format_RGB32);
        img.fill(Qt::white);
        std::unique_ptr<CDC> dc = CDC::fromImage(img);
        CPen callerPen(PS_SOLID, 1, RGB(255, 0, 0));
        CBrush callerBrush(RGB(0, 255, 0));
        dc->SelectObject(&callerPen);
        dc->SelectObject(&callerBrush);

        CAABB box = boxOf(pt(40, 40, 0), pt(120, 100, c.depth));
        box.draw(dc.get());

        // Front face midpoints of its four edges.
        EXPECT_EQ(dc->GetPixel(80, 40), kBoxPen) << c.name;
        EXPECT_EQ(dc->GetPixel(80, 100), kBoxPen) << c.name;
        EXPECT_EQ(dc->GetPixel(40, 70), kBoxPen) << c.name;
        EXPECT_EQ(dc->GetPixel(120, 70), kBoxPen) << c.name;
        EXPECT_EQ(dc->GetPixel(80, 70), RGB(255, 255, 255)) << c.name << ": the face is not filled";
        // The pen is 3 pixels wide.
        int thickness = 0;
        for (int y = 34; y <= 46; ++y)
            thickness += dc->GetPixel(80, y) == kBoxPen;
        EXPECT_EQ(thickness, 3) << c.name;

        // Back face (60, 60)..(140, 120) and the edge 1-5 from (120, 40) to (140, 60),
        // looked at clear of the label of corner 1.
        const COLORREF expectBack = c.backFace ? kBoxPen : RGB(255, 255, 255);
        EXPECT_EQ(dc->GetPixel(140, 90), expectBack) << c.name;
        EXPECT_EQ(dc->GetPixel(100, 120), expectBack) << c.name;
        EXPECT_EQ(dc->GetPixel(134, 54), expectBack) << c.name;

        // The label "3" sits below and to the right of corner 3's pixel (120, 100)
        // in the flat case; the deep box's back-face labels lie beyond (140, 120).
        EXPECT_TRUE(darkPixelIn(*dc, 122, 102, 135, 118)) << c.name << ": label of corner 3";
        EXPECT_EQ(darkPixelIn(*dc, 142, 122, 160, 140), c.backFace) << c.name << ": label of corner 7";

        CPen otherPen(PS_SOLID, 1, RGB(0, 0, 0));
        CBrush otherBrush(RGB(0, 0, 255));
        EXPECT_EQ(dc->SelectObject(&otherPen), &callerPen) << c.name;
        EXPECT_EQ(dc->SelectObject(&otherBrush), &callerBrush) << c.name;
        dc.reset();
        if (HasFailure())
            img.save(QString::fromStdString(::testing::TempDir() + "aabb_draw_" + c.name + ".png"));
    }
}
