// The DXF record scanner. The input is read line by line (CR LF or LF line ends) in
// chunks; at every line start each record shape is tried, the longest match wins (the
// earlier shape on a tie), and lines that begin no shape are skipped. Values of the
// matched record go to the code maps as its token prescribes.
#include "dxf/dxf.h"

#include <algorithm>
#include <bitset>
#include <charconv>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string_view>

FILE* dxfin = nullptr;
FILE* dxfout = nullptr;
char* dxftext = nullptr;
int dxfleng = 0;

DxfCodeMap<double> dxfvf;
DxfCodeMap<std::string> dxfvs;
DxfCodeMap<std::vector<double>> vdxfvf;

namespace {

// What one read of the input asks for: a large file is read in a few hundred calls
// rather than thousands.
constexpr size_t kReadChunk = 65536;
constexpr size_t kMaxErrors = 200;

std::vector<DxfScanError> g_errors;
size_t g_suppressed = 0;
int g_mode = DXF_MODE_NORMAL;
std::vector<int> g_modeStack;
std::string g_text;
dxf_buffer_state* g_current = nullptr;
int32_t g_tokenLine = 0;
// What was passed over: records by type name ("POINT"), sections by "section NAME".
std::map<std::string, int32_t> g_skipped;
bool g_inSkippedSection = false; // records of a section passed over are not listed
bool g_notFinite = false;        // a value of the last record was no finite number
bool g_nulTold = false;          // NUL bytes of this input were reported
// Whether the input ended at its closing "0"/"EOF" record (or was refused), and the
// line after the last when it ended without it (0 while it has not ended so).
bool g_endSeen = false;
int32_t g_endWithoutEof = 0;
// The type of the last common record returned ("LINE", "LAYER"): a file of the older
// form without subclass markers goes on with the type's data straight away.
std::string g_pendingType;
constexpr size_t kMaxSkippedKinds = 64;

void report(int32_t line, std::string message)
{
    if (g_errors.size() < kMaxErrors) {
        g_errors.push_back({line, std::move(message)});
        return;
    }
    if (g_suppressed++ == 0)
        g_errors.push_back({line, "further errors not listed"});
}

// The length of the UTF-8 sequence that starts s[i], or 0 when none starts there.
size_t utf8Length(std::string_view s, size_t i)
{
    const auto c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size() || (n == 2 && c < 0xC2))
        return 0;
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
            return 0;
    return n;
}

// A short, printable quotation of a line for messages: control characters as '?',
// bytes that begin no UTF-8 character (a Latin-1 "ö") as "\xF6", so the message
// itself is valid UTF-8 whatever the file's code page.
std::string quote(std::string_view s) { return "\"" + dxf_printable(s, 40) + "\""; }

} // namespace

std::string dxf_printable(std::string_view s, size_t maxChars)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    size_t shown = 0, i = 0;
    for (; i < s.size() && shown < maxChars; ++shown) {
        const auto c = static_cast<unsigned char>(s[i]);
        const size_t n = utf8Length(s, i);
        if (n == 0) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
            ++i;
        } else if (n == 1) {
            out += (c < 32 || c == 127) ? '?' : static_cast<char>(c);
            ++i;
        } else {
            out.append(s.substr(i, n));
            i += n;
        }
    }
    if (i < s.size())
        out += "...";
    return out;
}

namespace {

} // namespace

namespace {
std::string_view skipBlanks(std::string_view s);
int codeOf(std::string_view s);
}

// One line of the buffer: offset into data and length without its line end, and the
// group code it reads as, once asked (every record shape tried and the values' store
// ask it again).
struct DxfLineSpan {
    static constexpr int kNotRead = -2;
    size_t start = 0;
    size_t length = 0;
    int code = kNotRead;
};

struct dxf_buffer_state {
    FILE* file = nullptr;     // null for text held in memory
    std::string data;         // unread text starts at pos
    size_t pos = 0;
    std::vector<DxfLineSpan> lines; // lines split from pos on, in order
    size_t scanEnd = 0;       // where splitting of further lines continues
    bool eof = false;
    bool takeDxfin = false;   // flushed: the next read takes the stream in dxfin
    bool started = false;     // the first bytes of this input were checked
    int32_t lineNo = 1;       // line number of the line at pos
    bool codeExpected = true; // parity of the line at pos: code line or value line

    void clear()
    {
        data.clear();
        pos = 0;
        lines.clear();
        scanEnd = 0;
        eof = false;
        started = false;
        lineNo = 1;
        codeExpected = true;
    }

    // Drops everything left: the input ends here.
    void finish()
    {
        data.clear();
        pos = 0;
        lines.clear();
        scanEnd = 0;
        eof = true;
        started = true;
    }

    // Reads one more chunk; false when nothing more can come.
    bool readMore()
    {
        if (takeDxfin) {
            file = dxfin;
            takeDxfin = false;
        }
        if (eof || file == nullptr) {
            eof = true;
            return false;
        }
        char chunk[kReadChunk];
        size_t n = std::fread(chunk, 1, sizeof chunk, file);
        if (n < sizeof chunk) {
            if (std::ferror(file))
                report(lineNo + static_cast<int32_t>(lines.size()), "read error on input");
            eof = true;
        }
        data.append(chunk, n);
        return n > 0;
    }

    // Binary DXF starts with a sentinel; it cannot be read as text.
    void checkStart()
    {
        static constexpr std::string_view kBinary = "AutoCAD Binary DXF";
        while (data.size() - pos < kBinary.size() && readMore()) {
        }
        started = true;
        if (std::string_view(data).substr(pos, kBinary.size()) == kBinary) {
            report(1, "binary DXF is not supported");
            g_endSeen = true;
            data.clear();
            pos = 0;
            scanEnd = 0;
            eof = true;
            file = nullptr;
        }
    }

    // Makes line k (0 = the line at pos) available; false at the end of input. Asked
    // for every pair of every shape tried, mostly of a line already split.
    bool ensure(size_t k)
    {
        if (started && k < lines.size())
            return true;
        return split(k);
    }

    // Splits lines until line k is one (see ensure).
    bool split(size_t k)
    {
        if (!started)
            checkStart();
        while (lines.size() <= k) {
            if (scanEnd < pos)
                scanEnd = pos;
            size_t nl = data.find('\n', scanEnd);
            if (nl == std::string::npos) {
                scanEnd = data.size();
                if (readMore())
                    continue;
                size_t begin = lines.empty() ? pos : nextLineStart(lines.size() - 1);
                if (begin >= data.size())
                    return false;
                // An unterminated last line still counts as a line; many writers end
                // the closing "EOF" that way, anything else hints at a cut-off file.
                lines.push_back({begin, stripCr(begin, data.size())});
                checkNul(begin, data.size());
                if (skipBlanks(line(lines.size() - 1)) != "EOF")
                    report(lineNo + static_cast<int32_t>(lines.size() - 1),
                           "last line has no line end (input truncated?)");
                scanEnd = data.size();
                continue;
            }
            size_t begin = lines.empty() ? pos : nextLineStart(lines.size() - 1);
            lines.push_back({begin, stripCr(begin, nl)});
            scanEnd = nl + 1;
            checkNul(begin, nl);
        }
        return true;
    }

    // A text file holds no NUL byte: one in the line from begin to end tells of damage
    // (told once a file, at the first such line).
    void checkNul(size_t begin, size_t end)
    {
        if (g_nulTold || std::memchr(data.data() + begin, 0, end - begin) == nullptr)
            return;
        g_nulTold = true;
        report(lineNo + static_cast<int32_t>(lines.size() - 1), "NUL bytes in the text: the file is damaged");
    }

    size_t stripCr(size_t begin, size_t end) const
    {
        if (end > begin && data[end - 1] == '\r')
            --end;
        return end - begin;
    }

    // Start of the line after line k: just past its '\n' (or the end of the data).
    size_t nextLineStart(size_t k) const
    {
        size_t e = lines[k].start + lines[k].length;
        if (e < data.size() && data[e] == '\r')
            ++e;
        if (e < data.size() && data[e] == '\n')
            ++e;
        return e;
    }

    std::string_view line(size_t k) const
    {
        return std::string_view(data).substr(lines[k].start, lines[k].length);
    }

    // codeOf(line(k)) (available), read once.
    int code(size_t k)
    {
        DxfLineSpan& l = lines[k];
        if (l.code == DxfLineSpan::kNotRead)
            l.code = codeOf(line(k));
        return l.code;
    }

    // Drops the first n lines (all available).
    void consume(size_t n)
    {
        pos = nextLineStart(n - 1);
        lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(n));
        lineNo += static_cast<int32_t>(n);
        if (n % 2 != 0)
            codeExpected = !codeExpected;
        if (pos > 65536 && pos * 2 > data.size()) {
            data.erase(0, pos);
            for (DxfLineSpan& s : lines)
                s.start -= pos;
            scanEnd = scanEnd > pos ? scanEnd - pos : 0;
            pos = 0;
        }
    }
};

namespace {

std::string_view skipBlanks(std::string_view s)
{
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    return s.substr(i);
}

// A code line: blanks, then the code's digits without sign or leading zero, then nothing.
// Returns -1 when the line is not such a code line.
int codeOf(std::string_view s)
{
    s = skipBlanks(s);
    if (s.empty() || s.size() > 6 || (s[0] == '0' && s.size() > 1))
        return -1;
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

// Whether a skipped line at a code position reads as a group code at all (sign and
// surrounding blanks allowed), in the range the format uses.
bool plausibleCode(std::string_view s)
{
    s = skipBlanks(s);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return !s.empty() && ec == std::errc() && p == s.data() + s.size() && v >= -5 && v <= 1071;
}

// A set of group codes given as single codes and inclusive ranges, kept as one bit a
// code: every pair of a record is looked up in its shape's set.
struct CodeSet {
    static constexpr int kCodes = 1072;  // 0..1071, the codes the format uses
    std::bitset<kCodes> bits;
    CodeSet(std::initializer_list<std::pair<int, int>> r)
    {
        for (auto [a, b] : r)
            for (int c = std::max(a, 0); c <= b && c < kCodes; ++c)
                bits.set(std::size_t(c));
    }
    bool has(int c) const { return c >= 0 && c < kCodes && bits.test(std::size_t(c)); }
};

using R = std::pair<int, int>;
inline R c(int v) { return {v, v}; }

// One element of a record shape.
struct Element {
    enum Kind { Key, AnyPair, Pairs, MixedPairs } kind = Key;
    int code = 0;                       // Key/AnyPair: the code line's code
    std::vector<std::string_view> keys; // Key: accepted keywords; MixedPairs: the 100 value
    const CodeSet* set = nullptr;       // Pairs/MixedPairs
    // Pairs: codes taken besides those of set, the entity's common codes that some
    // writers put after the subclass marker; null for none.
    const CodeSet* common = nullptr;
    int minCount = 1;
    int maxCount = std::numeric_limits<int>::max();
};

struct Shape {
    int token;
    bool headerOnly;
    std::vector<Element> elements;
};

Element key(int code, std::initializer_list<std::string_view> k)
{
    Element e;
    e.kind = Element::Key;
    e.code = code;
    e.keys = k;
    return e;
}
Element pairs(const CodeSet& s, int lo = 1, int hi = std::numeric_limits<int>::max())
{
    Element e;
    e.kind = Element::Pairs;
    e.set = &s;
    e.minCount = lo;
    e.maxCount = hi;
    return e;
}
// Pairs of s or the subclass marker; none at all is a match too (a record of the
// older form may go on with its data straight after its type).
Element mixed(const CodeSet& s, std::string_view marker)
{
    Element e;
    e.kind = Element::MixedPairs;
    e.set = &s;
    e.keys = {marker};
    e.minCount = 0;
    return e;
}
Element anyPair(int code)
{
    Element e;
    e.kind = Element::AnyPair;
    e.code = code;
    return e;
}

bool isKeyword(std::string_view line, const std::vector<std::string_view>& keys)
{
    line = skipBlanks(line);
    for (std::string_view k : keys)
        if (line == k)
            return true;
    return false;
}

const CodeSet sLine{c(10), c(11), c(20), c(21), c(30), c(31), c(39), c(210), c(220), c(230)};
// Some writers give every vertex its own z (30) after its x and y.
const CodeSet sLwpoly{c(10), c(20), c(30), R{38, 43}, c(70), c(90), c(91), c(210), c(220), c(230)};
const CodeSet sHeaderVar{c(1), c(2), c(3), c(5), c(6), c(7), c(8), c(10), c(20), c(30), c(40),
                         c(50), c(62), c(70), c(280), c(290), c(345), c(346), c(349), c(370),
                         c(380), c(390)};
const CodeSet sClass{c(1), c(2), c(3), c(90), c(280), c(281)};
const CodeSet sTable{c(2), c(5), c(70), c(102), c(330), c(360)};
const CodeSet sTableCmn{c(5), c(105), c(330)};
// A block's begin and end records may carry the common codes of an entity (colour,
// line type and weight), as files of the older form write them.
const CodeSet sBlock{R{1, 6}, c(8), c(10), c(20), c(30), c(48), c(60), c(62), c(67), c(70), c(100), c(102),
                     c(330), c(347), c(360), c(370), c(390), c(420), c(430), c(440)};
const CodeSet sBlockEnd{c(5), c(6), c(8), c(48), c(60), c(62), c(67), c(100), c(102), c(330), c(347), c(360),
                        c(370), c(390), c(420), c(430), c(440)};
const CodeSet sInsert{c(2), c(10), c(20), c(30), R{41, 45}, c(50), c(66), c(70), c(71),
                      c(210), c(220), c(230)};
const CodeSet sCircle{c(10), c(20), c(30), c(39), c(40), c(210), c(220), c(230)};
const CodeSet sArc{c(10), c(20), c(30), c(39), c(40), c(50), c(51), c(70), c(210), c(220),
                   c(230), c(280), c(281), c(340)};
const CodeSet sSpline{R{10, 13}, R{20, 23}, R{30, 33}, R{40, 44}, R{70, 74}, c(210), c(220), c(230)};
// The rotation (50) belongs to the record too: ending the record there would lose the
// style and alignment pairs that usually follow it.
// The attribute codes (2 tag, 3 prompt, 70 flags, 74 vertical alignment, 280 lock) belong
// to it as well: an ATTRIB or ATTDEF is a text with them after its text codes.
const CodeSet sText{c(1), c(2), c(3), c(7), c(10), c(11), c(20), c(21), c(30), c(31), c(39), c(40), c(41),
                    c(50), c(51), c(70), c(71), c(72), c(73), c(74), c(100), c(210), c(220), c(230), c(280)};
const CodeSet sMtext{c(1), c(3), c(7), c(10), c(11), c(20), c(21), c(30), c(31), R{40, 46},
                     c(48), c(49), c(50), c(63), c(71), c(72), c(73), c(75), c(76), c(78), c(79),
                     c(90), c(100), c(210), c(220), c(230), R{420, 424}, R{426, 439}, c(441)};
const CodeSet sViewport{c(1), c(10), R{12, 17}, c(20), R{22, 27}, c(30), c(36), c(37), R{40, 45},
                        c(50), c(51), c(61), c(63), c(68), c(69), c(71), c(72), c(74), c(79),
                        c(90), c(91), c(100), R{110, 112}, R{120, 122}, R{130, 132}, c(141),
                        c(142), c(146), c(170), c(281), c(282), c(292), R{331, 333}, c(335),
                        c(340), R{343, 346}, c(348), c(361), c(421), c(431)};
const CodeSet sVport{c(1), c(2), R{10, 17}, R{20, 27}, c(36), c(37), R{40, 45}, c(50), c(51),
                     c(61), c(63), R{70, 79}, R{110, 112}, c(121), c(122), c(131), c(132),
                     c(141), c(142), c(146), c(170), c(281), c(282), c(292), R{331, 333},
                     c(345), c(346), c(348), c(421), c(431), c(441)};
const CodeSet sAppid{c(2), c(70)};
const CodeSet sBlockRecord{c(2), c(70), c(280), c(281), c(340)};
const CodeSet sDimstyle{R{2, 7}, R{40, 48}, R{70, 79}, R{140, 148}, R{170, 179}, R{270, 289},
                        R{340, 344}, c(371), c(372)};
const CodeSet sLayer{c(2), c(6), c(62), c(70), c(290), c(347), c(370), c(390)};
const CodeSet sLtype{c(2), c(3), c(9), c(40), c(44), c(45), c(46), c(49), c(50), c(70), c(72),
                     c(73), c(75), c(340)};
const CodeSet sStyle{c(2), c(3), c(4), c(40), c(41), c(42), c(50), c(70), c(71), c(1000),
                     c(1001), c(1071)};
const CodeSet sUcs{c(2), R{10, 13}, R{20, 23}, R{30, 33}, c(70), c(71), c(79), c(146), c(346)};
const CodeSet sView{c(2), c(10), c(11), c(12), c(20), c(21), c(22), c(31), c(32), c(41), c(42),
                    c(43), c(44), c(50), R{70, 73}, c(79), R{110, 112}, R{120, 122},
                    R{130, 132}, c(146), c(281), c(332), c(334), c(345), c(346), c(348), c(361)};
const CodeSet sOdim{c(13), c(14), c(23), c(24), c(33), c(34)};
const CodeSet sAndim{R{13, 16}, R{23, 26}, R{33, 36}};
const CodeSet sRdim{c(15), c(25), c(35), c(40)};
const CodeSet sLrdim{R{12, 14}, R{22, 24}, R{32, 34}, c(50), c(52)};
const CodeSet sAldim{R{12, 14}, R{22, 24}, R{32, 34}};
const CodeSet sDim{c(1), c(2), c(3), c(10), c(11), c(20), c(21), c(30), c(31), c(41), c(42),
                   c(51), c(53), c(70), c(71), c(72), c(210), c(220), c(230), c(280)};
const CodeSet sEntityCmn{c(5), c(6), c(8), c(48), c(60), c(62), c(67), c(92), c(102), c(284),
                         c(310), c(330), c(347), c(360), c(370), c(390), c(410), c(420),
                         c(430), c(440)};

// The data pairs of an entity of a kind the parser reads: its own codes and, wherever
// they come, its common ones (a writer may put the layer and colour after the marker).
Element data(const CodeSet& s, int lo = 1)
{
    Element e = pairs(s, lo);
    e.common = &sEntityCmn;
    return e;
}

// Whether code, in a data record of token, is one of the entity's common codes rather
// than one of the data's own (an MTEXT's 420 is its background colour).
bool commonInData(int token, int code)
{
    if (!sEntityCmn.has(code))
        return false;
    switch (token) {
    case LINE_ENTRY: return !sLine.has(code);
    case LWPOLYLINE_ENTRY: return !sLwpoly.has(code);
    case INSERT_ENTRY: return !sInsert.has(code);
    case ARC_ENTRY: return !sCircle.has(code) && !sArc.has(code);
    case CIRCLE_ENTRY: return !sCircle.has(code);
    case SPLINE_ENTRY: return !sSpline.has(code);
    case TEXT_ENTRY: return !sText.has(code);
    case MTEXT_ENTRY: return !sMtext.has(code);
    default: return false;
    }
}

// The record shapes in the order that decides ties.
const std::vector<Shape>& shapes()
{
    static const std::vector<Shape> table = {
        {LINE_ENTRY, false, {key(100, {"AcDbLine"}), data(sLine)}},
        {LWPOLYLINE_ENTRY, false, {key(100, {"AcDbPolyline"}), data(sLwpoly)}},
        {HEADER_START, false, {key(0, {"SECTION"}), key(2, {"HEADER"})}},
        {HEADER_VAR, true, {anyPair(9), pairs(sHeaderVar)}},
        {CLASS_START, false, {key(0, {"SECTION"}), key(2, {"CLASSES"})}},
        {CLASS_ENTRY, false, {key(0, {"CLASS"}), pairs(sClass, 6, 6)}},
        {SECTION_END, false, {key(0, {"ENDSEC"})}},
        {TABLE_START, false, {key(0, {"SECTION"}), key(2, {"TABLES"})}},
        {TABLE_ENTRY, false, {key(0, {"TABLE"}), mixed(sTable, "AcDbSymbolTable")}},
        {TABLE_CMN_GROUP, false,
         {key(0, {"APPID", "BLOCK_RECORD", "DIMSTYLE", "LAYER", "LTYPE", "STYLE", "UCS", "VIEW",
                  "VPORT"}),
          mixed(sTableCmn, "AcDbSymbolTableRecord")}},
        {TABLE_END, false, {key(0, {"ENDTAB"})}},
        {BLOCK_START, false, {key(0, {"SECTION"}), key(2, {"BLOCKS"})}},
        {BLOCK_ENTRY, false, {key(0, {"BLOCK"}), pairs(sBlock)}},
        {BLOCKEND_ENTRY, false, {key(0, {"ENDBLK"}), pairs(sBlockEnd)}},
        {INSERT_ENTRY, false, {key(100, {"AcDbBlockReference", "AcDbMInsertBlock"}), data(sInsert)}},
        {ARC_ENTRY, false,
         {key(100, {"AcDbCircle"}), data(sCircle, 0), key(100, {"AcDbArc"}), data(sArc)}},
        {CIRCLE_ENTRY, false, {key(100, {"AcDbCircle"}), data(sCircle)}},
        {SPLINE_ENTRY, false, {key(100, {"AcDbSpline"}), data(sSpline)}},
        {TEXT_ENTRY, false, {key(100, {"AcDbText"}), data(sText)}},
        {MTEXT_ENTRY, false, {key(100, {"AcDbMText"}), data(sMtext)}},
        {VIEWPORT_ENTRY, false, {key(100, {"AcDbViewport"}), pairs(sViewport)}},
        {VPORT_ENTRY, false, {key(100, {"AcDbViewportTableRecord"}), pairs(sVport)}},
        {APPID_ENTRY, false, {key(100, {"AcDbRegAppTableRecord"}), pairs(sAppid)}},
        {BLOCK_RECORD_ENTRY, false, {key(100, {"AcDbBlockTableRecord"}), pairs(sBlockRecord)}},
        {DIMSTYLE_ENTRY, false, {key(100, {"AcDbDimStyleTableRecord"}), pairs(sDimstyle)}},
        {LAYER_ENTRY, false, {key(100, {"AcDbLayerTableRecord"}), pairs(sLayer)}},
        {LTYPE_ENTRY, false, {key(100, {"AcDbLinetypeTableRecord"}), pairs(sLtype, 5, 14)}},
        {STYLE_ENTRY, false, {key(100, {"AcDbTextStyleTableRecord"}), pairs(sStyle)}},
        {UCS_ENTRY, false, {key(100, {"AcDbUCSTableRecord"}), pairs(sUcs)}},
        {VIEW_ENTRY, false, {key(100, {"AcDbViewTableRecord"}), pairs(sView)}},
        {ODIMENSION_ENTRY, false, {key(100, {"AcDbOrdinateDimension"}), pairs(sOdim)}},
        {ANDIMENSION_ENTRY, false, {key(100, {"AcDb3PointAngularDimension"}), pairs(sAndim)}},
        {RDIMENSION_ENTRY, false,
         {key(100, {"AcDbRadialDimension", "AcDbDiametricDimension"}), pairs(sRdim)}},
        {LRDIMENSION_ENTRY, false,
         {key(100, {"AcDbAlignedDimension"}), key(100, {"AcDbRotatedDimension"}), pairs(sLrdim)}},
        {ALDIMENSION_ENTRY, false, {key(100, {"AcDbAlignedDimension"}), pairs(sAldim)}},
        {DIMENSION_ENTRY, false, {key(100, {"AcDbDimension"}), pairs(sDim)}},
        {ENTITY_START, false, {key(0, {"SECTION"}), key(2, {"ENTITIES"})}},
        {ENTITY_CMN_GROUP, false,
         {key(0, {"ARC", "ATTDEF", "ATTRIB", "CIRCLE", "DIMENSION", "ELLIPSE", "HATCH", "IMAGE",
                  "INSERT", "LEADER", "LINE", "LWPOLYLINE", "MTEXT", "SPLINE", "TEXT",
                  "VIEWPORT"}),
          mixed(sEntityCmn, "AcDbEntity")}},
    };
    return table;
}

// The shapes that can open at a code line and the line after it, in table order: those
// whose opening is that code with that keyword, and those whose opening takes any value
// of that code. Built once from shapes(); a record's scan tries only these.
class Openings {
public:
    Openings()
    {
        for (const Shape& s : shapes()) {
            const Element& e = s.elements.front();
            if (e.kind == Element::AnyPair)
                anyValue(e.code).push_back(&s);
            else
                for (std::string_view k : e.keys)
                    keyed(e.code, k);
        }
        // Every list in table order, the shapes of any value among the keyed ones.
        for (const Shape& s : shapes()) {
            const Element& e = s.elements.front();
            for (Entry& en : m_keyed)
                if (en.code == e.code &&
                    (e.kind == Element::AnyPair || std::find(e.keys.begin(), e.keys.end(), en.key) != e.keys.end()))
                    en.shapes.push_back(&s);
        }
        std::sort(m_keyed.begin(), m_keyed.end(), [](const Entry& a, const Entry& b) { return a.before(b.code, b.key); });
    }

    // The shapes for a code line of code followed by the line second (null: none).
    const std::vector<const Shape*>& at(int code, const std::string_view* second) const
    {
        if (second) {
            const std::string_view key = skipBlanks(*second);
            auto it = std::lower_bound(m_keyed.begin(), m_keyed.end(), 0, [&](const Entry& e, int) { return e.before(code, key); });
            if (it != m_keyed.end() && it->code == code && it->key == key)
                return it->shapes;
        }
        for (const auto& [c, list] : m_anyValue)
            if (c == code)
                return list;
        return m_none;
    }

private:
    struct Entry {
        int code;
        std::string_view key;
        std::vector<const Shape*> shapes;
        bool before(int c, std::string_view k) const { return code != c ? code < c : key < k; }
    };
    std::vector<const Shape*>& anyValue(int code)
    {
        for (auto& [c, list] : m_anyValue)
            if (c == code)
                return list;
        return m_anyValue.emplace_back(code, std::vector<const Shape*>()).second;
    }
    void keyed(int code, std::string_view key)
    {
        for (const Entry& e : m_keyed)
            if (e.code == code && e.key == key)
                return;
        m_keyed.push_back({code, key, {}});
    }

    std::vector<Entry> m_keyed;
    std::vector<std::pair<int, std::vector<const Shape*>>> m_anyValue;
    std::vector<const Shape*> m_none;
};

const Openings& openings()
{
    static const Openings table;
    return table;
}

// The data shape of a record type for files of the older form (no subclass markers):
// the type of its common record names it; null for a type without one.
const Shape* dataShapeOf(std::string_view type)
{
    static const std::pair<std::string_view, int> kinds[] = {
        {"LINE", LINE_ENTRY},     {"LWPOLYLINE", LWPOLYLINE_ENTRY}, {"INSERT", INSERT_ENTRY},
        {"ARC", ARC_ENTRY},       {"CIRCLE", CIRCLE_ENTRY},         {"SPLINE", SPLINE_ENTRY},
        {"TEXT", TEXT_ENTRY},     {"MTEXT", MTEXT_ENTRY},           {"VIEWPORT", VIEWPORT_ENTRY},
        {"ATTRIB", TEXT_ENTRY},   {"ATTDEF", TEXT_ENTRY},
        {"VPORT", VPORT_ENTRY},   {"APPID", APPID_ENTRY},           {"BLOCK_RECORD", BLOCK_RECORD_ENTRY},
        {"DIMSTYLE", DIMSTYLE_ENTRY}, {"LAYER", LAYER_ENTRY},       {"LTYPE", LTYPE_ENTRY},
        {"STYLE", STYLE_ENTRY},   {"UCS", UCS_ENTRY},               {"VIEW", VIEW_ENTRY},
    };
    for (const auto& [name, token] : kinds)
        if (name == type)
            for (const Shape& s : shapes())
                if (s.token == token)
                    return &s;
    return nullptr;
}

// Number of lines of b's input that shape s matches from its first line; 0 for none.
// Without markers, the subclass markers (100 keys) of the shape are not looked for: the
// data of a record of the older form, which has none.
size_t matchShape(dxf_buffer_state& b, const Shape& s, bool withMarkers = true)
{
    size_t k = 0;
    for (const Element& e : s.elements) {
        switch (e.kind) {
        case Element::Key:
            if (!withMarkers && e.code == 100)
                break;
            if (!b.ensure(k + 1) || b.code(k) != e.code || !isKeyword(b.line(k + 1), e.keys))
                return 0;
            k += 2;
            break;
        case Element::AnyPair:
            if (!b.ensure(k + 1) || b.code(k) != e.code)
                return 0;
            k += 2;
            break;
        case Element::Pairs:
        case Element::MixedPairs: {
            int count = 0;
            while (count < e.maxCount && b.ensure(k + 1)) {
                int code = b.code(k);
                bool ok = code >= 0 && (e.set->has(code) || (e.common && e.common->has(code)));
                if (!ok && e.kind == Element::MixedPairs && code == 100)
                    ok = isKeyword(b.line(k + 1), e.keys);
                if (!ok)
                    break;
                k += 2;
                ++count;
            }
            if (count < e.minCount)
                return 0;
            break;
        }
        }
    }
    return k;
}

// How the values of a token's pairs are stored.
enum class Store { Nothing, FirstWins, LastWins };

// The value of n when it starts with a plain decimal of few digits ("-12.375", ".5",
// "7."), as std::from_chars reads it: its digits as a whole number of at most 2^53 and
// at most 22 of them after the point are both exact doubles, so one division rounds
// their quotient once, correctly, which is the nearest double to the decimal, the
// value from_chars gives. False for anything else (an exponent, more digits, no
// digits), which from_chars reads. Most values of a drawing are such decimals.
bool shortDecimal(std::string_view n, double& v)
{
    static constexpr double kTens[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    size_t i = 0;
    const bool negative = i < n.size() && n[i] == '-';
    if (negative)
        ++i;
    uint64_t whole = 0;
    int digits = 0, after = 0;
    bool point = false;
    for (; i < n.size(); ++i) {
        const char c = n[i];
        if (c >= '0' && c <= '9') {
            if (++digits > 19)
                return false;
            whole = whole * 10 + uint64_t(c - '0');
            after += point;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (digits == 0 || after > 22 || whole > (uint64_t(1) << 53))
        return false;
    if (i < n.size() && (n[i] == 'e' || n[i] == 'E'))
        return false;  // an exponent may follow
    const double q = double(whole) / kTens[after];
    v = negative ? -q : q;
    return true;
}

// Reads a numeric value as "%f" would (blanks skipped, the longest numeric prefix), but
// independent of the locale, as a double. Text that is no number is reported and gives
// 0; a value that is no finite double gives 0 and marks the record (its entity is
// refused by the parser rather than placed at 0).
double numberOf(std::string_view s, int code, int32_t lineNo)
{
    s = skipBlanks(s);
    std::string_view n = s;
    if (!n.empty() && n[0] == '+')
        n.remove_prefix(1);
    double v = 0.0;
    if (shortDecimal(n, v))
        return v;
    auto [p, ec] = std::from_chars(n.data(), n.data() + n.size(), v);
    if (p == n.data() && ec != std::errc::result_out_of_range) {
        report(lineNo, "value " + quote(s) + " of group code " + std::to_string(code) +
                           " is not a number");
        return 0.0;
    }
    if (ec == std::errc::result_out_of_range || !std::isfinite(v)) {
        report(lineNo, "value " + quote(s) + " of group code " + std::to_string(code) +
                           " is out of range");
        g_notFinite = true;
        return 0.0;
    }
    return v;
}

// Handles name other records; they are hexadecimal text, never numbers.
bool isHandleCode(int code) { return code == 5 || code == 105 || (code >= 320 && code <= 369); }

bool inList(int code, std::initializer_list<int> list)
{
    for (int v : list)
        if (v == code)
            return true;
    return false;
}

// Stores the values of the first n lines of b (a whole record) for token.
void storeValues(dxf_buffer_state& b, int token, size_t n)
{
    g_notFinite = false;
    for (size_t k = 0; k + 1 < n; k += 2) {
        int code = b.code(k);
        std::string_view value = b.line(k + 1);
        int32_t valueLine = b.lineNo + static_cast<int32_t>(k + 1);
        auto number = [&](Store how) {
            double v = numberOf(value, code, valueLine);
            if (how == Store::LastWins || dxfvf.find(code) == dxfvf.end())
                dxfvf[code] = v;
        };
        if ((isHandleCode(code) && token != ENTITY_CMN_GROUP) || commonInData(token, code)) {
            dxfvs[code].assign(value);
            continue;
        }
        switch (token) {
        case LINE_ENTRY:
        case ARC_ENTRY:
        case CIRCLE_ENTRY:
            if (code != 100)
                number(Store::FirstWins);
            break;
        case LWPOLYLINE_ENTRY:
            if (code == 10 || code == 20) {
                vdxfvf[code].push_back(numberOf(value, code, valueLine));
                if (code == 10)
                    vdxfvf[42].push_back(0.0);  // the vertex's bulge until its 42 comes
            } else if (code == 30) {
                // The z of the last vertex; vertices without one are NaN here (the
                // polyline's elevation).
                const double z = numberOf(value, code, valueLine);
                const auto xs = vdxfvf.find(10);
                const size_t vertices = xs == vdxfvf.end() ? 0 : xs->second.size();
                if (vertices > 0) {
                    std::vector<double>& zs = vdxfvf[30];
                    zs.resize(vertices, std::numeric_limits<double>::quiet_NaN());
                    zs.back() = z;
                }
            } else if (code == 42) {
                const double bulge = numberOf(value, code, valueLine);
                if (auto it = vdxfvf.find(42); it != vdxfvf.end() && !it->second.empty())
                    it->second.back() = bulge;
            } else if (code == 40 || code == 41 || code == 43) {
                // Widths: the widest is kept, for the summary to name what it loses.
                const double w = std::fabs(numberOf(value, code, valueLine));
                double& kept = dxfvf[code];
                kept = std::max(kept, w);
            } else if (code != 100 && code != 91) {
                number(Store::FirstWins);
            }
            break;
        case SPLINE_ENTRY:
            if (inList(code, {10, 20, 30, 11, 21, 31, 40, 41}))
                vdxfvf[code].push_back(numberOf(value, code, valueLine));
            else if (code != 100)
                number(Store::LastWins);
            break;
        case TEXT_ENTRY:
            if (code == 1 || code == 2 || code == 3 || code == 7)
                dxfvs[code].assign(value);
            else if (code != 100)
                number(Store::LastWins);
            break;
        case MTEXT_ENTRY:
        case VIEWPORT_ENTRY:
            if (inList(code, {1, 69, 91, 331, 335, 340, 343, 344, 345, 346, 361}) ||
                (code == 7 && token == MTEXT_ENTRY))
                dxfvs[code] += value; // joins text split over several pairs
            else if (code == 3 && token == MTEXT_ENTRY)
                dxfvs[1] += value; // leading chunks of a long text, before its code 1
            else if (code != 100)
                number(Store::LastWins);
            break;
        case VPORT_ENTRY:
            if (inList(code, {2, 345, 346}))
                dxfvs[code].assign(value);
            else if (code != 100)
                number(Store::LastWins);
            break;
        case LAYER_ENTRY:
            if (inList(code, {2, 6, 347, 390}))
                dxfvs[code].assign(value);
            else if (code != 100)
                number(Store::LastWins);
            break;
        case BLOCK_ENTRY:
        case INSERT_ENTRY:
        case BLOCK_RECORD_ENTRY:
        case STYLE_ENTRY:
            if (code != 100)
                dxfvs[code].assign(value);
            break;
        case ENTITY_CMN_GROUP:
            if (code != 0)
                dxfvs[code].assign(value);
            break;
        case HEADER_VAR:
            // The variable's name and its text: the version, the code page and the
            // current layer.
            if (code == 9 || code == 1 || code == 3 || code == 8)
                dxfvs[code].assign(value);
            break;
        default:
            return;
        }
    }
}

void changeMode(int token)
{
    if (token == HEADER_START || token == TABLE_START) {
        g_modeStack.push_back(g_mode);
        g_mode = token == HEADER_START ? DXF_MODE_HEADER : DXF_MODE_TABLE;
    } else if (token == CLASS_START) {
        g_mode = DXF_MODE_NORMAL;
    }
}

// Counts the record that starts at b's first line (a "0" code line) as passed over.
void tallySkipped(dxf_buffer_state& b)
{
    std::string kind = dxf_printable(skipBlanks(b.line(1)), 40);
    if (kind == "SECTION") {
        g_inSkippedSection = true;
        kind = "section";
        if (b.ensure(3) && b.code(2) == 2)
            kind += " " + dxf_printable(skipBlanks(b.line(3)), 40);
    } else if (g_inSkippedSection) {
        return;
    }
    if (g_skipped.size() < kMaxSkippedKinds || g_skipped.count(kind) != 0)
        ++g_skipped[kind];
}

// Skips the first line of b: echoes it to dxfout and reports a broken group code.
void skipLine(dxf_buffer_state& b)
{
    bool last = !b.ensure(1); // may move the data: take the line after it
    std::string_view l = b.line(0);
    if (b.codeExpected && codeOf(l) == 0 && !last)
        tallySkipped(b);
    if (b.codeExpected && !plausibleCode(l))
        report(b.lineNo, "invalid group code " + quote(l));
    else if (b.codeExpected && last)
        report(b.lineNo, "group code without value at end of input");
    if (dxfout) {
        std::fwrite(l.data(), 1, l.size(), dxfout);
        std::fputc('\n', dxfout);
    }
    b.consume(1);
}

} // namespace

const std::vector<DxfScanError>& dxf_errors() { return g_errors; }

void dxf_report_error(int32_t line, std::string message) { report(line, std::move(message)); }

int32_t dxf_ended_without_eof() { return g_endWithoutEof; }

const std::map<std::string, int32_t>& dxf_skipped() { return g_skipped; }

bool dxf_record_not_finite() { return g_notFinite; }

int32_t dxf_token_line() { return g_tokenLine; }

void dxf_clear_errors()
{
    g_errors.clear();
    g_suppressed = 0;
}

int dxflex()
{
    if (g_current == nullptr) {
        if (dxfin == nullptr)
            return 0;
        g_current = dxf_create_buffer(dxfin, 16384);
    }
    dxf_buffer_state& b = *g_current;
    const std::string pendingType = std::move(g_pendingType);
    g_pendingType.clear();
    bool first = true;
    while (b.ensure(0)) {
        int best = 0;
        size_t bestLines = 0;
        // Right after a common record: its data without a subclass marker (older form).
        if (first && !pendingType.empty() && b.code(0) != 100)
            if (const Shape* data = dataShapeOf(pendingType))
                if (size_t n = matchShape(b, *data, false); n > 0) {
                    bestLines = n;
                    best = data->token;
                }
        first = false;
        // Every shape opens with a code line, most with a keyword after it: shapes
        // that cannot open here are not tried.
        const int firstCode = b.code(0);
        const bool haveSecond = b.ensure(1);
        const std::string_view second = haveSecond ? b.line(1) : std::string_view();
        for (const Shape* s : openings().at(firstCode, haveSecond ? &second : nullptr)) {
            if (bestLines > 0)
                break;
            if (s->headerOnly && g_mode != DXF_MODE_HEADER)
                continue;
            size_t n = matchShape(b, *s);
            if (n > bestLines) {
                bestLines = n;
                best = s->token;
            }
        }
        if (bestLines == 0) {
            // The closing "0"/"EOF" record ends the input: what follows it is not DXF.
            if (b.codeExpected && b.ensure(1) && b.code(0) == 0 &&
                isKeyword(b.line(1), {"EOF"})) {
                g_endSeen = true;
                b.finish();
                return 0;
            }
            skipLine(b);
            continue;
        }
        b.ensure(bestLines - 1);
        g_tokenLine = b.lineNo;
        g_inSkippedSection = false;
        size_t begin = b.lines[0].start;
        begin += b.line(0).size() - skipBlanks(b.line(0)).size();
        size_t end = b.nextLineStart(bestLines - 1);
        g_text.assign(b.data, begin, end - begin);
        dxftext = g_text.data();
        dxfleng = static_cast<int>(g_text.size());
        storeValues(b, best, bestLines);
        changeMode(best);
        if (best == ENTITY_CMN_GROUP || best == TABLE_CMN_GROUP) {
            std::string_view type = skipBlanks(b.line(1));
            while (!type.empty() && (type.back() == ' ' || type.back() == '\t'))
                type.remove_suffix(1);
            g_pendingType.assign(type.substr(0, 40));
        }
        b.consume(bestLines);
        b.codeExpected = true;
        return best;
    }
    if (!g_endSeen && b.started)
        g_endWithoutEof = b.lineNo;
    return 0;
}

DXF_BUFFER_STATE dxf_current_buffer() { return g_current; }

DXF_BUFFER_STATE dxf_create_buffer(FILE* file, int size)
{
    auto* b = new dxf_buffer_state;
    b->data.reserve(static_cast<size_t>(size > 0 ? size : 16384) + 2);
    dxf_init_buffer(b, file);
    return b;
}

void dxf_delete_buffer(DXF_BUFFER_STATE b)
{
    if (b == nullptr)
        return;
    if (b == g_current)
        g_current = nullptr;
    delete b;
}

void dxf_init_buffer(DXF_BUFFER_STATE b, FILE* file)
{
    if (b == nullptr)
        return;
    b->clear();
    b->file = file;
    b->takeDxfin = false;
}

void dxf_flush_buffer(DXF_BUFFER_STATE b)
{
    if (b == nullptr)
        return;
    bool inMemory = b->file == nullptr && !b->takeDxfin;
    b->clear();
    b->takeDxfin = true;
    if (inMemory) {
        b->takeDxfin = false;
        b->eof = true;
        b->started = true;
    }
}

void dxf_switch_to_buffer(DXF_BUFFER_STATE b) { g_current = b; }

void dxf_load_buffer_state() {}

DXF_BUFFER_STATE dxf_scan_bytes(const char* bytes, int len)
{
    if (bytes == nullptr || len < 0)
        return nullptr;
    auto* b = new dxf_buffer_state;
    b->data.assign(bytes, static_cast<size_t>(len));
    b->eof = true;
    dxf_switch_to_buffer(b);
    return b;
}

DXF_BUFFER_STATE dxf_scan_buffer(char* base, int size)
{
    if (base == nullptr || size < 2 || base[size - 2] != 0 || base[size - 1] != 0)
        return nullptr;
    return dxf_scan_bytes(base, size - 2);
}

DXF_BUFFER_STATE dxf_scan_string(const char* text)
{
    if (text == nullptr)
        return nullptr;
    return dxf_scan_bytes(text, static_cast<int>(std::strlen(text)));
}

void dxfrestart(FILE* file)
{
    if (g_current == nullptr)
        g_current = dxf_create_buffer(file, 16384);
    else
        dxf_init_buffer(g_current, file);
}

int dxf_scan_mode() { return g_mode; }

int32_t dxf_mode_stack_depth() { return static_cast<int32_t>(g_modeStack.size()); }

void dxf_reset_scanner()
{
    dxf_delete_buffer(g_current);
    g_current = nullptr;
    dxfvf.release();
    dxfvs.release();
    vdxfvf.release();
    g_mode = DXF_MODE_NORMAL;
    std::vector<int>().swap(g_modeStack);
    std::string().swap(g_text);
    dxftext = nullptr;
    dxfleng = 0;
    std::vector<DxfScanError>().swap(g_errors);
    dxf_clear_errors();
    g_skipped.clear();
    g_inSkippedSection = false;
    g_notFinite = false;
    g_nulTold = false;
    g_endSeen = false;
    g_endWithoutEof = 0;
    g_pendingType.clear();
    g_tokenLine = 0;
    dxfin = nullptr;
    dxfout = nullptr;
}
