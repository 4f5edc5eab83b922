// The link between the mesh graph and CQuadTree. The tree lives in the geometry
// library, below the mesh, so it cannot look at triangles and edges itself: the
// mesh hands it the boxes and centroid of its elements and the call back into
// CMesh::intersect for the tandem walk.
#include "geometry/QuadTree.h"
#include "mesh/Edge.h"
#include "mesh/Mesh.h"
#include "mesh/Triangle.h"
#include "mesh/Vertex.h"

#include <utility>

namespace {

// Box of the positions of the vertices present; empty when there are none, so an
// element without corners finds no cell.
template <class... V>
CAABB boxOfVertices(const V*... vs)
{
    CAABB box;
    box.empty();
    for (const CVertex* v : {vs...}) {
        if (v) {
            CVector p = v->v;
            box.add(p);
        }
    }
    return box;
}

} // namespace

void CMesh::installQuadTreeHooks()
{
    static const bool installed = [] {
        CQuadTree::hooks.triangleBox = [](const CTriangle* t) {
            return boxOfVertices(t->Vertex(0), t->Vertex(1), t->Vertex(2));
        };
        CQuadTree::hooks.triangleCentroid = [](CTriangle* t) {
            // A triangle missing a corner keeps the centroid it has.
            if (!t->Vertex(0) || !t->Vertex(1) || !t->Vertex(2))
                return t->cent;
            return t->getcent();
        };
        CQuadTree::hooks.edgeBox = [](const CEdge* e) { return boxOfVertices(e->Start(), e->End()); };
        CQuadTree::hooks.meshIntersect = [](CMesh* mesh, CQuadTree* a, CQuadTree* b, std::string option) {
            if (mesh)
                mesh->intersect(a, b, std::move(option));
        };
        return true;
    }();
    (void)installed;
}
