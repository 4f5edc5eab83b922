// Scrolling, the wheel and the arrow keys as a user drives them on a real X server:
// the parent test starts Xvfb (skipped when it or xdotool is not installed) and runs
// this test program again on that display, where the child shows a view, clicks the
// scroll-bar arrows and troughs, turns the wheel and presses keys through xdotool, and reads the
// screen's pixels back after each step. ZAR_XVFB_DISPLAY picks the display number;
// without it Xvfb chooses a free one.
#include "ViewFixture.h"
#include "support/Xvfb.h"

#include "figures/Line.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>
#include <QWindow>

#include <cstdlib>

namespace {

using zar::viewtest::resetProcessState;

using zar::xvfb::waitMs;

bool xdotool(const QStringList& args)
{
    return QProcess::execute(QStringLiteral("xdotool"), args) == 0;
}

// The box of the dark pixels (the drawing's lines) in an image of the view's
// viewport, leaving out the axis marker that stands at the window's centre and the
// frame along the edges; empty when there are none.
QRect inkBox(const QImage& img)
{
    const QRect marker(img.width() / 2 - 12, img.height() / 2 - 52, 64, 64);
    QRect box;
    for (int y = 4; y < img.height() - 4; ++y)
        for (int x = 4; x < img.width() - 4; ++x)
            if (qGray(img.pixel(x, y)) < 100 && !marker.contains(x, y))
                box |= QRect(x, y, 1, 1);
    return box;
}

class XvfbNavigation : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!zar::xvfb::isChild())
            GTEST_SKIP() << "runs on the X display that XvfbNavigationOnXvfb starts";
        resetProcessState();
        draw = std::make_unique<CDraw>();
        view = std::make_unique<CZarView>();
        view->setDrawing(draw.get());
        view->move(0, 0);
        view->resize(420, 320);
        view->show();
        view->activateWindow();
        view->setFocus();
        view->OnInitialUpdate();
        // A cross of two lines up and left of the window's centre, clear of the axis
        // marker there and of the window's edges.
        draw->create(new CLine(CVector(-400, 200, 0, 1), CVector(-260, 200, 0, 1)));
        draw->create(new CLine(CVector(-330, 140, 0, 1), CVector(-330, 260, 0, 1)));
        view->change = 1;
        view->Invalidate(true);
        waitMs(300);
    }
    void TearDown() override
    {
        view.reset();
        draw.reset();
        resetProcessState();
    }
    // The viewport as the X server shows it.
    QImage screen()
    {
        waitMs(250);
        const QPoint tl = view->viewport()->mapToGlobal(QPoint(0, 0));
        const QSize s = view->viewport()->size();
        return QGuiApplication::primaryScreen()->grabWindow(0, tl.x(), tl.y(), s.width(), s.height()).toImage();
    }
    void clickAt(QWidget* w, QPoint p)
    {
        const QPoint g = w->mapToGlobal(p);
        ASSERT_TRUE(xdotool({"mousemove", QString::number(g.x()), QString::number(g.y()), "click", "1"}));
    }
    // Where the drawing's ink moved between two pictures.
    QPoint moved(const QImage& before, const QImage& after)
    {
        const QRect a = inkBox(before), b = inkBox(after);
        EXPECT_FALSE(a.isEmpty());
        EXPECT_FALSE(b.isEmpty());
        return b.center() - a.center();
    }

    std::unique_ptr<CDraw> draw;
    std::unique_ptr<CZarView> view;
};

TEST_F(XvfbNavigation, BarsWheelAndKeysMoveWhatTheScreenShows)
{
    QImage shot = screen();
    ASSERT_FALSE(inkBox(shot).isEmpty()) << "the drawing is painted";

    struct Step {
        const char* what;
        std::function<void()> act;
        int dx, dy;  // the sign of the movement on the screen (0: none)
    };
    QScrollBar* v = view->verticalScrollBar();
    QScrollBar* h = view->horizontalScrollBar();
    const QPoint centre(view->viewport()->width() / 2, view->viewport()->height() / 2);
    const Step steps[] = {
        // A click on a bar's end arrow: the drawing moves as a page under a window.
        {"down arrow", [&] { clickAt(v, QPoint(v->width() / 2, v->height() - 4)); }, 0, -1},
        {"up arrow", [&] { clickAt(v, QPoint(v->width() / 2, 4)); }, 0, 1},
        {"right arrow", [&] { clickAt(h, QPoint(h->width() - 4, h->height() / 2)); }, -1, 0},
        {"left arrow", [&] { clickAt(h, QPoint(4, h->height() / 2)); }, 1, 0},
        {"wheel towards the user",
         [&] {
             const QPoint g = view->viewport()->mapToGlobal(centre);
             xdotool({"mousemove", QString::number(g.x()), QString::number(g.y()), "click", "5"});
         },
         0, -1},
        {"wheel away",
         [&] {
             const QPoint g = view->viewport()->mapToGlobal(centre);
             xdotool({"mousemove", QString::number(g.x()), QString::number(g.y()), "click", "4"});
         },
         0, 1},
        // The pan tool: the arrow keys steer the camera.
        {"pan tool, Right key",
         [&] {
             view->menu = CZarView::campad;
             view->setFocus();
             xdotool({"key", "Right"});
         },
         -1, 0},
        {"pan tool, Up key", [&] { xdotool({"key", "Up"}); }, 0, 1},
    };
    for (const Step& s : steps) {
        s.act();
        const QImage next = screen();
        const QPoint d = moved(shot, next);
        const auto sign = [](int n) { return n > 0 ? 1 : n < 0 ? -1 : 0; };
        EXPECT_EQ(sign(d.x()), s.dx) << s.what << " moved by " << d.x() << ", " << d.y();
        EXPECT_EQ(sign(d.y()), s.dy) << s.what << " moved by " << d.x() << ", " << d.y();
        shot = next;
    }
}

TEST_F(XvfbNavigation, ArrowKeysNudgeTheSelectionUnderTheSelectTool)
{
    view->menu = CZarView::select;
    for (CFigure* f : draw->fig)
        draw->vs.push_back(f);
    CAABB before = draw->fig[0]->getbox(nullptr);
    const QImage shot = screen();
    view->setFocus();
    ASSERT_TRUE(xdotool({"key", "Right", "Right", "Right"}));
    const QImage next = screen();
    // The figures moved in the drawing, and the picture shows them moved right.
    EXPECT_GT(draw->fig[0]->getbox(nullptr).center().x, before.center().x);
    EXPECT_GT(inkBox(next).center().x(), inkBox(shot).center().x());
    EXPECT_EQ(inkBox(next).center().y(), inkBox(shot).center().y());
}

// A click in a bar's trough moves the drawing by a page: the cross leaves the
// window, and the opposite trough brings it back to where it stood.
TEST_F(XvfbNavigation, TroughClicksMoveByAPage)
{
    const QImage shot = screen();
    const QRect start = inkBox(shot);
    ASSERT_FALSE(start.isEmpty());
    const auto trough = [](QScrollBar* bar, QStyle::SubControl part) {
        QStyleOptionSlider opt;
        opt.initFrom(bar);
        opt.orientation = bar->orientation();
        opt.minimum = bar->minimum();
        opt.maximum = bar->maximum();
        opt.sliderPosition = bar->sliderPosition();
        opt.sliderValue = bar->value();
        opt.pageStep = bar->pageStep();
        opt.singleStep = bar->singleStep();
        return bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, part, bar).center();
    };
    QScrollBar* v = view->verticalScrollBar();
    QScrollBar* h = view->horizontalScrollBar();
    struct Pair {
        const char* what;
        QScrollBar* bar;
        QStyle::SubControl away, back;
    };
    for (const Pair& p : {Pair{"vertical", v, QStyle::SC_ScrollBarAddPage, QStyle::SC_ScrollBarSubPage},
                          Pair{"horizontal", h, QStyle::SC_ScrollBarSubPage, QStyle::SC_ScrollBarAddPage}}) {
        clickAt(p.bar, trough(p.bar, p.away));
        EXPECT_TRUE(inkBox(screen()).isEmpty()) << p.what << ": a page moved the cross out of the window";
        clickAt(p.bar, trough(p.bar, p.back));
        const QRect back = inkBox(screen());
        EXPECT_LE((back.center() - start.center()).manhattanLength(), 2) << p.what << ": the opposite page brings it back";
    }
}

TEST(XvfbNavigationOnXvfb, ScrollBarsWheelAndKeysOnARealDisplay)
{
    zar::xvfb::runChildren("800x600", "XvfbNavigation.*", 3);
}

}  // namespace
