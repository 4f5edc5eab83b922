// Geometric constraints between nodes and edges of figures: alignment at creation,
// re-solving on "move" (once per drag step), the relation holding after each solve,
// and constraints that go away with either of their figures.
#include "FigureFixture.h"

#include "figure/Constraint.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr double kTol = 1e-9;

class ConstraintTest : public FigureTest {
protected:
    static std::unique_ptr<CFigure> figure(const std::vector<CVector>& pts)
    {
        auto f = std::make_unique<CFigure>();
        chain(f->mesh, pts);
        f->updatecore();
        return f;
    }

    static CVector node(CFigure& f, int id) { return f.mesh.Vector(id); }
    static void moveNode(CFigure& f, int id, CVector to) { f.mesh.Vertex(id)->v = to; }
    static CVector edgeVec(CFigure& f, int id) { return f.mesh.getEdge(id, -1); }

    // What a drag step of f tells its observers.
    static void dragged(CFigure& f)
    {
        void* data[2] = {&f, nullptr};
        f.notify("move", data);
    }

    static bool observes(const CFigure& watcher, const CFigure& watched)
    {
        const auto& s = watcher.subjects();
        return std::find(s.begin(), s.end(), static_cast<const CSubject*>(&watched)) != s.end();
    }
};

#define EXPECT_AT(v, ex, ey)              \
    do {                                  \
        const CVector _v = (v);           \
        EXPECT_NEAR(_v.x, (ex), kTol);    \
        EXPECT_NEAR(_v.y, (ey), kTol);    \
    } while (0)

TEST_F(ConstraintTest, horizontalAndVerticalAlignTheEdgeAtCreation)
{
    struct Case {
        const char* what;
        bool horizontal;
        CVector end;       // the edge runs from (0, 0) to end
        CVector expected;  // its end afterwards
        bool acts;
    };
    const Case cases[] = {
        {"horizontal, up-right", true, P(3, 4), P(3, 0), true},
        {"horizontal, up-left keeps pointing left", true, P(-3, 4), P(-3, 0), true},
        {"horizontal, already along +x", true, P(5, 0), P(5, 0), false},
        {"horizontal, vertical edge collapses onto its start", true, P(0, 7), P(0, 0), true},
        {"vertical, up-right", false, P(3, 4), P(0, 5), true},
        {"vertical, down-right points up", false, P(3, -4), P(0, 5), true},
        {"vertical, already straight up", false, P(0, 7), P(0, 7), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto f = figure({P(0, 0), c.end});
        const bool made = c.horizontal ? f->edgehorizontalconstraint({f.get(), 0})
                                       : f->edgeverticalconstraint({f.get(), 0});
        EXPECT_TRUE(made);
        ASSERT_EQ(f->extrasView().vconstraint.size(), 1u);
        EXPECT_EQ(f->extrasView().constraint, f->extrasView().vconstraint[0]);
        EXPECT_EQ(bool(f->extrasView().constraint->done), c.acts);
        EXPECT_AT(node(*f, 0), 0, 0);  // the start stays
        EXPECT_AT(node(*f, 1), c.expected.x, c.expected.y);
        const CVector e = edgeVec(*f, 0);
        EXPECT_NEAR(c.horizontal ? e.y : e.x, 0, kTol);
        // A figure bound to itself observes itself once.
        EXPECT_EQ(f->observers, (std::vector<CObserver*>{f.get()}));
    }
}

TEST_F(ConstraintTest, horizontalOnALaterEdgeResolvesOnTheNextDragStep)
{
    // Edge 1 of a three-node chain, addressed as 1.0.
    auto f = figure({P(9, 9), P(1, 1), P(4, 5)});
    f->edgehorizontalconstraint({f.get(), 1});
    EXPECT_AT(node(*f, 0), 9, 9);
    EXPECT_AT(node(*f, 1), 1, 1);
    EXPECT_AT(node(*f, 2), 4, 1);

    // The next drag step: flags cleared, the end pulled to (7, 5), "move" sent.
    f->extrasView().constraint->done = false;
    moveNode(*f, 2, P(7, 5));
    dragged(*f);
    // (6, 4) projected on x keeps its x extent 6.
    EXPECT_AT(node(*f, 2), 7, 1);
    EXPECT_NEAR(edgeVec(*f, 1).y, 0, kTol);
}

TEST_F(ConstraintTest, pointToPointKeepsTheOffsetFromEitherSide)
{
    auto a = figure({P(0, 0), P(10, 0)});
    auto b = figure({P(5, 5), P(5, 10)});
    EXPECT_TRUE(b->pointconstraint({a.get(), 0}, {b.get(), 0}));
    EXPECT_TRUE(observes(*a, *b));
    EXPECT_TRUE(observes(*b, *a));
    CConstraint* c = b->extrasView().constraint;
    EXPECT_AT(c->v, -5, -5);

    // The first node moves to (1, 0): the second follows to (6, 5).
    moveNode(*a, 0, P(1, 0));
    dragged(*a);
    EXPECT_AT(node(*b, 0), 6, 5);
    EXPECT_AT(node(*b, 1), 5, 10);  // only the constrained node moves
    EXPECT_AT(node(*a, 0) - node(*b, 0), -5, -5);
    EXPECT_TRUE(c->done);

    // While done is set, further moves are passed by.
    moveNode(*a, 0, P(2, 0));
    dragged(*a);
    EXPECT_AT(node(*b, 0), 6, 5);

    // After the owner's next drag step clears the flag, a move of the second node
    // pulls the first: (8, 8) + (-5, -5).
    moveNode(*a, 0, P(1, 0));
    c->done = false;
    moveNode(*b, 0, P(8, 8));
    b->resolveConstraints();
    EXPECT_AT(node(*a, 0), 3, 3);
    EXPECT_AT(node(*a, 0) - node(*b, 0), -5, -5);
}

TEST_F(ConstraintTest, edgeToEdgeKeepsLengthRatioAndAngle)
{
    auto a = figure({P(0, 0), P(10, 0)});
    auto b = figure({P(20, 0), P(20, 5)});
    b->edgeconstraint({a.get(), 0}, {b.get(), 0});
    EXPECT_FLOAT_EQ(b->extrasView().constraint->du, 2.0f);
    EXPECT_FLOAT_EQ(b->extrasView().constraint->da, float(pi / 2));

    // The first edge turns to (0, 10): the second keeps its start and turns a
    // further quarter turn, half as long: (-5, 0).
    a->mesh.setEdge(P(0, 10), 0, -1);
    dragged(*a);
    EXPECT_AT(node(*b, 0), 20, 0);
    // The ratio and the angle are single-precision records: within 1e-6.
    EXPECT_NEAR(node(*b, 1).x, 15, 1e-6);
    EXPECT_NEAR(node(*b, 1).y, 0, 1e-6);
}

TEST_F(ConstraintTest, perpendicularOfTwoFiguresReAimsTheOtherEdge)
{
    // Not perpendicular at creation: nothing moves until one edge changes.
    auto a = figure({P(0, 0), P(10, 0)});
    auto b = figure({P(20, 0), P(23, 4)});
    b->edgeperpendicularconstraint({a.get(), 0}, {b.get(), 0});
    EXPECT_FALSE(b->extrasView().constraint->done);
    EXPECT_AT(node(*b, 0), 20, 0);
    EXPECT_AT(node(*b, 1), 23, 4);

    // The first edge's end goes to (10, 10): the second keeps its end (23, 4), stays
    // 5 long and turns to 5 (-1, 1)/sqrt 2, the quarter turn on the side it points to.
    moveNode(*a, 1, P(10, 10));
    dragged(*a);
    const double s = 5 / std::sqrt(2.0);
    EXPECT_AT(node(*b, 1), 23, 4);
    EXPECT_AT(node(*b, 0), 23 + s, 4 - s);
    EXPECT_NEAR(edgeVec(*a, 0).dot(edgeVec(*b, 0)), 0, 1e-9);
}

TEST_F(ConstraintTest, perpendicularCornerOfAPolylineHoldsWithoutFolding)
{
    // An L: edge 0 from (0, 5) down to the corner (0, 0), edge 1 on to (5, 0).
    auto f = figure({P(0, 5), P(0, 0), P(5, 0)});
    f->edgeperpendicularconstraint({f.get(), 0}, {f.get(), 1});
    CConstraint* c = f->extrasView().constraint;

    // The top node moves to (1, 5): edge 1 keeps the corner and turns to stay square
    // with (-1, -5): 5 (5, -1)/sqrt 26, on its own side (it does not flip to -x).
    moveNode(*f, 0, P(1, 5));
    dragged(*f);
    const double k = 5 / std::sqrt(26.0);
    EXPECT_AT(node(*f, 1), 0, 0);
    EXPECT_AT(node(*f, 2), 5 * k, -k);
    EXPECT_NEAR(edgeVec(*f, 0).dot(edgeVec(*f, 1)), 0, 1e-9);

    // Next step: the far end goes to (5, 2). Edge 0 keeps the corner, stays sqrt 26
    // long and turns square with (5, 2), pointing down as before:
    // start = -(2, -5) sqrt 26 / sqrt 29.
    c->done = false;
    moveNode(*f, 2, P(5, 2));
    dragged(*f);
    const double m = std::sqrt(26.0 / 29.0);
    EXPECT_AT(node(*f, 1), 0, 0);
    EXPECT_AT(node(*f, 0), -2 * m, 5 * m);
    EXPECT_NEAR(edgeVec(*f, 0).dot(edgeVec(*f, 1)), 0, 1e-9);
}

TEST_F(ConstraintTest, badInputsMakeNothingAndMissingGeometryMovesNothing)
{
    auto a = figure({P(0, 0), P(10, 0)});
    EXPECT_FALSE(a->pointconstraint({nullptr, 0}, {a.get(), 0}));
    EXPECT_FALSE(a->edgehorizontalconstraint({nullptr, 0}));
    EXPECT_TRUE(a->extrasView().vconstraint.empty());

    // Ids naming no edge or node: the constraint exists but never acts.
    auto b = figure({P(5, 5), P(5, 10)});
    b->edgehorizontalconstraint({b.get(), 7});
    b->pointconstraint({a.get(), 9}, {b.get(), 0});
    for (CConstraint* c : b->extrasView().vconstraint)
        EXPECT_FALSE(c->Update(b.get()));
    EXPECT_AT(node(*b, 0), 5, 5);
    EXPECT_AT(node(*b, 1), 5, 10);

    // A figure whose geometry was emptied (deleted in the drawing, kept for undo)
    // no longer drags the other side onto a marker point.
    b->pointconstraint({a.get(), 0}, {b.get(), 0});
    a->deleteobj();
    b->extrasView().constraint->done = false;
    EXPECT_FALSE(b->extrasView().constraint->Update(b.get()));
    EXPECT_AT(node(*b, 0), 5, 5);
}

// Deleting either figure of a constraint removes it; the survivor can then move and
// be moved safely (run under valgrind or a sanitiser to see no use after free).
TEST_F(ConstraintTest, deletingTheOtherFigureDropsItsConstraintsFromTheOwner)
{
    auto a = figure({P(0, 0), P(10, 0)});
    auto b = figure({P(5, 5), P(9, 5)});
    b->edgehorizontalconstraint({b.get(), 0});  // b with itself: must survive
    CConstraint* own = b->extrasView().constraint;
    b->pointconstraint({a.get(), 0}, {b.get(), 0});
    b->edgeconstraint({a.get(), 0}, {b.get(), 0});
    ASSERT_EQ(b->extrasView().vconstraint.size(), 3u);

    a.reset();
    EXPECT_EQ(b->extrasView().vconstraint, (std::vector<CConstraint*>{own}));
    EXPECT_EQ(b->extrasView().constraint, own);
    EXPECT_EQ(b->subjects(), (std::vector<CSubject*>{b.get()}));
    EXPECT_EQ(b->observers, (std::vector<CObserver*>{b.get()}));

    // Moves of the survivor only run what is left: the node goes to (6, 5) and the
    // horizontal brings the end (9, 8) down to (9, 5).
    own->done = false;
    moveNode(*b, 1, P(9, 8));
    b->TranslateTo(P(6, 5), 0.0f, 0);
    EXPECT_AT(node(*b, 0), 6, 5);
    EXPECT_AT(node(*b, 1), 9, 5);
    dragged(*b);
    b->setEdge(P(3, 4), 0, -1);
}

TEST_F(ConstraintTest, deletingTheOwnerLeavesTheOtherFigureFree)
{
    auto a = figure({P(0, 0), P(10, 0)});
    auto b = figure({P(5, 5), P(5, 10)});
    b->pointconstraint({a.get(), 0}, {b.get(), 0});
    b->edgeperpendicularconstraint({a.get(), 0}, {b.get(), 0});

    b.reset();
    EXPECT_TRUE(a->observers.empty());
    EXPECT_TRUE(a->subjects().empty());
    moveNode(*a, 0, P(1, 0));
    dragged(*a);
    a->TranslateTo(P(2, 0), 0.0f, 0);
    EXPECT_AT(node(*a, 0), 2, 0);
}

TEST_F(ConstraintTest, aThirdOwnerLosesTheConstraintWhenEitherFigureGoes)
{
    for (int victim = 0; victim < 2; ++victim) {
        SCOPED_TRACE(victim == 0 ? "first figure deleted" : "second figure deleted");
        auto a = figure({P(0, 0), P(10, 0)});
        auto b = figure({P(5, 5), P(5, 10)});
        auto owner = figure({P(50, 50), P(60, 50)});
        owner->pointconstraint({a.get(), 0}, {b.get(), 0});
        EXPECT_TRUE(observes(*owner, *a));
        EXPECT_TRUE(observes(*owner, *b));

        std::unique_ptr<CFigure>& gone = victim == 0 ? a : b;
        std::unique_ptr<CFigure>& kept = victim == 0 ? b : a;
        gone.reset();
        EXPECT_TRUE(owner->extrasView().vconstraint.empty());
        EXPECT_EQ(owner->extrasView().constraint, nullptr);
        owner->resolveConstraints();
        moveNode(*kept, 0, P(3, 3));
        dragged(*kept);
        EXPECT_AT(node(*kept, 0), 3, 3);
    }
}

TEST_F(ConstraintTest, aFigureBoundToItselfCanBeDeletedAndCopiesCarryNoConstraints)
{
    auto f = figure({P(0, 0), P(3, 4)});
    f->edgeverticalconstraint({f.get(), 0});
    std::unique_ptr<CFigure> copy(f->generateCopy());
    EXPECT_TRUE(copy->extrasView().vconstraint.empty());
    EXPECT_TRUE(copy->observers.empty());
    f.reset();
    // The copy keeps the geometry and lives on untouched.
    EXPECT_AT(node(*copy, 1), 0, 5);
    dragged(*copy);
}

}  // namespace
