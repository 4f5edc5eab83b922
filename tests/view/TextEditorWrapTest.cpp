// A text whose editor widget has been shown over the view breaks its lines as before:
// between words only, a word wider than the frame whole on its own line (past the
// frame's end, as other drawing programs show a narrow MTEXT), in the open editor
// and in every paint after it closed.
#include "platform/RichText.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

CHARFORMAT arial(LONG height)
{
    CHARFORMAT cf;
    cf.dwMask = CFM_SIZE | CFM_COLOR | CFM_FACE;
    cf.yHeight = height;
    cf.bPitchAndFamily = 0x22;
    std::strncpy(cf.szFaceName, "Arial", LF_FACESIZE - 1);
    return cf;
}

// Lines of the layout that its characters start; fails where a word's letters do not
// share a baseline.
int wordLines(const CTxtED& ed, const std::string& s)
{
    int lines = 1;
    for (size_t i = 1; i < s.size(); ++i) {
        if (s[i] == ' ' || s[i - 1] == ' ') {
            if (s[i] != ' ' && ed.GetCharPos(long(i)).y != ed.GetCharPos(long(i) - 2).y)
                ++lines;
            continue;
        }
        EXPECT_EQ(ed.GetCharPos(long(i)).y, ed.GetCharPos(long(i) - 1).y) << "broken before " << i;
    }
    return lines;
}

TEST(TextEditorWrap, AWordWiderThanTheFrameStaysWholeOnceTheEditorShowed)
{
    QWidget view;
    view.resize(600, 400);
    CTxtED::setParentWindow(&view);
    struct Case {
        const char* text;
        int frame;          // pixels
        double inHeights;   // the frame's width in heights, as a paint gets it
        int lines;
    };
    const Case cases[] = {
        {"BYOBJECT", 30, 1.5, 1},
        {"BYOBJECT BYLAYER", 40, 2.0, 2},
        {"A BYOBJECT COLOUR", 25, 1.0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CTxtED ed;
        ed.Create(0, CRect(0, 0, c.frame, 200), 1);
        ed.SetDefaultCharFormat(arial(300));
        ed.SetWindowText(c.text);
        ed.SetSel(0, 0);
        ed.setWrapInHeights(c.inHeights);
        EXPECT_EQ(ed.lineCountAt(1.0), c.lines) << "before the editor showed";
        ed.ShowWindow(SW_SHOW);
        EXPECT_EQ(wordLines(ed, c.text), c.lines) << "in the open editor";
        ed.ShowWindow(SW_HIDE);
        EXPECT_EQ(wordLines(ed, c.text), c.lines) << "closed";
        for (const double scale : {1.0, 0.3, 2.5})
            EXPECT_EQ(ed.lineCountAt(scale), c.lines) << "painted at " << scale;
    }
    CTxtED::setParentWindow(nullptr);
}

}  // namespace
