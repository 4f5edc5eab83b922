// A schematic sheet as a user draws it on a real X server: symbols dragged out of the
// library bar onto a snapping grid, figures copied and pasted, picks with the magnet
// on, colours from the colour bar, names of layers and symbols, the bars after a
// restart, the grid over the whole view and arrays from the console. Each test presses,
// moves, releases and types through xdotool (XvfbUser.h) and judges from the figures of
// the drawing, the files it writes and the pixels the server shows.
#include "XvfbUser.h"

#include "app/ColourBar.h"
#include "app/LayerBar.h"
#include "app/LibraryBar.h"
#include "figures/LibS.h"
#include "figures/Line.h"
#include "view/zarView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using zar::xvfbuser::P;
using zar::xvfbuser::SheetSettings;
using zar::xvfbuser::UserTest;
using zar::xvfbuser::waitMs;
using zar::xvfbuser::xdotool;

constexpr UINT kSelect = 5043, kCopy = 57634, kGroup = 5007, kProperties = 40275, kLibraryBar = 5159,
               kLayerBar = 40121, kConsole = 40326, kZoomOut = 5086, kZoomIn = 5087;

QStringList at(QPoint g)
{
    return {"mousemove", QString::number(g.x()), QString::number(g.y())};
}

class SheetUser : public UserTest {
protected:
    // A click of a button (1 left, 3 right) on the middle of a widget outside the view.
    void clickWidget(QWidget* w, int button = 1)
    {
        ASSERT_NE(w, nullptr);
        xdotool(at(w->mapToGlobal(w->rect().center())));
        waitMs(80);
        xdotool({"click", QString::number(button)});
        settle(200);
    }
    // Every figure of the drawing from index from on, in drawing order.
    std::vector<CFigure*> from(std::size_t first)
    {
        const std::vector<CFigure*>& f = drawing().fig;
        return first < f.size() ? std::vector<CFigure*>(f.begin() + long(first), f.end()) : std::vector<CFigure*>();
    }
    // A click on empty paper near the view's corner.
    void emptyClick() { clickAt(QPoint(15, 15)); }
    // A window selection from a to b with the select tool.
    void windowSelect(const CVector& a, const CVector& b)
    {
        command(kSelect);
        emptyClick();
        dragWorld(a, b, 6);
    }
    CLibraryBar& libraryBar() { return *dynamic_cast<CLibraryBar*>(frame().m_wndlibdia); }
    // The library bar's tree item by its path of texts from a root.
    QTreeWidgetItem* treeItem(const QStringList& path)
    {
        QTreeWidget* tree = libraryBar().treeWidget();
        QTreeWidgetItem* item = nullptr;
        for (int i = 0; i < tree->topLevelItemCount() && !item; ++i)
            if (tree->topLevelItem(i)->text(0) == path.front())
                item = tree->topLevelItem(i);
        for (int k = 1; k < path.size() && item; ++k) {
            QTreeWidgetItem* next = nullptr;
            for (int i = 0; i < item->childCount() && !next; ++i)
                if (item->child(i)->text(0) == path[k])
                    next = item->child(i);
            item = next;
        }
        return item;
    }
    // The library bar's button with text.
    void libraryButton(const char* text)
    {
        for (QAction* a : libraryBar().strip()->actions())
            if (a->text() == text)
                clickWidget(libraryBar().strip()->widgetForAction(a));
    }
    // Properties of the selection: the name typed into its dialog, then OK.
    void nameSelection(const QString& name)
    {
        later(500, [name] {
            QWidget* dlg = QApplication::activeModalWidget();
            if (!dlg)
                return;
            dlg->activateWindow();
            if (auto* edit = dlg->findChild<QLineEdit*>("1053")) {
                edit->setFocus();
                edit->selectAll();
            }
            xdotool({"type", "--delay", "20", name});
            xdotool({"key", "Return"});
        });
        command(kProperties);
        settle(300);
    }
};

// ---- symbols ----------------------------------------------------------------------------

// A symbol dragged out of the library bar onto the view with the magnet on lands on
// the grid: its centre on the grid node nearest the drop, so its leads meet the wires.
TEST_F(SheetUser, ASymbolDroppedFromTheLibraryBarLandsOnTheSnappedPoint)
{
    snapSheet({});  // grid snap, spacing 100
    magnet(true);
    command(kLibraryBar);
    settle(300);
    ASSERT_TRUE(importDxf("fuse.dxf", "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nfuse\n8\n0\n10\n0\n20\n0\n30\n0\n"
                                      "0\nLINE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n0\n21\n150\n31\n0\n"
                                      "0\nLINE\n8\n0\n10\n-20\n20\n40\n30\n0\n11\n20\n21\n40\n31\n0\n"
                                      "0\nENDBLK\n8\n0\n0\nENDSEC\n0\nEOF\n"));
    QTreeWidgetItem* leaf = treeItem({"In Memory Blocks", "fuse"});
    ASSERT_NE(leaf, nullptr) << "the block is not listed";
    QTreeWidget* tree = libraryBar().treeWidget();
    tree->scrollToItem(leaf);
    settle(100);
    const QPoint start = tree->viewport()->mapToGlobal(tree->visualItemRect(leaf).center());
    const QPoint drop = viewport()->mapToGlobal(pixel(P(213, 287)));
    const std::size_t before = drawing().fig.size();

    // The drag runs its own event loop from the first move on, which a step of this
    // test would wait in: the hand's whole way is a script of its own, and the program
    // goes on handling events while it runs.
    QStringList script;
    auto move = [&script](QPoint p) { script << QString("xdotool mousemove %1 %2; sleep 0.08").arg(p.x()).arg(p.y()); };
    move(start);
    script << "xdotool mousedown 1; sleep 0.15";
    for (int i = 1; i <= 10; ++i)
        move(start + (drop - start) * i / 10);
    script << "sleep 0.3; xdotool mouseup 1";
    QProcess hand;
    hand.start("sh", {"-c", script.join("; ")});
    ASSERT_TRUE(hand.waitForStarted());
    QElapsedTimer t;
    t.start();
    while (hand.state() != QProcess::NotRunning && t.elapsed() < 20000)
        waitMs(20);
    settle(500);

    ASSERT_EQ(drawing().fig.size(), before + 1) << "the drop placed no symbol";
    CFigure* placed = drawing().fig.back();
    const CVector c = placed->getbox(nullptr).center();
    EXPECT_NEAR(c.x, 200, 1e-9);
    EXPECT_NEAR(c.y, 300, 1e-9);
}

// Add to Library: a group without a name is refused, a new symbol goes into a library
// file of the user's library folder (which the bar names), and a name the file holds is
// replaced only on Yes; on No the file keeps the first symbol.
TEST_F(SheetUser, AddToLibraryAsksBeforeReplacingASymbolAndRefusesANamelessOne)
{
    const QString folder = QDir(qEnvironmentVariable("XDG_DATA_HOME")).filePath("TosskZAR/Library");
    command(kLibraryBar);
    settle(200);
    EXPECT_TRUE(libraryBar().folderLine()->text().contains(folder)) << libraryBar().folderLine()->text().toStdString();
    EXPECT_TRUE(QDir(folder).exists()) << "the library folder was not made";

    // Two lines, grouped.
    console("line <0,0> <0,100>");
    console("line <40,0> <40,100>");
    windowSelect(P(-30, -30), P(70, 130));
    command(kGroup);
    ASSERT_EQ(drawing().fig.size(), 1u);
    emptyClick();
    clickWorld(P(0, 50));  // the group, picked for Properties
    ASSERT_EQ(drawing().vs.size(), 1u);

    messages().messages.clear();
    libraryButton("Add to Library");
    ASSERT_EQ(messages().messages.size(), 1u) << "a nameless symbol was taken without a word";
    EXPECT_NE(std::string(messages().messages[0].c_str()).find("no name"), std::string::npos)
        << messages().messages[0].c_str();
    EXPECT_FALSE(QFile::exists(folder + "/Symbols.tkd"));

    nameSelection("Schliesser");
    ASSERT_EQ(drawing().vs.size(), 1u);
    EXPECT_EQ(std::string(drawing().vs[0]->getInfName().c_str()), "Schliesser");
    messages().messages.clear();
    libraryButton("Add to Library");
    EXPECT_TRUE(messages().messages.empty()) << messages().messages.front().c_str();
    ASSERT_NE(treeItem({"Local Blocks", "Symbols", "Schliesser"}), nullptr);
    ASSERT_TRUE(QFile::exists(folder + "/Symbols.tkd"));

    // Another shape under the same name: three lines.
    console("line <200,0> <200,100>");
    console("line <240,0> <240,100>");
    console("line <220,0> <220,100>");
    windowSelect(P(170, -30), P(270, 130));
    command(kGroup);
    emptyClick();
    clickWorld(P(200, 50));
    ASSERT_EQ(drawing().vs.size(), 1u);
    nameSelection("Schliesser");
    libraryBar().treeWidget()->setCurrentItem(treeItem({"Local Blocks", "Symbols"}));

    // The library file's bytes, and the names of its index (version 0: the count, then
    // per entry the position, the name's length and bytes, the figure type).
    auto bytes = [&] {
        QFile f(folder + "/Symbols.tkd");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    auto names = [](const QByteArray& b) {
        std::vector<std::string> out;
        auto i32 = [&b](qsizetype at) {
            int32_t v = 0;
            if (at + 4 <= b.size())
                std::memcpy(&v, b.constData() + at, 4);
            return v;
        };
        if (i32(0) != 0)
            return out;
        qsizetype at = 8;
        for (int32_t k = 0; k < i32(4) && at + 8 <= b.size(); ++k) {
            const int32_t len = i32(at + 4);
            if (len < 0 || at + 8 + len > b.size())
                break;
            out.emplace_back(b.constData() + at + 8, std::size_t(len));
            at += 8 + len + 4;
        }
        return out;
    };
    const QByteArray first = bytes();
    ASSERT_EQ(names(first), std::vector<std::string>{"Schliesser"});
    for (int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer == IDNO ? "No" : "Yes");
        messages().messages.clear();
        messages().answer = answer;
        libraryButton("Add to Library");
        messages().answer = IDOK;
        ASSERT_EQ(messages().messages.size(), 1u) << "no question";
        EXPECT_EQ(std::string(messages().messages[0].c_str()), "A symbol 'Schliesser' exists: replace it?");
        const QByteArray now = bytes();
        EXPECT_EQ(names(now), std::vector<std::string>{"Schliesser"});
        if (answer == IDNO)
            EXPECT_EQ(now, first) << "No changed the library";
        else
            EXPECT_GT(now.size(), first.size()) << "Yes did not store the shape of three lines";
        QTreeWidgetItem* file = treeItem({"Local Blocks", "Symbols"});
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->childCount(), 1);
    }
}

// A second layer of a name is refused with a message that names it.
TEST_F(SheetUser, ALayerNameTakenAlreadyIsRefused)
{
    command(kLayerBar);
    settle(200);
    auto* bar = dynamic_cast<CLayerD*>(frame().m_wndlaydia);
    ASSERT_NE(bar, nullptr);
    QToolBar* strip = bar->findChild<QToolBar*>("layertools");
    ASSERT_NE(strip, nullptr);
    QWidget* add = nullptr;
    for (QAction* a : strip->actions())
        if (a->text() == "Add Layer")
            add = strip->widgetForAction(a);
    ASSERT_NE(add, nullptr);
    auto named = [&] {
        return std::count_if(drawing().veclayer.begin(), drawing().veclayer.end(),
                             [](const FLAYER& l) { return l.name == "Verdrahtung"; });
    };
    for (int round = 0; round < 2; ++round) {
        messages().messages.clear();
        later(500, [] {
            if (QWidget* dlg = QApplication::activeModalWidget())
                dlg->activateWindow();
            xdotool({"type", "--delay", "20", "Verdrahtung"});
            xdotool({"key", "Return"});
        });
        clickWidget(add);
        settle(300);
    }
    EXPECT_EQ(named(), 1);
    ASSERT_EQ(messages().messages.size(), 1u);
    EXPECT_NE(std::string(messages().messages[0].c_str()).find("'Verdrahtung' exists"), std::string::npos)
        << messages().messages[0].c_str();
}

// ---- copy and paste ---------------------------------------------------------------------

// Copy and Paste of a branch of several figures keeps their places towards each other:
// the centre of the clipboard's box lands on the snapped click; a second Paste works the
// same, and each Paste places one copy, after which a click selects.
TEST_F(SheetUser, APastedBranchKeepsItsShapeAndEachPastePlacesOneCopy)
{
    snapSheet({});
    magnet(true);
    console("line <0,0> <100,0>");
    console("line <100,0> <100,60>");
    console("rect <20,20> <60,50>");
    const std::size_t n = drawing().fig.size();
    ASSERT_EQ(n, 3u);
    windowSelect(P(-40, -40), P(140, 100));
    ASSERT_EQ(drawing().vs.size(), 3u);
    command(kCopy);

    // Originals' points, the box centre of the branch (50, 30).
    std::vector<std::vector<CVector>> original;
    for (CFigure* f : from(0))
        original.push_back(points(f));
    struct Case {
        CVector click, lands;
    };
    const Case cases[] = {{P(512, 287), P(500, 300)}, {P(-290, -410), P(-300, -400)}};
    std::size_t first = n;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lands.x);
        key("ctrl+v");
        settle(100);
        clickWorld(c.click);
        const std::vector<CFigure*> pasted = from(first);
        ASSERT_EQ(pasted.size(), 3u) << "one Paste placed no or several copies";
        const CVector shift = c.lands - P(50, 30);
        for (std::size_t i = 0; i < pasted.size(); ++i) {
            const std::vector<CVector> p = points(pasted[i]);
            ASSERT_EQ(p.size(), original[i].size());
            for (std::size_t k = 0; k < p.size(); ++k) {
                EXPECT_NEAR(p[k].x, original[i][k].x + shift.x, 1e-9) << "figure " << i << " point " << k;
                EXPECT_NEAR(p[k].y, original[i][k].y + shift.y, 1e-9) << "figure " << i << " point " << k;
            }
        }
        first += 3;
        // The tool is Select again: a click on empty paper pastes nothing.
        emptyClick();
        EXPECT_EQ(drawing().fig.size(), first);
        EXPECT_EQ(view().menu, CZarView::select);
    }
}

// ---- picking ----------------------------------------------------------------------------

// With the magnet on, a Select click and a Shift+click pick what lies under the pointer,
// not under the grid node it would snap to; a drag of the picked figure still moves it by
// placed (snapped) points.
TEST_F(SheetUser, APickWithTheMagnetOnTakesTheFigureUnderThePointer)
{
    snapSheet({});
    magnet(true);
    console("circle <0,0> 140");
    console("line <-300,60> <300,60>");
    ASSERT_EQ(drawing().fig.size(), 2u);
    CFigure* circle = drawing().fig[0];
    CFigure* line = drawing().fig[1];
    command(kSelect);
    emptyClick();
    ASSERT_TRUE(drawing().vs.empty());

    clickWorld(P(0, -140));  // the bottom of the circle; the node (0, -100) is 40 away
    ASSERT_EQ(drawing().vs.size(), 1u) << "the click was pulled onto the grid";
    EXPECT_EQ(drawing().vs[0], circle);
    xdotool({"keydown", "shift"});
    clickWorld(P(250, 60));  // on the line; the node (300, 100) is off it
    xdotool({"keyup", "shift"});
    ASSERT_EQ(drawing().vs.size(), 2u) << "the Shift+click was pulled onto the grid";
    EXPECT_EQ(drawing().vs[1], line);

    // A drag of the line alone moves it from the snapped press (300, 100) to the
    // snapped release (500, 100); the drag itself steps in logical points, a unit each.
    emptyClick();
    dragWorld(P(270, 60), P(458, 67), 6);
    const std::vector<CVector> moved = points(line);
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_NEAR(moved.front().x, -100, 1.5);
    EXPECT_NEAR(moved.back().x, 500, 1.5);
    EXPECT_NEAR(moved.back().y, 60, 1.5);
}

// ---- colours ------------------------------------------------------------------------------

// The colour bar on two selected groups: a left click colours the members' lines and
// fills nothing (a new run has no fill colour); a right click gives the fill colour and
// fills; the no-fill button takes the fill off every member; the colours the members
// got stay after the drawing is saved and opened again.
TEST_F(SheetUser, TheColourBarColoursGroupsAsTheUserChose)
{
    console("rect <0,0> <100,60>");
    console("circle <50,30> 20");
    windowSelect(P(-20, -20), P(120, 80));
    command(kGroup);
    console("rect <200,0> <300,60>");
    console("line <200,0> <300,60>");
    windowSelect(P(180, -20), P(320, 80));
    command(kGroup);
    ASSERT_EQ(drawing().fig.size(), 2u);
    windowSelect(P(-20, -20), P(320, 80));
    ASSERT_EQ(drawing().vs.size(), 2u);

    auto* bar = dynamic_cast<CColorD*>(frame().colorToolBar);
    ASSERT_NE(bar, nullptr);
    auto members = [&] {
        std::vector<CFigure*> out;
        for (CFigure* f : drawing().fig)
            if (auto* g = dynamic_cast<CLibS*>(f))
                for (CFigure* m : g->elem)
                    out.push_back(m);
        return out;
    };
    ASSERT_EQ(members().size(), 4u);
    const COLORREF blue = bar->swatch(1)->color, red = bar->swatch(4)->color;

    clickWidget(bar->swatch(1), 1);
    for (CFigure* m : members()) {
        EXPECT_EQ(m->lplb.lbColor, blue) << m->getName().c_str();
        EXPECT_FALSE(m->cl) << m->getName().c_str() << " filled by a left click";
    }
    clickWidget(bar->swatch(4), 3);
    for (CFigure* m : members()) {
        EXPECT_EQ(m->lplb.lbColor, blue) << m->getName().c_str();
        EXPECT_TRUE(m->cl) << m->getName().c_str() << " not filled by a right click";
        EXPECT_EQ(m->bcolor, red) << m->getName().c_str();
    }
    clickWidget(bar->control(CStripBar::kNoFillId), 1);
    for (CFigure* m : members())
        EXPECT_FALSE(m->cl) << m->getName().c_str() << " kept its fill";
    // After no fill, a left click colours the lines again and fills nothing.
    clickWidget(bar->swatch(2), 1);
    const COLORREF green = bar->swatch(2)->color;
    for (CFigure* m : members())
        EXPECT_FALSE(m->cl) << m->getName().c_str();

    saveAndReopen("colours.tkd");
    ASSERT_EQ(members().size(), 4u);
    for (CFigure* m : members()) {
        EXPECT_EQ(m->lplb.lbColor, green) << m->getName().c_str() << " lost its colour";
        EXPECT_FALSE(m->cl) << m->getName().c_str();
    }
}

// ---- the sheet as it was left -------------------------------------------------------------

// The console, the library bar and the layer bar shown and File > Exit: the next start
// shows them again, docked where they were.
TEST_F(SheetUser, TheBarsComeBackWhereTheyWereAfterARestart)
{
    for (UINT id : {kConsole, kLibraryBar, kLayerBar})
        command(id);
    settle(300);
    QMainWindow& f = frame();
    const std::vector<QDockWidget*> bars{frame().comd_dlg, frame().m_wndlibdia, frame().m_wndlaydia};
    std::vector<Qt::DockWidgetArea> areas;
    for (QDockWidget* b : bars) {
        ASSERT_TRUE(b->isVisible()) << b->windowTitle().toStdString();
        areas.push_back(f.dockWidgetArea(b));
    }
    restart();
    settle(300);
    const std::vector<QDockWidget*> again{frame().comd_dlg, frame().m_wndlibdia, frame().m_wndlaydia};
    for (std::size_t i = 0; i < again.size(); ++i) {
        EXPECT_TRUE(again[i]->isVisible()) << again[i]->windowTitle().toStdString() << " did not come back";
        EXPECT_EQ(frame().dockWidgetArea(again[i]), areas[i]) << again[i]->windowTitle().toStdString();
    }
}

// The grid, when shown, covers the whole view: every corner of the view shows grid
// lines, zoomed out and after a scroll.
TEST_F(SheetUser, TheGridCoversTheWholeViewAtEveryZoom)
{
    SheetSettings s;
    s.gridShown = 50;
    snapSheet(s);
    ASSERT_NE(drawing().snappy.m_gridon, 0) << "the sheet did not show the grid";
    ASSERT_EQ(drawing().snappy.m_gridxspacing, 50.0f);
    auto grey = [](const QImage& img, const QRect& r) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += img.valid(x, y) && (img.pixel(x, y) & 0xFFFFFF) == 0xC0C0C0;
        return n;
    };
    for (int step = 0; step < 6; ++step) {
        SCOPED_TRACE(step);
        if (step >= 3)
            command(kZoomIn);
        else if (step > 0)
            command(kZoomOut);
        settle(300);
        const QImage shot = screenshot("grid");
        const int w = shot.width(), h = shot.height();
        const QRect corners[] = {QRect(10, 10, 80, 80), QRect(w - 90, 10, 80, 80), QRect(10, h - 90, 80, 80),
                                 QRect(w - 90, h - 90, 80, 80)};
        for (const QRect& r : corners)
            EXPECT_GT(grey(shot, r), 40) << "no grid at " << r.x() << "," << r.y();
    }
}

// ---- arrays -------------------------------------------------------------------------------

// An array of zero offset would copy the figure onto itself: the console says so and
// makes no copy; with an offset it makes its copies.
TEST_F(SheetUser, AnArrayAtZeroOffsetMakesNoCopyOnTheOriginal)
{
    console("line <0,0> <100,0>");
    command(kSelect);
    clickWorld(P(50, 0));
    ASSERT_EQ(drawing().vs.size(), 1u);
    console("arraycopy 2 0 1 0 1 0");
    EXPECT_EQ(drawing().fig.size(), 1u) << "a copy lies on the original";
    EXPECT_NE(consoleLog().find("offset is zero"), std::string::npos) << consoleLog();
    console("arraycopy 2 0 3 40 1 0");
    EXPECT_EQ(drawing().fig.size(), 1u) << "copies lie on each other";
    console("arraycopy 1 0 3 40 1 0");
    EXPECT_EQ(drawing().fig.size(), 3u);
}

TEST(SheetUserOnXvfb, Runs) { zar::xvfbuser::runOnXvfb("SheetUser.*"); }

}  // namespace
