// The depth a frame keeps per screen point, as a float. The orthographic depth of the
// global view carries a constant offset of the far distance, so large that a float
// of it would round away the differences of depth between the figures of a drawing;
// the offset is taken off (a shift keeps every depth order). A perspective depth
// lies between 0 and 1 and is kept as it is.
#pragma once

float screenDepth(double depth);
