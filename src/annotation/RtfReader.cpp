// The RTF reader: the main loop over the bytes, the control words and their tables,
// the group stack and the character output.
#include "annotation/RtfReader.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <limits>
#include <new>

namespace {

// The write an action makes: actnByte stores one byte, actnWord stores four (an int32_t, despite
// the name), and actnSpec stores nothing itself but resets a whole block.
enum ACTN : int32_t { actnSpec = 0, actnByte = 1, actnWord = 2 };
enum PROPTYPE : int32_t { propChp = 0, propPap = 1, propSep = 2, propDop = 3 };
// The kind decides which handler ecTranslateKeyword calls and therefore how the symbol's idx is
// read.
enum KWD : int32_t { kwdChar = 0, kwdDest = 1, kwdProp = 2, kwdSpec = 3 };
enum IPFN : int32_t { ipfnBin = 0, ipfnHex = 1, ipfnSkipDest = 2 };
enum IDEST : int32_t { idestPict = 0, idestSkip = 1 };

// These values index rgprop directly, so the order here and the order of the table rows must
// change together. ipropMax is the row count, not a property.
enum IPROP : int32_t {
    ipropBold, ipropItalic, ipropUnderline, ipropLeftInd, ipropRightInd, ipropFirstInd, ipropCols, ipropPgnX,
    ipropPgnY, ipropXaPage, ipropYaPage, ipropXaLeft, ipropXaRight, ipropYaTop, ipropYaBottom, ipropPgnStart,
    ipropSbk, ipropPgnFormat, ipropFacingp, ipropLandscape, ipropJust, ipropPard, ipropPlain, ipropSectd,
    ipropMax
};

struct propmod {
    ACTN actn;
    PROPTYPE prop;
    // Relative to the start of the block that prop selects; ecApplyPropChange checks it against
    // that block's size before writing. The actnSpec rows leave it 0 and do not use it.
    int offset;  // byte offset of the field in its block
};

// The properties by index: how each is stored and where.
constexpr propmod rgprop[ipropMax] = {
    {actnByte, propChp, offsetof(char_prop, fBold)},      {actnByte, propChp, offsetof(char_prop, fItalic)},
    {actnByte, propChp, offsetof(char_prop, fUnderline)}, {actnWord, propPap, offsetof(para_prop, xaLeft)},
    {actnWord, propPap, offsetof(para_prop, xaRight)},    {actnWord, propPap, offsetof(para_prop, xaFirst)},
    {actnWord, propSep, offsetof(sect_prop, cCols)},      {actnWord, propSep, offsetof(sect_prop, xaPgn)},
    {actnWord, propSep, offsetof(sect_prop, yaPgn)},      {actnWord, propDop, offsetof(doc_prop, xaPage)},
    {actnWord, propDop, offsetof(doc_prop, yaPage)},      {actnWord, propDop, offsetof(doc_prop, xaLeft)},
    {actnWord, propDop, offsetof(doc_prop, xaRight)},     {actnWord, propDop, offsetof(doc_prop, yaTop)},
    {actnWord, propDop, offsetof(doc_prop, yaBottom)},    {actnWord, propDop, offsetof(doc_prop, pgnStart)},
    {actnByte, propSep, offsetof(sect_prop, sbk)},        {actnByte, propSep, offsetof(sect_prop, pgnFormat)},
    {actnByte, propDop, offsetof(doc_prop, fFacingp)},    {actnByte, propDop, offsetof(doc_prop, fLandscape)},
    {actnByte, propPap, offsetof(para_prop, just)},       {actnSpec, propPap, 0},
    {actnSpec, propChp, 0},                               {actnSpec, propSep, 0},
};

// The byte offsets the stored files of this format define for the blocks.
static_assert(offsetof(char_prop, fUnderline) == 1 && offsetof(char_prop, fItalic) == 2);
static_assert(offsetof(para_prop, xaFirst) == 8 && offsetof(para_prop, just) == 12);
// sbk and pgnFormat are written as single bytes, cCols and the page number positions as four.
static_assert(offsetof(sect_prop, sbk) == 4 && offsetof(sect_prop, pgnFormat) == 16);
static_assert(offsetof(doc_prop, yaTop) == 12 && offsetof(doc_prop, xaRight) == 16);
// The two flags are neighbouring bytes, so their rows must be actnByte: a four-byte write at 28
// would run over fLandscape at 29.
static_assert(offsetof(doc_prop, fFacingp) == 28 && offsetof(doc_prop, fLandscape) == 29);

// One control word and what it does. For kwdProp, idx is an IPROP; for kwdChar, the character code
// to output; for kwdDest, an IDEST; for kwdSpec, an IPFN.
struct symbol {
    const char* szKeyword;
    // The value for a property word written without a number: \b alone sets 1, while \b0 sets 0.
    int32_t dflt;
    // True makes the word use dflt even when a number follows, as for \qc, whose meaning is in the
    // word itself: \qc5 still sets justC.
    bool fPassDflt;
    KWD kwd;
    int32_t idx;
};

// The control words the reader knows, searched in this order.
constexpr symbol rgsymRtf[] = {
    {"b", 1, false, kwdProp, ipropBold},
    {"u", 1, false, kwdProp, ipropUnderline},
    {"i", 1, false, kwdProp, ipropItalic},
    {"li", 0, false, kwdProp, ipropLeftInd},
    {"ri", 0, false, kwdProp, ipropRightInd},
    {"fi", 0, false, kwdProp, ipropFirstInd},
    {"cols", 1, false, kwdProp, ipropCols},
    {"sbknone", sbkNon, true, kwdProp, ipropSbk},
    {"sbkcol", sbkCol, true, kwdProp, ipropSbk},
    {"sbkeven", sbkEvn, true, kwdProp, ipropSbk},
    {"sbkodd", sbkOdd, true, kwdProp, ipropSbk},
    {"sbkpage", sbkPg, true, kwdProp, ipropSbk},
    {"pgnx", 0, false, kwdProp, ipropPgnX},
    {"pgny", 0, false, kwdProp, ipropPgnY},
    {"pgndec", pgDec, true, kwdProp, ipropPgnFormat},
    {"pgnucrm", pgURom, true, kwdProp, ipropPgnFormat},
    {"pgnlcrm", pgLRom, true, kwdProp, ipropPgnFormat},
    {"pgnucltr", pgULtr, true, kwdProp, ipropPgnFormat},
    {"pgnlcltr", pgLLtr, true, kwdProp, ipropPgnFormat},
    {"qc", justC, true, kwdProp, ipropJust},
    {"ql", justL, true, kwdProp, ipropJust},
    {"qr", justR, true, kwdProp, ipropJust},
    {"qj", justF, true, kwdProp, ipropJust},
    {"paperw", 12240, false, kwdProp, ipropXaPage},
    {"paperh", 15480, false, kwdProp, ipropYaPage},
    {"margl", 1800, false, kwdProp, ipropXaLeft},
    {"margr", 1800, false, kwdProp, ipropXaRight},
    {"margt", 1440, false, kwdProp, ipropYaTop},
    {"margb", 1440, false, kwdProp, ipropYaBottom},
    {"pgnstart", 1, true, kwdProp, ipropPgnStart},
    {"facingp", 1, true, kwdProp, ipropFacingp},
    {"landscape", 1, true, kwdProp, ipropLandscape},
    // The words that give the paragraph, character and section properties back their
    // defaults; the property table has their actions.
    {"pard", 0, false, kwdProp, ipropPard},
    {"plain", 0, false, kwdProp, ipropPlain},
    {"sectd", 0, false, kwdProp, ipropSectd},
    {"par", 0, false, kwdChar, 0x0a},
    // A backslash before a line end is a paragraph mark too.
    {"\n", 0, false, kwdChar, 0x0a},
    {"\r", 0, false, kwdChar, 0x0a},
    {"tab", 0, false, kwdChar, 0x09},
    {"ldblquote", 0, false, kwdChar, '"'},
    {"rdblquote", 0, false, kwdChar, '"'},
    {"{", 0, false, kwdChar, '{'},
    {"}", 0, false, kwdChar, '}'},
    {"\\", 0, false, kwdChar, '\\'},
    {"bin", 0, false, kwdSpec, ipfnBin},
    {"*", 0, false, kwdSpec, ipfnSkipDest},
    {"'", 0, false, kwdSpec, ipfnHex},
    {"author", 0, false, kwdDest, idestSkip},
    {"buptim", 0, false, kwdDest, idestSkip},
    {"colortbl", 0, false, kwdDest, idestSkip},
    {"comment", 0, false, kwdDest, idestSkip},
    {"creatim", 0, false, kwdDest, idestSkip},
    {"doccomm", 0, false, kwdDest, idestSkip},
    // The font table opens every RTF file; its names are no text of the body.
    {"fonttbl", 0, false, kwdDest, idestSkip},
    {"footer", 0, false, kwdDest, idestSkip},
    {"footerf", 0, false, kwdDest, idestSkip},
    {"footerl", 0, false, kwdDest, idestSkip},
    {"footerr", 0, false, kwdDest, idestSkip},
    {"footnote", 0, false, kwdDest, idestSkip},
    {"ftncn", 0, false, kwdDest, idestSkip},
    {"ftnsep", 0, false, kwdDest, idestSkip},
    {"ftnsepc", 0, false, kwdDest, idestSkip},
    {"header", 0, false, kwdDest, idestSkip},
    {"headerf", 0, false, kwdDest, idestSkip},
    {"headerl", 0, false, kwdDest, idestSkip},
    {"headerr", 0, false, kwdDest, idestSkip},
    {"info", 0, false, kwdDest, idestSkip},
    {"keywords", 0, false, kwdDest, idestSkip},
    {"operator", 0, false, kwdDest, idestSkip},
    {"pict", 0, false, kwdDest, idestSkip},
    {"printim", 0, false, kwdDest, idestSkip},
    {"private1", 0, false, kwdDest, idestSkip},
    {"revtim", 0, false, kwdDest, idestSkip},
    {"rxe", 0, false, kwdDest, idestSkip},
    {"stylesheet", 0, false, kwdDest, idestSkip},
    {"subject", 0, false, kwdDest, idestSkip},
    {"tc", 0, false, kwdDest, idestSkip},
    {"title", 0, false, kwdDest, idestSkip},
    {"txe", 0, false, kwdDest, idestSkip},
    {"xe", 0, false, kwdDest, idestSkip},
};

// Adding or removing a row means changing this count as well.
static_assert(std::size(rgsymRtf) == 80);

// Plain ASCII tests, independent of the locale. Both are false for EOF, which is what ends the
// scanning loops of ecParseRtfKeyword at the end of the input.
bool isLetter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(int c) { return c >= '0' && c <= '9'; }

}  // namespace

// One saved state per open group.
struct CRtfReader::save {
    // Owns the state of the enclosing group, so the stack is a chain from the innermost group
    // outwards.
    std::unique_ptr<save> pNext;
    char_prop chp;
    para_prop pap;
    sect_prop sep;
    doc_prop dop;
    // Saved so that a skip begun inside a group ends with that group.
    RDS rds;
    RIS ris;
};

// The bytes of a parse, from a stream or from memory, with one byte of push-back.
struct CRtfReader::Input {
    // When set, the bytes come from this stream and p and end are not looked at. Input does not
    // close it.
    FILE* fp = nullptr;
    const unsigned char* p = nullptr;
    const unsigned char* end = nullptr;
    // EOF marks the slot as empty, so a pushed-back byte must be a real one. There is room for
    // one: a second unget before the next get would replace the first.
    int pushed = EOF;

    int get()
    {
        if (pushed != EOF) {
            const int c = pushed;
            pushed = EOF;
            return c;
        }
        if (fp)
            return std::getc(fp);
        // The bytes are unsigned, so 0xFF comes back as 255 and cannot be taken for EOF.
        return p < end ? *p++ : EOF;
    }
    void unget(int c) { pushed = c; }
};

CRtfReader::CRtfReader() = default;

// Goes through reset so that the saved states are freed in a loop; letting the unique_ptr chain
// destroy itself would recurse once per open group.
CRtfReader::~CRtfReader()
{
    reset();
}

// Brings the parser back to the state before the first byte. fpOut, onChar and m_keepText are left
// alone, since callers set them before run calls this.
void CRtfReader::reset()
{
    // The stack is let go one entry at a time: a deep stack must not recurse.
    while (psave)
        psave = std::move(psave->pNext);
    cGroup = 0;
    rds = rdsNorm;
    ris = risNorm;
    chp = {};
    pap = {};
    sep = {};
    dop = {};
    cbBin = 0;
    lParam = 0;
    fSkipDestIfUnk = false;
    m_hexDigits = 2;
    m_hexByte = 0;
    m_text.clear();
}

// Parses from the stream's current position and leaves it open. The text goes to fpOut and onChar
// but is not collected in m_text.
int CRtfReader::ecRtfParse(FILE* fp)
{
    Input in;
    in.fp = fp;
    m_keepText = false;
    return run(in);
}

// Parses from memory and collects the text in m_text, which stays until the next reset. The view's
// bytes are read in place, so they must stay valid during the call. An empty view gives ecOK and
// no text.
int CRtfReader::parse(std::string_view rtf)
{
    Input in;
    in.p = reinterpret_cast<const unsigned char*>(rtf.data());
    in.end = in.p + rtf.size();
    m_keepText = true;
    return run(in);
}

// The loop behind both entry points. It stops at the first error; characters output before that
// stay output, and states still on the stack are freed by the next reset or the destructor.
int CRtfReader::run(Input& in)
{
    reset();
    // in is a local of the caller. The keyword parser reaches it through this pointer, which is
    // cleared again before returning.
    m_in = &in;
    int ec = ecOK;
    for (int ch; (ch = in.get()) != EOF;) {
        if (cGroup < 0) {
            ec = ecStackUnderflow;
            break;
        }
        // Must come before the switch: a brace or backslash within \bin data is a plain byte, and
        // acting on it would upset the group stack.
        if (ris == risBin) {
            if ((ec = ecParseChar(ch)) != ecOK)
                break;
            continue;
        }
        switch (ch) {
        case '{': ec = ecPushRtfState(); break;
        case '}': ec = ecPopRtfState(); break;
        case '\\': ec = ecParseRtfKeyword(); break;
        case 0x0d:
        case 0x0a: break;  // line ends in the file are no text
        default:
            // In hex mode, braces, backslashes and line ends have already been handled above, so a
            // digit pair may be split by a line end.
            if (ris == risNorm) {
                ec = ecParseChar(ch);
            } else if (ris == risHex) {
                int digit;
                if (isDigit(ch))
                    digit = ch - '0';
                else if (ch >= 'a' && ch <= 'f')
                    digit = ch - 'a' + 10;
                else if (ch >= 'A' && ch <= 'F')
                    digit = ch - 'A' + 10;
                else {
                    ec = ecInvalidHex;
                    break;
                }
                // Two digits build one byte, high digit first: for \'e9, 14 and then 14 * 16 + 9 =
                // 233.
                m_hexByte = m_hexByte * 16 + digit;
                if (--m_hexDigits == 0) {
                    const int b = m_hexByte;
                    // The digit count and the value are made ready for the next escape before the
                    // byte is passed on.
                    m_hexDigits = 2;
                    m_hexByte = 0;
                    ris = risNorm;
                    ec = ecParseChar(b);
                }
            } else {
                // risBin was dealt with before the switch, so a state that gets here is one the
                // loop does not know.
                ec = ecAssertion;
            }
            break;
        }
        if (ec != ecOK)
            break;
    }
    m_in = nullptr;
    if (ec != ecOK)
        return ec;
    if (cGroup < 0)
        return ecStackUnderflow;
    // The input ended with groups still open.
    if (cGroup > 0)
        return ecUnmatchedBrace;
    return ecOK;
}

// ---- groups -------------------------------------------------------------------------------------

int CRtfReader::ecPushRtfState()
{
    // The nothrow form turns a failed allocation into an error code like the others instead of an
    // exception.
    std::unique_ptr<save> s(new (std::nothrow) save);
    if (!s)
        return ecStackOverflow;
    s->chp = chp;
    s->pap = pap;
    s->sep = sep;
    s->dop = dop;
    s->rds = rds;
    s->ris = ris;
    // The old top moves into the new entry before the new entry becomes the top; the other way
    // round, the outer states would be lost.
    s->pNext = std::move(psave);
    psave = std::move(s);
    // A group starts with ordinary characters whatever was in progress outside. rds is not reset,
    // so groups nested in a skipped destination are skipped too.
    ris = risNorm;
    ++cGroup;
    return ecOK;
}

int CRtfReader::ecPopRtfState()
{
    // A closing brace without an opening one. cGroup changes together with the stack, so it equals
    // the number of saved states.
    if (!psave)
        return ecStackUnderflow;
    // Differs only if the destination changed inside the group. The check needs the inner rds, so
    // it comes before the restore.
    if (rds != psave->rds) {
        const int ec = ecEndGroupAction(rds);
        if (ec != ecOK)
            return ec;
    }
    chp = psave->chp;
    pap = psave->pap;
    sep = psave->sep;
    dop = psave->dop;
    rds = psave->rds;
    ris = psave->ris;
    // Last use of the entry: this frees it, so the fields have to be copied out first.
    psave = std::move(psave->pNext);
    --cGroup;
    return ecOK;
}

// The hook for leaving a destination. Skipped text is dropped as it is read, so nothing is pending
// here.
int CRtfReader::ecEndGroupAction(RDS)
{
    return ecOK;
}

// ---- control words ------------------------------------------------------------------------------

int CRtfReader::ecParseRtfKeyword()
{
    Input& in = *m_in;
    bool fParam = false;
    bool fNeg = false;
    std::string keyword;
    int ch = in.get();
    if (ch == EOF)
        return ecEndOfFile;
    if (!isLetter(ch)) {
        // A control symbol: the one character is the keyword.
        keyword.assign(1, char(ch));
        return ecTranslateKeyword(keyword, 0, fParam);
    }
    for (; isLetter(ch); ch = in.get()) {
        // Tested before appending, so a word of exactly kMaxKeyword letters is still accepted.
        if (int(keyword.size()) == kMaxKeyword)
            return ecKeywordTooLong;
        keyword += char(ch);
    }
    if (ch == '-') {
        fNeg = true;
        if ((ch = in.get()) == EOF)
            return ecEndOfFile;
    }
    int64_t value = 0;
    int digits = 0;
    for (; isDigit(ch); ch = in.get()) {
        // The limit also keeps the 64-bit sum from overflowing. 9999999999 still fits and is then
        // cut to 2147483647.
        if (digits == kMaxParamDigits)
            return ecKeywordTooLong;
        value = value * 10 + (ch - '0');
        ++digits;
        fParam = true;
    }
    if (fNeg)
        value = -value;
    // Ten digits may exceed the 32-bit parameter: it stops at the nearest bound.
    value = std::max<int64_t>(std::min<int64_t>(value, std::numeric_limits<int32_t>::max()),
                              std::numeric_limits<int32_t>::min());
    const int param = int(value);
    if (fParam)
        lParam = int32_t(value);
    // One space belongs to the word and is swallowed; another delimiter is content, such as the
    // backslash of the next word, and goes back. An end of input here is no error: the word still
    // takes effect.
    if (ch != ' ' && ch != EOF)
        in.unget(ch);
    return ecTranslateKeyword(keyword, param, fParam);
}

// Looks the word up by exact, case-sensitive comparison and hands it to the handler for its kind.
int CRtfReader::ecTranslateKeyword(const std::string& szKeyword, int param, bool fParam)
{
    const symbol* found = nullptr;
    for (const symbol& s : rgsymRtf)
        if (szKeyword == s.szKeyword) {
            found = &s;
            break;
        }
    if (!found) {
        // An unknown word right after \* makes its group a skipped destination.
        if (fSkipDestIfUnk)
            rds = rdsSkip;
        fSkipDestIfUnk = false;
        return ecOK;
    }
    // Cleared before the dispatch, because \* itself passes through here and its handler sets the
    // flag for the next word.
    fSkipDestIfUnk = false;
    switch (found->kwd) {
    case kwdProp: return ecApplyPropChange(found->idx, found->fPassDflt || !fParam ? found->dflt : param);
    case kwdChar: return ecParseChar(found->idx);
    case kwdDest: return ecChangeDest(found->idx);
    case kwdSpec: return ecParseSpecialKeyword(found->idx);
    default: return ecBadTable;
    }
}

int CRtfReader::ecApplyPropChange(int iprop, int val)
{
    // Formatting words within a skipped destination change nothing.
    if (rds == rdsSkip)
        return ecOK;
    if (iprop < 0 || iprop >= ipropMax)
        return ecBadTable;
    const propmod& m = rgprop[iprop];
    unsigned char* block = nullptr;
    std::size_t size = 0;
    switch (m.prop) {
    case propChp: block = reinterpret_cast<unsigned char*>(&chp), size = sizeof chp; break;
    case propPap: block = reinterpret_cast<unsigned char*>(&pap), size = sizeof pap; break;
    case propSep: block = reinterpret_cast<unsigned char*>(&sep), size = sizeof sep; break;
    case propDop: block = reinterpret_cast<unsigned char*>(&dop), size = sizeof dop; break;
    default:
        if (m.actn != actnSpec)
            return ecBadTable;
        break;
    }
    switch (m.actn) {
    case actnByte: {
        if (!block || std::size_t(m.offset) + 1 > size)
            return ecBadTable;
        // The low byte; the rest of a wider field keeps its (zero) bytes.
        block[m.offset] = static_cast<unsigned char>(val & 0xFF);
        return ecOK;
    }
    case actnWord: {
        if (!block || std::size_t(m.offset) + sizeof(int32_t) > size)
            return ecBadTable;
        const int32_t v = val;
        // Copied bytewise, since block is a raw byte pointer into the structure.
        std::memcpy(block + m.offset, &v, sizeof v);
        return ecOK;
    }
    case actnSpec: return ecParseSpecialProperty(iprop, val);
    default: return ecBadTable;
    }
}

// Replaces a whole block with a fresh one, chosen by the property index.
int CRtfReader::ecParseSpecialProperty(int iprop, int)
{
    switch (iprop) {
    case ipropPard: pap = {}; return ecOK;
    case ipropPlain: chp = {}; return ecOK;
    case ipropSectd: sep = {}; return ecOK;
    default: return ecBadTable;
    }
}

int CRtfReader::ecChangeDest(int)
{
    if (rds == rdsSkip)
        return ecOK;
    // Every destination the reader knows is one it skips.
    rds = rdsSkip;
    return ecOK;
}

int CRtfReader::ecParseSpecialKeyword(int ipfn)
{
    // \bin counts even in skipped text, because its data may hold braces. A skipped \' is ignored,
    // and its two digits are then dropped as ordinary characters.
    if (rds == rdsSkip && ipfn != ipfnBin)
        return ecOK;
    switch (ipfn) {
    case ipfnBin:
        // A negative count is none; with none, no byte is binary data.
        cbBin = lParam > 0 ? lParam : 0;
        if (cbBin > 0)
            ris = risBin;
        return ecOK;
    case ipfnHex:
        // Two digits follow, whatever an escape cut short by a brace left behind.
        ris = risHex;
        m_hexDigits = 2;
        m_hexByte = 0;
        return ecOK;
    case ipfnSkipDest: fSkipDestIfUnk = true; return ecOK;
    default: return ecBadTable;
    }
}

// ---- characters ---------------------------------------------------------------------------------

int CRtfReader::ecParseChar(int ch)
{
    // The byte that brings the count to 0 is still data: with \bin3 the count runs 2, 1, 0, and
    // normal parsing resumes with the fourth byte. Counting comes before the skip test so that
    // skipped data is measured too.
    if (ris == risBin && --cbBin <= 0)
        ris = risNorm;
    if (rds == rdsSkip)
        return ecOK;
    return ecPrintChar(ch);
}

// Passes one character to whichever of the three outputs are active. The code is not converted
// through any character set: \'e9 arrives as 233 and \par as a line feed.
int CRtfReader::ecPrintChar(int ch)
{
    if (fpOut)
        std::fputc(ch, fpOut);
    if (m_keepText)
        m_text += char(ch);
    if (onChar)
        onChar(ch, chp, pap);
    return ecOK;
}

// ---- the fixed files ----------------------------------------------------------------------------

int parsertf(FILE*)
{
    // Both names are relative to the current directory.
    FILE* fpIn = std::fopen("rtftest.rtf", "r");
    if (!fpIn) {
        std::printf("Can't open test file!\n");
        return -1;
    }
    // Opening for "w+" empties an existing output file, even if the parse then fails.
    FILE* fpOut = std::fopen("rtftesto.rtf", "w+");
    if (!fpOut) {
        std::printf("Can't open output file!\n");
        std::fclose(fpIn);
        return -1;
    }
    CRtfReader reader;
    reader.fpOut = fpOut;
    const int ec = reader.ecRtfParse(fpIn);
    if (ec != ecOK)
        std::printf("error %d parsing rtf\n", ec);
    else
        std::printf("Parsed RTF file OK\n");
    std::fclose(fpIn);
    std::fclose(fpOut);
    // 0 or an error code of the parser, if ecOK is 0; a file that could not be opened has already
    // returned -1.
    return ec;
}
