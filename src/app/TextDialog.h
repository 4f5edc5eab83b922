// CTextDi: the "Enter your text" dialog of the text figures: one multi-line field
// whose lines wrap and in which Enter starts a new line, with OK and Cancel.
#pragma once

#include "platform/String.h"

#include <QDialog>

class QPlainTextEdit;

class CTextDi : public QDialog {
public:
    explicit CTextDi(QWidget* parent = nullptr);

    // Presets the field with s.
    void settext(CString s);
    // Runs the dialog; 1 (IDOK) when the user confirms, m_text then holding the text.
    int DoModal();

    CString m_text;
    bool pnew = false;

    // The text figures ask their text through this dialog from now on.
    static void install();

private:
    QPlainTextEdit* m_edit = nullptr;
};
