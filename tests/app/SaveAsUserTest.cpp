// File > Save As and the exports as a user meets them on a real X server: the name
// typed takes the suffix of the type chosen in the dialog's list, an export never
// lands in a drawing's name and leaves the document's name, path and modified state
// alone, the question before a file is replaced names the file really written, one
// export shows one box, and the keys go back to the drawing when a dialog closes.
#include "XvfbUser.h"

#include "app/CommandBar.h"
#include "figures/Image.h"
#include "platform/PathName.h"
#include "view/zarView.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QWindow>

#include <functional>
#include <string>

namespace {

using zar::xvfbuser::P;
using zar::xvfbuser::UserTest;
using zar::xvfbuser::waitMs;
using zar::xvfbuser::xdotool;

constexpr UINT kSaveAs = 57604, kSelectTool = 5043, kParallelCopy = 5062;
constexpr int kDxfType = 4, kPngType = 5, kJpegType = 6;

QByteArray bytesOf(const CString& path)
{
    QFile f(QString::fromStdString(path.str()));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool startsAsDxf(const QByteArray& b)
{
    return b.simplified().startsWith("0 SECTION");
}

// Waits until fn answers true or a minute passed, running the event loop.
bool waitUntil(const std::function<bool()>& fn)
{
    QElapsedTimer t;
    t.start();
    while (!fn() && t.elapsed() < 60000)
        waitMs(20);
    return fn();
}

void clickWidget(QWidget* w)
{
    const QPoint g = w->mapToGlobal(w->rect().center());
    xdotool({"mousemove", QString::number(g.x()), QString::number(g.y()), "click", "1"});
}

class SaveAsUser : public UserTest {
protected:
    // A drawing of a line, saved as plan1.tkd: its bytes, and the clean document.
    QByteArray savedPlan()
    {
        console("line <0,0> <300,200>");
        saveAs("plan1.tkd");
        messages().messages.clear();
        EXPECT_FALSE(document().IsModified());
        return bytesOf(file("plan1.tkd"));
    }
    // The boxes shown since the last clear that say the file was saved.
    int savedBoxes()
    {
        int n = 0;
        for (const CString& m : messages().messages)
            n += m.Find("File successfully saved") >= 0 ? 1 : 0;
        return n;
    }
    // File > Save As through the program's own file dialog: the type chosen from its
    // list by the mouse and the keys, the name typed into its field, then Return.
    void saveAsByDialog(int typeIndex, const QString& typed)
    {
        CZarDoc::setFileDialogRunner({});
        later(0, [typeIndex, typed] {
            QFileDialog* dlg = nullptr;
            ASSERT_TRUE(waitUntil([&] {
                dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                return dlg && dlg->isVisible() && dlg->windowHandle() && dlg->windowHandle()->isExposed();
            })) << "the save dialog does not show";
            auto* types = dlg->findChild<QComboBox*>("fileTypeCombo");
            auto* name = dlg->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_TRUE(types && name) << "the dialog has no type list or name field";
            dlg->activateWindow();
            clickWidget(types);
            ASSERT_TRUE(waitUntil([&] { return types->view()->isVisible(); })) << "the type list does not open";
            const int steps = typeIndex - 1 - types->currentIndex();
            for (int i = 0; i < std::abs(steps); ++i)
                xdotool({"key", "--delay", "30", steps > 0 ? "Down" : "Up"});
            xdotool({"key", "Return"});
            ASSERT_TRUE(waitUntil([&] { return !types->view()->isVisible(); }));
            ASSERT_EQ(types->currentIndex(), typeIndex - 1);
            clickWidget(name);
            xdotool({"key", "--delay", "30", "ctrl+a"});
            xdotool({"type", "--delay", "20", typed});
            xdotool({"key", "Return"});
        });
        command(kSaveAs);
        settle(200);
    }
};

// "plan1" with "DXF Format(*.dxf)" chosen is written as plan1.dxf; the drawing file
// plan1.tkd beside it, the document's name and its clean state stay as they were, and
// nothing asks to replace a file. "plan1.tkd" with DXF chosen lands in plan1.dxf
// too, and the question before replacing it names plan1.dxf.
TEST_F(SaveAsUser, TheDialogsTypeDecidesTheSuffixAndAnExportKeepsTheDrawing)
{
    const QByteArray drawing = savedPlan();
    ASSERT_FALSE(drawing.isEmpty());
    const CString path = document().GetPathName();

    saveAsByDialog(kDxfType, QString::fromStdString(file("plan1").str()));
    EXPECT_TRUE(startsAsDxf(bytesOf(file("plan1.dxf")))) << "plan1.dxf holds the DXF";
    EXPECT_EQ(bytesOf(file("plan1.tkd")), drawing) << "the drawing file was overwritten";
    for (const CString& m : messages().messages)
        EXPECT_LT(m.Find("already exists"), 0) << m.str();
    EXPECT_EQ(savedBoxes(), 1);
    EXPECT_EQ(document().GetPathName(), path);
    EXPECT_FALSE(document().IsModified());
    EXPECT_FALSE(frame().isWindowModified());

    messages().messages.clear();
    messages().answer = IDYES;
    QFile::remove(QString::fromStdString(file("plan1.dxf").str()));
    QFile(QString::fromStdString(file("plan1.dxf").str())).open(QIODevice::WriteOnly);
    saveAsByDialog(kDxfType, QString::fromStdString(file("plan1.tkd").str()));
    ASSERT_FALSE(messages().messages.empty());
    EXPECT_EQ(messages().messages.front(), "plan1.dxf already exists.\nDo you want to replace it?");
    EXPECT_TRUE(startsAsDxf(bytesOf(file("plan1.dxf"))));
    EXPECT_EQ(bytesOf(file("plan1.tkd")), drawing);
    EXPECT_EQ(document().GetPathName(), path);
    EXPECT_FALSE(document().IsModified());
}

// The exports by the names a user types, through the file dialog's answer: each
// writes the file its type names and never the drawing's.
TEST_F(SaveAsUser, NoExportLandsInADrawingsName)
{
    const QByteArray drawing = savedPlan();
    const CString path = document().GetPathName();
    struct Case {
        const char* typed;
        int type;
        const char* written;
    };
    const Case cases[] = {
        {"plan1", kDxfType, "plan1.dxf"},    {"plan1", kPngType, "plan1.png"},
        {"plan1.tkd", kDxfType, "plan1.dxf"}, {"plan1.TKD", kPngType, "plan1.png"},
        {"plan1.tkd", kJpegType, "plan1.jpeg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " as type " + std::to_string(c.type));
        QFile::remove(QString::fromStdString(file(c.written).str()));
        answerFileDialog(file(c.typed), c.type);
        command(kSaveAs);
        settle(200);
        EXPECT_FALSE(bytesOf(file(c.written)).isEmpty()) << c.written << " was not written";
        EXPECT_EQ(bytesOf(file("plan1.tkd")), drawing);
        EXPECT_EQ(document().GetPathName(), path);
        EXPECT_FALSE(document().IsModified());
    }
}

// A DXF export of a drawing holding a picture, which the format cannot hold, shows
// one box that tells both that the file was saved and what it left out.
TEST_F(SaveAsUser, OneExportShowsOneBox)
{
    console("line <0,0> <300,200>");
    drawing().create(new CImage(), -1);
    messages().messages.clear();
    answerFileDialog(file("plan1.dxf"), kDxfType);
    command(kSaveAs);
    settle(200);
    ASSERT_EQ(messages().messages.size(), 1u);
    const CString& box = messages().messages.front();
    EXPECT_GE(box.Find("File successfully saved"), 0) << box.str();
    EXPECT_GE(box.Find("Not in the DXF file: 1 picture"), 0) << box.str();
}

// The console had the keys; a command's dialog opened and closed: Ctrl+Z then undoes
// in the drawing, not in the console's field.
TEST_F(SaveAsUser, TheDrawingTakesTheKeysBackWhenADialogCloses)
{
    console("rect <-300,-200> <200,150>");
    command(kSelectTool);
    clickWorld(P(-300, 0));
    ASSERT_EQ(drawing().vs.size(), 1u);
    // A click into the console's field gives it the keys.
    auto* bar = dynamic_cast<CParseDlg*>(frame().comd_dlg);
    ASSERT_NE(bar, nullptr);
    clickWidget(bar->field());
    ASSERT_TRUE(waitUntil([&] { return bar->field()->hasFocus(); }));
    later(0, [] {
        ASSERT_TRUE(waitUntil([] {
            QWidget* d = QApplication::activeModalWidget();
            return d && d->windowHandle() && d->windowHandle()->isExposed();
        }));
        QApplication::activeModalWidget()->activateWindow();
        xdotool({"key", "--delay", "30", "ctrl+a"});
        xdotool({"type", "--delay", "30", "30"});
        xdotool({"key", "Return"});
    });
    command(kParallelCopy);
    settle(200);
    ASSERT_EQ(drawing().fig.size(), 2u) << "the parallel copy was made";
    // The main window's keys go where its focus was left when it is active again.
    const QWidget* keys = frame().focusWidget();
    EXPECT_TRUE(keys == &view() || keys == viewport()) << "the keys stay with "
                                                        << (keys ? keys->metaObject()->className() : "nothing");
    key("ctrl+z");
    EXPECT_EQ(drawing().fig.size(), 1u) << "Ctrl+Z undid the copy";
}

// A drawing of a line with its horizontal dimension and a circle, saved and opened
// again: exporting it and picking a figure change nothing in it, so neither the title
// nor File > New asks to save it.
TEST_F(SaveAsUser, ExportingAndPickingLeaveAnOpenedDrawingUnchanged)
{
    constexpr UINT kDimH = 5091, kNew = 57600, kOpen = 57601;
    lineTool(P(-200, 0), P(100, 0));
    command(kDimH);
    dragWorld(P(-200, 0), P(100, 0));
    clickWorld(P(-50, 80));
    command(kSelectTool);
    console("circle <250,-150> 60");
    ASSERT_EQ(drawing().fig.size(), 3u);
    saveAs("plate.tkd");
    struct Case {
        const char* name;
        std::function<void()> act;
    };
    const std::vector<Case> cases = {
        {"nothing", [] {}},
        {"PNG export", [&] { answerFileDialog(file("plate.png"), kPngType); command(kSaveAs); }},
        {"DXF export", [&] { answerFileDialog(file("plate.dxf"), kDxfType); command(kSaveAs); }},
        {"a click that picks the line", [&] { clickWorld(P(-150, 0)); clickWorld(P(400, 300)); }},
        {"a click that picks the dimension", [&] { clickWorld(P(-50, 80)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answerFileDialog(file("plate.tkd"));
        command(kOpen);
        settle(300);
        ASSERT_EQ(drawing().fig.size(), 3u);
        command(kSelectTool);
        c.act();
        settle(200);
        EXPECT_FALSE(frame().isWindowModified()) << "the title shows the drawing modified";
        messages().messages.clear();
        messages().answer = IDNO;
        command(kNew);
        for (const CString& m : messages().messages)
            EXPECT_LT(m.Find("Save changes"), 0) << m.str();
        messages().answer = IDOK;
    }
}

TEST(SaveAsUserOnXvfb, Runs) { zar::xvfbuser::runOnXvfb("SaveAsUser.*"); }

}  // namespace
