// Undo as a user meets it on a real X server: every command given (a console command,
// a menu command with its dialog, a drag, a key) is one undo step however many figures
// it makes or changes; undo stops at the drawing as it was opened; redo gives back
// what undo took; the console's delete and scale2 are undone like the rest. Each test
// opens a saved drawing through File > Open, works through xdotool (XvfbUser.h) and
// compares the figures' stored forms before and after.
#include "XvfbUser.h"

#include "curves/Cercle.h"
#include "figures/Rectangle.h"
#include "platform/MemFile.h"
#include "view/zarView.h"

#include <QApplication>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using zar::xvfbuser::P;
using zar::xvfbuser::UserTest;

constexpr UINT kSelectTool = 5043, kUndo = 57643, kRedo = 57644, kOpen = 57601, kMirror = 5064;

// The drawing's figures as a save writes them, each with its class, in no order: undo
// of a deletion brings the figure back at the end of the list, the same figure.
using Figures = std::vector<std::vector<uint8_t>>;

class UndoStepUser : public UserTest {
protected:
    Figures figures()
    {
        Figures out;
        for (CFigure* f : drawing().fig) {
            CMemFile m;
            const CString name = f->getName();
            m.Write(name.c_str(), UINT(name.GetLength()));
            f->savefile(m);
            out.push_back(m.bytes());
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    // A plate: a line along the bottom, a rectangle and a circle above it, saved and
    // opened again through File > Open.
    void openPlate()
    {
        console("line <-400,-300> <400,-300>");
        console("rect <-300,-100> <-100,100>");
        console("circle <200,0> 80");
        ASSERT_EQ(drawing().fig.size(), 3u);
        saveAndReopen("plate.tkd");
        ASSERT_EQ(drawing().fig.size(), 3u);
        command(kSelectTool);
    }
    // File > Open of the plate again, as saved.
    void reopenPlate()
    {
        answerFileDialog(file("plate.tkd"));
        command(kOpen);
        settle(300);
        ASSERT_EQ(drawing().fig.size(), 3u);
        command(kSelectTool);
    }
    // Clicks on the rectangle's left side and on the circle's top pick them.
    void pickRectangle() { clickWorld(P(-300, 0)); }
    void pickCircle() { clickWorld(P(200, 80)); }
    // The number of Edit > Undo it takes to bring back `before` (at most limit; limit
    // + 1 when they never do).
    int undosBackTo(const Figures& before, int limit)
    {
        for (int n = 1; n <= limit; ++n) {
            command(kUndo);
            if (figures() == before)
                return n;
        }
        return limit + 1;
    }
};

// The plate opened, a circle drawn: five undos take the circle and nothing that came
// from the file; redo draws the circle again, and a second redo has nothing to give.
TEST_F(UndoStepUser, UndoStopsAtTheOpenedDrawingAndRedoGivesBackWhatItTook)
{
    openPlate();
    const Figures opened = figures();
    console("circle <200,300> 50");
    ASSERT_EQ(drawing().fig.size(), 4u);
    const Figures drawn = figures();
    for (int i = 0; i < 5; ++i)
        command(kUndo);
    EXPECT_EQ(drawing().fig.size(), 3u) << "undo went past the opened drawing";
    EXPECT_TRUE(figures() == opened);
    command(kRedo);
    EXPECT_TRUE(figures() == drawn) << "redo gives the circle back";
    command(kRedo);
    EXPECT_TRUE(figures() == drawn);
    // Ctrl+Z from the keyboard stops there too.
    clickWorld(P(0, 250));  // the drawing takes the keys back from the console
    for (int i = 0; i < 3; ++i)
        key("ctrl+z");
    EXPECT_TRUE(figures() == opened);
}

// line, rect, circle, then the console's delete of the rectangle: one undo brings the
// rectangle back and leaves the circle; redo takes the rectangle again.
TEST_F(UndoStepUser, TheConsolesDeleteIsOneUndoStep)
{
    console("line <0,0> <300,300>");
    console("rect <-400,-300> <-100,-100>");
    console("circle <200,-200> 100");
    const Figures three = figures();
    console("delete 1");
    ASSERT_EQ(drawing().fig.size(), 2u);
    EXPECT_TRUE(figuresOf<CRectangle>().empty()) << "delete 1 takes the second figure, the rectangle";
    const Figures deleted = figures();
    command(kUndo);
    EXPECT_EQ(figuresOf<CCercle>().size(), 1u) << "the undo kept the circle";
    EXPECT_EQ(figuresOf<CRectangle>().size(), 1u) << "the undo brought the rectangle back";
    EXPECT_TRUE(figures() == three);
    command(kRedo);
    EXPECT_TRUE(figures() == deleted);
    command(kUndo);
    EXPECT_TRUE(figures() == three);
}

// scale2 scales the selected circle itself about its centre, as its help says: no
// copy, the same centre, twice the radius; one undo gives the circle back.
TEST_F(UndoStepUser, Scale2ScalesTheSelectionInPlaceAsOneStep)
{
    openPlate();
    const Figures before = figures();
    pickCircle();
    ASSERT_EQ(drawing().vs.size(), 1u);
    CAABB was = drawing().vs.front()->getbox(nullptr);
    console("scale2 2");
    ASSERT_EQ(drawing().fig.size(), 3u) << "scale2 made a copy";
    const std::vector<CCercle*> circles = figuresOf<CCercle>();
    ASSERT_EQ(circles.size(), 1u);
    CAABB now = circles.front()->getbox(nullptr);
    EXPECT_NEAR(now.max.x - now.min.x, 2 * (was.max.x - was.min.x), 1e-3);
    EXPECT_NEAR(now.center().x, was.center().x, 1e-3);
    EXPECT_NEAR(now.center().y, was.center().y, 1e-3);
    command(kUndo);
    EXPECT_TRUE(figures() == before);
}

// Each command, given on the plate as the user gives it, changes the drawing, one
// undo takes the whole change back and one redo gives exactly that change again.
TEST_F(UndoStepUser, EveryCommandIsOneUndoStepAndRedoGivesItBack)
{
    struct Case {
        const char* name;
        std::function<void()> pick;  // the selection the command works on
        std::function<void()> act;
    };
    const std::vector<Case> cases = {
        {"drag of the rectangle", [] {}, [&] { dragWorld(P(-300, 0), P(-250, 60)); }},
        {"console rotate", [&] { pickRectangle(); }, [&] { console("rotate <145,85> 45 0"); }},
        {"console scale", [&] { pickRectangle(); }, [&] { console("scale 2 1"); }},
        {"console move", [&] { pickCircle(); }, [&] { console("move <50,20>"); }},
        {"console moveto", [&] { pickCircle(); }, [&] { console("moveto <0,200>"); }},
        {"console movenode", [&] { clickWorld(P(0, -300)); }, [&] { console("movenode <30,30> 1"); }},
        {"console scale2 of two figures", [&] { dragWorld(P(-350, -150), P(320, 150)); },
         [&] { console("scale2 1.5"); }},
        {"console angcopy", [&] { pickRectangle(); }, [&] { console("angcopy <0,0> 45 4 1 0"); }},
        {"console polarcopy", [&] { pickCircle(); }, [&] { console("polarcopy <0,0> 45 4 1 0"); }},
        {"console arraycopy", [&] { pickCircle(); }, [&] { console("arraycopy 3 200 4 400 1 0"); }},
        {"console offset", [&] { pickRectangle(); }, [&] { console("offset 20"); }},
        {"console delete", [] {}, [&] { console("delete 0"); }},
        {"Delete key on the selection", [&] { pickRectangle(); }, [&] { key("Delete"); }},
        {"mirror with copy about the line", [&] { pickRectangle(); },
         [&] {
             command(kMirror);
             clickWorld(P(0, -300));
             command(kSelectTool);
         }},
    };
    openPlate();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reopenPlate();
        c.pick();
        // Picking changed nothing; every figure is as opened.
        const Figures before = figures();
        c.act();
        const Figures after = figures();
        ASSERT_FALSE(after == before) << "the command changed nothing";
        EXPECT_EQ(undosBackTo(before, 8), 1) << "undos it took to undo the command";
        command(kRedo);
        EXPECT_TRUE(figures() == after) << "redo gives back what undo took";
        command(kUndo);
        EXPECT_TRUE(figures() == before);
        // Nothing more to undo: the plate as the file holds it.
        command(kUndo);
        EXPECT_TRUE(figures() == before);
    }
}

// Clicks that only pick figures leave nothing to undo: the first undo after them
// takes back the edit made before them.
TEST_F(UndoStepUser, PicksLeaveNoStepsForUndoToSpend)
{
    openPlate();
    const Figures opened = figures();
    pickCircle();
    console("move <50,0>");
    const Figures moved = figures();
    for (int i = 0; i < 3; ++i) {
        pickRectangle();
        pickCircle();
        clickWorld(P(0, 250));  // nothing there
    }
    EXPECT_TRUE(figures() == moved);
    command(kUndo);
    EXPECT_TRUE(figures() == opened) << "the first undo takes the move back";
}

TEST(UndoStepUserOnXvfb, Runs) { zar::xvfbuser::runOnXvfb("UndoStepUser.*"); }

}  // namespace
