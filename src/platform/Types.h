// Small value types of the drawing code: pixel points, sizes and rectangles,
// colour values and the plain records (brush, font, bitmap) that files and the
// device context exchange. Fixed-width fields: records are written to files.
#pragma once

#include "platform/Truncate.h"

#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = std::uint32_t;
using LONG = std::int32_t;
using BOOL = int;
using COLORREF = std::uint32_t;  // 0x00BBGGRR; high byte 0x01/0x02 marks a palette colour

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

constexpr COLORREF RGB(int r, int g, int b)
{
    return COLORREF(BYTE(r)) | (COLORREF(BYTE(g)) << 8) | (COLORREF(BYTE(b)) << 16);
}
constexpr BYTE GetRValue(COLORREF c) { return BYTE(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return BYTE((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return BYTE((c >> 16) & 0xFF); }
constexpr COLORREF PALETTEINDEX(int i) { return 0x01000000u | COLORREF(WORD(i)); }
constexpr COLORREF PALETTERGB(int r, int g, int b) { return 0x02000000u | RGB(r, g, b); }
constexpr COLORREF CLR_INVALID = 0xFFFFFFFFu;

struct POINT {
    LONG x = 0;
    LONG y = 0;
};

struct SIZE {
    LONG cx = 0;
    LONG cy = 0;
};

struct RECT {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
};

// Sums of points and sizes are held at the ends of the int32 range (sumInt32).
class CSize : public SIZE {
public:
    constexpr CSize() = default;
    constexpr CSize(int x, int y) : SIZE{x, y} {}
    constexpr CSize(SIZE s) : SIZE(s) {}
    constexpr bool operator==(const CSize& o) const { return cx == o.cx && cy == o.cy; }
    constexpr CSize operator+(CSize o) const { return {sumInt32(cx, o.cx), sumInt32(cy, o.cy)}; }
    constexpr CSize operator-(CSize o) const { return {sumInt32(cx, -int64_t(o.cx)), sumInt32(cy, -int64_t(o.cy))}; }
};

class CPoint : public POINT {
public:
    constexpr CPoint() = default;
    constexpr CPoint(int x_, int y_) : POINT{x_, y_} {}
    constexpr CPoint(POINT p) : POINT(p) {}
    constexpr bool operator==(const CPoint& o) const { return x == o.x && y == o.y; }
    constexpr CPoint operator+(CSize s) const { return {sumInt32(x, s.cx), sumInt32(y, s.cy)}; }
    constexpr CPoint operator-(CSize s) const { return {sumInt32(x, -int64_t(s.cx)), sumInt32(y, -int64_t(s.cy))}; }
    constexpr CPoint operator+(CPoint p) const { return {sumInt32(x, p.x), sumInt32(y, p.y)}; }
    constexpr CSize operator-(CPoint p) const { return {sumInt32(x, -int64_t(p.x)), sumInt32(y, -int64_t(p.y))}; }
    constexpr CPoint operator-() const { return {sumInt32(0, -int64_t(x)), sumInt32(0, -int64_t(y))}; }
    CPoint& operator+=(CSize s) { return *this = *this + s; }
    CPoint& operator-=(CSize s) { return *this = *this - s; }
    CPoint& operator+=(CPoint p) { return *this = *this + p; }
    CPoint& operator-=(CPoint p) { return *this = *this - CSize(p.x, p.y); }
    void Offset(int dx, int dy) { *this += CSize(dx, dy); }
};

// A rectangle of pixels. Not normalised on its own: right < left is kept as given.
// Widths, heights, centres, offsets and insets are worked in 64 bits and held at the
// ends of the int32 range, so a rectangle between two far pixels stays defined.
class CRect : public RECT {
public:
    constexpr CRect() = default;
    constexpr CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
    constexpr CRect(RECT r) : RECT(r) {}
    constexpr CRect(CPoint tl, CPoint br) : RECT{tl.x, tl.y, br.x, br.y} {}
    constexpr CRect(CPoint tl, CSize s) : RECT{tl.x, tl.y, sumInt32(tl.x, s.cx), sumInt32(tl.y, s.cy)} {}

    constexpr int Width() const { return clampInt32(int64_t(right) - left); }
    constexpr int Height() const { return clampInt32(int64_t(bottom) - top); }
    constexpr CSize Size() const { return {Width(), Height()}; }
    constexpr CPoint TopLeft() const { return {left, top}; }
    constexpr CPoint BottomRight() const { return {right, bottom}; }
    constexpr CPoint CenterPoint() const
    {
        return {int((int64_t(left) + right) / 2), int((int64_t(top) + bottom) / 2)};
    }
    constexpr bool IsRectEmpty() const { return right <= left || bottom <= top; }
    constexpr bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    constexpr bool PtInRect(POINT p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    constexpr bool operator==(const CRect& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }

    void SetRect(int l, int t, int r, int b) { left = l; top = t; right = r; bottom = b; }
    void SetRectEmpty() { SetRect(0, 0, 0, 0); }
    void InflateRect(int dx, int dy) { grow(dx, dy, dx, dy); }
    void InflateRect(int l, int t, int r, int b) { grow(l, t, r, b); }
    void DeflateRect(int dx, int dy) { grow(-int64_t(dx), -int64_t(dy), -int64_t(dx), -int64_t(dy)); }
    void OffsetRect(int dx, int dy) { grow(-int64_t(dx), -int64_t(dy), dx, dy); }
    void OffsetRect(CPoint p) { OffsetRect(p.x, p.y); }
    void NormalizeRect();
    // Intersection and union of normalised rectangles; false when the result is empty.
    bool IntersectRect(const RECT& a, const RECT& b);
    bool UnionRect(const RECT& a, const RECT& b);

private:
    // Moves the sides out by l, t, r and b pixels (in where negative).
    void grow(int64_t l, int64_t t, int64_t r, int64_t b)
    {
        left = sumInt32(left, -l);
        top = sumInt32(top, -t);
        right = sumInt32(right, r);
        bottom = sumInt32(bottom, b);
    }
};

// The square of pixels reaching `half` from c on every side, a marker's box (held at
// the int range like every pixel sum).
constexpr CRect squareAround(CPoint c, int half) { return CRect(c - CSize(half, half), c + CSize(half, half)); }

inline void CRect::NormalizeRect()
{
    if (left > right) { LONG t = left; left = right; right = t; }
    if (top > bottom) { LONG t = top; top = bottom; bottom = t; }
}

inline bool CRect::IntersectRect(const RECT& a, const RECT& b)
{
    CRect r(a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
            a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom);
    if (r.IsRectEmpty()) {
        SetRectEmpty();
        return false;
    }
    *this = r;
    return true;
}

inline bool CRect::UnionRect(const RECT& a, const RECT& b)
{
    CRect ra(a), rb(b);
    if (ra.IsRectEmpty()) { *this = rb; return !rb.IsRectEmpty(); }
    if (rb.IsRectEmpty()) { *this = ra; return true; }
    SetRect(a.left < b.left ? a.left : b.left, a.top < b.top ? a.top : b.top,
            a.right > b.right ? a.right : b.right, a.bottom > b.bottom ? a.bottom : b.bottom);
    return true;
}

// Brush description; stored in drawing files as three 32-bit fields (12 bytes).
struct LOGBRUSH {
    UINT lbStyle = 0;
    COLORREF lbColor = 0;
    std::uint32_t lbHatch = 0;
};
static_assert(sizeof(LOGBRUSH) == 12);

constexpr int LF_FACESIZE = 32;

struct LOGFONT {
    LONG lfHeight = 0;
    LONG lfWidth = 0;
    LONG lfEscapement = 0;
    LONG lfOrientation = 0;
    LONG lfWeight = 0;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = 0;
    BYTE lfOutPrecision = 0;
    BYTE lfClipPrecision = 0;
    BYTE lfQuality = 0;
    BYTE lfPitchAndFamily = 0;
    char lfFaceName[LF_FACESIZE] = {};
};
static_assert(sizeof(LOGFONT) == 60);

struct BITMAP {
    LONG bmType = 0;
    LONG bmWidth = 0;
    LONG bmHeight = 0;
    LONG bmWidthBytes = 0;
    WORD bmPlanes = 1;
    WORD bmBitsPixel = 32;
    void* bmBits = nullptr;
};

// Brush styles.
constexpr UINT BS_SOLID = 0;
constexpr UINT BS_NULL = 1;
constexpr UINT BS_HOLLOW = BS_NULL;
constexpr UINT BS_HATCHED = 2;
constexpr UINT BS_PATTERN = 3;

// Font weights.
constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;
