// The tables of the DXF export's TABLES section. Seven are constant text; the LAYER
// table follows the drawing's layers and the VPORT table takes the camera origin and
// the visible width. Handles are the fixed hexadecimal texts every record names.
#include "dxf/dxf_file.h"

#include "document/CAM.h"
#include "dxf/DxfLines.h"
#include "figures/DxfWriter.h"
#include "geometry/Vector.h"

#include <cmath>
#include <string>
#include <utility>

using namespace dxf::lines;

namespace {

// The opening of a symbol table. VPORT, VIEW and UCS open with a bare "0" line.
void tableHead(CStdioFile& f, bool bareZero, const char* name, const char* handle, int entries)
{
    if (bareZero) {
        bare(f, "0");
        bare(f, "TABLE");
    } else {
        text(f, 0, "TABLE");
    }
    text(f, 2, name);
    text(f, 5, handle);
    text(f, 330, "0");
    text(f, 100, "AcDbSymbolTable");
    num(f, 70, entries);
}

void endTable(CStdioFile& f)
{
    text(f, 0, "ENDTAB");
}

// The groups every record starts with: type, handle, owner table, the two markers.
void recordHead(CStdioFile& f, const char* type, const std::string& handle, const char* owner,
                const char* subclass, int handleCode = 5)
{
    text(f, 0, type);
    text(f, handleCode, handle);
    text(f, 330, owner);
    text(f, 100, "AcDbSymbolTableRecord");
    text(f, 100, subclass);
}

struct LineType {
    const char* name;
    const char* handle;
    const char* description;
    const char* length;               // total pattern length (40)
    std::vector<const char*> dashes;  // 49 values: positive a dash, negative a gap
};

// The dash pattern elements the line types share.
constexpr const char* D = "0.1250000037252903";
constexpr const char* G = "-0.1250000037252903";
constexpr const char* d = "0.0104166667442769";
constexpr const char* g = "-0.0868055580649525";
constexpr const char* W = "-0.1805555634200573";
constexpr const char* V = "-0.2638888955116272";

const std::vector<LineType>& lineTypes()
{
    static const std::vector<LineType> types = {
        {"ByBlock", "14", "", "0.0", {}},
        {"ByLayer", "15", "", "0.0", {}},
        {"Continuous", "16", "Solid line", "0.0", {}},
        {"LT_0", "6A", "Comments", "0.0", {}},
        {"LT_1", "6B", "Comments", "0.2500000074505806", {D, G}},
        {"LT_2", "6C", "Comments", "0.0347222222222222", {"0.0138888888888889", "-0.0208333333333333"}},
        {"LT_3", "6D", "Comments", "0.34722223225981", {D, G, d, g}},
        {"LT_4", "6E", "Comments", "0.4444444570690393", {D, G, d, g, d, g}},
        {"LT_5", "6F", "Comments", "0.2500000074505806", {D, G}},
        {"LT_6", "70", "Comments", "0.5416666818782687", {D, G, d, g, d, g, d, g}},
        {"LT_7", "71", "Comments", "0.6944444645196199", {D, G, D, G, d, g, d, g}},
        {"LT_8", "72", "Comments", "0.5972222397103906", {D, G, D, G, d, g}},
        {"LT_9", "73", "Comments", "0.7916666893288493", {D, G, D, G, d, g, d, g, d, g}},
        {"LT_10", "74", "Comments", "0.9444444626569748", {D, W, "0.375", V}},
        {"LT_11", "75", "Comments", "1.250000029802322", {D, W, D, W, "0.375", V}},
        // The patterns the figures' dashed pens draw, under the names other programs
        // know them by (a reader that goes by the name alone draws an unknown one
        // solid), in millimetres: the pen's pixels at 96 dots per inch.
        {"DASHED", "7C", "Dashed __ __ __", "6.35", {"4.7625", "-1.5875"}},
        {"DOT", "7D", "Dotted . . . .", "1.5875", {"0.79375", "-0.79375"}},
        {"DASHDOT", "7E", "Dash dot __ . __ .", "6.35", {"2.38125", "-1.5875", "0.79375", "-1.5875"}},
        {"DIVIDE", "7F", "Divide __ . . __ . .", "6.35",
         {"2.38125", "-0.79375", "0.79375", "-0.79375", "0.79375", "-0.79375"}},
    };
    return types;
}

// Lower case of the ASCII letters: line type names are compared so.
std::string lowerAscii(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return s;
}

bool inTable(const std::string& name)
{
    for (const LineType& t : lineTypes())
        if (lowerAscii(t.name) == lowerAscii(name))
            return true;
    return false;
}

// The layers' line types that the fixed table does not hold, once each (a layer
// may only name a line type of the table), at most as many as handles are free
// between the fixed ones and the layers' ("80" to "B9").
constexpr int kMoreLineTypes = 0xBA - 0x80;
std::vector<std::string> layerLineTypes(const std::vector<FLAYER>& layers)
{
    std::vector<std::string> more;
    for (const FLAYER& l : layers) {
        const std::string name = dxf::utf8(l.line_type.c_str());
        if (name.empty() || inTable(name) || lowerAscii(name) == "continuous" || int(more.size()) == kMoreLineTypes)
            continue;
        bool have = false;
        for (const std::string& m : more)
            have = have || lowerAscii(m) == lowerAscii(name);
        if (!have)
            more.push_back(name);
    }
    return more;
}

// The line type a layer record names: its own when the LTYPE table holds it.
std::string layerLineType(const FLAYER& l, const std::vector<std::string>& more)
{
    const std::string name = dxf::utf8(l.line_type.c_str());
    if (name.empty())
        return "CONTINUOUS";
    if (inTable(name))
        return name;
    for (const std::string& m : more)
        if (lowerAscii(m) == lowerAscii(name))
            return m;
    return "CONTINUOUS";
}

}  // namespace

// "C" and the index in hexadecimal ("C0", "C1", ..., "C10"). A layer's own handle
// cannot serve: the default layer's is 0, the null handle that readers reject, and
// layers added by the programmatic interface all share 1, the BLOCK_RECORD table's
// handle. These are unique, never 0 and never one of the fixed handles; read as
// numbers they grow with the index, so the entity handles can follow the last one.
std::string writedxf_layer_handle(std::size_t index)
{
    return "C" + dxf::hex(index);
}

void writedxf_table_vport(CStdioFile& f, CCAM& cam)
{
    tableHead(f, true, "VPORT", "8", 1);
    recordHead(f, "VPORT", "29", "8", "AcDbViewportTableRecord");
    text(f, 2, "*Active");
    num(f, 70, 0);
    const CVector origin = cam.getcamor();
    text(f, 10, dxf::real(origin.x));
    text(f, 20, dxf::real(origin.y));
    text(f, 11, "1.0");
    text(f, 21, "1.0");
    text(f, 12, "0");
    text(f, 22, "0");
    text(f, 13, "0.0");
    text(f, 23, "0.0");
    text(f, 14, "10.0");
    text(f, 24, "10.0");
    text(f, 15, "10.0");
    text(f, 25, "10.0");
    text(f, 16, "0.0");
    text(f, 26, "0.0");
    text(f, 36, "1.0");
    text(f, 17, "0.0");
    text(f, 27, "0.0");
    text(f, 37, "0.0");
    // The visible width in drawing units: the view's width (view units) times the
    // zoom factor, in single precision like the view itself.
    const float width = std::fabs(float(CVector::getscrtop().x) - float(CVector::getscrbot().x)) * cam.getzoom();
    text(f, 40, dxf::real(double(width)));
    text(f, 42, "50.0");
    text(f, 43, "0.0");
    text(f, 44, "0.0");
    text(f, 50, "0.0");
    text(f, 51, "0.0");
    const int modes[][2] = {{71, 0}, {72, 100}, {73, 1}, {74, 3}, {75, 0}, {76, 0},
                            {77, 0}, {78, 0},   {281, 0}, {65, 1}};
    for (const auto& m : modes)
        num(f, m[0], m[1]);
    text(f, 110, "0.0");
    text(f, 120, "0.0");
    text(f, 130, "0.0");
    text(f, 111, "1.0");
    text(f, 121, "0.0");
    text(f, 131, "0.0");
    text(f, 112, "0.0");
    text(f, 122, "1.0");
    text(f, 132, "0.0");
    num(f, 79, 0);
    text(f, 146, "0.0");
    num(f, 60, 3);
    num(f, 61, 5);
    num(f, 292, 1);
    num(f, 282, 1);
    text(f, 141, "0.0");
    text(f, 142, "0.0");
    num(f, 63, 250);
    endTable(f);
}

void writedxf_table_linetype(CStdioFile& f)
{
    writedxf_table_linetype(f, {});
}

void writedxf_table_linetype(CStdioFile& f, const std::vector<FLAYER>& layers)
{
    // The entry count stays 13 whatever the records that follow: readers take the records.
    tableHead(f, false, "LTYPE", "5", 13);
    const std::vector<std::string> more = layerLineTypes(layers);
    for (std::size_t i = 0; i < more.size(); ++i) {
        // A layer's line type from a file it came from: its name, drawn solid here.
        recordHead(f, "LTYPE", dxf::hex(0x80 + i), "5", "AcDbLinetypeTableRecord");
        text(f, 2, more[i]);
        num(f, 70, 0);
        text(f, 3, "");
        num(f, 72, 65);
        num(f, 73, 0);
        text(f, 40, "0.0");
    }
    for (const LineType& t : lineTypes()) {
        recordHead(f, "LTYPE", t.handle, "5", "AcDbLinetypeTableRecord");
        text(f, 2, t.name);
        num(f, 70, 0);
        text(f, 3, t.description);
        num(f, 72, 65);
        num(f, 73, (long long)t.dashes.size());
        text(f, 40, t.length);
        for (const char* dash : t.dashes) {
            text(f, 49, dash);
            num(f, 74, 0);
        }
    }
    endTable(f);
}

void writedxf_table_layer(CStdioFile& f, std::vector<FLAYER>& veclayer)
{
    tableHead(f, false, "LAYER", "2", 3);
    const std::vector<std::string> more = layerLineTypes(veclayer);
    for (std::size_t i = 0; i < veclayer.size(); ++i) {
        const FLAYER& l = veclayer[i];
        recordHead(f, "LAYER", writedxf_layer_handle(i), "2", "AcDbLayerTableRecord");
        text(f, 2, l.name.c_str());
        // Flag 4 locks the layer (1 would freeze it; a hidden layer is off instead).
        num(f, 70, l.lock ? 4 : 0);
        // The layer's colour index (7 for none of 1 to 255); a hidden layer is off,
        // which the format writes as the colour's negative.
        const int colour = l.line_color >= 1 && l.line_color <= 255 ? l.line_color : 7;
        num(f, 62, l.clear ? -colour : colour);
        // A layer without a line type draws solid; an empty name would leave the
        // choice to the reader, and some take a dashed one.
        text(f, 6, layerLineType(l, more));
        num(f, 370, -3);
    }
    endTable(f);
}

void writedxf_table_style(CStdioFile& f, const std::vector<DxfStyleRecord>& styles)
{
    tableHead(f, false, "STYLE", "3", 1 + int(styles.size()));
    const auto record = [&](const DxfStyleRecord& r) {
        recordHead(f, "STYLE", r.handle, "3", "AcDbTextStyleTableRecord");
        text(f, 2, r.name);
        num(f, 70, 0);
        const bool height = std::isfinite(r.height) && r.height > 0;
        const bool width = std::isfinite(r.widthFactor) && r.widthFactor > 0 && r.widthFactor != 1;
        text(f, 40, height ? dxf::real(r.height) : std::string("0.0"));
        text(f, 41, width ? dxf::real(r.widthFactor) : std::string("1.0"));
        text(f, 50, "0.0");
        num(f, 71, 0);
        text(f, 42, "2.5");
        text(f, 3, r.font);
        text(f, 4, "");
    };
    record({"Standard", "11", "txt"});
    for (const DxfStyleRecord& r : styles)
        record(r);
    endTable(f);
}

void writedxf_table_view(CStdioFile& f)
{
    tableHead(f, true, "VIEW", "6", 0);
    endTable(f);
}

void writedxf_table_ucs(CStdioFile& f)
{
    tableHead(f, true, "UCS", "7", 0);
    endTable(f);
}

void writedxf_table_appid(CStdioFile& f)
{
    tableHead(f, false, "APPID", "9", 1);
    recordHead(f, "APPID", "12", "9", "AcDbRegAppTableRecord");
    text(f, 2, "ACAD");
    num(f, 70, 0);
    endTable(f);
}

void writedxf_table_dim(CStdioFile& f)
{
    tableHead(f, false, "DIMSTYLE", "A", 1);
    text(f, 100, "AcDbDimStyleTable");
    // A dimension style names its handle under 105, not 5.
    recordHead(f, "DIMSTYLE", "27", "A", "AcDbDimStyleTableRecord", 105);
    text(f, 2, "ISO-25");
    num(f, 70, 0);
    text(f, 41, "2.5");
    text(f, 42, "0.625");
    text(f, 43, "3.75");
    text(f, 44, "1.25");
    const int flags[][2] = {{73, 0}, {74, 0}, {77, 1}, {78, 8}};
    for (const auto& m : flags)
        num(f, m[0], m[1]);
    text(f, 140, "2.5");
    text(f, 141, "2.5");
    text(f, 143, "0.03937007874016");
    text(f, 147, "0.625");
    const int settings[][2] = {{171, 3}, {172, 1}, {178, 0}, {271, 2}, {272, 2},
                               {274, 3}, {278, 44}, {283, 0}, {284, 8}};
    for (const auto& m : settings)
        num(f, m[0], m[1]);
    text(f, 340, "11");
    endTable(f);
}

void writedxf_table_block(CStdioFile& f)
{
    tableHead(f, false, "BLOCK_RECORD", "1", 2);
    // No layout handle (340): the file holds no layouts, and a reader makes its own.
    const char* records[][2] = {{"*Model_Space", "1F"}, {"*Paper_Space", "78"}};
    for (const auto& r : records) {
        recordHead(f, "BLOCK_RECORD", r[1], "1", "AcDbBlockTableRecord");
        text(f, 2, r[0]);
        num(f, 70, 0);
        num(f, 280, 1);
        num(f, 281, 0);
    }
    endTable(f);
}

namespace {

// A dictionary's groups before its entries; 281 1: a copy keeps existing entries.
void dictionaryHead(CStdioFile& f, const char* handle, const char* owner)
{
    for (const auto& [code, value] : {std::pair{0, "DICTIONARY"}, {5, handle}, {330, owner}, {100, "AcDbDictionary"}})
        text(f, code, value);
    num(f, 281, 1);
}

}  // namespace

void writedxf_objects(CStdioFile& f)
{
    // The root dictionary ("C", owned by nobody) with its one required entry, the
    // empty group dictionary ("D").
    dictionaryHead(f, "C", "0");
    text(f, 3, "ACAD_GROUP");
    text(f, 350, "D");
    dictionaryHead(f, "D", "C");
}
