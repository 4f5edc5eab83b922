// Saves through a temporary file (CFile::modeReplace) into targets a user did not
// expect: pipes, devices and sockets, links in shared folders, names as long as the
// folder takes, and the temporary files a killed save leaves behind; the files a save
// replaces are let go once it is done.
#include "platform/File.h"
#include "support/Patience.h"
#include "support/UnixSocket.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <climits>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr UINT kReplace = CFile::modeCreate | CFile::modeWrite | CFile::typeBinary | CFile::modeReplace;

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeAll(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The names in folder, hidden ones too, without "." and "..".
std::vector<std::string> entries(const std::string& folder)
{
    std::vector<std::string> out;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(d))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                out.emplace_back(e->d_name);
        ::closedir(d);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Saves bytes to path through a replacing file; the error's message, empty on success.
std::string save(const std::string& path, const std::string& bytes)
{
    CFile f;
    CFileException err;
    if (!f.Open(path.c_str(), kReplace, &err))
        return err.m_message.IsEmpty() ? std::string("refused without a message") : err.m_message.str();
    try {
        f.Write(bytes.data(), UINT(bytes.size()));
        f.Close();
    } catch (const CFileException& e) {
        return e.m_message.str();
    }
    return {};
}

constexpr std::size_t kKilledBytes = std::size_t(1) << 20;

// A save of target in a child process, killed once it has written kKilledBytes; the
// name of the file it left in the target's folder (empty when it left none).
std::string killedSave(const std::string& target)
{
    const std::string folder = target.substr(0, target.rfind('/'));
    const std::vector<std::string> before = entries(folder);
    int ready[2];
    if (::pipe(ready) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        CFile f(target.c_str(), kReplace);
        const std::string block(kKilledBytes, 'k');
        f.Write(block.data(), UINT(block.size()));
        f.Flush();
        (void)!::write(ready[1], "r", 1);
        ::pause();
        ::_exit(0);
    }
    char byte = 0;
    const bool wrote = child > 0 && ::read(ready[0], &byte, 1) == 1;
    if (child > 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
    ::close(ready[0]);
    ::close(ready[1]);
    std::vector<std::string> added;
    for (const std::string& e : entries(folder))
        if (std::find(before.begin(), before.end(), e) == before.end())
            added.push_back(e);
    return wrote && added.size() == 1 ? added[0] : std::string();
}

// The files under folder that this process still holds though no folder names them.
std::vector<std::string> heldRemovedFiles(const std::string& folder)
{
    std::vector<std::string> held;
    for (const std::string& fd : entries("/proc/self/fd")) {
        char link[PATH_MAX];
        const ssize_t n = ::readlink(("/proc/self/fd/" + fd).c_str(), link, sizeof link - 1);
        const std::string to(link, n > 0 ? std::size_t(n) : 0);
        if (to.starts_with(folder + "/") && to.ends_with(" (deleted)"))
            held.push_back(to);
    }
    return held;
}

class ReplaceFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    std::string path(const std::string& name) const { return dir.path().toStdString() + "/" + name; }
    QTemporaryDir dir;
};

}  // namespace

TEST_F(ReplaceFileTest, TargetsThatAreNoPlainFileAreRefusedBeforeTheyAreOpened)
{
    // A pipe would hold the save in open() until a reader comes (here one waits, so
    // that a save that opens the pipe ends all the same), a device swallows the
    // drawing, a socket cannot be opened at all. Each is refused, through a link too,
    // and stays what it was.
    const std::string fifo = path("pipe.tkd");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const std::string sock = path("sock.tkd");
    const int s = zar::testing::boundUnixSocket(sock);
    ASSERT_GE(s, 0);
    ASSERT_EQ(::symlink(fifo.c_str(), path("link.tkd").c_str()), 0);

    struct Case {
        std::string target;
        const char* kind;
    } const cases[] = {
        {fifo, "a named pipe"},         {path("link.tkd"), "a named pipe"}, {sock, "a socket"},
        {"/dev/null", "a device"},      {"/dev/zero", "a device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        CFile f;
        CFileException err;
        EXPECT_FALSE(f.Open(c.target.c_str(), kReplace, &err));
        EXPECT_FALSE(f.IsOpen());
        EXPECT_EQ(err.m_cause, CFileException::accessDenied);
        EXPECT_EQ(err.m_message.str(), "Cannot open file '" + c.target + "': it is " + c.kind +
                                           ", not a file a drawing can be saved to");
    }
    char byte;
    EXPECT_EQ(::read(reader, &byte, 1), 0);  // nothing was written into the pipe
    struct stat st {};
    ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(entries(dir.path().toStdString()), (std::vector<std::string>{"link.tkd", "pipe.tkd", "sock.tkd"}));
    ::close(reader);
    ::close(s);
}

TEST_F(ReplaceFileTest, LinksAreFollowedWhereTheKernelWouldFollowThem)
{
    // In a sticky folder that anyone may write to, a link is followed only when it
    // belongs to the saver or to the folder's owner; elsewhere links and chains of
    // links are followed to the file they lead to, which takes the new bytes while
    // the links stay links.
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a link to another user needs root";
    const uid_t other = 4242;
    const std::string victim = path("victim");
    ASSERT_EQ(::mkdir(victim.c_str(), 0700), 0);
    const std::string notes = victim + "/notes.txt";
    for (const char* folder : {"shared", "sharedOther", "open", "plain"})
        ASSERT_EQ(::mkdir(path(folder).c_str(), 0700), 0) << folder;
    ASSERT_EQ(::chmod(path("shared").c_str(), 01777), 0);
    ASSERT_EQ(::chmod(path("sharedOther").c_str(), 01777), 0);
    ASSERT_EQ(::chown(path("sharedOther").c_str(), other, other), 0);
    ASSERT_EQ(::chmod(path("open").c_str(), 0777), 0);  // writable by all, not sticky
    ASSERT_EQ(::mkdir(path("plain/sub").c_str(), 0700), 0);

    struct Case {
        const char* link;  // in the test folder
        const char* to;    // the link's text
        uid_t owner;
        bool followed;
    } const cases[] = {
        {"shared/drawing.tkd", "../victim/notes.txt", other, false},
        {"shared/mine.tkd", "../victim/notes.txt", 0, true},
        {"sharedOther/drawing.tkd", "../victim/notes.txt", other, true},  // the folder's owner
        {"open/drawing.tkd", "../victim/notes.txt", other, true},
        // A chain: a link to a link whose folder is reached through a third link.
        {"plain/second.tkd", "../victim/notes.txt", 0, true},
        {"plain/dirlink", "sub", 0, true},
        {"plain/sub/first.tkd", "../second.tkd", 0, true},
        {"plain/chain.tkd", "dirlink/first.tkd", 0, true},
        // The other user's link reached through the saver's own link is refused too.
        {"plain/toshared.tkd", "../shared/drawing.tkd", 0, false},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(::symlink(c.to, path(c.link).c_str()), 0) << c.link;
        ASSERT_EQ(::lchown(path(c.link).c_str(), c.owner, c.owner), 0) << c.link;
    }
    for (const Case& c : cases) {
        if (std::strcmp(c.link, "plain/dirlink") == 0)
            continue;
        SCOPED_TRACE(c.link);
        writeAll(notes, "secret");
        ASSERT_EQ(::chmod(notes.c_str(), 0600), 0);
        const std::string error = save(path(c.link), "drawing");
        if (c.followed) {
            EXPECT_EQ(error, "");
            EXPECT_EQ(readAll(notes), "drawing");
        } else {
            EXPECT_EQ(error, "Cannot open file '" + path(c.link) +
                                 "': it is a link that another user made in a shared folder, and such a link is "
                                 "not followed");
            EXPECT_EQ(readAll(notes), "secret");
        }
        struct stat st {};
        ASSERT_EQ(::lstat(path(c.link).c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode));
        EXPECT_EQ(entries(victim), std::vector<std::string>{"notes.txt"});
    }
}

TEST_F(ReplaceFileTest, ALoopOfLinksIsRefusedAndAMissingFileThroughALinkIsMade)
{
    ASSERT_EQ(::symlink("b.tkd", path("a.tkd").c_str()), 0);
    ASSERT_EQ(::symlink("a.tkd", path("b.tkd").c_str()), 0);
    EXPECT_EQ(save(path("a.tkd"), "x"), "Cannot open file '" + path("a.tkd") + "': Too many levels of symbolic links");

    ASSERT_EQ(::mkdir(path("out").c_str(), 0700), 0);
    ASSERT_EQ(::symlink("out/new.tkd", path("new.tkd").c_str()), 0);
    EXPECT_EQ(save(path("new.tkd"), "made"), "");
    EXPECT_EQ(readAll(path("out/new.tkd")), "made");
}

TEST_F(ReplaceFileTest, EveryNameTheFolderTakesCanBeSaved)
{
    // The temporary name does not grow with the target's: a name of the longest
    // length the file system allows is saved, made and then replaced.
    const long longest = ::pathconf(dir.path().toUtf8().constData(), _PC_NAME_MAX);
    ASSERT_GT(longest, 40);
    for (long n : {longest - 8, longest - 1, longest}) {
        SCOPED_TRACE(n);
        const std::string name = std::string(std::size_t(n - 4), 'n') + ".tkd";
        EXPECT_EQ(save(path(name), "first"), "");
        EXPECT_EQ(save(path(name), "second"), "");
        EXPECT_EQ(readAll(path(name)), "second");
    }
    const std::string tooLong = std::string(std::size_t(longest - 3), 'n') + ".tkd";
    EXPECT_EQ(save(path(tooLong), "x"), "Cannot open file '" + path(tooLong) + "': File name too long");
}

TEST_F(ReplaceFileTest, ASaveRemovesWhatAKilledSaveOfItsTargetLeft)
{
    // A save killed while it writes leaves its temporary file; the next save of the
    // same target removes it. What is not surely such a file stays: another target's,
    // files of similar names, one of another user, one a running save still writes.
    const std::string target = path("t.tkd");
    writeAll(target, "old");
    writeAll(path("u.tkd"), "u");
    const std::string leftOver = killedSave(target);
    ASSERT_FALSE(leftOver.empty());
    EXPECT_EQ(readAll(target), "old");
    EXPECT_EQ(readAll(path(leftOver)).size(), kKilledBytes);
    const std::string othersLeftOver = killedSave(path("u.tkd"));
    ASSERT_FALSE(othersLeftOver.empty());

    const std::string stem = leftOver.substr(0, leftOver.size() - 6);
    std::vector<std::string> kept = {"t.tkd", "u.tkd", othersLeftOver, ".t.tkd.ABC123", stem + "ab_def", stem + "ABC12"};
    for (std::size_t i = 3; i < kept.size(); ++i)
        writeAll(path(kept[i]), "similar");
    if (::geteuid() == 0) {
        kept.push_back(stem + "OTHER1");
        writeAll(path(kept.back()), "another user's");
        ASSERT_EQ(::chown(path(kept.back()).c_str(), 4242, 4242), 0);
    }
    CFile running(target.c_str(), kReplace);  // a save of the same target still writing

    EXPECT_EQ(save(target, "new"), "");
    EXPECT_EQ(readAll(target), "new");
    const std::vector<std::string> now = entries(dir.path().toStdString());
    EXPECT_EQ(std::count(now.begin(), now.end(), leftOver), 0);
    for (const std::string& k : kept)
        EXPECT_EQ(std::count(now.begin(), now.end(), k), 1) << k;
    // The running save still takes the target's place when it ends.
    writeI32(running, 5);
    running.Close();
    EXPECT_EQ(readAll(target), std::string("\x05\0\0\0", 4));
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(entries(dir.path().toStdString()), kept);
}

TEST_F(ReplaceFileTest, TheFilesSavesReplacedAreLetGoOnceTheyAreDone)
{
    // Each save finds the file the one before it wrote; none of the replaced files stays
    // held by the process once the saves are done.
    const std::string target = path("t.tkd");
    writeAll(target, "first");
    for (int i = 0; i < 5; ++i) {
        const std::string bytes = "save " + std::to_string(i);
        EXPECT_EQ(save(target, bytes), "");
        EXPECT_EQ(readAll(target), bytes);
    }
    EXPECT_TRUE(zar::test::waitUntil([&] { return heldRemovedFiles(dir.path().toStdString()).empty(); }));
    EXPECT_EQ(entries(dir.path().toStdString()), std::vector<std::string>{"t.tkd"});
}
