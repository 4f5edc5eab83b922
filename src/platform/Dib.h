// Device-independent bitmap records (the layout of BMP files and DIB sections)
// and the copies between a bitmap and caller memory in that layout: rows
// bottom-up when biHeight > 0, each row padded to a multiple of 4 bytes.
#pragma once

#include "platform/Types.h"

class CDC;
class CBitmap;

constexpr DWORD BI_RGB = 0;
constexpr DWORD BI_RLE8 = 1;
constexpr DWORD BI_RLE4 = 2;
constexpr DWORD BI_BITFIELDS = 3;
constexpr UINT DIB_RGB_COLORS = 0;
constexpr UINT DIB_PAL_COLORS = 1;

struct BITMAPINFOHEADER {
    DWORD biSize = 40;
    LONG biWidth = 0;
    LONG biHeight = 0;  // > 0 bottom-up rows, < 0 top-down
    WORD biPlanes = 1;
    WORD biBitCount = 0;
    DWORD biCompression = BI_RGB;
    DWORD biSizeImage = 0;
    LONG biXPelsPerMeter = 0;
    LONG biYPelsPerMeter = 0;
    DWORD biClrUsed = 0;
    DWORD biClrImportant = 0;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

struct RGBQUAD {
    BYTE rgbBlue = 0;
    BYTE rgbGreen = 0;
    BYTE rgbRed = 0;
    BYTE rgbReserved = 0;
};
static_assert(sizeof(RGBQUAD) == 4);

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

#pragma pack(push, 2)
struct BITMAPFILEHEADER {
    WORD bfType = 0x4D42;  // "BM"
    DWORD bfSize = 0;
    WORD bfReserved1 = 0;
    WORD bfReserved2 = 0;
    DWORD bfOffBits = 0;
};
#pragma pack(pop)
static_assert(sizeof(BITMAPFILEHEADER) == 14);

// Bytes of one DIB row: width * bits rounded up to a multiple of 32 bits.
constexpr DWORD dibRowBytes(LONG width, int bitCount)
{
    return DWORD(((std::int64_t(width < 0 ? -width : width) * bitCount + 31) / 32) * 4);
}

// Copies scan lines [start, start + lines) of bmp into bits in the layout bmi
// describes (24 or 32 bits, BI_RGB; scan line 0 is the bottom row when biHeight > 0).
// With bits null: biBitCount 0 asks for the bitmap's own format (the header is
// filled in); otherwise biSizeImage is filled in. Returns the lines copied
// (or nonzero for a header query), 0 on failure. dc is unused (kept for callers).
int GetDIBits(CDC* dc, CBitmap* bmp, UINT start, UINT lines, void* bits, BITMAPINFO* bmi, UINT usage);
// The reverse copy into bmp; returns the lines copied, 0 on failure.
int SetDIBits(CDC* dc, CBitmap* bmp, UINT start, UINT lines, const void* bits, const BITMAPINFO* bmi, UINT usage);
