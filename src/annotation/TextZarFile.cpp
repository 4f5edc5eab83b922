// CTextZar: TEXTRECORD (the line record of the frame, then the characters, the
// paragraph format and one 82-byte format block per character), its reader under
// FIGTYPE 6, and the DXF entity: TEXT for a short line, MTEXT for several lines, a text
// in a box (an MTEXT read with a width) or from 255 characters on.
#include "annotation/TextZar.h"

#include "figures/DxfWriter.h"
#include "figures/LibS.h"
#include "mesh/Mesh.h"
#include "platform/File.h"
#include "platform/StdioFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int32_t kFigType = 6;
constexpr uint64_t kParagraphBytes = 2 + 4 + 4 + 4 + 2;
constexpr uint64_t kCharBlock = 82;
constexpr size_t kMtextChunk = 255;
// The reference height (twips) of a record that holds none.
constexpr double kDefaultReference = 200;

struct CharBlock {
    int32_t height = 0;
    int32_t offset = 0;
    uint32_t colour = 0;
    uint8_t charset = 0;
    uint8_t pitch = 0;
    char face[LF_FACESIZE] = {};
};

void writeBlock(CFile& f, const CHARFORMAT& cf, double height)
{
    writeI32(f, int32_t(std::lround(height)));
    writeI32(f, cf.yOffset);
    writeI32(f, cf.yOffset);
    writeU32(f, cf.crTextColor);
    writeU8(f, cf.bCharSet);
    writeU8(f, cf.bPitchAndFamily);
    // Pair j: bytes j and j + 1 of the face name followed by one pad byte.
    uint8_t run[LF_FACESIZE + 1] = {};
    std::memcpy(run, cf.szFaceName, LF_FACESIZE);
    run[LF_FACESIZE - 1] = 0;
    for (int j = 0; j < LF_FACESIZE; ++j) {
        writeU8(f, run[j]);
        writeU8(f, run[j + 1]);
    }
}

CharBlock readBlock(CFile& f)
{
    CharBlock b;
    b.height = readI32(f);
    b.offset = readI32(f);
    (void)readI32(f);
    b.colour = readU32(f);
    b.charset = readU8(f);
    b.pitch = readU8(f);
    for (int j = 0; j < LF_FACESIZE; ++j) {
        b.face[j] = char(readU8(f));
        (void)readU8(f);
    }
    b.face[LF_FACESIZE - 1] = 0;
    return b;
}

}  // namespace

void CTextZar::registerReaders()
{
    CLibS::registerReader(kFigType, [](CFile& f, CDC* hdc) -> CFigure* { return new CTextZar(f, hdc); });
}

void CTextZar::savefile(CFile& f)
{
    CLine::savefile(f);
    const int32_t n = int32_t(rich->GetTextLength());
    writeI32(f, n);
    // The characters are shown u_prev / (the screen length of curspos) times their
    // stored size. The record holds whole twips: characters whose heights have a
    // fraction (a label or an imported text made at an exact height) are written in
    // whole twips of the first one's rounding, with the reference length changed in
    // the same ratio. A version without the reference vector reads the default one
    // (200 twips): the reference length is written for it. So the text reopens at the
    // height it has now, and a text read from a file is written as it was read.
    const bool withReference = CMesh::getDocumentVersion() > 1;
    double ratio = 1.0, toWhole = 1.0;
    if (n > 0) {
        const double exact = rich->charHeight(0);
        const double whole = double(std::lround(exact));
        if (exact > 0 && whole > 0 && whole != exact && std::isfinite(exact))
            toWhole = whole / exact;
    }
    if (!withReference && curspos.x != kDefaultReference)
        ratio = referenceRatio(kDefaultReference);
    const float reference = u_prev > 0 ? float(double(u_prev) * toWhole * ratio) : u_prev;
    writeF32(f, reference);
    writeF32(f, z_prev);
    if (withReference)
        curspos.savefile(f);
    const CString text = rich->GetWindowText();
    for (int32_t i = 0; i < n; ++i)
        writeU8(f, uint8_t(text[i]));

    long a = 0, b = 0;
    rich->GetSel(a, b);
    PARAFORMAT pf;
    rich->SetSel(0, 0);
    rich->GetParaFormat(pf);
    writeU16(f, pf.wNumbering);
    writeI32(f, pf.dxStartIndent);
    writeI32(f, pf.dxRightIndent);
    writeI32(f, pf.dxOffset);
    writeU16(f, pf.wAlignment);
    for (int32_t i = 0; i < n; ++i) {
        rich->SetSel(i, i + 1);
        CHARFORMAT cf;
        rich->GetSelectionCharFormat(cf);
        writeBlock(f, cf, rich->charHeight(i) * toWhole);
    }
    rich->SetSel(a, b);
}

void CTextZar::openfile(CFile& f, CDC* hdc)
{
    CLine::openfile(f);
    const int32_t n = readI32(f);
    // The count decides how much follows: a count the file cannot hold is a corrupt
    // record, refused before anything is taken.
    const uint64_t after = 4 + 4 + (CMesh::getDocumentVersion() > 1 ? 32 : 0) + kParagraphBytes;
    if (n < 0 || uint64_t(n) * (1 + kCharBlock) + after > f.GetRemaining())
        throw CFileException(CFileException::invalidFile, f.GetFilePath(),
                             CString("a text in '" + f.GetFilePath().str() + "' claims " + std::to_string(n) +
                                     " characters that the file does not hold"));
    const float u = readF32(f);
    const float z = readF32(f);
    CVector height(kDefaultReference, 0, 0, 1);
    if (CMesh::getDocumentVersion() > 1)
        height.openfile(f);
    std::string text(size_t(n), '\0');
    for (int32_t i = 0; i < n; ++i)
        text[size_t(i)] = char(readU8(f));
    PARAFORMAT pf;
    pf.wNumbering = readU16(f);
    pf.dxStartIndent = readI32(f);
    pf.dxRightIndent = readI32(f);
    pf.dxOffset = readI32(f);
    pf.wAlignment = readU16(f);
    std::vector<CharBlock> blocks;
    blocks.reserve(size_t(n));
    for (int32_t i = 0; i < n; ++i)
        blocks.push_back(readBlock(f));

    // All read: the figure takes it.
    updatecore();
    makeEditor(hdc, editorRect(hdc), false);
    u_prev = u;
    z_prev = z;
    curspos = height;
    rich->SetWindowText(CString(text));
    mtext = CString(text);
    for (int32_t i = 0; i < n; ++i) {
        const CharBlock& b = blocks[size_t(i)];
        rich->SetSel(i, i + 1);
        CHARFORMAT cf;
        rich->GetSelectionCharFormat(cf);
        cf.dwMask = CFM_SIZE | CFM_OFFSET | CFM_COLOR | CFM_CHARSET | CFM_FACE;
        cf.yHeight = b.height;
        cf.yOffset = b.offset;
        cf.crTextColor = b.colour;
        cf.bCharSet = b.charset;
        cf.bPitchAndFamily = b.pitch;
        std::memcpy(cf.szFaceName, b.face, LF_FACESIZE);
        rich->SetSelectionCharFormat(cf);
    }
    pf.dwMask = PFM_NUMBERING | PFM_STARTINDENT | PFM_RIGHTINDENT | PFM_OFFSET | PFM_ALIGNMENT;
    rich->SetSel(0, -1);
    rich->SetParaFormat(pf);
    rich->SetSel(0, 0);
    rich->ShowWindow(SW_HIDE);
}

// ---- DXF ---------------------------------------------------------------------------------

namespace {

struct Axis {
    double x = 0, y = 0, z = 0;
};

Axis unit(double x, double y, double z, Axis fallback)
{
    const double len = std::sqrt(x * x + y * y + z * z);
    if (!(len > 0) || !std::isfinite(len))
        return fallback;
    return {x / len, y / len, z / len};
}

double dot(const Axis& a, const CVector& p) { return a.x * p.x + a.y * p.y + a.z * p.z; }
double dot(const Axis& a, const Axis& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The value cut into pieces of at most kMtextChunk bytes, never inside a UTF-8
// character or a "\P".
std::vector<std::string> chunks(const std::string& text)
{
    std::vector<std::string> out;
    size_t at = 0;
    while (text.size() - at >= kMtextChunk) {
        size_t end = at + kMtextChunk;
        while (end > at + 1 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            --end;
        if (text[end - 1] == '\\')
            --end;
        out.push_back(text.substr(at, end - at));
        at = end;
    }
    out.push_back(text.substr(at));
    return out;
}

}  // namespace

namespace {
CDC* g_writerDC = nullptr;
}  // namespace

void CTextZar::setWriterDC(CDC* hdc)
{
    g_writerDC = hdc;
}

void CTextZar::savefiledxf(CStdioFile& f)
{
    const CString raw = rich->GetWindowText();
    const size_t n = size_t(raw.GetLength());
    // Several lines, or more than one value holds, go out as MTEXT with its paragraph
    // marks; one short line as TEXT.
    bool lines = false;
    for (size_t i = 0; i < n; ++i)
        lines = lines || raw[int(i)] == '\r' || raw[int(i)] == '\n';
    // A text in a box whose width its lines wrap at goes out as MTEXT with that width.
    const bool mtextEntity = lines || n >= kMtextChunk || m_boxed;
    std::string latin1;
    for (size_t i = 0; i < n; ++i) {
        const char c = raw[int(i)];
        if (c == '\r' && i + 1 < n && raw[int(i) + 1] == '\n')
            continue;  // one break, not two
        if (c == '\r' || c == '\n')
            latin1 += "\\P";
        else if (mtextEntity && (c == '\\' || c == '{' || c == '}'))
            latin1 += {'\\', c};  // MTEXT's codes start so: the character itself is escaped
        else
            latin1 += c;
    }
    // The characters are Latin-1; the file (AC1024) is UTF-8.
    const std::string text = dxf::utf8FromLatin1(latin1);
    long a = 0, b = 0;
    rich->GetSel(a, b);
    CHARFORMAT cf;
    getfont(cf);
    // Code 40 is the height of the capitals, as other programs draw it.
    const double height = drawnHeight(g_writerDC);
    PARAFORMAT pf;
    rich->SetSel(0, 0);
    rich->GetParaFormat(pf);
    rich->SetSel(a, b);
    const bool centre = pf.wAlignment == PFA_CENTER, right = pf.wAlignment == PFA_RIGHT;
    const double fx = centre ? 0.5 : right ? 1.0 : 0.0;

    // The frame: corner 0 top-left, 1 top-right, 3 bottom-left; the lines run along
    // 0 -> 1, the height along 3 -> 0.
    const CVector v0 = mesh.Vcount() > 0 ? mesh.Vector(0) : CVector(0, 0, 0, 1);
    const CVector v1 = mesh.Vcount() > 1 ? mesh.Vector(1) : v0;
    const CVector v3 = mesh.Vcount() > 3 ? mesh.Vector(3) : v0;
    const Axis xdir = unit(v1.x - v0.x, v1.y - v0.y, v1.z - v0.z, {1, 0, 0});
    const Axis ydir = unit(v0.x - v3.x, v0.y - v3.y, v0.z - v3.z, {-xdir.y, xdir.x, 0});
    const Axis normal = unit(xdir.y * ydir.z - xdir.z * ydir.y, xdir.z * ydir.x - xdir.x * ydir.z,
                             xdir.x * ydir.y - xdir.y * ydir.x, {0, 0, 1});
    const double width = std::sqrt((v1.x - v0.x) * (v1.x - v0.x) + (v1.y - v0.y) * (v1.y - v0.y) +
                                   (v1.z - v0.z) * (v1.z - v0.z));
    const bool flat = std::fabs(normal.x) < 1e-12 && std::fabs(normal.y) < 1e-12 && normal.z > 0;
    const std::string face(cf.szFaceName, strnlen(cf.szFaceName, LF_FACESIZE));
    // The style the text came with, else one named after its font.
    const std::string style = m_styleName.IsEmpty() ? face : m_styleName.str();

    dxf::group(f, 0, mtextEntity ? "MTEXT" : "TEXT");
    dxf::group(f, 5, dxf::entityHandle(handle));
    dxf::group(f, 330, "1F");
    dxf::group(f, 100, "AcDbEntity");
    dxf::group(f, 8, dxf::utf8(layer.name().toStdString()));
    dxf::writeStyle(f, this);
    dxf::group(f, 100, mtextEntity ? "AcDbMText" : "AcDbText");
    auto point = [&f](int code, const CVector& p) {
        dxf::groupReal(f, code, p.x);
        dxf::groupReal(f, code + 10, p.y);
        dxf::groupReal(f, code + 20, p.z);
    };
    if (mtextEntity) {
        // Attached at the left, centre or right as the paragraph is aligned, at the
        // top of the box or at the middle or bottom it was read with.
        const int row = m_attachRow <= 2 ? m_attachRow : 0;
        point(10, v0 + (v1 - v0) * fx + (v3 - v0) * (row * 0.5));
        dxf::groupReal(f, 40, height);
        if (m_boxed)
            dxf::groupReal(f, 41, width);
        dxf::groupInt(f, 71, 3 * row + (centre ? 2 : right ? 3 : 1), 6);
        dxf::groupInt(f, 72, 5, 6);
        const std::vector<std::string> pieces = chunks(text);
        for (size_t i = 0; i + 1 < pieces.size(); ++i)
            dxf::group(f, 3, pieces[i]);
        dxf::group(f, 1, pieces.back());
        dxf::group(f, 7, dxf::textStyle(style));
        if (!flat) {
            dxf::groupReal(f, 210, normal.x);
            dxf::groupReal(f, 220, normal.y);
            dxf::groupReal(f, 230, normal.z);
        }
        dxf::groupReal(f, 11, xdir.x);
        dxf::groupReal(f, 21, xdir.y);
        dxf::groupReal(f, 31, xdir.z);
        dxf::groupInt(f, 73, 1, 6);
        dxf::groupReal(f, 44, rich->lineSpacing());
        return;
    }
    // TEXT: the baseline of its line lies the font's ascent below the frame's top;
    // points and rotation are in the object coordinates of its plane. A text that
    // lies in the plan mirrored (its frame seen from below: a mirrored placement) is
    // written seen from above, backward (71 = 2) along the other way of its lines, so
    // that a reader who draws no mirrored text still puts it in its place.
    constexpr double kFlat = 1e-9;
    const bool backward = normal.z < 0 && std::fabs(normal.x) < kFlat && std::fabs(normal.y) < kFlat;
    const Axis upright = backward ? Axis{-normal.x, -normal.y, -normal.z} : normal;
    const Axis reading = backward ? Axis{-xdir.x, -xdir.y, -xdir.z} : xdir;
    double ax[3], ay[3];
    const double nn[3] = {upright.x, upright.y, upright.z};
    dxf::arbitraryAxes(nn, ax, ay);
    const Axis ocsX{ax[0], ax[1], ax[2]}, ocsY{ay[0], ay[1], ay[2]};
    auto ocsPoint = [&](int code, const CVector& p) {
        dxf::groupReal(f, code, dot(ocsX, p));
        dxf::groupReal(f, code + 10, dot(ocsY, p));
        dxf::groupReal(f, code + 20, dot(upright, p));
    };
    const double depth = baselineDepth(g_writerDC);
    const CVector base(v0.x - ydir.x * depth, v0.y - ydir.y * depth, v0.z - ydir.z * depth, 1);
    ocsPoint(10, base);
    dxf::groupReal(f, 40, height);
    dxf::group(f, 1, text);
    if (m_widthFactor != 1.0f)
        dxf::groupReal(f, 41, m_widthFactor);
    const double rotation = std::atan2(dot(ocsY, reading), dot(ocsX, reading)) * 180.0 / std::numbers::pi;
    if (std::fabs(rotation) > 1e-12)
        dxf::groupReal(f, 50, rotation);
    dxf::group(f, 7, dxf::textStyle(style));
    if (backward)
        dxf::groupInt(f, 71, 2, 6);
    dxf::group(f, 72, centre ? "     1" : right ? "     2" : "     0");
    if (centre || right)
        ocsPoint(11, CVector(base.x + xdir.x * width * fx, base.y + xdir.y * width * fx, base.z + xdir.z * width * fx, 1));
    if (!flat && !backward) {
        dxf::groupReal(f, 210, normal.x);
        dxf::groupReal(f, 220, normal.y);
        dxf::groupReal(f, 230, normal.z);
    }
    dxf::group(f, 100, "AcDbText");
}
