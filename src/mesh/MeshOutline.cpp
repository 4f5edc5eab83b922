// The screen outlines: the device pixels of the chains painted last, so that a
// repaint of the same view (an expose, a regeneration after an edit elsewhere, a
// tool's rubber band) draws a circle, an arc or a curve from the few pixels its
// samples fall in instead of projecting and mapping every sample again.
//
// An outline is good for one view and one mapping of the device context: the
// global view's matrices, volume and screen size and the context's mapping mode,
// origins and extents, compared whole at every paint. The outlines of the two
// views painted last are told apart by a generation number; one of an older view
// is stale, never drawn, and replaced when its mesh paints again. Every change of a
// mesh goes through CMesh::touch, which forgets its outline, as its end does.
//
// Beside them, the bounds of the chains that hold their points, which every paint
// asks for (the box of a circle, arc or curve); a chain computed when read has its
// own (CChainSource::bounds).
#include "mesh/Mesh.h"

#include "geometry/PixelRound.h"
#include "platform/DC.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// Everything the pixel of a logical point depends on, compared byte by byte.
struct ViewKey {
    double matrices[32];
    double volume[7];
    int32_t perspective;
    int32_t mapMode;
    int32_t mapping[8];

    static ViewKey of(const CDC& dc)
    {
        ViewKey k;
        std::memset(&k, 0, sizeof k);  // the padding too, as keys are compared whole
        const CVector::V* m[] = {&CVector::vecix, &CVector::veciy, &CVector::veciz, &CVector::veci0,
                                 &CVector::pvecix, &CVector::pveciy, &CVector::pveciz, &CVector::pveci0};
        for (int i = 0; i < 8; ++i) {
            k.matrices[4 * i] = m[i]->x;
            k.matrices[4 * i + 1] = m[i]->y;
            k.matrices[4 * i + 2] = m[i]->z;
            k.matrices[4 * i + 3] = m[i]->w;
        }
        const double volume[7] = {CVector::n, CVector::r, CVector::l, CVector::t, CVector::b, CVector::Sx, CVector::Sy};
        std::memcpy(k.volume, volume, sizeof volume);
        k.perspective = CVector::perspec;
        k.mapMode = dc.GetMapMode();
        const CPoint wOrg = dc.GetWindowOrg(), vOrg = dc.GetViewportOrg();
        const CSize wExt = dc.GetWindowExt(), vExt = dc.GetViewportExt();
        const int32_t mapping[8] = {wOrg.x, wOrg.y, vOrg.x, vOrg.y, wExt.cx, wExt.cy, vExt.cx, vExt.cy};
        std::memcpy(k.mapping, mapping, sizeof mapping);
        return k;
    }
    bool operator==(const ViewKey& o) const { return std::memcmp(this, &o, sizeof *this) == 0; }
};

// A chain's pixels: the first, then each as its step from the one before.
struct Outline {
    uint32_t generation = 0;
    uint32_t points = 0;  // the points of the chain it was made from
    CPoint first;
    POINT last{};  // the chain's last logical point, where the current position ends
    std::vector<int16_t> steps;  // x, y of each step

    std::size_t bytes() const { return sizeof(Outline) + 4 * sizeof(void*) + steps.capacity() * sizeof(int16_t); }
};

// The least and greatest x, y and z of a chain's points.
struct Bounds {
    double lo[3], hi[3];
};
constexpr std::size_t kBoundsBytes = sizeof(Bounds) + 4 * sizeof(void*);

class Outlines {
public:
    static Outlines& instance()
    {
        static Outlines* outlines = new Outlines;  // outlives every static figure
        return *outlines;
    }
    std::mutex mutex;
    std::size_t limit = CMesh::kOutlineLimit;
    std::size_t bytes = 0;

    // The generation of the outlines of this view, a new one for a view not among
    // the two last painted.
    uint32_t generationOf(const ViewKey& key)
    {
        if (m_slots > 0 && key == m_keys[0])
            return m_generations[0];
        if (m_slots > 1 && key == m_keys[1]) {
            std::swap(m_keys[0], m_keys[1]);
            std::swap(m_generations[0], m_generations[1]);
            return m_generations[0];
        }
        m_keys[1] = m_keys[0];
        m_generations[1] = m_generations[0];
        m_keys[0] = key;
        m_generations[0] = ++m_lastGeneration;
        m_slots = std::min(m_slots + 1, 2);
        m_swept = false;
        return m_generations[0];
    }
    bool current(const Outline& o) const
    {
        return (m_slots > 0 && o.generation == m_generations[0]) || (m_slots > 1 && o.generation == m_generations[1]);
    }
    Outline* find(const CMesh* mesh)
    {
        auto found = m_entries.find(mesh);
        return found == m_entries.end() ? nullptr : &found->second;
    }
    // A place for the outline of mesh, need bytes long, replacing its old one (whose
    // steps keep their room for the new ones; old, when given, is it, as found since
    // the last erasure); null when the limit leaves no room. The mesh's kept bounds
    // stay: they do not depend on the view.
    Outline* make(const CMesh* mesh, std::size_t need, Outline* old = nullptr)
    {
        if (!old)
            if (auto found = m_entries.find(mesh); found != m_entries.end())
                old = &found->second;
        if (old) {
            const std::size_t held = old->bytes();
            if (bytes - held + std::max(need, held) <= limit) {
                bytes -= held;
                return old;
            }
            erase(mesh);
        }
        if (bytes + need > limit && !m_swept) {
            // Once a view, the outlines of views no longer painted make room.
            m_swept = true;
            for (auto it = m_entries.begin(); it != m_entries.end();) {
                if (current(it->second)) {
                    ++it;
                    continue;
                }
                bytes -= it->second.bytes();
                it = m_entries.erase(it);
                ++m_erasures;
            }
        }
        if (bytes + need > limit)
            return nullptr;
        return &m_entries[mesh];
    }
    const Bounds* findBounds(const CMesh* mesh) const
    {
        auto found = m_bounds.find(mesh);
        return found == m_bounds.end() ? nullptr : &found->second;
    }
    // Whether there was room for them.
    bool keepBounds(const CMesh* mesh, const Bounds& b)
    {
        if (bytes + kBoundsBytes > limit)
            return false;
        if (m_bounds.insert_or_assign(mesh, b).second)
            bytes += kBoundsBytes;
        return true;
    }
    void forget(const CMesh* mesh)
    {
        if (m_bounds.erase(mesh) > 0)
            bytes -= kBoundsBytes;
        erase(mesh);
    }
    void clear()
    {
        ++m_erasures;
        m_entries.clear();
        m_bounds.clear();
        bytes = 0;
        m_slots = 0;
    }

    // Counts the outlines taken out: a place found stays good while it stands still.
    uint64_t erasures() const { return m_erasures; }

private:
    void erase(const CMesh* mesh)
    {
        auto found = m_entries.find(mesh);
        if (found == m_entries.end())
            return;
        bytes -= found->second.bytes();
        m_entries.erase(found);
        ++m_erasures;
    }

    std::unordered_map<const CMesh*, Outline> m_entries;
    uint64_t m_erasures = 0;
    std::unordered_map<const CMesh*, Bounds> m_bounds;
    ViewKey m_keys[2]{};
    uint32_t m_generations[2] = {0, 0};
    uint32_t m_lastGeneration = 0;
    int m_slots = 0;
    bool m_swept = false;
};

// The steps of pixels from the first, when every one fits in 16 bits.
bool stepsOf(const std::vector<CPoint>& pixels, std::vector<int16_t>& steps)
{
    steps.clear();
    steps.reserve(2 * (pixels.size() - 1));
    for (std::size_t i = 1; i < pixels.size(); ++i) {
        const int64_t dx = int64_t(pixels[i].x) - pixels[i - 1].x, dy = int64_t(pixels[i].y) - pixels[i - 1].y;
        if (dx < std::numeric_limits<int16_t>::min() || dx > std::numeric_limits<int16_t>::max() ||
            dy < std::numeric_limits<int16_t>::min() || dy > std::numeric_limits<int16_t>::max())
            return false;
        steps.push_back(int16_t(dx));
        steps.push_back(int16_t(dy));
    }
    return true;
}

// The device pixel that every point of the box [lo, hi] falls in, when they all fall
// in one: in a view without perspective a point of the box projects between the
// projections of its corners (to within the rounding of the arithmetic, held apart
// here), and each axis of the context's mapping keeps the order of the logical units.
bool boxInOnePixel(const CDC& hdc, const CVector& lo, const CVector& hi, CPoint& pixel)
{
    if (CVector::getPerspective())
        return false;
    double x0 = HUGE_VAL, x1 = -HUGE_VAL, y0 = HUGE_VAL, y1 = -HUGE_VAL;
    for (int i = 0; i < 8; ++i) {
        const CVector corner((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z, 1);
        double x = 0, y = 0;
        corner.exactPixel(x, y);
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
    }
    if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1))
        return false;
    const auto slack = [](double v) { return 1e-6 * (1 + std::abs(v)); };
    const POINT ends[2] = {{pixelCoordinate(x0 - slack(x0)), pixelCoordinate(y0 - slack(y0))},
                           {pixelCoordinate(x1 + slack(x1)), pixelCoordinate(y1 + slack(y1))}};
    CPoint device[2];
    hdc.DevicePixels(ends, 2, device);
    if (device[0] != device[1])
        return false;
    pixel = device[0];
    return true;
}

}  // namespace

bool CMesh::paintOutline(CDC* hdc, std::size_t count)
{
    const std::size_t points = std::size_t(edgecount) + 1;
    // A chain of a few points (a line) maps them for less than finding its kept
    // pixels would cost, and a drawing of a million lines would fill the room kept
    // for curves: it is drawn straight.
    if (points < kKeptFrom || !hdc->ThinChain())
        return false;
    // A chain within one pixel paints nothing (a one-pixel pen leaves out the lines
    // whose ends share a pixel, as every line of it does): the pen only moves to its
    // last point. Nothing is kept for it: a repaint tells it from its box as quickly.
    CVector lo, hi;
    if (CPoint pixel; chainBounds(lo, hi) && boxInOnePixel(*hdc, lo, hi, pixel)) {
        const uint32_t end = std::size_t(edgecount) < count ? uint32_t(edgecount) : 0;
        const CVector* own = m_chain.heldPoints();
        CVector at;
        if (own || m_chain.pointsAt(&end, 1, &at)) {
            if (own)
                at = own[end];
            POINT last{};
            CVector::pixels(&at, 1, &last);
            hdc->DrawChainPixels(&pixel, 1, last);
            return true;
        }
    }
    thread_local std::vector<CPoint> pixels;
    const ViewKey key = ViewKey::of(*hdc);
    Outlines& all = Outlines::instance();
    // The outline it keeps from another view, whose room the new one takes.
    Outline* held = nullptr;
    uint64_t heldSince = 0;
    {
        std::lock_guard<std::mutex> lock(all.mutex);
        const uint32_t generation = all.generationOf(key);
        held = m_outlined ? all.find(this) : nullptr;
        heldSince = all.erasures();
        if (const Outline* o = held; o && o->generation == generation && o->points == points) {
            pixels.resize(o->steps.size() / 2 + 1);
            pixels[0] = o->first;
            for (std::size_t i = 1; i < pixels.size(); ++i)
                pixels[i] = CPoint(pixels[i - 1].x + o->steps[2 * i - 2], pixels[i - 1].y + o->steps[2 * i - 1]);
            hdc->DrawChainPixels(pixels.data(), int(pixels.size()), o->last);
            return true;
        }
    }
    // Projected and mapped as the drawing of the chain by SegmentChain does; a
    // computed chain small on the screen from the few of its points its pixels need.
    POINT last{};
    if (!fewChainPixels(*hdc, pixels, last)) {
        thread_local std::vector<POINT> logical;
        chainPixels(count, logical);
        hdc->ChainPixels(logical.data(), int(points), pixels);
        last = logical[points - 1];
    }
    hdc->DrawChainPixels(pixels.data(), int(pixels.size()), last);

    thread_local std::vector<int16_t> steps;
    if (!stepsOf(pixels, steps))
        return true;
    std::lock_guard<std::mutex> lock(all.mutex);
    const uint32_t generation = all.generationOf(key);
    Outline* o = all.make(this, Outline().bytes() + steps.size() * sizeof(int16_t),
                          held && all.erasures() == heldSince ? held : nullptr);
    // A mesh that kept no outline may still keep its bounds.
    m_outlined = o != nullptr || (m_outlined && all.findBounds(this) != nullptr);
    if (!o)
        return true;
    o->steps.assign(steps.begin(), steps.end());
    o->generation = generation;
    o->points = uint32_t(points);
    o->first = pixels[0];
    o->last = last;
    all.bytes += o->bytes();
    return true;
}

bool CMesh::fewChainPixels(const CDC& hdc, std::vector<CPoint>& pixels, POINT& last) const
{
    // The chain's points 0 .. top, top being the first again when the edges close it.
    const std::size_t count = m_chain.size();
    const std::size_t top = std::size_t(edgecount);
    const std::size_t least = m_chain.fewestPoints();
    // Worth it only where the few are a small part of the whole.
    if (least < 2 || top + 1 < 4 * least || count < 2 || top > count)
        return false;
    thread_local std::vector<uint32_t> at, more;
    thread_local std::vector<CVector> points;
    thread_local std::vector<POINT> logical;
    thread_local std::vector<CPoint> device, moreDevice;
    thread_local std::vector<POINT> moreLogical;
    thread_local std::vector<uint32_t> merged;
    thread_local std::vector<CPoint> mergedDevice;
    thread_local std::vector<POINT> mergedLogical;
    // The device and logical pixels of the chain's points at the indices in idx.
    const auto mapped = [&](const std::vector<uint32_t>& idx, std::vector<POINT>& lp, std::vector<CPoint>& dp) {
        // The first again stands for the closing end.
        const bool closes = !idx.empty() && idx.back() == count;
        const std::size_t own = idx.size() - (closes ? 1 : 0);
        points.resize(idx.size());
        if (own > 0 && !m_chain.pointsAt(idx.data(), own, points.data()))
            return false;
        if (closes) {
            const uint32_t first = 0;
            if (!m_chain.pointsAt(&first, 1, &points[own]))
                return false;
        }
        lp.resize(idx.size());
        dp.resize(idx.size());
        CVector::pixels(points.data(), idx.size(), lp.data());
        hdc.DevicePixels(lp.data(), int(idx.size()), dp.data());
        return true;
    };
    at.clear();
    for (std::size_t k = 0; k < least; ++k) {
        const auto j = uint32_t((k * top + (least - 1) / 2) / (least - 1));
        if (at.empty() || j != at.back())
            at.push_back(j);
    }
    if (!mapped(at, logical, device))
        return false;
    // Small on the screen: the few span no more pixels than the chain has points to
    // spare; a larger chain is drawn from all of them.
    int64_t x0 = INT64_MAX, y0 = INT64_MAX, x1 = INT64_MIN, y1 = INT64_MIN;
    for (const CPoint& p : device) {
        x0 = std::min<int64_t>(x0, p.x);
        x1 = std::max<int64_t>(x1, p.x);
        y0 = std::min<int64_t>(y0, p.y);
        y1 = std::max<int64_t>(y1, p.y);
    }
    if (std::max(x1 - x0, y1 - y0) > int64_t(top / 8))
        return false;
    // The points halfway between two whose pixels are neither the same nor side by
    // side, until every step is one of those or between neighbouring points: a
    // diagonal step is split too, since the whole chain may pass by the pixel beside.
    const auto apart = [](const CPoint& a, const CPoint& b) {
        return std::abs(int64_t(a.x) - b.x) + std::abs(int64_t(a.y) - b.y) > 1;
    };
    for (;;) {
        more.clear();
        for (std::size_t k = 0; k + 1 < at.size(); ++k)
            if (at[k + 1] - at[k] > 1 && apart(device[k], device[k + 1]))
                more.push_back(at[k] + (at[k + 1] - at[k]) / 2);
        if (more.empty())
            break;
        if (at.size() + more.size() > (top + 1) / 2)
            return false;
        if (!mapped(more, moreLogical, moreDevice))
            return false;
        merged.clear();
        mergedDevice.clear();
        mergedLogical.clear();
        for (std::size_t a = 0, b = 0; a < at.size() || b < more.size();) {
            const bool fromMore = b < more.size() && (a == at.size() || more[b] < at[a]);
            if (fromMore) {
                merged.push_back(more[b]);
                mergedDevice.push_back(moreDevice[b]);
                mergedLogical.push_back(moreLogical[b++]);
            } else {
                merged.push_back(at[a]);
                mergedDevice.push_back(device[a]);
                mergedLogical.push_back(logical[a++]);
            }
        }
        at.swap(merged);
        device.swap(mergedDevice);
        logical.swap(mergedLogical);
    }
    pixels.clear();
    for (const CPoint& p : device)
        if (pixels.empty() || p != pixels.back())
            pixels.push_back(p);
    last = logical.back();
    return true;
}

bool CMesh::chainBounds(CVector& lo, CVector& hi) const
{
    if (!m_derived || m_chain.empty())
        return false;
    if (m_chain.computed())
        return m_chain.computedBounds(lo, hi);
    return keptBounds(lo, hi);
}

bool CMesh::keptBounds(CVector& lo, CVector& hi) const
{
    // The bounds of a few points are found again for less than a look-up costs.
    if (!m_outlined && m_chain.size() < kKeptFrom) {
        Bounds found;
        if (!CChainSource::boundsOf(m_chain.heldPoints(), m_chain.size(), found.lo, found.hi))
            return false;
        lo = CVector(found.lo[0], found.lo[1], found.lo[2], 1);
        hi = CVector(found.hi[0], found.hi[1], found.hi[2], 1);
        return true;
    }
    Outlines& all = Outlines::instance();
    std::lock_guard<std::mutex> lock(all.mutex);
    const Bounds* kept = m_outlined ? all.findBounds(this) : nullptr;
    Bounds found;
    if (!kept) {
        if (!CChainSource::boundsOf(m_chain.heldPoints(), m_chain.size(), found.lo, found.hi))
            return false;
        if (all.keepBounds(this, found))
            m_outlined = true;
        kept = &found;
    }
    lo = CVector(kept->lo[0], kept->lo[1], kept->lo[2], 1);
    hi = CVector(kept->hi[0], kept->hi[1], kept->hi[2], 1);
    return true;
}

void CMesh::dropOutline()
{
    m_outlined = false;
    Outlines& all = Outlines::instance();
    std::lock_guard<std::mutex> lock(all.mutex);
    all.forget(this);
}

void CMesh::setOutlineLimit(std::size_t limit)
{
    Outlines& all = Outlines::instance();
    std::lock_guard<std::mutex> lock(all.mutex);
    all.clear();
    all.limit = limit;
}

std::size_t CMesh::outlineBytes()
{
    Outlines& all = Outlines::instance();
    std::lock_guard<std::mutex> lock(all.mutex);
    return all.bytes;
}
