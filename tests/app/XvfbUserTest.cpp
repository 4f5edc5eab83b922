// The user-session harness itself on a real X server: a line drawn by a drag lands
// where the pointer went and shows on the screen, Escape and the undo key reach the
// view, and drawing points and viewport pixels map onto each other.
#include "XvfbUser.h"

#include "figures/Line.h"
#include "view/zarView.h"

namespace {

using zar::xvfbuser::inkBox;
using zar::xvfbuser::inkPixels;
using zar::xvfbuser::UserTest;

class HarnessUser : public UserTest {};

TEST_F(HarnessUser, PixelsAndDrawingPointsMapOntoEachOther)
{
    for (const CVector& w : {CVector(0, 0, 0, 1), CVector(-150, 80, 0, 1), CVector(200, -120, 0, 1)}) {
        const CVector back = world(pixel(w));
        EXPECT_NEAR(back.x, w.x, 3) << w.x << ", " << w.y;
        EXPECT_NEAR(back.y, w.y, 3) << w.x << ", " << w.y;
    }
}

TEST_F(HarnessUser, ADragWithTheLineToolDrawsTheLineWhereThePointerWent)
{
    const QImage before = screenshot("before");
    command("Line 2 points or PolyLine");
    EXPECT_EQ(view().menu, CZarView::Line);
    const CVector a(-200, 100, 0, 1), b(150, 100, 0, 1);
    dragWorld(a, b);
    key("Escape");
    const std::vector<CLine*> lines = figuresOf<CLine>();
    ASSERT_EQ(lines.size(), 1u);
    const std::vector<CVector> pts = points(lines[0]);
    ASSERT_GE(pts.size(), 2u);
    EXPECT_NEAR(pts.front().x, a.x, 3);
    EXPECT_NEAR(pts.front().y, a.y, 3);
    EXPECT_NEAR(pts.back().x, b.x, 3);
    EXPECT_NEAR(pts.back().y, b.y, 3);

    // The screen shows a horizontal stroke along the pixels of the two ends.
    const QImage after = screenshot("after");
    const QPoint pa = pixel(a), pb = pixel(b);
    const QRect band(pa.x() + 10, pa.y() - 3, pb.x() - pa.x() - 20, 7);
    // (The empty page may show a grid dot or the axis marker there, never a stroke.)
    EXPECT_LT(inkPixels(before, band), band.width() / 10);
    EXPECT_GT(inkPixels(after, band), band.width() * 8 / 10);

    // The undo key takes the line away again.
    view().setFocus();
    key("ctrl+z");
    EXPECT_TRUE(figuresOf<CLine>().empty());
}

TEST(HarnessUserOnXvfb, Runs)
{
    zar::xvfbuser::runOnXvfb("HarnessUser.*");
}

}  // namespace
