// The shell session that README.md gives for automation, run exactly as written by
// bash inside a session bus of its own, with the built program as "zar": every
// command's answer (what it prints, errors included) is the one the readme shows
// in the "#" lines below it, and the program ends at the session's "Quit".
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>

#include <csignal>

namespace {

struct Step {
    QString command;
    QStringList answer;  // the lines it prints
};

// The readme's first "sh" block after its mention of the session: each command line
// with the "#" lines right below it as its answer.
std::vector<Step> readmeSession(QString& error)
{
    QFile f(QStringLiteral(ZAR_README));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        error = "cannot read " + f.fileName();
        return {};
    }
    const QString text = QString::fromUtf8(f.readAll());
    const int mention = text.indexOf(QStringLiteral("the test suite runs exactly this one"));
    const int begin = text.indexOf(QStringLiteral("```sh\n"), mention);
    const int end = text.indexOf(QStringLiteral("```"), begin + 6);
    if (mention < 0 || begin < 0 || end < 0) {
        error = "the readme has no automation session";
        return {};
    }
    std::vector<Step> steps;
    bool answering = false;
    for (const QString& line : text.mid(begin + 6, end - begin - 6).split('\n')) {
        if (line.trimmed().isEmpty()) {
            answering = false;
        } else if (line.startsWith('#')) {
            if (answering)
                steps.back().answer << line.mid(1).trimmed();
        } else {
            steps.push_back({line, {}});
            answering = true;
        }
    }
    return steps;
}

TEST(ReadmeSessionTest, TheReadmesBusctlSessionAnswersAsTheReadmeShows)
{
    for (const char* tool : {"dbus-run-session", "busctl", "gdbus", "bash"})
        if (QStandardPaths::findExecutable(tool).isEmpty())
            GTEST_SKIP() << tool << " is not installed";
    QString error;
    const std::vector<Step> steps = readmeSession(error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_GE(steps.size(), 10u);
    ASSERT_EQ(steps.front().command, QStringLiteral("zar -Automation &"));

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString bin = dir.filePath("bin");
    ASSERT_TRUE(QDir().mkpath(bin));
    ASSERT_TRUE(QFile::link(QStringLiteral(ZAR_BINARY), bin + "/zar"));
    const QString runtime = dir.filePath("runtime");
    ASSERT_TRUE(QDir().mkpath(runtime));
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // Each command exactly as written, its output (both streams) kept apart.
    QString script;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        script += QStringLiteral("{ %1\n} > answer%2 2>&1\n").arg(steps[i].command).arg(i);
        if (i == 0)
            script += QStringLiteral("echo $! > zar.pid\n");
    }
    script += QStringLiteral("wait $(cat zar.pid); echo $? > zar.status\n");
    QFile file(dir.filePath("session.sh"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(script.toUtf8());
    file.close();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PATH", bin + ":" + env.value("PATH"));
    env.insert("HOME", dir.path());
    env.insert("XDG_DATA_HOME", dir.filePath("data"));
    env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
    env.insert("XDG_RUNTIME_DIR", runtime);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.remove("DBUS_SESSION_BUS_ADDRESS");
    QProcess session;
    session.setProcessEnvironment(env);
    session.setWorkingDirectory(dir.path());
    session.setProcessChannelMode(QProcess::MergedChannels);
    session.start(QStandardPaths::findExecutable("dbus-run-session"), {"--", "bash", file.fileName()});
    const bool finished = session.waitForFinished(120000);
    if (!finished) {
        session.kill();
        session.waitForFinished(5000);
    }
    // A program left running (the session did not end it) is ended here.
    QFile pid(dir.filePath("zar.pid"));
    if (!QFile::exists(dir.filePath("zar.status")) && pid.open(QIODevice::ReadOnly)) {
        const int n = QString::fromUtf8(pid.readAll()).trimmed().toInt();
        if (n > 0)
            ::kill(n, SIGKILL);
    }
    ASSERT_TRUE(finished) << QString::fromLocal8Bit(session.readAll()).toStdString();

    for (std::size_t i = 0; i < steps.size(); ++i) {
        QFile answer(dir.filePath(QStringLiteral("answer%1").arg(i)));
        ASSERT_TRUE(answer.open(QIODevice::ReadOnly | QIODevice::Text)) << steps[i].command.toStdString();
        QStringList lines = QString::fromUtf8(answer.readAll()).split('\n');
        if (!lines.isEmpty() && lines.back().isEmpty())
            lines.removeLast();
        for (QString& l : lines)
            l = l.trimmed();
        EXPECT_EQ(lines.join('\n').toStdString(), steps[i].answer.join('\n').toStdString())
            << "after: " << steps[i].command.toStdString();
    }
    QFile status(dir.filePath("zar.status"));
    ASSERT_TRUE(status.open(QIODevice::ReadOnly)) << "the program did not end";
    EXPECT_EQ(QString::fromUtf8(status.readAll()).trimmed(), QStringLiteral("0"));
    EXPECT_GT(QFileInfo(dir.filePath("drawing.tkd")).size(), 0);
}

}  // namespace
