// Writing ASCII DXF: group-code/value line pairs and the two entities of the
// straight-segment figures (LINE, LWPOLYLINE), with the entity handles of an export.
// Every figure that exports lines uses these, so all of them format codes and numbers
// the same way: codes right-aligned
// in three columns, an entity's reals in the fewest decimals that read back as the
// same number, with a decimal point whatever the user's locale.
#pragma once

#include "geometry/Vector.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class CFigure;
class CStdioFile;

namespace dxf {

// "%3d": the group code right-aligned in three columns ("  0", " 10", "100").
std::string code(int groupCode);
// "%f" in the C locale: six decimals, '.' as the decimal point, no grouping (the
// header's and the tables' values).
std::string real(double value);
// The integer right-aligned in width columns ("%*d"); width 0 gives "%i".
std::string integer(long long value, int width = 0);

// Writes the code line and the value line, each followed by "\n". A line break in
// the value ("\n" or "\r") is written as a blank: it would split the pair.
void group(CStdioFile& f, int groupCode, std::string_view value);
// groupReal writes the value as the shortest fixed-point text that reads back as
// exactly that double ("12.5", "0.1", "3.0"): no exponent, no grouping.
void groupReal(CStdioFile& f, int groupCode, double value);
void groupInt(CStdioFile& f, int groupCode, long long value, int width = 0);

// The handles of the entity records of one export. A figure's own handle cannot serve
// in the file: a new drawing's first figure has "0", the null handle readers refuse,
// and the small numbers clash with the handles of the tables. While a scope lives,
// each entity record takes the next handle of the scope, in hexadecimal, and the
// figures keep their own. A scope opened inside another hides it until it ends;
// everything runs on the one UI thread.
class EntityHandles {
public:
    // The first record written gets first.
    explicit EntityHandles(std::uint64_t first);
    ~EntityHandles();
    EntityHandles(const EntityHandles&) = delete;
    EntityHandles& operator=(const EntityHandles&) = delete;

    // The next handle not given out yet (the value of $HANDSEED after the entities).
    std::uint64_t seed() const { return m_next; }
    // Takes the next handle for a record the export writes after the entities.
    std::uint64_t take() { return m_next++; }
    // The text styles the records named through textStyle, in the order first named.
    const std::vector<std::string>& textStyles() const { return m_styles; }
    // The figures left out through leftOut, counted by kind.
    const std::map<std::string, int>& leftOutKinds() const { return m_leftOut; }

private:
    friend std::string entityHandle(const std::string& own);
    friend std::string textStyle(const std::string& face);
    friend void leftOut(const std::string& kind);
    std::uint64_t m_next;
    EntityHandles* m_outer;
    std::vector<std::string> m_styles;
    std::map<std::string, int> m_leftOut;
};

// A figure no entity of the format holds as it is (a surface, a picture) writes no
// invalid record: it is left out and counted by kind (in the user's words) in the live
// scope, so that the export can tell the user.
void leftOut(const std::string& kind);

// Unpadded upper-case hexadecimal ("1F", "C10"): the form of every DXF handle.
std::string hex(std::uint64_t value);
// The handle an entity record of a figure whose own handle is own carries: the next
// handle of the live EntityHandles scope, or own when no export is in progress (a
// figure's records written on their own).
std::string entityHandle(const std::string& own);

// The text style a TEXT or MTEXT record names for its font face: the face itself, or
// "Standard" for none. A record may only name a style of the file's STYLE table: while
// an EntityHandles scope lives, each face is noted once (whatever its case, as
// style names are compared) for the export to write its style record.
std::string textStyle(const std::string& face);

// The line type of the export's LTYPE table that draws a pen's dash pattern, by the
// name other programs know it: "DASHED", "DOT", "DASHDOT" and "DIVIDE" (dash-dot-dot);
// "LT_0", a pattern of no dashes, for a solid pen.
std::string lineTypeName(int penStyle);

// The pen style of a line type name: those this program writes and the usual names
// of other programs (any suffix such as "2" or "X2"); -1 for ByLayer, ByBlock, none
// or a name not known.
int dashOfLineType(const std::string& name);

// The colour of a colour index (1 to 255) as the format's palette gives it; index 7
// (white on screen, black on paper) is black, and so is an index out of the range.
COLORREF colourOfIndex(int index);

// The figure's own style after an entity's layer: its line type by the pen's dash
// pattern (6, lineTypeName), its colour (62 the nearest of the seven basic colours,
// 420 exactly) and its pen width (370, the nearest standard line weight of the pixels
// at 96 dots per inch). A colour or dash pattern that is its layer's (the layer's
// colour index and line type, as an imported layer has them) is written "by layer"
// (62 256, "BYLAYER"), and the default pen of one pixel with the default weight (-3).
// Null writes nothing: the layer's style.
void writeStyle(CStdioFile& f, const CFigure* figure);

// The x and y axes (unit) of the object coordinate system of a planar entity whose
// extrusion direction is the unit vector n, by the format's arbitrary-axis rule: x is
// Wy x n when n lies within 1/64 of the z axis, else Wz x n; y is n x x.
void arbitraryAxes(const double n[3], double ax[3], double ay[3]);

// Text for a DXF file, which is UTF-8 from version AC1021 on: bytes that are no UTF-8
// are taken as Latin-1 (the text figures' character set) and converted.
std::string utf8(const std::string& text);
// The same for text known to be Latin-1, converted whatever it holds.
std::string utf8FromLatin1(const std::string& latin1);

// The entity writers take the figure's own handle and write entityHandle(handle).
// A LINE entity in model space (owner "1F") from a to b, x, y and z of both.
void writeLine(CStdioFile& f, const std::string& handle, const std::string& layer, const CVector& a,
               const CVector& b, const CFigure* style = nullptr);
// An LWPOLYLINE in model space (owner "1F") through the points' x and y when all lie
// in one plane z = elevation (38); when closed, the first point is written once more
// at the end; the count 90 is the number of vertex pairs written. Flag 70 is always
// 128 (line-type generation). Points of several heights go out as a 3-D POLYLINE
// (flag 8, 70 1 closed) with its VERTEX records (flag 32) and SEQEND, z kept.
void writePolyline(CStdioFile& f, const std::string& handle, const std::string& layer,
                   const std::vector<CVector>& points, bool closed, const CFigure* style = nullptr);

}  // namespace dxf
