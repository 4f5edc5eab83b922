// The automation edit object's chamfer and fillet and the surface object's members on
// a real drawing, called through dispatch drivers as a client calls them.
#include "ScriptFixture.h"

#include "annotation/DimA.h"
#include "curves/Bezier.h"
#include "platform/Message.h"
#include "script/Auto.h"

using namespace script;

namespace {

constexpr WORD GET = DISPATCH_PROPERTYGET;
constexpr WORD CALL = DISPATCH_METHOD;

class AutoModelTest : public ScriptTest {
public:
    void SetUp() override
    {
        ScriptTest::SetUp();
        CAutoHost host;
        host.drawing = [this] { return draw.get(); };
        setAutoHost(host);
        canvas.AttachDispatch(canvasObject.GetIDispatch(true));
        drawing.AttachDispatch(canvas.Invoke("Drawing", GET).Detach().pdispVal);
        edit.AttachDispatch(canvas.Invoke("Edit", GET).Detach().pdispVal);
        surface.AttachDispatch(surfaceObject.GetIDispatch(true));
    }
    void TearDown() override
    {
        surface.ReleaseDispatch();
        drawing.ReleaseDispatch();
        edit.ReleaseDispatch();
        canvas.ReleaseDispatch();
        setAutoHost(CAutoHost());
        CDimA::setChamfParam(0);
        CDimA::setFiltParam(0);
        CBezier::EXTRUSC = 100.0f;
        ScriptTest::TearDown();
    }
    void addLine(float x1, float y1, float x2, float y2)
    {
        drawing.Invoke("AddLine", CALL, {CVariant(x1), CVariant(y1), CVariant(x2), CVariant(y2)});
    }
    CVariant item(int i)
    {
        CDispatchDriver coll(drawing.Invoke("DrawingCollection", GET).Detach().pdispVal);
        return coll.Invoke("Item", CALL, {CVariant(std::int32_t(i))});
    }

    CZarAutoCanvas canvasObject;
    CZarAutoSurface surfaceObject;
    CDispatchDriver canvas, drawing, edit, surface;
};

TEST_F(AutoModelTest, ChamferAndFilletReachTheDrawingWithTheirParameters)
{
    addLine(0, 0, 100, 0);
    addLine(0, 0, 0, 100);
    CVariant a = item(0), b = item(1);
    CCaptureMessageSink messages;
    CMessageSinkScope scope(&messages);

    // Out of the interval: the drawing's message as the call's error, no box, nothing
    // changed.
    try {
        edit.Invoke("Chamfer", CALL, {a, CVariant(1.01f), b, CVariant(0.0f), CVariant(5.0f)});
        ADD_FAILURE() << "the chamfer was not refused";
    } catch (const CDispatchException& e) {
        EXPECT_EQ(e.scode(), E_INVALIDARG);
        EXPECT_EQ(e.description(), "The two parameter values should be in the Interval [0,1]");
    }
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(draw->fig.size(), 2u);
    EXPECT_TRUE(samePoints(nodes(0), {P(0, 0), P(100, 0)}));

    edit.Invoke("Chamfer", CALL, {a, CVariant(0.5f), b, CVariant(0.5f), CVariant(10.0f)});
    ASSERT_EQ(draw->fig.size(), 3u);
    EXPECT_EQ(figure(2)->getName(), "CLine");
    EXPECT_TRUE(samePoints(nodes(0), {P(100, 0), P(10, 0)}));

    // The lines are the same figures: their Shapes still stand for them.
    addLine(200, 0, 300, 0);
    addLine(200, 0, 200, 100);
    edit.Invoke("Fillet", CALL, {item(3), CVariant(0.5f), item(4), CVariant(0.5f), CVariant(20.0f)});
    ASSERT_EQ(draw->fig.size(), 6u);
    EXPECT_EQ(figure(5)->getName(), "CCercle");
    EXPECT_TRUE(samePoints(nodes(3), {P(300, 0), P(220, 0)}));
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(AutoModelTest, SurfaceMembersBuildTheirKindFromTheSelection)
{
    const struct {
        const char* member;
        bool extent;
        int made;  // from three selected lines
    } rows[] = {
        {"Loft", false, 1}, {"Extrude", true, 3}, {"Extrude2", false, 2}, {"gCylinder", false, 1}, {"Revolve", false, 2},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.member);
        draw = std::make_unique<CDraw>();
        for (int k = 0; k < 3; ++k) {
            addLine(10.0f + 5 * k, 10.0f * k, 20.0f + 5 * k, 10.0f * k + 30);
            draw->Select(figure(k), nullptr, true);
        }
        if (r.extent)
            surface.Invoke(r.member, CALL, {CVariant(0.0f), CVariant(std::int16_t(0)), CVariant(40.9f)});
        else
            surface.Invoke(r.member, CALL, {CVariant(0.0f), CVariant(std::int16_t(0))});
        ASSERT_EQ(draw->fig.size(), std::size_t(3 + r.made));
        for (int k = 0; k < r.made; ++k)
            EXPECT_TRUE(dynamic_cast<CBezier*>(figure(3 + k))->isSurface());
        if (r.extent) {
            EXPECT_EQ(CBezier::EXTRUSC, 40.0f);  // cut toward zero
        }
    }
}

}  // namespace
