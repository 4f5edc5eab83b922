// MESHRECORD and its element records. Written records are decoded here with the
// offsets of the record layout (VERTEXRECORD 112/116 bytes, TRIRECORD 44,
// EDGERECORD 8, COLRECORD 16), independently of the readers under test; damaged
// records must raise a file error and never leave half a mesh.
#include "MeshRecordFixture.h"

#include "mesh/Mesh.h"
#include "mesh/Triangle.h"
#include "platform/File.h"
#include "platform/MemFile.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Little-endian fields straight from the bytes.
int32_t i32At(const std::vector<uint8_t>& b, size_t off)
{
    return int32_t(uint32_t(b.at(off)) | uint32_t(b.at(off + 1)) << 8 | uint32_t(b.at(off + 2)) << 16 |
                   uint32_t(b.at(off + 3)) << 24);
}
float f32At(const std::vector<uint8_t>& b, size_t off)
{
    const uint32_t u = uint32_t(i32At(b, off));
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}
double f64At(const std::vector<uint8_t>& b, size_t off)
{
    uint64_t u = 0;
    for (int k = 7; k >= 0; --k)
        u = u << 8 | b.at(off + size_t(k));
    double d;
    std::memcpy(&d, &u, 8);
    return d;
}

class MeshRecord : public MeshRecordTest {
protected:
    // A curve 0 -> 1 -> 2 with distinct attributes on every vertex.
    static void curve(CMesh& m)
    {
        auto pts = chain(m, {P(1, 2), P(3, 4), P(5, 6)}, {0.0f, 0.5f, 1.0f});
        for (size_t i = 0; i < pts.size(); ++i) {
            CVertex* v = pts[i];
            v->n = CVector(0, 0, 1, 0);
            v->vc = CCVector(0.1 * double(i + 1), 0.2, 0.3);
            v->vn = 0.25f;
            v->pun = 0.125f * float(i);
            v->pvn = 0.75f;
            v->alpha = 0.5f;
        }
    }
};

TEST_F(MeshRecord, CurveBytesAtVersionTwoAndZero)
{
    struct Case {
        int version;
        size_t vsize;
    };
    for (const Case& c : {Case{2, 116}, Case{0, 112}}) {
        CMesh m;
        curve(m);
        const std::vector<uint8_t> b = write(m, c.version);
        ASSERT_EQ(b.size(), 12 + 3 * c.vsize + 2 * 8) << "version " << c.version;
        EXPECT_EQ(i32At(b, 0), 3);
        EXPECT_EQ(i32At(b, 4), 2);
        EXPECT_EQ(i32At(b, 8), 0);
        for (size_t i = 0; i < 3; ++i) {
            const size_t o = 12 + i * c.vsize;
            EXPECT_EQ(f64At(b, o + 16), 1.0);                    // normal z
            EXPECT_EQ(f64At(b, o + 24), 0.0);                    // normal w
            EXPECT_EQ(f64At(b, o + 32), 1.0 + 2.0 * double(i));  // position x
            EXPECT_EQ(f64At(b, o + 40), 2.0 + 2.0 * double(i));  // position y
            EXPECT_EQ(f64At(b, o + 56), 1.0);                    // position w
            EXPECT_EQ(f64At(b, o + 64), 0.3);                    // colour blue first
            EXPECT_EQ(f64At(b, o + 80), 0.1 * double(i + 1));    // red last
            EXPECT_EQ(f32At(b, o + 88), 0.5f * float(i));        // un
            EXPECT_EQ(f32At(b, o + 92), 0.25f);                  // vn
            EXPECT_EQ(f32At(b, o + 96), 0.125f * float(i));      // pun
            EXPECT_EQ(f32At(b, o + 100), 0.75f);                 // pvn
            EXPECT_EQ(i32At(b, o + 104), i == 1 ? 2 : 1);        // valency
            EXPECT_EQ(f32At(b, o + 108), 0.5f);                  // alpha
            if (c.version > 0) {
                EXPECT_EQ(i32At(b, o + 112), int(i));  // id
            }
        }
        const size_t e = 12 + 3 * c.vsize;
        EXPECT_EQ(i32At(b, e), 0);
        EXPECT_EQ(i32At(b, e + 4), 1);
        EXPECT_EQ(i32At(b, e + 8), 1);
        EXPECT_EQ(i32At(b, e + 12), 2);
    }
}

TEST_F(MeshRecord, CurveReadsBackEqual)
{
    for (int version : {2, 0}) {
        CMesh m;
        curve(m);
        CMemFile f(write(m, version));
        CMesh back;
        back.openfile(f);
        EXPECT_EQ(f.GetPosition(), f.GetLength());
        ASSERT_EQ(back.Vcount(), 3);
        ASSERT_EQ(back.Ecount(), 2);
        for (int id = 0; id < 3; ++id) {
            const CVertex* a = m.Vertex(id);
            const CVertex* r = back.Vertex(id);
            ASSERT_NE(r, nullptr);
            EXPECT_TRUE(r->v == a->v);
            EXPECT_EQ(r->v.w, a->v.w);
            EXPECT_TRUE(r->n == a->n);
            EXPECT_EQ(r->vc.r, a->vc.r);
            EXPECT_EQ(r->vc.b, a->vc.b);
            EXPECT_EQ(r->un, a->un);
            EXPECT_EQ(r->vn, a->vn);
            EXPECT_EQ(r->pun, a->pun);
            EXPECT_EQ(r->pvn, a->pvn);
            EXPECT_EQ(r->alpha, a->alpha);
            // The stored valency comes back as written, though reading attaches
            // the edges again: otherwise every open and save would grow it.
            EXPECT_EQ(r->valency, a->valency);
        }
        EXPECT_EQ(edgeEnds(back), edgeEnds(m));
        expectConsistent(back);
    }
}

TEST_F(MeshRecord, IdsWithGapsAreKeptFromVersionOneAndRenewedAtVersionZero)
{
    CMesh m;
    for (int id : {0, 2, 5})
        m.addVertex(new CVertex(P(id, 0), 0, 0, id), true);
    new CEdge(m.Vertex(0), m.Vertex(2), -1);
    new CEdge(m.Vertex(2), m.Vertex(5), -1);

    const std::vector<uint8_t> b1 = write(m, 1);
    EXPECT_EQ(i32At(b1, 12 + 2 * 116 + 112), 5);
    EXPECT_EQ(i32At(b1, 12 + 3 * 116 + 12), 5);  // end of the second edge, by id
    CMemFile f1(b1);
    CMesh kept;
    kept.openfile(f1);
    EXPECT_EQ(vertexIds(kept), (std::vector<int>{0, 2, 5}));
    EXPECT_EQ(edgeEnds(kept), (std::vector<std::pair<int, int>>{{0, 2}, {2, 5}}));

    // Version 0: references are positions in the record order.
    const std::vector<uint8_t> b0 = write(m, 0);
    const size_t e = 12 + 3 * 112;
    EXPECT_EQ(i32At(b0, e), 0);
    EXPECT_EQ(i32At(b0, e + 4), 1);
    EXPECT_EQ(i32At(b0, e + 8), 1);
    EXPECT_EQ(i32At(b0, e + 12), 2);
    CMemFile f0(b0);
    CMesh renewed;
    renewed.openfile(f0);
    EXPECT_EQ(vertexIds(renewed), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(renewed.Vertex(2)->v.x, 5.0);
    EXPECT_EQ(edgeEnds(renewed), (std::vector<std::pair<int, int>>{{0, 1}, {1, 2}}));
    expectConsistent(renewed);
}

TEST_F(MeshRecord, TrianglesStoreNoEdgesAndRebuildThemWhenRead)
{
    CMesh m;
    CVertex* a = node(m, P(0, 0));
    CVertex* b = node(m, P(10, 0));
    CVertex* c = node(m, P(0, 10));
    CVertex* d = node(m, P(10, 10));
    // Sides shared through edges: 5 edges for 2 triangles.
    auto* ab = new CEdge(a, b, -1);
    auto* bc = new CEdge(b, c, -1);
    auto* ca = new CEdge(c, a, -1);
    auto* bd = new CEdge(b, d, -1);
    auto* dc = new CEdge(d, c, -1);
    auto* t1 = new CTriangle(ab, bc, ca);
    new CTriangle(bd, dc, bc);
    t1->n = CVector(0, 0, 7, 0);
    ASSERT_EQ(m.Ecount(), 5);

    const std::vector<uint8_t> bytes = write(m, 2);
    ASSERT_EQ(bytes.size(), 12 + 4 * 116 + 2 * 44u);
    EXPECT_EQ(i32At(bytes, 4), 5);
    EXPECT_EQ(i32At(bytes, 8), 2);
    const size_t t = 12 + 4 * 116;
    EXPECT_EQ(f64At(bytes, t + 16), 7.0);  // normal z of the first triangle
    EXPECT_EQ(i32At(bytes, t + 32), 0);
    EXPECT_EQ(i32At(bytes, t + 36), 1);
    EXPECT_EQ(i32At(bytes, t + 40), 2);
    EXPECT_EQ(i32At(bytes, t + 44 + 32), 1);  // second triangle: b, d, c
    EXPECT_EQ(i32At(bytes, t + 44 + 36), 3);
    EXPECT_EQ(i32At(bytes, t + 44 + 40), 2);

    CMemFile f(bytes);
    CMesh back;
    back.openfile(f);
    ASSERT_EQ(back.Tcount(), 2);
    EXPECT_EQ(back.Ecount(), 6);  // three new sides per triangle
    EXPECT_EQ(back.Triangle(0)->n.z, 0.0);  // the stored normal is not kept
    EXPECT_EQ(back.Triangle(1)->Vertex(1), back.Vertex(3));
    expectConsistent(back);
}

TEST_F(MeshRecord, EmptyMeshIsTwelveBytes)
{
    CMesh m;
    const std::vector<uint8_t> b = write(m, 2);
    EXPECT_EQ(b, std::vector<uint8_t>(12, 0));
}

TEST_F(MeshRecord, SkippingEndsWhereReadingEnds)
{
    CMesh tri;
    new CTriangle(node(tri, P(0, 0)), node(tri, P(1, 0)), node(tri, P(0, 1)));
    CMesh line;
    curve(line);
    for (int version : {0, 2}) {
        for (CMesh* m : {&tri, &line}) {
            CMesh::setDocumentVersion(version);
            CMemFile f;
            m->savefile(f);
            const uint64_t end = f.GetPosition();
            writeI32(f, 12345);  // whatever follows the record

            f.SeekToBegin();
            CMesh before;
            curve(before);
            EXPECT_EQ(before.Readfile(f), int64_t(end));
            EXPECT_EQ(before.Vcount(), 3);  // skipping changes nothing
            EXPECT_EQ(readI32(f), 12345);

            f.SeekToBegin();
            CMesh read;
            read.openfile(f);
            EXPECT_EQ(f.GetPosition(), end);
        }
    }
}

TEST_F(MeshRecord, DamagedRecordsRaiseAFileErrorAndLeaveNoHalfMesh)
{
    CMesh src;
    curve(src);
    const std::vector<uint8_t> good = write(src, 2);
    auto withCount = [&](size_t off, int32_t value) {
        std::vector<uint8_t> b = good;
        std::memcpy(&b[off], &value, 4);
        return b;
    };
    auto cut = [&](size_t size) { return std::vector<uint8_t>(good.begin(), good.begin() + long(size)); };
    const std::vector<uint8_t> negativeId = withCount(12 + 112, -4);
    // Field offsets within the 116-byte vertex record: valency at 104, id at 112.
    const size_t second = 12 + 116, third = 12 + 2 * 116;
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool skipRefuses = true;  // skipping the record checks counts and length only
    };
    const std::vector<Case> cases = {
        {"huge vertex count", withCount(0, 0x7fffffff)},
        {"huge edge count", withCount(4, 0x40000000)},
        {"huge triangle count", withCount(8, 0x7fffffff)},
        {"negative count", withCount(0, -1)},
        {"cut in the counts", cut(7)},
        {"cut in a vertex", cut(12 + 116 + 50)},
        {"cut in the last edge", cut(good.size() - 2)},
        {"negative vertex id", negativeId, false},
        // The middle vertex has two edges attached on reading: the largest int32 as
        // its stored valency would overflow there.
        {"valency INT32_MAX", withCount(second + 104, 0x7fffffff), false},
        {"valency INT32_MAX - 1", withCount(second + 104, 0x7ffffffe), false},
        {"negative valency", withCount(third + 104, -1), false},
        {"the third vertex repeats id 0", withCount(third + 112, 0), false},
        {"the second vertex repeats id 2", withCount(second + 112, 2), false},
    };
    for (const Case& c : cases) {
        CMesh m;
        curve(m);
        CMemFile f(c.bytes);
        EXPECT_THROW(m.openfile(f), CFileException) << c.name;
        EXPECT_EQ(m.Vcount(), 0) << c.name;
        EXPECT_EQ(m.Ecount(), 0) << c.name;
        if (c.skipRefuses) {
            CMemFile g(c.bytes);
            EXPECT_THROW(m.Readfile(g), CFileException) << c.name;
        }
    }
    // Counts that fit the rest of the file are read as usual.
    CMemFile ok(good);
    CMesh m;
    EXPECT_NO_THROW(m.openfile(ok));
    EXPECT_EQ(m.Vcount(), 3);
}

TEST_F(MeshRecord, DanglingReferencesAreDropped)
{
    CMesh src;
    curve(src);
    std::vector<uint8_t> b = write(src, 2);
    const size_t e = 12 + 3 * 116;
    const int32_t missing = 9;
    std::memcpy(&b[e + 12], &missing, 4);  // second edge ends at no vertex
    CMemFile f(b);
    CMesh m;
    m.openfile(f);
    EXPECT_EQ(vertexIds(m), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(edgeEnds(m), (std::vector<std::pair<int, int>>{{0, 1}}));
    expectConsistent(m);
}

TEST_F(MeshRecord, AStoredValencyIsKeptUpToTheLimitOfTheRange)
{
    // The largest valency the reader takes, 2^30, is read back unchanged on a vertex
    // with two edges attached.
    CMesh src;
    curve(src);
    std::vector<uint8_t> b = write(src, 2);
    const int32_t limit = 1 << 30;
    std::memcpy(&b[12 + 116 + 104], &limit, 4);
    CMemFile f(b);
    CMesh m;
    m.openfile(f);
    EXPECT_EQ(m.Vertex(1)->valency, limit);
    EXPECT_EQ(m.Vertex(0)->valency, 1);
}

TEST_F(MeshRecord, ColourRecord)
{
    col c{0.25f, 0.5f, 0.75f, 1.0f};
    CMemFile f;
    c.savefile(f);
    const std::vector<uint8_t> b = f.bytes();
    ASSERT_EQ(b.size(), 16u);
    EXPECT_EQ(f32At(b, 0), 0.25f);
    EXPECT_EQ(f32At(b, 4), 0.5f);
    EXPECT_EQ(f32At(b, 8), 0.75f);
    EXPECT_EQ(f32At(b, 12), 1.0f);
    f.SeekToBegin();
    col r{};
    r.openfile(f);
    EXPECT_EQ(r.b, 0.75f);
    EXPECT_EQ(r.a, 1.0f);
    f.SeekToBegin();
    EXPECT_EQ(r.Readfile(f), 16);
}

}  // namespace
