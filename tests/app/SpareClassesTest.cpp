// The spare interface classes: the ruler's centimetre marks, the scrolling window's
// positions, the drawing child's proportions, the line bar's combo box, the custom
// sheet's pages and the colour lists' order.
#include "app/SpareClasses.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTabWidget>

#include <cmath>
#include <vector>

namespace {

TEST(SpareClassesTest, RulerMarksEveryCentimetreAndTheHalvesAlongTheLongerEdge)
{
    // The parent is declared before the ruler so that the ruler is destroyed first. A QWidget
    // deletes the children it still has, and a ruler on the stack must not be deleted that way.
    QWidget parent;
    parent.resize(400, 300);
    CRuler ruler;
    ASSERT_TRUE(ruler.Create(&parent));
    EXPECT_TRUE(ruler.horiz);
    EXPECT_EQ(ruler.geometry(), QRect(0, 0, 400, CRuler::kThickness));
    EXPECT_EQ(ruler.windowTitle(), QString("drawwnd"));
    // A centimetre is dpi / 2.54 pixels.
    const double cm = ruler.logicalDpiX() / 2.54;
    const std::vector<int> major = ruler.majorTicks();
    // The marks start at pixel 0, hence the added one, and must fall within pixels 0 to 399. At 96
    // dpi a centimetre is about 37.8 pixels, so 399 / 37.8 gives 10 whole steps and 11 marks.
    ASSERT_EQ(int(major.size()), int(std::floor((400 - 1) / cm)) + 1);
    // Each mark is rounded from its exact place, so rounding errors don't add up: at 96 dpi the
    // tenth lies at 378, where ten rounded steps of 38 would give 380.
    for (std::size_t k = 0; k < major.size(); ++k)
        EXPECT_EQ(major[k], int(std::lround(double(k) * cm))) << k;
    const std::vector<int> minor = ruler.minorTicks();
    ASSERT_FALSE(minor.empty());
    EXPECT_EQ(minor[0], int(std::lround(cm / 2)));

    // A taller parent gets a ruler down its left edge, which follows a resize.
    QWidget tall;
    tall.resize(200, 500);
    CRuler left;
    ASSERT_TRUE(left.Create(&tall));
    EXPECT_FALSE(left.horiz);
    tall.resize(200, 640);
    left.OnSize();
    EXPECT_EQ(left.geometry(), QRect(0, 0, CRuler::kThickness, 640));
    // The ratio compares the parent's present height with its height at Create, here 1.28.
    EXPECT_FLOAT_EQ(left.ratio[1], 640.0f / 500.0f);
}

TEST(SpareClassesTest, SubWindowScrollsWithinTheViewAndTheChildKeepsItsProportions)
{
    CSubWnd w;
    w.m_nViewWidth = 1000;
    w.m_nViewHeight = 800;
    w.OnSize(300, 200);
    struct Step {
        CSubWnd::ScrollCode code;
        int thumb;
        int expected;
    };
    // The horizontal position runs from 0 to 1000 - 300.
    const Step steps[] = {
        {CSubWnd::lineDown, 0, 10},  {CSubWnd::pageDown, 0, 310}, {CSubWnd::pageDown, 0, 610},
        {CSubWnd::pageDown, 0, 700}, {CSubWnd::lineUp, 0, 690},   {CSubWnd::thumbTrack, 123, 123},
        {CSubWnd::top, 0, 0},        {CSubWnd::lineUp, 0, 0},     {CSubWnd::bottom, 0, 700},
    };
    // The steps share one window, so each starts where the last one ended and their order matters.
    // A line moves 10 and a page the client width of 300; from 610 a page would reach 910 and is
    // held at 700.
    for (const Step& s : steps) {
        w.OnHScroll(s.code, s.thumb);
        EXPECT_EQ(w.m_nHScrollPos, s.expected);
    }
    w.OnVScroll(CSubWnd::bottom);
    EXPECT_EQ(w.m_nVScrollPos, 600);
    // A larger client clamps the positions to the smaller room left.
    w.OnSize(900, 700);
    // The room left is 1000 - 900 across and 800 - 700 down, so 700 and 600 both drop to 100.
    EXPECT_EQ(w.m_nHScrollPos, 100);
    EXPECT_EQ(w.m_nVScrollPos, 100);
    // The client is now wider than the view; the range would be -200, and the position stops at 0
    // instead.
    w.OnSize(1200, 900);
    EXPECT_EQ(w.m_nHScrollPos, 0);

    QWidget parent;
    parent.resize(200, 100);
    CDrawWnd child;
    ASSERT_TRUE(child.Create(&parent, QRect(10, 20, 50, 40)));
    parent.resize(400, 150);
    child.OnSize();
    // The parent grew by 2 across and 1.5 down since Create, and position and size both scale: 10
    // and 50 become 20 and 100, 20 and 40 become 30 and 60.
    EXPECT_EQ(child.geometry(), QRect(20, 30, 100, 60));
}

TEST(SpareClassesTest, LineBarShowsItsStylesOnlyWhenHorizontal)
{
    CLineBar bar;
    bar.addAction("first");
    bar.AddComboBoxline();
    ASSERT_NE(bar.m_combox, nullptr);
    EXPECT_EQ(bar.m_combox->objectName(), QString("5104"));
    QStringList styles;
    for (int i = 0; i < bar.m_combox->count(); ++i)
        styles << bar.m_combox->itemText(i);
    EXPECT_EQ(styles, QStringList({"Solid", "Dot", "Double dot"}));
    // A widget counts as visible only while its parents are shown, so without this the last check
    // would pass for a combo box that was never hidden.
    bar.show();
    bar.CalcDynamicLayout(true);
    // Qt posts layout requests as events; they have to run before the width is read.
    QApplication::processEvents();
    EXPECT_TRUE(bar.m_combox->isVisible());
    EXPECT_EQ(bar.m_combox->width(), CLineBar::kComboWidth);
    bar.CalcDynamicLayout(false);
    QApplication::processEvents();
    EXPECT_FALSE(bar.m_combox->isVisible());

    CLinestyle style;
    style.Create();
    EXPECT_EQ(style.m_combo->count(), 1);
    EXPECT_EQ(style.m_combo->itemText(0), QString("Bonjour"));
}

TEST(SpareClassesTest, CustomSheetAddsItsPagesOnlyWhenMadeByCaptionId)
{
    CCustomSheet byId(57344);
    EXPECT_EQ(byId.pageCount(), 2);
    auto* tabs = byId.findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->tabText(0), QString("Grid"));
    EXPECT_EQ(tabs->tabText(1), QString("Paper Settings"));
    CCustomSheet byText("Options");
    EXPECT_EQ(byText.pageCount(), 0);
    EXPECT_EQ(byText.windowTitle(), QString("Options"));
}

TEST(SpareClassesTest, ColourListsHoldTheEightColoursInOrderOfIntensity)
{
    // Intensity r + g + b; equal ones keep the order they came in (red slowest).
    const std::vector<COLORREF> expected = {
        RGB(0, 0, 0),       RGB(0, 0, 255),   RGB(0, 255, 0),   RGB(255, 0, 0),
        RGB(0, 255, 255),   RGB(255, 0, 255), RGB(255, 255, 0), RGB(255, 255, 255),
    };
    ClOwnerDrawComboBox combo;
    combo.LoadList();
    COwnerDrawListBox list;
    list.LoadList();
    ASSERT_EQ(combo.count(), 8);
    ASSERT_EQ(list.count(), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(combo.colourAt(i), expected[std::size_t(i)]) << i;
        EXPECT_EQ(list.colourAt(i), expected[std::size_t(i)]) << i;
    }
    combo.AddListItem(RGB(100, 100, 100));  // 300: after the single primaries
    // The sum 300 falls between 255 (indices 1 to 3) and 510, so the new colour takes index 4 and
    // moves the brighter ones up. The order check above has to come before this.
    EXPECT_EQ(combo.colourAt(4), RGB(100, 100, 100));
    EXPECT_LT(ClOwnerDrawComboBox::CompareItem(RGB(10, 0, 0), RGB(0, 0, 11)), 0);
    // Both sums are 6: a result of 0 means equal intensity, not the same colour.
    EXPECT_EQ(ClOwnerDrawComboBox::CompareItem(RGB(1, 2, 3), RGB(3, 2, 1)), 0);
    EXPECT_EQ(COwnerDrawListBox::MeasureItem(), 20);
}

}  // namespace
