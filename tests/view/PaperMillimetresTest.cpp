// A printed page measured in the PDF's own coordinates: at 1:1, 1:100, 1:50 and fitted
// to the page, in a millimetre and in an inch drawing, the circles and arcs lie on
// their true circles to a small part of a tenth of a millimetre and are as large as
// the scale makes them, a text's capitals stand as high as the scale makes them and
// its line is one run of text with its spaces, and a pen's width and dashes keep their millimetres.
#include "ViewFixture.h"

#include "annotation/TextZar.h"
#include "curves/Cercle.h"
#include "figures/Line.h"
#include "platform/DC.h"
#include "support/PdfContent.h"
#include "support/PrintedPage.h"

#include <QFontDatabase>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

using zar::testsupport::kMmPerPt;
using zar::viewtest::ViewTest;

namespace {

constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kFace = "DejaVu Sans";

class PaperMillimetresTest : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        ASSERT_GE(QFontDatabase::addApplicationFont(kFontFile), 0) << kFontFile;
        setClientSize(800, 600);
        view->OnInitialUpdate();
        startScreen();
    }

    // A sheet w drawing units wide, 0.6 w high, framed by four lines: a circle, a
    // quarter arc, a line of pen width 5 and dashes of 50 and 30 paper units (0.5, 5
    // and 3 mm, or hundredths of an inch), and a text whose capitals are capHeight high.
    void makeSheet(double w, double capHeight)
    {
        const double h = 0.6 * w;
        const auto line = [&](double x0, double y0, double x1, double y1) {
            auto* l = new CLine(CVector(x0, y0, 0, 1), CVector(x1, y1, 0, 1));
            draw->create(l);
            return l;
        };
        line(0, 0, w, 0);
        line(w, 0, w, h);
        line(w, h, 0, h);
        line(0, h, 0, 0);
        draw->create(new CCercle(CVector(0.25 * w, 0.3 * h, 0, 1), 0.125 * w, false));
        const double r = 0.125 * w, cx = 0.7 * w, cy = 0.3 * h;
        draw->create(new CCercle(CVector(cx + r, cy, 0, 1), CVector(cx + r * std::sqrt(0.5), cy + r * std::sqrt(0.5), 0, 1),
                                 CVector(cx, cy + r, 0, 1), true));
        static DWORD dashes[] = {50, 30};
        CLine* dashed = line(0.1 * w, 0.8 * h, 0.9 * w, 0.8 * h);
        dashed->setliwidth(5);
        dashed->setUserStyle(dashes, 2);
        dashed->setlistyle(PS_USERSTYLE);
        CDC* dc = view->GetDC();
        view->OnPrepareDC(dc);
        CVector at(0.4 * w, 0.65 * h, 0, 1);
        std::string text = "KITCHEN 12";
        draw->AddText(dc, at, text, float(capHeight), kFace);
        view->ReleaseDC(dc);
        changed();
        paint();
    }

    // The page printed to a PDF at 1,200 dpi, read from its operators; printableMm
    // receives the printable area's width.
    zar::testsupport::PdfPage printPage(const std::string& name, double& printableMm)
    {
        const QString pdf = dir.filePath(QString::fromStdString(name) + ".pdf");
        QPrinter printer(QPrinter::HighResolution);
        printer.setResolution(1200);
        zar::testsupport::setUpA4Pdf(printer, pdf);
        EXPECT_TRUE(view->printTo(printer));
        printableMm = printer.width() * 25.4 / printer.resolution();
        return zar::testsupport::pdfPage(zar::testsupport::pdfContent(pdf));
    }

    QTemporaryDir dir;
};

// The table: each case a drawing unit, a scale and a sheet size that fits on A4.
TEST_F(PaperMillimetresTest, CurvesTextsAndPensHaveTheirMillimetresOnPaper)
{
    struct Case {
        const char* name;
        bool inch;         // the imperial paper unit (a hundredth of an inch)
        double w;          // the sheet's width, drawing units
        float delta;       // drawing units per paper unit (0: fitted to the page)
        double mmPerUnit;  // a drawing unit on paper (fitted: worked out below)
    };
    const Case cases[] = {
        {"mm-1to1", false, 150, 0.1f, 1.0},
        {"mm-1to100", false, 15000, 10.0f, 0.01},
        {"mm-1to50", false, 7500, 5.0f, 0.02},
        {"mm-fit", false, 1000, 0.0f, 0.0},
        {"inch-1to1", true, 6, 0.01f, 25.4},
        {"inch-1to48", true, 288, 0.48f, 25.4 / 48},
        {"inch-fit", true, 400, 0.0f, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearDrawing();
        view->m_mode.unit = c.inch ? 0 : 1;
        view->m_mode.map_mode = c.inch ? MM_LOENGLISH : MM_LOMETRIC;
        const double capHeight = 0.02 * c.w;
        makeSheet(c.w, capHeight);
        const bool fit = c.delta == 0;
        view->papersize.fit = fit ? 1 : 0;
        draw->fitToPage(fit);
        view->m_mode.delta = fit ? 1.0f : c.delta;
        double printableMm = 0;
        const zar::testsupport::PdfPage page = printPage(c.name, printableMm);
        // Fitted, the sheet (wider than the printable area) fills 99 % of its width.
        const double mmPerUnit = fit ? 0.99 * printableMm / c.w : c.mmPerUnit;
        const double paperUnitMm = c.inch ? 0.254 : 0.1;

        // The circle (closed) and the arc (open): the curves of the page.
        std::vector<std::vector<QPointF>> curves;
        for (std::vector<QPointF>& p : zar::testsupport::joinedPaths(page.paths))
            if (p.size() >= 8)
                curves.push_back(std::move(p));
        ASSERT_EQ(curves.size(), 2u) << "a circle and an arc";
        for (const std::vector<QPointF>& p : curves) {
            const bool closed = std::hypot(p.front().x() - p.back().x(), p.front().y() - p.back().y()) < 1e-6;
            SCOPED_TRACE(closed ? "the circle" : "the arc");
            const zar::testsupport::FittedCircle fitted = zar::testsupport::fitCircle(p);
            EXPECT_NEAR(fitted.radius * kMmPerPt, 0.125 * c.w * mmPerUnit, 0.02) << "radius on paper, mm";
            EXPECT_LE(fitted.worst * kMmPerPt, 0.02) << "off the true circle, mm, over " << p.size() << " points";
        }

        // The dashed pen: width 5 and dashes 50 and 30 paper units, whatever the scale.
        const auto dashed = std::find_if(page.paths.begin(), page.paths.end(),
                                         [](const zar::testsupport::PdfPath& p) { return !p.dashes.empty(); });
        ASSERT_NE(dashed, page.paths.end()) << "no dashed line";
        EXPECT_NEAR(dashed->width * kMmPerPt, 5 * paperUnitMm, 0.005) << "pen width, mm";
        ASSERT_EQ(dashed->dashes.size(), 2u);
        EXPECT_NEAR(dashed->dashes[0] * kMmPerPt, 50 * paperUnitMm, 0.01) << "dash, mm";
        EXPECT_NEAR(dashed->dashes[1] * kMmPerPt, 30 * paperUnitMm, 0.01) << "gap, mm";

        // The text: one run, its capitals capHeight at the scale.
        ASSERT_EQ(page.texts.size(), 1u) << "the text line is written in " << page.texts.size() << " pieces";
        CHARFORMAT cf = CTextZar::defaultFormat();
        std::strcpy(cf.szFaceName, kFace);
        const double emMm = CTextZar::emForHeight(capHeight, cf) * mmPerUnit;
        EXPECT_NEAR(page.texts[0].size * kMmPerPt, emMm, 0.01 * emMm + 0.03) << "the em on paper, mm";
        // The run holds the space between the words.
        QProcess words;
        words.start("pdftotext", {dir.filePath(QString(c.name) + ".pdf"), "-"});
        ASSERT_TRUE(words.waitForFinished(-1)) << "pdftotext";
        EXPECT_EQ(words.readAllStandardOutput().simplified().toStdString(), "KITCHEN 12");
    }
}

}  // namespace
