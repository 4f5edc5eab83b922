// The main frame with its document and view on the offscreen platform (never shown
// on a screen), the profile in a temporary ini file, message boxes captured and the
// file dialogs answered by the test.
#pragma once

#include "app/MainFrm.h"
#include "app/zarDoc.h"
#include "document/Draw.h"
#include "platform/Message.h"
#include "platform/Settings.h"
#include "view/ViewFixture.h"
#include "view/zarView.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

namespace zar::apptest {

// Runs the event loop for ms milliseconds (timers fire, queued calls run).
inline void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

class AppTest : public ::testing::Test {
protected:
    struct Answer {
        CString path;  // empty: the user cancels
        int filterIndex = 1;
    };

    void SetUp() override
    {
        zar::viewtest::resetProcessState();
        ASSERT_TRUE(dir.isValid());
        setSettingsFile(file("settings.ini").c_str());
        sink = std::make_unique<CMessageSinkScope>(&messages);
        CZarDoc::setFileDialogRunner([this](const CFileDialogRequest& req, CString& path, int& index) {
            dialogs.push_back(req);
            if (answers.empty())
                return false;
            const Answer a = answers.front();
            answers.pop_front();
            if (a.path.IsEmpty())
                return false;
            path = a.path;
            index = a.filterIndex;
            return true;
        });
        openFrame();
    }

    void TearDown() override
    {
        closeFrame();
        CZarDoc::setFileDialogRunner({});
        sink.reset();
        setSettingsFile("");
        zar::viewtest::resetProcessState();
    }

    void openFrame()
    {
        doc = new CZarDoc();
        frame = std::make_unique<CMainFrame>(doc);
        frame->setAttribute(Qt::WA_DontShowOnScreen);
        frame->resize(900, 700);
        frame->show();
        QCoreApplication::processEvents();
        doc->OnNewDocument();
        frame->InitialUpdateFrame();
        QCoreApplication::processEvents();
    }

    void closeFrame()
    {
        frame.reset();
        delete doc;
        doc = nullptr;
    }

    CString file(const char* name) const { return CString((dir.path() + "/" + name).toStdString()); }

    void answer(const CString& path, int filterIndex = 1) { answers.push_back({path, filterIndex}); }

    // Chooses command id as its menu item or button does, then lets queued work run.
    void command(UINT id)
    {
        QAction* a = frame->commandAction(id);
        ASSERT_NE(a, nullptr) << "no action for command " << id;
        a->trigger();
        QCoreApplication::processEvents();
    }

    // A press, a move with the button held and a release on the view, client pixels.
    void drag(QPoint from, QPoint to)
    {
        QWidget* vp = frame->GetActiveView()->viewport();
        auto send = [vp](QEvent::Type t, QPoint p, Qt::MouseButton b, Qt::MouseButtons held) {
            QMouseEvent e(t, QPointF(p), QPointF(vp->mapToGlobal(p)), b, held, Qt::NoModifier);
            QApplication::sendEvent(vp, &e);
        };
        send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
        QCoreApplication::processEvents();
    }

    QTemporaryDir dir;
    CCaptureMessageSink messages;
    std::unique_ptr<CMessageSinkScope> sink;
    std::deque<Answer> answers;
    std::vector<CFileDialogRequest> dialogs;
    CZarDoc* doc = nullptr;
    std::unique_ptr<CMainFrame> frame;
};

}  // namespace zar::apptest
