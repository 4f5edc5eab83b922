// What the general and the linear dimension share: the stored kind, the move of a
// dimension being placed, the box of a dimension group, and the sizes and places of
// their parts, measured in the text height.
#pragma once

#include "geometry/AABB.h"
#include "geometry/Vector.h"

#include "platform/String.h"

#include <cstdint>

class CDC;
class CFile;
class CFigure;
class CLibS;
class CTextZar;

namespace dimension {

// Reads the i32 kind of a dimension record; a kind outside 0 .. count - 1 is a
// corrupt record (CFileException naming the file).
int32_t readStyle(CFile& file, int32_t count);

// Point p moved by l along the work plane's first axis: where a radius, diameter or
// leader places its text.
CVector alongPlaneX(CVector p, double l);

// The part of the mouse move d that moves a dimension being placed: kind 0 (vertical
// measure) keeps d's x, kind 1 (horizontal) its y, any other kind the part of d
// across the measured direction along.
CVector placementMove(int32_t kind, CVector d, CVector along);

// The group's box with its handle points recomputed; the group's selection flags are
// kept as they were.
CAABB groupBox(CLibS& group);

// The characters' height of a dimension's label, in drawing units: a property of the
// dimension, the same at every zoom and in every window. Lettering 3.5 high, the usual
// height on a drawing in millimetres.
constexpr double kTextHeight = 3.5;
// What the other sizes of a dimension are, in text heights: how far an extension line
// runs past the dimension line, the gap between the label and the line it belongs to,
// a radius or diameter leader's default reach outside the circle, its landing (a
// leader's shelf too), and the straight tail of an outer arrow head, apex to end.
constexpr double kOvershoot = 0.6;
constexpr double kLabelGap = 0.5;
constexpr double kLeaderReach = 3.0;
constexpr double kLanding = 1.0;
constexpr double kTail = 2.0;

// Lays the extension line ext from its foot (its start) to the distance past beyond
// apex, along the way from the foot to apex; with apex on the foot (a dimension placed
// on its measured points) along the line's own direction. An extension line without
// length and with apex on its foot has no direction and stays as it is.
void extendPast(CFigure& ext, CVector apex, double past);

// Stands the label of a linear dimension beside its dimension line a-b, centred on the
// line's middle, gap clear of it, on the side away from the measured points first and
// second: along the longer of the ways from them to the line, or, while the line still
// lies on the points, up for kind 1 (a horizontal measure), left for kind 0 (a vertical
// one), else to the left of the line's direction.
void standLinearLabel(CFigure& label, CVector a, CVector b, CVector first, CVector second, int32_t kind,
                      double gap);

// The label text s, its characters height drawing units high whatever the zoom, in a
// level frame centred on centre.
void placeLabel(CTextZar& label, CDC* hdc, const CString& s, double height, CVector centre);

// Moves the level frame of label so that it stands clear of the point at by gap along
// the unit direction n (in the drawing plane): its nearest side faces at.
void standBeside(CFigure& label, CVector at, CVector n, double gap);

// Draws the children first .. last of group in NOT-XOR (drawing twice restores the
// pixels); nothing without a device context.
void drawXor(CLibS& group, CDC* hdc, int first, int last);

// Writes the kind and the group record. The children's point lists are refreshed from
// their meshes first, as reading them back does, so that a record read and written
// again gives the same bytes.
void saveGroup(CFile& file, int32_t kind, CLibS& group);

}  // namespace dimension
