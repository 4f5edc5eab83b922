// CParserDxf: runs the record scanner and the parser over one file and words the
// outcome for the user.
#include "dxf/ParserDXF.h"

#include "document/Draw.h"
#include "figures/LibS.h"
#include "dxf/dxf.h"
#include "platform/Message.h"
#include "platform/StdioFile.h"
#include "platform/Tick.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

// What a binary DXF file starts with.
constexpr char kBinarySentinel[] = "AutoCAD Binary DXF";

bool startsBinary(std::FILE* fp)
{
    const long at = std::ftell(fp);
    char head[sizeof kBinarySentinel - 1] = {};
    const size_t n = std::fread(head, 1, sizeof head, fp);
    if (at >= 0)
        std::fseek(fp, at, SEEK_SET);
    else
        std::clearerr(fp);
    return n == sizeof head && std::memcmp(head, kBinarySentinel, sizeof head) == 0;
}

const char* plural(int32_t n, const char* one, const char* many)
{
    return n == 1 ? one : many;
}

struct KindName {
    const char* kind;
    const char* one;
    const char* many;
};

constexpr KindName kKinds[] = {
    {"line", "line", "lines"},          {"circle", "circle", "circles"}, {"arc", "arc", "arcs"},
    {"spline", "spline", "splines"},    {"text", "text", "texts"},       {"insert", "inserted block", "inserted blocks"},
};

bool isTableRecord(const std::string& type)
{
    for (const char* t : {"APPID", "BLOCK_RECORD", "DIMSTYLE", "LAYER", "LTYPE", "STYLE", "UCS", "VIEW", "VPORT"})
        if (type == t)
            return true;
    return false;
}

// "12 lines, 3 circles and 1 text"
std::string listOf(const std::vector<std::string>& parts)
{
    std::string s;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            s += i + 1 == parts.size() ? " and " : ", ";
        s += parts[i];
    }
    return s;
}

// Sections that hold nothing of the drawing itself, passed over without a word: the
// objects (dictionaries, layouts, groups), the preview picture, and the data store
// of solid bodies and previews, whose solids are told as entities of their own kind.
bool holdsNoDrawing(const std::string& section)
{
    for (const char* s : {"OBJECTS", "THUMBNAILIMAGE", "ACDSDATA"})
        if (section == s)
            return true;
    return false;
}

// What the user did not get, each in the user's words: sections, records of kinds
// not read, and what the actions passed over.
std::vector<std::string> passedOver(const DxfParseReport& p)
{
    std::vector<std::string> passed;
    std::map<std::string, int32_t> counts = dxf_skipped();
    for (const auto& [what, n] : p.scannerAdjust)
        counts[what] += n;
    for (const auto& [what, n] : counts) {
        if (n <= 0 && what.rfind("section ", 0) != 0)
            continue;  // only inside blocks that no insert placed
        // Class definitions hold no drawing content; vertices and sequence ends are
        // parts of the polylines and inserts listed themselves.
        if (what == "CLASS" || what == "VERTEX" || what == "SEQEND")
            continue;
        if (what.rfind("section ", 0) == 0) {
            if (!holdsNoDrawing(what.substr(8)))
                passed.push_back("the " + what.substr(8) + " section");
        } else if (isTableRecord(what)) {
            passed.push_back(std::to_string(n) + " " + what + plural(n, " table record", " table records") +
                             " without subclass data (older DXF form)");
        } else {
            passed.push_back(std::to_string(n) + " " + what + " (this kind is not read)");
        }
    }
    for (const auto& [what, n] : p.skipped)
        if (n > 0)
            passed.push_back(std::to_string(n) + " " + what);
    return passed;
}

std::string summaryOf(const std::string& file, const DxfImportResult& r, bool block)
{
    const DxfParseReport& p = r.report;
    std::string s;
    std::vector<std::string> got;
    for (const KindName& k : kKinds) {
        auto it = p.added.find(k.kind);
        if (it != p.added.end() && it->second > 0)
            got.push_back(std::to_string(it->second) + " " + plural(it->second, k.one, k.many));
    }
    if (p.layers > 0)
        got.push_back(std::to_string(p.layers) + plural(p.layers, " layer", " layers"));
    if (p.styles > 0)
        got.push_back(std::to_string(p.styles) + plural(p.styles, " text style", " text styles"));
    if (p.blocks > 0)
        got.push_back(std::to_string(p.blocks) + plural(p.blocks, " block", " blocks"));
    if (r.nothingRead)
        s = "Nothing could be read from '" + file + "'.";
    else
        s = std::string(block ? "Read from the library '" : "Imported from '") + file + "': " + listOf(got) + ".";

    const std::vector<std::string> passed = passedOver(p);
    if (!passed.empty())
        s += "\nPassed over: " + listOf(passed) + ".";
    for (const std::string& n : p.notes)
        s += "\n" + n;
    if (p.syntaxErrors > 0)
        s += "\n" + std::to_string(p.syntaxErrors) + plural(p.syntaxErrors, " record was", " records were") +
             " out of order and passed over; the first: " + p.firstSyntaxError + ".";
    const auto& errors = dxf_errors();
    for (size_t i = 0; i < errors.size() && i < 5; ++i)
        s += "\nLine " + std::to_string(errors[i].line) + ": " + errors[i].message + ".";
    if (errors.size() > 5)
        s += "\n... and " + std::to_string(errors.size() - 5) + " more faults of the file.";
    return s;
}

}  // namespace

DxfImportResult CParserDxf::executeFile(CDraw& drawing, CDC* pDC, CStdioFile& file, CString& out, bool block)
{
    DxfImportResult r;
    const std::string name = std::filesystem::path(file.GetFilePath().toStdString()).filename().string();
    std::FILE* fp = file.GetStream();
    dxf_reset_scanner();
    dxf_reset_parser();
    if (fp == nullptr || startsBinary(fp)) {
        r.refused = true;
        r.nothingRead = true;
        r.needsAttention = true;
        r.summary = fp ? "'" + name + "' is a binary DXF file, which cannot be imported: save it as an ASCII DXF file."
                       : "'" + name + "' cannot be read.";
        return r;
    }
    dxfin = fp;
    dxfpDraw = &drawing;
    dxfHdc = pDC;
    dxfBlock = block;

    const DWORD start = GetTickCount();
    // What a stopped import takes back besides the figures and layers.
    const size_t blocksBefore = drawing.blocks.size(), vblocksBefore = drawing.vblocks.size();
    const size_t stylesBefore = drawing.vecstyle.size();
    // An import is one step of the history: its undo takes out every figure it added
    // and brings the layers back as they were. A library's blocks are no drawing step:
    // reading them leaves the history, the figures and the layers as they were, so a
    // drawing just opened or made (which reads the library) has nothing to undo or save.
    {
        // The record closes however the parse ends, a throw included: what was added
        // stays undoable and later additions record their own steps again.
        struct AddingStep {
            CDraw& d;
            bool keep;
            ~AddingStep()
            {
                if (keep)
                    d.endAdding("import");
                else
                    d.cancelAdding();
            }
        } step{drawing, !block};
        drawing.beginAdding();
        r.parse = dxfparse();
        // A stopped import leaves nothing behind and no step in the history.
        if (r.parse == 2)
            step.keep = false;
    }
    if (block && r.parse != 2)
        drawing.keepAsLibraryBlocks(vblocksBefore);
    if (r.parse == 2) {
        std::vector<CLibS*> made(drawing.vblocks.begin() + std::ptrdiff_t(std::min(vblocksBefore, drawing.vblocks.size())),
                                 drawing.vblocks.end());
        for (size_t i = blocksBefore; i < drawing.blocks.size(); ++i)
            if (std::find(made.begin(), made.end(), drawing.blocks[i]) == made.end())
                made.push_back(drawing.blocks[i]);
        drawing.current_block = nullptr;
        drawing.vblocks.resize(std::min(vblocksBefore, drawing.vblocks.size()));
        drawing.blocks.resize(std::min(blocksBefore, drawing.blocks.size()));
        drawing.vecstyle.resize(std::min(stylesBefore, drawing.vecstyle.size()));
        for (CLibS* b : made)
            delete b;
    }
    r.elapsedMs = int32_t(GetTickCount() - start);
    TRACE("time spend to Parse DXF:%d \n", int(r.elapsedMs));

    r.report = dxf_parse_report();
    const DxfParseReport& p = r.report;
    if (r.parse == 2) {
        r.nothingRead = true;
        r.needsAttention = true;
        r.summary = "'" + name + "' was not imported: " + p.stopped + ". The drawing is unchanged.";
    } else {
        r.nothingRead = p.figures() == 0 && p.layers == 0 && p.styles == 0 && p.blocks == 0 && !p.viewport;
        r.needsAttention = r.nothingRead || r.parse != 0 || !passedOver(p).empty() || !p.notes.empty() ||
                           !dxf_errors().empty();
        r.summary = summaryOf(name, r, block);
    }
    if (!_out.empty())
        out += CString(_out + "\r\n");

    // Nothing of this file stays in the reader for the next one, nor holds memory
    // until then: the result has its own copy of the report.
    dxf_flush_buffer(dxf_current_buffer());
    dxf_reset_scanner();
    dxf_reset_parser();
    return r;
}
