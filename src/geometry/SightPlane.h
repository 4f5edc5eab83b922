// Points moved along the view's line of sight onto a plane square to the view
// direction: the drawing tools put the pointer's point on such a plane, and the snap
// engine keeps a snapped point on the plane of the point it was given. All points are
// world points; the global view (CVector's statics) gives the line of sight.
#pragma once

#include "geometry/Vector.h"

// The world image of the view's z axis (the direction the view looks along).
CVector sightDirection();

// The point of the line of sight through p (from the eye under perspective, along the
// view direction otherwise) on the plane through `through` square to the view
// direction; the pixel it shows on is p's. p itself where the view gives no such point
// (a degenerate camera, a line of sight along the plane). w is p's.
CVector onSightPlane(const CVector& p, const CVector& through);
