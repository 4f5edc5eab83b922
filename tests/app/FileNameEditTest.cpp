// The file-name edit: the character table, typed keys and a paste through the
// clipboard, and the whole-name check that a dialog makes on OK.
#include "app/FileNameEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <gtest/gtest.h>

TEST(FileNameEdit, AcceptsTheListedCharactersAndRefusesTheOthers)
{
    const std::string allowed = "AZaz09_ !#$%'()-@`{}~.";
    // Letters and digits are sampled by the ends of their ranges; with the refused string below,
    // the two lists cover every ASCII punctuation mark and the space.
    for (char c : allowed)
        EXPECT_TRUE(CFilenameEdit::IsValidFileChar(UINT(c))) << c;
    for (UINT c : {8u, 9u, 13u, 27u})
        EXPECT_TRUE(CFilenameEdit::IsValidFileChar(c)) << c;
    const std::string refused = "\"&*+,/:;<=>?[\\]^|";
    for (char c : refused)
        EXPECT_FALSE(CFilenameEdit::IsValidFileChar(UINT(c))) << c;
    // Line feed (10) is refused although carriage return (13) passes; 31 and 127 sit just outside
    // printable ASCII.
    for (UINT c : {0u, 7u, 10u, 31u, 127u, 128u, 233u})
        EXPECT_FALSE(CFilenameEdit::IsValidFileChar(c)) << c;
}

TEST(FileNameEdit, TypedAndPastedTextLosesTheRefusedCharactersAndTheWholeNameIsChecked)
{
    CFilenameEdit edit;
    for (const char* k : {"a", ":", "b"}) {
        // The key code is 0, so the character reaches the edit only through the event's text.
        QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromLatin1(k));
        QApplication::sendEvent(&edit, &e);
    }
    EXPECT_EQ(edit.text(), QString("ab"));

    QApplication::clipboard()->setText("my/macro?.mac");
    QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QString());
    QApplication::sendEvent(&edit, &paste);
    // The paste lands after the typed "ab" and loses "/" and "?".
    EXPECT_EQ(edit.text(), QString("abmymacro.mac"));

    EXPECT_TRUE(CFilenameEdit::isValidName("macro 1.mac"));
    // A tab passes the character table but not here.
    for (const char* bad : {"", "a:b", "a\\b", "a|b", "tab\there", "new\nline"})
        EXPECT_FALSE(CFilenameEdit::isValidName(QString::fromLatin1(bad))) << bad;
}
