// The program as a whole: its reading of the command line, the File menu's send
// item, and the built program run with the registration switches and as an
// automation server on a private session bus.
#include "BusSession.h"
#include "app/zar.h"
#include "platform/DBusAutomation.h"
#include "support/Patience.h"

#include <QAction>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The command line and menu cases call CCommandLineInfo and CZarApp directly in this process,
// while the registration and automation cases start the binary as a child and judge it by its
// exit, the activation file or its D-Bus replies. Runs within one registration test share a
// temporary home, so one run can undo what the run before it wrote. The automation case depends on
// order: the server must be up first, the path from CreateObject goes into the later calls, and
// Quit comes last because the process ends on it.
const QString kProgram = QStringLiteral(ZAR_BINARY);

TEST(CommandLineTest, SwitchesFilesAndPaths)
{
    struct Case {
        QStringList args;
        CCommandLineInfo::ShellCommand command;
        bool embedded, automated, splash;
        const char* file;
    } cases[] = {
        {{}, CCommandLineInfo::FileNew, false, false, true, ""},
        {{"a.tkd"}, CCommandLineInfo::FileOpen, false, false, true, "a.tkd"},
        {{"/home/u/a.tkd"}, CCommandLineInfo::FileOpen, false, false, true, "/home/u/a.tkd"},
        {{"-Automation"}, CCommandLineInfo::FileNew, false, true, false, ""},
        {{"/embedding"}, CCommandLineInfo::FileNew, true, false, false, ""},
        {{"-Unregister"}, CCommandLineInfo::AppUnregister, false, false, true, ""},
        {{"-x", "b.tkd", "c.tkd"}, CCommandLineInfo::FileOpen, false, false, true, "b.tkd"},
    };
    // The last row shows that an unknown switch is passed over and the first of two files wins: -x
    // b.tkd c.tkd opens b.tkd. A leading slash alone makes no switch either, as /home/u/a.tkd
    // stays a file while /embedding is taken as a switch.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        CCommandLineInfo info;
        info.ParseCommandLine(c.args);
        EXPECT_EQ(info.m_nShellCommand, c.command);
        EXPECT_EQ(info.m_bRunEmbedded, c.embedded);
        EXPECT_EQ(info.m_bRunAutomated, c.automated);
        EXPECT_EQ(info.m_bShowSplash, c.splash);
        EXPECT_EQ(info.m_strFileName, CString(c.file));
    }
}

// A separator is written as "-", so the expected lists also fix where it stands.
QStringList texts(QMenu& m)
{
    QStringList out;
    for (QAction* a : m.actions())
        out << (a->isSeparator() ? QString("-") : a->text());
    return out;
}

TEST(SendItemTest, GoesBeforeTheLastItemOnce)
{
    QMenu file;
    file.addAction("&New");
    file.addAction("E&xit");
    CZarApp::addSendItem(&file);
    EXPECT_EQ(texts(file), QStringList({"&New", "Sen&d...", "-", "E&xit"}));
    CZarApp::addSendItem(&file);
    EXPECT_EQ(texts(file), QStringList({"&New", "Sen&d...", "-", "E&xit"}));

    // An item already there without a separator counts as present: nothing is added, not even the
    // separator.
    QMenu other;
    other.addAction("Sen&d...");
    other.addAction("E&xit");
    CZarApp::addSendItem(&other);
    EXPECT_EQ(texts(other), QStringList({"Sen&d...", "E&xit"}));
}

using zar::bustest::homeIn;

class RegistrationTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Runs the program; false when it is still running after ms (it is then ended).
    bool run(const QStringList& args, int ms = zar::test::kPatienceMs)
    {
        // Must be set before start(), which hands it to the child; serviceFile() looks for the
        // result under the same dir.
        process.setProcessEnvironment(homeIn(dir));
        process.start(kProgram, args);
        // False also covers a program that could not be started.
        if (!process.waitForStarted(zar::test::kPatienceMs))
            return false;
        if (process.waitForFinished(ms))
            return true;
        // Waiting after the kill lets the process object reach its ended state before it is
        // started again or destroyed.
        process.kill();
        process.waitForFinished(5000);
        return false;
    }

    QString serviceFile() const { return dir.path() + "/data/dbus-1/services/org.toskzar.ToskZAR.service"; }

    // Declared before process, so it is destroyed after it and the directory outlives the child.
    QTemporaryDir dir;
    QProcess process;
};

TEST_F(RegistrationTest, RegServerWritesTheActivationFileAndEnds)
{
    ASSERT_TRUE(run({"-RegServer"}));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    QFile f(serviceFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The whole file is compared, so key order, the absolute path and the final newline all count.
    const QString expected = "[D-BUS Service]\nName=org.toskzar.ToskZAR\nExec=" +
                             QFileInfo(kProgram).absoluteFilePath() + " -Automation\n";
    EXPECT_EQ(QString::fromUtf8(f.readAll()), expected);
}

TEST_F(RegistrationTest, UnregServerRemovesItInAnyCase)
{
    // Each spelling registers afresh, and the file is checked to exist first, so its absence
    // afterwards is the switch's doing.
    for (const QString& sw : {QString("/UnregServer"), QString("-unregserver")}) {
        SCOPED_TRACE(sw.toStdString());
        ASSERT_TRUE(run({"-RegServer"}));
        ASSERT_TRUE(QFile::exists(serviceFile()));
        ASSERT_TRUE(run({sw}));
        EXPECT_EQ(process.exitCode(), 0);
        EXPECT_FALSE(QFile::exists(serviceFile()));
    }
}

// Here the timeout is the pass: a switch that took effect would end the program, as in the tests
// above. A pass spends the full 1500 ms.
TEST_F(RegistrationTest, ASwitchFollowedByAFileIsNoSwitch)
{
    // The program starts normally and keeps running until it is closed; a normal start
    // registers nothing with the session bus.
    EXPECT_FALSE(run({"/RegServer", dir.path() + "/none.tkd"}, 1500));
    EXPECT_FALSE(QFile::exists(serviceFile()));
}

// A failure or timeout comes back as an error message, so callers check type() before they read
// arguments. sessionBus() connects on first use and keeps that connection, so the bus must be in
// place before the first call.
QDBusMessage automationCall(const char* method, const QVariantList& args)
{
    QDBusMessage m = QDBusMessage::createMethodCall(CDBusAutomationServer::kServiceName,
                                                    CDBusAutomationServer::kObjectPath,
                                                    CDBusAutomationServer::kInterface, method);
    m.setArguments(args);
    return QDBusConnection::sessionBus().call(m, QDBus::Block, zar::test::kPatienceMs);
}

TEST(AutomationTest, AnAutomationStartAnswersACallAndQuitEndsIt)
{
    ZAR_SERVE_IN_OWN_SESSION(dir, zar, kProgram);

    const QDBusMessage created = automationCall("CreateObject", {QString("ToskZAR.Document")});
    ASSERT_EQ(created.type(), QDBusMessage::ReplyMessage) << created.errorMessage().toStdString();
    const QDBusObjectPath document = created.arguments().at(0).value<QDBusObjectPath>();

    const QDBusMessage id = automationCall("GetIDsOfNames", {QVariant::fromValue(document), QString("Quit")});
    ASSERT_EQ(id.type(), QDBusMessage::ReplyMessage) << id.errorMessage().toStdString();
    EXPECT_EQ(id.arguments().at(0).toInt(), 4);

    const QDBusMessage utils =
        automationCall("Invoke", {QVariant::fromValue(document), QString("Utils"), 2, QVariant::fromValue(QVariantList())});
    ASSERT_EQ(utils.type(), QDBusMessage::ReplyMessage) << utils.errorMessage().toStdString();
    // The reply's argument is a D-Bus variant, so the object path is unwrapped in two steps.
    const QVariant object = utils.arguments().at(0).value<QDBusVariant>().variant();
    EXPECT_NE(object.value<QDBusObjectPath>().path(), QString("/"));

    const QDBusMessage quit =
        automationCall("Invoke", {QVariant::fromValue(document), QString("Quit"), 1, QVariant::fromValue(QVariantList())});
    ASSERT_EQ(quit.type(), QDBusMessage::ReplyMessage) << quit.errorMessage().toStdString();
    // zar is the process here, yet zar::test still resolves, because a name before :: is looked up
    // only among namespaces and types.
    ASSERT_TRUE(zar.waitForFinished(zar::test::kPatienceMs));
    EXPECT_EQ(zar.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(zar.exitCode(), 0);
}

}  // namespace
