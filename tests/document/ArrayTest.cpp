// The array commands on the selection: rectangular grids of rows, columns and levels,
// polar patterns about a centre with and without keeping the orientation, and the
// offset copy through a point. Copies come in a fixed order at offsets worked out by
// hand, each appended with its own handle, the current layer and a "create" record.
#include "support/FigureState.h"
#include "curves/Bezier.h"
#include "document/Draw.h"
#include "figures/Line.h"
#include "geometry/TVector.h"
#include "mesh/Mesh.h"

#include <gtest/gtest.h>

#include <cmath>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

CVector P(double x, double y, double z = 0) { return CVector(x, y, z, 1); }

void expectPoints(CFigure* f, const std::vector<CVector>& want, const std::string& what)
{
    SCOPED_TRACE(what);
    const std::vector<CVector> got = f->mesh.getVectors();
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, 1e-3) << "point " << i;
        EXPECT_NEAR(got[i].y, want[i].y, 1e-3) << "point " << i;
        EXPECT_NEAR(got[i].z, want[i].z, 1e-3) << "point " << i;
    }
}

class ArrayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset();
        draw = std::make_unique<CDraw>();
    }
    void TearDown() override
    {
        draw.reset();
        reset();
    }
    static void reset()
    {
        resetFigureState();
    }
    // A line in the drawing, selected together with the figures selected before.
    CFigure* selected(CVector a, CVector b)
    {
        auto* f = new CLine(a, b);
        draw->create(f, -1);
        f->linestate = CFigure::D1;
        f->setMultselect(true);
        draw->vs.push_back(f);
        return f;
    }
    // The figures appended after the first n.
    std::vector<CFigure*> after(std::size_t n) const
    {
        return std::vector<CFigure*>(draw->fig.begin() + std::ptrdiff_t(n), draw->fig.end());
    }

    std::unique_ptr<CDraw> draw;
};

// ---- rectangular arrays ---------------------------------------------------------------------

TEST_F(ArrayTest, RectangularArrayGivesTheCopiesLevelByRowByColumn)
{
    CFigure* src = selected(P(0, 0), P(5, 0));
    const std::size_t records = draw->undoList.size();
    draw->pastearray(nullptr, false, 2, 3, 10.0, 20.0, 2, 7.0);

    // Columns 10 apart along x, rows 20 apart along y, levels 7 apart along z, the
    // place of the source itself left out: 2 * 3 * 2 - 1 copies.
    const std::vector<CFigure*> copies = after(1);
    ASSERT_EQ(copies.size(), 11u);
    const CVector offsets[] = {P(10, 0),     P(20, 0),     P(0, 20),     P(10, 20),    P(20, 20),    P(0, 0, 7),
                               P(10, 0, 7), P(20, 0, 7), P(0, 20, 7), P(10, 20, 7), P(20, 20, 7)};
    for (std::size_t i = 0; i < copies.size(); ++i) {
        const CVector& d = offsets[i];
        expectPoints(copies[i], {P(d.x, d.y, d.z), P(5 + d.x, d.y, d.z)}, "copy " + std::to_string(i));
        // Handles follow the running counter; the source took "0".
        EXPECT_EQ(copies[i]->gethandle(), std::to_string(i + 1));
        EXPECT_EQ(copies[i]->getLayer().name, draw->currlayer.name);
        EXPECT_FALSE(copies[i]->inselectedstate());
    }
    EXPECT_EQ(draw->undoList.size(), records + 11);
    EXPECT_EQ(draw->count, 12);
    EXPECT_EQ(draw->fit, 12);
    expectPoints(src, {P(0, 0), P(5, 0)}, "source");
    EXPECT_EQ(draw->vs, std::vector<CFigure*>{src});
    EXPECT_FALSE(src->getMultselect());
}

TEST_F(ArrayTest, RectangularArrayCopyCounts)
{
    struct Case {
        int rows, cols, levels;
        std::size_t copies;
    };
    const Case cases[] = {
        {1, 1, 3, 0},   // a single row and column makes nothing, whatever the levels
        {1, 1, 1, 0},   //
        {2, 3, 1, 5},   //
        {2, 3, 2, 11},  //
        {3, 1, 1, 2},   // one column
        {2, 2, 0, 0},   // the offset tool passes no levels
        {-2, 3, 1, 0},  // no rows
        {2000000, 2000000, 2, 0},  // beyond what memory holds: refused
        {2147483647, 0, 2147483647, 0},  // no columns: no copies, and no rows to walk
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " x " << c.cols << " x " << c.levels);
        draw = std::make_unique<CDraw>();
        selected(P(0, 0), P(5, 0));
        draw->pastearray(nullptr, true, c.rows, c.cols, 10.0, 10.0, c.levels, 1.0);
        EXPECT_EQ(draw->fig.size(), 1 + c.copies);
    }
}

TEST_F(ArrayTest, CopiesOfEachFigureComeTogetherAndUndoRemovesOneCopyAtATime)
{
    CFigure* a = selected(P(0, 0), P(5, 0));
    CFigure* b = selected(P(0, 100), P(5, 100));
    draw->pastearray(nullptr, false, 1, 3, 10.0, 0.0, 1, 0.0);
    const std::vector<CFigure*> copies = after(2);
    ASSERT_EQ(copies.size(), 4u);
    expectPoints(copies[0], {P(10, 0), P(15, 0)}, "a, column 1");
    expectPoints(copies[1], {P(20, 0), P(25, 0)}, "a, column 2");
    expectPoints(copies[2], {P(10, 100), P(15, 100)}, "b, column 1");
    expectPoints(copies[3], {P(20, 100), P(25, 100)}, "b, column 2");

    std::string cmd;
    draw->undo(cmd, false);
    ASSERT_EQ(draw->fig.size(), 5u);
    EXPECT_EQ(draw->fig, (std::vector<CFigure*>{a, b, copies[0], copies[1], copies[2]}));
}

// ---- polar arrays ---------------------------------------------------------------------------

struct PolarCase {
    const char* what;
    double angle;
    int copies;
    bool align;
    std::vector<std::vector<CVector>> want;  // the copies' points, in order
};

TEST_F(ArrayTest, PolarArrayTurnsCopiesAboutTheCentre)
{
    const PolarCase cases[] = {
        {"90 degrees, 3 copies",
         90,
         3,
         false,
         {{P(0, 10), P(0, 20)}, {P(-10, 0), P(-20, 0)}, {P(0, -10), P(0, -20)}}},
        // The fourth copy lies on the source.
        {"90 degrees, 4 copies",
         90,
         4,
         false,
         {{P(0, 10), P(0, 20)}, {P(-10, 0), P(-20, 0)}, {P(0, -10), P(0, -20)}, {P(10, 0), P(20, 0)}}},
        // Kept orientation: the box centre (15, 0) travels on the circle.
        {"aligned",
         90,
         3,
         true,
         {{P(-5, 15), P(5, 15)}, {P(-20, 0), P(-10, 0)}, {P(-5, -15), P(5, -15)}}},
        {"zero angle", 0, 3, false, {}},
        {"negative angle", -90, 3, false, {}},
    };
    for (const PolarCase& c : cases) {
        SCOPED_TRACE(c.what);
        draw = std::make_unique<CDraw>();
        CFigure* src = selected(P(10, 0), P(20, 0));
        draw->copyRSparam2(nullptr, c.angle, c.copies, 1, 0, c.align, P(0, 0));
        EXPECT_EQ(src->getRotateCenter(), P(0, 0));
        const std::vector<CFigure*> copies = after(1);
        ASSERT_EQ(copies.size(), c.want.size());
        for (std::size_t i = 0; i < copies.size(); ++i)
            expectPoints(copies[i], c.want[i], "copy " + std::to_string(i));
        expectPoints(src, {P(10, 0), P(20, 0)}, "source");
    }
}

TEST_F(ArrayTest, PolarArrayLevelsAndSeveralFigures)
{
    CFigure* a = selected(P(10, 0), P(20, 0));
    CFigure* b = selected(P(0, 30), P(0, 40));
    a->setRotateCenter(P(0, 0));
    b->setRotateCenter(P(0, 0));
    // Two copies of 180 degrees make one full turn: the second lies on the source.
    draw->copyRSparam(nullptr, 180, 1, 2, 3, false);
    const std::vector<CFigure*> copies = after(2);
    ASSERT_EQ(copies.size(), 4u);
    // a: level 0 turned, level 1 turned and raised by 3; then b likewise.
    expectPoints(copies[0], {P(-10, 0), P(-20, 0)}, "a, level 0");
    expectPoints(copies[1], {P(-10, 0, 3), P(-20, 0, 3)}, "a, level 1");
    expectPoints(copies[2], {P(0, -30), P(0, -40)}, "b, level 0");
    expectPoints(copies[3], {P(0, -30, 3), P(0, -40, 3)}, "b, level 1");
    EXPECT_EQ(draw->count, 6);
}

// ---- offset copy through a point ------------------------------------------------------------

TEST_F(ArrayTest, OffsetCopyPassesThroughThePoint)
{
    CFigure* src = selected(P(0, 0), P(100, 0));
    draw->copybyCenter(nullptr, P(50, 20));
    const std::vector<CFigure*> copies = after(1);
    ASSERT_EQ(copies.size(), 1u);
    expectPoints(copies[0], {P(0, 20), P(100, 20)}, "offset copy");
    expectPoints(src, {P(0, 0), P(100, 0)}, "source");
    EXPECT_EQ(copies[0]->gethandle(), "1");

    draw->vs.clear();
    draw->copybyCenter(nullptr, P(50, 20));
    draw->pastearray(nullptr, false, 3, 3, 1.0, 1.0, 1, 0.0);
    draw->copyRSparam(nullptr, 90, 3, 1, 0, false);
    EXPECT_EQ(draw->fig.size(), 2u);  // nothing selected, nothing made
}

// ---- polar copies through a point ------------------------------------------------------------

TEST_F(ArrayTest, PolarCopiesThroughAPointStepByItsTurnUntilAFullTurnIsPassed)
{
    // The line (10, 0)-(20, 0) about its rotation centre (0, 0); its box centre (15, 0)
    // lies at 0 degrees, so the point's direction is the step. Copies are made at 1, 2,
    // ... steps while the turn stays below a full turn plus one step: 4 for 100 degrees
    // (at 100, 200, 300 and 400), 4 for -100.
    const double deg = 3.14159265358979323846 / 180;
    auto turned = [](double a) {
        return std::vector<CVector>{P(10 * std::cos(a), 10 * std::sin(a)), P(20 * std::cos(a), 20 * std::sin(a))};
    };
    // Kept orientation: the box centre travels on the circle of radius 15.
    auto carried = [](double a) {
        const double dx = 15 * std::cos(a) - 15, dy = 15 * std::sin(a);
        return std::vector<CVector>{P(10 + dx, dy), P(20 + dx, dy)};
    };
    struct Case {
        const char* what;
        double direction;  // of the point from the centre, degrees
        bool align;
        std::vector<std::vector<CVector>> want;
    };
    const Case cases[] = {
        {"100 degrees", 100, false, {turned(100 * deg), turned(200 * deg), turned(300 * deg), turned(400 * deg)}},
        {"100 degrees, kept orientation",
         100,
         true,
         {carried(100 * deg), carried(200 * deg), carried(300 * deg), carried(400 * deg)}},
        {"clockwise", -100, false, {turned(-100 * deg), turned(-200 * deg), turned(-300 * deg), turned(-400 * deg)}},
        {"the point in the box centre's direction", 0, false, {}},
        // Steps of a millionth of a degree would take 360 million copies: none are made.
        {"a step too small for the turn", 1e-6, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        draw = std::make_unique<CDraw>();
        CFigure* src = selected(P(10, 0), P(20, 0));
        src->setRotateCenter(P(0, 0));
        const std::size_t records = draw->undoList.size();
        draw->copyRS(nullptr, P(30 * std::cos(c.direction * deg), 30 * std::sin(c.direction * deg)), c.align);
        const std::vector<CFigure*> copies = after(1);
        ASSERT_EQ(copies.size(), c.want.size());
        for (std::size_t i = 0; i < copies.size(); ++i) {
            expectPoints(copies[i], c.want[i], "copy " + std::to_string(i));
            EXPECT_FALSE(copies[i]->inselectedstate());
        }
        EXPECT_EQ(draw->undoList.size(), records + c.want.size());
        expectPoints(src, {P(10, 0), P(20, 0)}, "source");
    }
}

// ---- curves in the arrays ---------------------------------------------------------------------

TEST_F(ArrayTest, ArraysOfACurveMapItsControlPoints)
{
    // One cubic segment; each command's copy must carry every control point as the
    // command's transform carries a point, and draw from them.
    const std::vector<CVector> pts = {P(0, 0), P(0, 30), P(30, 30), P(30, 0)};
    auto makeCurve = [&]() {
        draw = std::make_unique<CDraw>();
        auto* c = new CBezier();
        c->ContP = pts;
        c->chain = true;
        c->addtovecBezier(nullptr);
        draw->create(c, -1);
        c->linestate = CFigure::D1;
        c->setMultselect(true);
        draw->vs.push_back(c);
        return c;
    };
    struct Case {
        const char* what;
        std::function<void(CDraw&)> command;
        std::function<CVector(const CVector&)> map;
    };
    const Case cases[] = {
        {"one column on, 50 along x",
         [](CDraw& d) { d.pastearray(nullptr, false, 1, 2, 50.0, 0.0, 1, 0.0); },
         [](const CVector& p) { return P(p.x + 50, p.y); }},
        {"a quarter turn about (100, 0)",
         [](CDraw& d) { d.copyRSparam2(nullptr, 90, 1, 1, 0, false, P(100, 0)); },
         [](const CVector& p) { return P(100 - p.y, p.x - 100); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        CBezier* src = makeCurve();
        k.command(*draw);
        const std::vector<CFigure*> copies = after(1);
        ASSERT_EQ(copies.size(), 1u);
        auto* c = dynamic_cast<CBezier*>(copies[0]);
        ASSERT_NE(c, nullptr);
        ASSERT_EQ(c->ContP.size(), pts.size());
        for (std::size_t i = 0; i < pts.size(); ++i) {
            const CVector want = k.map(pts[i]);
            EXPECT_NEAR(c->ContP[i].x, want.x, 1e-9) << i;
            EXPECT_NEAR(c->ContP[i].y, want.y, 1e-9) << i;
        }
        // The middle of the copy is the image of the middle, (15, 22.5).
        const CVector mid = c->pointAt((c->Kn[3] + c->Kn[4]) / 2), want = k.map(P(15, 22.5));
        EXPECT_NEAR(mid.x, want.x, 1e-9);
        EXPECT_NEAR(mid.y, want.y, 1e-9);
        for (std::size_t i = 0; i < pts.size(); ++i)
            EXPECT_EQ(src->ContP[i], pts[i]) << "source " << i;
    }
}

TEST_F(ArrayTest, TheOffsetCopyOfAStraightCurvePassesThroughThePoint)
{
    auto* c = new CBezier();
    c->ContP = {P(0, 0), P(100, 0), P(200, 0), P(300, 0)};
    c->chain = true;
    c->addtovecBezier(nullptr);
    draw->create(c, -1);
    c->linestate = CFigure::D1;
    draw->vs.push_back(c);
    draw->copybyCenter(nullptr, P(150, 20));
    const std::vector<CFigure*> copies = after(1);
    ASSERT_EQ(copies.size(), 1u);
    auto* o = dynamic_cast<CBezier*>(copies[0]);
    ASSERT_NE(o, nullptr);
    ASSERT_GE(o->ContP.size(), 2u);
    EXPECT_NEAR(o->ContP.front().x, 0, 1e-6);
    EXPECT_NEAR(o->ContP.back().x, 300, 1e-6);
    for (const CVector& p : o->ContP)
        EXPECT_NEAR(p.y, 20, 1e-6);
}

}  // namespace
