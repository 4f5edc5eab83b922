// CZarView: the one drawing view. It keeps the user's interaction state (the current
// tool, the sub-tool, the constraint modes, the chosen camera preset and snap plane),
// paints the drawing from an off-screen image, scrolls and zooms by moving the
// drawing's camera, owns the page record and the page-setup dialog and prints.
// Handlers by concern: zarView.cpp state and commands, zarViewPaint.cpp painting,
// zarViewZoom.cpp size, scrolling and zoom, zarViewPrint.cpp page setup and printing.
// zarViewMouse.cpp and zarViewMove.cpp the left-button press, move and release,
// zarViewDoc.cpp the save, open, import, autosave and notification services.
// zarViewEdit.cpp the edit and arrangement commands (clipboard, undo, groups, order).
// zarViewStyle.cpp the line styles and widths, named views and snap planes,
// zarViewModel.cpp the surface and modelling commands, the options sheet and help.
//
// The view reaches the drawing through a pointer to its CDraw (the document's
// drawing object, not owned), set by the document shell with setDrawing; the view
// needs nothing else of the document.
#pragma once

#include "document/Snap.h"
#include "figures/Image.h"
#include "figure/Mouse.h"
#include "figure/Observer.h"
#include "figure/Subject.h"
#include "platform/DC.h"
#include "platform/File.h"
#include "platform/StdioFile.h"
#include "platform/Gdi.h"
#include "platform/String.h"
#include "platform/Types.h"
#include "view/CPaperSize.h"
#include "view/CameraPick.h"
#include "view/EditDialogs.h"
#include "view/ScrollView.h"

#include <cstdint>
#include <optional>
#include <vector>

class CBitmap;
class CDC;
class CDraw;
class CFigure;
class CViewHost;
class QFocusEvent;
class QKeyEvent;
class QMouseEvent;
class QWheelEvent;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;

// Command ids of the view's own zoom, page and print commands.
constexpr UINT ID_NPAGE = 5017;            // "Normal Size"
constexpr UINT ID_FITPAGE = 5018;          // "Reintialize All"
constexpr UINT ID_PAGESETUP = 5065;        // "Page Setup"
constexpr UINT ID_EFFECT_ZOOMOUT = 5086;   // "Zoom Out"
constexpr UINT ID_EFFECT_ZOOMIN = 5087;    // "Zoom In"
constexpr UINT ID_FILE_PRINT_SETUP = 57606;
constexpr UINT ID_FILE_PRINT = 57607;
constexpr UINT ID_FILE_PRINT_PREVIEW = 57609;

class CZarView : public CScrollView, public CSubject, public CObserver {
public:
    // Tools (menu).
    enum MENU {
        Circle = 0, Line, Rectangle, Rectanglefree, FreeLine, select, rotate, scale, text,
        paraLeft, paraCenter, paraRight, paraJustify, alignbyline, circle2, circle3, polyline,
        polybezier, sqline, arc, arc2, arc3, arc32, freecirc, paste, undo, redo, Dim1, DimL,
        DimA, DimH, DimV, DimF, DimR, DimD, DimT, DimLH, DimLV, ellipse, perpline, tangline,
        not_, copyrec, copyang, copyanglin, copybycenter, copyline, copylinenocopy, fliph,
        flipv, mirrornocopy, slide, mirror, notm, offset, chamf, filt, trim, C2L, image,
        campad, camsw, camrot, spoint, fill, box, camset, sphere, plane, leader, multline,
        extend, clip, init
    };
    static constexpr int kToolCount = init + 1;
    // Sub-tools (submenu) of select and spoint.
    enum SUBMENU {
        addnode = 0, deletenode, breakcurve, closecurve, group, ungroup, sendbgr, sendfront,
        sendforward, sendbackward, vectorconstraint, pointconstraint, nothing
    };
    enum MENU_EDIT { copy = 0, cut, null };
    enum ZMODE { zoomin = 0, zoomout };
    enum VECTORCONSTRAINT {
        vectorconstraint_item = 0, horizontal, vertical, perpendicular, parallel, collinear, equal, angular
    };
    enum POINTCONSTRAINT { pointconstraint_item = 0, coincident, fix, size_linear, aligned };
    enum FIGURECONSTRAINT { symmetric = 0, concentric, size_radius, size_diameter };
    enum SELECTEDVIEW { front = 0, back, top, bottom, left, right, ne, nw, sw, se };
    enum SELECTEDPLANE { pfront = 0, ptop, pleft };

    // The page and scale record: the mapping mode of every prepared device context,
    // the print scale and the page size.
    struct SCA {
        UINT map_mode = MM_LOMETRIC;  // MM_LOMETRIC metric, MM_LOENGLISH imperial
        CString str = "inch";         // unit text; not read
        int unit = 1;                 // 1 metric, 0 imperial
        int lprec = 0;
        int aprec = 0;
        float delta = 1.0f;           // world units per paper unit of the print
        float wu = 1.0f;              // wu world units are drawn as pu paper units
        float pu = 1.0f;
        CSize Sg{850, -1100};         // page size, logical units, y upwards
        BYTE orient = 0;              // not read
    };

    explicit CZarView(QWidget* parent = nullptr);
    ~CZarView() override;
    CZarView(const CZarView&) = delete;
    CZarView& operator=(const CZarView&) = delete;

    // ---- the drawing -------------------------------------------------------------------
    void setDrawing(CDraw* draw) { m_objects = draw; }
    CDraw* GetDrawing() const { return m_objects; }

    // ---- commands -----------------------------------------------------------------------
    // Runs the view's handler of command id; false when the view has none.
    bool OnCmdMsg(UINT id);
    bool hasCommandHandler(UINT id) const;
    // The update rule of id applied to ui; false when the view has no update handler.
    bool OnUpdateCmdUI(CCmdUI* ui);
    // What a menu or toolbar shows for ui's id: the update handler, and a command
    // with neither a command handler nor an update handler that enables it disabled.
    void UpdateCmdUI(CCmdUI* ui);

    // Tool commands: each chooses its tool.
    void OnCercle();
    void OnLine();
    void OnRectangle();
    void OnRectanglefree();
    void OnTbselect();
    void OnTbrotate();
    void OnTbscale();
    void OnText();
    void OnAlignbyline();
    void On2cercle();
    void On3cercle();
    void OnPolyb();
    void OnSqline();
    void OnArc();
    void On3arcopen();
    void On3arcclose();
    void OnDrawArcstartcenterend();
    void OnEditPaste();
    void OnDiml();
    void OnDimA();
    void OnDimho();
    void OnDimvert();
    void OnDim1free();
    void OnDimrad();
    void OnDimcdia();
    void OnDimlh();
    void OnDimlv();
    void OnEclipse();
    void OnPerp();
    void OnRecarraycopy();
    void OnAngcopy();
    void OnCopyral();
    void OnCopybycenter();
    void OnCopyline();
    void OnCopylinenocopy();
    void OnFlih();
    void OnFilpvert();
    void OnMirrornocopy();
    void OnSlide();
    void OnTbmirror();
    void OnOffset();
    void OnChamfer();
    void OnFillet();
    void OnTrim();
    void OnImage();
    void OnCampad();
    void OnViewPanLeft();
    void OnViewPanRight();
    void OnViewPanUp();
    void OnViewPanDown();
    void OnCamswiv();
    void OnCamrot();
    void OnFreecamera();
    void OnCamerarotation();
    void OnPtselect();
    void OnBucketfill();
    void OnDrawBox();
    void OnEditCamera();
    void OnDrawSolidSphere();
    void OnDrawPlane();
    void OnLeader();
    void OnMultLine();
    void OnModifyJoin();
    void OnModifyClip();
    // The line between two circles: a click on each (the tool C2L).
    static constexpr UINT kTwoCircleLine = 40340;
    void OnTwoCircleLine();

    // Sub-tool commands.
    void OnTaddnode();
    void OnTdeletenode();
    void OnTbreakcurve();
    void OnTclosecurve();
    void OnModifyPointconstraint();
    void OnModifyVectorconstraint();
    void OnModifyHorizontalconstraint();
    void OnModifyVerticalconstraint();
    void OnModifyPerpendicularconstraint();
    void OnModifyParallelconstraint();

    // ---- edit and arrangement commands (zarViewEdit.cpp) -------------------------------
    // Thin layers over one drawing operation each. To refresh is to mark the image and
    // the drawing for regeneration and invalidate the window: the next paint shows it.
    void OnEditCopy();       // 57634: the selection to the clipboard; no refresh
    void OnEditCut();        // 57635
    void OnEditDel();        // 5138: the selection leaves the drawing
    void OnEditUndo();       // 57643: undo the last action, then refresh
    void OnEditRedo();       // 57644: redo the last undone action, then refresh
    void OnGroup();          // 5007
    void OnGroupup();        // 5008
    void OnSendtofront();    // 5013
    void OnSendtobackgrd();  // 5009
    void OnSendforward();    // 5010
    void OnSendbackward();   // 5011
    // Line colour lc and fill colour bc of the selection (the colour bar calls it).
    void OnChangeColor(COLORREF lc, COLORREF bc);
    // The colour and texture bars' no-fill buttons and the texture bar's thumbnails:
    // the selection loses its fill, or takes the picture file path as its texture;
    // then the view is refreshed (zarViewBars.cpp).
    void Unfill();
    void OnChangeTexture(CString path);
    // 5027: snapping on and off; off also takes the snap marker away.
    void OnSnapon();
    // Snapping on or off as the magnet and the snap settings sheet set it: the menu
    // state, the drawing's switch, and off takes the snap marker away. On, the
    // sheet's switches in the engine are taken up again; with none ticked, "Object
    // Snap On" is (with "EndPoint" when no kind is), so that on always snaps.
    void setSnapping(bool on);
    // 5019-5026 and 5028: the snap mode buttons; the modes are chosen in the snap
    // settings, so these do nothing.
    void OnSnapmidpoint();
    void OnSnapendpoint();
    void OnSnappen();
    void OnIntersetpt();
    void OnSnapctr();
    void OnSnapnear();
    void OnSnaptan();
    void OnSnapquad();
    void OnSnapoff();
    // 5037: a dotted 50-unit grid over inter (logical units) into the off-screen image.
    void OnToolsGrid();
    void OnToolsPaper();     // 5039: nothing
    void OnBpercent();       // 5015: nothing
    // 40288, 40289, 40291, 40290: paragraph alignment of the selected texts (or of
    // the text being edited); repaints when selected texts changed.
    void OnParaLeft();
    void OnParaCenter();
    void OnParaJustify();
    void OnParaRight();
    // 5084: the font dialog on the current text's format; OK applies the choice.
    void OnDialogFont();
    // 40322: the snap settings sheet, filled from the drawing's snap engine and, on
    // OK, written back to it.
    void OnSnap();
    // 5053: the custom line width of the selection.
    void OnLinewidthCustom();
    // 5123, 40275: the information record of the selected figure.
    void OnGeometry();
    void OnProperties();
    // 40234: the light dialog (40235, OnEditCamera, the camera dialog).
    void OnEditLight();
    // 40197: the transparency dialog over the selection.
    void OnTransparency();
    // The parameter dialogs, modal; true on OK with f filled. The host shows them; a
    // view without a host (tests, an automation start) has none to show and answers
    // Cancel.
    virtual bool askArrayAngle(CArrayAngleFields& f);
    virtual bool askRecArray(CRecArrayFields& f);
    virtual bool askNumCopy(CNumCopyFields& f);
    virtual bool askChamfer(CChamfDFields& f);
    virtual bool askCustomWidth(CCustomWidthFields& f);
    virtual bool askProperties(COBJEditFields& f);

    // ---- line styles, named views and snap planes (zarViewStyle.cpp) -------------------
    // The pen style or width of the selection, then a regeneration.
    void OnEeeSolid();           // 5042: style 0
    void OnDash();               // 5046: style 1
    void OnDot();                // 5044: style 2
    void OnDashDot();            // 5115: style 3
    void OnDashdotdot();         // 5116: style 4
    void OnDoubledot();          // 5048: nothing
    void OnBl();                 // 5104: nothing
    void OnLinewidthThin();      // 5051: width 0.5
    void OnLinewidthNormal();    // 5050: width 1
    void OnLinewidthThick();     // 5052: width 3
    void OnEditAlayer();         // 5134: regenerates only
    // 40142: perspective projection on or off, then a regeneration.
    void OnButton40142();
    // The named views: the preset is remembered for the radio marks, the camera turns
    // to it and the view regenerates.
    void OnFrontview();          // 40149
    void OnBackview();           // 40150
    void OnLeftview();           // 40151
    void OnRightview();          // 40152
    void OnTopview();            // 40147
    void OnBottomview();         // 40148
    void OnNortheast();          // 40156
    void OnNorthwestview();      // 40158
    void OnSoutheastview();      // 40160
    void OnSouthwestview();      // 40159
    // The plane that snapped points are projected on; no regeneration.
    void OnSnapfront();          // 40218
    void OnSnapleft();           // 40219
    void OnSnaptop();            // 40220

    // ---- surfaces and modelling (zarViewModel.cpp) ---------------------------------------
    // Surfaces of one kind from the selected curves, after the "Thickness/Cap" dialog.
    // Cancel builds them too, with thickness 0 and no caps, except for the extrusion,
    // which builds only on OK with the dialog's extrusion length.
    void OnSurfa();              // 40133 "loft"
    void OnSurface3d();          // 40175 "loft"
    void Onsurfrev();            // 40135 "simplerevol", then a regeneration
    void OnSurfacerevolved();    // 40178 "revol"
    void Onsurfext();            // 40136 "extrus", OK only
    void OnSurfacetabulated();   // 40177 "extrus"
    void Onsurfcoon();           // 40138 "gextrusion"
    void Onsurfext3();           // 40279 "gextrusion"
    void OnSurfacecone();        // 40167 "coon"
    void Onsuftext2();           // 40278 "extrus2"
    void OnTdegp();              // 40134: degree elevation of the selected curves
    void OnVol();                // 40141: a volume from the selection
    // 40233: new sample counts of the selected surfaces after the "Smooth" dialog.
    void OnEditSmooth();
    // 40276: caps the surfaces' ends chosen in the "Cap" dialog, by its method ("Grid"
    // a patch over the boundary, "Polygon" a triangulation); regenerates either way.
    void OnModifySurfacecap();
    // 40222-40224: a deformation lattice of 2, 3 or 4 points a side around the selection.
    void OnTransform2Ffd();
    void OnTransform3Ffd();
    void OnTransform4Ffd();
    // 5107: the options sheet (grid and paper pages); OK marks the document modified.
    void OnToolCustom();
    // 5055: the online help page, whose address is the setting "Help/Online" (an
    // http or https address; anything else opens nothing).
    void OnHelpOnline();
    static constexpr const char* kOnlineHelpDefault = "https://toskzar.org/help/";
    static CString onlineHelpAddress();
    // Commands that exist in the menus and bars and do nothing.
    void OnToolOption();         // 5108
    void OnToolsLcolor();        // 5041
    void OnTblib();              // 5158
    void OnShape2dwired();       // 40179
    void OnShape3dwire();        // 40181
    void OnShapeflat();          // 40186
    void OnShapeflatedgeon();    // 40187
    void OnShapegourand();       // 40184
    void OnShapegourandedgeon(); // 40188
    void OnSolidbox();           // 40189
    void OnSolidcone();          // 40192
    void OnSolidcylinder();      // 40191
    void OnSolidrorus();         // 40194
    void OnSolidshpere();        // 40190
    void OnSolidwedge();         // 40193
    void OnSurafce2dsolid();     // 40170
    void OnSurface3dmesh();      // 40174
    void OnSurfacebox();         // 40165
    void OnSurfacedish();        // 40163
    void OnSurfacedome();        // 40169
    void OnSurfaceedge();        // 40173
    void OnSurfaceruled();       // 40176
    void OnSurfacesphere();      // 40171
    void OnSurfacespyramid();    // 40168
    void OnSurfacetorus();       // 40172
    void OnSurfacewedge();       // 40166
    void OnRender();             // 40201
    void OnRenderprefer();       // 40208
    void OnLight();              // 40202
    void OnFog();                // 40205
    void OnEditClear();          // 57632
    void OnModifyFloodfill();    // 40285
    // The dialogs of these commands, as the parameter dialogs above: the host shows
    // them, a view without one answers Cancel. openAddress hands an address to the
    // desktop's handler and answers whether it took it.
    virtual bool askThickness(CThickDFields& f);
    virtual bool askSmooth(CSmoothDFields& f);
    virtual bool askCap(CDlgCapFields& f);
    virtual bool askOptions();
    virtual bool openAddress(const CString& address);

    // ---- painting (zarViewPaint.cpp) ------------------------------------------------------
    // The screen paint regenerates the off-screen image when change is set and copies
    // it to the window; the print paint renders one page for the printer.
    void OnDraw(CDC* pDC) override;
    // The off-screen image; the figures' scan-line fill reads it.
    CBitmap* getBitmap() const { return bmp; }
    // The whole view window in screen coordinates.
    CRect getClientRect() const;
    // The part area (logical units of window) of the off-screen image painted again
    // and copied to window, a context of the view's window; the whole image where the
    // drawing cannot paint a part alone.
    void repaintArea(CDC* window, const CRect& area);

    // ---- size, scrolling and zoom (zarViewZoom.cpp) ---------------------------------------
    // Window creation: scroll bars with their start ranges and the one-minute timer.
    BOOL Create();
    void OnSize(UINT nType, int cx, int cy) override;
    void OnVScroll(UINT nSBCode, UINT nPos, void* pScrollBar) override;
    void OnHScroll(UINT nSBCode, UINT nPos, void* pScrollBar) override;
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    void OnEffectZoomin();
    void OnEffectZoomout();
    void OnFitpage();
    void OnNpage();

    // ---- page setup and printing (zarViewPrint.cpp) ----------------------------------------
    void OnPageSetup();
    // The two halves of Page Setup around its dialog, which the options sheet's paper
    // page shares: papersize preset from the page record and the drawing, and after OK
    // papersize's values made the scale, mapping mode, dimension units and fit flag.
    void presetPaper();
    void applyPaper();
    void OnPageSetup2(float paper_width, float paper_height);
    // Mapping mode map_mode, origins (0, 0); for a printer the page's mapping
    // (preparePage) and the one page (0, 0)-Sg in its units.
    void OnPrepareDC(CDC* dc, CPrintInfo* info = nullptr) override;
    // A printed page places its figures on a logical unit kPageFineness times finer
    // than the screen's (a thousandth of a millimetre, a ten-thousandth of an inch),
    // so that the points of its curves lie where the drawing has them to a small part
    // of the printer's dot; pens, dashes and letters keep their sizes on paper.
    static constexpr int kPageFineness = 100;
    // The page's mapping on dc: the fine unit of map_mode's kind, y upwards, origins
    // (0, 0), pens counted in the screen's unit.
    void preparePage(CDC* dc) const;
    BOOL OnPreparePrinting(CPrintInfo* info) override;
    void OnBeginPrinting(CDC* dc, CPrintInfo* info) override;
    void OnEndPrinting(CDC* dc, CPrintInfo* info) override;
    void OnPrint(CDC* dc, CPrintInfo* info) override;
    void OnFilePrintSetup();

    // ---- mouse (zarViewMouse.cpp press and release, zarViewMove.cpp move) ----------------
    // nFlags: MK_LBUTTON, MK_SHIFT, MK_CONTROL; point: device pixels of the viewport.
    // The press starts the current tool's operation on the drawing, the move draws its
    // rubber band or drags the selection, the release commits and repaints.
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;

    // ---- document and automation services (zarViewDoc.cpp) -------------------------------
    // kind is the 1-based filter index of the document's dialogs. Save: 1-3 native
    // versions 0-2 (the version stays in force), 4 DXF, 5 PNG, 6 JPEG, 7 BMP (an automation
    // save by suffix; the dialogs offer no BMP). Open: 1 native.
    // import: 1 native, 2 DXF. Other kinds touch no file and only redraw (Open, import).
    // File errors reach the caller as CFileException.
    void Save(int kind, CStdioFile& file);
    void Save(int kind, CFile& file);
    void Open(int kind, CFile& file);
    void import(int kind, CStdioFile& file);
    void import(int kind, CFile& file);
    // The automation edit object's selection and close of one figure, drawing the
    // selection marks on the view's own context (prepared once the view has its
    // mapping mode). A figure not in the drawing changes nothing.
    void Select(CFigure* figure, BYTE full);
    void Close(CFigure* figure);
    CPoint getpos() const { return pos; }
    BYTE getInit() const { return initOK; }
    // Regenerates and repaints the view (the layer bar calls it after a layer change).
    void update();
    // Timers the view serves: the autosave and the snap-marker clearing.
    static constexpr UINT kAutosaveTimer = 10;
    static constexpr UINT kSnapMarkerTimer = 2;
    static constexpr UINT kAutosaveElapse = 180000;  // ms
    // The autosave copy of this run: "temp000-XXXXXX.tkd" in the user's data folder
    // (readable by the user alone), named uniquely when first asked, so that every
    // running program keeps its own, whatever folder it started in and whatever its
    // process id. The run holds a lock on "temp000-XXXXXX.lock" beside it while it
    // lives. Empty when the data folder cannot be made.
    static constexpr const char* kAutosavePrefix = "temp000";
    static CString autosavePath();
    // The copies in the user's data folder that runs which did not end normally left
    // (nobody holds their lock), sorted by name; this run's own and those of programs
    // still running are not listed.
    static std::vector<CString> leftOverAutosaves();
    // Starts the three-minute autosave timer (the view's start-up calls it).
    void startAutosave();
    // Writes the drawing to the autosave file; a failure is reported to the user once
    // (until an autosave succeeds again) and answered false, never thrown.
    bool autosave();
    // Deletes the autosave copy this view wrote and the run's lock (a normal end of
    // the program); a copy left by a program that did not end normally stays for the
    // user.
    void removeAutosave();
    bool reportAutosaveFailure(const CString& target, const CString& reason);
    void OnTimer(UINT nIDEvent) override;
    // "Parser" from the command interpreter: data[0] the typed line, data[1] the
    // answer (CString*). The answer picks the tool; "command:" in the line resets it.
    void SendNotify(CString sender, void** data) override;
    BYTE autosaveFailed = 0;        // the last autosave failed and was reported
    BYTE autosaveWritten = 0;       // this view wrote the autosave copy

    // ---- keyboard and mouse extras (zarViewKeys.cpp) -----------------------------------
    // nChar: a virtual-key code (view/VirtualKeys.h); for OnChar the character code.
    // Keys step the camera under campad, camrot and camsw and nudge the selection under
    // select; Enter ends and Escape cancels the command line's command; characters
    // feed the text being typed under text. Points: device pixels of the viewport.
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnLButtonDblClk(UINT nFlags, CPoint point);
    void OnRButtonDown(UINT nFlags, CPoint pos);
    void OnRButtonDblClk(UINT nFlags, CPoint point);
    // The wheel steps the camera as the bars' line clicks do (Shift: across), and
    // with Ctrl zooms about the pointer; TRUE when it scrolled or zoomed.
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    // Ctrl with the wheel: zooms by the notches of zDelta about the drawing point under
    // the pointer (screen: the pointer in screen pixels), which stays where it is.
    BOOL zoomAtPointer(short zDelta, CPoint screen);
    void OnKillFocus(QWidget* pNewWnd);
    void OnSetFocus(QWidget* pOldWnd);
    BOOL IsSelected(const void* pDocItem) const;
    // The scroll keys as scroll-bar line and page clicks; 1 for a scroll key, else 0.
    BOOL KeyScroll(UINT nChar);
    // The context menu resource of the current tool: 320 select, 321 rotate, else 322.
    int contextMenuId() const;
    // Shows menu resource id at screen point (pixels) with the items' update state;
    // answers the chosen command id, 0 when nothing was chosen.
    virtual UINT trackPopupMenu(int id, CPoint screen);
    // The caret of text typing, in client pixels.
    void HideCaret() { m_caretShown = false; }
    void ShowCaret() { m_caretShown = true; }
    void SetCaretPos(CPoint p) { m_caretPos = p; }
    CPoint GetCaretPos() const { return m_caretPos; }
    bool caretShown() const { return m_caretShown; }

    // ---- start-up (zarViewInit.cpp) ------------------------------------------------------
    // The first update after a document is attached, run again after every new or
    // opened document: timers, observers, symbol library, layer list, sizes.
    void OnInitialUpdate();
    // The program around the view (not owned); null: none.
    void setHost(CViewHost* host) { m_host = host; }
    CViewHost* host() const { return m_host; }
    // Registers o with s unless it is registered already.
    static void registerOnce(CSubject& s, CObserver* o);
    // Leaves each observer once in s's list, at its first place.
    static void dropRepeatedObservers(CSubject& s);

    // ---- the image tool and the symbol library (zarViewImage.cpp, zarViewLibrary.cpp) ----
    // The dialog the image tool asks for its picture with; empty restores the file
    // dialog on the view's window.
    using PictureDialog = CImage::PictureDialog;
    static void setPictureDialog(PictureDialog dialog);
    // The image tool's release: completes the frame, asks for the picture, places it.
    void releaseImage(CDC* dc, CVector world);
    // What a drag of the library bar carries: the library's and the symbol's names,
    // "library\nsymbol".
    static constexpr const char* kSymbolMime = "application/x-toskzar-symbol";
    // The library tree listed again from the "Library" folder of the start directory.
    void libupdate();
    // Places symbol of library at point (client pixels), selected, with an undo
    // record; the tool becomes select.
    void draglib(CString& library, CString& symbol, CPoint point);
    // The files of the library folders (CDraw::libraryFolders) matching pattern, folder
    // by folder, each folder's in name order.
    static std::vector<CString> libraryFiles(const char* pattern);

    // Members, in declaration order.
    CPoint ptsPrevEnd;
    int32_t fPrevLine = 0;
    void* m_hCur = nullptr;
    UINT TMF = 0;
    CBitmap* bmp = nullptr;         // the off-screen image; owned
    CBitmap* oldbmp = nullptr;      // hmdc's bitmap before bmp; not owned
    CString strcurrPath;
    int32_t m_bpastenow = 0;
    UINT m_Dimselected = 0;
    UINT m_grouped = 0;
    UINT m_snapon = 0;
    UINT m_currentbtn = 0, m_undo = 0;
    BYTE change = 1;                // regenerate the image at the next paint
    BYTE bmpchange = 0;             // copy the image even if nothing was regenerated
    double xRes = 1.0, yRes = 1.0;  // print device units per logical unit
    BYTE isPrint = 0;               // a printed page is being rendered
    int32_t m_bGrid = 0;
    COLORREF m_gridColor = 0;
    int32_t m_bActive = 0, m_bBtnSelected = 0;
    BYTE initOK = 0;
    CSnap snap;
    void* obmap[3] = {nullptr, nullptr, nullptr};
    CDC* hmdc = nullptr;            // memory DC holding the image; owned
    CDC* hdc = nullptr;
    CPoint pos;                     // last mouse point, logical units
    BYTE pageset = 0;
    BYTE selT = 0;
    // The press took no undo snapshot of the selection (a break's point pick): the
    // first drag step of that press takes it, so a drag stays undoable.
    bool snapshotAtDrag = false;
    // A press opened an undo step that its release closes (CDraw::beginStep).
    bool m_pressStep = false;
    // The trim tool's press picked a cutting figure instead of cutting: its release
    // settles the selection as the selection tool's does.
    bool trimPicked = false;
    // The status bar shows why the last press picked nothing (a figure of another
    // layer under the pointer): the next press that needs no such word takes it back.
    bool m_layerWordShown = false;
    // The line tool's first click without a drag: the segment's start is set and the
    // band follows the pointer until the next click ends the segment.
    bool m_lineClick = false;
    bool m_linePressed = false;  // the line tool's press reached the view (not a double click's)
    CSize currentPosdev, currentPos, maxscrollPos, minscrollPos;
    CRect bn;
    SCROLLINFO* siv = nullptr;      // owned
    SCROLLINFO* sih = nullptr;      // owned
    CPoint pg;
    int32_t centy = 0, centx = 0;
    CSize pagerec, screenrec;
    BYTE zoom = 0;
    CRect inter;
    CRect scr;
    double zoomrat = 1.0;
    CSize zrec;
    BYTE isSaving = 0;
    // The view starts with the selection tool, so that every dispatch on the tool
    // finds a case from the first press on.
    MENU menu = select;
    SUBMENU submenu = nothing;
    MENU_EDIT menu_edit = null;
    BYTE snap_menu = 0;
    ZMODE zmode = zoomin;
    VECTORCONSTRAINT vectorconstraint_mode = vectorconstraint_item;
    POINTCONSTRAINT pointconstraint_mode = pointconstraint_item;
    FIGURECONSTRAINT figureconstraint_mode = symmetric;
    CMouse mouse;
    CPen pen;
    CBrush brush;
    CCPaperSize papersize;
    SCA m_mode;
    SELECTEDVIEW selectedview = front;
    SELECTEDPLANE selectedplane = pfront;
    // The camera dialog the camera-set tool fills (the shell sets it; not owned); null:
    // the view's own pick pair, which points the drawing's camera (cameraPick).
    CCameraPick* camdlg = nullptr;
    CCameraPick& cameraPick();

private:
    // Selects the tool; a circle or arc construction under way is abandoned.
    void setTool(MENU tool);
    // The current tool becomes tool (constructions under way are left as they are);
    // leaving point mode takes its node markers and lattices away.
    void changeMenu(MENU tool);
    // Abandons the circle and arc constructions under way (their click counters).
    void cancelConstructions();
    // The line tool's release: a drag ends its segment; a click starts one, and the
    // next click ends it and starts the next (zarViewMouse.cpp).
    void releaseLine(CDC* dc, CVector world);
    // Ends the line tool's clicks; true when a segment was under way.
    bool endLineClicks();
    // The tools whose press picks a figure under the pointer.
    static bool pickingTool(MENU tool, SUBMENU sub);
    // After such a press: tells in the status bar when the figure under the pointer
    // lies on a layer a click cannot pick, and takes the word back afterwards.
    void tellOtherLayer(CVector world);
    // The angular (align false) and polar (align true) copy commands (zarViewEdit.cpp).
    // A polar copy whose copies would lie on a figure (its rotation centre lies within
    // the figure's box) keeps its tool and waits for the press that picks the centre.
    void polarCopy(MENU tool, bool align);
    // That press: the copies of the dialog's values about the pressed point.
    void polarCopyAbout(CDC* dc, CVector centre);
    // The chamfer and fillet commands: the tool, then the length dialog.
    void chamferFillet(MENU tool, bool fillet);
    void paragraph(const char* key);
    void informationRecord();
    // Regeneration after a command changed the drawing's look: the drawing redraws and
    // the whole window is invalidated (zarViewStyle.cpp).
    void regenerate();
    void lineStyle(uint32_t style);
    void lineWidth(double width);
    void namedView(SELECTEDVIEW v, const char* name);
    void snapPlane(SELECTEDPLANE p, const char* name);
    // The surface commands (zarViewModel.cpp): the dialog, then the drawing's surface.
    void surfaceCommand(const char* kind, bool regenerates);
    // True when the selection holds the curves the surface kind needs and they give a
    // surface to see; otherwise the user is told what to select.
    bool surfaceSelectionFits(const char* kind) const;
    void lattice(const char* layout);
    // The print branch of OnDraw.
    void drawPage(CDC* pDC);
    // True when a shown figure is a shaded surface or a picture: the page is then drawn
    // as a picture.
    bool pageNeedsPicture() const;
    // The page with the figures' corner o (logical) at the printable area's corner,
    // page (logical units) wide and high: as the printer's strokes and letters, or as
    // one picture stretched onto the printer (physical: the printable area in pixels).
    void drawPageStrokes(CDC* pDC, CPoint o, CSize page);
    void drawPagePicture(CDC* pDC, CPoint o, CSize page, CSize physical);
    // A window context prepared by OnPrepareDC; release with ReleaseDC.
    CDC* preparedDC();
    // The client rectangle in logical units of dc, normalised.
    CRect logicalClient(CDC* dc);
    // The scroll size from the client and page rectangles, both normalised.
    void setScrollFromPage(CRect client, CRect page);
    void zoomByStep(double step);
    // A scroll-bar page click: the camera moves by the window's extent.
    void pageCamera(bool horizontal, bool forward);
    void centreScrollBoxes();

    // Qt's key, mouse, wheel and focus events as the handlers above (zarViewKeys.cpp).
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    // Symbols dropped from the library bar (zarViewLibrary.cpp).
    void enableSymbolDrops();
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    CViewHost* m_host = nullptr;  // not owned
    CPoint m_caretPos;            // client pixels
    bool m_caretShown = false;

    CDraw* m_objects = nullptr;  // the document's drawing; not owned
    CCameraPick m_cameraPick;    // the camera-set picks without a camera dialog
    // The confirmed "Choose Angle" values of a polar copy waiting for its centre.
    std::optional<CArrayAngleFields> m_polarPending;
};
