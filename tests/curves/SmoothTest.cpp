// A surface or volume sampled again: the counts of vertices, edges and triangles of a
// plane and a box at new densities, the parameters and positions of the new samples,
// the counts that are refused, and a resampled surface kept by its record.
#include "curves/Bezier.h"
#include "figure/FigureFixture.h"
#include "mesh/Vertex.h"
#include "platform/MemFile.h"

#include <cmath>
#include <memory>

namespace {

class SmoothTest : public FigureTest {
protected:
    // The plane over the rectangle 100 x 50 at the origin.
    static std::unique_ptr<CBezier> plane()
    {
        CBezier outline;
        chain(outline.mesh, {P(0, 0), P(100, 0), P(100, 50), P(0, 50)});
        auto s = std::make_unique<CBezier>();
        s->plane(&outline);
        s->surface(nullptr);
        return s;
    }
    struct Counts {
        int V, E, T;
        bool operator==(const Counts&) const = default;
    };
    static Counts counts(const CBezier& b) { return {b.mesh.Vcount(), b.mesh.Ecount(), b.mesh.Tcount()}; }
};

TEST_F(SmoothTest, PlaneAndBoxAreSampledAtTheNewDensities)
{
    auto p = plane();
    ASSERT_EQ(counts(*p), (Counts{4, 5, 2}));
    p->smooth(20, -1, -1);
    // 21 x 2 samples; 20 cells of five edges and two triangles.
    EXPECT_EQ(counts(*p), (Counts{42, 100, 40}));
    ASSERT_EQ(p->Para.size(), 21u);
    for (int i = 0; i <= 20; ++i)
        EXPECT_NEAR(p->Para[std::size_t(i)], 0.05 * i, 1e-12) << i;
    EXPECT_EQ(p->Para.back(), 1.0);
    // Sample (i, j) lies at (5 i, 50 j) of the rectangle.
    for (int j = 0; j <= 1; ++j)
        for (int i = 0; i <= 20; i += 5) {
            const CVertex* v = p->mesh.Vertex(i + 21 * j);
            ASSERT_NE(v, nullptr);
            EXPECT_NEAR(v->v.x, 5.0 * i, 1e-9);
            EXPECT_NEAR(v->v.y, 50.0 * j, 1e-9);
        }

    CBezier box;
    box.cube(P(0, 0, 0), 100);
    box.surface(nullptr);
    box.smooth(4, 4, -1);
    // 5 x 5 x 2 samples; faces of 2 x 16 u-v, 2 x 4 u-w and 2 x 4 v-w cells.
    EXPECT_EQ(counts(box), (Counts{50, 240, 96}));
    EXPECT_EQ(box.N2, 1);
}

TEST_F(SmoothTest, KeptAndRefusedCounts)
{
    auto p = plane();
    p->smooth(6, 3, -1);
    const Counts six = counts(*p);
    EXPECT_EQ(six, (Counts{28, 90, 36}));  // 7 x 4 samples, 18 cells
    const std::vector<CVector> before = p->mesh.getVectors();
    p->smooth(-1, -1, -1);  // the same densities again
    EXPECT_EQ(counts(*p), six);
    EXPECT_EQ(p->mesh.getVectors().size(), before.size());
    for (int bad : {0, -2, -100}) {
        p->smooth(bad, -1, -1);
        p->smooth(-1, bad, -1);
        p->smooth(-1, -1, bad);
        EXPECT_EQ(counts(*p), six) << bad;
        EXPECT_EQ(p->N, 6);
        EXPECT_EQ(p->N1, 3);
    }
    // A plain curve has nothing to sample from: it keeps its samples.
    std::vector<CVector> pts = {P(0, 0), P(10, 10), P(20, 0), P(30, 10)};
    CBezier curve(3, pts, false, nullptr);
    const int samples = curve.mesh.Vcount();
    ASSERT_GT(samples, 0);
    curve.smooth(20, -1, -1);
    EXPECT_EQ(curve.mesh.Vcount(), samples);
}

// A sphere smoothed finer stays on the sphere, and a surface of one layer takes no
// samples across it, whatever count the dialog gives for w.
TEST_F(SmoothTest, ASphereSmoothedIsRoundAndASurfaceOfOneLayerTakesNoWSamples)
{
    CBezier s;
    const CVector centre = P(10, 20, 30);
    s.sphere(centre, 50);
    s.surface(nullptr);
    EXPECT_EQ(s.smoothSamples(30, 30, 30), std::size_t(31 * 31));
    s.smooth(30, 30, 30);
    EXPECT_EQ(s.N2, 0);
    ASSERT_EQ(s.mesh.Vcount(), 31 * 31);
    for (CVertex* v : s.mesh.getVertexList()) {
        const double d = std::hypot(v->v.x - centre.x, v->v.y - centre.y, v->v.z - centre.z);
        EXPECT_NEAR(d, 50, 1e-6) << "sample " << v->sit;
    }
}

TEST_F(SmoothTest, ResampledSurfaceReadsBackAsItWasWritten)
{
    auto p = plane();
    p->smooth(20, -1, -1);
    CMemFile out;
    p->savefile(out);
    CMemFile in(out.bytes(), "drawing.zar");
    CBezier back(in);
    EXPECT_EQ(counts(back), (Counts{42, 100, 40}));
    CMemFile again;
    back.savefile(again);
    EXPECT_EQ(again.bytes(), out.bytes());
}

}  // namespace
