// Tests of the DXF import: small hand-written files that show each fault the reader
// must not have (as one table), a clean start for every file, the current layer's end
// state, and the sample files of other programs with values from their own expected
// outputs. The per-kind counts of the sample files are written for check_dxf_import.py,
// which compares them with ezdxf's.
#include "support/DxfEntities.h"
#include "support/FaceAliases.h"
#include "support/FigureState.h"
#include "support/ProcessStatus.h"

#include "annotation/TextZar.h"
#include "curves/Bezier.h"
#include "curves/Cercle.h"
#include "document/Draw.h"
#include "dxf/ParserDXF.h"
#include "dxf/dxf.h"
#include "figure/FigureExtras.h"
#include "figures/DxfWriter.h"
#include "figures/LibS.h"
#include "mesh/ChainStore.h"
#include "mesh/Mesh.h"
#include "platform/DC.h"
#include "platform/Heap.h"
#include "platform/MemFile.h"
#include "platform/StdioFile.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr double kPi = std::numbers::pi;

// Group lines "code\nvalue\n" from pairs.
std::string groups(std::initializer_list<std::pair<int, std::string>> pairs)
{
    std::string s;
    for (const auto& [c, v] : pairs)
        s += std::to_string(c) + "\n" + v + "\n";
    return s;
}

std::string section(const std::string& name, const std::string& body)
{
    return groups({{0, "SECTION"}, {2, name}}) + body + groups({{0, "ENDSEC"}});
}

std::string entities(const std::string& body) { return section("ENTITIES", body); }

// An entity: its common record (type, handle, layer) and its data record.
std::string entity(const std::string& type, const std::string& layer, const std::string& subclass,
                   std::initializer_list<std::pair<int, std::string>> data)
{
    return groups({{0, type}, {5, "1F0"}, {100, "AcDbEntity"}, {8, layer}, {100, subclass}}) + groups(data);
}

std::string lineEntity(const std::string& layer, double x0, double y0, double x1, double y1)
{
    return entity("LINE", layer, "AcDbLine",
                  {{10, std::to_string(x0)}, {20, std::to_string(y0)}, {11, std::to_string(x1)}, {21, std::to_string(y1)}});
}

std::string layerRecord(const std::string& name, int flags, int colour = 7)
{
    return groups({{0, "LAYER"}, {5, "10"}, {100, "AcDbSymbolTableRecord"}, {100, "AcDbLayerTableRecord"},
                   {2, name}, {70, std::to_string(flags)}, {62, std::to_string(colour)}, {6, "CONTINUOUS"}});
}

std::string table(const std::string& name, const std::string& records)
{
    return groups({{0, "TABLE"}, {2, name}, {5, "2"}, {100, "AcDbSymbolTable"}, {70, "1"}}) + records +
           groups({{0, "ENDTAB"}});
}

std::string block(const std::string& name, const std::string& body)
{
    return groups({{0, "BLOCK"}, {5, "30"}, {8, "0"}, {100, "AcDbEntity"}, {100, "AcDbBlockBegin"}, {2, name},
                   {70, "0"}, {10, "0"}, {20, "0"}, {30, "0"}}) +
           body + groups({{0, "ENDBLK"}, {5, "31"}, {100, "AcDbEntity"}, {8, "0"}, {100, "AcDbBlockEnd"}});
}

std::string insertEntity(const std::string& name, std::initializer_list<std::pair<int, std::string>> more)
{
    std::string s = groups({{0, "INSERT"}, {5, "40"}, {100, "AcDbEntity"}, {8, "0"}, {100, "AcDbBlockReference"},
                            {2, name}, {10, "0"}, {20, "0"}, {30, "0"}});
    return s + groups(more);
}

const std::string kEof = "0\nEOF\n";

fs::path tempPath(const std::string& tag)
{
    return fs::temp_directory_path() / ("zar_dxfi_" + std::to_string(::getpid()) + "_" + tag + ".dxf");
}

DxfImportResult importFile(CDraw& d, const fs::path& path, bool block = false, CDC* dc = nullptr)
{
    CStdioFile f(path.string().c_str(), CFile::modeRead | CFile::typeText);
    CParserDxf reader;
    CString out;
    return reader.executeFile(d, dc, f, out, block);
}

DxfImportResult importText(CDraw& d, const std::string& text, bool block = false, CDC* dc = nullptr)
{
    const fs::path p = tempPath("t");
    {
        std::ofstream o(p, std::ios::binary);
        o << text;
    }
    DxfImportResult r = importFile(d, p, block, dc);
    fs::remove(p);
    return r;
}

std::vector<CFigure*> figuresNamed(CDraw& d, const char* name)
{
    std::vector<CFigure*> out;
    for (CFigure* f : d.fig)
        if (f && f->getName() == name)
            out.push_back(f);
    return out;
}

class DxfImportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetFigureState();
        draw = std::make_unique<CDraw>();
    }
    void TearDown() override
    {
        draw.reset();
        resetFigureState();
    }
    std::unique_ptr<CDraw> draw;
};

struct FaultCase {
    const char* name;
    std::string text;
    std::function<void(CDraw&, const DxfImportResult&)> check;
};

const FLAYER* layerNamed(CDraw& d, const char* name)
{
    for (const FLAYER& l : d.veclayer)
        if (l.name == name)
            return &l;
    return nullptr;
}

// The box's extent in x and y, to tol.
void expectPlanBox(const CAABB& b, double x0, double x1, double y0, double y1, double tol)
{
    EXPECT_NEAR(b.min.x, x0, tol);
    EXPECT_NEAR(b.max.x, x1, tol);
    EXPECT_NEAR(b.min.y, y0, tol);
    EXPECT_NEAR(b.max.y, y1, tol);
}

// Each case's file, ended by its EOF record, imported into a drawing of its own.
void runCases(const std::vector<FaultCase>& cases)
{
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        resetFigureState();
        CDraw d;
        const DxfImportResult r = importText(d, c.text + kEof);
        c.check(d, r);
    }
}

TEST_F(DxfImportTest, FaultsOfTheReaderStayMended)
{
    const std::string styleTable =
        section("TABLES", table("STYLE", groups({{0, "STYLE"}, {5, "11"}, {100, "AcDbSymbolTableRecord"},
                                                 {100, "AcDbTextStyleTableRecord"}, {2, "Big"}, {70, "0"},
                                                 {40, "0"}, {41, "1"}, {3, "arial.ttf"}})));
    const std::vector<FaultCase> cases = {
        {"arc across zero sweeps 20 degrees",
         entities(entity("ARC", "0", "AcDbCircle", {{10, "1"}, {20, "2"}, {30, "0"}, {40, "3"}}) +
                  groups({{100, "AcDbArc"}, {50, "350"}, {51, "10"}})),
         [](CDraw& d, const DxfImportResult&) {
             auto arcs = figuresNamed(d, "CCercle");
             ASSERT_EQ(arcs.size(), 1u);
             auto* a = static_cast<CCercle*>(arcs[0]);
             EXPECT_NEAR(a->computeAngle(), 20 * kPi / 180, 1e-6);
             EXPECT_NEAR(a->getCenter().x, 1, 1e-6);
             EXPECT_NEAR(a->getRadius(), 3, 1e-5);
         }},
        {"TEXT with a rotation keeps its style and alignment",
         styleTable + entities(entity("TEXT", "0", "AcDbText",
                                      {{10, "0"}, {20, "0"}, {40, "2"}, {1, "Hi"}, {50, "30"}, {7, "Big"}, {72, "1"},
                                       {11, "5"}, {21, "0"}, {100, "AcDbText"}, {73, "0"}})),
         [](CDraw& d, const DxfImportResult&) {
             auto texts = figuresNamed(d, "CTextZar");
             ASSERT_EQ(texts.size(), 1u);
             auto* t = static_cast<CTextZar*>(texts[0]);
             EXPECT_EQ(t->mtext, "Hi");
             EXPECT_EQ(t->styleName(), "Big");
             EXPECT_EQ(t->getpara(), "center");
         }},
        {"MTEXT joins its code-3 chunks before code 1",
         entities(entity("MTEXT", "0", "AcDbMText", {{10, "0"}, {20, "0"}, {40, "1"}, {3, "abc "}, {3, "def "}, {1, "ghi"}})),
         [](CDraw& d, const DxfImportResult&) {
             auto texts = figuresNamed(d, "CTextZar");
             ASSERT_EQ(texts.size(), 1u);
             EXPECT_EQ(static_cast<CTextZar*>(texts[0])->mtext, "abc def ghi");
         }},
        {"polyline count past its vertices reads those present",
         entities(entity("LWPOLYLINE", "0", "AcDbPolyline",
                         {{90, "9"}, {70, "0"}, {10, "0"}, {20, "0"}, {10, "4"}, {20, "0"}, {10, "4"}, {20, "3"}})),
         [](CDraw& d, const DxfImportResult&) {
             auto lines = figuresNamed(d, "CLine");
             ASSERT_EQ(lines.size(), 1u);
             const CAABB b = lines[0]->getbox(nullptr);
             EXPECT_NEAR(b.max.x, 4, 1e-6);
             EXPECT_NEAR(b.max.y, 3, 1e-6);
         }},
        {"closed polyline returns to its first vertex",
         entities(entity("LWPOLYLINE", "0", "AcDbPolyline",
                         {{90, "3"}, {70, "1"}, {10, "0"}, {20, "0"}, {10, "4"}, {20, "0"}, {10, "4"}, {20, "3"}})),
         [](CDraw& d, const DxfImportResult&) {
             auto lines = figuresNamed(d, "CLine");
             ASSERT_EQ(lines.size(), 1u);
             ASSERT_FALSE(lines[0]->ptbegin.empty());
             EXPECT_EQ(lines[0]->ptbegin.size() + lines[0]->ptend.size() >= 4u, true);
         }},
        {"spline of degree 2 comes in as it is",
         entities(entity("SPLINE", "0", "AcDbSpline",
                         {{71, "2"}, {72, "6"}, {73, "3"}, {40, "0"}, {40, "0"}, {40, "0"}, {40, "1"}, {40, "1"}, {40, "1"},
                          {10, "0"}, {20, "0"}, {30, "0"}, {10, "1"}, {20, "1"}, {30, "0"}, {10, "2"}, {20, "0"}, {30, "0"}})),
         [](CDraw& d, const DxfImportResult& r) {
             auto curves = figuresNamed(d, "CBezier");
             ASSERT_EQ(curves.size(), 1u) << r.summary;
             auto* b = static_cast<CBezier*>(curves[0]);
             EXPECT_EQ(b->deg, 2);
             EXPECT_EQ(b->ContP.size(), 3u);
             // The quadratic Bezier (0,0) (1,1) (2,0) passes (1, 0.5) halfway, its apex.
             const CVector mid = CBezier::NURBS(b->deg, b->CP, b->ncp, 0.5, b->Kn);
             EXPECT_NEAR(mid.x, 1, 1e-12);
             EXPECT_NEAR(mid.y, 0.5, 1e-12);
             EXPECT_FALSE(r.needsAttention) << r.summary;
         }},
        {"spline whose knots do not fit its degree is skipped and told",
         entities(entity("SPLINE", "0", "AcDbSpline",
                         {{71, "2"}, {72, "5"}, {73, "3"}, {40, "0"}, {40, "0"}, {40, "0"}, {40, "1"}, {40, "1"},
                          {10, "0"}, {20, "0"}, {10, "1"}, {20, "1"}, {10, "2"}, {20, "0"}}) +
                  entity("SPLINE", "0", "AcDbSpline",
                         {{71, "0"}, {72, "2"}, {73, "2"}, {40, "0"}, {40, "1"}, {10, "0"}, {20, "0"}, {10, "1"}, {20, "1"}})),
         [](CDraw& d, const DxfImportResult& r) {
             EXPECT_TRUE(figuresNamed(d, "CBezier").empty());
             EXPECT_NE(r.summary.find("degree 2 with 3 control points and 5 knots"), std::string::npos) << r.summary;
             EXPECT_NE(r.summary.find("2 SPLINE without control points and knots that make a curve"), std::string::npos)
                 << r.summary;
             EXPECT_TRUE(r.needsAttention);
         }},
        {"spline counts past its values read those present",
         entities(entity("SPLINE", "0", "AcDbSpline",
                         {{71, "3"}, {72, "80"}, {73, "40"}, {40, "0"}, {40, "0"}, {40, "0"}, {40, "0"}, {40, "1"},
                          {40, "1"}, {40, "1"}, {40, "1"}, {10, "0"}, {20, "0"}, {10, "1"}, {20, "2"}, {10, "2"},
                          {20, "2"}, {10, "3"}, {20, "0"}})),
         [](CDraw& d, const DxfImportResult&) { EXPECT_EQ(figuresNamed(d, "CBezier").size(), 1u); }},
        {"layer locked by its bit 4 whatever the other bits",
         section("TABLES", table("LAYER", layerRecord("four", 4) + layerRecord("five", 5) + layerRecord("one", 1) +
                                              layerRecord("huge", 0, 2000000000) + layerRecord("beyond", 0) )) ,
         [](CDraw& d, const DxfImportResult&) {
             ASSERT_NE(layerNamed(d, "four"), nullptr);
             EXPECT_TRUE(layerNamed(d, "four")->lock);
             EXPECT_TRUE(layerNamed(d, "five")->lock);
             EXPECT_FALSE(layerNamed(d, "one")->lock);
             EXPECT_EQ(layerNamed(d, "huge")->line_color, 2000000000);
         }},
        {"colour beyond int is clamped, not undefined",
         section("TABLES", table("LAYER", layerRecord("big", 0, 0) + groups({{0, "LAYER"}, {5, "12"},
                     {100, "AcDbSymbolTableRecord"}, {100, "AcDbLayerTableRecord"}, {2, "far"}, {70, "0"}, {62, "1e30"}}))),
         [](CDraw& d, const DxfImportResult&) {
             ASSERT_NE(layerNamed(d, "far"), nullptr);
             EXPECT_EQ(layerNamed(d, "far")->line_color, std::numeric_limits<int32_t>::max());
         }},
        {"INSERT rotation in degrees, latest definition placed once",
         section("BLOCKS", block("B", lineEntity("0", 0, 0, 10, 0)) +
                               block("B", entity("CIRCLE", "0", "AcDbCircle", {{10, "0"}, {20, "0"}, {40, "1"}}) +
                                              lineEntity("0", 0, 0, 10, 0))) +
             entities(insertEntity("B", {{50, "90"}})),
         [](CDraw& d, const DxfImportResult& r) {
             auto groupsPlaced = figuresNamed(d, "CLibS");
             ASSERT_EQ(groupsPlaced.size(), 1u) << r.summary;
             auto* g = static_cast<CLibS*>(groupsPlaced[0]);
             ASSERT_EQ(g->getnblibelemt(), 2);
             const CAABB b = g->getbox(nullptr);
             // The circle of radius 1 and the line of 10 beside it (11 x 2) turned by 90
             // degrees stand upright, 2 x 11 (turned by 90 radians they would lean).
             EXPECT_NEAR(b.max.y - b.min.y, 11, 1e-3);
             EXPECT_NEAR(b.max.x - b.min.x, 2, 1e-3);
         }},
        {"INSERT puts the block's base point on the insertion point, scaled and turned about it",
         section("BLOCKS", groups({{0, "BLOCK"}, {5, "30"}, {8, "0"}, {100, "AcDbEntity"}, {100, "AcDbBlockBegin"},
                                   {2, "K"}, {70, "0"}, {10, "5"}, {20, "5"}, {30, "0"}}) +
                               lineEntity("0", 5, 5, 15, 5) +
                               groups({{0, "ENDBLK"}, {5, "31"}, {100, "AcDbEntity"}, {8, "0"}, {100, "AcDbBlockEnd"}})) +
             entities(groups({{0, "INSERT"}, {5, "40"}, {100, "AcDbEntity"}, {8, "0"}, {100, "AcDbBlockReference"},
                              {2, "K"}, {10, "100"}, {20, "0"}, {30, "0"}, {41, "2"}, {42, "2"}, {50, "90"}}) +
                      groups({{0, "INSERT"}, {5, "41"}, {100, "AcDbEntity"}, {8, "0"}, {100, "AcDbBlockReference"},
                              {2, "K"}, {10, "100"}, {20, "0"}, {30, "0"}, {210, "0"}, {220, "0"}, {230, "-1"}})),
         [](CDraw& d, const DxfImportResult& r) {
             auto placed = figuresNamed(d, "CLibS");
             ASSERT_EQ(placed.size(), 2u) << r.summary;
             // (5,5)-(15,5) less the base (5,5), doubled, turned a quarter, at (100,0).
             expectPlanBox(placed[0]->getbox(nullptr), 100, 100, 0, 20, 1e-3);
             // Seen from below (extrusion 0,0,-1): x mirrored, insertion point included.
             const CAABB m = placed[1]->getbox(nullptr);
             EXPECT_NEAR(m.min.x, -110, 1e-3);
             EXPECT_NEAR(m.max.x, -100, 1e-3);
             EXPECT_NEAR(m.min.y, 0, 1e-3);
         }},
        {"entities seen from below (extrusion 0,0,-1) are mirrored in x",
         entities(entity("ARC", "0", "AcDbCircle", {{10, "10"}, {20, "0"}, {30, "0"}, {40, "2"}, {210, "0"}, {220, "0"}, {230, "-1"}}) +
                  groups({{100, "AcDbArc"}, {50, "0"}, {51, "90"}}) +
                  entity("CIRCLE", "0", "AcDbCircle", {{10, "30"}, {20, "1"}, {40, "1"}, {230, "-1"}}) +
                  entity("LWPOLYLINE", "0", "AcDbPolyline",
                         {{90, "2"}, {70, "0"}, {10, "1"}, {20, "7"}, {10, "3"}, {20, "7"}, {210, "0"}, {220, "0"}, {230, "-1"}})),
         [](CDraw& d, const DxfImportResult&) {
             auto round = figuresNamed(d, "CCercle");
             ASSERT_EQ(round.size(), 2u);
             auto* arc = static_cast<CCercle*>(round[0]);
             EXPECT_NEAR(arc->getCenter().x, -10, 1e-5);
             EXPECT_NEAR(arc->computeAngle(), kPi / 2, 1e-5);
             // The quarter from (12,0) to (10,2) becomes the one from (-10,2) to (-12,0).
             const CAABB a = arc->getbox(nullptr);
             EXPECT_LT(a.max.x, -10 + 1e-3);
             EXPECT_GT(a.min.x, -12 - 1e-3);
             EXPECT_GT(a.min.y, -1e-3);
             EXPECT_NEAR(static_cast<CCercle*>(round[1])->getCenter().x, -30, 1e-5);
             EXPECT_NEAR(static_cast<CCercle*>(round[1])->getCenter().y, 1, 1e-5);
             auto lines = figuresNamed(d, "CLine");
             ASSERT_EQ(lines.size(), 1u);
             const CAABB l = lines[0]->getbox(nullptr);
             EXPECT_NEAR(l.min.x, -3, 1e-5);
             EXPECT_NEAR(l.max.x, -1, 1e-5);
             EXPECT_NEAR(l.min.y, 7, 1e-5);
         }},
        {"INSERT array beyond the cap is cut and told",
         section("BLOCKS", block("P", lineEntity("0", 0, 0, 1, 0))) +
             entities(insertEntity("P", {{70, "100000"}, {71, "100000"}, {44, "2"}, {45, "2"}})),
         [](CDraw& d, const DxfImportResult& r) {
             EXPECT_EQ(int32_t(figuresNamed(d, "CLibS").size()), kMaxInsertCopies);
             EXPECT_NE(r.summary.find("was cut"), std::string::npos) << r.summary;
         }},
        {"an unknown section does not drop what follows it and is told",
         section("ACME_NOTES", groups({{0, "NOTE"}, {5, "C"}, {1, "kept elsewhere"}})) +
             section("OBJECTS", groups({{0, "DICTIONARY"}, {5, "D"}, {100, "AcDbDictionary"}})) +
             entities(lineEntity("0", 0, 0, 1, 1)),
         [](CDraw& d, const DxfImportResult& r) {
             EXPECT_EQ(figuresNamed(d, "CLine").size(), 1u);
             EXPECT_EQ(r.parse, 0);
             EXPECT_TRUE(r.needsAttention);
             EXPECT_NE(r.summary.find("Passed over: the ACME_NOTES section."), std::string::npos) << r.summary;
             EXPECT_EQ(r.summary.find("OBJECTS"), std::string::npos) << r.summary;
         }},
        {"sections without drawing content (objects, preview, data store) pass without a word",
         entities(lineEntity("0", 0, 0, 1, 1)) +
             section("OBJECTS", groups({{0, "DICTIONARY"}, {5, "C"}, {330, "0"}, {100, "AcDbDictionary"},
                                        {3, "ACAD_LAYOUT"}, {350, "1A"}}) +
                                    groups({{0, "LAYOUT"}, {5, "1A"}, {100, "AcDbPlotSettings"}, {1, ""}})) +
             section("THUMBNAILIMAGE", groups({{90, "4"}, {310, "28000000"}})) +
             section("ACDSDATA", groups({{70, "2"}, {71, "1"}, {0, "ACDSSCHEMA"}, {90, "0"},
                                         {1, "AcDb_Thumbnail_Schema"}, {0, "ACDSRECORD"}, {90, "1"}})),
         [](CDraw& d, const DxfImportResult& r) {
             EXPECT_EQ(figuresNamed(d, "CLine").size(), 1u);
             EXPECT_EQ(r.parse, 0);
             EXPECT_FALSE(r.needsAttention) << r.summary;
             EXPECT_EQ(r.summary.find("Passed over"), std::string::npos) << r.summary;
         }},
        {"empty sections are accepted",
         section("TABLES", "") + section("BLOCKS", "") + entities("") + entities(lineEntity("0", 0, 0, 1, 1)),
         [](CDraw& d, const DxfImportResult& r) {
             EXPECT_EQ(r.parse, 0) << r.summary;
             EXPECT_EQ(figuresNamed(d, "CLine").size(), 1u);
         }},
        {"an unknown entity subtype skips to the next entity",
         entities(groups({{0, "DIMENSION"}, {5, "9"}, {100, "AcDbEntity"}, {8, "0"}, {100, "AcDbDimension"}, {2, "*D1"},
                          {100, "AcDbArcDimension"}, {13, "0"}}) +
                  lineEntity("0", 0, 0, 1, 1)),
         [](CDraw& d, const DxfImportResult& r) {
             EXPECT_EQ(figuresNamed(d, "CLine").size(), 1u) << r.summary;
             EXPECT_EQ(r.parse, 0);
         }},
        {"a record out of order is told, what follows is read",
         groups({{0, "ENDTAB"}}) + entities(lineEntity("0", 0, 0, 1, 1)),
         [](CDraw& d, const DxfImportResult& r) {
             EXPECT_EQ(r.parse, 1);
             EXPECT_NE(r.summary.find("unexpected TABLE_END"), std::string::npos) << r.summary;
             EXPECT_EQ(figuresNamed(d, "CLine").size(), 1u);
         }},
        {"entities without subclass markers (the older form) are read",
         entities(groups({{0, "LINE"}, {8, "0"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"}}) +
                  groups({{0, "CIRCLE"}, {10, "3"}, {20, "4"}, {40, "2"}})) +
             groups({{0, "POINT"}, {8, "0"}}),
         [](CDraw& d, const DxfImportResult& r) {
             EXPECT_EQ(figuresNamed(d, "CLine").size(), 1u) << r.summary;
             ASSERT_EQ(figuresNamed(d, "CCercle").size(), 1u) << r.summary;
             EXPECT_NEAR(static_cast<CCercle*>(figuresNamed(d, "CCercle")[0])->getRadius(), 2, 1e-9);
             EXPECT_EQ(r.summary.find("without subclass data"), std::string::npos) << r.summary;
         }},
        {"NaN or infinite values refuse their entity; a negative ARC radius is refused",
         entities(lineEntity("0", 0, 0, 1, 1) + entity("LINE", "0", "AcDbLine", {{10, "nan"}, {20, "0"}, {11, "1"}, {21, "1"}}) +
                  entity("CIRCLE", "0", "AcDbCircle", {{10, "inf"}, {20, "0"}, {40, "1"}}) +
                  entity("ARC", "0", "AcDbCircle", {{10, "0"}, {20, "0"}, {40, "-2"}}) +
                  groups({{100, "AcDbArc"}, {50, "0"}, {51, "90"}}) +
                  insertEntity("NONE", {{41, "-inf"}})),
         [](CDraw& d, const DxfImportResult& r) {
             EXPECT_EQ(d.fig.size(), 1u) << r.summary;
             EXPECT_NE(r.summary.find("1 LINE with a value that is not a finite number"), std::string::npos) << r.summary;
             EXPECT_NE(r.summary.find("1 CIRCLE with a value that is not a finite number"), std::string::npos) << r.summary;
             EXPECT_NE(r.summary.find("1 INSERT with a value that is not a finite number"), std::string::npos) << r.summary;
             EXPECT_NE(r.summary.find("1 ARC with a radius not above zero"), std::string::npos) << r.summary;
         }},
        {"handle codes are text, and bytes that are not UTF-8 are quoted readably",
         entities(entity("VIEWPORT", "0", "AcDbViewport", {{10, "0"}, {20, "0"}, {40, "10"}, {348, "2F1"}, {340, "1A"}}) +
                  entity("LINE", "0", "AcDbLine", {{10, "Gr\xF6\xDF" "e"}, {20, "0"}, {11, "1"}, {21, "1"}})),
         [](CDraw&, const DxfImportResult& r) {
             // Past the file's name, whose process id may hold those digits.
             const std::string told = r.summary.substr(r.summary.find("': ") + 1);
             EXPECT_EQ(told.find("348"), std::string::npos) << r.summary;
             EXPECT_NE(r.summary.find("\"Gr\\xF6\\xDFe\" of group code 10 is not a number"), std::string::npos) << r.summary;
         }},
        {"viewport of no width keeps the zoom",
         section("TABLES", table("VPORT", groups({{0, "VPORT"}, {5, "29"}, {100, "AcDbSymbolTableRecord"},
                                                  {100, "AcDbViewportTableRecord"}, {2, "*Active"}, {70, "0"},
                                                  {10, "0"}, {20, "0"}, {40, "-5"}, {41, "2"}}))),
         [](CDraw& d, const DxfImportResult& r) {
             EXPECT_TRUE(r.report.viewport);
             EXPECT_FLOAT_EQ(d.cam.getzoom(), CDraw().cam.getzoom());
         }},
    };
    runCases(cases);
}

TEST_F(DxfImportTest, EveryFileStartsFromACleanReader)
{
    // The first file stops inside a block's entity, in header mode, with a LINE whose
    // x stays unread; the second must neither put its line into that block nor take
    // the first file's values.
    const std::string first = section("HEADER", "").substr(0, 20) +
                              groups({{0, "SECTION"}, {2, "BLOCKS"}}) +
                              groups({{0, "BLOCK"}, {2, "B"}, {8, "0"}, {10, "0"}, {20, "0"}}) +
                              lineEntity("0", 7, 7, 8, 8);
    importText(*draw, first);
    const size_t before = draw->fig.size();
    const DxfImportResult r = importText(
        *draw, entities(entity("LINE", "0", "AcDbLine", {{20, "2"}, {11, "3"}, {21, "4"}})) + kEof);
    ASSERT_EQ(draw->fig.size(), before + 1) << r.summary;
    const CAABB b = draw->fig.back()->getbox(nullptr);
    EXPECT_NEAR(b.min.x, 0, 1e-6);  // code 10 absent: 0, not the first file's 7
    EXPECT_NEAR(b.min.y, 2, 1e-6);
    EXPECT_EQ(r.parse, 0) << r.summary;
}

TEST_F(DxfImportTest, CurrentLayerEndsAsIfSetPerEntity)
{
    // Reference: the same drawing built by making each entity's layer current first
    // (as it stands: locked "A" stays locked), as the reader did before it set the
    // layer records only. The layer no record declared is made where it is first used.
    auto prefill = [](CDraw& d) {
        for (int i = 0; i < 30; ++i)
            d.AddLine(float(i), 0, float(i), 1);
    };
    const char* names[] = {"A", "B", "C"};
    const int order[] = {0, 1, 1, 2, 0, 2, 1, 0, 0, 2};
    std::string ents;
    for (int k : order)
        ents += lineEntity(names[k], k, 0, k + 1, 1);
    const std::string text = section("TABLES", table("LAYER", layerRecord("A", 4) + layerRecord("B", 0) +
                                                                  layerRecord("C", 0, 3))) +
                             entities(ents + lineEntity("missing", 0, 0, 1, 1)) + kEof;
    prefill(*draw);
    importText(*draw, text);

    CDraw ref;
    prefill(ref);
    for (const char* n : names) {
        std::string name = n, lt = "CONTINUOUS";
        ref.AddLayer(name, std::string(n) == "A" ? 1 : 0, std::string(n) == "C" ? 3 : 7, lt, 0);
    }
    for (int k : order) {
        ref.resumeLayer(names[k]);
        ref.AddLine(std::vector<CVector>{CVector(k, 0, 0, 1), CVector(k + 1, 1, 0, 1)});
    }
    std::string missing = "missing", continuous = "CONTINUOUS";
    ref.AddLayer(missing, 0, 7, continuous, -3);
    ref.resumeLayer("missing");
    ref.AddLine(std::vector<CVector>{CVector(0, 0, 0, 1), CVector(1, 1, 0, 1)});
    // The import ends on the layer that was current before it.
    ref.resumeLayer("Normal");

    ASSERT_EQ(draw->fig.size(), ref.fig.size());
    auto same = [](const FLAYER& a, const FLAYER& b) {
        return a.name == b.name && a.on == b.on && a.lock == b.lock && a.clear == b.clear;
    };
    for (size_t i = 0; i < ref.fig.size(); ++i)
        EXPECT_TRUE(same(draw->fig[i]->getLayer(), ref.fig[i]->getLayer())) << "figure " << i;
    ASSERT_EQ(draw->veclayer.size(), ref.veclayer.size());
    for (size_t i = 0; i < ref.veclayer.size(); ++i)
        EXPECT_TRUE(same(draw->veclayer[i], ref.veclayer[i])) << "layer " << i;
    EXPECT_TRUE(same(draw->currlayer, ref.currlayer));
}

// Layers that entities name but no LAYER record declares are made as DXF readers make
// them (colour 7, continuous, shown, unlocked), in the order the file first uses them,
// and every entity, an INSERT too, stays on its own layer; a file without $CLAYER has
// "0" current, as DXF has it. A library's blocks bring no layers into the drawing.
TEST_F(DxfImportTest, LayersNamedOnlyByEntitiesAreMadeInTheOrderTheFileUsesThem)
{
    const std::string insertOnGarden =
        groups({{0, "INSERT"}, {5, "40"}, {100, "AcDbEntity"}, {8, "Garden"}, {100, "AcDbBlockReference"}, {2, "B"},
                {10, "50"}, {20, "0"}, {30, "0"}});
    const std::string blocks = section("BLOCKS", block("B", lineEntity("Inner", 0, 0, 5, 5)));
    struct Case {
        const char* what;
        std::string text;
        bool library;
        std::vector<std::string> layers;   // the drawing's afterwards
        std::vector<std::string> figures;  // the layer of each figure in drawing order
        const char* current;                // afterwards: the file's "0" when it has one
    };
    const std::vector<Case> cases{
        {"no TABLES section",
         blocks + entities(lineEntity("Walls", 0, 0, 10, 0) + lineEntity("Doors", 0, 5, 10, 5) + insertOnGarden +
                           lineEntity("Walls", 0, 9, 10, 9)) + kEof,
         false,
         {"Normal", "Inner", "Walls", "Doors", "Garden"},
         {"Walls", "Doors", "Garden", "Walls"},
         "Normal"},
        {"entities on layer 0 without a header",
         entities(lineEntity("0", 0, 0, 10, 0) + lineEntity("0", 0, 5, 10, 5)) + kEof,
         false,
         {"Normal", "0"},
         {"0", "0"},
         "0"},
        {"a LAYER table that lacks one name",
         section("TABLES", table("LAYER", layerRecord("A", 0, 3))) +
             entities(lineEntity("A", 0, 0, 10, 0) + lineEntity("Missing", 0, 5, 10, 5) + lineEntity("A", 0, 9, 10, 9)) +
             kEof,
         false,
         {"Normal", "A", "Missing"},
         {"A", "Missing", "A"},
         "Normal"},
        {"a library's blocks", blocks + kEof, true, {"Normal"}, {}, "Normal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetFigureState();
        CDraw d;
        const DxfImportResult r = importText(d, c.text, c.library);
        EXPECT_EQ(r.parse, 0) << r.summary;
        std::vector<std::string> layers, figures;
        for (const FLAYER& l : d.veclayer)
            layers.push_back(l.name.toStdString());
        for (const CFigure* f : d.fig)
            figures.push_back(f->getLayer().name.toStdString());
        EXPECT_EQ(layers, c.layers);
        EXPECT_EQ(figures, c.figures) << r.summary;
        EXPECT_EQ(d.currlayer.name, CString(c.current));
        // Only the current layer's figures can be picked.
        for (const CFigure* f : d.fig)
            EXPECT_EQ(f->getLayer().on, f->getLayer().name == CString(c.current));
        for (const FLAYER& l : d.veclayer) {
            if (l.name == "Normal" || l.name == "A")
                continue;
            EXPECT_EQ(l.line_color, 7) << l.name.c_str();
            EXPECT_EQ(l.line_type, CString("CONTINUOUS")) << l.name.c_str();
            EXPECT_FALSE(l.clear) << l.name.c_str();
            EXPECT_FALSE(l.lock) << l.name.c_str();
        }
        if (const FLAYER* a = layerNamed(d, "A")) {
            EXPECT_EQ(a->line_color, 3);  // a declared layer keeps its record
        }
    }
}

// A layer's lock (flag 4), frozen (flag 1) and off (a negative colour) come in as the
// file has them, for a layer the drawing has already too, and an entity on a locked
// layer leaves it locked; a drawing exported with locked and hidden layers reads back
// with them.
TEST_F(DxfImportTest, LockedFrozenAndOffLayersComeInAndGoOutAsTheFileHasThem)
{
    struct Expected {
        const char* name;
        bool lock, clear;
    };
    const std::vector<Expected> expected{
        {"Normal", true, false},  // locked by the file; the current layer stays shown
        {"locked", true, false},  {"frozen", false, true}, {"both", true, true},
        {"off", false, true},     {"plain", false, false},
    };
    std::string records = layerRecord("Normal", 4) + layerRecord("locked", 4) + layerRecord("frozen", 1) +
                          layerRecord("both", 5) + layerRecord("off", 0, -3) + layerRecord("plain", 0);
    std::string ents;
    for (const Expected& e : expected)
        ents += lineEntity(e.name, 0, 0, 10, 10);
    const auto check = [&](CDraw& d, const char* when) {
        SCOPED_TRACE(when);
        ASSERT_EQ(d.veclayer.size(), expected.size());
        for (const Expected& e : expected) {
            const FLAYER* l = layerNamed(d, e.name);
            ASSERT_NE(l, nullptr) << e.name;
            EXPECT_EQ(l->lock, e.lock) << e.name;
            EXPECT_EQ(l->clear, e.clear) << e.name;
        }
        for (const CFigure* f : d.fig) {
            const FLAYER* l = layerNamed(d, f->getLayer().name.c_str());
            ASSERT_NE(l, nullptr);
            EXPECT_EQ(f->getLayer().lock, l->lock) << l->name.c_str();
            EXPECT_FALSE(f->getLayer().on && l->lock) << "a figure of the locked layer " << l->name.c_str()
                                                      << " can be picked";
        }
        EXPECT_EQ(d.currlayer.name, CString("Normal"));
        EXPECT_TRUE(d.currlayer.lock);
    };
    importText(*draw, section("TABLES", table("LAYER", records)) + entities(ents) + kEof);
    check(*draw, "imported");

    const fs::path out = tempPath("layers");
    {
        CStdioFile f(out.string().c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeText);
        draw->saveDXF(nullptr, f);
        f.Close();
    }
    resetFigureState();
    CDraw again;
    importFile(again, out);
    fs::remove(out);
    check(again, "exported and imported again");
}

// After an import the layer the user worked on stays current: new figures go where they
// went before. Into an empty drawing the file's own current layer ($CLAYER) becomes
// current, when it names a layer that is shown; else the layer current before.
TEST_F(DxfImportTest, TheCurrentLayerAfterAnImportIsTheUsersOrTheFilesIntoAnEmptyDrawing)
{
    const std::string tables =
        section("TABLES", table("LAYER", layerRecord("A", 0, 3) + layerRecord("B", 0, 5) + layerRecord("H", 0, -2)));
    const std::string body = entities(lineEntity("A", 0, 0, 1, 1) + lineEntity("B", 2, 2, 3, 3) +
                                      lineEntity("H", 4, 4, 5, 5));
    auto header = [](const char* current) {
        return current ? section("HEADER", groups({{9, "$CLAYER"}, {8, current}})) : std::string();
    };
    struct Case {
        const char* what;
        bool ownFigure;        // the drawing holds a figure before the import
        const char* clayer;    // the file's $CLAYER, or none
        const char* current;   // the current layer after the import
    };
    const Case cases[] = {
        {"a drawing with figures keeps its layer", true, "A", "Normal"},
        {"an empty drawing takes the file's", false, "A", "A"},
        {"the file names none", false, nullptr, "Normal"},
        {"the file names a layer it lacks", false, "Z", "Normal"},
        {"the file names a hidden layer", false, "H", "Normal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        draw = std::make_unique<CDraw>();
        ASSERT_EQ(draw->currlayer.name, CString("Normal"));
        if (c.ownFigure)
            draw->AddLine(10, 10, 20, 20);
        importText(*draw, header(c.clayer) + tables + body + kEof);
        EXPECT_EQ(draw->currlayer.name, CString(c.current));
        // The figures keep the layers the file gave them; the hidden one stays hidden.
        const size_t first = c.ownFigure ? 1 : 0;
        ASSERT_EQ(draw->fig.size(), first + 3);
        EXPECT_EQ(draw->fig[first]->getLayer().name, CString("A"));
        EXPECT_EQ(draw->fig[first + 2]->getLayer().name, CString("H"));
        ASSERT_NE(layerNamed(*draw, "H"), nullptr);
        EXPECT_TRUE(layerNamed(*draw, "H")->clear);
        // The layer made current is the one a new figure goes on.
        draw->AddLine(30, 30, 40, 40);
        EXPECT_EQ(draw->fig.back()->getLayer().name, CString(c.current));
    }
}

// ---- the import as one step of the history -------------------------------------------

TEST_F(DxfImportTest, ImportIsOneUndoStepHoldingItsFiguresByReference)
{
    draw->AddLine(0, 0, 1, 1);
    draw->AddLine(2, 2, 3, 3);
    const std::vector<CFigure*> own = draw->fig;
    std::vector<std::string> layersBefore;
    for (const FLAYER& l : draw->veclayer)
        layersBefore.push_back(l.name.toStdString());
    const std::string currentBefore = draw->currlayer.name.toStdString();
    const size_t records = draw->undoList.size();

    std::string ents;
    for (int i = 0; i < 4; ++i)
        ents += lineEntity("A", i, 10, i + 1, 11);
    importText(*draw, section("TABLES", table("LAYER", layerRecord("A", 0))) + entities(ents) + kEof);
    ASSERT_EQ(draw->fig.size(), 6u);
    EXPECT_EQ(draw->undoList.size(), records + 1) << "one record for the whole import";
    const std::vector<CFigure*> imported(draw->fig.begin() + 2, draw->fig.end());
    ASSERT_NE(layerNamed(*draw, "A"), nullptr);

    auto layerNames = [this] {
        std::vector<std::string> v;
        for (const FLAYER& l : draw->veclayer)
            v.push_back(l.name.toStdString());
        return v;
    };
    std::string cmd;
    draw->undo(cmd, true);
    EXPECT_EQ(draw->fig, own) << "undo takes out every imported figure and nothing else";
    EXPECT_EQ(layerNames(), layersBefore);
    EXPECT_EQ(draw->currlayer.name.toStdString(), currentBefore);

    draw->redo(nullptr, cmd);
    ASSERT_EQ(draw->fig.size(), 6u);
    EXPECT_TRUE(std::equal(imported.begin(), imported.end(), draw->fig.begin() + 2))
        << "redo puts back the same figures, not copies";
    EXPECT_NE(layerNamed(*draw, "A"), nullptr);
    EXPECT_EQ(draw->currlayer.name.toStdString(), currentBefore);

    // Undone twice, the import and then the second line of the drawing's own.
    draw->undo(cmd, true);
    draw->undo(cmd, true);
    EXPECT_EQ(draw->fig, std::vector<CFigure*>{own[0]});
}

TEST_F(DxfImportTest, ImportUndoReachesAFigureDeletedAndBroughtBackSince)
{
    std::string ents;
    for (int i = 0; i < 3; ++i)
        ents += lineEntity("0", i, 0, i + 1, 1);
    importText(*draw, entities(ents) + kEof);
    ASSERT_EQ(draw->fig.size(), 3u);
    // The middle line is deleted, its deletion undone (a copy comes back at the end),
    // then the import is undone: the copy goes with the rest.
    draw->vs = {draw->fig[1]};
    draw->deleteObject(nullptr);
    ASSERT_EQ(draw->fig.size(), 2u);
    std::string cmd;
    draw->undo(cmd, true);
    ASSERT_EQ(draw->fig.size(), 3u);
    draw->undo(cmd, true);
    EXPECT_TRUE(draw->fig.empty());
    draw->redo(nullptr, cmd);
    ASSERT_EQ(draw->fig.size(), 3u);
    // The brought-back middle line returns with the import, in the import's order.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(draw->fig[size_t(i)]->getbox(nullptr).min.x, i, 1e-6) << "line " << i;
    // Redo once more deletes the middle line again, as it was undone.
    draw->redo(nullptr, cmd);
    EXPECT_EQ(draw->fig.size(), 2u);
}

TEST_F(DxfImportTest, FitAfterImportCoversTheImportedFigures)
{
    std::string ents = lineEntity("Walls", 5000, 4000, 9000, 7000) + lineEntity("0", 5000, 7000, 9000, 4000);
    importText(*draw, section("TABLES", table("LAYER", layerRecord("Walls", 0) + layerRecord("0", 0))) +
                          entities(ents) + kEof);
    ASSERT_EQ(draw->fig.size(), 2u);
    double d = 0;
    draw->setfitzoom(d);
    // Box 5000..9000 by 4000..7000 (no page set): the width decides, 4000 over 92 %
    // of the screen's 1100, centred on (7000, 5500); figures on both layers count.
    EXPECT_NEAR(d, 4000.0 / (0.92 * 1100.0), 1e-6);
    EXPECT_NEAR(draw->cam.camor.x, 7000, 1e-3);
    EXPECT_NEAR(draw->cam.camor.y, 5500, 1e-3);
}

// Every kind comes in as a finished figure, as one opened from a file: its handles
// follow its box as laid from its mesh, and it holds no interaction state (which only
// the figure being worked on keeps).
TEST_F(DxfImportTest, ImportedFiguresAreFinishedFigures)
{
    const std::string ents =
        lineEntity("0", 0, 0, 40, 30) +
        entity("LWPOLYLINE", "0", "AcDbPolyline",
               {{90, "3"}, {70, "0"}, {10, "0"}, {20, "0"}, {42, "0.4"}, {10, "4"}, {20, "0"}, {10, "4"}, {20, "4"}}) +
        entity("CIRCLE", "0", "AcDbCircle", {{10, "50"}, {20, "60"}, {30, "0"}, {40, "7"}}) +
        entity("ARC", "0", "AcDbCircle", {{10, "-20"}, {20, "5"}, {30, "0"}, {40, "3"}, {100, "AcDbArc"}, {50, "10"}, {51, "120"}}) +
        entity("TEXT", "0", "AcDbText", {{10, "5"}, {20, "-15"}, {30, "0"}, {40, "2.5"}, {1, "Room 1"}}) +
        entity("SPLINE", "0", "AcDbSpline",
               {{70, "8"}, {71, "3"}, {72, "8"}, {73, "4"}, {40, "0"}, {40, "0"}, {40, "0"}, {40, "0"}, {40, "1"},
                {40, "1"}, {40, "1"}, {40, "1"}, {10, "0"}, {20, "0"}, {30, "0"}, {10, "1"}, {20, "2"}, {30, "0"},
                {10, "3"}, {20, "2"}, {30, "0"}, {10, "4"}, {20, "0"}, {30, "0"}});
    importText(*draw, entities(ents) + kEof);
    ASSERT_EQ(draw->fig.size(), 6u);
    for (CFigure* f : draw->fig) {
        SCOPED_TRACE(f->getName().c_str());
        EXPECT_FALSE(f->hasInteraction());
        const std::vector<CVector> handles = f->handles();
        const CAABB box = f->box;
        ASSERT_FALSE(handles.empty());
        f->updatecore();
        EXPECT_EQ(f->box.min().x, box.min.x);
        EXPECT_EQ(f->box.max().y, box.max.y);
        const std::vector<CVector> laid = f->handles();
        ASSERT_EQ(laid.size(), handles.size());
        for (size_t i = 0; i < laid.size(); ++i) {
            EXPECT_EQ(laid[i].x, handles[i].x) << "handle " << i;
            EXPECT_EQ(laid[i].y, handles[i].y) << "handle " << i;
        }
    }
}

// ---- text heights ------------------------------------------------------------------------

// Pixels of the current view along a world run from a to b.
double screenLength(CVector a, CVector b)
{
    a.w = b.w = 1;
    const CPoint pa = a, pb = b;
    return std::hypot(double(pb.x) - double(pa.x), double(pb.y) - double(pa.y));
}

// The capitals' part of the em of the text's first character (what its font's
// metrics give; ACapitalStandsAsHighAsTheFileSaysOnItsBaseline measures it on the
// painted letters).
double capitalsPerEm(CTextZar& t)
{
    CHARFORMAT cf;
    t.rich->SetSel(0, 1);
    t.rich->GetSelectionCharFormat(cf);
    t.rich->SetSel(0, 0);
    return CTxtED::capHeightRatio(cf);
}

// How many drawing units high a text's capitals look beside a line: its characters'
// em in pixels (twips laid out at 96 dots per inch) over the line's pixels per unit,
// times the capitals' part of it.
double unitsHighBeside(CTextZar& t, CFigure& line, double lineLength)
{
    const CAABB b = line.getbox(nullptr);
    const double pixelsPerUnit = screenLength(b.min, b.max) / lineLength;
    return t.rich->charHeight(0) * 96.0 / 1440.0 / pixelsPerUnit * capitalsPerEm(t);
}

// The frame corner of a text at which its top line starts (the first of its four).
CVector textTopLeft(CFigure* f) { return static_cast<CTextZar*>(f)->mesh.Vector(0); }

std::vector<CTextZar*> textsOf(CDraw& d)
{
    std::vector<CTextZar*> out;
    for (CFigure* f : figuresNamed(d, "CTextZar"))
        out.push_back(static_cast<CTextZar*>(f));
    return out;
}

TEST_F(DxfImportTest, WhatOtherWritersMeanComesIn)
{
    const std::string fixedStyle =
        section("TABLES", table("STYLE", groups({{0, "STYLE"}, {5, "11"}, {100, "AcDbSymbolTableRecord"},
                                                 {100, "AcDbTextStyleTableRecord"}, {2, "Fixed"}, {70, "0"},
                                                 {40, "5"}, {41, "1"}, {3, "arial.ttf"}})));
    // A block with a line and an attribute definition, inserted with its attribute.
    const std::string attributeBlock = section(
        "BLOCKS", block("TAGGED", lineEntity("0", 0, 0, 10, 0) +
                                      entity("ATTDEF", "0", "AcDbText", {{10, "0"}, {20, "1"}, {40, "1"}, {1, "default"}}) +
                                      groups({{100, "AcDbAttributeDefinition"}, {3, "Number?"}, {2, "NUMBER"}, {70, "0"}})));
    const std::vector<FaultCase> cases = {
        {"LWPOLYLINE vertices that each carry a z",
         entities(entity("LWPOLYLINE", "0", "AcDbPolyline",
                         {{90, "4"}, {70, "1"}, {10, "15.0"}, {20, "525.0"}, {30, "0.0"}, {10, "135.0"}, {20, "525.0"},
                          {30, "0.0"}, {10, "135.0"}, {20, "600.0"}, {30, "0.0"}, {10, "15.0"}, {20, "600.0"}, {30, "0.0"}}) +
                  entity("LWPOLYLINE", "0", "AcDbPolyline",
                         {{90, "2"}, {70, "0"}, {38, "1"}, {10, "0"}, {20, "0"}, {10, "4"}, {20, "0"}, {30, "5"}})),
         [](CDraw& d, const DxfImportResult& r) {
             auto lines = figuresNamed(d, "CLine");
             ASSERT_EQ(lines.size(), 2u) << r.summary;
             expectPlanBox(lines[0]->getbox(nullptr), 15, 135, 525, 600, 1e-9);
             // A vertex without its own z stands at the elevation.
             const CAABB s = lines[1]->getbox(nullptr);
             EXPECT_NEAR(s.min.z, 1, 1e-9);
             EXPECT_NEAR(s.max.z, 5, 1e-9);
             EXPECT_FALSE(r.needsAttention) << r.summary;
         }},
        {"paper-space entities stay out of the model and are told",
         entities(lineEntity("0", 0, 0, 1, 1) +
                  groups({{0, "LINE"}, {5, "51"}, {100, "AcDbEntity"}, {67, "1"}, {8, "0"}, {100, "AcDbLine"},
                          {10, "0"}, {20, "0"}, {11, "297"}, {21, "210"}}) +
                  groups({{0, "CIRCLE"}, {5, "52"}, {100, "AcDbEntity"}, {8, "0"}, {100, "AcDbCircle"}, {67, "1"},
                          {10, "5"}, {20, "5"}, {40, "2"}}) +
                  groups({{0, "HATCH"}, {5, "53"}, {100, "AcDbEntity"}, {67, "1"}, {8, "0"}}) +
                  groups({{0, "CIRCLE"}, {5, "54"}, {100, "AcDbEntity"}, {67, "0"}, {8, "0"}, {100, "AcDbCircle"},
                          {10, "5"}, {20, "5"}, {40, "3"}})),
         [](CDraw& d, const DxfImportResult& r) {
             EXPECT_EQ(figuresNamed(d, "CLine").size(), 1u) << r.summary;
             ASSERT_EQ(figuresNamed(d, "CCercle").size(), 1u) << r.summary;
             EXPECT_NEAR(static_cast<CCercle*>(figuresNamed(d, "CCercle")[0])->getRadius(), 3, 1e-6);
             EXPECT_NE(r.summary.find("3 entities of a paper-space layout"), std::string::npos) << r.summary;
             EXPECT_EQ(r.summary.find("HATCH"), std::string::npos) << r.summary;
         }},
        {"an insert shows its attribute values, not the block's definitions",
         attributeBlock +
             entities(insertEntity("TAGGED", {{66, "1"}}) +
                      entity("ATTRIB", "0", "AcDbText", {{10, "0"}, {20, "1"}, {40, "1"}, {1, "42"}}) +
                      groups({{100, "AcDbAttribute"}, {280, "0"}, {2, "NUMBER"}, {70, "0"}, {73, "0"}, {74, "0"}}) +
                      groups({{0, "SEQEND"}, {5, "60"}, {100, "AcDbEntity"}, {8, "0"}})),
         [](CDraw& d, const DxfImportResult& r) {
             auto placed = figuresNamed(d, "CLibS");
             ASSERT_EQ(placed.size(), 1u) << r.summary;
             EXPECT_EQ(static_cast<CLibS*>(placed[0])->getnblibelemt(), 1) << "the line alone";
             auto texts = textsOf(d);
             ASSERT_EQ(texts.size(), 1u) << r.summary;
             EXPECT_EQ(texts[0]->mtext, "42");
             EXPECT_FALSE(r.needsAttention) << r.summary;
         }},
        {"a text's own height wins over its style's fixed height",
         fixedStyle + entities(lineEntity("0", 0, 0, 100, 0) +
                               entity("TEXT", "0", "AcDbText", {{10, "0"}, {20, "10"}, {40, "2"}, {1, "Two"}, {7, "Fixed"}})),
         [](CDraw& d, const DxfImportResult& r) {
             auto texts = textsOf(d);
             ASSERT_EQ(texts.size(), 1u) << r.summary;
             // On its baseline: the top of its first line the font's ascent above the
             // insertion point.
             EXPECT_NEAR(textTopLeft(texts[0]).y, 10 + texts[0]->baselineDepth(nullptr), 2e-6);
             EXPECT_NEAR(textTopLeft(texts[0]).x, 0, 2e-6);
             EXPECT_NEAR(unitsHighBeside(*texts[0], *figuresNamed(d, "CLine")[0], 100), 2, 0.05);
         }},
        {"middle-aligned texts stand halfway up their height on the alignment point",
         entities(entity("TEXT", "0", "AcDbText",
                         {{10, "0"}, {20, "0"}, {40, "2.5"}, {1, "Centre"}, {72, "1"}, {11, "10"}, {21, "20"},
                          {100, "AcDbText"}, {73, "2"}}) +
                  entity("TEXT", "0", "AcDbText",
                         {{10, "0"}, {20, "0"}, {40, "2.5"}, {1, "Middle"}, {72, "4"}, {11, "30"}, {21, "40"},
                          {100, "AcDbText"}, {73, "0"}}) +
                  entity("TEXT", "0", "AcDbText",
                         {{10, "0"}, {20, "0"}, {40, "2.5"}, {1, "Left"}, {72, "0"}, {11, "50"}, {21, "60"},
                          {100, "AcDbText"}, {73, "2"}})),
         [](CDraw& d, const DxfImportResult& r) {
             auto texts = textsOf(d);
             ASSERT_EQ(texts.size(), 3u) << r.summary;
             const double x[] = {10, 30, 50}, y[] = {20, 40, 60};
             for (size_t i = 0; i < 3; ++i) {
                 SCOPED_TRACE(texts[i]->mtext.toStdString());
                 const CVector top = textTopLeft(texts[i]);
                 // The baseline half the height below the point, the top the ascent above it.
                 EXPECT_NEAR(top.y, y[i] - 1.25 + texts[i]->baselineDepth(nullptr), 2.5e-6);
                 const double middle = (top.x + texts[i]->mesh.Vector(1).x) / 2;
                 EXPECT_NEAR(i < 2 ? middle : top.x, x[i], 2.5e-6);
             }
         }},
        {"ATTRIBs without subclass markers are read as the texts they are",
         section("BLOCKS", groups({{0, "BLOCK"}, {8, "0"}, {2, "OLD"}, {70, "2"}, {10, "0"}, {20, "0"}, {30, "0"}}) +
                               groups({{0, "LINE"}, {8, "0"}, {10, "0"}, {20, "0"}, {11, "5"}, {21, "0"}}) +
                               groups({{0, "ENDBLK"}, {8, "0"}})) +
             entities(groups({{0, "INSERT"}, {8, "0"}, {66, "1"}, {2, "OLD"}, {10, "0"}, {20, "0"}, {30, "0"}}) +
                      groups({{0, "ATTRIB"}, {8, "0"}, {10, "3"}, {20, "4"}, {40, "2"}, {1, "R12 value"}, {2, "TAG"},
                              {70, "0"}}) +
                      groups({{0, "ATTRIB"}, {8, "0"}, {10, "0"}, {20, "0"}, {40, "2"}, {1, "mid"}, {2, "T2"},
                              {70, "0"}, {73, "0"}, {72, "1"}, {11, "10"}, {21, "20"}, {74, "2"}}) +
                      groups({{0, "SEQEND"}, {8, "0"}})),
         [](CDraw& d, const DxfImportResult& r) {
             auto texts = textsOf(d);
             ASSERT_EQ(texts.size(), 2u) << r.summary;
             EXPECT_EQ(texts[0]->mtext, "R12 value");
             EXPECT_NEAR(textTopLeft(texts[0]).x, 3, 2e-6);
             EXPECT_NEAR(textTopLeft(texts[0]).y, 4 + texts[0]->baselineDepth(nullptr), 2e-6);
             // Its vertical alignment is its 74 (middle); its 73 is the field length.
             EXPECT_EQ(texts[1]->mtext, "mid");
             EXPECT_NEAR(textTopLeft(texts[1]).y, 20 - 1 + texts[1]->baselineDepth(nullptr), 2e-6);
             EXPECT_EQ(r.summary.find("ATTRIB"), std::string::npos) << r.summary;
             EXPECT_EQ(r.summary.find("not a number"), std::string::npos) << r.summary;
         }},
        {"texts with characters beyond Latin-1 are told",
         entities(entity("TEXT", "0", "AcDbText", {{10, "0"}, {20, "0"}, {40, "1"}, {1, "\xD0\x9F\xD1\x80\xD0\xB8"}}) +
                  entity("MTEXT", "0", "AcDbMText", {{10, "0"}, {20, "5"}, {40, "1"}, {1, "\xE5\x9B\xB3"}}) +
                  entity("TEXT", "0", "AcDbText", {{10, "0"}, {20, "9"}, {40, "1"}, {1, "Gr\xC3\xBC\xC3\x9F" "e"}})),
         [](CDraw& d, const DxfImportResult& r) {
             auto texts = textsOf(d);
             ASSERT_EQ(texts.size(), 3u) << r.summary;
             EXPECT_EQ(texts[2]->mtext, CString(std::string("Gr\xFC\xDF" "e")));
             EXPECT_NE(r.summary.find("2 texts had characters this drawing cannot hold"), std::string::npos) << r.summary;
             EXPECT_TRUE(r.needsAttention);
         }},
    };
    runCases(cases);

    // Read as a library, whose symbols are placed without attributes of their own, the
    // block keeps its attribute definition as a text.
    resetFigureState();
    CDraw library;
    importText(library, attributeBlock + kEof, true);
    CLibS* symbol = library.latestBlock("TAGGED");
    ASSERT_NE(symbol, nullptr);
    EXPECT_EQ(symbol->getnblibelemt(), 2);
}

// Damaged files are read as far as they go, and the summary says what is wrong.
TEST_F(DxfImportTest, DamagedFilesAreTold)
{
    const std::string line = entities(lineEntity("0", 0, 0, 1, 1));
    struct Damaged {
        const char* name;
        std::string text;  // the whole file
        const char* told;
        size_t figures;
    };
    const std::vector<Damaged> cases = {
        {"no EOF record", line, "the file ends without its EOF record", 1},
        {"a polyline count far past its vertices",
         entities(entity("LWPOLYLINE", "0", "AcDbPolyline",
                         {{90, "2147483647"}, {70, "0"}, {10, "0"}, {20, "0"}, {10, "4"}, {20, "0"}, {10, "4"}, {20, "3"}})) +
             kEof,
         "LWPOLYLINE says it has 2147483647 vertices and holds 3", 1},
        {"spline counts of a billion",
         entities(entity("SPLINE", "0", "AcDbSpline",
                         {{71, "1"}, {72, "1000000000"}, {73, "1000000000"}, {40, "0"}, {40, "0"}, {40, "1"}, {40, "1"},
                          {10, "0"}, {20, "0"}, {10, "1"}, {20, "1"}})) +
             kEof,
         "SPLINE says it has 1000000000 control points and 1000000000 knots and holds 2 and 4", 1},
        {"NUL bytes inside",
         entities(entity("TEXT", "0", "AcDbText", {{10, "0"}, {20, "0"}, {40, "1"}, {1, "Hi" + std::string(1000, '\0')}}) +
                  lineEntity("0", 0, 0, 1, 1)) +
             kEof,
         "NUL bytes in the text: the file is damaged", 2},
    };
    for (const Damaged& c : cases) {
        SCOPED_TRACE(c.name);
        resetFigureState();
        CDraw d;
        const DxfImportResult r = importText(d, c.text);
        EXPECT_EQ(d.fig.size(), c.figures) << r.summary;
        EXPECT_TRUE(r.needsAttention) << r.summary;
        const size_t at = r.summary.find(c.told);
        ASSERT_NE(at, std::string::npos) << r.summary;
        // Told once, on a line of its own that names where.
        EXPECT_EQ(r.summary.find(c.told, at + 1), std::string::npos) << r.summary;
        EXPECT_EQ(r.summary.rfind("\nLine ", at), r.summary.rfind('\n', at)) << r.summary;
    }
    // The same files mended say nothing.
    resetFigureState();
    CDraw d;
    EXPECT_FALSE(importText(d, line + kEof).needsAttention);
}

TEST_F(DxfImportTest, TextHeightIsInDrawingUnitsBothWays)
{
    // A 100-unit line and a text of height 10, read in the view the file's viewport
    // sets (zoomed, not one pixel a unit) and in the view as it is.
    const std::string body = entities(lineEntity("0", 0, 0, 100, 0) +
                                      entity("TEXT", "0", "AcDbText", {{10, "0"}, {20, "5"}, {40, "10"}, {1, "Ten"}}) +
                                      entity("MTEXT", "0", "AcDbMText", {{10, "0"}, {20, "20"}, {40, "2.5"}, {1, "small"}}));
    const std::string zoomed = section("TABLES", table("VPORT", groups({{0, "VPORT"}, {5, "29"}, {100, "AcDbSymbolTableRecord"},
                                                                     {100, "AcDbViewportTableRecord"}, {2, "*Active"},
                                                                     {70, "0"}, {10, "0"}, {20, "0"}, {40, "300"}})));
    for (const std::string& head : {std::string(), zoomed}) {
        SCOPED_TRACE(head.empty() ? "view as it is" : "zoomed by the viewport");
        resetFigureState();
        CDraw d;
        importText(d, head + body + kEof);
        auto lines = figuresNamed(d, "CLine");
        auto texts = figuresNamed(d, "CTextZar");
        ASSERT_EQ(lines.size(), 1u);
        ASSERT_EQ(texts.size(), 2u);
        if (!head.empty()) {
            EXPECT_GT(screenLength(CVector(0, 0, 0, 1), CVector(100, 0, 0, 1)), 150) << "the viewport zoomed in";
        }
        EXPECT_NEAR(unitsHighBeside(*static_cast<CTextZar*>(texts[0]), *lines[0], 100), 10, 0.05);
        EXPECT_NEAR(unitsHighBeside(*static_cast<CTextZar*>(texts[1]), *lines[0], 100), 2.5, 0.05);

        // Written out and read again: the same heights.
        const fs::path out = tempPath("round");
        {
            CStdioFile f(out.string().c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeText);
            d.saveDXF(nullptr, f);
            f.Close();
        }
        CDraw again;
        importFile(again, out);
        fs::remove(out);
        auto texts2 = figuresNamed(again, "CTextZar");
        auto lines2 = figuresNamed(again, "CLine");
        ASSERT_EQ(texts2.size(), 2u);
        ASSERT_EQ(lines2.size(), 1u);
        EXPECT_NEAR(unitsHighBeside(*static_cast<CTextZar*>(texts2[0]), *lines2[0], 100), 10, 0.05);
        EXPECT_NEAR(unitsHighBeside(*static_cast<CTextZar*>(texts2[1]), *lines2[0], 100), 2.5, 0.05);
    }
}

// A text read in is drawn as other programs draw it: its capitals as high as its
// height says, standing on its insertion point; written out, it gives back the height
// and the point it came with. Measured on the painted letters, in three fonts whose
// capitals fill different parts of their em, and in a zoom where a drawing unit is
// several pixels.
TEST_F(DxfImportTest, ACapitalStandsAsHighAsTheFileSaysOnItsBaseline)
{
    struct Case {
        const char* face;
        double height;
    };
    const Case cases[] = {{"Arial", 10}, {"Times New Roman", 10}, {"Tahoma", 10}, {"Arial", 4}, {"Tahoma", 25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.height));
        resetFigureState();
        CDraw d;
        // Read and painted through the view's metric mapping, zoomed in.
        QImage img(1100, 800, QImage::Format_RGB32);
        auto dc = CDC::fromImage(img);
        dc->SetMapMode(MM_LOMETRIC);
        importText(d, entities(entity("TEXT", "0", "AcDbText",
                                      {{10, "10"}, {20, "-10"}, {40, std::to_string(c.height)}, {1, "HIH"}, {7, c.face}})) +
                          kEof,
                   false, dc.get());
        auto texts = textsOf(d);
        ASSERT_EQ(texts.size(), 1u);
        d.setzoomrat(0.04, nullptr);
        const auto device = [&dc](double x, double y) {
            CPoint p = CVector(x, y, 0, 1);
            dc->LPtoDP(&p);
            return p;
        };
        const CPoint base = device(10, -10), above = device(10, 90);
        const double perUnit = (base.y - above.y) / 100.0;
        ASSERT_GT(perUnit * c.height, 20) << "the letters are to be measured on many pixels";
        img.fill(Qt::white);
        texts[0]->draw(dc.get());
        QRect ink;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qGray(img.pixel(x, y)) < 128)
                    ink |= QRect(x, y, 1, 1);
        ASSERT_FALSE(ink.isEmpty());
        ASSERT_TRUE(QRect(0, 0, img.width(), img.height()).adjusted(1, 1, -1, -1).contains(ink)) << "the letters are in the picture";
        // Within a pixel and a part of the letters' smoothing; the baseline within the
        // two pixels of margin the layout keeps inside the frame.
        EXPECT_NEAR(ink.height() / perUnit, c.height, 1.5 / perUnit + 0.01 * c.height) << "the capitals' height";
        EXPECT_NEAR(ink.bottom() + 1, base.y, 3.0) << "the baseline, pixels";

        const fs::path out = tempPath("capitals");
        {
            CStdioFile f(out.string().c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeText);
            d.saveDXF(dc.get(), f);
        }
        const std::vector<Entity> written = ofType(readEntities(out.string()), "TEXT");
        fs::remove(out);
        ASSERT_EQ(written.size(), 1u);
        EXPECT_NEAR(written[0].real(40), c.height, 1e-6 * c.height) << "written with the height it came with";
        EXPECT_NEAR(written[0].real(10), 10, 1e-6);
        EXPECT_NEAR(written[0].real(20), -10, 1e-6);
    }
}

// A text style without a width factor leaves the height as the text gives it.
TEST_F(DxfImportTest, StyleWithoutWidthFactorKeepsTheTextVisible)
{
    const std::string styles = section("TABLES", table("STYLE", groups({{0, "STYLE"}, {5, "11"}, {100, "AcDbSymbolTableRecord"},
                                                                     {100, "AcDbTextStyleTableRecord"}, {2, "Plain"},
                                                                     {70, "0"}, {40, "0"}, {3, "arial.ttf"}})));
    importText(*draw, styles + entities(lineEntity("0", 0, 0, 100, 0) +
                                        entity("TEXT", "0", "AcDbText", {{10, "0"}, {20, "5"}, {40, "4"}, {1, "A"}, {7, "Plain"}})) +
                          kEof);
    auto lines = figuresNamed(*draw, "CLine");
    auto texts = figuresNamed(*draw, "CTextZar");
    ASSERT_EQ(texts.size(), 1u);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NEAR(unitsHighBeside(*static_cast<CTextZar*>(texts[0]), *lines[0], 100), 4, 0.05);
}

// ---- text lines -------------------------------------------------------------------------

// A context on page (made here) of 1,200 dots to the inch in the view's metric
// mapping, as a print draws on it.
std::unique_ptr<CDC> printedPage(QImage& page)
{
    page = QImage(2200, 1600, QImage::Format_RGB32);
    page.setDotsPerMeterX(47244);
    page.setDotsPerMeterY(47244);
    auto printer = CDC::fromImage(page);
    printer->SetMapMode(MM_LOMETRIC);
    return printer;
}

// A TEXT is one line wherever the view stands: its frame holds the line at its height
// in any zoom, as the fitted view of a big drawing or one close up shows it. An MTEXT
// breaks at its \P marks and between words at its reference width (41), and nowhere
// else: a word wider than that stands whole on its own line.
TEST_F(DxfImportTest, TextsBreakOnlyAtTheirOwnBreaksInEveryZoom)
{
    const std::string styles = section("TABLES", table("STYLE", groups({{0, "STYLE"}, {5, "11"}, {100, "AcDbSymbolTableRecord"},
                                                                     {100, "AcDbTextStyleTableRecord"}, {2, "Wide"},
                                                                     {70, "0"}, {40, "0"}, {41, "1.8"}, {3, "arial.ttf"}})));
    struct Case {
        const char* name;
        std::string entity;
        int lines;
    };
    const auto text = [](std::initializer_list<std::pair<int, std::string>> data) { return entity("TEXT", "0", "AcDbText", data); };
    const auto mtext = [](std::initializer_list<std::pair<int, std::string>> data) { return entity("MTEXT", "0", "AcDbMText", data); };
    const std::vector<Case> cases = {
        {"short TEXT", text({{10, "0"}, {20, "0"}, {40, "2.5"}, {1, "Room 51498"}}), 1},
        {"long TEXT", text({{10, "0"}, {20, "10"}, {40, "2.5"}, {1, "Ground floor, north wing: store room 51498 and the stair to the roof"}}), 1},
        {"rotated TEXT", text({{10, "40"}, {20, "40"}, {40, "3"}, {50, "37"}, {1, "Room 51498"}}), 1},
        {"TEXT of a wide style", text({{10, "0"}, {20, "20"}, {40, "2"}, {41, "0.7"}, {7, "Wide"}, {1, "Room 51498"}}), 1},
        {"centred TEXT", text({{10, "0"}, {20, "30"}, {40, "0.5"}, {72, "1"}, {11, "50"}, {21, "30"}, {1, "Room 51498"}}), 1},
        {"MTEXT without width", mtext({{10, "0"}, {20, "60"}, {40, "2.5"}, {1, "Room 51498 and its long neighbour"}}), 1},
        {"MTEXT with \\P", mtext({{10, "0"}, {20, "70"}, {40, "2.5"}, {1, "Room\\P51498\\Pnorth"}}), 3},
        {"MTEXT with a wide width", mtext({{10, "0"}, {20, "80"}, {40, "2.5"}, {41, "500"}, {1, "Room 51498 north"}}), 1},
        {"MTEXT narrower than a word", mtext({{10, "0"}, {20, "100"}, {40, "2.5"}, {41, "3"}, {1, "SPLINE CURVE"}}), 2},
        {"MTEXT with a narrow width", mtext({{10, "0"}, {20, "90"}, {40, "2.5"}, {41, "25"}, {1, "Room 51498 north wing, level two"}}), 3},
    };
    std::string body = lineEntity("0", 0, 0, 100, 0);
    for (const Case& c : cases)
        body += c.entity;
    // Imported and drawn through a DC in the view's metric mapping, where a logical
    // unit is not a pixel.
    QImage img(1100, 800, QImage::Format_RGB32);
    auto dc = CDC::fromImage(img);
    dc->SetMapMode(MM_LOMETRIC);
    importText(*draw, styles + entities(body) + kEof, false, dc.get());
    auto texts = figuresNamed(*draw, "CTextZar");
    ASSERT_EQ(texts.size(), cases.size());
    for (double zoom : {0.02, 0.3, 1.0, 7.0, 60.0}) {
        draw->setzoomrat(zoom, nullptr);
        for (size_t i = 0; i < cases.size(); ++i) {
            SCOPED_TRACE(std::string(cases[i].name) + " at zoom " + std::to_string(zoom));
            auto* t = static_cast<CTextZar*>(texts[i]);
            t->draw(dc.get());
            EXPECT_EQ(t->shownLineCount(), cases[i].lines);
        }
    }
    // On a page of 1,200 dots to the inch, as a print draws them, the same lines.
    QImage page;
    auto printer = printedPage(page);
    draw->setzoomrat(1.0, nullptr);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(std::string(cases[i].name) + " on a page");
        auto* t = static_cast<CTextZar*>(texts[i]);
        t->draw(printer.get());
        EXPECT_EQ(t->shownLineCount(), cases[i].lines);
    }
    // The narrow MTEXT keeps its reference width as its frame, as tall as its lines.
    EXPECT_NEAR(static_cast<CTextZar*>(texts.back())->frameWidth(), 25, 1e-6);
    EXPECT_GE(static_cast<CTextZar*>(texts.back())->frameHeight(), 2 * 2.5);

    // The heights are the file's in drawing units through the view's mapping (a tenth
    // of a millimetre a logical unit): written out through it and read again, the same.
    draw->setzoomrat(0.3, nullptr);
    for (CFigure* t : texts)
        t->draw(dc.get());  // the heights follow the zoom as the view paints
    EXPECT_NEAR(CTextZar::twipsPerUnit(dc.get()) / CTextZar::twipsPerUnit(), 96.0 / 254.0, 1e-3);
    const fs::path out = tempPath("lines");
    {
        CStdioFile f(out.string().c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeText);
        draw->saveDXF(dc.get(), f);
        f.Close();
    }
    CDraw again;
    importFile(again, out, false, dc.get());
    fs::remove(out);
    const double twipsPerUnit = CTextZar::twipsPerUnit(dc.get());
    auto texts2 = figuresNamed(again, "CTextZar");
    ASSERT_EQ(texts2.size(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        auto* t = static_cast<CTextZar*>(texts2[i]);
        EXPECT_NEAR(t->editor()->charHeight(0) / twipsPerUnit * capitalsPerEm(*t), i == 3 ? 2 : i == 2 ? 3 : i == 4 ? 0.5 : 2.5,
                    0.01);
        t->draw(dc.get());
        EXPECT_EQ(t->shownLineCount(), cases[i].lines) << "the lines after the DXF export and a new import";
    }
}

// The box of the dark pixels of a picture; empty when there are none.
QRect darkBox(const QImage& img)
{
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 128)
                box |= QRect(x, y, 1, 1);
    return box;
}

// A TEXT is one line whatever its letters, length, height, width factor or face: its
// frame holds the line as the paint lays it out, in the font its characters are drawn
// in, and the painted letters stand inside it, on the screen at every zoom, on a page,
// after the drawing file is saved and opened again, and after a DXF export and a new
// import. The test's substitutions of the Windows faces are taken away: the faces are
// laid out as the program names them, not as the machine's font configuration would.
TEST_F(DxfImportTest, ATextIsOneLineThatItsFrameHolds)
{
    const zar::test::WithoutFaceAliases aliases;
    struct Case {
        const char* name;
        const char* text;
        const char* height;
        const char* widthFactor;  // 41, null: none
        const char* face;         // 7 (a style the file does not list), null: none
    };
    const Case cases[] = {
        {"capitals", "TITLE BLOCK", "5", nullptr, nullptr},
        {"wide letters", "WIDE WORDS", "5", nullptr, nullptr},
        {"M and M", "MM MM", "5", nullptr, nullptr},
        {"mixed case", "Title Block", "5", nullptr, nullptr},
        {"digits", "0123456789 2026", "2.5", nullptr, nullptr},
        {"60 characters", "NORTH ELEVATION OF STORE ROOM 14 AND THE STAIR TO THE ROOF W", "2.5", nullptr, nullptr},
        {"trailing space", "TITLE BLOCK ", "5", nullptr, nullptr},
        {"narrowed", "WIDE WORDS", "5", "0.5", nullptr},
        {"widened", "TITLE BLOCK", "5", "2", nullptr},
        {"small", "MM MM", "0.18", nullptr, nullptr},
        {"large", "WIDE WORDS", "100", nullptr, nullptr},
        {"Times New Roman", "TITLE BLOCK", "5", nullptr, "Times New Roman"},
        {"Times, narrowed", "MM MM WW", "2.5", "0.5", "Times"},
        {"Courier New", "WIDE WORDS", "5", nullptr, "Courier New"},
        {"Arial, widened", "MM MM", "5", "2", "Arial"},
        {"Helvetica", "WIDE WORDS 1990", "3", nullptr, "Helvetica"},
        {"MS Sans Serif", "TITLE BLOCK", "5", nullptr, "MS Sans Serif"},
    };
    const auto textEntity = [](const Case& c, double y) {
        std::vector<std::pair<int, std::string>> data = {{10, "0"}, {20, std::to_string(y)}, {30, "0"}, {40, c.height}};
        if (c.widthFactor)
            data.push_back({41, c.widthFactor});
        if (c.face)
            data.push_back({7, c.face});
        data.push_back({1, c.text});
        std::string body = groups({{0, "TEXT"}, {5, "40"}, {100, "AcDbEntity"}, {8, "0"}, {100, "AcDbText"}});
        for (const auto& [code, value] : data)
            body += groups({{code, value}});
        return body;
    };
    QImage img(2500, 300, QImage::Format_RGB32);
    auto dc = CDC::fromImage(img);
    dc->SetMapMode(MM_LOMETRIC);
    const auto device = [&dc](const CVector& v) {
        CPoint p = v;
        dc->LPtoDP(&p);
        return p;
    };
    const auto frameBox = [&device](const CTextZar& t) {
        QRect box;
        for (int k = 0; k < 4; ++k) {
            const CPoint p = device(t.mesh.Vector(k));
            box |= QRect(p.x, p.y, 1, 1);
        }
        return box;
    };
    // Each text alone at the origin, its capitals 40 pixels high: its letters painted
    // inside its frame, on one line. (The paint lays the characters out in a font of
    // whole pixels, up to half a pixel larger than their exact size: a line may reach
    // that much further.)
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetFigureState();
        CDraw d;
        importText(d, entities(textEntity(c, 0)) + kEof, false, dc.get());
        const auto texts = textsOf(d);
        ASSERT_EQ(texts.size(), 1u);
        CTextZar& t = *texts[0];
        // (A larger zoom ratio shows the drawing smaller.)
        double zoom = 1.0, perUnit = 0;
        for (int step = 0; step < 6 && perUnit * t.frameWidth() < 100; ++step, zoom /= 30) {
            d.setzoomrat(zoom, nullptr);
            const CPoint a = device(t.mesh.Vector(0)), b = device(t.mesh.Vector(1));
            perUnit = std::hypot(double(b.x - a.x), double(b.y - a.y)) / t.frameWidth();
        }
        zoom *= 30;
        ASSERT_GT(perUnit, 0);
        const double wanted = 40 / std::stod(c.height);
        d.setzoomrat(zoom * perUnit / wanted, nullptr);
        img.fill(Qt::white);
        t.draw(dc.get());
        EXPECT_EQ(t.shownLineCount(), 1);
        const QRect frame = frameBox(t);
        ASSERT_TRUE(QRect(0, 0, img.width(), img.height()).contains(frame)) << "the frame is in the picture";
        const QRect ink = darkBox(img);
        ASSERT_FALSE(ink.isNull()) << "the text draws nothing " << frame.left() << "," << frame.top() << " " << frame.width() << "x" << frame.height() ;
        const double rounding = 0.5 * capitalsPerEm(t) / 40 * frame.width();
        EXPECT_GE(ink.left(), frame.left() - 2) << "the letters start in the frame";
        EXPECT_LE(ink.right(), frame.right() + 2 + rounding) << "the letters end in the frame";
        EXPECT_GE(ink.top(), frame.top() - 2) << "one line: in the frame's height";
        EXPECT_LE(ink.bottom(), frame.bottom() + 2) << "one line: in the frame's height";
    }

    // All of them in one drawing: one line at every zoom, on a page of 1,200 dots to
    // the inch, and after a DXF export and a new import (a saved drawing opened again:
    // TextImportUser.ATextStaysOnOneLineOnTheScreenAndAfterSavingAndExporting).
    std::string body;
    for (size_t i = 0; i < std::size(cases); ++i)
        body += textEntity(cases[i], -300.0 * double(i));
    resetFigureState();
    importText(*draw, entities(body) + kEof, false, dc.get());
    const auto everyOneLine = [&](CDraw& d, CDC& on, const char* where) {
        const auto texts = textsOf(d);
        ASSERT_EQ(texts.size(), std::size(cases)) << where;
        for (size_t i = 0; i < texts.size(); ++i) {
            texts[i]->draw(&on);
            EXPECT_EQ(texts[i]->shownLineCount(), 1) << cases[i].name << ", " << where;
        }
    };
    for (double zoom : {0.01, 0.3, 1.0, 7.0, 60.0}) {
        draw->setzoomrat(zoom, nullptr);
        everyOneLine(*draw, *dc, ("zoom " + std::to_string(zoom)).c_str());
    }
    QImage page;
    auto printer = printedPage(page);
    draw->setzoomrat(1.0, nullptr);
    everyOneLine(*draw, *printer, "on a page");

    const fs::path out = tempPath("one-line");
    {
        CStdioFile f(out.string().c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeText);
        draw->saveDXF(dc.get(), f);
    }
    resetFigureState();
    CDraw again;
    importFile(again, out, false, dc.get());
    fs::remove(out);
    again.setzoomrat(2.0, nullptr);
    everyOneLine(again, *dc, "exported to DXF and imported again");
}

// A plan of lines, bulged polylines, circles, arcs, splines and texts (on one line,
// broken in a frame, turned, of three heights) is zoomed out and in by steps from its
// fitted view, each view painted after the ones before, whose paints keep what serves
// the next (the texts' layouts, the curves' pixels): each paints as the same file
// imported afresh and painted first at that view.
TEST_F(DxfImportTest, EveryZoomPaintsAsTheDrawingPaintedFirstAtIt)
{
    const auto num = [](double v) { return std::to_string(v); };
    std::string body;
    for (int i = 0; i < 600; ++i) {
        const double x = double(i % 60) * 10, y = double(i / 60) * 10;
        switch (i % 10) {
        case 0: case 1: case 2: body += lineEntity("0", x, y, x + 5, y + 2); break;
        case 3:
            body += entity("LWPOLYLINE", "0", "AcDbPolyline",
                           {{90, "3"}, {70, "0"}, {10, num(x)}, {20, num(y)}, {42, "0.4"}, {10, num(x + 4)}, {20, num(y)},
                            {10, num(x + 4)}, {20, num(y + 4)}});
            break;
        case 4: case 5:
            body += entity("CIRCLE", "0", "AcDbCircle", {{10, num(x)}, {20, num(y)}, {30, "0"}, {40, num(0.5 + i % 4)}});
            break;
        case 6:
            body += entity("ARC", "0", "AcDbCircle",
                           {{10, num(x)}, {20, num(y)}, {30, "0"}, {40, "2"}, {100, "AcDbArc"}, {50, "10"}, {51, "120"}});
            break;
        case 7:
            body += entity("TEXT", "0", "AcDbText",
                           {{10, num(x)}, {20, num(y)}, {30, "0"}, {40, i % 3 == 0 ? "6" : i % 3 == 1 ? "2.5" : "0.8"},
                            {50, i % 7 == 0 ? "30" : "0"}, {1, "Room " + std::to_string(i)}});
            break;
        case 8:
            body += entity("MTEXT", "0", "AcDbMText",
                           {{10, num(x)}, {20, num(y)}, {40, "1.5"}, {41, "9"}, {1, "Store " + std::to_string(i) + " north wing"}});
            break;
        default:
            body += entity("SPLINE", "0", "AcDbSpline",
                           {{70, "8"}, {71, "3"}, {72, "8"}, {73, "4"}, {40, "0"}, {40, "0"}, {40, "0"}, {40, "0"}, {40, "1"},
                            {40, "1"}, {40, "1"}, {40, "1"}, {10, num(x)}, {20, num(y)}, {30, "0"}, {10, num(x + 1)},
                            {20, num(y + 2)}, {30, "0"}, {10, num(x + 3)}, {20, num(y + 2)}, {30, "0"}, {10, num(x + 4)},
                            {20, num(y)}, {30, "0"}});
            break;
        }
    }
    const std::string file = entities(body) + kEof;
    // The view's off-screen picture, in its metric mapping.
    QImage img(1100, 850, QImage::Format_RGB32);
    auto dc = CDC::fromImage(img);
    dc->SetMapMode(MM_LOMETRIC);
    CRect client(0, 0, img.width(), img.height());
    dc->DPtoLP(&client);
    client.NormalizeRect();
    const auto imported = [&] {
        CVector::resetGlobalView();
        auto d = std::make_unique<CDraw>();
        d->setpixel(client.Width(), client.Height());
        importText(*d, file, false, dc.get());
        return d;
    };
    // The view zoomed from the fit by the ratio (above 1 out), painted as a change
    // asks for it.
    const auto paintedAt = [&](CDraw& d, double ratio) {
        d.setpixel(client.Width(), client.Height());
        double fit = 1;
        d.setfitzoom(fit);
        d.cam.zoom(float(fit * ratio));
        d.grid(dc.get(), CAABB());
        d.grid(dc.get(), dc.get(), CSize(client.Width(), -client.Height()));
        return img.copy();
    };
    const auto differing = [](const QImage& a, const QImage& b) {
        int n = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                n += a.pixel(x, y) != b.pixel(x, y);
        return n;
    };
    const std::unique_ptr<CDraw> worked = imported();
    QImage before = paintedAt(*worked, 1.0);

    // Out by notches of a quarter (the texts' whole pixels kept or changed), back to a
    // view painted before, out far, in far.
    for (double ratio : {1.25, 1.5625, 1.25, 1.953125, 4.0, 12.0, 0.8, 0.3, 0.1, 0.08, 1.0}) {
        SCOPED_TRACE(ratio);
        const QImage after = paintedAt(*worked, ratio);
        const std::unique_ptr<CDraw> fresh = imported();
        const QImage first = paintedAt(*fresh, ratio);
        QImage paper(img.size(), img.format());
        paper.fill(Qt::white);
        EXPECT_GT(differing(first, paper), 1000);
        EXPECT_GT(differing(after, before), 100) << "the zoom shows";
        EXPECT_EQ(differing(after, first), 0);
        before = after;
    }
}

// The bands of rows of the picture that hold dark pixels between the columns x0 and
// x1: [top, bottom] of each.
std::vector<std::pair<int, int>> inkBands(const QImage& img, int x0, int x1)
{
    std::vector<std::pair<int, int>> bands;
    bool inside = false;
    for (int y = 0; y < img.height(); ++y) {
        bool ink = false;
        for (int x = std::max(0, x0); x < std::min(img.width(), x1) && !ink; ++x)
            ink = qGray(img.pixel(x, y)) < 128;
        if (ink && !inside)
            bands.push_back({y, y});
        if (ink)
            bands.back().second = y;
        inside = ink;
    }
    return bands;
}

// An MTEXT's lines stand 5/3 of its height apart times its line spacing factor (44),
// as other programs draw them, at every zoom, and its frame is as tall as those lines:
// Fit holds them, a click on the last line picks the text.
TEST_F(DxfImportTest, AnMTextsLinesStandAtTheFilesSpacingInsideItsFrame)
{
    struct Case {
        const char* name;
        double spacing;  // 44, 0: none
        double box;      // 41, 0: none
        const char* text;
    };
    const Case cases[] = {
        {"five paragraphs", 0, 0, "HEN\\PTHE\\PFEN\\PLIE\\PTIE"},
        {"spacing 1.5", 1.5, 0, "HEN\\PTHE\\PFEN\\PLIE\\PTIE"},
        {"spacing 0.8", 0.8, 0, "HEN\\PTHE\\PFEN\\PLIE\\PTIE"},
        {"wrapped in its box", 0, 9, "HEN THE FEN LIE TIE"},
    };
    constexpr double kHeight = 2.5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetFigureState();
        CDraw d;
        QImage img(1100, 800, QImage::Format_RGB32);
        auto dc = CDC::fromImage(img);
        dc->SetMapMode(MM_LOMETRIC);
        std::vector<std::pair<int, std::string>> data = {{10, "0"}, {20, "0"}, {40, "2.5"}, {7, "Arial"}, {1, c.text}};
        if (c.spacing > 0)
            data.push_back({44, std::to_string(c.spacing)});
        if (c.box > 0)
            data.push_back({41, std::to_string(c.box)});
        std::string body = groups({{0, "MTEXT"}, {5, "30"}, {100, "AcDbEntity"}, {8, "0"}, {100, "AcDbMText"}});
        for (const auto& [code, value] : data)
            body += groups({{code, value}});
        importText(d, entities(body) + kEof, false, dc.get());
        auto texts = textsOf(d);
        ASSERT_EQ(texts.size(), 1u);
        CTextZar& t = *texts[0];
        const double factor = c.spacing > 0 ? c.spacing : 1.0;
        const double pitch = 5.0 / 3.0 * kHeight * factor;
        // As tall as its five lines: four pitches and a line, as another program's box
        // of the same text (its capitals' top to its last baseline is four pitches and
        // a height).
        EXPECT_GE(t.frameHeight(), 4 * pitch + kHeight);
        EXPECT_LE(t.frameHeight(), 4 * pitch + 2 * kHeight);

        // Small on the screen, where whole-pixel fonts give other line heights, and large.
        for (double zoom : {0.1, 0.05, 0.02}) {
            SCOPED_TRACE("zoom " + std::to_string(zoom));
            d.setzoomrat(zoom, nullptr);
            const auto device = [&dc](const CVector& v) {
                CPoint p = v;
                dc->LPtoDP(&p);
                return p;
            };
            const CPoint top = device(t.mesh.Vector(0)), bottom = device(t.mesh.Vector(3));
            const CPoint right = device(t.mesh.Vector(1));
            const double perUnit = (bottom.y - top.y) / t.frameHeight();
            ASSERT_GT(perUnit * kHeight, 6) << "the lines are to be told apart";
            img.fill(Qt::white);
            t.draw(dc.get());
            const auto bands = inkBands(img, top.x, right.x + 2);
            ASSERT_EQ(bands.size(), 5u);
            EXPECT_EQ(t.shownLineCount(), 5);
            for (size_t i = 0; i < bands.size(); ++i) {
                SCOPED_TRACE("line " + std::to_string(i + 1));
                EXPECT_GE(bands[i].first, top.y) << "inside the frame";
                EXPECT_LE(bands[i].second, bottom.y) << "inside the frame";
                if (i > 0) {
                    EXPECT_NEAR((bands[i].second - bands[i - 1].second) / perUnit, pitch, 1.5 / perUnit)
                        << "baseline to baseline";
                }
            }
        }
        // A click on the last line picks the text; one a line's pitch below does not.
        const CVector start = t.mesh.Vector(0), down = t.mesh.Vector(3);
        const CVector unitDown = (down - start) * (1.0 / t.frameHeight());
        CVector onLast = start + unitDown * (t.frameHeight() - 0.5 * kHeight) + (t.mesh.Vector(1) - start) * 0.2;
        onLast.w = 1;
        EXPECT_TRUE(t.PtinRegion(onLast));
        CVector below = start + unitDown * (t.frameHeight() + pitch) + (t.mesh.Vector(1) - start) * 0.2;
        below.w = 1;
        EXPECT_FALSE(t.PtinRegion(below));
    }
}

// ---- the sample files of other programs ----------------------------------------------

fs::path sampleDir()
{
    const char* root = std::getenv("ZAR_TESTDATA");
    return root ? fs::path(root) / "dxf" : fs::path();
}

std::vector<fs::path> sampleFiles()
{
    std::vector<fs::path> out;
    const fs::path dir = sampleDir();
    std::error_code ec;
    if (dir.empty() || !fs::is_directory(dir, ec))
        return out;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        std::string ext = e.path().extension().string();
        for (char& c : ext)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        if (ext == ".dxf")
            out.push_back(e.path());
    }
    std::sort(out.begin(), out.end());
    return out;
}

#define NEED_SAMPLES()                                                   \
    if (sampleFiles().empty())                                           \
    GTEST_SKIP() << "ZAR_TESTDATA/dxf not available"

// The kind of a figure as the counts name it.
std::string kindOf(CFigure* f)
{
    const CString n = f->getName();
    if (n == "CLine")
        return "line";
    if (n == "CCercle")
        return static_cast<CCercle*>(f)->computeAngle() != 0 && std::fabs(static_cast<CCercle*>(f)->computeAngle()) < 2 * kPi - 1e-9
                   ? "arc"
                   : "circle";
    if (n == "CBezier")
        return "spline";
    if (n == "CTextZar")
        return "text";
    if (n == "CLibS")
        return "insert";
    return n.toStdString();
}

TEST_F(DxfImportTest, AllSampleFilesImportAndCountsAreWritten)
{
    NEED_SAMPLES();
    const char* outDir = std::getenv("ZAR_DXF_OUT");
    std::ostringstream counts;
    EXPECT_EQ(sampleFiles().size(), 30u);
    for (const fs::path& p : sampleFiles()) {
        SCOPED_TRACE(p.filename().string());
        resetFigureState();
        CDraw d;
        const size_t blocksBefore = d.vblocks.size();
        const DxfImportResult r = importFile(d, p);
        EXPECT_FALSE(r.summary.empty());
        const std::string name = fs::relative(p, sampleDir()).generic_string();
        std::map<std::string, int> model;
        for (CFigure* f : d.fig)
            ++model[kindOf(f)];
        for (const auto& [k, n] : model)
            counts << name << "\t*\t" << k << "\t" << n << "\n";
        // Per block: the latest definition of each name.
        std::map<std::string, CLibS*> latest;
        for (size_t i = blocksBefore; i < d.vblocks.size(); ++i)
            latest[d.vblocks[i]->getLibName()] = d.vblocks[i];
        for (const auto& [bname, b] : latest) {
            std::map<std::string, int> inBlock;
            for (int i = 0; i < b->getnblibelemt(); ++i)
                if (CFigure* f = b->getEl(i))
                    ++inBlock[kindOf(f)];
            for (const auto& [k, n] : inBlock)
                counts << name << "\t" << bname << "\t" << k << "\t" << n << "\n";
        }
        if (p.filename() == "bin_dxf_r12.dxf") {
            EXPECT_TRUE(r.refused);
            EXPECT_NE(r.summary.find("binary"), std::string::npos);
        }
        if (p.filename() == "AC1003_LINE_Example.dxf") {
            // The older form without subclass markers is read like the newer one.
            EXPECT_EQ(r.report.added.at("line"), 13) << r.summary;
            EXPECT_EQ(r.summary.find("without subclass data"), std::string::npos) << r.summary;
        }
    }
    if (outDir) {
        fs::create_directories(outDir);
        std::ofstream(fs::path(outDir) / "counts.tsv") << counts.str();
    }
}

TEST_F(DxfImportTest, ValuesOfTheSampleFilesExpectedOutputs)
{
    NEED_SAMPLES();
    const fs::path dir = sampleDir();
    {
        // arc1: centre, radius and angles from the expected output (the start angle
        // 5.914918774684569 rad, angle length 0.28231298336862665). The output gives
        // the centre in the arc's own coordinates with the extrusion (0, 0, -1): in the
        // drawing's, x is mirrored.
        CDraw d;
        importFile(d, dir / "arc1.dxf");
        auto arcs = figuresNamed(d, "CCercle");
        ASSERT_EQ(arcs.size(), 1u);
        auto* a = static_cast<CCercle*>(arcs[0]);
        EXPECT_NEAR(a->getCenter().x, -650.0541823996996, 1e-3);
        EXPECT_NEAR(a->getCenter().y, 347.5909732684974, 1e-3);
        EXPECT_NEAR(a->getRadius(), 0.7604262403327394, 1e-5);
        EXPECT_NEAR(a->computeAngle(), 0.28231298336862665, 1e-5);
    }
    {
        // mtext-test: the long text joined from its chunks, as in the expected output.
        std::ifstream in(dir / "mtext-test.approved.txt");
        const std::string approved((std::istreambuf_iterator<char>(in)), {});
        resetFigureState();
        CDraw d;
        importFile(d, dir / "mtext-test.dxf");
        auto texts = figuresNamed(d, "CTextZar");
        ASSERT_EQ(texts.size(), 2u);
        // The expected output's reader trims the blanks at the ends of each chunk, so
        // blanks take no part in the comparison.
        auto noBlanks = [](std::string t) {
            std::erase(t, ' ');
            return t;
        };
        const std::string expected = noBlanks(approved);
        size_t longest = 0;
        for (CFigure* f : texts) {
            const std::string t = static_cast<CTextZar*>(f)->mtext.toStdString();
            longest = std::max(longest, t.size());
            EXPECT_NE(expected.find("\"text\":\"" + noBlanks(t) + "\""), std::string::npos) << t.substr(0, 60);
        }
        EXPECT_EQ(longest, 1024u);
    }
    {
        // tables.dxf: "Layer 1" is frozen and locked (flags 5), "0" neither.
        resetFigureState();
        CDraw d;
        const size_t before = d.veclayer.size();
        importFile(d, dir / "tables.dxf");
        ASSERT_EQ(d.veclayer.size(), before + 2);
        EXPECT_EQ(d.veclayer[before].name, "0");
        EXPECT_FALSE(d.veclayer[before].lock);
        EXPECT_EQ(d.veclayer[before + 1].name, "Layer 1");
        EXPECT_TRUE(d.veclayer[before + 1].lock);
        EXPECT_EQ(d.veclayer[before + 1].line_color, 7);
    }
    {
        // multi_insert_with_attribs: one INSERT of FLAG turned by 15 degrees as 5 x 5
        // copies 10 apart along the turned columns and rows.
        resetFigureState();
        CDraw d;
        importFile(d, dir / "multi_insert_with_attribs.dxf");
        auto placed = figuresNamed(d, "CLibS");
        ASSERT_EQ(placed.size(), 25u);
        const CVector first = placed[0]->getbox(nullptr).center();
        const double c = std::cos(15 * kPi / 180), s = std::sin(15 * kPi / 180);
        for (int i = 0; i < 25; ++i) {
            const int col = i % 5, row = i / 5;
            const CVector at = placed[size_t(i)]->getbox(nullptr).center();
            EXPECT_NEAR(at.x - first.x, 10.0 * (col * c - row * s), 1e-3) << i;
            EXPECT_NEAR(at.y - first.y, 10.0 * (col * s + row * c), 1e-3) << i;
        }
    }
    {
        // custom_blocks in block mode: the block listed, no layer, no figure.
        resetFigureState();
        CDraw d;
        const size_t layers = d.veclayer.size(), figures = d.fig.size();
        const DxfImportResult r = importFile(d, dir / "custom_blocks.dxf", true);
        EXPECT_EQ(d.veclayer.size(), layers);
        EXPECT_EQ(d.fig.size(), figures);
        bool listed = false;
        for (CLibS* b : d.vblocks)
            listed = listed || b->getLibName() == "CustomBlock1";
        EXPECT_TRUE(listed) << r.summary;
    }
}

}  // namespace

// ---- files of an independent writer -----------------------------------------------------

// |a - b| within 1e-9 of the larger magnitude (1e-9 absolute near 0).
void expectClose(double a, double b, const char* what)
{
    EXPECT_LE(std::fabs(a - b), 1e-9 * std::max({1.0, std::fabs(a), std::fabs(b)})) << what << ": " << a << " vs " << b;
}

void expectPoint(const CVector& p, double x, double y, double z, const char* what)
{
    expectClose(p.x, x, what);
    expectClose(p.y, y, what);
    expectClose(p.z, z, what);
}

std::vector<CVector> vertices(CFigure* f) { return f->getMesh()->getVectors(); }

std::string layerOf(CFigure* f) { return f->getLayer().name.toStdString(); }

// The files tests/dxf/make_dxf_cases.py writes with ezdxf (its folder in ZAR_DXF_CASES),
// each imported into a drawing of its own, the figures' numbers against those written.
TEST_F(DxfImportTest, EzdxfFilesKeepTheirNumbers)
{
    const char* dir = std::getenv("ZAR_DXF_CASES");
    if (dir == nullptr || !fs::exists(fs::path(dir) / "survey.dxf"))
        GTEST_SKIP() << "the ezdxf files are written by the dxf_import_cases ctest";
    auto import = [dir](CDraw& d, const char* name) { return importFile(d, fs::path(dir) / name); };

    {
        SCOPED_TRACE("older form without subclass markers");
        resetFigureState();
        CDraw d;
        const DxfImportResult r = import(d, "older_form.dxf");
        EXPECT_EQ(r.parse, 0) << r.summary;
        ASSERT_EQ(figuresNamed(d, "CLine").size(), 1u) << r.summary;
        const auto line = vertices(figuresNamed(d, "CLine")[0]);
        ASSERT_EQ(line.size(), 2u);
        expectPoint(line[0], 1.5, 2.25, 0, "line start");
        expectPoint(line[1], 7.75, -3.5, 1.25, "line end");
        const auto round = figuresNamed(d, "CCercle");
        ASSERT_EQ(round.size(), 2u) << r.summary;
        auto* circle = static_cast<CCercle*>(round[0]);
        expectPoint(circle->getCenter(), 10, 20, 0, "circle centre");
        expectClose(circle->getRadius(), 4.5, "circle radius");
        auto* arc = static_cast<CCercle*>(round[1]);
        expectPoint(arc->getCenter(), -5, 5, 0, "arc centre");
        expectClose(arc->getRadius(), 2.5, "arc radius");
        expectClose(arc->computeAngle(), kPi / 2, "arc sweep");
        EXPECT_EQ(figuresNamed(d, "CTextZar").size(), 1u);
        EXPECT_EQ(figuresNamed(d, "CLibS").size(), 1u);
        EXPECT_NE(layerNamed(d, "WALLS"), nullptr);
        EXPECT_EQ(r.summary.find("without subclass"), std::string::npos) << r.summary;
    }
    {
        SCOPED_TRACE("survey coordinates in double");
        resetFigureState();
        CDraw d;
        const DxfImportResult r = import(d, "survey.dxf");
        ASSERT_EQ(figuresNamed(d, "CLine").size(), 1u) << r.summary;
        const auto line = vertices(figuresNamed(d, "CLine")[0]);
        ASSERT_EQ(line.size(), 2u);
        expectClose(line[0].x, 2500000.0, "start x");
        expectClose(line[1].x, 2500000.01, "end x");
        EXPECT_NEAR(line[1].x - line[0].x, 0.01, 1e-8);
        ASSERT_EQ(figuresNamed(d, "CCercle").size(), 1u);
        auto* c = static_cast<CCercle*>(figuresNamed(d, "CCercle")[0]);
        expectPoint(c->getCenter(), 2500123.456789, 1200456.123456, 0, "centre");
        EXPECT_NEAR(c->getRadius(), 0.015, 1e-9);
    }
    {
        SCOPED_TRACE("polyline bulge, elevation and width");
        resetFigureState();
        CDraw d;
        const DxfImportResult r = import(d, "polyline.dxf");
        ASSERT_EQ(figuresNamed(d, "CLine").size(), 1u) << r.summary;
        const auto v = vertices(figuresNamed(d, "CLine")[0]);
        ASSERT_GT(v.size(), 20u) << "the quarter circle is sampled, not a chord";
        expectPoint(v.front(), 10, 0, 5, "first vertex");
        expectPoint(v.back(), -5, 10, 5, "last vertex");
        for (size_t i = 0; i + 1 < v.size(); ++i) {
            expectClose(v[i].z, 5, "elevation");
            expectClose(std::hypot(v[i].x, v[i].y), 10, "on the arc");
        }
        EXPECT_NE(r.summary.find("width"), std::string::npos) << r.summary;
    }
    {
        SCOPED_TRACE("texts: point, rotation, alignment, direction, height");
        resetFigureState();
        CDraw d;
        const DxfImportResult r = import(d, "texts.dxf");
        const auto texts = figuresNamed(d, "CTextZar");
        ASSERT_EQ(texts.size(), 3u) << r.summary;
        auto height = [](CTextZar* t) { return t->rich->charHeight(0) / CTextZar::twipsPerUnit() * capitalsPerEm(*t); };
        // Turned by 30 degrees, the baseline's start at (10, 20); the style's width
        // factor leaves the height as it is.
        auto* turned = static_cast<CTextZar*>(texts[0]);
        const auto a = vertices(turned);
        ASSERT_EQ(a.size(), 4u);
        const double s = std::sin(kPi / 6), c = std::cos(kPi / 6);
        const double depth = turned->baselineDepth(nullptr);
        expectPoint(a[0], 10 - depth * s, 20 + depth * c, 0, "top-left of the turned text");
        expectClose(std::atan2(a[1].y - a[0].y, a[1].x - a[0].x), kPi / 6, "rotation");
        expectClose(height(turned), 2.5, "height");
        // Centred on (40, 5) at the bottom.
        auto* centred = static_cast<CTextZar*>(texts[1]);
        const auto b = vertices(centred);
        expectPoint((b[2] + b[3]) / 2.0, 40, 5, 0, "bottom centre");
        EXPECT_EQ(centred->getpara(), "center");
        // MTEXT: top-left at (100, 50), its lines along y, two lines.
        auto* mtext = static_cast<CTextZar*>(texts[2]);
        const auto m = vertices(mtext);
        expectPoint(m[0], 100, 50, 0, "MTEXT top-left");
        expectClose(std::atan2(m[1].y - m[0].y, m[1].x - m[0].x), kPi / 2, "MTEXT direction");
        EXPECT_NE(std::string(mtext->mtext.c_str()).find('\n'), std::string::npos);
        expectClose(height(mtext), 3, "MTEXT height");
    }
    {
        SCOPED_TRACE("rational spline keeps its weights");
        resetFigureState();
        CDraw d;
        const DxfImportResult r = import(d, "spline.dxf");
        ASSERT_EQ(figuresNamed(d, "CBezier").size(), 1u) << r.summary;
        auto* b = static_cast<CBezier*>(figuresNamed(d, "CBezier")[0]);
        ASSERT_EQ(b->ContP.size(), 4u);
        const double w[] = {1, 0.5, 2, 1};
        for (size_t i = 0; i < 4; ++i)
            expectClose(b->ContP[i].w, w[i], "weight");
        expectPoint(b->ContP[2], 3, 2, 0, "control point");
    }
    {
        SCOPED_TRACE("circles and arcs of inserted blocks, losses per copy");
        resetFigureState();
        CDraw d;
        const DxfImportResult r = import(d, "insert_circle.dxf");
        const auto placed = figuresNamed(d, "CLibS");
        ASSERT_EQ(placed.size(), 26u) << r.summary;
        auto* g = static_cast<CLibS*>(placed[0]);
        ASSERT_EQ(g->elem.size(), 2u);
        auto* circle = dynamic_cast<CCercle*>(g->elem[0]);
        ASSERT_NE(circle, nullptr);
        expectPoint(circle->getCenter(), 100, 70, 0, "circle centre");
        expectClose(circle->getRadius(), 8, "circle radius");
        auto* arc = dynamic_cast<CCercle*>(g->elem[1]);
        ASSERT_NE(arc, nullptr);
        expectPoint(arc->getCenter(), 80, 50, 0, "arc centre");
        expectClose(arc->getRadius(), 2, "arc radius");
        expectClose(arc->computeAngle(), kPi / 2, "arc sweep");
        // The array's copies are moved whole: the second is one column along.
        auto* second = dynamic_cast<CCercle*>(static_cast<CLibS*>(placed[2])->elem[0]);
        ASSERT_NE(second, nullptr);
        expectPoint(second->getCenter(), 110, 0, 0, "centre in the array");
        expectClose(second->getRadius(), 4, "radius in the array");
        EXPECT_NE(r.summary.find("26 POLYLINE"), std::string::npos) << r.summary;
    }
    {
        SCOPED_TRACE("an insert of a block defined further down");
        resetFigureState();
        CDraw d;
        const DxfImportResult r = import(d, "nested_later.dxf");
        EXPECT_EQ(r.summary.find("not defined"), std::string::npos) << r.summary;
        const auto placed = figuresNamed(d, "CLibS");
        ASSERT_EQ(placed.size(), 1u) << r.summary;
        auto* outer = static_cast<CLibS*>(placed[0]);
        ASSERT_EQ(outer->elem.size(), 2u) << r.summary;
        auto* inner = dynamic_cast<CLibS*>(outer->elem[1]);
        ASSERT_NE(inner, nullptr);
        ASSERT_EQ(inner->elem.size(), 1u);
        // INNER's circle (5, 0) r 1, tripled at (0, 20) inside OUTER, which sits at (100, 0).
        auto* circle = static_cast<CCercle*>(inner->elem[0]);
        expectPoint(circle->getCenter(), 115, 20, 0, "circle centre");
        expectClose(circle->getRadius(), 3, "circle radius");
    }
    {
        SCOPED_TRACE("splines of degree 1, 2 and 5, and a rational quadratic quarter circle");
        resetFigureState();
        CDraw d;
        const DxfImportResult r = import(d, "spline_degrees.dxf");
        EXPECT_FALSE(r.needsAttention) << r.summary;
        const auto curves = figuresNamed(d, "CBezier");
        ASSERT_EQ(curves.size(), 4u) << r.summary;
        const int degrees[] = {1, 2, 5, 2};
        const size_t points[] = {3, 4, 8, 3};
        for (size_t i = 0; i < 4; ++i) {
            auto* b = static_cast<CBezier*>(curves[i]);
            EXPECT_EQ(b->deg, degrees[i]);
            ASSERT_EQ(b->ContP.size(), points[i]);
            // Clamped: the curve starts and ends on its end control points.
            const auto v = vertices(b);
            ASSERT_GE(v.size(), 2u);
            expectPoint(v.front(), b->ContP.front().x, b->ContP.front().y, 0, "start");
            expectPoint(v.back(), b->ContP.back().x, b->ContP.back().y, 0, "end");
        }
        // Degree 1 is the control polygon: its corner (10, 0) is on it.
        const auto corner = vertices(curves[0]);
        EXPECT_NE(std::find_if(corner.begin(), corner.end(), [](const CVector& p) { return p.x == 10 && p.y == 0; }),
                  corner.end());
        // Degree 2 at its middle knot: halfway between its two middle control points.
        auto* quadratic = static_cast<CBezier*>(curves[1]);
        const double middle = quadratic->Kn[3];
        const CVector q = CBezier::NURBS(2, quadratic->CP, quadratic->ncp, middle, quadratic->Kn);
        expectPoint(q, 7.5, 25, 0, "degree 2 at its middle knot");
        // The weighted quadratic is the exact quarter circle: every sample at radius 10.
        for (const CVector& p : vertices(curves[3]))
            expectClose(std::hypot(p.x, p.y), 10, "on the circle");
    }
    {
        SCOPED_TRACE("arcs down to a millionth");
        resetFigureState();
        CDraw d;
        const DxfImportResult r = import(d, "small_arcs.dxf");
        EXPECT_FALSE(r.needsAttention) << r.summary;
        // Radius, start and end angle (degrees), as make_dxf_cases.py writes them.
        const double rad = 1e-6 * 180 / kPi;
        const double arcs[][3] = {{1e-6, 0, 90}, {1e-6, 10, 10 + rad}, {1, 30, 30 + rad},
                                  {1, 89, 91},   {250, 359.5, 0.5},    {0.002, 45, 47.5}};
        const auto round = figuresNamed(d, "CCercle");
        ASSERT_EQ(round.size(), std::size(arcs)) << r.summary;
        for (size_t i = 0; i < std::size(arcs); ++i) {
            SCOPED_TRACE(i);
            auto* a = static_cast<CCercle*>(round[i]);
            const double radius = arcs[i][0], a0 = arcs[i][1] * kPi / 180;
            double sweep = (arcs[i][2] - arcs[i][1]) * kPi / 180;
            if (sweep < 0)
                sweep += 2 * kPi;
            // Points are world coordinates: away from the origin a millionth's arc has
            // only the digits its centre's coordinates leave (slack).
            const CVector c = a->getCenter();
            expectPoint(c, 10.0 * double(i), 0, 0, "centre");
            const double slack = 1e-15 * std::hypot(c.x, c.y), near = 1e-9 * radius + slack;
            EXPECT_NEAR(a->computeAngle(), sweep, 1e-9 * sweep + 2 * slack / radius);
            EXPECT_NEAR(a->getRadius(), radius, near);
            // The ends lie where the angles put them, on the circle.
            const CVector first = a->ContP.front(), last = a->ContP.back();
            EXPECT_NEAR(first.x - c.x, radius * std::cos(a0), near);
            EXPECT_NEAR(first.y - c.y, radius * std::sin(a0), near);
            EXPECT_NEAR(last.x - c.x, radius * std::cos(a0 + sweep), near);
            EXPECT_NEAR(last.y - c.y, radius * std::sin(a0 + sweep), near);
        }
    }
    {
        SCOPED_TRACE("texts and names in the file's code page, or UTF-8 from R2007 on");
        struct Encoded {
            const char* file;
            const char* layer;  // UTF-8
            const char* text;   // the text figure's Latin-1 characters
        };
        const Encoded files[] = {
            {"text_1252.dxf", "F\xC3\xA6llesrum", "F\xE6llesrum"},
            {"text_utf8.dxf", "F\xC3\xA6llesrum", "F\xE6llesrum"},
            {"text_1251.dxf", "\xD0\xA1\xD1\x82\xD0\xB5\xD0\xBD\xD1\x8B", nullptr},  // Стены
        };
        for (const Encoded& e : files) {
            SCOPED_TRACE(e.file);
            resetFigureState();
            CDraw d;
            const DxfImportResult r = import(d, e.file);
            EXPECT_NE(layerNamed(d, e.layer), nullptr) << r.summary;
            const auto texts = figuresNamed(d, "CTextZar");
            ASSERT_EQ(texts.size(), 2u) << r.summary;
            EXPECT_EQ(layerOf(texts[0]), e.layer);
            // A text figure holds Latin-1 characters: the Cyrillic file is tried on its names.
            if (e.text) {
                EXPECT_EQ(static_cast<CTextZar*>(texts[0])->mtext.toStdString(), e.text);
                EXPECT_EQ(static_cast<CTextZar*>(texts[1])->mtext.toStdString(), "Bad 4,5 m\xB2");
            }
        }
    }
}

// ---- entities as other writers write them ------------------------------------------------

// An entity whose layer, colour, line type and weight follow its subclass marker, as a
// common C++ library writes them (R2000).
std::string markerFirst(const std::string& type, const std::string& subclass, const std::string& layer,
                        std::initializer_list<std::pair<int, std::string>> data)
{
    return groups({{0, type}, {5, "1F"}, {330, "1F"}, {100, "AcDbEntity"}, {100, subclass}, {8, layer}, {62, "1"},
                   {6, "CONTINUOUS"}, {370, "-1"}}) +
           groups(data);
}

TEST_F(DxfImportTest, CommonCodesAfterTheSubclassMarkerAreReadAsTheEntitys)
{
    const std::string file =
        section("TABLES", table("LAYER", layerRecord("WALLS", 0, 1) + layerRecord("DOORS", 0, 2))) +
        section("BLOCKS", block("B", lineEntity("0", 0, 0, 1, 0))) +
        entities(markerFirst("LINE", "AcDbLine", "WALLS", {{10, "1"}, {20, "2"}, {30, "0"}, {11, "4"}, {21, "6"}, {31, "0"}}) +
                 markerFirst("CIRCLE", "AcDbCircle", "DOORS", {{10, "5"}, {20, "5"}, {30, "0"}, {40, "2"}}) +
                 markerFirst("ARC", "AcDbCircle", "WALLS", {{10, "0"}, {20, "0"}, {40, "3"}}) +
                 groups({{100, "AcDbArc"}, {62, "1"}, {50, "0"}, {51, "90"}}) +
                 markerFirst("LWPOLYLINE", "AcDbPolyline", "DOORS", {{90, "2"}, {70, "0"}, {10, "0"}, {20, "0"}, {10, "3"}, {20, "4"}}) +
                 markerFirst("TEXT", "AcDbText", "WALLS", {{10, "0"}, {20, "0"}, {40, "1"}, {1, "Hi"}, {100, "AcDbText"}}) +
                 markerFirst("MTEXT", "AcDbMText", "DOORS", {{10, "0"}, {20, "0"}, {40, "1"}, {1, "Two"}}) +
                 markerFirst("SPLINE", "AcDbSpline", "WALLS",
                             {{71, "3"}, {72, "8"}, {73, "4"}, {40, "0"}, {40, "0"}, {40, "0"}, {40, "0"}, {40, "1"},
                              {40, "1"}, {40, "1"}, {40, "1"}, {10, "0"}, {20, "0"}, {10, "1"}, {20, "2"}, {10, "2"},
                              {20, "2"}, {10, "3"}, {20, "0"}}) +
                 markerFirst("INSERT", "AcDbBlockReference", "DOORS", {{2, "B"}, {10, "7"}, {20, "0"}, {30, "0"}})) +
        kEof;
    const DxfImportResult r = importText(*draw, file);
    EXPECT_EQ(r.parse, 0) << r.summary;
    EXPECT_FALSE(r.needsAttention) << r.summary;
    EXPECT_EQ(r.summary.find("without subclass"), std::string::npos) << r.summary;

    // Every entity, in file order, of its kind and on the layer named after its marker.
    const std::vector<std::pair<const char*, const char*>> want = {
        {"CLine", "WALLS"},  {"CCercle", "DOORS"}, {"CCercle", "WALLS"}, {"CLine", "DOORS"},
        {"CTextZar", "WALLS"}, {"CTextZar", "DOORS"}, {"CBezier", "WALLS"}, {"CLibS", "DOORS"}};
    ASSERT_EQ(draw->fig.size(), want.size()) << r.summary;
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(draw->fig[i]->getName(), std::string(want[i].first));
        EXPECT_EQ(layerOf(draw->fig[i]), want[i].second);
    }
    const auto line = vertices(draw->fig[0]);
    ASSERT_EQ(line.size(), 2u);
    expectPoint(line[0], 1, 2, 0, "line start");
    expectPoint(line[1], 4, 6, 0, "line end");
    expectClose(static_cast<CCercle*>(draw->fig[1])->getRadius(), 2, "circle radius");
    expectClose(static_cast<CCercle*>(draw->fig[2])->computeAngle(), kPi / 2, "arc sweep");
    EXPECT_EQ(static_cast<CTextZar*>(draw->fig[4])->mtext, "Hi");
}

// BLOCK records with a colour (the anonymous blocks of R12 files) and nested inserts
// of blocks defined further down, or of a block inside itself.
TEST_F(DxfImportTest, BlocksAreDefinedWhateverTheirColourAndOrder)
{
    const std::string r12Block = groups({{0, "BLOCK"}, {8, "0"}, {2, "*U1"}, {70, "1"}, {62, "7"}, {10, "0"}, {20, "0"},
                                         {30, "0"}, {3, "*U1"}}) +
                                 groups({{0, "LINE"}, {8, "0"}, {62, "1"}, {10, "0"}, {20, "0"}, {11, "5"}, {21, "0"}}) +
                                 groups({{0, "ENDBLK"}, {8, "0"}, {62, "7"}});
    const std::string colouredBlock =
        groups({{0, "BLOCK"}, {5, "30"}, {100, "AcDbEntity"}, {8, "0"}, {62, "3"}, {6, "BYLAYER"}, {370, "-1"},
                {100, "AcDbBlockBegin"}, {2, "GREEN"}, {70, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {3, "GREEN"}}) +
        entity("CIRCLE", "0", "AcDbCircle", {{10, "0"}, {20, "0"}, {40, "1"}}) +
        groups({{0, "ENDBLK"}, {5, "31"}, {100, "AcDbEntity"}, {8, "0"}, {62, "3"}, {100, "AcDbBlockEnd"}});
    // OUTER places INNER, defined after it; SELF places itself; PING and PONG each other.
    const std::string blocks =
        block("OUTER", lineEntity("0", 0, 0, 1, 0) + insertEntity("INNER", {{41, "2"}, {42, "2"}})) +
        block("INNER", entity("CIRCLE", "0", "AcDbCircle", {{10, "3"}, {20, "0"}, {40, "1"}})) +
        block("SELF", lineEntity("0", 0, 0, 1, 1) + insertEntity("SELF", {})) + block("PING", insertEntity("PONG", {})) +
        block("PONG", lineEntity("0", 0, 0, 2, 2) + insertEntity("PING", {}));
    const std::string file =
        section("BLOCKS", r12Block + colouredBlock + blocks) +
        entities(groups({{0, "INSERT"}, {8, "0"}, {2, "*U1"}, {10, "10"}, {20, "0"}}) + insertEntity("GREEN", {}) +
                 insertEntity("OUTER", {{10, "100"}}) + insertEntity("SELF", {}) + insertEntity("PONG", {})) +
        kEof;
    const DxfImportResult r = importText(*draw, file);
    EXPECT_EQ(r.parse, 0) << r.summary;
    EXPECT_EQ(r.summary.find("not defined"), std::string::npos) << r.summary;
    const auto placed = figuresNamed(*draw, "CLibS");
    ASSERT_EQ(placed.size(), 5u) << r.summary;
    auto child = [](CFigure* g, size_t i) { return static_cast<CLibS*>(g)->elem.at(i); };

    ASSERT_EQ(static_cast<CLibS*>(placed[0])->elem.size(), 1u);
    const auto line = vertices(child(placed[0], 0));
    expectPoint(line[0], 10, 0, 0, "R12 block's line, start");
    expectPoint(line[1], 15, 0, 0, "R12 block's line, end");
    ASSERT_EQ(static_cast<CLibS*>(placed[1])->elem.size(), 1u);
    EXPECT_EQ(child(placed[1], 0)->getName(), std::string("CCercle"));

    // OUTER: its line, then INNER's circle doubled, where the insert stood.
    auto* outer = static_cast<CLibS*>(placed[2]);
    ASSERT_EQ(outer->elem.size(), 2u) << r.summary;
    EXPECT_EQ(outer->elem[0]->getName(), std::string("CLine"));
    auto* inner = dynamic_cast<CLibS*>(outer->elem[1]);
    ASSERT_NE(inner, nullptr);
    ASSERT_EQ(inner->elem.size(), 1u);
    auto* circle = static_cast<CCercle*>(inner->elem[0]);
    expectPoint(circle->getCenter(), 106, 0, 0, "inner circle centre");
    expectClose(circle->getRadius(), 2, "inner circle radius");

    // A block that reaches itself keeps what it holds besides, and the loss is told.
    EXPECT_EQ(static_cast<CLibS*>(placed[3])->elem.size(), 1u);
    EXPECT_NE(r.summary.find("INSERT of a block inside itself"), std::string::npos) << r.summary;
    EXPECT_TRUE(r.needsAttention);
}

// The program's own export of texts and names beyond ASCII comes back as written.
TEST_F(DxfImportTest, OwnExportOfLatin1TextsComesBackAsWritten)
{
    const std::vector<std::string> texts = {"K\xFC" "che", "Bad 4,5 m\xB2", "F\xE6llesrum \xC5rhus"};
    std::string layer = "F\xC3\xA6llesrum", lt = "CONTINUOUS";  // a layer name is UTF-8, as the layer bar gives it
    draw->AddLayer(layer, 0, 7, lt, 0);
    for (size_t i = 0; i < texts.size(); ++i) {
        CVector at(0, 10.0 * double(i), 0, 1);
        std::string t = texts[i];
        draw->AddText(nullptr, at, t, 2.0f, "Arial");
    }
    const fs::path p = tempPath("own");
    {
        CStdioFile f(p.string().c_str(), CFile::modeCreate | CFile::modeReadWrite | CFile::modeReplace | CFile::typeText);
        draw->saveDXF(nullptr, f);
        f.Close();
    }
    resetFigureState();
    CDraw back;
    const DxfImportResult r = importFile(back, p);
    fs::remove(p);
    const auto read = figuresNamed(back, "CTextZar");
    ASSERT_EQ(read.size(), texts.size()) << r.summary;
    for (size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(static_cast<CTextZar*>(read[i])->mtext.toStdString(), texts[i]);
    EXPECT_NE(layerNamed(back, "F\xC3\xA6llesrum"), nullptr);
}

// A polyline of three vertices whose first span bulges: a chain of dozens of points.
std::string bulgedPolyline()
{
    return entity("LWPOLYLINE", "0", "AcDbPolyline",
                  {{90, "3"}, {70, "0"}, {10, "0"}, {20, "1"}, {42, "0.4"}, {10, "2"}, {20, "1"}, {10, "2"}, {20, "3"}});
}

// A block's part of every kind a placement copies: a line, the bulged polyline, a circle
// and an arc about the same centre.
std::string lineBulgeCircleAndArc()
{
    return lineEntity("0", 0, 0, 10, 10) + bulgedPolyline() +
           entity("CIRCLE", "0", "AcDbCircle", {{10, "5"}, {20, "5"}, {30, "0"}, {40, "2"}}) +
           entity("ARC", "0", "AcDbCircle", {{10, "5"}, {20, "5"}, {30, "0"}, {40, "3"}}) +
           groups({{100, "AcDbArc"}, {50, "30"}, {51, "120"}});
}

// Each placement holds copies of the block's figures, and no more than a figure of
// its kind holds on its own: no interaction state (a second copy of its points), a
// line's begin points read from its chain, a circle's control points one block with
// its polygon; whether placed as it is, moved, turned or scaled.
TEST_F(DxfImportTest, PlacedCopiesOfABlockHoldNoMoreThanFiguresOfTheirKind)
{
    resetFigureState();
    CDraw d;
    const std::string part = lineBulgeCircleAndArc();
    const DxfImportResult r =
        importText(d, section("BLOCKS", block("PART", part)) +
                          entities(insertEntity("PART", {}) + insertEntity("PART", {{10, "40"}, {20, "-15"}}) +
                                   insertEntity("PART", {{10, "80"}, {41, "2"}, {42, "0.5"}, {50, "30"}})) +
                          kEof);
    const auto placed = figuresNamed(d, "CLibS");
    ASSERT_EQ(placed.size(), 3u) << r.summary;
    for (size_t k = 0; k < placed.size(); ++k) {
        const auto* group = static_cast<const CLibS*>(placed[k]);
        ASSERT_EQ(group->elem.size(), 4u) << k;
        EXPECT_FALSE(group->hasInteraction()) << k;
        for (const CFigure* f : group->elem) {
            SCOPED_TRACE("placement " + std::to_string(k) + ", " + f->getName().str());
            EXPECT_FALSE(f->hasInteraction());
            if (f->getName() == "CLine") {
                EXPECT_TRUE(f->ptbegin.sharesMesh());
            }
            if (const auto* c = dynamic_cast<const CCercle*>(f)) {
                EXPECT_TRUE(c->CP.sharesWith(c->ContP));
            }
        }
    }
    // The moved copy's line runs from the insertion point.
    const CFigure* moved = static_cast<const CLibS*>(placed[1])->elem[0];
    ASSERT_EQ(moved->ptbegin.size(), 2u);
    EXPECT_NEAR(moved->ptbegin[0].x, 40, 1e-9);
    EXPECT_NEAR(moved->ptbegin[0].y, -15, 1e-9);
    EXPECT_NEAR(moved->ptbegin[1].x, 50, 1e-9);
    EXPECT_NEAR(moved->ptbegin[1].y, -5, 1e-9);
}

// Every placement names its block, and the placements of one block hold one record of
// that name between them (a record each took 700 bytes), also once the drawing is saved
// and opened again, which writes the same bytes again. A placement renamed, exploded or
// copied leaves the others' names as they were.
TEST_F(DxfImportTest, ThePlacementsOfABlockShareOneRecordOfItsName)
{
    resetFigureState();
    const auto placementsOf = [](CDraw& d, const char* name) {
        std::vector<CLibS*> out;
        for (CFigure* f : figuresNamed(d, "CLibS"))
            if (f->getInfName() == name)
                out.push_back(static_cast<CLibS*>(f));
        return out;
    };
    const auto shareOne = [](const std::vector<CLibS*>& placed) {
        for (const CLibS* g : placed)
            if (&g->extrasView() != &placed.front()->extrasView())
                return false;
        return true;
    };
    const std::string line = groups({{0, "LINE"}, {8, "0"}, {10, "0"}, {20, "0"}, {11, "10"}, {21, "5"}});
    CDraw d;
    const DxfImportResult r = importText(
        d,
        section("BLOCKS", block("PART", lineBulgeCircleAndArc()) + block("BOLT", line)) +
            entities(insertEntity("PART", {}) + insertEntity("BOLT", {{10, "20"}}) +
                     insertEntity("PART", {{10, "40"}, {50, "30"}}) + insertEntity("BOLT", {{10, "60"}, {41, "2"}}) +
                     insertEntity("PART", {{10, "80"}, {41, "-1"}})) +
            kEof);
    const std::vector<CLibS*> parts = placementsOf(d, "PART"), bolts = placementsOf(d, "BOLT");
    ASSERT_EQ(parts.size(), 3u) << r.summary;
    ASSERT_EQ(bolts.size(), 2u) << r.summary;
    EXPECT_TRUE(shareOne(parts));
    EXPECT_TRUE(shareOne(bolts));
    EXPECT_NE(&parts[0]->extrasView(), &bolts[0]->extrasView());
    for (CLibS* g : parts)
        EXPECT_TRUE(CExtrasSlot::restAtStart(g->extrasView()));

    CMemFile saved;
    d.save(nullptr, saved);
    resetFigureState();
    CDraw back;
    CMemFile in(saved.bytes(), "placements.tkd");
    back.open(nullptr, in);
    const std::vector<CLibS*> parts2 = placementsOf(back, "PART"), bolts2 = placementsOf(back, "BOLT");
    ASSERT_EQ(parts2.size(), 3u);
    ASSERT_EQ(bolts2.size(), 2u);
    EXPECT_TRUE(shareOne(parts2));
    EXPECT_TRUE(shareOne(bolts2));
    CMemFile again;
    back.save(nullptr, again);
    EXPECT_EQ(again.bytes(), saved.bytes());

    // One renamed, one exploded, one copied: the others keep the block's name.
    FINFO renamed = parts2[0]->getInfo();
    renamed.name = "PART-1";
    parts2[0]->setinfo(renamed);
    std::unique_ptr<CFigure> copy(parts2[2]->generateCopy());
    EXPECT_EQ(copy->getInfName(), "PART");
    EXPECT_EQ(&copy->extrasView(), &parts2[1]->extrasView());
    const std::vector<CFigure*> freed = parts2[1]->degroup();
    for (CFigure* f : freed)
        delete f;
    EXPECT_EQ(parts2[0]->getInfName(), "PART-1");
    EXPECT_EQ(parts2[1]->getInfName(), "PART");
    EXPECT_EQ(parts2[2]->getInfName(), "PART");
    EXPECT_EQ(copy->getInfName(), "PART");
    for (CLibS* g : bolts2)
        EXPECT_EQ(g->getInfName(), "BOLT");
}

// The placements of a block share its polylines' points: each holds the move that
// placed it and reads the block's points carried by it; its circles and arcs compute
// their samples when read from their own moved control points. What is done to one
// placement (moved, picked so that its vertices are built, snapped to, exploded and
// the explode undone, the drawing saved and opened again) leaves the other placements
// and the block as they were, bit for bit, and the one worked on where the step put it.
TEST_F(DxfImportTest, PlacementsShareTheirBlocksPointsAndStayApartWhenOneIsWorkedOn)
{
    resetFigureState();
    CDraw d;
    const std::string part = lineBulgeCircleAndArc();
    const DxfImportResult r =
        importText(d, section("BLOCKS", block("PART", part)) +
                          entities(insertEntity("PART", {}) + insertEntity("PART", {{10, "40"}, {20, "-15"}}) +
                                   insertEntity("PART", {{10, "80"}, {50, "30"}})) +
                          kEof);
    const auto placed = figuresNamed(d, "CLibS");
    ASSERT_EQ(placed.size(), 3u) << r.summary;
    const CLibS* def = d.latestBlock("PART");
    ASSERT_NE(def, nullptr);
    ASSERT_EQ(def->elem.size(), 4u);
    using Points = std::vector<CVector>;
    // The members whose points are shared or computed: the polyline, the circle, the arc.
    const size_t curves[] = {1, 2, 3};
    const auto member = [](const CFigure* group, size_t m) { return static_cast<const CLibS*>(group)->elem.at(m); };
    const auto same = [](const Points& a, const Points& b) {
        return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(CVector)) == 0);
    };
    std::vector<Points> blockPoints;
    for (size_t m : curves) {
        blockPoints.push_back(def->elem[m]->mesh.getVectors());
        ASSERT_GE(blockPoints.back().size(), 8u) << m;
    }
    // The moved placements compute their points; the second one's are the block's 40
    // across and 15 down, read by its begin points as well.
    for (size_t k : {0u, 1u, 2u})
        for (size_t m : curves) {
            if (m == 1 && k == 2)
                continue;  // a turned polyline holds its points
            EXPECT_TRUE(member(placed[k], m)->mesh.chain().computed()) << k << ", member " << m;
        }
    for (size_t c = 0; c < std::size(curves); ++c) {
        const CFigure* f = member(placed[1], curves[c]);
        const Points second = f->mesh.getVectors();
        ASSERT_EQ(second.size(), blockPoints[c].size());
        for (size_t i = 0; i < second.size(); ++i) {
            EXPECT_NEAR(second[i].x, blockPoints[c][i].x + 40, 1e-9) << curves[c] << ", " << i;
            EXPECT_NEAR(second[i].y, blockPoints[c][i].y - 15, 1e-9) << curves[c] << ", " << i;
        }
        ASSERT_EQ(f->ptbegin.size(), second.size());
        EXPECT_EQ(std::memcmp(f->ptbegin.data(), second.data(), second.size() * sizeof(CVector)), 0) << curves[c];
    }
    const auto circleOf = [](CFigure* group) { return static_cast<CCercle*>(static_cast<CLibS*>(group)->elem.at(2)); };
    EXPECT_NEAR(circleOf(placed[1])->getCenter().x, 45, 1e-9);
    EXPECT_NEAR(circleOf(placed[1])->getCenter().y, -10, 1e-9);
    std::vector<std::vector<Points>> was(placed.size());
    for (size_t k = 0; k < placed.size(); ++k)
        for (size_t m : curves)
            was[k].push_back(member(placed[k], m)->mesh.getVectors());
    // Each step works on placement `on` and says where its points go.
    struct Step {
        const char* name;
        size_t on;
        std::function<void()> act;
        std::function<CVector(const CVector&)> where;
    };
    const CVector shift(5, 7, 0, 0);
    const auto still = [](const CVector& p) { return p; };
    const Step steps[] = {
        {"the second placement moved", 1, [&] { placed[1]->Translate(shift); },
         [&](const CVector& p) { return CVector(p.x + shift.x, p.y + shift.y, p.z, p.w); }},
        {"the first placement's polyline, circle and arc picked", 0,
         [&] {
             for (size_t m : curves)
                 static_cast<CLibS*>(placed[0])->elem[m]->mesh.vertices();
         },
         still},
        {"the first placement's circle snapped to", 0,
         [&] {
             CCercle* c = circleOf(placed[0]);
             CVector onIt = c->getCenter() + CVector(2, 0, 0, 0);
             EXPECT_TRUE(c->inRegionSnap(onIt));
         },
         still},
        {"the third placement exploded and the explode undone", 2,
         [&] {
             d.vs = {placed[2]};
             d.beginStep();
             d.ungroup(nullptr);
             d.endStep();
             std::string cmd;
             d.undo(cmd, true);
         },
         still},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        const auto now = figuresNamed(d, "CLibS");
        ASSERT_EQ(now.size(), 3u);
        for (size_t k = 0; k < now.size(); ++k)
            for (size_t c = 0; c < std::size(curves); ++c) {
                const Points pts = member(now[k], curves[c])->mesh.getVectors();
                if (k != step.on) {
                    EXPECT_TRUE(same(pts, was[k][c])) << "placement " << k << ", member " << curves[c];
                    continue;
                }
                ASSERT_EQ(pts.size(), was[k][c].size());
                for (size_t i = 0; i < pts.size(); ++i) {
                    const CVector want = step.where(was[k][c][i]);
                    EXPECT_NEAR(pts[i].x, want.x, 1e-9) << curves[c] << ", " << i;
                    EXPECT_NEAR(pts[i].y, want.y, 1e-9) << curves[c] << ", " << i;
                }
                was[k][c] = pts;
            }
        for (size_t c = 0; c < std::size(curves); ++c)
            EXPECT_TRUE(same(def->elem[curves[c]]->mesh.getVectors(), blockPoints[c])) << curves[c];
    }
    // Saved and opened again, every placement's points are as they were.
    CMemFile file;
    d.save(nullptr, file);
    file.SeekToBegin();
    resetFigureState();
    CDraw back;
    back.open(nullptr, file);
    const auto reopened = figuresNamed(back, "CLibS");
    ASSERT_EQ(reopened.size(), 3u);
    for (size_t k = 0; k < reopened.size(); ++k)
        for (size_t c = 0; c < std::size(curves); ++c)
            EXPECT_TRUE(same(member(reopened[k], curves[c])->mesh.getVectors(), was[k][c]))
                << "placement " << k << ", member " << curves[c];
}

// ---- hostile files ------------------------------------------------------------------------

// A file of 20 arrays of 1000 x 1000 copies of a 100-line block (two billion lines).
// The memory the figures of one file may take, for the scope of a test.
struct ByteBudget {
    explicit ByteBudget(int64_t bytes) { dxfMaxBytes = bytes; }
    ~ByteBudget() { dxfMaxBytes = was; }
    ByteBudget(const ByteBudget&) = delete;
    ByteBudget& operator=(const ByteBudget&) = delete;
    int64_t was = dxfMaxBytes;
};

std::string arrayBomb()
{
    std::string lines;
    for (int i = 0; i < 100; ++i)
        lines += lineEntity("0", i, 0, i, 1);
    std::string inserts;
    for (int i = 0; i < 20; ++i)
        inserts += groups({{0, "INSERT"}, {5, "4" + std::to_string(i)}, {100, "AcDbEntity"}, {8, "0"},
                           {100, "AcDbMInsertBlock"}, {2, "HUNDRED"}, {10, "0"}, {20, "0"}, {30, "0"},
                           {70, "1000"}, {71, "1000"}, {44, "10"}, {45, "10"}});
    return section("BLOCKS", block("HUNDRED", lines)) + entities(inserts) + kEof;
}

// 300 blocks, each a line and an insert of the one before.
std::string nestedBlocks(int depth)
{
    std::string blocks = block("B0", lineEntity("0", 0, 0, 1, 0));
    for (int i = 1; i < depth; ++i)
        blocks += block("B" + std::to_string(i),
                        lineEntity("0", 0, i, 1, i) + insertEntity("B" + std::to_string(i - 1), {}));
    return section("BLOCKS", blocks) + entities(insertEntity("B" + std::to_string(depth - 1), {})) + kEof;
}

// An array that would make two billion lines stops and leaves the drawing as it was.
TEST_F(DxfImportTest, HostileArrayStopsAndLeavesTheDrawing)
{
    {
        resetFigureState();
        CDraw d;
        d.AddLine(0, 0, 5, 5);
        const size_t layers = d.veclayer.size(), blocks = d.vblocks.size();
        const size_t steps = d.undoList.size();
        // Ten million figures of copies: far more than the memory of a machine of 2 GB
        // allows a file, whatever this machine has.
        const ByteBudget budget(int64_t(500) << 20);
        const DxfImportResult r = importText(d, arrayBomb());
        EXPECT_EQ(r.parse, 2);
        EXPECT_TRUE(r.needsAttention);
        EXPECT_NE(r.summary.find("was not imported: its figures would take more than 0.5 GB of memory"),
                  std::string::npos)
            << r.summary;
        EXPECT_NE(r.summary.find("The drawing is unchanged."), std::string::npos) << r.summary;
        EXPECT_EQ(d.fig.size(), 1u);
        EXPECT_EQ(d.veclayer.size(), layers);
        EXPECT_EQ(d.vblocks.size(), blocks);
        EXPECT_EQ(d.undoList.size(), steps);
    }
}

namespace {

// What the import of a file did in a child process of its own.
struct ChildImport {
    int parse = -1;
    bool toldMemory = false;  // the summary gave the memory limit as the reason
    int64_t elapsedMs = 0;
    int64_t peakGrowth = 0;   // the child's peak resident size beyond the one it had before
};

// Imports text in a forked child whose address space may grow by a gigabyte at most,
// so that an import that would take the machine's memory fails there instead; the
// child's peak resident size is measured from the import's start.
ChildImport importInChild(const std::string& text)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        ChildImport out;
        rlimit limit{};
        const int64_t size = zar::test::statusBytes("VmSize:");
        limit.rlim_cur = limit.rlim_max = rlim_t(size + (int64_t(1) << 30));
        ::setrlimit(RLIMIT_AS, &limit);
        // Writing 5 sets the peak resident size back to the present one.
        std::ofstream("/proc/self/clear_refs") << "5";
        const int64_t before = zar::test::statusBytes("VmRSS:");
        const auto start = std::chrono::steady_clock::now();
        try {
            CDraw d;
            const DxfImportResult r = importText(d, text);
            out.parse = r.parse;
            out.toldMemory = r.summary.find("was not imported: its figures would take more than 4.3 GB of memory") !=
                             std::string::npos;
        } catch (...) {
            out.parse = -2;
        }
        out.elapsedMs = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        out.peakGrowth = zar::test::statusBytes("VmHWM:") - before;
        [[maybe_unused]] const ssize_t n = ::write(fds[1], &out, sizeof out);
        ::_exit(0);
    }
    ::close(fds[1]);
    ChildImport got;
    if (child < 0 || ::read(fds[0], &got, sizeof got) != ssize_t(sizeof got))
        got = ChildImport();
    ::close(fds[0]);
    int status = 0;
    if (child > 0)
        ::waitpid(child, &status, 0);
    return got;
}

}  // namespace

// Twenty arrays of 10,000 copies each (after the cut) of a 100-line block: together far
// more than a machine of 16 GB lets a file take, each alone within it. The whole
// file's copies are counted before any is made, so the file is refused at once, in
// little memory, instead of after the copies of the first few arrays.
TEST_F(DxfImportTest, HostileArraysAreRefusedBeforeAnyCopyIsMade)
{
    const ByteBudget budget(int64_t(4) << 30);
    const std::string bomb = arrayBomb();
    EXPECT_LT(bomb.size(), 12000u);
    const ChildImport r = importInChild(bomb);
    EXPECT_EQ(r.parse, 2);
    EXPECT_TRUE(r.toldMemory);
    EXPECT_LT(r.elapsedMs, 5000);
    EXPECT_LT(r.peakGrowth, int64_t(100) << 20);

    // The same inserts inside a block placed once: counted through the nesting too.
    std::string lines;
    for (int i = 0; i < 100; ++i)
        lines += lineEntity("0", i, 0, i, 1);
    std::string inserts;
    for (int i = 0; i < 20; ++i)
        inserts += insertEntity("HUNDRED", {{70, "1000"}, {71, "1000"}, {44, "10"}, {45, "10"}});
    const ChildImport nested = importInChild(section("BLOCKS", block("HUNDRED", lines) + block("ALL", inserts)) +
                                             entities(insertEntity("ALL", {})) + kEof);
    EXPECT_EQ(nested.parse, 2);
    EXPECT_TRUE(nested.toldMemory);
    EXPECT_LT(nested.elapsedMs, 5000);
    EXPECT_LT(nested.peakGrowth, int64_t(100) << 20);
}

// 300 nested blocks stop at the nesting limit and leave the drawing; 30 are read.
// A file is bound by the memory its figures take, not by their number: the budget
// of a hundred lines holds a hundred lines or ten circles, not one figure more; and the
// budget of a machine of 8 GB or more holds a million lines.
TEST_F(DxfImportTest, WhatAFileMayMakeIsBoundByItsMemory)
{
    const ByteBudget budget(100 * kLineBytes);
    auto many = [](int n, bool circles) {
        std::string body;
        for (int i = 0; i < n; ++i)
            body += circles ? entity("CIRCLE", "0", "AcDbCircle", {{10, std::to_string(i)}, {20, "0"}, {40, "1"}})
                            : lineEntity("0", i, 0, i, 1);
        return entities(body) + kEof;
    };
    struct Case {
        int count;
        bool circles, fits;
    };
    for (const Case& c : {Case{100, false, true}, Case{101, false, false}, Case{10, true, true}, Case{11, true, false}}) {
        SCOPED_TRACE(std::to_string(c.count) + (c.circles ? " circles" : " lines"));
        resetFigureState();
        CDraw d;
        const DxfImportResult r = importText(d, many(c.count, c.circles));
        EXPECT_EQ(r.parse, c.fits ? 0 : 2) << r.summary;
        EXPECT_EQ(d.fig.size(), c.fits ? size_t(c.count) : 0u) << r.summary;
    }
    if (physicalMemoryBytes() >= 8e9) {
        EXPECT_GE(dxfDefaultMaxBytes(), 1000000 * kLineBytes);
    }

    // A file stopped after some of its inserts were placed leaves the drawing and its
    // history as they were.
    resetFigureState();
    CDraw d;
    d.AddLine(0, 0, 5, 5);
    const size_t steps = d.undoList.size();
    const std::string twice = insertEntity("ONE", {{70, "40"}});
    const DxfImportResult r =
        importText(d, section("BLOCKS", block("ONE", lineEntity("0", 0, 0, 1, 0))) + entities(twice + twice + twice) + kEof);
    EXPECT_EQ(r.parse, 2) << r.summary;
    EXPECT_EQ(d.fig.size(), 1u);
    EXPECT_EQ(d.undoList.size(), steps);
    // Placed whole, the inserts are one step.
    const ByteBudget more(10 * 1000 * 1000);
    const DxfImportResult whole =
        importText(d, section("BLOCKS", block("ONE", lineEntity("0", 0, 0, 1, 0))) + entities(twice + twice + twice) + kEof);
    EXPECT_EQ(whole.parse, 0) << whole.summary;
    EXPECT_EQ(d.fig.size(), 121u);
    EXPECT_EQ(d.undoList.size(), steps + 1);
}

TEST_F(DxfImportTest, HostileNestingStops)
{
    {
        resetFigureState();
        CDraw d;
        const DxfImportResult r = importText(d, nestedBlocks(300));
        EXPECT_EQ(r.parse, 2);
        EXPECT_NE(r.summary.find("nested deeper than 32 levels"), std::string::npos) << r.summary;
        EXPECT_TRUE(d.fig.empty());
        EXPECT_TRUE(d.vblocks.empty());
    }
    {
        resetFigureState();
        CDraw d;
        const DxfImportResult r = importText(d, nestedBlocks(30));
        EXPECT_EQ(r.parse, 0) << r.summary;
        ASSERT_EQ(figuresNamed(d, "CLibS").size(), 1u) << r.summary;
        EXPECT_EQ(static_cast<CLibS*>(d.fig[0])->elem.size(), 2u);
    }
}

// A text value of 5 MB is read whole.
TEST_F(DxfImportTest, HostileLongValueIsReadWhole)
{
    {
        resetFigureState();
        CDraw d;
        std::string value(5 << 20, 'x');
        for (size_t i = 100; i < value.size(); i += 101)
            value[i] = ' ';
        const DxfImportResult r = importText(d, entities(entity("TEXT", "0", "AcDbText", {{10, "0"}, {20, "0"}, {40, "1"}, {1, value}})) + kEof);
        ASSERT_EQ(figuresNamed(d, "CTextZar").size(), 1u) << r.summary;
        EXPECT_EQ(static_cast<CTextZar*>(figuresNamed(d, "CTextZar")[0])->mtext.GetLength(), int(value.size()));
    }
}

// ---- a plan received from another program ---------------------------------------------

namespace {

// The DXF text a drawing exports.
std::string exported(CDraw& d)
{
    const fs::path p = tempPath("out");
    {
        CStdioFile f(p.string().c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeText);
        d.saveDXF(nullptr, f);
        f.Close();
    }
    std::ifstream in(p, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove(p);
    return text;
}

// The values of each entity of kind type in an exported text, by group code (the
// last value of a code, its leading blanks left out), in file order.
std::vector<std::map<int, std::string>> exportedEntities(const std::string& text, const std::string& type)
{
    std::vector<std::map<int, std::string>> out;
    std::istringstream in(text);
    std::string code, value;
    bool inEntities = false, inOne = false;
    while (std::getline(in, code) && std::getline(in, value)) {
        if (!value.empty() && value.back() == '\r')
            value.pop_back();
        const int c = std::atoi(code.c_str());
        if (c == 2 && value == "ENTITIES")
            inEntities = true;
        if (!inEntities)
            continue;
        if (c == 0) {
            inOne = value == type;
            if (inOne)
                out.emplace_back();
            continue;
        }
        if (inOne) {
            while (!value.empty() && value.front() == ' ')
                value.erase(value.begin());
            out.back()[c] = value;
        }
    }
    return out;
}

}  // namespace

// The text of an MTEXT or TEXT value, as a text figure shows it: each code stands for
// its character or is dropped, and no formatting is left as letters.
TEST_F(DxfImportTest, TextCodesAreReadAsTheCharactersTheyStandFor)
{
    struct Case {
        const char* what;
        bool mtext;
        std::string value, shown;
    };
    const std::vector<Case> cases = {
        {"underline before a room name", false, "%%uKitchen", "Kitchen"},
        {"plus-minus before a level", false, "%%p0.00", "\xB1" "0.00"},
        {"degree, diameter, percent, overline", false, "45%%d %%c20 100%%% %%oTop%%o", "45\xB0 \xD8" "20 100% Top"},
        {"a character by its number", false, "%%177", "\xB1"},
        {"TEXT keeps backslashes and braces", false, "a\\b {c}", "a\\b {c}"},
        {"alignment, font group, paragraph format", true, "\\A1;{\\Farial|b0|i0|c0|p34;Room} 12\\P\\pxqc;Next",
         "Room 12\nNext"},
        {"height, width, slant, tracking, colour, font", true,
         "\\H2.5x;Big\\W0.8;narrow\\Q15;slant\\T1.1;track\\C1;red\\fArial|b1;bold\\c255;rgb",
         "Bignarrowslanttrackredboldrgb"},
        {"underline, overline, strike switches", true, "\\Lunder\\l \\Oover\\o \\Kstrike\\k", "under over strike"},
        {"stacked fractions and tolerances", true, "\\S1/2; \\S3#4; \\S+0.1^-0.2;", "1/2 3/4 +0.1 -0.2"},
        {"no-break space and escaped characters", true, "a\\~b \\\\ \\{x\\}", "a\xA0" "b \\ {x}"},
        {"percent codes in MTEXT", true, "%%d{\\C1;%%p}", "\xB0\xB1"},
        {"a code cut off at the end", true, "Room\\H2.5", "Room"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetFigureState();
        CDraw d;
        const std::string body = c.mtext ? entity("MTEXT", "0", "AcDbMText", {{10, "0"}, {20, "0"}, {40, "2.5"}, {1, c.value}})
                                         : entity("TEXT", "0", "AcDbText", {{10, "0"}, {20, "0"}, {40, "2.5"}, {1, c.value}});
        importText(d, entities(body) + kEof);
        const std::vector<CTextZar*> texts = textsOf(d);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0]->mtext.toStdString(), c.shown);
    }
}

// What goes back out is the text as read: its characters, its line breaks as "\P"
// (never an argument of a paragraph code), MTEXT's own code characters escaped, so
// that the text reads back the same, and the style the text came with.
TEST_F(DxfImportTest, ExportWritesTheTextAsReadWithItsStyle)
{
    const std::string styles =
        section("TABLES", table("STYLE", groups({{0, "STYLE"}, {5, "11"}, {100, "AcDbSymbolTableRecord"},
                                                 {100, "AcDbTextStyleTableRecord"}, {2, "ROOMS"}, {70, "0"},
                                                 {40, "0"}, {41, "0.8"}, {3, "romans.shx"}}) +
                                          groups({{0, "STYLE"}, {5, "12"}, {100, "AcDbSymbolTableRecord"},
                                                  {100, "AcDbTextStyleTableRecord"}, {2, "UNUSED"}, {70, "0"},
                                                  {40, "0"}, {41, "1"}, {3, "txt.shx"}})));
    importText(*draw, styles +
                          entities(entity("MTEXT", "0", "AcDbMText",
                                          {{10, "0"}, {20, "0"}, {40, "2.5"}, {7, "ROOMS"},
                                           {1, "\\A1;{\\Farial|b0;Living} 24 m\\U+00B2\\P\\pxqc;a\\\\b \\{c\\}"}}) +
                                   entity("TEXT", "0", "AcDbText",
                                          {{10, "0"}, {20, "10"}, {40, "2.5"}, {7, "ROOMS"}, {1, "%%p0.00"},
                                           {72, "1"}, {11, "5"}, {21, "10"}})) +
                          kEof);
    ASSERT_EQ(textsOf(*draw).size(), 2u);
    const std::string text = exported(*draw);
    const auto mtexts = exportedEntities(text, "MTEXT");
    const auto plain = exportedEntities(text, "TEXT");
    ASSERT_EQ(mtexts.size(), 1u);
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(mtexts[0].at(1), "Living 24 m\xC2\xB2\\Pa\\\\b \\{c\\}");
    EXPECT_EQ(mtexts[0].at(7), "ROOMS");
    EXPECT_EQ(plain[0].at(1), "\xC2\xB1" "0.00");
    EXPECT_EQ(plain[0].at(7), "ROOMS") << "a centred text keeps its style";
    // Both styles of the file are in the STYLE table, with their fonts and widths.
    EXPECT_NE(text.find("ROOMS\r\n 70\r\n     0\r\n 40\r\n0.0\r\n 41\r\n0.800000"), std::string::npos);
    EXPECT_NE(text.find("romans.shx"), std::string::npos);
    EXPECT_NE(text.find("UNUSED"), std::string::npos);

    // Read back, the texts are the same.
    resetFigureState();
    CDraw back;
    importText(back, text);
    const std::vector<CTextZar*> again = textsOf(back);
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[0]->mtext.toStdString(), "Living 24 m\xB2\na\\b {c}");
    EXPECT_EQ(again[1]->mtext.toStdString(), "\xB1" "0.00");
}

// Entities that take their colour and line type from their layer draw in the layer's;
// an entity's own colour and line type stay its own. A layer that is off comes in
// hidden. The export keeps "by layer" where the entity had it and the hidden layer
// off, and writes the default pen with the default line weight.
TEST_F(DxfImportTest, ByLayerColoursLineTypesAndHiddenLayersComeInAndGoOutAsSent)
{
    const std::string layers =
        section("TABLES", table("LAYER", groups({{0, "LAYER"}, {5, "10"}, {100, "AcDbSymbolTableRecord"},
                                                 {100, "AcDbLayerTableRecord"}, {2, "A-WALL"}, {70, "0"}, {62, "54"},
                                                 {6, "DASHED"}}) +
                                          groups({{0, "LAYER"}, {5, "11"}, {100, "AcDbSymbolTableRecord"},
                                                  {100, "AcDbLayerTableRecord"}, {2, "A-HIDE"}, {70, "0"},
                                                  {62, "-215"}, {6, "CONTINUOUS"}})));
    const std::string body =
        // Colour and line type by layer, absent and written as 256 / BYLAYER.
        lineEntity("A-WALL", 0, 0, 100, 0) +
        entity("LINE", "A-WALL", "AcDbLine", {{62, "256"}, {6, "BYLAYER"}, {10, "0"}, {20, "10"}, {11, "100"}, {21, "10"}}) +
        // The entity's own colour (red) and line type (continuous).
        entity("LINE", "A-WALL", "AcDbLine", {{62, "1"}, {6, "CONTINUOUS"}, {10, "0"}, {20, "20"}, {11, "100"}, {21, "20"}}) +
        lineEntity("A-HIDE", 0, 30, 100, 30) +
        entity("TEXT", "A-WALL", "AcDbText", {{10, "0"}, {20, "40"}, {40, "2.5"}, {1, "Hall"}});
    importText(*draw, layers + entities(body) + kEof);
    {
        const std::vector<CTextZar*> texts = textsOf(*draw);
        ASSERT_EQ(texts.size(), 1u);
        CHARFORMAT cf;
        texts[0]->getfont(cf);
        EXPECT_EQ(cf.crTextColor & 0xFFFFFF, dxf::colourOfIndex(54)) << "a by-layer text's characters";
    }
    auto lines = figuresNamed(*draw, "CLine");
    ASSERT_EQ(lines.size(), 4u);
    const COLORREF layerColour = dxf::colourOfIndex(54);
    EXPECT_NE(layerColour, RGB(0, 0, 0));
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE("by-layer line " + std::to_string(i));
        EXPECT_EQ(lines[size_t(i)]->lplb.lbColor & 0xFFFFFF, layerColour);
        EXPECT_EQ(lines[size_t(i)]->lstyle & PS_STYLE_MASK, PS_DASH);
    }
    EXPECT_EQ(lines[2]->lplb.lbColor & 0xFFFFFF, RGB(255, 0, 0));
    EXPECT_EQ(lines[2]->lstyle & PS_STYLE_MASK, PS_SOLID);
    ASSERT_NE(layerNamed(*draw, "A-HIDE"), nullptr);
    EXPECT_TRUE(layerNamed(*draw, "A-HIDE")->clear) << "a layer written off comes in hidden";
    EXPECT_FALSE(layerNamed(*draw, "A-WALL")->clear);
    EXPECT_NE(draw->currlayer.name, CString("A-HIDE")) << "the hidden layer is not made current (and shown)";

    const std::string text = exported(*draw);
    const auto out = exportedEntities(text, "LINE");
    ASSERT_EQ(out.size(), 4u);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE("exported by-layer line " + std::to_string(i));
        EXPECT_EQ(out[size_t(i)].at(62), "256");
        EXPECT_EQ(out[size_t(i)].count(420), 0u);
        EXPECT_EQ(out[size_t(i)].at(6), "BYLAYER");
        EXPECT_EQ(out[size_t(i)].at(370), "-3") << "the default pen, the default weight";
    }
    EXPECT_EQ(out[2].at(62), "1");
    EXPECT_NE(out[2].at(6), "BYLAYER");

    // Read back by another import: the hidden layer is still hidden, the colours stay.
    resetFigureState();
    CDraw back;
    importText(back, text);
    ASSERT_NE(layerNamed(back, "A-HIDE"), nullptr);
    EXPECT_TRUE(layerNamed(back, "A-HIDE")->clear);
    auto again = figuresNamed(back, "CLine");
    ASSERT_EQ(again.size(), 4u);
    EXPECT_EQ(again[0]->lplb.lbColor & 0xFFFFFF, layerColour);
    EXPECT_EQ(again[0]->lstyle & PS_STYLE_MASK, PS_DASH);
    EXPECT_EQ(again[2]->lplb.lbColor & 0xFFFFFF, RGB(255, 0, 0));
}

// $INSUNITS follows the unit the drawing is in: millimetres unless set to inches.
TEST_F(DxfImportTest, ExportDeclaresTheDrawingsUnit)
{
    const auto insunits = [](const std::string& text) {
        const size_t at = text.find("$INSUNITS\r\n 70\r\n");
        return at == std::string::npos ? std::string() : text.substr(at + 16, text.find('\r', at + 16) - at - 16);
    };
    EXPECT_EQ(insunits(exported(*draw)), "     4");
    draw->dxfUnits = 1;
    EXPECT_EQ(insunits(exported(*draw)), "     1");
}

// A TEXT is as wide as its file says: its own width factor (41), else its style's
// (the drawn width is checked on the screen, ReceivedPlanUserTest); the factor goes
// back out with it.
TEST_F(DxfImportTest, TextsKeepTheirWidthFactor)
{
    const std::string styles =
        section("TABLES", table("STYLE", groups({{0, "STYLE"}, {5, "11"}, {100, "AcDbSymbolTableRecord"},
                                                 {100, "AcDbTextStyleTableRecord"}, {2, "Wide"}, {70, "0"},
                                                 {40, "0"}, {41, "1.6"}, {3, "arial.ttf"}})));
    const auto text = [](std::initializer_list<std::pair<int, std::string>> more) {
        std::string s = entity("TEXT", "0", "AcDbText", {{10, "0"}, {20, "0"}, {40, "8"}, {1, "HHHHHHHH"}});
        return s + groups(more);
    };
    // The plain one, one narrowed by its own factor, one widened by its style's, and
    // one of the wide style whose own factor (1) wins.
    const std::string body = text({}) + text({{41, "0.5"}}) + text({{7, "Wide"}}) + text({{7, "Wide"}, {41, "1"}});
    importText(*draw, styles + entities(body) + kEof);
    const std::vector<CTextZar*> texts = textsOf(*draw);
    ASSERT_EQ(texts.size(), 4u);
    const double want[] = {1.0, 0.5, 1.6, 1.0};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(texts[i]->widthFactor(), want[i], 1e-6) << i;
        // The frame, which Fit and picking go by, holds the characters drawn: as wide
        // as a widened text, as wide as the text at width 1 for a narrowed one (which
        // a drawing file, keeping no factor, reopens at).
        EXPECT_NEAR(texts[i]->frameWidth() / texts[0]->frameWidth(), std::max(want[i], 1.0), 1e-3) << i;
    }

    const auto out = exportedEntities(exported(*draw), "TEXT");
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0].count(41), 0u);
    ASSERT_EQ(out[1].count(41), 1u);
    EXPECT_NEAR(std::atof(out[1].at(41).c_str()), 0.5, 1e-6);
    ASSERT_EQ(out[2].count(41), 1u);
    EXPECT_NEAR(std::atof(out[2].at(41).c_str()), 1.6, 1e-6);
}

// A block's members on layer 0 that are "by layer" take the layer of the INSERT that
// places them, colour and line type, whatever the INSERT's own colour; members of
// other layers, and those of a colour of their own, keep theirs; a nested INSERT on
// layer 0 passes its owner's layer down, one on another layer gives its own.
TEST_F(DxfImportTest, LayerZeroMembersTakeTheLayerOfTheirInsert)
{
    const auto ln = [](std::initializer_list<std::pair<int, std::string>> more) {
        return entity("LINE", "0", "AcDbLine", {{10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}}) + groups(more);
    };
    const std::string dashedLayer =
        groups({{0, "LAYER"}, {5, "10"}, {100, "AcDbSymbolTableRecord"}, {100, "AcDbLayerTableRecord"},
                {2, "A-DASH"}, {70, "0"}, {62, "3"}, {6, "DASHED"}});
    const std::string tables = section(
        "TABLES", table("LAYER", layerRecord("0", 0, 7) + layerRecord("OTHER", 0, 4) + dashedLayer) +
                      table("LTYPE", groups({{0, "LTYPE"}, {5, "14"}, {100, "AcDbSymbolTableRecord"},
                                             {100, "AcDbLinetypeTableRecord"}, {2, "DASHED"}, {70, "0"}})));
    const std::string blocks =
        section("BLOCKS", block("N0", ln({})) + block("Z", ln({}) + ln({{62, "1"}}) + ln({{8, "OTHER"}}) +
                                                              insertEntity("N0", {}) + insertEntity("N0", {{8, "OTHER"}})));
    const std::string body = entities(insertEntity("Z", {{8, "A-DASH"}}) + insertEntity("Z", {{8, "A-DASH"}, {62, "6"}}));
    importText(*draw, tables + blocks + body + kEof);
    const auto copies = figuresNamed(*draw, "CLibS");
    ASSERT_EQ(copies.size(), 2u);
    const COLORREF red = dxf::colourOfIndex(1), green = dxf::colourOfIndex(3), cyan = dxf::colourOfIndex(4);
    const auto colour = [](const CFigure* f) { return f->lplb.lbColor & 0xFFFFFF; };
    const auto dash = [](const CFigure* f) { return f->lstyle & PS_STYLE_MASK; };
    for (size_t k = 0; k < 2; ++k) {
        SCOPED_TRACE(k == 0 ? "an insert by layer" : "an insert of its own colour");
        auto* g = dynamic_cast<CLibS*>(copies[k]);
        ASSERT_NE(g, nullptr);
        ASSERT_EQ(g->elem.size(), 5u);
        EXPECT_EQ(colour(g->elem[0]), green) << "a by-layer line of layer 0";
        EXPECT_EQ(dash(g->elem[0]), PS_DASH) << "a by-layer line of layer 0";
        EXPECT_EQ(colour(g->elem[1]), red) << "a line of its own colour";
        EXPECT_EQ(colour(g->elem[2]), cyan) << "a line of another layer";
        EXPECT_EQ(dash(g->elem[2]), PS_SOLID) << "a line of another layer";
        for (size_t n : {3u, 4u}) {
            auto* nested = dynamic_cast<CLibS*>(g->elem[n]);
            ASSERT_NE(nested, nullptr);
            ASSERT_EQ(nested->elem.size(), 1u);
            EXPECT_EQ(colour(nested->elem[0]), n == 3 ? green : cyan) << "nested insert " << n;
        }
    }
}

// A drawing's coordinates go out in the digits that read back as the very same numbers:
// exported and imported again, every end of a line is bit for bit where it was, tiny,
// huge, thirds and sums that six decimals would round.
TEST_F(DxfImportTest, CoordinatesReadBackExactlyAfterAnExport)
{
    const std::vector<std::pair<CVector, CVector>> lines = {
        {CVector(0.1 + 0.2, -1.0 / 3, 2.0 / 3, 1), CVector(123456.78901234567, 1e-7, -0.0000004, 1)},
        {CVector(-85.273 + 1e-9, 39.373, 0, 1), CVector(1e15 + 0.5, -2.5e-12, 7, 1)},
    };
    for (const auto& [a, b] : lines)
        draw->AddLine(std::vector<CVector>{a, b});
    const std::string text = exported(*draw);
    const auto out = exportedEntities(text, "LINE");
    ASSERT_EQ(out.size(), lines.size());
    for (const auto& entity : out)
        for (int c : {10, 20, 30, 11, 21, 31})
            EXPECT_EQ(entity.at(c).find_first_of("eE"), std::string::npos) << entity.at(c) << ": no exponent";

    auto back = std::make_unique<CDraw>();
    importText(*back, text);
    std::vector<CFigure*> got;
    for (CFigure* f : back->fig)
        if (f->getName() == "CLine")
            got.push_back(f);
    ASSERT_EQ(got.size(), lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        const std::vector<CVector> p = got[i]->mesh.getVectors();
        ASSERT_EQ(p.size(), 2u);
        const CVector want[2] = {lines[i].first, lines[i].second};
        for (int k = 0; k < 2; ++k) {
            EXPECT_EQ(p[size_t(k)].x, want[k].x) << "end " << k;
            EXPECT_EQ(p[size_t(k)].y, want[k].y) << "end " << k;
            EXPECT_EQ(p[size_t(k)].z, want[k].z) << "end " << k;
        }
    }
}

// Members of a block whose colour or line type is "by block" (62 0, BYBLOCK) draw in
// their INSERT's colour and line type: its own, or its layer's when it is by layer;
// members with their own keep it, and nested inserts pass the look on when they are by
// block themselves and give their own when they have one.
TEST_F(DxfImportTest, ByBlockMembersTakeTheLookOfTheirInsert)
{
    const auto ln = [](std::initializer_list<std::pair<int, std::string>> more) {
        return entity("LINE", "0", "AcDbLine", {{10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}}) + groups(more);
    };
    const std::string tables = section(
        "TABLES", table("LAYER", layerRecord("0", 0, 7) + layerRecord("A-INS", 0, 3)) +
                      table("LTYPE", groups({{0, "LTYPE"}, {5, "14"}, {100, "AcDbSymbolTableRecord"},
                                             {100, "AcDbLinetypeTableRecord"}, {2, "DASHED"}, {70, "0"}})));
    const std::string blocks = section(
        "BLOCKS",
        block("N", ln({{62, "0"}})) +
            block("B", ln({{62, "0"}}) + ln({{62, "1"}}) +
                           entity("TEXT", "0", "AcDbText", {{10, "0"}, {20, "0"}, {40, "2"}, {1, "T"}, {62, "0"}}) +
                           insertEntity("N", {{62, "0"}}) + insertEntity("N", {{62, "5"}}) +
                           ln({{62, "2"}, {6, "BYBLOCK"}})));
    const std::string body =
        entities(insertEntity("B", {{62, "6"}, {6, "DASHED"}}) + insertEntity("B", {{8, "A-INS"}}));
    importText(*draw, tables + blocks + body + kEof);
    const auto copies = figuresNamed(*draw, "CLibS");
    ASSERT_EQ(copies.size(), 2u);

    const COLORREF red = dxf::colourOfIndex(1), yellow = dxf::colourOfIndex(2), green = dxf::colourOfIndex(3),
                   blue = dxf::colourOfIndex(5), magenta = dxf::colourOfIndex(6);
    struct Want {
        const char* what;
        COLORREF byBlock;  // the insert's colour
        int dash;          // the insert's pen style
    };
    const Want wants[] = {{"an insert of its own colour and line type", magenta, PS_DASH},
                          {"an insert by layer", green, PS_SOLID}};
    for (size_t k = 0; k < 2; ++k) {
        SCOPED_TRACE(wants[k].what);
        auto* g = dynamic_cast<CLibS*>(copies[k]);
        ASSERT_NE(g, nullptr);
        ASSERT_EQ(g->elem.size(), 6u);
        const auto colour = [](CFigure* f) { return f->lplb.lbColor & 0xFFFFFF; };
        EXPECT_EQ(colour(g->elem[0]), wants[k].byBlock) << "a by-block line";
        EXPECT_EQ(colour(g->elem[1]), red) << "a line of its own colour";
        auto* text = dynamic_cast<CTextZar*>(g->elem[2]);
        ASSERT_NE(text, nullptr);
        CHARFORMAT cf;
        text->getfont(cf);
        EXPECT_EQ(cf.crTextColor & 0xFFFFFF, wants[k].byBlock) << "a by-block text's characters";
        for (size_t n : {3u, 4u}) {
            auto* nested = dynamic_cast<CLibS*>(g->elem[n]);
            ASSERT_NE(nested, nullptr);
            ASSERT_EQ(nested->elem.size(), 1u);
            EXPECT_EQ(colour(nested->elem[0]), n == 3 ? wants[k].byBlock : blue) << "nested insert " << n;
        }
        EXPECT_EQ(colour(g->elem[5]), yellow);
        EXPECT_EQ(g->elem[5]->lstyle & PS_STYLE_MASK, wants[k].dash) << "a by-block line type";
    }
    // Sent back out, the copies' lines are as drawn: the first insert's two by-block
    // lines in its magenta (6), the dashed one under its line type.
    const auto out = exportedEntities(exported(*draw), "LINE");
    ASSERT_EQ(out.size(), 10u);
    int magentas = 0, dashed = 0;
    for (const auto& e : out) {
        magentas += e.count(62) && e.at(62) == "6";
        dashed += e.count(6) && e.at(6) == "DASHED";
    }
    EXPECT_EQ(magentas, 2);
    EXPECT_EQ(dashed, 1);
}

// A wrapped MTEXT (one with a box width, 41) goes back out as MTEXT with its box
// width, attachment, line spacing, breaks and height as read, so that another program
// wraps it alike; a one-line TEXT stays TEXT. Read again, it has its lines and box.
TEST_F(DxfImportTest, AWrappedMTextGoesBackOutWithItsBoxAndComesBackAlike)
{
    const auto mtext = [](std::initializer_list<std::pair<int, std::string>> data) { return entity("MTEXT", "0", "AcDbMText", data); };
    const std::string body =
        mtext({{10, "10"}, {20, "20"}, {40, "2.5"}, {41, "25"}, {71, "5"}, {44, "1.5"}, {7, "Arial"},
               {1, "Room 51498 north wing, level two"}}) +
        mtext({{10, "10"}, {20, "60"}, {40, "2.5"}, {41, "40"}, {71, "7"}, {7, "Arial"}, {1, "Store\\Pstair to the roof"}}) +
        mtext({{10, "10"}, {20, "90"}, {40, "3.5"}, {71, "1"}, {7, "Arial"}, {1, "Hall\\PKitchen"}}) +
        entity("TEXT", "0", "AcDbText", {{10, "10"}, {20, "120"}, {40, "2.5"}, {7, "Arial"}, {1, "Plain one"}});
    importText(*draw, entities(body) + kEof);
    const std::vector<CTextZar*> texts = textsOf(*draw);
    ASSERT_EQ(texts.size(), 4u);
    for (CTextZar* t : texts)
        t->draw(nullptr);
    const int lines[] = {texts[0]->shownLineCount(), texts[1]->shownLineCount(), texts[2]->shownLineCount(), 1};
    EXPECT_EQ(lines[0], 3) << "the box wraps the first one";
    EXPECT_EQ(lines[1], 2);

    const std::string file = exported(*draw);
    const auto out = exportedEntities(file, "MTEXT");
    const auto plain = exportedEntities(file, "TEXT");
    ASSERT_EQ(out.size(), 3u);
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0].at(1), "Plain one");
    EXPECT_EQ(plain[0].count(41), 0u);
    struct Want {
        double x, y, height, box, spacing;
        int attachment;
        const char* text;
    };
    const Want want[] = {{10, 20, 2.5, 25, 1.5, 5, "Room 51498 north wing, level two"},
                         {10, 60, 2.5, 40, 1.0, 7, "Store\\Pstair to the roof"},
                         {10, 90, 3.5, 0, 1.0, 1, "Hall\\PKitchen"}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(want[i].text);
        const auto& e = out[i];
        EXPECT_EQ(e.at(1), want[i].text);
        EXPECT_NEAR(std::atof(e.at(10).c_str()), want[i].x, 1e-9);
        EXPECT_NEAR(std::atof(e.at(20).c_str()), want[i].y, 1e-9);
        EXPECT_EQ(std::atof(e.at(40).c_str()), want[i].height);
        EXPECT_EQ(std::atoi(e.at(71).c_str()), want[i].attachment);
        EXPECT_NEAR(std::atof(e.at(44).c_str()), want[i].spacing, 1e-12);
        if (want[i].box > 0) {
            ASSERT_EQ(e.count(41), 1u);
            EXPECT_NEAR(std::atof(e.at(41).c_str()), want[i].box, 1e-9);
        } else {
            EXPECT_EQ(e.count(41), 0u) << "a text without a box has none";
        }
    }

    CDraw again;
    importText(again, file);
    const std::vector<CTextZar*> back = textsOf(again);
    ASSERT_EQ(back.size(), texts.size());
    for (size_t i = 0; i < back.size(); ++i) {
        SCOPED_TRACE(i);
        back[i]->draw(nullptr);
        EXPECT_EQ(back[i]->shownLineCount(), lines[i]);
        EXPECT_NEAR(back[i]->frameWidth(), texts[i]->frameWidth(), 1e-9);
        EXPECT_NEAR(back[i]->frameHeight(), texts[i]->frameHeight(), 1e-9);
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(back[i]->mesh.Vector(k).x, texts[i]->mesh.Vector(k).x, 1e-9);
            EXPECT_NEAR(back[i]->mesh.Vector(k).y, texts[i]->mesh.Vector(k).y, 1e-9);
        }
    }
}

// The heights an export writes are the ones read, exactly, however often the view
// zoomed in between: the characters' size goes through the view's scale, whose
// measure is not to round to whole pixels, and the text keeps the height it was given.
TEST_F(DxfImportTest, ExportedTextHeightsAreTheFilesAfterAnyZoom)
{
    const char* heights[] = {"1.0", "3.5", "2.5", "0.18", "250.0", "7.25"};
    std::string body;
    for (size_t i = 0; i < std::size(heights); ++i) {
        const std::string y = std::to_string(30.0 * double(i));
        body += entity("TEXT", "0", "AcDbText", {{10, "0"}, {20, y}, {40, heights[i]}, {7, "Arial"}, {1, "Room"}});
        body += entity("MTEXT", "0", "AcDbMText", {{10, "100"}, {20, y}, {40, heights[i]}, {41, "60"}, {7, "Arial"}, {1, "Room\\Pand hall"}});
    }
    QImage img(1100, 800, QImage::Format_RGB32);
    auto dc = CDC::fromImage(img);
    dc->SetMapMode(MM_LOMETRIC);
    importText(*draw, entities(body) + kEof, false, dc.get());
    ASSERT_EQ(textsOf(*draw).size(), 2 * std::size(heights));
    for (double zoom : {0.3, 7.0, 0.013, 61.7, 1.9}) {
        draw->setzoomrat(zoom, nullptr);
        for (CTextZar* t : textsOf(*draw))
            t->draw(dc.get());
    }
    const fs::path out = tempPath("heights");
    {
        CStdioFile f(out.string().c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeText);
        draw->saveDXF(dc.get(), f);
    }
    const std::vector<Entity> written = readEntities(out.string());
    fs::remove(out);
    std::vector<std::string> texts, mtexts;
    for (const Entity& e : written) {
        if (e.type == "TEXT")
            texts.push_back(e.text(40));
        if (e.type == "MTEXT")
            mtexts.push_back(e.text(40));
    }
    ASSERT_EQ(texts.size(), std::size(heights));
    ASSERT_EQ(mtexts.size(), std::size(heights));
    for (size_t i = 0; i < std::size(heights); ++i) {
        SCOPED_TRACE(heights[i]);
        EXPECT_EQ(std::stod(texts[i]), std::stod(heights[i])) << texts[i];
        EXPECT_EQ(std::stod(mtexts[i]), std::stod(heights[i])) << mtexts[i];
    }

    // A drawing file keeps whole twips: reopened in another view, a height comes back
    // to a part in a million.
    CMemFile saved;
    draw->save(dc.get(), saved);
    resetFigureState();
    CDraw reopened;
    CMemFile in(saved.bytes(), "texts.tkd");
    reopened.open(dc.get(), in);
    reopened.setzoomrat(4.1, nullptr);
    const std::vector<CTextZar*> back = textsOf(reopened);
    ASSERT_EQ(back.size(), 2 * std::size(heights));
    for (size_t i = 0; i < back.size(); ++i)
        EXPECT_NEAR(back[i]->drawnHeight(dc.get()), std::stod(heights[i / 2]), 1e-6 * std::stod(heights[i / 2])) << i;
}

// ---- texts of placed blocks ------------------------------------------------------------

namespace {

// The texts among the members of placed copies, in the order of the drawing.
std::vector<CTextZar*> placedTexts(CDraw& d)
{
    std::vector<CTextZar*> out;
    for (CFigure* f : figuresNamed(d, "CLibS"))
        for (CFigure* m : static_cast<CLibS*>(f)->elem)
            if (auto* t = dynamic_cast<CTextZar*>(m))
                out.push_back(t);
    return out;
}

double valueOf(const std::map<int, std::string>& e, int code, double missing = 0.0)
{
    const auto it = e.find(code);
    return it == e.end() ? missing : std::atof(it->second.c_str());
}

}  // namespace

// A block holding a TEXT (height 1, on its base point) and a wrapped MTEXT (height 0.5)
// placed at several scales and turns, mirrored too: the letters of each copy are as
// high as the placement makes the block's, as wide as its x scale over its y scale
// makes them, on the point the placement carries the block's to and turned with it;
// the export writes those heights, points, widths and turns (a mirrored TEXT as
// backward, seen from above), which read back give the same frames, and the drawing
// file reopens the heights.
TEST_F(DxfImportTest, TextsOfAPlacedBlockTakeItsScaleAndTurn)
{
    struct Case {
        const char* name;
        double x, sx, sy, turn;
    };
    const Case cases[] = {
        {"as defined", 0, 1, 1, 0},   {"twice", 10, 2, 2, 0},         {"half", 25, 0.5, 0.5, 0},
        {"wider", 35, 2, 1, 0},       {"turned", 50, 1, 1, 90},        {"taller, turned", 60, 1, 3, 30},
        {"mirrored", 70, -1, 1, 0},   {"upside down", 80, 2, -2, 0},   {"turned over", 90, -1, -1, 0},
        {"mirrored, turned", 100, -1, 1, 45},
    };
    const std::string definition =
        block("TAG", lineEntity("0", 0, 0, 4, 0) +
                         entity("TEXT", "0", "AcDbText", {{10, "0"}, {20, "0"}, {30, "0"}, {40, "1"}, {1, "AB"}}) +
                         entity("MTEXT", "0", "AcDbMText",
                                {{10, "0"}, {20, "-1"}, {30, "0"}, {40, "0.5"}, {41, "10"}, {71, "1"}, {1, "CD\\PEF"}}));
    std::string inserts;
    for (const Case& c : cases)
        inserts += insertEntity("TAG", {{10, std::to_string(c.x)}, {20, "0"}, {41, std::to_string(c.sx)},
                                        {42, std::to_string(c.sy)}, {43, "1"}, {50, std::to_string(c.turn)}});
    importText(*draw, section("BLOCKS", definition) + entities(inserts) + kEof);
    const std::vector<CTextZar*> texts = placedTexts(*draw);
    ASSERT_EQ(texts.size(), 2 * std::size(cases));
    const double blockText = texts[0]->drawnHeight(nullptr), blockMText = texts[1]->drawnHeight(nullptr);
    EXPECT_NEAR(blockText, 1.0, 1e-3);
    EXPECT_NEAR(blockMText, 0.5, 1e-3);

    const std::string text = exported(*draw);
    const auto plain = exportedEntities(text, "TEXT");
    const auto boxed = exportedEntities(text, "MTEXT");
    ASSERT_EQ(plain.size(), std::size(cases));
    ASSERT_EQ(boxed.size(), std::size(cases));
    CMemFile file;
    draw->save(nullptr, file);
    file.SeekToBegin();
    resetFigureState();
    CDraw back;
    back.open(nullptr, file);
    const std::vector<CTextZar*> reopened = placedTexts(back);
    ASSERT_EQ(reopened.size(), texts.size());
    resetFigureState();
    CDraw readBack;
    importText(readBack, text);
    const std::vector<CTextZar*> imported = textsOf(readBack);
    ASSERT_EQ(imported.size(), texts.size());
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const double turn = c.turn * kPi / 180.0;
        const double sx = std::abs(c.sx), sy = std::abs(c.sy), flip = c.sx < 0 ? -1.0 : 1.0;
        const bool mirrored = (c.sx < 0) != (c.sy < 0);
        CTextZar& t = *texts[2 * i];
        EXPECT_NEAR(t.drawnHeight(nullptr), sy, 1e-3 * sy);
        EXPECT_NEAR(texts[2 * i + 1]->drawnHeight(nullptr), 0.5 * sy, 1e-3 * sy);
        EXPECT_NEAR(t.widthFactor(), sx / sy, 1e-6);
        // The frame holds the letters as the placement stretched it.
        EXPECT_NEAR(t.frameHeight() / texts[0]->frameHeight(), sy, 1e-3 * sy);
        EXPECT_NEAR(t.frameWidth() / texts[0]->frameWidth(), sx, 1e-3 * sx);

        const auto& e = plain[i];
        EXPECT_NEAR(valueOf(e, 40), sy, 1e-3 * sy);
        EXPECT_NEAR(valueOf(e, 10), c.x, 1e-3);
        EXPECT_NEAR(valueOf(e, 20), 0.0, 1e-3);
        EXPECT_NEAR(valueOf(e, 41, 1.0), sx / sy, 1e-5);
        // Its lines read along the placement's turned x axis, or against it when the
        // y scale turns the letters over.
        EXPECT_NEAR(std::remainder(valueOf(e, 50) - c.turn - (c.sy < 0 ? 180 : 0), 360.0), 0.0, 1e-3);
        EXPECT_EQ(valueOf(e, 71), mirrored ? 2.0 : 0.0);
        EXPECT_EQ(e.count(230), 0u) << "seen from above";
        // The MTEXT's top-left point, a unit below the block's base, turned with it.
        const auto& m = boxed[i];
        EXPECT_NEAR(valueOf(m, 40), 0.5 * sy, 1e-3 * sy);
        EXPECT_NEAR(valueOf(m, 10), c.x + c.sy * std::sin(turn), 1e-3);
        EXPECT_NEAR(valueOf(m, 20), -c.sy * std::cos(turn), 1e-3);
        EXPECT_NEAR(valueOf(m, 41), 10 * sx, 1e-3 * sx);
        EXPECT_NEAR(valueOf(m, 11, 1.0), flip * std::cos(turn), 1e-5);
        EXPECT_NEAR(valueOf(m, 21), flip * std::sin(turn), 1e-5);

        // Read back, the same frames, mirrored ones too: the same first corner, height
        // and way along the lines (a narrowed text reads back in a frame of its own
        // width, which is longer).
        for (size_t k : {2 * i, 2 * i + 1}) {
            const CTextZar &was = *texts[k], &now = *imported[k];
            const auto along = [](const CTextZar& f) {
                const CVector d = f.mesh.Vector(1) - f.mesh.Vector(0);
                return std::atan2(d.y, d.x);
            };
            EXPECT_NEAR(std::remainder(along(now) - along(was), 2 * kPi), 0.0, 1e-4) << k;
            for (int corner : {0, 3}) {
                const CVector want = was.mesh.Vector(corner), got = now.mesh.Vector(corner);
                EXPECT_NEAR(got.x, want.x, 2e-3 * sy) << k << ", corner " << corner;
                EXPECT_NEAR(got.y, want.y, 2e-3 * sy) << k << ", corner " << corner;
            }
        }

        // The drawing file keeps the heights (it holds no width factor).
        EXPECT_NEAR(reopened[2 * i]->drawnHeight(nullptr), sy, 1e-3 * sy);
        EXPECT_NEAR(reopened[2 * i + 1]->drawnHeight(nullptr), 0.5 * sy, 1e-3 * sy);
    }
}

namespace {

// An 800 by 600 off-screen view, in its mapping mode, showing six placements of one
// block (a line, a bulged polyline, a circle and an arc), three to a row 30 units
// apart, imported and fitted to the view.
struct SixPlacementsOnScreen {
    CDC mem;
    CBitmap bitmap;
    CDraw d;
    DxfImportResult imported;

    SixPlacementsOnScreen()
    {
        mem.CreateCompatibleDC(nullptr);
        bitmap.CreateCompatibleBitmap(nullptr, 800, 600);
        mem.SelectObject(&bitmap);
        mem.SetMapMode(MM_LOMETRIC);
        CRect client(0, 0, 800, 600);
        mem.DPtoLP(&client);
        client.NormalizeRect();
        d.setpixel(client.Width(), client.Height());
        d.initVect();
        d.VinitVect();
        std::string inserts;
        for (int i = 0; i < 6; ++i)
            inserts += insertEntity("PART", {{10, std::to_string((i % 3) * 30)}, {20, std::to_string((i / 3) * 30)}});
        imported = importText(d, section("BLOCKS", block("PART", lineBulgeCircleAndArc())) + entities(inserts) + kEof);
        double zoom = 0;
        d.setfitzoom(zoom);
    }
};

}  // namespace

// A window over placed blocks selects every placement, draws each one's marks and
// leaves its members holding nothing of their own for it; a placement moved, the
// selection deleted and both undone give every member back its points; a click on
// empty paper lets the selection go, and no member keeps working state.
TEST_F(DxfImportTest, AWindowOverPlacementsSelectsThemAndMoveDeleteAndUndoKeepTheirMembersRight)
{
    resetFigureState();
    CVector::resetGlobalView();
    SixPlacementsOnScreen screen;
    ASSERT_EQ(figuresNamed(screen.d, "CLibS").size(), 6u) << screen.imported.summary;
    CDraw& d = screen.d;
    CDC* dc = &screen.mem;
    CBitmap& bitmap = screen.bitmap;
    using Points = std::vector<std::vector<CVector>>;
    const auto members = [&d] {
        Points out;
        for (CFigure* f : d.fig)
            for (CFigure* m : static_cast<CLibS*>(f)->elem)
                out.push_back(m->mesh.getVectors());
        return out;
    };
    const auto anyMemberWorking = [&d] {
        for (CFigure* f : d.fig)
            for (CFigure* m : static_cast<CLibS*>(f)->elem)
                if (m->hasInteraction())
                    return true;
        return false;
    };
    const auto handlePixels = [&bitmap] {
        const QImage& img = *bitmap.image();
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += (img.pixel(x, y) & 0xFFFFFF) == 0x2A70DB;
        return n;
    };
    const Points placed = members();
    CAABB all;
    all.empty();
    for (CFigure* f : d.fig)
        all.add(f->getbox(nullptr));
    const CVector margin = (all.max - all.min) * 0.1;
    const CVector from(all.min.x - margin.x, all.max.y + margin.y, 0, 1);
    const CVector to(all.max.x + margin.x, all.min.y - margin.y, 0, 1);

    const auto selectAll = [&] {
        d.Create(dc, "select", from);
        d.add("select", false, dc, from);
        d.add("select", false, dc, to);
        d.finaladd(dc, "select", to, "");
    };
    selectAll();
    ASSERT_EQ(d.vs.size(), 6u);
    for (CFigure* f : d.fig)
        EXPECT_TRUE(f->inselectedstate());
    EXPECT_GT(handlePixels(), 6 * 50) << "each placement shows its marks";
    EXPECT_FALSE(anyMemberWorking());
    EXPECT_TRUE(members() == placed) << "selecting moves nothing";

    // One placement moved and the move undone.
    const CVector by(7, -3, 0, 0);
    d.beginStep();
    d.Move(d.fig[1], by);
    d.endStep();
    Points moved = placed;
    const std::size_t perPlacement = static_cast<CLibS*>(d.fig[0])->elem.size();
    for (std::size_t k = perPlacement; k < 2 * perPlacement; ++k)
        for (CVector& p : moved[k])
            p = p + by;
    const Points after = members();
    ASSERT_EQ(after.size(), moved.size());
    for (std::size_t k = 0; k < after.size(); ++k)
        for (std::size_t j = 0; j < after[k].size() && j < moved[k].size(); ++j) {
            EXPECT_NEAR(after[k][j].x, moved[k][j].x, 1e-6) << k << " " << j;
            EXPECT_NEAR(after[k][j].y, moved[k][j].y, 1e-6) << k << " " << j;
        }
    std::string cmd;
    d.undo(cmd, true);
    EXPECT_TRUE(members() == placed) << "the move undone";

    selectAll();
    ASSERT_EQ(d.vs.size(), 6u);
    EXPECT_FALSE(anyMemberWorking()) << "selected again, the members hold nothing for it";
    d.beginStep();
    d.deleteObject(dc);
    d.endStep();
    EXPECT_TRUE(d.fig.empty());
    d.undo(cmd, true);
    ASSERT_EQ(d.fig.size(), 6u);
    EXPECT_TRUE(members() == placed) << "every member back at its place";

    // A click on empty paper, well outside every placement.
    const CVector paper(all.max.x + margin.x / 2, all.max.y + margin.y / 2, 0, 1);
    EXPECT_FALSE(d.select(false, 0, paper, dc));
    EXPECT_TRUE(d.vs.empty());
    for (CFigure* f : d.fig)
        EXPECT_FALSE(f->inselectedstate());
    EXPECT_FALSE(anyMemberWorking());
    EXPECT_TRUE(members() == placed);
    CVector::resetGlobalView();
}

// A press on empty paper between placements asks whether a figure of another layer is
// under it without building the edges of every placed figure: each member whose points
// were a plain chain before the press still is one after it, and a press on a placed
// line's edge still finds that line.
TEST_F(DxfImportTest, APressBetweenPlacementsLeavesTheirMembersAsTheyWere)
{
    resetFigureState();
    CVector::resetGlobalView();
    SixPlacementsOnScreen screen;
    ASSERT_EQ(figuresNamed(screen.d, "CLibS").size(), 6u) << screen.imported.summary;
    CDraw& d = screen.d;
    const auto chains = [&d] {
        int n = 0;
        for (CFigure* f : d.fig)
            for (CFigure* m : static_cast<CLibS*>(f)->elem)
                n += m->mesh.chainPoints() != nullptr;
        return n;
    };
    const int before = chains();
    ASSERT_GT(before, 0);
    // Between the placements at (0, 0) and (30, 0), above and right of the first one's
    // line from (0, 0) to (10, 10) and below the second row.
    EXPECT_TRUE(d.otherLayerUnder(CVector(20, 20, 0, 1)).IsEmpty());
    EXPECT_EQ(chains(), before);
    // The first placement's line, on a layer that is on: the press can pick it.
    EXPECT_TRUE(d.otherLayerUnder(CVector(5, 5, 0, 1)).IsEmpty());
    CVector::resetGlobalView();
}

namespace {

// A block whose base point is (bx, by).
std::string blockAt(const std::string& name, double bx, double by, const std::string& body)
{
    return groups({{0, "BLOCK"}, {5, "30"}, {8, "0"}, {100, "AcDbEntity"}, {100, "AcDbBlockBegin"}, {2, name},
                   {70, "0"}, {10, std::to_string(bx)}, {20, std::to_string(by)}, {30, "0"}}) +
           body + groups({{0, "ENDBLK"}, {5, "31"}, {100, "AcDbEntity"}, {8, "0"}, {100, "AcDbBlockEnd"}});
}

std::string circleEntity(double x, double y, double radius)
{
    return entity("CIRCLE", "0", "AcDbCircle",
                  {{10, std::to_string(x)}, {20, std::to_string(y)}, {30, "0"}, {40, std::to_string(radius)}});
}

std::string arcEntity(double x, double y, double radius, double from, double to)
{
    return entity("CIRCLE", "0", "AcDbCircle",
                  {{10, std::to_string(x)}, {20, std::to_string(y)}, {30, "0"}, {40, std::to_string(radius)},
                   {100, "AcDbArc"}, {50, std::to_string(from)}, {51, std::to_string(to)}}) ;
}

// An INSERT of name at (x, y), scaled by sx, sy and turned by turn degrees.
std::string placedAt(const std::string& name, double x, double y, double sx, double sy, double turn)
{
    return insertEntity(name, {{10, std::to_string(x)}, {20, std::to_string(y)}, {41, std::to_string(sx)},
                               {42, std::to_string(sy)}, {43, "1"}, {50, std::to_string(turn)}});
}

bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

// A placement turns and scales its block's figures in double precision: a line's ends
// and a circle's centre stand where at + R(turn) (sx x, sy y) puts them, to the last
// bits of their size, in the figures and in the exported DXF (a turn in single
// precision put the 90-degree corner 4e-7 off).
TEST_F(DxfImportTest, PlacedFiguresStandExactlyWhereTheirInsertsTurnAndScaleThem)
{
    struct Case {
        const char* name;
        double x, y, sx, sy, turn;
    };
    const Case cases[] = {
        {"turned 90", 500, 100, 1, 1, 90},
        {"turned 30", 500, 300, 1, 1, 30},
        {"scaled by tenths", 800, 100, 0.1, 0.3, 0},
        {"turned 30, scaled and mirrored", 800, 300, 1.5, -0.75, 30},
        {"turned 12.345", 1100, 100, 1, 1, 12.345},
    };
    std::string inserts;
    for (const Case& c : cases)
        inserts += placedAt("PART", c.x, c.y, c.sx, c.sy, c.turn);
    importText(*draw,
               section("BLOCKS", block("PART", lineEntity("0", 10, 20, 110, 20) + lineEntity("0", 0, 0, 0, 50) +
                                                   circleEntity(50, 40, 5))) +
                   entities(inserts) + kEof);
    const std::vector<CFigure*> placed = figuresNamed(*draw, "CLibS");
    ASSERT_EQ(placed.size(), std::size(cases));
    const auto where = [](const Case& c, double x, double y) {
        const double t = c.turn * kPi / 180, X = c.sx * x, Y = c.sy * y;
        return CVector(c.x + X * std::cos(t) - Y * std::sin(t), c.y + X * std::sin(t) + Y * std::cos(t), 0, 1);
    };
    constexpr double kTight = 1e-12;
    const auto lines = exportedEntities(exported(*draw), "LINE");
    ASSERT_EQ(lines.size(), 2 * std::size(cases));
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(c.name);
        const auto* group = static_cast<const CLibS*>(placed[k]);
        ASSERT_EQ(group->elem.size(), 3u);
        const double ends[2][4] = {{10, 20, 110, 20}, {0, 0, 0, 50}};
        for (int l = 0; l < 2; ++l) {
            const CFigure* line = group->elem[std::size_t(l)];
            ASSERT_EQ(line->ptbegin.size(), 2u);
            const CVector a = where(c, ends[l][0], ends[l][1]), b = where(c, ends[l][2], ends[l][3]);
            EXPECT_NEAR(line->ptbegin[0].x, a.x, kTight);
            EXPECT_NEAR(line->ptbegin[0].y, a.y, kTight);
            EXPECT_NEAR(line->ptbegin[1].x, b.x, kTight);
            EXPECT_NEAR(line->ptbegin[1].y, b.y, kTight);
            const auto& e = lines[2 * k + std::size_t(l)];
            EXPECT_NEAR(valueOf(e, 10), a.x, kTight);
            EXPECT_NEAR(valueOf(e, 20), a.y, kTight);
            EXPECT_NEAR(valueOf(e, 11), b.x, kTight);
            EXPECT_NEAR(valueOf(e, 21), b.y, kTight);
        }
        const auto* circle = dynamic_cast<const CCercle*>(group->elem[2]);
        ASSERT_NE(circle, nullptr);
        const CVector centre = where(c, 50, 40);
        EXPECT_NEAR(circle->Ct.x, centre.x, kTight);
        EXPECT_NEAR(circle->Ct.y, centre.y, kTight);
    }
}

// A placed curve's box is the box of the samples it computes, bit for bit, wherever
// its placement takes it: moved far off, its block's base point elsewhere, scaled,
// mirrored, turned, placed inside another placement; a placement inside a placement
// has the box of its members.
TEST_F(DxfImportTest, APlacedCurvesBoxIsTheBoxOfTheSamplesItComputes)
{
    struct Case {
        double x, y, sx, sy, turn;
    };
    const Case cases[] = {
        {0, 0, 1, 1, 0},          {15.3, -7.1, 1, 1, 0},     {1e6 + 0.1, -2.5e7 + 0.3, 1, 1, 0},
        {5, 5, 2, 2, 0},          {5, 5, -1, 1, 0},          {5, 5, 1, -1, 0},
        {5, 5, 0.1, 0.3, 0},      {5, 5, 1, 1, 30},          {5, 5, 1.5, -0.75, 123.4},
        {1e6, 1e6, 3, 3, 90},     {-3.3e5, 7.7e4, 1, 1, 180}, {0.001, 0.002, 1e-3, 1e-3, 0},
    };
    // Circles and arcs whose extremes fall on samples, between samples and on ends.
    const std::string part = circleEntity(3.7, -1.3, 0.5) + circleEntity(1234.5678, 0.001, 2.25) +
                             circleEntity(1e5, 1e5, 1e-3) + arcEntity(0, 0, 7, 0, 90) + arcEntity(2, 3, 4, 10, 350) +
                             arcEntity(-5, 1, 2.5, 45, 135) + arcEntity(1, -1, 3, 180, 270) +
                             arcEntity(0.5, 0.25, 1.75, 359, 1) + lineEntity("0", 0, 0, 10, 10);
    const std::string outer = placedAt("PART", 20, 0, 2, 2, 30) + placedAt("PART", -4, 9, 1, 1, 0) + circleEntity(1, 2, 0.75);
    std::string inserts;
    for (const Case& c : cases)
        inserts += placedAt("PART", c.x, c.y, c.sx, c.sy, c.turn) + placedAt("OUTER", c.x, c.y, c.sx, c.sy, c.turn);
    importText(*draw, section("BLOCKS", blockAt("PART", 3.7, -1.3, part) + blockAt("OUTER", 1, 1, outer)) +
                          entities(inserts) + kEof);
    ASSERT_EQ(figuresNamed(*draw, "CLibS").size(), 2 * std::size(cases));
    int curves = 0, groups = 0;
    const std::function<void(CFigure*, int)> check = [&](CFigure* f, int depth) {
        if (auto* g = dynamic_cast<CLibS*>(f)) {
            CAABB members;
            members.empty();
            for (CFigure* c : g->elem) {
                check(c, depth + 1);
                members.add(c->getbox(nullptr));
            }
            if (depth > 0) {
                ++groups;
                const CAABB own = g->box.aabb();
                EXPECT_TRUE(sameBits(own.min.x, members.min.x) && sameBits(own.min.y, members.min.y) &&
                            sameBits(own.max.x, members.max.x) && sameBits(own.max.y, members.max.y))
                    << "a nested placement's box at depth " << depth;
            }
            return;
        }
        auto* curve = dynamic_cast<CBezier*>(f);
        if (!curve)
            return;
        ++curves;
        const CChainStore& chain = curve->mesh.chain();
        CVector lo, hi;
        ASSERT_TRUE(chain.computedBounds(lo, hi)) << "curve " << curves;
        double l[3], h[3];
        chain.withPoints([&](const CVector* p) { ASSERT_TRUE(CChainSource::boundsOf(p, chain.size(), l, h)); });
        const double got[6] = {lo.x, lo.y, lo.z, hi.x, hi.y, hi.z}, want[6] = {l[0], l[1], l[2], h[0], h[1], h[2]};
        for (int a = 0; a < 6; ++a)
            EXPECT_TRUE(sameBits(got[a], want[a]))
                << "curve " << curves << " bound " << a << ": " << got[a] << " against " << want[a];
    };
    for (CFigure* f : draw->fig)
        check(f, 0);
    // Every placement's eight curves, and the outer block's circle and nested two.
    EXPECT_EQ(curves, int(std::size(cases)) * (8 + 1 + 2 * 8));
    EXPECT_EQ(groups, 2 * int(std::size(cases)));
}
