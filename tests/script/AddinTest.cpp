// The program's own add-in object keeps the add-in contract.
#include "script/Addin.h"

#include <gtest/gtest.h>

// Drives an add-in made on the stack through its C++ interface, through late binding by name and
// through QueryInterface, and checks the result codes of each path.
TEST(AddinTest, InitializeWithoutAHostAndUninitializeSucceed)
{
    CToskZarAddin addin;
    IToskZarAddin& contract = addin;
    EXPECT_EQ(contract.Initialize(1, nullptr, CVariant()), S_OK);
    EXPECT_EQ(contract.Uninitialize(1), S_OK);
    EXPECT_EQ(contract.Uninitialize(-7), S_OK);
    // Late-bound hosts reach the same members by name.
    CDispatchDriver driver(addin.GetIDispatch(true));
    // The lower-case name has to find Initialize too. The cast gives the null host the dispatch
    // type, which a bare nullptr would not carry.
    EXPECT_NO_THROW(driver.Invoke("initialize", DISPATCH_METHOD,
                                  {CVariant(std::int32_t(2)), CVariant(static_cast<IDispatch*>(nullptr)), CVariant()}));
    EXPECT_NO_THROW(driver.Invoke("Uninitialize", DISPATCH_METHOD, {CVariant(std::int32_t(2))}));
}

TEST(AddinTest, ErrorInformationOnlyForTheAddinInterface)
{
    CToskZarAddin addin;
    EXPECT_EQ(addin.InterfaceSupportsErrorInfo(IID_IToskZarAddin), S_OK);
    EXPECT_EQ(addin.InterfaceSupportsErrorInfo(IID_IDispatch), S_FALSE);
    EXPECT_EQ(addin.InterfaceSupportsErrorInfo(IID_IToskZar), S_FALSE);
    void* p = nullptr;
    ASSERT_EQ(addin.QueryInterface(IID_IToskZarAddin, &p), S_OK);
    // A successful QueryInterface hands out a counted reference, given back here before the add-in
    // leaves the stack.
    static_cast<IUnknown*>(p)->Release();
}
