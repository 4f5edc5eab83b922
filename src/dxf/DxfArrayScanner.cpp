// The group walk over a DXF text held as lines.
#include "dxf/DxfArrayScanner.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <utility>

namespace {

std::string trimmed(const std::string& s)
{
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    const auto last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

// The group code of a code line: a whole number in the range of an int, with spaces
// around it allowed and nothing else.
bool groupCode(const std::string& line, int& code)
{
    const std::string t = trimmed(line);
    if (t.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(t.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < INT_MIN || v > INT_MAX)
        return false;
    code = int(v);
    return true;
}

}  // namespace

CDxfArrayScanner::CDxfArrayScanner(std::vector<std::string> l) : lines(std::move(l)) {}

bool CDxfArrayScanner::hasNext() const
{
    return pos + 1 < lines.size();
}

bool CDxfArrayScanner::next(Group& group)
{
    if (!hasNext())
        return false;
    int code = 0;
    if (!groupCode(lines[pos], code))
        return false;
    group.code = code;
    group.value = trimmed(lines[pos + 1]);
    pos += 2;
    return true;
}
