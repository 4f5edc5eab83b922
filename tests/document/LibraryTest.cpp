// The symbol library and blocks: the library tree's listings, placing symbols from
// blocks and from library drawing files, the block operations of the DXF reader, and
// adding and removing symbols of a library file, whose bytes the independent frame
// reader of the store tests checks. Each test runs in a folder of its own holding
// "Library".
#include "StoreFixture.h"

#include "document/TreeCtrl.h"
#include "platform/Message.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class Bar : public CLibdialog {
public:
    CTreeCtrl& tree() override { return t; }
    CTreeCtrl t;
};

class LibraryTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        before = fs::current_path();
        dir = fs::temp_directory_path() /
              ("zar_library_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "Library");
        fs::current_path(dir);
        draw = std::make_unique<CDraw>();
        draw->Initlib(bar);
    }
    void TearDown() override
    {
        draw.reset();
        fs::current_path(before);
        fs::remove_all(dir);
        StoreTest::TearDown();
    }

    // The tree as text: "item[child,child]" for every item with children.
    static std::string dump(const CTreeCtrl& t, HTREEITEM parent = TVI_ROOT)
    {
        std::string s;
        for (HTREEITEM h : t.GetChildren(parent)) {
            if (!s.empty())
                s += ",";
            s += t.GetItemText(h).toStdString();
            const std::string below = dump(t, h);
            if (!below.empty() || t.GetParentItem(h) == TVI_ROOT)
                s += "[" + below + "]";
        }
        return s;
    }
    HTREEITEM child(HTREEITEM parent, const std::string& text) const
    {
        for (HTREEITEM h : bar.t.GetChildren(parent))
            if (bar.t.GetItemText(h) == text.c_str())
                return h;
        return 0;
    }

    // A DXF block definition as the reader makes it: the block, then one line in it.
    void defineBlock(const std::string& name, float x0, float y0, float x1, float y1)
    {
        std::string n = name, layer = "Normal", handle = "B" + name;
        draw->AddBlock2(n, layer, handle, P(0, 0));
        draw->AddLine(x0, y0, x1, y1);
        draw->AddToBlock();
    }
    // A DXF library file as the view lists it (its content is read by the DXF reader).
    void listDxf(const std::string& title)
    {
        const std::string path = "Library/" + title + ".dxf";
        std::ofstream(path) << "0\nEOF\n";
        CFile f(path.c_str(), CFile::modeRead);
        draw->InitlibDxf(bar, f);
    }
    void listTkd(const std::string& title)
    {
        CFile f(("Library/" + title + ".tkd").c_str(), CFile::modeRead);
        draw->InitlibTkd(bar, f);
    }

    // The library drawing file "Library/<title>.tkd" at version: the store tests'
    // drawing with the line named "door" and the group named "chair".
    void writeLibrary(const std::string& title, int version)
    {
        CDraw lib;
        fill(lib);
        lib.fig[2]->extras().myinfo.name = "chair";
        lib.version = version;
        lib.save(nullptr, CString("Library/" + title + ".tkd"));
        lib.Init();
    }
    static Bytes bytesOf(const fs::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    // Reads the library file with the drawing store and checks its bytes with the
    // independent frame reader; the frame of the file.
    static Frame checkedLibrary(const fs::path& p, int figures)
    {
        const Bytes bytes = bytesOf(p);
        CDraw check;
        CMemFile in(bytes, "library.tkd");
        check.open(nullptr, in);
        EXPECT_EQ(check.fit, figures);
        std::vector<Bytes> records;
        for (CFigure* f : check.fig)
            records.push_back(recordOf(*f, 0));
        Frame fr;
        readFrame(bytes, records, fr);
        EXPECT_EQ(fr.version, 0);
        EXPECT_EQ(fr.n, figures);
        EXPECT_EQ(fr.end, bytes.size());
        check.Init();
        return fr;
    }
    static CVector centre(CFigure* f)
    {
        CAABB b = f->getbox(nullptr);
        return b.center();
    }

    fs::path before, dir;
    Bar bar;
    std::unique_ptr<CDraw> draw;
};

TEST_F(LibraryTest, theListingsAndPlacingsOfTheLibrary)
{
    struct Case {
        const char* what;
        std::function<void()> run;
    };
    const std::vector<Case> cases = {
        {"two DXF libraries are listed cumulatively",
         [&] {
             defineBlock("A1", 0, 0, 10, 10);
             defineBlock("A2", 0, 0, 5, 5);
             listDxf("a");
             defineBlock("B1", 0, 0, 1, 1);
             listDxf("b");
             EXPECT_EQ(dump(bar.t), "In Memory Blocks[A1,A2,B1],Local Blocks[a[A1,A2],b[A1,A2,B1]],Remote Blocks[]");
             EXPECT_EQ(draw->fit, 0);  // the definitions left the figure list
             EXPECT_EQ(draw->count, 0);
         }},
        {"a version-1 library file is listed with no leaves and places nothing",
         [&] {
             writeLibrary("old", 1);
             listTkd("old");
             EXPECT_EQ(dump(bar.t), "In Memory Blocks[],Local Blocks[old],Remote Blocks[]");
             CString f = "old", l = "chair";
             draw->Insertlib(nullptr, f, l, P(0, 0));
             EXPECT_EQ(draw->fit, 0);
         }},
        {"a version-0 library file lists its figure names",
         [&] {
             writeLibrary("furniture", 0);
             listTkd("furniture");
             EXPECT_EQ(dump(bar.t), "In Memory Blocks[],Local Blocks[furniture[door,,chair]],Remote Blocks[]");
         }},
        {"a block dropped twice gives two independent groups with consecutive handles",
         [&] {
             defineBlock("A1", 0, 0, 10, 10);
             CString f = "In Memory Blocks", l = "A1";
             draw->Insertlib(nullptr, f, l, P(100, 50));
             draw->Insertlib(nullptr, f, l, P(-20, 0));
             ASSERT_EQ(draw->fit, 2);
             EXPECT_EQ(draw->fig[0]->handle, "0");
             EXPECT_EQ(draw->fig[1]->handle, "1");
             EXPECT_EQ(draw->vs.size(), 2u);
             draw->fig[0]->Translate(P(5, 5, 0));
             draw->fig[0]->updatecore();
             EXPECT_NEAR(centre(draw->fig[0]).x, 105, 1e-4);
             EXPECT_NEAR(centre(draw->fig[1]).x, -20, 1e-4);
             EXPECT_NEAR(centre(draw->fig[1]).y, 0, 1e-4);
             // The block itself stays where it was defined.
             ASSERT_EQ(draw->vblocks.size(), 1u);
             EXPECT_NEAR(centre(draw->vblocks[0]).x, 5, 1e-4);
         }},
        {"a name both a block and a figure of the library file places both",
         [&] {
             writeLibrary("furniture", 0);
             defineBlock("chair", 0, 0, 4, 4);
             CString f = "furniture", l = "chair";
             draw->Insertlib(nullptr, f, l, P(30, 40));
             ASSERT_EQ(draw->fit, 2);
             for (CFigure* g : draw->fig) {
                 EXPECT_EQ(g->getName(), "CLibS");
                 EXPECT_NEAR(centre(g).x, 30, 1e-3);
                 EXPECT_NEAR(centre(g).y, 40, 1e-3);
             }
             // The file's group holds the line and the rectangle.
             EXPECT_EQ(dynamic_cast<CLibS*>(draw->fig[1])->getnblibelemt(), 2);
         }},
        {"an INSERT of 3 by 2 spaced 10 and 5 inserts once and arrays",
         [&] {
             defineBlock("B", 0, 0, 2, 2);
             std::string n = "B";
             draw->AddBlock3(n, 0, CVector(1, 1, 1, 0), P(100, 100), CVector(3, 2, 0, 0), CVector(10, 5, 0, 0));
             ASSERT_EQ(draw->fit, 6);
             std::vector<std::pair<long, long>> got, want;
             for (CFigure* g : draw->fig)
                 got.emplace_back(std::lround(centre(g).x), std::lround(centre(g).y));
             // The block's base point (0, 0) goes to (100, 100), so the line from (0, 0)
             // to (2, 2) is centred on (101, 101); three columns 10 apart along x, two
             // rows 5 apart along y, from the inserted one (the DXF counts 70, 71 and
             // spacings 44, 45).
             for (long x : {101L, 111L, 121L})
                 for (long y : {101L, 106L})
                     want.emplace_back(x, y);
             std::sort(got.begin(), got.end());
             EXPECT_EQ(got, want);
         }},
        {"AddToBlock on an empty list changes nothing",
         [&] {
             std::string n = "E", layer = "Normal", handle = "E1";
             draw->AddBlock2(n, layer, handle, P(0, 0));
             const int count = draw->count;
             draw->AddToBlock();
             EXPECT_EQ(draw->fit, 0);
             EXPECT_EQ(draw->count, count);
             EXPECT_EQ(draw->current_block->getnblibelemt(), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        draw = std::make_unique<CDraw>();
        draw->Initlib(bar);
        c.run();
    }
}

TEST_F(LibraryTest, aFailedListingIsReportedAndKeepsTheBlocks)
{
    CCaptureMessageSink sink;
    CMessageSinkScope scope(&sink);
    defineBlock("A1", 0, 0, 10, 10);
    // A count of figures the file cannot hold.
    Bytes bad = {0, 0, 0, 0, 0xFF, 0xFF, 0, 0};
    std::ofstream("Library/broken.tkd", std::ios::binary).write(reinterpret_cast<const char*>(bad.data()), 8);
    listTkd("broken");
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_NE(sink.messages[0].toStdString().find("Library/broken.tkd"), std::string::npos) << sink.messages[0];
    EXPECT_EQ(draw->vblocks.size(), 1u);
    CString f = "In Memory Blocks", l = "A1";
    draw->Insertlib(nullptr, f, l, P(0, 0));
    EXPECT_EQ(draw->fit, 1);
}

TEST_F(LibraryTest, aLibraryNameThatLeavesTheFolderIsRefused)
{
    CCaptureMessageSink sink;
    CMessageSinkScope scope(&sink);
    // A real library file one folder up and one in a sub-folder.
    writeLibrary("furniture", 0);
    fs::copy_file("Library/furniture.tkd", "outside.tkd");
    fs::create_directories("Library/sub");
    fs::copy_file("Library/furniture.tkd", "Library/sub/inner.tkd");
    for (const char* name : {"../outside", "sub/inner", "sub\\inner", ".."}) {
        sink.messages.clear();
        CString f = name, l = "chair";
        draw->Insertlib(nullptr, f, l, P(0, 0));
        EXPECT_EQ(draw->fit, 0) << name;
        EXPECT_EQ(sink.messages.size(), 1u) << name;
    }
}

TEST_F(LibraryTest, addingAndRemovingASymbolKeepsTheLibraryAValidDrawingFile)
{
    writeLibrary("furniture", 0);
    listTkd("furniture");
    const HTREEITEM file = child(child(TVI_ROOT, "Local Blocks"), "furniture");
    ASSERT_NE(file, 0);

    // A named group of the drawing, selected, goes into the library.
    auto* table = new CLibS();
    CLine* leg = sparseLine();
    table->add(leg);
    delete leg;
    table->updatecore();
    table->extras().myinfo.name = "table";
    draw->create(table, -1);
    draw->vs = {table};
    bar.t.SelectItem(file);
    // The library file is read and written by a drawing object of its own; the view
    // on screen stays as it was.
    CVector::setcamor(P(7, -8, 9));
    CVector::setScreen(640, 480);
    const CSize screen = CVector::getScreen();
    draw->addobject(bar.t, nullptr);
    EXPECT_EQ(dump(bar.t), "In Memory Blocks[],Local Blocks[furniture[door,,chair,table]],Remote Blocks[]");
    EXPECT_NEAR(CVector::getcamor().x, 7, 1e-9);
    EXPECT_NEAR(CVector::getcamor().y, -8, 1e-9);
    EXPECT_EQ(CVector::getScreen().cx, screen.cx);
    EXPECT_EQ(CVector::getScreen().cy, screen.cy);

    // The independent reader takes the file: version 0, four figures, the last the
    // group under its name.
    {
        const Frame fr = checkedLibrary("Library/furniture.tkd", 4);
        ASSERT_EQ(fr.index.size(), 4u);
        EXPECT_EQ(fr.index[3].name, "table");
        EXPECT_EQ(fr.index[3].type, 5);  // a group
    }
    // It is placed back from the file.
    CString f = "furniture", l = "table";
    draw->Insertlib(nullptr, f, l, P(0, 0));
    ASSERT_EQ(draw->fit, 2);

    // Removing "chair" takes it out of the file and the tree.
    bar.t.SelectItem(child(file, "chair"));
    draw->removeobject(bar.t, nullptr);
    EXPECT_EQ(dump(bar.t), "In Memory Blocks[],Local Blocks[furniture[door,,table]],Remote Blocks[]");
    const Frame fr = checkedLibrary("Library/furniture.tkd", 3);
    ASSERT_EQ(fr.index.size(), 3u);
    EXPECT_EQ(fr.index[0].name, "door");
    EXPECT_EQ(fr.index[2].name, "table");
    // Nothing was left beside the file.
    int files = 0;
    for (const auto& e : fs::directory_iterator("Library"))
        files += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1);
}

TEST_F(LibraryTest, aLibraryFileThatCannotBeRewrittenIsReportedAndLeftAsItWas)
{
    CCaptureMessageSink sink;
    CMessageSinkScope scope(&sink);
    auto* g = new CLibS();
    CLine* leg = sparseLine();
    g->add(leg);
    delete leg;
    g->updatecore();
    draw->create(g, -1);

    struct Case {
        const char* what;
        std::function<void()> make;  // makes Library/shelf.tkd
    };
    const std::vector<Case> cases = {
        {"a damaged file", [] { std::ofstream("Library/shelf.tkd", std::ios::binary) << "not a drawing at all"; }},
        {"a folder in the file's place", [] { fs::create_directories("Library/shelf.tkd"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all("Library/shelf.tkd");
        c.make();
        const Bytes before = fs::is_regular_file("Library/shelf.tkd") ? bytesOf("Library/shelf.tkd") : Bytes();
        Bar b;
        draw->Initlib(b);
        const HTREEITEM local = b.t.GetChildren(TVI_ROOT).at(1);
        const HTREEITEM file = b.t.InsertItem("shelf", 0, 1, local);
        b.t.SelectItem(file);
        draw->vs = {g};
        sink.messages.clear();
        draw->addobject(b.t, nullptr);
        EXPECT_EQ(sink.messages.size(), 1u);
        EXPECT_TRUE(b.t.GetChildren(file).empty());
        if (!before.empty()) {
            EXPECT_EQ(bytesOf("Library/shelf.tkd"), before);
        }
        // No temporary file is left beside it.
        EXPECT_EQ(std::distance(fs::directory_iterator("Library"), fs::directory_iterator()), 1);
        draw->Initlib(bar);
    }
}

}  // namespace
