/*
 * Keeps macros as plain text files in the process's current directory, one file per macro with the
 * suffix ".mac". A name becomes a path by simple joining, so it has to pass the name check before
 * a path is built from it. Reading and writing open their stream through one helper and report
 * failure as false plus a CMacroError, which the message functions turn into text for the user.
 */
#include "script/Macro.h"

#include "platform/File.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <system_error>

namespace {

constexpr const char* kExtension = ".mac";

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// An err of 0 becomes EIO, so a failure that left errno unset still gets an error text.
CMacroError fromErrno(int err)
{
    return CMacroError{true, std::strerror(err ? err : EIO)};
}

// The macro file at path as a stream of mode; a pipe or a device is refused before
// anything waits on it.
FilePtr openMacro(const CString& path, int oflags, const char* mode, CMacroError& error)
{
    // Cleared first so that a value left by an earlier call is not reported as this failure; a
    // refusal text, when there is one, takes precedence over errno.
    errno = 0;
    CString refusal;
    FilePtr f(openPlainStream(path.c_str(), oflags, mode, refusal));
    if (!f)
        error = refusal.IsEmpty() ? fromErrno(errno) : CMacroError{true, refusal};
    return f;
}

}  // namespace

CString macroFolder()
{
    std::error_code ec;
    std::string folder = std::filesystem::current_path(ec).string();
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

CString macroPath(const CString& name)
{
    return macroFolder() + name + kExtension;
}

bool isUsableMacroName(const CString& name)
{
    const std::string& s = name.str();
    // A slash would lead out of the macro folder, and a zero byte would cut the path short where
    // it is passed as a C string.
    return !s.empty() && s != "." && s != ".." && s.find('/') == std::string::npos &&
           s.find('\0') == std::string::npos;
}

CString macroReadMessage(const CMacroError& e)
{
    return CString(e.fileError ? "File error reading macro file, '" : "Error reading macro file, '") + e.text + "'";
}

CString macroWriteMessage(const CMacroError& e)
{
    return CString(e.fileError ? "File error writing macro file, '" : "Error writing macro file, '") + e.text + "'";
}

bool writeMacroFile(const CString& path, const CString& text, CMacroError& error)
{
    FilePtr f = openMacro(path, O_WRONLY | O_CREAT | O_TRUNC, "wb", error);
    if (!f)
        return false;
    const std::string& bytes = text.str();
    // The flush forces buffered bytes out, so that a full disk shows up here and not after success
    // was reported.
    if (std::fwrite(bytes.data(), 1, bytes.size(), f.get()) != bytes.size() || std::fflush(f.get()) != 0) {
        error = fromErrno(errno);
        return false;
    }
    // Released first so the deleter does not close the stream a second time; closing by hand lets
    // its result be checked.
    if (std::fclose(f.release()) != 0) {
        error = fromErrno(errno);
        return false;
    }
    return true;
}

bool readMacroFile(const CString& path, CString& text, CMacroError& error)
{
    FilePtr f = openMacro(path, O_RDONLY, "rb", error);
    if (!f)
        return false;
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, f.get());
        bytes.append(buffer, n);
        // A short read means end of file or an error; ferror below tells them apart.
        if (n < sizeof buffer)
            break;
    }
    if (std::ferror(f.get())) {
        error = fromErrno(errno);
        return false;
    }
    // The text ends at the first zero byte: "ab", zero, "cd" reads as "ab".
    const std::size_t zero = bytes.find('\0');
    if (zero != std::string::npos)
        bytes.resize(zero);
    text = CString(std::move(bytes));
    return true;
}

std::vector<CString> listMacros(const CString& folder)
{
    std::vector<CString> names;
    std::error_code ec;
    // The error_code overloads do not throw: a folder that cannot be opened gives an empty list.
    for (std::filesystem::directory_iterator it(folder.str(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string file = it->path().filename().string();
        const std::size_t n = std::strlen(kExtension);
        // The size must exceed the suffix's 4 characters, so "a.mac" lists as "a" while a file
        // named just ".mac" is left out.
        if (file.size() > n && file.compare(file.size() - n, n, kExtension) == 0 && !it->is_directory(ec))
            names.emplace_back(file.substr(0, file.size() - n));
    }
    // Directory order is unspecified; this sorts by byte value, so "Z" comes before "a".
    std::sort(names.begin(), names.end(), [](const CString& a, const CString& b) { return a.str() < b.str(); });
    return names;
}
