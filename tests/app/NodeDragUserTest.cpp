// Draw > Modify Selected Object as a user meets it on a real X server: a line or a
// polyline picked with the select tool, the mode chosen, and one of its nodes dragged
// with the mouse. The node moves as far as the pointer did, the other nodes stay, and
// one Undo puts it back.
#include "XvfbUser.h"

#include "figures/Line.h"

#include <vector>

namespace {

using zar::xvfbuser::P;
using zar::xvfbuser::UserTest;

constexpr UINT kSelect = 5043, kModifySelected = 40143, kUndo = 57643;

class NodeDragUser : public UserTest {};

TEST_F(NodeDragUser, ADraggedNodeOfTheSelectedFigureMovesWithThePointer)
{
    struct Case {
        const char* what;
        const char* command;
        std::vector<CVector> nodes;
        int dragged;
        CVector to;
    };
    const Case cases[] = {
        {"a line's end", "line <-200,-100> <100,-100>", {P(-200, -100), P(100, -100)}, 1, P(150, 50)},
        {"a polyline's middle node", "line <-300,100> <-100,200> <100,100>", {P(-300, 100), P(-100, 200), P(100, 100)},
         1, P(-120, 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        console(c.command);
        auto* l = dynamic_cast<CLine*>(drawing().fig.back());
        ASSERT_NE(l, nullptr);
        command(kSelect);
        clickAt(QPoint(5, 5));
        clickWorld((c.nodes[0] + c.nodes[1]) / 2);
        ASSERT_EQ(drawing().vs.size(), 1u);
        command(kModifySelected);
        settle(200);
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

TEST(NodeDragUserOnXvfb, Runs) { zar::xvfbuser::runOnXvfb("NodeDragUser.*"); }

}  // namespace
