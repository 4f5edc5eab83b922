// The strings of a DXF file as UTF-8: its own code page by the tables of DxfCodePages.cpp
// for the single-byte Windows pages, by the system's converter (iconv) for the others
// (the double-byte Asian pages, the DOS pages), and code page 1252 where neither knows it.
#include "dxf/DxfText.h"

#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <string>

namespace dxf {

namespace {

// The length of the UTF-8 sequence at s[i] and its character, or 0 when none starts
// there (a stray continuation byte, an overlong or cut-off form, a surrogate).
size_t utf8At(std::string_view s, size_t i, uint32_t& cp)
{
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
        cp = c;
        return 1;
    }
    // The top bits of the first byte give the length: 0xC3 >> 5 is 6, so two bytes. A stray
    // continuation byte such as 0x80 matches no pattern and gives 0.
    const size_t n = (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size())
        return 0;
    cp = c & (n == 2 ? 0x1F : n == 3 ? 0x0F : 0x07);
    for (size_t k = 1; k < n; ++k) {
        const auto t = static_cast<unsigned char>(s[i + k]);
        if ((t & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (t & 0x3F);
    }
    // Indexed by length, the smallest character that needs that many bytes. The bytes C0 80 decode
    // to 0, which is below 0x80, so this overlong form is refused.
    static constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

bool isUtf8(std::string_view s)
{
    uint32_t cp = 0;
    for (size_t i = 0; i < s.size();) {
        const size_t n = utf8At(s, i, cp);
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

// Splits cp into groups of six bits behind a length-marking first byte: U+00E9 becomes C3 A9. It
// does not check for surrogates, so withEscapes sorts them out before calling.
void appendUtf8(std::string& out, uint32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// s with every "\U+XXXX" (four hexadecimal digits) written as its character.
std::string withEscapes(std::string s)
{
    size_t at = s.find("\\U+");
    if (at == std::string::npos)
        at = s.find("\\u+");
    if (at == std::string::npos)
        return s;
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        // The four digits sit at i + 3 to i + 6, so i + 6 must still lie inside the string.
        if (s[i] == '\\' && i + 6 < s.size() && (s[i + 1] == 'U' || s[i + 1] == 'u') && s[i + 2] == '+') {
            uint32_t cp = 0;
            bool hex = true;
            for (size_t k = 3; k < 7 && hex; ++k) {
                const int d = hexDigit(s[i + k]);
                hex = d >= 0;
                cp = cp * 16 + uint32_t(std::max(d, 0));
            }
            // Zero, a surrogate or a non-hexadecimal digit leaves the escape as written: the
            // backslash is copied below and the rest follows as ordinary characters.
            if (hex && cp != 0 && !(cp >= 0xD800 && cp <= 0xDFFF)) {
                appendUtf8(out, cp);
                // Six here and one from the loop pass the seven characters of the escape:
                // "\U+00B0" becomes the two bytes C2 B0.
                i += 6;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

// Also false when an escape prefix is present, because utf8 returns the string unconverted on true
// and would otherwise leave the escape undecoded.
bool plainAscii(std::string_view s)
{
    for (const char c : s)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return s.find("\\U+") == std::string_view::npos && s.find("\\u+") == std::string_view::npos;
}

// Blanks are dropped wherever they stand, not just at the ends, so " ansi_1252" compares as
// "ANSI_1252".
std::string upper(std::string_view s)
{
    std::string u;
    for (const char c : s)
        if (c != ' ' && c != '\t' && c != '\r')
            u += char(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

}  // namespace

// The system's converter from one code page to UTF-8.
struct FileText::Decoder {
    iconv_t cd;
    // Takes over the descriptor, which the destructor closes; the caller must not close it as
    // well.
    explicit Decoder(iconv_t c) : cd(c) {}
    ~Decoder() { iconv_close(cd); }

    std::string convert(std::string_view raw) const
    {
        std::string out;
        std::string in(raw);
        char* src = in.data();
        size_t left = in.size();
        char buffer[1024];
        // The descriptor keeps its shift state between calls, so it is reset before each string.
        // That state is shared although the method is const: two conversions on one Decoder must
        // not overlap.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        while (left > 0) {
            char* dst = buffer;
            size_t room = sizeof buffer;
            const size_t r = iconv(cd, &src, &left, &dst, &room);
            out.append(buffer, size_t(dst - buffer));
            // E2BIG only means that the buffer is full: src and left already stand behind what was
            // converted, and the next round goes on with an empty buffer.
            if (r == size_t(-1) && errno != E2BIG) {
                // A byte the page does not know (or a sequence cut off): marked, passed.
                appendUtf8(out, 0xFFFD);
                ++src;
                --left;
                iconv(cd, nullptr, nullptr, nullptr, nullptr);
            }
        }
        char* dst = buffer;
        size_t room = sizeof buffer;
        // With no input, iconv writes out whatever it still holds back for the end of the string.
        iconv(cd, nullptr, nullptr, &dst, &room);
        out.append(buffer, size_t(dst - buffer));
        return out;
    }
};

// The constructor and destructor are defined here, where Decoder is complete, because the
// unique_ptr must be able to delete it.
FileText::FileText() = default;
FileText::~FileText() = default;

void FileText::setVersion(std::string_view acadver)
{
    const std::string v = upper(acadver);
    m_knownVersion = true;
    int number = 0;
    // "AC1015" gives 1015 and "AC1021" gives 1021, the first number taken as UTF-8. The bound on
    // number stops a long run of digits before it overflows an int. Text of another form leaves 0,
    // which counts as a known, earlier version.
    if (v.size() >= 3 && v.compare(0, 2, "AC") == 0)
        for (size_t i = 2; i < v.size() && std::isdigit(static_cast<unsigned char>(v[i])) && number < 100000; ++i)
            number = number * 10 + (v[i] - '0');
    m_utf8Version = number >= 1021;
}

void FileText::setCodePage(std::string_view codepage)
{
    std::string name = upper(codepage);
    // The defaults come first, so a return further down for an unknown name leaves page 1252 and
    // no converter from an earlier call.
    m_other.reset();
    m_page = 1252;
    if (name == "UTF-8" || name == "UTF8") {
        // This overrides what setVersion found, while a later setVersion would set the flag anew
        // from the version number alone.
        m_utf8Version = true;
        m_knownVersion = true;
        return;
    }
    // "ANSI_1251", "DOS850", "dos932": the number names the page.
    std::string number;
    // Only digits may follow the prefix, and at most five are kept, so std::stoi cannot overflow.
    // "ANSI_1251" gives "1251".
    for (const char* prefix : {"ANSI_", "DOS", "CP"})
        if (name.rfind(prefix, 0) == 0 && name.size() > std::string_view(prefix).size() &&
            std::all_of(name.begin() + std::ptrdiff_t(std::string_view(prefix).size()), name.end(),
                        [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }))
            number = name.substr(std::string_view(prefix).size(), 5);
    // codePageChar returns 0 only for a page without a table, since an unassigned byte gives
    // U+FFFD. One probe with 0x80 therefore tells whether the built-in tables cover the page.
    if (!number.empty() && codePageChar(std::stoi(number), 0x80) != 0) {
        m_page = std::stoi(number);
        return;
    }
    // The remaining names are put into the converter's spelling: "DOS850" becomes "CP850" and
    // "ISO8859-2" becomes "ISO-8859-2".
    std::string system;
    if (!number.empty())
        system = "CP" + number;
    else if (name == "BIG5")
        system = "CP950";
    else if (name == "GB2312")
        system = "CP936";
    else if (name == "KSC5601")
        system = "CP949";
    else if (name == "JOHAB" || name == "MACINTOSH")
        system = name;
    else if (name.rfind("ISO8859-", 0) == 0 && name.size() <= 10)
        system = "ISO-8859-" + name.substr(8);
    if (system.empty())
        return;  // a name no one knows: the most common page
    const iconv_t cd = iconv_open("UTF-8", system.c_str());
    if (cd == iconv_t(-1))
        return;
    m_other = std::make_unique<Decoder>(cd);
    m_page = 0;
}

std::string FileText::fromCodePage(std::string_view raw) const
{
    // The converter goes first: while it is set, m_page is 0 and names no table.
    if (m_other)
        return m_other->convert(raw);
    std::string out;
    out.reserve(raw.size() + raw.size() / 2);
    for (const char c : raw) {
        const auto b = static_cast<unsigned char>(c);
        appendUtf8(out, codePageChar(m_page, b));
    }
    return out;
}

std::string FileText::utf8(std::string_view raw) const
{
    if (plainAscii(raw))
        return std::string(raw);
    // A file of R2007 or later (or one that names no version) is UTF-8 where its bytes are.
    const bool utf8 = (m_utf8Version || !m_knownVersion) && isUtf8(raw);
    // Escapes are decoded after the conversion, because in some double-byte pages the second byte
    // of a character can equal a backslash.
    return withEscapes(utf8 ? std::string(raw) : fromCodePage(raw));
}

std::string latin1FromUtf8(std::string_view s, bool* lost)
{
    std::string out;
    out.reserve(s.size());
    uint32_t cp = 0;
    bool replaced = false;
    for (size_t i = 0; i < s.size();) {
        const size_t n = utf8At(s, i, cp);
        // A bad sequence costs one byte and one '?', and reading resumes at the very next byte.
        if (n == 0) {
            out += '?';
            replaced = true;
            ++i;
            continue;
        }
        replaced = replaced || cp > 0xFF;
        // The bytes C3 A9 become the single byte E9, while the euro sign, U+20AC, lies above 0xFF
        // and becomes '?'.
        out += cp <= 0xFF ? char(uint8_t(cp)) : '?';
        i += n;
    }
    // lost is set but never cleared, so a caller can gather the answer over several strings and
    // must start it at false.
    if (lost && replaced)
        *lost = true;
    return out;
}

namespace {

// The special characters of "%%" codes in Latin-1, 0 for a code that is dropped.
bool percentCode(std::string_view s, size_t i, std::string& out, size_t& used)
{
    // s[i] and s[i + 1] are '%'.
    if (i + 2 >= s.size())
        return false;
    const char c = s[i + 2];
    switch (c) {
    case 'd': case 'D': out += char(0xB0); used = 3; return true;
    case 'p': case 'P': out += char(0xB1); used = 3; return true;
    case 'c': case 'C': out += char(0xD8); used = 3; return true;
    case '%': out += '%'; used = 3; return true;
    // Reports success without adding to out, which is how a switch disappears from the text.
    case 'u': case 'U': case 'o': case 'O': case 'k': case 'K': used = 3; return true;
    default: break;
    }
    // Takes up to three digits: "%%065" adds character 65 and uses five characters, and in
    // "%%1234" the 4 stays text. "%%300" is out of range and returns false, so textCodes copies it
    // as it stands.
    if (c >= '0' && c <= '9') {
        int code = 0;
        size_t k = i + 2;
        while (k < s.size() && k < i + 5 && s[k] >= '0' && s[k] <= '9')
            code = code * 10 + (s[k++] - '0');
        if (code >= 1 && code <= 255) {
            out += char(uint8_t(code));
            used = k - i;
            return true;
        }
    }
    return false;
}

}  // namespace

std::string textCodes(std::string_view s, bool mtext)
{
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const char c = s[i];
        size_t used = 0;
        // Percent codes come before the mtext test, so they work in both kinds of text; the
        // backslash codes and braces below are for MTEXT alone.
        if (c == '%' && i + 1 < s.size() && s[i + 1] == '%' && percentCode(s, i, out, used)) {
            i += used;
            continue;
        }
        if (!mtext) {
            out += c;
            ++i;
            continue;
        }
        if (c == '{' || c == '}') {
            ++i;  // a group of formatting: its characters stay
            continue;
        }
        if (c != '\\' || i + 1 >= s.size()) {
            out += c;
            ++i;
            continue;
        }
        const char code = s[i + 1];
        switch (code) {
        // Case matters: "\P" breaks the line, while "\p" below takes an argument and is dropped.
        case 'P': case 'X': case 'N':
            out += '\n';
            i += 2;
            break;
        case '~':
            out += char(0xA0);
            i += 2;
            break;
        case '\\': case '{': case '}':
            out += code;
            i += 2;
            break;
        case 'L': case 'l': case 'O': case 'o': case 'K': case 'k':
            i += 2;
            break;
        case 'A': case 'C': case 'c': case 'F': case 'f': case 'H': case 'h': case 'p': case 'Q': case 'q':
        case 'T': case 't': case 'W': case 'w': {
            // The argument runs to its ';' (a code cut off at the end takes the rest).
            const size_t end = s.find(';', i + 2);
            // "\H2.5;Wall" resumes at the W, so neither the code nor its argument reaches out.
            i = end == std::string_view::npos ? s.size() : end + 1;
            break;
        }
        case 'S': {
            // Stacked characters: the upper and lower part on one line.
            size_t end = s.find(';', i + 2);
            if (end == std::string_view::npos)
                end = s.size();
            for (size_t k = i + 2; k < end; ++k) {
                const char t = s[k];
                // "\S1#2;" gives "1/2" and "\S1^2;" gives "1 2"; a '/' is copied by the last
                // branch. A backslash lets the character after it through unchanged.
                if (t == '#')
                    out += '/';
                else if (t == '^')
                    out += ' ';
                else if (t == '\\' && k + 1 < end)
                    out += s[++k];
                else
                    out += t;
            }
            // Steps over the ';' only if one was found; a stack cut off at the end leaves i at
            // s.size(), which ends the loop.
            i = end < s.size() ? end + 1 : end;
            break;
        }
        default:
            // A backslash before anything else (a \U+ that named no character) stays.
            out += c;
            ++i;
            break;
        }
    }
    return out;
}

}  // namespace dxf
