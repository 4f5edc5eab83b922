// The circle and arc tools on an off-screen image through the drawing's press, move
// and release entries: the rubber band goes without a trace, a painted circle stays on
// its radius, the pick tolerances of the outline and of the control points, the
// "Arc" tool's angle label, and the work plane and frame stack that every arc step
// leaves as it found them.
#include "curves/Cercle.h"
#include "DrawingFixture.h"
#include "document/Draw.h"
#include "geometry/TVector.h"
#include "platform/DC.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;

CVector P(double x, double y) { return CVector(x, y, 0, 1); }

class CercleToolTest : public DrawingFixture {
protected:
    CercleToolTest() : DrawingFixture("cercletooltest_") {}

    void click(const char* mode, CVector a)
    {
        draw->Create(dc.get(), mode, a);
        draw->finaladd(dc.get(), mode, a, "");
    }
    // The last press of a construction and its moves; no release.
    void pressAndMove(const char* mode, CVector a, const std::vector<CVector>& path)
    {
        draw->Create(dc.get(), mode, a);
        bool prev = false;
        for (const CVector& p : path)
            prev = draw->add(mode, prev, dc.get(), p);
    }
    // The pixel of a world point on the image.
    QPoint pixel(const CVector& v)
    {
        CPoint p = CPoint(CVector(v));
        dc->LPtoDP(&p);
        return QPoint(p.x, p.y);
    }
};

}  // namespace

// A drag of several moves, once its last band is erased, leaves the image as it was.
TEST_F(CercleToolTest, theBandOfEveryCircleToolGoesWithoutATrace)
{
    struct Case {
        const char* mode;
        std::vector<CVector> clicks;
        CVector press;
    };
    const Case cases[] = {
        {"Circle", {}, P(0, 0)},
        {"2DotCircle", {}, P(-80, 0)},
        {"3DotCircle", {P(-120, 0), P(120, 0)}, P(0, 90)},
        {"Ellipse", {P(0, 0), P(150, 0)}, P(0, 70)},
    };
    const std::vector<CVector> path = {P(40, 30), P(90, 60), P(130, -20), P(60, 110), P(100, 100)};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.mode);
        image.fill(Qt::white);
        const QImage before = image.copy();
        for (const CVector& c : k.clicks)
            click(k.mode, c);
        pressAndMove(k.mode, k.press, path);
        EXPECT_NE(image, before) << "the last band is on the image";
        draw->pCircle.eraseBand(dc.get());
        EXPECT_EQ(image, before);
        draw->finaladd(dc.get(), k.mode, path.back(), "");
    }
}

// A circle of radius 100 paints only pixels within a pixel of its radius, all round.
// The projection truncates to whole pixels: on this image a pixel x takes the points
// from x to x + 1 and a pixel y those from y − 1 to y, so each pixel is measured at
// the middle of what it takes.
TEST_F(CercleToolTest, aPaintedCircleStaysOnItsRadius)
{
    ASSERT_TRUE(draw->AddCircle(P(0, 0), 100.0f));
    draw->fig.back()->draw(dc.get());
    const QPoint c = pixel(P(0, 0));
    ASSERT_EQ(pixel(P(100, 0)) - c, QPoint(100, 0)) << "one unit to the pixel";
    ASSERT_EQ(pixel(P(0, -100)) - c, QPoint(0, -100));
    std::vector<bool> seen(360, false);
    int painted = 0;
    double worst = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == qRgb(255, 255, 255))
                continue;
            ++painted;
            const double dx = x + 0.5 - c.x(), dy = y - 0.5 - c.y();
            const double d = std::hypot(dx, dy);
            worst = std::max(worst, std::fabs(d - 100));
            EXPECT_NEAR(d, 100, 1.0) << "pixel " << x << "," << y;
            const int deg = int(std::floor(std::atan2(dy, dx) * 180 / kPi + 360)) % 360;
            seen[size_t(deg)] = true;
        }
    EXPECT_GT(painted, 500);
    for (int deg = 0; deg < 360; ++deg)
        EXPECT_TRUE(seen[size_t(deg)]) << "nothing painted at " << deg << "°";
    EXPECT_GT(worst, 0.1) << "the check measures something";
}

// 4 pixels off the outline hits and 6 misses; within 10 pixels of a control point
// the point is picked before the outline is looked at.
TEST_F(CercleToolTest, pickingTheOutlineAndTheControlPoints)
{
    ASSERT_TRUE(draw->AddCircle(P(0, 0), 100.0f));
    auto* c = dynamic_cast<CCercle*>(draw->fig.back());
    ASSERT_NE(c, nullptr);
    // Clicks on whole pixels (one unit each) beside the points (60, 80) and (−80, −60)
    // of the outline, more than 10 pixels from every anchor and handle; their distance
    // from the outline, worked out by hand, is what the pick sees give or take the
    // rounding of the outline's samples to pixels (under a pixel).
    struct Case {
        double x, y;  // the click
        double off;   // its distance from the outline
        bool hit;
    };
    const Case cases[] = {
        {63, 83, 4.2, true},    {57, 77, 4.2, true},    {-83, -63, 4.2, true}, {-77, -57, 4.2, true},
        {64, 85, 6.4, false},   {56, 75, 6.4, false},   {-85, -64, 6.4, false}, {-75, -56, 6.4, false},
        {60, 80, 0, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.x) + "," + std::to_string(k.y));
        ASSERT_NEAR(std::fabs(std::hypot(k.x, k.y) - 100), k.off, 0.05);
        EXPECT_EQ(c->inRegion(P(k.x, k.y)), k.hit);
        if (!k.hit)
            continue;
        EXPECT_EQ(c->select, full);
        ASSERT_EQ(c->ia().selectvec.size(), 3u);
        EXPECT_EQ(c->ia().selectvec[0], c->getCenter());
        // The radius vector, centre to the first point, and the nearest sample.
        EXPECT_NEAR(c->ia().selectvec[1].x, c->ContP[0].x - c->getCenter().x, 1e-9);
        EXPECT_NEAR(c->ia().selectvec[1].y, c->ContP[0].y - c->getCenter().y, 1e-9);
        const double l = std::hypot(k.x, k.y);
        EXPECT_LT(std::hypot(c->ia().selectvec[2].x - 100 * k.x / l, c->ia().selectvec[2].y - 100 * k.y / l), 5);
    }
    // Control points: anchors and handles alike, up to 10 pixels each way, outside
    // the circle's box too.
    for (size_t i : {size_t(0), size_t(1), size_t(3), size_t(5)}) {
        SCOPED_TRACE(i);
        const CVector cp = c->ContP[i];
        for (const CVector& off : {P(9, -9), P(-9, 9), P(-9.5, -9.5)}) {
            c->select = full;
            EXPECT_TRUE(c->inRegion(P(cp.x + off.x, cp.y + off.y)));
            EXPECT_EQ(c->select, pnt);
        }
    }
    // In a multiple selection the control points are not picked, the outline still is.
    c->multiselect = true;
    EXPECT_TRUE(c->inRegion(P(c->ContP[0].x + 3, c->ContP[0].y + 1)));
    EXPECT_EQ(c->select, full);
    c->multiselect = false;
    // Outside the figure's box on screen nothing is looked at.
    EXPECT_FALSE(c->inRegion(P(300, 300)));
}

// "Arc" with the pointer a quarter turn on from the start shows "Angle:90.00" at the
// centre and commits an arc of a quarter turn.
TEST_F(CercleToolTest, theArcToolShowsItsAngleAndCommitsIt)
{
    const CVector centre = P(-200, -150);
    click("Arc", centre);
    click("Arc", P(100, -150));
    pressAndMove("Arc", P(-200, 200), {P(-200, 100), P(-200, 150)});

    // The same label on a blank image, with the same device state.
    auto label = [&](const char* text) {
        QImage ref(image.size(), image.format());
        ref.fill(Qt::white);
        auto rdc = CDC::fromImage(ref);
        rdc->SetViewportOrg(0, 850);
        const CPoint p = CPoint(CVector(centre));
        rdc->TextOut(p.x, p.y, CString(text));
        return ref;
    };
    const QImage want = label("Angle:90.00");
    QRect box;
    for (int y = 0; y < want.height(); ++y)
        for (int x = 0; x < want.width(); ++x)
            if (want.pixel(x, y) != qRgb(255, 255, 255))
                box |= QRect(x, y, 1, 1);
    ASSERT_FALSE(box.isEmpty());
    box.adjust(-1, -1, 1, 1);
    EXPECT_EQ(image.copy(box), want.copy(box));
    EXPECT_NE(label("Angle:90.01").copy(box), want.copy(box)) << "the comparison tells the digits apart";

    draw->finaladd(dc.get(), "Arc", P(-200, 150), "");
    ASSERT_EQ(draw->fit, 1);
    auto* arc = dynamic_cast<CCercle*>(draw->fig.back());
    ASSERT_NE(arc, nullptr);
    EXPECT_EQ(draw->undoList.top().toStdString(), "create arc");
    EXPECT_EQ(arc->ntype.toStdString(), "Arc");
    EXPECT_NEAR(arc->computeAngle(), kPi / 2, 1e-9);
    // From the start a quarter turn counterclockwise, radius 300.
    EXPECT_LT(std::hypot(arc->ContP.front().x - 100, arc->ContP.front().y + 150), 1e-6);
    EXPECT_LT(std::hypot(arc->ContP.back().x + 200, arc->ContP.back().y - 150), 1e-6);
}

// Every arc step, and the arcs from numbers, leave the work plane and the frame stack
// as they found them, whichever plane is in force.
TEST_F(CercleToolTest, arcStepsLeaveThePlaneAndTheFrameStackAsFound)
{
    struct State {
        CVector::PLANESNAP plane;
        size_t bo, bio, vbo, vbio, base;
        CVector x, y, z, o;
        bool operator==(const State& s) const
        {
            return plane == s.plane && bo == s.bo && bio == s.bio && vbo == s.vbo && vbio == s.vbio &&
                   base == s.base && x == s.x && y == s.y && z == s.z && o == s.o;
        }
    };
    auto now = [] {
        CVector x, y, z, o;
        x.getcoorx();
        y.getcoory();
        z.getcoorz();
        o.getcooro();
        return State{CVector::getplanesnap(), CTVector::bo.size(), CTVector::bio.size(), CTVector::vbo.size(),
                     CTVector::vbio.size(), CTVector::base.size(), x, y, z, o};
    };
    for (const char* plane : {"front", "left", "top"}) {
        SCOPED_TRACE(plane);
        CVector::setplanesnap(plane);
        const State before = now();
        for (const char* mode : {"Arc", "3DotArc", "3DotArc2"}) {
            SCOPED_TRACE(mode);
            click(mode, P(0, 0));
            EXPECT_TRUE(now() == before);
            click(mode, P(100, 0));
            EXPECT_TRUE(now() == before);
            pressAndMove(mode, P(0, 100), {P(10, 90), P(-20, 80)});
            EXPECT_TRUE(now() == before);
            draw->finaladd(dc.get(), mode, P(-20, 80), "");
            EXPECT_TRUE(now() == before);
        }
        pressAndMove("2DotArc", P(-50, -50), {P(0, -40), P(50, -50)});
        draw->finaladd(dc.get(), "2DotArc", P(50, -50), "");
        EXPECT_TRUE(now() == before);
        draw->AddArc(P(0, 0), 50.0f, 10.0f, 130.0f);
        draw->AddArc(P(0, 0), P(40, 0), -2.0f);
        draw->AddArc(P(40, 0), P(0, 40), P(-40, 0));
        draw->AddArc(P(40, 0), P(-40, 0));
        EXPECT_TRUE(now() == before);
    }
    CVector::setplanesnap("");
}
