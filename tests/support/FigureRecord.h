// The bytes of a figure's record as its savefile writes them, for tests that compare
// records of figures held in different forms.
#pragma once

#include "figure/Figure.h"
#include "platform/MemFile.h"

#include <cstdint>
#include <vector>

inline std::vector<uint8_t> savedRecord(CFigure& f)
{
    CMemFile out;
    f.savefile(out);
    return out.bytes();
}
