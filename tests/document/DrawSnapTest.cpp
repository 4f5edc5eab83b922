// The drawing's snap queries over its figure list: which figure answers (the first in
// list order that finds a point), the points they give, the crossing of the first two
// figures under the cursor, the switch and the plane snap, and the settings pages. In
// the drawing view one drawing unit is one pixel.
#include "document/Draw.h"
#include "document/SnapPages.h"
#include "figures/Line.h"
#include "figures/Rectangle.h"
#include "geometry/TVector.h"
#include "mesh/Mesh.h"
#include "platform/DC.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

CVector P(double x, double y) { return CVector(x, y, 0, 1); }

class DrawSnapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset();
        draw.initVect();
        draw.VinitVect();
    }
    void TearDown() override
    {
        CDraw::snap = false;
        reset();
    }
    static void reset()
    {
        CVector::resetGlobalView();
        CTVector::resetFrameStack();
        CMesh::setDocumentVersion(2);
    }

    CFigure* line(double x0, double y0, double x1, double y1)
    {
        auto* f = new CLine(P(x0, y0), P(x1, y1));
        draw.create(f);
        return f;
    }

    // A: the x axis from 0 to 100; B: the vertical x = 60 from -40 to 80, crossing A
    // at (60, 0); R: the square (200, 0)-(300, 100) with its centre at (250, 50).
    void standardFigures()
    {
        line(0, 0, 100, 0);
        line(60, -40, 60, 80);
        auto* r = new CRectangle(P(200, 0), P(300, 100));
        draw.create(r);
    }

    static void expectXY(CVector v, double x, double y)
    {
        EXPECT_NEAR(v.x, x, 1e-6);
        EXPECT_NEAR(v.y, y, 1e-6);
    }

    CDraw draw;
};

enum class Query { end, mid, nearest, center, exten, inter };

const char* queryName(Query q)
{
    switch (q) {
    case Query::end: return "end";
    case Query::mid: return "mid";
    case Query::nearest: return "nearest";
    case Query::center: return "center";
    case Query::exten: return "exten";
    case Query::inter: return "inter";
    }
    return "?";
}

bool run(CDraw& d, Query q, CVector& v, CVector& vl)
{
    switch (q) {
    case Query::end: return d.getSnapEndPoint(v, vl, nullptr);
    case Query::mid: return d.getSnapMidPoint(v, vl, nullptr);
    case Query::nearest: return d.getSnapNearest(v, vl, nullptr);
    case Query::center: return d.getSnapCenter(v, nullptr);
    case Query::exten: return d.getSnapExten(v, nullptr);
    case Query::inter: return d.getSnapInter(v, nullptr);
    }
    return false;
}

TEST_F(DrawSnapTest, PointQueriesFindTheFiguresSnapPoints)
{
    standardFigures();
    struct Case {
        Query q;
        double x, y;    // the cursor
        bool hit;
        double sx, sy;  // the point afterwards
    } cases[] = {
        {Query::end, 95, 5, true, 100, 0},
        // A is a candidate (its grown box holds the cursor) but has no end in reach:
        // the query goes on to B.
        {Query::end, 62, 78, true, 60, 80},
        {Query::end, 30, 30, false, 30, 30},
        {Query::mid, 48, 3, true, 50, 0},
        {Query::mid, 63, 24, true, 60, 20},
        {Query::mid, 80, 50, false, 80, 50},
        {Query::center, 245, 58, true, 250, 50},
        {Query::center, 250, 80, false, 250, 80},  // 30 px from the centre
        {Query::nearest, 30, 4, true, 30, 0},      // the foot on A
        {Query::nearest, 57, -30, true, 60, -30},  // the foot on B
        {Query::nearest, 296, 60, true, 300, 60},  // the right side of R
        {Query::nearest, 30, 40, false, 30, 40},
        {Query::exten, 30, -3, true, 30, 0},
        {Query::exten, 150, 150, false, 150, 150},
        {Query::inter, 61, 1, true, 60, 0},
        {Query::inter, 20, 1, false, 20, 1},       // only A under the cursor
        {Query::inter, 150, 150, false, 150, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << queryName(c.q) << " at " << c.x << ", " << c.y);
        CVector v = P(c.x, c.y);
        CVector vl = P(7, 7);
        EXPECT_EQ(run(draw, c.q, v, vl), c.hit);
        expectXY(v, c.sx, c.sy);
    }
}

TEST_F(DrawSnapTest, TheDirectionOfTheSegmentComesBack)
{
    standardFigures();
    CVector v = P(57, -30);
    CVector vl = P(7, 7);
    ASSERT_TRUE(draw.getSnapNearest(v, vl, nullptr));
    // Along B, which is vertical.
    EXPECT_NEAR(vl.x, 0, 1e-9);
    EXPECT_NEAR(std::abs(vl.y), 120, 1e-9);

    v = P(48, 3);
    ASSERT_TRUE(draw.getSnapMidPoint(v, vl, nullptr));
    EXPECT_NEAR(std::abs(vl.x), 100, 1e-9);
    EXPECT_NEAR(vl.y, 0, 1e-9);
}

TEST_F(DrawSnapTest, EmptyDrawingFindsNothing)
{
    for (Query q : {Query::end, Query::mid, Query::nearest, Query::center, Query::exten, Query::inter}) {
        SCOPED_TRACE(queryName(q));
        CVector v = P(0, 0);
        CVector vl = P(7, 7);
        EXPECT_FALSE(run(draw, q, v, vl));
        expectXY(v, 0, 0);
        expectXY(vl, 7, 7);
    }
    CVector vs = P(0, 0), v = P(3, 4);
    EXPECT_FALSE(draw.getSnapPara(P(100, 0), vs, v, nullptr));
    EXPECT_FALSE(draw.getSnapPerp(P(100, 0), vs, v, nullptr));
    expectXY(v, 3, 4);
}

TEST_F(DrawSnapTest, TheEarlierFigureInTheListWins)
{
    // Both end points (100, 0) and (110, 0) lie 5 px from the cursor.
    CFigure* first = line(0, 0, 100, 0);
    line(110, 0, 200, 0);
    CVector v = P(105, 0), vl;
    ASSERT_TRUE(draw.getSnapEndPoint(v, vl, nullptr));
    expectXY(v, 100, 0);

    // Sent to the back of the list, the other line answers first.
    std::swap(draw.fig[0], draw.fig[1]);
    v = P(105, 0);
    ASSERT_TRUE(draw.getSnapEndPoint(v, vl, nullptr));
    expectXY(v, 110, 0);
    EXPECT_EQ(draw.fig[1], first);
}

TEST_F(DrawSnapTest, FiguresOnHiddenOrLockedLayersAreCandidates)
{
    CFigure* a = line(0, 0, 100, 0);
    FLAYER hidden;
    hidden.name = "Hidden";
    hidden.on = false;
    hidden.lock = true;
    hidden.clear = true;
    a->setLayer(hidden);
    CVector v = P(98, 2), vl;
    ASSERT_TRUE(draw.getSnapEndPoint(v, vl, nullptr));
    expectXY(v, 100, 0);
}

TEST_F(DrawSnapTest, IntersectionTakesTheFirstTwoFiguresUnderTheCursor)
{
    // A: y = 0, B: x = 60, E: x + y = 63; all three pass within 1 px of (61, 1).
    // A and B cross at (60, 0), A and E at (63, 0), B and E at (60, 3).
    struct Case {
        std::vector<int> order;  // 0 A, 1 B, 2 E, 3 a line far away
        double x, y;
    } cases[] = {
        {{0, 1, 2}, 60, 0},
        {{3, 0, 2, 1}, 63, 0},  // the far line fails the hit test and is passed over
        {{2, 1, 0}, 60, 3},
    };
    for (const Case& c : cases) {
        CDraw d;
        for (int k : c.order) {
            switch (k) {
            case 0: d.create(new CLine(P(0, 0), P(100, 0))); break;
            case 1: d.create(new CLine(P(60, -40), P(60, 80))); break;
            case 2: d.create(new CLine(P(13, 50), P(113, -50))); break;
            default: d.create(new CLine(P(0, 30), P(100, 30))); break;
            }
        }
        CVector v = P(61, 1);
        SCOPED_TRACE(testing::Message() << "expected " << c.x << ", " << c.y);
        ASSERT_TRUE(d.getSnapInter(v, nullptr));
        expectXY(v, c.x, c.y);
    }
}

TEST_F(DrawSnapTest, TheCrossingQueryLeavesWhatShowsSelectedAsItWas)
{
    // A and B cross at (60, 0); C, first in the list, passes 14 px from the cursor,
    // beyond the pick distance. C is selected (clicked, as a settled selection is),
    // A and B are not.
    CFigure* c = line(0, 15, 100, 15);
    CFigure* a = line(0, 0, 100, 0);
    CFigure* b = line(60, -40, 60, 80);
    c->select_full();
    c->selectSM(nullptr);
    c->setclick(true);
    ASSERT_TRUE(c->inselectedstate());

    CVector v = P(61, 1);
    ASSERT_TRUE(draw.getSnapInter(v, nullptr));
    expectXY(v, 60, 0);
    for (CFigure* f : {a, b, c})
        f->selectSM(nullptr);  // the step every drawing of a figure takes
    EXPECT_FALSE(a->inselectedstate());
    EXPECT_FALSE(b->inselectedstate());
    EXPECT_TRUE(c->inselectedstate());
}

TEST_F(DrawSnapTest, ParallelFiguresUnderTheCursorHaveNoCrossing)
{
    // Two horizontal lines 4 px apart, both hit at (50, 2): their lines never meet,
    // so the query misses instead of handing back a made-up point.
    line(0, 0, 100, 0);
    line(0, 4, 100, 4);
    CVector v = P(50, 2);
    EXPECT_FALSE(draw.getSnapInter(v, nullptr));
    expectXY(v, 50, 2);
}

TEST_F(DrawSnapTest, IntersectionReachesIntoGroups)
{
    // A group of the line x = 60 and of a line far away, then the line y = 0: the
    // group's member under the cursor is the one crossed.
    CLine vert(P(60, -40), P(60, 80));
    CLine far(P(300, 300), P(400, 300));
    auto* g = new CLibS();
    g->add(&vert);
    g->add(&far);
    draw.create(g);
    line(0, 0, 100, 0);
    CVector v = P(61, 1);
    ASSERT_TRUE(draw.getSnapInter(v, nullptr));
    expectXY(v, 60, 0);
}

TEST_F(DrawSnapTest, ParallelAndPerpendicularPulls)
{
    standardFigures();
    // Perpendicular to the x axis through (40, 0): the cursor 4 units beside the
    // perpendicular is pulled onto it; 15 units beside it, past the 10-unit limit, not.
    CVector v = P(44, 30);
    EXPECT_TRUE(draw.getSnapPerp(P(100, 0), P(40, 0), v, nullptr));
    expectXY(v, 40, 30);
    v = P(55, 30);
    EXPECT_FALSE(draw.getSnapPerp(P(100, 0), P(40, 0), v, nullptr));
    expectXY(v, 55, 30);

    // Parallel to the x axis from (0, 10): the track's start moves level with the
    // cursor, (0, 3), and the cursor stays on the parallel through it.
    CVector vs = P(0, 10);
    v = P(50, 3);
    EXPECT_TRUE(draw.getSnapPara(P(100, 0), vs, v, nullptr));
    expectXY(vs, 0, 3);
    expectXY(v, 50, 3);
}

TEST_F(DrawSnapTest, SnapSwitchAndPlane)
{
    EXPECT_FALSE(CDraw::snap);
    draw.setsnap(true);
    EXPECT_TRUE(CDraw::snap);
    draw.setsnap(false);
    EXPECT_FALSE(CDraw::snap);

    struct Case {
        const char* name;
        CVector::PLANESNAP plane;
    } cases[] = {
        {"front", CVector::front}, {"left", CVector::left}, {"top", CVector::top},
        {"side", CVector::snapnull}, {"", CVector::snapnull}, {"Front", CVector::snapnull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        draw.setsnapplane("top");  // a plane is set before each case
        draw.setsnapplane(c.name);
        EXPECT_EQ(CVector::getplanesnap(), c.plane);
    }
    draw.setsnapplane("none");
}

TEST_F(DrawSnapTest, EntryPointsRunTheEngineAndAnswerFixedResults)
{
    standardFigures();
    QImage image(1100, 851, QImage::Format_RGB32);
    image.fill(Qt::white);
    auto dc = CDC::fromImage(image);

    // The pages as the sheet would hand them over: end-point snap on, grid snap off.
    CSnapGridPage grid;
    grid.m_gridxspacing = grid.m_gridyspacing = 10;
    grid.m_snapxspacing = grid.m_snapyspacing = 10;
    grid.m_xbase = 2;
    grid.m_ybase = 3;
    CSnapObjectPage object;
    object.m_snapon = 1;
    object.m_endpoint = 1;
    CPolarTrackPage polar;
    draw.setsnap({&grid, &object, &polar}, dc.get());
    EXPECT_EQ(draw.snappy.draw, &draw);
    EXPECT_EQ(draw.snappy.m_endpoint, 1);
    EXPECT_EQ(draw.snappy.m_snaponobj, 1);
    EXPECT_EQ(draw.snappy.m_xbase, 2.0f);

    // The sheet is filled back from the engine with the same values.
    CSnapGridPage grid2;
    CSnapObjectPage object2;
    draw.getsnap({&grid2, &object2, &polar});
    EXPECT_EQ(object2.m_endpoint, 1);
    EXPECT_EQ(object2.m_snapon, 1);
    EXPECT_EQ(object2.m_center, 0);
    EXPECT_EQ(grid2.m_snapxspacing, 10.0f);
    EXPECT_EQ(grid2.m_ybase, 3.0f);

    // The per-move pass answers false and the click pass true, whatever they find;
    // the click pass moves the point onto the end of A.
    CVector p = P(97, 2);
    EXPECT_FALSE(draw.fsnap(p, dc.get()));
    p = P(97, 2);
    EXPECT_TRUE(draw.fsnapPoint(p, dc.get()));
    expectXY(p, 100, 0);
    p = P(150, 150);
    EXPECT_TRUE(draw.fsnapPoint(p, dc.get()));
    EXPECT_TRUE(draw.fsnapInit());
}

TEST(SnapPagesTest, SettingsVectorGivesBackItsPages)
{
    CSnapGridPage grid;
    CSnapObjectPage object;
    CPolarTrackPage polar;
    SnapSettings s = {&grid, &object, &polar};
    EXPECT_EQ(gridPage(s), &grid);
    EXPECT_EQ(objectPage(s), &object);

    // Pages in the wrong places or missing are not taken for others.
    SnapSettings swapped = {&object, &grid};
    EXPECT_EQ(gridPage(swapped), nullptr);
    EXPECT_EQ(objectPage(swapped), nullptr);
    SnapSettings shortList = {&grid};
    EXPECT_EQ(objectPage(shortList), nullptr);
    EXPECT_EQ(gridPage(SnapSettings{}), nullptr);
    SnapSettings nulls = {nullptr, nullptr};
    EXPECT_EQ(gridPage(nulls), nullptr);
}

}  // namespace
