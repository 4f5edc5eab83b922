// An automation call never opens a message box: what its member would show becomes the
// call's error, a question is answered by its cancelling button, and a call made from
// inside another reports through the outer one. Outside a call the sink shows as usual.
#include "platform/Dispatch.h"
#include "platform/Message.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

const IID IID_IAsking{0x5A1E0101, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}};

class CAsking : public CCmdTarget {
public:
    CAsking() { EnableAutomation(); }
    void Warn() { AfxMessageBox("The two parameter values should be in the Interval [0,1]", MB_OK); }
    // Two boxes: the first is the call's error.
    void WarnTwice()
    {
        AfxMessageBox("first", MB_OK);
        AfxMessageBox("second", MB_OK);
    }
    // Records the buttons the questions got.
    void Ask()
    {
        for (UINT type : {UINT(MB_YESNO), UINT(MB_OKCANCEL), UINT(MB_YESNOCANCEL), UINT(MB_OK)})
            answers.push_back(AfxMessageBox("Are you sure?", type | MB_ICONQUESTION));
    }
    // Calls Warn of other through its dispatch interface, as a member that hands work
    // to another object does; the inner failure is not looked at.
    void CallOther(IDispatch* other)
    {
        CVariant none;
        EXCEPINFO error;
        inner = other->Invoke(1, DISPATCH_METHOD, {}, &none, &error);
    }
    std::int16_t Quiet() { return 7; }

    std::vector<int> answers;
    HRESULT inner = E_FAIL;
    DECLARE_DISPATCH_MAP()
};

const CDispatchMap* CAsking::GetDispatchMap() const
{
    static const CDispatchMap map(IID_IAsking, {
        DispMethod("Warn", &CAsking::Warn),            // 1
        DispMethod("WarnTwice", &CAsking::WarnTwice),  // 2
        DispMethod("Ask", &CAsking::Ask),              // 3
        DispMethod("CallOther", &CAsking::CallOther),  // 4
        DispMethod("Quiet", &CAsking::Quiet),          // 5
    });
    return &map;
}

struct Answer {
    HRESULT hr;
    CString text;
    CVariant result;
};

Answer invoke(CAsking& o, DISPID id, std::vector<CVariant> args = {})
{
    Answer a;
    EXCEPINFO error;
    a.hr = o.GetIDispatch(false)->Invoke(id, DISPATCH_METHOD, args, &a.result, &error);
    a.text = error.description;
    return a;
}

}  // namespace

TEST(DispatchMessageTest, AMessageOfTheMemberIsTheCallsErrorAndNoBoxOpens)
{
    CCaptureMessageSink screen;
    CMessageSinkScope scope(&screen);
    CAsking o;

    Answer a = invoke(o, 1);
    EXPECT_EQ(a.hr, E_FAIL);
    EXPECT_EQ(a.text, "The two parameter values should be in the Interval [0,1]");
    a = invoke(o, 2);
    EXPECT_EQ(a.hr, E_FAIL);
    EXPECT_EQ(a.text, "first");

    a = invoke(o, 3);
    EXPECT_EQ(a.hr, E_FAIL);
    EXPECT_EQ(o.answers, (std::vector<int>{IDNO, IDCANCEL, IDCANCEL, IDOK}));

    // From inside another call: the outer call reports the message.
    CAsking other;
    a = invoke(o, 4, {CVariant(other.GetIDispatch(false))});
    EXPECT_EQ(o.inner, S_OK);
    EXPECT_EQ(a.hr, E_FAIL);
    EXPECT_EQ(a.text, "The two parameter values should be in the Interval [0,1]");

    // A call that shows nothing answers as before, and the screen's sink is back.
    a = invoke(o, 5);
    EXPECT_EQ(a.hr, S_OK);
    EXPECT_EQ(a.result.iVal, 7);
    EXPECT_TRUE(screen.messages.empty());
    EXPECT_EQ(messageSink(), &screen);
    AfxMessageBox("outside a call", MB_OK);
    ASSERT_EQ(screen.messages.size(), 1u);
    EXPECT_EQ(screen.messages[0], "outside a call");
}
