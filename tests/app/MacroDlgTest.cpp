// The macro dialogs offscreen, in a folder of their own: the files they write, the
// names they list and the messages they give.
#include "app/FileNameEdit.h"
#include "app/MacroDlg.h"
#include "platform/Message.h"
#include "script/Macro.h"

#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <utility>

namespace {

// Drives the new, edit, run and file macro dialogs without a user, by filling their widgets and
// calling their handlers directly or through exec. Each test starts in an empty temporary folder
// made the current directory, because the dialogs turn a macro name into a file there. What a
// dialog did is then read from three places: its result code, the bytes on disk and the messages
// caught by the sink. The old directory is restored in TearDown, before the temporary folder is
// destroyed with the fixture.
class MacroDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        previous = QDir::currentPath();
        QDir::setCurrent(dir.path());
    }
    void TearDown() override { QDir::setCurrent(previous); }
    std::string path(const char* name) const { return (dir.path() + "/" + name).toStdString(); }
    void write(const char* name, const std::string& bytes) const
    {
        // Binary mode keeps "\r\n" and zero bytes as given. The temporary stream closes at the end
        // of the statement, so a dialog opened next finds the whole file.
        std::ofstream(path(name), std::ios::binary) << bytes;
    }
    // A file that cannot be opened gives an empty string, so comparing with a non-empty text fails
    // rather than passes.
    std::string read(const char* name) const
    {
        std::ifstream in(path(name), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool exists(const char* name) const { return QFile::exists(QString::fromStdString(path(name))); }

    QTemporaryDir dir;
    QString previous;
    CCaptureMessageSink messages;
    // Declared after messages because it takes its address: the sink exists before the scope
    // starts and outlives it.
    CMessageSinkScope scope{&messages};
};

TEST_F(MacroDlgTest, NewWritesExactlyTheTextAndChecksNameAndText)
{
    {
        CNewMacroDlg dlg;
        dlg.nameEdit()->setText("a");
        dlg.textEdit()->setPlainText("one\ntwo");
        dlg.OnSave();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        // The editor's "\n" is written as "\r\n" and nothing is added after the last line, so 7
        // characters become 8 bytes.
        EXPECT_EQ(read("a.mac"), "one\r\ntwo");
    }
    // A shorter text replaces the file whole.
    {
        CNewMacroDlg dlg;
        dlg.nameEdit()->setText("a");
        dlg.textEdit()->setPlainText("x");
        dlg.OnSave();
        // Had the old 8 bytes been overwritten without truncation, this would read "xne\r\ntwo".
        EXPECT_EQ(read("a.mac"), "x");
    }
    struct Row {
        const char* name;
        const char* text;
        const char* message;  // null: none
        int result;           // -1: the dialog stays open
    };
    // With both fields empty the dialog closes quietly as cancelled. With just one empty it stays
    // open and names the missing one.
    const Row rows[] = {
        {"", "", nullptr, QDialog::Rejected},
        {"", "t", "You must provide a macro name", -1},
        {"b", "", "You must provide a macro", -1},
        {".", "t", "A macro name may hold letters, digits, blanks and _ ! # $ % ' ( ) - @ ` { } ~ .", -1},
        {"..", "t", "A macro name may hold letters, digits, blanks and _ ! # $ % ' ( ) - @ ` { } ~ .", -1},
    };
    for (const Row& row : rows) {
        messages.messages.clear();
        CNewMacroDlg dlg;
        // A new QDialog already has result 0, which equals Rejected. Starting from -1 tells a
        // dialog that stayed open from one that was cancelled.
        dlg.setResult(-1);
        dlg.nameEdit()->setText(row.name);
        dlg.textEdit()->setPlainText(row.text);
        dlg.OnSave();
        EXPECT_EQ(dlg.result(), row.result) << row.name << "/" << row.text;
        if (row.message) {
            ASSERT_EQ(messages.messages.size(), 1u) << row.name;
            EXPECT_EQ(messages.messages[0], row.message);
        } else {
            EXPECT_TRUE(messages.messages.empty());
        }
    }
    // Only the file from the first part is there, so none of the refused rows left a file behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"a.mac"});
}

// A name set as a whole (pasted) is checked on Save: a slash never reaches the path.
TEST_F(MacroDlgTest, ANameWithASlashIsRefusedOnSave)
{
    CNewMacroDlg dlg;
    dlg.setResult(-1);
    // The qualified call runs the base class's setText instead of one declared by the edit's own
    // class, so the slash is still in the field when OnSave runs.
    static_cast<QLineEdit*>(dlg.nameEdit())->QLineEdit::setText("sub/x");
    dlg.textEdit()->setPlainText("t");
    dlg.OnSave();
    EXPECT_EQ(dlg.result(), -1);
    EXPECT_EQ(messages.messages.size(), 1u);
    // Folders are listed too, so a "sub" folder made on the way to the file would also fail the
    // test.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}

// A write error keeps the dialog open with its text, after the write message; the
// Edit dialog of that name closes with the read message. A named pipe is refused
// before anything waits for its other end.
TEST_F(MacroDlgTest, AWriteErrorKeepsTheNewDialogOpen)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("c.mac"));  // a folder where the file should go
    // Opening a pipe for writing normally blocks until a reader appears, so a dialog that simply
    // opened this one would hang the test.
    ASSERT_EQ(::mkfifo(path("p.mac").c_str(), 0600), 0);
    const std::pair<const char*, std::string> cases[] = {{"c", "Is a directory"},
                                                         {"p", "it is a named pipe, not a plain file"}};
    for (const auto& [name, reason] : cases) {
        SCOPED_TRACE(name);
        messages.messages.clear();
        messages.types.clear();
        CNewMacroDlg dlg;
        dlg.setResult(-1);
        dlg.nameEdit()->setText(name);
        dlg.textEdit()->setPlainText("keep me");
        dlg.OnSave();
        EXPECT_EQ(dlg.result(), -1);
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].str(), "File error writing macro file, '" + reason + "'");
        EXPECT_EQ(messages.types[0] & MB_ICONMASK, MB_ICONERROR);
        EXPECT_EQ(dlg.textEdit()->toPlainText(), "keep me");

        CEditMacroDlg edit;
        edit.m_strMacroName = name;
        // exec returns here without a user because the failed read closes the dialog. Its message
        // is the second one, as the list is not cleared after the save.
        EXPECT_EQ(edit.exec(), QDialog::Rejected);
        ASSERT_EQ(messages.messages.size(), 2u);
        EXPECT_EQ(messages.messages[1].str(), "File error reading macro file, '" + reason + "'");
    }
}

TEST_F(MacroDlgTest, CancelWithTextAsksFirst)
{
    CNewMacroDlg dlg;
    dlg.setResult(-1);
    dlg.textEdit()->setPlainText("draft");
    // The sink gives this answer to the question, so No must leave both dialog and draft as they
    // were.
    messages.answer = IDNO;
    dlg.reject();
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0], "Are you sure?");
    EXPECT_EQ(messages.types[0] & MB_TYPEMASK, MB_YESNO);
    EXPECT_EQ(dlg.result(), -1);
    EXPECT_EQ(dlg.textEdit()->toPlainText(), "draft");
    messages.answer = IDYES;
    dlg.reject();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
}

// Only ".mac" is taken off a name: x.y.mac is the macro "x.y" and opens x.y.mac.
TEST_F(MacroDlgTest, RunListsTheMacrosSortedAndReadsTheChosenOne)
{
    write("b.mac", "B");
    // The explicit length 6 counts "A", the zero byte and "rest"; without it the string would end
    // at the zero and the file would hold only "A".
    write("a.mac", std::string("A\0rest", 6));
    write("x.y.mac", "XY");
    write("x.mac", "X");
    write("notes.txt", "-");
    CRunMacroDlg dlg;
    QListWidget* list = dlg.macroList();
    ASSERT_EQ(list->count(), 4);
    // The files were written in another order, and notes.txt is left out. Row 3, chosen below, is
    // therefore "x.y".
    const char* expected[] = {"a", "b", "x", "x.y"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(list->item(i)->text().toStdString(), expected[i]);
    EXPECT_EQ(list->currentItem(), nullptr);
    EXPECT_FALSE(dlg.runButton()->isEnabled());
    EXPECT_FALSE(dlg.editButton()->isEnabled());

    list->setCurrentRow(3);
    EXPECT_TRUE(dlg.runButton()->isEnabled());
    EXPECT_TRUE(dlg.editButton()->isEnabled());
    dlg.OnOK();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_strMacroName, "x.y");
    EXPECT_EQ(dlg.m_strText, "XY");

    CRunMacroDlg first;
    first.macroList()->setCurrentRow(0);
    first.OnOK();
    EXPECT_EQ(first.m_strText, "A");  // cut at the zero byte

    CFileMacroDlg picker;
    ASSERT_EQ(picker.macroCombo()->count(), 4);
    EXPECT_FALSE(picker.editButton()->isEnabled());
    picker.macroCombo()->setCurrentIndex(1);
    EXPECT_TRUE(picker.editButton()->isEnabled());
    picker.OnOK();
    EXPECT_EQ(picker.m_strMacroName, "b");
}

TEST_F(MacroDlgTest, AnEmptyFolderListsNothing)
{
    CRunMacroDlg dlg;
    EXPECT_EQ(dlg.macroList()->count(), 0);
    EXPECT_FALSE(dlg.runButton()->isEnabled());
}

TEST_F(MacroDlgTest, EditShowsTheTextAndWritesItBack)
{
    write("m.mac", "one\r\ntwo");
    CEditMacroDlg dlg;
    dlg.m_strMacroName = "m";
    // Called directly, this loads the file without entering the dialog's event loop.
    ASSERT_TRUE(dlg.OnInitDialog());
    EXPECT_EQ(dlg.textEdit()->toPlainText(), "one\ntwo");
    EXPECT_FALSE(dlg.saveButton()->isEnabled());
    dlg.textEdit()->setPlainText("three");
    EXPECT_TRUE(dlg.saveButton()->isEnabled());
    dlg.OnOK();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(read("m.mac"), "three");
}

// A missing file closes the Edit dialog at once as cancelled, with the read message;
// a file removed under the Run dialog does the same there.
TEST_F(MacroDlgTest, AMissingMacroClosesWithTheReadMessage)
{
    CEditMacroDlg dlg;
    dlg.m_strMacroName = "gone";
    EXPECT_EQ(dlg.exec(), QDialog::Rejected);
    ASSERT_EQ(messages.messages.size(), 1u);
    // rfind with position 0 can match only at the start, so this tests the prefix and leaves the
    // reason after the quote open.
    EXPECT_EQ(messages.messages[0].str().rfind("File error reading macro file, '", 0), 0u) << messages.messages[0];
    EXPECT_FALSE(exists("gone.mac"));

    write("r.mac", "R");
    CRunMacroDlg run;
    run.macroList()->setCurrentRow(0);
    // The list was filled when the dialog was built, so the row is still there to choose and the
    // failure shows up only when OnOK reads the file.
    QFile::remove(QString::fromStdString(path("r.mac")));
    run.OnOK();
    EXPECT_EQ(run.result(), QDialog::Rejected);
    EXPECT_EQ(messages.messages.size(), 2u);
}

}  // namespace
