// The silent click state.
#include "figure/Unclick.h"

#include "figure/Figure.h"

void CUnclick::processpoint(CVector p)
{
    if (figure)
        (void)figure->PtinRegion(p);
}
