// CDraw: the surface commands: the input curves taken from the selection, one surface
// figure built per call of the kind, drawn once, capped and put in; the end caps of the
// surfaces; and the volume sampled from a selected surface.
#include "document/Draw.h"

#include "curves/Bezier.h"

#include <algorithm>
#include <memory>

namespace {

bool isCurveFigure(const CFigure* f)
{
    return f->getName() == "CBezier" || f->getName() == "CCercle";
}

}  // namespace

namespace {

bool isPlainCurve(const CFigure* f)
{
    return f->getName() == "CLine" || f->getName() == "CRectangle";
}

// What the surface kinds take, at least, and what the user is told to select.
struct SurfaceNeed {
    const char* kind;
    int curves;
    const char* hint;
};
constexpr SurfaceNeed kSurfaceNeeds[] = {
    {"loft", 2, "Select two or more curves (lines, rectangles, curves, circles or arcs) to lay the surface through."},
    {"simplerevol", 2, "Select the axis line first, then the profile curve to turn about it."},
    {"revol", 2, "Select the axis line first, then the profile curve to turn about it."},
    {"extrus", 1, "Select one or more curves (lines, rectangles, curves, circles or arcs) to extrude."},
    {"extrus2", 2, "Select the profile curves first, then the path curve to sweep them along."},
    {"gextrusion", 2, "Select the profile curve and then the path curve to sweep it along."},
    {"coon", 4, "Select the four boundary curves of the patch."},
};

const SurfaceNeed* needOf(const CString& kind)
{
    for (const SurfaceNeed& n : kSurfaceNeeds)
        if (kind == n.kind)
            return &n;
    return nullptr;
}

}  // namespace

int CDraw::surfaceInputs() const
{
    int n = 0;
    for (CFigure* f : vs) {
        if (!f || f->getLayer().clear)
            continue;
        if (isPlainCurve(f)) {
            ++n;
        } else if (isCurveFigure(f)) {
            const auto* b = dynamic_cast<const CBezier*>(f);
            if (b && !b->isSurface())
                ++n;
        }
    }
    return n;
}

int CDraw::surfaceInputsNeeded(const CString& kind)
{
    const SurfaceNeed* n = needOf(kind);
    return n ? n->curves : 1;
}

const char* CDraw::surfaceSelectionHint(const CString& kind)
{
    const SurfaceNeed* n = needOf(kind);
    return n ? n->hint : kSurfaceNeeds[0].hint;
}

namespace {

// The input curves of a surface, in selection order: copies, which the constructions
// may change (degree, knots).
std::vector<std::unique_ptr<CBezier>> inputCopies(const std::vector<CFigure*>& vs)
{
    std::vector<std::unique_ptr<CBezier>> copies;
    for (CFigure* f : vs) {
        if (!f || f->getLayer().clear)
            continue;
        if (isPlainCurve(f)) {
            copies.push_back(std::make_unique<CBezier>(f));
        } else if (isCurveFigure(f)) {
            auto c = std::make_unique<CBezier>();
            c->copy(f);
            if (!c->isSurface())
                copies.push_back(std::move(c));
        }
    }
    return copies;
}

bool isRevolution(const CString& kind)
{
    return kind == "simplerevol" || kind == "revol";
}

// The input curve a revolution turns the others about: the one straight curve when the
// curves hold exactly one (whatever the order they were picked in), else the first.
std::size_t axisOf(const std::vector<std::unique_ptr<CBezier>>& copies)
{
    std::size_t straight = copies.size(), count = 0;
    for (std::size_t i = 0; i < copies.size(); ++i)
        if (copies[i]->isStraight()) {
            straight = i;
            ++count;
        }
    return count == 1 ? straight : 0;
}

// The copies with the axis of a revolution first.
void axisFirst(std::vector<std::unique_ptr<CBezier>>& copies)
{
    const std::size_t a = axisOf(copies);
    if (a != 0 && a < copies.size())
        std::rotate(copies.begin(), copies.begin() + std::ptrdiff_t(a), copies.begin() + std::ptrdiff_t(a) + 1);
}

}  // namespace

const char* CDraw::surfaceRefusal(const CString& kind) const
{
    if (!isRevolution(kind))
        return nullptr;
    // The axis (see axisOf); every other curve is turned about it.
    auto copies = inputCopies(vs);
    axisFirst(copies);
    for (std::size_t i = 1; i < copies.size(); ++i)
        if (CBezier::liesOnAxis(*copies[0], *copies[i]))
            return "The profile lies on the axis line and would turn into no surface. Select a profile that "
                   "leaves the axis line.";
    return nullptr;
}

int CDraw::surface(CString kind, float thickness, BYTE top_cap, BYTE bottom_cap, CDC* hdc, int extent)
{
    std::vector<std::unique_ptr<CBezier>> copies = inputCopies(vs);
    if (isRevolution(kind))
        axisFirst(copies);
    // Too few curves for the kind build nothing (a loft of one section, a patch of
    // fewer than four sides has no surface to give).
    if (copies.empty() || int(copies.size()) < surfaceInputsNeeded(kind))
        return 0;
    std::vector<CBezier*> curves;
    for (auto& c : copies)
        curves.push_back(c.get());

    std::vector<CFigure*> made;
    auto build = [&](std::vector<CBezier*> in) {
        auto* s = new CBezier();
        if (!s->surface(kind, in, int(in.size()), thickness)) {
            delete s;
            return;
        }
        s->surface(hdc);
        s->cap(top_cap != 0, bottom_cap != 0);
        create(s, -1);
        made.push_back(s);
    };
    const std::size_t n = curves.size();
    if (isRevolution(kind)) {
        for (std::size_t i = 1; i < n; ++i)
            build({curves[0], curves[i]});
    } else if (kind == "extrus2") {
        for (std::size_t i = 0; i + 1 < n; ++i)
            build({curves[i], curves[n - 1]});
    } else if (kind == "extrus") {
        CBezier::EXTRUSC = float(extent);
        for (CBezier* c : curves)
            build({c});
    } else {
        build(curves);
    }
    candraw = !made.empty();
    if (made.empty())
        return 0;
    // The new surfaces are the selection afterwards (a colour, a move, a smoothing
    // that follows acts on them), no longer the curves they were built from.
    CAABB b;
    for (CFigure* f : made)
        b.add(f->getbox(nullptr));
    selectMade(made, hdc, b.center());
    return int(made.size());
}

bool CDraw::revolutionAxisStraight() const
{
    const auto copies = inputCopies(vs);
    return !copies.empty() && copies[axisOf(copies)]->isStraight();
}

void CDraw::cap(bool top, bool bottom, bool grid)
{
    // Every surface shown, selected or not: the command closes the drawing's surfaces.
    bool capped = false;
    for (CFigure* f : fig) {
        if (!f || f->getLayer().clear || !isCurveFigure(f))
            continue;
        auto* b = dynamic_cast<CBezier*>(f);
        if (!b || !b->isSurface())
            continue;
        if (grid)
            b->cap(top, bottom);
        else
            b->cap0(top, bottom);
        capped = true;
    }
    if (capped)
        candraw = true;
}

CBezier* CDraw::volume(CDC* hdc)
{
    CBezier* sampled = nullptr;
    if (vs.size() == 1) {
        auto* b = dynamic_cast<CBezier*>(vs[0]);
        if (!b)
            return nullptr;
        sampled = static_cast<CBezier*>(b->generateCopy());
    } else if (vs.size() > 1) {
        sampled = new CBezier();
    } else {
        return nullptr;
    }
    sampled->volume(hdc);
    create(sampled, -1);
    return sampled;
}

bool CDraw::volumeInput() const
{
    return vs.size() > 1 || (vs.size() == 1 && dynamic_cast<const CBezier*>(vs[0]));
}

namespace {

// The selected figures that smoothing samples: curve figures of the class itself (a
// circle is a curve figure of another class).
template <class Fn>
void forSmoothed(const std::vector<CFigure*>& vs, Fn fn)
{
    for (CFigure* f : vs)
        if (f && f->getName() == "CBezier")
            if (auto* b = dynamic_cast<CBezier*>(f))
                fn(*b);
}

}  // namespace

bool CDraw::smoothable() const
{
    bool any = false;
    forSmoothed(vs, [&](const CBezier& b) { any = any || b.smoothable(); });
    return any;
}

std::size_t CDraw::smoothSamples(int u, int v, int w) const
{
    std::size_t most = 0;
    forSmoothed(vs, [&](const CBezier& b) {
        if (b.smoothable())
            most = std::max(most, b.smoothSamples(u, v, w));
    });
    return most;
}

void CDraw::smooth(int u, int v, int w)
{
    if (smoothSamples(u, v, w) > kSmoothSampleLimit)
        return;
    bool sampled = false;
    forSmoothed(vs, [&](CBezier& b) {
        b.smooth(u, v, w);
        sampled = true;
    });
    if (sampled)
        candraw = true;
}
