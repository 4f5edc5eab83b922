// The snap queries onto the figures inside groups and block placements: a symbol of
// lines, an arc and a circle, grouped, grouped twice, placed turned and scaled, and
// placed inside another placement. Every mode lands on the member's own point, as it
// does on the same figure standing alone. One drawing unit is one pixel.
#include "curves/Cercle.h"
#include "document/Draw.h"
#include "figures/LibS.h"
#include "figures/Line.h"
#include "support/FigureState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace {

CVector P(double x, double y) { return CVector(x, y, 0, 1); }

// Where a placement puts a block point: scaled by s about the block's origin, turned by
// deg degrees and moved to at.
struct Placing {
    double deg = 0, s = 1;
    CVector at = P(0, 0);
    CVector operator()(const CVector& p) const
    {
        const double a = deg * M_PI / 180, x = p.x * s, y = p.y * s;
        return P(at.x + x * std::cos(a) - y * std::sin(a), at.y + x * std::sin(a) + y * std::cos(a));
    }
};

class GroupSnapTest : public ::testing::Test {
public:
    void SetUp() override { fresh(); }
    // A new drawing on a fresh view.
    void fresh()
    {
        resetFigureState();
        d = std::make_unique<CDraw>();
        d->initVect();
        d->VinitVect();
    }
    void TearDown() override { resetFigureState(); }

    // The symbol, in its own coordinates: L (0,0)-(100,0), M (0,100)-(70,100), the
    // upright N (60,-20)-(60,120) crossing both, the arc A about (100,50) of radius 50
    // from (100,0) round to (100,100), the circle C about (30,50) of radius 15.
    void symbol()
    {
        d->AddLine(0, 0, 100, 0);
        d->AddLine(0, 100, 70, 100);
        d->AddLine(60, -20, 60, 120);
        ASSERT_TRUE(d->AddArc(P(100, 50), 50, -90, 90, true));
        ASSERT_TRUE(d->AddCircle(P(30, 50), 15));
    }
    // The symbol's five figures taken out of the list into a new group, appended.
    void groupSymbol()
    {
        auto* g = new CLibS();
        const std::size_t from = d->fig.size() - 5;
        for (std::size_t i = from; i < d->fig.size(); ++i)
            g->add(d->fig[i]);
        while (d->fig.size() > from)
            d->Delete(int(d->fig.size()) - 1);
        d->create(g);
    }
    void defineBlock(std::string name, const std::function<void()>& figures, int count)
    {
        std::string layer = "Normal", handle = "B" + name;
        d->AddBlock2(name, layer, handle, P(0, 0));
        figures();
        for (int i = 0; i < count; ++i)
            d->AddToBlock();
    }
    void place(std::string name, const Placing& p)
    {
        ASSERT_EQ(d->AddBlock3(name, p.deg * M_PI / 180, CVector(p.s, p.s, 1, 0), p.at, CVector(1, 1, 0, 0),
                                 CVector(0, 0, 0, 0)),
                  1);
    }

    std::unique_ptr<CDraw> d = std::make_unique<CDraw>();
};

enum class Mode { end, mid, center, nearest, inter };

bool query(CDraw& d, Mode m, CVector& v)
{
    CVector vl;
    switch (m) {
    case Mode::end: return d.getSnapEndPoint(v, vl, nullptr);
    case Mode::mid: return d.getSnapMidPoint(v, vl, nullptr);
    case Mode::center: return d.getSnapCenter(v, nullptr);
    case Mode::nearest: return d.getSnapNearest(v, vl, nullptr);
    case Mode::inter: return d.getSnapInter(v, nullptr);
    }
    return false;
}

TEST_F(GroupSnapTest, EveryModeLandsOnTheMembersOwnPoint)
{
    const double r45 = 50 / std::sqrt(2.0), c200 = 15 * std::cos(200 * M_PI / 180),
                 s200 = 15 * std::sin(200 * M_PI / 180);
    struct Target {
        const char* what;
        Mode mode;
        CVector point;  // in the symbol's coordinates
        CVector pushed; // where the pointer is, off the point (symbol coordinates)
    };
    const Target targets[] = {
        {"L's first end", Mode::end, P(0, 0), P(3, -2)},
        {"M's second end", Mode::end, P(70, 100), P(72, 103)},
        {"the arc's second end", Mode::end, P(100, 100), P(103, 102)},
        {"L's middle", Mode::mid, P(50, 0), P(52, 3)},
        {"the arc's middle", Mode::mid, P(150, 50), P(153, 48)},
        {"the circle's centre", Mode::center, P(30, 50), P(33, 52)},
        {"the arc's centre", Mode::center, P(100, 50), P(97, 53)},
        {"on L", Mode::nearest, P(80, 0), P(80, 3)},
        {"on the arc", Mode::nearest, P(100 + r45, 50 + r45), P(100 + r45 + 3, 50 + r45 + 3)},
        {"on the circle", Mode::nearest, P(30 + c200, 50 + s200), P(30 + c200 * 1.2, 50 + s200 * 1.2)},
        {"the crossing of L and N", Mode::inter, P(60, 0), P(61, 1)},
        {"the crossing of M and N", Mode::inter, P(60, 100), P(61, 99)},
    };
    struct Container {
        const char* what;
        std::function<void(GroupSnapTest&)> make;
        std::function<CVector(const CVector&)> map;  // block coordinates to world
        double exact;    // how close the snapped point lies to the mapped one
    };
    // A placement's lines are turned in single precision, its circles in double: the
    // points it holds lie within 1e-5 of the exact map.
    const Container containers[] = {
        {"standing alone", [](GroupSnapTest& t) { t.symbol(); }, Placing{}, 1e-9},
        {"in a group",
         [](GroupSnapTest& t) {
             t.symbol();
             t.groupSymbol();
         },
         Placing{},
         1e-9},
        {"in a group in a group",
         [](GroupSnapTest& t) {
             t.d->AddLine(500, 500, 600, 500);
             t.symbol();
             t.groupSymbol();
             auto* outer = new CLibS();
             outer->add(t.d->fig[0]);
             outer->add(t.d->fig[1]);
             t.d->Delete(1);
             t.d->Delete(0);
             t.d->create(outer);
         },
         Placing{},
         1e-9},
        {"placed turned by 30 degrees, scaled by 1.5",
         [](GroupSnapTest& t) {
             t.defineBlock("S", [&] { t.symbol(); }, 5);
             t.place("S", {30, 1.5, P(-300, 40)});
         },
         Placing{30, 1.5, P(-300, 40)},
         1e-5},
        {"placed inside a placement",
         [](GroupSnapTest& t) {
             t.defineBlock("S", [&] { t.symbol(); }, 5);
             t.defineBlock("T", [&] { t.place("S", {90, 1, P(200, 0)}); }, 1);
             t.place("T", {-30, 1.25, P(100, -200)});
         },
         [](const CVector& p) { return Placing{-30, 1.25, P(100, -200)}(Placing{90, 1, P(200, 0)}(p)); },
         1e-5},
    };
    for (const Container& c : containers) {
        SCOPED_TRACE(c.what);
        fresh();
        c.make(*this);
        for (const Target& t : targets) {
            SCOPED_TRACE(t.what);
            CVector v = c.map(t.pushed);
            ASSERT_TRUE(query(*d, t.mode, v));
            const CVector want = c.map(t.point);
            EXPECT_NEAR(v.x, want.x, c.exact);
            EXPECT_NEAR(v.y, want.y, c.exact);
            EXPECT_NEAR(v.z, 0, 1e-9);
        }
    }
}

// Two members of one group that do not meet have no crossing; a full circle has no
// end and no middle, so an end snap beside it goes on to the line end it hides.
TEST_F(GroupSnapTest, MembersWithoutThePointAnswerNothing)
{
    d->AddLine(0, 0, 100, 0);
    d->AddLine(0, 10, 100, 10);
    ASSERT_TRUE(d->AddCircle(P(200, 0), 30));
    d->AddLine(230, 0, 300, 0);
    auto* g = new CLibS();
    for (CFigure* f : d->fig)
        g->add(f);
    while (!d->fig.empty())
        d->Delete(int(d->fig.size()) - 1);
    d->create(g);

    CVector v = P(50, 5);
    EXPECT_FALSE(query(*d, Mode::inter, v));
    v = P(229, 3);  // on the circle and beside the line's end
    ASSERT_TRUE(query(*d, Mode::end, v));
    EXPECT_EQ(v.x, 230);
    EXPECT_EQ(v.y, 0);
    v = P(200, 32);  // the circle's top, where no middle is
    EXPECT_FALSE(query(*d, Mode::mid, v));
}

}  // namespace
