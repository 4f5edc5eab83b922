// The 3-D views as a user meets them on a real X server: Ctrl with the wheel keeps the
// point under the pointer in every named view, parallel and in perspective, and point
// mode's markers go with point mode, however it is left, in every view.
#include "XvfbUser.h"

#include "support/PrintedPage.h"

#include <cmath>
#include <functional>
#include <string>

namespace {

using zar::xvfbuser::P;
using zar::xvfbuser::UserTest;
using zar::xvfbuser::xdotool;

constexpr UINT kSelectTool = 5043, kFit = 5018, kPerspective = 40142;
constexpr UINT kFront = 40149, kTop = 40147, kLeft = 40151, kSouthEast = 40160;
constexpr UINT kPointMode = 40143, kSaveAs = 57604;
constexpr int kPngType = 5;

class ThreeDViewUser : public UserTest {
protected:
    // The pixels of the node markers' red rings and the selection handles' blue.
    static int markerPixels(const QImage& img)
    {
        int n = zar::xvfbuser::handlePixels(img);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QRgb c = img.pixel(x, y);
                n += qRed(c) > 200 && qGreen(c) < 70 && qBlue(c) < 70;
            }
        return n;
    }
    // One wheel notch with Ctrl held: button 4 away from the user, 5 towards.
    void ctrlRoll(const char* button)
    {
        ASSERT_TRUE(xdotool({"keydown", "ctrl"}));
        ASSERT_TRUE(xdotool({"click", button}));
        ASSERT_TRUE(xdotool({"keyup", "ctrl"}));
        settle(200);
    }
};

// A curve drawn in the front view and a wall standing on another, looked at from each
// named view, fitted, parallel and in perspective: with the pointer on a point of the
// curve, two notches in and one out keep that point under the pointer.
TEST_F(ThreeDViewUser, CtrlWithTheWheelKeepsTheFiguresPointUnderThePointerInEveryView)
{
    command(kFront);
    settle(200);
    console("spline <-400,-200> <-300,-100> <-200,-250> <-100,-150>");
    CFigure* curve = drawing().fig.back();
    console("line <0,0> <0,300>");
    command(kSelectTool);
    const std::vector<CVector> along = points(curve);
    ASSERT_GT(along.size(), 20u);
    struct Case {
        const char* name;
        UINT view;
        bool perspective;
    };
    const Case cases[] = {{"front", kFront, false},       {"top", kTop, false},
                          {"left", kLeft, false},         {"south-east", kSouthEast, false},
                          {"south-east in perspective", kSouthEast, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        command(c.view);
        command(kFit);
        if (c.perspective != (CVector::getPerspective() != 0))
            command(kPerspective);
        settle(300);
        ASSERT_EQ(CVector::getPerspective() != 0, c.perspective);
        // A point a third along the curve, and one near its end in the next case.
        for (const std::size_t k : {along.size() / 3, along.size() - 3}) {
            const CVector point = along[k];
            const QPoint at = pixel(point);
            ASSERT_TRUE(viewport()->rect().contains(at)) << "the point is off the screen";
            moveAt(at);
            for (const char* button : {"4", "4", "5"}) {
                SCOPED_TRACE(button);
                const double before = drawing().getzoomrat();
                ASSERT_NO_FATAL_FAILURE(ctrlRoll(button));
                EXPECT_NE(drawing().getzoomrat(), before) << "no zoom";
                const QPoint now = pixel(point);
                EXPECT_LE(std::abs(now.x() - at.x()), 2);
                EXPECT_LE(std::abs(now.y() - at.y()), 2);
            }
        }
    }
    command(kPerspective);
}

// Two curves and a circle, one curve picked, point mode chosen (Draw > Modify Selected
// Object) in the south-east and the front view; point mode left by Draw > Select, by
// Escape or Enter first, or by a command typed at the console, then a click on empty
// paper: no node marker or handle is left on the screen or in the PNG export (nor on
// the printed page, where a PDF can be rendered).
TEST_F(ThreeDViewUser, PointModeMarkersGoWithPointModeInEveryView)
{
    command(kFront);
    settle(200);
    console("spline <-400,-200> <-300,-100> <-200,-250> <-100,-150>");
    console("spline <100,-200> <200,-100> <300,-250> <400,-150>");
    console("circle <0,200> 60");
    command(kSelectTool);
    struct Leave {
        const char* name;
        std::function<void()> before;  // what the user does before Draw > Select
    };
    const Leave leaves[] = {{"Draw > Select", [] {}},
                            {"Escape", [this] { key("Escape"); }},
                            {"Enter", [this] { key("Return"); }},
                            {"a console command", [this] { console("line <0,-400> <100,-400>"); }}};
    const bool printing = zar::testsupport::canRenderPdf();
    int exports = 0;
    for (const UINT view : {kSouthEast, kFront}) {
        for (const Leave& leave : leaves) {
            SCOPED_TRACE(std::string(view == kFront ? "front, " : "south-east, ") + leave.name);
            command(view);
            command(kFit);
            settle(300);
            clickAt(QPoint(5, 5));
            clickWorld(P(-400, -200));
            ASSERT_EQ(drawing().vs.size(), 1u);
            command(kPointMode);
            settle(300);
            ASSERT_GT(markerPixels(screenshot("point-mode")), 100) << "point mode shows no nodes";
            leave.before();
            command(kSelectTool);
            clickAt(QPoint(5, 5));
            settle(300);
            ASSERT_TRUE(drawing().vs.empty());
            EXPECT_EQ(markerPixels(screenshot("after")), 0) << "markers left on the screen";
            const std::string png = "after-" + std::to_string(exports++) + ".png";
            answerFileDialog(file(png.c_str()), kPngType);
            command(kSaveAs);
            settle(200);
            const QImage exported(QString(file(png.c_str()).c_str()));
            ASSERT_FALSE(exported.isNull());
            EXPECT_GT(zar::xvfbuser::inkPixels(exported), 100) << "the export shows the curves";
            EXPECT_EQ(markerPixels(exported), 0) << "markers in the export";
            if (printing && leave.name == leaves[0].name) {
                QRect printable;
                const QImage page = printPage(png.c_str(), 72, printable);
                EXPECT_EQ(markerPixels(page), 0) << "markers on the printed page";
            }
            // Back to an untitled state that saves as a drawing again.
            answerFileDialog(file("drawing.tkd"));
            command(kSaveAs);
            settle(200);
        }
    }
}

TEST(ThreeDViewUserOnXvfb, Runs) { zar::xvfbuser::runOnXvfb("ThreeDViewUser.*"); }

}  // namespace
