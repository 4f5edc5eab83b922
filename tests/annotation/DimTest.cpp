// The dimension figures on their own: the label texts of every unit (a table worked out
// by hand), the built children of each kind, the associations with a measured line
// that is dragged, and the records read and written again.
#include "annotation/Dim.h"
#include "annotation/DimL.h"
#include "annotation/DimText.h"
#include "annotation/TextZar.h"
#include "curves/Cercle.h"
#include "figure/FigureFixture.h"
#include "figures/LibS.h"
#include "figures/Line.h"
#include "platform/DC.h"
#include "platform/File.h"
#include "platform/MemFile.h"
#include "support/DimensionChecks.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <typeinfo>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes recordOf(CFigure& f)
{
    CMemFile out;
    f.savefile(out);
    return out.bytes();
}

int32_t i32At(const Bytes& b, std::size_t at)
{
    int32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);  // little-endian, like the machine
    return v;
}

}  // namespace

class DimTest : public FigureTest {
protected:
    void SetUp() override
    {
        FigureTest::SetUp();
        CDimText::resetStatics();
        CLibS::resetReaders();
        CDim::registerReaders();
        CCercle::registerReaders();
        CTextZar::registerReaders();
        image = QImage(400, 300, QImage::Format_RGB32);
        image.fill(Qt::white);
        dc = CDC::fromImage(image);
    }
    void TearDown() override
    {
        dc.reset();
        CDimText::resetStatics();
        CLibS::resetReaders();
        FigureTest::TearDown();
    }

    // A linear dimension of tool as the drawing makes it: press at a, release at b.
    void linear(CDim& d, const char* tool, CVector a, CVector b)
    {
        d.setstyle(tool);
        d.setPtsBegin(a);
        d.draw(false, dc.get(), (a + b) / 2);
        d.create(b);
        ASSERT_TRUE(d.getCharge(dc.get()));
    }

    QImage image;
    std::unique_ptr<CDC> dc;
};

// ---- labels -----------------------------------------------------------------------------------

TEST_F(DimTest, labelsFollowTheUnitAndPrecisionSettings)
{
    struct Row {
        const char* unit;
        int32_t precision;
        const char* aunit;
        int32_t aprecision;
        const char* kind;
        float value;
        const char* label;
    };
    const double deg45 = 0.785398;
    const Row rows[] = {
        {"linear-meter", 1, "angle-degree", 1, "linear-meter", 1234, "1 m"},
        {"linear-millimeter", 2, "angle-degree", 1, "radius-meter", 12.5f, "R 12.5 mm"},
        {"linear-meter", 1, "angle-degree", 1, "angle-degree", float(deg45), "45 deg"},
        {"linear-centimeter", 3, "angle-degree", 1, "linear-meter", 1234, "123.40 cm"},
        {"linear-meter", 5, "angle-degree", 1, "diameter-meter", 1234, "D 1.2340 m"},
        {"linear-meter", 1, "angle-radian", 3, "angle-degree", float(deg45), "0.79 r"},
        // Inches and feet convert the drawing's millimetres: 254 mm = 10 in, 609.6 mm = 2 ft.
        {"linear-inch", 2, "angle-degree", 1, "linear-meter", 254, "10.0 \""},
        {"linear-feet", 1, "angle-degree", 1, "diameter-meter", 609.6f, "D 2 '"},
        // A precision beyond the unit's list is its finest one, below it whole units:
        // 1234 mm = 48.5827 in; 12.4 mm whole; 30 degrees with two decimals.
        {"linear-inch", 9, "angle-degree", 1, "linear-meter", 1234, "48.58 \""},
        {"linear-millimeter", 0, "angle-degree", 1, "linear-meter", 12.4f, "12 mm"},
        {"linear-meter", 1, "angle-degree", 7, "angle-degree", float(3.14159265358979 / 6), "30.00 deg"},
        // Fractions of an inch to 1/2^(p-1): 48.5827 in to eighths is 48 5/8 (4 ft 0 5/8).
        {"linear-fractional", 4, "angle-degree", 1, "linear-meter", 1234, "48 5/8\""},
        {"linear-architect", 4, "angle-degree", 1, "linear-meter", 1234, "4'-0 5/8\""},
        {"linear-architect", 1, "angle-degree", 1, "linear-meter", 1234, "4'-1\""},
        {"linear-fractional", 3, "angle-degree", 1, "radius-meter", 12.7f, "R 0 1/2\""},
        {"linear-architect", 7, "angle-degree", 1, "radius-meter", 304.8f, "R 1'-0\""},
        {"linear-fractional", 20, "angle-degree", 1, "linear-meter", 25.4f * 3.2f, "3 13/64\""},
    };
    for (const Row& r : rows) {
        CDimText::style = r.unit;
        CDimText::precision_type = r.precision;
        CDimText::astyle = r.aunit;
        CDimText::aprecision_type = r.aprecision;
        CDimText label;
        label.initText(r.kind, dc.get(), P(10, 20), r.value);
        EXPECT_EQ(label.mtext.toStdString(), r.label) << r.unit << " p" << r.precision << " " << r.kind;
    }

    // An unknown angle unit leaves the label as it was.
    CDimText::resetStatics();
    CDimText label;
    label.initText("linear-meter", dc.get(), P(0, 0), 2000);
    CDimText::astyle = "angle-grad";
    label.initText("angle-degree", dc.get(), P(0, 0), 1);
    EXPECT_EQ(label.mtext.toStdString(), "2 m");
}

TEST_F(DimTest, arrowHeadIsBuiltAtTheViewAndAttachedByItsParameters)
{
    CDimArrow head;
    CDimArrow untouched;
    CLine line(P(0, 0), P(100, 0));
    untouched.initArrow(1, line, 0, 1, 2, false);
    EXPECT_EQ(untouched.getMesh()->Vcount(), 0) << "only kind 0 makes a head";

    head.Arrow();
    ASSERT_EQ(head.getMesh()->Vcount(), 4);
    // 30 pixels from base to apex and 10 across at the view the head was built in.
    const CPoint base0 = CPoint(head.getPoint(0)), apex = CPoint(head.getPoint(1)), base2 = CPoint(head.getPoint(2));
    EXPECT_EQ(apex.x - base0.x, 30);
    EXPECT_EQ(std::abs(base2.y - base0.y), 10);

    // The line's reference pair (1, 0) runs from its end to its start: with u1 0 and u2 1
    // the apex sits on the start and points away from the end.
    line.setRefLine(1, 0);
    head.initArrow(0, line, 0, 1, 2, false);
    expectPoint(head.getPoint(1), 0, 0, "apex on the start");
    EXPECT_NEAR(head.getPoint(2.5f).x, 30, 1e-6) << "base inside the line";
    EXPECT_NEAR(head.getPoint(2.5f).y, 0, 1e-4);
    // (0, 1), u1 1, u2 1: on the end, pointing away from the start.
    line.setRefLine(0, 1);
    head.initArrow(0, line, 1, 1, 2, false);
    expectPoint(head.getPoint(1), 100, 0, "apex on the end");
    EXPECT_NEAR(head.getPoint(2.5f).x, 70, 1e-6);
}

// ---- the built kinds ----------------------------------------------------------------------------

TEST_F(DimTest, linearKindsBuildHeadsLineExtensionsAndLabel)
{
    CDimText::style = "linear-millimeter";
    struct Case {
        const char* tool;
        CVector a, b;
        CVector lineStart, lineEnd;
        const char* label;
    };
    const Case cases[] = {
        {"DimH", P(0, 0), P(100, 40), P(0, 40), P(100, 40), "100 mm"},
        {"DimV", P(0, 0), P(30, 40), P(30, 0), P(30, 40), "40 mm"},
        {"DimF", P(0, 0), P(30, 40), P(0, 0), P(30, 40), "50 mm"},
    };
    for (const Case& c : cases) {
        CDim d;
        linear(d, c.tool, c.a, c.b);
        ASSERT_EQ(d.getnblibelemt(), 6) << c.tool;
        const std::vector<CVector> line = d.getEl(1)->getMesh()->getVectors();
        ASSERT_EQ(line.size(), 2u);
        expectPoint(line[0], c.lineStart.x, c.lineStart.y, std::string(c.tool) + " line start");
        expectPoint(line[1], c.lineEnd.x, c.lineEnd.y, std::string(c.tool) + " line end");
        // Apexes on the line's ends pointing outward, bases inside the line.
        expectPoint(d.getEl(0)->getPoint(1), c.lineStart.x, c.lineStart.y, std::string(c.tool) + " first apex");
        expectPoint(d.getEl(2)->getPoint(1), c.lineEnd.x, c.lineEnd.y, std::string(c.tool) + " second apex");
        const double len = absc(c.lineEnd - c.lineStart, true);
        // Heads as long as the text is high, at any zoom.
        EXPECT_NEAR(absc(d.getEl(0)->getPoint(2.5f) - c.lineEnd, true), len - d.textHeight, 1e-4) << c.tool;
        // Extension lines from the measured points to the line.
        expectPoint(d.getEl(3)->getPoint(0), c.a.x, c.a.y, std::string(c.tool) + " first extension");
        expectPoint(d.getEl(3)->getPoint(1), c.lineStart.x, c.lineStart.y, std::string(c.tool) + " to the line");
        expectPoint(d.getEl(4)->getPoint(0), c.b.x, c.b.y, std::string(c.tool) + " second extension");
        EXPECT_EQ(labelOf(d.getEl(5)), c.label);
        // The label stands beside the line's middle, clear of it, on the side away from
        // the first measured point (up or left while the line still lies on the points).
        CAABB label = d.getEl(5)->getbox(nullptr);
        const CVector mid = (c.lineStart + c.lineEnd) * 0.5;
        const CVector t = (c.lineEnd - c.lineStart) * (1 / len);
        const CVector n(-t.y, t.x, 0, 0);
        for (int k = 0; k < 4; ++k) {
            const CVector corner(k & 1 ? label.max.x : label.min.x, k & 2 ? label.max.y : label.min.y, 0, 1);
            const double off = (corner.x - mid.x) * n.x + (corner.y - mid.y) * n.y;
            EXPECT_GT(std::string(c.tool) == "DimV" ? -off : off, 0.4 * d.textHeight) << c.tool << " corner " << k;
        }
        EXPECT_NEAR(label.center().x * t.x + label.center().y * t.y, mid.x * t.x + mid.y * t.y, 1e-3) << c.tool;
        // The children are plain figures: they are stored as lines and a text.
        EXPECT_EQ(typeid(*d.getEl(0)), typeid(CLine));
        EXPECT_EQ(typeid(*d.getEl(5)), typeid(CTextZar));
    }
}

TEST_F(DimTest, radiusAndDiameterMeasureThePickedCircle)
{
    CDimText::style = "linear-millimeter";
    CCercle circle(P(100, 100), 25, false);
    const std::vector<CVector> pick = {P(100, 100), P(-25, 0) - P(0, 0), P(125, 100)};
    for (const char* tool : {"DimR", "DimD"}) {
        CDim d;
        d.setstyle(tool);
        d.setPtsBegin(P(125, 100));
        d.addSL(pick);
        ASSERT_TRUE(d.getCharge(dc.get()));
        ASSERT_EQ(d.getnblibelemt(), 4) << tool;
        EXPECT_EQ(labelOf(d.getEl(3)), std::string(tool) == "DimR" ? "R 25 mm" : "D 50 mm");
        // Built by the pick alone: the leader straight out from the picked point, three
        // text heights long, the landing on from there, the head's apex on the circle
        // pointing at it, the label just past the landing's end.
        const double h = d.textHeight;
        expectPoint(d.getEl(1)->getPoint(0), 125, 100, "leader start");
        expectPoint(d.getEl(1)->getPoint(1), 125 + 3 * h, 100, "leader end");
        expectPoint(d.getEl(2)->getPoint(1), 125 + 4 * h, 100, "landing end");
        expectPoint(d.getEl(0)->getPoint(1), 125, 100, "head's apex");
        EXPECT_NEAR(d.getEl(0)->getPoint(2.5f).x, 125 + h, 1e-4) << "head's base outside the circle";
        CAABB label = d.getEl(3)->getbox(nullptr);
        EXPECT_NEAR(label.min.x, 125 + 4.5 * h, 1e-3) << "label after the landing";
        EXPECT_NEAR(label.center().y, 100, 1e-3);

        // Placed by the mouse: the leader from the circle towards the point, the landing
        // and the label on the side of the centre the point is on.
        struct Placed {
            CVector at, onCircle;
            double side;
        };
        for (const Placed& p : {Placed{P(60, 140), P(100 - 25 / std::sqrt(2.0), 100 + 25 / std::sqrt(2.0)), -1},
                                Placed{P(100, 200), P(100, 125), 1}}) {
            d.draw(false, dc.get(), p.at);
            expectPoint(d.getEl(1)->getPoint(0), p.onCircle.x, p.onCircle.y, "leader on the circle");
            expectPoint(d.getEl(1)->getPoint(1), p.at.x, p.at.y, "leader to the point");
            expectPoint(d.getEl(0)->getPoint(1), p.onCircle.x, p.onCircle.y, "apex on the circle");
            expectPoint(d.getEl(2)->getPoint(1), p.at.x + p.side * h, p.at.y, "landing");
            label = d.getEl(3)->getbox(nullptr);
            EXPECT_NEAR(p.side < 0 ? label.max.x : label.min.x, p.at.x + p.side * 1.5 * h, 1e-3) << "label";
            EXPECT_NEAR(label.center().y, p.at.y, 1e-3);
        }
    }
    CDim none;
    none.setstyle("DimR");
    EXPECT_FALSE(none.getCharge(dc.get())) << "no circle record, nothing built";
    EXPECT_TRUE(none.isReady());
    EXPECT_EQ(none.getnblibelemt(), 0);
}

TEST_F(DimTest, angleBetweenTwoLinesAndItsFailure)
{
    CDimText::astyle = "angle-degree";
    CDim d;
    d.setstyle("DimA");
    // The x axis and the diagonal, picked at (60, 0) and (40, 40): 45 degrees.
    d.addSL({P(0, 0), P(60, 0), P(100, 0), P(0, 0, 0.6)});
    d.addSL({P(0, 0), P(40, 40), P(100, 100), P(0, 0, 0.4)});
    ASSERT_TRUE(d.getCharge(dc.get()));
    ASSERT_EQ(d.getnblibelemt(), 6);
    EXPECT_EQ(labelOf(d.getEl(5)), "45 deg");
    auto* arc = dynamic_cast<CCercle*>(d.getEl(2));
    ASSERT_NE(arc, nullptr);
    expectPoint(arc->getCenter(), 0, 0, "arc about the vertex");
    EXPECT_NEAR(arc->computeAngle(), 3.14159265358979 / 4, 1e-3);
    // The arc (radius |(50, 20)| from the vertex) crosses both picked edges: each leg is
    // only the short stretch along its line past its end of the arc, not a line to the
    // vertex.
    const double past = 0.6 * d.textHeight;
    const double r = std::sqrt(50.0 * 50 + 20 * 20), s = (r + past) / std::sqrt(2.0);
    expectPoint(d.getEl(3)->getPoint(0), r, 0, "first leg from the arc");
    expectPoint(d.getEl(3)->getPoint(1), r + past, 0, "first leg a little past it");
    expectPoint(d.getEl(4)->getPoint(0), r / std::sqrt(2.0), r / std::sqrt(2.0), "second leg from the arc");
    expectPoint(d.getEl(4)->getPoint(1), s, s, "second leg a little past it");
    // The text outside the arc.
    const CAABB label = d.getEl(5)->getbox(nullptr);
    const double nx = std::clamp(0.0, label.min.x, label.max.x), ny = std::clamp(0.0, label.min.y, label.max.y);
    EXPECT_GT(std::hypot(nx, ny), r) << "the text is inside the arc";

    // Two parallel lines have no vertex: nothing is built and the dimension stays ready.
    CDim parallel;
    parallel.setstyle("DimA");
    parallel.addSL({P(0, 0), P(50, 0), P(100, 0), P(0, 0, 0.5)});
    parallel.addSL({P(0, 10), P(50, 10), P(100, 10), P(0, 0, 0.5)});
    EXPECT_FALSE(parallel.getCharge(dc.get()));
    EXPECT_TRUE(parallel.isReady());
    EXPECT_EQ(parallel.getnblibelemt(), 0);
}

TEST_F(DimTest, leaderKeepsOneTextAndTheDoubleLineFollowsThePointer)
{
    CDim lead;
    lead.setstyle("leader");
    lead.setPtsBegin(P(0, 0));
    ASSERT_EQ(lead.getnblibelemt(), 3);
    lead.draw(false, dc.get(), P(0, 80));
    expectPoint(lead.getEl(1)->getPoint(1), 0, 80, "stroke to the pointer");
    expectPoint(lead.getEl(0)->getPoint(1), 0, 0, "apex at the start");
    expectPoint(lead.getEl(2)->getPoint(0), 0, 80, "shelf from the stroke's end");
    ASSERT_TRUE(lead.getCharge(dc.get()));
    EXPECT_TRUE(lead.isReady()) << "a leader is ready again once its text is placed";
    ASSERT_EQ(lead.getnblibelemt(), 4);
    EXPECT_EQ(labelOf(lead.getEl(3)), "Leader text");
    // Sized in the text height, not in pixels of the zoom it was drawn at: the head as
    // long as the text is high, the shelf one text height, the text half a text height
    // past the shelf's end and centred on it.
    const double h = lead.textHeight;
    EXPECT_NEAR(absc(lead.getEl(0)->getPoint(2.5f) - lead.getEl(0)->getPoint(1), true), h, 1e-4) << "head";
    expectPoint(lead.getEl(2)->getPoint(1), h, 80, "shelf end");
    CAABB text = lead.getEl(3)->getbox(nullptr);
    EXPECT_NEAR(text.min.x, 1.5 * h, 1e-3) << "text past the shelf";
    EXPECT_NEAR(text.center().y, 80, 1e-3) << "text level with the shelf";
    EXPECT_NEAR(dynamic_cast<CTextZar*>(lead.getEl(3))->frameHeight(), h, 0.7 * h) << "text as high as a label";
    lead.getCharge(dc.get());
    void* data[2] = {nullptr, dc.get()};
    CLine line(P(0, 0), P(10, 0));
    lead.drivingParam(&line, {P(0, 0), P(0, 0), P(10, 0), P(0, 0, 0)});
    lead.setInterest(&line);
    data[0] = &line;
    lead.SendNotify("move", data);
    EXPECT_EQ(lead.getnblibelemt(), 4) << "the text is replaced, never added again";

    CDim two;
    two.setstyle("multline");
    two.setPtsBegin(P(10, 10));
    ASSERT_EQ(two.getnblibelemt(), 2);
    two.draw(false, dc.get(), P(110, 10));
    expectPoint(two.getEl(0)->getPoint(0), 10, 10, "first stroke start");
    expectPoint(two.getEl(0)->getPoint(1), 110, 10, "first stroke end");
    const CVector a = two.getEl(1)->getPoint(0), b = two.getEl(1)->getPoint(1);
    EXPECT_NEAR(std::fabs(a.y - 10), 5, 1e-4) << "second stroke 5 beside the first";
    EXPECT_NEAR(b.x - a.x, 100, 1e-4);
    EXPECT_TRUE(two.getCharge(dc.get()));
    EXPECT_FALSE(two.isReady());
}

TEST_F(DimTest, outerArrowDimensionsAlignAndMeasure)
{
    CDimText::style = "linear-millimeter";
    struct Case {
        const char* tool;
        CVector b;
        const char* label;
    };
    const Case cases[] = {{"DimLH", P(100, 40), "100 mm"}, {"DimLV", P(30, 40), "50 mm"}, {"DimL", P(30, 40), "40 mm"}};
    for (const Case& c : cases) {
        CDimL d;
        d.setstyle(c.tool);
        d.setPtsBegin(P(0, 0));
        d.draw(false, dc.get(), c.b / 2);
        d.create(c.b);
        d.getCharge(dc.get());
        ASSERT_EQ(d.getnblibelemt(), 7) << c.tool;
        EXPECT_EQ(labelOf(d.getEl(6)), c.label) << c.tool;
    }
    // "DimLH" (0, 0) to (100, 40): the measured segment runs from (0, 0) to (100, 0).
    // The second extension line starts at the pick and stops a little past its apex,
    // the first stands at (0, 0) on the same side; the heads point inward onto the
    // segment's ends from outside, as long as the text is high, their tails twice
    // that; the label stands clear of the segment on that side. No size depends on the
    // zoom.
    CDimL d;
    d.setstyle("DimLH");
    d.setPtsBegin(P(0, 0));
    d.draw(false, dc.get(), P(100, 40));
    d.create(P(100, 40));
    d.getCharge(dc.get());
    const double h = d.textHeight, past = 0.6 * h;
    EXPECT_NEAR(h, 3.5, 1e-9);
    expectPoint(d.getEl(0)->getPoint(0), 0, 0, "first extension start");
    expectPoint(d.getEl(0)->getPoint(1), 0, -past, "first extension end");
    expectPoint(d.getEl(5)->getPoint(0), 100, 40, "second extension starts at the pick");
    expectPoint(d.getEl(5)->getPoint(1), 100, -past, "second extension a little past its apex");
    expectPoint(d.getEl(1)->getPoint(1), 0, 0, "first apex");
    EXPECT_NEAR(d.getEl(1)->getPoint(2.5f).x, -h, 1e-4) << "first head outside";
    expectPoint(d.getEl(4)->getPoint(1), 100, 0, "second apex");
    EXPECT_NEAR(d.getEl(4)->getPoint(2.5f).x, 100 + h, 1e-4) << "second head outside";
    EXPECT_NEAR(absc(d.getEl(2)->getPoint(0) - d.getEl(2)->getPoint(1), true), 2 * h, 1e-4);
    expectPoint(d.getEl(2)->getPoint(1), 0, 0, "first tail up to the apex");
    expectPoint(d.getEl(3)->getPoint(1), 100, 0, "second tail up to the apex");
    CAABB label = d.getEl(6)->getbox(nullptr);
    EXPECT_NEAR(label.max.y, -0.5 * h, 1e-3) << "label clear of the segment, on the pick's side";
    EXPECT_NEAR(label.center().x, 50, 1e-3);

    // Placed by the mouse: the line through the apexes goes to the pointer with the
    // heads and tails, each extension line keeps its foot and runs to a little past its
    // apex, the label stands clear of that line on the side away from the measured
    // points. The last place lies just below the first foot: that extension line turns
    // to reach past its apex.
    struct Placed {
        double apexY, firstEndY, secondEndY, labelEdgeY;
    };
    const Placed places[] = {
        {20, 20 + past, 20 - past, 20 + 0.5 * h},
        {-1, -1 - past, -1 - past, -1 - 0.5 * h},
    };
    for (const Placed& p : places) {
        d.draw(false, dc.get(), P(100, p.apexY));
        const std::string at = "placed at " + std::to_string(p.apexY);
        expectPoint(d.getEl(1)->getPoint(1), 0, p.apexY, at + ": first apex");
        expectPoint(d.getEl(4)->getPoint(1), 100, p.apexY, at + ": second apex");
        expectPoint(d.getEl(2)->getPoint(1), 0, p.apexY, at + ": first tail");
        expectPoint(d.getEl(0)->getPoint(0), 0, 0, at + ": first extension keeps its foot");
        expectPoint(d.getEl(0)->getPoint(1), 0, p.firstEndY, at + ": first extension end");
        expectPoint(d.getEl(5)->getPoint(0), 100, 40, at + ": second extension keeps its foot");
        expectPoint(d.getEl(5)->getPoint(1), 100, p.secondEndY, at + ": second extension end");
        label = d.getEl(6)->getbox(nullptr);
        EXPECT_NEAR(p.labelEdgeY > p.apexY ? label.min.y : label.max.y, p.labelEdgeY, 1e-3) << at << ": label";
        EXPECT_NEAR(label.center().x, 50, 1e-3) << at;
    }
}

// ---- associations ---------------------------------------------------------------------------------

// A line from (0, 0) to (200, 0) and a "DimF" dimension pressed at (20, 0) and released
// at (120, 0) on it, associated as the drawing does it.
class DimAssociationTest : public DimTest {
protected:
    void SetUp() override
    {
        DimTest::SetUp();
        CDimText::style = "linear-millimeter";
        line = std::make_unique<CLine>(P(0, 0), P(200, 0));
        dim = std::make_unique<CDim>();
        associate(*dim, *line, P(20, 0));
        associate(*dim, *line, P(120, 0));
        linear(*dim, "DimF", P(20, 0), P(120, 0));
    }
    void associate(CDim& d, CLine& l, CVector at)
    {
        const std::vector<CVector> pick = l.getSelectvec(at);
        ASSERT_EQ(pick.size(), 4u);
        d.setInterest(&l);
        d.drivingParam(&l, pick);
    }
    // Drags f by v as the mouse does: the figure moves whole and tells its observers.
    void drag(CFigure& f, CVector v)
    {
        f.setselectmode(full);
        f.translate(nullptr, dc.get(), P(0, 0), v);
    }
    std::unique_ptr<CLine> line;
    std::unique_ptr<CDim> dim;
};

TEST_F(DimAssociationTest, draggingTheMeasuredLineMovesTheDimensionWithIt)
{
    std::vector<std::vector<CVector>> before;
    for (int i = 0; i < 5; ++i)
        before.push_back(dim->getEl(i)->getMesh()->getVectors());
    drag(*line, P(10, 0));
    for (int i : {0, 2, 3, 4}) {
        const std::vector<CVector> after = dim->getEl(i)->getMesh()->getVectors();
        ASSERT_EQ(after.size(), before[std::size_t(i)].size());
        for (std::size_t k = 0; k < after.size(); ++k)
            expectPoint(after[k], before[std::size_t(i)][k].x + 10, before[std::size_t(i)][k].y,
                        "child " + std::to_string(i) + " moved by (10, 0)");
    }
    expectPoint(dim->getEl(1)->getPoint(0), 30, 0, "dimension line from apex");
    expectPoint(dim->getEl(1)->getPoint(1), 130, 0, "to apex");
    EXPECT_EQ(labelOf(dim->getEl(5)), "100 mm");
    expectPoint(dim->bl, 30, 0, "first measured point");
    expectPoint(dim->bf, 130, 0, "second measured point");

    // Other messages and other figures change nothing.
    CLine other(P(0, 50), P(10, 50));
    dim->setInterest(&other);
    drag(other, P(0, 30));
    void* data[2] = {line.get(), dc.get()};
    dim->SendNotify("click", data);
    expectPoint(dim->bl, 30, 0, "unchanged");
}

TEST_F(DimAssociationTest, aDimensionBetweenTwoFiguresMovesOnlyTheDraggedEnd)
{
    CLine post(P(150, -50), P(150, 50));
    CDim between;
    associate(between, *line, P(20, 0));
    associate(between, post, P(150, 0));
    linear(between, "DimF", P(20, 0), P(150, 0));
    drag(post, P(30, 0));
    expectPoint(between.bl, 20, 0, "the end on the line stays");
    expectPoint(between.bf, 180, 0, "the end on the post moved");
    EXPECT_EQ(labelOf(between.getEl(5)), "160 mm");
    drag(*line, P(-10, 0));
    expectPoint(between.bl, 10, 0, "the end on the line moved");
    expectPoint(between.bf, 180, 0, "the end on the post stays");
}

TEST_F(DimAssociationTest, goneFiguresAndDimensionsLeaveNothingBehind)
{
    // The dimension goes first: dragging the line reaches nothing freed.
    dim.reset();
    drag(*line, P(10, 0));
    EXPECT_TRUE(line->observers.empty());

    // The measured figure goes first: its association is dropped at the next move.
    CDim d;
    auto second = std::make_unique<CLine>(P(0, 100), P(100, 100));
    CLine keep(P(0, 200), P(100, 200));
    associate(d, *second, P(10, 100));
    associate(d, keep, P(90, 200));
    linear(d, "DimF", P(10, 100), P(90, 200));
    ASSERT_EQ(d.d_params.size(), 2u);
    second.reset();
    drag(keep, P(0, 10));
    EXPECT_EQ(d.d_params.size(), 1u);
    EXPECT_EQ(d.d_params.count(&keep), 1u);
    expectPoint(d.bf, 90, 210, "the remaining figure still drives its end");
}

// ---- records ---------------------------------------------------------------------------------------

TEST_F(DimTest, recordsReadBackAndWriteTheSameBytes)
{
    std::vector<std::unique_ptr<CFigure>> dims;
    {
        auto d = std::make_unique<CDim>();
        linear(*d, "DimH", P(0, 0), P(100, 40));
        dims.push_back(std::move(d));
        auto a = std::make_unique<CDim>();
        a->setstyle("DimA");
        a->addSL({P(0, 0), P(60, 0), P(100, 0), P(0, 0, 0.6)});
        a->addSL({P(0, 0), P(40, 40), P(100, 100), P(0, 0, 0.4)});
        ASSERT_TRUE(a->getCharge(dc.get()));
        dims.push_back(std::move(a));
        auto l = std::make_unique<CDimL>();
        l->setstyle("DimLV");
        l->setPtsBegin(P(0, 0));
        l->create(P(30, 40));
        l->getCharge(dc.get());
        dims.push_back(std::move(l));
    }
    const int32_t codes[] = {8, 8, 10};
    const int32_t styles[] = {CDim::horiz, CDim::ang, CDimL::free};
    for (std::size_t i = 0; i < dims.size(); ++i) {
        CFigure& d = *dims[i];
        ASSERT_EQ(CLibS::figtypeOf(d), codes[i]);
        const Bytes first = recordOf(d);
        // i32 kind, then the group record: child count and the first child's code (a
        // head, stored as a plain line).
        EXPECT_EQ(i32At(first, 0), styles[i]);
        EXPECT_EQ(i32At(first, 4), int32_t(dynamic_cast<CLibS&>(d).getnblibelemt()));
        EXPECT_EQ(i32At(first, 8), 0);

        CMemFile in(first, "dims.tkd");
        std::unique_ptr<CFigure> back(CLibS::readFigure(codes[i], in, dc.get()));
        EXPECT_EQ(in.GetRemaining(), 0u);
        EXPECT_EQ(back->getName(), d.getName());
        const Bytes again = recordOf(*back);
        {
            std::size_t k = 0;
            while (k < again.size() && k < first.size() && again[k] == first[k])
                ++k;
            EXPECT_EQ(k, first.size()) << "first difference at " << k << " of " << first.size() << " / " << again.size();
        }
        EXPECT_EQ(again, first) << "record " << i << " read and written again";
        auto& g = dynamic_cast<CLibS&>(*back);
        for (int k = 0; k < g.getnblibelemt(); ++k) {
            const int32_t code = CLibS::figtypeOf(*g.getEl(k));
            EXPECT_TRUE(code == 0 || code == 4 || code == 6) << "child " << k << " stored as " << code;
        }

        // Inside a group, as a child read from a file.
        CLibS group;
        group.elem.push_back(back.release());
        group.iter = 1;
        const Bytes grouped = recordOf(group);
        EXPECT_EQ(i32At(grouped, 4), codes[i]);
        CMemFile gin(grouped, "dims.tkd");
        CLibS reread(gin, dc.get());
        ASSERT_EQ(reread.getnblibelemt(), 1);
        EXPECT_EQ(recordOf(reread), grouped);
    }
    auto* angle = dynamic_cast<CDim*>(dims[1].get());
    EXPECT_EQ(CLibS::figtypeOf(*angle->getEl(2)), 4) << "the arc is stored as an arc";
    EXPECT_EQ(CLibS::figtypeOf(*angle->getEl(5)), 6) << "the label as a text";
}

TEST_F(DimTest, badRecordsAreRefusedNamingTheFile)
{
    CDim d;
    linear(d, "DimV", P(0, 0), P(30, 40));
    const Bytes good = recordOf(d);
    struct Case {
        const char* what;
        Bytes bytes;
        int32_t code;
        const char* message;  // the start of the message
    };
    Bytes badKind = good;
    badKind[0] = 99;
    Bytes negative = good;
    negative[3] = 0x80;
    Bytes cut(good.begin(), good.begin() + long(good.size() / 2));
    const Case cases[] = {
        {"kind 99", badKind, 8, "Invalid file 'u.tkd': corrupt dimension record (kind 99)"},
        {"negative kind", negative, 10, "Invalid file 'u.tkd': corrupt dimension record (kind -2147483648)"},
        {"cut short", cut, 8, "Invalid file 'u.tkd'"},
    };
    for (const Case& c : cases) {
        CMemFile in(c.bytes, "u.tkd");
        try {
            std::unique_ptr<CFigure> f(CLibS::readFigure(c.code, in, dc.get()));
            ADD_FAILURE() << c.what << " was read";
        } catch (const CFileException& e) {
            EXPECT_EQ(e.m_message.toStdString().rfind(c.message, 0), 0u) << c.what << ": " << e.m_message.str();
        }
    }
}

// A placed dimension reset by initL starts afresh: nothing built, the member lines
// empty, ready for the next press; ReadFike passes over a whole stored entry (type
// and record) of its kind and refuses an entry of another.
TEST_F(DimTest, initLResetsForANewPlacementAndReadFikePassesOverAnEntry)
{
    CDim d;
    linear(d, "DimH", P(0, 0), P(100, 40));
    CDimL l;
    l.setstyle("DimLV");
    l.setPtsBegin(P(0, 0));
    l.create(P(30, 40));
    l.getCharge(dc.get());
    ASSERT_FALSE(d.isReady());
    ASSERT_FALSE(l.isReady());

    // Two entries of each kind, then a marker.
    CMemFile out;
    for (CFigure* f : {static_cast<CFigure*>(&d), static_cast<CFigure*>(&l)}) {
        writeI32(out, CLibS::figtypeOf(*f));
        f->savefile(out);
    }
    const uint64_t afterDim = recordOf(d).size() + 4;
    writeI32(out, 12345);
    CMemFile in(out.bytes(), "dims.tkd");
    in.SeekToBegin();
    CDim reader;
    EXPECT_EQ(reader.ReadFike(in), int64_t(afterDim));
    CDimL readerL;
    EXPECT_EQ(readerL.ReadFike(in), int64_t(out.bytes().size() - 4));
    EXPECT_EQ(readI32(in), 12345);
    // The entry of the other kind is refused: a CDimL entry is no CDim's.
    in.Seek(int64_t(afterDim), CFile::begin);
    EXPECT_THROW(reader.ReadFike(in), CFileException);

    d.initL();
    l.initL();
    EXPECT_TRUE(d.isReady());
    EXPECT_TRUE(l.isReady());
    for (CLine* line : {&d.pline, &d.v1line, &d.v2line, &l.pline, &l.pl1, &l.pl2, &l.v1line, &l.v2line}) {
        EXPECT_EQ(line->mesh.Vcount(), 0);
        EXPECT_TRUE(line->ptbvir().empty());
    }
    EXPECT_TRUE(d.text.ptbegin.empty());
    EXPECT_TRUE(l.text2.ptbegin.empty());
    // Placed again from the reset state, the linear dimension measures the new points.
    d.setPtsBegin(P(0, 0));
    d.draw(false, dc.get(), P(25, 0));
    d.create(P(50, 0));
    EXPECT_TRUE(d.getCharge(dc.get()));
}
