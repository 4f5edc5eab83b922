// Fit ("Reinitialize All") as the user sees it: after the command the painted window
// shows the box of every figure centred, inside the window with a small margin, in
// the front view and the south-east view, for figures far from the world origin, for
// a reopened drawing and for a grid of 3,000 circles. The figures are drawn in
// magenta, which nothing else on the screen uses, and found by it.
#include "ViewFixture.h"

#include "curves/Bezier.h"
#include "curves/Cercle.h"
#include "figures/Line.h"

#include <QDir>
#include <QTemporaryDir>

using zar::viewtest::ViewTest;
using zar::viewtest::kClientH;
using zar::viewtest::kClientW;

namespace {

CVector P(double x, double y, double z = 0)
{
    return CVector(x, y, z, 1);
}

bool magenta(QRgb c)
{
    return qRed(c) > 150 && qBlue(c) > 150 && qGreen(c) < 100;
}

class ViewFitTest : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        view->OnInitialUpdate();
        startScreen();
    }
    template <class F>
    F* add(F* f)
    {
        f->lplb.lbColor = RGB(255, 0, 255);
        f->lcolor = f->lplb.lbColor;
        draw->create(f);
        return f;
    }
    // A frame of four lines from (x, y) to (x + w, y + h), a circle at its centre and a
    // curve across it whose control points reach above and below the frame.
    void frameAndCurve(double x, double y, double w, double h)
    {
        add(new CLine(P(x, y), P(x + w, y)));
        add(new CLine(P(x + w, y), P(x + w, y + h)));
        add(new CLine(P(x + w, y + h), P(x, y + h)));
        add(new CLine(P(x, y + h), P(x, y)));
        // A cubic through four points inside the frame: the control points that make
        // it pass through them reach beyond the frame, the curve itself hardly.
        std::vector<CVector> pts = {P(x, y + h / 2), P(x + w / 3, y + 0.85 * h), P(x + 2 * w / 3, y + 0.15 * h),
                                    P(x + w, y + h / 2)};
        add(new CBezier(3, pts, false, nullptr));
        add(new CCercle(P(x + w / 2, y + h / 2), float(std::min(w, h) / 4), false));
    }
    QRect ink(const QImage& img)
    {
        QRect box;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (magenta(img.pixel(x, y)))
                    box |= QRect(x, y, 1, 1);
        return box;
    }
    // Fit, then the figures inside the window with a margin of at most a tenth,
    // centred to a few pixels.
    void expectFitted(const char* what)
    {
        SCOPED_TRACE(what);
        view->OnFitpage();
        const QImage& img = paint();
        const QRect box = ink(img);
        ASSERT_FALSE(box.isEmpty()) << "nothing shows";
        EXPECT_GE(box.left(), 2);
        EXPECT_GE(box.top(), 2);
        EXPECT_LE(box.right(), kClientW - 3);
        EXPECT_LE(box.bottom(), kClientH - 3);
        EXPECT_GE(std::max(double(box.width()) / kClientW, double(box.height()) / kClientH), 0.85)
            << box.width() << " x " << box.height();
        EXPECT_NEAR(box.center().x(), (kClientW - 1) / 2.0, 3);
        EXPECT_NEAR(box.center().y(), (kClientH - 1) / 2.0, 3);
        if (::testing::Test::HasFailure())
            img.save(QDir::tempPath() + "/viewfit_" + QString(what).replace(' ', '_') + ".png");
    }
};

}  // namespace

TEST_F(ViewFitTest, FitShowsEveryFigureCentredInTheFrontAndSouthEastViews)
{
    struct Case {
        const char* what;
        double x, y, w, h;
    };
    // Wide and tall drawings, near the page and far from the world origin (as a DXF
    // file in survey coordinates brings them).
    const Case cases[] = {{"wide", -300, -100, 1200, 300}, {"tall", 200, 100, 150, 900},
                          {"far off", 250000, 180000, 4000, 2500}, {"small", 10, 10, 40, 25}};
    for (const Case& c : cases) {
        for (CFigure* f : draw->fig)
            delete f;
        draw->fig.clear();
        draw->reindex();
        frameAndCurve(c.x, c.y, c.w, c.h);
        view->OnFrontview();
        expectFitted((std::string(c.what) + " front").c_str());
        view->OnSoutheastview();
        expectFitted((std::string(c.what) + " south-east").c_str());
    }
}

TEST_F(ViewFitTest, FitShowsAReopenedDrawing)
{
    frameAndCurve(-2000, 500, 3000, 1200);
    view->OnEffectZoomin();
    view->OnHScroll(SB_LINERIGHT, 0, nullptr);
    QTemporaryDir dir;
    const std::string path = dir.filePath("fit.tkd").toStdString();
    {
        CFile f(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
        view->Save(3, f);
    }
    for (CFigure* f : draw->fig)
        delete f;
    draw->fig.clear();
    draw->reindex();
    draw->cam.initCam();
    {
        CFile f(path.c_str(), CFile::modeRead | CFile::typeBinary);
        view->Open(1, f);
    }
    view->OnInitialUpdate();
    ASSERT_EQ(draw->fig.size(), 6u);
    expectFitted("reopened");
}

TEST_F(ViewFitTest, FitShowsAGridOfThreeThousandCircles)
{
    for (int i = 0; i < 60; ++i)
        for (int j = 0; j < 50; ++j)
            add(new CCercle(P(1000 + 30 * i, -500 + 30 * j), 12, false));
    expectFitted("circle grid");
}
