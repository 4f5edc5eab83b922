// The z-buffered triangle scan of a frame: one screen triangle into a 32-bit pixel
// buffer with a float depth buffer, Gouraud-interpolated lit colours, the material
// colours of the mesh's light record, its texture, and blending by its opacity.
#pragma once

#include "mesh/Vertex.h"

#include <cstdint>

class CTriangle;

namespace render {

// Scan-converts t into bits: bheight rows of bwidth pixels, rows top first, bpp bytes
// per pixel (blue, green, red, then a byte written 0); zbuffer holds one depth per
// pixel in the same order. Pixel centres at integer positions: rows ceil(top) to
// ceil(bottom) - 1 and, in a row, columns ceil(left) to ceil(right) - 1, so two
// triangles sharing an edge never both cover a pixel of it. A pixel is written, with
// its depth, when its depth is nearer than or equal to the stored one; with opacity
// alpha the colour is blended as (1 - alpha) old + alpha new. Colour, material and
// texture come from the triangle's mesh (the texture pointer is kept in t.mytext).
// Answers false, drawing nothing, when the triangle has no mesh, its mesh no light
// record, or a corner is missing.
bool rasterizeTriangle(CTriangle& t, std::uint8_t* bits, float* zbuffer, int bheight, int bwidth,
                       int bpp);

// A span of the scan: its row, the x, depth, diffuse and specular colour and texture
// parameters at its two ends.
struct Scanline {
    int y = 0;
    float x[2] = {0, 0};
    float z[2] = {0, 0};
    col cd[2] = {};
    col cs[2] = {};
    float u[2] = {0, 0};
    float v[2] = {0, 0};
};

// The span-at-a-time form of the scan, kept beside it for the arguments it takes: it
// draws nothing and changes neither the span nor the buffers.
void scanline32(Scanline* line, CTriangle& t, std::uint8_t* bits, float* zbuffer, int bheight, int bwidth, int bpp);
// The outline every triangle routine of the renderer follows; does nothing.
void triangle_template(CTriangle& t);

}  // namespace render
