// The older triangle fills, kept beside the z-buffered scan: Gouraud shading of a
// mesh triangle pixel by pixel on a device context, the split into two half
// triangles with one horizontal edge each filled into a pixel buffer with blending
// or a texture, and the black fill by lines swept from the longest side.
#pragma once

#include "geometry/CVector.h"
#include "geometry/Vector.h"
#include "platform/Types.h"

#include <cstdint>

class CDC;
class CTriangle;
struct col;
struct light;

namespace render {

// Shades t on hdc: corners at the pixels of the start vertices of its three sides,
// each lit by shadePoint with the eye loc[0], the light loc[1] and the six colours
// lit; rows from the top corner down, colours carried along the edges and across
// each row; a pixel is set where the depth lies in [-1, 1]. Nothing when two corners
// share a pixel or a side is missing.
void display(CTriangle& t, CDC* hdc, CVector* loc, CCVector* lit);

// A corner of the half-triangle fills: pixel, texture coordinates, colour bytes, the
// 3D point and its normal.
struct FillCorner {
    CPoint p;
    double u = 0, v = 0;
    int r = 0, g = 0, b = 0;
    CVector pv, n;
};

// Fills t into bits (bheight rows of bwidth pixels, rows top first, four bytes per
// pixel: blue, green, red, 0) from the pixels stored in its corners: corner colours
// lit by the light record l (or, with a texture tex of pw x ph texels, the texel
// under each pixel), blended by l's opacity. The triangle is cut at the row of its
// middle corner into a part above and a part below.
void Draw_Triangle_2D(CTriangle& t, CDC* hdc, std::uint8_t* bits, int bheight, int bwidth, const col* tex,
                      int pw, int ph, const light& l);
// The part whose horizontal edge v1-v2 has the larger row (v3 above it), and the part
// whose horizontal edge v2-v3 has the smaller row (v1 below it). A row of zero width
// in the second is one pixel set on hdc.
void Draw_Top_Tri(CDC* hdc, std::uint8_t* bits, int bheight, int bwidth, FillCorner v1, FillCorner v2,
                  FillCorner v3, const col* tex, int pw, int ph, const light& l);
void Draw_Bottom_Tri(CDC* hdc, std::uint8_t* bits, int bheight, int bwidth, FillCorner v1, FillCorner v2,
                     FillCorner v3, const col* tex, int pw, int ph, const light& l);

// Fills t in black on hdc by lines from its longest side towards the opposite
// corner, two per pixel of height over that side. Answers the number of lines.
int DrawTriangleFill(CTriangle& t, CDC* hdc);
// Sets the pixels of the segment from (x, y) towards (x2, y2), one unit of length
// apart from (x, y) on, to c. Answers the number of pixels set.
int DrawLine(CDC* hdc, double x, double y, double x2, double y2, COLORREF c);

}  // namespace render
