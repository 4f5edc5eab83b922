// Node edits of a curve made with the view's point tools, by press and release on an
// offscreen view, and the view's undo: the first undo after each edit gives the curve
// back with the control points it had before the edit.
#include "MouseFixture.h"
#include "curves/Bezier.h"

#include <functional>
#include <vector>

using zar::viewtest::MouseTest;

namespace {

class CurveNodeUndoTest : public MouseTest {
protected:
    // Two segments through the pixels (60, 200), (200, 200) and (320, 200): an arch
    // above the row, then a low bump below it.
    void SetUp() override
    {
        MouseTest::SetUp();
        curve = new CBezier();
        for (QPoint px : {QPoint(60, 200), QPoint(60, 80), QPoint(200, 80), QPoint(200, 200), QPoint(240, 240),
                          QPoint(280, 240), QPoint(320, 200)})
            curve->ContP.push_back(world(px));
        curve->chain = true;
        curve->addtovecBezier(nullptr);
        draw->create(curve);
        before = curve->ContP;
        paint();
    }

    std::vector<CBezier*> curves() const
    {
        std::vector<CBezier*> out;
        for (CFigure* f : draw->fig)
            if (auto* b = dynamic_cast<CBezier*>(f))
                out.push_back(b);
        return out;
    }

    CBezier* curve = nullptr;
    std::vector<CVector> before;
};

}  // namespace

TEST_F(CurveNodeUndoTest, theFirstUndoAfterANodeEditGivesTheCurveBack)
{
    struct Case {
        const char* what;
        std::function<void()> edit;
    };
    const Case cases[] = {
        // The arch's middle: (60 + 3 * 60 + 3 * 200 + 200) / 8, (200 + 3 * 80 + 3 * 80 + 200) / 8.
        {"add a node",
         [this] {
             view->OnTaddnode();
             press(QPoint(130, 110));
             release(QPoint(130, 110));
         }},
        {"delete the middle anchor",
         [this] {
             view->OnTdeletenode();
             press(QPoint(200, 200));
             release(QPoint(200, 200));
         }},
        {"drag the middle anchor", [this] { drag(QPoint(200, 200), QPoint(230, 170)); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        view->OnPtselect();
        draw->vs = {curve};
        curve->setselectmode(pnt);
        k.edit();
        ASSERT_EQ(curves().size(), 1u);
        ASSERT_NE(curves()[0]->ContP, before) << "the edit changed nothing";
        view->OnEditUndo();
        const std::vector<CBezier*> now = curves();
        ASSERT_EQ(now.size(), 1u);
        curve = now[0];
        ASSERT_EQ(curve->ContP.size(), before.size());
        for (std::size_t i = 0; i < before.size(); ++i)
            EXPECT_EQ(curve->ContP[i], before[i]) << i;
    }
}

// A break takes two clicks on the selected curve. The first only picks a point: it is
// no step of its own, so the break is the one step the first undo takes back, and the
// history then holds what it held before the break.
TEST_F(CurveNodeUndoTest, aBreakIsOneUndoStepAndItsFirstClickIsNone)
{
    // Records that start a step (the later records of one action are joined to it).
    auto steps = [this] {
        std::size_t n = 0;
        for (const CUndoRecord& r : draw->undoList.records())
            n += r.joined() ? 0 : 1;
        return n;
    };
    auto click = [this](QPoint p) {
        press(p);
        release(p);
    };
    view->OnPtselect();
    draw->vs = {curve};
    curve->setselectmode(pnt);
    view->OnTbreakcurve();
    const std::size_t stepsBefore = steps();

    // The arch's middle, then the bump's: (200 + 3 * 240 + 3 * 280 + 320) / 8,
    // (200 + 3 * 240 + 3 * 240 + 200) / 8.
    click(QPoint(130, 110));
    EXPECT_EQ(steps(), stepsBefore) << "the first click recorded a step";
    click(QPoint(260, 230));
    ASSERT_GT(curves().size(), 1u) << "the curve was not broken";
    EXPECT_EQ(steps(), stepsBefore + 1);

    view->OnEditUndo();
    const std::vector<CBezier*> now = curves();
    ASSERT_EQ(now.size(), 1u);
    EXPECT_EQ(now[0]->ContP, before);
    EXPECT_EQ(steps(), stepsBefore);
}

// A drag that starts as a break's point pick still moves the selection, and the first
// undo takes that move back.
TEST_F(CurveNodeUndoTest, aDragFromABreaksPickIsUndoneByTheFirstUndo)
{
    view->OnPtselect();
    draw->vs = {curve};
    curve->setselectmode(pnt);
    view->OnTbreakcurve();
    drag(QPoint(130, 110), QPoint(170, 150));
    ASSERT_EQ(curves().size(), 1u);
    ASSERT_NE(curves()[0]->ContP, before) << "the drag moved nothing";
    view->OnEditUndo();
    ASSERT_EQ(curves().size(), 1u);
    EXPECT_EQ(curves()[0]->ContP, before);
}
