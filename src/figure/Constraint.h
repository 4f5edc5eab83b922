// CConstraint: a geometric relation between a node or an edge of one figure and a
// node or an edge of another (or the same) figure, restored whenever one side moves.
// It is owned by the figure that made it (its vconstraint list); the two figures it
// names are not owned, and a figure's destruction removes every constraint naming it.
#pragma once

#include "geometry/Vector.h"

#include <cstdint>

class CFigure;

class CConstraint {
public:
    // The relation kinds, as stored in type.
    enum { pointToPoint = 0, edgeToEdge = 1, horizontal = 2, vertical = 3, perpendicular = 4 };

    // Stores both figures and registers each as an observer of the other (a figure
    // bound to itself observes itself once), so that a move of either reaches the other.
    CConstraint(CFigure* f1, CFigure* f2);
    // Releases nothing: the figures are not owned.
    virtual ~CConstraint();

    // Set-up from the clicked node ids (point to point) or edge ids (the edge kinds),
    // given as floats and truncated toward zero for every look-up. The figure
    // arguments are the ones given to the constructor.
    void PointToPoint(CFigure* f1, float i1, CFigure* f2, float i2);
    void EdgeToEdge(CFigure* f1, float i1, CFigure* f2, float i2);
    void EdgeToPerpendicular(CFigure* f1, float i1, CFigure* f2, float i2);
    void EdgeToHorizontal(CFigure* f1, float i1);
    void EdgeToVertical(CFigure* f1, float i1);

    // Runs the solver of type on behalf of figure f (the one whose notification or
    // move set it off); true when it moved something.
    bool Update(CFigure* f);

    // True when f is one of the two figures.
    bool names(const CFigure* f) const { return f && (f == f1 || f == f2); }

    uint8_t done = false;   // has acted in the current drag step
    CFigure* f1 = nullptr;  // not owned
    CFigure* f2 = nullptr;  // not owned
    // Point to point: the curve parameters (un) of the two nodes; the edge kinds: the
    // edge ids (horizontal and vertical use i1 only).
    float i1 = 0;
    float i2 = 0;
    float du = 0;  // edge to edge: |first edge| / |second edge| at creation
    float da = 0;  // edge to edge: angle(second) - angle(first) at creation; perpendicular: pi/2
    CVector v;     // point to point: first node - second node at creation
    // Last known state of the two sides: node positions (point to point) or edge
    // vectors end - start (the edge kinds), work-plane drawing units.
    CVector v1, v2;
    // Perpendicular: last known start and end of the first and of the second edge.
    CVector vedge10, vedge11, vedge20, vedge21;
    int32_t type = pointToPoint;

private:
    bool UpdatePointtoPoint(CFigure* f);
    bool UpdateEdgetoEdge(CFigure* f);
    bool UpdateEdgeToHorizontal(CFigure* f);
    bool UpdateEdgeToVertical(CFigure* f);
    bool UpdateEdgeToPerpendicular(CFigure* f);
};
