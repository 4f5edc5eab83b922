// The drawing of block placements the benchmarks of placements share: one block of 20
// entities (8 LINEs, 4 CIRCLEs, 4 ARCs, 4 LWPOLYLINEs with a bulge in a 10-unit square)
// placed by 10,000 INSERTs on a lattice 15 units apart, as the side-by-side harness
// writes it, and our import of it.
#pragma once

#include "document/Draw.h"
#include "dxf/ParserDXF.h"
#include "platform/StdioFile.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace inserts {

namespace fs = std::filesystem;

inline constexpr int kPlacements = 10000;

// The file of placements in the temporary folder, written once a run and removed at
// its end.
struct InsertsFile {
    std::string path;
    InsertsFile()
    {
        path = (fs::temp_directory_path() / ("zar_bench_inserts_" + std::to_string(::getpid()) + ".dxf")).string();
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (!f)
            return;
        const char* common = "100\nAcDbEntity\n  8\n0\n";
        std::fputs("  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n  9\n$INSUNITS\n 70\n4\n"
                   "  0\nENDSEC\n  0\nSECTION\n  2\nBLOCKS\n"
                   "  0\nBLOCK\n  5\n20\n100\nAcDbEntity\n  8\n0\n100\nAcDbBlockBegin\n  2\nPART\n"
                   " 70\n0\n 10\n0.0\n 20\n0.0\n 30\n0.0\n  3\nPART\n  1\n\n",
                   f);
        int h = 0x30;
        for (int k = 0; k < 8; ++k)
            std::fprintf(f,
                         "  0\nLINE\n  5\n%X\n%s100\nAcDbLine\n 10\n%.3f\n 20\n0.0\n 30\n0.0\n"
                         " 11\n%.3f\n 21\n10.0\n 31\n0.0\n",
                         h++, common, k * 1.25, 10 - k * 1.25);
        for (int k = 0; k < 4; ++k)
            std::fprintf(f,
                         "  0\nCIRCLE\n  5\n%X\n%s100\nAcDbCircle\n 10\n%.3f\n 20\n%.3f\n 30\n0.0\n 40\n%.3f\n",
                         h++, common, 2.5 + 5 * (k % 2), 2.5 + 5 * (k / 2), 1.0 + 0.25 * k);
        for (int k = 0; k < 4; ++k)
            std::fprintf(f,
                         "  0\nARC\n  5\n%X\n%s100\nAcDbCircle\n 10\n5.0\n 20\n5.0\n 30\n0.0\n"
                         " 40\n%.3f\n100\nAcDbArc\n 50\n%.1f\n 51\n%.1f\n",
                         h++, common, 3.0 + k, 90.0 * k, 90.0 * k + 60);
        for (int k = 0; k < 4; ++k)
            std::fprintf(f,
                         "  0\nLWPOLYLINE\n  5\n%X\n%s100\nAcDbPolyline\n 90\n3\n 70\n0\n"
                         " 10\n%.3f\n 20\n0.5\n 42\n0.4\n 10\n%.3f\n 20\n0.5\n 10\n%.3f\n 20\n3.0\n",
                         h++, common, k * 2.5, k * 2.5 + 2, k * 2.5 + 2);
        std::fputs("  0\nENDBLK\n  5\n21\n100\nAcDbEntity\n  8\n0\n100\nAcDbBlockEnd\n"
                   "  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n",
                   f);
        for (int i = 0; i < kPlacements; ++i)
            std::fprintf(f,
                         "  0\nINSERT\n  5\n%X\n%s100\nAcDbBlockReference\n  2\nPART\n"
                         " 10\n%.3f\n 20\n%.3f\n 30\n0.0\n",
                         0x1000 + i, common, double(i % 100) * 15, double(i / 100) * 15);
        std::fputs("  0\nENDSEC\n  0\nEOF\n", f);
        std::fclose(f);
    }
    ~InsertsFile()
    {
        std::error_code ec;
        fs::remove(path, ec);
    }
};

inline const std::string& insertsFile()
{
    static InsertsFile file;
    return file.path;
}

// Our import into a new drawing: the figures it made.
inline std::size_t importInserts(CDraw& d)
{
    CStdioFile file(insertsFile().c_str(), CFile::modeRead | CFile::typeText);
    CString out;
    CParserDxf reader;
    reader.executeFile(d, nullptr, file, out, false);
    return d.fig.size();
}

}  // namespace inserts
