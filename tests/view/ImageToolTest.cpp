// The image tool on the drawing view: a frame dragged with the mouse, a picture chosen
// through the view's picture dialog (replaced here by one that answers a file), and
// the image placed with a texel grid of the frame's size on the screen. The drawing is
// saved, the picture file deleted and the drawing reopened: the picture is still there.
#include "ViewFixture.h"

#include "figures/Image.h"
#include "platform/File.h"
#include "platform/Message.h"
#include "platform/Picture.h"
#include "support/PrintedPage.h"

#include <QDir>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

using zar::viewtest::ViewTest;

namespace {

namespace fs = std::filesystem;

struct Rgb {
    int r, g, b;
};

// The picture, 2 x 2 pixels: red, green on top; blue, white below.
const Rgb kQuadrants[2][2] = {{{255, 0, 0}, {0, 160, 0}}, {{0, 0, 255}, {255, 255, 255}}};

class ImageToolTest : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        dir = fs::path(QDir::tempPath().toStdString()) / ("imagetool_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        picture = (dir / "quadrants.png").string();
        Picture pic;
        pic.width = 2;
        pic.height = 2;
        for (const auto& row : kQuadrants)
            for (const Rgb& c : row)
                pic.pixels.push_back(PicturePixel{BYTE(c.r), BYTE(c.g), BYTE(c.b), 255});
        ASSERT_TRUE(savePicture(picture.c_str(), pic, "PNG"));
        startScreen();
    }
    void TearDown() override
    {
        CZarView::setPictureDialog({});
        std::error_code ec;
        fs::remove_all(dir, ec);
        ViewTest::TearDown();
    }

    // The frame dragged with the image tool from one viewport pixel to another.
    void dragFrame(QPoint from, QPoint to)
    {
        view->OnImage();
        send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseMove, from + QPoint(1, 1), Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }
    // The dialog answers path (or is cancelled when path is empty) and keeps what it was asked.
    void answer(const std::string& path)
    {
        CZarView::setPictureDialog([this, path](const CImage::PictureRequest& req, CString& chosen) {
            asked.push_back(req);
            if (path.empty())
                return false;
            chosen = CString(path);
            return true;
        });
    }

    static void expectColour(QRgb got, const Rgb& want, const char* what)
    {
        EXPECT_NEAR(qRed(got), want.r, 12) << what;
        EXPECT_NEAR(qGreen(got), want.g, 12) << what;
        EXPECT_NEAR(qBlue(got), want.b, 12) << what;
    }
    // The four quadrant centres of the 200 x 100 frame at (100, 100) on the window.
    void expectPictureOnScreen(const QImage& img)
    {
        expectColour(img.pixel(150, 125), kQuadrants[0][0], "top left");
        expectColour(img.pixel(250, 125), kQuadrants[0][1], "top right");
        expectColour(img.pixel(150, 175), kQuadrants[1][0], "bottom left");
        expectColour(img.pixel(250, 175), kQuadrants[1][1], "bottom right");
        if (::testing::Test::HasFailure())
            img.save(QString::fromStdString((dir.parent_path() / "imagetool_actual.png").string()));
    }

    fs::path dir;
    std::string picture;
    std::vector<CImage::PictureRequest> asked;
};

TEST_F(ImageToolTest, aDraggedFrameTakesThePictureAtItsScreenSizeAndKeepsItInTheDrawingFile)
{
    answer(picture);
    dragFrame(QPoint(100, 100), QPoint(300, 200));

    // The dialog was asked once, JPEG first as the preselected filter, PNG offered.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].filterIndex, 1);
    ASSERT_GE(asked[0].filters.size(), 4u);
    EXPECT_EQ(asked[0].filters[0].first, CString("JPEG Files(*.jpg)"));
    EXPECT_EQ(asked[0].filters[2].first, CString(")PNG Files(*.png)"));

    ASSERT_EQ(draw->fit, 1);
    CFigure* im = draw->fig[0];
    EXPECT_EQ(im->getName(), CString("CImage"));
    EXPECT_EQ(im->handle, CString("0"));
    // A 200 x 100 pixel frame: a grid of 200 x 100 cells whatever the picture's size.
    ASSERT_EQ(im->texWidth(), 200);
    ASSERT_EQ(im->texHeight(), 100);
    // Each quadrant of the grid is one pixel of the picture, top row first. Cell
    // (50, 25) samples the picture bilinearly at (0.005, 0.01) in pixel-centre units:
    // 0.985 of the top-left pixel's colour, the rest from its neighbours (red 251.2,
    // green 0.8, blue 2.6); the other quadrants' centre cells likewise.
    for (int qy = 0; qy < 2; ++qy)
        for (int qx = 0; qx < 2; ++qx) {
            const col& c = im->texels()[std::size_t(25 + 50 * qy) * 200 + std::size_t(50 + 100 * qx)];
            EXPECT_NEAR(c.r, kQuadrants[qy][qx].r, 5) << qx << "," << qy;
            EXPECT_NEAR(c.g, kQuadrants[qy][qx].g, 5) << qx << "," << qy;
            EXPECT_NEAR(c.b, kQuadrants[qy][qx].b, 5) << qx << "," << qy;
        }
    // The image is not an undo step (images never are); the next drag starts anew.
    EXPECT_EQ(draw->image->texels(), nullptr);
    expectPictureOnScreen(paint());

    // Saved, the picture file deleted, reopened in a new drawing and view.
    const std::string saved = (dir / "placed.tkd").string();
    draw->save(nullptr, CString(saved));
    fs::remove(picture);
    ASSERT_FALSE(fs::exists(picture));
    view.reset();
    draw = std::make_unique<CDraw>();
    {
        CFile f(saved.c_str(), CFile::modeRead | CFile::typeBinary);
        draw->open(nullptr, f);
    }
    ASSERT_EQ(draw->fit, 1);
    EXPECT_EQ(draw->fig[0]->getName(), CString("CImage"));
    EXPECT_EQ(draw->fig[0]->texWidth(), 200);
    EXPECT_EQ(draw->fig[0]->texHeight(), 100);
    view = std::make_unique<CZarView>();
    view->setDrawing(draw.get());
    view->setAttribute(Qt::WA_DontShowOnScreen);
    view->show();
    setClientSize(zar::viewtest::kClientW, zar::viewtest::kClientH);
    changed();
    expectPictureOnScreen(paint());
}

// A printed page holds the picture, not only its frame: the page of a drawing with a
// picture alone shows the picture's three colours over much of its area.
TEST_F(ImageToolTest, aPrintedPageHoldsThePicture)
{
    if (!zar::testsupport::canRenderPdf())
        GTEST_SKIP() << "pdftoppm is not installed";
    answer(picture);
    dragFrame(QPoint(100, 100), QPoint(300, 200));
    ASSERT_EQ(draw->fit, 1);
    QRect printable;
    const QImage page =
        zar::testsupport::printViewPage(*view, QString::fromStdString((dir / "printed").string()), 50, printable);
    ASSERT_FALSE(page.isNull());
    // Pixels of each of the coloured quadrants (red, green, blue).
    int found[3] = {0, 0, 0};
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QRgb p = page.pixel(x, y);
            for (int k = 0; k < 3; ++k) {
                const Rgb& want = kQuadrants[k / 2][k % 2];
                if (std::abs(qRed(p) - want.r) < 40 && std::abs(qGreen(p) - want.g) < 40 && std::abs(qBlue(p) - want.b) < 40)
                    ++found[k];
            }
        }
    // A quadrant's frame is a few pixels of the page; its picture many more.
    for (int k = 0; k < 3; ++k)
        EXPECT_GT(found[k], 50) << "quadrant " << k;
    if (::testing::Test::HasFailure())
        page.save(QString::fromStdString((dir.parent_path() / "imagetool_printed.png").string()));
}

TEST_F(ImageToolTest, aFrameHalfOutsideTheViewTakesTheVisibleHalfOnly)
{
    answer(picture);
    // The viewport is 400 pixels wide: the frame from x 300 to 500 shows 100 of them.
    dragFrame(QPoint(300, 100), QPoint(500, 200));
    ASSERT_EQ(draw->fit, 1);
    EXPECT_EQ(draw->fig[0]->texWidth(), 100);
    EXPECT_EQ(draw->fig[0]->texHeight(), 100);
    // The visible half is the picture's left column: red above, blue below.
    const col& top = draw->fig[0]->texels()[25 * 100 + 50];
    const col& bottom = draw->fig[0]->texels()[75 * 100 + 50];
    EXPECT_NEAR(top.r, 255, 5);
    EXPECT_NEAR(top.b, 0, 5);
    EXPECT_NEAR(bottom.r, 0, 5);
    EXPECT_NEAR(bottom.b, 255, 5);
}

TEST_F(ImageToolTest, aCancelledOrUnreadablePictureAddsNothingAndTheNextDragStartsAgain)
{
    const std::string damaged = (dir / "damaged.png").string();
    {
        std::FILE* f = std::fopen(damaged.c_str(), "wb");
        std::fputs("not a picture", f);
        std::fclose(f);
    }
    struct Case {
        const char* what;
        std::string path;
        std::size_t messages;
    };
    const Case cases[] = {{"cancelled", "", 0}, {"damaged", damaged, 1}, {"missing", (dir / "gone.png").string(), 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CCaptureMessageSink sink;
        CMessageSinkScope scope(&sink);
        answer(c.path);
        dragFrame(QPoint(100, 100), QPoint(300, 200));
        EXPECT_EQ(draw->fit, 0);
        EXPECT_EQ(draw->count, 0);
        ASSERT_EQ(sink.messages.size(), c.messages);
        if (c.messages) {
            EXPECT_NE(sink.messages[0].Find(c.path.c_str()), -1) << sink.messages[0].c_str();
        }
    }
    // The tool still works after the failures.
    answer(picture);
    dragFrame(QPoint(100, 100), QPoint(300, 200));
    ASSERT_EQ(draw->fit, 1);
    EXPECT_EQ(draw->fig[0]->texWidth(), 200);
}

}  // namespace
