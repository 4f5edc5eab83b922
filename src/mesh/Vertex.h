// CVertex: a point of the mesh graph with its normal, curve or surface parameters,
// texture coordinates, colours and its adjacency (the edges and triangles that meet
// here). A vertex is owned by the mesh that stores it; elements never own each other.
#pragma once

#include "geometry/CVector.h"
#include "geometry/Vector.h"
#include "mesh/AdjEdges.h"
#include "platform/Types.h"

#include <cstdint>
#include <list>
#include <vector>

class CDC;
class CEdge;
class CFile;
class CRecordWriter;
class CMesh;
class CTriangle;

// A float colour: a texel of a figure's texture grid, a cell of its screen colour
// grid, the renderer's colour. Plain record without constructor; COLRECORD on file
// (r, g, b, a as little-endian f32, 16 bytes).
struct col {
    float r;
    float g;
    float b;
    float a;

    void savefile(CFile& file) const;
    void openfile(CFile& file);
    // Passes over one record; returns the file position after it.
    int64_t Readfile(CFile& file);
};
constexpr int COLRECORD_SIZE = 16;

// VERTEXRECORD: 112 bytes, 116 from document version 1 on (the id follows).
constexpr int VERTEXRECORD_SIZE_V0 = 112;
constexpr int VERTEXRECORD_SIZE = 116;

class CVertex {
public:
    CVertex(CVector v, float un, float vn, int id);
    // An empty vertex of mesh (id -1 until the mesh stores it).
    explicit CVertex(CMesh* mesh);
    explicit CVertex(CVector v);
    // Copies every member, adjacency, id and owner included.
    CVertex(const CVertex&) = default;
    // Clears its own lists only; the mesh deletes triangles and edges first.
    ~CVertex();

    // Copies the attributes (position, normal, parameters, colours, id, marks) but
    // not adjacency, owner, `constrained` or `checked`; see initcopy.
    void operator=(const CVertex& other);
    void initcopy(const CVertex* other);
    // Position and normal of other carried through the current world matrix; the
    // normal is renormalised.
    void assign(const CVertex& other);

    operator CVector() const { return v; }
    // Moves the vertex; the owning mesh counts the change.
    void updatev(CVector pos);
    CVector getNormal() const { return n; }
    void setnormal(CVector nn) { n = nn; }
    float getDepth() const { return 1.0f; }
    bool isOn();
    void setConstrained(uint8_t c) { constrained = c; }
    void setMesh(CMesh* m) { mesh = m; }
    CMesh* getMesh() const { return mesh; }
    int orientation_3d_sos(CVertex*, CVertex*, CVertex*) { return 0; }

    // Adjacency bookkeeping.
    void addAdjE(CEdge* e);
    void addAdjT(CTriangle* t);
    void RemoveAdjEdge(CEdge* e);
    void DeleteAdjEdge(CEdge* e);
    bool RemoveAdjEdgei(CEdge* e);
    void RemoveAdjTri(CTriangle* t);
    void RemoveAdjTrii(CTriangle* t);
    void DeleteAdjTri(CTriangle* t);
    // These three delete through the owning mesh, walking a snapshot of the list.
    void RemoveAdjTri();
    void RemoveAdjEdge();
    void Disconnect();
    // Removes the chain of edges leaving this vertex, up to stop.
    void RemoveFwdEdge(CVertex* stop);

    // Queries; edges are walked in ascending edge id.
    int getValence() const { return int(adjE.size()); }
    int getAdje() const { return int(adjE.size()); }
    int getAdjt() const { return adjt; }
    std::vector<CEdge*> getAdjE() const;
    std::list<CTriangle*> getAdjT() const { return adjT; }
    std::vector<CVertex*> getAdjv() const;
    // End vertices of the edges that start here (successors).
    std::vector<CVertex*> EdgesSource() const;
    // Start vertices of the edges that end here (predecessors).
    std::vector<CVertex*> EdgesTarget() const;
    bool isConnectedTo(const CVertex* w) const;
    bool isBoundary() const;
    // Follows first successors towards target, counting from steps: true when the
    // target comes back after exactly limit further vertices.
    bool isConnectedTo2(const CVertex* target, int limit, int steps = 0) const;

    // Offset of edge chains.
    CVector getEdgeOffset(float u);
    CVector getEdgeNormal(float u);

    // Circle of 15 pixels with the id beside it; filled when constrained.
    void display(CDC* hdc);

    // VERTEXRECORD; the id is written and read from document version 1 on.
    void savefile(CFile& file) const;
    void savefile(CRecordWriter& out) const;
    void openfile(CFile& file);
    int64_t Readfile(CFile& file);

    // Members. A circle or curve holds hundreds of vertices, so they are laid out
    // without gaps: the doubles and pointers first, the small fields together.
    CVector v;                // position, world coordinates
    CVector n;                // normal
    CCVector vc;              // vertex colour
    std::list<CTriangle*> adjT;   // adjacent triangles, not owned, attachment order
    CAdjEdges adjE;               // edge id -> every edge that starts or ends here
    CMesh* mesh = nullptr;        // the owning mesh
    CPoint p;                 // pixel of the position, written by the renderer
    float un = 0, vn = 0;     // curve parameter or surface parameters (lattice row, column)
    float pun = 0, pvn = 0;   // texture coordinates
    col rgbdiff{0, 0, 0, 0};
    col rgbspec{0, 0, 0, 0};
    float alpha = 0;
    float z = 0;              // depth, written by the renderer
    int valency = 0;          // edge attachments ever made (never lowered)
    int sit = -1;             // the vertex id, -1 until stored
    int adje = 0;
    int adjt = 0;
    uint8_t checked = false;  // visited mark of the path search
    uint8_t select = false;
    uint8_t visible = false;
    uint8_t constrained = false;
};
