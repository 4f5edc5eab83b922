// CTriangle: a face of the mesh graph over three corners with its three side edges
// (held by id and looked up through the mesh), normal, centroid and the renderer's
// lighting references. Owned by the mesh whose triangle list holds it.
#pragma once

#include "geometry/CVector.h"
#include "geometry/QuadTree.h"
#include "geometry/Vector.h"

#include <cstdint>

class CDC;
class CEdge;
class CFile;
class CMesh;
class CVertex;
struct col;

// TRIRECORD: the normal (VECRECORD) and three i32 corner references.
constexpr int TRIRECORD_SIZE = 44;

class CTriangle {
public:
    // Empty triangle of m: no corners, side ids 0, index -1.
    explicit CTriangle(CMesh* m);
    // Corners a, b, c (all stored in one mesh); makes three new edges a->b, b->c,
    // c->a and stores itself in a's mesh.
    CTriangle(CVertex* a, CVertex* b, CVertex* c);
    // Corners from the start vertices of the three edges; flips e3 when it closes
    // onto the first corner.
    CTriangle(CEdge* e1, CEdge* e2, CEdge* e3);
    CTriangle(const CTriangle&) = default;
    // Releases its own members only; the mesh detaches it first.
    virtual ~CTriangle();

    CVector getcent();
    void updatecent();
    // Projects the three corners through the global view and hdc's mapping (their
    // device points p and depths z, as a frame leaves them) and answers whether the
    // projected triangle covers no area (corners on one line or a point).
    bool isDegenerate(CDC* hdc);
    // 1, 2 or 3 for the corner with v's id, -1 when none.
    int findvertex(const CVertex* v) const;
    CVertex* Vertex(int i) const;
    CEdge* Edge(int i) const;
    CMesh* getMesh() const { return mesh; }
    void setMesh(CMesh* m) { mesh = m; }
    void updateAdj() {}
    CVertex* intersect(CEdge*) { return nullptr; }
    // Copies index, normal, centroid, un and vn only.
    void operator=(const CTriangle& other);
    // Takes the corners and sides of other as found in this triangle's mesh.
    void initcopy(const CTriangle* other);
    // Attaches this triangle to its three corners and three sides.
    void attach();
    // Removes itself from its corners and its side edges.
    void Disconnect();

    // TRIRECORD. openfile reads one record and builds the triangle in mesh from
    // the three referenced vertices; null when a reference names no vertex.
    void savefile(CFile& file) const;
    static CTriangle* openfile(CFile& file, CMesh* mesh);
    static int64_t Readfile(CFile& file);

    // Members, in this order.
    CMesh* mesh = nullptr;
    CVertex* sit = nullptr;
    CVertex* sjt = nullptr;
    CVertex* skt = nullptr;
    int eit = 0, ejt = 0, ekt = 0;  // ids of the side edges
    int it = -1;                    // index in the mesh's triangle list
    CVector n;
    CVector cent;
    CCVector vc;
    float un = 0, vn = 0;
    uint8_t visible = false;
    // Renderer's lighting colours and texture, not owned.
    CCVector* S_spec = nullptr;
    CCVector* M_spec = nullptr;
    CCVector* S_diff = nullptr;
    CCVector* M_diff = nullptr;
    CCVector* G_amb = nullptr;
    CCVector* M_amb = nullptr;
    col* mytext = nullptr;
    // Two subdivision trees of the triangle, empty until someone fills them; copies
    // of the triangle own copies of them.
    CQuadTree q_tri;
    CQuadTree oc_tri;
};
