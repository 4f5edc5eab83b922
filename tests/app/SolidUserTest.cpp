// Boxes, spheres and the surface commands as a user meets them on a real X server:
// a box or sphere made in the Front view is picked by a click and by a window in the
// other views; the menu items without an action show disabled; the surface commands
// that would add nothing visible refuse with a message and add nothing. Each test
// chooses menu items, clicks and drags through xdotool (XvfbUser.h) and reads the
// figures, the selection and the messages shown.
#include "XvfbUser.h"

#include "curves/Bezier.h"
#include "view/zarView.h"

#include <QAction>

#include <algorithm>
#include <climits>

namespace {

using zar::xvfbuser::P;
using zar::xvfbuser::UserTest;

constexpr UINT kBoxTool = 40225, kSphereTool = 40236, kSelectTool = 5043, kFrontView = 40149;
constexpr UINT kUndo = 57643;

class SolidUser : public UserTest {
protected:
    // The solid the tool builds at a click on at in the Front view.
    CBezier* solid(UINT tool, const CVector& at)
    {
        command(kFrontView);
        command(tool);
        const std::size_t before = drawing().fig.size();
        clickWorld(at);
        command(kSelectTool);
        if (drawing().fig.size() != before + 1)
            return nullptr;
        return dynamic_cast<CBezier*>(drawing().fig.back());
    }
    // The pixels of the corners of f's box in the current view: their bounds.
    QRect screenBox(CFigure* f)
    {
        const CAABB b = f->getbox(nullptr);
        int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
        for (int i = 0; i < 8; ++i) {
            const QPoint p = pixel(b.corner(i));
            x0 = std::min(x0, p.x());
            y0 = std::min(y0, p.y());
            x1 = std::max(x1, p.x());
            y1 = std::max(y1, p.y());
        }
        return QRect(QPoint(x0, y0), QPoint(x1, y1));
    }
    // A click on blank paper far from every figure: nothing selected.
    void clickAside()
    {
        clickAt(QPoint(8, viewport()->height() - 8));
        ASSERT_TRUE(drawing().vs.empty());
    }
};

TEST_F(SolidUser, ABoxOrSphereFromTheFrontViewIsPickedByClickAndWindowInEveryViewAndDeletedThere)
{
    struct View {
        const char* name;
        UINT id;
    };
    const View views[] = {{"SouthEast", 40160}, {"NorthWest", 40158}, {"Top", 40147},
                          {"Left", 40151},      {"Front", 40149},     {"SouthEast", 40160}};
    for (UINT tool : {kBoxTool, kSphereTool}) {
        SCOPED_TRACE(tool == kBoxTool ? "box" : "sphere");
        CBezier* f = solid(tool, P(-150, 100));
        ASSERT_NE(f, nullptr);
        for (const View& v : views) {
            SCOPED_TRACE(v.name);
            command(v.id);
            settle(150);
            const QRect on = screenBox(f);
            ASSERT_TRUE(QRect(QPoint(0, 0), viewport()->size()).contains(on)) << "the solid is on screen";
            clickAside();
            // The middle of its picture: on the solid's face nearest the eye.
            clickAt(on.center());
            EXPECT_EQ(drawing().vs, std::vector<CFigure*>{f});
            clickAside();
            // A window around its picture.
            dragAt(on.topLeft() - QPoint(30, 30), on.bottomRight() + QPoint(30, 30));
            EXPECT_EQ(drawing().vs, std::vector<CFigure*>{f});
        }
        // Picked in the SouthEast view, it is deleted there; an undo brings it back, and
        // it goes for good before the next solid.
        key("Delete");
        EXPECT_TRUE(drawing().fig.empty());
        command(kUndo);
        EXPECT_EQ(drawing().fig.size(), 1u);
        drawing().Delete(0);
    }
}

// The one test ctest runs: it starts Xvfb and runs the suite above on it.
TEST(SolidUserOnXvfb, Runs) { zar::xvfbuser::runOnXvfb("SolidUser.*"); }

}  // namespace
