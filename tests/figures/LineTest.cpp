// The line figure: building lines and polylines click by click on a prototype
// (press within 10 pixels continues, farther starts anew), its constructors and
// copies, the drawing on an off-screen image, and its edits.
#include "figures/LineFixture.h"

#include "geometry/Plane.h"
#include "platform/DC.h"
#include "platform/Gdi.h"
#include "platform/Message.h"

#include <QDir>
#include <QImage>

#include <cmath>
#include <memory>

namespace {

// Segment edges as world end points, so pieces can be compared across meshes.
std::vector<std::pair<CVector, CVector>> edgePoints(const CMesh& m)
{
    std::vector<std::pair<CVector, CVector>> out;
    for (const auto& [id, e] : m.edges())
        out.emplace_back(e->Start()->v, e->End()->v);
    return out;
}

// ---- click protocol --------------------------------------------------------------------

TEST_F(LineTest, threeSegmentsContinueThenStartANewLine)
{
    CLine proto;

    // First segment: a new figure, two vertices (u 0 and 1), one edge.
    EXPECT_TRUE(segment(proto, P(0, 0), P(100, 0)));
    EXPECT_EQ(proto.mesh.Vcount(), 2);
    EXPECT_EQ(proto.mesh.Ecount(), 1);
    EXPECT_EQ(params(proto.mesh), (std::vector<float>{0, 1}));
    ASSERT_EQ(proto.ptbegin.size(), 2u);
    expectAt(proto.ptbegin[1], 100, 0, 0, "first end");

    // Second press 6 px right and 8 px down of the release point: exactly 10 px away,
    // so the segment starts at the previous end, not at the press, and the commit
    // extends the polyline: three vertices, two edges, the new vertex with u 3.
    EXPECT_FALSE(segment(proto, P(106, 8), P(100, 50)));
    expectAt(proto.ptbvir().back(), 100, 0, 0, "second start");
    EXPECT_EQ(proto.mesh.Vcount(), 3);
    EXPECT_EQ(proto.mesh.Ecount(), 2);
    EXPECT_EQ(params(proto.mesh), (std::vector<float>{0, 1, 3}));
    EXPECT_EQ(edgeEnds(proto.mesh), (std::vector<std::pair<int, int>>{{0, 1}, {1, 2}}));
    expectAt(proto.mesh.Vertex(2)->v, 100, 50, 0, "second end");
    ASSERT_EQ(proto.ptbegin.size(), 3u);  // the vertex positions after the commit
    expectAt(proto.ptbegin[2], 100, 50, 0, "ptbegin");

    // Third press 11 px right of the release point: a separate segment from the press
    // point; the prototype now holds only it, numbered by the click history (3 presses).
    EXPECT_TRUE(segment(proto, P(111, 50), P(200, 50)));
    EXPECT_EQ(proto.mesh.Vcount(), 2);
    EXPECT_EQ(proto.mesh.Ecount(), 1);
    EXPECT_EQ(params(proto.mesh), (std::vector<float>{2, 3}));
    expectAt(proto.mesh.Vertex(0)->v, 111, 50, 0, "third start");
    expectAt(proto.mesh.Vertex(1)->v, 200, 50, 0, "third end");
    EXPECT_EQ(proto.ptbvir().size(), 3u);
    EXPECT_EQ(proto.ptevir().size(), 3u);
    EXPECT_EQ(proto.lstate, CFigure::L3);
    EXPECT_TRUE(proto.cancharge);
}

TEST_F(LineTest, aPressFarAwayButWithinTenPixelsPerAxisIsJoinedAtTheCommit)
{
    CLine proto;
    ASSERT_TRUE(segment(proto, P(0, 0), P(100, 0)));
    // 8 px right and 8 px up: 11.3 px away, so the segment begins at the press point,
    // yet the commit's per-axis test joins it to the polyline.
    EXPECT_FALSE(segment(proto, P(108, 8), P(108, 60)));
    expectAt(proto.ptbvir().back(), 108, 8, 0, "press point kept");
    ASSERT_EQ(proto.mesh.Vcount(), 3);
    EXPECT_EQ(edgeEnds(proto.mesh), (std::vector<std::pair<int, int>>{{0, 1}, {1, 2}}));
    expectAt(proto.mesh.Vertex(1)->v, 100, 0, 0, "joined at the old end");
    expectAt(proto.mesh.Vertex(2)->v, 108, 60, 0, "new end");
}

TEST_F(LineTest, movesAndReleasesWithoutAPressChangeOnlyTheStartPoint)
{
    CLine proto;
    EXPECT_FALSE(proto.getCharge());  // nothing released yet: no effect
    proto.setMove(true, P(5, 5));
    proto.create(P(7, 7));
    expectAt(proto.ia().ptsBegin, 7, 7, 0, "start follows the mouse");
    EXPECT_EQ(proto.lstate, CFigure::L1);
    EXPECT_TRUE(proto.ptbvir().empty());
    EXPECT_FALSE(proto.cancharge);
    EXPECT_FALSE(proto.getCharge());
    EXPECT_EQ(proto.mesh.Vcount(), 0);
    EXPECT_TRUE(proto.ptbegin.empty());

    // Released: a further release without a press changes nothing.
    ASSERT_TRUE(segment(proto, P(0, 0), P(50, 0)));
    proto.create(P(300, 300));
    proto.setMove(true, P(310, 300));
    EXPECT_EQ(proto.lstate, CFigure::L3);
    expectAt(proto.ia().ptsBegin, 0, 0, 0, "start");
    expectAt(proto.ia().ptsEnd, 50, 0, 0, "end");
    EXPECT_EQ(proto.ptevir().size(), 1u);
}

TEST_F(LineTest, initLEmptiesTheGeometryButKeepsTheState)
{
    CLine proto;
    ASSERT_TRUE(segment(proto, P(0, 0), P(50, 0)));
    proto.initL();
    EXPECT_EQ(proto.mesh.Vcount(), 0);
    EXPECT_TRUE(proto.ptbvir().empty());
    EXPECT_TRUE(proto.ptevir().empty());
    EXPECT_EQ(proto.lstate, CFigure::L3);
    EXPECT_EQ(proto.ptbegin.size(), 2u);
    expectAt(proto.ia().ptsBegin, 0, 0, 0, "start");
    // Nothing in the histories: the commit has nothing to take.
    EXPECT_FALSE(proto.getCharge());
}

// ---- constructors and copies -------------------------------------------------------------

TEST_F(LineTest, aSegmentFromTwoPoints)
{
    CLine l(P(1, 2, 3), P(4, 6, 3));
    // Both ends, as a line read back from a file holds them.
    ASSERT_EQ(l.ptbegin.size(), 2u);
    expectAt(l.ptbegin[0], 1, 2, 3, "first point");
    expectAt(l.ptbegin[1], 4, 6, 3, "second point");
    EXPECT_TRUE(l.ptend.empty());
    EXPECT_EQ(params(l.mesh), (std::vector<float>{0, 1}));
    EXPECT_EQ(edgeEnds(l.mesh), (std::vector<std::pair<int, int>>{{0, 1}}));
    expectAt(l.box.min(), 1, 2, 3, "box");
    expectAt(l.box.max(), 4, 6, 3, "box");
    EXPECT_EQ(l.getName(), CString("CLine"));
    EXPECT_TRUE(l.edge_on);
}

// A line at rest keeps no box of its own: its box is read from its points, so that it
// stays their box as they move; a box set for a selection is kept as set until the
// line's box is made again.
TEST_F(LineTest, aLinesBoxIsTheBoxOfItsPointsAsTheyMoveAndASetBoxIsKept)
{
    CLine l(P(1, 2, 3), P(4, 6, 3));
    auto ownBox = [](CFigure& f) {
        CAABB b;
        f.mesh.forEachPosition([&](const CVector& p) { b.add(p); });
        return b;
    };
    auto expectOwnBox = [&](CFigure& f, const char* what) {
        const CAABB want = ownBox(f), got = f.box;
        EXPECT_EQ(got.min, want.min) << what;
        EXPECT_EQ(got.max, want.max) << what;
    };
    EXPECT_TRUE(l.box.followsMesh());
    expectOwnBox(l, "made");
    std::unique_ptr<CFigure> copy(l.generateCopy());
    EXPECT_TRUE(copy->box.followsMesh());
    expectOwnBox(*copy, "copied");
    l.Translate(CVector(5, -3, 0, 0));
    expectOwnBox(l, "moved");
    // A multiple selection's shared box.
    CAABB shared = ownBox(l);
    shared.add(P(100, 100, 0));
    l.setbox(shared);
    EXPECT_FALSE(l.box.followsMesh());
    EXPECT_EQ(CAABB(l.box).max, shared.max);
    EXPECT_EQ(l.getbox(nullptr).max, ownBox(l).max);
    l.updatecore();
    EXPECT_TRUE(l.box.followsMesh());
    expectOwnBox(l, "made again");
    l.TranslateNodeTo(P(-20, 40, 3), 1);
    expectOwnBox(l, "a node moved");
    l.updatecore();
    expectOwnBox(l, "made after the node moved");
    expectOwnBox(*copy, "the copy stays");
    expectAt(copy->box.max(), 4, 6, 3, "the copy stays");
}

TEST_F(LineTest, setMeshChainsTheBeginPointsAndTheLastEnd)
{
    CLine l;
    l.ptbegin = {P(0, 0), P(10, 0), P(10, 10)};
    l.ptend = {P(99, 99), P(0, 10)};
    l.setMesh();
    ASSERT_EQ(l.mesh.Vcount(), 4);
    EXPECT_EQ(params(l.mesh), (std::vector<float>{0, 1, 2, 3}));
    EXPECT_EQ(edgeEnds(l.mesh), (std::vector<std::pair<int, int>>{{0, 1}, {1, 2}, {2, 3}}));
    expectAt(l.mesh.Vertex(3)->v, 0, 10, 0, "last end");

    CLine none;  // without an end point there is no chain
    none.ptbegin = {P(0, 0)};
    none.setMesh();
    EXPECT_EQ(none.mesh.Vcount(), 0);
}

TEST_F(LineTest, copiesAreLinesAndAssignmentCarriesTheClickState)
{
    CLine proto;
    ASSERT_TRUE(segment(proto, P(0, 0), P(100, 0)));
    proto.edge_on = false;
    proto.handle = "7";

    std::unique_ptr<CFigure> c(proto.generateCopy());
    auto* l = dynamic_cast<CLine*>(c.get());
    ASSERT_NE(l, nullptr);  // a copy keeps its class, so it draws and stores as a line
    EXPECT_EQ(l->getName(), CString("CLine"));
    EXPECT_EQ(l->handle, "7");
    EXPECT_EQ(l->mesh.Vcount(), 2);
    EXPECT_TRUE(l->edge_on);        // a copy always draws its outline
    EXPECT_TRUE(l->ptbvir().empty()); // and has no click history
    EXPECT_FALSE(l->cancharge);

    // Copy construction and assignment take the click state with them.
    CLine built(proto);
    CLine assigned;
    assigned = proto;
    for (const CLine* x : {&built, &assigned}) {
        EXPECT_FALSE(x->edge_on);
        ASSERT_EQ(x->ptbvir().size(), 1u);
        ASSERT_EQ(x->ptevir().size(), 1u);
        expectAt(x->iaView().prevpos, 100, 0, 0, "prevpos");
        EXPECT_EQ(x->mesh.Vcount(), 2);
    }
}

// ---- drawing --------------------------------------------------------------------------------

class LineDrawTest : public LineTest {
protected:
    // Device pixel = logical pixel + (0, 850): the view's pixels lie at y -850 .. 0.
    void SetUp() override
    {
        LineTest::SetUp();
        image = QImage(1100, 851, QImage::Format_RGB32);
        image.fill(Qt::white);
        dc = CDC::fromImage(image);
        dc->SetViewportOrg(0, 850);
    }
    void TearDown() override
    {
        if (HasFailure())
            image.save(QDir::tempPath() + "/linetest_" +
                       QString(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".png");
        dc.reset();
        LineTest::TearDown();
    }
    // Device pixels holding colour c.
    std::vector<std::pair<int, int>> pixelsOf(QRgb c) const
    {
        std::vector<std::pair<int, int>> out;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if ((image.pixel(x, y) & 0xFFFFFF) == (c & 0xFFFFFF))
                    out.emplace_back(x, y);
        return out;
    }
    QImage image;
    std::unique_ptr<CDC> dc;
};

TEST_F(LineDrawTest, aLineIsDrawnAtThePixelsOfTheView)
{
    // World (x, 0) projects to pixel (550 + x, -425): W^-1 moves it to z = -500, the
    // camera flips z, and the orthographic map is (x / 550 + 1) * 1100 / 2 by
    // (0 / 425 + 1) * -850 / 2. On the image that is row 425, columns 550 .. 649
    // (a line leaves out its end pixel).
    CLine l({P(0, 0), P(100, 0)});
    l.lplb.lbColor = RGB(200, 0, 0);
    l.draw(dc.get());
    std::vector<std::pair<int, int>> want;
    for (int x = 550; x < 650; ++x)
        want.emplace_back(x, 425);
    EXPECT_EQ(pixelsOf(qRgb(200, 0, 0)), want);
    EXPECT_EQ(pixelsOf(qRgb(255, 255, 255)).size(), size_t(1100 * 851 - 100));
}

TEST_F(LineDrawTest, drawingWritesTheThreeTimings)
{
    CTraceCapture trace;
    CLine l({P(0, 0), P(100, 0)});
    l.draw(dc.get());
    ASSERT_EQ(trace.lines.size(), 3u);
    EXPECT_EQ(trace.lines[0].Left(26), CString("time spend to Copy a line:"));
    EXPECT_EQ(trace.lines[1].Left(26), CString("time spend to Clip a line:"));
    EXPECT_EQ(trace.lines[2].Left(26), CString("time spend to Draw a line:"));
}

TEST_F(LineDrawTest, theRubberBandErasesItsLastImage)
{
    const QImage blank = image;
    CLine proto;
    proto.lplb.lbColor = RGB(0, 0, 0);
    proto.setPtsBegin(P(0, 0));
    proto.setMove(true, P(100, 0));
    // The first band of a drag, drawn twice at the same place, leaves nothing behind.
    EXPECT_TRUE(proto.draw(false, dc.get(), P(100, 0)));
    EXPECT_NE(image, blank);
    proto.draw(false, dc.get(), P(100, 0));
    EXPECT_EQ(image, blank);

    // A move erases the band to the old end and draws the one to the new end.
    proto.draw(false, dc.get(), P(100, 0));
    proto.setMove(true, P(0, 100));
    proto.draw(true, dc.get(), P(0, 100));
    std::vector<std::pair<int, int>> want;  // x 550, rows 425 up to 326 (end excluded)
    for (int y = 326; y <= 425; ++y)
        want.emplace_back(550, y);
    EXPECT_EQ(pixelsOf(qRgb(0, 0, 0)), want);
}

TEST_F(LineDrawTest, aClosedFilledLineIsFilledOnlyWhenStill)
{
    CLine l({P(-20, -20), P(20, -20), P(20, 20), P(-20, 20)});
    l.mesh.Close();
    l.updatecore();
    l.cl = true;
    l.bcolor = RGB(0, 0, 255);
    l.lplb.lbColor = RGB(0, 0, 0);
    l.move = true;  // being dragged: outline only
    l.draw(dc.get());
    const QRgb centre = image.pixel(550, 425);
    EXPECT_EQ(centre & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_FALSE(pixelsOf(qRgb(0, 0, 0)).empty());

    image.fill(Qt::white);
    l.move = false;
    l.draw(dc.get());
    EXPECT_EQ(image.pixel(550, 425) & 0xFFFFFF, qRgb(0, 0, 255) & 0xFFFFFF);
}

TEST_F(LineDrawTest, aLineInAGroupIsNotOutlinedWhileDragged)
{
    CLine l({P(0, 0), P(100, 0)});
    l.lplb.lbColor = RGB(0, 0, 0);
    l.setLibstatus(true);
    l.move = true;
    l.draw(dc.get());
    EXPECT_TRUE(pixelsOf(qRgb(0, 0, 0)).empty());
    l.move = false;
    l.draw(dc.get());
    EXPECT_EQ(pixelsOf(qRgb(0, 0, 0)).size(), 100u);

    // Not in a group, a dragged line keeps its outline.
    image.fill(Qt::white);
    CLine free({P(0, 0), P(100, 0)});
    free.lplb.lbColor = RGB(0, 0, 0);
    free.move = true;
    free.draw(dc.get());
    EXPECT_EQ(pixelsOf(qRgb(0, 0, 0)).size(), 100u);
}

// ---- edits -------------------------------------------------------------------------------

TEST_F(LineTest, splittingGivesTheSamePiecesForEitherOrder)
{
    for (bool swap : {false, true}) {
        CLine l({P(0, 0), P(100, 0), P(100, 100)});
        l.updatecore();
        const CVector p = P(50, 0), q = P(100, 50);
        std::vector<CFigure*> pieces = swap ? l.breakcurve2(q, p) : l.breakcurve2(p, q);
        ASSERT_EQ(pieces.size(), 2u);
        std::unique_ptr<CFigure> after(pieces[0]), before(pieces[1]);
        ASSERT_NE(dynamic_cast<CLine*>(after.get()), nullptr);
        // First the part from the later point to the end, then the start up to the earlier.
        auto a = edgePoints(after->mesh);
        auto b = edgePoints(before->mesh);
        ASSERT_EQ(a.size(), 1u) << swap;
        ASSERT_EQ(b.size(), 1u) << swap;
        expectAt(a[0].first, 100, 50, 0, "after, start");
        expectAt(a[0].second, 100, 100, 0, "after, end");
        expectAt(b[0].first, 0, 0, 0, "before, start");
        expectAt(b[0].second, 50, 0, 0, "before, end");
        EXPECT_EQ(l.mesh.Ecount(), 2);  // the line itself is unchanged
    }
}

TEST_F(LineTest, anAppendedNodeRenumbersTheChain)
{
    CLine l(P(0, 0), P(10, 0));
    l.addextranode(P(10, 10));
    ASSERT_EQ(l.mesh.Vcount(), 3);
    const std::vector<float> u = params(l.mesh);
    EXPECT_FLOAT_EQ(u[0], 1.0f / 3);
    EXPECT_FLOAT_EQ(u[1], 2.0f / 3);
    EXPECT_FLOAT_EQ(u[2], 1.0f);
    EXPECT_EQ(edgeEnds(l.mesh), (std::vector<std::pair<int, int>>{{0, 1}, {1, 2}}));
    expectAt(l.mesh.Vertex(2)->v, 10, 10, 0, "new node");
    expectAt(l.box.max(), 10, 10, 0, "box");
}

TEST_F(LineTest, theCentreOfAFigureIsMirroredAcrossTheLine)
{
    CLine axis;
    axis.ia().ptsBegin = P(0, 0);
    axis.ia().ptsEnd = P(10, 10);  // the diagonal y = x
    CLine object({P(2, 6), P(4, 8)});  // centre (3, 7)
    expectAt(axis.CopybyLine(&object), 7, 3, 0, "reflected across y = x");

    axis.ia().ptsEnd = P(0, 0);  // no line: the centre stays
    expectAt(axis.CopybyLine(&object), 3, 7, 0, "no axis");
}

TEST_F(LineTest, distanceFromADirection)
{
    CLine l;
    EXPECT_DOUBLE_EQ(l.pointtoVector(P(2, 0), P(3, 4)), 4.0);
    expectAt(l.ia().hitpoint, 3, 0, 0, "foot");
}

TEST_F(LineTest, linearGradientOpacity)
{
    CLine l;
    l.extras().blend_mode = CFigure::linearb;
    l.extras().blend_radius = 10;
    CPlane plane(CVector(0, 0, 0, 1), CVector(1, 0, 0, 0));  // x = 0, normal +x
    EXPECT_FLOAT_EQ(l.computealpha(-5, 0, &plane, 0.2f, 0.9f), 1.0f);  // behind
    EXPECT_FLOAT_EQ(l.computealpha(5, 0, &plane, 0.2f, 0.9f), 0.7f);   // 0.2 + 5 / 10
    EXPECT_FLOAT_EQ(l.computealpha(9, 3, &plane, 0.2f, 0.9f), 0.9f);   // capped
}

}  // namespace

// The lists a line's click histories own are held beside the lines, by line: each line
// reads its own through copies, assignments and deletions of the others, in any order.
TEST(LineHistoryTableTest, eachLineReadsTheHistoriesItOwnsWhateverHappensToTheOthers)
{
    const auto at = [](int i) { return CVector(double(i), double(-i), 0, 1); };
    std::vector<std::unique_ptr<CLine>> lines;
    for (int i = 0; i < 40; ++i) {
        lines.push_back(std::make_unique<CLine>(at(i), at(i + 1)));
        if (i % 2 == 0) {
            lines.back()->ptbvir().push_back(at(100 + i));
            lines.back()->ptevir().push_back(at(200 + i));
        }
    }
    // A copy owns lists of its own; an assignment replaces what the target owned.
    CLine copy(*lines[2]);
    copy.ptbvir().push_back(at(999));
    *lines[5] = *lines[4];
    *lines[6] = *lines[7];
    for (int i = 0; i < 40; i += 3)
        lines[std::size_t(i)].reset();
    lines[8]->ptbvir().clear();
    lines[8]->ptevir().clear();
    for (int i = 0; i < 40; ++i) {
        const CLine* l = lines[std::size_t(i)].get();
        if (!l)
            continue;
        const int from = i == 5 ? 4 : i == 6 ? 7 : i;
        const bool owns = from % 2 == 0 && i != 8;
        ASSERT_EQ(l->ptbvir().size(), owns ? 1u : 0u) << i;
        ASSERT_EQ(l->ptevir().size(), owns ? 1u : 0u) << i;
        if (owns) {
            EXPECT_EQ(l->ptbvir()[0].x, 100.0 + from) << i;
            EXPECT_EQ(l->ptevir()[0].x, 200.0 + from) << i;
        }
    }
    ASSERT_EQ(copy.ptbvir().size(), 2u);
    EXPECT_EQ(copy.ptbvir()[1].x, 999.0);
    // Lines made where deleted ones were start with no history of their own.
    for (int i = 0; i < 40; i += 3) {
        lines[std::size_t(i)] = std::make_unique<CLine>(at(i), at(i + 1));
        EXPECT_TRUE(lines[std::size_t(i)]->ptbvir().empty()) << i;
    }
}
