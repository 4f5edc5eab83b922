// The plain form of a rich-text control: the format fields as the control's Qt formats
// hold them (the user properties carry what Qt has no place for), and the characters
// with runs of formats and paragraphs, edited as a QTextDocument edits them.
#include "platform/RichTextPlain.h"

#include "platform/FontFace.h"
#include "platform/Truncate.h"

#include <QFont>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// These ids share one range above QTextFormat::UserProperty, so character and paragraph fields
// stay distinct even though they go into different kinds of format. Each holds the raw value
// beside or instead of a Qt property, and its presence is what fromQt takes as "set".
enum Prop {
    kHeight = QTextFormat::UserProperty + 1,  // double, twips
    kOffset,                                  // int, twips
    kCharSet,                                 // int
    kPitch,                                   // int
    kFace,                                    // QByteArray, the face as given
    kNumbering,                               // paragraph: int
    kStartIndent,                             // paragraph: int, twips
    kRightIndent,                             // paragraph: int, twips
    kParaOffset,                              // paragraph: int, twips
    kAlignment                                // paragraph: int, as stored
};

constexpr int kScreenDpi = CTxtED::kLayoutDpi;
constexpr QChar kLineBreak(0x2028);

// A COLORREF keeps red in the low byte, so 0x0000FF becomes red 255 with green and blue 0.
QColor toQColor(COLORREF c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

COLORREF fromQColor(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

}  // namespace

// An inch is 1440 twips, so 240 twips at 96 dpi are 240 * 96 / 1440 = 16 pixels. Zero and negative
// heights come out as 1, since Qt refuses a pixel size of zero or less; callers pass the absolute
// value when the sign does not matter.
int twipsToPixels(double twips, int dpi) { return std::max(1, roundInt32(twips * dpi / 1440.0)); }

// Family and pixel size are replaced by those of def; everything else in base, such as its weight
// or style hints, carries over.
QFont documentFont(const QFont& base, const CHARFORMAT& def)
{
    QFont font = base;
    font.setFamilies(QStringList{fontFamily(def.szFaceName)});
    font.setPixelSize(twipsToPixels(std::abs(double(def.yHeight)), kScreenDpi));
    return font;
}

// ---- character formats ------------------------------------------------------------------

void RichChars::merge(const RichChars& o)
{
    if (o.set & kHeightSet)
        height = o.height;
    if (o.set & kOffsetSet)
        offset = o.offset;
    if (o.set & kCharSetSet)
        charSet = o.charSet;
    if (o.set & kPitchSet)
        pitch = o.pitch;
    if (o.set & kFaceSet) {
        // The whole array is copied, zero tail included. Copying just faceLength bytes would leave
        // the end of a longer old name behind, and operator== would then tell equal faces apart.
        std::memcpy(face, o.face, sizeof face);
        faceLength = o.faceLength;
    }
    if (o.set & kColourSet)
        colour = o.colour;
    if (o.set & kBoldSet)
        bold = o.bold;
    if (o.set & kItalicSet)
        italic = o.italic;
    if (o.set & kUnderlineSet)
        underline = o.underline;
    if (o.set & kStrikeOutSet)
        strikeOut = o.strikeOut;
    set |= o.set;
}

// A field whose mask bit is clear stays zero and unset, whatever cf holds there. A mask bit with
// its effect bit clear means "set to off": CFM_BOLD without CFE_BOLD gives kBoldSet with bold
// false, which turns bold off when merged.
RichChars RichChars::of(const CHARFORMAT& cf)
{
    RichChars r;
    if (cf.dwMask & CFM_SIZE) {
        r.set |= kHeightSet;
        r.height = double(cf.yHeight);
    }
    if (cf.dwMask & CFM_OFFSET) {
        r.set |= kOffsetSet;
        r.offset = cf.yOffset;
    }
    if (cf.dwMask & CFM_CHARSET) {
        // The pitch has no mask bit of its own, so it comes along with either the character set or
        // the face.
        r.set |= kCharSetSet | kPitchSet;
        r.charSet = cf.bCharSet;
        r.pitch = cf.bPitchAndFamily;
    }
    if (cf.dwMask & CFM_FACE) {
        r.set |= kFaceSet | kPitchSet;
        // strnlen stops at the field's size, so a name that fills it without a terminator is taken
        // whole. r.face starts zeroed, which leaves the tail clean for comparison.
        r.faceLength = uint8_t(strnlen(cf.szFaceName, LF_FACESIZE));
        std::memcpy(r.face, cf.szFaceName, r.faceLength);
        r.pitch = cf.bPitchAndFamily;
    }
    if (cf.dwMask & CFM_COLOR) {
        r.set |= kColourSet;
        // The top byte is dropped because QColor carries just the three channels back; with it
        // kept, a colour that went through a document would no longer compare equal.
        r.colour = cf.crTextColor & 0xFFFFFF;
    }
    if (cf.dwMask & CFM_BOLD) {
        r.set |= kBoldSet;
        r.bold = (cf.dwEffects & CFE_BOLD) != 0;
    }
    if (cf.dwMask & CFM_ITALIC) {
        r.set |= kItalicSet;
        r.italic = (cf.dwEffects & CFE_ITALIC) != 0;
    }
    if (cf.dwMask & CFM_UNDERLINE) {
        r.set |= kUnderlineSet;
        r.underline = (cf.dwEffects & CFE_UNDERLINE) != 0;
    }
    if (cf.dwMask & CFM_STRIKEOUT) {
        r.set |= kStrikeOutSet;
        r.strikeOut = (cf.dwEffects & CFE_STRIKEOUT) != 0;
    }
    return r;
}

CHARFORMAT RichChars::format(const CHARFORMAT& fallback) const
{
    CHARFORMAT cf = fallback;
    // The mask is the same whatever is set here, because fallback has already supplied the
    // remaining values.
    cf.dwMask = CFM_SIZE | CFM_COLOR | CFM_FACE | CFM_CHARSET | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE |
                CFM_STRIKEOUT;
    if (set & kHeightSet)
        cf.yHeight = LONG(std::lround(height));
    if (set & kOffsetSet)
        cf.yOffset = offset;
    if (set & kCharSetSet)
        cf.bCharSet = charSet;
    if (set & kPitchSet)
        cf.bPitchAndFamily = pitch;
    if (set & kFaceSet) {
        // Clearing first removes the rest of a longer fallback name. The copy stops one byte short
        // of the field, so the result is terminated even when face fills all of its bytes.
        std::memset(cf.szFaceName, 0, sizeof cf.szFaceName);
        std::memcpy(cf.szFaceName, face, std::min<size_t>(faceLength, LF_FACESIZE - 1));
    }
    if (set & kColourSet)
        cf.crTextColor = colour;
    // Underline and strike-out count only beside a weight or a slant, as the editor
    // gives its effects.
    if (set & (kBoldSet | kItalicSet)) {
        // The effects are rebuilt from zero, so fallback's are dropped as a whole: with just
        // kBoldSet and bold true, an italic fallback gives bold without italic. When neither
        // weight nor slant is set, fallback's effects stand untouched, even if underline is set
        // here.
        DWORD e = 0;
        if ((set & kBoldSet) && bold)
            e |= CFE_BOLD;
        if ((set & kItalicSet) && italic)
            e |= CFE_ITALIC;
        if ((set & kUnderlineSet) && underline)
            e |= CFE_UNDERLINE;
        if ((set & kStrikeOutSet) && strikeOut)
            e |= CFE_STRIKEOUT;
        cf.dwEffects = e;
    }
    return cf;
}

void RichChars::toQt(QTextCharFormat& f) const
{
    if (set & kHeightSet) {
        // The exact height is stored beside the pixel size because rounding cannot be undone: at
        // 96 dpi, 195 and 200 twips both give 13 pixels.
        f.setProperty(kHeight, height);
        f.setProperty(QTextFormat::FontPixelSize, twipsToPixels(std::abs(height), kScreenDpi));
    }
    if (set & kOffsetSet)
        f.setProperty(kOffset, int(offset));
    if (set & kCharSetSet)
        f.setProperty(kCharSet, int(charSet));
    if (set & kPitchSet)
        f.setProperty(kPitch, int(pitch));
    if (set & kFaceSet) {
        // The length is passed explicitly, since a face that fills its array has no terminator to
        // stop at.
        const QByteArray name(face, faceLength);
        f.setProperty(kFace, name);
        // Laid out in the family the characters are painted in (the face as given
        // stays in kFace).
        f.setFontFamilies(QStringList{fontFamily(std::string_view(name.constData(), size_t(name.size())))});
    }
    if (set & kColourSet)
        f.setForeground(toQColor(colour));
    // Off is written as an explicit Normal, so that fromQt finds the property and keeps "set to
    // off" apart from "not set".
    if (set & kBoldSet)
        f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    if (set & kItalicSet)
        f.setFontItalic(italic);
    if (set & kUnderlineSet)
        f.setFontUnderline(underline);
    if (set & kStrikeOutSet)
        f.setFontStrikeOut(strikeOut);
}

// Height, offset, character set, pitch and face are read from the user properties alone, so a
// format with just a Qt pixel size or family yields none of them. Colour and effects have no such
// copy and are read from Qt's own properties.
RichChars RichChars::fromQt(const QTextCharFormat& f)
{
    RichChars r;
    if (f.hasProperty(kHeight)) {
        r.set |= kHeightSet;
        r.height = f.doubleProperty(kHeight);
    }
    if (f.hasProperty(kOffset)) {
        r.set |= kOffsetSet;
        r.offset = f.intProperty(kOffset);
    }
    if (f.hasProperty(kCharSet)) {
        r.set |= kCharSetSet;
        r.charSet = uint8_t(f.intProperty(kCharSet));
    }
    if (f.hasProperty(kPitch)) {
        r.set |= kPitchSet;
        r.pitch = uint8_t(f.intProperty(kPitch));
    }
    if (f.hasProperty(kFace)) {
        const QByteArray name = f.property(kFace).toByteArray();
        r.set |= kFaceSet;
        r.faceLength = uint8_t(std::min<qsizetype>(name.size(), LF_FACESIZE));
        std::memcpy(r.face, name.constData(), r.faceLength);
    }
    if (f.hasProperty(QTextFormat::ForegroundBrush)) {
        r.set |= kColourSet;
        r.colour = fromQColor(f.foreground().color());
    }
    if (f.hasProperty(QTextFormat::FontWeight)) {
        r.set |= kBoldSet;
        // A weight between Normal and Bold, such as DemiBold, counts as not bold.
        r.bold = f.fontWeight() >= QFont::Bold;
    }
    if (f.hasProperty(QTextFormat::FontItalic)) {
        r.set |= kItalicSet;
        r.italic = f.fontItalic();
    }
    // setFontUnderline stores its value as an underline style, so that is the property whose
    // presence shows the field was set.
    if (f.hasProperty(QTextFormat::TextUnderlineStyle)) {
        r.set |= kUnderlineSet;
        r.underline = f.fontUnderline();
    }
    if (f.hasProperty(QTextFormat::FontStrikeOut)) {
        r.set |= kStrikeOutSet;
        r.strikeOut = f.fontStrikeOut();
    }
    return r;
}

// ---- paragraph formats -----------------------------------------------------------------

void RichPara::merge(const RichPara& o)
{
    if (o.set & kNumberingSet)
        numbering = o.numbering;
    if (o.set & kStartSet)
        start = o.start;
    if (o.set & kRightSet)
        right = o.right;
    if (o.set & kOffsetSet)
        offset = o.offset;
    if (o.set & kAlignmentSet)
        alignment = o.alignment;
    set |= o.set;
}

RichPara RichPara::of(const PARAFORMAT& pf)
{
    RichPara r;
    if (pf.dwMask & PFM_NUMBERING) {
        r.set |= kNumberingSet;
        r.numbering = pf.wNumbering;
    }
    if (pf.dwMask & PFM_STARTINDENT) {
        r.set |= kStartSet;
        r.start = pf.dxStartIndent;
    }
    if (pf.dwMask & PFM_RIGHTINDENT) {
        r.set |= kRightSet;
        r.right = pf.dxRightIndent;
    }
    if (pf.dwMask & PFM_OFFSET) {
        r.set |= kOffsetSet;
        r.offset = pf.dxOffset;
    }
    if (pf.dwMask & PFM_ALIGNMENT) {
        r.set |= kAlignmentSet;
        r.alignment = pf.wAlignment;
    }
    return r;
}

PARAFORMAT RichPara::format() const
{
    PARAFORMAT pf;
    pf.dwMask = PFM_STARTINDENT | PFM_RIGHTINDENT | PFM_OFFSET | PFM_ALIGNMENT | PFM_NUMBERING;
    pf.wNumbering = numbering;
    pf.dxStartIndent = start;
    pf.dxRightIndent = right;
    pf.dxOffset = offset;
    // An unset alignment holds 0, which is not PFA_LEFT; the other fields can give their zero as
    // it is.
    pf.wAlignment = (set & kAlignmentSet) ? alignment : PFA_LEFT;
    return pf;
}

// Numbering, indents and offset go into user properties alone, which Qt's layout ignores. The
// alignment is the one field that also becomes a Qt property.
void RichPara::toQt(QTextBlockFormat& f) const
{
    if (set & kNumberingSet)
        f.setProperty(kNumbering, int(numbering));
    if (set & kStartSet)
        f.setProperty(kStartIndent, int(start));
    if (set & kRightSet)
        f.setProperty(kRightIndent, int(right));
    if (set & kOffsetSet)
        f.setProperty(kParaOffset, int(offset));
    if (set & kAlignmentSet) {
        // The stored value is kept because the switch below loses it: a value it does not know is
        // laid out as left, yet fromQt still gives it back unchanged.
        f.setProperty(kAlignment, int(alignment));
        switch (alignment) {
        case PFA_RIGHT: f.setAlignment(Qt::AlignRight); break;
        case PFA_CENTER: f.setAlignment(Qt::AlignHCenter); break;
        case PFA_JUSTIFY: f.setAlignment(Qt::AlignJustify); break;
        default: f.setAlignment(Qt::AlignLeft); break;
        }
    }
}

RichPara RichPara::fromQt(const QTextBlockFormat& f)
{
    RichPara r;
    if (f.hasProperty(kNumbering)) {
        r.set |= kNumberingSet;
        r.numbering = WORD(f.intProperty(kNumbering));
    }
    if (f.hasProperty(kStartIndent)) {
        r.set |= kStartSet;
        r.start = f.intProperty(kStartIndent);
    }
    if (f.hasProperty(kRightIndent)) {
        r.set |= kRightSet;
        r.right = f.intProperty(kRightIndent);
    }
    if (f.hasProperty(kParaOffset)) {
        r.set |= kOffsetSet;
        r.offset = f.intProperty(kParaOffset);
    }
    if (f.hasProperty(kAlignment)) {
        r.set |= kAlignmentSet;
        r.alignment = WORD(f.intProperty(kAlignment));
    }
    return r;
}

// ---- the characters ----------------------------------------------------------------------

const RichChars& CTxtED::Plain::runAt(long i) const
{
    // The first run starting after i is found and the one before it covers i: with starts 0, 5 and
    // 9, position 5 finds the run at 9 and steps back to the one at 5. There must be a run
    // starting at or before i, or prev would step before the first.
    auto it = std::upper_bound(runs.begin(), runs.end(), i, [](long at, const Run& r) { return at < r.start; });
    return std::prev(it)->chars;
}

RichChars CTxtED::Plain::formatAt(long i) const
{
    const long n = length();
    if (i < 0 || i > n)
        return RichChars();
    if (i < n && text[size_t(i)] != '\r')
        return runAt(i);
    // A break is no character of its paragraph's runs: it answers the paragraph's
    // format, which is that of the break before it.
    const size_t before = i > 0 ? text.rfind('\r', size_t(i - 1)) : std::string::npos;
    return before == std::string::npos ? firstBlock : runAt(long(before));
}

// The breaks before i are counted, so a break belongs to the paragraph it ends: in "ab\rcd"
// position 2 is in paragraph 0 and position 3 in paragraph 1. The cost grows with i.
size_t CTxtED::Plain::paragraphOf(long i) const
{
    i = std::clamp(i, 0L, length());
    return size_t(std::count(text.begin(), text.begin() + i, '\r'));
}

bool CTxtED::Plain::breaksIn(long a, long b) const
{
    a = std::clamp(a, 0L, length());
    // b is held at or above the clamped a, so a reversed range counts as empty.
    b = std::clamp(b, a, length());
    return std::find(text.begin() + a, text.begin() + b, '\r') != text.begin() + b;
}

// A split leaves two neighbours with equal formats, which breaks the rule that adjacent runs
// differ; each caller therefore ends with join.
size_t CTxtED::Plain::split(long i)
{
    auto it = std::lower_bound(runs.begin(), runs.end(), i, [](const Run& r, long at) { return r.start < at; });
    if (it != runs.end() && it->start == i)
        return size_t(it - runs.begin());
    if (i >= length() || it == runs.begin())
        return size_t(it - runs.begin());
    // With runs starting at 0 and 5 and i = 3, the search stops at index 1; a copy of run 0
    // starting at 3 goes in there, and 1 is returned.
    const size_t at = size_t(it - runs.begin());
    Run r = runs[at - 1];
    r.start = int32_t(i);
    runs.insert(runs.begin() + long(at), r);
    return at;
}

void CTxtED::Plain::join(size_t from, size_t to)
{
    // Only the runs an edit touched and their neighbours can have become equal: a
    // text of many runs edited a character at a time stays linear.
    const size_t lo = from > 0 ? from - 1 : 0;
    const size_t hi = std::min(to + 1, runs.size());
    if (lo + 1 >= hi)
        return;
    // The runs are compacted in place: one equal to the last kept is skipped, any other moves
    // down. Dropping the later run of a pair needs no change of start, since a run reaches to the
    // start of the next one kept.
    size_t kept = lo + 1;
    for (size_t k = lo + 1; k < hi; ++k)
        if (!(runs[k].chars == runs[kept - 1].chars))
            runs[kept++] = runs[k];
    runs.erase(runs.begin() + long(kept), runs.begin() + long(hi));
}

void CTxtED::Plain::mergeChars(long a, long b, const RichChars& m)
{
    if (a >= b)
        return;
    // The order matters: splitting at b inserts behind from and leaves it valid, whereas splitting
    // at a afterwards could shift the index found for b.
    const size_t from = split(a);
    const size_t to = split(b);
    for (size_t k = from; k < to; ++k)
        runs[k].chars.merge(m);
    join(from, to);
    ++revision;
}

void CTxtED::Plain::insert(long at, const std::string& s, const RichChars& f)
{
    if (s.empty())
        return;
    const size_t para = paragraphOf(at);
    // The run that begins at the insertion point, and those after it, move up by the inserted
    // length. At the end of the text k is runs.size() and nothing moves.
    const size_t k = split(at);
    for (size_t j = k; j < runs.size(); ++j)
        runs[j].start += int32_t(s.size());
    runs.insert(runs.begin() + long(k), Run{int32_t(at), f});
    text.insert(size_t(at), s);
    const long breaks = std::count(s.begin(), s.end(), '\r');
    // One paragraph is added per inserted break, which keeps paras one longer than the number of
    // breaks in text; build indexes paras by that rule.
    paras.insert(paras.begin() + long(para) + 1, size_t(breaks), paras[para]);
    // This compares the new run with both neighbours. Text inserted in the middle of a run with
    // that run's own format makes three equal pieces, which become one again.
    join(k, k + 1);
    ++revision;
}

void CTxtED::Plain::erase(long a, long b)
{
    if (a >= b)
        return;
    const size_t from = split(a);
    const size_t to = split(b);
    // paras is not touched here, so a break within the range would leave one paragraph too many.
    runs.erase(runs.begin() + long(from), runs.begin() + long(to));
    for (size_t j = from; j < runs.size(); ++j)
        runs[j].start -= int32_t(b - a);
    text.erase(size_t(a), size_t(b - a));
    // After the removal, the runs at from - 1 and from are the one pair that newly meet.
    join(from, from);
    ++revision;
}

// Unlike the character ranges, to is inclusive, and indexes past the last paragraph are ignored.
void CTxtED::Plain::mergeParas(size_t from, size_t to, const RichPara& m)
{
    for (size_t k = from; k <= to && k < paras.size(); ++k)
        paras[k].merge(m);
    ++revision;
}

void CTxtED::Plain::build(QTextDocument& d) const
{
    QTextCursor c(&d);
    QTextCharFormat first;
    firstBlock.toQt(first);
    // An empty document already has one block, so the first paragraph's formats are set on it and
    // blocks are inserted just for the breaks.
    c.setBlockCharFormat(first);
    QTextBlockFormat block;
    paras[0].toQt(block);
    c.setBlockFormat(block);
    size_t para = 0;
    QString run;
    for (size_t k = 0; k < runs.size(); ++k) {
        QTextCharFormat f;
        runs[k].chars.toQt(f);
        const size_t end = k + 1 < runs.size() ? size_t(runs[k + 1].start) : text.size();
        for (size_t i = size_t(runs[k].start); i < end; ++i) {
            const char ch = text[i];
            if (ch != '\r') {
                // Qt takes U+2028 as a line break within a block. The cast to uint8_t maps a byte
                // above 127 to the character of the same number, where a signed char would turn
                // negative.
                run.append(ch == '\n' ? kLineBreak : QChar(uint8_t(ch)));
                continue;
            }
            // The pending characters go in before the block, so that they land in the paragraph
            // the break ends.
            if (!run.isEmpty())
                c.insertText(run, f);
            run.clear();
            QTextBlockFormat next;
            paras[++para].toQt(next);
            // The break's own format becomes the new block's character format, the same one
            // formatAt answers for that paragraph's end.
            c.insertBlock(next, f);
        }
        // The buffer is emptied at the end of each run, because the next run's characters need a
        // different format.
        if (!run.isEmpty())
            c.insertText(run, f);
        run.clear();
    }
}
