// Large drawings: a drawing of 100,000 lines made through create stays under a memory
// bound (resident growth, generous: it catches a figure that grows, not noise), and
// create keeps refusing a figure the list holds after the list changed without it
// (an open, an undo), the case in which its index reads the list again.
#include "document/Draw.h"
#include "figures/Line.h"
#include "geometry/TVector.h"
#include "geometry/Vector.h"
#include "mesh/Mesh.h"
#include "platform/Heap.h"
#include "support/Sanitized.h"
#include "platform/MemFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kLines = 100000;
// Resident bytes a made line may hold at most. A line holds about 3 KB today; the
// bound is twice that, so noise passes and a line that grows to its old size fails.
constexpr double kBytesPerLine = 6 * 1024;

class LargeDrawingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CVector::resetGlobalView();
        CTVector::resetFrameStack();
        CMesh::setDocumentVersion(2);
    }
    void TearDown() override
    {
        CVector::resetGlobalView();
        CTVector::resetFrameStack();
    }

    static CLine* lineAt(int i)
    {
        const double x = (i % 400) * 25.0, y = (i / 400) * 25.0;
        return new CLine(CVector(x, y, 0, 1), CVector(x + 20, y + 12, 0, 1));
    }
};

TEST_F(LargeDrawingTest, HundredThousandMadeLinesStayUnderTheMemoryBound)
{
    if (kSanitized || residentBytes() == 0)
        GTEST_SKIP() << "the resident size says nothing here";
    auto d = std::make_unique<CDraw>();
    const double before = residentBytes();
    for (int i = 0; i < kLines; ++i)
        d->create(lineAt(i));
    const double perLine = (residentBytes() - before) / kLines;
    ASSERT_EQ(d->fit, kLines);
    EXPECT_EQ(d->fig.back()->gethandle(), std::to_string(kLines - 1));
    EXPECT_LT(perLine, kBytesPerLine) << "resident bytes per line";
    // Every creation is one step of the history: undo takes the last line out.
    CFigure* last = d->fig.back();
    std::string cmd;
    d->undo(cmd, true);
    EXPECT_EQ(d->fit, kLines - 1);
    EXPECT_NE(d->fig.back(), last);
}

TEST_F(LargeDrawingTest, CreateRefusesAListedFigureAfterTheListChangedWithoutIt)
{
    // Made and saved, then opened: the opened figures came in without create.
    CDraw made;
    for (int i = 0; i < 3; ++i)
        made.create(lineAt(i));
    CMemFile file;
    made.save(nullptr, file);
    file.SeekToBegin();
    CDraw d;
    d.open(nullptr, file);
    ASSERT_EQ(d.fit, 3);

    struct Case {
        const char* what;
        std::function<void(CDraw&)> change;
    };
    const Case cases[] = {
        {"after the open", [](CDraw&) {}},
        {"after an undo and a redo", [](CDraw& draw) {
             draw.create(lineAt(10));
             std::string cmd;
             draw.undo(cmd, true);
             draw.redo(nullptr, cmd);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change(d);
        const int n = d.fit;
        for (CFigure* listed : std::vector<CFigure*>(d.fig))
            d.create(listed);
        EXPECT_EQ(d.fit, n) << "a listed figure is not added twice";
        CFigure* added = lineAt(20);
        d.create(added);
        ASSERT_EQ(d.fit, n + 1);
        EXPECT_EQ(d.fig.back(), added);
        d.create(added);
        EXPECT_EQ(d.fit, n + 1) << "nor is the figure just added";
    }
}

}  // namespace
