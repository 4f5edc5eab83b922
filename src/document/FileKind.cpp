// The file kinds of File -> Import, told from a file's first bytes or its name.
#include "document/FileKind.h"

#include "platform/File.h"

#include <cctype>
#include <cstdio>
#include <fcntl.h>
#include <string>

namespace zar::document {

namespace {

// A DXF file is text: optional blanks, a group code (digits with an optional minus
// sign) alone on the first line, then the value line.
bool startsWithGroupCode(const unsigned char* p, std::size_t n)
{
    std::size_t i = 0;
    if (n >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF)
        i = 3;  // a UTF-8 byte order mark
    while (i < n && (p[i] == ' ' || p[i] == '\t'))
        ++i;
    if (i < n && p[i] == '-')
        ++i;
    const std::size_t digits = i;
    while (i < n && std::isdigit(p[i]))
        ++i;
    if (i == digits || i - digits > 4)
        return false;
    while (i < n && (p[i] == ' ' || p[i] == '\t'))
        ++i;
    return i < n && (p[i] == '\r' || p[i] == '\n');
}

}  // namespace

FileKind fileKindOf(const unsigned char* head, std::size_t size)
{
    // DOCHEADER opens with the version as a little-endian i32 and the figure count;
    // a text file's first four bytes never read as 0, 1 or 2.
    if (size >= 8) {
        const uint32_t v = uint32_t(head[0]) | uint32_t(head[1]) << 8 | uint32_t(head[2]) << 16 | uint32_t(head[3]) << 24;
        if (v <= uint32_t(kLastDrawingVersion))
            return FileKind::Drawing;
    }
    return startsWithGroupCode(head, size) ? FileKind::Dxf : FileKind::Unknown;
}

FileKind fileKindOf(const CString& path)
{
    CString refusal;
    std::FILE* f = openPlainStream(path.c_str(), O_RDONLY, "rb", refusal);
    if (!f)
        return FileKind::Unknown;
    unsigned char head[64];
    const std::size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    return fileKindOf(head, n);
}

FileKind fileKindOfName(const CString& path)
{
    std::string name = path.toStdString();
    for (char& c : name)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    const auto endsWith = [&](const char* e) {
        const std::string s(e);
        return name.size() >= s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0;
    };
    if (endsWith(".tkd"))
        return FileKind::Drawing;
    if (endsWith(".dxf"))
        return FileKind::Dxf;
    return FileKind::Unknown;
}

}  // namespace zar::document
