// The built program asked to save where a save must not go: into a named pipe no one
// reads, which would hold it in open() for good, and through another user's link in a
// shared sticky folder. It is driven over a session bus of the test's own, and every
// call has a time limit, so that a program that hangs fails the test and is ended.
#include "BusSession.h"
#include "support/Patience.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kProgram = QStringLiteral(ZAR_BINARY);

// Calls member of the document's object at path (under the document) with args, and
// waits at most 15 s for the answer.
QDBusMessage callMember(const char* object, const char* member, const QVariantList& args)
{
    const QString interface = QStringLiteral("org.toskzar.ToskZAR.") + QString::fromLatin1(object).section('/', -1);
    QDBusMessage m = QDBusMessage::createMethodCall(CDBusAutomationServer::kServiceName,
                                                    QStringLiteral("/org/toskzar/ToskZAR/Document/") + object,
                                                    interface, member);
    m.setArguments(args);
    return QDBusConnection::sessionBus().call(m, QDBus::Block, zar::test::kPatienceMs);
}

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The program still answers a drawing call, then ends at Quit.
void expectAnswersAndQuits(QProcess& zar)
{
    const QDBusMessage line = callMember("Canvas/Drawing", "AddLine", {0.0, 0.0, 10.0, 5.0});
    EXPECT_EQ(line.type(), QDBusMessage::ReplyMessage) << line.errorMessage().toStdString();
    QDBusMessage quit = QDBusMessage::createMethodCall(CDBusAutomationServer::kServiceName,
                                                       "/org/toskzar/ToskZAR/Document", "org.toskzar.ToskZAR.Document",
                                                       "Quit");
    QDBusConnection::sessionBus().call(quit, QDBus::Block, zar::test::kPatienceMs);
    EXPECT_TRUE(zar.waitForFinished(zar::test::kPatienceMs));
}

TEST(SaveTargetProgramTest, ASaveIntoAPipeIsRefusedAndTheProgramGoesOnAnswering)
{
    ZAR_SERVE_IN_OWN_SESSION(dir, zar, kProgram);
    const std::string fifo = dir.path().toStdString() + "/drawing.tkd";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    const QDBusMessage saved = callMember("Canvas", "Save", {QString::fromStdString(fifo)});
    ASSERT_EQ(saved.type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(saved.errorMessage().toStdString(),
              "Cannot open file '" + fifo + "': it is a named pipe, not a file a drawing can be saved to (0x80004005)");
    struct stat st {};
    ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    expectAnswersAndQuits(zar);
}

TEST(SaveTargetProgramTest, AnotherUsersLinkInASharedFolderDoesNotRedirectASave)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a link to another user needs root";
    ZAR_SERVE_IN_OWN_SESSION(dir, zar, kProgram);
    // The other user's link drawing.tkd -> ../victim/notes.txt in a folder like the
    // system's temporary folder; the victim's folder and file are the saver's own.
    const std::string root = dir.path().toStdString();
    const std::string shared = root + "/shared", victim = root + "/victim", notes = victim + "/notes.txt";
    ASSERT_EQ(::mkdir(shared.c_str(), 01777), 0);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    ASSERT_EQ(::mkdir(victim.c_str(), 0700), 0);
    {
        std::ofstream out(notes, std::ios::binary);
        out << "private notes";
    }
    ASSERT_EQ(::chmod(notes.c_str(), 0600), 0);
    const std::string link = shared + "/drawing.tkd";
    ASSERT_EQ(::symlink("../victim/notes.txt", link.c_str()), 0);
    ASSERT_EQ(::lchown(link.c_str(), 4242, 4242), 0);

    const QDBusMessage saved = callMember("Canvas", "Save", {QString::fromStdString(link)});
    ASSERT_EQ(saved.type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(saved.errorMessage().toStdString(),
              "Cannot open file '" + link +
                  "': it is a link that another user made in a shared folder, and such a link is not followed (0x80004005)");
    EXPECT_EQ(readAll(notes), "private notes");
    // A name of the saver's own in the same folder is saved.
    const QDBusMessage own = callMember("Canvas", "Save", {QString::fromStdString(shared + "/mine.tkd")});
    EXPECT_EQ(own.type(), QDBusMessage::ReplyMessage) << own.errorMessage().toStdString();
    EXPECT_GT(readAll(shared + "/mine.tkd").size(), 0u);
    expectAnswersAndQuits(zar);
}

}  // namespace
