// The automation objects other programs drive the drawing with: the document's
// Window, Canvas and Utils, and what they hand out (Vector, Collection, Camera,
// Drawing, DrawingCollection, Shape, Edit, Transform, Surface). Each is a thin
// adapter: every call finds the drawing the program shows through the host that
// the application installs, and calls the drawing object.
//
// Wrong arguments never change the drawing: their message goes to the caller as the
// call's error, never to a message box (the caller would wait for an answer while
// the box waits for a click). A number that is not finite (NaN, an infinity), or lies
// beyond the single-precision range the views draw with, is a wrong argument, named in
// the message; a member that does nothing says so. Numbers are taken as doubles and
// reach the figures as they were given.
#pragma once

#include "geometry/Vector.h"
#include "platform/Dispatch.h"
#include "platform/String.h"

#include <functional>
#include <string>
#include <vector>

class CDraw;
class CFigure;

extern const IID IID_IZarAutoWnd;
extern const IID IID_IZarAutoCanvas;
extern const IID IID_IZarAutoUtils;
extern const IID IID_IZarAutoVector;
extern const IID IID_IZarAutoCollection;
extern const IID IID_IZarAutoCamera;
extern const IID IID_IZarAutoDrawing;
extern const IID IID_IZarAutoDrawingCollection;
extern const IID IID_IZarAutoEdit;
extern const IID IID_ICAdAutoShape;
extern const IID IID_IZarAutoTransform;
extern const IID IID_IZarAutoSurface;
extern const CLSID CLSID_ZarAutoWnd;

// What the objects reach the program through; every member may be empty.
struct CAutoHost {
    std::function<CDraw*()> drawing;           // the drawing the program shows; null: none
    std::function<bool()> isVisible;           // the main window is on screen
    std::function<void(bool)> setVisible;      // shows (maximised) or hides it
    std::function<void()> refresh;             // repaints the views
    // The drawing is being changed by a call: the views show it once the calls stop
    // (a client adding figures one call at a time is not answered with a redraw each).
    std::function<void()> changed;
    std::function<void()> saved;               // the drawing was written: clear the modified flag
    // Writes the drawing the view shows to path in another type, as File > Save As
    // does, without a message box; a failure throws CFileException. Empty: no exports.
    enum class Export { dxf, png, jpeg, bmp };
    std::function<void(const CString& path, Export type)> exportFile;
    std::function<void()> selectionChanged;    // the view's selection marks must follow
    // The view's selection and close of one figure (on the view's device context);
    // empty or without a view the drawing does it alone.
    std::function<void(CFigure*, bool full)> select;
    std::function<void(CFigure*)> close;
};
void setAutoHost(CAutoHost host);
const CAutoHost& autoHost();

// The drawing of the host; a call fails with "There is no drawing" without one.
CDraw& autoDrawing();
// The same for a call that changes the drawing: the host hears of the change.
CDraw& changingDrawing();
// Reports a wrong call: the call fails with hr and that text.
[[noreturn]] void autoReport(const char* text, HRESULT hr = DISP_E_TYPEMISMATCH);

class CZarAutoWnd : public CCmdTarget {
public:
    CZarAutoWnd();
    ~CZarAutoWnd() override;
    BOOL GetVisible();
    void SetVisible(BOOL bNewValue);
    IDispatch* GetCamera();
    void SetCamera(IDispatch*);
    void Refresh();
    DECLARE_DISPATCH_MAP()
};

class CZarAutoUtils : public CCmdTarget {
public:
    CZarAutoUtils() { EnableAutomation(); }
    IDispatch* GetVector();
    void SetVector(IDispatch*);
    IDispatch* GetCollection();
    void SetCollection(IDispatch*);
    DECLARE_DISPATCH_MAP()
};

class CZarAutoVector : public CCmdTarget {
public:
    CZarAutoVector() { EnableAutomation(); }
    double GetX() { return v.x; }
    void SetX(double f);
    double GetY() { return v.y; }
    void SetY(double f);
    double GetZ() { return v.z; }
    void SetZ(double f);
    CVariant GetV() { return CVariant::byRef(&v); }
    // Refused: v is what x, y, z and Init set, and a write would change nothing.
    void SetV(CVariant);
    // The point (x, y, z) with w 1; a coordinate that is not finite is refused.
    void Init(double x, double y, double z);
    CVector getV() const { return v; }

    CVector v;
    DECLARE_DISPATCH_MAP()
};

class CZarAutoCollection : public CCmdTarget {
public:
    CZarAutoCollection() { EnableAutomation(); }
    ~CZarAutoCollection() override { Clear(); }
    int32_t GetCount() { return int32_t(v.size()); }
    void SetCount(int32_t) { SetNotSupported(); }
    IDispatch* GetBegin() { return nullptr; }
    void SetBegin(IDispatch*) { SetNotSupported(); }
    IDispatch* GetEnd() { return nullptr; }
    void SetEnd(IDispatch*) { SetNotSupported(); }
    // Appends a Vector or a Shape of a figure; anything else is refused.
    void Add(IDispatch* item);
    void Clear();
    IDispatch* Item(int32_t index);

    std::vector<IDispatch*> v;  // one reference each
    DECLARE_DISPATCH_MAP()
};

class CZarAutoCamera : public CCmdTarget {
public:
    CZarAutoCamera() { EnableAutomation(); }
    // The planes, the field of view, the view and the perspective read 0 and keep no
    // value: a write is refused as not done, so that no caller takes it for done.
    double GetFPlane() { return 0; }
    void SetFPlane(double f);
    double GetNPlane() { return 0; }
    void SetNPlane(double f);
    double GetFOV() { return 0; }
    void SetFOV(double f);
    int16_t GetView() { return 0; }
    void SetView(int16_t);
    int16_t GetPerspective() { return 0; }
    void SetPerspective(int16_t);
    // The zoom ratio becomes u, which must be a positive finite number.
    void Zoom(double u);
    // Turns about axis 1 (x), 2 (y) or 3 (z); any other axis is refused.
    void Rotate(double angle, int16_t axis);
    // Moves no camera: it checks its two Vectors and answers that it does nothing.
    void LooktAt(IDispatch* cam_pos, IDispatch* target_pos);
    void Init() {}
    // Pans by the whole point of a Vector; anything else is refused.
    void Translate(IDispatch* v);
    void Swivel(double angle, int16_t axis);
    DECLARE_DISPATCH_MAP()
};

class CZarAutoDrawingCollection : public CCmdTarget {
public:
    CZarAutoDrawingCollection() { EnableAutomation(); }
    // The whole count: a drawing of more than 32,767 figures does not wrap.
    int32_t GetCount();
    void SetCount(int32_t) { SetNotSupported(); }
    // A new Shape of figure i; an empty dispatch outside the list.
    IDispatch* Item(int32_t i);
    DECLARE_DISPATCH_MAP()
};

class CZarAutoDrawing : public CCmdTarget {
public:
    CZarAutoDrawing() { EnableAutomation(); }
    IDispatch* GetDrawingCollection() { return m_coll.GetIDispatch(true); }
    void SetDrawingCollection(IDispatch*) { SetNotSupported(); }
    void AddLine(double left, double top, double right, double bottom);
    void AddRectangle(double left, double top, double right, double bottom);
    void AddLinev(IDispatch* p1, IDispatch* p2);
    // Adds no rectangle and reads nothing: it answers that it does nothing.
    void AddRectanglev(IDispatch*, IDispatch*);
    void AddCircle(IDispatch* center, double radius);
    void AddCirclev(IDispatch* center, IDispatch* rvec);
    void AddSpline(IDispatch* ponts);
    void AddPolyLine(IDispatch* points);
    void AddCircle3(IDispatch* p1, IDispatch* p2, IDispatch* p3);
    // Adds no arc: it checks its arguments and answers that it does nothing.
    void AddArc(IDispatch* center, double radius);
    void AddArc2(IDispatch* p1, IDispatch* p2);
    void AddArc3(IDispatch* p1, IDispatch* p2, IDispatch* p3);

    CZarAutoDrawingCollection m_coll;
    DECLARE_DISPATCH_MAP()
};

// A figure of the drawing, known by its address and its handle: the Shape stands
// for it only while that address is in the drawing's list with that handle, so a
// deleted figure (or another one built at its address) is never used.
class CCAdAutoShape : public CCmdTarget {
public:
    CCAdAutoShape() { EnableAutomation(); }
    CVariant GetFigure();
    // Takes the figure a by-reference variant designates when it is in the drawing;
    // any other value is refused.
    void SetFigure(CVariant newValue);
    // The figure when it is still in the drawing; null otherwise.
    CFigure* figure() const;
    void setFigure(CFigure* f);

    CFigure* shape = nullptr;
    std::string handle;
    DECLARE_DISPATCH_MAP()
};

class CZarAutoEdit : public CCmdTarget {
public:
    CZarAutoEdit() { EnableAutomation(); }
    void Select(IDispatch* object);
    void Group(IDispatch* object1, IDispatch* object2);
    void SelectNode(IDispatch* object, int16_t i);
    void Close(IDispatch* object);
    void Move(IDispatch* object, IDispatch* v);
    void MoveNode(IDispatch* object, int16_t node, IDispatch* v);
    // The length (the radius of a fillet) must be positive and no longer than the
    // diagonal of the box around the two lines.
    void Chamfer(IDispatch* f1, double u1, IDispatch* f2, double u2, double length);
    void Fillet(IDispatch* f1, double u1, IDispatch* f2, double u2, double l);
    // Performs no trim, so it answers false.
    BOOL Trim(IDispatch* obj_to_trim, IDispatch* obj_trim, IDispatch* point);
    DECLARE_DISPATCH_MAP()
};

class CZarAutoTransform : public CCmdTarget {
public:
    CZarAutoTransform() { EnableAutomation(); }
    void Rotate(double u, int16_t axis);
    void Scale(double u, int16_t axis);
    void AngCopy(double u, int16_t nb, int16_t level, double dst);
    void PolarCopy(double u, int16_t nb, int16_t level, double dst);
    void ArrayCopy(int16_t rows, double r_space, int16_t column, double c_space, int16_t level, double l_spacing);
    void Flip(int16_t dir);
    void Mirror(IDispatch* figure);
    void Mirror2(IDispatch* figure);
    void Copy(IDispatch* figure);
    void Copy2(IDispatch* figure);
    void Scale2(double u);
    DECLARE_DISPATCH_MAP()
};

// Surfaces from the selected curves, through the drawing's surface2: Loft "loft",
// Extrude "extrus" (extr the extrusion length, cut toward zero), Extrude2 "extrus2",
// gCylinder "gextrusion", Revolve "simplerevol"; cap bit 0 caps the top, bit 1 the
// bottom.
class CZarAutoSurface : public CCmdTarget {
public:
    CZarAutoSurface() { EnableAutomation(); }
    void Loft(double thick, int16_t cap);
    void Extrude(double thick, int16_t cap, double extr);
    void Extrude2(double thick, int16_t cap);
    void gCylinder(double thick, int16_t cap);
    void Revolve(double thick, int16_t cap);
    DECLARE_DISPATCH_MAP()
};

class CZarAutoCanvas : public CCmdTarget {
public:
    CZarAutoCanvas() { EnableAutomation(); }
    IDispatch* GetDrawing() { return auto_draw.GetIDispatch(true); }
    void SetDrawing(IDispatch*) { SetNotSupported(); }
    IDispatch* GetEdit() { return auto_edit.GetIDispatch(true); }
    void SetEdit(IDispatch*) { SetNotSupported(); }
    IDispatch* GetTransform() { return nullptr; }
    void SetTransform(IDispatch*) { SetNotSupported(); }
    IDispatch* GetSurface() { return nullptr; }
    void SetSurface(IDispatch*) {}
    IDispatch* GetShape();
    void SetShape(IDispatch*) { SetNotSupported(); }
    // Writes the drawing at pszPath in the type its suffix names: ".dxf", ".png", ".jpg"
    // (".jpeg") and ".bmp" as File > Save As exports them, ".tkd" or no suffix as the
    // drawing file (".tkd" added). Any other suffix is refused by name; a file that
    // cannot be written fails the call with the reason.
    BOOL Save(const char* pszPath);

    CZarAutoDrawing auto_draw;
    CZarAutoEdit auto_edit;
    DECLARE_DISPATCH_MAP()
};
