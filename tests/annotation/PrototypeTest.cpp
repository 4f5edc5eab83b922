// The first behaviours of the text and dimension figures: text placement and format,
// the label unit settings, dimension styles and the linear build, and the corner
// geometry of the chamfer, fillet and two-circle line tools.
#include "annotation/Dim.h"
#include "annotation/DimA.h"
#include "annotation/DimL.h"
#include "annotation/DimText.h"
#include "annotation/TextZar.h"
#include "figure/FigureFixture.h"

#include <cmath>
#include <memory>

namespace {

// Counts x, y and z, so two points that share x and y but lie on different planes are still apart.
double dist(const CVector& a, const CVector& b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

// Compares x and y only, so z is free to differ. The checks are EXPECT, so both coordinates get
// reported and the test goes on; callers that index a list must therefore ASSERT its size first.
void expectExactPoint(const CVector& v, double x, double y, const std::string& what)
{
    EXPECT_NEAR(v.x, x, 1e-9) << what;
    EXPECT_NEAR(v.y, y, 1e-9) << what;
}

// A line pick record: the edge's ends around the hit point, then the parameter.
std::vector<CVector> linePick(CVector a, CVector hit, CVector b)
{
    // The parameter stays 0.5 wherever the hit is: a hit at x = 7 on an edge from 0 to 10 records
    // 0.5 as well. Two records of one edge therefore differ only in their second entry.
    return {a, hit, b, CVector(0, 0, 0.5, 1)};
}

}  // namespace

class AnnotationTest : public FigureTest {
protected:
    // The label settings and corner sizes are static, so a value set by one test would carry over
    // into the next. Each test starts from the reset values and sets the sizes it needs itself.
    void SetUp() override
    {
        FigureTest::SetUp();
        CDimText::resetStatics();
        CDimA::setChamfParam(0);
        CDimA::setFiltParam(0);
    }
};

// ---- text ---------------------------------------------------------------------------------

TEST_F(AnnotationTest, textFrameIsDraggedLikeARectangle)
{
    CTextZar t;
    EXPECT_STREQ(t.getName(), "CTextZar");
    t.setPtsBegin(P(0, 0));
    t.setMove(true, P(10, 5));
    t.create(P(10, 5));
    EXPECT_TRUE(t.getCharge());
    const std::vector<CVector> v = meshPoints(t);
    ASSERT_EQ(v.size(), 4u);
    // The box gathers the corners in whatever order the mesh gives them, so the test pins the
    // extent of the frame and not the corner it starts at.
    CAABB b;
    b.empty();
    for (CVector p : v)
        b.add(p);
    expectExactPoint(b.min, 0, 0, "frame corner");
    expectExactPoint(b.max, 10, 5, "opposite corner");
}

TEST_F(AnnotationTest, textKeepsContentFormatAndAlignment)
{
    CTextZar t;
    CHARFORMAT cf;
    cf.yHeight = 240;
    cf.crTextColor = 0x0000FF;
    t.assign(nullptr, P(3, 4), "Hello", &cf);
    t.setpara("center");
    t.setpara("middle");  // not an alignment: unchanged

    // The caller owns the copy, so it is held by its base pointer; the cast below only looks at it
    // and must not be deleted separately.
    std::unique_ptr<CFigure> copy(t.generateCopy());
    auto* c = dynamic_cast<CTextZar*>(copy.get());
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(c->mtext, "Hello");
    EXPECT_STREQ(c->getpara(), "center");
    // A fresh format is filled from the copy, so the height and colour compared below cannot come
    // from the one passed to assign.
    CHARFORMAT back;
    c->getfont(back);
    EXPECT_EQ(back.yHeight, 240);
    EXPECT_EQ(back.crTextColor, 0x0000FFu);
    ASSERT_FALSE(c->ptbegin.empty());
    // The frame is grown around the text, whose top-left corner is the given point.
    CVector at = P(3, 4);
    // Taking z from the top of the box leaves only x and y to decide whether the position is
    // inside.
    at.z = c->box.max().z;
    EXPECT_TRUE(c->box.containpts(at)) << "position";
    EXPECT_FALSE(c->WndVisible());
}

TEST_F(AnnotationTest, labelUnitSettingsStartAtMetreAndDegree)
{
    // Both length settings are moved off their defaults first, since SetUp has already reset them
    // and a second reset would otherwise prove nothing.
    CDimText::style = "linear-inch";
    CDimText::precision_type = 4;
    CDimText::resetStatics();
    EXPECT_STREQ(CDimText::style, "linear-meter");
    EXPECT_EQ(CDimText::precision_type, 1);
    EXPECT_STREQ(CDimText::astyle, "angle-degree");
    EXPECT_EQ(CDimText::aprecision_type, 1);
    CDimText label;
    // A label reports the same name as a plain text, so getName cannot tell the two apart.
    EXPECT_STREQ(label.getName(), "CTextZar");
}

// ---- dimensions -------------------------------------------------------------------------------

TEST_F(AnnotationTest, dimensionStylesByToolName)
{
    const struct {
        const char* tool;
        CDim::STYLE style;
    } cases[] = {{"DimV", CDim::vert},     {"DimH", CDim::horiz}, {"DimF", CDim::free},
                 {"DimD", CDim::diam},     {"DimR", CDim::radius}, {"DimA", CDim::ang},
                 {"leader", CDim::leader}, {"multline", CDim::multline}};
    for (const auto& c : cases) {
        CDim d;
        // Starting from radius makes every case but DimR itself show a real change of style.
        d.setstyle("DimR");
        d.setstyle(c.tool);
        EXPECT_EQ(d.style, c.style) << c.tool;
        d.setstyle("Nonsense");
        EXPECT_EQ(d.style, c.style) << "unknown names change nothing";
    }
    CDimL l;
    // The tool names do not match the style names one to one: DimL gives vert, while DimLV gives
    // free. Each call starts from another style, so each change is visible.
    l.setstyle("DimLH");
    EXPECT_EQ(l.style, CDimL::horiz);
    l.setstyle("DimL");
    EXPECT_EQ(l.style, CDimL::vert);
    l.setstyle("DimLV");
    EXPECT_EQ(l.style, CDimL::free);
    EXPECT_STREQ(CDim().getName(), "CDim");
    EXPECT_STREQ(l.getName(), "CDimL");
    EXPECT_STREQ(CDimA().getName(), "CDimA");
}

// "DimH" pressed at (0, 0) and released at (100, 40): the dimension line runs from
// (0, 40) to (100, 40), the first extension line from (0, 0) to (0, 40).
TEST_F(AnnotationTest, horizontalDimensionBuildsItsLines)
{
    CDim d;
    d.setstyle("DimH");
    EXPECT_TRUE(d.isReady());
    d.setPtsBegin(P(0, 0));
    // A drag position on the way, (50, 20), must leave no trace: the lines checked below depend
    // only on the press and release points.
    d.draw(false, nullptr, P(50, 20));
    d.create(P(100, 40));
    EXPECT_TRUE(d.getCharge(nullptr));
    EXPECT_FALSE(d.isReady());
    expectExactPoint(d.bl, 0, 0, "first measured point");
    // The released point is kept as picked; only the dimension line's start is moved, from (0, 0)
    // up to (0, 40).
    expectExactPoint(d.bf, 100, 40, "second measured point");
    ASSERT_EQ(d.iter, 6);
    const std::vector<CVector> line = meshPoints(*d.getEl(1));
    ASSERT_EQ(line.size(), 2u);
    expectExactPoint(line[0], 0, 40, "dimension line start");
    expectExactPoint(line[1], 100, 40, "dimension line end");
    const std::vector<CVector> ext = meshPoints(*d.getEl(3));
    ASSERT_EQ(ext.size(), 2u);
    expectExactPoint(ext[0], 0, 0, "extension from the first point");
    expectExactPoint(ext[1], 0, 40, "to the dimension line");
    // The released point already lies at the height of the dimension line, 40, so the extension
    // line on its side runs from (100, 40) to itself and has length zero.
    EXPECT_NEAR(dist(meshPoints(*d.getEl(4))[0], meshPoints(*d.getEl(4))[1]), 0, 1e-9);

    // getCharge works in turns: the first call after a drag builds and returns true, the next
    // returns false and makes the tool ready again.
    EXPECT_FALSE(d.getCharge(nullptr)) << "a second build only clears the state";
    EXPECT_TRUE(d.isReady());
}

TEST_F(AnnotationTest, dimensionPicksAndAssociations)
{
    CDim d;
    CLine a(P(0, 0), P(10, 0));
    const std::vector<CVector> r1 = linePick(P(0, 0), P(5, 0), P(10, 0));
    // addSL appends without looking for repeats, so two records of four entries give 8.
    d.addSL(r1);
    d.addSL(r1);
    EXPECT_EQ(d.linesel.size(), 8u);
    // drivingParam files records under the figure's address and drops equal ones. Of three calls
    // for the line, the second repeats r1 and the third differs in its hit point, which leaves 2;
    // the null figure adds no key.
    d.drivingParam(&a, r1);
    d.drivingParam(&a, r1);
    d.drivingParam(&a, linePick(P(0, 0), P(7, 0), P(10, 0)));
    d.drivingParam(nullptr, r1);
    ASSERT_EQ(d.d_params.size(), 1u);
    EXPECT_EQ(d.d_params[&a].size(), 2u) << "no duplicate records";
}

TEST_F(AnnotationTest, linearDimensionAlignsTheSecondPoint)
{
    CDimL d;
    d.setstyle("DimLH");
    d.setPtsBegin(P(0, 0));
    d.create(P(100, 40));
    EXPECT_TRUE(d.getCharge(nullptr));
    EXPECT_FALSE(d.isReady());
    expectExactPoint(d.bl, 0, 0, "first point");
    // Alignment does not touch the stored pick: bf stays at (100, 40), while the measured line
    // ends at (100, 0).
    expectExactPoint(d.bf, 100, 40, "the second point as it was picked");
    const std::vector<CVector> measured = meshPoints(d.pline);
    ASSERT_EQ(measured.size(), 2u);
    expectExactPoint(measured[1], 100, 0, "horizontal measure takes the first point's y");
}

// ---- chamfer, fillet, two-circle line ------------------------------------------------------------

// Two perpendicular lines meeting at the origin, picked on their far parts.
class CornerTest : public AnnotationTest {
protected:
    // Both segments stop 5 short of the origin, so the corner exists only where the lines are
    // extended.
    CLine xAxis{P(5, 0), P(20, 0)}, yAxis{P(0, 5), P(0, 20)};
    // The order of the two calls is the order of picking, and the flag swaps it while each record
    // stays paired with its own figure.
    void pick(CDimA& t, bool xFirst)
    {
        const auto rx = linePick(P(5, 0), P(15, 0), P(20, 0));
        const auto ry = linePick(P(0, 5), P(0, 15), P(0, 20));
        t.addSLChamf(xFirst ? rx : ry, xFirst ? static_cast<CFigure*>(&xAxis) : &yAxis);
        t.addSLChamf(xFirst ? ry : rx, xFirst ? static_cast<CFigure*>(&yAxis) : &xAxis);
    }
};

TEST_F(CornerTest, chamferIsTheSameSegmentInEitherPickOrder)
{
    CDimA::setChamfParam(5);
    EXPECT_EQ(CDimA::la, 5);
    for (bool xFirst : {true, false}) {
        // Picks collect in the tool, so each order needs a new one; the chamfer size is static and
        // reaches both.
        CDimA t;
        pick(t, xFirst);
        // The tool does remember which line came second, so the equal ends below are not due to
        // the picks being sorted.
        EXPECT_EQ(t.vecfig[1], xFirst ? &yAxis : &xAxis);
        std::unique_ptr<CFigure> c(t.getChargeChamf());
        ASSERT_NE(c, nullptr);
        const std::vector<CVector> v = meshPoints(*c);
        ASSERT_EQ(v.size(), 2u);
        // Each end lies 5 from the origin along its line, and the end on the y axis comes first in
        // both orders.
        expectExactPoint(v[0], 0, 5, "first end");
        expectExactPoint(v[1], 5, 0, "second end");
    }
}

TEST_F(CornerTest, filletOfRadiusFiveBetweenPerpendicularLines)
{
    CDimA::setFiltParam(5);
    CDimA t;
    pick(t, true);
    CCercle arc;
    ASSERT_TRUE(t.getChargeFilt(&arc));
    EXPECT_STREQ(arc.ntype, "Arc");
    // The centre is 5 from both axes, and its feet on them, (0, 5) and (5, 0), are the tangent
    // points.
    expectExactPoint(arc.getCenter(), 5, 5, "centre");
    // The arc runs counterclockwise between the two tangent points, whichever was
    // picked first.
    expectExactPoint(arc.ContP.front(), 0, 5, "tangent point on the second line");
    expectExactPoint(arc.ContP.back(), 5, 0, "tangent point on the first line");
    // Seen from the centre, the ends lie at 180 and 270 degrees, a quarter turn; the sign of the
    // angle is left open.
    EXPECT_NEAR(std::fabs(arc.computeAngle()), std::acos(-1.0) / 2, 1e-9);
    for (const CVector& s : meshPoints(arc))
        EXPECT_NEAR(dist(s, P(5, 5)), 5, 5e-3);
}

TEST_F(CornerTest, parallelLinesHaveNoChamferAndNoFillet)
{
    // Sizes above zero make sure that the refusal comes from the lines being parallel and not from
    // an empty corner.
    CDimA::setChamfParam(2);
    CDimA::setFiltParam(2);
    CDimA t;
    CLine a(P(0, 0), P(10, 0)), b(P(0, 3), P(10, 3));
    t.addSLChamf(linePick(P(0, 0), P(5, 0), P(10, 0)), &a);
    t.addSLChamf(linePick(P(0, 3), P(5, 3), P(10, 3)), &b);
    EXPECT_EQ(t.getChargeChamf(), nullptr);
    CCercle arc;
    EXPECT_FALSE(t.getChargeFilt(&arc));
    // A refused fillet leaves the caller's arc without points.
    EXPECT_TRUE(arc.ContP.empty());

    CDimA one;  // a single pick is no corner
    one.addSLChamf(linePick(P(0, 0), P(5, 0), P(10, 0)), &a);
    EXPECT_EQ(one.getChargeChamf(), nullptr);
}

TEST_F(AnnotationTest, twoCircleLineRunsAlongTheExternalTangent)
{
    // The centres are 10 apart. Radii 1 and 20 differ by 19, more than that distance, so the small
    // circle lies wholly inside the large one and no common tangent exists.
    struct Case {
        double r1, r2;
        bool ok;
    } cases[] = {{1, 1, true}, {1, 4, true}, {1, 20, false}};
    for (const Case& c : cases) {
        // The radii are whole numbers that a float holds exactly, so the narrowing does not
        // disturb the 1e-9 tolerances below.
        CCercle a(P(0, 0), float(c.r1), false), b(P(10, 0), float(c.r2), false);
        CDimA t;
        t.addSLChamf({P(0, 0), P(c.r1, 0), P(0, c.r1)}, &a);
        t.addSLChamf({P(10, 0), P(c.r2, 0), P(10, c.r2)}, &b);
        CLine l;
        ASSERT_EQ(t.getCharge2CLine(&l), c.ok) << c.r2;
        if (!c.ok)
            continue;
        const std::vector<CVector> v = meshPoints(l);
        ASSERT_EQ(v.size(), 2u);
        // The external tangent, sqrt(D^2 - (r2 - r1)^2) long, from its touching point on
        // the first circle to the one on the second.
        EXPECT_NEAR(dist(v[0], P(0, 0)), c.r1, 1e-9) << "from the first circle";
        EXPECT_NEAR(dist(v[1], P(10, 0)), c.r2, 1e-9) << "to the second circle";
        // For radii 1 and 4 this is sqrt(100 - 9), about 9.539; for equal radii it is the full
        // distance of 10.
        EXPECT_NEAR(dist(v[0], v[1]), std::sqrt(100 - (c.r2 - c.r1) * (c.r2 - c.r1)), 1e-9);
    }
}
