// Device context: surfaces, selected objects, attributes, the logical-to-device
// mapping, saved states, clipping and direct pixel access. Drawing primitives
// are in DCDraw.cpp, text in DCText.cpp and block transfers in DCBlt.cpp.
#include "platform/DC.h"

#include "platform/DCPrivate.h"
#include "platform/Truncate.h"

#include <QPaintDevice>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <utility>

using namespace zar::gdi;

namespace {

// The system's default palette, indexed by PALETTEINDEX colours.
constexpr COLORREF kDefaultPalette[20] = {
    RGB(0, 0, 0),       RGB(128, 0, 0),     RGB(0, 128, 0),     RGB(128, 128, 0),   RGB(0, 0, 128),
    RGB(128, 0, 128),   RGB(0, 128, 128),   RGB(192, 192, 192), RGB(192, 220, 192), RGB(166, 202, 240),
    RGB(255, 251, 240), RGB(160, 160, 164), RGB(128, 128, 128), RGB(255, 0, 0),     RGB(0, 255, 0),
    RGB(255, 255, 0),   RGB(0, 0, 255),     RGB(255, 0, 255),   RGB(0, 255, 255),   RGB(255, 255, 255)};

// Holds the 1x1 bitmap that every CreateCompatibleDC call selects. It is a function-local static,
// so memory DCs share this one object and none of them may delete it.
CBitmap* stockBitmap()
{
    static CBitmap bmp;
    // The comma expression runs the creation once, on the first call, and yields true whatever the
    // creation returned.
    static bool made = (bmp.CreateCompatibleBitmap(nullptr, 1, 1), true);
    (void)made;
    return &bmp;
}

}  // namespace

COLORREF CDC::resolveColor(COLORREF c)
{
    // High byte 1 marks a palette index in the low 16 bits: 0x0100000D is entry 13, RGB(255, 0,
    // 0). Indices from 20 up fall back to entry 0, black. With another high byte the low 24 bits
    // are taken as the colour.
    const unsigned high = c >> 24;
    if (high == 0x01) {
        const unsigned i = c & 0xFFFF;
        return i < 20 ? kDefaultPalette[i] : kDefaultPalette[0];
    }
    return c & 0x00FFFFFF;
}

// ---- Backend basics ----------------------------------------------------------

Backend::~Backend()
{
    // The painter must be ended while its paint device still exists. The device is not owned, so
    // its owner has to keep it until the DC is detached or destroyed.
    if (painter && painter->isActive())
        painter->end();
}

// An attached image wins over the selected bitmap. Null means there are no pixels to address, and
// callers then go through the painter or give up. The returned pointer is borrowed and lasts only
// as long as that attachment or selection.
PixelBuffer* Backend::surface() const
{
    if (attached)
        return attached.get();
    if (memoryDC && st->a.bitmapBuf && st->a.bitmapBuf->img)
        return st->a.bitmapBuf.get();
    return nullptr;
}

// With neither pixels nor a device the rectangle is empty, so clipRect is empty too and every
// visibility test fails.
QRect Backend::deviceBounds() const
{
    if (PixelBuffer* b = surface())
        return QRect(0, 0, b->width(), b->height());
    if (device)
        return QRect(0, 0, device->width(), device->height());
    return QRect();
}

QRect Backend::clipRect() const
{
    // The stored clip may reach beyond the surface. Intersecting on each call keeps the result
    // within the present bounds, and the pixel functions rely on that before they address a row.
    QRect r = deviceBounds();
    if (st->a.hasClip)
        r = r.intersected(st->a.clip);
    return r;
}

// Device pixels per logical unit: MM_TWIPS at 96 dpi gives 96 / 1440. scaleY is negative in the
// fixed metric modes because their viewport extent is. The window extents must not be zero, which
// SetWindowExt ensures by refusing zeros.
double Backend::scaleX() const { return double(a().vExt.cx) / double(a().wExt.cx); }
double Backend::scaleY() const { return double(a().vExt.cy) / double(a().wExt.cy); }

// The fractional counterpart of toDevice: nothing is rounded or held in the int range, so results
// can lie between pixels or far outside the surface.
QPointF Backend::toDeviceF(double x, double y) const
{
    const DCAttr& s = a();
    if (s.mapMode == MM_TEXT)
        return QPointF(x - s.wOrg.x + s.vOrg.x, y - s.wOrg.y + s.vOrg.y);
    return QPointF((x - s.wOrg.x) * scaleX() + s.vOrg.x, (y - s.wOrg.y) * scaleY() + s.vOrg.y);
}

namespace {

// One axis of the mapping from the origin `from` with extent fromExt to the
// origin `to` with extent toExt, in 64 bits and held in the int range: coordinates
// beyond it (a far-off point projected by a zoomed-in view, a damaged camera) stay at
// its ends, as the line clipping holds far line ends, instead of wrapping round.
LONG mapAxis(LONG v, LONG from, LONG to, LONG fromExt, LONG toExt, bool identity)
{
    // Widening before the subtraction keeps the difference of two coordinates at opposite ends of
    // the 32-bit range from wrapping.
    const std::int64_t d = std::int64_t(v) - from;
    // With equal scales only the origins matter, so MM_TEXT avoids the floating-point division. In
    // the other case, 1440 twips at 96 dpi give 1440 * 96 / 1440 = 96 pixels.
    if (identity)
        return clampInt32(d + to);
    // Integer products first so that exact results stay exact.
    return roundInt32(double(d * toExt) / fromExt + to);
}

}  // namespace

CPoint Backend::toDevice(POINT p) const
{
    const DCAttr& s = a();
    const bool text = s.mapMode == MM_TEXT;
    return CPoint(mapAxis(p.x, s.wOrg.x, s.vOrg.x, s.wExt.cx, s.vExt.cx, text),
                  mapAxis(p.y, s.wOrg.y, s.vOrg.y, s.wExt.cy, s.vExt.cy, text));
}

// Must give the same pixels as the single-point overload. The attributes and mode are looked up
// once for the run, and flatten asks the compiler to inline the calls made in the loop. The caller
// provides room for count points in out.
[[gnu::flatten]] void Backend::toDevice(const POINT* in, int count, CPoint* out) const
{
    const DCAttr& s = a();
    const bool text = s.mapMode == MM_TEXT;
    for (int i = 0; i < count; ++i)
        out[i] = CPoint(mapAxis(in[i].x, s.wOrg.x, s.vOrg.x, s.wExt.cx, s.vExt.cx, text),
                        mapAxis(in[i].y, s.wOrg.y, s.vOrg.y, s.wExt.cy, s.vExt.cy, text));
}

// The same axis mapping with window and viewport exchanged, so here the viewport extents are the
// divisors and must not be zero. A round trip is not exact: at 96 dpi one pixel spans 15 twips,
// and positions between those steps are lost.
CPoint Backend::toLogical(POINT p) const
{
    const DCAttr& s = a();
    const bool text = s.mapMode == MM_TEXT;
    return CPoint(mapAxis(p.x, s.vOrg.x, s.wOrg.x, s.vExt.cx, s.wExt.cx, text),
                  mapAxis(p.y, s.vOrg.y, s.wOrg.y, s.vExt.cy, s.wExt.cy, text));
}

// ---- construction and surfaces ---------------------------------------------

CDC::CDC() : m_st(std::make_unique<DCState>()), m_be(std::make_unique<Backend>(m_st.get()))
{
    // The initialiser list depends on the member order in the header: m_st is built before m_be,
    // which keeps a pointer to it, and is destroyed after it.
    DCAttr& a = m_st->a;
    a.pen = static_cast<CPen*>(CGdiObject::stockObject(BLACK_PEN));
    a.brush = static_cast<CBrush*>(CGdiObject::stockObject(WHITE_BRUSH));
    a.font = static_cast<CFont*>(CGdiObject::stockObject(SYSTEM_FONT));
    a.penDesc.color = 0;
    // The descriptions are stored beside the object pointers, as the SelectObject overloads do, so
    // pointer and description must be updated together.
    a.brushDesc = a.brush->logBrush();
    a.fontDesc = a.font->logFont();
}

// Defined here because destroying the unique_ptr members needs the complete DCState and Backend
// types, which the header only declares.
CDC::~CDC() = default;

BOOL CDC::CreateCompatibleDC(CDC* dc)
{
    // An attached image would take precedence over the bitmap in surface(), so it has to go first.
    detach();
    m_be->memoryDC = true;
    // Only the resolution is taken over; the objects, colours and mapping of dc are not copied.
    if (dc) {
        m_be->dpiX = dc->m_be->dpiX;
        m_be->dpiY = dc->m_be->dpiY;
    }
    CBitmap* stock = stockBitmap();
    // The bitmap pointer is what SelectObject later hands back as the old object, while bitmapBuf
    // is what drawing reaches through surface(). Both are set together.
    m_st->a.bitmap = stock;
    m_st->a.bitmapBuf = stock->buffer();
    return TRUE;
}

BOOL CDC::DeleteDC()
{
    detach();
    m_be->memoryDC = false;
    m_st->a.bitmap = nullptr;
    m_st->a.bitmapBuf.reset();
    // Saved states hold bitmap selections as well, so they are dropped with the surface. Pen,
    // brush, font and mapping stay as they are.
    m_st->saved.clear();
    return TRUE;
}

void CDC::attach(QImage* img)
{
    // Detaching comes before the check, so a null or empty image still ends the previous
    // attachment.
    detach();
    if (!img || img->isNull())
        return;
    // The listed formats are drawn on as they are. Any other is converted within the caller's own
    // QImage, so the caller sees the new format afterwards.
    switch (img->format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGB888:
    case QImage::Format_BGR888:
        break;
    default:
        *img = img->convertToFormat(QImage::Format_RGB32);
    }
    auto buf = std::make_shared<PixelBuffer>();
    // The buffer points at the caller's image instead of copying it, so drawing shows up there
    // directly.
    buf->img = img;
    m_be->attached = std::move(buf);
    // Dots per metre to dots per inch: 11811 * 0.0254 = 299.9994, rounded to 300. An image without
    // a positive value counts as 96 dpi.
    m_be->dpiX = img->dotsPerMeterX() > 0 ? int(std::lround(img->dotsPerMeterX() * 0.0254)) : 96;
    m_be->dpiY = img->dotsPerMeterY() > 0 ? int(std::lround(img->dotsPerMeterY() * 0.0254)) : 96;
}

void CDC::attachDevice(QPaintDevice* device)
{
    detach();
    if (!device)
        return;
    m_be->device = device;
    m_be->dpiX = device->logicalDpiX();
    m_be->dpiY = device->logicalDpiY();
    m_be->painter = std::make_unique<QPainter>();
    // When the painter cannot start, painter and device are cleared together, so the DC does not
    // report a device it cannot paint on.
    if (!m_be->painter->begin(device)) {
        m_be->painter.reset();
        m_be->device = nullptr;
        return;
    }
    m_be->painter->setRenderHint(QPainter::Antialiasing, false);
}

void CDC::detach()
{
    // Ending comes before the painter and device are forgotten. The memory DC flag and the
    // selected bitmap are left alone, so a memory DC draws on its bitmap again after an image is
    // detached.
    if (m_be->painter && m_be->painter->isActive())
        m_be->painter->end();
    m_be->painter.reset();
    m_be->device = nullptr;
    m_be->attached.reset();
}

std::unique_ptr<CDC> CDC::fromImage(QImage& img)
{
    auto dc = std::make_unique<CDC>();
    dc->attach(&img);
    return dc;
}

QImage* CDC::image() const
{
    PixelBuffer* b = m_be->surface();
    return b ? b->img : nullptr;
}

QPaintDevice* CDC::paintDevice() const
{
    // The vector device comes first, otherwise the image, which is itself a QPaintDevice. The
    // result is null when there is neither.
    if (m_be->device)
        return m_be->device;
    return image();
}

void CDC::setResolution(int dpiX, int dpiY)
{
    if (dpiX <= 0 || dpiY <= 0)
        return;
    m_be->dpiX = dpiX;
    m_be->dpiY = dpiY;
    // The metric modes depend on the resolution: refresh their extents.
    const int mode = m_st->a.mapMode;
    // The fixed modes have consecutive numbers, 2 to 6. Going from 96 to 300 dpi in MM_LOMETRIC
    // changes the viewport extent from (96, -96) to (300, -300). The isotropic and anisotropic
    // modes keep the extents they have.
    if (mode >= MM_LOMETRIC && mode <= MM_TWIPS) {
        m_st->a.mapMode = MM_TEXT;
        SetMapMode(mode);
    }
}

int CDC::GetDeviceCaps(int index) const
{
    const QRect b = m_be->deviceBounds();
    switch (index) {
    case LOGPIXELSX: return m_be->dpiX;
    case LOGPIXELSY: return m_be->dpiY;
    case HORZRES:
    case PHYSICALWIDTH: return b.width();
    case VERTRES:
    case PHYSICALHEIGHT: return b.height();
    // Pixels to millimetres: 960 pixels at 96 dpi are 254 mm. The divisor stays positive because
    // setResolution refuses values of zero or less.
    case HORZSIZE: return int(std::lround(b.width() * 25.4 / m_be->dpiX));
    case VERTSIZE: return int(std::lround(b.height() * 25.4 / m_be->dpiY));
    // A fixed answer that does not follow the surface: a 3-byte RGB888 image reports 32 as well.
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case TECHNOLOGY: return m_be->device ? DT_RASPRINTER : DT_RASDISPLAY;
    case RASTERCAPS: return RC_BITBLT | RC_STRETCHBLT | RC_DI_BITMAP;
    case PHYSICALOFFSETX:
    case PHYSICALOFFSETY: return 0;
    default: return 0;
    }
}

// ---- objects ------------------------------------------------------------------

CPen* CDC::SelectObject(CPen* pen)
{
    if (!pen || !pen->isCreated())
        return nullptr;
    DCAttr& a = m_st->a;
    CPen* old = a.pen;
    a.pen = pen;
    // Style, width and colour are copied at selection time, so the state saved by SaveDC carries
    // them along with the pointer.
    PenDesc& d = a.penDesc;
    d.style = pen->style();
    d.width = pen->width();
    d.color = pen->color();
    d.geometric = pen->isGeometric();
    d.user = pen->userStyle();
    // A pen draws nothing if its style is PS_NULL or if it is geometric with a null brush. The
    // mask removes the type, cap and join bits, which would otherwise spoil the comparison.
    d.null = (d.style & PS_STYLE_MASK) == PS_NULL || (d.geometric && pen->brush().lbStyle == BS_NULL);
    return old;
}

CBrush* CDC::SelectObject(CBrush* brush)
{
    if (!brush || !brush->isCreated())
        return nullptr;
    CBrush* old = m_st->a.brush;
    m_st->a.brush = brush;
    m_st->a.brushDesc = brush->logBrush();
    return old;
}

CFont* CDC::SelectObject(CFont* font)
{
    if (!font || !font->isCreated())
        return nullptr;
    CFont* old = m_st->a.font;
    m_st->a.font = font;
    m_st->a.fontDesc = font->logFont();
    return old;
}

CBitmap* CDC::SelectObject(CBitmap* bmp)
{
    // Only a memory DC selects bitmaps.
    if (!bmp || !bmp->isCreated() || !m_be->memoryDC || !bmp->buffer())
        return nullptr;
    CBitmap* old = m_st->a.bitmap;
    m_st->a.bitmap = bmp;
    // Drawing follows this buffer, not the CBitmap pointer, so the selection takes effect here.
    m_st->a.bitmapBuf = bmp->buffer();
    m_st->a.hasClip = false;  // the clip region resets to the new surface
    return old;
}

CGdiObject* CDC::SelectObject(CGdiObject* obj)
{
    if (!obj)
        return nullptr;
    // Overloads are chosen at compile time, so a base pointer needs this dispatch. The
    // static_casts are unchecked and rely on kind() matching the object's real class.
    switch (obj->kind()) {
    case CGdiObject::Kind::Pen: return SelectObject(static_cast<CPen*>(obj));
    case CGdiObject::Kind::Brush: return SelectObject(static_cast<CBrush*>(obj));
    case CGdiObject::Kind::Font: return SelectObject(static_cast<CFont*>(obj));
    case CGdiObject::Kind::Bitmap: return SelectObject(static_cast<CBitmap*>(obj));
    }
    return nullptr;
}

CGdiObject* CDC::SelectStockObject(int index)
{
    return SelectObject(CGdiObject::stockObject(index));
}

CPen* CDC::GetCurrentPen() const { return m_st->a.pen; }
CBrush* CDC::GetCurrentBrush() const { return m_st->a.brush; }
CFont* CDC::GetCurrentFont() const { return m_st->a.font; }
CBitmap* CDC::GetCurrentBitmap() const { return m_st->a.bitmap; }

// ---- attributes ------------------------------------------------------------------

int CDC::SetROP2(int mode)
{
    const int old = m_st->a.rop;
    // A mode out of range is ignored, yet the current mode is still returned, so the result does
    // not show the refusal. The setters below that validate their mode return 0 instead, which is
    // not a valid value for them.
    if (mode >= R2_BLACK && mode <= R2_WHITE)
        m_st->a.rop = mode;
    return old;
}
int CDC::GetROP2() const { return m_st->a.rop; }

// Colours are stored unresolved, so a palette colour is returned by the getter just as it was set.
COLORREF CDC::SetTextColor(COLORREF c) { return std::exchange(m_st->a.textColor, c); }
COLORREF CDC::GetTextColor() const { return m_st->a.textColor; }
COLORREF CDC::SetBkColor(COLORREF c) { return std::exchange(m_st->a.bkColor, c); }
COLORREF CDC::GetBkColor() const { return m_st->a.bkColor; }

int CDC::SetBkMode(int mode)
{
    if (mode != TRANSPARENT && mode != OPAQUE)
        return 0;
    return std::exchange(m_st->a.bkMode, mode);
}
int CDC::GetBkMode() const { return m_st->a.bkMode; }
UINT CDC::SetTextAlign(UINT flags) { return std::exchange(m_st->a.textAlign, flags); }
UINT CDC::GetTextAlign() const { return m_st->a.textAlign; }

int CDC::SetPolyFillMode(int mode)
{
    if (mode != ALTERNATE && mode != WINDING)
        return 0;
    return std::exchange(m_st->a.polyFill, mode);
}
int CDC::GetPolyFillMode() const { return m_st->a.polyFill; }

int CDC::SetStretchBltMode(int mode)
{
    if (mode < BLACKONWHITE || mode > HALFTONE)
        return 0;
    return std::exchange(m_st->a.stretchMode, mode);
}
int CDC::GetStretchBltMode() const { return m_st->a.stretchMode; }

int CDC::SetArcDirection(int dir)
{
    if (dir != AD_COUNTERCLOCKWISE && dir != AD_CLOCKWISE)
        return 0;
    return std::exchange(m_st->a.arcDir, dir);
}
int CDC::GetArcDirection() const { return m_st->a.arcDir; }

// ---- mapping ------------------------------------------------------------------

int CDC::SetMapMode(int mode)
{
    if (mode < MM_TEXT || mode > MM_ANISOTROPIC)
        return 0;
    // The extents are computed from the resolution at the time of the call. The window and
    // viewport origins are not changed by a new mode.
    DCAttr& a = m_st->a;
    const int old = a.mapMode;
    a.mapMode = mode;
    // Logical units per inch of the fixed modes; y grows upwards in all of them.
    int perInch = 0;
    switch (mode) {
    // Point mapping skips the extents in MM_TEXT, but scaleX, scaleY and the SIZE conversions
    // still divide by them, so they have to be 1:1.
    case MM_TEXT: a.wExt = CSize(1, 1); a.vExt = CSize(1, 1); return old;
    // Tenths of a millimetre: 254 units make an inch, so at 96 dpi y = 254 maps to 96 pixels above
    // the origin.
    case MM_LOMETRIC: perInch = 254; break;
    case MM_HIMETRIC: perInch = 2540; break;
    case MM_LOENGLISH: perInch = 100; break;
    case MM_HIENGLISH: perInch = 1000; break;
    case MM_TWIPS: perInch = 1440; break;
    case MM_ISOTROPIC:
        // Starts from the metric extents when coming from a mode without its own.
        if (old == MM_TEXT) {
            a.wExt = CSize(254, 254);
            a.vExt = CSize(m_be->dpiX, -m_be->dpiY);
        }
        return old;
    case MM_ANISOTROPIC: return old;  // keeps the current extents
    default: return old;
    }
    a.wExt = CSize(perInch, perInch);
    // The negative y extent is what makes y grow upwards.
    a.vExt = CSize(m_be->dpiX, -m_be->dpiY);
    return old;
}
int CDC::GetMapMode() const { return m_st->a.mapMode; }

void CDC::SetSizeUnit(int n)
{
    if (n >= 1)
        m_st->a.sizeUnit = n;
}
int CDC::GetSizeUnit() const { return m_st->a.sizeUnit; }

void CDC::SetThinPenWidth(int n)
{
    if (n >= 1)
        m_st->a.thinWidth = n;
}
int CDC::GetThinPenWidth() const { return m_st->a.thinWidth; }

CPoint CDC::SetWindowOrg(int x, int y) { return std::exchange(m_st->a.wOrg, CPoint(x, y)); }
CPoint CDC::GetWindowOrg() const { return m_st->a.wOrg; }
// Moves the origin in logical units and returns the one before the move; OffsetViewportOrg does
// the same in device pixels.
CPoint CDC::OffsetWindowOrg(int dx, int dy)
{
    CPoint o = m_st->a.wOrg;
    m_st->a.wOrg = CPoint(o.x + dx, o.y + dy);
    return o;
}
CPoint CDC::SetViewportOrg(int x, int y) { return std::exchange(m_st->a.vOrg, CPoint(x, y)); }
CPoint CDC::GetViewportOrg() const { return m_st->a.vOrg; }
CPoint CDC::OffsetViewportOrg(int dx, int dy)
{
    CPoint o = m_st->a.vOrg;
    m_st->a.vOrg = CPoint(o.x + dx, o.y + dy);
    return o;
}

namespace {

// Isotropic mode: shrink one viewport extent so both axes have the same scale magnitude.
void makeIsotropic(DCAttr& a)
{
    // The axis with the larger scale is reduced and its sign kept. Window (100, 100) with viewport
    // (200, 100) has scales 2 and 1, so the viewport becomes (100, 100).
    const double sx = std::abs(double(a.vExt.cx) / a.wExt.cx);
    const double sy = std::abs(double(a.vExt.cy) / a.wExt.cy);
    if (sx < sy)
        a.vExt.cy = LONG((a.vExt.cy < 0 ? -1 : 1) * std::lround(std::abs(a.wExt.cy) * sx));
    else if (sy < sx)
        a.vExt.cx = LONG((a.vExt.cx < 0 ? -1 : 1) * std::lround(std::abs(a.wExt.cx) * sy));
    // Rounding can reach zero: window (1000, 1) with viewport (1, 1) gives cy = lround(0.001) = 0.
    // It is raised to 1 because toLogical divides by it.
    if (a.vExt.cx == 0) a.vExt.cx = 1;
    if (a.vExt.cy == 0) a.vExt.cy = 1;
}

}  // namespace

CSize CDC::SetWindowExt(int cx, int cy)
{
    DCAttr& a = m_st->a;
    CSize old = a.wExt;
    // Zero is refused because the mappings divide by the extents.
    if ((a.mapMode != MM_ISOTROPIC && a.mapMode != MM_ANISOTROPIC) || cx == 0 || cy == 0)
        return old;
    a.wExt = CSize(cx, cy);
    // In isotropic mode this can shrink the viewport, and a later call does not grow it back. Set
    // the window extent first and the viewport extent after it, so that the fit starts from the
    // full requested viewport.
    if (a.mapMode == MM_ISOTROPIC)
        makeIsotropic(a);
    return old;
}
CSize CDC::GetWindowExt() const { return m_st->a.wExt; }

CSize CDC::SetViewportExt(int cx, int cy)
{
    DCAttr& a = m_st->a;
    CSize old = a.vExt;
    if ((a.mapMode != MM_ISOTROPIC && a.mapMode != MM_ANISOTROPIC) || cx == 0 || cy == 0)
        return old;
    a.vExt = CSize(cx, cy);
    if (a.mapMode == MM_ISOTROPIC)
        makeIsotropic(a);
    return old;
}
CSize CDC::GetViewportExt() const { return m_st->a.vExt; }

void CDC::LPtoDP(POINT* pts, int count) const
{
    for (int i = 0; pts && i < count; ++i)
        pts[i] = m_be->toDevice(pts[i]);
}

void CDC::LPtoDP(RECT* r) const
{
    if (!r) return;
    // The corners are mapped separately and not put in order. Where y grows upwards, top can end
    // up greater than bottom, so callers that need an ordered rectangle normalise it.
    CPoint a = m_be->toDevice(POINT{r->left, r->top});
    CPoint b = m_be->toDevice(POINT{r->right, r->bottom});
    *r = RECT{a.x, a.y, b.x, b.y};
}

void CDC::LPtoDP(SIZE* s) const
{
    if (!s) return;
    const DCAttr& a = m_st->a;
    // A size has no position, so the origins play no part. The absolute scale keeps the sign of
    // the input: in MM_LOMETRIC at 96 dpi, 254 becomes 96 and -254 becomes -96.
    s->cx = roundInt32(double(s->cx) * std::abs(double(a.vExt.cx) / a.wExt.cx));
    s->cy = roundInt32(double(s->cy) * std::abs(double(a.vExt.cy) / a.wExt.cy));
}

void CDC::DPtoLP(POINT* pts, int count) const
{
    for (int i = 0; pts && i < count; ++i)
        pts[i] = m_be->toLogical(pts[i]);
}

void CDC::DPtoLP(RECT* r) const
{
    if (!r) return;
    CPoint a = m_be->toLogical(POINT{r->left, r->top});
    CPoint b = m_be->toLogical(POINT{r->right, r->bottom});
    *r = RECT{a.x, a.y, b.x, b.y};
}

void CDC::DPtoLP(SIZE* s) const
{
    if (!s) return;
    const DCAttr& a = m_st->a;
    s->cx = roundInt32(double(s->cx) * std::abs(double(a.wExt.cx) / a.vExt.cx));
    s->cy = roundInt32(double(s->cy) * std::abs(double(a.wExt.cy) / a.vExt.cy));
}

// ---- saved states ------------------------------------------------------------------

int CDC::SaveDC()
{
    // The whole attribute block is copied, and the new stack depth serves as the 1-based level.
    m_st->saved.push_back(m_st->a);
    return int(m_st->saved.size());
}

BOOL CDC::RestoreDC(int level)
{
    auto& saved = m_st->saved;
    const int n = int(saved.size());
    // After three saves, -1 means level 3 and -3 means level 1. Level 0 and -4 both give a target
    // of 0 and are refused without changing anything.
    const int target = level < 0 ? n + 1 + level : level;  // -1: the last save
    if (target < 1 || target > n)
        return FALSE;
    m_st->a = saved[std::size_t(target - 1)];
    // The restored level and those above it are discarded, so a level can be restored once. The
    // copy has to come before this.
    saved.resize(std::size_t(target - 1));
    return TRUE;
}

// ---- clipping ------------------------------------------------------------------

int CDC::GetClipBox(RECT* r) const
{
    const QRect c = m_be->clipRect();
    // Without a rectangle to fill, the call only tells whether anything is visible.
    if (!r)
        return c.isEmpty() ? NULLREGION : SIMPLEREGION;
    if (c.isEmpty()) {
        *r = RECT{};
        return NULLREGION;
    }
    // Device rectangle back to logical units, normalised.
    CRect lr(c.left(), c.top(), c.right() + 1, c.bottom() + 1);
    // QRect's right and bottom are the last pixels inside, hence the + 1 for exclusive edges: a
    // surface 100 wide ends at 99 and gives 100. Normalising afterwards handles modes that flip an
    // axis.
    DPtoLP(&lr);
    lr.NormalizeRect();
    *r = lr;
    return SIMPLEREGION;
}

int CDC::IntersectClipRect(int l, int t, int r, int b)
{
    CRect d(l, t, r, b);
    // The clip is kept in device pixels, so later changes of the mapping do not move it.
    LPtoDP(&d);
    d.NormalizeRect();
    const QRect q(d.left, d.top, d.Width(), d.Height());
    DCAttr& a = m_st->a;
    a.clip = a.hasClip ? a.clip.intersected(q) : q;
    // An empty intersection must remain a clip that hides everything, so hasClip is still set
    // below. Clearing it would make the whole surface visible.
    if (a.clip.isEmpty())
        a.clip = QRect(0, 0, 0, 0);
    a.hasClip = true;
    // The result also takes the surface into account: a clip lying wholly outside it gives
    // NULLREGION.
    return m_be->clipRect().isEmpty() ? NULLREGION : SIMPLEREGION;
}

int CDC::SelectClipRgn(std::nullptr_t)
{
    m_st->a.hasClip = false;
    return SIMPLEREGION;
}

BOOL CDC::PtVisible(int x, int y) const
{
    CPoint d = m_be->toDevice(POINT{x, y});
    return m_be->clipRect().contains(d.x, d.y);
}

// ---- pixels ------------------------------------------------------------------

COLORREF CDC::SetPixel(int x, int y, COLORREF c)
{
    // Returns the resolved colour rather than reading the pixel back.
    return SetPixelV(x, y, c) ? resolveColor(c) : CLR_INVALID;
}

BOOL CDC::SetPixelV(int x, int y, COLORREF c)
{
    const CPoint d = m_be->toDevice(POINT{x, y});
    if (PixelBuffer* b = m_be->surface()) {
        // This is also the bounds check for the memory access below, since clipRect lies within
        // the surface. It must stay ahead of row().
        if (!m_be->clipRect().contains(d.x, d.y))
            return FALSE;
        // The pixel is written directly, without the SetROP2 mode.
        writePixel(b->row(d.y), d.x, b->bytesPerPixel(), isRgb888(b->img->format()), resolveColor(c));
        return TRUE;
    }
    if (m_be->painter) {
        const COLORREF r = resolveColor(c);
        // On a vector device the pixel becomes a filled square of one device unit.
        m_be->painter->fillRect(QRect(d.x, d.y, 1, 1), QColor(GetRValue(r), GetGValue(r), GetBValue(r)));
        return TRUE;
    }
    return FALSE;
}

COLORREF CDC::GetPixel(int x, int y) const
{
    PixelBuffer* b = m_be->surface();
    if (!b)
        return CLR_INVALID;
    const CPoint d = m_be->toDevice(POINT{x, y});
    // Pixels hidden by the clip read as CLR_INVALID even though they exist on the surface; the
    // test also guards the row access.
    if (!m_be->clipRect().contains(d.x, d.y))
        return CLR_INVALID;
    return readPixel(b->crow(d.y), d.x, b->bytesPerPixel(), isRgb888(b->img->format()));
}
