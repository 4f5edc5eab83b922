// The automation objects on a real drawing, called as a client calls them: through
// dispatch drivers, by member name and by dispatch id.
#include "ScriptFixture.h"

#include "platform/ClassFactory.h"
#include "platform/File.h"
#include "platform/Message.h"
#include "script/Auto.h"

#include <QTemporaryDir>

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>

using namespace script;

namespace {

// Runs the automation objects against a real CDraw owned by the fixture. A call goes from a
// dispatch driver to the automation object, which finds the drawing through the host callbacks
// installed in SetUp; the test then looks at the drawing, the camera or the error that came back.
// Most tests are tables of calls run in one loop on one shared drawing, so a refused call that
// left a trace would show in the checks after it. Arguments are built by vec and rawVec, figures
// are fetched with item, and failure turns a thrown dispatch error into a code and a text that can
// be compared.
constexpr WORD GET = DISPATCH_PROPERTYGET;
constexpr WORD CALL = DISPATCH_METHOD;

// The automation objects are plain members declared before the drivers that point at them. C++
// destroys members in reverse order, so a driver is gone before the object it refers to.
class AutoTest : public ScriptTest {
public:
    // The host has to be installed after the base set-up and before a test makes its first call,
    // since the automation objects get the drawing through it.
    void SetUp() override
    {
        ScriptTest::SetUp();
        CAutoHost host;
        // The lambda reads draw each time it is called instead of keeping the pointer. A test may
        // therefore replace the drawing, as the camera test does, without installing a new host.
        host.drawing = [this] { return draw.get(); };
        host.saved = [this] { ++saves; };
        setAutoHost(host);
        // The true asks for an extra reference, which balances the one the driver releases in
        // TearDown. The object itself is a fixture member and is not freed by that release.
        canvas.AttachDispatch(canvasObject.GetIDispatch(true));
        utils.AttachDispatch(utilsObject.GetIDispatch(true));
        // Detach empties the temporary variant without releasing its object, so the reference
        // passes to the driver. Without it the temporary would release a reference that the driver
        // still counts on.
        drawing.AttachDispatch(canvas.Invoke("Drawing", GET).Detach().pdispVal);
        edit.AttachDispatch(canvas.Invoke("Edit", GET).Detach().pdispVal);
    }
    void TearDown() override
    {
        drawing.ReleaseDispatch();
        edit.ReleaseDispatch();
        canvas.ReleaseDispatch();
        utils.ReleaseDispatch();
        // The lambdas in the host hold this fixture's address, so an empty host takes their place
        // before the fixture goes away.
        setAutoHost(CAutoHost());
        ScriptTest::TearDown();
    }
    // A new Vector holding (x, y, z).
    CVariant vec(float x, float y, float z = 0)
    {
        // The driver owns the new Vector and lets go of it on return, so the returned variant has
        // to hold a reference of its own.
        CDispatchDriver v(utils.Invoke("Vector", GET).Detach().pdispVal);
        v.Invoke("Init", CALL, {CVariant(x), CVariant(y), CVariant(z)});
        return CVariant(v.dispatch());
    }
    // Gives the Shape for the figure at the 0-based index i. A bad index is not checked here: it
    // comes out as the dispatch exception of the call, which the tests of wrong indexes rely on.
    CVariant item(int i)
    {
        CDispatchDriver coll(drawing.Invoke("DrawingCollection", GET).Detach().pdispVal);
        return coll.Invoke("Item", CALL, {CVariant(std::int32_t(i))});
    }
    int count()
    {
        CDispatchDriver coll(drawing.Invoke("DrawingCollection", GET).Detach().pdispVal);
        // Starts at -1, which no count can be, so a conversion that stored nothing would not pass
        // for an empty drawing.
        std::int32_t n = -1;
        variantTo(coll.Invoke("Count", GET), n);
        return n;
    }

    // A Vector holding (x, y, z) as it stands, finite or not: what another program's
    // object could hand in, which a Vector of this program never holds.
    CVariant rawVec(double x, double y, double z = 0)
    {
        // The coordinates go straight into the member v and so bypass the check that Init makes.
        // The object starts with one reference; both false arguments keep it from being counted
        // again, so the variant becomes its sole owner.
        auto* v = new CZarAutoVector();
        v->v = CVector(x, y, z, 1);
        return CVariant(v->GetIDispatch(false), false);
    }
    // The drawing saved by Canvas "Save" and opened again; the open's error, "" when it
    // opens.
    std::string reopenError(CDraw& back)
    {
        // The folder is removed when this function returns. The file is opened inside the try
        // block and so is closed before that. A failure of Save itself is not caught here and
        // reaches the test as a dispatch exception.
        QTemporaryDir dir;
        const std::string path = dir.filePath("d.tkd").toStdString();
        canvas.Invoke("Save", CALL, {CVariant(path.c_str())});
        try {
            CFile file(path.c_str(), CFile::modeRead | CFile::typeBinary);
            back.open(nullptr, file);
        } catch (const CFileException& e) {
            // Only errors of opening or reading the file end here. The tests compare the text with
            // "", so a failure prints its reason.
            return e.m_message.toStdString();
        }
        return "";
    }

    CZarAutoCanvas canvasObject;
    CZarAutoUtils utilsObject;
    CDispatchDriver canvas, utils, drawing, edit;
    int saves = 0;
};

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Calls f and gives the failure it raised (S_OK when none).
std::pair<HRESULT, std::string> failure(const std::function<void()>& f)
{
    // Catches dispatch errors alone; another kind of exception passes through and fails the test.
    // Since success gives an empty text, a test that compares just the text with a message also
    // proves that the call failed.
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
    // The order within each list is the contract: the place in the list plus one is the dispatch
    // id. Save stands sixth for the canvas, so its id is 6, the number the save test calls it by.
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
        // Comparing the sizes first means that a member added to a class without a name in its row
        // fails too, which the loop over the listed names could not notice.
        ASSERT_EQ(row.object->dispatchMap()->size(), int(row.members.size())) << row.members[0];
        for (std::size_t i = 0; i < row.members.size(); ++i) {
            std::string upper = row.members[i], lower = row.members[i];
            // The cast to unsigned char is needed because toupper and tolower are undefined for
            // negative char values other than EOF.
            for (char& c : upper)
                c = char(std::toupper(static_cast<unsigned char>(c)));
            for (char& c : lower)
                c = char(std::tolower(static_cast<unsigned char>(c)));
            for (const std::string& name : {std::string(row.members[i]), upper, lower}) {
                // Zero is no valid position here, so a lookup that reports success without storing
                // an id fails the comparison below.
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
    // True marks a property that hands out one object for as long as its owner lives; false marks
    // one that makes a fresh object at each read.
    const Row rows[] = {
        {&canvas, "Drawing", true},  {&canvas, "Edit", true},      {&canvas, "Shape", false},
        {&utils, "Vector", false},   {&utils, "Collection", false}, {&window, "camera", false},
        {&drawing, "DrawingCollection", true},
    };
    for (const Row& row : rows) {
        // Both variants stay alive until the pointers are compared. If the first were released
        // before the second read, a new object could land at the same address and look like the
        // same one.
        CVariant a = row.from->Invoke(row.property, GET);
        CVariant b = row.from->Invoke(row.property, GET);
        ASSERT_EQ(a.vt, VT_DISPATCH) << row.property;
        ASSERT_NE(a.pdispVal, nullptr) << row.property;
        EXPECT_EQ(a.pdispVal == b.pdispVal, row.same) << row.property;
    }
    // These two properties answer a read with a null object and no error, so they cannot stand in
    // the table above, which demands a pointer.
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
    // The ids are the 1-based positions from the member lists: 2 on the window is camera, 5 on the
    // canvas is Shape, 3 on the camera is FOV. The canvas row with id 4, Surface, is the one write
    // that is accepted.
    const Row rows[] = {
        {&window, 2, CVariant(static_cast<IDispatch*>(nullptr)), CTL_E_SETNOTSUPPORTED},
        {&coll, 1, CVariant(std::int32_t(4)), CTL_E_SETNOTSUPPORTED},
        {&canvas, 1, CVariant(static_cast<IDispatch*>(nullptr)), CTL_E_SETNOTSUPPORTED},
        {&canvas, 5, CVariant(static_cast<IDispatch*>(nullptr)), CTL_E_SETNOTSUPPORTED},
        {&drawing, 1, CVariant(static_cast<IDispatch*>(nullptr)), CTL_E_SETNOTSUPPORTED},
        {&canvas, 4, CVariant(static_cast<IDispatch*>(nullptr)), S_OK},
        {&camera, 3, CVariant(45.0f), E_NOTIMPL},
    };
    for (const Row& row : rows)
        EXPECT_EQ(failure([&] { row.object->SetProperty(row.id, row.value); }).first, row.expected) << row.id;
    // The start value of -1 shows that the 0 comes from the read. It also shows that the refused
    // write of 45 to the same property was not kept.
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
    // Ids 1, 2 and 3 are x, y and z, so k + 1 walks through the coordinates in order.
    for (int k = 0; k < 3; ++k)
        variantTo(v.GetProperty(k + 1), xyz[k]);
    EXPECT_EQ(xyz[0], 1.0f);
    EXPECT_EQ(xyz[1], 2.0f);
    EXPECT_EQ(xyz[2], 3.0f);
    // The property "v" hands out a bare pointer to a CVector as VT_BYREF with no type bits. No
    // reference is counted for it, so it must not be used once the Vector object is gone.
    CVariant ref = v.Invoke("v", GET);
    ASSERT_EQ(ref.vt, VT_BYREF);
    // After Init the fourth coordinate is 1, which makes the value a point and not a direction.
    EXPECT_EQ(static_cast<CVector*>(ref.byref)->w, 1.0);
    // Refused, since it would change nothing.
    EXPECT_EQ(failure([&] { v.SetProperty(4, CVariant(7.0f)); }).first, E_NOTIMPL);
    variantTo(v.GetProperty(1), x);
    EXPECT_EQ(x, 1.0f);

    CDispatchDriver coll(utils.Invoke("Collection", GET).Detach().pdispVal);
    // Reads one item and returns the failure, so the same call can be tried on the empty
    // collection and later on the filled one.
    const auto itemFailure = [&](int i) {
        return failure([&] { coll.Invoke("Item", CALL, {CVariant(std::int32_t(i))}); });
    };
    EXPECT_EQ(itemFailure(0), std::make_pair(DISP_E_BADINDEX, std::string("Item 0 is out of range: the collection "
                                                                           "holds 0 items")));
    coll.Invoke("Add", CALL, {CVariant(v.dispatch())});
    // Adding the same object again is not merged with the first entry: the count becomes 2 and
    // both places give back the same pointer.
    coll.Invoke("Add", CALL, {CVariant(v.dispatch())});
    std::int32_t n = 0;
    variantTo(coll.Invoke("Count", GET), n);
    EXPECT_EQ(n, 2);
    for (int i : {0, 1})
        EXPECT_EQ(coll.Invoke("Item", CALL, {CVariant(std::int32_t(i))}).pdispVal, v.dispatch());
    // With two items the valid indexes are 0 and 1, so -1 and 2 are the nearest values outside on
    // either side.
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
    // The false keeps the driver from releasing the Shape, because the variant first still owns it
    // and is passed to Move further down.
    CDispatchDriver shape(first.pdispVal, false);
    CVariant f = shape.Invoke("figure", GET);
    ASSERT_EQ(f.vt, VT_BYREF);
    // The property gives the address of the figure in the drawing itself, not of a copy.
    EXPECT_EQ(f.byref, figure(0));
    EXPECT_NE(item(0).pdispVal, first.pdispVal);  // a new Shape per call

    // Sets the drawing's current point to a known place, because Move shifts that point together
    // with the figure.
    draw->setcurrPoint(P(3, 3));
    edit.Invoke("Move", CALL, {first, vec(1, 2)});
    // Moving by (1, 2) takes (0, 0) to (1, 2) and (10, 5) to (11, 7). The current point goes from
    // (3, 3) to (4, 5).
    EXPECT_TRUE(samePoints(nodes(0), {P(1, 2), P(11, 7)}));
    EXPECT_TRUE(samePoints({draw->v_current}, {P(4, 5)}));

    // The other adders: a rectangle, a polyline of two points, arcs through points,
    // a spline of a collection; the ones that add nothing.
    CDispatchDriver points(utils.Invoke("Collection", GET).Detach().pdispVal);
    // An empty collection is accepted without an error; Invoke would throw on one and end the test
    // here.
    drawing.Invoke("AddSpline", CALL, {CVariant(points.dispatch())});  // empty: nothing
    for (auto [x, y] : {std::pair{0.f, 0.f}, {5.f, 5.f}, {10.f, 0.f}})
        points.Invoke("Add", CALL, {vec(x, y)});
    // The spline and the polyline are made from the same collection, so the first call must leave
    // its points in place for the second.
    drawing.Invoke("AddSpline", CALL, {CVariant(points.dispatch())});
    drawing.Invoke("AddPolyLine", CALL, {CVariant(points.dispatch())});
    drawing.Invoke("AddLinev", CALL, {vec(0, 0), vec(0, 9)});
    drawing.Invoke("AddRectangle", CALL, {CVariant(0.0f), CVariant(0.0f), CVariant(4.0f), CVariant(3.0f)});
    drawing.Invoke("AddArc3", CALL, {vec(10, 0), vec(0, 10), vec(-10, 0)});
    // Two figures from before plus the spline, the polyline, the line, the rectangle and the arc
    // make 7. The empty spline did not count.
    EXPECT_EQ(count(), 7);
    // New figures go to the end of the list: the spline took place 2, so the polyline is at 3 and
    // the line between two Vectors at 4.
    EXPECT_TRUE(samePoints(nodes(3), {P(0, 0), P(5, 5), P(10, 0)}));
    EXPECT_TRUE(samePoints(nodes(4), {P(0, 0), P(0, 9)}));
}

// Every wrong call answers an error with its text and leaves the drawing as it was.
TEST_F(AutoTest, WrongCallsAnswerClearErrorsAndChangeNothing)
{
    drawing.Invoke("AddLine", CALL, {CVariant(0.0f), CVariant(0.0f), CVariant(10.0f), CVariant(0.0f)});
    CVariant line = item(0);
    // A Shape read from the canvas stands for no figure. It has the right class but nothing behind
    // it, which is a different case from the null object in the next variable.
    CVariant empty = canvas.Invoke("Shape", GET);
    CVariant none(static_cast<IDispatch*>(nullptr));
    struct Row {
        const char* what;
        std::function<void()> call;
        HRESULT hr;
        const char* text;  // null: any
    };
    // The rows hold lambdas that run later, in the loop, and refer to the variables above by
    // reference. All rows work on the same drawing with its single line.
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
        // A row without a text still demands that some text came with the error, so the caller is
        // not left with a bare code.
        if (row.text)
            EXPECT_EQ(text, row.text) << row.what;
        else
            EXPECT_FALSE(text.empty()) << row.what;
        EXPECT_EQ(draw->fig.size(), 1u) << row.what;
        // The count alone would miss a call that moved the line before it failed, so its end
        // points are checked as well, and then the selection, which a refused call must leave
        // empty.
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
    // The new line takes place 0, where the deleted one was. A Shape that merely remembered its
    // place in the list would now move the wrong figure, which the check of the end points would
    // show.
    drawing.Invoke("AddLine", CALL, {CVariant(0.0f), CVariant(0.0f), CVariant(3.0f), CVariant(0.0f)});
    EXPECT_EQ(failure([&] { edit.Invoke("Move", CALL, {line, vec(1, 1)}); }).second, "Bad parameters to Move");
    EXPECT_TRUE(samePoints(nodes(0), {P(0, 0), P(3, 0)}));
    CDispatchDriver shape(line.pdispVal, false);
    // Reading the figure of such a Shape is no error: it answers a null pointer. Using the Shape
    // as an argument is what gets refused.
    EXPECT_EQ(shape.Invoke("figure", GET).byref, nullptr);
}

TEST_F(AutoTest, SelectGroupAndTrim)
{
    drawing.Invoke("AddLine", CALL, {CVariant(0.0f), CVariant(0.0f), CVariant(10.0f), CVariant(0.0f)});
    drawing.Invoke("AddLine", CALL, {CVariant(0.0f), CVariant(5.0f), CVariant(10.0f), CVariant(5.0f)});
    CVariant a = item(0), b = item(1);
    // A node the line does not have is refused and selects nothing; one it has selects
    // the line as Select does.
    EXPECT_EQ(failure([&] { edit.Invoke("SelectNode", CALL, {a, CVariant(std::int16_t(3))}); }).second,
              "The i of SelectNode must be a node of the figure (it has 2), not 3");
    EXPECT_TRUE(draw->vs.empty());
    edit.Invoke("SelectNode", CALL, {a, CVariant(std::int16_t(1))});
    ASSERT_EQ(draw->vs.size(), 1u);
    EXPECT_EQ(draw->vs[0], figure(0));

    // The lines lie at y = 0 and y = 5 and are parallel, so there is no crossing to trim at. Trim
    // reports that through its return value and does not raise an error.
    CVariant trimmed = edit.Invoke("Trim", CALL, {a, b, vec(5, 0)});
    EXPECT_EQ(trimmed.vt, VT_BOOL);
    EXPECT_EQ(trimmed.boolVal, VARIANT_FALSE);  // nothing was trimmed
    EXPECT_EQ(draw->fig.size(), 2u);

    // A third line selected before the group leaves the selection with its marks.
    drawing.Invoke("AddLine", CALL, {CVariant(0.0f), CVariant(9.0f), CVariant(10.0f), CVariant(9.0f)});
    // The pointer is kept because the index will not last: grouping takes two entries out of the
    // list and the third line changes its place.
    CFigure* third = figure(2);
    edit.Invoke("Select", CALL, {item(2)});
    // Sets the click mark by hand, so that the check after the grouping shows it being cleared and
    // not merely absent from the start.
    third->setclick(true);
    edit.Invoke("Group", CALL, {a, b});
    // Three lines less the two grouped ones plus the new group leave 2 figures.
    EXPECT_EQ(count(), 2);
    EXPECT_FALSE(third->getSelect());
    EXPECT_FALSE(third->click);
    EXPECT_FALSE(third->getMultselect());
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
    // A signed 16-bit count would wrap to 32770 - 65536 = -32766 here.
    EXPECT_EQ(count(), 32770);
    {
        // The last valid index, 32769, is itself past the 16-bit range, so Item has to take its
        // argument as a wider number too.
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
    // The host's saved callback runs once for a save that worked. The failed save at the end must
    // leave this counter at 1.
    EXPECT_EQ(saves, 1);
    CDraw back;
    // The file is declared after the temporary folder and so is closed before the folder is
    // removed.
    CFile file(path.c_str(), CFile::modeRead | CFile::typeBinary);
    back.open(nullptr, file);
    ASSERT_EQ(back.fig.size(), 1u);
    // The qualified helper takes any figure, which is needed because this one belongs to the
    // reopened drawing and not to the fixture's.
    EXPECT_TRUE(samePoints(prog::nodes(back.fig[0]), {P(0, 0), P(10, 5)}));

    // The folder "missing" is not created, so the file cannot be opened for writing.
    const std::string bad = dir.filePath("missing/b.tkd").toStdString();
    // Calls Save by its id, so the second way of reaching the member is covered as well.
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
    // The old drawing goes first, then the shared state is reset, then a new drawing of 400 by 300
    // is made. Each run thus starts from the same view; without the reset the second run would
    // begin where the first had turned it.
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
            // The conversion to a screen point names no drawing, so it depends on view state
            // shared by the program. That is why the two runs of a row follow one another and
            // their results are kept in between.
            const CPoint c = CPoint(p);
            px.emplace_back(c.x, c.y);
        }
        return px;
    };
    using Call = std::function<void(CDispatchDriver&)>;
    const auto turn = [](const char* member, float angle, std::int16_t axis) -> Call {
        // Captures by copy, because the returned function is called long after the parameters of
        // turn are gone.
        return [=](CDispatchDriver& cam) { cam.Invoke(member, CALL, {CVariant(angle), CVariant(axis)}); };
    };
    // The automation call takes the angle first and the axis second, while rotatecam takes the
    // axis first; its last argument is true for a swivel. The angles and the zoom factor have
    // exact float values, so the two sides can be compared without a tolerance.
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
        // The zoom has to be read now, because freshDrawing replaces the drawing it belongs to.
        const double zoom = draw->getzoomrat();
        freshDrawing();
        row.direct(*draw);
        // Without this check a row would also pass if neither the member nor the direct operation
        // moved anything.
        EXPECT_NE(after, before) << row.what;
        EXPECT_EQ(after, seen()) << row.what;
        EXPECT_DOUBLE_EQ(zoom, draw->getzoomrat()) << row.what;
    }
    // The drawing left over is the one of the last row, Translate, so its ratio is still the
    // starting value of 1.
    EXPECT_DOUBLE_EQ(draw->getzoomrat(), 1.0);  // the pan left the zoom alone
}

TEST_F(AutoTest, TheWindowFactoryMakesWindowsThatHoldTheProgram)
{
    COleObjectFactory* factory = COleObjectFactory::FromProgID("toskzar.window");
    ASSERT_NE(factory, nullptr);
    // The locks are compared with the number found at the start, so locks held elsewhere in the
    // test program do not matter.
    const int locks = afxOleLockCount();
    IDispatch* p = nullptr;
    ASSERT_EQ(factory->CreateInstance(&p), S_OK);
    EXPECT_EQ(afxOleLockCount(), locks + 1);
    // The driver takes over the reference that CreateInstance gave, which makes it the one whose
    // release lets the window go.
    CDispatchDriver window(p);
    CDispatchDriver camera(window.Invoke("camera", GET).Detach().pdispVal);
    EXPECT_NE(camera.dispatch(), nullptr);
    EXPECT_EQ(window.Invoke("Visible", GET).boolVal, VARIANT_FALSE);
    // Without a window there is nothing to show: an error, not a blocked server.
    EXPECT_EQ(failure([&] { window.SetProperty(1, CVariant(true)); }).first, E_FAIL);
    // The camera driver is still alive at this point, so the count going back shows that the
    // window held the lock and the camera holds none.
    window.ReleaseDispatch();
    EXPECT_EQ(afxOleLockCount(), locks);
}

// Every member that takes a number or a point refuses one that is not finite, with an
// error that names the argument, and changes nothing: not the drawing, not the camera,
// not the Vector.
TEST_F(AutoTest, NumbersThatAreNotFiniteAreRefusedByTheirName)
{
    drawing.Invoke("AddLine", CALL, {CVariant(0.0f), CVariant(0.0f), CVariant(10.0f), CVariant(0.0f)});
    CVariant line = item(0);
    // The second line meets the first at the origin, which gives Chamfer and Fillet a proper
    // corner. Their rows can then fail for the bad length alone.
    drawing.Invoke("AddLine", CALL, {CVariant(0.0f), CVariant(0.0f), CVariant(0.0f), CVariant(10.0f)});
    CVariant upright = item(1);
    CZarAutoWnd wnd;
    CDispatchDriver window(wnd.GetIDispatch(true));
    CDispatchDriver camera(window.Invoke("camera", GET).Detach().pdispVal);
    CDispatchDriver v(utils.Invoke("Vector", GET).Detach().pdispVal);
    v.Invoke("Init", CALL, {CVariant(1.0f), CVariant(2.0f), CVariant(3.0f)});
    CDispatchDriver points(utils.Invoke("Collection", GET).Detach().pdispVal);
    points.Invoke("Add", CALL, {vec(0, 0)});
    // The bad point sits in the middle, at index 1, so the error has to name the right item and
    // not just the first one.
    points.Invoke("Add", CALL, {rawVec(5, kInf)});
    points.Invoke("Add", CALL, {vec(10, 0)});
    const CVariant nan(kNaN), inf(kInf), minusInf(-kInf), one(1.0f), half(0.5f);
    // The camera position and the zoom before any call; every row is compared with these same
    // values.
    const CVector eye = draw->cam.getcamor();
    const double zoom = draw->getzoomrat();
    using Call = std::function<void()>;
    const auto on = [](CDispatchDriver& o, const char* member, std::initializer_list<CVariant> args) -> Call {
        // The arguments are copied into a vector because the array behind an initializer list does
        // not outlive the full expression. The driver is held by reference and must live until the
        // loop has run.
        return [&o, member, args = std::vector<CVariant>(args)] {
            // A name that begins with "=" stands for a property write: "=x" skips the sign and
            // writes x. Other names are called as methods, with one branch for each number of
            // arguments because Invoke is given them as a braced list.
            if (args.size() == 1 && std::string(member).find("=") == 0)
                o.Invoke(member + 1, DISPATCH_PROPERTYPUT, {args[0]});
            else if (args.size() == 1)
                o.Invoke(member, CALL, {args[0]});
            else if (args.size() == 2)
                o.Invoke(member, CALL, {args[0], args[1]});
            else if (args.size() == 3)
                o.Invoke(member, CALL, {args[0], args[1], args[2]});
            else if (args.size() == 4)
                o.Invoke(member, CALL, {args[0], args[1], args[2], args[3]});
            else
                o.Invoke(member, CALL, {args[0], args[1], args[2], args[3], args[4]});
        };
    };
    // The texts are compared whole, including how the point is printed: AddLinev shows three
    // coordinates, as in (nan, 0, 0), and Move shows the fourth too, as in (nan, 0, 0, 1). The
    // Zoom row with 0 is finite but refused with the same code, since a ratio must be positive.
    const struct {
        Call call;
        const char* text;
    } rows[] = {
        {on(drawing, "AddLine", {nan, one, one, one}), "The left of AddLine must be a finite number, not nan"},
        {on(drawing, "AddLine", {one, one, inf, one}), "The right of AddLine must be a finite number, not inf"},
        {on(drawing, "AddRectangle", {one, minusInf, one, one}),
         "The top of AddRectangle must be a finite number, not -inf"},
        {on(drawing, "AddRectangle", {one, one, one, nan}),
         "The bottom of AddRectangle must be a finite number, not nan"},
        {on(drawing, "AddLinev", {rawVec(kNaN, 0), vec(1, 1)}),
         "The p1 of AddLinev must be a finite point, not (nan, 0, 0)"},
        {on(drawing, "AddCircle", {rawVec(0, 0, kInf), CVariant(5.0f)}),
         "The center of AddCircle must be a finite point, not (0, 0, inf, 1)"},
        {on(drawing, "AddCircle", {vec(0, 0), nan}), "The radius of AddCircle must be a finite number, not nan"},
        {on(drawing, "AddCirclev", {vec(0, 0), rawVec(kNaN, 1)}),
         "The rvec of AddCirclev must be a finite point, not (nan, 1, 0, 1)"},
        {on(drawing, "AddCircle3", {vec(1, 0), vec(0, 1), rawVec(-1, kNaN)}),
         "The p3 of AddCircle3 must be a finite point, not (-1, nan, 0)"},
        {on(drawing, "AddArc", {vec(0, 0), inf}), "The radius of AddArc must be a finite number, not inf"},
        {on(drawing, "AddArc2", {rawVec(kInf, 0), vec(1, 1)}),
         "The p1 of AddArc2 must be a finite point, not (inf, 0, 0)"},
        {on(drawing, "AddArc3", {vec(1, 0), rawVec(0, kNaN), vec(-1, 0)}),
         "The p2 of AddArc3 must be a finite point, not (0, nan, 0)"},
        {on(drawing, "AddSpline", {CVariant(points.dispatch())}),
         "Item 1 of the points of AddSpline must be a finite point, not (5, inf, 0)"},
        {on(drawing, "AddPolyLine", {CVariant(points.dispatch())}),
         "Item 1 of the points of AddPolyLine must be a finite point, not (5, inf, 0)"},
        {on(edit, "Move", {line, rawVec(kNaN, 0)}), "The v of Move must be a finite point, not (nan, 0, 0, 1)"},
        {on(edit, "MoveNode", {line, CVariant(std::int16_t(0)), rawVec(0, kInf)}),
         "The v of MoveNode must be a finite point, not (0, inf, 0, 1)"},
        {on(edit, "Chamfer", {line, half, upright, half, nan}), "The length of Chamfer must be a finite number, not nan"},
        {on(edit, "Fillet", {line, half, upright, half, inf}), "The l of Fillet must be a finite number, not inf"},
        {on(edit, "Trim", {line, upright, rawVec(kNaN, 0)}), "The point of Trim must be a finite point, not (nan, 0, 0)"},
        {on(v, "Init", {one, nan, one}), "The y of Init must be a finite number, not nan"},
        {on(v, "=x", {inf}), "The x of the Vector must be a finite number, not inf"},
        {on(v, "=z", {nan}), "The z of the Vector must be a finite number, not nan"},
        {on(camera, "Translate", {rawVec(0, kNaN)}), "The v of Translate must be a finite point, not (0, nan, 0, 1)"},
        {on(camera, "Zoom", {nan}), "The u of Zoom must be a finite number, not nan"},
        {on(camera, "Zoom", {CVariant(0.0f)}), "The zoom ratio must be positive, not 0"},
        {on(camera, "Rotate", {nan, CVariant(std::int16_t(1))}), "The angle of Rotate must be a finite number, not nan"},
        {on(camera, "Swivel", {inf, CVariant(std::int16_t(2))}), "The angle of Swivel must be a finite number, not inf"},
        {on(camera, "LooktAt", {rawVec(kNaN, 0), vec(0, 0)}),
         "The cam_pos of LooktAt must be a finite point, not (nan, 0, 0)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        const auto [hr, text] = failure(row.call);
        EXPECT_EQ(hr, E_INVALIDARG);
        EXPECT_EQ(text, row.text);
        ASSERT_EQ(draw->fig.size(), 2u);
        EXPECT_TRUE(samePoints(nodes(0), {P(0, 0), P(10, 0)}));
        EXPECT_TRUE(samePoints(nodes(1), {P(0, 0), P(0, 10)}));
        // Exact equality is meant here: a refused call must not touch the camera at all, so there
        // is no rounding to allow for.
        EXPECT_EQ(draw->cam.getcamor(), eye);
        EXPECT_EQ(draw->getzoomrat(), zoom);
        EXPECT_EQ(static_cast<CVector*>(v.Invoke("v", GET).byref)->x, 1.0);
        // This catches a half-done Init. Storing the values of Init(1, nan, 1) before checking
        // them would change z from 3 to 1, while x would read 1 either way.
        EXPECT_EQ(static_cast<CVector*>(v.Invoke("v", GET).byref)->z, 3.0);
    }
    // After all refused calls the drawing is saved and read back, which would fail if a value the
    // file cannot hold had slipped in.
    CDraw back;
    EXPECT_EQ(reopenError(back), "");
}

// A member that adds or moves nothing answers so, instead of a success the caller
// would take for done; with finite arguments the drawing stays as it was.
TEST_F(AutoTest, MembersThatDoNothingSaySo)
{
    CZarAutoWnd wnd;
    CDispatchDriver window(wnd.GetIDispatch(true));
    CDispatchDriver camera(window.Invoke("camera", GET).Detach().pdispVal);
    const CVector eye = draw->cam.getcamor();
    // The arguments are ones the members could work with, apart from the infinity written to
    // nPlane. That row still has to answer E_NOTIMPL, so the refusal does not depend on the value.
    const struct {
        std::function<void()> call;
        const char* text;
    } rows[] = {
        {[&] { drawing.Invoke("AddArc", CALL, {vec(0, 0), CVariant(5.0f)}); }, "AddArc adds no arc: AddArc2 and AddArc3 do"},
        {[&] { drawing.Invoke("AddRectanglev", CALL, {vec(0, 0), vec(1, 1)}); },
         "AddRectanglev adds no rectangle: AddRectangle does"},
        {[&] { camera.Invoke("LooktAt", CALL, {vec(0, 0, 100), vec(0, 0)}); },
         "LooktAt does not move the camera: Translate, Rotate and Swivel do"},
        {[&] { camera.SetProperty(1, CVariant(100.0f)); }, "The Camera keeps no fPlane: writing it would change nothing"},
        {[&] { camera.SetProperty(2, CVariant(kInf)); }, "The Camera keeps no nPlane: writing it would change nothing"},
        {[&] { camera.SetProperty(3, CVariant(45.0f)); }, "The Camera keeps no FOV: writing it would change nothing"},
        {[&] { camera.SetProperty(4, CVariant(std::int16_t(2))); },
         "The Camera keeps no View: writing it would change nothing"},
        {[&] { camera.SetProperty(5, CVariant(std::int16_t(1))); },
         "The Camera keeps no Perspective: writing it would change nothing"},
    };
    for (const auto& row : rows) {
        const auto [hr, text] = failure(row.call);
        EXPECT_EQ(hr, E_NOTIMPL) << row.text;
        EXPECT_EQ(text, row.text);
    }
    // No figure was added beforehand, so an empty list proves that AddArc and AddRectanglev left
    // nothing behind.
    EXPECT_TRUE(draw->fig.empty());
    EXPECT_EQ(draw->cam.getcamor(), eye);
    // The planes and the field of view read 0 after the refused writes.
    float fov = -1;
    variantTo(camera.GetProperty(3), fov);
    EXPECT_EQ(fov, 0.0f);
}

// Edit "Group" of a group 64 deep with a line is refused with the reason: both figures
// stay, nothing is left selected, and the drawing reopens.
TEST_F(AutoTest, GroupingPastTheDepthTheFileKeepsIsRefused)
{
    drawing.Invoke("AddLine", CALL, {CVariant(0.0f), CVariant(0.0f), CVariant(10.0f), CVariant(0.0f)});
    // In each round item 0 is the group so far and item 1 the new line. Grouping them puts one
    // more level around the old group, so after kMaxNesting rounds the single figure is exactly as
    // deep as allowed.
    for (int level = 1; level <= CLibS::kMaxNesting; ++level) {
        drawing.Invoke("AddLine", CALL, {CVariant(0.0f), CVariant(float(level)), CVariant(10.0f), CVariant(0.0f)});
        edit.Invoke("Group", CALL, {item(0), item(1)});
        // An assert and not an expect, because the next round relies on the group being item 0 and
        // the new line item 1.
        ASSERT_EQ(count(), 1) << level;
    }
    drawing.Invoke("AddLine", CALL, {CVariant(0.0f), CVariant(99.0f), CVariant(10.0f), CVariant(0.0f)});
    // One more level would pass the limit, so this grouping must fail although the line itself is
    // an ordinary figure.
    const auto [hr, text] = failure([&] { edit.Invoke("Group", CALL, {item(0), item(1)}); });
    EXPECT_EQ(hr, E_INVALIDARG);
    EXPECT_EQ(text, CDraw::groupTooDeepMessage());
    ASSERT_EQ(count(), 2);
    // The group still has its full depth, so the refused call neither wrapped it nor took it
    // apart.
    EXPECT_EQ(CLibS::nesting(figure(0)), CLibS::kMaxNesting);
    EXPECT_TRUE(draw->vs.empty());
    CDraw back;
    // A drawing at the limit itself has to be readable: the group of full depth and the line
    // beside it both come back.
    ASSERT_EQ(reopenError(back), "");
    EXPECT_EQ(back.fig.size(), 2u);
}

// A camera pan by a point that is not finite leaves a drawing that reopens; before the
// pan, one that is finite moves the camera and reopens too.
TEST_F(AutoTest, ThePanOfTheCameraKeepsTheDrawingReadable)
{
    drawing.Invoke("AddLine", CALL, {CVariant(0.0f), CVariant(0.0f), CVariant(10.0f), CVariant(5.0f)});
    CZarAutoWnd wnd;
    CDispatchDriver window(wnd.GetIDispatch(true));
    CDispatchDriver camera(window.Invoke("camera", GET).Detach().pdispVal);
    camera.Invoke("Translate", CALL, {vec(3, 4)});
    // Taken after the first pan, so the last comparison measures just the large step that follows.
    const CVector eye = draw->cam.getcamor();
    EXPECT_EQ(failure([&] { camera.Invoke("Translate", CALL, {rawVec(kNaN, 0)}); }).first, E_INVALIDARG);
    // The largest double is about 1.8e308, so one pan of 1.5e308 still gives a finite position. A
    // second would add up to 3e308 and overflow, and is refused although its own argument is
    // finite. rawVec is needed because vec takes floats, which end near 3.4e38.
    EXPECT_EQ(failure([&] { camera.Invoke("Translate", CALL, {rawVec(1.5e308, 0)}); }).first, S_OK);
    EXPECT_EQ(failure([&] { camera.Invoke("Translate", CALL, {rawVec(1.5e308, 0)}); }).second,
              "Translate by (1.5e+308, 0, 0, 1) would move the camera beyond the finite numbers");
    // One large step was applied and not two, so the refused pan left the camera where the
    // accepted one had put it.
    EXPECT_EQ(draw->cam.getcamor().x, eye.x + 1.5e308);
    CDraw back;
    EXPECT_EQ(reopenError(back), "");
}

// Chamfer and fillet arguments that the drawing refuses come back as the call's error
// even while the main window shows: no message box opens for a caller that waits.
TEST_F(AutoTest, ChamferAndFilletRefusalsAreTheCallsErrorNotABox)
{
    // Starts from the installed host and changes a single callback. A host built from nothing
    // would lose the one that gives the drawing. TearDown puts the empty host back.
    CAutoHost host = autoHost();
    host.isVisible = [] { return true; };
    setAutoHost(host);
    // Collects message boxes for as long as the scope object lives, so one that should not open is
    // recorded and fails the check instead of blocking the test.
    CCaptureMessageSink screen;
    CMessageSinkScope scope(&screen);
    drawing.Invoke("AddLine", CALL, {CVariant(0.0f), CVariant(0.0f), CVariant(100.0f), CVariant(0.0f)});
    drawing.Invoke("AddLine", CALL, {CVariant(0.0f), CVariant(0.0f), CVariant(0.0f), CVariant(100.0f)});
    drawing.Invoke("AddCircle", CALL, {vec(50, 50), CVariant(5.0f)});
    CVariant a = item(0), b = item(1), circle = item(2);
    const CVariant half(0.5f), length(5.0f);
    // Each row holds the two figures and their parameters; the length is the same for all and
    // valid, so it is not what gets refused. A parameter that is not a number counts as outside
    // [0,1] and gets that text, unlike a length that is not a number.
    const struct {
        const char* member;
        CVariant f1;
        CVariant u1;
        CVariant f2;
        CVariant u2;
        HRESULT hr;
        const char* text;
    } rows[] = {
        {"Chamfer", a, CVariant(1.01f), b, half, E_INVALIDARG, "The two parameter values should be in the Interval [0,1]"},
        {"Fillet", a, half, b, CVariant(-0.1f), E_INVALIDARG, "The two parameter values should be in the Interval [0,1]"},
        {"Chamfer", a, CVariant(kNaN), b, half, E_INVALIDARG, "The two parameter values should be in the Interval [0,1]"},
        {"Chamfer", a, half, circle, half, E_INVALIDARG, "You can chamfer only line"},
        {"Fillet", circle, half, b, half, E_INVALIDARG, "You can Fillet only line"},
        {"Fillet", a, half, CVariant(static_cast<IDispatch*>(nullptr)), half, DISP_E_TYPEMISMATCH, "Bad parameters"},
        {"Trim", a, half, b, half, DISP_E_TYPEMISMATCH, "Bad parameters"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.member + std::string(": ") + row.text);
        const auto [hr, text] = failure([&] {
            // Trim takes two Shapes and a Vector. Passing the first Shape again in the place of
            // the Vector gives the mismatch this row expects.
            if (std::string(row.member) == "Trim")
                edit.Invoke("Trim", CALL, {row.f1, row.f2, row.f1});
            else
                edit.Invoke(row.member, CALL, {row.f1, row.u1, row.f2, row.u2, length});
        });
        EXPECT_EQ(hr, row.hr);
        EXPECT_EQ(text, row.text);
        // Neither the new piece of a chamfer nor that of a fillet may be left behind by a refused
        // call, so the two lines and the circle remain the only figures.
        EXPECT_EQ(draw->fig.size(), 3u);
    }
    EXPECT_TRUE(screen.messages.empty());
    // The same two lines with valid values must still work after all the refusals. The chamfer
    // adds one figure to the three, again without a message box.
    edit.Invoke("Chamfer", CALL, {a, half, b, half, CVariant(10.0f)});
    EXPECT_EQ(draw->fig.size(), 4u);
    EXPECT_TRUE(screen.messages.empty());
}

}  // namespace
