// Variant storage and conversion. Text conversions go through std::to_chars
// and std::from_chars, which never look at the process locale, so a value
// written as "1.5" by one client reads back as 1.5 whatever the user's region.
#include "platform/Variant.h"

#include "platform/Dispatch.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>

// ---- counted strings ----

BSTR SysAllocStringLen(const char* s, std::uint32_t len)
{
    // The block holds a four-byte length, the bytes and a terminator, and the pointer returned is
    // to the bytes. For "abc" that is 4 + 3 + 1 = 8 bytes with the text at offset 4. Widening len
    // to size_t before adding keeps the sum from wrapping at 32 bits where size_t is wider.
    auto* block = static_cast<char*>(std::malloc(sizeof(std::uint32_t) + std::size_t(len) + 1));
    if (!block)
        return nullptr;
    std::memcpy(block, &len, sizeof len);
    char* text = block + sizeof(std::uint32_t);
    if (s)
        std::memcpy(text, s, len);
    else
        std::memset(text, 0, len);
    text[len] = '\0';
    return text;
}

BSTR SysAllocString(const char* s)
{
    // A null s still yields an allocated string of length 0, so a null result from here means the
    // allocation failed.
    return SysAllocStringLen(s ? s : "", std::uint32_t(s ? std::strlen(s) : 0));
}

void SysFreeString(BSTR s)
{
    // The allocation begins at the length prefix, so the pointer has to be moved back before it is
    // freed. Only strings made by the two allocators above may be passed in.
    if (s)
        std::free(s - sizeof(std::uint32_t));
}

std::uint32_t SysStringLen(BSTR s)
{
    if (!s)
        return 0;
    std::uint32_t len = 0;
    std::memcpy(&len, s - sizeof(std::uint32_t), sizeof len);
    return len;
}

// ---- plain record ----

void VariantInit(VARIANT* v)
{
    if (!v)
        return;
    v->vt = VT_EMPTY;
    v->byref = nullptr;
}

HRESULT VariantClear(VARIANT* v)
{
    if (!v)
        return E_POINTER;
    // The tag is compared whole, so VT_BYREF | VT_BSTR matches neither branch and the string or
    // interface behind a by-reference pointer is left to its owner.
    if (v->vt == VT_BSTR)
        SysFreeString(v->bstrVal);
    else if (v->vt == VT_DISPATCH && v->pdispVal)
        v->pdispVal->Release();
    // Resetting the tag makes a second clear harmless: it finds VT_EMPTY and releases nothing.
    VariantInit(v);
    return S_OK;
}

HRESULT VariantCopy(VARIANT* dest, const VARIANT* src)
{
    if (!dest || !src)
        return E_POINTER;
    // A self-copy has to stop here, otherwise clearing dest below would discard the value being
    // copied.
    if (dest == src)
        return S_OK;
    // The duplicate is completed in a local before dest is touched. A failed allocation therefore
    // leaves dest as it was, and src may be something that dest itself keeps alive.
    VARIANT copy = *src;
    if (src->vt == VT_BSTR) {
        copy.bstrVal = src->bstrVal ? SysAllocStringLen(src->bstrVal, SysStringLen(src->bstrVal)) : nullptr;
        if (src->bstrVal && !copy.bstrVal)
            return E_OUTOFMEMORY;
    } else if (src->vt == VT_DISPATCH && src->pdispVal) {
        // The reference is added before dest is cleared. If both hold the same object and dest has
        // the last counted reference, releasing first would destroy it.
        src->pdispVal->AddRef();
    }
    VariantClear(dest);
    *dest = copy;
    return S_OK;
}

namespace {

// Tells a known type that has no conversion (DISP_E_TYPEMISMATCH) from a tag this layer does not
// handle (DISP_E_BADVARTYPE). Tags carrying VT_BYREF or VT_ARRAY are not known bases.
bool isKnownBase(VARTYPE t)
{
    switch (t) {
    case VT_EMPTY: case VT_NULL: case VT_I2: case VT_I4: case VT_R4: case VT_R8:
    case VT_BSTR: case VT_DISPATCH: case VT_BOOL: case VT_VARIANT:
        return true;
    default:
        return false;
    }
}

// The value a by-reference variant points at, as a non-owning plain record.
HRESULT dereference(const VARIANT& src, VARIANT& plain)
{
    // The result shares any string or interface with the source and must not be cleared. It is a
    // plain VARIANT, which has no destructor, so letting it go out of scope releases nothing.
    if (!(src.vt & VT_BYREF)) {
        plain = src;
        return S_OK;
    }
    const VARTYPE base = VARTYPE(src.vt & ~VT_BYREF);
    if (base == VT_EMPTY || !src.byref)
        return DISP_E_TYPEMISMATCH;  // an opaque pointer has no value to read
    plain = VARIANT{};
    plain.vt = base;
    switch (base) {
    case VT_I2: plain.iVal = *src.piVal; return S_OK;
    case VT_I4: plain.lVal = *src.plVal; return S_OK;
    case VT_R4: plain.fltVal = *src.pfltVal; return S_OK;
    case VT_R8: plain.dblVal = *src.pdblVal; return S_OK;
    case VT_BOOL: plain.boolVal = *src.pboolVal; return S_OK;
    case VT_BSTR: plain.bstrVal = *src.pbstrVal; return S_OK;
    case VT_DISPATCH: plain.pdispVal = *src.ppdispVal; return S_OK;
    case VT_VARIANT:
        if (src.pvarVal->vt & VT_BYREF)
            return DISP_E_TYPEMISMATCH;  // one level of indirection only
        plain = *src.pvarVal;
        return S_OK;
    default:
        return DISP_E_BADVARTYPE;
    }
}

std::string_view trimmed(std::string_view s)
{
    const char* blanks = " \t\r\n\f\v";
    const auto first = s.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    const auto last = s.find_last_not_of(blanks);
    return s.substr(first, last - first + 1);
}

// Only a is folded to lower case, so b must already be lower case. Folding covers ASCII letters
// alone and does not depend on the locale.
bool equalsNoCase(std::string_view a, const char* b)
{
    const std::size_t n = std::strlen(b);
    if (a.size() != n)
        return false;
    for (std::size_t i = 0; i < n; ++i) {
        char c = a[i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != b[i])
            return false;
    }
    return true;
}

std::string_view bstrView(BSTR s)
{
    return s ? std::string_view(s, SysStringLen(s)) : std::string_view();
}

// Text as a finite number; the whole text must be the number.
HRESULT parseNumber(std::string_view text, double& out)
{
    // std::from_chars accepts no leading plus, so one is dropped here. The check on the next
    // character keeps "+-5" from turning into a valid "-5".
    std::string_view t = trimmed(text);
    if (t.size() > 1 && t[0] == '+' && t[1] != '-' && t[1] != '+')
        t.remove_prefix(1);
    if (t.empty())
        return DISP_E_TYPEMISMATCH;
    double d = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), d, std::chars_format::general);
    if (ec == std::errc::result_out_of_range)
        return DISP_E_OVERFLOW;
    // Stopping before the end rejects text such as "12abc". The finite check is needed because
    // std::from_chars also accepts "inf" and "nan".
    if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(d))
        return DISP_E_TYPEMISMATCH;
    out = d;
    return S_OK;
}

// Any scalar as a double (integers are exact in a double).
HRESULT toNumber(const VARIANT& v, double& out)
{
    // VT_NULL, VT_DISPATCH and VT_VARIANT reach the default case and are type mismatches.
    // By-reference values must have gone through dereference first, as their tags would be
    // reported as unknown.
    switch (v.vt) {
    case VT_EMPTY: out = 0; return S_OK;
    case VT_I2: out = v.iVal; return S_OK;
    case VT_I4: out = v.lVal; return S_OK;
    case VT_R4: out = v.fltVal; return S_OK;
    case VT_R8: out = v.dblVal; return S_OK;
    case VT_BOOL: out = v.boolVal ? -1.0 : 0.0; return S_OK;
    case VT_BSTR: return parseNumber(bstrView(v.bstrVal), out);
    default: return isKnownBase(v.vt) ? DISP_E_TYPEMISMATCH : DISP_E_BADVARTYPE;
    }
}

HRESULT toInteger(const VARIANT& v, double lo, double hi, double& out)
{
    double d = 0;
    const HRESULT hr = toNumber(v, d);
    if (FAILED(hr))
        return hr;
    d = std::nearbyint(d);  // default rounding mode: to nearest, halves to even
    // Written as a negated "inside" test so that NaN, for which both comparisons are false, is
    // refused as well. The callers' casts to an integer type rely on this.
    if (!(d >= lo && d <= hi))
        return DISP_E_OVERFLOW;
    out = d;
    return S_OK;
}

HRESULT toBool(const VARIANT& v, bool& out)
{
    // Text other than the two words falls through to the numeric route: "0" is false, "2" is true
    // and "yes" is a type mismatch.
    if (v.vt == VT_BSTR) {
        const std::string_view t = trimmed(bstrView(v.bstrVal));
        if (equalsNoCase(t, "true")) { out = true; return S_OK; }
        if (equalsNoCase(t, "false")) { out = false; return S_OK; }
    }
    double d = 0;
    const HRESULT hr = toNumber(v, d);
    if (FAILED(hr))
        return hr;
    out = d != 0;
    return S_OK;
}

// Without a format or precision, std::to_chars writes the fewest digits that read back to the same
// value of type T. Keeping a float as a float matters: 0.1f gives "0.1", whereas widened to double
// it would show the digits of its rounding error.
template <class T>
std::string shortest(T value)
{
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, end) : std::string();
}

HRESULT toText(const VARIANT& v, std::string& out)
{
    switch (v.vt) {
    case VT_EMPTY: out.clear(); return S_OK;
    case VT_I2: out = shortest(int(v.iVal)); return S_OK;
    case VT_I4: out = shortest(v.lVal); return S_OK;
    case VT_R4: out = shortest(v.fltVal); return S_OK;
    case VT_R8: out = shortest(v.dblVal); return S_OK;
    case VT_BOOL: out = v.boolVal ? "True" : "False"; return S_OK;
    case VT_BSTR: out = std::string(bstrView(v.bstrVal)); return S_OK;
    default: return isKnownBase(v.vt) ? DISP_E_TYPEMISMATCH : DISP_E_BADVARTYPE;
    }
}

// Builds the converted value of a plain source in `out` (owning).
HRESULT convertPlain(const VARIANT& s, VARTYPE vt, VARIANT& out)
{
    // Each case sets the tag only after its conversion has succeeded, so on failure out stays
    // VT_EMPTY and the caller has nothing to release.
    out = VARIANT{};
    if (!isKnownBase(s.vt))
        return DISP_E_BADVARTYPE;
    double d = 0;
    HRESULT hr = S_OK;
    switch (vt) {
    case VT_EMPTY:
        return S_OK;
    case VT_NULL:
        if (s.vt != VT_NULL && s.vt != VT_EMPTY)
            return DISP_E_TYPEMISMATCH;
        out.vt = VT_NULL;
        return S_OK;
    case VT_I2:
        if (FAILED(hr = toInteger(s, -32768.0, 32767.0, d)))
            return hr;
        out.vt = VT_I2;
        out.iVal = std::int16_t(d);
        return S_OK;
    case VT_I4:
        if (FAILED(hr = toInteger(s, -2147483648.0, 2147483647.0, d)))
            return hr;
        out.vt = VT_I4;
        out.lVal = std::int32_t(d);
        return S_OK;
    case VT_R4:
        if (FAILED(hr = toNumber(s, d)))
            return hr;
        // Converting a finite double beyond the float range is undefined in C++, so it is stopped
        // before the cast. Infinities and NaN pass through, since float can represent them.
        if (std::isfinite(d) && std::fabs(d) > double(std::numeric_limits<float>::max()))
            return DISP_E_OVERFLOW;
        out.vt = VT_R4;
        out.fltVal = float(d);
        return S_OK;
    case VT_R8:
        if (FAILED(hr = toNumber(s, d)))
            return hr;
        out.vt = VT_R8;
        out.dblVal = d;
        return S_OK;
    case VT_BOOL: {
        bool b = false;
        if (FAILED(hr = toBool(s, b)))
            return hr;
        out.vt = VT_BOOL;
        out.boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    case VT_BSTR: {
        std::string text;
        if (FAILED(hr = toText(s, text)))
            return hr;
        out.bstrVal = SysAllocStringLen(text.data(), std::uint32_t(text.size()));
        if (!out.bstrVal)
            return E_OUTOFMEMORY;
        out.vt = VT_BSTR;
        return S_OK;
    }
    case VT_DISPATCH:
        if (s.vt == VT_EMPTY) {
            out.vt = VT_DISPATCH;
            out.pdispVal = nullptr;
            return S_OK;
        }
        // Equal tags are copied by VariantChangeType before it gets here, so a VT_DISPATCH source
        // at this point was read through a pointer. VariantCopy adds the reference that the result
        // will own.
        if (s.vt != VT_DISPATCH)
            return DISP_E_TYPEMISMATCH;
        return VariantCopy(&out, &s);
    default:
        return DISP_E_BADVARTYPE;
    }
}

}  // namespace

HRESULT VariantChangeType(VARIANT* dest, const VARIANT* src, VARTYPE vt)
{
    if (!dest || !src)
        return E_POINTER;
    VARIANT result{};
    // Copies without following pointers: asking for VT_VARIANT, or for the tag the source already
    // has, keeps a by-reference value by reference. An unrecognised tag equal to vt is copied too.
    if (vt == VT_VARIANT || vt == src->vt) {
        const HRESULT hr = VariantCopy(&result, src);
        if (FAILED(hr))
            return hr;
    } else if (vt & VT_BYREF) {
        return DISP_E_TYPEMISMATCH;  // a pointer cannot be made from a value
    } else {
        // For example, VT_BYREF | VT_I4 pointing at 70000 and converted to VT_I2 is first read as
        // a plain 70000, then fails the range test with DISP_E_OVERFLOW, and dest is not touched.
        VARIANT plain{};
        HRESULT hr = dereference(*src, plain);
        if (FAILED(hr))
            return hr;
        if (FAILED(hr = convertPlain(plain, vt, result)))
            return hr;
    }
    VariantClear(dest);  // may be src: it was fully read above
    *dest = result;
    return S_OK;
}

// ---- owning variant ----

CVariant::CVariant(const VARIANT& v)
{
    // The base record starts as VT_EMPTY through its member initialisers, which VariantCopy
    // depends on because it clears its destination first.
    VariantCopy(this, &v);
}

// The base is started empty instead of being copied from v. A copied record would share v's string
// or interface, and the clear inside VariantCopy would then release what v still owns.
CVariant::CVariant(const CVariant& v) : VARIANT()
{
    VariantCopy(this, &v);
}

CVariant::CVariant(CVariant&& v) noexcept : VARIANT(v)
{
    // The base took v's pointers as they were, so v must be emptied or both destructors would
    // release the same value.
    VariantInit(&v);
}

CVariant::CVariant(std::int16_t n)
{
    vt = VT_I2;
    iVal = n;
}

CVariant::CVariant(std::int32_t n)
{
    vt = VT_I4;
    lVal = n;
}

CVariant::CVariant(float f)
{
    vt = VT_R4;
    fltVal = f;
}

CVariant::CVariant(double d)
{
    vt = VT_R8;
    dblVal = d;
}

CVariant::CVariant(const char* s)
{
    vt = VT_BSTR;
    // A null s becomes an empty string, not VT_EMPTY or VT_NULL.
    bstrVal = SysAllocString(s);
}

CVariant::CVariant(const CString& s)
{
    vt = VT_BSTR;
    bstrVal = SysAllocStringLen(s.c_str(), std::uint32_t(s.GetLength()));
}

CVariant::CVariant(IDispatch* p, bool addRef)
{
    vt = VT_DISPATCH;
    pdispVal = p;
    if (p && addRef)
        p->AddRef();
}

CVariant::~CVariant()
{
    VariantClear(this);
}

CVariant& CVariant::operator=(const CVariant& v)
{
    VariantCopy(this, &v);
    return *this;
}

CVariant& CVariant::operator=(CVariant&& v) noexcept
{
    // Moving a variant onto itself must do nothing, because the clear would otherwise destroy the
    // value before it is taken.
    if (this != &v) {
        VariantClear(this);
        static_cast<VARIANT&>(*this) = v;
        VariantInit(&v);
    }
    return *this;
}

CVariant& CVariant::operator=(const VARIANT& v)
{
    VariantCopy(this, &v);
    return *this;
}

CVariant CVariant::makeNull()
{
    CVariant v;
    v.vt = VT_NULL;
    return v;
}

CVariant CVariant::byRef(void* p)
{
    CVariant v;
    v.vt = VT_BYREF;
    v.byref = p;
    return v;
}

CVariant CVariant::byRef(VARTYPE base, void* p)
{
    CVariant v;
    // The mask strips flag bits from base, so passing VT_I4 or VT_BYREF | VT_I4 gives the same
    // tag: 0x4003 & 0x0FFF is 3, and adding VT_BYREF makes 0x4003 again.
    v.vt = VARTYPE(VT_BYREF | (base & VT_TYPEMASK));
    v.byref = p;
    return v;
}

void CVariant::Clear()
{
    VariantClear(this);
}

HRESULT CVariant::ChangeType(VARTYPE type, const VARIANT* src)
{
    // Using this object as both source and target is allowed, since VariantChangeType builds the
    // result separately and replaces the target last.
    return VariantChangeType(this, src ? src : this, type);
}

void CVariant::Attach(VARIANT& v)
{
    // Our old value is released before v is read, so v must be a different record from this one.
    // No string is duplicated and no reference is added.
    VariantClear(this);
    static_cast<VARIANT&>(*this) = v;
    VariantInit(&v);
}

VARIANT CVariant::Detach()
{
    // The returned record is plain and has no destructor, so the caller must eventually pass it to
    // VariantClear or Attach it to another variant.
    VARIANT out = *this;
    VariantInit(this);
    return out;
}

bool CVariant::operator==(const CVariant& o) const
{
    // No conversion takes place: a VT_I2 holding 5 differs from a VT_I4 holding 5. By-reference
    // values are equal when they hold the same address, whatever is stored there.
    if (vt != o.vt)
        return false;
    if (vt & VT_BYREF)
        return byref == o.byref;
    switch (vt) {
    case VT_EMPTY: case VT_NULL: return true;
    case VT_I2: return iVal == o.iVal;
    case VT_I4: return lVal == o.lVal;
    case VT_R4: return fltVal == o.fltVal;
    case VT_R8: return dblVal == o.dblVal;
    // Compared as truth values because a VARIANT_BOOL can hold any 16-bit number: 1 and -1 both
    // count as true.
    case VT_BOOL: return (boolVal != 0) == (o.boolVal != 0);
    // Comparing views includes embedded '\0' bytes and makes a null string equal to an allocated
    // empty one.
    case VT_BSTR: return bstrView(bstrVal) == bstrView(o.bstrVal);
    case VT_DISPATCH: return pdispVal == o.pdispVal;
    default: return byref == o.byref;
    }
}

// ---- reading as C++ values ----

namespace {

template <class T, class Read>
HRESULT readAs(const VARIANT& v, VARTYPE vt, T& out, Read read)
{
    // The converted value belongs to tmp and is released on return, so read must produce something
    // that does not point into it. out is assigned only after the conversion has succeeded.
    CVariant tmp;
    const HRESULT hr = VariantChangeType(&tmp, &v, vt);
    if (FAILED(hr))
        return hr;
    out = read(tmp);
    return S_OK;
}

}  // namespace

HRESULT variantTo(const VARIANT& v, bool& out)
{
    return readAs(v, VT_BOOL, out, [](const VARIANT& t) { return t.boolVal != 0; });
}

HRESULT variantTo(const VARIANT& v, std::int16_t& out)
{
    return readAs(v, VT_I2, out, [](const VARIANT& t) { return t.iVal; });
}

HRESULT variantTo(const VARIANT& v, std::int32_t& out)
{
    // Booleans are caught before the general conversion, which would give -1 for true. The other
    // numeric overloads have no such step, so a true value read as std::int16_t or double is -1.
    // If dereference fails, readAs meets the same failure and reports its code.
    VARIANT plain{};
    if (SUCCEEDED(dereference(v, plain)) && plain.vt == VT_BOOL) {
        out = plain.boolVal ? 1 : 0;  // TRUE/FALSE of the C++ side
        return S_OK;
    }
    return readAs(v, VT_I4, out, [](const VARIANT& t) { return t.lVal; });
}

HRESULT variantTo(const VARIANT& v, float& out)
{
    return readAs(v, VT_R4, out, [](const VARIANT& t) { return t.fltVal; });
}

HRESULT variantTo(const VARIANT& v, double& out)
{
    return readAs(v, VT_R8, out, [](const VARIANT& t) { return t.dblVal; });
}

HRESULT variantTo(const VARIANT& v, CString& out)
{
    return readAs(v, VT_BSTR, out, [](const VARIANT& t) { return CString(bstrView(t.bstrVal)); });
}

HRESULT variantTo(const VARIANT& v, IDispatch*& out)
{
    // Does not use readAs, whose temporary would hold a reference of its own and drop it on
    // return. The pointer is taken straight from the source, so it is good only while something
    // else keeps the object alive.
    VARIANT plain{};
    HRESULT hr = dereference(v, plain);
    if (FAILED(hr))
        return hr;
    // An empty variant reads as a null pointer and succeeds, so callers must check out even after
    // S_OK. VT_NULL is a type mismatch instead.
    if (plain.vt == VT_EMPTY) {
        out = nullptr;
        return S_OK;
    }
    if (plain.vt != VT_DISPATCH)
        return isKnownBase(plain.vt) ? DISP_E_TYPEMISMATCH : DISP_E_BADVARTYPE;
    out = plain.pdispVal;
    return S_OK;
}
