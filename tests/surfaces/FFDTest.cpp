// The deformation lattice: its layouts (points, edges, knots), the host's points in an
// unmoved and a moved lattice against weights worked by hand, copies that keep the
// deformation, the lattice record's layout and size, save and reopen of a deformed
// curve and surface, and damaged records.
#include "curves/Bezier.h"
#include "figure/FigureFixture.h"
#include "platform/File.h"
#include "platform/MemFile.h"
#include "geometry/TVector.h"
#include "surfaces/FFD.h"

#include <cmath>
#include <functional>
#include <string>
#include <cstring>
#include <memory>

namespace {

using Bytes = std::vector<uint8_t>;

class FFDTest : public FigureTest {
protected:
    void SetUp() override
    {
        FigureTest::SetUp();
        CFFD::install();
    }

    static double dist(const CVector& a, const CVector& b)
    {
        return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
    }

    // A cubic curve in the plane z = 0 (150 samples) or, with lift, rising in z.
    static std::unique_ptr<CBezier> curve(double lift = 0)
    {
        std::vector<CVector> pts = {P(0, 0, 0), P(30, 90, lift), P(70, -10, 2 * lift), P(100, 60, 3 * lift)};
        return std::make_unique<CBezier>(3, pts, false, nullptr);
    }

    // The flat 50 x 20 plane in z = 0, sampled 20 x 10.
    static std::unique_ptr<CBezier> plane()
    {
        CFigure rect;
        chain(rect.mesh, {P(0, 0), P(50, 0), P(50, 20), P(0, 20)});
        auto b = std::make_unique<CBezier>();
        b->plane(&rect);
        b->N = 20;
        b->N1 = 10;
        b->surface(nullptr);
        return b;
    }

    static CFFD& latticeOf(CBezier& b)
    {
        auto* l = dynamic_cast<CFFD*>(b.lattice());
        EXPECT_NE(l, nullptr);
        return *l;
    }

    // Drags lattice point id by d, as a pick and a drag in point mode do.
    static void drag(CBezier& b, int id, CVector d)
    {
        CFFD& l = latticeOf(b);
        l.mesh.selection().clear();
        l.mesh.selection()[id] = l.mesh.Vertex(id);
        l.mesh.select = CMesh::vertex;
        b.select = pnt;
        b.translate(nullptr, nullptr, P(0, 0), P(d.x, d.y, d.z));
        b.draw(nullptr);
    }

    // Carries f through one world transform, as every whole-figure move, turn, scale
    // and mirror does, and answers the points mapped through the same transform.
    static std::vector<CVector> transformWhole(CBezier& f, const std::function<void(CTVector&)>& build,
                                               const std::vector<CVector>& pts)
    {
        CTVector t;
        t.pushTransform();
        t.pushUnit();
        build(t);
        t.endT();
        std::vector<CVector> mapped;
        for (const CVector& p : pts) {
            CVector q;
            q.assign(p, 1);
            mapped.push_back(q);
        }
        f.select = full;
        f.UpdateMesh();
        f.draw(nullptr);
        t.popTransform();
        return mapped;
    }

    static void expectPoints(const std::vector<CVector>& got, const std::vector<CVector>& want, double tol,
                             const std::string& what)
    {
        ASSERT_EQ(got.size(), want.size()) << what;
        for (std::size_t i = 0; i < want.size(); ++i)
            ASSERT_LT(dist(got[i], want[i]), tol) << what << " point " << i;
    }

    static Bytes recordOf(CFigure& f)
    {
        CMemFile m;
        f.savefile(m);
        return m.bytes();
    }
};

TEST_F(FFDTest, LayoutsGiveTheirPointsEdgesAndKnots)
{
    struct Case {
        const char* type;
        int points, edges;
        std::vector<double> knots;
    };
    const Case cases[] = {
        {"2x2x2", 8, 12, {0, 0, 1, 1}},
        {"3x3x3", 27, 54, {0, 0, 0.5, 1, 1}},
        {"4x4x4", 64, 144, {0, 0, 1.0 / 3, 2.0 / 3, 1, 1}},
    };
    // A degree-1 curve whose corners span the box (0..90) x (0..60) x (0..30).
    std::vector<CVector> pts = {P(0, 0, 0), P(90, 20, 30), P(40, 60, 10)};
    for (const Case& c : cases) {
        CBezier host(1, pts, false, nullptr);
        host.setFFDon(c.type);
        ASSERT_TRUE(host.ffd && host.bffd) << c.type;
        CFFD& l = latticeOf(host);
        EXPECT_EQ(l.layout(), CString(c.type));
        EXPECT_EQ(l.CP.size(), std::size_t(c.points)) << c.type;
        EXPECT_EQ(l.mesh.Vcount(), c.points) << c.type;
        EXPECT_EQ(l.mesh.Ecount(), c.edges) << c.type;
        for (const std::vector<double>* K : {&l.Knu, &l.Knv, &l.Knw})
            for (std::size_t i = 0; i < c.knots.size(); ++i)
                EXPECT_NEAR((*K)[i], c.knots[i], 1e-12) << c.type << " knot " << i;
        // Point (k, j, i) lies at (k, j, i) / (n - 1) of the box.
        const int n = int(std::cbrt(double(c.points)) + 0.5);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                for (int k = 0; k < n; ++k) {
                    const double t = 1.0 / (n - 1);
                    const CVector want = P(90 * k * t, 60 * j * t, 30 * i * t);
                    EXPECT_LT(dist(l.CP[std::size_t(k + n * (j + n * i))], want), 1e-9) << c.type;
                }
    }
    CBezier three(1, pts, false, nullptr);
    three.setFFDon("3x3x3");
    EXPECT_LT(dist(latticeOf(three).CP[13], P(45, 30, 15)), 1e-9);  // the box centre
}

TEST_F(FFDTest, AnUnmovedLatticeLeavesEveryPointInPlace)
{
    // A planar curve, a curve rising in z and the flat plane, in every layout.
    for (const char* type : {"2x2x2", "3x3x3", "4x4x4"}) {
        std::unique_ptr<CBezier> hosts[] = {curve(), curve(40), plane()};
        for (auto& h : hosts) {
            const std::vector<CVector> before = h->mesh.getVectors();
            h->setFFDon(type);
            drag(*h, 0, P(0, 0, 0));  // a drag of no length: the host is evaluated again
            const std::vector<CVector> after = h->mesh.getVectors();
            ASSERT_EQ(after.size(), before.size());
            for (std::size_t i = 0; i < before.size(); ++i)
                ASSERT_LT(dist(after[i], before[i]), 1e-9) << type << " surface " << h->isSurface() << " point " << i;
        }
    }
}

TEST_F(FFDTest, MovingOneCornerMovesEachPointByItsBilinearWeight)
{
    // Curve: corner 1 is (max x, min y); a sample at (u, v) of the box moves by
    // u (1 - v) of the corner's move.
    auto c = curve();
    const std::vector<CVector> before = c->mesh.getVectors();
    CVector lo = before[0], hi = before[0];
    for (const CVector& p : before) {
        lo = P(std::min(lo.x, p.x), std::min(lo.y, p.y));
        hi = P(std::max(hi.x, p.x), std::max(hi.y, p.y));
    }
    c->setFFDon("2x2x2");
    const CVector d = P(12, -30, 0);
    drag(*c, 1, d);
    const std::vector<CVector> after = c->mesh.getVectors();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        const double u = (before[i].x - lo.x) / (hi.x - lo.x), v = (before[i].y - lo.y) / (hi.y - lo.y);
        const double w = u * (1 - v);
        EXPECT_LT(dist(after[i], P(before[i].x + w * d.x, before[i].y + w * d.y)), 1e-9) << i;
    }
    // The curve's start (0, 0) has u 0: unmoved.
    EXPECT_LT(dist(after.front(), before.front()), 1e-9);

    // The flat plane (no extent in z) bends too: corner 3 (50, 20) lifted by 10.
    auto s = plane();
    s->setFFDon("2x2x2");
    drag(*s, 3, P(0, 0, 10));
    EXPECT_LT(dist(s->mesh.Vertex(230)->v, P(50, 20, 10)), 1e-9);      // the corner itself
    EXPECT_LT(dist(s->mesh.Vertex(0)->v, P(0, 0, 0)), 1e-9);           // the opposite one
    EXPECT_LT(dist(s->mesh.Vertex(24)->v, P(7.5, 2, 0.15 * 0.1 * 10)), 1e-9);  // u 0.15, v 0.1
    // The surface's handles follow its vertices.
    ASSERT_GT(s->ptbegin.size(), 230u);
    EXPECT_LT(dist(s->ptbegin[230], P(50, 20, 10)), 1e-9);
}

TEST_F(FFDTest, CopiesKeepTheDeformationAndOwnTheirLattice)
{
    auto c = curve();
    c->setFFDon("3x3x3");
    drag(*c, 4, P(0, 25, 0));
    const std::vector<CVector> bent = c->mesh.getVectors();
    std::unique_ptr<CFigure> copy(c->generateCopy());
    auto& b = dynamic_cast<CBezier&>(*copy);
    ASSERT_TRUE(b.ffd);
    ASSERT_NE(b.lattice(), c->lattice());
    EXPECT_EQ(b.lattice()->layout(), CString("3x3x3"));
    b.draw(nullptr);
    const std::vector<CVector> copied = b.mesh.getVectors();
    ASSERT_EQ(copied.size(), bent.size());
    for (std::size_t i = 0; i < bent.size(); ++i)
        ASSERT_LT(dist(copied[i], bent[i]), 1e-9) << i;
    // The copy's lattice point 4 is where the drag left it, and it is the copy's alone.
    EXPECT_LT(dist(latticeOf(b).mesh.Vertex(4)->v, latticeOf(*c).mesh.Vertex(4)->v), 1e-12);
    drag(b, 4, P(0, -50, 0));
    const std::vector<CVector> still = c->mesh.getVectors();
    for (std::size_t i = 0; i < bent.size(); ++i)
        ASSERT_LT(dist(still[i], bent[i]), 1e-12) << i;
    // Assignment copies as it stands too.
    CBezier assigned;
    assigned = *c;
    EXPECT_LT(dist(latticeOf(assigned).mesh.Vertex(4)->v, latticeOf(*c).mesh.Vertex(4)->v), 1e-12);
}

TEST_F(FFDTest, RecordLayoutAndSize)
{
    auto c = curve();
    ASSERT_EQ(c->N, 150);
    ASSERT_EQ(c->N1, 0);
    c->setFFDon("2x2x2");
    CFFD& l = latticeOf(*c);
    const Bytes all = recordOf(l);
    CMemFile base;
    l.CFigure::savefile(base);
    // 4 + 5 (name) + 8 (N, N1) + 24 (top indices, degrees) + 8 x 32 (points)
    // + 4 x 8 + 5 x 8 + 5 x 8 (knots) + 151 x 32 (parameters).
    ASSERT_EQ(all.size() - base.bytes().size(), 5241u);
    int32_t n = 0;
    std::memcpy(&n, all.data(), 4);
    EXPECT_EQ(n, 5);
    EXPECT_EQ(std::string(all.begin() + 4, all.begin() + 9), "2x2x2");
    int32_t head[8];
    std::memcpy(head, all.data() + 9, sizeof head);
    const int32_t want[8] = {150, 0, 1, 1, 1, 1, 1, 1};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(head[i], want[i]) << i;
    // The extra v knot after 0, 0, 1, 1 is 0.
    double k[5];
    std::memcpy(k, all.data() + 9 + 32 + 256 + 32, sizeof k);
    EXPECT_EQ(k[3], 1.0);
    EXPECT_EQ(k[4], 0.0);
}

TEST_F(FFDTest, DeformedCurveAndSurfaceReopenAsTheyWere)
{
    auto c = curve();
    c->setFFDon("3x3x3");
    drag(*c, 2, P(20, -15, 0));
    auto s = plane();
    s->setFFDon("2x2x2");
    drag(*s, 3, P(0, 0, 10));
    for (CBezier* h : {c.get(), s.get()}) {
        const Bytes first = recordOf(*h);
        CMemFile in(first, "bent.zar");
        CBezier back(in);
        EXPECT_EQ(in.GetPosition(), int64_t(first.size()));
        ASSERT_TRUE(back.ffd);
        back.draw(nullptr);
        const std::vector<CVector> want = h->mesh.getVectors(), got = back.mesh.getVectors();
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i)
            ASSERT_LT(dist(got[i], want[i]), 1e-6) << "surface " << h->isSurface() << " point " << i;
        const Bytes second = recordOf(back);
        EXPECT_EQ(second.size(), first.size());
        std::size_t diff = 0;
        while (diff < std::min(first.size(), second.size()) && first[diff] == second[diff])
            ++diff;
        EXPECT_EQ(diff, first.size()) << "surface " << h->isSurface();
        CMemFile in2(second, "bent.zar");
        CBezier again(in2);
        EXPECT_EQ(recordOf(again), second);
        // The walk over the record ends where the reader ends.
        CMemFile walk(first, "bent.zar");
        CBezier skipper;
        EXPECT_EQ(skipper.Readfile(walk), int64_t(first.size()));
        // The reopened lattice still bends its host.
        drag(back, 0, P(-5, 0, 0));
        EXPECT_NE(recordOf(back), first);
    }
}

TEST_F(FFDTest, DamagedRecordsAreRefusedAndLoadNothing)
{
    auto c = curve();
    c->setFFDon("2x2x2");
    const Bytes good = recordOf(*c);
    const Bytes lattice = recordOf(latticeOf(*c));
    // The lattice record starts right after the host's two flag bytes.
    const std::size_t at = good.size() - lattice.size();
    ASSERT_EQ(good[at - 2], 1);
    auto withI32 = [&](std::size_t off, int32_t v) {
        Bytes b = good;
        std::memcpy(b.data() + at + off, &v, 4);
        return b;
    };
    struct Case {
        const char* what;
        Bytes bytes;
    };
    const Case cases[] = {
        {"name length past the file", withI32(0, 1 << 30)},
        {"negative name length", withI32(0, -1)},
        {"negative sample count", withI32(9, -2)},
        {"sample count past the file", withI32(9, 1 << 19)},
        {"no points along u", withI32(17, 0)},
        {"point count past the file", withI32(17, 1000)},
        {"degree 2", withI32(29, 2)},
        {"cut short", Bytes(good.begin(), good.begin() + std::ptrdiff_t(at + 200))},
    };
    for (const Case& k : cases) {
        CMemFile in(k.bytes, "bent.zar");
        CBezier b;
        try {
            b.openfile(in);
            ADD_FAILURE() << k.what << ": read";
        } catch (const CFileException& e) {
            EXPECT_NE(std::string(e.what()).find("bent.zar"), std::string::npos) << k.what;
        }
        EXPECT_FALSE(b.ffd) << k.what;
        EXPECT_EQ(b.lattice(), nullptr) << k.what;
        CMemFile walk(k.bytes, "bent.zar");
        CBezier skipper;
        EXPECT_THROW(skipper.Readfile(walk), CFileException) << k.what;
    }
}

TEST_F(FFDTest, PointModeAndRebuildsKeepTheBend)
{
    // Point mode shows the lattice as the drag left it: the bend stays in the samples
    // and the lattice keeps its moved corner, so the next drag goes on from there.
    auto c = curve();
    c->setFFDon("2x2x2");
    drag(*c, 1, P(12, -30, 0));
    const std::vector<CVector> bent = c->mesh.getVectors();
    const CVector corner = latticeOf(*c).mesh.Vertex(1)->v;
    c->setFFDon();
    EXPECT_EQ(c->select, pnt);
    expectPoints(c->mesh.getVectors(), bent, 1e-9, "point mode");
    EXPECT_LT(dist(latticeOf(*c).mesh.Vertex(1)->v, corner), 1e-12);
    // Rebuilding the curve from its control points bends the new samples again.
    c->addtovecBezier(nullptr);
    expectPoints(c->mesh.getVectors(), bent, 1e-9, "rebuilt");
    // A figure with no lattice only changes mode.
    auto bare = curve();
    bare->select = full;
    bare->setFFDon();
    EXPECT_EQ(bare->select, pnt);
    EXPECT_EQ(bare->lattice(), nullptr);
}

// A bent curve and a bent surface moved, turned, scaled and mirrored as whole figures,
// rebuilt, saved and reopened: every point stays the bent point carried by the same
// transforms, and the reopened lattice goes on bending as the stored one did.
TEST_F(FFDTest, ABendStaysThroughWholeTransformsRebuildsAndReopening)
{
    const std::function<void(CTVector&)> steps[] = {
        [](CTVector& t) { t.Translate(CVector(40, -10, 5, 1)); },
        [](CTVector& t) {
            t.Translate(CVector(-50, -20, 0, 1));
            t.TRotate(0.7);
            t.Translate(CVector(50, 20, 0, 1));
        },
        [](CTVector& t) { t.Scale(2.0, 0.5, 1.0); },
        [](CTVector& t) { t.Reflect(CVector(1, 1, 0, 0)); },
    };
    auto c = curve();
    c->setFFDon("3x3x3");
    drag(*c, 4, P(0, 25, 0));
    auto s = plane();
    s->setFFDon("2x2x2");
    drag(*s, 3, P(0, 0, 10));
    for (CBezier* h : {c.get(), s.get()}) {
        const std::string what = h->isSurface() ? "surface" : "curve";
        std::vector<CVector> want = h->mesh.getVectors();
        for (std::size_t k = 0; k < std::size(steps); ++k) {
            want = transformWhole(*h, steps[k], want);
            expectPoints(h->mesh.getVectors(), want, 1e-6, what + " step " + std::to_string(k));
        }
        if (h->isSurface())
            h->smooth(h->N, h->N1, -1);
        else
            h->addtovecBezier(nullptr);
        expectPoints(h->mesh.getVectors(), want, 1e-6, what + " rebuilt");

        const Bytes rec = recordOf(*h);
        CMemFile in(rec, "bent.zar");
        CBezier back(in);
        back.draw(nullptr);
        expectPoints(back.mesh.getVectors(), want, 1e-6, what + " reopened");
        const std::vector<CVector> moved = transformWhole(back, steps[1], want);
        expectPoints(back.mesh.getVectors(), moved, 1e-6, what + " reopened and turned");
        // The original and the reopened figure answer a further drag alike.
        transformWhole(*h, steps[1], want);
        drag(*h, 0, P(3, -4, 0));
        drag(back, 0, P(3, -4, 0));
        expectPoints(back.mesh.getVectors(), h->mesh.getVectors(), 1e-6, what + " dragged again");
    }
}

TEST_F(FFDTest, SmoothingLaysTheLatticeAroundTheNewSamples)
{
    // The 50 x 20 plane resampled 4 x 2: 15 samples, 12.5 apart in x and 10 in y. A
    // lifted corner then moves each new sample by its own bilinear weight.
    auto s = plane();
    s->setFFDon("2x2x2");
    s->smooth(4, 2, -1);
    ASSERT_EQ(s->mesh.Vcount(), 15);
    drag(*s, 3, P(0, 0, 10));
    EXPECT_LT(dist(s->mesh.Vertex(14)->v, P(50, 20, 10)), 1e-9);      // the corner itself
    EXPECT_LT(dist(s->mesh.Vertex(1)->v, P(12.5, 0, 0)), 1e-9);       // v 0: unmoved
    EXPECT_LT(dist(s->mesh.Vertex(6)->v, P(12.5, 10, 1.25)), 1e-9);   // u 0.25, v 0.5
}

}  // namespace
