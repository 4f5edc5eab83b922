// The dimension tools through the drawing's press, move and release, as the view sends
// them with world points (a new drawing maps one world unit to one pixel): what each
// tool appends, records and leaves waiting; dimensions that follow a dragged line, also
// after an import, and a drawing with dimensions saved, reopened and refused when damaged.
#include "annotation/Dim.h"
#include "annotation/DimA.h"
#include "annotation/DimL.h"
#include "annotation/DimLinks.h"
#include "annotation/DimText.h"
#include "annotation/TextZar.h"
#include "curves/Cercle.h"
#include "DrawingFixture.h"
#include "document/Draw.h"
#include "figures/LibS.h"
#include "platform/File.h"
#include "platform/MemFile.h"
#include "support/DimensionChecks.h"
#include "support/GridSnap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstring>
#include <utility>
#include <string>
#include <tuple>
#include <vector>

namespace {

CVector P(double x, double y) { return CVector(x, y, 0, 1); }

using Bytes = std::vector<uint8_t>;

class DimensionTest : public DrawingFixture {
protected:
    DimensionTest() : DrawingFixture("dimensiontest_") {}
    void SetUp() override
    {
        DrawingFixture::SetUp();
        CDimText::resetStatics();
        CDimText::style = "linear-millimeter";
    }
    void TearDown() override
    {
        CDimText::resetStatics();
        DrawingFixture::TearDown();
    }

    // Press at a, moves through path, release at the last point.
    void drag(const char* mode, CVector a, std::vector<CVector> path)
    {
        draw->Create(dc.get(), mode, a);
        bool prev = false;
        for (CVector p : path)
            prev = draw->add(mode, prev, dc.get(), p);
        draw->finaladd(dc.get(), mode, path.empty() ? a : path.back(), "");
    }
    // A click as the view sends it: press, one move on the spot, release.
    void click(const char* mode, CVector a) { drag(mode, a, {a}); }
    std::string lastUndo() const { return draw->undoList.empty() ? "" : draw->undoList.top().toStdString(); }
    CFigure* last() const { return draw->fig.back(); }
    CLine* addLine(CVector a, CVector b)
    {
        auto* l = new CLine(a, b);
        draw->create(l);
        return l;
    }
    // The user drags figure f by v.
    void moveFigure(CFigure& f, CVector v)
    {
        f.setselectmode(full);
        f.translate(nullptr, dc.get(), P(0, 0), v);
    }
};

// ---- the general and linear kinds ---------------------------------------------------------------

TEST_F(DimensionTest, generalDimensionIsBuiltAtTheReleaseAndPlacedByTheNextDrag)
{
    drag("DimH", P(0, 0), {P(50, 20), P(100, 40)});
    ASSERT_EQ(draw->fit, 1);
    auto* d = dynamic_cast<CDim*>(last());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->gethandle(), "0");
    EXPECT_EQ(lastUndo(), "create dim");
    EXPECT_TRUE(draw->valid) << "placement awaits the next drag";
    ASSERT_EQ(d->getnblibelemt(), 6);
    expectPoint(d->getEl(1)->getPoint(0), 0, 40, "dimension line start");
    expectPoint(d->getEl(1)->getPoint(1), 100, 40, "dimension line end");
    EXPECT_EQ(labelOf(d->getEl(5)), "100 mm");

    // The next drag appends nothing and moves the dimension line up by 20.
    draw->candraw = false;
    drag("DimH", P(100, 40), {P(100, 50), P(100, 60)});
    EXPECT_EQ(draw->fit, 1);
    EXPECT_FALSE(draw->valid);
    EXPECT_TRUE(draw->candraw) << "the placement drew over the figures beneath: the picture is made again";
    expectPoint(d->getEl(1)->getPoint(0), 0, 60, "placed dimension line");
    expectPoint(d->getEl(3)->getPoint(0), 0, 0, "the extension keeps its foot");
    // A short way past the line, in the dimension's text heights, whatever the zoom.
    expectPoint(d->getEl(3)->getPoint(1), 0, 60 + 0.6 * d->textHeight, "and reaches a little past the head");

    // Then a new press starts a new dimension.
    drag("DimV", P(200, 0), {P(230, 40)});
    EXPECT_EQ(draw->fit, 2);
    EXPECT_EQ(labelOf(dynamic_cast<CDim*>(last())->getEl(5)), "40 mm");
}

TEST_F(DimensionTest, outerArrowDimensionIsBuiltAtTheRelease)
{
    drag("DimLH", P(0, 0), {P(50, 20), P(100, 40)});
    ASSERT_EQ(draw->fit, 1);
    auto* d = dynamic_cast<CDimL*>(last());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(lastUndo(), "create diml");
    EXPECT_TRUE(draw->valid);
    ASSERT_EQ(d->getnblibelemt(), 7);
    EXPECT_EQ(labelOf(d->getEl(6)), "100 mm");
    drag("DimLH", P(100, 40), {P(100, 60)});
    EXPECT_EQ(draw->fit, 1);
    EXPECT_FALSE(draw->valid);
    drag("DimLV", P(0, 0), {P(30, 40)});
    ASSERT_EQ(draw->fit, 2);
    EXPECT_EQ(labelOf(dynamic_cast<CDimL*>(last())->getEl(6)), "50 mm");
}

TEST_F(DimensionTest, leaderAndDoubleLineFinishAtTheirRelease)
{
    drag("leader", P(0, 0), {P(40, 40), P(80, 80)});
    ASSERT_EQ(draw->fit, 1);
    auto* lead = dynamic_cast<CDim*>(last());
    ASSERT_EQ(lead->getnblibelemt(), 4);
    EXPECT_EQ(labelOf(lead->getEl(3)), "Leader text");
    EXPECT_EQ(lastUndo(), "create dim");
    EXPECT_FALSE(draw->valid) << "a leader leaves nothing to place";
    drag("leader", P(200, 0), {P(240, 40)});
    EXPECT_EQ(draw->fit, 2) << "the next press makes the next leader";
    EXPECT_EQ(lead->getnblibelemt(), 4);

    drag("multline", P(0, 200), {P(50, 200), P(100, 200)});
    ASSERT_EQ(draw->fit, 3);
    auto* two = dynamic_cast<CDim*>(last());
    ASSERT_EQ(two->getnblibelemt(), 2);
    expectPoint(two->getEl(0)->getPoint(1), 100, 200, "first stroke to the release");
    EXPECT_FALSE(draw->valid) << "a double line is finished at its release too";
    drag("multline", P(0, 300), {P(10, 300)});
    EXPECT_EQ(draw->fit, 4) << "the next press makes the next double line";
    expectPoint(two->getEl(0)->getPoint(1), 100, 200, "the first stays where it was drawn");
    EXPECT_FALSE(draw->valid);
}

// ---- diameter, radius, angle ---------------------------------------------------------------------

TEST_F(DimensionTest, diameterAndRadiusMeasureTheCircleUnderThePress)
{
    draw->create(new CCercle(P(0, 0), 100, false));
    addLine(P(300, 300), P(400, 300));  // handle "1"
    // Picked halfway between the circle's control points, which pick nodes, not the
    // outline.
    const double q = 100 / std::sqrt(2.0);
    drag("DimR", P(q, q), {P(160, 160)});
    ASSERT_EQ(draw->fit, 3);
    auto* r = dynamic_cast<CDim*>(last());
    EXPECT_EQ(r->gethandle(), "2");
    EXPECT_EQ(labelOf(r->getEl(3)), "R 100 mm");
    EXPECT_EQ(lastUndo(), "create dimd");
    EXPECT_FALSE(draw->valid);
    drag("DimD", P(-q, -q), {P(-60, 60)});
    ASSERT_EQ(draw->fit, 4);
    EXPECT_EQ(labelOf(dynamic_cast<CDim*>(last())->getEl(3)), "D 200 mm");
    // Off every circle nothing is made.
    drag("DimD", P(200, -200), {P(220, -220)});
    EXPECT_EQ(draw->fit, 4);
}

// With grid snapping on the press is snapped to a node off the circle; the circle
// under the pointer is measured all the same, and the angle's lines are picked there.
TEST_F(DimensionTest, figuresArePickedUnderThePointerWhileTheGridSnaps)
{
    switchOnGridSnap(*draw, dc.get(), 150);
    draw->create(new CCercle(P(0, 0), 150, false));
    // 45 degrees round: the nearest node, (150, 150), lies 62 off the circle.
    const double q = 150 / std::sqrt(2.0);
    drag("DimR", P(q, q), {P(200, 180)});
    ASSERT_EQ(draw->fit, 2) << "no radius dimension";
    EXPECT_EQ(labelOf(dynamic_cast<CDim*>(last())->getEl(3)), "R 150 mm");
    drag("DimD", P(-q, q), {P(-200, 180)});
    ASSERT_EQ(draw->fit, 3) << "no diameter dimension";
    EXPECT_EQ(labelOf(dynamic_cast<CDim*>(last())->getEl(3)), "D 300 mm");
    CDraw::snap = false;
}

TEST_F(DimensionTest, angleTakesTwoClicksAndAnImpossibleOneLeavesNothing)
{
    addLine(P(0, 0), P(200, 0));
    addLine(P(0, 0), P(200, 200));
    click("DimA", P(120, 0));
    EXPECT_EQ(draw->fit, 3) << "the first click appends the waiting dimension";
    EXPECT_EQ(draw->nbc, 1);
    click("DimA", P(300, -300));  // nothing there: it keeps waiting
    EXPECT_EQ(draw->nbc, 1);
    // The second click, then placed by a drag into the sector between the lines.
    drag("DimA", P(80, 80), {P(100, 50)});
    EXPECT_EQ(draw->nbc, 0);
    ASSERT_EQ(draw->fit, 3);
    auto* a = dynamic_cast<CDim*>(last());
    ASSERT_EQ(a->getnblibelemt(), 6);
    EXPECT_EQ(labelOf(a->getEl(5)), "45 deg");
    EXPECT_EQ(lastUndo(), "create dima");

    // Two parallel lines have no vertex: the second click takes the waiting one away.
    addLine(P(0, 400), P(200, 400));
    addLine(P(0, 450), P(200, 450));
    const auto records = draw->undoList.size();
    click("DimA", P(100, 400));
    EXPECT_EQ(draw->fit, 6);
    click("DimA", P(100, 450));
    EXPECT_EQ(draw->fit, 5);
    EXPECT_EQ(draw->nbc, 0);
    EXPECT_FALSE(draw->valid);
    EXPECT_EQ(draw->undoList.size(), records) << "no record for what was taken away";
}

// Once the drawing was saved the camera record has moved the near plane (the window
// got its size after the camera was made): an angle made by two clicks still has its
// arc in the drawing plane, half way between the picks' distances from the vertex.
TEST_F(DimensionTest, anAngleAfterASaveHasItsArcThroughThePicksMiddle)
{
    CVector::setScreen(1600, 1001);
    CMemFile file(std::vector<uint8_t>{}, "plan.tkd");
    draw->save(dc.get(), file);
    const CVector o = P(-200, -200);
    addLine(o, P(400, -200));
    addLine(o, P(-200, 300));
    // Press and release on each line, without a move in between.
    drag("DimA", P(100, -200), {});
    drag("DimA", P(-200, 100), {});
    ASSERT_EQ(draw->fit, 3);
    auto* a = dynamic_cast<CDim*>(last());
    ASSERT_EQ(a->getnblibelemt(), 6);
    EXPECT_EQ(labelOf(a->getEl(5)), "90 deg");
    const std::vector<CVector> arc = a->getEl(2)->getMesh()->getVectors();
    ASSERT_GE(arc.size(), 3u);
    for (const CVector& p : arc) {
        EXPECT_NEAR(std::hypot(p.x - o.x, p.y - o.y), 300 / std::sqrt(2.0), 1) << p.x << ", " << p.y;
        EXPECT_NEAR(p.z, 0, 1e-6);
    }
}

TEST_F(DimensionTest, straightenAngularDimensionAnswersWhetherThereIsOne)
{
    EXPECT_FALSE(draw->straightDimA(true));
    addLine(P(0, 0), P(10, 0));
    EXPECT_FALSE(draw->straightDimA(true));
    draw->create(new CDimA());
    draw->create(new CDimA());
    EXPECT_TRUE(draw->straightDimA(false));
}

// ---- associations --------------------------------------------------------------------------------

TEST_F(DimensionTest, aFreeDimensionOnALineFollowsItAndLeavesCleanly)
{
    CLine* line = addLine(P(-100, 0), P(300, 0));
    drag("DimF", P(0, 0), {P(50, 0), P(100, 0)});
    drag("DimF", P(100, 0), {P(100, 0)});  // placed where it was built
    auto* d = dynamic_cast<CDim*>(last());
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->d_params.size(), 1u);
    EXPECT_EQ(d->d_params.begin()->second.size(), 2u) << "press and release on one line";
    const CVector head = d->getEl(0)->getPoint(1);
    moveFigure(*line, P(10, 0));
    expectPoint(d->getEl(0)->getPoint(1), head.x + 10, head.y, "first head moved with the line");
    expectPoint(d->getEl(4)->getPoint(0), 110, 0, "second extension moved with the line");
    EXPECT_EQ(labelOf(d->getEl(5)), "100 mm");

    // Deleted: the line's next drag reaches no dimension.
    draw->vs = {d};
    draw->deleteObject(dc.get());
    ASSERT_EQ(draw->fit, 1);
    moveFigure(*line, P(10, 0));
    EXPECT_TRUE(line->observers.empty());

    // A second one whose creation is undone.
    drag("DimF", P(0, 0), {P(100, 0)});
    ASSERT_EQ(draw->fit, 2);
    std::string cmd;
    draw->undo(cmd, false);
    EXPECT_EQ(draw->fit, 1);
    moveFigure(*line, P(10, 0));
    EXPECT_TRUE(line->observers.empty());
}

// Where a dimension meets the figures it measures, through the links it keeps.
std::vector<CVector> anchorsOf(CFigure* d)
{
    auto* links = dynamic_cast<CDimLinks*>(d);
    return links ? links->anchors() : std::vector<CVector>{};
}

TEST_F(DimensionTest, everyLinearKindAndTheDoubleLineFollowALineAlsoReopened)
{
    // On a slanted line through (0, 0) and (100, 50): pressed at the one point,
    // released at the other, then placed off the line where a kind is placed.
    struct Case {
        const char* mode;
        bool placed;
    };
    const Case cases[] = {{"DimV", true},  {"DimF", true},  {"DimH", true},  {"multline", false},
                          {"DimL", true},  {"DimLH", true}, {"DimLV", true}};
    const CVector v = P(10, -20) - P(0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        draw = std::make_unique<CDraw>();
        CLine* line = addLine(P(-100, -50), P(300, 150));
        drag(c.mode, P(0, 0), {P(50, 25), P(100, 50)});
        if (c.placed)
            drag(c.mode, P(100, 50), {P(80, 90)});
        ASSERT_EQ(draw->fit, 2);
        auto* d = dynamic_cast<CLibS*>(last());
        ASSERT_NE(d, nullptr);
        std::vector<CVector> before = anchorsOf(d);
        ASSERT_EQ(before.size(), 2u);
        const std::string label = labelOf(d->getEl(d->getnblibelemt() - 1));
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round == 0 ? "as made" : "reopened");
            moveFigure(*line, v);
            const std::vector<CVector> after = anchorsOf(d);
            ASSERT_EQ(after.size(), 2u);
            for (std::size_t i = 0; i < 2; ++i)
                expectPoint(after[i], before[i].x + v.x, before[i].y + v.y, "anchor " + std::to_string(i));
            EXPECT_EQ(labelOf(d->getEl(d->getnblibelemt() - 1)), label) << "the measure is the same";
            if (round == 1)
                break;
            // Saved and opened again: the reopened dimension follows the reopened line.
            CMemFile out(Bytes{}, "follow.tkd");
            draw->save(nullptr, out);
            auto back = std::make_unique<CDraw>();
            CMemFile in(out.bytes(), "follow.tkd");
            back->open(dc.get(), in);
            ASSERT_EQ(back->fig.size(), 2u);
            draw = std::move(back);
            line = dynamic_cast<CLine*>(draw->fig[0]);
            ASSERT_NE(line, nullptr);
            d = dynamic_cast<CLibS*>(draw->fig[1]);
            ASSERT_NE(d, nullptr);
            before = anchorsOf(d);
            ASSERT_EQ(before.size(), 2u);
        }
    }
}

// A file of a line with a free dimension along it and a circle with a diameter
// dimension, imported behind a drawing's own line and circle that lie exactly where
// the file's do: each imported dimension follows the imported figure it measures, and
// moving the drawing's own figures moves no imported dimension.
TEST_F(DimensionTest, ImportedDimensionsFollowTheImportedFiguresTheyMeasure)
{
    addLine(P(-100, -50), P(300, 150));
    drag("DimF", P(0, 0), {P(50, 25), P(100, 50)});
    drag("DimF", P(100, 50), {P(80, 90)});
    draw->create(new CCercle(P(500, 0), 100, false));
    const double q = 100 / std::sqrt(2.0);
    drag("DimD", P(500 - q, -q), {P(440, 60)});
    ASSERT_EQ(draw->fig.size(), 4u);
    CMemFile out(Bytes{}, "dimensions.tkd");
    draw->save(nullptr, out);

    // The drawing's own figures, listed first.
    draw = std::make_unique<CDraw>();
    addLine(P(-100, -50), P(300, 150));
    draw->create(new CCercle(P(500, 0), 100, false));
    CMemFile in(out.bytes(), "dimensions.tkd");
    draw->import(dc.get(), in);
    ASSERT_EQ(draw->fig.size(), 6u);
    CFigure* ownLine = draw->fig[0];
    CFigure* ownCircle = draw->fig[1];
    CFigure* line = draw->fig[2];
    CFigure* linear = draw->fig[3];
    CFigure* circle = draw->fig[4];
    CFigure* diameter = draw->fig[5];
    ASSERT_NE(dynamic_cast<CLibS*>(linear), nullptr);
    ASSERT_NE(dynamic_cast<CLibS*>(diameter), nullptr);

    const std::vector<CVector> linearAt = anchorsOf(linear), diameterAt = anchorsOf(diameter);
    ASSERT_EQ(linearAt.size(), 2u);
    ASSERT_FALSE(diameterAt.empty());

    // The drawing's own figures move: the imported dimensions stay.
    moveFigure(*ownLine, P(0, 70));
    moveFigure(*ownCircle, P(0, 70));
    for (const auto& [d, at] : {std::pair{linear, linearAt}, std::pair{diameter, diameterAt}}) {
        const std::vector<CVector> now = anchorsOf(d);
        ASSERT_EQ(now.size(), at.size());
        for (std::size_t i = 0; i < at.size(); ++i)
            expectPoint(now[i], at[i].x, at[i].y, "unmoved anchor " + std::to_string(i));
    }

    // The imported line and circle move by (10, -20): their dimensions go along.
    const CVector v = P(10, -20) - P(0, 0);
    moveFigure(*line, v);
    moveFigure(*circle, v);
    for (const auto& [d, at, what] : {std::tuple{linear, linearAt, "free dimension"},
                                      std::tuple{diameter, diameterAt, "diameter dimension"}}) {
        SCOPED_TRACE(what);
        const std::vector<CVector> now = anchorsOf(d);
        ASSERT_EQ(now.size(), at.size());
        for (std::size_t i = 0; i < at.size(); ++i)
            expectPoint(now[i], at[i].x + v.x, at[i].y + v.y, "anchor " + std::to_string(i));
    }
    EXPECT_EQ(labelOf(dynamic_cast<CLibS*>(diameter)->getEl(3)), "D 200 mm");
}

TEST_F(DimensionTest, anOuterArrowDimensionBetweenTwoPostsMeasuresTheirNewDistance)
{
    CLine* left = addLine(P(0, -50), P(0, 50));
    CLine* right = addLine(P(100, -50), P(100, 50));
    drag("DimLH", P(0, 0), {P(100, 10)});
    drag("DimLH", P(100, 10), {P(100, 70)});
    auto* d = dynamic_cast<CDimL*>(last());
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->getnblibelemt(), 7);
    EXPECT_EQ(labelOf(d->getEl(6)), "100 mm");
    ASSERT_EQ(d->d_params.size(), 2u) << "one record on each post";
    const double apexY = d->getEl(1)->getPoint(1).y;

    // The right post goes 30 right and 20 up: the second end follows it, the first
    // stays; the heads stay on one horizontal line at their offset.
    moveFigure(*right, P(30, 20) - P(0, 0));
    EXPECT_EQ(labelOf(d->getEl(6)), "130 mm");
    expectPoint(d->getEl(0)->getPoint(0), 0, 0, "first foot stays");
    expectPoint(d->getEl(5)->getPoint(0), 130, 30, "second foot on the moved post");
    expectPoint(d->getEl(1)->getPoint(1), 0, apexY, "first apex stays");
    expectPoint(d->getEl(4)->getPoint(1), 130, apexY, "second apex level with the first");
    EXPECT_GT(d->getEl(5)->getPoint(1).y, apexY) << "the extension reaches past its head";

    // Reopened, the left post drags its end.
    CMemFile out(Bytes{}, "posts.tkd");
    draw->save(nullptr, out);
    CDraw back;
    CMemFile in(out.bytes(), "posts.tkd");
    back.open(dc.get(), in);
    ASSERT_EQ(back.fig.size(), 3u);
    auto* r = dynamic_cast<CDimL*>(back.fig[2]);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->d_params.size(), 2u);
    moveFigure(*back.fig[0], P(-20, 0) - P(0, 0));
    EXPECT_EQ(labelOf(r->getEl(6)), "150 mm");
    expectPoint(r->getEl(0)->getPoint(0), -20, 0, "first foot on the moved post");
    expectPoint(r->getEl(5)->getPoint(0), 130, 30, "second foot stays");
    (void)left;
}

// ---- the drawing file ------------------------------------------------------------------------------

TEST_F(DimensionTest, aDrawingWithDimensionsReopensEqualAndADamagedOneIsRefused)
{
    draw->create(new CCercle(P(0, 0), 100, false));
    drag("DimH", P(0, 0), {P(100, 40)});
    drag("DimH", P(100, 40), {P(100, 60)});
    drag("DimLV", P(0, 100), {P(30, 140)});
    drag("DimLV", P(30, 140), {P(20, 150)});
    const double q = 100 / std::sqrt(2.0);
    drag("DimR", P(q, q), {P(160, 160)});
    draw->vs = {};
    CMemFile out(Bytes{}, "plan.tkd");
    draw->save(nullptr, out);
    const Bytes saved = out.bytes();

    CDraw back;
    CMemFile in(saved, "plan.tkd");
    back.open(dc.get(), in);
    ASSERT_EQ(back.fig.size(), 4u);
    auto* h = dynamic_cast<CDim*>(back.fig[1]);
    auto* l = dynamic_cast<CDimL*>(back.fig[2]);
    auto* r = dynamic_cast<CDim*>(back.fig[3]);
    ASSERT_TRUE(h && l && r);
    EXPECT_EQ(h->style, CDim::horiz);
    EXPECT_EQ(l->style, CDimL::free);
    EXPECT_EQ(r->style, CDim::radius);
    EXPECT_EQ(h->getnblibelemt(), 6);
    EXPECT_EQ(labelOf(h->getEl(5)), "100 mm");
    EXPECT_EQ(labelOf(r->getEl(3)), "R 100 mm");
    EXPECT_TRUE(h->d_params.empty()) << "a reopened dimension follows nothing";
    CMemFile again(Bytes{}, "plan.tkd");
    back.save(nullptr, again);
    EXPECT_EQ(again.bytes(), saved);

    // The kind of the first dimension made unknown: the file is refused in the user's
    // words and the drawing keeps what it held.
    uint32_t at = 0;
    std::memcpy(&at, saved.data() + 8 + 12, 4);  // second index entry (no name)
    Bytes damaged = saved;
    damaged[at + 4] = 42;
    CMemFile bad(damaged, "plan.tkd");
    try {
        back.open(dc.get(), bad);
        ADD_FAILURE() << "a dimension of kind 42 was read";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_message.toStdString(), "Invalid file 'plan.tkd': corrupt dimension record (kind 42)");
    }
    EXPECT_EQ(back.fig.size(), 4u);
    CMemFile cut(Bytes(saved.begin(), saved.begin() + at + 40), "plan.tkd");
    EXPECT_THROW(back.open(dc.get(), cut), CFileException);
    EXPECT_EQ(back.fig.size(), 4u);
}

// ---- the arrow head on screen -------------------------------------------------------------------

// The pixels of the image that are not white, as a box: {width, height} in pixels.
std::pair<int, int> inkBox(const QImage& image)
{
    int x0 = image.width(), y0 = image.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    return x1 < 0 ? std::pair{0, 0} : std::pair{x1 - x0, y1 - y0};
}

TEST_F(DimensionTest, anArrowHeadKeepsItsModelSizeWhenTheViewZooms)
{
    CDimArrow head;
    head.Arrow();
    // Built at the screen's corner; moved to the middle of the picture to be seen.
    head.Translate(P(0, 0) - head.getPoint(0));
    head.updatecore();
    head.draw(dc.get());
    EXPECT_EQ(inkBox(image), (std::pair{30, 10})) << "30 by 10 pixels at the view it was built in";
    image.fill(Qt::white);
    // The camera's factor 0.5 shows the drawing twice as large.
    draw->cam.zoom(0.5f);
    head.draw(dc.get());
    EXPECT_EQ(inkBox(image), (std::pair{60, 20}));
}

}  // namespace
