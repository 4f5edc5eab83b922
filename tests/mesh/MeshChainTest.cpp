// The derived form of a mesh: a chain kept as its points and parameters builds, stores
// and draws what the same chain of vertices and edges does, builds its graph only when
// code asks for the elements, and a record is kept derived only when it is exactly such
// a chain (anything else reads back as it was written).
#include "MeshRecordFixture.h"

#include "mesh/ChainStore.h"
#include "mesh/Mesh.h"
#include "mesh/Triangle.h"
#include "platform/DC.h"
#include "platform/File.h"
#include "platform/MemFile.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Most checks pair a derived mesh, or a record, with a mesh built from real vertices and edges,
// and take the built one as the reference. Records are compared byte by byte and pictures pixel by
// pixel, so a difference too small for an ordinary float comparison still shows. Asking for
// elements turns a derived mesh into a graph for good within these tests, so checks on the derived
// state have to run before any call such as vertices() or Vertex().
class MeshChainTest : public MeshRecordTest {
protected:
    // Everything of the graph a record or an edit reads: ids, positions, parameters,
    // texture coordinates, valencies, each edge's ends, and the counters.
    static void expectSameGraph(const CMesh& a, const CMesh& b, const std::string& what)
    {
        // The size checks are fatal because the loops below advance both iterators but test only
        // the end of the first. A fatal failure leaves this helper alone; the calling test carries
        // on.
        ASSERT_EQ(a.vertices().size(), b.vertices().size()) << what;
        for (auto ia = a.vertices().begin(), ib = b.vertices().begin(); ia != a.vertices().end(); ++ia, ++ib) {
            const CVertex& va = *ia->second;
            const CVertex& vb = *ib->second;
            EXPECT_EQ(ia->first, ib->first) << what;
            EXPECT_TRUE(va.v == vb.v) << what << " vertex " << ia->first;
            EXPECT_EQ(va.un, vb.un) << what << " vertex " << ia->first;
            EXPECT_EQ(va.pun, vb.pun) << what << " vertex " << ia->first;
            EXPECT_EQ(va.pvn, vb.pvn) << what << " vertex " << ia->first;
            EXPECT_EQ(va.valency, vb.valency) << what << " vertex " << ia->first;
            EXPECT_EQ(va.getAdje(), vb.getAdje()) << what << " vertex " << ia->first;
            // Ownership is checked on the first mesh only, so callers pass the mesh whose graph
            // was just built from the derived form as a.
            EXPECT_EQ(va.getMesh(), &a) << what;
        }
        ASSERT_EQ(a.edges().size(), b.edges().size()) << what;
        for (auto ea = a.edges().begin(), eb = b.edges().begin(); ea != a.edges().end(); ++ea, ++eb) {
            EXPECT_EQ(ea->first, eb->first) << what;
            // The two meshes own different vertex objects, so edge ends are matched by vertex id
            // and not by pointer.
            EXPECT_EQ(ea->second->Start()->sit, eb->second->Start()->sit) << what << " edge " << ea->first;
            EXPECT_EQ(ea->second->End()->sit, eb->second->End()->sit) << what << " edge " << ea->first;
        }
        EXPECT_EQ(a.Vcount(), b.Vcount()) << what;
        EXPECT_EQ(a.Ecount(), b.Ecount()) << what;
        EXPECT_EQ(a.Tcount(), b.Tcount()) << what;
        EXPECT_EQ(a.eit, b.eit) << what;
    }

    // un may be shorter than pts: "parameters missing" gives one value for three points. A
    // textured shape gets its coordinates later, from the bounding box of its points.
    struct Shape {
        const char* what;
        std::vector<CVector> pts;
        std::vector<float> un;
        bool closed;
        bool textured;
    };
    static std::vector<Shape> shapes()
    {
        return {
            {"a segment", {P(0, 0), P(100, 40)}, {0.0f, 1.0f}, false, false},
            {"an open curve", {P(0, 0), P(10, 5), P(20, 8), P(30, 5), P(40, 0)}, {0, 0.25f, 0.5f, 0.75f, 1}, false,
             false},
            {"a closed outline", {P(0, 0), P(50, 0), P(50, 30), P(0, 30)}, {0, 1, 2, 3}, true, false},
            {"parameters missing", {P(1, 1), P(2, 3), P(5, 8)}, {0.5f}, false, false},
            {"texture coordinates", {P(0, 0), P(10, 20), P(30, 10)}, {0, 0.5f, 1}, false, true},
            {"a sampled circle", circleSamples(150), evenRun(150, 0), true, false},
            {"a sampled arc with texture coordinates", circleSamples(40), evenRun(40, 0), false, true},
            // Parameters a bit off the even run, or a zero of the other sign, are kept as
            // they were given.
            {"one parameter an ulp off", circleSamples(30), evenRun(30, 17), false, false},
            {"a negative zero first", circleSamples(12), evenRun(12, -1), false, true},
        };
    }
    // n points around a circle of radius 40.
    static std::vector<CVector> circleSamples(int n)
    {
        // Samples lie 0.1 radian apart whatever n is, so 40 points cover 3.9 radians and 150
        // points run to 14.9, more than two turns. Closing such a chain adds a chord, not one more
        // even step.
        std::vector<CVector> pts;
        for (int k = 0; k < n; ++k)
            pts.push_back(P(40 * std::cos(k * 0.1), 40 * std::sin(k * 0.1)));
        return pts;
    }
    // The parameters k / (n - 1); parameter nudged one ulp up (-1: the first made -0).
    static std::vector<float> evenRun(int n, int nudged)
    {
        // n must be at least 2, or the division is by zero. Each quotient is taken in double and
        // rounded to float once; for n = 150 the run starts at 0 and ends at 149 / 149 = 1. A
        // nudged value of 0 means no change, so the first parameter cannot be moved up by an ulp
        // this way.
        std::vector<float> un;
        for (int k = 0; k < n; ++k)
            un.push_back(float(double(k) / double(n - 1)));
        if (nudged < 0)
            un[0] = -0.0f;
        else if (nudged > 0)
            un[std::size_t(nudged)] = std::nextafter(un[std::size_t(nudged)], 2.0f);
        return un;
    }
};

TEST_F(MeshChainTest, TheDerivedChainStoresAndBuildsWhatTheBuiltChainDoes)
{
    for (const Shape& s : shapes()) {
        // Version 2 records carry vertex ids and version 0 records do not, so both layouts have to
        // come out the same from the two forms.
        for (int version : {2, 0}) {
            const std::string what = std::string(s.what) + " at version " + std::to_string(version);
            CMesh derived;
            derived.setChain(s.pts, s.un, s.closed);
            CMesh built;
            chain(built, s.pts, s.un, s.closed);
            if (s.textured) {
                // Both meshes get texture coordinates from the same box, and the derived one must
                // take them without building its graph, which the assertion after this block
                // confirms.
                CAABB box;
                box.empty();
                for (CVector p : s.pts)
                    box.add(p);
                derived.updateBoxUV(box);
                built.updateBoxUV(box);
            }
            ASSERT_TRUE(derived.isDerived()) << what;
            EXPECT_EQ(derived.Vcount(), built.Vcount()) << what;
            EXPECT_EQ(derived.Ecount(), built.Ecount()) << what;
            EXPECT_EQ(write(derived, version), write(built, version)) << what;
            EXPECT_TRUE(derived.isDerived()) << what << ": saving builds nothing";

            // The result is dropped on purpose: the call is made to force the graph to be built.
            // It has to follow the writes above, which are meant to run on the derived form.
            derived.vertices();
            EXPECT_FALSE(derived.isDerived()) << what;
            expectSameGraph(derived, built, what);
            EXPECT_EQ(write(derived, version), write(built, version)) << what << ", built";
        }
    }
}

TEST_F(MeshChainTest, ReadingPositionsCopyingAndMovingBuildNothing)
{
    const std::vector<CVector> pts{P(0, 0), P(10, 5), P(20, 0)};
    CMesh m;
    m.setChain(pts, {0, 0.5f, 1});
    EXPECT_TRUE(m.Vector(1) == P(10, 5));
    // An id past the end gives a default vector and must not build the graph in search of the
    // vertex.
    EXPECT_TRUE(m.Vector(7) == CVector());
    EXPECT_EQ(m.getVectors().size(), 3u);
    EXPECT_EQ(m.maxVertexId(), 2);
    EXPECT_TRUE(m.hasVertices());
    std::vector<CVector> walked;
    m.forEachPosition([&](const CVector& p) { walked.push_back(p); });
    ASSERT_EQ(walked.size(), 3u);
    EXPECT_TRUE(walked[2] == P(20, 0));

    // Both copies are taken before the move below, so that the original can shift while the copy
    // is checked against the old position.
    CMesh copied(m);
    CMesh assigned;
    assigned = m;
    EXPECT_TRUE(copied.isDerived());
    EXPECT_TRUE(assigned.isDerived());
    EXPECT_EQ(write(copied, 2), write(m, 2));

    // With everything selected, the move by (5, -2) takes (0, 0) to (5, -2) and (20, 0) to (25,
    // -2), directly in the stored points.
    m.select = CMesh::all;
    m.translate(P(0, 0), P(5, -2));
    EXPECT_TRUE(m.Vector(0) == P(5, -2));
    EXPECT_TRUE(m.Vector(2) == P(25, -2));
    EXPECT_TRUE(copied.Vector(0) == P(0, 0)) << "a copy keeps its own points";
    EXPECT_TRUE(m.isDerived());

    // Asking for an element builds the graph, once, from the moved points.
    CVertex* v = m.Vertex(2);
    ASSERT_NE(v, nullptr);
    EXPECT_FALSE(m.isDerived());
    EXPECT_TRUE(v->v == P(25, -2));
    // Getting the same pointer again shows that the second request reuses the graph; a rebuild
    // could leave pointers held by callers dangling.
    EXPECT_EQ(m.Vertex(2), v);
    EXPECT_EQ(m.Ecount(), 2);
}

TEST_F(MeshChainTest, TheDerivedChainDrawsTheBuiltChainsPixels)
{
    for (const Shape& s : shapes()) {
        SCOPED_TRACE(s.what);
        CMesh derived;
        derived.setChain(s.pts, s.un, s.closed);
        CMesh built;
        chain(built, s.pts, s.un, s.closed);
        // World (0, 0) lands on pixel (50, 175), as in the mesh drawing tests.
        auto picture = [](CMesh& m) {
            QImage img(300, 300, QImage::Format_RGB32);
            img.fill(Qt::white);
            CDC dc;
            dc.attach(&img);
            // World (0, 0) would otherwise fall on pixel (550, -425), outside the 300 by 300
            // image; this origin adds (-500, 600) and brings it to (50, 175).
            dc.SetViewportOrg(-500, 600);
            m.displayEdge(&dc);
            return img;
        };
        const QImage want = picture(built);
        // Two blank images would also compare equal, so the reference picture must first contain
        // more than five dark pixels.
        int dark = 0;
        for (int y = 0; y < want.height(); ++y)
            for (int x = 0; x < want.width(); ++x)
                dark += qGray(want.pixel(x, y)) < 128 ? 1 : 0;
        EXPECT_GT(dark, 5) << "the chain shows";
        EXPECT_TRUE(picture(derived) == want);
        EXPECT_TRUE(derived.isDerived());
    }
}

// Counts change notices only. The watch is declared before the mesh in the test, so it outlives
// the mesh that points to it.
struct CountingWatch : CMesh::Watch {
    int changes = 0;
    void meshChanged(void*) override { ++changes; }
    void meshGone(void*) override {}
};

TEST_F(MeshChainTest, TheWatchHearsOfANewChainAndOfEditsButNotOfTheBuilding)
{
    CountingWatch watch;
    CMesh m;
    m.setWatch(&watch, nullptr);
    m.setChain({P(0, 0), P(10, 0)}, {0, 1});
    EXPECT_EQ(watch.changes, 1);
    m.rearmWatch();
    ASSERT_NE(m.Vertex(1), nullptr);
    m.edges();
    EXPECT_EQ(watch.changes, 1) << "building the same content changes nothing";
    m.Vertex(1)->updatev(P(10, 10));
    // This second notice arrives without another rearmWatch(), which shows that the watch was
    // still listening while the graph was built and that the steady count above was no accident.
    EXPECT_EQ(watch.changes, 2);
    m.setWatch(nullptr, nullptr);
}

// A record is read into the derived form exactly when it is the chain one would derive;
// whatever else it holds, it reads back into the graph and writes the same bytes again.
TEST_F(MeshChainTest, ARecordIsKeptDerivedOnlyWhenItIsExactlyAChain)
{
    // A change either edits the vertices it is given or empties the mesh and builds another one.
    // Those that call empty() must not touch the vector, whose vertices belonged to the old
    // content.
    struct Case {
        const char* what;
        std::function<void(CMesh&, std::vector<CVertex*>&)> change;
        bool derived;
    };
    // The negative zero case matters because -0.0f == 0.0f holds: a plain comparison would accept
    // the vertex as ordinary, and the sign bit would be lost from the rewritten record.
    const Case cases[] = {
        {"the plain chain", [](CMesh&, std::vector<CVertex*>&) {}, true},
        {"closed", [](CMesh&, std::vector<CVertex*>& v) { new CEdge(v.back(), v.front(), -1); }, true},
        {"texture coordinates",
         [](CMesh&, std::vector<CVertex*>& v) {
             // Coordinates set on just some vertices still fit the derived form, and the byte
             // comparison shows that they survive it.
             v[0]->pvn = 1;
             v[2]->pun = 0.5f;
         },
         true},
        {"a normal", [](CMesh&, std::vector<CVertex*>& v) { v[2]->n = CVector(0, 0, 1, 0); }, false},
        {"a colour", [](CMesh&, std::vector<CVertex*>& v) { v[0]->vc = CCVector(0.5, 0, 0); }, false},
        {"a second parameter", [](CMesh&, std::vector<CVertex*>& v) { v[3]->vn = 0.25f; }, false},
        {"an opacity", [](CMesh&, std::vector<CVertex*>& v) { v[1]->alpha = 1; }, false},
        {"a negative zero opacity", [](CMesh&, std::vector<CVertex*>& v) { v[1]->alpha = -0.0f; }, false},
        {"a valency of past edges", [](CMesh&, std::vector<CVertex*>& v) { v[1]->valency = 5; }, false},
        {"an edge the other way",
         [](CMesh& m, std::vector<CVertex*>&) {
             // Three points are chained forward, then the last edge is made from the fourth point
             // back to the third. The points are in order, but a chain would run that edge from
             // the third to the fourth.
             m.empty();
             std::vector<CVertex*> w = chain(m, {P(0, 0), P(10, 5), P(20, 0)}, {0, 0.25f, 0.5f});
             new CEdge(node(m, P(30, 5), 1), w[2], -1);
         },
         false},
        {"a missing edge",
         [](CMesh& m, std::vector<CVertex*>&) {
             // Two separate pairs give four points and two edges; an open chain of four needs
             // three, and the link from the second point to the third is absent.
             m.empty();
             chain(m, {P(0, 0), P(10, 5)});
             chain(m, {P(20, 0), P(30, 5)});
         },
         false},
        {"a triangle",
         [](CMesh& m, std::vector<CVertex*>&) {
             m.empty();
             new CTriangle(node(m, P(0, 0)), node(m, P(10, 0)), node(m, P(0, 10)));
         },
         false},
    };
    for (const Case& c : cases) {
        for (int version : {2, 1, 0}) {
            const std::string what = std::string(c.what) + " at version " + std::to_string(version);
            CMesh built;
            // The parameters are deliberately uneven, since an even run of four would be 0, 1/3,
            // 2/3, 1. They therefore have to be kept as given.
            std::vector<CVertex*> v = chain(built, {P(0, 0), P(10, 5), P(20, 0), P(30, 5)}, {0, 0.25f, 0.5f, 1});
            c.change(built, v);
            const std::vector<uint8_t> bytes = write(built, version);
            CMesh r;
            read(r, bytes, version);
            EXPECT_EQ(r.isDerived(), c.derived) << what;
            EXPECT_EQ(write(r, version), bytes) << what;
            // Building comes after the first rewrite, so the bytes are checked once from the form
            // that reading chose and once from the graph.
            r.vertices();
            EXPECT_EQ(write(r, version), bytes) << what << ", built";
        }
        // The built mesh itself turns derived on the same terms, losing nothing.
        CMesh built;
        std::vector<CVertex*> v = chain(built, {P(0, 0), P(10, 5), P(20, 0), P(30, 5)}, {0, 0.25f, 0.5f, 1});
        c.change(built, v);
        const std::vector<uint8_t> bytes = write(built, 2);
        // A refusal is as important as a success here: when derive() returns false, the mesh must
        // still write the bytes it wrote before the attempt.
        EXPECT_EQ(built.derive(), c.derived) << c.what;
        EXPECT_EQ(write(built, 2), bytes) << c.what;
    }
}

TEST_F(MeshChainTest, WhatIsNotInTheRecordKeepsAMeshBuilt)
{
    // Each change leaves the points of the chain as they were and adds something beside it: a
    // constraint, a selection, or a vertex with id 7 that no edge joins. Deriving would drop that,
    // so derive() has to refuse.
    const std::vector<std::pair<const char*, std::function<void(CMesh&)>>> cases = {
        {"a constrained edge", [](CMesh& m) { m.setConstrainedEdge(1); }},
        {"a constrained vertex", [](CMesh& m) { m.setConstrainedVertex(0); }},
        {"a selected vertex", [](CMesh& m) { m.selection()[1] = m.Vertex(1); }},
        {"a vertex off the chain", [](CMesh& m) { m.addVertex(new CVertex(P(-10, 0), 0, 0, 7), true); }},
    };
    for (const auto& [what, change] : cases) {
        CMesh m;
        chain(m, {P(0, 0), P(10, 5), P(20, 0)});
        change(m);
        EXPECT_FALSE(m.derive()) << what;
        EXPECT_FALSE(m.isDerived()) << what;
    }
}

TEST_F(MeshChainTest, ADamagedChainRecordStillRaisesAFileError)
{
    CMesh built;
    chain(built, {P(0, 0), P(10, 5), P(20, 0)});
    std::vector<uint8_t> bytes = write(built, 2);
    // The last vertex's id (the final field of its record) repeats the first one's.
    const size_t idOfLast = 12 + 3 * 116 - 4;
    // The offset is 12 + 348 - 4 = 356. Ids are little-endian, so clearing the lowest byte turns
    // id 2 into 0.
    bytes[idOfLast] = 0;
    CMesh r;
    // A repeated id must not be taken as merely "not a chain" and passed over; the read fails, and
    // the mesh is left empty and not derived.
    EXPECT_THROW(read(r, bytes, 2), CFileException);
    EXPECT_EQ(r.Vcount(), 0);
    EXPECT_FALSE(r.isDerived());
}

// Parameters that run evenly from 0 to 1 are computed when read, not held; any other
// run is held as given. Copies, moves and added texture coordinates keep both.
TEST_F(MeshChainTest, EvenParametersAreComputedAndOthersHeld)
{
    struct Case {
        const char* what;
        std::vector<float> un;
        bool even;
    };
    const Case cases[] = {
        {"even", evenRun(150, 0), true},
        {"nudged", evenRun(150, 90), false},
        {"negative zero", evenRun(150, -1), false},
        {"too few given", {0.0f, 0.5f}, false},
    };
    for (const Case& c : cases) {
        CChainStore s;
        s.assign(circleSamples(150), c.un, {});
        EXPECT_EQ(s.evenParams(), c.even) << c.what;
        s.makeTextured();
        // There are two coordinates per point, so 150 points have 300 values and index 299 is the
        // last. makeTextured() has to come first to provide them.
        s.tex()[299] = 0.25f;
        // The copy is made before the move, because s gives up its content in the next line.
        const CChainStore copied(s);
        CChainStore moved(std::move(s));
        for (const CChainStore* t : {&copied, static_cast<const CChainStore*>(&moved)}) {
            ASSERT_EQ(t->size(), 150u) << c.what;
            EXPECT_EQ(t->evenParams(), c.even) << c.what;
            for (std::size_t k = 0; k < 150; ++k) {
                // Parameters that were not given read as 0: with {0, 0.5} the third and later ones
                // are all expected to be 0.
                const float want = k < c.un.size() ? c.un[k] : 0.0f;
                const float got = t->param(k);
                // Comparing the bytes tells -0 from 0, which EXPECT_EQ on the floats would treat
                // as equal.
                EXPECT_EQ(std::memcmp(&got, &want, sizeof(float)), 0) << c.what << " parameter " << k;
            }
            EXPECT_EQ(t->tex()[299], 0.25f) << c.what;
            EXPECT_TRUE(t->points()[149] == circleSamples(150)[149]) << c.what;
        }
    }
}

}  // namespace
