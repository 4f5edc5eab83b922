// Boxes, spheres and the surface commands as a user meets them on a real X server:
// a box or sphere made in the Front view is picked by a click and by a window in the
// other views; the menu items without an action show disabled; the surface commands
// that would add nothing visible refuse with a message and add nothing. Each test
// chooses menu items, clicks and drags through xdotool (XvfbUser.h) and reads the
// figures, the selection and the messages shown.
#include "XvfbUser.h"

#include "app/CameraDlg.h"
#include "curves/Bezier.h"
#include "support/Patience.h"
#include "view/zarView.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

using zar::xvfbuser::P;
using zar::xvfbuser::UserTest;
using zar::xvfbuser::xdotool;

constexpr UINT kBoxTool = 40225, kSphereTool = 40236, kSelectTool = 5043, kFrontView = 40149;
constexpr UINT kUndo = 57643, kVolume = 40141, kSmoothing = 40233, kExtrusion = 40136, kRevolved = 40135;

class SolidUser : public UserTest {
protected:
    // The solid the tool builds at a click on at in the Front view.
    CBezier* solid(UINT tool, const CVector& at)
    {
        command(kFrontView);
        command(tool);
        const std::size_t before = drawing().fig.size();
        clickWorld(at);
        command(kSelectTool);
        if (drawing().fig.size() != before + 1)
            return nullptr;
        return dynamic_cast<CBezier*>(drawing().fig.back());
    }
    // The pixels of the corners of f's box in the current view: their bounds.
    QRect screenBox(CFigure* f)
    {
        const CAABB b = f->getbox(nullptr);
        int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
        for (int i = 0; i < 8; ++i) {
            const QPoint p = pixel(b.corner(i));
            x0 = std::min(x0, p.x());
            y0 = std::min(y0, p.y());
            x1 = std::max(x1, p.x());
            y1 = std::max(y1, p.y());
        }
        return QRect(QPoint(x0, y0), QPoint(x1, y1));
    }
    // The pointer on a widget's point (global position through xdotool), clicked or not.
    static bool pointAt(QWidget* w, QPoint at, bool click)
    {
        const QPoint g = w->mapToGlobal(at);
        QStringList args{"mousemove", QString::number(g.x()), QString::number(g.y())};
        if (click)
            args << "click" << "1";
        return xdotool(args);
    }
    // The menu bar's menu titled top opened by a click on its title, then its submenu
    // titled sub by the pointer resting on its item: the submenu once it shows (null
    // when it does not).
    QMenu* openSubmenu(const char* top, const char* sub)
    {
        QMenuBar* bar = frame().menuBar();
        QMenu* menu = nullptr;
        for (QAction* a : bar->actions())
            if (a->menu() && a->text().remove('&') == top) {
                menu = a->menu();
                if (!pointAt(bar, bar->actionGeometry(a).center(), true))
                    return nullptr;
            }
        if (!menu || !zar::test::waitUntil([&] { return menu->isVisible(); }, 5000))
            return nullptr;
        for (QAction* a : menu->actions())
            if (a->menu() && a->text() == sub) {
                if (!pointAt(menu, menu->actionGeometry(a).center(), false))
                    return nullptr;
                QMenu* opened = a->menu();
                return zar::test::waitUntil([&] { return opened->isVisible(); }, 5000) ? opened : nullptr;
            }
        return nullptr;
    }
    // Every menu closed again.
    void closeMenus()
    {
        for (int i = 0; i < 3 && QApplication::activePopupWidget(); ++i)
            key("Escape");
        zar::test::waitUntil([] { return !QApplication::activePopupWidget(); }, 5000);
    }
    // The next dialog, once it shows, filled in as the user does: a click into each
    // named field, its text replaced by the typed one, then Return.
    void answerDialog(std::vector<std::pair<const char*, const char*>> fields)
    {
        later(0, [fields] {
            ASSERT_TRUE(zar::test::waitUntil([] { return QApplication::activeModalWidget() != nullptr; }))
                << "no dialog shows";
            QWidget* dlg = QApplication::activeModalWidget();
            ASSERT_TRUE(zar::test::waitUntil([dlg] { return dlg->isVisible() && dlg->isActiveWindow(); }, 5000));
            for (const auto& [name, text] : fields) {
                auto* edit = dlg->findChild<QLineEdit*>(name);
                ASSERT_NE(edit, nullptr) << name;
                ASSERT_TRUE(pointAt(edit, edit->rect().center(), true));
                ASSERT_TRUE(zar::test::waitUntil([edit] { return edit->hasFocus(); }, 5000)) << name;
                ASSERT_TRUE(xdotool({"key", "ctrl+a"}));
                ASSERT_TRUE(xdotool({"type", "--delay", "20", text}));
                ASSERT_TRUE(zar::test::waitUntil([edit, text] { return edit->text() == text; }, 5000)) << name;
            }
            ASSERT_TRUE(xdotool({"key", "Return"}));
        });
    }
    // The message the last step showed (a failure unless it showed exactly one), and
    // the capture emptied.
    std::string shownMessage()
    {
        std::vector<CString>& shown = messages().messages;
        EXPECT_EQ(shown.size(), 1u);
        const std::string text = shown.empty() ? std::string() : std::string(shown.back().c_str());
        shown.clear();
        return text;
    }
    // A click on blank paper far from every figure: nothing selected.
    void clickAside()
    {
        clickAt(QPoint(8, viewport()->height() - 8));
        ASSERT_TRUE(drawing().vs.empty());
    }
};

TEST_F(SolidUser, ABoxOrSphereFromTheFrontViewIsPickedByClickAndWindowInEveryViewMovedAndDeletedThere)
{
    struct View {
        const char* name;
        UINT id;
    };
    const View views[] = {{"Front", 40149}, {"Top", 40147}, {"Left", 40151}, {"NorthWest", 40158},
                          {"SouthEast", 40160}};
    for (UINT tool : {kBoxTool, kSphereTool}) {
        SCOPED_TRACE(tool == kBoxTool ? "box" : "sphere");
        CBezier* f = solid(tool, P(-150, 100));
        ASSERT_NE(f, nullptr);
        for (const View& v : views) {
            SCOPED_TRACE(v.name);
            command(v.id);
            settle(150);
            const QRect on = screenBox(f);
            ASSERT_TRUE(QRect(QPoint(0, 0), viewport()->size()).contains(on)) << "the solid is on screen";
            clickAside();
            // The middle of its picture: on the solid's face nearest the eye.
            clickAt(on.center());
            EXPECT_EQ(drawing().vs, std::vector<CFigure*>{f});
            clickAside();
            // A window around its picture.
            dragAt(on.topLeft() - QPoint(30, 30), on.bottomRight() + QPoint(30, 30));
            EXPECT_EQ(drawing().vs, std::vector<CFigure*>{f});
        }
        // Picked in the SouthEast view, it moves by a drag there, and is deleted there;
        // an undo brings it back, and it goes for good before the next solid.
        const QRect on = screenBox(f);
        const QPoint grip = on.center() + QPoint(on.width() / 5, on.height() / 8);
        clickAt(grip);
        ASSERT_EQ(drawing().vs, std::vector<CFigure*>{f});
        dragAt(grip, grip + QPoint(60, 0));
        EXPECT_NEAR(screenBox(f).center().x(), on.center().x() + 60, 6);
        EXPECT_NEAR(screenBox(f).center().y(), on.center().y(), 6);
        key("Delete");
        EXPECT_TRUE(drawing().fig.empty());
        command(kUndo);
        EXPECT_EQ(drawing().fig.size(), 1u);
        drawing().Delete(0);
    }
}

TEST_F(SolidUser, TheMenuItemsWithoutAnActionShowDisabledBesideThoseThatAct)
{
    const struct {
        const char* top;
        const char* sub;
        int items;
    } menus[] = {{"Camera", "Shading", 6}, {"Camera", "Rendering", 4}, {"Surface", "Solids", 6},
                 {"Surface", "Surfaces", 11}};
    int disabled = 0;
    for (const auto& m : menus) {
        SCOPED_TRACE(m.sub);
        QMenu* sub = openSubmenu(m.top, m.sub);
        ASSERT_NE(sub, nullptr) << "the submenu does not open";
        int items = 0;
        for (QAction* a : sub->actions()) {
            if (a->isSeparator())
                continue;
            ++items;
            EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
            disabled += a->isEnabled() ? 0 : 1;
        }
        EXPECT_EQ(items, m.items);
        closeMenus();
    }
    EXPECT_EQ(disabled, 27);
}

TEST_F(SolidUser, SurfaceCommandsThatWouldAddNothingToSeeSayWhatToSelectOrChange)
{
    // Nothing selected: Volume and Surface Smoothing say what to select, and the
    // smoothing asks for no counts.
    messages().messages.clear();
    command(kVolume);
    EXPECT_EQ(shownMessage(), "Select a surface to make the volume from.");
    command(kSmoothing);
    EXPECT_EQ(shownMessage(), "Select a surface to smooth.");
    EXPECT_TRUE(drawing().fig.empty());

    // A line turned about a line it lies on.
    console("line <0,0> <0,300>");
    console("line <0,50> <0,200>");
    ASSERT_EQ(drawing().fig.size(), 2u);
    command(kSelectTool);
    const QPoint a = pixel(P(-60, -60)), b = pixel(P(60, 360));
    dragAt(a, b);
    ASSERT_EQ(drawing().vs.size(), 2u);
    command(kRevolved);
    EXPECT_EQ(shownMessage().rfind("The profile lies on the axis line", 0), 0u);
    EXPECT_EQ(drawing().fig.size(), 2u);

    // The profile alone extruded by 0.
    clickAside();
    clickWorld(P(0, 280));
    ASSERT_EQ(drawing().vs.size(), 1u);
    answerDialog({{"1101", "0"}});
    command(kExtrusion);
    EXPECT_EQ(shownMessage(), "An extrusion of 0 gives no surface. Enter an extrusion length other than 0.");
    EXPECT_EQ(drawing().fig.size(), 2u);
    // By 150 it makes the wall.
    answerDialog({{"1101", "150"}});
    command(kExtrusion);
    EXPECT_TRUE(messages().messages.empty());
    ASSERT_EQ(drawing().fig.size(), 3u);
    auto* wall = dynamic_cast<CBezier*>(drawing().fig.back());
    ASSERT_TRUE(wall && wall->isSurface());

    // Smoothing the wall to 1000 x 1000 is refused and leaves its mesh; 30 x 30 is not.
    // The wall is picked in the SouthEast view, where it stands beside its profile.
    command(40160);
    settle(150);
    clickAside();
    clickAt(screenBox(wall).center());
    ASSERT_EQ(drawing().vs, std::vector<CFigure*>{wall});
    const int vertices = wall->getMesh()->Vcount();
    answerDialog({{"1067", "1000"}, {"1068", "1000"}});
    command(kSmoothing);
    EXPECT_EQ(shownMessage().rfind("These counts give one figure more than 160,000 sample points", 0), 0u);
    EXPECT_EQ(wall->getMesh()->Vcount(), vertices);
    answerDialog({{"1067", "30"}, {"1068", "30"}});
    command(kSmoothing);
    EXPECT_TRUE(messages().messages.empty());
    EXPECT_EQ(wall->getMesh()->Vcount(), 31 * 31);
}

TEST_F(SolidUser, TheCameraDialogShowsWhereTheCameraOfTheViewStands)
{
    // The eye's place for a near distance of 1.
    const double third = std::acos(-1.0) / 3;  // the tilt of the corner views
    const double side = std::sin(third) / std::sqrt(2.0), up = std::cos(third);
    const struct {
        const char* view;
        UINT id;
        double x, y, z;
    } views[] = {{"SouthEast", 40160, -side, side, up}, {"Front", 40149, 0, 0, 1}, {"Top", 40147, 0, 1, 0}};
    for (const auto& v : views) {
        SCOPED_TRACE(v.view);
        command(v.id);
        const double n = CVector::n;
        command(40235);  // Camera > Camera Setting
        CCameraDlg* dlg = frame().camdlg();
        ASSERT_NE(dlg, nullptr);
        ASSERT_TRUE(zar::test::waitUntil([dlg] { return dlg->isVisible(); }, 5000));
        auto shown = [dlg](const char* id) {
            auto* e = dlg->findChild<QLineEdit*>(id);
            return e ? e->text().toDouble() : std::nan("");
        };
        EXPECT_NEAR(shown("1085"), v.x * n, 0.5);
        EXPECT_NEAR(shown("1086"), v.y * n, 0.5);
        EXPECT_NEAR(shown("1002"), v.z * n, 0.5);
        dlg->hide();
    }
}

// The one test ctest runs: it starts Xvfb and runs the suite above on it.
TEST_F(SolidUser, UpStaysUpInTheSideViewsAndNoneIsMirrored)
{
    // A post 200 high with a beam 100 long along z at its top: the post stands up in
    // every side view, and the beam runs the way an unmirrored view from that side
    // shows z (the left view looks from +x, z running left; the right one from -x).
    command(kFrontView);
    console("line <0,0,0> <0,200,0>");
    console("line <0,200,0> <0,200,100>");
    const struct {
        const char* name;
        UINT id;
        int zSide;  // which way the beam runs on screen: +1 right, -1 left, 0 towards the eye
    } views[] = {{"Front", 40149, 0}, {"Back", 40150, 0}, {"Left", 40151, -1}, {"Right", 40152, 1}};
    for (const auto& v : views) {
        SCOPED_TRACE(v.name);
        command(v.id);
        settle(200);
        const QPoint foot = pixel(P(0, 0)), head = pixel(P(0, 200)), beam = pixel(CVector(0, 200, 100, 1));
        EXPECT_LT(head.y(), foot.y() - 50) << "the post stands up";
        if (v.zSide != 0) {
            EXPECT_GT((beam.x() - head.x()) * v.zSide, 30) << "the beam runs the view's way";
        }
        // The screen shows it so: the ink of the post and the beam, its top row at the
        // head, its bottom at the foot.
        const QImage shot = screenshot(v.name);
        const QRect ink = zar::xvfbuser::inkBox(shot, shot.rect().adjusted(6, 6, -6, -6));
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_NEAR(ink.top(), head.y(), 4);
        EXPECT_NEAR(ink.bottom(), foot.y(), 4);
    }
}

TEST(SolidUserOnXvfb, Runs) { zar::xvfbuser::runOnXvfb("SolidUser.*"); }

}  // namespace
