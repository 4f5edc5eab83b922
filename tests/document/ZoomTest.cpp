// The drawing's camera commands: zoom in and out, fit, the initial zoom and centring
// on the selection, the standard views and perspective, panning and orbiting, the
// framing rectangle of the picture export, and the "Camera" and "Light" messages of
// the camera and light dialogs.
//
// The fresh global view is a screen of 1100 by 850 pixels centred on the eye, with
// world y pointing up the screen: at zoom factor z with the eye at (ex, ey) the world
// point (x, y) lies on the pixel (550 + (x - ex) / z, -425 + (y - ey) / z).
#include "support/FigureState.h"
#include "annotation/DimText.h"
#include "document/Draw.h"
#include "document/LightState.h"
#include "figure/Mouse.h"
#include "figure/Observer.h"
#include "figure/Subject.h"
#include "figures/Line.h"
#include "geometry/TVector.h"
#include "mesh/Mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;

CVector P(double x, double y, double z = 0) { return CVector(x, y, z, 1); }

double len(CVector v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// The pixel offset (with fraction) of world point w from the pixel of world point c.
// The screen maps 1100 units onto 1099 pixel steps, so offsets are a tenth of a
// percent short of the world distances; tests allow half a pixel.
std::pair<double, double> pixelOffset(CVector w, CVector c)
{
    const CVector a = w.getDepth(), b = c.getDepth();
    return {a.x - b.x, a.y - b.y};
}

// Records every message a subject sends, with the "Camera" answer's values copied.
class Recorder : public CObserver {
public:
    void SendNotify(CString message, void** data) override
    {
        messages.push_back(message.c_str());
        if (message == "Camera" && data) {
            const float* const* g = reinterpret_cast<const float* const*>(data);
            camera = {g[0][0], g[0][1], g[0][2], g[1][0], g[1][1], g[1][2], g[2][0], g[2][1], g[3][0]};
        }
    }
    std::vector<std::string> messages;
    std::vector<float> camera;  // eye x y z, target x y z, far, near, fov
};

// A subject standing in for a dialog that the drawing listens to.
class Dialog : public CSubject {};

class ZoomTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset();
        draw = std::make_unique<CDraw>();
    }
    void TearDown() override
    {
        draw.reset();
        reset();
    }
    // A new drawing on a fresh view, for each case of a table.
    void fresh()
    {
        TearDown();
        SetUp();
    }
    static void reset()
    {
        CMouse::reset();
        resetFigureState();
        CDimText::resetStatics();
        CLightState::reset();
    }
    CLine* line(CVector a, CVector b)
    {
        auto* l = new CLine(a, b);
        draw->create(l);
        return l;
    }
    // A layer of the drawing named name, hidden when hidden is set; f goes on it.
    void onLayer(CFigure* f, const char* name, bool hidden)
    {
        FLAYER l;
        l.name = name;
        l.clear = hidden;
        draw->veclayer.push_back(l);
        f->setLayer(l);
    }
    std::unique_ptr<CDraw> draw;
};

}  // namespace

// ---- zoom ------------------------------------------------------------------------------

TEST_F(ZoomTest, ZoomInAndOutScaleAboutTheEyeWithoutSelection)
{
    line(P(100, 0), P(300, 200));
    // Zoom in halves the factor, zoom out multiplies it by 1.5, as the view asks.
    struct Case {
        double factor;
        double pixelOf100;  // pixels from the centre to the world point (100, 0)
    } cases[] = {{0.5, 200}, {1.5, 100 / 1.5}, {2.0, 50}, {1.0, 100}};
    for (const Case& c : cases) {
        draw->setzoomrat(c.factor, nullptr);
        EXPECT_DOUBLE_EQ(draw->getzoomrat(), c.factor);
        EXPECT_NEAR(len(draw->cam.camor), 0.0, 1e-9) << "nothing selected: the eye stays";
        const auto [x, y] = pixelOffset(P(100, 0), draw->cam.camor);
        EXPECT_NEAR(x, c.pixelOf100, 0.5) << c.factor;
        EXPECT_NEAR(y, 0.0, 0.5);
    }
}

TEST_F(ZoomTest, ZoomCentresOnTheSelectionOrOnTheGivenFigure)
{
    CLine* a = line(P(100, 0), P(300, 200));
    CLine* b = line(P(-500, -100), P(-400, -300));
    draw->vs = {a, b};
    draw->setzoomrat(2.0, nullptr);
    // The union of both boxes is (-500, -300)..(300, 200): its centre (-100, -50).
    EXPECT_NEAR(draw->cam.camor.x, -100, 1e-9);
    EXPECT_NEAR(draw->cam.camor.y, -50, 1e-9);
    auto [x, y] = pixelOffset(P(300, 200), draw->cam.camor);
    EXPECT_NEAR(x, 200, 0.5);  // (300 - -100) / 2
    EXPECT_NEAR(y, 125, 0.5);  // (200 - -50) / 2

    // A figure given wins over the selection.
    draw->setzoomrat(0.5, a);
    EXPECT_NEAR(draw->cam.camor.x, 200, 1e-9);
    EXPECT_NEAR(draw->cam.camor.y, 100, 1e-9);
    std::tie(x, y) = pixelOffset(P(300, 200), draw->cam.camor);
    EXPECT_NEAR(x, 200, 0.5);  // (300 - 200) / 0.5
    EXPECT_NEAR(y, 200, 0.5);
    EXPECT_EQ(draw->undocList.size(), 2u);
}

TEST_F(ZoomTest, InitialZoomBringsTheEyeHomeAtFactorOne)
{
    draw->translatecam(P(40, -30));
    draw->setzoomrat(3.0, nullptr);
    draw->setinitzoom();
    EXPECT_DOUBLE_EQ(draw->getzoomrat(), 1.0);
    EXPECT_NEAR(len(draw->cam.camor), 0.0, 1e-9);
    const auto [x, y] = pixelOffset(P(100, 50), draw->cam.camor);
    EXPECT_NEAR(x, 100, 0.5);
    EXPECT_NEAR(y, 50, 0.5);
    EXPECT_EQ(std::string(draw->undocList.top().c_str()), "Init");
}

// The fit takes the larger of the width and height ratio of the figures and the page
// to the screen (1100 by 850 world units at factor 1) and centres on their box.
TEST_F(ZoomTest, FitTakesTheLargerRatioAndCentresOnTheFiguresElseThePage)
{
    struct Case {
        const char* what;
        CSize page;
        bool withLine;  // a line from (0, 0) up to (0, 1700)
        double ratio, cx, cy;
    } cases[] = {
        // The fit leaves a margin of 4 % of the window on every side: the box fills
        // 92 % of the window's width or height.
        {"empty drawing: the page alone, twice the screen wide", CSize(2200, -850), false, 2.0 / 0.92, 0, 0},
        {"equal ratios", CSize(2200, -1700), false, 2.0 / 0.92, 0, 0},
        // The page frame counts only without figures: the line, 1700 high, decides.
        {"a figure above the page: its own box", CSize(1100, -850), true, 1700.0 / 850 / 0.92, 0, 850},
    };
    for (const Case& c : cases) {
        fresh();
        draw->setPage(c.page);
        if (c.withLine)
            line(P(0, 0), P(0, 1700));
        draw->translatecam(P(77, 33));  // the fit starts again from the home position
        double d = 0;
        draw->setfitzoom(d);
        EXPECT_NEAR(d, c.ratio, 1e-9) << c.what;
        EXPECT_NEAR(draw->rzoom, c.ratio, 1e-9) << c.what;
        EXPECT_NEAR(draw->getzoomrat(), c.ratio, 1e-6) << c.what;
        EXPECT_NEAR(draw->cam.camor.x, c.cx, 1e-6) << c.what;
        EXPECT_NEAR(draw->cam.camor.y, c.cy, 1e-6) << c.what;
    }
}

TEST_F(ZoomTest, FitLeavesOutFiguresOnHiddenLayers)
{
    draw->setPage(CSize(1100, -850));
    onLayer(line(P(5000, 0), P(6000, 0)), "Hidden", true);
    double d = 0;
    draw->setfitzoom(d);
    // Nothing shown: the page frame, the screen's size, is fitted with its margin.
    EXPECT_NEAR(d, 1.0 / 0.92, 1e-9);
    EXPECT_NEAR(draw->cam.camor.x, 0, 1e-9);
}

TEST_F(ZoomTest, CentreGoesToTheFirstSelectedShownFigure)
{
    CLine* unselected = line(P(0, 0), P(10, 10));
    CLine* hidden = line(P(100, 100), P(200, 200));
    CLine* target = line(P(-300, 0), P(-100, 40));
    CLine* later = line(P(1000, 0), P(1200, 0));
    (void)unselected;
    onLayer(hidden, "Hidden", true);
    hidden->linestate = CFigure::D1;
    target->linestate = CFigure::D2;
    later->linestate = CFigure::D1;
    draw->setCenter(P(0, 0));
    EXPECT_NEAR(draw->cam.camor.x, -200, 1e-9);
    EXPECT_NEAR(draw->cam.camor.y, 20, 1e-9);

    // Without a selected shown figure nothing moves.
    target->linestate = CFigure::D0;
    later->linestate = CFigure::D3;
    draw->translatecam(P(5, 5) - draw->cam.camor);
    draw->setCenter(P(0, 0));
    EXPECT_NEAR(draw->cam.camor.x, 5, 1e-9);
    EXPECT_NEAR(draw->cam.camor.y, 5, 1e-9);
}

// ---- standard views and perspective --------------------------------------------------

TEST_F(ZoomTest, PerspectiveCommandTogglesTheProjectionOnly)
{
    const CVector eye = draw->cam.camor, look = draw->cam.vrz;
    ASSERT_EQ(CVector::getPerspective(), 0);
    draw->candraw = false;
    draw->perpective("perpective");
    EXPECT_NE(CVector::getPerspective(), 0);
    EXPECT_TRUE(draw->candraw);
    draw->perpective("perpective");
    EXPECT_EQ(CVector::getPerspective(), 0);
    EXPECT_NEAR(len(draw->cam.camor - eye), 0, 1e-12);
    EXPECT_NEAR(len(draw->cam.vrz - look), 0, 1e-12);
}

TEST_F(ZoomTest, StandardViewsChangeTheGlobalViewAndKeepTheProjection)
{
    line(P(0, 0), P(100, 100));
    const CVector eye = draw->cam.camor, look = draw->cam.vrz;
    for (bool perspective : {false, true}) {
        for (const char* name : {"front", "back", "left", "right", "top", "bottom", "NE", "NW", "SE", "SW"}) {
            if (bool(CVector::getPerspective()) != perspective)
                CVector::setperspective();
            draw->perpective(name);
            EXPECT_EQ(bool(CVector::getPerspective()), perspective) << name;
            EXPECT_NEAR(len(draw->cam.camor - eye), 0, 1e-12) << name;
            EXPECT_NEAR(len(draw->cam.vrz - look), 0, 1e-12) << name;
        }
    }
    // "top" looks down the y axis: a point up the y axis and one at the origin fall on
    // the same pixel, which they do not in the front view.
    CVector::setperspective();
    draw->perpective("front");
    CPoint a = P(0, 0), b = P(0, 100);
    EXPECT_FALSE(a == b);
    draw->perpective("top");
    a = P(0, 0);
    b = P(0, 100);
    EXPECT_EQ(a, b);
}

TEST_F(ZoomTest, PerspectiveKeyTiltsWhenSwitchingOnAndResetsWhenSwitchingOff)
{
    draw->perpective("perspective");
    EXPECT_NE(CVector::getPerspective(), 0);
    // The camera matrix turned by a quarter of pi about x: its y column too.
    const CVector y = CVector::getcamy();
    EXPECT_NEAR(std::fabs(y.z), std::sin(kPi / 4), 1e-9);
    draw->perpective("perspective");
    EXPECT_EQ(CVector::getPerspective(), 0);
    EXPECT_NEAR(CVector::getcamy().z, 0, 1e-9);
}

// ---- pan and orbit ----------------------------------------------------------------------

TEST_F(ZoomTest, PanByVectorMovesTheEye)
{
    draw->candraw = false;
    draw->translatecam(P(30, -40, 5));
    EXPECT_NEAR(len(draw->cam.camor - P(30, -40, 5)), 0, 1e-9);
    EXPECT_NEAR(len(draw->cam.target - (draw->cam.camor + draw->cam.vrz)), 0, 1e-9);
    EXPECT_TRUE(draw->candraw);
    // The new eye point is on the centre pixel, where the origin was.
    EXPECT_EQ(CPoint(P(30, -40)), CPoint(550, -425));
}

// The orbit turns the world about the pivot (the origin): a point keeps its distance
// from the screen centre and its angle about it changes by the turn.
TEST_F(ZoomTest, OrbitKeysAndDragTurnTheWorldAboutZ)
{
    struct Case {
        int sens;
        bool drag;
        double turn;  // magnitude, radians
    } cases[] = {{0, false, 0.1}, {1, false, 0.1}, {33, true, kPi / 2 / 10}};
    for (const Case& c : cases) {
        fresh();
        const CVector probe = P(100, 0);
        const auto [x0, y0] = pixelOffset(probe, P(0, 0));
        CMouse m;
        m.setPostPos(CPoint(7, 9));
        if (c.drag)
            draw->rotatecam(c.sens, P(100, 0), P(0, 100), false);  // a quarter turn swept
        else
            draw->rotatecam(c.sens, P(3, 3), P(3, 3), false);
        const auto [x1, y1] = pixelOffset(probe, P(0, 0));
        EXPECT_NEAR(std::hypot(x1, y1), std::hypot(x0, y0), 0.2) << c.sens;
        EXPECT_NEAR(std::fabs(std::atan2(y1, x1) - std::atan2(y0, x0)), c.turn, 3e-3) << c.sens;
        EXPECT_EQ(m.getPrevPos(), CPoint(7, 9)) << "the drag goes on from here";
        EXPECT_NEAR(len(draw->cam.camor), 0, 1e-12) << "the camera stays";
    }
}

TEST_F(ZoomTest, SwivelTurnsTheCameraAxes)
{
    const CVector x0 = draw->cam.vrx;
    draw->rotatecam(10, P(0, 0), P(0, 0), true);  // key step about y
    EXPECT_NEAR(std::acos(x0.x * draw->cam.vrx.x + x0.y * draw->cam.vrx.y + x0.z * draw->cam.vrx.z), 0.1, 1e-6);
    EXPECT_NEAR(len(draw->cam.vrx), 1, 1e-9);
    EXPECT_NEAR(len(draw->cam.camor), 0, 1e-12);
}

TEST_F(ZoomTest, RotationByAngleCentresOnTheSelectionFirst)
{
    CLine* l = line(P(100, 100), P(300, 300));
    l->linestate = CFigure::D1;
    const CVector x0 = draw->cam.vrx;
    draw->rotatecam(3, 0.5f, true);
    EXPECT_NEAR(draw->cam.camor.x, 200, 1e-9);
    EXPECT_NEAR(draw->cam.camor.y, 200, 1e-9);
    EXPECT_NEAR(std::acos(x0.x * draw->cam.vrx.x + x0.y * draw->cam.vrx.y), 0.5, 1e-6);
    // Axis codes other than 1, 2, 3 turn nothing.
    const CVector x1 = draw->cam.vrx;
    draw->rotatecam(7, 0.5f, true);
    EXPECT_NEAR(len(draw->cam.vrx - x1), 0, 1e-12);
}

// ---- export framing ---------------------------------------------------------------------

TEST_F(ZoomTest, AllBoxFramesTheShownFiguresInPixels)
{
    EXPECT_EQ(draw->getAllBox(), CRect(0, 0, 0, 0)) << "nothing shown";
    line(P(0, 0), P(100, 50));
    line(P(20, 10), P(60, 30));
    onLayer(line(P(-900, -900), P(900, 900)), "Hidden", true);
    // Top-left is the pixel of (0, 50), bottom-right that of (100, 0).
    EXPECT_EQ(draw->getAllBox(), CRect(550, -375, 650, -425));
}

// ---- dialogs --------------------------------------------------------------------------

TEST_F(ZoomTest, CameraMessageSetsTheCameraAndAnswersIt)
{
    Dialog camdlg;
    draw->setcamInterest(&camdlg);
    Recorder echo;
    draw->RegisterInterest(&echo);

    // The dialog's field of view equals the camera's: the near distance given stays
    // and the field of view follows from it: 2 atan(425 / 800), in degrees.
    float eye[3] = {0, 0, 500}, target[3] = {0, 0, 0}, planes[2] = {5000, 800}, fov[1] = {39.598f};
    void* data[4] = {eye, target, planes, fov};
    camdlg.notify("Camera", data);
    ASSERT_EQ(echo.messages, std::vector<std::string>{"Camera"});
    const float fovFromNear = float(2 * std::atan(425.0 / 800) * 180 / kPi);  // 55.916...
    const std::vector<float> expected = {0, 0, 500, 0, 0, 0, 5000, 800, fovFromNear};
    ASSERT_EQ(echo.camera.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(echo.camera[i], expected[i], 1e-3) << i;
    EXPECT_NEAR(len(draw->cam.vrz - P(0, 0, -1)), 0, 1e-6) << "looks down the z axis";

    // The camera dialog is filled with the same values, the field of view as an int.
    float p[3], t[3], fn[2];
    int f = 0;
    void* g0[3] = {&p[0], &p[1], &p[2]};
    void* g1[3] = {&t[0], &t[1], &t[2]};
    void* g2[2] = {&fn[0], &fn[1]};
    void* g3[1] = {&f};
    void** groups[4] = {g0, g1, g2, g3};
    draw->getcampara(groups);
    EXPECT_FLOAT_EQ(p[2], 500);
    EXPECT_FLOAT_EQ(t[2], 0);
    EXPECT_FLOAT_EQ(fn[0], 5000);
    EXPECT_FLOAT_EQ(fn[1], 800);
    EXPECT_EQ(f, 55);

    // A new field of view sets the near distance instead: 425 / tan(30 degrees).
    fov[0] = 60;
    camdlg.notify("Camera", data);
    EXPECT_NEAR(echo.camera[7], 425 / std::tan(kPi / 6), 1e-2);
    EXPECT_NEAR(echo.camera[8], 60, 1e-4);
    draw->Unregister(&echo);
}

TEST_F(ZoomTest, MalformedDialogMessagesChangeNothing)
{
    Recorder echo;
    draw->RegisterInterest(&echo);
    const CVector eye = draw->cam.camor;
    const float n = draw->cam.getnearplane();
    const float gloss = CLightState::m_gls;
    float good[3] = {1, 2, 3}, bad[3] = {1, NAN, 3}, planes[2] = {5000, 800}, fov[1] = {50};
    void* missing[4] = {good, good, nullptr, fov};
    void* notANumber[4] = {bad, good, planes, fov};
    draw->SendNotify("Camera", nullptr);
    draw->SendNotify("Camera", missing);
    draw->SendNotify("Camera", notANumber);
    draw->SendNotify("Light", nullptr);
    draw->SendNotify("Zoom", notANumber);
    EXPECT_TRUE(echo.messages.empty());
    EXPECT_NEAR(len(draw->cam.camor - eye), 0, 1e-12);
    EXPECT_FLOAT_EQ(draw->cam.getnearplane(), n);
    EXPECT_FLOAT_EQ(CLightState::m_gls, gloss);
    draw->Unregister(&echo);
}

TEST_F(ZoomTest, LightMessageSetsTheShadingLightAndFillsTheDialog)
{
    Dialog lightdlg;
    draw->setgeneralInterest(&lightdlg);
    float specular[4] = {0.5f, 0.5f, 0.5f, 0.25f}, amb[3] = {0.1f, 0.2f, 0.3f}, diff[3] = {0.4f, 0.5f, 0.6f}, pos[3] = {10, 20, 30};
    void* data[4] = {specular, amb, diff, pos};
    lightdlg.notify("Light", data);
    EXPECT_DOUBLE_EQ(CLightState::M_spec.r, 0.5);
    EXPECT_DOUBLE_EQ(CLightState::M_spec.g, 0.5);
    EXPECT_DOUBLE_EQ(CLightState::M_spec.b, 0.5);
    EXPECT_FLOAT_EQ(CLightState::m_gls, 0.25f);
    EXPECT_NEAR(CLightState::S_diff.b, 0.6, 1e-6);
    EXPECT_NEAR(CLightState::lsou.z, 30, 1e-9);

    int sr = -1, sg = -1, a[3] = {-1, -1, -1}, d[3] = {-1, -1, -1};
    float x[3] = {0, 0, 0};
    void* g0[2] = {&sr, &sg};
    void* g1[3] = {&a[0], &a[1], &a[2]};
    void* g2[3] = {&d[0], &d[1], &d[2]};
    void* g3[3] = {&x[0], &x[1], &x[2]};
    void** groups[4] = {g0, g1, g2, g3};
    draw->getlightpara(groups);
    // Values times 255, truncated: 127.5, 63.75; 25.5, 51, 76.5; 102, 127.5, 153.
    EXPECT_EQ(sr, 127);
    EXPECT_EQ(sg, 63);
    EXPECT_EQ(a[0], 25);
    EXPECT_EQ(a[1], 51);
    EXPECT_EQ(a[2], 76);
    EXPECT_EQ(d[0], 102);
    EXPECT_EQ(d[1], 127);
    EXPECT_EQ(d[2], 153);
    EXPECT_FLOAT_EQ(x[0], 10);
    EXPECT_FLOAT_EQ(x[1], 20);
    EXPECT_FLOAT_EQ(x[2], 30);
}
