// Variant conversions (numbers, text, booleans, empty and null values),
// by-reference variants and the ownership of strings and interfaces.
#include "platform/Dispatch.h"
#include "platform/Variant.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

namespace {

// Expected outcome of one conversion.
struct Conversion {
    // Printed by SCOPED_TRACE when a check fails, since the rows share one loop and the failing
    // line alone would not tell which row broke.
    const char* label;
    CVariant from;
    VARTYPE to;
    HRESULT hr;
    CVariant expected;  // compared only when hr is S_OK
};

// Makes the table's text rows explicit string variants, for inputs and expected results alike.
CVariant text(const char* s)
{
    return CVariant(s);
}

// Renders a variant for failure messages. Text is quoted and read as a C string, so it ends at the
// first NUL; other types show the type number, followed by their text when variantTo can produce
// one. A null variant therefore prints as its number alone.
std::string show(const CVariant& v)
{
    CString s;
    if (v.vt == VT_BSTR)
        return std::string("\"") + v.bstrVal + "\"";
    if (FAILED(variantTo(v, s)))
        return "vt " + std::to_string(v.vt);
    return "vt " + std::to_string(v.vt) + " " + s.str();
}

}  // namespace

TEST(VariantTest, ConversionTable)
{
    // Rows are independent, and failing ones carry an empty expected value. The range rows pin
    // down that the limit applies to the rounded number: 2147483647.4 lies above the int maximum
    // but rounds to 2147483647 and succeeds, while 2147483648.0 overflows. Text that is no number
    // is a type mismatch, whereas "1e400" is a number too large for a double and so an overflow.
    const Conversion cases[] = {
        // numbers to text: C locale, shortest form that reads back equal
        {"int to text", CVariant(7), VT_BSTR, S_OK, text("7")},
        {"short to text", CVariant(std::int16_t(-12)), VT_BSTR, S_OK, text("-12")},
        {"double to text", CVariant(1.5), VT_BSTR, S_OK, text("1.5")},
        {"float 0.1 to text", CVariant(0.1f), VT_BSTR, S_OK, text("0.1")},
        {"double 0.1 to text", CVariant(0.1), VT_BSTR, S_OK, text("0.1")},
        {"large double to text", CVariant(1e20), VT_BSTR, S_OK, text("1e+20")},
        {"bool to text", CVariant(true), VT_BSTR, S_OK, text("True")},
        // text to numbers: the whole text must be the number
        {"text to double", text(" 2.5 "), VT_R8, S_OK, CVariant(2.5)},
        {"text with plus sign", text("+3"), VT_I4, S_OK, CVariant(3)},
        {"text exponent to float", text("1.25e2"), VT_R4, S_OK, CVariant(125.0f)},
        {"decimal comma", text("1,5"), VT_R8, DISP_E_TYPEMISMATCH, CVariant()},
        {"trailing garbage", text("12abc"), VT_I4, DISP_E_TYPEMISMATCH, CVariant()},
        {"empty text", text(""), VT_I2, DISP_E_TYPEMISMATCH, CVariant()},
        {"not a number", text("nan"), VT_R8, DISP_E_TYPEMISMATCH, CVariant()},
        {"huge text", text("1e400"), VT_R8, DISP_E_OVERFLOW, CVariant()},
        {"text rounds into short", text("2.5"), VT_I2, S_OK, CVariant(std::int16_t(2))},
        // reals to integers round to nearest, halves to even
        {"2.5 to short", CVariant(2.5), VT_I2, S_OK, CVariant(std::int16_t(2))},
        {"3.5 to short", CVariant(3.5), VT_I2, S_OK, CVariant(std::int16_t(4))},
        {"-2.5 to int", CVariant(-2.5), VT_I4, S_OK, CVariant(-2)},
        {"2.6 to int", CVariant(2.6f), VT_I4, S_OK, CVariant(3)},
        // ranges
        {"short minimum", CVariant(-32768), VT_I2, S_OK, CVariant(std::int16_t(-32768))},
        {"above short", CVariant(32768), VT_I2, DISP_E_OVERFLOW, CVariant()},
        {"int maximum", CVariant(2147483647.4), VT_I4, S_OK, CVariant(2147483647)},
        {"above int", CVariant(2147483648.0), VT_I4, DISP_E_OVERFLOW, CVariant()},
        {"above float", CVariant(1e40), VT_R4, DISP_E_OVERFLOW, CVariant()},
        {"double to float", CVariant(0.5), VT_R4, S_OK, CVariant(0.5f)},
        // booleans: true is -1, any non-zero is true
        {"true to int", CVariant(true), VT_I4, S_OK, CVariant(-1)},
        {"zero to bool", CVariant(0), VT_BOOL, S_OK, CVariant(false)},
        {"half to bool", CVariant(0.5), VT_BOOL, S_OK, CVariant(true)},
        {"TRUE text", text("TRUE"), VT_BOOL, S_OK, CVariant(true)},
        {"false text", text(" false "), VT_BOOL, S_OK, CVariant(false)},
        {"numeric text to bool", text("-1"), VT_BOOL, S_OK, CVariant(true)},
        {"word text to bool", text("yes"), VT_BOOL, DISP_E_TYPEMISMATCH, CVariant()},
        // empty and null
        {"empty to int", CVariant(), VT_I4, S_OK, CVariant(0)},
        {"empty to text", CVariant(), VT_BSTR, S_OK, text("")},
        {"empty to bool", CVariant(), VT_BOOL, S_OK, CVariant(false)},
        {"null to int", CVariant::makeNull(), VT_I4, DISP_E_TYPEMISMATCH, CVariant()},
        {"null to text", CVariant::makeNull(), VT_BSTR, DISP_E_TYPEMISMATCH, CVariant()},
        {"null to null", CVariant::makeNull(), VT_NULL, S_OK, CVariant::makeNull()},
        {"anything to empty", CVariant(4.0), VT_EMPTY, S_OK, CVariant()},
        {"as variant keeps type", CVariant(4.0f), VT_VARIANT, S_OK, CVariant(4.0f)},
        // interfaces
        {"null dispatch to int", CVariant(static_cast<IDispatch*>(nullptr)), VT_I4, DISP_E_TYPEMISMATCH, CVariant()},
        {"empty to dispatch", CVariant(), VT_DISPATCH, S_OK, CVariant(static_cast<IDispatch*>(nullptr))},
        {"text to dispatch", text("x"), VT_DISPATCH, DISP_E_TYPEMISMATCH, CVariant()},
        {"unknown target type", CVariant(1), VARTYPE(77), DISP_E_BADVARTYPE, CVariant()},
    };
    for (const Conversion& c : cases) {
        SCOPED_TRACE(c.label);
        // A new, empty destination for each row, so the check after a failure can tell an
        // untouched variant from a written one.
        CVariant out;
        const HRESULT hr = VariantChangeType(&out, &c.from, c.to);
        EXPECT_EQ(hr, c.hr);
        // Values are compared only when success was both expected and returned; a wrong result
        // code is already reported above, and its value would only add noise.
        if (hr == S_OK && c.hr == S_OK) {
            EXPECT_TRUE(out == c.expected) << show(out) << " instead of " << show(c.expected);
        }
        if (FAILED(hr)) {
            EXPECT_EQ(out.vt, VT_EMPTY);  // the destination is left alone
        }
    }
}

TEST(VariantTest, TextConversionIgnoresTheProcessLocale)
{
    // Copied into a string because later setlocale calls may overwrite the buffer behind the
    // returned pointer.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    // A locale with a decimal comma, where installed; C otherwise.
    const bool comma = std::setlocale(LC_ALL, "de_DE.UTF-8") || std::setlocale(LC_ALL, "fr_FR.UTF-8");
    CVariant v(1234.5);
    // EXPECT rather than ASSERT here and below: a fatal failure would return before the locale is
    // restored and leave it changed for the tests that follow.
    EXPECT_EQ(v.ChangeType(VT_BSTR), S_OK);
    EXPECT_STREQ(v.bstrVal, "1234.5");
    // The variant holds text by now, so this parses "1234.5" back. Under a comma locale, a
    // locale-dependent parser would stop at the point.
    EXPECT_EQ(v.ChangeType(VT_R8), S_OK);
    EXPECT_DOUBLE_EQ(v.dblVal, 1234.5);
    // Must come before the skip, which returns from the test; the locale belongs to the whole
    // process.
    std::setlocale(LC_ALL, before.c_str());
    if (!comma)
        GTEST_SKIP() << "no locale with a decimal comma installed; checked in the C locale only";
}

TEST(VariantTest, InPlaceConversionAndFailureKeepsTheValue)
{
    CVariant v("42");
    // Source and destination are the same variant, so the text must be read before the number
    // replaces it.
    EXPECT_EQ(v.ChangeType(VT_I2), S_OK);
    EXPECT_EQ(v.vt, VT_I2);
    EXPECT_EQ(v.iVal, 42);

    CVariant word("forty");
    EXPECT_EQ(word.ChangeType(VT_I4), DISP_E_TYPEMISMATCH);
    // Fatal, because bstrVal may only be read while the variant still holds text.
    ASSERT_EQ(word.vt, VT_BSTR);
    EXPECT_STREQ(word.bstrVal, "forty");

    // Conversion from another variant leaves the source as it was.
    CVariant target;
    EXPECT_EQ(target.ChangeType(VT_R8, &word), DISP_E_TYPEMISMATCH);
    // The same target is used again after the failed attempt, now with v, which holds the short
    // 42, as its source.
    EXPECT_EQ(target.ChangeType(VT_BSTR, &v), S_OK);
    EXPECT_STREQ(target.bstrVal, "42");
    EXPECT_EQ(v.vt, VT_I2);
}

TEST(VariantTest, ByReferenceVariantsReadThroughTheirPointer)
{
    double d = 2.25;
    // Only the address of d is stored, so d has to outlive ref.
    CVariant ref = CVariant::byRef(VT_R8, &d);
    EXPECT_EQ(ref.vt, VT_BYREF | VT_R8);
    CVariant out;
    EXPECT_EQ(VariantChangeType(&out, &ref, VT_R4), S_OK);
    EXPECT_FLOAT_EQ(out.fltVal, 2.25f);
    d = -7;  // the variant designates d: a later read sees the new value
    // out still holds the float from the conversion before; its type and value are both replaced.
    EXPECT_EQ(VariantChangeType(&out, &ref, VT_BSTR), S_OK);
    EXPECT_STREQ(out.bstrVal, "-7");

    CVariant inner(5);
    CVariant refVariant = CVariant::byRef(VT_VARIANT, &inner);
    std::int32_t n = 0;
    // Two steps of reading: through the pointer to inner, then the int 5 inside it.
    EXPECT_EQ(variantTo(refVariant, n), S_OK);
    EXPECT_EQ(n, 5);

    // A plain pointer (no base type): copied as a pointer, readable as nothing else.
    int payload = 3;
    const CVariant opaque = CVariant::byRef(&payload);
    EXPECT_EQ(opaque.vt, VT_BYREF);
    CVariant copy(opaque);
    EXPECT_EQ(copy.vt, VT_BYREF);
    EXPECT_EQ(copy.byref, &payload);
    EXPECT_TRUE(copy == opaque);
    EXPECT_EQ(VariantChangeType(&out, &opaque, VT_I4), DISP_E_TYPEMISMATCH);
    // VT_VARIANT asks for no particular type, so the pointer comes through unchanged where VT_I4
    // was refused.
    EXPECT_EQ(VariantChangeType(&out, &opaque, VT_VARIANT), S_OK);
    EXPECT_EQ(out.byref, &payload);
    // A value cannot be turned into a pointer.
    EXPECT_EQ(VariantChangeType(&out, &inner, VT_BYREF), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(payload, 3);
}

TEST(VariantTest, StringsAreCountedAndCopiedWhole)
{
    // The length is passed explicitly because a plain C string would end at the embedded NUL,
    // after one character.
    const CString withNul("a\0b", 3);
    CVariant v(withNul);
    EXPECT_EQ(SysStringLen(v.bstrVal), 3u);
    CVariant copy = v;
    EXPECT_NE(copy.bstrVal, v.bstrVal);  // a copy of its own
    EXPECT_EQ(SysStringLen(copy.bstrVal), 3u);
    EXPECT_EQ(copy.bstrVal[2], 'b');
    CString back;
    EXPECT_EQ(variantTo(copy, back), S_OK);
    EXPECT_EQ(back, withNul);
    // One counted character against three: a comparison that stopped at the NUL would wrongly call
    // them equal.
    EXPECT_FALSE(CVariant("a") == v);  // the bytes after the NUL count

    CVariant moved(std::move(copy));
    EXPECT_EQ(copy.vt, VT_EMPTY);
    EXPECT_EQ(SysStringLen(moved.bstrVal), 3u);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
}

namespace {

// Reports its destruction through an outside counter, as the object itself can't be asked once it
// is gone. The counter must outlive the object.
class CCounted : public CCmdTarget {
public:
    explicit CCounted(int* deaths) : m_deaths(deaths) { EnableAutomation(); }
    ~CCounted() override { ++*m_deaths; }

private:
    int* m_deaths;
};

}  // namespace

TEST(VariantTest, DispatchVariantsHoldReferences)
{
    int deaths = 0;
    auto* object = new CCounted(&deaths);  // our reference: 1
    {
        // Passing false gets the pointer without an added reference; the variant then adds its
        // own, taking the count from 1 to 2.
        CVariant v(object->GetIDispatch(false));
        EXPECT_EQ(object->GetRefCount(), 2u);
        CVariant copy(v);
        EXPECT_EQ(object->GetRefCount(), 3u);
        // Moving hands over the reference held by copy instead of adding one, so the count stays
        // at 3 and copy has nothing to release later.
        CVariant moved(std::move(copy));
        EXPECT_EQ(object->GetRefCount(), 3u);
        IDispatch* borrowed = nullptr;
        EXPECT_EQ(variantTo(moved, borrowed), S_OK);
        EXPECT_EQ(borrowed, object);
        EXPECT_EQ(object->GetRefCount(), 3u);  // reading does not add one
        // Overwriting the variant releases its reference, 3 to 2. What remains is the one from new
        // and the one in v, which goes at the end of the block.
        moved = CVariant(1);
        EXPECT_EQ(object->GetRefCount(), 2u);
    }
    EXPECT_EQ(object->GetRefCount(), 1u);
    // A variant may take over the last reference: clearing it ends the object.
    CVariant owner(static_cast<IDispatch*>(object), false);
    // The variant was built with false, so it added no reference and now owns the one from new.
    // The test must not release object itself.
    EXPECT_EQ(deaths, 0);
    // Drops the count from 1 to 0 and destroys the object; the pointer must not be used
    // afterwards.
    owner.Clear();
    EXPECT_EQ(deaths, 1);
}

TEST(VariantTest, ReadingAsCppValues)
{
    std::int32_t n = 99;
    EXPECT_EQ(variantTo(CVariant(true), n), S_OK);
    EXPECT_EQ(n, 1);  // TRUE of the C++ side, not -1
    EXPECT_EQ(variantTo(CVariant(" 17 "), n), S_OK);
    EXPECT_EQ(n, 17);
    EXPECT_EQ(variantTo(CVariant("x"), n), DISP_E_TYPEMISMATCH);
    // Still the value read before: a failed read leaves the output variable alone.
    EXPECT_EQ(n, 17);
    float f = 0;
    EXPECT_EQ(variantTo(CVariant(std::int16_t(3)), f), S_OK);
    EXPECT_EQ(f, 3.0f);
    CString s;
    EXPECT_EQ(variantTo(CVariant(-0.25), s), S_OK);
    EXPECT_EQ(s, "-0.25");
    // Starts as a non-null dummy that is never dereferenced, so the null check below proves that
    // reading an empty variant really wrote the pointer.
    IDispatch* p = reinterpret_cast<IDispatch*>(&n);
    EXPECT_EQ(variantTo(CVariant(), p), S_OK);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(variantTo(CVariant(2), p), DISP_E_TYPEMISMATCH);
}
