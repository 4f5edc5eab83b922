// The group figure: it keeps copies of what it is given, draws, picks and transforms
// its children as one figure (each exactly once), and every copy of it is deep, so a
// copy outlives the original and the undo restores the children. Positions use the
// default view: world (x, y) is pixel (550 + x, -425 - y).
#include "figures/LineFixture.h"
#include "figures/LibS.h"
#include "figures/Rectangle.h"

#include "platform/DC.h"
#include "platform/StdioFile.h"

#include <QDir>
#include <QImage>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

class GroupTest : public LineTest {
protected:
    // World point shown at pixel (px, py).
    static CVector W(double px, double py) { return P(px - 550, -425 - py); }

    static QImage white(int w, int h)
    {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(Qt::white);
        return img;
    }
    static std::string keep(const QImage& img, const std::string& name)
    {
        const QString path = QDir::tempPath() + "/grouptest_" + QString::fromStdString(name) + ".png";
        img.save(path);
        return path.toStdString();
    }
    static unsigned rgb(const QImage& img, int x, int y) { return img.pixel(x, y) & 0xFFFFFFu; }

    // A red line from pixel (10, 10) to (100, 10) and a blue rectangle with corners at
    // pixels (20, 30) and (80, 70).
    void SetUp() override
    {
        LineTest::SetUp();
        line = std::make_unique<CLine>(W(10, 10), W(100, 10));
        line->lplb.lbColor = RGB(255, 0, 0);
        rect = std::make_unique<CRectangle>();
        rect->setPtsBegin(W(20, 30));
        rect->setMove(true, W(50, 50));
        rect->create(W(80, 70));
        ASSERT_TRUE(rect->getCharge());
        rect->lplb.lbColor = RGB(0, 0, 255);
        group.add(line.get());
        group.add(rect.get());
    }

    static std::vector<CVector> points(CFigure* f) { return f->mesh.getVectors(); }

    std::unique_ptr<CLine> line;
    std::unique_ptr<CRectangle> rect;
    CLibS group;
};

// ---- the child list -----------------------------------------------------------------------

TEST_F(GroupTest, addKeepsMarkedCopiesAndTheBoxCoversThem)
{
    ASSERT_EQ(group.getnblibelemt(), 2);
    ASSERT_EQ(group.elem.size(), 2u);
    EXPECT_EQ(group.getEl(0)->getName(), CString("CLine"));
    EXPECT_EQ(group.getEl(1)->getName(), CString("CRectangle"));
    EXPECT_NE(dynamic_cast<CRectangle*>(group.getEl(1)), nullptr);
    EXPECT_EQ(group.getEl(2), nullptr);
    EXPECT_EQ(group.getEl(-1), nullptr);
    for (CFigure* c : group.elem) {
        EXPECT_NE(c, line.get());
        EXPECT_NE(c, rect.get());
        EXPECT_TRUE(c->getLibstatus());
        EXPECT_TRUE(c->spline);
        EXPECT_FALSE(c->getMultselect());
    }
    // Pixels 10..100 across and 10..70 down: world x -540..-450, y -495..-435.
    expectAt(group.box.min(), -540, -495, 0, "box min");
    expectAt(group.box.max(), -450, -435, 0, "box max");

    // The originals are the caller's: changing and deleting them leaves the children.
    line->Translate(P(500, 0));
    line.reset();
    rect.reset();
    const std::vector<CVector> l = points(group.getEl(0));
    ASSERT_EQ(l.size(), 2u);
    expectAt(l[0], -540, -435, 0, "line start");
    expectAt(l[1], -450, -435, 0, "line end");
    EXPECT_EQ(points(group.getEl(1)).size(), 4u);
}

TEST_F(GroupTest, degroupGivesFreeCopiesAndKeepsTheChildren)
{
    std::vector<CFigure*> out = group.degroup();
    ASSERT_EQ(out.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        std::unique_ptr<CFigure> f(out[i]);
        EXPECT_NE(f.get(), group.elem[i]);
        EXPECT_EQ(f->getName(), group.elem[i]->getName());
        EXPECT_FALSE(f->getLibstatus());
        EXPECT_FALSE(f->spline);
        EXPECT_EQ(points(f.get()).size(), points(group.elem[i]).size());
    }
    EXPECT_EQ(group.getnblibelemt(), 2);

    // A group among them is a free figure whose own children are still its members.
    CLibS outer;
    outer.add(&group);
    std::vector<CFigure*> freed = outer.degroup();
    ASSERT_EQ(freed.size(), 1u);
    std::unique_ptr<CFigure> inner(freed[0]);
    EXPECT_FALSE(inner->getLibstatus());
    for (CFigure* k : dynamic_cast<CLibS&>(*inner).elem)
        EXPECT_TRUE(k->getLibstatus());
}

TEST_F(GroupTest, nearestEdgeIsTheChildDistanceOfLeastMagnitude)
{
    // Children that answer a fixed distance.
    struct Fixed : CFigure {
        explicit Fixed(float d) : d(d) {}
        float Min_dist_toEdge(CVector) override { return d; }
        float d;
    };
    struct Case {
        std::vector<float> d;
        float want;
    };
    for (const Case& c : {Case{{}, 100000.0f}, Case{{-3, 3}, 3}, Case{{3, -3}, -3}, Case{{2, -5}, 2},
                          Case{{-7, 4, -1}, -1}}) {
        CLibS g;
        for (float d : c.d)
            g.elem.push_back(new Fixed(d));
        g.iter = int(g.elem.size());
        EXPECT_EQ(g.Min_dist_toEdge(P(0, 0)), c.want) << c.d.size() << " children";
    }
}

// ---- drawing and picking ------------------------------------------------------------------

TEST_F(GroupTest, drawsEveryChild)
{
    QImage img = white(120, 80);
    auto dc = CDC::fromImage(img);
    group.draw(dc.get());
    dc.reset();
    const std::string seen = keep(img, "both");
    for (int x : {15, 50, 95})
        EXPECT_EQ(rgb(img, x, 10), 0xFF0000u) << "line at " << x << ": " << seen;
    for (auto [x, y] : {std::pair{20, 30}, std::pair{80, 70}, std::pair{50, 30}, std::pair{80, 50},
                        std::pair{50, 70}, std::pair{20, 50}})
        EXPECT_EQ(rgb(img, x, y), 0x0000FFu) << "rectangle at " << x << "," << y << ": " << seen;
    EXPECT_EQ(rgb(img, 50, 50), 0xFFFFFFu) << "inside: " << seen;
    EXPECT_EQ(rgb(img, 50, 20), 0xFFFFFFu) << "between: " << seen;
}

TEST_F(GroupTest, aPressOnAnyChildSelectsTheWholeGroup)
{
    struct Case {
        int x, y;
        bool hit;
        const char* what;
    };
    for (const Case& c : {Case{35, 10, true, "on the line"}, Case{80, 50, true, "on the rectangle"},
                          Case{35, 55, false, "inside, away from edges and handles"},
                          Case{200, 200, false, "far away"}}) {
        CLibS g;
        g.add(line.get());
        g.add(rect.get());
        EXPECT_EQ(g.PtinRegion(W(c.x, c.y)), c.hit) << c.what;
        EXPECT_EQ(g.click, c.hit) << c.what;
        if (!c.hit)
            continue;
        EXPECT_EQ(g.getselectmode(), full) << c.what;
        for (CFigure* k : g.elem) {
            EXPECT_EQ(k->getselectmode(), full) << c.what;
            EXPECT_TRUE(k->getMultselect()) << c.what;
        }
        expectAt(g.getRotateCenter(), -495, -465, 0, c.what);  // box centre, pixel (55, 40)
    }
}

TEST_F(GroupTest, aPressOnACornerHandleArmsEveryChildWithTheGroupBox)
{
    ASSERT_TRUE(group.PtinRegion(W(100, 70)));  // bottom-right corner of the box
    EXPECT_EQ(group.getselectmode(), st);
    for (CFigure* k : group.elem) {
        EXPECT_TRUE(k->getmultcore());
        EXPECT_EQ(k->getselectmode(), st);
        EXPECT_EQ(k->getrecselect(), CFigure::fsca);
        expectAt(k->box.min(), -540, -495, 0, "child box min");
        expectAt(k->box.max(), -450, -435, 0, "child box max");
        // The corner opposite the grabbed one stays put while scaling.
        expectAt(k->getRotateCenter(), -540, -435, 0, "child centre");
    }
}

// ---- transforms -----------------------------------------------------------------------------

TEST_F(GroupTest, translateMovesEveryChild)
{
    const std::vector<CVector> l0 = points(group.getEl(0)), r0 = points(group.getEl(1));
    group.Translate(P(10, 5));
    const std::vector<CVector> l1 = points(group.getEl(0)), r1 = points(group.getEl(1));
    ASSERT_EQ(l1.size(), l0.size());
    ASSERT_EQ(r1.size(), r0.size());
    for (size_t i = 0; i < l0.size(); ++i)
        expectAt(l1[i], l0[i].x + 10, l0[i].y + 5, 0, "line vertex " + std::to_string(i));
    for (size_t i = 0; i < r0.size(); ++i)
        expectAt(r1[i], r0[i].x + 10, r0[i].y + 5, 0, "rectangle vertex " + std::to_string(i));
    group.updatecore();
    expectAt(group.box.min(), -530, -490, 0, "moved box");
}

TEST_F(GroupTest, translateToPlacesTheBoxCentreAndKeepsTheLayout)
{
    // Children whose boxes are centred on (0, 0) and (10, 0): the union is centred on (5, 0).
    CLibS g;
    CLine a(P(-1, 0), P(1, 0)), b(P(9, -2), P(11, 2));
    g.add(&a);
    g.add(&b);
    g.TranslateTo(P(105, 50));
    expectAt(g.box.center(), 105, 50, 0, "box centre");
    expectAt(points(g.getEl(0))[0], 99, 50, 0, "first child");
    expectAt(points(g.getEl(1))[1], 111, 52, 0, "second child");
}

TEST_F(GroupTest, rotateAndScaleTurnEveryChildOnceAboutTheGroupCentre)
{
    // Each child moves by the group's transform exactly once: a second pass through
    // the group's own part would double the angle or square the factor.
    const CVector c = P(0, 0);
    auto fresh = [&](CLibS& g) {
        CLine a(P(10, 0), P(20, 0)), b(P(0, 30), P(0, 40));
        g.add(&a);
        g.add(&b);
        g.setRotateCenter(c);
    };
    {
        CLibS g;
        fresh(g);
        g.rotate(float(kPi / 2), 0);
        // Quarter turn: the points on the x axis go onto the y axis, those on y onto x.
        for (const CVector& v : points(g.getEl(0)))
            EXPECT_NEAR(v.x, 0, 1e-4);
        for (const CVector& v : points(g.getEl(1)))
            EXPECT_NEAR(v.y, 0, 1e-4);
        EXPECT_NEAR(std::fabs(points(g.getEl(0))[1].y), 20, 1e-4);
        EXPECT_NEAR(g.box.size().y, 20, 1e-4);  // box follows: x extent 30..40 and 10..20
    }
    {
        CLibS g;
        fresh(g);
        g.Rotate(0, P(10, 0), P(0, 10));  // drag to 90 degrees about the centre
        for (const CVector& v : points(g.getEl(0)))
            EXPECT_NEAR(v.x, 0, 1e-4) << "turned once by a quarter, not twice";
    }
    {
        CLibS g;
        fresh(g);
        g.scale(2, 0);
        expectAt(points(g.getEl(0))[1], 40, 0, 0, "scaled once");
        expectAt(points(g.getEl(1))[0], 0, 60, 0, "scaled once");
        expectAt(g.box.max(), 40, 80, 0, "box follows");
    }
}

// ---- copies ---------------------------------------------------------------------------------

TEST_F(GroupTest, everyCopyIsDeepAndOutlivesTheOriginal)
{
    auto* original = new CLibS("B1");
    original->add(line.get());
    original->add(&group);  // a nested group
    const std::vector<CVector> want = points(original->getEl(0));

    std::vector<std::unique_ptr<CLibS>> copies;
    copies.emplace_back(dynamic_cast<CLibS*>(original->generateCopy()));
    copies.emplace_back(new CLibS(*original));
    copies.emplace_back(new CLibS());
    *copies.back() = *original;
    copies.emplace_back(new CLibS());
    copies.back()->Copy(*original);
    copies.emplace_back(new CLibS());
    static_cast<CFigure*>(copies.back().get())->copy(static_cast<const CFigure*>(original));

    const std::vector<CFigure*> originalChildren = original->elem;
    const CFigure* originalInner = dynamic_cast<CLibS*>(original->getEl(1))->getEl(0);
    delete original;  // the copies must not hold anything of it

    for (size_t k = 0; k < copies.size(); ++k) {
        CLibS& g = *copies[k];
        const std::string what = "copy " + std::to_string(k);
        ASSERT_EQ(g.getnblibelemt(), 2) << what;
        for (size_t i = 0; i < 2; ++i)
            EXPECT_NE(g.elem[i], originalChildren[i]) << what;
        const std::vector<CVector> got = points(g.getEl(0));
        ASSERT_EQ(got.size(), want.size()) << what;
        expectAt(got[1], want[1].x, want[1].y, 0, what);
        auto* inner = dynamic_cast<CLibS*>(g.getEl(1));
        ASSERT_NE(inner, nullptr) << what;
        ASSERT_EQ(inner->getnblibelemt(), 2) << what;
        EXPECT_NE(inner->getEl(0), originalInner) << what;
        EXPECT_EQ(points(inner->getEl(1)).size(), 4u) << what;
        EXPECT_TRUE(inner->getEl(1)->spline) << what;  // still drawn as a member
    }
    // Only the full copies keep the block's name; the group copies make plain groups.
    EXPECT_EQ(copies[0]->libname, CString(""));
    EXPECT_EQ(copies[1]->libname, CString("B1"));
    EXPECT_EQ(copies[2]->libname, CString("B1"));
    EXPECT_EQ(copies[3]->libname, CString(""));
}

TEST_F(GroupTest, copyingOntoAGroupReplacesItsChildren)
{
    // What the undo does: the recorded copy is copied back through the figure slot.
    std::unique_ptr<CFigure> recorded(group.generateCopy());
    group.Translate(P(100, 0));
    CLine extra(P(0, 0), P(1, 1));
    group.add(&extra);
    ASSERT_EQ(group.getnblibelemt(), 3);

    static_cast<CFigure&>(group).copy(recorded.get());
    ASSERT_EQ(group.getnblibelemt(), 2);
    ASSERT_EQ(group.elem.size(), 2u);
    expectAt(points(group.getEl(0))[0], -540, -435, 0, "line back in place");
    expectAt(group.box.max(), -450, -435, 0, "box back");

    // Copying a group onto itself keeps it as it is.
    group = group;
    group.Copy(group);
    ASSERT_EQ(group.getnblibelemt(), 2);
    expectAt(points(group.getEl(0))[0], -540, -435, 0, "self copy");
}

// ---- DXF ------------------------------------------------------------------------------------

std::string dxfText(CFigure& f, const std::string& tag)
{
    namespace fs = std::filesystem;
    const fs::path p = fs::temp_directory_path() / ("groupdxf_" + tag + ".dxf");
    {
        CStdioFile out(p.string().c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeText);
        f.savefiledxf(out);
        out.Close();
    }
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    in.close();
    fs::remove(p);
    return s.str();
}

TEST_F(GroupTest, dxfIsTheChildrenEntitiesInOrder)
{
    group.handle = "AA";
    const std::string want = dxfText(*group.getEl(0), "line") + dxfText(*group.getEl(1), "rect");
    EXPECT_NE(want.find("LINE"), std::string::npos);
    EXPECT_NE(want.find("LWPOLYLINE"), std::string::npos);
    EXPECT_EQ(dxfText(group, "group"), want);
    CLibS empty;
    EXPECT_EQ(dxfText(empty, "empty"), "");
}

}  // namespace
