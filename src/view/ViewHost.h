// CViewHost: what the drawing view needs of the program around it and cannot reach
// itself, since the view lies below the application shell: the document's command
// interpreter, the main frame's hand-over of its bars, the layer and library bars,
// the light and camera dialogs and the commands the view does not serve. The shell
// implements it and hands it to the view (CZarView::setHost). Every member has a
// do-nothing default, so a view without a host (tests, an automation start) works.
#pragma once

#include "document/SnapPages.h"
#include "platform/CharFormat.h"
#include "platform/String.h"
#include "platform/Types.h"
#include "view/EditDialogs.h"

#include <functional>
#include <vector>

class CCPaperSize;
class CDC;
class CDraw;
class CListCtrl;
class CObserver;
class CStdioFile;
class CSubject;
class CView;
class CZarView;

class CViewHost {
public:
    virtual ~CViewHost() = default;

    // The document's command interpreter: runs one command line without a console
    // (CParser::execute(input, output, none)); output receives the answer.
    virtual void execute(CString& input, CString& output) { (void)input; (void)output; }
    // The interpreter as a subject, so that the view hears its "Parser" message; null
    // when there is none. The view registers with it once.
    virtual CSubject* parser() { return nullptr; }

    // The main frame's InitObjects and setInterestObject: the frame registers its
    // information bar and command console as observers of the view and of the
    // drawing. Runs at every initial update; the view then drops repeated entries
    // from both observer lists, so each observer hears each message once.
    virtual void initObjects(CZarView& view, CSubject* drawing) { (void)view; (void)drawing; }

    // The symbol library: empty the library bar's tree and give it its roots, then
    // read each block file ("Library/*.dxf", through the document's DXF reader) and
    // each drawing file ("Library/*.tkd") into it. The paths are relative to the
    // start directory, which is the current directory during the call, in name order.
    virtual void initLibrary(CDC* dc, const std::vector<CString>& dxfFiles, const std::vector<CString>& tkdFiles)
    {
        (void)dc;
        (void)dxfFiles;
        (void)tkdFiles;
    }

    // The layer bar's list control, which the drawing fills; null without a layer bar.
    virtual CListCtrl* layerList() { return nullptr; }

    // The light and camera dialogs: created once (modeless, owned by the main
    // window), with the drawing registered as an observer of both and the camera
    // dialog as an observer of the drawing. Runs at every initial update; register
    // with CZarView::registerOnce so a second run adds nobody twice.
    virtual void initDialogs(CDraw& drawing) { (void)drawing; }

    // A command the view has no handler for (a context-menu item): the document, the
    // main frame or the application serve it. False when nobody does.
    virtual bool command(UINT id) { (void)id; return false; }

    // The DXF export of the drawing into the open text file (CDraw::saveDXF, which
    // lives in the DXF library above the view). False when nobody can export: the
    // view then reports the save as failed. File exceptions pass to the caller.
    virtual bool saveDXF(CDraw& drawing, CDC* dc, CStdioFile& file)
    {
        (void)drawing;
        (void)dc;
        (void)file;
        return false;
    }

    // The DXF reader (in the DXF library above the view) reading the open text file
    // into the drawing: block false imports, block true reads a symbol library's
    // blocks. The reader tells the user what it could not read. False when there is no
    // reader: the view then reports the import as failed.
    virtual bool importDXF(CDraw& drawing, CDC* dc, CStdioFile& file, bool block)
    {
        (void)drawing;
        (void)dc;
        (void)file;
        (void)block;
        return false;
    }

    // ---- dialogs ------------------------------------------------------------------------
    // The modal parameter dialogs, preset from f: on OK f takes the entries and the
    // answer is true; on Cancel f is left as it was and the answer is false. Without
    // a host that shows them, every dialog answers Cancel.
    virtual bool askArrayAngle(CArrayAngleFields& f) { (void)f; return false; }     // "Choose Angle"
    virtual bool askRecArray(CRecArrayFields& f) { (void)f; return false; }         // "Rectangular array copy"
    virtual bool askNumCopy(CNumCopyFields& f) { (void)f; return false; }           // "Offset"
    virtual bool askChamfer(CChamfDFields& f) { (void)f; return false; }            // "Chamfer/Fillet Length"
    virtual bool askCustomWidth(CCustomWidthFields& f) { (void)f; return false; }   // "Custom Width"
    virtual bool askThickness(CThickDFields& f) { (void)f; return false; }          // "Thickness/Cap"
    virtual bool askSmooth(CSmoothDFields& f) { (void)f; return false; }            // "Smooth"
    virtual bool askCap(CDlgCapFields& f) { (void)f; return false; }                // "Cap"
    virtual bool askProperties(COBJEditFields& f) { (void)f; return false; }        // "Properties"

    // The snap settings sheet: load fills the pages (the settings vector grid, object,
    // polar) before the sheet shows; after OK store takes them back and the answer is
    // true. Cancel calls nothing more and answers false.
    virtual bool snapSettings(const std::function<void(SnapSettings&)>& load,
                              const std::function<void(SnapSettings&)>& store)
    {
        (void)load;
        (void)store;
        return false;
    }

    // The font dialog, preset from cf; on OK font, colour and cf take the choice.
    virtual bool chooseFont(LOGFONT& font, COLORREF& colour, CHARFORMAT& cf)
    {
        (void)font;
        (void)colour;
        (void)cf;
        return false;
    }

    // The modeless camera dialog: its values (null without one), which the view fills
    // from the drawing; showCamera shows them in the dialog, ties the dialog to view
    // for its regenerations and shows it. cameraPicked is the camera-set tool's call
    // after a click stored its point into the position (pv 0) or the target (pv 1): the
    // dialog turns to the other point and, with both picked, sends "Camera".
    virtual CCameraFields* cameraDialog() { return nullptr; }
    virtual void showCamera(CView* view) { (void)view; }
    virtual void cameraPicked() {}
    // The modeless light dialog, the same way.
    virtual CLightFields* lightDialog() { return nullptr; }
    virtual void showLight(CView* view) { (void)view; }

    // The modal transparency dialog: prepare registers the receivers of its
    // "Transparency" messages with the dialog's subject and ties it to the view
    // before the dialog shows.
    virtual void transparency(const std::function<void(CSubject&)>& prepare) { (void)prepare; }

    // The modal options sheet (the grid and paper pages), its grid page showing the
    // grid of drawing (none: the page's own start values) and its paper page the
    // values of paper (none: the template's), which OK writes back; true on OK.
    virtual bool optionsSheet(const CDraw* drawing, CCPaperSize* paper)
    {
        (void)drawing;
        (void)paper;
        return false;
    }
    // The document is marked modified and all its views are updated.
    virtual void documentModified() {}
    // A word to the user in the status bar (what a click could not do and why); an
    // empty text gives the bar back to what it showed for the tool.
    virtual void status(const CString& text) { (void)text; }
};
