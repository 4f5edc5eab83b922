// Keys, characters, double clicks, the right button, the wheel and focus of the
// drawing view, driven by synthetic Qt events on the offscreen platform: camera
// steps of the camera tools, selection nudges, Enter and Escape for the command line,
// text typing with its caret, the context menus and the wheel.
#include "ViewFixture.h"

#include "view/ContextMenus.h"
#include "view/ViewHost.h"
#include "view/VirtualKeys.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>
#include <string>
#include <vector>

using zar::viewtest::LineFigure;
using zar::viewtest::ViewTest;
using V = CZarView;

namespace {

// Records every message the view sends, with the strings of "View".
class Recorder : public CObserver {
public:
    void SendNotify(CString message, void** data) override
    {
        messages.push_back(message.toStdString());
        if (message == "View" && data) {
            viewInput = static_cast<CString*>(data[0])->toStdString();
            viewOutput = static_cast<CString*>(data[1])->toStdString();
        }
    }
    int count(const std::string& m) const { return int(std::count(messages.begin(), messages.end(), m)); }
    std::vector<std::string> messages;
    std::string viewInput, viewOutput;
};

// The command interpreter and the commands of the program around the view.
class Host : public CViewHost {
public:
    void execute(CString& input, CString& output) override
    {
        executed.push_back(input.toStdString());
        output = "answer";
    }
    bool command(UINT id) override
    {
        commands.push_back(id);
        return true;
    }
    std::vector<std::string> executed;
    std::vector<UINT> commands;
};

// A view whose context menu answers a chosen item instead of waiting for the user.
class MenuView : public CZarView {
public:
    UINT trackPopupMenu(int id, CPoint screen) override
    {
        shown.push_back(id);
        at = screen;
        return choice;
    }
    std::vector<int> shown;
    CPoint at;
    UINT choice = 0;
};

// A text figure in its typing state that records what the keys hand it.
class TypingText : public CFigure {
public:
    TypingText()
    {
        name = "CTextZar";
        linestate = D1;
    }
    CPoint drawtext(CDC*, unsigned c) override
    {
        typed.push_back(c);
        return CPoint(100 + int(typed.size()), 60);
    }
    CPoint entertext(CDC*) override
    {
        ++breaks;
        return CPoint(30, 90);
    }
    CPoint deleteback(CDC*) override
    {
        ++backs;
        return CPoint(40, 70);
    }
    CPoint kbmovecurs(CDC*, CString& key) override
    {
        moves.push_back(key.toStdString());
        return CPoint(0, 0);
    }
    void setInit() override
    {
        ++ended;
        linestate = D0;
    }
    std::vector<unsigned> typed;
    std::vector<std::string> moves;
    int breaks = 0, backs = 0, ended = 0;
};

// A figure that contains every point and records the double click that opens it.
class EditableFigure : public LineFigure {
public:
    EditableFigure() : LineFigure(0, 10, 0, RGB(0, 0, 0)) {}
    bool PtinRegion(CVector) override { return true; }
    void editobj(CVector) override { ++edits; }
    int edits = 0;
};

class KeysTest : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        // The same view set-up as the shared fixture, on a view whose menus answer.
        view.reset();
        auto* v = new MenuView;
        menuView = v;
        view.reset(v);
        view->setDrawing(draw.get());
        view->setAttribute(Qt::WA_DontShowOnScreen);
        view->show();
        setClientSize(zar::viewtest::kClientW, zar::viewtest::kClientH);
        view->setHost(&host);
        view->RegisterInterest(&recorder);
    }

    void press(int key, const QString& text = QString(), Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QKeyEvent down(QEvent::KeyPress, key, mods, text);
        QCoreApplication::sendEvent(view.get(), &down);
        QKeyEvent up(QEvent::KeyRelease, key, mods, text);
        QCoreApplication::sendEvent(view.get(), &up);
    }

    void mouse(QEvent::Type type, Qt::MouseButton button, QPoint at)
    {
        QMouseEvent e(type, QPointF(at), view->viewport()->mapToGlobal(QPointF(at)), button, button, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &e);
    }

    // A figure in the drawing, selected.
    template <class F>
    F* addSelected(F* f)
    {
        draw->fig.push_back(f);
        draw->fit = int(draw->fig.size());
        draw->vs.push_back(f);
        return f;
    }

    Host host;
    Recorder recorder;
    MenuView* menuView = nullptr;
};

double distance(CVector a, CVector b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

struct StepCase {
    int key;
    const char* name;
};

const StepCase kMoveKeys[] = {{Qt::Key_Left, "Left"}, {Qt::Key_Right, "Right"}, {Qt::Key_Up, "Up"},
                              {Qt::Key_Down, "Down"}, {Qt::Key_PageUp, "PageUp"}, {Qt::Key_PageDown, "PageDown"}};

}  // namespace

// ---- camera tools ---------------------------------------------------------------------------

TEST_F(KeysTest, PanKeysStepTheCameraAlongItsAxes)
{
    // The pan step is 20 world units along the camera's x and y axes (codes 0 / 1 and
    // 10 / 11) and the walk step 5 units along the viewing direction (20 / 21).
    struct Case {
        int key;
        int axis;  // 0 x, 1 y, 2 viewing direction
        double along;
    };
    const Case cases[] = {{Qt::Key_Left, 0, -20}, {Qt::Key_Right, 0, 20}, {Qt::Key_Up, 1, -20},
                          {Qt::Key_Down, 1, 20},  {Qt::Key_PageUp, 2, 5}, {Qt::Key_PageDown, 2, -5}};
    view->OnCampad();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const CVector before = draw->cam.camor;
        const CVector axis = c.axis == 0 ? draw->cam.vrx : c.axis == 1 ? draw->cam.vry : draw->cam.vrz;
        view->selT = 0;
        press(c.key);
        const CVector after = draw->cam.camor;
        EXPECT_NEAR(after.x - before.x, axis.x * c.along, 1e-9);
        EXPECT_NEAR(after.y - before.y, axis.y * c.along, 1e-9);
        EXPECT_NEAR(after.z - before.z, axis.z * c.along, 1e-9);
        EXPECT_EQ(view->selT, 1);
        EXPECT_EQ(view->change, 1);
    }
}

TEST_F(KeysTest, CameraToolsIgnoreOtherKeys)
{
    for (auto tool : {V::campad, V::camrot, V::camsw}) {
        view->menu = tool;
        const CVector or0 = draw->cam.camor, x0 = draw->cam.vrx, z0 = draw->cam.vrz;
        const CPoint px0 = CVector(100, 50, 0, 1);
        view->selT = 0;
        press(Qt::Key_A, "a");
        press(Qt::Key_Home);
        EXPECT_EQ(view->selT, 0) << tool;
        EXPECT_NEAR(distance(draw->cam.camor, or0), 0, 1e-12);
        EXPECT_NEAR(distance(draw->cam.vrx, x0), 0, 1e-12);
        EXPECT_NEAR(distance(draw->cam.vrz, z0), 0, 1e-12);
        const CPoint px1 = CVector(100, 50, 0, 1);
        EXPECT_EQ(px1.x, px0.x);
        EXPECT_EQ(px1.y, px0.y);
    }
}

TEST_F(KeysTest, SwivelKeysTurnTheCameraAboutOneAxisEach)
{
    // Left/Right turn about the viewing axis, Up/Down about the up axis, Page Up/Down
    // about the right axis: the axis of the turn stays, the other two turn by the same
    // angle, and the opposite key turns back.
    struct Case {
        int key, back;
        int kept;  // 0 vrx, 1 vry, 2 vrz
    };
    const Case cases[] = {{Qt::Key_Left, Qt::Key_Right, 2}, {Qt::Key_Up, Qt::Key_Down, 1},
                          {Qt::Key_PageUp, Qt::Key_PageDown, 0}};
    view->menu = V::camsw;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const CVector axes0[3] = {draw->cam.vrx, draw->cam.vry, draw->cam.vrz};
        const CVector eye0 = draw->cam.camor;
        press(c.key);
        const CVector axes1[3] = {draw->cam.vrx, draw->cam.vry, draw->cam.vrz};
        for (int i = 0; i < 3; ++i) {
            if (i == c.kept)
                EXPECT_NEAR(distance(axes1[i], axes0[i]), 0, 1e-6) << i;
            else
                EXPECT_GT(distance(axes1[i], axes0[i]), 1e-3) << i;
        }
        EXPECT_NEAR(distance(draw->cam.camor, eye0), 0, 1e-9);  // a swivel turns, never moves
        press(c.back);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(distance(CVector(i == 0 ? draw->cam.vrx : i == 1 ? draw->cam.vry : draw->cam.vrz), axes0[i]),
                        0, 1e-6);
    }
}

TEST_F(KeysTest, OrbitKeysTurnTheDrawingAndLeaveTheCamera)
{
    view->menu = V::camrot;
    for (const StepCase& k : kMoveKeys) {
        SCOPED_TRACE(k.name);
        const CVector eye0 = draw->cam.camor, x0 = draw->cam.vrx;
        const CPoint a0 = CVector(200, 100, 50, 1);
        view->selT = 0;
        press(k.key);
        const CPoint a1 = CVector(200, 100, 50, 1);
        EXPECT_TRUE(a1.x != a0.x || a1.y != a0.y) << "the drawing turned on the screen";
        EXPECT_NEAR(distance(draw->cam.camor, eye0), 0, 1e-9);
        EXPECT_NEAR(distance(draw->cam.vrx, x0), 0, 1e-9);
        EXPECT_EQ(view->selT, 1);
    }
}

// ---- selection nudges -------------------------------------------------------------------------

TEST_F(KeysTest, SelectKeysNudgeTheSelectionTenUnits)
{
    // x: Left minus, Right plus; y: Up plus, Down minus; z: Page Up plus, Page Down minus.
    struct Case {
        int key;
        double dx, dy, dz;
    };
    const Case cases[] = {{Qt::Key_Left, -10, 0, 0},  {Qt::Key_Right, 10, 0, 0}, {Qt::Key_Up, 0, 10, 0},
                          {Qt::Key_Down, 0, -10, 0},  {Qt::Key_PageUp, 0, 0, 10}, {Qt::Key_PageDown, 0, 0, -10}};
    auto* f = addSelected(new LineFigure(0, 10, 0, RGB(0, 0, 0)));
    view->OnTbselect();
    draw->vs = {f};  // the selection tool's mode change keeps the figure selected
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const CVector before = f->getMesh()->getVectors().front();
        draw->candraw = false;
        press(c.key);
        const CVector after = f->getMesh()->getVectors().front();
        EXPECT_NEAR(after.x - before.x, c.dx, 1e-6);
        EXPECT_NEAR(after.y - before.y, c.dy, 1e-6);
        EXPECT_NEAR(after.z - before.z, c.dz, 1e-6);
        EXPECT_TRUE(draw->candraw) << "the moved figure is drawn again";
    }
}

TEST_F(KeysTest, UnderSelectEveryKeyMarksTheSelectionChangedButOnlyMoveKeysMove)
{
    auto* f = addSelected(new LineFigure(0, 10, 0, RGB(0, 0, 0)));
    view->menu = V::select;
    const CVector before = f->getMesh()->getVectors().front();
    view->selT = 0;
    view->change = 0;
    press(Qt::Key_Q, "q");
    EXPECT_EQ(view->selT, 1);
    EXPECT_EQ(view->change, 1);
    const CVector after = f->getMesh()->getVectors().front();
    EXPECT_NEAR(distance(after, before), 0, 1e-12);
}

TEST_F(KeysTest, OtherToolsLeaveSelectionAndCameraAlone)
{
    auto* f = addSelected(new LineFigure(0, 10, 0, RGB(0, 0, 0)));
    view->menu = V::Line;
    const CVector before = f->getMesh()->getVectors().front();
    const CVector eye = draw->cam.camor;
    view->selT = 0;
    press(Qt::Key_Left);
    EXPECT_EQ(view->selT, 0);
    EXPECT_NEAR(distance(f->getMesh()->getVectors().front(), before), 0, 1e-12);
    EXPECT_NEAR(distance(draw->cam.camor, eye), 0, 1e-12);
}

// ---- Enter and Escape ---------------------------------------------------------------------------

TEST_F(KeysTest, EnterEndsTheCommandOnceAndThenWaitsInInit)
{
    view->menu = V::Line;
    press(Qt::Key_Return, "\r");
    ASSERT_EQ(host.executed, std::vector<std::string>{"end command"});
    EXPECT_EQ(recorder.count("View"), 1);
    EXPECT_EQ(recorder.viewInput, "end command");
    EXPECT_EQ(recorder.viewOutput, "") << "the interpreter's answer is not passed on";
    EXPECT_EQ(view->menu, V::init);

    // A second Enter in init does nothing but ask for a new picture.
    view->change = 0;
    press(Qt::Key_Return, "\r");
    EXPECT_EQ(host.executed.size(), 1u);
    EXPECT_EQ(recorder.count("View"), 1);
    EXPECT_EQ(view->change, 1);

    // Escape is ignored in init too; under a tool it cancels the command.
    press(Qt::Key_Escape, "\x1b");
    EXPECT_EQ(recorder.count("CancelCommand"), 0);
    view->OnCercle();
    press(Qt::Key_Escape, "\x1b");
    EXPECT_EQ(recorder.count("CancelCommand"), 1);
    EXPECT_EQ(view->menu, V::Circle) << "Escape outside text typing keeps the tool";
}

TEST_F(KeysTest, EnterWithoutHostStillEndsTheCommand)
{
    view->setHost(nullptr);
    view->menu = V::select;
    press(Qt::Key_Enter, "\r");
    EXPECT_EQ(recorder.count("View"), 1);
    EXPECT_EQ(view->menu, V::init);
}

// ---- text typing ------------------------------------------------------------------------------

TEST_F(KeysTest, TypedCharactersGoToTheTextBeingTypedWithTheCaretAbove)
{
    auto* t = addSelected(new TypingText);
    view->OnText();
    press(Qt::Key_A, "a");
    press(Qt::Key_B, "B", Qt::ShiftModifier);
    EXPECT_EQ(t->typed, (std::vector<unsigned>{'a', 'B'}));
    // The text answers (102, 60); the caret stands 10 pixels higher.
    EXPECT_EQ(view->GetCaretPos().x, 102);
    EXPECT_EQ(view->GetCaretPos().y, 50);
    EXPECT_TRUE(view->caretShown());

    press(Qt::Key_Tab, "\t");
    view->OnChar(10, 1, 0);
    EXPECT_EQ(t->typed.size(), 2u) << "tab and line feed are ignored";

    press(Qt::Key_Backspace, "\b");
    EXPECT_EQ(t->backs, 1);
    EXPECT_EQ(view->GetCaretPos().x, 40);
    EXPECT_EQ(view->GetCaretPos().y, 60);
}

TEST_F(KeysTest, EnterUnderTextMakesOneLineBreak)
{
    auto* t = addSelected(new TypingText);
    view->OnText();
    press(Qt::Key_Return, "\r");
    EXPECT_EQ(t->breaks, 1);
    EXPECT_EQ(view->GetCaretPos().y, 80);
    EXPECT_TRUE(host.executed.empty()) << "Enter in a text is no command-line Enter";
    EXPECT_EQ(recorder.count("View"), 0);
    EXPECT_EQ(view->menu, V::text);
}

TEST_F(KeysTest, EscapeUnderTextEndsTypingAndReturnsToSelect)
{
    auto* t = addSelected(new TypingText);
    view->OnText();
    press(Qt::Key_Escape, "\x1b");
    EXPECT_EQ(t->ended, 1);
    EXPECT_EQ(view->menu, V::select);
    EXPECT_FALSE(view->caretShown());
    EXPECT_EQ(recorder.count("CancelCommand"), 1) << "the command bar hears Escape as well";
}

TEST_F(KeysTest, ShiftReleaseUnderTextEndsTheTextSelection)
{
    auto* t = addSelected(new TypingText);
    view->OnText();
    press(Qt::Key_Shift, QString(), Qt::ShiftModifier);
    EXPECT_EQ(t->moves, std::vector<std::string>{"selStop"});
    press(Qt::Key_Control, QString(), Qt::ControlModifier);
    EXPECT_EQ(t->moves.size(), 1u);
}

TEST_F(KeysTest, CharactersOutsideTextChangeNoFigure)
{
    auto* t = addSelected(new TypingText);
    view->menu = V::Line;
    view->OnChar('x', 1, 0);
    view->OnChar(27, 1, 0);
    EXPECT_TRUE(t->typed.empty());
    EXPECT_EQ(t->ended, 0);
    EXPECT_EQ(view->menu, V::Line);
}

TEST_F(KeysTest, TypedKeyGoesToTheFirstOfTwoSelectedTextsOnly)
{
    // A text in the list that is not being typed comes first; then two texts in their
    // typing state. Every key goes to the first of those two, in list order.
    auto* idle = addSelected(new TypingText);
    idle->linestate = CFigure::D0;
    auto* first = addSelected(new TypingText);
    auto* second = addSelected(new TypingText);
    second->linestate = CFigure::D2;
    view->OnText();
    press(Qt::Key_Q, "q");
    press(Qt::Key_Return, "\r");
    press(Qt::Key_Backspace, "\b");
    EXPECT_EQ(first->typed, (std::vector<unsigned>{'q'}));
    EXPECT_EQ(first->breaks, 1);
    EXPECT_EQ(first->backs, 1);
    for (TypingText* other : {idle, second}) {
        EXPECT_TRUE(other->typed.empty());
        EXPECT_EQ(other->breaks, 0);
        EXPECT_EQ(other->backs, 0);
    }
    // Once the first one is no longer being typed, the keys go to the second.
    first->linestate = CFigure::D0;
    press(Qt::Key_Z, "z");
    EXPECT_EQ(second->typed, (std::vector<unsigned>{'z'}));
    EXPECT_EQ(first->typed.size(), 1u);
}

TEST_F(KeysTest, TypingWithNoTextBeingTypedChangesNothing)
{
    view->OnText();
    press(Qt::Key_A, "a");
    press(Qt::Key_Backspace, "\b");
    EXPECT_EQ(view->menu, V::text);
    EXPECT_EQ(draw->fig.size(), 0u);
}

// ---- scroll keys --------------------------------------------------------------------------------

TEST_F(KeysTest, KeyScrollMovesTheCameraForScrollKeysOnly)
{
    view->change = 0;
    EXPECT_EQ(view->KeyScroll(VK_END), 0);
    EXPECT_EQ(view->change, 0);

    const CVector before = draw->cam.camor;
    const CVector x = draw->cam.vrx;
    EXPECT_EQ(view->KeyScroll(VK_LEFT), 1);
    EXPECT_NEAR(draw->cam.camor.x - before.x, -20 * x.x, 1e-9);
    EXPECT_EQ(view->change, 1) << "the moved camera is drawn";
}

TEST(VirtualKeysTest, QtKeysMapToTheHandlersCodes)
{
    const std::pair<int, UINT> cases[] = {
        {Qt::Key_Return, 13}, {Qt::Key_Enter, 13}, {Qt::Key_Escape, 27}, {Qt::Key_Shift, 16},
        {Qt::Key_PageUp, 33}, {Qt::Key_PageDown, 34}, {Qt::Key_Left, 37}, {Qt::Key_Up, 38},
        {Qt::Key_Right, 39}, {Qt::Key_Down, 40}, {Qt::Key_Delete, 46}, {Qt::Key_Backspace, 8},
        {Qt::Key_A, 'A'}, {Qt::Key_Z, 'Z'}, {Qt::Key_5, '5'}, {Qt::Key_F1, 112}, {Qt::Key_F12, 123},
        {Qt::Key_Multi_key, 0},
    };
    for (auto [qt, vk] : cases)
        EXPECT_EQ(virtualKeyFromQt(qt), vk) << qt;
}

// ---- double click, right button, wheel, focus -------------------------------------------------------

TEST_F(KeysTest, DoubleClickOpensTheFigureUnderSelectOnly)
{
    auto* f = addSelected(new EditableFigure);
    view->menu = V::Line;
    mouse(QEvent::MouseButtonDblClick, Qt::LeftButton, QPoint(50, 40));
    EXPECT_EQ(f->edits, 0);
    view->menu = V::select;
    mouse(QEvent::MouseButtonDblClick, Qt::LeftButton, QPoint(50, 40));
    EXPECT_EQ(f->edits, 1);
}

TEST_F(KeysTest, RightButtonShowsTheMenuOfTheTool)
{
    const std::pair<V::MENU, int> cases[] = {{V::select, 320}, {V::rotate, 321}, {V::Line, 322},
                                             {V::campad, 322}, {V::camrot, 322}, {V::text, 322}};
    for (auto [tool, menuId] : cases) {
        view->menu = tool;
        menuView->shown.clear();
        mouse(QEvent::MouseButtonPress, Qt::RightButton, QPoint(30, 20));
        ASSERT_EQ(menuView->shown.size(), 1u) << tool;
        EXPECT_EQ(menuView->shown[0], menuId) << tool;
    }
    // The menu opens at the press point on the screen.
    const QPoint screen = view->viewport()->mapToGlobal(QPoint(30, 20));
    EXPECT_EQ(menuView->at.x, screen.x());
    EXPECT_EQ(menuView->at.y, screen.y());
}

TEST_F(KeysTest, ChosenMenuItemRunsAsACommand)
{
    // A command of the view: "&Rotate" chooses the rotation tool.
    view->menu = V::select;
    menuView->choice = 5045;
    mouse(QEvent::MouseButtonPress, Qt::RightButton, QPoint(10, 10));
    EXPECT_EQ(view->menu, V::rotate);
    EXPECT_TRUE(host.commands.empty());

    // A command the view does not serve goes on to the program around it.
    UINT foreign = 0;
    std::vector<const CMenuEntry*> items;
    for (int menu : {320, 321, 322})
        for (const CMenuEntry& e : contextMenu(menu))
            items.push_back(&e);
    for (std::size_t i = 0; i < items.size() && foreign == 0; ++i) {
        for (const CMenuEntry& sub : items[i]->items)
            items.push_back(&sub);
        if (items[i]->id != 0 && !view->hasCommandHandler(items[i]->id))
            foreign = items[i]->id;
    }
    ASSERT_NE(foreign, 0u);
    menuView->choice = foreign;
    mouse(QEvent::MouseButtonPress, Qt::RightButton, QPoint(10, 10));
    EXPECT_EQ(host.commands, std::vector<UINT>{foreign});

    // Dismissing the menu runs nothing.
    menuView->choice = 0;
    host.commands.clear();
    view->menu = V::Line;
    mouse(QEvent::MouseButtonPress, Qt::RightButton, QPoint(10, 10));
    EXPECT_EQ(view->menu, V::Line);
    EXPECT_TRUE(host.commands.empty());
}

namespace {

// The first command item with text in entries, searching popups too; 0 if none.
UINT findItem(const std::vector<CMenuEntry>& entries, const std::string& text, const std::string& popup = "")
{
    for (const CMenuEntry& e : entries) {
        if (e.id == 0) {
            if (popup.empty() || popup == e.text)
                if (UINT id = findItem(e.items, text))
                    return id;
            continue;
        }
        if (popup.empty() && text == e.text)
            return e.id;
    }
    return 0;
}

}  // namespace

TEST(ContextMenusTest, ItemsCarryTheCommandOfTheirText)
{
    struct Case {
        int menu;
        const char* popup;
        const char* text;
        UINT id;
    };
    const Case cases[] = {
        {320, "", "Se&lect", 5043},         {320, "", "&Cut", 57635},          {320, "", "Delete", 5138},
        {320, "", "&Paste", 57637},         {320, "Transform", "Rotate", 5045}, {320, "Draw", "Rectangle", 5032},
        {320, "Line Width", "Thick", 5052}, {320, "&Arrange", "Ungroup", 5008}, {320, "", "Properties...", 40275},
        {321, "", "&Rotate", 5045},         {321, "", "Parallel Copy", 5062},   {322, "", "Rectangle", 5032},
        {322, "Modify ", "&Rotate", 5045},  {322, "Modify ", "&Cut", 57635},    {322, "Line", "Tangent", 5049},
        {322, "", "Geometry...", 5123},     {322, "Line Style", "Dash_dot", 5115},
    };
    for (const Case& c : cases)
        EXPECT_EQ(findItem(contextMenu(c.menu), c.text, c.popup), c.id) << c.menu << " " << c.popup << "/" << c.text;
    EXPECT_TRUE(contextMenu(999).empty());
}

TEST_F(KeysTest, WheelStepsTheCameraAsTheBarsLineClicksDo)
{
    view->SetScrollSizes(int(view->m_mode.map_mode), CSize(3000, 3000));
    const int lines = QApplication::wheelScrollLines();
    ASSERT_GT(lines, 0);
    struct Case {
        const char* what;
        QPoint angle;
        Qt::KeyboardModifiers mods;
        UINT bar, code;  // the line click it stands for
    };
    const Case cases[] = {
        {"a notch towards the user: down", QPoint(0, -120), Qt::NoModifier, SB_VERT, SB_LINEDOWN},
        {"a notch away: up", QPoint(0, 120), Qt::NoModifier, SB_VERT, SB_LINEUP},
        {"Shift: across, right", QPoint(0, -120), Qt::ShiftModifier, SB_HORZ, SB_LINERIGHT},
        {"a sideways wheel: left", QPoint(120, 0), Qt::NoModifier, SB_HORZ, SB_LINELEFT},
    };
    for (const Case& c : cases) {
        // What the line clicks do to the camera, from the same start.
        const CCAM start = draw->cam;
        for (int i = 0; i < lines; ++i) {
            if (c.bar == SB_VERT)
                view->OnVScroll(c.code, 0, nullptr);
            else
                view->OnHScroll(c.code, 0, nullptr);
        }
        const CVector clicked = draw->cam.camor;
        draw->cam = start;
        // Each step is 20 units along a camera axis.
        EXPECT_NEAR(distance(clicked, start.camor), 20.0 * lines, 1e-6) << c.what;

        view->change = 0;
        QWheelEvent wheel(QPointF(20, 20), view->viewport()->mapToGlobal(QPointF(20, 20)), QPoint(), c.angle,
                          Qt::NoButton, c.mods, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view->viewport(), &wheel);
        EXPECT_NEAR(distance(draw->cam.camor, clicked), 0, 1e-9) << c.what;
        EXPECT_EQ(view->change, 1) << c.what;
    }
    EXPECT_FALSE(view->OnMouseWheel(0, 10, CPoint(0, 0)));  // less than a line: nothing
}

TEST_F(KeysTest, LosingFocusAsksForANewPicture)
{
    view->change = 0;
    QFocusEvent in(QEvent::FocusIn);
    QCoreApplication::sendEvent(view.get(), &in);
    EXPECT_EQ(view->change, 0);
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(view.get(), &out);
    EXPECT_EQ(view->change, 1);
}
