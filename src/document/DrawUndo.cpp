// CDraw: undo and redo. Operations record a figure's state with an action name
// before (or, for creations, right after) they change the drawing; undo takes the
// newest record and acts by its name, redo takes back what undo did. The figure
// histories and the camera histories are separate.
#include "document/Draw.h"

#include "document/Memento.h"
#include "document/SelectionState.h"

#include <algorithm>
#include <memory>
#include <unordered_set>

namespace {

const char* const kImageName = "CImage";

bool listed(const std::vector<CFigure*>& fig, const CFigure* f)
{
    return f && std::find(fig.begin(), fig.end(), f) != fig.end();
}

// Undo and redo empty the selection, so no figure they touch may keep showing the
// handles of a selected state: a recorded state brings back the state the figure was
// in when it was recorded (mostly selected, as the tools record what they act on).
void unselect(CFigure* f)
{
    zar::document::showUnselected(f);
}

// m's figure restored to its recorded state, unselected.
void restore(CMemento& m)
{
    m.Restore();
    unselect(m.getF());
}

// The action names of the creations: "create" and the names of the interactive
// commits ("create line", "create circle", ...). "create update line" and "create
// update spline" name the extension of a figure that already existed.
bool isCreation(const CString& name)
{
    return name == "create" || name.Left(7) == "create ";
}

bool isUpdate(const CString& name)
{
    return name.Left(14) == "create update ";
}

// Every memento of h that recorded the figure m recorded now names to (a copy that
// takes the place of a deleted figure). A deleted figure is recognised by the key
// its mementos share, never by its freed address.
void repoint(const CHistory& h, const CMemento& m, CFigure* to)
{
    const uint64_t key = m.goneKey();
    const CFigure* old = m.getF();
    if (key == 0 && !old)
        return;
    for (const CUndoRecord& r : h.records()) {
        if (CAddedFigures* a = r.added(); a && key != 0)
            a->repoint(key, to);
        // A naming record without its memento has no key, and names old only while
        // old is alive.
        if (const CFigure* named = r.named(); named && (key != 0 || named != old))
            continue;
        CMemento* other = r.memento();
        if (!other || other == &m)
            continue;
        if (key != 0 ? other->goneKey() == key : other->getF() == old)
            other->setF(to);
    }
}

// The state f had before its newest recorded change: the newest record of h that
// holds a state of f.
const CFigure* previousState(const CHistory& h, const CFigure* f)
{
    const auto& v = h.records();
    for (auto it = v.rbegin(); it != v.rend(); ++it)
        if (const CMemento* m = it->madeMemento(); m && m->getF() == f && m->madeCopy())
            return m->madeCopy();
    return nullptr;
}

}  // namespace

// ---- recording ----------------------------------------------------------------------

void CDraw::forundo(CWnd*, CDC*)
{
    if (fit == 0)
        return;
    // One step for the whole selection: a drag moves every selected figure, and one
    // undo puts them all back.
    const std::size_t mark = undoList.size();
    for (CFigure* f : vs) {
        // The selection holds figures of the list; anything else is not touched.
        if (!listed(fig, f) || f->getName() == kImageName)
            continue;
        undoList.push("Memento", new CMemento(f));
    }
    undoList.joinFrom(mark);
}

void CDraw::forundo(int i, std::string t)
{
    if (i < 0 || i >= int(fig.size()) || !fig[i])
        return;
    if (fig[i]->getName() == kImageName)
        return;
    undoList.push(CString(t), new CMemento(fig[i]));
}

void CDraw::forundo(CFigure* f, std::string t)
{
    if (!f)
        return;
    for (int i = 0; i < int(fig.size()); ++i)
        if (fig[i] == f)
            forundo(i, t);
}

void CDraw::forundoc(CFigure* i, std::string t)
{
    if (!i || i->getName() == kImageName)
        return;
    undocList.push(CString(t), new CMemento(i));
}

// ---- figures added together ----------------------------------------------------------

void CDraw::beginAdding()
{
    m_adding = true;
    m_addingFrom = fig.size();
    m_layersBeforeAdding = veclayer;
    m_currentBeforeAdding = currlayer;
}

void CDraw::endAdding(const CString& name)
{
    if (!m_adding)
        return;
    m_adding = false;
    std::vector<CFigure*> added = addedSinceBegin();
    std::vector<FLAYER> before = std::move(m_layersBeforeAdding);
    m_layersBeforeAdding.clear();
    if (added.empty() && before.size() == veclayer.size())
        return;
    undoList.push(name, std::make_unique<CAddedFigures>(std::move(added), std::move(before), m_currentBeforeAdding));
}

std::vector<CFigure*> CDraw::addedSinceBegin() const
{
    if (m_addingFrom >= fig.size())
        return {};
    return std::vector<CFigure*>(fig.begin() + std::ptrdiff_t(m_addingFrom), fig.end());
}

void CDraw::cancelAdding()
{
    if (!m_adding)
        return;
    m_adding = false;
    // Taken out as an undo would, then deleted with the record that owns them.
    CAddedFigures gone(addedSinceBegin(), std::move(m_layersBeforeAdding), m_currentBeforeAdding);
    m_layersBeforeAdding.clear();
    takeOutAdded(gone);
}

CDraw::Checkpoint CDraw::checkpoint() const
{
    Checkpoint c;
    c.figures = fig.size();
    c.handles = vhan.size();
    c.undo = undoList.size();
    c.count = count;
    c.sfit = sfit;
    c.adding = m_adding;
    return c;
}

void CDraw::rollbackTo(const Checkpoint& mark)
{
    // An action of adding that the request began ends without a step.
    if (!mark.adding)
        cancelAdding();
    if (undoList.size() <= mark.undo && fig.size() <= mark.figures && vhan.size() <= mark.handles)
        return;  // nothing was changed: the selection stays
    for (CFigure* f : vs)
        unselect(f);
    vs.clear();
    // Newest first, as an undo of the request's records one by one would go.
    while (undoList.size() > mark.undo)
        undoRecord(false);
    // Figures appended without a record of their own (the record was what ran out).
    if (fig.size() > mark.figures) {
        CAddedFigures gone(std::vector<CFigure*>(fig.begin() + std::ptrdiff_t(mark.figures), fig.end()), veclayer,
                           currlayer);
        takeOutAdded(gone);
    }
    while (vhan.size() > mark.handles)
        vhan.pop_back();
    count = mark.count;
    sfit = mark.sfit;
    fit = int(fig.size());
    candraw = true;
    touch();
}

void CDraw::takeOutAdded(CAddedFigures& added)
{
    const std::unordered_set<const CFigure*> out(added.figures().begin(), added.figures().end());
    auto leaving = [&out](const CFigure* f) { return out.count(f) != 0; };
    const auto removed = std::erase_if(fig, leaving);
    fit = int(fig.size());
    count = count > int(removed) ? count - int(removed) : 0;
    // What forgetFigure drops one figure at a time, for all of them in one pass: the
    // figures stay alive (the record holds them), so the histories keep their pointers.
    std::erase_if(vs, leaving);
    std::erase_if(sfig, leaving);
    if (leaving(curr_fig))
        curr_fig = nullptr;
    if (leaving(snap_fig))
        snap_fig = nullptr;
    for (CFigure*& b : m_building)
        if (leaving(b))
            b = nullptr;
    auto picked = [&out](const std::pair<CFigure*, int>& p) { return out.count(p.first) != 0; };
    std::erase_if(m_pointPicks, picked);
    std::erase_if(m_edgePicks, picked);
    for (CFigure* g : fig)
        if (g && !g->extrasView().clipshape.empty())
            std::erase_if(g->extras().clipshape, leaving);
    m_index.listChanged();
    std::swap(veclayer, added.layers);
    std::swap(currlayer, added.current);
    added.owned = true;
    initlayer();
}

void CDraw::putBackAdded(CAddedFigures& added)
{
    for (CFigure* f : added.figures())
        if (f) {
            fig.push_back(f);
            ++count;
        }
    fit = int(fig.size());
    m_index.listChanged();
    std::swap(veclayer, added.layers);
    std::swap(currlayer, added.current);
    added.owned = false;
    initlayer();
}

// ---- the user's steps ------------------------------------------------------------------

void CDraw::beginStep()
{
    if (m_stepDepth++ == 0)
        m_stepStart = undoList.startStep();
}

void CDraw::endStep()
{
    if (m_stepDepth == 0 || --m_stepDepth > 0)
        return;
    const std::size_t from = std::min(m_stepStart, undoList.lowest());
    const auto& records = undoList.records();
    if (from < records.size()) {
        // Only recorded states, each still what its figure is: the step changed nothing.
        bool changed = false;
        for (std::size_t i = from; i < records.size() && !changed; ++i) {
            const CUndoRecord& r = records[i];
            changed = r.added() || r.name != "Memento" || !r.memento() || !r.memento()->unchanged();
        }
        if (changed)
            undoList.joinFrom(from);
        else
            while (undoList.size() > from)
                undoList.pop();
    }
    // A step that left records is a new command: what was undone before it is gone.
    dropStaleRedo();
}

void CDraw::dropStaleRedo()
{
    if (undoList.size() != m_undoSizeAtReplay)
        redoList.clear();
    m_undoSizeAtReplay = undoList.size();
}

// ---- figure undo and redo -------------------------------------------------------------

void CDraw::undo(std::string& /*cmd*/, bool rdo)
{
    dropStaleRedo();
    for (CFigure* f : vs)
        unselect(f);
    vs.clear();
    // The records a step holds go back newest first, and the reverses they leave on
    // the redo history make one step there.
    const std::size_t mark = redoList.size();
    for (bool more = true; more && !undoList.empty();) {
        more = undoList.topRecord().joined();
        undoRecord(rdo);
    }
    redoList.joinFrom(mark);
    m_undoSizeAtReplay = undoList.size();
}

void CDraw::undoRecord(bool rdo)
{
    CUndoRecord r = undoList.take();
    const std::unique_ptr<CMemento> m(r.memento());
    candraw = true;

    if (CAddedFigures* a = r.added()) {
        takeOutAdded(*a);
        if (rdo)
            redoList.push(r.name, r.takeAdded());
        return;
    }

    if (r.name == "delete") {
        if (!m)
            return;
        if (CFigure* f = m->getF(); listed(fig, f)) {
            // Recorded as removed but still in the list (an operation that changed it
            // in place): bring its state back where it is instead of doubling it.
            if (rdo)
                redoList.push("Memento", new CMemento(f));
            restore(*m);
            return;
        }
        CFigure* back = m->getM();
        if (!back)
            return;
        unselect(back);
        fig.push_back(back);
        fit = int(fig.size());
        m_index.appended(fig);
        repoint(undoList, *m, back);
        repoint(redoList, *m, back);
        if (rdo)
            redoList.push("create", new CMemento(back));
        ++count;
        return;
    }

    if (r.name == "Memento") {
        // A figure deleted since the record was made is not reached.
        if (!m || !listed(fig, m->getF()))
            return;
        if (rdo)
            redoList.push("Memento", new CMemento(m->getF()));
        restore(*m);
        return;
    }

    if (isUpdate(CString(r.name.str()))) {
        // The record holds the figure as the extension left it; its state before is
        // the one recorded last before this record.
        CFigure* f = m ? m->getF() : nullptr;
        if (!listed(fig, f))
            return;
        const CFigure* before = previousState(undoList, f);
        if (!before)
            return;
        if (rdo)
            redoList.push(r.name, new CMemento(f));
        f->copy(before);
        unselect(f);
        return;
    }

    if (isCreation(CString(r.name.str()))) {
        // With a memento the record names its figure: that one goes, wherever it is
        // in the list, and a figure that is gone already takes nothing else with it.
        // A bare "create" (file loads, the adding operations) takes the last figure.
        CFigure* f = nullptr;
        if (m)
            f = listed(fig, m->getF()) ? m->getF() : nullptr;
        else if (!fig.empty())
            f = fig.back();
        if (!f)
            return;
        // Recorded before the removal, so that the removal hands the redo memento
        // the deleted figure's key.
        if (rdo)
            redoList.push("delete", new CMemento(f));
        eraseFigure(f);
        if (count > 0)
            --count;
        return;
    }
    // Any other name ("Scale" and the like): the record goes, nothing changes.
}

void CDraw::redo(CDC* /*hdc*/, std::string& /*cmd*/)
{
    dropStaleRedo();
    for (CFigure* f : vs)
        unselect(f);
    vs.clear();
    const std::size_t mark = undoList.size();
    for (bool more = true; more && !redoList.empty();) {
        more = redoList.topRecord().joined();
        redoRecord();
    }
    undoList.joinFrom(mark);
    m_undoSizeAtReplay = undoList.size();
}

void CDraw::redoRecord()
{
    CUndoRecord r = redoList.take();
    const std::unique_ptr<CMemento> m(r.memento());
    if (CAddedFigures* a = r.added()) {
        candraw = true;
        putBackAdded(*a);
        undoList.push(r.name, r.takeAdded());
        return;
    }
    if (!m)
        return;
    candraw = true;

    if (r.name == "delete") {
        // An undone creation: the figure comes back at the end of the list.
        CFigure* back = m->getM();
        if (!back)
            return;
        unselect(back);
        fig.push_back(back);
        fit = int(fig.size());
        m_index.appended(fig);
        repoint(undoList, *m, back);
        repoint(redoList, *m, back);
        undoList.push("create", new CMemento(back));
        ++count;
        return;
    }

    if (r.name == "create") {
        // An undone deletion: the copy it brought back goes again.
        CFigure* f = m->getF();
        if (!listed(fig, f))
            return;
        undoList.push("delete", new CMemento(f));
        eraseFigure(f);
        if (count > 0)
            --count;
        return;
    }

    if (r.name == "Memento") {
        CFigure* f = m->getF();
        if (!listed(fig, f))
            return;
        undoList.push("Memento", new CMemento(f));
        restore(*m);
        return;
    }

    if (isUpdate(CString(r.name.str()))) {
        // The extension again; the undo record holds the extended state, as the
        // commit made it.
        CFigure* f = m->getF();
        if (!listed(fig, f))
            return;
        restore(*m);
        undoList.push(r.name, new CMemento(f));
    }
}

// ---- camera undo and redo ---------------------------------------------------------------

void CDraw::undoc(bool rdo)
{
    if (undocList.empty())
        return;
    const CUndoRecord r = undocList.take();
    const std::unique_ptr<CMemento> m(r.memento());
    if (!m || !m->getF())
        return;
    if (rdo)
        redocList.push(r.name, new CMemento(m->getF()));
    m->Restore();
    candraw = true;
}

void CDraw::redoc(CDC* /*hdc*/)
{
    if (redocList.empty())
        return;
    const CUndoRecord r = redocList.take();
    const std::unique_ptr<CMemento> m(r.memento());
    if (!m || !m->getF())
        return;
    undocList.push(r.name, new CMemento(m->getF()));
    m->Restore();
    candraw = true;
}
