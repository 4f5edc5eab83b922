// Lines, curves, filled shapes and paths of the device context. On an image a
// primitive first computes the pixels it covers (pen, dash gaps, inside), each
// pixel once, and then mixes them into the image with the raster operation; on
// a vector device it becomes a QPainterPath drawn in copy mode.
#include "platform/DC.h"

#include "platform/DCPrivate.h"
#include "platform/Truncate.h"

#include <QPainterPath>
#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

using namespace zar::gdi;

namespace zar::gdi {

// ---- coverage ------------------------------------------------------------------

void Coverage::add(int y, int x0, int x1)
{
    if (y < m_bounds.top() || y > m_bounds.bottom())
        return;
    x0 = std::max(x0, m_bounds.left());
    x1 = std::min(x1, m_bounds.right() + 1);
    if (x0 < x1)
        m_spans.push_back(Span{y, x0, x1});
}

void Coverage::normalize()
{
    if (m_spans.empty())
        return;
    std::sort(m_spans.begin(), m_spans.end(),
              [](const Span& a, const Span& b) { return a.y != b.y ? a.y < b.y : a.x0 < b.x0; });
    std::size_t out = 0;
    for (std::size_t i = 1; i < m_spans.size(); ++i) {
        Span& last = m_spans[out];
        const Span& s = m_spans[i];
        if (s.y == last.y && s.x0 <= last.x1)
            last.x1 = std::max(last.x1, s.x1);
        else
            m_spans[++out] = s;
    }
    m_spans.resize(out + 1);
}

void Coverage::subtract(const Coverage& o)
{
    if (o.m_spans.empty() || m_spans.empty())
        return;
    std::vector<Span> result;
    result.reserve(m_spans.size());
    std::size_t j = 0;
    const auto& os = o.m_spans;
    for (const Span& s0 : m_spans) {
        while (j < os.size() && (os[j].y < s0.y || (os[j].y == s0.y && os[j].x1 <= s0.x0)))
            ++j;
        Span s = s0;
        std::size_t k = j;
        while (k < os.size() && os[k].y == s.y && os[k].x0 < s.x1) {
            if (os[k].x0 > s.x0)
                result.push_back(Span{s.y, s.x0, os[k].x0});
            s.x0 = std::max(s.x0, os[k].x1);
            if (s.x0 >= s.x1)
                break;
            ++k;
        }
        if (s.x0 < s.x1)
            result.push_back(s);
    }
    m_spans = std::move(result);
}

bool Coverage::contains(int x, int y) const
{
    auto it = std::lower_bound(m_spans.begin(), m_spans.end(), Span{y, x, x},
                               [](const Span& a, const Span& b) { return a.y != b.y ? a.y < b.y : a.x1 <= b.x0; });
    return it != m_spans.end() && it->y == y && it->x0 <= x && x < it->x1;
}

// ---- scanline fill ------------------------------------------------------------------

void scanFill(const std::vector<Polyline>& polys, bool winding, Coverage& cov)
{
    struct Edge {
        double x0, y0, x1, y1;
        int dir;
    };
    std::vector<Edge> edges;
    double ymin = 1e300, ymax = -1e300;
    for (const Polyline& p : polys) {
        const std::size_t n = p.size();
        if (n < 2)
            continue;
        for (std::size_t i = 0; i < n; ++i) {
            QPointF a = p[i], b = p[(i + 1) % n];
            if (a.y() == b.y())
                continue;
            int dir = 1;
            if (a.y() > b.y()) {
                std::swap(a, b);
                dir = -1;
            }
            edges.push_back(Edge{a.x(), a.y(), b.x(), b.y(), dir});
            ymin = std::min(ymin, a.y());
            ymax = std::max(ymax, b.y());
        }
    }
    if (edges.empty())
        return;
    const QRect& bounds = cov.bounds();
    // Rows whose centre y + 0.5 lies in [ymin, ymax).
    int yStart = truncInt32(std::ceil(ymin - 0.5));
    int yEnd = truncInt32(std::ceil(ymax - 0.5) - 1);
    yStart = std::max(yStart, bounds.top());
    yEnd = std::min(yEnd, bounds.bottom());
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
    std::vector<std::pair<double, int>> xs;
    std::vector<const Edge*> active;
    std::size_t next = 0;
    for (int y = yStart; y <= yEnd; ++y) {
        const double yc = y + 0.5;
        while (next < edges.size() && edges[next].y0 <= yc)
            active.push_back(&edges[next++]);
        xs.clear();
        std::size_t keep = 0;
        for (const Edge* e : active) {
            if (e->y1 <= yc)
                continue;
            active[keep++] = e;
            if (e->y0 > yc)
                continue;
            const double x = e->x0 + (yc - e->y0) * (e->x1 - e->x0) / (e->y1 - e->y0);
            xs.emplace_back(x, e->dir);
        }
        active.resize(keep);
        std::sort(xs.begin(), xs.end());
        int wind = 0;
        for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
            wind += winding ? xs[i].second : 1;
            const bool inside = winding ? wind != 0 : (wind & 1) != 0;
            if (!inside)
                continue;
            // Pixels whose centre x + 0.5 lies in [xa, xb).
            const int x0 = truncInt32(std::ceil(xs[i].first - 0.5));
            const int x1 = truncInt32(std::ceil(xs[i + 1].first - 0.5));
            cov.add(y, x0, x1);
        }
    }
}

void flattenBezier(QPointF p0, QPointF c1, QPointF c2, QPointF p3, double tolerance, Polyline& out)
{
    // Number of segments from the control polygon's deviation (bounded second difference).
    const QPointF d1 = p0 - 2 * c1 + c2, d2 = c1 - 2 * c2 + p3;
    const double dd = std::max(std::hypot(d1.x(), d1.y()), std::hypot(d2.x(), d2.y()));
    int n = truncInt32(std::ceil(std::sqrt(0.75 * dd / std::max(tolerance, 1e-6))));
    n = std::clamp(n, 1, 1000);
    for (int i = 1; i <= n; ++i) {
        const double t = double(i) / n, u = 1 - t;
        out.push_back(u * u * u * p0 + 3 * u * u * t * c1 + 3 * u * t * t * c2 + t * t * t * p3);
    }
}

// ---- pens and brushes ------------------------------------------------------------------

bool Backend::penNull() const { return a().penDesc.null; }

bool Backend::brushNull() const { return a().brushDesc.lbStyle == BS_NULL; }

ColorSrc Backend::penSrc() const
{
    ColorSrc s;
    s.color = CDC::resolveColor(a().penDesc.color);
    return s;
}

ColorSrc Backend::brushSrc() const
{
    ColorSrc s;
    s.color = CDC::resolveColor(a().brushDesc.lbColor);
    if (a().brushDesc.lbStyle == BS_HATCHED) {
        s.hatch = int(a().brushDesc.lbHatch);
        s.opaqueBk = a().bkMode == OPAQUE;
        s.bk = CDC::resolveColor(a().bkColor);
    }
    return s;
}

double Backend::penScale() const
{
    return std::abs(scaleX()) * a().sizeUnit;
}

bool Backend::onePixelPen() const
{
    // Geometric widths are size units, scaled by the mapping's x magnitude.
    const PenDesc& p = a().penDesc;
    return !p.geometric || p.width <= 1 || p.width * penScale() < 1.5;
}

double Backend::penDeviceWidth() const
{
    // A one-pixel pen is the one-pixel line, or a band of the thin width.
    const double thin = a().thinWidth > 1 ? double(a().thinWidth) : 0;
    if (onePixelPen())
        return thin;
    return std::max(a().penDesc.width * penScale(), thin);
}

namespace {

// Dash pattern of a one-pixel pen in pixels (on, off, on, ...); empty when solid.
std::vector<int> thinPattern(const PenDesc& p, double scale)
{
    switch (p.style & PS_STYLE_MASK) {
    case PS_DASH: return {18, 6};
    case PS_DOT: return {3, 3};
    case PS_DASHDOT: return {9, 6, 3, 6};
    case PS_DASHDOTDOT: return {9, 3, 3, 3, 3, 3};
    case PS_ALTERNATE: return {1, 1};
    case PS_USERSTYLE: {
        std::vector<int> v;
        for (DWORD d : p.user)
            v.push_back(std::max(1, roundInt32(p.geometric ? d * scale : double(d))));
        if (v.size() % 2)
            v.insert(v.end(), v.begin(), v.end());  // odd counts repeat with on/off swapped
        return v;
    }
    default: return {};
    }
}

// Dash pattern of a wide pen in multiples of its width (QPainterPathStroker units).
QList<qreal> widePattern(const PenDesc& p, double width, double scale)
{
    switch (p.style & PS_STYLE_MASK) {
    case PS_DASH: return {3, 1};
    case PS_DOT: return {1, 1};
    case PS_DASHDOT: return {3, 1, 1, 1};
    case PS_DASHDOTDOT: return {3, 1, 1, 1, 1, 1};
    case PS_USERSTYLE: {
        QList<qreal> v;
        for (DWORD d : p.user)
            v.push_back(std::max(0.01, d * scale / width));
        if (v.size() % 2)
            v.append(QList<qreal>(v));
        return v;
    }
    default: return {};
    }
}

// Liang-Barsky: the parameter range [t0, t1] of segment a-b inside r; false when none.
bool clipSegment(QPointF a, QPointF b, const QRectF& r, double& t0, double& t1)
{
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - r.left(), r.right() - a.x(), a.y() - r.top(), r.bottom() - a.y()};
    t0 = 0;
    t1 = 1;
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    return true;
}

// Position in the dash pattern of a one-pixel pen (pixels on, off, on, ...);
// every pixel is "on" for a solid pen (empty pattern).
class DashState {
public:
    explicit DashState(const std::vector<int>& pattern)
        : m_pattern(pattern), m_left(pattern.empty() ? 0 : pattern[0])
    {
    }
    // Whether the next pixel is on, stepping past it.
    bool next()
    {
        if (m_pattern.empty())
            return true;
        const bool on = m_index % 2 == 0;
        if (--m_left == 0)
            step();
        return on;
    }
    // Passes over n pixels that lie outside the drawn area.
    void advance(std::int64_t n)
    {
        if (m_pattern.empty() || n <= 0)
            return;
        std::int64_t period = 0;
        for (int v : m_pattern)
            period += v;
        n %= period;
        while (n > 0) {
            const std::int64_t run = std::min<std::int64_t>(n, m_left);
            n -= run;
            m_left -= int(run);
            if (m_left == 0)
                step();
        }
    }

private:
    void step()
    {
        m_index = (m_index + 1) % int(m_pattern.size());
        m_left = m_pattern[std::size_t(m_index)];
    }
    const std::vector<int>& m_pattern;
    int m_index = 0;
    int m_left;
};

// One-pixel segments are clipped to a little more than the visible area, so that
// far-away end points cost nothing; the end-pixel rule only matters inside.
QRectF thinMargin(const QRect& clip) { return QRectF(clip).adjusted(-2, -2, 3, 3); }

QPoint roundedPixel(QPointF p) { return QPoint(roundInt32(p.x()), roundInt32(p.y())); }

// QRectF::contains for a point of whole pixels, worked in place: bounds included, an
// empty rectangle holding nothing.
bool holds(const QRectF& r, QPoint p)
{
    const double l = std::min(r.left(), r.right()), rt = std::max(r.left(), r.right());
    const double t = std::min(r.top(), r.bottom()), b = std::max(r.top(), r.bottom());
    return l != rt && t != b && p.x() >= l && p.x() <= rt && p.y() >= t && p.y() <= b;
}

// The pixels of the one-pixel segment a0-b0 (device pixels, b0 excluded) within
// margin, each given once to plot(x, y, on) with its place in the dash pattern.
template <typename Plot>
void thinSegment(QPointF a0, QPointF b0, const QRectF& margin, DashState& dash, Plot&& plot)
{
    const auto walk = [&](QPoint from, QPoint to) {
        bresenham(from.x(), from.y(), to.x(), to.y(), [&](int x, int y) { plot(x, y, dash.next()); });
    };
    const QPoint ia = roundedPixel(a0), ib = roundedPixel(b0);
    if (holds(margin, ia) && holds(margin, ib)) {
        walk(ia, ib);
        return;
    }
    const double steps = std::max(std::abs(b0.x() - a0.x()), std::abs(b0.y() - a0.y()));
    double t0 = 0, t1 = 1;
    if (!clipSegment(a0, b0, margin, t0, t1)) {
        dash.advance(std::llround(steps));
        return;
    }
    dash.advance(std::llround(steps * t0));
    const QPointF d = b0 - a0;
    walk(t0 > 0 ? roundedPixel(a0 + t0 * d) : ia, t1 < 1 ? roundedPixel(a0 + t1 * d) : ib);
    dash.advance(std::llround(steps * (1 - t1)));
}

// The parts of an outline's polylines inside r (for stroking far-reaching
// figures); unchanged when it lies inside already.
Outline clipOutline(const Outline& o, const QRectF& r)
{
    bool inside = true;
    for (const Polyline& pl : o.polys)
        for (const QPointF& q : pl)
            inside = inside && r.contains(q);
    if (inside)
        return o;
    Outline out;
    for (std::size_t k = 0; k < o.polys.size(); ++k) {
        const Polyline& pl = o.polys[k];
        const std::size_t segs = o.closed[k] ? pl.size() : pl.size() - 1;
        Polyline run;
        for (std::size_t i = 0; pl.size() >= 2 && i < segs; ++i) {
            const QPointF a0 = pl[i], b0 = pl[(i + 1) % pl.size()];
            double t0, t1;
            if (!clipSegment(a0, b0, r, t0, t1)) {
                if (run.size() >= 2) out.add(std::move(run), false);
                run.clear();
                continue;
            }
            const QPointF ca = a0 + t0 * (b0 - a0), cb = a0 + t1 * (b0 - a0);
            if (t0 > 0 || run.empty()) {
                if (run.size() >= 2) out.add(std::move(run), false);
                run.clear();
                run.push_back(ca);
            }
            run.push_back(cb);
            if (t1 < 1) {
                if (run.size() >= 2) out.add(std::move(run), false);
                run.clear();
            }
        }
        if (run.size() >= 2)
            out.add(std::move(run), false);
    }
    return out;
}

}  // namespace

namespace {

// The pixels a figure covers within bounds, each pixel once: its pen (stroked from
// strokeOutline), the gaps of a dashed pen on an opaque background, and its inside
// (filled from fillPolys) less both.
struct Covered {
    explicit Covered(QRect bounds) : pen(bounds), gap(bounds), inside(bounds) {}
    Coverage pen, gap, inside;
};

void cover(const Backend& be, const Outline& strokeOutline, const std::vector<Polyline>& fillPolys, bool stroke,
           bool fill, Covered& c)
{
    if (stroke) {
        be.strokeCoverage(strokeOutline, c.pen, c.gap);
        c.pen.normalize();
        c.gap.normalize();
        c.gap.subtract(c.pen);
    }
    if (fill) {
        scanFill(fillPolys, be.a().polyFill == WINDING, c.inside);
        c.inside.normalize();
        c.inside.subtract(c.pen);
        c.inside.subtract(c.gap);
    }
}

void paintCovered(Backend& be, const Covered& c, bool stroke, bool fill)
{
    if (fill)
        be.paint(c.inside, be.brushSrc(), be.a().rop);
    if (stroke) {
        ColorSrc bk;
        bk.color = CDC::resolveColor(be.a().bkColor);
        be.paint(c.gap, bk, be.a().rop);
        be.paint(c.pen, be.penSrc(), be.a().rop);
    }
}

// The pixels of small figures by their shape and pen: a figure moved by whole pixels
// covers the same pixels moved as far, so the many like marks of a selection (the
// handles of each of thousands of placed blocks, the sides of their boxes) are covered
// once and painted from what was kept. A few shapes are kept, on the thread that
// paints; a key that is not kept is covered afresh.
struct StampKey {
    int shape = 0;  // 0: a closed figure by its box size, 1: a line by its run
    int a = 0, b = 0;
    int penStyle = 0;
    double penWidth = 0, penScale = 0;
    bool stroke = false, fill = false, opaqueBk = false, winding = false;
    bool operator==(const StampKey& o) const
    {
        return shape == o.shape && a == o.a && b == o.b && penStyle == o.penStyle && penWidth == o.penWidth &&
               penScale == o.penScale && stroke == o.stroke && fill == o.fill && opaqueBk == o.opaqueBk &&
               winding == o.winding;
    }
};

struct Stamp {
    StampKey key;
    std::vector<Coverage::Span> pen, gap, inside;
};

// Stamps are kept for figures this small (pixels, either side).
constexpr int kStampSide = 256;
// At most this many are kept; the next one starts the store again.
constexpr std::size_t kStamps = 48;

// The key of a figure of the given shape under be's pen and brush, or false when its
// pixels depend on more than these (a user dash pattern).
bool stampKey(const Backend& be, int shape, int a, int b, bool stroke, bool fill, StampKey& key)
{
    const PenDesc& p = be.a().penDesc;
    if (!p.user.empty() || (p.style & PS_STYLE_MASK) == PS_USERSTYLE)
        return false;
    key.shape = shape;
    key.a = a;
    key.b = b;
    key.penStyle = p.style;
    key.penWidth = be.penDeviceWidth();
    key.penScale = be.penScale();
    key.stroke = stroke;
    key.fill = fill;
    key.opaqueBk = be.a().bkMode == OPAQUE;
    key.winding = be.a().polyFill == WINDING;
    return true;
}

// Paints the figure whose outline and fill make() gives at the device origin, moved
// by (dx, dy), from its kept stamp. False (nothing painted) when the figure, with room
// for its pen, does not lie wholly inside the clip: there the clipped figure is
// covered as it stands.
template <class Make>
bool paintStamped(Backend& be, const StampKey& key, QRect extent, int dx, int dy, Make make)
{
    const QRect clip = be.clipRect();
    if (clip.isEmpty() || !be.surface() || !(key.penWidth <= kStampSide))
        return false;
    const int pad = int(std::ceil(key.penWidth)) + 4;
    const QRect room = extent.adjusted(-pad, -pad, pad, pad);
    // The move is measured in 64 bits: a figure far off the picture lies at any pixel.
    const std::int64_t left = std::int64_t(room.left()) + dx, right = std::int64_t(room.right()) + dx;
    const std::int64_t top = std::int64_t(room.top()) + dy, bottom = std::int64_t(room.bottom()) + dy;
    if (left < clip.left() || right > clip.right() || top < clip.top() || bottom > clip.bottom())
        return false;
    thread_local std::vector<Stamp> stamps;
    auto found = std::find_if(stamps.begin(), stamps.end(), [&](const Stamp& s) { return s.key == key; });
    if (found == stamps.end()) {
        if (stamps.size() >= kStamps)
            stamps.clear();
        Outline strokeOutline;
        std::vector<Polyline> fillPolys;
        make(strokeOutline, fillPolys);
        Covered c(room);
        cover(be, strokeOutline, fillPolys, key.stroke, key.fill, c);
        stamps.push_back(Stamp{key, c.pen.spans(), c.gap.spans(), c.inside.spans()});
        found = stamps.end() - 1;
    }
    Covered moved(clip);
    const auto place = [dx, dy](const std::vector<Coverage::Span>& from, Coverage& to) {
        for (const Coverage::Span& sp : from)
            to.add(sp.y + dy, sp.x0 + dx, sp.x1 + dx);
    };
    place(found->pen, moved.pen);
    place(found->gap, moved.gap);
    place(found->inside, moved.inside);
    paintCovered(be, moved, key.stroke, key.fill);
    return true;
}

}  // namespace

void Backend::strokeCoverage(const Outline& o, Coverage& pen, Coverage& gap) const
{
    const PenDesc& p = a().penDesc;
    const double w = penDeviceWidth();
    if (w == 0) {
        const std::vector<int> pattern = thinPattern(p, penScale());
        const bool gaps = a().bkMode == OPAQUE;
        DashState dash(pattern);
        const QRectF margin = thinMargin(pen.bounds());
        const auto plot = [&](int x, int y, bool on) {
            if (on)
                pen.addPixel(x, y);
            else if (gaps)
                gap.addPixel(x, y);
        };
        for (std::size_t k = 0; k < o.polys.size(); ++k) {
            const Polyline& pl = o.polys[k];
            if (pl.size() < 2)
                continue;
            const std::size_t segs = o.closed[k] ? pl.size() : pl.size() - 1;
            for (std::size_t i = 0; i < segs; ++i)
                thinSegment(pl[i], pl[(i + 1) % pl.size()], margin, dash, plot);
        }
        return;
    }
    const Outline clipped = clipOutline(o, QRectF(pen.bounds()).adjusted(-w - 2, -w - 2, w + 3, w + 3));
    QPainterPath path;
    for (std::size_t k = 0; k < clipped.polys.size(); ++k) {
        const Polyline& pl = clipped.polys[k];
        if (pl.empty())
            continue;
        path.moveTo(pl[0]);
        for (std::size_t i = 1; i < pl.size(); ++i)
            path.lineTo(pl[i]);
        if (clipped.closed[k])
            path.closeSubpath();
    }
    QPainterPathStroker stroker;
    stroker.setWidth(w);
    switch (p.style & PS_ENDCAP_MASK) {
    case PS_ENDCAP_SQUARE: stroker.setCapStyle(Qt::SquareCap); break;
    case PS_ENDCAP_FLAT: stroker.setCapStyle(Qt::FlatCap); break;
    default: stroker.setCapStyle(Qt::RoundCap); break;
    }
    switch (p.style & PS_JOIN_MASK) {
    case PS_JOIN_BEVEL: stroker.setJoinStyle(Qt::BevelJoin); break;
    case PS_JOIN_MITER: stroker.setJoinStyle(Qt::MiterJoin); break;
    default: stroker.setJoinStyle(Qt::RoundJoin); break;
    }
    // A one-pixel pen widened to the thin width keeps its dashes as many widths long
    // as they are pixels long at one pixel.
    QList<qreal> dashes;
    if (onePixelPen())
        for (int d : thinPattern(p, penScale()))
            dashes.append(qreal(d));
    else
        dashes = widePattern(p, w, penScale());
    if (!dashes.isEmpty())
        stroker.setDashPattern(dashes);
    const QPainterPath stroke = stroker.createStroke(path);
    std::vector<Polyline> polys;
    for (const QPolygonF& poly : stroke.toSubpathPolygons())
        polys.emplace_back(poly.begin(), poly.end());
    scanFill(polys, true, pen);
}

bool Backend::thinLines() const
{
    return !painter && surface() && penDeviceWidth() == 0;
}

void Backend::paintLines(const POINT* ends, int count)
{
    if (penNull())
        return;
    for (int i = 0; i < count; ++i) {
        const POINT p = ends[2 * i], q = ends[2 * i + 1];
        Outline o;
        o.add(Polyline{toDeviceF(p.x, p.y), toDeviceF(q.x, q.y)}, false);
        drawFigure(o, true, false);
    }
}

void Backend::drawLines(const CPoint* ends, int count)
{
    if (penNull() || count <= 0)
        return;
    PixelBuffer* b = painter ? nullptr : surface();
    if (!thinLines()) {
        // Wide pens and vector devices stroke each line as a figure of its own; a short
        // one on an image from the stamp of its run.
        for (int i = 0; i < count; ++i) {
            const CPoint p = ends[2 * i], q = ends[2 * i + 1];
            const std::int64_t rx = std::int64_t(q.x) - p.x, ry = std::int64_t(q.y) - p.y;
            StampKey key;
            if (!painter && b && std::abs(rx) <= kStampSide && std::abs(ry) <= kStampSide &&
                stampKey(*this, 1, int(rx), int(ry), true, false, key)) {
                const QRect run = QRect(QPoint(0, 0), QPoint(int(rx), int(ry))).normalized();
                const auto shape = [&](Outline& strokeOutline, std::vector<Polyline>&) {
                    strokeOutline.add(Polyline{QPointF(0, 0), QPointF(double(rx), double(ry))}, false);
                };
                if (paintStamped(*this, key, run, p.x, p.y, shape))
                    continue;
            }
            Outline o;
            o.add(Polyline{QPointF(p.x, p.y), QPointF(q.x, q.y)}, false);
            drawFigure(o, true, false);
        }
        return;
    }
    const QRect clip = clipRect();
    const int rop = a().rop;
    if (clip.isEmpty() || rop == R2_NOP)
        return;
    // A one-pixel line never meets a pixel twice, so its pixels go straight into the
    // image: the same pixels, pattern and raster operation as a covered figure.
    const std::vector<int> pattern = thinPattern(a().penDesc, penScale());
    const bool gaps = a().bkMode == OPAQUE;
    const COLORREF penColor = CDC::resolveColor(a().penDesc.color);
    const COLORREF bkColor = CDC::resolveColor(a().bkColor);
    const QRectF margin = thinMargin(clip);
    const int bpp = b->bytesPerPixel();
    const bool rgb = isRgb888(b->img->format());
    // Rows by address arithmetic: row y starts at top + y * step (step negative
    // for a bottom-up DIB section).
    uchar* const top = b->row(0);
    const std::ptrdiff_t step = b->bottomUp ? -std::ptrdiff_t(b->img->bytesPerLine()) : b->img->bytesPerLine();
    const int left = clip.left(), right = clip.right(), upper = clip.top(), lower = clip.bottom();
    // The ends are whole pixels already: a line with both ends in the margin is
    // walked as they stand, as thinSegment would after rounding them.
    const std::int64_t marginLeft = std::int64_t(clip.x()) - 2, marginRight = std::int64_t(clip.x()) + clip.width() + 3;
    const std::int64_t marginTop = std::int64_t(clip.y()) - 2, marginBottom = std::int64_t(clip.y()) + clip.height() + 3;
    const auto inMargin = [&](const CPoint& p) {
        return p.x >= marginLeft && p.x <= marginRight && p.y >= marginTop && p.y <= marginBottom;
    };
    const auto segments = [&](const auto& plot) {
        for (int i = 0; i < count; ++i) {
            const CPoint p = ends[2 * i], q = ends[2 * i + 1];
            DashState dash(pattern);  // every line starts its pattern afresh
            if (inMargin(p) && inMargin(q))
                bresenham(p.x, p.y, q.x, q.y, [&](int x, int y) { plot(x, y, dash.next()); });
            else
                thinSegment(QPointF(p.x, p.y), QPointF(q.x, q.y), margin, dash, plot);
        }
    };
    if (bpp == 4 && rop == R2_COPYPEN) {
        // Copying onto 32-bit pixels, the usual case of the screen: the words are
        // packed once.
        std::uint32_t words[2];
        writePixel(reinterpret_cast<uchar*>(&words[0]), 0, 4, false, penColor);
        writePixel(reinterpret_cast<uchar*>(&words[1]), 0, 4, false, bkColor);
        segments([&](int x, int y, bool on) {
            if ((!on && !gaps) || x < left || x > right || y < upper || y > lower)
                return;
            std::memcpy(top + step * y + 4 * x, &words[on ? 0 : 1], 4);
        });
        return;
    }
    segments([&](int x, int y, bool on) {
        if ((!on && !gaps) || x < left || x > right || y < upper || y > lower)
            return;
        uchar* row = top + step * y;
        const COLORREF d = rop == R2_COPYPEN ? 0 : readPixel(row, x, bpp, rgb);
        writePixel(row, x, bpp, rgb, mixRop2(rop, on ? penColor : bkColor, d));
    });
}

void Backend::paint(const Coverage& cov, const ColorSrc& src, int rop)
{
    PixelBuffer* b = surface();
    if (!b || rop == R2_NOP)
        return;
    const int bpp = b->bytesPerPixel();
    const bool rgb = isRgb888(b->img->format());
    if (src.hatch < 0 && bpp == 4 && rop == R2_COPYPEN) {
        // One colour copied onto 32-bit pixels: each span is a run of the same word.
        std::uint32_t word;
        writePixel(reinterpret_cast<uchar*>(&word), 0, 4, false, src.color);
        for (const Coverage::Span& s : cov.spans()) {
            uchar* row = b->row(s.y);
            for (int x = s.x0; x < s.x1; ++x)
                std::memcpy(row + 4 * x, &word, 4);
        }
        return;
    }
    for (const Coverage::Span& s : cov.spans()) {
        uchar* row = b->row(s.y);
        for (int x = s.x0; x < s.x1; ++x) {
            const std::optional<COLORREF> c = src.at(x, s.y);
            if (!c)
                continue;
            const COLORREF d = rop == R2_COPYPEN ? 0 : readPixel(row, x, bpp, rgb);
            writePixel(row, x, bpp, rgb, mixRop2(rop, *c, d));
        }
    }
}

QPen Backend::qpen() const
{
    const PenDesc& p = a().penDesc;
    if (p.null)
        return QPen(Qt::NoPen);
    const COLORREF c = CDC::resolveColor(p.color);
    QPen pen(QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
    const double w = penDeviceWidth();
    pen.setWidthF(w == 0 ? 1.0 : w);
    pen.setCosmetic(w == 0);
    switch (p.style & PS_STYLE_MASK) {
    case PS_DASH: pen.setStyle(Qt::DashLine); break;
    case PS_DOT: pen.setStyle(Qt::DotLine); break;
    case PS_DASHDOT: pen.setStyle(Qt::DashDotLine); break;
    case PS_DASHDOTDOT: pen.setStyle(Qt::DashDotDotLine); break;
    case PS_USERSTYLE: {
        const QList<qreal> d = widePattern(p, w == 0 ? 1.0 : w, penScale());
        if (!d.isEmpty())
            pen.setDashPattern(d);
        break;
    }
    default: break;
    }
    switch (p.style & PS_ENDCAP_MASK) {
    case PS_ENDCAP_SQUARE: pen.setCapStyle(Qt::SquareCap); break;
    case PS_ENDCAP_FLAT: pen.setCapStyle(Qt::FlatCap); break;
    default: pen.setCapStyle(Qt::RoundCap); break;
    }
    switch (p.style & PS_JOIN_MASK) {
    case PS_JOIN_BEVEL: pen.setJoinStyle(Qt::BevelJoin); break;
    case PS_JOIN_MITER: pen.setJoinStyle(Qt::MiterJoin); break;
    default: pen.setJoinStyle(Qt::RoundJoin); break;
    }
    return pen;
}

QBrush Backend::qbrush() const
{
    const LOGBRUSH& lb = a().brushDesc;
    if (lb.lbStyle == BS_NULL)
        return QBrush(Qt::NoBrush);
    const COLORREF c = CDC::resolveColor(lb.lbColor);
    const QColor q(GetRValue(c), GetGValue(c), GetBValue(c));
    if (lb.lbStyle != BS_HATCHED)
        return QBrush(q);
    static const Qt::BrushStyle hatch[6] = {Qt::HorPattern, Qt::VerPattern, Qt::FDiagPattern,
                                            Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
    return QBrush(q, hatch[std::min<std::uint32_t>(lb.lbHatch, 5)]);
}

void Backend::drawFigure(const Outline& o, bool stroke, bool fill)
{
    stroke = stroke && !penNull();
    fill = fill && !brushNull();
    if (o.empty() || (!stroke && !fill))
        return;
    if (painter) {
        QPainterPath path;
        path.setFillRule(a().polyFill == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
        for (std::size_t k = 0; k < o.polys.size(); ++k) {
            const Polyline& pl = o.polys[k];
            if (pl.empty())
                continue;
            path.moveTo(pl[0]);
            for (std::size_t i = 1; i < pl.size(); ++i)
                path.lineTo(pl[i]);
            if (o.closed[k] || fill)
                path.closeSubpath();
        }
        painter->save();
        if (a().hasClip)
            painter->setClipRect(a().clip);
        if (fill)
            painter->fillPath(path, qbrush());
        if (stroke)
            painter->strokePath(path, qpen());
        painter->restore();
        return;
    }
    if (!surface())
        return;
    const QRect clip = clipRect();
    if (clip.isEmpty())
        return;
    Coverage pen(clip), gap(clip), inside(clip);
    if (stroke) {
        strokeCoverage(o, pen, gap);
        pen.normalize();
        gap.normalize();
        gap.subtract(pen);
    }
    if (fill) {
        scanFill(o.polys, a().polyFill == WINDING, inside);
        inside.normalize();
        inside.subtract(pen);
        inside.subtract(gap);
        paint(inside, brushSrc(), a().rop);
    }
    if (stroke) {
        ColorSrc bk;
        bk.color = CDC::resolveColor(a().bkColor);
        paint(gap, bk, a().rop);
        paint(pen, penSrc(), a().rop);
    }
}

// ---- path recording ------------------------------------------------------------------

void Backend::pathMove(POINT p)
{
    pathPts.push_back(p);
    pathTypes.push_back(PT_MOVETO);
}

void Backend::pathLine(POINT p)
{
    if (pathPts.empty())
        pathMove(a().pos);
    pathPts.push_back(p);
    pathTypes.push_back(PT_LINETO);
}

void Backend::pathBezier(POINT c1, POINT c2, POINT p)
{
    if (pathPts.empty())
        pathMove(a().pos);
    for (POINT q : {c1, c2, p}) {
        pathPts.push_back(q);
        pathTypes.push_back(PT_BEZIERTO);
    }
}

void Backend::pathClose()
{
    if (!pathTypes.empty() && pathTypes.back() != PT_MOVETO)
        pathTypes.back() |= PT_CLOSEFIGURE;
}

}  // namespace zar::gdi

// ---- helpers ------------------------------------------------------------------

namespace {

constexpr double kPi = std::numbers::pi;

Polyline devicePoints(const Backend& be, const POINT* pts, int count)
{
    Polyline out;
    out.reserve(std::size_t(std::max(count, 0)));
    // A vector device takes its points as they fall between its dots (a printer's
    // page on a fine logical unit keeps its curves true); pixels are whole.
    if (be.painter) {
        for (int i = 0; i < count; ++i)
            out.push_back(be.toDeviceF(pts[i].x, pts[i].y));
        return out;
    }
    for (int i = 0; i < count; ++i) {
        const CPoint d = be.toDevice(pts[i]);
        out.emplace_back(d.x, d.y);
    }
    return out;
}

// Device box of a logical rectangle, normalised: [l, r) x [t, b).
QRectF deviceBox(const Backend& be, int l, int t, int r, int b)
{
    const CPoint p = be.toDevice(POINT{l, t}), q = be.toDevice(POINT{r, b});
    return QRectF(QPointF(std::min(p.x, q.x), std::min(p.y, q.y)), QPointF(std::max(p.x, q.x), std::max(p.y, q.y)));
}

// Points of the ellipse inscribed in box, from angle a0 sweeping `sweep` radians
// (positive = counterclockwise on screen). Enough points for one-pixel chords.
Polyline ellipsePoints(const QRectF& box, double a0, double sweep)
{
    const double rx = box.width() / 2, ry = box.height() / 2;
    const QPointF c = box.center();
    const double r = std::max(rx, ry);
    int n = truncInt32(std::ceil(std::abs(sweep) * std::max(r, 1.0) / 2.0));
    n = std::clamp(n, 4, 4000);
    Polyline out;
    out.reserve(std::size_t(n + 1));
    for (int i = 0; i <= n; ++i) {
        const double t = a0 + sweep * i / n;
        out.emplace_back(c.x() + rx * std::cos(t), c.y() - ry * std::sin(t));
    }
    return out;
}

// Angle on screen (counterclockwise, y down) of device point p around the box centre, scaled to the ellipse.
double screenAngle(const QRectF& box, QPointF p)
{
    const QPointF c = box.center();
    const double rx = std::max(box.width() / 2, 1e-9), ry = std::max(box.height() / 2, 1e-9);
    return std::atan2(-(p.y() - c.y()) / ry, (p.x() - c.x()) / rx);
}

}  // namespace

// ---- lines ------------------------------------------------------------------

CPoint CDC::MoveTo(int x, int y)
{
    CPoint old = m_st->a.pos;
    m_st->a.pos = CPoint(x, y);
    if (m_be->inPath)
        m_be->pathMove(POINT{x, y});
    return old;
}

CPoint CDC::GetCurrentPosition() const { return m_st->a.pos; }

BOOL CDC::LineTo(int x, int y)
{
    const CPoint from = m_st->a.pos;
    m_st->a.pos = CPoint(x, y);
    if (m_be->inPath) {
        m_be->pathLine(POINT{x, y});
        return TRUE;
    }
    if (m_be->painter) {
        const POINT line[2] = {from, POINT{x, y}};
        m_be->paintLines(line, 1);
        return TRUE;
    }
    const CPoint ends[2] = {m_be->toDevice(from), m_be->toDevice(POINT{x, y})};
    m_be->drawLines(ends, 1);
    return TRUE;
}

BOOL CDC::LineSegments(const POINT* pts, int count)
{
    if (!pts || count < 2 || count % 2 != 0)
        return FALSE;
    m_st->a.pos = pts[count - 1];
    if (m_be->inPath) {
        for (int i = 0; i < count; i += 2) {
            m_be->pathMove(pts[i]);
            m_be->pathLine(pts[i + 1]);
        }
        return TRUE;
    }
    if (m_be->painter) {
        m_be->paintLines(pts, count / 2);
        return TRUE;
    }
    // Mapped a block at a time, so that no call allocates.
    constexpr int kBlock = 32;
    CPoint ends[kBlock];
    for (int first = 0; first < count; first += kBlock) {
        const int n = std::min(kBlock, count - first);
        for (int i = 0; i < n; ++i)
            ends[i] = m_be->toDevice(pts[first + i]);
        m_be->drawLines(ends, n / 2);
    }
    return TRUE;
}

BOOL CDC::SegmentChain(const POINT* pts, int count)
{
    if (!pts || count < 2)
        return FALSE;
    m_st->a.pos = pts[count - 1];
    if (m_be->inPath) {
        for (int i = 0; i + 1 < count; ++i) {
            m_be->pathMove(pts[i]);
            m_be->pathLine(pts[i + 1]);
        }
        return TRUE;
    }
    if (m_be->painter) {
        for (int i = 0; i + 1 < count; ++i)
            m_be->paintLines(pts + i, 1);
        return TRUE;
    }
    if (m_be->thinLines()) {
        // A one-pixel line between two points of the same pixel paints nothing, so
        // such lines are left out.
        thread_local std::vector<CPoint> pixels;
        ChainPixels(pts, count, pixels);
        return DrawChainPixels(pixels.data(), int(pixels.size()), pts[count - 1]);
    }
    // A wide pen's dot is drawn as every other line.
    constexpr int kBlock = 64;
    CPoint mapped[kBlock + 1];
    m_be->toDevice(pts, 1, &mapped[kBlock]);
    CPoint ends[2 * kBlock];
    for (int first = 1; first < count; first += kBlock) {
        const int n = std::min(kBlock, count - first);
        m_be->toDevice(pts + first, n, mapped);
        for (int i = 0; i < n; ++i) {
            ends[2 * i] = i == 0 ? mapped[kBlock] : mapped[i - 1];
            ends[2 * i + 1] = mapped[i];
        }
        mapped[kBlock] = mapped[n - 1];
        m_be->drawLines(ends, n);
    }
    return TRUE;
}

bool CDC::ThinChain() const
{
    return !m_be->inPath && m_be->thinLines();
}

void CDC::ChainPixels(const POINT* pts, int count, std::vector<CPoint>& out) const
{
    out.resize(std::size_t(std::max(count, 0)));
    if (count <= 0)
        return;
    m_be->toDevice(pts, count, out.data());
    std::size_t kept = 1;
    for (std::size_t i = 1; i < out.size(); ++i)
        if (out[i] != out[kept - 1])
            out[kept++] = out[i];
    out.resize(kept);
}

void CDC::DevicePixels(const POINT* pts, int count, CPoint* out) const
{
    if (count > 0)
        m_be->toDevice(pts, count, out);
}

BOOL CDC::DrawChainPixels(const CPoint* pixels, int count, POINT last)
{
    if (!ThinChain() || !pixels || count < 1)
        return FALSE;
    m_st->a.pos = last;
    constexpr int kBlock = 64;
    CPoint ends[2 * kBlock];
    for (int first = 1; first < count; first += kBlock) {
        const int n = std::min(kBlock, count - first);
        for (int i = 0; i < n; ++i) {
            ends[2 * i] = pixels[first + i - 1];
            ends[2 * i + 1] = pixels[first + i];
        }
        m_be->drawLines(ends, n);
    }
    return TRUE;
}

BOOL CDC::Polyline(const POINT* pts, int count)
{
    if (!pts || count < 2)
        return FALSE;
    if (m_be->inPath) {
        m_be->pathMove(pts[0]);
        for (int i = 1; i < count; ++i)
            m_be->pathLine(pts[i]);
        return TRUE;
    }
    Outline o;
    o.add(devicePoints(*m_be, pts, count), false);
    m_be->drawFigure(o, true, false);
    return TRUE;
}

BOOL CDC::PolylineTo(const POINT* pts, int count)
{
    if (!pts || count < 1)
        return FALSE;
    std::vector<POINT> all;
    all.push_back(m_st->a.pos);
    all.insert(all.end(), pts, pts + count);
    m_st->a.pos = pts[count - 1];
    if (m_be->inPath) {
        for (int i = 0; i < count; ++i)
            m_be->pathLine(pts[i]);
        return TRUE;
    }
    Outline o;
    o.add(devicePoints(*m_be, all.data(), int(all.size())), false);
    m_be->drawFigure(o, true, false);
    return TRUE;
}

BOOL CDC::PolyPolyline(const POINT* pts, const DWORD* counts, int polys)
{
    if (!pts || !counts || polys <= 0)
        return FALSE;
    Outline o;
    for (int k = 0; k < polys; ++k) {
        if (m_be->inPath) {
            Polyline(pts, int(counts[k]));
        } else if (counts[k] >= 2) {
            o.add(devicePoints(*m_be, pts, int(counts[k])), false);
        }
        pts += counts[k];
    }
    m_be->drawFigure(o, true, false);
    return TRUE;
}

BOOL CDC::PolyBezier(const POINT* pts, int count)
{
    if (!pts || count < 4 || (count - 1) % 3 != 0)
        return FALSE;
    if (m_be->inPath) {
        m_be->pathMove(pts[0]);
        for (int i = 1; i + 2 < count; i += 3)
            m_be->pathBezier(pts[i], pts[i + 1], pts[i + 2]);
        return TRUE;
    }
    const ::Polyline d = devicePoints(*m_be, pts, count);
    ::Polyline flat{d[0]};
    for (int i = 1; i + 2 < count; i += 3)
        flattenBezier(d[std::size_t(i - 1)], d[std::size_t(i)], d[std::size_t(i + 1)], d[std::size_t(i + 2)], 0.25,
                      flat);
    Outline o;
    o.add(std::move(flat), false);
    m_be->drawFigure(o, true, false);
    return TRUE;
}

BOOL CDC::PolyBezierTo(const POINT* pts, int count)
{
    if (!pts || count < 3 || count % 3 != 0)
        return FALSE;
    std::vector<POINT> all;
    all.push_back(m_st->a.pos);
    all.insert(all.end(), pts, pts + count);
    m_st->a.pos = pts[count - 1];
    if (m_be->inPath) {
        for (int i = 0; i + 2 < count; i += 3)
            m_be->pathBezier(pts[i], pts[i + 1], pts[i + 2]);
        return TRUE;
    }
    return PolyBezier(all.data(), int(all.size()));
}

namespace {

// The arc of a box from the start ray to the end ray, in the DC's arc direction.
Polyline arcPoints(const Backend& be, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    const QRectF box = deviceBox(be, x1, y1, x2, y2);
    const QRectF outline(box.topLeft(), QSizeF(std::max(0.0, box.width() - 1), std::max(0.0, box.height() - 1)));
    const CPoint s = be.toDevice(POINT{x3, y3}), e = be.toDevice(POINT{x4, y4});
    const double a0 = screenAngle(outline, QPointF(s.x, s.y));
    const double a1 = screenAngle(outline, QPointF(e.x, e.y));
    double sweep = a1 - a0;
    if (be.a().arcDir == AD_COUNTERCLOCKWISE) {
        while (sweep <= 0) sweep += 2 * kPi;
    } else {
        while (sweep >= 0) sweep -= 2 * kPi;
    }
    return ellipsePoints(outline, a0, sweep);
}

}  // namespace

BOOL CDC::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    Outline o;
    o.add(arcPoints(*m_be, x1, y1, x2, y2, x3, y3, x4, y4), false);
    if (m_be->inPath) {
        // Recorded as line segments in logical units.
        const ::Polyline& pl = o.polys[0];
        for (std::size_t i = 0; i < pl.size(); ++i) {
            const CPoint l = m_be->toLogical(POINT{roundInt32(pl[i].x()), roundInt32(pl[i].y())});
            i == 0 ? m_be->pathMove(l) : m_be->pathLine(l);
        }
        return TRUE;
    }
    m_be->drawFigure(o, true, false);
    return TRUE;
}

BOOL CDC::ArcTo(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    ::Polyline pl = arcPoints(*m_be, x1, y1, x2, y2, x3, y3, x4, y4);
    const CPoint from = m_be->toDevice(m_st->a.pos);
    pl.insert(pl.begin(), QPointF(from.x, from.y));
    const QPointF end = pl.back();
    m_st->a.pos = m_be->toLogical(POINT{roundInt32(end.x()), roundInt32(end.y())});
    Outline o;
    o.add(std::move(pl), false);
    m_be->drawFigure(o, true, false);
    return TRUE;
}

BOOL CDC::AngleArc(int x, int y, int radius, float startAngle, float sweepAngle)
{
    if (radius < 0)
        return FALSE;
    const QPointF c = m_be->toDeviceF(x, y);
    const double rx = radius * std::abs(m_be->scaleX()), ry = radius * std::abs(m_be->scaleY());
    ::Polyline pl = ellipsePoints(QRectF(c.x() - rx, c.y() - ry, 2 * rx, 2 * ry), startAngle * kPi / 180,
                                  sweepAngle * kPi / 180);
    const CPoint from = m_be->toDevice(m_st->a.pos);
    pl.insert(pl.begin(), QPointF(from.x, from.y));
    m_st->a.pos = m_be->toLogical(POINT{roundInt32(pl.back().x()), roundInt32(pl.back().y())});
    Outline o;
    o.add(std::move(pl), false);
    m_be->drawFigure(o, true, false);
    return TRUE;
}

// ---- filled shapes ------------------------------------------------------------------

namespace {

// Records a device outline into the path (logical units), closed.
void recordClosed(Backend& be, const Polyline& pl)
{
    for (std::size_t i = 0; i < pl.size(); ++i) {
        const CPoint l = be.toLogical(POINT{roundInt32(pl[i].x()), roundInt32(pl[i].y())});
        i == 0 ? be.pathMove(l) : be.pathLine(l);
    }
    be.pathClose();
}

// Outline and fill of a closed device polygon. A one-pixel outline runs along
// the pixels of the box edges [l, r-1] x [t, b-1]; the inside is the area
// enclosed by those pixel centres' polygon, which a centre-sampled fill of the
// original box would slightly exceed.
void drawClosed(Backend& be, const Polyline& outline, const Polyline& fillPoly)
{
    // Wide or no pen, or a vector device: the area itself, with the pen centred on its edge.
    if (be.painter || be.penNull() || be.penDeviceWidth() > 0) {
        Outline o;
        o.add(fillPoly, true);
        be.drawFigure(o, true, true);
        return;
    }
    Outline o;
    o.add(outline, true);
    // Pen coverage from the outline, fill from the polygon, each pixel once.
    const QRect clip = be.clipRect();
    if (clip.isEmpty() || !be.surface())
        return;
    Covered c(clip);
    const bool fill = !be.brushNull();
    cover(be, o, {fillPoly}, true, fill, c);
    paintCovered(be, c, true, fill);
}

// What drawClosed paints for the closed figure that make(outline, fillPoly, at) gives
// with its box of w x h pixels at the device point at, for the box at (x, y): from a
// kept stamp where it can (the figure made at the origin), as drawClosed does
// otherwise.
template <class Make>
void drawClosedAt(Backend& be, int w, int h, int x, int y, Make make)
{
    if (!be.painter && be.surface() && w <= kStampSide && h <= kStampSide) {
        const bool wide = be.penNull() || be.penDeviceWidth() > 0;
        const bool stroke = !be.penNull(), fill = !be.brushNull();
        StampKey key;
        if ((stroke || fill) && stampKey(be, 0, w, h, stroke, fill, key)) {
            const auto shape = [&](Outline& strokeOutline, std::vector<Polyline>& fillPolys) {
                Polyline outline, fillPoly;
                make(outline, fillPoly, QPointF(0, 0));
                strokeOutline.add(wide ? fillPoly : outline, true);
                fillPolys.push_back(std::move(fillPoly));
            };
            if (paintStamped(be, key, QRect(0, 0, w, h), x, y, shape))
                return;
        }
    }
    Polyline outline, fillPoly;
    make(outline, fillPoly, QPointF(x, y));
    drawClosed(be, outline, fillPoly);
}

}  // namespace

BOOL CDC::Polygon(const POINT* pts, int count)
{
    if (!pts || count < 2)
        return FALSE;
    if (m_be->inPath) {
        m_be->pathMove(pts[0]);
        for (int i = 1; i < count; ++i)
            m_be->pathLine(pts[i]);
        m_be->pathClose();
        return TRUE;
    }
    Outline o;
    o.add(devicePoints(*m_be, pts, count), true);
    m_be->drawFigure(o, true, true);
    return TRUE;
}

BOOL CDC::PolyPolygon(const POINT* pts, const int* counts, int polys)
{
    if (!pts || !counts || polys <= 0)
        return FALSE;
    Outline o;
    for (int k = 0; k < polys; ++k) {
        if (counts[k] < 0)
            return FALSE;
        if (m_be->inPath && counts[k] >= 2) {
            m_be->pathMove(pts[0]);
            for (int i = 1; i < counts[k]; ++i)
                m_be->pathLine(pts[i]);
            m_be->pathClose();
        } else if (counts[k] >= 2) {
            o.add(devicePoints(*m_be, pts, counts[k]), true);
        }
        pts += counts[k];
    }
    m_be->drawFigure(o, true, true);
    return TRUE;
}

BOOL CDC::Rectangle(int l, int t, int r, int b)
{
    const QRectF box = deviceBox(*m_be, l, t, r, b);
    const double x0 = box.left(), y0 = box.top(), x1 = box.right(), y1 = box.bottom();
    if (m_be->inPath) {
        recordClosed(*m_be, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
        return TRUE;
    }
    if (box.width() < 1 || box.height() < 1)
        return TRUE;
    // One-pixel outline on the pixels x0..x1-1, y0..y1-1; with a null pen the inside is one pixel smaller.
    const ::Polyline outline{{x0, y0}, {x1 - 1, y0}, {x1 - 1, y1 - 1}, {x0, y1 - 1}};
    const double shrink = m_be->penNull() ? 1 : 0;
    const ::Polyline area{{x0, y0}, {x1 - shrink, y0}, {x1 - shrink, y1 - shrink}, {x0, y1 - shrink}};
    drawClosed(*m_be, m_be->penDeviceWidth() > 0 ? area : outline, area);
    return TRUE;
}

BOOL CDC::RoundRect(int l, int t, int r, int b, int w, int h)
{
    const QRectF box = deviceBox(*m_be, l, t, r, b);
    const double ew = std::min(std::abs(w * m_be->scaleX()), box.width());
    const double eh = std::min(std::abs(h * m_be->scaleY()), box.height());
    if (box.width() < 1 || box.height() < 1)
        return TRUE;
    const QRectF o(box.topLeft(), QSizeF(box.width() - 1, box.height() - 1));
    ::Polyline pl;
    auto corner = [&](double cx, double cy, double a0) {
        const ::Polyline q = ellipsePoints(QRectF(cx - ew / 2, cy - eh / 2, ew, eh), a0, kPi / 2);
        pl.insert(pl.end(), q.begin(), q.end());
    };
    corner(o.right() - ew / 2, o.top() + eh / 2, 0);
    corner(o.left() + ew / 2, o.top() + eh / 2, kPi / 2);
    corner(o.left() + ew / 2, o.bottom() - eh / 2, kPi);
    corner(o.right() - ew / 2, o.bottom() - eh / 2, 3 * kPi / 2);
    if (m_be->inPath) {
        recordClosed(*m_be, pl);
        return TRUE;
    }
    drawClosed(*m_be, pl, pl);
    return TRUE;
}

BOOL CDC::Ellipse(int l, int t, int r, int b)
{
    const QRectF box = deviceBox(*m_be, l, t, r, b);
    if (m_be->inPath) {
        recordClosed(*m_be, ellipsePoints(box, 0, 2 * kPi));
        return TRUE;
    }
    if (box.width() < 1 || box.height() < 1)
        return TRUE;
    const bool wide = m_be->penDeviceWidth() > 0 || m_be->penNull();
    const QSizeF size = box.size();
    drawClosedAt(*m_be, truncInt32(size.width()), truncInt32(size.height()), truncInt32(box.left()),
                 truncInt32(box.top()), [&](::Polyline& outline, ::Polyline& fillPoly, QPointF at) {
                     // The one-pixel outline runs through pixels [l, r-1]; so does the area's edge.
                     outline = ellipsePoints(QRectF(at, QSizeF(size.width() - 1, size.height() - 1)), 0, 2 * kPi);
                     outline.pop_back();  // the closing point repeats the first
                     fillPoly = wide ? ellipsePoints(QRectF(at, size), 0, 2 * kPi) : outline;
                 });
    return TRUE;
}

BOOL CDC::Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    ::Polyline pl = arcPoints(*m_be, x1, y1, x2, y2, x3, y3, x4, y4);
    if (m_be->inPath) {
        recordClosed(*m_be, pl);
        return TRUE;
    }
    drawClosed(*m_be, pl, pl);
    return TRUE;
}

BOOL CDC::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    ::Polyline pl = arcPoints(*m_be, x1, y1, x2, y2, x3, y3, x4, y4);
    const QRectF box = deviceBox(*m_be, x1, y1, x2, y2);
    pl.push_back(QRectF(box.topLeft(), QSizeF(box.width() - 1, box.height() - 1)).center());
    if (m_be->inPath) {
        recordClosed(*m_be, pl);
        return TRUE;
    }
    drawClosed(*m_be, pl, pl);
    return TRUE;
}

void CDC::FillRect(const RECT* r, CBrush* brush)
{
    if (!r || !brush || !brush->isCreated())
        return;
    // Fill with the given brush, no outline, in copy mode; the DC's own settings are restored.
    DCAttr& a = m_st->a;
    const LOGBRUSH oldBrush = a.brushDesc;
    const int oldRop = a.rop;
    const bool oldNull = a.penDesc.null;
    a.brushDesc = brush->logBrush();
    a.rop = R2_COPYPEN;
    a.penDesc.null = true;
    const QRectF box = deviceBox(*m_be, r->left, r->top, r->right, r->bottom);
    Outline o;
    o.add({box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft()}, true);
    m_be->drawFigure(o, false, true);
    a.brushDesc = oldBrush;
    a.rop = oldRop;
    a.penDesc.null = oldNull;
}

void CDC::FillSolidRect(const RECT* r, COLORREF c)
{
    CBrush b(c);
    FillRect(r, &b);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF c)
{
    const RECT r{x, y, x + cx, y + cy};
    FillSolidRect(&r, c);
}

void CDC::FrameRect(const RECT* r, CBrush* brush)
{
    if (!r || !brush)
        return;
    const int l = r->left, t = r->top, rr = r->right, b = r->bottom;
    // Four one-unit strips that do not overlap.
    const RECT strips[4] = {{l, t, rr, t + 1}, {l, b - 1, rr, b}, {l, t + 1, l + 1, b - 1}, {rr - 1, t + 1, rr, b - 1}};
    for (const RECT& s : strips)
        if (s.right > s.left && s.bottom > s.top)
            FillRect(&s, brush);
}

void CDC::InvertRect(const RECT* r)
{
    if (r)
        PatBlt(r->left, r->top, r->right - r->left, r->bottom - r->top, DSTINVERT);
}

// ---- paths ------------------------------------------------------------------

namespace {

// Forgets the recorded path; inPath says whether a new one is being recorded.
void resetPath(Backend& be, bool inPath)
{
    be.inPath = inPath;
    be.havePath = false;
    be.pathPts.clear();
    be.pathTypes.clear();
}

}  // namespace

BOOL CDC::BeginPath()
{
    resetPath(*m_be, true);
    return TRUE;
}

BOOL CDC::EndPath()
{
    if (!m_be->inPath)
        return FALSE;
    m_be->inPath = false;
    m_be->havePath = true;
    return TRUE;
}

BOOL CDC::AbortPath()
{
    resetPath(*m_be, false);
    return TRUE;
}

BOOL CDC::CloseFigure()
{
    if (!m_be->inPath)
        return FALSE;
    m_be->pathClose();
    return TRUE;
}

namespace {

// The recorded path as device figures; Beziers flattened to `tolerance` pixels.
Outline pathOutline(const Backend& be)
{
    Outline o;
    ::Polyline cur;
    bool closed = false;
    auto flush = [&] {
        if (cur.size() >= 2 || (cur.size() == 1 && closed))
            o.add(std::move(cur), closed);
        cur.clear();
        closed = false;
    };
    const auto& p = be.pathPts;
    const auto& t = be.pathTypes;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const BYTE type = t[i] & ~PT_CLOSEFIGURE;
        const CPoint d = be.toDevice(p[i]);
        if (type == PT_MOVETO) {
            flush();
            cur.emplace_back(d.x, d.y);
        } else if (type == PT_LINETO) {
            cur.emplace_back(d.x, d.y);
        } else if (type == PT_BEZIERTO && i + 2 < p.size()) {
            const CPoint c2 = be.toDevice(p[i + 1]), e = be.toDevice(p[i + 2]);
            const QPointF start = cur.empty() ? QPointF(d.x, d.y) : cur.back();
            flattenBezier(start, QPointF(d.x, d.y), QPointF(c2.x, c2.y), QPointF(e.x, e.y), 0.25, cur);
            i += 2;
        }
        if (t[i] & PT_CLOSEFIGURE) {
            closed = true;
            flush();
        }
    }
    flush();
    return o;
}

}  // namespace

BOOL CDC::FlattenPath()
{
    if (!m_be->havePath)
        return FALSE;
    // Flatten in logical units to half a device pixel.
    const double scale = std::max(std::min(std::abs(m_be->scaleX()), std::abs(m_be->scaleY())), 1e-9);
    const double tol = 0.5 / scale;
    std::vector<POINT> pts;
    std::vector<BYTE> types;
    const auto& p = m_be->pathPts;
    const auto& t = m_be->pathTypes;
    for (std::size_t i = 0; i < p.size(); ++i) {
        if ((t[i] & ~PT_CLOSEFIGURE) == PT_BEZIERTO && i + 2 < p.size() && !pts.empty()) {
            ::Polyline flat;
            const POINT s = pts.back();
            flattenBezier(QPointF(s.x, s.y), QPointF(p[i].x, p[i].y), QPointF(p[i + 1].x, p[i + 1].y),
                          QPointF(p[i + 2].x, p[i + 2].y), tol, flat);
            for (const QPointF& q : flat) {
                pts.push_back(POINT{roundInt32(q.x()), roundInt32(q.y())});
                types.push_back(PT_LINETO);
            }
            types.back() |= BYTE(t[i + 2] & PT_CLOSEFIGURE);
            i += 2;
            continue;
        }
        pts.push_back(p[i]);
        types.push_back(BYTE((t[i] & ~PT_CLOSEFIGURE) == PT_BEZIERTO ? (PT_LINETO | (t[i] & PT_CLOSEFIGURE)) : t[i]));
    }
    m_be->pathPts = std::move(pts);
    m_be->pathTypes = std::move(types);
    return TRUE;
}

int CDC::GetPath(POINT* pts, BYTE* types, int n) const
{
    if (!m_be->havePath)
        return -1;
    const int count = int(m_be->pathPts.size());
    if (n == 0 || !pts || !types)
        return count;
    if (n < count)
        return -1;
    std::copy(m_be->pathPts.begin(), m_be->pathPts.end(), pts);
    std::copy(m_be->pathTypes.begin(), m_be->pathTypes.end(), types);
    return count;
}

BOOL CDC::StrokePath()
{
    if (!m_be->havePath)
        return FALSE;
    m_be->drawFigure(pathOutline(*m_be), true, false);
    AbortPath();
    return TRUE;
}

namespace {

// Fills the recorded path with every figure closed, outlining it too when `stroke`,
// and then discards the path; FALSE when there is no path.
BOOL fillClosedPath(CDC& dc, Backend& be, bool stroke)
{
    if (!be.havePath)
        return FALSE;
    Outline o = pathOutline(be);
    std::fill(o.closed.begin(), o.closed.end(), true);
    be.drawFigure(o, stroke, true);
    dc.AbortPath();
    return TRUE;
}

}  // namespace

BOOL CDC::FillPath()
{
    return fillClosedPath(*this, *m_be, false);
}

BOOL CDC::StrokeAndFillPath()
{
    return fillClosedPath(*this, *m_be, true);
}

BOOL CDC::PatBlt(int x, int y, int w, int h, DWORD rop)
{
    PixelBuffer* b = m_be->surface();
    QRectF box = deviceBox(*m_be, x, y, x + w, y + h);
    if (m_be->painter) {
        if (((rop >> 16) & 0xFF) == 0xF0)
            m_be->painter->fillRect(box, m_be->qbrush());
        return TRUE;
    }
    if (!b)
        return FALSE;
    const QRect clip = m_be->clipRect();
    const int x0 = std::max(int(box.left()), clip.left()), x1 = std::min(int(box.right()), clip.right() + 1);
    const int y0 = std::max(int(box.top()), clip.top()), y1 = std::min(int(box.bottom()), clip.bottom() + 1);
    const ColorSrc pat = m_be->brushSrc();
    const int bpp = b->bytesPerPixel();
    const bool rgb = isRgb888(b->img->format());
    for (int yy = y0; yy < y1; ++yy) {
        uchar* row = b->row(yy);
        for (int xx = x0; xx < x1; ++xx) {
            const COLORREF p = pat.at(xx, yy).value_or(0);
            const COLORREF d = readPixel(row, xx, bpp, rgb);
            writePixel(row, xx, bpp, rgb, mixRop3(rop, p, 0, d));
        }
    }
    return TRUE;
}
