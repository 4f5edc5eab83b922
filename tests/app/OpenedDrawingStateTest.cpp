// A drawing just opened is the file it came from: its title carries no modified mark
// and closing it asks nothing, however large it is, until the user changes it.
#include "AppFixture.h"

#include "app/Commands.h"
#include "figures/Line.h"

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
