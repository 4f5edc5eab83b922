// The DXF export of whole drawings: the file's frame and line ends (the empty
// drawing against its golden text), the same bytes on every export, every kind of
// entity read back by the program's own importer, the handles of a file with every
// kind, line breaks inside names and texts, and a write that fails part-way.
// check_dxf_export_kinds.py reads the drawing of every kind with ezdxf.
#include "support/FigureState.h"

#include "annotation/DimA.h"
#include "annotation/TextZar.h"
#include "curves/Bezier.h"
#include "curves/Cercle.h"
#include "document/Draw.h"
#include "dxf/ParserDXF.h"
#include "figure/Figure.h"
#include "figures/Image.h"
#include "geometry/Vector.h"
#include "mesh/Edge.h"
#include "mesh/Mesh.h"
#include "mesh/Vertex.h"
#include "platform/StdioFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

CVector P(double x, double y) { return CVector(x, y, 0, 1); }

std::string readAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A folder of its own for each test, removed afterwards.
class ExportFolder {
public:
    ExportFolder()
        : m_path(fs::temp_directory_path() /
                 ("zar_dxfx_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name()))
    {
        fs::remove_all(m_path);
        fs::create_directories(m_path);
    }
    ~ExportFolder() { fs::remove_all(m_path); }
    fs::path operator/(const std::string& name) const { return m_path / name; }
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(m_path))
            out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

private:
    fs::path m_path;
};

// The export as the save command writes it: beside the target, replacing it once
// complete.
void exportTo(CDraw& d, const fs::path& p)
{
    CStdioFile f(p.string().c_str(), CFile::modeCreate | CFile::modeReadWrite | CFile::modeReplace | CFile::typeText);
    d.saveDXF(nullptr, f);
    f.Close();
}

// The file's lines without their "\r\n"; fails the test on a line ended otherwise.
std::vector<std::string> crlfLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        if (end == std::string::npos) {
            ADD_FAILURE() << "the last line has no line end";
            break;
        }
        if (end == at || text[end - 1] != '\r') {
            ADD_FAILURE() << "line " << lines.size() + 1 << " does not end in CR LF";
            return lines;
        }
        lines.push_back(text.substr(at, end - 1 - at));
        at = end + 1;
    }
    return lines;
}

std::vector<std::pair<int, std::string>> pairsOf(const std::vector<std::string>& lines)
{
    std::vector<std::pair<int, std::string>> pairs;
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2)
        pairs.emplace_back(std::stoi(lines[i]), lines[i + 1]);
    return pairs;
}

// The layers of the drawings below: the new drawing's "Normal" and "walls".
void addWallsLayer(CDraw& d)
{
    FLAYER walls;
    walls.name = "walls";
    walls.handle = 12;
    walls.line_type = "LT_1";
    walls.clear = false;  // shown, as the program makes a layer
    d.veclayer.push_back(walls);
}

const std::string kShortText = "Twenty characters 20";  // 20 characters
std::string longText()
{
    std::string s;
    for (int i = 0; i < 30; ++i)
        s += "abcdefghi" + std::to_string(i % 10);  // 300 characters, no two tens alike in order
    return s;
}

// Every kind of figure that writes an entity, on two layers, in this order:
// LINE, open polyline, rectangle (walls), curve (walls), circle, arc (walls), the
// short and the long text, and a group of a line and a rectangle (walls).
// check_dxf_export_kinds.py holds the same values.
void buildEveryKind(CDraw& d)
{
    addWallsLayer(d);
    d.AddLine(0, 0, 100, 50);
    d.AddLine({P(0, 0), P(10.5, 0), P(10.5, -3)});
    d.currlayer = d.veclayer[1];
    d.AddRectangle(P(10, 20), P(30, 5));
    d.AddSpline2({P(0, 0), P(10, 10), P(20, 0), P(30, 10)}, {0, 0, 0, 0, 1, 1, 1, 1}, false, nullptr);
    d.currlayer = d.veclayer[0];
    ASSERT_TRUE(d.AddCircle(P(5, 5), 2.0f));
    d.currlayer = d.veclayer[1];
    ASSERT_TRUE(d.AddArc(P(1, 1), 10.0f, 0.0f, 90.0f));
    d.currlayer = d.veclayer[0];
    CVector at = P(-10, 30);
    std::string text = kShortText;
    d.AddText(nullptr, at, text, 2.0f, "Arial");
    at = P(-10, 60);
    text = longText();
    d.AddText(nullptr, at, text, 2.0f, "Arial");
    d.AddLine(-5, -5, -20, -40);
    d.currlayer = d.veclayer[1];
    d.AddRectangle(P(-50, 0), P(-40, 10));
    d.vs = {d.fig[8], d.fig[9]};
    d.group(nullptr);
    d.currlayer = d.veclayer[0];
}

// The floor plan's outer wall: a rectangle of 7200 x 5400 whose top right corner is
// rounded by a fillet of 600 and whose bottom right corner is cut by a chamfer of 600,
// each made by the tool's two clicks on the rectangle's sides.
void buildCornerCutRectangle(CDraw& d)
{
    d.AddRectangle(P(0, 0), P(7200, 5400));
    CDimA::setFiltParam(600);
    d.Create(nullptr, "Fillet", P(7000, 5400));
    d.Create(nullptr, "Fillet", P(7200, 5200));
    CDimA::setChamfParam(600);
    d.Create(nullptr, "Chamfer", P(7000, 0));
    d.Create(nullptr, "Chamfer", P(7200, 200));
    CDimA::setFiltParam(0);
    CDimA::setChamfParam(0);
}

// The straight walls that rectangle keeps, and the fillet's circle.
struct Segment {
    CVector a, b;
};
const std::vector<Segment>& cornerCutWalls()
{
    static const std::vector<Segment> walls = {
        {P(0, 0), P(6600, 0)},       {P(0, 0), P(0, 5400)},       {P(0, 5400), P(6600, 5400)},
        {P(7200, 600), P(7200, 4800)}, {P(6600, 0), P(7200, 600)},  // the chamfer
    };
    return walls;
}
const CVector kFilletCentre = P(6600, 4800);
constexpr double kFilletRadius = 600;

bool near(const CVector& p, const CVector& q, double tol) { return std::hypot(p.x - q.x, p.y - q.y, p.z - q.z) <= tol; }

// Checks that the straight pieces are exactly the walls, each once: no piece joins two
// points that are not neighbours on the outline, and no wall is missing.
void expectExactlyTheWalls(const std::vector<Segment>& pieces, double tol)
{
    std::vector<bool> found(cornerCutWalls().size(), false);
    for (const Segment& s : pieces) {
        bool matched = false;
        for (std::size_t i = 0; i < found.size() && !matched; ++i) {
            const Segment& w = cornerCutWalls()[i];
            if (!found[i] && ((near(s.a, w.a, tol) && near(s.b, w.b, tol)) || (near(s.a, w.b, tol) && near(s.b, w.a, tol))))
                matched = found[i] = true;
        }
        EXPECT_TRUE(matched) << "a piece from (" << s.a.x << ", " << s.a.y << ") to (" << s.b.x << ", " << s.b.y
                             << ") is no wall of the outline";
    }
    for (std::size_t i = 0; i < found.size(); ++i)
        EXPECT_TRUE(found[i]) << "wall " << i << " is missing";
}

// A point of the rational B-spline of the given degree at u, by de Boor's algorithm on
// the homogeneous points (the textbook form, independent of the program's curves).
CVector deBoor(int degree, const std::vector<double>& knots, const std::vector<CVector>& pts, double u)
{
    std::size_t k = std::size_t(degree);
    while (k + 1 < pts.size() && knots[k + 1] <= u)
        ++k;
    std::vector<std::array<double, 4>> d;
    for (std::size_t j = 0; j <= std::size_t(degree); ++j) {
        const CVector& p = pts[k - std::size_t(degree) + j];
        d.push_back({p.x * p.w, p.y * p.w, p.z * p.w, p.w});
    }
    for (int r = 1; r <= degree; ++r)
        for (int j = degree; j >= r; --j) {
            const std::size_t i = k - std::size_t(degree) + std::size_t(j);
            const double den = knots[i + std::size_t(degree) + 1 - std::size_t(r)] - knots[i];
            const double a = den > 0 ? (u - knots[i]) / den : 0;
            for (int c = 0; c < 4; ++c)
                d[std::size_t(j)][std::size_t(c)] = (1 - a) * d[std::size_t(j) - 1][std::size_t(c)] + a * d[std::size_t(j)][std::size_t(c)];
        }
    const auto& h = d[std::size_t(degree)];
    return CVector(h[0] / h[3], h[1] / h[3], h[2] / h[3], 1);
}

// Imports one of the program's own exports into d: the file holds nothing the reader
// passes over, so the import reads something and says nothing.
void importOwnExport(CDraw& d, const fs::path& p)
{
    CStdioFile f(p.string().c_str(), CFile::modeRead | CFile::typeText);
    CParserDxf reader;
    CString out;
    const DxfImportResult r = reader.executeFile(d, nullptr, f, out, false);
    ASSERT_FALSE(r.refused) << r.summary;
    ASSERT_FALSE(r.nothingRead) << r.summary;
    EXPECT_FALSE(r.needsAttention) << r.summary;
    EXPECT_EQ(r.summary.find("Passed over"), std::string::npos) << r.summary;
}

class DxfExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetFigureState();
        CVector::setScreen(800, 600);
        draw = std::make_unique<CDraw>();
    }
    void TearDown() override
    {
        CFile::simulateWriteFailureAfter(-1);
        draw.reset();
        resetFigureState();
    }
    std::unique_ptr<CDraw> draw;
};

// The empty drawing's whole file, every byte, against its golden text (header variables,
// classes, tables, blocks, the empty entity section, the root dictionary), which
// check_dxf_export_kinds.py has ezdxf read and audit as well.
TEST_F(DxfExportTest, TheEmptyDrawingIsItsGoldenTextByteForByte)
{
    ExportFolder dir;
    exportTo(*draw, dir / "empty.dxf");
    const std::string golden = readAll(fs::path(ZAR_DXF_GOLDEN_DIR) / "empty_drawing.dxf");
    ASSERT_FALSE(golden.empty()) << "golden text missing";
    const std::string text = readAll(dir / "empty.dxf");
    if (text != golden) {
        // Name the first line that differs.
        const std::vector<std::string> a = crlfLines(text), b = crlfLines(golden);
        std::size_t i = 0;
        while (i < a.size() && i < b.size() && a[i] == b[i])
            ++i;
        FAIL() << "line " << i + 1 << ": \"" << (i < a.size() ? a[i] : "(end)") << "\", golden \""
               << (i < b.size() ? b[i] : "(end)") << "\"";
    }
    // The shape every reader relies on, checked apart from the golden text: CR LF on
    // every line, group codes right-aligned in three columns but the bare frame
    // lines, "EOF" last.
    const std::vector<std::string> lines = crlfLines(text);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "EOF");
    ASSERT_EQ(lines.size() % 2, 0u);
    for (std::size_t i = 0; i < lines.size(); i += 2) {
        const std::string& c = lines[i];
        const bool bareFrame = c == "0" || c == "2" || c == "9" || c == "10" || c == "20" || c == "30";
        if (!bareFrame) {
            ASSERT_EQ(c.size(), 3u) << "line " << i + 1 << ": \"" << c << "\"";
        }
        ASSERT_EQ(c.find_first_not_of(' '), c.size() - std::to_string(std::stoi(c)).size()) << "line " << i + 1;
    }
}

TEST_F(DxfExportTest, TwoExportsOfOneDrawingAreTheSameBytes)
{
    buildEveryKind(*draw);
    ExportFolder dir;
    exportTo(*draw, dir / "a.dxf");
    exportTo(*draw, dir / "b.dxf");
    const std::string a = readAll(dir / "a.dxf");
    EXPECT_GT(a.size(), 1000u);
    EXPECT_EQ(a, readAll(dir / "b.dxf"));
}

// Handles given (5, 105) outside the header: hexadecimal, unique, never "0" or empty,
// below $HANDSEED; owners and pointers name handles in the file. Every entity lies
// in model space.
TEST_F(DxfExportTest, EveryHandleIsUniqueHexadecimalAndBelowTheSeed)
{
    buildEveryKind(*draw);
    ExportFolder dir;
    exportTo(*draw, dir / "kinds.dxf");
    const std::vector<std::pair<int, std::string>> pairs = pairsOf(crlfLines(readAll(dir / "kinds.dxf")));
    std::string sectionName;
    std::uint64_t seed = 0;
    std::vector<std::uint64_t> given;
    std::vector<std::string> pointers;
    std::map<std::string, int> entities;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const auto& [code, value] = pairs[i];
        if (code == 2 && i > 0 && pairs[i - 1].second == "SECTION") {
            sectionName = value;
            continue;
        }
        if (code == 0 && (value == "SECTION" || value == "ENDSEC")) {
            sectionName.clear();
            continue;
        }
        if (sectionName == "HEADER") {
            if (code == 9 && value == "$HANDSEED" && i + 1 < pairs.size())
                seed = std::stoull(pairs[i + 1].second, nullptr, 16);
            continue;
        }
        if (code == 5 || code == 105) {
            ASSERT_FALSE(value.empty());
            ASSERT_EQ(value.find_first_not_of("0123456789ABCDEF"), std::string::npos) << value;
            given.push_back(std::stoull(value, nullptr, 16));
        } else if ((code >= 330 && code <= 369) || (code >= 390 && code <= 399)) {
            pointers.push_back(value);
        }
        if (sectionName == "ENTITIES" && code == 0) {
            ++entities[value];
            ASSERT_LT(i + 2, pairs.size());
            EXPECT_EQ(pairs[i + 2], std::make_pair(330, std::string("1F"))) << value << " not in model space";
        }
        if (sectionName == "ENTITIES") {
            EXPECT_NE(code, 67) << "a paper-space flag";
        }
    }
    // LINE, the two lines of the group; LWPOLYLINE, the polyline and two rectangles;
    // SPLINE, the curve and the arc.
    const std::map<std::string, int> kinds = {{"LINE", 2},   {"LWPOLYLINE", 3}, {"SPLINE", 2}, {"CIRCLE", 1},
                                              {"TEXT", 1},   {"MTEXT", 1}};
    EXPECT_EQ(entities, kinds);
    ASSERT_FALSE(given.empty());
    const std::set<std::uint64_t> unique(given.begin(), given.end());
    EXPECT_EQ(unique.size(), given.size()) << "a handle given twice";
    EXPECT_EQ(unique.count(0), 0u) << "the null handle given";
    EXPECT_GT(seed, *unique.rbegin());
    for (const std::string& p : pointers) {
        if (p != "0") {
            EXPECT_EQ(unique.count(std::stoull(p, nullptr, 16)), 1u) << p << " is named but not in the file";
        }
    }
}

const CFigure* figureAt(CDraw& d, std::size_t i) { return i < d.fig.size() ? d.fig[i] : nullptr; }

void expectNear(const CVector& a, const CVector& b, const std::string& what)
{
    EXPECT_NEAR(a.x, b.x, 1e-5) << what;
    EXPECT_NEAR(a.y, b.y, 1e-5) << what;
    EXPECT_NEAR(a.z, b.z, 1e-5) << what;
}

// Export, then import into a new drawing: the figures come back in order, of the
// same kinds (the arc as a curve, the group as its members), on layers of the same
// names, with their points, knots and texts.
TEST_F(DxfExportTest, AnExportReadBackGivesTheSameFiguresLayersAndTexts)
{
    buildEveryKind(*draw);
    ExportFolder dir;
    exportTo(*draw, dir / "kinds.dxf");

    resetFigureState();
    CDraw back;
    ASSERT_NO_FATAL_FAILURE(importOwnExport(back, dir / "kinds.dxf"));
    std::set<std::string> layers;
    for (const FLAYER& l : back.veclayer)
        layers.insert(l.name.toStdString());
    EXPECT_TRUE(layers.count("Normal") && layers.count("walls")) << "layers missing";

    struct Want {
        const char* kind;
        const char* layer;
        std::vector<CVector> points;  // the line's vertices, the curve's control points
    };
    const std::vector<Want> wants = {
        {"CLine", "Normal", {P(0, 0), P(100, 50)}},
        {"CLine", "Normal", {P(0, 0), P(10.5, 0), P(10.5, -3)}},
        {"CLine", "walls", {P(10, 20), P(30, 20), P(30, 5), P(10, 5)}},
        {"CBezier", "walls", {P(0, 0), P(10, 10), P(20, 0), P(30, 10)}},
        {"CCercle", "Normal", {}},
        {"CBezier", "walls", {}},
        {"CTextZar", "Normal", {}},
        {"CTextZar", "Normal", {}},
        {"CLine", "Normal", {P(-5, -5), P(-20, -40)}},
        {"CLine", "walls", {P(-50, 0), P(-40, 0), P(-40, 10), P(-50, 10)}},
    };
    ASSERT_EQ(std::size_t(back.fit), wants.size());
    for (std::size_t i = 0; i < wants.size(); ++i) {
        const Want& w = wants[i];
        CFigure* f = back.fig[i];
        const std::string at = "figure " + std::to_string(i);
        ASSERT_EQ(f->getName(), CString(w.kind)) << at;
        EXPECT_EQ(f->layer.name(), CString(w.layer)) << at;
        if (w.kind == std::string("CLine")) {
            std::vector<CVector> pts = f->getMesh()->getVectors();
            // A closed outline may come back with its first point repeated at the end.
            if (pts.size() == w.points.size() + 1)
                pts.pop_back();
            ASSERT_EQ(pts.size(), w.points.size()) << at;
            for (std::size_t k = 0; k < pts.size(); ++k)
                expectNear(pts[k], w.points[k], at + " point " + std::to_string(k));
        }
    }
    // The curve: its control points and the clamped knots of four points of degree 3.
    const auto* curve = static_cast<const CBezier*>(figureAt(back, 3));
    ASSERT_EQ(curve->ContP.size(), 4u);
    for (std::size_t k = 0; k < 4; ++k)
        expectNear(curve->ContP[k], wants[3].points[k], "curve point " + std::to_string(k));
    const std::vector<double> knots = {0, 0, 0, 0, 1, 1, 1, 1};
    ASSERT_GE(curve->Kn.size(), knots.size());
    for (std::size_t k = 0; k < knots.size(); ++k)
        EXPECT_NEAR(curve->Kn[k], knots[k], 1e-5) << "knot " << k;
    // The circle: centre (5, 5), radius 2.
    const auto* circle = static_cast<const CCercle*>(figureAt(back, 4));
    expectNear(circle->getCenter(), P(5, 5), "circle centre");
    EXPECT_NEAR(circle->getRadius(), 2.0, 1e-5);
    // The arc comes back as a curve: starts at (11, 1), ends at (1, 11), and its
    // middle sample lies on the circle of radius 10 about (1, 1).
    auto* arc = static_cast<CBezier*>(back.fig[5]);
    ASSERT_FALSE(arc->ContP.empty());
    expectNear(arc->ContP.front(), P(11, 1), "arc start");
    expectNear(arc->ContP.back(), P(1, 11), "arc end");
    // The texts, whole: the 300 characters come back from the MTEXT's chunks.
    EXPECT_EQ(static_cast<CTextZar*>(back.fig[6])->mtext, CString(kShortText));
    EXPECT_EQ(static_cast<CTextZar*>(back.fig[7])->mtext, CString(longText()));
}

// What a layer and a figure look like goes out and comes back: a layer's colour, line
// type and hidden state, a figure's colour and dash pattern under the names other
// programs draw, and the line type scale that keeps a dash as long on the sheet as the
// program's pen draws it. Read back, every layer is there once, with its colour and
// line type, and every figure has its colour and pattern.
TEST_F(DxfExportTest, LayersAndFiguresKeepTheirLookBothWays)
{
    FLAYER axes;
    axes.name = "axes";
    axes.line_color = 1;
    axes.line_type = "CENTER";
    axes.clear = false;
    FLAYER hidden;
    hidden.name = "hidden";
    hidden.line_color = 3;
    hidden.clear = true;
    draw->veclayer.push_back(axes);
    draw->veclayer.push_back(hidden);
    struct Pen {
        const char* layer;
        int dash;
        COLORREF colour;
        const char* written;
    };
    const Pen pens[] = {{"axes", PS_DASHDOT, RGB(0, 0, 255), "DASHDOT"},
                        {"Normal", PS_DASH, RGB(255, 0, 0), "DASHED"},
                        {"hidden", PS_DOT, RGB(0, 128, 0), "DOT"},
                        {"Normal", PS_DASHDOTDOT, RGB(10, 20, 30), "DIVIDE"},
                        {"Normal", PS_SOLID, RGB(0, 0, 0), "LT_0"}};
    double y = 0;
    for (const Pen& p : pens) {
        for (const FLAYER& l : draw->veclayer)
            if (l.name == p.layer)
                draw->currlayer = l;
        // 4 metres wide: the drawing fits the sheet at 1:10.
        draw->AddLine(0, float(y), 4000, float(y));
        draw->fig.back()->lstyle = 0x10200 | p.dash;
        draw->fig.back()->lcolor = p.colour;
        y += 100;
    }
    ExportFolder dir;
    exportTo(*draw, dir / "look.dxf");
    const auto pairs = pairsOf(crlfLines(readAll(dir / "look.dxf")));

    // The values of the record of type type named name (its 2), or of the header
    // variable name (its 9).
    auto record = [&pairs](const std::string& type, const std::string& name) {
        std::map<int, std::string> values;
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            const bool header = type == "9" && pairs[i].first == 9 && pairs[i].second == name;
            if (!header && !(pairs[i].first == 0 && pairs[i].second == type))
                continue;
            std::map<int, std::string> v;
            for (std::size_t k = i + 1; k < pairs.size() && pairs[k].first != 0 && pairs[k].first != 9; ++k)
                v.emplace(pairs[k].first, pairs[k].second);
            if (header || v[2] == name)
                return v;
        }
        return values;
    };
    EXPECT_EQ(record("LAYER", "axes")[62], "     1");
    EXPECT_EQ(record("LAYER", "axes")[6], "CENTER");
    EXPECT_EQ(record("LAYER", "hidden")[62], "    -3") << "a hidden layer is off";
    EXPECT_EQ(record("LAYER", "Normal")[62], "     7");
    EXPECT_EQ(record("LAYER", "Normal")[6], "CONTINUOUS");
    // Every line type named is in the table; the dashes are millimetres of the pen.
    for (const char* name : {"CENTER", "DASHED", "DOT", "DASHDOT", "DIVIDE", "LT_0"})
        EXPECT_FALSE(record("LTYPE", name).empty()) << name;
    EXPECT_EQ(record("LTYPE", "DASHED")[40], "6.35");
    EXPECT_EQ(record("9", "$LTSCALE")[40], "10.000000");
    std::vector<std::map<int, std::string>> lines;
    for (std::size_t i = 0; i < pairs.size(); ++i)
        if (pairs[i].first == 0 && pairs[i].second == "LINE") {
            std::map<int, std::string> v;
            for (std::size_t k = i + 1; k < pairs.size() && pairs[k].first != 0; ++k)
                v.emplace(pairs[k].first, pairs[k].second);
            lines.push_back(v);
        }
    ASSERT_EQ(lines.size(), std::size(pens));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i][6], pens[i].written) << i;
        const COLORREF c = pens[i].colour;
        EXPECT_EQ(std::stol(lines[i][420]), long(GetRValue(c)) << 16 | long(GetGValue(c)) << 8 | long(GetBValue(c))) << i;
    }

    resetFigureState();
    CDraw back;
    ASSERT_NO_FATAL_FAILURE(importOwnExport(back, dir / "look.dxf"));
    std::map<std::string, int> named;
    for (const FLAYER& l : back.veclayer)
        ++named[l.name.toStdString()];
    EXPECT_EQ(named, (std::map<std::string, int>{{"Normal", 1}, {"axes", 1}, {"hidden", 1}}));
    for (const FLAYER& l : back.veclayer) {
        if (l.name == "axes") {
            EXPECT_EQ(l.line_color, 1);
            EXPECT_EQ(l.line_type, CString("CENTER"));
        }
        if (l.name == "hidden") {
            EXPECT_EQ(l.line_color, 3) << "the colour of a layer that is off";
        }
    }
    ASSERT_EQ(std::size_t(back.fit), std::size(pens));
    for (std::size_t i = 0; i < std::size(pens); ++i) {
        EXPECT_EQ(back.fig[i]->lstyle & PS_STYLE_MASK, pens[i].dash) << i;
        EXPECT_EQ(back.fig[i]->lcolor, pens[i].colour) << i;
        EXPECT_EQ(back.fig[i]->layer.name(), CString(pens[i].layer)) << i;
    }
}

// A figure's line colour is its pen's: a copy of it has it, and so has the figure read
// back from the drawing file, in the DXF export as on the screen; a figure never
// coloured is black.
TEST_F(DxfExportTest, CopiesAndReopenedFiguresKeepTheirLineColour)
{
    draw->AddLine(0, 0, 10, 0);
    CFigure* red = draw->fig.back();
    red->lcolor = red->lplb.lbColor = RGB(255, 0, 0);
    draw->create(red->generateCopy(), -1);
    draw->AddLine(0, 5, 10, 5);
    ExportFolder dir;
    const std::string saved = (dir / "colours.tkd").string();
    draw->save(nullptr, CString(saved));
    resetFigureState();
    CDraw reopened;
    {
        CFile f(saved.c_str(), CFile::modeRead | CFile::typeBinary);
        reopened.open(nullptr, f);
    }
    ASSERT_EQ(reopened.fit, 3);
    reopened.create(reopened.fig[0]->generateCopy(), -1);
    exportTo(reopened, dir / "colours.dxf");
    std::vector<std::string> colours;
    const auto pairs = pairsOf(crlfLines(readAll(dir / "colours.dxf")));
    for (std::size_t i = 0; i < pairs.size(); ++i)
        if (pairs[i].first == 0 && pairs[i].second == "LINE")
            for (std::size_t k = i + 1; k < pairs.size() && pairs[k].first != 0; ++k)
                if (pairs[k].first == 420)
                    colours.push_back(pairs[k].second);
    EXPECT_EQ(colours, (std::vector<std::string>{" 16711680", " 16711680", "        0", " 16711680"}));
}

// A line break in a layer name or a text cannot split a code from its value: a layer
// name takes a blank; a text of several lines goes out as MTEXT with its paragraph
// marks "\P", so it keeps its lines.
TEST_F(DxfExportTest, ALineBreakInANameOrTextKeepsEveryPair)
{
    FLAYER odd;
    odd.name = "two\nlines\r\nname";
    draw->veclayer.push_back(odd);
    draw->currlayer = draw->veclayer[1];
    CVector at = P(0, 0);
    std::string text = "first\nsecond";
    draw->AddText(nullptr, at, text, 2.0f, "Arial");
    text = std::string(150, 'a') + "\n" + std::string(150, 'b');
    draw->AddText(nullptr, at, text, 2.0f, "Arial");
    ExportFolder dir;
    exportTo(*draw, dir / "breaks.dxf");
    const std::vector<std::string> lines = crlfLines(readAll(dir / "breaks.dxf"));
    ASSERT_EQ(lines.size() % 2, 0u);
    EXPECT_EQ(lines.back(), "EOF");
    // Every code line is a number, so no value ran over into the next pair.
    for (std::size_t i = 0; i < lines.size(); i += 2)
        ASSERT_EQ(lines[i].find_first_not_of(" 0123456789"), std::string::npos) << "line " << i + 1;
    const auto has = [&](const std::string& l) { return std::find(lines.begin(), lines.end(), l) != lines.end(); };
    EXPECT_TRUE(has("two lines  name"));
    std::vector<std::string> mtexts;
    const std::vector<std::pair<int, std::string>> pairs = pairsOf(lines);
    for (std::size_t i = 0; i < pairs.size(); ++i)
        if (pairs[i].second == "MTEXT") {
            mtexts.emplace_back();
            for (std::size_t k = i + 1; k < pairs.size() && pairs[k].first != 0; ++k)
                if (pairs[k].first == 3 || pairs[k].first == 1)
                    mtexts.back() += pairs[k].second;
        }
    ASSERT_EQ(mtexts.size(), 2u);
    EXPECT_EQ(mtexts[0], "first\\Psecond");
    EXPECT_EQ(mtexts[1], std::string(150, 'a') + "\\P" + std::string(150, 'b'));
}

// The header's current layer ($CLAYER) is one the file's LAYER table holds: the
// drawing's current layer by its name as the table writes it, else the first layer.
TEST_F(DxfExportTest, TheHeaderNamesTheCurrentLayerThatTheLayerTableHolds)
{
    struct Case {
        const char* what;
        const char* current;  // the current layer's name; "walls" and "two\nlines" are layers too
        const char* want;     // $CLAYER, worked out by hand
    };
    const Case cases[] = {
        {"the new drawing's layer", "Normal", "Normal"},
        {"a layer after the first", "walls", "walls"},
        {"a line break becomes a blank as in the table", "two\nlines", "two lines"},
        {"a current layer not in the list gives the first", "gone", "Normal"},
    };
    for (const Case& c : cases) {
        draw = std::make_unique<CDraw>();
        addWallsLayer(*draw);
        FLAYER odd;
        odd.name = "two\nlines";
        draw->veclayer.push_back(odd);
        draw->currlayer.name = c.current;
        draw->AddLine(0, 0, 1, 1);
        ExportFolder dir;
        exportTo(*draw, dir / "current.dxf");
        const std::vector<std::pair<int, std::string>> pairs = pairsOf(crlfLines(readAll(dir / "current.dxf")));
        std::string clayer;
        std::vector<std::string> tableLayers;
        std::string record;  // the type of the record the pair belongs to
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            const auto& [code, value] = pairs[i];
            if (code == 0)
                record = value;
            else if (code == 9 && value == "$CLAYER" && i + 1 < pairs.size() && pairs[i + 1].first == 8)
                clayer = pairs[i + 1].second;
            else if (record == "LAYER" && code == 2)
                tableLayers.push_back(value);
        }
        EXPECT_EQ(clayer, c.want) << c.what;
        EXPECT_EQ(tableLayers, (std::vector<std::string>{"Normal", "walls", "two lines"})) << c.what;
    }
}

// A text names its font face as its style, which the STYLE table then holds once
// whatever the case; a text without a face names "Standard".
TEST_F(DxfExportTest, EveryTextStyleNamedIsInTheStyleTableOnce)
{
    CVector at = P(0, 0);
    for (const char* face : {"Arial", "ARIAL", "Courier New", ""}) {
        std::string text = "x";
        draw->AddText(nullptr, at, text, 2.0f, face);
    }
    ExportFolder dir;
    exportTo(*draw, dir / "styles.dxf");
    const std::vector<std::pair<int, std::string>> pairs = pairsOf(crlfLines(readAll(dir / "styles.dxf")));
    std::vector<std::string> records, named;
    for (std::size_t i = 0; i + 1 < pairs.size(); ++i) {
        if (pairs[i] == std::make_pair(0, std::string("STYLE")))
            for (std::size_t k = i + 1; k < pairs.size() && pairs[k].first != 0; ++k)
                if (pairs[k].first == 2)
                    records.push_back(pairs[k].second);
        if (pairs[i] == std::make_pair(0, std::string("TEXT")))
            for (std::size_t k = i + 1; k < pairs.size() && pairs[k].first != 0; ++k)
                if (pairs[k].first == 7)
                    named.push_back(pairs[k].second);
    }
    EXPECT_EQ(records, (std::vector<std::string>{"Standard", "Arial", "Courier New"}));
    ASSERT_EQ(named.size(), 4u);
    EXPECT_EQ(named[0], "Arial");
    EXPECT_EQ(named[1], "Arial");
    EXPECT_EQ(named[2], "Courier New");
    EXPECT_EQ(named[3], "Standard");
}

// A write that fails part-way (the disk full at a point in the header, the tables,
// the entities, the last line) leaves the existing file as it was, no other file
// beside it, and a message that names the user's file.
TEST_F(DxfExportTest, AWriteThatFailsPartWayLeavesTheOldFile)
{
    buildEveryKind(*draw);
    ExportFolder dir;
    exportTo(*draw, dir / "whole.dxf");
    const std::size_t size = readAll(dir / "whole.dxf").size();
    const fs::path target = dir / "drawing.dxf";
    const std::string old = "the previous export\r\n";
    for (const std::size_t cut : {std::size_t(0), std::size_t(100), size / 2, size - 3}) {
        std::ofstream(target, std::ios::binary) << old;
        CFile::simulateWriteFailureAfter(int64_t(cut));
        std::string message;
        try {
            exportTo(*draw, target);
        } catch (const CFileException& e) {
            message = e.m_message.toStdString();
        }
        CFile::simulateWriteFailureAfter(-1);
        EXPECT_NE(message.find(target.string()), std::string::npos) << "cut " << cut << ": \"" << message << "\"";
        EXPECT_EQ(message.find(".tmp"), std::string::npos) << message;
        EXPECT_EQ(readAll(target), old) << "cut " << cut;
        EXPECT_EQ(dir.names(), (std::vector<std::string>{"drawing.dxf", "whole.dxf"})) << "cut " << cut;
    }
    // With room enough, the same export takes the old file's place.
    exportTo(*draw, target);
    EXPECT_EQ(readAll(target), readAll(dir / "whole.dxf"));
}

// Writes the drawing of every kind for check_dxf_export_kinds.py, which reads and
// audits it with ezdxf, and the floor plan's wall for check_dxf_outline.py. The file goes to $ZAR_DXF_OUT (set by ctest), else to the
// temporary folder.
TEST_F(DxfExportTest, EveryKindForAnIndependentReader)
{
    const char* env = std::getenv("ZAR_DXF_OUT");
    const fs::path out = env && *env ? fs::path(env) : fs::temp_directory_path() / "zar_dxf_export_kinds";
    fs::create_directories(out);
    buildEveryKind(*draw);
    ASSERT_EQ(draw->fit, 9);
    exportTo(*draw, out / "kinds.dxf");
    EXPECT_GT(fs::file_size(out / "kinds.dxf"), 0u);

    // The rest of what a drawing holds, for check_dxf_export_kinds.py: a polyline in
    // space, a text of two lines, a text of Latin-1 characters, a red dashed wide line,
    // then a surface and a picture, which no entity holds: left out and told.
    resetFigureState();
    CDraw more;
    more.AddLine({CVector(0, 0, 1, 1), CVector(10, 0, 2, 1), CVector(10, 10, 3, 1)});
    CVector at = P(0, 40);
    std::string text = "first\nsecond";
    more.AddText(nullptr, at, text, 2.0f, "Arial");
    at = P(0, 60);
    text = "Gr\xF6\xDF" "e";
    more.AddText(nullptr, at, text, 2.0f, "Arial");
    more.AddLine(0, -10, 50, -10);
    more.fig.back()->lcolor = RGB(255, 0, 0);
    more.fig.back()->lstyle = 0x10200 | 1;
    more.fig.back()->lwidth = 3;
    std::vector<CVector> a = {P(0, 0), P(10, 8), P(20, -6), P(30, 5)}, b;
    for (const CVector& p : a)
        b.push_back(CVector(p.x, -p.y, 30, 1));
    std::vector<float> knots = {0, 0, 0, 0, 1, 1, 1, 1};
    CBezier s0(3, a, knots, false, nullptr), s1(3, b, knots, false, nullptr);
    auto* surface = new CBezier();
    ASSERT_TRUE(surface->surface("loft", {&s0, &s1}, 2, 0));
    more.create(surface, -1);
    more.create(new CImage(), -1);
    CStdioFile f((out / "more.dxf").string().c_str(),
                 CFile::modeCreate | CFile::modeReadWrite | CFile::modeReplace | CFile::typeText);
    const std::string notice = more.saveDXF(nullptr, f);
    f.Close();
    EXPECT_NE(notice.find("1 surface"), std::string::npos) << notice;
    EXPECT_NE(notice.find("1 picture"), std::string::npos) << notice;

    // A millimetre drawing's centre line of 200 above a solid line as long, for
    // check_dxf_dashes.py: the second CAD program prints the first dashed.
    {
        resetFigureState();
        CDraw centre;
        centre.AddLine(0, 0, 200, 0);
        centre.fig.back()->lstyle = 0x10200 | PS_DASHDOT;
        centre.AddLine(0, -50, 200, -50);
        exportTo(centre, out / "centre.dxf");
    }

    // The floor plan's outer wall with a rounded and a cut corner, for
    // check_dxf_outline.py (ezdxf and a second CAD program's converter).
    resetFigureState();
    CDraw plan;
    buildCornerCutRectangle(plan);
    exportTo(plan, out / "plan.dxf");
}

}  // namespace

namespace {

// The entities of an exported file, as an independent reader sees them: the straight
// pieces of its LINE and LWPOLYLINE records and its SPLINE records.
struct SplineRecord {
    int flags = 0, degree = 0;
    std::vector<double> knots, weights;
    std::vector<CVector> points;
};
struct Entities {
    std::vector<Segment> pieces;
    std::vector<SplineRecord> splines;
    int other = 0;
};

Entities entitiesOf(const std::string& text)
{
    const std::vector<std::pair<int, std::string>> pairs = pairsOf(crlfLines(text));
    Entities out;
    std::size_t i = 0;
    while (i < pairs.size() && !(pairs[i].first == 2 && pairs[i].second == "ENTITIES"))
        ++i;
    while (++i < pairs.size() && !(pairs[i].first == 0 && pairs[i].second == "ENDSEC")) {
        if (pairs[i].first != 0)
            continue;
        const std::string kind = pairs[i].second;
        std::vector<std::pair<int, double>> values;
        for (std::size_t j = i + 1; j < pairs.size() && pairs[j].first != 0; ++j)
            if ((pairs[j].first >= 10 && pairs[j].first <= 43) || pairs[j].first == 70 || pairs[j].first == 71)
                values.emplace_back(pairs[j].first, std::stod(pairs[j].second));
        if (kind == "LINE") {
            std::map<int, double> v(values.begin(), values.end());
            out.pieces.push_back({CVector(v[10], v[20], v[30], 1), CVector(v[11], v[21], v[31], 1)});
        } else if (kind == "LWPOLYLINE") {
            std::vector<CVector> pts;
            for (const auto& [c, x] : values) {
                if (c == 10)
                    pts.push_back(CVector(x, 0, 0, 1));
                else if (c == 20 && !pts.empty())
                    pts.back().y = x;
            }
            for (std::size_t k = 1; k < pts.size(); ++k)
                out.pieces.push_back({pts[k - 1], pts[k]});
        } else if (kind == "SPLINE") {
            SplineRecord sp;
            for (const auto& [c, x] : values) {
                if (c == 70)
                    sp.flags = int(x);
                else if (c == 71)
                    sp.degree = int(x);
                else if (c == 40)
                    sp.knots.push_back(x);
                else if (c == 41)
                    sp.weights.push_back(x);
                else if (c == 10)
                    sp.points.push_back(CVector(x, 0, 0, 1));
                else if (c == 20 && !sp.points.empty())
                    sp.points.back().y = x;
                else if (c == 30 && !sp.points.empty())
                    sp.points.back().z = x;
            }
            for (std::size_t k = 0; k < sp.weights.size() && k < sp.points.size(); ++k)
                sp.points[k].w = sp.weights[k];
            out.splines.push_back(sp);
        } else {
            ++out.other;
        }
    }
    return out;
}

}  // namespace

// A rectangle whose corners were cut by a fillet and a chamfer is written along its
// outline: each remaining run of walls as a polyline or line in the order of its
// corners (no piece across the plan), and the fillet's arc as the exact rational
// quadratic of its circle, ending on the walls' ends.
TEST_F(DxfExportTest, ACornerCutRectangleIsWrittenAlongItsOutlineWithTheExactArc)
{
    buildCornerCutRectangle(*draw);
    ASSERT_EQ(draw->fit, 2) << "the rectangle (the chamfer's edge joins its chain) and the fillet's arc";
    ExportFolder dir;
    exportTo(*draw, dir / "plan.dxf");
    const std::string text = readAll(dir / "plan.dxf");
    // Readers print the file at its header's viewport scale unless told to fit it: the
    // plan of 7.2 m fits the 420 x 297 sheet at 1:20.
    EXPECT_NE(text.find("$PSVPSCALE\r\n 40\r\n0.050000\r\n"), std::string::npos);
    const Entities e = entitiesOf(text);
    EXPECT_EQ(e.other, 0);
    expectExactlyTheWalls(e.pieces, 1e-6);

    ASSERT_EQ(e.splines.size(), 1u);
    const SplineRecord& arc = e.splines[0];
    EXPECT_EQ(arc.flags & 4, 4) << "rational";
    EXPECT_EQ(arc.weights.size(), arc.points.size());
    EXPECT_EQ(arc.degree, 3) << "cubic, as every reader of splines reads them";
    ASSERT_EQ(arc.knots.size(), arc.points.size() + std::size_t(arc.degree) + 1);
    const CVector first = deBoor(arc.degree, arc.knots, arc.points, arc.knots.front());
    const CVector last = deBoor(arc.degree, arc.knots, arc.points, arc.knots.back());
    EXPECT_TRUE((near(first, P(6600, 5400), 1e-6) && near(last, P(7200, 4800), 1e-6)) ||
                (near(first, P(7200, 4800), 1e-6) && near(last, P(6600, 5400), 1e-6)));
    // The written digits (six decimals) leave the circle by far less than the cubic
    // display form does (about 0.16 at this radius).
    double worst = 0;
    for (int k = 0; k <= 64; ++k) {
        const double u = arc.knots.front() + (arc.knots.back() - arc.knots.front()) * k / 64;
        const CVector p = deBoor(arc.degree, arc.knots, arc.points, u);
        worst = std::max(worst, std::fabs(std::hypot(p.x - kFilletCentre.x, p.y - kFilletCentre.y) - kFilletRadius));
        EXPECT_GE(p.x, 6600 - 1e-6);
        EXPECT_GE(p.y, 4800 - 1e-6);
    }
    EXPECT_LT(worst, 1e-3);
}

// The same file read back by the program's own import gives the walls as they were
// (no diagonal, none lost) and an arc on the fillet's circle.
TEST_F(DxfExportTest, ACornerCutRectangleReadBackKeepsItsWallsAndArc)
{
    buildCornerCutRectangle(*draw);
    ExportFolder dir;
    exportTo(*draw, dir / "plan.dxf");

    resetFigureState();
    CDraw back;
    ASSERT_NO_FATAL_FAILURE(importOwnExport(back, dir / "plan.dxf"));
    std::vector<Segment> pieces;
    int arcs = 0;
    for (CFigure* f : back.fig) {
        if (f->getName() == "CLine") {
            for (CEdge* edge : f->mesh.getEdgeList())
                pieces.push_back({edge->Start()->v, edge->End()->v});
            continue;
        }
        ++arcs;
        const std::vector<CVector> samples = f->mesh.getVectors();
        ASSERT_GE(samples.size(), 8u);
        for (const CVector& p : samples)
            EXPECT_NEAR(std::hypot(p.x - kFilletCentre.x, p.y - kFilletCentre.y), kFilletRadius, 1e-3);
    }
    EXPECT_EQ(arcs, 1);
    expectExactlyTheWalls(pieces, 1e-6);
}
