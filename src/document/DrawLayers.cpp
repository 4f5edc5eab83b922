// CDraw: the layers. veclayer holds them in display order; each figure keeps its own
// copy of its layer's record, matched by name, and the drawing copies a changed
// record into the figures. The layer bar's list shows the layers with an image each.
#include "document/Draw.h"

#include "document/ListCtrl.h"
#include "document/Memento.h"
#include "document/SelectionState.h"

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

// Makes layer at current. There is one active layer: every other record and the copy
// held by every figure on another layer lose on; the layer itself is shown, unlocked
// and on, and its figures take its record.
void makeCurrent(CDraw& d, int at)
{
    for (int i = 0; i < int(d.veclayer.size()); ++i)
        if (i != at)
            d.veclayer[size_t(i)].on = false;
    FLAYER& layer = d.veclayer[size_t(at)];
    layer.lock = false;
    layer.clear = false;
    layer.on = true;
    d.currlayer = layer;
    for (CFigure* f : d.fig) {
        if (!f)
            continue;
        FLAYER copy = onLayer(f, layer.name) ? layer : f->getLayer();
        if (!onLayer(f, layer.name))
            copy.on = false;
        f->setLayer(copy);
    }
    d.candraw = true;  // the layer may have been hidden
}

}  // namespace

void CDraw::initlayer(CListCtrl& tcl)
{
    laylist = &tcl;
    tcl.DeleteAllItems();
    // Each layer goes on top: the list shows the last layer first. The row shows
    // what the layer is: locked, hidden or shown (the current one is marked below);
    // a shown layer that is not current is stored with on cleared.
    for (const FLAYER& layer : veclayer)
        tcl.InsertItem(0, layer.name, layer.lock ? kImageLocked : layer.clear ? kImageOff : kImageOn);
    _tcl = &tcl;
    setcurlayer(tcl, currlayer.name);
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

    // Each figure leaves like a deleted one: recorded for undo, and dropped from the
    // selection and from every other list that names it.
    std::vector<CFigure*> doomed;
    for (CFigure* f : fig)
        if (onLayer(f, name))
            doomed.push_back(f);
    for (CFigure* f : doomed)
        removeFigure(f);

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
    makeCurrent(*this, at);
    for (int i = 0; i < tcl.GetItemCount(); ++i) {
        if (tcl.GetItemText(i) == txt)
            tcl.SetItemImage(i, kImageCurrent);
        else if (tcl.GetItemImage(i) == kImageCurrent)
            tcl.SetItemImage(i, kImageOn);
    }
}

void CDraw::setCurrentLayer(std::string& txt)
{
    const int at = findLayer(veclayer, CString(txt.c_str()));
    if (at >= 0)
        makeCurrent(*this, at);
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
