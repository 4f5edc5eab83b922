// CDraw: the dimension modes and the two-click tools of the creation protocol. A
// dimension is appended at its press and completed by a later phase; a two-click tool
// ("Chamfer", "Fillet", "2CLine") picks one figure per press and computes its result
// at the second press, through the working object IA.
#include "document/Draw.h"

#include "annotation/Dim.h"
#include "annotation/DimA.h"
#include "annotation/DimL.h"
#include "mesh/Mesh.h"

#include <algorithm>
#include <memory>
#include <typeinfo>

namespace {

bool isGeneralDim(const CString& m)
{
    return m == "DimF" || m == "DimV" || m == "DimH" || m == "multline" || m == "leader";
}

bool isLinearDim(const CString& m)
{
    return m == "DimL" || m == "DimLH" || m == "DimLV";
}

bool isDimension(const CString& m)
{
    return m == "DimD" || m == "DimR" || isGeneralDim(m) || isLinearDim(m) || m == "DimA";
}

bool isTwoClick(const CString& m)
{
    return m == "Chamfer" || m == "Fillet" || m == "2CLine";
}

// A picked segment that can serve as a reference: first vertex, hit point, second
// vertex, the two vertices apart.
bool usableHit(const std::vector<CVector>& sv)
{
    return sv.size() >= 3 && sv[0] != sv[2];
}

// The pick record of f at point: the hit's, or for a point on one of a line's nodes
// (the end a dimension is dragged from), the record of the edge from that node, with
// the node's own curve parameter. Empty when f is not under the point.
std::vector<CVector> pickRecord(CFigure* f, CVector point)
{
    if (f->inRegion(point)) {
        std::vector<CVector> sv = f->getSelectvec(point);
        if (usableHit(sv))
            return sv;
    }
    int id = -1;
    CMesh& m = *f->getMesh();
    if (f->getName() == "CCercle" || !m.PtonVertex(point, id) || id < 0)
        return {};
    const int n = int(m.getVertexList().size());
    if (n < 2)
        return {};
    const int a = id + 1 < n ? id : id - 1;
    std::vector<CVector> sv = {m.Vector(a), m.Vector(id), m.Vector(a + 1), CVector(a, a + 1, id, 1)};
    return usableHit(sv) ? sv : std::vector<CVector>{};
}

}  // namespace

void CDraw::appendDimension(CFigure* d)
{
    m_dimHandle = nextHandle();
    vhan.push_back(m_dimHandle);
    fig.push_back(d);
    fit = int(fig.size());
    m_index.appended(fig);
    ++sfit;
    ++count;
    m_building[buildDim] = d;
}

void CDraw::dropDimension(CFigure* d)
{
    // Undoes the press part of the registered append: the handle it took is given
    // back, so the next figure gets it.
    if (!vhan.empty() && vhan.back() == m_dimHandle) {
        vhan.pop_back();
        --sfit;
        --count;
    }
    eraseFigure(d);
}

void CDraw::reassociateDimensions(std::size_t from)
{
    // A stored dimension keeps its children only: the figures it measures are those
    // that its anchors lie on, found through the index around each anchor. The file's
    // dimensions measured the file's figures only.
    if (from >= fig.size())
        return;
    // Whether a figure is a dimension depends on its class alone: asked once for each
    // run of figures of one class (a drawing is mostly long runs of lines).
    const std::type_info* lastClass = nullptr;
    bool lastLinks = false;
    for (CFigure* f : std::vector<CFigure*>(fig.begin() + std::ptrdiff_t(from), fig.end())) {
        if (!f)
            continue;
        const std::type_info& cls = typeid(*f);
        if (&cls != lastClass) {
            lastClass = &cls;
            lastLinks = dynamic_cast<CDimLinks*>(f) != nullptr;
        }
        auto* d = lastLinks ? dynamic_cast<CDimLinks*>(f) : nullptr;
        if (!d)
            continue;
        for (const CVector& a : d->anchors()) {
            CAABB q;
            q.empty();
            CVector lo(a.x - 1e-3, a.y - 1e-3, a.z, 1), hi(a.x + 1e-3, a.y + 1e-3, a.z, 1);
            q.add(lo);
            q.add(hi);
            std::vector<int> near;
            if (!m_index.near(fig, q, int(fig.size()), near))
                continue;
            for (int i : near) {
                if (std::size_t(i) < from)
                    continue;
                CFigure* c = fig[std::size_t(i)];
                const CString n = c->getName();
                if (c == f || (n != "CLine" && n != "CRectangle" && n != "CCercle"))
                    continue;
                std::vector<CVector> sv = pickRecord(c, a);
                if (sv.empty())
                    continue;
                d->associate(c, sv);
            }
        }
    }
}

void CDraw::endDimension()
{
    // An angular dimension still waiting for its second line is not a figure yet.
    CFigure* d = m_building[buildDim];
    if (d && d->gethandle().empty()) {
        dropDimension(d);
        if (!IA)
            nbc = 0;  // the click counter was the angle's
    }
    m_building[buildDim] = nullptr;
    valid = false;
}

void CDraw::completeDimension(CFigure* d)
{
    std::string handle = m_dimHandle.toStdString();
    d->setHandle(handle);
    FLAYER layer = currlayer;
    d->setLayer(layer);
    d->setcorevecor();
}

int CDraw::pickFigure(CVector point, std::initializer_list<const char*> names, std::vector<CVector>& sv, int end)
{
    const int last = end < 0 ? int(fig.size()) : std::min(end, int(fig.size()));
    const int i = nearestPick(point, last, [&](CFigure* f) {
        const CString name = f->getName();
        if (std::none_of(names.begin(), names.end(), [&](const char* n) { return name == n; }))
            return false;
        // A figure missed by the point may still hold the pick record of an earlier
        // hit: only a hit counts.
        return f->inRegion(point) && usableHit(f->getSelectvec(point));
    });
    if (i >= 0)
        sv = fig[std::size_t(i)]->getSelectvec(point);
    return i;
}

CVector CDraw::collectDrivers(CFigure* d, CVector point, CDC* hdc)
{
    auto* links = dynamic_cast<CDimLinks*>(d);
    std::vector<CFigure*> candidates;
    for (CFigure* f : fig)
        if (f != d && f->inBox(point))
            candidates.push_back(f);
    CVector p = point;
    CVector vl = point;
    d->fsnap(p, vl, "endpoint", hdc);
    for (CFigure* c : candidates) {
        std::vector<CVector> sv = pickRecord(c, p);
        if (sv.empty())
            continue;
        d->setInterest(c);
        if (links)
            links->drivingParam(c, sv);
    }
    return p;
}

// ---- press ------------------------------------------------------------------------------

bool CDraw::createDimension(CDC* hdc, const CString& mode, CVector point, CVector pointed)
{
    if (isTwoClick(mode))
        return twoClickTool(hdc, mode, pointed);
    if (!isDimension(mode))
        return false;

    if (mode == "DimD" || mode == "DimR") {
        if (valid)
            return true;
        // The circle it measures: the first one under the pointer. A press off every
        // circle makes nothing, so no empty dimension is left in the drawing.
        point = pointed;
        std::vector<CVector> sv;
        const auto circle = std::find_if(fig.begin(), fig.end(), [&](CFigure* f) {
            if (f->getName() != "CCercle" || !f->inRegion(point))
                return false;
            sv = f->getSelectvec(point);
            return usableHit(sv);
        });
        if (circle == fig.end())
            return true;
        CFigure* measured = *circle;  // the append below may move the list
        endDraw = true;  // its release records it, moved or not
        auto* d = new CDim();
        appendDimension(d);
        d->setstyle(mode);
        d->setPtsBegin(point);
        candraw = valid = true;
        d->addSL(sv);
        d->getCharge(hdc);
        d->associate(measured, sv);
        completeDimension(d);
        return true;
    }
    if (isGeneralDim(mode) || isLinearDim(mode)) {
        // Every press of these modes ends in a release that does its part, also
        // when the pointer did not move in between (a click).
        endDraw = true;
        if (valid) {
            // The press that places a built dimension: its line goes to the point at
            // once, so that a click sets the offset; a drag goes on from there.
            if (CFigure* d = m_building[buildDim])
                d->draw(false, hdc, point);
            candraw = true;
            return true;
        }
        m_dimPress = point;
        if (isGeneralDim(mode)) {
            auto* d = new CDim();
            appendDimension(d);
            d->setstyle(mode);
            d->setPtsBegin(collectDrivers(d, point, hdc));
        } else {
            auto* d = new CDimL();
            appendDimension(d);
            d->setstyle(mode);
            d->setPtsBegin(collectDrivers(d, point, hdc));
        }
        candraw = true;
        return true;
    }

    // "DimA": the angle between two lines, one line per click, picked under the
    // pointer.
    point = pointed;
    // The second click completes the angle dimension the first one appended, which is
    // still without its handle; any other pending click starts over.
    auto* dim = dynamic_cast<CDim*>(m_building[buildDim]);
    const bool second = nbc == 1 && dim && dim->style == CDim::ang && dim->gethandle().empty();
    std::vector<CVector> sv;
    if (!second) {
        // A first click, also when the pending first click belonged to another tool.
        const int first = pickFigure(point, {"CLine", "CRectangle"}, sv);
        if (first < 0 || valid)
            return true;
        auto* d = new CDim();
        appendDimension(d);
        d->setstyle("DimA");
        d->setPtsBegin(point);
        d->addSL(sv);
        m_angleFirst = fig[std::size_t(first)];
        m_angleFirstPick = sv;
        nbc = 1;
        endDraw = true;
        return true;
    }
    const auto at = std::find(fig.begin(), fig.end(), static_cast<CFigure*>(dim));
    const int other = pickFigure(point, {"CLine", "CRectangle"}, sv, int(at - fig.begin()));
    if (other < 0)
        return true;  // no second line: the dimension waits
    dim->addSL(sv);
    nbc = 0;
    if (!dim->getCharge(hdc)) {
        // No arc between these lines (the probe lies on their vertex, or they are
        // parallel): the waiting dimension goes, before it has any undo record.
        eraseFigure(dim);
        return true;
    }
    dim->draw(hdc);
    // The angle follows both lines (the first one while it is still in the drawing).
    if (m_angleFirst && std::find(fig.begin(), fig.end(), m_angleFirst) != fig.end())
        dim->associate(m_angleFirst, m_angleFirstPick);
    dim->associate(fig[std::size_t(other)], sv);
    m_angleFirst = nullptr;
    completeDimension(dim);
    candraw = valid = Bminus = endDraw = true;
    return true;
}

bool CDraw::twoClickTool(CDC*, const CString& mode, CVector point)
{
    std::vector<CVector> sv;
    const bool circles = mode == "2CLine";
    const int i = circles ? pickFigure(point, {"CCercle"}, sv)
                          : pickFigure(point, {"CLine", "CRectangle", "CQLine"}, sv);
    if (i < 0)
        return true;  // nothing suitable under the point: no change
    CFigure* f = fig[std::size_t(i)];

    // The working object of the first click, if it exists and its figure is still in
    // the drawing; otherwise this click starts over as a first click.
    const bool second = nbc == 1 && IA && IA->vecfig[0] &&
                        std::find(fig.begin(), fig.end(), IA->vecfig[0]) != fig.end();
    if (!second) {
        if (!circles) {
            vhan.push_back(CString(f->gethandle().c_str()));
            ++sfit;
        }
        delete IA;
        IA = new CDimA();
        IA->addSLChamf(sv, f);
        nbc = 1;
        return true;
    }

    IA->addSLChamf(sv, f);
    completeCorner(mode, i);
    return true;
}

void CDraw::completeCorner(const CString& mode, int i)
{
    // Everything the tool changes is one step of undo: the state of each picked line
    // before it is trimmed, and the new figure. A tool that changes nothing leaves no
    // record.
    const std::size_t recordsBefore = undoList.size();
    const bool circles = mode == "2CLine";
    if (!circles) {
        forundo(IA->vecfig[0], "Memento");
        if (IA->vecfig[1] != IA->vecfig[0])
            forundo(i, mode == "Chamfer" ? "delete" : "Memento");
    }
    CFigure* made = nullptr;
    const char* action = "create line";
    if (mode == "Chamfer") {
        if (std::unique_ptr<CFigure> piece{IA->getChargeChamf()})
            made = new CLine(piece->Vector(0), piece->Vector(1));
    } else if (mode == "Fillet") {
        auto arc = std::make_unique<CCercle>();
        if (IA->getChargeFilt(arc.get()))
            made = arc.release();
        action = "create arc";
    } else {
        auto line = std::make_unique<CLine>();
        if (IA->getCharge2CLine(line.get()))
            made = line.release();
    }
    if (made) {
        const CString h = nextHandle();
        std::string handle = h.toStdString();
        made->setHandle(handle);
        FLAYER layer = currlayer;
        made->setLayer(layer);
        made->setcorevecor();
        appendRegistered(made, h, action);
    } else if (!IA->trimmed()) {
        while (undoList.size() > recordsBefore)
            undoList.pop();
    }
    undoList.joinFrom(recordsBefore);
    candraw = true;
    delete IA;
    IA = nullptr;
    nbc = 0;
    valid = true;
}

bool CDraw::straightDimA(bool)
{
    auto angular = [](CFigure* f) { return f->getName() == "CDimA"; };
    auto chosen = std::find_if(fig.rbegin(), fig.rend(), [&](CFigure* f) { return angular(f) && f->inselectedstate(); });
    if (chosen == fig.rend())
        chosen = std::find_if(fig.rbegin(), fig.rend(), angular);
    if (chosen == fig.rend())
        return false;
    (*chosen)->orient(1.0);
    return true;
}

// ---- move -------------------------------------------------------------------------------

bool CDraw::addDimension(const CString& mode, bool fPrevLine, CDC* hdc, CVector point, bool& handled)
{
    handled = isDimension(mode);
    if (!handled || fig.empty())
        return false;
    // The dimension under construction follows the point; it is the one the press
    // appended, wherever it stands in the list.
    CFigure* d = m_building[buildDim];
    if (!d)
        return false;
    endDraw = d->draw(fPrevLine, hdc, point);
    curr_fig = d;
    return true;
}

// ---- release ----------------------------------------------------------------------------

void CDraw::endPlacement()
{
    valid = false;
    // A finished dimension is finished: later moves and presses leave it alone.
    m_building[buildDim] = nullptr;
    // The placement drew in NOT-XOR over what lies under the dimension (the measured
    // line itself): the picture is made again, so that no figure is left with a gap.
    candraw = true;
}

bool CDraw::finalDimension(CDC* hdc, const CString& mode, CVector pos2)
{
    if (!isDimension(mode))
        return false;
    CFigure* built = m_building[buildDim];

    if (mode == "DimD" || mode == "DimR" || mode == "DimA") {
        if (!valid)
            return true;
        if (built)
            forundo(built, mode == "DimA" ? "create dima" : "create dimd");
        endPlacement();
        return true;
    }
    // A release on the press point measures nothing: the dimension the press began
    // goes again, so that a stray click leaves no empty or zero-length dimension.
    const bool click = (pos2 - m_dimPress).absc(pos2 - m_dimPress) < 1e-3;
    if (isGeneralDim(mode)) {
        auto* d = dynamic_cast<CDim*>(built);
        if (valid) {
            // The release point is the offset, as the last move left it.
            if (d)
                d->draw(true, hdc, pos2);
            endPlacement();
            return true;
        }
        if (!d || !d->isReady())
            return true;
        if (click) {
            m_building[buildDim] = nullptr;
            dropDimension(d);
            return true;
        }
        d->create(collectDrivers(d, pos2, hdc));
        d->getCharge(hdc);
        completeDimension(d);
        d->draw(hdc);
        forundo(d, "create dim");
        Bminus = true;
        // A leader and a double line are finished at this release; the other kinds
        // are placed by the next press, drag and release.
        if (mode == "leader" || mode == "multline")
            endPlacement();
        else
            valid = true;
        return true;
    }
    // Linear dimensions.
    auto* d = dynamic_cast<CDimL*>(built);
    if (valid) {
        if (d)
            d->draw(true, hdc, pos2);
        endPlacement();
        return true;
    }
    if (!d || !d->isReady())
        return true;
    if (click) {
        m_building[buildDim] = nullptr;
        dropDimension(d);
        return true;
    }
    d->create(collectDrivers(d, pos2, hdc));
    d->getCharge(hdc);
    completeDimension(d);
    d->draw(hdc);
    forundo(d, "create diml");
    Bminus = valid = true;
    return true;
}
