// CDraw::saveDXF: the drawing as an ASCII DXF file that other programs read as it is:
// the HEADER (version, the next free handle, the current layer) and CLASSES sections,
// the tables (viewport, line types, layers, text style, views, UCS, applications,
// dimension style, block records), the two space blocks, the entities each figure
// writes, in model space, and the root dictionary, then the end marker. Lines end in
// CR LF.
#include "annotation/TextZar.h"
#include "document/Draw.h"
#include "dxf/DxfLines.h"
#include "dxf/dxf_file.h"
#include "figures/DxfWriter.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace dxf::lines;

namespace {

// The writers end their lines with "\n"; the file takes "\r\n", the line end of the
// format's own files, which every reader accepts. Values hold no line break of their
// own (the group writer replaces them), so every "\n" ends a line. The text is
// appended to out with its line ends so changed, a run between two line ends at a time.
void appendCrLf(std::string& out, const char* p, std::size_t n)
{
    const char* const end = p + n;
    while (p < end) {
        const auto* nl = static_cast<const char*>(std::memchr(p, '\n', std::size_t(end - p)));
        if (!nl) {
            out.append(p, end);
            return;
        }
        out.append(p, nl);
        out += "\r\n";
        p = nl + 1;
    }
}

// The entities are gathered here, with the file's line ends, before the header is
// written, since the header names the first handle after them. The text is held in
// pieces of about a megabyte, so that a large drawing's is never copied to grow.
class TextBuffer : public CStdioFile {
public:
    void Write(const void* buf, UINT count) override
    {
        if (m_pieces.empty() || m_pieces.back().size() >= kPiece) {
            m_pieces.emplace_back();
            m_pieces.back().reserve(kPiece + kPiece / 8);
        }
        appendCrLf(m_pieces.back(), static_cast<const char*>(buf), count);
    }
    bool IsOpen() const override { return true; }
    // Writes the text gathered to target, as it stands.
    void writeTo(CStdioFile& target) const
    {
        for (const std::string& piece : m_pieces)
            target.Write(piece.data(), UINT(piece.size()));
    }

private:
    static constexpr std::size_t kPiece = std::size_t(1) << 20;
    std::vector<std::string> m_pieces;
};

// The sections around the entities, written to the target with the file's line ends.
class CrLfFile : public CStdioFile {
public:
    explicit CrLfFile(CStdioFile& target) : m_target(target) {}
    void Write(const void* buf, UINT count) override
    {
        m_line.clear();
        appendCrLf(m_line, static_cast<const char*>(buf), count);
        m_target.Write(m_line.data(), UINT(m_line.size()));
    }
    bool IsOpen() const override { return true; }

private:
    CStdioFile& m_target;
    std::string m_line;
};

// The section frame's code lines carry no leading blanks.
void sectionStart(CStdioFile& f, const char* name)
{
    bare(f, "0");
    bare(f, "SECTION");
    bare(f, "2");
    bare(f, name);
}

void sectionEnd(CStdioFile& f)
{
    bare(f, "0");
    bare(f, "ENDSEC");
}

// The value of a handle written in hexadecimal.
std::uint64_t handleValue(const std::string& hex)
{
    return std::stoull(hex, nullptr, 16);
}

// The layer the header names current: the drawing's current layer, which the LAYER
// table holds by its name; the first layer when the current one is not in the list
// (the table holds only the list); "0" only for a drawing without layers.
std::string currentLayerName(const FLAYER& current, const std::vector<FLAYER>& layers)
{
    for (const FLAYER& l : layers)
        if (l.name == current.name)
            return current.name.c_str();  // as the LAYER table writes it
    return layers.empty() ? "0" : layers.front().name.c_str();
}

}  // namespace

std::string CDraw::saveDXF(CDC* hdc, CStdioFile& target)
{
    // Text heights leave in drawing units through the view's mapping, as they came in.
    struct WriterDC {
        explicit WriterDC(CDC* dc) { CTextZar::setWriterDC(dc); }
        ~WriterDC() { CTextZar::setWriterDC(nullptr); }
    } writerDC(hdc);
    // Entity handles follow the handle the next layer record would get: above every
    // layer record and every fixed handle of the tables, blocks and objects.
    TextBuffer entities;
    std::uint64_t handseed = 0;
    // The styles the texts name (a style of the drawing, else a font face), then the
    // drawing's other styles, each a style record after the entities.
    std::vector<DxfStyleRecord> styles;
    std::map<std::string, int> leftOut;
    DxfExtents extents;
    {
        dxf::EntityHandles handles(handleValue(writedxf_layer_handle(veclayer.size())));
        // Figure-list order, every layer alike; fit never exceeds the list, but a
        // shorter list must not be read past its end.
        for (int i = 0; i < fit && i < int(fig.size()); ++i)
            if (CFigure* f = fig[size_t(i)]) {
                f->savefiledxf(entities);
                const CAABB b = f->getbox(nullptr);
                extents.add(b);
            }
        const auto same = [](const std::string& a, const std::string& b) {
            return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
                return (x >= 'A' && x <= 'Z' ? char(x - 'A' + 'a') : x) == (y >= 'A' && y <= 'Z' ? char(y - 'A' + 'a') : y);
            });
        };
        const auto listed = [&](const std::string& name) {
            return same(name, "standard") ||
                   std::any_of(styles.begin(), styles.end(), [&](const DxfStyleRecord& r) { return same(r.name, name); });
        };
        for (const std::string& name : handles.textStyles()) {
            const auto s = std::find_if(vecstyle.begin(), vecstyle.end(),
                                        [&](const FSTYLE& v) { return same(v.name, name); });
            if (s == vecstyle.end())
                styles.push_back({name, dxf::hex(handles.take()), name});
            else
                styles.push_back({name, dxf::hex(handles.take()), s->font, s->fixed_height, s->width_factor});
        }
        for (const FSTYLE& s : vecstyle)
            if (!s.name.empty() && !listed(s.name))
                styles.push_back({s.name, dxf::hex(handles.take()), s.font, s.fixed_height, s.width_factor});
        handseed = handles.seed();
        leftOut = handles.leftOutKinds();
    }

    CrLfFile file(target);
    initdxf(file, handseed, currentLayerName(currlayer, veclayer), extents.valid ? &extents : nullptr, dxfUnits);
    sectionStart(file, "TABLES");
    writedxf_table_vport(file, cam);
    writedxf_table_linetype(file, veclayer);
    writedxf_table_layer(file, veclayer);
    writedxf_table_style(file, styles);
    writedxf_table_view(file);
    writedxf_table_ucs(file);
    writedxf_table_appid(file);
    writedxf_table_dim(file);
    writedxf_table_block(file);
    sectionEnd(file);
    sectionStart(file, "BLOCKS");
    writedxf_block_init(file);
    sectionEnd(file);
    sectionStart(file, "ENTITIES");
    entities.writeTo(target);  // its line ends made already
    sectionEnd(file);
    sectionStart(file, "OBJECTS");
    writedxf_objects(file);
    sectionEnd(file);
    bare(file, "0");
    bare(file, "EOF");

    std::string notice;
    for (const auto& [kind, n] : leftOut)
        notice += (notice.empty() ? "" : ", ") + std::to_string(n) + " " + kind + (n == 1 ? "" : "s");
    if (!notice.empty())
        notice = "Not in the DXF file: " + notice + " (the format has no entity that holds them as they are).";
    return notice;
}
