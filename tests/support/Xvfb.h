// A private X server for the tests that need a real display: the parent test starts
// Xvfb (ZAR_XVFB_DISPLAY picks the display number; without it Xvfb chooses a free
// one) and runs its own test program again on that display with a filter, where the
// child tests, which skip unless ZAR_XVFB_CHILD is set, show real windows. A child
// suite S has its parent test in the suite SOnXvfb: elsewhere the shared test main
// leaves S out.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <QStandardPaths>
#include <QString>
#include <QTimer>
#include <gtest/gtest.h>

#include "support/Patience.h"

namespace zar::xvfb {

inline void waitMs(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

inline bool isChild()
{
    return qEnvironmentVariableIsSet("ZAR_XVFB_CHILD");
}

inline bool available()
{
    return !QStandardPaths::findExecutable("Xvfb").isEmpty() && !QStandardPaths::findExecutable("xdotool").isEmpty();
}

using zar::test::kPatienceMs;

// Starts Xvfb with one screen of the given size ("800x600") and answers its display
// name (":N"), empty when it does not start. The server writes its display number on
// the -displayfd pipe once it accepts clients, for a chosen number as for one it
// found free, so the wait is for that line and for nothing else.
inline QString start(QProcess& xvfb, const QString& screen)
{
    const QByteArray chosen = qgetenv("ZAR_XVFB_DISPLAY");
    QStringList args{"-screen", "0", screen + "x24", "-nolisten", "tcp", "-displayfd", "1"};
    if (!chosen.isEmpty())
        args.prepend(":" + QString::fromLatin1(chosen));
    xvfb.setProcessChannelMode(QProcess::SeparateChannels);
    xvfb.start(QStringLiteral("Xvfb"), args);
    if (!xvfb.waitForStarted(kPatienceMs))
        return QString();
    QElapsedTimer t;
    t.start();
    while (!xvfb.canReadLine() && xvfb.state() == QProcess::Running && t.elapsed() < kPatienceMs)
        xvfb.waitForReadyRead(1000);
    if (!xvfb.canReadLine())
        return QString();
    const QByteArray number = xvfb.readLine().trimmed();
    return number.isEmpty() ? QString() : ":" + QString::fromLatin1(number);
}

// Starts Xvfb with one screen of size; the display name as start answers it.
inline QString startXvfb(QProcess& xvfb, QSize size)
{
    return start(xvfb, QStringLiteral("%1x%2").arg(size.width()).arg(size.height()));
}

// Ends a server that start or startXvfb started.
inline void stopXvfb(QProcess& xvfb)
{
    xvfb.terminate();
    if (!xvfb.waitForFinished(5000)) {
        xvfb.kill();
        xvfb.waitForFinished(5000);
    }
}

// Runs this test program again on a fresh Xvfb screen with the gtest filter and
// expects its `tests` child tests to pass.
inline void runChildren(const QString& screen, const QString& filter, int tests)
{
    if (!available())
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QProcess xvfb;
    const QString display = start(xvfb, screen);
    ASSERT_FALSE(display.isEmpty()) << "Xvfb did not start";

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display);
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("ZAR_XVFB_CHILD", "1");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=" + filter});
    const bool finished = child.waitForFinished(3 * kPatienceMs);
    const QString out = QString::fromLocal8Bit(child.readAll());
    stopXvfb(xvfb);
    ASSERT_TRUE(finished) << out.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QString("[  PASSED  ] %1 test").arg(tests))) << out.toStdString();
}

}  // namespace zar::xvfb
