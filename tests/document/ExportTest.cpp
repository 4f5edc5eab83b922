// Picture export: the camera set-up that brings the top-left corner of the shown
// figures to pixel (0, 0), the drawing of the figures onto a bitmap, the PNG, JPEG
// and BMP files written from it (read back here by Qt's own readers), the camera
// given back afterwards, and the crosshair marker.
//
// The export draws on a memory device context whose logical y points up, as the
// view's metric mapping modes do: the logical pixel (x, y) is the bitmap pixel
// (x, -y). On the fresh view one drawing unit is one pixel.
#include "support/FigureState.h"
#include "annotation/DimText.h"
#include "document/Draw.h"
#include "figures/Line.h"
#include "geometry/TVector.h"
#include "mesh/Mesh.h"
#include "platform/DC.h"
#include "platform/File.h"
#include "platform/Gdi.h"

#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace {

CVector P(double x, double y) { return CVector(x, y, 0, 1); }

constexpr int kW = 300;
constexpr int kH = 200;

class ExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset();
        draw = std::make_unique<CDraw>();
        dir = std::filesystem::path(QDir::tempPath().toStdString()) /
              ("zar_export_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // A vertical line down the left edge of the figures and a horizontal one
        // 100 units below their top: the box's top-left corner is (0, 0).
        draw->create(new CLine(P(0, 0), P(0, -150)));
        horizontal = new CLine(P(20, -100), P(220, -100));
        draw->create(horizontal);
    }
    void TearDown() override
    {
        draw.reset();
        reset();
        if (!HasFailure())
            std::filesystem::remove_all(dir);
    }
    static void reset()
    {
        resetFigureState();
        CDimText::resetStatics();
    }

    // The view's export path up to the bitmap: print page at scale 1, the camera on
    // the figures' corner, a white page and the figures drawn, the camera given back.
    // Returns the corner's pixel that the preparation answered.
    CPoint render(CBitmap& bitmap)
    {
        CDC mem;
        mem.CreateCompatibleDC(nullptr);
        bitmap.CreateCompatibleBitmap(&mem, kW, kH);
        CBitmap* old = mem.SelectObject(&bitmap);
        mem.SetMapMode(MM_ANISOTROPIC);
        mem.SetWindowExt(1, 1);
        mem.SetViewportExt(1, -1);
        draw->setPrintPage(CRect(0, 0, kW, -kH), 1.0f);
        const CPoint corner = draw->PrepareImage();
        mem.FillSolidRect(0, 0, kW, -kH, RGB(255, 255, 255));
        draw->drawforbmp(&mem);
        draw->endPrint();
        mem.SelectObject(old);
        return corner;
    }
    std::string path(const char* name) const { return (dir / name).string(); }

    std::unique_ptr<CDraw> draw;
    CLine* horizontal = nullptr;
    std::filesystem::path dir;
};

// Darkness of a pixel: 0 white .. 255 black. The lines are drawn in a near-black
// pen; on the lossless pictures they are at least this dark.
constexpr int kLine = 200;

int darkness(const QImage& img, int x, int y)
{
    const QRgb c = img.pixel(x, y);
    return 255 - (qRed(c) + qGreen(c) + qBlue(c)) / 3;
}

}  // namespace

TEST_F(ExportTest, PicturesCarryTheDrawnLines)
{
    CBitmap bitmap;
    EXPECT_EQ(render(bitmap), CPoint(0, 0));
    struct Case {
        const char* file;
        bool (CDraw::*save)(CDC*, CBitmap*, CFile&);
        const char* format;  // what Qt's reader finds in the file
        int tolerance;       // JPEG blurs a one-pixel line into its neighbours
    } cases[] = {
        {"drawing.png", &CDraw::savePNG, "png", 0},
        {"drawing.jpg", &CDraw::saveJPG, "jpeg", 90},
        {"drawing.bmp", &CDraw::saveBMP, "bmp", 0},
    };
    for (const Case& c : cases) {
        CFile file;
        ASSERT_TRUE(file.Open(path(c.file).c_str(), CFile::modeCreate | CFile::modeWrite));
        EXPECT_TRUE((draw.get()->*c.save)(nullptr, &bitmap, file)) << c.file;
        EXPECT_FALSE(file.IsOpen()) << c.file;

        QImage img;
        ASSERT_TRUE(img.load(QString::fromStdString(path(c.file)))) << c.file;
        EXPECT_EQ(img.width(), kW);
        EXPECT_EQ(img.height(), kH);
        // The horizontal line runs along row 100 from column 20 to 219, the vertical
        // one down column 0 from row 0 to 149; everything else is the white page.
        for (int x : {20, 120, 218})
            EXPECT_GE(darkness(img, x, 100), kLine - c.tolerance) << c.file << " x " << x;
        for (int y : {1, 75, 148})
            EXPECT_GE(darkness(img, 0, y), kLine - c.tolerance) << c.file << " y " << y;
        for (auto [x, y] : {std::pair{120, 95}, {120, 105}, {250, 100}, {10, 50}, {150, 180}})
            EXPECT_LE(darkness(img, x, y), c.tolerance) << c.file << " at " << x << "," << y;
        if (HasFailure())
            img.save(QString::fromStdString(path("failed_")) + c.file);
    }
}

TEST_F(ExportTest, CameraAndUndoAreAsBeforeTheExport)
{
    draw->translatecam(P(123, -45));
    draw->setzoomrat(1.5, nullptr);
    const CVector eye = draw->cam.camor;
    const size_t cameraRecords = draw->undocList.size();
    const size_t figureRecords = draw->undoList.size();
    const CPoint before = P(120, -100);

    CBitmap bitmap;
    render(bitmap);
    EXPECT_NEAR(draw->cam.camor.x, eye.x, 1e-9);
    EXPECT_NEAR(draw->cam.camor.y, eye.y, 1e-9);
    EXPECT_EQ(draw->undocList.size(), cameraRecords);
    EXPECT_EQ(draw->undoList.size(), figureRecords);
    EXPECT_EQ(CPoint(P(120, -100)), before) << "the screen shows what it showed";
}

TEST_F(ExportTest, SelectionDoesNotShiftThePicture)
{
    // The zoom command centres on a selection; the export's zoom must not, or the
    // picture would be cut at the selected figure.
    draw->vs = {horizontal};
    CBitmap bitmap;
    EXPECT_EQ(render(bitmap), CPoint(0, 0));
    CDC probe;
    probe.CreateCompatibleDC(nullptr);
    probe.SelectObject(&bitmap);
    const COLORREF white = RGB(255, 255, 255);
    EXPECT_NE(probe.GetPixel(120, 100), white);
    EXPECT_NE(probe.GetPixel(0, 75), white);
    EXPECT_EQ(probe.GetPixel(120, 99), white);
    EXPECT_EQ(probe.GetPixel(1, 75), white);
}

TEST_F(ExportTest, PrintScaleZoomsAboutTheScreenCentre)
{
    // The camera first brings (0, 0) to pixel (0, 0): the eye is 550 units right of
    // it and 425 below. Zooming by 2 halves that offset on screen, so the corner
    // comes to pixel (550 - 275, -425 + 212.5).
    draw->setPrintPage(CRect(0, 0, kW, -kH), 2.0f);
    const CPoint corner = draw->PrepareImage();
    EXPECT_EQ(corner.x, 275);
    EXPECT_NEAR(corner.y, -212.5, 1.0);
    draw->endPrint();
}

TEST_F(ExportTest, FailedSavesAreReported)
{
    CBitmap bitmap;
    render(bitmap);
    {
        CFile file;
        ASSERT_TRUE(file.Open(path("nobitmap.png").c_str(), CFile::modeCreate | CFile::modeWrite));
        EXPECT_FALSE(draw->savePNG(nullptr, nullptr, file));
        EXPECT_FALSE(file.IsOpen());
    }
    {
        CFile unopened;
        EXPECT_FALSE(draw->savePNG(nullptr, &bitmap, unopened)) << "no path to write to";
    }
    {
        // The path became a folder while the file was open: the picture cannot go there.
        CFile file;
        ASSERT_TRUE(file.Open(path("taken.png").c_str(), CFile::modeCreate | CFile::modeWrite));
        std::filesystem::remove(path("taken.png"));
        std::filesystem::create_directory(path("taken.png"));
        EXPECT_FALSE(draw->saveBMP(nullptr, &bitmap, file));
    }
    {
        CBitmap empty;
        CFile file;
        ASSERT_TRUE(file.Open(path("empty.png").c_str(), CFile::modeCreate | CFile::modeWrite));
        EXPECT_FALSE(draw->saveJPG(nullptr, &empty, file)) << "a bitmap never created";
    }
}

// The crosshair spans the screen (1100 by 850 pixels, logical y from 0 down to -850)
// in red NOT-XOR: drawing it again at the same place takes it off.
TEST_F(ExportTest, CrosshairFollowsTheMouseAndErasesItself)
{
    QImage image(1101, 851, QImage::Format_RGB32);
    image.fill(Qt::white);
    std::unique_ptr<CDC> dc = CDC::fromImage(image);
    dc->SetViewportOrg(0, 850);  // logical y -850 .. 0 on rows 0 .. 850
    const QRgb red = qRgb(255, 0, 0), white = qRgb(255, 255, 255);

    draw->drawmouse(dc.get(), CPoint(100, -300), true);
    EXPECT_TRUE(draw->mouseon);
    EXPECT_EQ(image.pixel(100, 10), red);
    EXPECT_EQ(image.pixel(100, 800), red);
    EXPECT_EQ(image.pixel(5, 550), red);
    EXPECT_EQ(image.pixel(1000, 550), red);

    draw->drawmouse(dc.get(), CPoint(200, -400), true);
    EXPECT_EQ(image.pixel(100, 10), white) << "the previous cross is gone";
    EXPECT_EQ(image.pixel(5, 550), white);
    EXPECT_EQ(image.pixel(200, 10), red);
    EXPECT_EQ(image.pixel(5, 450), red);
    EXPECT_EQ(draw->prevmouse, CPoint(200, -400));

    draw->clearmouse(dc.get());
    EXPECT_EQ(image.pixel(200, 10), white);
    EXPECT_EQ(image.pixel(5, 450), white);
    draw->setmouse(false);
    draw->clearmouse(dc.get());
    EXPECT_EQ(image.pixel(200, 10), white) << "nothing to take off";
}
