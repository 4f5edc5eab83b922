// CDraw: painting the drawing. The full regeneration whitens the client area, lets
// the snap engine draw its grid, draws the axis cross and then the figures layer by
// layer; it runs only while a redraw is needed (candraw), which every change sets.
#include "document/Draw.h"
#include "document/DrawShown.h"
#include "document/SelectionState.h"
#include "document/SpatialIndex.h"
#include "mesh/Edge.h"
#include "mesh/Vertex.h"

#include "platform/DC.h"
#include "platform/Gdi.h"
#include "platform/Message.h"
#include "platform/Tick.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <exception>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// Axis cross: 100 drawing units along each world axis from the camera origin.
constexpr double kAxisLength = 100.0;

void drawAxis(CDC* hdc, CVector origin, CVector direction, const char* label)
{
    const CPoint from = origin;
    const CPoint to = origin + direction;
    hdc->MoveTo(from.x, from.y);
    hdc->LineTo(to.x, to.y);
    hdc->TextOut(to.x, to.y, CString(label));
}

// Asks for the cache line at p ahead of its use. The compiler's own prefetch builtin
// is dropped as dead code here, so on x86 the instruction is written out.
inline void fetchLine(const void* p)
{
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(p)));
#else
    __builtin_prefetch(p);
#endif
}

}  // namespace

CRect CDraw::grid(CDC* rhdc, CDC* hdc, CSize cp)
{
    if (!candraw || !hdc)
        return CRect(0, 0, 0, 0);
    paintBackground(hdc, cp);
    display(rhdc, hdc);

    const CPoint topLeft = CVector::getscrtop();
    const CPoint bottomRight = CVector::getscrb();
    return CRect(topLeft, bottomRight);
}

void CDraw::paintBackground(CDC* hdc, CSize cp)
{
    // White inside, a dark 2-pixel frame on the client area's border.
    CGdiObject* oldBrush = hdc->SelectStockObject(WHITE_BRUSH);
    CPen pen(PS_SOLID, 2, RGB(12, 12, 0));
    CPen* oldPen = hdc->SelectObject(&pen);
    hdc->Rectangle(0, 0, cp.cx, cp.cy);
    if (oldBrush)
        hdc->SelectObject(oldBrush);

    snappy.displaygrid(hdc, this);

    // The grid may have left its own pen selected: the axes use the frame's pen.
    hdc->SelectObject(&pen);
    CVector origin = CVector::getcamor();
    drawAxis(hdc, origin, CVector(kAxisLength, 0, 0, 0), "X");
    drawAxis(hdc, origin, CVector(0, kAxisLength, 0, 0), "Y");
    drawAxis(hdc, origin, CVector(0, 0, kAxisLength, 0), "Z");
    // The pen dies with this call: the device context must not keep it.
    hdc->SelectObject(oldPen);
}

bool CDraw::regenerate(CDC* rhdc, CDC* hdc, CSize cp, const CRect& area)
{
    if (!hdc || zar::document::viewIsTurned() || CVector::getPerspective())
        return false;
    // The part's corners in the drawing, and the figures that may show there.
    const CVector a{CPoint(area.left, area.top)};
    const CVector b{CPoint(area.right, area.bottom)};
    CAABB within;
    within.min = CVector(std::min(a.x, b.x), std::min(a.y, b.y), -HUGE_VAL, 1);
    within.max = CVector(std::max(a.x, b.x), std::max(a.y, b.y), HUGE_VAL, 1);
    std::vector<int> candidates;
    if (!m_index.shown(fig, within, candidates))
        return false;
    for (int pos : candidates) {
        const CFigure* f = fig[std::size_t(pos)];
        if (f && (f->cl || f->mesh.isRendered()))
            return false;
    }
    const int level = hdc->SaveDC();
    hdc->IntersectClipRect(std::min(area.left, area.right), std::min(area.top, area.bottom),
                           std::max(area.left, area.right), std::max(area.top, area.bottom));
    paintBackground(hdc, cp);
    paintFigures(rhdc, hdc, &within);
    hdc->RestoreDC(level);
    return true;
}

void CDraw::display(CDC* rhdc, CDC* hdc)
{
    paintFigures(rhdc, hdc, nullptr);
}

CRect CDraw::selectionArea(CDC* dc)
{
    // The node markers, their numbers and the widest pen reach this far past a box.
    constexpr int kMarksPixels = 64;
    CRect area(0, 0, 0, 0);
    bool any = false;
    int pen = 0;
    if (!dc)
        return area;
    for (CFigure* f : vs) {
        if (!f)
            continue;
        const CAABB b = f->getbox(nullptr);
        if (b.isEmpty())
            continue;
        pen = std::max(pen, int(f->lwidth));
        const CRect r = zar::document::pixelBounds(b);
        if (!any) {
            area = r;
            any = true;
        }
        area.left = std::min(area.left, r.left);
        area.right = std::max(area.right, r.right);
        area.top = std::min(area.top, r.top);
        area.bottom = std::max(area.bottom, r.bottom);
    }
    if (!any)
        return area;
    SIZE margin{kMarksPixels, kMarksPixels};
    dc->DPtoLP(&margin);
    const int m = std::max(std::abs(int(margin.cx)), std::abs(int(margin.cy))) + pen;
    area.InflateRect(m, m);
    return area;
}

bool CDraw::onScreen(const CAABB& box)
{
    if (box.isEmpty())
        return false;
    const CVector first = CVector::sgetscrb();
    const CVector last = CVector::sgetscrtop();
    const double sx0 = std::min(first.x, last.x), sx1 = std::max(first.x, last.x);
    const double sy0 = std::min(first.y, last.y), sy1 = std::max(first.y, last.y);
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    for (int i = 0; i < 8; ++i) {
        const CVector::Projection pr = box.corner(i).project();
        const CPoint p = pr.pixel;
        // A corner behind the eye has no place on the screen: the box may still
        // reach into the view, so it is kept.
        if (CVector::getPerspective() && !(pr.view.z > 0))
            return true;
        if (i == 0) {
            x0 = x1 = p.x;
            y0 = y1 = p.y;
        } else {
            x0 = std::min(x0, double(p.x));
            x1 = std::max(x1, double(p.x));
            y0 = std::min(y0, double(p.y));
            y1 = std::max(y1, double(p.y));
        }
    }
    return !(x0 > sx1 || x1 < sx0 || y0 > sy1 || y1 < sy0);
}

void CDraw::paintFigures(CDC* rhdc, CDC* hdc, const CAABB* within)
{
    try {
        pLine.setRDC(rhdc);
        if (!within)
            box.empty();
        // The curves whose points are computed when read keep those of this paint in
        // the shared cache; what the last paints read may make room for them.
        CChainStore::beginPass();
        // The figures of a multiple selection share their marks: drawn once, over the
        // figures, when the pass ends.
        CFigure::MarksBatch marks(hdc);

        // The screen rectangle in world coordinates, from its first and last pixel.
        const CVector first = CVector::sgetscrb();
        const CVector last = CVector::sgetscrtop();
        const CVector a{CPoint(int(first.x), int(first.y))};
        const CVector b{CPoint(int(last.x), int(last.y))};
        CRectangle screen(a, b);
        sc_box = screen.getbox(nullptr);

        const DWORD start = GetTickCount();
        int drawn = 0;
        // In a turned view (a 3-D view) the screen's box in world x and y does not
        // tell what the window shows: a figure's box is taken to the window corner by
        // corner instead; under perspective every figure is drawn.
        const bool turned = zar::document::viewIsTurned();
        const bool perspective = CVector::getPerspective() != 0;
        const CSize window = CVector::getScreen();
        const auto onScreen = [&](const CAABB& fbox) {
            if (within)
                return within->intersectAABB2(fbox, nullptr);
            if (perspective)
                return true;
            if (!turned)
                return sc_box.intersectAABB2(fbox, nullptr);
            const CRect p = zar::document::pixelBounds(fbox);
            return p.right >= std::min(0, int(window.cx)) && p.left <= std::max(0, int(window.cx)) &&
                   p.bottom >= std::min(0, int(window.cy)) && p.top <= std::max(0, int(window.cy));
        };
        // The figures that may show, in list order, and their boxes come from the
        // drawing's index: a view of part of the drawing visits only the figures near
        // it, and a figure's box is read from the index instead of its vertices. In a
        // turned view or under perspective every figure may show; without an answer
        // from the index (a figure listed twice) every figure is asked.
        std::vector<int> candidates;
        CAABB everywhere;
        everywhere.min = CVector(-HUGE_VAL, -HUGE_VAL, -HUGE_VAL, 1);
        everywhere.max = CVector(HUGE_VAL, HUGE_VAL, HUGE_VAL, 1);
        const bool indexed =
            m_index.shown(fig, within ? *within : turned || perspective ? everywhere : sc_box, candidates);
        if (!indexed) {
            candidates.resize(fig.size());
            for (std::size_t i = 0; i < fig.size(); ++i)
                candidates[i] = int(i);
        }
        // A large drawing does not fit in the processor's caches, and the members a
        // figure's drawing reads lie on lines of their own: they are fetched a few
        // figures ahead, so that the waits for memory overlap instead of adding up.
        constexpr std::size_t kAhead = 8;
        const auto warm = [](const CFigure* f) {
            if (!f)
                return;
            const auto fetch = [](const auto&... members) { (fetchLine(&members), ...); };
            // The states and flags are bit fields, which have no address: the fill
            // colour just before them stands for their line.
            fetch(*f, f->bcolor, f->lplb, f->lstyle, f->layer, f->mesh);
            // The first members of the figure's own class.
            fetchLine(reinterpret_cast<const char*>(f) + sizeof(CFigure));
        };
        // Then, nearer, what the figure's edges are drawn from: the points of a derived
        // mesh in one block, or, for a built one, one link at a time as the links before
        // have arrived: the first edge's place in the list, the edge, its end vertices.
        const auto warmEdges = [](const CFigure* f, int stage) {
            if (!f)
                return;
            if (f->mesh.isDerived()) {
                if (stage == 0 && f->mesh.heldChainPoints())
                    fetchLine(f->mesh.heldChainPoints());
                return;
            }
            // Built already, so reading the edges builds nothing.
            const auto& edges = std::as_const(f->mesh).edges();
            if (edges.empty())
                return;
            const auto first = edges.begin();
            if (stage == 0) {
                fetchLine(&*first);
                return;
            }
            const CEdge* e = first->second;
            if (!e)
                return;
            if (stage == 1) {
                fetchLine(e);
                return;
            }
            for (const CVertex* v : {e->Start(), e->End()})
                if (v)
                    fetchLine(&v->v);
        };
        const auto warmAhead = [&](const std::vector<int>& positions, std::size_t k) {
            const auto at = [&](std::size_t ahead) -> const CFigure* {
                return k + ahead < positions.size() ? fig[std::size_t(positions[k + ahead])] : nullptr;
            };
            warm(at(kAhead));
            warmEdges(at(3), 0);
            warmEdges(at(2), 1);
            warmEdges(at(1), 2);
        };
        // The figures whose nodes point mode marks: the selection.
        std::vector<const CFigure*> marked;
        if (m_pointMode) {
            marked.assign(vs.begin(), vs.end());
            std::sort(marked.begin(), marked.end());
        }
        CAABB fbox;
        const auto drawIfOnScreen = [&](int pos) {
            CFigure* f = fig[std::size_t(pos)];
            if (!indexed || !m_index.boxOf(pos, fbox))
                fbox = f->getbox(nullptr);
            if (!onScreen(fbox))
                return;
            if (m_pointMode && zar::document::showsNodesInPointMode(f)) {
                // Point mode marks the nodes of the selected figures at every paint. The
                // pick machine, which would show them at some of its steps only (and
                // those of other figures at the first paint only), is held still
                // meanwhile: a paint is not a press.
                const CFigure::LINESTATE state = f->linestate;
                const bool clicked = f->click;
                f->click = false;  // without a click the machine draws no marks
                f->draw(hdc);
                f->linestate = state;
                if (std::binary_search(marked.begin(), marked.end(), f)) {
                    f->click = true;
                    f->drawselect(hdc);
                }
                f->click = clicked;
            } else {
                f->draw(hdc);
                // A figure picked on one of its handles holds that handle until the
                // next press, and its pick machine draws no marks in that state: the
                // picture draws them, so that the figure shows selected as it is.
                if (f->linestate == CFigure::D4 && f->click)
                    f->drawselect(hdc);
            }
            if (!within)
                box.add(fbox);
            ++drawn;
        };

        // Layers are matched by name and the first layer of a name decides: a later
        // layer with the same name neither draws its figures a second time nor shows
        // what the first one hides. A figure whose layer no longer exists (its layer
        // was renamed away in a file, or it came back by undo after its layer was
        // removed) would otherwise be invisible and out of reach: it is drawn over
        // the layers. The figures of the first layer are drawn as they are met, in
        // list order; the others wait in the order of their layers, keeping list
        // order within each, so no figure is visited once per layer.
        std::unordered_map<std::string_view, int> slotOf;  // name -> first layer of it
        std::vector<const FLAYER*> slots;
        for (const FLAYER& layer : veclayer) {
            const std::string_view name(layer.name.c_str(), std::size_t(layer.name.GetLength()));
            if (slotOf.emplace(name, int(slots.size())).second)
                slots.push_back(&layer);
        }
        const int orphans = int(slots.size());  // the slot after the layers
        std::vector<std::vector<int>> waiting(slots.size() + 1);
        const CTypeName* lastName = nullptr;
        int lastSlot = orphans;
        for (std::size_t k = 0; k < candidates.size(); ++k) {
            warmAhead(candidates, k);
            const int pos = candidates[k];
            const CFigure* f = fig[std::size_t(pos)];
            if (!f)
                continue;
            // Neighbours mostly share a layer: compare with the last name before hashing.
            const CTypeName& name = f->layer.name();
            if (!lastName || !(name == *lastName)) {
                const auto it = slotOf.find(std::string_view(name.c_str(), std::size_t(name.GetLength())));
                lastSlot = it == slotOf.end() ? orphans : it->second;
                lastName = &name;
            }
            if (lastSlot < orphans && slots[std::size_t(lastSlot)]->clear)
                continue;  // a hidden layer
            if (lastSlot == 0)
                drawIfOnScreen(pos);
            else
                waiting[std::size_t(lastSlot)].push_back(pos);
        }
        for (const std::vector<int>& layerFigures : waiting)
            for (std::size_t k = 0; k < layerFigures.size(); ++k) {
                warmAhead(layerFigures, k);
                drawIfOnScreen(layerFigures[k]);
            }

        TRACE("time spend to Display:%d for %d number of elements\n", int(GetTickCount() - start), drawn);
        m_painted = drawn;
    } catch (...) {
        AfxMessageBox("Display Error", MB_OK);
    }
    if (!within)
        candraw = false;
}

void CDraw::grid(CDC*, CAABB)
{
    // The whole picture is regenerated at the next paint; the box does not narrow it.
    candraw = true;
}

void CDraw::cleardraw(CDC* hdc)
{
    CAABB selection;
    for (CFigure* f : vs)
        if (f)
            selection.add(f->getbox(nullptr));
    if (!prevsbox.isEmpty())
        grid(hdc, prevsbox);
    grid(hdc, selection);
    prevsbox = selection;
}

void CDraw::displayselect(CDC*) {}
