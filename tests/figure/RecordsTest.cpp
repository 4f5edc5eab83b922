// Layer, information and text-style records: defaults, copies, and their stored
// forms compared with bytes written out by hand from the record layouts, plus
// cut-off and corrupt records.
#include "figure/Records.h"

#include "platform/File.h"
#include "platform/MemFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

TEST(Records, defaults)
{
    const FLAYER l;
    EXPECT_TRUE(l.name.IsEmpty());
    EXPECT_EQ(l.handle, 0);
    EXPECT_FALSE(l.on);
    EXPECT_FALSE(l.lock);
    EXPECT_TRUE(l.clear);
    EXPECT_TRUE(l.line_type.IsEmpty());
    EXPECT_EQ(l.line_color, 0);

    const FINFO i;
    EXPECT_TRUE(i.name.IsEmpty() && i.description.IsEmpty() && i.author.IsEmpty());
    EXPECT_EQ(i.cost, -1.0);
    EXPECT_EQ(i.distance, -1.0);
    EXPECT_EQ(i.angle, -1.0);
    EXPECT_EQ(i.surface, -1.0);

    const FSTYLE s;
    EXPECT_TRUE(s.name.empty() && s.font.empty());
    EXPECT_EQ(s.handle, 0);
    EXPECT_EQ(s.fixed_height, 0.0f);
    EXPECT_EQ(s.width_factor, 1.0f);
}

TEST(Records, copiesCarryTheFieldsTheFileDoesNotStore)
{
    FLAYER l;
    l.name = "Walls";
    l.lock = true;
    l.line_type = "DASHED";
    l.line_color = 5;
    FLAYER copy(l);
    l.line_type = "CHANGED";  // strings are held by value
    EXPECT_EQ(copy.name, "Walls");
    EXPECT_TRUE(copy.lock);
    EXPECT_EQ(copy.line_type, "DASHED");
    EXPECT_EQ(copy.line_color, 5);

    FINFO i;
    i.distance = 3.0;
    i.surface = -2.0;
    FINFO assigned;
    assigned = i;
    EXPECT_EQ(assigned.distance, 3.0);
    EXPECT_EQ(assigned.surface, -2.0);
}

FLAYER sampleLayer()
{
    FLAYER l;
    l.name = "L1";
    l.handle = 0x01020304;
    l.on = true;
    l.clear = false;
    l.lock = true;
    l.line_type = "DOT";
    l.line_color = 9;
    return l;
}

// i32 length 2, "L1", i32 handle, u8 on, u8 clear [, u8 lock].
const Bytes kLayerShort = {0x02, 0x00, 0x00, 0x00, 'L', '1', 0x04, 0x03, 0x02, 0x01, 0x01, 0x00};
Bytes layerFull()
{
    Bytes b = kLayerShort;
    b.push_back(0x01);
    return b;
}

FINFO sampleInfo()
{
    FINFO i;
    i.name = "n";
    i.description = "";
    i.author = "ab";
    i.cost = 2.5;
    return i;
}

// Strings name, author, description; then 2.5 as an IEEE double (0x4004000000000000).
const Bytes kInfo = {0x01, 0x00, 0x00, 0x00, 'n', 0x02, 0x00, 0x00, 0x00, 'a', 'b', 0x00, 0x00, 0x00, 0x00,
                     0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x40};

TEST(RecordsFile, layerWritesTheHandWorkedBytes)
{
    CMemFile full, shortForm;
    sampleLayer().savefile(full);
    sampleLayer().savefile(shortForm, false);
    EXPECT_EQ(full.bytes(), layerFull());
    EXPECT_EQ(shortForm.bytes(), kLayerShort);
}

TEST(RecordsFile, layerReadsOnlyTheStoredFields)
{
    FLAYER l;
    l.line_type = "KEEP";
    l.line_color = 3;
    CMemFile f(layerFull());
    l.openfile(f);
    EXPECT_EQ(f.GetPosition(), 13u);
    EXPECT_EQ(l.name, "L1");
    EXPECT_EQ(l.handle, 0x01020304);
    EXPECT_TRUE(l.on);
    EXPECT_FALSE(l.clear);
    EXPECT_TRUE(l.lock);
    EXPECT_EQ(l.line_type, "KEEP");
    EXPECT_EQ(l.line_color, 3);

    // The short form has no lock byte: lock keeps its value.
    FLAYER s;
    s.lock = false;
    CMemFile g(kLayerShort);
    s.openfile(g, false);
    EXPECT_EQ(g.GetPosition(), 12u);
    EXPECT_EQ(s.handle, 0x01020304);
    EXPECT_FALSE(s.lock);

    CMemFile h(layerFull());
    EXPECT_EQ(FLAYER().Readfile(h), 13);
    CMemFile k(kLayerShort);
    EXPECT_EQ(FLAYER().Readfile(k, false), 12);
}

TEST(RecordsFile, informationWritesNameAuthorDescriptionCost)
{
    CMemFile f;
    sampleInfo().savefile(f);
    EXPECT_EQ(f.bytes(), kInfo);

    FINFO i;
    i.distance = 4.0;  // measures are not stored and survive a read
    CMemFile g(kInfo);
    i.openfile(g);
    EXPECT_EQ(i.name, "n");
    EXPECT_EQ(i.author, "ab");
    EXPECT_TRUE(i.description.IsEmpty());
    EXPECT_EQ(i.cost, 2.5);
    EXPECT_EQ(i.distance, 4.0);
    EXPECT_EQ(i.angle, -1.0);

    CMemFile h(kInfo);
    EXPECT_EQ(FINFO().Readfile(h), int64_t(kInfo.size()));
}

TEST(RecordsFile, emptyStringsAreAZeroLengthOnly)
{
    CMemFile f;
    FINFO().savefile(f);
    // Three zero lengths, then -1.0 (0xBFF0000000000000).
    const Bytes expected = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0xBF};
    EXPECT_EQ(f.bytes(), expected);
}

// Every cut-off prefix of a record, and records whose first string length is
// negative or longer than the file, raise a file error and leave the record as
// it was, whether read or passed over.
TEST(RecordsFile, cutOffAndCorruptRecordsRaiseAFileError)
{
    const FLAYER layerBefore = sampleLayer();
    auto layerUnchanged = [&](const FLAYER& l) {
        return l.name == layerBefore.name && l.handle == layerBefore.handle && l.on == layerBefore.on &&
               l.clear == layerBefore.clear && l.lock == layerBefore.lock;
    };
    const FINFO infoBefore = sampleInfo();

    const Bytes full = layerFull();
    std::vector<Bytes> badLayers, badInfos;
    for (std::size_t n = 0; n < full.size(); ++n)
        badLayers.emplace_back(full.begin(), full.begin() + std::ptrdiff_t(n));
    for (std::size_t n = 0; n < kInfo.size(); ++n)
        badInfos.emplace_back(kInfo.begin(), kInfo.begin() + std::ptrdiff_t(n));
    Bytes negative = layerFull();
    negative[0] = negative[1] = negative[2] = negative[3] = 0xFF;  // length -1
    Bytes huge = layerFull();
    huge[3] = 0x7F;  // length 0x7F000002
    badLayers.push_back(negative);
    badLayers.push_back(huge);
    Bytes badSecond = kInfo;
    badSecond[5] = 0x40;  // author length 64 with 18 bytes left
    badInfos.push_back(badSecond);

    for (std::size_t k = 0; k < badLayers.size(); ++k) {
        SCOPED_TRACE("layer case " + std::to_string(k));
        FLAYER l = sampleLayer();
        CMemFile a(badLayers[k]), b(badLayers[k]);
        EXPECT_THROW(l.openfile(a), CFileException);
        EXPECT_TRUE(layerUnchanged(l));
        EXPECT_THROW(l.Readfile(b), CFileException);
    }
    for (std::size_t k = 0; k < badInfos.size(); ++k) {
        SCOPED_TRACE("info case " + std::to_string(k));
        FINFO i = sampleInfo();
        CMemFile a(badInfos[k]), b(badInfos[k]);
        EXPECT_THROW(i.openfile(a), CFileException);
        EXPECT_EQ(i.name, infoBefore.name);
        EXPECT_EQ(i.author, infoBefore.author);
        EXPECT_EQ(i.cost, infoBefore.cost);
        EXPECT_THROW(i.Readfile(b), CFileException);
    }
    // The short layer form cut before its clear byte.
    FLAYER s;
    CMemFile c(Bytes(kLayerShort.begin(), kLayerShort.end() - 1));
    EXPECT_THROW(s.openfile(c, false), CFileException);
}

}  // namespace
