// The group record LIBRECORD: decoded field by field from the record layout (each
// child's part compared with what the child writes on its own), read back into the same
// tree and written again byte for byte; child codes by the record each child writes;
// readers registered from above; and broken records (cut short, unknown or unreadable
// codes, impossible counts, endless nesting) refused with a file error, never a crash.
#include "figures/LineFixture.h"
#include "figures/LibS.h"
#include "figures/Rectangle.h"

#include "platform/File.h"
#include "platform/MemFile.h"
#include "mesh/Vertex.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes recordOf(CFigure& f)
{
    CMemFile out;
    f.savefile(out);
    return out.bytes();
}

// The group's own common record, written by the figure base alone.
Bytes commonRecordOf(CLibS& g)
{
    CMemFile out;
    g.CFigure::savefile(out);
    return out.bytes();
}

int32_t i32At(const Bytes& b, size_t at)
{
    return int32_t(uint32_t(b.at(at)) | uint32_t(b.at(at + 1)) << 8 | uint32_t(b.at(at + 2)) << 16 |
                   uint32_t(b.at(at + 3)) << 24);
}

void putI32(Bytes& b, int32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(uint32_t(v) >> (8 * i)));
}

// Where two records first differ, for failure messages ("same" when equal).
std::string difference(const Bytes& a, const Bytes& b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i])
            return "byte " + std::to_string(i) + ": " + std::to_string(a[i]) + " vs " + std::to_string(b[i]);
    return a.size() == b.size() ? "same" : "sizes " + std::to_string(a.size()) + " vs " + std::to_string(b.size());
}

Bytes slice(const Bytes& b, size_t at, size_t n)
{
    return Bytes(b.begin() + std::ptrdiff_t(at), b.begin() + std::ptrdiff_t(std::min(b.size(), at + n)));
}

// The message of the file error that reading bytes as a group raises ("" when none).
std::string readError(const Bytes& bytes)
{
    CMemFile in(bytes, "g.tkd");
    try {
        CLibS g(in, nullptr);
    } catch (const CFileException& e) {
        return e.m_message.IsEmpty() ? "(no message)" : e.m_message.toStdString();
    }
    return "";
}

class GroupFileTest : public LineTest {
protected:
    void SetUp() override
    {
        LineTest::SetUp();
        CLibS::resetReaders();
        line = std::make_unique<CLine>(P(0, 0), P(100, 0));
        line->handle = "7";
        line->updatecore();  // the point list of a committed line: its vertices
        rect = std::make_unique<CRectangle>();
        rect->setPtsBegin(P(10, 10));
        rect->setMove(true, P(20, 20));
        rect->create(P(40, 30));
        ASSERT_TRUE(rect->getCharge());
        group.add(line.get());
        group.add(rect.get());
        group.libname = "B1";
        group.handle = "12";
    }
    void TearDown() override
    {
        CLibS::resetReaders();
        LineTest::TearDown();
    }

    std::unique_ptr<CLine> line;
    std::unique_ptr<CRectangle> rect;
    CLibS group;
};

TEST_F(GroupFileTest, theRecordIsCountChildrenNamesAndCommonRecord)
{
    const Bytes bytes = recordOf(group);
    const Bytes lineRec = recordOf(*group.getEl(0));
    const Bytes rectRec = recordOf(*group.getEl(1));
    const Bytes common = commonRecordOf(group);

    size_t at = 0;
    EXPECT_EQ(i32At(bytes, at), 2);  // count
    at += 4;
    EXPECT_EQ(i32At(bytes, at), 0);  // FIGTYPE of a line
    at += 4;
    EXPECT_EQ(slice(bytes, at, lineRec.size()), lineRec);
    at += lineRec.size();
    EXPECT_EQ(i32At(bytes, at), 1);  // FIGTYPE of a rectangle
    at += 4;
    EXPECT_EQ(slice(bytes, at, rectRec.size()), rectRec);
    at += rectRec.size();
    EXPECT_EQ(i32At(bytes, at), 2);  // "B1", no terminator
    EXPECT_EQ(std::string(bytes.begin() + std::ptrdiff_t(at + 4), bytes.begin() + std::ptrdiff_t(at + 6)), "B1");
    at += 6;
    EXPECT_EQ(i32At(bytes, at), 0);  // empty second text
    at += 4;
    EXPECT_EQ(slice(bytes, at, common.size()), common);
    EXPECT_EQ(at + common.size(), bytes.size());
}

TEST_F(GroupFileTest, readsBackTheSameTreeAndWritesTheSameBytes)
{
    CLibS outer;
    outer.add(&group);  // code 5 followed by the inner record
    outer.add(line.get());
    outer.libfunct = "door";
    const Bytes bytes = recordOf(outer);
    EXPECT_EQ(i32At(bytes, 4), 5);

    CMemFile in(bytes);
    CLibS back(in, nullptr);
    EXPECT_EQ(in.GetPosition(), bytes.size());
    EXPECT_EQ(back.getName(), CString("CLibS"));
    EXPECT_EQ(back.libfunct, CString("door"));
    ASSERT_EQ(back.getnblibelemt(), 2);
    auto* inner = dynamic_cast<CLibS*>(back.getEl(0));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->libname, CString(""));  // the copy added is a plain group
    ASSERT_EQ(inner->getnblibelemt(), 2);
    EXPECT_EQ(inner->getEl(0)->getName(), CString("CLine"));
    EXPECT_EQ(inner->getEl(0)->gethandle(), "7");
    EXPECT_NE(dynamic_cast<CRectangle*>(inner->getEl(1)), nullptr);
    EXPECT_TRUE(inner->getEl(1)->getLibstatus());  // flags come back from each FRECORD
    EXPECT_TRUE(inner->getEl(1)->spline);
    expectAt(back.box.min(), 0, 0, 0, "union box min");
    expectAt(back.box.max(), 100, 30, 0, "union box max");

    EXPECT_EQ(difference(recordOf(back), bytes), "same");
}

TEST_F(GroupFileTest, anEmptyGroupIsCountZeroTwoEmptyTextsAndItsRecord)
{
    CLibS empty;
    const Bytes bytes = recordOf(empty);
    ASSERT_GE(bytes.size(), 12u);
    EXPECT_EQ(i32At(bytes, 0), 0);
    EXPECT_EQ(i32At(bytes, 4), 0);
    EXPECT_EQ(i32At(bytes, 8), 0);
    EXPECT_EQ(slice(bytes, 12, bytes.size()), commonRecordOf(empty));

    CMemFile in(bytes);
    CLibS back(in, nullptr);
    EXPECT_EQ(back.getnblibelemt(), 0);
    EXPECT_TRUE(back.box.isEmpty());
    EXPECT_EQ(back.Min_dist_toEdge(P(0, 0)), 100000.0f);
    EXPECT_FALSE(back.inRegion(P(0, 0)));
    EXPECT_EQ(difference(recordOf(back), bytes), "same");
}

// A class of a library above, stood in for by a line subclass with another tag.
class TaggedLine : public CLine {
public:
    explicit TaggedLine(const char* tag) { name = tag; }
    CFigure* generateCopy() override
    {
        auto* l = new TaggedLine("");
        l->copy(this);
        return l;
    }
};

TEST_F(GroupFileTest, childCodesFollowTheRecordTheChildWrites)
{
    // An image's copy is a line tagged "CImage" with the picture as its texture; a
    // dimension's copy is a plain group that keeps the dimension's tag; a frame
    // rectangle keeps the line's tag. Each is stored as the record it writes.
    CLine image(P(0, 0), P(5, 5));
    image.name = "CImage";
    image.tex_vert_mode = CFigure::image_texture;
    grid(image, 2, 3);
    image.extras().texture_file = "pic.png";
    image.updatecore();
    CLibS dim;
    dim.add(line.get());
    dim.name = "CDim";
    CRectangle frame(P(0, 0), P(8, 6));
    CLibS g;
    g.add(&image);
    g.add(&dim);
    g.add(&frame);

    struct Case {
        CFigure* f;
        int32_t code;
    };
    for (const Case& c : {Case{g.getEl(0), 0}, Case{g.getEl(1), 5}, Case{g.getEl(2), 1}, Case{line.get(), 0},
                          Case{rect.get(), 1}, Case{&g, 5}})
        EXPECT_EQ(CLibS::figtypeOf(*c.f), c.code) << c.f->getName().toStdString();
    struct Tag {
        const char* tag;
        int32_t code;
    };
    for (const Tag& t : {Tag{"CBezier", 3}, Tag{"CCercle", 4}, Tag{"CTextZar", 6}, Tag{"CImage", 7},
                         Tag{"CDim", 8}, Tag{"CDimA", 9}, Tag{"CDimL", 10}, Tag{"CLine", 0}, Tag{"CSurface", -1}})
        EXPECT_EQ(CLibS::figtypeOf(TaggedLine(t.tag)), t.code) << t.tag;

    const Bytes bytes = recordOf(g);
    CMemFile in(bytes);
    CLibS back(in, nullptr);
    ASSERT_EQ(back.getnblibelemt(), 3);
    const CFigure* picture = back.getEl(0);
    EXPECT_EQ(picture->mesh.Vcount(), 2);
    EXPECT_EQ(picture->texWidth(), 2);
    EXPECT_EQ(picture->texHeight(), 3);
    ASSERT_NE(picture->texels(), nullptr);
    EXPECT_EQ(picture->texels()[5].r, 5.0f);
    EXPECT_EQ(picture->extrasView().texture_file, CString("pic.png"));
    ASSERT_NE(dynamic_cast<CLibS*>(back.getEl(1)), nullptr);
    EXPECT_EQ(dynamic_cast<CLibS*>(back.getEl(1))->getnblibelemt(), 1);
    EXPECT_NE(dynamic_cast<CRectangle*>(back.getEl(2)), nullptr);
    EXPECT_EQ(difference(recordOf(back), bytes), "same");
}

TEST_F(GroupFileTest, aRegisteredReaderBuildsItsChildren)
{
    TaggedLine circle("CCercle");
    circle.mesh.addVertex(new CVertex(P(3, 4), 0, 0, -1), false);
    CLibS g;
    g.add(&circle);

    // Without a reader the group refuses to write what it could not read back.
    CMemFile refused;
    EXPECT_THROW(g.savefile(refused), CFileException);
    EXPECT_EQ(refused.bytes().size(), 0u);

    EXPECT_FALSE(CLibS::registerReader(11, nullptr));
    EXPECT_FALSE(CLibS::registerReader(-1, nullptr));
    ASSERT_TRUE(CLibS::registerReader(4, [](CFile& f, CDC*) -> CFigure* {
        auto* l = new TaggedLine("CCercle");
        l->openfile(f);
        l->name = "CCercle";
        return l;
    }));
    const Bytes bytes = recordOf(g);
    EXPECT_EQ(i32At(bytes, 4), 4);
    CMemFile in(bytes);
    CLibS back(in, nullptr);
    ASSERT_EQ(back.getnblibelemt(), 1);
    EXPECT_EQ(back.getEl(0)->getName(), CString("CCercle"));
    EXPECT_EQ(back.getEl(0)->mesh.Vcount(), 1);

    CLibS::resetReaders();
    EXPECT_NE(readError(bytes).find("cannot be read"), std::string::npos) << readError(bytes);
}

TEST_F(GroupFileTest, brokenRecordsAreFileErrors)
{
    const Bytes good = recordOf(group);
    const size_t lineEnd = 8 + recordOf(*group.getEl(0)).size();  // where the second code is
    auto withCode = [&](int32_t code) {
        Bytes b = good;
        for (int i = 0; i < 4; ++i)
            b[lineEnd + size_t(i)] = uint8_t(uint32_t(code) >> (8 * i));
        return b;
    };
    auto withCount = [&](int32_t count) {
        Bytes b = good;
        for (int i = 0; i < 4; ++i)
            b[size_t(i)] = uint8_t(uint32_t(count) >> (8 * i));
        return b;
    };
    // Groups inside groups, deeper than any drawing holds: count 1, code 5, ... .
    Bytes nested;
    for (int i = 0; i < 100000; ++i) {
        putI32(nested, 1);
        putI32(nested, 5);
    }
    struct Case {
        const char* what;
        Bytes bytes;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"unknown code 11", withCode(11), "unknown figure type 11"},
        {"negative code", withCode(-1), "unknown figure type -1"},
        {"huge code", withCode(0x7FFFFFFF), "unknown figure type"},
        {"code without a reader (curve)", withCode(3), "cannot be read"},
        {"code without a reader (text)", withCode(6), "cannot be read"},
        {"image code over bytes that are no image record", withCode(7), "corrupt figure record"},
        {"code without a reader (dimension)", withCode(8), "cannot be read"},
        {"negative count", withCount(-1), "child count"},
        {"count beyond the file", withCount(0x7FFFFFFF), "child count"},
        {"one child more than written", withCount(3), ""},
        {"no bytes", Bytes{}, ""},
        {"endless nesting", nested, "nested"},
    };
    for (const Case& c : cases) {
        const std::string msg = readError(c.bytes);
        EXPECT_NE(msg, "") << c.what << ": no file error";
        EXPECT_NE(msg.find(c.says), std::string::npos) << c.what << ": " << msg;
    }
    // Cut anywhere, the record is refused.
    for (size_t n = 0; n < good.size(); ++n)
        ASSERT_NE(readError(slice(good, 0, n)), "") << "cut at " << n << " of " << good.size();
}

TEST_F(GroupFileTest, aFailedReadLeavesAnEmptyGroup)
{
    Bytes bytes = recordOf(group);
    bytes.resize(bytes.size() - 3);
    CMemFile in(bytes);
    CLibS g;
    g.add(line.get());
    g.libname = "old";
    EXPECT_THROW(g.openfile(in, nullptr), CFileException);
    EXPECT_EQ(g.getnblibelemt(), 0);
    EXPECT_TRUE(g.elem.empty());
    EXPECT_EQ(g.libname, CString(""));
}

TEST_F(GroupFileTest, passingOverARecordEndsWhereItEnds)
{
    Bytes bytes = recordOf(group);
    const size_t size = bytes.size();
    bytes.push_back(0xAB);
    CMemFile in(bytes);
    CLibS g;
    EXPECT_EQ(g.Readfile(in), int64_t(size));
    // The virtual record reader of the figure reads the whole group record as well.
    CMemFile again(bytes);
    CLibS h;
    static_cast<CFigure&>(h).openfile(again);
    EXPECT_EQ(again.GetPosition(), size);
    EXPECT_EQ(h.getnblibelemt(), 2);
}

}  // namespace
