// Moves, turns and scales of a figure made by code, its reference line and the
// attachment of a figure or of a node to a point or to another figure. Expected
// positions are worked out by hand from the rotation and scaling about the centre.
#include "figure/FigureFixture.h"

#include <array>
#include <cmath>
#include <string>

namespace {

// Records what the transforms hand to postTranslate.
class Recorder : public CFigure {
public:
    void postTranslate(CVector v) override
    {
        ++posts;
        last = v;
    }
    int posts = 0;
    CVector last;
};

class TransformTest : public FigureTest {
protected:
    // The world matrix columns, to see that every transform restores them.
    struct World {
        CVector::V x, y, z, o;
    };
    static World world() { return {CVector::vecx, CVector::vecy, CVector::vecz, CVector::vec0}; }
    static void expectSameWorld(const World& a)
    {
        const World b = world();
        const CVector::V* pa[4] = {&a.x, &a.y, &a.z, &a.o};
        const CVector::V* pb[4] = {&b.x, &b.y, &b.z, &b.o};
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(pa[i]->x, pb[i]->x, 1e-12) << "column " << i;
            EXPECT_NEAR(pa[i]->y, pb[i]->y, 1e-12) << "column " << i;
            EXPECT_NEAR(pa[i]->z, pb[i]->z, 1e-12) << "column " << i;
            EXPECT_NEAR(pa[i]->w, pb[i]->w, 1e-12) << "column " << i;
        }
    }
    static void expectAt(const CVector& v, double x, double y, double z = 0, const std::string& what = "")
    {
        EXPECT_NEAR(v.x, x, 1e-6) << what;
        EXPECT_NEAR(v.y, y, 1e-6) << what;
        EXPECT_NEAR(v.z, z, 1e-6) << what;
    }
    static void expectMesh(const CFigure& f, const std::vector<std::array<double, 3>>& want, double tol = 1e-6)
    {
        const std::vector<CVector> got = f.mesh.getVectors();
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_NEAR(got[i].x, want[i][0], tol) << "vertex " << i;
            EXPECT_NEAR(got[i].y, want[i][1], tol) << "vertex " << i;
            EXPECT_NEAR(got[i].z, want[i][2], tol) << "vertex " << i;
        }
    }
};

// ---- Translate -------------------------------------------------------------------------

TEST_F(TransformTest, translateMovesMeshAndCentreAndKeepsThePreviousLists)
{
    Recorder f;
    chain(f.mesh, {P(0, 0), P(10, 0), P(10, 5)});
    f.rotateCenter = P(1, 1);
    f.ptbegin = {P(7, 7)};
    f.ptend = {P(8, 8)};
    f.ia();  // a figure being worked on: it keeps the lists from before the move
    const World before = world();

    f.Translate(P(3, 4));
    expectMesh(f, {{3, 4, 0}, {13, 4, 0}, {13, 9, 0}});
    expectAt(f.rotateCenter, 4, 5);
    ASSERT_EQ(f.ia().prevptbegin.size(), 1u);
    expectAt(f.ia().prevptbegin[0], 7, 7);
    expectAt(f.ia().prevptend[0], 8, 8);
    EXPECT_EQ(f.posts, 1);
    expectAt(f.last, 3, 4);
    expectSameWorld(before);

    f.ptbegin = {P(1, 2)};
    f.Translate(P(0, 0));
    expectMesh(f, {{3, 4, 0}, {13, 4, 0}, {13, 9, 0}});
    expectAt(f.ia().prevptbegin[0], 1, 2);
}

TEST_F(TransformTest, translateReadsTheVectorAlongTheWorkPlaneAxes)
{
    // A work plane turned a quarter turn about z: its x is world y, its y world -x.
    CVector::planesnap = CVector::snapnull;  // the axes follow the world matrix
    CTVector tv;
    tv.setWorld(CVector(0, 1, 0, 0), CVector(-1, 0, 0, 0), CVector(0, 0, 1, 0), CVector(0, 0, 0, 1));
    const World before = world();
    Recorder f;
    chain(f.mesh, {P(1, 1), P(2, 1)});
    f.Translate(P(3, 4, 5));
    expectMesh(f, {{-3, 4, 5}, {-2, 4, 5}});
    expectAt(f.last, -4, 3, 5);
    expectSameWorld(before);
}

TEST_F(TransformTest, translateOneNodeByItsCurveParameter)
{
    CFigure f;
    chain(f.mesh, {P(0, 0), P(10, 0), P(20, 0)});
    f.rotateCenter = P(5, 5);
    f.Translate(P(0, 7), 1.0f);
    expectMesh(f, {{0, 0, 0}, {10, 7, 0}, {20, 0, 0}});
    expectAt(f.rotateCenter, 5, 5);

    f.Translate(P(0, 7), 9.0f);  // no node carries 9
    expectMesh(f, {{0, 0, 0}, {10, 7, 0}, {20, 0, 0}});
}

TEST_F(TransformTest, translateToMovesTheBoxCentre)
{
    CFigure f;
    chain(f.mesh, {P(0, 0), P(10, 0), P(10, 20)});
    f.TranslateTo(P(100, 100));  // centre (5, 10)
    expectMesh(f, {{95, 90, 0}, {105, 90, 0}, {105, 110, 0}});
}

TEST_F(TransformTest, translateToAPointAtAParameter)
{
    struct Case {
        int mode;
        std::vector<std::array<double, 3>> after;
    };
    const Case cases[] = {
        {0, {{0, 0, 0}, {40, 50, 0}, {20, 0, 0}}},     // only the node
        {1, {{30, 50, 0}, {40, 50, 0}, {50, 50, 0}}},  // the whole figure
        {2, {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}}},      // nothing
    };
    for (const Case& c : cases) {
        CFigure f;
        chain(f.mesh, {P(0, 0), P(10, 0), P(20, 0)});
        const CVector d = f.TranslateTo(P(40, 50), 1.0f, c.mode);
        expectAt(d, 30, 50, 0, "mode " + std::to_string(c.mode));
        expectMesh(f, c.after);
    }
}

// ---- rotate ----------------------------------------------------------------------------

TEST_F(TransformTest, rotateAboutTheCentreOnEachAxis)
{
    struct Case {
        short sens;
        double u;
        std::vector<CVector> in;
        std::vector<std::array<double, 3>> out;
    };
    const Case cases[] = {
        // About z (any sens but 1 and 2): x turns towards y.
        {0, pi / 2, {P(10, 0), P(20, 0)}, {{10, 0, 0}, {10, 10, 0}}},
        {7, pi / 2, {P(10, 0), P(20, 0)}, {{10, 0, 0}, {10, 10, 0}}},
        {3, -pi / 2, {P(10, 0), P(20, 0)}, {{10, 0, 0}, {10, -10, 0}}},
        // About x: y turns towards z; about y: z turns towards x.
        {1, pi / 2, {P(10, 0, 0), P(10, 10, 0)}, {{10, 0, 0}, {10, 0, 10}}},
        {2, pi / 2, {P(10, 0, 0), P(10, 0, 10)}, {{10, 0, 0}, {20, 0, 0}}},
        // A full turn returns every vertex, up to the rounding of the float angle.
        {0, 2 * pi, {P(13, 4), P(-2, 9)}, {{13, 4, 0}, {-2, 9, 0}}},
    };
    for (const Case& c : cases) {
        CFigure f;
        chain(f.mesh, c.in);
        f.rotateCenter = P(10, 0);
        f.ptbegin = {P(1, 1)};
        const World before = world();
        f.rotate(float(c.u), c.sens);
        expectMesh(f, c.out, 1e-5);
        expectAt(f.rotateCenter, 10, 0);
        EXPECT_FLOAT_EQ(float(f.angle), float(c.u));
        EXPECT_TRUE(f.ia().prevptbegin.empty());  // rotate saves no lists
        expectSameWorld(before);
    }
}

// ---- scale -----------------------------------------------------------------------------

TEST_F(TransformTest, scaleAboutTheCentreOnAllAxesOrOne)
{
    struct Case {
        float u;
        short sens;
        std::vector<std::array<double, 3>> out;
    };
    // Centre (10, 10, 0); vertices (12, 10, 0), (10, 14, 0), (13, 13, 4).
    const Case cases[] = {
        {2, 0, {{14, 10, 0}, {10, 18, 0}, {16, 16, 8}}},
        {2, 9, {{14, 10, 0}, {10, 18, 0}, {16, 16, 8}}},
        {2, 1, {{14, 10, 0}, {10, 14, 0}, {16, 13, 4}}},
        {2, 2, {{12, 10, 0}, {10, 18, 0}, {13, 16, 4}}},
        {2, 3, {{12, 10, 0}, {10, 14, 0}, {13, 13, 8}}},
        {0.5f, 0, {{11, 10, 0}, {10, 12, 0}, {11.5, 11.5, 2}}},
        {1, 0, {{12, 10, 0}, {10, 14, 0}, {13, 13, 4}}},
        {1, 1, {{12, 10, 0}, {10, 14, 0}, {13, 13, 4}}},
        {1, 2, {{12, 10, 0}, {10, 14, 0}, {13, 13, 4}}},
        {1, 3, {{12, 10, 0}, {10, 14, 0}, {13, 13, 4}}},
    };
    for (const Case& c : cases) {
        Recorder f;
        chain(f.mesh, {P(12, 10), P(10, 14), P(13, 13, 4)});
        f.rotateCenter = P(10, 10);
        const World before = world();
        f.scale(c.u, c.sens);
        expectMesh(f, c.out);
        expectAt(f.rotateCenter, 10, 10);
        expectSameWorld(before);
    }
}

TEST_F(TransformTest, scaleHandsTheWayFromTheHandleCentreToTheOrigin)
{
    Recorder f;
    chain(f.mesh, {P(0, 0), P(10, 20)});
    f.updatecore();  // handle 8 at (5, 10)
    f.scale(3, 0);
    EXPECT_EQ(f.posts, 1);
    expectAt(f.last, -5, -10);

    // Before any handles exist there is no handle 8 to read: no crash, no move.
    Recorder fresh;
    chain(fresh.mesh, {P(1, 1)});
    fresh.scale(2, 0);
    expectMesh(fresh, {{2, 2, 0}});
    EXPECT_EQ(fresh.posts, 1);
}

// ---- nodes by id -----------------------------------------------------------------------

TEST_F(TransformTest, nodesById)
{
    CFigure f;
    chain(f.mesh, {P(0, 0), P(1, 0), P(2, 0)});
    f.TranslateNodeTo(P(5, 5), 1);
    f.setVector(2, P(6, 6));
    f.TranslateNodeTo(P(9, 9), 7);  // no such vertex
    expectMesh(f, {{0, 0, 0}, {5, 5, 0}, {6, 6, 0}});
    expectAt(f.Vector(1), 5, 5);
    expectAt(f.LVector(), 6, 6);
}

// ---- reference line --------------------------------------------------------------------

TEST_F(TransformTest, referenceLineRayAndDirection)
{
    CFigure f;
    chain(f.mesh, {P(1, 1), P(4, 5), P(9, 9)});
    // Without a pair of parameters there is no reference direction.
    const CVector none = f.RefVec(0);
    expectAt(none, 0, 0, 0);

    f.setRefLine(0, 1);
    f.setRefLine(1, 2);  // replaces the pair
    ASSERT_EQ(f.extrasView().refl.size(), 2u);
    const CVector r = f.RefVec(5);
    expectAt(r, 5, 4);
    expectAt(f.RefVec(0), 5, 4);
    EXPECT_EQ(r.w, 0);

    f.setReflineP(P(2, 3), P(7, 1));
    expectAt(f.getRefPt(), 7, 1);
    expectAt(f.getRefLine(), 5, -2);
    expectAt(f.getRefPt() - f.getRefLine(), 2, 3);  // the begin point given

    f.setRefRay(P(0, 0), P(3, 0));
    EXPECT_TRUE(f.getRefRay().segment);
    expectAt(f.getRefRay().getPhead(), 3, 0);

    f.setDir(2, 0);
    EXPECT_EQ(f.extrasView().dir[0], 2);
    EXPECT_EQ(f.extrasView().dir[1], 0);

    // The transforms leave the stored reference alone.
    f.Translate(P(10, 10));
    expectAt(f.getRefLine(), 5, -2);
}

// ---- connection --------------------------------------------------------------------------

class ConnectTest : public TransformTest {
protected:
    void SetUp() override
    {
        TransformTest::SetUp();
        chain(self.mesh, {P(0, 0), P(10, 0)});
        self.setRefLine(0, 1);
        chain(other.mesh, {P(100, 50), P(100, 80)});
        other.setRefLine(0, 1);  // pointing along +y
    }
    CFigure self, other;
};

TEST_F(ConnectTest, onlyTranslatesWithoutAlignment)
{
    self.connectTo(&other, 1, 0, 0);
    expectMesh(self, {{100, 80, 0}, {110, 80, 0}});
    expectAt(self.rotateCenter, 100, 80);
}

TEST_F(ConnectTest, parallelTurnsTheReferenceOntoTheOthers)
{
    self.connectTo(&other, 1, 0, 2);
    expectMesh(self, {{100, 80, 0}, {100, 90, 0}});
    const CVector r = self.RefVec(0);
    expectAt(r, 0, 10);
}

TEST_F(ConnectTest, perpendicularTurnsAQuarterFurther)
{
    self.connectTo(&other, 1, 0, 1);
    expectMesh(self, {{100, 80, 0}, {90, 80, 0}});
    expectAt(self.rotateCenter, 100, 80);
}

TEST_F(ConnectTest, toAPointWithAndWithoutTheHalfTurn)
{
    self.rotateCenter = P(5, 0);
    self.connectTo(P(50, 50), 1, false);
    expectMesh(self, {{40, 50, 0}, {50, 50, 0}});
    expectAt(self.rotateCenter, 45, 50);

    CFigure g;
    chain(g.mesh, {P(0, 0), P(10, 0)});
    g.rotateCenter = P(5, 0);
    g.connectTo(P(50, 50), 1, true);
    expectMesh(g, {{50, 50, 0}, {40, 50, 0}});
}

TEST_F(ConnectTest, alignWithTurnsByOwnAngleMinusTheOthers)
{
    CFigure f;
    chain(f.mesh, {P(0, 0), P(10, 0), P(20, 0)});
    f.rotateCenter = P(10, 0);
    other.setDir(0, 1);  // the other's direction: +y, 90 degrees
    // Own angle: point at 2 from the box centre (10, 0) is along +x, 0 degrees.
    f.alignWith(&other, 2);
    expectMesh(f, {{10, 10, 0}, {10, 0, 0}, {10, -10, 0}});

    CFigure g;
    chain(g.mesh, {P(0, 0), P(0, 10), P(0, 20)});
    g.rotateCenter = P(0, 10);
    g.alignWith(&other, 2);  // same angle as the other's: no turn
    expectMesh(g, {{0, 0, 0}, {0, 10, 0}, {0, 20, 0}});
}

TEST_F(ConnectTest, nullOtherFigureDoesNothing)
{
    self.connectTo(nullptr, 1, 0, 2);
    self.alignWith(nullptr, 0);
    expectMesh(self, {{0, 0, 0}, {10, 0, 0}});
}

TEST_F(TransformTest, connectNodeToMovesTheNearestNode)
{
    CFigure f;
    chain(f.mesh, {P(0, 0), P(10, 0), P(20, 0)});
    f.connectNodeTo(P(9, 3));
    expectMesh(f, {{0, 0, 0}, {9, 3, 0}, {20, 0, 0}});
    EXPECT_EQ(f.ptbegin.size(), 3u);

    CFigure tie;
    chain(tie.mesh, {P(0, 0), P(10, 0)});
    tie.connectNodeTo(P(5, 0));  // equally near both: the lower id
    expectMesh(tie, {{5, 0, 0}, {10, 0, 0}});
}

TEST_F(TransformTest, connectNodeToBetweenANeighbourAndThePoint)
{
    struct Case {
        float i;
        std::vector<std::array<double, 3>> out;
    };
    // Four nodes along x; the point is (25, 40).
    const Case cases[] = {
        {0, {{25, 40, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}}},
        {1, {{0, 0, 0}, {10, 0, 0}, {25, 40, 0}, {30, 0, 0}}},
        // Node 3 goes halfway from point 2 (20, 0) to (25, 40).
        {2, {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {22.5, 20, 0}}},
        {4, {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}}},
        {5, {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}}},
        {-1, {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}}},
    };
    for (const Case& c : cases) {
        CFigure f;
        chain(f.mesh, {P(0, 0), P(10, 0), P(20, 0), P(30, 0)});
        f.connectNodeTo(P(25, 40), c.i, false);
        SCOPED_TRACE(c.i);
        expectMesh(f, c.out);
    }

    CFigure two;
    chain(two.mesh, {P(0, 0), P(10, 0)});
    two.connectNodeTo(P(3, 3), 1, true);
    expectMesh(two, {{0, 0, 0}, {3, 3, 0}});
}

TEST_F(TransformTest, connectNodeToLOffsetsAlongTheNeighbours)
{
    CFigure f;
    chain(f.mesh, {P(0, 0), P(5, 5), P(0, 40)});
    // Node 2 goes to the point plus 30 along unit(point 2 - point 0) = (0, 1).
    f.connectNodeToL(P(7, 7), 30, 1);
    expectMesh(f, {{0, 0, 0}, {5, 5, 0}, {7, 37, 0}});

    CFigure g;
    chain(g.mesh, {P(0, 0), P(5, 5)});
    g.connectNodeToL(P(7, 7), 30, 3);  // more than the two nodes: nothing
    expectMesh(g, {{0, 0, 0}, {5, 5, 0}});
}

}  // namespace
