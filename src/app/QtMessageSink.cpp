// Maps the message-box type bits onto QMessageBox buttons and icons, and the
// pressed button back onto the IDOK/IDCANCEL/IDYES/IDNO answers callers test.
#include "app/QtMessageSink.h"

#include <QApplication>
#include <QMessageBox>

int CQtMessageSink::show(const CString& text, UINT type)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle("ToskZAR");
    box.setText(QString::fromLocal8Bit(text.c_str()));

    switch (type & 0xF0) {
    case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    default: box.setIcon(QMessageBox::Information); break;
    }

    switch (type & 0x0F) {
    case MB_OKCANCEL: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MB_YESNO: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case MB_YESNOCANCEL:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    default: box.setStandardButtons(QMessageBox::Ok); break;
    }

    switch (box.exec()) {
    case QMessageBox::Cancel: return IDCANCEL;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    default: return IDOK;
    }
}
