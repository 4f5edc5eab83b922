// Internals shared by the device context sources: the pixel buffer a bitmap or
// an attached image provides, pixel packing between COLORREF and the image
// formats, the saved drawing state and the raster coverage of one primitive.
// Not part of the platform's interface.
#pragma once

#include "platform/DC.h"

#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QRect>

#include <cstring>
#include <optional>
#include <vector>

namespace zar::gdi {

// Pixels drawn on. Rows are addressed through row(y) with y = 0 the top row on
// screen, so a bottom-up DIB section is drawn in place.
struct PixelBuffer {
    QImage own;                  // owned pixels (compatible bitmaps, DIB section wrapper)
    std::vector<uchar> mem;      // DIB section memory, wrapped by `own`; never resized
    QImage* img = nullptr;       // the image drawn on: &own or an attached image
    bool bottomUp = false;

    int width() const { return img ? img->width() : 0; }
    int height() const { return img ? img->height() : 0; }
    int bytesPerPixel() const { return img ? img->depth() / 8 : 0; }
    uchar* row(int y) { return img->scanLine(bottomUp ? img->height() - 1 - y : y); }
    const uchar* crow(int y) const { return img->constScanLine(bottomUp ? img->height() - 1 - y : y); }
};

inline bool isRgb888(QImage::Format f) { return f == QImage::Format_RGB888; }

// Colour of pixel x of a row, 0x00BBGGRR.
inline COLORREF readPixel(const uchar* row, int x, int bpp, bool rgbOrder)
{
    if (bpp == 4) {
        std::uint32_t v;
        std::memcpy(&v, row + 4 * x, 4);
        return ((v >> 16) & 0xFF) | (v & 0xFF00) | ((v & 0xFF) << 16);
    }
    const uchar* p = row + 3 * x;
    return rgbOrder ? RGB(p[0], p[1], p[2]) : RGB(p[2], p[1], p[0]);
}

inline void writePixel(uchar* row, int x, int bpp, bool rgbOrder, COLORREF c)
{
    if (bpp == 4) {
        std::uint32_t v = 0xFF000000u | (std::uint32_t(GetRValue(c)) << 16) | (std::uint32_t(GetGValue(c)) << 8) |
                          GetBValue(c);
        std::memcpy(row + 4 * x, &v, 4);
        return;
    }
    uchar* p = row + 3 * x;
    if (rgbOrder) {
        p[0] = GetRValue(c); p[1] = GetGValue(c); p[2] = GetBValue(c);
    } else {
        p[0] = GetBValue(c); p[1] = GetGValue(c); p[2] = GetRValue(c);
    }
}

// SetROP2 mix of pen colour p over destination d (both 0x00BBGGRR).
inline COLORREF mixRop2(int rop, COLORREF p, COLORREF d)
{
    switch (rop) {
    case R2_COPYPEN: return p;
    case R2_NOTXORPEN: return ~(p ^ d) & 0xFFFFFF;
    case R2_XORPEN: return (p ^ d) & 0xFFFFFF;
    case R2_NOT: return ~d & 0xFFFFFF;
    case R2_NOP: return d;
    case R2_BLACK: return 0;
    case R2_WHITE: return 0xFFFFFF;
    case R2_MERGEPEN: return (p | d) & 0xFFFFFF;
    case R2_MASKPEN: return p & d;
    default: break;
    }
    // Truth table of the remaining modes: bit ((P << 1) | D) of (rop - 1).
    const int t = (rop - 1) & 0xF;
    COLORREF r = 0;
    if (t & 1) r |= ~p & ~d;
    if (t & 2) r |= ~p & d;
    if (t & 4) r |= p & ~d;
    if (t & 8) r |= p & d;
    return r & 0xFFFFFF;
}

// Ternary raster operation of BitBlt: bit ((P << 2) | (S << 1) | D) of the code's third byte.
inline COLORREF mixRop3(DWORD rop, COLORREF p, COLORREF s, COLORREF d)
{
    const unsigned t = (rop >> 16) & 0xFF;
    if (t == 0xCC) return s;
    COLORREF r = 0;
    for (unsigned i = 0; i < 8; ++i) {
        if (!(t & (1u << i))) continue;
        COLORREF term = ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
        r |= term;
    }
    return r & 0xFFFFFF;
}

// Description of the selected pen, brush and font, copied at selection.
struct PenDesc {
    int style = PS_SOLID;
    int width = 0;
    COLORREF color = 0;
    bool null = false;
    bool geometric = false;
    std::vector<DWORD> user;
};

struct DCAttr {
    CPen* pen = nullptr;
    CBrush* brush = nullptr;
    CFont* font = nullptr;
    CBitmap* bitmap = nullptr;
    std::shared_ptr<PixelBuffer> bitmapBuf;  // keeps the selected bitmap's pixels alive
    PenDesc penDesc;
    LOGBRUSH brushDesc;
    LOGFONT fontDesc;

    int rop = R2_COPYPEN;
    COLORREF textColor = 0;
    COLORREF bkColor = 0xFFFFFF;
    int bkMode = OPAQUE;
    UINT textAlign = TA_LEFT | TA_TOP;
    int polyFill = ALTERNATE;
    int stretchMode = BLACKONWHITE;
    int arcDir = AD_COUNTERCLOCKWISE;

    int mapMode = MM_TEXT;
    CPoint wOrg, vOrg;
    CSize wExt{1, 1}, vExt{1, 1};
    int sizeUnit = 1;  // logical units to a unit of pen widths and dash lengths
    int thinWidth = 1;  // device pixels a one-pixel pen covers

    bool hasClip = false;
    QRect clip;  // device pixels, when hasClip

    CPoint pos;  // current position, logical
};

// Rows of pixel runs [x0, x1) a primitive covers; normalised so each pixel appears once.
class Coverage {
public:
    struct Span {
        int y, x0, x1;
    };
    explicit Coverage(QRect bounds) : m_bounds(bounds) {}
    void add(int y, int x0, int x1);
    void addPixel(int x, int y) { add(y, x, x + 1); }
    void normalize();
    // Removes the pixels of o (both normalised).
    void subtract(const Coverage& o);
    bool contains(int x, int y) const;  // normalised only
    const std::vector<Span>& spans() const { return m_spans; }
    bool empty() const { return m_spans.empty(); }
    const QRect& bounds() const { return m_bounds; }

private:
    QRect m_bounds;
    std::vector<Span> m_spans;
};

using Polyline = std::vector<QPointF>;  // device pixels

// A flattened figure: its polylines and whether each is closed.
struct Outline {
    std::vector<Polyline> polys;
    std::vector<bool> closed;
    void add(Polyline p, bool c) { polys.push_back(std::move(p)); closed.push_back(c); }
    bool empty() const { return polys.empty(); }
};

// Scanline fill of polygons (device pixels; a pixel is covered when its centre
// is inside) into cov, with the even-odd or nonzero rule.
void scanFill(const std::vector<Polyline>& polys, bool winding, Coverage& cov);
// Pixels of a one-pixel line from a to b, b itself excluded.
template <typename F> void bresenham(int x0, int y0, int x1, int y1, F&& plot)
{
    int dx = x1 > x0 ? x1 - x0 : x0 - x1, sx = x0 < x1 ? 1 : -1;
    int dy = y1 > y0 ? y0 - y1 : y1 - y0, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    while (!(x0 == x1 && y0 == y1)) {
        plot(x0, y0);
        int e2 = 2 * err;
        if (e2 >= dy) { err += dy; x0 += sx; }
        if (e2 <= dx) { err += dx; y0 += sy; }
    }
}
// Cubic Bezier from p0 through controls c1, c2 to p3, appended to out without p0.
void flattenBezier(QPointF p0, QPointF c1, QPointF c2, QPointF p3, double tolerance, Polyline& out);


// Colour of a brush at a device pixel: nothing where a hatch brush leaves the
// background alone (transparent background mode).
struct ColorSrc {
    COLORREF color = 0;
    int hatch = -1;  // -1 solid, else HS_*
    bool opaqueBk = false;
    COLORREF bk = 0xFFFFFF;
    std::optional<COLORREF> at(int x, int y) const
    {
        if (hatch < 0)
            return color;
        bool on = false;
        switch (hatch) {
        case HS_HORIZONTAL: on = (y & 7) == 0; break;
        case HS_VERTICAL: on = (x & 7) == 0; break;
        case HS_FDIAGONAL: on = ((x - y) & 7) == 0; break;
        case HS_BDIAGONAL: on = ((x + y) & 7) == 0; break;
        case HS_CROSS: on = (y & 7) == 0 || (x & 7) == 0; break;
        default: on = ((x - y) & 7) == 0 || ((x + y) & 7) == 0; break;
        }
        if (on)
            return color;
        if (opaqueBk)
            return bk;
        return std::nullopt;
    }
};

struct DCState {
    DCAttr a;
    std::vector<DCAttr> saved;
};

// Surface, resolution, path and the rendering of primitives of one CDC.
struct Backend {
    explicit Backend(DCState* s) : st(s) {}
    ~Backend();

    DCState* st;
    std::shared_ptr<PixelBuffer> attached;  // attach(QImage*)
    QPaintDevice* device = nullptr;         // attachDevice
    std::unique_ptr<QPainter> painter;      // active on `device` only
    bool memoryDC = false;
    int dpiX = 96, dpiY = 96;

    bool inPath = false;    // recording between BeginPath and EndPath
    bool havePath = false;  // a finished path waits for Stroke/FillPath
    std::vector<POINT> pathPts;  // logical units
    std::vector<BYTE> pathTypes;

    DCAttr& a() { return st->a; }
    const DCAttr& a() const { return st->a; }

    PixelBuffer* surface() const;
    QRect deviceBounds() const;
    QRect clipRect() const;  // device pixels, within the bounds

    // Logical -> device, exact integers for integer results and doubles for curves.
    QPointF toDeviceF(double x, double y) const;
    CPoint toDevice(POINT p) const;
    // toDevice of each of the count points in, into out.
    void toDevice(const POINT* in, int count, CPoint* out) const;
    CPoint toLogical(POINT p) const;
    double scaleX() const;  // device pixels per logical unit (signed)
    double scaleY() const;

    ColorSrc brushSrc() const;
    ColorSrc penSrc() const;
    bool penNull() const;
    bool brushNull() const;
    // Device pixels per unit of pen widths and dash lengths (sizeUnit logical units).
    double penScale() const;
    // Whether the selected pen draws the one-pixel line (or, widened, a band of the
    // thin width).
    bool onePixelPen() const;
    double penDeviceWidth() const;  // 0 for one-pixel pens at the thin width 1

    // Path recording: true when the call was recorded instead of drawn.
    void pathMove(POINT p);
    void pathLine(POINT p);
    void pathBezier(POINT c1, POINT c2, POINT p);
    void pathClose();

    // Draws a figure with the pen (outline) and/or the brush (inside).
    void drawFigure(const Outline& o, bool stroke, bool fill);
    // Draws count separate lines ends[0]-ends[1], ends[2]-ends[3], ... (device
    // pixels) with the pen, each as a figure of its own: its own pass of the raster
    // operation and its own start of the dash pattern, its end pixel left out.
    void drawLines(const CPoint* ends, int count);
    // On a vector device: the lines ends[0]-ends[1], ends[2]-ends[3], ... (logical),
    // each stroked on its own at its unrounded device points.
    void paintLines(const POINT* ends, int count);
    // Whether drawLines writes the pixels of one-pixel lines itself, where a line
    // whose ends are the same pixel paints nothing.
    bool thinLines() const;
    void strokeCoverage(const Outline& o, Coverage& pen, Coverage& gap) const;
    void paint(const Coverage& cov, const ColorSrc& src, int rop);
    QPen qpen() const;
    QBrush qbrush() const;
};

}  // namespace zar::gdi
