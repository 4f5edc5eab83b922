// The DXF entity of the straight-segment figures: a single segment is a LINE, any
// other chain an LWPOLYLINE, both in model space, a closed chain with its first
// vertex repeated; during an export the records take the export's handles. Expected texts are written out by hand, group codes
// right-aligned in three columns and reals with six decimals and a decimal point.
// DxfExport.* also writes a small drawing that tests/figures/check_dxf.py reads
// back with an independent DXF reader (ezdxf).
#include "support/EntitiesDxf.h"
#include "figures/LineFixture.h"

#include "figures/DxfWriter.h"
#include "platform/StdioFile.h"

#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <locale>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs write on a new text file and answers the file's bytes.
template <class Write>
std::string written(Write write)
{
    const fs::path p = fs::temp_directory_path() /
                       ("linedxf_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                        ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".dxf");
    {
        CStdioFile f(p.string().c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeText);
        write(f);
        f.Close();
    }
    std::string s = readAll(p);
    fs::remove(p);
    return s;
}

std::string dxfOf(CLine& l)
{
    return written([&](CStdioFile& f) { l.savefiledxf(f); });
}

// A decimal comma for every stream made after it is installed.
struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

const char* const kLine =
    "  0\nLINE\n"
    "  5\n2A\n"
    "330\n1F\n"
    "100\nAcDbEntity\n"
    "  8\nwalls\n"
    "  6\nLT_0\n"
    " 62\n     7\n"
    "420\n        0\n"
    "370\n    -3\n"
    "100\nAcDbLine\n"
    " 10\n1.5\n"
    " 20\n-2.25\n"
    " 30\n3.0\n"
    " 11\n1000.0\n"
    " 21\n0.125\n"
    " 31\n-7.0\n";

TEST_F(LineTest, aSingleSegmentIsALineEntity)
{
    CLine l(P(1.5, -2.25, 3), P(1000, 0.125, -7));
    l.handle = "2A";
    l.layer.setName("walls");
    EXPECT_EQ(dxfOf(l), kLine);
}

TEST_F(LineTest, numbersKeepTheirDecimalPointInAnyLocale)
{
    const std::locale before = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    // A C locale with a decimal comma too, where the system has one.
    const std::string cBefore = std::setlocale(LC_NUMERIC, nullptr);
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"})
        if (std::setlocale(LC_NUMERIC, name))
            break;
    CLine l(P(1.5, -2.25, 3), P(1000, 0.125, -7));
    l.handle = "2A";
    l.layer.setName("walls");
    const std::string text = dxfOf(l);
    std::setlocale(LC_NUMERIC, cBefore.c_str());
    std::locale::global(before);
    EXPECT_EQ(text, kLine);
    EXPECT_EQ(dxf::real(1234567.5), "1234567.500000");
    EXPECT_EQ(dxf::real(-0.0000004), "-0.000000");
}

TEST_F(LineTest, aPolylineInOnePlaneIsAnLwPolylineAtItsElevation)
{
    CLine l({P(0, 0, 5), P(10.5, 0, 5), P(10.5, -3, 5)});
    l.handle = "3";
    l.layer.setName("0");
    EXPECT_EQ(dxfOf(l),
              "  0\nLWPOLYLINE\n"
              "  5\n3\n"
              "330\n1F\n"
              "100\nAcDbEntity\n"
              "  8\n0\n"
              "  6\nLT_0\n 62\n     7\n420\n        0\n370\n    -3\n"
              "100\nAcDbPolyline\n"
              " 90\n3\n"
              " 70\n   128\n"
              " 43\n0.0\n"
              " 38\n5.0\n"
              " 10\n0.0\n 20\n0.0\n"
              " 10\n10.5\n 20\n0.0\n"
              " 10\n10.5\n 20\n-3.0\n");
}

TEST_F(LineTest, aPolylineOfSeveralHeightsIsA3dPolylineKeepingThem)
{
    CLine l({P(0, 0, 5), P(10.5, 0, 5), P(10.5, -3, 9)});
    l.handle = "3";
    l.layer.setName("0");
    const std::string text = dxfOf(l);
    EXPECT_EQ(text.rfind("  0\nPOLYLINE\n", 0), 0u) << text;
    EXPECT_NE(text.find("100\nAcDb3dPolyline\n"), std::string::npos);
    EXPECT_NE(text.find(" 70\n     8\n"), std::string::npos);
    for (const char* vertex : {" 10\n0.0\n 20\n0.0\n 30\n5.0\n",
                               " 10\n10.5\n 20\n-3.0\n 30\n9.0\n"})
        EXPECT_NE(text.find(vertex), std::string::npos) << vertex;
    EXPECT_NE(text.find("  0\nSEQEND\n"), std::string::npos);
}

TEST_F(LineTest, aClosedChainRepeatsItsFirstVertex)
{
    struct Case {
        std::vector<CVector> pts;
        bool close;
        std::string count;
        int pairs;
    };
    const std::vector<Case> cases = {
        {{P(0, 0), P(4, 0), P(4, 3), P(0, 3)}, true, "5", 5},   // a closed quadrilateral
        {{P(0, 0), P(4, 0), P(4, 3)}, true, "4", 4},            // a closed triangle
        {{P(0, 0), P(4, 0), P(4, 3), P(0, 3)}, false, "4", 4},  // the open chain
    };
    for (const Case& c : cases) {
        CLine l(c.pts);
        if (c.close)
            l.mesh.Close();
        l.handle = "9";
        const std::string text = dxfOf(l);
        EXPECT_NE(text.find(" 90\n" + c.count + "\n"), std::string::npos) << text;
        size_t pairs = 0;
        for (size_t at = text.find(" 10\n"); at != std::string::npos; at = text.find(" 10\n", at + 1))
            ++pairs;
        EXPECT_EQ(pairs, size_t(c.pairs)) << c.count;
        if (c.close) {  // ends with the first vertex again
            const std::string first = " 10\n0.0\n 20\n0.0\n";
            EXPECT_EQ(text.substr(text.size() - first.size()), first) << c.count;
        }
    }
}

TEST_F(LineTest, anEmptyLineWritesAPolylineWithNoVertices)
{
    // The count says how many vertex pairs follow: none.
    CLine l;
    l.handle = "5";
    const std::string text = dxfOf(l);
    EXPECT_EQ(text.substr(0, 15), "  0\nLWPOLYLINE\n");
    EXPECT_NE(text.find(" 90\n0\n"), std::string::npos);
    EXPECT_EQ(text.find(" 10\n"), std::string::npos);
}

TEST_F(LineTest, duringAnExportRecordsTakeTheNextHandlesAndTheFiguresKeepTheirOwn)
{
    // Three figures with the handles of a new drawing, two of them alike: the
    // records are numbered on from the scope's first handle, in hexadecimal.
    CLine a(P(0, 0), P(1, 1)), b({P(0, 0), P(1, 0), P(1, 1)}), c(P(2, 2), P(3, 3));
    a.handle = "0";
    b.handle = "1";
    c.handle = "1";
    std::string text;
    std::uint64_t seed = 0;
    {
        dxf::EntityHandles handles(0xFE);
        text = written([&](CStdioFile& f) {
            for (CLine* l : {&a, &b, &c})
                l->savefiledxf(f);
        });
        seed = handles.seed();
    }
    const std::size_t first = text.find("  0\nLINE\n  5\nFE\n330\n1F\n");
    const std::size_t second = text.find("  0\nLWPOLYLINE\n  5\nFF\n330\n1F\n");
    const std::size_t third = text.find("  0\nLINE\n  5\n100\n330\n1F\n");
    EXPECT_NE(first, std::string::npos) << text;
    EXPECT_NE(second, std::string::npos) << text;
    EXPECT_NE(third, std::string::npos) << text;
    EXPECT_TRUE(first < second && second < third);
    EXPECT_EQ(seed, 0x101u);
    EXPECT_EQ(a.handle, "0");
    EXPECT_EQ(b.handle, "1");
    EXPECT_EQ(c.handle, "1");
    // The scope has ended: a record written alone carries the figure's handle again.
    EXPECT_EQ(dxfOf(a).rfind("  0\nLINE\n  5\n0\n330\n", 0), 0u);
}

TEST_F(LineTest, groupWritingFormats)
{
    EXPECT_EQ(dxf::code(0), "  0");
    EXPECT_EQ(dxf::code(10), " 10");
    EXPECT_EQ(dxf::code(370), "370");
    EXPECT_EQ(dxf::integer(178, 6), "   178");
    EXPECT_EQ(dxf::integer(-3), "-3");
    EXPECT_EQ(dxf::real(1.5), "1.500000");
    EXPECT_EQ(dxf::real(2.0000005), "2.000001");  // nearest, like printf
    EXPECT_EQ(dxf::hex(0), "0");
    EXPECT_EQ(dxf::hex(31), "1F");
    EXPECT_EQ(dxf::hex(3088), "C10");
}

// Writes a drawing with the three kinds of chain for check_dxf.py, which knows the
// same coordinates. The file goes to $ZAR_DXF_OUT (set by ctest), else to the
// temporary folder.
TEST_F(LineTest, DxfExportForAnIndependentReader)
{
    const char* dir = std::getenv("ZAR_DXF_OUT");
    const fs::path out = dir && *dir ? fs::path(dir) : fs::temp_directory_path() / "zar_line_dxf";
    fs::create_directories(out);
    const fs::path file = out / "lines.dxf";

    CLine segment(P(1.5, -2.25, 3), P(1000, 0.125, -7));
    segment.handle = "2A";
    segment.layer.setName("walls");
    CLine open({P(0, 0), P(10.5, 0), P(10.5, -3)});
    open.handle = "2B";
    open.layer.setName("0");
    CLine closed({P(-1, -1), P(4, -1), P(4, 2.5), P(-1, 2.5)});
    closed.mesh.Close();
    closed.handle = "2C";
    closed.layer.setName("0");
    writeEntitiesDxf(file.string(), {&segment, &open, &closed});
    const std::string text = readAll(file);
    EXPECT_EQ(text.rfind("  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n", 0), 0u);
    EXPECT_NE(text.find(kLine), std::string::npos);
}

}  // namespace
