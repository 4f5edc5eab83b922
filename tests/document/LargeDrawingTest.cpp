// Large drawings: a drawing of 100,000 lines made through create, and one of thousands of
// circles, stay under a memory bound (resident growth, generous: it catches a figure that
// grows, not noise), and
// create keeps refusing a figure the list holds after the list changed without it
// (an open, an undo), the case in which its index reads the list again.
#include "curves/Cercle.h"
#include "document/Draw.h"
#include "figures/Line.h"
#include "geometry/TVector.h"
#include "geometry/Vector.h"
#include "mesh/Mesh.h"
#include "platform/Heap.h"
#include "support/Sanitized.h"
#include "platform/DC.h"
#include "platform/Gdi.h"
#include "platform/MemFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kLines = 100000;
// Resident bytes a made line may hold at most: twice the 1 KB a line may hold (with its
// share of the index, the history and the handle list), a little over twice what one
// holds today (about 870 B), so that noise passes and a line that doubles fails.
constexpr double kBytesPerLine = 2 * 1024;
constexpr int kCircles = 5000;
// Resident bytes a made circle may hold at most: twice the 16 KB a circle may take, a
// little over twice what one holds today (its samples kept in its point list and its
// mesh's chain, no longer also in a sample list of its own).
constexpr double kBytesPerCircle = 32 * 1024;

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

TEST_F(LargeDrawingTest, FiveThousandMadeCirclesStayUnderTheMemoryBound)
{
    if (kSanitized || residentBytes() == 0)
        GTEST_SKIP() << "the resident size says nothing here";
    auto d = std::make_unique<CDraw>();
    const double before = residentBytes();
    for (int i = 0; i < kCircles; ++i)
        ASSERT_TRUE(d->AddCircle(CVector((i % 100) * 25.0, (i / 100) * 25.0, 0, 1), 10.0));
    const double perCircle = (residentBytes() - before) / kCircles;
    ASSERT_EQ(d->fit, kCircles);
    EXPECT_LT(perCircle, kBytesPerCircle) << "resident bytes per circle";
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

// What keeps a large drawing small: a figure holds its interaction state only while the
// user works on it, and builds the vertices and edges of its mesh only when the user
// works on it or near it. Opening, drawing, copying and a click that misses make
// neither; a click that picks builds the meshes of the figures near it only and leaves
// the state with the figures it selected only, and the click that ends the selection
// takes the state back, keeping the reference line a script set.
TEST_F(LargeDrawingTest, OnlySelectedFiguresHoldTheirInteractionStateAndOnlyFiguresNearAPickBuildTheirMesh)
{
    CDraw made;
    made.initVect();
    made.VinitVect();
    for (int i = 0; i < 20; ++i)
        made.create(lineAt(i));
    made.create(new CCercle(CVector(300, 300, 0, 1), 40.0, false));
    ASSERT_TRUE(made.AddArc(CVector(-300, 300, 0, 1), 40.0, 10.0, 120.0));
    made.AddSpline({CVector(300, -300, 0, 1), CVector(330, -250, 0, 1), CVector(380, -260, 0, 1),
                    CVector(420, -300, 0, 1)},
                   false, nullptr);
    CMemFile file;
    made.save(nullptr, file);
    file.SeekToBegin();
    CDraw d;
    d.initVect();
    d.VinitVect();
    d.open(nullptr, file);
    ASSERT_EQ(d.fit, 23);
    auto withState = [&d] {
        int n = 0;
        for (const CFigure* f : d.fig)
            n += f->hasInteraction() || !f->mesh.isDerived() ? 1 : 0;
        return n;
    };
    auto withInteraction = [&d] {
        int n = 0;
        for (const CFigure* f : d.fig)
            n += f->hasInteraction() ? 1 : 0;
        return n;
    };
    EXPECT_EQ(withState(), 0) << "after the open";

    CDC mem;
    CBitmap bitmap;
    mem.CreateCompatibleDC(nullptr);
    bitmap.CreateCompatibleBitmap(nullptr, 800, 600);
    mem.SelectObject(&bitmap);
    d.setpixel(800, 600);
    d.grid(&mem, CAABB());
    d.grid(&mem, &mem, CSize(800, -600));
    EXPECT_EQ(withState(), 0) << "after a redraw";

    for (CFigure* f : d.fig) {
        std::unique_ptr<CFigure> copy(f->generateCopy());
        EXPECT_FALSE(copy->hasInteraction()) << copy->getName();
        EXPECT_TRUE(copy->mesh.isDerived()) << copy->getName();
    }
    EXPECT_EQ(withState(), 0) << "after a copy";

    d.sc_box.empty();
    CVector lo(-1e7, -1e7, 0, 1), hi(1e7, 1e7, 0, 1);
    d.sc_box.add(lo);
    d.sc_box.add(hi);
    EXPECT_FALSE(d.select(false, 0, CVector(-5000, -5000, 0, 1), nullptr));
    EXPECT_EQ(withState(), 0) << "after a click on nothing";

    // The first line runs from (0, 0) to (20, 12): its middle is (10, 6). The click
    // steps the figures the index finds near it; none further off makes a state.
    const CVector at(10, 6, 0, 1);
    ASSERT_TRUE(d.select(false, 0, at, nullptr));
    CFigure* picked = d.fig.front();
    ASSERT_EQ(d.vs.size(), 1u) << "the click takes the one line nearest it";
    EXPECT_EQ(d.vs.front(), picked);
    EXPECT_TRUE(picked->inselectedstate()) << "the picked line";
    for (CFigure* f : d.fig) {
        const CVector c = f->box.center();
        if (!f->inselectedstate()) {
            EXPECT_FALSE(f->hasInteraction()) << f->getName() << " at " << c.x << ", " << c.y;
        }
        if (std::hypot(c.x - at.x, c.y - at.y) > 100) {
            EXPECT_TRUE(f->mesh.isDerived()) << f->getName() << " at " << c.x << ", " << c.y;
        }
    }

    const CVector refBegin(0, 0, 0, 1), refEnd(0, 50, 0, 1);
    picked->setReflineP(refBegin, refEnd);
    EXPECT_FALSE(d.select(false, 0, CVector(-5000, -5000, 0, 1), nullptr));
    EXPECT_EQ(withInteraction(), 0) << "after the click that ended the selection";
    EXPECT_FALSE(picked->inselectedstate());
    const CVector end = picked->getRefPt();
    EXPECT_EQ(end.x, 0);
    EXPECT_EQ(end.y, 50);
    const CVector direction = picked->getRefLine();
    EXPECT_EQ(direction.x, 0);
    EXPECT_EQ(direction.y, 50);

    // Picked again, it is a selected line as before, its handles at its box.
    ASSERT_TRUE(d.select(false, 0, at, nullptr));
    EXPECT_TRUE(picked->inselectedstate());
    EXPECT_EQ(picked->handles().size(), 16u);
}

}  // namespace

namespace {

// A drawing of one line, one circle and one arc, each picked as a click picks it and
// left selected together.
void pickedKinds(CDraw& d)
{
    d.initVect();
    d.VinitVect();
    d.create(new CLine(CVector(0, 0, 0, 1), CVector(20, 12, 0, 1)));
    d.create(new CCercle(CVector(200, 0, 0, 1), 40.0, false));
    ASSERT_TRUE(d.AddArc(CVector(400, 0, 0, 1), 40.0, 10.0, 120.0));
    d.undoList.clear();
    d.sc_box.empty();
    CVector lo(-1e7, -1e7, 0, 1), hi(1e7, 1e7, 0, 1);
    d.sc_box.add(lo);
    d.sc_box.add(hi);
    ASSERT_TRUE(d.select(false, 0, CVector(10, 6, 0, 1), nullptr));
    ASSERT_TRUE(d.select(false, 1, CVector(240, 0, 0, 1), nullptr));
    const CVector onArc = CVector(400, 0, 0, 1) + CVector(40 * std::cos(1.0), 40 * std::sin(1.0), 0, 0);
    ASSERT_TRUE(d.select(false, 1, onArc, nullptr));
    ASSERT_EQ(d.vs.size(), 3u);
}

}  // namespace

// The copies an array makes of picked figures hold what a figure at rest holds: no
// interaction state, measures or built mesh of their source, and they lie where the
// array puts them (the polar copies turned about their source's rotation centre).
TEST_F(LargeDrawingTest, ArrayCopiesOfPickedFiguresHoldNoneOfTheirWorkingState)
{
    struct Case {
        const char* name;
        std::function<bool(CDraw&)> copy;
        // Where the first copy of the line runs: the line from (0, 0) to (20, 12) moved
        // by one column, or turned by 90 degrees about (100, 50).
        CVector start, end;
    };
    const Case cases[] = {
        {"rectangular", [](CDraw& d) { return d.pastearray(nullptr, true, 2, 3, 1000.0, 500.0, 1, 0); },
         CVector(1000, 0, 0, 1), CVector(1020, 12, 0, 1)},
        {"polar", [](CDraw& d) { return d.copyRSparam2(nullptr, 90, 2, 1, 0, false, CVector(100, 50, 0, 1)); },
         CVector(150, -50, 0, 1), CVector(138, -30, 0, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDraw d;
        pickedKinds(d);
        if (testing::Test::HasFatalFailure())
            return;
        const std::size_t before = d.fig.size();
        d.beginStep();
        ASSERT_TRUE(c.copy(d));
        d.endStep();
        ASSERT_GT(d.fig.size(), before);
        for (std::size_t i = before; i < d.fig.size(); ++i) {
            const CFigure* f = d.fig[i];
            EXPECT_FALSE(f->hasInteraction()) << f->getName() << " " << i;
            EXPECT_TRUE(f->mesh.isDerived()) << f->getName() << " " << i;
            EXPECT_FALSE(f->inselectedstate()) << f->getName() << " " << i;
            EXPECT_EQ(f->getInfo().distance, -1.0) << f->getName() << " " << i;
        }
        const std::vector<CVector> first = d.fig[before]->getMesh()->getVectors();
        ASSERT_EQ(first.size(), 2u);
        EXPECT_NEAR(first.front().x, c.start.x, 1e-6);
        EXPECT_NEAR(first.front().y, c.start.y, 1e-6);
        EXPECT_NEAR(first.back().x, c.end.x, 1e-6);
        EXPECT_NEAR(first.back().y, c.end.y, 1e-6);
        // Undo takes every copy out in one step.
        std::string cmd;
        d.undo(cmd, true);
        EXPECT_EQ(d.fig.size(), before);
    }
}

// An array of many copies of a picked line stays as small as as many lines made
// through create: before, every copy held the picked line's working state.
TEST_F(LargeDrawingTest, AnArrayOfAPickedLineStaysUnderTheMemoryBoundOfMadeLines)
{
    if (kSanitized || residentBytes() == 0)
        GTEST_SKIP() << "the resident size says nothing here";
    auto d = std::make_unique<CDraw>();
    d->initVect();
    d->VinitVect();
    d->create(lineAt(0));
    d->sc_box.empty();
    CVector lo(-1e7, -1e7, 0, 1), hi(1e7, 1e7, 0, 1);
    d->sc_box.add(lo);
    d->sc_box.add(hi);
    ASSERT_TRUE(d->select(false, 0, CVector(10, 6, 0, 1), nullptr));
    releaseFreedHeap();
    const double before = residentBytes();
    d->beginStep();
    ASSERT_TRUE(d->pastearray(nullptr, true, kLines / 400, 400, 25.0, 25.0, 1, 0));
    d->endStep();
    releaseFreedHeap();
    const double perLine = (residentBytes() - before) / kLines;
    ASSERT_EQ(d->fit, kLines);
    EXPECT_LT(perLine, kBytesPerLine) << "resident bytes per copy";
}
