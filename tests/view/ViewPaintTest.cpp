// Painting: the first paint regenerates the off-screen image through the drawing and
// copies it to the window; a paint without a change only copies the image again;
// while a save is running the image is copied without regeneration.
//
// The view maps 0.1 mm per logical unit at 96 pixels per inch, y upwards: logical
// (x, y) is pixel (x * 96 / 254, -y * 96 / 254), rounded. A line at logical y = -100
// from x = 100 to 500 lies on pixel row 38 (37.8) from column 38 (37.8) to 189 (189.0).
#include "ViewFixture.h"

#include <QDir>

using zar::viewtest::LineFigure;
using zar::viewtest::ViewTest;
using zar::viewtest::kClientH;
using zar::viewtest::kClientW;

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

COLORREF pixel(const QImage& img, int x, int y)
{
    const QRgb c = img.pixel(x, y);
    return RGB(qRed(c), qGreen(c), qBlue(c));
}

class ViewPaintTest : public ViewTest {
protected:
    void TearDown() override
    {
        if (HasFailure())
            view->windowImage().save(QDir::tempPath() + "/viewpaint_" +
                                     QString(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".png");
        ViewTest::TearDown();
    }
};

}  // namespace

TEST_F(ViewPaintTest, FirstPaintCopiesTheDrawingsImageToTheWindow)
{
    auto* line = new LineFigure(100, 500, -100, kRed);
    draw->create(line);
    changed();
    const QImage& img = paint();
    EXPECT_EQ(line->draws, 1);
    EXPECT_EQ(view->change, 0);
    EXPECT_EQ(pixel(img, 113, 38), kRed);   // logical x 300
    EXPECT_EQ(pixel(img, 40, 38), kRed);    // near the start
    EXPECT_EQ(pixel(img, 113, 60), RGB(255, 255, 255));
    EXPECT_NE(pixel(img, 195, 38), kRed);   // beyond the end
    // The image itself holds the line too.
    ASSERT_NE(view->hmdc, nullptr);
    ASSERT_NE(view->hmdc->image(), nullptr);
    EXPECT_EQ(pixel(*view->hmdc->image(), 113, 38), kRed);
}

TEST_F(ViewPaintTest, PaintWithoutChangeOnlyCopiesTheImage)
{
    auto* first = new LineFigure(100, 500, -100, kRed);
    draw->create(first);
    changed();
    paint();
    // A figure added without telling the view: the next paint must not regenerate.
    auto* second = new LineFigure(100, 500, -300, kBlue);  // row 113 (113.4)
    draw->create(second);
    draw->candraw = true;
    const QImage& img = paint();
    EXPECT_EQ(first->draws, 1);
    EXPECT_EQ(second->draws, 0);
    EXPECT_TRUE(draw->candraw);  // the drawing was not asked to paint
    EXPECT_EQ(pixel(img, 113, 38), kRed);
    EXPECT_EQ(pixel(img, 113, 113), RGB(255, 255, 255));

    view->change = 1;
    const QImage& again = paint();
    EXPECT_EQ(second->draws, 1);
    EXPECT_EQ(pixel(again, 113, 113), kBlue);
}

TEST_F(ViewPaintTest, WhileSavingTheOldImageIsCopiedWithoutRegeneration)
{
    draw->create(new LineFigure(100, 500, -100, kRed));
    changed();
    paint();
    auto* later = new LineFigure(100, 500, -300, kBlue);
    draw->create(later);
    // Something drawn on the window since is covered by the copied image.
    CDC* dc = view->GetDC();
    dc->FillSolidRect(0, 0, kClientW, kClientH, RGB(0, 255, 0));
    view->ReleaseDC(dc);
    changed();
    view->isSaving = 1;
    const QImage& img = paint();
    EXPECT_EQ(later->draws, 0);
    EXPECT_EQ(view->change, 0);
    EXPECT_EQ(pixel(img, 113, 38), kRed);
    EXPECT_EQ(pixel(img, 113, 113), RGB(255, 255, 255));
}

TEST_F(ViewPaintTest, ResizeRegeneratesTheImageAtTheNewSize)
{
    auto* line = new LineFigure(100, 500, -100, kRed);
    draw->create(line);
    changed();
    paint();
    ASSERT_EQ(line->draws, 1);
    // Nothing in the drawing changed: the resize alone asks for the new picture.
    setClientSize(300, 200);
    ASSERT_TRUE(view->getBitmap()->isCreated());
    BITMAP bm;
    view->getBitmap()->GetBitmap(&bm);
    EXPECT_EQ(bm.bmWidth, 300);
    EXPECT_EQ(bm.bmHeight, 200);
    const QImage& img = paint();
    EXPECT_EQ(line->draws, 2);
    EXPECT_EQ(view->change, 0);
    EXPECT_EQ(img.size(), QSize(300, 200));
    EXPECT_EQ(pixel(img, 113, 38), kRed);
}
