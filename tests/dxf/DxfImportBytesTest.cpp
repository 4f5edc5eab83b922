// The figures an import makes, saved as a drawing, give the bytes they have always
// given: a small file of every kind the reader makes (lines on two layers, a closed
// polyline with bulges, circles, arcs, one across 0 degrees, texts plain, turned, of a
// style and centred, a wrapped MTEXT of two paragraphs, a cubic spline) is imported
// with no DC and through the view's metric mapping, and each drawing's file is
// compared byte for byte with the one kept beside the fixture. A change to how the
// import builds its figures (faster sampling, a leaner text) must leave these files as
// they are. The texts' frames are measured with the fonts the test main loads by file,
// whatever the machine has besides. With ZAR_WRITE_GOLDEN set the test writes
// the files instead of comparing (for a deliberate change of what the import makes).
#include "support/FigureState.h"

#include "document/Draw.h"
#include "dxf/ParserDXF.h"
#include "platform/DC.h"
#include "platform/MemFile.h"
#include "platform/StdioFile.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

const fs::path kGolden = fs::path(ZAR_DXF_GOLDEN_DIR);

Bytes readBytes(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The fixture imported into a new drawing through dc (null: none), saved.
Bytes importedDrawing(CDC* dc, std::map<std::string, int>& kinds)
{
    resetFigureState();
    CDraw d;
    {
        CStdioFile f((kGolden / "mixed_import.dxf").string().c_str(), CFile::modeRead | CFile::typeText);
        CParserDxf reader;
        CString out;
        const DxfImportResult r = reader.executeFile(d, dc, f, out, false);
        EXPECT_EQ(r.parse, 0) << r.summary;
    }
    for (CFigure* f : d.fig)
        ++kinds[f->getName().toStdString()];
    CMemFile file;
    d.save(nullptr, file);
    return file.bytes();
}

class DxfImportBytesTest : public ::testing::Test {
protected:
    void TearDown() override { resetFigureState(); }
};

TEST_F(DxfImportBytesTest, ImportedFiguresSaveTheBytesTheyAlwaysSaved)
{
    QImage img(1100, 800, QImage::Format_RGB32);
    auto metric = CDC::fromImage(img);
    metric->SetMapMode(MM_LOMETRIC);
    struct Case {
        const char* golden;
        CDC* dc;
    };
    for (const Case& c : {Case{"mixed_import.tkd", nullptr}, Case{"mixed_import_metric.tkd", metric.get()}}) {
        SCOPED_TRACE(c.golden);
        std::map<std::string, int> kinds;
        const Bytes saved = importedDrawing(c.dc, kinds);
        // Every entity made its figure: 2 lines and the polyline, 4 circles and arcs, 4
        // texts, 1 curve.
        EXPECT_EQ(kinds, (std::map<std::string, int>{{"CLine", 3}, {"CCercle", 4}, {"CTextZar", 4}, {"CBezier", 1}}));
        const fs::path golden = kGolden / c.golden;
        if (std::getenv("ZAR_WRITE_GOLDEN")) {
            std::ofstream out(golden, std::ios::binary);
            out.write(reinterpret_cast<const char*>(saved.data()), std::streamsize(saved.size()));
            continue;
        }
        const Bytes kept = readBytes(golden);
        ASSERT_FALSE(kept.empty()) << golden << " is missing";
        size_t first = 0;
        while (first < saved.size() && first < kept.size() && saved[first] == kept[first])
            ++first;
        EXPECT_EQ(saved.size(), kept.size());
        EXPECT_EQ(first, std::min(saved.size(), kept.size())) << "the first differing byte";
    }
}

}  // namespace
