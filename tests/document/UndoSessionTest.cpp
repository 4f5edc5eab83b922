// Undo and redo over whole sessions: every undo gives back the drawing exactly as it
// was before the step, figures in their order, and every redo the drawing as the
// step left it, over random sessions of creations, deletions and moves; and steps of
// hundreds of thousands of figures undone, redone and rolled back (their ctest entry
// has a limit of minutes, set in tests/TestLimits.cmake).
#include "FigureBytes.h"
#include "document/Draw.h"
#include "figures/Line.h"
#include "geometry/TVector.h"
#include "mesh/Mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace figurebytes;

class UndoSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset();
        d.initVect();
        d.VinitVect();
    }
    void TearDown() override { reset(); }
    static void reset()
    {
        CVector::resetGlobalView();
        CTVector::resetFrameStack();
        CMesh::setDocumentVersion(2);
    }
    void undo()
    {
        std::string cmd;
        d.undo(cmd, true);
    }
    void redo()
    {
        std::string cmd;
        d.redo(nullptr, cmd);
    }
    std::vector<std::string> handles() const
    {
        std::vector<std::string> out;
        out.reserve(d.fig.size());
        for (const CFigure* f : d.fig)
            out.push_back(f->gethandle());
        return out;
    }

    CDraw d;
};

// 300 sessions of random steps: lines added (one or several in a step), figures
// deleted and moved (several, picked anywhere in the list), undos and redos. The
// drawing after each step is kept as the user's history would hold it; each undo
// must give back the drawing before its step, each redo the one after it, and after
// undoing everything, redoing everything gives the drawing with its figures in the
// order they had.
TEST_F(UndoSessionTest, RandomSessionsComeBackInTheirOrder)
{
    std::mt19937 rng(84);
    int orderChecks = 0;
    for (int session = 0; session < 300; ++session) {
        SCOPED_TRACE("session " + std::to_string(session));
        d.Init();
        std::vector<std::vector<Bytes>> past, future;
        auto pick = [&](int most) {
            std::vector<CFigure*> some = d.fig;
            std::shuffle(some.begin(), some.end(), rng);
            some.resize(std::min<std::size_t>(some.size(), std::size_t(1 + rng() % unsigned(most))));
            return some;
        };
        for (int step = 0; step < 40; ++step) {
            const std::vector<Bytes> now = drawingBytes(d);
            const std::size_t records = d.undoList.size();
            const unsigned what = rng() % 10;
            if (what == 7 || what == 8) {
                if (d.undoList.empty())
                    continue;
                undo();
                ASSERT_FALSE(past.empty());
                ASSERT_EQ(drawingBytes(d), past.back()) << "undo at step " << step;
                future.push_back(now);
                past.pop_back();
                continue;
            }
            if (what == 9) {
                if (d.redoList.empty())
                    continue;
                redo();
                ASSERT_FALSE(future.empty());
                ASSERT_EQ(drawingBytes(d), future.back()) << "redo at step " << step;
                past.push_back(now);
                future.pop_back();
                continue;
            }
            d.beginStep();
            if (what < 3) {
                const int n = 1 + int(rng() % 4);
                for (int i = 0; i < n; ++i) {
                    const double x = double(rng() % 1000), y = double(rng() % 1000);
                    d.AddLine(x, y, x + 1 + rng() % 50, y + 1 + rng() % 50);
                }
            } else if (what < 5 && !d.fig.empty()) {
                d.vs = pick(4);
                d.deleteObject(nullptr);
            } else if (!d.fig.empty()) {
                for (CFigure* f : pick(3))
                    d.Move(f, CVector(double(rng() % 40) - 20, double(rng() % 40) - 20, 0, 1));
            }
            d.endStep();
            if (d.undoList.size() != records || drawingBytes(d) != now) {
                past.push_back(now);
                future.clear();
            }
        }
        // Everything undone, then everything redone: the drawing the last redo gives
        // (the session's own when it ended on a step, not on an undo).
        const std::vector<Bytes> last = future.empty() ? drawingBytes(d) : future.front();
        while (!d.undoList.empty())
            undo();
        EXPECT_TRUE(d.fig.empty());
        while (!d.redoList.empty())
            redo();
        const std::vector<Bytes> again = drawingBytes(d);
        ASSERT_EQ(again.size(), last.size());
        for (std::size_t i = 0; i < last.size(); ++i)
            ASSERT_EQ(again[i], last[i]) << "figure " << i << " of " << last.size();
        ++orderChecks;
    }
    EXPECT_EQ(orderChecks, 300);
}

// A deletion of figures from the middle of the list, undone, puts each back at its
// place; redone and undone again, the same.
TEST_F(UndoSessionTest, UndoneDeletionPutsFiguresBackInPlace)
{
    for (int i = 0; i < 10; ++i)
        d.AddLine(i * 10.0, 0, i * 10.0 + 5, 5);
    const std::vector<std::string> before = handles();
    d.beginStep();
    d.vs = {d.fig[7], d.fig[2], d.fig[3], d.fig[9], d.fig[0]};
    d.deleteObject(nullptr);
    d.endStep();
    const std::vector<std::string> after = handles();
    EXPECT_EQ(after, (std::vector<std::string>{"1", "4", "5", "6", "8"}));
    for (int round = 0; round < 2; ++round) {
        undo();
        EXPECT_EQ(handles(), before);
        redo();
        EXPECT_EQ(handles(), after);
    }
}

// A step of 200,000 created figures (an array of one line) is undone, redone in its
// order and undone again; the same array refused half-way (out of memory) is rolled
// back. Each went through a search of the whole list for every figure.
TEST_F(UndoSessionTest, LargeArrayIsUndoneRedoneAndRolledBack)
{
    d.AddLine(0, 0, 10, 10);
    CFigure* line = d.fig.front();
    const std::size_t records = d.undoList.size();
    auto array = [&] {
        d.vs = {line};
        line->setMultselect(true);
        ASSERT_TRUE(d.pastearray(nullptr, true, 200, 1000, 20, 20, 1, 0));
        d.vs.clear();
    };
    d.beginStep();
    array();
    d.endStep();
    ASSERT_EQ(d.fig.size(), 200000u);
    const std::vector<std::string> made = handles();
    undo();
    EXPECT_EQ(d.fig.size(), 1u);
    EXPECT_EQ(d.fig.front(), line);
    redo();
    EXPECT_EQ(handles(), made);
    undo();
    EXPECT_EQ(d.fig.size(), 1u);
    EXPECT_EQ(d.undoList.size(), records);

    bool refused = false;
    try {
        d.whole([&] {
            d.beginStep();
            array();
            d.endStep();
            throw std::bad_alloc();
        });
    } catch (const std::bad_alloc&) {
        refused = true;
    }
    EXPECT_TRUE(refused);
    EXPECT_EQ(d.fig.size(), 1u);
    EXPECT_EQ(d.fig.front(), line);
    EXPECT_EQ(d.undoList.size(), records);
}

}  // namespace
