// CDraw: the interactive transforms of the selection - drag and key nudge, the rotate
// and scale tools, copies and mirror images across a picked line, the slide reference
// and the quarter turn. The figures do the geometry; the drawing orders the calls,
// appends or replaces figures and keeps the undo records sound.
#include "document/Draw.h"

#include "document/Memento.h"
#include "platform/Types.h"

#include <algorithm>

namespace {

const char* const kLineName = "CLine";
const char* const kRectangleName = "CRectangle";

// The mouse's previous position takes the current one, so that the next move steps
// from here.
void settleMouse(CMouse& mouse)
{
    mouse.setPrevPos(mouse.getPostPos());
}

// Whether a hit of f at point left the picked edge in selectvec (ends at 0 and 2).
// A press on a handle of the selection box hits the figure without recording an
// edge: the edge under the point is then looked up on the figure's own mesh.
bool pickEdge(CFigure* f, CVector point)
{
    f->ia().selectvec.clear();
    if (!f->PtinRegion(point))
        return false;
    if (f->ia().selectvec.size() >= 3)
        return true;
    CVector hit;
    CVector uv;
    float u = -1;
    if (!f->mesh.PtonEdge(point, hit, u, uv))
        return false;
    f->ia().selectvec = {f->mesh.Vector(int(uv.x)), hit, f->mesh.Vector(int(uv.y))};
    return true;
}

// Pick distance of an edge, pixels (CEdge::onEdge).
constexpr double kEdgePixels = 10;

// The positions, ascending and below n, of the figures a press at point may hit: those
// the drawing's index names near the point on screen, with the selected ones (whose
// handles and rotation centre can lie off their outline); every position when the
// index cannot answer.
std::vector<int> pressCandidates(CDraw& d, CVector point, int n)
{
    return d.nearPixelsOrAll(point, kEdgePixels, n, true);
}

// The positions among candidates of the figures the press tools act on, ascending:
// those in a selected state. The candidates hold the whole selection; a figure left
// in a selected state outside it (an undo empties the selection) is reached when it
// lies under the press.
std::vector<int> selectedAmong(const CDraw& d, const std::vector<int>& candidates, bool (CFigure::*selected)() const)
{
    std::vector<int> out;
    for (int i : candidates) {
        const CFigure* f = d.fig[std::size_t(i)];
        if (f && (f->*selected)())
            out.push_back(i);
    }
    return out;
}

}  // namespace

// ---- drag, nudge, rotate and scale --------------------------------------------------------

bool CDraw::translate(CWnd* wnd, CDC* hdc, CVector PrevPos, CVector PostPos, int key)
{
    const std::vector<CFigure*> selection = vs;
    if (!selection.empty() && selection[0]->getMultselect()) {
        // Figures selected together share one box and one set of handles.
        CAABB all;
        for (CFigure* f : selection)
            all.add(f->getbox(nullptr));
        for (CFigure* f : selection)
            f->setbox(all);
    }
    for (CFigure* f : selection) {
        // A nudge is over with the key press: no release follows to settle the
        // figure, so it leaves the moving state at once and shows its handles as it
        // did before (marking it moving drops the click that paints them).
        const bool shown = !f->IsOff();
        f->setMove(true);
        if (key == 0) {
            f->translate(wnd, hdc, PrevPos, PostPos);
        } else {
            f->keytranslate(wnd, hdc, key);
            f->setMove(false);
            f->setclick(shown);
        }
        change = true;
    }
    if (!selection.empty())
        candraw = true;
    getBinfo(PostPos);
    settleMouse(mouse);
    return !selection.empty();
}

void CDraw::rotate(CDC* hdc, int sens, CVector prevpoint, CVector postpoint)
{
    for (CFigure* f : vs) {
        f->setRotClick(true);
        f->setMultselect(true);
        f->rotateSM(hdc, sens, prevpoint, postpoint, false);
    }
    if (!vs.empty())
        candraw = true;
    getBinfo(postpoint);
    settleMouse(mouse);
}

void CDraw::scale(CDC* hdc, int sens, CVector prevpoint, CVector postpoint)
{
    for (CFigure* f : vs) {
        f->setRotClick(true);
        f->setMultselect(true);
        f->rotateSM(hdc, sens, prevpoint, postpoint, true);
    }
    if (!vs.empty())
        candraw = true;
    getBinfo(postpoint);
    settleMouse(mouse);
}

void CDraw::selectRotateCenter(CDC* hdc, CVector prevpoint, CVector postpoint)
{
    for (CFigure* f : vs) {
        f->setRotClick(true);
        f->rotateSM(hdc, 0, prevpoint, postpoint, false);
    }
    settleMouse(mouse);
}

// ---- copies and mirror images across a line ----------------------------------------------

bool CDraw::copyl(CDC* hdc, CVector point, bool cp)
{
    return copyAcrossLine(hdc, point, cp, false);
}

bool CDraw::mirrorselect(CDC* hdc, CVector point, bool cp)
{
    return copyAcrossLine(hdc, point, cp, true);
}

bool CDraw::copyAcrossLine(CDC* hdc, CVector point, bool cp, bool reflect)
{
    CString h;
    h.Format("%d", count);
    std::string handle = h.toStdString();
    const int fitAtEntry = std::min(fit, int(fig.size()));
    bool replaced = false;

    // Every line under the point is a reference in turn; they are found before any
    // figure changes, so that a copy or a replacement is never taken for one.
    const std::vector<int> near = pressCandidates(*this, point, fitAtEntry);
    std::vector<CFigure*> refs;
    for (int i : near) {
        CFigure* f = fig[std::size_t(i)];
        if (f && f->getName() == kLineName && pickEdge(f, point))
            refs.push_back(f);
    }
    // The places of the sources, the selected figures; a replacement takes over its
    // source's place, and is looked at there by the next reference.
    const std::vector<int> sources = selectedAmong(*this, near, &CFigure::inselectedstate);

    // Replaced figures stay alive until the walk ends: one of them may be a reference.
    std::vector<CFigure*> retired;
    for (CFigure* ref : refs) {
        // The figure's copy operations use up the picked edge; each copy gets it back.
        const std::vector<CVector> edge = ref->ia().selectvec;
        for (int j : sources) {
            CFigure* src = fig[std::size_t(j)];
            if (!src || !src->inselectedstate())
                continue;
            src->setMultselect(false);
            ref->ia().selectvec = edge;
            CFigure* made = reflect ? ref->mirror(hdc, src) : ref->copybyL(src);
            if (!made)
                continue;

            if (!cp) {
                // The source takes the shared handle: its former state is recorded, so
                // that undo gives the handle back instead of removing a figure.
                undoList.push("Memento", new CMemento(src));
                src->setHandle(handle);
                vhan.push_back(h);
                ++sfit;
                ++count;
                // The copy is a new, unselected figure: only the sources stay selected.
                made->clear();
                made->linestate = CFigure::D0;
                made->setHandle(handle);
                FLAYER layer = currlayer;
                made->setLayer(layer);
                vhan.push_back(h);
                ++sfit;
                ++count;
                fig.push_back(made);
                m_index.appended(fig);
                undoList.push("create", new CMemento(made));
                continue;
            }

            // Replacement: the new figure takes the source's place in the list and in
            // the selection; undo removes it and brings the source back.
            made->setHandle(handle);
            vhan.push_back(h);
            ++sfit;
            ++count;
            auto* gone = new CMemento(src);
            gone->setPlace(std::size_t(j));
            undoList.push("delete", gone);
            fig[j] = made;
            m_index.listChanged();
            std::replace(vs.begin(), vs.end(), src, made);
            forgetFigure(src);
            retired.push_back(src);
            undoList.push("create", new CMemento(made));
            replaced = true;
        }
        ref->ia().selectvec = edge;
        // The reference was only aimed at: its hit test must not select it.
        if (!ref->inselectedstate())
            ref->setclick(false);
    }
    for (CFigure* f : retired)
        delete f;
    fit = int(fig.size());
    candraw = true;
    return cp && replaced;
}

// ---- slide reference, quarter turn ------------------------------------------------------

void CDraw::slide(CDC* hdc, CVector pos)
{
    const int n = std::min(fit, int(fig.size()));
    const std::vector<int> near = pressCandidates(*this, pos, n);
    for (int i : near) {
        CFigure* ref = fig[std::size_t(i)];
        if (!ref || (ref->getName() != kLineName && ref->getName() != kRectangleName))
            continue;
        if (!pickEdge(ref, pos))
            continue;
        ref->setLcolor(hdc, PALETTEINDEX(150), PALETTEINDEX(10));
        const CVector begin = ref->ia().selectvec.front();
        const CVector end = ref->ia().selectvec.back();
        for (int j : selectedAmong(*this, near, &CFigure::transselectedstate)) {
            CFigure* f = fig[std::size_t(j)];
            if (f == ref)
                continue;
            f->setTransref(true);
            f->setReflineP(begin, end);
        }
        candraw = true;
        return;
    }
}

bool CDraw::flip(bool vert)
{
    const float quarter = float(pi / 2);
    recordStates(nullptr);
    for (CFigure* f : vs)
        f->rotate(vert ? quarter : -quarter, 0);
    candraw = true;
    return false;
}

void CDraw::movepoint(CDC*, CVector) {}
