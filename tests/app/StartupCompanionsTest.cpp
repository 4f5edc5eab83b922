// The splash screen, the tip of the day and the texture bar with folders made by
// the tests: the splash's end by time and by a press, the tips' order across
// openings and runs, the files without tips or missing, and the texture bar's paging,
// bounds and bad pictures.
#include "AppFixture.h"

#include "app/Splash.h"
#include "app/TextureBar.h"
#include "app/TipDialog.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QTimer>

using zar::apptest::AppTest;

namespace {

void writeText(const CString& path, const char* text)
{
    QFile f(QString::fromLocal8Bit(path.c_str()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

CString tipAfter(const CString& path)
{
    CTipDlg dlg(nullptr, path);
    return dlg.m_strTip;
}

}  // namespace

// The splash goes by its timer: a loaded machine only makes the timer late, so the test
// waits for the end with a deadline far past it and holds only the time that load
// cannot shorten, not before the splash's time (less the 5% a coarse timer may fire
// early). The clock starts before the splash, so the splash's own start lies inside it.
TEST_F(AppTest, SplashEndsAfterItsTimeOrAtTheFirstPressWhichItSwallows)
{
    CSplashWnd::EnableSplashScreen(TRUE);
    QElapsedTimer clock;
    clock.start();
    CSplashWnd::ShowSplashScreen(frame.get());
    CSplashWnd* const first = CSplashWnd::current();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->size(), QSize(381, 387));
    CSplashWnd::ShowSplashScreen(frame.get());  // one at a time
    EXPECT_EQ(CSplashWnd::current(), first);
    const QTimer* timer = first->findChild<QTimer*>();
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_TRUE(timer->isSingleShot());
    EXPECT_EQ(timer->interval(), CSplashWnd::kShowMs);
    while (CSplashWnd::current() && clock.elapsed() < 60000)
        zar::apptest::wait(10);
    EXPECT_EQ(CSplashWnd::current(), nullptr);
    EXPECT_GE(clock.elapsed(), CSplashWnd::kShowMs - CSplashWnd::kShowMs / 20);

    // A new one goes at a key press, which does not reach the view.
    CSplashWnd::ShowSplashScreen(frame.get());
    ASSERT_NE(CSplashWnd::current(), nullptr);
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(frame->GetActiveView()->viewport(), &move);
    EXPECT_NE(CSplashWnd::current(), nullptr);  // moves pass through
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    EXPECT_TRUE(QApplication::sendEvent(frame->GetActiveView(), &key));
    EXPECT_EQ(CSplashWnd::current(), nullptr);

    CSplashWnd::ShowSplashScreen(frame.get());
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(frame.get(), &click);
    EXPECT_EQ(CSplashWnd::current(), nullptr);

    CSplashWnd::EnableSplashScreen(FALSE);  // an automation start
    CSplashWnd::ShowSplashScreen(frame.get());
    EXPECT_EQ(CSplashWnd::current(), nullptr);
    QCoreApplication::processEvents();
}

TEST_F(AppTest, TipsFollowEachOtherAcrossOpeningsSkipCommentsAndWrapAround)
{
    const CString tips = file("tips.txt");
    writeText(tips, "; heading\nFirst tip\n\n  indented\n\tTabbed\nSecond tip\nThird tip\n");
    EXPECT_EQ(tipAfter(tips), CString("First tip\n"));
    EXPECT_EQ(tipAfter(tips), CString("Second tip\n"));
    {
        CTipDlg dlg(nullptr, tips);
        EXPECT_EQ(dlg.m_strTip, CString("Third tip\n"));
        dlg.OnNextTip();  // after the last, the first
        EXPECT_EQ(dlg.m_strTip, CString("First tip\n"));
    }
    // The position lives in the profile: a new run goes on from it.
    EXPECT_EQ(GetProfileInt("Tip", "FilePos", -1), 20);  // past "; heading\n" and "First tip\n"
    EXPECT_EQ(tipAfter(tips), CString("Second tip\n"));

    // A new file restarts at its first tip; one without a tip line ends its search.
    QFile::remove(QString::fromLocal8Bit(tips.c_str()));
    writeText(tips, "; only comments\n\n   \n");
    EXPECT_EQ(tipAfter(tips), CString(CTipDlg::kNoTip));
    CTipDlg empty(nullptr, tips);
    empty.OnNextTip();
    EXPECT_EQ(empty.m_strTip, CString(CTipDlg::kNoTip));
}

TEST_F(AppTest, AMissingTipsFileShowsItsMessageAndNextTipReadsNothing)
{
    CTipDlg dlg(nullptr, file("none.txt"));
    EXPECT_EQ(dlg.m_strTip, CString(CTipDlg::kNoFile));
    EXPECT_EQ(dlg.m_pStream, nullptr);
    dlg.OnNextTip();
    EXPECT_EQ(dlg.m_strTip, CString(CTipDlg::kNoFile));
}

TEST_F(AppTest, ClearingTheStartUpBoxAndClosingSwitchesTheTipsOffEscapeForgetsIt)
{
    const CString tips = file("tips.txt");
    writeText(tips, "One\nTwo\n");
    {
        CTipDlg dlg(nullptr, tips);
        EXPECT_TRUE(dlg.m_bStartup);
        dlg.startupBox()->setChecked(false);
        dlg.reject();  // Escape: nothing stored
    }
    EXPECT_TRUE(CTipDlg(nullptr, tips).m_bStartup);
    {
        CTipDlg dlg(nullptr, tips);
        dlg.startupBox()->setChecked(false);
        dlg.OnOK();
    }
    EXPECT_EQ(GetProfileInt("Tip", "StartUp", 0), 1);
    EXPECT_FALSE(CTipDlg(nullptr, tips).m_bStartup);
}

// ---- texture bar -------------------------------------------------------------------------

namespace {

void writePng(const QString& path, QColor c)
{
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(c);
    ASSERT_TRUE(img.save(path, "PNG"));
}

}  // namespace

TEST_F(AppTest, TextureBarPagesSixPicturesFourAtATime)
{
    const QString folder = dir.path() + "/texture";
    QDir().mkpath(folder);
    for (int i = 0; i < 6; ++i)
        writePng(folder + QString("/t%1.png").arg(i), QColor(40 * i, 0, 0));
    CPattern bar(nullptr, CString(folder.toStdString()));
    ASSERT_EQ(bar.fileCount(), 6);
    EXPECT_EQ(bar.nsize, 4);
    EXPECT_EQ(bar.thumb(4), nullptr);
    auto shown = [&] {
        std::vector<CString> names;
        for (int i = 0; i < bar.nsize; ++i)
            names.push_back(QFileInfo(QString::fromLocal8Bit(bar.thumb(i)->patsource.c_str())).fileName().toStdString());
        return names;
    };
    using N = std::vector<CString>;
    EXPECT_EQ(shown(), (N{"t0.png", "t1.png", "t2.png", "t3.png"}));
    bar.OnLButtonarr1();
    EXPECT_EQ(shown(), (N{"t1.png", "t2.png", "t3.png", "t4.png"}));
    bar.OnLButtonarr1();
    bar.OnLButtonarr1();
    EXPECT_EQ(shown(), (N{"t2.png", "t3.png", "t4.png", "t5.png"}));
    EXPECT_EQ(bar.itpos, 2);
    for (int i = 0; i < 3; ++i)
        bar.OnLButtonarr2();
    EXPECT_EQ(shown(), (N{"t0.png", "t1.png", "t2.png", "t3.png"}));
    // The thumbnail: the picture in the top-left 20 x 20, white around it.
    EXPECT_EQ(bar.paty[1].pixel(10, 10), QColor(40, 0, 0).rgb());
    EXPECT_EQ(bar.paty[1].pixel(22, 22), QColor(Qt::white).rgb());
}

TEST_F(AppTest, TextureBarBoundsItsListAndReportsBadPicturesOnce)
{
    const QString folder = dir.path() + "/texture";
    QDir().mkpath(folder);
    for (int i = 0; i < CPattern::kSlots + 3; ++i)
        writePng(folder + QString("/p%1.png").arg(i, 3, 10, QChar('0')), Qt::blue);
    QFile bad(folder + "/broken.png");
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture");
    bad.close();
    messages.messages.clear();
    CPattern bar(nullptr, CString(folder.toStdString()));
    EXPECT_EQ(bar.fileCount(), CPattern::kSlots);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_NE(messages.messages[0].Find("broken.png"), -1);
    EXPECT_NE(messages.messages[0].Find("3 more"), -1);
}

TEST_F(AppTest, PickingAThumbnailGivesTheSelectionItsTexture)
{
    command(5030);
    drag(QPoint(100, 100), QPoint(260, 180));
    command(5043);
    drag(QPoint(180, 140), QPoint(180, 140));
    ASSERT_EQ(doc->m_objects->vs.size(), 1u);
    const QString folder = dir.path() + "/texture";
    QDir().mkpath(folder);
    for (int i = 0; i < 3; ++i)
        writePng(folder + QString("/t%1.png").arg(i), Qt::green);
    CPattern bar(frame.get(), CString(folder.toStdString()));
    EXPECT_EQ(bar.nsize, 3);
    bar.OnLButtonarr1();  // three pictures: the arrow does not move
    EXPECT_EQ(bar.itpos, 0);
    bar.thumb(2)->OnLButtonDown();
    EXPECT_EQ(doc->m_objects->fig[0]->extrasView().texture_file, bar.fvec[2]);
    EXPECT_EQ(doc->m_objects->fig[0]->texWidth(), 8);
}
