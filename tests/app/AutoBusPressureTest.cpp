// The automation server driven hard, as a careless or unlucky client would: a call that
// finds no memory left is refused alone and the drawing saves whole afterwards; the
// members that have nothing to do with a value refuse it by name; what a client took
// and did not give back goes when the client leaves the bus; a drawing saved after a
// move keeps the figure where it went.
#include "BusSession.h"

#include "document/Draw.h"
#include "platform/File.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

const QString kProgram = QStringLiteral(ZAR_BINARY);
const QString kRoot = QString::fromLatin1(CDBusAutomationServer::kObjectPath);
const QString kError = QStringLiteral("org.toskzar.Automation.Error.");

using zar::bustest::call;
using zar::bustest::invoke;
using zar::bustest::object;
using zar::bustest::path;
using zar::bustest::result;

const QDBusObjectPath kDrawing(kRoot + "/Document/Canvas/Drawing");
const QDBusObjectPath kFigures(kRoot + "/Document/Canvas/Drawing/DrawingCollection");
const QDBusObjectPath kUtils(kRoot + "/Document/Utils");
const QDBusObjectPath kEdit(kRoot + "/Document/Canvas/Edit");
const QDBusObjectPath kCanvas(kRoot + "/Document/Canvas");
const QDBusObjectPath kDocument(kRoot + "/Document");

int figureCount()
{
    return result(invoke(kFigures, "Count", 2)).toInt();
}

QDBusObjectPath vectorAt(double x, double y, double z = 0)
{
    const QDBusObjectPath v = object(invoke(kUtils, "Vector", 2));
    invoke(v, "Init", 1, {x, y, z});
    return v;
}

// The address space the process has mapped, in bytes; 0 when the system does not say.
qint64 mappedBytes(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmSize:"))
            return line.mid(7).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
}

// The drawing file at file read back by the drawing object.
::testing::AssertionResult reopen(const QString& file, CDraw& into)
{
    try {
        CFile in(file.toLocal8Bit().constData(), CFile::modeRead | CFile::typeBinary);
        into.open(nullptr, in);
    } catch (const CFileException& e) {
        return ::testing::AssertionFailure() << e.m_message.c_str();
    }
    return ::testing::AssertionSuccess();
}

QByteArray bytesOf(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The server under an address-space limit a little above what it maps once started:
// polylines of 400 points are added until one finds no memory. That call is refused
// as out of memory and adds nothing; the server goes on answering, the drawing saves,
// and the file holds every figure made before the refused call.
TEST(AutoBusPressureTest, RunningOutOfMemoryRefusesOneCallAndTheDrawingSavesWhole)
{
    const QString prlimit = QStandardPaths::findExecutable("prlimit");
    if (prlimit.isEmpty() || QStandardPaths::findExecutable("dbus-run-session").isEmpty())
        GTEST_SKIP() << "prlimit or dbus-run-session is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    if (zar::bustest::rerunInOwnSession(dir, zar::bustest::currentTest().toUtf8().constData()))
        return;
    QProcess zar;
    // A first limit the program starts under (it then does without its large heap
    // reservation, as on a small machine), a tighter one once it serves.
    ASSERT_TRUE(zar::bustest::startServer(zar, prlimit, {"--as=2147483648", "--", kProgram, "-Automation"}));

    invoke(kDrawing, "AddLine", 1, {0.0, 0.0, 10.0, 5.0});
    const QDBusObjectPath points = object(invoke(kUtils, "Collection", 2));
    const QDBusObjectPath corners[] = {vectorAt(0, 0), vectorAt(100, 0), vectorAt(100, 50), vectorAt(0, 50)};
    for (int i = 0; i < 400; ++i)
        ASSERT_EQ(invoke(points, "Add", 1, {path(corners[i % 4])}).type(), QDBusMessage::ReplyMessage);
    ASSERT_EQ(invoke(kDrawing, "AddPolyLine", 1, {path(points)}).type(), QDBusMessage::ReplyMessage);

    const qint64 mapped = mappedBytes(zar.processId());
    ASSERT_GT(mapped, 0);
    const qint64 limit = mapped + (qint64(48) << 20);
    QProcess tighten;
    tighten.start(prlimit, {"--pid", QString::number(zar.processId()), QStringLiteral("--as=%1").arg(limit)});
    ASSERT_TRUE(tighten.waitForFinished(zar::test::kPatienceMs));
    ASSERT_EQ(tighten.exitCode(), 0) << tighten.readAllStandardError().toStdString();

    int made = 2;
    QDBusMessage refused;
    for (int i = 0; i < 5000 && zar.state() == QProcess::Running; ++i) {
        const QDBusMessage r = invoke(kDrawing, "AddPolyLine", 1, {path(points)});
        if (r.type() != QDBusMessage::ReplyMessage) {
            refused = r;
            break;
        }
        ++made;
    }
    ASSERT_EQ(zar.state(), QProcess::Running) << "the server ended after " << made << " figures";
    ASSERT_EQ(refused.errorName(), kError + "OutOfMemory") << refused.errorMessage().toStdString();
    EXPECT_TRUE(refused.errorMessage().contains("the drawing is as it was before it"))
        << refused.errorMessage().toStdString();
    EXPECT_GT(made, 2);
    EXPECT_EQ(figureCount(), made);

    const QString file = dir.filePath("full.tkd");
    const QDBusMessage saved = invoke(kCanvas, "Save", 1, {file});
    ASSERT_EQ(saved.type(), QDBusMessage::ReplyMessage) << saved.errorMessage().toStdString();
    EXPECT_TRUE(result(saved).toBool());
    invoke(kDocument, "Quit", 1);
    ASSERT_TRUE(zar.waitForFinished(zar::test::kPatienceMs));
    EXPECT_EQ(zar.exitCode(), 0);

    CDraw back;
    ASSERT_TRUE(reopen(file, back));
    ASSERT_EQ(back.fig.size(), std::size_t(made));
    const CVector first = back.fig[0]->getPoint(0), end = back.fig[0]->getPoint(1);
    EXPECT_EQ(first.x, 0);
    EXPECT_EQ(end.x, 10);
    EXPECT_EQ(end.y, 5);
    EXPECT_EQ(back.fig.back()->ptbegin.size(), 400u);
}

// A line moved by a client and saved is stored where it went: reading the file and
// saving it again gives the same bytes, and the stored points are the moved ones.
TEST(AutoBusPressureTest, ASavedDrawingKeepsAMovedFigureWhereItWent)
{
    ZAR_SERVE_IN_OWN_SESSION(dir, zar, kProgram);

    invoke(kDrawing, "AddLine", 1, {0.0, 0.0, 100.0, 100.0});
    const QDBusObjectPath line = object(invoke(kFigures, "Item", 1, {0}));
    const QDBusMessage moved = invoke(kEdit, "Move", 1, {path(line), path(vectorAt(10, 10))});
    ASSERT_EQ(moved.type(), QDBusMessage::ReplyMessage) << moved.errorMessage().toStdString();
    const QString a = dir.filePath("a.tkd"), b = dir.filePath("b.tkd");
    ASSERT_EQ(invoke(kCanvas, "Save", 1, {a}).type(), QDBusMessage::ReplyMessage);
    invoke(kDocument, "Quit", 1);
    ASSERT_TRUE(zar.waitForFinished(zar::test::kPatienceMs));

    CDraw back;
    ASSERT_TRUE(reopen(a, back));
    ASSERT_EQ(back.fig.size(), 1u);
    back.save(nullptr, CString(b.toLocal8Bit().toStdString()));
    EXPECT_EQ(bytesOf(a), bytesOf(b));
    const CVector p = back.fig[0]->getPoint(0);
    EXPECT_EQ(p.x, 10);
    EXPECT_EQ(p.y, 10);
}

// Members given a value they can do nothing with refuse it, naming it, and the
// drawing and the camera stay as they were.
TEST(AutoBusPressureTest, MembersRefuseWhatTheyCannotUseByName)
{
    ZAR_SERVE_IN_OWN_SESSION(dir, zar, kProgram);

    invoke(kDrawing, "AddLine", 1, {0.0, 0.0, 100.0, 0.0});
    invoke(kDrawing, "AddLine", 1, {0.0, 0.0, 0.0, 100.0});
    const QDBusObjectPath a = object(invoke(kFigures, "Item", 1, {0}));
    const QDBusObjectPath b = object(invoke(kFigures, "Item", 1, {1}));
    const QDBusObjectPath window = call("CreateObject", {QString("ToskZAR.Window")}).arguments().at(0).value<QDBusObjectPath>();
    const QDBusObjectPath camera = object(invoke(window, "camera", 2));
    const QDBusObjectPath vector = vectorAt(1, 2, 3);
    const QDBusObjectPath empty = object(invoke(kUtils, "Collection", 2));
    const QDBusObjectPath noFigure = object(invoke(kCanvas, "Shape", 2));
    const QVariant none = QVariant::fromValue(QDBusObjectPath("/"));
    const QVariant nan = std::nan("");

    const struct Case {
        QDBusObjectPath object;
        const char* member;
        int flags;
        QVariantList args;
        const char* error;
        const char* names;  // the argument the message names
    } cases[] = {
        {camera, "fPlane", 4, {5.0}, "NotImplemented", "fPlane"},
        {camera, "nPlane", 4, {5.0}, "NotImplemented", "nPlane"},
        {camera, "FOV", 4, {45.0}, "NotImplemented", "FOV"},
        {camera, "View", 4, {2}, "NotImplemented", "View"},
        {camera, "Perspective", 4, {1}, "NotImplemented", "Perspective"},
        {camera, "Translate", 1, {none}, "InvalidArg", "The v of Translate"},
        {camera, "Translate", 1, {path(kDocument)}, "InvalidArg", "The v of Translate"},
        {camera, "Translate", 1, {path(a)}, "InvalidArg", "The v of Translate"},
        {camera, "Translate", 1, {path(empty)}, "InvalidArg", "The v of Translate"},
        {camera, "Rotate", 1, {30.0, 7}, "InvalidArg", "The axis of Rotate"},
        {camera, "Rotate", 1, {30.0, 0}, "InvalidArg", "The axis of Rotate"},
        {camera, "Swivel", 1, {30.0, -1}, "InvalidArg", "The axis of Swivel"},
        {empty, "Add", 1, {none}, "InvalidArg", "The item of Add"},
        {empty, "Add", 1, {path(kDocument)}, "InvalidArg", "The item of Add"},
        {empty, "Add", 1, {path(noFigure)}, "InvalidArg", "The item of Add"},
        {empty, "Add", 1, {path(empty)}, "InvalidArg", "The item of Add"},
        {vector, "v", 4, {QString("/")}, "NotImplemented", "The v of a Vector"},
        {vector, "v", 4, {nan}, "NotImplemented", "The v of a Vector"},
        {a, "figure", 4, {QString("x")}, "InvalidArg", "The figure of a Shape"},
        {a, "figure", 4, {nan}, "InvalidArg", "The figure of a Shape"},
        {kEdit, "Chamfer", 1, {path(a), 0.5, path(b), 0.5, -5.0}, "InvalidArg", "The length of Chamfer"},
        {kEdit, "Chamfer", 1, {path(a), 0.5, path(b), 0.5, 1e30}, "InvalidArg", "The length of Chamfer"},
        {kEdit, "Fillet", 1, {path(a), 0.5, path(b), 0.5, -5.0}, "InvalidArg", "The l of Fillet"},
        {kEdit, "Fillet", 1, {path(a), 0.5, path(b), 0.5, 1e30}, "InvalidArg", "The l of Fillet"},
    };
    const QString file = dir.filePath("before.tkd");
    ASSERT_EQ(invoke(kCanvas, "Save", 1, {file}).type(), QDBusMessage::ReplyMessage);
    const QByteArray before = bytesOf(file);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.member) + " " + c.names);
        const QDBusMessage r = invoke(c.object, c.member, c.flags, c.args);
        ASSERT_EQ(r.type(), QDBusMessage::ErrorMessage);
        EXPECT_EQ(r.errorName(), kError + c.error) << r.errorMessage().toStdString();
        EXPECT_TRUE(r.errorMessage().contains(c.names)) << r.errorMessage().toStdString();
    }
    EXPECT_EQ(result(invoke(empty, "Count", 2)).toInt(), 0);
    EXPECT_EQ(result(invoke(camera, "FOV", 2)).toDouble(), 0.0);
    EXPECT_EQ(result(invoke(vector, "x", 2)).toDouble(), 1.0);
    // The figures, the camera (pan and turns) and the drawing file are as they were.
    ASSERT_EQ(invoke(kCanvas, "Save", 1, {file}).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(bytesOf(file), before);

    // What they do take still works: a Vector and a Shape of a figure join a Collection,
    // a chamfer of a length within the lines is made.
    EXPECT_EQ(invoke(empty, "Add", 1, {path(vector)}).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(invoke(empty, "Add", 1, {path(a)}).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(result(invoke(empty, "Count", 2)).toInt(), 2);
    EXPECT_EQ(invoke(camera, "Rotate", 1, {30.0, 3}).type(), QDBusMessage::ReplyMessage);
    const QDBusMessage chamfer = invoke(kEdit, "Chamfer", 1, {path(a), 0.5, path(b), 0.5, 10.0});
    EXPECT_EQ(chamfer.type(), QDBusMessage::ReplyMessage) << chamfer.errorMessage().toStdString();
    invoke(kDocument, "Quit", 1);
    EXPECT_TRUE(zar.waitForFinished(zar::test::kPatienceMs));
}

// A client that takes objects and leaves the bus without releasing them leaves nothing
// held: its paths go, while one that another client was handed as well stays.
TEST(AutoBusPressureTest, ObjectsAClientDidNotReleaseGoWhenItLeaves)
{
    ZAR_SERVE_IN_OWN_SESSION(dir, zar, kProgram);

    const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    ASSERT_FALSE(address.isEmpty());
    std::vector<QString> taken;
    {
        QDBusConnection client = QDBusConnection::connectToBus(address, "leaving-client");
        ASSERT_TRUE(client.isConnected());
        for (int i = 0; i < 200; ++i) {
            QDBusMessage m = QDBusMessage::createMethodCall(CDBusAutomationServer::kServiceName,
                                                            CDBusAutomationServer::kObjectPath,
                                                            CDBusAutomationServer::kInterface, "Invoke");
            m.setArguments({path(kUtils), QString("Vector"), 2, QVariant::fromValue(QVariantList())});
            const QDBusMessage r = client.call(m, QDBus::Block, zar::test::kPatienceMs);
            ASSERT_EQ(r.type(), QDBusMessage::ReplyMessage) << r.errorMessage().toStdString();
            taken.push_back(object(r).path());
        }
    }
    // This client is handed the first of them too, through a Collection of its own.
    const QDBusObjectPath first(taken.front());
    ASSERT_EQ(invoke(first, "Init", 1, {7.0, 8.0, 9.0}).type(), QDBusMessage::ReplyMessage);
    const QDBusObjectPath mine = object(invoke(kUtils, "Collection", 2));
    ASSERT_EQ(invoke(mine, "Add", 1, {path(first)}).type(), QDBusMessage::ReplyMessage);
    ASSERT_EQ(object(invoke(mine, "Item", 1, {0})), first);
    QDBusConnection::disconnectFromBus("leaving-client");

    // The bus tells the server; the last path answers "no object" once it did.
    const QDBusObjectPath last(taken.back());
    QElapsedTimer clock;
    clock.start();
    QDBusMessage r;
    do {
        r = invoke(last, "x", 2);
        if (r.type() == QDBusMessage::ErrorMessage)
            break;
        zar::bustest::pumpFor(20);
    } while (clock.elapsed() < zar::test::kPatienceMs);
    EXPECT_EQ(r.errorName(), kError + "UnknownObject") << r.errorMessage().toStdString();
    for (std::size_t i = 1; i < taken.size(); ++i)
        EXPECT_EQ(invoke(QDBusObjectPath(taken[i]), "x", 2).errorName(), kError + "UnknownObject") << i;
    EXPECT_EQ(result(invoke(first, "z", 2)).toDouble(), 9.0);
    EXPECT_EQ(result(invoke(mine, "Count", 2)).toInt(), 1);
    invoke(kDocument, "Quit", 1);
    EXPECT_TRUE(zar.waitForFinished(zar::test::kPatienceMs));
}

}  // namespace
