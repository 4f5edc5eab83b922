// CLineDepth: the depth of the lines drawn in a renderer's frame, so that the shading
// at the frame's end leaves a line lying in front of a surface visible. While a frame
// with registered surfaces is open, every mesh edge stroked in it is laid into a
// per-pixel buffer with its depth and its pen's colour (a square of the pen's half
// width and one pixel more around each point, since the stroke and this walk may
// differ by a pixel). Before the surfaces are scanned, the pixels that show a
// recorded line's colour are remembered; after the scan, those where the line lies
// nearer than the surface take their line pixel back.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <vector>

class CDC;
class CVector;

class CLineDepth {
public:
    // The buffers for a frame of w x h pixels, every depth +infinity.
    void open(int w, int h);
    void close();
    bool isOpen() const { return width > 0 && height > 0; }

    // Lays the segment from a to b (world points, projected through the global view
    // and hdc's mapping) in the current pen of hdc. Drawings in another raster
    // operation than a plain copy are passing marks and are not laid.
    void addSegment(CDC* hdc, const CVector& a, const CVector& b);
    // The same in device pixels and depths, with the given colour and half width.
    void addDevice(int x0, int y0, float z0, int x1, int y1, float z1, COLORREF colour, int radius);

    // Before the scan: remembers the pixels of bits (four bytes each, blue, green,
    // red, fourth; rows top first, width x height) that show the colour of the line
    // recorded there.
    void keep(const std::uint8_t* bits);
    // After the scan: puts back the remembered pixels whose line lies in front of the
    // depth the scan left there (or on it, within a small tolerance). Answers how many.
    int restore(std::uint8_t* bits, const float* zbuffer) const;

    float depthAt(int x, int y) const { return depth[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
    int w() const { return width; }
    int h() const { return height; }

private:
    struct Kept {
        std::size_t index;
        std::uint32_t pixel;
    };
    std::vector<float> depth;
    std::vector<COLORREF> colour;
    std::vector<Kept> kept;
    int width = 0;
    int height = 0;
};
