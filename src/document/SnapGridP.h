// CSnapGridP: the grid point snap mode. It moves the point to the nearest node of the
// snap grid (origin m_xbase, m_ybase; spacing m_snapxspacing, m_snapyspacing, drawing
// units) and marks the node with a plus sign. A spacing of zero or below (or not a
// finite number) switches the mode off: no node, no marker.
#pragma once

#include "document/SnapPoint.h"

class CSnapGridP : public CSnapPoint {
public:
    CSnapGridP();

    // Stores the engine, the grid origin (x, y of base) and the spacing (x, y of space).
    void Init(CSnap* owner, CVector base, CVector space);
    // Moves v's x and y to the nearest grid node (half way: the node nearer the
    // origin); z and w are kept. False, v unchanged, when a spacing is not positive.
    bool getSnapPoint(CVector& v, CVector& vl, CDC* dc) override;
    // The per-move step: within a third of the x spacing (drawing units) of the shown
    // plus sign nothing changes; otherwise the node is taken and the sign moved there.
    void execute(CVector& v, CDC* dc);
    // Both spacings are positive finite numbers.
    bool hasGrid() const;

    float m_xbase = 0;         // grid origin, drawing units
    float m_ybase = 0;
    float m_snapxspacing = 0;  // snap spacing, drawing units
    float m_snapyspacing = 0;
};
