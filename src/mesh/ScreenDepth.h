// The depth a frame keeps per screen point, as a float, smaller nearer the eye. The
// orthographic depth of the global view falls as the distance from the eye grows and
// carries a constant offset of the far distance, so large that a float of it would
// round away the differences of depth between the figures of a drawing: the offset
// is taken off (a shift keeps every depth order) and the sign turned, so that the
// nearer of two points has the smaller depth, as in perspective. A perspective depth
// lies between 0 and 1, growing with the distance, and is kept as it is.
#pragma once

float screenDepth(double depth);
