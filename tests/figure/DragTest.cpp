// The move tool's key nudges and the drag of a figure's begin and end point lists:
// sliding a grabbed first or last point along its segment, moving an inner node onto
// the cursor in both lists, and sliding the whole figure along its reference line.
// The drawing view maps one drawing unit to one pixel.
#include "figure/FigureFixture.h"
#include "figure/Mouse.h"
#include "platform/DC.h"

#include <QImage>

#include <string>

namespace {

class DragProbe : public CFigure {
public:
    void postTranslate(CVector v) override
    {
        ++postTranslates;
        lastPost = v;
    }
    void drawTrans(CDC*) override { ++transDraws; }
    int postTranslates = 0;
    CVector lastPost;
    int transDraws = 0;
};

class DragTest : public FigureTest {
protected:
    void SetUp() override
    {
        FigureTest::SetUp();
        CMouse::reset();
        img = QImage(200, 200, QImage::Format_RGB32);
        img.fill(Qt::white);
        dc.attach(&img);
    }
    void TearDown() override
    {
        CMouse::reset();
        FigureTest::TearDown();
    }

    static void expectList(const std::vector<CVector>& got, const std::vector<CVector>& want,
                           const char* what)
    {
        SCOPED_TRACE(what);
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            SCOPED_TRACE("entry " + std::to_string(i));
            EXPECT_NEAR(got[i].x, want[i].x, 1e-9);
            EXPECT_NEAR(got[i].y, want[i].y, 1e-9);
            EXPECT_NEAR(got[i].z, want[i].z, 1e-9);
        }
    }

    QImage img;
    CDC dc;
};

// ---- keys ------------------------------------------------------------------------------

TEST_F(DragTest, arrowAndPageKeysMoveTenUnitsAlongTheWorkPlaneAxes)
{
    const struct {
        int key;
        CVector step;
    } cases[] = {
        {1, P(-10, 0, 0)}, {2, P(10, 0, 0)},  {11, P(0, 10, 0)},
        {12, P(0, -10, 0)}, {21, P(0, 0, 10)}, {22, P(0, 0, -10)},
        {3, P(0, 0, 0)},  // not a move key: nothing moves
        {0, P(0, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key);
        DragProbe f;
        chain(f.mesh, {P(1, 2, 3), P(-4, 5, 0)});
        f.ptbegin = {P(7, 7)};
        f.ptend = {P(8, 8)};

        f.keytranslate(nullptr, nullptr, c.key);

        expectList(meshPoints(f), {P(1, 2, 3) + c.step, P(-4, 5, 0) + c.step}, "mesh");
        expectList(f.ia().prevptbegin, {P(7, 7)}, "saved begin points");
        expectList(f.ia().prevptend, {P(8, 8)}, "saved end points");
        EXPECT_EQ(f.postTranslates, 1);
        EXPECT_NEAR(f.lastPost.x, c.step.x, 1e-12);
        EXPECT_NEAR(f.lastPost.y, c.step.y, 1e-12);
        EXPECT_NEAR(f.lastPost.z, c.step.z, 1e-12);
    }
}

TEST_F(DragTest, leftThenRightReturnsTheFigureAndLeavesTheWorldMatrix)
{
    CFigure f;
    chain(f.mesh, {P(1, 2), P(3, 4)});
    const CVector::V before = CVector::vec0;
    f.keytranslate(nullptr, nullptr, 1);
    f.keytranslate(nullptr, nullptr, 2);
    expectList(meshPoints(f), {P(1, 2), P(3, 4)}, "mesh");
    EXPECT_EQ(CVector::vec0.z, before.z);  // the drawing's world matrix is back
}

// ---- dragging the point lists ---------------------------------------------------------------

TEST_F(DragTest, grabbedFirstPointSlidesAlongItsSegmentByTheMouseLength)
{
    // Segment (0, 0)-(40, 0), pressed on its first point; every move has length 5
    // except the last (4). Closer to the end point: the segment shortens.
    const struct {
        CVector to;
        CVector begin;
    } cases[] = {
        {P(3, 4), P(5, 0)},     // 37.2 from the end, was 40: towards it
        {P(0, 5), P(-5, 0)},    // 40.3: away
        {P(-3, 4), P(-5, 0)},   // away
        {P(0, -4), P(-4, 0)},   // 40.2: away
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "to " << c.to.x << ", " << c.to.y);
        DragProbe f;
        f.ptbegin = {P(0, 0)};
        f.ptend = {P(40, 0)};
        f.multiselect = true;

        f.translatepoint(&dc, P(0, 0), c.to);

        expectList(f.ptbegin, {c.begin}, "begin");
        expectList(f.ptend, {P(40, 0)}, "end");
        expectList(f.ia().prevptbegin, {P(0, 0)}, "saved begin");
        EXPECT_FALSE(f.multiselect);  // a grab ends the multiple selection
        EXPECT_EQ(f.transDraws, 1);
    }
}

TEST_F(DragTest, sharedNodeLandsOnTheCursorInBothLists)
{
    // Two segments (0, 0)-(40, 0) and (40, 0)-(40, 40) of a figure with that mesh; the
    // node marker redraws the handles from the mesh, which must not undo the drag.
    DragProbe f;
    chain(f.mesh, {P(0, 0), P(40, 0), P(40, 40)});
    f.ptbegin = {P(0, 0), P(40, 0)};
    f.ptend = {P(40, 0), P(40, 40)};

    f.translatepoint(&dc, P(40, 0), P(43, 4));

    expectList(f.ptbegin, {P(0, 0), P(43, 4)}, "begin");
    expectList(f.ptend, {P(43, 4), P(40, 40)}, "end");
    expectList(meshPoints(f), {P(0, 0), P(40, 0), P(40, 40)}, "mesh untouched");
    EXPECT_EQ(f.transDraws, 0);
}

TEST_F(DragTest, forcedEndGrabSlidesTheLastEndAndMovesTheOthersOntoTheCursor)
{
    // One segment: the end slides although the press is far from it; farther from
    // the begin point after the move (72.9 against 70.7): the segment grows by 3.
    DragProbe one;
    one.ptbegin = {P(0, 0)};
    one.ptend = {P(10, 0)};
    one.setgline(false, true);
    one.translatepoint(&dc, P(50, 50), P(50, 53));
    expectList(one.ptend, {P(13, 0)}, "one segment");
    expectList(one.ptbegin, {P(0, 0)}, "one segment begin");

    // Two segments: the inner end goes to the cursor, the last one slides by 4
    // along (10, 0)-(20, 0), away from its begin point (137.5 against 134.5).
    DragProbe two;
    two.ptbegin = {P(0, 0), P(10, 0)};
    two.ptend = {P(10, 0), P(20, 0)};
    two.setgline(false, true);
    two.translatepoint(&dc, P(100, 100), P(100, 104));
    expectList(two.ptend, {P(100, 104), P(24, 0)}, "two segments");
    expectList(two.ptbegin, {P(0, 0), P(10, 0)}, "two segments begin");
}

TEST_F(DragTest, multipleSelectionSlidesEveryPointAlongTheReferenceLine)
{
    DragProbe f;
    f.ptbegin = {P(0, 0), P(10, 0)};
    f.ptend = {P(10, 0), P(10, 10)};
    f.multiselect = true;
    f.setReflineP(P(0, 0), P(100, 0));  // along +x, reference end (100, 0)

    // Mouse (50, 50) -> (53, 54), length 5. Seen from the reference end the cursor
    // turns clockwise (angle -0.785 to -0.854): the slide is forward, +5 along x.
    f.translatepoint(&dc, P(50, 50), P(53, 54));

    expectList(f.ptbegin, {P(5, 0), P(15, 0)}, "begin");
    expectList(f.ptend, {P(15, 0), P(15, 10)}, "end");
    EXPECT_EQ(f.transDraws, 1);

    // Back the other way: the angle grows again, the slide is backwards.
    f.translatepoint(&dc, P(53, 54), P(50, 50));
    expectList(f.ptbegin, {P(0, 0), P(10, 0)}, "begin after the way back");
}

// The press picks a segment when it lies within 5 units of its line and within its
// extent, both read from the press point itself in drawing units; the shared mouse
// position (pixels) takes no part.
TEST_F(DragTest, segmentPickComparesThePressPointInDrawingUnits)
{
    struct Case {
        const char* what;
        CVector press;
        CPoint mousePixel;
        bool slides;
    } cases[] = {
        // On the segment, while the mouse state still holds pixel (0, 0).
        {"near the line, inside its extent", P(150, 2), CPoint(0, 0), true},
        // Beyond the segment's end, with a mouse pixel whose numbers lie between.
        {"near the line, beyond its end", P(250, 2), CPoint(150, 2), false},
        {"inside the extent, too far from the line", P(150, 6), CPoint(150, 6), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CMouse mouse;
        mouse.setPrevPos(c.mousePixel);
        DragProbe f;
        f.ptbegin = {P(100, 0)};
        f.ptend = {P(200, 0)};
        f.setReflineP(P(0, 0), P(400, 0));

        // Length-5 move; from (400, 0) the cursor turns clockwise: forward.
        f.translatepoint(&dc, c.press, c.press + P(3, 4));

        const double dx = c.slides ? 5 : 0;
        expectList(f.ptbegin, {P(100 + dx, 0)}, "begin");
        expectList(f.ptend, {P(200 + dx, 0)}, "end");
    }
}

TEST_F(DragTest, aMoveThatGrabsNothingLeavesTheLists)
{
    DragProbe f;
    f.ptbegin = {P(0, 0)};
    f.ptend = {P(40, 0)};
    f.rotstate = CFigure::R2;
    f.translatepoint(&dc, P(20, 30), P(25, 30));
    expectList(f.ptbegin, {P(0, 0)}, "begin");
    expectList(f.ptend, {P(40, 0)}, "end");
    EXPECT_EQ(f.rotstate, CFigure::R0);  // a rotation in progress is reset
    EXPECT_EQ(f.transDraws, 0);
}

}  // namespace
