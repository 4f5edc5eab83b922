// Millisecond tick count for the timings written to the debug trace.
#pragma once

#include "platform/Types.h"

// Milliseconds from a fixed start, monotonic; wraps after about 49 days like
// any 32-bit tick, so take differences, never compare absolute values.
DWORD GetTickCount();
