// The plain form of a rich-text control's content (CTxtED::Plain): its characters,
// runs of character formats and paragraph formats, kept without a QTextDocument, and
// the format fields as the control's Qt formats hold them (RichChars, RichPara). A
// control stays in this form until an editor widget needs the document; its layout
// is made in a document of the moment and kept as character positions only.
#pragma once

#include "platform/RichText.h"

#include <cstdint>
#include <string>
#include <vector>

class QFont;
class QTextBlockFormat;
class QTextCharFormat;

// The fields of a character format that the control puts in a Qt character format,
// each set or not as there: merging takes over the fields another sets. Fields not
// set stay zero, so that equal formats compare equal.
struct RichChars {
    enum Field : uint16_t {
        kHeightSet = 1,
        kOffsetSet = 2,
        kCharSetSet = 4,
        kPitchSet = 8,
        kFaceSet = 16,
        kColourSet = 32,
        kBoldSet = 64,
        kItalicSet = 128,
        kUnderlineSet = 256,
        kStrikeOutSet = 512
    };
    uint16_t set = 0;
    uint8_t charSet = 0;
    uint8_t pitch = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    uint8_t faceLength = 0;   // bytes of face, up to the first zero (a full field has none)
    int32_t offset = 0;       // twips
    COLORREF colour = 0;
    double height = 0;        // twips, with the fraction a zoom leaves
    char face[LF_FACESIZE] = {};

    bool operator==(const RichChars&) const = default;
    void merge(const RichChars& o);
    // The fields of cf that its mask names.
    static RichChars of(const CHARFORMAT& cf);
    // The character format these fields give; fields not set come from fallback.
    CHARFORMAT format(const CHARFORMAT& fallback) const;
    void toQt(QTextCharFormat& f) const;
    static RichChars fromQt(const QTextCharFormat& f);
};

// The paragraph fields the control puts in a Qt block format.
struct RichPara {
    enum Field : uint8_t { kNumberingSet = 1, kStartSet = 2, kRightSet = 4, kOffsetSet = 8, kAlignmentSet = 16 };
    uint8_t set = 0;
    WORD numbering = 0;
    WORD alignment = 0;
    LONG start = 0;
    LONG right = 0;
    LONG offset = 0;

    bool operator==(const RichPara&) const = default;
    void merge(const RichPara& o);
    static RichPara of(const PARAFORMAT& pf);
    // Every field, left alignment where none is set.
    PARAFORMAT format() const;
    void toQt(QTextBlockFormat& f) const;
    static RichPara fromQt(const QTextBlockFormat& f);
};

// What a hidden control paints (CTxtED::Shown): each character that leaves ink (not
// a break or a space) with its place in the layout and its format, laid out for one
// state of the text and its formats, one frame width and one scale of the heights.
struct CTxtED::Shown {
    struct Char {
        CPoint pos;         // the left end of its baseline, layout pixels from the top-left
        uint16_t font = 0;  // index into fonts
        char c = 0;
        uint8_t spaces = 0;  // spaces between it and the character before it on its line
    };
    uint32_t edits = 0;     // the control's change count and its content's revision
    uint32_t revision = 0;
    int frame = -1;         // the frame's width, layout pixels
    double scale = 0;
    int lines = 0;          // lines of the layout
    // The frame's width in heights the breaks were found for, and the characters
    // that start a line there (kept for other scales; see setWrapInHeights).
    double wrapHeights = 0;
    bool fixedBreaks = false;
    std::vector<int32_t> breaks;
    std::vector<Char> chars;
    // The characters' formats, each once, their heights the scaled ones rounded to
    // whole twips as the font takes them.
    std::vector<CHARFORMAT> fonts;
};

// The pixels of a character height in twips at dpi, at least one.
int twipsToPixels(double twips, int dpi);
// The font of a document whose default character format is def.
QFont documentFont(const QFont& base, const CHARFORMAT& def);

struct CTxtED::Plain {
    struct Run {
        int32_t start = 0;
        RichChars chars;
    };
    // One byte a character as the control answers them: '\r' a paragraph break,
    // '\n' a line break inside a paragraph.
    std::string text;
    // The formats of the characters, paragraph breaks included, each run from its
    // start to the next one's; adjacent runs differ.
    std::vector<Run> runs;
    // The character format of the first paragraph; each other paragraph has the one
    // of the break before it.
    RichChars firstBlock;
    std::vector<RichPara> paras = std::vector<RichPara>(1);
    // Counts the changes; the layout below is that of revision laidRevision at a
    // frame laidFrame pixels wide.
    uint32_t revision = 0;
    uint32_t laidRevision = UINT32_MAX;
    int laidFrame = -1;
    std::vector<CPoint> positions;  // each character's baseline start, and the end
    int lines = 0;

    long length() const { return long(text.size()); }
    // The format a document answers for character i: its run's; a paragraph break
    // and the end of the text answer their paragraph's character format; nothing
    // outside the text.
    RichChars formatAt(long i) const;
    // The paragraph of character position i.
    size_t paragraphOf(long i) const;
    // The characters [a, b) hold a paragraph break.
    bool breaksIn(long a, long b) const;
    void mergeChars(long a, long b, const RichChars& m);
    // s (in the form of text) inserted at at, every character in the format f; each
    // new paragraph takes the paragraph format of the one it is cut from.
    void insert(long at, const std::string& s, const RichChars& f);
    // Removes [a, b), which holds no paragraph break.
    void erase(long a, long b);
    void mergeParas(size_t from, size_t to, const RichPara& m);
    // The same content put into d, an empty document.
    void build(QTextDocument& d) const;

private:
    // The index of the run that starts at i (0 <= i <= length), split there if
    // needed; runs.size() at the end.
    size_t split(long i);
    // Joins equal neighbours among the runs from - 1 to to.
    void join(size_t from, size_t to);
    const RichChars& runAt(long i) const;
};
