// The bottom of the automation layer: status codes, interface and class
// identities (GUIDs) and IUnknown, the reference-counted interface that every
// automation object answers. Dispatch.h builds late binding on top of it.
#pragma once

#include "platform/String.h"

#include <cstdint>

using HRESULT = std::int32_t;
using ULONG = std::uint32_t;

constexpr HRESULT makeHresult(std::uint32_t v) { return HRESULT(v); }

// Success and generic failures.
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = makeHresult(0x80004001u);
constexpr HRESULT E_NOINTERFACE = makeHresult(0x80004002u);
constexpr HRESULT E_POINTER = makeHresult(0x80004003u);
constexpr HRESULT E_FAIL = makeHresult(0x80004005u);
constexpr HRESULT E_UNEXPECTED = makeHresult(0x8000FFFFu);
constexpr HRESULT E_OUTOFMEMORY = makeHresult(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = makeHresult(0x80070057u);

// Late binding (Dispatch.h) and variant conversion (Variant.h).
constexpr HRESULT DISP_E_MEMBERNOTFOUND = makeHresult(0x80020003u);
constexpr HRESULT DISP_E_PARAMNOTFOUND = makeHresult(0x80020004u);
constexpr HRESULT DISP_E_TYPEMISMATCH = makeHresult(0x80020005u);
constexpr HRESULT DISP_E_UNKNOWNNAME = makeHresult(0x80020006u);
constexpr HRESULT DISP_E_BADVARTYPE = makeHresult(0x80020008u);
constexpr HRESULT DISP_E_EXCEPTION = makeHresult(0x80020009u);
constexpr HRESULT DISP_E_OVERFLOW = makeHresult(0x8002000Au);
constexpr HRESULT DISP_E_BADINDEX = makeHresult(0x8002000Bu);
constexpr HRESULT DISP_E_BADPARAMCOUNT = makeHresult(0x8002000Eu);
// A property that cannot be written / read (error numbers 383 and 394).
constexpr HRESULT CTL_E_SETNOTSUPPORTED = makeHresult(0x800A017Fu);
constexpr HRESULT CTL_E_GETNOTSUPPORTED = makeHresult(0x800A018Au);

// Class factories and the running-object table (ClassFactory.h).
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = makeHresult(0x80040111u);
constexpr HRESULT REGDB_E_CLASSNOTREG = makeHresult(0x80040154u);
constexpr HRESULT CO_E_CLASSSTRING = makeHresult(0x800401F3u);
constexpr HRESULT MK_E_UNAVAILABLE = makeHresult(0x800401E3u);

constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

// A 128-bit identity of an interface or a class.
struct GUID {
    std::uint32_t Data1 = 0;
    std::uint16_t Data2 = 0;
    std::uint16_t Data3 = 0;
    std::uint8_t Data4[8] = {};

    friend bool operator==(const GUID& a, const GUID& b) = default;
};
using IID = GUID;
using CLSID = GUID;

constexpr GUID GUID_NULL{};
inline bool IsEqualGUID(const GUID& a, const GUID& b) { return a == b; }
inline bool IsEqualIID(const IID& a, const IID& b) { return a == b; }

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper-case hexadecimal.
CString guidToString(const GUID& g);
// Reads the form above (braces optional, any case); false leaves `out` alone.
bool guidFromString(const char* text, GUID& out);

extern const IID IID_IUnknown;
extern const IID IID_IDispatch;

// Every object handed across the automation layer. An object starts with one
// reference owned by whoever made it; the last Release destroys it.
class IUnknown {
public:
    // On success *ppv holds the interface with one reference added for the caller;
    // on E_NOINTERFACE *ppv is null.
    virtual HRESULT QueryInterface(const IID& iid, void** ppv) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;
};
