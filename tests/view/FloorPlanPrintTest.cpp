// A floor plan printed as the user prints it: the plan (in millimetres, thousands of
// drawing units, or a sketch of a few units) goes to a PDF on A4, poppler's pdftoppm
// renders the page (the test skips without it), and its outline is looked for where
// the page set-up puts it: from the printable area's corner at the typed scale, or
// fitted to the printable area. The print preview's page, shown at its real size,
// is the same page, drawn in solid strokes; a text prints as wide as the screen shows
// it at the same scale.
#include "ViewFixture.h"

#include "annotation/TextZar.h"
#include "curves/Cercle.h"
#include "figures/Line.h"
#include "support/PrintedPage.h"

#include <QDir>
#include <QFontDatabase>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTemporaryDir>

#include <cstring>
#include <functional>

using zar::viewtest::ViewTest;

namespace {

constexpr int kDpi = 96;  // the resolution the pages are looked at
constexpr double kMm = kDpi / 25.4;
constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

bool isInk(QRgb c)
{
    return qGray(c) < 200;
}

QRect inkBox(const QImage& img, QRect within = QRect())
{
    within = within.isNull() ? img.rect() : within & img.rect();
    QRect box;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            if (isInk(img.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

int inkCount(const QImage& img, const QRect& within)
{
    int n = 0;
    const QRect r = within & img.rect();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += isInk(img.pixel(x, y));
    return n;
}

class FloorPlanPrintTest : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        if (!zar::testsupport::canRenderPdf())
            GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
        ASSERT_TRUE(dir.isValid());
        setClientSize(800, 600);
        view->OnInitialUpdate();
        startScreen();
    }

    void line(double x0, double y0, double x1, double y1)
    {
        draw->create(new CLine(CVector(x0, y0, 0, 1), CVector(x1, y1, 0, 1)));
    }
    // The plan's outline (0, 0)-(w, h), an inner wall at a tenth of its width from
    // the left and a table, a circle in its middle, of a tenth of its width across.
    void makePlan(double w, double h)
    {
        line(0, 0, w, 0);
        line(w, 0, w, h);
        line(w, h, 0, h);
        line(0, h, 0, 0);
        line(w / 10, 0, w / 10, h);
        draw->create(new CCercle(CVector(w / 2, h / 2, 0, 1), float(w / 20), false));
        changed();
        paint();
    }

    // Prints to a PDF on A4 portrait with 15 and 20 mm margins and renders it at kDpi;
    // printable receives the printable area on the rendered page.
    QImage printPage(const char* name, QRect& printable)
    {
        return zar::testsupport::printViewPage(*view, dir.filePath(name), kDpi, printable);
    }

    // The print preview's page at its real size on a kDpi screen: the paper as the
    // preview shows it, cut out of the widget.
    QImage previewPage()
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setResolution(150);
        zar::testsupport::setUpA4Pdf(printer, dir.filePath("preview.pdf"));
        QPrintPreviewWidget preview(&printer);
        QObject::connect(&preview, &QPrintPreviewWidget::paintRequested,
                         [this](QPrinter* p) { view->printTo(*p, true); });
        preview.setAttribute(Qt::WA_DontShowOnScreen);
        preview.resize(1000, 1300);
        preview.show();
        preview.setZoomMode(QPrintPreviewWidget::CustomZoom);
        preview.setZoomFactor(1.0);
        preview.updatePreview();
        QCoreApplication::processEvents();
        const QImage shot = preview.grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The paper is the white part of the grey scene.
        QRect paper;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (shot.pixel(x, y) == qRgb(255, 255, 255))
                    paper |= QRect(x, y, 1, 1);
        return shot.copy(paper);
    }

    void keepOnFailure(const QImage& page, const char* name)
    {
        if (::testing::Test::HasFailure())
            page.save(QDir::tempPath() + "/floorplan_" + name + ".png");
    }

    QTemporaryDir dir;
};

}  // namespace

// Each setting puts the plan's corner on the printable area's corner; its size is the
// scale's: at the start 1 drawing unit to the paper unit of a tenth of a millimetre,
// a typed scale of w world units to p paper units, or the printable area's width when
// fitted. A zoom and a pan of the view change nothing on the page.
TEST_F(FloorPlanPrintTest, ThePlanLandsWhereThePageSetupPutsIt)
{
    struct Case {
        const char* name;
        double w, h;        // the plan, drawing units
        float wu, pu;       // the typed scale (0: the start's)
        bool fit;
        bool zoomAndPan;    // the view zoomed and panned before the print
    };
    const Case cases[] = {
        {"mm-start", 7200, 5400, 0, 0, false, false},
        {"mm-zoomed", 7200, 5400, 0, 0, false, true},
        {"mm-fit", 7200, 5400, 0, 0, true, true},
        {"mm-1to50", 7200, 5400, 50, 10, false, false},
        {"units-start", 7.2, 5.4, 0, 0, false, false},
        {"units-fit", 7.2, 5.4, 0, 0, true, false},
        {"units-scaled", 7.2, 5.4, 1, 100, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearDrawing();
        makePlan(c.w, c.h);
        if (c.zoomAndPan) {
            draw->setzoomrat(0.3, nullptr);
            draw->translatecam(1, CVector(0, 0, 0, 1), CVector(c.w / 3, c.h / 4, 0, 1));
            changed();
            paint();
        }
        view->papersize.fit = c.fit ? 1 : 0;
        draw->fitToPage(c.fit);
        view->m_mode.delta = c.wu > 0 ? c.wu / c.pu : 1.0f;
        QRect printable;
        const QImage page = printPage(c.name, printable);
        ASSERT_FALSE(page.isNull());
        // Paper millimetres of the plan's width: a drawing unit is a tenth of a
        // millimetre at the scale 1.
        const double width = c.fit ? printable.width() * 0.99 : c.w / 10.0 / view->m_mode.delta * kMm;
        const double height = width * c.h / c.w;
        const QRect ink = inkBox(page);
        ASSERT_FALSE(ink.isEmpty()) << "the page is blank";
        EXPECT_NEAR(ink.left(), printable.left(), 2);
        EXPECT_NEAR(ink.top(), printable.top(), 2);
        // What lies beyond the printable area is cut off at its edges (a stroke on
        // an edge is kept whole: the cut is a millimetre out).
        const auto expectExtent = [&](int got, double want, int areaEnd, int inkEnd, const char* what) {
            if (want < areaEnd) {
                EXPECT_NEAR(got, want, 3) << what;
                return;
            }
            EXPECT_GE(inkEnd, areaEnd - 1) << what;
            EXPECT_LE(inkEnd, areaEnd + kMm + 2) << what;
        };
        expectExtent(ink.width(), width, printable.width(), ink.right() - printable.left(), "width");
        expectExtent(ink.height(), height, printable.height(), ink.bottom() - printable.top(), "height");
        // The inner wall a tenth of the width from the left, where it is on the page.
        if (width / 10 < printable.width() && width > 200) {
            const int x = printable.left() + int(std::lround(width / 10));
            const QRect wall = inkBox(page, QRect(x - 4, printable.top() + 20, 9, 40));
            EXPECT_FALSE(wall.isEmpty()) << "no inner wall at x " << x;
        }
        keepOnFailure(page, c.name);
    }
}

// The preview shows the printed page: the same strokes at the same places, and the
// circle drawn whole, not as dots.
TEST_F(FloorPlanPrintTest, PreviewShowsThePrintedPage)
{
    for (bool fit : {false, true}) {
        SCOPED_TRACE(fit ? "fit" : "start");
        clearDrawing();
        makePlan(1600, 1200);
        view->papersize.fit = fit ? 1 : 0;
        view->m_mode.delta = 1.0f;
        QRect printable;
        const QImage printed = printPage(fit ? "pfit" : "pstart", printable);
        const QImage shown = previewPage();
        ASSERT_FALSE(printed.isNull());
        ASSERT_FALSE(shown.isNull());
        ASSERT_NEAR(shown.width(), printed.width(), 2);
        ASSERT_NEAR(shown.height(), printed.height(), 2);
        const QRect a = inkBox(printed), b = inkBox(shown);
        ASSERT_FALSE(b.isEmpty()) << "the preview is blank";
        EXPECT_NEAR(b.left(), a.left(), 2);
        EXPECT_NEAR(b.top(), a.top(), 2);
        EXPECT_NEAR(b.right(), a.right(), 2);
        EXPECT_NEAR(b.bottom(), a.bottom(), 2);
        // The circle's ring: a stroke of one pixel or more all round in both.
        const double scale = double(a.width()) / 1600;
        const QPoint centre(a.left() + int(800 * scale), a.top() + int(600 * scale));
        const int r = int(80 * scale);
        const QRect ring(centre - QPoint(r + 3, r + 3), centre + QPoint(r + 3, r + 3));
        const int ringPixels = int(2 * 3.14159 * r);
        EXPECT_GT(inkCount(printed, ring), ringPixels * 8 / 10);
        EXPECT_GT(inkCount(shown, ring), ringPixels * 8 / 10) << "the preview's circle is broken";
        keepOnFailure(printed, fit ? "printed-fit" : "printed-start");
        keepOnFailure(shown, fit ? "preview-fit" : "preview-start");
    }
}

// "Küche" prints as wide as the screen shows it at the same scale (the screen at zoom
// 1 and the page at the scale 1 both show a drawing unit as a tenth of a millimetre),
// also after the view was zoomed: its letters keep their spacing.
TEST_F(FloorPlanPrintTest, ATextPrintsAsWideAsTheScreenShowsIt)
{
    ASSERT_GE(QFontDatabase::addApplicationFont(kFontFile), 0) << kFontFile;
    auto* text = new CTextZar();
    const CVector at(-300, 100, 0, 1);
    text->setPtsBegin(at);
    text->setMove(true, CVector(300, -100, 0, 1));
    text->create(CVector(300, -100, 0, 1));
    text->getCharge();
    CHARFORMAT cf = CTextZar::defaultFormat();
    std::strcpy(cf.szFaceName, "DejaVu Sans");
    cf.yHeight = 400;
    CDC* dc = view->GetDC();
    view->OnPrepareDC(dc);
    text->assign(dc, at, "K\xfc" "che", &cf);
    draw->create(text);
    changed();
    const QImage screen = paint();
    // The text's pixels inside its frame (the screen also shows the page frame).
    const CAABB box = text->getbox(nullptr);
    POINT corners[2] = {CPoint(box.corner(0)), CPoint(box.corner(7))};
    dc->LPtoDP(corners, 2);
    view->ReleaseDC(dc);
    const QRect frame = QRect(QPoint(corners[0].x, corners[0].y), QPoint(corners[1].x, corners[1].y)).normalized();
    const QRect onScreen = inkBox(screen, frame.adjusted(-2, -2, 2, 2));
    ASSERT_FALSE(onScreen.isEmpty());
    const double screenMm = onScreen.width() / double(view->logicalDpiX()) * 25.4;

    for (bool zoomed : {false, true}) {
        SCOPED_TRACE(zoomed ? "after a zoom" : "at the start");
        if (zoomed) {
            draw->setzoomrat(0.5, nullptr);
            changed();
            paint();
        }
        view->papersize.fit = 0;
        view->m_mode.delta = 1.0f;
        QRect printable;
        const QImage page = printPage(zoomed ? "text-zoomed" : "text", printable);
        ASSERT_FALSE(page.isNull());
        const QRect printed = inkBox(page);
        ASSERT_FALSE(printed.isEmpty());
        const double printedMm = printed.width() / kMm;
        EXPECT_NEAR(printedMm, screenMm, screenMm * 0.08) << "screen " << screenMm << " mm, page " << printedMm << " mm";
        keepOnFailure(page, zoomed ? "text-zoomed" : "text");
    }
}
