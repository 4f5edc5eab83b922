// CShortString: texts of every length, a zero byte included, survive copies, moves
// and assignment from themselves, in place or in a block of their own.
#include "platform/ShortString.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

TEST(ShortStringTest, KeepsEveryTextThroughCopiesAndMoves)
{
    const std::string cases[] = {"", "0", "1A3F", "1234567", "12345678", std::string("a\0b", 3),
                                 std::string("seven\0\0", 7), "a handle far longer than a word"};
    for (const std::string& text : cases) {
        CShortString s(text);
        EXPECT_EQ(s.str(), text);
        EXPECT_EQ(s.isInline(), text.size() <= CShortString::inlineCapacity) << text;
        CShortString copy = s;
        EXPECT_EQ(copy, s);
        CShortString moved = std::move(copy);
        EXPECT_EQ(moved.str(), text);
        EXPECT_TRUE(copy.empty());
        moved = moved;
        moved = moved.view();
        EXPECT_EQ(moved.str(), text);
        moved.clear();
        EXPECT_TRUE(moved.empty());
    }
}
