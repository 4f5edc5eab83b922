// Drawing objects a device context selects: pens, brushes, fonts and bitmaps,
// with the style constants and stock objects the drawing code names. They are
// plain descriptions; a CDC copies a pen's, brush's or font's description when
// it is selected and shares a bitmap's pixels, so none of them needs Qt.
#pragma once

#include "platform/Types.h"

#include <memory>
#include <vector>

class CDC;
class QImage;
struct BITMAPINFO;

namespace zar::gdi {
struct PixelBuffer;  // pixels of a bitmap, defined in DC.cpp
}

// Pen styles: the low nibble is the dash style; end caps, joins and the
// geometric/cosmetic type are separate bit fields.
constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_DASHDOT = 3;
constexpr int PS_DASHDOTDOT = 4;
constexpr int PS_NULL = 5;
constexpr int PS_INSIDEFRAME = 6;
constexpr int PS_USERSTYLE = 7;
constexpr int PS_ALTERNATE = 8;
constexpr int PS_STYLE_MASK = 0x0000000F;
constexpr int PS_ENDCAP_ROUND = 0x00000000;
constexpr int PS_ENDCAP_SQUARE = 0x00000100;
constexpr int PS_ENDCAP_FLAT = 0x00000200;
constexpr int PS_ENDCAP_MASK = 0x00000F00;
constexpr int PS_JOIN_ROUND = 0x00000000;
constexpr int PS_JOIN_BEVEL = 0x00001000;
constexpr int PS_JOIN_MITER = 0x00002000;
constexpr int PS_JOIN_MASK = 0x0000F000;
constexpr int PS_COSMETIC = 0x00000000;
constexpr int PS_GEOMETRIC = 0x00010000;
constexpr int PS_TYPE_MASK = 0x000F0000;

// Hatch styles of CreateHatchBrush.
constexpr int HS_HORIZONTAL = 0;
constexpr int HS_VERTICAL = 1;
constexpr int HS_FDIAGONAL = 2;
constexpr int HS_BDIAGONAL = 3;
constexpr int HS_CROSS = 4;
constexpr int HS_DIAGCROSS = 5;

// Stock objects (SelectStockObject, CGdiObject::stockObject).
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int OEM_FIXED_FONT = 10;
constexpr int ANSI_FIXED_FONT = 11;
constexpr int ANSI_VAR_FONT = 12;
constexpr int SYSTEM_FONT = 13;
constexpr int DEVICE_DEFAULT_FONT = 14;
constexpr int SYSTEM_FIXED_FONT = 16;
constexpr int DEFAULT_GUI_FONT = 17;

// Font creation fields (LOGFONT).
constexpr int FW_DONTCARE = 0;
constexpr int FW_THIN = 100;
constexpr int FW_LIGHT = 300;
constexpr int FW_MEDIUM = 500;
constexpr int FW_SEMIBOLD = 600;
constexpr int FW_HEAVY = 900;
constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE SYMBOL_CHARSET = 2;
constexpr BYTE OUT_DEFAULT_PRECIS = 0;
constexpr BYTE OUT_STRING_PRECIS = 1;
constexpr BYTE OUT_CHARACTER_PRECIS = 2;
constexpr BYTE OUT_STROKE_PRECIS = 3;
constexpr BYTE OUT_TT_PRECIS = 4;
constexpr BYTE OUT_TT_ONLY_PRECIS = 7;
constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
constexpr BYTE CLIP_CHARACTER_PRECIS = 1;
constexpr BYTE CLIP_STROKE_PRECIS = 2;
constexpr BYTE DEFAULT_QUALITY = 0;
constexpr BYTE DRAFT_QUALITY = 1;
constexpr BYTE PROOF_QUALITY = 2;
constexpr BYTE NONANTIALIASED_QUALITY = 3;
constexpr BYTE ANTIALIASED_QUALITY = 4;
constexpr BYTE DEFAULT_PITCH = 0;
constexpr BYTE FIXED_PITCH = 1;
constexpr BYTE VARIABLE_PITCH = 2;
constexpr BYTE FF_DONTCARE = 0x00;
constexpr BYTE FF_ROMAN = 0x10;
constexpr BYTE FF_SWISS = 0x20;
constexpr BYTE FF_MODERN = 0x30;
constexpr BYTE FF_SCRIPT = 0x40;
constexpr BYTE FF_DECORATIVE = 0x50;

struct LOGPEN {
    UINT lopnStyle = PS_SOLID;
    POINT lopnWidth;  // x is the width; y unused
    COLORREF lopnColor = 0;
};

class CGdiObject {
public:
    enum class Kind { Pen, Brush, Font, Bitmap };

    virtual ~CGdiObject() = default;
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    Kind kind() const { return m_kind; }
    // Non-null once the object is created; the object itself serves as its handle.
    void* GetSafeHandle() const { return m_created ? const_cast<CGdiObject*>(this) : nullptr; }
    bool isCreated() const { return m_created; }
    bool isStock() const { return m_stock; }
    // Forgets the description; a stock object cannot be deleted (FALSE).
    BOOL DeleteObject();
    // Copies the description (LOGPEN, LOGBRUSH, LOGFONT or BITMAP) into buf of
    // size bytes; returns the bytes written, or the size needed when buf is null.
    virtual int GetObject(int size, void* buf) const = 0;

    // The shared stock object for one of the *_BRUSH, *_PEN, *_FONT indices; null for others.
    static CGdiObject* stockObject(int index);

protected:
    explicit CGdiObject(Kind k) : m_kind(k) {}
    virtual void clear() = 0;

    Kind m_kind;
    bool m_created = false;
    bool m_stock = false;
    friend struct StockObjects;
};

class CPen : public CGdiObject {
public:
    CPen() : CGdiObject(Kind::Pen) {}
    CPen(int style, int width, COLORREF color) : CPen() { CreatePen(style, width, color); }
    // A plain int colour (a literal 0 for black) must not pick the LOGBRUSH* form.
    CPen(int style, int width, int color) : CPen() { CreatePen(style, width, COLORREF(color)); }
    CPen(int style, int width, const LOGBRUSH* brush, int styleCount = 0, const DWORD* styles = nullptr) : CPen()
    {
        CreatePen(style, width, brush, styleCount, styles);
    }

    // A cosmetic pen; width 0 or 1 is the one-pixel line whatever the mapping.
    BOOL CreatePen(int style, int width, COLORREF color);
    BOOL CreatePen(int style, int width, int color) { return CreatePen(style, width, COLORREF(color)); }
    // An extended pen: PS_GEOMETRIC pens have a width in the DC's size units
    // (logical units unless CDC::SetSizeUnit says otherwise), end caps and joins;
    // PS_USERSTYLE takes styleCount dash/gap lengths (size units for geometric pens,
    // pixels for cosmetic ones).
    BOOL CreatePen(int style, int width, const LOGBRUSH* brush, int styleCount = 0, const DWORD* styles = nullptr);
    BOOL CreatePenIndirect(const LOGPEN* lp) { return CreatePen(int(lp->lopnStyle), lp->lopnWidth.x, lp->lopnColor); }
    int GetLogPen(LOGPEN* lp) const { return GetObject(int(sizeof(LOGPEN)), lp); }
    int GetObject(int size, void* buf) const override;

    int style() const { return m_style; }
    int width() const { return m_width; }
    COLORREF color() const { return m_brush.lbColor; }
    const LOGBRUSH& brush() const { return m_brush; }
    const std::vector<DWORD>& userStyle() const { return m_userStyle; }
    bool isGeometric() const { return (m_style & PS_TYPE_MASK) == PS_GEOMETRIC; }

protected:
    void clear() override;

private:
    int m_style = PS_SOLID;
    int m_width = 0;
    LOGBRUSH m_brush;
    std::vector<DWORD> m_userStyle;
    friend class CDC;
};

class CBrush : public CGdiObject {
public:
    CBrush() : CGdiObject(Kind::Brush) {}
    explicit CBrush(COLORREF color) : CBrush() { CreateSolidBrush(color); }
    CBrush(int hatch, COLORREF color) : CBrush() { CreateHatchBrush(hatch, color); }

    BOOL CreateSolidBrush(COLORREF color);
    BOOL CreateHatchBrush(int hatch, COLORREF color);
    BOOL CreateBrushIndirect(const LOGBRUSH* lb);
    int GetLogBrush(LOGBRUSH* lb) const { return GetObject(int(sizeof(LOGBRUSH)), lb); }
    int GetObject(int size, void* buf) const override;

    const LOGBRUSH& logBrush() const { return m_lb; }

protected:
    void clear() override;

private:
    LOGBRUSH m_lb;
};

class CFont : public CGdiObject {
public:
    CFont() : CGdiObject(Kind::Font) {}

    // Heights are logical units: below 0 the character (em) height, above 0 the
    // cell height (ascent + descent), 0 a default size. Escapement in tenths of a degree.
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                    BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                    BYTE quality, BYTE pitchAndFamily, const char* faceName);
    BOOL CreateFontIndirect(const LOGFONT* lf);
    // pointSize in tenths of a point; converted with the resolution of dc (96 dpi when null).
    BOOL CreatePointFont(int pointSize, const char* faceName, CDC* dc = nullptr);
    BOOL CreatePointFontIndirect(const LOGFONT* lf, CDC* dc = nullptr);
    int GetLogFont(LOGFONT* lf) const { return GetObject(int(sizeof(LOGFONT)), lf); }
    int GetObject(int size, void* buf) const override;

    const LOGFONT& logFont() const { return m_lf; }

protected:
    void clear() override;

private:
    LOGFONT m_lf;
};

// Pixels a memory DC draws into. A device-compatible bitmap is 32 bits per
// pixel, top-down; a DIB section keeps the caller-visible layout (24 or 32
// bits, bottom-up or top-down rows padded to 4 bytes) and is drawn in place.
class CBitmap : public CGdiObject {
public:
    CBitmap();
    ~CBitmap() override;

    // A 32-bit bitmap of w x h pixels, initially black. dc is only consulted for its resolution.
    BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
    // A bitmap of 24 or 32 bits per pixel (planes must be 1); bits, when given,
    // are top-down rows padded to 2 bytes (the device-bitmap layout).
    BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
    // A DIB section of the header's size (24 or 32 bits, BI_RGB); *bits receives
    // the pixel memory, owned by the bitmap and valid while it lives.
    BOOL CreateDIBSection(CDC* dc, const BITMAPINFO* bmi, UINT usage, void** bits);
    // A bitmap holding a copy of img (converted to 32 bits).
    BOOL fromImage(const QImage& img);

    int GetBitmap(BITMAP* bm) const { return GetObject(int(sizeof(BITMAP)), bm); }
    int GetObject(int size, void* buf) const override;
    CSize GetBitmapDimension() const;
    // Device-bitmap layout (top-down, rows padded to 2 bytes); return the bytes copied.
    DWORD GetBitmapBits(DWORD count, void* bits) const;
    DWORD SetBitmapBits(DWORD count, const void* bits);

    // The pixels as an image (rows in memory order: a bottom-up DIB section shows upside down). Null before creation.
    QImage* image() const;
    bool isBottomUp() const;
    const std::shared_ptr<zar::gdi::PixelBuffer>& buffer() const { return m_buf; }

protected:
    void clear() override;

private:
    std::shared_ptr<zar::gdi::PixelBuffer> m_buf;
    friend class CDC;
};
