// A saved drawing with texts and dimensions, opened and looked at closer and farther
// by a user on a real X server: zooming in and out and Fit change nothing of the
// drawing, so every figure writes the same bytes and leaving the drawing asks nothing.
#include "XvfbUser.h"

#include "annotation/TextZar.h"
#include "app/Commands.h"
#include "support/RoomTexts.h"
#include "platform/MemFile.h"


#include <cstdint>
#include <vector>

namespace {

using zar::xvfbuser::P;
using zar::xvfbuser::UserTest;

constexpr UINT kZoomIn = 5087, kZoomOut = 5086, kFit = 5018, kDimH = 5091, kSelect = 5043;

class ZoomTextUser : public UserTest {
protected:
    // The record each figure of the drawing writes.
    std::vector<std::vector<uint8_t>> records()
    {
        std::vector<std::vector<uint8_t>> out;
        for (CFigure* f : drawing().fig) {
            CMemFile m;
            f->savefile(m);
            out.push_back(m.bytes());
        }
        return out;
    }

    void open(const char* name)
    {
        answerFileDialog(file(name));
        command(ID_FILE_OPEN);
        settle(300);
    }

    // Zoom in twice, out once, then Fit, each painted before the next.
    void lookAround()
    {
        for (UINT id : {kZoomIn, kZoomIn, kZoomOut, kFit}) {
            command(id);
            settle(150);
        }
    }
};

TEST_F(ZoomTextUser, ZoomingAndFitLeaveAnOpenedDrawingWithTextsUnchanged)
{
    // Texts as a plan brings them: a one-line TEXT, a paragraph text of two lines
    // and a turned TEXT; then a wall and its dimension, and one text edited in place.
    ASSERT_TRUE(importDxf("rooms.dxf", zar::test::kRoomTextsDxf));
    console("line <-300,-300> <100,-300>");
    // The import fitted the view to the texts: the wall and the paper beside it are
    // brought into view.
    command(kFit);
    settle(150);
    command(kZoomOut);
    settle(150);
    command(kDimH);
    dragWorld(P(-300, -300), P(100, -300));
    clickWorld(P(-100, -340));
    command(kSelect);
    moveWorld(P(30, 20));
    ASSERT_TRUE(zar::xvfbuser::xdotool({"click", "--repeat", "2", "--delay", "80", "1"}));
    waitForEvent(QEvent::MouseButtonDblClick);
    settle(200);
    key("ctrl+End");
    type(" west");
    clickWorld(P(250, -250));
    settle(200);
    ASSERT_EQ(figuresOf<CTextZar>().size(), 3u);
    ASSERT_EQ(drawing().fig.size(), 5u) << "three texts, the wall and its dimension";
    saveAs("plan.tkd");

    // Opened again, as the user comes back to it, and looked at: every figure writes
    // the bytes it wrote when opened, and leaving the drawing asks nothing.
    open("plan.tkd");
    ASSERT_EQ(drawing().fig.size(), 5u);
    ASSERT_FALSE(document().IsModified());
    const std::vector<std::vector<uint8_t>> opened = records();
    lookAround();
    EXPECT_FALSE(frame().isWindowModified()) << "the title marks the drawing changed";
    EXPECT_FALSE(document().IsModified());
    EXPECT_TRUE(records() == opened) << "a figure's record changed by zooming";
    messages().messages.clear();
    messages().answer = IDNO;
    command(ID_FILE_NEW);
    settle(100);
    for (const CString& m : messages().messages)
        EXPECT_LT(m.Find("Save changes"), 0) << m.str();
    messages().answer = IDOK;
}

TEST(ZoomTextUserOnXvfb, Runs)
{
    zar::xvfbuser::runOnXvfb("ZoomTextUser.*");
}

}  // namespace
