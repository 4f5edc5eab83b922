// The automation objects over the session bus, as another program drives them: the
// built program started for automation inside a session bus of its own, a Window by
// "ToskZAR.Window", figures added through the document's Canvas, counted, moved and
// saved; and the class registration written and removed by the switches.
#include "BusSession.h"

#include "app/zarDoc.h"
#include "document/Draw.h"
#include "platform/File.h"
#include "script/Auto.h"
#include "support/Patience.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

const QString kProgram = QStringLiteral(ZAR_BINARY);

using zar::bustest::homeIn;

using zar::bustest::call;
using zar::bustest::invoke;
using zar::bustest::object;
using zar::bustest::path;
using zar::bustest::result;

TEST(AutoBusTest, AClientDrawsThroughTheCanvasAndQuitEndsTheProgram)
{
    ZAR_SERVE_IN_OWN_SESSION(dir, zar, kProgram);

    const QDBusMessage window = call("CreateObject", {QString("ToskZAR.Window")});
    ASSERT_EQ(window.type(), QDBusMessage::ReplyMessage) << window.errorMessage().toStdString();
    const QDBusObjectPath wnd = window.arguments().at(0).value<QDBusObjectPath>();
    const QDBusMessage camera = invoke(wnd, "camera", 2);
    ASSERT_EQ(camera.type(), QDBusMessage::ReplyMessage) << camera.errorMessage().toStdString();
    EXPECT_NE(object(camera).path(), QString("/"));

    const QDBusMessage created = call("CreateObject", {QString("ToskZAR.Document")});
    ASSERT_EQ(created.type(), QDBusMessage::ReplyMessage) << created.errorMessage().toStdString();
    const QDBusObjectPath doc = created.arguments().at(0).value<QDBusObjectPath>();
    const QDBusObjectPath canvas = object(invoke(doc, "Canvas", 2));
    const QDBusObjectPath utils = object(invoke(doc, "Utils", 2));
    const QDBusObjectPath drawing = object(invoke(canvas, "Drawing", 2));
    const QDBusObjectPath edit = object(invoke(canvas, "Edit", 2));
    const QDBusObjectPath collection = object(invoke(drawing, "DrawingCollection", 2));

    QDBusMessage r = invoke(drawing, "AddLine", 1, {0.0, 0.0, 10.0, 5.0});
    ASSERT_EQ(r.type(), QDBusMessage::ReplyMessage) << r.errorMessage().toStdString();
    const QDBusObjectPath centre = object(invoke(utils, "Vector", 2));
    invoke(centre, "Init", 1, {20.0, 0.0, 0.0});
    r = invoke(drawing, "AddCircle", 1, {path(centre), 5.0});
    ASSERT_EQ(r.type(), QDBusMessage::ReplyMessage) << r.errorMessage().toStdString();
    EXPECT_EQ(result(invoke(collection, "Count", 2)).toInt(), 2);

    const QDBusObjectPath line = object(invoke(collection, "Item", 1, {0}));
    EXPECT_NE(line.path(), QString("/"));
    // An index out of range and a negative radius are errors that say what is wrong.
    r = invoke(collection, "Item", 1, {99});
    EXPECT_EQ(r.errorName(), QString("org.toskzar.Automation.Error.BadIndex"));
    EXPECT_TRUE(r.errorMessage().startsWith("Item 99 is out of range: the drawing holds 2 figures"))
        << r.errorMessage().toStdString();
    r = invoke(drawing, "AddCircle", 1, {path(centre), -5.0});
    EXPECT_EQ(r.errorName(), QString("org.toskzar.Automation.Error.InvalidArg"));
    EXPECT_EQ(result(invoke(collection, "Count", 2)).toInt(), 2);
    // The figure's address stays inside the program.
    EXPECT_EQ(invoke(line, "figure", 2).type(), QDBusMessage::ErrorMessage);

    const QDBusObjectPath by = object(invoke(utils, "Vector", 2));
    invoke(by, "Init", 1, {1.0, 2.0, 0.0});
    r = invoke(edit, "Move", 1, {path(line), path(by)});
    ASSERT_EQ(r.type(), QDBusMessage::ReplyMessage) << r.errorMessage().toStdString();
    // A vector where a shape belongs: the message comes back as the call's error.
    r = invoke(edit, "Move", 1, {path(by), path(by)});
    ASSERT_EQ(r.type(), QDBusMessage::ErrorMessage);
    EXPECT_TRUE(r.errorMessage().contains("Bad parameters to Move")) << r.errorMessage().toStdString();
    EXPECT_EQ(result(invoke(collection, "Count", 2)).toInt(), 2);

    // Save writes the drawing file, not an empty one.
    const QString file = dir.filePath("moved.tkd");
    r = invoke(canvas, "Save", 1, {file});
    ASSERT_EQ(r.type(), QDBusMessage::ReplyMessage) << r.errorMessage().toStdString();
    EXPECT_TRUE(result(r).toBool());
    EXPECT_GT(QFileInfo(file).size(), 0);

    r = invoke(doc, "Quit", 1);
    ASSERT_EQ(r.type(), QDBusMessage::ReplyMessage) << r.errorMessage().toStdString();
    ASSERT_TRUE(zar.waitForFinished(zar::test::kPatienceMs));
    EXPECT_EQ(zar.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(zar.exitCode(), 0);
}

// Every kind of object a client can reach answers the standard introspection with its
// own interface, listing each member of its dispatch map as a method or a property.
TEST(AutoBusTest, IntrospectionOfEveryObjectKindListsItsMembers)
{
    ZAR_SERVE_IN_OWN_SESSION(dir, zar, kProgram);

    const QString root = CDBusAutomationServer::kObjectPath;
    const QDBusObjectPath doc(root + "/Document");
    const QDBusObjectPath utils(root + "/Document/Utils");
    const QDBusObjectPath window = call("CreateObject", {QString("ToskZAR.Window")}).arguments().at(0).value<QDBusObjectPath>();
    invoke(QDBusObjectPath(root + "/Document/Canvas/Drawing"), "AddLine", 1, {0.0, 0.0, 1.0, 1.0});
    CZarDoc document;
    CZarAutoVector vector;
    CZarAutoCollection collection;
    CZarAutoCamera camera;
    CCAdAutoShape shape;
    const struct {
        const char* kind;
        const CCmdTarget& object;
        QDBusObjectPath path;
    } kinds[] = {
        {"Document", document, doc},
        {"Window", document.auto_wnd, QDBusObjectPath(root + "/Document/Window")},
        {"Window", document.auto_wnd, window},
        {"Canvas", document.auto_canvas, QDBusObjectPath(root + "/Document/Canvas")},
        {"Drawing", document.auto_canvas.auto_draw, QDBusObjectPath(root + "/Document/Canvas/Drawing")},
        {"DrawingCollection", document.auto_canvas.auto_draw.m_coll,
         QDBusObjectPath(root + "/Document/Canvas/Drawing/DrawingCollection")},
        {"Edit", document.auto_canvas.auto_edit, QDBusObjectPath(root + "/Document/Canvas/Edit")},
        {"Utils", document.auto_utils, utils},
        {"Vector", vector, object(invoke(utils, "Vector", 2))},
        {"Collection", collection, object(invoke(utils, "Collection", 2))},
        {"Camera", camera, object(invoke(window, "camera", 2))},
        {"Shape", shape,
         object(invoke(QDBusObjectPath(root + "/Document/Canvas/Drawing/DrawingCollection"), "Item", 1, {0}))},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.path.path().toStdString());
        QDBusMessage m = QDBusMessage::createMethodCall(CDBusAutomationServer::kServiceName, k.path.path(),
                                                        "org.freedesktop.DBus.Introspectable", "Introspect");
        const QDBusMessage r = QDBusConnection::sessionBus().call(m, QDBus::Block, zar::test::kPatienceMs);
        ASSERT_EQ(r.type(), QDBusMessage::ReplyMessage) << r.errorMessage().toStdString();
        const QString xml = r.arguments().at(0).toString();
        const int begin = xml.indexOf(QString("<interface name=\"org.toskzar.ToskZAR.%1\">").arg(k.kind));
        ASSERT_GE(begin, 0) << xml.toStdString();
        const QString members = xml.mid(begin, xml.indexOf("</interface>", begin) - begin);
        const CDispatchMap* map = k.object.dispatchMap();
        ASSERT_NE(map, nullptr);
        ASSERT_GT(map->size(), 0);
        for (DISPID id = 1; id <= map->size(); ++id) {
            const CDispatchEntry* e = map->entry(id);
            const QString tag = e->kind == DispKind::property ? "<property name=\"" : "<method name=\"";
            EXPECT_TRUE(members.contains(tag + QString::fromUtf8(e->name.c_str()) + "\"")) << e->name.c_str();
        }
    }
    invoke(doc, "Quit", 1);
    EXPECT_TRUE(zar.waitForFinished(zar::test::kPatienceMs));
}

// Calls that once never answered, or took minutes, answer at once: a chamfer or fillet
// the drawing refuses answers its error instead of waiting behind a message box nobody
// sees; a spline through 5,000 points is made while the caller waits (the dense solve
// took longer than any caller waits). A Vector that is not finite is refused, so a
// drawing saved after a camera pan opens again.
TEST(AutoBusTest, RefusedEditsAndLargeSplinesAnswerAndTheDrawingReopens)
{
    ZAR_SERVE_IN_OWN_SESSION(dir, zar, kProgram);

    const QDBusObjectPath doc = call("CreateObject", {QString("ToskZAR.Document")}).arguments().at(0).value<QDBusObjectPath>();
    const QDBusObjectPath canvas = object(invoke(doc, "Canvas", 2));
    const QDBusObjectPath utils = object(invoke(doc, "Utils", 2));
    const QDBusObjectPath drawing = object(invoke(canvas, "Drawing", 2));
    const QDBusObjectPath edit = object(invoke(canvas, "Edit", 2));
    const QDBusObjectPath collection = object(invoke(drawing, "DrawingCollection", 2));
    invoke(drawing, "AddLine", 1, {0.0, 0.0, 100.0, 0.0});
    invoke(drawing, "AddLine", 1, {0.0, 0.0, 0.0, 100.0});
    const QDBusObjectPath centre = object(invoke(utils, "Vector", 2));
    invoke(centre, "Init", 1, {50.0, 50.0, 0.0});
    invoke(drawing, "AddCircle", 1, {path(centre), 5.0});
    const QDBusObjectPath a = object(invoke(collection, "Item", 1, {0}));
    const QDBusObjectPath b = object(invoke(collection, "Item", 1, {1}));
    const QDBusObjectPath circle = object(invoke(collection, "Item", 1, {2}));

    const struct {
        const char* member;
        QDBusObjectPath f2;
        double u1;
        const char* text;
    } refused[] = {
        {"Chamfer", b, 1.5, "The two parameter values should be in the Interval [0,1]"},
        {"Fillet", b, -0.5, "The two parameter values should be in the Interval [0,1]"},
        {"Chamfer", circle, 0.5, "You can chamfer only line"},
        {"Fillet", circle, 0.5, "You can Fillet only line"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.text);
        const QDBusMessage m = invoke(edit, r.member, 1, {path(a), r.u1, path(r.f2), 0.5, 5.0});
        EXPECT_EQ(m.errorName(), QString("org.toskzar.Automation.Error.InvalidArg"));
        EXPECT_TRUE(m.errorMessage().startsWith(r.text)) << m.errorMessage().toStdString();
    }
    EXPECT_EQ(result(invoke(collection, "Count", 2)).toInt(), 3);

    const QDBusObjectPath by = object(invoke(utils, "Vector", 2));
    const QDBusMessage nan = invoke(by, "Init", 1, {std::nan(""), 0.0, 0.0});
    EXPECT_EQ(nan.errorName(), QString("org.toskzar.Automation.Error.InvalidArg"));
    const QDBusObjectPath camera = object(invoke(object(invoke(doc, "Window", 2)), "camera", 2));
    QDBusMessage r = invoke(camera, "Translate", 1, {path(by)});
    ASSERT_EQ(r.type(), QDBusMessage::ReplyMessage) << r.errorMessage().toStdString();

    // 5,000 points: fifty Vectors along a wave, each added a hundred times over.
    const QDBusObjectPath points = object(invoke(utils, "Collection", 2));
    std::vector<QDBusObjectPath> wave;
    for (int k = 0; k < 50; ++k) {
        wave.push_back(object(invoke(utils, "Vector", 2)));
        invoke(wave.back(), "Init", 1, {10.0 * k, 100 * std::sin(k * 0.4), 0.0});
    }
    for (int i = 0; i < 5000; ++i)
        invoke(points, "Add", 1, {path(wave[std::size_t(i % 50)])});
    EXPECT_EQ(result(invoke(points, "Count", 2)).toInt(), 5000);
    QDBusMessage spline = QDBusMessage::createMethodCall(CDBusAutomationServer::kServiceName,
                                                         CDBusAutomationServer::kObjectPath,
                                                         CDBusAutomationServer::kInterface, "Invoke");
    spline.setArguments({path(drawing), QString("AddSpline"), 1, QVariant::fromValue(QVariantList{path(points)})});
    r = QDBusConnection::sessionBus().call(spline, QDBus::Block, 60000);
    ASSERT_EQ(r.type(), QDBusMessage::ReplyMessage) << r.errorMessage().toStdString();
    EXPECT_EQ(result(invoke(collection, "Count", 2)).toInt(), 4);

    const QString file = dir.filePath("after.tkd");
    r = invoke(canvas, "Save", 1, {file});
    ASSERT_EQ(r.type(), QDBusMessage::ReplyMessage) << r.errorMessage().toStdString();
    invoke(doc, "Quit", 1);
    EXPECT_TRUE(zar.waitForFinished(zar::test::kPatienceMs));
    CDraw back;
    try {
        CFile in(file.toLocal8Bit().constData(), CFile::modeRead | CFile::typeBinary);
        back.open(nullptr, in);
    } catch (const CFileException& e) {
        FAIL() << e.m_message.c_str();
    }
    EXPECT_EQ(back.fig.size(), 4u);
}

// Both classes are written by "-RegServer" and removed by "-UnregServer".
TEST(AutoBusTest, TheSwitchesWriteAndRemoveBothClasses)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto run = [&](const QString& sw) {
        QProcess p;
        p.setProcessEnvironment(homeIn(dir));
        p.start(kProgram, {sw});
        return p.waitForFinished(zar::test::kPatienceMs) && p.exitCode() == 0;
    };
    const auto settings = [&] {
        QByteArray all;
        for (const QFileInfo& f : QDir(dir.path() + "/config/TosskZAR").entryInfoList(QDir::Files)) {
            QFile in(f.filePath());
            if (in.open(QIODevice::ReadOnly))
                all += in.readAll();
        }
        return all;
    };
    ASSERT_TRUE(run("-RegServer"));
    EXPECT_TRUE(settings().contains("ToskZAR.Window")) << settings().toStdString();
    EXPECT_TRUE(settings().contains("ToskZAR.Document")) << settings().toStdString();
    ASSERT_TRUE(run("-UnregServer"));
    EXPECT_FALSE(settings().contains("ToskZAR.Window")) << settings().toStdString();
    EXPECT_FALSE(settings().contains("ToskZAR.Document")) << settings().toStdString();
}

}  // namespace
