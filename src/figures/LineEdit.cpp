// CLine: the split and break edits, the appended node, the mirror point and mirror
// copy, the notifications the line answers and sends, and its small measures.
#include "figures/Line.h"

#include "geometry/Plane.h"
#include "mesh/Edge.h"
#include "mesh/Vertex.h"

#include <algorithm>
#include <cmath>

std::vector<CFigure*> CLine::breakcurve2(CVector p, CVector q)
{
    auto* after = new CLine();
    after->copy(this);
    auto* before = new CLine();
    before->copy(this);
    const float u = mesh.getU(p);
    const float w = mesh.getU(q);
    // The earlier point ends the first piece, the later one starts the second.
    const CVector early = u < w ? p : q;
    const CVector late = u < w ? q : p;
    before->mesh.breakEdge(early);
    after->mesh.breakEdge2(late);
    // Points and box follow the pieces' own meshes.
    before->updatecore();
    after->updatecore();
    return {after, before};
}

void CLine::breakcurve(CVector p, CVector q)
{
    mesh.breakEdge(p, q);
}

void CLine::addextranode(CVector point)
{
    ptbegin = mesh.getVectors();
    ptbegin.push_back(point);
    for (CVector& p : ptbegin)
        box.add(p);
    const size_t n = ptbegin.size();
    mesh.empty();
    CVertex* prev = nullptr;
    for (size_t i = 0; i < n; ++i) {
        CVertex* v = mesh.addVertex(new CVertex(ptbegin[i], float(i + 1) / float(n), 0, -1), false);
        if (prev)
            new CEdge(prev, v, -1);
        prev = v;
    }
}

CVector CLine::CopybyLine(CFigure* object)
{
    if (!object)
        return CVector(0, 0, 0, 1);
    const CVector B = ia().ptsBegin;
    const CVector D = ia().ptsEnd - B;
    const CVector M = object->getCenter();
    const double dd = D.dot(D);
    // Two equal points give no line to mirror across: the centre stays where it is.
    if (!(dd > 0))
        return M;
    const CVector rel = M - B;
    const CVector P = D * (rel.dot(D) / dd);
    return B + rel + (P - rel) * 2;
}

CFigure* CLine::mirror(CDC* dc, CFigure* f)
{
    return CFigure::mirror(dc, f);
}

void CLine::surface(CDC*) {}

double CLine::pointtoVector(CVector line, CVector point)
{
    const double ll = line.dot(line);
    // A zero direction has no line: the foot is the origin.
    const CVector foot = ll > 0 ? line * (point.dot(line) / ll) : CVector(0, 0, 0, 1);
    ia().hitpoint = foot;
    const CVector d = foot - point;
    return std::sqrt(d.dot(d));
}

float CLine::computealpha(int x, int y, CPlane* plane, float init, float end)
{
    if (extrasView().blend_mode != linearb || !plane)
        return init;
    const double d = plane->dist_to_point(CVector(x, y, 0, 1));
    if (d < 0)
        return 1.0f;
    if (d == 0 || !(extrasView().blend_radius > 0))
        return d == 0 ? init : end;  // no radius: any distance reaches the end value
    const double a = init + d / extrasView().blend_radius;
    return a > end ? end : float(a);
}

void CLine::SendNotify(CString message, void** data)
{
    CFigure::SendNotify(message, data);
    if (message != "Transparency" || !data || !data[0])
        return;
    // Not a number counts as transparent, as in the figure's own handling.
    const float o = *static_cast<const float*>(data[0]);
    setFillAlpha(o > 0 ? std::min(double(o), 1.0) : 0.0);
}

void CLine::RegisterInterest(CObserver* o)
{
    CSubject::RegisterInterest(o);
    // The observers only read the lists.
    void* lists[2] = {&ptbegin.own(), const_cast<PointList*>(&ptend.list())};
    notify("vertices", lists);
}
