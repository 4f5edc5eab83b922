// A printed page of shaded surfaces as the user gets it: two plates of different
// colours, one behind the other along the line of sight, printed to a PDF file that
// poppler's pdftoppm renders (the tests skip without it). The nearer plate hides the
// farther one on the page as it does on the screen, in the axis views, a 3-D view and
// in perspective; the page's picture is drawn at 300 dots per inch whatever the
// printer's finer resolution, and a large paper's picture keeps to its bound of pixels.
#include "ShadedPageFixture.h"

#include "curves/Bezier.h"
#include "figures/Line.h"
#include "render/Shade.h"

#include <QDir>
#include <QPrinter>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr UINT kLoft = 40133, kFit = 5018, kPerspective = 40142;
constexpr UINT kFront = 40149, kTop = 40147, kSouthEast = 40160;
constexpr COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255);

bool reddish(QRgb c)
{
    return qRed(c) - std::max(qGreen(c), qBlue(c)) > 60;
}

bool bluish(QRgb c)
{
    return qBlue(c) - std::max(qRed(c), qGreen(c)) > 60;
}

// The pixels of img that pass: their number and their box.
struct Pixels {
    int count = 0;
    QRect box;
};

Pixels pixelsOf(const QImage& img, bool (*pass)(QRgb))
{
    Pixels out;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (pass(img.pixel(x, y))) {
                ++out.count;
                out.box |= QRect(x, y, 1, 1);
            }
    return out;
}

CVector unit(const CVector& v, double length)
{
    const double l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return CVector(v.x / l * length, v.y / l * length, v.z / l * length, 0);
}

class ShadedPagePrintTest : public zar::viewtest::ShadedPageTest {
protected:
    // The pixel of the viewport that shows a world point.
    QPoint pixel(const CVector& w)
    {
        CDC* dc = view->GetDC();
        view->OnPrepareDC(dc);
        POINT p = CPoint(w);
        dc->LPtoDP(&p);
        view->ReleaseDC(dc);
        return QPoint(p.x, p.y);
    }

    // A square plate of 100 units with a corner at o and sides along a and b, lofted
    // between two lines as the Loft command does, shaded in colour c.
    CBezier* plate(const CVector& o, const CVector& a, const CVector& b, COLORREF c)
    {
        auto* l1 = new CLine(o, o + a);
        auto* l2 = new CLine(o + b, o + b + a);
        draw->create(l1);
        draw->create(l2);
        draw->vs = {l1, l2};
        const std::size_t before = draw->fig.size();
        view->OnCmdMsg(kLoft);
        draw->vs.clear();
        CBezier* made = nullptr;
        for (std::size_t i = before; i < draw->fig.size(); ++i)
            if (auto* s = dynamic_cast<CBezier*>(draw->fig[i]); s && s->isSurface())
                made = s;
        if (made)
            made->bcolor = c;
        // Nothing selected, as a click on empty paper leaves the figures.
        for (CFigure* f : draw->fig) {
            f->linestate = CFigure::D0;
            f->setMultselect(false);
            f->setclick(false);
        }
        return made;
    }

    // In the view chosen, a red plate across the line of sight and a blue one of the
    // same size apart units farther from the eye, moved across the view by a third of its
    // side: the red one hides part of the blue one. The plates' sides are turned 30
    // degrees against the screen's axes, so that their outlines slope. Answers the world
    // point in the middle of the part where they overlap, on the red plate.
    CVector nearAndFarPlates(double apart = 300)
    {
        const CVector origin = world(QPoint(400, 300));
        const CVector right = unit(world(QPoint(500, 300)) - origin, 1);
        const CVector up = unit(world(QPoint(400, 200)) - origin, 1);
        const double c = std::cos(std::acos(-1.0) / 6), s = std::sin(std::acos(-1.0) / 6);
        const CVector a = unit(right * c + up * s, 100), b = unit(up * c - right * s, 100);
        const CVector away = unit(render::sightThrough(origin), apart / 2);
        const CVector across = (a + b) * (1.0 / 3);
        EXPECT_NE(plate(origin - away, a, b, kRed), nullptr);
        EXPECT_NE(plate(origin + away + across, a, b, kBlue), nullptr);
        return origin - away + (a + b) * 0.5 + across * 0.5;
    }

    QImage printAt(const char* name, int printerDpi, int renderDpi, QPageSize size = QPageSize(QPageSize::A4))
    {
        const QString base = dir.filePath(name);
        QPrinter printer(QPrinter::HighResolution);
        printer.setResolution(printerDpi);
        zar::testsupport::setUpA4Pdf(printer, base + ".pdf");
        printer.setPageSize(size);
        printable = printer.pageLayout().paintRectPixels(renderDpi);
        EXPECT_TRUE(view->printTo(printer));
        const QImage page = zar::testsupport::renderPdfPage(base + ".pdf", base, renderDpi);
        EXPECT_FALSE(page.isNull()) << "pdftoppm failed";
        return page;
    }

    void keepOnFailure(const QImage& img, const std::string& name)
    {
        if (::testing::Test::HasFailure())
            img.save(QDir::tempPath() + "/shadedpage_" + QString::fromStdString(name) + ".png");
    }

    QRect printable;
};

}  // namespace

// The nearer plate is printed in front, as the screen shows it: at the middle of the
// overlap the page is red, and the page shows as much of each colour, for its size,
// as the screen. In views along the axes, a 3-D view and in perspective, fitted to
// the page and at the page set-up's scale, and for plates farther apart than the eye
// stands from the drawing's origin.
TEST_F(ShadedPagePrintTest, TheNearerOfTwoOverlappingSurfacesIsPrintedInFront)
{
    struct Case {
        const char* name;
        UINT view;
        bool perspective;
        bool fitted;
        double apart;
    };
    const Case cases[] = {
        {"front", kFront, false, true, 300},           {"top", kTop, false, true, 300},
        {"south-east", kSouthEast, false, true, 300},  {"south-east at scale", kSouthEast, false, false, 300},
        {"south-east in perspective", kSouthEast, true, true, 300},
        {"front, 6000 units deep", kFront, false, true, 6000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearDrawing();
        if (CVector::getPerspective())
            view->OnCmdMsg(kPerspective);
        view->OnCmdMsg(c.view);
        const CVector overlap = nearAndFarPlates(c.apart);
        view->OnCmdMsg(kFit);
        if (c.perspective)
            view->OnCmdMsg(kPerspective);
        ASSERT_EQ(bool(CVector::getPerspective()), c.perspective);
        changed();
        const QImage screen = paint().convertToFormat(QImage::Format_RGB32);
        const Pixels redOnScreen = pixelsOf(screen, reddish), blueOnScreen = pixelsOf(screen, bluish);
        ASSERT_GT(redOnScreen.count, 1000);
        ASSERT_GT(blueOnScreen.count, 200);
        const QPoint at = pixel(overlap);
        ASSERT_TRUE(reddish(screen.pixel(at))) << "the screen shows the near plate at the overlap";

        view->papersize.fit = c.fitted ? 1 : 0;
        view->m_mode.delta = 0.5f;
        const std::string name = std::string("order-") + std::to_string(&c - cases);
        const QImage page = printAt(name.c_str(), 1200, 100);
        ASSERT_FALSE(page.isNull());
        const Pixels red = pixelsOf(page, reddish), blue = pixelsOf(page, bluish);
        ASSERT_GT(red.count, 100) << "the page shows the near plate";
        ASSERT_GT(blue.count, 20) << "the page shows the far plate";
        // The overlap's middle, placed in the box of both plates as on the screen.
        const QRect screenBox = redOnScreen.box | blueOnScreen.box, pageBox = red.box | blue.box;
        const double sx = double(pageBox.width()) / screenBox.width();
        const double sy = double(pageBox.height()) / screenBox.height();
        const QPoint onPage(pageBox.left() + int(std::lround((at.x() - screenBox.left()) * sx)),
                            pageBox.top() + int(std::lround((at.y() - screenBox.top()) * sy)));
        EXPECT_TRUE(reddish(page.pixel(onPage))) << "the page shows the far plate at the overlap";
        // What each colour covers of the plates' box, on the page as on the screen.
        const auto share = [](const Pixels& p, const QRect& box) {
            return double(p.count) / (double(box.width()) * box.height());
        };
        EXPECT_NEAR(share(red, pageBox), share(redOnScreen, screenBox), 0.05);
        EXPECT_NEAR(share(blue, pageBox), share(blueOnScreen, screenBox), 0.05);
        keepOnFailure(page, name);
        keepOnFailure(screen, name + "-screen");
    }
}

// Printed to a PDF at 1200 dots per inch, the page's picture is the printable area at
// 300 dpi: a step along a surface's outline is at most 1/300 inch (a picture of 150 dpi
// would step by twice as much), whatever a viewer's smoothing makes of it.
TEST_F(ShadedPagePrintTest, TheShadedPictureIsPrintedAtThreeHundredDotsPerInch)
{
    view->OnCmdMsg(kSouthEast);
    nearAndFarPlates();
    view->OnCmdMsg(kFit);
    view->papersize.fit = 1;
    const QImage page = printAt("fine", 1200, 100);
    ASSERT_FALSE(page.isNull());
    EXPECT_GT(pixelsOf(page, reddish).count, 1000);
    const std::vector<QSize> images = zar::testsupport::pdfImageSizes(dir.filePath("fine.pdf"));
    ASSERT_EQ(images.size(), 1u) << "the page is one picture";
    // The printable area of A4 less the margins, 180 by 257 mm, over the pixels.
    const double stepX = 180.0 / images[0].width(), stepY = 257.0 / images[0].height();
    EXPECT_NEAR(stepX, 25.4 / 300, 0.001) << "mm a pixel across";
    EXPECT_NEAR(stepY, 25.4 / 300, 0.001) << "mm a pixel down";
    keepOnFailure(page, "fine");
}

// On a large paper the picture keeps to its bound of ten million pixels (A1 at 300 dpi
// would take 60 million), and still fills the printable area.
TEST_F(ShadedPagePrintTest, ALargePapersPictureKeepsToItsBoundOfPixels)
{
    view->OnCmdMsg(kSouthEast);
    nearAndFarPlates();
    view->OnCmdMsg(kFit);
    view->papersize.fit = 1;
    const QImage page = printAt("large", 1200, 20, QPageSize(QPageSize::A1));
    ASSERT_FALSE(page.isNull());
    const std::vector<QSize> images = zar::testsupport::pdfImageSizes(dir.filePath("large.pdf"));
    ASSERT_EQ(images.size(), 1u);
    const double pixels = double(images[0].width()) * images[0].height();
    EXPECT_LE(pixels, 10e6);
    EXPECT_GT(pixels, 9.5e6);
    EXPECT_NEAR(double(images[0].width()) / images[0].height(), double(printable.width()) / printable.height(), 0.01);
    EXPECT_GT(pixelsOf(page, reddish).count, 100);
}
