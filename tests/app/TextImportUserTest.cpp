// DXF texts imported through File > Import as a user sees them on a real X server: a
// one-line TEXT draws on one line, wider than it is high, not broken inside its frame;
// a TEXT opened by a double click takes what is typed, and the texts not edited keep
// no editor document; an MTEXT narrower than its words keeps them whole.
#include "XvfbUser.h"

#include "annotation/TextZar.h"
#include "app/Commands.h"
#include "support/RoomTexts.h"


#include <algorithm>
#include <vector>

namespace {

using zar::xvfbuser::inkPixels;
using zar::xvfbuser::P;
using zar::xvfbuser::UserTest;

class TextImportUser : public UserTest {};

// The box of the pixels dark in after that were not dark in before.
QRect newInk(const QImage& before, const QImage& after)
{
    QRect box;
    for (int y = 0; y < std::min(before.height(), after.height()); ++y)
        for (int x = 0; x < std::min(before.width(), after.width()); ++x)
            if (qGray(after.pixel(x, y)) < 100 && qGray(before.pixel(x, y)) >= 100)
                box |= QRect(x, y, 1, 1);
    return box;
}

TEST_F(TextImportUser, AOneLineTextDrawsOnOneLine)
{
    const QByteArray dxf = "  0\nSECTION\n  2\nENTITIES\n  0\nTEXT\n  8\n0\n 10\n0\n 20\n0\n 30\n0\n"
                           " 40\n40\n  1\nRoom 51498\n  0\nENDSEC\n  0\nEOF\n";
    const QImage before = screenshot("before");
    ASSERT_TRUE(importDxf("room.dxf", dxf.constData()));
    ASSERT_EQ(figuresOf<CTextZar>().size(), 1u);
    const QImage after = screenshot("after");
    const QRect ink = newInk(before, after);
    ASSERT_FALSE(ink.isNull()) << "the text draws nothing";
    // Ten characters on one line are several times wider than high; broken over
    // lines of three or four characters they would be about as high as wide.
    EXPECT_GT(ink.width(), 3 * ink.height()) << ink.width() << " x " << ink.height();
}

TEST_F(TextImportUser, AnImportedTextIsEditedInPlaceAndTheOthersStayAsImported)
{
    ASSERT_TRUE(importDxf("rooms.dxf", zar::test::kRoomTextsDxf));
    const std::vector<CTextZar*> texts = figuresOf<CTextZar>();
    ASSERT_EQ(texts.size(), 3u);
    const QImage imported = screenshot("imported");
    EXPECT_GT(inkPixels(imported), 200);
    for (CTextZar* t : texts)
        EXPECT_FALSE(t->editor()->holdsDocument());

    // A double click on the first text opens its editor; the caret goes to the end
    // and the user types; a click on the empty page closes the editor.
    moveWorld(P(30, 20));
    ASSERT_TRUE(zar::xvfbuser::xdotool({"click", "--repeat", "2", "--delay", "80", "1"}));
    waitForEvent(QEvent::MouseButtonDblClick);
    settle(200);
    ASSERT_TRUE(texts[0]->WndVisible());
    key("ctrl+End");
    type(" west");
    settle(100);
    clickWorld(P(250, -250));
    settle(300);
    EXPECT_FALSE(texts[0]->WndVisible());
    EXPECT_EQ(texts[0]->editor()->GetWindowText(), CString("Room 51498 west"));
    const QImage edited = screenshot("edited");
    EXPECT_GT(inkPixels(edited), inkPixels(imported));
    EXPECT_TRUE(texts[0]->editor()->holdsDocument());
    EXPECT_FALSE(texts[1]->editor()->holdsDocument());
    EXPECT_FALSE(texts[2]->editor()->holdsDocument());
}

// The bands of rows of a picture that hold ink within box, one a line of text.
int inkBands(const QImage& before, const QImage& after, const QRect& box)
{
    int bands = 0;
    bool inBand = false;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        bool ink = false;
        for (int x = box.left(); x <= box.right() && !ink; ++x)
            ink = qGray(after.pixel(x, y)) < 100 && qGray(before.pixel(x, y)) >= 100;
        bands += ink && !inBand;
        inBand = ink;
    }
    return bands;
}

// An MTEXT whose box is narrower than its words: each word whole on its own line,
// the same two lines at every zoom the user looks at it in.
TEST_F(TextImportUser, AnMTextNarrowerThanAWordKeepsEachWordWholeAtEveryZoom)
{
    constexpr UINT kZoomIn = 5087, kZoomOut = 5086, kFit = 5018;
    const QByteArray dxf = "  0\nSECTION\n  2\nENTITIES\n  0\nMTEXT\n  8\n0\n 10\n0\n 20\n0\n 30\n0\n"
                           " 40\n40\n 41\n60\n  1\nSPLINE CURVE\n  0\nENDSEC\n  0\nEOF\n";
    const QImage before = screenshot("before");
    ASSERT_TRUE(importDxf("spline.dxf", dxf.constData()));
    const std::vector<CTextZar*> texts = figuresOf<CTextZar>();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->shownLineCount(), 2);
    const QImage after = screenshot("after");
    const QRect ink = newInk(before, after);
    ASSERT_FALSE(ink.isNull()) << "the text draws nothing";
    // Two lines of whole words; a word broken a letter a line gives six bands.
    EXPECT_EQ(inkBands(before, after, ink), 2);
    for (UINT id : {kZoomIn, kZoomIn, kZoomOut, kZoomOut, kZoomOut, kFit}) {
        command(id);
        settle(150);
        (void)screenshot();
        EXPECT_EQ(texts[0]->shownLineCount(), 2) << "after command " << id;
    }
}

TEST(TextImportUserOnXvfb, Runs)
{
    zar::xvfbuser::runOnXvfb("TextImportUser.*");
}

}  // namespace
