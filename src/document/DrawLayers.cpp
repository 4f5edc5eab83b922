// CDraw: the layers. veclayer holds them in display order; each figure keeps its own
// copy of its layer's record, matched by name, and the drawing copies a changed
// record into the figures. The layer bar's list shows the layers with an image each.
#include "document/Draw.h"

#include "document/ListCtrl.h"
#include "document/Memento.h"
#include "document/SelectionState.h"

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// Images of the layer bar's image list.
constexpr int kImageOn = 0;
constexpr int kImageOff = 1;
constexpr int kImageCurrent = 2;
constexpr int kImageLocked = 3;
constexpr int kImageUnlocked = 4;

// Index of the first layer named name, or -1.
int findLayer(const std::vector<FLAYER>& layers, const CString& name)
{
    for (int i = 0; i < int(layers.size()); ++i)
        if (layers[size_t(i)].name == name)
            return i;
    return -1;
}

bool onLayer(const CFigure* f, const CString& name)
{
    return f && f->getLayer().name == name;
}

void setItemImages(CListCtrl& tcl, const CString& txt, int image)
{
    for (int i = 0; i < tcl.GetItemCount(); ++i)
        if (tcl.GetItemText(i) == txt)
            tcl.SetItemImage(i, image);
}

// Gives every figure on the layer a copy of its record.
void copyIntoFigures(std::vector<CFigure*>& figures, const FLAYER& layer)
{
    for (CFigure* f : figures) {
        if (!onLayer(f, layer.name))
            continue;
        FLAYER copy = layer;
        f->setLayer(copy);
    }
}

// Gives every figure the record of its layer (the first of its name): the current
// layer's figures take it as it stands, those of every other layer with on cleared,
// so that only the current layer's figures can be picked. A figure whose layer is
// not in the list keeps its record, with on cleared. Figures share a few records, so
// each distinct record is worked out once.
void followLayers(CDraw& d, int current)
{
    std::unordered_map<std::string, int> byName;
    for (int i = int(d.veclayer.size()); i-- > 0;)
        byName[d.veclayer[size_t(i)].name.toStdString()] = i;
    std::unordered_map<const FLAYER*, FLAYER> taken;
    for (CFigure* f : d.fig) {
        if (!f)
            continue;
        const FLAYER& own = f->getLayer();
        auto it = taken.find(&own);
        if (it == taken.end()) {
            const auto at = byName.find(own.name.toStdString());
            FLAYER copy = at == byName.end() ? own : d.veclayer[size_t(at->second)];
            if (at == byName.end() || at->second != current)
                copy.on = false;
            it = taken.emplace(&own, std::move(copy)).first;
        }
        FLAYER copy = it->second;
        f->setLayer(copy);
    }
}

// Makes layer at current. There is one active layer: every other record loses on;
// the layer itself is shown and on, and every figure takes its layer's record. A
// layer made current by the user is unlocked; with keepLock (a drawing read, an
// undone step) a locked layer stays locked and, as locking leaves it, off: none of
// its figures can be picked.
void makeCurrent(CDraw& d, int at, bool keepLock)
{
    for (int i = 0; i < int(d.veclayer.size()); ++i)
        if (i != at)
            d.veclayer[size_t(i)].on = false;
    FLAYER& layer = d.veclayer[size_t(at)];
    if (!keepLock)
        layer.lock = false;
    layer.clear = false;
    layer.on = !layer.lock;
    d.currlayer = layer;
    followLayers(d, at);
    d.candraw = true;  // the layer may have been hidden
}

// Marks the current layer's rows: locked or current; the row marked current before
// shows a shown layer again.
void markCurrentRows(CListCtrl& tcl, const CString& txt, int image)
{
    for (int i = 0; i < tcl.GetItemCount(); ++i) {
        if (tcl.GetItemText(i) == txt)
            tcl.SetItemImage(i, image);
        else if (tcl.GetItemImage(i) == kImageCurrent)
            tcl.SetItemImage(i, kImageOn);
    }
}

}  // namespace

void CDraw::initlayer(CListCtrl& tcl)
{
    laylist = &tcl;
    _tcl = &tcl;
    // The current layer as the drawing holds it: a lock read from a file stays.
    const int at = findLayer(veclayer, currlayer.name);
    if (at >= 0)
        makeCurrent(*this, at, true);
    showLayers(tcl);
}

void CDraw::showLayers(CListCtrl& tcl) const
{
    tcl.DeleteAllItems();
    // Each layer goes on top: the list shows the last layer first. The row shows
    // what the layer is: locked, hidden or shown, and the current one is marked.
    for (const FLAYER& layer : veclayer)
        tcl.InsertItem(0, layer.name, layer.lock ? kImageLocked : layer.clear ? kImageOff : kImageOn);
    if (findLayer(veclayer, currlayer.name) >= 0)
        markCurrentRows(tcl, currlayer.name, currlayer.lock ? kImageLocked : kImageCurrent);
}

void CDraw::resumeLayer(const CString& txt)
{
    const int at = findLayer(veclayer, txt);
    if (at >= 0)
        makeCurrent(*this, at, true);
}

void CDraw::layersReplaced(bool currentChanged)
{
    // The records are those of the drawing as it was, kept as they were. The figures
    // that leave or come back with the step hold their own records; those of the other
    // figures changed only if the step changed the current layer.
    if (currentChanged)
        followLayers(*this, findLayer(veclayer, currlayer.name));
    if (laylist)
        showLayers(*laylist);
    candraw = true;
}

std::size_t CDraw::figuresOnLayer(const CString& txt) const
{
    std::size_t n = 0;
    for (const CFigure* f : fig)
        n += onLayer(f, txt) ? 1 : 0;
    return n;
}

void CDraw::initlayer()
{
    if (laylist)
        initlayer(*laylist);
}

void CDraw::addlayer(CListCtrl& tcl, CString ltext)
{
    tcl.InsertItem(tcl.GetItemCount(), ltext, kImageOn);
    _tcl = &tcl;
    FLAYER layer;
    layer.name = ltext;
    layer.handle = 1;
    layer.on = true;
    layer.lock = false;
    layer.clear = false;
    layer.line_type = "";
    layer.line_color = 0;
    veclayer.push_back(layer);
}

int CDraw::moveSelectionToLayer(const CString& txt)
{
    const int at = findLayer(veclayer, txt);
    if (at < 0)
        return 0;
    FLAYER target = veclayer[size_t(at)];
    // Only the current layer's figures can be picked (its record is on).
    target.on = txt == currlayer.name && !target.lock;
    const std::size_t mark = undoList.size();
    int moved = 0;
    std::vector<CFigure*> kept;
    for (CFigure* f : vs) {
        if (!f)
            continue;
        if (!onLayer(f, txt)) {
            undoList.push("Memento", new CMemento(f));
            FLAYER copy = target;
            f->setLayer(copy);
            ++moved;
        }
        if (target.on)
            kept.push_back(f);
        else
            zar::document::showUnselected(f);
    }
    undoList.joinFrom(mark);
    vs = kept;
    candraw = true;
    return moved;
}

void CDraw::removelayer(CString& txt)
{
    const CString name = txt;  // txt may refer to a record about to go
    const int at = findLayer(veclayer, name);
    if (at < 0)
        return;
    // A drawing always keeps one layer for its new figures to go on.
    if (veclayer.size() == 1)
        return;

    // One step of the history: the layers as they were, then the figures leaving
    // as deleted ones do (each with its place, dropped from the selection and from
    // every other list that names it). Undo puts the figures back where they stood
    // and the layers as they were; redo takes both out again.
    const std::size_t mark = undoList.size();
    undoList.push("layers", std::make_unique<CAddedFigures>(std::vector<CFigure*>{}, veclayer, currlayer));
    std::vector<CFigure*> doomed;
    for (CFigure* f : fig)
        if (onLayer(f, name))
            doomed.push_back(f);
    removeFigures(doomed, &undoList, true, true);

    veclayer.erase(veclayer.begin() + at);
    candraw = true;

    // New figures must not go on a layer that no longer exists (they would never be
    // drawn): the first remaining layer becomes current.
    if (currlayer.name == name && findLayer(veclayer, name) < 0) {
        const CString next = veclayer.front().name;
        if (laylist) {
            setcurlayer(*laylist, next);
        } else {
            std::string s = next.toStdString();
            setCurrentLayer(s);
        }
    }
    undoList.joinFrom(mark);
}

void CDraw::uplayer(CString& txt)
{
    const int at = findLayer(veclayer, txt);
    if (at <= 0)
        return;
    std::swap(veclayer[size_t(at)], veclayer[size_t(at - 1)]);
    candraw = true;
}

void CDraw::downlayer(CString& txt)
{
    const int at = findLayer(veclayer, txt);
    if (at < 0 || at + 1 >= int(veclayer.size()))
        return;
    // One place toward the end, the mirror of uplayer.
    std::swap(veclayer[size_t(at)], veclayer[size_t(at + 1)]);
    candraw = true;
}

void CDraw::setclayer(CString name, int)
{
    const int at = findLayer(veclayer, name);
    if (at < 0)
        return;
    FLAYER& layer = veclayer[size_t(at)];
    layer.clear = !layer.clear;
    if (currlayer.name == layer.name)
        currlayer.clear = layer.clear;
    copyIntoFigures(fig, layer);
    // A hidden figure leaves the selection: no command may change what cannot be seen.
    if (layer.clear) {
        std::erase_if(vs, [&](CFigure* f) { return f && onLayer(f, layer.name); });
        for (CFigure* f : fig)
            if (f && onLayer(f, layer.name) && f->inselectedstate())
                zar::document::showUnselected(f);
    }
    candraw = true;
}

void CDraw::setcurlayer(CListCtrl& tcl, CString txt)
{
    const int at = findLayer(veclayer, txt);
    if (at < 0)
        return;
    makeCurrent(*this, at, false);
    markCurrentRows(tcl, txt, kImageCurrent);
}

void CDraw::setCurrentLayer(std::string& txt)
{
    const int at = findLayer(veclayer, CString(txt.c_str()));
    if (at >= 0)
        makeCurrent(*this, at, false);
}

void CDraw::lockcurlayer(CListCtrl& tcl, CString txt)
{
    const int at = findLayer(veclayer, txt);
    if (at < 0)
        return;
    FLAYER& layer = veclayer[size_t(at)];
    layer.clear = false;
    layer.on = false;
    layer.lock = true;
    currlayer = layer;
    copyIntoFigures(fig, layer);
    setItemImages(tcl, txt, kImageLocked);
    candraw = true;
}

void CDraw::unlockcurlayer(CListCtrl& tcl, CString txt)
{
    const int at = findLayer(veclayer, txt);
    if (at < 0)
        return;
    FLAYER& layer = veclayer[size_t(at)];
    layer.clear = false;
    layer.on = true;
    layer.lock = false;
    currlayer = layer;
    copyIntoFigures(fig, layer);
    setItemImages(tcl, txt, kImageUnlocked);
    candraw = true;
}
