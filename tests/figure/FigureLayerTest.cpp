// CFigureLayer: a figure's layer record held by number. Figures on one layer share one
// record, a change of a field reaches the changed figure alone, and the stored forms are
// those of FLAYER, byte for byte.
#include "figure/FigureLayer.h"

#include "platform/File.h"
#include "platform/MemFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

FLAYER walls()
{
    FLAYER l;
    l.name = "walls";
    l.handle = 7;
    l.on = true;
    l.clear = false;
    l.lock = false;
    l.line_type = "DASHED";
    l.line_color = 3;
    return l;
}

// Every field of the two records, as FLAYER holds them.
void expectSameFields(const FLAYER& a, const FLAYER& b, const char* what)
{
    SCOPED_TRACE(what);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.handle, b.handle);
    EXPECT_EQ(a.on, b.on);
    EXPECT_EQ(a.lock, b.lock);
    EXPECT_EQ(a.clear, b.clear);
    EXPECT_EQ(a.line_type, b.line_type);
    EXPECT_EQ(a.line_color, b.line_color);
}

}  // namespace

// The start record is a figure's: no name, on, shown, unlocked, handle and colour 0.
TEST(FigureLayerTest, AFigureStartsOnAnUnnamedShownLayer)
{
    const CFigureLayer l;
    EXPECT_TRUE(l.name().IsEmpty());
    EXPECT_TRUE(l.line_type().IsEmpty());
    EXPECT_EQ(l.handle(), 0);
    EXPECT_EQ(l.line_color(), 0);
    EXPECT_TRUE(l.on());
    EXPECT_FALSE(l.clear());
    EXPECT_FALSE(l.lock());
}

// Two copies of one layer share its record; a setter changes the copy it is called on and
// leaves the other as it was, and the changed copy keeps its other fields. Set back, the
// copy is on the shared record again.
TEST(FigureLayerTest, ASetterChangesOneCopyAloneAndKeepsItsOtherFields)
{
    struct Case {
        const char* field;
        std::function<void(CFigureLayer&)> change, back;
        std::function<void(FLAYER&)> expected;
    };
    const std::vector<Case> cases = {
        {"name", [](CFigureLayer& l) { l.setName("roof"); }, [](CFigureLayer& l) { l.setName("walls"); },
         [](FLAYER& l) { l.name = "roof"; }},
        {"line_type", [](CFigureLayer& l) { l.setLineType("DOT"); },
         [](CFigureLayer& l) { l.setLineType("DASHED"); }, [](FLAYER& l) { l.line_type = "DOT"; }},
        {"handle", [](CFigureLayer& l) { l.setHandle(-1); }, [](CFigureLayer& l) { l.setHandle(7); },
         [](FLAYER& l) { l.handle = -1; }},
        {"line_color", [](CFigureLayer& l) { l.setLineColor(256); }, [](CFigureLayer& l) { l.setLineColor(3); },
         [](FLAYER& l) { l.line_color = 256; }},
        {"on", [](CFigureLayer& l) { l.setOn(false); }, [](CFigureLayer& l) { l.setOn(true); },
         [](FLAYER& l) { l.on = false; }},
        {"lock", [](CFigureLayer& l) { l.setLock(true); }, [](CFigureLayer& l) { l.setLock(false); },
         [](FLAYER& l) { l.lock = true; }},
        {"clear", [](CFigureLayer& l) { l.setClear(true); }, [](CFigureLayer& l) { l.setClear(false); },
         [](FLAYER& l) { l.clear = true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        CFigureLayer a(walls()), b(walls());
        ASSERT_EQ(&a.record(), &b.record());
        c.change(a);
        FLAYER want = walls();
        c.expected(want);
        expectSameFields(a, want, "changed copy");
        expectSameFields(b, walls(), "other copy");
        EXPECT_NE(&a.record(), &b.record());
        c.back(a);
        expectSameFields(a, walls(), "set back");
        EXPECT_EQ(&a.record(), &b.record());
    }
}

// Many figures on a few layers keep a few records, and records beyond the first block of
// the table each read back their own fields.
TEST(FigureLayerTest, FiguresOnOneLayerShareOneRecordAndManyLayersKeepTheirOwn)
{
    const std::size_t before = CFigureLayer::kinds();
    std::vector<CFigureLayer> same(20000, CFigureLayer(walls()));
    for (CFigureLayer& l : same)
        l = walls();
    EXPECT_LE(CFigureLayer::kinds(), before + 1);

    constexpr int kLayers = 5000;  // more than one block of 4,096
    std::vector<CFigureLayer> own(kLayers);
    for (int i = 0; i < kLayers; ++i) {
        own[std::size_t(i)].setName(CTypeName(("layer " + std::to_string(i)).c_str()));
        own[std::size_t(i)].setHandle(i);
    }
    for (int i = 0; i < kLayers; i += 97) {
        SCOPED_TRACE(i);
        EXPECT_EQ(own[std::size_t(i)].name().str(), "layer " + std::to_string(i));
        EXPECT_EQ(own[std::size_t(i)].record().name, CString(("layer " + std::to_string(i)).c_str()));
        EXPECT_EQ(own[std::size_t(i)].handle(), i);
        EXPECT_TRUE(own[std::size_t(i)].on());
    }
}

// Both stored forms write FLAYER's bytes for the same fields, a name of any byte
// included; reading takes the stored fields and keeps the others (lock too in the short
// form); a cut-off record throws and leaves the copy as it was.
TEST(FigureLayerTest, StoredFormsAreFlayersAndACutOffRecordChangesNothing)
{
    FLAYER odd = walls();
    odd.name = CString(std::string("a\0\xff", 3));
    odd.lock = true;
    for (const bool withLock : {true, false}) {
        SCOPED_TRACE(withLock);
        CMemFile ours, theirs;
        CFigureLayer(odd).savefile(ours, withLock);
        odd.savefile(theirs, withLock);
        EXPECT_EQ(ours.bytes(), theirs.bytes());

        CFigureLayer back;
        back.setLineType("KEEP");
        back.setLineColor(5);
        CMemFile in(theirs.bytes());
        back.openfile(in, withLock);
        EXPECT_EQ(in.GetPosition(), theirs.bytes().size());
        EXPECT_EQ(back.name().str(), std::string("a\0\xff", 3));
        EXPECT_EQ(back.handle(), 7);
        EXPECT_EQ(back.lock(), withLock);
        EXPECT_EQ(back.line_type().str(), "KEEP");
        EXPECT_EQ(back.line_color(), 5);

        std::vector<uint8_t> cut = theirs.bytes();
        cut.pop_back();
        CMemFile shortFile(cut);
        const CFigureLayer kept = back;
        EXPECT_THROW(back.openfile(shortFile, withLock), CFileException);
        EXPECT_EQ(&back.record(), &kept.record());
    }
}
