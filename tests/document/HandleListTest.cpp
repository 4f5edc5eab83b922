// The drawing's list of given handles keeps counted handles as runs; what it reads back
// must be what a plain vector of the same texts holds after the same pushes and pops.
#include "document/HandleList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

const std::string kPop = "<pop>";
const std::string kClear = "<clear>";

// Every way of reading the list, against the vector model.
void expectSame(const CHandleList& list, const std::vector<CString>& model, const std::string& where)
{
    SCOPED_TRACE(where);
    ASSERT_EQ(list.size(), model.size());
    EXPECT_EQ(list.empty(), model.empty());
    for (std::size_t i = 0; i < model.size(); ++i)
        ASSERT_EQ(list[i], model[i]) << "at " << i;
    if (!model.empty()) {
        EXPECT_EQ(list.back(), model.back());
    }
    EXPECT_TRUE(list == model);
    // A list that differs in its last handle, or is one longer, is not equal.
    if (!model.empty()) {
        std::vector<CString> other = model;
        other.back() = other.back() + "0";
        EXPECT_FALSE(list == other);
    }
    std::vector<CString> longer = model;
    longer.push_back("0");
    EXPECT_FALSE(list == longer);
}

void apply(CHandleList& list, std::vector<CString>& model, const std::string& op)
{
    if (op == kPop) {
        list.pop_back();
        model.pop_back();
    } else if (op == kClear) {
        list.clear();
        model.clear();
    } else {
        list.push_back(CString(op));
        model.push_back(CString(op));
    }
}

struct Sequence {
    const char* name;
    std::vector<std::string> ops;  // handles pushed, kPop, kClear
    std::size_t runs;              // entries held at the end
};

const std::string kMax = "18446744073709551615";  // the largest 64-bit number

const Sequence kSequences[] = {
    {"counting from zero", {"0", "1", "2", "3", "4"}, 1},
    {"counting from elsewhere", {"41", "42", "43"}, 1},
    {"jumps forward and back", {"1", "2", "5", "6", "4", "5", "3"}, 4},
    {"repeats", {"2", "2", "2", "3", "3"}, 4},
    {"deleted handles among counted ones", {"0", "1", "2", "2", "0", "3", "4", "1"}, 5},
    {"zero after zero and a count after it", {"0", "0", "1"}, 2},
    {"texts that are no numbers", {"a", "b", "1", "2", "x", "3", "4", "", "5", "1A", "1B"}, 9},
    {"leading zeros", {"007", "008", "8", "9", "09", "10", "00", "0", "01", "1"}, 9},
    {"signs, spaces and a zero byte", {"-1", "0", "+1", "1", " 2", "2", "2 ", std::string("3\0", 2), "3", "4"}, 9},
    {"past seven digits", {"9999998", "9999999", "10000000", "10000001", "100000000"}, 2},
    {"the largest number and past it",
     {"18446744073709551614", kMax, "18446744073709551616", "18446744073709551617", kMax, "0", "1"}, 5},
    {"nothing follows the largest number", {kMax, "0", kPop, "0", kPop, kPop, kMax, "0"}, 2},
    {"numbers past 64 bits", {"99999999999999999999", "100000000000000000000", "1", "2"}, 3},
    {"pop within a run", {"5", "6", "7", "8", kPop, kPop, "7", "8", "9"}, 1},
    {"pop across runs", {"1", "2", "3", "7", "8", kPop, kPop, kPop, "3", "4", kPop, kPop, "9"}, 2},
    {"pop back to a text", {"a", "1", "2", kPop, kPop, "1", kPop, "b", "2"}, 3},
    {"pop to a run left by a jump", {"1", "2", "10", kPop, "3", "10", "11"}, 2},
    {"pop to empty, then push", {"5", "6", kPop, kPop, "6", "7", kPop, kPop, "0", kPop, "1", "2"}, 1},
    {"pop a lone zero", {"0", kPop, "1", kPop, "0", "1"}, 1},
    {"clear, then push", {"3", "4", "x", kClear, "5", "6", kClear, kClear, "0"}, 1},
};

TEST(HandleListTest, ReadsLikeAVectorAfterEveryStep)
{
    for (const Sequence& s : kSequences) {
        CHandleList list;
        std::vector<CString> model;
        expectSame(list, model, std::string(s.name) + ", at the start");
        for (std::size_t k = 0; k < s.ops.size(); ++k) {
            apply(list, model, s.ops[k]);
            expectSame(list, model, std::string(s.name) + ", after step " + std::to_string(k + 1));
        }
        // A handle counting on from the one before it takes no entry of its own.
        EXPECT_EQ(list.runs(), s.runs) << s.name;
    }
}

// A long mix of counted handles, repeats, jumps, texts and pops: many runs, so that
// reading any position has to find the right one among them.
TEST(HandleListTest, LongMixedHistoryReadsLikeAVector)
{
    CHandleList list;
    std::vector<CString> model;
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    int count = 0;
    for (int step = 0; step < 20000; ++step) {
        const uint32_t pick = next(100);
        std::string op;
        if (pick < 70)
            op = std::to_string(count++);
        else if (pick < 80 && count > 0)
            op = std::to_string(next(uint32_t(count)));
        else if (pick < 85)
            op = "h" + std::to_string(next(1000));
        else if (pick < 88)
            op = "0" + std::to_string(next(100));
        else if (!model.empty())
            op = kPop;
        else
            op = "0";
        apply(list, model, op);
        if (step % 997 == 0)
            expectSame(list, model, "after step " + std::to_string(step));
    }
    expectSame(list, model, "at the end");
    while (!model.empty()) {
        apply(list, model, kPop);
        ASSERT_EQ(list.size(), model.size());
        if (!model.empty()) {
            ASSERT_EQ(list.back(), model.back());
        }
    }
    expectSame(list, model, "after popping all");
}

// A run of counted handles appended at once (as a drawing read from a file gives them)
// is the same list as its numbers pushed one by one, whatever came before it, and the
// handles pushed or popped after it read alike too.
TEST(HandleListTest, AppendedNumbersAreTheirTextsPushedOneByOne)
{
    struct Case {
        const char* name;
        std::vector<std::string> before;
        uint64_t first;
        uint64_t count;
        std::vector<std::string> after;
    };
    const uint64_t max = UINT64_MAX;
    const Case cases[] = {
        {"into an empty list, from zero", {}, 0, 5, {"5", "6"}},
        {"into an empty list, from elsewhere", {}, 41, 3, {"44", "x", "0"}},
        {"continuing the last run", {"0", "1", "2"}, 3, 4, {"7", kPop, kPop, "6"}},
        {"out of step with the last run", {"0", "1", "2"}, 10, 2, {"3", "12"}},
        {"behind the last run", {"5", "6"}, 2, 3, {"5", "7"}},
        {"after a text", {"a"}, 0, 2, {"2"}},
        {"after a number with a leading zero", {"07"}, 8, 2, {"10"}},
        {"after popping back into a run", {"0", "1", "2", "3", kPop, kPop}, 2, 3, {"5"}},
        {"nothing appended", {"0", "1"}, 2, 0, {"2", "3"}},
        {"nothing appended to an empty list", {}, 7, 0, {"8", "7"}},
        {"up to the largest number", {}, max - 2, 3, {"0", "1"}},
        {"the largest number after its predecessor", {std::to_string(max - 1)}, max, 1, {"0"}},
        {"popped to empty", {}, 3, 2, {kPop, kPop, "3", "4"}},
    };
    for (const Case& c : cases) {
        CHandleList list, pushed;
        std::vector<CString> model;
        for (const std::string& op : c.before) {
            apply(list, model, op);
            if (op == kPop)
                pushed.pop_back();
            else
                pushed.push_back(CString(op));
        }
        list.appendNumbers(c.first, c.count);
        for (uint64_t k = 0; k < c.count; ++k) {
            model.push_back(CString(std::to_string(c.first + k)));
            pushed.push_back(model.back());
        }
        expectSame(list, model, std::string(c.name) + ", appended");
        EXPECT_EQ(list.runs(), pushed.runs()) << c.name;
        for (std::size_t k = 0; k < c.after.size(); ++k) {
            const std::string& op = c.after[k];
            apply(list, model, op);
            if (op == kPop)
                pushed.pop_back();
            else
                pushed.push_back(CString(op));
            expectSame(list, model, std::string(c.name) + ", after step " + std::to_string(k + 1));
            EXPECT_EQ(list.runs(), pushed.runs()) << c.name << ", after step " << k + 1;
        }
    }
}

// An undo of a request cuts the list back to its mark one handle at a time.
TEST(HandleListTest, LongRunCutBackToAMark)
{
    CHandleList list;
    list.push_back("x");
    for (int i = 0; i < 100000; ++i)
        list.push_back(CString(std::to_string(i)));
    const std::size_t mark = 40001;
    while (list.size() > mark)
        list.pop_back();
    ASSERT_EQ(list.size(), mark);
    EXPECT_EQ(list[0], "x");
    EXPECT_EQ(list[1], "0");
    EXPECT_EQ(list[mark - 1], "39999");
    EXPECT_EQ(list.back(), "39999");
    // The run goes on from where it was cut.
    list.push_back("40000");
    list.push_back("40001");
    EXPECT_EQ(list.size(), mark + 2);
    EXPECT_EQ(list[mark + 1], "40001");
    EXPECT_EQ(list.runs(), 2u);
}

}  // namespace
