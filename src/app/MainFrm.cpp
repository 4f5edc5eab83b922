// CMainFrame: bar creation and docking, the bar toggles, the status clock, command
// routing and the closing of the main window.
#include "app/MainFrm.h"

#include "app/CameraDlg.h"
#include "app/ColourBar.h"
#include "app/CommandBar.h"
#include "app/ToolbarCustomize.h"
#include "app/Commands.h"
#include "app/Icons.h"
#include "app/InfoBar.h"
#include "app/LayerBar.h"
#include "app/LibraryBar.h"
#include "app/QtText.h"
#include "app/Splash.h"
#include "app/TipDialog.h"
#include "app/TextureBar.h"
#include "app/ScriptObject.h"
#include "app/zarDoc.h"
#include "document/Draw.h"
#include "document/ListCtrl.h"
#include "dxf/ParserDXF.h"
#include "platform/FileFind.h"
#include "platform/KeyLocks.h"
#include "platform/Message.h"
#include "platform/Settings.h"
#include "view/zarView.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>
#include <QUrl>
#include <QWhatsThis>

#include <algorithm>
#include <ctime>

namespace {

// No button has the id 0, so the same list can hold command ids and separators; makeToolBar tests
// for it before it asks action() for an id.
constexpr UINT kSep = 0;  // a separator in a button list

// The buttons of the standard toolbar, which its customisation offers again.
constexpr std::initializer_list<UINT> kStandardButtons = {57600, 57601, 57603, kSep, 57634, 57637,
                                                          57635, 57643, 57644, 5138,  kSep,  57609,
                                                          57607, kSep,  5133,  40273, 40275, 57664};

// The profile entry of the bar layout.
constexpr const char* kBarSection = "TosskZAR";
constexpr const char* kBarEntry = "BarState";

// The current local time in the format of strftime, in the user's locale.
QString localTime(const char* format)
{
    // localtime_r fills the caller's own struct instead of the C library's shared one. strftime
    // returns 0 when the text does not fit in the 128 bytes, and the buffer's contents are then
    // undefined, so the text is built from the returned length and comes out empty in that case.
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    char buf[128];
    const std::size_t n = std::strftime(buf, sizeof buf, format, &parts);
    return QString::fromLocal8Bit(buf, int(n));
}

// The item text of a command: its menu text, whose key after the tab the menu shows
// in its shortcut column (the key itself works through the accelerator table).
QString menuTextOf(const CommandText* t, UINT id)
{
    // An id without an entry in the command texts still gets a readable item: id 5999, if it had
    // none, would show as "Command 5999".
    if (!t)
        return QString("Command %1").arg(id);
    // A command with an empty menu text, such as one that exists as a button alone, is named by
    // its tip instead.
    return QString::fromLatin1(*t->menu ? t->menu : t->tip).trimmed();
}

// The names the lock-key panes show while their lock is on.
QString lockName(UINT indicator)
{
    // The empty name for other ids is also the test for "not a lock pane": InitStatusBar and
    // updateLockPanes both rely on it to tell the lock panes from the date and the time.
    switch (indicator) {
    case ID_INDICATOR_CAPS: return "CAP";
    case ID_INDICATOR_NUM: return "NUM";
    case ID_INDICATOR_SCRL: return "SCRL";
    default: return QString();
    }
}

}  // namespace

// ---- dialog bars -----------------------------------------------------------------------

CDialogBar::CDialogBar(UINT controlId, const QString& title, QWidget* parent) : QDockWidget(title, parent), m_id(controlId)
{
    // QMainWindow's saveState and restoreState match docks by object name. The name must therefore
    // be unique and stay the same between runs; a changed one makes the bar lose its place in a
    // stored layout.
    setObjectName(QString("DialogBar%1").arg(controlId));
    setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable | QDockWidget::DockWidgetClosable);
}

// The base bar only records what it is told: how many notifications came and the text of the last
// one. The second argument is ignored here.
void CDialogBar::SendNotify(CString message, void**)
{
    ++notifications;
    lastMessage = message;
}

// ---- creation --------------------------------------------------------------------------

CMainFrame::CMainFrame(CZarDoc* doc, QWidget* parent) : QMainWindow(parent), m_doc(doc)
{
    setWindowTitle("ToskZAR");
    m_view = new CZarView(this);
    // The links to the document are made both ways and the changed handler captures this frame,
    // which is why the destructor has to take the handler and the frame pointer back. Without a
    // document the view gets neither a drawing nor a host.
    if (m_doc) {
        m_view->setDrawing(m_doc->m_objects);
        m_view->setHost(this);
        m_doc->setFrame(this);
        m_doc->setChangedHandler([this] { documentChanged(); });
    }
    setCentralWidget(m_view);
    m_view->Create();
    m_view->viewport()->installEventFilter(this);
    m_view->installEventFilter(this);
    // The order of the next calls matters. OnCreate makes the bars, and with them many of the
    // shared actions, and fills m_toggles; buildMenus then reuses those actions and ends with
    // updateCommandUI, which reads m_toggles.
    OnCreate();
    buildMenus();
    buildAccelerators();
    // Lock keys pressed anywhere in the program show in their panes at once.
    qApp->installEventFilter(this);
    updateTitle();
    resize(1024, 768);
}

CMainFrame::~CMainFrame()
{
    // Deleting a toolbar also takes it off its parent's list of children, so QMainWindow's own
    // cleanup does not delete it a second time.
    for (QToolBar* bar : m_pAddinToolbarArray)
        delete bar;
    m_pAddinToolbarArray.clear();
    DestroyAcceleratorTable(m_hAccelTable);
    m_hAccelTable = nullptr;
    setScriptObject(nullptr);
    // The document can outlive the frame. Its handler would then call into a destroyed object, so
    // both links are cut here.
    if (m_doc) {
        m_doc->setChangedHandler({});
        m_doc->setFrame(nullptr);
    }
}

// Makes a toolbar from a list of command ids and enters it in m_toolBars, where barById searches
// by the controlId property. The object name, "ToolBar307" for control 307, is the key under which
// saveState keeps the bar, so it must stay unique and unchanged.
QToolBar* CMainFrame::makeToolBar(UINT controlId, const char* title, std::initializer_list<UINT> buttons, int buttonW,
                                  int buttonH)
{
    auto* bar = new QToolBar(QString::fromLatin1(title), this);
    bar->setObjectName(QString("ToolBar%1").arg(controlId));
    bar->setProperty("controlId", controlId);
    bar->setIconSize(QSize(buttonW, buttonH));
    for (UINT id : buttons) {
        if (id == kSep) {
            bar->addSeparator();
            continue;
        }
        QAction* a = action(id);
        // An action is shared by all the bars and menus that show its command, and so is its icon.
        // It is drawn once and then kept, except that a bar with buttons of another width draws it
        // anew: the 25 pixel bar replaces the icon wherever the same command appears.
        if (a->icon().isNull() || buttonW != 22)
            a->setIcon(commandIcon(id, buttonW, buttonH));
        bar->addAction(a);
    }
    m_toolBars.push_back(bar);
    return bar;
}

// setWidget hands the contents to the dock, which deletes them with itself. The bar is entered in
// m_dialogBars so that barById finds it by its control id.
CDialogBar* CMainFrame::makeDialogBar(UINT controlId, const char* title, Qt::DockWidgetAreas areas, QWidget* contents)
{
    auto* bar = new CDialogBar(controlId, QString::fromLatin1(title), this);
    bar->setAllowedAreas(areas);
    bar->setWidget(contents);
    m_dialogBars.push_back(bar);
    return bar;
}

// Works in stages that depend on each other: make the bars, dock them in the default layout, hide
// the optional ones, lay the stored layout over that, and then set up the status bar and the
// toggle table. Returns -1 when the status bar fails and 0 otherwise.
int CMainFrame::OnCreate()
{
    m_wndToolBar = makeToolBar(307, "Standard Bar", kStandardButtons);
    m_wndToolBar1 = makeToolBar(309, "Drawing Bar", {5030, 5032, 5034, 5038, 5040, 5047, kSep, 5000, 5137, 5043, 40143});
    m_wndZoomBar = makeToolBar(59392, "Zoom Bar", {5017, 5086, 5087, 5018, 40129, 40130, 40282, 40142});
    m_wndtransfill = makeToolBar(242, "Surface Editing 1 Bar", {40196, 40197, 40234, 40233});
    m_wndimensionBar = makeToolBar(312, "Dimension Bar", {5091, 5094, 5095, 5092, 5128, 5127, kSep, 5093, 5097, 5096});
    m_wndsnapingBar = makeToolBar(313, "Snapping Bar", {5027, 40218, 40219, 40220});
    // The magnet is a switch from the start: raised and pale while snapping is off,
    // pressed in colour while it is on.
    action(5027)->setCheckable(true);
    m_wndsnapoptionsBar =
        makeToolBar(267, "Snap Modes Bar", {40306, 5019, 5020, 5021, 5022, 5023, 5024, 5025, 5026}, 25, 25);
    m_cercToolBar = makeToolBar(315, "Circle Bar", {5077, 5076, 5081, 5078, 5080, 5079});
    m_tbselectToolBar = makeToolBar(316, "Modifying Bar",
                                    {5003, 5004, 5005, kSep, 5006, 5007, 5008, kSep, 5013, 5009, 5010, 5011, kSep, 5125,
                                     5126, 5161, 5084});
    m_tbrotateToolBar = makeToolBar(317, "Transformation Bar",
                                    {5045, 40268, kSep, 5064, 5102, 5129, 5059, kSep, 5060, 5061, 5101, 5062, kSep,
                                     5100, 5099});
    m_wndsurface = makeToolBar(227, "Create Surface Bar", {40133, 40136, 40278, 40279, 40135});
    m_wndcamera = makeToolBar(222, "View Bar",
                              {40147, kSep, 40148, 40149, 40150, 40151, 40152, 40160, 40159, 40158, 40156, kSep, 40142,
                               5018, 40235});
    text = makeToolBar(318, "Text Editing Bar", {5084, 40288, 40289, 40290, 40291, kSep, 40292, 40293, kSep, 40294});

    // Dialog bars. Their contents are filled by the bars' own classes; until then
    // each shows the controls the drawing and the view talk to.
    colorToolBar = new CColorD(this);
    // Bars built directly from their own class do not pass through makeDialogBar, so their areas
    // are set and they are pushed into m_dialogBars by hand; a bar left out of that list cannot be
    // found by barById.
    colorToolBar->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea | Qt::BottomDockWidgetArea);
    m_dialogBars.push_back(colorToolBar);
    auto* info = new CInfoBar(this);
    info->setAllowedAreas(Qt::TopDockWidgetArea | Qt::BottomDockWidgetArea);
    m_dialogBars.push_back(info);
    m_wndMyDialogBar = info;
    // The console is given a function instead of a pointer, so the parser is looked up when the
    // function is called. It yields null while there is no document or the document has no parser.
    auto* console = new CParseDlg(this, [this] { return m_doc ? m_doc->m_parser.get() : nullptr; });
    m_dialogBars.push_back(console);
    comd_dlg = console;
    auto* library = new CLibraryBar(this);
    library->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    // The library bar knows nothing of the drawing: its add and remove commands come back here and
    // go on to the document's objects through libraryCommand.
    library->onCommand = [this](UINT id, CTreeCtrl& t) { libraryCommand(id, t); };
    m_dialogBars.push_back(library);
    m_wndlibdia = library;
    auto* layers = new CLayerD(this);
    layers->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    m_dialogBars.push_back(layers);
    m_wndlaydia = layers;
    patternBar = new CPattern(this);
    patternBar->setAllowedAreas(Qt::AllDockWidgetAreas);
    m_dialogBars.push_back(patternBar);

    // Docking, in this order; the top bars take two rows.
    addToolBar(Qt::TopToolBarArea, m_wndToolBar);
    // Bars of one area line up in the order they are added, so moving one of these calls changes
    // the default layout. A stored layout, loaded below, overrides it.
    addToolBar(Qt::TopToolBarArea, m_wndToolBar1);
    addToolBar(Qt::TopToolBarArea, m_cercToolBar);
    addToolBar(Qt::TopToolBarArea, m_tbselectToolBar);
    addDockWidget(Qt::TopDockWidgetArea, m_wndMyDialogBar);
    // The transformation bar opens the second row: on the first it would push the
    // row past a screen of 1600 pixels and into the overflow chevron.
    addToolBarBreak(Qt::TopToolBarArea);
    addToolBar(Qt::TopToolBarArea, m_tbrotateToolBar);
    addToolBar(Qt::TopToolBarArea, m_wndtransfill);
    addToolBar(Qt::TopToolBarArea, m_wndcamera);
    addToolBar(Qt::TopToolBarArea, m_wndsurface);
    addToolBar(Qt::BottomToolBarArea, m_wndsnapoptionsBar);
    addToolBar(Qt::TopToolBarArea, m_wndimensionBar);
    addToolBar(Qt::BottomToolBarArea, m_wndsnapingBar);
    addDockWidget(Qt::BottomDockWidgetArea, colorToolBar);
    addDockWidget(Qt::RightDockWidgetArea, comd_dlg);
    addToolBar(Qt::BottomToolBarArea, m_wndZoomBar);
    addToolBar(Qt::TopToolBarArea, text);
    addDockWidget(Qt::RightDockWidgetArea, m_wndlibdia);
    addDockWidget(Qt::RightDockWidgetArea, m_wndlaydia);
    addDockWidget(Qt::BottomDockWidgetArea, patternBar);

    // Hidden until asked for.
    for (QWidget* bar : std::initializer_list<QWidget*>{text, m_wndlaydia, m_wndlibdia, m_wndsnapoptionsBar, comd_dlg,
                                                         m_wndcamera, m_wndsurface})
        bar->hide();

    // This has to follow the docking and the hiding above: restoreState places the bars that exist
    // by now, and can show or move them against the defaults. With nothing stored, the defaults
    // stand.
    LoadBarState();

    // Four entries are given, the message area at 0 and three lock panes, but the array has six:
    // InitStatusBar writes the date and the time into the two places after nSize, here 4 and 5. A
    // caller must leave that room.
    UINT indicators[6] = {0, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL, 0, 0};
    if (!InitStatusBar(indicators, 4, 60)) {
        TRACE("Failed to initialize Status Bar\n");
        return -1;
    }

    // Each row holds a command id, its bar, the flag that remembers whether the bar is shown, and
    // whether the flag is first matched to a visible bar (see applyToggle). Several ids may name
    // one bar; they must then share its flag, as 40121 and 5133 do, or the commands would work
    // against each other. frameCommand and frameUpdate both read this table, so a new row gives a
    // command its action and its check mark together.
    m_toggles = {
        {5148, m_wndToolBar, &menustd, false},       {5152, m_wndToolBar1, &menudrw, false},
        {40299, m_wndsurface, &menusurf, true},      {5150, m_tbselectToolBar, &menuedit, false},
        {5143, m_tbrotateToolBar, &menutrans, false}, {5151, text, &menutext, false},
        {40300, m_wndtransfill, &menultb, true},     {5145, m_wndimensionBar, &menudim, false},
        {40120, m_wndsnapingBar, &menusnp, false},   {5147, m_wndMyDialogBar, &menuinfo, false},
        {5159, m_wndlibdia, &menulib, true},         {40121, m_wndlaydia, &menulay, true},
        {40326, comd_dlg, &menucmd, true},           {5146, colorToolBar, &menucol, false},
        {40295, patternBar, &menupat, true},         {5144, m_wndZoomBar, &menuzoom, false},
        {40298, m_wndcamera, &menucam, true},        {5133, m_wndlaydia, &menulay, true},
        {40273, m_wndlibdia, &menulib, true},
        // The same toggles under the ids that no menu carries.
        {5109, m_wndMyDialogBar, &menuinfo, false},  {5111, m_wndimensionBar, &menudim, false},
        {5113, colorToolBar, &menucol, false},       {5114, m_tbrotateToolBar, &menutrans, false},
        {5139, m_tbselectToolBar, &menuedit, false},
    };
    CSplashWnd::ShowSplashScreen(this);
    return 0;
}

// Keeps one action per command id, made on first demand and owned by the frame. Since toolbars and
// menus share it, enabling or checking it in updateCommandUI changes all the places that show the
// command.
QAction* CMainFrame::action(UINT id)
{
    const auto it = m_actions.find(id);
    if (it != m_actions.end())
        return it->second;
    const CommandText* t = commandText(id);
    auto* a = new QAction(menuTextOf(t, id), this);
    if (t) {
        a->setToolTip(QString::fromLatin1(t->tip).trimmed());
        a->setStatusTip(QString::fromLatin1(t->prompt));
    }
    // The id travels with the action as data, from where eventFilter reads it back when a button
    // asks for its tip.
    a->setData(id);
    // A click in a menu or on a button arrives here and goes through the common routing of
    // OnCmdMsg, which also wraps it in an undo step.
    connect(a, &QAction::triggered, this, [this, id] { OnCmdMsg(id); });
    m_actions[id] = a;
    return a;
}

// Unlike action(), this only looks: an id nobody has asked for yet gives null and creates nothing.
// The customise dialog uses it as its lookup.
QAction* CMainFrame::commandAction(UINT id) const
{
    const auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

void CMainFrame::addCommand(QMenu* menu, UINT id)
{
    menu->addAction(action(id));
}

void CMainFrame::buildMenus()
{
    QMenuBar* bar = menuBar();
    m_fileMenu = bar->addMenu("&File");
    for (UINT id : {57600u, 57601u, 57603u, 57604u, 5136u})
        addCommand(m_fileMenu, id);
    m_fileMenu->addSeparator();
    for (UINT id : {57606u, 57609u, 57607u})
        addCommand(m_fileMenu, id);
    m_recentSeparator = m_fileMenu->addSeparator();
    for (int i = 0; i < kRecentFileCount; ++i) {
        // The position in m_recentActions is also the position in the document's recent list, on
        // which rebuildRecentFiles relies. The entries start without file names and are filled by
        // rebuildRecentFiles at the end of this method.
        QAction* a = action(ID_FILE_MRU_FILE1 + UINT(i));
        m_fileMenu->addAction(a);
        m_recentActions.push_back(a);
    }
    m_fileMenu->addSeparator();
    addCommand(m_fileMenu, ID_APP_EXIT);

    QMenu* edit = bar->addMenu("&Edit");
    // A 0 in this list and in the lists below stands for a separator and must not reach
    // addCommand, which would make a command of it.
    for (UINT id : {57643u, 57644u, 0u, 57635u, 57634u, 57637u, 5138u, 0u, 5133u, 40275u}) {
        if (id == 0)
            edit->addSeparator();
        else
            addCommand(edit, id);
    }

    QMenu* view = bar->addMenu("&View");
    for (UINT id : {5087u, 5086u, 5017u, 5018u, 0u, 40149u, 40147u, 40151u, 40235u}) {
        if (id == 0)
            view->addSeparator();
        else
            addCommand(view, id);
    }

    QMenu* draw = bar->addMenu("&Draw");
    for (UINT id : {5043u, 40143u, 0u, 5030u, 5034u, 5032u, 5038u, 5040u, 5076u, 5077u, 5081u, 5078u, 5080u, 5079u,
                    0u, 5000u, 5137u, 0u, 40225u, 40236u})
        if (id == 0)
            draw->addSeparator();
        else
            addCommand(draw, id);
    // Every dimension tool, also those without a button.
    QMenu* dims = draw->addMenu("Dime&nsion");
    for (UINT id : {5091u, 5094u, 5095u, 5092u, 5128u, 5127u, 0u, 5093u, 5097u, 5096u, 0u, 40308u, 40309u})
        if (id == 0)
            dims->addSeparator();
        else
            addCommand(dims, id);

    // The tools that cut, lengthen and join figures.
    QMenu* modify = bar->addMenu("Modif&y");
    for (UINT id : {5161u, 40281u, 40325u, 0u, 5125u, 5126u, 40340u})
        if (id == 0)
            modify->addSeparator();
        else
            addCommand(modify, id);

    // The menus of the selection's look, the camera, the surfaces and the modelling
    // commands; 0 is a separator.
    const auto fill = [this](QMenu* m, std::initializer_list<UINT> ids) {
        // Appends to whatever the menu already holds, so a menu can be filled in several calls
        // with submenus added between them.
        for (UINT id : ids)
            if (id == 0)
                m->addSeparator();
            else
                addCommand(m, id);
    };
    QMenu* style = bar->addMenu("&Style");
    fill(style->addMenu("Line Style"), {5042u, 5046u, 5044u, 5115u, 5116u, 5048u});
    fill(style->addMenu("Line Width"), {5051u, 5050u, 5052u, 5053u});
    QMenu* camera = bar->addMenu("&Camera");
    fill(camera, {40130u, 40142u, 0u, 40149u, 40150u, 40151u, 40152u, 40147u, 40148u, 40156u, 40158u, 40160u,
                  40159u, 0u, 40218u, 40219u, 40220u, 0u, 40235u, 40234u});
    fill(camera->addMenu("Shading"), {40179u, 40181u, 40186u, 40187u, 40184u, 40188u});
    fill(camera->addMenu("Rendering"), {40201u, 40208u, 40202u, 40205u});
    QMenu* surface = bar->addMenu("S&urface");
    fill(surface, {40133u, 40175u, 40135u, 40178u, 40136u, 40177u, 40138u, 40279u, 40167u, 40278u, 0u, 40141u,
                   40134u});
    fill(surface->addMenu("Solids"), {40189u, 40192u, 40191u, 40194u, 40190u, 40193u});
    fill(surface->addMenu("Surfaces"),
         {40170u, 40174u, 40165u, 40163u, 40169u, 40173u, 40176u, 40171u, 40168u, 40172u, 40166u});
    QMenu* modelling = bar->addMenu("&Modelling");
    // The 0 that ends this list and the 0 that starts the one after Lattice put a separator on
    // either side of that submenu.
    fill(modelling, {40143u, 0u, 5126u, 5125u, 0u, 40197u, 40233u, 40276u, 40285u, 0u});
    fill(modelling->addMenu("Lattice"), {40222u, 40223u, 40224u});
    fill(modelling, {0u, 5123u, 40275u, 57632u});

    QMenu* tools = bar->addMenu("&Tools");
    QMenu* bars = tools->addMenu("ToolBars");
    for (UINT id : {5148u, 5152u, 40299u, 5150u, 5143u, 5151u, 40300u, 5145u, 40120u, 5147u, 5159u, 40121u, 40326u,
                    5146u, 40295u, 5144u, 40298u, 59393u, 0u, 5154u})
        if (id == 0)
            bars->addSeparator();
        else
            addCommand(bars, id);
    // The dialogs of the settings and of the selection's look.
    for (UINT id : {40322u, 5053u, 40234u, 40197u, 5107u, 5108u, 5041u, 5158u})
        addCommand(tools, id);

    QMenu* help = bar->addMenu("&Help");
    addCommand(help, ID_HELP_FINDER);
    addCommand(help, 5055);
    addCommand(help, ID_HELP_TIPOFTHEDAY);
    help->addSeparator();
    addCommand(help, ID_APP_ABOUT);

    // findChildren searches the whole tree, so submenus are connected too, and the states are
    // worked out afresh just before a menu is seen. The loop has to stay after the last addMenu: a
    // menu added later would not be connected.
    for (QMenu* m : bar->findChildren<QMenu*>())
        connect(m, &QMenu::aboutToShow, this, [this] { updateCommandUI(); });
    rebuildRecentFiles();
    updateCommandUI();
}

// ---- status bar ------------------------------------------------------------------------

BOOL CMainFrame::InitStatusBar(UINT* pIndicators, int nSize, int nSeconds)
{
    // Pane numbers count the message area as 0. With nSize 4 the date becomes pane 4 and the time
    // pane 5, and both ids are written into the caller's array, which needs nSize + 2 entries.
    m_nDatePaneNo = nSize;
    pIndicators[nSize] = ID_INDICATOR_DATE;
    m_nTimePaneNo = nSize + 1;
    pIndicators[nSize + 1] = ID_INDICATOR_TIME;
    // The clock ticks once a second whatever the caller passes; OnCreate's 60 has no effect.
    // clockRunning checks for this same interval as 1000 milliseconds.
    nSeconds = 1;

    QStatusBar* bar = statusBar();
    bar->setObjectName("StatusBar59393");
    // The ids are copied because the caller's array is a local one, while updateLockPanes needs
    // them on each tick.
    m_indicators.assign(pIndicators, pIndicators + nSize + 2);
    // A second call starts over: the old labels are deleted, which also takes them out of the
    // status bar, before new ones are made.
    for (QLabel* l : m_panes)
        delete l;
    m_panes.clear();
    // No label is made for entry 0, the message area, so pane i is stored at m_panes[i - 1]. All
    // the pane methods below use this shift.
    for (int i = 1; i < nSize + 2; ++i) {
        auto* pane = new QLabel(bar);
        pane->setAlignment(Qt::AlignCenter);
        const QString name = lockName(m_indicators[size_t(i)]);
        if (!name.isEmpty()) {
            // A lock pane keeps the width of its name, shown or not.
            pane->setMinimumWidth(QFontMetrics(bar->font()).horizontalAdvance(name) + 8);
            pane->setText(name);
        }
        bar->addPermanentWidget(pane);
        m_panes.push_back(pane);
    }
    updateLockPanes();
    bar->showMessage("Ready");

    // The timer is made once and merely restarted by a later call, so its handler is never
    // connected twice.
    if (!m_clock) {
        m_clock = new QTimer(this);
        m_clock->setObjectName("StatusClock");
        // Besides the clock, each tick refreshes the lock panes and the command states, which
        // catches changes that reached the frame through no event of their own.
        connect(m_clock, &QTimer::timeout, this, [this] {
            OnUpdateDate();
            OnUpdateTime();
            updateLockPanes();
            updateCommandUI();
        });
    }
    m_clock->start(nSeconds * 1000);
    // Both panes are filled at once; otherwise they would stay empty until the first tick a second
    // later.
    OnUpdateDate();
    OnUpdateTime();
    return TRUE;
}

// Takes pane numbers from 1 up to the number of panes. Any other index, including 0 for the
// message area, is ignored.
void CMainFrame::setPaneText(int index, const QString& textValue)
{
    if (index < 1 || index > int(m_panes.size()))
        return;
    QLabel* pane = m_panes[size_t(index - 1)];
    pane->setEnabled(true);
    // The clock sets its panes every second: a text that is already shown, or one as
    // wide as the last, leaves the status bar's layout alone, so a tick repaints the
    // changed pane only.
    if (pane->text() == textValue)
        return;
    const QFontMetrics fm(statusBar()->font());
    const int width = fm.horizontalAdvance(textValue) + 8;
    // A minimum and a maximum that both equal the width mean that the pane is already fixed at it.
    // The extra 8 pixels keep the text off the pane's edges.
    if (pane->minimumWidth() != width || pane->maximumWidth() != width)
        pane->setFixedSize(width, pane->sizeHint().height());
    pane->setText(textValue);
}

void CMainFrame::updateLockPanes()
{
    // The state of the keys is read once for all panes, so they agree with each other. Panes
    // without a lock name, the date and the time, are passed over below.
    const LockKeyState s = lockKeyState();
    for (std::size_t i = 1; i < m_indicators.size() && i <= m_panes.size(); ++i) {
        const UINT id = m_indicators[i];
        const QString name = lockName(id);
        if (name.isEmpty())
            continue;
        // lockName accepts three ids, so whatever is neither CAPS nor NUM at this point is the
        // scroll lock.
        const bool on = id == ID_INDICATOR_CAPS ? s.caps : id == ID_INDICATOR_NUM ? s.num : s.scroll;
        QLabel* pane = m_panes[i - 1];
        // Not known: the name greyed, as a pane the program cannot keep up to date.
        pane->setText(!s.known || on ? name : QString());
        // A lock that is off leaves its pane enabled but empty, while an unknown state greys the
        // name; the two cases can thus be told apart on screen.
        pane->setEnabled(s.known);
    }
}

void CMainFrame::OnUpdateDate()
{
    // The year has two digits and the text ends in a space. It changes once a day, so on nearly
    // all ticks setPaneText finds the same text and returns early.
    setPaneText(m_nDatePaneNo, localTime("%A, %B %d, %y "));
}

void CMainFrame::OnUpdateTime()
{
    setPaneText(m_nTimePaneNo, localTime("%X"));
}

QString CMainFrame::paneText(int index) const
{
    // Pane 0 has no label: its text is the status bar's current message, and it is empty when no
    // message is shown.
    if (index == 0)
        return statusBar()->currentMessage();
    if (index < 1 || index > int(m_panes.size()))
        return QString();
    return m_panes[size_t(index - 1)]->text();
}

int CMainFrame::paneWidth(int index) const
{
    if (index < 1 || index > int(m_panes.size()))
        return 0;
    return m_panes[size_t(index - 1)]->width();
}

bool CMainFrame::paneEnabled(int index) const
{
    return index >= 1 && index <= int(m_panes.size()) && m_panes[size_t(index - 1)]->isEnabled();
}

bool CMainFrame::clockRunning() const
{
    // True only while the timer exists, is running and has the one second interval that
    // InitStatusBar sets.
    return m_clock && m_clock->isActive() && m_clock->interval() == 1000;
}

// ---- bars ------------------------------------------------------------------------------

QWidget* CMainFrame::barById(UINT id) const
{
    // The status bar is in neither list and has to be tested by itself. The others are searched by
    // control id, toolbars first, and null means that no bar has the id.
    if (id == ID_VIEW_STATUS_BAR)
        return statusBar();
    for (QToolBar* t : m_toolBars)
        if (t->property("controlId").toUInt() == id)
            return t;
    for (CDialogBar* d : m_dialogBars)
        if (d->controlId() == id)
            return d;
    return nullptr;
}

void CMainFrame::showBar(QWidget* bar, bool show)
{
    // A null bar is accepted and ignored, so callers may pass the result of a lookup straight on.
    if (bar)
        bar->setVisible(show);
}

// Flips the remembered flag and then makes the bar follow it. The flag, not the bar's visibility,
// decides the outcome, and frameUpdate shows the same flag as the check mark.
void CMainFrame::applyToggle(const BarToggle& t)
{
    // A stored layout can show a bar whose flag is still 0. Flipping that would give 1 and show a
    // bar that is already visible, so the command would seem dead; raising the flag first gives 1,
    // then 0, and the bar hides. isVisibleTo(this) answers for the bar itself, even while the
    // frame is hidden.
    if (t.synced && t.bar->isVisibleTo(this))
        *t.flag = 1;
    *t.flag = !*t.flag;
    showBar(t.bar, *t.flag != 0);
}

bool CMainFrame::frameCommand(UINT id)
{
    // The toggle table is asked first and the switch afterwards. True means that the command is
    // served, which stops the routing in command().
    for (const BarToggle& t : m_toggles)
        if (t.id == id) {
            applyToggle(t);
            return true;
        }
    switch (id) {
    case ID_VIEW_STATUS_BAR: showBar(statusBar(), !statusBar()->isVisibleTo(this)); return true;
    case 4010:
    case 4012:
        // For these commands the id is also the control id of the bar. The command counts as
        // served even when no such bar exists.
        if (QWidget* bar = barById(id))
            showBar(bar, !bar->isVisibleTo(this));
        return true;
    case ID_SHOW_TOOLBARS: {
        menushow = !menushow;
        if (!menushow)
            return true;
        const std::pair<QWidget*, BYTE*> all[] = {
            {m_wndToolBar1, &menudrw},    {m_wndZoomBar, &menuzoom},     {m_tbrotateToolBar, &menutrans},
            {m_wndToolBar, &menustd},     {m_tbselectToolBar, &menuedit}, {m_wndMyDialogBar, &menuinfo},
            {m_wndimensionBar, &menudim}, {colorToolBar, &menucol},      {statusBar(), &menustat},
            {m_wndsnapingBar, &menusnp},  {m_wndtransfill, &menultb},    {patternBar, &menupat},
            {text, &menutext},            {m_wndsurface, &menusurf},     {m_wndcamera, &menucam},
            {m_wndlaydia, &menulay},      {m_wndlibdia, &menulib},       {m_cercToolBar, &menucerc},
        };
        // After this loop each flag listed agrees with the visibility of its bar, and the single
        // toggles carry on from there.
        for (const auto& [bar, flag] : all) {
            *flag = !*flag;
            showBar(bar, *flag != 0);
        }
        return true;
    }
    case ID_HIDE_TOOLBARS: {
        menuhide = !menuhide;
        if (!menuhide)
            return true;
        const std::pair<QWidget*, BYTE*> all[] = {
            {m_wndToolBar1, &menudrw},    {m_wndZoomBar, &menuzoom},     {m_tbrotateToolBar, &menutrans},
            {m_wndToolBar, &menustd},     {m_tbselectToolBar, &menuedit}, {m_wndMyDialogBar, &menuinfo},
            {m_wndimensionBar, &menudim}, {colorToolBar, &menucol},      {m_wndtransfill, &menultb},
            {patternBar, &menupat},       {statusBar(), &menustat},      {text, &menutext},
            {m_wndsnapingBar, &menusnp},  {m_wndsurface, &menusurf},     {m_wndcamera, &menucam},
            {m_wndlaydia, &menulay},      {m_wndlibdia, &menulib},
        };
        for (const auto& [bar, flag] : all) {
            *flag = !*flag;
            showBar(bar, *flag != 0);
        }
        return true;
    }
    case ID_HELP_FINDER:
    case ID_HELP: OnHelpFinder(); return true;
    case ID_CONTEXT_HELP: QWhatsThis::enterWhatsThisMode(); return true;
    case ID_HELP_TIPOFTHEDAY: {
        CTipDlg dlg(this);
        dlg.exec();
        return true;
    }
    case ID_CUSTOMIZE: OnCustomize(); return true;
    default: return false;
    }
}

void CMainFrame::OnHelpFinder()
{
    // The page is only looked for and opened: the program shows no help window.
    CFileFind finder;
    // FindNextFile steps onto the next match and tells whether another follows it, so it has to
    // run before GetFilePath. The last match is still handled, because the loop tests the result
    // only after the body.
    for (bool more = finder.FindFile("zar.htm"); more;) {
        more = finder.FindNextFile();
        CFile page;
        if (page.Open(finder.GetFilePath().c_str(), CFile::modeRead | CFile::typeBinary))
            page.Close();
    }
}

void CMainFrame::OnCustomize()
{
    // The dialog gets the full default button list, separators included, so buttons taken off the
    // bar can be offered again. Their actions exist already, because OnCreate built the bar from
    // the same list.
    CToolBarCustomizeDlg dlg(m_wndToolBar, std::vector<UINT>(kStandardButtons),
                             [this](UINT id) { return commandAction(id); }, this);
    dlg.exec();
}

// The counterpart of frameCommand: returning true means that the frame serves the command, which
// keeps updateOne from greying it. A command added to frameCommand's switch needs a case here as
// well.
bool CMainFrame::frameUpdate(CCmdUI* ui)
{
    for (const BarToggle& t : m_toggles)
        if (t.id == ui->m_nID) {
            ui->SetCheck(*t.flag);
            return true;
        }
    switch (ui->m_nID) {
    // The status bar has no row in the toggle table, so its mark comes from whether it is shown,
    // as its command does.
    case ID_VIEW_STATUS_BAR: ui->SetCheck(statusBar()->isVisibleTo(this) ? 1 : 0); return true;
    case ID_SHOW_TOOLBARS: return true;
    case ID_HIDE_TOOLBARS: ui->SetCheck(menuhide); return true;
    case ID_HELP_FINDER:
    case ID_HELP:
    case ID_CONTEXT_HELP:
    case ID_CUSTOMIZE:
    case ID_HELP_TIPOFTHEDAY: return true;
    default: return false;
    }
}

// ---- command routing -------------------------------------------------------------------

bool CMainFrame::command(UINT id)
{
    // The document is asked first, then the frame, then the application's handler if one is set.
    // The first to return true ends the search. The view comes before all three, in OnCmdMsg.
    return (m_doc && m_doc->OnCmdMsg(id)) || frameCommand(id) || (m_appCommands && m_appCommands(id));
}

// The DXF writer of the drawing, which the view cannot reach itself. Figures the
// format cannot hold are told in the one box that tells how the save went.
bool CMainFrame::saveDXF(CDraw& drawing, CDC* dc, CStdioFile& file)
{
    // The notice replaces that of the previous save. The true returned says that the frame took
    // the request, not that the drawing was written without loss.
    m_exportNotice = drawing.saveDXF(dc, file);
    return true;
}

// The DXF reader of the drawing, which the view cannot reach itself. An import tells
// the user what it read and passed over when anything was left out; a library file
// only when it could not be read.
bool CMainFrame::importDXF(CDraw& drawing, CDC* dc, CStdioFile& file, bool block)
{
    CParserDxf reader;
    CString out;
    // The reader's running output goes into a local string and is dropped; what the user may see
    // is the summary in the result.
    const DxfImportResult r = reader.executeFile(drawing, dc, file, out, block);
    // With block set, as for library files, figures left out are passed over silently and only a
    // refused, empty or failed read is told. A normal import goes by needsAttention. The warning
    // icon marks a file that was refused or gave nothing, the information icon the rest.
    if (block ? (r.refused || r.nothingRead || r.parse != 0) : r.needsAttention)
        AfxMessageBox(r.summary.c_str(), MB_OK | (r.refused || r.nothingRead ? MB_ICONEXCLAMATION : MB_ICONINFORMATION));
    return true;
}

bool CMainFrame::OnCmdMsg(UINT id)
{
    // The tool in use is remembered so that a change can be noticed after the command; -1 stands
    // for no view.
    const int toolBefore = m_view ? int(m_view->menu) : -1;
    bool handled = false;
    {
        // A menu command, with the dialog it shows, is one undo step.
        const CUndoStep step(m_doc ? m_doc->m_objects : nullptr);
        // The view has the first chance, and the others are asked only if it declines. The
        // enclosing braces matter: the undo step ends at the closing one, before the prompt and
        // the queued update.
        handled = (m_view && m_view->OnCmdMsg(id)) || command(id);
    }
    // A command that chose a tool: its prompt tells what the tool waits for.
    if (m_view && int(m_view->menu) != toolBefore)
        if (const CommandText* t = commandText(id); t && *t->prompt) {
            // The prompt is kept together with the tool it belongs to. status() and event() put it
            // back after other messages, and followTool drops it once the tool has changed.
            m_toolPrompt = QString::fromLatin1(t->prompt);
            m_promptTool = int(m_view->menu);
            statusBar()->showMessage(m_toolPrompt);
        }
    // The frame may be closing now (Exit): the update comes from the event loop.
    if (!m_updatePending) {
        // One flag serves this method and eventFilter, so many commands and mouse releases within
        // one turn of the event loop cost a single update. With the frame as the timer's context,
        // the call is dropped if the frame is destroyed first.
        m_updatePending = true;
        QTimer::singleShot(0, this, [this] {
            m_updatePending = false;
            updateCommandUI();
            updateTitle();
        });
    }
    return handled;
}

// The update rules of view, document and frame for one command; a command nobody
// serves is greyed.
static void updateOne(CCmdUI& ui, CZarView* view, CZarDoc* doc, const std::function<bool(CCmdUI*)>& frame,
                      bool appServes)
{
    const UINT id = ui.m_nID;
    // A command that the view handles without having an update rule for it also counts as served,
    // and keeps the state its CCmdUI started with.
    const bool viewHas = view && (view->OnUpdateCmdUI(&ui) || view->hasCommandHandler(id));
    if (viewHas)
        return;
    // The about box and the tip of the day belong to the application, so they are enabled by this
    // line only when its command handler is set.
    const bool known = (doc && doc->OnUpdateCmdUI(&ui)) || frame(&ui) ||
                       ((id == ID_APP_ABOUT || id == ID_TIP_OF_THE_DAY) && appServes);
    if (!known)
        ui.Enable(false);
}

bool CMainFrame::commandEnabled(UINT id)
{
    // Applies the same rules as updateCommandUI to a temporary object, so the answer matches what
    // the menus would show while no action is changed.
    CCmdUI ui(id);
    updateOne(ui, m_view, m_doc, [this](CCmdUI* u) { return frameUpdate(u); }, bool(m_appCommands));
    return ui.m_enabled;
}

void CMainFrame::status(const CString& text)
{
    // An empty text means "back to normal": the waiting tool's prompt if there is one, else
    // "Ready". The parameter hides the toolbar pointer of the same name.
    if (!text.IsEmpty())
        statusBar()->showMessage(toQString(text));
    else
        statusBar()->showMessage(m_toolPrompt.isEmpty() ? QString("Ready") : m_toolPrompt);
}

void CMainFrame::followTool()
{
    // Nothing is done while no prompt is held (-1) or while its tool is still in use. If the
    // prompt was set for tool 7 and the view's tool is now 0, the prompt is cleared.
    // updateCommandUI calls this, so the clock brings it about within about a second even without
    // an event.
    if (m_promptTool < 0 || (m_view && int(m_view->menu) == m_promptTool))
        return;
    m_promptTool = -1;
    m_toolPrompt.clear();
    statusBar()->showMessage("Ready");
}

bool CMainFrame::event(QEvent* e)
{
    // Qt sends an empty status tip when the pointer leaves a menu item or a button, and
    // QMainWindow would answer it by clearing the message. The prompt is put back instead, and
    // true keeps the base class from handling the event.
    if (e->type() == QEvent::StatusTip && static_cast<QStatusTipEvent*>(e)->tip().isEmpty() &&
        !m_toolPrompt.isEmpty()) {
        statusBar()->showMessage(m_toolPrompt);
        return true;
    }
    return QMainWindow::event(e);
}

void CMainFrame::updateCommandUI()
{
    followTool();
    for (const auto& [id, a] : m_actions) {
        CCmdUI ui(id);
        // Each action gets a fresh CCmdUI, so no state carries over from one command to the next.
        updateOne(ui, m_view, m_doc, [this](CCmdUI* u) { return frameUpdate(u); }, bool(m_appCommands));
        a->setEnabled(ui.m_enabled);
        // Checkable is switched on when a rule first asks for a mark and is never switched off
        // here, so that the mark can later be removed again through setChecked.
        if (ui.m_check != 0 || ui.m_radio)
            a->setCheckable(true);
        // A click on a checkable action flips its mark by itself; this sets it to what the rule
        // says. setChecked does not emit triggered, so the command is not run again.
        if (a->isCheckable())
            a->setChecked(ui.m_check != 0);
    }
}

// ---- document --------------------------------------------------------------------------

void CMainFrame::InitialUpdateFrame()
{
    if (m_view)
        m_view->OnInitialUpdate();
    // The view starts with the snapping the user left on: its buttons show it from
    // the first moment, not from the next tick of the clock.
    updateCommandUI();
    documentChanged();
}

void CMainFrame::initLibrary(CDC* dc, const std::vector<CString>& dxfFiles, const std::vector<CString>& tkdFiles)
{
    // The member is held as a plain bar, so the cast finds the library's own interface. Without
    // it, a document or its drawing, nothing is loaded and nothing is told.
    auto* bar = dynamic_cast<CLibraryBar*>(m_wndlibdia);
    if (!bar || !m_doc || !m_doc->m_objects)
        return;
    CDraw& d = *m_doc->m_objects;
    d.Initlib(*bar);
    bar->showNewFileFolder(CDraw::newLibraryFolder());
    // All DXF libraries are read before the TKD ones, each group in the order given.
    for (const bool dxf : {true, false})
        for (const CString& path : dxf ? dxfFiles : tkdFiles) {
            // The try is inside the loop, so a file that cannot be opened or read is told to the
            // user and the remaining ones are still loaded.
            try {
                if (dxf) {
                    // The library's blocks are read first, then listed under its title.
                    CStdioFile f(path.c_str(), CFile::modeRead | CFile::typeText);
                    importDXF(d, dc, f, true);
                    // The same open file is handed on from the import, so f has to live until both
                    // calls are done.
                    d.InitlibDxf(*bar, f);
                    continue;
                }
                CFile f(path.c_str(), CFile::modeRead | CFile::typeBinary);
                d.InitlibTkd(*bar, f);
            } catch (const CFileException& e) {
                AfxMessageBox(e.m_message.c_str(), MB_OK | MB_ICONERROR);
            }
        }
}

void CMainFrame::libraryCommand(UINT id, CTreeCtrl& tree)
{
    if (!m_doc || !m_doc->m_objects)
        return;
    // Any id other than ID_LIB_ADD is taken as a removal, so a further library command needs its
    // own test before this one.
    if (id == CLibraryBar::ID_LIB_ADD)
        m_doc->m_objects->addobject(tree, nullptr);
    else
        m_doc->m_objects->removeobject(tree, nullptr);
}

CListCtrl* CMainFrame::layerList()
{
    auto* bar = dynamic_cast<CLayerD*>(m_wndlaydia);
    return bar ? &bar->m_liblist : nullptr;
}

void CMainFrame::execute(CString& input, CString& output)
{
    // Without a document or a parser the call does nothing and output keeps what the caller put in
    // it.
    if (m_doc && m_doc->m_parser)
        m_doc->m_parser->execute(input, output, nullptr);
}

CSubject* CMainFrame::parser()
{
    return m_doc ? m_doc->m_parser.get() : nullptr;
}

void CMainFrame::documentModified()
{
    if (m_doc)
        m_doc->SetModifiedFlag();
    if (m_view)
        m_view->update();
}

void CMainFrame::initObjects(CZarView&, CSubject* drawing)
{
    InitObjects();
    setInterestObject(drawing);
}

// The camera-set tool's picks go into the camera dialog once it exists.
void CMainFrame::initDialogs(CDraw& drawing)
{
    CDialogHost::initDialogs(drawing);
    if (m_view)
        m_view->camdlg = camdlg();
}

void CMainFrame::setInterestObject(CSubject* s)
{
    // Registers an observer with a subject unless it is registered already. setInterestObject can
    // therefore run again for the same view and drawing without the bars being entered twice, and
    // a null on either side is skipped.
    auto once = [](CSubject* subject, CObserver* observer) {
        if (!subject || !observer)
            return;
        const auto& known = observer->subjects();
        if (std::find(known.begin(), known.end(), subject) == known.end())
            subject->RegisterInterest(observer);
    };
    // The info bar and the console both observe two subjects: the view and the object passed in,
    // which initObjects gives as the drawing.
    once(m_view, m_wndMyDialogBar);
    once(s, m_wndMyDialogBar);
    once(m_view, comd_dlg);
    once(s, comd_dlg);
}

void CMainFrame::documentChanged()
{
    rebuildRecentFiles();
    updateTitle();
}

void CMainFrame::updateTitle()
{
    if (!m_doc)
        return;
    // "[*]" is Qt's place for the modified mark: setWindowModified shows an asterisk there or
    // leaves it blank. Without it in the title, the call below would have nowhere to put the mark.
    setWindowTitle(toQString(m_doc->GetTitle()) + "[*] - ToskZAR");
    setWindowModified(m_doc->seemsModified());
}

void CMainFrame::rebuildRecentFiles()
{
    if (!m_doc)
        return;
    const CRecentFileList& list = m_doc->recentFiles();
    bool any = false;
    for (int i = 0; i < int(m_recentActions.size()); ++i) {
        QAction* a = m_recentActions[size_t(i)];
        const CString path = list[i];
        // The entries are reused and not rebuilt; one without a path is hidden, and it reappears
        // when the list has a file for it.
        a->setVisible(!path.IsEmpty());
        // The entry for "plans/house.zar" at index 0 reads "&1 house.zar", so its digit is the
        // key, and the full path goes to the status bar. The file name is put in last, so a "%1"
        // inside it is not taken for a placeholder.
        a->setText(QString("&%1 %2").arg(i + 1).arg(QFileInfo(toQString(path)).fileName()));
        a->setStatusTip(toQString(path));
        any = any || !path.IsEmpty();
    }
    // With no recent files there is nothing for this separator to set apart, so it goes too.
    if (m_recentSeparator)
        m_recentSeparator->setVisible(any);
}

// ---- layout and closing ----------------------------------------------------------------

void CMainFrame::SaveBarState() const
{
    // saveState gives binary data while the profile entry is a text, hence the base64 form.
    // LoadBarState undoes it.
    WriteProfileString(kBarSection, kBarEntry, saveState().toBase64().constData());
}

bool CMainFrame::LoadBarState()
{
    // False means that nothing was stored or that Qt did not accept the data. OnCreate ignores the
    // answer.
    const CString stored = GetProfileString(kBarSection, kBarEntry, "");
    if (stored.IsEmpty())
        return false;
    return restoreState(QByteArray::fromBase64(QByteArray(stored.c_str())));
}

void CMainFrame::showAtStart()
{
    // Replaces the constructor's 1024 by 768, so the size kept for leaving the maximised state is
    // that of the screen's free area.
    if (const QScreen* s = screen())
        setGeometry(s->availableGeometry());
    showMaximized();
}

void CMainFrame::closeAsked()
{
    // For callers that have asked about saving themselves: the flag makes closeEvent skip its own
    // question. It has to be set before close(), which runs closeEvent directly.
    m_closeAsked = true;
    close();
}

void CMainFrame::closeWithoutSavingLayout()
{
    // Skips both the question about saving and the storing of the bar layout, so the layout of the
    // previous run stays in the profile.
    m_closingWithoutLayout = true;
    close();
}

void CMainFrame::closeEvent(QCloseEvent* e)
{
    // The document's own close (File > Exit) has asked about saving already, and a
    // window that was never shown has nobody to ask.
    if (!m_closeAsked && !m_closingWithoutLayout && m_doc && !m_doc->SaveModified()) {
        // The user chose not to close, so nothing else may happen: the clock keeps running and the
        // layout is not stored.
        e->ignore();
        return;
    }
    // A shown frame's bars and docks start the next run where they are now (a frame
    // never shown has no layout of the user's to keep).
    if (!m_closingWithoutLayout && isVisible())
        SaveBarState();
    // Both flags hold for one close. If they stayed set, a window that is shown and closed again
    // would not ask about saving.
    m_closeAsked = false;
    m_closingWithoutLayout = false;
    if (m_clock)
        m_clock->stop();
    // The m_closed callback below is queued on the application, not called here, so it runs after
    // this event has been dealt with and does not depend on the frame still existing.
    e->accept();
    if (m_closed)
        QTimer::singleShot(0, qApp, m_closed);
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* e)
{
    // Being installed on the application, this filter sees the events of all its widgets. The lock
    // state is read from the event loop and not here, so that the key has taken effect by then.
    if (e->type() == QEvent::KeyRelease || e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_CapsLock || key == Qt::Key_NumLock || key == Qt::Key_ScrollLock)
            QTimer::singleShot(0, this, [this] { updateLockPanes(); });
    }
    // A button's tip: an add-in's text first, else the command's own.
    if (e->type() == QEvent::ToolTip)
        if (auto* button = qobject_cast<QToolButton*>(watched); button && button->defaultAction() &&
                                                                 button->window() == this) {
            // The id comes from the data that action() stored. When GetToolText has no text, the
            // event goes on and Qt shows the action's own tip.
            CString tip, message;
            if (GetToolText(button, button->defaultAction()->data().toUInt(), tip, message)) {
                QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), QString::fromLocal8Bit(tip.c_str()),
                                   button);
                return true;
            }
        }
    // A dialog closed: the keys go to the drawing again, not to whatever held them
    // before it opened (a toolbar, the console), once no other dialog is up.
    if (e->type() == QEvent::Hide)
        if (auto* dialog = qobject_cast<QDialog*>(watched); dialog && dialog->isWindow())
            QTimer::singleShot(0, this, [this] {
                // These tests run in the queued call because the dialog still counts as active
                // while its Hide event is delivered. With another modal dialog open, the focus
                // stays there.
                if (isVisible() && !QApplication::activeModalWidget() && m_view)
                    m_view->setFocus(Qt::OtherFocusReason);
            });
    // What follows concerns the view alone; events of other objects leave here.
    if (watched != m_view && watched != m_view->viewport())
        return QMainWindow::eventFilter(watched, e);
    // An edit ends with a release of the mouse or a key: the title's modified mark and
    // the tool marks follow it once the view has handled the event.
    if ((e->type() == QEvent::MouseButtonRelease || e->type() == QEvent::KeyRelease) && !m_updatePending) {
        // An event of the view passes this filter twice, once for the application and once for the
        // view itself. The pending flag makes one update of the two, and it also covers one that
        // OnCmdMsg has queued.
        m_updatePending = true;
        QTimer::singleShot(0, this, [this] {
            m_updatePending = false;
            updateCommandUI();
            updateTitle();
        });
    }
    // The event is not consumed, so the view still gets it, and the update queued above runs after
    // that.
    return QMainWindow::eventFilter(watched, e);
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* e)
{
    // Anything with URLs is let in here; whether the first one is a local file is tested in
    // dropEvent.
    if (e->mimeData()->hasUrls())
        e->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* e)
{
    // Only the first of several dropped files is opened. A drop without a local file, or on a
    // frame without a document, is left unaccepted.
    const QList<QUrl> urls = e->mimeData()->urls();
    if (urls.isEmpty() || !urls.first().isLocalFile() || !m_doc)
        return;
    e->acceptProposedAction();
    // The URL's escaped bytes are the file's name as the file system stores it, also
    // where they are not valid UTF-8 (which toLocalFile would lose).
    const QByteArray name = QByteArray::fromPercentEncoding(urls.first().path(QUrl::FullyEncoded).toLatin1());
    // A path ending in "a%20b.zar" arrives here as "a b.zar", and "%E9" as the single byte E9. The
    // document's own open routine takes over from here.
    m_doc->OpenDocumentFile(name.constData());
}
