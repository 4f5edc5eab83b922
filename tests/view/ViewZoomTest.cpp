// View size, scrolling and zoom: the scroll bars' arrow clicks move the drawing's
// camera by its fixed key step, trough clicks by a page, the thumb moves nothing; Zoom In halves
// and Zoom Out raises by half the camera's zoom factor; the scroll size is the union
// of the client rectangle and the page as shown after the zoom; Fit and Normal Size
// centre both scroll boxes.
#include "ViewFixture.h"

#include "figures/Line.h"

#include <QScrollBar>

#include <algorithm>
#include <cmath>

using zar::viewtest::ViewTest;
using zar::viewtest::kClientH;
using zar::viewtest::kClientW;

namespace {

// The camera eye, world units.
CVector eye(const CDraw& d)
{
    return d.cam.camor;
}

double dist(CVector a, CVector b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

class ViewZoomTest : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        draw->setPage(CSize(850, -1100));
    }
    // The union of the client rectangle (pixels) and the normalised page rectangle.
    CSize expectedScrollSize()
    {
        CRect page = draw->getPage();
        page.NormalizeRect();
        const int l = std::min(0, int(page.left)), t = std::min(0, int(page.top));
        const int r = std::max(kClientW, int(page.right)), b = std::max(kClientH, int(page.bottom));
        return CSize(r - l, b - t);
    }
};

}  // namespace

TEST_F(ViewZoomTest, CreationSetsTheScrollRangesAroundZero)
{
    SCROLLINFO v, h;
    view->GetScrollInfo(SB_VERT, &v);
    view->GetScrollInfo(SB_HORZ, &h);
    EXPECT_EQ(v.nMin, -1500);
    EXPECT_EQ(v.nMax, 1500);
    EXPECT_EQ(v.nPage, 1500u);
    EXPECT_EQ(v.nPos, 0);
    EXPECT_EQ(h.nMin, -1500);
    EXPECT_EQ(h.nMax, 1500);
    EXPECT_EQ(h.nPage, 1200u);
    EXPECT_EQ(view->pagerec, CSize(1200, 1500));
    EXPECT_EQ(view->screenrec, CSize(3000, 3000));
}

TEST_F(ViewZoomTest, ArrowClicksMoveTheCameraByTheKeyStep)
{
    struct Case {
        bool vertical;
        QAbstractSlider::SliderAction action;
        CVector axisSign;  // expected step: +20 or -20 along the camera's x or y axis
    };
    const CVector vrx = draw->cam.vrx, vry = draw->cam.vry;
    const Case cases[] = {
        {true, QAbstractSlider::SliderSingleStepSub, vry * -20.0},
        {true, QAbstractSlider::SliderSingleStepAdd, vry * 20.0},
        {false, QAbstractSlider::SliderSingleStepSub, vrx * -20.0},
        {false, QAbstractSlider::SliderSingleStepAdd, vrx * 20.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.action) + (c.vertical ? 100 : 0));
        const CVector before = eye(*draw);
        view->change = 0;
        QScrollBar* bar = c.vertical ? view->verticalScrollBar() : view->horizontalScrollBar();
        bar->triggerAction(c.action);
        const CVector moved = eye(*draw) - before;
        EXPECT_NEAR(moved.x, c.axisSign.x, 1e-9);
        EXPECT_NEAR(moved.y, c.axisSign.y, 1e-9);
        EXPECT_NEAR(moved.z, c.axisSign.z, 1e-9);
        EXPECT_EQ(view->change, 1);
    }
}

// A click in the trough moves the view by a page: what stood at one edge of the
// window stands at the opposite edge, at zoom 1 and zoomed out alike.
TEST_F(ViewZoomTest, TroughClicksMoveTheViewByAPage)
{
    struct Case {
        bool vertical;
        QAbstractSlider::SliderAction action;
        QPoint from, to;  // pixels of the viewport
    };
    const Case cases[] = {
        {true, QAbstractSlider::SliderPageStepAdd, QPoint(200, kClientH), QPoint(200, 0)},
        {true, QAbstractSlider::SliderPageStepSub, QPoint(200, 0), QPoint(200, kClientH)},
        {false, QAbstractSlider::SliderPageStepAdd, QPoint(kClientW, 150), QPoint(0, 150)},
        {false, QAbstractSlider::SliderPageStepSub, QPoint(0, 150), QPoint(kClientW, 150)},
    };
    for (double zoom : {1.0, 2.5}) {
        draw->setzoomrat(zoom, nullptr);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(zoom) + (c.vertical ? " vertical " : " horizontal ") + std::to_string(int(c.action)));
            CVector w = world(c.from);
            view->change = 0;
            QScrollBar* bar = c.vertical ? view->verticalScrollBar() : view->horizontalScrollBar();
            bar->triggerAction(c.action);
            // Where the world point stands now, in viewport pixels.
            CDC* dc = view->GetDC();
            view->OnPrepareDC(dc);
            POINT p = CPoint(w);
            dc->LPtoDP(&p, 1);
            view->ReleaseDC(dc);
            EXPECT_NEAR(p.x, c.to.x(), 2);
            EXPECT_NEAR(p.y, c.to.y(), 2);
            EXPECT_EQ(view->change, 1);
        }
    }
}

TEST_F(ViewZoomTest, DraggingTheScrollBoxMovesNoCamera)
{
    const CVector before = eye(*draw);
    view->change = 0;
    view->verticalScrollBar()->setSliderPosition(-500);
    view->verticalScrollBar()->triggerAction(QAbstractSlider::SliderMove);
    view->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(dist(eye(*draw), before), 0.0);
    EXPECT_EQ(view->change, 0);
}

TEST_F(ViewZoomTest, ZoomInHalvesZoomOutRaisesByHalf)
{
    ASSERT_DOUBLE_EQ(draw->getzoomrat(), 1.0);
    view->OnCmdMsg(ID_EFFECT_ZOOMIN);
    EXPECT_DOUBLE_EQ(draw->getzoomrat(), 0.5);
    EXPECT_DOUBLE_EQ(view->zoomrat, 0.5);
    view->OnCmdMsg(ID_EFFECT_ZOOMOUT);
    EXPECT_DOUBLE_EQ(draw->getzoomrat(), 0.75);
    EXPECT_DOUBLE_EQ(view->zoomrat, 0.75);
    EXPECT_EQ(view->change, 1);
    // Each zoom is one camera record.
    EXPECT_EQ(draw->undocList.size(), 2u);
}

TEST_F(ViewZoomTest, ZoomHasNoLimit)
{
    for (int i = 0; i < 10; ++i)
        view->OnEffectZoomin();
    EXPECT_DOUBLE_EQ(draw->getzoomrat(), 1.0 / 1024);
    view->OnNpage();
    for (int i = 0; i < 4; ++i)
        view->OnEffectZoomout();
    EXPECT_DOUBLE_EQ(draw->getzoomrat(), 1.5 * 1.5 * 1.5 * 1.5);
}

TEST_F(ViewZoomTest, ZoomSetsTheScrollSizeToClientAndPage)
{
    view->OnEffectZoomin();
    EXPECT_EQ(view->scr, CRect(0, 0, kClientW, kClientH));
    EXPECT_EQ(view->GetTotalSize(), expectedScrollSize());
    EXPECT_EQ(view->GetMapMode(), MM_LOMETRIC);
    view->OnEffectZoomout();
    EXPECT_EQ(view->GetTotalSize(), expectedScrollSize());
}

TEST_F(ViewZoomTest, FitAndNormalSizeCentreBothScrollBoxes)
{
    for (UINT id : {ID_FITPAGE, ID_NPAGE}) {
        SCOPED_TRACE(id);
        view->OnEffectZoomin();
        view->verticalScrollBar()->setValue(0);
        view->horizontalScrollBar()->setValue(0);
        view->OnCmdMsg(id);
        EXPECT_EQ(view->GetTotalSize(), expectedScrollSize());
        EXPECT_EQ(view->GetScrollPos(SB_VERT), view->GetScrollLimit(SB_VERT) / 2);
        EXPECT_EQ(view->GetScrollPos(SB_HORZ), view->GetScrollLimit(SB_HORZ) / 2);
        EXPECT_EQ(view->zmode, CZarView::zoomin);
    }
    // Normal Size puts the factor back to 1 and the eye on the world origin.
    EXPECT_DOUBLE_EQ(draw->getzoomrat(), 1.0);
    EXPECT_NEAR(dist(eye(*draw), CVector(0, 0, 0, 1)), 0.0, 1e-9);
}

TEST_F(ViewZoomTest, FitWritesTheChosenFactorIntoTheView)
{
    view->OnFitpage();
    EXPECT_DOUBLE_EQ(view->zoomrat, draw->rzoom);
    EXPECT_NEAR(draw->getzoomrat(), draw->rzoom, 1e-6);
    EXPECT_GT(view->zoomrat, 0.0);
}

namespace {

// A view at the program's start: its initial update has set the screen and the page.
class FitTest : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        view->OnInitialUpdate();
    }
    // Every corner of every figure's box, as a pixel of the window (the drawing's
    // points are logical units of the view's mapping mode).
    std::vector<CPoint> boxCorners()
    {
        std::vector<CPoint> out;
        CDC* dc = view->GetDC();
        view->OnPrepareDC(dc);
        for (CFigure* f : draw->fig) {
            CAABB b = f->getbox(nullptr);
            for (int i = 0; i < 4; ++i) {
                CPoint p(b.corner(i));
                dc->LPtoDP(&p);
                out.push_back(p);
            }
        }
        view->ReleaseDC(dc);
        return out;
    }
};

}  // namespace

TEST_F(FitTest, FitShowsEveryFiguresBoxInsideTheWindow)
{
    struct Case {
        const char* what;
        std::vector<std::pair<CVector, CVector>> lines;
    };
    const Case cases[] = {
        {"far right, wide", {{CVector(4000, 10, 0, 1), CVector(9000, 60, 0, 1)}}},
        {"far apart, tall", {{CVector(-3000, -8000, 0, 1), CVector(-2990, -7000, 0, 1)},
                             {CVector(2000, 6000, 0, 1), CVector(2100, 6100, 0, 1)}}},
        {"small, near the origin", {{CVector(-30, -20, 0, 1), CVector(40, 25, 0, 1)}}},
    };
    for (const Case& c : cases) {
        for (CFigure* f : draw->fig)
            delete f;
        draw->fig.clear();
        for (const auto& [a, b] : c.lines)
            draw->create(new CLine(a, b));
        view->OnFitpage();
        CRect client;
        view->GetClientRect(&client);
        for (const CPoint& p : boxCorners()) {
            EXPECT_GE(p.x, client.left) << c.what;
            EXPECT_LE(p.x, client.right) << c.what;
            EXPECT_GE(p.y, client.top) << c.what;
            EXPECT_LE(p.y, client.bottom) << c.what;
        }
    }
}
