// Fuzz target: the RTF reader on any bytes, read from memory to the end or the first
// error. Every character it gives out stands for at least one byte of the input.
#include "annotation/RtfReader.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CRtfReader reader;
    std::size_t given = 0;
    reader.onChar = [&given](int ch, const char_prop&, const para_prop&) {
        if (ch < 0 || ch > 255)
            __builtin_trap();
        ++given;
    };
    const int ec = reader.parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (ec < ecOK || ec > ecKeywordTooLong || given != reader.text().size() || given > size)
        __builtin_trap();
    return 0;
}
