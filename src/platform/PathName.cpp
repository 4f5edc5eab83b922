// Byte paths on the POSIX calls and std::filesystem, which keep a name's bytes as
// they are (Qt's file classes would decode them as UTF-8 and lose the others).
#include "platform/PathName.h"

#include <filesystem>
#include <system_error>
#include <unistd.h>
#include <sys/stat.h>

CString absolutePathName(const CString& path)
{
    if (path.IsEmpty())
        return path;
    std::error_code ec;
    std::filesystem::path p(path.str());
    if (p.is_relative()) {
        const std::filesystem::path here = std::filesystem::current_path(ec);
        if (!ec)
            p = here / p;
    }
    std::string out = p.lexically_normal().string();
    // A folder named with a closing slash is still that folder.
    if (out.size() > 1 && out.back() == '/')
        out.pop_back();
    return CString(std::move(out));
}

CString fileNamePart(const CString& path)
{
    const int slash = path.ReverseFind('/');
    return slash < 0 ? path : path.Mid(slash + 1);
}

bool pathExists(const CString& path)
{
    struct stat st {};
    return !path.IsEmpty() && ::stat(path.c_str(), &st) == 0;
}

bool writablePath(const CString& path)
{
    return pathExists(path) && ::access(path.c_str(), W_OK) == 0;
}
