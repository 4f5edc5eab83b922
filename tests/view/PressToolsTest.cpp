// The press tools that act on the selection through a picked figure: mirror images and
// copies across a line, the slide reference, the fill tool and the camera-set picks,
// each driven by synthetic press, move and release on an offscreen view as a user
// would use it, then undone through the view's undo command.
//
// The view starts at zoom 1 with the world's x and y on the logical units (0.1 mm at
// 96 pixels per inch, y upwards): n pixels are n * 254 / 96 drawing units.
#include "MouseFixture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

using zar::viewtest::MouseTest;

namespace {

constexpr double kUnitsPerPixel = 254.0 / 96.0;

// The nodes of every figure, in list order, with its fill flag: what undo must give
// back. Undo brings a deleted figure back at the end of the list, so the comparison
// sorts the figures first.
using Shape = std::pair<bool, std::vector<CVector>>;

std::vector<Shape> shapes(const CDraw& d)
{
    std::vector<Shape> out;
    for (CFigure* f : d.fig)
        out.push_back({f->isClose(), f->mesh.getVectors()});
    std::sort(out.begin(), out.end(), [](const Shape& a, const Shape& b) {
        if (a.second.size() != b.second.size())
            return a.second.size() < b.second.size();
        for (size_t i = 0; i < a.second.size(); ++i) {
            if (a.second[i].x != b.second[i].x)
                return a.second[i].x < b.second[i].x;
            if (a.second[i].y != b.second[i].y)
                return a.second[i].y < b.second[i].y;
        }
        return a.first < b.first;
    });
    return out;
}

void expectSameShapes(const std::vector<Shape>& actual, const std::vector<Shape>& expected, const char* what)
{
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_EQ(actual[i].first, expected[i].first) << what << " fill of figure " << i;
        ASSERT_EQ(actual[i].second.size(), expected[i].second.size()) << what << " figure " << i;
        for (size_t k = 0; k < actual[i].second.size(); ++k) {
            EXPECT_NEAR(actual[i].second[k].x, expected[i].second[k].x, 1e-6) << what << " " << i << "/" << k;
            EXPECT_NEAR(actual[i].second[k].y, expected[i].second[k].y, 1e-6) << what << " " << i << "/" << k;
        }
    }
}

// The end points of a two-node figure.
std::vector<CVector> ends(const CFigure* f) { return f->mesh.getVectors(); }

// A camera dialog that records what the camera-set tool gives it.
class RecordingPick : public CCameraPick {
public:
    void updateviewpara() override
    {
        calls.push_back({pv, m_xp, m_yp, m_xt, m_yt});
        pv = pv ? 0 : 1;
    }
    struct Call {
        int pv;
        float xp, yp, xt, yt;
    };
    std::vector<Call> calls;
};

class PressToolsTest : public MouseTest {
protected:
    // A horizontal reference line across the view at pixel row 200, and a slanted
    // line above it, selected by a click a quarter along it (away from its handles).
    void SetUp() override
    {
        MouseTest::SetUp();
        reference = drawLine(QPoint(40, 200), QPoint(360, 200));
        slanted = drawLine(QPoint(150, 60), QPoint(250, 120));
        press(QPoint(175, 75));
        release(QPoint(175, 75));
        paint();
        ASSERT_EQ(draw->vs.size(), 1u);
        ASSERT_EQ(draw->vs[0], slanted);
        lineY = ends(reference).front().y;
        source = ends(slanted);
        ASSERT_EQ(source.size(), 2u);
    }

    // Undoes, through the view's command, every record made since the history held
    // `records` of them.
    void undoTo(size_t records)
    {
        while (draw->undoList.size() > records)
            view->OnEditUndo();
    }

    CFigure* reference = nullptr;
    CFigure* slanted = nullptr;
    double lineY = 0;             // world y of the reference line
    std::vector<CVector> source;  // the slanted line's ends before the tool
};

TEST_F(PressToolsTest, CopyAndMirrorToolsActAcrossThePressedLineAndUndoRestoresTheDrawing)
{
    struct Case {
        CZarView::MENU tool;
        bool keepsSource;  // the source stays and the image is added (else replaced)
        bool reflects;     // the image is reflected (else only moved)
        CZarView::MENU after;
    };
    const Case cases[] = {
        {CZarView::mirror, true, true, CZarView::mirror},
        {CZarView::mirrornocopy, false, true, CZarView::select},
        {CZarView::copyline, true, false, CZarView::copyline},
        {CZarView::copylinenocopy, false, false, CZarView::select},
        // Still current only after its array dialog was cancelled: one copy across.
        {CZarView::copyrec, true, false, CZarView::select},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.tool));
        const std::vector<Shape> before = shapes(*draw);
        const size_t records = draw->undoList.size();
        view->menu = c.tool;
        press(QPoint(300, 200));  // on the reference line, away from its handles
        release(QPoint(300, 200));

        ASSERT_EQ(draw->fit, c.keepsSource ? 3 : 2);
        CFigure* image = c.keepsSource ? draw->fig.back() : draw->fig[1];
        if (c.keepsSource)
            expectSameShapes({{false, ends(slanted)}}, {{false, source}}, "source");
        const std::vector<CVector> got = ends(image);
        ASSERT_EQ(got.size(), 2u);
        // By hand: the mirror of (x, y) across y = L is (x, 2L - y); the copy moves the
        // line so that its centre lands on the mirror of its centre.
        const double cy = (source[0].y + source[1].y) / 2;
        for (size_t k = 0; k < 2; ++k) {
            const double y = c.reflects ? 2 * lineY - source[k].y : source[k].y + 2 * (lineY - cy);
            EXPECT_NEAR(got[k].x, source[k].x, 1e-6) << k;
            EXPECT_NEAR(got[k].y, y, 1e-6) << k;
        }
        EXPECT_EQ(view->menu, c.after);
        EXPECT_EQ(view->selT, 0);  // the release took the marker and regenerated
        EXPECT_EQ(view->change, 1);
        // The reference line itself is never copied.
        expectSameShapes({{false, ends(reference)}}, {{false, {ends(reference)}}}, "reference");

        undoTo(records);
        expectSameShapes(shapes(*draw), before, "after undo");
        // Undo empties the selection: select the source again for the next row.
        slanted = draw->fig.back() == reference ? draw->fig.front() : draw->fig.back();
        draw->Select(slanted, nullptr, true);
        view->menu = CZarView::select;
    }
}

TEST_F(PressToolsTest, SlideMakesTheSelectionFollowThePressedLine)
{
    view->OnSlide();
    press(QPoint(300, 200));
    release(QPoint(300, 200));
    EXPECT_EQ(view->menu, CZarView::select);  // one press, then the selection tool

    // A drag of 40 pixels right and 30 down (50 pixels long) moves the line 50 pixels
    // along the reference line, which runs along +x: no step in y.
    drag(QPoint(175, 75), QPoint(215, 105));
    const std::vector<CVector> after = ends(slanted);
    ASSERT_EQ(after.size(), 2u);
    for (size_t k = 0; k < 2; ++k) {
        EXPECT_NEAR(after[k].y, source[k].y, 1e-6) << k;
        EXPECT_NEAR(after[k].x - source[k].x, 50 * kUnitsPerPixel, 2 * kUnitsPerPixel) << k;
    }
    expectSameShapes({{false, ends(reference)}}, {{false, {ends(reference)}}}, "reference");
}

TEST_F(PressToolsTest, FillClosesAndFillsTheSelectedOutlineAtThePressedPoint)
{
    // An open polyline of three nodes, selected alone.
    const CVector a = world(QPoint(60, 250)), b = world(QPoint(120, 150)), c = world(QPoint(180, 250));
    draw->AddLine(std::vector<CVector>{a, b, c});
    CFigure* vee = draw->fig.back();
    draw->vs.clear();
    slanted->clear();
    draw->Select(vee, nullptr, true);
    paint();
    ASSERT_EQ(vee->mesh.Ecount(), 2);
    const std::vector<Shape> before = shapes(*draw);
    const size_t records = draw->undoList.size();

    view->OnBucketfill();
    press(QPoint(120, 220));
    release(QPoint(120, 220));

    EXPECT_EQ(vee->mesh.Ecount(), 3);  // closed: c joined back to a
    EXPECT_TRUE(vee->isClose());       // and filled
    EXPECT_NEAR(vee->ia().fill_p.x, world(QPoint(120, 220)).x, 1e-6);
    EXPECT_NEAR(vee->ia().fill_p.y, world(QPoint(120, 220)).y, 1e-6);
    EXPECT_FALSE(slanted->isClose());  // not selected: untouched
    EXPECT_EQ(view->menu, CZarView::fill);

    undoTo(records);
    expectSameShapes(shapes(*draw), before, "after undo");
    EXPECT_EQ(vee->mesh.Ecount(), 2);
}

TEST_F(PressToolsTest, CameraSetPicksThePositionThenTheTarget)
{
    // With the camera dialog: the empty spot is taken as it is, the figure by the
    // centre of its box; the dialog is told after each pick.
    RecordingPick dialog;
    view->camdlg = &dialog;
    view->OnEditCamera();
    const std::vector<Shape> before = shapes(*draw);
    press(QPoint(330, 40));
    release(QPoint(330, 40));
    press(QPoint(175, 75));
    release(QPoint(175, 75));
    ASSERT_EQ(dialog.calls.size(), 2u);
    const CVector empty = world(QPoint(330, 40));
    const CVector centre((source[0].x + source[1].x) / 2, (source[0].y + source[1].y) / 2, 0, 1);
    EXPECT_EQ(dialog.calls[0].pv, 0);
    EXPECT_NEAR(dialog.calls[0].xp, empty.x, 1e-3);
    EXPECT_NEAR(dialog.calls[0].yp, empty.y, 1e-3);
    EXPECT_EQ(dialog.calls[1].pv, 1);
    EXPECT_NEAR(dialog.calls[1].xt, centre.x, 1e-3);
    EXPECT_NEAR(dialog.calls[1].yt, centre.y, 1e-3);
    EXPECT_NEAR(dialog.calls[1].xp, empty.x, 1e-3);  // the position stays
    EXPECT_EQ(view->menu, CZarView::camset);
    expectSameShapes(shapes(*draw), before, "figures");

    // Without a dialog the view's own pick pair points the camera.
    view->camdlg = nullptr;
    press(QPoint(330, 40));
    release(QPoint(330, 40));
    press(QPoint(175, 75));
    release(QPoint(175, 75));
    EXPECT_NEAR(draw->cam.getcamor().x, empty.x, 1e-3);
    EXPECT_NEAR(draw->cam.getcamor().y, empty.y, 1e-3);
    EXPECT_NEAR(draw->cam.gettarget().x, centre.x, 1e-3);
    EXPECT_NEAR(draw->cam.gettarget().y, centre.y, 1e-3);
}

}  // namespace
