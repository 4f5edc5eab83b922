// Invoke through the dispatch map: the member is found by its 1-based id, the
// argument count and the call kind are checked, every argument is converted
// to its declared type, and nothing a member throws leaves Invoke.
#include "platform/Dispatch.h"

#include "platform/ClassFactory.h"
#include "platform/Heap.h"
#include "platform/Message.h"

#include <cstdio>
#include <cstring>
#include <new>

// Identities of the two interfaces every automation object answers.
const IID IID_IUnknown{0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IDispatch{0x00020400, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// Gives the 38-character braced form in upper-case hex, which guidFromString reads back. The first
// two bytes of Data4 form a group of their own, the other six the last one.
CString guidToString(const GUID& g)
{
    CString s;
    s.Format("{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", unsigned(g.Data1), unsigned(g.Data2),
             unsigned(g.Data3), g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5],
             g.Data4[6], g.Data4[7]);
    return s;
}

bool guidFromString(const char* text, GUID& out)
{
    if (!text)
        return false;
    std::string t(text);
    // Braces count only as a pair around exactly 36 characters. A text with just one of them keeps
    // its odd length and is refused by the next test.
    if (t.size() == 38 && t.front() == '{' && t.back() == '}')
        t = t.substr(1, 36);
    if (t.size() != 36)
        return false;
    std::string hex;
    for (std::size_t i = 0; i < t.size(); ++i) {
        // The dashes of the 8-4-4-4-12 form. The comparison below works both ways: a dash anywhere
        // else fails, and so does any other character in one of these four places.
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash != (t[i] == '-'))
            return false;
        if (dash)
            continue;
        const char c = t[i];
        // Digits are checked by hand because stoul would accept a leading space or sign and throw
        // on other characters. After the loop hex holds exactly 32 digits.
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
        hex += c;
    }
    // Offsets count in hex, which has no dashes: Data1 takes digits 0-7, Data2 8-11, Data3 12-15
    // and Data4 two digits a byte from 16, so its last byte starts at 30.
    auto field = [&hex](std::size_t at, std::size_t len) {
        return std::uint32_t(std::stoul(hex.substr(at, len), nullptr, 16));
    };
    GUID g;
    g.Data1 = field(0, 8);
    g.Data2 = std::uint16_t(field(8, 4));
    g.Data3 = std::uint16_t(field(12, 4));
    for (std::size_t i = 0; i < 8; ++i)
        g.Data4[i] = std::uint8_t(field(16 + 2 * i, 2));
    // Written only once the whole text has parsed, so a refused text leaves the caller's value as
    // it was.
    out = g;
    return true;
}

CString describeHresult(HRESULT hr)
{
    switch (hr) {
    case S_OK: return "Success";
    case S_FALSE: return "False";
    case E_NOTIMPL: return "Not implemented";
    case E_NOINTERFACE: return "No such interface supported";
    case E_POINTER: return "Invalid pointer";
    case E_FAIL: return "Unspecified error";
    case E_UNEXPECTED: return "Unexpected failure";
    case E_OUTOFMEMORY: return "Out of memory";
    case E_INVALIDARG: return "Invalid argument";
    case DISP_E_MEMBERNOTFOUND: return "Member not found";
    case DISP_E_PARAMNOTFOUND: return "Parameter not found";
    case DISP_E_TYPEMISMATCH: return "Type mismatch";
    case DISP_E_UNKNOWNNAME: return "Unknown name";
    case DISP_E_BADVARTYPE: return "Bad variable type";
    case DISP_E_EXCEPTION: return "Exception occurred";
    case DISP_E_OVERFLOW: return "Out of present range";
    case DISP_E_BADINDEX: return "Invalid index";
    case DISP_E_BADPARAMCOUNT: return "Invalid number of parameters";
    case CTL_E_SETNOTSUPPORTED: return "Set not supported";
    case CTL_E_GETNOTSUPPORTED: return "Get not supported";
    case CLASS_E_CLASSNOTAVAILABLE: return "Class not available";
    case REGDB_E_CLASSNOTREG: return "Class not registered";
    case CO_E_CLASSSTRING: return "Invalid class string";
    case MK_E_UNAVAILABLE: return "Operation unavailable";
    // A code without a text of its own still gets one, with its eight hex digits. The result is
    // therefore never empty, and callers use it in place of a missing description.
    default: {
        CString s;
        s.Format("Error 0x%08X", unsigned(hr));
        return s;
    }
    }
}

CDispatchException::CDispatchException(HRESULT hr, CString description, int argError)
    : m_hr(hr), m_description(description.IsEmpty() ? describeHresult(hr) : std::move(description)),
      m_argError(argError)
{
}

void AfxThrowOleDispatchException(HRESULT hr, const char* description)
{
    throw CDispatchException(hr, CString(description));
}

// ---- the map ----

CDispatchMap::CDispatchMap(const IID& iid, std::initializer_list<CDispatchEntry> entries)
    : m_iid(iid), m_entries(entries)
{
}

CDispatchMap::CDispatchMap(const IID& iid, std::vector<CDispatchEntry> entries)
    : m_iid(iid), m_entries(std::move(entries))
{
}

CDispatchMap::CDispatchMap(const IID& iid, const char* name, std::initializer_list<CDispatchEntry> entries)
    : m_iid(iid), m_name(name ? name : ""), m_entries(entries)
{
}

const CDispatchEntry* CDispatchMap::entry(DISPID id) const
{
    // Id 1 is the first entry. With three entries 3 is the last valid id and 4 gives null, as does
    // DISPID_UNKNOWN, being below 1.
    if (id < 1 || id > size())
        return nullptr;
    return &m_entries[std::size_t(id - 1)];
}

DISPID CDispatchMap::find(const char* name) const
{
    if (!name)
        return DISPID_UNKNOWN;
    // The first match wins, so a later entry whose name differs only in case can be reached by id
    // but not by name. The returned i + 1 is what entry() turns back into the index.
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].name.CompareNoCase(name) == 0)
            return DISPID(i + 1);
    }
    return DISPID_UNKNOWN;
}

// ---- the command target ----

IDispatch* CCmdTarget::GetIDispatch(bool addRef)
{
    if (!m_automation)
        return nullptr;
    if (addRef)
        AddRef();
    return this;
}

CCmdTarget* CCmdTarget::FromIDispatch(IDispatch* p)
{
    return dynamic_cast<CCmdTarget*>(p);
}

bool CCmdTarget::SupportsInterface(const IID&) const
{
    return false;
}

HRESULT CCmdTarget::QueryInterface(const IID& iid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    // IUnknown is answered even while automation is not enabled; the other identities need it.
    bool known = iid == IID_IUnknown;
    if (m_automation) {
        const CDispatchMap* map = GetDispatchMap();
        // A map with GUID_NULL has no interface identity of its own; without that test a query for
        // GUID_NULL would match it.
        known = known || iid == IID_IDispatch || (map && map->iid() != GUID_NULL && iid == map->iid()) ||
                SupportsInterface(iid);
    }
    if (!known)
        return E_NOINTERFACE;
    // Whichever identity was asked for, the caller gets the same IDispatch pointer and owes one
    // Release for it.
    AddRef();
    *ppv = static_cast<IDispatch*>(this);
    return S_OK;
}

ULONG CCmdTarget::AddRef()
{
    return ++m_refs;
}

ULONG CCmdTarget::Release()
{
    if (m_refs == 0)
        return 0;  // already in its final release
    // Kept in a local because OnFinalRelease deletes the object by default: no member may be read
    // after that call.
    const ULONG left = --m_refs;
    if (left == 0)
        OnFinalRelease();
    return left;
}

HRESULT CCmdTarget::GetIDsOfNames(const char* name, DISPID* id)
{
    if (!id)
        return E_POINTER;
    // A class without a map answers like one that lacks the name. *id is written either way.
    const CDispatchMap* map = GetDispatchMap();
    *id = map ? map->find(name) : DISPID_UNKNOWN;
    return *id == DISPID_UNKNOWN ? DISP_E_UNKNOWNNAME : S_OK;
}

void CCmdTarget::SetNotSupported()
{
    throw CDispatchException(CTL_E_SETNOTSUPPORTED);
}

void CCmdTarget::GetNotSupported()
{
    throw CDispatchException(CTL_E_GETNOTSUPPORTED);
}

namespace {

CallScope& callScope()
{
    // Built at first use, so a scope can be installed even during static initialisation. It is
    // empty until then, which is why Invoke tests it before calling.
    static CallScope scope;
    return scope;
}

// A plain int without locking: the count relies on member calls running on one thread.
int g_callDepth = 0;  // member calls running, the outermost one included

class CallDepth {
public:
    CallDepth() { ++g_callDepth; }
    ~CallDepth() { --g_callDepth; }
    CallDepth(const CallDepth&) = delete;
    CallDepth& operator=(const CallDepth&) = delete;
    // Tells the count at the moment of asking. In a handler of Invoke the nested calls have
    // already unwound, so the outermost call sees 1 again.
    bool outermost() const { return g_callDepth == 1; }
};

// Returns hr so that a caller can fill in the error and leave in one statement. Without a
// description the status code's own text is used.
HRESULT fail(EXCEPINFO* error, HRESULT hr, int argError = -1, CString description = CString())
{
    if (error) {
        error->scode = hr;
        error->argError = argError;
        error->description = description.IsEmpty() ? describeHresult(hr) : std::move(description);
    }
    return hr;
}

// Keeps the object alive while one of its members runs (a member may drop
// the last outside reference, e.g. by closing what owns it).
class CallGuard {
public:
    explicit CallGuard(CCmdTarget& t) : m_t(t) { m_t.AddRef(); }
    ~CallGuard() { m_t.Release(); }
    CallGuard(const CallGuard&) = delete;
    CallGuard& operator=(const CallGuard&) = delete;

private:
    CCmdTarget& m_t;
};

// An automation call never opens a message box: its caller waits for the answer and
// nobody may be at the screen to close the box (and another call would run inside the
// box's loop meanwhile). While the outermost call runs, what the drawing code would
// show is kept instead, and the first message becomes the call's error. A question is
// answered as its cancelling button would be, so nothing is done on the caller's behalf.
class CallMessages final : public CMessageSink {
public:
    // Only the instance that finds no other running installs itself. A nested one stays passive,
    // so a message shown in a nested call is recorded by the outermost call and fails that one,
    // not the nested one.
    CallMessages() : m_outermost(!s_running)
    {
        if (!m_outermost)
            return;
        s_running = true;
        m_previous = messageSink();
        setMessageSink(this);
    }
    ~CallMessages() override
    {
        if (!m_outermost)
            return;
        setMessageSink(m_previous);
        s_running = false;
    }
    CallMessages(const CallMessages&) = delete;
    CallMessages& operator=(const CallMessages&) = delete;

    int show(const CString& text, UINT type) override
    {
        // Later messages are answered too, but their text is dropped: the first is the one
        // reported.
        if (!m_raised) {
            m_raised = true;
            m_first = text;
        }
        return cancellingReply(type);
    }
    // The message the call raised, when it raised one.
    bool raised() const { return m_raised; }
    const CString& first() const { return m_first; }

private:
    static inline bool s_running = false;
    bool m_outermost;
    CMessageSink* m_previous = nullptr;
    bool m_raised = false;
    CString m_first;
};

}  // namespace

void setCallScope(CallScope scope)
{
    // Replaces any scope set before; an empty function takes it away again.
    callScope() = std::move(scope);
}

HRESULT CCmdTarget::Invoke(DISPID id, WORD flags, std::span<const CVariant> args, CVariant* result,
                           EXCEPINFO* error)
{
    // Cleared first, so details of an earlier call do not survive into a successful one.
    if (error)
        *error = EXCEPINFO();
    const WORD known = DISPATCH_METHOD | DISPATCH_PROPERTYGET | DISPATCH_PROPERTYPUT;
    // At least one known flag and no unknown one: 0x3 (call or read) passes, 0 and 0x8 are
    // refused.
    if (flags == 0 || (flags & ~known))
        return fail(error, E_INVALIDARG);
    const CDispatchMap* map = GetDispatchMap();
    const CDispatchEntry* e = map ? map->entry(id) : nullptr;
    if (!e)
        return fail(error, DISP_E_MEMBERNOTFOUND);

    // Only the write flag changes what happens. Without it the entry's kind decides, so a property
    // asked for with DISPATCH_METHOD is still read.
    const bool put = (flags & DISPATCH_PROPERTYPUT) != 0;
    std::vector<CVariant> converted;
    if (e->kind == DispKind::property) {
        if (args.size() != (put ? 1u : 0u))
            return fail(error, DISP_E_BADPARAMCOUNT);
        // Comes after the count check: a write with two values to a read-only property reports the
        // wrong count, not the refused write.
        if (put && !e->put)
            return fail(error, CTL_E_SETNOTSUPPORTED);
        if (put) {
            converted.emplace_back();
            const HRESULT hr = VariantChangeType(&converted[0], &args[0], e->type);
            if (FAILED(hr))
                return fail(error, hr, 0);
        }
    } else {
        if (put)
            return fail(error, DISP_E_MEMBERNOTFOUND);  // a method cannot be assigned
        if (args.size() != e->params.size())
            return fail(error, DISP_E_BADPARAMCOUNT);
        // All arguments are converted into copies before the member runs. If the third of three
        // fails, argError is 2 and the member has done nothing yet.
        converted.resize(args.size());
        for (std::size_t i = 0; i < args.size(); ++i) {
            const HRESULT hr = VariantChangeType(&converted[i], &args[i], e->params[i]);
            if (FAILED(hr))
                return fail(error, hr, int(i));
        }
    }

    // The order of these locals matters. They are destroyed in reverse: the message sink is
    // restored, the depth drops, and the guard goes last, because its Release may delete this
    // object.
    CallGuard guard(*this);
    CallDepth depth;
    CallMessages messages;
    CVariant value;
    // Captures by reference, so a call scope must run it before it returns and must not keep it.
    const auto run = [&] {
        if (put)
            e->put(*this, converted[0]);
        else
            e->call(*this, converted, value);
    };
    try {
        // Only the outermost call enters the scope. Nested calls run inside it and are covered by
        // it as part of the whole.
        if (depth.outermost()) {
            holdMemoryReserve();
            if (callScope())
                callScope()(run);
            else
                run();
        } else {
            run();
        }
    } catch (const std::bad_alloc&) {
        // A call made by a member (an argument read through its members) lets the
        // failure go on to the member's own call, which refuses it whole.
        if (!depth.outermost())
            throw;
        // The wording relies on the installed call scope having put the drawing back before it let
        // bad_alloc go on; nothing in Invoke itself undoes changes.
        return fail(error, E_OUTOFMEMORY, -1,
                    "Not enough memory to finish the call: the drawing is as it was before it");
    } catch (const CDispatchException& x) {
        // An exception is a failure even when it carries a success code: a thrown S_OK is returned
        // as DISP_E_EXCEPTION.
        return fail(error, FAILED(x.scode()) ? x.scode() : DISP_E_EXCEPTION, x.argError(), x.description());
    } catch (const std::exception& x) {
        // Has to follow the two handlers above, whose types derive from std::exception; placed
        // first, it would swallow both and lose their status codes.
        return fail(error, DISP_E_EXCEPTION, -1, CString(x.what()));
    } catch (...) {
        return fail(error, DISP_E_EXCEPTION);
    }
    // A member that returned normally but raised a message still counts as failed, and its result
    // is withheld. If it threw, the exception has already been reported instead.
    if (messages.raised())
        return fail(error, E_FAIL, -1, messages.first());
    if (result)
        *result = std::move(value);
    return S_OK;
}

// ---- the caller's side ----

CDispatchDriver::CDispatchDriver(CDispatchDriver&& o) noexcept
    : m_lpDispatch(o.m_lpDispatch), m_autoRelease(o.m_autoRelease)
{
    // The reference now belongs to this driver; a pointer left behind would be released a second
    // time by the other's destructor.
    o.m_lpDispatch = nullptr;
}

CDispatchDriver& CDispatchDriver::operator=(CDispatchDriver&& o) noexcept
{
    // Without this test a move onto itself would release the interface and then take over its own
    // null pointer.
    if (this != &o) {
        ReleaseDispatch();
        m_lpDispatch = o.m_lpDispatch;
        m_autoRelease = o.m_autoRelease;
        o.m_lpDispatch = nullptr;
    }
    return *this;
}

void CDispatchDriver::AttachDispatch(IDispatch* p, bool autoRelease)
{
    ReleaseDispatch();
    // No AddRef: with autoRelease the caller's reference passes to the driver, without it the
    // interface is only borrowed and must outlive its use here.
    m_lpDispatch = p;
    m_autoRelease = autoRelease;
}

IDispatch* CDispatchDriver::DetachDispatch()
{
    // Nothing is released: a reference the driver owned passes to the caller.
    IDispatch* p = m_lpDispatch;
    m_lpDispatch = nullptr;
    return p;
}

void CDispatchDriver::ReleaseDispatch()
{
    if (m_lpDispatch && m_autoRelease)
        m_lpDispatch->Release();
    // Cleared for a borrowed interface too, so a second call does nothing.
    m_lpDispatch = nullptr;
}

bool CDispatchDriver::CreateDispatch(const char* progID, HRESULT* hr)
{
    IDispatch* p = nullptr;
    const HRESULT r = CreateObject(progID, &p);
    if (hr)
        *hr = r;
    // On failure the interface attached before stays in place; it is released only when a new
    // object takes over.
    if (FAILED(r))
        return false;
    AttachDispatch(p, true);
    return true;
}

DISPID CDispatchDriver::GetID(const char* name)
{
    if (!m_lpDispatch)
        throw CDispatchException(E_POINTER);
    DISPID id = DISPID_UNKNOWN;
    const HRESULT hr = m_lpDispatch->GetIDsOfNames(name, &id);
    // The name is added to the status text, as in "Unknown name: Foo".
    if (FAILED(hr))
        throw CDispatchException(hr, describeHresult(hr) + ": " + CString(name));
    return id;
}

CVariant CDispatchDriver::InvokeHelper(DISPID id, WORD flags, std::initializer_list<CVariant> args)
{
    if (!m_lpDispatch)
        throw CDispatchException(E_POINTER);
    CVariant result;
    EXCEPINFO error;
    // The span only views the list's own array, which lives until this call returns.
    const HRESULT hr =
        m_lpDispatch->Invoke(id, flags, std::span<const CVariant>(args.begin(), args.size()), &result, &error);
    // Turns the error record back into an exception, so the member's description and the argument
    // position reach the caller.
    if (FAILED(hr))
        throw CDispatchException(hr, error.description, error.argError);
    return result;
}

CVariant CDispatchDriver::Invoke(const char* name, WORD flags, std::initializer_list<CVariant> args)
{
    // Looks the name up on each call; for repeated calls, keep the id from GetID and use
    // InvokeHelper.
    return InvokeHelper(GetID(name), flags, args);
}

void CDispatchDriver::SetProperty(DISPID id, const CVariant& value)
{
    InvokeHelper(id, DISPATCH_PROPERTYPUT, {value});
}
