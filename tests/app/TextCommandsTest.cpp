// The text bar's commands on a selected text: the four paragraph alignments and the
// font dialog, driven through the real dialog; Cancel leaves the text as it was.
#include "AppFixture.h"

#include "annotation/TextZar.h"

#include <QFontDialog>

#include <cstring>
#include <functional>

using zar::apptest::AppTest;

namespace {

class TextCommandsTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        view = frame->GetActiveView();
        draw = view->GetDrawing();
        // A framed text, selected, as the text tool leaves one after a pick.
        auto* t = new CTextZar();
        t->setPtsBegin(CVector(0, 0, 0, 1));
        t->setMove(true, CVector(400, -60, 0, 1));
        t->create(CVector(400, -60, 0, 1));
        t->getCharge();
        t->assign(nullptr, CVector(0, 0, 0, 1), "Beam A", nullptr);
        draw->fig.push_back(t);
        draw->vs.push_back(t);
        t->setSelect(true);
        text = t;
    }

    CHARFORMAT format()
    {
        CHARFORMAT cf;
        text->getfont(cf);
        return cf;
    }

    CZarView* view = nullptr;
    CDraw* draw = nullptr;
    CTextZar* text = nullptr;
};

TEST_F(TextCommandsTest, TheParagraphCommandsAlignTheSelectedText)
{
    struct Row {
        UINT id;
        const char* alignment;
    };
    // Right first: the text starts left-aligned, so every row is a change.
    const Row rows[] = {{40290, "right"}, {40289, "center"}, {40291, "justify"}, {40288, "left"}, {40289, "center"}};
    ASSERT_EQ(text->getpara(), CString("left"));
    for (const Row& r : rows) {
        SCOPED_TRACE(r.alignment);
        command(r.id);  // the text bar's button
        EXPECT_EQ(text->getpara(), CString(r.alignment));
    }

    // Without a selected or edited text the commands change nothing.
    draw->vs.clear();
    text->setSelect(false);
    command(40290);
    EXPECT_EQ(text->getpara(), CString("center"));
}

TEST_F(TextCommandsTest, TheFontDialogStartsOnTheTextsFormatAndOkAppliesTheChoice)
{
    const CHARFORMAT before = format();
    QFont shown;
    auto whenFontDialog = [&shown](std::function<void(QFontDialog*)> act) {
        QTimer::singleShot(0, [&shown, act] {
            auto* d = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr) << "no font dialog shows";
            shown = d->currentFont();
            act(d);
        });
    };

    // Cancel after choosing: the text keeps its format.
    whenFontDialog([](QFontDialog* d) {
        QFont f("DejaVu Sans");
        f.setPointSize(24);
        d->setCurrentFont(f);
        d->reject();
    });
    command(5084);
    // (The default face may be missing here; the face shows on the next opening below.)
    EXPECT_DOUBLE_EQ(shown.pointSizeF(), before.yHeight / 20.0);  // twips to points
    EXPECT_EQ(format().yHeight, before.yHeight);
    EXPECT_STREQ(format().szFaceName, before.szFaceName);

    // OK: face, size (14 pt is 280 twips) and the bold and italic effects.
    whenFontDialog([](QFontDialog* d) {
        QFont f("DejaVu Sans");
        f.setPointSize(14);
        f.setBold(true);
        f.setItalic(true);
        d->setCurrentFont(f);
        d->accept();
    });
    command(5084);
    const CHARFORMAT after = format();
    EXPECT_STREQ(after.szFaceName, "DejaVu Sans");
    EXPECT_EQ(after.yHeight, 280);
    EXPECT_NE(after.dwEffects & CFE_BOLD, 0u);
    EXPECT_NE(after.dwEffects & CFE_ITALIC, 0u);
    EXPECT_EQ(after.dwEffects & CFE_UNDERLINE, 0u);

    // The next opening starts on the new format.
    whenFontDialog([](QFontDialog* d) { d->reject(); });
    command(5084);
    EXPECT_EQ(shown.family(), QString("DejaVu Sans"));
    EXPECT_TRUE(shown.bold());
    EXPECT_DOUBLE_EQ(shown.pointSizeF(), 14.0);
}

}  // namespace
