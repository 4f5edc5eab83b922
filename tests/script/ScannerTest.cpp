// The command scanner on its own: the tokens of a text and the numbers it queued.
#include "script/tosk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

struct ScanCase {
    std::string text;
    std::vector<int> tokens;
    std::vector<double> values;
};

std::vector<int> scan(const std::string& text)
{
    vf.clear();
    tosk_scan_string(text.c_str());
    std::vector<int> tokens;
    for (int t = tosklex(); t != 0; t = tosklex())
        tokens.push_back(t);
    return tokens;
}

constexpr int N = NUMBER;
constexpr int O = OTHER;

TEST(ScannerTest, TokensAndQueuedNumbers)
{
    const std::vector<ScanCase> cases = {
        {"line <0,0> <150,150>", {TK_LINE, '<', N, ',', N, '>', '<', N, ',', N, '>'}, {0, 0, 150, 150}},
        // Keywords need no separator after them; the longest keyword wins.
        {"line<0,0><1,1>", {TK_LINE, '<', N, ',', N, '>', '<', N, ',', N, '>'}, {0, 0, 1, 1}},
        {"spline22", {TK_SPLINE2, N}, {2}},
        {"helpline", {TK_HELP, TK_LINE}, {}},
        {"rectangle", {TK_RECT, O, O, O, O, O}, {}},
        {"scale2 1", {TK_SCALE2, N}, {1}},
        {"scale 2 1", {TK_SCALE, N, N}, {2, 1}},
        {"zoom2", {TK_ZOOM, N}, {2}},
        {"movenodeto movenode moveto move", {TK_MOVENODETO, TK_MOVENODE, TK_MOVETO, TK_MOVE}, {}},
        {"swivel 45 0", {TK_SWIVEL, N, N}, {45, 0}},
        {"text model", {TK_TEXT, TK_MODEL}, {}},
        // A sign sticks to the digits right after it.
        {"1-2", {N, N}, {1, -2}},
        {"1+2", {N, N}, {1, 2}},
        {"zoom-2", {TK_ZOOM, N}, {-2}},
        {"3 - 2", {N, '-', N}, {3, 2}},
        {"3 -2", {N, N}, {3, -2}},
        {"--2", {'-', N}, {-2}},
        {"-0", {N}, {-0.0f}},
        // A number needs a digit before its point and has no exponent.
        {".5", {O, N}, {5}},
        {"+.5", {'+', O, N}, {5}},
        {"5.", {N}, {5}},
        {"1.5e3", {N, O, N}, {1.5f, 3}},
        {"2*3/4", {N, '*', N, '/', N}, {2, 3, 4}},
        {"?@[]", {'?', '@', '[', ']'}, {}},
        // Only lower-case keywords; "pi" is the character token p, a lone p is not.
        {"LINE", {O, O, O, O}, {}},
        {"pi", {'p'}, {}},
        {"pix", {'p', O}, {}},
        {"p", {O}, {}},
        // The word "error2" disappears wherever it stands.
        {"error22", {N}, {2}},
        {"error", {O, O, O, O, O}, {}},
        // A tab is not whitespace; every kind of line break is.
        {"line\t<0,0>", {TK_LINE, O, '<', N, ',', N, '>'}, {0, 0}},
        {"a\nb", {O, O}, {}},
        {"a\r\nb", {O, O}, {}},
        {"a \n\nb", {O, O}, {}},
        {"", {}, {}},
        {"   ", {}, {}},
    };
    for (const ScanCase& c : cases) {
        SCOPED_TRACE("text: \"" + c.text + "\"");
        EXPECT_EQ(scan(c.text), c.tokens);
        EXPECT_EQ(std::vector<double>(vf.begin(), vf.end()), c.values);
    }
}

TEST(ScannerTest, LongNumbersAreReadWhole)
{
    // Every digit counts: 123456789012 is a double exactly (a float would make it
    // 123456790528), and the long 0.1 is the double nearest 0.1.
    scan("123456789012");
    ASSERT_EQ(vf.size(), 1u);
    EXPECT_EQ(vf[0], 123456789012.0);

    scan("0.1000000000000000000000000000000000000000000000000000000000001");
    ASSERT_EQ(vf.size(), 1u);
    EXPECT_EQ(vf[0], 0.1);

    // Beyond the double range: infinite (the commands then refuse it), below it 0.
    scan(std::string(400, '9'));
    ASSERT_EQ(vf.size(), 1u);
    EXPECT_TRUE(std::isinf(vf[0]));
    scan("-0." + std::string(400, '0') + "1");
    ASSERT_EQ(vf.size(), 1u);
    EXPECT_EQ(vf[0], 0.0);
}

TEST(ScannerTest, ANewTextStartsFromItsBeginning)
{
    tosk_scan_string("line rect");
    EXPECT_EQ(tosklex(), TK_LINE);
    tosk_scan_string("zoom");
    EXPECT_EQ(tosklex(), TK_ZOOM);
    EXPECT_EQ(tosklex(), 0);
    EXPECT_EQ(tosklex(), 0);
    // A text held in memory with a zero byte in it: the byte is a character like any.
    const char bytes[] = {'a', '\0', 'b'};
    tosk_scan_bytes(bytes, sizeof bytes);
    EXPECT_EQ(tosklex(), OTHER);
    EXPECT_EQ(tosklex(), OTHER);
    EXPECT_EQ(tosklex(), OTHER);
    EXPECT_EQ(tosklex(), 0);
}

}  // namespace
