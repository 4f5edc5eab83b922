// ASCII DXF group writing. Numbers go through std::to_chars, which never looks at
// the C++ or C locale, so a user locale with a decimal comma cannot leak into a file.
#include "figures/DxfWriter.h"

#include "platform/StdioFile.h"

#include <charconv>
#include <system_error>

namespace dxf {

namespace {
EntityHandles* g_handles = nullptr;

// A line break inside a value would end its line early and pair every later line
// with the wrong code: it becomes a blank.
void blankLineBreaks(std::string& s, std::size_t from = 0)
{
    for (std::size_t i = from; i < s.size(); ++i)
        if (s[i] == '\n' || s[i] == '\r')
            s[i] = ' ';
}

// Lower case of the ASCII letters only, as style names are compared, whatever the
// user's locale.
std::string asciiLower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return s;
}
}  // namespace

EntityHandles::EntityHandles(std::uint64_t first) : m_next(first), m_outer(g_handles)
{
    g_handles = this;
}

EntityHandles::~EntityHandles()
{
    g_handles = m_outer;
}

std::string hex(std::uint64_t value)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string s;
    do {
        s.insert(s.begin(), digits[value % 16]);
        value /= 16;
    } while (value > 0);
    return s;
}

std::string entityHandle(const std::string& own)
{
    if (!g_handles)
        return own;
    return hex(g_handles->m_next++);
}

std::string textStyle(const std::string& face)
{
    // The name as the group writer will write it.
    std::string name = face;
    blankLineBreaks(name);
    const std::string key = asciiLower(name);
    if (name.empty() || key == "standard")
        return "Standard";
    if (g_handles) {
        std::vector<std::string>& styles = g_handles->m_styles;
        for (const std::string& s : styles)
            if (asciiLower(s) == key)
                return s;
        styles.push_back(name);
    }
    return name;
}

std::string integer(long long value, int width)
{
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    std::string s(buf, r.ptr);
    if (int(s.size()) < width)
        s.insert(0, std::size_t(width) - s.size(), ' ');
    return s;
}

std::string code(int groupCode)
{
    return integer(groupCode, 3);
}

std::string real(double value)
{
    // Fixed notation with six decimals is what "%f" prints; the largest double
    // needs 309 digits before the point.
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 6);
    if (r.ec != std::errc())
        return "0.000000";
    return std::string(buf, r.ptr);
}

void group(CStdioFile& f, int groupCode, const std::string& value)
{
    std::string text = code(groupCode) + "\n";
    const std::size_t start = text.size();
    text += value;
    blankLineBreaks(text, start);
    text += '\n';
    f.WriteString(text.c_str());
}

void groupReal(CStdioFile& f, int groupCode, double value)
{
    group(f, groupCode, real(value));
}

void groupInt(CStdioFile& f, int groupCode, long long value, int width)
{
    group(f, groupCode, integer(value, width));
}

void writeLine(CStdioFile& f, const std::string& handle, const std::string& layer, const CVector& a,
               const CVector& b)
{
    group(f, 0, "LINE");
    group(f, 5, entityHandle(handle));
    group(f, 330, "1F");
    group(f, 100, "AcDbEntity");
    group(f, 8, layer);
    group(f, 6, "LT_0");
    groupInt(f, 62, 178, 6);
    groupInt(f, 420, 0, 9);
    groupInt(f, 440, 33554687, 9);
    group(f, 48, "0.5");
    groupInt(f, 370, 15, 6);
    group(f, 100, "AcDbLine");
    groupReal(f, 10, a.x);
    groupReal(f, 20, a.y);
    groupReal(f, 30, a.z);
    groupReal(f, 11, b.x);
    groupReal(f, 21, b.y);
    groupReal(f, 31, b.z);
}

void writePolyline(CStdioFile& f, const std::string& handle, const std::string& layer,
                   const std::vector<CVector>& points, bool closed)
{
    const bool repeatFirst = closed && !points.empty();
    group(f, 0, "LWPOLYLINE");
    group(f, 5, entityHandle(handle));
    group(f, 330, "1F");
    group(f, 100, "AcDbEntity");
    group(f, 8, layer);
    group(f, 100, "AcDbPolyline");
    groupInt(f, 90, (long long)points.size() + (repeatFirst ? 1 : 0));
    groupInt(f, 70, 128, 6);
    group(f, 43, "0.0");
    for (const CVector& p : points) {
        groupReal(f, 10, p.x);
        groupReal(f, 20, p.y);
    }
    if (repeatFirst) {
        groupReal(f, 10, points.front().x);
        groupReal(f, 20, points.front().y);
    }
}

}  // namespace dxf
