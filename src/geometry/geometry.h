// CPolygon: an ordered list of points standing for a polygonal outline, open or
// closed (a closed outline repeats its first point last), with its triangulations
// and measures, and the planar predicates and vector helpers they are built from.
#pragma once

#include "geometry/Vector.h"

#include <vector>

class CPolygon {
public:
    CPolygon();
    // n default points; empty for n <= 0.
    explicit CPolygon(int n);
    CPolygon(std::vector<CVector>& b);
    CPolygon(const CPolygon&) = default;
    ~CPolygon();

    // Copies the points of P (nothing when P is this polygon).
    void operator=(const CPolygon& P);

    int GetSize() const { return m_n; }
    CVector& operator[](int index);
    CVector& Point(int index);
    // The whole storage, which may run past GetSize() after Delete until the next
    // SetSize.
    std::vector<CVector> getpoint() const { return m_point; }

    // ---- editing ------------------------------------------------------------
    // Resizes the storage, keeping the points already there; 0 when it could not grow.
    int SetSize(int nSize);
    // 1 when the last point repeats the first within 0.001 in x, y and z.
    int Closed();
    // Appends a copy of the first point unless already closed.
    int Close();
    int Add(CVector P);
    int InsertAt(int nPosition, CVector P);
    // Lowers the count; the storage keeps a stale last point until the next SetSize.
    void Delete(int nPosition);
    // Keeps the points Start..End in order.
    int Trim(int Start, int End);
    virtual void Translate(CVector v);

    // ---- index arithmetic ---------------------------------------------------
    // Signed difference on an open outline; the short way round on a closed one.
    int PointSeparation(int Point1, int Point2);
    // index within start..end, the span wrapping past the last point when start > end.
    int InSpan(int start, int end, int index);
    int InSpanProper(int start, int end, int index);

    // Crossing-number test in x and y, the outline taken as closed.
    int PointIn(CVector P);

    // ---- triangulations: TriPoly receives one triangle per three points --------
    // Ear clipping of a simple, closed, counter-clockwise outline. When index is not
    // null it receives, for every output point, the index of its vertex in this
    // outline. 1 when the outline was cut down to its last triangle; 0 otherwise
    // (TriPoly keeps what was cut, index as many entries).
    int Triangulate(CPolygon* TriPoly, std::vector<int>* index = nullptr);
    // Fan of triangles (C, point i, point i + 1).
    int CPTriangulate(CPolygon* TriPoly, CVector C);
    // Delaunay triangles of the points taken as a point set, each once, clockwise,
    // smallest index first.
    int DelauneyTri(CPolygon* TriPoly);
    // The segment i-j runs inside the outline and meets none of its edges.
    int Diagonal(int i, int j);

    // ---- measures and fitting ---------------------------------------------------
    float Area();
    CVector Centroid();
    // Area, centroid, unit normal, slope (tangent of inclination) and aspect (compass
    // bearing of the downhill direction, degrees) of a planar facet. 0 with the
    // outputs reset when the outline has fewer than three distinct points.
    int GetAttributes(float* pArea, CVector* pCentroid, CVector* pNorm, float* pSlope, float* pAspect);
    // Length of the edges from start to end, wrapping when start > end; 0 for
    // indices outside the outline.
    float SegmentLength(int start, int end);
    CVector GetClosestPoint(CVector p, int* nIndex);
    float Curvature(int i);
    float Curvature(int nIndex, int nSampleSize);
    // Natural cubic spline y(x) through the points (x strictly increasing). The
    // caller owns the arrays (delete[]): b and d hold n - 1 values, c holds n.
    void NaturalSpline(double*& b, double*& c, double*& d);
    // Removes vertices whose turning angle is below nAngle degrees.
    void Rationalise(int nAngle);

private:
    int Diagonalie(int i, int j);
    int InCone(int i, int j);
    int RInCone(int i, int j);
    // One pass of ear clipping on this working polygon: 1 and the ear's three
    // positions, 2 and the positions of a collinear vertex, or 0 when neither exists.
    int EarPass(int& i0, int& i1, int& i2);

    int m_n = 0;
    std::vector<CVector> m_point;
};

// ---- planar predicates: x and y only; left means a counter-clockwise turn ------
int Left(CVector a, CVector b, CVector c);
int LeftOn(CVector a, CVector b, CVector c);
int Right(CVector a, CVector b, CVector c);
int RightOn(CVector a, CVector b, CVector c);
// Twice the triangle's area below 0.001 (an absolute tolerance).
int Colinear(CVector a, CVector b, CVector c);
int Xor(int x, int y);
// c lies on the closed segment ab.
int Between(CVector a, CVector b, CVector c);
int IntersectProp(CVector a, CVector b, CVector c, CVector d);
// The closed segments ab and cd meet (end points count).
int Intersect(CVector a, CVector b, CVector c, CVector d);

// ---- vector helpers, in three dimensions ------------------------------------
CVector Cross(CVector p1, CVector p2);
CVector Normal(CVector p1, CVector p2, CVector p3);
// Signed twice-area, positive for a counter-clockwise triangle; lengths are taken
// through the work-plane axes.
float TriArea2(CVector u, CVector v);
float TriArea2(CVector p1, CVector p2, CVector p3);
// Turning angle at p2, in degrees: 0 straight on, 90 for a right angle.
float Angle(CVector p1, CVector p2, CVector p3);
float Angle(CVector v, CVector u);
// Foot of the perpendicular from P on the line through start and end, in x and y;
// z is start's.
CVector GetClosestPoint2D(CVector& start, CVector& end, CVector& P);
