// Checked lookups into a figure's texel grid and screen colour grid, shared by the
// fill and the texture hatch. Every index is tested against its grid: a picture that
// failed to load (empty grid), texture coordinates outside [0, 1] or a box that moved
// since the hatch give "no texel / no cell", never a read outside the grid.
#pragma once

#include "figure/Figure.h"

#include <cstdint>

namespace zar::scan {

// Texel trunc((pheight - 1) v) * pwidth + trunc((pwidth - 1) u); null when the grid
// is empty or the column or row lies outside it.
const col* texelAt(const CFigure& f, double u, double v);

// Cell of device pixel (x, y) in the hatch grid: (y - first row) W + (x - first
// column) over hatchrect; null when there is no grid or the pixel lies outside it.
inline col* hatchCell(const CFigure& f, int x, int y)
{
    const CRect& r = f.hatchrect;
    if (!f.hatch || x < r.left || x > r.right || y < r.top || y > r.bottom)
        return nullptr;
    const int64_t w = int64_t(r.right) - r.left + 1;
    return &f.hatch[int64_t(y - r.top) * w + (x - r.left)];
}

// A colour component truncated toward zero; 0 when it is not a finite int.
int component(double c);

}  // namespace zar::scan
