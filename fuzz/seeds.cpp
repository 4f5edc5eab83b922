// Writes the seed corpus of the fuzz targets: drawings the program itself writes
// Writes the seed corpus of the fuzz targets: drawings the program itself writes
// (lines, a polyline, rectangles, a textured rectangle, a construction line, nested
// groups and dimensions, at each file version), each figure's record and each mesh record on
// their own, the DXF files of other programs from the test data folder, and command
// lines of every form the console takes.
//   fuzz_seeds <corpus folder> [<DXF folder>]
// The corpus folder gets one sub-folder per target: store, figure, mesh, dxf_scanner, script.
#include "FuzzSupport.h"

#include "annotation/Dim.h"
#include "annotation/DimL.h"
#include "document/Draw.h"
#include "figures/LibS.h"
#include "figures/Line.h"
#include "figures/QLine.h"
#include "figures/Rectangle.h"
#include "platform/File.h"
#include "platform/MemFile.h"

#include <QImage>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

CVector P(double x, double y) { return CVector(x, y, 0, 1); }

void writeBytes(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<uint8_t> withPrefix(std::vector<uint8_t> prefix, const std::vector<uint8_t>& rest)
{
    prefix.insert(prefix.end(), rest.begin(), rest.end());
    return prefix;
}

std::vector<uint8_t> le32(int32_t v)
{
    const uint32_t u = uint32_t(v);
    return {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)};
}

CRectangle* rectangle(CVector a, CVector b)
{
    auto* r = new CRectangle();
    r->setPtsBegin(a);
    r->setMove(true, (a + b) / 2);
    r->create(b);
    r->updatecore();
    return r;
}

// The drawings of the corpus, built anew for each version.
std::vector<std::pair<std::string, void (*)(CDraw&, const std::string&)>> drawings()
{
    return {
        {"empty", [](CDraw&, const std::string&) {}},
        {"line", [](CDraw& d, const std::string&) { d.create(new CLine(P(0, 0), P(100, 40)), -1); }},
        {"polyline", [](CDraw& d, const std::string&) {
             d.create(new CLine(std::vector<CVector>{P(0, 0), P(30, 10), P(60, -20), P(90, 5)}), -1);
         }},
        {"rectangle", [](CDraw& d, const std::string&) { d.create(rectangle(P(10, 10), P(60, 35)), -1); }},
        {"textured", [](CDraw& d, const std::string& picture) {
             CRectangle* r = rectangle(P(-20, -20), P(20, 10));
             r->setTexture(picture.c_str(), nullptr);
             d.create(r, -1);
         }},
        {"qline", [](CDraw& d, const std::string&) { d.create(new CQLine(), -1); }},
        {"group", [](CDraw& d, const std::string&) {
             FLAYER a;
             a.name = "A";
             a.handle = 1;
             d.veclayer.push_back(a);
             CLine* line = new CLine(P(0, 0), P(100, 40));
             line->extras().myinfo.name = "door";
             d.create(line, -1);
             CRectangle* rect = rectangle(P(10, 10), P(60, 35));
             d.create(rect, -1);
             rect->setLayer(a);
             auto* inner = new CLibS();
             inner->add(line);
             inner->add(rect);
             inner->updatecore();
             auto* outer = new CLibS();
             outer->add(inner);
             outer->add(line);
             outer->updatecore();
             delete inner;
             d.create(outer, -1);
         }},
        {"dimensions", [](CDraw& d, const std::string&) {
             // A horizontal dimension, an outer-arrow one, and a group holding a
             // dimension as its child.
             d.create(new CLine(P(0, 0), P(100, 40)), -1);
             auto* h = new CDim();
             h->setstyle("DimH");
             h->setPtsBegin(P(0, 0));
             h->create(P(100, 40));
             h->getCharge(nullptr);
             d.create(h, -1);
             auto* l = new CDimL();
             l->setstyle("DimLV");
             l->setPtsBegin(P(0, 0));
             l->create(P(30, 40));
             l->getCharge(nullptr);
             d.create(l, -1);
             auto* inner = new CDim();
             inner->setstyle("DimV");
             inner->setPtsBegin(P(10, 10));
             inner->create(P(40, 70));
             inner->getCharge(nullptr);
             auto* group = new CLibS();
             group->elem.push_back(inner);  // kept as the dimension it is, not a copy
             group->iter = 1;
             group->updatecore();
             d.create(group, -1);
         }},
    };
}

// The command lines of the script target's seeds.
std::vector<const char*> scriptSeeds()
{
    return {"line <0,0> <150,150> <500,0>", "rect <0,0> <5,5> circle <10,10> 2*3", "line 10<90 @<5,0> @@<1,1>",
            "arc <0,0> 100 0 90 arc <0,0> <500,0> 3.14159 arc <0,0> <500,0> <300,200> arc <0,0> <500,0>",
            "spline <0,0> <150,300> <500,0>", "spline2 <0,0> <1,1> <2,0> <3,1> [0 0 0 0 1 1 1 1]",
            "move <5,5> moveto <0,0> movenode <1,1> 0 movenodeto <2,2> 1",
            "rotate <0,0> 45 3 rotate 2*3 4 scale <0,0> 2 1 scale 2 0 scale2 1.5",
            "offset 5 breakcurve 1 2", "angcopy <0,0> 45 4 1 0 polarcopy <0,0> 45 4 1 0 arraycopy 3 200 4 400 1 0",
            "lookat <0,0> <1,1> rotatecam 3 0.5 swivel 1 0.5 movecam <200,300> zoom 8 - 4 - 2",
            "delete 0 help help arc qline <0,0> <1,1> ellipse <0,0> 5", "zoom 2*3-1 error22 pi"};
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <corpus folder> [<DXF folder>]\n", argv[0]);
        return 2;
    }
    zarfuzz::startApplication();
    const fs::path root = argv[1];
    for (const char* sub : {"store", "figure", "mesh", "dxf_scanner", "script"}) {
        fs::remove_all(root / sub);
        fs::create_directories(root / sub);
    }

    // A 3 x 2 picture for the textured rectangle's texels.
    const std::string picture = (root / "texture.png").string();
    QImage img(3, 2, QImage::Format_RGB32);
    img.fill(Qt::red);
    img.setPixel(1, 0, qRgb(0, 0, 255));
    img.save(QString::fromStdString(picture));

    for (int version = 0; version <= 2; ++version) {
        for (const auto& [name, build] : drawings()) {
            zarfuzz::resetState(version);
            CDraw d;
            build(d, picture);
            d.version = version;
            CMemFile file;
            d.save(nullptr, file);
            const std::string stem = name + "-v" + std::to_string(version);
            writeBytes(root / "store" / (stem + ".tkd"), file.bytes());

            CMesh::setDocumentVersion(version);
            for (size_t i = 0; i < d.fig.size(); ++i) {
                CFigure* f = d.fig[i];
                CMemFile record, mesh;
                f->savefile(record);
                f->mesh.savefile(mesh);
                const std::string id = stem + "-" + std::to_string(i);
                writeBytes(root / "figure" / (id + ".rec"),
                           withPrefix(withPrefix({uint8_t(version)}, le32(CLibS::figtypeOf(*f))), record.bytes()));
                writeBytes(root / "mesh" / (id + ".mesh"), withPrefix({uint8_t(version)}, mesh.bytes()));
            }
        }
    }
    fs::remove(picture);

    // Command lines of every form the console takes, one per seed.
    int seed = 0;
    for (const char* line : scriptSeeds())
        writeBytes(root / "script" / ("command-" + std::to_string(seed++) + ".txt"),
                   std::vector<uint8_t>(line, line + std::strlen(line)));

    if (argc > 2 && fs::is_directory(argv[2])) {
        for (const auto& e : fs::directory_iterator(argv[2])) {
            std::string ext = e.path().extension().string();
            for (char& c : ext)
                c = char(std::tolower(static_cast<unsigned char>(c)));
            if (e.is_regular_file() && ext == ".dxf")
                fs::copy_file(e.path(), root / "dxf_scanner" / e.path().filename(), fs::copy_options::overwrite_existing);
        }
    }
    // RTF texts for the RTF reader: groups, control words with parameters, escapes,
    // tables, binary runs and a picture.
    fs::remove_all(root / "rtf_reader");
    fs::create_directories(root / "rtf_reader");
    const char* rtf[] = {
        ("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Helvetica;}}{\\colortbl;\\red255\\green0\\blue0;}"
         "\\paperw12240\\margl1800\\f0\\fs24 {\\b Title}\\par\\pard\\li-720\\fi360\\qj caf\\'e9 \\tab end\\par}"),
        "{\\rtf1{\\*\\generator writer;}{\\info{\\title T}{\\author A}}\\plain\\i x\\i0\\u y\\sectd\\cols2\\sbkodd z}",
        "{\\rtf1{\\pict\\bin4 {{}}\\bin2 ab}\\{\\}\\\\ \\ldblquote q\\rdblquote\\\n}",
    };
    for (std::size_t i = 0; i < std::size(rtf); ++i) {
        const std::string text = rtf[i];
        writeBytes(root / "rtf_reader" / ("seed" + std::to_string(i) + ".rtf"),
                   std::vector<uint8_t>(text.begin(), text.end()));
    }
    // Edit scripts: each kind of edit once after two lines, then all of them in turn.
    fs::remove_all(root / "draw_edit");
    fs::create_directories(root / "draw_edit");
    const std::vector<uint8_t> twoLines = {0, 0x80, 0, 0x80, 0, 0x90, 0, 0x80, 0, 0, 0x80, 0, 0x80, 0, 0x80, 0, 0x90, 0};
    std::vector<uint8_t> all = twoLines;
    for (uint8_t kind = 0; kind < 16; ++kind) {
        const std::vector<uint8_t> edit = {kind, 1, 0x81, 0, 0x7f, 0x40, 0x82, 0x10, 0x7e, 0, 0x3f, 0x80, 0x85, 0};
        std::vector<uint8_t> one = twoLines;
        one.insert(one.end(), edit.begin(), edit.end());
        all.insert(all.end(), edit.begin(), edit.end());
        writeBytes(root / "draw_edit" / ("edit-" + std::to_string(kind) + ".bin"), one);
    }
    writeBytes(root / "draw_edit" / "all.bin", all);
    return 0;
}
