// CTypeName: a shared name reads back every byte of the text it was given, names made
// from equal texts are equal, and the texts stay apart however many are kept.
#include "figure/TypeName.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string nameText(int i) { return "layer " + std::to_string(i); }

}  // namespace

// More names than one block of the table holds: each reads back its own text, a name made
// again from the same text is the same name, and its neighbour is another.
TEST(TypeNameTest, NamesBeyondOneBlockEachKeepTheirText)
{
    constexpr int kNames = 70000;  // a block holds 65,536
    std::vector<CTypeName> names;
    names.reserve(kNames);
    for (int i = 0; i < kNames; ++i)
        names.emplace_back(nameText(i).c_str());
    for (int i = 0; i < kNames; i += 499) {
        SCOPED_TRACE(i);
        EXPECT_EQ(names[std::size_t(i)].str(), nameText(i));
        EXPECT_TRUE(names[std::size_t(i)] == CTypeName(nameText(i).c_str()));
        EXPECT_FALSE(names[std::size_t(i)] == names[std::size_t((i + 1) % kNames)]);
    }
    EXPECT_EQ(names.back().str(), nameText(kNames - 1));
}

// A text read from a file may hold any byte: a zero byte inside it and bytes above 127
// are kept, and it differs from the text it starts with. The empty text is one name
// however it is made.
TEST(TypeNameTest, EveryByteIsKeptAndTheEmptyTextIsOneName)
{
    const std::string raw("a\0\xff b", 5);
    const CTypeName n{CString(raw)};
    EXPECT_EQ(n.str(), raw);
    EXPECT_EQ(n.GetLength(), 5);
    EXPECT_FALSE(n == CTypeName("a"));
    EXPECT_TRUE(n == CTypeName(CString(raw)));

    CTypeName e("named");
    EXPECT_FALSE(e.IsEmpty());
    e.Empty();
    for (const CTypeName& empty : {e, CTypeName(), CTypeName(""), CTypeName(static_cast<const char*>(nullptr)),
                                   CTypeName(CString())}) {
        EXPECT_TRUE(empty.IsEmpty());
        EXPECT_TRUE(empty == CTypeName());
        EXPECT_STREQ(empty.c_str(), "");
    }
}
