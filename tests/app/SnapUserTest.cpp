// Snapping as a user sets it up and draws with it on a real X server: the snap sheet
// filled in by clicks and typing, the magnet button, then lines, circles and
// dimensions drawn by pressing, moving and releasing. Every point is read back with its
// depth, since a snapped point must stay in the plane the pointer gives, also once the
// drawing has been saved.
#include "XvfbUser.h"

#include "annotation/Dim.h"
#include "annotation/DimText.h"
#include "annotation/TextZar.h"
#include "app/InfoBar.h"
#include "curves/Cercle.h"
#include "figures/Line.h"
#include "support/Patience.h"
#include "view/zarView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using zar::xvfbuser::P;
using zar::xvfbuser::SheetSettings;
using zar::xvfbuser::UserTest;

constexpr UINT kSelect = 5043, kLine = 5030, kCircle = 5040, kDimR = 5097, kDimD = 5096, kDimA = 5093,
               kDimH = 5091;

class SnapUser : public UserTest {};

// The X and Y the information bar shows.
QPoint barXY(CMainFrame& frame)
{
    auto* bar = dynamic_cast<CInfoBar*>(frame.m_wndMyDialogBar);
    if (!bar)
        return QPoint(INT_MIN, INT_MIN);
    return QPoint(bar->field(CInfoBar::kFieldX)->text().toInt(), bar->field(CInfoBar::kFieldY)->text().toInt());
}

void expectAt(const CVector& got, const CVector& want, const char* what)
{
    EXPECT_NEAR(got.x, want.x, 1e-6) << what;
    EXPECT_NEAR(got.y, want.y, 1e-6) << what;
    EXPECT_NEAR(got.z, want.z, 1e-6) << what;
}

// Grid snapping set in the sheet with the magnet on: level, upright and slanted lines
// end on grid nodes in the drawing plane, before and after the drawing was saved.
TEST_F(SnapUser, GridSnappedLinesStayInTheDrawingPlaneAfterASave)
{
    snapSheet({});
    magnet(true);
    // The pointer lands a few units off the nodes; the snapped ends are the nodes.
    const CVector off(7, -6, 0, 0);
    struct Case {
        const char* what;
        CVector a, b;
    };
    const Case cases[] = {
        {"level", P(-200, 100), P(200, 100)},
        {"upright", P(100, -200), P(100, 200)},
        {"slanted", P(-300, -300), P(-100, 0)},
    };
    for (const char* when : {"before a save", "after a save"}) {
        if (std::string(when) == "after a save")
            saveAs("plan.tkd");
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " line " + when);
            CLine* l = drawLine(c.a + off, c.b + off);
            ASSERT_NE(l, nullptr);
            const std::vector<CVector> p = points(l);
            ASSERT_EQ(p.size(), 2u);
            expectAt(p.front(), c.a, "first end");
            expectAt(p.back(), c.b, "second end");
        }
    }
}

// A horizontal dimension on a wall drawn with grid snapping in a saved drawing: its
// second point stays in the plane, so it measures the wall's length.
TEST_F(SnapUser, AHorizontalDimensionAfterASaveMeasuresTheWall)
{
    CDimText::style = "linear-millimeter";
    CDimText::precision_type = 3;  // one decimal
    snapSheet({});
    magnet(true);
    saveAs("plan.tkd");
    ASSERT_NE(drawLine(P(-200, 100), P(200, 100)), nullptr);
    const std::size_t before = drawing().fig.size();
    command(kDimH);
    dragWorld(P(-196, 104), P(203, 97), 6);  // point 1 to point 2
    dragWorld(P(0, 7), P(0, -96), 6);          // then placed below the wall
    command(kSelect);
    ASSERT_EQ(drawing().fig.size(), before + 1);
    auto* dim = dynamic_cast<CDim*>(drawing().fig.back());
    ASSERT_NE(dim, nullptr);
    ASSERT_GE(dim->getnblibelemt(), 6);
    auto* label = dynamic_cast<CTextZar*>(dim->getEl(5));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->mtext.toStdString(), "400.0 mm");
    for (int i = 0; i < dim->getnblibelemt(); ++i)
        for (const CVector& p : points(dim->getEl(i)))
            EXPECT_NEAR(p.z, 0, 1e-6) << "part " << i;
    CDimText::resetStatics();
}

// "Snap On" in the sheet is what the magnet shows and what a click does; off, the
// information bar shows the point a click gives, not a snapped one.
TEST_F(SnapUser, TheSheetsSnapOnIsWhatTheBarShowsAndAClickDoes)
{
    snapSheet({});
    EXPECT_TRUE(magnetOn()) << "\"Snap On\" in the sheet leaves the magnet off";
    const CVector pointer = P(-193, 94);
    // With a tool that places points (Select picks under the pointer itself).
    command(kLine);
    moveWorld(pointer);
    EXPECT_EQ(barXY(frame()), QPoint(-200, 100));
    CLine* l = drawLine(pointer, P(207, 96));
    ASSERT_NE(l, nullptr);
    expectAt(points(l).front(), P(-200, 100), "first end, snapping on by the sheet");
    expectAt(points(l).back(), P(200, 100), "second end, snapping on by the sheet");

    // Unticked again: no snapping, and the bar shows where the pointer is.
    snapSheet({false});
    EXPECT_FALSE(magnetOn()) << "\"Snap On\" unticked leaves the magnet on";
    const CVector at = world(pixel(P(-93, -106)));
    moveAt(pixel(at));
    EXPECT_EQ(barXY(frame()), QPoint(int(at.x), int(at.y)));
    l = drawLine(at, P(107, -104));
    ASSERT_NE(l, nullptr);
    EXPECT_NEAR(points(l).front().x, at.x, 1e-6) << "the click lands where the bar says";
    EXPECT_NEAR(points(l).front().y, at.y, 1e-6);
}

// The Circle tool with grid snapping: the centre and the point of the circle are both
// snapped, so the radius is the grid's.
TEST_F(SnapUser, ACircleDrawnWithGridSnapHasTheSnappedRadius)
{
    snapSheet({});
    magnet(true);
    command(kCircle);
    dragWorld(P(-96, 104), P(403, 97), 6);
    command(kSelect);
    const std::vector<CCercle*> circles = figuresOf<CCercle>();
    ASSERT_EQ(circles.size(), 1u);
    EXPECT_NEAR(circles[0]->Ct.x, -100, 1e-6);
    EXPECT_NEAR(circles[0]->Ct.y, 100, 1e-6);
    EXPECT_NEAR(circles[0]->Ct.z, 0, 1e-6);
    for (const CVector& p : points(circles[0])) {
        EXPECT_NEAR(std::hypot(p.x + 100, p.y - 100), 500, 0.5) << p.x << ", " << p.y;
        EXPECT_NEAR(p.z, 0, 1e-6);
    }
}

// Radius and diameter dimensions with grid snapping on: a click, a drag and a click
// on a circle picked beforehand each measure the circle under the pointer, though the
// grid node beside the pointer lies off the circle.
TEST_F(SnapUser, RadiusAndDiameterDimensionsPickTheCircleUnderThePointerWithGridSnap)
{
    CDimText::style = "linear-millimeter";
    CDimText::precision_type = 3;  // one decimal
    SheetSettings s;
    s.spacing = 150;
    snapSheet(s);
    magnet(true);
    command(kCircle);
    dragWorld(P(4, -3), P(147, 2), 6);  // centre (0, 0), radius 150 on the grid
    command(kSelect);
    ASSERT_EQ(figuresOf<CCercle>().size(), 1u);
    CCercle* circle = figuresOf<CCercle>()[0];

    // 45 degrees round: the nearest node, (150, 150), lies 62 off the circle.
    const CVector onCircle = P(150 * std::cos(M_PI / 4), 150 * std::sin(M_PI / 4));
    struct Case {
        const char* what;
        UINT tool;
        bool preselect;
        bool drag;
        const char* text;
    };
    const Case cases[] = {
        {"radius, a click", kDimR, false, false, "R 150.0 mm"},
        {"radius, a drag", kDimR, false, true, "R 150.0 mm"},
        {"radius, the circle picked first", kDimR, true, false, "R 150.0 mm"},
        {"diameter, a click", kDimD, false, false, "D 300.0 mm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t before = drawing().fig.size();
        if (c.preselect) {
            // Picked with the select tool, snapping off for the moment.
            magnet(false);
            command(kSelect);
            clickWorld(onCircle);
            magnet(true);
            ASSERT_EQ(drawing().vs.size(), 1u);
            ASSERT_EQ(drawing().vs[0], static_cast<CFigure*>(circle));
        }
        command(c.tool);
        if (c.drag)
            dragWorld(onCircle, onCircle + CVector(120, 40, 0, 0), 6);
        else
            clickWorld(onCircle);
        command(kSelect);
        ASSERT_EQ(drawing().fig.size(), before + 1) << "no dimension was made";
        auto* dim = dynamic_cast<CDim*>(drawing().fig.back());
        ASSERT_NE(dim, nullptr);
        EXPECT_FALSE(dim->gethandle().empty());
        ASSERT_EQ(dim->getnblibelemt(), 4);
        auto* label = dynamic_cast<CTextZar*>(dim->getEl(3));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->mtext.toStdString(), c.text);
        for (int i = 0; i < 4; ++i)
            for (const CVector& p : points(dim->getEl(i)))
                EXPECT_NEAR(p.z, 0, 1e-6) << "part " << i;
    }
    CDimText::resetStatics();
}

// An angle between two walls drawn with grid snapping in a saved drawing: the arc
// lies in the plane and passes through the point it was placed at, by two clicks (half
// way between the picks) or by the button held after the second click.
TEST_F(SnapUser, AnAngleDimensionsArcPassesThroughItsPlacementPoint)
{
    snapSheet({});
    magnet(true);
    saveAs("plan.tkd");
    const CVector o = P(-200, -200);
    ASSERT_NE(drawLine(o, P(400, -200)), nullptr);
    ASSERT_NE(drawLine(o, P(-200, 300)), nullptr);
    for (CLine* l : figuresOf<CLine>())
        for (const CVector& p : points(l))
            ASSERT_NEAR(p.z, 0, 1e-6);
    magnet(false);

    struct Case {
        const char* what;
        bool drag;
        double radius;
    };
    // The picks lie 300 from the vertex on each line: half way between them is
    // 300 / sqrt(2) from it.
    const Case cases[] = {{"two clicks", false, 300 / std::sqrt(2.0)}, {"placed by a drag", true, 140}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t before = drawing().fig.size();
        command(kDimA);
        clickWorld(o + CVector(300, 0, 0, 0));
        const CVector onB = o + CVector(0, 300, 0, 0);
        const CVector place = o + CVector(140 * std::cos(M_PI / 4), 140 * std::sin(M_PI / 4), 0, 0);
        if (c.drag)
            dragWorld(onB, place, 6);
        else
            clickWorld(onB);
        command(kSelect);
        ASSERT_EQ(drawing().fig.size(), before + 1);
        auto* dim = dynamic_cast<CDim*>(drawing().fig.back());
        ASSERT_NE(dim, nullptr);
        ASSERT_EQ(dim->getnblibelemt(), 6);
        auto* label = dynamic_cast<CTextZar*>(dim->getEl(5));
        ASSERT_NE(label, nullptr);
        EXPECT_NE(label->mtext.toStdString().find("90"), std::string::npos) << label->mtext.toStdString();
        const std::vector<CVector> arc = points(dim->getEl(2));
        ASSERT_GE(arc.size(), 3u);
        for (const CVector& p : arc) {
            EXPECT_NEAR(std::hypot(p.x - o.x, p.y - o.y), c.radius, 4) << p.x << ", " << p.y;
            EXPECT_NEAR(p.z, 0, 1e-6);
        }
    }
}

// What the snap sheet shows, read as the user reads it and closed with Cancel.
struct SheetTicks {
    bool gridSnapOn = false;    // "Snap On" of "Snap And Grid"
    bool objectSnapOn = false;  // "Object Snap On"
    bool endPoint = false;      // "EndPoint"
};

class SnapSwitchUser : public UserTest {
protected:
    QAction* magnetAction() { return frame().commandAction(5027); }

    // The magnet pressed with the mouse on its button in the snapping bar.
    void clickMagnet()
    {
        QAction* a = magnetAction();
        ASSERT_NE(a, nullptr);
        QToolButton* button = nullptr;
        for (QToolButton* b : frame().findChildren<QToolButton*>())
            if (b->defaultAction() == a && b->isVisible())
                button = b;
        ASSERT_NE(button, nullptr) << "the magnet has no button on screen";
        const bool was = a->isChecked();
        const QPoint g = button->mapToGlobal(button->rect().center());
        ASSERT_TRUE(zar::xvfbuser::xdotool({"mousemove", QString::number(g.x()), QString::number(g.y()), "click", "1"}));
        ASSERT_TRUE(zar::test::waitUntil([&] { return a->isChecked() != was; }, 10000)) << "the magnet did not change";
        settle();
    }

    SheetTicks readSheet()
    {
        SheetTicks t;
        bool shown = false;
        later(500, [&] {
            QWidget* d = QApplication::activeModalWidget();
            auto* tabs = d ? d->findChild<QTabWidget*>() : nullptr;
            if (!d || !tabs)
                return;
            shown = true;
            const auto box = [d](const char* page, int id) {
                QWidget* p = d->findChild<QWidget*>(page);
                auto* b = p ? p->findChild<QAbstractButton*>(QString::number(id)) : nullptr;
                return b && b->isChecked();
            };
            t.gridSnapOn = box("4015", 1109);
            t.objectSnapOn = box("4013", 1109);
            t.endPoint = box("4013", 1112);
            zar::xvfbuser::xdotool({"key", "Escape"});
        });
        command(40322u);  // Tools > Snap
        settle(200);
        EXPECT_TRUE(shown) << "the snap sheet did not show";
        return t;
    }

    // Whether a line started a few units off the end of the wall begins on that end.
    bool lineSnapsToTheWall()
    {
        const CVector wallEnd = P(100, -100);
        const CVector pointer = world(pixel(P(104, -96)));
        CLine* l = drawLine(pointer, P(300, 100));
        EXPECT_NE(l, nullptr);
        if (!l)
            return false;
        const CVector first = points(l).front();
        if (std::abs(first.x - wallEnd.x) < 1e-9 && std::abs(first.y - wallEnd.y) < 1e-9)
            return true;
        EXPECT_NEAR(first.x, pointer.x, 1e-6) << "the line starts neither on the end nor at the pointer";
        EXPECT_NEAR(first.y, pointer.y, 1e-6);
        return false;
    }
};

// From the first start with nothing stored: the magnet, the sheet and the clicks tell
// the same, after each change by the magnet or by the sheet and after a new start.
TEST_F(SnapSwitchUser, TheMagnetTheSheetAndTheClicksAgreeFromTheFirstStart)
{
    console("line <-200,-100> <100,-100>");
    struct Step {
        const char* what;
        std::function<void()> act;
        bool on;
    };
    SheetSettings objectOn;
    objectOn.gridSnap = false;
    objectOn.objectSnap = true;
    SheetSettings allOff;
    allOff.gridSnap = false;
    const Step steps[] = {
        {"the first start", [] {}, false},
        {"the magnet pressed", [&] { clickMagnet(); }, true},
        {"the magnet pressed again", [&] { clickMagnet(); }, false},
        {"\"Object Snap On\" ticked in the sheet", [&] { snapSheet(objectOn); }, true},
        {"\"Object Snap On\" unticked in the sheet", [&] { snapSheet(allOff); }, false},
        {"the magnet pressed after the sheet", [&] { clickMagnet(); }, true},
        {"a new start with snapping on", [&] { saveAs("on.tkd"); restart(); }, true},
        {"the magnet pressed after the new start", [&] { clickMagnet(); }, false},
        {"a new start with snapping off", [&] { saveAs("off.tkd"); restart(); }, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        settle(100);
        if (drawing().fig.empty())
            console("line <-200,-100> <100,-100>");
        ASSERT_NE(magnetAction(), nullptr);
        EXPECT_TRUE(magnetAction()->isCheckable()) << "the magnet shows no on or off";
        EXPECT_EQ(magnetAction()->isChecked(), step.on) << "the magnet";
        EXPECT_EQ(CDraw::snap, step.on) << "the clicks' snapping";
        const SheetTicks t = readSheet();
        EXPECT_EQ(t.gridSnapOn || t.objectSnapOn, step.on) << "the sheet's switches";
        if (step.on && !t.gridSnapOn) {
            EXPECT_TRUE(t.endPoint) << "object snapping on, with no kind to snap to";
        }
        EXPECT_EQ(lineSnapsToTheWall(), step.on) << "the line drawn near the end";
        if (std::string(step.what) == "the first start")
            screenshot("start");
        if (std::string(step.what) == "the magnet pressed")
            screenshot("magnet-on");
    }
}

TEST(SnapSwitchUserOnXvfb, Runs) { zar::xvfbuser::runOnXvfb("SnapSwitchUser.*"); }

TEST(SnapUserOnXvfb, Runs) { zar::xvfbuser::runOnXvfb("SnapUser.*"); }

}  // namespace
