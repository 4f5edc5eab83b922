// The command console in the main frame, driven by key presses and clicks sent to its
// command field: submitting, recalling, cancelling, and the caret kept off the prompt.
#include "AppFixture.h"

#include "app/CommandBar.h"
#include "figures/Line.h"

#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QPlainTextEdit>

using namespace zar::apptest;

namespace {

class CommandBarTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        bar = dynamic_cast<CParseDlg*>(frame->comd_dlg);
        ASSERT_NE(bar, nullptr);
    }
    static void key(QWidget* w, int k, const QString& text = QString())
    {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, text);
        QApplication::sendEvent(w, &release);
    }
    void type(const std::string& text)
    {
        for (char c : text)
            key(bar->field(), QChar(c).toUpper().unicode(), QString(QChar(c)));
    }
    void enter() { key(bar->field(), Qt::Key_Return, "\r"); }
    void press(int k) { key(bar->field(), k); }
    std::string fieldText() const { return bar->field()->toPlainText().toStdString(); }
    std::string logText() const { return bar->m_log.c_str(); }
    std::vector<std::string> history() const
    {
        std::vector<std::string> h;
        for (const CString& c : bar->cmds)
            h.push_back(c.c_str());
        return h;
    }

    CParseDlg* bar = nullptr;
};

TEST_F(CommandBarTest, ACommandTypedAndEnteredRunsOnTheDrawing)
{
    EXPECT_EQ(bar->parser, doc->m_parser.get());
    EXPECT_EQ(logText(), "Welcome To ToskZar\r\n");
    EXPECT_EQ(fieldText(), "Command: ");

    CZarView* view = frame->GetActiveView();
    view->menu = CZarView::Line;
    type("line <0,0> <1,1>");
    EXPECT_EQ(fieldText(), "Command: line <0,0> <1,1>");
    enter();
    EXPECT_EQ(doc->m_objects->fig.size(), 1u);
    // One history entry and one echo: the Enter itself leaves no empty command behind.
    EXPECT_EQ(history(), std::vector<std::string>{"line <0,0> <1,1>"});
    EXPECT_EQ(logText(), "Welcome To ToskZar\r\nline <0,0> <1,1>\r\n");
    EXPECT_EQ(fieldText(), "Command: ");
    EXPECT_EQ(bar->logView()->toPlainText().toStdString(), "Welcome To ToskZar\nline <0,0> <1,1>\n");
    // The interpreter's message put the view back into its selection tool.
    EXPECT_EQ(view->menu, CZarView::select);

    // A mistake is reported in the log and changes nothing.
    type("circle <0,0>");
    enter();
    EXPECT_EQ(doc->m_objects->fig.size(), 1u);
    EXPECT_EQ(logText(), "Welcome To ToskZar\r\nline <0,0> <1,1>\r\ncircle <0,0>\r\nsyntax error after '<0,0>': a radius\r\n");

    // What the user writes into the log stays in it.
    bar->logView()->moveCursor(QTextCursor::End);
    bar->logView()->insertPlainText("my note\n");
    type("zoom 2");
    enter();
    EXPECT_EQ(logText(), "Welcome To ToskZar\r\nline <0,0> <1,1>\r\ncircle <0,0>\r\nsyntax error after '<0,0>': a radius\r\nmy note\r\n"
                         "zoom 2\r\n");

    // Enter with nothing typed does nothing.
    enter();
    EXPECT_EQ(history().size(), 3u);
    EXPECT_EQ(fieldText(), "Command: ");
}

TEST_F(CommandBarTest, UpAndDownRecallTheHistory)
{
    type("zoom 2");
    enter();
    type("zoom 3");
    enter();
    ASSERT_EQ(bar->cur_i, 2);
    press(Qt::Key_Up);
    EXPECT_EQ(fieldText(), "Command: zoom 3");
    EXPECT_EQ(bar->cur_x, 6);
    press(Qt::Key_Up);
    EXPECT_EQ(fieldText(), "Command: zoom 2");
    press(Qt::Key_Up);
    EXPECT_EQ(fieldText(), "Command: zoom 2");
    press(Qt::Key_Down);
    EXPECT_EQ(fieldText(), "Command: zoom 3");
    press(Qt::Key_Down);
    EXPECT_EQ(fieldText(), "Command: zoom 3");
    // A recalled command runs again with Enter.
    enter();
    EXPECT_EQ(history(), (std::vector<std::string>{"zoom 2", "zoom 3", "zoom 3"}));
}

TEST_F(CommandBarTest, EscCancelsOnALineOfItsOwnAndTheNextEchoStartsTheNextLine)
{
    type("line <0,0>");
    press(Qt::Key_Escape);
    EXPECT_EQ(fieldText(), "Command: ");
    EXPECT_EQ(logText(), "Welcome To ToskZar\r\nCommand Cancelled\r\n");
    type("help lookat");
    enter();
    EXPECT_EQ(logText(), "Welcome To ToskZar\r\nCommand Cancelled\r\nhelp lookat\r\n"
                         " Direct the camera to look at a specific point. \r\n\r\n lookat point  \r\n\r\n\r\n");
    EXPECT_TRUE(doc->m_objects->fig.empty());
    // The view's Esc cancels the same way.
    frame->GetActiveView()->notify("CancelCommand", nullptr);
    EXPECT_EQ(logText().substr(logText().size() - 19), "Command Cancelled\r\n");
}

TEST_F(CommandBarTest, BackspaceAndLeftStopAtThePrompt)
{
    type("ab");
    EXPECT_EQ(bar->cur_x, 2);
    press(Qt::Key_Backspace);
    press(Qt::Key_Backspace);
    EXPECT_EQ(fieldText(), "Command: ");
    EXPECT_EQ(bar->cur_x, 0);
    press(Qt::Key_Backspace);
    EXPECT_EQ(fieldText(), "Command: ");
    const int caret = bar->field()->textCursor().position();
    press(Qt::Key_Left);
    EXPECT_EQ(bar->field()->textCursor().position(), caret);
    EXPECT_EQ(bar->cur_x, 0);
    // A click inside the prompt does not move the caret into it.
    const QRect start = bar->field()->cursorRect(QTextCursor(bar->field()->document()));
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(start.center()), QPointF(start.center()), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar->field()->viewport(), &click);
    EXPECT_EQ(bar->field()->textCursor().position(), caret);
}

TEST_F(CommandBarTest, EnterInTheViewEndsItsToolThroughTheInterpreter)
{
    CZarView* view = frame->GetActiveView();
    view->menu = CZarView::Rectangle;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QApplication::sendEvent(view, &press);
    QCoreApplication::processEvents();
    // The tool has ended; the view waits for the next one.
    EXPECT_EQ(view->menu, CZarView::init);
    // The console heard the view and ran nothing: the prompt is its own text.
    EXPECT_EQ(logText(), "Welcome To ToskZar\r\n");
    EXPECT_EQ(fieldText(), "Command: ");
    EXPECT_TRUE(doc->m_objects->fig.empty());
}

TEST_F(CommandBarTest, ACommandBeforeAnyDrawingIsBoundDoesNotRun)
{
    CParseDlg lone(nullptr, [] { return nullptr; });
    bar = &lone;
    type("line <0,0> <1,1>");
    enter();
    EXPECT_EQ(logText(), "Welcome To ToskZar\r\nline <0,0> <1,1>\r\nNo drawing is open: the command was not run.\r\n");
    EXPECT_EQ(fieldText(), "Command: ");
    EXPECT_TRUE(doc->m_objects->fig.empty());
}

TEST_F(CommandBarTest, PastedLineBreaksDoNotSubmit)
{
    bar->field()->moveCursor(QTextCursor::End);
    QApplication::clipboard()->setText("line <0,0>\n<1,1>");
    bar->field()->paste();
    EXPECT_EQ(fieldText(), "Command: line <0,0> <1,1>");
    EXPECT_TRUE(doc->m_objects->fig.empty());
    enter();
    EXPECT_EQ(doc->m_objects->fig.size(), 1u);
}

// A pasted block runs as one command line on Enter; a mistake in it is told with the
// line of the block it is in, and the lines before it have run.
TEST_F(CommandBarTest, APastedBlockNamesTheLineItStoppedAt)
{
    bar->field()->moveCursor(QTextCursor::End);
    QApplication::clipboard()->setText("line <0,0> <1,1>\r\ncircle <5,5> 2\ncircel <0,0> 5\n");
    bar->field()->paste();
    EXPECT_EQ(fieldText(), "Command: line <0,0> <1,1> circle <5,5> 2 circel <0,0> 5 ");
    enter();
    EXPECT_EQ(doc->m_objects->fig.size(), 2u);
    EXPECT_NE(logText().find("syntax error in line 3 at 'circel': a command name such as line, circle, arc\r\n"),
              std::string::npos)
        << logText();
    // The history keeps the command as the field showed it.
    EXPECT_EQ(history().back(), "line <0,0> <1,1> circle <5,5> 2 circel <0,0> 5");
}

}  // namespace
