/*
 * Pieces are joined, picked, filled and dragged here through one shared list of node addresses and
 * the piece list of the group. Closing with a join curve fills the node list, and a drag reads it
 * to find which nodes lie under the old position. A moved curve node forces that curve to be
 * rebuilt before the composite's own end lists are gathered again. Filling depends on a separate
 * flag, set by the other closing call, and uses its own engine before the group draws the pieces.
 */
#include "legacy/Spline.h"

#include "mesh/Vertex.h"
#include "platform/DC.h"

#include <cstring>

namespace {

// The draggable nodes of a piece: a curve's construction points, which its rebuild
// turns into its samples and begin list; any other figure's begin list.
std::vector<CVector>& nodesOf(CFigure* f)
{
    // The result is a reference, so translate changes the node in place. The indices in v count
    // within this same list, so both must choose it alike.
    if (auto* curve = dynamic_cast<CBezier*>(f))
        return curve->ContP.edit();
    return f->ptbegin;
}

}  // namespace

CFigure* CSpline::closecurve()
{
    // Checked before the join is allocated, so a refusal leaves the pieces and v as they were.
    if (iter <= 0 || elem.empty() || elem.back()->ptend.empty() || elem.front()->ptbegin.empty())
        return nullptr;
    std::vector<CVector> ends = {elem.back()->ptend.back(), elem.front()->ptbegin.front()};
    auto* join = new CBezier(3, ends, true, nullptr);
    add(join);
    // Rebuilt after add, so the join's nodes are listed too. Pieces with 4 and 2 nodes give (0,0)
    // to (0,3), then (1,0) and (1,1).
    v.clear();
    for (int e = 0; e < iter; ++e)
        for (std::size_t k = 0; k < nodesOf(elem[std::size_t(e)]).size(); ++k)
            v.emplace_back(e, int(k));
    return join;
}

void CSpline::closecurve(CVector, CDC* hdc)
{
    // The flag stays set, so later draws fill the outline as well.
    cl = true;
    draw(hdc);
}

void CSpline::sizeSel()
{
    // The pointer comparison catches an array replaced elsewhere, the length comparison a changed
    // piece count; either one forces a new zeroed array.
    if (sel && sel == selOwned && selSize == std::size_t(iter))
        return;
    delete[] sel;
    sel = new uint8_t[std::size_t(std::max(iter, 1))]();
    selOwned = sel;
    selSize = std::size_t(iter);
}

bool CSpline::PtinRegion(CVector point)
{
    sizeSel();
    click = false;
    for (int i = 0; i < iter; ++i) {
        CFigure* c = elem[std::size_t(i)];
        const bool hit = c->PtinRegion(point);
        sel[i] = hit;
        click = click || hit;
        // From the first hit on, the mode is handed to the whole list, so pieces tested earlier
        // get it too.
        if (click) {
            select = c->getselectmode();
            for (CFigure* k : elem)
                k->setselectmode(select);
        }
    }
    // Tested after the pieces, so a handle's mode replaces the one a piece set.
    if (Rectangleselect(point) && !multiselect) {
        select = st;
        for (CFigure* c : elem) {
            c->setcore(handles());
            c->setmultcore(true);
            c->setselectmode(SELECT(selecttoint()));
            c->setrecselect(int(recselectpoint));
        }
        click = true;
    } else if (!multiselect) {
        for (CFigure* c : elem)
            c->setmultcore(false);
    }
    if (!multiselect)
        for (CFigure* c : elem)
            c->setMultselect(click);
    return click;
}

void CSpline::drawselect(CDC* hdc)
{
    if (multiselect && getLibstatus())
        return;
    for (CFigure* c : elem)
        c->drawselect(hdc);
    std::vector<CVector> core = handles();
    // Entry 8 is the axes' origin and 9 to 11 their tips, so fewer than 12 entries cannot be
    // indexed below.
    if (core.size() < 12)
        return;
    const CPoint o = CPoint(core[8]);
    const char* labels[] = {"Xl", "Yl", "Z"};
    hdc->MoveTo(o);
    hdc->TextOut(o.x, o.y, CString("Ol"));
    for (int k = 0; k < 3; ++k) {
        const CPoint h = CPoint(core[std::size_t(9 + k)]);
        hdc->MoveTo(o);
        hdc->LineTo(h);
        hdc->TextOut(h.x, h.y, CString(labels[k]));
    }
}

void CSpline::draw(CDC* hdc)
{
    if (cl && hdc) {
        b.getdisplayparam(this);
        // The outline: every piece's samples in piece order, nothing merged at the joins.
        std::vector<CVector> outline;
        for (CFigure* c : elem) {
            if (auto* curve = dynamic_cast<CBezier*>(c)) {
                CVector* pts = curve->getVector();
                // N is the last sample index: a curve with N = 10 adds 11 points.
                if (pts)
                    outline.insert(outline.end(), pts, pts + curve->N + 1);
                delete[] pts;
            } else {
                const std::vector<CVector> pts = c->mesh.getVectors();
                outline.insert(outline.end(), pts.begin(), pts.end());
            }
        }
        if (outline.size() >= 3) {
            b.mesh = CMesh();
            for (std::size_t i = 0; i < outline.size(); ++i)
                b.mesh.addVertex(new CVertex(outline[i], float(i), 0, -1), false);
            if (!extrasView().texture_file.IsEmpty()) {
                // The fill takes the texels of the engine's grid: loaded once per
                // picture, not on every redraw.
                if (b.tex_vert_mode == backcolor)
                    b.tex_vert_mode = image_texture;
                if (!b.texels() || loadedTexture != extrasView().texture_file) {
                    b.extras().texture_file = extrasView().texture_file;
                    b.UpdateTexture(hdc);
                    loadedTexture = extrasView().texture_file;
                }
            } else {
                // loadedTexture is kept, so choosing the same picture again reuses the texels if b
                // still holds them.
                b.tex_vert_mode = backcolor;
            }
            b.ScanPolygon(hdc, bcolor, outline.data(), int(outline.size()), nullptr);
        }
    }
    CLibS::draw(hdc);
}

void CSpline::translate(CWnd* wnd, CDC* hdc, CVector prevpos, CVector postpos)
{
    if (!click && !multiselect)
        return;
    ia().prevptend = ptend;
    ia().prevptbegin = ptbegin;
    bool moved = false;
    std::vector<bool> touched(std::size_t(std::max(iter, 0)), false);
    for (const auto& [e, k] : v) {
        // v is refilled only by closecurve(), so entries that no longer fit the pieces are
        // skipped.
        if (e < 0 || e >= iter)
            continue;
        std::vector<CVector>& nodes = nodesOf(elem[std::size_t(e)]);
        if (k < 0 || k >= int(nodes.size()))
            continue;
        CVector& node = nodes[std::size_t(k)];
        ia().ptsBegin = node;
        if (!::pointinRegion(ia().ptsBegin, prevpos))
            continue;
        // The loop goes on after a hit, so coincident nodes of two neighbouring pieces move
        // together and the joint stays closed.
        node = postpos;
        if (hdc)
            drawpoint(hdc, &node);
        touched[std::size_t(e)] = true;
        moved = true;
    }
    if (!moved) {
        CLibS::translate(wnd, hdc, prevpos, postpos);
        return;
    }
    ptbegin.clear();
    ptend.clear();
    for (int e = 0; e < iter; ++e) {
        CFigure* c = elem[std::size_t(e)];
        // A curve piece whose node moved is rebuilt from its construction points now,
        // so that its samples, box and begin list follow the node.
        if (auto* curve = dynamic_cast<CBezier*>(c); curve && touched[std::size_t(e)]) {
            // Must run before the begin and end lists are copied below, or the composite would
            // gather the old ends.
            curve->addtovec(nullptr);
            curve->redraw = true;
        }
        ptbegin.insert(ptbegin.end(), c->ptbegin.begin(), c->ptbegin.end());
        ptend.insert(ptend.end(), c->ptend.begin(), c->ptend.end());
    }
    if (!(multiselect && getLibstatus())) {
        updatecore();
        for (CFigure* c : elem)
            c->setcore(handles());
    }
}
