// DXF texts imported through File > Import as a user sees them on a real X server: a
// one-line TEXT draws on one line, wider than it is high, not broken inside its frame;
// a TEXT opened by a double click takes what is typed, and the texts not edited keep
// no editor document; an MTEXT narrower than its words keeps them whole.
#include "XvfbUser.h"

#include "annotation/TextZar.h"
#include "app/Commands.h"
#include "support/DxfEntities.h"
#include "support/FaceAliases.h"
#include "support/RoomTexts.h"


#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

namespace {

using zar::xvfbuser::inkPixels;
using zar::xvfbuser::P;
using zar::xvfbuser::UserTest;

class TextImportUser : public UserTest {
protected:
    // An import into an empty drawing fits the view to what it read: the view as it
    // is then, without the import (undone for the shot and done again).
    QImage viewWithoutTheImport()
    {
        constexpr UINT kUndo = 57643, kRedo = 57644;
        command(kUndo);
        settle(200);
        const QImage shot = screenshot("before");
        command(kRedo);
        settle(200);
        return shot;
    }
};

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
    ASSERT_TRUE(importDxf("room.dxf", dxf.constData()));
    const QImage before = viewWithoutTheImport();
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
    clickWorld(P(220, -110));  // the empty paper of the fitted view, below the text
    settle(300);
    EXPECT_FALSE(texts[0]->WndVisible());
    EXPECT_EQ(texts[0]->editor()->GetWindowText(), CString("Room 51498 west"));
    const QImage edited = screenshot("edited");
    EXPECT_GT(inkPixels(edited), inkPixels(imported));
    EXPECT_TRUE(texts[0]->editor()->holdsDocument());
    EXPECT_FALSE(texts[1]->editor()->holdsDocument());
    EXPECT_FALSE(texts[2]->editor()->holdsDocument());
}

// The capitals of an imported text stand as high on the screen as its file says, on
// their baseline, and File > Save As DXF writes the height they are drawn at: another
// program draws them as high as this one. Measured beside a line 200 units long.
TEST_F(TextImportUser, ATextIsAsHighOnScreenAsInItsFile)
{
    const QByteArray dxf = "  0\nSECTION\n  2\nENTITIES\n"
                           "  0\nLINE\n  8\n0\n 10\n0\n 20\n0\n 11\n200\n 21\n0\n"
                           "  0\nTEXT\n  8\n0\n 10\n20\n 20\n20\n 30\n0\n 40\n20\n  1\nHIH\n  7\nArial\n"
                           "  0\nENDSEC\n  0\nEOF\n";
    ASSERT_TRUE(importDxf("tag.dxf", dxf.constData()));
    command(5018);  // fit: the line fills the view
    settle(200);
    const QImage shot = screenshot("fitted");
    const auto dark = [&shot](int x, int y) { return qGray(shot.pixel(x, y)) < 100; };
    // The line: the row dark across most of the view (inside the view's border), its
    // ends 200 units apart.
    int lineRow = -1, left = 0, right = 0;
    for (int y = 2; y < shot.height() - 2 && lineRow < 0; ++y) {
        int first = -1, last = -1, count = 0;
        for (int x = 2; x < shot.width() - 2; ++x)
            if (dark(x, y)) {
                first = first < 0 ? x : first;
                last = x;
                ++count;
            }
        if (count > shot.width() * 7 / 10 && last - first + 1 < shot.width() - 4) {
            lineRow = y;
            left = first;
            right = last;
        }
    }
    ASSERT_GE(lineRow, 0) << "no line";
    const double perUnit = (right - left) / 200.0;
    ASSERT_GT(perUnit * 20, 30) << "the letters are to be measured on many pixels";
    // The letters: the dark pixels above the line, from 10 to 90 units along it.
    QRect letters;
    for (int y = 2; y < lineRow - 1; ++y)
        for (int x = left + int(10 * perUnit); x < left + int(90 * perUnit); ++x)
            if (dark(x, y))
                letters |= QRect(x, y, 1, 1);
    ASSERT_GE(lineRow, 0);
    ASSERT_FALSE(letters.isNull());
    EXPECT_NEAR(letters.height() / perUnit, 20, 2.0 / perUnit + 0.4) << "the capitals' height on screen";
    EXPECT_NEAR((lineRow - letters.bottom() - 1) / perUnit, 20, 3.0 / perUnit + 0.4) << "the baseline 20 above the line";

    // Written after the user zoomed about, the height is the file's, exactly.
    constexpr UINT kZoomIn = 5087, kZoomOut = 5086;
    for (UINT id : {kZoomIn, kZoomIn, kZoomOut, kZoomOut, kZoomOut}) {
        command(id);
        settle(100);
    }
    saveAsDxf("written.dxf");
    double written = 0;
    for (const Entity& e : readEntities(file("written.dxf").toStdString()))
        if (e.type == "TEXT")
            written = e.real(40);
    EXPECT_EQ(written, 20) << "the height written";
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
    ASSERT_TRUE(importDxf("spline.dxf", dxf.constData()));
    const QImage before = viewWithoutTheImport();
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

// An MTEXT of five lines, as another program spaces them (5/3 of the height apart),
// stands in its frame on the screen: each line inside it, and a click with the Select
// tool on the last line picks the text.
TEST_F(TextImportUser, AnMTextsFiveLinesStandInItsFrameAndTheLastOnePicksIt)
{
    constexpr UINT kSelect = 5043, kFit = 5018;
    const QByteArray dxf = "  0\nSECTION\n  2\nENTITIES\n"
                           "  0\nLINE\n  8\n0\n 10\n-20\n 20\n-250\n 11\n160\n 21\n-250\n"
                           "  0\nMTEXT\n  8\n0\n 10\n0\n 20\n0\n 30\n0\n 40\n20\n  7\nArial\n"
                           "  1\nHEN\\PTHE\\PFEN\\PLIE\\PTIE\n  0\nENDSEC\n  0\nEOF\n";
    ASSERT_TRUE(importDxf("five.dxf", dxf.constData()));
    const std::vector<CTextZar*> texts = figuresOf<CTextZar>();
    ASSERT_EQ(texts.size(), 1u);
    CTextZar* t = texts[0];
    command(kFit);
    settle(200);
    const QImage shot = screenshot("five");
    const QPoint top = pixel(t->mesh.Vector(0)), right = pixel(t->mesh.Vector(1)), bottom = pixel(t->mesh.Vector(3));
    const double perUnit = (bottom.y() - top.y()) / t->frameHeight();
    ASSERT_GT(perUnit * 20, 8) << "the lines are to be told apart";
    // The ink of the columns of the lines' first letters, band by band, above the
    // line below the text.
    const int lineRow = pixel(P(0, -250)).y();
    std::vector<std::pair<int, int>> bands;
    bool inside = false;
    for (int y = 2; y < lineRow - 1; ++y) {  // inside the view's border
        int dark = 0;
        for (int x = std::max(0, top.x()); x <= std::min(shot.width() - 1, top.x() + (right.x() - top.x()) / 2); ++x)
            dark += qGray(shot.pixel(x, y)) < 100;
        const bool ink = dark > 0;
        if (ink && !inside)
            bands.push_back({y, y});
        if (ink)
            bands.back().second = y;
        inside = ink;
    }
    ASSERT_EQ(bands.size(), 5u);
    for (size_t i = 0; i < bands.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_GE(bands[i].first, top.y());
        EXPECT_LE(bands[i].second, bottom.y());
        if (i > 0) {
            EXPECT_NEAR((bands[i].second - bands[i - 1].second) / perUnit, 20 * 5.0 / 3.0, 2.0 / perUnit + 0.3);
        }
    }
    // On the last line's letters.
    command(kSelect);
    settle(100);
    clickAt(QPoint(top.x() + int(10 * perUnit), (bands.back().first + bands.back().second) / 2));
    settle(200);
    EXPECT_TRUE(t->inselectedstate()) << "a click on the last line picks the text";
}

// A block holding a text, placed at scales 1, 2, 0.5, (2, 1), turned a quarter and
// mirrored either way: each copy's capitals stand as high and run as long on the
// screen as the placement makes the block's, a mirrored copy's on the side of its
// point the mirror puts them, and File > Save As DXF writes each copy's height.
TEST_F(TextImportUser, TextsOfAPlacedBlockDrawAsLargeAsThePlacementMakesThem)
{
    constexpr UINT kFit = 5018;
    struct Copy {
        double x, sx, sy, turn;
        double from, to;  // the drawing's x range its letters stand in
    };
    const Copy copies[] = {
        {0, 1, 1, 0, -2, 18}, {20, 2, 2, 0, 18, 48}, {50, 0.5, 0.5, 0, 48, 62}, {65, 2, 1, 0, 62, 98},
        {105, 1, 1, 90, 98, 115}, {135, -1, 1, 0, 118, 137}, {140, 1, -1, 0, 137, 155},
    };
    std::string dxf = "  0\nSECTION\n  2\nBLOCKS\n  0\nBLOCK\n  8\n0\n  2\nTAG\n 70\n0\n 10\n0\n 20\n0\n 30\n0\n"
                      "  0\nTEXT\n  8\n0\n 10\n0\n 20\n0\n 30\n0\n 40\n4\n  1\nHIF\n  7\nArial\n"
                      "  0\nENDBLK\n  8\n0\n  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n";
    for (const Copy& c : copies)
        dxf += "  0\nINSERT\n  8\n0\n  2\nTAG\n 10\n" + std::to_string(c.x) + "\n 20\n0\n 30\n0\n 41\n" +
               std::to_string(c.sx) + "\n 42\n" + std::to_string(c.sy) + "\n 50\n" + std::to_string(c.turn) + "\n";
    dxf += "  0\nENDSEC\n  0\nEOF\n";
    ASSERT_TRUE(importDxf("placed.dxf", dxf.c_str()));
    const QImage before = viewWithoutTheImport();
    command(kFit);
    settle(200);
    const QImage after = screenshot("placed");
    const QPoint origin = pixel(P(0, 0)), unit = pixel(P(1, 0));
    const double perUnit = unit.x() - origin.x();
    ASSERT_GT(perUnit * 2, 10) << "the smallest letters are to be measured on many pixels";
    QRect ink[std::size(copies)];
    for (size_t i = 0; i < std::size(copies); ++i) {
        const int left = pixel(P(copies[i].from, 0)).x(), right = pixel(P(copies[i].to, 0)).x();
        QRect box;
        for (int y = 0; y < after.height(); ++y)
            for (int x = std::max(0, left); x < std::min(after.width(), right); ++x)
                if (qGray(after.pixel(x, y)) < 100 && qGray(before.pixel(x, y)) >= 100)
                    box |= QRect(x, y, 1, 1);
        ink[i] = box;
        ASSERT_FALSE(ink[i].isNull()) << "copy " << i << " draws nothing";
    }
    // The block's own capitals: 4 units high on their base point.
    EXPECT_NEAR(ink[0].height() / perUnit, 4, 2.0 / perUnit + 0.2);
    const double length = ink[0].width();
    for (size_t i = 1; i < std::size(copies); ++i) {
        const Copy& c = copies[i];
        SCOPED_TRACE(i);
        const bool turned = c.turn != 0;
        const double high = (turned ? ink[i].width() : ink[i].height()) / perUnit;
        const double along = turned ? ink[i].height() : ink[i].width();
        const double sx = std::abs(c.sx), sy = std::abs(c.sy);
        EXPECT_NEAR(high, 4 * sy, 2.0 / perUnit + 0.05 * 4 * sy) << "the capitals' height";
        EXPECT_NEAR(along / length, sx, (3.0 + 0.06 * length * sx) / length) << "the letters' length";
        // The letters stand on the baseline through the copy's point, to its right and
        // above it unless a mirror puts them on the other side.
        const QPoint at = pixel(P(c.x, 0));
        if (turned)
            continue;
        // (The first letter's side bearing and the frame's margin lie between.)
        const int inward = c.sx < 0 ? at.x() - ink[i].right() : ink[i].left() - at.x();
        EXPECT_GE(inward, -2) << "the letters' end";
        EXPECT_LE(inward, 0.3 * perUnit * 4 * std::max(sx, sy) + 2) << "the letters' end";
        EXPECT_NEAR(c.sy < 0 ? ink[i].top() : ink[i].bottom(), at.y(), 2) << "the baseline";
    }

    saveAsDxf("placed-out.dxf");
    std::vector<double> heights;
    for (const Entity& e : readEntities(file("placed-out.dxf").toStdString()))
        if (e.type == "TEXT")
            heights.push_back(e.real(40));
    ASSERT_EQ(heights.size(), std::size(copies));
    for (size_t i = 0; i < std::size(copies); ++i)
        EXPECT_NEAR(heights[i], 4 * std::abs(copies[i].sy), 1e-6) << "copy " << i;
}

// One-line DXF TEXTs in capitals, wide letters, digits, 60 characters, a trailing
// space, narrowed and widened, with no face and in the Windows faces, as a received
// plan has them: on the screen each stands on one line inside its frame, and so it
// does after File > Save As and File > Open, and after File > Save As DXF and a new
// import of that file. (The test's own substitutions of the Windows faces are taken
// away, as on a machine whose fonts know no alias for them.)
TEST_F(TextImportUser, ATextStaysOnOneLineOnTheScreenAndAfterSavingAndExporting)
{
    const zar::test::WithoutFaceAliases aliases;
    struct Case {
        const char* text;
        double height;
        const char* widthFactor;  // 41, null: none
        const char* face;         // 7, null: none
    };
    const Case cases[] = {
        {"TITLE BLOCK", 5, nullptr, nullptr},
        {"WIDE WORDS", 5, nullptr, nullptr},
        {"MM MM", 5, nullptr, nullptr},
        {"DRAWING No. 2026-0415 REV 3", 2.5, nullptr, nullptr},
        {"NORTH ELEVATION OF STORE ROOM 14 AND THE STAIR TO THE ROOF W", 2.5, nullptr, nullptr},
        {"TITLE BLOCK ", 5, "0.5", nullptr},
        {"WIDE WORDS", 5, "2", nullptr},
        {"TITLE BLOCK", 5, nullptr, "Times New Roman"},
        {"WIDE WORDS", 5, nullptr, "Courier New"},
        {"MM MM WW", 5, "2", "Arial"},
    };
    std::string body;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        body += "  0\nTEXT\n  8\n0\n 10\n0\n 20\n" + std::to_string(-20.0 * double(i)) + "\n 30\n0\n 40\n" +
                std::to_string(c.height) + "\n";
        if (c.widthFactor)
            body += std::string(" 41\n") + c.widthFactor + "\n";
        if (c.face)
            body += std::string("  7\n") + c.face + "\n";
        body += std::string("  1\n") + c.text + "\n";
    }
    const std::string dxf = "  0\nSECTION\n  2\nENTITIES\n" + body + "  0\nENDSEC\n  0\nEOF\n";
    constexpr UINT kFit = 5018;
    // Each text's letters on the screen (the pixels dark after that were not before,
    // in the same fitted view without the texts): one band of rows as high as its
    // capitals, inside its frame, as long as the frame at its width factor (a broken
    // line would be shorter and two lines high). The characters are laid out in a
    // font of whole pixels, up to half a pixel larger than their size: a line may end
    // that much further.
    QImage before;
    const auto eachOnOneLine = [&](const char* when, bool factorKept) {
        command(kFit);
        settle(200);
        const QImage shot = screenshot(when);
        const std::vector<CTextZar*> texts = figuresOf<CTextZar>();
        ASSERT_EQ(texts.size(), std::size(cases)) << when;
        for (size_t i = 0; i < texts.size(); ++i) {
            const Case& c = cases[i];
            SCOPED_TRACE(std::string(c.text) + ", " + when);
            CTextZar* t = texts[i];
            QRect frame;
            for (int k = 0; k < 4; ++k)
                frame |= QRect(pixel(t->mesh.Vector(k)), QSize(1, 1));
            const double perUnit = frame.height() / t->frameHeight();
            ASSERT_GT(perUnit * c.height, 8) << "the letters are to be told apart";
            // The frame and a line below it, where a broken line would stand.
            const QRect below = frame.adjusted(-4, -4, 4, frame.height() + 4) & shot.rect();
            QRect ink;
            for (int y = below.top(); y <= below.bottom(); ++y)
                for (int x = below.left(); x <= below.right(); ++x)
                    if (qGray(shot.pixel(x, y)) < 100 && qGray(before.pixel(x, y)) >= 100)
                        ink |= QRect(x, y, 1, 1);
            ASSERT_FALSE(ink.isNull()) << "the text draws nothing";
            EXPECT_EQ(t->shownLineCount(), 1);
            EXPECT_LE(ink.height(), 1.2 * c.height * perUnit + 3) << "one line high";
            EXPECT_LE(ink.bottom(), frame.bottom() + 2) << "inside its frame";
            const double emPixels = frame.height() * 0.9;
            EXPECT_LE(ink.right(), frame.right() + 3 + 0.5 / emPixels * frame.width()) << "inside its frame";
            const double factor = !c.widthFactor ? 1.0
                                  : factorKept  ? std::min(1.0, std::stod(c.widthFactor))
                                                : 1 / std::max(1.0, std::stod(c.widthFactor));
            EXPECT_GE(ink.width(), 0.85 * factor * frame.width()) << "as long as its frame";
        }
    };
    const auto import = [&](const char* name, const std::string& text) {
        ASSERT_TRUE(importDxf(name, text.c_str()));
        command(kFit);
        settle(200);
        before = viewWithoutTheImport();
    };
    import("plan.dxf", dxf);
    eachOnOneLine("imported", true);
    saveAsDxf("written.dxf");
    // The drawing file keeps no width factor: a widened text opens at width 1 in
    // its wide frame.
    saveAndReopen("plan.tkd");
    eachOnOneLine("saved and opened", false);
    command(ID_FILE_NEW);
    settle(200);
    import("again.dxf", readWholeFile(file("written.dxf").toStdString()));
    eachOnOneLine("exported and imported again", true);
}

TEST(TextImportUserOnXvfb, Runs)
{
    zar::xvfbuser::runOnXvfb("TextImportUser.*");
}

}  // namespace
