// The line's drawing-file record: FRECORD alone, read back by the file constructor
// into an idle line whose click histories are the stored point lists, written again
// byte for byte; copies made for paste, undo and arrays store the same record.
#include "figures/LineFixture.h"

#include "geometry/Vector.h"
#include "platform/File.h"
#include "platform/MemFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <memory>

namespace {

std::vector<uint8_t> recordOf(CFigure& f)
{
    CMemFile out;
    f.savefile(out);
    return out.bytes();
}

int32_t i32At(const std::vector<uint8_t>& b, size_t at)
{
    return int32_t(uint32_t(b.at(at)) | uint32_t(b.at(at + 1)) << 8 | uint32_t(b.at(at + 2)) << 16 |
                   uint32_t(b.at(at + 3)) << 24);
}

// Where two records first differ, as text for the failure message ("same" when equal).
std::string difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i])
            return "byte " + std::to_string(i) + ": " + std::to_string(a[i]) + " vs " + std::to_string(b[i]);
    return a.size() == b.size() ? "same" : "sizes " + std::to_string(a.size()) + " vs " + std::to_string(b.size());
}

// Mesh part of the three-vertex open chain at document version 2 (the end of the
// record): three counts, three 116-byte vertex records, two 8-byte edge records.
constexpr size_t kMeshBytes = 12 + 3 * 116 + 2 * 8;

// The record with the vertices' valency (offset 104 of each vertex record) set to 0.
// Reading or copying a mesh adds the edges it attaches to that stored count, by
// design of the mesh store; every other byte must come back unchanged.
std::vector<uint8_t> withoutValency(std::vector<uint8_t> b)
{
    const size_t mesh = b.size() - kMeshBytes;
    for (size_t k = 0; k < 3; ++k)
        for (size_t i = 0; i < 4; ++i)
            b.at(mesh + 12 + k * 116 + 104 + i) = 0;
    return b;
}

// A polyline of two segments committed on a prototype, with a handle and a layer.
class LineFileTest : public LineTest {
protected:
    void SetUp() override
    {
        LineTest::SetUp();
        ASSERT_TRUE(segment(proto, P(0, 0), P(100, 0)));
        ASSERT_FALSE(segment(proto, P(100, 0), P(100, 50)));
        proto.handle = "42";
        proto.layer.setName("walls");
        proto.lplb.lbColor = RGB(10, 20, 30);
        proto.lwidth = 3;
    }
    CLine proto;
};

TEST_F(LineFileTest, theRecordIsTheCommonRecordAndRoundTrips)
{
    const std::vector<uint8_t> bytes = recordOf(proto);

    // Decoded by hand: 68 fixed bytes, no texture block, the handle "42", then the
    // point lists: three begin points (the vertices) and two end points.
    ASSERT_GT(bytes.size(), 80u);
    EXPECT_EQ(i32At(bytes, 68), 2);
    EXPECT_EQ(std::string(bytes.begin() + 72, bytes.begin() + 74), "42");
    EXPECT_EQ(i32At(bytes, 74), 3);
    EXPECT_EQ(i32At(bytes, 78), 2);
    double x = 0;
    std::memcpy(&x, bytes.data() + 82 + 2 * VECRECORD_SIZE, sizeof x);  // third begin point
    EXPECT_EQ(x, 100.0);
    EXPECT_EQ(i32At(bytes, bytes.size() - kMeshBytes), 3);  // vertex count of the mesh

    CMemFile in(bytes);
    CLine back(in);
    EXPECT_EQ(in.GetPosition(), bytes.size());
    EXPECT_EQ(back.getName(), CString("CLine"));
    EXPECT_EQ(back.lstate, CFigure::L1);
    EXPECT_TRUE(back.edge_on);
    EXPECT_FALSE(back.cancharge);
    EXPECT_EQ(back.handle, "42");
    EXPECT_EQ(back.layer.name(), CString("walls"));
    EXPECT_EQ(back.lwidth, 3);
    ASSERT_EQ(back.mesh.Vcount(), 3);
    EXPECT_EQ(back.mesh.Ecount(), 2);
    ASSERT_EQ(back.ptbvir().size(), 3u);  // the click histories are the stored lists
    ASSERT_EQ(back.ptevir().size(), 2u);
    expectAt(back.ptbvir()[2], 100, 50, 0, "last begin");
    expectAt(back.ptevir()[1], 100, 50, 0, "last end");
    expectAt(back.box.max(), 100, 50, 0, "box");

    EXPECT_EQ(difference(withoutValency(recordOf(back)), withoutValency(bytes)), "same");
}

// A read line answers its stored lists as its click histories without holding a copy;
// the first write to a history makes it a list of its own, and copies answer their
// own lists, also once the line they were copied from is gone.
TEST_F(LineFileTest, theHistoriesOfAReadLineAreItsListsUntilWritten)
{
    const std::vector<uint8_t> bytes = recordOf(proto);
    CMemFile in(bytes);
    auto back = std::make_unique<CLine>(in);
    ASSERT_EQ(back->ptbvir().size(), 3u);
    EXPECT_TRUE(back->ptbvir().follows(back->ptbegin));
    EXPECT_TRUE(back->ptevir().follows(back->ptend));

    CLine copy(*back);
    CLine assigned;
    assigned = *back;
    back.reset();  // the copies must not read the lists of the line that is gone
    for (CLine* l : {&copy, &assigned}) {
        ASSERT_EQ(l->ptbvir().size(), 3u);
        ASSERT_EQ(l->ptevir().size(), 2u);
        expectAt(l->ptbvir()[2], 100, 50, 0, "copied last begin");
        expectAt(l->ptevir().back(), 100, 50, 0, "copied last end");
    }

    // A press appends to the history alone, a step back takes from it alone.
    copy.ptbvir().push_back(P(7, 8));
    EXPECT_EQ(copy.ptbvir().size(), 4u);
    EXPECT_EQ(copy.ptbegin.size(), 3u);
    expectAt(copy.ptbvir()[0], 0, 0, 0, "first begin kept");
    assigned.ptevir().pop_back();
    EXPECT_EQ(assigned.ptevir().size(), 1u);
    EXPECT_EQ(assigned.ptend.size(), 2u);
    assigned.initL();
    EXPECT_TRUE(assigned.ptbvir().empty());
    EXPECT_TRUE(assigned.ptevir().empty());
}

// The two histories of a read line are held together but change apart: writing one
// leaves the other answering its stored list, copies keep each as it stands, and
// emptying one leaves the other's points.
TEST_F(LineFileTest, theHistoriesOfAReadLineChangeEachOnItsOwn)
{
    const std::vector<uint8_t> bytes = recordOf(proto);
    for (bool writeBegins : {true, false}) {
        SCOPED_TRACE(writeBegins ? "begins written" : "ends written");
        CMemFile in(bytes);
        auto back = std::make_unique<CLine>(in);
        if (writeBegins)
            back->ptbvir().push_back(P(7, 8));
        else
            back->ptevir().push_back(P(7, 8));
        EXPECT_EQ(back->ptbvir().follows(back->ptbegin), !writeBegins);
        EXPECT_EQ(back->ptevir().follows(back->ptend), writeBegins);

        CLine copy(*back);
        CLine assigned;
        assigned.ptbvir().push_back(P(9, 9));  // replaced by the assignment
        assigned = *back;
        back.reset();
        for (CLine* l : {&copy, &assigned}) {
            EXPECT_EQ(l->ptbvir().follows(l->ptbegin), !writeBegins);
            EXPECT_EQ(l->ptevir().follows(l->ptend), writeBegins);
            ASSERT_EQ(l->ptbvir().size(), writeBegins ? 4u : 3u);
            ASSERT_EQ(l->ptevir().size(), writeBegins ? 2u : 3u);
            expectAt(l->ptbvir()[0], 0, 0, 0, "first begin");
            expectAt(l->ptevir()[0], 100, 0, 0, "first end");
            expectAt((writeBegins ? l->ptbvir() : l->ptevir()).back(), 7, 8, 0, "point added");
        }

        // Emptying the written history leaves the other as it was, and the other
        // may then be written and emptied too.
        (writeBegins ? copy.ptbvir() : copy.ptevir()).clear();
        EXPECT_TRUE((writeBegins ? copy.ptbvir() : copy.ptevir()).empty());
        CClickList other = writeBegins ? copy.ptevir() : copy.ptbvir();
        EXPECT_EQ(other.size(), writeBegins ? 2u : 3u);
        other.pop_back();
        EXPECT_EQ(other.size(), writeBegins ? 1u : 2u);
        EXPECT_EQ(copy.ptbegin.size(), 3u);
        EXPECT_EQ(copy.ptend.size(), 2u);
        other.clear();
        EXPECT_TRUE(copy.ptbvir().empty());
        EXPECT_TRUE(copy.ptevir().empty());
        // A history emptied follows nothing: the line's lists stay, the history does not.
        EXPECT_FALSE(copy.ptbvir().follows(copy.ptbegin));
        EXPECT_FALSE(copy.ptevir().follows(copy.ptend));
    }
}

// A record whose begin list is not what its mesh holds: the history is the list stored,
// though updatecore then refills ptbegin from the mesh.
TEST_F(LineFileTest, aStoredBeginListThatIsNotTheMeshIsTheHistoryAsStored)
{
    proto.ptbegin = {P(1, 2)};
    const std::vector<uint8_t> bytes = recordOf(proto);
    CMemFile in(bytes);
    CLine back(in);
    EXPECT_EQ(back.ptbegin.size(), 3u);
    ASSERT_EQ(back.ptbvir().size(), 1u);
    EXPECT_FALSE(back.ptbvir().follows(back.ptbegin));
    expectAt(back.ptbvir()[0], 1, 2, 0, "stored begin");
}

// Whatever begin list a record stores, the line read back holds its mesh's positions as
// begin points, read from the mesh's chain; its begin history answers them only when the
// list stored is exactly those points, and is the list stored, point for point, whenever
// it differs from them in any way (a bit of one coordinate, a point fewer or more).
TEST_F(LineFileTest, theBeginHistoryFollowsTheMeshOnlyWhenTheStoredListIsExactlyItsPoints)
{
    const std::vector<CVector> mesh = proto.mesh.getVectors();
    ASSERT_EQ(mesh.size(), 3u);
    CVector nudged = mesh[2];
    nudged.x = std::nextafter(nudged.x, 1e9);
    const struct {
        const char* name;
        std::vector<CVector> stored;
        bool follows;
    } cases[] = {
        {"the mesh's points", mesh, true},
        {"the last point a bit off", {mesh[0], mesh[1], nudged}, false},
        {"a point fewer", {mesh[0], mesh[1]}, false},
        {"a point more", {mesh[0], mesh[1], mesh[2], P(7, 8)}, false},
        {"the points in another order", {mesh[2], mesh[1], mesh[0]}, false},
        {"no points", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        proto.ptbegin = c.stored;
        const std::vector<uint8_t> bytes = recordOf(proto);
        CMemFile in(bytes);
        CLine back(in);
        EXPECT_TRUE(back.ptbegin.sharesMesh());
        ASSERT_EQ(back.ptbegin.size(), mesh.size());
        for (std::size_t k = 0; k < mesh.size(); ++k)
            EXPECT_EQ(std::memcmp(&back.ptbegin[k], &mesh[k], sizeof(CVector)), 0) << "begin point " << k;
        EXPECT_EQ(back.ptbvir().follows(back.ptbegin), c.follows);
        const std::vector<CVector> history = back.ptbvir().copy();
        ASSERT_EQ(history.size(), c.stored.size());
        for (std::size_t k = 0; k < history.size(); ++k)
            EXPECT_EQ(std::memcmp(&history[k], &c.stored[k], sizeof(CVector)), 0) << "history point " << k;
        if (c.follows) {
            EXPECT_EQ(difference(recordOf(back), bytes), "same");
        }
    }
}

// The layer name is a shared text that keeps every byte: a name with a zero byte and
// bytes above 127 reads back whole and writes the same record.
TEST_F(LineFileTest, aLayerNameKeepsEveryByte)
{
    const std::string name("a\0b\xff", 4);
    proto.layer.setName(CString(name));
    const std::vector<uint8_t> bytes = recordOf(proto);
    CMemFile in(bytes);
    CLine back(in);
    EXPECT_EQ(back.layer.name().str(), name);
    EXPECT_EQ(back.getLayer().name.str(), name);
    EXPECT_EQ(difference(withoutValency(recordOf(back)), withoutValency(bytes)), "same");
}

TEST_F(LineFileTest, copiesStoreARecordThatReadsBackAsALine)
{
    // Paste, undo and arrays all copy through generateCopy.
    std::unique_ptr<CFigure> copy(proto.generateCopy());
    const std::vector<uint8_t> bytes = recordOf(*copy);
    EXPECT_EQ(difference(withoutValency(bytes), withoutValency(recordOf(proto))), "same");
    CMemFile in(bytes);
    CLine back(in);
    EXPECT_EQ(back.mesh.Vcount(), 3);
    EXPECT_EQ(difference(withoutValency(recordOf(back)), withoutValency(bytes)), "same");

    std::vector<CFigure*> array = proto.translatepArray(false, 1, 2, 10, 0, 1, 0);
    ASSERT_EQ(array.size(), 1u);
    std::unique_ptr<CFigure> moved(array[0]);
    ASSERT_NE(dynamic_cast<CLine*>(moved.get()), nullptr);
    CMemFile in2(recordOf(*moved));
    CLine back2(in2);
    expectAt(back2.mesh.Vertex(0)->v, 10, 0, 0, "moved copy");
}

TEST_F(LineFileTest, aCutRecordIsAFileError)
{
    std::vector<uint8_t> bytes = recordOf(proto);
    bytes.resize(bytes.size() - 5);
    CMemFile in(bytes);
    EXPECT_THROW(CLine back(in), CFileException);
}

TEST_F(LineFileTest, passingOverTheRecordEndsWhereItEnds)
{
    std::vector<uint8_t> bytes = recordOf(proto);
    const size_t size = bytes.size();
    bytes.push_back(0xAB);
    CMemFile in(bytes);
    CLine l;
    EXPECT_EQ(l.Readfile(in), int64_t(size));
}

}  // namespace
