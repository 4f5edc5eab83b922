// CDraw: modelling commands on the selection that make new curve figures: degree
// elevation and joining.
#include "document/Draw.h"

void CDraw::degel(CDC*)
{
}

void CDraw::join(bool, CDC*)
{
}
