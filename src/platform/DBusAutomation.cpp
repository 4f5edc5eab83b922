// D-Bus side of the automation server. Every incoming call is checked before
// it reaches an object: the caller must run as this user, the signature must be
// the method's, flags must be known, argument lists are bounded and hold only
// plain values or paths of objects the caller was given. Outside input reaches
// nothing but GetIDsOfNames and Invoke of exported dispatch objects; in-process
// pointers (by-reference variants) never cross the bus in either direction.
#include "platform/DBusAutomation.h"

#include "platform/ClassFactory.h"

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

#include <cstring>
#include <map>
#include <set>

namespace {

constexpr int kMaxArgs = 32;
constexpr int kMaxNameLength = 256;
constexpr int kMaxStringLength = 1 << 20;

const QString kErrorPrefix = QStringLiteral("org.toskzar.Automation.Error.");
const QString kInvalidArgs = QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");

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
    case DISP_E_EXCEPTION: kind = "Exception"; break;
    case CTL_E_SETNOTSUPPORTED: kind = "SetNotSupported"; break;
    case CTL_E_GETNOTSUPPORTED: kind = "GetNotSupported"; break;
    case E_INVALIDARG: kind = "InvalidArg"; break;
    case CO_E_CLASSSTRING: kind = "UnknownClass"; break;
    case REGDB_E_CLASSNOTREG: kind = "ClassNotRegistered"; break;
    case CLASS_E_CLASSNOTAVAILABLE: kind = "ClassNotAvailable"; break;
    case MK_E_UNAVAILABLE: kind = "Unavailable"; break;
    default: break;
    }
    return kErrorPrefix + QLatin1String(kind);
}

QString errorText(HRESULT hr, const EXCEPINFO* info)
{
    QString text = QString::fromUtf8(info && !info->description.IsEmpty() ? info->description.c_str()
                                                                           : describeHresult(hr).c_str());
    text += QStringLiteral(" (0x%1)").arg(quint32(hr), 8, 16, QLatin1Char('0'));
    if (info && info->argError >= 0)
        text += QStringLiteral(" at argument %1").arg(info->argError + 1);
    return text;
}

bool validObjectName(const char* name)
{
    if (!name || !*name)
        return false;
    for (const char* p = name; *p; ++p) {
        const char c = *p;
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    }
    return std::strlen(name) <= std::size_t(kMaxNameLength);
}

const char* kIntrospection =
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

// A failed step of a call: the D-Bus error to answer with.
struct CallError {
    QString name;
    QString text;
};

}  // namespace

class CDBusAutomationServer::Impl : public QDBusVirtualObject {
public:
    ~Impl() override { stop(); }

    bool start(QDBusConnection connection, const QString& service, const QString& privateName);
    void stop();
    bool running() const { return m_running; }

    QString exportNamed(const QString& name, IDispatch* object);
    void unexportNamed(const QString& name);
    int count() const { return int(m_objects.size()); }

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

    CString lastError;

private:
    struct Exported {
        IDispatch* object = nullptr;  // one reference held by the server
        bool named = false;
        std::set<QString> holders;  // unique bus names of clients given the path
    };

    QDBusMessage dispatch(const QDBusMessage& m);
    QDBusMessage createOrGet(const QDBusMessage& m, bool create);
    QDBusMessage getIds(const QDBusMessage& m);
    QDBusMessage invoke(const QDBusMessage& m, bool byName);
    QDBusMessage release(const QDBusMessage& m);

    bool callerAllowed(const QString& sender);
    IDispatch* resolve(const QString& path, const QString& sender, CallError& err) const;
    // Takes over one reference of object; returns its path.
    QString hand(IDispatch* object, const QString& sender);
    void dropHolder(const QString& path, const QString& sender);
    void clientGone(const QString& sender);
    bool readArgs(const QVariant& list, const QString& sender, std::vector<CVariant>& out, CallError& err) const;
    bool readValue(const QVariant& value, const QString& sender, CVariant& out, CallError& err) const;
    bool toDBus(const CVariant& value, const QString& sender, QVariant& out, CallError& err);

    QDBusConnection m_connection{QString()};
    QString m_service;
    QString m_privateName;
    bool m_running = false;
    std::map<QString, Exported> m_objects;
    std::map<IDispatch*, QString> m_paths;
    std::set<QString> m_verified;  // callers whose user id was checked
    QDBusServiceWatcher* m_watcher = nullptr;
    quint64 m_next = 1;
};

bool CDBusAutomationServer::Impl::start(QDBusConnection connection, const QString& service,
                                        const QString& privateName)
{
    stop();
    m_privateName = privateName;
    if (!connection.isConnected()) {
        lastError = CString(("cannot connect to the bus: " + connection.lastError().message()).toUtf8().toStdString());
        if (!privateName.isEmpty())
            QDBusConnection::disconnectFromBus(privateName);
        m_privateName.clear();
        return false;
    }
    m_connection = connection;
    if (!m_connection.registerVirtualObject(QString::fromLatin1(kObjectPath), this,
                                            QDBusConnection::SubPath)) {
        lastError = "cannot register the automation object path";
        stop();
        return false;
    }
    if (!m_connection.registerService(service)) {
        lastError = CString(("cannot own the name " + service + ": " + m_connection.lastError().message())
                                .toUtf8()
                                .toStdString());
        m_connection.unregisterObject(QString::fromLatin1(kObjectPath), QDBusConnection::UnregisterTree);
        stop();
        return false;
    }
    m_service = service;
    m_watcher = new QDBusServiceWatcher(QString(), m_connection, QDBusServiceWatcher::WatchForUnregistration, this);
    QObject::connect(m_watcher, &QDBusServiceWatcher::serviceUnregistered, this,
                     [this](const QString& name) { clientGone(name); });
    m_running = true;
    return true;
}

void CDBusAutomationServer::Impl::stop()
{
    if (m_connection.isConnected()) {
        if (!m_service.isEmpty())
            m_connection.unregisterService(m_service);
        m_connection.unregisterObject(QString::fromLatin1(kObjectPath), QDBusConnection::UnregisterTree);
    }
    delete m_watcher;
    m_watcher = nullptr;
    std::map<QString, Exported> objects;
    objects.swap(m_objects);
    m_paths.clear();
    m_verified.clear();
    for (auto& [path, e] : objects)
        e.object->Release();
    m_connection = QDBusConnection(QString());
    if (!m_privateName.isEmpty())
        QDBusConnection::disconnectFromBus(m_privateName);
    m_privateName.clear();
    m_service.clear();
    m_running = false;
}

QString CDBusAutomationServer::Impl::exportNamed(const QString& name, IDispatch* object)
{
    const QString path = QString::fromLatin1(kObjectPath) + QLatin1Char('/') + name;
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
    if (it == m_objects.end() || !it->second.named)
        return;
    IDispatch* object = it->second.object;
    m_paths.erase(object);
    m_objects.erase(it);
    object->Release();
}

QString CDBusAutomationServer::Impl::introspect(const QString& path) const
{
    if (path == QLatin1String(kObjectPath))
        return QString::fromLatin1(kIntrospection);
    // An object's own path describes its members for tools that list them: each
    // member with its dispatch id, kind and parameter types. They are called through
    // the automation interface above, with the path as the object.
    const auto it = m_objects.find(path);
    const CCmdTarget* target = it == m_objects.end() ? nullptr : CCmdTarget::FromIDispatch(it->second.object);
    const CDispatchMap* map = target ? target->dispatchMap() : nullptr;
    if (!map)
        return QString();
    QString xml = QStringLiteral("  <interface name=\"%1.Members\">\n").arg(QLatin1String(kInterface));
    for (DISPID id = 1; id <= map->size(); ++id) {
        const CDispatchEntry* e = map->entry(id);
        xml += QStringLiteral("    <method name=\"%1\">").arg(QString::fromUtf8(e->name.c_str()).toHtmlEscaped());
        xml += QStringLiteral("<annotation name=\"%1.DispId\" value=\"%2\"/>").arg(QLatin1String(kInterface)).arg(id);
        xml += QStringLiteral("<annotation name=\"%1.Kind\" value=\"%2\"/>")
                   .arg(QLatin1String(kInterface),
                        e->kind == DispKind::property ? (e->put ? QStringLiteral("property")
                                                                : QStringLiteral("read-only property"))
                                                      : QStringLiteral("method"));
        for (std::size_t i = 0; i < e->params.size(); ++i)
            xml += QStringLiteral("<arg name=\"arg%1\" type=\"v\" direction=\"in\"/>").arg(i + 1);
        if (e->type != VT_EMPTY)
            xml += QStringLiteral("<arg name=\"result\" type=\"v\" direction=\"out\"/>");
        xml += QStringLiteral("</method>\n");
    }
    return xml + QStringLiteral("  </interface>\n");
}

bool CDBusAutomationServer::Impl::handleMessage(const QDBusMessage& message, const QDBusConnection& connection)
{
    if (message.type() != QDBusMessage::MethodCallMessage)
        return false;
    // The bus library answers the standard introspection from introspect().
    if (message.interface() == QLatin1String("org.freedesktop.DBus.Introspectable"))
        return false;
    QDBusMessage reply = dispatch(message);
    if (!message.isReplyRequired())
        return true;
    QDBusConnection(connection).send(reply);
    return true;
}

QDBusMessage CDBusAutomationServer::Impl::dispatch(const QDBusMessage& m)
{
    if (m.path() != QLatin1String(kObjectPath))
        return m.createErrorReply(QDBusError::UnknownObject,
                                  QStringLiteral("Call the methods on %1").arg(QLatin1String(kObjectPath)));
    if (!m.interface().isEmpty() && m.interface() != QLatin1String(kInterface))
        return m.createErrorReply(QDBusError::UnknownInterface, QStringLiteral("No such interface ") + m.interface());
    if (!callerAllowed(m.service()))
        return m.createErrorReply(QDBusError::AccessDenied, QStringLiteral("Caller runs as another user"));

    struct Method {
        const char* name;
        const char* signature;
    };
    static const Method methods[] = {{"CreateObject", "s"}, {"GetActiveObject", "s"}, {"GetIDsOfNames", "os"},
                                     {"Invoke", "osiav"},   {"InvokeId", "oiiav"},     {"Release", "o"}};
    for (const Method& method : methods) {
        if (m.member() != QLatin1String(method.name))
            continue;
        if (m.signature() != QLatin1String(method.signature))
            return m.createErrorReply(QDBusError::InvalidArgs, QStringLiteral("%1 takes (%2), not (%3)")
                                                                    .arg(m.member(), QLatin1String(method.signature),
                                                                         m.signature()));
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

bool CDBusAutomationServer::Impl::callerAllowed(const QString& sender)
{
    if (sender.isEmpty())
        return false;
    if (m_verified.count(sender))
        return true;
    QDBusConnectionInterface* bus = m_connection.interface();
    if (!bus)
        return false;
    const QDBusReply<uint> uid = bus->serviceUid(sender);
    if (!uid.isValid() || uid.value() != uint(::getuid()))
        return false;
    m_verified.insert(sender);
    if (m_watcher)
        m_watcher->addWatchedService(sender);
    return true;
}

QDBusMessage CDBusAutomationServer::Impl::createOrGet(const QDBusMessage& m, bool create)
{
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
        hr = CLSIDFromProgID(id.constData(), &clsid);
        if (SUCCEEDED(hr))
            hr = GetActiveObject(clsid, &object);
    }
    if (FAILED(hr))
        return m.createErrorReply(errorName(hr), errorText(hr, nullptr) + QStringLiteral(": ") + progID);
    return m.createReply(QVariant::fromValue(QDBusObjectPath(hand(object, m.service()))));
}

QDBusMessage CDBusAutomationServer::Impl::getIds(const QDBusMessage& m)
{
    CallError err;
    const QList<QVariant> a = m.arguments();
    IDispatch* object = resolve(a.at(0).value<QDBusObjectPath>().path(), m.service(), err);
    if (!object)
        return m.createErrorReply(err.name, err.text);
    const QString name = a.at(1).toString();
    if (name.isEmpty() || name.size() > kMaxNameLength)
        return m.createErrorReply(errorName(DISP_E_UNKNOWNNAME), errorText(DISP_E_UNKNOWNNAME, nullptr));
    DISPID id = DISPID_UNKNOWN;
    const HRESULT hr = object->GetIDsOfNames(name.toUtf8().constData(), &id);
    if (FAILED(hr))
        return m.createErrorReply(errorName(hr), errorText(hr, nullptr) + QStringLiteral(": ") + name);
    return m.createReply(QVariant(int(id)));
}

QDBusMessage CDBusAutomationServer::Impl::invoke(const QDBusMessage& m, bool byName)
{
    CallError err;
    const QList<QVariant> a = m.arguments();
    const QString sender = m.service();
    IDispatch* object = resolve(a.at(0).value<QDBusObjectPath>().path(), sender, err);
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
        id = a.at(1).toInt();
    }
    const int flags = a.at(2).toInt();
    const int known = DISPATCH_METHOD | DISPATCH_PROPERTYGET | DISPATCH_PROPERTYPUT;
    if (flags <= 0 || (flags & ~known))
        return m.createErrorReply(kInvalidArgs, QStringLiteral("Bad invoke flags %1").arg(flags));

    std::vector<CVariant> args;
    if (!readArgs(a.at(3), sender, args, err))
        return m.createErrorReply(err.name, err.text);

    // The call may run an event loop (a message box) in which this client
    // releases the object: keep it alive until the call is over.
    object->AddRef();
    CVariant result;
    EXCEPINFO info;
    const HRESULT hr = object->Invoke(id, WORD(flags), args, &result, &info);
    object->Release();
    if (FAILED(hr))
        return m.createErrorReply(errorName(hr), errorText(hr, &info));
    QVariant out;
    if (!toDBus(result, sender, out, err))
        return m.createErrorReply(err.name, err.text);
    return m.createReply(QVariant::fromValue(QDBusVariant(out)));
}

QDBusMessage CDBusAutomationServer::Impl::release(const QDBusMessage& m)
{
    const QString path = m.arguments().at(0).value<QDBusObjectPath>().path();
    const auto it = m_objects.find(path);
    if (it == m_objects.end() || !it->second.holders.count(m.service())) {
        if (it != m_objects.end() && it->second.named)
            return m.createErrorReply(kInvalidArgs, QStringLiteral("%1 belongs to the program").arg(path));
        return m.createErrorReply(kErrorPrefix + QStringLiteral("UnknownObject"),
                                  QStringLiteral("No object %1 of this client").arg(path));
    }
    dropHolder(path, m.service());
    return m.createReply();
}

IDispatch* CDBusAutomationServer::Impl::resolve(const QString& path, const QString& sender, CallError& err) const
{
    const auto it = m_objects.find(path);
    if (it != m_objects.end() && (it->second.named || it->second.holders.count(sender)))
        return it->second.object;
    err = {kErrorPrefix + QStringLiteral("UnknownObject"), QStringLiteral("No object %1 of this client").arg(path)};
    return nullptr;
}

QString CDBusAutomationServer::Impl::hand(IDispatch* object, const QString& sender)
{
    if (!object)
        return QStringLiteral("/");
    const auto known = m_paths.find(object);
    if (known != m_paths.end()) {
        Exported& e = m_objects[known->second];
        if (!e.named)
            e.holders.insert(sender);
        object->Release();  // the path already holds its one reference
        return known->second;
    }
    const QString path = QString::fromLatin1(kObjectPath) + QStringLiteral("/obj/") + QString::number(m_next++);
    Exported e;
    e.object = object;
    e.holders.insert(sender);
    m_objects[path] = e;
    m_paths[object] = path;
    return path;
}

void CDBusAutomationServer::Impl::dropHolder(const QString& path, const QString& sender)
{
    const auto it = m_objects.find(path);
    if (it == m_objects.end() || it->second.named)
        return;
    it->second.holders.erase(sender);
    if (!it->second.holders.empty())
        return;
    IDispatch* object = it->second.object;
    m_paths.erase(object);
    m_objects.erase(it);
    object->Release();  // last: its destructor may call back into the server
}

void CDBusAutomationServer::Impl::clientGone(const QString& sender)
{
    m_verified.erase(sender);
    if (m_watcher)
        m_watcher->removeWatchedService(sender);
    std::vector<QString> held;
    for (const auto& [path, e] : m_objects) {
        if (e.holders.count(sender))
            held.push_back(path);
    }
    for (const QString& path : held)
        dropHolder(path, sender);
}

bool CDBusAutomationServer::Impl::readArgs(const QVariant& list, const QString& sender, std::vector<CVariant>& out,
                                           CallError& err) const
{
    std::vector<QVariant> values;
    if (list.metaType() == QMetaType::fromType<QDBusArgument>()) {
        const QDBusArgument arg = list.value<QDBusArgument>();
        arg.beginArray();
        while (!arg.atEnd()) {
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
        for (const QVariant& item : items)
            values.push_back(item.metaType() == QMetaType::fromType<QDBusVariant>() ? item.value<QDBusVariant>().variant()
                                                                                     : item);
    }
    out.clear();
    out.reserve(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        CVariant v;
        if (!readValue(values[i], sender, v, err)) {
            err.text += QStringLiteral(" (argument %1)").arg(i + 1);
            return false;
        }
        out.push_back(std::move(v));
    }
    return true;
}

bool CDBusAutomationServer::Impl::readValue(const QVariant& value, const QString& sender, CVariant& out,
                                            CallError& err) const
{
    const QMetaType t = value.metaType();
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
    case QMetaType::UInt: return integer(value.toUInt());
    case QMetaType::LongLong: return integer(value.toLongLong());
    case QMetaType::ULongLong: {
        const qulonglong n = value.toULongLong();
        return n > 2147483647ULL ? integer(2147483648LL) : integer(qint64(n));
    }
    case QMetaType::Double: out = CVariant(value.toDouble()); return true;
    case QMetaType::QString: {
        const QString s = value.toString();
        if (s.size() > kMaxStringLength) {
            err = {kInvalidArgs, QStringLiteral("String too long")};
            return false;
        }
        out = CVariant(CString(s.toUtf8().toStdString()));
        return true;
    }
    default: break;
    }
    if (t == QMetaType::fromType<QDBusObjectPath>()) {
        const QString path = value.value<QDBusObjectPath>().path();
        if (path == QLatin1String("/")) {
            out = CVariant(static_cast<IDispatch*>(nullptr));
            return true;
        }
        IDispatch* object = resolve(path, sender, err);
        if (!object)
            return false;
        out = CVariant(object);  // adds a reference for the call
        return true;
    }
    err = {kInvalidArgs, QStringLiteral("Unsupported value type %1").arg(QString::fromLatin1(t.name()))};
    return false;
}

bool CDBusAutomationServer::Impl::toDBus(const CVariant& value, const QString& sender, QVariant& out, CallError& err)
{
    switch (value.vt) {
    case VT_EMPTY:
    case VT_NULL: out = QVariant::fromValue(QVariantList()); return true;
    case VT_I2: out = QVariant::fromValue(short(value.iVal)); return true;
    case VT_I4: out = QVariant(int(value.lVal)); return true;
    case VT_R4: out = QVariant(double(value.fltVal)); return true;
    case VT_R8: out = QVariant(value.dblVal); return true;
    case VT_BOOL: out = QVariant(value.boolVal != 0); return true;
    case VT_BSTR:
        out = QVariant(QString::fromUtf8(value.bstrVal ? value.bstrVal : "", int(SysStringLen(value.bstrVal))));
        return true;
    case VT_DISPATCH:
        if (value.pdispVal)
            value.pdispVal->AddRef();  // the path takes this reference
        out = QVariant::fromValue(QDBusObjectPath(hand(value.pdispVal, sender)));
        return true;
    default:
        err = {errorName(DISP_E_BADVARTYPE),
               QStringLiteral("The result (variant type 0x%1) cannot leave the program").arg(value.vt, 4, 16,
                                                                                              QLatin1Char('0'))};
        return false;
    }
}

// ---- public face ----

CDBusAutomationServer::CDBusAutomationServer() : m_impl(std::make_unique<Impl>()) {}

CDBusAutomationServer::~CDBusAutomationServer() = default;

bool CDBusAutomationServer::start(const char* serviceName)
{
    return m_impl->start(QDBusConnection::sessionBus(), QString::fromUtf8(serviceName), QString());
}

bool CDBusAutomationServer::startOnBus(const char* address, const char* serviceName)
{
    const QString a = QString::fromUtf8(address ? address : "");
    if (!a.startsWith(QLatin1String("unix:"))) {
        m_impl->lastError = "only a local (unix:) bus address is served";
        return false;
    }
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
    if (!validObjectName(name))
        return CString();
    return CString(m_impl->exportNamed(QString::fromUtf8(name), object).toUtf8().toStdString());
}

void CDBusAutomationServer::unexportObject(const char* name)
{
    if (validObjectName(name))
        m_impl->unexportNamed(QString::fromUtf8(name));
}

int CDBusAutomationServer::exportedCount() const
{
    return m_impl->count();
}
