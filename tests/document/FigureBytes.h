// The records that figures write, for comparing a drawing before and after an
// operation byte for byte.
#pragma once

#include "document/Draw.h"
#include "platform/MemFile.h"

#include <cstdint>
#include <vector>

namespace figurebytes {

using Bytes = std::vector<uint8_t>;

// The record one figure writes.
inline Bytes bytesOf(CFigure* f)
{
    CMemFile file;
    f->savefile(file);
    return file.bytes();
}

// The records of the whole figure list, in list order.
inline std::vector<Bytes> drawingBytes(const CDraw& d)
{
    std::vector<Bytes> out;
    for (CFigure* f : d.fig)
        out.push_back(bytesOf(f));
    return out;
}

}  // namespace figurebytes
