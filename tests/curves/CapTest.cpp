// End caps of a surface: the polygon cap (triangles on the boundary's own vertices,
// covering the boundary's area, the two ends turned opposite ways), the grid cap (the
// grid lines through the boundary samples, the ids of the added vertices, concave ends
// covered exactly), the cutting of grid triangles against the outline, and caps kept
// through the record.
#include "curves/Bezier.h"
#include "figure/FigureFixture.h"
#include "mesh/Triangle.h"
#include "platform/MemFile.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <utility>

namespace {

using Bytes = std::vector<uint8_t>;

class CapTest : public FigureTest {
protected:
    // A prism: the closed profile pts (the last point repeats the first) at z = 0 and
    // again at z = h, degree 1 both ways and sampled at every profile point, so that
    // the bottom end's vertices 0..N and the top end's are the profile points.
    static std::unique_ptr<CBezier> prism(const std::vector<CVector>& pts, double h = 30)
    {
        auto s = std::make_unique<CBezier>();
        const int n = int(pts.size()) - 1;
        s->C.clear();
        for (int j = 0; j < 2; ++j)
            for (const CVector& p : pts)
                s->C.push_back(CVector(p.x, p.y, p.z + j * h, 1));
        s->ncp = n;
        s->ncp1 = 1;
        s->ncp2 = 0;
        s->deg = s->deg1 = 1;
        s->deg2 = 0;
        s->Kn.clear();
        for (int i = 0; i <= n + 2; ++i)
            s->Kn.push_back(i <= 1 ? 0.0 : i >= n + 1 ? 1.0 : double(i - 1) / n);
        s->Kn1 = {0, 0, 1, 1};
        s->Kn2 = {0, 1};
        s->N = n;
        s->N1 = 1;
        s->N2 = 0;
        s->minpara = s->minpara1 = 0;
        s->maxpara = s->maxpara1 = 1;
        s->ContP.clear();
        s->CP.clear();
        s->surface(nullptr);
        return s;
    }

    // Twice the signed area in x and y: positive counter-clockwise.
    static double area2(const CVector& a, const CVector& b, const CVector& c)
    {
        return (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    }

    static Bytes recordOf(CBezier& b)
    {
        CMemFile m;
        b.savefile(m);
        return m.bytes();
    }

    static std::unique_ptr<CBezier> readBack(const Bytes& bytes)
    {
        CMemFile in(bytes, "drawing.zar");
        return std::make_unique<CBezier>(in);
    }

    // Positions of the vertices with ids first .. last, rounded to 1e-6.
    static std::set<std::pair<long long, long long>> grid(const CMesh& m, int first, int last, double z)
    {
        std::set<std::pair<long long, long long>> out;
        for (int id = first; id <= last; ++id) {
            const CVertex* v = m.Vertex(id);
            if (!v)
                continue;
            EXPECT_NEAR(v->v.z, z, 1e-9) << id;
            out.insert({std::llround(v->v.x * 1e6), std::llround(v->v.y * 1e6)});
        }
        return out;
    }
    static std::set<std::pair<long long, long long>> lines(std::vector<double> xs, std::vector<double> ys)
    {
        std::set<std::pair<long long, long long>> out;
        for (double x : xs)
            for (double y : ys)
                out.insert({std::llround(x * 1e6), std::llround(y * 1e6)});
        return out;
    }
};

// A convex pentagon; its shoelace area, worked by hand, is 4100 / 2 = 2050.
const std::vector<CVector> kPentagon = {CVector(0, 0, 0, 1),   CVector(40, 0, 0, 1), CVector(50, 30, 0, 1),
                                        CVector(20, 50, 0, 1), CVector(-10, 25, 0, 1), CVector(0, 0, 0, 1)};

TEST_F(CapTest, PolygonCapsCoverEachEndWithItsOwnVerticesTurnedOppositeWays)
{
    std::vector<CVector> clockwise(kPentagon.rbegin(), kPentagon.rend());
    for (const auto& profile : {kPentagon, clockwise}) {
        auto s = prism(profile);
        const int N = s->N;
        ASSERT_EQ(N, 5);
        const int V = s->mesh.Vcount(), T = s->mesh.Tcount();
        ASSERT_EQ(T, 10);

        s->cap0(false, false);
        s->cap(false, false);
        EXPECT_EQ(s->mesh.Vcount(), V);
        EXPECT_EQ(s->mesh.Tcount(), T);

        s->cap0(true, true);
        EXPECT_EQ(s->mesh.Vcount(), V);  // no vertex is added
        ASSERT_EQ(s->mesh.Tcount(), T + 6);  // n - 2 = 3 triangles an end
        const int topBase = N + 1;
        double bottomArea = 0, topArea = 0;
        int bottomSign = 0, topSign = 0;
        for (int i = T; i < T + 6; ++i) {
            const CTriangle* t = s->mesh.Triangle(i);
            const bool bottom = i < T + 3;  // the bottom end comes first
            for (const CVertex* c : {t->sit, t->sjt, t->skt}) {
                const int lo = bottom ? 0 : topBase;
                EXPECT_GE(c->sit, lo);
                EXPECT_LE(c->sit, lo + N);
            }
            const double a = area2(t->sit->v, t->sjt->v, t->skt->v);
            const int sign = a > 0 ? 1 : -1;
            (bottom ? bottomArea : topArea) += std::fabs(a) / 2;
            int& endSign = bottom ? bottomSign : topSign;
            if (endSign == 0)
                endSign = sign;
            EXPECT_EQ(sign, endSign) << "every triangle of an end turns one way";
        }
        EXPECT_NEAR(bottomArea, 2050, 1e-9);
        EXPECT_NEAR(topArea, 2050, 1e-9);
        EXPECT_EQ(bottomSign, -topSign);
    }
}

TEST_F(CapTest, GridCapLaysItsLinesThroughTheBoundarySamples)
{
    // The unit square sampled at its corners and edge midpoints.
    const std::vector<CVector> square = {P(0, 0),   P(0.5, 0), P(1, 0), P(1, 0.5), P(1, 1),
                                         P(0.5, 1), P(0, 1),   P(0, 0.5), P(0, 0)};
    auto s = prism(square, 2);
    const int V = s->mesh.Vcount(), T = s->mesh.Tcount();
    ASSERT_EQ(V, 18);
    s->cap(true, true);
    // A 3 x 3 grid an end, bottom first: ids 18..26 on the bottom, 27..35 on the top.
    ASSERT_EQ(s->mesh.Vcount(), V + 18);
    EXPECT_EQ(grid(s->mesh, 18, 26, 0), lines({0, 0.5, 1}, {0, 0.5, 1}));
    EXPECT_EQ(grid(s->mesh, 27, 35, 2), lines({0, 0.5, 1}, {0, 0.5, 1}));
    // Every grid cell lies inside: two triangles a cell, the end's area covered.
    ASSERT_EQ(s->mesh.Tcount(), T + 16);
    double area = 0;
    for (int i = T; i < T + 8; ++i) {
        const CTriangle* t = s->mesh.Triangle(i);
        area += std::fabs(area2(t->sit->v, t->sjt->v, t->skt->v)) / 2;
        EXPECT_GE(t->sit->sit, 18);
        EXPECT_LE(t->sit->sit, 26);
    }
    EXPECT_NEAR(area, 1, 1e-12);

    // A sample at a quarter of the width makes a u line there; one at a quarter of the
    // height a v line at three quarters (the box parameter counts from the top).
    auto q = prism({P(0, 0), P(25, 0), P(100, 0), P(100, 100), P(0, 100), P(0, 25), P(0, 0)});
    const int qV = q->mesh.Vcount();
    q->cap(false, true);
    ASSERT_EQ(q->mesh.Vcount(), qV + 9);
    EXPECT_EQ(grid(q->mesh, qV, qV + 8, 0), lines({0, 25, 100}, {0, 75, 100}));
}

TEST_F(CapTest, CandidatesAreKeptDroppedOrCutAgainstTheOutline)
{
    const std::vector<CVector> square = {P(0, 0), P(100, 0), P(100, 100), P(0, 100)};
    // A U: the notch x 30..70 above y 30 lies outside.
    const std::vector<CVector> notch = {P(0, 0),   P(100, 0), P(100, 100), P(70, 100),
                                        P(70, 30), P(30, 30), P(30, 100),  P(0, 100)};
    struct Case {
        const char* what;
        const std::vector<CVector>* outline;
        CVector corner[3];
        bool inside[3];
        int triangles;  // added
        double area;    // their area, worked by hand
        int vertices;   // added
    };
    const Case cases[] = {
        {"inside", &square, {P(10, 10), P(60, 10), P(10, 50)}, {true, true, true}, 1, 1000, 0},
        // Corners inside, centroid in the notch: the two arms and the part below the
        // notch stay, three triangles of 350, 350 and 400 / 7 on six new vertices.
        {"across a notch", &notch, {P(10, 90), P(90, 90), P(50, 20)}, {true, true, true}, 3, 5300.0 / 7, 6},
        {"outside", &square, {P(110, 10), P(160, 10), P(110, 50)}, {false, false, false}, 0, 0, 0},
        // Crosses the right side at (100, 50) and (100, 65): a trapezoid stays.
        {"two corners in", &square, {P(50, 50), P(150, 50), P(50, 80)}, {true, false, true}, 2, 1125, 2},
        // The apex beyond the top side is cut off: 1100 less the tip of 227.27.
        {"apex out", &square, {P(40, 40), P(100, 150), P(60, 40)}, {true, false, true}, 2, 1100 - 2500.0 / 11, 2},
        // A corner on the right side's line: one cut, one new vertex on the far edge.
        {"corner on a side", &square, {P(100, 80), P(50, 40), P(140, 40)}, {true, true, false}, 1, 1000, 1},
        // Marked mixed, yet wholly inside: the place decides, and it is kept whole.
        {"mixed far from the sides", &square, {P(10, 10), P(20, 10), P(10, 20)}, {true, true, false}, 1, 50, 0},
    };
    for (const Case& c : cases) {
        CBezier host;
        host.ptbegin = *c.outline;
        host.ptend.assign(c.outline->begin() + 1, c.outline->end());
        host.ptend.push_back(c.outline->front());
        CVertex* v[3];
        for (int k = 0; k < 3; ++k) {
            v[k] = host.mesh.addVertex(new CVertex(c.corner[k], 0, 0, -1), false);
            v[k]->visible = c.inside[k];
        }
        auto* t = new CTriangle(&host.mesh);
        t->sit = v[0];
        t->sjt = v[1];
        t->skt = v[2];
        t->eit = (new CEdge(v[0], v[1], -1))->it;
        t->ejt = (new CEdge(v[1], v[2], -1))->it;
        t->ekt = (new CEdge(v[2], v[0], -1))->it;
        std::vector<CTriangle*> list = {t};
        EXPECT_FALSE(host.clipTriangle(list)) << c.what;
        EXPECT_EQ(host.mesh.Tcount(), c.triangles) << c.what;
        EXPECT_EQ(host.mesh.Vcount(), 3 + c.vertices) << c.what;
        double area = 0;
        for (int i = 0; i < host.mesh.Tcount(); ++i) {
            const CTriangle* r = host.mesh.Triangle(i);
            area += std::fabs(area2(r->sit->v, r->sjt->v, r->skt->v)) / 2;
        }
        EXPECT_NEAR(area, c.area, 1e-6) << c.what;
    }
    CBezier none;
    std::vector<CTriangle*> empty;
    EXPECT_FALSE(none.clipTriangle(empty));
}

// Even-odd inside test of a closed outline (its last point repeating the first).
bool insidePolygon(const std::vector<CVector>& pts, double x, double y)
{
    bool in = false;
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
        const CVector &a = pts[i], &b = pts[i + 1];
        if ((a.y > y) != (b.y > y) && x < a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y))
            in = !in;
    }
    return in;
}

TEST_F(CapTest, GridCapCoversConcaveEndsExactly)
{
    struct Case {
        const char* what;
        std::vector<CVector> outline;
        double area;  // worked by hand
    };
    const Case cases[] = {
        // 100 x 40 and 40 x 60; the inner corner (40, 40) falls inside a grid cell.
        {"L", {P(0, 0), P(100, 0), P(100, 40), P(40, 40), P(40, 100), P(0, 100), P(0, 0)}, 6400},
        {"L clockwise", {P(0, 0), P(0, 100), P(40, 100), P(40, 40), P(100, 40), P(100, 0), P(0, 0)}, 6400},
        // 90 x 80 less the 30 x 50 slot.
        {"U", {P(0, 0), P(90, 0), P(90, 80), P(60, 80), P(60, 30), P(30, 30), P(30, 80), P(0, 80), P(0, 0)}, 5700},
        // Shoelace 8000 / 2; the inner corner lies on a grid line between two grid points.
        {"dart", {P(0, 0), P(50, 20), P(100, 0), P(50, 100), P(0, 0)}, 4000},
        // The 20 x 20 middle and four tips of base 20 and height 40.
        {"star",
         {P(50, 0), P(60, 40), P(100, 50), P(60, 60), P(50, 100), P(40, 60), P(0, 50), P(40, 40), P(50, 0)},
         2000},
    };
    for (const Case& c : cases) {
        auto s = prism(c.outline);
        const int T = s->mesh.Tcount();
        s->cap(true, true);
        for (const double z : {0.0, 30.0}) {
            std::vector<const CTriangle*> end;
            for (int i = T; i < s->mesh.Tcount(); ++i) {
                const CTriangle* t = s->mesh.Triangle(i);
                if (t->sit->v.z == z)
                    end.push_back(t);
            }
            double area = 0;
            int sign = 0;
            for (const CTriangle* t : end) {
                const double a = area2(t->sit->v, t->sjt->v, t->skt->v);
                EXPECT_GT(std::fabs(a), 1e-6) << c.what << ": a triangle of no area";
                area += std::fabs(a) / 2;
                if (sign == 0)
                    sign = a > 0 ? 1 : -1;
                EXPECT_EQ(a > 0 ? 1 : -1, sign) << c.what << ": every triangle of an end turns one way";
                for (const CVertex* v : {t->sit, t->sjt, t->skt})
                    EXPECT_NEAR(v->v.z, z, 1e-9) << c.what;
            }
            EXPECT_NEAR(area, c.area, 1e-6) << c.what << " at z " << z;
            // Points across the box: each one inside the outline under exactly one
            // triangle, each one outside under none.
            int wrong = 0;
            for (double y = 0.3137; y < 100; y += 2.5) {
                for (double x = 0.7071; x < 100; x += 2.5) {
                    int over = 0;
                    for (const CTriangle* t : end) {
                        const CVector &a = t->sit->v, &b = t->sjt->v, &d = t->skt->v;
                        const CVector p(x, y, z, 1);
                        const double s0 = area2(a, b, p), s1 = area2(b, d, p), s2 = area2(d, a, p);
                        over += (s0 > 0 && s1 > 0 && s2 > 0) || (s0 < 0 && s1 < 0 && s2 < 0);
                    }
                    wrong += over != (insidePolygon(c.outline, x, y) ? 1 : 0);
                }
            }
            EXPECT_EQ(wrong, 0) << c.what << " at z " << z;
        }
    }
}

TEST_F(CapTest, CapsComeBackFromTheRecord)
{
    const std::vector<CVector> square = {P(0, 0), P(50, 0), P(100, 0), P(100, 100), P(0, 100), P(0, 0)};
    for (int kind = 0; kind < 3; ++kind) {
        auto s = prism(square);
        if (kind == 1)
            s->cap0(true, true);
        if (kind == 2)
            s->cap(true, true);
        const Bytes first = recordOf(*s);
        auto back = readBack(first);
        EXPECT_EQ(back->mesh.Vcount(), s->mesh.Vcount()) << kind;
        ASSERT_EQ(back->mesh.Tcount(), s->mesh.Tcount()) << kind;
        for (const auto& [id, v] : s->mesh.vertices()) {
            const CVertex* w = back->mesh.Vertex(id);
            ASSERT_NE(w, nullptr) << kind << " " << id;
            EXPECT_TRUE(w->v == v->v) << kind << " " << id;
        }
        for (int i = 0; i < s->mesh.Tcount(); ++i) {
            const CTriangle* a = s->mesh.Triangle(i);
            const CTriangle* b = back->mesh.Triangle(i);
            EXPECT_EQ(std::vector<int>({a->sit->sit, a->sjt->sit, a->skt->sit}),
                      std::vector<int>({b->sit->sit, b->sjt->sit, b->skt->sit}))
                << kind << " " << i;
        }
        const Bytes second = recordOf(*back);
        if (kind == 0) {
            EXPECT_EQ(second, first) << "a surface without caps is written as it was read";
        }
        auto again = readBack(second);
        EXPECT_EQ(recordOf(*again), second) << kind;
    }
}

}  // namespace
