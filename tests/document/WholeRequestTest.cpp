// A request that runs out of memory half-way leaves the drawing as it was before it:
// CDraw::whole takes back what the request appended, recorded, deleted or moved, and
// hands the failure on. The failure is thrown by the request itself after its work,
// where a real one would come from an allocation.
#include "StoreFixture.h"

#include <functional>
#include <new>
#include <string>

namespace {

using WholeRequestTest = StoreTest;

TEST_F(WholeRequestTest, ARequestThatRunsOutOfMemoryLeavesTheDrawingAsItWas)
{
    const struct {
        const char* name;
        std::function<void(CDraw&)> work;
    } requests[] = {
        {"a line added", [](CDraw& d) { d.AddLine(5, 5, 50, 20); }},
        {"a line added without its undo record",
         [](CDraw& d) {
             d.AddLine(5, 5, 50, 20);
             d.undoList.pop();
         }},
        {"figures of an action of adding", [](CDraw& d) {
             d.beginAdding();
             d.AddLine({StoreTest::P(0, 0), StoreTest::P(3, 3)});
             d.AddRectangle(1, 1, 9, 9);
         }},
        {"an array of copies", [](CDraw& d) {
             d.Select(d.fig[0], nullptr, true);
             ASSERT_TRUE(d.pastearray(nullptr, true, 3, 4, 20, 20, 1, 0));
         }},
        {"the selection deleted", [](CDraw& d) {
             d.Select(d.fig[1], nullptr, true);
             d.deleteObject(nullptr);
         }},
        {"a figure moved after its state was recorded", [](CDraw& d) {
             d.forundo(d.fig[0], "Memento");
             d.Move(d.fig[0], StoreTest::P(30, -10));
         }},
    };
    for (const auto& r : requests) {
        SCOPED_TRACE(r.name);
        reset();
        CDraw d;
        d.AddLine(0, 0, 100, 40);
        d.AddRectangle(10, 10, 60, 35);
        const Bytes before = fileOf(d);
        const std::size_t records = d.undoList.size();
        bool refused = false;
        try {
            d.whole([&] {
                r.work(d);
                throw std::bad_alloc();
            });
        } catch (const std::bad_alloc&) {
            refused = true;
        }
        EXPECT_TRUE(refused);
        EXPECT_EQ(d.fig.size(), 2u);
        EXPECT_EQ(d.undoList.size(), records);
        EXPECT_EQ(fileOf(d), before);
        // The next figure takes the handle the refused request would have taken.
        d.AddLine(1, 2, 3, 4);
        EXPECT_EQ(d.fig.back()->gethandle(), "2");
    }
}

// A request that does not run out of memory keeps all it did.
TEST_F(WholeRequestTest, ARequestThatEndsKeepsItsWork)
{
    CDraw d;
    d.whole([&] { d.AddLine(0, 0, 100, 40); });
    ASSERT_EQ(d.fig.size(), 1u);
    EXPECT_EQ(d.undoList.size(), 1u);
}

}  // namespace
