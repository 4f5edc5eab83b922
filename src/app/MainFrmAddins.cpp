// CMainFrame: the keyboard accelerators (the frame's table, the merge of add-in keys
// behind it and the shortcuts that carry it) and the other hooks an add-in would use:
// removing a command, finding a menu by its text, tool-tip texts, and the hand-over of
// the automation objects to a script host.
#include "app/MainFrm.h"

#include "app/Commands.h"
#include "app/ScriptObject.h"
#include "app/zarDoc.h"
#include "platform/Dispatch.h"
#include "platform/Variant.h"
#include "view/VirtualKeys.h"
#include "view/zarView.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QToolBar>

#include <algorithm>
#include <cstring>
#include <set>

// {53713A14-F4BC-4C2E-9CD4-DC585586942F}
const IID IID_IScriptObject = {0x53713A14, 0xF4BC, 0x4C2E, {0x9C, 0xD4, 0xDC, 0x58, 0x55, 0x86, 0x94, 0x2F}};

// ---- the accelerator table -----------------------------------------------------------------

void CMainFrame::buildAccelerators()
{
    // The frame's own keys: those its menus show after the tab, then help and context
    // help on F1 and Shift+F1.
    std::vector<ACCEL> own;
    for (const CommandText& t : commandTexts()) {
        const char* tab = std::strchr(t.menu, '\t');
        if (!tab)
            continue;
        if (const auto a = parseAccelerator(t.id, CString(tab + 1)))
            own.push_back(*a);
    }
    own.push_back({FVIRTKEY, WORD(VK_F1), WORD(ID_HELP)});
    own.push_back({FVIRTKEY | FSHIFT, WORD(VK_F1), WORD(ID_CONTEXT_HELP)});
    // The editing keys that no menu item shows: Delete deletes the selection, and the
    // older clipboard and undo keys stand beside Ctrl+C, Ctrl+X and Ctrl+Z.
    constexpr WORD kCopy = 57634, kCut = 57635, kUndo = 57643, kDelete = 5138;
    own.push_back({FVIRTKEY, WORD(VK_DELETE), kDelete});
    own.push_back({FVIRTKEY | FCONTROL, WORD(VK_INSERT), kCopy});
    own.push_back({FVIRTKEY | FSHIFT, WORD(VK_DELETE), kCut});
    own.push_back({FVIRTKEY | FALT, WORD(VK_BACK), kUndo});
    DestroyAcceleratorTable(m_hAccelTable);
    m_hAccelTable = CreateAcceleratorTable(own.data(), int(own.size()));
    rebuildShortcuts();
}

void CMainFrame::rebuildShortcuts()
{
    for (QShortcut* s : m_shortcuts)
        delete s;
    m_shortcuts.clear();
    // One shortcut per key: the first entry for a key is the one that answers it.
    std::set<std::pair<BYTE, WORD>> seen;
    const int n = CopyAcceleratorTable(m_hAccelTable, nullptr, 0);
    std::vector<ACCEL> entries(std::size_t(std::max(n, 0)));
    CopyAcceleratorTable(m_hAccelTable, entries.data(), n);
    for (const ACCEL& a : entries) {
        const BYTE modifiers = a.fVirt & (FSHIFT | FCONTROL | FALT);
        const QKeySequence keys = keySequenceOf(a);
        if (keys.isEmpty() || !seen.insert({modifiers, a.key}).second)
            continue;
        auto* s = new QShortcut(keys, this);
        s->setContext(Qt::WindowShortcut);
        const UINT id = a.cmd;
        connect(s, &QShortcut::activated, this, [this, id] {
            // A key of a command that is greyed at the moment does nothing, as its
            // menu item would.
            if (commandEnabled(id))
                OnCmdMsg(id);
        });
        m_shortcuts.push_back(s);
    }
}

UINT CMainFrame::TranslateAccelerator(BYTE modifiers, WORD key) const
{
    return findAccelerator(m_hAccelTable, modifiers, key);
}

bool CMainFrame::PFMergeAccelerator(HACCEL& hDestination, HACCEL hToMerge)
{
    const int nDest = CopyAcceleratorTable(hDestination, nullptr, 0);
    const int nMerge = CopyAcceleratorTable(hToMerge, nullptr, 0);
    if (nMerge <= 0)
        return false;
    std::vector<ACCEL> all(std::size_t(nDest + nMerge));
    CopyAcceleratorTable(hDestination, all.data(), nDest);
    CopyAcceleratorTable(hToMerge, all.data() + nDest, nMerge);
    DestroyAcceleratorTable(hDestination);
    hDestination = CreateAcceleratorTable(all.data(), int(all.size()));
    return true;
}

BOOL CMainFrame::LoadAditionalAccelerators()
{
    if (m_AcceleratorArray.empty())
        return TRUE;
    const std::vector<ACCEL> waiting = m_AcceleratorArray;
    HACCEL merged = CreateAcceleratorTable(waiting.data(), int(waiting.size()));
    if (PFMergeAccelerator(m_hAccelTable, merged))
        rebuildShortcuts();
    DestroyAcceleratorTable(merged);
    return TRUE;
}

BOOL CMainFrame::AddAccelerator(UINT iCommandID, CString strAccel)
{
    const auto a = parseAccelerator(iCommandID, strAccel);
    if (!a)
        return FALSE;
    m_AcceleratorArray.push_back(*a);
    return TRUE;
}

// ---- menus and toolbars --------------------------------------------------------------------

namespace {

// Removes the first item carrying the command from menu or the menus it opens.
bool removeByCommand(QMenu* menu, UINT id)
{
    for (QAction* a : menu->actions()) {
        if (QMenu* sub = a->menu()) {
            if (removeByCommand(sub, id))
                return true;
        } else if (!a->isSeparator() && a->data().isValid() && a->data().toUInt() == id) {
            menu->removeAction(a);
            return true;
        }
    }
    return false;
}

}  // namespace

BOOL CMainFrame::RemoveCommands(UINT iCommand)
{
    for (QAction* top : menuBar()->actions())
        if (QMenu* popup = top->menu())
            removeByCommand(popup, iCommand);
    QAction* a = commandAction(iCommand);
    if (!a)
        return TRUE;
    std::vector<QToolBar*> bars{m_wndToolBar};
    bars.insert(bars.end(), m_pAddinToolbarArray.begin(), m_pAddinToolbarArray.end());
    // The command's action serves other bars and menus as well: on these bars a hidden
    // stand-in takes its place, which keeps the button's position and stays hidden
    // whatever the bar's layout does.
    for (QToolBar* bar : bars) {
        if (!bar || !bar->actions().contains(a))
            continue;
        auto* hidden = new QAction(a->icon(), a->text(), bar);
        hidden->setData(a->data());
        hidden->setVisible(false);
        bar->insertAction(a, hidden);
        bar->removeAction(a);
    }
    return TRUE;
}

QMenu* CMainFrame::FindMenu(QWidget* pMenu, const CString& strMenuString)
{
    if (!pMenu)
        return nullptr;
    const QString wanted = QString::fromLocal8Bit(strMenuString.c_str());
    for (QAction* a : pMenu->actions())
        if (!a->isSeparator() && a->text() == wanted)
            return a->menu();
    return nullptr;
}

BOOL CMainFrame::GetToolText(QWidget*, UINT, CString&, CString&)
{
    return FALSE;
}

// Add-ins bind their own menu commands; the frame has nothing to do for them.
void CMainFrame::OnAddinMenuItems(UINT) {}
void CMainFrame::OnUpdateAddinMenuItems(CCmdUI*) {}

// ---- the script host -----------------------------------------------------------------------

void CMainFrame::setScriptObject(IScriptObject* host)
{
    if (host)
        host->AddRef();
    if (m_pScriptObject)
        m_pScriptObject->Release();
    m_pScriptObject = host;
}

void CMainFrame::InitObjects()
{
    CZarDoc* doc = GetActiveDocument();
    if (!doc)
        return;
    m_initObjectsResult = S_OK;
    try {
        auto hand = [this](const char* name, IDispatch* object) {
            if (!m_pScriptObject)
                throw CDispatchException(E_POINTER);
            const HRESULT hr = m_pScriptObject->AddObject(name, object);
            if (FAILED(hr))
                throw CDispatchException(hr, guidToString(IID_IScriptObject));
        };
        // A property of an automation object, handed over at once; the variant keeps
        // the one reference the read gave until the caller lets it go.
        auto read = [](CDispatchDriver& from, DISPID id) {
            CVariant v = from.GetProperty(id);
            IDispatch* p = nullptr;
            const HRESULT hr = variantTo(v, p);
            if (FAILED(hr))
                throw CDispatchException(hr);
            return v;
        };
        auto object = [](const CVariant& v) {
            IDispatch* p = nullptr;
            variantTo(v, p);
            return p;
        };
        IDispatch* self = doc->GetIDispatch(false);
        hand("document", self);
        CDispatchDriver document(self, false);
        const CVariant window = read(document, 1);
        hand("Window", object(window));
        const CVariant canvas = read(document, 2);
        hand("canvas", object(canvas));
        const CVariant utils = read(document, 3);
        hand("utils", object(utils));

        CDispatchDriver w(object(window), false);
        hand("camera", object(read(w, 2)));
        CDispatchDriver c(object(canvas), false);
        const CVariant drawing = read(c, 1);
        hand("drawing", object(drawing));
        hand("edit", object(read(c, 2)));
        hand("transform", object(read(c, 3)));
        hand("surface", object(read(c, 4)));
        hand("shape", object(read(c, 5)));
        CDispatchDriver u(object(utils), false);
        hand("vector", object(read(u, 1)));
        hand("collection", object(read(u, 2)));
        CDispatchDriver d(object(drawing), false);
        hand("drawingcollection", object(read(d, 1)));
    } catch (const CDispatchException&) {
        m_initObjectsResult = E_FAIL;
    }
}
