// The circle figure's measures, its close, its snap, the mirror of another outline
// across its segments and the rebuild of its nine quadratic points from centre and
// radius vector.
#include "curves/Cercle.h"
#include "figure/FigureFixture.h"
#include "platform/DC.h"

#include <QImage>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

using CercleSelectTest = FigureTest;

constexpr double kPi = std::numbers::pi;

double dist(const CVector& a, const CVector& b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

void expectAt(const CVector& v, double x, double y, const std::string& what)
{
    EXPECT_NEAR(v.x, x, 1e-9) << what;
    EXPECT_NEAR(v.y, y, 1e-9) << what;
    EXPECT_NEAR(v.z, 0, 1e-9) << what;
}

}  // namespace

TEST_F(CercleSelectTest, measuresOfCirclesAndArcs)
{
    // A circle of radius 2: area and circumference both 4π; r is taken from CP[0].
    CCercle small(P(5, -3), 2, false);
    small.computesurface();
    small.computedist();
    EXPECT_NEAR(small.extrasView().myinfo.surface, 4 * kPi, 1e-9);
    EXPECT_NEAR(small.extrasView().myinfo.distance, 4 * kPi, 1e-9);
    EXPECT_NEAR(absc(small.r, false), 2, 1e-9);

    // A half circle of radius 10: its length is 10π, the segment it closes with its
    // chord is half the disc.
    CCercle half;
    ASSERT_TRUE(half.drawArc(P(10, 0), P(-10, 0)));
    half.computedist();
    half.computesurface();
    EXPECT_NEAR(half.extrasView().myinfo.distance, 10 * kPi, 1e-6);
    EXPECT_NEAR(half.extrasView().myinfo.surface, 50 * kPi, 1e-6);

    // A quarter arc of radius 4 about (1, 1): length 2π, segment 4π − 8.
    CCercle quarter;
    ASSERT_TRUE(quarter.drawArc(P(1, 1), P(5, 1), kPi / 2));
    quarter.computedist();
    quarter.computesurface();
    EXPECT_NEAR(quarter.extrasView().myinfo.distance, 2 * kPi, 1e-6);
    EXPECT_NEAR(quarter.extrasView().myinfo.surface, 4 * kPi - 8, 1e-6);

    // The swept angle from the end at 0° to the start at 90°.
    quarter.Ct = P(0, 0);
    quarter.presses().startpoint = P(0, 7);
    quarter.presses().endpoint = P(7, 0);
    quarter.computeangle(P(100, 100), P(-100, 3));
    EXPECT_NEAR(quarter.extrasView().myinfo.angle, kPi / 2, 1e-9);
    EXPECT_NEAR(quarter.angle, kPi / 2, 1e-9);

    // A figure without a shape measures nothing.
    CCercle none;
    none.computedist();
    none.computesurface();
    EXPECT_EQ(none.extrasView().myinfo.distance, 0);
    EXPECT_EQ(none.extrasView().myinfo.surface, 0);
}

TEST_F(CercleSelectTest, closeCurveClosesAndDrawsTheFigureFilled)
{
    CCercle half;
    ASSERT_TRUE(half.drawArc(P(10, 0), P(-10, 0)));
    half.cl = false;
    half.closecurve(P(0, 0), nullptr);
    EXPECT_TRUE(half.cl);
    EXPECT_EQ(half.linestate, CFigure::D4);

    // On a picture: the closed circle is drawn, its inside filled.
    // The view a new drawing starts with: world (0, 0) at pixel (550, 425).
    QImage image(1100, 851, QImage::Format_RGB32);
    image.fill(Qt::white);
    auto dc = CDC::fromImage(image);
    dc->SetViewportOrg(0, 850);
    CCercle c(P(0, 0), 60, false);
    c.cl = false;
    c.draw(dc.get());
    EXPECT_EQ(image.pixel(550, 425), qRgb(255, 255, 255)) << "open, only the outline is drawn";
    image.fill(Qt::white);
    c.closecurve(P(1000, 1000), dc.get());  // the point is not read
    EXPECT_TRUE(c.cl);
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            inked += image.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_GT(inked, 0) << "the closed figure is drawn";
    EXPECT_NE(image.pixel(550, 425), qRgb(255, 255, 255)) << "its inside is filled";
    EXPECT_NE(image.pixel(570, 405), qRgb(255, 255, 255)) << "its inside is filled";
    EXPECT_EQ(image.pixel(550 + 80, 425), qRgb(255, 255, 255)) << "nothing outside";
}

TEST_F(CercleSelectTest, snapTakesABeginPointTheCentreOrTheCurveUnderThePoint)
{
    CCercle c(P(0, 0), 100, false);
    ASSERT_FALSE(c.ptbegin.empty());
    const CVector start = c.ptbegin.front();

    struct Case {
        const char* what;
        CVector at;
        bool snaps;
        CVector want;  // where the snap puts the point (unchecked for the curve)
    };
    const Case cases[] = {
        {"a begin point within 10", start + CVector(6, -5, 0, 0), true, start},
        {"the centre within 10", P(3, 4), true, P(0, 0)},
        {"far from everything", P(300, 300), false, P(300, 300)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        CVector v = k.at;
        EXPECT_EQ(c.fsnap(v, nullptr), k.snaps);
        expectAt(v, k.want.x, k.want.y, "snapped point");
    }
    // On the curve away from its points: the nearest sample, on the circle.
    const CVector on = P(100 * std::cos(kPi / 5), 100 * std::sin(kPi / 5)) + CVector(1, 1, 0, 0);
    CVector v = on;
    ASSERT_TRUE(c.fsnap(v, nullptr));
    EXPECT_NEAR(dist(v, P(0, 0)), 100, 0.5) << "a point of the circle";
    EXPECT_LT(dist(v, on), 10) << "near where the point was";
}

TEST_F(CercleSelectTest, mirrorReflectsTheOtherOutlineAcrossEachSegment)
{
    // The mirror line y = x from (0, 0) to (5, 5), and a second one, the x axis.
    CCercle mirrorLine;
    mirrorLine.ptbegin = {P(0, 0), P(-4, 0), P(7, 7)};
    mirrorLine.ptend = {P(5, 5), P(4, 0), P(7, 7)};  // the last segment has no length
    CCercle other;
    other.ptbegin = {P(3, 1), P(2, 2)};
    other.ptend = {P(6, -2)};  // shorter: its last entry serves the later segments

    QImage image(200, 200, QImage::Format_RGB32);
    auto dc = CDC::fromImage(image);
    const CCercle result = mirrorLine.mirror(dc.get(), &other);
    ASSERT_EQ(mirrorLine.cuts().mirrorBegins.size(), 4u) << "two segments of length, two of the other";
    ASSERT_EQ(mirrorLine.cuts().mirrorEnds.size(), 4u);
    expectAt(mirrorLine.cuts().mirrorBegins[0], 1, 3, "(3, 1) across y = x");
    expectAt(mirrorLine.cuts().mirrorBegins[1], 2, 2, "a point on the line stays");
    expectAt(mirrorLine.cuts().mirrorEnds[0], -2, 6, "(6, -2) across y = x");
    expectAt(mirrorLine.cuts().mirrorEnds[1], -2, 6, "the last end serves the second segment too");
    expectAt(mirrorLine.cuts().mirrorBegins[2], 3, -1, "(3, 1) across the x axis");
    expectAt(mirrorLine.cuts().mirrorBegins[3], 2, -2, "(2, 2) across the x axis");
    expectAt(mirrorLine.cuts().mirrorEnds[2], 6, 2, "(6, -2) across the x axis");
    // Every image as far from its line as its source.
    for (std::size_t i = 0; i < 2; ++i) {
        const CVector src = other.ptbegin[i], img = mirrorLine.cuts().mirrorBegins[i];
        EXPECT_NEAR(std::fabs(src.x - src.y), std::fabs(img.x - img.y), 1e-9);
    }
    EXPECT_EQ(mirrorLine.ia().prevptbegin, mirrorLine.ptbegin);
    EXPECT_EQ(mirrorLine.ia().prevptend, mirrorLine.ptend);
    EXPECT_TRUE(result.ContP.empty()) << "the returned circle keeps its default state";

    // An empty outline on either side gives no images.
    CCercle empty;
    mirrorLine.mirror(nullptr, &empty);
    EXPECT_TRUE(mirrorLine.cuts().mirrorBegins.empty());
    empty.mirror(nullptr, &other);
    EXPECT_TRUE(empty.cuts().mirrorBegins.empty());
    EXPECT_TRUE(mirrorLine.mirror(nullptr, static_cast<CCercle*>(nullptr)).ContP.empty());
}

TEST_F(CercleSelectTest, updateCPLaysTheNinePointsByTheKindAndKeepsABuiltOutline)
{
    // Without a display form, the nine points stay as laid: from Ct − r, counter-
    // clockwise for a circle, clockwise for an arc, corner weights 1/√2.
    const CVector centre = P(1, 2);
    const CVector r = CVector(3, 0, 0, 0);
    auto laid = [&](const char* kind) {
        CCercle c;
        c.ntype = kind;
        c.Ct = centre;
        c.r = r;
        c.updateCP("ignored");
        return c.CP;
    };
    const std::vector<CVector> circle = laid("Circle"), arc = laid("Arc");
    ASSERT_GE(circle.size(), 9u);
    ASSERT_GE(arc.size(), 9u);
    expectAt(circle[0], -2, 2, "circle starts opposite r");
    expectAt(arc[0], -2, 2, "arc starts opposite r");
    expectAt(circle[2], 1, -1, "circle goes down first (counterclockwise)");
    expectAt(arc[2], 1, 5, "arc goes up first (clockwise)");
    expectAt(circle[1], -2, -1, "corner");
    expectAt(circle[8], -2, 2, "closed");
    for (int k = 0; k < 9; ++k) {
        expectAt(arc[std::size_t(k)], circle[std::size_t((8 - k) % 8)].x, circle[std::size_t((8 - k) % 8)].y,
                 "the same points in the opposite order, point " + std::to_string(k));
        EXPECT_NEAR(circle[std::size_t(k)].w, k % 2 ? 1 / std::sqrt(2.0) : 1.0, 1e-12);
    }

    // An ellipse lays the parallelogram of r and control3.
    CCercle ellipse;
    ellipse.ntype = "Ellipse";
    ellipse.Ct = centre;
    ellipse.r = r;
    ellipse.presses().control3 = CVector(0, 2, 0, 0);
    ellipse.updateCP("");
    ASSERT_GE(ellipse.CP.size(), 9u);
    expectAt(ellipse.CP[0], -2, 2, "Ct − r");
    expectAt(ellipse.CP[1], -2, 4, "Ct + control3 − r");
    expectAt(ellipse.CP[2], 1, 4, "Ct + control3");
    expectAt(ellipse.CP[4], 4, 2, "Ct + r");

    // A built circle keeps the outline it shows: its points come back from the
    // display form.
    CCercle built(P(0, 0), 50, false);
    const std::vector<CVector> form = built.ContP;
    const std::vector<CVector> samples = built.vMr;
    built.updateCP("");
    EXPECT_EQ(built.CP, form);
    EXPECT_EQ(built.vMr, samples);
}
