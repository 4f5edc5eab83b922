// File forms of the layer and information records. All values little-endian with
// no gaps; every length is checked against what remains of the file, and a record
// that fails to read leaves the object unchanged.
#include "figure/Records.h"

#include "platform/File.h"

namespace {

[[noreturn]] void throwCutOff(CFile& f)
{
    throw CFileException(CFileException::endOfFile, f.GetFilePath(),
                         "Unexpected end of file '" + f.GetFilePath() + "': the record is cut off");
}

// Moves past n bytes that must all be in the file.
void skipBytes(CFile& f, uint64_t n)
{
    if (n > f.GetRemaining())
        throwCutOff(f);
    f.Seek(int64_t(n), CFile::current);
}

// Moves past one stored string, validating its length like readStr does.
void skipStr(CFile& f)
{
    const int32_t n = readI32(f);
    if (n < 0 || uint64_t(n) > f.GetRemaining()) {
        CString msg;
        msg.Format("Invalid file '%s': a string of %d bytes does not fit in the %llu bytes left",
                   f.GetFilePath().c_str(), int(n), static_cast<unsigned long long>(f.GetRemaining()));
        throw CFileException(CFileException::invalidFile, f.GetFilePath(), msg);
    }
    f.Seek(n, CFile::current);
}

}  // namespace

void FLAYER::savefile(CFile& f, bool withLock) const
{
    CRecordWriter out(f);
    savefile(out, withLock);
    out.send();
}

void FLAYER::savefile(CRecordWriter& out, bool withLock) const
{
    saveRecord(out, name.str(), handle, on, clear, lock, withLock);
}

void FLAYER::saveRecord(CRecordWriter& out, std::string_view name, int handle, bool on, bool clear, bool lock,
                        bool withLock)
{
    out.str(name.data(), name.size());
    out.fields(int32_t(handle), uint8_t(on ? 1 : 0), uint8_t(clear ? 1 : 0));
    if (withLock)
        out.u8(lock ? 1 : 0);
}

void FLAYER::openfile(CFile& f, bool withLock)
{
    CString n = readStr(f);
    const int32_t h = readI32(f);
    const bool o = readU8(f) != 0;
    const bool c = readU8(f) != 0;
    const bool l = withLock ? readU8(f) != 0 : lock;
    name = std::move(n);
    handle = h;
    on = o;
    clear = c;
    lock = l;
}

int64_t FLAYER::Readfile(CFile& f, bool withLock) const
{
    skipStr(f);
    skipBytes(f, withLock ? 7 : 6);
    return int64_t(f.GetPosition());
}

void FINFO::savefile(CFile& f) const
{
    CRecordWriter out(f);
    savefile(out);
    out.send();
}

void FINFO::savefile(CRecordWriter& out) const
{
    out.str(name);
    out.str(author);
    out.str(description);
    out.f64(cost);
}

void FINFO::openfile(CFile& f)
{
    // All or nothing: the three strings are read before any field changes. Most
    // figures hold none, which then make no string. Each is taken before the next
    // read, which may move the bytes the file holds.
    std::string scratch;
    const auto next = [&] {
        const std::string_view s = readStrView(f, scratch);
        return s.empty() ? CString() : CString(std::string(s));
    };
    CString n = next();
    CString a = next();
    CString d = next();
    const double c = readF64(f);
    name = std::move(n);
    author = std::move(a);
    description = std::move(d);
    cost = c;
}

int64_t FINFO::Readfile(CFile& f) const
{
    skipStr(f);
    skipStr(f);
    skipStr(f);
    skipBytes(f, 8);
    return int64_t(f.GetPosition());
}
