/*
 * Prints, without asserting anything, how edges classify against a polygon and what trimming
 * leaves of two overlapping rectangles.
 */
#include "FigureFixture.h"
TEST_F(FigureTest, ZzDebugClip)
{
    CMesh b, a;
    chain(b, {P(5,-5),P(15,-5),P(15,15),P(5,15)});
    new CEdge(b.Vertex(3), b.Vertex(0), -1);
    // Ends exactly on b's left side, x = 5, so the boundary case is probed.
    chain(a, {P(0,0),P(5,0)});
    for (auto* e : a.getEdgeList()) printf("inPolygon2 %d\n", int(b.inPolygon2(e)));
    CMesh sq; chain(sq, {P(0,0),P(10,0),P(10,10),P(0,10)}); new CEdge(sq.Vertex(3), sq.Vertex(0), -1);
    CMesh scratch(b);
    std::vector<CVector> vn;
    // The outlines cross at (5,0) and (5,10), where b's left side meets sq.
    sq.TrimEdge(vn, &scratch, true, false);
    for (auto v : vn) printf("cross %g %g\n", v.x, v.y);
    for (auto* e : sq.getEdgeList()) printf("left %g,%g -> %g,%g  in=%d\n", e->VertexPos(0).x, e->VertexPos(0).y, e->VertexPos(1).x, e->VertexPos(1).y, int(scratch.inPolygon2(e)));
    for (auto* e : scratch.getEdgeList()) printf("B %g,%g -> %g,%g\n", e->VertexPos(0).x, e->VertexPos(0).y, e->VertexPos(1).x, e->VertexPos(1).y);
}
