// The automation edit object's chamfer and fillet and the surface object's members on
// a real drawing, called through dispatch drivers as a client calls them.
#include "ScriptFixture.h"

#include "annotation/DimA.h"
#include "curves/Bezier.h"
#include "document/FigureBytes.h"
#include "platform/Message.h"
#include "script/Auto.h"

#include <algorithm>
#include <functional>
#include <string>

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

// The figures' records in no order: undo brings a deleted figure back at the end.
std::vector<figurebytes::Bytes> stored(const CDraw& d)
{
    std::vector<figurebytes::Bytes> all = figurebytes::drawingBytes(d);
    std::sort(all.begin(), all.end());
    return all;
}

// Each call that changes figures is one step of the undo history, however many
// figures it changes or makes: one undo gives back the drawing as it was before the
// call, one redo the drawing as the call left it. The drawing: an open polyline (0),
// two lines meeting at a corner (1, 2), a line to mirror about (3) and a circle (4).
TEST_F(AutoModelTest, EveryCallThatChangesFiguresIsOneUndoStep)
{
    CZarAutoTransform transformObject;
    CDispatchDriver transform(transformObject.GetIDispatch(true));
    const auto polar = [&](const char* member) {
        transform.Invoke(member, CALL,
                         {CVariant(90.0f), CVariant(std::int16_t(3)), CVariant(std::int16_t(1)), CVariant(0.0f)});
    };
    const auto corner = [&](const char* member) {
        edit.Invoke(member, CALL, {item(1), CVariant(0.5f), item(2), CVariant(0.5f), CVariant(10.0f)});
    };
    const struct {
        const char* name;
        std::vector<int> selected;  // chosen through Edit's Select before the call
        std::function<void()> call;
    } rows[] = {
        {"Edit Close", {}, [&] { edit.Invoke("Close", CALL, {item(0)}); }},
        {"Edit Chamfer", {}, [&] { corner("Chamfer"); }},
        {"Edit Fillet", {}, [&] { corner("Fillet"); }},
        {"Transform Mirror of two figures", {0, 4}, [&] { transform.Invoke("Mirror", CALL, {item(3)}); }},
        {"Transform Mirror2 of two figures", {0, 4}, [&] { transform.Invoke("Mirror2", CALL, {item(3)}); }},
        {"Transform Copy2 of two figures", {0, 4}, [&] { transform.Invoke("Copy2", CALL, {item(3)}); }},
        {"Transform AngCopy", {4}, [&] { polar("AngCopy"); }},
        {"Transform PolarCopy", {4}, [&] { polar("PolarCopy"); }},
        {"Surface Extrude of three lines", {1, 2, 3},
         [&] { surface.Invoke("Extrude", CALL, {CVariant(0.0f), CVariant(std::int16_t(0)), CVariant(40.0f)}); }},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        draw = std::make_unique<CDraw>();
        draw->AddLine(std::vector<CVector>{P(0, 200), P(100, 200), P(100, 300)});
        addLine(0, 0, 100, 0);
        addLine(0, 0, 0, 100);
        addLine(0, -100, 100, -100);
        ASSERT_TRUE(draw->AddCircle(P(200, 200), 30));
        for (int i : r.selected)
            edit.Invoke("Select", CALL, {item(i)});
        const auto before = stored(*draw);
        r.call();
        const auto after = stored(*draw);
        ASSERT_NE(after, before) << "the call changed nothing";
        std::string cmd;
        draw->undo(cmd, true);
        EXPECT_EQ(stored(*draw), before) << "one undo takes the call back";
        draw->redo(nullptr, cmd);
        EXPECT_EQ(stored(*draw), after) << "one redo gives it again";
    }
}

}  // namespace
