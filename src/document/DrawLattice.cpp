// CDraw: the deformation lattices of the selected curves and circles.
#include "document/Draw.h"

void CDraw::setFFD(CString)
{
}
