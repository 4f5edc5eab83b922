// The drawing's spatial index against the plain walk over every figure: on random
// drawings after random edits (creation, deletion, moves, node moves, undo, redo,
// layer changes, groups, changes made straight on the list or on a figure), every
// snap query and getobject answer as the walk does, and the figures the index names
// for a press include every figure the press's own filters let through.
#include "support/FigureState.h"
#include "document/Draw.h"
#include "document/SpatialIndex.h"
#include "figures/LibS.h"
#include "figures/Line.h"
#include "geometry/TVector.h"
#include "mesh/Mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

CVector P(double x, double y) { return CVector(x, y, 0, 1); }

// The plain answers, written as the walk over the list: the first of the first fit
// figures whose box grown by 100 holds v and that finds a point of mode.
struct Answer {
    bool hit = false;
    CVector v;
};

Answer plainSnap(CDraw& d, CVector v, const char* mode, bool boxFilter)
{
    const CVector cursor = v;
    CVector vl;
    const int n = std::min(d.fit, int(d.fig.size()));
    for (int i = 0; i < n; ++i) {
        CFigure* f = d.fig[size_t(i)];
        if (!f || (boxFilter && !f->inBox(cursor)))
            continue;
        if (f->fsnap(v, vl, mode, nullptr))
            return {true, v};
    }
    return {false, v};
}

Answer plainObject(CDraw& d, CVector pos)
{
    for (CFigure* f : d.fig) {
        if (f->getLayer().clear)
            continue;
        if (f->inRegion(pos)) {
            CVector c = f->getbox(nullptr).center();
            c.worldi();
            return {true, c};
        }
    }
    pos.worldi();
    return {false, pos};
}

bool hasNodeNear(CFigure* f, CVector p)
{
    for (const auto& e : f->mesh.vertices())
        if (pointinRegion(e.second->v, p))
            return true;
    if (auto* g = dynamic_cast<CLibS*>(f))
        for (CFigure* c : g->elem)
            if (hasNodeNear(c, p))
                return true;
    return false;
}

class IndexTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset();
        draw = std::make_unique<CDraw>();
        draw->initVect();
        draw->VinitVect();
        draw->sc_box.empty();
        CVector lo = P(-1e6, -1e6), hi = P(1e6, 1e6);
        draw->sc_box.add(lo);
        draw->sc_box.add(hi);
    }
    void TearDown() override
    {
        draw.reset();
        reset();
    }
    static void reset()
    {
        resetFigureState();
    }

    double coord(double span) { return std::uniform_real_distribution<double>(-span, span)(rng); }
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    CFigure* any()
    {
        return draw->fig.empty() ? nullptr : draw->fig[size_t(pick(int(draw->fig.size())))];
    }

    void addLine()
    {
        const double x = coord(400), y = coord(300);
        draw->create(new CLine(P(x, y), P(x + coord(40), y + coord(40))));
    }

    // One random edit of the drawing.
    void edit()
    {
        std::string cmd;
        CFigure* f = any();
        switch (pick(12)) {
        case 0:
        case 1:
            addLine();
            break;
        case 2:
            if (f) {
                draw->vs = {f};
                draw->deleteObject(nullptr);
            }
            break;
        case 3:
            if (f)
                draw->Move(f, CVector(coord(30), coord(30), 0, 0));
            break;
        case 4:
            if (f && f->mesh.Vcount() > 0)
                draw->MoveTo(f, 0, P(coord(400), coord(300)));
            break;
        case 5:
            draw->undo(cmd, true);
            break;
        case 6:
            draw->redo(nullptr, cmd);
            break;
        case 7:
            if (f) {
                FLAYER l = f->getLayer();
                l.on = pick(2) == 0;
                l.clear = pick(3) == 0;
                f->setLayer(l);
            }
            break;
        case 8:
            if (draw->fig.size() >= 2) {
                draw->vs = {any(), any(), any()};
                draw->group(nullptr);
            }
            break;
        case 9:
            if (f && dynamic_cast<CLibS*>(f)) {
                draw->vs = {f};
                draw->ungroup(nullptr);
            }
            break;
        case 10:
            // Straight on the list, without a word to the drawing (as a test may).
            if (draw->fig.size() >= 2)
                std::swap(draw->fig[size_t(pick(int(draw->fig.size())))], draw->fig[size_t(pick(int(draw->fig.size())))]);
            break;
        case 11:
            // Straight on the figure, as the view's drag does.
            if (f)
                f->Translate(CVector(coord(20), coord(20), 0, 0));
            break;
        }
        draw->vs.clear();
    }

    // Every query at a point near a random figure's node or edge, or anywhere.
    void compareAt(CVector p)
    {
        for (const char* mode : {"endpoint", "midpoint", "nearest", "center"}) {
            SCOPED_TRACE(mode);
            const Answer want = plainSnap(*draw, p, mode, true);
            CVector v = p, vl;
            bool got = false;
            if (std::string(mode) == "endpoint")
                got = draw->getSnapEndPoint(v, vl, nullptr);
            else if (std::string(mode) == "midpoint")
                got = draw->getSnapMidPoint(v, vl, nullptr);
            else if (std::string(mode) == "nearest")
                got = draw->getSnapNearest(v, vl, nullptr);
            else
                got = draw->getSnapCenter(v, nullptr);
            ASSERT_EQ(got, want.hit);
            EXPECT_TRUE(v == want.v);
        }
        {
            const Answer want = plainSnap(*draw, p, "nearest", false);
            CVector v = p;
            ASSERT_EQ(draw->getSnapExten(v, nullptr), want.hit);
            EXPECT_TRUE(v == want.v);
        }
        {
            const Answer want = plainObject(*draw, p);
            const CVector got = draw->getobject(nullptr, p);
            EXPECT_TRUE(got == want.v);
        }
        // The press: whatever its filters let through is named by the index.
        const int n = int(draw->fig.size());
        CAABB box;
        box.empty();
        CVector c = p;
        box.add(c);
        box.inflate(50);
        std::vector<int> near, nodes;
        ASSERT_TRUE(draw->nearFigures(box, n, near));
        ASSERT_TRUE(draw->nearPixels(p, 10, n, nodes));
        EXPECT_TRUE(std::is_sorted(near.begin(), near.end()));
        for (int i = 0; i < n; ++i) {
            CFigure* f = draw->fig[size_t(i)];
            const CAABB fb = f->getbox(nullptr);
            if (box.intersectAABB2(fb, nullptr)) {
                EXPECT_TRUE(std::binary_search(near.begin(), near.end(), i)) << "figure " << i;
            }
            if (hasNodeNear(f, p)) {
                EXPECT_TRUE(std::binary_search(nodes.begin(), nodes.end(), i)) << "figure " << i;
            }
        }
    }

    CVector probe()
    {
        CFigure* f = any();
        if (!f || f->mesh.vertices().empty() || pick(4) == 0)
            return P(coord(450), coord(350));
        const auto& vl = f->mesh.vertices();
        auto it = vl.begin();
        std::advance(it, pick(int(vl.size())));
        CVector a = it->second->v;
        // On a node, beside it, or along the figure.
        return P(a.x + coord(6), a.y + coord(6));
    }

    std::unique_ptr<CDraw> draw;
    std::mt19937 rng;
};

TEST_F(IndexTest, EveryAnswerIsThatOfThePlainWalkAfterRandomEdits)
{
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        rng.seed(seed);
        draw->Init();
        for (int i = 0; i < 60; ++i)
            addLine();
        for (int step = 0; step < 150; ++step) {
            edit();
            for (int q = 0; q < 3; ++q) {
                compareAt(probe());
                if (HasFatalFailure())
                    return;
            }
        }
    }
}

TEST_F(IndexTest, AFigureMovedOrEditedAfterAQueryIsFoundAtItsNewPlace)
{
    // Given a line far from the cursor, indexed by a first query,
    CFigure* f = new CLine(P(300, 300), P(340, 300));
    draw->create(f);
    CVector v = P(0, 0), vl;
    EXPECT_FALSE(draw->getSnapEndPoint(v, vl, nullptr));
    // moved onto the cursor in three different ways, it answers each time.
    struct Case {
        const char* what;
        void (*move)(CDraw&, CFigure*);
    };
    const Case cases[] = {
        {"translated", [](CDraw&, CFigure* g) {
             const CVector at = g->mesh.Vector(0);
             g->Translate(CVector(-at.x, -at.y, 0, 0));
         }},
        {"node moved", [](CDraw& d, CFigure* g) { d.MoveTo(g, 0, P(0, 0)); }},
        {"mesh replaced", [](CDraw&, CFigure* g) {
             CLine other(P(0, 0), P(5, 5));
             g->mesh = other.mesh;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f->Translate(CVector(500, 500, 0, 0));
        v = P(0, 0);
        ASSERT_FALSE(draw->getSnapEndPoint(v, vl, nullptr));
        c.move(*draw, f);
        v = P(0, 0);
        ASSERT_TRUE(draw->getSnapEndPoint(v, vl, nullptr));
        EXPECT_NEAR(v.x, 0, 1e-6);
        EXPECT_NEAR(v.y, 0, 1e-6);
    }
}

TEST_F(IndexTest, CreateStillRefusesAFigureAlreadyListedHoweverItCameIn)
{
    // Listed through create, or pushed straight onto the list.
    CFigure* a = new CLine(P(0, 0), P(10, 0));
    draw->create(a);
    CFigure* b = new CLine(P(0, 5), P(10, 5));
    draw->fig.push_back(b);
    draw->fit = 2;
    draw->create(a);
    draw->create(b);
    EXPECT_EQ(draw->fig, (std::vector<CFigure*>{a, b}));
    // Undo of the creation takes the created figure itself away.
    std::string cmd;
    draw->undo(cmd, true);
    EXPECT_EQ(draw->fig, (std::vector<CFigure*>{b}));
    draw->redo(nullptr, cmd);
    ASSERT_EQ(draw->fig.size(), 2u);
    CVector v = P(10, 0), vl;
    EXPECT_TRUE(draw->getSnapEndPoint(v, vl, nullptr));
}

TEST_F(IndexTest, AFigureIsNamedByAQueryThatTouchesItsBoxAtAnyMagnitude)
{
    // Lines whose ends lie between single-precision values, at the float range's
    // ends and beyond it, tiny and negative: a query that only touches the line's box
    // at one of its corners, or reaches it from outside, names it.
    const double big = double(FLT_MAX);
    struct Case {
        double x0, y0, x1, y1;
    };
    const Case cases[] = {
        {0.1, 0.2, 0.30000000000000004, 0.7},
        {16777217.0, -16777219.0, 16777221.0, -16777217.0},
        {-1e8 - 0.3, 1e8 + 0.3, -1e8 + 0.3, 1e8 + 0.9},
        {1e-300, -1e-300, 3e-300, 1e-310},
        {-1e-40, 1e-45, 5e-324, 2e-38},
        {big, -big, std::nextafter(big, HUGE_VAL), std::nextafter(-big, -HUGE_VAL)},
        {3.5e38, -3.5e38, 1e300, -1e300},
        {-1e300, 1e300, -1e299, 1.5e300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x0 << " " << c.y0 << " " << c.x1 << " " << c.y1);
        draw->Init();
        // A line far away from the others, so that the grid has cells to use.
        draw->create(new CLine(P(0, 0), P(1, 1)));
        draw->create(new CLine(P(c.x0, c.y0), P(c.x1, c.y1)));
        const double lx = std::min(c.x0, c.x1), hx = std::max(c.x0, c.x1);
        const double ly = std::min(c.y0, c.y1), hy = std::max(c.y0, c.y1);
        const auto at = [](double x0, double y0, double x1, double y1) {
            CAABB q;
            q.empty();
            CVector lo = P(x0, y0), hi = P(x1, y1);
            q.add(lo);
            q.add(hi);
            return q;
        };
        const CAABB queries[] = {
            at(lx, ly, lx, ly),  // the corners
            at(hx, hy, hx, hy),
            at(lx, hy, lx, hy),
            at(hx, ly, hx, ly),
            at(-HUGE_VAL, -HUGE_VAL, lx, ly),  // reaching it from below and from above
            at(hx, hy, HUGE_VAL, HUGE_VAL),
        };
        for (const CAABB& q : queries) {
            std::vector<int> near;
            ASSERT_TRUE(draw->nearFigures(q, 2, near));
            EXPECT_TRUE(std::binary_search(near.begin(), near.end(), 1))
                << "query " << q.min.x << " " << q.min.y << " " << q.max.x << " " << q.max.y;
        }
    }
}

// The index reads a large drawing into packed cells in one go and keeps the figures
// placed later apart until it reads them in again: through edits of many figures at
// once, and across each reading, a window names exactly the figures a scan of every
// box names (up to the single-precision rounding of the index's boxes).
TEST_F(IndexTest, AWindowNamesWhatAScanOfEveryBoxNamesThroughEditsOfManyFigures)
{
    rng.seed(84);
    draw->Init();
    // Lines 1 to 100 long, points, a few spanning the drawing, and a row of short
    // lines far out along x (cells along a line, not a square).
    const auto addRandom = [&](double cx, double cy, double span) {
        const double x = cx + coord(span), y = cy + coord(span);
        const double l = std::uniform_real_distribution<double>(1, 100)(rng), a = coord(M_PI);
        draw->create(new CLine(P(x, y), P(x + l * std::cos(a), y + l * std::sin(a))));
    };
    for (int i = 0; i < 3000; ++i)
        addRandom(0, 0, 2000);
    for (int i = 0; i < 20; ++i)
        draw->create(new CLine(P(coord(10), coord(10)), P(coord(10), coord(10))));
    for (int i = 0; i < 5; ++i)
        draw->create(new CLine(P(-3000, coord(2000)), P(3000, coord(2000))));
    for (int i = 0; i < 300; ++i)
        draw->create(new CLine(P(1e5 + 50.0 * i, 0), P(1e5 + 50.0 * i + 2, 1)));

    std::string cmd;
    const auto some = [&](int count) {
        std::vector<CFigure*> out;
        for (int i = 0; i < count && !draw->fig.empty(); ++i)
            out.push_back(any());
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return out;
    };
    struct Step {
        const char* what;
        std::function<void()> run;
    };
    const Step steps[] = {
        {"as made", [] {}},
        {"a thousand moved", [&] {
             for (CFigure* f : some(1000))
                 f->Translate(CVector(coord(300), coord(300), 0, 0));
         }},
        {"eight hundred deleted", [&] {
             draw->vs = some(800);
             draw->deleteObject(nullptr);
             draw->vs.clear();
         }},
        {"the delete undone", [&] { draw->undo(cmd, true); }},
        {"and redone", [&] { draw->redo(nullptr, cmd); }},
        {"fifteen hundred added far out", [&] {
             for (int i = 0; i < 1500; ++i)
                 addRandom(-20000, 15000, 500);
         }},
        {"one node after another moved", [&] {
             for (CFigure* f : some(200))
                 draw->MoveTo(f, 0, P(coord(2500), coord(2500)));
         }},
        {"every figure moved", [&] {
             for (CFigure* f : draw->fig)
                 f->Translate(CVector(7.5, -3.25, 0, 0));
         }},
        {"most deleted", [&] {
             draw->vs = some(4000);
             draw->deleteObject(nullptr);
             draw->vs.clear();
         }},
        {"and back", [&] { draw->undo(cmd, true); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.run();
        for (int q = 0; q < 60; ++q) {
            CVector c = probe();
            const double w = std::exp(coord(4)) * 20, h = std::exp(coord(4)) * 20;
            CAABB box;
            box.empty();
            CVector lo = P(c.x - w, c.y - h), hi = P(c.x + w, c.y + h);
            box.add(lo);
            box.add(hi);
            CAABB wider = box;
            wider.min.x -= 1e-3 * (std::fabs(box.min.x) + 1);
            wider.min.y -= 1e-3 * (std::fabs(box.min.y) + 1);
            wider.max.x += 1e-3 * (std::fabs(box.max.x) + 1);
            wider.max.y += 1e-3 * (std::fabs(box.max.y) + 1);
            const int n = int(draw->fig.size());
            std::vector<int> near;
            ASSERT_TRUE(draw->nearFigures(box, n, near));
            ASSERT_TRUE(std::is_sorted(near.begin(), near.end()));
            ASSERT_TRUE(std::adjacent_find(near.begin(), near.end()) == near.end());
            std::size_t k = 0;
            for (int i = 0; i < n; ++i) {
                const CAABB fb = draw->fig[size_t(i)]->getbox(nullptr);
                const bool meets = box.intersectAABB2(fb, nullptr);
                const bool named = k < near.size() && near[k] == i;
                if (named)
                    ++k;
                if (meets) {
                    EXPECT_TRUE(named) << "figure " << i << " in the window is not named";
                }
                if (named) {
                    EXPECT_TRUE(wider.intersectAABB2(fb, nullptr)) << "figure " << i << " is named from afar";
                }
            }
            if (HasFailure())
                return;
        }
    }
}

// Queries one after another, each up to a limit of its own: a figure a query passed over
// for its position, or met in several cells, is still named by the next query whose
// limit and box take it, and no answer names a figure twice or one past its limit.
TEST_F(IndexTest, EachQueryNamesEveryFigureItsBoxAndLimitTakeWhateverTheQueriesBefore)
{
    std::vector<std::unique_ptr<CFigure>> owned;
    std::vector<CFigure*> list;
    std::mt19937 rng(28);
    std::uniform_real_distribution<double> at(0, 1000), length(1, 300), turn(0, 2 * M_PI);
    for (int i = 0; i < 600; ++i) {
        const double x = at(rng), y = at(rng), l = i % 10 == 0 ? 5 * length(rng) : length(rng) / 10, a = turn(rng);
        owned.push_back(std::make_unique<CLine>(P(x, y), P(x + l * std::cos(a), y + l * std::sin(a))));
        list.push_back(owned.back().get());
    }
    CSpatialIndex index;
    std::vector<int> out;
    std::uniform_int_distribution<int> limitOf(0, int(list.size()));
    std::uniform_real_distribution<double> side(1, 1500);
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        const double x = at(rng) - 200, y = at(rng) - 200, w = side(rng), h = round % 7 == 0 ? 3000 : w;
        CAABB q;
        q.add(P(x, y));
        q.add(P(x + w, y + h));
        const int limit = limitOf(rng);
        ASSERT_TRUE(index.near(list, q, limit, out));
        EXPECT_TRUE(std::adjacent_find(out.begin(), out.end(), std::greater_equal<int>()) == out.end())
            << "ascending, each once";
        EXPECT_TRUE(out.empty() || (out.front() >= 0 && out.back() < limit));
        for (int pos = 0; pos < limit; ++pos) {
            const CAABB b = list[std::size_t(pos)]->getbox(nullptr);
            const bool meets = b.max.x >= q.min.x && b.min.x <= q.max.x && b.max.y >= q.min.y && b.min.y <= q.max.y;
            if (meets) {
                EXPECT_TRUE(std::binary_search(out.begin(), out.end(), pos)) << "missing " << pos;
            }
        }
    }
}

// Meshes name their watch by a slot of a process-wide table, and a slot given back is
// handed to the next watch made: an index that goes before its figures must leave none
// of them pointing at its slot, or their later changes and ends would reach the index
// that takes the slot over, under entry ids of the old one.
TEST_F(IndexTest, AFigureOutlivingItsIndexNeverReachesTheIndexThatTakesItsSlot)
{
    std::vector<std::unique_ptr<CFigure>> owned;
    owned.push_back(std::make_unique<CLine>(P(0, 0), P(10, 0)));
    owned.push_back(std::make_unique<CLine>(P(100, 0), P(110, 0)));
    CFigure* const early = owned[0].get();
    CFigure* const late = owned[1].get();
    CAABB everywhere;
    everywhere.add(P(-1000, -1000));
    everywhere.add(P(1000, 1000));
    std::vector<int> out;

    auto first = std::make_unique<CSpatialIndex>();
    const std::vector<CFigure*> both = {early, late};
    ASSERT_TRUE(first->near(both, everywhere, 2, out));
    ASSERT_EQ(early->mesh.watch(), first.get());
    const uint32_t slot = first->slot();
    first.reset();
    EXPECT_EQ(early->mesh.watch(), nullptr);
    EXPECT_EQ(late->mesh.watch(), nullptr);

    // The next index takes the slot given back and watches the later figure alone.
    CSpatialIndex second;
    ASSERT_EQ(second.slot(), slot);
    const std::vector<CFigure*> one = {late};
    ASSERT_TRUE(second.near(one, everywhere, 1, out));
    EXPECT_EQ(early->mesh.watch(), nullptr);
    const uint64_t before = second.meshChanges();
    early->Translate(CVector(5, 5, 0, 0));
    owned[0].reset();
    EXPECT_EQ(second.meshChanges(), before);

    // Its own figure still reports, and the index still finds it where it went.
    late->Translate(CVector(0, 500, 0, 0));
    EXPECT_EQ(second.meshChanges(), before + 1);
    CAABB there;
    there.add(P(90, 490));
    there.add(P(120, 510));
    ASSERT_TRUE(second.near(one, there, 1, out));
    EXPECT_EQ(out, std::vector<int>{0});
}

}  // namespace
