// A figure deleted through a pointer to its base gives the pool the size of its own
// class: the slot goes back to the class it was taken from.
#include "figure/Figure.h"
#include "platform/BlockPool.h"

#include <gtest/gtest.h>

namespace {

class CLargerFigure : public CFigure {
public:
    unsigned char extra[40] = {};
};

}  // namespace

TEST(FigurePoolTest, DeleteThroughTheBaseGivesBackTheFigureOwnSize)
{
    if (!CBlockPool::kPooled)
        GTEST_SKIP() << "every block comes from the heap under AddressSanitizer";
    static_assert(sizeof(CLargerFigure) <= CBlockPool::kMaxBytes && sizeof(CLargerFigure) >= sizeof(CFigure) + 40);
    struct Case {
        CFigure* (*make)();
        std::size_t bytes;
    };
    const Case cases[] = {{[]() -> CFigure* { return new CFigure; }, sizeof(CFigure)},
                          {[]() -> CFigure* { return new CLargerFigure; }, sizeof(CLargerFigure)}};
    for (const Case& c : cases) {
        CFigure* f = c.make();
        void* at = f;
        delete f;
        void* again = CBlockPool::take(c.bytes);
        EXPECT_EQ(again, at) << c.bytes;
        CBlockPool::give(again, c.bytes);
    }
}
