// CTextZar: TEXTRECORD (the line record of the frame, then the characters, the
// paragraph format and one 82-byte format block per character), its reader under
// FIGTYPE 6, and the DXF entity: TEXT for short texts, MTEXT from 255 characters on.
#include "annotation/TextZar.h"

#include "figures/DxfWriter.h"
#include "figures/LibS.h"
#include "mesh/Mesh.h"
#include "platform/File.h"
#include "platform/StdioFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr int32_t kFigType = 6;
constexpr uint64_t kParagraphBytes = 2 + 4 + 4 + 4 + 2;
constexpr uint64_t kCharBlock = 82;
constexpr size_t kMtextChunk = 255;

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
    writeF32(f, u_prev);
    writeF32(f, z_prev);
    if (CMesh::getDocumentVersion() > 1)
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
        writeBlock(f, cf, rich->charHeight(i));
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
    CVector height(200, 0, 0, 1);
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

void CTextZar::savefiledxf(CStdioFile& f)
{
    const CString raw = rich->GetWindowText();
    const size_t n = size_t(raw.GetLength());
    // A line break inside a value would split the code/value pairs: MTEXT writes its
    // paragraph mark, TEXT (one line) a blank.
    const bool mtextEntity = n >= kMtextChunk;
    std::string text;
    for (size_t i = 0; i < n; ++i) {
        const char c = raw[int(i)];
        if (c == '\r' || c == '\n')
            text += mtextEntity ? "\\P" : " ";
        else
            text += c;
    }
    long a = 0, b = 0;
    rich->GetSel(a, b);
    CHARFORMAT cf;
    getfont(cf);
    const double height = n > 0 ? rich->charHeight(long(n) - 1) : double(cf.yHeight);
    PARAFORMAT pf;
    rich->SetSel(0, 0);
    rich->GetParaFormat(pf);
    rich->SetSel(a, b);

    const CVector p0 = mesh.getVector(0.0f);
    const CVector p1 = mesh.getVector(1.0f);
    const std::string face(cf.szFaceName, strnlen(cf.szFaceName, LF_FACESIZE));
    dxf::group(f, 0, mtextEntity ? "MTEXT" : "TEXT");
    dxf::group(f, 5, dxf::entityHandle(handle));
    dxf::group(f, 330, "1F");
    dxf::group(f, 100, "AcDbEntity");
    dxf::group(f, 8, layer.name.toStdString());
    dxf::group(f, 100, mtextEntity ? "AcDbMText" : "AcDbText");
    dxf::groupReal(f, 10, p0.x);
    dxf::groupReal(f, 20, p0.y);
    dxf::groupReal(f, 30, p0.z);
    dxf::groupReal(f, 40, height / twipsPerUnit());
    if (!mtextEntity) {
        dxf::group(f, 1, text);
        dxf::group(f, 7, dxf::textStyle(face));
        const bool centre = pf.wAlignment == PFA_CENTER, right = pf.wAlignment == PFA_RIGHT;
        dxf::group(f, 72, centre ? "     1" : right ? "     2" : "     0");
        if (centre || right) {
            dxf::groupReal(f, 11, p1.x);
            dxf::groupReal(f, 21, p1.y);
            dxf::groupReal(f, 31, p1.z);
        }
        return;
    }
    dxf::group(f, 41, "6.843161446901433");
    dxf::group(f, 71, "     1");
    dxf::group(f, 72, "     5");
    size_t at = 0;
    while (text.size() - at >= kMtextChunk) {
        dxf::group(f, 3, text.substr(at, kMtextChunk));
        at += kMtextChunk;
    }
    dxf::group(f, 1, text.substr(at));
    dxf::group(f, 7, dxf::textStyle(face));
    dxf::group(f, 11, "0.0000000000000001");
    dxf::group(f, 21, "1.0");
    dxf::group(f, 31, "0.0");
    dxf::group(f, 73, "     1");
    dxf::group(f, 44, "1.0");
}
