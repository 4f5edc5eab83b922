// The automation server on a private session bus started for the tests:
// objects made by ProgID and driven by name, objects passed and returned as
// paths, members called on an object's own path, the checks every call goes
// through, introspection, and how long a handed-out path lives.
#include "platform/ClassFactory.h"
#include "platform/DBusAutomation.h"
#include "support/Patience.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

const IID IID_IBusShape{0x3C4D0001, 0x1234, 0x5678, {9, 8, 7, 6, 5, 4, 3, 2}};
const CLSID CLSID_BusWindow{0x3C4D0002, 0x1234, 0x5678, {9, 8, 7, 6, 5, 4, 3, 2}};

// Counts destroyed CBusShape objects, those on a test's stack included. SetUp sets it back to 0,
// so the tests compare it with exact numbers.
int g_deaths = 0;

// The automation object the tests drive over the bus. Its members cover the cases a call can meet:
// a writable and a read-only property, arguments of several types, object results with new and
// with shared identity, a result that cannot leave the process, and a method without a result.
class CBusShape : public CCmdTarget {
public:
    CBusShape() { EnableAutomation(); }
    ~CBusShape() override { ++g_deaths; }

    float GetX() const { return x; }
    void SetX(float v) { x = v; }
    std::int16_t GetCount() const { return 7; }
    // The new object's first reference goes straight to the receiver, since false asks for no
    // extra one. The receiver's release then destroys the child, which the tests see in g_deaths.
    IDispatch* Child() { return (new CBusShape)->GetIDispatch(false); }
    // True adds a reference for the receiver. Without it, releasing the result would use up a
    // reference that belongs to someone else.
    IDispatch* GetSelf() { return GetIDispatch(true); }
    // Adds another shape's x; false for anything else.
    bool Add(IDispatch* other)
    {
        // The argument is borrowed for the call and not released here. Anything that does not lead
        // back to a CBusShape leaves the cast null, and x stays as it was.
        auto* shape = dynamic_cast<CBusShape*>(CCmdTarget::FromIDispatch(other));
        if (!shape)
            return false;
        x += shape->x;
        return true;
    }
    // The result refers to the member x by address, which means nothing in another process. The
    // server is expected to refuse it with BadVarType on every route that reads it.
    VARIANT GetV() { return CVariant::byRef(&x).Detach(); }
    // Takes text, a 16-bit integer and a flag, so one call shows the conversion of three argument
    // types: "a", 3 and true give "a/3/yes".
    CString Join(const char* a, std::int16_t n, bool flag) const
    {
        CString s;
        s.Format("%s/%d/%s", a, n, flag ? "yes" : "no");
        return s;
    }
    void Nothing() {}

    float x = 0;

    DECLARE_DISPATCH_MAP()
};

const CDispatchMap* CBusShape::GetDispatchMap() const
{
    // The position in this list is the dispatch id, counted from 1. The tests use 2 for Count and
    // expect 9 to be out of range, so new members belong at the end, and adding one means changing
    // the case with 9. The map is built once, on the first call, and shared by all shapes.
    static const CDispatchMap map(IID_IBusShape, "BusShape", {
        DispProperty("x", &CBusShape::GetX, &CBusShape::SetX),  // 1
        DispPropertyGet("Count", &CBusShape::GetCount),          // 2
        DispMethod("Child", &CBusShape::Child),                  // 3
        DispPropertyGet("Self", &CBusShape::GetSelf),            // 4
        DispMethod("Add", &CBusShape::Add),                      // 5
        DispPropertyGet("v", &CBusShape::GetV),                  // 6
        DispMethod("Join", &CBusShape::Join),                    // 7
        DispMethod("Nothing", &CBusShape::Nothing),              // 8
    });
    return &map;
}

// Configuration for a private bus: %1 becomes the temporary directory that will hold its socket,
// and the policy lets any client own names and send to any destination. The %1 must stay the sole
// placeholder, because a single arg call fills it.
const char* kConfig =
    "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
    " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
    "<busconfig>\n"
    "  <type>session</type>\n"
    "  <listen>unix:dir=%1</listen>\n"
    "  <policy context=\"default\">\n"
    "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
    "    <allow eavesdrop=\"true\"/>\n"
    "    <allow own=\"*\"/>\n"
    "  </policy>\n"
    "</busconfig>\n";

const QString kService = QString::fromLatin1(CDBusAutomationServer::kServiceName);
const QString kRoot = QString::fromLatin1(CDBusAutomationServer::kObjectPath);
const QString kIface = QString::fromLatin1(CDBusAutomationServer::kInterface);

// One element of an argument list ("av"): Qt marshals each QVariant of a
// QVariantList as a variant of its own type.
QVariant var(const QVariant& v)
{
    return v;
}

QVariant path(const QString& p)
{
    // An object path has its own D-Bus type. Sent as a plain string it would arrive as text and
    // not as a reference to an object.
    return QVariant::fromValue(QDBusObjectPath(p));
}

// One bus daemon serves the whole suite, while each test gets its own server, factory and client
// connection. Server and client share the test's thread, so whatever waits for a reply has to keep
// the event loop running.
class DBusAutomationTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const QString exe = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        // Each early return in this method leaves s_address empty, which SetUp turns into a
        // skipped test instead of a failure.
        if (exe.isEmpty())
            return;
        s_dir = std::make_unique<QTemporaryDir>();
        const QString config = s_dir->filePath(QStringLiteral("bus.conf"));
        QFile f(config);
        if (!f.open(QIODevice::WriteOnly))
            return;
        f.write(QString::fromLatin1(kConfig).arg(s_dir->path()).toUtf8());
        f.close();
        s_bus = std::make_unique<QProcess>();
        // With --nofork the daemon stays the direct child of this process, so that
        // TearDownTestSuite can end it. With --print-address it writes the address to connect to
        // on its output, where it is read below.
        s_bus->start(exe, {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                           QStringLiteral("--print-address")});
        if (!s_bus->waitForStarted(zar::test::kPatienceMs) || !s_bus->waitForReadyRead(zar::test::kPatienceMs))
            return;
        // The line comes with its newline, which must not become part of the address.
        s_address = QString::fromUtf8(s_bus->readLine()).trimmed();
    }

    static void TearDownTestSuite()
    {
        // No process exists if the set-up stopped before creating it. Otherwise the daemon gets
        // three seconds to end by itself before it is killed, and the second wait collects it so
        // that the QProcess is not destroyed while running.
        if (s_bus) {
            s_bus->terminate();
            if (!s_bus->waitForFinished(3000))
                s_bus->kill();
            s_bus->waitForFinished(3000);
        }
        // The process goes before the directory, which holds the daemon's configuration and
        // socket.
        s_bus.reset();
        s_dir.reset();
    }

    void SetUp() override
    {
        // Skipping here leaves out the test body but not TearDown, which therefore has to cope
        // with a server that was not started and a factory that was not made.
        if (s_address.isEmpty())
            GTEST_SKIP() << "no dbus-daemon to start a private session bus";
        g_deaths = 0;
        factory = std::make_unique<COleObjectFactory>(CLSID_BusWindow, "ToskZAR.Window",
                                                      [] { return new CBusShape; });
        // CreateObject serves registered factories only, so this must come before a test asks for
        // its first object.
        factory->Register();
        ASSERT_TRUE(server.startOnBus(s_address.toUtf8().constData())) << server.lastError().c_str();
        client = connect(QStringLiteral("client1"));
        ASSERT_TRUE(client.isConnected());
    }

    void TearDown() override
    {
        // The server stops first, while the factory and the connections still exist.
        server.stop();
        // connectToBus returns an existing connection if the name is already in use, so both names
        // are closed to give the next test new ones.
        for (const QString& name : {QStringLiteral("client1"), QStringLiteral("client2")})
            QDBusConnection::disconnectFromBus(name);
        factory.reset();
    }

    static QDBusConnection connect(const QString& name) { return QDBusConnection::connectToBus(s_address, name); }

    // Calls a method of the automation interface, by default on the server's root path, and
    // returns the reply or the error for the caller to judge.
    static QDBusMessage call(QDBusConnection& c, const QString& method, const QVariantList& args,
                             const QString& at = kRoot)
    {
        QDBusMessage m = QDBusMessage::createMethodCall(kService, at, kIface, method);
        m.setArguments(args);
        // The server answers from this thread's event loop: wait in one.
        return c.call(m, QDBus::BlockWithGui, zar::test::kPatienceMs);
    }

    QDBusMessage call(const QString& method, const QVariantList& args) { return call(client, method, args); }

    // Invoke by name; the result's value, or an invalid QVariant on an error.
    QVariant invoke(const QString& object, const char* member, int flags, const QVariantList& args = {})
    {
        // The argument list travels as a single fourth argument, a list of variants, and is sent
        // even when it is empty; Invoke without it is refused.
        const QDBusMessage r = call("Invoke", {path(object), QString::fromLatin1(member), flags, args});
        if (r.type() != QDBusMessage::ReplyMessage) {
            // Records the failure without ending the test. The invalid value then turns into 0,
            // false or an empty path in the caller's own check.
            ADD_FAILURE() << member << ": " << r.errorName().toStdString() << " " << r.errorMessage().toStdString();
            return QVariant();
        }
        // The result arrives wrapped as a D-Bus variant, so it takes two steps to reach the plain
        // value.
        return r.arguments().at(0).value<QDBusVariant>().variant();
    }

    QString create()
    {
        // The ProgID is written in lower case on purpose, although the factory was registered as
        // "ToskZAR.Window". After an error the path is empty, and the callers that check its
        // prefix stop there.
        const QDBusMessage r = call("CreateObject", {QStringLiteral("toskzar.window")});
        EXPECT_EQ(r.type(), QDBusMessage::ReplyMessage) << r.errorMessage().toStdString();
        return r.type() == QDBusMessage::ReplyMessage ? r.arguments().at(0).value<QDBusObjectPath>().path()
                                                      : QString();
    }

    static inline std::unique_ptr<QTemporaryDir> s_dir;
    static inline std::unique_ptr<QProcess> s_bus;
    static inline QString s_address;

    std::unique_ptr<COleObjectFactory> factory;
    CDBusAutomationServer server;
    // A QDBusConnection cannot be default-constructed; this unconnected one holds the place until
    // SetUp assigns the real one.
    QDBusConnection client{QString()};
};

}  // namespace

TEST_F(DBusAutomationTest, ObjectsAreMadeByProgIDAndDrivenByName)
{
    const QString shape = create();
    ASSERT_TRUE(shape.startsWith(kRoot + "/obj/")) << shape.toStdString();

    // The name matches in any case, and 2 is the position of Count in the dispatch map.
    const QDBusMessage ids = call("GetIDsOfNames", {path(shape), QStringLiteral("COUNT")});
    ASSERT_EQ(ids.type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(ids.arguments().at(0).toInt(), 2);

    // The value is sent as text and under the name "X"; the server converts it to the property's
    // float.
    invoke(shape, "X", DISPATCH_PROPERTYPUT, {var(QStringLiteral("2.5"))});
    EXPECT_DOUBLE_EQ(invoke(shape, "x", DISPATCH_PROPERTYGET).toDouble(), 2.5);
    // The cast to int makes the flag an ordinary D-Bus integer rather than a value of the
    // enumeration's type.
    const QDBusMessage byId = call("InvokeId", {path(shape), 2, int(DISPATCH_PROPERTYGET), QVariantList()});
    ASSERT_EQ(byId.type(), QDBusMessage::ReplyMessage);
    const QVariant count = byId.arguments().at(0).value<QDBusVariant>().variant();
    EXPECT_EQ(count.metaType(), QMetaType::fromType<short>());  // a short stays a D-Bus int16
    EXPECT_EQ(count.toInt(), 7);
    // The 3.0 goes out as a double and reaches Join as a 16-bit integer, hence "3" in the result.
    EXPECT_EQ(invoke(shape, "Join", DISPATCH_METHOD, {var(QStringLiteral("a")), var(3.0), var(true)}).toString(),
              QStringLiteral("a/3/yes"));
    // A call without a result answers an empty list.
    const QVariant none = invoke(shape, "Nothing", DISPATCH_METHOD);
    // Qt leaves the list unread in a QDBusArgument, so the test looks at its signature instead of
    // its elements.
    ASSERT_EQ(none.metaType(), QMetaType::fromType<QDBusArgument>());
    EXPECT_EQ(none.value<QDBusArgument>().currentSignature(), QStringLiteral("av"));

    // A returned object gets a path of its own; a path passed in is the object again.
    const QString child = invoke(shape, "Child", DISPATCH_METHOD).value<QDBusObjectPath>().path();
    ASSERT_TRUE(child.startsWith(kRoot + "/obj/"));
    EXPECT_NE(child, shape);
    invoke(child, "x", DISPATCH_PROPERTYPUT, {var(4)});
    EXPECT_TRUE(invoke(shape, "Add", DISPATCH_METHOD, {var(path(child))}).toBool());
    // 2.5 from the first write plus the child's 4 gives 6.5.
    EXPECT_DOUBLE_EQ(invoke(shape, "x", DISPATCH_PROPERTYGET).toDouble(), 6.5);
    // The path "/" is accepted as an argument although it leads to no shape, so Add runs and
    // returns false. An unknown path below /obj/ is refused before the call instead.
    EXPECT_FALSE(invoke(shape, "Add", DISPATCH_METHOD, {var(path(QStringLiteral("/")))}).toBool());
    // The same object handed out again keeps its path and its one reference.
    EXPECT_EQ(invoke(shape, "Self", DISPATCH_PROPERTYGET).value<QDBusObjectPath>().path(), shape);
    // The shape and its child make two; handing out Self added no third entry.
    EXPECT_EQ(server.exportedCount(), 2);

    // The server's reference was the last one, so each Release destroys its object at once.
    EXPECT_EQ(call("Release", {path(child)}).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(g_deaths, 1);
    EXPECT_EQ(call("Release", {path(shape)}).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(g_deaths, 2);
    EXPECT_EQ(server.exportedCount(), 0);
}

TEST_F(DBusAutomationTest, BadCallsAreRefusedBeforeReachingTheObject)
{
    const QString shape = create();
    invoke(shape, "x", DISPATCH_PROPERTYPUT, {var(1.25)});
    // One object is created in this test, so this number has not been handed out.
    const QString ghost = kRoot + "/obj/999";
    const QString inv = QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");
    const QString own = QStringLiteral("org.toskzar.Automation.Error.");
    // Two families of errors: the standard InvalidArgs for a message of the wrong form, and the
    // server's own names for calls that are well formed but fail in lookup, conversion or access.
    const struct {
        const char* label;
        // In the rows below the flags are bare numbers: 1 calls a method, 2 reads a property and 4
        // writes one. "No running object" uses a ProgID whose factory is registered, which shows
        // that a factory alone does not put anything into the running-object table.
        QString method;
        QVariantList args;
        QString error;
    } cases[] = {
        {"missing argument list", "Invoke", {path(shape), QStringLiteral("x"), 2}, inv},
        {"flags as text", "Invoke", {path(shape), QStringLiteral("x"), QStringLiteral("2"), QVariantList()}, inv},
        {"unknown member", "Invoke", {path(shape), QStringLiteral("y"), 2, QVariantList()}, own + "UnknownName"},
        {"unknown flags", "Invoke", {path(shape), QStringLiteral("x"), 8, QVariantList()}, inv},
        {"no flags", "Invoke", {path(shape), QStringLiteral("x"), 0, QVariantList()}, inv},
        {"text for a float", "Invoke", {path(shape), QStringLiteral("x"), 4, QVariantList{var(QStringLiteral("abc"))}},
         own + "TypeMismatch"},
        {"write of a read-only property", "Invoke", {path(shape), QStringLiteral("Count"), 4, QVariantList{var(1)}},
         own + "SetNotSupported"},
        {"read with an argument", "Invoke", {path(shape), QStringLiteral("x"), 2, QVariantList{var(1)}},
         own + "BadParamCount"},
        {"in-process pointer result", "Invoke", {path(shape), QStringLiteral("v"), 2, QVariantList()},
         own + "BadVarType"},
        {"nested list argument", "Invoke",
         {path(shape), QStringLiteral("Add"), 1, QVariantList{var(QStringList{QStringLiteral("a")})}}, inv},
        {"unknown object", "Invoke", {path(ghost), QStringLiteral("x"), 2, QVariantList()}, own + "UnknownObject"},
        {"unknown object argument", "Invoke", {path(shape), QStringLiteral("Add"), 1, QVariantList{var(path(ghost))}},
         own + "UnknownObject"},
        {"dispatch id out of range", "InvokeId", {path(shape), 9, 1, QVariantList()}, own + "MemberNotFound"},
        {"unknown ProgID", "CreateObject", {QStringLiteral("No.Such")}, own + "UnknownClass"},
        {"no running object", "GetActiveObject", {QStringLiteral("ToskZAR.Window")}, own + "Unavailable"},
        {"unknown method", "Frobnicate", {}, QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod")},
        {"release of an unknown object", "Release", {path(ghost)}, own + "UnknownObject"},
    };
    for (const auto& c : cases) {
        const QDBusMessage r = call(c.method, c.args);
        EXPECT_EQ(r.type(), QDBusMessage::ErrorMessage) << c.label;
        EXPECT_EQ(r.errorName().toStdString(), c.error.toStdString()) << c.label << ": " << r.errorMessage().toStdString();
    }
    // The argument at fault is named.
    const QDBusMessage mismatch =
        call("Invoke", {path(shape), QStringLiteral("x"), 4, QVariantList{var(QStringLiteral("abc"))}});
    // Arguments are counted from 1 in the message, so the single value of the write is argument 1.
    EXPECT_TRUE(mismatch.errorMessage().contains(QStringLiteral("at argument 1"))) << mismatch.errorMessage().toStdString();

    // Several rows aim at x, among them a write with unusable text; the value from before the
    // table of cases must survive them all.
    EXPECT_DOUBLE_EQ(invoke(shape, "x", DISPATCH_PROPERTYGET).toDouble(), 1.25);  // nothing changed
    EXPECT_EQ(g_deaths, 0);
}

// A path one client was given serves every other client while the one it was handed
// to is on the bus; it goes when that client leaves without releasing it, or when any
// client releases it.
TEST_F(DBusAutomationTest, HandedOutPathsServeEveryClientUntilReleasedOrTheirClientLeaves)
{
    // The shape is handed to the first client and the child below to the second, so the departure
    // of one must take exactly one of the two objects.
    const QString shape = create();
    invoke(shape, "x", DISPATCH_PROPERTYPUT, {var(2.5)});
    QString child;
    {
        // This handle has to go out of scope before disconnectFromBus below. Qt keeps a connection
        // open while a QDBusConnection object still refers to it, and the server would not see the
        // client leave.
        QDBusConnection other = connect(QStringLiteral("client2"));
        ASSERT_TRUE(other.isConnected());
        const QDBusMessage r = call(other, QStringLiteral("Invoke"), {path(shape), QStringLiteral("x"), 2, QVariantList()});
        ASSERT_EQ(r.type(), QDBusMessage::ReplyMessage) << r.errorMessage().toStdString();
        EXPECT_DOUBLE_EQ(r.arguments().at(0).value<QDBusVariant>().variant().toDouble(), 2.5);
        const QDBusMessage made = call(other, QStringLiteral("Invoke"), {path(shape), QStringLiteral("Child"), 1, QVariantList()});
        child = made.arguments().at(0).value<QDBusVariant>().variant().value<QDBusObjectPath>().path();
        ASSERT_TRUE(child.startsWith(kRoot + "/obj/")) << child.toStdString();
        // Sent through the first client, which uses the path given to the second: 2.5 plus 1 gives
        // 3.5.
        invoke(child, "x", DISPATCH_PROPERTYPUT, {var(1)});
        EXPECT_TRUE(invoke(shape, "Add", DISPATCH_METHOD, {var(path(child))}).toBool());
        EXPECT_DOUBLE_EQ(invoke(shape, "x", DISPATCH_PROPERTYGET).toDouble(), 3.5);
        EXPECT_EQ(server.exportedCount(), 2);
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("client2"));
    const QString gone = QStringLiteral("org.toskzar.Automation.Error.UnknownObject");
    // The server learns of the departure through a later event, so the death has to be waited for
    // and cannot be checked straight away.
    EXPECT_TRUE(zar::test::waitUntil([] { return g_deaths > 0; }, 60000));  // the child went with its client
    EXPECT_EQ(g_deaths, 1);
    EXPECT_EQ(call("Invoke", {path(child), QStringLiteral("x"), 2, QVariantList()}).errorName(), gone);
    EXPECT_EQ(server.exportedCount(), 1);
    EXPECT_DOUBLE_EQ(invoke(shape, "x", DISPATCH_PROPERTYGET).toDouble(), 3.5);  // this client's stays

    // A release ends the path for every client.
    const QDBusMessage made = call("Invoke", {path(shape), QStringLiteral("Child"), 1, QVariantList()});
    const QString second = made.arguments().at(0).value<QDBusVariant>().variant().value<QDBusObjectPath>().path();
    // The path goes at once, even though the client it was handed to is still connected.
    EXPECT_EQ(call("Release", {path(second)}).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(g_deaths, 2);
    EXPECT_EQ(call("Invoke", {path(second), QStringLiteral("x"), 2, QVariantList()}).errorName(), gone);
    EXPECT_EQ(call("Release", {path(second)}).errorName(), gone);
    EXPECT_EQ(server.exportedCount(), 1);
}

TEST_F(DBusAutomationTest, NamedObjectsServeEveryClientAndStayWithTheProgram)
{
    // These objects live on the stack and start with one reference of their own. The server adds
    // another for each export, so it has to be stopped before they go out of scope.
    CBusShape document;  // owned by the program, like the document's dispatch object
    CBusShape part;      // embedded in it, with a path below the document's
    const CString docPath = server.exportObject("Document", &document);
    EXPECT_EQ(QString::fromUtf8(docPath.c_str()), kRoot + "/Document");
    EXPECT_EQ(QString::fromUtf8(server.exportObject("Document/Part", &part).c_str()), kRoot + "/Document/Part");
    EXPECT_EQ(document.GetRefCount(), 2u);
    // A refused export returns an empty path and takes no reference; the count is still 2 further
    // down.
    EXPECT_TRUE(server.exportObject("Document", &document).IsEmpty());  // a name once
    CBusShape other;
    // Spaces, empty path elements and slashes at either end are refused. So is "obj" with
    // everything below it, because handed-out objects get their numbered paths there.
    for (const char* bad : {"bad name", "/Document", "Document/", "a//b", "obj", "obj/7", ""})
        EXPECT_TRUE(server.exportObject(bad, &other).IsEmpty()) << bad;

    const QString doc = kRoot + "/Document";
    invoke(doc, "x", DISPATCH_PROPERTYPUT, {var(3)});
    QDBusConnection second = connect(QStringLiteral("client2"));
    const QDBusMessage r = call(second, QStringLiteral("Invoke"), {path(doc), QStringLiteral("x"), 2, QVariantList()});
    ASSERT_EQ(r.type(), QDBusMessage::ReplyMessage);
    EXPECT_DOUBLE_EQ(r.arguments().at(0).value<QDBusVariant>().variant().toDouble(), 3.0);
    // An object exported under a name is returned under that name and gets no second path below
    // /obj/.
    EXPECT_EQ(invoke(doc, "Self", DISPATCH_PROPERTYGET).value<QDBusObjectPath>().path(), doc);
    // A client may not release a named object. The refusal must leave the server's reference in
    // place, as the count on the next line shows.
    EXPECT_EQ(call("Release", {path(doc)}).errorName(), QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"));
    EXPECT_EQ(document.GetRefCount(), 2u);

    // The running-object table answers GetActiveObject with a path.
    DWORD cookie = 0;
    // The entry is filed under the class id of the factory, which is how the ProgID in the next
    // call leads to this object.
    ASSERT_EQ(RegisterActiveObject(&document, CLSID_BusWindow, &cookie), S_OK);
    const QDBusMessage active = call("GetActiveObject", {QStringLiteral("ToskZAR.Window")});
    ASSERT_EQ(active.type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(active.arguments().at(0).value<QDBusObjectPath>().path(), doc);
    // The table holds a reference of its own; without this call the count could not fall to 1
    // after the server stops.
    RevokeActiveObject(cookie);

    // A second server cannot take the same name.
    CDBusAutomationServer rival;
    // The fixture's server already owns the service name on this bus, so the start has to fail.
    EXPECT_FALSE(rival.startOnBus(s_address.toUtf8().constData()));
    EXPECT_FALSE(rival.startOnBus("tcp:host=localhost,port=1"));  // only local buses

    // Stopping gives back the server's references, which leaves each object with the one it was
    // built with. Nothing may be destroyed by this, hence the check for 0 deaths while the locals
    // still exist.
    server.stop();
    EXPECT_EQ(document.GetRefCount(), 1u);
    EXPECT_EQ(part.GetRefCount(), 1u);
    EXPECT_EQ(g_deaths, 0);
}

// On its own path an object answers its members with their D-Bus types, and its
// properties through the standard properties interface.
TEST_F(DBusAutomationTest, AnObjectAnswersItsMembersOnItsOwnPath)
{
    const QString shape = create();
    const QString iface = QStringLiteral("org.toskzar.ToskZAR.BusShape");
    const QString props = QStringLiteral("org.freedesktop.DBus.Properties");
    // Sends a message to an object's own path with a chosen interface, past the Invoke method of
    // the root. An empty interface name sends the call without one.
    const auto direct = [this](const QString& at, const QString& interface, const QString& member,
                               const QVariantList& args = {}) {
        QDBusMessage m = QDBusMessage::createMethodCall(kService, at, interface, member);
        m.setArguments(args);
        return client.call(m, QDBus::BlockWithGui, zar::test::kPatienceMs);
    };
    // Gives an invalid value when the reply has no arguments, as after an error, where indexing
    // the list directly would be out of range.
    const auto value = [](const QDBusMessage& r) { return r.arguments().value(0); };

    // The standard Set method takes its value as a variant, so the 2.5 has to be wrapped; a bare
    // double would give the message another signature.
    ASSERT_EQ(direct(shape, props, "Set", {iface, QStringLiteral("x"), QVariant::fromValue(QDBusVariant(2.5))}).type(),
              QDBusMessage::ReplyMessage);
    EXPECT_DOUBLE_EQ(value(direct(shape, props, "Get", {iface, QStringLiteral("X")})).value<QDBusVariant>()
                         .variant().toDouble(), 2.5);
    QDBusMessage r = direct(shape, iface, "Join", {QStringLiteral("a"), QVariant::fromValue(short(3)), true});
    EXPECT_EQ(r.signature(), QStringLiteral("s"));
    EXPECT_EQ(value(r).toString(), QStringLiteral("a/3/yes"));
    // Without an interface, in any case, with values the member converts.
    EXPECT_EQ(value(direct(shape, QString(), "join", {QStringLiteral("b"), 4, 0})).toString(), QStringLiteral("b/4/no"));
    r = direct(shape, iface, "Count");  // a property called by name reads it
    EXPECT_EQ(r.signature(), QStringLiteral("n"));
    EXPECT_EQ(value(r).toInt(), 7);
    r = direct(shape, iface, "Nothing");
    ASSERT_EQ(r.type(), QDBusMessage::ReplyMessage);
    // On its own path a method without a result replies with no arguments at all, unlike Invoke,
    // which answers an empty list.
    EXPECT_TRUE(r.signature().isEmpty());
    const QString child = value(direct(shape, iface, "Child")).value<QDBusObjectPath>().path();
    ASSERT_TRUE(child.startsWith(kRoot + "/obj/"));
    EXPECT_EQ(direct(child, props, "Set", {iface, QStringLiteral("x"), QVariant::fromValue(QDBusVariant(1))}).type(),
              QDBusMessage::ReplyMessage);
    // Adds the child's 1 to the 2.5 set above; the listing and the last check of this test expect
    // 3.5.
    EXPECT_TRUE(value(direct(shape, iface, "Add", {QVariant::fromValue(QDBusObjectPath(child))})).toBool());
    EXPECT_EQ(value(direct(shape, props, "Get", {iface, QStringLiteral("Self")})).value<QDBusVariant>().variant()
                  .value<QDBusObjectPath>().path(), shape);
    // The listing answers every property as Get answers it, objects included.
    const QDBusMessage all = direct(shape, props, "GetAll", {iface});
    ASSERT_EQ(all.type(), QDBusMessage::ReplyMessage) << all.errorMessage().toStdString();
    EXPECT_EQ(all.signature(), QStringLiteral("a{sv}"));
    // The reply holds a map that Qt has not yet read, and the cast unpacks it into names and
    // values.
    const QVariantMap values = qdbus_cast<QVariantMap>(value(all));
    // The property v is left out of the listing because its value cannot cross the bus, and it
    // does not make the whole call fail. A QVariantMap keeps its keys sorted, so the order here
    // does not depend on the server.
    EXPECT_EQ(values.keys(), (QStringList{QStringLiteral("Count"), QStringLiteral("Self"), QStringLiteral("x")}));
    EXPECT_DOUBLE_EQ(values.value(QStringLiteral("x")).toDouble(), 3.5);
    EXPECT_EQ(values.value(QStringLiteral("Self")).value<QDBusObjectPath>().path(), shape);
    EXPECT_EQ(direct(shape, QStringLiteral("org.freedesktop.DBus.Peer"), "Ping").type(), QDBusMessage::ReplyMessage);

    const QString dbus = QStringLiteral("org.freedesktop.DBus.Error.");
    const QString own = QStringLiteral("org.toskzar.Automation.Error.");
    // Here unknown members, properties, interfaces and objects give the standard D-Bus errors, as
    // does a write to a read-only property. The server's own names remain for a wrong number of
    // arguments, a failed conversion and a value that cannot be sent.
    const struct {
        const char* label;
        QString at, interface, member;
        QVariantList args;
        QString error;
    } cases[] = {
        {"another interface", shape, "org.example.Other", "Join", {}, dbus + "UnknownInterface"},
        {"unknown member", shape, iface, "Frobnicate", {}, dbus + "UnknownMethod"},
        {"too few arguments", shape, iface, "Join", {QStringLiteral("a")}, own + "BadParamCount"},
        {"a list for a text", shape, iface, "Join", {QStringList{"a"}, 1, true}, dbus + "InvalidArgs"},
        {"text for a float", shape, props, "Set", {iface, QStringLiteral("x"), QVariant::fromValue(QDBusVariant("abc"))},
         own + "TypeMismatch"},
        {"unknown property", shape, props, "Get", {iface, QStringLiteral("y")}, dbus + "UnknownProperty"},
        {"a method read as a property", shape, props, "Get", {iface, QStringLiteral("Join")}, dbus + "UnknownProperty"},
        {"write of a read-only property", shape, props, "Set",
         {iface, QStringLiteral("Count"), QVariant::fromValue(QDBusVariant(1))}, dbus + "PropertyReadOnly"},
        {"in-process pointer", shape, props, "Get", {iface, QStringLiteral("v")}, own + "BadVarType"},
        {"properties of another interface", shape, props, "GetAll", {QStringLiteral("org.example.Other")},
         dbus + "UnknownInterface"},
        {"a read without its name", shape, props, "Get", {iface}, dbus + "InvalidArgs"},
        {"no such object", kRoot + "/obj/999", iface, "Join", {}, dbus + "UnknownObject"},
        {"the root's method on an object", shape, kIface, "Invoke", {}, dbus + "UnknownInterface"},
    };
    for (const auto& c : cases) {
        const QDBusMessage e = direct(c.at, c.interface, c.member, c.args);
        EXPECT_EQ(e.type(), QDBusMessage::ErrorMessage) << c.label;
        EXPECT_EQ(e.errorName().toStdString(), c.error.toStdString()) << c.label << ": " << e.errorMessage().toStdString();
    }
    // Reads x as a member call on the object's interface, after the refused write of "abc" in the
    // table.
    EXPECT_DOUBLE_EQ(value(direct(shape, iface, "x")).toDouble(), 3.5);  // nothing changed
}

// Standard tools list what the program offers: the automation interface at its root
// path, every object's members with their types, and at each path the paths below it,
// so that a tree walk from "/" reaches every object.
TEST_F(DBusAutomationTest, IntrospectionListsMembersAndThePathsBelowEachPath)
{
    // Fetches the XML description of a path. A failure is recorded together with the path, and the
    // empty text returned then fails the caller's search as well.
    const auto introspect = [this](const QString& at) {
        QDBusMessage m = QDBusMessage::createMethodCall(kService, at, QStringLiteral("org.freedesktop.DBus.Introspectable"),
                                                        QStringLiteral("Introspect"));
        const QDBusMessage r = client.call(m, QDBus::BlockWithGui, zar::test::kPatienceMs);
        EXPECT_EQ(r.type(), QDBusMessage::ReplyMessage) << at.toStdString() << ": " << r.errorMessage().toStdString();
        return r.arguments().value(0).toString();
    };
    CBusShape document, part;
    server.exportObject("Document", &document);
    server.exportObject("Document/Part", &part);
    const QString shape = create();
    // The last element of the path, the object's number, is the name under which /obj must list
    // it.
    const QString number = shape.section('/', -1);

    const QString root = introspect(kRoot);
    EXPECT_TRUE(root.contains("<interface name=\"org.toskzar.Automation\">")) << root.toStdString();
    EXPECT_TRUE(root.contains("<method name=\"InvokeId\">"));
    // Matches both lines in one piece, so the test depends on their order and spacing too. Part
    // lies one level deeper and must be missing here, then appear under Document.
    EXPECT_TRUE(root.contains("<node name=\"Document\"/>\n  <node name=\"obj\"/>\n")) << root.toStdString();
    EXPECT_FALSE(root.contains("<node name=\"Part\"/>"));
    EXPECT_TRUE(introspect(kRoot + "/obj").contains("<node name=\"" + number + "\"/>"));
    EXPECT_TRUE(introspect(kRoot + "/Document").contains("<node name=\"Part\"/>"));
    // The paths above the server's root need an answer as well, or a walk from "/" would not find
    // it.
    EXPECT_TRUE(introspect("/org/toskzar").contains("<node name=\"ToskZAR\"/>"));

    const QString members = introspect(shape);
    // The fragments are compared as exact text, so a change in attribute order or spacing fails
    // here. The types follow the C++ members: D-Bus has no single-precision type, so the float x
    // is listed as "d", the 16-bit Count as "n" and object results as "o". Join lists its three
    // arguments before the result, and Nothing has neither.
    for (const char* expected : {
             "<interface name=\"org.toskzar.ToskZAR.BusShape\">",
             "<property name=\"x\" type=\"d\" access=\"readwrite\">",
             "<property name=\"Count\" type=\"n\" access=\"read\">",
             "<property name=\"Self\" type=\"o\" access=\"read\">",
             "<property name=\"v\" type=\"v\" access=\"read\">",
             "<method name=\"Join\"><arg name=\"arg1\" type=\"s\" direction=\"in\"/><arg name=\"arg2\" type=\"n\" "
             "direction=\"in\"/><arg name=\"arg3\" type=\"b\" direction=\"in\"/><arg name=\"result\" type=\"s\" "
             "direction=\"out\"/></method>",
             "<method name=\"Add\"><arg name=\"arg1\" type=\"o\" direction=\"in\"/><arg name=\"result\" type=\"b\" "
             "direction=\"out\"/></method>",
             "<method name=\"Nothing\"></method>",
             "<interface name=\"org.freedesktop.DBus.Properties\">",
         })
        EXPECT_TRUE(members.contains(QLatin1String(expected))) << expected << "\n" << members.toStdString();

    // A path with no object on it and none below must give an error and not an empty description.
    // The lambda above cannot be used, since it counts an error reply as a failure.
    QDBusMessage m = QDBusMessage::createMethodCall(kService, kRoot + "/nothing", QStringLiteral("org.freedesktop.DBus.Introspectable"),
                                                    QStringLiteral("Introspect"));
    EXPECT_EQ(client.call(m, QDBus::BlockWithGui, zar::test::kPatienceMs).errorName(),
              QStringLiteral("org.freedesktop.DBus.Error.UnknownObject"));
    // The server still refers to document and part, which are destroyed at the end of this body,
    // before TearDown would stop it.
    server.stop();
}
