// The DXF parser: a reader of one record ahead over the scanner's tokens, in the order
// input := { HEADER | CLASSES | TABLES | BLOCKS | ENTITIES }, each section framed by its
// start record and SECTION_END. The values of a record are in the scanner's code maps
// while its token is current; the maps are emptied before the next record is scanned,
// so no value of one record ever reaches another.
#include "dxf/dxf_tab.h"

#include "annotation/TextZar.h"
#include "curves/Bezier.h"
#include "document/Draw.h"
#include "dxf/DxfText.h"
#include "dxf/dxf.h"
#include "figures/DxfWriter.h"
#include "figures/LibS.h"
#include "platform/Gdi.h"
#include "platform/Heap.h"
#include "platform/Truncate.h"
#include "geometry/Vector.h"
#include "platform/Tick.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

int64_t dxfDefaultMaxBytes()
{
    const double machine = physicalMemoryBytes();
    return machine > 0 ? int64_t(machine / 4) : int64_t(4) << 30;
}

CDraw* dxfpDraw = nullptr;
CDC* dxfHdc = nullptr;
bool dxfBlock = false;
int _token = -1;
std::string _out;
std::vector<std::string> sar;
int32_t dxfMaxArrayCopies = 100000;
int64_t dxfMaxBytes = dxfDefaultMaxBytes();
int32_t dxfMaxSeconds = 120;

namespace {

DxfParseReport g_report;
int64_t g_arrayCopiesLeft = 0;
int64_t g_bytesMade = 0;       // memory of the figures the parse made so far, the children of copies included
int64_t g_deadline = 0;        // tick count at which the parse gives up; 0 none
uint32_t g_tokensSinceCheck = 0;

// Thrown when the file would make more figures than allowed or takes too long; the
// import then leaves the drawing as it was.
struct ParseStopped {
    std::string why;
};

const char* tokenName(int t)
{
    switch (t) {
    case 0: return "end of file";
    case HEADER_START: return "HEADER_START";
    case HEADER_VAR: return "HEADER_VAR";
    case SECTION_END: return "SECTION_END";
    case TABLE_END: return "TABLE_END";
    case TABLE_CMN_GROUP: return "TABLE_CMN_GROUP";
    case TABLE_START: return "TABLE_START";
    case TABLE_ENTRY: return "TABLE_ENTRY";
    case CLASS_ENTRY: return "CLASS_ENTRY";
    case CLASS_START: return "CLASS_START";
    case BLOCK_START: return "BLOCK_START";
    case BLOCK_ENTRY: return "BLOCK_ENTRY";
    case BLOCKEND_ENTRY: return "BLOCKEND_ENTRY";
    case APPID_ENTRY: return "APPID_ENTRY";
    case BLOCK_RECORD_ENTRY: return "BLOCK_RECORD_ENTRY";
    case DIMSTYLE_ENTRY: return "DIMSTYLE_ENTRY";
    case LAYER_ENTRY: return "LAYER_ENTRY";
    case LTYPE_ENTRY: return "LTYPE_ENTRY";
    case STYLE_ENTRY: return "STYLE_ENTRY";
    case UCS_ENTRY: return "UCS_ENTRY";
    case VIEW_ENTRY: return "VIEW_ENTRY";
    case VPORT_ENTRY: return "VPORT_ENTRY";
    case ENTITY_CMN_GROUP: return "ENTITY_CMN_GROUP";
    case ENTITY_START: return "ENTITY_START";
    case DIMENSION_ENTRY: return "DIMENSION_ENTRY";
    case ALDIMENSION_ENTRY: return "ALDIMENSION_ENTRY";
    case LRDIMENSION_ENTRY: return "LRDIMENSION_ENTRY";
    case RDIMENSION_ENTRY: return "RDIMENSION_ENTRY";
    case ANDIMENSION_ENTRY: return "ANDIMENSION_ENTRY";
    case ODIMENSION_ENTRY: return "ODIMENSION_ENTRY";
    case ARC_ENTRY: return "ARC_ENTRY";
    case CIRCLE_ENTRY: return "CIRCLE_ENTRY";
    case LINE_ENTRY: return "LINE_ENTRY";
    case SPLINE_ENTRY: return "SPLINE_ENTRY";
    case TEXT_ENTRY: return "TEXT_ENTRY";
    case MTEXT_ENTRY: return "MTEXT_ENTRY";
    case VIEWPORT_ENTRY: return "VIEWPORT_ENTRY";
    case LWPOLYLINE_ENTRY: return "LWPOLYLINE_ENTRY";
    case INSERT_ENTRY: return "INSERT_ENTRY";
    default: return "unknown record";
    }
}

bool isSectionStart(int t)
{
    return t == HEADER_START || t == CLASS_START || t == TABLE_START || t == BLOCK_START || t == ENTITY_START;
}

bool isTableData(int t)
{
    return t >= APPID_ENTRY && t <= VPORT_ENTRY;
}

bool isDimensionKind(int t)
{
    return t >= ALDIMENSION_ENTRY && t <= ODIMENSION_ENTRY;
}

void trace(const char* message)
{
    _out = message;
    if (sar.size() < kMaxTraceLines)
        dxferror(dxftext ? dxftext : "");
}

// F(c), S(c), L(c) of the current record; a missing code reads as 0, "" or nothing.
double F(int code, double absent = 0.0)
{
    auto it = dxfvf.find(code);
    return it == dxfvf.end() ? absent : it->second;
}

const std::string& S(int code)
{
    static const std::string empty;
    auto it = dxfvs.find(code);
    return it == dxfvs.end() ? empty : it->second;
}

// The string of code as UTF-8, in the file's encoding: names and texts.
std::unique_ptr<dxf::FileText> g_fileText = std::make_unique<dxf::FileText>();
std::string U(int code) { return g_fileText->utf8(S(code)); }

const std::vector<double>& L(int code)
{
    static const std::vector<double> empty;
    auto it = vdxfvf.find(code);
    return it == vdxfvf.end() ? empty : it->second;
}

double N(const DxfCodeMap<std::string>& values, int code, double absent)
{
    auto it = values.find(code);
    return it == values.end() ? absent : dxf_number(it->second);
}

CVector point(double x, double y, double z) { return CVector(x, y, z, 1); }

// The extrusion direction of a planar entity (codes 210, 220, 230; (0, 0, 1) when
// absent) and the axes of its object coordinate system, by the format's arbitrary-axis
// rule: coordinates of circles, arcs, polylines, texts and inserts are given in it.
struct ObjectAxes {
    double ax[3] = {1, 0, 0}, ay[3] = {0, 1, 0}, n[3] = {0, 0, 1};
    bool identity = true;

    ObjectAxes() = default;
    ObjectAxes(double nx, double ny, double nz)
    {
        const double len = std::sqrt(nx * nx + ny * ny + nz * nz);
        if (!(len > 1e-12) || !std::isfinite(len))
            return;
        n[0] = nx / len;
        n[1] = ny / len;
        n[2] = nz / len;
        if (std::fabs(n[0]) < 1e-12 && std::fabs(n[1]) < 1e-12 && n[2] > 0)
            return;
        identity = false;
        dxf::arbitraryAxes(n, ax, ay);
    }

    // The entity is seen from below the xy plane: its turning sense is reversed.
    bool mirrored() const { return n[2] < 0; }

    CVector world(double x, double y, double z) const
    {
        if (identity)
            return point(x, y, z);
        return point(x * ax[0] + y * ay[0] + z * n[0], x * ax[1] + y * ay[1] + z * n[1],
                     x * ax[2] + y * ay[2] + z * n[2]);
    }
};

// The extrusion of the current record, from the float codes or (INSERT) the string codes.
ObjectAxes objectAxes(bool fromStrings)
{
    auto value = [fromStrings](int code, double absent) -> double {
        if (fromStrings) {
            auto it = dxfvs.find(code);
            return it == dxfvs.end() ? absent : dxf_number(it->second);
        }
        auto it = dxfvf.find(code);
        return it == dxfvf.end() ? absent : it->second;
    };
    if (fromStrings ? dxfvs.count(230) + dxfvs.count(210) + dxfvs.count(220) == 0
                    : dxfvf.count(230) + dxfvf.count(210) + dxfvf.count(220) == 0)
        return ObjectAxes();
    return ObjectAxes(value(210, 0), value(220, 0), value(230, 1));
}

// Whether a number of the current record kept as text (an INSERT's) is NaN or infinite.
bool textNotFinite()
{
    for (const auto& [code, text] : dxfvs) {
        if (code < 10 || code > 59)
            continue;
        std::string_view t(text);
        while (!t.empty() && (t.front() == ' ' || t.front() == '\t' || t.front() == '+'))
            t.remove_prefix(1);
        double v = 0;
        auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
        if (ec == std::errc::result_out_of_range || (p != t.data() && !std::isfinite(v)))
            return true;
    }
    return false;
}

// The entity type of an entity-common record: the value of its leading "0" pair.
std::string entityType()
{
    if (dxftext == nullptr)
        return "entity";
    std::string_view t(dxftext, size_t(dxfleng));
    size_t nl = t.find('\n');
    if (nl == std::string_view::npos)
        return "entity";
    t.remove_prefix(nl + 1);
    t = t.substr(0, t.find('\n'));
    while (!t.empty() && (t.back() == '\r' || t.back() == ' ' || t.back() == '\t'))
        t.remove_suffix(1);
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t'))
        t.remove_prefix(1);
    return std::string(t.substr(0, 40));
}

// The current layer follows each entity's layer, so that each figure takes it. Making
// a layer current walks every figure of the drawing, so during the parse only the
// layer records change (as making it current changes them) and the figures are brought
// in line once at the end. The layer current at the end is the one the user had before
// the import (new figures go where they went), or, into an empty drawing, the file's
// own current layer ($CLAYER) when the file has it and shows it.
class LayerFollower {
public:
    // Back to the start, the index's memory given back.
    void reset()
    {
        std::unordered_map<std::string, int>().swap(m_index);
        m_indexed = 0;
        m_current = -1;
        std::string().swap(m_last);
        std::string().swap(m_lastShown);
        std::string().swap(m_before);
        std::string().swap(m_fileCurrent);
        m_emptyBefore = false;
    }

    // The drawing as the import finds it: its current layer and whether it is empty.
    void start(const CDraw& d)
    {
        m_before = d.currlayer.name.toStdString();
        m_emptyBefore = d.fig.empty();
    }

    // The file's $CLAYER.
    void fileCurrent(std::string name) { m_fileCurrent = std::move(name); }

    void follow(CDraw& d, const std::string& name)
    {
        if (d.veclayer.size() != m_indexed) {
            m_index.clear();
            for (size_t i = 0; i < d.veclayer.size(); ++i)
                m_index.emplace(d.veclayer[i].name.toStdString(), int(i));
            m_indexed = d.veclayer.size();
            m_current = -1;
        }
        auto it = m_index.find(name);
        if (it == m_index.end()) {
            // A layer no LAYER record declared is made as DXF readers make it: colour
            // 7, continuous, shown, after the layers before it. A library's blocks
            // bring no layers into the drawing; an entity without a layer name
            // stays on the layer it finds.
            if (name.empty() || dxfBlock)
                return;
            std::string made = name, continuous = "CONTINUOUS";
            d.AddLayer(made, 0, 7, continuous, -3);
            it = m_index.emplace(name, int(d.veclayer.size()) - 1).first;
            m_indexed = d.veclayer.size();
        }
        m_last = name;
        const int at = it->second;
        if (at == m_current)
            return;
        for (size_t i = 0; i < d.veclayer.size(); ++i)
            if (int(i) != at)
                d.veclayer[i].on = false;
        // The layer keeps its lock: its figures are made on it as it is.
        FLAYER& layer = d.veclayer[size_t(at)];
        layer.on = true;
        // A layer the file has off stays hidden, and so do the figures it takes.
        d.currlayer = layer;
        m_current = at;
        if (!layer.clear)
            m_lastShown = name;
    }

    // Makes the layer of the end current for the figures too: the file's into an empty
    // drawing, else the one current before. The file's is its $CLAYER, which DXF takes
    // as "0" when the file does not set it, once the file has a layer "0" (declared or
    // named by its entities). Without either (a drawing object no import started on),
    // the last layer followed that is shown (a hidden layer would be shown by it), the
    // last one followed when all were hidden.
    void finish(CDraw& d)
    {
        std::string target = m_before;
        const std::string fileCurrent = m_fileCurrent.empty() ? std::string("0") : m_fileCurrent;
        if (m_emptyBefore)
            if (const FLAYER* l = layerNamed(d, fileCurrent); l && !l->clear)
                target = fileCurrent;
        // Made current as the layer stands: a lock the user or the file gave it stays.
        if (!target.empty() && layerNamed(d, target))
            d.resumeLayer(CString(target));
        else if (!m_lastShown.empty())
            d.resumeLayer(CString(m_lastShown));
        else if (!m_last.empty())
            d.resumeLayer(CString(m_last));
        reset();
    }

private:
    static const FLAYER* layerNamed(const CDraw& d, const std::string& name)
    {
        for (const FLAYER& l : d.veclayer)
            if (l.name.toStdString() == name)
                return &l;
        return nullptr;
    }

    std::unordered_map<std::string, int> m_index;
    size_t m_indexed = 0;
    int m_current = -1;
    std::string m_last, m_lastShown;
    std::string m_before, m_fileCurrent;  // layer names; empty for none
    bool m_emptyBefore = false;
};

LayerFollower g_layers;

class Parser {
public:
    int run();

private:
    int tok = 0;

    // Empties the code maps, then scans the next record. Every few thousand records
    // the time taken is measured against the limit.
    void advance()
    {
        dxfvf.clear();
        dxfvs.clear();
        vdxfvf.clear();
        tok = dxflex();
        if (++g_tokensSinceCheck >= 1024) {
            g_tokensSinceCheck = 0;
            checkTime();
        }
    }
    static void checkTime()
    {
        if (g_deadline != 0 && int64_t(GetTickCount()) > g_deadline)
            throw ParseStopped{"reading it took longer than " + std::to_string(dxfMaxSeconds) + " seconds"};
    }
    // Counts bytes more of figures made; past the limit the parse stops.
    static void spend(int64_t bytes)
    {
        g_bytesMade += bytes;
        if (g_bytesMade > dxfMaxBytes) {
            char limit[32];
            std::snprintf(limit, sizeof limit, "%.1f GB", double(dxfMaxBytes) / 1e9);
            throw ParseStopped{std::string("its figures would take more than ") + limit +
                               " of memory, the most one file may take here"};
        }
    }
    // What a figure of a kind takes in memory, with points more than a plain line's two.
    static int64_t bytesOf(const char* kind, int64_t points)
    {
        const std::string_view k(kind);
        const int64_t base = k == "line" ? kLineBytes : k == "text" ? kTextBytes : kCurveBytes;
        return base + kPointBytes * std::max<int64_t>(0, points - 2);
    }

    // A record where it does not belong: reported once in full, then counted.
    void unexpected(const std::vector<int>& expected)
    {
        ++g_report.syntaxErrors;
        std::string m = "syntax error, unexpected ";
        m += tokenName(tok);
        if (expected.size() <= 4) {
            const char* sep = ", expecting ";
            for (int e : expected) {
                m += sep;
                m += tokenName(e);
                sep = " or ";
            }
        }
        m += " (line " + std::to_string(dxf_token_line()) + ")";
        if (g_report.firstSyntaxError.empty())
            g_report.firstSyntaxError = m;
        dxferror(m.c_str());
    }

    // HEADER and CLASSES: a start record, then records of one kind.
    void listSection(int entry, const char* startMessage, const char* entryMessage);
    void tables();
    void table();
    void tableData();
    void blocks();
    void block();
    void entities(int endToken);
    void entity();
    // Ends a section at its SECTION_END; a section start or the end of input ends it
    // too (reported as a missing SECTION_END), anything else inside is passed over.
    bool endsSection(const std::vector<int>& expected);

    // A figure was appended: counted, and moved into the block being defined.
    // points: the vertices of a line figure of many.
    void added(const char* kind, int64_t points = 0)
    {
        spend(bytesOf(kind, points));
        ++g_report.added[kind];
        if (!dxfpDraw->fig.empty())
            m_style.applyTo(*dxfpDraw->fig.back(), dxfpDraw->currlayer);
        if (_token == BLOCK_START) {
            const size_t before = dxfpDraw->current_block ? dxfpDraw->current_block->elem.size() : 0;
            dxfpDraw->AddToBlock();
            // The block keeps a copy of the figure.
            if (dxfpDraw->current_block && dxfpDraw->current_block->elem.size() > before) {
                const CFigure* f = dxfpDraw->current_block->elem.back();
                if (m_style.colourByBlock())
                    m_byBlockColour.insert(f);
                if (m_style.typeByBlock())
                    m_byBlockType.insert(f);
                // A member on layer 0 that is "by layer" takes its insert's layer.
                if (dxfpDraw->currlayer.name == CString("0")) {
                    if (m_style.colourByLayer())
                        m_layerZeroColour.insert(f);
                    if (m_style.typeByLayer())
                        m_layerZeroType.insert(f);
                }
            }
        }
    }

    // The entity's own colour (62, or exactly 420) and line type (6), wherever its
    // records give them. A colour or line type that is absent or "by layer" (256,
    // "BYLAYER") is its layer's; "by block" (0, "BYBLOCK") keeps the figure's default.
    struct EntityStyle {
        std::string lineType;
        int32_t index = -1;    // colour index, -1 none
        int64_t rgb = -1;      // 0xRRGGBB, -1 none
        void clear()
        {
            lineType.clear();
            index = -1;
            rgb = -1;
        }
        void take()
        {
            if (auto it = dxfvs.find(6); it != dxfvs.end())
                lineType = it->second;
            if (auto it = dxfvs.find(62); it != dxfvs.end())
                index = dxf_to_int(dxf_number(it->second));
            if (auto it = dxfvs.find(420); it != dxfvs.end())
                rgb = int64_t(std::clamp(dxf_number(it->second), -1.0, double(0xFFFFFF)));
        }
        void applyTo(CFigure& f, const FLAYER& layer) const;
        void applyDash(CFigure& f, const FLAYER& layer) const;
        // Colour 0 (and no true colour), line type "BYBLOCK": the INSERT's.
        bool colourByBlock() const { return index == 0 && rgb < 0; }
        bool typeByBlock() const { return equalsAscii(lineType, "byblock"); }
        // No colour of its own, or 256: the layer's.
        bool colourByLayer() const { return rgb < 0 && (index == -1 || index == 256); }
        // Without a line type of its own, or "BYLAYER".
        bool typeByLayer() const { return lineType.empty() || equalsAscii(lineType, "bylayer"); }
        // s in any case equals lower, the lower-case ASCII name.
        static bool equalsAscii(const std::string& s, std::string_view lower)
        {
            return s.size() == lower.size() &&
                   std::equal(s.begin(), s.end(), lower.begin(), [](char a, char b) { return (a | 0x20) == b; });
        }
    };
    EntityStyle m_style;
    void refused(const std::string& what) { ++g_report.skipped[what]; }
    void note(std::string what)
    {
        if (g_report.notes.size() < 20)
            g_report.notes.push_back(std::move(what));
    }

    // Entity actions.
    void arc();
    void circle();
    void line();
    void polyline();
    void spline();
    // attribute: an ATTRIB or ATTDEF, whose vertical alignment is its 74 (its 73 is the
    // field length).
    void text(bool mtext, bool attribute = false);
    void insert();
    void viewport(bool entity);
    // Table actions.
    void layer();
    void style();
    void blockRecord();

public:
    // Polylines whose widths no figure holds.
    int32_t m_widthsLost = 0;
    // Texts with characters a text figure cannot hold (beyond Latin-1).
    int32_t m_textsLost = 0;

private:
    // What a block's definition passed over and made, counted again for each copy
    // placed: a record passed over inside a block is lost once per copy.
    struct BlockTally {
        std::map<std::string, int32_t> scanner, parser;
        int64_t bytes = 0;  // what the figures of one copy take
        int32_t depth = 1;  // levels of blocks in a copy: 1 + those of the deepest insert inside
    };
    std::unordered_map<std::string, BlockTally> m_blockTally;

    // What an INSERT places: the block by name, turned (radians), scaled, at a point,
    // in columns and rows (counts.x, counts.y) spacing apart, on the layer it named.
    struct InsertCall {
        std::string name;
        double rotation = 0;
        CVector scale, at, counts, spacing;
        int64_t copies = 1;
        FLAYER layer;
        EntityStyle style;  // the INSERT's own colour and line type
    };
    // The colour and the pen style a copy's "by block" members take from their INSERT:
    // its own, else its layer's; none while the INSERT is "by block" itself.
    struct BlockLook {
        bool hasColour = false;
        COLORREF colour = 0;
        int dash = -1;  // a pen style, -1 none
    };
    static BlockLook lookOf(const InsertCall& call);
    // The look of the INSERT's layer, which its block's "by layer" members on layer 0 take.
    static BlockLook layerLookOf(const InsertCall& call);
    // The members of block definitions whose colour or line type is "by block": the
    // figures themselves, and nested copies that are "by block" with their own members.
    std::unordered_set<const CFigure*> m_byBlockColour, m_byBlockType;
    // The members of block definitions on layer 0 whose colour or line type is "by
    // layer", and nested copies placed on layer 0 with such members.
    std::unordered_set<const CFigure*> m_layerZeroColour, m_layerZeroType;
    // Whether any member takes its look from the INSERT that places it.
    bool takesInsertLooks() const
    {
        return !m_byBlockColour.empty() || !m_byBlockType.empty() || !m_layerZeroColour.empty() ||
               !m_layerZeroType.empty();
    }
    // A nested INSERT's copies as its owner's block keeps them (painted already):
    // those and their members that stay "by block" are kept so.
    struct CallAndCopies {
        const InsertCall* call;
        std::vector<CFigure*> copies;
    };
    void keepByBlock(const CallAndCopies& placed);
    // Gives the "by block" members of copy (made from def, member for member) the
    // look of their INSERT; keep: the copy is a block definition's, where the members
    // that stay "by block" (and nested copies) are kept so for the INSERT of that block.
    // layerLook is the INSERT's layer's, for the members on layer 0 that are "by layer";
    // passZero: the INSERT itself stands on layer 0, so those stay so for its owner.
    void paintByBlock(const CLibS& def, CLibS& copy, const BlockLook& look, const BlockLook& layerLook, bool keep,
                      bool passZero = false);
    // An INSERT inside a block definition, placed once the BLOCKS section is read:
    // the block it stands in (and its name), the child position it takes there.
    struct Pending {
        CLibS* owner;
        std::string ownerName;
        size_t position;
        InsertCall call;
    };
    std::vector<Pending> m_pending;
    size_t m_pendingCounted = 0;  // the pending inserts counted against the limit so far
    // An INSERT of the drawing itself, placed once the whole file is read: the place in
    // the drawing's figures where it stood.
    struct Deferred {
        size_t position;
        InsertCall call;
    };
    std::vector<Deferred> m_deferred;
    std::string m_defining;  // name of the block being defined
    // Counts what call's copies will take, their children and grandchildren
    // included, against the file's limit, and for a block being filled into the
    // tally of that block (into), before any copy is made.
    void charge(const InsertCall& call, BlockTally* into);
    // Places call's copies into the drawing (into null) or, for a block being
    // filled, into the tally of that block; the number of figures appended.
    int32_t place(const InsertCall& call, BlockTally* into);
    // Walks the pending inserts from the first one, each block's after those of the
    // blocks it holds: counting what they will take, or placing them.
    void resolveInserts(size_t first, bool counting);
    // Once the whole file is counted: fills the blocks, then places the drawing's own
    // inserts where they stood among its figures.
    void placeInserts();
    static std::map<std::string, int32_t> scannerCounts()
    {
        std::map<std::string, int32_t> m = dxf_skipped();
        for (const auto& [k, n] : g_report.scannerAdjust)
            m[k] += n;
        return m;
    }
    static std::map<std::string, int32_t> difference(const std::map<std::string, int32_t>& after,
                                                     const std::map<std::string, int32_t>& before)
    {
        std::map<std::string, int32_t> d;
        for (const auto& [k, n] : after) {
            auto it = before.find(k);
            const int32_t was = it == before.end() ? 0 : it->second;
            if (n != was)
                d[k] = n - was;
        }
        return d;
    }
};


int Parser::run()
{
    advance();
    while (tok != 0) {
        switch (tok) {
        case HEADER_START: listSection(HEADER_VAR, "Catching an Header Start \n", "Catching an Header variable \n"); break;
        case CLASS_START: listSection(CLASS_ENTRY, "Catching a Class Start \n", "Catching a Class Entry \n"); break;
        case TABLE_START: tables(); break;
        case BLOCK_START:
            blocks();
            if (dxfBlock) {
                placeInserts();
                return g_report.syntaxErrors == 0 ? 0 : 1;  // the library needs nothing more
            }
            break;
        case ENTITY_START: entities(SECTION_END); break;
        case SECTION_END:
            // The end of a section the scanner does not know (OBJECTS, THUMBNAILIMAGE):
            // its start and content were passed over and are counted there.
            advance();
            break;
        default:
            unexpected({HEADER_START, CLASS_START, TABLE_START, BLOCK_START, ENTITY_START});
            advance();
            break;
        }
    }
    placeInserts();
    // Every writer ends its file with the "0"/"EOF" record: a file without it was cut
    // off (a copy or a download that stopped), and what its end held is missing.
    if (const int32_t line = dxf_ended_without_eof(); line > 0)
        dxf_report_error(line, "the file ends without its EOF record (cut off?)");
    return g_report.syntaxErrors == 0 ? 0 : 1;
}

bool Parser::endsSection(const std::vector<int>& expected)
{
    if (tok == SECTION_END)
        return true;
    if (tok == 0 || isSectionStart(tok)) {
        unexpected({SECTION_END});
        return true;
    }
    unexpected(expected);
    advance();
    return false;
}

void Parser::listSection(int entry, const char* startMessage, const char* entryMessage)
{
    trace(startMessage);
    advance();
    while (true) {
        if (tok == entry) {
            // The version and the code page tell how the file's strings are encoded.
            if (entry == HEADER_VAR && S(9) == "$ACADVER")
                g_fileText->setVersion(S(1));
            else if (entry == HEADER_VAR && S(9) == "$DWGCODEPAGE")
                g_fileText->setCodePage(S(3));
            else if (entry == HEADER_VAR && S(9) == "$CLAYER")
                g_layers.fileCurrent(U(8));
            trace(entryMessage);
            advance();
        } else if (endsSection({entry, SECTION_END})) {
            break;
        }
    }
    if (tok == SECTION_END) {
        trace("Catching a Section End \n");
        advance();
    }
}

void Parser::tables()
{
    trace("Catching a Table Start \n");
    advance();
    while (true) {
        if (tok == TABLE_ENTRY)
            table();
        else if (endsSection({TABLE_ENTRY, SECTION_END}))
            break;
    }
    if (tok == SECTION_END) {
        trace("Catching a Table Section End \n");
        advance();
    }
}

void Parser::table()
{
    trace("Catching a Table Entry \n");
    advance();
    while (true) {
        if (tok == TABLE_CMN_GROUP) {
            trace("Catching a Table Common Entry Data \n");
            const std::string type = entityType();
            advance();
            if (isTableData(tok)) {
                tableData();
            } else {
                // A record of an older version: a handle but no subclass data.
                refused(type + " table record without subclass data");
            }
        } else if (isTableData(tok)) {
            tableData();
        } else if (tok == TABLE_END) {
            trace("Catching a Table End \n");
            advance();
            return;
        } else if (tok == 0 || tok == TABLE_ENTRY || tok == SECTION_END || isSectionStart(tok)) {
            unexpected({TABLE_END});
            return;
        } else {
            unexpected({TABLE_CMN_GROUP, TABLE_END});
            advance();
        }
    }
}

void Parser::tableData()
{
    switch (tok) {
    case BLOCK_RECORD_ENTRY: blockRecord(); break;
    case LAYER_ENTRY: layer(); break;
    case STYLE_ENTRY: style(); break;
    case VPORT_ENTRY: viewport(false); break;
    default: break;
    }
    trace("Catching a Table Entry Data \n");
    advance();
}

void Parser::blocks()
{
    _token = BLOCK_START;
    trace("Catching a Block Start \n");
    advance();
    while (true) {
        if (tok == BLOCK_ENTRY)
            block();
        else if (endsSection({BLOCK_ENTRY, SECTION_END}))
            break;
    }
    // What the section's inserts will make is counted now; nothing is copied until
    // the whole file is counted.
    resolveInserts(m_pendingCounted, true);
    m_pendingCounted = m_pending.size();
    if (tok == SECTION_END) {
        if (!dxfBlock)
            trace("Catching a Block Section End \n");
        advance();
    }
    _token = -1;
}

void Parser::block()
{
    // The block's own values: the next record (its first entity) is scanned before
    // the choice between an empty block and one with entities can be made.
    const DxfCodeMap<std::string> values = dxfvs;
    trace("Catching a Block Entry \n");
    advance();
    if (tok == BLOCKEND_ENTRY) {
        trace("Catching a Block End Entry \n");
        advance();
        return;
    }
    auto at = [&values](int code) {
        auto it = values.find(code);
        return it == values.end() ? std::string() : it->second;
    };
    std::string name = g_fileText->utf8(at(2)), layerName = g_fileText->utf8(at(8)), handle = at(5);
    dxfpDraw->AddBlock2(name, layerName, handle, point(N(values, 10, 0), N(values, 20, 0), N(values, 30, 0)));
    ++g_report.blocks;
    const auto scannerBefore = scannerCounts();
    const auto parserBefore = g_report.skipped;
    const int64_t madeBefore = g_bytesMade;
    m_defining = name;
    entities(BLOCKEND_ENTRY);
    if (!dxfBlock) {
        // The definition's losses are told per copy placed (by insert), not once here.
        BlockTally& t = m_blockTally[name];
        t.scanner = difference(scannerCounts(), scannerBefore);
        t.parser = difference(g_report.skipped, parserBefore);
        t.bytes = g_bytesMade - madeBefore;
        t.depth = 1;  // the blocks it places come in at the end of the section
        for (const auto& [k, n] : t.scanner)
            g_report.scannerAdjust[k] -= n;
        for (const auto& [k, n] : t.parser)
            if ((g_report.skipped[k] -= n) <= 0)
                g_report.skipped.erase(k);
    }
    if (tok == BLOCKEND_ENTRY) {
        trace("Catching a Block End Entry\n");
        advance();
    }
}

void Parser::entities(int endToken)
{
    if (endToken == SECTION_END) {
        trace("Catching an Entity Start \n");
        _token = ENTITY_START;
        advance();
    }
    while (true) {
        if (tok == ENTITY_CMN_GROUP) {
            entity();
        } else if (tok == endToken) {
            break;
        } else if (tok == 0 || isSectionStart(tok) || tok == SECTION_END ||
                   (tok == BLOCK_ENTRY && endToken == BLOCKEND_ENTRY)) {
            unexpected({endToken});
            break;
        } else if (tok == DIMENSION_ENTRY || isDimensionKind(tok) ||
                   (tok >= ARC_ENTRY && tok <= INSERT_ENTRY)) {
            // The data of an entity whose type this reader does not know (its type
            // record was passed over): passed over with it.
            refused("data of entities of other kinds");
            advance();
        } else {
            unexpected({ENTITY_CMN_GROUP, endToken});
            advance();
        }
    }
    if (endToken == SECTION_END) {
        if (tok == SECTION_END) {
            trace("Catching a Section End \n");
            advance();
        }
        _token = -1;
    }
}



// A text draws its characters in their own colour: they take the figure's.
void colourCharacters(CFigure& f)
{
    auto* t = dynamic_cast<CTextZar*>(&f);
    if (!t)
        return;
    CTxtED& rich = *t->editor();
    CHARFORMAT cf{};
    cf.dwMask = CFM_COLOR;
    cf.crTextColor = f.lcolor;
    rich.SetSel(0, -1);
    rich.SetSelectionCharFormat(cf);
    rich.SetSel(0, 0);
}

Parser::BlockLook Parser::lookOf(const InsertCall& call)
{
    BlockLook look;
    const EntityStyle& s = call.style;
    const int32_t own = s.index == -1 ? 256 : s.index;
    const int32_t colour = own == 256 ? call.layer.line_color : own;
    if (s.rgb >= 0) {
        look.hasColour = true;
        look.colour = RGB(int((s.rgb >> 16) & 0xFF), int((s.rgb >> 8) & 0xFF), int(s.rgb & 0xFF));
    } else if (colour >= 1 && colour <= 255) {
        look.hasColour = true;
        look.colour = dxf::colourOfIndex(colour);
    }
    if (!s.typeByBlock())
        look.dash = dxf::dashOfLineType(s.typeByLayer() ? call.layer.line_type.toStdString() : s.lineType);
    return look;
}

Parser::BlockLook Parser::layerLookOf(const InsertCall& call)
{
    BlockLook look;
    const int32_t colour = call.layer.line_color;
    if (colour >= 1 && colour <= 255) {
        look.hasColour = true;
        look.colour = dxf::colourOfIndex(colour);
    }
    look.dash = dxf::dashOfLineType(call.layer.line_type.toStdString());
    return look;
}

void Parser::paintByBlock(const CLibS& def, CLibS& copy, const BlockLook& look, const BlockLook& layerLook, bool keep,
                          bool passZero)
{
    const size_t n = std::min(def.elem.size(), copy.elem.size());
    for (size_t i = 0; i < n; ++i) {
        const CFigure* from = def.elem[i];
        CFigure* to = copy.elem[i];
        const bool colour = m_byBlockColour.count(from) > 0, type = m_byBlockType.count(from) > 0;
        const bool zeroColour = m_layerZeroColour.count(from) > 0, zeroType = m_layerZeroType.count(from) > 0;
        if (!to || (!colour && !type && !zeroColour && !zeroType))
            continue;
        const auto* nestedDef = dynamic_cast<const CLibS*>(from);
        auto* nested = dynamic_cast<CLibS*>(to);
        if (nestedDef && nested) {
            // A nested copy that is "by block", or on layer 0, passes the look on to
            // its own members.
            paintByBlock(*nestedDef, *nested, look, layerLook, keep, passZero);
        } else {
            const BlockLook* colourFrom = colour ? &look : zeroColour ? &layerLook : nullptr;
            const BlockLook* typeFrom = type ? &look : zeroType ? &layerLook : nullptr;
            if (colourFrom && colourFrom->hasColour) {
                to->lcolor = to->lplb.lbColor = colourFrom->colour;
                colourCharacters(*to);
            }
            if (typeFrom && typeFrom->dash >= 0)
                to->lstyle = (to->lstyle & ~PS_STYLE_MASK) | typeFrom->dash;
        }
        if (keep) {
            if (colour && (!look.hasColour || nested))
                m_byBlockColour.insert(to);
            if (type && (look.dash < 0 || nested))
                m_byBlockType.insert(to);
            if (zeroColour && passZero)
                m_layerZeroColour.insert(to);
            if (zeroType && passZero)
                m_layerZeroType.insert(to);
        }
    }
}

void Parser::keepByBlock(const CallAndCopies& placed)
{
    const CLibS* def = dxfpDraw->latestBlock(placed.call->name);
    if (!def)
        return;
    const BlockLook look = lookOf(*placed.call), layerLook = layerLookOf(*placed.call);
    const bool onZero = placed.call->layer.name == CString("0");
    for (CFigure* f : placed.copies) {
        // The copy itself, when its INSERT is by block, for the INSERT of its owner.
        if (placed.call->style.colourByBlock())
            m_byBlockColour.insert(f);
        if (placed.call->style.typeByBlock())
            m_byBlockType.insert(f);
        // On layer 0, its members of layer 0 take the layer of the owner's INSERT.
        if (onZero) {
            m_layerZeroColour.insert(f);
            m_layerZeroType.insert(f);
        }
        if (auto* copy = dynamic_cast<CLibS*>(f))
            paintByBlock(*def, *copy, look, layerLook, true, onZero);
    }
}

void Parser::EntityStyle::applyTo(CFigure& f, const FLAYER& layer) const
{
    // The line colour and the pen's, which the figures draw with, go together.
    const int32_t own = index == -1 ? 256 : index;
    const int32_t colour = own == 256 ? layer.line_color : own;
    if (rgb >= 0)
        f.lcolor = f.lplb.lbColor = RGB(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF));
    else if (colour >= 1 && colour <= 255)
        f.lcolor = f.lplb.lbColor = dxf::colourOfIndex(colour);
    else
        return applyDash(f, layer);
    colourCharacters(f);
    applyDash(f, layer);
}

void Parser::EntityStyle::applyDash(CFigure& f, const FLAYER& layer) const
{
    const int dash = dxf::dashOfLineType(typeByLayer() ? layer.line_type.toStdString() : lineType);
    if (dash >= 0)
        f.lstyle = (f.lstyle & ~PS_STYLE_MASK) | dash;
}

// Whether the current record puts its entity in paper space (67 1).
bool inPaperSpace()
{
    return dxf_to_int(N(dxfvs, 67, 0)) == 1;
}

void Parser::entity()
{
    const std::string type = entityType();
    g_layers.follow(*dxfpDraw, U(8));
    bool paper = inPaperSpace();
    m_style.clear();
    m_style.take();
    trace("Catching an Entity Common Entry \n");
    advance();
    const bool data = tok == ARC_ENTRY || tok == CIRCLE_ENTRY || tok == LINE_ENTRY || tok == LWPOLYLINE_ENTRY ||
                      tok == SPLINE_ENTRY || tok == MTEXT_ENTRY || tok == TEXT_ENTRY || tok == INSERT_ENTRY;
    paper = paper || (data && inPaperSpace());
    // The drawing is the model space: what a layout's sheet holds (title blocks, notes,
    // its viewports' frames) is left out, and told, instead of mixing into the model.
    // A viewport still sets the view, as it always did.
    if (paper && _token == ENTITY_START && tok != VIEWPORT_ENTRY) {
        refused(std::string("entities of a paper-space layout (the model space alone is imported)"));
        if (data)
            advance();
        else if (tok == DIMENSION_ENTRY && (advance(), isDimensionKind(tok)))
            advance();
        return;
    }
    // A block's attribute definitions are templates: an insert shows the values its
    // own ATTRIBs carry, not the definitions. A library's symbol, placed without
    // attributes of its own, keeps them as its texts.
    if (type == "ATTDEF" && _token == BLOCK_START && !dxfBlock && tok == TEXT_ENTRY) {
        trace("Catching an Entity Entry Data \n");
        advance();
        return;
    }
    if (data && (dxf_record_not_finite() || (tok == INSERT_ENTRY && textNotFinite()))) {
        refused(dxf_printable(type, 40) + " with a value that is not a finite number");
        trace("Catching an Entity Entry Data \n");
        advance();
        return;
    }
    // A layer named after the subclass marker, among the data, is the entity's; so are
    // a colour and a line type there.
    if (data && dxfvs.find(8) != dxfvs.end())
        g_layers.follow(*dxfpDraw, U(8));
    if (data)
        m_style.take();
    switch (tok) {
    case ARC_ENTRY: arc(); break;
    case CIRCLE_ENTRY: circle(); break;
    case LINE_ENTRY: line(); break;
    case LWPOLYLINE_ENTRY: polyline(); break;
    case SPLINE_ENTRY: spline(); break;
    case VIEWPORT_ENTRY: viewport(true); break;
    case MTEXT_ENTRY: text(true); break;
    case TEXT_ENTRY: text(false, type == "ATTRIB" || type == "ATTDEF"); break;
    case INSERT_ENTRY: insert(); break;
    case DIMENSION_ENTRY:
        // A dimension creates nothing; its kind record follows when the scanner knows it.
        refused("DIMENSION (dimensions are not read)");
        advance();
        if (isDimensionKind(tok))
            advance();
        return;
    default: {
        static const char* const readable[] = {"LINE", "LWPOLYLINE", "ARC", "CIRCLE", "SPLINE", "TEXT", "MTEXT",
                                               "INSERT", "VIEWPORT", "ATTRIB", "ATTDEF"};
        const bool older = std::find(std::begin(readable), std::end(readable), type) != std::end(readable);
        refused(type + (older ? " without subclass data (older DXF form)" : " (this kind is not read)"));
        trace("Catching an Entity Entry Data \n");
        return;
    }
    }
    trace("Catching an Entity Entry Data \n");
    advance();
}

// ---- entity actions -------------------------------------------------------------------

void Parser::arc()
{
    if (!(F(40) > 0)) {
        refused("ARC with a radius not above zero");
        return;
    }
    const ObjectAxes axes = objectAxes(false);
    const CVector c = axes.world(F(10), F(20), F(30));
    // The arc runs counterclockwise from 50 to 51, however many turns the angles hold;
    // the same angle twice sweeps nothing.
    double a0 = F(50);
    double sweep = std::fmod(F(51) - a0, 360.0);
    if (sweep < 0)
        sweep += 360;
    if (!(sweep > 0)) {
        refused("ARC with a sweep of zero");
        return;
    }
    double a1 = a0 + sweep;
    if (axes.mirrored()) {
        // Seen from below, the arc runs the other way: an angle a of its own plane is
        // 180 - a in the drawing's, so it goes counter-clockwise from 180 - a1 to 180 - a0.
        const double b0 = 180 - a1, b1 = 180 - a0;
        a0 = b0;
        a1 = b1;
    }
    if (dxfpDraw->AddArc(c, F(40), a0, a1, true))
        added("arc");
    else
        refused("ARC too small to be drawn");
}

void Parser::circle()
{
    if (dxfpDraw->AddCircle(objectAxes(false).world(F(10), F(20), F(30)), F(40)))
        added("circle");
    else
        refused("CIRCLE with a radius not above zero");
}

void Parser::line()
{
    dxfpDraw->AddLine(std::vector<CVector>{point(F(10), F(20), F(30)), point(F(11), F(21), F(31))});
    added("line");
}

// The points of the arc of a polyline segment from a to b (object coordinates, a
// excluded, b included) whose bulge is the tangent of a quarter of its sweep, sampled
// as finely as a curve figure samples a full turn (150 points).
void bulgeArc(double ax, double ay, double bx, double by, double bulge, std::vector<std::pair<double, double>>& out)
{
    const double dx = bx - ax, dy = by - ay;
    const double chord = std::hypot(dx, dy);
    const double sweep = 4.0 * std::atan(bulge);
    if (!(chord > 0) || !std::isfinite(sweep) || bulge == 0.0) {
        out.emplace_back(bx, by);
        return;
    }
    // The centre lies on the chord's bisector, at a signed distance from its middle.
    const double radius = chord / (2.0 * std::sin(std::fabs(sweep) / 2.0));
    const double toCentre = (1.0 - bulge * bulge) / (4.0 * bulge) * chord;  // along the left normal
    const double cx = (ax + bx) / 2.0 - dy / chord * toCentre;
    const double cy = (ay + by) / 2.0 + dx / chord * toCentre;
    const double start = std::atan2(ay - cy, ax - cx);
    const int steps = std::max(2, int(std::ceil(std::fabs(sweep) / (2.0 * std::numbers::pi / 150.0))));
    for (int i = 1; i < steps; ++i) {
        const double t = start + sweep * double(i) / double(steps);
        out.emplace_back(cx + radius * std::cos(t), cy + radius * std::sin(t));
    }
    out.emplace_back(bx, by);
}

void Parser::polyline()
{
    const std::vector<double>& xs = L(10);
    const std::vector<double>& ys = L(20);
    const std::vector<double>& bulges = L(42);
    size_t n = std::min(xs.size(), ys.size());
    // The count names the vertices; only those present are read, and a count that
    // does not match them tells of a damaged file.
    const int32_t count = dxf_to_int(F(90));
    if (dxfvf.count(90) != 0 && (count < 0 || size_t(count) != n))
        dxf_report_error(dxf_token_line(), "LWPOLYLINE says it has " + std::to_string(count) + " vertices and holds " +
                                               std::to_string(n));
    if (count > 0 && size_t(count) < n)
        n = size_t(count);
    if (n < 2) {
        refused("LWPOLYLINE with fewer than two vertices");
        return;
    }
    const ObjectAxes axes = objectAxes(false);
    const bool closed = (dxf_to_int(F(70)) & 1) != 0;
    const double elevation = F(38);
    // A vertex's own z (30) wins over the elevation; between two vertices of different
    // heights the points of a bulge's arc rise evenly.
    const std::vector<double>& zs = L(30);
    auto zOf = [&zs, elevation](size_t i) { return i < zs.size() && !std::isnan(zs[i]) ? zs[i] : elevation; };
    std::vector<std::pair<double, double>> planar;
    std::vector<double> heights;
    planar.reserve(n + 1);
    heights.reserve(n + 1);
    planar.emplace_back(xs[0], ys[0]);
    heights.push_back(zOf(0));
    const size_t segments = closed ? n : n - 1;
    for (size_t i = 0; i < segments; ++i) {
        const size_t j = (i + 1) % n;
        const double bulge = i < bulges.size() ? bulges[i] : 0.0;
        const size_t from = planar.size();
        bulgeArc(xs[i], ys[i], xs[j], ys[j], bulge, planar);
        const double z0 = zOf(i), z1 = zOf(j);
        const size_t steps = planar.size() - from;
        for (size_t k = 1; k <= steps; ++k)
            heights.push_back(k == steps ? z1 : z0 + (z1 - z0) * double(k) / double(steps));
    }
    if (closed) {
        planar.back() = planar.front();  // back to the first vertex exactly
        heights.back() = heights.front();
    }
    std::vector<CVector> v;
    v.reserve(planar.size());
    for (size_t i = 0; i < planar.size(); ++i)
        v.push_back(axes.world(planar[i].first, planar[i].second, heights[i]));
    dxfpDraw->AddLine(v);
    added("line", int64_t(v.size()));
    if (F(40) != 0 || F(41) != 0 || F(43) != 0)
        ++m_widthsLost;
}

void Parser::spline()
{
    const std::vector<double>& xs = L(10);
    const std::vector<double>& ys = L(20);
    const std::vector<double>& zs = L(30);
    const std::vector<double>& weights = L(41);
    size_t n = std::min(xs.size(), ys.size());
    const int32_t nControl = dxf_to_int(F(73));
    const std::vector<double>& knotsRead = L(40);
    size_t k = knotsRead.size();
    const int32_t nKnots = dxf_to_int(F(72));
    // Counts that do not match the values present tell of a damaged file; only the
    // values present are read.
    const bool controlsDiffer = dxfvf.count(73) != 0 && (nControl < 0 || size_t(nControl) != n);
    const bool knotsDiffer = dxfvf.count(72) != 0 && (nKnots < 0 || size_t(nKnots) != k);
    if (controlsDiffer || knotsDiffer)
        dxf_report_error(dxf_token_line(), "SPLINE says it has " + std::to_string(nControl) + " control points and " +
                                               std::to_string(nKnots) + " knots and holds " + std::to_string(n) +
                                               " and " + std::to_string(k));
    if (nControl >= 0 && size_t(nControl) < n)
        n = size_t(nControl);
    if (nKnots >= 0 && size_t(nKnots) < k)
        k = size_t(nKnots);
    const int32_t degree = dxf_to_int(F(71));
    // The curve takes any degree up to its own limit with clamped or unclamped knots:
    // one knot more than the control points and the degree together.
    if (degree < 1 || degree > CBezier::kMaxDegree || n < size_t(degree) + 1 || k != n + size_t(degree) + 1) {
        refused("SPLINE without control points and knots that make a curve");
        note("A spline of degree " + std::to_string(degree) + " with " + std::to_string(n) + " control points and " +
             std::to_string(k) + " knots (line " + std::to_string(dxf_token_line()) +
             ") was skipped: a spline is read from its control points and as many knots as the points and " +
             "the degree and one more (degree 1 to " + std::to_string(CBezier::kMaxDegree) + ").");
        return;
    }
    // A rational spline weights each control point (41, one per point); a weight that
    // is missing or not above zero is 1.
    std::vector<CVector> v;
    v.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        CVector p = point(xs[i], ys[i], i < zs.size() ? zs[i] : 0.0);
        if (i < weights.size() && weights[i] > 0)
            p.w = weights[i];
        v.push_back(p);
    }
    std::vector<double> knots(knotsRead.begin(), knotsRead.begin() + std::ptrdiff_t(k));
    dxfpDraw->AddSpline2(v, knots, dxfHdc, degree);
    added("spline");
}

void Parser::text(bool mtext, bool attribute)
{
    const ObjectAxes axes = objectAxes(false);
    const double degree = std::numbers::pi / 180.0;
    // The direction of the lines in the object's plane by the rotation (degrees).
    auto along = [&axes, degree](double rotation) {
        const double c = std::cos(rotation * degree), s = std::sin(rotation * degree);
        return CVector(axes.ax[0] * c + axes.ay[0] * s, axes.ax[1] * c + axes.ay[1] * s,
                       axes.ax[2] * c + axes.ay[2] * s, 0);
    };
    const bool second = dxfvf.count(11) + dxfvf.count(21) + dxfvf.count(31) > 0;
    CVector anchor, xdir;
    double fx = 0;
    int vertical = 0;
    std::string content;
    bool backward = false, upsideDown = false;
    double wrapWidth = 0;
    double lineSpacing = 1.0;
    bool lost = false;  // characters beyond Latin-1 became '?'
    if (!mtext) {
        // 72 places the text along its line (0 left, 1 centre, 2 right, 3 aligned and 5
        // fitted between both points, 4 middle), 73 across it (0 baseline, 1 bottom,
        // 2 middle, 3 top); any but left on the baseline puts it at the second point.
        const int32_t h = dxf_to_int(F(72)), v = dxf_to_int(F(attribute ? 74 : 73));
        const CVector first = axes.world(F(10), F(20), F(30));
        xdir = along(F(50));
        anchor = first;
        if ((h == 3 || h == 5) && second) {
            const CVector end = axes.world(F(11), F(21), F(31));
            const CVector d(end.x - first.x, end.y - first.y, end.z - first.z, 0);
            const double len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
            if (len > 0)
                xdir = CVector(d.x / len, d.y / len, d.z / len, 0);
        } else if ((h != 0 || v != 0) && second) {
            anchor = axes.world(F(11), F(21), F(31));
            fx = (h == 1 || h == 4) ? 0.5 : h == 2 ? 1.0 : 0.0;
            vertical = h == 4 ? 2 : std::clamp<int32_t>(v, 0, 3);
            // A one-line text's middle is halfway up its height above the baseline.
            if (vertical == 2)
                vertical = CTextZar::kMiddleOfHeight;
        }
        content = dxf::textCodes(dxf::latin1FromUtf8(U(1), &lost), false);
        // 71 mirrors the text: 2 backward (its letters run the other way from its
        // point), 4 upside down (they hang below its line).
        const int32_t generation = dxf_to_int(F(71));
        backward = (generation & 2) != 0;
        upsideDown = (generation & 4) != 0;
    } else {
        // 71 is the attachment point: 1-3 along the top, 4-6 the middle, 7-9 the bottom,
        // each left, centre and right; 11/21/31 the direction of the lines (in the
        // drawing's coordinates), else 50 the rotation in the object's plane.
        int32_t a = dxf_to_int(F(71, 1));
        if (a < 1 || a > 9)
            a = 1;
        fx = double((a - 1) % 3) / 2.0;
        vertical = 3 - (a - 1) / 3;
        anchor = point(F(10), F(20), F(30));
        xdir = along(F(50));
        if (second) {
            const double dx = F(11), dy = F(21), dz = F(31);
            const double len = std::sqrt(dx * dx + dy * dy + dz * dz);
            if (len > 0 && std::isfinite(len))
                xdir = CVector(dx / len, dy / len, dz / len, 0);
        }
        content = dxf::textCodes(dxf::latin1FromUtf8(U(1), &lost), true);
        // 41 is the width of the reference rectangle, where the lines wrap; without it
        // (or 0) they break only at the paragraph marks.
        wrapWidth = std::max(0.0, F(41));
        // 44 is the factor of the distance between the lines (1: 5/3 of the height).
        lineSpacing = F(44, 1.0);
    }
    // The height runs across the lines in the object's plane: normal x lines.
    const double* n = axes.n;
    CVector ydir(n[1] * xdir.z - n[2] * xdir.y, n[2] * xdir.x - n[0] * xdir.z, n[0] * xdir.y - n[1] * xdir.x, 0);
    const double ylen = std::sqrt(ydir.x * ydir.x + ydir.y * ydir.y + ydir.z * ydir.z);
    if (ylen > 0)
        ydir = CVector(ydir.x / ylen, ydir.y / ylen, ydir.z / ylen, 0);
    // A mirrored text's frame: its lines or its height turned the other way.
    if (backward)
        xdir = CVector(-xdir.x, -xdir.y, -xdir.z, 0);
    if (upsideDown)
        ydir = CVector(-ydir.x, -ydir.y, -ydir.z, 0);
    const char* para = fx == 0.5 ? "center" : fx == 1.0 ? "right" : nullptr;
    // The characters are as wide as the file says: a TEXT's own width factor (41),
    // else its style's.
    const std::string styleName = U(7);
    const auto style = std::find_if(dxfpDraw->vecstyle.begin(), dxfpDraw->vecstyle.end(),
                                    [&styleName](const FSTYLE& s) { return s.name == styleName; });
    double width = style != dxfpDraw->vecstyle.end() && style->width_factor > 0 ? style->width_factor : 1.0;
    if (!mtext && dxfvf.count(41) > 0)
        width = F(41);
    dxfpDraw->AddPlacedText(dxfHdc, anchor, xdir, ydir, fx, vertical, content, F(40), U(7), para, wrapWidth, width,
                            lineSpacing);
    added("text");
    if (lost)
        ++m_textsLost;
}

void Parser::insert()
{
    InsertCall call;
    call.name = U(2);
    const ObjectAxes axes = objectAxes(true);
    call.rotation = N(dxfvs, 50, 0) * std::numbers::pi / 180.0;
    call.scale = CVector(N(dxfvs, 41, 1), N(dxfvs, 42, 1), N(dxfvs, 43, 1), 1);
    call.at = axes.world(N(dxfvs, 10, 0), N(dxfvs, 20, 0), N(dxfvs, 30, 0));
    if (axes.mirrored()) {
        // Seen from below, the copy is mirrored across the y axis: the turn goes the
        // other way and the x and z scales change sign.
        call.rotation = -call.rotation;
        call.scale.x = -call.scale.x;
        call.scale.z = -call.scale.z;
    }
    int64_t cols = std::max<int32_t>(1, dxf_to_int(N(dxfvs, 70, 0)));
    int64_t rows = std::max<int32_t>(1, dxf_to_int(N(dxfvs, 71, 0)));
    const int64_t cap = std::max<int64_t>(1, std::min<int64_t>(kMaxInsertCopies, g_arrayCopiesLeft));
    if (cols * rows > cap) {
        note("The array of '" + call.name + "' (" + std::to_string(cols) + " x " + std::to_string(rows) +
             ") was cut to " + std::to_string(cap) + (cap == 1 ? " copy." : " copies."));
        cols = std::min<int64_t>(cols, cap);
        rows = std::max<int64_t>(1, cap / cols);
    }
    if (cols * rows > 1)
        g_arrayCopiesLeft -= cols * rows;
    call.copies = cols * rows;
    call.counts = CVector(double(cols), double(rows), 0, 1);
    call.spacing = CVector((axes.mirrored() ? -1 : 1) * N(dxfvs, 44, 0), N(dxfvs, 45, 0), 0, 1);
    call.layer = dxfpDraw->currlayer;
    call.style = m_style;
    if (_token == BLOCK_START && dxfpDraw->current_block) {
        // Inside a definition the block may be one defined further down: the copy is
        // placed once the whole section is read, where this insert stood.
        CLibS* owner = dxfpDraw->current_block;
        m_pending.push_back({owner, m_defining, owner->elem.size(), std::move(call)});
        return;
    }
    // Counted here, placed once the whole file is counted: a file whose inserts
    // together would take too much stops before any of them is copied.
    charge(call, nullptr);
    m_deferred.push_back({dxfpDraw->fig.size(), std::move(call)});
}

void Parser::charge(const InsertCall& call, BlockTally* into)
{
    const auto found = m_blockTally.find(call.name);
    const BlockTally* tally = found == m_blockTally.end() ? nullptr : &found->second;
    if (tally && into) {
        // Every level copies the levels below it again: deep nesting costs the square
        // of its depth in figures and memory.
        into->depth = std::max(into->depth, 1 + tally->depth);
        if (into->depth > kMaxBlockNesting)
            throw ParseStopped{"its blocks are nested deeper than " + std::to_string(kMaxBlockNesting) + " levels"};
    }
    const int64_t made = call.copies * (kGroupBytes + (tally ? tally->bytes : 0));
    spend(made);
    if (into && dxfpDraw->latestBlock(call.name))
        into->bytes += made;
}

int32_t Parser::place(const InsertCall& call, BlockTally* into)
{
    const auto found = m_blockTally.find(call.name);
    const BlockTally* tally = found == m_blockTally.end() ? nullptr : &found->second;
    std::string name = call.name;
    const FLAYER layer = dxfpDraw->currlayer;
    dxfpDraw->currlayer = call.layer;  // the copy is on the layer of its INSERT
    const size_t before = dxfpDraw->fig.size();
    const int32_t placed = dxfpDraw->AddBlock3(name, call.rotation, call.scale, call.at, call.counts, call.spacing);
    dxfpDraw->currlayer = layer;
    if (placed > 0 && takesInsertLooks())
        if (const CLibS* def = dxfpDraw->latestBlock(call.name)) {
            const BlockLook look = lookOf(call), layerLook = layerLookOf(call);
            for (size_t i = before; i < dxfpDraw->fig.size(); ++i)
                if (auto* copy = dynamic_cast<CLibS*>(dxfpDraw->fig[i]))
                    paintByBlock(*def, *copy, look, layerLook, false);
        }
    if (placed == 0) {
        const std::string why = "INSERT of a block that is not defined";
        if (into)
            ++into->parser[why];  // lost once per copy of the block it stands in
        else
            refused(why);
        return 0;
    }
    g_report.added["insert"] += placed;
    if (tally) {
        for (const auto& [k, n] : tally->scanner)
            (into ? into->scanner[k] : g_report.scannerAdjust[k]) += n * placed;
        for (const auto& [k, n] : tally->parser)
            (into ? into->parser[k] : g_report.skipped[k]) += n * placed;
    }
    return placed;
}

void Parser::resolveInserts(size_t first, bool counting)
{
    if (first >= m_pending.size())
        return;
    // The pending inserts of each block, in file order.
    std::unordered_map<CLibS*, std::vector<size_t>> byOwner;
    std::vector<CLibS*> owners;
    for (size_t i = first; i < m_pending.size(); ++i) {
        auto& list = byOwner[m_pending[i].owner];
        if (list.empty())
            owners.push_back(m_pending[i].owner);
        list.push_back(i);
    }
    enum class State { Open, Filling, Done };
    std::unordered_map<CLibS*, State> state;
    CLibS* const wasCurrent = dxfpDraw->current_block;
    // Fills (or counts) owner's inserts after those of the blocks they place, so that
    // every copy holds its block whole; a block that reaches itself again is refused
    // there.
    std::function<void(CLibS*, int32_t)> fill = [&](CLibS* owner, int32_t depth) {
        if (depth > kMaxBlockNesting)
            throw ParseStopped{"its blocks are nested deeper than " + std::to_string(kMaxBlockNesting) + " levels"};
        state[owner] = State::Filling;
        size_t shift = 0;  // children already placed in front of the next insert's position
        for (size_t i : byOwner[owner]) {
            const Pending& p = m_pending[i];
            BlockTally* into = dxfBlock ? nullptr : &m_blockTally[p.ownerName];
            CLibS* target = dxfpDraw->latestBlock(p.call.name);
            if (target && state[target] == State::Filling) {
                const std::string why = "INSERT of a block inside itself";
                if (counting)
                    continue;
                if (into)
                    ++into->parser[why];
                else
                    refused(why);
                continue;
            }
            if (target && state[target] == State::Open && byOwner.count(target))
                fill(target, depth + 1);
            if (counting) {
                charge(p.call, into);
                continue;
            }
            dxfpDraw->current_block = owner;
            const int32_t placed = place(p.call, into);
            for (int32_t k = 0; k < placed; ++k)
                dxfpDraw->AddToBlock();
            // AddToBlock appends: the copies go back where the INSERT stood.
            std::vector<CFigure*>& elem = owner->elem;
            const size_t at = std::min(p.position + shift, elem.size());
            const size_t count = std::min(size_t(placed), elem.size() - at);
            // The block keeps copies of the copies: what stays "by block" in them
            // takes the look of the INSERT of their owner, and what stays on layer 0
            // its layer.
            if (takesInsertLooks())
                keepByBlock({&p.call, std::vector<CFigure*>(elem.end() - std::ptrdiff_t(count), elem.end())});
            std::rotate(elem.begin() + std::ptrdiff_t(at), elem.end() - std::ptrdiff_t(count), elem.end());
            shift += count;
        }
        state[owner] = State::Done;
    };
    for (CLibS* owner : owners)
        if (state[owner] == State::Open)
            fill(owner, 1);
    dxfpDraw->current_block = wasCurrent;
}

void Parser::placeInserts()
{
    resolveInserts(0, false);
    m_pending.clear();
    m_pendingCounted = 0;
    if (m_deferred.empty())
        return;
    // The copies are appended, then the figures from the first insert's place on are
    // put in file order in one pass: each insert's copies before the figure that
    // followed it in the file.
    std::vector<CFigure*>& fig = dxfpDraw->fig;
    const size_t read = fig.size();
    const size_t from = std::min(m_deferred.front().position, read);
    std::vector<std::pair<size_t, size_t>> runs;  // where each insert's copies are
    runs.reserve(m_deferred.size());
    for (const Deferred& d : m_deferred) {
        const size_t start = fig.size();
        place(d.call, nullptr);
        runs.emplace_back(start, fig.size());
    }
    std::vector<CFigure*> ordered;
    ordered.reserve(fig.size() - from);
    size_t next = from;
    for (size_t k = 0; k < m_deferred.size(); ++k) {
        const size_t position = std::clamp(m_deferred[k].position, from, read);
        ordered.insert(ordered.end(), fig.begin() + std::ptrdiff_t(next), fig.begin() + std::ptrdiff_t(position));
        next = std::max(next, position);
        ordered.insert(ordered.end(), fig.begin() + std::ptrdiff_t(runs[k].first), fig.begin() + std::ptrdiff_t(runs[k].second));
    }
    ordered.insert(ordered.end(), fig.begin() + std::ptrdiff_t(next), fig.begin() + std::ptrdiff_t(read));
    std::copy(ordered.begin(), ordered.end(), fig.begin() + std::ptrdiff_t(from));
    m_deferred.clear();
}

void Parser::viewport(bool entity)
{
    if (entity ? _token != ENTITY_START : (dxfBlock || (S(2) != "*Active" && S(2) != "*ACTIVE")))
        return;
    CVector corner = point(F(10), F(20), F(30));
    CVector centre = point(F(12), F(22), 0);
    CVector ucs0 = point(F(110), F(120), F(130));
    CVector ucsx = point(F(111), F(121), F(131));
    CVector ucsy = point(F(112), F(122), F(132));
    // A width of zero or below gives no zoom: the view keeps the one it has.
    const int32_t width = std::max<int32_t>(0, dxf_to_int(F(40)));
    dxfpDraw->AddViewport(dxfHdc, corner, centre, ucs0, ucsx, ucsy, F(72), float(width), float(dxf_to_int(F(41))));
    g_report.viewport = true;
}

// ---- table actions --------------------------------------------------------------------

void Parser::layer()
{
    if (dxfBlock)
        return;
    std::string name = U(2);
    std::string lineType = U(6);
    ++g_report.layers;
    // A layer that is off has its colour negative: the colour is the same, and the
    // layer comes in hidden.
    const int32_t written = dxf_to_int(F(62));
    const int32_t colour = written >= 0 ? written : written == INT32_MIN ? INT32_MAX : -written;
    // Bit 4 of the flags locks a layer, bit 1 freezes it (its figures are not shown,
    // as for a layer that is off), whatever the other bits.
    const int32_t flags = dxf_to_int(F(70));
    const bool locked = (flags & 4) != 0;
    const bool hidden = written < 0 || (flags & 1) != 0;
    // A layer the drawing has already (its "Normal" in a file this program wrote, or
    // one an entity before the table named) is one layer: it takes the file's colour,
    // line type and state. The current layer stays shown.
    for (FLAYER& have : dxfpDraw->veclayer)
        if (have.name == name) {
            have.line_color = colour;
            have.line_type = CString(lineType);
            have.clear = hidden && have.name != dxfpDraw->currlayer.name;
            have.lock = locked;
            return;
        }
    dxfpDraw->AddLayer(name, locked ? 1 : 0, written, lineType, dxf_to_int(F(370)));
    dxfpDraw->veclayer.back().line_color = colour;
    dxfpDraw->veclayer.back().clear = hidden;
}

void Parser::style()
{
    std::string name = U(2);
    dxfpDraw->AddTextStyle(name, U(3), float(N(dxfvs, 40, 0)), float(N(dxfvs, 41, 0)));
    ++g_report.styles;
}

void Parser::blockRecord()
{
    if (dxfBlock)
        return;
    std::string name = U(2);
    dxfpDraw->AddBlock(name);
}

}  // namespace

int32_t DxfParseReport::figures() const
{
    int32_t n = 0;
    for (const auto& [kind, count] : added)
        n += count;
    return n;
}

int dxfparse()
{
    g_report = DxfParseReport();
    _token = -1;
    _out.clear();
    sar.clear();
    g_layers.reset();
    g_fileText = std::make_unique<dxf::FileText>();
    g_arrayCopiesLeft = dxfMaxArrayCopies;
    g_bytesMade = 0;
    g_tokensSinceCheck = 0;
    g_deadline = dxfMaxSeconds > 0 ? int64_t(GetTickCount()) + int64_t(dxfMaxSeconds) * 1000 : 0;
    if (dxfpDraw == nullptr)
        return 1;
    g_layers.start(*dxfpDraw);
    Parser p;
    int result = 0;
    try {
        result = p.run();
    } catch (const ParseStopped& stop) {
        g_report.stopped = stop.why;
        result = 2;
    }
    if (p.m_widthsLost > 0 && result != 2)
        g_report.notes.push_back(std::to_string(p.m_widthsLost) +
             (p.m_widthsLost == 1 ? " polyline has a width" : " polylines have a width") +
             ", which lines do not keep: they came in at their centre lines.");
    if (p.m_textsLost > 0 && result != 2)
        g_report.notes.push_back(std::to_string(p.m_textsLost) + (p.m_textsLost == 1 ? " text" : " texts") +
                                 " had characters this drawing cannot hold: they show as \"?\".");
    g_layers.finish(*dxfpDraw);
    _token = -1;
    return result;
}

int dxferror(const char* text)
{
    if (sar.size() < kMaxTraceLines)
        sar.push_back(_out + (text ? text : ""));
    return 0;
}

const DxfParseReport& dxf_parse_report()
{
    return g_report;
}

void dxf_reset_parser()
{
    dxfpDraw = nullptr;
    dxfHdc = nullptr;
    dxfBlock = false;
    _token = -1;
    std::string().swap(_out);
    std::vector<std::string>().swap(sar);
    g_report = DxfParseReport();
    g_layers.reset();
    g_fileText = std::make_unique<dxf::FileText>();
}

int32_t dxf_to_int(double v)
{
    return truncInt32(v);
}

double dxf_number(const std::string& text)
{
    std::string_view s(text);
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    double v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (p == s.data() || ec != std::errc() || !std::isfinite(v))
        return 0;
    return v;
}
