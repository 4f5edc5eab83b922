// Two runs of the program with the same process id, as every run in a container has:
// the first autosaves and is killed, the second autosaves and ends normally. The second
// must tell the first one's copy from its own, and leave it for the user. Each run is
// this test program in a process id namespace of its own, with a time limit.
#include "ViewFixture.h"

#include "figures/Line.h"
#include "support/Patience.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>

using zar::viewtest::ViewTest;

namespace {

constexpr const char* kRunVariable = "ZAR_AUTOSAVE_RUN";

// One run inside the namespace: "crash" autosaves a drawing of one line and is killed,
// "quit" lists the copies left over at its start on standard output, autosaves a
// drawing of two lines and ends normally. It is registered only inside such a run, so
// that no other run of the test program lists a test that could only skip.
class AutosaveRun : public ViewTest {
public:
    void TestBody() override;
};

const bool kRunRegistered = [] {
    if (qEnvironmentVariableIsEmpty(kRunVariable))
        return false;
    ::testing::RegisterTest("AutosaveRun", "Run", nullptr, nullptr, __FILE__, __LINE__,
                            []() -> ViewTest* { return new AutosaveRun; });
    return true;
}();

void AutosaveRun::TestBody()
{
    const QString how = qEnvironmentVariable(kRunVariable);
    if (how == "quit") {
        for (const CString& c : CZarView::leftOverAutosaves())
            std::printf("left over: %s\n", c.c_str());
    }
    std::printf("pid %lld\n", static_cast<long long>(QCoreApplication::applicationPid()));
    std::fflush(stdout);
    const int lines = how == "crash" ? 1 : 2;
    for (int i = 0; i < lines; ++i)
        draw->create(new CLine(CVector(10.0 * i, 0, 0, 1), CVector(10.0 * i + 5, 5, 0, 1)));
    ASSERT_TRUE(view->autosave());
    if (how == "crash")
        std::raise(SIGKILL);  // the run dies without ending normally
}

// Runs this program's AutosaveRun.Run as `how` in a process id namespace of its own,
// as the first child of a shell (the namespace's first process ignores a kill), with
// the user's data folder in data; its standard output, or an empty text when it could
// not run or took longer than a minute (it is then ended).
QString runInOwnNamespace(const QString& how, const QString& data)
{
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kRunVariable, how);
    env.insert("XDG_DATA_HOME", data);
    run.setProcessEnvironment(env);
    run.start(QStandardPaths::findExecutable("unshare"),
              {"--pid", "--fork", "--kill-child", "sh", "-c", "\"$0\" --gtest_filter=AutosaveRun.Run; echo \"exit $?\"",
               QCoreApplication::applicationFilePath()});
    if (!run.waitForStarted(zar::test::kPatienceMs))
        return {};
    if (!run.waitForFinished(zar::test::kPatienceMs)) {
        run.kill();
        run.waitForFinished(5000);
        return {};
    }
    return QString::fromLocal8Bit(run.readAllStandardOutput());
}

bool pidNamespacesWork()
{
    if (QStandardPaths::findExecutable("unshare").isEmpty())
        return false;
    QProcess probe;
    probe.start(QStandardPaths::findExecutable("unshare"), {"--pid", "--fork", "--kill-child", "true"});
    return probe.waitForFinished(zar::test::kPatienceMs) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
}

}  // namespace

TEST(AutosaveRunsTest, ALaterRunWithTheSamePidLeavesACrashedRunsCopyAndNamesIt)
{
    if (!qEnvironmentVariable(kRunVariable).isEmpty())
        GTEST_SKIP() << "inside a run";
    if (!pidNamespacesWork())
        GTEST_SKIP() << "process id namespaces are not available (unshare --pid needs privileges)";
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    const QString folder = data.path() + "/TosskZAR";

    const QString first = runInOwnNamespace("crash", data.path());
    ASSERT_TRUE(first.contains("exit 137\n")) << first.toStdString();  // killed
    const QStringList copies = QDir(folder).entryList(QStringList() << "temp000-*.tkd", QDir::Files);
    ASSERT_EQ(copies.size(), 1) << copies.join(' ').toStdString();
    const QString crashed = folder + "/" + copies[0];
    QFile crashedFile(crashed);
    ASSERT_TRUE(crashedFile.open(QIODevice::ReadOnly));
    const QByteArray kept = crashedFile.readAll();
    crashedFile.close();

    const QString second = runInOwnNamespace("quit", data.path());
    ASSERT_TRUE(second.contains("exit 0\n")) << second.toStdString();
    // Both runs had the same process id.
    const QRegularExpression pid("pid (\\d+)\n");
    ASSERT_TRUE(pid.match(first).hasMatch());
    EXPECT_EQ(pid.match(first).captured(1), pid.match(second).captured(1));
    // The second run named the first one's copy at its start, and left it as it was.
    EXPECT_TRUE(second.contains("left over: " + crashed + "\n")) << second.toStdString();
    ASSERT_TRUE(crashedFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(crashedFile.readAll(), kept);
    // Its own copy went at its normal end.
    EXPECT_EQ(QDir(folder).entryList(QStringList() << "temp000-*.tkd", QDir::Files), QStringList({copies[0]}));
}
