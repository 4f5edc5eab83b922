// Nodes dragged after Draw > Modify Selected Object on an offscreen view, among many
// other lines: the node markers show from the mode's first paint, and at every step
// of the drag and after the release the window shows what a whole paint of the same
// drawing shows (the markers where the nodes are, none where they were), though a
// step paints only the figures near the dragged one.
#include "MouseFixture.h"
#include "figures/Line.h"

#include <algorithm>
#include <vector>

using zar::viewtest::MouseTest;

namespace {

constexpr int kW = 1200, kH = 900;
// The pixels no other line comes near: the dragged figure and its path lie inside.
const QRect kClear(380, 280, 440, 340);

class NodeDragPaintTest : public MouseTest {
protected:
    void SetUp() override
    {
        MouseTest::SetUp();
        setClientSize(kW, kH);
        startScreen();
    }

    // Short lines every 20 pixels over the whole window but the clear part.
    int addOtherLines()
    {
        int n = 0;
        for (int y = 10; y < kH - 10; y += 20)
            for (int x = 10; x < kW - 20; x += 20) {
                if (kClear.adjusted(-30, -30, 30, 30).contains(QPoint(x, y)))
                    continue;
                draw->create(new CLine(world(QPoint(x, y)), world(QPoint(x + 8, y))));
                ++n;
            }
        return n;
    }

    // The pixels of the markers' blue fill within 12 pixels of p.
    int markerPixels(const QImage& img, QPoint p) const
    {
        int n = 0;
        for (int y = p.y() - 12; y <= p.y() + 12; ++y)
            for (int x = p.x() - 12; x <= p.x() + 12; ++x)
                if (img.rect().contains(x, y) && (img.pixel(x, y) & 0xFFFFFF) == 0x2A70DB)
                    ++n;
        return n;
    }

    // The pixels in which img differs from a whole paint of the drawing as it is now.
    int differencesFromAWholePaint(const QImage& img)
    {
        const QImage shown = img.copy();
        changed();
        const QImage whole = paint().copy();
        int n = 0;
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x)
                if ((shown.pixel(x, y) & 0xFFFFFF) != (whole.pixel(x, y) & 0xFFFFFF))
                    ++n;
        return n;
    }
};

}  // namespace

TEST_F(NodeDragPaintTest, TheMarkersFollowTheDraggedNodeAndEachStepPaintsOnlyWhatChanged)
{
    struct Case {
        const char* what;
        std::vector<QPoint> nodes;
        int dragged;
        std::vector<QPoint> path;  // the moves with the button held, the last one released on
    };
    const Case cases[] = {
        {"a line's end", {QPoint(450, 450), QPoint(600, 450)}, 1, {QPoint(601, 449), QPoint(640, 400), QPoint(700, 350)}},
        {"a polyline's middle node",
         {QPoint(420, 550), QPoint(560, 420), QPoint(760, 550)},
         1,
         {QPoint(561, 421), QPoint(580, 480), QPoint(600, 560), QPoint(620, 590)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearDrawing();
        draw->vs.clear();
        const int others = addOtherLines();
        std::vector<CVector> points;
        for (QPoint p : c.nodes)
            points.push_back(world(p));
        draw->create(new CLine(points));
        view->OnTbselect();
        changed();
        paint();
        // The figure picked as the user picks it, between its first two nodes.
        const QPoint onIt = (c.nodes[0] + c.nodes[1]) / 2;
        press(onIt);
        release(onIt);
        ASSERT_EQ(draw->vs.size(), 1u);

        view->OnPtselect();
        const QImage& started = paint();
        for (QPoint p : c.nodes)
            EXPECT_GT(markerPixels(started, p), 0) << "no marker at once on the node at " << p.x() << "," << p.y();
        EXPECT_EQ(differencesFromAWholePaint(started), 0) << "the mode's first paint";

        const QPoint from = c.nodes[size_t(c.dragged)];
        press(from);
        int mostPainted = 0;
        for (QPoint p : c.path) {
            moveHeld(p);
            mostPainted = std::max(mostPainted, draw->paintedFigures());
        }
        // The window as the steps left it, without a paint of the whole between them.
        const QImage dragging = view->windowImage().copy();
        const QPoint at = c.path.back();
        EXPECT_GT(markerPixels(dragging, at), 0) << "no marker at the dragged node";
        EXPECT_EQ(markerPixels(dragging, from), 0) << "a marker stays where the node was";
        for (std::size_t i = 0; i < c.nodes.size(); ++i) {
            if (int(i) != c.dragged) {
                EXPECT_GT(markerPixels(dragging, c.nodes[i]), 0) << "the marker of node " << i << " went";
            }
        }
        EXPECT_EQ(differencesFromAWholePaint(dragging), 0) << "during the drag";
        EXPECT_LT(mostPainted, others / 10) << "a step painted most of the drawing";

        release(at);
        const QImage& released = paint();
        EXPECT_GT(markerPixels(released, at), 0) << "no marker after the release";
        EXPECT_EQ(markerPixels(released, from), 0) << "a marker stays where the node was after the release";
        EXPECT_EQ(differencesFromAWholePaint(released), 0) << "after the release";
    }
}
