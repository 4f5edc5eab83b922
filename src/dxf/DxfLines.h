// Line helpers shared by the DXF writers of this folder: a quoted value, an integer
// value right-aligned in six columns (the writers' default), and a bare line for the
// few group codes the format writes without their leading blanks.
#pragma once

#include "figures/DxfWriter.h"
#include "platform/StdioFile.h"

#include <string>

namespace dxf::lines {

// Code right-aligned in three columns, then the value exactly as given.
inline void text(CStdioFile& f, int groupCode, const std::string& value)
{
    dxf::group(f, groupCode, value);
}

// Code right-aligned in three columns, then the integer right-aligned in width.
inline void num(CStdioFile& f, int groupCode, long long value, int width = 6)
{
    dxf::groupInt(f, groupCode, value, width);
}

// One line as it is ("0", "SECTION"), followed by "\n".
inline void bare(CStdioFile& f, const std::string& line)
{
    f.WriteString((line + "\n").c_str());
}

}  // namespace dxf::lines
