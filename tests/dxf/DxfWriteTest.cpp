// The ASCII DXF export: the section frame, the header, the nine tables, the blocks,
// the entities of a drawing and the objects, then the full header writer beside it.
// Expected texts are written out by hand from the file layout; check_dxf_export.py
// reads and audits the exported file with ezdxf, an independent reader.
#include "support/FigureState.h"
#include "document/Draw.h"
#include "dxf/dxf_file.h"
#include "figure/Figure.h"
#include "geometry/TVector.h"
#include "geometry/Vector.h"
#include "mesh/Mesh.h"
#include "platform/StdioFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string l;
    while (std::getline(in, l))
        lines.push_back(l);
    return lines;
}

std::size_t occurrences(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1))
        ++n;
    return n;
}

// What the writer puts into a file, as text.
std::string written(const std::function<void(CStdioFile&)>& write)
{
    const fs::path p = fs::temp_directory_path() / ("zar_dxfw_" + std::to_string(::getpid()) + ".dxf");
    {
        CStdioFile f(p.string().c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeText);
        write(f);
        f.Close();
    }
    const std::string text = readAll(p);
    fs::remove(p);
    return text;
}

class DxfWriteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset();
        draw = std::make_unique<CDraw>();
    }
    void TearDown() override
    {
        draw.reset();
        reset();
    }
    static void reset()
    {
        resetFigureState();
    }
    // The export with its CR LF line ends as "\n", the line end of the expected texts.
    std::string exported()
    {
        const std::string raw = written([&](CStdioFile& f) { draw->saveDXF(nullptr, f); });
        std::string text;
        for (std::size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n')
                continue;
            EXPECT_NE(raw[i], '\r') << "a CR not before LF at " << i;
            EXPECT_TRUE(raw[i] != '\n' || (i > 0 && raw[i - 1] == '\r')) << "an LF without CR at " << i;
            text += raw[i];
        }
        return text;
    }

    // The drawing of the independent-reader check: the default layer and a second,
    // locked and hidden one; a line on the first, a rectangle on the second.
    void buildTwoLayerDrawing()
    {
        addWallsLayer();
        draw->AddLine(0, 0, 100, 50);
        draw->currlayer = draw->veclayer[1];
        draw->AddRectangle(CVector(10, 20, 0, 1), CVector(30, 5, 0, 1));
    }
    void addWallsLayer()
    {
        FLAYER walls;
        walls.name = "walls";
        walls.handle = 12;
        walls.line_type = "LT_1";
        walls.lock = true;
        walls.clear = true;
        walls.line_color = 3;
        draw->veclayer.push_back(walls);
    }

    std::unique_ptr<CDraw> draw;
};

// The LAYER record of the new drawing's default layer "Normal" (no line type: drawn
// solid). Layer records are numbered by position, "C0" first: the layer's own handle
// 0 is the null handle that readers refuse. No plot style or material is named: the
// file holds none.
const std::string kNormalLayer =
    "  0\nLAYER\n  5\nC0\n330\n2\n100\nAcDbSymbolTableRecord\n100\nAcDbLayerTableRecord\n"
    "  2\nNormal\n 70\n     0\n 62\n     7\n  6\nCONTINUOUS\n370\n    -3\n";

// The section that opens with name, up to and with its closing lines.
// The frame's code lines may be bare ("0") or in three columns ("  0").
std::string section(const std::string& text, const std::string& name)
{
    for (const char* open : {"0\nSECTION\n2\n", "0\nSECTION\n  2\n"}) {
        const std::size_t start = text.find(open + name + "\n");
        if (start == std::string::npos)
            continue;
        const std::size_t end = text.find("0\nENDSEC\n", start);
        return end == std::string::npos ? "" : text.substr(start, end + 9 - start);
    }
    return "";
}

// The group pairs of a file, code (blanks removed) and value.
std::vector<std::pair<int, std::string>> pairsOf(const std::string& text)
{
    const std::vector<std::string> lines = linesOf(text);
    std::vector<std::pair<int, std::string>> pairs;
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2)
        pairs.emplace_back(std::stoi(lines[i]), lines[i + 1]);
    return pairs;
}

TEST_F(DxfWriteTest, anEmptyDrawingHasTheFrameTheTablesInOrderAndNoEntity)
{
    const std::string text = exported();
    // The full header opens the file and names the next free handle: the one layer
    // record has C0, so C1. The classes follow, then the tables.
    EXPECT_EQ(text.rfind("0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1024\n", 0), 0u);
    EXPECT_EQ(occurrences(section(text, "HEADER"), "  9\n$HANDSEED\n  5\nC1\n"), 1u);
    EXPECT_NE(text.find("\n  0\nENDSEC\n  0\nSECTION\n  2\nCLASSES\n  0\nCLASS\n"), std::string::npos);
    EXPECT_NE(text.find("280\n     0\n281\n     0\n  0\nENDSEC\n0\nSECTION\n2\nTABLES\n0\nTABLE\n  2\nVPORT\n"),
              std::string::npos);
    EXPECT_NE(text.find("  0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nBLOCKS\n  0\nBLOCK\n  5\n20\n330\n1F\n"),
              std::string::npos);
    const std::string tail = "100\nAcDbBlockEnd\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nENDSEC\n"
                             "0\nSECTION\n2\nOBJECTS\n"
                             "  0\nDICTIONARY\n  5\nC\n330\n0\n100\nAcDbDictionary\n281\n     1\n"
                             "  3\nACAD_GROUP\n350\nD\n"
                             "  0\nDICTIONARY\n  5\nD\n330\nC\n100\nAcDbDictionary\n281\n     1\n"
                             "0\nENDSEC\n0\nEOF\n";
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    EXPECT_NE(text.find(kNormalLayer), std::string::npos);
    EXPECT_EQ(occurrences(text, "  0\nLAYER\n"), 1u);

    // Each table's opening, in the order written: name, handle, owner "0", entry count.
    struct Table {
        const char* name;
        const char* handle;
        const char* count;
        bool bareZero;
    };
    const Table tables[] = {
        {"VPORT", "8", "     1", true},   {"LTYPE", "5", "    13", false}, {"LAYER", "2", "     3", false},
        {"STYLE", "3", "     1", false},  {"VIEW", "6", "     0", true},   {"UCS", "7", "     0", true},
        {"APPID", "9", "     1", false},  {"DIMSTYLE", "A", "     1", false},
        {"BLOCK_RECORD", "1", "     2", false},
    };
    std::size_t at = 0;
    for (const Table& t : tables) {
        const std::string opening = std::string(t.bareZero ? "\n0\n" : "\n  0\n") + "TABLE\n  2\n" + t.name +
                                    "\n  5\n" + t.handle + "\n330\n0\n100\nAcDbSymbolTable\n 70\n" + t.count + "\n";
        const std::size_t p = text.find(opening, at);
        ASSERT_NE(p, std::string::npos) << t.name << " table missing or out of order";
        at = p + 1;
    }
    EXPECT_EQ(occurrences(text, "\nTABLE\n"), 9u);
    EXPECT_EQ(occurrences(text, "\nENDTAB\n"), 9u);
    // The tables without records close right after their count.
    EXPECT_NE(text.find("\n0\nTABLE\n  2\nVIEW\n  5\n6\n330\n0\n100\nAcDbSymbolTable\n 70\n     0\n  0\nENDTAB\n"),
              std::string::npos);
    EXPECT_NE(text.find("\n0\nTABLE\n  2\nUCS\n  5\n7\n330\n0\n100\nAcDbSymbolTable\n 70\n     0\n  0\nENDTAB\n"),
              std::string::npos);
}

TEST_F(DxfWriteTest, everyLineIsAGroupPairWithCodesInThreeColumnsButTheStatedBareOnes)
{
    buildTwoLayerDrawing();
    const std::vector<std::string> lines = linesOf(exported());
    ASSERT_EQ(lines.size() % 2, 0u);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "EOF");
    int bareZeros = 0, bareTwos = 0;
    for (std::size_t i = 0; i < lines.size(); i += 2) {
        const std::string& c = lines[i];
        if (c == "0") {
            ++bareZeros;
            continue;
        }
        if (c == "2") {
            ++bareTwos;
            continue;
        }
        // The header's point codes of $INSBASE and the "9" and "10" of $EXTMIN.
        if (c == "9" || c == "10" || c == "20" || c == "30")
            continue;
        ASSERT_EQ(c.size(), 3u) << "line " << i + 1 << ": \"" << c << "\"";
        const std::size_t digits = c.find_first_not_of(' ');
        ASSERT_NE(digits, std::string::npos);
        EXPECT_EQ(c.find_first_not_of("0123456789", digits), std::string::npos) << "line " << i + 1;
    }
    // The header's opening, the four sections of the export (open, close), the end
    // marker, and the VPORT, VIEW and UCS openings.
    EXPECT_EQ(bareZeros, 1 + 4 + 4 + 1 + 3);
    EXPECT_EQ(bareTwos, 4);
}

TEST_F(DxfWriteTest, theViewportFollowsTheCameraOriginAndTheVisibleWidth)
{
    struct Case {
        double x, y;
        int screenWidth;
        float zoom;
        const char* x10;
        const char* y20;
        const char* width40;
    };
    const Case cases[] = {
        {12.5, -3.25, 800, 1.0f, "12.500000", "-3.250000", "800.000000"},
        {0, 0, 801, 2.0f, "0.000000", "0.000000", "1600.000000"},  // -400 .. 400
        {-1000.125, 7.0, 640, 0.5f, "-1000.125000", "7.000000", "320.000000"},
    };
    for (const Case& c : cases) {
        reset();
        draw = std::make_unique<CDraw>();
        draw->cam.zoom(c.zoom);
        draw->cam.camor = CVector(c.x, c.y, 55, 1);
        CVector::setScreen(c.screenWidth, 480);
        const std::string text = section(exported(), "TABLES");
        const std::string head = std::string("  0\nVPORT\n  5\n29\n330\n8\n100\nAcDbSymbolTableRecord\n") +
                                 "100\nAcDbViewportTableRecord\n  2\n*Active\n 70\n     0\n 10\n" + c.x10 +
                                 "\n 20\n" + c.y20 + "\n 11\n1.0\n 21\n1.0\n 12\n0\n 22\n0\n";
        EXPECT_NE(text.find(head), std::string::npos) << c.x10;
        EXPECT_NE(text.find(std::string("\n 37\n0.0\n 40\n") + c.width40 + "\n 42\n50.0\n"), std::string::npos)
            << c.width40;
        // The camera's z is not written, nor an aspect ratio.
        EXPECT_EQ(text.find("\n 30\n"), std::string::npos);
        EXPECT_EQ(text.find("\n 41\n"), text.find("\n 41\n1.0\n 50\n"));  // only the text style's 41
    }
}

TEST_F(DxfWriteTest, layersAreWrittenInOrderWithNameHandleColourAndLineType)
{
    buildTwoLayerDrawing();
    const std::string text = exported();
    // The count stays 3; the hidden layer of colour 3 is written off (its colour's
    // negative) and, locked, with flag 4.
    const std::string table = "  0\nTABLE\n  2\nLAYER\n  5\n2\n330\n0\n100\nAcDbSymbolTable\n 70\n     3\n" +
                              kNormalLayer +
                              "  0\nLAYER\n  5\nC1\n330\n2\n100\nAcDbSymbolTableRecord\n100\nAcDbLayerTableRecord\n"
                              "  2\nwalls\n 70\n     4\n 62\n    -3\n  6\nLT_1\n370\n    -3\n"
                              "  0\nENDTAB\n";
    EXPECT_NE(text.find(table), std::string::npos);
}

TEST_F(DxfWriteTest, layerRecordHandlesAreUniqueAndNoneIsNullOrAFixedHandle)
{
    // Layers added through the programmatic interface all carry handle 1 (the
    // BLOCK_RECORD table's), the default layer 0.
    for (int i = 0; i < 17; ++i) {
        std::string name = "L" + std::to_string(i), type = "LT_2";
        draw->AddLayer(name, 0, 1, type, 0);
    }
    const std::vector<std::string> lines = linesOf(exported());
    std::vector<std::string> handles;
    for (std::size_t i = 0; i + 3 < lines.size(); i += 2)
        if (lines[i] == "  0" && lines[i + 1] == "LAYER" && lines[i + 2] == "  5")
            handles.push_back(lines[i + 3]);
    ASSERT_EQ(handles.size(), 18u);
    EXPECT_EQ(handles[1], "C1");
    EXPECT_EQ(handles[17], "C11");  // hexadecimal: the 18th layer
    const std::vector<std::string> fixed = {"0",  "1",  "2",  "3",  "5",  "6",  "7",  "8",  "9",  "A",
                                            "C",  "D",  "F",  "11", "12", "14", "15", "16", "1F", "20",
                                            "21", "22", "27", "29", "46", "69", "78", "79", "7A", "7B",
                                            "7C", "7D", "7E", "7F"};
    for (const std::string& h : handles) {
        EXPECT_EQ(std::count(handles.begin(), handles.end(), h), 1) << h;
        EXPECT_EQ(std::find(fixed.begin(), fixed.end(), h), fixed.end()) << h;
    }
}

TEST_F(DxfWriteTest, constantTablesHoldTheirRecords)
{
    const std::string text = exported();
    EXPECT_EQ(occurrences(text, "  0\nLTYPE\n"), 19u);
    // The pens' patterns under the names other programs draw, in millimetres.
    EXPECT_NE(text.find("  0\nLTYPE\n  5\n7C\n330\n5\n100\nAcDbSymbolTableRecord\n100\nAcDbLinetypeTableRecord\n"
                        "  2\nDASHED\n 70\n     0\n  3\nDashed __ __ __\n 72\n    65\n 73\n     2\n 40\n6.35\n"
                        " 49\n4.7625\n 74\n     0\n 49\n-1.5875\n 74\n     0\n  0\nLTYPE\n"),
              std::string::npos);
    const std::string d = "0.1250000037252903";
    const std::string lt10 = "  0\nLTYPE\n  5\n74\n330\n5\n100\nAcDbSymbolTableRecord\n100\nAcDbLinetypeTableRecord\n"
                             "  2\nLT_10\n 70\n     0\n  3\nComments\n 72\n    65\n 73\n     4\n 40\n0.9444444626569748\n"
                             " 49\n" + d + "\n 74\n     0\n 49\n-0.1805555634200573\n 74\n     0\n"
                             " 49\n0.375\n 74\n     0\n 49\n-0.2638888955116272\n 74\n     0\n  0\nLTYPE\n  5\n75\n";
    EXPECT_NE(text.find(lt10), std::string::npos);
    EXPECT_NE(text.find("  2\nContinuous\n 70\n     0\n  3\nSolid line\n 72\n    65\n 73\n     0\n 40\n0.0\n  0\n"),
              std::string::npos);
    const std::string style = "  0\nSTYLE\n  5\n11\n330\n3\n100\nAcDbSymbolTableRecord\n100\nAcDbTextStyleTableRecord\n"
                              "  2\nStandard\n 70\n     0\n 40\n0.0\n 41\n1.0\n 50\n0.0\n 71\n     0\n 42\n2.5\n"
                              "  3\ntxt\n  4\n\n  0\nENDTAB\n";
    EXPECT_NE(text.find(style), std::string::npos);
    const std::string appid = "  0\nAPPID\n  5\n12\n330\n9\n100\nAcDbSymbolTableRecord\n100\nAcDbRegAppTableRecord\n"
                              "  2\nACAD\n 70\n     0\n  0\nENDTAB\n";
    EXPECT_NE(text.find(appid), std::string::npos);
    const std::string dim = "100\nAcDbSymbolTable\n 70\n     1\n100\nAcDbDimStyleTable\n  0\nDIMSTYLE\n105\n27\n330\nA\n"
                            "100\nAcDbSymbolTableRecord\n100\nAcDbDimStyleTableRecord\n  2\nISO-25\n 70\n     0\n"
                            " 41\n2.5\n 42\n0.625\n 43\n3.75\n 44\n1.25\n 73\n     0\n 74\n     0\n 77\n     1\n"
                            " 78\n     8\n140\n2.5\n141\n2.5\n143\n0.03937007874016\n147\n0.625\n171\n     3\n"
                            "172\n     1\n178\n     0\n271\n     2\n272\n     2\n274\n     3\n278\n    44\n"
                            "283\n     0\n284\n     8\n340\n11\n  0\nENDTAB\n";
    EXPECT_NE(text.find(dim), std::string::npos);
    const std::string blocks = "  0\nBLOCK_RECORD\n  5\n1F\n330\n1\n100\nAcDbSymbolTableRecord\n100\nAcDbBlockTableRecord\n"
                               "  2\n*Model_Space\n 70\n     0\n280\n     1\n281\n     0\n"
                               "  0\nBLOCK_RECORD\n  5\n78\n330\n1\n100\nAcDbSymbolTableRecord\n100\nAcDbBlockTableRecord\n"
                               "  2\n*Paper_Space\n 70\n     0\n280\n     1\n281\n     0\n  0\nENDTAB\n0\nENDSEC\n";
    EXPECT_NE(text.find(blocks), std::string::npos);
}

TEST_F(DxfWriteTest, entitiesComeInFigureOrderWhateverTheLayerAndTheSameTwice)
{
    buildTwoLayerDrawing();
    const std::string text = exported();
    const std::string entities = section(text, "ENTITIES");
    ASSERT_FALSE(entities.empty());
    const std::size_t line = entities.find("  0\nLINE\n");
    const std::size_t rect = entities.find("  0\nLWPOLYLINE\n");
    ASSERT_NE(line, std::string::npos);
    ASSERT_NE(rect, std::string::npos);
    EXPECT_LT(line, rect);
    EXPECT_EQ(occurrences(entities, "\n  0\n"), 2u);  // the two records and nothing else
    // The rectangle lies on the hidden, locked layer and is written all the same.
    EXPECT_NE(entities.find("  8\nwalls\n", rect), std::string::npos);
    EXPECT_EQ(exported(), text);
}

// ---- the header, classes and block writers ----------------------------------------------

TEST(DxfHeaderTest, theHeaderHoldsEveryVariableOnceThenTheClasses)
{
    const std::string text = written([](CStdioFile& f) { initdxf(f); });
    EXPECT_EQ(text.rfind("0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1024\n  9\n$ACADMAINTVER\n 70\n     6\n"
                         "  9\n$DWGCODEPAGE\n  3\nANSI_1252\n  9\n$INSBASE\n10\n0.0\n20\n0.0\n30\n0.0\n"
                         "9\n$EXTMIN\n10\n1.000000000000000E+20\n 20\n1.000000000000000E+20\n"
                         " 30\n1.000000000000000E+20\n  9\n$EXTMAX\n 10\n-1.000000000000000E+20\n",
                         0),
              0u);
    const std::vector<std::string> lines = linesOf(text);
    std::vector<std::string> names;
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2)
        if (lines[i] == "  9" || lines[i] == "9")
            names.push_back(lines[i + 1]);
    EXPECT_EQ(names.size(), 249u);
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::unique(sorted.begin(), sorted.end()), sorted.end()) << "a variable written twice";
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.back(), "$SHADOWPLANELOCATION");

    // A sample of variables across the value table: integers in six columns,
    // reals and texts as they are.
    const char* samples[] = {
        "  9\n$DIMSTYLE\n  2\nISO-25\n",
        "  9\n$HANDSEED\n  5\nBA\n",
        "  9\n$CECOLOR\n 62\n   256\n",
        "  9\n$LIMMAX\n 10\n420.0\n 20\n297.0\n",
        "  9\n$UCSYDIR\n 10\n0.0\n 20\n1.0\n 30\n0.0\n",
        "  9\n$DIMBLK\n  1\n\n",
        "  9\n$TIMEZONE\n 70\n -8000\n",
        "  9\n$TREEDEPTH\n 70\n  3020\n",
        "  9\n$CELWEIGHT\n370\n    -1\n",
        "  9\n$SORTENTS\n280\n   127\n",
        "  9\n$CMATERIAL\n347\n44\n",
        "  9\n$TDINDWG\n 40\n0.0000000116\n",
        "  9\n$DIMJOGANG\n 40\n0.7853981633974483\n",
    };
    for (const char* s : samples)
        EXPECT_NE(text.find(s), std::string::npos) << s;
    for (const char* guid : {"$FINGERPRINTGUID", "$VERSIONGUID"}) {
        const auto it = std::find(lines.begin(), lines.end(), guid);
        ASSERT_TRUE(it != lines.end() && it + 2 < lines.end());
        EXPECT_EQ(*(it + 1), "  2");
        const std::string& g = *(it + 2);
        EXPECT_EQ(g.size(), 38u);
        EXPECT_TRUE(g.front() == '{' && g.back() == '}') << g;
    }

    EXPECT_NE(text.find("  0\nENDSEC\n  0\nSECTION\n  2\nCLASSES\n  0\nCLASS\n  1\nACDBDICTIONARYWDFLT\n"),
              std::string::npos);
    EXPECT_NE(text.find("  0\nCLASS\n  1\nVISUALSTYLE\n  2\nAcDbVisualStyle\n  3\nObjectDBX Classes\n"
                        " 90\n     4095\n 91\n        4\n280\n     0\n281\n     0\n"),
              std::string::npos);
    EXPECT_NE(text.find("  0\nCLASS\n  1\nSUN\n  2\nAcDbSun\n  3\nSCENEOE\n 90\n     1153\n"), std::string::npos);
    EXPECT_EQ(occurrences(text, "  0\nCLASS\n"), 6u);
    const std::string end = "  1\nDICTIONARYVAR\n  2\nAcDbDictionaryVar\n  3\nObjectDBX Classes\n 90\n        0\n"
                            " 91\n        4\n280\n     0\n281\n     0\n  0\nENDSEC\n";
    ASSERT_GE(text.size(), end.size());
    EXPECT_EQ(text.substr(text.size() - end.size()), end);
    EXPECT_EQ(written([](CStdioFile& f) { initdxf(f); }), text);
}

TEST(DxfHeaderTest, blockDefinitionsAreTheTwoSpacesOnLayerZeroWithoutASection)
{
    const std::string expected =
        "  0\nBLOCK\n  5\n20\n330\n1F\n100\nAcDbEntity\n  8\n0\n100\nAcDbBlockBegin\n  2\n*Model_Space\n"
        " 70\n     0\n 10\n0.0\n 20\n0.0\n 30\n0.0\n  3\n*Model_Space\n  1\n*Model_Space\n"
        "  0\nENDBLK\n  5\n21\n330\n1F\n100\nAcDbEntity\n  8\n0\n100\nAcDbBlockEnd\n"
        "  0\nBLOCK\n  5\n7A\n330\n78\n100\nAcDbEntity\n 67\n     1\n  8\n0\n100\nAcDbBlockBegin\n"
        "  2\n*Paper_Space\n 70\n     0\n 10\n0.0\n 20\n0.0\n 30\n0.0\n  3\n*Paper_Space\n  1\n*Paper_Space\n"
        "  0\nENDBLK\n  5\n7B\n330\n78\n100\nAcDbEntity\n 67\n     1\n  8\n0\n100\nAcDbBlockEnd\n";
    EXPECT_EQ(written([](CStdioFile& f) { writedxf_block_init(f); }), expected);
}

// The drawing of the reader checks: lines, an open polyline, a rectangle and a group
// of a line and a rectangle, on the default layer and "walls". The figures keep the
// handles a new drawing gives them ("0", "1", ...).
void buildMixedDrawing(CDraw& draw)
{
    draw.AddLine(0, 0, 100, 50);
    draw.AddLine({CVector(0, 0, 0, 1), CVector(10.5, 0, 0, 1), CVector(10.5, -3, 0, 1)});
    draw.currlayer = draw.veclayer[1];
    draw.AddRectangle(CVector(10, 20, 0, 1), CVector(30, 5, 0, 1));
    draw.currlayer = draw.veclayer[0];
    draw.AddLine(-5, -5, -20, -40);
    draw.currlayer = draw.veclayer[1];
    draw.AddRectangle(CVector(-50, 0, 0, 1), CVector(-40, 10, 0, 1));
    draw.vs = {draw.fig[3], draw.fig[4]};
    draw.group(nullptr);
}

TEST_F(DxfWriteTest, handlesAreUniqueEveryReferenceIsInTheFileAndEntitiesAreInModelSpace)
{
    struct Case {
        const char* what;
        int extraLayers;  // 17 more layers take the layer handles into the C10 band
    };
    for (const Case& c : {Case{"two layers", 0}, Case{"nineteen layers", 17}}) {
        reset();
        draw = std::make_unique<CDraw>();
        addWallsLayer();
        for (int i = 0; i < c.extraLayers; ++i) {
            std::string name = "L" + std::to_string(i), type = "LT_2";
            draw->AddLayer(name, 0, 1, type, 0);
        }
        buildMixedDrawing(*draw);
        std::vector<std::string> own;
        for (int i = 0; i < draw->fit; ++i)
            own.push_back(draw->fig[size_t(i)]->handle);
        const std::string text = exported();

        // Handles are given under 5 (105 for the dimension style); pointers use the
        // codes 330-369 and 390-399. The header's 5 is $HANDSEED, not a handle given.
        const std::string header = section(text, "HEADER");
        ASSERT_FALSE(header.empty()) << c.what;
        const std::vector<std::pair<int, std::string>> pairs = pairsOf(text.substr(header.size()));
        std::vector<std::uint64_t> given;
        std::vector<std::string> pointers;
        for (const auto& [code, value] : pairs) {
            if (code == 5 || code == 105) {
                ASSERT_EQ(value.find_first_not_of("0123456789ABCDEF"), std::string::npos) << c.what << ": " << value;
                given.push_back(std::stoull(value, nullptr, 16));
            } else if ((code >= 330 && code <= 369) || (code >= 390 && code <= 399)) {
                pointers.push_back(value);
            }
        }
        std::vector<std::uint64_t> sorted = given;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << c.what << ": a handle twice";
        EXPECT_EQ(std::count(given.begin(), given.end(), 0u), 0) << c.what << ": the null handle given";
        for (const std::string& p : pointers) {
            if (p == "0")  // tables and the root dictionary are owned by nobody
                continue;
            EXPECT_NE(std::find(given.begin(), given.end(), std::stoull(p, nullptr, 16)), given.end())
                << c.what << ": " << p << " is named but not in the file";
        }
        const std::size_t seed = header.find("$HANDSEED\n  5\n");
        ASSERT_NE(seed, std::string::npos);
        const std::uint64_t handseed = std::stoull(header.substr(seed + 14), nullptr, 16);
        EXPECT_GT(handseed, sorted.back()) << c.what;

        // Five entity records, all owned by the model-space block record, none
        // flagged for paper space.
        const std::vector<std::pair<int, std::string>> entities = pairsOf(section(text, "ENTITIES"));
        int records = 0;
        for (std::size_t i = 0; i < entities.size(); ++i) {
            const auto& [code, value] = entities[i];
            if (code == 0 && (value == "LINE" || value == "LWPOLYLINE")) {
                ++records;
                ASSERT_LT(i + 2, entities.size());
                EXPECT_EQ(entities[i + 2], std::make_pair(330, std::string("1F"))) << c.what;
            }
            EXPECT_NE(code, 67) << c.what;
        }
        EXPECT_EQ(records, 5) << c.what;

        // The figures keep their own handles.
        for (int i = 0; i < draw->fit; ++i)
            EXPECT_EQ(draw->fig[size_t(i)]->handle, own[size_t(i)]) << c.what;
    }
}

// Writes the drawings for check_dxf_export.py, which reads and audits them with ezdxf:
// export.dxf is the export of the mixed drawing; header.dxf is the full header writer
// with the tables and blocks, a file with every header variable. The files go to
// $ZAR_DXF_OUT (set by ctest), else to the temporary folder.
TEST_F(DxfWriteTest, ExportForAnIndependentReader)
{
    const char* dir = std::getenv("ZAR_DXF_OUT");
    const fs::path out = dir && *dir ? fs::path(dir) : fs::temp_directory_path() / "zar_dxf_export";
    fs::create_directories(out);
    addWallsLayer();
    buildMixedDrawing(*draw);
    ASSERT_EQ(draw->fit, 4);
    EXPECT_EQ(draw->fig[0]->handle, "0");  // the null handle, were it written
    draw->cam.camor = CVector(12.5, -3.25, 10, 1);
    CVector::setScreen(640, 480);
    std::ofstream(out / "export.dxf", std::ios::binary) << exported();
    const std::string full = written([&](CStdioFile& f) {
        initdxf(f);
        f.WriteString("  0\nSECTION\n  2\nTABLES\n");
        writedxf_table_vport(f, draw->cam);
        writedxf_table_linetype(f);
        writedxf_table_layer(f, draw->veclayer);
        writedxf_table_style(f);
        writedxf_table_view(f);
        writedxf_table_ucs(f);
        writedxf_table_appid(f);
        writedxf_table_dim(f);
        writedxf_table_block(f);
        f.WriteString("  0\nENDSEC\n  0\nSECTION\n  2\nBLOCKS\n");
        writedxf_block_init(f);
        f.WriteString("  0\nENDSEC\n  0\nEOF\n");
    });
    std::ofstream(out / "header.dxf", std::ios::binary) << full;
}

}  // namespace
