// The automation server on the D-Bus session bus: other programs of the same
// user reach this program's dispatch objects, service "org.toskzar.ToskZAR".
//
// The root object "/org/toskzar/ToskZAR", interface "org.toskzar.Automation":
//     CreateObject(s progID) -> o        an object of a registered class
//     GetActiveObject(s progID) -> o     the running object of that class
//     GetIDsOfNames(o object, s name) -> i
//     Invoke(o object, s member, i flags, av args) -> v
//     InvokeId(o object, i dispid, i flags, av args) -> v
//     Release(o object)                  the object's path ends
// Every object has a path of its own: the program's objects under their names
// ("/org/toskzar/ToskZAR/Document/Canvas"), objects handed out to clients at
// "/org/toskzar/ToskZAR/obj/<n>"; the path "/" is an empty dispatch, and a path
// passed as an argument is the object again. A handed-out path serves every
// client of the bus until a client releases it, the clients it was handed to
// have all left the bus, or the service ends.
//
// On its own path an object answers its members directly, in the interface
// "org.toskzar.ToskZAR.<kind>" (the kind its dispatch map names): methods with
// their D-Bus types (float and double "d", short "n", long "i", BOOL "b",
// string "s", object "o", VARIANT "v"), properties through
// org.freedesktop.DBus.Properties; org.freedesktop.DBus.Introspectable lists
// them and the paths below, org.freedesktop.DBus.Peer answers Ping.
//
// Argument values are D-Bus booleans, integers, doubles, strings and object
// paths, converted to the member's types. Through Invoke a call without a
// result answers an empty array of variants. Failures answer D-Bus errors
// "org.toskzar.Automation.Error.<kind>" with the description of the failure.
#pragma once

#include "platform/Dispatch.h"
#include "platform/String.h"

#include <functional>
#include <memory>

class CDBusAutomationServer {
public:
    static constexpr const char* kServiceName = "org.toskzar.ToskZAR";
    static constexpr const char* kObjectPath = "/org/toskzar/ToskZAR";
    static constexpr const char* kInterface = "org.toskzar.Automation";

    CDBusAutomationServer();
    ~CDBusAutomationServer();
    CDBusAutomationServer(const CDBusAutomationServer&) = delete;
    CDBusAutomationServer& operator=(const CDBusAutomationServer&) = delete;

    // Serves on the user's session bus under serviceName; false (see
    // lastError) when there is no session bus or the name is taken.
    bool start(const char* serviceName = kServiceName);
    // Serves on the bus at a local (unix:) address: a private bus of a test.
    bool startOnBus(const char* address, const char* serviceName = kServiceName);
    // Gives up the name and every object path, releasing the objects.
    void stop();
    bool isRunning() const;
    CString lastError() const;

    // An object every client may use, at kObjectPath + "/" + name (segments
    // of letters, digits and '_' joined by '/', the first not "obj"). The
    // server keeps a reference until unexportObject or stop, so an object
    // embedded in another (the document's) must be unexported before its
    // owner goes. Returns the path, or empty when the name is unusable or
    // taken.
    CString exportObject(const char* name, IDispatch* object);
    void unexportObject(const char* name);
    // How many object paths exist (named and handed-out ones).
    int exportedCount() const;
    // Runs around every member call a client makes, with the call inside it (the
    // program makes each call one step of its undo history); unset: the call alone.
    using CallScope = std::function<void(const std::function<void()>& call)>;
    void setCallScope(CallScope scope);

    class Impl;

private:
    std::unique_ptr<Impl> m_impl;
};
