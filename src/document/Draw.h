// CDraw: the drawing document. One object owns every figure of the drawing (a list
// with a separate logical length), the selection, the clipboard, the layers and text
// styles, one prototype figure per drawing tool, the camera, the snap engine and the
// undo histories. Its operations are split by concern over Draw*.cpp: Draw.cpp the
// object itself, DrawEdit.cpp the node and curve edits, DrawDisplay.cpp painting,
// DrawLayers.cpp the layers, DrawPage.cpp the page grid.
#pragma once

#include "curves/Cercle.h"
#include "document/CAM.h"
#include "document/Snap.h"
#include "figure/Figure.h"
#include "figure/Mouse.h"
#include "figure/Observer.h"
#include "figure/Records.h"
#include "figure/Subject.h"
#include "figures/LibS.h"
#include "figures/Line.h"
#include "figures/QLine.h"
#include "figures/Rectangle.h"
#include "geometry/AABB.h"
#include "geometry/TVector.h"
#include "geometry/Vector.h"
#include "platform/String.h"
#include "platform/Types.h"

#include <cstdint>
#include <stack>
#include <string>
#include <utility>
#include <vector>

class CBezier;
class CDC;
class CDim;
class CDimA;
class CDimL;
class CImage;
class CLibdialog;
class CListCtrl;
class CMemento;
class CTextZar;
class CTreeCtrl;
class CWnd;

class CDraw : public CTVector, public CSubject, public CObserver {
public:
    // A new drawing: no figures, the one current layer "Normal", the frame stack and
    // the camera reset, a new curve prototype.
    CDraw();
    // Deletes the figures, the mementos of both figure histories, the clipboard
    // copies and the working figures (curve prototype, text, two-click object).
    ~CDraw() override;
    CDraw(const CDraw&) = delete;
    CDraw& operator=(const CDraw&) = delete;

    // ---- the object ------------------------------------------------------------------
    // Empties the drawing for a new document. Keeps the clipboard, the text styles,
    // the placeable blocks, the handle log, the camera histories, the fit-to-page
    // flag, the page and the snap engine; the current layer keeps its handle, line
    // type and line colour.
    void Init();
    // The one way a figure built elsewhere enters the list: it takes the next handle
    // ("%d" of count) and a copy of the current layer, goes at the end and is recorded
    // for undo as "create". i must be -1; any other value leaves the drawing unchanged
    // and f with the caller.
    void create(CFigure* f, int i = -1);
    // Deletes the selected figures, each recorded for undo as "delete", and empties the
    // selection. The device context is not used.
    void deleteObject(CDC* hdc);
    // Line and fill colour of the selection. A text figure takes them only while it
    // is being edited in place, and then ends the walk.
    void setLcolor(CDC* hdc, uint32_t color, uint32_t bcolor);
    // Pen style (0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot) and pen width of
    // the figures in a selected state.
    void setlinestyle(uint32_t lst);
    void setlinewidth(double sl);
    // Chamfer length and fillet radius of the chamfer and fillet tools (drawing units).
    void setChamfparam(double ld);
    void setFiltparam(double lk);
    // The camera and light dialogs' messages.
    void SendNotify(CString message, void** data) override;

    // ---- undo recording ----------------------------------------------------------------
    // Records t with a memento of the figure at index i of fig; images are not recorded.
    void forundo(int i, std::string t);
    // The same for every index of fig that holds f.
    void forundo(CFigure* f, std::string t);

    // ---- display and grid ----------------------------------------------------------------
    // Regenerates the whole picture while a redraw is needed: background, grid, axes,
    // figures. Returns the painted rectangle, or (0, 0, 0, 0) when nothing was painted.
    CRect grid(CDC* rhdc, CDC* hdc, CSize cp);
    // Draws the figures of the shown layers that meet the screen box into hdc; rhdc
    // becomes the device context all figures share.
    void display(CDC* rhdc, CDC* hdc);
    // The redraw request for the area box: the next paint regenerates the picture.
    void grid(CDC* hdc, CAABB box);
    // Requests the redraw of the previous and the current selection's areas.
    void cleardraw(CDC* hdc);
    // No effect: the figures draw their own selection marks.
    void displayselect(CDC* hdc);

    // ---- layers -----------------------------------------------------------------------------
    // Operations by name act on the first layer of veclayer with that name.
    void initlayer(CListCtrl& tcl);
    void initlayer();
    void addlayer(CListCtrl& tcl, CString ltext);
    void removelayer(CString& txt);
    void uplayer(CString& txt);
    void downlayer(CString& txt);
    void setclayer(CString name, int);
    void setcurlayer(CListCtrl& tcl, CString txt);
    void setCurrentLayer(std::string& txt);
    void lockcurlayer(CListCtrl& tcl, CString txt);
    void unlockcurlayer(CListCtrl& tcl, CString txt);

    // ---- page grid and crosshair ------------------------------------------------------
    // Draws the page frame's grid at spacing (drawing units) in light grey, then takes
    // the crosshair marker off.
    void displaygrid(CDC* dc, float spacing);
    // Erases the crosshair marker when it is on screen (mouseon is left as it is).
    void clearmouse(CDC* dc);

    // ---- node and curve edits ----------------------------------------------------------
    // With exactly one figure selected that is not a text figure: its addnode;
    // answers whether it ran.
    bool addnode(CVector point, CDC* hdc);
    bool deletenode(CVector point, CDC* hdc);
    // Two clicks on the one selected figure: the second breaks it between the two
    // picked points; the pieces replace it. True when pieces were made.
    bool breakcurve(CVector point);
    // Breaks the first selected figure between two distances along its picked segment.
    void AddBreak(float u1, float u2);
    // Closes every selected line, rectangle, group, circle and curve; true when any
    // of them was closed.
    bool closecurve(CVector point, CDC* hdc);
    // Trims every figure under v by the selected figures.
    void Trim(CDC* hdc, CVector v, bool side);
    // Extends every figure under v to each selected figure.
    void extend(CVector v);
    // Records each selected figure as a clip shape of every figure under v.
    void clip(CVector v);
    // Adds the offset copy at u of every selected figure.
    void Offset(float u);

    // ---- constraints ------------------------------------------------------------------------
    // Collects two node picks over successive calls and joins the nodes.
    bool pointconstraint(CVector point);
    // Collects edge picks: mode -1 two edges equal, 0 one edge horizontal, 1 one edge
    // vertical, 2 two edges perpendicular.
    bool vectorconstraint(CVector point, int mode);

    // ---- members, in declaration order ------------------------------------------------------
    bool mouseon = false;        // the crosshair marker is on screen
    bool valid = false;          // a dimension or two-click result awaits its release
    bool candraw = true;         // a redraw is needed; the regeneration clears it
    int version = 0;             // file format version: 0 "0.9", 1 "0.91", 2 "0.92"
    bool change = false;         // the selection was dragged or nudged
    uint32_t lcolor = 0;
    bool fittopage = false;      // fit the print to the page
    CRectangle printpage;        // the print page
    CAABB box;                   // box of the figures drawn by the last display
    CAABB prevsbox;              // box of the selection at the last refresh
    CAABB sc_box;                // the screen rectangle in world coordinates
    CCAM cam;                    // the camera
    CSnap snappy;                // the live snap engine
    CFigure* snap_fig = nullptr;
    CFigure* curr_fig = nullptr; // figure the last creation move or text commit concerned; not owned
    CListCtrl* laylist = nullptr;  // layer list control given to initlayer; not owned
    static bool snap;            // presses and releases are snapped
    CVector cp;
    double rzoom = 0.5;          // last fit-to-window zoom ratio
    float print_scale = 1.0f;
    FLAYER currlayer;            // the current layer; new figures take a copy
    CDimA* DimA = nullptr;
    CDimL* DimL = nullptr;
    CDim* Dim = nullptr;
    bool cancharge = false;
    int sefit = 0;               // count of sfig; stays 0
    std::vector<CString> vhan;   // handles given to new figures and of deleted ones
    int count = 0;               // running handle counter
    CTextZar* textcad = nullptr; // the text figure being placed; owned
    bool cdel = false;
    bool bck = false;            // a selection window is open
    CBezier* pBezier = nullptr;  // curve prototype; owned
    bool menuselect = false;
    bool B = false;              // result of the last hit test of select or editobj
    bool Bminus = false;         // the last select hit a figure; set by every creation
    bool selected = false;
    bool endDraw = false;        // the last rubber-band draw succeeded
    CPoint prevmouse;            // crosshair marker position, pixels
    unsigned m = 0;
    unsigned ms = 0;
    int fit = 0;                 // logical length of fig: the number of figures
    int sfit = 0;                // number of appends to vhan
    CCercle pCircle;             // prototypes: circles and ellipses
    CCercle pArc;                // arcs
    CCercle pc;
    CRectangle pRectangle;       // rectangles and planes
    CRectangle pSelect;          // the window-selection band
    CRectangle page;             // the page frame; its grid is the drawing grid
    // The raster-image prototype; owned; null until the raster-image figure is built.
    CImage* image = nullptr;
    CLine pLine;                 // lines and polylines; sets the shared device context
    CDimA* IA = nullptr;         // two-click tools' working object; owned
    CLibS slib;
    CQLine pQLine;               // construction lines
    CQLine pQLineprev;
    CMouse mouse;                // the shared mouse state
    FLAYER curlayer;
    std::vector<FLAYER> veclayer;  // the layers in display order
    std::vector<FSTYLE> vecstyle;  // the text styles
    // The figure list, owned, in drawing order. Its first fit slots hold the figures;
    // every operation that changes it keeps fit equal to its size.
    std::vector<CFigure*> fig;
    std::vector<CFigure*> sfig;
    std::vector<CFigure*> vs;      // the selection, not owned, in pick order
    std::vector<CLibS*> blocks;    // blocks named by the DXF reader's block records
    std::vector<CLibS*> vblocks;   // blocks placeable by name
    std::vector<CFigure*> cpy;     // the internal clipboard: copies, owned
    // Figure undo and redo: action names, and the mementos beside them; owned.
    std::vector<CMemento*> vmemento;
    std::vector<CMemento*> rmemento;
    std::stack<CString> undoList;
    std::stack<CString> redoList;
    std::stack<std::pair<CString, CString>> undostack;
    std::stack<std::pair<CString, CString>> actionstack;
    std::stack<std::pair<CString, CString>> redostack;
    // Camera undo and redo: mementos of cam and their action names; owned.
    std::vector<CMemento*> vcmemento;
    std::vector<CMemento*> rcmemento;
    std::stack<CString> undocList;
    std::stack<CString> redocList;
    CVector positions[2];
    int ita = 0;
    CVector v0;                  // (0, 0, 1, 1): the starting pen position
    CVector v_current;           // the pen: last clicked, committed or typed point
    int nbc = 0;                 // click counter of the two-click tools
    CListCtrl* _tcl = nullptr;     // list last given to initlayer or addlayer; not owned
    CTreeCtrl* _tctl = nullptr;    // the library tree; not owned
    CLibdialog* _lbtctl = nullptr; // the library bar; not owned
    CLibS* current_block = nullptr; // block the DXF reader fills; not owned

private:
    // Sets the members that a new drawing and Init give their start values.
    void resetState();
    // Resets the frame stack and the camera and makes "Normal" the one, current layer.
    void resetViewAndLayers();
    // Takes f out of the list (deletes it, lowers fit) and drops every other
    // reference the drawing holds to it: selection, working pointers, pick lists, and
    // the clip-shape lists of the figures, clipboard copies and recorded states.
    // True when f was in the list.
    bool eraseFigure(CFigure* f);
    // Drops the references to f without deleting it.
    void forgetFigure(const CFigure* f);
    // Empties the clip-shape lists of g and, for a group, of its children.
    static void dropAllClipShapes(CFigure* g);
    // Takes f off the list with an undo entry "delete" (a memento of its state) and
    // its handle logged; false when f is not in the list.
    bool removeFigure(CFigure* f);

    // Points picked so far by breakcurve, and the pick lists of the constraints.
    std::vector<CVector> m_breakPoints;
    std::vector<std::pair<CFigure*, int>> m_pointPicks;
    std::vector<std::pair<CFigure*, int>> m_edgePicks;
};
