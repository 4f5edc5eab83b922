// CDraw: the drawing document. One object owns every figure of the drawing (a list
// with a separate logical length), the selection, the clipboard, the layers and text
// styles, one prototype figure per drawing tool, the camera, the snap engine and the
// undo histories. Its operations are split by concern over Draw*.cpp: Draw.cpp the
// object itself, DrawEdit.cpp the node and curve edits, DrawDisplay.cpp painting,
// DrawLayers.cpp the layers, DrawPage.cpp the page grid and picture export, DrawView.cpp and
// DrawZoom.cpp the camera, zoom, standard views and print set-up, DrawStore.cpp the drawing file, DrawUndo.cpp undo
// and redo, DrawSelect.cpp the selection, DrawSnap.cpp the snap switch, queries and the
// spatial index that names the figures near a point,
// DrawClipboard.cpp the clipboard, groups and drawing order, DrawFill.cpp the fill tool,
// DrawLibrary.cpp the symbol
// library and blocks.
#pragma once

#include "curves/Cercle.h"
#include "document/CAM.h"
#include "document/HandleList.h"
#include "document/Memento.h"
#include "document/Snap.h"
#include "document/SpatialIndex.h"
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
#include <functional>
#include <initializer_list>
#include <new>
#include <stack>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class CBezier;
class CBitmap;
class CDC;
class CDim;
class CDimA;
class CDimL;
class CFile;
class CImage;
class CLibdialog;
class CListCtrl;
class CMemento;
class CProperty;
class CTextZar;
class CTreeCtrl;
class CWnd;
class CZarView;

// One entry of the drawing file's index as the store builds it: the absolute offset
// of the figure's FIGTYPE value and the figure's information name.
struct INDEX {
    uint32_t pos = 0;
    CString name;
};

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
    // is being edited in place, and then ends the walk. The fill colour becomes the one
    // new boxes and spheres take, selection or not; CFigure::kNoFillColour changes the
    // line colour only.
    void setLcolor(CDC* hdc, uint32_t color, uint32_t bcolor);
    // The no-fill buttons of the colour and texture bars: every figure in a selected
    // state on a visible layer drops its fill (DrawFill.cpp).
    void unfill(CDC* hdc);
    // The texture bar: every selected figure but text takes the picture file s as
    // its texture, and the picture is regenerated at the next paint (DrawFill.cpp).
    void setTexture(CString s, CDC* hdc);
    // Pen style (0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot) and pen width of
    // the figures in a selected state.
    void setlinestyle(uint32_t lst);
    void setlinewidth(double sl);
    // Chamfer length and fillet radius of the chamfer and fillet tools (drawing units).
    void setChamfparam(double ld);
    void setFiltparam(double lk);
    // The camera and light dialogs' messages.
    void SendNotify(CString message, void** data) override;
    // Grows whenever a watched figure's mesh changes or a style (colour, fill,
    // texture, pen) is set on figures: a change signal that costs nothing to read.
    // Edits it does not see (a figure changed before it was first indexed) show in
    // the figure list and undo histories or in the drawing's contents.
    uint64_t revision() const { return m_revision + m_index.meshChanges(); }
    void touch() { ++m_revision; }

    // ---- undo recording ----------------------------------------------------------------
    // Records t with a memento of the figure at index i of fig; images are not recorded.
    void forundo(int i, std::string t);
    // The same for every index of fig that holds f.
    void forundo(CFigure* f, std::string t);
    // Records "Memento" for every selected figure (not images); nothing in an empty
    // drawing. The view calls it after every press. The arguments are not used.
    void forundo(CWnd* wnd, CDC* hdc);
    // Records t with a memento of i (the camera) in the camera history.
    void forundoc(CFigure* i, std::string t);

    // ---- the user's steps, DrawUndo.cpp ---------------------------------------------------
    // Whatever one command of the user changes is one step of the undo history: the
    // console's commands, the menu commands with their dialogs, a press of the mouse
    // with its release, an automation call. Between beginStep and endStep the records
    // pushed join into one step; steps nest, and only the outermost one closes. A
    // step whose records are all states of figures that ended as they were recorded
    // (a click that only selected) leaves no record: an undo never does nothing.
    void beginStep();
    void endStep();
    // Whether a step is open.
    bool inStep() const { return m_stepDepth > 0; }
    // The redo history holds what undo took from the undo history as the last undo or
    // redo left it: once a command has recorded anything since (a step closed with
    // records, or records pushed outside a step), redo has nothing to give. The
    // outermost endStep, undo and redo drop a redo history gone stale so.

    // ---- undo and redo, DrawUndo.cpp ------------------------------------------------------
    // Undoes the newest figure record, or the newest step of records that one action
    // made (all taken at once), and empties the selection; with rdo the reverse goes
    // on the redo history, as one step again. "delete" brings the figure back at the end of the
    // list, "Memento" restores the recorded state, a creation ("create", "create
    // line", ...) removes the figure it recorded (a bare "create": the last figure),
    // "create update ..." takes the figure back to its state before the extension.
    // A record whose figure has left the drawing meanwhile changes nothing. cmd is
    // left as it is. Records joined to the one before them (CHistory::joinFrom) are
    // undone with it, and their reverses are joined on the redo history likewise.
    void undo(std::string& cmd, bool rdo);
    // Redoes the newest redo record or step and empties the selection. No argument is
    // used.
    void redo(CDC* hdc, std::string& cmd);
    // Restores the camera from the newest camera record; with rdo its present state
    // goes on the camera redo history.
    void undoc(bool rdo);
    // The newest camera redo record, recording the present camera for undo first.
    void redoc(CDC* hdc);

    // ---- selection, DrawSelect.cpp ----------------------------------------------------------
    // The press of the selection tools at point (world): spoint picks nodes
    // (multiselect 1 Ctrl, 2 Shift extend the node selection), otherwise whole
    // figures, which join vs in pick order. A press that hits nothing empties the
    // selection. Steps the state machines of the figures near the point, reports
    // "selectinfo" and answers whether anything was hit.
    bool select(bool spoint, int multiselect, CVector point, CDC* hdc);
    // The centre (world) of the first figure under pos (work plane), or pos itself.
    CVector getobject(CDC* hdc, CVector pos);
    // A click picks only figures of the current layer. When no such figure has an
    // edge under point (world) but a figure of another shown layer has, the name of
    // that figure's layer; empty otherwise. Changes no figure's pick state.
    CString otherLayerUnder(CVector point);
    // The figure a tool's pick at point (world) takes, as a click of the selection
    // takes one: among the figures at places below limit of the current layer (shown)
    // that accepts admits and whose outline the point hits, the nearest on screen, the
    // topmost of equally near ones. Its position, or -1. The hit tests leave no figure
    // marked clicked that is not selected.
    int nearestPick(CVector point, int limit, const std::function<bool(CFigure*)>& accepts);
    // Every figure of the drawing switches to node selection (texts and groups
    // excepted); curves and circles re-apply their lattice first. Point mode starts:
    // the selected figures' nodes show from the next paint on.
    void setVmode(CDC* hdc);
    // Point mode ends (another tool is chosen): the figures outside the selection no
    // longer show their nodes, and no lattice shows (each still holds its bend).
    void endVmode();
    // The selected figures switch to whole-figure selection; a curve or circle still
    // being drawn is ended, and a text being edited closes its editor.
    void setBmode(CDC* hdc);
    // Steps the rotation state of every figure in a selected state once.
    void SelectRotState(bool value);
    // Sends "selectinfo" to the observers: seven pointers to the length, the angle in
    // degrees, the area (floats), the name (CString) and x, y, z (floats) of the
    // first selected figure at point (NaN for a measure the figure does not have);
    // nothing when nothing is selected.
    void getBinfo(CVector point);
    // The information record of the first selected figure; a default one without.
    FINFO getobif();
    // Registers each selected figure that is not a text with s (the transparency
    // dialog's subject), each once.
    void setInterest(CSubject* s);
    // Writes the first selected figure's information record: empty strings and a cost
    // of 0.0 leave those fields at their defaults.
    void setobjinfo(CString aut, CString desc, CString name, double cost);
    // Double click: opens the first pickable figure under point (world) for editing.
    void editobj(CVector point);
    // Passes hdc to the editing entry of every figure in a selected state.
    void editobj(CDC* hdc);
    // No effect.
    void setText(CString text);

    // ---- text editing, DrawText.cpp -----------------------------------------------------------
    // The keys reach the first text figure of fig in a selected state; with none,
    // nothing changes and the caret answer is (-10, -10).
    CPoint drawtext(CDC* hdc, unsigned int nchar);
    CPoint deletebk(CDC* hdc);
    CPoint entertxt(CDC* hdc);
    CPoint movecurskb(CDC* hdc, CString dir);
    CPoint txthome(CDC* hdc);
    CPoint txtend(CDC* hdc);
    CPoint deletetxt(CDC* hdc);
    // Every selected text figure ends its editing.
    void inittext();
    // The fonts and paragraphs reach the selected text figures, or else the first one
    // being edited. setFont answers (1, 0) when the changed text is shown by its editor
    // (no repaint needed), else (0, 0).
    CPoint setFont(CDC* hdc, LOGFONT font, uint32_t ccl, CHARFORMAT cf);
    void getfont(CHARFORMAT& lf);
    bool setpara(CString l);
    void GetTextrec(CWnd* wnd, CDC* hdc);
    void edittext();

    // ---- symbol library and blocks, DrawLibrary.cpp -------------------------------------
    // The library tree (lbtctl's) is emptied and given its three roots, "In Memory
    // Blocks", "Local Blocks" and "Remote Blocks"; lbtctl is remembered. The blocks an
    // earlier reading of the library files left in vblocks go: the files are read
    // again after this, and a symbol is placed once, not once per reading.
    void Initlib(CLibdialog& lbtctl);
    // The blocks of vblocks from index from on were read from a library file.
    void keepAsLibraryBlocks(std::size_t from);
    // Lists a DXF library file under "Local Blocks": its title, and below it every
    // block of vblocks. A failure is reported and keeps vblocks.
    void InitlibDxf(CLibdialog& lbtctl, CFile& file);
    // Lists a drawing library file under "Local Blocks": its title, and for a file of
    // version 0 one leaf per index entry. A damaged file is reported, vblocks stays.
    void InitlibTkd(CLibdialog& lbtctl, CFile& file);
    // The folders of the symbol library, in the order their files are listed and
    // looked for: "Library" in the start folder (the current directory), then
    // "Library" in the user's data folder, which is made when missing.
    static std::vector<CString> libraryFolders();
    // The folder where a new library file goes: the user's; empty when it cannot be made.
    static CString newLibraryFolder();
    // The library file "Symbols" that Add to Library makes when no file is chosen.
    static constexpr const char* kNewLibraryTitle = "Symbols";
    // Places, centred on the snapped pos (world) and selected, a copy of every block
    // of vblocks named l, then, unless f is "In Memory Blocks", the figure named l of
    // the library file f + ".tkd" of the library folders. A name f that could leave
    // the folder, or a damaged file, is reported and places nothing from a file.
    void Insertlib(CDC* hdc, CString& f, CString& l, CVector pos);
    // A new empty block named name, kept in blocks and vblocks.
    void AddBlock(std::string& name);
    // Starts the definition of the block name (on the layer of that name, with handle
    // and model origin vo): the latest block of blocks with that name, else a new one
    // in vblocks, becomes current_block.
    void AddBlock2(std::string& name, std::string& layer, std::string& handle, CVector vo);
    // The block of vblocks that a name places: the latest defined under it; null for none.
    CLibS* latestBlock(const std::string& name) const;
    // Moves the last figure of the list into current_block; nothing without either.
    void AddToBlock();
    // Inserts the latest block of vblocks named name, once, at vo, scaled by vscale,
    // turned by rot_angle (radians) about the work-plane normal, then arrays that copy
    // alone in col_row_count.x columns (col_row_spacing.x apart, along x) and
    // col_row_count.y rows (col_row_spacing.y apart, along y). Answers the number of
    // figures appended: 0 when no block has that name.
    int32_t AddBlock3(std::string& name, double rot_angle, CVector vscale, CVector vo, CVector col_row_count,
                   CVector col_row_spacing);
    // Adds every selected group to the library file of the selected file item of
    // mtree, with a leaf of its name (with "Local Blocks" or nothing chosen, to the
    // library file "Symbols" of the user's library folder, made when missing). A group
    // without a name is refused; one whose name the file holds replaces that symbol
    // only when the user says so. removeobject takes the symbol of the selected
    // leaf out of its file and deletes the leaf. The file is rewritten whole by the
    // drawing file's writer (version 0) through a temporary file; a file that cannot
    // be read or written is reported and left as it was, and the tree with it.
    void addobject(CTreeCtrl& mtree, CDC* hdc);
    void removeobject(CTreeCtrl& mtree, CDC* hdc);

    // ---- native drawing file (.tkd), DrawStore.cpp ---------------------------------------
    // The frame: header (version, figure count), index, camera record, each figure as
    // its FIGTYPE and record, the current layer, the layer list. version (0, 1 or 2)
    // is the version written; the figure records follow it. The file is written from
    // its position a piece at a time, each byte once: the camera, the figures and the
    // layers after the room the header takes, and the header, with the figures'
    // positions, into that room last. A figure the file cannot store, or any failure,
    // throws CFileException, and what was written before it stays in file (a save to
    // a path, below, writes a temporary file). hdc goes to the raster images' save
    // operation only.
    void save(CDC* hdc, CFile& file);
    // Saves to path through a temporary file beside it that replaces path only once
    // it is complete: a failed save leaves the previous file as it was.
    void save(CDC* hdc, const CString& path);
    // The bytes the drawing file takes, or those the entries of figures take in it
    // (index entry, FIGTYPE and record each); each record is written to memory and
    // counted, nothing is kept.
    uint64_t fileBytes(CDC* hdc);
    uint64_t fileBytes(CDC* hdc, const std::vector<CFigure*>& figures);
    // Replaces the drawing by the file's (figures, version, camera, layers). The file
    // is read and checked completely first; a damaged, foreign or cut-off file throws
    // CFileException and leaves the drawing as it was.
    void open(CDC* hdc, CFile& file);
    // Appends the file's figures with new handles; layers of the file that the drawing
    // lacks are added to the layer list. The camera stays. Failure as for open.
    void import(CDC* hdc, CFile& file);
    // The older layout of the file: header (version, figure count), camera record,
    // index (each entry a position counted from the first figure entry and the name,
    // no figure type), the figure entries, the current layer and the layer list.
    // save00 writes it as version 0, whatever version says, so that open00 reads it
    // back; it builds every record before it writes the first byte, so a record that
    // fails leaves file as it was. open00 reads a file of that layout and version 0
    // only (anything else is refused with CFileException, the drawing as it was) and
    // replaces the drawing as open does. Failures as for save and open.
    void save00(CDC* hdc, CFile& file);
    void open00(CDC* hdc, CFile& file);

    // ---- ASCII DXF export (defined with the DXF writers, src/dxf/DrawDxf.cpp) ---------------
    // A file other programs read as it is: header, tables (layers from veclayer, the
    // viewport from cam and the view), the space blocks, the ENTITIES section from each
    // figure's savefiledxf in list order with handles of its own, the objects, "EOF".
    // hdc is not used. Write failures throw CFileException and leave the file partial.
    // Answers what the file could not hold ("Not in the DXF file: 2 surfaces ..."),
    // empty when every figure was written.
    std::string saveDXF(CDC* hdc, CStdioFile& file);
    // The drawing unit the export declares ($INSUNITS: 4 millimetres, 1 inches), which
    // the view sets from the unit system of Paper Settings before each export.
    int dxfUnits = 4;

    // ---- display and grid ----------------------------------------------------------------
    // Regenerates the whole picture while a redraw is needed: background, grid, axes,
    // figures. Returns the painted rectangle, or (0, 0, 0, 0) when nothing was painted.
    CRect grid(CDC* rhdc, CDC* hdc, CSize cp);
    // Draws the figures of the shown layers that meet the screen box into hdc; rhdc
    // becomes the device context all figures share.
    void display(CDC* rhdc, CDC* hdc);
    // Paints the part area (logical units of hdc) of the picture again as the whole
    // regeneration paints it, the figures that meet it only, clipped to it; a redraw
    // still needed stays needed. False, with nothing painted, where a part cannot be
    // painted alone: a turned view or perspective, or a figure there that is filled or
    // shaded (its pixels are not held to the clip).
    bool regenerate(CDC* rhdc, CDC* hdc, CSize cp, const CRect& area);
    // Where the selected figures show with their marks (a front or back view), in
    // logical units of dc; empty without a selection.
    CRect selectionArea(CDC* dc);
    // The figures the last regeneration drew, whole or part.
    int paintedFigures() const { return m_painted; }
    // Whether point mode (Draw > Modify Selected Object) is on: the picture marks the
    // nodes of the selected figures at every paint, whatever their pick machines show.
    bool pointMode() const { return m_pointMode; }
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
    // Removes the layer named txt and its figures as one step of the undo history
    // (undo brings both back, the figures where they stood); the only layer stays.
    void removelayer(CString& txt);
    // How many figures of the list lie on the layer named txt.
    std::size_t figuresOnLayer(const CString& txt) const;
    // Puts the selected figures on the layer named txt, as one undo step. Figures that
    // land on a layer other than the current one can no longer be picked, so they
    // leave the selection. The number of figures moved; 0 when no layer has the name.
    int moveSelectionToLayer(const CString& txt);
    void uplayer(CString& txt);
    void downlayer(CString& txt);
    void setclayer(CString name, int);
    void setcurlayer(CListCtrl& tcl, CString txt);
    void setCurrentLayer(std::string& txt);
    // Makes the layer named txt current as it stands, without the list: a locked
    // layer stays locked and, as lockcurlayer leaves it, none of its figures can be
    // picked. Every figure takes its layer's record. For layers a file or an undone
    // step gave the drawing, whose locks are the user's.
    void resumeLayer(const CString& txt);
    // The layers and the current layer were put back as they were (an undo or redo):
    // the list given to initlayer shows them, and when the current layer is another
    // (or locked or unlocked), every figure takes its layer's record.
    void layersReplaced(bool currentChanged);
    // Fills tcl with the layers, the last first, each with its state image, the
    // current one marked; changes no layer.
    void showLayers(CListCtrl& tcl) const;
    void lockcurlayer(CListCtrl& tcl, CString txt);
    void unlockcurlayer(CListCtrl& tcl, CString txt);

    // ---- page grid and crosshair ------------------------------------------------------
    // Draws the grid over the whole screen in light grey, its lines through base +
    // k spacing (drawing units) along the frame's axes, every second (fourth...) one
    // where they would crowd closer than a few pixels; then takes the crosshair off.
    void displaygrid(CDC* dc, float spacing, CVector base = CVector(0, 0, 0, 1));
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
    // Breaks the first selected figure between two distances along its picked segment,
    // its state before recorded for undo.
    void AddBreak(float u1, float u2);
    // Closes every selected line, rectangle, group, circle and curve; true when any
    // of them was asked to close.
    bool closecurve(CVector point, CDC* hdc);
    // Trims the first figure under v (world) by all selected figures taken together;
    // a figure that comes back in pieces is replaced by them. Always true.
    bool Trim(CDC* hdc, CVector v, bool side);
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

    // ---- snapping ---------------------------------------------------------------------------
    // The global switch CDraw::snap: presses and releases are snapped while it is on.
    void setsnap(bool on);
    // The engine's per-move pass on p; always false.
    bool fsnap(CVector& p, CDC* dc);
    // The engine's click pass on p; always true.
    bool fsnapPoint(CVector& p, CDC* dc);
    // Passes the spacings to the snap modes again; always true.
    bool fsnapInit();
    // Fills the settings pages (grid, object, polar tracking; not owned) from the engine.
    void getsnap(std::vector<CProperty*> settings);
    // Applies the settings pages to the engine and makes it query this drawing.
    void setsnap(std::vector<CProperty*> settings, CDC* dc);
    // "front", "left" or "top" restricts the work-plane axes to that plane; any other
    // name lifts the restriction.
    void setsnapplane(CString plane);
    // Snap queries of the engine. v is the cursor point (world), moved onto the snap
    // point on success; vl receives the direction of the figure's segment there. The
    // first figure in list order that answers wins; a miss leaves v unchanged.
    bool getSnapEndPoint(CVector& v, CVector& vl, CDC* dc);
    bool getSnapMidPoint(CVector& v, CVector& vl, CDC* dc);
    bool getSnapNearest(CVector& v, CVector& vl, CDC* dc);
    bool getSnapCenter(CVector& v, CDC* dc);
    // The nearest point over every figure, without the box filter.
    bool getSnapExten(CVector& v, CDC* dc);
    // The crossing of the reference lines of the first two figures under v.
    bool getSnapInter(CVector& v, CDC* dc);
    // No effect.
    void getAppInt(CVector& v);
    // While a segment of the Line tool is drawn: with v on a circle or circular arc,
    // v goes to the point where a line from the segment's start touches it, the one
    // nearest v. When the segment was pressed on another circle, its start goes onto
    // that circle as well, so that the segment touches both (of the lines that touch
    // both, the one whose touching points lie nearest the press and v). Away from a
    // circle the start goes back to the press.
    void getSnapTangent(CVector& v, CDC* dc);
    // While a segment of the Line tool is drawn: with v over a straight edge of a line,
    // polyline or rectangle, v goes to the foot of the perpendicular from the segment's
    // start on that edge (true), when the foot lies on the edge and the start does not.
    bool getSnapFoot(CVector& v, CDC* dc);
    // The parallel and perpendicular pulls of the first figure that answers.
    bool getSnapPara(CVector vl, CVector& vs, CVector& v, CDC* dc);
    bool getSnapPerp(CVector vl, CVector vs, CVector& v, CDC* dc);

    // ---- the spatial index (DrawSnap.cpp) -------------------------------------------------
    // Picking and snapping ask their hit tests of the figures these name. The positions
    // (ascending, below limit) of the figures of fig that may meet the box q in x and y
    // (world), with the selected figures when withSelection is set; false when the
    // index cannot answer, and every figure must then be asked.
    bool nearFigures(const CAABB& q, int limit, std::vector<int>& out, bool withSelection = false);
    // The same for the hit tests that measure pixels: the figures with a node that may
    // lie within pixels of p on screen. False also in a view the index cannot invert.
    bool nearPixels(CVector p, double pixels, int limit, std::vector<int>& out, bool withSelection = false);
    // The positions nearPixels names, or every position below limit when the index
    // cannot answer: the figures a press at p asks its hit tests of.
    std::vector<int> nearPixelsOrAll(CVector p, double pixels, int limit, bool withSelection = false);
    // The list changed other than by create or the drawing's own operations: the
    // next query reads it again. (A figure's geometry needs no notice.)
    void reindex();

    // ---- clipboard, groups and z-order --------------------------------------------------
    // Replaces the clipboard by copies of the selection, in selection order.
    void copy();
    // copy, then deleteObject.
    void cut(CDC* hdc);
    // Appends a copy of every clipboard figure centred on point (world, snapped when
    // snapping is on); the copies become the selection. The clipboard keeps its
    // figures.
    void paste(CDC* hdc, CVector point);
    bool getselect() const { return Bminus; }
    // Two or more selected figures become one group figure (each recorded "delete",
    // the group "create"); the selection ends empty. A group that would be nested
    // deeper than a drawing file keeps (CLibS::kMaxNesting) is not made: false, and
    // nothing changes (groupTooDeepMessage says why); true otherwise.
    bool group(CDC* hdc);
    // "Cannot group these figures: the group would be nested 65 deep, ...".
    static std::string groupTooDeepMessage();
    // The first selected group gives way to its members (the group recorded "delete",
    // each member "create"); the selection ends empty.
    void ungroup(CDC* hdc);
    // Moves the first selected figure of the list: "front", "back", "front1" (one
    // forward), "back1" (one backward); any other text does nothing.
    void pos(CString posit);
    // No effect.
    void copyf();
    // Adds a copy of every selected figure to g.
    void group(CLibS& g);

    // ---- creation protocol -------------------------------------------------------------
    // The view drives every tool in three phases keyed by the mode name ("Line",
    // "Rectangle", "select", "Circle", "Text", "DimH", ...); points are world points.
    // The press: snaps the point while snapping is on, makes it the pen position, and
    // starts the mode's prototype (or builds a box or sphere at once, or picks for a
    // dimension or a two-click tool). A mode no branch knows only moves the pen.
    void Create(CDC* hdc, CString figure, CVector point);
    // Abandons the circle and arc constructions under way (the click counters of the
    // three-click tools back at 0), takes back a Line press no release ended and ends
    // what a dimension tool left pending: a change of tool or Escape.
    void resetConstructions();
    // Takes back the press of a Line segment that no release ended (the clicks were
    // ended, the tool changed): nothing goes on drawing or snapping from it, and a
    // polyline under way keeps its last end.
    void dropLinePress();
    // Ends the placement of a built dimension (the next press starts a new one) and
    // drops an angular dimension still waiting for its second line.
    void endDimension();
    // The dimensions of a drawing just read follow the figures they measure again:
    // those listed from position `from` on, measuring figures from there on (an open
    // reads the whole list, an import the figures it added after the drawing's own).
    void reassociateDimensions(std::size_t from = 0);
    // The world point under pixel p, snapped while snapping is on, as three floats.
    void getPoint(CPoint p, float& u1, float& u2, float& u3, CDC* hdc);
    // A move: updates the prototype and redraws its rubber band in NOT-XOR, erasing
    // the band drawn last when fPrevLine is set. True when the mode was handled; false
    // for an unknown mode and for the move that opens a selection window. The view
    // hands the result back as fPrevLine at its next move.
    bool add(CString figure, bool fPrevLine, CDC* hdc, CVector point);
    // The release: commits the prototype into a new figure with a handle, the current
    // layer and an undo record (or extends the polyline or curve it is building), ends
    // a selection window by selecting the figures wholly inside it, or settles the
    // selection after a plain click. Closes a selection window whatever the mode.
    // option ("stricte", "free") is not used.
    void finaladd(CDC* hdc, CString figure, CVector pos2, CString option);
    // The release of the two-click tools: true once after a result, then false.
    bool finDimA();
    // Calls orient(1.0) on the last selected angular dimension, or failing that on the
    // last angular dimension of the list; false when the list holds none. st is not used.
    bool straightDimA(bool st);
    // No effect.
    void alignbyLine(CDC* hdc, CVector point);
    // Stores end in menuselect, which nothing reads.
    void setEndPoly(bool end);

    // ---- view services: camera steps, zoom, screen, page and printing (DrawView.cpp) ----
    // The camera's Translate (a drag, or a key step when the points are equal); the
    // mouse state's previous position becomes its post position. Always true.
    bool translatecam(int sens, CVector prevpoint, CVector postpoint);
    // The camera's zoom factor.
    double getzoomrat();
    // Camera record "Scale"; the camera origin onto f's box, else onto the selection's
    // box when figures are selected; then the absolute zoom factor zr.
    void setzoomrat(double zr, CFigure* f);
    // Camera record "Init"; zoom 1 with the camera origin at the world origin.
    void setinitzoom();
    // Camera record "Extent"; the box of the shown figures (the page frame when there
    // are none) centred in the window with a small margin, in the view's own turn;
    // d receives the factor.
    void setfitzoom(double& d);
    // The zoom factor at which the box b (world), seen through the current view,
    // fills the window less its margins; 1 when b has no extent.
    static double fitZoomFor(const CAABB& b);
    // The camera origin onto the box of the first shown figure in a transform state.
    void setCenter(CVector p);
    // Screen size (pixels) of the global view with the view vectors set up again.
    void setpixel(int w, int h);
    // Screen size only; returns the screen terms in force before.
    CSize setpixel0(int w, int h);
    // Hands the view to the classes that reach it through a static pointer.
    void setWnd(CZarView* view);
    // The page frame of size (logical units) centred on the camera origin.
    void setPage(CSize size);
    // The page frame's first and third corner in pixels, not normalised.
    CRect getPage();
    // Camera record "Init", camera reset, print page from the device rectangle r, scale f.
    void setPrintPage(CRect r, float f);
    CRect getPrintPage();
    void fitToPage(bool fit);
    // The scale at which the shown figures fill the print page (1 without figures).
    float getFitPrintRatio();
    // The camera on the top-left corner of the shown figures at the print scale; the
    // corner's pixel. Paired with endPrint, which gives the camera back.
    CPoint PreparePrint();
    void endPrint();
    // Every shown figure, in list order, onto dc.
    void drawforbmp(CDC* dc);
    // Dimension units as the page-setup dialog numbers them (1-based list positions).
    void getdimL(int& type, int& unit, int& precision);
    void setdimL(int type, int unit, int precision);
    void getdimA(int& type, int& precision);
    void setdimA(int type, int precision);

    // ---- camera commands, standard views, dialogs (DrawZoom.cpp) ---------------------
    // Moves the eye by v (world units). A step that is not finite, or that would take
    // the eye beyond the finite numbers, is refused (false): the drawing file could not
    // keep such a camera.
    bool translatecam(CVector v);
    // The orbit and swivel tools: the camera's Rotate with the direction code (31, 32,
    // 33 drag about x, y, z; 0/1, 10/11, 20/21 key steps of 0.1 radian), the world
    // turning about the pivot (b false) or the camera turning (b true); the mouse
    // state's previous position becomes its post position.
    void rotatecam(int sens, CVector prevpoint, CVector postpoint, bool b);
    // Centres on the selection first (setCenter), then turns by angle radians about
    // axis sens: 1 x, 2 y, 3 z. An angle that is not finite is refused (false).
    bool rotatecam(int sens, float angle, bool b);
    // Looks from pos at target (world) and answers "Camera" to the observers.
    void LookAt(CVector pos, CVector target);
    // Standard view of the global view ("front", "back", "left", "right", "top",
    // "bottom", "NE", "NW", "SE", "SW"); "perpective" toggles the perspective
    // projection only, "perspective" tilts or resets the camera as it toggles it. The
    // drawing's camera keeps its frame.
    void perpective(CString s);
    // The union of the shown figures' boxes in pixels: top-left the pixel of (min x,
    // max y), bottom-right that of (max x, min y), not normalised; (0, 0, 0, 0)
    // without shown figures.
    CRect getAllBox();
    // The drawing's box member in pixels, the same corner convention.
    CRect getBox();
    // Registers the drawing as an observer of the light or the camera dialog.
    void setgeneralInterest(CSubject* s);
    void setcamInterest(CSubject* s);
    // Fills the light dialog's values: param[0] specular level and gloss, param[1]
    // ambient r, g, b, param[2] diffuse r, g, b (ints, 0..255, truncated), param[3]
    // the light-source x, y, z (floats).
    void getlightpara(void*** param);
    // Fills the camera dialog's values: param[0] eye x, y, z, param[1] target x, y, z,
    // param[2] far and near distance (floats), param[3] the field of view (int, degrees).
    void getcampara(void*** param);

    // ---- surfaces (DrawSurface.cpp) -------------------------------------------------------
    // Surfaces of kind ("loft", "simplerevol", "revol", "extrus", "extrus2",
    // "gextrusion", "coon") from the selected curves, lines and rectangles on shown
    // layers: one surface a curve after the first for the revolutions, one a curve
    // before the last for "extrus2", one a curve for "extrus" (extruded extent), one of
    // them all otherwise. Each is given the thickness, drawn once, capped and put in
    // with its handle, layer and "create" record; the number made comes back (0 when
    // the curves cannot make the kind).
    int surface(CString kind, float thickness, BYTE top_cap, BYTE bottom_cap, CDC* hdc, int extent);
    // How many of the selected figures a surface can be built from (lines, rectangles,
    // curves, circles and arcs on shown layers, surfaces left out), and how many the
    // kind needs at least.
    int surfaceInputs() const;
    static int surfaceInputsNeeded(const CString& kind);
    // What to select for the kind, as the user is told when the selection falls short.
    static const char* surfaceSelectionHint(const CString& kind);
    // Why the selection gives the kind no surface to see though it holds enough
    // curves (a profile lying on the axis line it would turn about), as the user is
    // told; null when nothing stands in the way.
    const char* surfaceRefusal(const CString& kind) const;
    // Whether a revolution of the selection turns about a straight curve: the one
    // straight curve among the inputs, whichever was picked first. When none is (or
    // several are), it turns about the curve picked first.
    bool revolutionAxisStraight() const;
    // Caps the chosen ends of every surface on a shown layer.
    void cap(bool top, bool bottom, bool grid);
    // "Draw a volume from a surface": one selected curve figure is copied and sampled
    // as a volume, several give a new default figure sampled so; the sampled figure
    // is put in and answered (null when nothing was made).
    CBezier* volume(CDC* hdc);
    // Whether the selection gives volume something to sample: a curve figure alone, or
    // several figures.
    bool volumeInput() const;
    // ---- modelling commands on the selection ----------------------------------------------
    // Raises the degree of every selected curve into a new figure beside it (DrawModel.cpp);
    // answers how many were made, and the degree of the last one in degree.
    int degel(CDC* hdc, int* degree = nullptr);
    // Joins the selected lines, rectangles and curves that are not surfaces into one new
    // curve (DrawModel.cpp).
    void join(bool, CDC* hdc);
    // New sample counts u, v, w of the selected surfaces and volumes; -1 keeps a count
    // (DrawSurface.cpp). Nothing changes when a figure would pass kSmoothSampleLimit.
    void smooth(int u, int v, int w);
    // The most sample points smoothing may give one figure. Each point takes about
    // 4 KB with its edges and triangles: the limit keeps a figure near 650 MB.
    static constexpr std::size_t kSmoothSampleLimit = 160000;
    // Whether some selected figure is a surface or volume that smoothing samples anew.
    bool smoothable() const;
    // The most sample points smooth(u, v, w) would give one of the selected figures.
    std::size_t smoothSamples(int u, int v, int w) const;
    // Puts a deformation lattice of layout option ("2x2x2", "3x3x3", "4x4x4") around
    // every selected curve and circle (DrawLattice.cpp).
    void setFFD(CString option);
    // The pixel rectangle of the world rectangle (-p.cx/2, -p.cy/2)..(p.cx/2, p.cy/2).
    CRect getgrid(CSize p);
    // The pixel of cp.
    CPoint getCenter();
    CVector getMouse(CVector v) { return v; }
    // No figure vector is handed out: always null.
    std::vector<CFigure*>* getFvec() { return nullptr; }
    int* getVFint() { return &fit; }

    // ---- picture export and crosshair (DrawPage.cpp) ------------------------------------
    // As PreparePrint, but the camera brings the figures' top-left corner to pixel (0, 0).
    CPoint PrepareImage();
    // Closes file and writes bitmap to its path as a PNG, JPEG or BMP picture; dc is
    // not used. False when there is no bitmap or the picture could not be written.
    bool savePNG(CDC* dc, CBitmap* bitmap, CFile& file);
    bool saveJPG(CDC* dc, CBitmap* bitmap, CFile& file);
    bool saveBMP(CDC* dc, CBitmap* bitmap, CFile& file);
    // The red full-screen crosshair in NOT-XOR: erases the one at prevmouse, draws it
    // at mouse (pixels) and remembers it; in is not used.
    void drawmouse(CDC* dc, CPoint mouse, bool in);
    void setmouse(bool on) { mouseon = on; }

    // ---- interactive transforms (DrawTransform.cpp) -------------------------------------
    // Points are world points the view unprojected from the mouse. None of these records
    // undo of its own except where said; the view's snapshot after each press covers them.
    // The drag (key 0) or key nudge (1/2 x -/+, 11/12 y +/-, 21/22 z +/-, 10 units) of
    // every selected figure; a multiple selection first shares one union box. Sends the
    // selection information and moves the mouse's previous position onto the current
    // one. True when something is selected (false: the view drags the selection band).
    bool translate(CWnd* wnd, CDC* hdc, CVector PrevPos, CVector PostPos, int key);
    // One step of every selected figure's rotation state machine, turning (rotate) or
    // scaling (scale) it; sens 0, 1 (Ctrl), 2 (Shift) picks the axis or scale mode.
    void rotate(CDC* hdc, int sens, CVector prevpoint, CVector postpoint);
    void scale(CDC* hdc, int sens, CVector prevpoint, CVector postpoint);
    // Starts the rotation state machines when the rotate tool is chosen.
    void selectRotateCenter(CDC* hdc, CVector prevpoint, CVector postpoint);
    // Copies (cp false: appended, each with its own "create" record) or replaces (cp
    // true: in place, the source recorded "delete" and the new figure "create") every
    // selected figure across each line figure under point: copyl moves the figure's
    // centre to its mirror image, mirrorselect reflects the figure. True when cp is set
    // and a figure was replaced.
    bool copyl(CDC* hdc, CVector point, bool cp);
    bool mirrorselect(CDC* hdc, CVector point, bool cp);
    // The first line or rectangle under pos becomes the slide reference of the other
    // selected figures: they are then dragged along its picked edge.
    void slide(CDC* hdc, CVector pos);
    // The fill tool's click at pos (logical point of the view's prepared context): every
    // selected figure but a text takes the world point under pos as its fill seed, an
    // open outline is closed there, and the outline becomes filled in its fill colour.
    // Each changed figure's former state is recorded ("Memento"), so undo unfills it.
    // (DrawFill.cpp)
    void fill(CDC* hdc, CPoint pos);
    // A quarter turn of every selected figure about its rotation centre: +90 degrees
    // when vert, -90 otherwise, the states before recorded for undo. Always false.
    bool flip(bool vert);
    // No effect.
    void movepoint(CDC* hdc, CVector point);

    // ---- arrays (DrawArray.cpp) -------------------------------------------------------------
    // Most figures one command may make: the copies an array or polar copy makes of the
    // whole selection, the figures of an imported file. A user never comes near it,
    // while a count mistyped or read from a damaged file would run out of memory or time
    // long before it finished. maxFiguresMade is this unless a test or a fuzz target
    // lowers it.
    static constexpr int64_t kMaxFiguresMade = 500000;
    static int64_t maxFiguresMade;
    // What a copy refused for making more than maxFiguresMade figures tells the user.
    static std::string tooManyFiguresMessage();
    // What a copy refused because the drawing file could not hold the drawing with its
    // copies (the file's positions are 32-bit) tells the user.
    static std::string fileTooSmallMessage();
    // What the last refused array or polar copy tells the user: one of the two above.
    const std::string& copiesRefusal() const { return m_copiesRefusal; }
    // Most bytes a drawing file may take; fileLimit is this unless a test lowers it.
    static constexpr uint64_t kFileLimit = UINT32_MAX;
    static uint64_t fileLimit;

    // Copies of every selected figure, each appended through create (handle, current
    // layer, "create" record); all copies of one figure before those of the next. Each
    // answers false, having changed nothing, when the copies of the whole selection
    // would be more than maxFiguresMade figures, or would make the drawing larger than
    // its file can be (copiesRefusal says which); true otherwise.
    // Rectangular: nbrow rows disty apart (work-plane y), nbcol columns distx apart (x),
    // nblevel levels lspacing apart (z), the figure's own place left out; nothing
    // unless nbrow or nbcol exceeds 1. of changes nothing.
    bool pastearray(CDC* hdc, bool of, int nbrow, int nbcol, double distx, double disty, int nblevel,
                    double lspacing);
    // Polar: copies turned by angle, 2 angle, ... nbcopy angle (degrees) about each
    // figure's rotation centre, on nblevel levels dlevel apart; with align each copy
    // keeps the source's orientation. A zero or negative angle makes no copies.
    bool copyRSparam(CDC* hdc, double angle, int nbcopy, int nblevel, int dlevel, bool align);
    // The same about the centre v, which becomes the figures' rotation centre first
    // (not when refused).
    bool copyRSparam2(CDC* hdc, double angle, int nbcopy, int nblevel, int dlevel, bool align, CVector v);
    // The offset copy of every selected figure that passes through point.
    void copybyCenter(CDC* hdc, CVector point);
    // The polar copy through a point: every selected figure (lines, rectangles,
    // circles, curves, texts, groups) is copied round its rotation centre in steps of
    // the angle from its box centre to center, round a full turn (the last copy may
    // lie on the figure); with align the copies keep the figure's orientation. Each
    // copy is appended through create. Figures of other classes make no copies. A
    // step so small that the turn would take more than maxFiguresMade copies is
    // refused as the other copies are.
    bool copyRS(CDC* hdc, CVector center, bool align);

    // ---- programmatic interface: adding figures, layers and styles (DrawAdd.cpp) -------
    // The DXF reader, the command language and the automation objects build the drawing
    // through these, without the mouse. Every operation that makes a figure appends
    // exactly one at the end of fig, with the next handle ("%d" of count, also logged
    // in vhan), the current layer and a "create" undo record; fit, sfit and count
    // grow by one and Bminus is set. None of them repaints. Points are world points.
    // One segment (left, top, 0) -> (right, bottom, 0); the pen stays where it is.
    void AddLine(double left, double top, double right, double bottom);
    // Rectangle with opposite corners (left, top, 0) and (right, bottom, 0), or b and e;
    // the pen stays where it is.
    void AddRectangle(double left, double top, double right, double bottom);
    void AddRectangle(CVector b, CVector e);
    // Open polyline through v in order; the pen moves to the last point. An empty v
    // still appends one (empty) line figure, so that the caller's "last figure" is it.
    void AddLine(const std::vector<CVector>& v);
    // An action that adds many figures at once (an import) as one step of the undo
    // history: between beginAdding and endAdding the adding operations make no record
    // of their own, and endAdding records the figures appended since, by reference, with
    // the layers as they were before, under name. Undo takes them all out and brings
    // the layers back; redo puts the same figures back. Nothing is recorded when the
    // action added no figure and left the layers alone.
    void beginAdding();
    void endAdding(const CString& name);
    // Ends the action started by beginAdding without a step: the figures appended since
    // are taken out and deleted, the layers and the current layer are as they were.
    void cancelAdding();
    // How far the drawing had come when a request began. A request that runs out of
    // memory goes back to it (rollbackTo): the figures it appended are taken out and
    // deleted, what it recorded for undo is undone (moved figures come back, deleted
    // ones return), and the handle counter is as it was; the selection is emptied.
    struct Checkpoint {
        std::size_t figures = 0;
        std::size_t handles = 0;
        std::size_t undo = 0;
        int count = 0;
        int sfit = 0;
        bool adding = false;  // between beginAdding and endAdding already
    };
    Checkpoint checkpoint() const;
    void rollbackTo(const Checkpoint& mark);
    // Runs request as one whole: when it runs out of memory the drawing goes back to
    // where it stood and std::bad_alloc goes on to the caller, who refuses the request.
    template <typename F>
    void whole(F&& request)
    {
        const Checkpoint mark = checkpoint();
        try {
            request();
        } catch (const std::bad_alloc&) {
            rollbackTo(mark);
            throw;
        }
    }
    // Cubic curve through (_fit) or controlled by (!_fit) the points, optionally with
    // the knot values fv; the pen moves to the last point.
    void AddSpline(const std::vector<CVector>& v, bool _fit, CDC* hdc);
    void AddSpline2(const std::vector<CVector>& v, const std::vector<float>& fv, bool _fit, CDC* hdc);
    // A curve of degree (cubic unless told) controlled by v (the weights in w) with the
    // knot values knots, in double as the DXF reader has them.
    void AddSpline2(const std::vector<CVector>& v, const std::vector<double>& knots, CDC* hdc, int degree = 3);
    // Full circles: centre and radius (pen to the centre), through three points (pen
    // to p3), on the diameter p1 -> p2 (pen to p2). False, with no figure added, when
    // the input makes no circle (radius not positive, points equal or on one line).
    bool AddCircle(CVector v, double radius);
    bool AddCircle(CVector p1, CVector p2, CVector p3);
    bool AddCircle(CVector p1, CVector p2);
    // Arc about centre p1 from the angle startangle to endangle (degrees, no wrap: an
    // end below the start sweeps backwards). This is the entry of the DXF ARC record
    // (centre, radius, start and end angles), once the reader has added 360 to an end
    // angle below the start, as DXF arcs always run counterclockwise; the arc then ends
    // at the end angle.
    // Every arc form answers false, with no figure added, when the input makes no arc
    // (zero radius or sweep, equal points, points on one line). exact keeps the arc as
    // given however small its sweep (a file's arcs); else an end within 3.6 degrees of
    // a quarter of the turn is taken onto it, as the arc tools take it.
    bool AddArc(CVector p1, double radius, double startangle, double endangle, bool exact = false);
    // Arc about centre p1 from the start point p2 over the signed sweep `radius`
    // (radians, whatever the name says); the pen moves to the centre.
    bool AddArc(CVector p1, CVector p2, float radius);
    // Arc from p1 through p2 to p3 (pen to p3); half circle p1 -> p2 about their
    // midpoint (pen to p2).
    bool AddArc(CVector p1, CVector p2, CVector p3);
    bool AddArc(CVector p1, CVector p2);
    // Text _text at v, its capitals yheight drawing units high,
    // formatted by the first text style named facename, else in the font facename.
    void AddText(CDC* hdc, CVector& v, std::string& _text, float yheight, std::string facename);
    // A text placed as a DXF file places it (CTextZar::assignPlaced: the anchor at the
    // fraction fx of its lines and at the height vertical, lines along xdir, height along
    // ydir), content with its line breaks, height of its capitals in drawing units (a style's fixed
    // height serves only a text of no height of its own), para "center", "right" or null for the paragraph's alignment;
    // wrapWidth (drawing units) the width the lines wrap at, 0 for a frame as wide
    // as the longest line; widthFactor the characters' width factor; lineSpacing the
    // factor of the distance between the lines (1: 5/3 of the height).
    void AddPlacedText(CDC* hdc, CVector anchor, CVector xdir, CVector ydir, double fx, int vertical,
                       const std::string& content, double height, const std::string& facename, const char* para,
                       double wrapWidth = 0, double widthFactor = 1.0, double lineSpacing = 1.0);
    // Appends a layer record (handle 1; on when layer_color > 0; locked when
    // layer_status != 0) and a row of _tcl. layer_lineweight is not used.
    void AddLayer(std::string& layer_name, int layer_status, int layer_color, std::string& layer_linetype,
                  int layer_lineweight);
    // Appends a text style (handle 1); an empty font_file takes the style's name. A style
    // equal in every value to one listed is not listed again.
    void AddTextStyle(std::string& style_name, std::string font_file, float fixed_height, float width_factor);
    // The DXF active viewport: the world frame's origin at v0_wcs, and the zoom at which
    // paper_width world units span the view's width. The other arguments are not used.
    void AddViewport(CDC* hdc, CVector& v0_wcs, CVector& v0_dcs, CVector& vo_ucs, CVector& vox_ucs,
                     CVector& voy_ucs, float zoom_pc, float paper_width, float paper_height);
    // Removes and deletes the figure at index i (no undo record, count and vhan kept);
    // an index outside the list changes nothing. Sets candraw either way.
    void Delete(int i);
    // The console's delete: the figure at index i leaves the list as the Delete key
    // takes a selected one, recorded for undo as "delete" with its handle logged; an
    // index outside the list changes nothing.
    void deleteFigure(int i);
    // The figure at index i; null outside the list.
    CFigure* getFigure(int i);
    // The number of figures as a 16-bit count, saturated at 32767.
    short getFigures();

    // ---- programmatic interface: selection and transforms (DrawProgTransform.cpp) ------
    // A figure passed by pointer that is not in the drawing is not touched; a null one
    // means the selection where the operation says so. Each move, close, turn and
    // scale records the states of the figures it changes ("Memento") before it changes
    // them, so one undo takes it back. Nothing here repaints.
    // Adds f to the selection (wholly with full, else in node selection with its list
    // position as node index) unless its layer is hidden or locked; every figure whose
    // rotation state is active has it reset first. The selection's marks go to hdc.
    void Select(CFigure* f, CDC* hdc, bool full);
    // Moves f (null: every selected figure) by v; the pen moves by v as well.
    void Move(CFigure* f, CVector v);
    // Moves f (null: every selected figure) so that its own box centre lands on v;
    // the pen goes to v.
    void MoveTo(CFigure* f, CVector v);
    // Moves the vertex of curve parameter node of f (null: of the first selected
    // figure) by v; the pen moves by v.
    void Move(CFigure* f, int node, CVector v);
    // Puts the vertex node of f (null: of the first selected figure) at v; pen to v.
    void MoveTo(CFigure* f, int node, CVector v);
    // Joins the last vertex of f to its first when f is open.
    void Close(CFigure* f, CDC* hdc);
    // Turns every selected figure by u degrees about its own rotation centre (sens 1
    // the work plane's x axis, 2 its y axis, other values its normal), or about c.
    void rotate(float u, short sens);
    void rotate(float u, short sens, CVector c);
    // Scales every selected figure by u about the centre of the selection's box, or
    // about c (sens 1 x, 2 y, 3 z, other values all three).
    void scale(float u, short sens);
    void scale(float u, short sens, CVector c);
    // Mirror images of the selected lines, rectangles, circles, curves, groups and
    // texts across the first segment of the line figure f: appended after the figures
    // (v false) or taking the sources' place (v true). Every selected figure takes a
    // new handle; each copy gets a handle of its own.
    void mirror(CFigure* f, bool v);
    // The same, the copies keeping their orientation while their centres land on the
    // mirror images of the sources' centres.
    void copy(CFigure* f, bool cp);
    // Copies of the selected lines, rectangles, circles, curves and groups scaled by d
    // about their own box centres, appended; the sources do not change.
    void copy2(float d);

    // ---- programmatic interface: chamfer, fillet, group, surfaces (DrawProgModel.cpp) --
    // The chamfer line (length: its distance from the corner) or the fillet arc (length:
    // its radius) between the lines, rectangles or construction lines f1 and f2, picked
    // at the points of curve parameter u1 and u2 (0 start, 1 end): both are trimmed or
    // extended to it, and the whole change is one step of undo. A parameter outside
    // [0, 1] or a figure of another kind is refused with a message and changes
    // nothing; figures not in the drawing, picks off their lines and corners that
    // cannot be made change nothing either. A chamfer or fillet tool waiting for its
    // second click keeps waiting.
    void Chamfer(CFigure* f1, float u1, CFigure* f2, float u2, float length);
    void Fillet(CFigure* f1, float u1, CFigure* f2, float u2, float length);
    // Why Chamfer or Fillet (mode "Chamfer" or "Fillet") refuses these arguments with a
    // message: a parameter outside [0, 1], or a figure of the drawing that is not a
    // line; empty when it does not. Callers that cannot show a message ask it first.
    std::string cornerRefusal(const CString& mode, const CFigure* f1, float u1, const CFigure* f2,
                              float u2) const;
    // f1 and f2 (each when it is in the drawing) join the selection, and the selection,
    // when it then holds two figures or more, becomes one group as the group command
    // makes it; undo takes the whole grouping back in one step. False when the group
    // would be nested too deep (see group): nothing is grouped.
    bool Group(CFigure* f1, CFigure* f2);
    // The surfaces of kind from the selected curves, as the surface command builds
    // them (each with a handle of its own and undo); cap bit 0 caps the top, bit 1 the
    // bottom; ext is the extrusion length of "extrus". The number made comes back.
    int surface2(CString type, float vthick, short cap, int ext);

    // ---- macro pen and polyline building (DrawPen.cpp) -------------------------------
    // The pen v_current: the last clicked, committed or typed point.
    void setcurrPoint(CVector v);
    // The last point of vp, an offset from the point before it, becomes a point
    // (w 1); nothing changes with fewer than two points.
    void getfromPoint(std::vector<CVector>& vp);
    // v becomes the pen plus v, and the pen moves there.
    void getfromPoint(CVector& v);
    // Called with a growing point list: one point appends a zero-length line at it,
    // two points place the line's end, more append a node; the figure built is the
    // last of the list. The pen moves to the last point. An empty list does nothing.
    void addLine2(std::vector<CVector> v);
    // Called with a growing point list: two points append a cubic curve through them,
    // more replace the last figure by the curve through all of them (the counters and
    // the undo history stay). The pen moves to the last point; an empty list does
    // nothing.
    void AddSpline2(std::vector<CVector> v);

    // ---- members, in declaration order ------------------------------------------------------
    bool mouseon = false;        // the crosshair marker is on screen
    bool valid = false;          // a dimension or two-click result awaits its release
    bool candraw = true;         // a redraw is needed; the regeneration clears it
    int version = 0;             // file format version: 0 "0.9", 1 "0.91", 2 "0.92"
    bool change = false;         // the selection was dragged or nudged
    uint32_t lcolor = 0;
    // The colour a new box or sphere is shaded in: light grey (0x00BBGGRR) until the
    // colour bar gives a fill colour (setLcolor), then that one.
    static constexpr uint32_t kSolidColour = 0x00C0C0C0;
    uint32_t solidColour = kSolidColour;
    bool fittopage = false;      // fit the print to the page
    CRectangle printpage;        // the print page
    CSize printextent;           // its size in logical units, as setPrintPage was given it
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
    CHandleList vhan;            // handles given to new figures and of deleted ones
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
    // The raster-image prototype; owned.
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
    // Figure undo and redo: each record of a history is an action name with its own
    // memento, if any (owned by the history); vmemento and rmemento list the mementos
    // of the records, oldest first. Add records with push(name, memento).
    CMementoList vmemento{undoList};
    CMementoList rmemento{redoList};
    CHistory undoList;
    CHistory redoList;
    std::stack<std::pair<CString, CString>> undostack;
    std::stack<std::pair<CString, CString>> actionstack;
    std::stack<std::pair<CString, CString>> redostack;
    // Camera undo and redo, records as above: mementos of cam with their names.
    CMementoList vcmemento{undocList};
    CMementoList rcmemento{redocList};
    CHistory undocList;
    CHistory redocList;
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
    // Takes the blocks read from library files out of vblocks and deletes them.
    void dropLibraryBlocks();
    std::vector<CLibS*> m_libraryBlocks;  // the blocks of vblocks read from library files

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
    // forgetFigure for every figure gone names, in one pass over the drawing and the
    // histories; each figure's recorded states are marked gone with a key of its own,
    // which is written into gone.
    void forgetFigures(std::unordered_map<const CFigure*, uint64_t>& gone);
    // Takes the listed ones of figures out of the list in one pass (others and repeats
    // are passed over) and deletes them, after recording each in into, when given, as
    // "delete" with a memento of its state and its place (in list order; images too
    // unless withImages is false, as forundo passes over them). With logHandles the
    // handles of the listed ones are logged, each once, in the order of figures.
    // Answers how many left.
    std::size_t removeFigures(const std::vector<CFigure*>& figures, CHistory* into, bool withImages = true,
                              bool logHandles = false);
    // Empties the clip-shape lists of g and, for a group, of its children.
    static void dropAllClipShapes(CFigure* g);
    // The state of f (null: of every selected figure), if in the list, recorded for
    // undo as "Memento" before a programmatic move, turn or scale changes it.
    void recordStates(CFigure* f);
    // Takes f off the list with an undo entry "delete" (a memento of its state) and
    // its handle logged; false when f is not in the list.
    bool removeFigure(CFigure* f);
    // Replaces f by pieces (taken over, appended through create): f's state goes
    // to the undo history as "delete", then f leaves the list.
    void replaceByPieces(CFigure* f, const std::vector<CFigure*>& pieces);
    // Undo and redo of the newest record alone (DrawUndo.cpp); replay calls them for
    // the records it does not take as a run.
    void undoRecord(bool rdo);
    void redoRecord();
    // Undoes (undoing) or redoes the records of from above stop, newest first, the
    // reverses going to to (none when null). Consecutive records of one kind (the
    // creations to remove, the deletions to bring back, the recorded states) are
    // taken together, each run in passes over the list and the histories, so that a
    // step costs time linear in its records and the drawing.
    void replay(CHistory& from, CHistory* to, std::size_t stop, bool undoing);
    // The runs of replay, oldest record first, as the records would be one by one.
    void replayRemovals(std::vector<CUndoRecord>& run, CHistory* to);
    void replayRestorals(std::vector<CUndoRecord>& run, CHistory* to, bool undoing);
    void replayStates(std::vector<CUndoRecord>& run, CHistory* to);
    // Empties the redo history when the undo history is no longer as the last undo or
    // redo left it (see the note after inStep), and takes its size as the new mark.
    void dropStaleRedo();
    std::size_t m_undoSizeAtReplay = 0;  // undoList's size after the last undo or redo

    // ---- creation protocol helpers (DrawCreate.cpp, DrawCommit.cpp) -------------------
    // The figures under construction: the ones the line, construction-line and curve
    // prototypes committed last and extend while a polyline or curve goes on, and the
    // dimension a press appended; null when none or when that figure left the list
    // (forgetFigure clears them). Not owned.
    enum Building { buildLine = 0, buildQLine = 1, buildCurve = 2, buildDim = 3 };
    CFigure* m_building[4] = {nullptr, nullptr, nullptr, nullptr};
    CVector m_dimPress;  // the press point of the dimension under construction
    // The line of an angular dimension's first click and its pick, until the second.
    CFigure* m_angleFirst = nullptr;
    std::vector<CVector> m_angleFirstPick;
    // The snap of a pressed or released point while snapping is on.
    void snapClick(CVector& point, CDC* hdc);
    // Registered append: the prototype takes the next handle and the current layer (and
    // publishes its core point when publish is set), made copies it and goes at the
    // end with the undo record action (none when action is null).
    void commitCopy(CFigure& proto, CFigure* made, const char* action, bool publish = true);
    // What a figure made by a command keeps of the working state it took over from its
    // source: none that an unselected figure at rest does not hold (its interaction state
    // and measures go, a mesh that is a plain chain keeps only its points, and a line
    // reads its begin points and box from its mesh again).
    static void settleMade(CFigure* made);
    // Appends f with handle h, logs the handle, records action (unless null), raises
    // fit, sfit and count and sets Bminus.
    void appendRegistered(CFigure* f, const CString& h, const char* action);
    // The undo record of f, just appended by the action named (see forundo).
    void recordCreation(CFigure* f, const char* action);
    // Between beginAdding and endAdding: where the action's figures start in fig, and
    // the layers before it.
    int m_stepDepth = 0;          // open beginStep calls
    std::size_t m_stepStart = 0;  // undoList's size when the outermost step began
    bool m_adding = false;
    std::size_t m_addingFrom = 0;
    std::vector<FLAYER> m_layersBeforeAdding;
    FLAYER m_currentBeforeAdding;
    // The undo and redo of a record of figures added together (DrawUndo.cpp).
    void takeOutAdded(CAddedFigures& added);
    // The figures appended since beginAdding, in order.
    std::vector<CFigure*> addedSinceBegin() const;
    void putBackAdded(CAddedFigures& added);
    // The handle text the next registered figure receives.
    CString nextHandle() const;
    // The commits of the release, by family.
    // startsNew is the prototype's commit query: a new figure, or the tracked one
    // extended. Answers with the figure committed or extended.
    CFigure* commitPolyline(CLine& proto, bool startsNew, Building which, CFigure* (*make)());
    // Answers whether the curve goes on (the release then leaves endDraw set).
    bool commitCurve(CDC* hdc, CVector pos2);
    void commitCircle(CCercle& proto, CString type, CDC* hdc, bool sampleWithDc, const char* action);
    // The arc tools whose third release commits ("Arc", "3DotArc", "3DotArc2").
    static bool isThreeClickArc(const CString& mode);
    // The arc prototype's mouse step of the arc tool mode at point; its result (the
    // band drawn on hdc when there is one).
    bool arcStep(const CString& mode, bool fPrevLine, CDC* hdc, CVector point);
    // The image tool's release: the frame completed, the picture asked for and
    // placed, a new image appended (no undo record).
    void commitImage(CDC* hdc, CVector pos2);
    // Appends c as an added figure when it holds a shape (true), else deletes it.
    bool appendShape(CCercle* c);
    // The centre/start/sweep arc of both AddArc forms, the sweep kept in double.
    bool appendArc(CVector centre, CVector start, double sweep, bool exact = false);
    // The text figure of the adding operations in the format of the style (or font)
    // facename at height (drawing units; a style's fixed height replaces it), and its
    // completion: the format applied at the exact height, the figure appended. The
    // height is that of the capitals; newText turns it into the characters' em, which
    // goes into twips through the mapping of hdc, where the text is laid out.
    // ownHeight: a height above 0 stays, whatever the style's fixed height.
    CTextZar* newText(CDC* hdc, CHARFORMAT& cf, double& height, const std::string& facename, bool ownHeight = false);
    void finishText(CDC* hdc, CTextZar* text, CHARFORMAT& cf, double height);
    void commitWindow(CDC* hdc, CVector pos2);
    // The selected figures take their union box and its centre as rotation centre
    // and show selected (at: the world point of the action that selected them).
    void showSelection(CDC* hdc, CVector at);
    // The figures a command just made become the selection in place of what was
    // selected (a paste's copies, a surface command's surfaces), shown as showSelection
    // shows it.
    void selectMade(const std::vector<CFigure*>& made, CDC* hdc, CVector at);
    void settleSelection(CDC* hdc);
    // Erases the selection band on screen and returns the window to its closed state.
    void closeWindow(CDC* hdc, CVector pos2, bool bandShown);
    // Dimension modes and the two-click tools in the three phases; true when the mode
    // is one of theirs.
    // point is the snapped press point, pointed the pointer's own (where figures
    // are picked).
    bool createDimension(CDC* hdc, const CString& mode, CVector point, CVector pointed);
    bool addDimension(const CString& mode, bool fPrevLine, CDC* hdc, CVector point, bool& handled);
    bool finalDimension(CDC* hdc, const CString& mode, CVector pos2);
    // The release that ends a dimension's placement: nothing awaits it any more.
    void endPlacement();
    // Takes a dimension whose press appended it out of the drawing again (a click that
    // measured nothing, a wait that was abandoned).
    void dropDimension(CFigure* d);
    // The press part of a dimension's registered append, and its completion (the
    // handle recorded at the press, the current layer, the core point published).
    void appendDimension(CFigure* d);
    void completeDimension(CFigure* d);
    // The pick of a two-click tool: the figure nearestPick takes among those before
    // end of one of the class names whose picked segment at point is a usable hit; its
    // index, or -1.
    int pickFigure(CVector point, std::initializer_list<const char*> names, std::vector<CVector>& sv,
                   int end = -1);
    // The driving figures at point of a dimension that keeps them (a general or an
    // outer-arrow dimension), after the dimension's own endpoint snap; answers the
    // point as the snap left it.
    CVector collectDrivers(CFigure* d, CVector point, CDC* hdc);
    bool twoClickTool(CDC* hdc, const CString& mode, CVector point);
    // The second pick of a chamfer, fillet or two-circle line, the two picks held by IA
    // and i the second figure's index: builds the figure, trims the lines, records it
    // all as one undo step (nothing when nothing changed) and releases IA.
    void completeCorner(const CString& mode, int i);
    // The engine of Chamfer and Fillet (mode "Chamfer" or "Fillet").
    void cornerBetween(const CString& mode, CFigure* f1, float u1, CFigure* f2, float u2, float length);
    // Handle text recorded for a dimension at its press, given at its completion.
    CString m_dimHandle;

    // The shared walk of copyl (reflect false: copybyL) and mirrorselect (reflect true:
    // mirror); see copyl.
    bool copyAcrossLine(CDC* hdc, CVector point, bool cp, bool reflect);
    // Appends a copy made by an array operation through create, unless it is null.
    void appendArrayCopy(CFigure* copy);
    // A copy of the selected figure f at rest (see settleMade), to make the copies of an
    // array from: they take none of f's working state, not even for a moment.
    static std::unique_ptr<CFigure> restingCopy(CFigure* f);
    // Whether the copies of the selected figures (copiesOf of each) would be more than
    // maxFiguresMade figures, or would make the drawing file longer than fileLimit; the
    // reason goes to copiesRefusal.
    bool copiesRefused(CDC* hdc, const std::function<int64_t(CFigure*)>& copiesOf);
    std::string m_copiesRefusal;

    // ---- programmatic interface helpers (DrawAdd.cpp, DrawProgTransform.cpp) ----------
    // Appends f with the next handle and the current layer, its point list, box and
    // handles laid from its mesh and its core point published, recorded "create" with
    // a memento of it (undo then removes this figure and no other, even after the
    // figure has been moved into a block).
    void appendAdded(CFigure* f);
    // The same for a figure whose constructor has just laid its point list, box and
    // handles from its mesh (a curve, circle or arc): they are not laid
    // again, which for a curve means copying all its samples once more.
    void appendBuilt(CFigure* f);
    // True when f is one of the figures of the list.
    bool inDrawing(const CFigure* f) const;
    // The engine of mirror and copy: reflect true mirrors, false moves each copy's
    // centre onto the mirror image of its source's centre.
    void acrossLine(CFigure* f, bool replace, bool reflect);

    // The figures that addLine2 (0) and AddSpline2 (1) started, with their handles: a
    // later call reshapes the last figure only while it is still that one. Compared
    // with the list, never followed (the figure may be gone).
    const CFigure* m_penFigure[2] = {nullptr, nullptr};
    std::string m_penHandle[2];

    // Points picked so far by breakcurve, and the pick lists of the constraints.
    std::vector<CVector> m_breakPoints;
    std::vector<std::pair<CFigure*, int>> m_pointPicks;
    std::vector<std::pair<CFigure*, int>> m_edgePicks;
    // The figure the kept break point lies on (compared with the handle, never
    // followed), and the mode of the first kept edge pick.
    const CFigure* m_breakFigure = nullptr;
    std::string m_breakHandle;
    // The tangent snap: the press of the segment being drawn, and the start it gave
    // that segment (while it moved it).
    CVector m_tangentPress;
    CVector m_tangentStart;
    bool m_tangentMoved = false;
    int m_edgeMode = 0;

    // The position of the last figure of the list on a shown layer whose box meets the
    // screen box; -1 when there is none.
    int lastOnScreen();
    // Whether any part of a world box can show in the view: its corners' pixels span
    // a rectangle that meets the screen. The view's own axes decide, so a flat figure
    // seen edge-on from another side (the front plane seen from above) still counts.
    static bool onScreen(const CAABB& box);
    // The value of CFigure::rotationStarts when select last left every figure of the
    // list at rest: until it changes no figure holds a rotation state.
    uint64_t m_rotationsSeen = 0;
    // The figures of the shown layers meeting within (the whole screen when null) drawn
    // into hdc; the part of the picture in within is painted without touching the
    // drawn box or the redraw request.
    void paintFigures(CDC* rhdc, CDC* hdc, const CAABB* within);
    // The white page with its frame, the grid and the axis cross.
    void paintBackground(CDC* hdc, CSize cp);
    int m_painted = 0;         // see paintedFigures
    bool m_pointMode = false;  // see pointMode
    // Boxes of the listed figures for picking and snapping (SpatialIndex.h). Declared
    // last: destroyed first, it stops watching the figures that remain.
    CSpatialIndex m_index;
    uint64_t m_revision = 0;  // style changes, see revision()
};

// One command of the user as one undo step (CDraw::beginStep) for as long as it lives;
// nothing for a null drawing.
class CUndoStep {
public:
    explicit CUndoStep(CDraw* drawing) : m_drawing(drawing)
    {
        if (m_drawing)
            m_drawing->beginStep();
    }
    ~CUndoStep()
    {
        if (m_drawing)
            m_drawing->endStep();
    }
    CUndoStep(const CUndoStep&) = delete;
    CUndoStep& operator=(const CUndoStep&) = delete;

private:
    CDraw* m_drawing;
};
