// The array commands on the selection: rectangular grids of rows, columns and levels,
// polar patterns about a centre with and without keeping the orientation, and the
// offset copy through a point. Copies come in a fixed order at offsets worked out by
// hand, each appended with its own handle, the current layer and a "create" record.
#include "support/FigureState.h"
#include "document/Draw.h"
#include "figures/Line.h"
#include "geometry/TVector.h"
#include "mesh/Mesh.h"

#include <gtest/gtest.h>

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

}  // namespace
