// Late binding by member name: IDispatch, the dispatch map in which an
// automation class lists its members, CCmdTarget (the base of every automation
// class: reference counting, interface answers, Invoke through the map) and
// CDispatchDriver, the caller's side of a dispatch interface.
#pragma once

#include "platform/String.h"
#include "platform/Types.h"
#include "platform/Unknown.h"
#include "platform/Variant.h"

#include <exception>
#include <functional>
#include <initializer_list>
#include <span>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

using DISPID = std::int32_t;
constexpr DISPID DISPID_UNKNOWN = -1;

// Invoke flags; a client may combine METHOD and PROPERTYGET ("call or read").
constexpr WORD DISPATCH_METHOD = 0x1;
constexpr WORD DISPATCH_PROPERTYGET = 0x2;
constexpr WORD DISPATCH_PROPERTYPUT = 0x4;

// What went wrong in a call, for the caller to show or pass on.
struct EXCEPINFO {
    HRESULT scode = S_OK;
    CString description;
    int argError = -1;  // 0-based position of the offending argument, -1 for none
};

// A short English text for a status code ("Type mismatch").
CString describeHresult(HRESULT hr);

class IDispatch : public IUnknown {
public:
    // The dispatch id of the member `name`, matched in any case;
    // DISP_E_UNKNOWNNAME (and *id = DISPID_UNKNOWN) when there is none.
    virtual HRESULT GetIDsOfNames(const char* name, DISPID* id) = 0;
    // Calls member `id`. args are in call order (first parameter first); a
    // property write takes the new value as its one argument. result may be
    // null; a dispatch result carries one reference for the caller. On failure
    // error (when given) tells which argument was at fault.
    virtual HRESULT Invoke(DISPID id, WORD flags, std::span<const CVariant> args, CVariant* result,
                           EXCEPINFO* error) = 0;

protected:
    ~IDispatch() = default;
};

// Raised by a member (or a dispatch driver) to fail a call with a status code.
class CDispatchException : public std::exception {
public:
    explicit CDispatchException(HRESULT hr, CString description = CString(), int argError = -1);
    HRESULT scode() const { return m_hr; }
    const CString& description() const { return m_description; }
    int argError() const { return m_argError; }
    const char* what() const noexcept override { return m_description.c_str(); }

private:
    HRESULT m_hr;
    CString m_description;
    int m_argError;
};

[[noreturn]] void AfxThrowOleDispatchException(HRESULT hr, const char* description = nullptr);

class CCmdTarget;

enum class DispKind { method, property };

// One member of a dispatch map. The invokers receive arguments already
// checked for count and converted to the declared types.
struct CDispatchEntry {
    CString name;
    DispKind kind = DispKind::method;
    VARTYPE type = VT_EMPTY;      // method result or property type; VT_EMPTY: no result
    std::vector<VARTYPE> params;  // method parameters in call order
    std::vector<CString> paramNames;  // their names, for clients that list the members; may be empty
    // False for a property whose write is refused (its accessor says why): listed read-only.
    bool writable = true;
    std::function<void(CCmdTarget&, std::span<const CVariant>, CVariant&)> call;  // method / property read
    std::function<void(CCmdTarget&, const CVariant&)> put;  // property write; empty: set not supported
};

// The members of one automation class and the interface identity it answers
// besides IUnknown and IDispatch. A member's dispatch id is its 1-based
// position in the map.
class CDispatchMap {
public:
    CDispatchMap(const IID& iid, std::initializer_list<CDispatchEntry> entries);
    CDispatchMap(const IID& iid, std::vector<CDispatchEntry> entries);
    // With the name of the object kind that clients outside the program see
    // ("Drawing"): the session bus names the kind's interface after it.
    CDispatchMap(const IID& iid, const char* name, std::initializer_list<CDispatchEntry> entries);

    const IID& iid() const { return m_iid; }
    const CString& name() const { return m_name; }
    int size() const { return int(m_entries.size()); }
    // Null outside 1..size().
    const CDispatchEntry* entry(DISPID id) const;
    // The first member of that name in any case; DISPID_UNKNOWN when none.
    DISPID find(const char* name) const;

private:
    IID m_iid;
    CString m_name;
    std::vector<CDispatchEntry> m_entries;
};

// ---- building map entries from member functions ----
// Parameter and result types map to variant types: bool VT_BOOL, int16_t
// (short) VT_I2, int32_t (int, BOOL) VT_I4, float VT_R4, double VT_R8,
// CString / const char* VT_BSTR, IDispatch* VT_DISPATCH, CVariant / VARIANT
// VT_VARIANT (passed unconverted), void: no result. A dispatch result hands
// one reference to the caller, and so does a returned VARIANT its contents;
// a dispatch argument is only borrowed.

constexpr VARTYPE VT_DEDUCE = 0xFFFF;  // "take the type from the C++ signature"

namespace dispatch_detail {

template <class T> struct VtOf;
template <> struct VtOf<void> { static constexpr VARTYPE vt = VT_EMPTY; };
template <> struct VtOf<bool> { static constexpr VARTYPE vt = VT_BOOL; };
template <> struct VtOf<std::int16_t> { static constexpr VARTYPE vt = VT_I2; };
template <> struct VtOf<std::int32_t> { static constexpr VARTYPE vt = VT_I4; };
template <> struct VtOf<float> { static constexpr VARTYPE vt = VT_R4; };
template <> struct VtOf<double> { static constexpr VARTYPE vt = VT_R8; };
template <> struct VtOf<CString> { static constexpr VARTYPE vt = VT_BSTR; };
template <> struct VtOf<const char*> { static constexpr VARTYPE vt = VT_BSTR; };
template <> struct VtOf<IDispatch*> { static constexpr VARTYPE vt = VT_DISPATCH; };
template <> struct VtOf<CVariant> { static constexpr VARTYPE vt = VT_VARIANT; };
template <> struct VtOf<VARIANT> { static constexpr VARTYPE vt = VT_VARIANT; };

template <class A> using Plain = std::remove_cvref_t<A>;

// How one argument is held during the call and handed to the member.
template <class P> struct ArgOf {
    using Store = P;
    static Store read(const CVariant& v)
    {
        Store s{};
        variantTo(v, s);  // already converted to the declared type
        return s;
    }
    static P pass(Store& s) { return s; }
};
template <> struct ArgOf<const char*> {
    using Store = CString;
    static Store read(const CVariant& v)
    {
        CString s;
        variantTo(v, s);
        return s;
    }
    static const char* pass(Store& s) { return s.c_str(); }
};
template <> struct ArgOf<CVariant> {
    using Store = CVariant;
    static Store read(const CVariant& v) { return v; }
    static CVariant& pass(Store& s) { return s; }
};
template <> struct ArgOf<VARIANT> : ArgOf<CVariant> {};

template <class F> struct MemberFn;
template <class T, class R, class... A> struct MemberFn<R (T::*)(A...)> {
    using Class = T;
    using Ret = R;
    static constexpr std::size_t arity = sizeof...(A);
    using Args = std::tuple<Plain<A>...>;
};
template <class T, class R, class... A> struct MemberFn<R (T::*)(A...) const> : MemberFn<R (T::*)(A...)> {};

template <class R> CVariant toResult(R&& r)
{
    using P = Plain<R>;
    if constexpr (std::is_same_v<P, IDispatch*>)
        return CVariant(r, false);  // the member handed us its reference
    else if constexpr (std::is_same_v<P, VARIANT>) {
        VARIANT owned = r;  // a returned VARIANT belongs to the caller
        CVariant v;
        v.Attach(owned);
        return v;
    }
    else
        return CVariant(std::forward<R>(r));
}

template <class F, std::size_t... I>
void invokeMember(F fn, CCmdTarget& target, [[maybe_unused]] std::span<const CVariant> args, CVariant& result,
                  VARTYPE type, std::index_sequence<I...>)
{
    using M = MemberFn<F>;
    using Args = typename M::Args;
    auto& obj = static_cast<typename M::Class&>(target);
    std::tuple<typename ArgOf<std::tuple_element_t<I, Args>>::Store...> stores{
        ArgOf<std::tuple_element_t<I, Args>>::read(args[I])...};
    if constexpr (std::is_void_v<typename M::Ret>) {
        (obj.*fn)(ArgOf<std::tuple_element_t<I, Args>>::pass(std::get<I>(stores))...);
        result.Clear();
    } else {
        result = toResult((obj.*fn)(ArgOf<std::tuple_element_t<I, Args>>::pass(std::get<I>(stores))...));
        if (type != VT_VARIANT && type != result.vt) {
            const HRESULT hr = result.ChangeType(type);
            if (FAILED(hr))
                throw CDispatchException(hr, describeHresult(hr));
        }
    }
}

template <class F, std::size_t... I>
std::vector<VARTYPE> paramTypes(std::index_sequence<I...>)
{
    using Args = typename MemberFn<F>::Args;
    return {VtOf<std::tuple_element_t<I, Args>>::vt...};
}

template <class F> VARTYPE resultType(VARTYPE declared)
{
    return declared != VT_DEDUCE ? declared : VtOf<Plain<typename MemberFn<F>::Ret>>::vt;
}

}  // namespace dispatch_detail

// A method. `result` overrides the result type (e.g. VT_BOOL for a BOOL result).
template <class F>
CDispatchEntry DispMethod(const char* name, F fn, VARTYPE result = VT_DEDUCE)
{
    using namespace dispatch_detail;
    constexpr std::size_t n = MemberFn<F>::arity;
    CDispatchEntry e;
    e.name = name;
    e.kind = DispKind::method;
    e.type = resultType<F>(result);
    e.params = paramTypes<F>(std::make_index_sequence<n>());
    const VARTYPE type = e.type;
    e.call = [fn, type](CCmdTarget& t, std::span<const CVariant> args, CVariant& r) {
        invokeMember(fn, t, args, r, type, std::make_index_sequence<n>());
    };
    return e;
}

// The same with the parameters' names, in call order, one for each parameter.
template <class F>
CDispatchEntry DispMethod(const char* name, F fn, std::initializer_list<const char*> paramNames,
                          VARTYPE result = VT_DEDUCE)
{
    CDispatchEntry e = DispMethod(name, fn, result);
    static_assert(dispatch_detail::MemberFn<F>::arity > 0, "a method without parameters has no names to give");
    for (const char* p : paramNames)
        e.paramNames.emplace_back(p);
    return e;
}

// A read-only property: a write fails with CTL_E_SETNOTSUPPORTED.
template <class G>
CDispatchEntry DispPropertyGet(const char* name, G get, VARTYPE type = VT_DEDUCE)
{
    using namespace dispatch_detail;
    static_assert(MemberFn<G>::arity == 0, "a property read takes no parameters");
    static_assert(!std::is_void_v<typename MemberFn<G>::Ret>, "a property read returns its value");
    CDispatchEntry e;
    e.name = name;
    e.kind = DispKind::property;
    e.type = resultType<G>(type);
    const VARTYPE t = e.type;
    e.call = [get, t](CCmdTarget& target, std::span<const CVariant> args, CVariant& r) {
        invokeMember(get, target, args, r, t, std::make_index_sequence<0>());
    };
    return e;
}

// A property with read and write accessors; the written value is converted to
// the property's type first.
template <class G, class S>
CDispatchEntry DispProperty(const char* name, G get, S set, VARTYPE type = VT_DEDUCE)
{
    using namespace dispatch_detail;
    static_assert(MemberFn<S>::arity == 1, "a property write takes the new value");
    CDispatchEntry e = DispPropertyGet(name, get, type);
    e.put = [set](CCmdTarget& target, const CVariant& value) {
        CVariant ignored;
        invokeMember(set, target, std::span<const CVariant>(&value, 1), ignored, VT_EMPTY,
                     std::make_index_sequence<1>());
    };
    return e;
}

// A property whose write accessor refuses every value with its own reason: the write
// still reaches it, but the property is listed as one that cannot be written.
inline CDispatchEntry ReadOnly(CDispatchEntry e)
{
    e.writable = false;
    return e;
}

// The base of every automation class. An object starts with one reference,
// owned by its creator: an object made for a client hands that reference to
// the client and is deleted at its last Release; an object embedded in
// another keeps it for its owner's life, so client releases never delete it.
// Runs one whole outermost member call, the call's work passed as its argument: the
// automation objects install one that takes the drawing the call changed back to
// where it stood when the call runs out of memory (and lets std::bad_alloc go on).
using CallScope = std::function<void(const std::function<void()>& call)>;
void setCallScope(CallScope scope);

class CCmdTarget : public IDispatch {
public:
    CCmdTarget() = default;
    virtual ~CCmdTarget() = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;

    // Makes the object reachable through IDispatch; constructors call it.
    void EnableAutomation() { m_automation = true; }
    bool IsAutomationEnabled() const { return m_automation; }
    // The dispatch interface, with a reference added for the caller when
    // addRef; null while automation is not enabled.
    IDispatch* GetIDispatch(bool addRef);
    // This program's object behind an interface pointer; null for a null
    // pointer or an object of any other kind.
    static CCmdTarget* FromIDispatch(IDispatch* p);

    ULONG GetRefCount() const { return m_refs; }
    ULONG ExternalAddRef() { return AddRef(); }
    ULONG ExternalRelease() { return Release(); }

    // Answers IUnknown, IDispatch and the map's interface identity.
    HRESULT QueryInterface(const IID& iid, void** ppv) final;
    ULONG AddRef() final;
    ULONG Release() final;
    HRESULT GetIDsOfNames(const char* name, DISPID* id) final;
    HRESULT Invoke(DISPID id, WORD flags, std::span<const CVariant> args, CVariant* result,
                   EXCEPINFO* error) final;

    // The members, for callers that list them; null when the class has none.
    const CDispatchMap* dispatchMap() const { return GetDispatchMap(); }

    // For accessors of properties that cannot be written or read.
    [[noreturn]] static void SetNotSupported();
    [[noreturn]] static void GetNotSupported();

protected:
    // The class's members; a class with automation members overrides it with
    // a function-local static map (see DECLARE_DISPATCH_MAP).
    virtual const CDispatchMap* GetDispatchMap() const { return nullptr; }
    // An interface identity the object answers besides the map's (default none).
    virtual bool SupportsInterface(const IID& iid) const;
    // Runs at the last Release: deletes the object.
    virtual void OnFinalRelease() { delete this; }

private:
    ULONG m_refs = 1;
    bool m_automation = false;
};

// In the class body: declares the map accessor defined in the .cpp as
//   const CDispatchMap* CMyClass::GetDispatchMap() const
//   {
//       static const CDispatchMap map(IID_IMyClass, {
//           DispProperty("x", &CMyClass::GetX, &CMyClass::SetX),
//           DispMethod("Init", &CMyClass::Init),
//       });
//       return &map;
//   }
#define DECLARE_DISPATCH_MAP() \
protected:                     \
    const CDispatchMap* GetDispatchMap() const override;

// The caller's side of a dispatch interface: calls by id or name and turns
// failures into CDispatchException. It owns one reference of the interface
// (unless attached with autoRelease false) and releases it when it ends.
class CDispatchDriver {
public:
    CDispatchDriver() = default;
    explicit CDispatchDriver(IDispatch* p, bool autoRelease = true) { AttachDispatch(p, autoRelease); }
    ~CDispatchDriver() { ReleaseDispatch(); }
    CDispatchDriver(const CDispatchDriver&) = delete;
    CDispatchDriver& operator=(const CDispatchDriver&) = delete;
    CDispatchDriver(CDispatchDriver&& o) noexcept;
    CDispatchDriver& operator=(CDispatchDriver&& o) noexcept;

    void AttachDispatch(IDispatch* p, bool autoRelease = true);
    IDispatch* DetachDispatch();
    void ReleaseDispatch();
    // Makes an object through its class factory; false when there is none.
    bool CreateDispatch(const char* progID, HRESULT* hr = nullptr);
    IDispatch* dispatch() const { return m_lpDispatch; }

    DISPID GetID(const char* name);
    CVariant InvokeHelper(DISPID id, WORD flags, std::initializer_list<CVariant> args = {});
    CVariant Invoke(const char* name, WORD flags, std::initializer_list<CVariant> args = {});
    CVariant GetProperty(DISPID id) { return InvokeHelper(id, DISPATCH_PROPERTYGET); }
    void SetProperty(DISPID id, const CVariant& value);

private:
    IDispatch* m_lpDispatch = nullptr;
    bool m_autoRelease = true;
};
