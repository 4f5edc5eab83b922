// A printed page as the user gets it: a drawing of every figure kind is printed to a
// PDF file, poppler's pdftoppm renders the page (the test skips without it), and the
// figures are looked for on the rendered page: the drawing's frame where the page
// set-up maps it onto the printable area, each figure at its place inside the frame.
#include "ShadedPageFixture.h"

#include "curves/Bezier.h"
#include "curves/Cercle.h"
#include "figures/Image.h"
#include "figures/Line.h"
#include "annotation/TextZar.h"
#include "platform/Picture.h"
#include "render/Render.h"
#include "support/PrintedPage.h"

#include <QDir>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <functional>

using zar::viewtest::ShadedPageTest;

namespace {

constexpr int kDpi = 100;  // the resolution the page is rendered at
constexpr QRgb kRed = qRgb(255, 0, 0), kGreen = qRgb(0, 160, 0);

bool isInk(QRgb c)
{
    return qGray(c) < 230;
}

// The box of the pixels of an image (or of one of its parts) that pass a test.
QRect boxOf(const QImage& img, const std::function<bool(QRgb)>& pass, QRect within = QRect())
{
    if (within.isNull())
        within = img.rect();
    within &= img.rect();
    QRect box;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            if (pass(img.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

bool near(QRgb c, QRgb want, int tol = 60)
{
    return std::abs(qRed(c) - qRed(want)) < tol && std::abs(qGreen(c) - qGreen(want)) < tol &&
           std::abs(qBlue(c) - qBlue(want)) < tol;
}

class PrintPageTest : public ShadedPageTest {
protected:
    // Screen pixels of the drawing: the frame spans (40, 40)-(760, 490), 16 by 10.
    static constexpr QRect kFrame{QPoint(40, 40), QPoint(760, 490)};
    static constexpr QRect kCircle{QPoint(70, 70), QPoint(230, 230)};
    static constexpr QRect kCurve{QPoint(300, 80), QPoint(480, 220)};
    static constexpr QRect kText{QPoint(520, 80), QPoint(720, 160)};
    static constexpr QRect kDimension{QPoint(80, 300), QPoint(320, 440)};
    static constexpr QRect kImage{QPoint(400, 300), QPoint(560, 420)};
    static constexpr QRect kSurface{QPoint(600, 300), QPoint(740, 440)};

    void SetUp() override
    {
        ShadedPageTest::SetUp();
        if (started())
            makeDrawing();
    }
    void TearDown() override
    {
        CZarView::setPictureDialog({});
        ShadedPageTest::TearDown();
    }

    CVector at(QPoint p) { return world(p); }
    CLine* line(QPoint a, QPoint b)
    {
        auto* l = new CLine(at(a), at(b));
        draw->create(l);
        return l;
    }
    static void colour(CFigure* f, QRgb c)
    {
        f->lplb.lbColor = RGB(qRed(c), qGreen(c), qBlue(c));
        f->lcolor = f->lplb.lbColor;
    }

    void makeDrawing()
    {
        const QRect& f = kFrame;
        line(f.topLeft(), f.topRight());
        line(f.topRight(), f.bottomRight());
        line(f.bottomRight(), f.bottomLeft());
        line(f.bottomLeft(), f.topLeft());

        const double r = at(kCircle.center()).x - at(QPoint(kCircle.left(), kCircle.center().y())).x;
        auto* circle = new CCercle(at(kCircle.center()), float(r), false);
        colour(circle, kRed);
        draw->create(circle);

        std::vector<CVector> pts = {at(QPoint(300, 200)), at(QPoint(350, 80)), at(QPoint(420, 220)), at(QPoint(480, 100))};
        auto* curve = new CBezier(3, pts, false, nullptr);
        colour(curve, kGreen);
        draw->create(curve);

        auto* text = new CTextZar();
        text->setPtsBegin(at(kText.topLeft()));
        text->setMove(true, at(kText.bottomRight()));
        text->create(at(kText.bottomRight()));
        text->getCharge();
        text->assign(nullptr, at(kText.topLeft()), "Beam A", nullptr);
        draw->create(text);

        // A horizontal dimension measured from the press to the release, its line at
        // the release's height.
        {
            CDC* dc = view->GetDC();
            view->OnPrepareDC(dc);
            const CVector a = at(QPoint(90, 430)), b = at(QPoint(310, 320));
            draw->Create(dc, "DimH", a);
            bool prev = draw->add("DimH", false, dc, (a + b) / 2);
            prev = draw->add("DimH", prev, dc, b);
            draw->finaladd(dc, "DimH", b, "");
            view->ReleaseDC(dc);
        }

        // The picture of four quadrants placed with the image tool.
        Picture pic;
        pic.width = 2;
        pic.height = 2;
        for (QRgb c : {kRed, kGreen, qRgb(0, 0, 255), qRgb(255, 255, 0)})
            pic.pixels.push_back(PicturePixel{BYTE(qRed(c)), BYTE(qGreen(c)), BYTE(qBlue(c)), 255});
        const std::string picture = dir.filePath("quadrants.png").toStdString();
        ASSERT_TRUE(savePicture(picture.c_str(), pic, "PNG"));
        CZarView::setPictureDialog([picture](const CImage::PictureRequest&, CString& chosen) {
            chosen = CString(picture);
            return true;
        });
        view->OnImage();
        send(QEvent::MouseButtonPress, kImage.topLeft(), Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseMove, kImage.topLeft() + QPoint(1, 1), Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseMove, kImage.center(), Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseMove, kImage.bottomRight(), Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, kImage.bottomRight(), Qt::LeftButton, Qt::NoButton);
        view->OnTbselect();

        // A loft between two lines: a shaded surface.
        CLine* l1 = line(kSurface.topLeft(), kSurface.bottomLeft());
        CLine* l2 = line(kSurface.topRight(), kSurface.bottomRight());
        draw->vs = {l1, l2};
        view->OnCmdMsg(40133);
        draw->vs.clear();
        // Nothing selected, as a click on empty paper leaves the figures.
        for (CFigure* fig : draw->fig) {
            fig->linestate = CFigure::D0;
            fig->setMultselect(false);
            fig->setclick(false);
        }
        changed();
        paint();
    }

    // Prints to a PDF on A4 portrait and renders its one page at kDpi.
    QImage printPage(const char* name, QRect& printable)
    {
        return zar::testsupport::printViewPage(*view, dir.filePath(name), kDpi, printable);
    }

    // Where a screen rectangle of the drawing falls on the page, by its place inside
    // the drawing's frame, which stands at framePage on the page.
    static QRect onPage(const QRect& screen, const QRect& framePage)
    {
        const double sx = double(framePage.width()) / kFrame.width();
        const double sy = double(framePage.height()) / kFrame.height();
        const auto px = [&](int x) { return framePage.left() + int(std::lround((x - kFrame.left()) * sx)); };
        const auto py = [&](int y) { return framePage.top() + int(std::lround((y - kFrame.top()) * sy)); };
        return QRect(QPoint(px(screen.left()), py(screen.top())), QPoint(px(screen.right()), py(screen.bottom())));
    }

    // Every figure at its place inside the frame printed at framePage.
    void expectFiguresInPlace(const QImage& page, const QRect& framePage)
    {
        const int tol = std::max(3, framePage.width() / 100);
        const auto expectBox = [&](const QRect& got, const QRect& want, const char* what) {
            ASSERT_FALSE(got.isEmpty()) << what << " is missing";
            EXPECT_NEAR(got.left(), want.left(), tol) << what;
            EXPECT_NEAR(got.top(), want.top(), tol) << what;
            EXPECT_NEAR(got.right(), want.right(), tol) << what;
            EXPECT_NEAR(got.bottom(), want.bottom(), tol) << what;
        };
        // Thin strokes rendered at the page's resolution blend with the white page: a
        // stroke is told by its leading colour.
        const auto reddish = [](QRgb c) { return qRed(c) - std::max(qGreen(c), qBlue(c)) > 60; };
        const auto greenish = [](QRgb c) { return qGreen(c) - std::max(qRed(c), qBlue(c)) > 40; };
        expectBox(boxOf(page, reddish, onPage(kCircle, framePage).adjusted(-20, -20, 20, 20)),
                  onPage(kCircle, framePage), "the red circle");
        // The curve lies inside the hull of its control points and spans most of it.
        const QRect hull = onPage(kCurve, framePage);
        const QRect green = boxOf(page, greenish, hull.adjusted(-20, -20, 20, 20));
        ASSERT_FALSE(green.isEmpty()) << "the green curve is missing";
        EXPECT_TRUE(hull.adjusted(-tol, -tol, tol, tol).contains(green)) << "the green curve";
        EXPECT_GT(green.width(), hull.width() * 3 / 4) << "the green curve";
        // The text's letters inside its frame; the dimension's line across its place.
        // (The letters stand on the frame's top edge.)
        const QRect text = boxOf(page, isInk, onPage(kText, framePage).adjusted(-20, -20, 20, -2));
        EXPECT_FALSE(text.isEmpty()) << "the text";
        const QRect dimension = boxOf(page, isInk, onPage(kDimension, framePage).adjusted(2, 2, -2, -2));
        EXPECT_GT(dimension.width(), onPage(kDimension, framePage).width() * 3 / 4) << "the dimension";
        // The picture's quadrants.
        const QRect img = onPage(kImage, framePage);
        // (A picture of two by two pixels stretched smoothly: its pure colours stand
        // near its corners.)
        const int qx = img.width() / 8, qy = img.height() / 8;
        EXPECT_TRUE(near(page.pixel(img.left() + qx, img.top() + qy), kRed)) << "picture, top left";
        EXPECT_TRUE(near(page.pixel(img.right() - qx, img.top() + qy), kGreen)) << "picture, top right";
        EXPECT_TRUE(near(page.pixel(img.left() + qx, img.bottom() - qy), qRgb(0, 0, 255))) << "picture, bottom left";
        EXPECT_TRUE(near(page.pixel(img.right() - qx, img.bottom() - qy), qRgb(255, 255, 0))) << "picture, bottom right";
        // The surface is shaded: its inside is coloured, not white.
        const QRect surf = onPage(kSurface, framePage).adjusted(tol, tol, -tol, -tol);
        int shaded = 0, all = 0;
        for (int y = surf.top(); y <= surf.bottom(); ++y)
            for (int x = surf.left(); x <= surf.right(); ++x, ++all)
                shaded += page.pixel(x, y) != qRgb(255, 255, 255);
        EXPECT_GT(shaded, all * 3 / 4) << "the shaded surface";
    }

    void keepOnFailure(const QImage& page, const char* name)
    {
        if (::testing::Test::HasFailure())
            page.save(QDir::tempPath() + "/printpage_" + name + ".png");
    }
};

}  // namespace

// Fit to page: the frame, the widest figure, spans the printable area's width from
// its top-left corner; every figure keeps its place inside it.
TEST_F(PrintPageTest, AFittedPageShowsTheDrawingOverThePrintableArea)
{
    view->papersize.fit = 1;
    const QImage before = paint();
    QRect printable;
    const QImage page = printPage("fitted", printable);
    ASSERT_FALSE(page.isNull());
    const QRect frame = boxOf(page, isInk);
    ASSERT_FALSE(frame.isEmpty()) << "the page is blank";
    const int tol = printable.width() / 100;
    EXPECT_NEAR(frame.left(), printable.left(), tol);
    EXPECT_NEAR(frame.top(), printable.top(), tol);
    EXPECT_NEAR(frame.width(), printable.width(), 2 * tol);
    EXPECT_NEAR(frame.height(), frame.width() * kFrame.height() / kFrame.width(), 2 * tol);
    expectFiguresInPlace(page, frame);
    keepOnFailure(page, "fitted");
    // The screen shows what it showed before the print.
    changed();
    EXPECT_EQ(paint(), before);
}

// At a typed scale the drawing keeps its size: 2 drawing units to the paper unit of
// a tenth of a millimetre halves the frame's 720 pixels (1905 units at 96 pixels per
// inch) to 95.25 mm.
TEST_F(PrintPageTest, AScaledPagePrintsTheDrawingAtItsScale)
{
    view->papersize.fit = 0;
    view->m_mode.delta = 2.0f;
    QRect printable;
    const QImage page = printPage("scaled", printable);
    ASSERT_FALSE(page.isNull());
    const QRect frame = boxOf(page, isInk);
    ASSERT_FALSE(frame.isEmpty()) << "the page is blank";
    const double mm = kDpi / 25.4;
    EXPECT_NEAR(frame.left(), printable.left(), 3);
    EXPECT_NEAR(frame.top(), printable.top(), 3);
    EXPECT_NEAR(frame.width(), 95.25 * mm, 4);
    EXPECT_NEAR(frame.height(), 95.25 * mm * kFrame.height() / kFrame.width(), 4);
    expectFiguresInPlace(page, frame);
    keepOnFailure(page, "scaled");
}
