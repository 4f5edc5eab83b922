// The lines that touch circles: every touching point lies on its circle, the line is
// square to the radius there, and each circle pair gives as many lines as it has.
#include "geometry/Tangents.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

struct Disc {
    CVector c;
    double r;
};

CVector at(double x, double y) { return CVector(x, y, 0, 1); }

// p lies on the disc's circle and the line through p along dir is square to its radius.
void expectTouches(const Disc& d, const CVector& p, const CVector& dir, const char* which)
{
    const double rx = p.x - d.c.x, ry = p.y - d.c.y;
    EXPECT_NEAR(std::hypot(rx, ry), d.r, 1e-9 * d.r) << which << " off its circle";
    const double l = std::hypot(dir.x, dir.y);
    ASSERT_GT(l, 0);
    EXPECT_NEAR((rx * dir.x + ry * dir.y) / (d.r * l), 0, 1e-9) << which << " not square to the radius";
}

TEST(TangentsTest, fromAPointTheTwoLinesTouchTheCircle)
{
    // The 3-4-5 triangle: from (5, 0) to the circle of radius 3 about the origin.
    const std::vector<CVector> t = tangents::fromPoint(at(5, 0), at(0, 0), 3);
    ASSERT_EQ(t.size(), 2u);
    EXPECT_NEAR(t[0].x, 1.8, 1e-12);
    EXPECT_NEAR(std::fabs(t[0].y), 2.4, 1e-12);
    EXPECT_NEAR(t[1].x, 1.8, 1e-12);
    EXPECT_NEAR(t[0].y, -t[1].y, 1e-12);

    const Disc d{CVector(40, -7, 3, 1), 12};
    for (const CVector& p : {at(100, 50), at(-3, -20), at(40, 20)}) {
        const std::vector<CVector> q = tangents::fromPoint(p, d.c, d.r);
        ASSERT_EQ(q.size(), 2u);
        for (const CVector& touch : q) {
            expectTouches(d, touch, touch - p, "touching point");
            EXPECT_EQ(touch.z, 3) << "the touching point leaves its circle's plane";
        }
    }
    // On or inside the circle, or without a radius, there is no tangent from the point.
    EXPECT_TRUE(tangents::fromPoint(at(52, -7), d.c, d.r).empty());
    EXPECT_TRUE(tangents::fromPoint(at(41, -6), d.c, d.r).empty());
    EXPECT_TRUE(tangents::fromPoint(at(100, 0), d.c, 0).empty());
}

TEST(TangentsTest, twoCirclesShareAsManyLinesAsTheirPlacesAllow)
{
    struct Case {
        std::string what;
        Disc a, b;
        std::size_t lines;
    };
    const Case cases[] = {
        {"apart, one radius", {at(-200, 0), 55}, {at(200, 0), 55}, 4},
        {"apart, two radii", {at(-200, 0), 55}, {at(50, 250), 30}, 4},
        {"touching outside", {at(0, 0), 10}, {at(15, 0), 5}, 4},
        {"crossing", {at(0, 0), 10}, {at(12, 0), 5}, 2},
        {"touching inside", {at(0, 0), 10}, {at(5, 0), 5}, 2},
        {"one inside the other", {at(0, 0), 10}, {at(2, 1), 5}, 0},
        {"concentric", {at(3, 3), 10}, {at(3, 3), 5}, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const auto lines = tangents::common(k.a.c, k.a.r, k.b.c, k.b.r);
        ASSERT_EQ(lines.size(), k.lines);
        for (const auto& [p, q] : lines) {
            const CVector dir = q - p;
            if (std::hypot(dir.x, dir.y) < 1e-9)
                continue;  // the circles touch there: no direction to check
            expectTouches(k.a, p, dir, "first touching point");
            expectTouches(k.b, q, dir, "second touching point");
        }
    }
    // Under two circles of radius 55 on the x axis lies the line y = -55.
    const auto lines = tangents::common(at(-200, 0), 55, at(200, 0), 55);
    bool below = false;
    for (const auto& [p, q] : lines)
        below = below || (std::fabs(p.y + 55) < 1e-12 && std::fabs(q.y + 55) < 1e-12 && std::fabs(p.x + 200) < 1e-12 &&
                          std::fabs(q.x - 200) < 1e-12);
    EXPECT_TRUE(below);
}

}  // namespace
