// The built program as an automation server on a session bus of the test's own:
// a test reruns itself under dbus-run-session, then starts the program there.
#pragma once

#include "platform/DBusAutomation.h"
#include "support/Patience.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace zar::bustest {

// The program in a home of its own: its settings and data folders in dir.
inline QProcessEnvironment homeIn(const QTemporaryDir& dir)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", dir.path());
    env.insert("XDG_DATA_HOME", dir.path() + "/data");
    env.insert("XDG_CONFIG_HOME", dir.path() + "/config");
    return env;
}

// Runs the event loop for ms milliseconds.
inline void pumpFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Outside the private bus: runs the test `filter` again inside one and checks that it
// passed; true then (the caller returns). False inside the private bus.
inline bool rerunInOwnSession(const QTemporaryDir& dir, const char* filter)
{
    if (qEnvironmentVariable("ZAR_PRIVATE_BUS") == "1")
        return false;
    QProcess outer;
    QProcessEnvironment env = homeIn(dir);
    env.insert("ZAR_PRIVATE_BUS", "1");
    outer.setProcessEnvironment(env);
    outer.setProcessChannelMode(QProcess::MergedChannels);
    outer.start(QStandardPaths::findExecutable("dbus-run-session"),
                {"--", QCoreApplication::applicationFilePath(), QStringLiteral("--gtest_filter=") + filter});
    EXPECT_TRUE(outer.waitForFinished(3 * zar::test::kPatienceMs));
    const QString out = QString::fromLocal8Bit(outer.readAll());
    EXPECT_EQ(outer.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
    return true;
}

// Starts program for automation (with arguments, the program's own switch included)
// and waits until it serves on the bus.
inline ::testing::AssertionResult startServer(QProcess& zar, const QString& program,
                                              const QStringList& arguments = {"-Automation"})
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return ::testing::AssertionFailure() << "no session bus";
    zar.setProcessChannelMode(QProcess::ForwardedChannels);
    zar.start(program, arguments);
    if (!zar.waitForStarted(zar::test::kPatienceMs))
        return ::testing::AssertionFailure() << "the program did not start";
    QElapsedTimer clock;
    clock.start();
    while (!bus.interface()->isServiceRegistered(CDBusAutomationServer::kServiceName) && clock.elapsed() < zar::test::kPatienceMs &&
           zar.state() == QProcess::Running)
        pumpFor(50);
    if (!bus.interface()->isServiceRegistered(CDBusAutomationServer::kServiceName))
        return ::testing::AssertionFailure() << "the program does not serve on the bus";
    return ::testing::AssertionSuccess();
}

// A call of the root object's method on the session bus; the reply (an error reply on
// failure).
inline QDBusMessage call(const char* method, const QVariantList& args)
{
    QDBusMessage m = QDBusMessage::createMethodCall(CDBusAutomationServer::kServiceName,
                                                    CDBusAutomationServer::kObjectPath,
                                                    CDBusAutomationServer::kInterface, method);
    m.setArguments(args);
    return QDBusConnection::sessionBus().call(m, QDBus::Block, zar::test::kPatienceMs);
}

inline QVariant path(const QDBusObjectPath& p)
{
    return QVariant::fromValue(p);
}

// Invokes member of object; the reply (an error reply on failure).
inline QDBusMessage invoke(const QDBusObjectPath& object, const char* member, int flags, const QVariantList& args = {})
{
    return call("Invoke", {path(object), QString(member), flags, QVariant::fromValue(args)});
}

inline QVariant result(const QDBusMessage& reply)
{
    return reply.arguments().value(0).value<QDBusVariant>().variant();
}

inline QDBusObjectPath object(const QDBusMessage& reply)
{
    return result(reply).value<QDBusObjectPath>();
}

// The filter that selects the running test alone.
inline QString currentTest()
{
    const ::testing::TestInfo* t = ::testing::UnitTest::GetInstance()->current_test_info();
    return QString::fromUtf8(t->test_suite_name()) + '.' + QString::fromUtf8(t->name());
}

}  // namespace zar::bustest

// The start of a test that drives the built program over a session bus of the test's
// own: skipped without dbus-run-session; outside that bus the test reruns itself inside
// one and ends; inside it, the program `zar` (a QProcess) serves on the bus afterwards.
#define ZAR_SERVE_IN_OWN_SESSION(dir, zar, program)                                                        \
    if (QStandardPaths::findExecutable("dbus-run-session").isEmpty())                                     \
        GTEST_SKIP() << "dbus-run-session is not installed";                                              \
    QTemporaryDir dir;                                                                                     \
    ASSERT_TRUE(dir.isValid());                                                                            \
    if (zar::bustest::rerunInOwnSession(dir, zar::bustest::currentTest().toUtf8().constData()))           \
        return;                                                                                            \
    QProcess zar;                                                                                          \
    ASSERT_TRUE(zar::bustest::startServer(zar, program))
