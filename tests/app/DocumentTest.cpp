// The document shell: save formats and the document's name, exports, failures,
// the question before unsaved work is discarded, import, the recent-file list, the
// automation members, and the whole path from drawing a line to opening it again.
#include "AppFixture.h"

#include "app/Commands.h"
#include "annotation/DimA.h"
#include "annotation/TextZar.h"
#include "curves/Cercle.h"
#include "figures/Line.h"
#include "platform/File.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QTreeWidget>

using zar::apptest::AppTest;

namespace {

// The drawing stored in path, read by a drawing of its own.
std::unique_ptr<CDraw> readDrawing(const CString& path)
{
    auto d = std::make_unique<CDraw>();
    CFile f(path.c_str(), CFile::modeRead | CFile::typeBinary);
    d->open(nullptr, f);
    return d;
}

void addLine(CZarDoc* doc, double x)
{
    doc->m_objects->create(new CLine(CVector(x, 0, 0, 1), CVector(x + 10, 5, 0, 1)));
}

qint64 sizeOf(const CString& path)
{
    return QFileInfo(QString::fromStdString(path.toStdString())).size();
}

}  // namespace

TEST_F(AppTest, SaveAsAVersionThenFileSaveWritesThatVersionAgainWithoutADialog)
{
    addLine(doc, 0);
    answer(file("a.tkd"), 2);  // "ToskZAR Pro 0.91(*.tkd)"
    command(ID_FILE_SAVE_AS);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_TRUE(dialogs[0].save);
    EXPECT_EQ(dialogs[0].filterIndex, 3);
    ASSERT_EQ(dialogs[0].filters.size(), 6u);
    EXPECT_EQ(dialogs[0].filters[1].first, CString("ToskZAR Pro 0.91(*.tkd)"));
    ASSERT_FALSE(messages.messages.empty());
    EXPECT_EQ(messages.messages.back(), CString("File successfully saved"));
    EXPECT_EQ(doc->GetTitle(), CString("a.tkd"));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(readDrawing(file("a.tkd"))->version, 1);

    addLine(doc, 20);
    EXPECT_TRUE(doc->IsModified());
    command(ID_FILE_SAVE);
    EXPECT_EQ(dialogs.size(), 1u);  // no second dialog
    const auto back = readDrawing(file("a.tkd"));
    EXPECT_EQ(back->version, 1);
    EXPECT_EQ(back->fig.size(), 2u);
}

TEST_F(AppTest, ANameWithoutExtensionTakesTheChosenFormats)
{
    answer(file("plain"), 3);
    command(ID_FILE_SAVE_AS);
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(file("plain.tkd").toStdString())));
    EXPECT_EQ(doc->GetTitle(), CString("plain.tkd"));
}

TEST_F(AppTest, CancellingTheSaveDialogWritesNothing)
{
    addLine(doc, 0);
    answer("");
    EXPECT_FALSE(doc->DoSave("", TRUE));
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(doc->GetTitle(), CString("Untitled"));
    QStringList written = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    written.removeAll("settings.ini");
    EXPECT_TRUE(written.isEmpty()) << written.join(' ').toStdString();
}

TEST_F(AppTest, AFailedSaveIsReportedAndKeepsTheDocumentsName)
{
    addLine(doc, 0);
    answer(file("a.tkd"), 3);
    command(ID_FILE_SAVE_AS);
    messages.messages.clear();
    answer(file("missing/x.tkd"), 3);
    EXPECT_FALSE(doc->DoSave("", TRUE));
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_NE(messages.messages[0].Find("x.tkd"), -1) << messages.messages[0].c_str();
    EXPECT_NE(messages.messages[0], CString("File successfully saved"));
    EXPECT_EQ(doc->GetTitle(), CString("a.tkd"));
    EXPECT_EQ(readDrawing(file("a.tkd"))->fig.size(), 1u);
}

TEST_F(AppTest, ARefusedSaveNamesTheUsersFileAndTheKindInWords)
{
    // A figure of no drawable kind has no drawing-file record: the save is refused, the message names
    // the file the user chose (not the file written first) and the kind as the user
    // calls it, and nothing is left in the folder.
    addLine(doc, 0);
    doc->m_objects->create(new CFigure());
    answer(file("c.tkd"), 3);
    EXPECT_FALSE(doc->DoSave("", TRUE));
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].toStdString(),
              "Cannot save '" + file("c.tkd").toStdString() +
                  "': the drawing holds a figure of kind 'figure' that the drawing file cannot store");
    QStringList written = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    written.removeAll("settings.ini");
    EXPECT_TRUE(written.isEmpty()) << written.join(' ').toStdString();
}

TEST_F(AppTest, AnExportLeavesFileSaveWritingTheDrawing)
{
    addLine(doc, 0);
    answer(file("a.tkd"), 3);
    command(ID_FILE_SAVE_AS);
    answer(file("b.dxf"), 4);  // "DXF Format(*.dxf)"
    command(ID_FILE_SAVE_AS);
    ASSERT_EQ(messages.messages.back(), CString("File successfully saved"));
    ASSERT_GT(sizeOf(file("b.dxf")), 0);
    EXPECT_EQ(doc->GetTitle(), CString("a.tkd"));
    const qint64 dxfSize = sizeOf(file("b.dxf"));

    addLine(doc, 20);
    command(ID_FILE_SAVE);
    EXPECT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(readDrawing(file("a.tkd"))->fig.size(), 2u);
    EXPECT_EQ(sizeOf(file("b.dxf")), dxfSize);

    // An export of an untitled drawing leaves it untitled: File Save asks for a name.
    command(ID_FILE_NEW);
    addLine(doc, 0);
    answer(file("c.png"), 5);
    command(ID_FILE_SAVE_AS);
    EXPECT_EQ(doc->GetTitle(), CString("Untitled"));
    command(ID_FILE_SAVE);
    EXPECT_EQ(dialogs.size(), 4u);
}

TEST_F(AppTest, UnsavedWorkIsAskedAboutBeforeItGoes)
{
    // Saved drawing b.tkd to open later.
    addLine(doc, 0);
    addLine(doc, 20);
    answer(file("b.tkd"), 3);
    command(ID_FILE_SAVE_AS);
    command(ID_FILE_NEW);

    struct Case {
        UINT command;
        int answer;
        size_t figuresAfter;  // what the view shows afterwards
        bool frameOpen;
    } cases[] = {
        {ID_FILE_NEW, IDCANCEL, 1, true},  {ID_FILE_NEW, IDNO, 0, true},  {ID_FILE_OPEN, IDCANCEL, 1, true},
        {ID_FILE_OPEN, IDNO, 2, true},     {ID_APP_EXIT, IDCANCEL, 1, true}, {ID_APP_EXIT, IDNO, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.command << " answered " << c.answer);
        closeFrame();
        openFrame();
        addLine(doc, 50);
        messages.messages.clear();
        messages.answer = c.answer;
        if (c.command == ID_FILE_OPEN)
            answer(file("b.tkd"));
        command(c.command);
        ASSERT_FALSE(messages.messages.empty());
        EXPECT_EQ(messages.messages[0], CString("Save changes to Untitled?"));
        EXPECT_EQ(doc->m_objects->fig.size(), c.figuresAfter);
        EXPECT_EQ(frame->isVisible(), c.frameOpen);
    }
}

TEST_F(AppTest, AnsweringYesSavesFirst)
{
    addLine(doc, 0);
    messages.answer = IDYES;
    answer(file("kept.tkd"), 3);
    command(ID_FILE_NEW);
    EXPECT_EQ(doc->m_objects->fig.size(), 0u);
    EXPECT_EQ(readDrawing(file("kept.tkd"))->fig.size(), 1u);
}

TEST_F(AppTest, AnUnchangedDrawingIsNotAskedAbout)
{
    command(5087);  // zooming moves the camera, which is no change of the drawing
    command(ID_FILE_NEW);
    EXPECT_TRUE(messages.messages.empty());
    addLine(doc, 0);
    answer(file("a.tkd"), 3);
    command(ID_FILE_SAVE_AS);
    messages.messages.clear();
    command(ID_APP_EXIT);
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_FALSE(frame->isVisible());
}

TEST_F(AppTest, SavingKeepsTheLibraryTree)
{
    auto* tree = frame->m_wndlibdia->findChild<QTreeWidget*>("libtree");
    ASSERT_NE(tree, nullptr);
    auto* root = new QTreeWidgetItem(tree, QStringList("Local"));
    new QTreeWidgetItem(root, QStringList("bolt"));
    // The library's own roots come first.
    const int items = tree->topLevelItemCount();
    addLine(doc, 0);
    answer(file("a.tkd"), 3);
    command(ID_FILE_SAVE_AS);
    command(ID_FILE_SAVE);
    ASSERT_EQ(tree->topLevelItemCount(), items);
    EXPECT_EQ(tree->topLevelItem(items - 1)->childCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), "In Memory Blocks");
}

TEST_F(AppTest, ImportAddsTheFiguresOfANativeFileOnly)
{
    addLine(doc, 0);
    answer(file("a.tkd"), 3);
    command(ID_FILE_SAVE_AS);
    command(ID_FILE_NEW);
    addLine(doc, 40);

    answer(file("a.tkd"), 1);
    command(ID_FILE_IMPORT);
    EXPECT_EQ(doc->m_objects->fig.size(), 2u);
    answer(file("none.tkd"), 1);
    messages.messages.clear();
    command(ID_FILE_IMPORT);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_NE(messages.messages[0].Find("none.tkd"), -1);
    EXPECT_EQ(doc->m_objects->fig.size(), 2u);
}

// File -> Import reads a file by what it holds, whatever filter the dialog was left
// at: a drawing starts with its version, a DXF file is text opening with a group code.
TEST_F(AppTest, ImportChoosesTheReaderByTheFileItself)
{
    addLine(doc, 0);
    answer(file("drawing.tkd"), 3);
    command(ID_FILE_SAVE_AS);
    QFile::copy(QString::fromStdString(file("drawing.tkd").toStdString()),
                QString::fromStdString(file("drawing named.dxf").toStdString()));
    const QByteArray dxf = "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nLINE\r\n100\r\nAcDbEntity\r\n  8\r\n0\r\n"
                           "100\r\nAcDbLine\r\n 10\r\n0\r\n 20\r\n0\r\n"
                           " 30\r\n0\r\n 11\r\n50\r\n 21\r\n5\r\n 31\r\n0\r\n  0\r\nENDSEC\r\n  0\r\nEOF\r\n";
    const auto write = [&](const char* name, const QByteArray& bytes) {
        QFile f(QString::fromStdString(file(name).toStdString()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write("lines.dxf", dxf);
    write("lines named.tkd", dxf);
    write("notes.txt", "A line of notes\n");
    command(ID_FILE_NEW);

    struct Case {
        const char* name;
        int filter;  // 1 "*.tkd", 2 "*.dxf", 3 "*.BMP", 4 "*.svg"
        size_t added;
    };
    const Case cases[] = {
        {"lines.dxf", 1, 1},           // the fault: a DXF file under the drawing filter
        {"lines named.tkd", 1, 1},     // DXF content under a drawing's name
        {"drawing named.dxf", 2, 1},   // a drawing under a DXF name and filter
        {"drawing.tkd", 3, 1},         // the picture filter does not stop a drawing
        {"lines.dxf", 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " filter " + std::to_string(c.filter));
        const size_t before = doc->m_objects->fig.size();
        messages.messages.clear();
        answer(file(c.name), c.filter);
        command(ID_FILE_IMPORT);
        EXPECT_TRUE(messages.messages.empty() || messages.messages[0].Find("unknown version") == -1)
            << messages.messages[0].c_str();
        EXPECT_EQ(doc->m_objects->fig.size(), before + c.added)
            << (messages.messages.empty() ? "" : messages.messages[0].c_str());
    }

    // Neither kind: the message names the file and both formats, nothing is added.
    const size_t before = doc->m_objects->fig.size();
    messages.messages.clear();
    answer(file("notes.txt"), 1);
    command(ID_FILE_IMPORT);
    ASSERT_EQ(messages.messages.size(), 1u);
    const CString m = messages.messages[0];
    EXPECT_NE(m.Find("notes.txt"), -1) << m.c_str();
    EXPECT_NE(m.Find("ToskZAR drawing"), -1) << m.c_str();
    EXPECT_NE(m.Find("DXF"), -1) << m.c_str();
    EXPECT_EQ(doc->m_objects->fig.size(), before);
}

// A line that counts how often its record is written.
class CountedLine : public CLine {
public:
    CountedLine(CVector b, CVector e, int& saves) : CLine(b, e), m_saves(saves) {}
    void savefile(CFile& f) override
    {
        ++m_saves;
        CLine::savefile(f);
    }
    using CLine::savefile;

private:
    int& m_saves;
};

// An import that brings figures in marks the document modified, and the title shows
// it, without writing every figure of the drawing out to compare it with the saved
// state (seconds for a large plan); an import that brings nothing leaves a saved
// document unmodified.
TEST_F(AppTest, AnImportMarksTheDocumentModifiedWithoutWritingTheDrawingOut)
{
    int saves = 0;
    doc->m_objects->create(new CountedLine(CVector(0, 0, 0, 1), CVector(10, 5, 0, 1), saves));
    doc->SetModifiedFlag(false);  // as after a save: the state compared with
    EXPECT_FALSE(doc->IsModified());
    const int afterClean = saves;

    const QByteArray empty = "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n";
    const QByteArray lines = "0\nSECTION\n2\nENTITIES\n0\nLINE\n100\nAcDbEntity\n8\n0\n100\nAcDbLine\n"
                             "10\n0\n20\n0\n30\n0\n11\n40\n21\n30\n31\n0\n0\nENDSEC\n0\nEOF\n";
    for (const auto& [name, content] : {std::pair{"empty.dxf", empty}, std::pair{"one line.dxf", lines}}) {
        QFile f(QString::fromStdString(file(name).toStdString()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    answer(file("empty.dxf"), 2);
    command(ID_FILE_IMPORT);
    EXPECT_EQ(doc->m_objects->fig.size(), 1u);
    EXPECT_FALSE(doc->IsModified());

    answer(file("one line.dxf"), 2);
    saves = afterClean;
    command(ID_FILE_IMPORT);
    QCoreApplication::processEvents();  // the frame's title follows from the event loop
    ASSERT_EQ(doc->m_objects->fig.size(), 2u);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(frame->isWindowModified());
    EXPECT_EQ(saves, afterClean);
}

// A DXF drawing in survey coordinates, far from the page at the world origin, shows
// whole and centred after Fit.
TEST_F(AppTest, FitAfterADxfImportShowsTheImportedDrawingCentred)
{
    QByteArray dxf = "0\nSECTION\n2\nENTITIES\n";
    const double x0 = 412000, y0 = 5316000, w = 3000, h = 1800;
    const double corners[5][2] = {{x0, y0}, {x0 + w, y0}, {x0 + w, y0 + h}, {x0, y0 + h}, {x0, y0}};
    for (int i = 0; i < 4; ++i)
        dxf += QString("0\nLINE\n100\nAcDbEntity\n8\n0\n100\nAcDbLine\n10\n%1\n20\n%2\n30\n0\n11\n%3\n21\n%4\n31\n0\n")
                   .arg(corners[i][0], 0, 'f', 1)
                   .arg(corners[i][1], 0, 'f', 1)
                   .arg(corners[i + 1][0], 0, 'f', 1)
                   .arg(corners[i + 1][1], 0, 'f', 1)
                   .toLatin1();
    dxf += "0\nENDSEC\n0\nEOF\n";
    {
        QFile f(QString::fromStdString(file("survey.dxf").toStdString()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(dxf);
    }
    answer(file("survey.dxf"), 2);
    command(ID_FILE_IMPORT);
    ASSERT_EQ(doc->m_objects->fig.size(), 4u) << (messages.messages.empty() ? "" : messages.messages[0].c_str());
    command(5018);  // Reinitialize All
    CZarView* view = frame->GetActiveView();
    view->Invalidate(true);
    view->UpdateWindow();
    const QImage img = view->windowImage();
    // The dark pixels inside the window's own border: the imported lines (and the
    // axis marker at the centre, inside their box).
    QRect box;
    for (int y = 3; y < img.height() - 3; ++y)
        for (int x = 3; x < img.width() - 3; ++x)
            if (qGray(img.pixel(x, y)) < 100)
                box |= QRect(x, y, 1, 1);
    ASSERT_FALSE(box.isEmpty());
    EXPECT_GE(box.left(), 5);
    EXPECT_GE(box.top(), 5);
    EXPECT_LE(box.right(), img.width() - 6);
    EXPECT_LE(box.bottom(), img.height() - 6);
    EXPECT_GE(std::max(double(box.width()) / img.width(), double(box.height()) / img.height()), 0.85);
    EXPECT_NEAR(box.center().x(), (img.width() - 1) / 2.0, 3);
    EXPECT_NEAR(box.center().y(), (img.height() - 1) / 2.0, 3);
}

TEST_F(AppTest, TheRecentFileListKeepsTheFourNewestFirst)
{
    for (const char* name : {"a.tkd", "b.tkd", "c.tkd", "d.tkd", "e.tkd"}) {
        answer(file(name), 3);
        command(ID_FILE_SAVE_AS);
    }
    CRecentFileList& list = doc->recentFiles();
    ASSERT_EQ(list.count(), 4);
    EXPECT_EQ(list[0], file("e.tkd"));
    EXPECT_EQ(list[3], file("b.tkd"));
    QAction* first = frame->commandAction(ID_FILE_MRU_FILE1);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->text(), QString("&1 e.tkd"));

    // Choosing the last entry opens it and moves it up.
    command(ID_FILE_MRU_FILE1 + 3);
    EXPECT_EQ(doc->GetTitle(), CString("b.tkd"));
    EXPECT_EQ(list[0], file("b.tkd"));
    EXPECT_EQ(list.count(), 4);

    // An entry whose file is gone is reported and leaves the list.
    QFile::remove(QString::fromStdString(file("c.tkd").toStdString()));
    const int index = list[1] == file("c.tkd") ? 1 : list[2] == file("c.tkd") ? 2 : 3;
    messages.messages.clear();
    command(ID_FILE_MRU_FILE1 + UINT(index));
    EXPECT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(list.count(), 3);
    EXPECT_EQ(doc->GetTitle(), CString("b.tkd"));
}

TEST_F(AppTest, TheDocumentAnswersItsAutomationMembers)
{
    const struct {
        const char* name;
        DISPID id;
    } members[] = {{"Window", 1}, {"Canvas", 2}, {"Utils", 3}, {"Quit", 4}, {"quit", 4}};
    for (const auto& m : members) {
        DISPID id = DISPID_UNKNOWN;
        EXPECT_EQ(doc->GetIDsOfNames(m.name, &id), S_OK) << m.name;
        EXPECT_EQ(id, m.id) << m.name;
    }
    for (DISPID id : {1, 2, 3}) {
        CVariant result;
        ASSERT_EQ(doc->Invoke(id, DISPATCH_PROPERTYGET, {}, &result, nullptr), S_OK);
        EXPECT_EQ(result.vt, VT_DISPATCH);
        EXPECT_NE(result.pdispVal, nullptr);
        const CVariant value(static_cast<IDispatch*>(nullptr));
        EXPECT_EQ(doc->Invoke(id, DISPATCH_PROPERTYPUT, std::span<const CVariant>(&value, 1), nullptr, nullptr),
                  CTL_E_SETNOTSUPPORTED);
    }

    // "Quit" closes the main window like its close box: the layout is saved.
    ASSERT_TRUE(GetProfileString("TosskZAR", "BarState", "").IsEmpty());
    ASSERT_EQ(doc->Invoke(4, DISPATCH_METHOD, {}, nullptr, nullptr), S_OK);
    EXPECT_TRUE(frame->isVisible());  // the answer goes back before the window closes
    zar::apptest::wait(50);
    EXPECT_FALSE(frame->isVisible());
    EXPECT_FALSE(GetProfileString("TosskZAR", "BarState", "").IsEmpty());
}

namespace {

// Counts the paint events of the widget it filters.
struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        paints += e->type() == QEvent::Paint;
        return false;
    }
};

}  // namespace

// Figures added through automation show without Refresh, in one redraw once the calls
// stop: a client adding lines one call at a time (the program back at its events
// between the calls) is not answered with a redraw each.
TEST_F(AppTest, AutomationCallsThatChangeTheDrawingRedrawOnceTheyStop)
{
    CZarView* view = frame->GetActiveView();
    ASSERT_NE(view, nullptr);
    zar::apptest::wait(100);
    PaintCounter counter;
    view->viewport()->installEventFilter(&counter);
    const QImage before = view->windowImage().copy();
    CDispatchDriver canvas(doc->GetCanvas());
    CDispatchDriver drawing(canvas.Invoke("Drawing", DISPATCH_PROPERTYGET).Detach().pdispVal);
    const std::size_t had = doc->m_objects->fig.size();
    for (int i = 0; i < 40; ++i) {
        const float x = float(i * 10 - 200);
        drawing.Invoke("AddLine", DISPATCH_METHOD, {CVariant(x), CVariant(-150.0f), CVariant(x + 5), CVariant(150.0f)});
        QCoreApplication::processEvents();  // the program back at its events
    }
    EXPECT_EQ(counter.paints, 0) << "no redraw while the calls come";
    EXPECT_EQ(doc->m_objects->fig.size(), had + 40);
    zar::apptest::wait(400);
    EXPECT_EQ(counter.paints, 1);
    EXPECT_NE(view->windowImage(), before);
    view->viewport()->removeEventFilter(&counter);
}

// The automation Window shows the main frame maximised (running the view's first
// update when it has not run yet) and hides it again, the document staying open. A
// figure added without a repaint shows after "Refresh", which repaints once however
// often it was called before the program got back to its events.
TEST_F(AppTest, TheAutomationWindowShowsTheFrameAndRefreshRepaintsOnce)
{
    closeFrame();
    doc = new CZarDoc();
    frame = std::make_unique<CMainFrame>(doc);
    frame->setAttribute(Qt::WA_DontShowOnScreen);
    frame->resize(900, 700);
    doc->OnNewDocument();
    CZarView* view = frame->GetActiveView();
    ASSERT_NE(view, nullptr);
    ASSERT_FALSE(view->getInit());

    CDispatchDriver window(doc->GetWindow());
    window.SetProperty(1, CVariant(true));
    EXPECT_TRUE(view->getInit());
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(frame->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(window.GetProperty(1).boolVal, VARIANT_TRUE);
    zar::apptest::wait(100);

    PaintCounter counter;
    view->viewport()->installEventFilter(&counter);
    const QImage before = view->windowImage().copy();
    doc->m_objects->create(new CLine(CVector(-2000, -2000, 0, 1), CVector(2000, 2000, 0, 1)));
    doc->m_objects->create(new CLine(CVector(-2000, 2000, 0, 1), CVector(2000, -2000, 0, 1)));
    zar::apptest::wait(50);
    EXPECT_EQ(counter.paints, 0);
    EXPECT_EQ(view->windowImage(), before);
    for (int i = 0; i < 100; ++i)
        window.Invoke("Refresh", DISPATCH_METHOD);
    zar::apptest::wait(100);
    EXPECT_EQ(counter.paints, 1);
    EXPECT_NE(view->windowImage(), before);
    view->viewport()->removeEventFilter(&counter);

    // The Edit's Select goes through the view: the marks are on its window at once.
    CDispatchDriver canvas(doc->GetCanvas());
    CDispatchDriver edit(canvas.Invoke("Edit", DISPATCH_PROPERTYGET).Detach().pdispVal);
    CDispatchDriver drawing(canvas.Invoke("Drawing", DISPATCH_PROPERTYGET).Detach().pdispVal);
    CDispatchDriver figures(drawing.Invoke("DrawingCollection", DISPATCH_PROPERTYGET).Detach().pdispVal);
    drawing.Invoke("AddLine", DISPATCH_METHOD, {CVariant(-40.0f), CVariant(-30.0f), CVariant(40.0f), CVariant(30.0f)});
    window.Invoke("Refresh", DISPATCH_METHOD);
    zar::apptest::wait(100);
    CDispatchDriver shape(figures.Invoke("Item", DISPATCH_METHOD, {CVariant(std::int32_t(2))}).Detach().pdispVal);
    const QImage shown = view->windowImage().copy();
    edit.Invoke("Select", DISPATCH_METHOD, {CVariant(shape.dispatch())});
    EXPECT_EQ(doc->m_objects->vs, std::vector<CFigure*>{doc->m_objects->fig[2]});
    EXPECT_NE(view->windowImage(), shown);

    window.SetProperty(1, CVariant(false));
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(window.GetProperty(1).boolVal, VARIANT_FALSE);
    EXPECT_EQ(doc->m_objects->fig.size(), 3u);
}

TEST_F(AppTest, ALineDrawnWithTheMouseComesBackFromItsFile)
{
    command(5030);  // the Line tool
    drag(QPoint(100, 100), QPoint(260, 180));
    ASSERT_EQ(doc->m_objects->fig.size(), 1u);
    EXPECT_EQ(doc->m_objects->fig[0]->getName(), CString("CLine"));
    EXPECT_TRUE(doc->IsModified());

    answer(file("line.tkd"), 2);  // 0.91
    command(ID_FILE_SAVE_AS);
    EXPECT_EQ(readDrawing(file("line.tkd"))->version, 1);

    messages.messages.clear();
    command(ID_FILE_NEW);
    EXPECT_TRUE(messages.messages.empty());  // saved: nothing to ask
    EXPECT_EQ(doc->m_objects->fig.size(), 0u);

    answer(file("line.tkd"));
    command(ID_FILE_OPEN);
    ASSERT_EQ(doc->m_objects->fig.size(), 1u);
    EXPECT_EQ(doc->m_objects->fig[0]->getName(), CString("CLine"));
    EXPECT_EQ(doc->exti, 3);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->recentFiles()[0], file("line.tkd"));
    EXPECT_EQ(frame->commandAction(ID_FILE_MRU_FILE1)->text(), QString("&1 line.tkd"));
    EXPECT_EQ(frame->windowTitle(), QString("line.tkd[*] - ToskZAR"));
}
