// The renderer in the view's paint: with the renderer installed, a surface mesh drawn
// while the view regenerates its image is shaded into that image at the end of the
// paint; line figures are drawn as before, and a surface drawn outside a paint (onto
// a picture of its own) shows its edges.
//
// The lit triangle faces +z under a light far above it: diffuse 0.5 plus ambient
// 0.102 over the material (1, 0.5, 0.2), no highlight, opaque: 0.602 x 255 = 153.5,
// 76.8 and 30.7, truncated to (153, 76, 30).
#include "ViewFixture.h"

#include "curves/Bezier.h"
#include "mesh/Light.h"
#include "mesh/Triangle.h"
#include "render/Render.h"

#include <QDir>

#include <algorithm>
#include <cmath>

using zar::viewtest::LineFigure;
using zar::viewtest::ViewTest;

namespace {

constexpr QRgb kWhite = 0xFFFFFFFFu;

// A figure holding a lit one-triangle mesh, handed to the renderer as a surface
// hands its mesh: drawn inside the paint's frame it flags the mesh for shading.
class LitTriangle : public CFigure {
public:
    LitTriangle(const CVector (&at)[3])
    {
        lit.alpha = 1;
        lit.S_diff = CCVector(0.5, 0.5, 0.5);
        lit.G_amb = CCVector(0.102, 0.102, 0.102);
        lit.M_diff = CCVector(1, 0.5, 0.2);
        lit.lsou = CVector(0, 0, 1e6, 1);
        lit.view = CVector(0, 0, 1e3, 1);
        CVertex* v[3];
        for (int i = 0; i < 3; ++i) {
            v[i] = mesh.addVertex(new CVertex(at[i], float(i), 0, -1), false);
            v[i]->n = CVector(0, 0, 1, 0);
        }
        new CTriangle(v[0], v[1], v[2]);
        mesh.setLight(&lit);
        mesh.RWRender();
        updatecore();
    }
    void draw(CDC*) override
    {
        ++draws;
        mesh.redraw = CMesh::inFrame();
    }
    light lit;
    int draws = 0;
};

class RenderPaintTest : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        CRender::install();
        startScreen();
    }
    void TearDown() override
    {
        if (HasFailure())
            view->windowImage().save(QDir::tempPath() + "/renderpaint_" +
                                     QString(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".png");
        ViewTest::TearDown();
        CRender::uninstall();
    }
    // The device pixel of a world point: its projection, then the view's mapping.
    QPointF pixelOf(CVector w)
    {
        const CVector d = w.getDepth();
        CDC* dc = view->GetDC();
        view->OnPrepareDC(dc);
        // Ten times the logical point keeps a tenth of a pixel through the mapping,
        // which is linear: pixel(L) = pixel(0) + (pixel(10 L) - pixel(0)) / 10.
        POINT p[2] = {{0, 0}, {int(std::lround(d.x * 10)), int(std::lround(d.y * 10))}};
        dc->LPtoDP(p, 2);
        view->ReleaseDC(dc);
        return QPointF(p[0].x + (p[1].x - p[0].x) / 10.0, p[0].y + (p[1].y - p[0].y) / 10.0);
    }
    // Inside the triangle a, b, c by more than margin pixels (1), outside by more than
    // margin (-1), or near an edge (0).
    static int side(const QPointF (&t)[3], QPointF q, double margin)
    {
        double worst = 1e300;
        for (int i = 0; i < 3; ++i) {
            const QPointF a = t[i], b = t[(i + 1) % 3], c = t[(i + 2) % 3];
            const QPointF e = b - a;
            const double len = std::hypot(e.x(), e.y());
            const double sc = (e.x() * (c.y() - a.y()) - e.y() * (c.x() - a.x())) > 0 ? 1 : -1;
            worst = std::min(worst, sc * (e.x() * (q.y() - a.y()) - e.y() * (q.x() - a.x())) / len);
        }
        return worst > margin ? 1 : worst < -margin ? -1 : 0;
    }
};

}  // namespace

TEST_F(RenderPaintTest, LitTriangleIsShadedIntoTheViewsImage)
{
    // Around the world point under the middle of the client area.
    const CVector c = world(QPoint(200, 150));
    const CVector at[3] = {CVector(c.x - 250, c.y - 200, 0, 1), CVector(c.x + 250, c.y - 200, 0, 1),
                           CVector(c.x, c.y + 200, 0, 1)};
    auto* t = new LitTriangle(at);
    draw->create(t);
    QPointF px[3];
    for (int i = 0; i < 3; ++i) {
        px[i] = pixelOf(at[i]);
        ASSERT_GT(px[i].x(), 10);
        ASSERT_LT(px[i].x(), 390);
        ASSERT_GT(px[i].y(), 10);
        ASSERT_LT(px[i].y(), 290);
    }
    changed();
    const QImage& img = paint();
    EXPECT_EQ(t->draws, 1);
    EXPECT_FALSE(t->mesh.redraw);
    int inside = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const int s = side(px, QPointF(x, y), 1.5);
            if (s > 0) {
                ++inside;
                ASSERT_EQ(img.pixel(x, y), qRgb(153, 76, 30)) << x << "," << y;
            }
        }
    EXPECT_GT(inside, 2000);
    // Outside the triangle the paint's own picture stays: the white background.
    EXPECT_EQ(img.pixel(200, int(px[0].y()) + 20), kWhite);

    // A paint that does not regenerate the image copies the shaded image again.
    const QImage& again = paint();
    EXPECT_EQ(t->draws, 1);
    EXPECT_EQ(again.pixel(200, int((px[0].y() + px[2].y()) / 2)), qRgb(153, 76, 30));
}

TEST_F(RenderPaintTest, SurfaceIsShadedInThePaintAndStrokedOutsideIt)
{
    const CVector c = world(QPoint(200, 150));
    auto* cube = new CBezier;
    cube->cube(CVector(c.x, c.y, 0, 1), 120);  // 120 units either side of c
    cube->surface(nullptr);                      // its mesh, as the solid tool builds it
    draw->create(cube);
    // A line figure beside it keeps its pixels.
    auto* line = new LineFigure(20, 120, -20, RGB(255, 0, 0));
    draw->create(line);
    changed();
    const QImage& img = paint();
    ASSERT_TRUE(cube->isSurface());
    EXPECT_TRUE(cube->mesh.isRendered());
    // The middle of the cube is filled, not only its edges: no background pixel in a
    // block of 20 x 20 pixels there (its grid cells are wider than that).
    int background = 0;
    for (int y = 140; y < 160; ++y)
        for (int x = 190; x < 210; ++x)
            background += img.pixel(x, y) == kWhite;
    EXPECT_EQ(background, 0);
    EXPECT_EQ(img.pixel(20, 8), qRgb(255, 0, 0));  // logical (50, -20): pixel (19, 8)

    // Drawn onto a picture of its own, outside any paint, the surface shows its edges.
    QImage own(400, 300, QImage::Format_RGB32);
    own.fill(Qt::white);
    auto dc = CDC::fromImage(own);
    CDC* prepared = dc.get();
    view->OnPrepareDC(prepared);
    cube->draw(prepared);
    int marked = 0;
    for (int y = 0; y < own.height(); ++y)
        for (int x = 0; x < own.width(); ++x)
            marked += own.pixel(x, y) != kWhite;
    EXPECT_GT(marked, 100);
    EXPECT_FALSE(cube->mesh.redraw) << "a draw outside the paint leaves nothing for the next frame";
}

// With the light the program starts with, a shaded sphere shows its form: its shades
// run from dark to light across it, not one flat colour.
TEST_F(RenderPaintTest, StartLightShadesASphereFromDarkToLight)
{
    CBezier::resetLighting();
    const CVector c = world(QPoint(200, 150));
    auto* ball = new CBezier;
    ball->sphere(CVector(c.x, c.y, 0, 1), 100);
    ball->bcolor = RGB(200, 200, 200);
    ball->surface(nullptr);
    draw->create(ball);
    changed();
    const QImage& img = paint();
    ASSERT_TRUE(ball->mesh.isRendered());
    int darkest = 255, lightest = 0, shaded = 0;
    for (int y = 60; y < 240; ++y)
        for (int x = 110; x < 290; ++x) {
            const QRgb p = img.pixel(x, y);
            if (p == kWhite || qRed(p) != qGreen(p) || qGreen(p) != qBlue(p))
                continue;  // the background or an edge of another colour
            ++shaded;
            darkest = std::min(darkest, qGreen(p));
            lightest = std::max(lightest, qGreen(p));
        }
    EXPECT_GT(shaded, 2000);
    EXPECT_GT(lightest - darkest, 60) << darkest << " .. " << lightest;
    // The side turned from the light is darker than the material itself (200).
    EXPECT_LT(darkest, 150);
}

// A line nearer to the eye than a shaded surface keeps its pixels over the shading;
// a line behind it is covered.
TEST_F(RenderPaintTest, LineInFrontOfASurfaceStaysVisibleAndOneBehindIsCovered)
{
    CBezier::resetLighting();
    const CVector c = world(QPoint(200, 150));
    auto* cube = new CBezier;
    cube->cube(CVector(c.x, c.y, 0, 1), 80);
    cube->bcolor = RGB(0, 0, 255);
    cube->surface(nullptr);
    draw->create(cube);
    // Two level lines across the cube, one above its top face and one below its
    // bottom face; which of them is nearer follows from their distances along the
    // line of sight (the view's depth coordinate).
    auto* upper = new CLine(CVector(c.x - 150, c.y + 30, 200, 1), CVector(c.x + 150, c.y + 30, 200, 1));
    auto* lower = new CLine(CVector(c.x - 150, c.y - 30, -200, 1), CVector(c.x + 150, c.y - 30, -200, 1));
    upper->lcolor = lower->lcolor = RGB(255, 0, 0);
    upper->lplb.lbColor = lower->lplb.lbColor = RGB(255, 0, 0);
    draw->create(upper);
    draw->create(lower);
    CVector a(c.x, c.y, 200, 1), b(c.x, c.y, -200, 1), va, vb;
    a.getDepth(&va);
    b.getDepth(&vb);
    const bool upperNearer = va.z < vb.z;
    changed();
    const QImage& img = paint();
    ASSERT_TRUE(cube->mesh.isRendered());
    auto redIn = [&](double worldY) {
        const int y = int(std::lround(pixelOf(CVector(c.x, worldY, 0, 1)).y()));
        int red = 0;
        for (int x = 170; x <= 230; ++x)
            for (int dy = -1; dy <= 1; ++dy)
                red += img.pixel(x, y + dy) == qRgb(255, 0, 0);
        return red;
    };
    const int upperRed = redIn(c.y + 30), lowerRed = redIn(c.y - 30);
    EXPECT_GE(upperNearer ? upperRed : lowerRed, 55) << "the nearer line shows across the cube";
    // Hidden but for a pixel or two where the fill leaves a seam between triangles.
    EXPECT_LE(upperNearer ? lowerRed : upperRed, 3) << "the farther line is hidden by the cube";
    // Outside the cube both lines show.
    const int outside = int(std::lround(pixelOf(CVector(c.x - 130, c.y + 30, 0, 1)).x()));
    int red = 0;
    for (int dy = -1; dy <= 1; ++dy)
        red += img.pixel(outside, int(std::lround(pixelOf(CVector(c.x, c.y + 30, 0, 1)).y())) + dy) == qRgb(255, 0, 0);
    EXPECT_GE(red, 1);
}
