// What the general and the linear dimension share: the stored kind, the move of a
// dimension being placed, and the box of a dimension group.
#pragma once

#include "geometry/AABB.h"
#include "geometry/Vector.h"

#include <cstdint>

class CDC;
class CFile;
class CFigure;
class CLibS;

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

// Puts the end of the extension line ext 30 beyond apex along its own direction. An
// extension line without length (a dimension on its measured points) has no direction
// and stays as it is.
void extendPast(CFigure& ext, CVector apex);

// Draws the children first .. last of group in NOT-XOR (drawing twice restores the
// pixels); nothing without a device context.
void drawXor(CLibS& group, CDC* hdc, int first, int last);

// Writes the kind and the group record. The children's point lists are refreshed from
// their meshes first, as reading them back does, so that a record read and written
// again gives the same bytes.
void saveGroup(CFile& file, int32_t kind, CLibS& group);

}  // namespace dimension
