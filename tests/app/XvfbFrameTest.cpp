// The main window as the program shows it at start-up on a real X server without a
// window manager (Xvfb, started by the parent test; skipped when it or xdotool is
// missing): it covers the screen's working area, and no toolbar hides buttons behind
// its overflow chevron.
#include "AppFixture.h"
#include "support/Xvfb.h"

#include <QGuiApplication>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

namespace {

using zar::apptest::AppTest;

class XvfbFrame : public AppTest {
protected:
    void SetUp() override
    {
        if (!zar::xvfb::isChild())
            GTEST_SKIP() << "runs on the X display that XvfbFrameOnXvfb starts";
        AppTest::SetUp();
    }
};

TEST_F(XvfbFrame, TheStartShowsTheFrameOverTheScreenWithEveryToolbarWhole)
{
    // A frame as the program makes it: shown on the screen, not the fixture's hidden one.
    closeFrame();
    doc = new CZarDoc();
    frame = std::make_unique<CMainFrame>(doc);
    doc->OnNewDocument();
    frame->InitialUpdateFrame();
    frame->showAtStart();

    // The server shows the frame, and lays out its bars, when it gets to it.
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    zar::test::waitUntil([&] {
        const QWindow* w = frame->windowHandle();
        return w && w->isExposed() && frame->frameGeometry().width() >= work.width() - 8 &&
               frame->frameGeometry().height() >= work.height() - 8;
    });
    zar::test::waitUntil([&] {
        for (QToolBar* bar : frame->findChildren<QToolBar*>()) {
            const auto* chevron = bar->findChild<QToolButton*>("qt_toolbar_ext_button");
            if (bar->isVisible() && chevron && chevron->isVisible())
                return false;
        }
        return true;
    });
    const QRect shown = frame->frameGeometry();
    EXPECT_GE(shown.width(), work.width() - 8) << shown.width() << " of " << work.width();
    EXPECT_GE(shown.height(), work.height() - 8) << shown.height() << " of " << work.height();

    int bars = 0;
    for (QToolBar* bar : frame->findChildren<QToolBar*>()) {
        if (!bar->isVisible())
            continue;
        ++bars;
        const auto* chevron = bar->findChild<QToolButton*>("qt_toolbar_ext_button");
        EXPECT_FALSE(chevron && chevron->isVisible()) << bar->windowTitle().toStdString() << " overflows";
    }
    EXPECT_GT(bars, 5);
}

TEST(XvfbFrameOnXvfb, TheStartOnARealDisplay)
{
    zar::xvfb::runChildren("1600x1000", "XvfbFrame.*", 1);
}

}  // namespace
