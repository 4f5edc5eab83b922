// CFilenameEdit: the character filter of typed text and the whole-name check.
#include "app/FileNameEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QKeySequence>

CFilenameEdit::CFilenameEdit(QWidget* parent) : QLineEdit(parent) {}

bool CFilenameEdit::IsValidFileChar(UINT c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')
        return true;
    switch (c) {
    case 32: case 33: case 35: case 36: case 37: case 39: case 40: case 41: case 45: case 64: case 96: case 123:
    // The codes 8, 9, 13 and 27 are control keys, so a true result alone does not mean a printable
    // character; isValidName and insertFromPaste test against 32 as well.
    case 125: case 126: case 46: case 8: case 9: case 13: case 27: return true;
    default: return false;
    }
}

bool CFilenameEdit::isValidName(const QString& name)
{
    if (name.isEmpty())
        return false;
    for (QChar ch : name) {
        const UINT c = ch.unicode();
        if (c < 32 || !IsValidFileChar(c))
            return false;
    }
    return true;
}

void CFilenameEdit::keyPressEvent(QKeyEvent* e)
{
    // A paste inserts only the characters the filter lets through.
    if (e->matches(QKeySequence::Paste)) {
        insertFromPaste();
        return;
    }
    const QString t = e->text();
    // Keys such as the arrows give an empty text, and control characters lie below 32; both go on
    // to QLineEdit, so moving and deleting still work.
    if (t.size() == 1 && t[0].unicode() >= 32 && !IsValidFileChar(t[0].unicode())) {
        QApplication::beep();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void CFilenameEdit::insertFromPaste()
{
    const QString pasted = QApplication::clipboard()->text();
    QString kept;
    // A paste costs one beep however many characters it loses: "a*b" inserts "ab", in place of the
    // selection if there is one.
    for (QChar ch : pasted)
        if (ch.unicode() >= 32 && IsValidFileChar(ch.unicode()))
            kept += ch;
    if (kept.size() != pasted.size())
        QApplication::beep();
    insert(kept);
}

bool CFilenameEdit::event(QEvent* e)
{
    // The context menu's Paste and the shortcut both come through here.
    if (e->type() == QEvent::ShortcutOverride) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->matches(QKeySequence::Paste)) {
            // An accepted override makes Qt deliver the keystroke to this widget as a key press,
            // so keyPressEvent filters it before a window shortcut can take it.
            e->accept();
            return true;
        }
    }
    return QLineEdit::event(e);
}
