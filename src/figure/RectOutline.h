// The rectangular outline that the hit tests and the screen clip use as a clip shape:
// a closed loop of four nodes with its box. Only the box and the mesh of such a shape
// take part in a clip, so a plain CFigure carries it (the figure layer sits below the
// rectangle figure class).
#pragma once

#include "figure/Figure.h"

// Gives r a closed loop through a, (b.x, a.y), b, (a.x, b.y) (node ids 0 to 3, edges
// 0 -> 1 -> 2 -> 3 -> 0), the matching click lists, and the box of a and b.
void buildRectOutline(CFigure& r, CVector a, CVector b);

// Fills r with the outline of the screen: from the drawing point under pixel (0, 0)
// to the one under the pixel at the screen size, both in world coordinates.
void buildScreenOutline(CFigure& r);
