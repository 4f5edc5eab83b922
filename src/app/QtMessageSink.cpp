// Maps the message-box type bits onto QMessageBox buttons and icons, and the
// pressed button back onto the IDOK/IDCANCEL/IDYES/IDNO answers callers test.
#include "app/QtMessageSink.h"

#include "app/Splash.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>


int CQtMessageSink::show(const CString& text, UINT type)
{
    // Started from a terminal with ZAR_TRACE set, the trace tells every message too.
    TRACE("message: %s\n", text.c_str());
    QWidget* parent = QApplication::activeWindow();
    // A message ends the splash screen first: the splash would swallow the first
    // press meant for the box, and it deletes itself later, which must not take the
    // box along; the box goes over the window the splash stood over.
    if (CSplashWnd* splash = CSplashWnd::current()) {
        if (parent == splash)
            parent = splash->parentWidget();
        splash->HideSplashScreen();
    }
    // On the heap and watched: whatever deletes the parent while the box waits for
    // the user deletes the box with it, and the answer is then the one that changes
    // nothing.
    QPointer<QMessageBox> box = new QMessageBox(parent);
    box->setWindowTitle("ToskZAR");
    box->setText(QString::fromLocal8Bit(text.c_str()));

    switch (type & 0xF0) {
    case MB_ICONERROR: box->setIcon(QMessageBox::Critical); break;
    case MB_ICONWARNING: box->setIcon(QMessageBox::Warning); break;
    case MB_ICONQUESTION: box->setIcon(QMessageBox::Question); break;
    default: box->setIcon(QMessageBox::Information); break;
    }

    switch (type & 0x0F) {
    case MB_OKCANCEL: box->setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MB_YESNO: box->setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case MB_YESNOCANCEL:
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    default: box->setStandardButtons(QMessageBox::Ok); break;
    }

    const int pressed = box->exec();
    if (!box)
        return cancellingReply(type);
    delete box;
    switch (pressed) {
    case QMessageBox::Cancel: return IDCANCEL;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    default: return IDOK;
    }
}
