// Command lines run on a real drawing: the figures they make, the camera they move and
// the messages they give, worked out by hand from each command's meaning.
#include "ScriptFixture.h"

#include "curves/Bezier.h"
#include "curves/Cercle.h"
#include "document/CAM.h"

#include <cmath>
#include <functional>
#include <numbers>

using namespace script;

namespace {

constexpr double kPi = std::numbers::pi;

class GrammarTest : public ScriptTest {
public:
    // The circle or arc at index i.
    CCercle* circle(int i) { return dynamic_cast<CCercle*>(figure(i)); }
    // Three lines at y = 0, 10 and 20 from x = 0 to 10, to delete among.
    void threeLines()
    {
        for (int y : {0, 10, 20})
            draw->AddLine(0, float(y), 10, float(y));
    }
    double zoom() const { return CCAM::zoom_r; }
};

struct FigureCase {
    std::string text;
    std::string messages;
    int figures;  // figures in the drawing afterwards
    std::function<void(GrammarTest&)> check;
};

TEST_F(GrammarTest, CommandsMakeTheirFigures)
{
    const std::vector<FigureCase> cases = {
        {"line <0,0> <150,150> <500,0>", "", 1,
         [](GrammarTest& t) {
             EXPECT_EQ(t.figure(0)->getName(), "CLine");
             EXPECT_TRUE(samePoints(t.nodes(0), {P(0, 0), P(150, 150), P(500, 0)}));
         }},
        // A polar point, then a point relative to it.
        {"line 10<90 @<5,0>", "", 1, [](GrammarTest& t) { EXPECT_TRUE(samePoints(t.nodes(0), {P(0, 10), P(5, 10)})); }},
        // "@" on a command's first point has nothing to add to.
        {"line @<5,0> <1,1>", "", 1, [](GrammarTest& t) { EXPECT_TRUE(samePoints(t.nodes(0), {P(5, 0), P(1, 1)})); }},
        {"line <1,1> @@<1,2>", "", 1, [](GrammarTest& t) { EXPECT_TRUE(samePoints(t.nodes(0), {P(1, 1), P(3, 4)})); }},
        {"line <1,2,3> <4,5,6>", "", 1,
         [](GrammarTest& t) { EXPECT_TRUE(samePoints(t.nodes(0), {P(1, 2, 3), P(4, 5, 6)})); }},
        {"rect <0,0> <5,5>", "", 1,
         [](GrammarTest& t) {
             EXPECT_EQ(t.figure(0)->getName(), "CRectangle");
             const CAABB box = t.figure(0)->getbox(nullptr);
             EXPECT_TRUE(samePoints({box.min, box.max}, {P(0, 0), P(5, 5)}));
         }},
        // Operators group to the right: 8 - (4 - 2), 9 - (2 * 3).
        {"circle <10,10> 2*3", "", 1,
         [](GrammarTest& t) {
             EXPECT_NEAR(t.circle(0)->getRadius(), 6, 1e-4);
             EXPECT_TRUE(samePoints({t.circle(0)->getCenter()}, {P(10, 10)}));
         }},
        {"circle <0,0> 8 - 4 - 2", "", 1, [](GrammarTest& t) { EXPECT_NEAR(t.circle(0)->getRadius(), 6, 1e-4); }},
        {"circle <0,0> 9 - 2 * 3", "", 1, [](GrammarTest& t) { EXPECT_NEAR(t.circle(0)->getRadius(), 3, 1e-4); }},
        {"circle <0,0> 2*pi", "", 1, [](GrammarTest& t) { EXPECT_NEAR(t.circle(0)->getRadius(), 2 * kPi, 1e-4); }},
        // Degrees in the four-number form and in the sweep form, as the help says.
        {"arc <0,0> 100 0 90", "", 1,
         [](GrammarTest& t) {
             EXPECT_NEAR(t.circle(0)->computeAngle(), kPi / 2, 1e-4);
             EXPECT_NEAR(t.circle(0)->getRadius(), 100, 1e-3);
         }},
        {"arc <0,0> <500,0> 180", "", 1,
         [](GrammarTest& t) {
             EXPECT_NEAR(t.circle(0)->computeAngle(), kPi, 1e-4);
             EXPECT_NEAR(t.circle(0)->getRadius(), 500, 1e-2);
         }},
        {"arc <0,0> <500,0> <300,200>", "", 1,
         [](GrammarTest& t) {
             // The circle through the three points has its centre on x = 250.
             EXPECT_NEAR(t.circle(0)->getCenter().x, 250, 1e-2);
         }},
        {"arc <0,0> <500,0>", "", 1, [](GrammarTest& t) { EXPECT_NEAR(t.circle(0)->getRadius(), 250, 1e-2); }},
        {"spline2 <0,0> <1,1> <2,0> <3,1> [0 0 0 0 1 1 1 1]", "", 1,
         [](GrammarTest& t) {
             auto* c = dynamic_cast<CBezier*>(t.figure(0));
             ASSERT_NE(c, nullptr);
             EXPECT_EQ(c->Kn, (std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1}));
             EXPECT_TRUE(fvec.empty());
         }},
        {"spline <0,0> <150,300> <500,0>", "", 1,
         [](GrammarTest& t) { EXPECT_NE(dynamic_cast<CBezier*>(t.figure(0)), nullptr); }},
        // Several commands in one text, also across line breaks.
        {"line <0,0> <1,1> rect <2,2> <3,3>", "", 2, nullptr},
        {"line <0,0> <1,1>\nrect <2,2> <3,3>\n", "", 2, nullptr},
        // The stubs print and draw nothing; nothing of one command reaches the next.
        {"qline <0,0> <1,1> line <5,5> <6,6>", "I am drawing a qline\r\n", 1,
         [](GrammarTest& t) { EXPECT_TRUE(samePoints(t.nodes(0), {P(5, 5), P(6, 6)})); }},
        {"ellipse <0,0> 5", "I am drawing an ellipse\r\n", 0, nullptr},
        {"lookat <0,0> <1,1>", "", 0, nullptr},
        {"", "", 0, nullptr},
        {"   ", "", 0, nullptr},
    };
    for (const FigureCase& c : cases) {
        SCOPED_TRACE("text: \"" + c.text + "\"");
        TearDown();
        SetUp();
        EXPECT_EQ(run(c.text), c.messages);
        ASSERT_EQ(int(draw->fig.size()), c.figures);
        EXPECT_TRUE(pvec.empty());
        EXPECT_TRUE(vf.empty());
        if (c.check)
            c.check(*this);
    }
}

// The sweep form of "arc" takes degrees: the door swing of a floor plan, a quarter
// turn about (5800, 2200) from (5000, 3000), lies on its circle from end to end.
// Sweeps beyond a full turn are refused, and input that makes no arc says so.
TEST_F(GrammarTest, TheArcSweepIsInDegreesWithinAFullTurn)
{
    const std::string noArc =
        "These values make no arc (a zero radius or sweep, equal points or points on one line): nothing was "
        "drawn.\r\n";
    const std::string tooFar = "The sweep must lie within a full turn (-360 to 360 degrees): the arc was not drawn.\r\n";
    struct Case {
        std::string text;
        std::string messages;
        double sweep;  // radians; 0 when no arc is made
        CVector end;   // the arc's last point, by hand: the start turned about the centre
    };
    const CVector centre = P(5800, 2200), start = P(5000, 3000);
    const std::vector<Case> cases = {
        {"arc <5800,2200> <5000,3000> 90", "", kPi / 2, P(5000, 1400)},
        {"arc <5800,2200> <5000,3000> 180", "", kPi, P(6600, 1400)},
        {"arc <5800,2200> <5000,3000> 270", "", 3 * kPi / 2, P(6600, 3000)},
        // Clockwise: from 135 degrees down to 45.
        {"arc <5800,2200> <5000,3000> -90", "", kPi / 2, P(6600, 3000)},
        {"arc <5800,2200> <5000,3000> 400", tooFar, 0, {}},
        {"arc <5800,2200> <5000,3000> -361", tooFar, 0, {}},
        {"arc <5800,2200> <5000,3000> 0", noArc, 0, {}},
        {"arc <5800,2200> <5000,3000> 360", noArc, 0, {}},
        {"arc <0,0> <0,0> 90", noArc, 0, {}},
        {"arc <0,0> <1,1> <2,2>", noArc, 0, {}},
    };
    const double radius = std::hypot(800.0, 800.0);
    for (const Case& c : cases) {
        SCOPED_TRACE("text: \"" + c.text + "\"");
        TearDown();
        SetUp();
        EXPECT_EQ(run(c.text), c.messages);
        ASSERT_EQ(draw->fig.size(), c.sweep > 0 ? 1u : 0u);
        if (c.sweep == 0)
            continue;
        CCercle* arc = circle(0);
        EXPECT_NEAR(arc->computeAngle(), c.sweep, 1e-4);
        const std::vector<CVector> points = nodes(0);
        ASSERT_GE(points.size(), 2u);
        EXPECT_TRUE(samePoints({points.front(), points.back()}, {start, c.end}, 1e-2));
        // The cubic chain keeps within 0.03 % of the radius (a quarter's largest error).
        for (const CVector& q : points)
            EXPECT_NEAR(std::hypot(q.x - centre.x, q.y - centre.y), radius, 3e-4 * radius) << q.x << ", " << q.y;
    }
}

TEST_F(GrammarTest, AWrongCommandStopsThereAndKeepsWhatRanBefore)
{
    struct Case {
        std::string text;
        std::string messages;
        int figures;
    };
    const std::vector<Case> cases = {
        // Each mistake is told with the word where the command went wrong, or the last
        // one read when the text ended too soon, and what was expected there.
        {"circle <0,0>", "syntax error after '<0,0>': a radius", 0},
        {"circel <0,0> 5", "syntax error at 'circel': a command name such as line, circle, arc", 0},
        {"circle <0,0> abc", "syntax error at 'abc': a radius", 0},
        {"circle 0,0 5", "syntax error at ',': a point such as <0,0> (or a distance and an angle: 5<30)", 0},
        {"zoom all", "syntax error at 'all': a zoom ratio (a number)", 0},
        {"line <0,0> <1,1> circle", "syntax error after 'circle': a centre point such as <0,0>", 1},
        {"line <0,0>", "syntax error after '<0,0>': another point, such as <10,0>", 0},
        // A trailing number could start a polar point, so the line waits for it.
        {"line <0,0> <1,1> 5", "syntax error after '5': a point such as <0,0> (or a distance and an angle: 5<30)", 0},
        {"rect <0,0> <1,1> rect <", "syntax error after '<': the x of the point, a number", 1},
        {"rect <0 0> <1,1>", "syntax error at '0': ',' and the y of the point, as in <0,0>", 0},
        {"rect <0,0,5 <1,1>", "syntax error at '<': '>' closing the point, as in <0,0>", 0},
        {"hello", "syntax error at 'hello': a command name such as line, circle, arc", 0},
        {"LINE <0,0> <1,1>", "syntax error at 'LINE': a command name such as line, circle, arc", 0},
        {"text", "syntax error at 'text': a command name such as line, circle, arc", 0},
        {"model", "syntax error at 'model': a command name such as line, circle, arc", 0},
        {"movecam 200 300", "syntax error at '300': a point such as <0,0> (or a distance and an angle: 5<30)", 0},
        {"line\t<0,0> <1,1>", "syntax error at '\t': the first point, such as <0,0>", 0},
        {"spline2 <0,0> <1,1> <2,0> <3,1>", "syntax error after '<3,1>': the knots in brackets, such as [0 0 1 1]", 0},
        {"spline2 <0,0> <1,1> [0 1", "syntax error after '[0 1': another knot or ']' closing the knots", 0},
        {"polarcopy <0,0> 60 5 1", "syntax error after '1': the distance between the levels", 0},
        // A text of several lines (a pasted block, a file) names the line too.
        {"line <0,0> <1,1>\r\ncircle <5,5> 2\ncircel <0,0> 5\n", "syntax error in line 3 at 'circel': a command name such as line, circle, arc", 2},
        {"line <0,0> <1,1>\ncircle <5,5>\n", "syntax error in line 2 after '<5,5>': a radius", 1},
        // Beyond the float range: the command does not run and says why.
        {"circle <0,0> 1" + std::string(60, '0'), "A number is too large: the command was not run.\r\n", 0},
        {"line <0,0> <1" + std::string(60, '0') + ",0> rect <0,0> <1,1>",
         "A number is too large: the command was not run.\r\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("text: \"" + c.text + "\"");
        TearDown();
        SetUp();
        EXPECT_EQ(run(c.text), c.messages);
        EXPECT_EQ(int(draw->fig.size()), c.figures);
    }
    // After a mistake the next text runs as usual.
    EXPECT_EQ(run("circle <0,0>"), "syntax error after '<0,0>': a radius");
    EXPECT_EQ(lastResult, 1);
    EXPECT_EQ(run("rect <0,0> <5,5>"), "");
    EXPECT_EQ(lastResult, 0);
    EXPECT_EQ(draw->fig.size(), 2u);
}

// A number reaches the figure as the double it was written, to its last digit: none of
// these values survives a trip through a float.
TEST_F(GrammarTest, NumbersReachTheFiguresAsTheDoublesWritten)
{
    const struct {
        const char* text;
        std::vector<CVector> nodes;
    } lines[] = {
        {"line <12345.6789,0> <100000.123,0>", {P(12345.6789, 0), P(100000.123, 0)}},
        {"line <0.1,0.3333333333333333> <-0.00000025,16777217>", {P(0.1, 0.3333333333333333), P(-0.00000025, 16777217)}},
        {"line <1/3,2/3,0.7> 1000.001<0", {P(1.0 / 3, 2.0 / 3, 0.7), P(1000.001, 0)}},
    };
    for (const auto& c : lines) {
        SCOPED_TRACE(c.text);
        TearDown();
        SetUp();
        EXPECT_EQ(run(c.text), "");
        const std::vector<CVector> got = nodes(0);
        ASSERT_EQ(got.size(), c.nodes.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_DOUBLE_EQ(got[i].x, c.nodes[i].x);
            EXPECT_DOUBLE_EQ(got[i].y, c.nodes[i].y);
            EXPECT_DOUBLE_EQ(got[i].z, c.nodes[i].z);
        }
    }
    TearDown();
    SetUp();
    EXPECT_EQ(run("circle <12345.6789,0.1> 1/3"), "");
    EXPECT_NEAR(circle(0)->getCenter().x, 12345.6789, 1e-9);
    EXPECT_NEAR(circle(0)->getCenter().y, 0.1, 1e-12);
    EXPECT_NEAR(circle(0)->getRadius(), 1.0 / 3, 1e-12);
}

TEST_F(GrammarTest, AnOverlongCommandRunsOutOfRoomAndDrawsNothing)
{
    std::string text = "line";
    for (int i = 0; i < 10001; ++i)
        text += " <" + std::to_string(i) + ",0>";
    EXPECT_EQ(run(text), "memory exhausted");
    EXPECT_EQ(lastResult, 2);
    EXPECT_TRUE(draw->fig.empty());
    // A long one within the limit is drawn.
    text = "line";
    for (int i = 0; i < 2000; ++i)
        text += " <" + std::to_string(i) + ",0>";
    EXPECT_EQ(run(text), "");
    ASSERT_EQ(draw->fig.size(), 1u);
    EXPECT_EQ(nodes(0).size(), 2000u);
}

TEST_F(GrammarTest, DeleteTakesAListPositionTruncatedTowardZero)
{
    struct Case {
        std::string text;
        std::vector<double> left;  // y of the lines that stay, in order
    };
    const std::vector<Case> cases = {
        {"delete 0", {10, 20}},
        {"delete 2.9", {0, 10}},
        {"delete -0.5", {10, 20}},
        {"delete 1 + 1", {0, 10}},
        // "1+1" is two numbers: delete 1, then a number that starts no command.
        {"delete 1+1", {0, 20}},
        // Outside the list: nothing changes.
        {"delete 3", {0, 10, 20}},
        {"delete -1", {0, 10, 20}},
        {"delete 1" + std::string(30, '0'), {0, 10, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("text: \"" + c.text + "\"");
        TearDown();
        SetUp();
        threeLines();
        EXPECT_EQ(run(c.text), c.text == "delete 1+1" ? "syntax error at '+1': a command name such as line, circle, arc" : "");
        ASSERT_EQ(draw->fig.size(), c.left.size());
        for (std::size_t i = 0; i < c.left.size(); ++i)
            EXPECT_NEAR(nodes(int(i))[0].y, c.left[i], 1e-6);
    }
}

TEST_F(GrammarTest, ZoomTakesOneExpression)
{
    struct Case {
        std::string text;
        double zoom;
        std::string messages;
    };
    const std::vector<Case> cases = {
        // "-1" is a number, so the expression ends at 3.
        {"zoom 2*3-1", 6, "syntax error at '-1': a command name such as line, circle, arc"},
        {"zoom 2*3 - 1", 4, ""},
        {"zoom 8 - 4 - 2", 6, ""},
        {"zoom 2 3", 2, "syntax error at '3': a command name such as line, circle, arc"},
        {"zoom 1/4", 0.25, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("text: \"" + c.text + "\"");
        TearDown();
        SetUp();
        EXPECT_EQ(run(c.text), c.messages);
        EXPECT_NEAR(zoom(), c.zoom, 1e-6);
    }
}

TEST_F(GrammarTest, TheSelectionIsMovedTurnedAndCopied)
{
    struct Case {
        std::string text;
        int figures;
        std::vector<CVector> first;  // the selected line's nodes afterwards
    };
    const std::vector<Case> cases = {
        {"move <5,5>", 1, {P(15, 5), P(25, 5)}},
        {"moveto <0,0>", 1, {P(-5, 0), P(5, 0)}},
        {"rotate <0,0> 90 3", 1, {P(0, 10), P(0, 20)}},
        // About the given centre; without one about the line's own (the origin).
        {"rotate <100,0> 90 3", 1, {P(100, -90), P(100, -80)}},
        {"rotate 90 3", 1, {P(0, 10), P(0, 20)}},
        {"rotate 3*4 2 rotate -12 2", 1, {P(10, 0), P(20, 0)}},
        {"rotate <0,0> 45*2 4", 1, {P(0, 10), P(0, 20)}},
        {"movenodeto <0,5> 0", 1, {P(0, 5), P(20, 0)}},
        // 3 rows by 4 columns less the figure's own place; 4 turned copies.
        {"arraycopy 3 200 4 400 1 0", 12, {P(10, 0), P(20, 0)}},
        {"polarcopy <0,0> 45 4 1 0", 5, {P(10, 0), P(20, 0)}},
        // The line itself, twice as long about its centre (15, 0).
        {"scale2 2", 1, {P(5, 0), P(25, 0)}},
        {"offset 5", 2, {P(10, 0), P(20, 0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("text: \"" + c.text + "\"");
        TearDown();
        SetUp();
        draw->AddLine(10, 0, 20, 0);
        draw->Select(figure(0), dc.get(), true);
        EXPECT_EQ(run(c.text), "");
        EXPECT_EQ(int(draw->fig.size()), c.figures);
        EXPECT_TRUE(samePoints(nodes(0), c.first));
    }
    // Scaling by 2 in x only doubles the line's length and keeps it on its axis, about
    // the given centre or, without one, the selection's centre (15, 0).
    const struct {
        const char* text;
        std::vector<CVector> nodes;
    } scales[] = {
        {"scale <0,0> 2 1", {P(20, 0), P(40, 0)}},
        {"scale <100,0> 2 1", {P(-80, 0), P(-60, 0)}},
        {"scale 2 1", {P(5, 0), P(25, 0)}},
        {"scale 2 0", {P(5, 0), P(25, 0)}},
    };
    for (const auto& c : scales) {
        SCOPED_TRACE(c.text);
        TearDown();
        SetUp();
        draw->AddLine(10, 0, 20, 0);
        draw->Select(figure(0), dc.get(), true);
        EXPECT_EQ(run(c.text), "");
        EXPECT_TRUE(samePoints(nodes(0), c.nodes));
    }
    // Without a selection they change nothing; the copies say what they copy.
    TearDown();
    SetUp();
    draw->AddLine(10, 0, 20, 0);
    EXPECT_EQ(run("move <5,5> arraycopy 3 200 4 400 1 0 scale2 2 polarcopy <0,0> 60 5 1 0 angcopy <0,0> 60 5 1 0"),
              "arraycopy copies the selection, and nothing is selected: select the figures to copy first.\r\n"
              "polarcopy copies the selection, and nothing is selected: select the figures to copy first.\r\n"
              "angcopy copies the selection, and nothing is selected: select the figures to copy first.\r\n");
    ASSERT_EQ(draw->fig.size(), 1u);
    EXPECT_TRUE(samePoints(nodes(0), {P(10, 0), P(20, 0)}));
}

TEST_F(GrammarTest, CameraCommands)
{
    const CVector eye = draw->cam.getcamor();
    EXPECT_EQ(run("movecam <200,300>"), "");
    const CVector moved = draw->cam.getcamor();
    EXPECT_NEAR(moved.x - eye.x, 200, 1e-3);
    EXPECT_NEAR(moved.y - eye.y, 300, 1e-3);
    EXPECT_EQ(repaints, 1);
    // lookat is accepted and changes nothing, not even the picture.
    EXPECT_EQ(run("lookat <0,0> <1,1>"), "");
    EXPECT_TRUE(samePoints({draw->cam.getcamor()}, {moved}));
    EXPECT_EQ(repaints, 1);
    EXPECT_EQ(run("rotatecam 3 0.5 swivel 3 0.5"), "");
    EXPECT_EQ(repaints, 3);
}

// The help texts, as the console shows them.
const std::vector<std::string> kGeneralHelp = {
    " For more information about a specific command, type [help command-name] \r\n\r\n",
    " line \t\t display a multiline object \r\n",
    " rect \t\t display a rectangle object \r\n",
    " circle \t\t display a circle object \r\n",
    " arc \t\t display a arc object \r\n",
    " spline \t\t display a spline object \r\n",
    " move \t\t move an object by a vector \r\n",
    " moveto \t\t move an object (its barycentre) to a specific point. \r\n",
    " movenode \t move an object node by a vector \r\n",
    " movenodeto \t move an object node to a specific point. \r\n",
    " rotate \t\t rotate an object by an angle. \r\n",
    " scale \t\t scale an object by a scaling (X,Y) factor. \r\n",
    " scale2 \t\t scale an object by a unique scaling factor. \r\n",
    " offset \t\t offset an object by a distance. \r\n",
    " breakcurve \t\t break a curve from a distance1 to a distance 2. \r\n",
    " angcopy \t\t copy an object at specific angle around a center point. \r\n",
    " polarcopy \t copy an object at specific angle around a center point. \r\n",
    " arraycopy \t copy an object at specific X,Y distance. \r\n",
    " lookat \t\t direct the camera to look at a specific point. \r\n",
    " rotatecam \t rotate the camera by a specific angle. \r\n",
    " swivel \t\t swivel the camera by specific distance in X,Y. \r\n",
    " movecam \t move the camera to a specific point. \r\n\r\n",
    " For more informtion on tools, see the command line reference in the online help. \r\n",
};

std::string joined(const std::vector<std::string>& texts)
{
    std::string s;
    for (const std::string& t : texts)
        s += t;
    return s;
}

TEST_F(GrammarTest, HelpTexts)
{
    ASSERT_EQ(kGeneralHelp.size(), 23u);
    const std::string general = joined(kGeneralHelp);
    struct Case {
        std::string text;
        std::string messages;
    };
    const std::vector<Case> cases = {
        {"help", general},
        {"help line",
         joined({" Display a multiline object \r\n\r\n", " line point point [point...]  \r\n\r\n",
                 " example 1: Draw a multiline from (0,0) to (150,0) then (500,0) \r\n\r\n",
                 " line <0,0> <150,150> <500,0>  \r\n\r\n"})},
        {"helpline", joined({" Display a multiline object \r\n\r\n", " line point point [point...]  \r\n\r\n",
                             " example 1: Draw a multiline from (0,0) to (150,0) then (500,0) \r\n\r\n",
                             " line <0,0> <150,150> <500,0>  \r\n\r\n"})},
        {"help arc",
         joined({" Display an arc object \r\n\r\n", " arc point point angle  \r\n\r\n",
                 " example 1: Draw an arc from (0,0) to (500,0) with 300deg \r\n\r\n",
                 " arc <0,0> <500,0> 300  \r\n\r\n",
                 " example 2: Draw an arc with passing through (0,0), (500,0) and (300,200) \r\n\r\n",
                 " arc <0,0> <500,0> <300,200>  \r\n\r\n",
                 " example 3: Draw an arc with passing through (0,0) and <500,0> \r\n\r\n",
                 " arc <0,0> <500,0> \r\n\r\n"})},
        {"help lookat",
         joined({" Direct the camera to look at a specific point. \r\n\r\n", " lookat point  \r\n\r\n"})},
        {"help swivel",
         joined({"Swivel the camera by specific distance in X,Y. \r\n\r\n", " swivel xangle yangle  \r\n\r\n",
                 " example 1: Swivel the camera by 45 deg \r\n\r\n", " swivel 45 0  \r\n\r\n"})},
        {"help movecam",
         joined({" Move the camera to a specific point \r\n\r\n", " movecam point  \r\n\r\n",
                 " example 1: Move the camera by the vector (200,300) \r\n\r\n", " movecam 200 300  \r\n\r\n"})},
        {"help breakcurve",
         joined({" Breack a curve selected from a distance 1 to a distance 2 . \r\n\r\n",
                 " breakcurve distance1 distance2  \r\n\r\n",
                 " example 1: break the selected curve from 100 to 150 \r\n\r\n", " breakcurve 100 150  \r\n\r\n"})},
        // A keyword without a text of its own ends the help and starts a command.
        {"help qline", general + "syntax error after 'qline': the first point, such as <0,0>"},
        {"help scale2", general + "syntax error after 'scale2': the scale factor"},
        {"help help", general + general},
        {"help line <0,0> <1,1>",
         joined({" Display a multiline object \r\n\r\n", " line point point [point...]  \r\n\r\n",
                 " example 1: Draw a multiline from (0,0) to (150,0) then (500,0) \r\n\r\n",
                 " line <0,0> <150,150> <500,0>  \r\n\r\n", "syntax error at '<': a command name such as line, circle, arc"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("text: \"" + c.text + "\"");
        EXPECT_EQ(run(c.text), c.messages);
    }
    EXPECT_TRUE(draw->fig.empty());
    EXPECT_EQ(repaints, 0);
}

TEST_F(GrammarTest, EveryCommandWithAHelpTextHasOne)
{
    // Each text ends in a line break and the first names the command.
    for (const char* word : {"line", "rect", "circle", "arc", "spline", "move", "moveto", "movenode", "movenodeto",
                             "rotate", "scale", "offset", "breakcurve", "angcopy", "polarcopy", "arraycopy",
                             "lookat", "rotatecam", "swivel", "movecam", "zoom"}) {
        SCOPED_TRACE(word);
        const std::string text = run(std::string("help ") + word);
        EXPECT_NE(text, joined(kGeneralHelp));
        EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    }
}

}  // namespace
