// CZarDoc: the one document of the program. It owns the drawing object and runs
// the file commands around it (new, open, import, save with its six formats, the
// recent-file list); the files themselves are read and written by the drawing view's
// services. It is also the root of the automation interface ("Window", "Canvas",
// "Utils", "Quit").
#pragma once

#include "app/DigestFile.h"
#include "app/RecentFileList.h"
#include "platform/Dispatch.h"
#include "script/Auto.h"
#include "platform/String.h"
#include "platform/Types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class CCmdUI;
class CDraw;
class CFile;
class CMainFrame;
class CParser;
class CZarView;
class QTimer;

// The document's dispatch interface and the document class of the automation server.
extern const IID IID_IZar;
extern const CLSID CLSID_ZarDocument;

// What a file dialog of the document asks for: filters as (label, pattern), the
// 1-based filter chosen at the start and the default extension.
struct CFileDialogRequest {
    bool save = false;
    std::vector<std::pair<CString, CString>> filters;
    int filterIndex = 1;
    CString defaultExt = "tkd";
    // A save dialog's name as it will be written, for the name typed and the type
    // chosen (the type's suffix added); the dialog asks before it replaces that
    // file. Unset: the name as typed.
    std::function<CString(const CString& path, int filterIndex)> finalName;
};
// Shows the dialog; true on OK with the chosen path and 1-based filter index.
using FileDialogRunner = std::function<bool(const CFileDialogRequest&, CString& path, int& filterIndex)>;

class CZarDoc : public CCmdTarget {
public:
    CZarDoc();
    ~CZarDoc() override;

    // The frame whose view shows the drawing (null in an automation start).
    void setFrame(CMainFrame* frame) { m_frame = frame; }
    CMainFrame* frame() const { return m_frame; }
    CZarView* activeView() const;
    // The active view once its first update has run (null before: an automation start
    // whose window has not been shown).
    CZarView* shownView() const;

    // ---- the document's life -------------------------------------------------------
    // Empties the drawing and makes the document untitled.
    BOOL OnNewDocument();
    // Loads lpszPathName into the drawing; false (after the error was shown) when it
    // cannot be read.
    BOOL OnOpenDocument(const char* lpszPathName);
    // Writes the drawing: an empty path runs the save dialog. A native save to a
    // path makes it the document's path when bReplace; an export (DXF, PNG, JPEG)
    // writes the file and leaves the document's path and format alone.
    BOOL DoSave(const char* lpszPathName, BOOL bReplace = TRUE);
    // Asks whether to save unsaved changes; false when the user cancels (or the save
    // fails), so that the caller keeps the document.
    BOOL SaveModified();
    void OnCloseDocument();

    // ---- commands ---------------------------------------------------------------------
    void OnFileNew();
    void OnFileOpen();   // the open dialog, then OpenDocumentFile
    void OnFileSave();
    void OnFileSaveAs();
    void OnFileImport();
    void OnAppExit();
    // Opens a file after asking about unsaved changes (open dialog, recent files,
    // dropped files and the command line).
    BOOL OpenDocumentFile(const char* path);
    // Runs the document's handler of id; false when it has none.
    bool OnCmdMsg(UINT id);
    bool OnUpdateCmdUI(CCmdUI* ui);

    // ---- document state ----------------------------------------------------------------
    const CString& GetPathName() const { return m_path; }
    // The file name of the path, or "Untitled".
    CString GetTitle() const;
    void SetPathName(const CString& path, bool addToMRU = true);
    // Modified: set explicitly, or when the figures or layers differ from the last
    // new, open or save. Exact: when the change signals saw nothing it compares the
    // drawing's digest with the saved one (one streaming pass over every figure).
    bool IsModified();
    // The modified mark of the title, for every mouse and key event: what the
    // drawing's change signals (revision, figure list, undo histories, layer count)
    // tell since the last new, open or save, without visiting the figures. A change
    // they cannot see shows at the next IsModified.
    bool seemsModified();
    void SetModifiedFlag(bool modified = true);
    // Takes the current drawing as the saved state.
    void markClean();
    CRecentFileList& recentFiles() { return m_recent; }
    // How many times the drawing's contents were written out for the modified test
    // in this process (for tests that check that a click writes nothing).
    static uint64_t contentPasses();
    // Writes the figures and layers to f as the modified test reads them (counted
    // in contentPasses).
    void writeContent(CFile& f) const;
    // Runs when the path or the modified state may have changed (the frame's title).
    void setChangedHandler(std::function<void()> h) { m_changed = std::move(h); }

    static void setFileDialogRunner(FileDialogRunner runner);

    // ---- automation ------------------------------------------------------------------
    IDispatch* GetWindow();
    IDispatch* GetCanvas();
    IDispatch* GetUtils();
    void SetWindow(IDispatch*);
    void SetCanvas(IDispatch*);
    void SetUtils(IDispatch*);
    void Quit();
    // Runs for "Quit" when there is no main window (an automation start).
    void setQuitHandler(std::function<void()> h) { m_quit = std::move(h); }

    // Members, in declaration order.
    CDraw* m_objects = nullptr;  // the drawing; owned
    std::unique_ptr<CParser> m_parser;  // the command interpreter; owned, one for the document's life
    int exti = 3;                // format of a save to the known path: 1..3 native versions 0..2
    CZarAutoCanvas auto_canvas;
    CZarAutoWnd auto_wnd;
    CZarAutoUtils auto_utils;

    DECLARE_DISPATCH_MAP()

private:
    // The cheap change signals of the drawing, compared with their values at the
    // last new, open or save.
    struct EditMark {
        uint64_t revision = 0;
        std::size_t figures = 0;
        const void* lastFigure = nullptr;
        std::size_t undo = 0;
        std::size_t redo = 0;
        std::size_t layers = 0;
        bool operator==(const EditMark&) const = default;
    };
    EditMark editMark() const;
    // Whether now differs from the clean mark only by undo records that presses of
    // the selection tools make for the figures they select (no figure changed).
    bool onlySelectionRecords(const EditMark& now) const;
    // The length and hash of the figures and layers written out, streamed (no copy
    // is kept); invalid when they cannot be written (then the document counts as
    // modified).
    CContentDigest contentDigest() const;
    void changed();
    // Lets the automation objects reach this document's drawing and window.
    void installAutoHost();
    // Writes the drawing in format kind (1..7) to path through the view.
    void writeFile(const CString& path, int kind);

    CMainFrame* m_frame = nullptr;
    bool m_started = false;  // the first new document has run (the view can be touched)
    CString m_path;
    bool m_modified = false;
    CContentDigest m_cleanDigest;
    EditMark m_cleanMark;
    CRecentFileList m_recent;
    std::function<void()> m_changed;
    std::function<void()> m_quit;
    // The one redraw after automation calls changed the drawing, once no call came for
    // kIdleRedrawMs; made at the first such call.
    static constexpr int kIdleRedrawMs = 100;
    std::unique_ptr<QTimer> m_idleRedraw;
};
