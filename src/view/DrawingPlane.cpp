// The drawing plane's point under a pixel (DrawingPlane.h): the line of sight through
// the pixel's near-plane point, cut with the plane through the origin square to the
// view direction.
#include "view/DrawingPlane.h"

#include "geometry/SightPlane.h"

CVector drawingPlanePoint(CPoint p)
{
    return onSightPlane(CVector(p), CVector(0, 0, 0, 1));
}
