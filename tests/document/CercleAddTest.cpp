// Circles and arcs from numbers through the drawing: every form adds one figure and
// answers true; points on one line, equal points and a zero radius add nothing,
// leave the undo list alone and answer false.
#include "ProgFixture.h"

#include <functional>
#include <numbers>
#include <string>

using namespace prog;

namespace {

using CercleAddTest = ProgTest;

struct AddCase {
    std::string what;
    std::function<bool(CDraw&)> add;
};

}  // namespace

TEST_F(CercleAddTest, goodInputAddsOneFigureAndDegenerateInputNone)
{
    constexpr double kPi = std::numbers::pi;
    const AddCase good[] = {
        {"circle by centre", [](CDraw& d) { return d.AddCircle(P(5, 5), 2.0f); }},
        {"circle by 3 points", [](CDraw& d) { return d.AddCircle(P(0, 0), P(2, 0), P(0, 2)); }},
        {"circle by diameter", [](CDraw& d) { return d.AddCircle(P(0, 0), P(4, 0)); }},
        {"arc by degrees", [](CDraw& d) { return d.AddArc(P(1, 1), 10.0f, 0.0f, 90.0f); }},
        {"arc by sweep", [=](CDraw& d) { return d.AddArc(P(0, 0), P(3, 0), float(kPi / 2)); }},
        {"arc by 3 points", [](CDraw& d) { return d.AddArc(P(2, 0), P(0, 2), P(-2, 0)); }},
        {"arc by 2 points", [](CDraw& d) { return d.AddArc(P(0, 0), P(6, 0)); }},
    };
    const AddCase bad[] = {
        {"zero radius", [](CDraw& d) { return d.AddCircle(P(5, 5), 0.0f); }},
        {"3 points on one line", [](CDraw& d) { return d.AddCircle(P(0, 0), P(1, 1), P(2, 2)); }},
        {"2 of 3 points equal", [](CDraw& d) { return d.AddCircle(P(0, 0), P(0, 0), P(2, 2)); }},
        {"equal diameter ends", [](CDraw& d) { return d.AddCircle(P(3, 3), P(3, 3)); }},
        {"arc of zero radius", [](CDraw& d) { return d.AddArc(P(1, 1), 0.0f, 0.0f, 90.0f); }},
        {"arc from its centre", [=](CDraw& d) { return d.AddArc(P(1, 1), P(1, 1), float(kPi / 2)); }},
        {"arc of no sweep", [](CDraw& d) { return d.AddArc(P(0, 0), P(3, 0), 0.0f); }},
        {"arc by 3 points on one line", [](CDraw& d) { return d.AddArc(P(0, 0), P(1, 0), P(2, 0)); }},
        {"arc by 3 points, 2 equal", [](CDraw& d) { return d.AddArc(P(0, 0), P(0, 0), P(2, 2)); }},
        {"arc by 2 equal points", [](CDraw& d) { return d.AddArc(P(6, 0), P(6, 0)); }},
    };
    for (const AddCase& c : good) {
        SCOPED_TRACE(c.what);
        const std::size_t n = draw->fig.size(), undo = draw->undoList.size();
        EXPECT_TRUE(c.add(*draw));
        ASSERT_EQ(draw->fig.size(), n + 1);
        EXPECT_EQ(last()->getName(), "CCercle");
        EXPECT_EQ(draw->undoList.size(), undo + 1);
    }
    for (const AddCase& c : bad) {
        SCOPED_TRACE(c.what);
        const std::size_t n = draw->fig.size(), undo = draw->undoList.size();
        const int fit = draw->fit;
        EXPECT_FALSE(c.add(*draw));
        EXPECT_EQ(draw->fig.size(), n);
        EXPECT_EQ(draw->fit, fit);
        EXPECT_EQ(draw->undoList.size(), undo);
    }
}

// The arc of a DXF ARC record: centre, radius and the start and end angles in degrees,
// the end already past the start (the reader adds 360 to an end below it). The arc
// runs counterclockwise from the start angle and ends on the end angle.
TEST_F(CercleAddTest, anArcFromAnglesEndsOnItsEndAngle)
{
    constexpr double kPi = std::numbers::pi;
    const CVector c = P(1, 2);
    struct Case {
        float start, end;
    };
    const Case cases[] = {{350, 370}, {0, 90}, {30, 130}, {-45, 200}, {10, 365}};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.start) + " to " + std::to_string(k.end));
        ASSERT_TRUE(draw->AddArc(c, 3.0f, k.start, k.end));
        auto* arc = dynamic_cast<CCercle*>(last());
        ASSERT_NE(arc, nullptr);
        const CVector a = arc->ContP.front() - c, b = arc->ContP.back() - c;
        const double s = k.start * kPi / 180, e = k.end * kPi / 180;
        EXPECT_NEAR(std::remainder(std::atan2(a.y, a.x) - s, 2 * kPi), 0, 1e-9);
        EXPECT_NEAR(std::remainder(std::atan2(b.y, b.x) - e, 2 * kPi), 0, 1e-9);
        EXPECT_NEAR(std::hypot(b.x, b.y), 3, 1e-9);
        EXPECT_NEAR(arc->computeAngle(), e - s, 1e-9);
    }
    // A whole turn is no arc (the reader writes a CIRCLE for it).
    const std::size_t n = draw->fig.size();
    EXPECT_FALSE(draw->AddArc(c, 3.0f, 0.0f, 360.0f));
    EXPECT_EQ(draw->fig.size(), n);
}
