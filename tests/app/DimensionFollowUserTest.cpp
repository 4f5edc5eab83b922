// Dimensions that follow the figures they measure, as a user sees it on a real X
// server: a figure dragged with the select tool takes its dimensions along, also in a
// drawing saved and opened again.
#include "XvfbUser.h"

#include "annotation/Dim.h"
#include "annotation/DimLinks.h"
#include "curves/Cercle.h"
#include "figures/Line.h"
#include "view/zarView.h"

#include <functional>
#include <string>

namespace {

using zar::xvfbuser::P;
using zar::xvfbuser::UserTest;

constexpr UINT kSelect = 5043, kCircle = 5040, kDimH = 5091, kDimR = 5097, kDimA = 5093, kLeader = 40308;
constexpr UINT kDimLH = 5128, kMultiline = 40309;
constexpr UINT kSaveAs = 57604, kOpen = 57601;

class FollowUser : public UserTest {
protected:
    // The first point of child i of a dimension.
    static CVector childPoint(CLibS* d, int i)
    {
        const std::vector<CVector> p = points(d->getEl(i));
        return p.empty() ? CVector() : p.front();
    }
    // The last dimension of any kind that follows its figures.
    CLibS* dimension()
    {
        const auto groups = figuresOf<CLibS>();
        for (auto it = groups.rbegin(); it != groups.rend(); ++it)
            if (dynamic_cast<CDimLinks*>(*it))
                return *it;
        return nullptr;
    }
    // Drags the figure under from by (dx, dy) with the select tool.
    void dragFigure(CVector from, double dx, double dy)
    {
        command(kSelect);
        clickAt(QPoint(5, 5));  // nothing selected
        dragWorld(from, from + CVector(dx, dy, 0, 0), 6);
        clickAt(QPoint(5, 5));
    }
    void saveAndReopen()
    {
        answerFileDialog(file("follow.zar"));
        command(kSaveAs);
        answerFileDialog(file("follow.zar"));
        command(kOpen);
        settle(300);
    }
};

struct Case {
    const char* what;
    std::function<void()> make;  // draws the figure and its dimension
    CVector grab;                            // a point of the measured figure
    int child;                               // the dimension's child that must move
};

TEST_F(FollowUser, EveryKindFollowsItsFigureAlsoAfterReopening)
{
    const Case cases[] = {
        {"horizontal",
         [this] {
             lineTool(P(-200, 0), P(100, 0));
             command(kDimH);
             dragWorld(P(-200, 0), P(100, 0));
             clickWorld(P(0, 70));
         },
         P(-120, 0), 3},
        {"radius",
         [this] {
             command(kCircle);
             dragWorld(P(0, 0), P(80, 0));
             command(kDimR);
             dragWorld(P(0, 80), P(60, 160));
         },
         P(-62, -36), 1},
        {"angle",
         [this] {
             lineTool(P(-200, -100), P(100, -100));
             lineTool(P(60, 50), P(-150, -71));
             command(kDimA);
             clickWorld(P(0, -100));
             dragWorld(P(-200 + 173.2, 0), P(-30, -60));
         },
         P(50, -100), 2},
        {"leader",
         [this] {
             lineTool(P(-200, 0), P(100, 0));
             command(kLeader);
             dragWorld(P(0, 0), P(60, 90));
         },
         P(-120, 0), 1},
        {"outer arrows",
         [this] {
             lineTool(P(-200, 0), P(100, 0));
             command(kDimLH);
             dragWorld(P(-200, 0), P(100, 0));
             clickWorld(P(0, 70));
         },
         P(-120, 0), 0},
        {"double line",
         [this] {
             lineTool(P(-200, 0), P(100, 0));
             command(kMultiline);
             dragWorld(P(-50, 0), P(80, 0));
         },
         P(-120, 0), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        CLibS* d = dimension();
        ASSERT_NE(d, nullptr);
        ASSERT_GT(d->getnblibelemt(), c.child);
        CVector grab = c.grab;
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round == 0 ? "as made" : "reopened");
            d = dimension();
            ASSERT_NE(d, nullptr);
            const CVector before = childPoint(d, c.child);
            dragFigure(grab, 0, -40);
            const CVector after = childPoint(d, c.child);
            EXPECT_NEAR(after.y - before.y, -40, 6) << "the dimension did not follow";
            grab = grab + CVector(0, -40, 0, 0);  // where the figure is now
            if (round == 0)
                saveAndReopen();
        }
        while (!drawing().fig.empty())
            drawing().Delete(0);
    }
}

TEST(FollowUserOnXvfb, Runs)
{
    zar::xvfbuser::runOnXvfb("FollowUser.*");
}

}  // namespace
