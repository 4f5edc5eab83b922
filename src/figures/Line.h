// CLine: the straight-segment figure, a single line or an open polyline whose
// geometry is a chain of mesh vertices joined by edges. It is also the base of the
// rectangle and of the other figures that reuse its drawing and records.
#pragma once

#include "figure/Figure.h"

#include <vector>

class CLine : public CFigure {
public:
    // An empty line figure: empty mesh, empty point lists, name "CLine".
    CLine();
    // An open polyline through points: vertex i at points[i] with curve parameter i
    // and texture coordinates from its place in the points' box, each vertex joined
    // to the previous one.
    explicit CLine(std::vector<CVector> points);
    ~CLine() override;

    // The figure's handling first; then "Transparency" clamps alpha into [0, 1]
    // again.
    void SendNotify(CString message, void** data) override;
    // Registers o, then sends "vertices" to every observer of this line with data
    // pointing at a two-entry array: the addresses of ptbegin and of ptend.
    void RegisterInterest(CObserver* o) override;

    bool edge_on = true;           // the outline (the mesh edges) is drawn
    CVector prevpos;               // point of the last release of the click protocol
    bool down = false;             // a press is pending (hides CFigure::down)
    std::vector<CVector> ptbvir;   // begin point of every segment pressed
    std::vector<CVector> ptevir;   // end point of every segment released

protected:
    // The construction defaults shared by every constructor.
    void setLineDefaults();
};
