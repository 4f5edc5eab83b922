// Point lists that copies share until one changes: every change gives the same points
// a plain list would, whether the list shares its block or not, and never reaches the
// lists it shared with.
#include "geometry/PointList.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using List = std::vector<CVector>;

// One number fixes the whole point: pt(9) is (9, -9, 4.5, 1). Halves of small whole numbers are
// exact in binary, so the tests can compare points with == and need no tolerance.
CVector pt(double x) { return CVector(x, -x, 0.5 * x, 1); }

// Point i has x = i + 1, so points(5) runs from pt(1) to pt(5) and a point's value tells where it
// started. The changes below rely on this: inserting the list's own front is mirrored as inserting
// pt(1).
List points(int n)
{
    List l;
    for (int i = 0; i < n; ++i)
        l.push_back(pt(i + 1));
    return l;
}

// One edit written twice, once for the list under test and once for a plain vector that supplies
// the expected result. Both start from points(5), so positions in either version must be valid for
// five points.
struct Change {
    const char* name;
    std::function<void(CPointList&)> shared;
    std::function<void(List&)> plain;
};

// Positions are taken from the list's own iterators before the change: a shared list
// takes a block of its own during the change, so they must not be read after it.
const Change kChanges[] = {
    {"set", [](CPointList& l) { l.set(2, pt(9)); }, [](List& l) { l[2] = pt(9); }},
    {"edit", [](CPointList& l) { l.edit()[0].x = 7; }, [](List& l) { l[0].x = 7; }},
    {"push_back", [](CPointList& l) { l.push_back(pt(8)); }, [](List& l) { l.push_back(pt(8)); }},
    {"push_back of its own point", [](CPointList& l) { l.push_back(l[1]); }, [](List& l) { l.push_back(List(l)[1]); }},
    {"emplace_back", [](CPointList& l) { l.emplace_back(1, 2, 3, 1); }, [](List& l) { l.emplace_back(1, 2, 3, 1); }},
    {"pop_back", [](CPointList& l) { l.pop_back(); }, [](List& l) { l.pop_back(); }},
    {"insert one inside", [](CPointList& l) { l.insert(l.begin() + 2, pt(6)); },
     [](List& l) { l.insert(l.begin() + 2, pt(6)); }},
    {"insert its own first point", [](CPointList& l) { l.insert(l.begin() + 3, l.front()); },
     [](List& l) { l.insert(l.begin() + 3, pt(1)); }},
    {"insert copies at the end", [](CPointList& l) { l.insert(l.end(), 3, pt(5)); },
     [](List& l) { l.insert(l.end(), 3, pt(5)); }},
    {"insert a range at the front", [](CPointList& l) {
         const List add{pt(20), pt(21)};
         l.insert(l.begin(), add.begin(), add.end());
     },
     [](List& l) { l.insert(l.begin(), {pt(20), pt(21)}); }},
    {"insert its own points reversed", [](CPointList& l) { l.insert(l.begin() + 1, l.list().rbegin(), l.list().rend()); },
     [](List& l) {
         // A vector may not insert a range of its own iterators, so the plain version reads from a
         // copy. From x = 1 2 3 4 5 the result is 1, then 5 4 3 2 1, then 2 3 4 5.
         const List own = l;
         l.insert(l.begin() + 1, own.rbegin(), own.rend());
     }},
    {"erase one", [](CPointList& l) { l.erase(l.begin() + 1); }, [](List& l) { l.erase(l.begin() + 1); }},
    {"erase a range", [](CPointList& l) { l.erase(l.begin() + 1, l.begin() + 3); },
     [](List& l) { l.erase(l.begin() + 1, l.begin() + 3); }},
    {"assign a range", [](CPointList& l) { l.assign(l.begin() + 1, l.end()); },
     [](List& l) {
         // Assigning a vector from its own range is not allowed either, hence the copy; x = 2 3 4
         // 5 remain.
         const List own = l;
         l.assign(own.begin() + 1, own.end());
     }},
    {"assign copies", [](CPointList& l) { l.assign(2, pt(4)); }, [](List& l) { l.assign(2, pt(4)); }},
    {"assign a list", [](CPointList& l) { l = points(2); }, [](List& l) { l = points(2); }},
    {"assign no points", [](CPointList& l) { l = List(); }, [](List& l) { l.clear(); }},
    {"resize down", [](CPointList& l) { l.resize(2); }, [](List& l) { l.resize(2); }},
    {"resize up", [](CPointList& l) { l.resize(7, pt(3)); }, [](List& l) { l.resize(7, pt(3)); }},
    {"clear", [](CPointList& l) { l.clear(); }, [](List& l) { l.clear(); }},
    {"swap with a list", [](CPointList& l) {
         // The swap leaves the five original points in this local, which is dropped on return, so
         // only pt(30) is left to compare.
         List other{pt(30)};
         l.swap(other);
     },
     [](List& l) { l = {pt(30)}; }},
    {"shrink_to_fit", [](CPointList& l) { l.shrink_to_fit(); }, [](List&) {}},
};

}  // namespace

TEST(PointListTest, EveryChangeGivesThePlainListsPointsAndLeavesItsSharersAlone)
{
    for (const Change& c : kChanges) {
        for (bool shared : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (shared ? ", shared" : ", alone"));
            // Built afresh on each pass, so no change sees the result of the one before it.
            CPointList l = points(5);
            CPointList other;
            if (shared) {
                other = l;
                // Without real sharing, the check on the other holder at the end of the pass would
                // prove nothing, so the test stops here.
                ASSERT_TRUE(other.sharesWith(l));
            }
            List expect = points(5);
            c.plain(expect);
            c.shared(l);
            EXPECT_EQ(l.list(), expect);
            EXPECT_EQ(l.size(), expect.size());
            EXPECT_EQ(l.empty(), expect.empty());
            if (shared) {
                // Compared with a newly built list, since l itself has changed by now.
                EXPECT_EQ(other.list(), points(5));
            }
        }
    }
}

TEST(PointListTest, CopiesShareOneBlockUntilOneChangesAndAnEmptyListHoldsNone)
{
    CPointList a = points(13);
    // b joins the block by copy construction and c by assignment from b, so c shares with a only
    // through a chain of copies.
    CPointList b = a, c;
    c = b;
    EXPECT_TRUE(a.sharesWith(b));
    EXPECT_TRUE(a.sharesWith(c));
    EXPECT_EQ(a.data(), c.data());

    // Reading through every accessor takes no block of its own.
    const CPointList& r = b;
    // The reads add up to 1 + 13 + 4 + 5 = 23 and the y values to -91, giving -68; the later check
    // for a non-zero sum puts the values read to use.
    double sum = r.front().x + r.back().x + r[3].x + r.at(4).x;
    for (const CVector& p : r)
        sum += p.y;
    const List& asList = b;
    EXPECT_EQ(asList.size(), 13u);
    EXPECT_NE(sum, 0);
    EXPECT_TRUE(a.sharesWith(b));

    // Only the list being changed leaves the block: a and c must go on sharing it with their first
    // point intact.
    b.set(0, pt(-1));
    EXPECT_FALSE(a.sharesWith(b));
    EXPECT_TRUE(a.sharesWith(c));
    EXPECT_EQ(a[0], pt(1));
    EXPECT_EQ(b[0], pt(-1));

    // The last holder of a block may change it in place.
    const CVector* before = b.data();
    // The previous set left b as the sole holder of its block, so this one must write in place and
    // keep the same address.
    b.set(1, pt(-2));
    EXPECT_EQ(b.data(), before);

    // The move hands over c's share of the block, so the new list shares with a; c is read
    // afterwards on purpose, to pin down that it is left empty.
    CPointList moved = std::move(c);
    EXPECT_TRUE(moved.sharesWith(a));
    EXPECT_TRUE(c.empty());

    CPointList none;
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(none.begin(), none.end());
    EXPECT_EQ(none.capacity(), 0u);
    // Assigning an empty vector must end in the same state as default construction, with no
    // capacity held.
    none = List();
    EXPECT_EQ(none.capacity(), 0u);
    EXPECT_TRUE(none == List());
}
