// The automation server on the D-Bus session bus: other programs of the same
// user reach this program's dispatch objects through one bus object,
//   service  "org.toskzar.ToskZAR", path "/org/toskzar/ToskZAR",
//   interface "org.toskzar.Automation":
//     CreateObject(s progID) -> o        an object of a registered class
//     GetActiveObject(s progID) -> o     the running object of that class
//     GetIDsOfNames(o object, s name) -> i
//     Invoke(o object, s member, i flags, av args) -> v
//     InvokeId(o object, i dispid, i flags, av args) -> v
//     Release(o object)                  the client no longer needs it
// Objects travel as object paths: a dispatch result is given a path of its own
// ("/org/toskzar/ToskZAR/obj/<n>"), the path "/" is an empty dispatch, and a
// path passed in an argument list is the object again. Argument values are
// D-Bus booleans, integers, doubles, strings and object paths; a call without
// a result answers an empty array of variants. Failures answer D-Bus errors
// "org.toskzar.Automation.Error.<kind>" with the description of the failure.
#pragma once

#include "platform/Dispatch.h"
#include "platform/String.h"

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

    // An object every client may use, at kObjectPath + "/" + name (letters,
    // digits and '_'). The server keeps a reference until unexportObject or
    // stop, so an object embedded in another (the document's) must be
    // unexported before its owner goes. Returns the path, or empty when the
    // name is unusable or taken.
    CString exportObject(const char* name, IDispatch* object);
    void unexportObject(const char* name);
    // How many object paths exist (named and handed-out ones).
    int exportedCount() const;

    class Impl;

private:
    std::unique_ptr<Impl> m_impl;
};
