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
#include "view/zarView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>

#include <cmath>
#include <vector>

namespace {

using zar::xvfbuser::P;
using zar::xvfbuser::UserTest;
using zar::xvfbuser::waitMs;
using zar::xvfbuser::xdotool;

constexpr UINT kSelect = 5043, kLine = 5030, kCircle = 5040, kDimR = 5097, kDimD = 5096, kDimA = 5093,
               kFillet = 5125, kSnapSheet = 40322, kMagnet = 5027, kSaveAs = 57604;

// What the user sets in the snap sheet.
struct SheetSettings {
    bool gridSnap = true;  // "Snap On" of the "Snap And Grid" page, with "Grid Snap"
    int spacing = 100;     // both snap spacings
    bool objectSnap = false;  // "Object Snap On" with "EndPoint" on the "Object Snap" page
};

class SnapUser : public UserTest {
protected:
    // A click on a control of the modal sheet, as the pointer gives it.
    static void clickControl(QWidget* root, int id)
    {
        QWidget* w = root->findChild<QWidget*>(QString::number(id));
        ASSERT_NE(w, nullptr) << "no control " << id;
        const QPoint g = w->mapToGlobal(QPoint(6, w->height() / 2));
        ASSERT_TRUE(xdotool({"mousemove", QString::number(g.x()), QString::number(g.y()), "click", "1"}));
        waitMs(150);
    }
    // New text in an edit of the sheet: a triple click selects what is there, then
    // the keys.
    static void typeInto(QWidget* root, int id, const QString& text)
    {
        auto* e = root->findChild<QLineEdit*>(QString::number(id));
        ASSERT_NE(e, nullptr) << "no edit " << id;
        const QPoint g = e->mapToGlobal(QPoint(e->width() / 2, e->height() / 2));
        ASSERT_TRUE(xdotool({"mousemove", QString::number(g.x()), QString::number(g.y()), "click", "--repeat", "3",
                             "1"}));
        waitMs(100);
        ASSERT_TRUE(xdotool({"key", "ctrl+a"}));
        ASSERT_TRUE(xdotool({"type", "--delay", "20", text}));
        waitMs(100);
    }
    static bool checked(QWidget* root, int id)
    {
        auto* b = root->findChild<QAbstractButton*>(QString::number(id));
        return b && b->isChecked();
    }

    // Tools > Snap: the sheet filled in as s says, by clicks where a box must change,
    // then OK.
    void snapSheet(const SheetSettings& s)
    {
        later(500, [s] {
            QWidget* d = QApplication::activeModalWidget();
            ASSERT_NE(d, nullptr) << "the snap sheet does not show";
            auto* tabs = d->findChild<QTabWidget*>();
            ASSERT_NE(tabs, nullptr);
            QWidget* grid = d->findChild<QWidget*>("4015");
            ASSERT_NE(grid, nullptr);
            if (checked(grid, 1109) != s.gridSnap)
                clickControl(grid, 1109);
            typeInto(grid, 1121, QString::number(s.spacing));
            typeInto(grid, 1122, QString::number(s.spacing));
            clickControl(grid, 1123);  // "Grid Snap"
            tabs->setCurrentIndex(1);
            waitMs(150);
            QWidget* object = d->findChild<QWidget*>("4013");
            ASSERT_NE(object, nullptr);
            if (checked(object, 1109) != s.objectSnap)
                clickControl(object, 1109);
            if (checked(object, 1112) != s.objectSnap)
                clickControl(object, 1112);
            clickControl(d, IDOK);
        });
        command(kSnapSheet);
        settle(200);
    }
    bool magnetOn() { return view().snap_menu != 0; }
    // The magnet of the snapping bar, clicked until it shows on (or off).
    void magnet(bool on)
    {
        if (magnetOn() != on)
            command(kMagnet);
        ASSERT_EQ(magnetOn(), on);
    }
    void saveAs(const char* name)
    {
        answerFileDialog(file(name));
        command(kSaveAs);
        settle(200);
    }
    // A line drawn by a drag from a to b, the polyline ended with Escape.
    CLine* drawLine(const CVector& a, const CVector& b)
    {
        const std::size_t before = drawing().fig.size();
        command(kLine);
        dragWorld(a, b, 6);
        key("Escape");
        command(kSelect);
        if (drawing().fig.size() != before + 1)
            return nullptr;
        return dynamic_cast<CLine*>(drawing().fig.back());
    }
};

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

// "Snap On" in the sheet is what the magnet shows and what a click does; off, the
// information bar shows the point a click gives, not a snapped one.
TEST_F(SnapUser, TheSheetsSnapOnIsWhatTheBarShowsAndAClickDoes)
{
    snapSheet({});
    EXPECT_TRUE(magnetOn()) << "\"Snap On\" in the sheet leaves the magnet off";
    const CVector pointer = P(-193, 94);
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

TEST(SnapUserOnXvfb, Runs) { zar::xvfbuser::runOnXvfb("SnapUser.*"); }

}  // namespace
