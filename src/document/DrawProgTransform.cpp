// CDraw: selection and transforms of the programmatic interface. The automation edit
// and transform objects and the command language select, move, close, turn, scale,
// mirror and copy figures here from explicit arguments. Every change records the
// states it changes for undo, so a caller's step undoes it whole; none of these
// repaints: the callers do.
#include "document/Draw.h"

#include "document/Memento.h"
#include "geometry/Ray.h"
#include "geometry/TVector.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kDegree = 2.0 * std::numbers::pi / 360.0;

// The classes mirror and copy know how to copy.
bool copiedAcross(const CString& tag)
{
    return tag == "CLine" || tag == "CRectangle" || tag == "CCercle" || tag == "CBezier" || tag == "CLibS" ||
           tag == "CTextZar";
}

// The classes copy2 makes scaled copies of (texts and images are left out).
bool copiedScaled(const CString& tag)
{
    return tag == "CLine" || tag == "CRectangle" || tag == "CCercle" || tag == "CBezier" || tag == "CLibS";
}

CVector asDirection(CVector d)
{
    d.w = 0;
    return d;
}

double plainLength(CVector v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// Runs the frame the caller composed (between pushUnit and endT) over g's mesh.
template <typename Compose>
void applyFrame(CFigure* g, Compose compose)
{
    CTVector t;
    t.pushTransform();
    t.pushUnit();
    compose(t);
    t.endT();
    g->UpdateMesh();
    t.popTransform();
    g->updatecore();
}

}  // namespace

// ---- selection -----------------------------------------------------------------------------

void CDraw::Select(CFigure* f, CDC* hdc, bool full)
{
    const int n = std::min(fit, int(fig.size()));
    for (int i = 0; i < n; ++i) {
        CFigure* g = fig[std::size_t(i)];
        if (g->ptbegin.empty() || g->getLayer().clear || !g->getRotstate())
            continue;
        g->InitRotState();
        g->setMultselect(false);
    }
    for (int i = 0; i < n; ++i) {
        CFigure* g = fig[std::size_t(i)];
        if (g != f)
            continue;
        const FLAYER layer = g->getLayer();
        if (layer.clear || layer.lock)
            continue;
        if (full)
            g->select_full();
        else
            g->select_node(i);
        if (std::find(vs.begin(), vs.end(), g) == vs.end())
            vs.push_back(g);
    }
    for (CFigure* s : vs) {
        s->setMultselect(true);
        s->setclick(true);
        s->selectSM(hdc);
    }
}

// ---- moves ----------------------------------------------------------------------------------

void CDraw::recordStates(CFigure* f)
{
    if (!f)
        forundo(static_cast<CWnd*>(nullptr), nullptr);
    else if (inDrawing(f))
        forundo(f, "Memento");
}

void CDraw::Move(CFigure* f, CVector v)
{
    v_current = v_current + v;
    recordStates(f);
    if (f) {
        if (inDrawing(f))
            f->Translate(v);
        return;
    }
    for (CFigure* s : vs)
        s->Translate(v);
}

void CDraw::MoveTo(CFigure* f, CVector v)
{
    v_current = v;
    // The figure's own box, fresh: a selected figure's box member may hold the box of
    // the whole selection, or be stale after an earlier move.
    auto moveCentre = [&v](CFigure* g) { g->Translate(v - g->getbox(nullptr).center()); };
    recordStates(f);
    if (f) {
        if (inDrawing(f))
            moveCentre(f);
        return;
    }
    for (CFigure* s : vs)
        moveCentre(s);
}

void CDraw::Move(CFigure* f, int node, CVector v)
{
    v_current = v_current + v;
    CFigure* g = f ? f : (vs.empty() ? nullptr : vs.front());
    if (g && inDrawing(g)) {
        recordStates(g);
        g->Translate(v, float(node));
    }
}

void CDraw::MoveTo(CFigure* f, int node, CVector v)
{
    v_current = v;
    CFigure* g = f ? f : (vs.empty() ? nullptr : vs.front());
    if (g && inDrawing(g)) {
        recordStates(g);
        g->TranslateNodeTo(v, node);
    }
}

void CDraw::Close(CFigure* f, CDC* hdc)
{
    if (!inDrawing(f))
        return;
    recordStates(f);
    f->closecurve(CVector(0, 0, 0, 1), hdc);
}

// ---- rotation and scaling ---------------------------------------------------------------------

void CDraw::rotate(float u, short sens)
{
    const float a = float(u * kDegree);
    recordStates(nullptr);
    for (CFigure* s : vs)
        s->rotate(a, sens);
}

void CDraw::rotate(float u, short sens, CVector c)
{
    const float a = float(u * kDegree);
    recordStates(nullptr);
    for (CFigure* s : vs) {
        s->setRotateCenter(c);
        s->rotate(a, sens);
    }
}

void CDraw::scale(float u, short sens)
{
    if (vs.empty())
        return;
    CAABB all;
    for (CFigure* s : vs)
        all.add(s->getbox(nullptr));
    const CVector c = all.center();
    recordStates(nullptr);
    for (CFigure* s : vs) {
        s->setRotateCenter(c);
        s->scale(u, sens);
    }
}

void CDraw::scale(float u, short sens, CVector c)
{
    recordStates(nullptr);
    for (CFigure* s : vs) {
        s->setRotateCenter(c);
        s->scale(u, sens);
    }
}

// ---- mirror and copies --------------------------------------------------------------------------

void CDraw::mirror(CFigure* f, bool v) { acrossLine(f, v, true); }

void CDraw::copy(CFigure* f, bool cp) { acrossLine(f, cp, false); }

void CDraw::acrossLine(CFigure* f, bool replace, bool reflect)
{
    candraw = true;
    if (!f || f->getName() != "CLine")
        return;
    // The reference is the line's first segment; a line without one gives nothing.
    const std::vector<CVector> nodes = f->getMesh()->getVectors();
    if (nodes.size() < 2)
        return;
    const CVector a = nodes[0];
    const CVector b = nodes[1];
    const CVector along = b - a;
    if (plainLength(along) < 1e-12)
        return;
    // The mirror plane holds the line and stands upright on the work plane, so the
    // reflection is defined even for a figure whose points lie on the line.
    CVector normal = along * CVector().getcoorz();
    if (plainLength(normal) < 1e-12)
        return;
    normal.Normalise();
    const CRay axis(a, b, false);

    auto transform = [&](CFigure* g) {
        if (reflect) {
            applyFrame(g, [&](CTVector& t) {
                t.Translate(asDirection(-a));
                t.Reflect(normal);
                t.Translate(asDirection(a));
            });
            return;
        }
        const CVector c = g->getbox(nullptr).center();
        CRay ray = axis;
        const CVector foot = ray.getclosestPoint(c);
        const CVector shift = asDirection((foot - c) * 2);
        applyFrame(g, [&](CTVector& t) { t.Translate(shift); });
    };

    // Figures appended here are not walked.
    const int n = std::min(fit, int(fig.size()));
    for (int j = 0; j < n; ++j) {
        CFigure* g = fig[std::size_t(j)];
        if (!g->inselectedstate())
            continue;
        // The source's state before its new handle (and, replacing, its new place),
        // so that undo takes the operation back without touching other figures.
        undoList.push("Memento", new CMemento(g));
        const CString h = nextHandle();
        std::string handle = h.toStdString();
        g->setHandle(handle);
        vhan.push_back(h);
        ++sfit;
        ++count;
        g->setMultselect(false);
        if (!copiedAcross(g->getName()))
            continue;
        if (replace) {
            // The figure itself takes the result: the selection and the records that
            // name it stay valid.
            transform(g);
            continue;
        }
        CFigure* made = g->generateCopy();
        made->setMultselect(false);
        transform(made);
        made->clear();
        appendAdded(made);
    }
}

void CDraw::copy2(float d)
{
    if (vs.empty())
        return;
    const std::vector<CFigure*> sources = vs;
    for (CFigure* s : sources) {
        if (!inDrawing(s) || !copiedScaled(s->getName()))
            continue;
        s->setMultselect(false);
        // The copy is scaled, not the source: both start from the source's own box.
        const CVector c = s->getbox(nullptr).center();
        CFigure* made = s->generateCopy();
        made->setMultselect(false);
        applyFrame(made, [&](CTVector& t) {
            t.Translate(asDirection(-c));
            t.Scale(d, d, d);
            t.Translate(asDirection(c));
        });
        made->clear();
        appendAdded(made);
    }
}
