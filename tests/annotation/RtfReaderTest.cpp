// The RTF reader on small hand-written inputs: the plain text and result code of each,
// the properties each character carries, and the entry over the two fixed files.
#include "annotation/RtfReader.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace {

TEST(RtfReaderTest, InputsGiveTheirPlainTextAndResult)
{
    struct Case {
        const char* name;
        std::string rtf;
        int result;
        std::string text;
    };
    // This prefix opens a group and leaves it open, so each case built on it ends with one more
    // closing brace than its own part opens, unless the missing brace is the point.
    const std::string body = "{\\rtf1\\ansi\\deff0";
    // Some cases rest on exact counts. In \'e9 the digits give 14 * 16 + 9 = 233, the byte E9.
    // \bin3 takes the next three bytes raw, so the braces among them open or close nothing. The
    // limits are tested on both sides: 32 letters and 10 digits pass, 33 and 11 fail.
    const Case cases[] = {
        {"bold group then a paragraph mark", body + "{\\b Bold}\\par x}", ecOK, "Bold\nx"},
        {"ignorable destination with an unknown word", body + " A{\\*\\unknownword hidden}B}", ecOK, "AB"},
        {"a known word after the marker is acted on", body + " A{\\*\\b x}B}", ecOK, "AxB"},
        {"title destination", body + " A{\\title Report}B}", ecOK, "AB"},
        {"font and colour tables",
         body + "{\\fonttbl{\\f0\\fswiss Helvetica;}{\\f1\\froman Times;}}"
                "{\\colortbl;\\red255\\green0\\blue0;}\\f0\\cf1 Hi\\par}",
         ecOK, "Hi\n"},
        {"hexadecimal escape", body + " caf\\'e9 \\'E9}", ecOK, "caf\xE9 \xE9"},
        {"bad hexadecimal digit", body + " \\'g9}", ecInvalidHex, ""},
        {"bad second hexadecimal digit", body + " \\'9z}", ecInvalidHex, ""},
        {"binary run of three bytes, braces included", body + " A\\bin3 {\\}B}", ecOK, "A{\\}B"},
        {"binary run inside a skipped picture", body + "{\\pict\\bin2 {{}x}", ecOK, "x"},
        {"negative binary count is none", body + " \\bin-5 AB}", ecOK, "AB"},
        {"binary count of zero takes no byte", body + " \\bin0 AB}", ecOK, "AB"},
        {"escaped braces, backslash, tab and quotes", body + " \\{\\}\\\\\\tab\\ldblquote q\\rdblquote}", ecOK,
         "{}\\\t\"q\""},
        {"line ends in the file are no text", body + " a\r\nb}", ecOK, "ab"},
        {"a backslash before a line end is a paragraph mark", body + " a\\\nb\\\r\nc}", ecOK, "a\nb\nc"},
        {"the space after a control word is its delimiter", body + "\\b  two\\b0\\i x}", ecOK, " twox"},
        {"input ending in two open groups", body + "{\\b x", ecUnmatchedBrace, "x"},
        {"stray closing brace", "}", ecStackUnderflow, ""},
        {"closing brace after the document", "{a}}b", ecStackUnderflow, "a"},
        {"end of input after a backslash", "{a\\", ecEndOfFile, "a"},
        {"end of input after a minus sign", "{\\li-", ecEndOfFile, ""},
        {"control word of 32 letters", "{" + std::string("\\") + std::string(32, 'z') + " a}", ecOK, "a"},
        {"control word of 33 letters", "{\\" + std::string(33, 'z') + " a}", ecKeywordTooLong, ""},
        {"parameter of 10 digits", "{\\li9999999999 a}", ecOK, "a"},
        {"parameter of 11 digits", "{\\li12345678901 a}", ecKeywordTooLong, ""},
        {"empty input", "", ecOK, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRtfReader r;
        EXPECT_EQ(r.parse(c.rtf), c.result);
        // The text is compared after failures too: characters read before the fault are kept, as
        // in "{a}}b", which gives "a".
        EXPECT_EQ(r.text(), c.text);
    }
}

// A flat copy of the properties checked here. The defaulted comparison is what lets whole vectors
// be compared. In just, 0 is left, 1 right, 2 centred and 3 justified.
struct Shown {
    char ch;
    int bold, italic, underline, left, first, just;
    friend bool operator==(const Shown&, const Shown&) = default;
};

std::vector<Shown> shown(const std::string& rtf, int expected = ecOK)
{
    std::vector<Shown> out;
    CRtfReader r;
    // The handler receives the properties by reference while the reader goes on changing them, so
    // the values are copied at each character.
    r.onChar = [&out](int ch, const char_prop& c, const para_prop& p) {
        // The casts are required, since brace initialisation does not allow narrowing an int to a
        // char.
        out.push_back({char(ch), c.fBold, c.fItalic, c.fUnderline, p.xaLeft, p.xaFirst, int(p.just)});
    };
    EXPECT_EQ(r.parse(rtf), expected);
    return out;
}

// Each list pins the number of characters as well as their properties, so a control word leaking
// into the text fails the test too.
TEST(RtfReaderTest, CharactersCarryThePropertiesOfTheirGroup)
{
    // Bold inside the group only; \li with a negative parameter and \fi; the group
    // gives the outer properties back.
    EXPECT_EQ(shown("{a{\\b\\li-720\\fi360 b}c}"),
              (std::vector<Shown>{{'a', 0, 0, 0, 0, 0, 0}, {'b', 1, 0, 0, -720, 360, 0}, {'c', 0, 0, 0, 0, 0, 0}}));
    // \b0 clears; \u is this reader's underline; \plain clears the character
    // properties, \pard the paragraph's.
    EXPECT_EQ(shown("{\\b\\i\\u\\li100 a\\b0 b\\plain c\\pard d}"),
              (std::vector<Shown>{{'a', 1, 1, 1, 100, 0, 0},
                                  {'b', 0, 1, 1, 100, 0, 0},
                                  {'c', 0, 0, 0, 100, 0, 0},
                                  {'d', 0, 0, 0, 0, 0, 0}}));
    // Justification words take their own value whatever parameter is written.
    EXPECT_EQ(shown("{\\qc a\\qr5 b\\qj c\\ql d}"),
              (std::vector<Shown>{{'a', 0, 0, 0, 0, 0, 2},
                                  {'b', 0, 0, 0, 0, 0, 1},
                                  {'c', 0, 0, 0, 0, 0, 3},
                                  {'d', 0, 0, 0, 0, 0, 0}}));
    // Properties inside a skipped destination change nothing.
    EXPECT_EQ(shown("{{\\info\\b\\li50 x}y}"), (std::vector<Shown>{{'y', 0, 0, 0, 0, 0, 0}}));
}

TEST(RtfReaderTest, SectionAndDocumentWordsTakeTheirValuesAndDefaults)
{
    // Outside any group the state stays after the parse and can be read.
    CRtfReader r;
    // The space at the end closes the last control word, so -60 is complete before the input
    // stops.
    ASSERT_EQ(r.parse("\\paperw\\paperh15840\\margl\\margr1000\\margt\\margb720\\pgnstart7\\facingp\\landscape"
                      "\\cols3\\sbkodd\\pgnucrm\\pgnx120\\pgny-60 "),
              ecOK);
    // A reference to the reader's own state, not a copy, so it has to be read before the next
    // parse.
    const doc_prop& d = r.dop;
    // Measures are in twips, 1440 to the inch: 12240 is 8.5 inches and the left margin of 1800 is
    // 1.25.
    EXPECT_EQ(d.xaPage, 12240);  // defaults without a parameter
    EXPECT_EQ(d.yaPage, 15840);
    EXPECT_EQ(d.xaLeft, 1800);
    EXPECT_EQ(d.xaRight, 1000);
    EXPECT_EQ(d.yaTop, 1440);
    EXPECT_EQ(d.yaBottom, 720);
    EXPECT_EQ(d.pgnStart, 1);  // passes its default over the parameter
    EXPECT_EQ(d.fFacingp, 1);
    EXPECT_EQ(d.fLandscape, 1);
    const sect_prop& s = r.sep;
    EXPECT_EQ(s.cCols, 3);
    // The word itself selects the break kind; no parameter is written.
    EXPECT_EQ(s.sbk, sbkOdd);
    EXPECT_EQ(s.pgnFormat, pgURom);
    EXPECT_EQ(s.xaPgn, 120);
    EXPECT_EQ(s.yaPgn, -60);
    ASSERT_EQ(r.parse("\\cols2\\sectd "), ecOK);
    // \cols2 sets 2 and \sectd clears it within the same input, so the result is 0.
    EXPECT_EQ(r.sep.cCols, 0);
    // Inside a group they are given back at its end.
    ASSERT_EQ(r.parse("{\\paperw100\\cols4 }"), ecOK);
    // The first parse left 12240 here. Getting 0 shows that a parse starts from cleared
    // properties, which the closing brace then brings back.
    EXPECT_EQ(r.dop.xaPage, 0);
    EXPECT_EQ(r.sep.cCols, 0);
}

TEST(RtfReaderTest, TheFixedFilesEntryWritesThePlainText)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString was = QDir::currentPath();
    // parsertf uses fixed file names relative to the working directory, so the test moves into an
    // empty one.
    QDir::setCurrent(dir.path());

    testing::internal::CaptureStdout();
    // Without an input file the result is -1, and the output file is not even created.
    EXPECT_EQ(parsertf(nullptr), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Can't open test file!\n");
    EXPECT_FALSE(QFile::exists("rtftesto.rtf"));

    {
        // The inner scope closes the file, which flushes it to disk before parsertf opens it.
        QFile in("rtftest.rtf");
        ASSERT_TRUE(in.open(QIODevice::WriteOnly));
        in.write("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\n{\\b Title}\\par\nline two\\par\n}");
    }
    testing::internal::CaptureStdout();
    EXPECT_EQ(parsertf(nullptr), ecOK);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Parsed RTF file OK\n");
    QFile out("rtftesto.rtf");
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    // Only the two \par words give line ends; the raw ones in the file and the font table add
    // nothing.
    EXPECT_EQ(out.readAll(), QByteArray("Title\nline two\n"));
    // The same object is opened again after the second run, and open fails on a file that is still
    // open.
    out.close();

    {
        QFile in("rtftest.rtf");
        ASSERT_TRUE(in.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Two groups are left open. The first space ends \rtf1 and the second is text, hence "ok "
        // with its blank.
        in.write("{\\rtf1 ok {\\b");
    }
    testing::internal::CaptureStdout();
    EXPECT_EQ(parsertf(nullptr), ecUnmatchedBrace);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "error 3 parsing rtf\n");
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(out.readAll(), QByteArray("ok "));  // what came before the fault
    // The temporary directory is deleted when the test ends, so the process must have left it by
    // then.
    QDir::setCurrent(was);
}

TEST(RtfReaderTest, DeepNestingIsReadAndLetGo)
{
    // Each opening brace saves a state, so 200000 levels would exhaust the call stack if reading
    // or releasing them recursed once per level.
    const std::string rtf = std::string(200000, '{') + "x" + std::string(200000, '}');
    CRtfReader r;
    EXPECT_EQ(r.parse(rtf), ecOK);
    EXPECT_EQ(r.text(), "x");
    // No group is closed here, so all the saved states are still held when the input ends.
    EXPECT_EQ(r.parse(std::string(200000, '{')), ecUnmatchedBrace);  // the reader lets the stack go
}

}  // namespace
