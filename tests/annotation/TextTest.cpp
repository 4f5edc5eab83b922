// The text figure: glyph-list editing with fixed metrics, the painting of a turned
// text, TEXTRECORD read by an independent byte reader and written back, DXF TEXT and
// MTEXT, and deep copies.
#include "annotation/TextZar.h"
#include "figure/FigureFixture.h"
#include "figures/LibS.h"
#include "platform/DC.h"
#include "platform/MemFile.h"
#include "platform/StdioFile.h"
#include "support/EntitiesDxf.h"

#include <QImage>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <sstream>

namespace {

// Every character 10 units wide (1 + 8 + 1); a line 10 + 2 + 1 = 13 high.
void fakeMetrics(CDC*, CFont*, myfont& m)
{
    // Starting from a zeroed structure leaves each unnamed field at 0. The descent of 3 plays no
    // part in the line step of 13, which is ascent plus both leadings.
    m.tm = TEXTMETRIC{};
    m.tm.tmAscent = 10;
    m.tm.tmDescent = 3;
    m.tm.tmInternalLeading = 2;
    m.tm.tmExternalLeading = 1;
    m.tm.tmFirstChar = 32;
    m.tm.tmLastChar = 126;
    for (int c = 32; c <= 126; ++c)
        m.abc[char(c)] = ABCFLOAT{1, 8, 1};
}

// Replaces the default mask, so only the five listed properties count as set. The face name, with
// its terminator, must fit szFaceName because strcpy does not check the length.
CHARFORMAT format(LONG height, LONG offset, COLORREF colour, BYTE charset, const char* face)
{
    CHARFORMAT cf = CTextZar::defaultFormat();
    cf.dwMask = CFM_SIZE | CFM_OFFSET | CFM_COLOR | CFM_CHARSET | CFM_FACE;
    cf.yHeight = height;
    cf.yOffset = offset;
    cf.crTextColor = colour;
    cf.bCharSet = charset;
    cf.bPitchAndFamily = 0x31;
    std::strcpy(cf.szFaceName, face);
    return cf;
}

// Holds values of its own, including the face as a std::string, so a list taken from one text can
// still be compared after that text has been destroyed.
struct Format {
    int32_t height, offset;
    uint32_t colour;
    uint8_t charset, pitch;
    std::string face;
};

// The character formats of the editor, read character by character.
std::vector<Format> formats(CTextZar& t)
{
    std::vector<Format> out;
    CTxtED& ed = *t.editor();
    // One character is selected at a time because a wider selection could mix formats and have no
    // single answer. This moves the editor's selection and leaves the last character selected.
    for (long i = 0; i < ed.GetTextLength(); ++i) {
        ed.SetSel(i, i + 1);
        CHARFORMAT cf;
        ed.GetSelectionCharFormat(cf);
        out.push_back({cf.yHeight, cf.yOffset, cf.crTextColor, cf.bCharSet, cf.bPitchAndFamily, cf.szFaceName});
    }
    return out;
}

// The layout depends on the document version, which is shared by all figures, so a test that
// counts bytes must set the version before it calls this.
std::vector<uint8_t> record(CTextZar& t)
{
    CMemFile f;
    t.savefile(f);
    return f.bytes();
}

}  // namespace

class TextTest : public FigureTest {
protected:
    void SetUp() override
    {
        FigureTest::SetUp();
        CTextZar::setMetricsSource(fakeMetrics);
    }
    void TearDown() override
    {
        // The metrics source is static and would outlive this fixture. Clearing it keeps the fake
        // widths out of tests that run later in the same process.
        CTextZar::setMetricsSource({});
        FigureTest::TearDown();
    }

    // A text whose frame runs from (0, 0) to (width, -40) in the model.
    static std::unique_ptr<CTextZar> framed(double width)
    {
        auto t = std::make_unique<CTextZar>();
        t->setPtsBegin(P(0, 0));
        t->setMove(true, P(width, -40));
        t->create(P(width, -40));
        t->getCharge();
        return t;
    }

    // A frame wide and tall enough for one line of eight 10 point characters, painted
    // once on dc (the first paint makes the editor, shown: no characters).
    static std::unique_ptr<CTextZar> paintedFrame(CDC& dc)
    {
        auto t = std::make_unique<CTextZar>();
        t->setPtsBegin(P(0, 0));
        t->setMove(true, P(700, -120));
        t->create(P(700, -120));
        t->getCharge();
        t->draw(&dc);
        return t;
    }

    // The null device context is enough here because fakeMetrics never looks at its context or
    // font. The cast keeps a byte above 127 from arriving as a negative number.
    static void type(CTextZar& t, const std::string& s)
    {
        for (char c : s)
            t.drawtext(nullptr, uint8_t(c));
    }

    // Joins the characters in key order, which is reading order as long as the keys run from 0
    // without gaps.
    static std::string glyphs(const CTextZar& t)
    {
        std::string s;
        for (const auto& [k, g] : t.ltext)
            s += g.c;
        return s;
    }
};

// ---- the glyph list ------------------------------------------------------------------------

TEST_F(TextTest, glyphListEditingCases)
{
    // iter is the caret as a position between glyphs, from 0 before the first to n after the last,
    // so typing "ab" leaves it at 2.
    struct Case {
        const char* what;
        std::string typed;
        std::vector<std::string> moves;  // caret words, "back" for backspace, "+x" types x
        std::string glyphs;
        int32_t iter;
    };
    // Traced for the replacement case: typing "abcde" leaves the caret at 5, four lefts bring it
    // to 1, and three rights with the selection open bring it to 4. The x replaces b, c and d and
    // the caret ends behind it, at 2. Both backspace selections cover b and c, and either
    // direction must leave the caret at their start, 1.
    const std::vector<Case> cases = {
        {"typing ab", "ab", {}, "ab", 2},
        {"a glyph before the last", "ab", {"left", "+x"}, "axb", 2},
        // select glyphs 1 to 3 with Shift and type over them
        {"three selected glyphs replaced", "abcde",
         {"left", "left", "left", "left", "selStart", "right", "right", "right", "selStop", "+x"}, "axe", 2},
        {"backspace after selecting left to right", "abcde",
         {"left", "left", "left", "left", "selStart", "right", "right", "selStop", "back"}, "ade", 1},
        {"backspace after selecting right to left", "abcde",
         {"left", "left", "selStart", "left", "left", "selStop", "back"}, "ade", 1},
        {"backspace at the start", "ab", {"left", "left", "back"}, "ab", 0},
        {"left at 0 keeps 0", "a", {"left", "left"}, "a", 0},
        {"right at n keeps n", "ab", {"right"}, "ab", 2},
        {"end and home change nothing", "ab", {"left", "end", "home"}, "ab", 1},
        {"delete at the caret", "abc", {"left", "left", "delete"}, "ac", 1},
    };
    for (const Case& c : cases) {
        // Each case gets a new text, so neither a caret position nor an open selection carries
        // over from the case before.
        auto t = framed(1000);
        type(*t, c.typed);
        // Only "back" and the "+x" form have calls of their own. Any other word, "delete" and the
        // selection words included, goes to kbmovecurs as it stands.
        for (const std::string& m : c.moves) {
            if (m == "back") {
                t->deleteback(nullptr);
            } else if (m[0] == '+') {
                t->drawtext(nullptr, uint8_t(m[1]));
            } else {
                CString w(m);
                t->kbmovecurs(nullptr, w);
            }
        }
        EXPECT_EQ(glyphs(*t), c.glyphs) << c.what;
        EXPECT_EQ(t->iter, c.iter) << c.what;
        // keys 0 .. n - 1 without gaps
        int32_t k = 0;
        // Inserting or removing in the middle must renumber the glyphs behind it, otherwise a gap
        // or a doubled key would show here.
        for (const auto& [key, g] : t->ltext)
            EXPECT_EQ(key, k++) << c.what;
        // No case changes the format while typing, so the edits must leave exactly one entry in
        // fmap.
        EXPECT_EQ(t->fmap.size(), 1u) << c.what;
    }
}

TEST_F(TextTest, glyphsWrapAtTheRightEdgeAndBreakLines)
{
    auto t = framed(1000);
    // Corners 0 and 3 lie diagonally opposite. Taking the minimum and maximum of their coordinates
    // finds the edges whichever of the two is the upper left.
    CVector c0 = t->box.corner(0), c3 = t->box.corner(3);
    const CPoint a = c0, b = c3;
    const int left = std::min(a.x, b.x), top = std::min(a.y, b.y), right = std::max(a.x, b.x);
    // The division rounds down. In a frame 95 units wide fit would be 9: glyph 9 starts at 90 and
    // stays although it ends at 100, while glyph 10 would start at 100 and wraps. That is why fit
    // + 2 glyphs are typed, the last being the first to wrap.
    const int fit = (right - left) / 10;  // glyphs whose start stays within the frame
    type(*t, std::string(size_t(fit) + 2, 'a'));
    EXPECT_EQ(t->ltext[fit].v, CPoint(left + 10 * fit, top));
    EXPECT_EQ(t->ltext[fit + 1].v, CPoint(left, top + 13)) << "wraps, lowered by ascent + both leadings";

    auto u = framed(1000);
    type(*u, "a");
    // Each line break takes a key in the list too: a is 0, the breaks are 1 and 2, and b is 3. Two
    // steps of 13 give the 26 checked below.
    u->entertext(nullptr);
    u->entertext(nullptr);
    type(*u, "b");
    EXPECT_EQ(u->ltext[3].c, 'b');
    EXPECT_EQ(u->ltext[3].v, CPoint(left, top + 26)) << "two line breaks advance two lines";
}

TEST_F(TextTest, caretWordsStopAtBothEnds)
{
    auto t = framed(1000);
    type(*t, "abc");
    CString right("right"), left("left");
    const CPoint atEnd = t->kbmovecurs(nullptr, right);
    EXPECT_EQ(t->iter, 3);
    EXPECT_EQ(t->kbmovecurs(nullptr, right), atEnd);
    // Five presses for three glyphs, so the last two meet the start and must leave the caret at 0.
    for (int i = 0; i < 5; ++i)
        t->kbmovecurs(nullptr, left);
    EXPECT_EQ(t->iter, 0);
}

// ---- painting ------------------------------------------------------------------------------

TEST_F(TextTest, turnedTextInksOnlyInsideItsFrameAndEditorHidesIt)
{
    QImage img(400, 400, QImage::Format_RGB32);
    img.fill(Qt::white);
    auto dc = CDC::fromImage(img);
    // The view draws in its metric mapping, y up: the projected points are logical
    // units there, and the frame lands on the image only through that mapping.
    dc->SetMapMode(MM_LOMETRIC);
    auto t = paintedFrame(*dc);
    ASSERT_TRUE(t->WndVisible());
    t->editor()->SetWindowText("WWWWWWWW");
    t->draw(dc.get());
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            ASSERT_EQ(img.pixel(x, y), qRgb(255, 255, 255)) << "the editor shows the text";

    // draw leaves the text to the editor while that is visible, as the blank image has just shown.
    // Only after hiding it does the figure paint its own characters.
    t->editor()->ShowWindow(SW_HIDE);
    // The centre is taken from the box before the turn, and updatecore runs before the mesh
    // corners are read, so that they are those of the turned frame.
    CVector centre = t->box.center();
    t->setRotateCenter(centre);
    t->rotate(float(30 * M_PI / 180), -1);
    t->updatecore();
    CPoint p[4];
    for (int i = 0; i < 4; ++i) {
        CVector v = t->getMesh()->Vector(i);
        // The corner is first rounded to a logical point and then mapped to a pixel, so it can be
        // compared with image coordinates.
        p[i] = v;
        dc->LPtoDP(&p[i]);
    }
    // Pixel y grows downwards, so it is negated to give the usual angle. The absolute value below
    // accepts a turn in either direction.
    const double angle = std::atan2(-double(p[1].y - p[0].y), double(p[1].x - p[0].x));
    ASSERT_NEAR(std::abs(angle) * 180 / M_PI, 30, 1.0);
    t->draw(dc.get());
    // Ink only inside the turned frame (one pixel of tolerance on its edges).
    int ink = 0;
    // Measures the signed distance of a point from each edge, and sign makes the inner side
    // positive for either winding of the corners. For an edge from (0, 0) to (10, 0) with the
    // frame below it at larger y, the point (5, -2) has a cross product of -20 and a distance of
    // -2, so it is outside; (5, -1) gives -1 and passes.
    const auto inside = [&](double x, double y) {
        for (int i = 0; i < 4; ++i) {
            const CPoint a = p[i], b = p[(i + 1) % 4];
            const double cross = double(b.x - a.x) * (y - a.y) - double(b.y - a.y) * (x - a.x);
            const double len = std::hypot(double(b.x - a.x), double(b.y - a.y));
            const double sign = (double(p[1].x - p[0].x) * (p[2].y - p[0].y) - double(p[1].y - p[0].y) * (p[2].x - p[0].x)) > 0 ? 1 : -1;
            if (sign * cross / len < -1.5)
                return false;
        }
        return true;
    };
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != qRgb(255, 255, 255)) {
                ++ink;
                EXPECT_TRUE(inside(x, y)) << x << "," << y;
            }
    // Without a minimum of ink the loop above would also pass on a blank image.
    EXPECT_GT(ink, 20);
}

TEST_F(TextTest, charactersRaisedOrLoweredFarOutOfTheFrameAreLeftOutAndTheRestDraws)
{
    // A stored offset of about 1,500 km in twips, up and down: those characters land
    // beyond the pixel range and draw nothing; the plain one draws as ever.
    QImage img(400, 400, QImage::Format_RGB32);
    img.fill(Qt::white);
    auto dc = CDC::fromImage(img);
    dc->SetMapMode(MM_LOMETRIC);
    auto t = paintedFrame(*dc);
    t->editor()->SetWindowText("WWW");
    CTxtED& ed = *t->editor();
    // The middle W is raised and the last one lowered. The first keeps the default format and is
    // the one expected to leave ink.
    ed.SetSel(1, 2);
    ed.SetSelectionCharFormat(format(200, std::numeric_limits<int32_t>::max(), 0, 0, "Arial"));
    ed.SetSel(2, 3);
    // The smallest 32-bit value has no positive counterpart in 32 bits, so this covers more than
    // the mirror image of the raised character.
    ed.SetSelectionCharFormat(format(200, std::numeric_limits<int32_t>::min(), 0, 0, "Arial"));
    t->editor()->ShowWindow(SW_HIDE);
    t->draw(dc.get());
    int ink = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            ink += img.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_GT(ink, 10) << "the character at its place draws";
}

// ---- TEXTRECORD --------------------------------------------------------------------------------

TEST_F(TextTest, recordSizeRoundTripAndPerCharacterFormats)
{
    auto t = framed(300);
    t->assign(nullptr, P(0, 0), "abc", nullptr);
    // The qualified call writes only the base class part. Its size is where the text's own fields
    // start, so the checks hold whatever length the line record has.
    const size_t line = [&] {
        CMemFile f;
        t->CLine::savefile(f);
        return f.bytes().size();
    }();
    // The three formats differ in height, offset, colour, charset and face, so a field read from
    // the wrong character or the wrong position cannot match by chance.
    CTxtED& ed = *t->editor();
    ed.SetSel(0, 1);
    ed.SetSelectionCharFormat(format(200, 0, RGB(255, 0, 0), 0, "Arial"));
    ed.SetSel(1, 2);
    ed.SetSelectionCharFormat(format(400, 30, RGB(0, 128, 0), 2, "Courier New"));
    ed.SetSel(2, 3);
    ed.SetSelectionCharFormat(format(120, -20, RGB(0, 0, 255), 161, "Times New Roman"));
    t->setpara("right");

    CMesh::setDocumentVersion(2);
    const std::vector<uint8_t> bytes = record(*t);
    ASSERT_EQ(bytes.size() - line, 309u);  // 4 + 4 + 4 + 32 + 3 + 16 + 3 * 82
    // An independent reading of the fields after the line record.
    const uint8_t* q = bytes.data() + line;
    // Copies the four bytes because the fields follow the text without padding and need not be
    // aligned for an int32_t.
    const auto i32 = [](const uint8_t* p) { int32_t v; std::memcpy(&v, p, 4); return v; };
    EXPECT_EQ(i32(q), 3);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(q + 44), 3), "abc");
    EXPECT_EQ(q[47 + 14], 2) << "right alignment";
    // The characters start at 44 and take 3 bytes, and 16 more bytes follow, so the formats begin
    // at 63. At 82 bytes each, the second character's format is at 145.
    const uint8_t* c1 = q + 47 + 16 + 82;
    EXPECT_EQ(i32(c1), 400);
    EXPECT_EQ(i32(c1 + 4), 30);
    EXPECT_EQ(i32(c1 + 8), 30);
    EXPECT_EQ(uint32_t(i32(c1 + 12)), RGB(0, 128, 0));
    EXPECT_EQ(c1[16], 2);
    EXPECT_EQ(c1[18], 'C');
    EXPECT_EQ(c1[19], 'o');
    EXPECT_EQ(c1[20], 'o');

    CMemFile in(bytes, "drawing.tkd");
    CTextZar back(in, nullptr);
    // Equal bytes also prove that the reader drops nothing, the base class part included, since
    // both records were written in version 2.
    EXPECT_EQ(record(back), bytes) << "write, read, write gives the same bytes";
    const std::vector<Format> f = formats(back);
    ASSERT_EQ(f.size(), 3u);
    EXPECT_EQ(f[0].face, "Arial");
    EXPECT_EQ(f[1].height, 400);
    EXPECT_EQ(f[2].offset, -20);
    EXPECT_EQ(f[2].charset, 161);
    EXPECT_EQ(f[2].colour, RGB(0, 0, 255));
    EXPECT_EQ(back.getpara(), "right");

    // The same text loses 32 bytes in the older layout: 309 - 32 = 277.
    CMesh::setDocumentVersion(1);
    EXPECT_EQ(record(*t).size() - line, 277u) << "no reference height before version 2";
}

TEST_F(TextTest, readerRefusesCountsTheFileCannotHold)
{
    auto t = framed(300);
    t->assign(nullptr, P(0, 0), "abc", nullptr);
    CMemFile f0;
    t->CLine::savefile(f0);
    const size_t line = f0.bytes().size();
    // A negative count, one more than the three characters present, and a huge one. Each character
    // needs 1 + 82 bytes, so a count of 4 runs past the end, and 1 << 30 times that size no longer
    // fits 32 bits.
    for (int32_t n : {-1, 4, 1 << 30}) {
        std::vector<uint8_t> bytes = record(*t);
        std::memcpy(bytes.data() + line, &n, 4);
        CMemFile in(bytes, "drawing.tkd");
        EXPECT_THROW(CTextZar back(in, nullptr), CFileException) << n;
    }
    // Starting from an empty table shows that registerReaders alone is enough for readFigure to
    // build a text for type 6. The untouched record must also read without an exception.
    CLibS::resetReaders();
    CTextZar::registerReaders();
    std::vector<uint8_t> bytes = record(*t);
    CMemFile in(bytes, "drawing.tkd");
    std::unique_ptr<CFigure> read(CLibS::readFigure(6, in, nullptr));
    EXPECT_STREQ(read->getName(), "CTextZar");
}

// ---- copies ------------------------------------------------------------------------------------

TEST_F(TextTest, copiesKeepPerCharacterFormatsAndOwnTheirEditor)
{
    auto t = framed(300);
    t->assign(nullptr, P(0, 0), "xy", nullptr);
    t->editor()->SetSel(1, 2);
    // Only the second character is changed, so a copy that carried over a single format for the
    // whole text would fail.
    t->editor()->SetSelectionCharFormat(format(360, 10, RGB(1, 2, 3), 0, "Arial"));
    // Taken while the source still exists, because the last comparison is made after its
    // destruction.
    const std::vector<Format> want = formats(*t);
    std::unique_ptr<CFigure> copy(t->generateCopy());
    auto* c = dynamic_cast<CTextZar*>(copy.get());
    ASSERT_TRUE(c);
    EXPECT_EQ(formats(*c)[1].height, 360);
    CTextZar assigned;
    assigned = *t;
    // The assigned text must have an editor of its own. A shared one would be gone once the source
    // is destroyed below.
    EXPECT_NE(assigned.editor(), t->editor());
    EXPECT_EQ(formats(assigned)[1].face, "Arial");
    EXPECT_EQ(formats(assigned)[1].colour, RGB(1, 2, 3));
    t.reset();  // the copies keep what they own
    EXPECT_EQ(formats(*c)[1].offset, 10);
    EXPECT_EQ(formats(assigned)[0].height, want[0].height);
}

// Scaling every height at once (what the DXF reader does to keep a text's exact height)
// changes runs of one height together; each character must still end as if it had been
// scaled on its own, its other formats kept, in one paragraph and in several.
TEST_F(TextTest, scaledHeightsMatchScalingEachCharacterOnItsOwn)
{
    for (const char* text : {"abcdefg", "ab\r\ncd\r\nef"}) {
        SCOPED_TRACE(text);
        auto scaled = framed(300), reference = framed(300);
        for (CTextZar* t : {scaled.get(), reference.get()}) {
            t->assign(nullptr, P(0, 0), text, nullptr);
            CTxtED& ed = *t->editor();
            // The first two formats share a height but not a colour, so one run of equal height
            // spans a format change that scaling must not level out.
            const CHARFORMAT runs[] = {format(200, 0, RGB(255, 0, 0), 0, "Arial"),
                                       format(200, 0, RGB(0, 128, 0), 0, "Arial"),
                                       format(400, 15, RGB(0, 0, 255), 0, "Courier New")};
            const long n = ed.GetTextLength();
            for (long i = 0; i < n; ++i) {
                ed.SetSel(i, i + 1);
                // Characters 0 and 1 get the first format, 2 and 3 the second, and the rest the
                // third. With the last one set back, "abcdefg" has four characters of height 200,
                // two of 400 and one of 200.
                ed.SetSelectionCharFormat(runs[std::min<long>(i / 2, 2)]);
            }
            ed.setCharHeight(n - 1, 200);  // a last run of the first height again
        }
        CTxtED& ref = *reference->editor();
        // The reference goes through the single-character path, where 200 becomes 274 and 400
        // becomes 548.
        for (long i = 0; i < ref.GetTextLength(); ++i)
            ref.setCharHeight(i, ref.charHeight(i) * 1.37);
        scaled->editor()->scaleHeights(1.37);
        for (long i = 0; i < ref.GetTextLength(); ++i)
            EXPECT_EQ(scaled->editor()->charHeight(i), ref.charHeight(i)) << "character " << i;
        CMesh::setDocumentVersion(2);
        // The heights were compared above; the whole records add colours, offsets, faces and the
        // text itself.
        EXPECT_EQ(record(*scaled), record(*reference));
    }
}

// ---- DXF ---------------------------------------------------------------------------------------

namespace {

// The running test's name is part of the path, so different tests do not overwrite each other's
// file. It can only be called while a test is running.
std::vector<std::string> dxfLines(CTextZar& t)
{
    const std::string path = testing::TempDir() + testing::UnitTest::GetInstance()->current_test_info()->name() + ".dxf";
    {
        CStdioFile f(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeText);
        t.savefiledxf(f);
        // The file is closed before it is opened for reading, so that everything written has
        // reached it.
        f.Close();
    }
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);
    return lines;
}

std::vector<std::string> values(const std::vector<std::string>& lines, const std::string& code)
{
    std::vector<std::string> out;
    for (size_t i = 0; i + 1 < lines.size(); i += 2)
        if (lines[i] == code)
            out.push_back(lines[i + 1]);
    return out;
}

}  // namespace

TEST_F(TextTest, dxfEntityByLength)
{
    struct Case {
        size_t n;
        const char* entity;
        size_t threes;
        size_t lastLength;
    };
    // Up to 254 characters fit a TEXT. Beyond that, full pieces of 255 go to group 3 and the
    // remainder to group 1: 600 is 2 * 255 + 90, and 255 leaves an empty remainder that must still
    // be written.
    for (const Case& c : {Case{254, "TEXT", 0, 254}, Case{255, "MTEXT", 1, 0}, Case{600, "MTEXT", 2, 90}}) {
        auto t = framed(300);
        t->assign(nullptr, P(0, 0), CString(std::string(c.n, 'q')), nullptr);
        const std::vector<std::string> l = dxfLines(*t);
        ASSERT_FALSE(l.empty());
        EXPECT_EQ(l[1], c.entity) << c.n;
        EXPECT_EQ(values(l, "  3").size(), c.threes) << c.n;
        ASSERT_EQ(values(l, "  1").size(), 1u);
        EXPECT_EQ(values(l, "  1")[0].size(), c.lastLength) << c.n;
        // 200 twips, 15 to a unit in a view of one pixel a unit: an em of 13.333333 units,
        // of which Tahoma's capitals (DejaVu Sans here, its H 1493 of 2048 units high)
        // fill 9.72.
        EXPECT_EQ(values(l, " 40")[0], "9.72") << "the capitals' height";
    }
}

TEST_F(TextTest, dxfAlignmentAndLineBreaks)
{
    auto t = framed(300);
    // Two lines keep their lines: an MTEXT with its paragraph mark, attached at the top.
    t->assign(nullptr, P(0, 0), "one\rtwo", nullptr);
    std::vector<std::string> l = dxfLines(*t);
    EXPECT_EQ(l[1], "MTEXT");
    EXPECT_EQ(values(l, "  1")[0], "one\\Ptwo");
    EXPECT_EQ(values(l, " 71")[0], "     1");
    t->assign(nullptr, P(0, 0), "one two", nullptr);
    l = dxfLines(*t);
    EXPECT_EQ(values(l, "  1")[0], "one two");
    EXPECT_EQ(values(l, " 72")[0], "     0");
    EXPECT_TRUE(values(l, " 11").empty());
    // Centre and right need the second alignment point of group 11. Justify is written like left
    // alignment, with 72 at 0 and no second point.
    for (const char* word : {"justify", "center", "right"}) {
        t->setpara(word);
        l = dxfLines(*t);
        const std::string want = std::string(word) == "center" ? "     1" : std::string(word) == "right" ? "     2" : "     0";
        EXPECT_EQ(values(l, " 72")[0], want) << word;
        EXPECT_EQ(values(l, " 11").size(), std::string(word) == "justify" ? 0u : 1u) << word;
    }
    // With 301 characters before the b, the break falls behind the first piece of 255, so its mark
    // must turn up in the closing group 1.
    t->assign(nullptr, P(0, 0), CString(std::string(300, 'a') + "\r" + "b"), nullptr);
    l = dxfLines(*t);
    EXPECT_EQ(values(l, "  1")[0].substr(values(l, "  1")[0].size() - 3), "\\Pb");
}

// Writes a text and a long text for check_text_dxf.py, which reads them back with ezdxf.
TEST_F(TextTest, DxfExportForAnIndependentReader)
{
    // ctest sets ZAR_DXF_OUT and reads the file back with ezdxf; run alone, the file
    // goes to the temporary folder and only the writing is checked.
    const char* env = std::getenv("ZAR_DXF_OUT");
    // An empty variable counts as unset, so the files never land in the root folder.
    const std::string dir = env && *env ? std::string(env) : (std::filesystem::temp_directory_path() / "zar_text_dxf").string();
    auto a = framed(300);
    a->assign(nullptr, P(0, 0), "Hello", nullptr);
    // Handles identify entities within a drawing, so the two texts need different ones.
    std::string ha = "5A", hb = "5B";
    a->setHandle(ha);
    auto b = framed(300);
    b->assign(nullptr, P(0, 0), CString(std::string(600, 'm')), nullptr);
    b->setHandle(hb);
    CVector pa = a->getMesh()->getVector(0.0f), pb = b->getMesh()->getVector(0.0f);
    std::filesystem::create_directories(dir);
    writeEntitiesDxf(dir + "/texts.dxf", {a.get(), b.get()});
    // Writes the start points of both meshes, x before y and the short text first. The unnamed
    // stream closes at the end of the statement, so the file is complete by then.
    std::ofstream(dir + "/texts.txt") << pa.x << " " << pa.y << " " << pb.x << " " << pb.y << "\n";
    std::ifstream in(dir + "/texts.dxf");
    ASSERT_TRUE(in.good());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The line breaks around the word matter: a bare search for TEXT would also find MTEXT.
    EXPECT_NE(text.find("\nTEXT\n"), std::string::npos);
    EXPECT_NE(text.find("\nMTEXT\n"), std::string::npos);
    EXPECT_NE(text.find("\nHello\n"), std::string::npos);
}
