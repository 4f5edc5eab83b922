// The automation objects over the session bus, as another program drives them: the
// built program started for automation inside a session bus of its own, a Window by
// "ToskZAR.Window", figures added through the document's Canvas, counted, moved and
// saved; and the class registration written and removed by the switches.
#include "BusSession.h"

#include "app/zarDoc.h"
#include "curves/Cercle.h"
#include "document/Draw.h"
#include "platform/File.h"
#include "script/Auto.h"
#include "support/Patience.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// QStringLiteral takes a string literal, so the build has to define ZAR_BINARY as a quoted path.
// The tests start that built program as a process of its own and reach it over the bus or by its
// switches.
const QString kProgram = QStringLiteral(ZAR_BINARY);

using zar::bustest::homeIn;

using zar::bustest::call;
using zar::bustest::invoke;
using zar::bustest::object;
using zar::bustest::path;
using zar::bustest::result;

// One client session from CreateObject to Quit. Calls that must fail are mixed in with calls that
// must work, and the figure count is read again after them: it reaches 2 with the line and the
// circle and has to stay there.
TEST(AutoBusTest, AClientDrawsThroughTheCanvasAndQuitEndsTheProgram)
{
    // The macro brings the names dir and zar into the test: the temporary directory the files go
    // to and the QProcess of the server, which the last lines wait for. Neither is declared
    // anywhere else in the body.
    ZAR_SERVE_IN_OWN_SESSION(dir, zar, kProgram);

    const QDBusMessage window = call("CreateObject", {QString("ToskZAR.Window")});
    // The reply type is asserted before the arguments are read, because at(0) needs a list that
    // has an element and value<QDBusObjectPath>() needs one that holds a path.
    ASSERT_EQ(window.type(), QDBusMessage::ReplyMessage) << window.errorMessage().toStdString();
    const QDBusObjectPath wnd = window.arguments().at(0).value<QDBusObjectPath>();
    // The number after the member's name says how it is used: 1 calls a method, 2 reads a property
    // and 4 writes one. So camera is read here, while AddLine further down is called.
    const QDBusMessage camera = invoke(wnd, "camera", 2);
    ASSERT_EQ(camera.type(), QDBusMessage::ReplyMessage) << camera.errorMessage().toStdString();
    // A D-Bus object path cannot be an empty string, so "/" is what stands for no object. A reply
    // alone would not show that a camera was handed out.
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
    // A Vector is made first and given its numbers by Init afterwards. AddCircle then takes it by
    // object path, since the Vector itself lives in the server and the client holds nothing but
    // its path.
    const QDBusObjectPath centre = object(invoke(utils, "Vector", 2));
    invoke(centre, "Init", 1, {20.0, 0.0, 0.0});
    r = invoke(drawing, "AddCircle", 1, {path(centre), 5.0});
    ASSERT_EQ(r.type(), QDBusMessage::ReplyMessage) << r.errorMessage().toStdString();
    EXPECT_EQ(result(invoke(collection, "Count", 2)).toInt(), 2);

    // Item counts from 0 in the order the figures were added, so 0 is the line and 1 the circle.
    // With two figures, 99 below is out of range.
    const QDBusObjectPath line = object(invoke(collection, "Item", 1, {0}));
    EXPECT_NE(line.path(), QString("/"));
    // An index out of range and a negative radius are errors that say what is wrong.
    r = invoke(collection, "Item", 1, {99});
    EXPECT_EQ(r.errorName(), QString("org.toskzar.Automation.Error.BadIndex"));
    // The message is compared by its beginning, so further words may follow it. The count in it
    // comes from the drawing: 2 figures at this point.
    EXPECT_TRUE(r.errorMessage().startsWith("Item 99 is out of range: the drawing holds 2 figures"))
        << r.errorMessage().toStdString();
    r = invoke(drawing, "AddCircle", 1, {path(centre), -5.0});
    EXPECT_EQ(r.errorName(), QString("org.toskzar.Automation.Error.InvalidArg"));
    // The refused circle must not have been added before its radius was looked at, so the count is
    // still 2.
    EXPECT_EQ(result(invoke(collection, "Count", 2)).toInt(), 2);
    // The figure's address stays inside the program.
    EXPECT_EQ(invoke(line, "figure", 2).type(), QDBusMessage::ErrorMessage);

    // This Vector is a displacement, not a position: Move shifts the line by 1 in x and 2 in y.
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
    // Save answers with a boolean as well, so a reply that is no error is not enough: the value
    // has to be true and the file has to have content.
    EXPECT_TRUE(result(r).toBool());
    EXPECT_GT(QFileInfo(file).size(), 0);

    r = invoke(doc, "Quit", 1);
    // The reply to Quit is asserted before the process is waited for, so the server has to answer
    // the call before it goes away.
    ASSERT_EQ(r.type(), QDBusMessage::ReplyMessage) << r.errorMessage().toStdString();
    ASSERT_TRUE(zar.waitForFinished(zar::test::kPatienceMs));
    // The exit status is checked besides the exit code because QProcess gives a meaningful code
    // just for a process that ended normally; after a crash the code says nothing.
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
    // The window from CreateObject is entered in the table next to the one at /Document/Window.
    // Both have to show the same Window interface.
    const QDBusObjectPath window = call("CreateObject", {QString("ToskZAR.Window")}).arguments().at(0).value<QDBusObjectPath>();
    // The Shape row of the table asks for Item 0, so one figure has to exist before the table is
    // built.
    invoke(QDBusObjectPath(root + "/Document/Canvas/Drawing"), "AddLine", 1, {0.0, 0.0, 1.0, 1.0});
    // These objects live in the test process and are not the ones the server serves. They are here
    // for their dispatch maps, which give the member list that the server's XML is compared with.
    CZarDoc document;
    CZarAutoVector vector;
    CZarAutoCollection collection;
    CZarAutoCamera camera;
    CCAdAutoShape shape;
    // Each row pairs a local object, for the expected members, with the server's path for the same
    // kind. The kind is also the last part of the interface name. The objects are held by
    // reference, so they have to outlive the table.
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
        // Introspect belongs to a standard D-Bus interface and not to the server's own, so the
        // message is built by hand and sent to the path of the object under test.
        QDBusMessage m = QDBusMessage::createMethodCall(CDBusAutomationServer::kServiceName, k.path.path(),
                                                        "org.freedesktop.DBus.Introspectable", "Introspect");
        const QDBusMessage r = QDBusConnection::sessionBus().call(m, QDBus::Block, zar::test::kPatienceMs);
        ASSERT_EQ(r.type(), QDBusMessage::ReplyMessage) << r.errorMessage().toStdString();
        const QString xml = r.arguments().at(0).toString();
        const int begin = xml.indexOf(QString("<interface name=\"org.toskzar.ToskZAR.%1\">").arg(k.kind));
        ASSERT_GE(begin, 0) << xml.toStdString();
        // The text is cut at the end of this one interface. Otherwise a member of the same name in
        // another interface of the object could satisfy the searches below.
        const QString members = xml.mid(begin, xml.indexOf("</interface>", begin) - begin);
        const CDispatchMap* map = k.object.dispatchMap();
        ASSERT_NE(map, nullptr);
        ASSERT_GT(map->size(), 0);
        // Member ids run from 1 up to and including size(), so a loop from 0 would ask for an
        // entry that is no member and miss the last one.
        for (DISPID id = 1; id <= map->size(); ++id) {
            const CDispatchEntry* e = map->entry(id);
            const QString name = QString::fromUtf8(e->name.c_str());
            if (e->kind == DispKind::property) {
                // Listed writable only when a write can succeed.
                const QString access = e->put && e->writable ? "readwrite" : "read";
                // The type may be any single letter here; some exact types are checked further
                // down. The closing quote after the access matters: without it "read" would also
                // match the beginning of "readwrite".
                EXPECT_TRUE(members.contains(QRegularExpression(
                    QString("<property name=\"%1\" type=\"[a-z]\" access=\"%2\"").arg(name, access))))
                    << e->name.c_str() << " " << access.toStdString();
                continue;
            }
            // Each parameter under its name, in call order.
            ASSERT_EQ(e->paramNames.size(), e->params.size()) << e->name.c_str();
            // The closing quote belongs to the search text, so a member whose name begins like a
            // longer one is not taken for it.
            const int at = members.indexOf("<method name=\"" + name + "\">");
            ASSERT_GE(at, 0) << e->name.c_str();
            const QString listed = members.mid(at, members.indexOf("</method>", at) - at);
            // from is where the previous argument was found, and each next one has to lie beyond
            // it. For AddLine the method tag takes 23 characters, so left is found at 23, which is
            // more than 0, and top at 65, which is more than 23. Swapped arguments would fail.
            int from = 0;
            for (const CString& param : e->paramNames) {
                const QString tag = QString("<arg name=\"%1\" ").arg(QString::fromUtf8(param.c_str()));
                const int found = listed.indexOf(tag, from);
                EXPECT_GT(found, from) << e->name.c_str() << " " << param.c_str() << "\n" << listed.toStdString();
                // A missing argument gives found = -1, which fails the check above. max keeps the
                // old position then, so the remaining arguments are still searched from a valid
                // place and reported on their own.
                from = std::max(from, found);
            }
        }
    }
    // The argument names clients read, and each property marked writable only where its
    // member takes a write.
    const auto introspect = [](const QString& p) {
        QDBusMessage m = QDBusMessage::createMethodCall(CDBusAutomationServer::kServiceName, p,
                                                        "org.freedesktop.DBus.Introspectable", "Introspect");
        const QDBusMessage r = QDBusConnection::sessionBus().call(m, QDBus::Block, zar::test::kPatienceMs);
        // value(0) gives an empty QVariant for a reply without arguments, where at(0) would read
        // past the list. The text is then empty and the contains checks below fail and say what
        // they looked for.
        return r.arguments().value(0).toString();
    };
    const QString drawingXml = introspect(root + "/Document/Canvas/Drawing");
    // The text is compared character by character, including the order of the attributes and the
    // lack of spaces between tags. The type letters are D-Bus signatures: d a double, o an object
    // path, s a string, b a boolean, v a variant.
    for (const char* arg : {"<method name=\"AddLine\"><arg name=\"left\" type=\"d\" direction=\"in\"/><arg name=\"top\" "
                            "type=\"d\" direction=\"in\"/><arg name=\"right\" type=\"d\" direction=\"in\"/><arg "
                            "name=\"bottom\" type=\"d\" direction=\"in\"/></method>",
                            "<method name=\"AddCircle\"><arg name=\"center\" type=\"o\" direction=\"in\"/><arg "
                            "name=\"radius\" type=\"d\" direction=\"in\"/></method>",
                            "<property name=\"DrawingCollection\" type=\"o\" access=\"read\">"})
        EXPECT_TRUE(drawingXml.contains(arg)) << arg << "\n" << drawingXml.toStdString();
    EXPECT_TRUE(
        introspect(root + "/Document/Canvas").contains("<method name=\"Save\"><arg name=\"pszPath\" type=\"s\""));
    EXPECT_TRUE(introspect(root + "/Document/Window")
                    .contains("<property name=\"Visible\" type=\"b\" access=\"readwrite\">"));
    const QString vectorPath = object(invoke(utils, "Vector", 2)).path();
    EXPECT_TRUE(introspect(vectorPath).contains("<property name=\"v\" type=\"v\" access=\"read\">"));
    EXPECT_TRUE(introspect(vectorPath).contains("<property name=\"x\" type=\"d\" access=\"readwrite\">"));
    // A transform is not among the kinds in the table above, so its argument names are read
    // straight from the dispatch map of a local object, without the bus: find turns the name into
    // the id that entry takes.
    const CZarAutoTransform transform;
    const CDispatchEntry* angCopy = transform.dispatchMap()->entry(transform.dispatchMap()->find("AngCopy"));
    ASSERT_NE(angCopy, nullptr);
    EXPECT_EQ(angCopy->paramNames, (std::vector<CString>{"u", "nb", "level", "dst"}));

    // GetAll answers what Get answers, objects included.
    const auto properties = [](const QString& p, const char* member, const QVariantList& args) {
        QDBusMessage m = QDBusMessage::createMethodCall(CDBusAutomationServer::kServiceName, p,
                                                        "org.freedesktop.DBus.Properties", member);
        m.setArguments(args);
        return QDBusConnection::sessionBus().call(m, QDBus::Block, zar::test::kPatienceMs);
    };
    // Values that show a loss of digits: 0.1 and 1/3 change when they pass through a float, and
    // -2.5e-7 becomes zero when written with six decimals.
    invoke(QDBusObjectPath(vectorPath), "Init", 1, {0.1, 1.0 / 3, -2.5e-7});
    for (const QString& p : {vectorPath, root + "/Document/Canvas", root + "/Document/Window",
                             root + "/Document/Canvas/Drawing/DrawingCollection"}) {
        SCOPED_TRACE(p.toStdString());
        const QDBusMessage all = properties(p, "GetAll", {QString()});
        ASSERT_EQ(all.type(), QDBusMessage::ReplyMessage) << all.errorMessage().toStdString();
        // The dictionary arrives as a QDBusArgument that is not yet unpacked, so it needs
        // qdbus_cast; a plain conversion of the QVariant would not give the map.
        const QVariantMap values = qdbus_cast<QVariantMap>(all.arguments().at(0));
        int listed = 0;
        for (const QString& name : values.keys()) {
            const QDBusMessage one = properties(p, "Get", {QString(), name});
            ASSERT_EQ(one.type(), QDBusMessage::ReplyMessage) << name.toStdString();
            // Get wraps its value in a QDBusVariant, while the entries of the GetAll map are
            // already plain QVariants. The wrapper is taken off here so that the two can be
            // compared.
            const QVariant got = one.arguments().at(0).value<QDBusVariant>().variant();
            const QVariant each = values.value(name);
            if (got.metaType() == QMetaType::fromType<QDBusObjectPath>()) {
                // An embedded object answers its one path; a new object a path of its own.
                EXPECT_EQ(each.metaType(), QMetaType::fromType<QDBusObjectPath>()) << name.toStdString();
            } else {
                EXPECT_EQ(each, got) << name.toStdString();
            }
            ++listed;
        }
        // With an empty map the loop above would check nothing and still pass, so at least one
        // property has to have been listed.
        EXPECT_GT(listed, 0);
    }
    const QVariantMap canvasAll =
        qdbus_cast<QVariantMap>(properties(root + "/Document/Canvas", "GetAll", {QString()}).arguments().at(0));
    // Drawing is embedded in the Canvas, so its path is fixed and can be compared in full, unlike
    // the path of an object that is made anew for each read.
    EXPECT_EQ(canvasAll.value("Drawing").value<QDBusObjectPath>().path(), root + "/Document/Canvas/Drawing");
    const QVariantMap vectorAll =
        qdbus_cast<QVariantMap>(properties(vectorPath, "GetAll", {QString()}).arguments().at(0));
    EXPECT_EQ(vectorAll.value("y").toDouble(), 1.0 / 3);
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
    // The two lines meet at the origin, one along x and one along y, and the circle follows them
    // as Item 2. A chamfer or fillet of the lines is thus refused for its parameter and not for
    // want of a corner.
    invoke(drawing, "AddLine", 1, {0.0, 0.0, 100.0, 0.0});
    invoke(drawing, "AddLine", 1, {0.0, 0.0, 0.0, 100.0});
    const QDBusObjectPath centre = object(invoke(utils, "Vector", 2));
    invoke(centre, "Init", 1, {50.0, 50.0, 0.0});
    invoke(drawing, "AddCircle", 1, {path(centre), 5.0});
    const QDBusObjectPath a = object(invoke(collection, "Item", 1, {0}));
    const QDBusObjectPath b = object(invoke(collection, "Item", 1, {1}));
    const QDBusObjectPath circle = object(invoke(collection, "Item", 1, {2}));

    // Each row breaks one rule. The first two give a position on the line outside 0 to 1 (1.5 and
    // -0.5); the last two keep it at 0.5 and pass the circle as second figure, so that its kind is
    // what gets refused.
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
    // Refused edits must leave no half-made figure behind: there are still the two lines and the
    // circle.
    EXPECT_EQ(result(invoke(collection, "Count", 2)).toInt(), 3);

    const QDBusObjectPath by = object(invoke(utils, "Vector", 2));
    const QDBusMessage nan = invoke(by, "Init", 1, {std::nan(""), 0.0, 0.0});
    EXPECT_EQ(nan.errorName(), QString("org.toskzar.Automation.Error.InvalidArg"));
    const QDBusObjectPath camera = object(invoke(object(invoke(doc, "Window", 2)), "camera", 2));
    // The pan uses the same Vector whose Init was just refused. Had the NaN been stored in it, the
    // pan would carry it into the drawing that is saved and read back at the end.
    QDBusMessage r = invoke(camera, "Translate", 1, {path(by)});
    ASSERT_EQ(r.type(), QDBusMessage::ReplyMessage) << r.errorMessage().toStdString();

    // 5,000 points: fifty Vectors along a wave, each added a hundred times over.
    const QDBusObjectPath points = object(invoke(utils, "Collection", 2));
    std::vector<QDBusObjectPath> wave;
    // Neighbouring points lie 10 apart in x, with y between -100 and 100; for k = 1 that is x = 10
    // and y about 38.9. Point 50 of the spline is the first of these again, so the curve jumps
    // back from x = 490 to 0 after every fifty points.
    for (int k = 0; k < 50; ++k) {
        wave.push_back(object(invoke(utils, "Vector", 2)));
        invoke(wave.back(), "Init", 1, {10.0 * k, 100 * std::sin(k * 0.4), 0.0});
    }
    for (int i = 0; i < 5000; ++i)
        invoke(points, "Add", 1, {path(wave[std::size_t(i % 50)])});
    // The replies of the 5,000 Add calls are not looked at one by one, so this count is what shows
    // that none was lost or refused.
    EXPECT_EQ(result(invoke(points, "Count", 2)).toInt(), 5000);
    // The call is built by hand to give it a limit of its own, 60,000 ms. Its four arguments are
    // the object, the member, the kind of use and the member's own arguments as one list.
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
    // Opening or reading the file can throw CFileException. It is caught here so that the test
    // fails with the exception's own message.
    try {
        CFile in(file.toLocal8Bit().constData(), CFile::modeRead | CFile::typeBinary);
        back.open(nullptr, in);
    } catch (const CFileException& e) {
        FAIL() << e.m_message.c_str();
    }
    // Two lines, a circle and the spline. The refused chamfers and fillets add nothing.
    EXPECT_EQ(back.fig.size(), 4u);
}

namespace {

// The figures of a drawing file.
std::unique_ptr<CDraw> reopened(const QString& file)
{
    // The caller owns the drawing, and figure pointers taken from it are good for as long as it
    // lives. A CFileException is not caught here but ends the calling test as a failure.
    auto d = std::make_unique<CDraw>();
    CFile in(file.toLocal8Bit().constData(), CFile::modeRead | CFile::typeBinary);
    d->open(nullptr, in);
    return d;
}

// A file that cannot be opened gives the same empty result as an empty one, so two missing files
// would compare equal. The comparison further down therefore asserts both saves first.
QByteArray bytesOf(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// Numbers reach the figures as the doubles the client sent, to the last digit; calls
// that make no sense are refused as InvalidArg naming the argument, and change
// nothing; Save writes the type its path's suffix names and refuses any other suffix.
TEST(AutoBusTest, DigitsAreKeptNonsenseIsRefusedByNameAndSaveWritesItsSuffixsType)
{
    ZAR_SERVE_IN_OWN_SESSION(dir, zar, kProgram);
    const QString root = CDBusAutomationServer::kObjectPath;
    const QDBusObjectPath canvas(root + "/Document/Canvas"), drawing(root + "/Document/Canvas/Drawing"),
        edit(root + "/Document/Canvas/Edit"), utils(root + "/Document/Utils"),
        collection(root + "/Document/Canvas/Drawing/DrawingCollection");
    // Every call makes a new Vector in the server, so changing one later does not touch the
    // figures' other arguments.
    const auto vector = [&](double x, double y, double z) {
        const QDBusObjectPath v = object(invoke(utils, "Vector", 2));
        invoke(v, "Init", 1, {x, y, z});
        return v;
    };
    const auto ok = [](const QDBusMessage& r) { return r.type() == QDBusMessage::ReplyMessage; };

    // A Vector reads back what it was given.
    const QDBusObjectPath v = vector(0.1, 1.0 / 3, -2.5e-7);
    EXPECT_EQ(result(invoke(v, "x", 2)).toDouble(), 0.1);
    EXPECT_EQ(result(invoke(v, "y", 2)).toDouble(), 1.0 / 3);
    EXPECT_EQ(result(invoke(v, "z", 2)).toDouble(), -2.5e-7);
    // 16777217 is 2^24 + 1, the first whole number a float cannot hold: it would read back as
    // 16777216.
    invoke(v, "x", 4, {16777217.0});
    EXPECT_EQ(result(invoke(v, "x", 2)).toDouble(), 16777217.0);

    ASSERT_TRUE(ok(invoke(drawing, "AddLine", 1, {12345.6789, 0.0, 100000.123, 0.7})));
    ASSERT_TRUE(ok(invoke(drawing, "AddRectangle", 1, {0.1, 0.2, 1234567.891, 1e-7})));
    ASSERT_TRUE(ok(invoke(drawing, "AddCircle", 1, {path(vector(1.0 / 3, 0.1, 0)), 1.0 / 7})));
    // The polyline becomes figure 3, after the line (0), the rectangle (1) and the circle (2). The
    // checks on the reopened file rely on this order.
    const QDBusObjectPath points = object(invoke(utils, "Collection", 2));
    invoke(points, "Add", 1, {path(vector(0.1, 0.2, 0))});
    invoke(points, "Add", 1, {path(vector(2.0 / 3, 98765.4321, 0))});
    ASSERT_TRUE(ok(invoke(drawing, "AddPolyLine", 1, {path(points)})));
    const QString digits = dir.filePath("digits.tkd");
    ASSERT_TRUE(ok(invoke(canvas, "Save", 1, {digits})));
    {
        const std::unique_ptr<CDraw> d = reopened(digits);
        ASSERT_EQ(d->fig.size(), 4u);
        // The line and the polyline keep their points as given, so their vertices are compared in
        // order and for exact equality. The last 1 of each CVector is its fourth component, which
        // is not compared.
        const struct {
            int figure;
            std::vector<CVector> points;
        } kept[] = {
            {0, {CVector(12345.6789, 0, 0, 1), CVector(100000.123, 0.7, 0, 1)}},
            {3, {CVector(0.1, 0.2, 0, 1), CVector(2.0 / 3, 98765.4321, 0, 1)}},
        };
        for (const auto& k : kept) {
            std::vector<CVector> got;
            for (const auto& [id, vertex] : d->fig[std::size_t(k.figure)]->getMesh()->vertices())
                got.push_back(vertex->v);
            ASSERT_EQ(got.size(), k.points.size());
            for (std::size_t i = 0; i < got.size(); ++i) {
                EXPECT_EQ(got[i].x, k.points[i].x) << k.figure << ": " << i;
                EXPECT_EQ(got[i].y, k.points[i].y) << k.figure << ": " << i;
            }
        }
        // The rectangle's corners are looked for anywhere among its vertices, so neither their
        // order nor the starting corner matters. The values themselves have to match exactly.
        std::vector<double> xs, ys;
        for (const auto& [id, vertex] : d->fig[1]->getMesh()->vertices()) {
            xs.push_back(vertex->v.x);
            ys.push_back(vertex->v.y);
        }
        EXPECT_NE(std::find(xs.begin(), xs.end(), 1234567.891), xs.end());
        EXPECT_NE(std::find(ys.begin(), ys.end(), 0.2), ys.end());
        EXPECT_NE(std::find(xs.begin(), xs.end(), 0.1), xs.end());
        auto* c = dynamic_cast<CCercle*>(d->fig[2]);
        ASSERT_NE(c, nullptr);
        // The tolerance leaves room for a few last-bit roundings, as neighbouring doubles near 1/3
        // lie about 5.6e-17 apart. A step through float would be off by about 1e-8 and fail.
        EXPECT_NEAR(c->getCenter().x, 1.0 / 3, 1e-15);
        EXPECT_NEAR(c->getRadius(), 1.0 / 7, 1e-15);
    }

    // Nonsense, each refused by name; the drawing stays as it was.
    ASSERT_TRUE(ok(invoke(drawing, "AddLine", 1, {0.0, 0.0, 0.0, 100.0})));
    // The extra line added just above is the fifth figure, hence Item 4. The cases below pass it
    // as both f1 and f2, to be refused as one and the same line.
    const QDBusObjectPath line = object(invoke(collection, "Item", 1, {0}));
    const QDBusObjectPath other = object(invoke(collection, "Item", 1, {4}));
    const QDBusObjectPath circle = object(invoke(collection, "Item", 1, {2}));
    const QDBusObjectPath none = object(invoke(utils, "Collection", 2));
    const QDBusObjectPath one = object(invoke(utils, "Collection", 2));
    invoke(one, "Add", 1, {path(vector(5, 5, 0))});
    const QDBusObjectPath by = vector(1, 2, 0);
    const QString before = dir.filePath("before.tkd"), after = dir.filePath("after.tkd");
    ASSERT_TRUE(ok(invoke(canvas, "Save", 1, {before})));
    // The cases run against the drawing of five figures saved just before. The texts quote the
    // argument's name and the value sent, or the count found, so they have to change along with
    // the arguments in the row.
    const struct {
        const char* member;
        QVariantList args;
        const char* says;
    } nonsense[] = {
        {"AddPolyLine", {path(none)}, "The points of AddPolyLine must hold two points at least, not 0"},
        {"AddPolyLine", {path(one)}, "The points of AddPolyLine must hold two points at least, not 1"},
        {"SelectNode", {path(line), 30000}, "The i of SelectNode must be a node of the figure (it has 2), not 30000"},
        {"MoveNode", {path(line), -1, path(by)},
         "The node of MoveNode must be a node of the figure (it has 2), not -1"},
        {"Fillet", {path(other), 0.5, path(other), 0.5, 5.0}, "The f2 of Fillet must be another line than its f1"},
        {"Chamfer", {path(other), 0.5, path(other), 0.5, 5.0}, "The f2 of Chamfer must be another line than its f1"},
        {"MoveNode", {path(circle), 0, path(by)}, "The object of MoveNode is a circle"},
        // Beyond the range the views draw with, though a double holds it.
        {"AddLine", {1e300, 0.0, 1.0, 1.0}, "The left of AddLine must be a finite number of at most 3.40282e+38"},
        {"Close", {path(circle)}, "The object of Close is a circle, which is closed already"},
    };
    for (const auto& n : nonsense) {
        SCOPED_TRACE(n.says);
        // rfind with start 0 can match nowhere but at the beginning, so this is a prefix test:
        // AddLine gives 0 and goes to the drawing, MoveNode gives npos and goes to the edit
        // object.
        const QDBusObjectPath target = std::string(n.member).rfind("Add", 0) == 0 ? drawing : edit;
        const QDBusMessage r = invoke(target, n.member, 1, n.args);
        EXPECT_EQ(r.errorName(), QString("org.toskzar.Automation.Error.InvalidArg"));
        EXPECT_TRUE(r.errorMessage().startsWith(n.says)) << r.errorMessage().toStdString();
        EXPECT_EQ(result(invoke(collection, "Count", 2)).toInt(), 5);
    }
    ASSERT_TRUE(ok(invoke(canvas, "Save", 1, {after})));
    // The count would miss a node that was moved or a figure that was altered in place. Comparing
    // the two saved files byte by byte catches those as well.
    EXPECT_EQ(bytesOf(after), bytesOf(before)) << "a refused call changed the drawing";

    // Save by suffix.
    QDBusMessage r = invoke(canvas, "Save", 1, {dir.filePath("notes.txt")});
    EXPECT_EQ(r.errorName(), QString("org.toskzar.Automation.Error.InvalidArg"));
    EXPECT_TRUE(r.errorMessage().startsWith("Save cannot write a '.txt' file")) << r.errorMessage().toStdString();
    // The suffix has to be refused before the file is created, or an empty file would be left
    // behind.
    EXPECT_FALSE(QFile::exists(dir.filePath("notes.txt")));
    for (const char* name : {"plain", "copy.TKD"})
        ASSERT_TRUE(ok(invoke(canvas, "Save", 1, {dir.filePath(name)}))) << name;
    // A path without a suffix gets .tkd added, so "plain" is read back as plain.tkd. An upper-case
    // suffix counts as the same type and the name stays as given, so copy.TKD is not renamed.
    EXPECT_EQ(reopened(dir.filePath("plain.tkd"))->fig.size(), 5u);
    EXPECT_EQ(reopened(dir.filePath("copy.TKD"))->fig.size(), 5u);
    const struct {
        const char* name;
        const char* format;  // as QImageReader names it; null: the DXF
    } exports[] = {{"plan.dxf", nullptr}, {"plan.png", "png"}, {"plan.jpg", "jpeg"}, {"plan.jpeg", "jpeg"},
                   {"plan.bmp", "bmp"}};
    for (const auto& e : exports) {
        SCOPED_TRACE(e.name);
        r = invoke(canvas, "Save", 1, {dir.filePath(e.name)});
        ASSERT_TRUE(ok(r)) << r.errorMessage().toStdString();
        EXPECT_TRUE(result(r).toBool());
        if (!e.format) {
            const QByteArray dxf = bytesOf(dir.filePath(e.name));
            EXPECT_TRUE(dxf.contains("SECTION") && dxf.contains("ENTITIES")) << dxf.left(200).toStdString();
            // A DXF file ends with the group that holds EOF. trimmed drops the line break after
            // it, and a file cut short while being written fails here.
            EXPECT_TRUE(dxf.trimmed().endsWith("EOF"));
            continue;
        }
        QImageReader reader(dir.filePath(e.name));
        EXPECT_EQ(reader.format(), QByteArray(e.format));
        // read decodes the whole picture, so a file with the right format but no usable image data
        // fails although its format was recognised.
        EXPECT_FALSE(reader.read().isNull());
    }
    invoke(QDBusObjectPath(root + "/Document"), "Quit", 1);
    EXPECT_TRUE(zar.waitForFinished(zar::test::kPatienceMs));
}

// Both classes are written by "-RegServer" and removed by "-UnregServer".
TEST(AutoBusTest, TheSwitchesWriteAndRemoveBothClasses)
{
    // This test needs no session bus: the program is run once per switch and ends by itself, and
    // what it leaves in the settings files is the result.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto run = [&](const QString& sw) {
        QProcess p;
        // The environment points the program's home at the temporary directory, so the
        // registration is written there and the user's own settings are not touched.
        p.setProcessEnvironment(homeIn(dir));
        p.start(kProgram, {sw});
        // waitForFinished is false when the program did not start or did not end in time, and the
        // exit code is then not read.
        return p.waitForFinished(zar::test::kPatienceMs) && p.exitCode() == 0;
    };
    const auto settings = [&] {
        QByteArray all;
        // The files are read together, so the test does not depend on what the settings file is
        // called. The folder is spelled TosskZAR, unlike the ToskZAR of the class names. A folder
        // that does not exist gives no entries and an empty result.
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
    // An empty result would also pass here. The checks after -RegServer have already found both
    // names by the same reading, so their absence now comes from the second switch.
    EXPECT_FALSE(settings().contains("ToskZAR.Window")) << settings().toStdString();
    EXPECT_FALSE(settings().contains("ToskZAR.Document")) << settings().toStdString();
}

}  // namespace
