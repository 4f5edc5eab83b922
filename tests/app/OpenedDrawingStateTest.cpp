// A drawing just opened is the file it came from: its title carries no modified mark
// and closing it asks nothing, however large it is, until the user changes it.
#include "AppFixture.h"

#include "app/Commands.h"
#include "figures/LibS.h"
#include "figures/Line.h"

#include <QDir>

#include <fstream>

using zar::apptest::AppTest;

namespace {

constexpr UINT kSelect = 5043;  // the selection tool: a command that changes nothing

class OpenedDrawingStateTest : public AppTest {
protected:
    // A file of n lines in a row, written by a drawing of its own.
    CString plan(std::size_t n, int version)
    {
        CDraw d;
        d.version = version;
        for (std::size_t i = 0; i < n; ++i) {
            const double x = double(i % 1000) * 20, y = double(i / 1000) * 20;
            d.create(new CLine(CVector(x, y, 0, 1), CVector(x + 10, y + 5, 0, 1)));
        }
        const CString path = file("plan.tkd");
        d.save(nullptr, path);
        return path;
    }
    // New asks about unsaved work; the test cancels, so the drawing stays.
    bool newAsksToSave()
    {
        messages.messages.clear();
        messages.answer = IDCANCEL;
        command(ID_FILE_NEW);
        messages.answer = IDOK;
        return !messages.messages.empty();
    }
};

}  // namespace

TEST_F(OpenedDrawingStateTest, ALargeDrawingJustOpenedShowsNoChange)
{
    // Files of the three versions, and a large one.
    const std::pair<std::size_t, int> cases[] = {{10, 0}, {10, 1}, {10, 2}, {100000, 2}};
    for (const auto& [n, version] : cases) {
        SCOPED_TRACE(testing::Message() << n << " lines, version " << version);
        const CString path = plan(n, version);
        ASSERT_TRUE(doc->OpenDocumentFile(path.c_str()));
        ASSERT_EQ(doc->m_objects->fig.size(), n);
        // The window shows the drawing and the user picks a tool.
        frame->repaint();
        command(kSelect);
        zar::apptest::wait(20);
        EXPECT_FALSE(frame->isWindowModified());
        EXPECT_FALSE(newAsksToSave());
        ASSERT_TRUE(doc->OpenDocumentFile(path.c_str()));
        // A change still shows.
        doc->m_objects->create(new CLine(CVector(0, -50, 0, 1), CVector(10, -50, 0, 1)));
        command(kSelect);
        zar::apptest::wait(20);
        EXPECT_TRUE(frame->isWindowModified());
        EXPECT_TRUE(newAsksToSave());
        doc->SetModifiedFlag(false);
    }
}

namespace {

// A symbol library of one DXF file, in the folder the program starts from: its text
// style and its block "door", a line and a circle.
class LibraryOpenTest : public OpenedDrawingStateTest {
protected:
    void SetUp() override
    {
        OpenedDrawingStateTest::SetUp();
        before = QDir::currentPath();
        ASSERT_TRUE(QDir(dir.path()).mkpath("Library"));
        std::ofstream(file("Library/furniture.dxf").str())
            << "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nSTYLE\n0\nSTYLE\n2\nStandard\n3\ntxt\n40\n0\n41\n1\n"
               "0\nENDTAB\n0\nENDSEC\n"
               "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\ndoor\n8\n0\n10\n0\n20\n0\n30\n0\n"
               "0\nLINE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n900\n21\n0\n31\n0\n"
               "0\nCIRCLE\n8\n0\n10\n0\n20\n0\n30\n0\n40\n900\n"
               "0\nENDBLK\n8\n0\n0\nENDSEC\n0\nEOF\n";
        QDir::setCurrent(dir.path());
        messages.messages.clear();
        frame->GetActiveView()->strcurrPath = CString(dir.path().toStdString());
    }
    void TearDown() override
    {
        QDir::setCurrent(before);
        OpenedDrawingStateTest::TearDown();
    }
    std::size_t doors() const
    {
        std::size_t n = 0;
        for (CLibS* b : doc->m_objects->vblocks)
            n += b && b->libname == "door";
        return n;
    }
    QString before;
};

}  // namespace

// Every new or opened drawing lists the library again, which reads the library's
// blocks into the drawing: that reading is no change of the drawing, leaves nothing to
// undo, and keeps one definition of each block, so a symbol is placed once.
TEST_F(LibraryOpenTest, ReadingTheLibraryForANewOrOpenedDrawingChangesNothing)
{
    const CString path = plan(100000, 2);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        command(ID_FILE_NEW);
        EXPECT_FALSE(frame->isWindowModified());
        EXPECT_FALSE(newAsksToSave());
        ASSERT_TRUE(doc->OpenDocumentFile(path.c_str()));
        frame->repaint();
        command(kSelect);
        zar::apptest::wait(20);
        EXPECT_FALSE(frame->isWindowModified());
        EXPECT_FALSE(newAsksToSave());
        EXPECT_EQ(doc->m_objects->undoList.size(), 0u);
        EXPECT_EQ(doors(), 1u);
    }
    EXPECT_EQ(doc->m_objects->vecstyle.size(), 1u);
    // The symbol dropped on the drawing comes in once, whole, and is the one change.
    ASSERT_TRUE(doc->OpenDocumentFile(path.c_str()));
    CString library("furniture"), symbol("door");
    frame->GetActiveView()->draglib(library, symbol, CPoint(300, 300));
    ASSERT_EQ(doc->m_objects->fig.size(), 100001u);
    auto* door = dynamic_cast<CLibS*>(doc->m_objects->fig.back());
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->elem.size(), 2u);
    command(kSelect);
    EXPECT_TRUE(frame->isWindowModified());
    doc->SetModifiedFlag(false);
}
