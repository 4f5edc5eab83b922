// The plane the drawing tools put their points on: through the world origin, square to
// the view's line of sight (the xy plane in the front view, the xz plane from the top).
// A pixel stands for a whole line of world points; the global view turns it into the
// point of that line on the camera's near plane, whose depth follows every camera step
// (walking in, a camera record read back). The tools take the point of the line on
// this plane instead, so a figure drawn in a view lies in that view's plane whatever
// the camera did before; the pixel it shows on is the same.
#pragma once

#include "geometry/Vector.h"
#include "platform/Types.h"

// The point of the drawing plane under the logical point p.
CVector drawingPlanePoint(CPoint p);
