// Node and curve edits of the figure base class: add and delete nodes, break and
// close the chain, trim, clip, extend and offset. Each edit becomes an edit of the
// figure's own mesh or a new figure copied from this one; undo belongs to the
// drawing's commands, which snapshot the figure before they call these.
#include "figure/Figure.h"
#include "figure/RectOutline.h"

#include <algorithm>
#include <memory>

namespace {

// Both corners of inner's box lie in outer's box.
bool boxWithin(const CAABB& inner, const CAABB& outer)
{
    return outer.containpts(inner.min) && outer.containpts(inner.max);
}

}  // namespace

void CFigure::addextranode(CVector) {}

CMesh* CFigure::Clip(CFigure* f, bool side)
{
    if (!f)
        return nullptr;
    if (std::find(extras().clipshape.begin(), extras().clipshape.end(), f) == extras().clipshape.end())
        extras().clipshape.push_back(f);
    if (!multiselect && !libst)
        updatecore();

    if (boxWithin(box, f->box))
        return new CMesh(mesh);
    if (boxWithin(f->box, box)) {
        mesh.empty();
        mesh.copy(&f->mesh);
        return new CMesh(f->mesh);
    }
    // The clip splits the mesh it is given at the crossings: hand it a scratch copy.
    CMesh scratch(f->mesh);
    CMesh* m = mesh.clip2(nullptr, &scratch, side);
    if (m) {
        mesh.empty();
        mesh.copy(m);
    }
    return m;
}

CMesh* CFigure::Clip0(CFigure* f)
{
    if (f && std::find(extras().clipshape.begin(), extras().clipshape.end(), f) == extras().clipshape.end())
        extras().clipshape.push_back(f);
    return nullptr;
}

void* CFigure::Trim(std::vector<CVector>)
{
    return nullptr;
}

std::vector<CFigure*> CFigure::Trim(std::vector<CVector>& v1, CFigure* f, bool, bool)
{
    if (v1.empty() || !f)
        return {};
    mesh.TrimEdge3(v1[0], &f->mesh);
    updatecore();
    return {};
}

float CFigure::Min_dist_toEdge(CVector v)
{
    return mesh.min_dist_toEdge(v, nullptr);
}

void CFigure::OffsetMesh(float u, CFigure* f)
{
    if (f)
        mesh.offset(u, &f->mesh);
}

std::vector<CFigure*> CFigure::breakcurve2(CVector, CVector)
{
    return {};
}

void CFigure::breakcurve(CVector v1, CVector v2)
{
    mesh.breakEdge(v1, v2);
}

void CFigure::closecurve(CVector, CDC*)
{
    if (mesh.Vcount() >= 1 && !mesh.isClosed())
        mesh.Close();
}

void CFigure::deletenode(CVector point, CDC*)
{
    // The node test leaves the nodes under point as the mesh's selection (and an
    // empty selection when none is there).
    PtinNode(point, 0);
    mesh.deleteSVertex();
}

CVector CFigure::addnode(CVector point, CDC*)
{
    return addnode(point);
}

CVector CFigure::addnode(CVector point)
{
    ia().pitere = ptend.begin();
    mesh.addVertexonEdge(point);
    return point;
}

void CFigure::cleancurve()
{
    mesh.cleanCurve();
}

CFigure* CFigure::Offset(float u)
{
    CFigure* g = generateCopy();
    g->multiselect = false;
    OffsetMesh(u, g);
    g->updatecore();
    return g;
}

void CFigure::offset(CFigure* f, float u)
{
    if (!f)
        return;
    // The intermediate figure is only the source of the copy.
    std::unique_ptr<CFigure> g(f->Offset(u));
    copy(g.get());
}

void CFigure::Extend(CFigure* f)
{
    if (f)
        mesh.extendEdge(&f->mesh);
}

void CFigure::AddEdge(std::vector<CVector>& v1)
{
    mesh.addEdge(v1);
}

CMesh* CFigure::clipShape(CDC*)
{
    updatecore();
    CFigure r;
    buildScreenOutline(r);
    if (boxWithin(box, r.box))
        return new CMesh(mesh);
    if (boxWithin(r.box, box))
        return new CMesh(r.mesh);
    CMesh scratch(r.mesh);
    return mesh.clip(nullptr, &scratch);
}
