// The global view: start values, screen set-up, world point to pixel and back in
// orthographic and perspective projection, depth, work-plane axes and plane snap.
// Expected pixels are worked from the projection formulas by hand.
#include "ViewFixture.h"

#include <cmath>
#include <functional>
#include <iterator>
#include <random>
#include <vector>

namespace {

class ViewTest : public GlobalViewTest {};

TEST_F(ViewTest, ResetRestoresStartValues)
{
    drawingView();
    CVector::setScreen(640, 480);
    CVector::setperspective();
    CVector::setplanesnap("top");
    CVector::setfarplane(10);

    CVector::resetGlobalView();
    EXPECT_EQ(CVector::n, 500);
    EXPECT_EQ(CVector::f, 100000);
    EXPECT_EQ(CVector::r, 550);
    EXPECT_EQ(CVector::l, -550);
    EXPECT_EQ(CVector::t, 425);
    EXPECT_EQ(CVector::b, -425);
    EXPECT_EQ(CVector::Sx, 1100);
    EXPECT_EQ(CVector::Sy, -850);
    EXPECT_EQ(CVector::perspec, 0);
    EXPECT_EQ(CVector::planesnap, CVector::front);
    EXPECT_TRUE(sameBits(CVector::vec0, CVector::V{}));
    EXPECT_TRUE(sameBits(CVector::pvecz, CVector::V{}));
    EXPECT_EQ(CVector::getScreen(), CSize(1100, -850));
}

TEST_F(ViewTest, SetScreenHalvesThePixelSizeForTheFrustum)
{
    struct Case {
        int w, h;
        double sx, sy, r, l, t, b;
    };
    const Case cases[] = {
        {800, 600, 799, -599, 400, -400, 300, -300},
        {801, 601, 800, -600, 400, -400, 300, -300},
    };
    for (const Case& c : cases) {
        CVector::setScreen(c.w, c.h);
        EXPECT_EQ(CVector::Sx, c.sx);
        EXPECT_EQ(CVector::Sy, c.sy);
        EXPECT_EQ(CVector::r, c.r);
        EXPECT_EQ(CVector::l, c.l);
        EXPECT_EQ(CVector::t, c.t);
        EXPECT_EQ(CVector::b, c.b);
    }
    CVector::zoom(2);
    EXPECT_EQ(CVector::Sx, 400);
    EXPECT_EQ(CVector::t, 150);
}

TEST_F(ViewTest, OrthographicPixelsWithIdentityMatrices)
{
    identityView();
    // x1 = 0, y1 = 0: pixel (Sx / 2, Sy / 2).
    EXPECT_EQ(CPoint(CVector(0, 0, 0, 1)), CPoint(550, -425));

    CVector::setScreen(800, 600);
    EXPECT_EQ(CPoint(CVector(0, 0, 0, 1)), CPoint(399, -299));  // 399.5, -299.5 truncated
    const CVector back(CPoint(399, -299));
    EXPECT_EQ(back.x, -0.5);
    EXPECT_EQ(back.y, -0.5);
    EXPECT_EQ(back.z, 500);
}

// The drawing's own view: W = T(0, 0, n), P = diag(1, 1, -1), screen 1100 x -850 and
// frustum +-550, +-425. A world point (x, y, 0) has view coordinates (x, y, n); the
// orthographic pixel is ((2x/1100 + 1) * 1100/2, (2y/850 + 1) * (-850)/2), that is
// (x + 550, -(y + 425)); a pixel (px, py) goes back to (px - 550, -py - 425, 0).
TEST_F(ViewTest, WorldPointAndPixelConvertBothWaysInTheDrawingView)
{
    drawingView();
    struct Case {
        double x, y;
        CPoint pixel;
    };
    const Case cases[] = {
        {100, 50, CPoint(650, -475)},
        {-550, 425, CPoint(0, -850)},
        {0, -425, CPoint(550, 0)},
        {-123, -77, CPoint(427, -348)},
    };
    for (const Case& c : cases) {
        const CVector world(c.x, c.y, 0, 1);
        const CVector::Projection pr = world.project();
        EXPECT_EQ(CPoint(world), c.pixel) << c.x << ", " << c.y;
        EXPECT_EQ(pr.pixel, c.pixel);
        EXPECT_NEAR(pr.view.x, c.x, 1e-9);
        EXPECT_NEAR(pr.view.y, c.y, 1e-9);
        EXPECT_NEAR(pr.view.z, 500, 1e-9);  // view depth of the work plane
        EXPECT_EQ(pr.view.w, 1);
        EXPECT_NEAR(world.camxyz().z, 500, 1e-9);

        const CVector back(c.pixel);
        EXPECT_NEAR(back.x, c.x, 1e-9);
        EXPECT_NEAR(back.y, c.y, 1e-9);
        EXPECT_NEAR(back.z, 0, 1e-9);
        EXPECT_NEAR(back.w, 1, 1e-12);
        // The pixel's point lies on the near plane: view depth n, which the camera
        // matrix puts at -n in the work plane.
        EXPECT_NEAR(back.camxyz().z, 500, 1e-9);
        CVector inPlane = back;
        inPlane.worldi();
        EXPECT_NEAR(inPlane.z, -500, 1e-9);
    }
    // Orthographic projection ignores the depth.
    EXPECT_EQ(CPoint(CVector(100, 50, -300, 1)), CPoint(650, -475));
}

TEST_F(ViewTest, PixelRoundTripAfterSetScreen)
{
    drawingView();
    CVector::setScreen(800, 600);
    EXPECT_EQ(CPoint(CVector(0, 0, 0, 1)), CPoint(399, -299));
    const CVector back(CPoint(399, -299));
    EXPECT_NEAR(back.x, -0.5, 1e-12);
    EXPECT_NEAR(back.y, -0.5, 1e-12);
    EXPECT_NEAR(back.z, 0, 1e-12);
}

TEST_F(ViewTest, PerspectivePixel)
{
    identityView();
    CVector::setperspective();
    // x1 = (2n / 1100) * 100 / 1000 = 1/11, y1 = (2n / 850) * 50 / 1000 = 1/17.
    EXPECT_EQ(CPoint(CVector(100, 50, 1000, 1)), CPoint(600, -450));
}

TEST_F(ViewTest, PerspectivePixelOfAPointInTheCameraPlaneUsesDepthPointOne)
{
    identityView();
    CVector::setperspective();
    // View z 0: projected at z 0.1 as getDepth does: x1 = (1000/1100) * 10 / 0.1.
    const CVector p(10, 0, 0, 1);
    EXPECT_EQ(CPoint(p), CPoint(50550, -425));
    EXPECT_EQ(p.project().pixel, CPoint(50550, -425));
    EXPECT_EQ(p.project().view.z, 0.1);
    EXPECT_EQ(p.camxyz().z, 0.1);

    // In the drawing view the camera plane is the world plane z = n.
    CVector::resetGlobalView();
    drawingView();
    CVector::setperspective();
    CVector q(0, 0, 500, 1);
    EXPECT_EQ(CPoint(q), CPoint(550, -425));
}

TEST_F(ViewTest, PerspectiveDepth)
{
    identityView();
    CVector::setperspective();
    CVector p(100, 50, 1000, 1);
    const CVector d = p.getDepth();
    // px = (1 + 1/11) * (1100 - 1) / 2, py = (1 + 1/17) * (-850 - 1) / 2,
    // depth = f / (f - n) * (1 - n / 1000).
    EXPECT_NEAR(d.x, 12.0 / 11 * 549.5, 1e-9);
    EXPECT_NEAR(d.y, 18.0 / 17 * -425.5, 1e-9);
    EXPECT_NEAR(d.z, 100000.0 / 99500 * 0.5, 1e-12);
    EXPECT_EQ(d.w, 1);
    EXPECT_TRUE(p.isOn());

    const CVector behind(0, 0, -10, 1);
    CVector view;
    const CVector db = behind.getDepth(&view);
    EXPECT_EQ(db.w, 0);
    EXPECT_EQ(view.z, 0.1);
    EXPECT_EQ(behind.camxyz().z, -10);  // the pixel's projection keeps the depth
    EXPECT_NEAR(db.z, 100000.0 / 99500 * (1 - 5000), 1e-6);

    const CVector inPlane(0, 0, 0, 1);
    EXPECT_EQ(inPlane.getDepth(&view).w, 1);
    EXPECT_EQ(view.z, 0.1);
}

TEST_F(ViewTest, OrthographicDepthClampsAndIsNeverOnWithTheDefaultFarPlane)
{
    identityView();
    CVector p(2000, -5000, 10, 1);
    const CVector d = p.getDepth();
    EXPECT_EQ(d.x, 1099);   // x1 clamped to 1: (1 + 1) * 1099 / 2
    EXPECT_EQ(d.y, 0);      // y1 clamped to -1
    EXPECT_NEAR(d.z, -20.0 / 99500 - 100500.0 / 99500 - 100000, 1e-6);
    EXPECT_EQ(d.w, 1);
    EXPECT_FALSE(p.isOn());

    const CVector behind(0, 0, -2, 1);
    CVector view;
    const CVector db = behind.getDepth(&view);
    EXPECT_EQ(view.z, -1 / (10 * -2.0));
    EXPECT_EQ(db, behind.getDepth());  // without the out parameter the same result
}

TEST_F(ViewTest, RegionTolerancesOfMemberAndFreeFunction)
{
    identityView();
    const CVector o(0, 0, 0, 1);
    // Pixels: (550, -425) and, 7 units to the side, 7 pixels away.
    EXPECT_FALSE(o.pointinRegion(o, CVector(7, 0, 0, 1)));
    EXPECT_TRUE(pointinRegion(o, CVector(7, 0, 0, 1)));
    EXPECT_TRUE(o.pointinRegion(o, CVector(0, 5, 0, 1)));
    EXPECT_FALSE(pointinRegion(o, CVector(0, 12, 0, 1)));
    EXPECT_EQ(o.divideVect(CVector(0, 0, 0, 1), CVector(200, 100, 0, 1)), CPoint(650, -475));
}

TEST_F(ViewTest, PixelHelpers)
{
    identityView();
    CVector p(100, 50, 7, 1);
    p.v2D();
    EXPECT_EQ(p.x, 650);
    EXPECT_EQ(p.y, -475);
    EXPECT_EQ(p.z, 0);

    CVector q(650.7, -475.2, 3, 1);
    q.v3D();
    EXPECT_EQ(q.x, 100);
    EXPECT_EQ(q.y, 50);
    EXPECT_EQ(q.z, 500);
}

TEST_F(ViewTest, DefaultPointUnderPerspectiveSitsOnTheNearPlane)
{
    CVector::pvec0.z = 100;
    EXPECT_EQ(CVector().z, 0);
    CVector::setperspective();
    EXPECT_EQ(CVector().z, 400);
    EXPECT_EQ(CVector::getPerspective(), 1);
}

TEST_F(ViewTest, AssignCarriesPointsThroughTheWorldMatrix)
{
    drawingView();
    // Weighted point (1, 2, 3) with w 2: (2, 4, 6, 2) -> (2, 4, 1006, 2) -> (1, 2, 503).
    CVector a;
    a.assign(CVector(1, 2, 3, 2), 1);
    EXPECT_NEAR(a.x, 1, 1e-12);
    EXPECT_NEAR(a.y, 2, 1e-12);
    EXPECT_NEAR(a.z, 503, 1e-12);
    EXPECT_EQ(a.w, 2);

    CVector b;
    b.assign(CVector(1, 2, 3, 0));  // a direction is not translated
    EXPECT_NEAR(b.z, 3, 1e-12);
    EXPECT_EQ(b.w, 0);

    CVector c;
    c.assignInv(CVector(1, 2, 3, 0));  // keeps its own w = 1
    EXPECT_NEAR(c.z, -497, 1e-12);

    CVector d;
    d.assignPL(CVector(1, 2, 3, 1));
    EXPECT_NEAR(d.z, -497, 1e-12);

    CVector e(1, 2, 3, 1);
    e.world();
    EXPECT_NEAR(e.z, 503, 1e-12);
    e.worldi();
    EXPECT_NEAR(e.z, 3, 1e-12);
    e.viewi();
    EXPECT_NEAR(e.z, -3, 1e-12);
}

TEST_F(ViewTest, IdentityWeightedAssignKeepsThePoint)
{
    identityView();
    CVector a;
    a.assign(CVector(1, 2, 3, 2), 0);
    EXPECT_EQ(a.x, 1);
    EXPECT_EQ(a.y, 2);
    EXPECT_EQ(a.z, 3);
    EXPECT_EQ(a.w, 2);
}

TEST_F(ViewTest, PlaneSnapNamesAndAxes)
{
    EXPECT_EQ(CVector::setplanesnap("top"), CString("front"));
    EXPECT_EQ(CVector::setplanesnap("left"), CString("top"));
    EXPECT_EQ(CVector::setplanesnap("null"), CString("left"));
    EXPECT_EQ(CVector::getplanesnap(), CVector::snapnull);
    EXPECT_EQ(CVector::setplanesnap("front"), CString(""));

    CTVector tv;
    tv.setWorld(CVector(0, 1, 0, 0), CVector(-1, 0, 0, 0), CVector(0, 0, 1, 0), CVector(5, 6, 7, 1));
    struct Case {
        const char* plane;
        double ax[3][3];
    };
    const Case cases[] = {
        {"front", {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
        {"left", {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}}},
        {"top", {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}},
        {"none", {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}},  // no snap: the world matrix's axes
    };
    for (const Case& c : cases) {
        CVector::setplanesnap(c.plane);
        const CVector axes[3] = {CVector().getcoorx(), CVector().getcoory(), CVector().getcoorz()};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(axes[i].x, c.ax[i][0]) << c.plane << " axis " << i;
            EXPECT_EQ(axes[i].y, c.ax[i][1]) << c.plane << " axis " << i;
            EXPECT_EQ(axes[i].z, c.ax[i][2]) << c.plane << " axis " << i;
        }
    }
    const CVector o = CVector().getcooro();
    EXPECT_EQ(o.x, 5);
    EXPECT_EQ(o.z, 7);
}

TEST_F(ViewTest, SnapToPlaneFlattensThroughTheWorldMatrixAndRestoresIt)
{
    drawingView();
    const CVector::V w0 = CVector::vec0, wi0 = CVector::veci0;
    CVector v(1, 2, 3, 1);
    EXPECT_TRUE(CVector::snaptoplane(v));
    // The translation by (0, 0, n) of the world matrix, then the projection along z.
    EXPECT_NEAR(v.x, 1, 1e-12);
    EXPECT_NEAR(v.y, 2, 1e-12);
    EXPECT_NEAR(v.z, 0, 1e-9);
    EXPECT_TRUE(sameBits(CVector::vec0, w0));
    EXPECT_TRUE(sameBits(CVector::veci0, wi0));

    CVector::setplanesnap("none");
    CVector u(1, 2, 3, 1);
    EXPECT_FALSE(CVector::snaptoplane(u));
    EXPECT_EQ(u.z, 3);
}

TEST_F(ViewTest, CameraReadersAndSetters)
{
    drawingView();
    const CVector cz = CVector::getcamz();
    EXPECT_EQ(cz.z, -1);
    EXPECT_EQ(cz.w, 0);
    CVector::setcamor(CVector(1, 2, 3, 9));
    CVector::translatecamxy(CVector(10, 20, 30, 1));
    CVector::translatecamz(CVector(10, 20, 30, 1));
    const CVector o = getcamor();
    EXPECT_EQ(o.x, 11);
    EXPECT_EQ(o.y, 22);
    EXPECT_EQ(o.z, 33);
    EXPECT_EQ(o.w, 1);
    EXPECT_EQ(CVector::pvec0.w, 1);   // the origin's own weight stays
    EXPECT_EQ(CVector::pveci0.x, 1);  // the inverse is not updated by the moves

    EXPECT_EQ(CVector::getscrtop().x, -550);
    EXPECT_EQ(CVector::getscrbot().y, -425);
    EXPECT_EQ(CVector::sgetscrtop().y, -850);
    CVector::setnearplane(0.1f);
    EXPECT_EQ(CVector::getnearplane(), 0.1f);
    EXPECT_EQ(CVector::n, double(0.1f));
}

}  // namespace

namespace {

// A run of points projected at once gives each point the pixel of its own conversion,
// in the drawing's view, a turned and tilted camera with and without perspective and
// a view of arbitrary matrices; points far off, on the camera's plane and not finite
// included.
class PixelRunTest : public GlobalViewTest {};

TEST_F(PixelRunTest, EachPointGetsThePixelOfItsOwnConversion)
{
    std::mt19937 rng(84);
    std::uniform_real_distribution<double> near(-600, 600), far(-1e12, 1e12), unit(-1, 1);
    std::vector<CVector> points;
    for (int i = 0; i < 400; ++i)
        points.emplace_back(near(rng), near(rng), i % 3 ? 0.0 : near(rng), 1);
    for (int i = 0; i < 40; ++i)
        points.emplace_back(far(rng), far(rng), far(rng), 1);
    points.emplace_back(0, 0, 0, 1);
    points.emplace_back(0, 0, -500, 1);  // on the camera's plane in the drawing's view
    points.emplace_back(std::nan(""), 3, 0, 1);
    points.emplace_back(HUGE_VAL, -HUGE_VAL, 0, 1);
    const std::function<void()> views[] = {
        [] { drawingView(); },
        [] {
            drawingView();
            CVector::setperspective();
        },
        [&] {
            drawingView();
            CVector::V* cols[8] = {&CVector::vecx, &CVector::vecy, &CVector::vecz, &CVector::vec0,
                                   &CVector::vecix, &CVector::veciy, &CVector::veciz, &CVector::veci0};
            for (CVector::V* c : cols)
                *c = CVector::V{c->x + 0.3 * unit(rng), c->y + 0.3 * unit(rng), c->z + 0.3 * unit(rng), c->w};
        },
        [&] {
            CVector::V* cols[8] = {&CVector::vecix, &CVector::veciy, &CVector::veciz, &CVector::veci0,
                                   &CVector::pvecix, &CVector::pveciy, &CVector::pveciz, &CVector::pveci0};
            for (CVector::V* c : cols)
                *c = CVector::V{unit(rng), unit(rng), unit(rng), unit(rng)};
            CVector::perspec = 1;
        },
    };
    for (std::size_t v = 0; v < std::size(views); ++v) {
        reset();
        views[v]();
        std::vector<POINT> run(points.size());
        CVector::pixels(points.data(), points.size(), run.data());
        for (std::size_t i = 0; i < points.size(); ++i)
            EXPECT_EQ(CPoint(run[i]), CPoint(points[i])) << "view " << v << ", point " << i;
    }
}

}  // namespace
