// CLegacySurface: the older surface routines of the curve figure, kept beside it so
// that the curve library links without them. It works on a CBezier it does not own
// (the figure's net, counts, degrees, knots and parameters are read and changed as
// each routine says):
// - degree elevation of a curve into this figure's working points and of the
//   figure's own net;
// - a surface point with one degree and one knot vector, a de Boor surface point and
//   one parameter per row or column of a net;
// - a sphere, a centred sphere and a box tessellated with normals, edges and triangles
//   into a mesh the caller passes in, and a flat patch over a rectangle;
// - the ruled surface between two curves made compatible, and the surface of a
//   profile turned a full turn about an axis.
// Nets of the figure run with u fastest: entry (ncp + 1) k + i holds point i in u and
// k in v (ncp, ncp1 last indices). The curves handed in keep CBezier's convention: ncp
// is their control-point count.
#pragma once

#include "curves/Bezier.h"

#include <cstdint>
#include <vector>

class CDC;
class CMesh;

class CLegacySurface {
public:
    explicit CLegacySurface(CBezier& figure) : b(figure) {}

    // ---- degree elevation ---------------------------------------------------------------
    // Raises fig's non-rational curve by one degree without changing it: fig's deg,
    // Kn, CP and ncp take the elevated curve (every knot one more time), this figure's
    // working points P and CP its control points and ncpe their count. The elevated
    // curve is checked by refining it back to its Bezier segments. False, nothing
    // changed, when fig has no usable clamped curve, weights other than 1 or a break
    // (an interior knot of full multiplicity). d is not used.
    bool BSdegelv(CBezier* fig, int d);
    // Raises the figure's net to degree du in u and dv in v (each row, then each
    // column, one degree at a time, weights kept); a direction already at or above its
    // target keeps its degree. The net is left in Bezier form along each raised
    // direction (interior knots at full multiplicity). False, nothing changed, when
    // the net, its knots or a target cannot be used.
    bool SUdegel(int du, int dv);

    // ---- surface points and parameters ----------------------------------------------------
    // Point (u, v) of the (n + 1) x (n + 1) net P, degree p and knots U both ways: each
    // row blended in u with its weights, the row points blended in v without weights.
    // w of the result is 1; a net or knot vector too short gives (0, 0, 0, 1).
    static CVector NURBS(int p, std::vector<CVector> P, int n, double u, double v, const std::vector<double>& U);
    // The non-rational point (u, v) of the net P of (m + 1) x (n + 1) points, u fastest
    // (point i in u of row j at P[(m + 1) j + i]); degree p and knots U[0..m + p + 1]
    // along u, q and V[0..n + q + 1] along v. Weights are ignored. Too short lists or
    // a parameter outside the knots give (0, 0, 0, 1).
    static CVector surface_Boor(const std::vector<CVector>& P, int m, int n, int p, int q, double u, double v,
                                const std::vector<double>& U, const std::vector<double>& V);
    // The nets below hold m + 1 rows of n + 1 points, row after row.
    // Per row: the mean of its chord parameters on [0, 1] (m + 1 values).
    static std::vector<double> surface_KnotCLR(const std::vector<CVector>& point, int m, int n);
    // Per column: the mean of its chord parameters on [0, 1] (n + 1 values).
    static std::vector<double> surface_KnotCLC(const std::vector<CVector>& point, int m, int n);
    // Per column: the mean of the column's m + 1 uniform parameters (n + 1 values).
    static std::vector<double> surface_KnotUSC(int m, int n, const std::vector<CVector>& point);
    // Per row: the mean of the row's n + 1 uniform parameters (m + 1 values).
    static std::vector<double> surface_KnotUSR(int m, int n, const std::vector<CVector>& point);

    // ---- mesh primitives -------------------------------------------------------------------
    // The figure becomes the sphere of radius 10 about the origin (a six-point meridian
    // turned about the work plane's X axis), sampled 4 x 4; its grid goes into s under
    // vertex ids 0..15 (45 edges, 18 triangles). False, nothing changed, when s is null
    // or holds a vertex under one of those ids.
    bool sphere(CMesh* s);
    // The sphere of radius 3 about Co, sampled 6 x 9, appended after the largest vertex
    // id of s (54 vertices, 200 edges, 80 triangles). False when s is null.
    bool sphere(CMesh* s, CVector Co);
    // The figure becomes the box of half-side 10 about the origin; its two layers of
    // corners go into s under ids 0..7, the layer at the lower z with its one cell (5
    // edges, 2 triangles). False, nothing changed, as for sphere(CMesh*).
    bool cube(CMesh* s);
    // The figure becomes the flat bilinear patch over the axis-parallel rectangle of p1
    // and p2, at their lower z. No mesh is touched.
    void plane(CVector p1, CVector p2);

    // ---- two-curve surfaces ----------------------------------------------------------------
    // The figure becomes the ruled surface from fig1 (row 0) to fig2 (row 1): the lower
    // curve is raised to the higher degree and each curve receives the knots the other
    // holds more often, so both end with the same degree, knots and control-point
    // count (the curves are changed for good). Across the rows the surface is linear
    // (deg1 1, Kn1 0 0 1 1). False, nothing changed, when a curve is missing or
    // unusable or the two knot ranges differ.
    bool surface(CBezier* fig1, CBezier* fig2);
    // The figure becomes the surface of fig1's control polygon turned a full turn
    // about the line from fig2's first begin point to its first end point: nine points
    // a circle, weights 1 and 1/sqrt 2 alternating. False, nothing changed, when fig1
    // is no usable curve or the axis is missing or has no length. An axis that is a
    // curve must be passed as a CFigure*, or the ruled surface is made.
    bool surface(CBezier* fig1, CFigure* fig2);

    // ---- showing ----------------------------------------------------------------------------
    // A frame of the drawing renderer's registered meshes into hdc's image (within a
    // frame its Bdraw opened); answers the triangles scanned.
    static int Render(CDC* hdc);
    // The marker mesh smesh drawn centred at p (moved from pCt to p, rendered alone
    // into the open frame, moved back); answers the triangles scanned, 0 and nothing
    // drawn while no marker mesh is assigned.
    int displaysphere(CVector p, CDC* hdc);

    // The centre of the last sphere or box built by the mesh primitives.
    CVector pCt = CVector(0, 0, 0, 1);
    // The marker mesh displaysphere draws (not owned), lying around pCt.
    CMesh* smesh = nullptr;

private:
    // The sphere's net and meridian about c of radius r, sampled (N + 1) x (N1 + 1).
    void sphereNet(CVector c, float r, int n, int n1);
    // Vertices (ids base + (N + 1)(N1 + 1) k + (N + 1) j + i, k = 0..layers - 1), the
    // edges and triangles of the layer k = 0, and the shading set-up. axis: the
    // direction a vertex takes where the surface has no normal (w 0 when none).
    void tessellate(CMesh& s, int base, int layers, CVector axis);
    // Whether ids base .. base + count - 1 are all free in s.
    static bool idsFree(const CMesh& s, int base, int count);

    CBezier& b;
};

// The parameter block of NURBSp, made on the heap by whoever runs it; NURBSp owns and
// deletes it. M and mutex are not read.
struct t_param {
    CVector* M = nullptr;
    int i = 0;        // the sample index in u: the parameter Para[i]
    int j = 0;        // the sample index in v: the parameter Para1[j]
    CBezier* object = nullptr;
    void* mutex = nullptr;
};

// One sample of object's surface into its mesh: the vertex with id (N + 1) j + i takes
// the point at (Para[i], Para1[j]), its unit normal (kept as it was where the surface
// has none) and the two parameters. Nothing is written when the indices lie outside
// the sample lists, the net is short or that vertex does not exist. Deletes l; answers
// 0. Shaped as a thread entry, one run per sample; it takes no lock.
uint32_t NURBSp(void* l);
