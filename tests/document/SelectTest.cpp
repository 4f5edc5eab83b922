// The selection: presses that pick whole figures or nodes, what a press in empty
// space does, locked layers, several figures sharing the transform box, the marks a
// selected figure draws, the "selectinfo" record sent to the information bar, the
// information record, the mode switches and the double-click edit. The view of a new
// drawing puts world (x, y) on image pixel (550 + x, 425 + y).
#include "DrawingFixture.h"
#include "document/Draw.h"
#include "figure/Observer.h"
#include "figures/Line.h"
#include "geometry/TVector.h"
#include "mesh/Mesh.h"
#include "platform/DC.h"

#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

CVector P(double x, double y) { return CVector(x, y, 0, 1); }

// What the information bar receives with "selectinfo".
struct Info {
    float length, angle, area;
    CString name;
    float x, y, z;
};

class InfoBar : public CObserver {
public:
    void SendNotify(CString message, void** data) override
    {
        if (message != "selectinfo")
            return;
        received.push_back({*static_cast<float*>(data[0]), *static_cast<float*>(data[1]),
                            *static_cast<float*>(data[2]), *static_cast<CString*>(data[3]),
                            *static_cast<float*>(data[4]), *static_cast<float*>(data[5]),
                            *static_cast<float*>(data[6])});
    }
    std::vector<Info> received;
};

// A line that counts the double-click edits it receives.
class EditableLine : public CLine {
public:
    using CLine::CLine;
    void editobj(CVector point) override
    {
        ++edits;
        at = point;
    }
    using CLine::editobj;
    int edits = 0;
    CVector at;
};

class SelectTest : public DrawingFixture {
protected:
    SelectTest() : DrawingFixture("selecttest_") {}

    template <typename F = CLine>
    F* line(CVector a, CVector b)
    {
        auto* f = new F(a, b);
        draw->create(f, -1);
        return f;
    }
    // The screen box is the one of the last display: paint once before pressing.
    void show()
    {
        draw->display(dc.get(), dc.get());
        image.fill(Qt::white);
    }
    bool press(CVector p, bool nodes = false, int multi = 0)
    {
        return draw->select(nodes, multi, p, dc.get());
    }
    int nonWhitePixels() const
    {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != qRgb(255, 255, 255))
                    ++n;
        return n;
    }
};

TEST_F(SelectTest, PressOnAFigureSelectsItOnceAndEmptySpaceClearsTheSelection)
{
    CFigure* a = line(P(0, 0), P(100, 0));
    CFigure* b = line(P(0, 200), P(100, 200));
    show();

    // Presses away from the handles of the box (ends, middle), which would grab
    // the transform box instead.
    EXPECT_TRUE(press(P(25, 1)));
    EXPECT_EQ(draw->vs, std::vector<CFigure*>{a});
    EXPECT_TRUE(draw->Bminus);
    EXPECT_TRUE(a->inselectedstate());
    EXPECT_FALSE(b->inselectedstate());
    EXPECT_EQ(draw->v_current, P(25, 1));

    EXPECT_TRUE(press(P(30, 0)));
    EXPECT_EQ(draw->vs, std::vector<CFigure*>{a});  // not twice

    // A plain press on another figure selects it alone; with Shift it adds.
    EXPECT_TRUE(press(P(70, 199)));
    EXPECT_EQ(draw->vs, std::vector<CFigure*>{b});
    EXPECT_FALSE(a->inselectedstate());
    EXPECT_TRUE(press(P(25, 1), false, 1));
    EXPECT_EQ(draw->vs, (std::vector<CFigure*>{b, a}));
    EXPECT_TRUE(a->getMultselect());
    EXPECT_TRUE(b->getMultselect());
    // A plain press on a selected figure keeps the selection, to drag it all.
    EXPECT_TRUE(press(P(60, 200)));
    EXPECT_EQ(draw->vs, (std::vector<CFigure*>{b, a}));

    draw->bck = true;
    EXPECT_FALSE(press(P(500, -300)));
    EXPECT_TRUE(draw->vs.empty());
    EXPECT_FALSE(draw->Bminus);
    EXPECT_FALSE(draw->bck);
    EXPECT_FALSE(a->inselectedstate());
    EXPECT_FALSE(b->inselectedstate());
    EXPECT_FALSE(a->getMultselect());
}

TEST_F(SelectTest, SelectedFigureShowsItsMarks)
{
    line(P(0, 0), P(100, 0));
    show();
    ASSERT_EQ(nonWhitePixels(), 0);
    ASSERT_TRUE(press(P(25, 0)));
    EXPECT_EQ(draw->fig[0]->getselectmode(), full);
    // The box handles at the ends and the middle of the line are painted.
    EXPECT_GT(nonWhitePixels(), 0);
    EXPECT_NE(image.pixel(550 + 0, 425), qRgb(255, 255, 255));
    EXPECT_NE(image.pixel(550 + 100, 425), qRgb(255, 255, 255));
}

TEST_F(SelectTest, FiguresThatCannotBePickedAreLeftAlone)
{
    CFigure* locked = line(P(0, 0), P(100, 0));
    FLAYER l = locked->getLayer();
    l.on = false;  // the copy a locked layer leaves its figures
    locked->setLayer(l);
    CFigure* far = line(P(0, 300), P(100, 300));
    show();
    // Off the screen box of the last display.
    CFigure* offScreen = line(P(2000, 0), P(2100, 0));

    EXPECT_FALSE(press(P(50, 0)));
    EXPECT_FALSE(press(P(2050, 0)));
    EXPECT_TRUE(draw->vs.empty());
    EXPECT_FALSE(locked->inselectedstate());
    EXPECT_FALSE(far->inselectedstate());
    EXPECT_FALSE(offScreen->inselectedstate());
}

TEST_F(SelectTest, NodePressPicksANodeWithoutJoiningTheSelection)
{
    CFigure* a = line(P(0, 0), P(100, 0));
    show();
    EXPECT_TRUE(press(P(100, 0), true));
    EXPECT_EQ(a->getselectmode(), pnt);
    EXPECT_TRUE(draw->vs.empty());
    EXPECT_TRUE(draw->Bminus);
    // The middle of the edge is no node.
    EXPECT_FALSE(press(P(50, 0), true));
    EXPECT_FALSE(draw->Bminus);
}

TEST_F(SelectTest, FigureInTransformModeLeadsTheOthers)
{
    CFigure* a = line(P(0, 0), P(100, 0));
    CFigure* b = line(P(0, 100), P(100, 100));
    show();
    ASSERT_TRUE(press(P(25, 0)));
    a->setselectmode(st);
    a->setrecselect(CFigure::hsca);
    a->setRotateCenter(P(10, 20));
    ASSERT_TRUE(press(P(25, 100), false, 1));
    ASSERT_EQ(draw->vs, (std::vector<CFigure*>{a, b}));
    EXPECT_EQ(b->getselectmode(), st);
    EXPECT_EQ(b->getrecselect(), CFigure::hsca);
    EXPECT_EQ(b->getRotateCenter(), P(10, 20));
}

TEST_F(SelectTest, SelectInfoReportsTheFirstSelectedFigure)
{
    InfoBar bar;
    draw->RegisterInterest(&bar);
    // A 3-4-5 segment: length 50, rising at atan(4/3) = 53.130 degrees; a line
    // encloses no area.
    CFigure* a = line(P(0, 0), P(30, 40));
    line(P(300, 0), P(400, 0));
    show();

    EXPECT_FALSE(press(P(-400, -300)));
    EXPECT_TRUE(bar.received.empty());  // nothing selected, nothing sent

    FINFO named = a->getInfo();
    named.name = "stay";
    a->setinfo(named);
    ASSERT_TRUE(press(P(15, 20)));
    ASSERT_EQ(bar.received.size(), 1u);
    const Info& got = bar.received[0];
    EXPECT_NEAR(got.length, 50.0, 1e-4);
    EXPECT_NEAR(got.angle, 53.130102, 1e-3);
    EXPECT_NEAR(got.area, 0.0, 1e-3);
    EXPECT_EQ(got.name, "stay");
    // The centre of the segment's box.
    EXPECT_NEAR(got.x, 15.0, 1e-4);
    EXPECT_NEAR(got.y, 20.0, 1e-4);
    EXPECT_NEAR(got.z, 0.0, 1e-4);

    // The mouse move report uses the same record.
    draw->getBinfo(P(20, 25));
    ASSERT_EQ(bar.received.size(), 2u);
    EXPECT_NEAR(bar.received[1].length, 50.0, 1e-4);
    draw->Unregister(&bar);
}

TEST_F(SelectTest, InformationRecordOfTheSelection)
{
    CFigure* a = line(P(0, 0), P(100, 0));
    FINFO old;
    old.author = "someone";
    old.cost = 12.5;
    a->setinfo(old);
    EXPECT_EQ(draw->getobif().author, "");  // nothing selected: a default record
    draw->setobjinfo("x", "y", "z", 1.0);
    EXPECT_EQ(a->getInfo().author, "someone");

    draw->vs = {a};
    EXPECT_EQ(draw->getobif().author, "someone");
    draw->setobjinfo("", "", "wall", 0.0);
    const FINFO now = a->getInfo();
    EXPECT_EQ(now.name, "wall");
    EXPECT_EQ(now.author, "");
    EXPECT_EQ(now.description, "");
    EXPECT_EQ(now.cost, -1.0);
    EXPECT_EQ(now.distance, -1.0);
    EXPECT_EQ(now.angle, -1.0);
    EXPECT_EQ(now.surface, -1.0);
    draw->setobjinfo("ann", "door", "", 7.0);
    EXPECT_EQ(a->getInfo().author, "ann");
    EXPECT_EQ(a->getInfo().description, "door");
    EXPECT_EQ(a->getInfo().name, "");
    EXPECT_EQ(a->getInfo().cost, 7.0);
}

TEST_F(SelectTest, PointModeTakesTheWholeDrawingAndFullModeTheSelection)
{
    draw->endDraw = true;
    draw->setBmode(dc.get());  // an empty drawing: nothing happens
    EXPECT_TRUE(draw->endDraw);
    CFigure* a = line(P(0, 0), P(100, 0));
    CFigure* b = line(P(0, 100), P(100, 100));
    CFigure* c = line(P(0, 200), P(100, 200));
    b->setselectmode(st);
    draw->vs = {a};
    draw->setVmode(dc.get());
    // Node selection for every figure, selected or not.
    EXPECT_EQ(a->getselectmode(), pnt);
    EXPECT_EQ(b->getselectmode(), pnt);
    EXPECT_EQ(c->getselectmode(), pnt);
    c->setselectmode(st);
    draw->endDraw = true;
    draw->candraw = false;
    draw->setBmode(dc.get());
    EXPECT_EQ(a->getselectmode(), full);
    EXPECT_FALSE(draw->endDraw);
    EXPECT_TRUE(draw->candraw);  // the selection's area is redrawn
    EXPECT_EQ(c->getselectmode(), st);  // not selected: untouched
}

TEST_F(SelectTest, DoubleClickEditsTheFirstPickableFigureUnderThePoint)
{
    struct Case {
        const char* what;
        bool lockFirst, hideFirst;
        int firstEdits, secondEdits;
    };
    const Case cases[] = {
        {"both pickable: the first in the list", false, false, 1, 0},
        {"first on a locked layer", true, false, 0, 1},
        {"first on a hidden layer", false, true, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        draw->Init();
        auto* first = line<EditableLine>(P(0, 0), P(100, 0));
        auto* second = line<EditableLine>(P(0, 2), P(100, 2));
        line<EditableLine>(P(0, 300), P(100, 300));
        FLAYER l = first->getLayer();
        l.lock = c.lockFirst;
        l.clear = c.hideFirst;
        first->setLayer(l);

        draw->editobj(P(50, 1));
        EXPECT_EQ(first->edits, c.firstEdits);
        EXPECT_EQ(second->edits, c.secondEdits);
        EXPECT_TRUE(draw->B);
        EditableLine* edited = c.firstEdits ? first : second;
        EXPECT_EQ(edited->at, P(50, 1));
    }
    // Nothing under the point.
    draw->editobj(P(50, 150));
    EXPECT_FALSE(draw->B);
}

}  // namespace
