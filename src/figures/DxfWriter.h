// Writing ASCII DXF: group-code/value line pairs and the two entities of the
// straight-segment figures (LINE, LWPOLYLINE). Every figure that exports lines uses
// these, so all of them format codes and numbers the same way: codes right-aligned
// in three columns, reals with "%f" and a decimal point whatever the user's locale.
#pragma once

#include "geometry/Vector.h"

#include <string>
#include <vector>

class CStdioFile;

namespace dxf {

// "%3d": the group code right-aligned in three columns ("  0", " 10", "100").
std::string code(int groupCode);
// "%f" in the C locale: six decimals, '.' as the decimal point, no grouping.
std::string real(double value);
// The integer right-aligned in width columns ("%*d"); width 0 gives "%i".
std::string integer(long long value, int width = 0);

// Writes the code line and the value line, each followed by "\n".
void group(CStdioFile& f, int groupCode, const std::string& value);
void groupReal(CStdioFile& f, int groupCode, double value);
void groupInt(CStdioFile& f, int groupCode, long long value, int width = 0);

// A LINE entity in paper space (owner "78") from a to b, x, y and z of both.
void writeLine(CStdioFile& f, const std::string& handle, const std::string& layer, const CVector& a,
               const CVector& b);
// An LWPOLYLINE in model space (owner "1F") through the points' x and y. When closed,
// the first point is written once more at the end; the count 90 is the number of
// vertex pairs written. Flag 70 is always 128 (line-type generation).
void writePolyline(CStdioFile& f, const std::string& handle, const std::string& layer,
                   const std::vector<CVector>& points, bool closed);

}  // namespace dxf
