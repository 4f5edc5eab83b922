// Block transfers between device contexts: BitBlt and StretchBlt with the
// ternary raster operations (source, destination's brush as pattern, destination).
// Both rectangles are taken to device pixels first; stretching samples the
// nearest source pixel, and opposite signs of the DEVICE extents mirror the
// picture (a y-up mapping mode alone does not).
#include "platform/DC.h"

#include "platform/DCPrivate.h"

#include <cstdlib>

using namespace zar::gdi;

namespace {

bool usesSource(DWORD rop)
{
    const unsigned t = (rop >> 16) & 0xFF;
    return (((t >> 2) ^ t) & 0x33) != 0;
}

}  // namespace

BOOL CDC::BitBlt(int x, int y, int w, int h, CDC* src, int xs, int ys, DWORD rop)
{
    return StretchBlt(x, y, w, h, src, xs, ys, w, h, rop);
}

BOOL CDC::StretchBlt(int x, int y, int w, int h, CDC* src, int xs, int ys, int ws, int hs, DWORD rop)
{
    const bool needSrc = usesSource(rop);
    PixelBuffer* sb = needSrc && src ? src->m_be->surface() : nullptr;
    if (needSrc && !sb)
        return FALSE;
    const CPoint d0 = m_be->toDevice(POINT{x, y}), d1 = m_be->toDevice(POINT{x + w, y + h});
    const int dw = d1.x - d0.x, dh = d1.y - d0.y;
    if (dw == 0 || dh == 0)
        return TRUE;
    int sx0 = 0, sy0 = 0, sw = 0, sh = 0;
    if (needSrc) {
        const CPoint s0 = src->m_be->toDevice(POINT{xs, ys}), s1 = src->m_be->toDevice(POINT{xs + ws, ys + hs});
        sw = s1.x - s0.x;
        sh = s1.y - s0.y;
        // A negative device extent runs from its origin pixel backwards (origin included).
        // The sign is the device one: in y-up modes a negative logical height runs downwards.
        sx0 = sw < 0 ? s1.x + 1 : s0.x;
        sy0 = sh < 0 ? s1.y + 1 : s0.y;
        if (sw == 0 || sh == 0)
            return TRUE;
    }
    const int ax = std::abs(dw), ay = std::abs(dh), asw = std::abs(sw), ash = std::abs(sh);
    const bool flipX = needSrc && ((dw < 0) != (sw < 0));
    const bool flipY = needSrc && ((dh < 0) != (sh < 0));
    const int dx0 = dw < 0 ? d1.x + 1 : d0.x, dy0 = dh < 0 ? d1.y + 1 : d0.y;

    // Source pixels for every destination column and row.
    std::vector<int> colSrc(static_cast<std::size_t>(ax)), rowSrc(static_cast<std::size_t>(ay));
    for (int i = 0; i < ax; ++i) {
        const int k = int((std::int64_t(2 * i + 1) * asw) / (2 * std::int64_t(ax)));
        colSrc[std::size_t(i)] = sx0 + (flipX ? asw - 1 - k : k);
    }
    for (int j = 0; j < ay; ++j) {
        const int k = int((std::int64_t(2 * j + 1) * ash) / (2 * std::int64_t(ay)));
        rowSrc[std::size_t(j)] = sy0 + (flipY ? ash - 1 - k : k);
    }

    if (m_be->painter) {
        // Vector device: the source picture at its own pixels (copy only), mirrored as
        // the extents say, and the device scales it onto the destination. A printed
        // page's picture stays the size it was drawn at, however fine the printer.
        if (!sb)
            return PatBlt(x, y, w, h, rop);
        QImage part(asw, ash, QImage::Format_RGB32);
        part.fill(Qt::white);
        const int sbpp = sb->bytesPerPixel();
        const bool srgb = isRgb888(sb->img->format());
        for (int j = 0; j < ash; ++j) {
            const int sy = sy0 + (flipY ? ash - 1 - j : j);
            if (sy < 0 || sy >= sb->height())
                continue;
            const uchar* srow = sb->crow(sy);
            uchar* prow = part.scanLine(j);
            for (int i = 0; i < asw; ++i) {
                const int sx = sx0 + (flipX ? asw - 1 - i : i);
                if (sx >= 0 && sx < sb->width())
                    writePixel(prow, i, 4, false, readPixel(srow, sx, sbpp, srgb));
            }
        }
        m_be->painter->drawImage(QRect(dx0, dy0, ax, ay), part);
        return TRUE;
    }
    PixelBuffer* db = m_be->surface();
    if (!db)
        return FALSE;
    const QRect clip = m_be->clipRect().intersected(QRect(dx0, dy0, ax, ay));
    if (clip.isEmpty())
        return TRUE;

    // Read the source first: source and destination may be the same pixels.
    std::vector<COLORREF> srcPix;
    std::vector<char> srcValid;
    const int cw = clip.width(), ch = clip.height();
    if (sb) {
        srcPix.resize(std::size_t(cw) * std::size_t(ch));
        srcValid.resize(srcPix.size());
        const int sbpp = sb->bytesPerPixel();
        const bool srgb = isRgb888(sb->img->format());
        for (int j = 0; j < ch; ++j) {
            const int sy = rowSrc[std::size_t(clip.top() + j - dy0)];
            if (sy < 0 || sy >= sb->height())
                continue;
            const uchar* srow = sb->crow(sy);
            for (int i = 0; i < cw; ++i) {
                const int sx = colSrc[std::size_t(clip.left() + i - dx0)];
                if (sx < 0 || sx >= sb->width())
                    continue;
                const std::size_t k = std::size_t(j) * std::size_t(cw) + std::size_t(i);
                srcPix[k] = readPixel(srow, sx, sbpp, srgb);
                srcValid[k] = 1;
            }
        }
    }
    const ColorSrc pat = m_be->brushSrc();
    const int bpp = db->bytesPerPixel();
    const bool rgb = isRgb888(db->img->format());
    for (int j = 0; j < ch; ++j) {
        const int yy = clip.top() + j;
        uchar* row = db->row(yy);
        for (int i = 0; i < cw; ++i) {
            const int xx = clip.left() + i;
            COLORREF s = 0;
            if (sb) {
                const std::size_t k = std::size_t(j) * std::size_t(cw) + std::size_t(i);
                if (!srcValid[k])
                    continue;  // outside the source picture: left unchanged
                s = srcPix[k];
            }
            const COLORREF d = readPixel(row, xx, bpp, rgb);
            writePixel(row, xx, bpp, rgb, mixRop3(rop, pat.at(xx, yy).value_or(0), s, d));
        }
    }
    return TRUE;
}
