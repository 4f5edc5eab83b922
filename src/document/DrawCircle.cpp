// CDraw: the circle and arc prototypes' side of the drawing outside the press, move
// and release steps, and the arc that the programmatic arcs and the DXF ARC record
// build.
#include "document/Draw.h"

#include "curves/Cercle.h"

void CDraw::resetConstructions()
{
    pCircle.resetClicks();
    pArc.resetClicks();
    pCircle.initL();
    pArc.initL();
    dropLinePress();
    endDimension();
}

bool CDraw::appendArc(CVector centre, CVector start, double sweep, bool exact)
{
    v_current = centre;
    auto* arc = new CCercle();
    arc->drawArc(centre, start, sweep, exact);
    return appendShape(arc);
}
