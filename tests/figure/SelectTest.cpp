// The pick state machine of a figure, its selection flags, the sixteen handle points
// of the selection box and the drawing of the decoration and of node-drag feedback.
#include "figure/FigureFixture.h"
#include "platform/DC.h"

#include <QImage>

#include <cmath>

namespace {

// Counts the decoration draws the state machine asks for, and whether the figure
// was clicked at the moment of each draw.
class DrawCounter : public CFigure {
public:
    void drawselect(CDC*) override
    {
        ++draws;
        clickedWhenDrawn = click;
    }
    int draws = 0;
    bool clickedWhenDrawn = false;
};

void expectPoint(const CVector& v, double x, double y, double z, const char* what)
{
    EXPECT_NEAR(v.x, x, 1e-9) << what;
    EXPECT_NEAR(v.y, y, 1e-9) << what;
    EXPECT_NEAR(v.z, z, 1e-9) << what;
}

using F = CFigure;

struct SMCase {
    F::LINESTATE from;
    bool click, multiselect, libst, recselect, move, bisclick;
    F::LINESTATE to;
    int draws;
    bool clickAfter, moveAfter;
};

// Each row: the flags before one selectSM step, the state and flags after it.
const SMCase kMachine[] = {
    // from  click  multi  libst  rec    move   Bis     to  draws click' move'
    {F::D0, false, false, false, false, false, false, F::D0, 0, false, false},
    {F::D0, true, false, false, false, false, false, F::D1, 1, false, false},
    {F::D0, false, true, false, false, false, false, F::D1, 1, false, false},
    {F::D0, false, false, true, true, true, true, F::D0, 0, false, true},
    {F::D1, true, false, false, true, true, false, F::D1, 1, true, true},
    {F::D1, false, true, false, false, false, false, F::D1, 1, false, false},
    {F::D1, false, false, true, false, false, false, F::D1, 1, false, false},
    {F::D1, false, false, false, true, true, false, F::D4, 0, false, true},
    {F::D1, false, false, false, false, true, false, F::D1, 0, false, false},
    {F::D1, false, false, false, false, false, false, F::D3, 1, false, false},
    {F::D1, false, false, false, false, false, true, F::D3, 1, false, false},
    {F::D2, true, false, false, true, false, false, F::D3, 1, true, false},
    {F::D2, false, false, false, true, false, true, F::D3, 1, false, false},
    {F::D2, false, true, true, true, false, false, F::D4, 0, false, false},
    {F::D2, false, true, true, false, false, false, F::D0, 1, false, false},
    {F::D3, true, false, false, false, false, true, F::D0, 0, true, false},
    {F::D3, true, false, false, false, false, false, F::D1, 1, true, false},
    {F::D3, false, true, true, true, true, false, F::D3, 0, false, true},
    {F::D4, true, false, false, true, false, true, F::D0, 1, true, false},
    {F::D4, false, false, false, true, false, false, F::D0, 1, false, false},
    {F::D4, true, false, false, true, false, false, F::D4, 0, true, false},
    {F::D4, true, true, true, false, true, false, F::D2, 0, true, true},
};

TEST(SelectMachine, followsItsTableRowByRow)
{
    int row = 0;
    for (const SMCase& c : kMachine) {
        DrawCounter f;
        f.linestate = c.from;
        f.click = c.click;
        f.multiselect = c.multiselect;
        f.libst = c.libst;
        f.recselect = c.recselect;
        f.move = c.move;
        f.Bisclick = c.bisclick;
        f.selectSM(nullptr);
        EXPECT_EQ(f.linestate, c.to) << "row " << row;
        EXPECT_EQ(f.draws, c.draws) << "row " << row;
        EXPECT_EQ(f.click, c.clickAfter) << "row " << row;
        EXPECT_EQ(f.move, c.moveAfter) << "row " << row;
        ++row;
    }
}

TEST(SelectMachine, aClickSelectsAndTheNextPlainStepReleases)
{
    DrawCounter f;
    f.Select(nullptr, CVector());
    EXPECT_EQ(f.select, full);
    EXPECT_EQ(f.linestate, CFigure::D1);
    EXPECT_TRUE(f.clickedWhenDrawn);  // drawn before click is cleared
    EXPECT_FALSE(f.click);
    EXPECT_TRUE(f.inselectedstate());

    f.selectSM(nullptr);
    EXPECT_EQ(f.linestate, CFigure::D3);
    EXPECT_EQ(f.draws, 2);
    EXPECT_FALSE(f.clickedWhenDrawn);  // so the real decoration draws nothing
    EXPECT_TRUE(f.unselectedstate());
}

TEST(SelectMachine, stateQueries)
{
    struct Q {
        F::LINESTATE s;
        bool selected, unselected;
    };
    for (const Q& q : {Q{F::D0, false, false}, Q{F::D1, true, false}, Q{F::D2, true, false},
                       Q{F::D3, false, true}, Q{F::D4, true, false}}) {
        CFigure f;
        f.linestate = q.s;
        EXPECT_EQ(f.inselectedstate(), q.selected) << q.s;
        EXPECT_EQ(f.transselectedstate(), q.selected) << q.s;
        EXPECT_EQ(f.unselectedstate(), q.unselected) << q.s;
    }
}

TEST(SelectFlags, pickingNodesAndTheWholeFigure)
{
    CFigure f;
    f.recselect = true;
    f.select_node(4);
    f.select_node(7);
    EXPECT_TRUE(f.click);
    EXPECT_EQ(f.getselectmode(), pnt);
    EXPECT_FALSE(f.recselect);
    EXPECT_EQ(f.ia().vs, (std::vector<int>{4, 7}));

    f.select_full();
    EXPECT_EQ(f.selecttoint(), 1);
    EXPECT_FALSE(f.IsOff());
    f.setMove(true);
    EXPECT_TRUE(f.move);
    EXPECT_TRUE(f.IsOff());

    f.linestate = CFigure::D3;
    EXPECT_FALSE(f.IsOn());
    EXPECT_EQ(f.linestate, CFigure::D1);

    f.recselect = true;
    f.setPtOn();
    EXPECT_EQ(f.select, pnt);
    EXPECT_FALSE(f.recselect);
    EXPECT_TRUE(f.click);

    f.setrecselect(1);
    f.setrecselect(3);
    EXPECT_EQ(f.getrecselect(), CFigure::vsca);
}

TEST(SelectFlags, UpdateSMFollowsFillAndBreak)
{
    struct U {
        F::OPCLSTATE from;
        bool brk, cl;
        F::OPCLSTATE to;
    };
    for (const U& u : {U{F::close, false, true, F::close}, U{F::close, true, true, F::open},
                       U{F::close, false, false, F::open}, U{F::open, false, true, F::close},
                       U{F::open, false, false, F::open}, U{F::open, true, false, F::open}}) {
        CFigure f;
        f.OpClstate = u.from;
        f.brk = u.brk;
        f.cl = u.cl;
        EXPECT_EQ(f.UpdateSM(), u.cl);
        EXPECT_EQ(f.OpClstate, u.to) << u.from << u.brk << u.cl;
    }
}

// ---- handles ---------------------------------------------------------------------------

class HandleTest : public FigureTest {};

TEST_F(HandleTest, setcoreGivesTheSixteenHandlesOfTheBox)
{
    CFigure f;
    f.box.empty();
    CVector lo = P(0, 0, 0), hi = P(10, 20, 30);
    f.box.add(lo);
    f.box.add(hi);
    f.setcore();
    ASSERT_EQ(f.ia().core.size(), 16u);
    const double want[16][3] = {{0, 0, 0},   {10, 0, 0},   {10, 20, 0}, {0, 20, 0},  {0, 0, 30},    {10, 0, 30},
                                {10, 20, 30}, {0, 20, 30}, {5, 10, 15}, {5, 0, 0},   {10, 10, 0},   {5, 20, 0},
                                {0, 10, 0},  {0, 0, 0},    {5, 110, 15}, {5, 10, 115}};
    for (int i = 0; i < 16; ++i) {
        if (i == 13)
            continue;
        expectPoint(f.ia().core[i], want[i][0], want[i][1], want[i][2], std::to_string(i).c_str());
    }
    EXPECT_DOUBLE_EQ(f.ia().core[14].w, 1.0);
    // One drawing unit per pixel: 100 pixels right of the rotation centre (0, 0).
    EXPECT_NEAR(f.ia().core[13].x, 100, 1e-6);
    EXPECT_NEAR(f.ia().core[13].y, 0, 1e-6);
    expectPoint(f.ia().p1, 10, 0, 0, "p1");
    expectPoint(f.ia().p2, 0, 20, 0, "p2 is box corner 2");
    expectPoint(f.ia().pc, 5, 10, 15, "pc");
    EXPECT_TRUE(f.ia().coreprec.empty());

    // The second build keeps the first list; the rotation handle follows the centre.
    const std::vector<CVector> first = f.ia().core;
    f.rotateCenter = P(7, 3);
    f.setcore();
    ASSERT_EQ(f.ia().coreprec.size(), 16u);
    expectPoint(f.ia().coreprec[14], 5, 110, 15, "coreprec");
    EXPECT_NEAR(f.ia().core[13].x, 107, 1e-6);
    EXPECT_NEAR(f.ia().core[13].y, 3, 1e-6);
}

TEST_F(HandleTest, aRotationCentreFarOutsideTheViewHoldsItsHandleAtThePixelRange)
{
    // The centre projects to the end of the pixel range; the handle 100 pixels to its
    // right stays there instead of wrapping round to the far left.
    CFigure f;
    f.box.empty();
    CVector lo = P(0, 0, 0), hi = P(10, 20, 30);
    f.box.add(lo);
    f.box.add(hi);
    const struct {
        double x;
        double handle;
    } cases[] = {{1e12, 2147483647.0}, {-1e12, -2147483548.0}};
    for (const auto& c : cases) {
        f.rotateCenter = P(c.x, 0);
        f.setcore();
        ASSERT_EQ(f.ia().core.size(), 16u);
        // The pixel back in drawing units is off by the view's float rounding at this
        // size, some hundred units; wrapped round it would be 4e9 away.
        EXPECT_NEAR(f.ia().core[13].x, c.handle, 1000.0) << c.x;
    }
}

TEST_F(HandleTest, flatBoxOfTheEdgeCaseList)
{
    CFigure f;
    chain(f.mesh, {P(0, 0), P(10, 20)});
    f.updatecore();
    expectPoint(f.ia().core[0], 0, 0, 0, "0");
    expectPoint(f.ia().core[1], 10, 0, 0, "1");
    expectPoint(f.ia().core[2], 10, 20, 0, "2");
    expectPoint(f.ia().core[3], 0, 20, 0, "3");
    expectPoint(f.ia().core[8], 5, 10, 0, "8");
    expectPoint(f.ia().core[9], 5, 0, 0, "9");
    expectPoint(f.ia().core[14], 5, 110, 0, "14");
    expectPoint(f.ia().core[15], 5, 10, 100, "15");
}

TEST_F(HandleTest, updatecoreReadsTheMeshUnlessMultiselected)
{
    CFigure f;
    chain(f.mesh, {P(2, 3), P(12, -4), P(5, 8)});
    f.updatecore();
    ASSERT_EQ(f.ptbegin.size(), 3u);
    expectPoint(f.ptbegin[1], 12, -4, 0, "ptbegin");
    expectPoint(f.box.min(), 2, -4, 0, "min");
    expectPoint(f.box.max(), 12, 8, 0, "max");
    expectPoint(f.ia().core[8], 7, 2, 0, "centre");

    // A member of a multiple selection keeps its list and box; only handles change.
    f.multiselect = true;
    f.ptbegin = {P(1, 1)};
    CVector far = P(100, 100);
    f.box.add(far);
    f.updatecore();
    EXPECT_EQ(f.ptbegin.size(), 1u);
    expectPoint(f.ia().core[8], 51, 48, 0, "centre of the kept box");
}

TEST_F(HandleTest, updatecoreOnAnEmptyMeshLeavesBoxAndHandles)
{
    CFigure f;
    chain(f.mesh, {P(0, 0), P(4, 6)});
    f.updatecore();
    const std::vector<CVector> handles = f.ia().core;
    f.mesh.empty();
    f.updatecore();
    EXPECT_TRUE(f.ptbegin.empty());
    expectPoint(f.box.max(), 4, 6, 0, "box kept");
    ASSERT_EQ(f.ia().core.size(), 16u);
    expectPoint(f.ia().core[8], 2, 3, 0, "handles kept");
    EXPECT_TRUE(f.ia().coreprec.empty());
}

TEST_F(HandleTest, updatevcoreBuildsTheEndPointBoxAndTextureCoordinates)
{
    CFigure f;
    chain(f.mesh, {P(2, 0), P(12, 10)});
    f.rotateCenter = P(1, 2);
    f.updatevcore(true);
    ASSERT_EQ(f.ptend.size(), 2u);
    expectPoint(f.vbox().get().max, 12, 10, 0, "vbox");
    ASSERT_EQ(f.ia().vcore.size(), 16u);
    expectPoint(f.ia().vcore[13], 101, 2, 0, "rotation handle in drawing units");
    expectPoint(f.ia().vcore[10], 12, 5, 0, "midpoint");
    // Texture coordinates: x across the box, y downwards from its top.
    EXPECT_FLOAT_EQ(f.mesh.Vertex(0)->pun, 0.0f);
    EXPECT_FLOAT_EQ(f.mesh.Vertex(0)->pvn, 1.0f);
    EXPECT_FLOAT_EQ(f.mesh.Vertex(1)->pun, 1.0f);
    EXPECT_FLOAT_EQ(f.mesh.Vertex(1)->pvn, 0.0f);
    EXPECT_TRUE(f.ia().core.empty());  // the selection handles are another list
}

TEST_F(HandleTest, setcoreFromAListAndSetbox)
{
    CFigure f;
    std::vector<CVector> l;
    for (int i = 0; i < 16; ++i)
        l.push_back(P(i, -i));
    f.setcore(l);
    EXPECT_EQ(f.ia().core.size(), 16u);
    expectPoint(f.ia().p0, 0, 0, 0, "p0");
    expectPoint(f.ia().p01, 1, -1, 0, "p01");
    expectPoint(f.ia().p30, 7, -7, 0, "p30");
    expectPoint(f.ia().pc, 8, -8, 0, "pc");

    // A short list sets what it has and nothing beyond it.
    CFigure g;
    g.setcore({P(3, 3), P(4, 4)});
    expectPoint(g.ia().p01, 4, 4, 0, "p01");
    expectPoint(g.ia().p1, 0, 0, 0, "p1 untouched");

    CAABB b;
    CVector a = P(0, 0), c = P(8, 4);
    b.add(a);
    b.add(c);
    f.setbox(b);
    expectPoint(f.vbox().get().max, 8, 4, 0, "vbox");
    expectPoint(f.ia().core[8], 4, 2, 0, "core");
    expectPoint(f.ia().vcore[8], 4, 2, 0, "vcore");
}

TEST_F(HandleTest, getboxMeasuresTheMeshWithoutTouchingTheFigure)
{
    CFigure f;
    chain(f.mesh, {P(-5, 1), P(3, 9)});
    f.ptbegin = {P(50, 50)};
    CVector q = P(50, 50), r = P(60, 70);
    f.box.add(q);
    f.box.add(r);
    f.ia().core = {P(1, 1)};
    f.multiselect = true;
    f.select = st;

    const CAABB b = f.getbox(nullptr);
    expectPoint(b.min, -5, 1, 0, "mesh box min");
    expectPoint(b.max, 3, 9, 0, "mesh box max");
    ASSERT_EQ(f.ptbegin.size(), 1u);
    expectPoint(f.ptbegin[0], 50, 50, 0, "ptbegin");
    expectPoint(f.box.max(), 60, 70, 0, "box");
    EXPECT_EQ(f.ia().core.size(), 1u);
    EXPECT_TRUE(f.multiselect);
    EXPECT_EQ(f.select, st);
}

TEST_F(HandleTest, getSSvecRepeatsTheBeginOfEverySegment)
{
    CFigure f;
    chain(f.mesh, {P(0, 0), P(1, 0), P(1, 1)});
    const std::vector<CVector> s = f.getSSvec();
    ASSERT_EQ(s.size(), 6u);
    const double want[6][2] = {{0, 0}, {0, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 1}};
    for (int i = 0; i < 6; ++i)
        expectPoint(s[i], want[i][0], want[i][1], 0, std::to_string(i).c_str());
    EXPECT_EQ(f.ia().selectvec.size(), 6u);
    EXPECT_EQ(f.ptbegin.size(), 3u);
}

// ---- display ---------------------------------------------------------------------------

// World (x, y) is image pixel (50 + x, 175 - y) on a 200 x 200 image.
class SelectDrawing : public FigureTest {
protected:
    void SetUp() override
    {
        FigureTest::SetUp();
        img = QImage(200, 200, QImage::Format_RGB32);
        img.fill(Qt::white);
        dc.attach(&img);
        dc.SetViewportOrg(-500, 600);
    }
    QRgb at(int x, int y) const { return img.pixel(x, y) & 0xFFFFFF; }
    bool blank() const
    {
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (at(x, y) != 0xFFFFFF)
                    return false;
        return true;
    }
    bool darkNear(int x, int y) const
    {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (qGray(img.pixel(x + dx, y + dy)) < 128)
                    return true;
        return false;
    }

    QImage img;
    CDC dc;
};

constexpr QRgb kHandleRgb = 0x2A70DB;  // the colour 0x00DB702A as red, green, blue

TEST_F(SelectDrawing, nothingForAFigureNotClickedOrHeldByAGroup)
{
    CFigure f;
    chain(f.mesh, {P(0, 0), P(60, 40)});
    f.select = full;
    f.drawselect(&dc);
    EXPECT_TRUE(blank());

    f.click = true;
    f.spline = true;
    f.drawselect(&dc);
    EXPECT_TRUE(blank());
    f.drawselect(nullptr);  // no device context: nothing, no crash
}

TEST_F(SelectDrawing, fullSelectionDrawsHandlesButNotTheCentre)
{
    CFigure f;
    chain(f.mesh, {P(0, 0), P(60, 40)});
    f.rotateCenter = P(0, 0);
    f.select = full;
    f.click = true;
    CPen* pen = dc.GetCurrentPen();
    CBrush* brush = dc.GetCurrentBrush();
    dc.SetROP2(R2_NOTXORPEN);

    f.drawselect(&dc);
    EXPECT_EQ(at(110, 155), kHandleRgb);  // handle 10, midpoint of the right side
    EXPECT_EQ(at(80, 135), kHandleRgb);   // handle 11, midpoint of the top side
    EXPECT_EQ(at(80, 155), 0xFFFFFFu);    // the centre has no handle
    // Rotation marker: handle 13 is 100 pixels right of the centre's pixel (50, 175);
    // a ring of radius 17 around it, hollow inside.
    EXPECT_EQ(at(150, 158), kHandleRgb);
    EXPECT_EQ(at(150, 166), 0xFFFFFFu);
    EXPECT_EQ(at(100, 175), kHandleRgb);  // the arm from the centre to the handle

    EXPECT_EQ(dc.GetCurrentPen(), pen);
    EXPECT_EQ(dc.GetCurrentBrush(), brush);
    EXPECT_EQ(dc.GetROP2(), R2_NOTXORPEN);
}

TEST_F(SelectDrawing, nodeSelectionShowsVertexMarkersOnly)
{
    CFigure f;
    chain(f.mesh, {P(0, 0), P(60, 40)});
    f.select = pnt;
    f.click = true;
    f.drawselect(&dc);
    EXPECT_EQ(at(110, 155), 0xFFFFFFu);  // no handles
    // The vertex marker at (0, 0) is drawn with the red pen.
    bool red = false;
    for (int x = 30; x < 50; ++x)
        red = red || at(x, 175) == 0xFF0000;
    EXPECT_TRUE(red);
}

TEST_F(SelectDrawing, nodeDragFeedbackErasesItselfWhenDrawnAgain)
{
    // Segments A -> B -> C; B was at (50, 30) before the drag.
    CFigure f;
    chain(f.mesh, {P(0, 0), P(50, 0), P(100, 0)});
    const std::vector<CVector> begin{P(0, 0), P(50, 0)}, end{P(50, 0), P(100, 0)};
    f.ia().prevptbegin = {P(0, 0), P(50, 30)};
    f.ia().prevptend = {P(50, 30), P(100, 0)};
    f.ptbegin = begin;
    f.ptend = end;
    f.drawpoint(&dc, &f.ptbegin[1]);
    EXPECT_TRUE(darkNear(75, 175));  // new A -> B
    EXPECT_TRUE(darkNear(75, 160));  // old A -> B', midway to image pixel (100, 145)
    EXPECT_TRUE(darkNear(125, 160)); // old B' -> C
    // The segment ending at the node is handled last: its previous end was B'.
    expectPoint(f.ia().ptsPrevEnd, 50, 30, 0, "previous end of the first segment");
    expectPoint(f.ia().ptsEnd, 50, 0, 0, "current end of the first segment");

    f.ptbegin = begin;
    f.ptend = end;
    f.drawpoint(&dc, &f.ptbegin[1]);
    EXPECT_TRUE(blank());
    EXPECT_EQ(dc.GetROP2(), R2_COPYPEN);
}

TEST_F(SelectDrawing, nodeDragFeedbackWithoutSavedListsDrawsOnlyTheNewSegments)
{
    CFigure f;
    chain(f.mesh, {P(0, 0), P(50, 0)});
    f.ptbegin = {P(0, 0)};
    f.ptend = {P(50, 0)};
    f.drawpoint(&dc, &f.ptend.edit()[0]);  // no prevptbegin/prevptend: nothing to erase
    EXPECT_TRUE(darkNear(75, 175));
}

TEST_F(SelectDrawing, drawdelTwiceLeavesTheImageAsItWas)
{
    CFigure f;
    chain(f.mesh, {P(0, 0), P(60, 40)});
    f.drawdel(&dc);
    EXPECT_TRUE(darkNear(48, 175));  // node square at the first node
    f.drawdel(&dc);
    EXPECT_TRUE(blank());
}

}  // namespace
