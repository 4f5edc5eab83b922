// Self-describing values of the automation layer: the plain VARIANT record
// (a type tag and a value), counted strings (BSTR) and CVariant, which owns
// its value. Conversions between the types always use the C locale.
#pragma once

#include "platform/String.h"
#include "platform/Unknown.h"

#include <concepts>
#include <cstdint>

class IDispatch;

using VARTYPE = std::uint16_t;
using VARIANT_BOOL = std::int16_t;

constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

// Type tags. VT_BYREF combines with a base type (a pointer to a value of that
// type) or stands alone (a pointer the receiver must know how to read).
constexpr VARTYPE VT_EMPTY = 0;
constexpr VARTYPE VT_NULL = 1;
constexpr VARTYPE VT_I2 = 2;
constexpr VARTYPE VT_I4 = 3;
constexpr VARTYPE VT_R4 = 4;
constexpr VARTYPE VT_R8 = 5;
constexpr VARTYPE VT_BSTR = 8;
constexpr VARTYPE VT_DISPATCH = 9;
constexpr VARTYPE VT_BOOL = 11;
constexpr VARTYPE VT_VARIANT = 12;
constexpr VARTYPE VT_ARRAY = 0x2000;  // reserved: no array variants are made
constexpr VARTYPE VT_BYREF = 0x4000;
constexpr VARTYPE VT_TYPEMASK = 0x0FFF;

// A counted UTF-8 string: the pointer designates the bytes, which end with a
// '\0'; the length is stored in front of them, so embedded '\0' survive.
// Null is the empty string.
using BSTR = char*;

BSTR SysAllocString(const char* s);
BSTR SysAllocStringLen(const char* s, std::uint32_t len);  // s may be null: len zero bytes
void SysFreeString(BSTR s);
std::uint32_t SysStringLen(BSTR s);

// The plain record. It does not own anything by itself: VariantClear releases
// a string or an interface it holds, VariantCopy duplicates them.
struct VARIANT {
    VARTYPE vt = VT_EMPTY;
    union {
        std::int16_t iVal;
        std::int32_t lVal;
        float fltVal;
        double dblVal;
        VARIANT_BOOL boolVal;
        BSTR bstrVal;
        IDispatch* pdispVal;
        std::int16_t* piVal;
        std::int32_t* plVal;
        float* pfltVal;
        double* pdblVal;
        VARIANT_BOOL* pboolVal;
        BSTR* pbstrVal;
        IDispatch** ppdispVal;
        VARIANT* pvarVal;
        void* byref = nullptr;
    };
};

void VariantInit(VARIANT* v);
// Frees what v holds (string, interface reference) and makes it VT_EMPTY.
HRESULT VariantClear(VARIANT* v);
// dest is cleared first; strings are duplicated, interfaces get a reference,
// by-reference pointers are copied as pointers.
HRESULT VariantCopy(VARIANT* dest, const VARIANT* src);
// Converts src to type vt into dest (dest may be src). A by-reference source
// is read through its pointer. Rules:
//  - numbers convert to each other; reals become integers rounded to nearest,
//    halves to even; a value outside the target's range is DISP_E_OVERFLOW;
//  - true is -1 as a number, any non-zero number is true;
//  - numbers become text in the C locale, shortest form that reads back equal;
//    text becomes a number when all of it (blanks around it allowed) is one;
//    "True"/"False" (any case) become booleans and booleans become them;
//  - VT_EMPTY becomes 0, "", false or a null dispatch; VT_NULL converts to
//    nothing but VT_NULL and VT_EMPTY; interfaces convert to nothing;
//  - vt == VT_VARIANT copies the value unchanged.
// Anything else is DISP_E_TYPEMISMATCH (or DISP_E_BADVARTYPE for an unknown
// type); dest is unchanged on failure.
HRESULT VariantChangeType(VARIANT* dest, const VARIANT* src, VARTYPE vt);

// A VARIANT that owns its value: copying duplicates strings and adds interface
// references, destruction frees them.
class CVariant : public VARIANT {
public:
    CVariant() = default;
    CVariant(const VARIANT& v);
    CVariant(const CVariant& v);
    CVariant(CVariant&& v) noexcept;
    template <class B>
        requires std::same_as<B, bool>
    CVariant(B b)
    {
        vt = VT_BOOL;
        boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
    }
    CVariant(std::int16_t n);
    CVariant(std::int32_t n);
    CVariant(float f);
    CVariant(double d);
    CVariant(const char* s);
    CVariant(const CString& s);
    // VT_DISPATCH (null is an empty dispatch). addRef false takes over the
    // caller's reference.
    CVariant(IDispatch* p, bool addRef = true);
    ~CVariant();

    CVariant& operator=(const CVariant& v);
    CVariant& operator=(CVariant&& v) noexcept;
    CVariant& operator=(const VARIANT& v);

    static CVariant makeNull();
    // VT_BYREF with no base type: an in-process pointer, never owned.
    static CVariant byRef(void* p);
    // VT_BYREF | base: a pointer to a value of type base, never owned.
    static CVariant byRef(VARTYPE base, void* p);

    void Clear();
    // Converts in place (src null) or from src; see VariantChangeType.
    HRESULT ChangeType(VARTYPE type, const VARIANT* src = nullptr);
    // Takes over v's value (v becomes VT_EMPTY) / hands ours over.
    void Attach(VARIANT& v);
    VARIANT Detach();

    VARTYPE type() const { return vt; }
    bool isEmpty() const { return vt == VT_EMPTY; }
    // Same type tag and same value; strings by content, interfaces by pointer.
    bool operator==(const CVariant& o) const;
};

// Reads a variant as a C++ value, converting it as VariantChangeType does
// (a boolean read as an int gives TRUE (1) or FALSE (0)). IDispatch* is
// borrowed: no reference is added. On failure out is unchanged.
HRESULT variantTo(const VARIANT& v, bool& out);
HRESULT variantTo(const VARIANT& v, std::int16_t& out);
HRESULT variantTo(const VARIANT& v, std::int32_t& out);
HRESULT variantTo(const VARIANT& v, float& out);
HRESULT variantTo(const VARIANT& v, double& out);
HRESULT variantTo(const VARIANT& v, CString& out);
HRESULT variantTo(const VARIANT& v, IDispatch*& out);
