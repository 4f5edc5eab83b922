// CDraw's editing commands: node and curve edits of the one selected figure, the
// trim, extend, clip and offset of the figures under a click by the selected ones,
// and the two-click constraints. The figures do the geometry; the drawing picks the
// figures, replaces a figure by its pieces and keeps the undo entries.
#include "document/Draw.h"

#include "curves/Bezier.h"
#include "curves/Cercle.h"
#include "document/Memento.h"
#include "document/SelectionState.h"
#include "platform/Message.h"

#include <algorithm>

namespace {

bool isText(const CFigure* f)
{
    return f->getName() == "CTextZar";
}

bool listed(const std::vector<CFigure*>& fig, const CFigure* f)
{
    return f && std::find(fig.begin(), fig.end(), f) != fig.end();
}

// Picks kept between presses name figures that may have left the drawing since
// (deleted, undone, replaced by their pieces): those picks are dropped.
void dropGonePicks(std::vector<std::pair<CFigure*, int>>& picks, const std::vector<CFigure*>& fig)
{
    std::erase_if(picks, [&fig](const std::pair<CFigure*, int>& p) { return !listed(fig, p.first); });
}

bool alreadyPicked(const std::vector<std::pair<CFigure*, int>>& picks, const std::pair<CFigure*, int>& p)
{
    return std::find(picks.begin(), picks.end(), p) != picks.end();
}

// A curve's node edits change its control points in place: its state before is
// recorded, so that undo brings the curve back exactly.
CBezier* curveOf(CFigure* f)
{
    return dynamic_cast<CBezier*>(f);
}

// Pick distance of an edge on screen, pixels (CEdge::onEdge): a figure farther from a
// press than that is not under it.
constexpr double kEdgePixels = 10;

// The figures a trim or break hands back; nulls and the source figure itself (which
// is about to go) are not pieces.
std::vector<CFigure*> takePieces(std::vector<CFigure*> pieces, const CFigure* source)
{
    std::erase_if(pieces, [source](const CFigure* p) { return !p || p == source; });
    return pieces;
}

}  // namespace

bool CDraw::addnode(CVector point, CDC* hdc)
{
    if (vs.size() != 1 || !vs[0] || isText(vs[0]))
        return false;
    if (curveOf(vs[0]))
        forundo(vs[0], "Memento");
    vs[0]->addnode(point, hdc);
    return true;
}

bool CDraw::deletenode(CVector point, CDC* hdc)
{
    if (vs.size() != 1 || !vs[0] || isText(vs[0]))
        return false;
    if (curveOf(vs[0]))
        forundo(vs[0], "Memento");
    vs[0]->deletenode(point, hdc);
    return true;
}

void CDraw::replaceByPieces(CFigure* f, const std::vector<CFigure*>& pieces)
{
    // The memento keeps the source's state for undo; the figure itself goes. The
    // deletion and the pieces' creations are one step: one undo gives the figure back.
    const std::size_t mark = undoList.size();
    forundo(f, "delete");
    eraseFigure(f);
    for (CFigure* piece : pieces)
        create(piece, -1);
    undoList.joinFrom(mark);
    candraw = true;
}

bool CDraw::breakcurve(CVector point)
{
    if (vs.size() != 1 || !listed(fig, vs[0]))
        return false;
    CFigure* f = vs[0];
    // The hit comes back as (start, foot, end, ids): keep the foot. A circle's comes
    // back as (centre, radius vector, a point of its samples): it takes the click
    // itself onto its circle exactly. A miss keeps what was picked before.
    const std::vector<CVector> picked = f->getSelectvec(point);
    if (picked.size() < 2)
        return false;
    // A point kept from another figure does not lie on this one: start again here.
    if (m_breakFigure != f || m_breakHandle != f->gethandle())
        m_breakPoints.clear();
    m_breakPoints.push_back(dynamic_cast<const CCercle*>(f) ? point : picked[1]);
    m_breakFigure = f;
    m_breakHandle = f->gethandle();
    if (m_breakPoints.size() < 2)
        return false;

    const CVector p1 = m_breakPoints[0], p2 = m_breakPoints[1];
    m_breakPoints.clear();
    m_breakFigure = nullptr;
    m_breakHandle.clear();
    const std::vector<CFigure*> pieces = takePieces(f->breakcurve2(p1, p2), f);
    if (pieces.empty())
        return false;
    replaceByPieces(f, pieces);
    vs.clear();
    return true;
}

void CDraw::AddBreak(float u1, float u2)
{
    if (vs.empty() || !vs[0])
        return;
    CFigure* f = vs[0];
    const std::vector<CVector> pts = f->getSvec();
    if (pts.size() < 3)
        return;
    const CVector uv = pts[2] - pts[0];
    const double len = absc(uv, false);
    if (u1 > len || u2 > len)
        return;
    const double a = argu(uv, false);
    const CVector p1 = pts[0] + polarc(u1, a, false);
    const CVector p2 = pts[0] + polarc(u2, a, false);
    // The figure is broken in place: its state before, so that undo mends it.
    forundo(f, "Memento");
    f->breakcurve(p1, p2);
}

bool CDraw::closecurve(CVector point, CDC* hdc)
{
    bool asked = false;
    for (CFigure* f : std::vector<CFigure*>(vs)) {
        if (!f)
            continue;
        const CString name = f->getName();
        const bool polyline = name == "CLine" || name == "CRectangle" || name == "CLibS";
        const bool curve = name == "CCercle" || name == "CBezier";
        if (!polyline && !curve)
            continue;
        f->closecurve(point, hdc);
        if (polyline)
            f->setInit();
        asked = true;
    }
    return asked;
}

bool CDraw::Trim(CDC* hdc, CVector v, bool side)
{
    std::vector<CVector> click{v};
    const int f = std::min(fit, int(fig.size()));

    // The cutter holds all selected figures taken together; they keep their own
    // meshes. It is never listed, drawn or stored.
    CFigure cutter;
    CAABB repaint;
    repaint.empty();
    int cutters = 0;
    for (CFigure* s : vs) {
        if (!s)
            continue;
        repaint.add(s->box);
        cutter.add(s);
        ++cutters;
    }
    // Nothing to cut against: the press must not take the clicked piece away whole.
    if (cutters == 0)
        return true;

    // The piece to cut is picked as every pick is: on the current layer, the figure
    // nearest the point.
    const int at = nearestPick(v, f, [](CFigure*) { return true; });
    if (at < 0)
        return true;
    CFigure* target = fig[size_t(at)];

    repaint.add(target->box);
    const std::size_t mark = undoList.size();
    try {
        // Trimmed in place when nothing comes back, from the state recorded here;
        // otherwise the pieces replace it, and the deletion keeps that state. A figure
        // the cut leaves with fewer than two points is removed instead, in the same
        // step: nothing crossed it, so the whole of it was the piece.
        forundo(target, "Memento");
        CMemento uncut(target);
        const std::vector<CFigure*> pieces = takePieces(target->Trim(click, &cutter, side, false), target);
        if (!pieces.empty()) {
            while (undoList.size() > mark)
                undoList.pop();
            replaceByPieces(target, pieces);
        } else if (target->mesh.getVectors().size() < 2) {
            while (undoList.size() > mark)
                undoList.pop();
            // The deletion's record keeps the figure as it was before the cut.
            uncut.Restore();
            std::erase(vs, target);
            replaceByPieces(target, {});
        }
    } catch (...) {
        AfxMessageBox("Trim Undo and Object Creation Error", MB_OK);
    }
    grid(hdc, repaint);
    return true;
}

void CDraw::extend(CVector v)
{
    const int n = std::min(fit, int(fig.size()));
    const std::vector<CFigure*> tools = vs;
    bool changed = false;
    // Every figure lengthened by this press is recorded before it changes, and the
    // records make one step.
    const std::size_t mark = undoList.size();
    for (int j : nearPixelsOrAll(v, kEdgePixels, n)) {
        CFigure* f = fig[size_t(j)];
        if (!f || !f->inRegion(v))
            continue;
        if (!curveOf(f) && !tools.empty())
            forundo(f, "Memento");
        for (CFigure* s : tools) {
            if (!s)
                continue;
            // A curve runs on along its end tangent; its state before is recorded.
            if (CBezier* c = curveOf(f)) {
                if (c->extensionEnd(s, v)) {
                    forundo(f, "Memento");
                    changed = c->extendTo(s, v) || changed;
                }
                continue;
            }
            f->Extend(s);
            changed = true;
        }
    }
    undoList.joinFrom(mark);
    // The lengthened figures must be drawn again.
    if (changed)
        candraw = true;
}

void CDraw::clip(CVector v)
{
    const int n = std::min(fit, int(fig.size()));
    for (int j = 0; j < n; ++j) {
        CFigure* f = fig[size_t(j)];
        if (!f || !f->inRegion(v))
            continue;
        for (CFigure* s : vs)
            f->Clip0(s);
    }
    candraw = true;
}

void CDraw::Offset(float u)
{
    // The count is taken once: the copies are appended, not selected. A copy starts
    // from its source's state, selection included; it joins the drawing as a new,
    // unselected figure. The copies of one command are one undo step.
    const std::vector<CFigure*> selected = vs;
    const std::size_t mark = undoList.size();
    for (CFigure* s : selected) {
        if (!s)
            continue;
        if (CFigure* copy = s->Offset(u)) {
            zar::document::showUnselected(copy);
            create(copy, -1);
        }
    }
    undoList.joinFrom(mark);
    candraw = true;
}

bool CDraw::pointconstraint(CVector point)
{
    if (vs.empty())
        return false;
    dropGonePicks(m_pointPicks, fig);
    CFigure* owner = nullptr;
    for (CFigure* f : vs) {
        int i = -1;
        if (!f || !f->PtinNode2(point, i))
            continue;
        // A second press on the node already picked would bind it to itself.
        if (alreadyPicked(m_pointPicks, {f, i}))
            return false;
        f->setConstrainedPoint(float(i));
        m_pointPicks.emplace_back(f, i);
        owner = f;
        break;
    }
    if (!owner || m_pointPicks.size() < 2)
        return false;
    const std::pair<CFigure*, int> a = m_pointPicks[0], b = m_pointPicks[1];
    m_pointPicks.clear();
    return owner->pointconstraint(a, b);
}

bool CDraw::vectorconstraint(CVector point, int mode)
{
    if (vs.empty())
        return false;
    dropGonePicks(m_edgePicks, fig);
    // A press that hits no edge changes nothing and makes nothing.
    CFigure* owner = nullptr;
    int edge = -1;
    for (CFigure* f : vs) {
        if (f && f->PtinEdge(point, edge)) {
            owner = f;
            break;
        }
    }
    if (!owner)
        return false;
    // Picks made under another mode belong to a constraint that was given up.
    if (!m_edgePicks.empty() && mode != m_edgeMode)
        m_edgePicks.clear();
    // The same edge twice cannot be related to itself.
    if (alreadyPicked(m_edgePicks, {owner, edge}))
        return false;
    owner->setConstrainedEdge(float(edge));
    if (m_edgePicks.empty())
        m_edgeMode = mode;
    m_edgePicks.emplace_back(owner, edge);

    const std::size_t n = m_edgePicks.size();
    bool made = false;
    if (n == 2 && mode == -1)
        made = owner->edgeconstraint(m_edgePicks[0], m_edgePicks[1]);
    else if (n == 1 && mode == 0)
        made = owner->edgehorizontalconstraint(m_edgePicks[0]);
    else if (n == 1 && mode == 1)
        made = owner->edgeverticalconstraint(m_edgePicks[0]);
    else if (n == 2 && mode == 2)
        made = owner->edgeperpendicularconstraint(m_edgePicks[0], m_edgePicks[1]);
    // Parallel and collinear picks make nothing: after two they start over.
    if (made || n >= 2)
        m_edgePicks.clear();
    return made;
}
