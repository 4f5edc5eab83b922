// The text bar's commands on a selected text: the four paragraph alignments and the
// font dialog, driven through the real dialog; Cancel leaves the text as it was. And
// the "Enter your text" dialog behind a text's edit and its placement by a click.
#include "AppFixture.h"

#include "annotation/TextZar.h"
#include "app/Commands.h"
#include "app/TextDialog.h"

#include <QApplication>
#include <QDialog>
#include <QFontDialog>
#include <QFile>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>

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
        QFont f("Liberation Sans");
        f.setPointSize(24);
        d->setCurrentFont(f);
        d->reject();
    });
    command(5084);
    // (The default face may be missing here; the face shows on the next opening below.)
    EXPECT_DOUBLE_EQ(shown.pointSizeF(), before.yHeight / 20.0);  // twips to points
    EXPECT_EQ(format().yHeight, before.yHeight);
    EXPECT_STREQ(format().szFaceName, before.szFaceName);

    // OK: face, size (14 pt is 280 twips) and the bold and italic effects, in a face whose
    // bold italic is among the fonts the tests load.
    whenFontDialog([](QFontDialog* d) {
        QFont f("Liberation Sans");
        f.setPointSize(14);
        f.setBold(true);
        f.setItalic(true);
        d->setCurrentFont(f);
        d->accept();
    });
    command(5084);
    const CHARFORMAT after = format();
    EXPECT_STREQ(after.szFaceName, "Liberation Sans");
    EXPECT_EQ(after.yHeight, 280);
    EXPECT_NE(after.dwEffects & CFE_BOLD, 0u);
    EXPECT_NE(after.dwEffects & CFE_ITALIC, 0u);
    EXPECT_EQ(after.dwEffects & CFE_UNDERLINE, 0u);

    // The next opening starts on the new format.
    whenFontDialog([](QFontDialog* d) { d->reject(); });
    command(5084);
    EXPECT_EQ(shown.family(), QString("Liberation Sans"));
    EXPECT_TRUE(shown.bold());
    EXPECT_DOUBLE_EQ(shown.pointSizeF(), 14.0);
}

// The "Enter your text" dialog, once it shows: its title and preset text go to seen,
// then the field gets typed (null: the dialog is cancelled) and OK is pressed.
void answerTextDialog(std::string& seenTitle, std::string& seenText, const char* typed)
{
    QTimer::singleShot(0, [&seenTitle, &seenText, typed] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr) << "no dialog shows";
        seenTitle = d->windowTitle().toStdString();
        auto* field = d->findChild<QPlainTextEdit*>("text");
        ASSERT_NE(field, nullptr);
        seenText = field->toPlainText().toStdString();
        if (!typed) {
            d->reject();
            return;
        }
        field->setPlainText(QString::fromLatin1(typed));
        d->accept();
    });
}

TEST_F(TextCommandsTest, EditThroughTheTextDialogReplacesTheTextAndCancelKeepsIt)
{
    CTextDi::install();  // as the program does at start-up
    std::string title, preset;
    answerTextDialog(title, preset, "Beam B\nspan 4");
    text->editobj(static_cast<CDC*>(nullptr));
    EXPECT_EQ(title, "Enter your text");
    EXPECT_EQ(preset, "Beam A");
    // A line break of the field is the text's paragraph mark.
    EXPECT_EQ(text->mtext, CString("Beam B\rspan 4"));
    EXPECT_EQ(text->editor()->GetWindowText(), CString("Beam B\rspan 4"));

    answerTextDialog(title, preset, nullptr);
    text->editobj(static_cast<CDC*>(nullptr));
    EXPECT_EQ(preset, "Beam B\nspan 4");
    EXPECT_EQ(text->mtext, CString("Beam B\rspan 4"));
}

TEST_F(TextCommandsTest, AssignAsksTheTextAndPlacesTheFrameAtThePoint)
{
    CTextDi::install();
    CTextZar placed;
    std::string title, preset;
    answerTextDialog(title, preset, "Col 7");
    placed.assign(nullptr, CVector(120, -80, 0, 1));
    EXPECT_EQ(title, "Enter your text");
    EXPECT_EQ(preset, "");
    EXPECT_EQ(placed.mtext, CString("Col 7"));
    EXPECT_EQ(placed.editor()->GetWindowText(), CString("Col 7"));
    ASSERT_GE(placed.mesh.Vcount(), 4);
    // The frame's first corner is its top left, 50 units left of the point (the frame
    // is the text's extent from the point, grown by a margin), and the frame holds it.
    const CVector corner = placed.mesh.Vector(0);
    EXPECT_NEAR(corner.x, 120 - 50, 1e-6);
    placed.updatecore();
    EXPECT_TRUE(placed.box.min().x < 120 && placed.box.max().x > 120);
    EXPECT_TRUE(placed.box.min().y < -80 && placed.box.max().y > -80);

    // Cancelled, nothing changes.
    const int vertices = placed.mesh.Vcount();
    answerTextDialog(title, preset, nullptr);
    placed.assign(nullptr, CVector(500, 500, 0, 1));
    EXPECT_EQ(preset, "Col 7");
    EXPECT_EQ(placed.mtext, CString("Col 7"));
    EXPECT_EQ(placed.mesh.Vcount(), vertices);
    EXPECT_NEAR(placed.mesh.Vector(0).x, corner.x, 1e-6);
}

// Texts read from a DXF file make no editor widget over the view: a plan of thousands
// of texts would otherwise hold a widget for each. Opening one for editing makes its
// widget, which shows that text's characters in their format; hiding keeps it.
TEST_F(AppTest, ImportedTextsMakeTheirEditorWidgetOnlyWhenOneIsEdited)
{
    QByteArray dxf = "0\nSECTION\n2\nENTITIES\n";
    for (int i = 0; i < 20; ++i)
        dxf += QString("0\nTEXT\n100\nAcDbEntity\n8\n0\n100\nAcDbText\n10\n%1\n20\n0\n30\n0\n40\n2.5\n1\nRoom %2\n")
                   .arg(i * 40)
                   .arg(i)
                   .toLatin1();
    dxf += "0\nENDSEC\n0\nEOF\n";
    {
        QFile f(QString::fromStdString(file("rooms.dxf").toStdString()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(dxf);
    }
    CZarView* view = frame->GetActiveView();
    QWidget* area = view->viewport();
    const auto before = area->findChildren<QTextEdit*>().size();
    answer(file("rooms.dxf"), 2);
    command(ID_FILE_IMPORT);
    CDraw* draw = view->GetDrawing();
    ASSERT_EQ(draw->fig.size(), 20u);
    EXPECT_EQ(area->findChildren<QTextEdit*>().size(), before);

    // Drawn, the texts still have none: they paint their characters themselves.
    view->Invalidate(true);
    view->UpdateWindow();
    EXPECT_EQ(area->findChildren<QTextEdit*>().size(), before);

    auto* text = dynamic_cast<CTextZar*>(draw->fig[7]);
    ASSERT_NE(text, nullptr);
    text->edittext();
    ASSERT_EQ(area->findChildren<QTextEdit*>().size(), before + 1);
    auto* edit = qobject_cast<QTextEdit*>(text->editor()->widget());
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->isVisibleTo(area));
    EXPECT_EQ(edit->toPlainText(), QString("Room 7"));
    CHARFORMAT cf;
    text->getfont(cf);
    EXPECT_GT(cf.yHeight, 0);
    EXPECT_EQ(text->editor()->GetWindowText(), CString("Room 7"));

    text->editor()->ShowWindow(SW_HIDE);
    EXPECT_FALSE(edit->isVisibleTo(area));
    EXPECT_EQ(text->editor()->widget(), edit);
    EXPECT_EQ(area->findChildren<QTextEdit*>().size(), before + 1);
}

}  // namespace
