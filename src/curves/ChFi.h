// CChFi: composite figure declared for a chamfer or fillet between two lines: the two
// picked lines, two construction lines, two arrow heads and the arc, held by value.
// Nothing in the drawing builds one (the tools work through the angular dimension);
// it lives with the curves because it holds a circle by value.
#pragma once

#include "curves/Cercle.h"
#include "figures/LibS.h"
#include "figures/Line.h"

#include <vector>

class CChFi : public CLibS {
public:
    // The group, then the six lines and the arc, all empty; no flag set.
    CChFi();
    ~CChFi() override;

    CLine pl1, pl2;                // the two lines between which the corner is made
    CLine v1line, v2line;          // construction lines of the two sides
    CLine arrow1, arrow2;          // arrow heads
    CCercle pline;                 // the fillet arc
    bool straight = false;         // chamfer (straight cut) rather than fillet
    bool v1sel = false, v2sel = false;  // first side picked, second side picked
    std::vector<CVector> linesel;  // picked points
};
