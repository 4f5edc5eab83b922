// The device context every figure draws on. On an image (a memory DC's bitmap or
// an attached QImage) it rasterises exactly like the classic GDI: one-pixel
// lines by Bresenham without their end pixel, no antialiasing, and every
// primitive touching each pixel once through the raster operation (SetROP2),
// so a shape drawn twice in R2_NOTXORPEN vanishes. On any other paint device
// (a printer or PDF page) it draws vectors through QPainter in copy mode.
#pragma once

#include "platform/Dib.h"
#include "platform/Gdi.h"
#include "platform/String.h"
#include "platform/Types.h"

#include <memory>
#include <vector>

class QImage;
class QPaintDevice;

// Raster operations of SetROP2 (pen/brush P, destination D).
constexpr int R2_BLACK = 1;        // 0
constexpr int R2_NOTMERGEPEN = 2;  // ~(P | D)
constexpr int R2_MASKNOTPEN = 3;   // ~P & D
constexpr int R2_NOTCOPYPEN = 4;   // ~P
constexpr int R2_MASKPENNOT = 5;   // P & ~D
constexpr int R2_NOT = 6;          // ~D
constexpr int R2_XORPEN = 7;       // P ^ D
constexpr int R2_NOTMASKPEN = 8;   // ~(P & D)
constexpr int R2_MASKPEN = 9;      // P & D
constexpr int R2_NOTXORPEN = 10;   // ~(P ^ D)
constexpr int R2_NOP = 11;         // D
constexpr int R2_MERGENOTPEN = 12; // ~P | D
constexpr int R2_COPYPEN = 13;     // P
constexpr int R2_MERGEPENNOT = 14; // P | ~D
constexpr int R2_MERGEPEN = 15;    // P | D
constexpr int R2_WHITE = 16;       // 1

// Raster operations of BitBlt/StretchBlt/PatBlt (source S, pattern P, destination D).
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD SRCPAINT = 0x00EE0086;
constexpr DWORD SRCAND = 0x008800C6;
constexpr DWORD SRCINVERT = 0x00660046;
constexpr DWORD SRCERASE = 0x00440328;
constexpr DWORD NOTSRCCOPY = 0x00330008;
constexpr DWORD NOTSRCERASE = 0x001100A6;
constexpr DWORD MERGEPAINT = 0x00BB0226;
constexpr DWORD PATCOPY = 0x00F00021;
constexpr DWORD PATINVERT = 0x005A0049;
constexpr DWORD DSTINVERT = 0x00550009;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;

// Mapping modes.
constexpr int MM_TEXT = 1;
constexpr int MM_LOMETRIC = 2;
constexpr int MM_HIMETRIC = 3;
constexpr int MM_LOENGLISH = 4;
constexpr int MM_HIENGLISH = 5;
constexpr int MM_TWIPS = 6;
constexpr int MM_ISOTROPIC = 7;
constexpr int MM_ANISOTROPIC = 8;

// Background modes.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// Polygon fill modes.
constexpr int ALTERNATE = 1;
constexpr int WINDING = 2;

// Stretch modes (StretchBlt always samples the nearest pixel).
constexpr int BLACKONWHITE = 1;
constexpr int WHITEONBLACK = 2;
constexpr int COLORONCOLOR = 3;
constexpr int HALFTONE = 4;

// Text alignment (SetTextAlign).
constexpr UINT TA_NOUPDATECP = 0;
constexpr UINT TA_UPDATECP = 1;
constexpr UINT TA_LEFT = 0;
constexpr UINT TA_RIGHT = 2;
constexpr UINT TA_CENTER = 6;
constexpr UINT TA_TOP = 0;
constexpr UINT TA_BOTTOM = 8;
constexpr UINT TA_BASELINE = 24;

// DrawText formats.
constexpr UINT DT_TOP = 0x0000;
constexpr UINT DT_LEFT = 0x0000;
constexpr UINT DT_CENTER = 0x0001;
constexpr UINT DT_RIGHT = 0x0002;
constexpr UINT DT_VCENTER = 0x0004;
constexpr UINT DT_BOTTOM = 0x0008;
constexpr UINT DT_WORDBREAK = 0x0010;
constexpr UINT DT_SINGLELINE = 0x0020;
constexpr UINT DT_EXPANDTABS = 0x0040;
constexpr UINT DT_NOCLIP = 0x0100;
constexpr UINT DT_CALCRECT = 0x0400;
constexpr UINT DT_NOPREFIX = 0x0800;

// ExtTextOut options.
constexpr UINT ETO_OPAQUE = 0x0002;
constexpr UINT ETO_CLIPPED = 0x0004;

// Path point types (GetPath).
constexpr BYTE PT_CLOSEFIGURE = 0x01;
constexpr BYTE PT_LINETO = 0x02;
constexpr BYTE PT_BEZIERTO = 0x04;
constexpr BYTE PT_MOVETO = 0x06;

// Arc directions.
constexpr int AD_COUNTERCLOCKWISE = 1;
constexpr int AD_CLOCKWISE = 2;

// Region results of the clip functions.
constexpr int ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;

// GetDeviceCaps indices.
constexpr int HORZSIZE = 4;    // width in millimetres
constexpr int VERTSIZE = 6;    // height in millimetres
constexpr int HORZRES = 8;     // width in pixels
constexpr int VERTRES = 10;    // height in pixels
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int NUMCOLORS = 24;
constexpr int TECHNOLOGY = 2;
constexpr int RASTERCAPS = 38;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr int PHYSICALWIDTH = 110;
constexpr int PHYSICALHEIGHT = 111;
constexpr int PHYSICALOFFSETX = 112;
constexpr int PHYSICALOFFSETY = 113;
constexpr int DT_RASDISPLAY = 1;
constexpr int DT_RASPRINTER = 2;
constexpr int RC_BITBLT = 0x0001;
constexpr int RC_STRETCHBLT = 0x0800;
constexpr int RC_DI_BITMAP = 0x0080;

struct TEXTMETRIC {
    LONG tmHeight = 0;  // ascent + descent
    LONG tmAscent = 0;
    LONG tmDescent = 0;
    LONG tmInternalLeading = 0;  // tmHeight minus the em height
    LONG tmExternalLeading = 0;
    LONG tmAveCharWidth = 0;
    LONG tmMaxCharWidth = 0;
    LONG tmWeight = 0;
    LONG tmOverhang = 0;
    LONG tmDigitizedAspectX = 0;
    LONG tmDigitizedAspectY = 0;
    char tmFirstChar = 0;
    char tmLastChar = 0;
    char tmDefaultChar = 0;
    char tmBreakChar = 0;
    BYTE tmItalic = 0;
    BYTE tmUnderlined = 0;
    BYTE tmStruckOut = 0;
    BYTE tmPitchAndFamily = 0;
    BYTE tmCharSet = 0;
};

namespace zar::gdi {
struct DCState;
struct Backend;
}

class CDC {
public:
    // A DC without a surface: drawing does nothing until CreateCompatibleDC or attach.
    CDC();
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // ---- surfaces -------------------------------------------------------
    // Makes this a memory DC (a 1x1 stock bitmap selected) with the resolution of dc (96 dpi when null).
    BOOL CreateCompatibleDC(CDC* dc);
    BOOL DeleteDC();
    // Draws into img (not owned; it must outlive the DC or be detached). Formats
    // other than RGB32/ARGB32/ARGB32_Premultiplied/RGB888/BGR888 are converted in place to RGB32.
    void attach(QImage* img);
    // Draws vectors on any paint device (printer, PDF page) through QPainter; the
    // resolution is taken from the device. Pixel reads give CLR_INVALID there.
    void attachDevice(QPaintDevice* device);
    void detach();
    static std::unique_ptr<CDC> fromImage(QImage& img);

    // The image drawn on: the attached image or the selected bitmap's; null on a vector device.
    QImage* image() const;
    QPaintDevice* paintDevice() const;
    // Device resolution used by the metric mapping modes and point fonts (default 96).
    void setResolution(int dpiX, int dpiY);
    int GetDeviceCaps(int index) const;

    // ---- objects --------------------------------------------------------
    // Return the object selected before, or null when obj is null or not created.
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    CFont* SelectObject(CFont* font);
    CBitmap* SelectObject(CBitmap* bmp);
    CGdiObject* SelectObject(CGdiObject* obj);
    CGdiObject* SelectStockObject(int index);
    CPen* GetCurrentPen() const;
    CBrush* GetCurrentBrush() const;
    CFont* GetCurrentFont() const;
    CBitmap* GetCurrentBitmap() const;

    // ---- attributes -----------------------------------------------------
    int SetROP2(int mode);
    int GetROP2() const;
    COLORREF SetTextColor(COLORREF c);
    COLORREF GetTextColor() const;
    COLORREF SetBkColor(COLORREF c);
    COLORREF GetBkColor() const;
    int SetBkMode(int mode);
    int GetBkMode() const;
    UINT SetTextAlign(UINT flags);
    UINT GetTextAlign() const;
    int SetPolyFillMode(int mode);
    int GetPolyFillMode() const;
    int SetStretchBltMode(int mode);
    int GetStretchBltMode() const;
    int SetArcDirection(int dir);
    int GetArcDirection() const;
    // The palette colours (high byte 1 or 2) resolved to plain RGB.
    static COLORREF resolveColor(COLORREF c);

    // ---- mapping (logical units -> device pixels) -----------------------
    int SetMapMode(int mode);
    int GetMapMode() const;
    CPoint SetWindowOrg(int x, int y);
    CPoint SetWindowOrg(POINT p) { return SetWindowOrg(p.x, p.y); }
    CPoint GetWindowOrg() const;
    CPoint OffsetWindowOrg(int dx, int dy);
    CPoint SetViewportOrg(int x, int y);
    CPoint SetViewportOrg(POINT p) { return SetViewportOrg(p.x, p.y); }
    CPoint GetViewportOrg() const;
    CPoint OffsetViewportOrg(int dx, int dy);
    // Only in MM_ISOTROPIC and MM_ANISOTROPIC; otherwise ignored and the old extent returned.
    CSize SetWindowExt(int cx, int cy);
    CSize SetWindowExt(SIZE s) { return SetWindowExt(s.cx, s.cy); }
    CSize GetWindowExt() const;
    CSize SetViewportExt(int cx, int cy);
    CSize SetViewportExt(SIZE s) { return SetViewportExt(s.cx, s.cy); }
    CSize GetViewportExt() const;
    // Pen widths and dash lengths count in units of n logical units (1 at first): a
    // drawing mapped onto a finer logical unit than the one its pens are given in
    // keeps its pens. Saved and restored with the mapping.
    void SetSizeUnit(int n);
    int GetSizeUnit() const;
    // One-pixel pens (cosmetic pens, and geometric ones that map to less than a pixel
    // and a half) cover n device pixels (1 at first): a picture drawn at a finer
    // resolution than the one its thin lines are meant for keeps their width on
    // paper. Their dashes grow with them. Saved and restored with the mapping.
    void SetThinPenWidth(int n);
    int GetThinPenWidth() const;
    void LPtoDP(POINT* pts, int count = 1) const;
    void LPtoDP(RECT* r) const;
    void LPtoDP(SIZE* s) const;  // magnitudes only, signs kept
    void DPtoLP(POINT* pts, int count = 1) const;
    void DPtoLP(RECT* r) const;
    void DPtoLP(SIZE* s) const;

    // ---- state ----------------------------------------------------------
    // Saves objects, colours, modes, mapping, clip and current position; returns the level (1, 2, ...).
    int SaveDC();
    // level > 0 restores that saved level, level < 0 the level that many saves back.
    BOOL RestoreDC(int level);

    // ---- clipping (logical units in, device rectangle kept) -------------
    int GetClipBox(RECT* r) const;
    int IntersectClipRect(int l, int t, int r, int b);
    int IntersectClipRect(const RECT& r) { return IntersectClipRect(r.left, r.top, r.right, r.bottom); }
    // Clears the clip back to the whole surface (SelectClipRgn(NULL)).
    int SelectClipRgn(std::nullptr_t);
    BOOL PtVisible(int x, int y) const;

    // ---- lines and curves -----------------------------------------------
    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
    // Draws from the current position, leaving its end pixel unpainted.
    BOOL LineTo(int x, int y);
    BOOL LineTo(POINT p) { return LineTo(p.x, p.y); }
    CPoint GetCurrentPosition() const;
    BOOL Polyline(const POINT* pts, int count);
    BOOL PolylineTo(const POINT* pts, int count);
    BOOL PolyPolyline(const POINT* pts, const DWORD* counts, int polys);
    // Separate lines pts[0]-pts[1], pts[2]-pts[3], ... (count even), painting exactly
    // the pixels of a MoveTo and LineTo for each pair in turn (in R2_NOTXORPEN a
    // pixel two lines share is mixed twice); the current position ends at the last point.
    BOOL LineSegments(const POINT* pts, int count);
    // The count - 1 lines pts[0]-pts[1], pts[1]-pts[2], ..., each painting exactly
    // what LineSegments paints for the pair; the current position ends at the last point.
    BOOL SegmentChain(const POINT* pts, int count);
    // Whether SegmentChain draws with a one-pixel pen onto pixels of its own (no path
    // recorded, no vector device), where a chain can be drawn from its pixels.
    bool ThinChain() const;
    // The device pixels of the chain pts (logical), each one that repeats the pixel
    // before it left out (out is replaced): the ends of the lines SegmentChain draws
    // where ThinChain holds.
    void ChainPixels(const POINT* pts, int count, std::vector<CPoint>& out) const;
    // The device pixel of each of the count logical points pts, repeats kept.
    void DevicePixels(const POINT* pts, int count, CPoint* out) const;
    // Where ThinChain holds, the lines between consecutive device pixels of a chain
    // (as ChainPixels gives them), painting what SegmentChain paints for the chain;
    // the current position ends at last (logical). FALSE where ThinChain does not hold.
    BOOL DrawChainPixels(const CPoint* pixels, int count, POINT last);
    // Cubic Beziers: 1 + 3k points (PolyBezierTo: 3k from the current position).
    BOOL PolyBezier(const POINT* pts, int count);
    BOOL PolyBezierTo(const POINT* pts, int count);
    // Elliptic arc of the box (x1,y1)-(x2,y2) from the ray to (x3,y3) to the ray to (x4,y4), counterclockwise.
    BOOL Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    BOOL Arc(const RECT* r, POINT start, POINT end) { return Arc(r->left, r->top, r->right, r->bottom, start.x, start.y, end.x, end.y); }
    BOOL ArcTo(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    BOOL AngleArc(int x, int y, int radius, float startAngle, float sweepAngle);

    // ---- filled shapes (outline with the pen, inside with the brush) ----
    BOOL Polygon(const POINT* pts, int count);
    BOOL PolyPolygon(const POINT* pts, const int* counts, int polys);
    BOOL Rectangle(int l, int t, int r, int b);
    BOOL Rectangle(const RECT* r) { return Rectangle(r->left, r->top, r->right, r->bottom); }
    BOOL Rectangle(const RECT& r) { return Rectangle(r.left, r.top, r.right, r.bottom); }
    BOOL RoundRect(int l, int t, int r, int b, int w, int h);
    BOOL Ellipse(int l, int t, int r, int b);
    BOOL Ellipse(const RECT* r) { return Ellipse(r->left, r->top, r->right, r->bottom); }
    BOOL Ellipse(const RECT& r) { return Ellipse(r.left, r.top, r.right, r.bottom); }
    BOOL Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    BOOL Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    // Brush only, no outline; right and bottom edges excluded. FillRect ignores the ROP (copies).
    void FillRect(const RECT* r, CBrush* brush);
    void FillSolidRect(const RECT* r, COLORREF c);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF c);
    void FrameRect(const RECT* r, CBrush* brush);
    void InvertRect(const RECT* r);
    BOOL PatBlt(int x, int y, int w, int h, DWORD rop);

    // ---- paths (recorded in logical units) ------------------------------
    BOOL BeginPath();
    BOOL EndPath();
    BOOL AbortPath();
    BOOL CloseFigure();
    BOOL FlattenPath();
    BOOL StrokePath();
    BOOL FillPath();
    BOOL StrokeAndFillPath();
    // With n 0 (or null buffers) returns the point count; otherwise copies up to n
    // points (logical units) and types and returns the count, -1 when n is too small or no path is closed.
    int GetPath(POINT* pts, BYTE* types, int n) const;

    // ---- pixels (logical coordinates; direct image memory) --------------
    // Return the colour set, CLR_INVALID outside the surface.
    COLORREF SetPixel(int x, int y, COLORREF c);
    COLORREF SetPixel(POINT p, COLORREF c) { return SetPixel(p.x, p.y, c); }
    BOOL SetPixelV(int x, int y, COLORREF c);
    BOOL SetPixelV(POINT p, COLORREF c) { return SetPixelV(p.x, p.y, c); }
    COLORREF GetPixel(int x, int y) const;
    COLORREF GetPixel(POINT p) const { return GetPixel(p.x, p.y); }

    // ---- pixel rows (device pixels; direct image memory), DCRows.cpp ------
    // One device row of a 32-bit surface, for code that colours whole runs of
    // pixels: words[x] is device column x as 0xAARRGGBB (what GetPixel reads as
    // 0x00BBGGRR), and only columns x0 .. x1 - 1 (the clip) may be read or written.
    // A word written keeps alpha 0xFF, as SetPixelV writes it.
    struct PixelRow {
        std::uint32_t* words = nullptr;
        int x0 = 0;
        int x1 = 0;
    };
    // False (and row left empty) on a vector device, a surface of another pixel size
    // or a row outside the clip: the caller then goes pixel by pixel.
    bool pixelRow(int deviceY, PixelRow& row);

    // ---- text (CString bytes shown as Latin-1) ---------------------------
    BOOL TextOut(int x, int y, const CString& s);
    BOOL TextOut(int x, int y, const char* s, int count) { return TextOut(x, y, CString(s, count)); }
    BOOL ExtTextOut(int x, int y, UINT options, const RECT* r, const CString& s, const int* dx = nullptr);
    // Returns the height of the text (logical units); DT_CALCRECT only measures into r.
    int DrawText(const CString& s, RECT* r, UINT format);
    int DrawText(const char* s, int count, RECT* r, UINT format);
    CSize GetTextExtent(const CString& s) const;
    CSize GetTextExtent(const char* s, int count) const { return GetTextExtent(CString(s, count)); }
    CSize GetOutputTextExtent(const CString& s) const { return GetTextExtent(s); }
    BOOL GetTextMetrics(TEXTMETRIC* tm) const;
    BOOL GetCharWidth(UINT first, UINT last, int* widths) const;
    int GetTextFace(int count, char* face) const;

    // ---- bitmaps ---------------------------------------------------------
    BOOL BitBlt(int x, int y, int w, int h, CDC* src, int xs, int ys, DWORD rop);
    BOOL StretchBlt(int x, int y, int w, int h, CDC* src, int xs, int ys, int ws, int hs, DWORD rop);

private:
    std::unique_ptr<zar::gdi::DCState> m_st;
    std::unique_ptr<zar::gdi::Backend> m_be;
    friend struct zar::gdi::Backend;
};
