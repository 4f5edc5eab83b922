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

// The figures of some that fig holds, found in one pass over fig.
template <typename Figures>
std::unordered_set<const CFigure*> listedOf(const std::vector<CFigure*>& fig, const Figures& some)
{
    std::unordered_set<const CFigure*> wanted;
    for (const CFigure* f : some)
        if (f)
            wanted.insert(f);
    std::unordered_set<const CFigure*> found;
    if (wanted.empty())
        return found;
    for (const CFigure* f : fig)
        if (wanted.count(f))
            found.insert(f);
    return found;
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

// Where the newest step of h begins: its records after the first are joined.
std::size_t stepStart(const CHistory& h)
{
    const auto& v = h.records();
    std::size_t i = v.size() - 1;
    while (i > 0 && v[i].joined())
        --i;
    return i;
}

// Whether two current layers are one with the same flags: the figures' records need
// not change when the current layer is put back as it is.
bool sameCurrent(const FLAYER& a, const FLAYER& b)
{
    return a.name == b.name && a.on == b.on && a.lock == b.lock && a.clear == b.clear;
}

// How replay takes a record: alone, or in a run of its kind.
enum class Run { alone, removal, restoral, state };

Run runOf(const CUndoRecord& r, bool undoing)
{
    if (r.added())
        return Run::alone;
    const CString name(r.name.str());
    if (name == "delete")
        return Run::restoral;
    if (name == "Memento")
        return Run::state;
    if (isUpdate(name))
        return Run::alone;
    // A creation names its figure (a bare one takes the last figure: alone).
    if ((undoing ? isCreation(name) : name == "create") && (r.named() || r.madeMemento()))
        return Run::removal;
    return Run::alone;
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
    // The selection holds figures of the list; anything else is not touched. The list
    // is read once for all of them.
    const std::unordered_set<const CFigure*> inList = listedOf(fig, vs);
    for (CFigure* f : vs) {
        if (!inList.count(f) || f->getName() == kImageName)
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
    auto* m = new CMemento(fig[i]);
    // A deletion keeps where the figure stands, which its removal right after leaves.
    if (t == "delete")
        m->setPlace(std::size_t(i));
    undoList.push(CString(t), m);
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
    if (undoList.size() > mark.undo)
        replay(undoList, nullptr, mark.undo, true);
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
    if (added.figures().empty()) {
        // A record of the layers alone (a removed layer): no figure to take out.
        const bool changed = !sameCurrent(currlayer, added.current);
        std::swap(veclayer, added.layers);
        std::swap(currlayer, added.current);
        added.owned = true;
        layersReplaced(changed);
        return;
    }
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
    const bool changed = !sameCurrent(currlayer, added.current);
    std::swap(veclayer, added.layers);
    std::swap(currlayer, added.current);
    added.owned = true;
    layersReplaced(changed);
}

void CDraw::putBackAdded(CAddedFigures& added)
{
    for (CFigure* f : added.figures())
        if (f) {
            fig.push_back(f);
            ++count;
        }
    fit = int(fig.size());
    if (!added.figures().empty())
        m_index.listChanged();
    const bool changed = !sameCurrent(currlayer, added.current);
    std::swap(veclayer, added.layers);
    std::swap(currlayer, added.current);
    added.owned = false;
    layersReplaced(changed);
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
    if (!undoList.empty())
        replay(undoList, rdo ? &redoList : nullptr, stepStart(undoList), true);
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
    if (!redoList.empty())
        replay(redoList, &undoList, stepStart(redoList), false);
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

// ---- runs of records --------------------------------------------------------------------

void CDraw::replay(CHistory& from, CHistory* to, std::size_t stop, bool undoing)
{
    while (from.size() > stop) {
        const auto& records = from.records();
        const Run kind = runOf(records.back(), undoing);
        if (kind == Run::alone) {
            if (undoing)
                undoRecord(to != nullptr);
            else
                redoRecord();
            continue;
        }
        std::size_t first = records.size() - 1;
        while (first > stop && runOf(records[first - 1], undoing) == kind)
            --first;
        std::vector<CUndoRecord> run = from.takeFrom(first);
        candraw = true;
        if (kind == Run::removal)
            replayRemovals(run, to);
        else if (kind == Run::restoral)
            replayRestorals(run, to, undoing);
        else
            replayStates(run, to);
        // The run's mementos were handed over with it.
        for (CUndoRecord& r : run)
            delete r.madeMemento();
    }
}

void CDraw::replayRemovals(std::vector<CUndoRecord>& run, CHistory* to)
{
    // The figures the records name, newest first; one that is gone already takes
    // nothing else with it. The reverses are recorded before the removal, so that the
    // removal hands their mementos the figures' keys.
    std::vector<CFigure*> named;
    named.reserve(run.size());
    for (auto it = run.rbegin(); it != run.rend(); ++it) {
        if (CFigure* f = it->named())
            named.push_back(f);
        else if (const CMemento* m = it->madeMemento(); m && m->getF())
            named.push_back(m->getF());
    }
    const std::size_t removed = removeFigures(named, to);
    count = count > int(removed) ? count - int(removed) : 0;
}

void CDraw::replayRestorals(std::vector<CUndoRecord>& run, CHistory* to, bool undoing)
{
    struct Back {
        CFigure* fig;
        uint32_t place;
        uint64_t key;
        const CFigure* old;  // the memento's figure when it has no key
    };
    // Newest first, as the records go one by one.
    std::vector<Back> back;
    back.reserve(run.size());
    for (auto it = run.rbegin(); it != run.rend(); ++it) {
        CMemento* m = it->memento();
        if (!m)
            continue;
        if (CFigure* f = m->getF(); undoing && listed(fig, f)) {
            // Recorded as removed but still in the list (an operation that changed it
            // in place): its state comes back where it is instead of doubling it.
            if (to)
                to->push("Memento", new CMemento(f));
            restore(*m);
            continue;
        }
        // The record goes with the run: its recorded state itself comes back.
        CFigure* copy = m->takeM();
        if (!copy)
            continue;
        unselect(copy);
        back.push_back({copy, m->place(), m->goneKey(), m->getF()});
    }
    if (back.empty())
        return;

    // Each figure goes back to its place, counted as the removals counted it: oldest
    // removal first, each after those before it. Places that rise along the run (the
    // removals of one pass, in list order) give the final positions at once, and the
    // list is merged with them in one pass; any other run goes back one at a time.
    bool rising = true;
    for (std::size_t j = back.size(); j-- > 0;) {
        const uint32_t p = back[j].place;
        if (p == CMemento::kNoPlace || (j + 1 < back.size() && p < back[j + 1].place)) {
            rising = false;
            break;
        }
    }
    if (rising) {
        std::vector<CFigure*> merged;
        merged.reserve(fig.size() + back.size());
        std::size_t src = 0, k = back.size(), out = 0;
        while (src < fig.size() || k > 0) {
            // back[k - 1] is the oldest removal not yet placed; its final position is
            // its place plus the removals before it.
            const bool take = k > 0 && (src == fig.size() ||
                                        std::size_t(back[k - 1].place) + (back.size() - k) <= out);
            if (take)
                merged.push_back(back[--k].fig);
            else
                merged.push_back(fig[src++]);
            ++out;
        }
        fig.swap(merged);
    } else {
        for (const Back& b : back) {
            const std::size_t at = b.place == CMemento::kNoPlace ? fig.size() : std::min<std::size_t>(b.place, fig.size());
            fig.insert(fig.begin() + std::ptrdiff_t(at), b.fig);
        }
    }
    fit = int(fig.size());
    count += int(back.size());
    m_index.listChanged();

    // Every memento of the histories that recorded a figure now brought back names
    // its copy, in one pass over each history.
    std::unordered_map<uint64_t, CFigure*> byKey;
    byKey.reserve(back.size());
    for (const Back& b : back)
        if (b.key != 0)
            byKey.emplace(b.key, b.fig);
    for (CHistory* h : {&undoList, &redoList}) {
        for (const CUndoRecord& r : h->records()) {
            if (CAddedFigures* a = r.added())
                a->repoint(byKey);
            // A naming record without its memento has no key.
            if (r.named())
                continue;
            if (CMemento* other = r.madeMemento(); other && other->goneKey() != 0)
                if (const auto it = byKey.find(other->goneKey()); it != byKey.end())
                    other->setF(it->second);
        }
    }
    // A memento without a key names a figure that never left: one at a time.
    for (const Back& b : back)
        if (b.key == 0 && b.old) {
            for (CHistory* h : {&undoList, &redoList})
                for (const CUndoRecord& r : h->records())
                    if (CMemento* other = r.madeMemento(); other && !r.named() && other->getF() == b.old)
                        other->setF(b.fig);
        }
    // The reverses of a redo hold the state each figure comes back in: the extension
    // of a figure made again by redo is undone to it (see previousState). The reverses
    // of an undo go to the redo history, whose redo only takes the figures out again:
    // they name them, and a copy is made only if one is asked for.
    if (to) {
        const CTypeName created("create");
        for (const Back& b : back) {
            if (undoing)
                to->pushNaming(created, b.fig);
            else
                to->push(created, new CMemento(b.fig));
        }
    }
}

void CDraw::replayStates(std::vector<CUndoRecord>& run, CHistory* to)
{
    // Whether each figure is in the list is read once for the whole run.
    std::vector<const CFigure*> figures;
    figures.reserve(run.size());
    for (const CUndoRecord& r : run)
        if (const CMemento* m = r.madeMemento())
            figures.push_back(m->getF());
    const std::unordered_set<const CFigure*> inList = listedOf(fig, figures);
    for (auto it = run.rbegin(); it != run.rend(); ++it) {
        // A figure deleted since the record was made is not reached.
        CMemento* m = it->madeMemento();
        if (!m || !m->getF() || !inList.count(m->getF()))
            continue;
        if (to)
            to->push("Memento", new CMemento(m->getF()));
        restore(*m);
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
