// The colour bar: its palette against the rule that builds it, the arrows' steps and
// their repeat while held, the layout along the bar, and the swatches' clicks on
// a line drawn in the main frame, undone by the edit menu.
#include "AppFixture.h"

#include "app/ColourBar.h"
#include "app/Commands.h"

#include <QMouseEvent>

using zar::apptest::AppTest;

namespace {

// The palette as its definition states it, built here without the program's table.
std::vector<COLORREF> expectedPalette()
{
    std::vector<COLORREF> p = {RGB(0, 0, 0),     RGB(0, 0, 128),     RGB(0, 128, 0),     RGB(0, 128, 128),
                               RGB(128, 0, 0),   RGB(128, 0, 128),   RGB(128, 128, 0),   RGB(192, 192, 192),
                               RGB(192, 220, 192), RGB(240, 202, 166)};
    const int levels[6] = {0, 44, 86, 135, 192, 255};
    for (int k = 0; k < 216; ++k) {
        const int r = levels[k / 36], g = levels[(k / 6) % 6], b = levels[k % 6];
        const COLORREF c = RGB(r, g, b);
        if (c != RGB(0, 0, 0) && c != RGB(192, 192, 192) && c != RGB(255, 255, 0))
            p.push_back(c);
    }
    for (int v : {17, 24, 30, 37, 44, 52, 60, 68, 77, 86, 95, 105, 114, 125, 146, 157, 168, 180, 204, 216, 229, 242, 255})
        p.push_back(RGB(v, v, v));
    for (COLORREF c : {RGB(240, 251, 255), RGB(164, 160, 160), RGB(128, 128, 128), RGB(0, 0, 255), RGB(0, 255, 0),
                       RGB(0, 255, 255), RGB(255, 0, 0), RGB(255, 0, 255), RGB(255, 255, 0), RGB(255, 255, 255)})
        p.push_back(c);
    return p;
}

void press(QWidget* w, Qt::MouseButton b, QEvent::Type t = QEvent::MouseButtonPress)
{
    const QPoint at(w->width() / 2, w->height() / 2);
    QMouseEvent e(t, QPointF(at), QPointF(w->mapToGlobal(at)), b,
                  t == QEvent::MouseButtonRelease ? Qt::MouseButtons() : Qt::MouseButtons(b), Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void clickOn(QWidget* w, Qt::MouseButton b)
{
    press(w, b);
    press(w, b, QEvent::MouseButtonRelease);
}

class ColourBarTest : public AppTest {
protected:
    void SetUp() override
    {
        CRecColor::resetColours();
        AppTest::SetUp();
        bar = dynamic_cast<CColorD*>(frame->colorToolBar);
        ASSERT_NE(bar, nullptr);
        ASSERT_EQ(CColorD::getCColorD(), bar);
    }
    void TearDown() override
    {
        AppTest::TearDown();
        CRecColor::resetColours();
    }
    // The palette entries the first n swatches show.
    std::vector<COLORREF> shownColours(int n) const
    {
        std::vector<COLORREF> c;
        for (int i = 0; i < n; ++i)
            c.push_back(bar->swatch(i)->color);
        return c;
    }
    static std::vector<COLORREF> entries(int from, int n)
    {
        const auto p = expectedPalette();
        return {p.begin() + from, p.begin() + from + n};
    }

    CColorD* bar = nullptr;
};

}  // namespace

TEST(ColourPalette, EveryEntryFollowsTheFixedColoursTheCubeAndTheGreys)
{
    const std::vector<COLORREF> expected = expectedPalette();
    ASSERT_EQ(expected.size(), 256u);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(paletteColour(i), expected[size_t(i)]) << "entry " << i;
    EXPECT_EQ(paletteColour(10), RGB(0, 0, 44));
    EXPECT_EQ(paletteColour(15), RGB(0, 44, 0));
    EXPECT_EQ(paletteColour(222), RGB(255, 255, 255));
    for (const RGBQUAD& q : ms_StdColors)
        EXPECT_EQ(q.rgbReserved, 0);
}

TEST_F(ColourBarTest, SixteenSwatchesFromEntryZeroAndFifteenShownAlongTheBar)
{
    EXPECT_EQ(bar->nsize, 15);
    for (int i = 0; i <= 15; ++i) {
        ASSERT_NE(bar->swatch(i), nullptr);
        EXPECT_EQ(bar->swatch(i)->property("controlId").toUInt(), 4500u + UINT(i));
    }
    EXPECT_EQ(bar->swatch(16), nullptr);
    EXPECT_EQ(shownColours(16), entries(0, 16));
    int shown = 0;
    for (int i = 0; i <= 15; ++i)
        shown += bar->swatch(i)->isVisible() ? 1 : 0;
    EXPECT_EQ(shown, 15);
    EXPECT_EQ(bar->arrow1->geometry(), QRect(5, 5, 25, 25));
    EXPECT_EQ(bar->st1->geometry(), QRect(31, 5, 25, 25));
    EXPECT_EQ(bar->swatch(0)->geometry(), QRect(57, 5, 25, 25));
    EXPECT_EQ(bar->swatch(0)->v, QRect(57, 5, 25, 25));
}

// Layouts of a bar of its own at a given size: the places and what they hold.
TEST_F(ColourBarTest, LayoutFollowsTheLongerSideAndLeavesASquareBarAsItIs)
{
    CColorD other(nullptr);
    EXPECT_EQ(CColorD::getCColorD(), bar);  // the arrows still drive the frame's bar
    QWidget* area = other.area();
    area->setMinimumSize(0, 0);
    area->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    other.show();

    area->resize(35, 200);  // vertical: (200 - 60) / 30 = 4 places
    QCoreApplication::processEvents();
    EXPECT_EQ(other.nbcolbut, 4);
    EXPECT_EQ(other.arrow1->geometry(), QRect(5, 5, 25, 25));
    EXPECT_EQ(other.st1->geometry(), QRect(5, 31, 25, 25));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(other.swatch(i)->geometry(), QRect(5, 57 + 26 * i, 25, 25)) << i;
    EXPECT_FALSE(other.swatch(4)->isVisible());
    EXPECT_EQ(other.st2->geometry(), QRect(5, 161, 25, 25));
    EXPECT_EQ(other.arrow2->geometry(), QRect(5, 187, 25, 25));

    area->resize(80, 35);  // shorter than 90 pixels: no swatch, but all four buttons
    QCoreApplication::processEvents();
    EXPECT_EQ(other.nbcolbut, 0);
    for (int i = 0; i <= 15; ++i)
        EXPECT_FALSE(other.swatch(i)->isVisible()) << i;
    EXPECT_EQ(other.st1->geometry(), QRect(31, 5, 25, 25));
    EXPECT_EQ(other.st2->geometry(), QRect(57, 5, 25, 25));
    EXPECT_EQ(other.arrow2->geometry(), QRect(83, 5, 25, 25));

    area->resize(120, 120);  // square: nothing moves
    QCoreApplication::processEvents();
    EXPECT_EQ(other.arrow2->geometry(), QRect(83, 5, 25, 25));
    EXPECT_EQ(other.nbcolbut, 0);
}

TEST_F(ColourBarTest, HeldArrowsStepAtOnceThenEvery100MsAndStopAtTheEnds)
{
    press(bar->arrow1, Qt::LeftButton);
    EXPECT_EQ(bar->itpos, 1);  // one step at the press
    EXPECT_EQ(shownColours(16), entries(1, 16));
    zar::apptest::wait(350);
    press(bar->arrow1, Qt::LeftButton, QEvent::MouseButtonRelease);
    const int held = bar->itpos;
    EXPECT_GE(held, 3);  // about three more steps in 350 ms
    EXPECT_LE(held, 5);
    zar::apptest::wait(250);
    EXPECT_EQ(bar->itpos, held);  // the release stops the repeat

    // Near the end: the last step shows entries 240 to 255, then the position stays.
    bar->itpos = 237;
    press(bar->arrow1, Qt::LeftButton);
    zar::apptest::wait(550);
    EXPECT_EQ(bar->itpos, 240);
    EXPECT_EQ(shownColours(16), entries(240, 16));
    press(bar->arrow1, Qt::LeftButton, QEvent::MouseButtonRelease);

    bar->itpos = 2;
    press(bar->arrow2, Qt::LeftButton);
    zar::apptest::wait(450);
    press(bar->arrow2, Qt::LeftButton, QEvent::MouseButtonRelease);
    EXPECT_EQ(bar->itpos, 0);
    EXPECT_EQ(shownColours(16), entries(0, 16));
}

TEST_F(ColourBarTest, ARepaintShowsEntryZeroAgainAndTheNextStepContinuesFromThePosition)
{
    for (int i = 0; i < 5; ++i)
        bar->OnLButtonarr1();
    ASSERT_EQ(bar->itpos, 5);
    bar->area()->resize(bar->area()->width() - 30, bar->area()->height());
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->swatch(0)->color, paletteColour(0));
    EXPECT_EQ(bar->itpos, 5);
    bar->OnLButtonarr1();
    EXPECT_EQ(shownColours(15), entries(6, 15));
}

// The line's pen takes the line colour (lplb), its fill the fill colour; each click
// is one step of Undo.
TEST_F(ColourBarTest, RightThenLeftClickGiveFillAndLineColourAndUndoTakesEachBack)
{
    command(5030);  // the Line tool
    drag(QPoint(100, 100), QPoint(260, 100));
    ASSERT_EQ(doc->m_objects->fig.size(), 1u);
    CFigure* line = doc->m_objects->fig[0];
    const COLORREF penBefore = line->lplb.lbColor, fillBefore = line->bcolor;
    ASSERT_NE(penBefore, RGB(0, 128, 0));
    ASSERT_NE(fillBefore, RGB(128, 0, 0));
    command(5043);  // Select, then a click on the line
    drag(QPoint(180, 100), QPoint(180, 100));
    ASSERT_EQ(doc->m_objects->vs.size(), 1u);

    clickOn(bar->swatch(4), Qt::RightButton);  // entry 4 (128, 0, 0) as fill
    EXPECT_EQ(line->bcolor, RGB(128, 0, 0));
    EXPECT_EQ(line->lplb.lbColor, RGB(0, 0, 0));  // the line colour is still the bar's black
    EXPECT_TRUE(bar->swatch(4)->change);          // the simulated click set it again
    clickOn(bar->swatch(2), Qt::LeftButton);      // entry 2 (0, 128, 0) as line colour
    EXPECT_EQ(line->lplb.lbColor, RGB(0, 128, 0));
    EXPECT_EQ(line->bcolor, RGB(128, 0, 0));
    EXPECT_EQ(CRecColor::ccolor, RGB(0, 128, 0));
    EXPECT_EQ(CRecColor::bcolor, RGB(128, 0, 0));

    command(57643);  // Undo: the left click goes
    ASSERT_EQ(doc->m_objects->fig.size(), 1u);
    EXPECT_EQ(line->lplb.lbColor, RGB(0, 0, 0));
    EXPECT_EQ(line->bcolor, RGB(128, 0, 0));
    command(57643);  // and the right click
    EXPECT_EQ(line->lplb.lbColor, penBefore);
    EXPECT_EQ(line->bcolor, fillBefore);
}

TEST_F(ColourBarTest, WithNothingSelectedAClickStillSetsTheBarsColour)
{
    clickOn(bar->swatch(3), Qt::LeftButton);
    EXPECT_EQ(CRecColor::ccolor, paletteColour(3));
    EXPECT_FALSE(bar->swatch(3)->pressedLook());  // the look goes with the release
}
