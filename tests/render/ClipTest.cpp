// Clipping of screen triangles against the sides of the view box (0, 0)-(100, 100):
// the number of triangles made and their corners, for triangles inside, outside,
// across one side with one or two corners out, on a side, and partly behind the eye.
#include "RenderFixture.h"

#include "render/Render.h"

#include <cmath>

namespace {

CAABB viewBox()
{
    CAABB box;
    CVector lo(0, 0, 0, 1), hi(100, 100, 0, 1);
    box.add(lo);
    box.add(hi);
    return box;
}

struct ClipCase {
    const char* name;
    ScreenCorner a, b, c;
    bool visible[3];
    // The device points of the screen triangles' corners, in order.
    std::vector<std::array<std::pair<int, int>, 3>> expected;
};

}  // namespace

class ClipTest : public RenderTest {};

TEST_F(ClipTest, TrianglesAreKeptDroppedOrCutAgainstTheFirstSeparatingSide)
{
    const ClipCase cases[] = {
        {"inside, in front", {10, 10}, {50, 10}, {10, 50}, {true, true, true},
         {{{{10, 10}, {50, 10}, {10, 50}}}}},
        // Every corner in front of the eye: taken whole though outside the box.
        {"outside, in front", {-50, 10}, {-20, 10}, {-50, 40}, {true, true, true},
         {{{{-50, 10}, {-20, 10}, {-50, 40}}}}},
        {"behind the eye", {10, 10}, {50, 10}, {10, 50}, {false, false, false}, {}},
        // Partly behind the eye but inside every side: no side separates, drawn whole.
        {"partly behind, inside", {10, 10}, {50, 10}, {10, 50}, {true, false, true},
         {{{{10, 10}, {50, 10}, {10, 50}}}}},
        // Corner 1 left of x = 0: cuts at (10,10)+(-15,40)*2/3 = (0, 36.67) and
        // (-5,50)+(15,40)/3 = (0, 63.33), truncated; two triangles sharing B-V0.
        {"one corner out on the left", {10, 10}, {-5, 50}, {10, 90}, {true, false, true},
         {{{{0, 36}, {0, 63}, {10, 10}}}, {{{0, 63}, {10, 90}, {10, 10}}}}},
        // Corners 1 and 2 right of x = 100: cuts at (100, 45) and (100, 55), one triangle.
        {"two corners out on the right", {50, 50}, {150, 40}, {150, 60}, {true, false, false},
         {{{{100, 45}, {100, 55}, {50, 50}}}}},
        // Corner 0 above y = 0: cuts on 0-1 at (25, 0) and on 0-2 at (60, 0).
        {"one corner out at the top", {40, -20}, {10, 20}, {80, 20}, {false, true, true},
         {{{{25, 0}, {10, 20}, {80, 20}}}, {{{25, 0}, {80, 20}, {60, 0}}}}},
        // Corners 0 and 2 below y = 100: cuts on 0-1 at (50, 100) and on 1-2 at (70, 100).
        {"two corners out at the bottom", {40, 120}, {60, 80}, {80, 120}, {false, true, false},
         {{{{50, 100}, {60, 80}, {70, 100}}}}},
        // Corner 0 on the left side (distance 0 counts as outside): both cuts at it.
        {"corner on a side", {0, 10}, {50, 50}, {50, 10}, {false, true, true},
         {{{{0, 10}, {50, 50}, {50, 10}}}, {{{0, 10}, {50, 10}, {0, 10}}}}},
        // Edge 0-1 lies on the side: its cut parameter would be 0 / 0 and is taken as 0,
        // so both cuts fall on corner 0.
        {"edge on a side", {0, 10}, {0, 50}, {50, 30}, {false, false, true},
         {{{{0, 10}, {0, 50}, {50, 30}}}, {{{0, 10}, {50, 30}, {0, 10}}}}},
    };
    for (const ClipCase& c : cases) {
        SCOPED_TRACE(c.name);
        CMesh m;
        m.setLight(&lit);
        const ScreenCorner sc[3] = {c.a, c.b, c.c};
        CVertex* v[3];
        for (int i = 0; i < 3; ++i) {
            v[i] = m.addVertex(new CVertex(CVector(sc[i].x, sc[i].y, 0, 1), 0, 0, -1), false);
            v[i]->p = CPoint(sc[i].x, sc[i].y);
            v[i]->visible = c.visible[i];
        }
        auto* t = new CTriangle(v[0], v[1], v[2]);
        CRender r;
        CRender::setPlanes(viewBox());
        r.clipTriangle(m.tris(), nullptr, &m, viewBox());
        ASSERT_EQ(m.stris().size(), c.expected.size());
        for (std::size_t k = 0; k < c.expected.size(); ++k) {
            CTriangle* s = m.stris()[k];
            const CVertex* got[3] = {s->sit, s->sjt, s->skt};
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(got[i]->p.x, c.expected[k][i].first) << "triangle " << k << " corner " << i;
                EXPECT_EQ(got[i]->p.y, c.expected[k][i].second) << "triangle " << k << " corner " << i;
            }
        }
        // Whole triangles are the mesh's own; cut ones are new and owned by the screen list.
        if (!c.expected.empty()) {
            if (m.stris()[0] == t)
                EXPECT_EQ(m.svertices().size(), 0u);
            else
                EXPECT_EQ(m.svertices().size(), 2u);
        }
        EXPECT_TRUE(t->visible);
    }
}

TEST_F(ClipTest, NewCornersTakeAttributesByDistanceAlongTheCutEdge)
{
    // The cut on 0-1 lies 2/3 of the way from corner 0 to corner 1; the one on 1-2
    // a third of the way from corner 1 to corner 2.
    CMesh m;
    m.setLight(&lit);
    const ScreenCorner sc[3] = {{10, 10}, {-5, 50}, {10, 90}};
    const float z[3] = {0.3f, 0.9f, 0.6f};
    const float un[3] = {0, 1, 0.25f};
    CVertex* v[3];
    for (int i = 0; i < 3; ++i) {
        v[i] = m.addVertex(new CVertex(CVector(sc[i].x, sc[i].y, 0, 1), un[i], 0, -1), false);
        v[i]->p = CPoint(sc[i].x, sc[i].y);
        v[i]->visible = i != 1;
        v[i]->z = z[i];
        v[i]->rgbdiff = {float(i), 0, 0, 0.5f};
        v[i]->n = CVector(i == 1 ? 1 : 0, 0, 1, 0);
    }
    new CTriangle(v[0], v[1], v[2]);
    CRender r;
    CRender::setPlanes(viewBox());
    r.clipTriangle(m.tris(), nullptr, &m, viewBox());
    ASSERT_EQ(m.stris().size(), 2u);
    CVertex* a = m.stris()[0]->sit;
    CVertex* b = m.stris()[0]->sjt;
    EXPECT_NEAR(a->z, 0.3 / 3 + 0.9 * 2 / 3, 1e-5);
    EXPECT_NEAR(a->un, 2.0 / 3, 1e-5);
    EXPECT_NEAR(a->rgbdiff.r, 2.0 / 3, 1e-5);
    EXPECT_NEAR(a->n.x, 2.0 / 3, 1e-5);
    EXPECT_NEAR(b->z, 0.9 * 2 / 3 + 0.6 / 3, 1e-5);
    EXPECT_NEAR(b->un, 2.0 / 3 + 0.25 / 3, 1e-5);
    EXPECT_NEAR(b->rgbdiff.r, 2.0 / 3 + 2.0 / 3, 1e-5);
    // The new corners' positions carry the cut in device pixels.
    EXPECT_NEAR(a->v.x, 0, 1e-5);
    EXPECT_NEAR(a->v.y, 10 + 40 * 2.0 / 3, 1e-6);
    // The next frame's emptying deletes the screen copies, not the mesh's triangle.
    m.emptyscreen();
    EXPECT_EQ(m.stris().size(), 0u);
    EXPECT_EQ(m.tris().size(), 1u);
}

// The barycentric form: weights over the three corners give every shading attribute
// of the point as the weighted sum of the corners', the alpha and flags untouched.
TEST_F(ClipTest, BarycentricWeightsBlendTheCornersAttributes)
{
    CMesh m;
    CVertex* v[3];
    for (int i = 0; i < 3; ++i) {
        v[i] = m.addVertex(new CVertex(CVector(10 * i, 0, 0, 1), float(i), float(2 * i), -1), false);
        v[i]->z = 0.1f * float(i + 1);
        v[i]->rgbdiff = {float(i), 1, 0, 0.5f};
        v[i]->rgbspec = {0, float(i), 2, 0.5f};
        v[i]->n = CVector(i == 0, i == 1, i == 2, 0);
    }
    auto* t = new CTriangle(v[0], v[1], v[2]);
    CVertex out(CVector(0, 0, 0, 1), 0, 0, -1);
    out.rgbdiff.a = 0.25f;
    out.visible = false;
    interpolate(&out, t, CVector(0.5, 0.25, 0.25, 0));
    EXPECT_NEAR(out.un, 0.25 + 0.5, 1e-6);
    EXPECT_NEAR(out.vn, 0.5 + 1.0, 1e-6);
    EXPECT_NEAR(out.z, 0.05 + 0.05 + 0.075, 1e-6);
    EXPECT_NEAR(out.rgbdiff.r, 0.25 + 0.5, 1e-6);
    EXPECT_NEAR(out.rgbdiff.g, 1, 1e-6);
    EXPECT_NEAR(out.rgbspec.g, 0.75, 1e-6);
    EXPECT_NEAR(out.rgbspec.b, 2, 1e-6);
    EXPECT_NEAR(out.n.x, 0.5, 1e-6);
    EXPECT_NEAR(out.n.y, 0.25, 1e-6);
    EXPECT_NEAR(out.n.z, 0.25, 1e-6);
    EXPECT_EQ(out.rgbdiff.a, 0.25f);
    EXPECT_FALSE(out.visible);
    // A corner's own weights give that corner.
    interpolate(&out, t, CVector(0, 0, 1, 0));
    EXPECT_NEAR(out.un, 2, 1e-6);
    EXPECT_NEAR(out.z, 0.3, 1e-6);
    // A triangle without its corners changes nothing.
    CTriangle empty(&m);
    interpolate(&out, &empty, CVector(1, 0, 0, 0));
    EXPECT_NEAR(out.un, 2, 1e-6);
}
