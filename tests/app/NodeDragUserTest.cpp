// Draw > Modify Selected Object as a user meets it on a real X server: a line or a
// polyline picked with the select tool, the mode chosen, and one of its nodes dragged
// with the mouse. The node moves as far as the pointer did, the other nodes stay, and
// one Undo puts it back.
#include "XvfbUser.h"

#include "figures/Line.h"

#include <QImage>
#include <QPoint>
#include <QRect>

#include <cmath>
#include <string>
#include <vector>

namespace {

using zar::xvfbuser::P;
using zar::xvfbuser::UserTest;

constexpr UINT kSelect = 5043, kModifySelected = 40143, kUndo = 57643;


// A figure made by a console command, its nodes, and where one of them is dragged.
struct DragCase {
    const char* what;
    const char* command;
    std::vector<CVector> nodes;
    int dragged;
    CVector to;
};

std::vector<DragCase> dragCases()
{
    return {
        {"a line's end", "line <-200,-100> <100,-100>", {P(-200, -100), P(100, -100)}, 1, P(150, 50)},
        {"a polyline's middle node", "line <-300,100> <-100,200> <100,100>", {P(-300, 100), P(-100, 200), P(100, 100)},
         1, P(-120, 20)},
    };
}

class NodeDragUser : public UserTest {
protected:
    // The case's figure made by its command, picked alone with the select tool and put
    // in point mode by Draw > Modify Selected Object.
    CLine* inPointMode(const DragCase& c)
    {
        console(c.command);
        auto* l = dynamic_cast<CLine*>(drawing().fig.back());
        EXPECT_NE(l, nullptr);
        command(kSelect);
        clickAt(QPoint(5, 5));
        clickWorld((c.nodes[0] + c.nodes[1]) / 2);
        EXPECT_EQ(drawing().vs.size(), 1u);
        command(kModifySelected);
        settle(200);
        return l;
    }
};

TEST_F(NodeDragUser, ADraggedNodeOfTheSelectedFigureMovesWithThePointer)
{
    for (const DragCase& c : dragCases()) {
        SCOPED_TRACE(c.what);
        CLine* l = inPointMode(c);
        ASSERT_NE(l, nullptr);
        ASSERT_EQ(drawing().vs.size(), 1u);
        screenshot("nodes-shown");
        const QString prompt = statusText();
        dragWorld(c.nodes[size_t(c.dragged)], c.to, 6);
        settle(200);
        screenshot("dragged");
        const std::vector<CVector> p = points(l);
        ASSERT_EQ(p.size(), c.nodes.size()) << "status: " << prompt.toStdString();
        for (std::size_t i = 0; i < p.size(); ++i) {
            // The node follows the pointer: it moves by as much as the pointer did.
            const CVector& from = c.nodes[size_t(c.dragged)];
            const CVector want = int(i) == c.dragged ? from + (world(pixel(c.to)) - world(pixel(from))) : c.nodes[i];
            EXPECT_NEAR(p[i].x, want.x, 1e-6) << "node " << i << "; status: " << prompt.toStdString();
            EXPECT_NEAR(p[i].y, want.y, 1e-6) << "node " << i;
        }
        // One Undo puts the node back.
        command(kUndo);
        settle(200);
        const std::vector<CVector> back = points(l);
        ASSERT_EQ(back.size(), c.nodes.size());
        for (std::size_t i = 0; i < back.size(); ++i) {
            EXPECT_NEAR(back[i].x, c.nodes[i].x, 1e-9) << "node " << i << " after Undo";
            EXPECT_NEAR(back[i].y, c.nodes[i].y, 1e-9) << "node " << i << " after Undo";
        }
        command(kSelect);
    }
}

// With the magnet on, the press of the drag snaps onto the node it picked: the node
// still moves alone, and the figure's other nodes stay where they were.
TEST_F(NodeDragUser, WithSnappingOnADraggedNodeMovesAloneAndTheOtherNodesStay)
{
    magnet(true);
    for (const DragCase& c : dragCases()) {
        SCOPED_TRACE(c.what);
        // A wire of another figure ends on the node to be dragged.
        const CVector& shared = c.nodes[size_t(c.dragged)];
        console(("line <" + std::to_string(shared.x) + "," + std::to_string(shared.y) + "> <" +
                 std::to_string(shared.x + 40) + "," + std::to_string(shared.y - 90) + ">")
                    .c_str());
        CLine* l = inPointMode(c);
        ASSERT_NE(l, nullptr);
        ASSERT_EQ(drawing().vs.size(), 1u);
        dragWorld(c.nodes[size_t(c.dragged)], c.to, 6);
        settle(200);
        const std::vector<CVector> p = points(l);
        ASSERT_EQ(p.size(), c.nodes.size());
        const double pixelWorld = std::abs(world(QPoint(1, 0)).x - world(QPoint(0, 0)).x);
        for (std::size_t i = 0; i < p.size(); ++i) {
            const CVector want = int(i) == c.dragged ? world(pixel(c.to)) : c.nodes[i];
            const double tolerance = int(i) == c.dragged ? 2 * pixelWorld : 1e-9;
            EXPECT_NEAR(p[i].x, want.x, tolerance) << "node " << i;
            EXPECT_NEAR(p[i].y, want.y, tolerance) << "node " << i;
        }
        command(kUndo);
        settle(200);
        command(kSelect);
    }
}

// The node markers as the user sees them: on every node right after the menu command,
// at the dragged node's new place while the button is still held (and not at its old
// place), and so after the release.
TEST_F(NodeDragUser, TheNodeMarkersShowAtOnceAndFollowTheDraggedNode)
{
    // The markers' blue within 12 pixels of a drawing point.
    const auto markersAt = [this](const QImage& shot, const CVector& p) {
        const QPoint px = pixel(p);
        return zar::xvfbuser::handlePixels(shot, QRect(px.x() - 12, px.y() - 12, 25, 25));
    };
    for (const DragCase& c : dragCases()) {
        SCOPED_TRACE(c.what);
        console(c.command);
        command(kSelect);
        // A click on the figure's middle, where its pick takes a handle of its box.
        clickWorld((c.nodes[0] + c.nodes[1]) / 2);
        ASSERT_EQ(drawing().vs.size(), 1u);
        command(kModifySelected);
        settle(200);
        const QImage started = screenshot("mode-started");
        for (std::size_t i = 0; i < c.nodes.size(); ++i)
            EXPECT_GT(markersAt(started, c.nodes[i]), 0) << "no marker on node " << i << " right after the command";

        const CVector from = c.nodes[size_t(c.dragged)];
        pressWorld(from);
        for (int step = 1; step <= 4; ++step)
            moveWorld(from + (c.to - from) * (step / 4.0));
        settle(200);
        const QImage held = screenshot("button-held");
        EXPECT_GT(markersAt(held, c.to), 0) << "no marker at the dragged node while the button is held";
        EXPECT_EQ(markersAt(held, from), 0) << "a marker stays at the node's old place";
        for (std::size_t i = 0; i < c.nodes.size(); ++i) {
            if (int(i) != c.dragged) {
                EXPECT_GT(markersAt(held, c.nodes[i]), 0) << "the marker of node " << i << " went";
            }
        }
        releaseWorld(c.to);
        settle(200);
        const QImage released = screenshot("released");
        EXPECT_GT(markersAt(released, c.to), 0) << "no marker at the dragged node after the release";
        EXPECT_EQ(markersAt(released, from), 0) << "a marker at the node's old place after the release";
        command(kUndo);
        command(kSelect);
    }
}

TEST(NodeDragUserOnXvfb, Runs) { zar::xvfbuser::runOnXvfb("NodeDragUser.*"); }

}  // namespace
