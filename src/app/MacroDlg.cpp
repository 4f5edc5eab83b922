/*
 * Four modal dialogs work on macro files here: one creates a macro, one chooses a macro to run,
 * one edits a macro's text, and one only picks the name of a macro to edit. Names come from
 * listMacros, become paths through macroPath, and the text passes through readMacroFile and
 * writeMacroFile. Editors hold lines ending in \n while the m_strText members hold \r\n, so text
 * crosses between them through the two conversion functions. Results stay in the dialogs' public
 * members and count only after the dialog was accepted.
 */
#include "app/MacroDlg.h"

#include "app/FileNameEdit.h"
#include "app/QtText.h"
#include "platform/Message.h"
#include "script/Macro.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Wrapping is off so that one macro line stays one line on screen, and the Tab key types a tab
// instead of moving to the next field.
QPlainTextEdit* macroTextEdit(QWidget* parent)
{
    auto* edit = new QPlainTextEdit(parent);
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    edit->setTabChangesFocus(false);
    return edit;
}

// The dialog's two buttons: the default one (text first) and "Cancel".
QPushButton* addButtons(QDialog* dlg, QVBoxLayout* layout, const char* okText, const char* cancelText)
{
    auto* box = new QDialogButtonBox(dlg);
    QPushButton* ok = box->addButton(QString::fromLatin1(okText), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = box->addButton(QString::fromLatin1(cancelText), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    // Cancel is wired here, and since reject is virtual, a dialog that overrides it gets its own
    // version called. The default button is returned unconnected: each caller attaches a handler
    // that decides whether the dialog may close.
    QObject::connect(cancel, &QPushButton::clicked, dlg, &QDialog::reject);
    layout->addWidget(box);
    return ok;
}

void fillWithMacros(QListWidget* list)
{
    list->clear();
    for (const CString& name : listMacros())
        list->addItem(toQString(name));
    // No row is current after filling, so the user has to choose a macro before a command can act
    // on one.
    list->setCurrentRow(-1);
}

}  // namespace

// Gives every line the ending \r\n, whatever mix came in. The first replacement reduces existing
// pairs to \n; without it the second would turn \r\n into \r\r\n. For example, "a\r\nb\nc" becomes
// "a\nb\nc" and then "a\r\nb\r\nc".
CString macroTextFromEditor(const QString& text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return fromQString(t);
}

// The way back for display: each \r\n pair becomes \n, and a \r standing alone is kept.
QString macroTextToEditor(const CString& text)
{
    QString t = toQString(text);
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return t;
}

// ---- New ---------------------------------------------------------------------------------

CNewMacroDlg::CNewMacroDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("New macro");
    auto* layout = new QVBoxLayout(this);
    auto* nameLabel = new QLabel("Macro &name:", this);
    m_CName = new CFilenameEdit(this);
    nameLabel->setBuddy(m_CName);
    auto* textLabel = new QLabel("Macro &text:", this);
    m_text = macroTextEdit(this);
    textLabel->setBuddy(m_text);
    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    layout->addWidget(nameLabel);
    layout->addWidget(m_CName);
    layout->addWidget(textLabel);
    layout->addWidget(m_text);
    layout->addWidget(rule);
    QPushButton* save = addButtons(this, layout, "&Save", "Cancel");
    connect(save, &QPushButton::clicked, this, [this] { OnSave(); });
    m_CName->clear();
    m_CName->setFocus();
}

// Closes the dialog only when the file was written or when nothing at all was entered. Each other
// outcome shows a message and returns, leaving the name and text in place for correction.
void CNewMacroDlg::OnSave()
{
    m_strText = macroTextFromEditor(m_text->toPlainText());
    const QString typed = m_CName->text();
    const CString name = fromQString(typed);
    // With both fields empty there is nothing to lose or complain about, so Save acts like Cancel.
    // This test must come before the two single-field checks, which would otherwise show a
    // message.
    if (name.IsEmpty() && m_strText.IsEmpty())
        return QDialog::reject();
    if (name.IsEmpty()) {
        AfxMessageBox("You must provide a macro name", MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (m_strText.IsEmpty()) {
        AfxMessageBox("You must provide a macro", MB_OK | MB_ICONINFORMATION);
        return;
    }
    // A pasted name is checked here as a whole: it names one file in the folder.
    if (!CFilenameEdit::isValidName(typed) || !isUsableMacroName(name)) {
        AfxMessageBox("A macro name may hold letters, digits, blanks and _ ! # $ % ' ( ) - @ ` { } ~ .",
                      MB_OK | MB_ICONINFORMATION);
        return;
    }
    CMacroError error;
    if (!writeMacroFile(macroPath(name), m_strText, error)) {
        AfxMessageBox(macroWriteMessage(error).c_str(), MB_OK | MB_ICONERROR);
        return;
    }
    accept();
}

// Cancel, Escape and closing the window all arrive here. The question is asked only when macro
// text was typed; a name alone is dropped silently. Answering No keeps the dialog open.
void CNewMacroDlg::reject()
{
    if (!m_text->toPlainText().isEmpty() && AfxMessageBox("Are you sure?", MB_YESNO | MB_ICONQUESTION) == IDNO)
        return;
    QDialog::reject();
}

// ---- Run ---------------------------------------------------------------------------------

CRunMacroDlg::CRunMacroDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Run Macro");
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel("&Available macros:", this);
    m_CMacroList = new QListWidget(this);
    m_CMacroList->setSortingEnabled(true);
    label->setBuddy(m_CMacroList);
    m_edit = new QPushButton("&Edit", this);
    m_edit->setEnabled(false);
    layout->addWidget(label);
    layout->addWidget(m_CMacroList);
    layout->addWidget(m_edit);
    m_run = addButtons(this, layout, "&Run", "&Cancel");
    m_run->setEnabled(false);
    connect(m_run, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_edit, &QPushButton::clicked, this, [this] { OnEditRun(); });
    // The list is filled before the selection signal is connected, so filling it does not reach
    // the handler and both buttons stay disabled.
    fillWithMacros(m_CMacroList);
    connect(m_CMacroList, &QListWidget::itemSelectionChanged, this, [this] { OnSelchangeMacrolist(); });
}

void CRunMacroDlg::OnSelchangeMacrolist()
{
    const bool chosen = m_CMacroList->currentItem() != nullptr;
    m_run->setEnabled(chosen);
    m_edit->setEnabled(chosen);
}

// The name must be set before exec, which builds the path and loads the text from it. The result
// is not needed: this dialog stays open, and OnOK reads the file afresh, so a saved edit is what
// gets run.
void CRunMacroDlg::OnEditRun()
{
    if (!m_CMacroList->currentItem())
        return;
    CEditMacroDlg dlg(this);
    dlg.m_strMacroName = fromQString(m_CMacroList->currentItem()->text());
    dlg.exec();
}

void CRunMacroDlg::OnOK()
{
    if (!m_CMacroList->currentItem())
        return;
    m_strMacroName = fromQString(m_CMacroList->currentItem()->text());
    m_strFile = macroPath(m_strMacroName);
    CMacroError error;
    if (!readMacroFile(m_strFile, m_strText, error)) {
        AfxMessageBox(macroReadMessage(error).c_str(), MB_OK | MB_ICONERROR);
        // A failed read ends the dialog as rejected, though m_strMacroName and m_strFile are
        // already set; they are valid for the caller only after acceptance.
        QDialog::reject();
        return;
    }
    accept();
}

// ---- Edit --------------------------------------------------------------------------------

CEditMacroDlg::CEditMacroDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Edit Macro");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Macro:", this));
    m_name = new QLabel("(none)", this);
    m_name->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    layout->addWidget(m_name);
    auto* textLabel = new QLabel("Macro &text:", this);
    m_text = macroTextEdit(this);
    textLabel->setBuddy(m_text);
    layout->addWidget(textLabel);
    layout->addWidget(m_text);
    m_save = addButtons(this, layout, "&Save", "Cancel");
    m_save->setEnabled(false);
    connect(m_save, &QPushButton::clicked, this, [this] { OnOK(); });
    // Any change to the text enables Save, including one made by the program.
    connect(m_text, &QPlainTextEdit::textChanged, this, [this] { m_save->setEnabled(true); });
}

bool CEditMacroDlg::OnInitDialog()
{
    m_strFile = macroPath(m_strMacroName);
    CMacroError error;
    if (!readMacroFile(m_strFile, m_strText, error)) {
        AfxMessageBox(macroReadMessage(error).c_str(), MB_OK | MB_ICONERROR);
        return false;
    }
    m_name->setText(toQString(m_strMacroName));
    // Setting the text emits textChanged, which enables Save; disabling the button therefore has
    // to come after this line.
    m_text->setPlainText(macroTextToEditor(m_strText));
    m_save->setEnabled(false);  // the text shown is the file's: nothing to save yet
    m_text->setFocus();
    return true;
}

// Loads the macro before anything is shown, so an unreadable file gives its message and Rejected
// without an empty editor appearing. The path that OnOK writes to is also set during this load, so
// the dialog has to be started through exec.
int CEditMacroDlg::exec()
{
    if (!OnInitDialog())
        return QDialog::Rejected;
    return QDialog::exec();
}

// Writes back to the path the text was loaded from. If writing fails, the dialog stays open and
// the edited text is kept for another try.
void CEditMacroDlg::OnOK()
{
    m_strText = macroTextFromEditor(m_text->toPlainText());
    CMacroError error;
    if (!writeMacroFile(m_strFile, m_strText, error)) {
        AfxMessageBox(macroWriteMessage(error).c_str(), MB_OK | MB_ICONERROR);
        return;
    }
    accept();
}

// ---- picker ------------------------------------------------------------------------------

CFileMacroDlg::CFileMacroDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Edit Macro");
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel("Which &macro would you like to edit?", this);
    m_CMacroCombo = new QComboBox(this);
    label->setBuddy(m_CMacroCombo);
    layout->addWidget(label);
    layout->addWidget(m_CMacroCombo);
    m_edit = addButtons(this, layout, "&Edit", "Cancel");
    m_edit->setEnabled(false);
    connect(m_edit, &QPushButton::clicked, this, [this] { OnOK(); });
    for (const CString& name : listMacros())
        m_CMacroCombo->addItem(toQString(name));
    // Adding the first item to an empty combo box makes it current, so the choice is cleared here.
    // The signal is connected only afterwards, which leaves Edit disabled until the user picks a
    // name.
    m_CMacroCombo->setCurrentIndex(-1);
    connect(m_CMacroCombo, &QComboBox::currentIndexChanged, this, [this] { OnSelchangeMacrocombo(); });
}

void CFileMacroDlg::OnSelchangeMacrocombo()
{
    m_edit->setEnabled(m_CMacroCombo->currentIndex() >= 0);
}

// Hands back just the chosen name; the macro file is neither read nor checked here.
void CFileMacroDlg::OnOK()
{
    if (m_CMacroCombo->currentIndex() < 0)
        return;
    m_strMacroName = fromQString(m_CMacroCombo->currentText());
    accept();
}
