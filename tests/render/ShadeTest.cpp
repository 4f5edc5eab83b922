// Vertex lighting worked by hand: diffuse by the angle between the normal and the
// direction to the light, the ambient floor, the highlight and its exponent, and
// vertices lying on the eye or the light point.
#include "RenderFixture.h"

#include "render/Shade.h"

#include <cmath>

using render::lightVertex;

namespace {

// A light record with diffuse light 0.5, ambient (0.1, 0.2, 0.3), specular (0.25, 0.5, 0).
light record()
{
    light l;
    l.S_diff = CCVector(0.5, 0.5, 0.5);
    l.G_amb = CCVector(0.1, 0.2, 0.3);
    l.S_spec = CCVector(0.25, 0.5, 0);
    l.m_gls = 2;
    l.view = CVector(0, 0, -10, 1);
    return l;
}

CVertex vertexAt(CVector p, CVector n)
{
    CVertex v(p, 0, 0, -1);
    v.n = n;
    return v;
}

}  // namespace

TEST(ShadeTest, DiffuseFollowsTheAngleToTheLightOverTheAmbientFloor)
{
    struct Case {
        double degrees;
        double factor;  // cos of the angle, 0 when the light is behind
    };
    for (const Case& c : {Case{0, 1}, Case{60, 0.5}, Case{90, 0}, Case{120, 0}}) {
        SCOPED_TRACE(c.degrees);
        light l = record();
        const double a = c.degrees * pi / 180;
        l.lsou = CVector(10 * std::sin(a), 0, 10 * std::cos(a), 1);
        CVertex v = vertexAt(CVector(0, 0, 0, 1), CVector(0, 0, 1, 0));
        v.rgbdiff.a = 0.75f;
        lightVertex(v, l);
        EXPECT_NEAR(v.rgbdiff.r, 0.5 * c.factor + 0.1, 1e-6);
        EXPECT_NEAR(v.rgbdiff.g, 0.5 * c.factor + 0.2, 1e-6);
        EXPECT_NEAR(v.rgbdiff.b, 0.5 * c.factor + 0.3, 1e-6);
        EXPECT_EQ(v.rgbdiff.a, 0.75f);  // alpha is never written
    }
}

TEST(ShadeTest, HighlightFromTheReflectedDirectionAndItsExponent)
{
    // Light straight above: L = (0, 0, -1), k = 1, R = kN - L = (0, 0, 2).
    struct Case {
        const char* name;
        double eyeZ;
        float exponent;
        double h;  // (E.R clamped at 0) ^ exponent
    };
    const Case cases[] = {
        // Eye below: E = (0, 0, 1), E.R = 2, h = 4.
        {"eye below, exponent 2", -10, 2, 4},
        // Eye above: E.R = -2 <= 0, black.
        {"eye above, exponent 2", 10, 2, 0},
        // Exponent 0: h = 1, also where E.R was clamped to 0.
        {"eye above, exponent 0", 10, 0, 1},
        {"eye below, exponent 0", -10, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        light l = record();
        l.lsou = CVector(0, 0, 10, 1);
        l.view = CVector(0, 0, c.eyeZ, 1);
        l.m_gls = c.exponent;
        CVertex v = vertexAt(CVector(0, 0, 0, 1), CVector(0, 0, 1, 0));
        lightVertex(v, l);
        EXPECT_NEAR(v.rgbspec.r, 0.25 * c.h, 1e-6);
        EXPECT_NEAR(v.rgbspec.g, 0.5 * c.h, 1e-6);
        EXPECT_NEAR(v.rgbspec.b, 0, 1e-6);
    }
}

TEST(ShadeTest, VertexOnTheEyeOrTheLightGetsFiniteColours)
{
    for (int which = 0; which < 2; ++which) {
        SCOPED_TRACE(which == 0 ? "on the light" : "on the eye");
        light l = record();
        l.lsou = CVector(0, 0, 10, 1);
        const CVector at = which == 0 ? l.lsou : l.view;
        CVertex v = vertexAt(at, CVector(0, 0, 1, 0));
        lightVertex(v, l);
        for (float c : {v.rgbdiff.r, v.rgbdiff.g, v.rgbdiff.b, v.rgbspec.r, v.rgbspec.g, v.rgbspec.b})
            EXPECT_TRUE(std::isfinite(c));
        if (which == 0) {
            // No direction to the light: no diffuse term, the ambient colour alone.
            EXPECT_NEAR(v.rgbdiff.r, 0.1, 1e-6);
            EXPECT_NEAR(v.rgbdiff.b, 0.3, 1e-6);
        }
    }
}
