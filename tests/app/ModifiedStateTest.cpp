// The document's modified state: every edit a user can make marks it (in the title and
// in the question before the drawing is discarded), an untouched drawing stays clean
// and the events of the view write none of its contents out; and the digest the
// saved state is kept as.
#include "AppFixture.h"

#include "app/Commands.h"
#include "app/DigestFile.h"
#include "platform/MemFile.h"

#include <functional>
#include <string>
#include <vector>

using zar::apptest::AppTest;

namespace {

constexpr UINT kLine = 5030, kSelect = 5043, kDelete = 5138, kUndo = 57643;

class ModifiedStateTest : public AppTest {
protected:
    // Two lines drawn with the mouse, then taken as the saved state.
    void drawTwoLines()
    {
        command(kLine);
        drag(QPoint(100, 100), QPoint(260, 100));
        drag(QPoint(100, 200), QPoint(260, 200));
        ASSERT_EQ(doc->m_objects->fig.size(), 2u);
        doc->SetModifiedFlag(false);
        ASSERT_FALSE(frame->isWindowModified());
    }
    void click(QPoint p) { drag(p, p); }
    // New asks about unsaved work; the test cancels, so the drawing stays.
    bool newAsksToSave()
    {
        messages.messages.clear();
        messages.answer = IDCANCEL;
        command(ID_FILE_NEW);
        messages.answer = IDOK;
        return std::find(messages.messages.begin(), messages.messages.end(), CString("Save changes to Untitled?")) !=
               messages.messages.end();
    }
};

CContentDigest digestOf(const std::vector<std::vector<uint8_t>>& writes)
{
    CDigestFile f;
    for (const auto& w : writes)
        f.Write(w.data(), UINT(w.size()));
    return f.digest();
}

}  // namespace

TEST_F(ModifiedStateTest, EveryWayOfEditingMarksTheTitleAndNewAsksToSave)
{
    struct Case {
        const char* name;
        std::function<void()> edit;
    };
    const std::vector<Case> cases = {
        {"draw", [&] { command(kLine); drag(QPoint(100, 300), QPoint(200, 320)); }},
        {"move", [&] { command(kSelect); click(QPoint(180, 100)); drag(QPoint(180, 100), QPoint(230, 150)); }},
        {"delete", [&] { command(kSelect); click(QPoint(180, 100)); command(kDelete); }},
        {"undo back", [&] { command(kLine); drag(QPoint(100, 300), QPoint(200, 320)); command(kUndo); }},
        {"undo of a saved line", [&] { command(kUndo); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc->SetModifiedFlag(false);  // the previous case's edit is dropped
        command(ID_FILE_NEW);
        drawTwoLines();
        const std::size_t before = doc->m_objects->fig.size();
        c.edit();
        EXPECT_TRUE(frame->isWindowModified());
        EXPECT_TRUE(newAsksToSave());
        EXPECT_TRUE(doc->IsModified());  // cancelled: still modified
        if (std::string(c.name) == "draw") {
            EXPECT_EQ(doc->m_objects->fig.size(), before + 1);
        }
    }
}

// Changes the change signals cannot see (set on the figure directly, as automation
// may) are still found by the question before the drawing is discarded.
TEST_F(ModifiedStateTest, APropertySetWithoutAnUndoStepStillAsksToSave)
{
    struct Case {
        const char* name;
        std::function<void(CFigure*)> edit;
    };
    const std::vector<Case> cases = {
        {"line colour", [](CFigure* f) { f->lplb.lbColor = RGB(1, 2, 3); }},
        {"fill colour", [](CFigure* f) { f->bcolor = RGB(9, 8, 7); }},
        {"layer", [](CFigure* f) { FLAYER l = f->getLayer(); l.name = "Other"; f->setLayer(l); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc->SetModifiedFlag(false);  // the previous case's edit is dropped
        command(ID_FILE_NEW);
        drawTwoLines();
        c.edit(doc->m_objects->fig[1]);
        EXPECT_TRUE(newAsksToSave());
        EXPECT_EQ(doc->m_objects->fig.size(), 2u);
        EXPECT_TRUE(frame->isWindowModified());  // known from the question on
    }
}

TEST_F(ModifiedStateTest, AnOpenedDrawingStaysCleanAndClicksWriteNothingOut)
{
    drawTwoLines();
    answer(file("two.tkd"));
    command(ID_FILE_SAVE_AS);
    command(ID_FILE_NEW);
    answer(file("two.tkd"));
    command(ID_FILE_OPEN);
    ASSERT_EQ(doc->m_objects->fig.size(), 2u);
    ASSERT_FALSE(doc->IsModified());

    const uint64_t passes = CZarDoc::contentPasses();
    command(kSelect);
    click(QPoint(400, 400));  // nothing hit
    click(QPoint(180, 100));  // selects a line without changing it
    click(QPoint(180, 200));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier), release(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
    QApplication::sendEvent(frame->GetActiveView()->viewport(), &press);
    QApplication::sendEvent(frame->GetActiveView()->viewport(), &release);
    EXPECT_FALSE(doc->m_objects->vs.empty());
    EXPECT_FALSE(frame->isWindowModified());
    EXPECT_EQ(CZarDoc::contentPasses(), passes);

    // The question looks once and finds nothing to save.
    EXPECT_FALSE(newAsksToSave());
    EXPECT_EQ(CZarDoc::contentPasses(), passes + 2);  // the question, then the new drawing
    EXPECT_EQ(doc->m_objects->fig.size(), 0u);
}

TEST(DigestFile, SameBytesSameDigestAnyChangeAnother)
{
    const std::vector<uint8_t> head = {1, 2, 3}, big(200 * 1024, 7), tail = {4};
    std::vector<uint8_t> changed = big;
    changed[150000] = 8;
    const CContentDigest pieces = digestOf({head, big, tail});
    std::vector<uint8_t> whole(head.size() + big.size() + tail.size(), 7);
    whole[0] = 1, whole[1] = 2, whole[2] = 3, whole.back() = 4;
    // Written in other pieces: the same stream, the same digest.
    std::vector<std::vector<uint8_t>> small;
    for (std::size_t i = 0; i < whole.size(); i += 1000)
        small.emplace_back(whole.begin() + long(i), whole.begin() + long(std::min(whole.size(), i + 1000)));
    EXPECT_EQ(pieces.length, whole.size());
    EXPECT_TRUE(pieces == digestOf({whole}));
    EXPECT_TRUE(pieces == digestOf(small));
    EXPECT_FALSE(pieces == digestOf({head, changed, tail}));
    EXPECT_FALSE(pieces == digestOf({head, big}));
    EXPECT_FALSE(digestOf({}) == digestOf({{0}}));
    EXPECT_FALSE(CContentDigest() == CContentDigest());  // an unwritten state equals nothing

    CDigestFile f;
    f.Write(whole.data(), 10);
    EXPECT_EQ(f.Seek(0, CFile::end), 10);
    EXPECT_THROW(f.Seek(2, CFile::begin), CFileException);
    uint8_t b = 0;
    EXPECT_THROW(f.Read(&b, 1), CFileException);
}
