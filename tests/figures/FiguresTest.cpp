// The first services of the line, rectangle, group and bitmap classes that the
// figure base relies on: construction from points and corners, the notification
// entries of the line, and the group's ownership of its children.
#include "figure/FigureFixture.h"
#include "figures/Imagex.h"
#include "figures/LibS.h"
#include "figures/Line.h"
#include "figures/Rectangle.h"

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

class FiguresTest : public FigureTest {
protected:
    static void expectAt(const CVector& v, double x, double y, double z, const std::string& what)
    {
        EXPECT_NEAR(v.x, x, 1e-9) << what;
        EXPECT_NEAR(v.y, y, 1e-9) << what;
        EXPECT_NEAR(v.z, z, 1e-9) << what;
    }
    // Every edge as (start id, end id), ascending edge id.
    static std::vector<std::pair<int, int>> edgeEnds(const CMesh& m)
    {
        std::vector<std::pair<int, int>> ends;
        for (const auto& [id, e] : m.edges())
            ends.emplace_back(e->Start()->sit, e->End()->sit);
        return ends;
    }
};

TEST_F(FiguresTest, anEmptyLine)
{
    CLine l;
    EXPECT_EQ(l.getName(), CString("CLine"));
    EXPECT_EQ(l.mesh.Vcount(), 0);
    EXPECT_TRUE(l.ptbegin.empty());
    EXPECT_TRUE(l.ptend.empty());
    EXPECT_TRUE(l.edge_on);
    EXPECT_EQ(l.lstate, CFigure::L1);
    EXPECT_FALSE(l.cancharge);

    CLine none(std::vector<CVector>{});
    EXPECT_EQ(none.mesh.Vcount(), 0);
    EXPECT_TRUE(none.box.isEmpty());
}

TEST_F(FiguresTest, aPolylineThroughPoints)
{
    CLine l({P(0, 0), P(10, 5), P(4, 20)});
    ASSERT_EQ(l.mesh.Vcount(), 3);
    const double want[3][2] = {{0, 0}, {10, 5}, {4, 20}};
    for (int i = 0; i < 3; ++i) {
        const CVertex* v = l.mesh.Vertex(i);
        ASSERT_NE(v, nullptr);
        expectAt(v->v, want[i][0], want[i][1], 0, "vertex " + std::to_string(i));
        EXPECT_EQ(v->un, float(i));
    }
    // Open: one edge from each point to the next, none back to the first.
    EXPECT_EQ(edgeEnds(l.mesh), (std::vector<std::pair<int, int>>{{0, 1}, {1, 2}}));
    expectAt(l.box.min(), 0, 0, 0, "box");
    expectAt(l.box.max(), 10, 20, 0, "box");
    // Texture coordinates: across the box in x, downwards from its top in y.
    EXPECT_FLOAT_EQ(l.mesh.Vertex(1)->pun, 1.0f);
    EXPECT_FLOAT_EQ(l.mesh.Vertex(1)->pvn, 0.75f);
    EXPECT_FLOAT_EQ(l.mesh.Vertex(2)->pun, 0.4f);
    EXPECT_FLOAT_EQ(l.mesh.Vertex(2)->pvn, 0.0f);
    // The points, as a line read back from a file holds them.
    ASSERT_EQ(l.ptbegin.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(l.ptbegin[size_t(i)].x, want[i][0]);
        EXPECT_DOUBLE_EQ(l.ptbegin[size_t(i)].y, want[i][1]);
    }
    EXPECT_EQ(l.getName(), CString("CLine"));
}

TEST_F(FiguresTest, transparencyIsClampedByTheLine)
{
    struct Case {
        float in;
        double alpha;
    };
    for (const Case& c : {Case{0.25f, 0.25}, Case{1.5f, 1.0}, Case{-0.5f, 0.0}, Case{1.0f, 1.0},
                          Case{std::numeric_limits<float>::quiet_NaN(), 0.0}}) {
        CLine l;
        float v = c.in;
        void* data[1] = {&v};
        l.SendNotify("Transparency", data);
        EXPECT_DOUBLE_EQ(l.fillAlpha(), c.alpha) << c.in;
    }
    CLine l;
    l.setFillAlpha(0.5);
    l.SendNotify("Transparency", nullptr);
    l.SendNotify("other", nullptr);
    EXPECT_DOUBLE_EQ(l.fillAlpha(), 0.5);
}

// Keeps the "vertices" messages it receives.
class VertexListener : public CObserver {
public:
    void SendNotify(CString message, void** data) override
    {
        if (message != "vertices" || !data)
            return;
        ++count;
        begin = static_cast<std::vector<CVector>*>(data[0]);
        end = static_cast<std::vector<CVector>*>(data[1]);
    }
    int count = 0;
    std::vector<CVector>* begin = nullptr;
    std::vector<CVector>* end = nullptr;
};

TEST_F(FiguresTest, registeringWithALineSendsItsPointsToEveryObserver)
{
    CLine l({P(0, 0), P(1, 1)});
    l.ptbegin = {P(0, 0)};
    l.ptend = {P(1, 1)};
    VertexListener a, b;
    l.RegisterInterest(&a);
    EXPECT_EQ(a.count, 1);
    EXPECT_EQ(a.begin, &l.ptbegin.own());
    EXPECT_EQ(a.end, &l.ptend.list());

    l.RegisterInterest(&b);
    EXPECT_EQ(a.count, 2);  // the earlier observer hears it again
    EXPECT_EQ(b.count, 1);
    EXPECT_EQ(l.observers.size(), 2u);
}

TEST_F(FiguresTest, aRectangleFrameFromTwoCorners)
{
    CRectangle r(P(0, 0, 0), P(10, 5, 0));
    const double corners[4][2] = {{0, 0}, {10, 0}, {10, 5}, {0, 5}};
    ASSERT_EQ(r.ptbegin.size(), 4u);
    ASSERT_EQ(r.ptend.size(), 4u);
    ASSERT_EQ(r.mesh.Vcount(), 4);
    for (int i = 0; i < 4; ++i) {
        expectAt(r.ptbegin[i], corners[i][0], corners[i][1], 0, "begin " + std::to_string(i));
        expectAt(r.ptend[i], corners[(i + 1) % 4][0], corners[(i + 1) % 4][1], 0, "end " + std::to_string(i));
        expectAt(r.mesh.Vertex(i)->v, corners[i][0], corners[i][1], 0, "vertex " + std::to_string(i));
        EXPECT_FLOAT_EQ(r.mesh.Vertex(i)->un, 0.25f * float(i));
    }
    EXPECT_EQ(edgeEnds(r.mesh), (std::vector<std::pair<int, int>>{{0, 1}, {1, 2}, {2, 3}, {3, 0}}));
    expectAt(r.box.min(), 0, 0, 0, "box");
    expectAt(r.box.max(), 10, 5, 0, "box");
    EXPECT_TRUE(r.cancharge);
    ASSERT_EQ(r.ptbvir().size(), 1u);
    ASSERT_EQ(r.ptevir().size(), 1u);
    expectAt(r.ptevir()[0], 10, 5, 0, "release corner");
    EXPECT_FLOAT_EQ(r.mesh.Vertex(3)->pvn, 0.0f);  // top-left of the box
    EXPECT_FLOAT_EQ(r.mesh.Vertex(1)->pun, 1.0f);
}

TEST_F(FiguresTest, aRectangleLiesInTheDrawingPlane)
{
    // A release corner off the plane through the press corner is projected onto it.
    CRectangle flat(P(0, 0, 0), P(10, 5, 7));
    expectAt(flat.ptbegin[2], 10, 5, 0, "opposite corner");

    // In a work plane turned a quarter turn, x is world y and y is world -x:
    // D = (10, 5) has 5 along x and -10 along y.
    CVector::planesnap = CVector::snapnull;  // the axes follow the world matrix
    CTVector tv;
    tv.setWorld(CVector(0, 1, 0, 0), CVector(-1, 0, 0, 0), CVector(0, 0, 1, 0), CVector(0, 0, 0, 1));
    CRectangle turned(P(0, 0, 0), P(10, 5, 0));
    const double want[4][2] = {{0, 0}, {0, 5}, {10, 5}, {10, 0}};
    for (int i = 0; i < 4; ++i)
        expectAt(turned.ptbegin[i], want[i][0], want[i][1], 0, "corner " + std::to_string(i));
}

// Tells when it is destroyed.
class Child : public CFigure {
public:
    explicit Child(int* deaths) : m_deaths(deaths) {}
    ~Child() override { ++*m_deaths; }

private:
    int* m_deaths;
};

TEST_F(FiguresTest, aGroupOwnsItsChildren)
{
    int deaths = 0;
    {
        CLibS g;
        EXPECT_EQ(g.getName(), CString("CLibS"));
        EXPECT_TRUE(g.elem.empty());
        EXPECT_EQ(g.iter, 0);
        EXPECT_EQ(g.sel, nullptr);
        g.elem = {new Child(&deaths), new Child(&deaths)};
        g.iter = 2;
        g.sel = new uint8_t[2]{1, 0};
    }
    EXPECT_EQ(deaths, 2);

    CFigure* f = new CLibS();
    static_cast<CLibS*>(f)->elem.push_back(new Child(&deaths));
    delete f;  // through the base: the group's destructor runs
    EXPECT_EQ(deaths, 3);
}

TEST_F(FiguresTest, anEmptyBitmap)
{
    CImagex im;
    EXPECT_EQ(im.m_iWidth, 0);
    EXPECT_EQ(im.m_iHeight, 0);
    EXPECT_EQ(im.m_ppvBits, nullptr);
}

}  // namespace
