// ASCII DXF group writing. Numbers go through std::to_chars, which never looks at
// the C++ or C locale, so a user locale with a decimal comma cannot leak into a file.
#include "figures/DxfWriter.h"

#include "figure/Figure.h"
#include "platform/Gdi.h"
#include "platform/StdioFile.h"

#include <algorithm>
#include <cmath>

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

void leftOut(const std::string& kind)
{
    if (g_handles)
        ++g_handles->m_leftOut[kind];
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

namespace {

// The digits of value right-aligned in width columns, appended to out.
void appendInteger(std::string& out, long long value, int width)
{
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    const std::size_t n = std::size_t(r.ptr - buf);
    if (int(n) < width)
        out.append(std::size_t(width) - n, ' ');
    out.append(buf, n);
}

// "%f" of value appended to out (see real).
void appendReal(std::string& out, double value)
{
    // Fixed notation with six decimals is what "%f" prints; the largest double
    // needs 309 digits before the point.
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 6);
    if (r.ec != std::errc())
        out += "0.000000";
    else
        out.append(buf, r.ptr);
}

// value appended to out in the fewest decimals that read back as the same double
// (see groupReal).
void appendExact(std::string& out, double value)
{
    // Fixed notation, never an exponent, which some readers do not take; the largest
    // double needs 309 digits before the point, the smallest 324 after it.
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (r.ec != std::errc()) {
        out += "0.0";
        return;
    }
    out.append(buf, r.ptr);
    // A whole number keeps its decimal point, so that it reads as a real.
    if (std::find(buf, r.ptr, '.') == r.ptr && std::isfinite(value))
        out += ".0";
}

// The pair's two lines are gathered in one buffer that keeps its room from pair to
// pair and go to the file in one write: an export writes millions of pairs.
std::string& pairBuffer(int groupCode)
{
    thread_local std::string text;
    text.clear();
    appendInteger(text, groupCode, 3);
    text += '\n';
    return text;
}

void writePair(CStdioFile& f, std::string& text, std::size_t valueStart)
{
    blankLineBreaks(text, valueStart);
    text += '\n';
    f.Write(text.data(), UINT(text.size()));
}

}  // namespace

std::string integer(long long value, int width)
{
    std::string s;
    appendInteger(s, value, width);
    return s;
}

std::string code(int groupCode)
{
    return integer(groupCode, 3);
}

std::string real(double value)
{
    std::string s;
    appendReal(s, value);
    return s;
}

void group(CStdioFile& f, int groupCode, std::string_view value)
{
    std::string& text = pairBuffer(groupCode);
    const std::size_t start = text.size();
    text += value;
    writePair(f, text, start);
}

void groupReal(CStdioFile& f, int groupCode, double value)
{
    std::string& text = pairBuffer(groupCode);
    const std::size_t start = text.size();
    appendExact(text, value);
    writePair(f, text, start);
}

void groupInt(CStdioFile& f, int groupCode, long long value, int width)
{
    std::string& text = pairBuffer(groupCode);
    const std::size_t start = text.size();
    appendInteger(text, value, width);
    writePair(f, text, start);
}

namespace {

// The seven basic colours of the colour index (1 red .. 7 white/black), RGB.
int nearestBasicColour(COLORREF c)
{
    const int r = int(c & 0xFF), g = int((c >> 8) & 0xFF), b = int((c >> 16) & 0xFF);
    static const int basic[7][3] = {{255, 0, 0},   {255, 255, 0}, {0, 255, 0},    {0, 255, 255},
                                    {0, 0, 255},   {255, 0, 255}, {255, 255, 255}};
    int best = 7;
    long bestDistance = -1;
    for (int i = 0; i < 7; ++i) {
        const long d = long(r - basic[i][0]) * (r - basic[i][0]) + long(g - basic[i][1]) * (g - basic[i][1]) +
                       long(b - basic[i][2]) * (b - basic[i][2]);
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = i + 1;
        }
    }
    // Black draws as colour 7, which readers show black on white paper.
    return (r + g + b) < 96 ? 7 : best;
}

// The standard line weights, hundredths of a millimetre.
int nearestLineWeight(int pixels)
{
    static const int weights[] = {0,  5,  9,  13, 15, 18, 20,  25,  30,  35,  40,  50,
                                  53, 60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211};
    const double wanted = std::max(0, pixels) * 25.4 / 96.0 * 100.0;
    int best = 0;
    for (int w : weights)
        if (std::fabs(w - wanted) < std::fabs(best - wanted))
            best = w;
    return best;
}

}  // namespace

// The pen style of a line type name: those this program writes and the usual names
// of other programs (any suffix such as "2" or "X2"); -1 for ByLayer, ByBlock, none
// or a name not known.
int dashOfLineType(const std::string& name)
{
    std::string n;
    for (char c : name)
        n += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    auto starts = [&n](const char* p) { return n.rfind(p, 0) == 0; };
    if (n == "continuous" || n == "lt_0")
        return PS_SOLID;
    if (starts("dashdot") || starts("center") || n == "lt_3")
        return PS_DASHDOT;
    if (starts("dashed") || starts("hidden") || n == "lt_1" || n == "lt_5")
        return PS_DASH;
    if (starts("dot") || n == "lt_2")
        return PS_DOT;
    if (starts("divide") || starts("phantom") || n == "lt_4")
        return PS_DASHDOTDOT;
    return -1;
}

// The colour of a colour index (1 to 255) as the format's palette gives it: 1 to 9 the
// basic colours and greys, 10 to 249 twenty-four hues in five shades, each full and
// pale, 250 to 255 greys. Index 7 (white on screen, black on paper) is black.
COLORREF colourOfIndex(int index)
{
    static const int basic[10][3] = {{0, 0, 0},     {255, 0, 0},   {255, 255, 0},   {0, 255, 0},  {0, 255, 255},
                                     {0, 0, 255},   {255, 0, 255}, {0, 0, 0},       {128, 128, 128}, {192, 192, 192}};
    int r = 0, g = 0, b = 0;
    if (index >= 1 && index <= 9) {
        r = basic[index][0];
        g = basic[index][1];
        b = basic[index][2];
    } else if (index >= 250 && index <= 255) {
        static const int grey[6] = {51, 91, 132, 173, 214, 255};
        r = g = b = grey[index - 250];
    } else if (index >= 10 && index <= 249) {
        const double hue = double((index - 10) / 10) * 15.0;
        const int shade = (index % 10) / 2;
        static const double value[5] = {1.0, 0.65, 0.5, 0.3, 0.15};
        const double v = value[shade], sat = (index % 2) ? 0.5 : 1.0;
        auto channel = [&](double n) {
            const double k = std::fmod(n + hue / 60.0, 6.0);
            const double f = std::max(0.0, std::min({k, 4.0 - k, 1.0}));
            return int(std::lround(255.0 * v * (1.0 - sat * f)));
        };
        r = channel(5);
        g = channel(3);
        b = channel(1);
    }
    return RGB(r, g, b);
}

void arbitraryAxes(const double n[3], double ax[3], double ay[3])
{
    const bool nearZ = std::fabs(n[0]) < 1.0 / 64 && std::fabs(n[1]) < 1.0 / 64;
    double x[3] = {nearZ ? n[2] : -n[1], nearZ ? 0.0 : n[0], nearZ ? -n[0] : 0.0};
    const double lx = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
    for (int i = 0; i < 3; ++i)
        ax[i] = lx > 0 ? x[i] / lx : (i == 0 ? 1.0 : 0.0);
    ay[0] = n[1] * ax[2] - n[2] * ax[1];
    ay[1] = n[2] * ax[0] - n[0] * ax[2];
    ay[2] = n[0] * ax[1] - n[1] * ax[0];
}

std::string lineTypeName(int penStyle)
{
    switch (penStyle & PS_STYLE_MASK) {
    case PS_DASH: return "DASHED";
    case PS_DOT: return "DOT";
    case PS_DASHDOT: return "DASHDOT";
    case PS_DASHDOTDOT: return "DIVIDE";
    default: return "LT_0";
    }
}

void writeStyle(CStdioFile& f, const CFigure* figure)
{
    if (figure == nullptr)
        return;
    // The layer's line type when the pen draws it: the name this export gives the
    // pen's pattern, or a solid pen on a continuous layer.
    const FLAYER layer = figure->getLayer();
    const std::string own = lineTypeName(figure->lstyle);
    const std::string layerType = asciiLower(layer.line_type.c_str());
    const bool layerDash = !layerType.empty() && (layerType == asciiLower(own) ||
                                                  (own == "LT_0" && layerType == "continuous"));
    group(f, 6, layerDash ? std::string("BYLAYER") : own);
    // The colour the line is drawn in: its pen's, which its copies and the figure read
    // back from a drawing file keep, where its line colour starts black again; the line
    // colour for a figure whose pen was never coloured.
    constexpr COLORREF kUncolouredPen = 0x020F0F0F;  // CFigure's start pen colour
    const COLORREF pen = figure->lplb.lbColor;
    const COLORREF c = pen != kUncolouredPen ? pen & 0xFFFFFF : figure->lcolor;
    // A pen coloured as its layer is (as a received entity's "by layer" colour is read)
    // keeps "by layer"; a pen never coloured keeps its own black.
    if (pen != kUncolouredPen && layer.line_color >= 1 && layer.line_color <= 255 &&
        (c & 0xFFFFFF) == colourOfIndex(layer.line_color)) {
        groupInt(f, 62, 256, 6);
    } else {
        groupInt(f, 62, nearestBasicColour(c), 6);
        const long long rgb = (long long)(c & 0xFF) << 16 | (long long)(c & 0xFF00) | (long long)((c >> 16) & 0xFF);
        groupInt(f, 420, rgb, 9);
    }
    constexpr int kDefaultWidth = 1;  // CFigure's start pen width, pixels
    groupInt(f, 370, figure->lwidth == kDefaultWidth ? -3 : nearestLineWeight(figure->lwidth), 6);
}

std::string utf8FromLatin1(const std::string& latin1)
{
    std::string out;
    out.reserve(latin1.size() + latin1.size() / 8);
    for (const char ch : latin1) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out += ch;
        } else {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string utf8(const std::string& text)
{
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (n == 0 || i + n > text.size() || (n == 2 && c < 0xC2))
            return utf8FromLatin1(text);
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return utf8FromLatin1(text);
        i += n;
    }
    return text;
}

namespace {

// The entity type, handle, owner (model space) and layer every entity record opens with.
void entityHead(CStdioFile& f, const char* type, const std::string& handle, const std::string& layer)
{
    group(f, 0, type);
    group(f, 5, entityHandle(handle));
    group(f, 330, "1F");
    group(f, 100, "AcDbEntity");
    group(f, 8, utf8(layer));
}

}  // namespace

void writeLine(CStdioFile& f, const std::string& handle, const std::string& layer, const CVector& a,
               const CVector& b, const CFigure* style)
{
    entityHead(f, "LINE", handle, layer);
    writeStyle(f, style);
    group(f, 100, "AcDbLine");
    groupReal(f, 10, a.x);
    groupReal(f, 20, a.y);
    groupReal(f, 30, a.z);
    groupReal(f, 11, b.x);
    groupReal(f, 21, b.y);
    groupReal(f, 31, b.z);
}

void writePolyline(CStdioFile& f, const std::string& handle, const std::string& layer,
                   const std::vector<CVector>& points, bool closed, const CFigure* style)
{
    bool flat = true;
    for (const CVector& p : points)
        flat = flat && p.z == points.front().z;
    if (!flat) {
        entityHead(f, "POLYLINE", handle, layer);
        writeStyle(f, style);
        group(f, 100, "AcDb3dPolyline");
        groupInt(f, 66, 1, 6);
        group(f, 10, "0.0");
        group(f, 20, "0.0");
        group(f, 30, "0.0");
        groupInt(f, 70, closed ? 9 : 8, 6);
        for (const CVector& p : points) {
            entityHead(f, "VERTEX", handle, layer);
            group(f, 100, "AcDbVertex");
            group(f, 100, "AcDb3dPolylineVertex");
            groupReal(f, 10, p.x);
            groupReal(f, 20, p.y);
            groupReal(f, 30, p.z);
            groupInt(f, 70, 32, 6);
        }
        entityHead(f, "SEQEND", handle, layer);
        return;
    }
    const bool repeatFirst = closed && !points.empty();
    entityHead(f, "LWPOLYLINE", handle, layer);
    writeStyle(f, style);
    group(f, 100, "AcDbPolyline");
    groupInt(f, 90, (long long)points.size() + (repeatFirst ? 1 : 0));
    groupInt(f, 70, 128, 6);
    group(f, 43, "0.0");
    if (!points.empty() && points.front().z != 0.0)
        groupReal(f, 38, points.front().z);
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
