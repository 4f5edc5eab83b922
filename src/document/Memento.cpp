// CMemento: a figure's recorded state, kept as a copy of the figure; CHistory: the
// records of one undo or redo history.
#include "document/Memento.h"

#include "document/SelectionState.h"
#include "figure/Figure.h"
#include "platform/BlockPool.h"
#include "platform/MemFile.h"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <memory>
#include <vector>

namespace {

// to takes the rotation centre of from. A figure's copy leaves the centre behind, but
// a recorded state must hold it: a move carries the centre along, and its undo has to
// bring the centre back with the figure.
void takeCentre(CFigure* to, const CFigure* from)
{
    if (to->getRotateCenter() != from->getRotateCenter())
        to->setRotateCenter(from->getRotateCenter());
}

// A copy made by the figure's generateCopy, with the figure's rotation centre; null
// for no figure or when copying fails.
CFigure* copyOf(CFigure* f)
{
    if (!f)
        return nullptr;
    try {
        CFigure* c = f->generateCopy();
        if (c)
            takeCentre(c, f);
        return c;
    } catch (const std::exception&) {
        return nullptr;
    }
}

// f's stored form, as a save writes it, of the figure as it is once unselected: the
// form keeps the click and selection marks, which undo leaves behind, and a selected
// figure's points follow its mesh only when it leaves the selection. False when it
// cannot be written.
bool storedForm(const CFigure* f, CMemFile& out)
{
    try {
        const std::unique_ptr<CFigure> plain(copyOf(const_cast<CFigure*>(f)));
        if (!plain)
            return false;
        zar::document::showUnselected(plain.get());
        plain->updatecore();
        plain->savefile(out);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

CMemento::CMemento(CFigure* i) : fig(i), cfig(copyOf(i)) {}

// A history holds a memento for every step it keeps: they come from the exact-size
// pool the figures use, not one heap block each.
void* CMemento::operator new(std::size_t size)
{
    return CBlockPool::take(size);
}

void CMemento::operator delete(void* p, std::size_t size) noexcept
{
    CBlockPool::give(p, size);
}

// A naming record keeps the figure's address in a word whose low bits are flags.
static_assert(alignof(CFigure) >= 8);

CMemento* CMemento::naming(CFigure* i)
{
    auto* m = new CMemento();
    m->fig = i;
    if (i)
        m->gone = kUnsettled;
    return m;
}

CMemento* CMemento::holding(CFigure* i)
{
    auto* m = new CMemento();
    m->fig = i;
    m->cfig = i;
    return m;
}

void CMemento::settle() const
{
    if (gone != kUnsettled)
        return;
    gone = 0;
    cfig = copyOf(fig);
}

CMemento::~CMemento()
{
    delete cfig;
}

void CMemento::Restore()
{
    // A naming record holds no earlier state: the figure already is what it names.
    if (gone == kUnsettled)
        return;
    if (fig && cfig) {
        fig->copy(cfig);
        takeCentre(fig, cfig);
    }
}

CFigure* CMemento::getM() const
{
    settle();
    return copyOf(cfig);
}

bool CMemento::unchanged() const
{
    if (gone == kUnsettled)
        return false;
    if (!fig || !cfig)
        return false;
    CMemFile now, then;
    return storedForm(fig, now) && storedForm(cfig, then) && now.bytes() == then.bytes();
}

uint64_t CMemento::newGoneKey()
{
    // Window thread only, like the rest of the drawing.
    static uint64_t next = 0;
    return ++next;
}

CUndoRecord CHistory::take()
{
    CUndoRecord r = std::move(m_records.back());
    m_records.pop_back();
    m_low = std::min(m_low, m_records.size());
    return r;
}

std::vector<CUndoRecord> CHistory::takeFrom(std::size_t first)
{
    first = std::min(first, m_records.size());
    std::vector<CUndoRecord> out(std::make_move_iterator(m_records.begin() + std::ptrdiff_t(first)),
                                 std::make_move_iterator(m_records.end()));
    m_records.erase(m_records.begin() + std::ptrdiff_t(first), m_records.end());
    m_low = std::min(m_low, m_records.size());
    return out;
}

void CHistory::pop()
{
    delete m_records.back().madeMemento();
    m_records.pop_back();
    m_low = std::min(m_low, m_records.size());
}

void CHistory::clear()
{
    for (CUndoRecord& r : m_records)
        delete r.madeMemento();
    m_records.clear();
    m_low = 0;
}

void CHistory::joinFrom(std::size_t mark)
{
    for (std::size_t i = mark + 1; i < m_records.size(); ++i)
        m_records[i].setJoined(true);
}

CHistory::operator std::stack<CString>() const
{
    std::stack<CString> s;
    for (const CUndoRecord& r : m_records)
        s.push(CString(r.name.str()));
    return s;
}

std::size_t CMementoList::size() const
{
    std::size_t n = 0;
    for (const CUndoRecord& r : m_h->records())
        if (r.memento())
            ++n;
    return n;
}

CMemento* CMementoList::operator[](std::size_t i) const
{
    for (const CUndoRecord& r : m_h->records()) {
        if (!r.memento())
            continue;
        if (i == 0)
            return r.memento();
        --i;
    }
    return nullptr;
}

CMemento* CMementoList::back() const
{
    const auto& v = m_h->records();
    for (auto it = v.rbegin(); it != v.rend(); ++it)
        if (it->memento())
            return it->memento();
    return nullptr;
}

// ---- figures added together ------------------------------------------------------------

CAddedFigures::~CAddedFigures()
{
    if (!owned)
        return;
    for (CFigure* f : m_figures)
        delete f;
}

void CAddedFigures::markGone(const CFigure* f, uint64_t key)
{
    if (!f)
        return;
    // The lookup is built only when a figure of the record is deleted, so that a
    // record nobody edits costs nothing but its list.
    if (m_at.empty())
        for (std::size_t i = 0; i < m_figures.size(); ++i)
            if (m_figures[i])
                m_at.emplace(m_figures[i], i);
    auto it = m_at.find(f);
    if (it == m_at.end())
        return;
    m_figures[it->second] = nullptr;
    m_gone[key] = it->second;
    m_at.erase(it);
}

void CAddedFigures::repoint(uint64_t key, CFigure* to)
{
    auto it = m_gone.find(key);
    if (it == m_gone.end() || !to)
        return;
    m_figures[it->second] = to;
    if (!m_at.empty())
        m_at[to] = it->second;
    m_gone.erase(it);
}

void CAddedFigures::markGone(const std::unordered_map<const CFigure*, uint64_t>& gone)
{
    for (std::size_t i = 0; i < m_figures.size(); ++i) {
        const auto it = m_figures[i] ? gone.find(m_figures[i]) : gone.end();
        if (it == gone.end())
            continue;
        if (!m_at.empty())
            m_at.erase(m_figures[i]);
        m_figures[i] = nullptr;
        m_gone[it->second] = i;
    }
}

void CAddedFigures::repoint(const std::unordered_map<uint64_t, CFigure*>& to)
{
    if (m_gone.empty())
        return;
    for (auto it = m_gone.begin(); it != m_gone.end();) {
        const auto found = to.find(it->first);
        if (found == to.end() || !found->second) {
            ++it;
            continue;
        }
        m_figures[it->second] = found->second;
        if (!m_at.empty())
            m_at[found->second] = it->second;
        it = m_gone.erase(it);
    }
}
