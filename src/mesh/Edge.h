// CEdge: a directed edge of the mesh graph from a start vertex to an end vertex,
// with its triangle references, its drawing and the single-edge geometry that the
// curve edits rely on (direction, normal, point on edge, crossings, split).
#pragma once

#include "geometry/Vector.h"
#include "platform/Types.h"

#include <cstdint>
#include <list>

class CDC;
class CFile;
class CMesh;
class CTriangle;
class CVertex;

// EDGERECORD: the references of the start and end vertex, i32 each.
constexpr int EDGERECORD_SIZE = 8;

class CEdge {
public:
    // Edge a -> b stored in a's mesh under a fresh id and attached to both ends;
    // the int is ignored (callers pass -1). a must be stored in a mesh.
    CEdge(CVertex* a, CVertex* b, int);
    // Empty edge: no ends, id 0, no owner; readers and copiers fill it in.
    CEdge();
    CEdge(const CEdge&) = default;
    // Detaches itself from both ends; never deletes a vertex.
    ~CEdge();

    CVertex* Start() const { return sit; }
    CVertex* End() const { return sjt; }
    // The other end of v, null when v is neither end.
    CVertex* Mate(const CVertex* v) const;
    void flip();
    bool isBorder() const { return adjt == 1; }
    int getAdjt() const { return adjt; }
    void setMesh(CMesh* m) { mesh = m; }
    CMesh* getMesh() const { return mesh; }
    void setConstrained(uint8_t c) { constrained = c; }
    void addAdjT(CTriangle* t);
    void RemoveAdjT(CTriangle* t);
    // A new edge end -> start of the same mesh.
    CEdge* operator-();
    // Draws the edge in the current pen; dashed green when constrained.
    void display(CDC* hdc);

    // Access and geometry of the edge.
    CVector VertexPos(int n) const;
    CVertex* Vertex(int n) const;
    // Copies the id only.
    int operator=(const CEdge& e);
    CVector getVector(int i) const;
    CVector vDir() const;
    CVector getNormal() const;
    void setVector(CVector v, int i);
    // Curve parameter of the foot of v on the edge (10-pixel tolerance), -1 off it.
    float onEdge(CVector v, CVector& foot);
    float project(CVector v, CVector* foot);
    bool onRight(CVector v) const;
    int intersect(CEdge* e, CVector& v);
    int intersect2(CEdge* e, CVector& v);
    CVertex* splitEdge(float u);
    // Rebuild inside this edge's own mesh from e (j: shift of the vertex ids).
    void initcopy(CEdge* e);
    void initcopy2(CEdge* e, int j);

    // Removal.
    bool Disconnect();
    void RemoveAdjTri();
    void RemoveAdjTri(int index);
    void DeleteAdjTri(int index);

    // EDGERECORD. Reading looks the two vertices up in this edge's mesh and
    // answers whether both were found; the caller then stores and attaches it.
    void savefile(CFile& file) const;
    bool openfile(CFile& file);
    int64_t Readfile(CFile& file);

    // Members. The end positions are not cached here: VertexPos reads them from
    // the vertices, so they never go stale and a line's edge stays small.
    CVertex* sit = nullptr;  // start vertex, not owned
    CVertex* sjt = nullptr;  // end vertex, not owned
    // References to the index member of each adjacent triangle, so they follow
    // the triangle when its index changes.
    std::list<int*> adjT;
    CMesh* mesh = nullptr;
    int it = 0;              // the edge id
    int adjt = 0;
    uint8_t constrained = false;
};
