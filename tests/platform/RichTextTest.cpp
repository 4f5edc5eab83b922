// The rich-text control in its plain form against the same control holding its
// document from the start: every step of a table of edits (fills as the text figure
// makes them, typing over ranges, paragraph breaks, formats, heights, paragraph
// formats) gives both the same answers, characters, formats, heights and layout.
#include "platform/RichText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// The name is copied without adding a terminator, so one as long as szFaceName fills it to the
// last byte and readers must bound their scan by LF_FACESIZE. The offset and the effects stay out
// of the mask; a caller that sets them has to add their bits.
CHARFORMAT face(const char* name, LONG height, COLORREF colour)
{
    CHARFORMAT cf;
    cf.dwMask = CFM_SIZE | CFM_COLOR | CFM_FACE | CFM_CHARSET;
    cf.yHeight = height;
    cf.crTextColor = colour;
    cf.bCharSet = 1;
    cf.bPitchAndFamily = 0x22;
    std::memcpy(cf.szFaceName, name, std::min(std::strlen(name), size_t(LF_FACESIZE)));
    return cf;
}

// A bit in mask but not in on switches that effect off, and a bit in neither leaves it alone. With
// bold and italic in mask and only bold in on, the text turns bold and loses its italic.
CHARFORMAT effects(DWORD mask, DWORD on)
{
    CHARFORMAT cf;
    cf.dwMask = mask;
    cf.dwEffects = on;
    return cf;
}

// The start indent is half the offset, 60 for 120, whether or not the mask names it: fill's 50
// gives 25 under a mask of PFM_OFFSET alone.
PARAFORMAT para(DWORD mask, WORD alignment, LONG offset)
{
    PARAFORMAT pf;
    pf.dwMask = mask;
    pf.wAlignment = alignment;
    pf.dxOffset = offset;
    pf.dxStartIndent = offset / 2;
    return pf;
}

using Step = std::function<void(CTxtED&)>;

// What a figure does to a control it fills (the editor made, then the text typed in
// the given format into the empty control).
void fill(CTxtED& ed, const char* text, const CHARFORMAT& cf)
{
    ed.Create(0x40801004, CRect(10, 10, 90, 40), 215);
    ed.SetSel(0, -1);
    ed.SetParaFormat(para(PFM_OFFSET, PFA_LEFT, 50));
    ed.SetDefaultCharFormat(face("Tahoma", 200, 0));
    ed.SetSel(0, -1);
    // The control is still empty, so the range holds no characters and this sets the format that
    // the ReplaceSel after it types with. The order of the two calls matters.
    ed.SetSelectionCharFormat(cf);
    ed.ReplaceSel(text);
    ed.SetSel(0, 0);
    ed.ShowWindow(SW_HIDE);
}

std::string describe(const CHARFORMAT& cf)
{
    // The mask goes into the string too, so both forms must agree on which fields they report.
    // strnlen stops at LF_FACESIZE because a full-length face has no zero byte to find.
    return std::to_string(cf.dwMask) + "/" + std::to_string(cf.dwEffects) + "/" + std::to_string(cf.yHeight) + "/" +
           std::to_string(cf.yOffset) + "/" + std::to_string(cf.crTextColor) + "/" + std::to_string(cf.bCharSet) + "/" +
           std::to_string(cf.bPitchAndFamily) + "/" + std::string(cf.szFaceName, strnlen(cf.szFaceName, LF_FACESIZE));
}

std::string describe(const PARAFORMAT& pf)
{
    // Only values are compared here; dwMask, unlike in the character version, is not part of the
    // string.
    return std::to_string(pf.wNumbering) + "/" + std::to_string(pf.dxStartIndent) + "/" +
           std::to_string(pf.dxRightIndent) + "/" + std::to_string(pf.dxOffset) + "/" + std::to_string(pf.wAlignment);
}

// What a control answers without changing it.
std::vector<std::string> answers(const CTxtED& ed)
{
    std::vector<std::string> out;
    long a = 0, b = 0;
    ed.GetSel(a, b);
    out.push_back("sel " + std::to_string(a) + "," + std::to_string(b));
    out.push_back("text " + std::string(ed.GetWindowText().str()));
    CHARFORMAT cf;
    ed.GetSelectionCharFormat(cf);
    out.push_back("format " + describe(cf));
    PARAFORMAT pf;
    ed.GetParaFormat(pf);
    out.push_back("para " + describe(pf));
    const long n = ed.GetTextLength();
    // Places without a character must answer alike too: one before the text and two from its end
    // on, so a text of 7 is asked at -1 to 8.
    for (long i = -1; i <= n + 1; ++i)
        out.push_back("height " + std::to_string(i) + " " + std::to_string(ed.charHeight(i)));
    return out;
}

// Every character's format and paragraph, and the layout (which selects: last), read
// as the figure reads it for a paint: after laying the window over its frame.
std::vector<std::string> everything(CTxtED& ed)
{
    std::vector<std::string> out;
    CRect frame;
    ed.GetRect(frame);
    ed.MoveWindow(frame);
    const long n = ed.GetTextLength();
    // The selection moves through the text and is left on the last character, so a caller that
    // edits afterwards has to set it again.
    for (long i = 0; i < n; ++i) {
        ed.SetSel(i, i + 1);
        CHARFORMAT cf;
        ed.GetSelectionCharFormat(cf);
        PARAFORMAT pf;
        ed.GetParaFormat(pf);
        out.push_back(std::to_string(i) + " " + describe(cf) + " " + describe(pf));
    }
    out.push_back("lines " + std::to_string(ed.GetLineCount()));
    // Runs past the characters: n is the place after the text and n + 1 lies beyond it.
    for (long i = 0; i <= n + 1; ++i) {
        const CPoint p = ed.GetCharPos(i);
        out.push_back("at " + std::to_string(i) + " " + std::to_string(p.x) + "," + std::to_string(p.y));
    }
    return out;
}

// A step is run on the plain control and then on the held one, so it should act on its argument
// alone; state it changed elsewhere would make the second run differ from the first.
struct Case {
    const char* name;
    std::vector<Step> steps;
    bool staysPlain;  // the plain control never needs its document
};

}  // namespace

// Two controls go through the same steps and are compared after each one with answers, which takes
// them const and so leaves the selection for the next step. The sweep of everything moves the
// selection and therefore waits until a case's steps are done.
TEST(RichText, ThePlainTextAnswersAsTheDocumentDoes)
{
    CHARFORMAT wide = face("A face name of thirty-two bytes!", 333, 0x00FF8040);
    const std::vector<Case> cases = {
        {"an imported text, scaled and centred",
         {[](CTxtED& ed) { fill(ed, "Room 12", face("Arial", 150, 0x000000FF)); },
          [](CTxtED& ed) { ed.scaleHeights(1.37); },
          [](CTxtED& ed) {
              ed.SetSel(0, -1);
              ed.SetParaFormat(para(PFM_ALIGNMENT, PFA_CENTER, 0));
              ed.SetSel(0, 0);
          }},
         true},
        {"a file's text: paragraphs, line breaks, a format a character",
         {[](CTxtED& ed) { fill(ed, "", face("Tahoma", 200, 0)); },
          [](CTxtED& ed) { ed.SetWindowText("Ab\rcd\nef\r\rg h"); },
          [](CTxtED& ed) {
              // The text has thirteen characters, breaks included, and neighbours differ in face,
              // height, colour and offset, so no two can share a format. Character 5 gets Courier
              // New, 180 + 100 = 280 twips, colour 0x50A0F and offset 20.
              for (long i = 0; i < ed.GetTextLength(); ++i) {
                  ed.SetSel(i, i + 1);
                  CHARFORMAT cf = face(i % 2 ? "Courier New" : "Tahoma", 180 + 20 * LONG(i), COLORREF(i * 0x10203));
                  // face leaves the offset out of its mask, so yOffset needs this bit to take
                  // effect.
                  cf.dwMask |= CFM_OFFSET;
                  cf.yOffset = LONG(i % 3) * 10;
                  ed.SetSelectionCharFormat(cf);
              }
          },
          [](CTxtED& ed) {
              ed.SetSel(0, -1);
              // Numbering and the right indent are in the mask although para never sets them, so
              // they are applied with the values a PARAFORMAT starts with.
              ed.SetParaFormat(para(PFM_NUMBERING | PFM_STARTINDENT | PFM_RIGHTINDENT | PFM_OFFSET | PFM_ALIGNMENT,
                                    PFA_RIGHT, 120));
          },
          [](CTxtED& ed) { ed.scaleHeights(0.5); },
          [](CTxtED& ed) {
              // Characters 4 to 7 are d, the line break, e and f, all inside the second paragraph:
              // a selection over part of a paragraph has to act alike in both forms.
              ed.SetSel(4, 8);
              ed.SetParaFormat(para(PFM_ALIGNMENT, PFA_JUSTIFY, 0));
          }},
         true},
        {"typing into the middle, backwards selections, breaks typed",
         {[](CTxtED& ed) { fill(ed, "Hello world", face("Arial", 240, 0x00112233)); },
          [](CTxtED& ed) { ed.SetSel(7, 3); },
          [](CTxtED& ed) {
              // The selection was made backwards, from 7 to 3, and covers "lo w". Italic is in the
              // mask without its effect, so it is cleared while bold and underline are set.
              ed.SetSelectionCharFormat(effects(CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE, CFE_BOLD | CFE_UNDERLINE));
          },
          [](CTxtED& ed) { ed.SetSel(5, 5); },
          [](CTxtED& ed) { ed.SetSelectionCharFormat(effects(CFM_STRIKEOUT | CFM_ITALIC, CFE_STRIKEOUT | CFE_ITALIC)); },
          [](CTxtED& ed) { ed.ReplaceSel("\rnew\nline\r"); },
          [](CTxtED& ed) { ed.SetSel(2, 4); },
          [](CTxtED& ed) { ed.ReplaceSel("XY"); },
          [](CTxtED& ed) { ed.SetSel(-1, -1); },
          [](CTxtED& ed) { ed.ReplaceSel("!"); },
          [](CTxtED& ed) { ed.setCharHeights(1, 6, 411.25); },
          [](CTxtED& ed) { ed.setCharHeights(3, 999, 100); },
          [](CTxtED& ed) { ed.setCharHeight(-4, 100); },
          [](CTxtED& ed) { ed.SetSel(0, 0); }},
         true},
        {"a removal across paragraphs, then the text replaced",
         {[](CTxtED& ed) { fill(ed, "one\rtwo\rthree", face("Tahoma", 200, 0)); },
          [](CTxtED& ed) {
              // Covers "wo", a break and "th", so the last two paragraphs are realigned and the
              // first is not. The removal from 2 to 6 then takes out the break between the first
              // two, and "on--o" joins paragraphs of different formats. This is the one case whose
              // plain control is expected to end up with its document.
              ed.SetSel(5, 10);
              ed.SetParaFormat(para(PFM_ALIGNMENT, PFA_RIGHT, 0));
          },
          [](CTxtED& ed) { ed.SetSel(2, 6); },
          [](CTxtED& ed) { ed.ReplaceSel("--"); },
          [](CTxtED& ed) { ed.SetWindowText("short"); },
          [](CTxtED& ed) { ed.SetWindowText("a\rb"); },
          [](CTxtED& ed) { ed.SetWindowText(""); }},
         false},
        {"many runs: every other character a format of its own, then joined again",
         {[](CTxtED& ed) { fill(ed, std::string(400, 'x').c_str(), face("Tahoma", 200, 0)); },
          [](CTxtED& ed) {
              // Even characters are given Arial at 200 to 206 while odd ones keep Tahoma at 200,
              // so no two neighbours among the 400 match.
              for (long i = 0; i < ed.GetTextLength(); i += 2) {
                  ed.SetSel(i, i + 1);
                  ed.SetSelectionCharFormat(face("Arial", 200 + LONG(i % 7), 0));
              }
          },
          [](CTxtED& ed) {
              // This is the format fill gave, so the 200 characters from 100 on are alike again.
              ed.SetSel(100, 300);
              ed.SetSelectionCharFormat(face("Tahoma", 200, 0));
          },
          [](CTxtED& ed) {
              // All but the first and last character go, leaving "xyzx": one edit across both the
              // split and the rejoined stretches.
              ed.SetSel(1, 399);
              ed.ReplaceSel("yz");
          }},
         true},
        {"a full-length face, a colour with a high byte, a default format changed",
         {[wide](CTxtED& ed) { fill(ed, "Face", wide); },
          [](CTxtED& ed) {
              // With the mask cut down to the colour, Verdana and 500 must not reach the text.
              CHARFORMAT cf = face("Verdana", 500, 0xFF00FF00);
              cf.dwMask = CFM_COLOR;
              ed.SetSel(1, 3);
              ed.SetSelectionCharFormat(cf);
          },
          [](CTxtED& ed) { ed.SetDefaultCharFormat(face("Courier New", 300, 0x0000FF)); },
          [](CTxtED& ed) {
              // Empties the control after its default format has changed. The next step types
              // without setting a format, so both forms must pick the same one for it.
              ed.SetSel(0, -1);
              ed.ReplaceSel("");
          },
          [](CTxtED& ed) { ed.ReplaceSel("fresh text that is long enough to wrap in the frame"); },
          [](CTxtED& ed) { ed.MoveWindow(CRect(0, 0, 30, 200)); }},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTxtED plain, held;
        // Done before fill creates the control, so every step meets this one in document form.
        held.holdDocument();
        for (size_t k = 0; k < c.steps.size(); ++k) {
            SCOPED_TRACE("step " + std::to_string(k));
            c.steps[k](plain);
            c.steps[k](held);
            EXPECT_EQ(answers(plain), answers(held));
        }
        // Checked before everything runs, so that its selecting and laying out cannot influence
        // which form the plain control is found in.
        EXPECT_EQ(plain.holdsDocument(), !c.staysPlain);
        EXPECT_EQ(everything(plain), everything(held));
        // The layout read, the text changes: the positions follow it.
        plain.SetSel(0, 0);
        held.SetSel(0, 0);
        // Goes in at the start because the selection was just reset; where everything left it,
        // this would replace the last character. The later characters shift, so positions kept by
        // one form alone would show as a mismatch.
        plain.ReplaceSel("WWW ");
        held.ReplaceSel("WWW ");
        EXPECT_EQ(everything(plain), everything(held));
    }
}

// ed changes form with text and a selection already in it. The selection runs backwards, from 12
// to 3, across the paragraph break at 8, so its ends and the formats it spans have to survive the
// change.
TEST(RichText, APlainTextTakesItsDocumentWithItsSelectionAndKeepsItsAnswers)
{
    CTxtED ed, held;
    held.holdDocument();
    for (CTxtED* e : {&ed, &held}) {
        fill(*e, "Line one\rLine two", face("Arial", 220, 0x00204080));
        e->SetSel(12, 3);
    }
    // Taken before the change of form: matching it shows that the change alters no answer, and
    // matching held that the result equals a document kept from the start.
    const std::vector<std::string> before = answers(ed);
    ed.holdDocument();
    EXPECT_TRUE(ed.holdsDocument());
    EXPECT_EQ(answers(ed), before);
    EXPECT_EQ(answers(ed), answers(held));
    EXPECT_EQ(everything(ed), everything(held));
}

// Lines break between words only: a frame narrower than a word leaves the word whole
// on its own line (reaching past the frame), in the plain form and in the document.
TEST(RichText, LinesBreakBetweenWordsAndAWordWiderThanTheFrameStaysWhole)
{
    struct Case {
        const char* text;
        int frame;  // layout pixels
        int lines;
    };
    // At 8 pixels no two words share a line, so the count is the number of words. One word in 4
    // pixels still makes one line, and 2000 pixels hold both words.
    const std::vector<Case> cases = {
        {"SPLINE CURVE", 8, 2},
        {"SPLINE CURVE", 60, 2},
        {"A SPLINE OF CURVES", 8, 4},
        {"SPLINE", 4, 1},
        {"SPLINE CURVE", 2000, 1},
    };
    for (const Case& c : cases) {
        for (const bool held : {false, true}) {
            SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.frame) + (held ? " held" : " plain"));
            CTxtED ed;
            if (held)
                ed.holdDocument();
            fill(ed, c.text, face("Arial", 300, 0));
            // Has to follow fill, whose Create call sets a frame 80 wide.
            ed.MoveWindow(CRect(0, 0, c.frame, 200));
            EXPECT_EQ(ed.GetLineCount(), c.lines);
            // Every word's characters share one baseline, and each word starts a line
            // no higher than the one before.
            const std::string s = c.text;
            // The first word's line is counted here, since the loop begins at the second
            // character.
            int lineStarts = 1;
            for (size_t i = 1; i < s.size(); ++i) {
                if (s[i] == ' ' || s[i - 1] == ' ') {
                    // The first letter of a word is compared with i - 2, the last letter of the
                    // word before, as i - 1 is the space. This relies on single spaces and none in
                    // front: in "A SPLINE OF CURVES" the S at 2 looks at the A at 0.
                    if (s[i] != ' ' && ed.GetCharPos(long(i)).y != ed.GetCharPos(long(i) - 2).y)
                        ++lineStarts;
                    // A space and the letter after it may lie on either side of a line break, so
                    // neither goes through the checks below.
                    continue;
                }
                EXPECT_EQ(ed.GetCharPos(long(i)).y, ed.GetCharPos(long(i) - 1).y) << "broken before " << i;
                EXPECT_GT(ed.GetCharPos(long(i)).x, ed.GetCharPos(long(i) - 1).x) << "broken before " << i;
            }
            // Ties the positions to the line count: the baseline changes between words must add up
            // to what GetLineCount is expected to give.
            EXPECT_EQ(lineStarts, c.lines);
        }
    }
}
