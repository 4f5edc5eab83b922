// The main frame: its bars by control id, the bar toggles of the Tools > ToolBars
// menu, the status clock, the saved layout, the title and the observers.
#include "AppFixture.h"

#include "app/Commands.h"
#include "figures/Line.h"

#include <QDate>
#include <QDockWidget>
#include <QFontMetrics>
#include <QListWidget>
#include <QLocale>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

#include <algorithm>

using zar::apptest::AppTest;

namespace {

// Drives the main frame by its numeric command and control ids and checks what a user would then
// see. A table of bars, one row each, feeds the first test. The later tests send commands through
// the fixture and read back visibility, check marks, pane texts or observer lists from its frame
// and document. Check marks are read after updateCommandUI, and tests that need a fresh start or
// the saved layout take the frame down and open another, so pointers to bars must be fetched again
// from the new frame.
struct BarCase {
    UINT id;
    const char* title;
    bool toolbar;
    bool shownAtStart;
    Qt::ToolBarArea side;  // the dialog bars' sides by the toolbar area of the same name
};

// 13 rows are toolbars and 6 are dialog bars. The first test compares the frame's own lists with
// these two numbers, so a new bar needs a row here and a new count there.
const BarCase kBars[] = {
    {307, "Standard Bar", true, true, Qt::TopToolBarArea},
    {309, "Drawing Bar", true, true, Qt::TopToolBarArea},
    {59392, "Zoom Bar", true, true, Qt::BottomToolBarArea},
    {242, "Surface Editing 1 Bar", true, true, Qt::TopToolBarArea},
    {312, "Dimension Bar", true, true, Qt::TopToolBarArea},
    {313, "Snapping Bar", true, true, Qt::BottomToolBarArea},
    {267, "Snap Modes Bar", true, false, Qt::BottomToolBarArea},
    {315, "Circle Bar", true, true, Qt::TopToolBarArea},
    {316, "Modifying Bar", true, true, Qt::TopToolBarArea},
    {317, "Transformation Bar", true, true, Qt::TopToolBarArea},
    {227, "Create Surface Bar", true, false, Qt::TopToolBarArea},
    {222, "View Bar", true, false, Qt::TopToolBarArea},
    {318, "Text Editing Bar", true, false, Qt::TopToolBarArea},
    {4012, "Color Bar", false, true, Qt::BottomToolBarArea},
    {4011, "Information Bar", false, true, Qt::TopToolBarArea},
    {113, "Command", false, false, Qt::RightToolBarArea},
    {200, "Library", false, false, Qt::RightToolBarArea},
    {201, "Layer", false, false, Qt::RightToolBarArea},
    {237, "Pattern -Texture Bar", false, true, Qt::BottomToolBarArea},
};

// Qt keeps separate enums for toolbar and dock areas, so the table's one side column is translated
// for dialog bars. The default takes the right side: the "Layer" row's RightToolBarArea becomes
// RightDockWidgetArea.
Qt::DockWidgetArea dockSide(Qt::ToolBarArea a)
{
    switch (a) {
    case Qt::TopToolBarArea: return Qt::TopDockWidgetArea;
    case Qt::BottomToolBarArea: return Qt::BottomDockWidgetArea;
    case Qt::LeftToolBarArea: return Qt::LeftDockWidgetArea;
    default: return Qt::RightDockWidgetArea;
    }
}

// A separator is written as 0, so one vector comparison checks both the order of the buttons and
// their grouping. An action without data would also read as 0 and look like a separator.
std::vector<UINT> buttonIds(QToolBar* bar)
{
    std::vector<UINT> ids;
    for (QAction* a : bar->actions())
        ids.push_back(a->isSeparator() ? 0u : a->data().toUInt());
    return ids;
}

}  // namespace

TEST_F(AppTest, EveryBarIsThereByItsIdWithItsTitleSideAndStartVisibility)
{
    // The loop below looks up only known ids and would not notice an extra bar; the two counts do.
    EXPECT_EQ(frame->toolBars().size(), 13u);
    EXPECT_EQ(frame->dialogBars().size(), 6u);
    for (const BarCase& c : kBars) {
        SCOPED_TRACE(c.title);
        QWidget* bar = frame->barById(c.id);
        // Fatal, because the lines below dereference the bar; the rows after a missing one are
        // then not checked.
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->windowTitle(), QString(c.title));
        // isVisibleTo asks whether the bar would show once the frame does, so the answer does not
        // depend on the frame itself being on screen.
        EXPECT_EQ(bar->isVisibleTo(frame.get()), c.shownAtStart);
        if (c.toolbar) {
            auto* tb = qobject_cast<QToolBar*>(bar);
            ASSERT_NE(tb, nullptr);
            EXPECT_EQ(frame->toolBarArea(tb), c.side);
        } else {
            auto* dock = qobject_cast<QDockWidget*>(bar);
            ASSERT_NE(dock, nullptr);
            EXPECT_EQ(frame->dockWidgetArea(dock), dockSide(c.side));
        }
    }
    // The status bar is in neither list but is still found by id, while an id that no bar has
    // gives null.
    EXPECT_EQ(frame->barById(59393), frame->statusBar());
    EXPECT_EQ(frame->barById(4010), nullptr);
}

TEST_F(AppTest, ToolbarsCarryTheirButtonsInOrderWithIcons)
{
    auto* standard = qobject_cast<QToolBar*>(frame->barById(307));
    ASSERT_NE(standard, nullptr);
    const std::vector<UINT> expected = {57600, 57601, 57603, 0,    57634, 57637, 57635, 57643, 57644,
                                        5138,  0,     57609, 57607, 0,    5133,  40273, 40275, 57664};
    EXPECT_EQ(buttonIds(standard), expected);
    for (QAction* a : standard->actions()) {
        if (!a->isSeparator()) {
            EXPECT_FALSE(a->icon().isNull()) << a->data().toUInt();
        }
    }

    auto* snapModes = qobject_cast<QToolBar*>(frame->barById(267));
    ASSERT_NE(snapModes, nullptr);
    EXPECT_EQ(snapModes->iconSize(), QSize(25, 25));
    EXPECT_EQ(qobject_cast<QToolBar*>(frame->barById(309))->iconSize(), QSize(22, 19));
    // The tool tip is the command's own text.
    EXPECT_EQ(frame->commandAction(5030)->toolTip(), QString("Line 2 points or PolyLine"));
}

TEST_F(AppTest, TheToolBarsMenuOffersEveryBarToggle)
{
    QMenu* bars = nullptr;
    // findChildren searches the whole tree below the menu bar, which is how a submenu is reached
    // without naming its parent.
    for (QMenu* m : frame->menuBar()->findChildren<QMenu*>())
        if (m->title() == "ToolBars")
            bars = m;
    ASSERT_NE(bars, nullptr);
    std::vector<UINT> ids;
    for (QAction* a : bars->actions())
        if (!a->isSeparator())
            ids.push_back(a->data().toUInt());
    // Only presence is required: other entries and a different order in the menu still pass.
    for (UINT id : {5148u, 5152u, 40299u, 5150u, 5143u, 5151u, 40300u, 5145u, 40120u, 5147u, 5159u, 40121u, 40326u,
                    5146u, 40295u, 5144u, 40298u, 59393u, 5154u})
        EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
}

TEST_F(AppTest, BarTogglesFollowTheirFlags)
{
    // The flags start at 0: a plain toggle of a shown bar first only checks it; a
    // synced toggle takes the bar's visibility first, so it hides a shown bar at once.
    struct Case {
        UINT command;
        UINT bar;
        // In every row the check mark is expected to agree with the bar's visibility. Command 5148
        // takes its flag 0 to 1 over a bar already shown, then 1 to 0 and hides it; 40300 first
        // takes 1 from its shown bar, flips to 0 and hides it, then shows it again. On a hidden
        // bar both kinds show it at the first use.
        bool shownAfterFirst, checkedAfterFirst, shownAfterSecond, checkedAfterSecond;
    } cases[] = {
        {5148, 307, true, true, false, false},      // "Standard  Bar", plain, shown
        {5146, 4012, true, true, false, false},     // "Color Bar", plain, shown
        {5151, 318, true, true, false, false},      // "Text Editing Bar", plain, hidden
        {40121, 201, true, true, false, false},     // "Layer", synced, hidden
        {5133, 201, true, true, false, false},      // the Edit menu's "&Layer", same flag
        {40326, 113, true, true, false, false},     // "Command", synced, hidden
        {40300, 242, false, false, true, true},     // "Surface Editing 1 Bar", synced, shown
        {40295, 237, false, false, true, true},     // "Pattern -Texture Bar", synced, shown
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // Run by hand so that each row begins with a new frame and flags at 0; otherwise a flag or
        // a hidden bar left by one row would change the next. The last SetUp is matched by the
        // TearDown that the test framework runs itself.
        TearDown();
        SetUp();
        QWidget* bar = frame->barById(c.bar);
        command(c.command);
        frame->updateCommandUI();
        EXPECT_EQ(bar->isVisibleTo(frame.get()), c.shownAfterFirst);
        EXPECT_EQ(frame->commandAction(c.command)->isChecked(), c.checkedAfterFirst);
        command(c.command);
        frame->updateCommandUI();
        EXPECT_EQ(bar->isVisibleTo(frame.get()), c.shownAfterSecond);
        EXPECT_EQ(frame->commandAction(c.command)->isChecked(), c.checkedAfterSecond);
    }
}

TEST_F(AppTest, StatusBarToggleShowsItsVisibility)
{
    // Before any use the item is already checked, unlike the plain bar toggles, whose flags start
    // at 0 even over a shown bar.
    frame->updateCommandUI();
    EXPECT_TRUE(frame->commandAction(ID_VIEW_STATUS_BAR)->isChecked());
    command(ID_VIEW_STATUS_BAR);
    frame->updateCommandUI();
    EXPECT_FALSE(frame->statusBar()->isVisibleTo(frame.get()));
    EXPECT_FALSE(frame->commandAction(ID_VIEW_STATUS_BAR)->isChecked());
    command(ID_VIEW_STATUS_BAR);
    EXPECT_TRUE(frame->statusBar()->isVisibleTo(frame.get()));
}

TEST_F(AppTest, ShowToolBarsActsOnEverySecondUse)
{
    // Of the bars listed here 201, 200, 318, 222 and 227 start hidden, so they prove that the
    // command shows bars; the others must simply stay shown.
    command(ID_SHOW_TOOLBARS);  // every flag 0 -> 1: all its bars shown
    for (UINT id : {307u, 309u, 201u, 200u, 318u, 222u, 227u, 315u})
        EXPECT_TRUE(frame->barById(id)->isVisibleTo(frame.get())) << id;
    // The snap-mode bar and the console are not among them.
    EXPECT_FALSE(frame->barById(267)->isVisibleTo(frame.get()));
    EXPECT_FALSE(frame->barById(113)->isVisibleTo(frame.get()));

    // A plain toggle would hide the bars at this use, so both a bar shown from the start and one
    // shown by the first use are looked at.
    command(ID_SHOW_TOOLBARS);  // nothing happens
    EXPECT_TRUE(frame->barById(307)->isVisibleTo(frame.get()));
    EXPECT_TRUE(frame->barById(201)->isVisibleTo(frame.get()));

    command(ID_SHOW_TOOLBARS);  // every flag 1 -> 0: all hidden
    for (UINT id : {307u, 309u, 201u, 4012u, 59393u})
        EXPECT_FALSE(frame->barById(id)->isVisibleTo(frame.get())) << id;
}

TEST_F(AppTest, StatusBarHasDateAndTimePanesAndTheClockTicks)
{
    // The pane numbers are fixed here because the reads below use 4 and 5 as literals.
    EXPECT_EQ(frame->m_nDatePaneNo, 4);
    EXPECT_EQ(frame->m_nTimePaneNo, 5);
    EXPECT_TRUE(frame->clockRunning());
    // The test runs in the C locale: the date reads as Qt's C locale writes it.
    const QString today = QLocale::c().toString(QDate::currentDate(), "dddd, MMMM dd, yy ");
    const QString shown = frame->paneText(4);
    if (shown != today) {  // midnight passed between the two reads
        EXPECT_EQ(shown, QLocale::c().toString(QDate::currentDate().addDays(-1), "dddd, MMMM dd, yy "));
    }
    const QFontMetrics fm(frame->statusBar()->font());
    // The pane must be at least as wide as its text in the status bar's font, or the text would be
    // cut off.
    EXPECT_GE(frame->paneWidth(4), fm.horizontalAdvance(shown));

    const QString before = frame->paneText(5);
    // An empty pane that filled later would also count as a change, so the first reading must
    // already hold a time.
    ASSERT_FALSE(before.isEmpty());
    zar::apptest::wait(2100);  // at least one tick, whatever the phase of the clock
    EXPECT_NE(frame->paneText(5), before);
    EXPECT_GE(frame->paneWidth(5), fm.horizontalAdvance(frame->paneText(5)));
}

TEST_F(AppTest, TheCloseBoxAndFileExitBothSaveTheLayout)
{
    // Two uses are needed: the first only takes the flag from 0 to 1 over a shown bar, the second
    // hides it.
    command(5148);
    command(5148);  // the standard bar hidden
    ASSERT_FALSE(frame->barById(307)->isVisibleTo(frame.get()));
    frame->close();  // the close box
    closeFrame();

    openFrame();
    EXPECT_FALSE(frame->barById(307)->isVisibleTo(frame.get()));
    // A bar that was not touched must come back shown, so a layout that restores everything hidden
    // fails.
    EXPECT_TRUE(frame->barById(309)->isVisibleTo(frame.get()));

    // One use is enough now: the bar is hidden and its flag is 0, so 0 to 1 shows it.
    command(5148);  // shown again, then File Exit: the next start shows it too
    ASSERT_TRUE(frame->barById(307)->isVisibleTo(frame.get()));
    command(ID_APP_EXIT);
    EXPECT_FALSE(frame->isVisible());
    closeFrame();

    openFrame();
    EXPECT_TRUE(frame->barById(307)->isVisibleTo(frame.get()));
}

TEST_F(AppTest, TitleNamesTheProgramAndMarksChanges)
{
    EXPECT_TRUE(frame->windowTitle().endsWith(" - ToskZAR"));
    EXPECT_TRUE(frame->windowTitle().startsWith("Untitled"));
    EXPECT_FALSE(frame->isWindowModified());
    // The line goes straight into the drawing without a command, so the frame is told of the
    // change by hand on the next line.
    doc->m_objects->create(new CLine(CVector(0, 0, 0, 1), CVector(10, 0, 0, 1)));
    frame->documentChanged();
    EXPECT_TRUE(frame->isWindowModified());
}

TEST_F(AppTest, EachInitialUpdateLeavesTheBarsRegisteredOnce)
{
    // Repeated updates must not add the bars to an observer list again. A duplicate entry would
    // deliver each message twice, which the counts and the notification check below both catch.
    frame->InitialUpdateFrame();
    frame->InitialUpdateFrame();
    CZarView* view = frame->GetActiveView();
    auto count = [](const std::vector<CObserver*>& list, CObserver* o) {
        return std::count(list.begin(), list.end(), o);
    };
    EXPECT_EQ(count(view->observers, frame->m_wndMyDialogBar), 1);
    EXPECT_EQ(count(view->observers, frame->comd_dlg), 1);
    EXPECT_EQ(count(doc->m_objects->observers, frame->m_wndMyDialogBar), 1);
    EXPECT_EQ(count(doc->m_objects->observers, frame->comd_dlg), 1);

    // A console command reaches the console once.
    frame->comd_dlg->notifications = 0;
    // The counter is set to zero just before, so messages from the setup do not count; the view's
    // list then has to deliver this one exactly once.
    view->notify("View");
    EXPECT_EQ(frame->comd_dlg->notifications, 1);
    EXPECT_EQ(frame->comd_dlg->lastMessage, CString("View"));
}

TEST_F(AppTest, TheLayerBarListsTheDrawingsLayers)
{
    auto* list = frame->m_wndlaydia->findChild<QListWidget*>("layerlist");
    ASSERT_NE(list, nullptr);
    // With no layers an empty list would match and the loop would check nothing.
    ASSERT_FALSE(doc->m_objects->veclayer.empty());
    // Fatal, because the loop uses the list's row as an index into veclayer; it also requires both
    // to be in the same order.
    ASSERT_EQ(list->count(), int(doc->m_objects->veclayer.size()));
    for (int i = 0; i < list->count(); ++i)
        EXPECT_EQ(list->item(i)->text().toStdString(), doc->m_objects->veclayer[size_t(i)].name.toStdString());
}
