// Binary and text files: exact little-endian bytes of the field writers, the
// errors of cut-off and corrupt records, disk files, text lines and folder listing.
#include "platform/File.h"
#include "support/UnixSocket.h"
#include "platform/FileFind.h"
#include "platform/MemFile.h"
#include "platform/Message.h"
#include "platform/StdioFile.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// One field of every kind, with the bytes worked out by hand (IEEE 754, little end first).
void writeSample(CFile& f)
{
    // The order and widths here are repeated in kSampleBytes and expectSample; a change to one
    // must be made in all three.
    writeI32(f, 1);
    writeI32(f, -2);
    writeU8(f, 0xAB);
    writeI16(f, -3);
    writeU32(f, 0x01020304u);
    writeF32(f, 1.0f);
    writeF64(f, 1.0);
    writeF64(f, -2.5);
    writeStr(f, "ab");
    writeStr(f, "");
}

// Strings are a four-byte count and then the characters, with no end mark. Negative numbers are
// two's complement, so -3 in 16 bits is 0xFFFD, stored FD FF. For -2.5 = -1.25 * 2, the exponent
// 1023 + 1 with the sign bit gives 0xC00 and the fraction .25 gives 4, so the top bytes are C0 04
// and come last.
const Bytes kSampleBytes = {
    0x01, 0x00, 0x00, 0x00,                          // 1
    0xFE, 0xFF, 0xFF, 0xFF,                          // -2
    0xAB,                                            // 0xAB
    0xFD, 0xFF,                                      // -3
    0x04, 0x03, 0x02, 0x01,                          // 0x01020304
    0x00, 0x00, 0x80, 0x3F,                          // 1.0f
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F,  // 1.0
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0xC0,  // -2.5
    0x02, 0x00, 0x00, 0x00, 0x61, 0x62,              // "ab"
    0x00, 0x00, 0x00, 0x00,                          // ""
};

// The floating-point values are exact in binary, so plain equality is right. The last check
// catches a reader that takes too few bytes for the final field.
void expectSample(CFile& f)
{
    EXPECT_EQ(readI32(f), 1);
    EXPECT_EQ(readI32(f), -2);
    EXPECT_EQ(readU8(f), 0xAB);
    EXPECT_EQ(readI16(f), -3);
    EXPECT_EQ(readU32(f), 0x01020304u);
    EXPECT_EQ(readF32(f), 1.0f);
    EXPECT_EQ(readF64(f), 1.0);
    EXPECT_EQ(readF64(f), -2.5);
    EXPECT_EQ(readStr(f), "ab");
    EXPECT_EQ(readStr(f), "");
    EXPECT_EQ(f.GetPosition(), f.GetLength());
}

// Reads through the standard library, not CFile, so a mistake shared by CFile's reading and
// writing cannot hide. A file that cannot be opened gives an empty vector.
Bytes fileBytes(const QString& path)
{
    std::ifstream in(path.toStdString(), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const QString& path, const std::string& bytes)
{
    std::ofstream out(path.toStdString(), std::ios::binary);
    out << bytes;
}

class DiskFileTest : public ::testing::Test {
protected:
    QString path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
    // Each test gets a new folder, which is removed with its contents when the fixture goes away.
    QTemporaryDir dir;
};

// Opens each path with its flags in a child process that an alarm ends after 10 s, so
// that an open waiting on a pipe fails the test instead of holding it: per case the
// error's message, or "opened"; a last line tells when the child did not end itself.
std::vector<std::string> opensInAChild(const std::vector<std::pair<std::string, UINT>>& cases)
{
    // The pipe is made before the fork so that both processes hold it; the child writes its lines
    // into one end and the parent reads them from the other.
    int out[2];
    if (::pipe(out) != 0)
        return {"no pipe"};
    // Opening happens in a separate process because a blocked open could not be stopped from
    // within the test. The child leaves by _exit, which skips the exit handlers and the output
    // buffers it inherited from the test program.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(out[0]);
        ::alarm(10);
        for (const auto& [path, flags] : cases) {
            CFile f;
            CFileException err;
            // One line per case, sent at once and not collected, so that the results before a
            // hanging case still reach the parent when the alarm strikes.
            const std::string line = (f.Open(path.c_str(), flags, &err) ? std::string("opened") : err.m_message.str()) + "\n";
            (void)!::write(out[1], line.data(), line.size());
        }
        ::_exit(0);
    }
    ::close(out[1]);
    std::string all;
    char buffer[512];
    // The parent closed its own writing end first; otherwise the read would not see the end of the
    // data after the child is gone. Reading comes before waitpid so that a child with much to say
    // cannot block on a full pipe.
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        all.append(buffer, std::size_t(n));
    ::close(out[0]);
    int status = 0;
    if (child > 0)
        ::waitpid(child, &status, 0);
    std::vector<std::string> lines;
    // Cuts at each line end: "a\nb\n" is cut at 1 and 3 and gives "a" and "b". A last piece
    // without a line end, left by a child stopped in mid-write, is dropped.
    for (std::size_t at = 0, end; (end = all.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(all.substr(at, end - at));
    // An alarm ends the child by signal, so WIFEXITED is false. A failed fork leaves status at 0,
    // which looks like a normal exit, and is therefore tested through child.
    if (child <= 0 || !WIFEXITED(status))
        lines.push_back("the child was ended");
    return lines;
}

}  // namespace

TEST(MemFileTest, FieldsRoundTripWithExactLittleEndianBytes)
{
    CMemFile out;
    writeSample(out);
    EXPECT_EQ(out.bytes(), kSampleBytes);

    CMemFile in(out.bytes());
    expectSample(in);
}

TEST(MemFileTest, ShortReadReturnsTheBytesLeftAndFieldReadersThrowEndOfFile)
{
    CMemFile f(Bytes{1, 2, 3});
    uint8_t buf[8] = {};
    // Read itself does not treat the end as an error: asked for 8 bytes it returns the 3 there
    // are, then 0. Turning a short count into an exception is the work of the field readers.
    EXPECT_EQ(f.Read(buf, 8), 3u);
    EXPECT_EQ(buf[2], 3);
    EXPECT_EQ(f.Read(buf, 8), 0u);

    // A cut-off int32 (three of four bytes) is a corrupt record.
    f.SeekToBegin();
    try {
        readI32(f);
        FAIL() << "readI32 past the end did not throw";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::endOfFile);
    }
    CMemFile empty;
    EXPECT_THROW(readF64(empty), CFileException);
    EXPECT_THROW(readU8(empty), CFileException);
}

TEST(MemFileTest, ReadStrRejectsCountsThatDoNotFitTheRestOfTheFile)
{
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // The counts are 2147483647 with nothing after it, -1, and 3 with two bytes left. All must be
    // refused as an invalid file, a different cause from the end-of-file of a cut-off number.
    const Case cases[] = {
        {"huge count, nothing behind it", {0xFF, 0xFF, 0xFF, 0x7F}},
        {"negative count", {0xFF, 0xFF, 0xFF, 0xFF, 'a'}},
        {"one byte too few", {0x03, 0x00, 0x00, 0x00, 'a', 'b'}},
    };
    for (const Case& c : cases) {
        // The memory file is given a name so that the test can see it in the exception's text.
        CMemFile f(c.bytes, "cut.tkd");
        try {
            readStr(f);
            ADD_FAILURE() << c.what << ": no exception";
        } catch (const CFileException& e) {
            EXPECT_EQ(e.m_cause, CFileException::invalidFile) << c.what;
            EXPECT_NE(std::string(e.what()).find("cut.tkd"), std::string::npos) << c.what << ": " << e.what();
        }
    }
}

TEST(MemFileTest, SeekWriteAndSetLength)
{
    CMemFile f;
    // Seeking past the end is allowed and adds nothing by itself; the write then fills bytes 0 and
    // 1 with zeros and puts 7 at 2.
    f.Seek(2, CFile::begin);
    writeU8(f, 7);  // a gap left by seeking past the end is zeros
    EXPECT_EQ(f.bytes(), (Bytes{0, 0, 7}));
    f.Seek(-2, CFile::end);
    writeU8(f, 5);  // overwrites in place
    EXPECT_EQ(f.bytes(), (Bytes{0, 5, 7}));
    // The last write was at 1 and left the position at 2, so one step back is 1. Five more back
    // would be -4, before the start, and throws.
    EXPECT_EQ(f.Seek(-1, CFile::current), 1);
    EXPECT_THROW(f.Seek(-5, CFile::current), CFileException);
    f.SetLength(1);
    EXPECT_EQ(f.GetLength(), 1u);
    EXPECT_EQ(f.GetPosition(), 1u);
    EXPECT_EQ(f.SeekToEnd(), 1);
}

TEST_F(DiskFileTest, FieldsRoundTripThroughARealFile)
{
    const QString p = path("sample.tkd");
    {
        // Closed before the bytes are compared, since until then some of them may still be in the
        // buffer.
        CFile f(p.toUtf8().constData(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
        writeSample(f);
        EXPECT_EQ(f.GetLength(), kSampleBytes.size());  // buffered bytes count
        f.Close();
    }
    EXPECT_EQ(fileBytes(p), kSampleBytes);

    CFile f(p.toUtf8().constData(), CFile::modeRead | CFile::typeBinary);
    EXPECT_EQ(f.GetFileName(), "sample.tkd");
    expectSample(f);
    EXPECT_THROW(readI32(f), CFileException);
}

TEST_F(DiskFileTest, CreateTruncatesUnlessNoTruncateAndReadWriteMixes)
{
    const QString p = path("mix.bin");
    writeBytes(p, "abcdef");
    const std::string name = p.toStdString();
    {
        // modeNoTruncate keeps the six bytes that modeCreate alone would drop, as the second
        // opening below shows.
        CFile f(name.c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite);
        EXPECT_EQ(f.GetLength(), 6u);
        char c = 0;
        EXPECT_EQ(f.Read(&c, 1), 1u);
        EXPECT_EQ(c, 'a');
        // Reading and writing share one position and may alternate without a seek between them:
        // 'a' is read at 0, X replaces 'b' at 1, and the next read gives 'c' from 2. Cutting to
        // four bytes then leaves "aXcd".
        f.Write("X", 1);  // at position 1
        EXPECT_EQ(f.Read(&c, 1), 1u);
        EXPECT_EQ(c, 'c');
        f.SetLength(4);
    }
    EXPECT_EQ(fileBytes(p), (Bytes{'a', 'X', 'c', 'd'}));
    {
        // Nothing is written; opening with modeCreate is enough to empty the file.
        CFile f(name.c_str(), CFile::modeCreate | CFile::modeWrite);
    }
    EXPECT_TRUE(fileBytes(p).empty());

    CFile::Rename(name.c_str(), path("moved.bin").toUtf8().constData());
    CFile::Remove(path("moved.bin").toUtf8().constData());
    EXPECT_FALSE(QFile::exists(path("moved.bin")));
    EXPECT_THROW(CFile::Remove(path("moved.bin").toUtf8().constData()), CFileException);
}

TEST_F(DiskFileTest, OpenFailureNamesTheFileAndTheReason)
{
    struct Case {
        QString file;
        int cause;
        const char* reason;
    };
    // A missing folder counts as a missing file, while a folder opened as a file is an access
    // error. The reasons are the system's own texts.
    const Case cases[] = {
        {path("missing.tkd"), CFileException::fileNotFound, "No such file or directory"},
        {path("nofolder/x.tkd"), CFileException::fileNotFound, "No such file or directory"},
        {dir.path(), CFileException::accessDenied, "Is a directory"},
    };
    for (const Case& c : cases) {
        const std::string name = c.file.toStdString();
        CFile f;
        CFileException err;
        // With an exception object to fill, Open returns false and does not throw. The constructor
        // at the end has no such way out and throws for the same failure.
        EXPECT_FALSE(f.Open(name.c_str(), CFile::modeRead, &err)) << name;
        EXPECT_FALSE(f.IsOpen());
        EXPECT_EQ(err.m_cause, c.cause) << name;
        EXPECT_EQ(err.m_strFileName, name.c_str());
        CString text;
        EXPECT_TRUE(err.GetErrorMessage(text));
        EXPECT_EQ(text, ("Cannot open file '" + name + "': " + c.reason).c_str());
    }
    EXPECT_THROW(CFile(path("missing.tkd").toUtf8().constData(), CFile::modeRead), CFileException);
}

TEST_F(DiskFileTest, AReplacingFileTakesTheTargetsPlaceOnlyWhenClosed)
{
    // Until Close the target keeps its bytes and the new ones wait in a hidden file
    // beside it; Abort, or a destructor before Close, leaves the target as it was.
    // Binary and text files alike, and the path the file reports is the target's.
    const QString p = path("t.tkd");
    const std::string name = p.toStdString();
    const UINT replace = CFile::modeCreate | CFile::modeWrite | CFile::modeReplace;
    // Hidden files are counted too, so the target and the waiting file beside it make 2, and a
    // leftover after the end would show.
    auto entries = [&] { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(); };
    enum class End { close, abort, destroy };
    for (End end : {End::destroy, End::abort, End::close}) {
        writeBytes(p, "old");
        {
            CStdioFile f(name.c_str(), replace | CFile::typeText);
            EXPECT_EQ(f.GetFilePath(), name.c_str());
            f.WriteString("new\n");
            // Flushing sends the new text out of the buffer, so the old bytes in the target prove
            // that it went to another file and is not just waiting in memory.
            f.Flush();
            EXPECT_EQ(fileBytes(p), (Bytes{'o', 'l', 'd'}));
            EXPECT_EQ(entries(), 2);
            if (end == End::close)
                f.Close();
            else if (end == End::abort)
                f.Abort();
        }
        // However the file ended, the hidden one must be gone: it has become the target after
        // Close and is removed after Abort or the destructor.
        EXPECT_EQ(entries(), 1);
        EXPECT_EQ(fileBytes(p), end == End::close ? (Bytes{'n', 'e', 'w', '\n'}) : (Bytes{'o', 'l', 'd'}));
    }
    // A new name is created the same way.
    const std::string fresh = path("fresh.tkd").toStdString();
    CFile f(fresh.c_str(), replace | CFile::typeBinary);
    writeI32(f, 7);
    // Until Close there is no file under the new name, not even an empty one, so another reader
    // cannot find it half written.
    EXPECT_FALSE(QFile::exists(path("fresh.tkd")));
    f.Close();
    EXPECT_EQ(fileBytes(path("fresh.tkd")), (Bytes{7, 0, 0, 0}));
}

TEST(FileWriteErrorTest, FullDiskIsReportedNeverLostSilently)
{
    if (!QFile::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    const char* kNoSpace = "Cannot write file '/dev/full': No space left on device";
    const std::string block(64 * 1024, 'x');  // more than the stream buffer
    {
        CStdioFile f("/dev/full", CFile::modeCreate | CFile::modeWrite | CFile::typeText);
        try {
            // The text does not fit the buffer, so part of it must reach the device during this
            // call and the error appears here and not at Close.
            f.WriteString(block.c_str());
            ADD_FAILURE() << "a write to a full disk did not throw";
        } catch (const CFileException& e) {
            EXPECT_EQ(e.m_cause, CFileException::diskFull);
            EXPECT_STREQ(e.what(), kNoSpace);
        }
    }
    {
        // Small output waits in the buffer: Close reports it...
        CFile f("/dev/full", CFile::modeCreate | CFile::modeWrite);
        // Four bytes fit the buffer, so this succeeds even though the disk is full; the failure
        // comes out when the buffer is emptied.
        writeI32(f, 1);
        EXPECT_THROW(f.Close(), CFileException);
    }
    // Set up only for the last block, where the error arises in a destructor. Throwing from there
    // could end the program, so the message goes to the sink, which keeps it for the test.
    CCaptureMessageSink capture;
    CMessageSinkScope scope(&capture);
    {
        // ... and a file left to its destructor shows it in a message box.
        CFile f("/dev/full", CFile::modeCreate | CFile::modeWrite);
        writeI32(f, 1);
    }
    ASSERT_EQ(capture.messages.size(), 1u);
    EXPECT_EQ(capture.messages[0], kNoSpace);
}

TEST_F(DiskFileTest, StdioFileReadsLfAndCrLfLinesAndWritesTextAsIs)
{
    const QString p = path("lines.dxf");
    writeBytes(p, "  0\nSECTION\r\n\r\nlast");
    CStdioFile in(p.toUtf8().constData(), CFile::modeRead | CFile::typeText);
    // Leading blanks are kept, the line end goes whether it is LF or CR LF, a blank line is a line
    // of its own, and the last one counts without a line end.
    const char* expected[] = {"  0", "SECTION", "", "last"};
    CString line;
    for (const char* e : expected) {
        ASSERT_TRUE(in.ReadString(line));
        EXPECT_EQ(line, e);
    }
    // The end is told by the return value; an empty string alone could also be the blank line read
    // earlier.
    EXPECT_FALSE(in.ReadString(line));
    EXPECT_TRUE(line.IsEmpty());

    const QString q = path("out.dxf");
    {
        CStdioFile out(q.toUtf8().constData(), CFile::modeCreate | CFile::modeReadWrite | CFile::typeText);
        out.WriteString("  0\nEOF\n");
    }
    EXPECT_EQ(fileBytes(q), (Bytes{' ', ' ', '0', '\n', 'E', 'O', 'F', '\n'}));
}

TEST(FileFindTest, NamePatterns)
{
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    };
    // A pattern must cover the whole name, so "*a*b" fits "xaxxb" (x, a, xx, b) but not "xaxxbc".
    // A question mark stands for exactly one character, and "*.*" takes names without a dot as
    // well.
    const Case cases[] = {
        {"*.dxf", "a.dxf", true},
        {"*.dxf", "a.DXF", true},      // extension ignores case
        {"*.PNG", "tile.png", true},
        {"A*.dxf", "a.dxf", false},    // the rest of the name does not
        {"*.dxf", "a.dxf.bak", false},
        {"*.dxf", "dxf", false},
        {"?.tkd", "a.tkd", true},
        {"?.tkd", "ab.tkd", false},
        {"a?c", "abc", true},
        {"a?c", "ac", false},
        {"*", "anything.x", true},
        {"*.*", "noextension", true},
        {"door", "door", true},
        {"door", "Door", false},
        {"*a*b", "xaxxb", true},
        {"*a*b", "xaxxbc", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CFileFind::MatchName(c.pattern, c.name), c.match) << c.pattern << " vs " << c.name;
}

TEST_F(DiskFileTest, FileFindListsMatchesSortedByName)
{
    // A folder whose name fits the pattern, to show that folders are listed along with files.
    ASSERT_TRUE(QDir(dir.path()).mkpath("Library/sub.tkd"));
    for (const char* n : {"b.tkd", "a.tkd", "C.TKD", "notes.txt"})
        writeBytes(path("Library/") + n, "x");

    const std::string lib = path("Library").toStdString();
    CFileFind find;
    std::vector<std::string> names;
    // FindFile only tells whether there is a match; FindNextFile makes it the current one and
    // tells whether another follows. The getters therefore come after FindNextFile, and the last
    // match is handled in the round where more has become false.
    for (bool more = find.FindFile((lib + "/*.tkd").c_str()); more;) {
        more = find.FindNextFile();
        names.push_back(find.GetFileName().str());
        if (find.GetFileName() == "a.tkd") {
            EXPECT_EQ(find.GetFilePath(), (lib + "/a.tkd").c_str());
            EXPECT_EQ(find.GetFileTitle(), "a");
            EXPECT_EQ(find.GetLength(), 1u);
            EXPECT_FALSE(find.IsDirectory());
        }
        if (find.GetFileName() == "sub.tkd") {
            EXPECT_TRUE(find.IsDirectory());
        }
    }
    // Sorting goes by character code, so the capital C comes before a. C.TKD is listed because the
    // extension ignores case; notes.txt does not fit.
    EXPECT_EQ(names, (std::vector<std::string>{"C.TKD", "a.tkd", "b.tkd", "sub.tkd"}));

    // "*" also lists the dots, which IsDots tells apart.
    ASSERT_TRUE(find.FindFile((lib + "/*").c_str()));
    find.FindNextFile();
    EXPECT_TRUE(find.IsDots());
    EXPECT_TRUE(find.IsDirectory());

    // No match and no such folder both give false, and the failed search also clears the entry
    // left from the one before.
    EXPECT_FALSE(find.FindFile((lib + "/*.dwg").c_str()));
    EXPECT_FALSE(find.FindFile(path("nofolder/*.tkd").toUtf8().constData()));
    EXPECT_TRUE(find.GetFileName().IsEmpty());
}

TEST_F(DiskFileTest, APipeASocketOrADeviceIsRefusedWithoutWaiting)
{
    // No one holds the pipe's other end: opening it for reading or writing would wait
    // for good. A socket cannot be opened, a device holds nothing to read; writing to
    // a device stays possible (the full-disk test writes to one).
    const std::string fifo = path("pipe.tkd").toStdString(), link = path("link.tkd").toStdString();
    const std::string sock = path("sock.dxf").toStdString();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(::symlink(fifo.c_str(), link.c_str()), 0);
    // The returned descriptor keeps the socket open during the test and is closed at the end.
    const int s = zar::testing::boundUnixSocket(sock);
    ASSERT_GE(s, 0);
    auto refused = [](const std::string& p, const char* kind) {
        return "Cannot open file '" + p + "': it is " + kind + ", not a plain file";
    };
    // Each case has its expected line at the same place in the list below. The link is judged by
    // what it points to, but the message names the link itself.
    const std::vector<std::pair<std::string, UINT>> cases = {
        {fifo, CFile::modeRead},
        {fifo, CFile::modeWrite},
        {link, CFile::modeRead | CFile::typeText},
        {fifo, CFile::modeReadWrite | CFile::modeCreate},
        {sock, CFile::modeRead},
        {"/dev/zero", CFile::modeRead},
        {"/dev/null", CFile::modeWrite},
    };
    const std::vector<std::string> expected = {
        refused(fifo, "a named pipe"), refused(fifo, "a named pipe"), refused(link, "a named pipe"),
        refused(fifo, "a named pipe"), refused(sock, "a socket"),     refused("/dev/zero", "a device"),
        "opened",
    };
    // If an open had waited, the alarm would leave fewer lines and a closing note in place of the
    // rest, so the comparison fails instead of hanging.
    EXPECT_EQ(opensInAChild(cases), expected);
    // One case opened the pipe with modeCreate. The refusal must come before anything is replaced,
    // so a pipe must still stand there; lstat looks at the entry itself without opening it.
    struct stat st {};
    ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    ::close(s);
}

// The record writer gathers fields into few writes of the file; the bytes are those of
// the field writers, across its buffer's end and for a string longer than the buffer.
TEST(RecordWriterTest, WritesTheBytesOfTheFieldWritersInFewerWrites)
{
    // Counts the writes that reach the file.
    struct CountingFile : CMemFile {
        int writes = 0;
        // The writer knows the file only as its base class, so its writes arrive here through the
        // virtual call, are counted and then passed on unchanged.
        void Write(const void* buf, UINT count) override
        {
            ++writes;
            CMemFile::Write(buf, count);
        }
    };
    const std::string longText(1500, 'x');
    const double point[4] = {1.5, -2.0, 3.25, 1.0};
    CMemFile expected;
    CountingFile got;
    CRecordWriter out(got);
    // Each round writes the same values by both ways and in the same order. An ordinary round is
    // 76 bytes and one with the long string 1574, so the 22580 bytes in all cross the buffer's end
    // at many different fields.
    for (int i = 0; i < 100; ++i) {
        writeU8(expected, uint8_t(i));
        out.u8(uint8_t(i));
        writeI32(expected, -i);
        out.i32(-i);
        writeU32(expected, 0x01020304u + uint32_t(i));
        out.u32(0x01020304u + uint32_t(i));
        writeF32(expected, 0.5f * float(i));
        out.f32(0.5f * float(i));
        writeF64(expected, -0.25 * i);
        out.f64(-0.25 * i);
        writeF64s(expected, point, 4);
        out.f64s(point, 4);
        writeU8(expected, 3);
        writeI32(expected, -5 - i);
        writeF32(expected, 0.125f);
        writeF64(expected, 2.5 * i);
        // The argument types decide how many bytes each field takes, here 1, 4, 4 and 8, so the
        // casts are needed to match the four single writes above.
        out.fields(uint8_t(3), int32_t(-5 - i), 0.125f, 2.5 * i);
        writeStr(expected, i % 10 == 0 ? CString(longText) : CString("ab"));
        out.str(i % 10 == 0 ? CString(longText) : CString("ab"));
    }
    // Taken before send to show that the tail is still in the writer; the file is complete only
    // after send.
    const std::size_t beforeSend = got.bytes().size();
    out.send();
    EXPECT_EQ(got.bytes(), expected.bytes());
    EXPECT_LT(beforeSend, expected.bytes().size());  // the last fields waited for send
    // The rounds make 800 calls on the writer, so fewer than 100 writes shows that fields are
    // gathered.
    EXPECT_LT(got.writes, 100);
    // A writer dropped before send writes nothing more.
    {
        // The four bytes of the 7 stay in the writer's buffer and are lost with it. Code that
        // forgets send therefore loses its last fields without an error.
        CRecordWriter dropped(got);
        dropped.i32(7);
    }
    EXPECT_EQ(got.bytes(), expected.bytes());
}
