// Factories, the server registration in the settings and the running-object
// table. Everything runs on the user-interface thread, as every automation call
// arrives through its event loop.
#include "platform/ClassFactory.h"

#include "platform/Settings.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

// The section holds one entry per ProgID with the class identity as text, and beside them the
// "Server" entry with a command line.
constexpr const char* kSection = "Automation";
constexpr const char* kServerEntry = "Server";

int g_locks = 0;
std::function<void()> g_unlocked;

// Built on first use, since a factory that is a static object may be constructed before this
// file's own statics. The list is complete before that factory's constructor ends, so it is also
// destroyed after it.
std::vector<COleObjectFactory*>& factoryList()
{
    static std::vector<COleObjectFactory*> list;
    return list;
}

struct ActiveObject {
    DWORD cookie;
    CLSID clsid;
    IDispatch* object;
};

std::vector<ActiveObject>& activeObjects()
{
    static std::vector<ActiveObject> table;
    return table;
}

// Cookies count up from 1, so a cookie variable still at 0 matches no entry until the counter
// wraps.
DWORD g_nextCookie = 1;

CString serverCommand()
{
    const QString exe = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
    return CString(exe.toUtf8().toStdString()) + " -Automation";
}

}  // namespace

// ---- application lock ----

void AfxOleLockApp()
{
    ++g_locks;
}

void AfxOleUnlockApp()
{
    // An unlock without a lock is ignored, so the count stays at zero or above and the handler
    // does not run a second time.
    if (g_locks == 0)
        return;
    if (--g_locks == 0 && g_unlocked) {
        auto handler = g_unlocked;  // the handler may replace itself
        handler();
    }
}

int afxOleLockCount()
{
    return g_locks;
}

bool AfxOleCanExitApp()
{
    return g_locks == 0;
}

void setAppUnlockedHandler(std::function<void()> handler)
{
    g_unlocked = std::move(handler);
}

// ---- factories ----

COleObjectFactory::COleObjectFactory(const CLSID& clsid, const char* progID, Creator create, bool multiInstance)
    : m_clsid(clsid), m_progID(progID), m_create(std::move(create)), m_multiInstance(multiInstance)
{
    factoryList().push_back(this);
}

COleObjectFactory::~COleObjectFactory()
{
    auto& list = factoryList();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

bool COleObjectFactory::Register()
{
    m_registered = true;
    return true;
}

void COleObjectFactory::Revoke()
{
    m_registered = false;
}

HRESULT COleObjectFactory::CreateInstance(IDispatch** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    CCmdTarget* object = m_create ? m_create() : nullptr;
    if (!object)
        return E_OUTOFMEMORY;
    IDispatch* disp = object->GetIDispatch(false);
    if (!disp) {
        object->Release();  // made without automation: useless to a client
        return E_OUTOFMEMORY;
    }
    *out = disp;  // the object's own first reference
    return S_OK;
}

bool COleObjectFactory::UpdateRegistry(bool bRegister)
{
    // The ProgID is the entry's name, so a class without one can be neither written nor removed.
    if (m_progID.IsEmpty())
        return false;
    return bRegister ? WriteProfileString(kSection, m_progID, guidToString(m_clsid).c_str())
                     : DeleteProfileEntry(kSection, m_progID);
}

bool COleObjectFactory::RegisterAll()
{
    bool ok = true;
    // The call stands before "&& ok", so one failure does not keep the later factories from being
    // registered.
    for (COleObjectFactory* f : factoryList())
        ok = f->Register() && ok;
    return ok;
}

void COleObjectFactory::RevokeAll()
{
    for (COleObjectFactory* f : factoryList())
        f->Revoke();
}

bool COleObjectFactory::UpdateRegistryAll(bool bRegister)
{
    bool ok = bRegister ? WriteProfileString(kSection, kServerEntry, serverCommand().c_str())
                        : DeleteProfileEntry(kSection, kServerEntry);
    for (COleObjectFactory* f : factoryList())
        ok = f->UpdateRegistry(bRegister) && ok;
    return ok;
}

COleObjectFactory* COleObjectFactory::FromProgID(const char* progID)
{
    if (!progID || !*progID)
        return nullptr;
    for (COleObjectFactory* f : factoryList()) {
        if (f->m_progID.CompareNoCase(progID) == 0)
            return f;
    }
    return nullptr;
}

COleObjectFactory* COleObjectFactory::FromClassID(const CLSID& clsid)
{
    for (COleObjectFactory* f : factoryList()) {
        if (f->m_clsid == clsid)
            return f;
    }
    return nullptr;
}

std::vector<COleObjectFactory*> COleObjectFactory::factories()
{
    // Returned by value, so a caller's loop is not upset when factories join or leave the list
    // meanwhile.
    return factoryList();
}

HRESULT CLSIDFromProgID(const char* progID, CLSID* clsid)
{
    if (!clsid)
        return E_POINTER;
    // "Server" shares the section with the ProgIDs but holds a command line, so it is refused as a
    // ProgID.
    if (!progID || !*progID || CString(progID).CompareNoCase(kServerEntry) == 0)
        return CO_E_CLASSSTRING;
    // A factory counts here whether or not it is registered; CreateObject is where that is tested.
    if (const COleObjectFactory* f = COleObjectFactory::FromProgID(progID)) {
        *clsid = f->GetClassID();
        return S_OK;
    }
    const CString stored = GetProfileString(kSection, progID);
    return guidFromString(stored, *clsid) ? S_OK : CO_E_CLASSSTRING;
}

bool isProgIDRegistered(const char* progID)
{
    if (!progID || !*progID || CString(progID).CompareNoCase(kServerEntry) == 0)
        return false;
    // The identity is parsed and thrown away: an entry whose text is no valid identity counts as
    // not registered.
    CLSID ignored;
    return guidFromString(GetProfileString(kSection, progID), ignored);
}

HRESULT CreateObject(const char* progID, IDispatch** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    COleObjectFactory* f = COleObjectFactory::FromProgID(progID);
    if (!f)
        return CO_E_CLASSSTRING;
    if (!f->IsRegistered())
        return REGDB_E_CLASSNOTREG;
    const HRESULT hr = f->CreateInstance(out);
    // A failed creation does not revoke, so the next request can still be served by this program.
    if (SUCCEEDED(hr) && f->IsMultiInstance())
        f->Revoke();  // the next client needs a program of its own
    return hr;
}

// ---- running objects ----

HRESULT RegisterActiveObject(IDispatch* object, const CLSID& clsid, DWORD* cookie)
{
    if (!object || !cookie)
        return E_POINTER;
    object->AddRef();
    *cookie = g_nextCookie++;
    activeObjects().push_back({*cookie, clsid, object});
    return S_OK;
}

HRESULT RevokeActiveObject(DWORD cookie)
{
    auto& table = activeObjects();
    const auto it = std::find_if(table.begin(), table.end(), [cookie](const ActiveObject& a) {
        return a.cookie == cookie;
    });
    if (it == table.end())
        return E_INVALIDARG;
    IDispatch* object = it->object;
    table.erase(it);
    object->Release();  // after the erase: a destructor may look at the table
    return S_OK;
}

HRESULT GetActiveObject(const CLSID& clsid, IDispatch** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    const auto& table = activeObjects();
    // From the newest entry back: with A and then B registered for one class, B is found, and A
    // again once B is revoked.
    for (auto it = table.rbegin(); it != table.rend(); ++it) {
        if (it->clsid == clsid) {
            it->object->AddRef();
            *out = it->object;
            return S_OK;
        }
    }
    return MK_E_UNAVAILABLE;
}

void revokeAllActiveObjects()
{
    // The swap empties the table before the first release, so a destructor that looks at it, or
    // revokes its own cookie, finds nothing there.
    std::vector<ActiveObject> table;
    table.swap(activeObjects());
    for (const ActiveObject& a : table)
        a.object->Release();
}

ServerSwitch parseServerSwitch(const char* commandLine)
{
    const CString line(commandLine);
    int at = line.FindOneOf("-/");
    // Each '-' or '/' is tried as the start of a switch. In "-Automation /RegServer" the text
    // after position 0 does not match; the next mark is at 11 in the rest, so at becomes 0 + 1 +
    // 11 = 12, and the "RegServer" after it matches.
    while (at >= 0) {
        const CString rest = line.Mid(at + 1);
        if (rest.CompareNoCase("UnregServer") == 0)
            return ServerSwitch::unregServer;
        if (rest.CompareNoCase("RegServer") == 0)
            return ServerSwitch::regServer;
        const int next = rest.FindOneOf("-/");
        at = next < 0 ? -1 : at + 1 + next;
    }
    return ServerSwitch::none;
}
