// D-Bus side of the automation server. Every incoming call is checked before
// it reaches an object: the caller must run as this user, the signature must be
// the method's, flags must be known, argument lists are bounded and hold only
// plain values or paths of objects the service handed out. Outside input reaches
// nothing but the dispatch members of exported objects; in-process pointers
// (by-reference variants) never cross the bus in either direction.
#include "platform/DBusAutomation.h"

#include "platform/ClassFactory.h"
#include "platform/Heap.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QDBusVirtualObject>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <new>
#include <set>
#include <utility>

namespace {

// Bounds on what one call may bring in. The lengths a client sends are counted in QString units
// (UTF-16), before the text is turned into UTF-8; 1 << 20 is 1048576 of them.
constexpr int kMaxArgs = 32;
constexpr int kMaxNameLength = 256;
constexpr int kMaxStringLength = 1 << 20;

const QString kErrorPrefix = QStringLiteral("org.toskzar.Automation.Error.");
const QString kInvalidArgs = QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");
const QString kUnknownObject = QStringLiteral("org.freedesktop.DBus.Error.UnknownObject");
const QString kIntrospectable = QStringLiteral("org.freedesktop.DBus.Introspectable");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kPeer = QStringLiteral("org.freedesktop.DBus.Peer");
// validObjectName refuses this word as a first segment, so a program object's name cannot collide
// with a path made by hand.
const QString kHandedOut = QStringLiteral("obj");  // the folder of handed-out paths

// Maps a result code to the last part of a D-Bus error name. A code without a case becomes
// "Failed"; the number itself still reaches the client through errorText.
QString errorName(HRESULT hr)
{
    const char* kind = "Failed";
    switch (hr) {
    case DISP_E_UNKNOWNNAME: kind = "UnknownName"; break;
    case DISP_E_MEMBERNOTFOUND: kind = "MemberNotFound"; break;
    case DISP_E_BADPARAMCOUNT: kind = "BadParamCount"; break;
    case DISP_E_TYPEMISMATCH: kind = "TypeMismatch"; break;
    case DISP_E_BADVARTYPE: kind = "BadVarType"; break;
    case DISP_E_OVERFLOW: kind = "Overflow"; break;
    case DISP_E_BADINDEX: kind = "BadIndex"; break;
    case DISP_E_EXCEPTION: kind = "Exception"; break;
    case CTL_E_SETNOTSUPPORTED: kind = "SetNotSupported"; break;
    case CTL_E_GETNOTSUPPORTED: kind = "GetNotSupported"; break;
    case E_INVALIDARG: kind = "InvalidArg"; break;
    case E_NOTIMPL: kind = "NotImplemented"; break;
    case CO_E_CLASSSTRING: kind = "UnknownClass"; break;
    case REGDB_E_CLASSNOTREG: kind = "ClassNotRegistered"; break;
    case CLASS_E_CLASSNOTAVAILABLE: kind = "ClassNotAvailable"; break;
    case MK_E_UNAVAILABLE: kind = "Unavailable"; break;
    case E_OUTOFMEMORY: kind = "OutOfMemory"; break;
    default: break;
    }
    return kErrorPrefix + QLatin1String(kind);
}

QString errorText(HRESULT hr, const EXCEPINFO* info)
{
    // The member's own description comes first; without one the general text for the code is used.
    QString text = QString::fromUtf8(info && !info->description.IsEmpty() ? info->description.c_str()
                                                                           : describeHresult(hr).c_str());
    // The cast makes the code unsigned, so a failure code, negative as a signed number, prints as
    // eight plain hex digits, such as 0x80070057.
    text += QStringLiteral(" (0x%1)").arg(quint32(hr), 8, 16, QLatin1Char('0'));
    // argError counts from 0 and is negative when no argument is to blame; index 0 reads "at
    // argument 1".
    if (info && info->argError >= 0)
        text += QStringLiteral(" at argument %1").arg(info->argError + 1);
    return text;
}

// D-Bus allows just these ASCII characters in a path element and no empty element. The ranges are
// spelled out so that the locale has no say.
bool validSegment(const char* begin, const char* end)
{
    if (begin == end)
        return false;
    for (const char* p = begin; p != end; ++p) {
        const char c = *p;
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    }
    return true;
}

// A program object's name: segments of letters, digits and '_' joined by '/', the
// first of them not the folder of handed-out paths.
bool validObjectName(const char* name)
{
    if (!name || !*name || std::strlen(name) > std::size_t(kMaxNameLength))
        return false;
    const char* end = name + std::strlen(name);
    // Takes one segment per round; find gives end when no slash is left, which makes that segment
    // the last. "Doc/View" passes, while "Doc//View" and "Doc/" fail on an empty segment and
    // "obj/1" fails on its first one. "Doc/obj" passes, as the folder's name is barred in first
    // place alone.
    for (const char* begin = name;;) {
        const char* slash = std::find(begin, end, '/');
        if (!validSegment(begin, slash))
            return false;
        if (begin == name && QLatin1String(begin, slash - begin) == kHandedOut)
            return false;
        if (slash == end)
            return true;
        begin = slash + 1;
    }
}

// The D-Bus type of a member's parameter, result or property.
const char* signatureOf(VARTYPE vt)
{
    // These letters must agree with the values toDBus makes, because clients read them in the
    // introspection. D-Bus has no single-precision type, so VT_R4 is announced as a double, and
    // types without a case travel as variants.
    switch (vt) {
    case VT_BOOL: return "b";
    case VT_I2: return "n";
    case VT_I4: return "i";
    case VT_R4:
    case VT_R8: return "d";
    case VT_BSTR: return "s";
    case VT_DISPATCH: return "o";
    default: return "v";
    }
}

// The interface a kind of object answers on its own path.
QString interfaceOf(const CDispatchMap& map)
{
    // A map without a name shares one general interface. The text is both what introspection shows
    // and what callMember and properties compare a call's interface with, so the two cannot drift
    // apart.
    if (map.name().IsEmpty())
        return QStringLiteral("org.toskzar.Automation.Object");
    return QStringLiteral("org.toskzar.ToskZAR.") + QString::fromUtf8(map.name().c_str());
}

// The argument types here must match the signature table in callRoot, which is what calls are
// really checked against.
const char* kRootInterface =
    "  <interface name=\"org.toskzar.Automation\">\n"
    "    <method name=\"CreateObject\"><arg name=\"progID\" type=\"s\" direction=\"in\"/>"
    "<arg name=\"object\" type=\"o\" direction=\"out\"/></method>\n"
    "    <method name=\"GetActiveObject\"><arg name=\"progID\" type=\"s\" direction=\"in\"/>"
    "<arg name=\"object\" type=\"o\" direction=\"out\"/></method>\n"
    "    <method name=\"GetIDsOfNames\"><arg name=\"object\" type=\"o\" direction=\"in\"/>"
    "<arg name=\"name\" type=\"s\" direction=\"in\"/><arg name=\"dispid\" type=\"i\" direction=\"out\"/></method>\n"
    "    <method name=\"Invoke\"><arg name=\"object\" type=\"o\" direction=\"in\"/>"
    "<arg name=\"member\" type=\"s\" direction=\"in\"/><arg name=\"flags\" type=\"i\" direction=\"in\"/>"
    "<arg name=\"args\" type=\"av\" direction=\"in\"/><arg name=\"result\" type=\"v\" direction=\"out\"/></method>\n"
    "    <method name=\"InvokeId\"><arg name=\"object\" type=\"o\" direction=\"in\"/>"
    "<arg name=\"dispid\" type=\"i\" direction=\"in\"/><arg name=\"flags\" type=\"i\" direction=\"in\"/>"
    "<arg name=\"args\" type=\"av\" direction=\"in\"/><arg name=\"result\" type=\"v\" direction=\"out\"/></method>\n"
    "    <method name=\"Release\"><arg name=\"object\" type=\"o\" direction=\"in\"/></method>\n"
    "  </interface>\n";

// describe adds these to each node it answers for; answer serves them before it looks for an
// object at the path.
const char* kStandardInterfaces =
    "  <interface name=\"org.freedesktop.DBus.Introspectable\">\n"
    "    <method name=\"Introspect\"><arg name=\"xml_data\" type=\"s\" direction=\"out\"/></method>\n"
    "  </interface>\n"
    "  <interface name=\"org.freedesktop.DBus.Peer\">\n"
    "    <method name=\"Ping\"/>\n"
    "    <method name=\"GetMachineId\"><arg name=\"machine_uuid\" type=\"s\" direction=\"out\"/></method>\n"
    "  </interface>\n";

// Given to exported objects and not to the root, since callRoot accepts no interface but its own.
const char* kPropertiesInterface =
    "  <interface name=\"org.freedesktop.DBus.Properties\">\n"
    "    <method name=\"Get\"><arg name=\"interface_name\" type=\"s\" direction=\"in\"/>"
    "<arg name=\"property_name\" type=\"s\" direction=\"in\"/><arg name=\"value\" type=\"v\" direction=\"out\"/>"
    "</method>\n"
    "    <method name=\"Set\"><arg name=\"interface_name\" type=\"s\" direction=\"in\"/>"
    "<arg name=\"property_name\" type=\"s\" direction=\"in\"/><arg name=\"value\" type=\"v\" direction=\"in\"/>"
    "</method>\n"
    "    <method name=\"GetAll\"><arg name=\"interface_name\" type=\"s\" direction=\"in\"/>"
    "<arg name=\"props\" type=\"a{sv}\" direction=\"out\"/></method>\n"
    "  </interface>\n";

// The members of one kind of object as its own interface: methods with their
// parameter and result types, properties with their type and access.
QString memberInterface(const CDispatchMap& map)
{
    QString xml = QStringLiteral("  <interface name=\"%1\">\n").arg(interfaceOf(map));
    // Dispatch ids run from 1 to size() and index the map's entries directly.
    for (DISPID id = 1; id <= map.size(); ++id) {
        const CDispatchEntry* e = map.entry(id);
        const QString name = QString::fromUtf8(e->name.c_str()).toHtmlEscaped();
        if (e->kind == DispKind::property) {
            // No property announces its changes.
            xml += QStringLiteral("    <property name=\"%1\" type=\"%2\" access=\"%3\"><annotation "
                                  "name=\"org.freedesktop.DBus.Property.EmitsChangedSignal\" value=\"false\"/>"
                                  "</property>\n")
                       .arg(name, QLatin1String(signatureOf(e->type)),
                            e->put && e->writable ? QStringLiteral("readwrite") : QStringLiteral("read"));
            continue;
        }
        xml += QStringLiteral("    <method name=\"%1\">").arg(name);
        // Each parameter under the name its member gives it (argN where it gives none).
        for (std::size_t i = 0; i < e->params.size(); ++i)
            xml += QStringLiteral("<arg name=\"%1\" type=\"%2\" direction=\"in\"/>")
                       .arg(i < e->paramNames.size()
                                ? QString::fromUtf8(e->paramNames[i].c_str()).toHtmlEscaped()
                                : QStringLiteral("arg%1").arg(i + 1),
                            QLatin1String(signatureOf(e->params[i])));
        // VT_EMPTY marks a member without a result. It gets no out argument, in step with the
        // empty reply callMember sends.
        if (e->type != VT_EMPTY)
            xml += QStringLiteral("<arg name=\"result\" type=\"%1\" direction=\"out\"/>")
                       .arg(QLatin1String(signatureOf(e->type)));
        xml += QStringLiteral("</method>\n");
    }
    return xml + QStringLiteral("  </interface>\n");
}

// Null when the object is not one of the program's command targets or has no map. Such an object
// can still be reached through Invoke at the root, but has no member interface of its own.
const CDispatchMap* mapOf(IDispatch* object)
{
    const CCmdTarget* target = CCmdTarget::FromIDispatch(object);
    return target ? target->dispatchMap() : nullptr;
}

// A failed step of a call: the D-Bus error to answer with.
struct CallError {
    // The name is what a client's program tests; the text is for people. Both are filled in when a
    // step fails and mean nothing after one that succeeded.
    QString name;
    QString text;
};

}  // namespace

// Objects live at paths below kObjectPath: the program's own under their names, the
// ones handed out to clients at obj/<n>. A handed-out path serves every client of
// the bus (all of them run as this user) until a client releases it, every client it
// was handed to has left the bus, or the service ends: a client that ends without
// releasing what it took leaves nothing held behind it.
class CDBusAutomationServer::Impl : public QDBusVirtualObject {
public:
    // Releases the held objects and gives up the bus name even when nobody called stop.
    ~Impl() override { stop(); }

    // privateName is empty for a shared connection. A name given here marks a connection opened
    // for this server, which stop then closes.
    bool start(QDBusConnection connection, const QString& service, const QString& privateName);
    void stop();
    bool running() const { return m_running; }

    // Returns the new path, or an empty string when the object was not exported.
    QString exportNamed(const QString& name, IDispatch* object);
    void unexportNamed(const QString& name);
    int count() const { return int(m_objects.size()); }

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

    // Written when a start fails. A start that succeeds leaves the old text, so it has a meaning
    // only right after a failure.
    CString lastError;
    // Wraps the Invoke made in run. It has to call the function it is given before it returns, as
    // that function refers to run's local variables.
    CDBusAutomationServer::CallScope scope;

private:
    struct Exported {
        IDispatch* object = nullptr;  // one reference held by the server
        // True for the program's own objects: these have no holders, and a client cannot release
        // them.
        bool named = false;
        std::set<QString> holders;  // the clients (unique bus names) it was handed to
    };

    QDBusMessage dispatch(const QDBusMessage& m);
    QDBusMessage answer(const QDBusMessage& m);
    QDBusMessage callRoot(const QDBusMessage& m);
    QDBusMessage createOrGet(const QDBusMessage& m, bool create);
    QDBusMessage getIds(const QDBusMessage& m);
    QDBusMessage invoke(const QDBusMessage& m, bool byName);
    QDBusMessage release(const QDBusMessage& m);
    QDBusMessage callMember(const QDBusMessage& m, IDispatch* object);
    QDBusMessage properties(const QDBusMessage& m, IDispatch* object);
    QDBusMessage peer(const QDBusMessage& m);

    // The introspection of path; empty when nothing lives at or below it.
    QString describe(const QString& path) const;
    bool callerAllowed(const QString& sender);
    // The pointer is borrowed from the table; a caller that needs it to outlast the table's entry
    // adds a reference, as run does.
    IDispatch* resolve(const QString& path, CallError& err) const;
    // Takes over one reference of object; returns its path.
    QString hand(IDispatch* object);
    // The calling client holds the handed-out path until it releases it or leaves.
    void holdFor(const QString& path);
    void drop(const QString& path);
    void clientGone(const QString& sender);
    // Runs a member with checked arguments; the result converted to a bus value of
    // the member's type (a variant for VT_VARIANT members).
    bool run(IDispatch* object, DISPID id, WORD flags, const std::vector<CVariant>& args, VARTYPE type,
             QVariant& out, CallError& err);
    bool readArgs(const QVariant& list, std::vector<CVariant>& out, CallError& err) const;
    bool readValues(const std::vector<QVariant>& values, std::vector<CVariant>& out, CallError& err) const;
    bool readValue(const QVariant& value, CVariant& out, CallError& err) const;
    bool toDBus(const CVariant& value, QVariant& out, CallError& err);

    // A connection that is not connected, which is how stop can tell that there is nothing to undo
    // on the bus.
    QDBusConnection m_connection{QString()};
    // Empty until the name is owned, so stop does not give up a name that start failed to get.
    QString m_service;
    QString m_privateName;
    bool m_running = false;
    // Sorted by path, so the paths below one node stand together; describe depends on that order.
    std::map<QString, Exported> m_objects;
    // The way back from object to path. Each object has at most one path, so a client that meets
    // the same object twice gets the same path twice.
    std::map<IDispatch*, QString> m_paths;
    std::set<QString> m_verified;  // callers whose user id was checked
    // The mirror of Exported::holders: holdFor adds to both, and drop and clientGone take out of
    // both. A client with no paths left has no entry.
    std::map<QString, std::set<QString>> m_held;  // client -> the handed-out paths it holds
    QString m_caller;  // the client whose call is being answered
    QDBusServiceWatcher* m_watcher = nullptr;
    // Not reset by stop, so a path kept from an earlier run does not come to mean a different
    // object after a restart.
    quint64 m_next = 1;
};

bool CDBusAutomationServer::Impl::start(QDBusConnection connection, const QString& service,
                                        const QString& privateName)
{
    // Clears an earlier run, including its exported objects, so the program exports its objects
    // after start and not before. It must also come before m_privateName is set, or stop would
    // close the connection just opened.
    stop();
    m_privateName = privateName;
    // The failed connection is still listed under its private name and is removed here. Clearing
    // m_privateName keeps a later stop from closing that name again.
    if (!connection.isConnected()) {
        lastError = CString(("cannot connect to the bus: " + connection.lastError().message()).toUtf8().toStdString());
        if (!privateName.isEmpty())
            QDBusConnection::disconnectFromBus(privateName);
        m_privateName.clear();
        return false;
    }
    m_connection = connection;
    // SubPath sends calls for any path below the root to handleMessage, so an exported object
    // needs an entry in m_objects but no registration of its own. The path is registered before
    // the name is claimed, so a client that sees the name appear finds the objects answering.
    if (!m_connection.registerVirtualObject(QString::fromLatin1(kObjectPath), this,
                                            QDBusConnection::SubPath)) {
        lastError = "cannot register the automation object path";
        stop();
        return false;
    }
    if (!m_connection.registerService(service)) {
        // The error is read before stop, which replaces m_connection and would lose it.
        lastError = CString(("cannot own the name " + service + ": " + m_connection.lastError().message())
                                .toUtf8()
                                .toStdString());
        m_connection.unregisterObject(QString::fromLatin1(kObjectPath), QDBusConnection::UnregisterTree);
        stop();
        return false;
    }
    m_service = service;
    // Unique names are never reused: the user check of a client that left is forgotten.
    // A client that left also lets go of every path it was handed and did not release.
    m_watcher = new QDBusServiceWatcher(QString(), m_connection, QDBusServiceWatcher::WatchForUnregistration, this);
    // The watcher begins with no names; callerAllowed adds each client it accepts, and clientGone
    // takes it out again.
    QObject::connect(m_watcher, &QDBusServiceWatcher::serviceUnregistered, this,
                     [this](const QString& name) { clientGone(name); });
    m_running = true;
    return true;
}

void CDBusAutomationServer::Impl::stop()
{
    // Skipped before the first start and on a second stop, when m_connection is the unconnected
    // one.
    if (m_connection.isConnected()) {
        if (!m_service.isEmpty())
            m_connection.unregisterService(m_service);
        m_connection.unregisterObject(QString::fromLatin1(kObjectPath), QDBusConnection::UnregisterTree);
    }
    delete m_watcher;
    m_watcher = nullptr;
    // The table is swapped out and the other maps are cleared before the first release, because an
    // object's destructor may call back into the server. Such a call then finds nothing, instead
    // of changing the map this loop walks.
    std::map<QString, Exported> objects;
    objects.swap(m_objects);
    m_paths.clear();
    m_verified.clear();
    m_held.clear();
    for (auto& [path, e] : objects)
        e.object->Release();
    // Qt closes a named connection once the last QDBusConnection that refers to it is gone, so
    // this copy is replaced before the disconnect below.
    m_connection = QDBusConnection(QString());
    if (!m_privateName.isEmpty())
        QDBusConnection::disconnectFromBus(m_privateName);
    m_privateName.clear();
    m_service.clear();
    m_running = false;
}

QString CDBusAutomationServer::Impl::exportNamed(const QString& name, IDispatch* object)
{
    // The name is put into the path as it is; exportObject has checked its characters before.
    const QString path = QString::fromLatin1(kObjectPath) + QLatin1Char('/') + name;
    // Refuses a null object, a path already in use, and an object that already has a path, be it a
    // name or a handed-out one. A second path would break the one-to-one pairing of m_objects and
    // m_paths.
    if (!object || m_objects.count(path) || m_paths.count(object))
        return QString();
    object->AddRef();
    Exported e;
    e.object = object;
    e.named = true;
    m_objects[path] = e;
    m_paths[object] = path;
    return path;
}

void CDBusAutomationServer::Impl::unexportNamed(const QString& name)
{
    const QString path = QString::fromLatin1(kObjectPath) + QLatin1Char('/') + name;
    const auto it = m_objects.find(path);
    // A handed-out path is left alone here: it ends through drop, which also clears its holders.
    if (it == m_objects.end() || !it->second.named)
        return;
    IDispatch* object = it->second.object;
    // Both maps forget the object before its reference goes, as its destructor may ask the server
    // about it.
    m_paths.erase(object);
    m_objects.erase(it);
    object->Release();
}

QString CDBusAutomationServer::Impl::introspect(const QString& path) const
{
    // handleMessage answers every introspection under the object path itself (with
    // the child nodes, which the bus library does not know of); this serves callers
    // inside the process that ask the library.
    const QString xml = describe(path);
    // The library writes the outer node itself, so only its contents are returned. The 7 is the
    // length of "<node>\n": for "<node>\nX</node>" body is 0 and close is 8, and mid(7, 1) gives
    // "X". An empty description has neither tag and gives an empty string.
    const int body = xml.indexOf(QLatin1String("<node>\n"));
    const int close = xml.lastIndexOf(QLatin1String("</node>"));
    if (body < 0 || close < 0)
        return QString();
    return xml.mid(body + 7, close - body - 7);
}

QString CDBusAutomationServer::Impl::describe(const QString& path) const
{
    const QString root = QString::fromLatin1(kObjectPath);
    const auto it = m_objects.find(path);
    QString interfaces;
    // The root has the automation interface and no entry in m_objects. A folder such as "obj" has
    // neither; it appears through its children alone.
    if (path == root) {
        interfaces = QString::fromLatin1(kRootInterface);
    } else if (it != m_objects.end()) {
        if (const CDispatchMap* map = mapOf(it->second.object))
            interfaces = memberInterface(*map);
        interfaces += QString::fromLatin1(kPropertiesInterface);
    }
    // The next segment of every path below this one, each once: after a child's
    // first path the search jumps past all of its paths ('0' follows '/').
    QString children;
    const QString prefix = path + QLatin1Char('/');
    // With obj/1, obj/2 and obj/3 below the root, the first one yields the segment "obj", and the
    // next search starts at "obj0", which sorts after all of them. Letters, digits and '_' sort
    // after '/', so no sibling is jumped over.
    for (auto child = m_objects.lower_bound(prefix); child != m_objects.end() && child->first.startsWith(prefix);) {
        const QString segment = child->first.mid(prefix.size()).section(QLatin1Char('/'), 0, 0);
        children += QStringLiteral("  <node name=\"%1\"/>\n").arg(segment);
        child = m_objects.lower_bound(prefix + segment + QLatin1Char('0'));
    }
    // The root answers even when nothing is exported; any other path needs an object or something
    // below it.
    if (interfaces.isEmpty() && children.isEmpty() && path != root)
        return QString();
    return QStringLiteral("<!DOCTYPE node PUBLIC \"-//freedesktop//DTD D-BUS Object Introspection 1.0//EN\"\n"
                          " \"http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd\">\n<node>\n") +
           interfaces + QString::fromLatin1(kStandardInterfaces) + children + QStringLiteral("</node>\n");
}

bool CDBusAutomationServer::Impl::handleMessage(const QDBusMessage& message, const QDBusConnection& connection)
{
    // False tells the library that the message was not handled here.
    if (message.type() != QDBusMessage::MethodCallMessage)
        return false;
    // Memory that runs out while a call is read or answered refuses that call; the
    // server goes on (the memory reserve, given up, leaves room for the answer).
    holdMemoryReserve();
    try {
        QDBusMessage reply = dispatch(message);
        // A call that wants no reply is still carried out; its result or error is dropped.
        if (message.isReplyRequired())
            QDBusConnection(connection).send(reply);
    } catch (const std::bad_alloc&) {
        // Building and sending the refusal takes memory too, so it needs a handler of its own.
        try {
            if (message.isReplyRequired())
                QDBusConnection(connection).send(message.createErrorReply(
                    errorName(E_OUTOFMEMORY), errorText(E_OUTOFMEMORY, nullptr)));
        } catch (const std::bad_alloc&) {
            // Not even the refusal fits: the client's call times out instead.
        }
    }
    // The message counts as handled even when no reply went out; on false the library would answer
    // with an error of its own.
    return true;
}

QDBusMessage CDBusAutomationServer::Impl::dispatch(const QDBusMessage& m)
{
    // Comes before the message is looked at, so introspection and Ping are refused to another user
    // as well. service() of an incoming call is the sender's bus name.
    if (!callerAllowed(m.service()))
        return m.createErrorReply(QDBusError::AccessDenied, QStringLiteral("Caller runs as another user"));
    // A member may run an event loop in which another client's call is answered.
    const QString outer = std::exchange(m_caller, m.service());
    QDBusMessage reply = answer(m);
    // Puts back the client of the outer call. If client B's call is answered while a member runs
    // for client A, an object A's call then returns must be recorded as held by A, not by B.
    m_caller = outer;
    return reply;
}

QDBusMessage CDBusAutomationServer::Impl::answer(const QDBusMessage& m)
{
    // Routes a call by its interface first and by its path after that. Peer and introspection
    // calls come first because they are valid at paths without an object, such as the folder of
    // handed-out paths.
    const QString iface = m.interface();
    if (iface == kPeer)
        return peer(m);
    // D-Bus lets a caller leave out the interface, so a bare "Introspect" is taken as the standard
    // one, ahead of a member of that name.
    if (iface == kIntrospectable || (iface.isEmpty() && m.member() == QLatin1String("Introspect"))) {
        if (m.member() != QLatin1String("Introspect") || !m.signature().isEmpty())
            return m.createErrorReply(QDBusError::UnknownMethod, QStringLiteral("No such method ") + m.member());
        const QString xml = describe(m.path());
        if (xml.isEmpty())
            return m.createErrorReply(kUnknownObject, QStringLiteral("No object %1").arg(m.path()));
        return m.createReply(xml);
    }
    if (m.path() == QLatin1String(kObjectPath))
        return callRoot(m);
    // The pointers passed on below are borrowed from the table; run adds its own reference before
    // a member is called.
    const auto it = m_objects.find(m.path());
    if (it == m_objects.end())
        return m.createErrorReply(kUnknownObject, QStringLiteral("No object %1").arg(m.path()));
    if (iface == kProperties)
        return properties(m, it->second.object);
    return callMember(m, it->second.object);
}

// These questions concern the process and not an object, so the path is not looked at.
QDBusMessage CDBusAutomationServer::Impl::peer(const QDBusMessage& m)
{
    if (m.member() == QLatin1String("Ping") && m.signature().isEmpty())
        return m.createReply();
    if (m.member() == QLatin1String("GetMachineId") && m.signature().isEmpty())
        return m.createReply(QString::fromLatin1(QDBusConnection::localMachineId()));
    return m.createErrorReply(QDBusError::UnknownMethod, QStringLiteral("No such method ") + m.member());
}

QDBusMessage CDBusAutomationServer::Impl::callRoot(const QDBusMessage& m)
{
    if (!m.interface().isEmpty() && m.interface() != QLatin1String(kInterface))
        return m.createErrorReply(QDBusError::UnknownInterface, QStringLiteral("No such interface ") + m.interface());
    struct Method {
        const char* name;
        const char* signature;
    };
    // The handlers read their arguments by position without counting them; the exact signature
    // match below is what makes that valid. A change here must be made in kRootInterface too.
    static const Method methods[] = {{"CreateObject", "s"}, {"GetActiveObject", "s"}, {"GetIDsOfNames", "os"},
                                     {"Invoke", "osiav"},   {"InvokeId", "oiiav"},     {"Release", "o"}};
    for (const Method& method : methods) {
        if (m.member() != QLatin1String(method.name))
            continue;
        if (m.signature() != QLatin1String(method.signature))
            return m.createErrorReply(QDBusError::InvalidArgs, QStringLiteral("%1 takes (%2), not (%3)")
                                                                    .arg(m.member(), QLatin1String(method.signature),
                                                                         m.signature()));
        // Release is what remains after the other five names, so a method added to the table needs
        // its own branch above the last return, or it would be run as a release.
        const QString member = m.member();
        if (member == QLatin1String("CreateObject"))
            return createOrGet(m, true);
        if (member == QLatin1String("GetActiveObject"))
            return createOrGet(m, false);
        if (member == QLatin1String("GetIDsOfNames"))
            return getIds(m);
        if (member == QLatin1String("Invoke"))
            return invoke(m, true);
        if (member == QLatin1String("InvokeId"))
            return invoke(m, false);
        return release(m);
    }
    return m.createErrorReply(QDBusError::UnknownMethod, QStringLiteral("No such method ") + m.member());
}

// Decides by user id, which the bus itself reports for the sender, and remembers an accepted
// sender so that the question is asked once per client. A refusal is not remembered.
bool CDBusAutomationServer::Impl::callerAllowed(const QString& sender)
{
    // A message without a sender name gives nothing to ask the bus about.
    if (sender.isEmpty())
        return false;
    if (m_verified.count(sender))
        return true;
    QDBusConnectionInterface* bus = m_connection.interface();
    if (!bus)
        return false;
    const QDBusReply<uint> uid = bus->serviceUid(sender);
    // An unanswered question counts as a refusal, for instance when the sender has left the bus
    // already.
    if (!uid.isValid() || uid.value() != uint(::getuid()))
        return false;
    m_verified.insert(sender);
    // From here on the sender's departure calls clientGone, which forgets this check and lets go
    // of the paths it holds.
    if (m_watcher)
        m_watcher->addWatchedService(sender);
    return true;
}

QDBusMessage CDBusAutomationServer::Impl::createOrGet(const QDBusMessage& m, bool create)
{
    // callRoot has matched the signature "s", so there is exactly one argument and it is a string.
    const QString progID = m.arguments().at(0).toString();
    if (progID.isEmpty() || progID.size() > kMaxNameLength)
        return m.createErrorReply(kInvalidArgs, QStringLiteral("Bad ProgID"));
    const QByteArray id = progID.toUtf8();
    IDispatch* object = nullptr;
    HRESULT hr = S_OK;
    if (create) {
        hr = CreateObject(id.constData(), &object);
    } else {
        CLSID clsid;
        // The running-object table is keyed by class identity, so the ProgID is translated first.
        // An unknown ProgID ends with that step's error, and a known class without a running
        // object with MK_E_UNAVAILABLE.
        hr = CLSIDFromProgID(id.constData(), &clsid);
        if (SUCCEEDED(hr))
            hr = GetActiveObject(clsid, &object);
    }
    if (FAILED(hr))
        return m.createErrorReply(errorName(hr), errorText(hr, nullptr) + QStringLiteral(": ") + progID);
    // Either way the object came with one reference for the caller, and hand takes it over. Asking
    // twice for the same running object therefore gives the same path and no reference too many.
    return m.createReply(QVariant::fromValue(QDBusObjectPath(hand(object))));
}

QDBusMessage CDBusAutomationServer::Impl::getIds(const QDBusMessage& m)
{
    CallError err;
    const QList<QVariant> a = m.arguments();
    // Succeeds for exported paths alone, so a client can name no object it could not also find by
    // introspection.
    IDispatch* object = resolve(a.at(0).value<QDBusObjectPath>().path(), err);
    if (!object)
        return m.createErrorReply(err.name, err.text);
    const QString name = a.at(1).toString();
    // An empty or overlong name is answered like one the object does not know, without asking the
    // object.
    if (name.isEmpty() || name.size() > kMaxNameLength)
        return m.createErrorReply(errorName(DISP_E_UNKNOWNNAME), errorText(DISP_E_UNKNOWNNAME, nullptr));
    DISPID id = DISPID_UNKNOWN;
    const HRESULT hr = object->GetIDsOfNames(name.toUtf8().constData(), &id);
    if (FAILED(hr))
        return m.createErrorReply(errorName(hr), errorText(hr, nullptr) + QStringLiteral(": ") + name);
    return m.createReply(QVariant(int(id)));
}

bool CDBusAutomationServer::Impl::run(IDispatch* object, DISPID id, WORD flags, const std::vector<CVariant>& args,
                                      VARTYPE type, QVariant& out, CallError& err)
{
    // The call may run an event loop (a message box) in which a client releases the
    // object: keep it alive until the call is over.
    object->AddRef();
    CVariant result;
    EXCEPINFO info;
    // Stands as the result if a scope returns without running the call, so the client gets an
    // error and not an empty success.
    HRESULT hr = E_FAIL;
    const auto call = [&] { hr = object->Invoke(id, flags, args, &result, &info); };
    // The scope surrounds the Invoke alone; the conversion of the result happens after it has
    // ended.
    if (scope)
        scope(call);
    else
        call();
    // May be the last reference, if the object was released while the call ran, so object is not
    // used below this line.
    object->Release();
    if (FAILED(hr)) {
        err = {errorName(hr), errorText(hr, &info)};
        return false;
    }
    // Brings the result to the type the introspection announced: a VT_I4 member that returned a
    // VT_I2 must answer "i" and not "n". VT_VARIANT members and callers that pass VT_EMPTY take
    // the value in whatever type it has.
    if (type != VT_VARIANT && type != VT_EMPTY && result.vt != type) {
        const HRESULT changed = result.ChangeType(type);
        if (FAILED(changed)) {
            err = {errorName(changed), errorText(changed, nullptr)};
            return false;
        }
    }
    if (!toDBus(result, out, err))
        return false;
    // The variant wrapper is added here for VT_VARIANT members, so callers must not wrap such a
    // result again.
    if (type == VT_VARIANT)
        out = QVariant::fromValue(QDBusVariant(out));
    return true;
}

// Serves both Invoke and InvokeId: the two differ in how the second argument becomes a dispatch id
// and share the rest.
QDBusMessage CDBusAutomationServer::Impl::invoke(const QDBusMessage& m, bool byName)
{
    CallError err;
    const QList<QVariant> a = m.arguments();
    IDispatch* object = resolve(a.at(0).value<QDBusObjectPath>().path(), err);
    if (!object)
        return m.createErrorReply(err.name, err.text);

    DISPID id = DISPID_UNKNOWN;
    if (byName) {
        const QString name = a.at(1).toString();
        if (name.isEmpty() || name.size() > kMaxNameLength)
            return m.createErrorReply(errorName(DISP_E_UNKNOWNNAME), errorText(DISP_E_UNKNOWNNAME, nullptr));
        const HRESULT hr = object->GetIDsOfNames(name.toUtf8().constData(), &id);
        if (FAILED(hr))
            return m.createErrorReply(errorName(hr), errorText(hr, nullptr) + QStringLiteral(": ") + name);
    } else {
        // The id goes on as the client gave it; whether the object has such a member is for its
        // Invoke to say.
        id = a.at(1).toInt();
    }
    const int flags = a.at(2).toInt();
    const int known = DISPATCH_METHOD | DISPATCH_PROPERTYGET | DISPATCH_PROPERTYPUT;
    // At least one known flag must be set and no other bit. The test on the sign comes with it
    // because the bus carries the flags as a signed integer, while run takes a WORD.
    if (flags <= 0 || (flags & ~known))
        return m.createErrorReply(kInvalidArgs, QStringLiteral("Bad invoke flags %1").arg(flags));

    std::vector<CVariant> args;
    // All arguments are converted before the member runs, so a bad one cannot leave a call half
    // done.
    if (!readArgs(a.at(3), args, err))
        return m.createErrorReply(err.name, err.text);
    QVariant out;
    // VT_EMPTY asks run for the value as it is. It is wrapped below, since this method always
    // answers with one variant; a member without a result answers with a variant holding an empty
    // list.
    if (!run(object, id, WORD(flags), args, VT_EMPTY, out, err))
        return m.createErrorReply(err.name, err.text);
    return m.createReply(QVariant::fromValue(QDBusVariant(out)));
}

// Serves a call made directly on an object's path, where the D-Bus member name is the dispatch
// member's name. Unlike Invoke, it answers with the member's declared type and not with a variant
// around it.
QDBusMessage CDBusAutomationServer::Impl::callMember(const QDBusMessage& m, IDispatch* object)
{
    const CDispatchMap* map = mapOf(object);
    if (!map)
        return m.createErrorReply(QDBusError::UnknownMethod, QStringLiteral("No such method ") + m.member());
    // A call without an interface is accepted; a given one must be this object's kind.
    if (!m.interface().isEmpty() && m.interface() != interfaceOf(*map))
        return m.createErrorReply(QDBusError::UnknownInterface, QStringLiteral("No such interface ") + m.interface());
    const QByteArray name = m.member().toUtf8();
    const DISPID id = map->find(name.constData());
    if (id == DISPID_UNKNOWN)
        return m.createErrorReply(QDBusError::UnknownMethod, QStringLiteral("No member %1 in %2")
                                                                 .arg(m.member(), interfaceOf(*map)));
    const CDispatchEntry* e = map->entry(id);
    CallError err;
    const QList<QVariant> given = m.arguments();
    // Each argument of the message is one value here, so the bound is on the message's own list,
    // where readArgs bounds the array inside one argument.
    if (given.size() > kMaxArgs)
        return m.createErrorReply(kInvalidArgs, QStringLiteral("More than %1 arguments").arg(kMaxArgs));
    std::vector<QVariant> values;
    values.reserve(std::size_t(given.size()));
    // A parameter announced as "v" arrives in a variant wrapper. One layer is taken off, as
    // readValue accepts plain values and object paths alone.
    for (const QVariant& v : given)
        values.push_back(v.metaType() == QMetaType::fromType<QDBusVariant>() ? v.value<QDBusVariant>().variant() : v);
    std::vector<CVariant> args;
    if (!readValues(values, args, err))
        return m.createErrorReply(err.name, err.text);
    // A property called by name reads it, as a client that calls or reads at once expects.
    const WORD flags = e->kind == DispKind::property ? WORD(DISPATCH_METHOD | DISPATCH_PROPERTYGET) : DISPATCH_METHOD;
    QVariant out;
    if (!run(object, id, flags, args, e->type, out, err))
        return m.createErrorReply(err.name, err.text);
    // Without a declared result the reply is empty, as the introspection promised, and the empty
    // list run made for it is dropped.
    return e->type == VT_EMPTY ? m.createReply() : m.createReply(out);
}

QDBusMessage CDBusAutomationServer::Impl::properties(const QDBusMessage& m, IDispatch* object)
{
    const CDispatchMap* map = mapOf(object);
    const QString member = m.member();
    const QList<QVariant> a = m.arguments();
    // Picks the signature by method name; null means the interface has no such method. Once the
    // signature matches, the fixed positions read from the list below exist.
    const char* signature = member == QLatin1String("Get")      ? "ss"
                            : member == QLatin1String("Set")    ? "ssv"
                            : member == QLatin1String("GetAll") ? "s"
                                                                : nullptr;
    if (!signature)
        return m.createErrorReply(QDBusError::UnknownMethod, QStringLiteral("No such method ") + member);
    if (m.signature() != QLatin1String(signature))
        return m.createErrorReply(QDBusError::InvalidArgs,
                                  QStringLiteral("%1 takes (%2), not (%3)").arg(member, QLatin1String(signature),
                                                                                m.signature()));
    const QString iface = a.at(0).toString();
    // An empty interface name stands for the object's only one. An object without a dispatch map
    // has no properties to offer under any name.
    if (!map || (!iface.isEmpty() && iface != interfaceOf(*map)))
        return m.createErrorReply(QDBusError::UnknownInterface, QStringLiteral("No such interface ") + iface);
    CallError err;
    if (member == QLatin1String("GetAll")) {
        // Every property as Get answers it, objects included (a property that makes a
        // new object at each read hands this caller one, as Get does); a property
        // whose read Get refuses (a value that cannot leave the program) is left out.
        QVariantMap all;
        // Reads the properties one after the other through run, so each read may have the same
        // effects as a Get.
        for (DISPID id = 1; id <= map->size(); ++id) {
            const CDispatchEntry* e = map->entry(id);
            if (e->kind != DispKind::property)
                continue;
            QVariant value;
            if (!run(object, id, DISPATCH_PROPERTYGET, {}, e->type, value, err))
                continue;
            // The a{sv} reply puts a variant around each value by itself, so the wrapper run adds
            // for a VT_VARIANT property comes off; otherwise the client would find a variant
            // inside a variant.
            if (value.metaType() == QMetaType::fromType<QDBusVariant>())
                value = value.value<QDBusVariant>().variant();
            all.insert(QString::fromUtf8(e->name.c_str()), value);
        }
        return m.createReply(QVariant::fromValue(all));
    }
    const QByteArray name = a.at(1).toString().toUtf8();
    const DISPID id = map->find(name.constData());
    const CDispatchEntry* e = map->entry(id);
    // A method's name is refused in the same way as an unknown one, since methods are not reached
    // through this interface.
    if (!e || e->kind != DispKind::property)
        return m.createErrorReply(QDBusError::UnknownProperty, QStringLiteral("No property %1 in %2")
                                                                   .arg(a.at(1).toString(), interfaceOf(*map)));
    QVariant out;
    if (member == QLatin1String("Get")) {
        if (!run(object, id, DISPATCH_PROPERTYGET, {}, e->type, out, err))
            return m.createErrorReply(err.name, err.text);
        // The reply to Get is one variant whatever the property's type. A VT_VARIANT property
        // comes out of run wrapped already.
        if (e->type != VT_VARIANT)
            out = QVariant::fromValue(QDBusVariant(out));
        return m.createReply(out);
    }
    if (!e->put)
        return m.createErrorReply(QDBusError::PropertyReadOnly, QStringLiteral("%1 cannot be written")
                                                                    .arg(a.at(1).toString()));
    std::vector<CVariant> args;
    // Set carries its value in a variant. The contents are taken out and converted like a call's
    // single argument, so the same limits on type and length hold.
    if (!readValues({a.at(2).value<QDBusVariant>().variant()}, args, err))
        return m.createErrorReply(err.name, err.text);
    // VT_EMPTY because a put has no result to convert; out is not sent.
    if (!run(object, id, DISPATCH_PROPERTYPUT, args, VT_EMPTY, out, err))
        return m.createErrorReply(err.name, err.text);
    return m.createReply();
}

QDBusMessage CDBusAutomationServer::Impl::release(const QDBusMessage& m)
{
    // The lookup is repeated in drop, which clientGone calls as well.
    const QString path = m.arguments().at(0).value<QDBusObjectPath>().path();
    const auto it = m_objects.find(path);
    if (it == m_objects.end())
        return m.createErrorReply(kErrorPrefix + QStringLiteral("UnknownObject"), QStringLiteral("No object %1").arg(path));
    if (it->second.named)
        return m.createErrorReply(kInvalidArgs, QStringLiteral("%1 belongs to the program").arg(path));
    // Nobody counts how often a path was handed out: one Release ends it, also for a client that
    // was handed the same path five times.
    drop(path);
    return m.createReply();
}

// Turns a path from outside into an object. Finding it in the table is the one way to get a
// pointer, so a path that was released or made up fails here, and err is filled in for the reply.
IDispatch* CDBusAutomationServer::Impl::resolve(const QString& path, CallError& err) const
{
    const auto it = m_objects.find(path);
    if (it != m_objects.end())
        return it->second.object;
    err = {kErrorPrefix + QStringLiteral("UnknownObject"), QStringLiteral("No object %1").arg(path)};
    return nullptr;
}

QString CDBusAutomationServer::Impl::hand(IDispatch* object)
{
    // D-Bus object paths cannot be null, so "/" stands for no object; readValue turns it back into
    // a null object on the way in.
    if (!object)
        return QStringLiteral("/");
    const auto known = m_paths.find(object);
    if (known != m_paths.end()) {
        object->Release();  // the path already holds its one reference
        // The object may be known from another client's call, so the present caller is added to
        // the holders too. For one of the program's named objects this does nothing.
        holdFor(known->second);
        return known->second;
    }
    // The first object handed out lives at obj/1, the next new one at obj/2.
    const QString path = QString::fromLatin1(kObjectPath) + QLatin1Char('/') + kHandedOut + QLatin1Char('/') +
                         QString::number(m_next++);
    Exported e;
    // No AddRef: the reference that came in becomes the table's.
    e.object = object;
    m_objects[path] = e;
    m_paths[object] = path;
    holdFor(path);
    return path;
}

void CDBusAutomationServer::Impl::holdFor(const QString& path)
{
    const auto it = m_objects.find(path);
    // Named objects live until the program takes them back, and outside a client's call there is
    // nobody to record as holder.
    if (it == m_objects.end() || it->second.named || m_caller.isEmpty())
        return;
    // Both are sets, so handing a client the same path again changes nothing.
    it->second.holders.insert(m_caller);
    m_held[m_caller].insert(path);
}

// Ends a handed-out path for all its holders at once. The path passed in must be the caller's own
// string and not one inside m_held or m_objects, since entries of both are erased while it is
// still in use.
void CDBusAutomationServer::Impl::drop(const QString& path)
{
    const auto it = m_objects.find(path);
    if (it == m_objects.end() || it->second.named)
        return;
    // Kept aside, as the table entry is erased before the release.
    IDispatch* object = it->second.object;
    for (const QString& client : it->second.holders) {
        const auto held = m_held.find(client);
        if (held == m_held.end())
            continue;
        held->second.erase(path);
        // Empty sets are removed, so m_held lists just the clients that hold something.
        if (held->second.empty())
            m_held.erase(held);
    }
    m_paths.erase(object);
    m_objects.erase(it);
    object->Release();  // last: its destructor may call back into the server
}

// Runs when a watched client leaves the bus. It forgets the user check and takes the client off
// each path it held, dropping those that nobody else holds.
void CDBusAutomationServer::Impl::clientGone(const QString& sender)
{
    m_verified.erase(sender);
    if (m_watcher)
        m_watcher->removeWatchedService(sender);
    const auto held = m_held.find(sender);
    if (held == m_held.end())
        return;
    // Moved out and erased first, because drop edits m_held and a destructor it triggers may call
    // back; the loop then walks a set nothing else touches.
    const std::set<QString> paths = std::move(held->second);
    m_held.erase(held);
    // A path another client was handed as well stays for that one.
    for (const QString& path : paths) {
        // Looked up afresh in each round, since dropping an earlier path may have removed this one
        // as well.
        const auto it = m_objects.find(path);
        if (it == m_objects.end())
            continue;
        it->second.holders.erase(sender);
        // If :1.5 and :1.7 both hold obj/3, it survives the departure of :1.5 with :1.7 as its
        // holder and is dropped when :1.7 leaves.
        if (it->second.holders.empty())
            drop(path);
    }
}

bool CDBusAutomationServer::Impl::readArgs(const QVariant& list, std::vector<CVariant>& out, CallError& err) const
{
    std::vector<QVariant> values;
    // The array may come still packed, to be read element by element, or already unpacked into a
    // list. Both ways end in the same vector of bare values.
    if (list.metaType() == QMetaType::fromType<QDBusArgument>()) {
        const QDBusArgument arg = list.value<QDBusArgument>();
        arg.beginArray();
        while (!arg.atEnd()) {
            // Stops before a 33rd element is unpacked. The test after the loop tells the cases
            // apart: exactly 32 elements leave the array at its end, while 33 or more do not and
            // are refused.
            if (int(values.size()) >= kMaxArgs)
                break;
            QDBusVariant v;
            arg >> v;
            values.push_back(v.variant());
        }
        if (!arg.atEnd()) {
            err = {kInvalidArgs, QStringLiteral("More than %1 arguments").arg(kMaxArgs)};
            return false;
        }
        arg.endArray();
    } else {
        const QVariantList items = list.toList();
        if (items.size() > kMaxArgs) {
            err = {kInvalidArgs, QStringLiteral("More than %1 arguments").arg(kMaxArgs)};
            return false;
        }
        // A list's items may still have their variant wrapper; one layer is removed, as the packed
        // form does above.
        for (const QVariant& item : items)
            values.push_back(item.metaType() == QMetaType::fromType<QDBusVariant>() ? item.value<QDBusVariant>().variant()
                                                                                     : item);
    }
    return readValues(values, out, err);
}

bool CDBusAutomationServer::Impl::readValues(const std::vector<QVariant>& values, std::vector<CVariant>& out,
                                             CallError& err) const
{
    // After a failure out holds the values before the bad one, so a caller must give up and not
    // use it.
    out.clear();
    out.reserve(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        CVariant v;
        if (!readValue(values[i], v, err)) {
            // Counted from 1 for the reader, like the argument number in errorText.
            err.text += QStringLiteral(" (argument %1)").arg(i + 1);
            return false;
        }
        out.push_back(std::move(v));
    }
    return true;
}

bool CDBusAutomationServer::Impl::readValue(const QVariant& value, CVariant& out, CallError& err) const
{
    const QMetaType t = value.metaType();
    // The wider integers all become VT_I4, so they must fit 32 signed bits. The lower bound is
    // -2147483648; a value outside is an overflow error and is not cut down.
    auto integer = [&](qint64 n) {
        if (n < -2147483647LL - 1 || n > 2147483647LL) {
            err = {errorName(DISP_E_OVERFLOW), QStringLiteral("Integer out of range")};
            return false;
        }
        out = CVariant(std::int32_t(n));
        return true;
    };
    switch (t.id()) {
    case QMetaType::Bool: out = CVariant(value.toBool()); return true;
    case QMetaType::Short: out = CVariant(std::int16_t(value.value<short>())); return true;
    case QMetaType::Int: out = CVariant(std::int32_t(value.toInt())); return true;
    case QMetaType::UChar: return integer(value.value<uchar>());
    case QMetaType::UShort: return integer(value.value<ushort>());
    // An unsigned 3000000000 is refused as an overflow, where a plain cast would have made it
    // negative.
    case QMetaType::UInt: return integer(value.toUInt());
    case QMetaType::LongLong: return integer(value.toLongLong());
    case QMetaType::ULongLong: {
        const qulonglong n = value.toULongLong();
        // Tested while still unsigned: as a signed number 18446744073709551615 would be -1 and
        // pass. Anything too large is replaced by 2147483648, which the range check then refuses
        // with its usual error.
        return n > 2147483647ULL ? integer(2147483648LL) : integer(qint64(n));
    }
    case QMetaType::Double: out = CVariant(value.toDouble()); return true;
    case QMetaType::QString: {
        const QString s = value.toString();
        // Checked before the conversion to UTF-8, which would make a second copy of the text and
        // can take up to three bytes for each unit counted here.
        if (s.size() > kMaxStringLength) {
            err = {kInvalidArgs, QStringLiteral("String too long")};
            return false;
        }
        out = CVariant(CString(s.toUtf8().toStdString()));
        return true;
    }
    default: break;
    }
    // This type's id is assigned when the program runs, so it cannot be a case of the switch
    // above.
    if (t == QMetaType::fromType<QDBusObjectPath>()) {
        const QString path = value.value<QDBusObjectPath>().path();
        if (path == QLatin1String("/")) {
            // The cast picks the constructor for objects, giving an object variant that holds
            // null.
            out = CVariant(static_cast<IDispatch*>(nullptr));
            return true;
        }
        IDispatch* object = resolve(path, err);
        if (!object)
            return false;
        out = CVariant(object);  // adds a reference for the call
        return true;
    }
    // Arrays, structures and a variant inside a variant end here: callers take off one wrapper,
    // and nothing below that is unpacked.
    err = {kInvalidArgs, QStringLiteral("Unsupported value type %1").arg(QString::fromLatin1(t.name()))};
    return false;
}

// The counterpart of readValue. It is not const because sending out an object may create a path
// for it and record the caller as its holder.
bool CDBusAutomationServer::Impl::toDBus(const CVariant& value, QVariant& out, CallError& err)
{
    switch (value.vt) {
    case VT_EMPTY:
    // D-Bus has no value for nothing, so an empty list stands for it.
    case VT_NULL: out = QVariant::fromValue(QVariantList()); return true;
    case VT_I2: out = QVariant::fromValue(short(value.iVal)); return true;
    case VT_I4: out = QVariant(int(value.lVal)); return true;
    case VT_R4: out = QVariant(double(value.fltVal)); return true;
    case VT_R8: out = QVariant(value.dblVal); return true;
    // Any value but zero is true, including the -1 automation uses for it.
    case VT_BOOL: out = QVariant(value.boolVal != 0); return true;
    case VT_BSTR:
        // The length comes from the string itself and not from a terminating zero, so text with a
        // zero inside goes out whole. A null string goes out as empty text.
        out = QVariant(QString::fromUtf8(value.bstrVal ? value.bstrVal : "", int(SysStringLen(value.bstrVal))));
        return true;
    case VT_DISPATCH:
        // value keeps its own reference and gives it up later, so the path needs one of its own.
        // For a null object hand returns "/".
        if (value.pdispVal)
            value.pdispVal->AddRef();  // the path takes this reference
        out = QVariant::fromValue(QDBusObjectPath(hand(value.pdispVal)));
        return true;
    // Types without a case, by-reference ones among them, are refused and not approximated.
    default:
        err = {errorName(DISP_E_BADVARTYPE),
               QStringLiteral("The result (variant type 0x%1) cannot leave the program").arg(value.vt, 4, 16,
                                                                                              QLatin1Char('0'))};
        return false;
    }
}

// ---- public face ----

CDBusAutomationServer::CDBusAutomationServer() : m_impl(std::make_unique<Impl>()) {}

// Defined here because destroying the unique_ptr needs the complete Impl, which this file alone
// has.
CDBusAutomationServer::~CDBusAutomationServer() = default;

bool CDBusAutomationServer::start(const char* serviceName)
{
    // The session bus connection is shared within the process, so no private name is passed and
    // stop leaves it open.
    return m_impl->start(QDBusConnection::sessionBus(), QString::fromUtf8(serviceName), QString());
}

bool CDBusAutomationServer::startOnBus(const char* address, const char* serviceName)
{
    const QString a = QString::fromUtf8(address ? address : "");
    // A null address has become an empty string by now and is refused with the rest. The check
    // comes before the connection, so a refused address is never contacted.
    if (!a.startsWith(QLatin1String("unix:"))) {
        m_impl->lastError = "only a local (unix:) bus address is served";
        return false;
    }
    // Each attempt gets a new name, "zar-automation-1" and so on, because Qt returns the existing
    // connection when a name is already in use.
    static int connections = 0;
    const QString name = QStringLiteral("zar-automation-%1").arg(++connections);
    return m_impl->start(QDBusConnection::connectToBus(a, name), QString::fromUtf8(serviceName), name);
}

void CDBusAutomationServer::stop()
{
    m_impl->stop();
}

bool CDBusAutomationServer::isRunning() const
{
    return m_impl->running();
}

CString CDBusAutomationServer::lastError() const
{
    return m_impl->lastError;
}

CString CDBusAutomationServer::exportObject(const char* name, IDispatch* object)
{
    // A bad name, a taken one and an object that already has a path look the same to the caller:
    // an empty string.
    if (!validObjectName(name))
        return CString();
    return CString(m_impl->exportNamed(QString::fromUtf8(name), object).toUtf8().toStdString());
}

void CDBusAutomationServer::unexportObject(const char* name)
{
    // A name that fails the check cannot have been exported, so it is ignored.
    if (validObjectName(name))
        m_impl->unexportNamed(QString::fromUtf8(name));
}

void CDBusAutomationServer::setCallScope(CallScope scope)
{
    // Applies from the next member call on; an empty scope makes run call the member directly.
    m_impl->scope = std::move(scope);
}

int CDBusAutomationServer::exportedCount() const
{
    // Counts the program's named objects and the handed-out ones together.
    return m_impl->count();
}
