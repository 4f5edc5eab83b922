// Lines, polylines, circles, arcs and curves made in the program keep their mesh as the
// chain of their points: saved, they write the file their built vertices and edges
// write, at every version, and reopened they come back derived, with the same geometry
// and the same bytes when saved again.
#include "StoreFixture.h"

#include "curves/Bezier.h"
#include "curves/Cercle.h"

#include <string>
#include <vector>

namespace {

using DerivedMeshStoreTest = StoreTest;

void make(CDraw& d)
{
    d.create(new CLine(StoreTest::P(0, 0), StoreTest::P(120, 45)));
    d.create(new CLine(std::vector<CVector>{StoreTest::P(10, 10), StoreTest::P(60, 80), StoreTest::P(90, 20)}));
    ASSERT_TRUE(d.AddCircle(StoreTest::P(200, 100), 40.0));
    ASSERT_TRUE(d.AddCircle(StoreTest::P(300, 0), StoreTest::P(340, 40), StoreTest::P(380, 0)));
    ASSERT_TRUE(d.AddArc(StoreTest::P(-100, 50), 30.0, 15.0, 200.0));
    ASSERT_TRUE(d.AddArc(StoreTest::P(0, -100), StoreTest::P(40, -60), StoreTest::P(90, -100)));
    d.AddSpline({StoreTest::P(0, 200), StoreTest::P(30, 260), StoreTest::P(80, 240), StoreTest::P(120, 200)}, false,
                nullptr);
}

std::string nameOf(CFigure& f, size_t i)
{
    return "figure " + std::to_string(i) + " (" + f.getName().toStdString() + ")";
}

TEST_F(DerivedMeshStoreTest, madeFiguresStoreTheirBuiltMeshesBytesAndReopenDerivedAndEqual)
{
    for (int version : {2, 1, 0}) {
        SCOPED_TRACE("version " + std::to_string(version));
        CDraw d;
        d.version = version;
        make(d);
        ASSERT_EQ(d.fit, 7);
        for (size_t i = 0; i < d.fig.size(); ++i)
            EXPECT_TRUE(d.fig[i]->mesh.isDerived()) << nameOf(*d.fig[i], i) << " as made";
        const Bytes first = fileOf(d);
        for (size_t i = 0; i < d.fig.size(); ++i)
            EXPECT_TRUE(d.fig[i]->mesh.isDerived()) << nameOf(*d.fig[i], i) << " after the save";

        // The same figures with every mesh built write the same file.
        CDraw built;
        built.version = version;
        make(built);
        for (CFigure* f : built.fig)
            f->mesh.vertices();
        EXPECT_EQ(fileOf(built), first);

        CDraw e;
        ASSERT_EQ(openError(e, first), "");
        ASSERT_EQ(e.fig.size(), d.fig.size());
        for (size_t i = 0; i < e.fig.size(); ++i) {
            CFigure& a = *built.fig[i];
            CFigure& b = *e.fig[i];
            const std::string what = nameOf(b, i);
            EXPECT_EQ(a.getName(), b.getName()) << what;
            EXPECT_TRUE(b.mesh.isDerived()) << what << " reopened";
            EXPECT_TRUE(a.box == b.box) << what;
            const std::vector<CVector> pa = a.mesh.getVectors(), pb = b.mesh.getVectors();
            ASSERT_EQ(pa.size(), pb.size()) << what;
            for (size_t k = 0; k < pa.size(); ++k)
                EXPECT_TRUE(pa[k] == pb[k]) << what << " vertex " << k;
            // Built again on first use, the reopened mesh is the made one.
            ASSERT_EQ(a.mesh.vertices().size(), b.mesh.vertices().size()) << what;
            for (auto va = a.mesh.vertices().begin(), vb = b.mesh.vertices().begin(); va != a.mesh.vertices().end();
                 ++va, ++vb) {
                EXPECT_EQ(va->first, vb->first) << what;
                EXPECT_EQ(va->second->un, vb->second->un) << what << " vertex " << va->first;
                EXPECT_EQ(va->second->valency, vb->second->valency) << what << " vertex " << va->first;
            }
            ASSERT_EQ(a.mesh.edges().size(), b.mesh.edges().size()) << what;
            for (auto ea = a.mesh.edges().begin(), eb = b.mesh.edges().begin(); ea != a.mesh.edges().end();
                 ++ea, ++eb) {
                EXPECT_EQ(ea->second->Start()->sit, eb->second->Start()->sit) << what << " edge " << ea->first;
                EXPECT_EQ(ea->second->End()->sit, eb->second->End()->sit) << what << " edge " << ea->first;
            }
        }
        EXPECT_EQ(fileOf(e), first) << "saved again";
    }
}

}  // namespace
