// CSpatialIndex: boxes of the listed figures in a grid of square cells. An entry per
// figure holds its box and list position; the figure's mesh carries the entry's id as
// its watch cookie, so that a change or the figure's end finds the entry at once. The
// grid is read in bulk into packed cells (one array of ids, one of where each cell's
// ids start); a figure placed after that goes into a small hash of cells of its own
// until the next bulk reading, and its id in the packed cells is marked taken out.
#include "document/SpatialIndex.h"

#include "figure/Figure.h"
#include "figures/Image.h"
#include "figures/LibS.h"
#include "figures/Line.h"
#include "figures/QLine.h"
#include "figures/Rectangle.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <typeinfo>

namespace {

// Cells a box may cover before it is kept in the wide list instead.
constexpr int64_t kMaxCellsPerBox = 64;
// Cell indices are held within this range (boxes far out share the border cells).
constexpr int64_t kCellLimit = int64_t(1) << 30;

// A little more than q: the callers' own tests (inflate, then containment) round
// differently from the index's overlap test.
void widen(CAABB& q)
{
    const auto grow = [](double& lo, double& hi) {
        const double e = 1e-9 * (std::fabs(lo) + std::fabs(hi)) + 1e-9;
        lo -= e;
        hi += e;
    };
    grow(q.min.x, q.max.x);
    grow(q.min.y, q.max.y);
}

// The nearest single-precision values at or below and at or above c: a box of them
// rounded outward holds the box it was made from, whatever its size (beyond the float
// range a bound becomes the largest float or an infinity).
float floatBelow(double c)
{
    float f = float(c);
    if (double(f) > c)
        f = std::nextafter(f, -HUGE_VALF);
    return f;
}

float floatAbove(double c)
{
    float f = float(c);
    if (double(f) < c)
        f = std::nextafter(f, HUGE_VALF);
    return f;
}

// Groups answer from their members and texts take part in every press: neither has a
// box the index could keep.
bool boxable(CFigure* f)
{
    const CString name = f->getName();
    if (name == "CLibS" || name == "CTextZar" || dynamic_cast<CLibS*>(f))
        return false;
    return f->mesh.hasVertices();
}

// Whether f's getbox is the box of its vertices: so for the line family, whose classes
// keep the figure's own getbox. Any other class (a curve, a group, a class of a higher
// library) may answer a box of its own making and is asked itself.
bool boxOfVertices(const CFigure& f)
{
    const std::type_info& t = typeid(f);
    return t == typeid(CLine) || t == typeid(CRectangle) || t == typeid(CQLine) || t == typeid(CImage);
}

}  // namespace

static_assert(alignof(CFigure) >= 8, "an index entry keeps its flags in the low bits of the figure's address");

CSpatialIndex::~CSpatialIndex()
{
    for (std::size_t id = 0; id < m_entries.size(); ++id) {
        const Entry& e = m_entries[id];
        if (e.fig() && e.kind != kGone && e.kind != kFree)
            e.fig()->mesh.setWatch(nullptr, nullptr);
    }
}

// ---- notices ------------------------------------------------------------------------

void CSpatialIndex::meshChanged(void* cookie)
{
    const int id = int(reinterpret_cast<intptr_t>(cookie));
    if (id < 0 || id >= int(m_entries.size()))
        return;
    ++m_meshChanges;
    Entry& e = m_entries[size_t(id)];
    if (e.dirty() || e.kind == kGone || e.kind == kFree)
        return;
    e.setDirty(true);
    markDirty(id);
}

void CSpatialIndex::meshGone(void* cookie)
{
    const int id = int(reinterpret_cast<intptr_t>(cookie));
    if (id < 0 || id >= int(m_entries.size()))
        return;
    unplace(id);
    Entry& e = m_entries[size_t(id)];
    // The id stays in the copy of the list until the next reading drops it.
    e.kind = kGone;
    e.setFig(nullptr);
    m_listDirty = true;
}

void CSpatialIndex::appended(const std::vector<CFigure*>& list)
{
    const std::size_t n = list.size();
    const bool inStep = n > 0 && inStepWith(list, n - 1);
    CFigure* f = list.back();
    if (!inStep || (f && f->mesh.watch() == this)) {
        m_listDirty = true;
        return;
    }
    if (!f) {
        m_order.push_back(-1);
        return;
    }
    const int id = newEntry(f);
    m_entries[size_t(id)].pos = int(n - 1);
    m_order.push_back(id);
}

bool CSpatialIndex::mayHold(const std::vector<CFigure*>& list, const CFigure* f) const
{
    if (!f)
        return false;
    return !inStepWith(list, list.size()) || idOf(f) >= 0;
}

void CSpatialIndex::follow(const std::vector<CFigure*>& list)
{
    if (!inStepWith(list, list.size()))
        readList(list);
}

bool CSpatialIndex::inStepWith(const std::vector<CFigure*>& list, std::size_t n) const
{
    if (m_listDirty || n != m_order.size())
        return false;
    if (n == 0)
        return true;
    const int last = m_order.back();
    return (last >= 0 ? m_entries[size_t(last)].fig() : nullptr) == list[n - 1];
}

// ---- entries --------------------------------------------------------------------------

int CSpatialIndex::idOf(const CFigure* f) const
{
    if (!f || f->mesh.watch() != this)
        return -1;
    const int id = int(reinterpret_cast<intptr_t>(f->mesh.watchCookie()));
    if (id < 0 || id >= int(m_entries.size()) || m_entries[size_t(id)].fig() != f)
        return -1;
    return id;
}

int CSpatialIndex::newEntry(CFigure* f)
{
    int id;
    if (!m_free.empty()) {
        id = m_free.back();
        m_free.pop_back();
    } else {
        id = int(m_entries.size());
        m_entries.emplace_back();
    }
    Entry& e = m_entries[size_t(id)];
    e = Entry{};
    e.setFig(f);
    e.kind = kNew;
    e.setDirty(true);
    markDirty(id);
    f->mesh.setWatch(this, reinterpret_cast<void*>(intptr_t(id)));
    return id;
}

void CSpatialIndex::dropEntry(int id)
{
    Entry& e = m_entries[size_t(id)];
    unplace(id);
    if (e.fig() && e.kind != kGone)
        e.fig()->mesh.setWatch(nullptr, nullptr);
    e = Entry{};
    m_free.push_back(id);
}

void CSpatialIndex::markDirty(int id)
{
    if (!m_dirty.empty() && m_dirty.back().end == id)
        ++m_dirty.back().end;
    else
        m_dirty.push_back({id, id + 1});
}

int64_t CSpatialIndex::cellOf(double c) const
{
    const double k = std::floor(c / m_cell);
    if (!(k > -double(kCellLimit)))
        return -kCellLimit;
    if (!(k < double(kCellLimit)))
        return kCellLimit;
    return int64_t(k);
}

uint64_t CSpatialIndex::key(int64_t cx, int64_t cy)
{
    return (uint64_t(uint32_t(int32_t(cx))) << 32) | uint64_t(uint32_t(int32_t(cy)));
}

void CSpatialIndex::eraseId(std::vector<int>& v, int id)
{
    auto it = std::find(v.begin(), v.end(), id);
    if (it == v.end())
        return;
    *it = v.back();
    v.pop_back();
}

void CSpatialIndex::unplace(int id)
{
    Entry& e = m_entries[size_t(id)];
    switch (e.kind) {
    case kGrid: {
        if (!e.vertexBox())
            --m_ownBoxes;
        const int64_t cx0 = cellOf(e.x0), cx1 = cellOf(e.x1), cy0 = cellOf(e.y0), cy1 = cellOf(e.y1);
        if (e.packed()) {
            const CellRange r = packedRange(cx0, cx1, cy0, cy1);
            for (int64_t cy = r.y0; cy <= r.y1; ++cy)
                for (int64_t cx = r.x0; cx <= r.x1; ++cx) {
                    const int64_t c = (cy - m_gy) * m_gw + (cx - m_gx);
                    uint32_t* at = m_ids.data() + m_start[std::size_t(c)];
                    uint32_t* end = m_ids.data() + m_start[std::size_t(c) + 1];
                    at = std::find(at, end, uint32_t(id));
                    if (at != end) {
                        *at = kTakenOut;
                        ++m_takenOut;
                    }
                }
            e.setPacked(false);
        } else {
            for (int64_t cx = cx0; cx <= cx1; ++cx)
                for (int64_t cy = cy0; cy <= cy1; ++cy) {
                    auto it = m_later.find(key(cx, cy));
                    if (it == m_later.end())
                        continue;
                    eraseId(it->second, id);
                    if (it->second.empty())
                        m_later.erase(it);
                }
            --m_laterCount;
        }
        --m_placed;
        break;
    }
    case kWide:
        if (!e.vertexBox())
            --m_ownBoxes;
        eraseId(m_wide, id);
        --m_placed;
        break;
    case kLoose:
        eraseId(m_loose, id);
        break;
    default:
        break;
    }
    if (e.kind != kGone && e.kind != kFree)
        e.kind = kNew;
}

void CSpatialIndex::place(int id)
{
    Entry& e = m_entries[size_t(id)];
    ++m_placed;
    if (!e.vertexBox())
        ++m_ownBoxes;
    if (m_cell <= 0) {
        // No grid yet: the reading that boxed the entry chooses one when it ends
        // (sync) and places every boxed entry then, so the entry waits in no list.
        e.kind = kWide;
        return;
    }
    const int64_t cx0 = cellOf(e.x0), cx1 = cellOf(e.x1), cy0 = cellOf(e.y0), cy1 = cellOf(e.y1);
    if ((cx1 - cx0 + 1) * (cy1 - cy0 + 1) > kMaxCellsPerBox) {
        e.kind = kWide;
        m_wide.push_back(id);
        return;
    }
    e.kind = kGrid;
    e.setPacked(false);
    ++m_laterCount;
    for (int64_t cx = cx0; cx <= cx1; ++cx)
        for (int64_t cy = cy0; cy <= cy1; ++cy)
            m_later[key(cx, cy)].push_back(id);
}

CSpatialIndex::CellRange CSpatialIndex::packedRange(int64_t cx0, int64_t cx1, int64_t cy0, int64_t cy1) const
{
    // Cells beyond the rectangle are held at its border: a box and a query whose cells
    // meet still meet there, and every caller tests the box itself.
    const auto hold = [](int64_t c, int64_t lo, int64_t n) { return std::clamp(c, lo, lo + n - 1); };
    return {hold(cx0, m_gx, m_gw), hold(cx1, m_gx, m_gw), hold(cy0, m_gy, m_gh), hold(cy1, m_gy, m_gh)};
}

void CSpatialIndex::rebox(int id)
{
    Entry& e = m_entries[size_t(id)];
    e.setDirty(false);
    if (e.kind == kGone || e.kind == kFree || !e.fig())
        return;
    unplace(id);
    e.fig()->mesh.rearmWatch();
    if (!boxable(e.fig())) {
        e.kind = kLoose;
        m_loose.push_back(id);
        return;
    }
    double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
    bool plain = true;
    // The figure's getbox grows from the empty box's bounds: beyond them, or on a
    // depth that is not a number, it answers other bounds than these.
    bool inBounds = true;
    CVector lo, hi;
    bool unitWeights = false;
    if (e.fig()->mesh.computedChainBounds(lo, hi, unitWeights)) {
        // A curve whose points are computed when read: the bounds found with its
        // points answer for them, finite all of them, without computing them again.
        plain = unitWeights;
        inBounds = std::fabs(lo.x) < grossnum && std::fabs(lo.y) < grossnum && std::fabs(lo.z) < grossnum &&
                   std::fabs(hi.x) < grossnum && std::fabs(hi.y) < grossnum && std::fabs(hi.z) < grossnum;
        x0 = lo.x;
        y0 = lo.y;
        x1 = hi.x;
        y1 = hi.y;
    } else {
        e.fig()->mesh.forEachPosition([&](const CVector& p) {
            // A weighted vertex projects through its weight: the pixel reach of the
            // index, worked out for weight 1, would not hold for it.
            if (p.w != 1 || !std::isfinite(p.x) || !std::isfinite(p.y))
                plain = false;
            if (!(std::fabs(p.x) < grossnum && std::fabs(p.y) < grossnum && std::fabs(p.z) < grossnum))
                inBounds = false;
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        });
    }
    if (!plain) {
        e.kind = kLoose;
        m_loose.push_back(id);
        return;
    }
    e.x0 = floatBelow(x0);
    e.y0 = floatBelow(y0);
    e.x1 = floatAbove(x1);
    e.y1 = floatAbove(y1);
    e.setVertexBox(inBounds && boxOfVertices(*e.fig()));
    place(id);
}

bool CSpatialIndex::boxOf(int pos, CAABB& b) const
{
    const int id = pos >= 0 && std::size_t(pos) < m_order.size() ? m_order[std::size_t(pos)] : -1;
    if (id < 0)
        return false;
    const Entry& e = m_entries[std::size_t(id)];
    if (!e.vertexBox() || e.dirty() || (e.kind != kGrid && e.kind != kWide))
        return false;
    // The vertices are those the entry was boxed from (its mesh has not changed
    // since), all within the bounds getbox grows from: their plain box is getbox's.
    b.min.x = b.min.y = b.min.z = HUGE_VAL;
    b.max.x = b.max.y = b.max.z = -HUGE_VAL;
    e.fig()->mesh.forEachPosition([&](const CVector& p) { growBox(b.min, b.max, p); });
    return true;
}

// The cell side: about the size of a typical figure and no less than the spacing of
// the figures, so that a pick box covers few cells and a figure few cells too. Every
// boxed entry is then read into the packed cells, counted first and placed after, so
// that the grid takes exactly the room its ids need and nothing more while it is made.
void CSpatialIndex::regrid()
{
    // Sizes in steps of 2^(1/16) from 2^-160 to 2^160 (slot 0: size 0, the last: any
    // larger): their median without a list of every size.
    constexpr int kSteps = 16, kSpan = 160 * kSteps;
    std::vector<uint32_t> bySize(2 * kSpan + 3, 0);
    std::size_t boxed = 0;
    double ex0 = HUGE_VAL, ey0 = HUGE_VAL, ex1 = -HUGE_VAL, ey1 = -HUGE_VAL;
    for (std::size_t id = 0; id < m_entries.size(); ++id) {
        Entry& e = m_entries[id];
        if (e.kind != kGrid && e.kind != kWide)
            continue;
        ++boxed;
        const double x0 = e.x0, y0 = e.y0, x1 = e.x1, y1 = e.y1;
        const double size = std::max(x1 - x0, y1 - y0);
        std::size_t slot = bySize.size() - 1;
        if (!(size > 0))
            slot = 0;
        else if (std::isfinite(size))
            slot = std::size_t(1 + std::clamp(int(std::floor(std::log2(size) * kSteps)) + kSpan, 0, 2 * kSpan));
        ++bySize[slot];
        ex0 = std::min(ex0, x0);
        ey0 = std::min(ey0, y0);
        ex1 = std::max(ex1, x1);
        ey1 = std::max(ey1, y1);
        e.setPacked(false);
    }
    // The containers are emptied whole: taking the entries out one by one would
    // search the wide list for each.
    std::vector<uint32_t>().swap(m_ids);
    std::vector<uint32_t>().swap(m_start);
    decltype(m_later)().swap(m_later);
    m_gw = m_gh = 0;
    m_takenOut = 0;
    m_laterCount = 0;
    m_wide.clear();
    m_placed = 0;
    m_ownBoxes = 0;
    m_gridFor = boxed;
    m_cell = 0;
    if (boxed == 0)
        return;
    double mid = HUGE_VAL;
    for (std::size_t slot = 0, seen = 0; slot < bySize.size(); ++slot) {
        seen += bySize[slot];
        if (seen > boxed / 2) {
            // The slot's upper end.
            mid = slot == 0 ? 0 : slot + 1 == bySize.size() ? HUGE_VAL : std::exp2(double(int(slot) - kSpan) / kSteps);
            break;
        }
    }
    const double spacing = std::sqrt(std::max(0.0, (ex1 - ex0) * (ey1 - ey0)) / double(boxed));
    // Cells of about four figures each: a smaller one would cost a drawing more in
    // cells than in figures.
    double cell = std::max(mid, 2.0 * spacing);
    if (!std::isfinite(cell) || cell <= 0)
        cell = std::isfinite(ex1 - ex0) && ex1 - ex0 > 0 ? (ex1 - ex0) : 1.0;
    // The rectangle of cells over the figures holds no more cells than figures (it
    // may hold many more when the figures lie along a line): the side grows until it
    // does. Beyond the float range the border cells take what lies further out.
    const double cellsAllowed = double(boxed) + 1024;
    for (int grow = 0;; ++grow) {
        m_cell = cell;
        m_gx = cellOf(ex0);
        m_gy = cellOf(ey0);
        m_gw = cellOf(ex1) - m_gx + 1;
        m_gh = cellOf(ey1) - m_gy + 1;
        if (double(m_gw) * double(m_gh) <= cellsAllowed || grow == 64 || !std::isfinite(cell * 2))
            break;
        cell *= 2;
    }
    const auto side = int64_t(std::sqrt(cellsAllowed));
    m_gw = std::min(m_gw, side);
    m_gh = std::min(m_gh, side);
    // Counted: each cell's count at its slot, then the running sums, so that a cell's
    // slot holds where its ids end.
    m_start.assign(std::size_t(m_gw * m_gh) + 1, 0);
    std::size_t total = 0;
    for (std::size_t id = 0; id < m_entries.size(); ++id) {
        Entry& e = m_entries[id];
        if (e.kind != kGrid && e.kind != kWide)
            continue;
        ++m_placed;
        if (!e.vertexBox())
            ++m_ownBoxes;
        const int64_t cx0 = cellOf(e.x0), cx1 = cellOf(e.x1), cy0 = cellOf(e.y0), cy1 = cellOf(e.y1);
        if ((cx1 - cx0 + 1) * (cy1 - cy0 + 1) > kMaxCellsPerBox) {
            e.kind = kWide;
            m_wide.push_back(int(id));
            continue;
        }
        e.kind = kGrid;
        e.setPacked(true);
        const CellRange r = packedRange(cx0, cx1, cy0, cy1);
        for (int64_t cy = r.y0; cy <= r.y1; ++cy)
            for (int64_t cx = r.x0; cx <= r.x1; ++cx)
                ++m_start[std::size_t((cy - m_gy) * m_gw + (cx - m_gx))];
        total += std::size_t((r.x1 - r.x0 + 1) * (r.y1 - r.y0 + 1));
    }
    uint32_t sum = 0;
    for (uint32_t& c : m_start) {
        sum += c;
        c = sum;
    }
    // Placed from the last id down, each cell's end moving back to its start, so
    // that a cell lists its ids in ascending order.
    m_ids.resize(total);
    for (std::size_t id = m_entries.size(); id-- > 0;) {
        const Entry& e = m_entries[id];
        if (e.kind != kGrid || !e.packed())
            continue;
        const CellRange r = packedRange(cellOf(e.x0), cellOf(e.x1), cellOf(e.y0), cellOf(e.y1));
        for (int64_t cy = r.y0; cy <= r.y1; ++cy)
            for (int64_t cx = r.x0; cx <= r.x1; ++cx)
                m_ids[--m_start[std::size_t((cy - m_gy) * m_gw + (cx - m_gx))]] = uint32_t(id);
    }
}

// ---- reading the list -----------------------------------------------------------------

void CSpatialIndex::readList(const std::vector<CFigure*>& list)
{
    if (list.size() > kMaxFigures) {
        // More positions than an entry holds: the list is read again at every query,
        // and every query answers that the index cannot answer.
        m_twice = true;
        m_listDirty = true;
        return;
    }
    m_twice = false;
    const std::size_t n = list.size(), m = m_order.size();
    auto figOf = [this](int id) -> CFigure* { return id < 0 ? nullptr : m_entries[size_t(id)].fig(); };
    auto alive = [this](int id) { return id < 0 || m_entries[size_t(id)].kind != kGone; };
    // Whether this reading has met the entry id: the new copy of the list holds it at
    // its position (the unchanged head included).
    auto met = [this](int id) {
        const int pos = m_entries[size_t(id)].pos;
        return pos >= 0 && std::size_t(pos) < m_order.size() && m_order[size_t(pos)] == id;
    };
    // The unchanged head of the list keeps its entries and positions.
    std::size_t k = 0;
    while (k < n && k < m && alive(m_order[k]) && figOf(m_order[k]) == list[k])
        ++k;
    std::vector<int> tail(m_order.begin() + std::ptrdiff_t(k), m_order.end());
    m_order.resize(k);
    m_order.reserve(n);
    for (std::size_t i = k; i < n; ++i) {
        CFigure* f = list[i];
        if (!f) {
            m_order.push_back(-1);
            continue;
        }
        int id = idOf(f);
        if (id >= 0) {
            // Met already in this reading, or one of the unchanged head.
            if (met(id)) {
                m_twice = true;
                m_order.push_back(-1);
                continue;
            }
        }
        if (id < 0)
            id = newEntry(f);
        m_entries[size_t(id)].pos = int(i);
        m_order.push_back(id);
    }
    // Entries of the old tail the list no longer holds leave.
    for (int id : tail)
        if (id >= 0 && m_entries[size_t(id)].kind != kFree && !met(id))
            dropEntry(id);
    m_listDirty = m_twice;
}

void CSpatialIndex::sync(const std::vector<CFigure*>& list)
{
    follow(list);
    // rebox may not add to m_dirty, but a notice during the loop could: take a copy.
    std::vector<IdRun> dirty;
    dirty.swap(m_dirty);
    for (const IdRun& run : dirty)
        for (int id = run.first; id < run.end; ++id)
            rebox(id);
    // The grid is read again when the figures grew or shrank a lot since the cell side
    // was chosen, or when many were placed since the bulk reading.
    if (m_placed > 2 * m_gridFor + 64 || (m_cell > 0 && 4 * m_placed + 64 < m_gridFor) ||
        (m_cell <= 0 && m_placed > 0) || m_laterCount > m_gridFor / 4 + 64 || m_takenOut > m_ids.size() / 2 + 64)
        regrid();
}

// ---- queries ------------------------------------------------------------------------------

bool CSpatialIndex::near(const std::vector<CFigure*>& list, const CAABB& box, int limit, std::vector<int>& out,
                         const std::vector<CFigure*>* extra)
{
    CAABB q = box;
    widen(q);
    for (int attempt = 0; attempt < 2; ++attempt) {
        sync(list);
        if (m_twice)
            return false;
        out.clear();
        // Every entry taken is marked and goes to out, whatever its position, so that
        // the walk over out below clears every mark the query set (and, should a push run
        // out of memory, so does the way out).
        struct Unmark {
            EntryStore& entries;
            const std::vector<int>& taken;
            bool armed = true;
            ~Unmark()
            {
                if (armed)
                    for (const int id : taken)
                        entries[size_t(id)].mark = false;
            }
        } unmark{m_entries, out};
        auto take = [&](int id, bool test) {
            Entry& e = m_entries[size_t(id)];
            if (e.mark)
                return;
            // Marked only when taken: a figure whose box a cell showed outside the
            // query is still taken when the selection names it.
            if (test && (e.x1 < q.min.x || e.x0 > q.max.x || e.y1 < q.min.y || e.y0 > q.max.y))
                return;
            out.push_back(id);
            e.mark = true;
        };
        const double spanX = m_cell > 0 ? (q.max.x - q.min.x) / m_cell : HUGE_VAL;
        const double spanY = m_cell > 0 ? (q.max.y - q.min.y) / m_cell : HUGE_VAL;
        if (m_cell > 0 && (spanX + 1) * (spanY + 1) < double(m_gw * m_gh) + double(m_later.size())) {
            const int64_t cx0 = cellOf(q.min.x), cx1 = cellOf(q.max.x), cy0 = cellOf(q.min.y), cy1 = cellOf(q.max.y);
            if (m_gw > 0) {
                const CellRange r = packedRange(cx0, cx1, cy0, cy1);
                for (int64_t cy = r.y0; cy <= r.y1; ++cy)
                    for (int64_t cx = r.x0; cx <= r.x1; ++cx) {
                        const std::size_t c = std::size_t((cy - m_gy) * m_gw + (cx - m_gx));
                        for (uint32_t k = m_start[c], end = m_start[c + 1]; k < end; ++k)
                            if (const uint32_t id = m_ids[k]; id != kTakenOut)
                                take(int(id), true);
                    }
            }
            if (!m_later.empty())
                for (int64_t cx = cx0; cx <= cx1; ++cx)
                    for (int64_t cy = cy0; cy <= cy1; ++cy) {
                        auto it = m_later.find(key(cx, cy));
                        if (it != m_later.end())
                            for (int id : it->second)
                                take(id, true);
                    }
            for (int id : m_wide)
                take(id, true);
            for (int id : m_loose)
                take(id, false);
        } else {
            // A query over more cells than the grid holds (a view of the whole
            // drawing): the copy of the list is the shorter walk, and it comes in
            // list order.
            const int n = std::min(limit, int(m_order.size()));
            // Room for every figure at once: pages the answer does not fill are never
            // touched, where growing by doubling would leave the smaller copies behind.
            out.reserve(std::size_t(std::max(n, 0)));
            for (int pos = 0; pos < n; ++pos) {
                const int id = m_order[std::size_t(pos)];
                if (id < 0)
                    continue;
                const Kind kind = m_entries[std::size_t(id)].kind;
                if (kind == kGrid || kind == kWide || kind == kLoose)
                    take(id, kind != kLoose);
            }
        }
        if (extra)
            for (const CFigure* f : *extra)
                if (const int id = idOf(f); id >= 0)
                    take(id, false);
        // A position that no longer holds its figure means the list changed without
        // notice: read it again and ask once more.
        unmark.armed = false;
        bool stale = false;
        std::size_t kept = 0;
        for (const int id : out) {
            Entry& e = m_entries[size_t(id)];
            e.mark = false;
            if (e.pos >= limit || stale)
                continue;
            if (e.pos < 0 || e.pos >= int(list.size()) || list[size_t(e.pos)] != e.fig())
                stale = true;
            else
                out[kept++] = e.pos;
        }
        out.resize(kept);
        if (!stale) {
            if (!std::is_sorted(out.begin(), out.end()))
                std::sort(out.begin(), out.end());
            return true;
        }
        m_listDirty = true;
    }
    return false;
}

bool CSpatialIndex::shown(const std::vector<CFigure*>& list, const CAABB& q, std::vector<int>& out)
{
    sync(list);
    if (m_twice)
        return false;
    // Without figures of a box of their own, the figures near q are the answer.
    if (m_ownBoxes == 0)
        return near(list, q, int(list.size()), out);
    CAABB w = q;
    widen(w);
    out.clear();
    out.reserve(std::min(m_order.size(), list.size()));
    for (std::size_t pos = 0; pos < m_order.size() && pos < list.size(); ++pos) {
        const int id = m_order[pos];
        if (id < 0)
            continue;
        const Entry& e = m_entries[std::size_t(id)];
        if (e.fig() != list[pos])
            return false;  // the list changed without notice: every figure is asked
        const bool boxed = e.kind == kGrid || e.kind == kWide;
        if (boxed && e.vertexBox() && (e.x1 < w.min.x || e.x0 > w.max.x || e.y1 < w.min.y || e.y0 > w.max.y))
            continue;
        if (boxed || e.kind == kLoose)
            out.push_back(int(pos));
    }
    return true;
}

bool CSpatialIndex::pixelReach(const CVector& p, double pixels, CAABB& q)
{
    if (CVector::getPerspective())
        return false;
    using V = CVector::V;
    // The view as a linear map: world (x, y, z, w) to view x and y, then to pixels.
    auto viewXY = [](double x, double y, double z, double w, double& vx, double& vy) {
        auto apply = [](const V& cx, const V& cy, const V& cz, const V& c0, double a, double b, double c, double d) {
            return V{a * cx.x + b * cy.x + c * cz.x + d * c0.x, a * cx.y + b * cy.y + c * cz.y + d * c0.y,
                     a * cx.z + b * cy.z + c * cz.z + d * c0.z, a * cx.w + b * cy.w + c * cz.w + d * c0.w};
        };
        const V w1 = apply(CVector::vecix, CVector::veciy, CVector::veciz, CVector::veci0, x, y, z, w);
        const V c = apply(CVector::pvecix, CVector::pveciy, CVector::pveciz, CVector::pveci0, w1.x, w1.y, w1.z, w1.w);
        vx = c.x * CVector::Sx / (CVector::r - CVector::l);
        vy = c.y * CVector::Sy / (CVector::t - CVector::b);
    };
    double a[2][4];
    const double unit[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    for (int j = 0; j < 4; ++j)
        viewXY(unit[j][0], unit[j][1], unit[j][2], unit[j][3], a[0][j], a[1][j]);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 4; ++j)
            if (!std::isfinite(a[i][j]))
                return false;
    // Depth must not move the pixel: the index keeps no depth.
    if (a[0][2] != 0 || a[1][2] != 0)
        return false;
    const double det = a[0][0] * a[1][1] - a[0][1] * a[1][0];
    if (!(std::fabs(det) > 0))
        return false;
    double cx, cy;
    viewXY(p.x, p.y, p.z, p.w, cx, cy);
    // Pixels beyond this are held at the ends of the int range by the projection,
    // where a pixel distance no longer bounds a world distance.
    constexpr double kFar = 1e8;
    if (!(std::fabs(cx) < kFar && std::fabs(cy) < kFar))
        return false;
    // Vertices have weight 1: their pixel is A (x, y) + a_w. Truncation to whole
    // pixels and the single-precision rounding of the projection move a pixel by
    // less than two; the margin covers both.
    const double r = pixels + 2 + 1e-6 * (std::fabs(cx) + std::fabs(cy) + 1);
    const double i00 = a[1][1] / det, i01 = -a[0][1] / det, i10 = -a[1][0] / det, i11 = a[0][0] / det;
    const double ux = cx - a[0][3], uy = cy - a[1][3];
    const double x = i00 * ux + i01 * uy, y = i10 * ux + i11 * uy;
    const double hx = r * (std::fabs(i00) + std::fabs(i01)), hy = r * (std::fabs(i10) + std::fabs(i11));
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(hx) || !std::isfinite(hy))
        return false;
    q.empty();
    q.min.x = x - hx;
    q.max.x = x + hx;
    q.min.y = y - hy;
    q.max.y = y + hy;
    q.min.z = -HUGE_VAL;
    q.max.z = HUGE_VAL;
    return true;
}
