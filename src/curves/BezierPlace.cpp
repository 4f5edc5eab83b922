// CBezier: the rebuilds put off while code carries many curves (a block's placement), and
// the rebuild of a placed copy of a block's curve whose box comes from the block curve's
// samples: of its 150 samples only the few that can be the box's corners are computed.
#include "curves/Bezier.h"

#include "curves/KnotSamples.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numeric>

namespace {

thread_local CBezier::Deferral* liveDeferral = nullptr;

bool sameDouble(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The samples of a source that placed copies are carried from, with each axis's sample
// indices in ascending order of that coordinate. Holds the source, so that the key
// cannot name another source made later at the same address.
struct PlacedModel {
    const CKnotSamples* src = nullptr;
    std::vector<CVector> pts;
    std::vector<uint32_t> order[3];
    double lo[3] = {}, hi[3] = {};
    double largest = 0;  // the largest coordinate magnitude of the samples and control points
    bool unitWeights = false;

    PlacedModel() = default;
    PlacedModel(const PlacedModel&) = delete;
    PlacedModel& operator=(const PlacedModel&) = delete;
    ~PlacedModel() { forget(); }
    void forget()
    {
        if (src)
            src->drop();
        src = nullptr;
    }
    // Fills the entry for src, whose chain of n points has finite bounds lo, hi.
    void take(const CKnotSamples* s, std::size_t n, const CVector& l, const CVector& h, bool unit)
    {
        s->hold();
        forget();
        src = s;
        pts.resize(n);
        s->fill(pts.data(), n);
        lo[0] = l.x, lo[1] = l.y, lo[2] = l.z;
        hi[0] = h.x, hi[1] = h.y, hi[2] = h.z;
        unitWeights = unit;
        largest = 0;
        for (const CVector& p : pts)
            largest = std::max({largest, std::abs(p.x), std::abs(p.y), std::abs(p.z)});
        for (const CVector& p : s->controlPoints())
            largest = std::max({largest, std::abs(p.x), std::abs(p.y), std::abs(p.z)});
        for (int a = 0; a < 3; ++a) {
            order[a].resize(n);
            std::iota(order[a].begin(), order[a].end(), 0u);
            std::stable_sort(order[a].begin(), order[a].end(),
                             [&](uint32_t i, uint32_t j) { return coord(pts[i], a) < coord(pts[j], a); });
        }
    }
    static double coord(const CVector& p, int a) { return a == 0 ? p.x : a == 1 ? p.y : p.z; }
};

// The models of the last few block curves placed on this thread (a block's circles
// and arcs while its placements are read), the oldest replaced first.
PlacedModel* placedModelOf(const CKnotSamples* src, std::size_t n, const CVector& lo, const CVector& hi, bool unit)
{
    constexpr std::size_t kKept = 16;
    thread_local PlacedModel models[kKept];
    thread_local std::size_t next = 0;
    for (PlacedModel& m : models)
        if (m.src == src && m.pts.size() == n)
            return &m;
    PlacedModel& m = models[next];
    next = (next + 1) % kKept;
    m.take(src, n, lo, hi, unit);
    return &m;
}

double placedCoord(const CVector& p, int a)
{
    return PlacedModel::coord(p, a);
}

// Where the copy's samples stand against the model's carried: a sample s' of the copy,
// computed from control points c', and the model's sample s at the same parameter,
// computed from control points c with the same weights and basis values, differ from
// map(s) by at most the rounding of the two evaluations (a few units in the last place
// of the largest coordinate each weighs, the basis values being positive), of carrying
// s and of the control points' own carrying (their distance from map(c), which a
// convex combination of them cannot exceed). The slack below takes 512 units in the
// last place of those magnitudes where about a dozen can occur.
constexpr double kPlacedSlack = 0x1p-44;

// The bounds of the n samples the copy's source src computes from its control points cp
// (the model's control points mcp carried by map), found from the model's samples: per
// axis, the model's bounds where the copy's coordinates along it are the model's bit for
// bit (each axis is evaluated from its own coordinate, the weights and the basis values
// alone), else the extremes of the few samples whose carried model sample lies within
// twice the slack of the carried extreme, computed exactly. False where too many samples
// could be the extreme, or a value is out of range.
bool carriedBounds(const PlacedModel& model, const CVector* mcp, const CVector* cp, std::size_t ncp,
                   const CBezier::Deferral::Map& map, const CKnotSamples& src, std::size_t n, double lo[3],
                   double hi[3])
{
    constexpr double kRange = 1e250;
    double largest = 0;
    double apart[3] = {0, 0, 0};  // per axis, the farthest a control point lies from its model carried
    bool same[3] = {true, true, true};
    for (std::size_t r = 0; r < ncp; ++r) {
        const CVector& c = cp[r];
        const CVector& m = mcp[r];
        if (!(c.w >= 1e-50 && c.w <= 1e50) || !sameDouble(c.w, m.w))
            return false;
        for (int a = 0; a < 3; ++a) {
            const double v = placedCoord(c, a);
            if (!(std::abs(v) < kRange))
                return false;
            largest = std::max(largest, std::abs(v));
            const double carried = map.a[a][0] * m.x + map.a[a][1] * m.y + map.a[a][2] * m.z + map.t[a];
            apart[a] = std::max(apart[a], std::abs(v - carried));
            same[a] = same[a] && sameDouble(v, placedCoord(m, a));
        }
    }
    if (!(model.largest < kRange))
        return false;
    // The candidate samples of each axis, then computed together.
    const std::size_t most = std::max<std::size_t>(n / 8, 4);
    thread_local std::vector<uint32_t> at, unique;
    thread_local std::vector<double> predicted;
    thread_local std::vector<CVector> values;
    at.clear();
    std::size_t fromLo[3] = {0, 0, 0}, toHi[3] = {0, 0, 0};
    for (int a = 0; a < 3; ++a) {
        if (same[a])
            continue;
        const double rowSize = std::abs(map.a[a][0]) + std::abs(map.a[a][1]) + std::abs(map.a[a][2]);
        const double slack = 2 * ((largest + rowSize * model.largest + std::abs(map.t[a])) * kPlacedSlack + 2 * apart[a]) +
                             1e-290;
        if (!std::isfinite(slack))
            return false;
        const bool alongAxis = map.a[a][(a + 1) % 3] == 0 && map.a[a][(a + 2) % 3] == 0 && map.a[a][a] != 0;
        fromLo[a] = at.size();
        if (alongAxis) {
            // The carried coordinate follows the model's along the axis: the candidates
            // are the first and the last of its order.
            const std::vector<uint32_t>& order = model.order[a];
            const double scale = std::abs(map.a[a][a]);
            const double reach = slack / scale;
            const double first = placedCoord(model.pts[order.front()], a), last = placedCoord(model.pts[order.back()], a);
            std::size_t k = 0;
            while (k < n && placedCoord(model.pts[order[k]], a) - first <= reach)
                at.push_back(order[k++]);
            std::size_t e = n;
            while (e > 0 && last - placedCoord(model.pts[order[e - 1]], a) <= reach)
                at.push_back(order[--e]);
            if (k + (n - e) > 2 * most)
                return false;
        } else {
            predicted.resize(n);
            double pl = HUGE_VAL, ph = -HUGE_VAL;
            for (std::size_t i = 0; i < n; ++i) {
                const CVector& s = model.pts[i];
                predicted[i] = map.a[a][0] * s.x + map.a[a][1] * s.y + map.a[a][2] * s.z + map.t[a];
                pl = std::min(pl, predicted[i]);
                ph = std::max(ph, predicted[i]);
            }
            for (std::size_t i = 0; i < n; ++i)
                if (predicted[i] - pl <= slack || ph - predicted[i] <= slack)
                    at.push_back(uint32_t(i));
            if (at.size() - fromLo[a] > 2 * most)
                return false;
        }
        toHi[a] = at.size();
    }
    unique.assign(at.begin(), at.end());
    std::sort(unique.begin(), unique.end());
    unique.erase(std::unique(unique.begin(), unique.end()), unique.end());
    values.resize(unique.size());
    if (!unique.empty() && !src.fillAt(unique.data(), unique.size(), n, values.data()))
        return false;
    const auto valueAt = [&](uint32_t i) -> const CVector& {
        return values[std::size_t(std::lower_bound(unique.begin(), unique.end(), i) - unique.begin())];
    };
    for (int a = 0; a < 3; ++a) {
        if (same[a]) {
            lo[a] = model.lo[a];
            hi[a] = model.hi[a];
            continue;
        }
        double l = HUGE_VAL, h = -HUGE_VAL;
        // Every candidate of the axis (those near either extreme) bounds it both ways:
        // the true extremes are among them.
        for (std::size_t k = fromLo[a]; k < toHi[a]; ++k) {
            const double v = placedCoord(valueAt(at[k]), a);
            if (!std::isfinite(v))
                return false;
            l = std::min(l, v);
            h = std::max(h, v);
        }
        lo[a] = l;
        hi[a] = h;
    }
    return true;
}

}  // namespace

// ---- the deferral --------------------------------------------------------------------------

CBezier::Deferral::Deferral(const std::vector<CBezier*>& curves) : m_listed(curves), m_outer(liveDeferral)
{
    constexpr std::size_t kSearched = 32;
    if (curves.size() > kSearched)
        for (const CBezier* c : curves)
            m_lookup.emplace(c, false);
    liveDeferral = this;
}

bool CBezier::Deferral::putOff(CBezier* c)
{
    if (!m_lookup.empty()) {
        const auto at = m_lookup.find(c);
        if (at == m_lookup.end())
            return false;
        if (!at->second)
            m_curves.push_back(c);
        at->second = true;
        return true;
    }
    if (std::find(m_listed.begin(), m_listed.end(), c) == m_listed.end())
        return false;
    // Each step carries every curve again: a curve is put off once, at its first.
    if (std::find(m_curves.begin(), m_curves.end(), c) == m_curves.end())
        m_curves.push_back(c);
    return true;
}

CBezier::Deferral::~Deferral()
{
    liveDeferral = m_outer;
    for (CBezier* c : m_curves)
        c->addtovecBezier(nullptr);
}

void CBezier::Deferral::rebuild(const std::vector<CBezier*>& copies, const std::vector<const CBezier*>& models,
                                const Map& map)
{
    std::size_t next = 0;  // the curves are put off in the order the copies list them
    for (CBezier* c : m_curves) {
        const CBezier* model = nullptr;
        for (std::size_t k = next; k < copies.size() && k < models.size(); ++k)
            if (copies[k] == c) {
                model = models[k];
                next = k + 1;
                break;
            }
        if (!model || !c->rebuildCarried(*model, map))
            c->addtovecBezier(nullptr);
    }
    m_curves.clear();
}

bool CBezier::rebuildDeferrable() const
{
    return !surf && !vol && !ffd && !chain && !ContP.empty() && deg >= 2 && deg <= 3 && mesh.isDerived() &&
           extrasView().clipshape.empty() && std::as_const(*this).rare().clippedBy.empty();
}

bool CBezier::putOffRebuild()
{
    Deferral* d = liveDeferral;
    return d && rebuildDeferrable() && d->putOff(this);
}

// ---- the carried rebuild -------------------------------------------------------------------

bool CBezier::rebuildCarried(const CBezier& model, const Deferral::Map& map)
{
    if (!rebuildDeferrable() || multiselect || !model.mesh.isDerived())
        return false;
    const CChainStore& modelChain = model.mesh.chain();
    if (!modelChain.computed() || !modelChain.evenParams() || modelChain.textured())
        return false;
    CVector modelLo, modelHi;
    bool unitWeights = false;
    if (!modelChain.computedBounds(modelLo, modelHi, unitWeights))
        return false;
    // The model is what the copy's rebuild would sample from its own points: the same
    // degree, knots, control point count and sample count.
    const auto* from = dynamic_cast<const CKnotSamples*>(modelChain.computingSource());
    const int count = int(ContP.size());
    if (!from || from->degree() != deg || from->controlCount() != count || int(from->controlPoints().size()) < count ||
        from->sampleCount() != N || N < 2 || std::size_t(N) != modelChain.size() || !from->knotsAre(Kn))
        return false;
    // Only the rebuild's own case: knots that carry the curve (with ncp as it is to be).
    const int keptNcp = ncp;
    ncp = count;
    const bool usable = knotsUsable();
    ncp = keptNcp;
    if (!usable)
        return false;
    const PlacedModel* samples = placedModelOf(from, std::size_t(N), modelLo, modelHi, unitWeights);
    // As addtovecBezier readies the lists before sampling (their sizes only).
    if (ContP.capacity() > 2 * ContP.size())
        ContP.shrink_to_fit();
    Kn.shrink_to_fit();
    CKnotSamples* src = CKnotSamples::make(deg, ContP, count, Kn, N);
    double lo[3], hi[3];
    if (!carriedBounds(*samples, from->controlPoints().data(), ContP.data(), std::size_t(count), map, *src,
                       std::size_t(N), lo, hi)) {
        src->hold();
        src->drop();
        return false;
    }
    src->takeBounds(lo, hi, samples->unitWeights);
    // What addtovecBezier does with the samples it would have computed, and the
    // chain they give, which its mesh would compute again when read.
    ptbegin.clear();
    ptend.clear();
    CP = ContP;
    ncp = count;
    ptbegin = ContP;
    ptend = ContP;
    lk = 0;
    lh = N;
    mesh.setComputedChain(src, std::size_t(N));
    vMr.follow();
    std::vector<double>().swap(Para);
    if (m_rare)
        m_rare->clippedBy.clear();
    reclipIfShapesMoved();
    keepBend();
    updatecore();
    setInit();
    return true;
}
