// CQuadTree: a subdivision tree of boxes that locates segments (eight cells per
// split), triangles and edges (four cells per split) by point or box, and walks two
// trees in tandem to find overlapping cells for the mesh-against-mesh intersection.
#pragma once

#include "geometry/AABB.h"
#include "geometry/Ray.h"
#include "geometry/Vector.h"
#include "platform/Types.h"

#include <concepts>
#include <functional>
#include <string>
#include <vector>

class CEdge;
class CMesh;
class CTriangle;

class CQuadTree {
public:
    // Triangles, edges and meshes belong to the mesh graph, which is built on this
    // library; the mesh installs these so that the tree can measure its items and
    // hand overlapping cells back. Without them triangle and edge boxes are empty
    // (such items find no child cell) and the tandem walk reports nothing.
    struct Hooks {
        std::function<CAABB(const CTriangle*)> triangleBox;        // box of the three corners
        std::function<CVector(CTriangle*)> triangleCentroid;        // CTriangle::getcent
        std::function<CAABB(const CEdge*)> edgeBox;                 // box of the two ends
        std::function<void(CMesh*, CQuadTree*, CQuadTree*, std::string)> meshIntersect;  // CMesh::intersect
    };
    static Hooks hooks;

    // Depth of the deepest cells. Items that keep falling into one cell (identical
    // or nearly so) stop splitting there and share that cell.
    static constexpr int kMaxDepth = 16;

    CQuadTree();
    explicit CQuadTree(CAABB b);
    // Copies are deep: the copy owns new children with the same items.
    CQuadTree(const CQuadTree& other);
    CQuadTree& operator=(const CQuadTree& other);
    // Releases the whole subtree.
    virtual ~CQuadTree();

    // Releases the children and forgets the items.
    void empty();
    // bounds = the pixel rectangle of r in the current view (z = 0).
    void assign(CAABB r);

    // Eight cells from the corners 2, 1, 3, 0, 6, 5, 7, 4 of bounds to its centre.
    void split();
    // Four cells on the front half of bounds grown by range (corners 0, 1, 3, 2).
    void splitq(CAABB range);
    // Four cells on the back half of bounds (corners 6, 5, 7, 4).
    void splitq();

    // First child cell that takes the item, -1 when none does.
    int quadrant(CRay m);
    int quadrant(CAABB range);
    int quadrant(CTriangle* m);

    void insert(CRay p);
    void insert(CTriangle* p);
    void insert(CEdge* e);

    // Queries append to the caller's list.
    void query(std::vector<CRay>* seg, CAABB range);
    void query(std::vector<CRay>* seg, CPoint point);
    // Copies of the triangles of the cells holding the world point under the pixel.
    // Instantiated where the triangle type is complete.
    template <class Tri>
        requires std::same_as<Tri, CTriangle>
    void query(std::vector<Tri>* seg, CPoint point)
    {
        if (num == 0 || !containsPixel(point))
            return;
        if (sub.empty()) {
            if (triangle)
                seg->push_back(*static_cast<Tri*>(triangle));
            for (CTriangle* t : extraTriangles)
                seg->push_back(*static_cast<Tri*>(t));
            return;
        }
        for (CQuadTree* c : sub)
            c->query(seg, point);
    }
    // Cells without children that v stabs (x and y) or that overlap b.
    void stabbed(std::vector<CQuadTree*>& sv, CVector v);
    void overlap(std::vector<CQuadTree*>& sv, CAABB b);
    bool is_overlapping(CAABB b);
    // Tandem walk: every pair of overlapping childless cells goes to the mesh.
    void traverse_overlapping(CQuadTree* q, CMesh* mesh, std::string option);

    int getDepth() const { return depth; }

    CAABB bounds;
    int num = 0;                      // items inserted into this subtree
    CRay segment;                     // the item of a segment leaf
    CTriangle* triangle = nullptr;    // the item of a triangle leaf, not owned
    CEdge* edge = nullptr;            // the item of an edge leaf, not owned
    std::vector<CQuadTree*> sub;      // children, owned
    bool bsplit = true;
    // Further items of a cell at the depth bound, after the first one.
    std::vector<CRay> extraSegments;
    std::vector<CTriangle*> extraTriangles;
    std::vector<CEdge*> extraEdges;

private:
    void copyFrom(const CQuadTree& other);
    void releaseChildren();
    CQuadTree* makeChild(const CVector& a, const CVector& b);
    bool containsPixel(CPoint point);
    // Shared by the triangle and edge trees.
    template <class Item, class BoxOf>
    void insertBoxed(Item* p, Item* CQuadTree::*slot, std::vector<Item*> CQuadTree::*extra, const BoxOf& box);

    int depth = 0;  // 0 at the root
};
