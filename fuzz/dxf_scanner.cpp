// Fuzz target: the DXF record scanner on any text of at most kMaxInput bytes, scanned
// from memory to its end. A longer input (a replayed file) is scanned up to the cap.
#include "FuzzSupport.h"

#include "dxf/dxf.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

// Lines of every length the records use, and some hundred of them; the scanner holds
// the whole input in memory, so a longer one only repeats what a shorter one reaches.
constexpr size_t kMaxInput = 2 * 1024;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    zarfuzz::defaultMaxLen(argc, argv, kMaxInput);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    size = std::min(size, kMaxInput);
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
