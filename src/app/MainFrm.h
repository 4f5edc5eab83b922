// CMainFrame: the program's one main window around the drawing view. It builds the
// menus, the 13 toolbars and 6 dialog bars (each known by its control id), the
// status bar with its date and time panes, restores and saves the bars' layout in
// the profile, offers one show/hide command per bar, routes every command to the
// view, the document, itself and the application in that order, and registers the
// information bar and the command console as observers of the view and the drawing.
#pragma once

#include "figure/Observer.h"
#include "app/Accelerators.h"
#include "app/DialogHost.h"
#include "platform/String.h"
#include "platform/Types.h"
#include "platform/Unknown.h"

#include <QDockWidget>
#include <QMainWindow>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CCmdUI;
class CLayerListMirror;
class IScriptObject;
class CSubject;
class CTreeCtrl;
class CZarDoc;
class CZarView;
class QAction;
class QLabel;
class QMenu;
class QShortcut;
class QTimer;
class QToolBar;

// A bar built from a dialog: a dock widget known by its control id. It observes
// the subjects it is registered with and counts what it receives; the bars with
// contents of their own derive from it.
class CDialogBar : public QDockWidget, public CObserver {
public:
    CDialogBar(UINT controlId, const QString& title, QWidget* parent);
    UINT controlId() const { return m_id; }
    void SendNotify(CString message, void** data) override;

    int notifications = 0;  // messages received
    CString lastMessage;

private:
    UINT m_id;
};

class CMainFrame : public QMainWindow, public CDialogHost {
public:
    explicit CMainFrame(CZarDoc* doc, QWidget* parent = nullptr);
    ~CMainFrame() override;
    CMainFrame(const CMainFrame&) = delete;
    CMainFrame& operator=(const CMainFrame&) = delete;

    CZarView* GetActiveView() const { return m_view; }
    CZarDoc* GetActiveDocument() const { return m_doc; }

    // The view's update after a new or opened document, then the title.
    void InitialUpdateFrame();
    // Registers the information bar and the command console with the view and with s,
    // each once however often it is called.
    void setInterestObject(CSubject* s);

    // ---- what the view asks of the frame (CViewHost) ------------------------------------
    void initObjects(CZarView& view, CSubject* drawing) override;
    void initDialogs(CDraw& drawing) override;
    bool command(UINT id) override;
    CListCtrl* layerList() override;
    void initLibrary(CDC* dc, const std::vector<CString>& dxfFiles, const std::vector<CString>& tkdFiles) override;
    // The library bar's two buttons: add the selected groups to, or remove a symbol from, a library file.
    void libraryCommand(UINT id, CTreeCtrl& tree);
    bool saveDXF(CDraw& drawing, CDC* dc, CStdioFile& file) override;
    // What the last DXF export could not hold ("Not in the DXF file: ..."), empty when
    // it held everything; taken once, for the box that tells the export's outcome.
    std::string takeExportNotice() { return std::exchange(m_exportNotice, std::string()); }
    bool importDXF(CDraw& drawing, CDC* dc, CStdioFile& file, bool block) override;
    // The document's command interpreter: a run without a console (the view's Enter),
    // and the interpreter as the subject the view observes.
    void execute(CString& input, CString& output) override;
    CSubject* parser() override;
    // The options sheet's OK: the document is modified and the view shows it again.
    void documentModified() override;
    void status(const CString& text) override;

    // ---- bars ------------------------------------------------------------------------
    // The toolbar or dialog bar with that control id (59393 the status bar); null if none.
    QWidget* barById(UINT id) const;
    std::vector<QToolBar*> toolBars() const { return m_toolBars; }
    std::vector<CDialogBar*> dialogBars() const { return m_dialogBars; }
    // Appends the date and time panes to the nSize indicators and starts the clock.
    BOOL InitStatusBar(UINT* pIndicators, int nSize, int nSeconds);
    // The text and width (pixels) of status pane index; the message pane is 0.
    QString paneText(int index) const;
    int paneWidth(int index) const;
    // False when the pane shows its text greyed.
    bool paneEnabled(int index) const;
    // Sets the date or time pane to the current local time.
    void OnUpdateDate();
    void OnUpdateTime();
    bool clockRunning() const;

    // ---- commands --------------------------------------------------------------------
    // The menu and toolbar action of command id; null when the frame shows none.
    QAction* commandAction(UINT id) const;
    // Routes id to the view, the document, the frame and the application.
    bool OnCmdMsg(UINT id);
    // Applies the update rules of view, document and frame to every action, and keeps
    // the status bar's tool prompt to the tool the view has now.
    void updateCommandUI();
    // The prompt of the tool the user chose last, shown in the status bar while that
    // tool stays the view's; empty when the view has gone back to another tool.
    QString toolPrompt() const { return m_toolPrompt; }
    // Where the application answers its own commands (about box, tip of the day).
    void setAppCommandHandler(std::function<bool(UINT)> h) { m_appCommands = std::move(h); }
    QMenu* fileMenu() const { return m_fileMenu; }
    // Refreshes the recent-file entries of the File menu and the window title.
    void documentChanged();

    // ---- keyboard accelerators and add-in hooks (MainFrmAddins.cpp) ----------------------
    // Merges the accelerators waiting in m_AcceleratorArray behind the frame's own;
    // always TRUE. The program calls it once at start-up.
    BOOL LoadAditionalAccelerators();
    // hDestination takes its entries followed by those of hToMerge (the old table is
    // destroyed); false, with hDestination unchanged, when hToMerge has none.
    static bool PFMergeAccelerator(HACCEL& hDestination, HACCEL hToMerge);
    // Appends the entry of a shortcut text ("Ctrl+K") for the command; FALSE, with
    // nothing added, for a text that names no key or an unknown modifier.
    BOOL AddAccelerator(UINT iCommandID, CString strAccel);
    // Removes the command from every menu of the menu bar and hides its button on the
    // standard toolbar and the add-in toolbars.
    BOOL RemoveCommands(UINT iCommand);
    // The popup opened by the first item of pMenu (a menu or the menu bar) whose text
    // is strMenuString exactly, ampersands included; null when that item opens none or
    // no item has the text.
    static QMenu* FindMenu(QWidget* pMenu, const CString& strMenuString);
    // The tool-tip text an add-in gives for a control; FALSE: the command's own tip.
    BOOL GetToolText(QWidget* toolHandle, UINT nID, CString& strTipText, CString& strMessage);
    void OnAddinMenuItems(UINT nID);
    void OnUpdateAddinMenuItems(CCmdUI* pCmdUI);
    // Hands the document's automation objects by name to the script host; without a
    // host, or at the first refusal, it stops quietly (the result is lastInitObjects).
    void InitObjects();
    HRESULT lastInitObjects() const { return m_initObjectsResult; }
    // An add-in's script host (one reference kept; null: none, the program's case).
    void setScriptObject(IScriptObject* host);
    // The frame's accelerator table: the menus' keys, F1 and Shift+F1, then what was
    // merged. The command the first matching entry gives for a key; 0 when none.
    HACCEL acceleratorTable() const { return m_hAccelTable; }
    UINT TranslateAccelerator(BYTE modifiers, WORD key) const;

    std::vector<ACCEL> m_AcceleratorArray;        // waiting to be merged
    std::vector<QToolBar*> m_pAddinToolbarArray;  // owned; deleted with the frame

    // ---- help and the toolbar's customisation ---------------------------------------------
    // Help Topics: looks for the help page "zar.htm" in the current folder and, when it
    // is there, opens it for reading and closes it again.
    void OnHelpFinder();
    // The customisation dialog of the standard toolbar.
    void OnCustomize();
    // Shows the lock keys' state in their status panes: the name when the lock is on,
    // blank when off, greyed when the window system cannot tell.
    void updateLockPanes();

    // The start-up's show: maximised, over the working area of its screen even where
    // no window manager acts on the maximised state (a bare X server), so that every
    // bar finds room.
    void showAtStart();

    // ---- closing ---------------------------------------------------------------------
    // The document's close, which has asked about saving: the window goes, its bar
    // layout saved as every close saves it.
    void closeAsked();
    // A window that was never shown: it goes without a question and without saving
    // the bar layout.
    void closeWithoutSavingLayout();
    // Runs once the window has closed (the application then ends).
    void setClosedHandler(std::function<void()> h) { m_closed = std::move(h); }
    void SaveBarState() const;
    bool LoadBarState();

    // Bar check flags: the check mark of each bar's command and the visibility last
    // asked for through it.
    BYTE menustd = 0, menudrw = 0, menuzoom = 0, menutrans = 0, menuedit = 0, menutext = 0, menudim = 0,
         menusnp = 0, menuinfo = 0, menucol = 0, menulib = 0, menulay = 0, menucmd = 0, menupat = 0,
         menucam = 0, menusurf = 0, menultb = 0, menucerc = 0, menustat = 0, menushow = 0, menuhide = 0;
    int m_nDatePaneNo = 0;
    int m_nTimePaneNo = 0;

    // The bars, by the members' names.
    QToolBar* m_wndToolBar = nullptr;          // standard, 307
    QToolBar* m_wndToolBar1 = nullptr;         // drawing, 309
    QToolBar* m_wndZoomBar = nullptr;          // zoom and camera, 59392
    QToolBar* m_wndtransfill = nullptr;        // fill, 242
    QToolBar* m_wndimensionBar = nullptr;      // dimensions, 312
    QToolBar* m_wndsnapingBar = nullptr;       // snapping, 313
    QToolBar* m_wndsnapoptionsBar = nullptr;   // snap modes, 267
    QToolBar* m_cercToolBar = nullptr;         // circles, 315
    QToolBar* m_tbselectToolBar = nullptr;     // modifying, 316
    QToolBar* m_tbrotateToolBar = nullptr;     // transformation, 317
    QToolBar* m_wndsurface = nullptr;          // create surface, 227
    QToolBar* m_wndcamera = nullptr;           // views, 222
    QToolBar* text = nullptr;                  // text editing, 318
    CDialogBar* colorToolBar = nullptr;        // 4012
    CDialogBar* m_wndMyDialogBar = nullptr;    // information, 4011
    CDialogBar* comd_dlg = nullptr;            // command console, 113
    CDialogBar* m_wndlibdia = nullptr;         // library, 200
    CDialogBar* m_wndlaydia = nullptr;         // layer, 201
    CDialogBar* patternBar = nullptr;          // texture, 237

    static constexpr UINT kClockTimer = 4096;

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    // A status tip that ends (the pointer leaves a menu item) gives the bar back to the
    // tool prompt.
    bool event(QEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    std::string m_exportNotice;  // see takeExportNotice

    struct BarToggle {
        UINT id;
        QWidget* bar;
        BYTE* flag;
        bool synced;
    };

    int OnCreate();
    void buildMenus();
    QToolBar* makeToolBar(UINT controlId, const char* title, std::initializer_list<UINT> buttons,
                          int buttonW = 22, int buttonH = 19);
    CDialogBar* makeDialogBar(UINT controlId, const char* title, Qt::DockWidgetAreas areas, QWidget* contents);
    QAction* action(UINT id);
    void addCommand(QMenu* menu, UINT id);
    // The frame's own commands (bar toggles); false when it has none for id.
    bool frameCommand(UINT id);
    bool frameUpdate(CCmdUI* ui);
    void applyToggle(const BarToggle& t);
    static void showBar(QWidget* bar, bool show);
    void updateTitle();
    void rebuildRecentFiles();
    void setPaneText(int index, const QString& text);

    CZarDoc* m_doc;
    CZarView* m_view = nullptr;
    std::unique_ptr<CLayerListMirror> m_layerList;  // the layer bar's list as the drawing fills it
    std::vector<QToolBar*> m_toolBars;
    std::vector<CDialogBar*> m_dialogBars;
    std::vector<BarToggle> m_toggles;
    std::map<UINT, QAction*> m_actions;
    std::vector<QLabel*> m_panes;  // panes 1.. (the message pane is the bar's own)
    std::vector<UINT> m_indicators;
    QTimer* m_clock = nullptr;
    QMenu* m_fileMenu = nullptr;
    QAction* m_recentSeparator = nullptr;
    std::vector<QAction*> m_recentActions;
    std::function<bool(UINT)> m_appCommands;
    std::function<void()> m_closed;
    bool m_closeAsked = false;
    bool m_closingWithoutLayout = false;
    bool m_updatePending = false;
    // The tool prompt and the view's tool it belongs to (-1: none).
    QString m_toolPrompt;
    int m_promptTool = -1;
    void followTool();

    // Accelerators: the table and one shortcut per distinct key of it.
    void buildAccelerators();
    void rebuildShortcuts();
    bool commandEnabled(UINT id);
    HACCEL m_hAccelTable = nullptr;
    std::vector<QShortcut*> m_shortcuts;
    IScriptObject* m_pScriptObject = nullptr;
    HRESULT m_initObjectsResult = 0;
};
