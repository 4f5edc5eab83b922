// CDraw: the circle and arc prototypes' side of the drawing outside the press, move
// and release steps.
#include "document/Draw.h"

void CDraw::resetConstructions()
{
    pCircle.resetClicks();
    pArc.resetClicks();
    pCircle.initL();
    pArc.initL();
}
