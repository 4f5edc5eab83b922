// The document's modified state: every edit a user can make marks it (in the title and
// in the question before the drawing is discarded), an untouched drawing stays clean
// and the events of the view write none of its contents out; and the digest the
// saved state is kept as.
#include "AppFixture.h"

#include "app/Commands.h"
#include "app/DigestFile.h"
#include "platform/MemFile.h"
#include "script/Parser.h"
#include "view/zarView.h"

#include <QScrollBar>

#include <bit>
#include <cstring>
#include <functional>
#include <set>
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

// Bytes that look like nothing in particular, the same in every run.
std::vector<uint8_t> noise(std::size_t n, uint32_t seed)
{
    std::vector<uint8_t> v(n);
    for (uint8_t& b : v) {
        seed = seed * 1103515245u + 12345u;
        b = uint8_t(seed >> 16);
    }
    return v;
}

// The digest of bytes written in pieces of the given sizes, in turn, round and round.
CContentDigest digestInPieces(const std::vector<uint8_t>& bytes, const std::vector<std::size_t>& sizes)
{
    CDigestFile f;
    std::size_t at = 0;
    for (std::size_t k = 0; at < bytes.size(); ++k) {
        const std::size_t n = std::min(sizes[k % sizes.size()], bytes.size() - at);
        f.Write(bytes.data() + at, UINT(n));
        at += n;
    }
    return f.digest();
}

using Hash = std::array<uint8_t, 16>;

int bitsApart(const Hash& a, const Hash& b)
{
    int n = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        n += std::popcount(unsigned(a[i] ^ b[i]));
    return n;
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

// What only changes how the drawing is seen (zoom, fit, the camera) or copies it
// into another format leaves a saved drawing saved: nothing to ask before New.
TEST_F(ModifiedStateTest, ViewChangesAndExportsLeaveASavedDrawingClean)
{
    constexpr UINT kZoomIn = 5087, kZoomOut = 5086, kFit = 5018, kNormal = 5017, kFront = 40149, kSouthEast = 40160,
                   kWalk = 40129, kCamRotate = 40130;
    struct Case {
        const char* name;
        std::function<void()> act;
    };
    const std::vector<Case> cases = {
        {"zoom in and out", [&] { command(kZoomIn); command(kZoomIn); command(kZoomOut); }},
        {"fit and normal size", [&] { command(kFit); command(kNormal); }},
        {"south-east view and back", [&] { command(kSouthEast); command(kFront); }},
        {"scroll bars", [&] {
             CZarView* v = frame->GetActiveView();
             v->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
             v->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
         }},
        {"camera walk", [&] {
             command(kWalk);
             QWidget* target = frame->GetActiveView()->viewport();
             QKeyEvent press(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
             QKeyEvent release(QEvent::KeyRelease, Qt::Key_Left, Qt::NoModifier);
             QApplication::sendEvent(target, &press);
             QApplication::sendEvent(target, &release);
             command(kSelect);
         }},
        {"camera rotation", [&] { command(kCamRotate); drag(QPoint(300, 300), QPoint(340, 320)); command(kSelect); }},
        {"PNG export", [&] { answer(file("two.png"), 5); command(ID_FILE_SAVE_AS); }},
        {"DXF export", [&] { answer(file("two.dxf"), 4); command(ID_FILE_SAVE_AS); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        command(ID_FILE_NEW);
        drawTwoLines();
        // A circle, an arc, a rectangle and a curve beside the lines, as the console makes them.
        for (const char* line : {"circle <0,0> 500", "arc <0,0> <500,0> <300,200>", "rect <0,0> <300,200>",
                                 "spline <0,0> <100,100> <200,0> <300,50>"}) {
            CString in(line), out;
            doc->m_parser->execute(in, out, nullptr);
        }
        ASSERT_EQ(doc->m_objects->fig.size(), 6u);
        answer(file("two.tkd"));
        command(ID_FILE_SAVE_AS);
        ASSERT_FALSE(doc->IsModified());
        c.act();
        EXPECT_FALSE(frame->isWindowModified());
        EXPECT_FALSE(newAsksToSave());
        EXPECT_FALSE(doc->IsModified());
        doc->SetModifiedFlag(false);
    }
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

// Every length from empty to past three blocks, of noise and of zeros (where only the
// length tells them apart), and every single bit flipped in each: no two of these
// hashes are the same, and a flip changes about half of the 128 bits.
TEST(DigestFile, EveryLengthAndEveryFlippedBitGiveAHashOfTheirOwn)
{
    std::set<Hash> seen;
    std::size_t made = 0;
    auto keep = [&](const CContentDigest& d) {
        EXPECT_TRUE(d.valid);
        seen.insert(d.hash);
        ++made;
    };
    long flipDistance = 0, flips = 0;
    int closest = 128;
    for (std::size_t n = 0; n <= 100; ++n) {
        SCOPED_TRACE(n);
        std::vector<uint8_t> bytes = noise(n, uint32_t(n));
        const CContentDigest plain = digestOf({bytes});
        EXPECT_EQ(plain.length, n);
        keep(plain);
        if (n > 0)  // empty zeros are the empty noise
            keep(digestOf({std::vector<uint8_t>(n, 0)}));
        for (std::size_t bit = 0; bit < 8 * n; ++bit) {
            bytes[bit / 8] ^= uint8_t(1u << (bit % 8));
            const CContentDigest flipped = digestOf({bytes});
            bytes[bit / 8] ^= uint8_t(1u << (bit % 8));
            EXPECT_FALSE(flipped == plain) << "bit " << bit;
            keep(flipped);
            const int apart = bitsApart(flipped.hash, plain.hash);
            flipDistance += apart;
            closest = std::min(closest, apart);
            ++flips;
        }
    }
    EXPECT_EQ(seen.size(), made);
    // Independent halves of the bits: the mean lies within a bit of 64, and no flip
    // leaves the hash nearly as it was.
    EXPECT_NEAR(double(flipDistance) / double(flips), 64.0, 1.0);
    EXPECT_GT(closest, 30);
}

// The same bytes give the same digest whatever the pieces they are written in: pieces
// that split blocks, whole blocks, pieces larger than the buffer, and a digest taken
// half-way that writing goes on from.
TEST(DigestFile, BytesWrittenInPiecesGiveTheDigestOfOneWrite)
{
    std::vector<std::vector<std::size_t>> pieces = {
        {1}, {3}, {4}, {8}, {31}, {32}, {33}, {4, 8, 1, 32, 5, 0, 6}, {8191}, {8193}, {20000, 1}, {},
    };
    for (std::size_t k = 0; k <= 33; ++k)  // every size a field may have, in turn
        pieces.back().push_back(k);
    for (std::size_t n : {0u, 1u, 31u, 32u, 33u, 63u, 64u, 65u, 100u, 8159u, 8192u, 8193u, 8225u, 30000u}) {
        const std::vector<uint8_t> bytes = noise(n, 7);
        const CContentDigest whole = digestOf({bytes});
        for (const auto& sizes : pieces) {
            SCOPED_TRACE(testing::Message() << n << " bytes in pieces of " << sizes.front() << ", "
                                            << sizes.size() << " sizes");
            EXPECT_TRUE(digestInPieces(bytes, sizes) == whole);
        }
        CDigestFile f;
        f.Write(bytes.data(), UINT(n / 2));
        EXPECT_TRUE(f.digest() == digestOf({std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(n / 2))}));
        f.Write(bytes.data() + n / 2, UINT(n - n / 2));
        EXPECT_TRUE(f.digest() == whole);
    }
    CDigestFile closed;
    closed.Close();
    const uint32_t v = 1;
    EXPECT_THROW(closed.Write(&v, 4), CFileException);
}
