// The view's initial update: the autosave timer, the observers it wires up (each once,
// however often the update runs), the symbol library read from the start directory,
// the layer list, the scroll boxes and the "ViewInit" message.
#include "ViewFixture.h"

#include "document/ListCtrl.h"
#include "view/ViewHost.h"

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTemporaryDir>

#include <algorithm>
#include <string>
#include <vector>

using zar::viewtest::ViewTest;
using V = CZarView;

namespace {

// The command console: counts its messages and, like the real console, runs the
// interpreter on "View".
class Console : public CObserver {
public:
    // The counter belongs to the caller and is only pointed to, so it must outlive the console.
    explicit Console(int* runs) : m_runs(runs) {}
    void SendNotify(CString message, void**) override
    {
        messages.push_back(message.toStdString());
        if (message == "View")
            ++*m_runs;
    }
    // Matches whole messages exactly, and repeats count separately.
    int count(const std::string& m) const { return int(std::count(messages.begin(), messages.end(), m)); }
    std::vector<std::string> messages;

private:
    int* m_runs;
};

class InfoBar : public CObserver {};
// Needs both roles because a dialog and the drawing observe each other: initDialogs registers the
// drawing with the dialog and, for camera, the dialog with the drawing.
class Dialog : public CSubject, public CObserver {};

// A main frame that registers its bars at every hand-over, as the frame does.
class Host : public CViewHost {
public:
    // The console points at this object's own consoleRuns, so a copied Host would go on counting
    // in the original.
    Host() : console(&consoleRuns) {}
    CSubject* parser() override { return &interpreter; }
    // Plain registration at each call leaves repeats in both lists unless the view collapses them
    // afterwards. The drawing may be null, in which case only the view gets observers.
    void initObjects(CZarView& view, CSubject* drawing) override
    {
        ++handOvers;
        view.RegisterInterest(&console);
        view.RegisterInterest(&info);
        if (drawing) {
            drawing->RegisterInterest(&info);
            drawing->RegisterInterest(&console);
        }
    }
    void initLibrary(CDC* dc, const std::vector<CString>& dxf, const std::vector<CString>& tkd) override
    {
        libraryDc = dc;
        // Emptied first so that the lists show the latest call alone and don't grow from run to
        // run.
        dxfFiles.clear();
        tkdFiles.clear();
        for (const CString& f : dxf)
            dxfFiles.push_back(f.toStdString());
        for (const CString& f : tkd)
            tkdFiles.push_back(f.toStdString());
        // Sampled during the call, because the file names are relative and resolve only while the
        // right directory is current.
        cwdDuringLibrary = QDir::currentPath();
    }
    CListCtrl* layerList() override { return &layers; }
    void initDialogs(CDraw& drawing) override
    {
        // The subject comes first and the observer second: here the drawing listens to the dialog.
        CZarView::registerOnce(light, &drawing);
        CZarView::registerOnce(camera, &drawing);
        drawing.RegisterInterest(&camera);  // careless on purpose: the view tidies it
    }

    int consoleRuns = 0;
    Console console;
    InfoBar info;
    CSubject interpreter;
    Dialog light, camera;
    CListCtrl layers;
    int handOvers = 0;
    CDC* libraryDc = nullptr;
    std::vector<std::string> dxfFiles, tkdFiles;
    QString cwdDuringLibrary;
};

// Compares pointers, so 0 means never registered and 2 or more means a repeat; expecting exactly 1
// rules out both.
int occurrences(const CSubject& s, const CObserver* o)
{
    return int(std::count(s.observers.begin(), s.observers.end(), o));
}

// Runs the test body in a scratch directory and comes back to the directory it started in.
class InitTest : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        ASSERT_TRUE(scratch.isValid());
        // Saved before the switch below, since TearDown needs the old directory to return to.
        start = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(scratch.path()));
        view->setHost(&host);
    }
    void TearDown() override
    {
        // Leaves the scratch directory before the scratch member is destroyed and removes it; some
        // platforms can't delete a current directory.
        QDir::setCurrent(start);
        ViewTest::TearDown();
    }
    // A failed ASSERT returns from this helper only, so the calling test carries on.
    static void touch(const QString& path)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("0\n");
    }

    QTemporaryDir scratch;
    QString start;
    Host host;
};

}  // namespace

TEST_F(InitTest, RepeatedRunsRegisterEveryObserverOnce)
{
    view->OnInitialUpdate();
    view->OnInitialUpdate();
    view->OnInitialUpdate();
    EXPECT_EQ(host.handOvers, 3) << "the frame gets its hand-over at every run";
    EXPECT_EQ(occurrences(*view, &host.console), 1);
    EXPECT_EQ(occurrences(*view, &host.info), 1);
    EXPECT_EQ(occurrences(*draw, &host.console), 1);
    EXPECT_EQ(occurrences(*draw, &host.info), 1);
    EXPECT_EQ(occurrences(*draw, &host.camera), 1);
    // From here the direction is reversed: the view and the drawing are the observers, in the
    // lists of the interpreter and the dialogs.
    EXPECT_EQ(occurrences(host.interpreter, view.get()), 1);
    EXPECT_EQ(occurrences(host.light, draw.get()), 1);
    EXPECT_EQ(occurrences(host.camera, draw.get()), 1);
}

TEST_F(InitTest, AfterTwoRunsOneEnterRunsTheConsoleOnce)
{
    view->OnInitialUpdate();
    view->OnInitialUpdate();
    // Enter needs an active tool to end, because in V::init it sends no "View".
    view->menu = V::Line;
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QCoreApplication::sendEvent(view.get(), &enter);
    // With the console listed twice, one "View" would reach it twice and this would be 2.
    // sendEvent delivers synchronously, so the count is final here.
    EXPECT_EQ(host.consoleRuns, 1);
}

TEST_F(InitTest, EveryRunEndsWithViewInit)
{
    view->OnInitialUpdate();
    // The console is registered only during this same run's hand-over, so hearing the message
    // shows that it is sent after initObjects.
    EXPECT_EQ(host.console.count("ViewInit"), 1);
    EXPECT_EQ(view->initOK, 1);
    view->OnInitialUpdate();
    EXPECT_EQ(host.console.count("ViewInit"), 2);
    EXPECT_EQ(view->menu, V::select) << "the start-up chooses no tool";
}

TEST_F(InitTest, StartsTheAutosaveTimerAndAsksForAPicture)
{
    // Both values start away from the expected ones, so the checks below can't pass on leftovers.
    view->change = 0;
    view->zoomrat = 3.0;
    view->OnInitialUpdate();
    EXPECT_TRUE(view->hasTimer(V::kAutosaveTimer));
    EXPECT_EQ(view->TMF, V::kAutosaveTimer);
    EXPECT_EQ(view->change, 1);
    EXPECT_DOUBLE_EQ(view->zoomrat, 1.0);
}

TEST_F(InitTest, LibraryFilesComeFromTheStartDirectory)
{
    ASSERT_TRUE(QDir().mkdir("Library"));
    // Created in reverse order, so the expected a, b order doesn't simply follow creation.
    touch("Library/b.dxf");
    touch("Library/a.dxf");
    touch("Library/shapes.tkd");
    touch("Library/readme.txt");
    ASSERT_TRUE(QDir().mkdir("Library/sub.dxf"));  // a folder is no library file

    view->OnInitialUpdate();
    const std::vector<std::string> dxf{"Library/a.dxf", "Library/b.dxf"};
    const std::vector<std::string> tkd{"Library/shapes.tkd"};
    EXPECT_EQ(host.dxfFiles, dxf);
    EXPECT_EQ(host.tkdFiles, tkd);
    EXPECT_NE(host.libraryDc, nullptr);
    // Compared as QDir, not as text, so a different spelling of the same folder still matches.
    EXPECT_EQ(QDir(QString::fromStdString(view->strcurrPath.toStdString())), QDir(scratch.path()));

    // A later run reads the folder recorded at the first, wherever the program went.
    QTemporaryDir elsewhere;
    // This directory has no Library folder, so a search relative to the current directory would
    // find nothing.
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    // Without this, names left from the first run would satisfy the check even if no second
    // hand-over came.
    host.dxfFiles.clear();
    view->OnInitialUpdate();
    EXPECT_EQ(host.dxfFiles, dxf);
    EXPECT_EQ(QDir(host.cwdDuringLibrary), QDir(scratch.path()));
}

TEST_F(InitTest, NoLibraryFolderGivesNoFiles)
{
    view->OnInitialUpdate();
    EXPECT_TRUE(host.dxfFiles.empty());
    EXPECT_TRUE(host.tkdFiles.empty());
    // The pointer starts null, so this proves that initLibrary was called, with empty lists, and
    // not skipped.
    EXPECT_NE(host.libraryDc, nullptr) << "the library bar still gets its roots";
}

TEST_F(InitTest, FillsTheLayerBarsList)
{
    view->OnInitialUpdate();
    // ASSERT, not EXPECT, because the next line reads item 0.
    ASSERT_EQ(host.layers.GetItemCount(), 1);
    EXPECT_EQ(host.layers.GetItemText(0).toStdString(), "Normal");
    view->OnInitialUpdate();
    EXPECT_EQ(host.layers.GetItemCount(), 1) << "the list is filled again, not appended to";
}

TEST_F(InitTest, ScrollBoxesStartInTheMiddle)
{
    view->OnInitialUpdate();
    // Integer division rounds down: a limit of 101 puts the box at 50.
    for (int bar : {SB_VERT, SB_HORZ})
        EXPECT_EQ(view->GetScrollPos(bar), view->GetScrollLimit(bar) / 2) << bar;
    EXPECT_GT(view->GetTotalSize().cx, 0);
    EXPECT_GT(view->GetTotalSize().cy, 0);

    // The page of the drawing is the one of the page record.
    const CRect page = draw->getPage();
    // Only zero is ruled out, so a page whose height comes out negative, with bottom less than
    // top, passes too.
    EXPECT_NE(page.Width(), 0);
    EXPECT_NE(page.Height(), 0);

    // A later run puts moved boxes back in the middle.
    view->verticalScrollBar()->setValue(0);
    view->OnInitialUpdate();
    EXPECT_EQ(view->GetScrollPos(SB_VERT), view->GetScrollLimit(SB_VERT) / 2);
}

// With both pointers null the update must skip the hand-overs and still reach its end, where the
// view is marked ready and a picture is requested.
TEST_F(InitTest, RunsWithoutHostOrDrawing)
{
    view->setHost(nullptr);
    view->setDrawing(nullptr);
    view->OnInitialUpdate();
    EXPECT_EQ(view->initOK, 1);
    EXPECT_EQ(view->change, 1);
}

TEST(ObserverListTest, DropRepeatedObserversKeepsFirstOrder)
{
    CSubject s;
    CObserver a, b, c;
    // Six registrations of three observers; keeping the first of each turns a, b, a, c, b, a into
    // a, b, c.
    for (CObserver* o : {&a, &b, &a, &c, &b, &a})
        s.RegisterInterest(o);
    CZarView::dropRepeatedObservers(s);
    EXPECT_EQ(s.observers, (std::vector<CObserver*>{&a, &b, &c}));
    // Neither call may add an entry: b is already listed and null is ignored, so the size stays 3.
    CZarView::registerOnce(s, &b);
    CZarView::registerOnce(s, nullptr);
    EXPECT_EQ(s.observers.size(), 3u);
}
