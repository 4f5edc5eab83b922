/*
 * Turns the calls of automation clients into work on the drawing the program shows. A client
 * reaches the objects by name through their dispatch maps; a typical member unwraps its object
 * arguments to this program's own vectors, collections and figures, checks the numbers and points,
 * and then calls the drawing. The link to the program is one shared set of callbacks, which
 * setAutoHost must install before a member can find a drawing or a window. A refusal goes back to
 * the client as a thrown CDispatchException with a status code, a text and often the place of the
 * argument at fault.
 */
#include "script/Auto.h"

#include "curves/Cercle.h"
#include "document/Draw.h"
#include "document/SelectionState.h"
#include "figure/Figure.h"
#include "platform/ClassFactory.h"
#include "platform/File.h"
#include "platform/Message.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <exception>
#include <string>

// The dispatch maps below are built with these interface identifiers, and own asks an argument for
// one of them before it casts. The class identifier at the end is the one the window's factory is
// registered under.
const IID IID_IZarAutoWnd = {0x5B1E0A01, 0x7C2D, 0x4E11, {0x9A, 0x31, 0x10, 0x6F, 0x2B, 0x44, 0x01, 0x01}};
const IID IID_IZarAutoCanvas = {0x5B1E0A02, 0x7C2D, 0x4E11, {0x9A, 0x31, 0x10, 0x6F, 0x2B, 0x44, 0x01, 0x02}};
const IID IID_IZarAutoUtils = {0x5B1E0A03, 0x7C2D, 0x4E11, {0x9A, 0x31, 0x10, 0x6F, 0x2B, 0x44, 0x01, 0x03}};
const IID IID_IZarAutoVector = {0x5B1E0A04, 0x7C2D, 0x4E11, {0x9A, 0x31, 0x10, 0x6F, 0x2B, 0x44, 0x01, 0x04}};
const IID IID_IZarAutoCollection = {0x5B1E0A05, 0x7C2D, 0x4E11, {0x9A, 0x31, 0x10, 0x6F, 0x2B, 0x44, 0x01, 0x05}};
const IID IID_IZarAutoCamera = {0x5B1E0A06, 0x7C2D, 0x4E11, {0x9A, 0x31, 0x10, 0x6F, 0x2B, 0x44, 0x01, 0x06}};
const IID IID_IZarAutoDrawing = {0x5B1E0A07, 0x7C2D, 0x4E11, {0x9A, 0x31, 0x10, 0x6F, 0x2B, 0x44, 0x01, 0x07}};
const IID IID_IZarAutoDrawingCollection = {0x5B1E0A08, 0x7C2D, 0x4E11, {0x9A, 0x31, 0x10, 0x6F, 0x2B, 0x44, 0x01, 0x08}};
const IID IID_IZarAutoEdit = {0x5B1E0A09, 0x7C2D, 0x4E11, {0x9A, 0x31, 0x10, 0x6F, 0x2B, 0x44, 0x01, 0x09}};
const IID IID_ICAdAutoShape = {0x5B1E0A0A, 0x7C2D, 0x4E11, {0x9A, 0x31, 0x10, 0x6F, 0x2B, 0x44, 0x01, 0x0A}};
const IID IID_IZarAutoTransform = {0x5B1E0A0B, 0x7C2D, 0x4E11, {0x9A, 0x31, 0x10, 0x6F, 0x2B, 0x44, 0x01, 0x0B}};
const IID IID_IZarAutoSurface = {0x5B1E0A0C, 0x7C2D, 0x4E11, {0x9A, 0x31, 0x10, 0x6F, 0x2B, 0x44, 0x01, 0x0C}};
const CLSID CLSID_ZarAutoWnd = {0x5B1E0B01, 0x7C2D, 0x4E11, {0x9A, 0x31, 0x10, 0x6F, 0x2B, 0x44, 0x02, 0x01}};

namespace {

// The callbacks shared by this whole file. A function-local static is built on first use, so it is
// ready whatever the order in which global objects such as the factory start up. A callback may be
// empty, which is why callers test one before using it.
CAutoHost& hostRef()
{
    static CAutoHost host;
    return host;
}

// The factory of "ToskZAR.Window": this program serves every client's Window.
COleObjectFactory windowFactory(CLSID_ZarAutoWnd, "ToskZAR.Window", [] { return new CZarAutoWnd(); }, false);

// Without an isVisible callback the window counts as hidden, so reading Visible answers false
// instead of failing.
bool windowShown()
{
    const CAutoHost& h = hostRef();
    return h.isVisible && h.isVisible();
}

void repaint()
{
    if (hostRef().refresh)
        hostRef().refresh();
}

// This program's object of class T behind p when it answers T's interface; null for
// anything else (no object, an empty dispatch, another kind).
template <class T> T* own(IDispatch* p, const IID& iid)
{
    if (!p)
        return nullptr;
    // QueryInterface hands out its answer with a reference added, which the driver below gives
    // back on return. The T* returned therefore carries no reference of its own: it is good for as
    // long as the caller's p is held.
    void* q = nullptr;
    if (FAILED(p->QueryInterface(iid, &q)) || !q)
        return nullptr;
    CDispatchDriver driver(static_cast<IDispatch*>(q));  // releases the answer at the end
    // Answering the interface does not prove which C++ class stands behind p, so the cast decides,
    // and a mismatch comes out as null.
    return dynamic_cast<T*>(CCmdTarget::FromIDispatch(p));
}

// A Vector argument: its x, y, z with w 1, or (whole) the point it keeps, w included.
bool vectorArg(IDispatch* p, CVector& out, bool whole = false)
{
    // On false, out is left as it was, so a caller has to test the result before using the point.
    CZarAutoVector* v = own<CZarAutoVector>(p, IID_IZarAutoVector);
    if (!v)
        return false;
    // Members such as Translate, Move and AddCircle ask for the whole point and so pass on the w
    // the Vector keeps; for the others w is 1, whatever the Vector holds.
    out = whole ? v->v : CVector(v->GetX(), v->GetY(), v->GetZ(), 1);
    return true;
}

// The figure of a Shape argument that is still in the drawing; null otherwise.
CFigure* shapeArg(IDispatch* p)
{
    // The Shape checks its figure against the drawing at this moment, so one that has outlived its
    // figure gives null just as a wrong kind of object does.
    CCAdAutoShape* s = own<CCAdAutoShape>(p, IID_ICAdAutoShape);
    return s ? s->figure() : nullptr;
}

// "nan", "inf", "-inf", or the number as %g writes it.
std::string number(double v)
{
    // %g writes at most six significant digits, so even -1.79769e+308, with 13 characters, fits
    // well within the buffer.
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// A number the figures can take: finite and within the single-precision range that
// the views and exports draw with (the figures keep it as the double it is).
bool usable(double v)
{
    // 1e39 is finite as a double but lies above FLT_MAX, about 3.40282e+38, so it is refused; so
    // are nan and both infinities.
    return std::isfinite(v) && std::fabs(v) <= double(FLT_MAX);
}

// A number argument must be usable: "The left of AddLine must be a finite number, not
// nan". position is the argument's place in the call, counted from 0.
void finiteNumber(double value, const char* argument, const char* member, int position)
{
    if (usable(value))
        return;
    // The limit is named just for a finite value that is too large: 1e39 gives "must be a finite
    // number of at most 3.40282e+38 in size, not 1e+39", while nan gets the shorter text.
    const char* range = std::isfinite(value) ? " of at most 3.40282e+38 in size" : "";
    throw CDispatchException(E_INVALIDARG,
                             CString("The ") + argument + " of " + member + " must be a finite number" + range +
                                 ", not " + number(value),
                             position);
}

// A point for the figures (usable coordinates), or for the camera (finite ones: its pan
// refuses by itself what would leave the finite numbers).
bool finite(const CVector& p, bool whole, bool forFigures = true)
{
    // A coordinate of 1e39 thus passes for the camera and fails for the figures. When the point
    // was not read whole, w is left out of the test.
    const auto ok = [forFigures](double v) { return forFigures ? usable(v) : std::isfinite(v); };
    return ok(p.x) && ok(p.y) && ok(p.z) && (!whole || ok(p.w));
}

// Shows w just when it was read: "(1, 2, 3)" for a plain point, "(1, 2, 3, 1)" for a whole one.
std::string pointText(const CVector& p, bool whole)
{
    return "(" + number(p.x) + ", " + number(p.y) + ", " + number(p.z) + (whole ? ", " + number(p.w) : "") + ")";
}

// A point argument (read whole: w too) must be finite: "The p1 of AddLinev must be a
// finite point, not (nan, 0, 0)".
void finitePoint(const CVector& p, bool whole, const char* argument, const char* member, int position,
                 bool forFigures = true)
{
    if (finite(p, whole, forFigures))
        return;
    throw CDispatchException(E_INVALIDARG,
                             CString("The ") + argument + " of " + member + " must be a finite point, not " +
                                 pointText(p, whole),
                             position);
}

// The answer of a member that does nothing: the caller must not take it for done.
// position names the argument the member would have used, counted from 0.
[[noreturn]] void doesNothing(const char* what, int position = -1)
{
    // E_NOTIMPL lets a client tell a member without effect from a bad argument, which gets
    // E_INVALIDARG.
    throw CDispatchException(E_NOTIMPL, what, position);
}

// The answer of a Camera property the camera does not keep.
[[noreturn]] void notKept(const char* property)
{
    // The joined text is a temporary that lives until the end of this statement, so its c_str()
    // stays valid while the exception is built. Position 0 is the new value, the one argument of a
    // property write.
    doesNothing((CString("The Camera keeps no ") + property + ": writing it would change nothing").c_str(), 0);
}

// The axis of a camera turn: 1 (x), 2 (y) or 3 (z); position 1 in the call.
void cameraAxis(int16_t axis, const char* member)
{
    if (axis >= 1 && axis <= 3)
        return;
    throw CDispatchException(E_INVALIDARG,
                             CString("The axis of ") + member + " must be 1 (x), 2 (y) or 3 (z), not " +
                                 std::to_string(axis),
                             1);
}

// The points of a Collection argument, each item read by its x, y and z; a point that
// is not finite fails the call of member.
bool collectionArg(IDispatch* p, std::vector<CVector>& out, const char* member)
{
    CZarAutoCollection* c = own<CZarAutoCollection>(p, IID_IZarAutoCollection);
    if (!c)
        return false;
    // The true asks for a reference added for this driver, which gives it back when the function
    // ends or throws.
    CDispatchDriver coll(c->GetIDispatch(true));
    // Members are called by number here: 1 is Count and 6 is Item, their places in the
    // Collection's dispatch map. Moving entries there means changing these numbers too.
    const int n = coll.GetProperty(1).lVal;
    for (int i = 0; i < n; ++i) {
        CDispatchDriver item;
        // Detach takes the pointer out of the returned variant without releasing it, and the
        // driver then owns that one reference. If the variant kept it as well, the item would be
        // released twice.
        item.AttachDispatch(coll.InvokeHelper(6, DISPATCH_METHOD, {CVariant(std::int32_t(i))}).Detach().pdispVal);
        if (!item.dispatch())
            throw CDispatchException(DISP_E_TYPEMISMATCH, "Item " + std::to_string(i) + " of the points is empty");
        double xyz[3] = {};
        for (int k = 0; k < 3; ++k) {
            // Numbers 1, 2 and 3 are x, y and z in the Vector's map. Add also lets Shapes into a
            // Collection, so an item that yields no number has to be expected here.
            CVariant value = item.GetProperty(k + 1);
            if (FAILED(variantTo(value, xyz[k])))
                throw CDispatchException(DISP_E_TYPEMISMATCH,
                                         "Item " + std::to_string(i) + " of the points is not a point");
        }
        out.emplace_back(xyz[0], xyz[1], xyz[2], 1);
        // Position 0 is right for both callers, AddSpline and AddPolyLine, whose Collection is
        // their first argument.
        if (!finite(out.back(), false))
            throw CDispatchException(E_INVALIDARG, "Item " + std::to_string(i) + " of the points of " + member +
                                                       " must be a finite point, not " +
                                                       pointText(out.back(), false),
                                     0);
    }
    return true;
}

// "Item 99 is out of range: the drawing holds 2 figures".
std::string outOfRange(int32_t index, std::size_t count, const char* holder, const char* what)
{
    // The plural follows the count: "the drawing holds 1 figure", but "0 figures" and "2 figures".
    return "Item " + std::to_string(index) + " is out of range: " + holder + " " + std::to_string(count) + " " +
           what + (count == 1 ? "" : "s");
}

// A length cut toward zero to an integer; one beyond the integers is taken as the
// largest one of its sign.
int towardZero(double v)
{
    // The clamp must come before the cast, because converting a double beyond the range of int is
    // undefined. 2.9 gives 2, -2.9 gives -2, 1e12 gives 2147483647 and -1e12 gives -2147483647;
    // nan, which a clamp would let through, gives 0.
    constexpr double kMax = 2147483647.0;
    return std::isnan(v) ? 0 : int(std::clamp(v, -kMax, kMax));
}

// AddSpline and AddPolyLine also answer with this text when their argument is not a Collection of
// this program.
constexpr const char* kNoVector = "Problem getting the vector Object";
constexpr const char* kNoCircle = "These points make no circle";
constexpr const char* kNoArc = "These points make no arc";
constexpr const char* kBadParameters = "Bad parameters";

// The three points of AddCircle3 and AddArc3, each finite.
void finitePoints3(const CVector& a, const CVector& b, const CVector& c, const char* member)
{
    finitePoint(a, false, "p1", member, 0);
    finitePoint(b, false, "p2", member, 1);
    finitePoint(c, false, "p3", member, 2);
}

}  // namespace

void setAutoHost(CAutoHost host)
{
    // The whole set is replaced at once: a callback that the new host leaves empty is no longer
    // there afterwards.
    hostRef() = std::move(host);
    // Every call is one whole request on the drawing the program shows, and one step
    // of its undo history, whatever it adds or changes.
    setCallScope([](const std::function<void()>& call) {
        // The drawing is looked up again for each call, so the wrapping follows whichever one is
        // shown at that time. The undo step is built before the call runs and destroyed when this
        // scope is left, also by an exception. Without a drawing the call still runs, unwrapped,
        // so members that need none, such as those of a Vector, keep working.
        CDraw* d = hostRef().drawing ? hostRef().drawing() : nullptr;
        const CUndoStep step(d);
        if (d)
            d->whole(call);
        else
            call();
    });
}

const CAutoHost& autoHost()
{
    return hostRef();
}

CDraw& autoDrawing()
{
    // A missing callback and one that returns null end the same way, in E_FAIL, so callers can use
    // the reference without a test.
    CDraw* d = hostRef().drawing ? hostRef().drawing() : nullptr;
    if (!d)
        throw CDispatchException(E_FAIL, "There is no drawing");
    return *d;
}

CDraw& changingDrawing()
{
    // The drawing is looked up first, so that no change is reported when there is none. The
    // changed callback then runs before the caller alters anything; members check their arguments
    // before they come here, so that a bad number does not mark the drawing as changed.
    CDraw& d = autoDrawing();
    if (hostRef().changed)
        hostRef().changed();
    return d;
}

void autoReport(const char* text, HRESULT hr)
{
    // This throws and so does not come back. A "return autoReport(...)" in a void member is just a
    // way to leave it, and code after a plain call can rely on the condition that was tested.
    throw CDispatchException(hr, text);
}

// ---- Window ----------------------------------------------------------------------------

CZarAutoWnd::CZarAutoWnd()
{
    EnableAutomation();
    // The lock taken here is given back in the destructor. The two must stay paired, so that the
    // program is kept running while a client holds a Window and can end once the last one is
    // released.
    AfxOleLockApp();
}

CZarAutoWnd::~CZarAutoWnd()
{
    AfxOleUnlockApp();
}

const CDispatchMap* CZarAutoWnd::GetDispatchMap() const
{
    // The map is built at the first call and then shared by all Windows. A property wrapped in
    // ReadOnly still names a setter, and that setter refuses too.
    static const CDispatchMap map(IID_IZarAutoWnd, "Window", {
        DispProperty("Visible", &CZarAutoWnd::GetVisible, &CZarAutoWnd::SetVisible, VT_BOOL),
        ReadOnly(DispProperty("camera", &CZarAutoWnd::GetCamera, &CZarAutoWnd::SetCamera)),
        DispMethod("Refresh", &CZarAutoWnd::Refresh),
    });
    return &map;
}

BOOL CZarAutoWnd::GetVisible()
{
    return windowShown();
}

void CZarAutoWnd::SetVisible(BOOL bNewValue)
{
    // Reading Visible copes without a window, but a client that asks to show or hide one must hear
    // that it did not happen.
    if (!hostRef().setVisible)
        throw CDispatchException(E_FAIL, "The program has no window to show");
    // Automation writes true as -1, so any value other than zero counts as true.
    hostRef().setVisible(bNewValue != 0);
}

IDispatch* CZarAutoWnd::GetCamera()
{
    // Each read makes a new Camera. The false adds no reference: the one the object starts with
    // passes to the client, whose release ends the object. The other getters that create an object
    // follow the same rule.
    return (new CZarAutoCamera())->GetIDispatch(false);
}

void CZarAutoWnd::SetCamera(IDispatch*)
{
    SetNotSupported();
}

void CZarAutoWnd::Refresh()
{
    // Without a refresh callback this does nothing and reports no error.
    repaint();
}

// ---- Utils, Vector, Collection ---------------------------------------------------------

const CDispatchMap* CZarAutoUtils::GetDispatchMap() const
{
    static const CDispatchMap map(IID_IZarAutoUtils, "Utils", {
        ReadOnly(DispProperty("Vector", &CZarAutoUtils::GetVector, &CZarAutoUtils::SetVector)),
        ReadOnly(DispProperty("Collection", &CZarAutoUtils::GetCollection, &CZarAutoUtils::SetCollection)),
    });
    return &map;
}

// Each read gives a separate Vector, so a client has to keep the one it got: setting x on
// Utils.Vector and then reading Utils.Vector again yields another object without that x.
IDispatch* CZarAutoUtils::GetVector()
{
    return (new CZarAutoVector())->GetIDispatch(false);
}

void CZarAutoUtils::SetVector(IDispatch*)
{
    SetNotSupported();
}

IDispatch* CZarAutoUtils::GetCollection()
{
    return (new CZarAutoCollection())->GetIDispatch(false);
}

void CZarAutoUtils::SetCollection(IDispatch*)
{
    SetNotSupported();
}

const CDispatchMap* CZarAutoVector::GetDispatchMap() const
{
    // x, y and z must stay the first three entries, in this order, because collectionArg reads a
    // point by the numbers 1, 2 and 3.
    static const CDispatchMap map(IID_IZarAutoVector, "Vector", {
        DispProperty("x", &CZarAutoVector::GetX, &CZarAutoVector::SetX),
        DispProperty("y", &CZarAutoVector::GetY, &CZarAutoVector::SetY),
        DispProperty("z", &CZarAutoVector::GetZ, &CZarAutoVector::SetZ),
        ReadOnly(DispProperty("v", &CZarAutoVector::GetV, &CZarAutoVector::SetV)),
        DispMethod("Init", &CZarAutoVector::Init, {"x", "y", "z"}),
    });
    return &map;
}

const CDispatchMap* CZarAutoCollection::GetDispatchMap() const
{
    // Count must stay the first entry and Item the sixth, because collectionArg calls both by
    // number.
    static const CDispatchMap map(IID_IZarAutoCollection, "Collection", {
        ReadOnly(DispProperty("Count", &CZarAutoCollection::GetCount, &CZarAutoCollection::SetCount)),
        ReadOnly(DispProperty("begin", &CZarAutoCollection::GetBegin, &CZarAutoCollection::SetBegin)),
        ReadOnly(DispProperty("end", &CZarAutoCollection::GetEnd, &CZarAutoCollection::SetEnd)),
        DispMethod("Add", &CZarAutoCollection::Add, {"item"}),
        DispMethod("Clear", &CZarAutoCollection::Clear),
        DispMethod("Item", &CZarAutoCollection::Item, {"index"}),
    });
    return &map;
}

void CZarAutoVector::SetX(double f)
{
    // The check comes before the write, so a refused value leaves the old one in place. Setting x,
    // y or z does not touch w.
    finiteNumber(f, "x", "the Vector", 0);
    v.x = f;
}

void CZarAutoVector::SetY(double f)
{
    finiteNumber(f, "y", "the Vector", 0);
    v.y = f;
}

void CZarAutoVector::SetZ(double f)
{
    finiteNumber(f, "z", "the Vector", 0);
    v.z = f;
}

void CZarAutoVector::Init(double x, double y, double z)
{
    // All three numbers are checked before v is written, so a bad z leaves the old x and y
    // standing as well. A successful Init also puts w back to 1.
    finiteNumber(x, "x", "Init", 0);
    finiteNumber(y, "y", "Init", 1);
    finiteNumber(z, "z", "Init", 2);
    v = CVector(x, y, z, 1);
}

void CZarAutoCollection::Add(IDispatch* item)
{
    // A Collection holds the points of a spline or polyline, or figures: a Vector or a
    // Shape that stands for a figure; an empty one, the document or a Collection would
    // only fail the call that reads it later.
    CVector point;
    // shapeArg asks whether the figure is in the drawing now; it may be gone by the time the item
    // is used, so readers check again.
    if (!vectorArg(item, point) && !shapeArg(item))
        throw CDispatchException(E_INVALIDARG, "The item of Add must be a Vector or a Shape of a figure", 0);
    // The pointer is kept, not a copy of the coordinates: a Vector changed after Add changes the
    // point in the Collection too. The same Vector may be added twice and then counts as two
    // items. The reference taken below is the Collection's own, and Clear gives it back, so the
    // client can let go of its Vector.
    v.push_back(item);
    item->AddRef();
}

void CZarAutoVector::SetV(CVariant)
{
    doesNothing("The v of a Vector cannot be written: x, y, z and Init set it", 0);
}

void CZarAutoCollection::Clear()
{
    std::vector<IDispatch*> items;
    // The list is emptied before the first Release. A release can destroy an object and so run
    // other code, which must find an empty Collection and not pointers already given back.
    items.swap(v);
    for (IDispatch* p : items)
        if (p)
            p->Release();
}

IDispatch* CZarAutoCollection::Item(int32_t index)
{
    // Items are counted from 0: with three items, 0 to 2 are good, while -1 and 3 are refused.
    if (index < 0 || index >= int32_t(v.size()))
        autoReport(outOfRange(index, v.size(), "the collection holds", "item").c_str(), DISP_E_BADINDEX);
    IDispatch* p = v[std::size_t(index)];
    // The caller receives a reference of its own, so the item it holds survives a later Clear.
    if (p)
        p->AddRef();
    return p;
}

// ---- Camera ----------------------------------------------------------------------------

const CDispatchMap* CZarAutoCamera::GetDispatchMap() const
{
    // Late-binding clients call these members by their names, so even LooktAt has to keep its
    // spelling or existing scripts stop working.
    static const CDispatchMap map(IID_IZarAutoCamera, "Camera", {
        ReadOnly(DispProperty("fPlane", &CZarAutoCamera::GetFPlane, &CZarAutoCamera::SetFPlane)),
        ReadOnly(DispProperty("nPlane", &CZarAutoCamera::GetNPlane, &CZarAutoCamera::SetNPlane)),
        ReadOnly(DispProperty("FOV", &CZarAutoCamera::GetFOV, &CZarAutoCamera::SetFOV)),
        ReadOnly(DispProperty("View", &CZarAutoCamera::GetView, &CZarAutoCamera::SetView)),
        ReadOnly(DispProperty("Perspective", &CZarAutoCamera::GetPerspective, &CZarAutoCamera::SetPerspective)),
        DispMethod("Zoom", &CZarAutoCamera::Zoom, {"u"}),
        DispMethod("Rotate", &CZarAutoCamera::Rotate, {"angle", "axis"}),
        DispMethod("LooktAt", &CZarAutoCamera::LooktAt, {"cam_pos", "target_pos"}),
        DispMethod("Init", &CZarAutoCamera::Init),
        DispMethod("Translate", &CZarAutoCamera::Translate, {"v"}),
        DispMethod("Swivel", &CZarAutoCamera::Swivel, {"angle", "axis"}),
    });
    return &map;
}

void CZarAutoCamera::SetFPlane(double)
{
    notKept("fPlane");
}

void CZarAutoCamera::SetNPlane(double)
{
    notKept("nPlane");
}

void CZarAutoCamera::SetFOV(double)
{
    notKept("FOV");
}

void CZarAutoCamera::SetView(int16_t)
{
    notKept("View");
}

void CZarAutoCamera::SetPerspective(int16_t)
{
    notKept("Perspective");
}

void CZarAutoCamera::Zoom(double u)
{
    finiteNumber(u, "u", "Zoom", 0);
    // u is finite by now, so this turns away zero and the negative numbers.
    if (!(u > 0))
        throw CDispatchException(E_INVALIDARG, "The zoom ratio must be positive, not " + number(u), 0);
    // The camera members use autoDrawing and not changingDrawing: moving the view does not mark
    // the drawing as changed.
    autoDrawing().setzoomrat(u, nullptr);
}

void CZarAutoCamera::Rotate(double angle, int16_t axis)
{
    finiteNumber(angle, "angle", "Rotate", 0);
    cameraAxis(axis, "Rotate");
    // Rotate and Swivel make the same call and differ in the last argument: false here, true in
    // Swivel.
    autoDrawing().rotatecam(axis, angle, false);
}

void CZarAutoCamera::LooktAt(IDispatch* cam_pos, IDispatch* target_pos)
{
    // The call fails in the end whatever it is given. A Vector with a point that is not usable is
    // reported first, while an argument that is no Vector is passed over.
    CVector a, b;
    if (vectorArg(cam_pos, a))
        finitePoint(a, false, "cam_pos", "LooktAt", 0);
    if (vectorArg(target_pos, b))
        finitePoint(b, false, "target_pos", "LooktAt", 1);
    doesNothing("LooktAt does not move the camera: Translate, Rotate and Swivel do");
}

void CZarAutoCamera::Translate(IDispatch* v)
{
    CVector p;
    if (!vectorArg(v, p, true))
        throw CDispatchException(E_INVALIDARG, "The v of Translate must be a Vector", 0);
    finitePoint(p, true, "v", "Translate", 0, false);
    // Finite steps can still add up to something that is not finite, as 1e308 and 1e308 do, so the
    // camera's own refusal is reported as well.
    if (!autoDrawing().translatecam(p))
        throw CDispatchException(E_INVALIDARG, "Translate by " + pointText(p, true) +
                                                   " would move the camera beyond the finite numbers",
                                 0);
}

void CZarAutoCamera::Swivel(double angle, int16_t axis)
{
    finiteNumber(angle, "angle", "Swivel", 0);
    cameraAxis(axis, "Swivel");
    autoDrawing().rotatecam(axis, angle, true);
}

// ---- Drawing ---------------------------------------------------------------------------

const CDispatchMap* CZarAutoDrawing::GetDispatchMap() const
{
    // The names in braces stand in the order of the method's C++ parameters, so the two lists must
    // change together.
    static const CDispatchMap map(IID_IZarAutoDrawing, "Drawing", {
        ReadOnly(DispProperty("DrawingCollection", &CZarAutoDrawing::GetDrawingCollection,
                     &CZarAutoDrawing::SetDrawingCollection)),
        DispMethod("AddLine", &CZarAutoDrawing::AddLine, {"left", "top", "right", "bottom"}),
        DispMethod("AddRectangle", &CZarAutoDrawing::AddRectangle, {"left", "top", "right", "bottom"}),
        DispMethod("AddLinev", &CZarAutoDrawing::AddLinev, {"p1", "p2"}),
        DispMethod("AddRectanglev", &CZarAutoDrawing::AddRectanglev, {"p1", "p2"}),
        DispMethod("AddCircle", &CZarAutoDrawing::AddCircle, {"center", "radius"}),
        DispMethod("AddCirclev", &CZarAutoDrawing::AddCirclev, {"center", "rvec"}),
        DispMethod("AddSpline", &CZarAutoDrawing::AddSpline, {"ponts"}),
        DispMethod("AddPolyLine", &CZarAutoDrawing::AddPolyLine, {"points"}),
        DispMethod("AddCircle3", &CZarAutoDrawing::AddCircle3, {"p1", "p2", "p3"}),
        DispMethod("AddArc", &CZarAutoDrawing::AddArc, {"center", "radius"}),
        DispMethod("AddArc2", &CZarAutoDrawing::AddArc2, {"p1", "p2"}),
        DispMethod("AddArc3", &CZarAutoDrawing::AddArc3, {"p1", "p2", "p3"}),
    });
    return &map;
}

namespace {

// The four numbers of AddLine and AddRectangle, each finite.
void finiteCorners(const char* member, double left, double top, double right, double bottom)
{
    // The numbers are checked in the order of the call, so the first bad one is the one reported.
    finiteNumber(left, "left", member, 0);
    finiteNumber(top, "top", member, 1);
    finiteNumber(right, "right", member, 2);
    finiteNumber(bottom, "bottom", member, 3);
}

}  // namespace

void CZarAutoDrawing::AddLine(double left, double top, double right, double bottom)
{
    finiteCorners("AddLine", left, top, right, bottom);
    changingDrawing().AddLine(left, top, right, bottom);
}

void CZarAutoDrawing::AddRectangle(double left, double top, double right, double bottom)
{
    finiteCorners("AddRectangle", left, top, right, bottom);
    changingDrawing().AddRectangle(left, top, right, bottom);
}

void CZarAutoDrawing::AddLinev(IDispatch* p1, IDispatch* p2)
{
    CVector a, b;
    if (!vectorArg(p1, a) || !vectorArg(p2, b))
        return autoReport(kNoVector);
    finitePoint(a, false, "p1", "AddLinev", 0);
    finitePoint(b, false, "p2", "AddLinev", 1);
    // The two points go in as a list, through the same AddLine that AddPolyLine uses for longer
    // ones.
    changingDrawing().AddLine(std::vector<CVector>{a, b});
}

void CZarAutoDrawing::AddRectanglev(IDispatch*, IDispatch*)
{
    doesNothing("AddRectanglev adds no rectangle: AddRectangle does");
}

void CZarAutoDrawing::AddCircle(IDispatch* center, double radius)
{
    CVector c;
    if (!vectorArg(center, c, true))
        return autoReport(kNoVector);
    finitePoint(c, true, "center", "AddCircle", 0);
    finiteNumber(radius, "radius", "AddCircle", 1);
    if (!(radius > 0)) {
        char text[96];
        // The fixed text has 45 characters and %g adds 13 at most, so the buffer has room to
        // spare.
        std::snprintf(text, sizeof text, "The radius of a circle must be positive, not %g", radius);
        return autoReport(text, E_INVALIDARG);
    }
    // A finite centre and a positive radius may still be turned down by the drawing; its false
    // then becomes the error of the call.
    if (!changingDrawing().AddCircle(c, radius))
        autoReport(kNoCircle, E_INVALIDARG);
}

void CZarAutoDrawing::AddCirclev(IDispatch* center, IDispatch* rvec)
{
    // rvec is passed on as a vector and not as a length, so there is no test for a positive radius
    // here. Whether the pair makes a circle is left to the drawing.
    CVector c, r;
    if (!vectorArg(center, c, true) || !vectorArg(rvec, r, true))
        return autoReport(kNoVector);
    finitePoint(c, true, "center", "AddCirclev", 0);
    finitePoint(r, true, "rvec", "AddCirclev", 1);
    if (!changingDrawing().AddCircle(c, r))
        autoReport(kNoCircle, E_INVALIDARG);
}

void CZarAutoDrawing::AddSpline(IDispatch* ponts)
{
    std::vector<CVector> points;
    if (!collectionArg(ponts, points, "AddSpline"))
        return autoReport(kNoVector);
    // An empty Collection is accepted and adds nothing. Skipping changingDrawing as well keeps the
    // drawing from being marked as changed.
    if (!points.empty())
        changingDrawing().AddSpline(points, true, nullptr);
}

void CZarAutoDrawing::AddPolyLine(IDispatch* points)
{
    std::vector<CVector> list;
    if (!collectionArg(points, list, "AddPolyLine"))
        return autoReport(kNoVector);
    // An empty Collection gets through collectionArg, so both 0 and 1 points are caught here,
    // before the drawing is marked as changed.
    if (list.size() < 2)
        throw CDispatchException(E_INVALIDARG,
                                 "The points of AddPolyLine must hold two points at least, not " +
                                     std::to_string(list.size()),
                                 0);
    changingDrawing().AddLine(list);
}

void CZarAutoDrawing::AddCircle3(IDispatch* p1, IDispatch* p2, IDispatch* p3)
{
    CVector a, b, c;
    if (!vectorArg(p1, a) || !vectorArg(p2, b) || !vectorArg(p3, c))
        return autoReport(kNoVector);
    finitePoints3(a, b, c, "AddCircle3");
    if (!changingDrawing().AddCircle(a, b, c))
        autoReport(kNoCircle, E_INVALIDARG);
}

void CZarAutoDrawing::AddArc(IDispatch* center, double radius)
{
    // The arguments are checked before the final refusal, so a bad centre or radius is reported
    // ahead of the answer that this member adds nothing.
    CVector c;
    if (!vectorArg(center, c))
        return autoReport(kNoVector);
    finitePoint(c, false, "center", "AddArc", 0);
    finiteNumber(radius, "radius", "AddArc", 1);
    doesNothing("AddArc adds no arc: AddArc2 and AddArc3 do");
}

void CZarAutoDrawing::AddArc2(IDispatch* p1, IDispatch* p2)
{
    CVector a, b;
    if (!vectorArg(p1, a) || !vectorArg(p2, b))
        return autoReport(kNoVector);
    finitePoint(a, false, "p1", "AddArc2", 0);
    finitePoint(b, false, "p2", "AddArc2", 1);
    // Two finite points may still make no arc, which the drawing tells by returning false.
    if (!changingDrawing().AddArc(a, b))
        autoReport(kNoArc, E_INVALIDARG);
}

void CZarAutoDrawing::AddArc3(IDispatch* p1, IDispatch* p2, IDispatch* p3)
{
    CVector a, b, c;
    if (!vectorArg(p1, a) || !vectorArg(p2, b) || !vectorArg(p3, c))
        return autoReport(kNoVector);
    finitePoints3(a, b, c, "AddArc3");
    if (!changingDrawing().AddArc(a, b, c))
        autoReport(kNoArc, E_INVALIDARG);
}

// ---- DrawingCollection and Shape -------------------------------------------------------

const CDispatchMap* CZarAutoDrawingCollection::GetDispatchMap() const
{
    static const CDispatchMap map(IID_IZarAutoDrawingCollection, "DrawingCollection", {
        ReadOnly(DispProperty("Count", &CZarAutoDrawingCollection::GetCount, &CZarAutoDrawingCollection::SetCount)),
        DispMethod("Item", &CZarAutoDrawingCollection::Item, {"i"}),
    });
    return &map;
}

int32_t CZarAutoDrawingCollection::GetCount()
{
    // The figures are counted at each read, so a client that adds figures during a loop over Item
    // has to read Count again.
    return int32_t(autoDrawing().fig.size());
}

IDispatch* CZarAutoDrawingCollection::Item(int32_t i)
{
    CDraw& d = autoDrawing();
    // The negative case is tested before the cast, which would turn -1 into a very large index.
    if (i < 0 || std::size_t(i) >= d.fig.size())
        autoReport(outOfRange(i, d.fig.size(), "the drawing holds", "figure").c_str(), DISP_E_BADINDEX);
    // Each call makes a new Shape, so asking twice for the same index gives two Shapes that stand
    // for one figure.
    CCAdAutoShape* s = new CCAdAutoShape();
    s->setFigure(d.fig[std::size_t(i)]);
    return s->GetIDispatch(false);
}

const CDispatchMap* CCAdAutoShape::GetDispatchMap() const
{
    static const CDispatchMap map(IID_ICAdAutoShape, "Shape", {
        DispProperty("figure", &CCAdAutoShape::GetFigure, &CCAdAutoShape::SetFigure),
    });
    return &map;
}

CVariant CCAdAutoShape::GetFigure()
{
    // The figure travels as a bare address inside the variant, null when it has left the drawing.
    // It has a meaning within this process alone, and SetFigure takes it back in the same form.
    return CVariant::byRef(figure());
}

void CCAdAutoShape::SetFigure(CVariant newValue)
{
    CDraw& d = autoDrawing();
    // The address comes from the client, so until it is found in the drawing's list it is compared
    // but not followed. A stale or made-up one is thus refused without its memory being read.
    auto* f = newValue.vt == VT_BYREF ? static_cast<CFigure*>(newValue.byref) : nullptr;
    if (!f || std::find(d.fig.begin(), d.fig.end(), f) == d.fig.end())
        throw CDispatchException(E_INVALIDARG,
                                 "The figure of a Shape must be a figure of the drawing: DrawingCollection's Item "
                                 "gives a Shape of one",
                                 0);
    setFigure(f);
}

void CCAdAutoShape::setFigure(CFigure* f)
{
    shape = f;
    // The handle is kept beside the pointer so that figure can later tell whether the same figure
    // still lives at that address.
    handle = f ? f->gethandle() : std::string();
}

CFigure* CCAdAutoShape::figure() const
{
    // The pointer may outlive its figure, so it is first looked up among the drawing's figures and
    // followed just when it is found there.
    if (!shape || !autoHost().drawing)
        return nullptr;
    CDraw* d = autoHost().drawing();
    if (!d || std::find(d->fig.begin(), d->fig.end(), shape) == d->fig.end())
        return nullptr;
    // A new figure can be placed in the memory of a deleted one, which makes the address match
    // again. The handle kept by setFigure tells the two apart, and a different one gives null.
    return shape->gethandle() == handle ? shape : nullptr;
}

// ---- Edit ------------------------------------------------------------------------------

const CDispatchMap* CZarAutoEdit::GetDispatchMap() const
{
    static const CDispatchMap map(IID_IZarAutoEdit, "Edit", {
        DispMethod("Select", &CZarAutoEdit::Select, {"object"}),
        DispMethod("Group", &CZarAutoEdit::Group, {"object1", "object2"}),
        DispMethod("SelectNode", &CZarAutoEdit::SelectNode, {"object", "i"}),
        DispMethod("Close", &CZarAutoEdit::Close, {"object"}),
        DispMethod("Move", &CZarAutoEdit::Move, {"object", "v"}),
        DispMethod("MoveNode", &CZarAutoEdit::MoveNode, {"object", "node", "v"}),
        DispMethod("Chamfer", &CZarAutoEdit::Chamfer, {"f1", "u1", "f2", "u2", "length"}),
        DispMethod("Fillet", &CZarAutoEdit::Fillet, {"f1", "u1", "f2", "u2", "l"}),
        DispMethod("Trim", &CZarAutoEdit::Trim, {"obj_to_trim", "obj_trim", "point"}, VT_BOOL),
    });
    return &map;
}

void CZarAutoEdit::Select(IDispatch* object)
{
    CFigure* f = shapeArg(object);
    if (!f)
        return autoReport("The object to be selected should be a shape");
    // The host's select callback comes first, and the drawing is used directly when there is none.
    // The notice below goes out after either way.
    if (autoHost().select)
        autoHost().select(f, false);
    else
        autoDrawing().Select(f, nullptr, false);
    if (autoHost().selectionChanged)
        autoHost().selectionChanged();
}

void CZarAutoEdit::Group(IDispatch* object1, IDispatch* object2)
{
    CFigure* a = shapeArg(object1);
    CFigure* b = shapeArg(object2);
    // The same figure given twice is refused together with missing ones, because a group joins two
    // different figures.
    if (!a || !b || a == b)
        return autoReport(kBadParameters);
    CDraw& d = autoDrawing();
    // A figure's selected flag, its display and its place in the list are cleared together, so
    // that they cannot disagree.
    const auto deselect = [&d] {
        for (CFigure* f : d.vs) {
            f->setSelect(false);
            zar::document::showUnselected(f);
        }
        d.vs.clear();
    };
    // Grouping starts from an empty selection. If it fails, the selection is emptied again, so
    // that nothing of the attempt stays selected.
    deselect();
    const bool grouped = d.Group(a, b);
    if (!grouped)
        deselect();
    // The notice goes out before the error below is thrown, because the earlier selection is gone
    // whether or not the grouping worked.
    if (autoHost().selectionChanged)
        autoHost().selectionChanged();
    if (!grouped)
        autoReport(CDraw::groupTooDeepMessage().c_str(), E_INVALIDARG);
}

namespace {

// A node number must name a node of the figure: "The node of MoveNode must be a node of
// the figure (it has 2), not -1". position is the argument's place in the call.
void existingNode(CFigure* f, int node, const char* argument, const char* member, int position)
{
    // getVertex answers null for a number that names no node. It takes the number as a float,
    // which holds the 16-bit node numbers of both callers exactly.
    if (f->getMesh()->getVertex(float(node)))
        return;
    throw CDispatchException(E_INVALIDARG,
                             CString("The ") + argument + " of " + member + " must be a node of the figure (it has " +
                                 std::to_string(f->getMesh()->Vcount()) + "), not " + std::to_string(node),
                             position);
}

// A full circle has no node a move could take along without breaking it, and it is
// closed already: MoveNode and Close refuse it by name.
void notACircle(CFigure* f, const char* member, const char* why)
{
    // Figures of other kinds give null here and pass, and so does a CCercle that is not a full
    // circle.
    const auto* c = dynamic_cast<const CCercle*>(f);
    if (c && c->isFullCircle())
        throw CDispatchException(E_INVALIDARG, CString("The object of ") + member + " is a circle, " + why, 0);
}

}  // namespace

void CZarAutoEdit::SelectNode(IDispatch* object, int16_t i)
{
    // An object that stands for no figure is skipped here and left to Select, which refuses it
    // with its own message.
    if (CFigure* f = shapeArg(object))
        existingNode(f, i, "i", "SelectNode", 1);
    Select(object);
}

void CZarAutoEdit::Close(IDispatch* object)
{
    CFigure* f = shapeArg(object);
    if (!f)
        return autoReport(kBadParameters);
    notACircle(f, "Close", "which is closed already");
    // With a close callback the host does the closing, and changingDrawing is not called from
    // here.
    if (autoHost().close)
        autoHost().close(f);
    else
        changingDrawing().Close(f, nullptr);
}

void CZarAutoEdit::Move(IDispatch* object, IDispatch* v)
{
    CFigure* f = shapeArg(object);
    CVector by;
    if (!f || !vectorArg(v, by, true))
        return autoReport("Bad parameters to Move");
    finitePoint(by, true, "v", "Move", 1);
    changingDrawing().Move(f, by);
}

void CZarAutoEdit::MoveNode(IDispatch* object, int16_t node, IDispatch* v)
{
    CFigure* f = shapeArg(object);
    CVector by;
    if (!f || !vectorArg(v, by, true))
        return autoReport("Bad parameters to Move");
    // The circle is refused before the node number is looked at, so a client that names a full
    // circle hears the real reason even when the number is wrong too.
    notACircle(f, "MoveNode", "whose nodes keep it round: Move moves it whole");
    existingNode(f, node, "node", "MoveNode", 1);
    finitePoint(by, true, "v", "MoveNode", 2);
    changingDrawing().Move(f, node, by);
}

namespace {

// The two lines of a chamfer or fillet and its parameters, checked as the drawing
// checks them, so that its refusal comes back as the call's error.
void cornerArgs(const char* mode, CFigure* a, double u1, CFigure* b, double u2, double length, const char* lengthName)
{
    // autoReport throws, so both figures are known to exist from here on.
    if (!a || !b)
        autoReport(kBadParameters);
    // Positions follow the call: f1, u1, f2, u2 and the length are 0 to 4, so f2 is 2 and the
    // length is 4.
    if (a == b)
        throw CDispatchException(E_INVALIDARG,
                                 CString("The f2 of ") + mode + " must be another line than its f1: a corner joins two",
                                 2);
    finiteNumber(length, lengthName, mode, 4);
    // An empty text means that the drawing accepts the corner. It is asked before changingDrawing
    // is called, so a refused corner does not mark the drawing as changed.
    const std::string refused = autoDrawing().cornerRefusal(mode, a, u1, b, u2);
    if (!refused.empty())
        autoReport(refused.c_str(), E_INVALIDARG);
    // A corner cut or rounded beyond the two lines would leave nothing of them.
    CAABB around = a->getbox(nullptr);
    // One box around both lines sets the limit. If it measures 3 by 4 in a plane, its diagonal is
    // 5, so a length of 4.5 passes while 5.5, 0 and -1 are refused.
    around.add(b->getbox(nullptr));
    const double longest = around.diagonal();
    if (!(length > 0) || length > longest)
        throw CDispatchException(E_INVALIDARG,
                                 CString("The ") + lengthName + " of " + mode +
                                     " must be positive and no longer than the lines' extent (" + number(longest) +
                                     "), not " + number(length),
                                 4);
}

}  // namespace

void CZarAutoEdit::Chamfer(IDispatch* f1, double u1, IDispatch* f2, double u2, double length)
{
    CFigure* a = shapeArg(f1);
    CFigure* b = shapeArg(f2);
    // The first argument is more than a label for the messages: cornerArgs also hands it to the
    // drawing's cornerRefusal, so its spelling matters.
    cornerArgs("Chamfer", a, u1, b, u2, length, "length");
    changingDrawing().Chamfer(a, u1, b, u2, length);
}

void CZarAutoEdit::Fillet(IDispatch* f1, double u1, IDispatch* f2, double u2, double l)
{
    CFigure* a = shapeArg(f1);
    CFigure* b = shapeArg(f2);
    cornerArgs("Fillet", a, u1, b, u2, l, "l");
    changingDrawing().Fillet(a, u1, b, u2, l);
}

BOOL CZarAutoEdit::Trim(IDispatch* obj_to_trim, IDispatch* obj_trim, IDispatch* point)
{
    CVector p;
    if (!shapeArg(obj_to_trim) || !shapeArg(obj_trim) || !vectorArg(point, p))
        autoReport(kBadParameters);
    finitePoint(p, false, "point", "Trim", 2);
    return FALSE;
}

// ---- Transform and Surface -------------------------------------------------------------

const CDispatchMap* CZarAutoTransform::GetDispatchMap() const
{
    static const CDispatchMap map(IID_IZarAutoTransform, "Transform", {
        DispMethod("Rotate", &CZarAutoTransform::Rotate, {"u", "axis"}),
        DispMethod("Scale", &CZarAutoTransform::Scale, {"u", "axis"}),
        DispMethod("AngCopy", &CZarAutoTransform::AngCopy, {"u", "nb", "level", "dst"}),
        DispMethod("PolarCopy", &CZarAutoTransform::PolarCopy, {"u", "nb", "level", "dst"}),
        DispMethod("ArrayCopy", &CZarAutoTransform::ArrayCopy,
                   {"rows", "r_space", "column", "c_space", "level", "l_spacing"}),
        DispMethod("Flip", &CZarAutoTransform::Flip, {"dir"}),
        DispMethod("Mirror", &CZarAutoTransform::Mirror, {"figure"}),
        DispMethod("Mirror2", &CZarAutoTransform::Mirror2, {"figure"}),
        DispMethod("Copy", &CZarAutoTransform::Copy, {"figure"}),
        DispMethod("Copy2", &CZarAutoTransform::Copy2, {"figure"}),
        DispMethod("Scale2", &CZarAutoTransform::Scale2, {"u"}),
    });
    return &map;
}

void CZarAutoTransform::Rotate(double u, int16_t axis)
{
    finiteNumber(u, "u", "Rotate", 0);
    // The axis goes on to the drawing as it came; cameraAxis serves the camera's turns alone.
    changingDrawing().rotate(u, axis);
}

void CZarAutoTransform::Scale(double u, int16_t axis)
{
    finiteNumber(u, "u", "Scale", 0);
    changingDrawing().scale(u, axis);
}

namespace {

// An array or polar copy that would have made too many figures made none: the caller
// hears why.
void copiesMadeOrRefused(const CDraw& d, bool made)
{
    // The copy call is an argument of this function, so it has already run when the drawing is
    // asked for the reason of its refusal.
    if (!made)
        autoReport(d.copiesRefusal().c_str(), E_INVALIDARG);
}

}  // namespace

void CZarAutoTransform::AngCopy(double u, int16_t nb, int16_t level, double dst)
{
    finiteNumber(u, "u", "AngCopy", 0);
    finiteNumber(dst, "dst", "AngCopy", 3);
    CDraw& d = changingDrawing();
    // AngCopy and PolarCopy make the same call and differ in the last flag, false here and true
    // there. dst is cut to a whole number on the way: 2.7 counts as 2.
    copiesMadeOrRefused(d, d.copyRSparam(nullptr, u, nb, level, towardZero(dst), false));
}

void CZarAutoTransform::PolarCopy(double u, int16_t nb, int16_t level, double dst)
{
    finiteNumber(u, "u", "PolarCopy", 0);
    finiteNumber(dst, "dst", "PolarCopy", 3);
    CDraw& d = changingDrawing();
    copiesMadeOrRefused(d, d.copyRSparam(nullptr, u, nb, level, towardZero(dst), true));
}

void CZarAutoTransform::ArrayCopy(int16_t rows, double r_space, int16_t column, double c_space, int16_t level,
                                  double l_spacing)
{
    // Just the three spacings need a check: the counts arrive as integers, which have no nan.
    // Positions 1, 3 and 5 are their places in the client's call.
    finiteNumber(r_space, "r_space", "ArrayCopy", 1);
    finiteNumber(c_space, "c_space", "ArrayCopy", 3);
    finiteNumber(l_spacing, "l_spacing", "ArrayCopy", 5);
    CDraw& d = changingDrawing();
    // The drawing takes the two counts before the two spacings, unlike the client's call, which
    // pairs each count with its spacing. A swapped pair would still compile, because the numbers
    // convert into each other.
    copiesMadeOrRefused(d, d.pastearray(nullptr, true, rows, column, r_space, c_space, level, l_spacing));
}

void CZarAutoTransform::Flip(int16_t dir)
{
    // Any dir other than 0 counts as true.
    changingDrawing().flip(dir != 0);
}

void CZarAutoTransform::Mirror(IDispatch* figure)
{
    // An argument that stands for no figure ends the call without an effect, an error or a change
    // mark. Mirror2, Copy and Copy2 treat it the same way.
    if (CFigure* f = shapeArg(figure))
        changingDrawing().mirror(f, false);
}

void CZarAutoTransform::Mirror2(IDispatch* figure)
{
    // The true is what sets this apart from Mirror; Copy and Copy2 differ in the same manner.
    if (CFigure* f = shapeArg(figure))
        changingDrawing().mirror(f, true);
}

void CZarAutoTransform::Copy(IDispatch* figure)
{
    if (CFigure* f = shapeArg(figure))
        changingDrawing().copy(f, false);
}

void CZarAutoTransform::Copy2(IDispatch* figure)
{
    if (CFigure* f = shapeArg(figure))
        changingDrawing().copy(f, true);
}

void CZarAutoTransform::Scale2(double u)
{
    finiteNumber(u, "u", "Scale2", 0);
    changingDrawing().copy2(u);
}

const CDispatchMap* CZarAutoSurface::GetDispatchMap() const
{
    static const CDispatchMap map(IID_IZarAutoSurface, "Surface", {
        DispMethod("Loft", &CZarAutoSurface::Loft, {"thick", "cap"}),
        DispMethod("Extrude", &CZarAutoSurface::Extrude, {"thick", "cap", "extr"}),
        DispMethod("Extrude2", &CZarAutoSurface::Extrude2, {"thick", "cap"}),
        DispMethod("gCylinder", &CZarAutoSurface::gCylinder, {"thick", "cap"}),
        DispMethod("Revolve", &CZarAutoSurface::Revolve, {"thick", "cap"}),
    });
    return &map;
}

void CZarAutoSurface::Loft(double thick, int16_t cap)
{
    finiteNumber(thick, "thick", "Loft", 0);
    // The surface members share one drawing call and choose the operation by a text, which has to
    // match what the drawing expects. The last number carries the extr of Extrude, and the others
    // pass 0.
    changingDrawing().surface2("loft", thick, cap, 0);
}

void CZarAutoSurface::Extrude(double thick, int16_t cap, double extr)
{
    finiteNumber(thick, "thick", "Extrude", 0);
    finiteNumber(extr, "extr", "Extrude", 2);
    // extr is cut to a whole number: 12.9 becomes 12 and -0.5 becomes 0.
    changingDrawing().surface2("extrus", thick, cap, towardZero(extr));
}

void CZarAutoSurface::Extrude2(double thick, int16_t cap)
{
    finiteNumber(thick, "thick", "Extrude2", 0);
    changingDrawing().surface2("extrus2", thick, cap, 0);
}

void CZarAutoSurface::gCylinder(double thick, int16_t cap)
{
    finiteNumber(thick, "thick", "gCylinder", 0);
    autoDrawing().surface2("gextrusion", thick, cap, 0);
}

void CZarAutoSurface::Revolve(double thick, int16_t cap)
{
    finiteNumber(thick, "thick", "Revolve", 0);
    autoDrawing().surface2("simplerevol", thick, cap, 0);
}

// ---- Canvas ----------------------------------------------------------------------------

const CDispatchMap* CZarAutoCanvas::GetDispatchMap() const
{
    static const CDispatchMap map(IID_IZarAutoCanvas, "Canvas", {
        ReadOnly(DispProperty("Drawing", &CZarAutoCanvas::GetDrawing, &CZarAutoCanvas::SetDrawing)),
        ReadOnly(DispProperty("Edit", &CZarAutoCanvas::GetEdit, &CZarAutoCanvas::SetEdit)),
        ReadOnly(DispProperty("Transform", &CZarAutoCanvas::GetTransform, &CZarAutoCanvas::SetTransform)),
        DispProperty("Surface", &CZarAutoCanvas::GetSurface, &CZarAutoCanvas::SetSurface),
        ReadOnly(DispProperty("Shape", &CZarAutoCanvas::GetShape, &CZarAutoCanvas::SetShape)),
        DispMethod("Save", &CZarAutoCanvas::Save, {"pszPath"}, VT_BOOL),
    });
    return &map;
}

IDispatch* CZarAutoCanvas::GetShape()
{
    // No figure is given to this Shape here; a client sets its figure property, for instance with
    // the value read from another Shape.
    return (new CCAdAutoShape())->GetIDispatch(false);
}

namespace {

// The suffix of a path's file name, lower case, without its dot; empty when the name
// has none (a leading dot starts a hidden name, not a suffix). dotted: the name ends
// in a dot or holds a suffix.
std::string suffixOf(const CString& path, bool& dotted)
{
    const std::string p = path.c_str();
    const std::size_t slash = p.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = p.rfind('.');
    // The dot must lie behind the first character of the file name. In "/a.b/plan" the last dot
    // belongs to a folder and in ".plan" it starts the name, so neither has a suffix. "plan." is
    // dotted with an empty suffix, and "a.b.DXF" gives "dxf".
    dotted = dot != std::string::npos && dot > nameStart;
    if (!dotted)
        return std::string();
    std::string suffix = p.substr(dot + 1);
    // Just the letters A to Z are changed, so the result does not depend on the locale.
    for (char& c : suffix)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return suffix;
}

}  // namespace

BOOL CZarAutoCanvas::Save(const char* pszPath)
{
    CDraw& d = autoDrawing();
    CString path(pszPath ? pszPath : "");
    if (path.IsEmpty())
        throw CDispatchException(E_INVALIDARG, "Save needs the path of the file to write", 0);
    bool dotted = false;
    const std::string suffix = suffixOf(path, dotted);
    using Export = CAutoHost::Export;
    // Suffixes are listed in lower case because suffixOf returns them so; "plan.PNG" thus finds
    // its entry.
    static const std::pair<const char*, Export> exports[] = {
        {"dxf", Export::dxf}, {"png", Export::png}, {"jpg", Export::jpeg}, {"jpeg", Export::jpeg}, {"bmp", Export::bmp},
    };
    const auto* type = std::find_if(std::begin(exports), std::end(exports),
                                    [&](const auto& e) { return suffix == e.first; });
    // A name without a dot passes, as it will get its suffix below. "plan." is dotted with an
    // empty suffix that matches no entry, so it is refused like an unknown suffix.
    if (type == std::end(exports) && dotted && suffix != "tkd")
        throw CDispatchException(E_INVALIDARG,
                                 "Save cannot write a '." + suffix +
                                     "' file: the path must end in .tkd (or have no suffix) for a drawing, or in "
                                     ".dxf, .png, .jpg or .bmp for an export",
                                 0);
    try {
        if (type != std::end(exports)) {
            // An export needs the host's callback, whereas saving the drawing itself does not.
            if (!autoHost().exportFile)
                throw CDispatchException(E_FAIL, "Save cannot export without the program's drawing window", 0);
            // This path returns before the saved callback, so an export does not count as saving
            // the drawing.
            autoHost().exportFile(path, type->second);
            return TRUE;
        }
        if (!dotted)
            path += ".tkd";  // as the save dialog names a drawing typed without a suffix
        // path keeps the client's spelling, as in "plan.TKD", because suffixOf put just its own
        // copy in lower case. If save throws, the saved callback below is not reached.
        d.save(nullptr, path);
        if (autoHost().saved)
            autoHost().saved();
        return TRUE;
    } catch (const CFileException& e) {
        autoReport(e.what(), E_FAIL);
    } catch (const CDispatchException&) {
        // Handlers are tried in order, so this one stands before the general one: the refusal
        // thrown for a missing export callback keeps its own code and text.
        throw;
    } catch (const std::exception& e) {
        // autoReport throws here too, so the function does not reach its end without a value.
        autoReport(("Cannot write " + path + ": " + e.what()).c_str(), E_FAIL);
    }
}
