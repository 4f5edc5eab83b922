// The press, move and release of the drawing view, driven by synthetic Qt mouse events
// on the viewport of a view that is never shown on a screen.
//
// The view maps 0.1 mm per logical unit at 96 pixels per inch, y upwards, and the
// camera starts at zoom 1 (one drawing unit per logical unit): a drag of n pixels to
// the right moves a point by n * 254 / 96 drawing units in x, a drag down moves it by
// -n * 254 / 96 in y.
#include "MouseFixture.h"

#include "figures/Line.h"
#include "figures/Rectangle.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>
#include <vector>

using zar::viewtest::MouseTest;
using zar::viewtest::ViewTest;

namespace {

constexpr double kUnitsPerPixel = 254.0 / 96.0;

// Records the view's notifications.
class Listener : public CObserver {
public:
    void SendNotify(CString message, void** data) override
    {
        messages.push_back(message);
        if (message == "mouse" && data && data[0])
            points.push_back(*static_cast<CVector*>(data[0]));
    }
    std::vector<CString> messages;
    std::vector<CVector> points;
};


void expectNear(CVector actual, CVector expected, double tol, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, tol) << what;
    EXPECT_NEAR(actual.y, expected.y, tol) << what;
}

}  // namespace

TEST_F(MouseTest, LineToolDragAddsOneLineBetweenTheWorldPointsOfThePixels)
{
    view->OnLine();
    drag(QPoint(100, 80), QPoint(200, 150));

    ASSERT_EQ(draw->fit, 1);
    CFigure* line = figure(0);
    EXPECT_EQ(line->getName(), CString("CLine"));
    ASSERT_FALSE(line->ptbegin.empty());
    ASSERT_FALSE(line->ptend.empty());
    expectNear(line->ptbegin.front(), world(QPoint(100, 80)), 1e-6, "start");
    expectNear(line->ptend.back(), world(QPoint(200, 150)), 1e-6, "end");
    // Independently of the conversion: 100 pixels right and 70 down.
    EXPECT_NEAR(line->ptend.back().x - line->ptbegin.front().x, 100 * kUnitsPerPixel, 1.5);
    EXPECT_NEAR(line->ptend.back().y - line->ptbegin.front().y, -70 * kUnitsPerPixel, 1.5);
    // The release leaves the mouse state up and the band cleared, and regenerates.
    EXPECT_FALSE(CMouse::LBdown);
    EXPECT_EQ(view->fPrevLine, 0);
    EXPECT_EQ(view->change, 1);
    // One press-release cycle made exactly one undo-able creation.
    EXPECT_EQ(view->menu, CZarView::Line);
}

TEST_F(MouseTest, EachCreationToolAddsOneFigureOfItsKind)
{
    struct Case {
        CZarView::MENU tool;
        const char* kind;
    };
    const Case cases[] = {
        {CZarView::Line, "CLine"},           {CZarView::Rectangle, "CRectangle"},
        {CZarView::Rectanglefree, "CRectangle"}, {CZarView::sqline, "CQLine"},
        {CZarView::perpline, "CQLine"},      {CZarView::Circle, "CCercle"},
        {CZarView::circle2, "CCercle"},      {CZarView::text, "CTextZar"},
    };
    int row = 0;
    for (const Case& c : cases) {
        // Each tool on a fresh drawing, so that no polyline goes on across tools.
        draw = std::make_unique<CDraw>();
        view->setDrawing(draw.get());
        paint();
        view->menu = c.tool;
        drag(QPoint(60 + 10 * row, 60), QPoint(180, 140 + 5 * row));
        ++row;
        ASSERT_EQ(draw->fit, 1) << c.kind << " " << int(c.tool);
        EXPECT_EQ(draw->fig.back()->getName(), CString(c.kind)) << int(c.tool);
    }
}

TEST_F(MouseTest, ClickWithoutMoveAddsNoLine)
{
    view->OnLine();
    press(QPoint(120, 120));
    release(QPoint(120, 120));
    EXPECT_EQ(draw->fit, 0);
}

TEST_F(MouseTest, SnappingOnPutsPressAndReleaseOnTheGrid)
{
    draw->setsnap(true);
    draw->snappy.m_snapongrid = 1;
    draw->snappy.m_snapxspacing = 100.0f;
    draw->snappy.m_snapyspacing = 100.0f;
    draw->snappy.init();
    view->OnLine();
    const QPoint a(103, 81), b(207, 152);
    drag(a, b);

    ASSERT_EQ(draw->fit, 1);
    const CVector start = figure(0)->ptbegin.front();
    const CVector end = figure(0)->ptend.back();
    // The nearest grid nodes of the raw points.
    auto node = [](double u) { return std::round(u / 100.0) * 100.0; };
    const CVector ra = world(a), rb = world(b);
    EXPECT_NEAR(start.x, node(ra.x), 1e-3);
    EXPECT_NEAR(start.y, node(ra.y), 1e-3);
    EXPECT_NEAR(end.x, node(rb.x), 1e-3);
    EXPECT_NEAR(end.y, node(rb.y), 1e-3);
    // The raw points are not on the grid themselves, so the snap did move them.
    EXPECT_GT(std::fabs(ra.x - node(ra.x)) + std::fabs(ra.y - node(ra.y)), 1.0);
}

TEST_F(MouseTest, SnappedMoveIsHandledAtTheSnappedPoint)
{
    // A tool that places points (a pick takes the pointer where it is).
    view->menu = CZarView::Line;
    draw->setsnap(true);
    draw->snappy.m_snapongrid = 1;
    draw->snappy.m_snapxspacing = 100.0f;
    draw->snappy.m_snapyspacing = 100.0f;
    draw->snappy.init();
    Listener listener;
    view->RegisterInterest(&listener);
    moveFree(QPoint(103, 81));
    ASSERT_EQ(listener.points.size(), 1u);
    const CVector raw = world(QPoint(103, 81));
    EXPECT_NEAR(listener.points[0].x, std::round(raw.x / 100.0) * 100.0, 1e-3);
    EXPECT_NEAR(listener.points[0].y, std::round(raw.y / 100.0) * 100.0, 1e-3);
    // pos holds the snapped point as a logical point on a whole pixel.
    CVector back(view->pos);
    EXPECT_NEAR(back.x, listener.points[0].x, kUnitsPerPixel);
    EXPECT_NEAR(back.y, listener.points[0].y, kUnitsPerPixel);

    // Snapping off: the move is handled where the pointer is.
    draw->setsnap(false);
    moveFree(QPoint(107, 85));
    ASSERT_EQ(listener.points.size(), 2u);
    const CVector at = world(QPoint(107, 85));
    EXPECT_NEAR(listener.points[1].x, at.x, 1e-6);
    EXPECT_NEAR(listener.points[1].y, at.y, 1e-6);
    view->Unregister(&listener);
}

TEST_F(MouseTest, EveryMoveTellsTheObserversTheWorldPoint)
{
    Listener listener;
    view->RegisterInterest(&listener);
    view->menu = CZarView::extend;  // a tool whose move only reports
    moveFree(QPoint(30, 40));
    moveFree(QPoint(60, 90));
    ASSERT_EQ(listener.points.size(), 2u);
    expectNear(listener.points[0], world(QPoint(30, 40)), 1e-6, "first");
    expectNear(listener.points[1], world(QPoint(60, 90)), 1e-6, "second");
    view->Unregister(&listener);
}

TEST_F(MouseTest, SelectToolSelectsByClick)
{
    CFigure* a = drawLine(QPoint(50, 60), QPoint(250, 60));
    CFigure* b = drawLine(QPoint(50, 200), QPoint(250, 200));
    ASSERT_EQ(draw->fit, 2);

    press(QPoint(150, 60));
    release(QPoint(150, 60));
    ASSERT_EQ(draw->vs.size(), 1u);
    EXPECT_EQ(draw->vs[0], a);

    // A click on the other line; then one on empty space empties the selection.
    press(QPoint(150, 200));
    release(QPoint(150, 200));
    EXPECT_NE(std::find(draw->vs.begin(), draw->vs.end(), b), draw->vs.end());
    press(QPoint(350, 130));
    release(QPoint(350, 130));
    EXPECT_TRUE(draw->vs.empty());
}

TEST_F(MouseTest, SelectToolSelectsWhatAWindowEncloses)
{
    CFigure* a = drawLine(QPoint(50, 60), QPoint(150, 60));
    drawLine(QPoint(50, 200), QPoint(250, 200));
    ASSERT_EQ(draw->fit, 2);

    // From empty space above-left of the first line to below-right of it only.
    drag(QPoint(30, 30), QPoint(180, 100));
    ASSERT_EQ(draw->vs.size(), 1u);
    EXPECT_EQ(draw->vs[0], a);
}

TEST_F(MouseTest, PressOnAFigureAndDragMovesIt)
{
    // A slanted line, pressed at a quarter of its length: away from the handles of
    // its box (corners, side midpoints, centre), which would grab a scale instead.
    CFigure* a = drawLine(QPoint(50, 50), QPoint(210, 150));
    CFigure* other = drawLine(QPoint(50, 250), QPoint(250, 250));
    auto ends = [](CFigure* f) { return f->mesh.getVectors(); };  // the figure's nodes
    const std::vector<CVector> before = ends(a);
    ASSERT_EQ(before.size(), 2u);
    const std::vector<CVector> otherBefore = ends(other);

    // The press selects the line under it; the drag takes it 40 pixels right, 30 down.
    drag(QPoint(90, 75), QPoint(130, 105));
    ASSERT_EQ(draw->vs.size(), 1u);
    EXPECT_EQ(draw->vs[0], a);
    const std::vector<CVector> after = ends(a);
    ASSERT_EQ(after.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_NEAR(after[i].x - before[i].x, 40 * kUnitsPerPixel, 1.5) << i;
        EXPECT_NEAR(after[i].y - before[i].y, -30 * kUnitsPerPixel, 1.5) << i;
    }
    expectNear(ends(other).front(), otherBefore.front(), 1e-9, "unselected line");
    EXPECT_EQ(draw->fit, 2);   // moved, not copied
    EXPECT_EQ(view->selT, 0);  // the release clears the transform marker

    // Pressed again where it now lies (a quarter along: pixel (130, 105)), the
    // selected line follows a second drag.
    paint();
    drag(QPoint(130, 105), QPoint(110, 105));
    const std::vector<CVector> again = ends(a);
    ASSERT_EQ(again.size(), 2u);
    EXPECT_NEAR(again[0].x - after[0].x, -20 * kUnitsPerPixel, 1.5);
    EXPECT_NEAR(again[0].y - after[0].y, 0, 1.5);
}

TEST_F(MouseTest, EveryPressRecordsOneMementoPerSelectedFigure)
{
    drawLine(QPoint(50, 60), QPoint(150, 60));
    drawLine(QPoint(50, 200), QPoint(250, 200));
    drag(QPoint(20, 20), QPoint(300, 260));  // both in one window
    ASSERT_EQ(draw->vs.size(), 2u);
    const size_t before = draw->undoList.size();
    // A press with a tool that does nothing else still takes the snapshot.
    view->menu = CZarView::offset;
    press(QPoint(350, 30));
    ASSERT_EQ(draw->undoList.size(), before + 2);
    const auto& records = draw->undoList.records();
    EXPECT_EQ(records[before].name, CString("Memento"));
    EXPECT_EQ(records[before + 1].name, CString("Memento"));
    EXPECT_NE(records[before + 1].memento(), nullptr);
    // Released with both lines as they were, the press leaves no step to undo.
    release(QPoint(350, 30));
    EXPECT_EQ(draw->undoList.size(), before);
}

TEST_F(MouseTest, TextToolReturnsToSelectAtTheRelease)
{
    view->OnText();
    drag(QPoint(60, 60), QPoint(120, 90));
    EXPECT_EQ(view->menu, CZarView::select);
}

TEST_F(MouseTest, HandlersWithoutADrawingDoNothing)
{
    view->setDrawing(nullptr);
    view->OnLine();
    drag(QPoint(10, 10), QPoint(50, 50));
    EXPECT_FALSE(CMouse::LBdown);
    EXPECT_EQ(draw->fit, 0);
}

// The selection's handles are painted in their own colour (0x00BBGGRR 0x00DB702A).
static int handlePixels(const QImage& image)
{
    const QRgb handle = qRgb(0x2A, 0x70, 0xDB);
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (handle & 0xFFFFFF))
                ++n;
    return n;
}

// A line selected by a click shows its handles; nudged with an arrow key it stays
// selected and shows them again at every later paint, moved with the line.
TEST_F(MouseTest, NudgedSelectionKeepsItsHandles)
{
    CFigure* a = drawLine(QPoint(50, 60), QPoint(250, 60));
    press(QPoint(150, 60));
    release(QPoint(150, 60));
    ASSERT_EQ(draw->vs.size(), 1u);
    const int shown = handlePixels(paint());
    ASSERT_GT(shown, 0) << "a selected line shows its handles";

    const double x0 = a->mesh.getVectors().front().x;
    for (int key : {Qt::Key_Right, Qt::Key_Up}) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(view.get(), &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
        QCoreApplication::sendEvent(view.get(), &up);
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            EXPECT_GT(handlePixels(paint()), shown / 2) << "handles after key " << key;
        }
    }
    EXPECT_NEAR(a->mesh.getVectors().front().x - x0, 10, 1e-6);
    EXPECT_TRUE(a->inselectedstate());
}

// Handle-coloured pixels at or right of column x0.
static int handlePixelsFrom(const QImage& image, int x0)
{
    return handlePixels(image.copy(x0, 0, image.width() - x0, image.height()));
}

// A line dragged 200 pixels right and the drag undone: the handles, the box and the
// rotation-centre marker go with the line and nothing of them stays where it had been
// moved to; redo moves the line there again. Undo and redo empty the selection, so
// neither shows handles afterwards.
TEST_F(MouseTest, UndoOfADragTakesTheHandlesAndMarkerBack)
{
    drawLine(QPoint(50, 50), QPoint(130, 110));
    press(QPoint(70, 65));
    release(QPoint(70, 65));
    ASSERT_EQ(draw->vs.size(), 1u);
    ASSERT_GT(handlePixels(paint()), 0);
    EXPECT_EQ(handlePixelsFrom(paint(), 230), 0) << "nothing right of the handle arm yet";

    drag(QPoint(70, 65), QPoint(270, 65));
    const int moved = handlePixelsFrom(paint(), 230);
    ASSERT_GT(moved, 0) << "the moved line shows its handles there";

    view->OnEditUndo();
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(handlePixelsFrom(paint(), 230), 0);
    }
    EXPECT_TRUE(draw->vs.empty());
    view->OnEditRedo();
    EXPECT_TRUE(draw->vs.empty());
    EXPECT_EQ(handlePixels(paint()), 0) << "the redone line shows no selection it is not in";
    EXPECT_GT(draw->fig[0]->getbox(nullptr).center().x, world(QPoint(200, 0)).x) << "redo moves it there again";
}
