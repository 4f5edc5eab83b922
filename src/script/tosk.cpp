// The command scanner: at every position the longest text that one of its patterns
// matches becomes the next token; between patterns of equal length the one listed
// first wins. Keywords are lower case and need no separator after them, so
// "line<0,0>" is the keyword and a point, and a sign sticks to the digits after it.
#include "script/tosk.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

std::deque<double> vf;
std::vector<CVector> pvec;
std::vector<double> fvec;
CString out;
ToskTarget toskTarget;

namespace {

struct Keyword {
    const char* text;
    int token;
};

// Priority 1 of the patterns.
constexpr Keyword kFirstKeywords[] = {
    {"breakcurve", TK_BREAKCURVE}, {"offset", TK_OFFSET}, {"delete", TK_DELETE}, {"line", TK_LINE},
    {"model", TK_MODEL},           {"qline", TK_QLINE},   {"rect", TK_RECT},     {"text", TK_TEXT},
    {"ellipse", TK_ELLIPSE},       {"circle", TK_CIRCLE}, {"spline", TK_SPLINE}, {"spline2", TK_SPLINE2},
    {"arc", TK_ARC},               {"help", TK_HELP},
};
// Priority 4, after numbers and operator characters.
constexpr Keyword kLaterKeywords[] = {
    {"movecam", TK_MOVECAM},     {"zoom", TK_ZOOM},           {"swivel", TK_SWIVEL},   {"rotatecam", TK_ROTATECAM},
    {"lookat", TK_LOOKAT},       {"arraycopy", TK_ARRAYCOPY}, {"polarcopy", TK_POLARCOPY},
    {"angcopy", TK_ANGCOPY},     {"scale2", TK_SCALE2},       {"scale", TK_SCALE},     {"rotate", TK_ROTATE},
    {"movenode", TK_MOVENODE},   {"move", TK_MOVE},           {"movenodeto", TK_MOVENODETO},
    {"moveto", TK_MOVETO},
};

// The scanner's own copy of its input and the read position.
std::string g_text;
std::size_t g_pos = 0;
std::size_t g_tokenStart = 0;
double g_number = 0;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
// Space, carriage return and line feed separate tokens; a tab does not (it is OTHER).
bool isBlank(char c) { return c == ' ' || c == '\r' || c == '\n'; }

std::size_t keywordLength(const Keyword& k, std::string_view rest)
{
    const std::size_t n = std::strlen(k.text);
    return rest.substr(0, n) == k.text ? n : 0;
}

// The longest keyword of a group at the start of rest: its length and token.
std::pair<std::size_t, int> longestKeyword(const Keyword* begin, const Keyword* end, std::string_view rest)
{
    std::pair<std::size_t, int> best{0, 0};
    for (const Keyword* k = begin; k != end; ++k) {
        const std::size_t n = keywordLength(*k, rest);
        if (n > best.first)
            best = {n, k->token};
    }
    return best;
}

// A number: optional sign, digits, optionally a point and more digits.
std::size_t numberLength(std::string_view rest)
{
    std::size_t i = 0;
    if (i < rest.size() && (rest[i] == '+' || rest[i] == '-'))
        ++i;
    const std::size_t digits = i;
    while (i < rest.size() && isDigit(rest[i]))
        ++i;
    if (i == digits)
        return 0;
    if (i < rest.size() && rest[i] == '.') {
        ++i;
        while (i < rest.size() && isDigit(rest[i]))
            ++i;
    }
    return i;
}

// The value of a number's text as the nearest double, read the same way in every
// locale. Beyond the double range a number is infinite, and below it 0.
double numberValue(std::string_view text)
{
    const bool negative = text.front() == '-';
    if (text.front() == '+' || text.front() == '-')
        text.remove_prefix(1);
    if (text.back() == '.')
        text.remove_suffix(1);
    double v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::fixed);
    (void)end;
    if (ec == std::errc::result_out_of_range) {
        const std::string_view whole = text.substr(0, text.find('.'));
        const bool large = whole.find_first_not_of('0') != std::string_view::npos;
        v = large ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return negative ? -v : v;
}

bool isOperatorChar(char c)
{
    // strchr finds the terminating zero too: a zero byte is no operator.
    return c != '\0' && std::strchr("*+,-/<>?@[]", c) != nullptr;
}

}  // namespace

const char* toskKeyword(int token)
{
    for (const Keyword& k : kFirstKeywords)
        if (k.token == token)
            return k.text;
    for (const Keyword& k : kLaterKeywords)
        if (k.token == token)
            return k.text;
    return nullptr;
}

void tosk_scan_string(const char* text)
{
    g_text = text ? text : "";
    g_pos = 0;
    g_tokenStart = 0;
}

void tosk_scan_bytes(const char* bytes, std::size_t size)
{
    g_text.assign(bytes, size);
    g_pos = 0;
    g_tokenStart = 0;
}

double toskLastNumber()
{
    return g_number;
}

std::size_t toskTokenStart()
{
    return g_tokenStart;
}

std::size_t toskTokenEnd()
{
    return g_pos;
}

const std::string& toskInput()
{
    return g_text;
}

int tosklex()
{
    while (g_pos < g_text.size()) {
        const std::string_view rest = std::string_view(g_text).substr(g_pos);
        // Each candidate: its length, then its token (0 for a skipped text); the
        // first of equal length wins, in the patterns' order of priority.
        std::size_t bestLen = 0;
        int bestToken = 0;
        auto offer = [&](std::size_t n, int token) {
            if (n > bestLen) {
                bestLen = n;
                bestToken = token;
            }
        };
        const auto first = longestKeyword(std::begin(kFirstKeywords), std::end(kFirstKeywords), rest);
        offer(first.first, first.second);
        const std::size_t number = numberLength(rest);
        offer(number, NUMBER);
        if (isOperatorChar(rest[0]))
            offer(1, static_cast<unsigned char>(rest[0]));
        if (rest.substr(0, 2) == "pi")
            offer(2, 'p');
        const auto later = longestKeyword(std::begin(kLaterKeywords), std::end(kLaterKeywords), rest);
        offer(later.first, later.second);
        if (rest.substr(0, 6) == "error2")
            offer(6, -1);
        std::size_t blanks = 0;
        while (blanks < rest.size() && isBlank(rest[blanks]))
            ++blanks;
        offer(blanks, -1);
        offer(1, OTHER);

        g_tokenStart = g_pos;
        g_pos += bestLen;
        if (bestToken == -1)
            continue;  // whitespace or the skipped word
        if (bestToken == NUMBER) {
            g_number = numberValue(rest.substr(0, bestLen));
            vf.push_back(g_number);
        }
        return bestToken;
    }
    g_tokenStart = g_pos;
    return 0;
}
