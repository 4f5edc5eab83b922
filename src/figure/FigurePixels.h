// Checked lookups into a figure's texel grid and screen colour grid, shared by the
// fill and the texture hatch. Every index is tested against its grid: a picture that
// failed to load (empty grid), texture coordinates outside [0, 1] or a box that moved
// since the hatch give "no texel / no cell", never a read outside the grid. Also the
// two ways the fill and the hatch reach the pixels of one device row.
#pragma once

#include "figure/Figure.h"

#include "platform/DC.h"

#include <cstdint>

namespace zar::scan {

// Texel trunc((pheight - 1) v) * pwidth + trunc((pwidth - 1) u); null when the grid
// is empty or the column or row lies outside it.
const col* texelAt(const CFigure& f, double u, double v);

// Cell of device pixel (x, y) in the hatch grid: (y - first row) W + (x - first
// column) over hatchrect; null when there is no grid or the pixel lies outside it.
inline col* hatchCell(const CFigure& f, int x, int y)
{
    const CRect& r = f.hatchrect();
    col* hatch = f.hatchGrid();
    if (!hatch || x < r.left || x > r.right || y < r.top || y > r.bottom)
        return nullptr;
    const int64_t w = int64_t(r.right) - r.left + 1;
    return &hatch[int64_t(y - r.top) * w + (x - r.left)];
}

// A colour component truncated toward zero; 0 when it is not a finite int.
int component(double c);

// Texture coordinates leaving [0, 1] along a span jump to the other end, in this
// order: u above 1, v above 1, u below 0, v below 0.
inline void wrapAlongSpan(double& u, double& v)
{
    if (u > 1)
        u = 0;
    if (v > 1)
        v = 0;
    if (u < 0)
        u = 1;
    if (v < 0)
        v = 1;
}

// The pixels of device row y straight in the image's row (a 32-bit surface; the
// caller keeps to the clip's columns). Reads and writes as GetPixel and SetPixelV do.
class RowPixels {
public:
    explicit RowPixels(std::uint32_t* words) : m_words(words) {}
    COLORREF get(int x) const
    {
        const std::uint32_t v = m_words[x];
        return ((v >> 16) & 0xFF) | (v & 0xFF00) | ((v & 0xFF) << 16);
    }
    void set(int x, COLORREF c) const
    {
        m_words[x] = 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
    }

private:
    std::uint32_t* m_words;
};

// The same row through the device context's pixel calls (logical units equal to
// device pixels): a vector device or a surface of another pixel size.
class DCPixels {
public:
    DCPixels(CDC* dc, int y) : m_dc(dc), m_y(y) {}
    COLORREF get(int x) const { return m_dc->GetPixel(x, m_y); }
    void set(int x, COLORREF c) const { m_dc->SetPixelV(x, m_y, c); }

private:
    CDC* m_dc;
    int m_y;
};

// Calls f(pixels) with the fastest access to device row y that hdc offers.
template <class F>
void withRow(CDC* hdc, int y, F&& f)
{
    CDC::PixelRow row;
    if (hdc->pixelRow(y, row))
        f(RowPixels(row.words));
    else
        f(DCPixels(hdc, y));
}

}  // namespace zar::scan
