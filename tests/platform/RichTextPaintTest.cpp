// Painting the rich-text control: the glyphs kept for a 32-bit image give the pixels
// that TextOut gives character by character (drawn for every other surface), turned
// or not, clipped or not, in several fonts and colours; and the layout kept between
// paints follows each change of the text, its formats, the frame and the scale.
#include "platform/DC.h"
#include "platform/Gdi.h"
#include "platform/RichText.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

CHARFORMAT paintFormat(const char* name, LONG height, COLORREF colour, LONG offset = 0, DWORD effects = 0)
{
    CHARFORMAT cf;
    cf.dwMask = CFM_SIZE | CFM_COLOR | CFM_FACE | CFM_OFFSET | CFM_BOLD | CFM_ITALIC;
    cf.dwEffects = effects;
    cf.yHeight = height;
    cf.yOffset = offset;
    cf.crTextColor = colour;
    cf.bPitchAndFamily = 0x22;
    std::strncpy(cf.szFaceName, name, LF_FACESIZE - 1);
    return cf;
}

// A hidden control over a frame 300 layout pixels wide holding text, the characters
// from `from` to `to` in the second format.
std::unique_ptr<CTxtED> paintedControl(const char* text, const CHARFORMAT& first, const CHARFORMAT& second, long from, long to)
{
    auto ed = std::make_unique<CTxtED>();
    ed->Create(0, CRect(0, 0, 300, 200), 1);
    ed->SetDefaultCharFormat(first);
    ed->SetWindowText(text);
    ed->SetSel(0, -1);
    ed->SetSelectionCharFormat(first);
    ed->SetSel(from, to);
    ed->SetSelectionCharFormat(second);
    ed->SetSel(0, 0);
    return ed;
}

// ed painted on a white image of format fmt at (40, 60), turned by angle, times
// scale, within the clip (an empty one: none).
QImage paintedOn(const CTxtED& ed, QImage::Format fmt, double angle, double scale, const CRect& clip = CRect())
{
    QImage img(420, 320, fmt);
    img.fill(Qt::white);
    {
        auto dc = CDC::fromImage(img);
        dc->SetTextAlign(TA_BASELINE | TA_LEFT);
        dc->SetBkMode(TRANSPARENT);
        if (!clip.IsRectEmpty())
            dc->IntersectClipRect(clip);
        ed.paint(*dc, CPoint(40, 60), angle, 1.0, 96, scale);
    }
    return img.convertToFormat(QImage::Format_RGB32);
}

int differingPixels(const QImage& a, const QImage& b)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

int inked(const QImage& a)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != qRgb(255, 255, 255);
    return n;
}

// The same content in a control that never painted, formats copied character by
// character.
std::unique_ptr<CTxtED> freshCopy(CTxtED& ed)
{
    auto fresh = std::make_unique<CTxtED>();
    CRect r;
    ed.GetRect(r);
    fresh->Create(0, r, 1);
    CHARFORMAT def;
    ed.GetDefaultCharFormat(def);
    fresh->SetDefaultCharFormat(def);
    fresh->SetWindowText(ed.GetWindowText());
    for (long i = 0; i < ed.GetTextLength(); ++i) {
        ed.SetSel(i, i + 1);
        CHARFORMAT cf;
        ed.GetSelectionCharFormat(cf);
        fresh->SetSel(i, i + 1);
        fresh->SetSelectionCharFormat(cf);
    }
    ed.SetSel(0, 0);
    fresh->SetSel(0, 0);
    return fresh;
}

TEST(RichTextPaint, KeptGlyphsGiveThePixelsTextOutGivesCharacterByCharacter)
{
    struct Case {
        const char* name;
        double angle, scale;
        CRect clip;
    };
    const CHARFORMAT sans = paintFormat("Arial", 300, RGB(0, 0, 0));
    const CHARFORMAT serif = paintFormat("Times New Roman", 420, RGB(190, 20, 60), 90, CFE_ITALIC | CFE_BOLD);
    const std::unique_ptr<CTxtED> ed = paintedControl("Room 51498\rWay out", sans, serif, 2, 8);
    for (const Case& c : {Case{"level", 0.0, 1.0, CRect()}, Case{"turned", 0.5, 1.0, CRect()},
                          Case{"scaled", 0.0, 1.7, CRect()}, Case{"clipped", 0.0, 1.0, CRect(60, 30, 150, 75)},
                          Case{"beyond the kept sizes", 0.2, 9.0, CRect()}}) {
        SCOPED_TRACE(c.name);
        // A 24-bit image is drawn through TextOut a character at a time.
        const QImage kept = paintedOn(*ed, QImage::Format_RGB32, c.angle, c.scale, c.clip);
        const QImage drawn = paintedOn(*ed, QImage::Format_RGB888, c.angle, c.scale, c.clip);
        EXPECT_GT(inked(drawn), 100);
        EXPECT_EQ(differingPixels(kept, drawn), 0);
        // Painted again from what was kept, the same pixels.
        EXPECT_EQ(differingPixels(paintedOn(*ed, QImage::Format_RGB32, c.angle, c.scale, c.clip), kept), 0);
    }
}

// Painted mirrored, a text is its plain paint seen in a mirror: turned by pi plus a
// turn, the plain paint turned the other way and flipped left for right, pixel for
// pixel, at kept sizes and at a size too large to keep. A surface without kept
// coverage still gets its characters.
TEST(RichTextPaint, AMirroredPaintIsThePlainPaintSeenInAMirror)
{
    const CHARFORMAT sans = paintFormat("Arial", 300, RGB(0, 0, 0));
    const CHARFORMAT serif = paintFormat("Times New Roman", 420, RGB(190, 20, 60), 0, CFE_BOLD);
    const std::unique_ptr<CTxtED> ed = paintedControl("Room 51498\rWay out", sans, serif, 2, 8);
    const auto painted = [&ed](QImage::Format fmt, CPoint origin, double angle, double scale, bool mirrored) {
        QImage img(420, 320, fmt);
        img.fill(Qt::white);
        {
            auto dc = CDC::fromImage(img);
            dc->SetTextAlign(TA_BASELINE | TA_LEFT);
            dc->SetBkMode(TRANSPARENT);
            ed->paint(*dc, origin, angle, 1.0, 96, scale, 1.0, mirrored);
        }
        return img.convertToFormat(QImage::Format_RGB32);
    };
    struct Case {
        const char* name;
        double turn, scale;
    };
    for (const Case& c : {Case{"level", 0.0, 1.0}, Case{"turned", 0.4, 1.0}, Case{"scaled", 0.0, 1.7},
                          Case{"too large to keep", 0.0, 9.0}}) {
        SCOPED_TRACE(c.name);
        const QImage plain = painted(QImage::Format_RGB32, CPoint(40, 60), -c.turn, c.scale, false);
        const QImage mirror = painted(QImage::Format_RGB32, CPoint(380, 60), 3.14159265358979 + c.turn, c.scale, true);
        EXPECT_GT(inked(plain), 100);
        int differing = 0;
        for (int y = 0; y < plain.height(); ++y)
            for (int x = 1; x < plain.width(); ++x)
                differing += mirror.pixel(x, y) != plain.pixel(420 - x, y);
        EXPECT_EQ(differing, 0);
    }
    EXPECT_GT(inked(painted(QImage::Format_RGB888, CPoint(380, 60), 3.14159265358979, 1.0, true)), 100);
}

// After each change the kept layout paints as a control made afresh with the same
// content does.
TEST(RichTextPaint, TheKeptLayoutFollowsTheTextTheFormatsTheFrameAndTheScale)
{
    const CHARFORMAT sans = paintFormat("Arial", 300, RGB(0, 0, 0));
    const CHARFORMAT big = paintFormat("Arial", 520, RGB(0, 0, 160));
    struct Step {
        const char* name;
        std::function<void(CTxtED&)> change;
        double scale;
    };
    const std::vector<Step> steps = {
        {"the text", [](CTxtED& ed) { ed.SetSel(0, 4); ed.ReplaceSel("Hall"); ed.SetSel(0, 0); }, 1.0},
        {"a format", [&](CTxtED& ed) { ed.SetSel(5, 7); ed.SetSelectionCharFormat(big); ed.SetSel(0, 0); }, 1.0},
        {"the frame's width", [](CTxtED& ed) { ed.MoveWindow(CRect(0, 0, 90, 200)); }, 1.0},
        {"the scale", [](CTxtED&) {}, 1.6},
        {"the document held", [](CTxtED& ed) { ed.holdDocument(); }, 1.2},
        {"the held document's text", [](CTxtED& ed) { ed.SetSel(0, 1); ed.ReplaceSel("W"); ed.SetSel(0, 0); }, 0.7},
    };
    const std::unique_ptr<CTxtED> ed = paintedControl("Room 51498 west", sans, sans, 0, 0);
    QImage before = paintedOn(*ed, QImage::Format_RGB32, 0.0, 1.0);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.change(*ed);
        const QImage now = paintedOn(*ed, QImage::Format_RGB32, 0.0, s.scale);
        EXPECT_EQ(differingPixels(now, paintedOn(*freshCopy(*ed), QImage::Format_RGB32, 0.0, s.scale)), 0);
        EXPECT_GT(differingPixels(now, before), 0) << "the change shows";
        before = now;
    }
}

// Zoomed in and out by steps that keep the fonts' whole pixels and steps that change
// them, a text paints at each scale as the same text laid out for that scale alone:
// on one line or broken in a frame of heights, in two sizes, raised, centred, after
// a paragraph break, turned; in the plain form and in the document. A text of one
// format also paints as the text made at the scaled height from the start (where
// that height is whole twips), its paragraph breaks too.
TEST(RichTextPaint, EveryZoomPaintsAsAFreshLayoutAtItsScale)
{
    const CHARFORMAT sans = paintFormat("Arial", 300, RGB(0, 0, 0));
    const CHARFORMAT big = paintFormat("Arial", 520, RGB(0, 0, 160));
    const CHARFORMAT raised = paintFormat("Times New Roman", 300, RGB(150, 0, 0), 90, CFE_BOLD);
    struct Case {
        const char* name;
        const char* text;
        CHARFORMAT second;
        long from, to;
        double wrapHeights;  // 0: the frame's pixels
        WORD alignment;
        double angle;
    };
    const Case cases[] = {
        {"one line", "Room 51498", sans, 0, 0, 40.0, PFA_LEFT, 0.0},
        {"broken in heights", "Room 51498 north wing, level two", sans, 0, 0, 10.0, PFA_LEFT, 0.0},
        {"two sizes", "Room 51498 north wing", big, 5, 10, 30.0, PFA_LEFT, 0.0},
        {"raised", "Room 51498 north", raised, 5, 10, 30.0, PFA_LEFT, 0.3},
        {"centred", "Room 51498 north wing, level two", sans, 0, 0, 10.0, PFA_CENTER, 0.0},
        {"paragraphs", "Room 51498\rWay out", sans, 0, 0, 20.0, PFA_LEFT, 0.0},
        {"three paragraphs, centred", "Room 51498\rWay out\rLevel two", sans, 0, 0, 20.0, PFA_CENTER, 0.0},
        {"paragraphs wrapped at the frame", "Room 51498 north wing, level two\rWay out", sans, 0, 0, 0.0, PFA_LEFT,
         0.0},
        {"a paragraph and a line break, turned", "Room 51498\rWay\nout", sans, 0, 0, 20.0, PFA_LEFT, 0.4},
        {"wrapped at the frame", "Room 51498 north wing, level two", sans, 0, 0, 0.0, PFA_LEFT, 0.0},
    };
    // From a few pixels to the kept glyphs' largest, each scale next to one of the same
    // font pixels (300 twips are 20 pixels at 1: 0.05 is one, 0.3 six).
    const double scales[] = {1.0, 1.01, 0.3, 0.31, 0.05, 0.052, 0.06, 0.011, 2.7, 2.72, 0.31, 1.0};
    for (const bool held : {false, true})
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SCOPED_TRACE(held ? "in the document" : "plain");
        const auto madeIn = [&c, held](const CHARFORMAT& first, const CHARFORMAT& second) {
            std::unique_ptr<CTxtED> ed = paintedControl(c.text, first, second, c.from, c.to);
            if (held)
                ed->holdDocument();
            PARAFORMAT pf;
            pf.dwMask = PFM_ALIGNMENT;
            pf.wAlignment = c.alignment;
            ed->SetSel(0, -1);
            ed->SetParaFormat(pf);
            ed->SetSel(0, 0);
            ed->setWrapInHeights(c.wrapHeights);
            return ed;
        };
        const auto made = [&] { return madeIn(sans, c.second); };
        const bool oneFormat = c.from == c.to;
        const std::unique_ptr<CTxtED> ed = made();
        for (double scale : scales) {
            SCOPED_TRACE(scale);
            // The frame grows and shrinks with the zoom, as a figure's does.
            const CRect frame(0, 0, std::max(1, int(300 * scale)), std::max(1, int(200 * scale)));
            ed->MoveWindow(frame);
            const QImage kept = paintedOn(*ed, QImage::Format_RGB32, c.angle, scale);
            EXPECT_GT(inked(kept), 0);
            const std::unique_ptr<CTxtED> fresh = made();
            fresh->MoveWindow(frame);
            EXPECT_EQ(differingPixels(kept, paintedOn(*fresh, QImage::Format_RGB32, c.angle, scale)), 0);
            const double twips = 300 * scale;
            if (oneFormat && twips == std::round(twips)) {
                const CHARFORMAT scaled = paintFormat("Arial", LONG(twips), RGB(0, 0, 0));
                const std::unique_ptr<CTxtED> atScale = madeIn(scaled, scaled);
                atScale->MoveWindow(frame);
                EXPECT_EQ(differingPixels(kept, paintedOn(*atScale, QImage::Format_RGB32, c.angle, 1.0)), 0)
                    << "made at " << twips << " twips";
            }
        }
    }
}

// A frame given in heights of the text breaks the lines at the same characters at
// every scale, in the plain form and in the document, after a paragraph break too;
// the breaks follow a change of the text or of the width. Wrapped at the frame's
// pixels instead, the whole-pixel screen fonts break the same text into other lines
// at some of these scales.
TEST(RichTextPaint, AFrameInHeightsBreaksTheLinesAlikeAtEveryScale)
{
    const CHARFORMAT sans = paintFormat("Arial", 200, RGB(0, 0, 0));
    const std::vector<double> scales = {0.04, 0.13, 0.3, 0.75, 1.0, 2.7, 9.0};
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held ? "held" : "plain");
        const std::unique_ptr<CTxtED> ed = paintedControl("Room 51498 north wing, level two", sans, sans, 0, 0);
        if (held)
            ed->holdDocument();
        // About eighteen characters a line.
        ed->setWrapInHeights(10.0);
        for (double scale : scales)
            EXPECT_EQ(ed->lineCountAt(scale), 2) << "at " << scale;
        ed->SetSel(-1, -1);
        ed->ReplaceSel("\rSPLINE CURVE and a third line of words");
        ed->SetSel(0, 0);
        for (double scale : scales)
            EXPECT_EQ(ed->lineCountAt(scale), 4) << "at " << scale;
        ed->setWrapInHeights(1.0);  // narrower than any word: a word a line
        for (double scale : scales)
            EXPECT_EQ(ed->lineCountAt(scale), 14) << "at " << scale;
    }
    // The same text at the frame's pixels: the lines differ between the scales.
    const std::unique_ptr<CTxtED> pixels = paintedControl("Room 51498 north wing, level two", sans, sans, 0, 0);
    pixels->MoveWindow(CRect(0, 0, 133, 200));
    std::vector<int> counts;
    for (double scale : scales)
        counts.push_back(pixels->lineCountAt(scale));
    EXPECT_NE(*std::min_element(counts.begin(), counts.end()), *std::max_element(counts.begin(), counts.end()));
}

}  // namespace

// A text of one format on one line is told to fit its frame from its advances, without
// a layout; a held text is always laid out. Both break alike wherever the frame's
// width in heights falls, near the text's own width too, at every scale.
TEST(RichTextPaint, AOneLineTextBreaksAsItsLayoutWouldInFramesAroundItsWidth)
{
    struct Case {
        const char* text;
        CHARFORMAT format;
    };
    const Case cases[] = {
        {"Room 51498", paintFormat("Arial", 200, RGB(0, 0, 0))},
        {"PLAIN 5", paintFormat("Times New Roman", 90, RGB(0, 0, 0), 0, CFE_BOLD)},
        {"Wall W1 north, level two", paintFormat("Arial", 310, RGB(200, 0, 0), 0, CFE_ITALIC)},
        {"SPLINE", paintFormat("Arial", 200, RGB(0, 0, 0))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::unique_ptr<CTxtED> plain = paintedControl(c.text, c.format, c.format, 0, 0);
        const std::unique_ptr<CTxtED> held = paintedControl(c.text, c.format, c.format, 0, 0);
        held->holdDocument();
        int oneLine = 0, broken = 0;
        for (double heights = 0.5; heights < 16; heights += 0.125) {
            plain->setWrapInHeights(heights);
            held->setWrapInHeights(heights);
            for (double scale : {0.3, 1.0, 2.7}) {
                const int lines = held->lineCountAt(scale);
                EXPECT_EQ(plain->lineCountAt(scale), lines) << heights << " heights at " << scale;
                (lines == 1 ? oneLine : broken) += 1;
            }
        }
        // The frames ran from narrower than the text to wider: both kinds were met
        // (a single word never breaks).
        EXPECT_GT(oneLine, 0);
        if (std::strchr(c.text, ' ')) {
            EXPECT_GT(broken, 0);
        }
    }
}
