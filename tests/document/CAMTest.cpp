// The view camera against hand-worked frames: the near distance from the field of
// view, pan, walk, orbit and zoom as camera matrices, the projection switches, and
// the 200-byte camera record read back by an independent decoder. Every test starts
// from an identity world matrix, so world and work-plane coordinates coincide.
#include "document/CAM.h"
#include "document/Memento.h"
#include "geometry/ViewFixture.h"

#include "platform/File.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace {

constexpr double kTol = 1e-9;

void expectXYZ(const CVector& v, double x, double y, double z, double tol = kTol)
{
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

void expectXYZ(const CVector::V& v, double x, double y, double z, double tol = kTol)
{
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

float f32At(const std::vector<uint8_t>& bytes, std::size_t offset)
{
    uint32_t bits = 0;
    for (int i = 3; i >= 0; --i)
        bits = (bits << 8) | bytes.at(offset + std::size_t(i));
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// Every stored field of the camera, for "nothing changed" checks.
struct CamState {
    CVector v[6];
    float fov, zoom;
    explicit CamState(const CCAM& c)
        : v{c.camor, c.target, c.vrx, c.vry, c.vrz, c.worldor}, fov(c.fov), zoom(CCAM::zoom_r)
    {
    }
    bool operator==(const CamState& o) const
    {
        for (int i = 0; i < 6; ++i)
            if (!sameBits(v[i].x, o.v[i].x) || !sameBits(v[i].y, o.v[i].y) || !sameBits(v[i].z, o.v[i].z) ||
                !sameBits(v[i].w, o.v[i].w))
                return false;
        return sameBits(double(fov), double(o.fov)) && sameBits(double(zoom), double(o.zoom));
    }
};

class CamTest : public GlobalViewTest {
protected:
    void SetUp() override
    {
        GlobalViewTest::SetUp();
        identityView();
        cam.initCam();
    }

    // A camera with every stored field distinct, for record tests.
    static void fillDistinct(CCAM& c)
    {
        c.camor = CVector(1.5, -2.25, 3.125, 1);
        c.target = CVector(4, 5, 6, 1);
        c.vrx = CVector(0.5, 0.25, -0.125, 0);
        c.vry = CVector(-7, 8, 9, 0);
        c.vrz = CVector(10, -11, 12, 1);
        c.worldor = CVector(13, 14, -15, 1);
        c.fov = 47.5f;
        CCAM::zoom_r = 2.5f;
    }

    CCAM cam;
};

// ---- near distance and field of view ------------------------------------------------

TEST_F(CamTest, NearDistanceFollowsFieldOfViewAndScreenHeight)
{
    // fov = 39.598 degrees (single precision 39.5979995728), half angle 19.799 degrees
    // = 0.3455577 rad, tan = 0.3600024; half the screen height 850 / 2 = 425;
    // 425 / 0.3600024 = 1180.5476.
    GlobalViewTest::reset();
    CCAM fresh;
    EXPECT_NEAR(CVector::n, 1180.5476, 1e-3);
    EXPECT_FLOAT_EQ(fresh.getfov(), 39.598f);

    // 60 degrees: 425 / tan(30 deg) = 425 * sqrt(3) = 736.1216.
    fresh.setfov(60.0f);
    EXPECT_NEAR(CVector::n, 736.1216, 1e-3);

    // A screen 601 pixels high gives Sy = -600: 300 / 0.3600024 = 833.3278.
    CVector::setScreen(801, 601);
    CCAM onSmallScreen;
    EXPECT_NEAR(CVector::n, 833.3278, 1e-3);
}

TEST_F(CamTest, SetFovWithTheCurrentValueDerivesItFromTheNearDistance)
{
    // Unchanged near distance: the same field of view comes back.
    cam.setfov(cam.getfov());
    EXPECT_NEAR(cam.getfov(), 39.598, 1e-4);

    // n = 425 on a screen 850 high: z = 2 * 425 / 850 = 1, fov = 2 atan(1) = 90 deg.
    cam.setnearplane(425.0f);
    cam.setfov(cam.getfov());
    EXPECT_NEAR(cam.getfov(), 90.0, 1e-4);
    EXPECT_DOUBLE_EQ(CVector::n, 425.0);  // deriving leaves the near distance alone
}

TEST_F(CamTest, FieldOfViewWithoutFiniteNearDistanceIsIgnored)
{
    const double before = CVector::n;
    for (float bad : {0.0f, -10.0f, 180.0f, 200.0f, std::numeric_limits<float>::quiet_NaN()}) {
        cam.setfov(bad);
        EXPECT_FLOAT_EQ(cam.getfov(), 39.598f) << bad;
        EXPECT_DOUBLE_EQ(CVector::n, before) << bad;
    }
}

TEST_F(CamTest, PlanesAndScreenReachTheGlobalView)
{
    cam.setfarplane(5000.0f);
    cam.setnearplane(250.0f);
    EXPECT_DOUBLE_EQ(CVector::f, 5000.0);
    EXPECT_FLOAT_EQ(cam.getnearplane(), 250.0f);
    EXPECT_FLOAT_EQ(cam.getfarplane(), 5000.0f);
    // Default screen 1100 x 850: right edge 550, top edge 425.
    expectXYZ(cam.getScreen(), 550, 425, 0);
}

// ---- frame set-up ----------------------------------------------------------------------

TEST_F(CamTest, InitCamLooksDownMinusZWithYPointingDown)
{
    expectXYZ(cam.camor, 0, 0, 0);
    expectXYZ(cam.target, 0, 0, -1);
    expectXYZ(cam.vrx, 1, 0, 0);
    expectXYZ(cam.vry, 0, -1, 0);
    expectXYZ(cam.vrz, 0, 0, -1);
    EXPECT_EQ(CCAM::zoom_r, 1.0f);
    EXPECT_EQ(CCAM::zoom_pr, 1.0f);
    expectXYZ(CVector::pvecx, 1, 0, 0);
    expectXYZ(CVector::pvecy, 0, -1, 0);
    expectXYZ(CVector::pvecz, 0, 0, -1);
    expectXYZ(CVector::pvec0, 0, 0, 0);
    // diag(1, -1, -1) is its own inverse.
    expectXYZ(CVector::pveciy, 0, -1, 0);
    // A world point below the centre (larger y) lies lower on the screen.
    CPoint up = CVector(0, -100, 0, 1), down = CVector(0, 100, 0, 1);
    EXPECT_GT(down.y, up.y);
}

TEST_F(CamTest, SetcamBuildsTheFrameFromThePreviousXAxis)
{
    // Eye (0, 0, 100) at the origin: z = (0, 0, -1); y = x * z = (1,0,0) x (0,0,-1)
    // = (0, 1, 0); x = z * y = (0,0,-1) x (0,1,0) = (1, 0, 0).
    cam.setcam(CVector(0, 0, 100, 1), CVector(0, 0, 0, 1));
    expectXYZ(cam.vrz, 0, 0, -1);
    expectXYZ(cam.vry, 0, 1, 0);
    expectXYZ(cam.vrx, 1, 0, 0);
    expectXYZ(CVector::pvecy, 0, 1, 0);
    expectXYZ(CVector::pvec0, 0, 0, 100);
    expectXYZ(cam.target, 0, 0, 0);

    // Eye equal to the target: only the two points are stored.
    const CVector::V before = CVector::pvecx;
    cam.setcam(CVector(5, 5, 5, 1), CVector(5, 5, 5, 1));
    expectXYZ(cam.camor, 5, 5, 5);
    expectXYZ(cam.target, 5, 5, 5);
    expectXYZ(cam.vry, 0, 1, 0);
    EXPECT_TRUE(sameBits(CVector::pvecx, before));
    expectXYZ(CVector::pvec0, 0, 0, 100);
}

TEST_F(CamTest, SetcamAlongTheCurrentXAxisStillGivesAFrame)
{
    // Looking along x = (1, 0, 0): x * z vanishes. The previous y axis (0, -1, 0)
    // gives x = z * y = (1,0,0) x (0,-1,0) = (0, 0, -1), then y = x * z = (0, -1, 0).
    cam.setcam(CVector(0, 0, 0, 1), CVector(100, 0, 0, 1));
    expectXYZ(cam.vrz, 1, 0, 0);
    expectXYZ(cam.vrx, 0, 0, -1);
    expectXYZ(cam.vry, 0, -1, 0);
    for (const CVector::V* c : {&CVector::pvecx, &CVector::pvecy, &CVector::pvecz, &CVector::pvecix})
        EXPECT_TRUE(std::isfinite(c->x) && std::isfinite(c->y) && std::isfinite(c->z));
}

// ---- pan and walk ---------------------------------------------------------------------

TEST_F(CamTest, KeyPanAndWalkSteps)
{
    // Axes after initCam: vrx (1,0,0), vry (0,-1,0), vrz (0,0,-1).
    struct Case {
        int sens;
        double x, y, z;
    } cases[] = {
        {0, -20, 0, 0}, {1, 20, 0, 0},   // -/+ 20 along vrx
        {10, 0, 20, 0}, {11, 0, -20, 0},  // -/+ 20 along vry = (0, -1, 0)
        {20, 0, 0, -5}, {21, 0, 0, 5},   // +/- 5 along vrz = (0, 0, -1)
        {7, 0, 0, 0},                    // unknown code: no move
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sens);
        cam.initCam();
        const CVector p(3, 4, 0, 1);
        cam.Translate(c.sens, p, p);
        expectXYZ(cam.camor, c.x, c.y, c.z);
        expectXYZ(CVector::pvec0, c.x, c.y, c.z);
        expectXYZ(cam.target, c.x, c.y, c.z - 1);
    }
}

TEST_F(CamTest, DragPanTakesThePixelStep)
{
    // From pixel (100, -200) to (130, -210): dx = 30, dy = -10.
    const CVector from(CPoint(100, -200)), to(CPoint(130, -210));
    struct Case {
        int sens;
        double x, y;
    } cases[] = {{0, -30, 10}, {1, 0, 10}, {2, -30, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sens);
        cam.initCam();
        cam.Translate(c.sens, from, to);
        expectXYZ(cam.camor, c.x, c.y, 0);
        expectXYZ(CVector::pvec0, c.x, c.y, 0);
    }

    // Other codes: minus the world point under pixel (30, -10). That pixel is the view
    // point (30 - 550, 10 - 425, n) = (-520, -415, n); P = diag(1, -1, -1) takes it to
    // (-520, 415, -n), so the eye goes to (520, -415, n).
    cam.initCam();
    cam.Translate(5, from, to);
    expectXYZ(cam.camor, 520, -415, CVector::n, 1e-6);
}

TEST_F(CamTest, MovingToABoxCentre)
{
    CAABB box;
    CVector a(0, 0, 0, 1), b(100, 200, 0, 1);
    box.add(a);
    box.add(b);

    cam.setcamorigin(&box);
    expectXYZ(cam.camor, 50, 100, 0);
    expectXYZ(cam.target, 50, 100, -1);
    cam.setcamorigin(nullptr);
    expectXYZ(cam.camor, 0, 0, 0);
    expectXYZ(CVector::pvec0, 0, 0, 0);

    // Top-left: afterwards pixel (0, 0) shows the box centre.
    cam.setcamtopleft(&box);
    expectXYZ(CVector(CPoint(0, 0)), 50, 100, 0, 1e-6);
}

// ---- orbit ------------------------------------------------------------------------------

TEST_F(CamTest, CameraTurnsItsAxesAboutTheEye)
{
    const double c = std::cos(0.1), s = std::sin(0.1);
    // Axes from (1,0,0), (0,-1,0), (0,0,-1) through the key turns of 0.1 rad.
    struct Case {
        int sens;
        double x[3], y[3], z[3];
    } cases[] = {
        {0, {c, s, 0}, {s, -c, 0}, {0, 0, -1}},     // about z by +0.1
        {1, {c, -s, 0}, {-s, -c, 0}, {0, 0, -1}},   // about z by -0.1
        {10, {c, 0, -s}, {0, -1, 0}, {-s, 0, -c}},  // about y by +0.1
        {11, {c, 0, s}, {0, -1, 0}, {s, 0, -c}},    // about y by -0.1
        {20, {1, 0, 0}, {0, -c, -s}, {0, s, -c}},   // about x by +0.1
        {21, {1, 0, 0}, {0, -c, s}, {0, -s, -c}},   // about x by -0.1
        {99, {1, 0, 0}, {0, -1, 0}, {0, 0, -1}},    // unknown code
    };
    const CVector p(1, 2, 0, 1);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.sens);
        cam.initCam();
        cam.Translate(CVector(10, 20, 30, 1));
        cam.Rotate(k.sens, p, p, true);
        expectXYZ(cam.vrx, k.x[0], k.x[1], k.x[2]);
        expectXYZ(cam.vry, k.y[0], k.y[1], k.y[2]);
        expectXYZ(cam.vrz, k.z[0], k.z[1], k.z[2]);
        expectXYZ(CVector::pvecz, k.z[0], k.z[1], k.z[2]);
        expectXYZ(cam.camor, 10, 20, 30);
        expectXYZ(cam.target, 10 + k.z[0], 20 + k.z[1], 30 + k.z[2]);
    }

    // The angle form: a quarter turn about x takes y (0,-1,0) to (0,0,-1) and
    // z (0,0,-1) to (0,1,0).
    cam.initCam();
    cam.Rotate(1, float(pi / 2), true);
    expectXYZ(cam.vry, 0, 0, -1, 1e-6);
    expectXYZ(cam.vrz, 0, 1, 0, 1e-6);
    expectXYZ(cam.target, 0, 1, 0, 1e-6);
}

TEST_F(CamTest, DragTurnsByATenthOfTheSweptAngle)
{
    // Pixel (650, -425) is the view point (100, 0), at angle 0 about the view centre;
    // pixel (550, -525) is (0, 100), at pi/2. A tenth: pi/20 about z.
    const double c = std::cos(pi / 20), s = std::sin(pi / 20);
    cam.Rotate(33, CVector(CPoint(650, -425)), CVector(CPoint(550, -525)), true);
    expectXYZ(cam.vrx, c, s, 0, 1e-6);

    // From (-100, 100) at 3pi/4 to (-100, -100) at -3pi/4 the short way is +pi/2
    // across the negative x axis, not -3pi/2.
    cam.initCam();
    cam.Rotate(33, CVector(CPoint(450, -525)), CVector(CPoint(450, -325)), true);
    expectXYZ(cam.vrx, c, s, 0, 1e-6);
}

TEST_F(CamTest, WorldTurnsAboutThePivotWhenTheCameraStays)
{
    // A quarter turn about z about (100, 0, 0): the origin goes to (100, -100, 0), the
    // x axis to (0, 1, 0).
    cam.worldor = CVector(100, 0, 0, 1);
    const CVector::V camx = CVector::pvecx;
    cam.Rotate(3, float(pi / 2), false);
    expectXYZ(CVector::vec0, 100, -100, 0, 1e-5);
    expectXYZ(CVector::vecx, 0, 1, 0, 1e-6);
    expectXYZ(CVector::vecy, -1, 0, 0, 1e-6);
    EXPECT_TRUE(sameBits(CVector::pvecx, camx));
    expectXYZ(cam.vrx, 1, 0, 0);
}

// ---- zoom ---------------------------------------------------------------------------------

TEST_F(CamTest, ZoomIsAbsoluteAndAboutTheEye)
{
    cam.Translate(CVector(10, 20, 30, 1));
    cam.zoom(2.0f);
    cam.zoom(2.0f);
    EXPECT_EQ(cam.getzoom(), 2.0f);
    expectXYZ(CVector::pvecx, 2, 0, 0);
    expectXYZ(CVector::pvecy, 0, -2, 0);
    expectXYZ(CVector::pvecz, 0, 0, -1);
    expectXYZ(CVector::pvec0, 10, 20, 30);
    expectXYZ(cam.vrx, 2, 0, 0);
    // A factor above 1 shows more: one pixel to the right is 2 world units.
    const CVector a(CPoint(550, -425)), b(CPoint(551, -425));
    EXPECT_NEAR(b.x - a.x, 2.0, 1e-9);

    cam.zoom(0.5f);
    cam.zoom(0.5f);
    expectXYZ(CVector::pvecx, 0.5, 0, 0);
    cam.initZoom();  // zoom by 1 / 0.5 = 2
    EXPECT_EQ(cam.getzoom(), 2.0f);
    expectXYZ(CVector::pvecy, 0, -2, 0);
}

TEST_F(CamTest, ZoomKeepsTheOrientationOfATurnedCamera)
{
    // A turn of pi/6 about x: y = (0, -c, -s), z = (0, s, -c). The zoom scales the
    // world x and y of each axis: y = (0, -2c, -s), z = (0, 2s, -c).
    const double c = std::cos(pi / 6), s = std::sin(pi / 6);
    cam.Rotate(1, float(pi / 6), true);
    cam.zoom(2.0f);
    expectXYZ(cam.vry, 0, -2 * c, -s, 1e-6);
    expectXYZ(cam.vrz, 0, 2 * s, -c, 1e-6);
    expectXYZ(CVector::pvecy, 0, -2 * c, -s, 1e-6);
}

TEST_F(CamTest, TurningAZoomedCameraKeepsItsZoom)
{
    // Zoom 2, then a turn of pi/6 about x: the frame is the turned one scaled as above,
    // and a later zoom to 3 scales it by 3, not by 3 / 2.
    const double c = std::cos(pi / 6), s = std::sin(pi / 6);
    cam.zoom(2.0f);
    cam.Rotate(1, float(pi / 6), true);
    EXPECT_EQ(cam.getzoom(), 2.0f);
    expectXYZ(cam.vry, 0, -2 * c, -s, 1e-6);
    cam.zoom(3.0f);
    expectXYZ(cam.vry, 0, -3 * c, -s, 1e-6);
    expectXYZ(cam.vrx, 3, 0, 0, 1e-6);

    // The same through setcam: looking from (0, 0, 100) at the origin, zoomed 3.
    cam.setcam(CVector(0, 0, 100, 1), CVector(0, 0, 0, 1));
    expectXYZ(CVector::pvecx, 3, 0, 0, 1e-6);
    EXPECT_EQ(cam.getzoom(), 3.0f);
}

TEST_F(CamTest, ZoomFactorsWithoutMeaningAreIgnored)
{
    cam.zoom(2.0f);
    for (float bad : {0.0f, -1.0f, std::numeric_limits<float>::infinity(),
                      std::numeric_limits<float>::quiet_NaN()}) {
        cam.zoom(bad);
        EXPECT_EQ(cam.getzoom(), 2.0f) << bad;
        expectXYZ(CVector::pvecx, 2, 0, 0);
    }
}

// ---- projection -------------------------------------------------------------------------

TEST_F(CamTest, PerspectiveTiltsTheCameraAndBack)
{
    CAABB box;
    // On: P := Rx(pi/4) * diag(1, -1, -1); y column (0, -r, -r), z column (0, r, -r)
    // with r = sqrt(1/2).
    const double r = std::sqrt(0.5);
    cam.setPerspective(box);
    EXPECT_EQ(CVector::getPerspective(), 1);
    expectXYZ(CVector::pvecx, 1, 0, 0, 1e-9);
    expectXYZ(CVector::pvecy, 0, -r, -r, 1e-9);
    expectXYZ(CVector::pvecz, 0, r, -r, 1e-9);

    // Off: back to the initial camera.
    cam.zoom(2.0f);
    cam.setPerspective(box);
    EXPECT_EQ(CVector::getPerspective(), 0);
    expectXYZ(CVector::pvecy, 0, -1, 0);
    expectXYZ(CVector::pvecz, 0, 0, -1);
    EXPECT_EQ(cam.getzoom(), 1.0f);
}

TEST_F(CamTest, StandardViewsByName)
{
    CAABB box;
    // "top": world y axis (0, 0, -1), origin n above along y, plane snap "top".
    cam.setCamview("top", box);
    expectXYZ(CVector::vecy, 0, 0, -1);
    expectXYZ(CVector::vec0, 0, CVector::n, 0);
    EXPECT_EQ(CVector::getplanesnap(), CVector::top);
    EXPECT_EQ(CVector::getPerspective(), 0);

    // The perspective switch of this name toggles the flag and leaves the world.
    cam.setCamview("perpective", box);
    EXPECT_EQ(CVector::getPerspective(), 1);
    cam.setCamview("perpective", box);
    EXPECT_EQ(CVector::getPerspective(), 0);
    expectXYZ(CVector::vecy, 0, 0, -1);

    // Unknown names change nothing.
    cam.setCamview("sideways", box);
    expectXYZ(CVector::vecy, 0, 0, -1);
    EXPECT_EQ(CVector::getPerspective(), 0);
}

// ---- copies -------------------------------------------------------------------------------

TEST_F(CamTest, CopyKeepsFrameAndFieldOfViewAndLeavesTheView)
{
    cam.setcam(CVector(0, 0, 100, 1), CVector(0, 0, 0, 1));
    cam.worldor = CVector(7, 8, 9, 1);
    cam.setfov(60.0f);
    const double near = CVector::n;
    std::unique_ptr<CFigure> copy(cam.generateCopy());
    auto* c = dynamic_cast<CCAM*>(copy.get());
    ASSERT_NE(c, nullptr);
    expectXYZ(c->camor, 0, 0, 100);
    expectXYZ(c->vry, 0, 1, 0);
    expectXYZ(c->worldor, 7, 8, 9);
    EXPECT_EQ(c->getfov(), 60.0f);
    EXPECT_DOUBLE_EQ(CVector::n, near);
}

TEST_F(CamTest, RestoredRecordBringsTheZoomFactorsBack)
{
    // Zoom 2, record, zoom 3, restore: the factor, the axes and the camera matrix are
    // those of zoom 2 again, and zooms from there scale the frame by factor / 2.
    cam.zoom(2.0f);
    CMemento atTwo(&cam);
    cam.zoom(3.0f);
    expectXYZ(CVector::pvecx, 3, 0, 0);

    atTwo.Restore();
    EXPECT_EQ(cam.getzoom(), 2.0f);
    expectXYZ(cam.vrx, 2, 0, 0);
    expectXYZ(CVector::pvecx, 2, 0, 0);
    expectXYZ(CVector::pvecy, 0, -2, 0);
    // The view's zoom step doubles the factor: 2 -> 4.
    cam.zoom(cam.getzoom() * 2);
    EXPECT_EQ(cam.getzoom(), 4.0f);
    expectXYZ(CVector::pvecx, 4, 0, 0);
    expectXYZ(CVector::pvecy, 0, -4, 0);

    cam.zoom(2.0f);  // absolute: 4 -> 2
    expectXYZ(CVector::pvecx, 2, 0, 0);

    // The record kept its factor while the live camera zoomed on; a copy of the record
    // (the redo path) keeps it too, and so does the record it writes.
    cam.zoom(5.0f);
    std::unique_ptr<CFigure> again(atTwo.getM());
    auto* c = dynamic_cast<CCAM*>(again.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getzoom(), 2.0f);
    EXPECT_EQ(cam.getzoom(), 5.0f);
    CMemFile file;
    c->savefile(file);
    EXPECT_EQ(f32At(file.bytes(), 196), 2.0f);
    cam.initCam();  // the factors are shared: leave them at 1 for the next test
}

// ---- CAMRECORD -------------------------------------------------------------------------------

TEST_F(CamTest, RecordLayoutByIndependentDecoding)
{
    fillDistinct(cam);
    CMemFile file;
    cam.savefile(file);
    const std::vector<uint8_t>& bytes = file.bytes();
    ASSERT_EQ(bytes.size(), 200u);
    struct Field {
        std::size_t at;
        double x, y, z, w;
    } fields[] = {
        {0, 1.5, -2.25, 3.125, 1},   // camor
        {32, 4, 5, 6, 1},            // target
        {64, 0.5, 0.25, -0.125, 0},  // vrx
        {96, -7, 8, 9, 0},           // vry
        {128, 10, -11, 12, 1},       // vrz
        {160, 13, 14, -15, 1},       // worldor
    };
    for (const Field& f : fields) {
        SCOPED_TRACE(f.at);
        EXPECT_EQ(f64At(bytes, f.at), f.x);
        EXPECT_EQ(f64At(bytes, f.at + 8), f.y);
        EXPECT_EQ(f64At(bytes, f.at + 16), f.z);
        EXPECT_EQ(f64At(bytes, f.at + 24), f.w);
    }
    EXPECT_EQ(f32At(bytes, 192), 47.5f);
    EXPECT_EQ(f32At(bytes, 196), 2.5f);
}

TEST_F(CamTest, RecordRoundTripsByteIdentically)
{
    fillDistinct(cam);
    CMemFile first;
    cam.savefile(first);

    CCAM::zoom_r = 1.0f;
    CCAM back;
    CMemFile in(first.bytes());
    back.openfile(in);
    EXPECT_EQ(in.GetPosition(), 200u);
    EXPECT_EQ(CCAM::zoom_r, 2.5f);
    EXPECT_EQ(back.fov, 47.5f);

    CMemFile second;
    back.savefile(second);
    EXPECT_EQ(second.bytes(), first.bytes());
}

// A view in perspective writes -1 as its view axis's w and nothing else differs; a
// record read back brings its projection back, perspective or parallel, whatever the
// view showed before, and the axis keeps the w a camera sets up.
TEST_F(CamTest, TheRecordKeepsThePerspectiveSwitchInTheViewAxisW)
{
    cam.zoom(1.5f);
    CMemFile parallel;
    cam.savefile(parallel);
    CVector::setperspective();
    CMemFile perspective;
    cam.savefile(perspective);
    const std::vector<uint8_t>& a = parallel.bytes();
    const std::vector<uint8_t>& b = perspective.bytes();
    ASSERT_EQ(b.size(), 200u);
    EXPECT_EQ(f64At(a, 152), 1.0);
    EXPECT_EQ(f64At(b, 152), -1.0);
    for (std::size_t i = 0; i < a.size(); ++i)
        if (i < 152 || i >= 160) {
            EXPECT_EQ(a[i], b[i]) << "byte " << i;
        }

    struct Case {
        const std::vector<uint8_t>* record;
        bool before, after;
    } cases[] = {{&b, false, true}, {&b, true, true}, {&a, true, false}, {&a, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.before) + " -> " + std::to_string(c.after));
        if ((CVector::getPerspective() != 0) != c.before)
            CVector::setperspective();
        CCAM back;
        CMemFile in(*c.record);
        back.openfile(in);
        EXPECT_EQ(CVector::getPerspective() != 0, c.after);
        EXPECT_EQ(back.vrz.w, 1.0);
        CMemFile again;
        back.savefile(again);
        EXPECT_EQ(again.bytes(), *c.record) << "saved again as read";
    }
    if (CVector::getPerspective())
        CVector::setperspective();
}

TEST_F(CamTest, ZoomAfterOpenStartsFromTheStoredFactor)
{
    // Stored at zoom 2: the axes carry the factor. Zooming to 4 afterwards scales the
    // applied frame by 4 / 2.
    cam.zoom(2.0f);
    CMemFile file;
    cam.savefile(file);
    cam.initCam();  // zoom factors back to 1

    CCAM back;
    CMemFile in(file.bytes());
    back.openfile(in);
    back.Update();
    back.zoom(4.0f);
    expectXYZ(CVector::pvecx, 4, 0, 0, 1e-9);
}

TEST_F(CamTest, CutOffOrCorruptRecordThrowsAndChangesNothing)
{
    CCAM source;
    fillDistinct(source);
    CMemFile file;
    source.savefile(file);
    const std::vector<uint8_t> good = file.bytes();

    cam.initCam();
    cam.worldor = CVector(1, 2, 3, 1);
    const CamState before(cam);
    for (std::size_t len : {std::size_t(0), std::size_t(1), std::size_t(100), std::size_t(196), std::size_t(199)}) {
        SCOPED_TRACE(len);
        CMemFile cut(std::vector<uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(len)));
        EXPECT_THROW(cam.openfile(cut), CFileException);
        EXPECT_TRUE(CamState(cam) == before);
        CMemFile cut2(std::vector<uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(len)));
        EXPECT_THROW(cam.Readfile(cut2), CFileException);
    }

    // A NaN coordinate, a zero zoom factor: invalid, nothing taken.
    auto corrupt = [&](std::size_t at, const void* value, std::size_t size) {
        std::vector<uint8_t> bad = good;
        std::memcpy(bad.data() + at, value, size);
        return bad;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const float zero = 0.0f;
    for (const std::vector<uint8_t>& bad : {corrupt(72, &nan, 8), corrupt(196, &zero, 4)}) {
        CMemFile in(bad);
        try {
            cam.openfile(in);
            ADD_FAILURE() << "corrupt record accepted";
        } catch (const CFileException& e) {
            EXPECT_EQ(e.m_cause, CFileException::invalidFile);
        }
        EXPECT_TRUE(CamState(cam) == before);
    }
}

TEST_F(CamTest, ReadfileSkipsExactlyOneRecord)
{
    CMemFile file;
    cam.savefile(file);
    writeI32(file, 12345);  // the first figure entry
    CMemFile in(file.bytes());
    const CamState before(cam);
    EXPECT_EQ(cam.Readfile(in), 200);
    EXPECT_EQ(readI32(in), 12345);
    EXPECT_TRUE(CamState(cam) == before);
}

}  // namespace
