// CLibS: the group record LIBRECORD (child count, each child as its FIGTYPE and its own
// record, the two names, the group's FRECORD), the table of child readers that the
// libraries above register their figure classes into, and the group's DXF entities.
// The record carries no lengths, so a child the reader cannot build makes the rest
// unreadable: such a file is refused as corrupt.
#include "figures/LibS.h"

#include "figures/Image.h"
#include "figures/Line.h"
#include "figures/QLine.h"
#include "figures/Rectangle.h"
#include "platform/File.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <typeinfo>

namespace {

using Readers = std::array<CLibS::Reader, CLibS::kFigTypeCount>;

CFigure* readLine(CFile& f, CDC*) { return new CLine(f); }
CFigure* readRectangle(CFile& f, CDC*) { return new CRectangle(f); }
CFigure* readQLine(CFile& f, CDC*) { return new CQLine(f); }
CFigure* readGroup(CFile& f, CDC* hdc) { return new CLibS(f, hdc); }
CFigure* readImage(CFile& f, CDC* hdc) { return new CImage(hdc, f); }

Readers defaultReaders()
{
    Readers r{};
    r[0] = readLine;
    r[1] = readRectangle;
    r[2] = readQLine;
    r[5] = readGroup;
    r[7] = readImage;
    return r;
}

Readers& readers()
{
    static Readers r = defaultReaders();
    return r;
}

// The class-name tags of the FIGTYPE codes, in code order.
constexpr const char* kTags[CLibS::kFigTypeCount] = {"CLine",    "CRectangle", "CQLine", "CBezier",
                                                     "CCercle",  "CLibS",      "CTextZar", "CImage",
                                                     "CDim",     "CDimA",      "CDimL"};

// The same kinds as the user names them, in code order.
constexpr const char* kKindNames[CLibS::kFigTypeCount] = {
    "line", "rectangle", "construction line", "curve",     "circle",   "group",
    "text", "image",     "dimension",         "dimension", "dimension"};

[[noreturn]] void corrupt(CFile& f, const std::string& what)
{
    throw CFileException(CFileException::invalidFile, f.GetFilePath(),
                         "Invalid file '" + f.GetFilePath() + "': corrupt group record (" + CString(what) + ")");
}

// Nesting depth of the group records being read (groups hold groups).
int g_depth = 0;

struct DepthGuard {
    explicit DepthGuard(CFile& f)
    {
        if (g_depth >= CLibS::kMaxNesting)
            corrupt(f, "groups nested more than " + std::to_string(CLibS::kMaxNesting) + " deep");
        ++g_depth;
    }
    ~DepthGuard() { --g_depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
};

// Nesting depth of the group records being written. The outermost one checks its whole
// nesting before it writes anything: a file the reader would refuse is never written.
int g_saveDepth = 0;

struct SaveDepthGuard {
    SaveDepthGuard(CFile& f, const CLibS& g)
    {
        if (g_saveDepth == 0) {
            const int depth = CLibS::nesting(&g);
            if (depth > CLibS::kMaxNesting)
                throw CFileException(CFileException::generic, f.GetFilePath(),
                                     "Cannot save '" + f.GetFilePath() + "': a group is nested " +
                                         std::to_string(depth) + " deep, and a drawing file keeps groups at most " +
                                         std::to_string(CLibS::kMaxNesting) + " deep");
        }
        ++g_saveDepth;
    }
    ~SaveDepthGuard() { --g_saveDepth; }
    SaveDepthGuard(const SaveDepthGuard&) = delete;
    SaveDepthGuard& operator=(const SaveDepthGuard&) = delete;
};

}  // namespace

// ---- the table of child readers -------------------------------------------------------------

bool CLibS::registerReader(int32_t figtype, Reader r)
{
    if (figtype < 0 || figtype >= kFigTypeCount)
        return false;
    readers()[std::size_t(figtype)] = r;
    return true;
}

CLibS::Reader CLibS::reader(int32_t figtype)
{
    if (figtype < 0 || figtype >= kFigTypeCount)
        return nullptr;
    return readers()[std::size_t(figtype)];
}

void CLibS::resetReaders()
{
    readers() = defaultReaders();
}

int32_t CLibS::figtypeOf(const CFigure& f)
{
    // The classes of this library write their own record whatever tag they carry: the
    // copy of a dimension is a plain group that keeps the dimension's tag, the copy of a
    // raster image a line that keeps "CImage" (and its picture as texture), a frame
    // rectangle keeps the line's tag. Their codes follow the record they write.
    const std::type_info& t = typeid(f);
    if (t == typeid(CLine))
        return 0;
    if (t == typeid(CRectangle))
        return 1;
    if (t == typeid(CQLine))
        return 2;
    if (t == typeid(CLibS))
        return 5;
    const CString tag = f.getName();
    for (int32_t i = 0; i < kFigTypeCount; ++i)
        if (tag == kTags[i])
            return i;
    return -1;
}

CString CLibS::kindName(const CFigure& f)
{
    const CString tag = f.getName();
    for (int32_t i = 0; i < kFigTypeCount; ++i)
        if (tag == kTags[i])
            return kKindNames[i];
    return "figure";
}

CFigure* CLibS::readFigure(int32_t figtype, CFile& file, CDC* hdc)
{
    if (figtype < 0 || figtype >= kFigTypeCount)
        corrupt(file, "unknown figure type " + std::to_string(figtype));
    const Reader r = reader(figtype);
    if (!r)
        corrupt(file, "figure type " + std::to_string(figtype) + " (" + kTags[figtype] +
                          ") cannot be read here");
    return r(file, hdc);
}

// ---- LIBRECORD ----------------------------------------------------------------------------------

int CLibS::nesting(const CFigure* f)
{
    const auto* g = dynamic_cast<const CLibS*>(f);
    if (!g)
        return 0;
    int deepest = 0;
    for (const CFigure* c : g->elem)
        deepest = std::max(deepest, nesting(c));
    return deepest + 1;
}

void CLibS::savefile(CFile& f)
{
    SaveDepthGuard depth(f, *this);
    // Every code is checked before anything is written: a child that could not be read
    // back must not leave a record that breaks the rest of the file.
    std::vector<int32_t> codes;
    codes.reserve(elem.size());
    for (CFigure* c : elem) {
        const int32_t code = figtypeOf(*c);
        if (code < 0 || !reader(code))
            throw CFileException(CFileException::generic, f.GetFilePath(),
                                 "Cannot save '" + f.GetFilePath() + "': a group holds a figure of kind '" +
                                     kindName(*c) + "' that the drawing file cannot store");
        codes.push_back(code);
    }
    writeI32(f, int32_t(elem.size()));
    for (std::size_t i = 0; i < elem.size(); ++i) {
        writeI32(f, codes[i]);
        elem[i]->savefile(f);
    }
    writeStr(f, libname);
    writeStr(f, libfunct);
    CFigure::savefile(f);
}

void CLibS::openfile(CFile& file, CDC* hdc)
{
    init();
    libname.Empty();
    libfunct.Empty();
    DepthGuard depth(file);
    try {
        const int32_t count = readI32(file);
        // Each child takes at least its code; the two name lengths follow them.
        if (count < 0 || uint64_t(count) * 4 + 8 > file.GetRemaining())
            corrupt(file, "child count " + std::to_string(count));
        elem.reserve(std::size_t(count));
        for (int32_t i = 0; i < count; ++i) {
            const int32_t code = readI32(file);
            std::unique_ptr<CFigure> child(readFigure(code, file, hdc));
            elem.push_back(child.release());
            iter = int(elem.size());
        }
        libname = readStr(file);
        libfunct = readStr(file);
        CFigure::openfile(file);
    } catch (...) {
        // A record that cannot be read leaves an empty group, not a half-filled one.
        init();
        libname.Empty();
        libfunct.Empty();
        throw;
    }
    updatecore();
    name = "CLibS";
}

void CLibS::openfile(CFile& f)
{
    openfile(f, getDC());
}

int64_t CLibS::Readfile(CFile& f)
{
    CLibS passed(f, getDC());
    return int64_t(f.GetPosition());
}

// ---- DXF ---------------------------------------------------------------------------------------

void CLibS::savefiledxf(CStdioFile& f)
{
    for (CFigure* c : elem)
        c->savefiledxf(f);
}
