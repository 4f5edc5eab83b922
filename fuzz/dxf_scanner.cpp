// Fuzz target: the DXF record scanner on any text, scanned from memory to its end.
#include "dxf/dxf.h"

#include <cstddef>
#include <climits>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > size_t(INT_MAX))
        return 0;
    dxf_reset_scanner();
    dxfout = nullptr;
    DXF_BUFFER_STATE b = dxf_scan_bytes(reinterpret_cast<const char*>(data), int(size));
    // A scanner that stops consuming input shows as a timeout of the fuzzer.
    while (dxflex() != 0) {
    }
    dxf_delete_buffer(b);
    dxf_reset_scanner();
    dxfout = nullptr;
    return 0;
}
