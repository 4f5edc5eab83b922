// The program a user has open, driven by a script: `zar` started normally on a private X
// server serves its window's drawing on a session bus of the test's own, a client
// process adds a circle and moves it, the window shows it, one Ctrl+Z typed into the
// window takes the move back, and Save writes each file in the type its suffix names.
// A second program started meanwhile says that the first serves and goes on without
// the bus; under -Automation the window stays hidden until a client sets Visible.
#include "BusSession.h"
#include "support/Xvfb.h"

#include "curves/Cercle.h"
#include "document/Draw.h"
#include "platform/File.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

const QString kProgram = QStringLiteral(ZAR_BINARY);
const QString kRoot = CDBusAutomationServer::kObjectPath;

using zar::bustest::call;
using zar::bustest::invoke;
using zar::bustest::object;
using zar::bustest::path;
using zar::bustest::result;

// Runs xdotool on the test's display; its standard output.
QString xdotool(const QStringList& args)
{
    QProcess tool;
    tool.start("xdotool", args);
    tool.waitForFinished(zar::test::kPatienceMs);
    return QString::fromLatin1(tool.readAllStandardOutput());
}

// The shown windows whose name matches the pattern.
QStringList windows(const QString& pattern)
{
    return xdotool({"search", "--onlyvisible", "--name", pattern}).split('\n', Qt::SkipEmptyParts);
}

// The program in a home of its own (tips off unless asked for), on the test's display
// and bus.
void prepare(QProcess& zar, const QTemporaryDir& home, bool tips = false)
{
    QDir(home.path()).mkpath("config/TosskZAR");
    QFile conf(home.path() + "/config/TosskZAR/TosskZAR.conf");
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    conf.write(tips ? "[Tip]\nStartUp=0\n" : "[Tip]\nStartUp=1\n");
    conf.close();
    QProcessEnvironment env = zar::bustest::homeIn(home);
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.remove("ZAR_XVFB_CHILD");
    env.remove("FONTCONFIG_FILE");  // the test main's, which hides the machine's fonts
    zar.setProcessEnvironment(env);
    zar.setWorkingDirectory(home.path());
}

// Ends a program the test started.
void end(QProcess& zar)
{
    if (zar.state() == QProcess::NotRunning)
        return;
    zar.kill();
    zar.waitForFinished(5000);
}

void endAtExit(QProcess* zar)
{
    end(*zar);
}

// The whole screen as the X server shows it.
QImage screen()
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

// With ZAR_XVFB_SHOTS naming a folder, a picture is kept there as <name>.png to look at.
void keep(const QImage& shot, const char* name)
{
    const QString folder = qEnvironmentVariable("ZAR_XVFB_SHOTS");
    if (!folder.isEmpty())
        shot.save(folder + "/ScriptedWindow-" + name + ".png");
}

// The pixels that differ between two pictures of the screen in its middle, where the
// drawing shows: the bars around it (the status bar's clock among them) are left out.
int changedPixels(const QImage& a, const QImage& b)
{
    int n = 0;
    const int w = std::min(a.width(), b.width()), h = std::min(a.height(), b.height());
    for (int y = h / 4; y < 3 * h / 4; ++y)
        for (int x = w / 4; x < 3 * w / 4; ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

// The one circle of a drawing file: its centre and radius (false when there is none).
bool circleIn(const QString& file, CVector& centre, double& radius)
{
    CDraw d;
    try {
        CFile in(file.toLocal8Bit().constData(), CFile::modeRead | CFile::typeBinary);
        d.open(nullptr, in);
    } catch (const CFileException&) {
        return false;
    }
    if (d.fig.size() != 1)
        return false;
    auto* c = dynamic_cast<CCercle*>(d.fig[0]);
    double from = 0, sweep = 0;
    return c && c->circularArc(centre, radius, from, sweep);
}

QDBusObjectPath fixed(const char* name)
{
    return QDBusObjectPath(kRoot + "/Document" + name);
}

// Saves through the Canvas; the reply's error text, empty on success.
std::string save(const QString& file)
{
    const QDBusMessage r = invoke(fixed("/Canvas"), "Save", 1, {file});
    if (r.type() != QDBusMessage::ReplyMessage)
        return r.errorMessage().toStdString();
    return result(r).toBool() ? std::string() : "Save answered false";
}

class ScriptedWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!zar::xvfb::isChild() || qEnvironmentVariable("ZAR_PRIVATE_BUS") != "1")
            GTEST_SKIP() << "runs on the display and the bus that ScriptedWindowOnXvfb starts";
        ASSERT_TRUE(home.isValid());
    }
    QTemporaryDir home;
};

TEST_F(ScriptedWindow, AClientDrawsInTheOpenWindowWhichUndoesItsMoveAndSavesByType)
{
    QProcess zar;
    prepare(zar, home);
    const std::unique_ptr<QProcess, void (*)(QProcess*)> ending(&zar, endAtExit);
    ASSERT_TRUE(zar::bustest::startServer(zar, kProgram, {}));
    ASSERT_TRUE(zar::test::waitUntil([] { return windows("^Untitled - ToskZAR$").size() == 1; }));
    zar::xvfb::waitMs(500);
    const QImage empty = screen();
    keep(empty, "empty");

    // A second program says that the first serves scripts, and goes on with its window.
    QTemporaryDir otherHome;
    QProcess second;
    prepare(second, otherHome);
    const std::unique_ptr<QProcess, void (*)(QProcess*)> endingSecond(&second, endAtExit);
    second.setProcessChannelMode(QProcess::SeparateChannels);
    second.start(kProgram, {});
    QString said;
    ASSERT_TRUE(zar::test::waitUntil([&] {
        second.waitForReadyRead(100);
        said += QString::fromLocal8Bit(second.readAllStandardError());
        return said.contains("another ToskZAR already serves scripts");
    })) << said.toStdString();
    ASSERT_TRUE(zar::test::waitUntil([] { return windows("^Untitled - ToskZAR$").size() == 2; }));
    end(second);
    ASSERT_TRUE(zar::test::waitUntil([] { return windows("^Untitled - ToskZAR$").size() == 1; }));

    const QDBusObjectPath drawing = fixed("/Canvas/Drawing");
    const QDBusObjectPath collection = fixed("/Canvas/Drawing/DrawingCollection");
    const QDBusObjectPath centre = object(invoke(fixed("/Utils"), "Vector", 2));
    ASSERT_EQ(invoke(centre, "Init", 1, {20.0, 10.0, 0.0}).type(), QDBusMessage::ReplyMessage);
    const QDBusMessage added = invoke(drawing, "AddCircle", 1, {path(centre), 40.0});
    ASSERT_EQ(added.type(), QDBusMessage::ReplyMessage) << added.errorMessage().toStdString();
    ASSERT_EQ(result(invoke(collection, "Count", 2)).toInt(), 1);
    const QDBusObjectPath circle = object(invoke(collection, "Item", 1, {0}));
    const QDBusObjectPath by = object(invoke(fixed("/Utils"), "Vector", 2));
    invoke(by, "Init", 1, {1.25, 2.5, 0.0});
    const QDBusMessage moved = invoke(fixed("/Canvas/Edit"), "Move", 1, {path(circle), path(by)});
    ASSERT_EQ(moved.type(), QDBusMessage::ReplyMessage) << moved.errorMessage().toStdString();

    // The window shows the circle once the calls stop.
    QImage shown;
    EXPECT_TRUE(zar::test::waitUntil([&] {
        shown = screen();
        return changedPixels(empty, shown) > 100;
    })) << "the window does not show the circle";
    keep(shown, "circle");

    const QString tkd = home.filePath("flange.tkd"), dxf = home.filePath("flange.dxf"),
                  png = home.filePath("flange.png"), bare = home.filePath("plain");
    for (const QString& file : {tkd, dxf, png, bare})
        EXPECT_EQ(save(file), "") << file.toStdString();
    CVector c;
    double r = 0;
    ASSERT_TRUE(circleIn(tkd, c, r));
    EXPECT_NEAR(c.x, 21.25, 1e-9);
    EXPECT_NEAR(c.y, 12.5, 1e-9);
    EXPECT_NEAR(r, 40, 1e-9);
    EXPECT_TRUE(circleIn(bare + ".tkd", c, r)) << "no suffix is a drawing file with .tkd added";
    // The picture is a PNG that decodes.
    EXPECT_EQ(QImageReader(png).format(), QByteArray("png"));
    EXPECT_FALSE(QImage(png).isNull());
    // The DXF is a DXF: ezdxf reads the circle where it stands.
    if (QFile::exists("/usr/bin/python3")) {
        QProcess ezdxf;
        ezdxf.start("/usr/bin/python3",
                    {"-c",
                     "import sys\ntry:\n import ezdxf\nexcept ImportError:\n sys.exit(77)\n"
                     "d = ezdxf.readfile(sys.argv[1])\n"
                     "for e in d.modelspace().query('CIRCLE'):\n"
                     " print(repr(e.dxf.center.x), repr(e.dxf.center.y), repr(e.dxf.radius))\n",
                     dxf});
        ASSERT_TRUE(ezdxf.waitForFinished(zar::test::kPatienceMs));
        const QString read = QString::fromLatin1(ezdxf.readAllStandardOutput()).trimmed();
        if (ezdxf.exitCode() != 77) {
            EXPECT_EQ(ezdxf.exitCode(), 0) << ezdxf.readAllStandardError().toStdString();
            EXPECT_EQ(read, QString("21.25 12.5 40.0"));
        }
    }

    // One Ctrl+Z typed into the window takes the move back.
    const QStringList frame = windows("^flange.tkd - ToskZAR$|^Untitled - ToskZAR$");
    ASSERT_EQ(frame.size(), 1);
    xdotool({"windowfocus", "--sync", frame[0]});
    xdotool({"key", "ctrl+z"});
    const QString undone = home.filePath("undone.tkd");
    EXPECT_TRUE(zar::test::waitUntil([&] {
        return save(undone).empty() && circleIn(undone, c, r) && std::abs(c.x - 20) < 1e-9;
    })) << c.x << ", " << c.y;
    EXPECT_NEAR(c.y, 10, 1e-9);
    EXPECT_EQ(result(invoke(collection, "Count", 2)).toInt(), 1);
    QImage back;
    EXPECT_TRUE(zar::test::waitUntil([&] {
        back = screen();
        return changedPixels(shown, back) > 20;
    })) << "the window does not show the move taken back";
    keep(back, "undone");
}

// A client's Quit ends the program while the tip of the day it opened with is still up,
// as it does after the user has closed the tip (a drawing with nothing to save: a
// changed one asks first, as the close box does).
TEST_F(ScriptedWindow, QuitEndsTheProgramWhileTheStartupTipIsOpen)
{
    QProcess zar;
    prepare(zar, home, true);
    const std::unique_ptr<QProcess, void (*)(QProcess*)> ending(&zar, endAtExit);
    ASSERT_TRUE(zar::bustest::startServer(zar, kProgram, {}));
    ASSERT_TRUE(zar::test::waitUntil([] { return windows("^Tip of the Day$").size() == 1; }));
    EXPECT_EQ(result(invoke(fixed("/Canvas/Drawing/DrawingCollection"), "Count", 2)).toInt(), 0);

    const QDBusMessage r = invoke(fixed(""), "Quit", 1);
    ASSERT_EQ(r.type(), QDBusMessage::ReplyMessage) << r.errorMessage().toStdString();
    EXPECT_TRUE(zar.waitForFinished(zar::test::kPatienceMs)) << "the program lives on behind its tip";
    EXPECT_EQ(zar.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(zar.exitCode(), 0);
}

TEST_F(ScriptedWindow, UnderAutomationVisibleShowsAndHidesTheWindowOverTheOpenDocument)
{
    QProcess zar;
    prepare(zar, home);
    const std::unique_ptr<QProcess, void (*)(QProcess*)> ending(&zar, endAtExit);
    ASSERT_TRUE(zar::bustest::startServer(zar, kProgram, {"-Automation"}));
    const QDBusObjectPath window = fixed("/Window");
    EXPECT_FALSE(result(invoke(window, "Visible", 2)).toBool());
    EXPECT_TRUE(windows("ToskZAR").isEmpty()) << "no splash, no tip, no window";
    invoke(fixed("/Canvas/Drawing"), "AddLine", 1, {0.0, 0.0, 100.0, 50.0});

    QDBusMessage r = invoke(window, "Visible", 4, {true});
    ASSERT_EQ(r.type(), QDBusMessage::ReplyMessage) << r.errorMessage().toStdString();
    EXPECT_TRUE(zar::test::waitUntil([] { return windows("^Untitled - ToskZAR$").size() == 1; }));
    EXPECT_TRUE(result(invoke(window, "Visible", 2)).toBool());
    // Maximised over the screen.
    const QString geometry = xdotool({"getwindowgeometry", windows("^Untitled - ToskZAR$").value(0)});
    const QSize screenSize = QGuiApplication::primaryScreen()->size();
    EXPECT_TRUE(geometry.contains(QString("Geometry: %1x").arg(screenSize.width()))) << geometry.toStdString();

    r = invoke(window, "Visible", 4, {false});
    ASSERT_EQ(r.type(), QDBusMessage::ReplyMessage) << r.errorMessage().toStdString();
    EXPECT_TRUE(zar::test::waitUntil([] { return windows("ToskZAR").isEmpty(); }));
    EXPECT_FALSE(result(invoke(window, "Visible", 2)).toBool());
    EXPECT_EQ(result(invoke(fixed("/Canvas/Drawing/DrawingCollection"), "Count", 2)).toInt(), 1);
    EXPECT_EQ(zar.state(), QProcess::Running);

    invoke(fixed(""), "Quit", 1);
    EXPECT_TRUE(zar.waitForFinished(zar::test::kPatienceMs));
    EXPECT_EQ(zar.exitCode(), 0);
}

// The parent: a private session bus, inside it a private X server with the suite above.
TEST(ScriptedWindowOnXvfb, Runs)
{
    if (QStandardPaths::findExecutable("dbus-run-session").isEmpty())
        GTEST_SKIP() << "dbus-run-session is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    if (zar::bustest::rerunInOwnSession(dir, "ScriptedWindowOnXvfb.Runs"))
        return;
    zar::xvfb::runChildren("1280x900", "ScriptedWindow.*", 3);
}

// "zar --help" prints the command line's options and ends, without a window and
// without a display.
TEST(ProgramHelpTest, HelpPrintsTheOptionsAndEndsWithoutAWindow)
{
    for (const char* option : {"--help", "-h"}) {
        SCOPED_TRACE(option);
        QProcess zar;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        env.insert("QT_QPA_PLATFORM", "xcb");  // a window would need a display it has not
        zar.setProcessEnvironment(env);
        zar.start(kProgram, {option});
        ASSERT_TRUE(zar.waitForFinished(zar::test::kPatienceMs));
        EXPECT_EQ(zar.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(zar.exitCode(), 0);
        const QString out = QString::fromLocal8Bit(zar.readAllStandardOutput());
        for (const char* word : {"Usage: zar", "-Automation", "-RegServer", "-UnregServer", "--help"})
            EXPECT_TRUE(out.contains(word)) << word << "\n" << out.toStdString();
    }
}

}  // namespace
