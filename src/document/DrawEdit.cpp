// CDraw's editing commands: node and curve edits of the one selected figure, the
// trim, extend, clip and offset of the figures under a click by the selected ones,
// and the two-click constraints. The figures do the geometry; the drawing picks the
// figures, replaces a figure by its pieces and keeps the undo entries.
#include "document/Draw.h"

#include "platform/Message.h"

#include <exception>

namespace {

bool isText(const CFigure* f)
{
    return f->getName() == "CTextZar";
}

// A figure counts as closed by the command when its outline gained an edge or
// became a loop.
struct CloseProbe {
    explicit CloseProbe(CFigure* f) : fig(f), edges(f->mesh.Ecount()), closed(f->mesh.isClosed()) {}
    bool changed() const
    {
        return fig->mesh.Ecount() > edges || (!closed && fig->mesh.isClosed());
    }
    CFigure* fig;
    int edges;
    bool closed;
};

}  // namespace

bool CDraw::addnode(CVector point, CDC* hdc)
{
    if (vs.size() != 1 || isText(vs[0]))
        return false;
    vs[0]->addnode(point, hdc);
    return true;
}

bool CDraw::deletenode(CVector point, CDC* hdc)
{
    if (vs.size() != 1 || isText(vs[0]))
        return false;
    vs[0]->deletenode(point, hdc);
    return true;
}

bool CDraw::breakcurve(CVector point)
{
    if (vs.size() != 1)
        return false;
    CFigure* f = vs[0];
    // The picked segment comes back as (start, foot, end, ids): keep the foot.
    const std::vector<CVector> picked = f->getSelectvec(point);
    if (picked.size() < 2)
        return false;
    m_breakPoints.push_back(picked[1]);
    if (m_breakPoints.size() < 2)
        return false;
    const CVector p1 = m_breakPoints[0], p2 = m_breakPoints[1];
    m_breakPoints.clear();
    std::vector<CFigure*> pieces = f->breakcurve2(p1, p2);
    if (pieces.empty())
        return false;
    removeFigure(f);
    for (CFigure* piece : pieces)
        create(piece);
    return true;
}

void CDraw::AddBreak(float u1, float u2)
{
    if (vs.empty())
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
    f->breakcurve(p1, p2);
}

bool CDraw::closecurve(CVector point, CDC* hdc)
{
    bool any = false;
    for (CFigure* f : vs) {
        const CString name = f->getName();
        const bool polyline = name == "CLine" || name == "CRectangle" || name == "CLibS";
        const bool curve = name == "CCercle" || name == "CBezier";
        if (!polyline && !curve)
            continue;
        const CloseProbe probe(f);
        f->closecurve(point, hdc);
        if (polyline)
            f->setInit();
        any = probe.changed() || any;
    }
    return any;
}

void CDraw::Trim(CDC*, CVector v, bool side)
{
    // The boundary is a scratch figure holding all selected figures, so that the
    // boundary figures themselves keep their meshes.
    CFigure boundary;
    for (CFigure* s : vs)
        boundary.add(s);
    const std::vector<CFigure*> targets = fig;
    for (CFigure* f : targets) {
        if (!f->inRegion(v))
            continue;
        try {
            std::vector<CVector> click{v};
            std::vector<CFigure*> pieces = f->Trim(click, &boundary, side, false);
            if (pieces.empty())
                continue;  // trimmed in place
            removeFigure(f);
            for (CFigure* piece : pieces)
                create(piece);
        } catch (const std::exception&) {
            AfxMessageBox("Trim Undo and Object Creation Error");
        }
    }
}

void CDraw::extend(CVector v)
{
    for (CFigure* f : fig) {
        if (!f->inRegion(v))
            continue;
        for (CFigure* s : vs)
            f->Extend(s);
    }
}

void CDraw::clip(CVector v)
{
    for (CFigure* f : fig) {
        if (!f->inRegion(v))
            continue;
        for (CFigure* s : vs)
            f->Clip0(s);
    }
    candraw = true;
}

void CDraw::Offset(float u)
{
    const std::vector<CFigure*> selected = vs;
    for (CFigure* s : selected)
        create(s->Offset(u));
    candraw = true;
}

bool CDraw::pointconstraint(CVector point)
{
    for (CFigure* f : vs) {
        int i = -1;
        if (!f->PtinNode2(point, i))
            continue;
        f->setConstrainedPoint(float(i));
        m_pointPicks.emplace_back(f, i);
        if (m_pointPicks.size() < 2)
            return false;
        f->pointconstraint(m_pointPicks[0], m_pointPicks[1]);
        m_pointPicks.clear();
        return true;
    }
    return false;
}

bool CDraw::vectorconstraint(CVector point, int mode)
{
    for (CFigure* f : vs) {
        int i = -1;
        if (!f->PtinEdge(point, i))
            continue;
        f->setConstrainedEdge(float(i));
        m_edgePicks.emplace_back(f, i);
        const std::size_t n = m_edgePicks.size();
        bool made = true;
        if (n == 2 && mode == -1)
            f->edgeconstraint(m_edgePicks[0], m_edgePicks[1]);
        else if (n == 1 && mode == 0)
            f->edgehorizontalconstraint(m_edgePicks[0]);
        else if (n == 1 && mode == 1)
            f->edgeverticalconstraint(m_edgePicks[0]);
        else if (n == 2 && mode == 2)
            f->edgeperpendicularconstraint(m_edgePicks[0], m_edgePicks[1]);
        else
            made = false;
        // Two picks that made nothing start a new collection rather than grow it.
        if (made || n >= 2)
            m_edgePicks.clear();
        return made;
    }
    return false;
}
