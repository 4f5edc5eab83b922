// Undo as a user meets it on a real X server: every command given (a console command,
// a menu command with its dialog, a drag, a key) is one undo step however many figures
// it makes or changes, an automation call as well; undo stops at the drawing as it was
// opened; redo gives back what undo took, and nothing once a new command was given;
// the console's delete and scale2 are undone like the rest. Each test
// opens a saved drawing through File > Open, works through xdotool (XvfbUser.h) and
// compares the figures' stored forms before and after.
#include "XvfbUser.h"

#include "annotation/Dim.h"
#include "annotation/TextZar.h"
#include "app/Commands.h"
#include "curves/Cercle.h"
#include "figures/Rectangle.h"
#include "platform/Dispatch.h"
#include "platform/MemFile.h"
#include "script/Auto.h"
#include "view/zarView.h"

#include <QApplication>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using zar::xvfbuser::P;
using zar::xvfbuser::UserTest;

constexpr UINT kSelectTool = 5043, kUndo = 57643, kRedo = 57644, kOpen = 57601, kMirror = 5064;
constexpr UINT kParallelCopy = 5062, kDimR = 5097, kDimA = 5093;
constexpr UINT kFlipH = 5100, kFlipV = 5099, kGroup = 5007, kCut = 57635;
constexpr WORD kGet = DISPATCH_PROPERTYGET, kCall = DISPATCH_METHOD;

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

    // A command given on the plate as the user gives it, after the selection it works on.
    struct Case {
        const char* name;
        std::function<void()> pick;  // the selection the command works on
        std::function<void()> act;
    };
    // Each case on the plate opened afresh: the command changes the drawing, one undo
    // takes the whole change back, one redo gives exactly that change again, and a
    // further undo finds nothing more than the plate as the file holds it.
    void expectEachIsOneStep(const std::vector<Case>& cases)
    {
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

    // ---- automation, as a client on the bus or an add-in's script calls it ----------
    static CDispatchDriver property(CDispatchDriver& of, const char* name)
    {
        return CDispatchDriver(of.Invoke(name, kGet).Detach().pdispVal);
    }
    // A new Vector of the document's Utils holding (x, y).
    CVariant vec(float x, float y)
    {
        CDispatchDriver utils(document().GetUtils());
        CDispatchDriver v = property(utils, "Vector");
        v.Invoke("Init", kCall, {CVariant(x), CVariant(y), CVariant(0.0f)});
        return CVariant(v.dispatch());
    }
    // The Shape of figure i of the drawing.
    CVariant shape(int i)
    {
        CDispatchDriver canvas(document().GetCanvas());
        CDispatchDriver drawing = property(canvas, "Drawing");
        CDispatchDriver figures = property(drawing, "DrawingCollection");
        return figures.Invoke("Item", kCall, {CVariant(std::int32_t(i))});
    }

    // A DXF file of name in the test's folder imported through File > Import.
    void importDxf(const char* name, const QByteArray& dxf)
    {
        QFile f(QString::fromStdString(file(name).toStdString()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(dxf);
        f.close();
        answerFileDialog(file(name));
        command(ID_FILE_IMPORT);
        settle(400);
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
        // Off the line's middle, where a click takes a handle of its box and no segment.
        {"console breakcurve", [&] { clickWorld(P(120, -300)); }, [&] { console("breakcurve 100 200"); }},
        {"Flip Horizontal of the line", [&] { clickWorld(P(0, -300)); }, [&] { command(kFlipH); }},
        {"Flip Vertical of two figures", [&] { dragWorld(P(-350, -150), P(320, 150)); }, [&] { command(kFlipV); }},
        {"Group of two figures", [&] { dragWorld(P(-350, -150), P(320, 150)); }, [&] { command(kGroup); }},
        {"Cut of the circle", [&] { pickCircle(); }, [&] { command(kCut); }},
        {"Delete key on the selection", [&] { pickRectangle(); }, [&] { key("Delete"); }},
        {"mirror with copy about the line", [&] { pickRectangle(); },
         [&] {
             command(kMirror);
             clickWorld(P(0, -300));
             command(kSelectTool);
         }},
    };
    expectEachIsOneStep(cases);
}

// Each automation call that changes figures, made through the document's objects as a
// client's call reaches them, is one step that Edit > Undo takes back whole: moves,
// turns and scales included, which recorded nothing, and copies of several figures,
// which took one undo per copy. The plate holds the line (0), the rectangle (1) and
// the circle (2).
TEST_F(UndoStepUser, EveryAutomationCallIsOneUndoStep)
{
    CDispatchDriver canvas(document().GetCanvas());
    CDispatchDriver edit = property(canvas, "Edit");
    // The Canvas hands out no Transform: a client holds the object itself.
    CZarAutoTransform transformObject;
    CDispatchDriver transform(transformObject.GetIDispatch(true));
    const auto both = [&] { dragWorld(P(-350, -150), P(320, 150)); };  // the rectangle and the circle
    const auto turn = [&](const char* member, float by) {
        transform.Invoke(member, kCall, {CVariant(by), CVariant(std::int16_t(0))});
    };
    const std::vector<Case> cases = {
        {"Edit Move", [] {}, [&] { edit.Invoke("Move", kCall, {shape(2), vec(50, 20)}); }},
        {"Edit MoveNode", [] {},
         [&] { edit.Invoke("MoveNode", kCall, {shape(0), CVariant(std::int16_t(1)), vec(0, 40)}); }},
        {"Transform Rotate", [&] { pickRectangle(); }, [&] { turn("Rotate", 30); }},
        {"Transform Scale", [&] { pickRectangle(); }, [&] { turn("Scale", 2); }},
        {"Transform Scale of two figures", both, [&] { turn("Scale", 1.5f); }},
        {"Transform Flip of two figures", both,
         [&] { transform.Invoke("Flip", kCall, {CVariant(std::int16_t(1))}); }},
        {"Transform Scale2 of two figures", both, [&] { transform.Invoke("Scale2", kCall, {CVariant(1.5f)}); }},
        {"Transform ArrayCopy", [&] { pickCircle(); },
         [&] {
             transform.Invoke("ArrayCopy", kCall,
                              {CVariant(std::int16_t(3)), CVariant(200.0f), CVariant(std::int16_t(2)),
                               CVariant(300.0f), CVariant(std::int16_t(1)), CVariant(0.0f)});
         }},
        {"Edit Group", [] {}, [&] { edit.Invoke("Group", kCall, {shape(1), shape(2)}); }},
    };
    expectEachIsOneStep(cases);
}

// Redo gives back what undo took until a new command is given: a pick in between
// keeps it, a new command (console, drag, automation) leaves nothing to redo, and
// undo then takes the new command back, not the undone one.
TEST_F(UndoStepUser, ANewCommandAfterAnUndoLeavesNothingToRedo)
{
    CDispatchDriver canvas(document().GetCanvas());
    CDispatchDriver edit = property(canvas, "Edit");
    const std::vector<Case> commands = {
        {"console circle", [] {}, [&] { console("circle <-200,250> 40"); }},
        {"drag of the rectangle", [] {}, [&] { dragWorld(P(-300, 0), P(-250, 60)); }},
        {"automation Move", [] {}, [&] { edit.Invoke("Move", kCall, {shape(0), vec(0, -50)}); }},
    };
    openPlate();
    for (const Case& c : commands) {
        SCOPED_TRACE(c.name);
        reopenPlate();
        const Figures opened = figures();
        pickCircle();
        console("move <50,0>");
        const Figures moved = figures();
        ASSERT_FALSE(moved == opened);
        command(kUndo);
        ASSERT_TRUE(figures() == opened);
        // Picks are no command: redo still gives the move back.
        pickRectangle();
        clickWorld(P(0, 250));
        command(kRedo);
        EXPECT_TRUE(figures() == moved) << "a pick took the redo away";
        command(kUndo);
        ASSERT_TRUE(figures() == opened);
        c.act();
        const Figures given = figures();
        ASSERT_FALSE(given == opened) << "the new command changed nothing";
        command(kRedo);
        EXPECT_TRUE(figures() == given) << "redo gave back the move undone before the new command";
        command(kUndo);
        EXPECT_TRUE(figures() == opened) << "undo takes the new command back";
        command(kRedo);
        EXPECT_TRUE(figures() == given) << "redo gives the new command back";
        // The plate as opened again, so that the next open asks nothing.
        command(kUndo);
    }
}

// The edits of a working session on a drawing opened through File > Open, a plate with
// a title text, a radius and an angle dimension: a drag, a turn about a point, a
// scale, a parallel copy, a break and a paste. Each Ctrl+Z takes back one edit, newest
// first, and once they are all undone more Ctrl+Z leave the drawing as the file holds
// it, the file's texts and dimensions included; Ctrl+Y then gives every edit back in
// turn.
TEST_F(UndoStepUser, ASessionOfEditsOnAnOpenedDrawingUndoesToItAndRedoesWhole)
{
    console("line <-400,-300> <400,-300>");
    console("line <0,-300> <150,-150>");
    console("rect <-300,-100> <-100,100>");
    console("circle <200,0> 80");
    importDxf("title.dxf", "  0\nSECTION\n  2\nENTITIES\n  0\nTEXT\n  8\n0\n 10\n-300\n 20\n200\n 30\n0\n"
                           " 40\n40\n  1\nPlate 51498\n  0\nENDSEC\n  0\nEOF\n");
    ASSERT_EQ(figuresOf<CTextZar>().size(), 1u);
    command(kDimR);
    dragWorld(P(200 + 80 * M_SQRT1_2, 80 * M_SQRT1_2), P(330, 130));
    // The angle between the bottom line and the slanted one, placed between them.
    command(kDimA);
    clickWorld(P(250, -300));
    dragWorld(P(100, -200), P(150, -270));
    command(kSelectTool);
    ASSERT_EQ(figuresOf<CDim>().size(), 2u) << "a radius and an angle dimension";
    const std::size_t drawn = drawing().fig.size();
    saveAndReopen("plate.tkd");
    ASSERT_EQ(drawing().fig.size(), drawn);
    command(kSelectTool);

    std::vector<Figures> states = {figures()};
    const auto edit = [&](const char* what, const std::function<void()>& act) {
        SCOPED_TRACE(what);
        act();
        states.push_back(figures());
        EXPECT_FALSE(states.back() == states[states.size() - 2]) << "the edit changed nothing";
    };
    // The drag leaves the rectangle selected: the turn, the scale and the parallel
    // copy work on it.
    edit("drag", [&] { dragWorld(P(-300, 0), P(-250, 60)); });
    ASSERT_EQ(drawing().vs.size(), 1u);
    edit("rotate", [&] { console("rotate <145,85> 45 0"); });
    edit("scale2", [&] { console("scale2 2"); });
    edit("parallel copy", [&] { toolWithLength(kParallelCopy, "20"); });
    command(kSelectTool);
    edit("breakcurve", [&] {
        clickWorld(P(0, 250));        // nothing there: the selection empties
        clickWorld(P(75, -225));      // the slanted line
        ASSERT_EQ(drawing().vs.size(), 1u);
        console("breakcurve 3 6");
    });
    edit("paste", [&] {
        clickWorld(P(0, 250));
        pickCircle();
        key("ctrl+c");
        key("ctrl+v");
        clickWorld(P(-200, 300));
        command(kSelectTool);
    });
    const int steps = int(states.size()) - 1;

    clickWorld(P(0, 250));  // the drawing takes the keys back from the console
    for (int i = 1; i <= steps + 4; ++i) {
        key("ctrl+z");
        const int expected = std::max(steps - i, 0);
        EXPECT_TRUE(figures() == states[std::size_t(expected)]) << "after Ctrl+Z number " << i;
    }
    EXPECT_EQ(figuresOf<CTextZar>().size(), 1u) << "the title text from the file";
    EXPECT_EQ(figuresOf<CDim>().size(), 2u) << "the dimensions from the file";
    for (int i = 1; i <= steps + 2; ++i) {
        key("ctrl+y");
        const int expected = std::min(i, steps);
        EXPECT_TRUE(figures() == states[std::size_t(expected)]) << "after Ctrl+Y number " << i;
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
