// CFigure: the base of every drawable object. It holds what all figures share
// (the mesh geometry and click lists, style, fill and texture, layer and information
// records, selection and rotation state, handle points) and declares the virtual
// operations through which the drawing reaches figures without knowing their class.
#pragma once

#include "figure/BeginPoints.h"
#include "figure/FigureBox.h"
#include "figure/FigureExtras.h"
#include "figure/FigureLayer.h"
#include "figure/Interaction.h"
#include "figure/Observer.h"
#include "figure/Records.h"
#include "figure/SideBox.h"
#include "figure/SidePoint.h"
#include "figure/Subject.h"
#include "figure/TypeName.h"
#include "geometry/AABB.h"
#include "geometry/PointList.h"
#include "geometry/Ray.h"
#include "geometry/Vector.h"
#include "mesh/Mesh.h"
#include "platform/CharFormat.h"
#include "platform/ShortString.h"
#include "platform/String.h"
#include "platform/Types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CBitmap;
class CDC;
class CFile;
class CStdioFile;
// Classes of the layers above, known here only by pointer.
class CWnd;
class CImagex;
class CConstraint;

// What a pick selected: a node, the whole figure, the selection box, nothing.
enum SELECT : uint8_t { pnt = 0, full = 1, st = 2, null = 3 };

class CFigure : public CObserver, public CSubject {
public:
    // Figures come from the block pool, in slots of their exact size; the virtual
    // destructor hands the delete the size of the figure's own class.
    static void* operator new(std::size_t bytes);
    static void operator delete(void* p, std::size_t bytes) noexcept;

    enum OPCLSTATE : uint8_t { close = 0, open = 1 };
    enum BLENDMODE : uint8_t { circularb = 0, linearb = 1 };
    // How the fill combines fill colour, texture and the pixel beneath.
    enum TEXVERTMODE : uint8_t {
        backcolor = 0,
        image_texture = 1,
        replace = 2,
        decal = 3,
        multiply = 4,
        multiply_alpha = 5,
        inv_multiply = 6
    };
    enum TEXTEXTMODE : uint8_t {
        tmultiply = 0,
        tmultiply_inv = 1,
        tadd = 2,
        tprimary_alpha_blend = 3,
        tsecondary_alpha_blend = 4,
        tmultiply_alpha = 5,
        tmultiply_alpha_add_color = 6,
        tmultiply_color_add_aplha = 7
    };
    // Texture addressing: tiled, stretched, stretched.
    enum TEXMODE : uint8_t { wrap = 0, none = 1, newone = 2 };
    enum LINESTATE : uint8_t { D0 = 0, D1, D2, D3, D4 };
    enum LSTATE : uint8_t { L0 = 0, L1, L2, L3, L4, L5, L6 };
    enum SNAPSTATE : uint8_t { O = 0, D = 1, hD = 2 };
    // Grabbed handle of the selection box: free, vertical, horizontal scale,
    // (unused), rotate, move the rotation centre.
    enum RECSELECT : uint8_t { fsca = 0, vsca = 1, hsca = 2, dsca = 3, rotsca = 4, rotmsca = 5 };
    enum ROTSTATE : uint8_t { R0 = 0, R1, R2, R3, R4 };

    using PointList = std::vector<CVector>;

    CFigure();
    // A new figure with the default state that then takes over other's common
    // state (copy); registered with no subject and watched by no observer.
    CFigure(const CFigure& other);
    // Calls the virtual copy.
    CFigure& operator=(const CFigure& f);

    // ---- virtual operations, in slot order ------------------------------------
    // Observer entry: "Transparency" sets the opacity, "move" re-solves the
    // constraints; every other message is ignored.
    void SendNotify(CString message, void** data) override;
    // Releases the texel grid and the screen colour grid.
    ~CFigure() override;
    virtual bool getCharge(CDC* hdc);
    virtual void addextranode(CVector point);
    virtual CMesh* Clip(CFigure* f, bool side);
    virtual CMesh* Clip0(CFigure* f);
    // Rebuilds the texel grid from texture_file according to tex_vert_mode.
    virtual void UpdateTexture(CDC* hdc);
    virtual void* Trim(std::vector<CVector> vec);
    virtual std::vector<CFigure*> Trim(std::vector<CVector>& v1, CFigure* f, bool side, bool st);
    virtual float Min_dist_toEdge(CVector v);
    virtual void OffsetMesh(float u, CFigure* f);
    // Maps every mesh vertex and rotateCenter through the current world matrix.
    virtual void UpdateMesh();
    // Maps rotateCenter alone through the current world matrix (UpdateMesh's second half).
    void carryRotateCenter();
    virtual void setbox(CAABB b);
    // A new figure of this figure's own class, copied from it; the caller owns it.
    virtual CFigure* generateCopy();
    virtual void connectTo(CVector p, float u1, bool ref);
    virtual void connectTo(CFigure* f, float u1, float u2, int al);
    virtual void alignWith(CFigure* f, float u);
    virtual void TranslateTo(CVector v);
    virtual void editobj(CVector point);
    virtual void editobj(CDC* hdc);
    virtual CFigure* copy2(float d, CFigure* pbulk);
    virtual void scale(double u, short sens);
    virtual void rotate(double u, short sens);
    // The mesh point at curve parameter u.
    virtual CVector getPoint(float u);
    virtual void Translate(CVector v);
    virtual void Translate(CVector v, float node);
    virtual void Scale(int sens, CVector prev, CVector cur);
    virtual CAABB getbox(CDC* hdc);
    virtual void postTranslate(CVector v);
    virtual CVector* getVector();
    // Hook called after "Transparency" has stored the new alpha.
    virtual void UpdateTransparency();
    virtual bool PtinNode(CVector point, int multi);
    virtual void degel();
    // Takes over the common state of f (not the gradient, the rotation centre,
    // the state machines other than linestate, or the constraints).
    virtual void copy(const CFigure* f);
    // Appends f's point lists, clip shapes, handles and mesh to this figure's.
    virtual void add(const CFigure* f);
    virtual void surface(CDC* hdc);
    virtual bool fsnap(CVector& v, CVector& vl, const char* snapmode, CDC* hdc);
    virtual void unfill(CDC* hdc);
    virtual void setLibstatusV(bool b);
    virtual void setselectmode(SELECT s);
    // Empties the geometry and marks the layer copy cleared and off; the object
    // itself stays alive (the drawing owns it).
    virtual void deleteobj();
    virtual bool inRegion(CVector point);
    virtual void setLibstatus(bool b);
    virtual void setrecselect(int t);
    virtual void setmultcore(bool b);
    virtual std::vector<CVector> getSvec();
    virtual bool takeinfo(CVector p);
    virtual void computesurface();
    virtual void computeangle(CVector a, CVector b);
    virtual void computedist();
    // Text hooks: the text figure overrides them; (0, 0) for every other figure.
    virtual CPoint textend(CDC* hdc);
    virtual CPoint deletetext(CDC* hdc);
    virtual CPoint texthome(CDC* hdc);
    virtual void setTransref(bool b);
    virtual CPoint setfont(CDC* hdc, LOGFONT lf, COLORREF color, CHARFORMAT cf);
    virtual CVector RefVec(float u);
    virtual void cursorOn(CWnd* wnd, CDC* hdc);
    virtual CPoint kbmovecurs(CDC* hdc, CString& key);
    virtual CPoint entertext(CDC* hdc);
    virtual CPoint deleteback(CDC* hdc);
    virtual CPoint drawtext(CDC* hdc, unsigned c);
    virtual void orient(double a);
    virtual std::vector<CVector> getSelectvec(CVector p);
    virtual void setType(CString s);
    virtual void setReflineP(CVector begin, CVector end);
    virtual void setcore(std::vector<CVector> l);
    virtual void clear();
    // Line colour, fill colour; the outline becomes filled with plain colour. With
    // fill kNoFillColour only the line colour changes: fill and texture stay as they are.
    static constexpr COLORREF kNoFillColour = 0xFFFFFFFFu;
    virtual void setLcolor(CDC* dc, COLORREF line, COLORREF fill);
    virtual CVector CopybyLine(CFigure* figure);
    virtual CFigure* mirror(CDC* dc, CFigure* f);
    virtual void create(CVector p);
    virtual void moveRotCenter(CDC* dc, CVector prev, CVector cur);
    virtual void setRotClick(bool b);
    virtual bool rotateSM(CDC* dc, int sens, CVector prev, CVector cur, bool scale);
    virtual void updatecore();
    virtual void drawpointdyna(CDC* dc, CVector a, CVector b);
    virtual void drawinit(CDC* dc, CVector a, CVector b);
    virtual bool PtinRegion(CVector point);
    virtual void draw(CDC* hdc);
    virtual bool draw(bool b, CDC* hdc, CVector v);
    // Passes over one stored FRECORD; answers the file position after it.
    virtual int64_t Readfile(CFile& f);
    virtual void openfile(CDC* hdc, CFile& f);
    // Reads FRECORD. Throws CFileException on a truncated or corrupt record.
    virtual void openfile(CFile& f);

protected:
    // openfile; with beginsFromMesh, begin points that are the mesh's chain bit for bit
    // are read from it (CBeginPoints::takeRead) instead of being kept.
    void readRecord(CFile& f, bool beginsFromMesh);

public:
    // Writes FRECORD.
    virtual void savefile(CFile& f);
    virtual void savefile(CDC* hdc, CFile& f);
    virtual void savefiledxf(CStdioFile& f);
    virtual void setInit();
    virtual void setMultselect(bool b);
    virtual void selectSM(CDC* dc);
    virtual void addvec(std::vector<CVector> b, std::vector<CVector> e);
    virtual void drawselect(CDC* dc);
    virtual std::vector<CFigure*> breakcurve2(CVector v1, CVector v2);
    virtual void breakcurve(CVector v1, CVector v2);
    virtual void closecurve(CVector point, CDC* hdc);
    virtual void deletenode(CVector point, CDC* hdc);
    virtual CVector addnode(CVector point, CDC* hdc);
    virtual void createvec();
    virtual void setRotateCenter(CVector c);
    virtual void Rotate(int sens, CVector prev, CVector cur);
    virtual void Rotate(CVector cur);
    virtual void drawTrans(CDC* hdc);
    virtual void translate(CWnd* wnd, CDC* dc, CVector prev, CVector cur);
    virtual void setPtsBegin(CVector p);
    // Takes the layer record over (all seven fields).
    virtual void setLayer(FLAYER& l);

    // ---- construction of the geometry -----------------------------------------
    // Takes the two lists over (by swapping), then updatecore and setInit.
    void createobj(std::vector<CVector> b, std::vector<CVector> e);
    // Copies m into the mesh, then updatecore and setInit.
    void createobj(CMesh* m);

    // ---- statics ---------------------------------------------------------------
    // corepoint = this figure's handle centre pc.
    void setcorevecor();
    static void setRDC(CDC* dc) { rhdc = dc; }
    static CDC* getDC() { return rhdc; }
    // Puts both statics back to their start values (tests call it).
    static void resetStatics();
    // Counts the rotation steps that left a figure in an active rotation state: while
    // it stays the same, no figure has entered one (rotateSM is the only way in).
    static uint64_t rotationStarts() { return s_rotationStarts; }
    // While one lives, figures draw without their selection marks (the box, the
    // handles, the nodes, the lattice): a printed page and an exported picture show
    // the drawing, not the state of the user's editing.
    class MarksHidden {
    public:
        MarksHidden() : m_was(s_marksHidden) { s_marksHidden = true; }
        ~MarksHidden() { s_marksHidden = m_was; }
        MarksHidden(const MarksHidden&) = delete;
        MarksHidden& operator=(const MarksHidden&) = delete;

    private:
        bool m_was;
    };
    static bool marksHidden() { return s_marksHidden; }
    // While one lives, the marks of a whole-figure selection that figures of a
    // multiple selection draw on dc (they share one box, one centre and one set of
    // handles) are gathered instead of drawn: each different set is drawn once, over
    // what was drawn meanwhile, when the batch ends. A selection of many figures then
    // costs the drawing of its marks once, not once a figure. Batches do not nest:
    // an inner one leaves the outer one gathering.
    class MarksBatch {
    public:
        explicit MarksBatch(CDC* dc);
        ~MarksBatch();
        MarksBatch(const MarksBatch&) = delete;
        MarksBatch& operator=(const MarksBatch&) = delete;

    private:
        friend class CFigure;
        struct Gathered;
        std::unique_ptr<Gathered> m_gathered;  // null for an inner batch
    };

    // ---- notification ---------------------------------------------------------
    // Sends "click" with null data to every observer of this figure.
    void sendclickNotify();
    // Registers this figure as an observer of s.
    void setInterest(CSubject* s);
    // The "move" part of SendNotify: re-solves the constraints of vconstraint.
    void resolveConstraints();

    // ---- style --------------------------------------------------------------
    // lstyle = s with the geometric and flat-cap bits always set.
    void setlistyle(unsigned long s);
    // lwidth = w truncated toward zero.
    void setliwidth(double w);
    // The tolerance and the stored opacity live in the extras; setting the start value
    // on a figure without extras makes none.
    void setdistprec(double d);
    double getdistprec() const { return extrasView().distprec; }
    void setCurrentAlpha(float a);
    float currentAlpha() const { return extrasView().current_alpha; }
    void setClstate(bool b) { cl = b; }
    bool isClose() const { return cl; }
    void setfillpoint(CVector p) { ia().fill_p = p; }
    // The dash pattern the pen may use: the user pattern only when a count and a
    // pattern are both present (a count read from a file comes without one).
    bool hasUserStyle() const { return styleCount() > 0 && styleDashes() != nullptr; }
    // The user dash pattern (never owned, shared by copies; null: none) and its count of
    // entries. Both live in the extras: setting both to 0 on a figure without extras
    // makes none.
    DWORD* styleDashes() const { return extrasView().lpStyle; }
    DWORD styleCount() const { return extrasView().dwStyleCount; }
    void setUserStyle(DWORD* dashes, DWORD count);

    // The brush of the geometric pen: its colour from lplb, style and hatch from the
    // extras. Setting a brush with style and hatch 0 on a figure without extras makes none.
    LOGBRUSH penBrush() const
    {
        return m_extras ? LOGBRUSH{m_extras->penBrushStyle, lplb.lbColor, m_extras->penBrushHatch}
                        : LOGBRUSH{0, lplb.lbColor, 0};
    }
    void setPenBrush(const LOGBRUSH& b);

    // ---- texture, transparency, display parameters -------------------------------
    // Fill opacity 0..1, in the extras: setting the start value 1 on a figure without
    // extras makes none.
    double fillAlpha() const { return m_extras ? m_extras->alpha : CFigureExtras::startAlpha; }
    void setFillAlpha(double a);
    // The texel grid, texHeight rows of texWidth texels, row 0 the top of the picture
    // (null, 0, 0: none); it lives in the extras.
    col* texels() const { return m_extras ? m_extras->texels : nullptr; }
    int texHeight() const { return m_extras ? m_extras->texHeight : 0; }
    int texWidth() const { return m_extras ? m_extras->texWidth : 0; }
    // Releases the grid there is and takes over grid (allocated with new col[], height rows
    // of width texels; null: none, and then the sizes are normally 0).
    void setTexels(col* grid, int height, int width);
    // Fills the outline with the picture file s (loaded now unless s is empty).
    void setTexture(CString s, CDC* hdc);
    // Rebuilds the texel grid from a bitmap's pixels; the modes stay as they are.
    void UpdateTexture(CDC* hdc, CBitmap* bmp);
    // Copies the display parameters of f (neither its texel grid nor its path).
    void getdisplayparam(CFigure* f);
    // Resets style and state before a record is read.
    void init();
    // Releases the texel grid: texels null, texWidth = texHeight = 0.
    void releaseTexture();

    // ---- small accessors -------------------------------------------------------
    CString getName() const { return CString(name.c_str()); }
    void setHandle(std::string& h) { handle = h; }
    std::string gethandle() const { return handle; }
    const FLAYER& getLayer() const { return layer; }
    void lclear(bool b) { layer.setClear(b); }
    FINFO getInfo() const { return extrasView().myinfo; }
    // The information: a figure that holds nothing else in its extras shares them with
    // the figures of the same information.
    void setinfo(FINFO i);
    CString getInfName() const { return extrasView().myinfo.name; }
    bool getLibstatus() const { return libst; }
    bool getmultcore() const { return multcore; }
    void setspline(bool b) { spline = b; }
    bool setgline(bool b, bool e)
    {
        glineb = b;
        glinee = e;
        return e;
    }
    void setModelOrigin(CVector v) { extras().model_v0 = v; }
    void setup(bool b) { Up = b; }
    void setclick(bool b) { click = b; }
    // updatecore, then the handle centre pc.
    CVector getCenter();
    // Position of the mesh vertex with id 0.
    CVector getstartPoint();
    CVertex* getPoint2(int id) { return mesh.Vertex(id); }
    CVector getEdge(int id, int end) { return mesh.getEdge(id, end); }
    float getSUVec() { return mesh.getSUVertex(); }
    // A new vector of the mesh positions in id order; the caller owns it.
    std::vector<CVector>* getpt();
    void updatepts();
    // Both map every mesh vertex (x, y, z) to x X + y Y + z Z over the work-plane axes.
    void v3D();
    void v2D();
    void setintvec(std::vector<CVector> v) { ia().intvec = std::move(v); }
    void setintersect(bool f, CVector p);
    void setIsready(bool) {}
    bool getIsready() const { return true; }
    void create() {}
    CMesh* getMesh() { return &mesh; }

    // ---- interaction state ----------------------------------------------------------
    // The state the figure uses only while the user works on it (Interaction.h), made
    // on first use: its handle points are then made from the boxes they follow.
    CInteraction& ia() { return m_hasIa ? *iaOwn() : makeInteraction(); }
    // The interaction state to read: the figure's own, or the start state when it has
    // none; nothing is made.
    const CInteraction& iaView() const;
    bool hasInteraction() const { return m_hasIa; }
    // Keeps the begin and end lists as they are now as the previous image of a drag,
    // in a figure that has interaction state; nothing in any other.
    void keepPreviousLists();
    // Sets the start values a figure class gives its new interaction state.
    virtual void startInteraction(CInteraction&) {}
    // Frees the interaction state (the end of an edit); the handle points follow the
    // boxes again.
    void endInteraction();
    // Frees the interaction state of a figure the user no longer works on: not selected,
    // turned, dragged or picked, and with handle points that are those of its boxes, so
    // that nothing lasting lives there (the reference line is kept in the extras).
    // Answers whether it was freed.
    bool releaseIdleInteraction();
    // Forgets the measures of the information record (length, angle, area: not stored,
    // and computed again whenever they are shown) and frees the extras when nothing else
    // in them differs from a new figure's. Answers whether the extras were freed.
    bool releaseMeasures();
    // The handle points (core) and those of vbox (vcore): the stored lists while the
    // figure has interaction state, else made from the boxes as setcore and setvcore
    // would have set them (empty before either ran).
    std::vector<CVector> handles() const;
    std::vector<CVector> vhandles() const;

    // ---- selection state, handles, selection display ------------------------------
    void Select(CDC* dc, CVector p);
    void select_full();
    void select_node(int id);
    void setPtOn();
    bool IsOn();
    bool IsOff();
    void setMove(bool m);
    void setSelect(bool b) { Bisclick = b; }
    bool getSelect() const { return Bisclick; }
    bool getMultselect() const { return multiselect; }
    int selecttoint() const { return select; }
    SELECT getselectmode() const { return select; }
    RECSELECT getrecselect() const { return recselectpoint; }
    bool inselectedstate() const;
    bool transselectedstate() const;
    bool unselectedstate() const;
    bool UpdateSM();
    void updatevcore(bool uv);
    void setcore();
    void setvcore();
    std::vector<CVector> getSSvec();
    void drawpoint(CDC* dc, CVector* node);
    void drawdel(CDC* dc);

    // ---- interactive move, rotate and scale ------------------------------------
    void CheckinRG(CVector p);
    CVector getRotateCenter() const { return rotateCenter; }
    bool getRotClick() const { return rotclick; }
    bool getRotstate() const { return rotstate != R0; }
    void InitRotState() { rotstate = R0; }
    void TransformRect(CVector prev, CVector cur);

    // ---- measures ----------------------------------------------------------------
    void updateinfo();
    // The figures taken as one outline (a plate of lines and the arcs of its rounded
    // corners): length, the sum of their edges; area, what their edges enclose where
    // they join end to end into one closed loop, else -1.
    static void measureTogether(const std::vector<CFigure*>& figures, double& length, double& area);

    // ---- fill and texture hatch ------------------------------------------------------
    void ScanPolygon(CDC* hdc, unsigned long rgba, CImagex* texture);
    void Hatch(CDC* hdc);

    // ---- hit tests -----------------------------------------------------------------
    bool Rectangleselect(CVector point);
    bool PtinNode2(CVector point, int& i);
    bool PtinEdge(CVector point, int& i);
    bool inBox(CVector v);
    // How far the world point lies from the figure's outline on screen, in pixels: the
    // nearest edge of its mesh (its nearest node when it has no edge); 0 for a figure
    // without points. A click that hits several figures takes the nearest by it.
    double pickDistance(CVector point);
    bool isInside(CVector v, bool t);

    // ---- programmatic transforms, reference lines, connection ------------------------
    CVector TranslateTo(CVector v, float n, int n1);
    void TranslateNodeTo(CVector v, int node);
    void setVector(int i, CVector v);
    CVector Vector(int i);
    CVector LVector();
    void setEdge(CVector v, int i, int j);
    void setRefLine(float u1, float u2);
    CVector getRefPt() const { return extrasView().lrefen; }
    CVector getRefLine() const { return extrasView().refline; }
    void setRefRay(CVector begin, CVector end);
    CRay getRefRay() const { return extrasView().refRay; }
    void setDir(float u1, float u2)
    {
        extras().dir[0] = u1;
        extras().dir[1] = u2;
    }
    void connectNodeTo(CVector v);
    void connectNodeTo(CVector v, float i, bool c);
    void connectNodeToL(CVector v, float l, float i);

    // ---- copies and arrays -----------------------------------------------------------
    std::vector<CFigure*> translatepArray(bool of, int nbrow, int nbcol, double distx, double disty,
                                          int level, double distl);
    CFigure* translatep(CVector prevpos, CVector postpos);
    std::vector<CFigure*> RotateCopyP(CDC* hdc, double ang, int nnb, int nblevel, int dlevel, bool align);
    // The point a polar copy that keeps its orientation carries round the centre: the
    // middle of the figure's box (a circle's own centre).
    virtual CVector carriedPoint() const;
    std::vector<CFigure>* RotateCopyP(CDC* hdc, CVector point, std::vector<CFigure>* pbulk, bool align);
    CFigure* copybyC(CDC* hdc, CVector center);
    CFigure* copybyL(CFigure* line);
    CFigure* alignbyL(CDC* hdc, CVector line, CVector projectline, CVector center);

    // ---- snap points ---------------------------------------------------------------
    void intersect(CFigure* f, CVector& v);
    bool snapperp(CVector vl, CVector vs, CVector& v);
    bool snappara(CVector vl, CVector& vs, CVector& v);

    // ---- node dragging and keyboard moves ----------------------------------------------
    void keytranslate(CWnd* wnd, CDC* hdc, int key);
    void translatepoint(CDC* hdc, CVector prevpos, CVector postpos);

    // ---- node and curve edits -----------------------------------------------------------
    CVector addnode(CVector point);
    void cleancurve();
    CFigure* Offset(float u);
    void offset(CFigure* f, float u);
    void Extend(CFigure* f);
    void AddEdge(std::vector<CVector>& v1);
    CMesh* clipShape(CDC* hdc);

    // ---- geometric constraints ---------------------------------------------------------
    // Each creator makes a constraint between the clicked nodes or edges (figure, id),
    // owned by this figure: appended to vconstraint and kept in constraint. It answers
    // true, or false with nothing made when a pair names no figure.
    bool pointconstraint(std::pair<CFigure*, int> f1, std::pair<CFigure*, int> f2);
    bool edgeconstraint(std::pair<CFigure*, int> f1, std::pair<CFigure*, int> f2);
    bool edgeperpendicularconstraint(std::pair<CFigure*, int> f1, std::pair<CFigure*, int> f2);
    bool edgehorizontalconstraint(std::pair<CFigure*, int> f1);
    bool edgeverticalconstraint(std::pair<CFigure*, int> f1);
    void setConstrainedPoint(float i);
    void setConstrainedEdge(float i);
    // Removes from vconstraint, and deletes, every constraint that names f.
    void dropConstraintsOn(const CFigure* f);

    // ---- shared statics ---------------------------------------------------------------
    // Handle centre of the figure that last called setcorevecor.
    static CVector corepoint;
    // Device context set by the drawing before it displays or renders; not owned.
    static CDC* rhdc;

    // ---- members ------------------------------------------------------------------------
    // Laid out widest first so that a figure carries no gaps; what most figures never set
    // lives in CFigureExtras (extras()), the end-point box in a block of its own (vbox).
    CFigureBox box{mesh};            // model box of ptbegin
    CBeginPoints ptbegin{mesh};      // begin points (click list); measures' positions
    CPointList ptend;                // end points (shared with copies until changed)
    CShortString handle;             // handle in the drawing; DXF group 5 (short: in place)
    CMesh mesh;                      // the geometry; owned
    // Centre of rotation and scaling, world; null until set. Its block also holds vbox.
    CSidePoint rotateCenter;
    // Box of ptend: texture mapping and vcore; unset on most figures (SideBox.h).
    CSideBox vbox() { return CSideBox(rotateCenter); }
    const CSideBox vbox() const { return CSideBox(const_cast<CSidePoint&>(rotateCenter)); }
    // Current rotation angle, radians; the swept angle of an arc (most arcs set it, so it
    // stays in the figure).
    double angle = 0;

private:
    // The side block sits between the eight-byte and the four-byte members so that the
    // figure carries no gaps (the rest of the private part is below).
    // Own, shared (information only, see CExtrasSlot) or none.
    CExtrasSlot m_extras;
    // "CFigure", the tag every figure starts with, kept once (a file makes many figures).
    static CTypeName figureTag();

public:
    CFigureLayer layer;              // copy of the layer record the figure lies on
    CTypeName ntype;                 // the kind of a circle ("Circle", "Arc", "Ellipse", ...)
    CTypeName name = figureTag();    // class-name tag used for type dispatch
    // The colour of the geometric pen's brush (the line colour); the brush's style and
    // hatch, 0 on nearly every figure, live in the extras (penBrush, setPenBrush).
    struct PenColour {
        COLORREF lbColor = 0x020F0F0F;
    } lplb;
    int lstyle = 0x10200;            // pen style bits (geometric, flat caps)
    int lwidth = 1;                  // pen width, pixels
    COLORREF lcolor = 0;
    COLORREF bcolor = 0;             // fill colour
    static constexpr int uncount = 1;
    // The states are bit fields as wide as their values need, three to a byte (a field
    // does not cross a byte of its type), and the flags single bits beside them: they
    // are read and written as values, never through a pointer or reference.
    SELECT select : 2 = pnt;
    TEXVERTMODE tex_vert_mode : 3 = backcolor;
    TEXTEXTMODE tex_text_mode : 3 = tmultiply;
    TEXMODE mode_texture : 2 = none;
    LINESTATE linestate : 3 = D0;
    LSTATE lstate : 3 = L1;
    SNAPSTATE snapstate : 2 = O;
    RECSELECT recselectpoint : 3 = fsca;
    ROTSTATE rotstate : 3 = R0;
    OPCLSTATE OpClstate : 1 = open;
    bool fPrevB : 1 = false;             // creation flag of the curve classes
    bool transref : 1 = false;           // a drag moves along refline
    bool move : 1 = false;               // drawn for a drag (not-XOR image)
    bool snapPrev : 1 = false;
    bool colchange : 1 = false;
    bool recselect : 1 = false;          // a handle is under the cursor
    bool spline : 1 = false;             // held by a group: no selection decoration
    bool Isselect : 1 = false;
    bool Isrotate : 1 = false;
    bool snap : 1 = false;
    bool cancharge : 1 = false;
    bool down : 1 = false;
    bool Up : 1 = false;
    bool menusel : 1 = false;
    bool click : 1 = false;              // picked in the current selection step
    bool multiselect : 1 = false;
    bool cl : 1 = false;                 // the closed outline is filled
    bool brk : 1 = false;
    bool Bisclick : 1 = false;
    bool multcore : 1 = false;
    bool libst : 1 = false;
    bool intersectv : 1 = false;
    bool glinee : 1 = false, glineb : 1 = false;
    bool inReg : 1 = false;
    bool rotclick : 1 = false;

    // ---- what most figures never set ----------------------------------------------------
    // The rare state, made on first use: a figure that never takes a gradient, a picture,
    // clip shapes, constraints, a reference line or user information carries none.
    CFigureExtras& extras() { return m_extras ? *m_extras : makeExtras(); }
    // The rare state to read: the figure's own, or the start values; nothing is made.
    const CFigureExtras& extrasView() const;
    bool hasExtras() const { return bool(m_extras); }
    // Pixels of the hatch grid's cells (empty while there is no grid).
    const CRect& hatchrect() const { return extrasView().hatchrect; }
    // The screen colour grid of the texture hatch (extras' hatch); null while there is none.
    col* hatchGrid() const { return extrasView().hatch; }

private:
    // What the handle points of a figure without interaction state follow: set by
    // setcore and setvcore, which store nothing then.
    enum class HandleSource : uint8_t { none = 0, box = 1, vbox = 2 };
    CInteraction& makeInteraction();
    CFigureExtras& makeExtras();
    // Stores value in the extras' member, making the extras only when value is not start.
    template <class T>
    void setRare(T CFigureExtras::*member, T value, T start);
    void fillCore(std::vector<CVector>& h) const;
    void fillVcore(std::vector<CVector>& h) const;
    // The rotation handles of core and vcore placed from the rotation centre and the
    // view of now (a figure with interaction state keeps those setcore and setvcore
    // placed, which follow the view of that moment).
    CVector rotationHandle() const;
    CVector vrotationHandle() const;
    // pc: stored, or the centre of the box the named corners follow.
    CVector centreHandle() const;
    // p0..p3 and pc: the corners and centre of b (interaction state present).
    void setNamedCorners(CAABB b);
    // Takes the reference line (lrefen, refline) of f over.
    void copyReference(const CFigure* f);
    // The part of copy that reads f's rare state.
    void copyExtras(const CFigure* f);
    // Bits beside the public flags above (nothing between them holds data).
    bool m_coreOfBox : 1 = false;                     // core = the handles of box
    bool m_vcoreOfVbox : 1 = false;                   // vcore = the handles of vbox()
    HandleSource m_namedOf : 2 = HandleSource::none;  // p0..p3, pc: corners of which box
    // Whether interaction state is held. It lives in a table beside the figures, not in
    // them: only the few figures the user works on have one, and a drawing holds a word
    // less for each of the others.
    bool m_hasIa : 1 = false;
    // The interaction state held, null when there is none.
    CInteraction* iaOwn() const { return m_hasIa ? heldInteraction() : nullptr; }
    CInteraction* heldInteraction() const;
    // Holds s as this figure's interaction state, replacing any; returns it.
    CInteraction& keepInteraction(std::unique_ptr<CInteraction> s);
    // Frees the interaction state held, if any.
    void dropInteraction();

    // Run first by the destructor, while every member and the observer lists of both
    // bases are still intact: deletes this figure's own constraints and drops, from
    // every figure bound to this one by notification, the constraints that name it,
    // so that no constraint outlives one of its figures (FigureConstraint.cpp).
    void releaseConstraints();
    static uint64_t s_rotationStarts;
    static bool s_marksHidden;
    static MarksBatch* s_marksBatch;
    // Draws the marks of a whole-figure selection: box, the handles (core), the
    // rotation centre and the rotation handle.
    static void drawFullMarks(CDC* dc, const CAABB& box, const std::vector<CVector>& core, CVector centre);
};
