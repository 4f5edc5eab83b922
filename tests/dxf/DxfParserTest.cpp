// The reader of DXF text held in memory: lines cut at any line end, groups walked
// two lines at a time, sections and entities counted, a code line that is no number
// named, and an empty source reported to the trace.
#include "dxf/DxfArrayScanner.h"
#include "dxf/DxfParser.h"
#include "platform/Message.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(DxfParserTest, LinesAreCutAtEveryKindOfLineEndWithoutEmptyOnes)
{
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"line feeds", "0\nSECTION\n", {"0", "SECTION"}},
        {"carriage return and line feed", "  0\r\nEOF\r\n", {"  0", "EOF"}},
        {"carriage returns alone, no end at the end", "0\rLINE\r8\rwalls", {"0", "LINE", "8", "walls"}},
        {"empty lines dropped", "\n\n0\n\r\n\nEOF", {"0", "EOF"}},
        {"nothing", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CDxfParser::splitLines(c.text), c.lines);
    }
}

TEST(DxfParserTest, ScannerHandsOutGroupsAndStopsAtAHalfGroupOrABadCode)
{
    CDxfArrayScanner none;
    EXPECT_FALSE(none.hasNext());
    CDxfArrayScanner::Group g;
    EXPECT_FALSE(none.next(g));

    CDxfArrayScanner s({"  0", "LINE ", "10", " 1.5", "x1", "bad", "20"});
    ASSERT_TRUE(s.hasNext());
    ASSERT_TRUE(s.next(g));
    EXPECT_EQ(g.code, 0);
    EXPECT_EQ(g.value, "LINE");
    ASSERT_TRUE(s.next(g));
    EXPECT_EQ(g.code, 10);
    EXPECT_EQ(g.value, "1.5");
    // "x1" is no group code: the walk stops there and names the line.
    EXPECT_TRUE(s.hasNext());
    EXPECT_FALSE(s.next(g));
    EXPECT_EQ(g.code, 10);
    EXPECT_EQ(s.lineNumber(), 5);

    // A code line without its value line is no group.
    CDxfArrayScanner half({"0", "EOF", "999"});
    ASSERT_TRUE(half.next(g));
    EXPECT_FALSE(half.hasNext());
    EXPECT_FALSE(half.next(g));
}

TEST(DxfParserTest, ParseCountsSectionsAndEntitiesOfAWholeFile)
{
    const std::string file =
        "  0\r\nSECTION\r\n  2\r\nHEADER\r\n  9\r\n$ACADVER\r\n  1\r\nAC1015\r\n  0\r\nENDSEC\r\n"
        "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n"
        "  0\r\nLINE\r\n  8\r\n0\r\n 10\r\n0.0\r\n 20\r\n0.0\r\n 11\r\n5.0\r\n 21\r\n5.0\r\n"
        "  0\r\nCIRCLE\r\n  8\r\n0\r\n 10\r\n1.0\r\n 20\r\n1.0\r\n 40\r\n2.0\r\n"
        "  0\r\nENDSEC\r\n  0\r\nEOF\r\n";
    CDxfParser p;
    p.parseSync(file);
    EXPECT_EQ(p.summary().sections, 2);
    EXPECT_EQ(p.summary().entities, 2);
    EXPECT_EQ(p.summary().groups, 20);
    EXPECT_EQ(p.summary().errorLine, 0);

    // A broken code line ends the walk and is named; what came before is counted.
    p.parseSync("0\nSECTION\n2\nENTITIES\n0\nLINE\nten\n1.0\n0\nLINE\n");
    EXPECT_EQ(p.summary().entities, 1);
    EXPECT_EQ(p.summary().errorLine, 7);

    // An empty source is reported and changes nothing.
    CTraceCapture trace;
    p.parseSync("");
    ASSERT_EQ(trace.lines.size(), 1u);
    EXPECT_EQ(trace.lines[0], CString("Cannot read dxf source"));
    EXPECT_EQ(p.summary().errorLine, 7);
}
