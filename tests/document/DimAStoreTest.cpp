// Angular dimensions in the drawing file: alone and inside a group they are read back
// as angular dimensions and written again to the same bytes; once read they hit-test
// on their stored tick lines and move; a damaged record is refused by name.
#include "StoreFixture.h"
#include "annotation/DimA.h"
#include "platform/DC.h"

#include <QImage>

#include <cmath>
#include <memory>

namespace {

using DimAStoreTest = StoreTest;

// A built quarter-turn dimension about c.
CDimA* quarterTurn(CVector c)
{
    auto* d = new CDimA();
    const CVector x = CVector(1, 0, 0, 0), y = CVector(0, 1, 0, 0);
    d->addSL({c - x * 20, c + x * 100, c + x * 200});
    d->addSL({c - y * 20, c + y * 100, c + y * 200});
    EXPECT_TRUE(d->getCharge(nullptr));
    return d;
}

// A drawing with a dimension of its own and a group holding another beside a line.
void fillWithDimensions(CDraw& d)
{
    d.create(quarterTurn(CVector(0, 0, 0, 1)), -1);
    auto* line = new CLine(CVector(-200, -200, 0, 1), CVector(-195, -195, 0, 1));
    line->updatecore();
    auto* group = new CLibS();
    group->create({quarterTurn(CVector(-300, 50, 0, 1)), line}, 2);
    group->updatecore();
    d.create(group, -1);
}

}  // namespace

TEST_F(DimAStoreTest, DimensionsAloneAndInAGroupAreReadAndWrittenAgainUnchanged)
{
    CDraw d;
    fillWithDimensions(d);
    const Bytes first = fileOf(d);

    CDraw back;
    ASSERT_EQ(openError(back, first), "");
    ASSERT_EQ(back.fig.size(), 2u);
    auto* alone = dynamic_cast<CDimA*>(back.fig[0]);
    ASSERT_NE(alone, nullptr);
    EXPECT_EQ(alone->getnblibelemt(), 6);
    EXPECT_EQ(alone->getName(), "CDimA");
    auto* group = dynamic_cast<CLibS*>(back.fig[1]);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->getnblibelemt(), 2);
    EXPECT_NE(dynamic_cast<CDimA*>(group->getEl(0)), nullptr);
    EXPECT_EQ(fileOf(back), first);
}

TEST_F(DimAStoreTest, AReadDimensionHitTestsOnItsStoredTicksAndMoves)
{
    CDraw d;
    fillWithDimensions(d);
    CDraw back;
    ASSERT_EQ(openError(back, fileOf(d)), "");
    auto* dim = dynamic_cast<CDimA*>(back.fig[0]);
    ASSERT_NE(dim, nullptr);
    EXPECT_FALSE(dim->tsel);

    const std::vector<CVector> tick = dim->getEl(CDimA::kTick2)->mesh.getVectors();
    ASSERT_EQ(tick.size(), 2u);
    dim->PtinRegion(tick.front());
    EXPECT_TRUE(dim->v2sel);
    EXPECT_FALSE(dim->v1sel);

    // Selected by a press on a tick and dragged, it moves whole.
    const CVector press = tick.front() + (tick.back() - tick.front()) * 0.35;
    std::vector<std::vector<CVector>> before;
    for (int i = 0; i < 6; ++i)
        before.push_back(dim->getEl(i)->mesh.getVectors());
    QImage image(1100, 851, QImage::Format_RGB32);
    image.fill(Qt::white);
    std::unique_ptr<CDC> dc = CDC::fromImage(image);
    dc->SetViewportOrg(0, 850);
    back.display(dc.get(), dc.get());
    ASSERT_TRUE(back.select(false, 0, press, dc.get()));
    ASSERT_EQ(back.vs, std::vector<CFigure*>{dim});
    EXPECT_TRUE(back.translate(nullptr, dc.get(), press, press + P(10, 20) - P(0, 0), 0));
    EXPECT_FALSE(dim->tsel);
    for (int i = 0; i < 6; ++i) {
        const std::vector<CVector> after = dim->getEl(i)->mesh.getVectors();
        ASSERT_EQ(after.size(), before[std::size_t(i)].size());
        ASSERT_FALSE(after.empty());
        EXPECT_NEAR(after[0].x - before[std::size_t(i)][0].x, 10, 1e-9) << "child " << i;
        EXPECT_NEAR(after[0].y - before[std::size_t(i)][0].y, 20, 1e-9) << "child " << i;
    }
}

TEST_F(DimAStoreTest, ADamagedDimensionRecordIsRefusedAndTheDrawingKept)
{
    CDraw d;
    fillWithDimensions(d);
    const Bytes good = fileOf(d);
    // The first index entry gives where the first figure starts: its FIGTYPE, then
    // its record, which opens with the child count.
    const std::size_t figure = std::size_t(i32At(good, 8));
    ASSERT_EQ(i32At(good, figure), 9);
    const std::size_t at = figure + 4;

    struct Case {
        const char* name;
        Bytes bytes;
    };
    Bytes hugeCount = good;
    putI32At(hugeCount, at, 0x7fffffff);
    Bytes badChild = good;
    putI32At(badChild, at + 4, 99);  // the first child's FIGTYPE
    for (const Case& c : {Case{"child count", hugeCount}, Case{"child type", badChild},
                          Case{"cut short", Bytes(good.begin(), good.begin() + std::ptrdiff_t(at + 40))}}) {
        SCOPED_TRACE(c.name);
        CDraw back;
        fill(back);
        const Bytes before = fileOf(back);
        const std::string message = openError(back, c.bytes);
        EXPECT_NE(message.find("file 't.tkd'"), std::string::npos) << message;
        EXPECT_EQ(fileOf(back), before);
    }
}
