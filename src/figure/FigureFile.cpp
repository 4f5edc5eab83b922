// FRECORD, the common part of every figure record in the drawing file: style,
// texel grid and path (only for image textures), handle, the two click lists, the
// short layer record, the information strings and the mesh. Little-endian, no gaps.
#include "figure/Figure.h"

#include "platform/File.h"

#include <bit>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

namespace {

[[noreturn]] void corrupt(CFile& f, const char* what)
{
    throw CFileException(CFileException::invalidFile, f.GetFilePath(),
                         "Invalid file '" + f.GetFilePath() + "': corrupt figure record (" + what + ")");
}

// A count read from the file, checked to be >= 0 and to leave room for count
// items of itemSize bytes in the rest of the file.
int32_t readCount(CFile& f, uint64_t itemSize, const char* what)
{
    const int32_t n = readI32(f);
    if (n < 0 || uint64_t(n) * itemSize > f.GetRemaining())
        corrupt(f, what);
    return n;
}

// The two grid sizes, checked together against the rest of the file.
void readGridSize(CFile& f, int32_t& height, int32_t& width)
{
    height = readI32(f);
    width = readI32(f);
    if (height < 0 || width < 0 ||
        uint64_t(height) * uint64_t(width) * uint64_t(COLRECORD_SIZE) > f.GetRemaining())
        corrupt(f, "texture size");
}

// An enumeration stored as i32, checked against its last value.
int32_t readEnum(CFile& f, int32_t last, const char* what)
{
    const int32_t v = readI32(f);
    if (v < 0 || v > last)
        corrupt(f, what);
    return v;
}

void skip(CFile& f, uint64_t bytes, const char* what)
{
    if (bytes > f.GetRemaining())
        corrupt(f, what);
    f.Seek(int64_t(bytes), CFile::current);
}

float f32At(const uint8_t* p)
{
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i)
        u |= uint32_t(p[i]) << (8 * i);
    return std::bit_cast<float>(u);
}

// Size of the fixed fields before the texture block: up to and including spline.
constexpr uint64_t kFixedPart = 68;
// Offset of tex_vert_mode within the fixed fields.
constexpr uint64_t kTexVertModeOffset = 59;

} // namespace

void CFigure::savefile(CFile& f)
{
    // The fields go out a buffer at a time (a drawing's save writes millions of them);
    // the texel grid and the mesh write their own.
    CRecordWriter out(f);
    const LOGBRUSH brush = penBrush();
    out.fields(uint8_t(libst), int32_t(OpClstate), uint8_t(brk), uint8_t(cl), uint32_t(bcolor), uint32_t(brush.lbStyle),
               uint32_t(brush.lbColor), int32_t(brush.lbHatch), uint32_t(styleCount()), int32_t(lstyle), int32_t(lwidth),
               fillAlpha(), angle, currentAlpha(), int32_t(tex_text_mode), int32_t(tex_vert_mode), int32_t(mode_texture),
               uint8_t(spline));
    if (tex_vert_mode == image_texture) {
        // Without a grid the sizes are written as 0, whatever they hold.
        const col* texel = texels();
        const bool grid = texel && texHeight() > 0 && texWidth() > 0;
        out.i32(grid ? texHeight() : 0);
        out.i32(grid ? texWidth() : 0);
        out.send();
        if (grid) {
            const std::size_t n = std::size_t(texHeight()) * std::size_t(texWidth());
            for (std::size_t i = 0; i < n; ++i)
                texel[i].savefile(f);
        }
        out.str(extrasView().texture_file);
    }
    const std::string_view h = handle.view();
    out.str(h.data(), h.size());
    out.i32(int32_t(ptbegin.size()));
    out.i32(int32_t(ptend.size()));
    for (const CVector& p : std::as_const(ptbegin))
        p.savefile(out);
    for (const CVector& p : ptend)
        p.savefile(out);
    layer.savefile(out, false);
    extrasView().myinfo.savefile(out);
    out.send();
    mesh.savefile(f);
}

void CFigure::openfile(CFile& f)
{
    readRecord(f, false);
}

void CFigure::readRecord(CFile& f, bool beginsFromMesh)
{
    init();
    try {
        libst = readU8(f) != 0;
        OpClstate = OPCLSTATE(readEnum(f, open, "outline state"));
        brk = readU8(f) != 0;
        cl = readU8(f) != 0;
        bcolor = readU32(f);
        LOGBRUSH brush;
        brush.lbStyle = readU32(f);
        brush.lbColor = readU32(f);
        brush.lbHatch = uint32_t(readI32(f));
        setPenBrush(brush);
        // The dash pattern itself is not stored: without it the count means
        // nothing, and a pen built from it would read a pattern that is not there.
        readU32(f);
        setUserStyle(styleDashes(), 0);
        lstyle = readI32(f);
        lwidth = readI32(f);
        setFillAlpha(readF64(f));
        angle = readF64(f);
        setCurrentAlpha(readF32(f));
        tex_text_mode = TEXTEXTMODE(readEnum(f, tmultiply_color_add_aplha, "texture combine mode"));
        tex_vert_mode = TEXVERTMODE(readEnum(f, inv_multiply, "texture fill mode"));
        mode_texture = TEXMODE(readEnum(f, newone, "texture addressing"));
        spline = readU8(f) != 0;
        if (tex_vert_mode == image_texture) {
            int32_t h = 0, w = 0;
            readGridSize(f, h, w);
            const std::size_t n = std::size_t(h) * std::size_t(w);
            if (n > 0) {
                std::vector<uint8_t> bytes(n * COLRECORD_SIZE);
                readExact(f, bytes.data(), UINT(bytes.size()));
                col* grid = new col[n];
                for (std::size_t i = 0; i < n; ++i) {
                    const uint8_t* p = bytes.data() + i * COLRECORD_SIZE;
                    grid[i] = col{f32At(p), f32At(p + 4), f32At(p + 8), f32At(p + 12)};
                }
                setTexels(grid, h, w);
            }
            CString path = readStr(f);
            if (!path.IsEmpty() || m_extras.owns())
                extras().texture_file = std::move(path);
        }
        std::string scratch;
        handle = readStrView(f, scratch);
        const int32_t nb = readI32(f);
        const int32_t ne = readI32(f);
        if (nb < 0 || ne < 0 || (uint64_t(nb) + uint64_t(ne)) * VECRECORD_SIZE > f.GetRemaining())
            corrupt(f, "point counts");
        // The begin points wait in a list kept from one record to the next until the
        // mesh is read: they are most often its points, which need no list of their own.
        thread_local std::vector<CVector> begun;
        begun.clear();
        begun.reserve(std::size_t(nb));
        for (int32_t i = 0; i < nb; ++i) {
            CVector p;
            p.openfile(f);
            begun.push_back(p);
        }
        ptend.clear();
        ptend.reserve(std::size_t(ne));
        for (int32_t i = 0; i < ne; ++i) {
            CVector p;
            p.openfile(f);
            ptend.push_back(p);
        }
        layer.openfile(f, false);
        // The information goes to the rare state only when it holds something; when
        // nothing else is there, to the record shared by the figures of that information.
        if (m_extras.owns()) {
            FINFO info = m_extras->myinfo;
            info.openfile(f);
            m_extras->myinfo = std::move(info);
        } else {
            FINFO info;  // what a figure without rare state of its own answers
            info.openfile(f);
            m_extras.share(info);
        }
        mesh.openfile(f);
        if (beginsFromMesh)
            ptbegin.takeRead(begun);
        else
            ptbegin = CBeginPoints::List(begun);
        // A long list's room is not kept for the short ones that follow.
        if (begun.capacity() > 4096)
            begun = {};
        if (CInteraction* own = iaOwn()) {
            own->piterb = ptbegin.end();
            own->pitere = ptend.begin();
        }
    } catch (...) {
        // A record that cannot be read leaves the figure reset, not half-filled.
        init();
        throw;
    }
}

int64_t CFigure::Readfile(CFile& f)
{
    init();
    skip(f, kTexVertModeOffset, "style fields");
    const int32_t texVertMode = readEnum(f, inv_multiply, "texture fill mode");
    skip(f, kFixedPart - kTexVertModeOffset - 4, "style fields");
    if (texVertMode == image_texture) {
        int32_t h = 0, w = 0;
        readGridSize(f, h, w);
        skip(f, uint64_t(h) * uint64_t(w) * COLRECORD_SIZE, "texels");
        skip(f, uint64_t(readCount(f, 1, "texture path")), "texture path");
    }
    skip(f, uint64_t(readCount(f, 1, "handle")), "handle");
    const int32_t nb = readCount(f, VECRECORD_SIZE, "point counts");
    const int32_t ne = readCount(f, VECRECORD_SIZE, "point counts");
    skip(f, (uint64_t(nb) + uint64_t(ne)) * VECRECORD_SIZE, "points");
    layer.Readfile(f, false);
    extrasView().myinfo.Readfile(f);
    return mesh.Readfile(f);
}
