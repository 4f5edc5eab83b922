// CFile on a C stream opened from a POSIX descriptor (exact create/truncate
// semantics), the file error and the little-endian field readers and writers.
#include "platform/File.h"

#include "platform/Message.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

// ---------------------------------------------------------------- CFileException

CFileException::CFileException(int cause, const CString& fileName, const CString& message)
    : m_cause(cause), m_strFileName(fileName), m_message(message)
{
}

int CFileException::causeFromErrno(int err)
{
    switch (err) {
    case 0: return none;
    case ENOENT: return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return badPath;
    case EMFILE:
    case ENFILE: return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS: return accessDenied;
    case ENOSPC:
    case EDQUOT: return diskFull;
    case EIO: return hardIO;
    case ESPIPE:
    case EINVAL: return badSeek;
    case EBUSY:
    case ETXTBSY: return sharingViolation;
    default: return generic;
    }
}

CFileException CFileException::fromErrno(int err, const CString& what, const CString& fileName)
{
    CString msg;
    msg.Format("%s '%s': %s", what.c_str(), fileName.c_str(), std::strerror(err));
    return CFileException(causeFromErrno(err), fileName, msg);
}

// ---------------------------------------------------------------- CFile

namespace {
// Bytes the disk files may still take before writes fail; negative: no limit.
int64_t g_writeBudget = -1;

const char* kindOf(mode_t mode)
{
    if (S_ISFIFO(mode))
        return "a named pipe";
    if (S_ISSOCK(mode))
        return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    return "not a regular file";
}

// A pipe waits for its other end and a socket cannot be opened; a device holds no
// file to read (a terminal waits for typing, /dev/zero never ends). Writing to a
// device is left to the caller: the saves, which replace files, refuse it themselves.
bool refusedKind(const struct stat& st, bool reading, CString& refusal)
{
    if (S_ISREG(st.st_mode) || (!reading && (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))))
        return false;
    if (S_ISDIR(st.st_mode)) {
        errno = EISDIR;
    } else {
        refusal = CString("it is ") + kindOf(st.st_mode) + ", not a plain file";
        errno = EINVAL;
    }
    return true;
}

// The error of an open refused for why, before anything was opened.
CFileException refusedOpen(const CString& name, const CString& why)
{
    return CFileException(CFileException::accessDenied, name, "Cannot open file '" + name + "': " + why);
}
}  // namespace

std::FILE* openPlainStream(const char* path, int oflags, const char* mode, CString& refusal)
{
    refusal.Empty();
    // Refused before open is called, and again after it (the name may have changed in
    // between), opened without waiting.
    const bool reading = (oflags & O_ACCMODE) == O_RDONLY;
    struct stat st {};
    if (::stat(path, &st) == 0 && refusedKind(st, reading, refusal))
        return nullptr;
    const int fd = ::open(path, oflags | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0)
        return nullptr;
    std::FILE* fp = nullptr;
    if (::fstat(fd, &st) == 0 && !refusedKind(st, reading, refusal)) {
        const int status = ::fcntl(fd, F_GETFL);
        if (status != -1)
            ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
        fp = ::fdopen(fd, mode);
    }
    if (!fp) {
        const int e = errno;
        ::close(fd);
        errno = e;
    }
    return fp;
}

void CFile::simulateWriteFailureAfter(int64_t bytes)
{
    g_writeBudget = bytes < 0 ? -1 : bytes;
}

CFile::CFile(const char* path, UINT flags)
{
    CFileException err;
    if (!Open(path, flags, &err))
        throw err;
}

CFile::~CFile()
{
    if (!m_fp)
        return;
    if (!m_tempPath.empty()) {
        // Never closed: the new file is incomplete, the target stays.
        Abort();
        return;
    }
    errno = 0;
    const bool flushed = std::fflush(m_fp) == 0;
    const int e = errno;
    Abort();
    if (!flushed && !m_writeFailed)
        AfxMessageBox(CFileException::fromErrno(e ? e : EIO, "Cannot write file", m_path).m_message, MB_OK | MB_ICONERROR);
}

bool CFile::Open(const char* path, UINT flags, CFileException* err)
{
    Abort();
    const CString name(path);
    if ((flags & modeReplace) && (flags & modeCreate) && (flags & 3) != modeRead)
        return openReplacing(name, flags, err);
    int oflags = 0;
    const char* mode = "rb";
    switch (flags & 3) {
    case modeWrite: oflags = O_WRONLY; mode = "wb"; break;
    case modeReadWrite: oflags = O_RDWR; mode = "r+b"; break;
    default: oflags = O_RDONLY; mode = "rb"; break;
    }
    if (flags & modeCreate) {
        oflags |= O_CREAT;
        if (!(flags & modeNoTruncate))
            oflags |= O_TRUNC;
    }
    // A directory opens for reading on POSIX but is no file to read records from.
    // fdopen with "wb" does not truncate: truncation was decided by O_TRUNC above.
    CString refusal;
    std::FILE* fp = openPlainStream(name.c_str(), oflags, mode, refusal);
    if (!fp) {
        if (err)
            *err = refusal.IsEmpty() ? CFileException::fromErrno(errno, "Cannot open file", name)
                                     : refusedOpen(name, refusal);
        return false;
    }
    m_fp = fp;
    m_path = name;
    m_flags = flags;
    m_lastWasWrite = false;
    m_writeFailed = false;
    return true;
}

namespace {

// The errno of a failed resolution, or 0; protectedLink says when the kernel's own
// rule for shared folders stopped it.
struct Resolved {
    int err = 0;
    bool protectedLink = false;
};

// A link in a sticky folder that anyone may write to (the system's temporary folder)
// is followed only when it belongs to the user or to the folder's owner, as the
// kernel's protection of such folders does: another user's link there must not
// redirect a save into a file of ours.
bool mayFollowLinkIn(const std::string& folder, const struct stat& link)
{
    struct stat dir {};
    if (::stat(folder.empty() ? "." : folder.c_str(), &dir) != 0)
        return false;
    const bool shared = (dir.st_mode & S_ISVTX) && (dir.st_mode & S_IWOTH);
    return !shared || link.st_uid == ::geteuid() || link.st_uid == dir.st_uid;
}

std::string joinPath(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    return folder.back() == '/' ? folder + name : folder + '/' + name;
}

// Pushes the components of path onto todo, last first, so that back() is the next.
void pushComponents(const std::string& path, std::vector<std::string>& todo)
{
    std::vector<std::string> parts;
    std::size_t at = 0;
    while (at <= path.size()) {
        const std::size_t slash = path.find('/', at);
        const std::size_t end = slash == std::string::npos ? path.size() : slash;
        if (end > at)
            parts.push_back(path.substr(at, end - at));
        if (slash == std::string::npos)
            break;
        at = slash + 1;
    }
    todo.insert(todo.end(), parts.rbegin(), parts.rend());
}

// The path with every symbolic link in it followed, component by component as the
// kernel walks a path, into target (a link to a missing file names the file a save
// creates). The walk follows at most 40 links (ELOOP after), and refuses a link that
// the protection of shared folders would not follow (EACCES).
Resolved resolveLinks(const std::string& path, std::string& target)
{
    std::string done = !path.empty() && path[0] == '/' ? "/" : "";
    std::vector<std::string> todo;
    pushComponents(path, todo);
    int links = 0;
    while (!todo.empty()) {
        const std::string part = todo.back();
        todo.pop_back();
        if (part == ".")
            continue;
        if (part == "..") {
            // done holds no links, so its parent is its text without the last name.
            const std::size_t slash = done.rfind('/');
            const std::string last = slash == std::string::npos ? done : done.substr(slash + 1);
            if (done == "/")
                continue;
            if (done.empty() || last == "..")
                done = joinPath(done, "..");
            else
                done = slash == std::string::npos ? std::string() : slash == 0 ? "/" : done.substr(0, slash);
            continue;
        }
        const std::string next = joinPath(done, part);
        struct stat st {};
        if (::lstat(next.c_str(), &st) != 0) {
            if (errno == ENOENT && todo.empty()) {
                target = next;  // a new file
                return {};
            }
            return {errno};
        }
        if (!S_ISLNK(st.st_mode)) {
            if (!todo.empty() && !S_ISDIR(st.st_mode))
                return {ENOTDIR};
            done = next;
            continue;
        }
        if (++links > 40)
            return {ELOOP};
        if (!mayFollowLinkIn(done, st))
            return {EACCES, true};
        std::string to(std::size_t(st.st_size > 0 ? st.st_size : 0) + 256, '\0');
        const ssize_t n = ::readlink(next.c_str(), to.data(), to.size());
        if (n < 0)
            return {errno};
        to.resize(std::size_t(n));
        if (to.empty())
            return {ENOENT};
        if (to[0] == '/')
            done = "/";
        pushComponents(to, todo);
    }
    target = done.empty() ? "." : done;
    return {};
}

// A file replaced by a save, held from before the rename until the save is done. Its
// last reference frees its blocks, which takes about as long as writing them (tens of
// milliseconds for a large drawing) and holds up the journal meanwhile: it is let go on
// a thread of its own once the new file and its folder entry are on the disk, which
// they are without it. Inline when no thread can be had.
class ReplacedFile {
public:
    explicit ReplacedFile(const std::string& path)
#if defined(O_PATH)
        : m_fd(::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC))
#endif
    {
    }
    ~ReplacedFile()
    {
        if (m_fd < 0)
            return;
        const int fd = m_fd;
        try {
            std::thread([fd] { ::close(fd); }).detach();
        } catch (const std::system_error&) {
            ::close(fd);
        }
    }
    ReplacedFile(const ReplacedFile&) = delete;
    ReplacedFile& operator=(const ReplacedFile&) = delete;

private:
    int m_fd = -1;
};

// The folder of path, written through to its disk: a renamed entry survives a power cut.
void syncFolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The temporary file of a save beside its target: ".zar", 16 hexadecimal digits of a
// hash of the target's name, '.' and six characters that make it unique. Its length
// does not depend on the target's, so any name the folder takes can be saved, and
// the hash tells which target a file left by an interrupted save belongs to.
constexpr std::size_t kTempHashDigits = 16;
constexpr std::size_t kTempUnique = 6;
constexpr const char kTempPrefix[] = ".zar";

std::string tempStem(const std::string& name)
{
    uint64_t h = 14695981039346656037ull;  // 64-bit FNV-1a: stable across runs and hosts
    for (unsigned char c : name) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char hex[kTempHashDigits + 1];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return std::string(kTempPrefix) + hex + '.';
}

bool isTempOf(const char* entry, const std::string& stem)
{
    const std::size_t n = std::strlen(entry);
    if (n != stem.size() + kTempUnique || std::strncmp(entry, stem.c_str(), stem.size()) != 0)
        return false;
    return std::all_of(entry + stem.size(), entry + n, [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

// A save holds an exclusive lock on its temporary file while it writes; a file of the
// target's kind that nobody holds, that is ours and a plain file was left by a save
// that died: it is removed. A save running in another copy of the program keeps its
// file.
void removeAbandonedTemps(const std::string& folder, const std::string& stem)
{
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return;
    while (const dirent* e = ::readdir(dir)) {
        if (!isTempOf(e->d_name, stem))
            continue;
        const std::string path = folder + e->d_name;
        // Only a plain file is opened: opening a device or a pipe may have effects.
        struct stat named {};
        if (::lstat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode) || named.st_uid != ::geteuid())
            continue;
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat held {};
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(path.c_str(), &named) == 0 &&
            named.st_ino == held.st_ino && named.st_dev == held.st_dev)
            ::unlink(path.c_str());
        ::close(fd);
    }
    ::closedir(dir);
}

// Makes and locks a new temporary file for the target named name in folder; the
// descriptor, or -1 with errno set.
int makeLockedTemp(const std::string& folder, const std::string& stem, std::string& temp)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        temp = folder + stem + std::string(kTempUnique, 'X');
        const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
        if (fd < 0)
            return -1;
        // A save starting at the same moment may have taken the new file for a left-over
        // between its making and its lock: then it is gone, and another name is made.
        struct stat held {}, named {};
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 && ::lstat(temp.c_str(), &named) == 0 &&
            named.st_ino == held.st_ino && named.st_dev == held.st_dev)
            return fd;
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

}  // namespace

bool CFile::openReplacing(const CString& name, UINT flags, CFileException* err)
{
    auto fail = [&](int e) {
        if (err)
            *err = CFileException::fromErrno(e, "Cannot open file", name);
        return false;
    };
    auto refuse = [&](const CString& why) {
        if (err)
            *err = refusedOpen(name, why);
        return false;
    };
    std::string target;
    const Resolved resolved = resolveLinks(name.toStdString(), target);
    if (resolved.protectedLink)
        return refuse("it is a link that another user made in a shared folder, and such a link is not followed");
    if (resolved.err != 0)
        return fail(resolved.err);
    struct stat st {};
    const bool exists = ::lstat(target.c_str(), &st) == 0;
    if (!exists && errno != ENOENT)
        return fail(errno);
    if (exists) {
        if (S_ISDIR(st.st_mode))
            return fail(EISDIR);
        // Opening a pipe waits for a reader and a device or socket is no drawing: only
        // a plain file is replaced, and the target is refused before it is opened.
        if (!S_ISREG(st.st_mode))
            return refuse(CString("it is ") + kindOf(st.st_mode) + ", not a file a drawing can be saved to");
        // The permission the file shows counts even for a user who may write any file:
        // a file marked read-only is not replaced behind its owner's back.
        if (::access(target.c_str(), W_OK) != 0)
            return fail(errno);
        if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
            return fail(EACCES);
    }
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string stem = tempStem(target.substr(slash == std::string::npos ? 0 : slash + 1));
    removeAbandonedTemps(folder, stem);
    std::string temp;
    const int fd = makeLockedTemp(folder, stem, temp);
    if (fd < 0)
        return fail(errno);
    // The new file gets the old one's owner (where the system lets us) and permissions;
    // a new name gets what any new file gets, or the owner alone for a private file.
    mode_t mode = 0;
    if (flags & modePrivate) {
        mode = S_IRUSR | S_IWUSR;
    } else if (exists) {
        if (::fchown(fd, st.st_uid, st.st_gid) != 0) {
            // Only a privileged user may give a file away: the saver then owns it.
        }
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    std::FILE* fp = ::fchmod(fd, mode) == 0 ? ::fdopen(fd, (flags & 3) == modeReadWrite ? "w+b" : "wb") : nullptr;
    if (!fp) {
        const int e = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        return fail(e);
    }
    m_fp = fp;
    m_path = name;
    m_flags = flags;
    m_lastWasWrite = false;
    m_writeFailed = false;
    m_tempPath = temp;
    m_replacePath = target;
    return true;
}

void CFile::commitReplacing(std::FILE* fp)
{
    errno = 0;
    int e = 0;
    if (std::fflush(fp) != 0)
        e = errno ? errno : EIO;
    else if (::fsync(::fileno(fp)) != 0 && errno != EINVAL)
        e = errno;
    // The file takes its place while still open: its lock keeps other saves from
    // taking it for a left-over until then. The file it replaces is let go last.
    const ReplacedFile replaced(e == 0 ? m_replacePath : std::string());
    if (e == 0 && std::rename(m_tempPath.c_str(), m_replacePath.c_str()) != 0)
        e = errno;
    const bool renamed = e == 0;
    errno = 0;
    if (std::fclose(fp) != 0 && e == 0)
        e = errno ? errno : EIO;
    if (e != 0) {
        if (renamed)
            m_tempPath.clear();  // nothing is left under the temporary name
        discardReplacing();
        throwErrno(e, "Cannot write file");
    }
    syncFolderOf(m_replacePath);
    m_tempPath.clear();
    m_replacePath.clear();
}

void CFile::discardReplacing()
{
    if (!m_tempPath.empty())
        ::unlink(m_tempPath.c_str());
    m_tempPath.clear();
    m_replacePath.clear();
}

void CFile::throwErrno(int err, const char* what) const
{
    throw CFileException::fromErrno(err ? err : EIO, what, m_path);
}

static void requireOpen(const CFile& f, const char* what)
{
    if (!f.IsOpen())
        throw CFileException(CFileException::generic, f.GetFilePath(),
                             CString(what) + " '" + f.GetFilePath() + "': the file is not open");
}

UINT CFile::Read(void* buf, UINT count)
{
    requireOpen(*this, "Cannot read file");
    if (count == 0)
        return 0;
    if (m_lastWasWrite) {
        std::fseek(m_fp, 0, SEEK_CUR);
        m_lastWasWrite = false;
    }
    const std::size_t n = std::fread(buf, 1, count, m_fp);
    if (n < count && std::ferror(m_fp)) {
        const int e = errno;
        std::clearerr(m_fp);
        throwErrno(e, "Cannot read file");
    }
    std::clearerr(m_fp);  // the end flag must not stick once the file grows
    return UINT(n);
}

void CFile::Write(const void* buf, UINT count)
{
    requireOpen(*this, "Cannot write file");
    if (count == 0)
        return;
    if (!m_lastWasWrite) {
        std::fseek(m_fp, 0, SEEK_CUR);
        m_lastWasWrite = true;
    }
    errno = 0;
    if (g_writeBudget >= 0 && int64_t(count) > g_writeBudget) {
        std::fwrite(buf, 1, std::size_t(g_writeBudget), m_fp);
        g_writeBudget = 0;
        m_writeFailed = true;
        throwErrno(ENOSPC, "Cannot write file");
    }
    if (g_writeBudget >= 0)
        g_writeBudget -= int64_t(count);
    if (std::fwrite(buf, 1, count, m_fp) != count) {
        const int e = errno;
        std::clearerr(m_fp);
        m_writeFailed = true;
        throwErrno(e, "Cannot write file");
    }
}

bool CFile::refusePath(const char* path, CFileException* err, const char* why)
{
    if (err)
        *err = CFileException(CFileException::generic, path, CString("Cannot open file '") + path + "': " + why);
    return false;
}

void CFile::requireOpenFor(bool open, const char* what) const
{
    if (!open)
        throw CFileException(CFileException::generic, m_path,
                             CString(what) + " '" + m_path + "': the file is not open");
}

int64_t CFile::seekTarget(int64_t off, UINT from, uint64_t pos, uint64_t length) const
{
    const int64_t base = from == current ? int64_t(pos) : from == end ? int64_t(length) : 0;
    const int64_t target = base + off;
    if (target < 0)
        throw CFileException(CFileException::badSeek, m_path,
                             "Cannot seek in file '" + m_path + "': position before the start");
    return target;
}

void CFile::startWriteBack()
{
    if (!m_fp || !m_lastWasWrite)
        return;
    errno = 0;
    if (std::fflush(m_fp) != 0) {
        const int e = errno;
        std::clearerr(m_fp);
        m_writeFailed = true;
        throwErrno(e, "Cannot write file");
    }
#if defined(__linux__)
    // Only starts the writing; a failure of the disk is reported by the closing sync.
    ::sync_file_range(::fileno(m_fp), 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
}

int64_t CFile::Seek(int64_t off, UINT from)
{
    requireOpen(*this, "Cannot seek in file");
    const int whence = from == current ? SEEK_CUR : from == end ? SEEK_END : SEEK_SET;
    if (::fseeko(m_fp, off_t(off), whence) != 0)
        throwErrno(errno, "Cannot seek in file");
    m_lastWasWrite = false;
    return int64_t(::ftello(m_fp));
}

uint64_t CFile::GetPosition() const
{
    if (!m_fp)
        return 0;
    const off_t p = ::ftello(m_fp);
    return p < 0 ? 0 : uint64_t(p);
}

uint64_t CFile::GetLength() const
{
    if (!m_fp)
        return 0;
    // Buffered output counts: flush so that the descriptor sees it.
    if (m_lastWasWrite)
        std::fflush(m_fp);
    struct stat st {};
    if (::fstat(::fileno(m_fp), &st) != 0)
        return 0;
    return uint64_t(st.st_size);
}

void CFile::SetLength(uint64_t len)
{
    requireOpen(*this, "Cannot set the length of file");
    std::fflush(m_fp);
    if (::ftruncate(::fileno(m_fp), off_t(len)) != 0)
        throwErrno(errno, "Cannot set the length of file");
}

void CFile::Flush()
{
    errno = 0;
    if (m_fp && std::fflush(m_fp) != 0) {
        m_writeFailed = true;
        throwErrno(errno, "Cannot write file");
    }
}

void CFile::Close()
{
    if (!m_fp)
        return;
    std::FILE* fp = m_fp;
    m_fp = nullptr;
    m_lastWasWrite = false;
    errno = 0;
    const bool failedBefore = m_writeFailed;
    m_writeFailed = false;
    if (!m_tempPath.empty()) {
        // A file that missed a write never takes the target's place.
        if (failedBefore) {
            std::fclose(fp);
            discardReplacing();
            throwErrno(EIO, "Cannot write file");
        }
        commitReplacing(fp);
        return;
    }
    if (std::fclose(fp) != 0 && !failedBefore)
        throwErrno(errno, "Cannot write file");
}

void CFile::Abort()
{
    if (!m_fp)
        return;
    std::fclose(m_fp);
    m_fp = nullptr;
    m_lastWasWrite = false;
    discardReplacing();
}

void CFile::Remove(const char* path)
{
    if (std::remove(path) != 0)
        throw CFileException::fromErrno(errno, "Cannot remove file", path);
}

void CFile::Rename(const char* from, const char* to)
{
    if (std::rename(from, to) != 0)
        throw CFileException::fromErrno(errno, "Cannot rename file", from);
}

CString CFile::GetFileName() const
{
    const int slash = m_path.ReverseFind('/');
    return slash < 0 ? m_path : m_path.Mid(slash + 1);
}

// ---------------------------------------------------------------- fields

static_assert(std::endian::native == std::endian::little || std::endian::native == std::endian::big);

namespace {

template <class U>
void putLE(CFile& f, U v)
{
    unsigned char b[sizeof(U)];
    for (std::size_t i = 0; i < sizeof(U); ++i)
        b[i] = static_cast<unsigned char>((v >> (8 * i)) & 0xFF);
    f.Write(b, UINT(sizeof(U)));
}

template <class U>
U getLE(CFile& f)
{
    unsigned char b[sizeof(U)];
    readExact(f, b, UINT(sizeof(U)));
    U v = 0;
    for (std::size_t i = 0; i < sizeof(U); ++i)
        v |= U(b[i]) << (8 * i);
    return v;
}

}  // namespace

void readExactThroughRead(CFile& f, void* buf, UINT count)
{
    const UINT n = f.Read(buf, count);
    if (n != count)
        throw CFileException(CFileException::endOfFile, f.GetFilePath(),
                             "Unexpected end of file '" + f.GetFilePath() + "': the record is cut off");
}

void writeU8(CFile& f, uint8_t v) { f.Write(&v, 1); }
void writeI16(CFile& f, int16_t v) { putLE(f, uint16_t(v)); }
void writeU16(CFile& f, uint16_t v) { putLE(f, v); }
void writeI32(CFile& f, int32_t v) { putLE(f, uint32_t(v)); }
void writeU32(CFile& f, uint32_t v) { putLE(f, v); }
void writeI64(CFile& f, int64_t v) { putLE(f, uint64_t(v)); }
void writeF32(CFile& f, float v) { putLE(f, std::bit_cast<uint32_t>(v)); }
void writeF64(CFile& f, double v) { putLE(f, std::bit_cast<uint64_t>(v)); }

uint64_t zar_detail::readLEThroughRead(CFile& f, unsigned size)
{
    switch (size) {
    case 1:
        return getLE<uint8_t>(f);
    case 2:
        return getLE<uint16_t>(f);
    case 4:
        return getLE<uint32_t>(f);
    default:
        return getLE<uint64_t>(f);
    }
}

void writeF64s(CFile& f, const double* v, int n)
{
    uint8_t b[32];
    n = std::clamp(n, 0, 4);
    for (int i = 0; i < n; ++i) {
        const uint64_t u = std::bit_cast<uint64_t>(v[i]);
        for (int k = 0; k < 8; ++k)
            b[8 * i + k] = uint8_t(u >> (8 * k));
    }
    f.Write(b, UINT(8 * n));
}

void zar_detail::readF64sThroughRead(CFile& f, double* v, int n)
{
    uint8_t b[32];
    n = std::clamp(n, 0, 4);
    readExact(f, b, UINT(8 * n));
    for (int i = 0; i < n; ++i) {
        uint64_t u = 0;
        for (int k = 0; k < 8; ++k)
            u |= uint64_t(b[8 * i + k]) << (8 * k);
        v[i] = std::bit_cast<double>(u);
    }
}

void writeStr(CFile& f, const CString& s)
{
    writeI32(f, int32_t(s.GetLength()));
    f.Write(s.c_str(), UINT(s.GetLength()));
}

CString readStr(CFile& f)
{
    std::string scratch;
    const std::string_view s = readStrView(f, scratch);
    if (s.data() == scratch.data())
        return CString(std::move(scratch));
    return CString(std::string(s));
}

std::string_view zar_detail::readStrBytes(CFile& f, int32_t n, std::string& scratch)
{
    // Bytes the file holds in memory are there: no need to ask for the rest.
    if (n >= 0)
        if (const uint8_t* held = f.takeHeld(UINT(n)))
            return std::string_view(reinterpret_cast<const char*>(held), std::size_t(n));
    if (n < 0 || uint64_t(n) > f.GetRemaining()) {
        CString msg;
        msg.Format("Invalid file '%s': a string of %d bytes does not fit in the %llu bytes left", f.GetFilePath().c_str(),
                   int(n), static_cast<unsigned long long>(f.GetRemaining()));
        throw CFileException(CFileException::invalidFile, f.GetFilePath(), msg);
    }
    scratch.assign(std::size_t(n), '\0');
    readExact(f, scratch.data(), UINT(n));
    return scratch;
}
