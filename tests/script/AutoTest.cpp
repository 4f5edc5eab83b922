// The automation objects on a real drawing, called as a client calls them: through
// dispatch drivers, by member name and by dispatch id.
#include "ScriptFixture.h"

#include "platform/ClassFactory.h"
#include "platform/File.h"
#include "script/Auto.h"

#include <QTemporaryDir>

#include <fstream>
#include <functional>

using namespace script;

namespace {

constexpr WORD GET = DISPATCH_PROPERTYGET;
constexpr WORD CALL = DISPATCH_METHOD;

class AutoTest : public ScriptTest {
public:
    void SetUp() override
    {
        ScriptTest::SetUp();
        CAutoHost host;
        host.drawing = [this] { return draw.get(); };
        host.saved = [this] { ++saves; };
        setAutoHost(host);
        canvas.AttachDispatch(canvasObject.GetIDispatch(true));
        utils.AttachDispatch(utilsObject.GetIDispatch(true));
        drawing.AttachDispatch(canvas.Invoke("Drawing", GET).Detach().pdispVal);
        edit.AttachDispatch(canvas.Invoke("Edit", GET).Detach().pdispVal);
    }
    void TearDown() override
    {
        drawing.ReleaseDispatch();
        edit.ReleaseDispatch();
        canvas.ReleaseDispatch();
        utils.ReleaseDispatch();
        setAutoHost(CAutoHost());
        ScriptTest::TearDown();
    }
    // A new Vector holding (x, y, z).
    CVariant vec(float x, float y, float z = 0)
    {
        CDispatchDriver v(utils.Invoke("Vector", GET).Detach().pdispVal);
        v.Invoke("Init", CALL, {CVariant(x), CVariant(y), CVariant(z)});
        return CVariant(v.dispatch());
    }
    CVariant item(int i)
    {
        CDispatchDriver coll(drawing.Invoke("DrawingCollection", GET).Detach().pdispVal);
        return coll.Invoke("Item", CALL, {CVariant(std::int32_t(i))});
    }
    int count()
    {
        CDispatchDriver coll(drawing.Invoke("DrawingCollection", GET).Detach().pdispVal);
        std::int32_t n = -1;
        variantTo(coll.Invoke("Count", GET), n);
        return n;
    }

    CZarAutoCanvas canvasObject;
    CZarAutoUtils utilsObject;
    CDispatchDriver canvas, utils, drawing, edit;
    int saves = 0;
};

// Calls f and gives the failure it raised (S_OK when none).
std::pair<HRESULT, std::string> failure(const std::function<void()>& f)
{
    try {
        f();
    } catch (const CDispatchException& e) {
        return {e.scode(), e.description().c_str()};
    }
    return {S_OK, ""};
}

// Every member of every class answers by its 1-based position and by its name in
// any case; the positions are what clients and the main frame's script table use.
TEST_F(AutoTest, MembersAnswerByPositionAndByNameInAnyCase)
{
    CZarAutoWnd wnd;
    CZarAutoVector vector;
    CZarAutoCollection collection;
    CZarAutoCamera camera;
    CZarAutoDrawingCollection drawingCollection;
    CCAdAutoShape shape;
    CZarAutoTransform transform;
    CZarAutoSurface surface;
    struct Row {
        CCmdTarget* object;
        std::vector<const char*> members;
    };
    const Row rows[] = {
        {&wnd, {"Visible", "camera", "Refresh"}},
        {&canvasObject, {"Drawing", "Edit", "Transform", "Surface", "Shape", "Save"}},
        {&utilsObject, {"Vector", "Collection"}},
        {&vector, {"x", "y", "z", "v", "Init"}},
        {&collection, {"Count", "begin", "end", "Add", "Clear", "Item"}},
        {&camera, {"fPlane", "nPlane", "FOV", "View", "Perspective", "Zoom", "Rotate", "LooktAt", "Init",
                   "Translate", "Swivel"}},
        {&canvasObject.auto_draw, {"DrawingCollection", "AddLine", "AddRectangle", "AddLinev", "AddRectanglev",
                                   "AddCircle", "AddCirclev", "AddSpline", "AddPolyLine", "AddCircle3", "AddArc",
                                   "AddArc2", "AddArc3"}},
        {&drawingCollection, {"Count", "Item"}},
        {&shape, {"figure"}},
        {&canvasObject.auto_edit, {"Select", "Group", "SelectNode", "Close", "Move", "MoveNode", "Chamfer", "Fillet",
                                   "Trim"}},
        {&transform, {"Rotate", "Scale", "AngCopy", "PolarCopy", "ArrayCopy", "Flip", "Mirror", "Mirror2", "Copy",
                      "Copy2", "Scale2"}},
        {&surface, {"Loft", "Extrude", "Extrude2", "gCylinder", "Revolve"}},
    };
    for (const Row& row : rows) {
        ASSERT_EQ(row.object->dispatchMap()->size(), int(row.members.size())) << row.members[0];
        for (std::size_t i = 0; i < row.members.size(); ++i) {
            std::string upper = row.members[i], lower = row.members[i];
            for (char& c : upper)
                c = char(std::toupper(static_cast<unsigned char>(c)));
            for (char& c : lower)
                c = char(std::tolower(static_cast<unsigned char>(c)));
            for (const std::string& name : {std::string(row.members[i]), upper, lower}) {
                DISPID id = 0;
                EXPECT_EQ(row.object->GetIDsOfNames(name.c_str(), &id), S_OK) << name;
                EXPECT_EQ(id, DISPID(i + 1)) << name;
            }
        }
    }
}

TEST_F(AutoTest, EmbeddedObjectsAreTheSameAtEveryReadMadeOnesAreNew)
{
    CZarAutoWnd wnd;
    CDispatchDriver window(wnd.GetIDispatch(true));
    struct Row {
        CDispatchDriver* from;
        const char* property;
        bool same;
    };
    const Row rows[] = {
        {&canvas, "Drawing", true},  {&canvas, "Edit", true},      {&canvas, "Shape", false},
        {&utils, "Vector", false},   {&utils, "Collection", false}, {&window, "camera", false},
        {&drawing, "DrawingCollection", true},
    };
    for (const Row& row : rows) {
        CVariant a = row.from->Invoke(row.property, GET);
        CVariant b = row.from->Invoke(row.property, GET);
        ASSERT_EQ(a.vt, VT_DISPATCH) << row.property;
        ASSERT_NE(a.pdispVal, nullptr) << row.property;
        EXPECT_EQ(a.pdispVal == b.pdispVal, row.same) << row.property;
    }
    EXPECT_EQ(canvas.Invoke("Transform", GET).pdispVal, nullptr);
    EXPECT_EQ(canvas.Invoke("Surface", GET).pdispVal, nullptr);
}

TEST_F(AutoTest, UnsupportedWritesFailAndAcceptedOnesChangeNothing)
{
    CZarAutoWnd wnd;
    CDispatchDriver window(wnd.GetIDispatch(true));
    CDispatchDriver coll(utils.Invoke("Collection", GET).Detach().pdispVal);
    CDispatchDriver camera(window.Invoke("camera", GET).Detach().pdispVal);
    struct Row {
        CDispatchDriver* object;
        DISPID id;
        CVariant value;
        HRESULT expected;
    };
    const Row rows[] = {
        {&window, 2, CVariant(static_cast<IDispatch*>(nullptr)), CTL_E_SETNOTSUPPORTED},
        {&coll, 1, CVariant(std::int32_t(4)), CTL_E_SETNOTSUPPORTED},
        {&canvas, 1, CVariant(static_cast<IDispatch*>(nullptr)), CTL_E_SETNOTSUPPORTED},
        {&canvas, 5, CVariant(static_cast<IDispatch*>(nullptr)), CTL_E_SETNOTSUPPORTED},
        {&drawing, 1, CVariant(static_cast<IDispatch*>(nullptr)), CTL_E_SETNOTSUPPORTED},
        {&canvas, 4, CVariant(static_cast<IDispatch*>(nullptr)), S_OK},
        {&camera, 3, CVariant(45.0f), S_OK},
    };
    for (const Row& row : rows)
        EXPECT_EQ(failure([&] { row.object->SetProperty(row.id, row.value); }).first, row.expected) << row.id;
    float fov = -1;
    variantTo(camera.GetProperty(3), fov);
    EXPECT_EQ(fov, 0.0f);
    std::int32_t n = -1;
    variantTo(coll.GetProperty(1), n);
    EXPECT_EQ(n, 0);
}

TEST_F(AutoTest, VectorAndCollectionKeepWhatTheyAreGiven)
{
    CDispatchDriver v(utils.Invoke("Vector", GET).Detach().pdispVal);
    float x = -1;
    variantTo(v.Invoke("x", GET), x);
    EXPECT_EQ(x, 0.0f);
    v.Invoke("Init", CALL, {CVariant(1.0f), CVariant(2.0f), CVariant(3.0f)});
    float xyz[3] = {};
    for (int k = 0; k < 3; ++k)
        variantTo(v.GetProperty(k + 1), xyz[k]);
    EXPECT_EQ(xyz[0], 1.0f);
    EXPECT_EQ(xyz[1], 2.0f);
    EXPECT_EQ(xyz[2], 3.0f);
    CVariant ref = v.Invoke("v", GET);
    ASSERT_EQ(ref.vt, VT_BYREF);
    EXPECT_EQ(static_cast<CVector*>(ref.byref)->w, 1.0);
    v.SetProperty(4, CVariant(7.0f));  // accepted, ignored
    variantTo(v.GetProperty(1), x);
    EXPECT_EQ(x, 1.0f);

    CDispatchDriver coll(utils.Invoke("Collection", GET).Detach().pdispVal);
    const auto itemFailure = [&](int i) {
        return failure([&] { coll.Invoke("Item", CALL, {CVariant(std::int32_t(i))}); });
    };
    EXPECT_EQ(itemFailure(0), std::make_pair(DISP_E_BADINDEX, std::string("Item 0 is out of range: the collection "
                                                                           "holds 0 items")));
    coll.Invoke("Add", CALL, {CVariant(v.dispatch())});
    coll.Invoke("Add", CALL, {CVariant(v.dispatch())});
    std::int32_t n = 0;
    variantTo(coll.Invoke("Count", GET), n);
    EXPECT_EQ(n, 2);
    for (int i : {0, 1})
        EXPECT_EQ(coll.Invoke("Item", CALL, {CVariant(std::int32_t(i))}).pdispVal, v.dispatch());
    EXPECT_EQ(itemFailure(-1).second, "Item -1 is out of range: the collection holds 2 items");
    EXPECT_EQ(itemFailure(2).second, "Item 2 is out of range: the collection holds 2 items");
    coll.Invoke("Clear", CALL);
    variantTo(coll.Invoke("Count", GET), n);
    EXPECT_EQ(n, 0);
}

// A line and a circle added through the Drawing, counted and handed out as Shapes;
// the line moved by a Vector.
TEST_F(AutoTest, DrawingAddsFiguresTheCollectionCountsAndEditMoves)
{
    drawing.Invoke("AddLine", CALL, {CVariant(0.0f), CVariant(0.0f), CVariant(10.0f), CVariant(5.0f)});
    drawing.Invoke("AddCircle", CALL, {vec(20, 0), CVariant(5.0f)});
    ASSERT_EQ(count(), 2);
    ASSERT_EQ(draw->fig.size(), 2u);
    EXPECT_TRUE(samePoints(nodes(0), {P(0, 0), P(10, 5)}));

    CVariant first = item(0);
    ASSERT_EQ(first.vt, VT_DISPATCH);
    CDispatchDriver shape(first.pdispVal, false);
    CVariant f = shape.Invoke("figure", GET);
    ASSERT_EQ(f.vt, VT_BYREF);
    EXPECT_EQ(f.byref, figure(0));
    EXPECT_NE(item(0).pdispVal, first.pdispVal);  // a new Shape per call

    draw->setcurrPoint(P(3, 3));
    edit.Invoke("Move", CALL, {first, vec(1, 2)});
    EXPECT_TRUE(samePoints(nodes(0), {P(1, 2), P(11, 7)}));
    EXPECT_TRUE(samePoints({draw->v_current}, {P(4, 5)}));

    // The other adders: a rectangle, a polyline of two points, arcs through points,
    // a spline of a collection; the ones that add nothing.
    CDispatchDriver points(utils.Invoke("Collection", GET).Detach().pdispVal);
    drawing.Invoke("AddSpline", CALL, {CVariant(points.dispatch())});  // empty: nothing
    for (auto [x, y] : {std::pair{0.f, 0.f}, {5.f, 5.f}, {10.f, 0.f}})
        points.Invoke("Add", CALL, {vec(x, y)});
    drawing.Invoke("AddSpline", CALL, {CVariant(points.dispatch())});
    drawing.Invoke("AddPolyLine", CALL, {CVariant(points.dispatch())});
    drawing.Invoke("AddLinev", CALL, {vec(0, 0), vec(0, 9)});
    drawing.Invoke("AddRectangle", CALL, {CVariant(0.0f), CVariant(0.0f), CVariant(4.0f), CVariant(3.0f)});
    drawing.Invoke("AddArc3", CALL, {vec(10, 0), vec(0, 10), vec(-10, 0)});
    drawing.Invoke("AddRectanglev", CALL, {vec(0, 0), vec(1, 1)});
    drawing.Invoke("AddArc", CALL, {vec(0, 0), CVariant(5.0f)});
    EXPECT_EQ(count(), 7);
    EXPECT_TRUE(samePoints(nodes(3), {P(0, 0), P(5, 5), P(10, 0)}));
    EXPECT_TRUE(samePoints(nodes(4), {P(0, 0), P(0, 9)}));
}

// Every wrong call answers an error with its text and leaves the drawing as it was.
TEST_F(AutoTest, WrongCallsAnswerClearErrorsAndChangeNothing)
{
    drawing.Invoke("AddLine", CALL, {CVariant(0.0f), CVariant(0.0f), CVariant(10.0f), CVariant(0.0f)});
    CVariant line = item(0);
    CVariant empty = canvas.Invoke("Shape", GET);
    CVariant none(static_cast<IDispatch*>(nullptr));
    struct Row {
        const char* what;
        std::function<void()> call;
        HRESULT hr;
        const char* text;  // null: any
    };
    const Row rows[] = {
        {"unknown member", [&] { drawing.Invoke("AddSquare", CALL); }, DISP_E_UNKNOWNNAME, nullptr},
        {"too few arguments", [&] { drawing.Invoke("AddLine", CALL, {CVariant(1.0f)}); }, DISP_E_BADPARAMCOUNT,
         nullptr},
        {"text for a number",
         [&] { drawing.Invoke("AddLine", CALL, {CVariant("a"), CVariant(0.0f), CVariant(1.0f), CVariant(1.0f)}); },
         DISP_E_TYPEMISMATCH, nullptr},
        {"shape for a centre", [&] { drawing.Invoke("AddCircle", CALL, {line, CVariant(5.0f)}); },
         DISP_E_TYPEMISMATCH, "Problem getting the vector Object"},
        {"vector for points", [&] { drawing.Invoke("AddSpline", CALL, {vec(1, 1)}); }, DISP_E_TYPEMISMATCH,
         "Problem getting the vector Object"},
        {"empty point", [&] { drawing.Invoke("AddLinev", CALL, {vec(1, 1), none}); }, DISP_E_TYPEMISMATCH,
         "Problem getting the vector Object"},
        {"shape without figure", [&] { edit.Invoke("Select", CALL, {empty}); }, DISP_E_TYPEMISMATCH,
         "The object to be selected should be a shape"},
        {"vector for a shape", [&] { edit.Invoke("Move", CALL, {vec(1, 1), vec(1, 1)}); }, DISP_E_TYPEMISMATCH,
         "Bad parameters to Move"},
        {"shape for a vector", [&] { edit.Invoke("MoveNode", CALL, {line, CVariant(std::int16_t(0)), line}); },
         DISP_E_TYPEMISMATCH, "Bad parameters to Move"},
        {"one shape to group", [&] { edit.Invoke("Group", CALL, {line, empty}); }, DISP_E_TYPEMISMATCH,
         "Bad parameters"},
        {"close an empty shape", [&] { edit.Invoke("Close", CALL, {empty}); }, DISP_E_TYPEMISMATCH, "Bad parameters"},
        {"figure index past the end", [&] { item(99); }, DISP_E_BADINDEX,
         "Item 99 is out of range: the drawing holds 1 figure"},
        {"negative figure index", [&] { item(-1); }, DISP_E_BADINDEX,
         "Item -1 is out of range: the drawing holds 1 figure"},
        {"negative radius", [&] { drawing.Invoke("AddCircle", CALL, {vec(0, 0), CVariant(-5.0f)}); }, E_INVALIDARG,
         "The radius of a circle must be positive, not -5"},
        {"zero radius", [&] { drawing.Invoke("AddCircle", CALL, {vec(0, 0), CVariant(0.0f)}); }, E_INVALIDARG,
         "The radius of a circle must be positive, not 0"},
        {"circle through points on a line",
         [&] { drawing.Invoke("AddCircle3", CALL, {vec(0, 0), vec(1, 0), vec(2, 0)}); }, E_INVALIDARG,
         "These points make no circle"},
        {"arc of equal points", [&] { drawing.Invoke("AddArc2", CALL, {vec(1, 1), vec(1, 1)}); }, E_INVALIDARG,
         "These points make no arc"},
    };
    for (const Row& row : rows) {
        auto [hr, text] = failure(row.call);
        EXPECT_EQ(hr, row.hr) << row.what;
        if (row.text)
            EXPECT_EQ(text, row.text) << row.what;
        else
            EXPECT_FALSE(text.empty()) << row.what;
        EXPECT_EQ(draw->fig.size(), 1u) << row.what;
        EXPECT_TRUE(samePoints(nodes(0), {P(0, 0), P(10, 0)})) << row.what;
        EXPECT_TRUE(draw->vs.empty()) << row.what;
    }
}

// A Shape stands for its figure only while the figure is in the drawing.
TEST_F(AutoTest, AShapeOfADeletedFigureIsRefused)
{
    drawing.Invoke("AddLine", CALL, {CVariant(0.0f), CVariant(0.0f), CVariant(10.0f), CVariant(0.0f)});
    CVariant line = item(0);
    draw->Delete(0);
    drawing.Invoke("AddLine", CALL, {CVariant(0.0f), CVariant(0.0f), CVariant(3.0f), CVariant(0.0f)});
    EXPECT_EQ(failure([&] { edit.Invoke("Move", CALL, {line, vec(1, 1)}); }).second, "Bad parameters to Move");
    EXPECT_TRUE(samePoints(nodes(0), {P(0, 0), P(3, 0)}));
    CDispatchDriver shape(line.pdispVal, false);
    EXPECT_EQ(shape.Invoke("figure", GET).byref, nullptr);
}

TEST_F(AutoTest, SelectGroupAndTrim)
{
    drawing.Invoke("AddLine", CALL, {CVariant(0.0f), CVariant(0.0f), CVariant(10.0f), CVariant(0.0f)});
    drawing.Invoke("AddLine", CALL, {CVariant(0.0f), CVariant(5.0f), CVariant(10.0f), CVariant(5.0f)});
    CVariant a = item(0), b = item(1);
    edit.Invoke("SelectNode", CALL, {a, CVariant(std::int16_t(3))});
    ASSERT_EQ(draw->vs.size(), 1u);
    EXPECT_EQ(draw->vs[0], figure(0));

    CVariant trimmed = edit.Invoke("Trim", CALL, {a, b, vec(5, 0)});
    EXPECT_EQ(trimmed.vt, VT_BOOL);
    EXPECT_EQ(trimmed.boolVal, VARIANT_FALSE);  // nothing was trimmed
    EXPECT_EQ(draw->fig.size(), 2u);

    edit.Invoke("Group", CALL, {a, b});
    EXPECT_EQ(count(), 1);
    // The grouped figures left the list: their Shapes no longer stand for anything.
    EXPECT_EQ(failure([&] { edit.Invoke("Select", CALL, {a}); }).second,
              "The object to be selected should be a shape");
}

// The count is the whole number of figures, also past 32,767.
TEST_F(AutoTest, CountDoesNotWrapPastThe16BitRange)
{
    // One figure listed many times: the list's length is what is counted, and the
    // drawing deletes the one figure once after the extra entries are gone.
    draw->AddLine(0, 0, 1, 1);
    draw->fig.resize(32770, figure(0));
    EXPECT_EQ(count(), 32770);
    {
        CDispatchDriver shape(item(32769).Detach().pdispVal);
        EXPECT_EQ(shape.Invoke("figure", GET).byref, figure(0));
    }
    draw->fig.resize(1);
}

TEST_F(AutoTest, SaveWritesTheDrawingFileOrFailsWithTheReason)
{
    QTemporaryDir dir;
    drawing.Invoke("AddLine", CALL, {CVariant(0.0f), CVariant(0.0f), CVariant(10.0f), CVariant(5.0f)});
    const std::string path = dir.filePath("a.tkd").toStdString();
    CVariant ok = canvas.Invoke("save", CALL, {CVariant(path.c_str())});
    EXPECT_EQ(ok.boolVal, VARIANT_TRUE);
    EXPECT_EQ(saves, 1);
    CDraw back;
    CFile file(path.c_str(), CFile::modeRead | CFile::typeBinary);
    back.open(nullptr, file);
    ASSERT_EQ(back.fig.size(), 1u);
    EXPECT_TRUE(samePoints(prog::nodes(back.fig[0]), {P(0, 0), P(10, 5)}));

    const std::string bad = dir.filePath("missing/b.tkd").toStdString();
    auto [hr, text] = failure([&] { canvas.InvokeHelper(6, CALL, {CVariant(bad.c_str())}); });
    EXPECT_EQ(hr, E_FAIL);
    EXPECT_NE(text.find("b.tkd"), std::string::npos) << text;
    EXPECT_EQ(saves, 1);
}

// Each camera member leaves the view exactly as the drawing's own camera operation
// does with the same values on a drawing of its own (axis and angle in the drawing's
// order, the swivel flag, the zoom factor, the whole pan vector), and it moves the view.
TEST_F(AutoTest, CameraMembersTurnZoomAndPanAsTheDrawingsOwnOperations)
{
    CZarAutoWnd window;
    CDispatchDriver cameraOf(window.GetIDispatch(true));
    const auto freshDrawing = [this] {
        draw.reset();
        reset();
        draw = std::make_unique<CDraw>();
        draw->setpixel(400, 300);
    };
    // Where a few world points land on the screen.
    const auto seen = [] {
        std::vector<std::pair<long, long>> px;
        for (CVector p : {P(1, 2, 3), P(-4, 1, 0.5), P(7, -3, -2)}) {
            const CPoint c = CPoint(p);
            px.emplace_back(c.x, c.y);
        }
        return px;
    };
    using Call = std::function<void(CDispatchDriver&)>;
    const auto turn = [](const char* member, float angle, std::int16_t axis) -> Call {
        return [=](CDispatchDriver& cam) { cam.Invoke(member, CALL, {CVariant(angle), CVariant(axis)}); };
    };
    const struct {
        const char* what;
        Call automation;
        std::function<void(CDraw&)> direct;
    } rows[] = {
        {"Rotate about x", turn("Rotate", 0.5f, 1), [](CDraw& d) { d.rotatecam(1, 0.5f, false); }},
        {"Rotate about y", turn("Rotate", 30.0f, 2), [](CDraw& d) { d.rotatecam(2, 30.0f, false); }},
        {"Swivel about z", turn("Swivel", 0.5f, 3), [](CDraw& d) { d.rotatecam(3, 0.5f, true); }},
        {"Swivel about x", turn("Swivel", 0.25f, 1), [](CDraw& d) { d.rotatecam(1, 0.25f, true); }},
        {"Zoom", [](CDispatchDriver& cam) { cam.Invoke("Zoom", CALL, {CVariant(2.5f)}); },
         [](CDraw& d) { d.setzoomrat(2.5, nullptr); }},
        {"Translate", [this](CDispatchDriver& cam) { cam.Invoke("Translate", CALL, {vec(3, -2, 1)}); },
         [](CDraw& d) { d.translatecam(P(3, -2, 1)); }},
    };
    for (const auto& row : rows) {
        freshDrawing();
        const auto before = seen();
        CDispatchDriver cam(cameraOf.Invoke("camera", GET).Detach().pdispVal);
        row.automation(cam);
        const auto after = seen();
        const double zoom = draw->getzoomrat();
        freshDrawing();
        row.direct(*draw);
        EXPECT_NE(after, before) << row.what;
        EXPECT_EQ(after, seen()) << row.what;
        EXPECT_DOUBLE_EQ(zoom, draw->getzoomrat()) << row.what;
    }
    EXPECT_DOUBLE_EQ(draw->getzoomrat(), 1.0);  // the pan left the zoom alone
}

TEST_F(AutoTest, TheWindowFactoryMakesWindowsThatHoldTheProgram)
{
    COleObjectFactory* factory = COleObjectFactory::FromProgID("toskzar.window");
    ASSERT_NE(factory, nullptr);
    const int locks = afxOleLockCount();
    IDispatch* p = nullptr;
    ASSERT_EQ(factory->CreateInstance(&p), S_OK);
    EXPECT_EQ(afxOleLockCount(), locks + 1);
    CDispatchDriver window(p);
    CDispatchDriver camera(window.Invoke("camera", GET).Detach().pdispVal);
    EXPECT_NE(camera.dispatch(), nullptr);
    EXPECT_EQ(window.Invoke("Visible", GET).boolVal, VARIANT_FALSE);
    // Without a window there is nothing to show: an error, not a blocked server.
    EXPECT_EQ(failure([&] { window.SetProperty(1, CVariant(true)); }).first, E_FAIL);
    window.ReleaseDispatch();
    EXPECT_EQ(afxOleLockCount(), locks);
}

}  // namespace
