// The mouse-driven transforms of a figure: the drag step (move, handle scaling,
// rotation, moving the rotation centre), the rotate/scale state machine, the cursor
// and point-list rotations, and the mirrored copy. The drawing view maps one drawing
// unit to one pixel; with the viewport below, world (x, y) is image pixel
// (50 + x, 175 - y) on a 200 x 200 image.
#include "figure/Constraint.h"
#include "figure/FigureFixture.h"
#include "platform/DC.h"

#include <QImage>

#include <cmath>
#include <memory>
#include <vector>
#include <string>

namespace {

using F = CFigure;

// Records how often the figure is drawn and whether it was drawn as a drag image.
class DrawProbe : public CFigure {
public:
    void draw(CDC*) override
    {
        ++draws;
        if (!move)
            ++drawsWithoutMoveFlag;
    }
    void drawTrans(CDC*) override { ++transDraws; }
    int draws = 0;
    int drawsWithoutMoveFlag = 0;
    int transDraws = 0;
};

class Recorder : public CObserver {
public:
    void SendNotify(CString message, void** data) override
    {
        messages.push_back(message.str());
        first = data ? data[0] : nullptr;
        second = data ? data[1] : nullptr;
    }
    std::vector<std::string> messages;
    void* first = nullptr;
    void* second = nullptr;
};

class InteractTest : public FigureTest {
protected:
    void SetUp() override
    {
        FigureTest::SetUp();
        img = QImage(200, 200, QImage::Format_RGB32);
        img.fill(Qt::white);
        dc.attach(&img);
        dc.SetViewportOrg(-500, 600);
    }
    QRgb at(double x, double y) const
    {
        return img.pixel(int(50 + x), int(175 - y)) & 0xFFFFFF;
    }

    static void expectPoints(const CFigure& f, const std::vector<CVector>& want, double tol = 1e-9)
    {
        const std::vector<CVector> got = meshPoints(f);
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            SCOPED_TRACE("node " + std::to_string(i));
            EXPECT_NEAR(got[i].x, want[i].x, tol);
            EXPECT_NEAR(got[i].y, want[i].y, tol);
            EXPECT_NEAR(got[i].z, want[i].z, tol);
        }
    }
    static void expectNear(CVector a, CVector b, double tol = 1e-9)
    {
        EXPECT_NEAR(a.x, b.x, tol);
        EXPECT_NEAR(a.y, b.y, tol);
        EXPECT_NEAR(a.z, b.z, tol);
    }

    QImage img;
    CDC dc;
};

constexpr QRgb kMarkerRgb = 0x2A70DB;  // the colour 0x00DB702A as red, green, blue

// ---- the drag step ----------------------------------------------------------------------

TEST_F(InteractTest, fullSelectionDragMovesByTheMouseVectorAndTellsEachObserverOnce)
{
    DrawProbe f;
    chain(f.mesh, {P(0, 0), P(10, 0), P(10, 5)});
    f.linestate = F::D1;
    f.select = full;
    f.rotateCenter = P(1, 1);
    f.rotstate = F::R3;
    f.ptbegin = {P(0, 0), P(10, 0)};
    Recorder a, b;
    f.RegisterInterest(&a);
    f.RegisterInterest(&b);

    // d = (5, 1) - (3, 4) = (2, -3)
    f.translate(nullptr, &dc, P(3, 4), P(5, 1));

    expectPoints(f, {P(2, -3), P(12, -3), P(12, 2)});
    expectNear(f.rotateCenter, P(3, -2));  // the centre travels with the figure
    for (Recorder* r : {&a, &b}) {
        ASSERT_EQ(r->messages, std::vector<std::string>{"move"});
        EXPECT_EQ(r->first, static_cast<void*>(&f));
        EXPECT_EQ(r->second, static_cast<void*>(&dc));
    }
    // Erased at the old place and drawn at the new one, both as drag images.
    EXPECT_EQ(f.draws, 2);
    EXPECT_EQ(f.drawsWithoutMoveFlag, 0);
    EXPECT_FALSE(f.move);
    EXPECT_EQ(f.rotstate, F::R0);
    ASSERT_EQ(f.ia().prevptbegin.size(), 2u);
    expectNear(f.ia().prevptbegin[1], P(10, 0));
    EXPECT_EQ(dc.GetROP2(), R2_COPYPEN);  // the mix mode is put back
}

TEST_F(InteractTest, whatADragMovesDependsOnTheSelectionMode)
{
    struct Case {
        const char* what;
        SELECT select;
        bool libst;
        std::vector<CVector> after;  // nodes at (0, 0), (20, 0), (40, 0); node 1 picked
    } cases[] = {
        {"nodes: only the picked one", pnt, false, {P(0, 0), P(24, 3), P(40, 0)}},
        {"whole figure", full, false, {P(4, 3), P(24, 3), P(44, 3)}},
        {"nothing outside a group", null, false, {P(0, 0), P(20, 0), P(40, 0)}},
        {"in a group: everything", null, true, {P(4, 3), P(24, 3), P(44, 3)}},
        {"in a group, node mode: everything", pnt, true, {P(4, 3), P(24, 3), P(44, 3)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawProbe f;
        chain(f.mesh, {P(0, 0), P(20, 0), P(40, 0)});
        int id = -1;
        ASSERT_TRUE(f.mesh.PtonVertex(P(20, 0), id));
        ASSERT_EQ(f.mesh.selection().size(), 1u);
        f.mesh.select = CMesh::vertex;
        f.linestate = F::D1;
        f.select = c.select;
        f.libst = c.libst;
        Recorder r;
        f.RegisterInterest(&r);

        f.translate(nullptr, &dc, P(30, 30), P(34, 33));

        expectPoints(f, c.after);
        EXPECT_EQ(r.messages.size(), 1u);
        EXPECT_EQ(f.draws, 2);  // erased and redrawn even when nothing moved
    }
}

TEST_F(InteractTest, referenceDragSlidesAlongTheReferenceByTheDragLength)
{
    DrawProbe f;
    chain(f.mesh, {P(0, 0), P(10, 10)});
    f.linestate = F::D1;
    f.select = full;
    f.transref = true;
    f.setReflineP(P(0, 0), P(1, 0));  // along +x

    f.translate(nullptr, &dc, P(50, 50), P(45, 50));  // 5 units to the left

    expectPoints(f, {P(5, 0), P(15, 10)}, 1e-9);
}

TEST_F(InteractTest, dragClearsTheDoneFlagsOfTheFiguresConstraints)
{
    DrawProbe f;
    chain(f.mesh, {P(0, 0), P(10, 0)});
    f.linestate = F::D1;
    f.select = null;
    CConstraint* c = new CConstraint(&f, &f);
    c->done = true;
    f.extras().vconstraint.push_back(c);

    f.translate(nullptr, nullptr, P(0, 0), P(1, 1));

    EXPECT_EQ(c->done, 0) << "cleared before the step, and nothing to solve set it again";
    f.extras().vconstraint.clear();
    delete c;
}

TEST_F(InteractTest, handleDragsScaleRotateOrMoveTheCentre)
{
    // Box (0, 0)-(10, 4): centre (5, 2), right midpoint (10, 2), bottom midpoint (5, 0).
    const std::vector<CVector> box = {P(0, 0), P(10, 0), P(10, 4), P(0, 4)};
    struct Case {
        const char* what;
        F::RECSELECT handle;
        CVector prev, cur;
        std::vector<CVector> after;
        int draws;
        size_t messages;
    } cases[] = {
        // From the right side (10, 2) to (30, 3): 10 then 30 along x from the scale
        // origin (0, 0), x factor 3.
        {"right side handle", F::hsca, P(10, 2), P(30, 3), {P(0, 0), P(30, 0), P(30, 4), P(0, 4)}, 2, 1},
        // From above the top (5, 10) to (6, 40): 10 then 40 along y, y factor 4.
        {"top side handle", F::vsca, P(5, 10), P(6, 40), {P(0, 0), P(10, 0), P(10, 16), P(0, 16)}, 2, 1},
        // Cursor straight above the centre (0, 0): a quarter turn.
        {"rotation handle", F::rotsca, P(0, 0), P(0, 50), {P(0, 0), P(0, 10), P(-4, 10), P(-4, 0)}, 2, 1},
        // Only the centre moves; the figure is neither erased nor redrawn.
        {"centre handle", F::rotmsca, P(0, 0), P(7, 7), {P(0, 0), P(10, 0), P(10, 4), P(0, 4)}, 0, 0},
        // A corner (free scale) dragged sideways from (10, 4) to (20, 4): x factor 2,
        // the height stays.
        {"corner handle", F::fsca, P(10, 4), P(20, 4), {P(0, 0), P(20, 0), P(20, 4), P(0, 4)}, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawProbe f;
        chain(f.mesh, box);
        f.rotateCenter = P(0, 0);
        f.ia().prevrotateCenter = P(-1, -1);  // a centre has been placed
        f.updatecore();
        f.linestate = F::D4;
        f.select = full;
        f.recselectpoint = c.handle;
        Recorder r;
        f.RegisterInterest(&r);

        f.translate(nullptr, &dc, c.prev, c.cur);

        expectPoints(f, c.after, 1e-5);
        EXPECT_EQ(f.draws, c.draws);
        ASSERT_EQ(r.messages.size(), c.messages);
        if (c.messages) {
            EXPECT_EQ(r.first, static_cast<void*>(&f));
            EXPECT_EQ(r.second, nullptr);  // a transform step sends no device context
        }
        if (c.handle == F::rotmsca)
            expectNear(f.rotateCenter, P(7, 7));
    }
}

// ---- rotation ---------------------------------------------------------------------------

TEST_F(InteractTest, cursorRotationStandsAtTheAbsoluteCursorAngle)
{
    CFigure f;
    chain(f.mesh, {P(10, 0), P(20, 0)});
    f.rotateCenter = P(0, 0);

    f.Rotate(-1, P(0, 0), P(0, 5));  // a quarter turn
    expectPoints(f, {P(0, 10), P(0, 20)}, 1e-5);
    EXPECT_NEAR(f.angle, pi / 2, 1e-9);

    f.Rotate(-1, P(0, 0), P(0, 5));  // the same cursor again: no further turn
    expectPoints(f, {P(0, 10), P(0, 20)}, 1e-5);

    f.Rotate(-1, P(0, 0), P(-3, 0));  // half a turn from the start, not from here
    expectPoints(f, {P(-10, 0), P(-20, 0)}, 1e-5);
}

TEST_F(InteractTest, pointListRotationPutsEachBeginPointOnTheCursorRay)
{
    CFigure f;
    chain(f.mesh, {P(10, 0), P(20, 0)});
    f.rotateCenter = P(0, 0);
    f.ptbegin = {P(10, 0), P(0, -5)};
    f.ptend = {P(20, 0), P(0, -10)};

    f.Rotate(P(0, 5));  // cursor straight up

    // Pair 1: (10, 0)-(20, 0) turned a quarter: (0, 10)-(0, 20).
    // Pair 2: (0, -5)-(0, -10) turned half: (0, 5)-(0, 10).
    const CVector wantB[] = {P(0, 10), P(0, 5)};
    const CVector wantE[] = {P(0, 20), P(0, 10)};
    for (int k = 0; k < 2; ++k) {
        expectNear(f.ptbegin[k], wantB[k], 1e-9);
        expectNear(f.ptend[k], wantE[k], 1e-9);
    }
    expectNear(f.ia().prevptbegin[0], P(10, 0));
    expectPoints(f, {P(10, 0), P(20, 0)});  // the mesh is not touched
}

TEST_F(InteractTest, cursorOnTheCentreMeansStrictlyWithinTenPixels)
{
    CFigure f;
    f.rotateCenter = P(20, 20);
    const struct {
        CVector p;
        bool in;
    } cases[] = {
        {P(20, 20), true}, {P(29, 20), true}, {P(30, 20), false}, {P(26, 28), false},  // 6, 8: 10
        {P(26, 27), true},  // 6, 7: 9.2
        {P(20, 9), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x << ", " << c.p.y);
        f.inReg = !c.in;
        f.CheckinRG(c.p);
        EXPECT_EQ(f.inReg, c.in);
    }
}

// Figure (10, 0)-(20, 0), rotation centre placed at the origin. "In" is a cursor
// 3 units from the centre, "out" one straight above it.
TEST_F(InteractTest, rotationStateMachineFollowsItsTable)
{
    const CVector in = P(3, 0);
    const CVector out = P(0, 50);
    const std::vector<CVector> start = {P(10, 0), P(20, 0)};
    const std::vector<CVector> turned = {P(0, 10), P(0, 20)};  // a quarter turn
    // Scale through the right side, the cursor from (10, 0) to (30, 0): x 3 about the
    // centre at the origin.
    const std::vector<CVector> scaled = {P(30, 0), P(60, 0)};
    enum Centre { stays, toCursor };
    struct Case {
        F::ROTSTATE from;
        bool click;
        bool inside;
        bool scale;
        F::ROTSTATE to;
        bool result;
        Centre centre;
        const std::vector<CVector>* points;
    } cases[] = {
        {F::R0, true, true, false, F::R1, false, toCursor, &start},
        {F::R0, true, false, false, F::R1, false, toCursor, &start},
        {F::R0, false, false, false, F::R0, false, stays, &start},
        {F::R1, true, true, false, F::R1, false, toCursor, &start},
        {F::R1, true, false, false, F::R1, false, stays, &start},
        {F::R1, false, false, false, F::R2, false, stays, &start},
        {F::R2, true, true, false, F::R1, false, toCursor, &start},
        {F::R2, true, false, false, F::R4, true, stays, &start},
        {F::R2, false, true, false, F::R2, false, stays, &start},
        {F::R4, true, false, false, F::R3, true, stays, &start},
        {F::R4, true, true, false, F::R4, false, stays, &start},
        {F::R4, false, false, false, F::R2, false, stays, &start},
        {F::R3, true, false, false, F::R3, true, stays, &turned},
        {F::R3, true, false, true, F::R3, true, stays, &scaled},
        {F::R3, true, true, false, F::R3, false, stays, &start},
        {F::R3, false, false, false, F::R2, false, stays, &start},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from R" << int(c.from) << " click " << c.click
                                        << " in " << c.inside << " scale " << c.scale);
        DrawProbe f;
        chain(f.mesh, start);
        f.rotateCenter = P(0, 0);
        f.ia().prevrotateCenter = P(-1, -1);
        f.updatecore();
        f.rotstate = c.from;
        f.rotclick = c.click;
        const CVector cur = c.inside ? in : out;

        // Turns about z (-1); scaling through the right side only (1), by the step
        // from the last cursor point to this one.
        const CVector prev = c.scale && !c.inside ? P(10, 0) : P(0, 0);
        const CVector at = c.scale && !c.inside ? P(30, 0) : cur;
        EXPECT_EQ(f.rotateSM(&dc, c.scale ? 1 : -1, prev, at, c.scale), c.result);

        EXPECT_EQ(f.rotstate, c.to);
        expectNear(f.rotateCenter, c.centre == toCursor ? at : P(0, 0));
        expectPoints(f, *c.points, 1e-5);
        EXPECT_EQ(f.transDraws, c.points == &start ? 0 : 1);
    }
}

TEST_F(InteractTest, firstCentreDisplayUsesTheBoxCentreAndAMoveErasesTheOldMarker)
{
    CFigure f;
    chain(f.mesh, {P(0, -10), P(30, 10)});  // box centre (15, 0)
    f.rotateCenter = P(80, 80);
    dc.SetROP2(R2_NOTXORPEN);  // as the drag step leaves it

    // Pixels 8 units above each centre lie in its disc (radius 13) and clear of the
    // arm to the rotation handle, which runs right and down from the centre.
    f.moveRotCenter(&dc, P(0, 0), P(0, 0));
    expectNear(f.rotateCenter, P(15, 0));
    expectNear(f.ia().prevrotateCenter, P(15, 0));
    EXPECT_EQ(at(15, 8), kMarkerRgb);

    f.moveRotCenter(&dc, P(0, 0), P(15, 60));
    expectNear(f.rotateCenter, P(15, 60));
    expectNear(f.ia().prevrotateCenter, P(15, 0));
    EXPECT_EQ(at(15, 8), 0xFFFFFFu);  // the old disc drawn again: erased
    EXPECT_EQ(at(15, 68), kMarkerRgb);
    EXPECT_EQ(dc.GetROP2(), R2_NOTXORPEN);
}

// ---- scaling ------------------------------------------------------------------------------

TEST_F(InteractTest, sideHandlesScaleOneAxisAndAFlatBoxKeepsItsZeroExtent)
{
    CFigure f;
    chain(f.mesh, {P(0, 0), P(10, 0), P(10, 4), P(0, 4)});
    f.rotateCenter = P(0, 0);
    f.updatecore();
    f.Scale(1, P(10, 2), P(30, 3));
    expectPoints(f, {P(0, 0), P(30, 0), P(30, 4), P(0, 4)}, 1e-9);
    // A free scale step sideways keeps the height: the cursor's height over the
    // origin is the same before and after, even when it is none at all.
    CFigure wide;
    chain(wide.mesh, {P(0, 0), P(10, 0), P(10, 4), P(0, 4)});
    wide.rotateCenter = P(0, 0);
    wide.updatecore();
    wide.Scale(-1, P(10, 0), P(20, 0));
    expectPoints(wide, {P(0, 0), P(20, 0), P(20, 4), P(0, 4)}, 1e-9);

    // A segment along x has no height: its y factor is taken as 1, not infinity.
    CFigure flat;
    chain(flat.mesh, {P(0, 0), P(10, 0)});
    flat.rotateCenter = P(0, 0);
    flat.updatecore();
    flat.Scale(2, P(0, 0), P(3, 7));
    expectPoints(flat, {P(0, 0), P(10, 0)}, 1e-9);
}

// ---- mirror -------------------------------------------------------------------------------

TEST_F(InteractTest, mirrorAboutTheXAxisNegatesY)
{
    CFigure line;
    line.ia().selectvec = {P(-5, 0), P(-5, 0), P(40, 0)};  // picked segment on y = 0
    CFigure f;
    chain(f.mesh, {P(1, 2), P(3, 5), P(-4, 7)});

    CFigure* g = line.mirror(&dc, &f);

    ASSERT_NE(g, nullptr);
    expectPoints(*g, {P(1, -2), P(3, -5), P(-4, -7)}, 1e-6);
    expectPoints(f, {P(1, 2), P(3, 5), P(-4, 7)});  // the original is unchanged
    EXPECT_TRUE(line.ia().selectvec.empty());
    delete g;
}

TEST_F(InteractTest, mirrorOfAFigureCentredOnTheLineAndWithoutALine)
{
    // A diagonal on the line y = x: its centre lies on the mirror line, so the
    // reflection is across that line in the work plane: (2, -1) goes to (-1, 2).
    CFigure line;
    line.ia().selectvec = {P(0, 0), P(0, 0), P(10, 10)};
    CFigure f;
    chain(f.mesh, {P(2, -1), P(-2, 1)});
    CFigure* g = line.mirror(&dc, &f);
    ASSERT_NE(g, nullptr);
    expectPoints(*g, {P(-1, 2), P(1, -2)}, 1e-5);
    delete g;

    CFigure noPick;
    EXPECT_EQ(noPick.mirror(&dc, &f), nullptr);
}

// A move made by code (a placed block, a pasted copy) makes no interaction state in a
// figure nobody works on, since that state would hold a second copy of its points; a
// figure being worked on keeps its lists from before the move as the image a drag
// erases. Both land where the move takes them.
TEST_F(InteractTest, aMoveByCodeKeepsThePreviousListsOnlyOfAFigureWorkedOn)
{
    F idle, worked;
    for (F* f : {&idle, &worked}) {
        chain(f->mesh, {P(0, 0), P(10, 0), P(10, 5)});
        f->ptbegin = {P(0, 0), P(10, 0)};
        f->ptend = {P(10, 0), P(10, 5)};
    }
    worked.ia().hitpoint = P(1, 1);
    for (F* f : {&idle, &worked})
        f->Translate(P(3, -2));
    EXPECT_FALSE(idle.hasInteraction());
    ASSERT_TRUE(worked.hasInteraction());
    EXPECT_EQ(worked.iaView().prevptbegin, (std::vector<CVector>{P(0, 0), P(10, 0)}));
    EXPECT_EQ(worked.iaView().prevptend, (std::vector<CVector>{P(10, 0), P(10, 5)}));
    for (F* f : {&idle, &worked}) {
        SCOPED_TRACE(f == &idle ? "idle" : "worked on");
        expectPoints(*f, {P(3, -2), P(13, -2), P(13, 3)});
    }
}

}  // namespace

// Interaction state is held beside the figures, by figure: each figure reads its own,
// whatever the others hold, copy or end, and a deleted figure's state goes with it.
TEST(InteractionStateTest, eachFigureReadsItsOwnStateThroughCopiesEndsAndDeletions)
{
    std::vector<std::unique_ptr<CFigure>> figures;
    for (int i = 0; i < 64; ++i) {
        figures.push_back(std::make_unique<CFigure>());
        if (i % 3 != 0)
            figures.back()->ia().hitpoint = CVector(i, -i, 0, 1);
    }
    // A copy of a figure with state starts with state of its own.
    CFigure copy(*figures[1]);
    ASSERT_TRUE(copy.hasInteraction());
    copy.ia().hitpoint = CVector(500, 500, 0, 1);
    for (int i = 0; i < 64; i += 4)
        figures[std::size_t(i)].reset();
    figures[2]->endInteraction();
    for (int i = 0; i < 64; ++i) {
        const CFigure* f = figures[std::size_t(i)].get();
        if (!f)
            continue;
        const bool held = i % 3 != 0 && i != 2;
        EXPECT_EQ(f->hasInteraction(), held) << i;
        EXPECT_EQ(f->iaView().hitpoint.x, held ? double(i) : 0.0) << i;
    }
    EXPECT_EQ(copy.iaView().hitpoint.x, 500.0);
    // Figures made in the places of deleted ones start without state.
    for (int i = 0; i < 64; i += 4) {
        figures[std::size_t(i)] = std::make_unique<CFigure>();
        EXPECT_FALSE(figures[std::size_t(i)]->hasInteraction()) << i;
        EXPECT_EQ(figures[std::size_t(i)]->ia().hitpoint.x, 0.0) << i;
    }
}
