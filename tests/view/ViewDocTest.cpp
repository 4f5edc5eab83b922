// The view's document services: save by file kind, open, import, the autosave on its
// timer and the tool switch of the command interpreter's "Parser" notification.
// Drawings are made with the line tool through synthetic mouse events and written to
// a temporary folder.
#include "ViewFixture.h"

#include "document/CAM.h"
#include "figures/Line.h"
#include "platform/File.h"
#include "platform/Message.h"
#include "platform/StdioFile.h"
#include "view/ViewHost.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QFileInfo>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

using zar::viewtest::ViewTest;

namespace {

std::vector<char> readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray b = f.readAll();
    return std::vector<char>(b.begin(), b.end());
}

// The application's part of the DXF export: the drawing's own DXF writer.
class DxfHost : public CViewHost {
public:
    bool saveDXF(CDraw& drawing, CDC* dc, CStdioFile& file) override
    {
        ++runs;
        drawing.saveDXF(dc, file);
        return true;
    }
    int runs = 0;
};

class ViewDocTest : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        startScreen();
    }

    void drawLine(QPoint a, QPoint b)
    {
        view->OnLine();
        send(QEvent::MouseButtonPress, a, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseMove, a + QPoint(1, 1), Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseMove, b, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, b, Qt::LeftButton, Qt::NoButton);
        view->OnTbselect();
    }
    // Two separate lines.
    void twoLines()
    {
        drawLine(QPoint(50, 50), QPoint(250, 120));
        drawLine(QPoint(60, 200), QPoint(300, 220));
        ASSERT_EQ(draw->fit, 2);
    }

    std::string path(const char* name) const { return dir.filePath(name).toStdString(); }

    void saveTo(const std::string& p, int kind)
    {
        CFile f(p.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
        view->Save(kind, f);
        f.Close();
    }

    // A second drawing opened from the file through a view of its own.
    struct Reopened {
        std::unique_ptr<CDraw> draw = std::make_unique<CDraw>();
        std::unique_ptr<CZarView> view = std::make_unique<CZarView>();
    };
    std::unique_ptr<Reopened> reopen(const std::string& p)
    {
        auto r = std::make_unique<Reopened>();
        r->view->setDrawing(r->draw.get());
        CFile f(p.c_str(), CFile::modeRead | CFile::typeBinary);
        r->view->Open(1, f);
        return r;
    }

    static std::vector<CVector> nodes(CDraw& d, int i) { return d.fig.at(size_t(i))->mesh.getVectors(); }

    void expectSameFigures(CDraw& got)
    {
        ASSERT_EQ(got.fit, draw->fit);
        for (int i = 0; i < draw->fit; ++i) {
            EXPECT_EQ(got.fig[size_t(i)]->getName(), draw->fig[size_t(i)]->getName()) << i;
            const auto a = nodes(got, i), b = nodes(*draw, i);
            ASSERT_EQ(a.size(), b.size()) << i;
            for (size_t k = 0; k < a.size(); ++k) {
                EXPECT_NEAR(a[k].x, b[k].x, 1e-9) << i << "/" << k;
                EXPECT_NEAR(a[k].y, b[k].y, 1e-9) << i << "/" << k;
            }
        }
    }

    QTemporaryDir dir;
};

// Runs the test body with the current directory in the test's folder.
class CurrentDir {
public:
    explicit CurrentDir(const QString& d) : m_old(QDir::currentPath()) { QDir::setCurrent(d); }
    ~CurrentDir() { QDir::setCurrent(m_old); }

private:
    QString m_old;
};

}  // namespace

TEST_F(ViewDocTest, NativeSaveKindsWriteTheirVersionAndOpenBack)
{
    twoLines();
    for (int kind : {1, 2, 3}) {
        const std::string p = path(("drawing" + std::to_string(kind) + ".tkd").c_str());
        saveTo(p, kind);
        EXPECT_EQ(draw->version, kind - 1) << kind;
        auto r = reopen(p);
        EXPECT_EQ(r->draw->version, kind - 1) << kind;
        expectSameFigures(*r->draw);
        EXPECT_EQ(r->view->change, 1);
    }
}

// The box of the dark pixels inside the window's frame: the lines, and the small axis
// marker at the centre, which the lines of these tests reach past on every side.
static QRect darkBox(const QImage& image)
{
    QRect box;
    for (int y = 3; y < image.height() - 3; ++y)
        for (int x = 3; x < image.width() - 3; ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() < 64 && c.green() < 64 && c.blue() < 64)
                box |= QRect(x, y, 1, 1);
        }
    return box;
}

// A drawing saved zoomed and opened by a program just started, or by one whose empty
// drawing the user had zoomed before, shows as it was saved: the stored camera is the
// one the opened drawing is shown through, so its lines are painted at the same pixels
// and the same size, and a further zoom starts from the saved factor.
TEST_F(ViewDocTest, ADrawingSavedZoomedReopensZoomedTheSame)
{
    twoLines();
    const QRect unzoomed = darkBox(paint());
    view->OnEffectZoomout();
    view->OnHScroll(SB_LINERIGHT, 0, nullptr);  // and moved a step aside
    const QRect saved = darkBox(paint());
    ASSERT_FALSE(saved.isEmpty());
    ASSERT_NE(saved.size(), unzoomed.size()) << "the zoom changes the picture";
    const std::string p = path("zoomed.tkd");
    saveTo(p, 3);
    view->OnEffectZoomin();
    const QRect further = darkBox(paint());
    view.reset();
    draw.reset();

    auto expectBox = [](const QRect& got, const QRect& want) {
        EXPECT_NEAR(got.left(), want.left(), 2);
        EXPECT_NEAR(got.top(), want.top(), 2);
        EXPECT_NEAR(got.width(), want.width(), 2);
        EXPECT_NEAR(got.height(), want.height(), 2);
    };
    for (int zoomsBefore : {0, 2}) {
        SCOPED_TRACE(zoomsBefore);
        // A fresh program: nothing of the first view or drawing is left.
        zar::viewtest::resetProcessState();
        CCAM().initCam();
        Reopened r;
        r.view->setDrawing(r.draw.get());
        r.view->setAttribute(Qt::WA_DontShowOnScreen);
        r.view->show();
        const QSize frame = r.view->size() - r.view->viewport()->size();
        r.view->resize(QSize(zar::viewtest::kClientW, zar::viewtest::kClientH) + frame);
        QCoreApplication::processEvents();
        // The start-up's initial update, the user's zooms, the open, and the initial
        // update that follows it.
        r.view->OnInitialUpdate();
        for (int i = 0; i < zoomsBefore; ++i)
            r.view->OnEffectZoomin();
        {
            CFile f(p.c_str(), CFile::modeRead | CFile::typeBinary);
            r.view->Open(1, f);
        }
        r.view->OnInitialUpdate();
        auto shown = [&r] {
            r.view->Invalidate(false);
            r.view->UpdateWindow();
            return darkBox(r.view->windowImage());
        };
        expectBox(shown(), saved);
        r.view->OnEffectZoomin();
        expectBox(shown(), further);
    }
}

TEST_F(ViewDocTest, TextFileSaveOfKindOneKeepsTheCurrentVersion)
{
    twoLines();
    saveTo(path("v2.tkd"), 3);  // version 2 from now on
    {
        CStdioFile f(path("text.tkd").c_str(), CFile::modeCreate | CFile::modeWrite);
        view->Save(1, f);
        f.Close();
    }
    auto r = reopen(path("text.tkd"));
    EXPECT_EQ(r->draw->version, 2);
    expectSameFigures(*r->draw);
    // The same bytes as the plain-file save of that version.
    EXPECT_EQ(readAll(QString::fromStdString(path("text.tkd"))), readAll(QString::fromStdString(path("v2.tkd"))));
}

TEST_F(ViewDocTest, KindsWithoutAFormatWriteNothing)
{
    twoLines();
    for (int kind : {0, 8, -1}) {
        const std::string p = path("none.bin");
        saveTo(p, kind);
        EXPECT_TRUE(readAll(QString::fromStdString(p)).empty()) << kind;
    }
    EXPECT_EQ(draw->version, 0);
    // 7 is the BMP picture of an automation save by suffix.
    saveTo(path("picture.bmp"), 7);
    const std::vector<char> bmp = readAll(QString::fromStdString(path("picture.bmp")));
    ASSERT_GE(bmp.size(), 2u);
    EXPECT_EQ(std::string(bmp.data(), 2), "BM");
}

TEST_F(ViewDocTest, DxfSaveWritesTheLinesInBothFileForms)
{
    twoLines();
    DxfHost host;
    view->setHost(&host);
    saveTo(path("plain.dxf"), 4);
    {
        CStdioFile f(path("text.dxf").c_str(), CFile::modeCreate | CFile::modeWrite);
        view->Save(4, f);
        f.Close();
    }
    view->setHost(nullptr);
    EXPECT_EQ(host.runs, 2);
    const std::vector<char> plain = readAll(QString::fromStdString(path("plain.dxf")));
    EXPECT_EQ(plain, readAll(QString::fromStdString(path("text.dxf"))));
    const std::string text(plain.begin(), plain.end());
    // The header first, then the entities with both lines, then the end mark; lines
    // end in CR LF.
    EXPECT_EQ(text.rfind("0\r\nSECTION\r\n  2\r\nHEADER\r\n", 0), 0u);
    const size_t entities = text.find("\n0\r\nSECTION\r\n2\r\nENTITIES\r\n");
    ASSERT_NE(entities, std::string::npos);
    const size_t first = text.find("\nLINE\r\n", entities);
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(text.find("\nLINE\r\n", first + 1), std::string::npos) << "both lines are written";
    const std::string tail = "\n0\r\nENDSEC\r\n0\r\nEOF\r\n";
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    EXPECT_EQ(draw->version, 0);  // a DXF save leaves the native version alone
}

TEST_F(ViewDocTest, DxfSaveWithoutAHostFailsAndWritesNothing)
{
    twoLines();
    {
        CStdioFile f(path("text.dxf").c_str(), CFile::modeCreate | CFile::modeWrite);
        EXPECT_THROW(view->Save(4, f), CFileException);
        f.Close();
    }
    EXPECT_TRUE(readAll(QString::fromStdString(path("text.dxf"))).empty());
    CFile f(path("plain.dxf").c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
    EXPECT_THROW(view->Save(4, f), CFileException);
    f.Close();
    EXPECT_TRUE(readAll(QString::fromStdString(path("plain.dxf"))).empty());
}

// An exported picture is the window's drawing area as the screen shows it: its size,
// the lines at the same pixels, but none of the selection's box and handles (the
// first line is selected).
TEST_F(ViewDocTest, PictureSavesShowTheViewWithoutTheSelectionMarks)
{
    twoLines();
    view->OnEffectZoomout();
    view->OnHScroll(SB_LINERIGHT, 0, nullptr);  // a view of the user's own, not a fit
    draw->vs.clear();
    draw->fig[0]->click = true;
    draw->fig[0]->linestate = CFigure::D1;
    draw->vs.push_back(draw->fig[0]);
    changed();
    const QImage screen = paint();
    // Blue marks: the selection's box and handles are on the screen.
    const auto blueMarks = [](const QImage& img) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor c = img.pixelColor(x, y);
                n += c.blue() > 150 && c.red() < 100 && c.green() < 160;
            }
        return n;
    };
    ASSERT_GT(blueMarks(screen), 20) << "the selection shows on the screen";
    const QRect onScreen = darkBox(screen);
    const auto camBefore = draw->cam.camor;
    const double zoomBefore = draw->getzoomrat();

    struct Case {
        int kind;
        const char* file;
        std::vector<unsigned char> signature;
    };
    const Case cases[] = {{5, "drawing.png", {0x89, 'P', 'N', 'G'}}, {6, "drawing.jpg", {0xFF, 0xD8, 0xFF}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const std::string p = path(c.file);
        saveTo(p, c.kind);
        const std::vector<char> bytes = readAll(QString::fromStdString(p));
        ASSERT_GE(bytes.size(), c.signature.size());
        for (size_t i = 0; i < c.signature.size(); ++i)
            EXPECT_EQ((unsigned char)bytes[i], c.signature[i]);
        QImage img(QString::fromStdString(p));
        ASSERT_FALSE(img.isNull());
        EXPECT_EQ(img.size(), screen.size());
        EXPECT_EQ(blueMarks(img), 0);
        // The lines where the screen shows them (the axis marker at the centre lies
        // inside their box on the screen and is not drawn in the picture).
        const QRect inPicture = darkBox(img);
        EXPECT_NEAR(inPicture.left(), onScreen.left(), 2);
        EXPECT_NEAR(inPicture.top(), onScreen.top(), 2);
        EXPECT_NEAR(inPicture.right(), onScreen.right(), 2);
        EXPECT_NEAR(inPicture.bottom(), onScreen.bottom(), 2);
    }
    // The export leaves the camera as it was.
    EXPECT_NEAR(draw->cam.camor.x, camBefore.x, 1e-9);
    EXPECT_NEAR(draw->cam.camor.y, camBefore.y, 1e-9);
    EXPECT_DOUBLE_EQ(draw->getzoomrat(), zoomBefore);
}

TEST_F(ViewDocTest, OpenOfOtherKindsOrOfADamagedFileKeepsTheDrawing)
{
    twoLines();
    saveTo(path("good.tkd"), 1);
    {
        QFile bad(QString::fromStdString(path("bad.tkd")));
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
        bad.write("not a drawing at all");
    }
    CFile other(path("good.tkd").c_str(), CFile::modeRead | CFile::typeBinary);
    view->change = 0;
    view->Open(2, other);
    EXPECT_EQ(draw->fit, 2);
    EXPECT_EQ(view->change, 1);

    CFile bad(path("bad.tkd").c_str(), CFile::modeRead | CFile::typeBinary);
    view->change = 0;
    EXPECT_THROW(view->Open(1, bad), CFileException);
    EXPECT_EQ(draw->fit, 2);
    EXPECT_EQ(view->change, 1);
}

TEST_F(ViewDocTest, ImportOfANativeDrawingAppendsItsFigures)
{
    twoLines();
    saveTo(path("lines.tkd"), 1);
    const auto first = nodes(*draw, 0);
    {
        CFile f(path("lines.tkd").c_str(), CFile::modeRead | CFile::typeBinary);
        view->import(1, f);
    }
    ASSERT_EQ(draw->fit, 4);
    const auto appended = nodes(*draw, 2);
    ASSERT_EQ(appended.size(), first.size());
    EXPECT_NEAR(appended[0].x, first[0].x, 1e-9);
    // The text-file form reads native files the same way.
    {
        CStdioFile f(path("lines.tkd").c_str(), CFile::modeRead);
        view->import(1, f);
    }
    EXPECT_EQ(draw->fit, 6);
    // Kinds without a reader change nothing but redraw.
    for (int kind : {3, 4}) {
        CStdioFile f(path("lines.tkd").c_str(), CFile::modeRead);
        view->change = 0;
        view->import(kind, f);
        EXPECT_EQ(draw->fit, 6) << kind;
        EXPECT_EQ(view->change, 1) << kind;
    }
}

// The user's data folder ($XDG_DATA_HOME) moved to a temporary folder for one test.
class DataHome {
public:
    explicit DataHome(const QString& d) : m_old(qgetenv("XDG_DATA_HOME")), m_had(qEnvironmentVariableIsSet("XDG_DATA_HOME"))
    {
        qputenv("XDG_DATA_HOME", d.toUtf8());
    }
    ~DataHome()
    {
        if (m_had)
            qputenv("XDG_DATA_HOME", m_old);
        else
            qunsetenv("XDG_DATA_HOME");
    }

private:
    QByteArray m_old;
    bool m_had;
};

// Two lines in the view, the user's data folder in a temporary folder.
class AutosaveTest : public ViewDocTest {
protected:
    void SetUp() override
    {
        ViewDocTest::SetUp();
        home = std::make_unique<DataHome>(data.path());
        twoLines();
    }
    void TearDown() override
    {
        ViewDocTest::TearDown();
        home.reset();
    }
    QTemporaryDir data;
    std::unique_ptr<DataHome> home;
};

TEST_F(AutosaveTest, RunsOnItsTimerAndWritesTheNativeFileOfTheLastVersion)
{
    QTemporaryDir start;
    CurrentDir cwd(start.path());
    view->startAutosave();
    EXPECT_TRUE(view->hasTimer(CZarView::kAutosaveTimer));

    saveTo(path("kind2.tkd"), 2);  // version 1 stays in force
    view->OnTimer(CZarView::kAutosaveTimer);
    // In the user's data folder, named for this run ("temp000-" and six characters),
    // readable by the user alone; nothing in the folder the program started from.
    const QString autosaved = QString::fromStdString(CZarView::autosavePath().str());
    const QString name = autosaved.section('/', -1);
    EXPECT_EQ(autosaved.section('/', 0, -2), QDir(data.path()).filePath("TosskZAR"));
    EXPECT_TRUE(QRegularExpression("^temp000-[A-Za-z0-9]{6}\\.tkd$").match(name).hasMatch()) << name.toStdString();
    ASSERT_TRUE(QFile::exists(autosaved));
    EXPECT_EQ(QFile::permissions(autosaved), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    EXPECT_EQ(QDir(start.path()).entryList(QDir::Files).size(), 0);
    EXPECT_EQ(readAll(autosaved), readAll(QString::fromStdString(path("kind2.tkd"))));
    auto r = reopen(autosaved.toStdString());
    EXPECT_EQ(r->draw->version, 1);
    expectSameFigures(*r->draw);
    // A second autosave replaces the copy; no temporary file is left anywhere, only
    // the run's lock beside the copy.
    EXPECT_TRUE(view->autosave());
    const QString lock = name.left(name.size() - 4) + ".lock";
    EXPECT_EQ(QDir(data.path() + "/TosskZAR").entryList(QDir::Files | QDir::Hidden), QStringList({lock, name}));
    EXPECT_EQ(QDir(dir.path()).entryList(QStringList() << "toskc*").size(), 0);
    // The copy and the lock go when the program ends normally (its view is destroyed).
    view.reset();
    EXPECT_EQ(QDir(data.path() + "/TosskZAR").entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST_F(AutosaveTest, ACopyNobodyHoldsIsListedAsLeftOverAndACopyOfALiveRunIsNot)
{
    // Files as runs leave them: a crashed run's copy and its lock file, a live run's
    // copy whose lock is held, a copy of an older program without a lock, an empty
    // copy (nothing to get back) and a file of another name.
    const QString folder = data.path() + "/TosskZAR";
    ASSERT_TRUE(QDir().mkpath(folder));
    auto write = [&](const QString& name, const char* bytes) {
        QFile f(folder + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write("temp000-crash1.tkd", "crashed");
    write("temp000-crash1.lock", "");
    write("temp000-alive1.tkd", "alive");
    write("temp000-alive1.lock", "");
    write("temp000-4711.tkd", "older program");
    write("temp000-empty1.tkd", "");
    write("notes.tkd", "notes");
    const int held = ::open((folder + "/temp000-alive1.lock").toUtf8().constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    ASSERT_TRUE(view->autosave());  // this run's own copy is not listed either

    std::vector<std::string> listed;
    for (const CString& c : CZarView::leftOverAutosaves())
        listed.push_back(c.str());
    const std::string f = folder.toStdString();
    EXPECT_EQ(listed, (std::vector<std::string>{f + "/temp000-4711.tkd", f + "/temp000-crash1.tkd"}));
    ::close(held);
    // Once the live run has gone, its copy is left over too; a run's end removes only
    // its own copy.
    EXPECT_EQ(CZarView::leftOverAutosaves().size(), 3u);
    view.reset();
    EXPECT_EQ(QDir(folder).entryList(QStringList() << "temp000-*.tkd").size(), 4);
}

TEST_F(AutosaveTest, AFullDiskIsReportedWithItsReason)
{
    CCaptureMessageSink sink;
    CMessageSinkScope scope(&sink);
    ASSERT_TRUE(view->autosave());
    const qint64 size = QFileInfo(QString::fromStdString(CZarView::autosavePath().str())).size();
    ASSERT_GT(size, 0);
    const std::vector<char> before = readAll(QString::fromStdString(CZarView::autosavePath().str()));
    // The disk fills while the copy is written, after its temporary form was made.
    CFile::simulateWriteFailureAfter(size + size / 2);
    EXPECT_FALSE(view->autosave());
    CFile::simulateWriteFailureAfter(-1);
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_NE(sink.messages[0].Find("No space left on device"), -1) << sink.messages[0].c_str();
    EXPECT_EQ(readAll(QString::fromStdString(CZarView::autosavePath().str())), before);
}

TEST_F(AutosaveTest, AnotherProgramsCopyIsLeftAlone)
{
    ASSERT_TRUE(QDir(data.path()).mkpath("TosskZAR"));
    const QString other = data.path() + "/TosskZAR/temp000-" + QString::number(QCoreApplication::applicationPid()) + ".tkd";
    {
        QFile f(other);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("other");
    }
    ASSERT_TRUE(view->autosave());
    view.reset();
    EXPECT_EQ(readAll(other), std::vector<char>({'o', 't', 'h', 'e', 'r'}));
    // A view that never autosaved removes nothing.
    auto again = std::make_unique<CZarView>();
    again.reset();
    EXPECT_TRUE(QFile::exists(other));
}

TEST_F(AutosaveTest, AFailureIsReportedOnceAndKeepsTheProgramRunning)
{
    CCaptureMessageSink sink;
    CMessageSinkScope scope(&sink);
    // A folder where the autosave file should go: it cannot be replaced.
    const QString target = QString::fromStdString(CZarView::autosavePath().toStdString());
    ASSERT_FALSE(target.isEmpty());
    ASSERT_TRUE(QDir().mkdir(target));

    EXPECT_NO_THROW(view->OnTimer(CZarView::kAutosaveTimer));
    EXPECT_EQ(view->autosaveFailed, 1);
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_NE(sink.messages[0].Find(target.toStdString().c_str()), -1);
    view->OnTimer(CZarView::kAutosaveTimer);
    EXPECT_EQ(sink.messages.size(), 1u);  // not repeated every three minutes

    ASSERT_TRUE(QDir().rmdir(target));
    EXPECT_TRUE(view->autosave());
    EXPECT_EQ(view->autosaveFailed, 0);
    EXPECT_TRUE(QFileInfo(target).isFile());
}

TEST_F(ViewDocTest, ParserAnswersSwitchTheTool)
{
    struct Case {
        const char* input;
        const char* output;
        CZarView::MENU tool;
    };
    const Case cases[] = {
        {"l", "Line: first point", CZarView::Line},
        {"r", "RECTangle", CZarView::Rectangle},
        {"s", "spline: next point", CZarView::polybezier},  // also holds "line"
        {"x", "rect or circle", CZarView::Circle},           // the last match wins
        {"x", "unknown", CZarView::arc},                     // no match: unchanged
        {"COMMAND: quit", "line", CZarView::select},         // the typed line wins
    };
    for (const Case& c : cases) {
        view->menu = CZarView::arc;
        view->submenu = CZarView::addnode;
        view->change = 0;
        CString in(c.input), out(c.output);
        void* data[2] = {&in, &out};
        view->SendNotify("Parser", data);
        EXPECT_EQ(view->menu, c.tool) << c.output;
        const bool reset = CString(c.input).Find("COMMAND:") >= 0;
        EXPECT_EQ(view->submenu, reset ? CZarView::nothing : CZarView::addnode) << c.input;
        EXPECT_EQ(view->change, reset ? 1 : 0) << c.input;
    }
    // Other senders and missing data are ignored.
    view->menu = CZarView::arc;
    CString line("line");
    void* data[2] = {&line, &line};
    view->SendNotify("mouse", data);
    view->SendNotify("Parser", nullptr);
    void* half[2] = {&line, nullptr};
    view->SendNotify("Parser", half);
    EXPECT_EQ(view->menu, CZarView::arc);
}

// The services the automation edit object calls: Select puts one figure in the
// drawing's selection, whole or in node mode (its list position as the node), and
// draws the selection marks on the view's own window; Close joins an open polyline's
// ends. A figure that is not in the drawing changes nothing.
TEST_F(ViewDocTest, SelectAndCloseWorkOnOneFigureThroughTheViewsOwnContext)
{
    draw->AddLine(std::vector<CVector>{CVector(-60, -40, 0, 1), CVector(60, -40, 0, 1), CVector(60, 40, 0, 1)});
    draw->AddLine(std::vector<CVector>{CVector(-60, 50, 0, 1), CVector(-20, 50, 0, 1)});
    CFigure* open = draw->fig[0];
    CFigure* second = draw->fig[1];
    view->OnPageSetup2(2100, 2970);  // the scroll sizes give the view its mapping mode
    ASSERT_NE(view->GetMapMode(), 0);
    view->update();
    view->UpdateWindow();
    const QImage before = view->windowImage().copy();

    view->Select(open, 1);
    EXPECT_EQ(draw->vs, std::vector<CFigure*>{open});
    EXPECT_EQ(open->getselectmode(), full);
    EXPECT_NE(view->windowImage(), before);  // the marks are on the window
    view->Select(second, 0);
    EXPECT_EQ(draw->vs, (std::vector<CFigure*>{open, second}));
    EXPECT_EQ(second->getselectmode(), pnt);
    EXPECT_EQ(second->ia().vs, std::vector<int>{1});

    CLine stray(CVector(0, 0, 0, 1), CVector(5, 5, 0, 1));
    view->Select(&stray, 1);
    view->Close(&stray);
    EXPECT_EQ(draw->vs.size(), 2u);
    EXPECT_FALSE(stray.getMesh()->isClosed());

    ASSERT_FALSE(open->getMesh()->isClosed());
    view->Close(open);
    EXPECT_TRUE(open->getMesh()->isClosed());
    EXPECT_EQ(nodes(*draw, 0).size(), 3u);
}
