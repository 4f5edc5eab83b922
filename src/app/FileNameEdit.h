// CFilenameEdit: the line edit for a new macro's name. Typed characters that a file
// name must not hold are dropped with a beep; a pasted or otherwise set name is
// checked as a whole by isValidName before the dialog takes it.
#pragma once

#include "platform/String.h"
#include "platform/Types.h"

#include <QLineEdit>

class CFilenameEdit : public QLineEdit {
public:
    explicit CFilenameEdit(QWidget* parent = nullptr);

    // Letters, digits, "_", the blank, ! # $ % ' ( ) - @ ` { } ~ and ".", and the
    // control keys Backspace, Tab, Enter and Escape.
    static bool IsValidFileChar(UINT nChar);
    // Every character of name passes IsValidFileChar and is printable; an empty name fails.
    static bool isValidName(const QString& name);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void insertFromPaste();
    bool event(QEvent* e) override;
};
