// The frame's float depth of a projected point.
#include "mesh/ScreenDepth.h"

#include "geometry/Vector.h"

float screenDepth(double depth)
{
    return CVector::perspec ? float(depth) : float(-(depth + CVector::f));
}
