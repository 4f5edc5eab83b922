// The record map of the DXF scanner answers as an ordered map does, record after
// record: codes in any order, repeated codes, and after each emptying nothing of the
// last record shows, not even in the storage a value keeps.
#include "dxf/DxfCodeMap.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

TEST(DxfCodeMapTest, AnswersAsAnOrderedMapRecordAfterRecord)
{
    // Records as the scanner stores them: (code, text) pairs, a text appended to what
    // its code holds.
    const std::vector<std::vector<std::pair<int, std::string>>> records = {
        {{8, "Walls"}, {5, "1F"}, {100, "AcDbEntity"}, {62, "3"}, {8, "-and-more"}},
        {{1, "a long text that does not fit a short string's own room"}, {7, "Plan"}},
        {},
        {{370, "x"}, {0, "LINE"}, {999, "comment"}, {10, "1"}, {20, "2"}, {10, "3"}},
        {{5, "2A"}},
    };
    DxfCodeMap<std::string> map;
    for (const auto& record : records) {
        map.clear();
        std::map<int, std::string> expected;
        for (const auto& [code, text] : record) {
            map[code] += text;
            expected[code] += text;
        }
        ASSERT_EQ(map.size(), expected.size());
        using Pairs = std::vector<std::pair<int, std::string>>;
        EXPECT_EQ(Pairs(map.begin(), map.end()), Pairs(expected.begin(), expected.end()));
        for (int code : {0, 1, 5, 7, 8, 10, 20, 62, 100, 370, 999, 1000})
            EXPECT_EQ(map.count(code), expected.count(code)) << "code " << code;
    }
    EXPECT_EQ(map.at(5), "2A");
    EXPECT_THROW(map.at(8), std::out_of_range);

    DxfCodeMap<std::vector<double>> lists;
    lists[10].push_back(1);
    lists[10].push_back(2);
    lists.clear();
    EXPECT_TRUE(lists.empty());
    EXPECT_TRUE(lists[10].empty());  // the kept room holds nothing of the last record
    DxfCodeMap<double> numbers;
    numbers[40] = 2.5;
    numbers.release();
    EXPECT_EQ(numbers.find(40), numbers.end());
    EXPECT_EQ(numbers[40], 0.0);
}

}  // namespace
