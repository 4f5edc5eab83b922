// Numbers as a user reads and types them on a real X server: the information bar's
// coordinates and measures at the precision of the page setup (a circle's
// circumference and disc, a cut outline's perimeter and area, nothing where a figure
// has no such measure), fillet and chamfer lengths with decimals and the refusal of
// one that cannot cut a corner, and a break at distances along a line. Each test
// clicks and types through xdotool (XvfbUser.h) and reads the bar's fields and the
// figures.
#include "XvfbUser.h"

#include "annotation/DimText.h"
#include "app/InfoBar.h"
#include "curves/Cercle.h"
#include "figures/Line.h"
#include "figures/Rectangle.h"
#include "view/zarView.h"

#include <QApplication>
#include <QLineEdit>

#include <algorithm>
#include <cmath>

namespace {

using zar::xvfbuser::P;
using zar::xvfbuser::planeDistance;
using zar::xvfbuser::UserTest;

constexpr UINT kSelect = 5043, kFillet = 5125, kChamfer = 5126, kGroup = 5007;
constexpr double kPi = 3.14159265358979323846;

class MeasureUser : public UserTest {
protected:
    void TearDown() override
    {
        CDimText::resetStatics();
        UserTest::TearDown();
    }
    CInfoBar& bar() { return *dynamic_cast<CInfoBar*>(frame().m_wndMyDialogBar); }
    QString shown(UINT id) { return bar().field(id)->text(); }
    void selectNothing()
    {
        command(kSelect);
        clickAt(QPoint(5, 5));
    }
};

TEST_F(MeasureUser, TheBarMeasuresToThePageSetupPrecisionAndLeavesEmptyWhatAFigureLacks)
{
    // The page setup asks for hundredths (decimal, metres, "0.01 m").
    drawing().setdimL(1, 5, 3);
    selectNothing();

    // The pointer's position, with its two decimals.
    const QPoint at(201, 153);
    moveAt(at);
    const CVector w = world(at);
    EXPECT_EQ(shown(CInfoBar::kFieldX), QString::number(w.x, 'f', 2));
    EXPECT_EQ(shown(CInfoBar::kFieldY), QString::number(w.y, 'f', 2));

    // A circle: its circumference and disc, and no angle.
    console("circle <0,0> 12.25");
    ASSERT_EQ(figuresOf<CCercle>().size(), 1u);
    selectNothing();
    clickWorld(P(12.25, 0));
    ASSERT_EQ(drawing().vs.size(), 1u) << "the click picked no circle";
    EXPECT_EQ(shown(CInfoBar::kFieldLength), QString::number(2 * kPi * 12.25, 'f', 2));
    EXPECT_EQ(shown(CInfoBar::kFieldArea), QString::number(kPi * 12.25 * 12.25, 'f', 2));
    EXPECT_EQ(shown(CInfoBar::kFieldAngle), QString());

    // A 200 x 100 plate with one corner cut by a chamfer of 20: perimeter
    // 600 - 40 + 20 sqrt 2, area 20000 - 200.
    console("rect <100,-300> <300,-200>");
    auto* plate = dynamic_cast<CRectangle*>(drawing().fig.back());
    ASSERT_NE(plate, nullptr);
    toolWithLength(kChamfer, "20");
    clickWorld(P(250, -200));
    clickWorld(P(300, -250));
    command(kSelect);
    selectNothing();
    clickWorld(P(200, -300));
    ASSERT_EQ(drawing().vs.size(), 1u);
    CFigure* cut = drawing().vs[0];
    ASSERT_GE(points(cut).size(), 5u) << "the chamfer cut no corner";
    EXPECT_NEAR(shown(CInfoBar::kFieldLength).toDouble(), 560 + 20 * std::sqrt(2.0), 0.006);
    EXPECT_NEAR(shown(CInfoBar::kFieldArea).toDouble(), 19800, 0.006);

    // A group has no length, area or angle of its own.
    selectNothing();
    clickWorld(P(12.25, 0));
    zar::xvfbuser::xdotool({"keydown", "shift"});
    clickWorld(P(200, -300));
    zar::xvfbuser::xdotool({"keyup", "shift"});
    ASSERT_EQ(drawing().vs.size(), 2u);
    command(kGroup);
    selectNothing();
    clickWorld(P(12.25, 0));
    ASSERT_EQ(drawing().vs.size(), 1u);
    EXPECT_EQ(shown(CInfoBar::kFieldLength), QString());
    EXPECT_EQ(shown(CInfoBar::kFieldArea), QString());
    EXPECT_EQ(shown(CInfoBar::kFieldAngle), QString());
}

TEST_F(MeasureUser, FilletAndChamferLengthsTakeDecimalsAndALengthThatCutsNothingIsRefused)
{
    // An L corner at (100, -100).
    lineTool(P(-200, -100), P(100, -100));
    lineTool(P(100, 200), P(100, -100));
    const CVector q = points(figuresOf<CLine>()[0])[1];

    // R 2.5: the arc lies 2.5 from its centre, which lies 2.5 from both lines.
    toolWithLength(kFillet, "2.5");
    EXPECT_TRUE(messages().messages.empty()) << messages().messages.front().c_str();
    clickWorld(P(-50, q.y));
    clickWorld(P(q.x, 50));
    command(kSelect);
    const auto arcs = figuresOf<CCercle>();
    ASSERT_EQ(arcs.size(), 1u) << "no fillet of 2.5";
    const CVector centre = P(q.x - 2.5, q.y + 2.5);
    for (const CVector& s : points(arcs[0]))
        EXPECT_NEAR(planeDistance(s, centre), 2.5, 1e-3) << s.x << ", " << s.y;

    // A length of zero or less is refused as it is typed; the dialog stays for another.
    struct Case {
        UINT tool;
        const char* keys;  // as typed, by xdotool key names
    } cases[] = {{kFillet, "minus 5"}, {kChamfer, "0"}, {kChamfer, "minus 0 period 5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        messages().messages.clear();
        bool stayed = false;
        later(400, [&] {
            if (QWidget* dlg = QApplication::activeModalWidget())
                dlg->activateWindow();
            zar::xvfbuser::xdotool({"key", "--delay", "30", "ctrl+a"});
            zar::xvfbuser::xdotool(QStringList{"key", "--delay", "30"} + QString(c.keys).split(' ') + QStringList{"Return"});
        });
        later(1500, [&] {
            stayed = QApplication::activeModalWidget() != nullptr;
            zar::xvfbuser::xdotool({"key", "Escape"});
        });
        command(c.tool);
        settle(300);
        EXPECT_TRUE(stayed) << "the dialog took the length";
        ASSERT_EQ(messages().messages.size(), 1u);
        EXPECT_EQ(std::string(messages().messages[0].c_str()), "Please enter a length greater than 0.");
    }
}

TEST_F(MeasureUser, ABreakAtDistancesAlongALineCutsExactlyThere)
{
    // A line of length 500 along (0.8, 0.6), picked, broken from 3 to 6.
    console("line <-200,-100> <200,200>");
    ASSERT_EQ(drawing().fig.size(), 1u);
    selectNothing();
    clickWorld(P(0, 50));
    ASSERT_EQ(drawing().vs.size(), 1u);
    console("breakcurve 3 6");
    std::vector<CVector> pts = points(drawing().fig[0]);
    ASSERT_EQ(pts.size(), 4u) << "the break added no two points";
    std::sort(pts.begin(), pts.end(), [](const CVector& a, const CVector& b) { return a.x < b.x; });
    const CVector start = P(-200, -100);
    EXPECT_NEAR(planeDistance(pts[1], start), 3, 1e-9);
    EXPECT_NEAR(planeDistance(pts[2], start), 6, 1e-9);
    EXPECT_NEAR(pts[1].x, -200 + 3 * 0.8, 1e-9);
    EXPECT_NEAR(pts[2].y, -100 + 6 * 0.6, 1e-9);
}

// The workshop plate, 160 by 100 with its four corners rounded by fillets of R 10 (the
// rectangle's four sides and four arcs): a window round the plate shows the outline's
// length along its arcs, 440 + 20 pi, and the area it encloses, 16000 - (400 - 100 pi);
// a click on the sides alone shows their length, 440, which enclose nothing.
TEST_F(MeasureUser, APlateWithRoundedCornersIsMeasuredAlongItsArcs)
{
    drawing().setdimL(1, 5, 3);  // the page setup asks for hundredths
    console("rect <0,0> <160,100>");
    command(5018);
    command(5086);  // zoomed out once: room round the plate for a window
    settle(200);
    const struct {
        CVector first, second;
    } corners[] = {{P(80, 100), P(160, 50)}, {P(160, 50), P(80, 0)}, {P(80, 0), P(0, 50)}, {P(0, 50), P(80, 100)}};
    for (const auto& c : corners) {
        toolWithLength(kFillet, "10");
        clickWorld(c.first);
        clickWorld(c.second);
    }
    command(kSelect);
    ASSERT_EQ(figuresOf<CCercle>().size(), 4u) << "the fillets made no four arcs";
    const double length = 440 + 20 * kPi, area = 16000 - (400 - 100 * kPi);

    selectNothing();
    clickWorld(P(80, 0));
    ASSERT_EQ(drawing().vs.size(), 1u);
    EXPECT_NEAR(shown(CInfoBar::kFieldLength).toDouble(), 440, 0.06) << shown(CInfoBar::kFieldLength).toStdString();
    EXPECT_EQ(shown(CInfoBar::kFieldArea).toDouble(), 0) << shown(CInfoBar::kFieldArea).toStdString();

    selectNothing();
    dragWorld(P(-10, -10), P(170, 110));
    ASSERT_EQ(drawing().vs.size(), 5u);
    EXPECT_NEAR(shown(CInfoBar::kFieldLength).toDouble(), length, 0.06) << shown(CInfoBar::kFieldLength).toStdString();
    // The arcs are measured along the samples they are drawn with: to a tenth.
    EXPECT_NEAR(shown(CInfoBar::kFieldArea).toDouble(), area, 0.1) << shown(CInfoBar::kFieldArea).toStdString();
}

TEST(MeasureUserOnXvfb, Runs)
{
    zar::xvfbuser::runOnXvfb("MeasureUser.*");
}

}  // namespace
