// Looking at the drawing as a user expects on a real X server: no snap marker left
// behind by a finished tool, and Ctrl with the wheel zooming about the pointer. Each
// test moves, clicks, rolls and types through xdotool (XvfbUser.h) and reads the
// camera and the pixels shown.
#include "XvfbUser.h"

#include "view/zarView.h"

#include <algorithm>
#include <cmath>

namespace {

using zar::xvfbuser::P;
using zar::xvfbuser::UserTest;
using zar::xvfbuser::xdotool;

constexpr UINT kRectangleTool = 5032, kSelectTool = 5043;

class ViewingUser : public UserTest {
protected:
    // The coloured pixels (neither grey nor white: the snap markers' blues and
    // greens) of img within r.
    static int markerPixels(const QImage& img, const QRect& r)
    {
        int n = 0;
        for (int y = std::max(r.top(), 0); y <= std::min(r.bottom(), img.height() - 1); ++y)
            for (int x = std::max(r.left(), 0); x <= std::min(r.right(), img.width() - 1); ++x) {
                const QColor c = img.pixelColor(x, y);
                if (std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 60)
                    ++n;
            }
        return n;
    }
};

TEST_F(ViewingUser, CtrlWithTheWheelZoomsAboutThePointerAndTheWheelAloneScrolls)
{
    command(kRectangleTool);
    dragWorld(P(-100, -100), P(100, 100));
    command(kSelectTool);
    clickWorld(P(300, 300));  // nothing selected

    const QPoint at = pixel(P(100, 100));  // the pointer on the rectangle's corner
    moveAt(at);
    const auto roll = [&](const char* button, bool ctrl) {
        if (ctrl) {
            ASSERT_TRUE(xdotool({"keydown", "ctrl"}));
        }
        ASSERT_TRUE(xdotool({"click", button}));
        if (ctrl) {
            ASSERT_TRUE(xdotool({"keyup", "ctrl"}));
        }
        settle(200);
    };

    // A notch away from the user zooms in, one towards the user out; the corner stays
    // under the pointer both times.
    for (const char* button : {"4", "5"}) {
        SCOPED_TRACE(button);
        const double before = drawing().getzoomrat();
        roll(button, true);
        const double after = drawing().getzoomrat();
        if (*button == '4')
            EXPECT_LT(after, before * 0.95) << "no zoom in";
        else
            EXPECT_GT(after, before * 1.05) << "no zoom out";
        const QPoint corner = pixel(P(100, 100));
        EXPECT_LE(std::abs(corner.x() - at.x()), 1);
        EXPECT_LE(std::abs(corner.y() - at.y()), 1);
    }

    // The wheel alone keeps its scrolling: no zoom, the drawing moves on screen.
    const double ratio = drawing().getzoomrat();
    const QPoint was = pixel(P(100, 100));
    roll("5", false);
    EXPECT_DOUBLE_EQ(drawing().getzoomrat(), ratio);
    EXPECT_NE(pixel(P(100, 100)), was);
}

TEST_F(ViewingUser, TheSnapMarkerOfAPickGoesOnceTheToolHasFinished)
{
    lineTool(P(-300, 0), P(0, 0));
    zar::xvfbuser::SheetSettings s;
    s.gridSnap = false;
    s.objectSnap = true;
    snapSheet(s);
    magnet(true);

    // A line started on the end point: the marker shows there while the pointer rests.
    const QPoint end = pixel(P(0, 0));
    const QRect aroundEnd(end.x() - 12, end.y() - 12, 25, 25);
    command(5030);
    moveWorld(P(4, 3));
    moveWorld(P(2, 2));
    EXPECT_GT(markerPixels(screenshot("marker"), aroundEnd), 0) << "no marker shows on the end point";
    dragWorld(P(2, 2), P(200, 150));
    key("Escape");
    command(kSelectTool);

    // The pointer far away, moved about: the end shows no marker any more.
    for (const CVector& at : {P(300, -300), P(320, -280), P(-300, 300)})
        moveWorld(at);
    EXPECT_EQ(markerPixels(screenshot("after"), aroundEnd), 0) << "a marker stayed on the canvas";
}

TEST(ViewingUserOnXvfb, Runs)
{
    zar::xvfbuser::runOnXvfb("ViewingUser.*");
}

}  // namespace
