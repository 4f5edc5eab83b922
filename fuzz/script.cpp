// Fuzz target: the command language on any text, run on a drawing that holds one
// selected line, so that the commands on the selection have something to work on.
#include "FuzzSupport.h"

#include "document/Draw.h"
#include "script/tosk.h"
#include "script/tosk_tab.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A typed line is short; long inputs only make every run slower.
    if (size > 4096)
        return 0;
    zarfuzz::startApplication();
    zarfuzz::resetState();
    // Copies stay few: a command past the limit is refused as one past the real limit
    // is, while a few thousand copies under the sanitizers are slow but not a fault.
    CDraw::maxFiguresMade = 256;
    CDraw drawing;
    drawing.AddLine(0, 0, 10, 0);
    drawing.Select(drawing.getFigure(0), nullptr, true);
    out = CString();
    vf.clear();
    pvec.clear();
    fvec.clear();
    toskTarget = ToskTarget();
    toskTarget.drawing = &drawing;
    tosk_scan_bytes(reinterpret_cast<const char*>(data), size);
    toskparse();
    toskTarget = ToskTarget();
    vf.clear();
    pvec.clear();
    fvec.clear();
    return 0;
}
