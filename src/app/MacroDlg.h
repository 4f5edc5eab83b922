// The macro dialogs: New writes a new macro file, Run lists the macros and yields the
// chosen one's text, Edit shows a macro's text and writes it back, and the picker lets
// the user choose a macro by name. The files themselves are script/Macro.h's.
#pragma once

#include "platform/String.h"

#include <QDialog>

class CFilenameEdit;
class QComboBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

// A multi-line macro text as the file keeps it ("\r\n" between lines) and back.
CString macroTextFromEditor(const QString& text);
QString macroTextToEditor(const CString& text);

class CNewMacroDlg : public QDialog {
public:
    enum { IDD = 130 };
    explicit CNewMacroDlg(QWidget* parent = nullptr);

    // "&Save": checks the name and the text and writes the file. A write error keeps
    // the dialog open with its text.
    void OnSave();
    // "Cancel" and Escape: asks "Are you sure?" when there is text.
    void reject() override;

    CFilenameEdit* nameEdit() const { return m_CName; }
    QPlainTextEdit* textEdit() const { return m_text; }

    CString m_strText;

private:
    CFilenameEdit* m_CName;
    QPlainTextEdit* m_text;
};

class CRunMacroDlg : public QDialog {
public:
    enum { IDD = 131 };
    explicit CRunMacroDlg(QWidget* parent = nullptr);

    void OnSelchangeMacrolist();
    void OnEditRun();
    // "&Run": reads the chosen macro into m_strText; a read error closes as cancelled.
    void OnOK();

    QListWidget* macroList() const { return m_CMacroList; }
    QPushButton* runButton() const { return m_run; }
    QPushButton* editButton() const { return m_edit; }

    CString m_strMacroName, m_strFile, m_strText;

private:
    QListWidget* m_CMacroList;
    QPushButton* m_run;
    QPushButton* m_edit;
};

class CEditMacroDlg : public QDialog {
public:
    enum { IDD = 132 };
    explicit CEditMacroDlg(QWidget* parent = nullptr);

    // Reads the macro m_strMacroName; false (after the read message) when it cannot.
    bool OnInitDialog();
    // Opens modally; a macro that cannot be read closes the dialog at once as cancelled.
    int exec() override;
    // "&Save": writes the text back; a write error keeps the dialog open.
    void OnOK();

    QPlainTextEdit* textEdit() const { return m_text; }
    QPushButton* saveButton() const { return m_save; }

    CString m_strMacroName, m_strText, m_strFile;

private:
    QLabel* m_name;
    QPlainTextEdit* m_text;
    QPushButton* m_save;
};

class CFileMacroDlg : public QDialog {
public:
    enum { IDD = 133 };
    explicit CFileMacroDlg(QWidget* parent = nullptr);

    void OnSelchangeMacrocombo();
    void OnOK();

    QComboBox* macroCombo() const { return m_CMacroCombo; }
    QPushButton* editButton() const { return m_edit; }

    CString m_strMacroName;

private:
    QComboBox* m_CMacroCombo;
    QPushButton* m_edit;
};
