// Picture files (PNG, BMP, JPEG ... whatever the image readers know) as plain
// pixel arrays, for code below the view that must not see Qt: the figure's texture
// grid is decoded from one. Rows run top first, pixels left to right.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <vector>

// One pixel as straight (not premultiplied) 8-bit red, green, blue and alpha.
struct PicturePixel {
    BYTE r = 0;
    BYTE g = 0;
    BYTE b = 0;
    BYTE a = 255;
    bool operator==(const PicturePixel&) const = default;
};

struct Picture {
    int width = 0;
    int height = 0;
    // Bits per pixel of the decoded file (8 for a palette picture, 24 or 32 ...).
    int bitsPerPixel = 0;
    // The file has an alpha channel (or transparent palette entries). Without
    // one every pixel's a is 255.
    bool hasAlpha = false;
    // width * height pixels, row 0 the top row. Palette pictures give each
    // pixel its palette colour, never the index.
    std::vector<PicturePixel> pixels;

    bool isNull() const { return width <= 0 || height <= 0; }
    const PicturePixel& at(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

// Decodes the file at path, finding the format from its content. False (and an
// empty picture) when the file is missing or cannot be decoded.
bool loadPicture(const char* path, Picture& out);

// Writes pic as a 32-bit picture with alpha; format is a reader name ("PNG",
// "BMP") or null to take it from the path's suffix. False on failure.
bool savePicture(const char* path, const Picture& pic, const char* format = "PNG");

// Writes an 8-bit palette picture: width * height palette indices, rows top first,
// and up to 256 palette colours. False on failure or an index beyond the palette.
bool savePalettePicture(const char* path, int width, int height, const std::vector<BYTE>& indices,
                        const std::vector<PicturePixel>& palette, const char* format = "PNG");
