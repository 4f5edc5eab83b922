// Files that cannot be opened, handed to the program at its start, to File > Open and
// by a drop: the message says what the file is (or is not), the program goes on with
// the drawing it had. A message box shown over the splash screen outlives the splash.
#include "AppFixture.h"
#include "support/Xvfb.h"

#include "app/Commands.h"
#include "app/QtMessageSink.h"
#include "app/Splash.h"
#include "figures/Line.h"

#include <QAbstractButton>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <utility>

using zar::apptest::AppTest;

namespace {

const QString kProgram = QStringLiteral(ZAR_BINARY);

constexpr const char* kDxf = "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n  8\n0\n 10\n0\n 20\n0\n 11\n10\n 21\n0\n  0\nENDSEC\n  0\nEOF\n";
constexpr const char* kText = "workstation\n";
// A drawing header (version 2, five figures) with nothing after it.
constexpr char kCutDrawing[] = {2, 0, 0, 0, 5, 0, 0, 0, 'x', 'y'};

void writeBytes(const QString& path, const char* bytes, qint64 n)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes, n);
}

// A bad file of each kind and the words its message must hold.
struct BadFile {
    const char* name;   // in the test's folder; "missing.tkd" is not made
    const char* words;  // what the message says the file is, or is not
};

const BadFile kBadFiles[] = {
    {"missing.tkd", "missing.tkd"},
    {"hostname", "it is not a ToskZAR drawing (.tkd)"},
    {"plan.dxf", "it is a DXF file, which File > Import reads into the drawing"},
    {"cut.tkd", "not a readable drawing"},
    // Nothing writes into it: an open that waited for a writer would never end.
    {"pipe.tkd", "it is a named pipe, not a plain file"},
};

// Makes the files of kBadFiles in dir.
void makeBadFiles(const QString& dir)
{
    writeBytes(dir + "/hostname", kText, qint64(strlen(kText)));
    writeBytes(dir + "/plan.dxf", kDxf, qint64(strlen(kDxf)));
    writeBytes(dir + "/cut.tkd", kCutDrawing, qint64(sizeof kCutDrawing));
    ASSERT_EQ(::mkfifo((dir + "/pipe.tkd").toLocal8Bit().constData(), 0600), 0);
}

CString inDir(const QTemporaryDir& dir, const char* name)
{
    return CString((dir.path() + "/" + name).toStdString());
}

bool holds(const CString& text, const char* words)
{
    return text.Find(words) != -1;
}

void addLine(CZarDoc* doc)
{
    doc->m_objects->create(new CLine(CVector(0, 0, 0, 1), CVector(10, 5, 0, 1)));
}

// Drops the file on the main frame as the desktop's file manager does.
void dropOn(CMainFrame& frame, const CString& path)
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path.toStdString()))});
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&frame, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&frame, &drop);
    ASSERT_TRUE(drop.isAccepted());
}

}  // namespace

// File > Open and a drop: each bad file has its message, which says what the file is or
// is not, and the drawing that was open stays open, named and unchanged.
TEST_F(AppTest, OpenAndDropTellWhatABadFileIsAndKeepTheOpenDrawing)
{
    makeBadFiles(dir.path());
    frame->setAcceptDrops(true);  // as the program's start does
    addLine(doc);
    answer(file("kept.tkd"), 3);
    command(ID_FILE_SAVE_AS);
    ASSERT_EQ(doc->GetTitle(), CString("kept.tkd"));

    const std::pair<const char*, std::function<void(const CString&)>> routes[] = {
        {"File > Open",
         [this](const CString& path) {
             answer(path);
             command(ID_FILE_OPEN);
         }},
        {"a drop", [this](const CString& path) { dropOn(*frame, path); }},
    };
    for (const auto& [route, open] : routes) {
        for (const BadFile& b : kBadFiles) {
            SCOPED_TRACE(std::string(route) + ": " + b.name);
            messages.messages.clear();
            open(inDir(dir, b.name));
            ASSERT_EQ(messages.messages.size(), 1u);
            EXPECT_TRUE(holds(messages.messages[0], b.name)) << messages.messages[0];
            EXPECT_TRUE(holds(messages.messages[0], b.words)) << messages.messages[0];
            EXPECT_EQ(doc->m_objects->fig.size(), 1u);
            EXPECT_EQ(doc->GetTitle(), CString("kept.tkd"));
            EXPECT_FALSE(doc->IsModified());
        }
    }
}

// The message box of the running program over the splash screen: the splash goes before
// the box shows, and its deletion inside the box's loop leaves the box alone. A box
// whose window goes while it waits answers what changes nothing.
TEST_F(AppTest, AMessageOverTheSplashEndsItAndOutlivesIt)
{
    CSplashWnd::EnableSplashScreen(TRUE);
    CSplashWnd::ShowSplashScreen(frame.get());
    QPointer<CSplashWnd> splash = CSplashWnd::current();
    ASSERT_TRUE(splash);
    splash->activateWindow();
    QCoreApplication::processEvents();
    // The program's box took the active window as its own; at the start that is the
    // splash.
    ASSERT_EQ(QApplication::activeWindow(), splash.data());

    CQtMessageSink boxes;
    bool splashUnderTheBox = true;
    QString shown;
    // Inside the box's loop: the splash's end (its timer, or a press) as it would come,
    // then the user's OK once the splash is deleted.
    std::function<void()> press = [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            QTimer::singleShot(10, press);
            return;
        }
        if (shown.isEmpty()) {
            shown = box->text();
            splashUnderTheBox = CSplashWnd::current() != nullptr;
            if (splash)
                splash->HideSplashScreen();
        }
        if (splash) {
            QTimer::singleShot(10, press);
            return;
        }
        box->button(QMessageBox::Ok)->click();
    };
    QTimer::singleShot(0, press);
    EXPECT_EQ(boxes.show("Cannot open 'missing.tkd'", MB_OK | MB_ICONEXCLAMATION), IDOK);
    EXPECT_EQ(shown, QString("Cannot open 'missing.tkd'"));
    EXPECT_FALSE(splashUnderTheBox);
    EXPECT_FALSE(splash);

    // The window the box stands over goes while the box waits.
    auto* owner = new QWidget(nullptr, Qt::Window);
    owner->show();
    owner->activateWindow();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), owner);
    QTimer::singleShot(0, qApp, [owner] { delete owner; });
    EXPECT_EQ(boxes.show("Save changes to Untitled?", MB_YESNOCANCEL | MB_ICONEXCLAMATION), IDCANCEL);
    CSplashWnd::EnableSplashScreen(FALSE);
}

namespace {

// The program on a private X server, with its own profile (tips off) and data folders,
// its trace on standard error, which tells each message it shows; started with file,
// or with none when file is empty.
class Program {
public:
    Program(const QString& display, const QTemporaryDir& home, const QString& file)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", display);
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("ZAR_TRACE", "1");
        env.insert("HOME", home.path());
        env.insert("XDG_CONFIG_HOME", home.path() + "/config");
        env.insert("XDG_DATA_HOME", home.path() + "/data");
        env.remove("ZAR_XVFB_CHILD");
        env.remove("ZAR_XVFB_USER_CHILD");
        env.remove("FONTCONFIG_FILE");  // the test main's, which hides the fonts of the machine
        m_process.setProcessEnvironment(env);
        m_process.setWorkingDirectory(home.path());
        m_process.start(kProgram, file.isEmpty() ? QStringList() : QStringList{file});
        m_process.waitForStarted(zar::test::kPatienceMs);
    }
    ~Program()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool running() const { return m_process.state() == QProcess::Running; }
    // Reads the program's standard error until it holds text (true) or the program
    // ends or the test's patience runs out (false).
    bool waitForError(const QString& text)
    {
        QElapsedTimer t;
        t.start();
        while (!m_error.contains(text) && running() && t.elapsed() < zar::test::kPatienceMs) {
            m_process.waitForReadyRead(200);
            m_error += QString::fromLocal8Bit(m_process.readAllStandardError());
            m_process.readAllStandardOutput();
        }
        m_error += QString::fromLocal8Bit(m_process.readAllStandardError());
        return m_error.contains(text);
    }
    const QString& error() const { return m_error; }

private:
    QProcess m_process;
    QString m_error;
};

// Runs xdotool on display; its standard output, empty when it failed.
QString xdotoolOn(const QString& display, const QStringList& args)
{
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display);
    tool.setProcessEnvironment(env);
    tool.start("xdotool", args);
    tool.waitForFinished(zar::test::kPatienceMs);
    return QString::fromLatin1(tool.readAllStandardOutput());
}

// The shown X windows named exactly name, on display.
int windowsNamed(const QString& display, const QString& name)
{
    const QString found = xdotoolOn(display, {"search", "--onlyvisible", "--name", "^" + QRegularExpression::escape(name) + "$"});
    return int(found.split('\n', Qt::SkipEmptyParts).size());
}

// Waits until display shows count windows named name, for at most ms.
bool waitForWindows(const QString& display, const QString& name, int count, int ms = zar::test::kPatienceMs)
{
    return zar::test::waitUntil([&] { return windowsNamed(display, name) == count; }, ms);
}

}  // namespace

// `zar` started with a file it cannot open: its message box says what the file is or is
// not, and once the user has pressed Return on it the program goes on, its window named
// for the untitled drawing, unmodified. The program runs on a private X server.
TEST(BadStartArgumentTest, EachBadFileGivesItsMessageAndTheProgramGoesOnUntitled)
{
    if (!zar::xvfb::available())
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    makeBadFiles(home.path());
    ASSERT_TRUE(QDir(home.path()).mkpath("config/TosskZAR"));
    const QByteArray noTips = "[Tip]\nStartUp=1\n";
    writeBytes(home.path() + "/config/TosskZAR/TosskZAR.conf", noTips.constData(), noTips.size());

    QProcess xvfb;
    const QString display = zar::xvfb::startXvfb(xvfb, QSize(1024, 768));
    const std::unique_ptr<QProcess, void (*)(QProcess*)> server(&xvfb, [](QProcess* p) { zar::xvfb::stopXvfb(*p); });
    ASSERT_FALSE(display.isEmpty()) << "Xvfb did not start";
    for (const BadFile& b : kBadFiles) {
        SCOPED_TRACE(b.name);
        Program zar(display, home, home.path() + "/" + b.name);
        ASSERT_TRUE(zar.waitForError("message: ")) << zar.error().toStdString();
        const QString said = zar.error().mid(zar.error().indexOf("message: "));
        const QString message = said.left(said.indexOf('\n'));
        EXPECT_TRUE(message.contains(b.name)) << message.toStdString();
        EXPECT_TRUE(message.contains(b.words)) << message.toStdString();
        // The box, titled with the program's name, waits over the untitled drawing.
        EXPECT_TRUE(waitForWindows(display, "ToskZAR", 1));
        EXPECT_TRUE(waitForWindows(display, "Untitled - ToskZAR", 1));
        // The user's Return on the box ends it; the program goes on. A Return that
        // reaches the box before it has the focus is lost, so it is typed again until
        // the box goes.
        QElapsedTimer pressing;
        pressing.start();
        while (windowsNamed(display, "ToskZAR") == 1 && pressing.elapsed() < zar::test::kPatienceMs) {
            xdotoolOn(display, {"search", "--onlyvisible", "--name", "^ToskZAR$", "windowfocus", "%1"});
            xdotoolOn(display, {"key", "Return"});
            waitForWindows(display, "ToskZAR", 0, 5000);
        }
        EXPECT_EQ(windowsNamed(display, "ToskZAR"), 0) << "the message box did not close";
        // A moment on, the program still shows the untitled drawing.
        zar::xvfb::waitMs(1000);
        EXPECT_TRUE(zar.running()) << zar.error().right(2000).toStdString();
        EXPECT_EQ(windowsNamed(display, "Untitled - ToskZAR"), 1);
    }
}

// A named pipe in place of the settings file, with nothing writing into it: the program
// passes it over with its defaults and says so on standard error, and its window shows;
// a reader that waited for the pipe's writer would never get there.
TEST(BadStartArgumentTest, ASettingsFileThatIsAPipeIsPassedOverAndTheProgramStarts)
{
    if (!zar::xvfb::available())
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(QDir(home.path()).mkpath("config/TosskZAR"));
    const QString settings = home.path() + "/config/TosskZAR/TosskZAR.conf";
    ASSERT_EQ(::mkfifo(settings.toLocal8Bit().constData(), 0600), 0);

    QProcess xvfb;
    const QString display = zar::xvfb::startXvfb(xvfb, QSize(1024, 768));
    const std::unique_ptr<QProcess, void (*)(QProcess*)> server(&xvfb, [](QProcess* p) { zar::xvfb::stopXvfb(*p); });
    ASSERT_FALSE(display.isEmpty()) << "Xvfb did not start";
    Program zar(display, home, QString());
    EXPECT_TRUE(zar.waitForError("TosskZAR.conf' is passed over (it is a named pipe, not a plain file)"))
        << zar.error().toStdString();
    EXPECT_TRUE(waitForWindows(display, "Untitled - ToskZAR", 1)) << zar.error().right(2000).toStdString();
    EXPECT_TRUE(zar.running());
    // The pipe is left as it was: nothing replaced it with a file of settings.
    struct stat st {};
    ASSERT_EQ(::stat(settings.toLocal8Bit().constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}
