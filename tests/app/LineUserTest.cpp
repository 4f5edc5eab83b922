// Lines as a user works on them on a real X server: drawn with the line tool, one
// moved with the select tool, cut by the other in a trim that is then undone, then
// saved and opened again. Each step is read back from the drawing's lines (the ends
// their meshes hold) and from the pixels shown.
#include "XvfbUser.h"

#include "figures/Line.h"
#include "mesh/Edge.h"
#include "mesh/Mesh.h"
#include "view/zarView.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using zar::xvfbuser::inkPixels;
using zar::xvfbuser::P;
using zar::xvfbuser::UserTest;

constexpr UINT kSelect = 5043, kLine = 5030, kTrim = 5161;

// Drawing units a point may lie off where the pointer put it: the view shows about
// two and a half units a pixel, and the pointer lands on whole pixels.
constexpr double kNear = 8;

class LineUser : public UserTest {
protected:
    // The nearest distance from p to the edges of every line of the drawing (a trim
    // may leave a line in pieces).
    double distanceToLines(const CVector& p)
    {
        double best = 1e300;
        for (CLine* l : figuresOf<CLine>())
            for (const auto& [id, e] : l->getMesh()->edges()) {
                const CVector a = e->VertexPos(0), b = e->VertexPos(1);
                const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
                const double t =
                    len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
                best = std::min(best, std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y));
            }
        return best;
    }
    void selectNothing()
    {
        command(kSelect);
        clickAt(QPoint(5, 5));
    }
    // Every line's points, in drawing order.
    std::vector<std::vector<CVector>> linePoints()
    {
        std::vector<std::vector<CVector>> out;
        for (CLine* l : figuresOf<CLine>())
            out.push_back(points(l));
        return out;
    }
};

TEST_F(LineUser, LinesGoThroughMoveTrimUndoAndAReopen)
{
    // Drawn: a level line and an upright one.
    command(kLine);
    dragWorld(P(-300, 0), P(300, 0));
    key("Escape");
    command(kLine);
    dragWorld(P(0, -400), P(0, 300));
    key("Escape");
    std::vector<CLine*> lines = figuresOf<CLine>();
    ASSERT_EQ(lines.size(), 2u) << "the line tool made no two lines";
    CLine* level = lines[0];
    CLine* upright = lines[1];
    ASSERT_EQ(points(level).size(), 2u);
    EXPECT_NEAR(points(level).front().x, -300, kNear);
    EXPECT_NEAR(points(level).back().x, 300, kNear);
    EXPECT_GT(inkPixels(screenshot("drawn")), 300);

    // Moved down by 120 with the select tool, by its middle: both ends go along.
    selectNothing();
    dragWorld(P(150, 0), P(150, -120), 6);
    selectNothing();
    ASSERT_EQ(points(level).size(), 2u);
    EXPECT_NEAR(points(level).front().y, -120, kNear);
    EXPECT_NEAR(points(level).back().y, -120, kNear);
    EXPECT_NEAR(points(level).front().x, -300, kNear);
    EXPECT_LT(distanceToLines(P(150, -120)), kNear);
    EXPECT_GT(distanceToLines(P(150, 0)), 20) << "the line is still where it was";

    // Trimmed: the upright line cuts the level one, and the piece clicked goes; undone,
    // the level line is whole again.
    selectNothing();
    clickWorld(P(0, 200));
    ASSERT_EQ(drawing().vs.size(), 1u);
    ASSERT_EQ(drawing().vs[0], static_cast<CFigure*>(upright));
    command(kTrim);
    clickWorld(P(200, -120));
    selectNothing();
    EXPECT_GT(distanceToLines(P(200, -120)), 20) << "the clicked piece is still there";
    EXPECT_LT(distanceToLines(P(-200, -120)), kNear) << "the other piece stays";
    EXPECT_LT(distanceToLines(P(0, 250)), kNear) << "the cutting line stays";
    view().setFocus();
    key("ctrl+z");
    EXPECT_LT(distanceToLines(P(200, -120)), kNear) << "the undone trim gives the piece back";
    EXPECT_LT(distanceToLines(P(-200, -120)), kNear);

    // Saved and opened again: the same lines with the same points, drawn.
    const std::vector<std::vector<CVector>> kept = linePoints();
    const std::size_t count = drawing().fig.size();
    saveAndReopen("lines.tkd");
    ASSERT_EQ(drawing().fig.size(), count);
    const std::vector<std::vector<CVector>> read = linePoints();
    ASSERT_EQ(read.size(), kept.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        ASSERT_EQ(read[i].size(), kept[i].size()) << i;
        for (std::size_t k = 0; k < read[i].size(); ++k) {
            EXPECT_DOUBLE_EQ(read[i][k].x, kept[i][k].x) << i << ", " << k;
            EXPECT_DOUBLE_EQ(read[i][k].y, kept[i][k].y) << i << ", " << k;
        }
    }
    EXPECT_GT(inkPixels(screenshot("reopened")), 300);
}

TEST(LineUserOnXvfb, Runs) { zar::xvfbuser::runOnXvfb("LineUser.*"); }

}  // namespace
