// Creatable automation classes: a factory per class, known by its class
// identity and ProgID ("ToskZAR.Window"), the server registration that
// "RegServer"/"UnregServer" write into the settings, the running-object table
// and the application lock that keeps an automation server alive.
#pragma once

#include "platform/Dispatch.h"
#include "platform/String.h"
#include "platform/Unknown.h"

#include <functional>
#include <vector>

class CCmdTarget;

// ---- the application lock ----
// Held while a client keeps objects that need the program (every Window
// object holds it). When the last lock goes, the handler runs: a server
// started for automation ends then.
void AfxOleLockApp();
void AfxOleUnlockApp();
int afxOleLockCount();
bool AfxOleCanExitApp();
// nullptr removes the handler.
void setAppUnlockedHandler(std::function<void()> handler);

// One creatable class. Factories are usually static objects of the file that
// holds the class; they join the list of factories when built and leave it
// when destroyed.
class COleObjectFactory {
public:
    // create makes an object with automation enabled and its one reference.
    using Creator = std::function<CCmdTarget*()>;

    // multiInstance: every object for an outside client needs its own copy of
    // the program, so the factory stops serving after one object (it is
    // revoked after the first CreateObject). false: this program serves every
    // client's request.
    COleObjectFactory(const CLSID& clsid, const char* progID, Creator create, bool multiInstance = false);
    ~COleObjectFactory();
    COleObjectFactory(const COleObjectFactory&) = delete;
    COleObjectFactory& operator=(const COleObjectFactory&) = delete;

    const CLSID& GetClassID() const { return m_clsid; }
    const CString& GetProgID() const { return m_progID; }
    bool IsMultiInstance() const { return m_multiInstance; }

    // Running registration: while registered, CreateObject serves requests for
    // the class (an outside client can only reach registered classes).
    bool Register();
    void Revoke();
    bool IsRegistered() const { return m_registered; }

    // A new object with one reference for the caller; E_OUTOFMEMORY (*out
    // null) when the creator gives nothing or an object without automation.
    HRESULT CreateInstance(IDispatch** out);

    // Writes (true) or removes (false) the class's entry in the server
    // registration: entry "Automation/<ProgID>" holds the class identity.
    bool UpdateRegistry(bool bRegister);

    static bool RegisterAll();
    static void RevokeAll();
    // Every factory's entry plus "Automation/Server", the command line that
    // starts this program as an automation server.
    static bool UpdateRegistryAll(bool bRegister);
    // The ProgID is matched in any case; null when no factory has it.
    static COleObjectFactory* FromProgID(const char* progID);
    static COleObjectFactory* FromClassID(const CLSID& clsid);
    static std::vector<COleObjectFactory*> factories();

private:
    CLSID m_clsid;
    CString m_progID;
    Creator m_create;
    bool m_multiInstance;
    bool m_registered = false;
};

// The class identity of a ProgID: a factory of this program first, then the
// server registration. CO_E_CLASSSTRING when the ProgID is unknown.
HRESULT CLSIDFromProgID(const char* progID, CLSID* clsid);
// Whether the server registration holds the ProgID (written by "RegServer").
bool isProgIDRegistered(const char* progID);

// Makes an object of a registered (running) class by ProgID: CO_E_CLASSSTRING
// for an unknown ProgID, REGDB_E_CLASSNOTREG when its factory is not
// registered. *out gets one reference for the caller.
HRESULT CreateObject(const char* progID, IDispatch** out);

// ---- the running-object table ----
// An object announced as the running instance of a class (the application's
// document, for instance). The table holds a reference until the object is
// revoked.
HRESULT RegisterActiveObject(IDispatch* object, const CLSID& clsid, DWORD* cookie);
HRESULT RevokeActiveObject(DWORD cookie);
// The object registered last for clsid, with a reference for the caller;
// MK_E_UNAVAILABLE when there is none.
HRESULT GetActiveObject(const CLSID& clsid, IDispatch** out);
// Empties the table (tests, shut-down).
void revokeAllActiveObjects();

// Registration switches of the command line: the text after the first '-' or
// '/' (or a later one) that is, to the end of the line and in any case,
// "RegServer" or "UnregServer". A switch followed by anything else is not one.
enum class ServerSwitch { none, regServer, unregServer };
ServerSwitch parseServerSwitch(const char* commandLine);
