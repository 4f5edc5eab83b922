// Pens, brushes, fonts and bitmaps: their descriptions, the stock objects, and
// the pixel buffers of bitmaps with the DIB copies in and out of them.
#include "platform/Gdi.h"

#include "platform/DC.h"
#include "platform/DCPrivate.h"
#include "platform/Dib.h"
#include "platform/Truncate.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

using zar::gdi::PixelBuffer;

// ---- CGdiObject --------------------------------------------------------

BOOL CGdiObject::DeleteObject()
{
    // Stock objects are shared by all callers of stockObject, so they refuse deletion. For others,
    // resetting m_created is what lets a Create call succeed again on the same object.
    if (m_stock || !m_created)
        return FALSE;
    clear();
    m_created = false;
    return TRUE;
}

namespace {

// Shared tail of the GetObject methods. A null buffer asks for the size needed; otherwise at most
// size bytes are copied, so a caller with a smaller structure gets its leading fields, and a size
// of zero or less copies nothing.
int copyOut(const void* src, int srcSize, int size, void* buf)
{
    if (!buf)
        return srcSize;
    int n = std::min(size, srcSize);
    if (n <= 0)
        return 0;
    std::memcpy(buf, src, std::size_t(n));
    return n;
}

LOGFONT makeLogFont(int height, int weight, const char* face)
{
    LOGFONT lf;
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfCharSet = DEFAULT_CHARSET;
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return lf;
}

}  // namespace

// The one set of stock objects. Each array is laid out in the order of the stock indices, so that
// stockObject finds an object by subtracting the first index of its group; reordering the creation
// calls would hand out the wrong objects.
struct StockObjects {
    CBrush brushes[6];
    CPen pens[3];
    CFont fonts[8];  // indices 10..17

    StockObjects()
    {
        const COLORREF grey[5] = {RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128), RGB(64, 64, 64), 0};
        for (int i = 0; i < 5; ++i)
            brushes[i].CreateSolidBrush(grey[i]);
        // The hollow brush comes last, at the place of NULL_BRUSH, after the five solid ones from
        // white to black.
        LOGBRUSH hollow;
        hollow.lbStyle = BS_NULL;
        brushes[5].CreateBrushIndirect(&hollow);
        pens[0].CreatePen(PS_SOLID, 0, RGB(255, 255, 255));
        pens[1].CreatePen(PS_SOLID, 0, 0);
        pens[2].CreatePen(PS_NULL, 0, 0);
        LOGFONT fixed = makeLogFont(16, FW_NORMAL, "Courier New");
        fixed.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
        fonts[0].CreateFontIndirect(&fixed);  // OEM_FIXED_FONT
        fonts[1].CreateFontIndirect(&fixed);  // ANSI_FIXED_FONT
        LOGFONT var = makeLogFont(-11, FW_NORMAL, "MS Sans Serif");
        fonts[2].CreateFontIndirect(&var);    // ANSI_VAR_FONT
        LOGFONT sys = makeLogFont(16, FW_BOLD, "System");
        fonts[3].CreateFontIndirect(&sys);    // SYSTEM_FONT
        fonts[4].CreateFontIndirect(&sys);    // DEVICE_DEFAULT_FONT
        // Never handed out, since stockObject rejects 15, but the slot keeps the later fonts at
        // index minus 10.
        fonts[5].CreateFontIndirect(&var);    // 15: unused index
        fonts[6].CreateFontIndirect(&fixed);  // SYSTEM_FIXED_FONT
        LOGFONT gui = makeLogFont(-11, FW_NORMAL, "MS Shell Dlg");
        fonts[7].CreateFontIndirect(&gui);    // DEFAULT_GUI_FONT
        // From here on DeleteObject refuses these objects, and as they are already created, the
        // Create calls refuse them as well.
        for (auto& o : brushes) o.m_stock = true;
        for (auto& o : pens) o.m_stock = true;
        for (auto& o : fonts) o.m_stock = true;
    }
};

CGdiObject* CGdiObject::stockObject(int index)
{
    // Built on the first call and kept until the program ends. Callers get pointers into it and
    // must not free them.
    static StockObjects stock;
    if (index >= WHITE_BRUSH && index <= NULL_BRUSH)
        return &stock.brushes[index];
    if (index >= WHITE_PEN && index <= NULL_PEN)
        return &stock.pens[index - WHITE_PEN];
    if (index >= OEM_FIXED_FONT && index <= DEFAULT_GUI_FONT && index != 15)
        return &stock.fonts[index - OEM_FIXED_FONT];
    return nullptr;
}

// ---- CPen ----------------------------------------------------------------

BOOL CPen::CreatePen(int style, int width, COLORREF color)
{
    // An object is created once: a second Create fails and leaves the first description intact
    // until DeleteObject.
    if (m_created)
        return FALSE;
    // The caller's type bits are dropped, as the width alone decides the type here: width 1 stays
    // cosmetic, width 3 becomes geometric.
    m_style = style & ~PS_TYPE_MASK;
    // A cosmetic pen wider than one pixel is a geometric pen with round ends and joins.
    if (width > 1)
        m_style |= PS_GEOMETRIC;
    m_width = std::max(width, 0);
    m_brush = LOGBRUSH{BS_SOLID, color, 0};
    m_userStyle.clear();
    m_created = true;
    return TRUE;
}

BOOL CPen::CreatePen(int style, int width, const LOGBRUSH* brush, int styleCount, const DWORD* styles)
{
    if (m_created || !brush)
        return FALSE;
    const bool geometric = (style & PS_TYPE_MASK) == PS_GEOMETRIC;
    // A cosmetic extended pen is always one pixel wide.
    if (!geometric && width != 1 && width != 0)
        return FALSE;
    // A user style needs 1 to 16 lengths and an array to read them from. This is checked before
    // any member changes, so a refused call leaves the pen uncreated.
    const bool user = (style & PS_STYLE_MASK) == PS_USERSTYLE;
    if (user && (styleCount <= 0 || styleCount > 16 || !styles))
        return FALSE;
    m_style = style;
    m_width = std::max(width, 0);
    m_brush = *brush;
    m_userStyle.clear();
    if (user) {
        // The lengths are copied, so the caller's array may go away after the call.
        m_userStyle.assign(styles, styles + styleCount);
        // An all-zero pattern would never advance; treat it as solid.
        if (std::all_of(m_userStyle.begin(), m_userStyle.end(), [](DWORD d) { return d == 0; }))
            m_userStyle.clear();
    }
    m_created = true;
    return TRUE;
}

int CPen::GetObject(int size, void* buf) const
{
    if (!m_created)
        return 0;
    // Reports style, width and brush colour only; the hatch and the user pattern have no place in
    // a LOGPEN.
    LOGPEN lp;
    lp.lopnStyle = UINT(m_style);
    lp.lopnWidth.x = m_width;
    lp.lopnColor = m_brush.lbColor;
    return copyOut(&lp, int(sizeof lp), size, buf);
}

void CPen::clear()
{
    m_style = PS_SOLID;
    m_width = 0;
    m_brush = LOGBRUSH{};
    m_userStyle.clear();
}

// ---- CBrush ----------------------------------------------------------------

BOOL CBrush::CreateSolidBrush(COLORREF color)
{
    LOGBRUSH lb{BS_SOLID, color, 0};
    return CreateBrushIndirect(&lb);
}

BOOL CBrush::CreateHatchBrush(int hatch, COLORREF color)
{
    // Only the hatch values from HS_HORIZONTAL to HS_DIAGCROSS are accepted; the rest of the work,
    // including the test for an existing brush, is left to CreateBrushIndirect.
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS)
        return FALSE;
    LOGBRUSH lb{BS_HATCHED, color, std::uint32_t(hatch)};
    return CreateBrushIndirect(&lb);
}

BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* lb)
{
    if (m_created || !lb)
        return FALSE;
    // A copy, so the caller's LOGBRUSH may be changed or dropped afterwards.
    m_lb = *lb;
    // Pattern brushes are not supported: they paint as a solid brush of lbColor.
    if (m_lb.lbStyle == BS_PATTERN)
        m_lb.lbStyle = BS_SOLID;
    m_created = true;
    return TRUE;
}

int CBrush::GetObject(int size, void* buf) const
{
    return m_created ? copyOut(&m_lb, int(sizeof m_lb), size, buf) : 0;
}

void CBrush::clear() { m_lb = LOGBRUSH{}; }

// ---- CFont ----------------------------------------------------------------

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                       BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                       BYTE quality, BYTE pitchAndFamily, const char* faceName)
{
    LOGFONT lf;
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfUnderline = underline;
    lf.lfStrikeOut = strikeOut;
    lf.lfCharSet = charSet;
    lf.lfOutPrecision = outPrecision;
    lf.lfClipPrecision = clipPrecision;
    lf.lfQuality = quality;
    lf.lfPitchAndFamily = pitchAndFamily;
    // A null face leaves lfFaceName as LOGFONT initialises it. A long one is cut to LF_FACESIZE -
    // 1 characters.
    if (faceName)
        std::strncpy(lf.lfFaceName, faceName, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

BOOL CFont::CreateFontIndirect(const LOGFONT* lf)
{
    if (m_created || !lf)
        return FALSE;
    m_lf = *lf;
    // The creating methods above and below end up here. strncpy writes no terminator when the name
    // fills its limit, and a caller's own LOGFONT may lack one, so the last byte is set in every
    // case.
    m_lf.lfFaceName[LF_FACESIZE - 1] = '\0';
    m_created = true;
    return TRUE;
}

BOOL CFont::CreatePointFont(int pointSize, const char* faceName, CDC* dc)
{
    LOGFONT lf;
    // Not yet a height: lfHeight carries tenths of a point until CreatePointFontIndirect converts
    // it.
    lf.lfHeight = pointSize;
    lf.lfCharSet = DEFAULT_CHARSET;
    if (faceName)
        std::strncpy(lf.lfFaceName, faceName, LF_FACESIZE - 1);
    return CreatePointFontIndirect(&lf, dc);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONT* lf, CDC* dc)
{
    if (!lf)
        return FALSE;
    // Work on a copy, as the height is replaced and the caller's structure is const.
    LOGFONT l = *lf;
    // Tenths of a point to a character height in pixels of the device (then logical units).
    const int dpi = dc ? dc->GetDeviceCaps(LOGPIXELSY) : 96;
    // 720 is 72 points to the inch times ten. A 10 point font is passed as 100: at 96 dpi, 100 *
    // 96 / 720 = 13.3, rounded to 13, and without a DC lfHeight becomes -13.
    POINT pt{0, roundInt32(double(lf->lfHeight) * dpi / 720.0)};
    POINT org{0, 0};
    if (dc) {
        // Both the height and the origin are converted, so that their difference is a pure length
        // and a shifted origin of the DC cancels out.
        dc->DPtoLP(&pt);
        dc->DPtoLP(&org);
    }
    // abs because a mapping with the y axis upwards turns the difference negative. The minus sign
    // marks a character height, where a positive lfHeight would mean the cell height.
    l.lfHeight = -std::abs(pt.y - org.y);
    return CreateFontIndirect(&l);
}

int CFont::GetObject(int size, void* buf) const
{
    return m_created ? copyOut(&m_lf, int(sizeof m_lf), size, buf) : 0;
}

void CFont::clear() { m_lf = LOGFONT{}; }

// ---- CBitmap ----------------------------------------------------------------

CBitmap::CBitmap() : CGdiObject(Kind::Bitmap) {}
CBitmap::~CBitmap() = default;

// Gives up this bitmap's share of the buffer; the pixels are freed when the last shared pointer to
// it goes.
void CBitmap::clear() { m_buf.reset(); }

// Null until the bitmap is created and again after it is deleted. The image belongs to the buffer,
// so the pointer must not outlive it.
QImage* CBitmap::image() const { return m_buf ? m_buf->img : nullptr; }
bool CBitmap::isBottomUp() const { return m_buf && m_buf->bottomUp; }

// The DC is ignored: the result is a 32-bit RGB image whatever the device.
BOOL CBitmap::CreateCompatibleBitmap(CDC*, int width, int height)
{
    if (m_created || width <= 0 || height <= 0)
        return FALSE;
    auto buf = std::make_shared<PixelBuffer>();
    buf->own = QImage(width, height, QImage::Format_RGB32);
    if (buf->own.isNull())
        return FALSE;
    // A new QImage has uninitialised pixels; start with opaque black.
    buf->own.fill(0xFF000000u);
    // img points into the same heap object, so it stays valid when the shared pointer is moved
    // into m_buf.
    buf->img = &buf->own;
    m_buf = std::move(buf);
    m_created = true;
    return TRUE;
}

BOOL CBitmap::CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
{
    if (m_created || planes != 1 || (bitsPerPixel != 24 && bitsPerPixel != 32))
        return FALSE;
    // Checks the size, allocates the buffer and sets m_created; a 24-bit request then only swaps
    // the image inside that buffer.
    if (!CreateCompatibleBitmap(nullptr, width, height))
        return FALSE;
    if (bitsPerPixel == 24) {
        // Keep the 24-bit layout the caller asked for.
        m_buf->own = QImage(width, height, QImage::Format_BGR888);
        m_buf->own.fill(Qt::black);
        m_buf->img = &m_buf->own;
    }
    if (bits) {
        // Rows of the caller's bits are padded to 2 bytes, not to 4 as in a DIB: 3 pixels of 24
        // bits take 9 bytes, and (72 + 15) / 16 * 2 gives 10.
        const DWORD stride = DWORD(((width * int(bitsPerPixel) + 15) / 16) * 2);
        SetBitmapBits(stride * DWORD(height), bits);
    }
    return TRUE;
}

BOOL CBitmap::CreateDIBSection(CDC*, const BITMAPINFO* bmi, UINT, void** bits)
{
    // Cleared first, so that the caller holds null after every failure below.
    if (bits)
        *bits = nullptr;
    if (m_created || !bmi)
        return FALSE;
    const BITMAPINFOHEADER& h = bmi->bmiHeader;
    const int bpp = h.biBitCount;
    if ((bpp != 24 && bpp != 32) || h.biWidth <= 0 || h.biHeight == 0 || h.biPlanes != 1 ||
        (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS))
        return FALSE;
    const int w = h.biWidth;
    // The sign of biHeight gives the row order, not the size: -10 is ten rows stored top-down, 10
    // is ten rows stored bottom-up.
    const int rows = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    const DWORD stride = dibRowBytes(w, bpp);
    // Computed in 64 bits, because the product of row bytes and rows can exceed 32 bits. Sections
    // above 2 GB are refused.
    if (std::int64_t(stride) * rows > (std::int64_t(1) << 31))
        return FALSE;
    auto buf = std::make_shared<PixelBuffer>();
    buf->mem.assign(std::size_t(stride) * std::size_t(rows), 0);
    // This QImage wraps mem without copying it, so what the caller writes through bits shows up in
    // the image at once. mem must not be resized afterwards, or both the image and the caller's
    // pointer would dangle.
    buf->own = QImage(buf->mem.data(), w, rows, qsizetype(stride),
                      bpp == 32 ? QImage::Format_RGB32 : QImage::Format_BGR888);
    if (buf->own.isNull())
        return FALSE;
    buf->img = &buf->own;
    // The image has its rows in memory order, so a bottom-up section is upside down in it; this
    // flag records that for whoever reads rows.
    buf->bottomUp = h.biHeight > 0;
    if (bits)
        *bits = buf->mem.data();
    m_buf = std::move(buf);
    m_created = true;
    return TRUE;
}

BOOL CBitmap::fromImage(const QImage& img)
{
    if (m_created || img.isNull())
        return FALSE;
    auto buf = std::make_shared<PixelBuffer>();
    // Whatever format the image has, the bitmap keeps a 32-bit RGB version, and later drawing into
    // it leaves the caller's image alone.
    buf->own = img.convertToFormat(QImage::Format_RGB32);
    buf->img = &buf->own;
    m_buf = std::move(buf);
    m_created = true;
    return TRUE;
}

int CBitmap::GetObject(int size, void* buf) const
{
    if (!m_created || !m_buf)
        return 0;
    BITMAP bm;
    bm.bmWidth = m_buf->width();
    bm.bmHeight = m_buf->height();
    bm.bmBitsPixel = WORD(m_buf->img->depth());
    // mem is filled only for DIB sections, so it tells the two kinds apart: a section reports DIB
    // row bytes and its pixel address, any other bitmap 2-byte aligned rows and a null bmBits.
    bm.bmWidthBytes = LONG(m_buf->mem.empty() ? ((bm.bmWidth * bm.bmBitsPixel + 15) / 16) * 2
                                              : dibRowBytes(bm.bmWidth, bm.bmBitsPixel));
    bm.bmPlanes = 1;
    bm.bmBits = m_buf->mem.empty() ? nullptr : m_buf->mem.data();
    return copyOut(&bm, int(sizeof bm), size, buf);
}

CSize CBitmap::GetBitmapDimension() const
{
    return m_buf ? CSize(m_buf->width(), m_buf->height()) : CSize();
}

namespace {

// Copies between the bitmap (rows top-down as seen) and caller memory of the
// given row layout. toBitmap chooses the direction.
DWORD copyRows(PixelBuffer& b, uchar* mem, DWORD memSize, int memBpp, DWORD stride, bool memBottomUp, int firstRow,
               int rows, bool toBitmap)
{
    const int w = b.width(), h = b.height();
    const int bpp = b.bytesPerPixel();
    const bool rgb = zar::gdi::isRgb888(b.img->format());
    DWORD done = 0;
    for (int i = 0; i < rows; ++i) {
        const int memRow = firstRow + i;
        // Turns a row of the caller's memory into a row as seen. For a bottom-up layout of a
        // bitmap 10 rows high, memory row 2 is row 7 from the top.
        const int y = memBottomUp ? h - 1 - memRow : memRow;
        // A row outside the bitmap is passed over and not counted, but its place in memory is
        // kept, since off depends on i.
        if (y < 0 || y >= h)
            continue;
        const std::size_t off = std::size_t(i) * stride;
        // Only whole rows are copied: when the memory left is shorter than a stride, the copy
        // ends.
        if (off + stride > memSize)
            break;
        uchar* m = mem + off;
        if (toBitmap) {
            // Pixels go through readPixel and writePixel one by one, since the two sides may
            // differ in bytes per pixel and in channel order; the last argument is true only for a
            // bitmap in RGB888 order.
            uchar* row = b.row(y);
            for (int x = 0; x < w; ++x)
                zar::gdi::writePixel(row, x, bpp, rgb, zar::gdi::readPixel(m, x, memBpp, false));
        } else {
            const uchar* row = b.crow(y);
            for (int x = 0; x < w; ++x) {
                zar::gdi::writePixel(m, x, memBpp, false, zar::gdi::readPixel(row, x, bpp, rgb));
                if (memBpp == 4)
                    m[4 * x + 3] = 0;  // the fourth byte of a DIB pixel is reserved
            }
        }
        done += stride;
    }
    return done;
}

}  // namespace

DWORD CBitmap::GetBitmapBits(DWORD count, void* bits) const
{
    if (!m_buf || !bits)
        return 0;
    const int bpp = m_buf->bytesPerPixel();
    // The same 2-byte row layout as in CreateBitmap. For a 24-bit bitmap of 3 x 2 pixels a row
    // takes 10 bytes, so a count of 15 yields one row and a result of 10.
    const DWORD stride = DWORD(((m_buf->width() * bpp * 8 + 15) / 16) * 2);
    return copyRows(*m_buf, static_cast<uchar*>(bits), count, bpp, stride, false, 0, m_buf->height(), false);
}

DWORD CBitmap::SetBitmapBits(DWORD count, const void* bits)
{
    if (!m_buf || !bits)
        return 0;
    const int bpp = m_buf->bytesPerPixel();
    const DWORD stride = DWORD(((m_buf->width() * bpp * 8 + 15) / 16) * 2);
    // The const_cast is only for the shared signature: with toBitmap true, copyRows reads the
    // memory and does not write it.
    return copyRows(*m_buf, static_cast<uchar*>(const_cast<void*>(bits)), count, bpp, stride, false, 0,
                    m_buf->height(), true);
}

// ---- DIB copies ----------------------------------------------------------------

int GetDIBits(CDC*, CBitmap* bmp, UINT start, UINT lines, void* bits, BITMAPINFO* bmi, UINT)
{
    if (!bmp || !bmi || !bmp->buffer())
        return 0;
    PixelBuffer& b = *bmp->buffer();
    BITMAPINFOHEADER& h = bmi->bmiHeader;
    // A zero bit count without a buffer asks for the bitmap's own format: the header is filled in
    // and no pixels are copied.
    if (!bits && h.biBitCount == 0) {
        h.biWidth = b.width();
        h.biHeight = b.height();
        h.biPlanes = 1;
        h.biBitCount = WORD(b.img->depth());
        h.biCompression = BI_RGB;
        h.biSizeImage = dibRowBytes(h.biWidth, h.biBitCount) * DWORD(h.biHeight);
        return 1;
    }
    if ((h.biBitCount != 24 && h.biBitCount != 32) || h.biCompression != BI_RGB)
        return 0;
    const int rows = b.height();
    // Zero width or height is filled in from the bitmap. A given width must agree with it, as rows
    // are neither cropped nor scaled.
    if (h.biWidth == 0)
        h.biWidth = b.width();
    if (h.biHeight == 0)
        h.biHeight = rows;
    if (h.biWidth != b.width())
        return 0;
    const DWORD stride = dibRowBytes(b.width(), h.biBitCount);
    // With a format but no buffer, only the size for all rows is reported, so that the caller can
    // allocate and call again.
    if (!bits) {
        h.biSizeImage = stride * DWORD(rows);
        return 1;
    }
    if (start >= UINT(rows))
        return 0;
    const int n = int(std::min<UINT>(lines, UINT(rows) - start));
    const bool bottomUp = h.biHeight > 0;
    // The size passed is exactly n strides, so the caller's buffer must hold that much. It begins
    // with row start, not with row 0 of the DIB.
    copyRows(b, static_cast<uchar*>(bits), stride * DWORD(n), h.biBitCount / 8, stride, bottomUp, int(start), n,
             false);
    return n;
}

int SetDIBits(CDC*, CBitmap* bmp, UINT start, UINT lines, const void* bits, const BITMAPINFO* bmi, UINT)
{
    if (!bmp || !bmi || !bits || !bmp->buffer())
        return 0;
    PixelBuffer& b = *bmp->buffer();
    const BITMAPINFOHEADER& h = bmi->bmiHeader;
    if ((h.biBitCount != 24 && h.biBitCount != 32) || h.biCompression != BI_RGB || h.biWidth != b.width())
        return 0;
    // The row count comes from the header, not from the bitmap; copyRows passes over rows that
    // fall outside the bitmap.
    const int rows = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    if (start >= UINT(rows))
        return 0;
    const int n = int(std::min<UINT>(lines, UINT(rows) - start));
    const DWORD stride = dibRowBytes(b.width(), h.biBitCount);
    const bool bottomUp = h.biHeight > 0;
    // Same call as in GetDIBits with the direction reversed: bits points at row start of the DIB
    // and is only read.
    copyRows(b, static_cast<uchar*>(const_cast<void*>(bits)), stride * DWORD(n), h.biBitCount / 8, stride, bottomUp,
             int(start), n, true);
    return n;
}
