// Late binding through a dispatch map: name lookup, 1-based ids, property
// reads and writes, methods with argument conversion, the errors a client
// sees, interface answers and reference counting of objects handed out.
#include "platform/Dispatch.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

// The two ids differ only in the last digit of their first field, so a lookup that compared less
// than the whole id could take one class for the other.
const IID IID_ITestShape{0x5A1E0001, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}};
const IID IID_IOther{0x5A1E0002, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}};

// A small automation class in the shape of the program's own ones.
class CTestShape : public CCmdTarget {
public:
    // Automation has to be switched on here, since a target without it hands out no dispatch
    // interface. The counter is optional: shapes on the stack go without, heap shapes use it to
    // show when they were deleted.
    explicit CTestShape(int* deaths = nullptr) : m_deaths(deaths) { EnableAutomation(); }
    ~CTestShape() override
    {
        if (m_deaths)
            ++*m_deaths;
    }

    float GetX() const { return x; }
    void SetX(float v) { x = v; }
    std::int16_t GetCount() const { return 3; }
    BOOL GetVisible() const { return visible; }
    void SetVisible(BOOL v) { visible = v; }
    void Init(float a, float b, float c) { x = a; y = b; z = c; }
    // The map converts the second argument to 16 bits before this runs, so a number such as 70000
    // is refused outside and the %d sees a value that fits.
    CString Describe(const char* prefix, std::int16_t n) const
    {
        CString s;
        s.Format("%s:%d", prefix, n);
        return s;
    }
    // A new object starts with one reference and GetIDispatch(false) adds none, so that one
    // reference passes to the caller. With true the child would hold two and outlive the caller's
    // release. The child shares this shape's death counter.
    IDispatch* MakeChild() { return (new CTestShape(m_deaths))->GetIDispatch(false); }
    // Unlike MakeChild this adds a reference, because the client releases what it gets. Without
    // it, that release would use up the reference of the shape's owner.
    IDispatch* GetSelf() { return GetIDispatch(true); }
    std::int16_t GetLocked() const { return 0; }
    void SetLocked(std::int16_t) { SetNotSupported(); }
    void Fail() { AfxThrowOleDispatchException(E_FAIL, "boom"); }
    // A plain C++ exception, not a dispatch one, so Invoke has to translate it: the client gets
    // DISP_E_EXCEPTION with the what() text.
    void Throw() { throw std::runtime_error("bad thing"); }
    // The variant carries the address of x and not its value, so it is good only as long as this
    // shape lives.
    VARIANT GetV() { return CVariant::byRef(&x).Detach(); }
    void SetV(const VARIANT&) {}
    // Reads another shape's x through its "v" pointer, the way objects passed
    // as arguments are read; false for anything that is not a shape.
    bool Absorb(IDispatch* other)
    {
        void* p = nullptr;
        // A null argument must be caught before the call through it. A successful query adds a
        // reference, which the driver below takes over; a failed one leaves nothing to release.
        if (!other || FAILED(other->QueryInterface(IID_ITestShape, &p)))
            return false;
        CDispatchDriver driver(static_cast<IDispatch*>(p));  // releases the interface at the end
        // 11 is the position of "v" in the dispatch map, so moving that entry means changing this
        // number too.
        const CVariant v = driver.GetProperty(11);
        // A by-reference variant holds a bare pointer with no type. The cast confirms that the
        // object is a CTestShape, whose GetV points at a float, before the pointer is read as one.
        if (v.vt != VT_BYREF || !dynamic_cast<CTestShape*>(CCmdTarget::FromIDispatch(other)))
            return false;
        x += *static_cast<float*>(v.byref);
        return true;
    }
    // Drops the reference its caller handed over, as closing the owner would.
    void DropCaller() { Release(); }

    float x = 0, y = 0, z = 0;
    BOOL visible = FALSE;

    DECLARE_DISPATCH_MAP()

private:
    // Not owned and may be null. It is handed on to children, so the counter must outlive the
    // whole family.
    int* m_deaths;
};

const CDispatchMap* CTestShape::GetDispatchMap() const
{
    // Built on the first call and shared by all shapes. An entry's place is its id, so an
    // insertion shifts the ids after it, which the tests and Absorb use as plain numbers. Visible
    // names VT_BOOL so that clients see a Boolean variant and not a number.
    static const CDispatchMap map(IID_ITestShape, {
        DispProperty("x", &CTestShape::GetX, &CTestShape::SetX),           // 1
        DispPropertyGet("Count", &CTestShape::GetCount),                    // 2
        DispProperty("Visible", &CTestShape::GetVisible, &CTestShape::SetVisible, VT_BOOL),  // 3
        DispMethod("Init", &CTestShape::Init),                              // 4
        DispMethod("Describe", &CTestShape::Describe),                      // 5
        DispMethod("MakeChild", &CTestShape::MakeChild),                    // 6
        DispPropertyGet("Self", &CTestShape::GetSelf),                      // 7
        DispProperty("Locked", &CTestShape::GetLocked, &CTestShape::SetLocked),  // 8
        DispMethod("Fail", &CTestShape::Fail),                              // 9
        DispMethod("Throw", &CTestShape::Throw),                            // 10
        DispProperty("v", &CTestShape::GetV, &CTestShape::SetV),            // 11
        DispMethod("Absorb", &CTestShape::Absorb),                          // 12
        DispMethod("DropCaller", &CTestShape::DropCaller),                  // 13
    });
    return &map;
}

// Another automation class: passes as a dispatch object, is not a shape.
class COther : public CCmdTarget {
public:
    COther() { EnableAutomation(); }
    DECLARE_DISPATCH_MAP()
};

const CDispatchMap* COther::GetDispatchMap() const
{
    static const CDispatchMap map(IID_IOther, {});
    return &map;
}

// Arguments are listed in the order the member declares them: for Init {1, "2", 3.75} gives x = 1,
// y = 2, z = 3.75. Result and error may be left out.
HRESULT call(IDispatch* d, DISPID id, WORD flags, std::vector<CVariant> args, CVariant* result = nullptr,
             EXCEPINFO* error = nullptr)
{
    return d->Invoke(id, flags, args, result, error);
}

}  // namespace

TEST(DispatchTest, NamesAreFoundInAnyCaseAndIdsArePositions)
{
    // A shape on the stack owns its first reference itself. Calls on it must give back just what
    // they take, since a last release would delete an object that was not made with new.
    CTestShape shape;
    const struct {
        const char* name;
        DISPID id;
    } cases[] = {{"x", 1}, {"X", 1}, {"count", 2}, {"VISIBLE", 3}, {"iNiT", 4}, {"DropCaller", 13}};
    for (const auto& c : cases) {
        DISPID id = 0;
        EXPECT_EQ(shape.GetIDsOfNames(c.name, &id), S_OK) << c.name;
        EXPECT_EQ(id, c.id) << c.name;
    }
    // Only letter case is forgiven: a trailing blank, an extra letter or an empty name finds
    // nothing, and neither does y, a field of the class without a map entry.
    for (const char* unknown : {"y", "Init ", "", "Countx"}) {
        DISPID id = 0;
        EXPECT_EQ(shape.GetIDsOfNames(unknown, &id), DISP_E_UNKNOWNNAME) << unknown;
        EXPECT_EQ(id, DISPID_UNKNOWN);
    }
    // With 13 entries, 0 and 14 are the nearest ids outside the range on either side.
    EXPECT_EQ(shape.dispatchMap()->size(), 13);
    EXPECT_EQ(call(&shape, 0, DISPATCH_METHOD, {}), DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(call(&shape, 14, DISPATCH_METHOD, {}), DISP_E_MEMBERNOTFOUND);
}

TEST(DispatchTest, PropertiesConvertWrittenValuesToTheirType)
{
    CTestShape shape;
    EXPECT_EQ(call(&shape, 1, DISPATCH_PROPERTYPUT, {CVariant("2.5")}), S_OK);
    EXPECT_FLOAT_EQ(shape.x, 2.5f);
    EXPECT_EQ(call(&shape, 1, DISPATCH_PROPERTYPUT, {CVariant(std::int16_t(-4))}), S_OK);
    EXPECT_FLOAT_EQ(shape.x, -4.0f);

    // Conversion comes before the setter, so text that is not a number leaves the old value in
    // place.
    EXPECT_EQ(call(&shape, 1, DISPATCH_PROPERTYPUT, {CVariant("abc")}), DISP_E_TYPEMISMATCH);
    EXPECT_FLOAT_EQ(shape.x, -4.0f);  // unchanged

    CVariant r;
    EXPECT_EQ(call(&shape, 1, DISPATCH_PROPERTYGET, {}, &r), S_OK);
    EXPECT_EQ(r.vt, VT_R4);
    EXPECT_FLOAT_EQ(r.fltVal, -4.0f);
    // A client that calls or reads without knowing which: both allowed.
    EXPECT_EQ(call(&shape, 1, DISPATCH_METHOD | DISPATCH_PROPERTYGET, {}, &r), S_OK);
    EXPECT_FLOAT_EQ(r.fltVal, -4.0f);

    // A BOOL property is VT_BOOL to clients and TRUE/FALSE to the class.
    EXPECT_EQ(call(&shape, 3, DISPATCH_PROPERTYPUT, {CVariant(true)}), S_OK);
    EXPECT_EQ(shape.visible, TRUE);
    EXPECT_EQ(call(&shape, 3, DISPATCH_PROPERTYGET, {}, &r), S_OK);
    EXPECT_EQ(r.vt, VT_BOOL);
    EXPECT_EQ(r.boolVal, VARIANT_TRUE);
    EXPECT_EQ(call(&shape, 3, DISPATCH_PROPERTYPUT, {CVariant("False")}), S_OK);
    EXPECT_EQ(shape.visible, FALSE);
}

TEST(DispatchTest, WritesThatAreNotSupported)
{
    CTestShape shape;
    EXCEPINFO error;
    // A read-only entry and a setter that refuses both give set-not-supported.
    EXPECT_EQ(call(&shape, 2, DISPATCH_PROPERTYPUT, {CVariant(5)}, nullptr, &error), CTL_E_SETNOTSUPPORTED);
    EXPECT_EQ(error.scode, CTL_E_SETNOTSUPPORTED);
    EXPECT_EQ(call(&shape, 8, DISPATCH_PROPERTYPUT, {CVariant(5)}, nullptr, &error), CTL_E_SETNOTSUPPORTED);
    EXPECT_EQ(error.description, "Set not supported");
    // A method cannot be assigned; a property takes exactly its one value.
    EXPECT_EQ(call(&shape, 4, DISPATCH_PROPERTYPUT, {CVariant(1)}), DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(call(&shape, 1, DISPATCH_PROPERTYPUT, {}), DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(call(&shape, 1, DISPATCH_PROPERTYPUT, {CVariant(1), CVariant(2)}), DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(call(&shape, 1, DISPATCH_PROPERTYGET, {CVariant(1)}), DISP_E_BADPARAMCOUNT);
    // Writing the by-reference property is accepted and changes nothing.
    shape.x = 6;
    EXPECT_EQ(call(&shape, 11, DISPATCH_PROPERTYPUT, {CVariant(1.0)}), S_OK);
    EXPECT_FLOAT_EQ(shape.x, 6.0f);
}

TEST(DispatchTest, MethodsCheckCountAndConvertEachArgument)
{
    CTestShape shape;
    EXPECT_EQ(call(&shape, 4, DISPATCH_METHOD, {CVariant(1), CVariant("2"), CVariant(3.75)}), S_OK);
    EXPECT_FLOAT_EQ(shape.x, 1.0f);
    EXPECT_FLOAT_EQ(shape.y, 2.0f);
    EXPECT_FLOAT_EQ(shape.z, 3.75f);

    EXCEPINFO error;
    EXPECT_EQ(call(&shape, 4, DISPATCH_METHOD, {CVariant(1), CVariant(2)}, nullptr, &error), DISP_E_BADPARAMCOUNT);
    // 9 would convert, but "two" does not, and Init runs only when every argument is ready; so x
    // stays 1. The reported position counts from zero, which makes the second argument 1.
    EXPECT_EQ(call(&shape, 4, DISPATCH_METHOD, {CVariant(9), CVariant("two"), CVariant(3)}, nullptr, &error),
              DISP_E_TYPEMISMATCH);
    EXPECT_EQ(error.argError, 1);
    EXPECT_FLOAT_EQ(shape.x, 1.0f);  // a refused call runs nothing

    CVariant r;
    EXPECT_EQ(call(&shape, 5, DISPATCH_METHOD, {CVariant("p"), CVariant(2.5)}, &r), S_OK);
    ASSERT_EQ(r.vt, VT_BSTR);
    EXPECT_STREQ(r.bstrVal, "p:2");  // 2.5 rounds to even
    // 70000 is above 32767, the largest 16-bit value, and is refused instead of being cut down.
    EXPECT_EQ(call(&shape, 5, DISPATCH_METHOD, {CVariant("p"), CVariant(70000)}, &r, &error), DISP_E_OVERFLOW);
    EXPECT_EQ(error.argError, 1);

    // Only the three call kinds exist.
    EXPECT_EQ(call(&shape, 9, 0, {}), E_INVALIDARG);
    // Id 9 is Fail, which would answer E_FAIL if it ran. E_INVALIDARG therefore shows that the
    // flags are checked before the member is called.
    EXPECT_EQ(call(&shape, 9, 0x8, {}), E_INVALIDARG);
}

TEST(DispatchTest, FailuresInsideMembersBecomeStatusCodes)
{
    CTestShape shape;
    EXCEPINFO error;
    EXPECT_EQ(call(&shape, 9, DISPATCH_METHOD, {}, nullptr, &error), E_FAIL);
    EXPECT_EQ(error.description, "boom");
    EXPECT_EQ(call(&shape, 10, DISPATCH_METHOD, {}, nullptr, &error), DISP_E_EXCEPTION);
    EXPECT_EQ(error.description, "bad thing");

    // The driver releases its interface at the end, so it is given a reference of its own; with
    // false it would release the one the stack shape holds.
    CDispatchDriver driver(shape.GetIDispatch(true));
    EXPECT_FLOAT_EQ(driver.Invoke("X", DISPATCH_PROPERTYGET).fltVal, 0.0f);
    try {
        // Where Invoke returns a status, the driver throws it, and a name that is not found comes
        // out the same way.
        driver.Invoke("Init", DISPATCH_METHOD, {CVariant(1)});
        FAIL() << "no exception";
    } catch (const CDispatchException& x) {
        EXPECT_EQ(x.scode(), DISP_E_BADPARAMCOUNT);
    }
    EXPECT_THROW(driver.Invoke("NoSuchMember", DISPATCH_METHOD), CDispatchException);
}

TEST(DispatchTest, InterfacesAnsweredAndReferencesCounted)
{
    int deaths = 0;
    auto* shape = new CTestShape(&deaths);
    EXPECT_EQ(shape->GetRefCount(), 1u);
    void* p = nullptr;
    for (const IID* iid : {&IID_IUnknown, &IID_IDispatch, &IID_ITestShape}) {
        EXPECT_EQ(shape->QueryInterface(*iid, &p), S_OK);
        EXPECT_EQ(p, static_cast<IDispatch*>(shape));
        EXPECT_EQ(shape->GetRefCount(), 2u);
        shape->Release();
    }
    // The pointer starts out non-null so that the check below proves a refused query clears it.
    p = shape;
    EXPECT_EQ(shape->QueryInterface(IID_IOther, &p), E_NOINTERFACE);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(shape->GetRefCount(), 1u);

    // A new object from a call carries one reference for the caller.
    CVariant child;
    EXPECT_EQ(call(shape, 6, DISPATCH_METHOD, {}, &child), S_OK);
    ASSERT_EQ(child.vt, VT_DISPATCH);
    ASSERT_NE(child.pdispVal, nullptr);
    EXPECT_NE(child.pdispVal, static_cast<IDispatch*>(shape));
    EXPECT_EQ(CCmdTarget::FromIDispatch(child.pdispVal)->GetRefCount(), 1u);
    // The variant owned the child's only reference, so clearing it deletes the child and raises
    // the shared counter to 1.
    child.Clear();
    EXPECT_EQ(deaths, 1);  // its last release deleted it

    // An object handing itself out adds a reference; releasing it keeps the object.
    CVariant self;
    EXPECT_EQ(call(shape, 7, DISPATCH_PROPERTYGET, {}, &self), S_OK);
    EXPECT_EQ(self.pdispVal, static_cast<IDispatch*>(shape));
    EXPECT_EQ(shape->GetRefCount(), 2u);
    self.Clear();
    EXPECT_EQ(shape->GetRefCount(), 1u);
    EXPECT_EQ(deaths, 1);

    shape->Release();
    EXPECT_EQ(deaths, 2);
}

TEST(DispatchTest, WithoutAutomationThereIsNoDispatchInterface)
{
    COther plainTarget;  // enables automation in its constructor
    CCmdTarget bare;     // never enabled
    EXPECT_NE(plainTarget.GetIDispatch(false), nullptr);
    // Asking for an added reference must not count one when there is no interface to return.
    EXPECT_EQ(bare.GetIDispatch(true), nullptr);
    EXPECT_EQ(bare.GetRefCount(), 1u);
    void* p = nullptr;
    EXPECT_EQ(bare.QueryInterface(IID_IDispatch, &p), E_NOINTERFACE);
    EXPECT_EQ(p, nullptr);
}

TEST(DispatchTest, ObjectsPassedAsArgumentsAreReadThroughTheirOwnMembers)
{
    CTestShape a, b;
    COther other;
    a.x = 1;
    b.x = 2.5f;
    CVariant r;
    EXPECT_EQ(call(&a, 12, DISPATCH_METHOD, {CVariant(b.GetIDispatch(false))}, &r), S_OK);
    EXPECT_EQ(r.boolVal, VARIANT_TRUE);
    EXPECT_FLOAT_EQ(a.x, 3.5f);
    EXPECT_EQ(b.GetRefCount(), 1u);  // the driver gave back the interface it asked for

    // Absorb turns away another class at its query and a null pointer at its first test, both with
    // false. The number 3 below fails in conversion, before Absorb is entered.
    EXPECT_EQ(call(&a, 12, DISPATCH_METHOD, {CVariant(other.GetIDispatch(false))}, &r), S_OK);
    EXPECT_EQ(r.boolVal, VARIANT_FALSE);
    EXPECT_EQ(call(&a, 12, DISPATCH_METHOD, {CVariant(static_cast<IDispatch*>(nullptr))}, &r), S_OK);
    EXPECT_EQ(r.boolVal, VARIANT_FALSE);
    EXPECT_EQ(call(&a, 12, DISPATCH_METHOD, {CVariant(3)}, &r), DISP_E_TYPEMISMATCH);
    EXPECT_FLOAT_EQ(a.x, 3.5f);
    EXPECT_EQ(other.GetRefCount(), 1u);
}

TEST(DispatchTest, AnObjectReleasedDuringItsOwnCallLivesUntilTheCallEnds)
{
    int deaths = 0;
    auto* shape = new CTestShape(&deaths);  // the caller's one reference
    // DropCaller gives up the only reference while the member is still running, so Invoke must
    // hold one of its own until it is done. After this line the pointer is dead and only the
    // counter may be read.
    EXPECT_EQ(call(shape, 13, DISPATCH_METHOD, {}), S_OK);
    EXPECT_EQ(deaths, 1);
}
