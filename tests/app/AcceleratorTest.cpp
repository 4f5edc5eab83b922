// The frame's keyboard accelerators and add-in hooks: the shortcut texts an add-in
// gives, the merge behind the frame's own keys (first entry wins), the keys pressed on
// the real window, removing a command and finding a menu on the real menus, the
// hand-over of the automation objects to a script host, and the lock-key panes.
#include "AppFixture.h"

#include "app/Accelerators.h"
#include "app/Commands.h"
#include "app/ScriptObject.h"
#include "platform/KeyLocks.h"
#include "view/VirtualKeys.h"

#include <QKeyEvent>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include <optional>
#include <string>
#include <vector>

using zar::apptest::AppTest;

namespace {

// ---- the shortcut texts ----------------------------------------------------------------------

TEST(AcceleratorParseTest, ShortcutTextsGiveTheirFlagsKeyAndCommand)
{
    struct Case {
        const char* text;
        bool accepted;
        BYTE flags;
        WORD key;
    };
    // Flags: 1 virtual key, 4 Shift, 8 Ctrl, 16 Alt. Keys are character codes.
    const Case cases[] = {
        {"Ctrl+K", true, 9, 75},
        {"Alt+x", true, 17, 120},        // lower-case x: the code of F9
        {"Shift+A", true, 5, 65},
        {"Ctrl+Shift+A", true, 5, 65},   // only the segment before the last "+" counts
        {"Alt+Ctrl+7", true, 9, 55},
        {"Ctrl+Tab", true, 9, 84},       // the first character names the key
        {"F5", true, 1, 70},             // no "+": no modifier, and the key is "F"
        {"Alt+\xC3\xA9", true, 17, 0xFFC3},  // a byte above 127 widens as a negative character
        {"Shift+", false, 0, 0},
        {"Ctrl++", false, 0, 0},
        {"", false, 0, 0},
        {"ctrl+K", false, 0, 0},         // the modifier names are exact
        {"Meta+K", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<ACCEL> a = parseAccelerator(0x12345, c.text);
        ASSERT_EQ(a.has_value(), c.accepted);
        if (!a)
            continue;
        EXPECT_EQ(a->fVirt, c.flags);
        EXPECT_EQ(a->key, c.key);
        EXPECT_EQ(a->cmd, 0x2345);  // the low 16 bits of the command id
    }
}

std::vector<ACCEL> entriesOf(HACCEL t)
{
    std::vector<ACCEL> out(std::size_t(CopyAcceleratorTable(t, nullptr, 0)));
    CopyAcceleratorTable(t, out.data(), int(out.size()));
    return out;
}

TEST(AcceleratorMergeTest, MergedEntriesFollowTheDestinationsAndAnEmptyMergeKeepsIt)
{
    const ACCEL a{9, 'N', 1}, b{9, 'T', 2}, c{17, 'X', 3};

    HACCEL dest = nullptr;
    HACCEL one = CreateAcceleratorTable(&b, 1);
    EXPECT_TRUE(CMainFrame::PFMergeAccelerator(dest, one));
    EXPECT_EQ(entriesOf(dest), std::vector<ACCEL>({b}));

    const ACCEL more[] = {c, b};
    HACCEL two = CreateAcceleratorTable(more, 2);
    HACCEL full = CreateAcceleratorTable(&a, 1);
    EXPECT_TRUE(CMainFrame::PFMergeAccelerator(full, two));
    EXPECT_EQ(entriesOf(full), std::vector<ACCEL>({a, c, b}));
    // The duplicate key of b: the first entry answers.
    EXPECT_EQ(findAccelerator(full, FCONTROL, 'N'), 1);
    EXPECT_EQ(findAccelerator(full, FALT, 'X'), 3);
    EXPECT_EQ(findAccelerator(full, FCONTROL | FSHIFT, 'N'), 0);  // modifiers must match exactly

    HACCEL kept = full;
    EXPECT_FALSE(CMainFrame::PFMergeAccelerator(full, nullptr));
    EXPECT_EQ(full, kept);
    EXPECT_EQ(entriesOf(full).size(), 3u);

    for (HACCEL t : {dest, one, two, full})
        DestroyAcceleratorTable(t);
}

// ---- the frame -------------------------------------------------------------------------------

class AcceleratorFrameTest : public AppTest {
protected:
    // A key press on the view with its window active, as the keyboard sends it.
    void key(int qtKey, Qt::KeyboardModifiers modifiers)
    {
        frame->activateWindow();
        QApplication::setActiveWindow(frame.get());
        QWidget* target = frame->GetActiveView()->viewport();
        target->setFocus();
        QKeyEvent press(QEvent::KeyPress, qtKey, modifiers);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, qtKey, modifiers);
        QApplication::sendEvent(target, &release);
        QCoreApplication::processEvents();
    }
};

TEST_F(AcceleratorFrameTest, AddedKeysWorkAfterTheStartUpMergeBehindTheFramesOwn)
{
    CZarView* view = frame->GetActiveView();
    EXPECT_EQ(frame->TranslateAccelerator(FCONTROL, 'N'), ID_FILE_NEW);
    EXPECT_EQ(frame->TranslateAccelerator(0, WORD(VK_F1)), ID_HELP);

    EXPECT_TRUE(frame->AddAccelerator(5030, "Ctrl+T"));  // line tool
    EXPECT_TRUE(frame->AddAccelerator(5043, "Ctrl+T"));  // behind the first: never answers
    EXPECT_TRUE(frame->AddAccelerator(5038, "Ctrl+N"));  // the frame binds Ctrl+N already
    EXPECT_TRUE(frame->AddAccelerator(5040, "Alt+x"));   // circle tool on Alt+F9
    EXPECT_TRUE(frame->AddAccelerator(5032, "Shift+k")); // rectangle tool on Shift and the keypad's plus
    EXPECT_FALSE(frame->AddAccelerator(5034, "Shift+"));
    EXPECT_EQ(frame->m_AcceleratorArray.size(), 5u);

    // Before the merge the keys do nothing.
    view->OnCmdMsg(5043);
    key(Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(view->menu, CZarView::select);

    EXPECT_TRUE(frame->LoadAditionalAccelerators());
    EXPECT_EQ(frame->TranslateAccelerator(FCONTROL, 'T'), 5030u);
    EXPECT_EQ(frame->TranslateAccelerator(FCONTROL, 'N'), ID_FILE_NEW);

    key(Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(view->menu, CZarView::Line);
    key(Qt::Key_F9, Qt::AltModifier);
    EXPECT_EQ(view->menu, CZarView::Circle);
    key(Qt::Key_X, Qt::AltModifier);  // the letter itself is another key
    EXPECT_EQ(view->menu, CZarView::Circle);
    key(Qt::Key_Plus, Qt::ShiftModifier | Qt::KeypadModifier);
    EXPECT_EQ(view->menu, CZarView::Rectangle);

    // Ctrl+N stays the frame's new drawing: the spline tool merged behind it is not
    // chosen.
    key(Qt::Key_N, Qt::ControlModifier);
    EXPECT_NE(view->menu, CZarView::polybezier);
}

TEST_F(AcceleratorFrameTest, TheEditingKeysWithoutMenuTextSendTheirCommands)
{
    struct Case {
        BYTE modifiers;
        UINT key;
        UINT command;
    };
    const Case cases[] = {
        {0, VK_DELETE, 5138},         // delete the selection
        {FCONTROL, VK_INSERT, 57634}, // copy
        {FSHIFT, VK_DELETE, 57635},   // cut
        {FALT, VK_BACK, 57643},       // undo
        {FCONTROL, 'Z', 57643},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frame->TranslateAccelerator(c.modifiers, WORD(c.key)), c.command) << c.key;
    // Delete with Ctrl is no key of the frame.
    EXPECT_EQ(frame->TranslateAccelerator(FCONTROL, WORD(VK_DELETE)), 0u);
}

TEST_F(AcceleratorFrameTest, RemoveCommandsTakesTheItemOffTheMenusAndHidesTheStandardButton)
{
    QToolBar* standard = frame->m_wndToolBar;
    QAction* open = frame->commandAction(ID_FILE_OPEN);
    ASSERT_NE(open, nullptr);
    EXPECT_TRUE(frame->fileMenu()->actions().contains(open));

    // The bar's buttons as they show: command id, or 0 for a hidden one.
    auto shown = [standard] {
        std::vector<UINT> ids;
        for (QAction* a : standard->actions())
            if (!a->isSeparator())
                ids.push_back(a->isVisible() ? a->data().toUInt() : 0u);
        return ids;
    };
    const std::vector<UINT> before = shown();
    ASSERT_EQ(before[1], ID_FILE_OPEN);

    EXPECT_TRUE(frame->RemoveCommands(ID_FILE_OPEN));
    EXPECT_FALSE(frame->fileMenu()->actions().contains(open));
    std::vector<UINT> expected = before;
    expected[1] = 0;
    EXPECT_EQ(shown(), expected);
    // A relayout of the bar keeps the button hidden.
    standard->resize(standard->width() + 40, standard->height());
    QCoreApplication::processEvents();
    EXPECT_EQ(shown(), expected);

    // The library button is on no menu: it is hidden all the same.
    EXPECT_TRUE(frame->RemoveCommands(40273));
    expected[std::size_t(std::find(before.begin(), before.end(), 40273u) - before.begin())] = 0;
    EXPECT_EQ(shown(), expected);
    // A toggle in the ToolBars submenu of Tools goes from there too.
    QMenu* tools = CMainFrame::FindMenu(frame->menuBar(), "&Tools");
    ASSERT_NE(tools, nullptr);
    QMenu* bars = CMainFrame::FindMenu(tools, "ToolBars");
    ASSERT_NE(bars, nullptr);
    EXPECT_TRUE(bars->actions().contains(frame->commandAction(5146)));
    EXPECT_TRUE(frame->RemoveCommands(5146));
    EXPECT_FALSE(bars->actions().contains(frame->commandAction(5146)));
}

TEST_F(AcceleratorFrameTest, FindMenuComparesTheMenusOwnItemsExactly)
{
    QMenuBar* bar = frame->menuBar();
    QMenu* file = CMainFrame::FindMenu(bar, "&File");
    EXPECT_EQ(file, frame->fileMenu());
    EXPECT_EQ(CMainFrame::FindMenu(bar, "File"), nullptr);      // the ampersand belongs to the text
    EXPECT_EQ(CMainFrame::FindMenu(bar, "ToolBars"), nullptr);  // an item of a submenu
    EXPECT_EQ(CMainFrame::FindMenu(file, "&New\tCtrl+N"), nullptr);  // an item that opens no popup
    EXPECT_EQ(CMainFrame::FindMenu(nullptr, "&File"), nullptr);
}

// A script host that keeps what it is given, and may refuse one name.
class FakeHost : public IScriptObject {
public:
    HRESULT QueryInterface(const IID&, void** ppv) override
    {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    HRESULT AddObject(const CString& name, IUnknown* object) override
    {
        if (name == refuse)
            return E_FAIL;
        names.push_back(name.c_str());
        if (object) {
            object->AddRef();
            kept.push_back(object);
        }
        return S_OK;
    }
    void let_go()
    {
        for (IUnknown* o : kept)
            o->Release();
        kept.clear();
    }

    ULONG refs = 1;
    CString refuse;
    std::vector<std::string> names;
    std::vector<IUnknown*> kept;
};

ULONG references(IUnknown* o)
{
    o->AddRef();
    return o->Release();
}

TEST_F(AcceleratorFrameTest, InitObjectsHandsTheObjectsOverInOrderAndStopsAtTheFirstFailure)
{
    IDispatch* document = doc->GetIDispatch(false);
    const ULONG before = references(document);

    // Without a host nothing is handed over and no reference stays behind.
    frame->InitObjects();
    EXPECT_EQ(frame->lastInitObjects(), E_FAIL);
    EXPECT_EQ(references(document), before);

    // Every object goes over, in order: the document's own three, then those the
    // window object answers.
    FakeHost host;
    frame->setScriptObject(&host);
    frame->InitObjects();
    EXPECT_EQ(host.names, std::vector<std::string>({"document", "Window", "canvas", "utils", "camera", "drawing",
                                                    "edit", "transform", "surface", "shape", "vector", "collection",
                                                    "drawingcollection"}));
    EXPECT_EQ(frame->lastInitObjects(), S_OK);
    EXPECT_EQ(references(document), before + 1);  // the host's own
    host.let_go();
    EXPECT_EQ(references(document), before);

    FakeHost refusing;
    refusing.refuse = "canvas";
    frame->setScriptObject(&refusing);
    EXPECT_EQ(host.refs, 1u);  // the frame let the first host go
    frame->InitObjects();
    EXPECT_EQ(refusing.names, std::vector<std::string>({"document", "Window"}));
    refusing.let_go();
    frame->setScriptObject(nullptr);
    EXPECT_EQ(refusing.refs, 1u);
    EXPECT_EQ(references(document), before);
}

// ---- the lock-key panes ------------------------------------------------------------------------

TEST_F(AcceleratorFrameTest, LockPanesShowTheLocksThatAreOnAndFollowALockKey)
{
    LockKeyState state{true, true, false, true};
    setLockKeySource([&state] { return state; });
    frame->updateLockPanes();
    EXPECT_EQ(frame->paneText(1), QString("CAP"));
    EXPECT_EQ(frame->paneText(2), QString());
    EXPECT_EQ(frame->paneText(3), QString("SCRL"));
    for (int i : {1, 2, 3})
        EXPECT_TRUE(frame->paneEnabled(i)) << i;
    const int width = frame->paneWidth(2);

    // Caps Lock pressed anywhere in the program: the panes follow without a tick.
    state = {true, false, true, false};
    QKeyEvent caps(QEvent::KeyRelease, Qt::Key_CapsLock, Qt::NoModifier);
    QApplication::sendEvent(frame->GetActiveView()->viewport(), &caps);
    zar::apptest::wait(20);
    EXPECT_EQ(frame->paneText(1), QString());
    EXPECT_EQ(frame->paneText(2), QString("NUM"));
    EXPECT_EQ(frame->paneText(3), QString());
    EXPECT_EQ(frame->paneWidth(2), width);  // a pane keeps its width whether shown or not

    // A window system that cannot tell: the names stay, greyed.
    state = {};
    frame->updateLockPanes();
    for (int i : {1, 2, 3})
        EXPECT_FALSE(frame->paneEnabled(i)) << i;
    EXPECT_EQ(frame->paneText(1), QString("CAP"));
    setLockKeySource({});
}

}  // namespace
