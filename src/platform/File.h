// Binary files of the drawing code: CFile (a disk file), the file error it throws,
// and the little-endian readers and writers every record of a drawing file uses.
// CMemFile (MemFile.h) and CStdioFile (StdioFile.h) share the same interface.
#pragma once

#include "platform/String.h"
#include "platform/Types.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>
#include <type_traits>

// A failed file operation. m_message is the complete text shown to the user,
// e.g. "Cannot open file 'x.tkd': No such file or directory".
class CFileException : public std::exception {
public:
    static constexpr int none = 0;
    static constexpr int generic = 1;
    static constexpr int fileNotFound = 2;
    static constexpr int badPath = 3;
    static constexpr int tooManyOpenFiles = 4;
    static constexpr int accessDenied = 5;
    static constexpr int invalidFile = 6;
    static constexpr int removeCurrentDir = 7;
    static constexpr int directoryFull = 8;
    static constexpr int badSeek = 9;
    static constexpr int hardIO = 10;
    static constexpr int sharingViolation = 11;
    static constexpr int lockViolation = 12;
    static constexpr int diskFull = 13;
    static constexpr int endOfFile = 14;

    CFileException() = default;
    CFileException(int cause, const CString& fileName, const CString& message);

    // Builds the exception for a failed system call: the cause from errno and the
    // message "<what> '<file>': <strerror>".
    static CFileException fromErrno(int err, const CString& what, const CString& fileName);

    const char* what() const noexcept override { return m_message.c_str(); }
    bool GetErrorMessage(CString& out) const
    {
        out = m_message;
        return !m_message.IsEmpty();
    }
    // Causes from errno values (ENOENT -> fileNotFound ...).
    static int causeFromErrno(int err);

    int m_cause = none;
    CString m_strFileName;
    CString m_message;
};

class CFile {
public:
    enum OpenFlags : UINT {
        modeRead = 0,
        modeWrite = 1,
        modeReadWrite = 2,
        shareExclusive = 0x10,
        shareDenyNone = 0x40,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
        // With modeCreate and a write mode: the file is written under a temporary name
        // beside the target (through symbolic links, beside the file they lead to) and
        // takes the target's place at Close(), flushed and synced first, with the old
        // file's permissions and owner. Refused at Open, before anything is opened: a
        // target that exists without write permission, one that is no plain file (a
        // pipe, a device, a socket), and a path through a link that another user made
        // in a sticky folder anyone may write to (unless that user owns the folder).
        // The temporary name has a fixed length (".zar<hash of the name>.XXXXXX") and
        // is locked while written; Open removes such files of the same target that a
        // killed save left behind. Abort, a failed Close or destruction before Close
        // discard the new file and leave the target as it was. Messages name the path
        // given.
        modeReplace = 0x100000,
        // With modeReplace: the new file is readable and writable by its owner alone,
        // whatever the file it replaces allowed.
        modePrivate = 0x200000,
    };
    enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };

    CFile() = default;
    // Opens or throws CFileException.
    CFile(const char* path, UINT flags);
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;
    // Closes the file. Output that cannot be written at this point is not lost
    // silently: the error is shown in a message box (a destructor cannot throw).
    // Call Close() to get the error as a CFileException instead. A modeReplace file
    // not closed yet is discarded.
    virtual ~CFile();

    // False on failure; the reason goes to *err when given.
    virtual bool Open(const char* path, UINT flags, CFileException* err = nullptr);
    // Returns the number of bytes read; fewer than count at the end of the file.
    virtual UINT Read(void* buf, UINT count);
    // Writes all count bytes or throws.
    virtual void Write(const void* buf, UINT count);
    // Returns the new position; throws badSeek for a position before the start.
    virtual int64_t Seek(int64_t off, UINT from);
    int64_t SeekToBegin() { return Seek(0, begin); }
    int64_t SeekToEnd() { return Seek(0, end); }
    virtual uint64_t GetPosition() const;
    virtual uint64_t GetLength() const;
    virtual void SetLength(uint64_t len);
    virtual void Flush();
    // Hands what was written so far to the disk without waiting for it to be written:
    // the disk then writes while the caller goes on, and a save's closing sync waits
    // for the last part only. Does nothing for a file without a stream (a memory file)
    // or where the system cannot start it. Throws as Write does when the buffered
    // bytes cannot be written.
    void startWriteBack();
    // Close throws when buffered data could not be written; Abort never throws.
    virtual void Close();
    virtual void Abort();

    static void Remove(const char* path);
    static void Rename(const char* from, const char* to);

    // For tests of what a failed save leaves behind: once bytes more bytes have gone
    // to disk files, Write stores what still fits and then fails as a full disk does
    // (ENOSPC), and so does every later Write, until the simulation is turned off
    // with a negative count. Memory and text buffers that override Write are not
    // counted. Off by default.
    static void simulateWriteFailureAfter(int64_t bytes);

    CString GetFilePath() const { return m_path; }
    // The name part of the path ("c/d.tkd" -> "d.tkd").
    CString GetFileName() const;
    virtual bool IsOpen() const { return m_fp != nullptr; }

    // Bytes between the position and the end: the limit for counts read from the file.
    uint64_t GetRemaining() const
    {
        const uint64_t len = GetLength(), pos = GetPosition();
        return pos < len ? len - pos : 0;
    }

    // The next count bytes, taken (the position moves past them), when the file holds
    // them in memory from the position on; null otherwise, the position unchanged, and
    // the caller reads them through Read. A reader of many small fields (a drawing's
    // records) takes each of them so without a call of the file.
    const uint8_t* takeHeld(UINT count)
    {
        if (count > std::size_t(m_heldEnd - m_heldAt))
            return nullptr;
        const uint8_t* p = m_heldAt;
        m_heldAt += count;
        return p;
    }

protected:
    // The bytes held in memory from the position on, for takeHeld: a file that reads
    // through a buffer of its own keeps them in step with its position (both null when
    // it holds none, which is all a plain file does).
    const uint8_t* m_heldAt = nullptr;
    const uint8_t* m_heldEnd = nullptr;
    [[noreturn]] void throwErrno(int err, const char* what) const;
    // For the files held in memory, which have no path to open: refuses path with why
    // ("a memory file has no path") into *err and answers false.
    static bool refusePath(const char* path, CFileException* err, const char* why);
    // Throws "<what> '<path>': the file is not open" unless open.
    void requireOpenFor(bool open, const char* what) const;
    // The position off from `from` (the current position pos, the end length or the
    // start) for Seek; throws badSeek for a position before the start.
    int64_t seekTarget(int64_t off, UINT from, uint64_t pos, uint64_t length) const;
    // The modeReplace part of Open: the temporary file beside the target, or false.
    bool openReplacing(const CString& name, UINT flags, CFileException* err);
    // Puts the finished temporary file in the target's place (throws on failure).
    void commitReplacing(std::FILE* fp);
    void discardReplacing();

    std::FILE* m_fp = nullptr;
    CString m_path;
    UINT m_flags = 0;
    // C streams need a seek between a write and a following read.
    bool m_lastWasWrite = false;
    // A write error was already thrown: the destructor does not report it again.
    bool m_writeFailed = false;
    // modeReplace: the file being written and the file it will replace (links
    // followed); both empty otherwise.
    std::string m_tempPath;
    std::string m_replacePath;
};

// Opens path as open(2) does with oflags, close-on-exec, without waiting on it, as a
// stream of the fdopen mode: a named pipe and a socket are refused before open is
// called, a device when opened for reading only, and a folder (EISDIR). Null on
// failure with errno set; refusal then says what the path is when it is a pipe, a
// socket or a device ("it is a named pipe, not a plain file"), and is empty otherwise.
std::FILE* openPlainStream(const char* path, int oflags, const char* mode, CString& refusal);

// Little-endian binary fields, whatever the host. Readers throw
// CFileException(endOfFile) when the record is cut off.
void writeU8(CFile& f, uint8_t v);
void writeI16(CFile& f, int16_t v);
void writeU16(CFile& f, uint16_t v);
void writeI32(CFile& f, int32_t v);
void writeU32(CFile& f, uint32_t v);
void writeI64(CFile& f, int64_t v);
void writeF32(CFile& f, float v);
void writeF64(CFile& f, double v);
// The readers take the bytes the file holds in memory straight away (CFile::takeHeld)
// and ask the file through Read otherwise: a drawing's records are millions of fields.
namespace zar_detail {
// The little-endian value of the sizeof(U) bytes at p.
template <class U>
U fromLE(const uint8_t* p)
{
    U v;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&v, p, sizeof(U));
    } else {
        v = 0;
        for (std::size_t i = 0; i < sizeof(U); ++i)
            v |= U(p[i]) << (8 * i);
    }
    return v;
}
// The value of the next size bytes (1, 2, 4 or 8), read through Read.
uint64_t readLEThroughRead(CFile& f, unsigned size);
void readF64sThroughRead(CFile& f, double* v, int n);
template <class U>
U readLE(CFile& f)
{
    if (const uint8_t* p = f.takeHeld(UINT(sizeof(U))))
        return fromLE<U>(p);
    return U(readLEThroughRead(f, unsigned(sizeof(U))));
}
}  // namespace zar_detail
inline uint8_t readU8(CFile& f) { return zar_detail::readLE<uint8_t>(f); }
inline int16_t readI16(CFile& f) { return int16_t(zar_detail::readLE<uint16_t>(f)); }
inline uint16_t readU16(CFile& f) { return zar_detail::readLE<uint16_t>(f); }
inline int32_t readI32(CFile& f) { return int32_t(zar_detail::readLE<uint32_t>(f)); }
inline uint32_t readU32(CFile& f) { return zar_detail::readLE<uint32_t>(f); }
inline int64_t readI64(CFile& f) { return int64_t(zar_detail::readLE<uint64_t>(f)); }
inline float readF32(CFile& f) { return std::bit_cast<float>(zar_detail::readLE<uint32_t>(f)); }
inline double readF64(CFile& f) { return std::bit_cast<double>(zar_detail::readLE<uint64_t>(f)); }
// Up to four doubles in a row, the same bytes as as many writeF64 or readF64, in one
// write or read of the file (a point's record is four of them).
void writeF64s(CFile& f, const double* v, int n);
inline void readF64s(CFile& f, double* v, int n)
{
    n = n < 0 ? 0 : n > 4 ? 4 : n;
    if (const uint8_t* p = f.takeHeld(UINT(8 * n))) {
        for (int i = 0; i < n; ++i)
            v[i] = std::bit_cast<double>(zar_detail::fromLE<uint64_t>(p + 8 * i));
        return;
    }
    zar_detail::readF64sThroughRead(f, v, n);
}

// A string as int32 byte count followed by the bytes (no terminator).
void writeStr(CFile& f, const CString& s);
// Throws invalidFile when the count is negative or longer than the rest of the file.
CString readStr(CFile& f);
// The same string's bytes without a string of their own: those the file holds in
// memory (valid until the file reads on), or else read into scratch. The same errors.
namespace zar_detail {
// The n bytes of a string whose count n is read, through Read where not held.
std::string_view readStrBytes(CFile& f, int32_t n, std::string& scratch);
}  // namespace zar_detail
inline std::string_view readStrView(CFile& f, std::string& scratch)
{
    if (const uint8_t* p = f.takeHeld(4)) {
        const int32_t n = int32_t(zar_detail::fromLE<uint32_t>(p));
        if (n >= 0)
            if (const uint8_t* held = f.takeHeld(UINT(n)))
                return std::string_view(reinterpret_cast<const char*>(held), std::size_t(n));
        return zar_detail::readStrBytes(f, n, scratch);
    }
    return zar_detail::readStrBytes(f, readI32(f), scratch);
}

// The fields of a record gathered in a small buffer and handed to the file in few
// writes: the same bytes as the write functions above, field for field, without a call
// of the file for each one (a drawing's save writes millions of fields). The bytes go
// to the file when the buffer is full and at send(); a writer dropped before send()
// (a record that threw) writes nothing more.
class CRecordWriter {
public:
    explicit CRecordWriter(CFile& f) : m_file(f) {}
    CRecordWriter(const CRecordWriter&) = delete;
    CRecordWriter& operator=(const CRecordWriter&) = delete;

    void u8(uint8_t v) { room(1)[0] = v; }
    void i32(int32_t v) { put(uint32_t(v)); }
    void u32(uint32_t v) { put(v); }
    void f32(float v) { put(std::bit_cast<uint32_t>(v)); }
    void f64(double v) { put(std::bit_cast<uint64_t>(v)); }
    // Fixed-width fields in a row (uint8_t, int32_t, uint32_t, float, double, each as
    // its write above), with one check of the room.
    template <class... T>
    void fields(T... v)
    {
        static_assert(((std::is_arithmetic_v<T> && sizeof(T) <= 8) && ...));
        uint8_t* at = room((sizeof(T) + ...));
        (put(at, v), ...);
    }
    // As as many f64 in a row (n at most 64), with one check of the room.
    void f64s(const double* v, std::size_t n)
    {
        uint8_t* at = room(8 * n);
        for (std::size_t i = 0; i < n; ++i) {
            const uint64_t u = std::bit_cast<uint64_t>(v[i]);
            if constexpr (std::endian::native == std::endian::little) {
                std::memcpy(at + 8 * i, &u, 8);
            } else {
                for (std::size_t k = 0; k < 8; ++k)
                    at[8 * i + k] = uint8_t(u >> (8 * k));
            }
        }
    }
    // As writeStr: the byte count, then the bytes.
    void str(const char* s, std::size_t n)
    {
        i32(int32_t(n));
        bytes(s, n);
    }
    void str(const CString& s) { str(s.c_str(), std::size_t(s.GetLength())); }
    void bytes(const void* p, std::size_t n)
    {
        // An empty string may hand no buffer at all.
        if (n == 0)
            return;
        if (n > kSize - m_used) {
            send();
            if (n > kSize) {
                m_file.Write(p, UINT(n));
                return;
            }
        }
        std::memcpy(m_buf + m_used, p, n);
        m_used += n;
    }
    // What is gathered goes to the file.
    void send()
    {
        if (m_used > 0)
            m_file.Write(m_buf, UINT(m_used));
        m_used = 0;
    }

private:
    static constexpr std::size_t kSize = 512;
    uint8_t* room(std::size_t n)
    {
        if (n > kSize - m_used)
            send();
        uint8_t* at = m_buf + m_used;
        m_used += n;
        return at;
    }
    template <class U>
    void put(U v)
    {
        uint8_t* at = room(sizeof(U));
        put(at, v);
    }
    // v's little-endian bytes at at, which moves past them.
    template <class T>
    static void put(uint8_t*& at, T v)
    {
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(at, &v, sizeof(T));
        } else {
            using U = std::conditional_t<sizeof(T) == 8, uint64_t,
                                         std::conditional_t<sizeof(T) == 4, uint32_t,
                                                            std::conditional_t<sizeof(T) == 2, uint16_t, uint8_t>>>;
            U u;
            std::memcpy(&u, &v, sizeof(T));
            for (std::size_t i = 0; i < sizeof(T); ++i)
                at[i] = uint8_t(u >> (8 * i));
        }
        at += sizeof(T);
    }
    CFile& m_file;
    std::size_t m_used = 0;
    uint8_t m_buf[kSize];
};

// Reads exactly count bytes or throws CFileException(endOfFile).
void readExactThroughRead(CFile& f, void* buf, UINT count);
inline void readExact(CFile& f, void* buf, UINT count)
{
    if (const uint8_t* held = f.takeHeld(count))
        std::memcpy(buf, held, count);
    else
        readExactThroughRead(f, buf, count);
}

// Plain structs written as their bytes, for records whose layout is fixed by
// the file format (fixed-width fields only; this host is little-endian).
template <class T>
void writeRaw(CFile& f, const T& v)
{
    static_assert(std::is_trivially_copyable_v<T>);
    f.Write(&v, UINT(sizeof(T)));
}

template <class T>
void readRaw(CFile& f, T& v)
{
    static_assert(std::is_trivially_copyable_v<T>);
    readExact(f, &v, UINT(sizeof(T)));
}

template <class T>
T readRaw(CFile& f)
{
    T v{};
    readRaw(f, v);
    return v;
}
