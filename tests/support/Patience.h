// How long a test waits for what only a hang keeps from happening (a process's start
// or end, a window shown, a bus name, a file written), and the wait itself: a test
// waits for the event, never for a fixed time, so a machine that is slow for a while
// takes longer and fails nothing.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>

namespace zar::test {

// Two minutes: far past what any loaded machine needs, short enough that a real hang
// ends the test well inside ctest's limit.
constexpr int kPatienceMs = 120000;

// Runs the event loop until done() holds (true) or ms pass (false).
inline bool waitUntil(const std::function<bool()>& done, int ms = kPatienceMs)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() >= ms)
            return done();
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

}  // namespace zar::test
