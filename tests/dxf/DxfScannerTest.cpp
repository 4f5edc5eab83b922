// Tests of the DXF record scanner: hand-written records, value extraction into the code
// maps, reported input faults, the sample files of other programs and random input.
#include "dxf/dxf.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Feeds DXF text to a scanner that keeps its input, mode, errors and extracted values in globals,
// and checks what comes back. Text goes in from memory through tokens(), or from a stream set in
// dxfin; dxflex() then returns one token after another, and 0 at the end. The values of a record
// are left in dxfvf for numbers, dxfvs for strings and vdxfvf for lists. Because this state
// outlives a scan, the fixture resets it around each test, and tests that loop over cases reset it
// again for each case.
class DxfScannerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dxf_reset_scanner();
        dxfout = nullptr; // skipped text is not wanted on the test's output
    }
    void TearDown() override { dxf_reset_scanner(); }

    // All tokens of text, scanned from memory.
    static std::vector<int> tokens(const std::string& text)
    {
        // The length is passed along with the bytes, so a zero byte inside the text does not end
        // the input.
        DXF_BUFFER_STATE b = dxf_scan_bytes(text.data(), static_cast<int>(text.size()));
        std::vector<int> out;
        // The closing 0 is not put in the result, so input without a known record gives an empty
        // vector.
        for (int t = dxflex(); t != 0; t = dxflex())
            out.push_back(t);
        // The value maps, the mode and the error list stay readable after this; callers check them
        // once tokens() has returned.
        dxf_delete_buffer(b);
        return out;
    }
};

// One input and the tokens it must give, in order and without the closing 0.
struct TokenCase {
    const char* name;
    const char* text;
    std::vector<int> expected;
};

TEST_F(DxfScannerTest, RecordShapesGiveTheirTokens)
{
    // Many rows differ from a good record in one detail. The class row with pairs 1, 2, 3, 90,
    // 280, 281 gives CLASS_ENTRY, while the same row with a 91 between 90 and 280 gives nothing.
    // Where one marker follows another, the later one decides: circle then arc is a single
    // ARC_ENTRY.
    const std::vector<TokenCase> cases = {
        {"header start", "0\nSECTION\n2\nHEADER\n", {HEADER_START}},
        {"indented header start", "  0\n\tSECTION\n  2\n HEADER\n", {HEADER_START}},
        {"blank after code", "0 \nSECTION\n2\nHEADER\n", {}},
        {"leading zero in code", "00\nSECTION\n2\nHEADER\n", {}},
        {"plus sign in code", "+0\nSECTION\n2\nHEADER\n", {}},
        {"keyword case matters", "0\nsection\n2\nHEADER\n", {}},
        {"sections", "0\nSECTION\n2\nCLASSES\n0\nENDSEC\n0\nSECTION\n2\nTABLES\n0\nENDTAB\n"
                     "0\nSECTION\n2\nBLOCKS\n0\nSECTION\n2\nENTITIES\n",
         {CLASS_START, SECTION_END, TABLE_START, TABLE_END, BLOCK_START, ENTITY_START}},
        {"only EOF", "0\nEOF\n", {}},
        {"nothing after EOF", "0\nEOF\n0\nENDSEC\n", {}},
        {"empty input", "", {}},
        {"line entity", "0\nLINE\n5\n2A\n100\nAcDbEntity\n8\n0\n100\nAcDbLine\n10\n1\n20\n2\n11\n3\n21\n4\n",
         {ENTITY_CMN_GROUP, LINE_ENTRY}},
        {"arc before circle", "100\nAcDbCircle\n10\n1\n40\n2\n100\nAcDbArc\n50\n0\n51\n90\n", {ARC_ENTRY}},
        {"circle", "100\nAcDbCircle\n10\n1\n40\n2\n", {CIRCLE_ENTRY}},
        {"marker without pairs", "100\nAcDbLine\n0\nENDSEC\n", {SECTION_END}},
        {"unknown entity skipped", "0\nPOINT\n8\n0\n100\nAcDbPoint\n10\n1\n0\nENDSEC\n", {SECTION_END}},
        {"ellipse common group only", "0\nELLIPSE\n8\n0\n100\nAcDbEllipse\n10\n1\n", {ENTITY_CMN_GROUP}},
        {"header var outside header", "9\n$ACADVER\n1\nAC1015\n", {}},
        {"header var in header", "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n9\n$INSBASE\n10\n0\n20\n0\n30\n0\n",
         {HEADER_START, HEADER_VAR, HEADER_VAR}},
        {"class with six pairs", "0\nCLASS\n1\nA\n2\nB\n3\nC\n90\n0\n280\n0\n281\n0\n", {CLASS_ENTRY}},
        {"class with code 91", "0\nCLASS\n1\nA\n2\nB\n3\nC\n90\n0\n91\n0\n280\n0\n281\n0\n", {}},
        {"table record", "0\nTABLE\n2\nLAYER\n5\n2\n100\nAcDbSymbolTable\n70\n1\n0\nLAYER\n5\n10\n100\nAcDbSymbolTableRecord\n"
                         "100\nAcDbLayerTableRecord\n2\n0\n70\n0\n62\n7\n6\nCONTINUOUS\n",
         {TABLE_ENTRY, TABLE_CMN_GROUP, LAYER_ENTRY}},
        {"line type with 4 pairs", "100\nAcDbLinetypeTableRecord\n2\nA\n70\n0\n3\n\n72\n65\n", {}},
        {"aligned and rotated", "100\nAcDbAlignedDimension\n100\nAcDbRotatedDimension\n13\n0\n50\n0\n", {LRDIMENSION_ENTRY}},
        {"aligned alone", "100\nAcDbAlignedDimension\n13\n0\n14\n1\n", {ALDIMENSION_ENTRY}},
        {"diametric", "100\nAcDbDiametricDimension\n15\n0\n40\n1\n", {RDIMENSION_ENTRY}},
        {"attrib gives text", "0\nATTRIB\n8\n0\n100\nAcDbText\n10\n0\n1\nX\n", {ENTITY_CMN_GROUP, TEXT_ENTRY}},
        {"crlf line ends", "0\r\nSECTION\r\n2\r\nENTITIES\r\n0\r\nENDSEC\r\n", {ENTITY_START, SECTION_END}},
        {"no record inside a value line", "1\nX 0\nSECTION\n2\nHEADER\n", {}},
    };
    for (const TokenCase& c : cases) {
        // Needed for each row because the mode survives a scan: header mode left by one row could
        // make the "header var outside header" row yield HEADER_VAR.
        dxf_reset_scanner();
        dxfout = nullptr;
        EXPECT_EQ(tokens(c.text), c.expected) << c.name;
    }
}

TEST_F(DxfScannerTest, RecordTextStartsAtFirstNonBlank)
{
    // The text behind dxftext is worth checking only if the record was matched, hence the
    // assertion.
    ASSERT_EQ(tokens("   0\nENDSEC\n"), std::vector<int>{SECTION_END});
    // dxfleng bounds the text: 9 of the 12 input characters, as the three leading blanks are left
    // out.
    EXPECT_EQ(std::string(dxftext, static_cast<size_t>(dxfleng)), "0\nENDSEC\n");
}

// The three scans deliberately run without a reset between them, so each starts in the mode and
// stack depth the previous one left.
TEST_F(DxfScannerTest, ModesArePushedAndNeverPopped)
{
    tokens("0\nSECTION\n2\nHEADER\n0\nENDSEC\n");
    // ENDSEC has been scanned by now, yet the mode is still that of the header.
    EXPECT_EQ(dxf_scan_mode(), DXF_MODE_HEADER);
    EXPECT_EQ(dxf_mode_stack_depth(), 1);
    tokens("0\nSECTION\n2\nTABLES\n");
    EXPECT_EQ(dxf_scan_mode(), DXF_MODE_TABLE);
    EXPECT_EQ(dxf_mode_stack_depth(), 2);
    tokens("0\nSECTION\n2\nCLASSES\n");
    // CLASSES changes the mode but adds no level: the depth stays at the 2 reached with TABLES.
    EXPECT_EQ(dxf_scan_mode(), DXF_MODE_NORMAL);
    EXPECT_EQ(dxf_mode_stack_depth(), 2);
}

TEST_F(DxfScannerTest, LineKeepsFirstValueOfRepeatedCode)
{
    // Code 10 comes twice, with 1.5 and then 7; the later value must not replace the first.
    tokens("100\nAcDbLine\n10\n1.5\n20\n-2\n10\n7\n");
    // at() throws for a missing code, so a value that was never stored fails the test, where
    // operator[] would quietly insert a 0.
    EXPECT_FLOAT_EQ(dxfvf.at(10), 1.5f);
    EXPECT_FLOAT_EQ(dxfvf.at(20), -2.0f);
    // The marker pair that opens the record is matched but not stored as a value.
    EXPECT_EQ(dxfvf.count(100), 0u);
}

TEST_F(DxfScannerTest, SplineKeepsLastScalarAndAllListValues)
{
    // Code 71 comes as 2 and then 3, and here the last one wins, the reverse of the line record.
    // Codes 10, 20 and 40 may repeat, so each of their values is appended to a list in file order.
    tokens("100\nAcDbSpline\n71\n2\n10\n1\n20\n2\n71\n3\n10\n4\n20\n5\n40\n0\n40\n1\n");
    EXPECT_FLOAT_EQ(dxfvf.at(71), 3.0f);
    EXPECT_EQ(vdxfvf.at(10), (std::vector<double>{1, 4}));
    EXPECT_EQ(vdxfvf.at(20), (std::vector<double>{2, 5}));
    EXPECT_EQ(vdxfvf.at(40), (std::vector<double>{0, 1}));
}

TEST_F(DxfScannerTest, StringValuesOfTheRecords)
{
    // Layer: empty line-type name kept; MTEXT: code-3 chunks and code 1 joined in order.
    EXPECT_EQ(tokens("100\nAcDbLayerTableRecord\n2\n Walls\n6\n\n62\n5\n"), std::vector<int>{LAYER_ENTRY});
    // The leading blank belongs to the name: string values are not trimmed, unlike numbers.
    EXPECT_EQ(dxfvs.at(2), " Walls");
    EXPECT_EQ(dxfvs.at(6), "");
    // One record fills both maps: codes 2 and 6 go to the strings, 62 to the numbers.
    EXPECT_FLOAT_EQ(dxfvf.at(62), 5.0f);
    EXPECT_EQ(tokens("100\nAcDbMText\n3\nab\n3\ncd\n1\nef\n"), std::vector<int>{MTEXT_ENTRY});
    EXPECT_EQ(dxfvs.at(1), "abcdef");
    // The chunks under code 3 end up in the string of code 1 and leave no number behind.
    EXPECT_EQ(dxfvf.count(3), 0u);
    // Block: every pair as a string, the marker pair included.
    EXPECT_EQ(tokens("0\nBLOCK\n2\nDOOR\n10\n1.0\n"), std::vector<int>{BLOCK_ENTRY});
    EXPECT_EQ(dxfvs.at(0), "BLOCK");
    EXPECT_EQ(dxfvs.at(2), "DOOR");
    // The coordinate stays text, "1.0", since a block record does not convert its values.
    EXPECT_EQ(dxfvs.at(10), "1.0");
}

TEST_F(DxfScannerTest, TextKeepsStyleAndAlignmentAfterRotation)
{
    // Codes 7 and 72 come after the rotation, code 50, and must still be taken into the same
    // record.
    EXPECT_EQ(tokens("100\nAcDbText\n1\nHi\n50\n45\n7\nBOLD\n72\n2\n"), std::vector<int>{TEXT_ENTRY});
    EXPECT_EQ(dxfvs.at(1), "Hi");
    EXPECT_EQ(dxfvs.at(7), "BOLD");
    EXPECT_FLOAT_EQ(dxfvf.at(50), 45.0f);
    EXPECT_FLOAT_EQ(dxfvf.at(72), 2.0f);
}

TEST_F(DxfScannerTest, LwpolylineVerticesAcrossReadChunks)
{
    // Several hundred KiB in one record, read through a stream in several chunks.
    std::string text = "100\nAcDbPolyline\n90\n30000\n";
    // Vertex i is (i, -i), so a value lost, doubled or split where two chunks meet shows up as a
    // wrong count or a wrong number at a known index.
    for (int i = 0; i < 30000; ++i)
        text += "10\n" + std::to_string(i) + "\n20\n" + std::to_string(-i) + "\n";
    // A short record after the long one shows that scanning resumes exactly where the polyline
    // ends.
    text += "0\nENDSEC\n";
    FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    std::fwrite(text.data(), 1, text.size(), f);
    // The file position is at the end after writing, and C requires a reposition before a stream
    // switches from writing to reading.
    std::rewind(f);
    dxfin = f;
    EXPECT_EQ(dxflex(), LWPOLYLINE_ENTRY);
    EXPECT_EQ(dxflex(), SECTION_END);
    EXPECT_EQ(dxflex(), 0);
    std::fclose(f);
    // The size must hold before the next lines index the lists, as operator[] does not check its
    // range.
    ASSERT_EQ(vdxfvf.at(10).size(), 30000u);
    EXPECT_FLOAT_EQ(vdxfvf.at(10)[29999], 29999.0f);
    EXPECT_FLOAT_EQ(vdxfvf.at(20)[12345], -12345.0f);
    EXPECT_FLOAT_EQ(dxfvf.at(90), 30000.0f);
    EXPECT_TRUE(dxf_errors().empty());
}

TEST_F(DxfScannerTest, FlushedBufferTakesTheNextStream)
{
    FILE* a = std::tmpfile();
    FILE* b = std::tmpfile();
    std::fputs("0\nENDSEC\n0\nENDTAB\n", a);
    std::fputs("0\nENDTAB\n", b);
    std::rewind(a);
    std::rewind(b);
    dxfin = a;
    // Only the first record of a is taken; its ENDTAB record is still unread when the buffer is
    // flushed.
    EXPECT_EQ(dxflex(), SECTION_END);
    dxf_flush_buffer(dxf_current_buffer());
    dxfin = b;
    EXPECT_EQ(dxflex(), TABLE_END);
    // This tells the two streams apart. Both hold an ENDTAB record, so had the rest of a survived
    // the flush, b would still have one to give here instead of the end.
    EXPECT_EQ(dxflex(), 0);
    std::fclose(a);
    std::fclose(b);
}

// An input with a fault, the line it must be reported on, counted from 1, and a piece of the
// expected message.
struct ErrorCase {
    const char* name;
    const char* text;
    int32_t line;
    const char* fragment;
};

TEST_F(DxfScannerTest, InputFaultsAreReportedWithTheirLine)
{
    const std::vector<ErrorCase> cases = {
        {"garbage code", "0\nENDSEC\nxyz\n1\n0\nENDSEC\n", 3, "invalid group code"},
        {"code out of range", "0\nENDSEC\n99999999999999999999\n1\n", 3, "invalid group code"},
        {"not a number", "100\nAcDbLine\n10\nabc\n", 4, "not a number"},
        {"huge number", "100\nAcDbCircle\n10\n1e999\n", 4, "out of range"},
        {"nan", "100\nAcDbCircle\n40\nnan\n", 4, "out of range"},
        {"cut in a value", "0\nENDSEC\n10\n1.2", 4, "truncated"},
        {"code without value", "0\nENDSEC\n10\n", 3, "without value"},
        {"binary file", "AutoCAD Binary DXF\r\n\x1a", 1, "binary"},
    };
    for (const ErrorCase& c : cases) {
        dxf_reset_scanner();
        dxfout = nullptr;
        tokens(c.text);
        // front() on an empty list is undefined, so the loop must stop here if nothing was
        // reported.
        ASSERT_FALSE(dxf_errors().empty()) << c.name;
        // Just the first report is compared; a fault may lead to further ones.
        EXPECT_EQ(dxf_errors().front().line, c.line) << c.name;
        EXPECT_NE(dxf_errors().front().message.find(c.fragment), std::string::npos)
            << c.name << ": " << dxf_errors().front().message;
    }
    // A bad number gives 0, not the record's previous value.
    dxf_reset_scanner();
    dxfout = nullptr;
    tokens("100\nAcDbLine\n10\n5\n20\n?\n");
    // The bad value is stored as 0 rather than left out, otherwise at() would throw.
    EXPECT_FLOAT_EQ(dxfvf.at(20), 0.0f);
}

TEST_F(DxfScannerTest, NumbersDoNotDependOnTheLocale)
{
    tokens("100\nAcDbCircle\n40\n  2.25xyz\n10\n+3\n");
    EXPECT_FLOAT_EQ(dxfvf.at(40), 2.25f);
    EXPECT_FLOAT_EQ(dxfvf.at(10), 3.0f);
    // Text after a readable number is no fault, so "2.25xyz" passes in silence, whereas "abc",
    // with no number at its start, is reported.
    EXPECT_TRUE(dxf_errors().empty());
}

// A value is the double std::from_chars reads from it (after blanks and a plus sign),
// bit for bit, whatever its form: short decimals, long ones, many digits after the
// point, the largest exact whole numbers and one past, exponents, a point at either
// end, negative zero, text after the number. Random decimals of up to 20 digits add
// to the table.
TEST_F(DxfScannerTest, NumbersAreTheNearestDoubleToTheirText)
{
    // 9007199254740992 is 2^53. The next whole number, ending in 993, lies midway between two
    // doubles and rounds to the even one, ending in 992.
    std::vector<std::string> texts = {"0", "-0", "-0.0", "1", "+7", "  2.25", "0.1", "0.3", "-12.375", ".5", "7.",
                                      "-.25", "123456.789", "3.14159265358979", "0.000000000000000000001",
                                      "0.0000000000000000000001", "0.00000000000000000000001",
                                      "9007199254740992", "9007199254740993", "9007199254740991.5",
                                      "1234567890123456789", "12345678901234567890", "1.7976931348623157",
                                      "2.5e3", "1E-7", "4.5e", "1.5.3", "12abc", "0x1A", "1e22", "8.000000000000001",
                                      "100000000000000000000000"};
    // A fixed seed gives the same texts on every run, so a failure can be repeated.
    std::mt19937_64 rng(53);
    for (int i = 0; i < 2000; ++i) {
        std::string t = (rng() & 1) ? "-" : "";
        // The point may fall before any digit or after the last. With 3 digits, point 0 gives
        // ".ddd", while point 3 is never reached by the loop and gives the whole number "ddd".
        const int digits = 1 + int(rng() % 20), point = int(rng() % (digits + 1));
        for (int d = 0; d < digits; ++d) {
            if (d == point)
                t += '.';
            t += char('0' + rng() % 10);
        }
        texts.push_back(t);
    }
    for (const std::string& t : texts) {
        dxf_reset_scanner();
        dxfout = nullptr;
        tokens("100\nAcDbCircle\n40\n" + t + "\n");
        std::string_view n = t;
        // std::from_chars accepts neither leading blanks nor a plus sign, so both are removed to
        // give the reference the same number the scanner reads.
        while (!n.empty() && n[0] == ' ')
            n.remove_prefix(1);
        if (!n.empty() && n[0] == '+')
            n.remove_prefix(1);
        double expected = 0;
        // Reading stops at the first character that does not fit: "12abc" gives 12, "4.5e" gives
        // 4.5 and "0x1A" gives 0.
        std::from_chars(n.data(), n.data() + n.size(), expected);
        ASSERT_EQ(dxfvf.count(40), 1u) << t;
        const double got = dxfvf.at(40);
        // Bytes are compared because == treats 0 and -0 as equal and would miss a lost sign.
        EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << t << ": " << got << " against " << expected;
    }
}

// Counts worked out with a separate script reading each file as pairs of lines:
// "0"/"ENDSEC" pairs, "100"/"AcDbLine", "100"/"AcDbCircle", "100"/"AcDbArc" markers,
// code-10 pairs inside LWPOLYLINE entities, and header variables whose first pair has a
// code the header-variable record allows. Files of the older form have no markers: their
// LINE, CIRCLE and ARC records are counted by type (AC1003_LINE_Example, ASCII_R12,
// R12_with_trash_beyond_EOF).
struct FileCounts {
    const char* file;
    // A value of -1 means the count is not checked for that file. circleMarkers includes the arcs,
    // as an arc carries the circle marker too.
    int sectionEnds, lines, circleMarkers, arcs, lwVertices, headerVars;
};

TEST_F(DxfScannerTest, SampleFilesOfOtherPrograms)
{
    const char* root = std::getenv("ZAR_TESTDATA");
    // Without the sample folder the test is skipped, not failed, so the suite runs on machines
    // that lack the files.
    if (root == nullptr || !std::filesystem::is_directory(std::filesystem::path(root) / "dxf"))
        GTEST_SKIP() << "ZAR_TESTDATA/dxf not available";
    const std::vector<FileCounts> files = {
        {"AC1003_LINE_Example.dxf", 3, 13, 9, 9, 0, 3},
        {"ASCII_R12.dxf", 4, 2, 0, 0, 0, 133},
        {"Leica_Disto_S910.dxf", 4, 10, 0, 0, 0, 4},
        {"Minimal_DXF_AC1009.dxf", 1, 0, 0, 0, 0, 0},
        {"Minimal_DXF_AC1021.dxf", 6, 0, 0, 0, 0, 2},
        {"POLI-ALL210_12.DXF", 4, 0, 0, 0, 0, 133},
        {"R12_with_trash_beyond_EOF.dxf", 1, 0, 1, 0, 0, 0},
        {"arc1.dxf", 1, 0, 1, 1, 0, 0},
        {"arcs-as-splines.dxf", 1, 0, 0, 0, 0, 0},
        {"blocks2.dxf", 1, 0, 0, 0, 0, 0},
        {"circle_radius_le_0.dxf", 6, 0, 2, 0, 0, 249},
        {"colors.dxf", 7, 0, 10, 0, 52, 250},
        {"custom_blocks.dxf", 6, 0, 2, 0, 8, 251},
        {"dimension_in_block.dxf", 7, 8, 0, 0, 0, 249},
        {"ellipse.dxf", 1, 0, 0, 0, 0, 0},
        {"empty_handles.dxf", 2, 8, 0, 0, 0, 0},
        {"hatches_2.dxf", 7, 0, 1, 1, 1311, 250},
        {"header.dxf", 1, 0, 0, 0, 0, 251},
        {"image/images.dxf", -1, -1, 28, -1, -1, -1},
        {"mtext-test.dxf", 7, 0, 0, 0, 0, 251},
        {"multi_insert_with_attribs.dxf", 6, 0, 1, 0, 0, 249},
        {"no_layouts.dxf", 6, 0, 0, 0, 0, 37},
        {"polylines.dxf", 1, 0, 0, 0, 0, 0},
        {"small_r13.dxf", 6, 0, 0, 0, 0, 162},
        {"splines.dxf", 2, 0, 0, 0, 0, 0},
        {"tables.dxf", 1, 0, 0, 0, 0, 0},
        {"text_alignments.dxf", 6, 10, 32, 0, 0, 211},
        {"text_fonts.dxf", 7, 256, 704, 0, 0, 249},
        {"uncommon.dxf", 7, 93, 15, 14, 40, 250},
    };
    for (const FileCounts& fc : files) {
        dxf_reset_scanner();
        dxfout = nullptr;
        std::string path = (std::filesystem::path(root) / "dxf" / fc.file).string();
        // Binary mode hands the scanner the file's own line ends on every platform.
        FILE* f = std::fopen(path.c_str(), "rb");
        ASSERT_NE(f, nullptr) << path;
        dxfin = f;
        int sectionEnds = 0, lines = 0, circles = 0, arcs = 0, headerVars = 0;
        size_t lwVertices = 0;
        for (int t = dxflex(); t != 0; t = dxflex()) {
            sectionEnds += t == SECTION_END;
            lines += t == LINE_ENTRY;
            // An arc yields one ARC_ENTRY and no CIRCLE_ENTRY, so it is added here as well to
            // match the marker count. With 15 markers and 14 arcs, one plain circle remains.
            circles += t == CIRCLE_ENTRY || t == ARC_ENTRY;
            arcs += t == ARC_ENTRY;
            headerVars += t == HEADER_VAR;
            // The vertex list must be read before the maps are emptied at the end of this pass.
            if (t == LWPOLYLINE_ENTRY)
                lwVertices += vdxfvf[10].size();
            // Stand in for the parser's actions, which empty the maps.
            dxfvf.clear();
            dxfvs.clear();
            // Lists grow by appending, so vertices left here could be counted again with the next
            // polyline.
            vdxfvf.clear();
        }
        std::fclose(f);
        // The streamed message is evaluated only on failure, so front() is not called on an empty
        // list.
        EXPECT_TRUE(dxf_errors().empty())
            << fc.file << ": line " << dxf_errors().front().line << ": " << dxf_errors().front().message;
        // Takes long long so that the int counters and the size_t vertex count share one check; a
        // negative expectation passes unchecked.
        auto check = [&](int expected, long long actual, const char* what) {
            if (expected >= 0) {
                EXPECT_EQ(actual, expected) << fc.file << ": " << what;
            }
        };
        check(fc.sectionEnds, sectionEnds, "section ends");
        check(fc.lines, lines, "lines");
        check(fc.circleMarkers, circles, "circles and arcs");
        check(fc.arcs, arcs, "arcs");
        check(fc.lwVertices, static_cast<long long>(lwVertices), "polyline vertices");
        check(fc.headerVars, headerVars, "header variables");
    }
}

TEST_F(DxfScannerTest, BinaryFileIsRefused)
{
    const char* root = std::getenv("ZAR_TESTDATA");
    if (root == nullptr || !std::filesystem::is_directory(std::filesystem::path(root) / "dxf"))
        GTEST_SKIP() << "ZAR_TESTDATA/dxf not available";
    std::string path = (std::filesystem::path(root) / "dxf" / "bin_dxf_r12.dxf").string();
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    dxfin = f;
    // The refusal comes on the very first call: no token is returned before the end.
    EXPECT_EQ(dxflex(), 0);
    std::fclose(f);
    // Exactly one report is expected, so a refused file does not add an error for each unreadable
    // line.
    ASSERT_EQ(dxf_errors().size(), 1u);
    EXPECT_EQ(dxf_errors()[0].line, 1);
}

TEST_F(DxfScannerTest, RandomAndMutatedInputDoesNotCrash)
{
    // Holds records of several kinds, with lists, joined strings and a marker following another,
    // so that small edits land inside many different rules.
    const std::string seed =
        "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
        "0\nLWPOLYLINE\n8\n0\n100\nAcDbPolyline\n90\n2\n10\n1\n20\n2\n10\n3\n20\n4\n"
        "0\nMTEXT\n100\nAcDbMText\n1\nabc\n3\ndef\n0\nCLASS\n1\nA\n2\nB\n3\nC\n90\n0\n280\n0\n281\n0\n"
        "100\nAcDbCircle\n10\n1\n100\nAcDbArc\n50\n1\n0\nENDSEC\n0\nEOF\n";
    const std::string alphabet = "0123456789 \t\r\n-+.eE\0xAcDbLineSECTION";
    std::mt19937 rng(20240611u);
    for (int round = 0; round < 3000; ++round) {
        std::string text = seed;
        // One round in three uses text drawn at random, up to 399 characters and possibly empty;
        // the others damage the valid seed with 1 to 8 edits.
        if (round % 3 == 0) {
            text.assign(rng() % 400, '\0');
            for (char& ch : text)
                ch = alphabet[rng() % alphabet.size()];
        } else {
            int edits = 1 + static_cast<int>(rng() % 8);
            // An erase or a cut can leave nothing, and rng() % 0 would be undefined, so the edits
            // end once the text is empty.
            for (int e = 0; e < edits && !text.empty(); ++e) {
                size_t at = rng() % text.size();
                switch (rng() % 4) {
                // The erased length may reach past the end; erase() cuts it to what is left.
                case 0: text.erase(at, 1 + rng() % 6); break;
                case 1: text.insert(at, 1, alphabet[rng() % alphabet.size()]); break;
                // Any byte value can appear, including zero and those above 127.
                case 2: text[at] = static_cast<char>(rng() % 256); break;
                default: text.resize(at); break; // truncated input
                }
            }
        }
        dxf_reset_scanner();
        dxfout = nullptr;
        int count = 0;
        dxf_scan_bytes(text.data(), static_cast<int>(text.size()));
        // The inputs stay under 400 bytes, so a scanner that uses up at least one byte per token
        // cannot reach 1000; reaching it means the scanner is stuck.
        while (dxflex() != 0)
            ASSERT_LT(++count, 1000) << "scanner does not advance";
    }
}

} // namespace
