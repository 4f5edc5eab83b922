// Text of the device context: the LOGFONT of the selected font becomes a QFont
// in device pixels (in the family fontFamily names for its face),
// measured with QFontMetricsF and drawn through a coverage mask so that the
// raster operation applies to text as to every other primitive.
#include "platform/DC.h"

#include "platform/DCPrivate.h"
#include "platform/FontFace.h"
#include "platform/Truncate.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace zar::gdi;

namespace {

constexpr int kDefaultEm = 13;  // pixels, for lfHeight 0

// The selected font in device pixels. Rotation is left to the caller (escapement).
QFont deviceFont(const Backend& be, bool antialias)
{
    // Everything here works on device pixels, and both measuring and drawing call this function,
    // so a change to the size logic moves text and its reported extents together.
    const LOGFONT& lf = be.a().fontDesc;
    QFont f(fontFamily(lf.lfFaceName));
    if (lf.lfPitchAndFamily & FIXED_PITCH)
        f.setStyleHint(QFont::Monospace);
    // Weight 0 means "don't care" and becomes FW_NORMAL; the clamp keeps other values within the 1
    // to 1000 range QFont accepts.
    f.setWeight(QFont::Weight(std::clamp<int>(lf.lfWeight == 0 ? FW_NORMAL : lf.lfWeight, 1, 1000)));
    f.setItalic(lf.lfItalic != 0);
    f.setUnderline(lf.lfUnderline != 0);
    f.setStrikeOut(lf.lfStrikeOut != 0);
    // Kerning would make a string's advance depend on its letter pairs; without it the widths from
    // GetCharWidth stay in step with those from GetTextExtent.
    f.setKerning(false);
    f.setStyleStrategy(antialias ? QFont::PreferAntialias : QFont::NoAntialias);
    // The scale is signed and so is lfHeight, hence the magnitude: the sign of lfHeight only
    // selects between em height and cell height below.
    const double h = std::abs(lf.lfHeight * be.scaleY());
    if (lf.lfHeight == 0) {
        f.setPixelSize(kDefaultEm);
    } else if (lf.lfHeight < 0) {
        f.setPixelSize(std::max(1, roundInt32(h)));
    } else {
        // Cell height: scale the em so that ascent + descent comes to h.
        f.setPixelSize(std::max(1, roundInt32(h)));
        // The em is provisionally h, so cell is what an em of h really occupies. Scaling by h /
        // cell corrects it: h = 20 with a measured cell of 25 gives 20 * 20 / 25 = 16.
        const double cell = QFontMetricsF(f).height();
        if (cell > 0)
            f.setPixelSize(std::max(1, roundInt32(h * h / cell)));
    }
    // This must follow the final pixel size because the natural average width is measured at that
    // size. A wanted width of 6 pixels against a natural 8 gives a stretch of 75 percent; lfWidth
    // 0 keeps the natural proportions.
    if (lf.lfWidth > 0) {
        const double want = lf.lfWidth * std::abs(be.scaleX());
        const double avg = QFontMetricsF(f).averageCharWidth();
        if (avg > 0)
            f.setStretch(std::clamp(roundInt32(100 * want / avg), 1, 4000));
    }
    return f;
}

// Each byte becomes the code point of the same value, which matches how GetCharWidth turns its
// codes into characters. Passing the length keeps the text from ending at an embedded zero byte.
QString toQString(const CString& s) { return QString::fromLatin1(s.c_str(), s.GetLength()); }

// Converts a length, not a position: no origin is applied and the result ignores the axis
// direction, so a caller that moves a position must put the sign back, as TextOut does.
LONG toLogicalX(const Backend& be, double d) { return roundInt32(d / std::abs(be.scaleX())); }
LONG toLogicalY(const Backend& be, double d) { return roundInt32(d / std::abs(be.scaleY())); }

// Draws text with its reference point at device point p, aligned by `align`
// (TA_* horizontal and vertical bits), rotated by `degrees` counterclockwise.
void renderText(Backend& be, QPointF p, const QString& text, UINT align, double degrees)
{
    const DCAttr& a = be.a();
    // Copy mode blends antialiased glyphs with what lies under them. Other raster operations
    // combine whole colours bit by bit, so they get a hard-edged font and a threshold on the mask
    // instead.
    const bool copy = a.rop == R2_COPYPEN;
    const QFont font = deviceFont(be, copy);
    const QFontMetricsF fm(font);
    const double w = fm.horizontalAdvance(text);
    double dx = 0;
    // The bits of TA_CENTER include those of TA_RIGHT, so the full pattern has to be tested first;
    // the same holds for TA_BASELINE and TA_BOTTOM below.
    if ((align & TA_CENTER) == TA_CENTER)
        dx = -w / 2;
    else if (align & TA_RIGHT)
        dx = -w;
    double base = fm.ascent();  // baseline below the reference point (TA_TOP)
    if ((align & TA_BASELINE) == TA_BASELINE)
        base = 0;
    else if (align & TA_BOTTOM)
        base = -fm.descent();
    // Text box before rotation, with the reference point as origin.
    const QRectF local(dx, base - fm.ascent(), w, fm.ascent() + fm.descent());
    QTransform t;
    // The transform applied to a point first is the one added last, so text turns about its
    // reference point and is then moved to p. The angle is negated because positive angles turn
    // clockwise when y grows downwards.
    t.translate(p.x(), p.y());
    t.rotate(-degrees);
    const COLORREF tc = CDC::resolveColor(a.textColor), bc = CDC::resolveColor(a.bkColor);
    const bool opaque = a.bkMode == OPAQUE;

    if (be.painter) {
        QPainter& pt = *be.painter;
        pt.save();
        // The clip is in device pixels, so it has to be set before the text's transform is
        // combined in; afterwards it would be shifted and rotated with the text.
        if (a.hasClip)
            pt.setClipRect(a.clip);
        pt.setTransform(t, true);
        if (opaque)
            pt.fillRect(local, QColor(GetRValue(bc), GetGValue(bc), GetBValue(bc)));
        pt.setFont(font);
        pt.setPen(QColor(GetRValue(tc), GetGValue(tc), GetBValue(tc)));
        pt.drawText(QPointF(dx, base), text);
        pt.restore();
        return;
    }
    PixelBuffer* b = be.surface();
    if (!b || a.rop == R2_NOP)
        return;
    // Italic and overhanging glyphs may leave the advance box: pad the mask.
    const double pad = fm.height() / 2 + 2;
    // Intersecting with the clip also keeps dev inside the surface, which is what lets the pixel
    // loop below address rows and columns without checks.
    const QRect dev = t.mapRect(local.adjusted(-pad, -pad, pad, pad)).toAlignedRect().intersected(be.clipRect());
    if (dev.isEmpty())
        return;
    QImage mask(dev.size(), QImage::Format_ARGB32_Premultiplied);
    mask.fill(0);
    {
        QPainter mp(&mask);
        mp.setRenderHint(QPainter::TextAntialiasing, copy);
        mp.setRenderHint(QPainter::Antialiasing, false);
        // The shift is set first and t combined after it, so points pass through t and are then
        // moved to the mask's own origin at dev's top left.
        mp.translate(-dev.left(), -dev.top());
        mp.setTransform(t, true);
        mp.setFont(font);
        mp.setPen(Qt::white);
        mp.drawText(QPointF(dx, base), text);
    }
    Coverage box(dev);
    if (opaque) {
        // A rotated box is no longer a rectangle, so it is filled as a polygon. It must be
        // normalised before contains is used in the loop.
        const QPolygonF q = t.map(QPolygonF(local));
        scanFill({Polyline(q.begin(), q.end())}, false, box);
        box.normalize();
    }
    const int bpp = b->bytesPerPixel();
    const bool rgb = isRgb888(b->img->format());
    for (int y = dev.top(); y <= dev.bottom(); ++y) {
        const QRgb* m = reinterpret_cast<const QRgb*>(mask.constScanLine(y - dev.top()));
        uchar* row = b->row(y);
        for (int x = dev.left(); x <= dev.right(); ++x) {
            const int alpha = qAlpha(m[x - dev.left()]);
            const bool inBox = opaque && box.contains(x, y);
            // Neither glyph nor background reaches this pixel, so it keeps its value whatever the
            // raster operation.
            if (alpha == 0 && !inBox)
                continue;
            const COLORREF d = readPixel(row, x, bpp, rgb);
            COLORREF out;
            if (copy) {
                // Inside the opaque box the glyph is blended over the background colour, so edge
                // pixels carry no trace of the old contents.
                const COLORREF under = inBox ? bc : d;
                auto mixc = [&](int sh) {
                    const int f = (tc >> sh) & 0xFF, g = (under >> sh) & 0xFF;
                    // Adding 127 rounds to nearest: text 200 over 100 at alpha 128 is (25600 +
                    // 12700 + 127) / 255 = 150. Alpha 0 yields the underlying colour exactly and
                    // 255 the text colour.
                    return COLORREF((f * alpha + g * (255 - alpha) + 127) / 255) << sh;
                };
                out = mixc(0) | mixc(8) | mixc(16);
            } else if (alpha >= 128) {
                out = mixRop2(a.rop, tc, d);
            } else {
                out = mixRop2(a.rop, bc, d);
            }
            writePixel(row, x, bpp, rgb, out);
        }
    }
}

// lfEscapement counts tenths of a degree, so 900 is a quarter turn counterclockwise.
double escapementDegrees(const Backend& be) { return be.a().fontDesc.lfEscapement / 10.0; }

}  // namespace

BOOL CDC::TextOut(int x, int y, const CString& s)
{
    DCAttr& a = m_st->a;
    const bool updateCp = (a.textAlign & TA_UPDATECP) != 0;
    // With TA_UPDATECP the x and y arguments are ignored and text starts at the current position.
    const POINT ref = updateCp ? POINT(a.pos) : POINT{x, y};
    const QString text = toQString(s);
    renderText(*m_be, m_be->toDeviceF(ref.x, ref.y), text, a.textAlign, escapementDegrees(*m_be));
    if (updateCp) {
        const double w = QFontMetricsF(deviceFont(*m_be, false)).horizontalAdvance(text);
        // Text advances to the right on the device, which is towards smaller logical x on a
        // mirrored axis. At a scale of -2, an advance of 30 pixels lowers pos.x by 15.
        a.pos.x += (m_be->scaleX() < 0 ? -1 : 1) * toLogicalX(*m_be, w);
    }
    return TRUE;
}

BOOL CDC::ExtTextOut(int x, int y, UINT options, const RECT* r, const CString& s, const int*)
{
    DCAttr& a = m_st->a;
    // ETO_CLIPPED narrows the clip for this call only, so both the flag and the rectangle are
    // saved and put back. The background is filled before the narrowing, under the caller's own
    // clip.
    const bool oldClip = a.hasClip;
    const QRect oldRect = a.clip;
    if (r && (options & ETO_OPAQUE)) {
        CBrush bk(a.bkColor);
        FillRect(r, &bk);
    }
    if (r && (options & ETO_CLIPPED))
        IntersectClipRect(*r);
    const BOOL ok = TextOut(x, y, s);
    a.hasClip = oldClip;
    a.clip = oldRect;
    return ok;
}

CSize CDC::GetTextExtent(const CString& s) const
{
    const QFontMetricsF fm(deviceFont(*m_be, false));
    // The height comes from the font alone, so an empty string still reports a full line height
    // with width 0.
    return CSize(toLogicalX(*m_be, fm.horizontalAdvance(toQString(s))), toLogicalY(*m_be, fm.ascent() + fm.descent()));
}

BOOL CDC::GetTextMetrics(TEXTMETRIC* tm) const
{
    if (!tm)
        return FALSE;
    const QFont f = deviceFont(*m_be, false);
    const QFontMetricsF fm(f);
    const LOGFONT& lf = m_st->a.fontDesc;
    *tm = TEXTMETRIC{};
    tm->tmAscent = toLogicalY(*m_be, fm.ascent());
    tm->tmDescent = toLogicalY(*m_be, fm.descent());
    // Summing the rounded parts keeps height equal to ascent plus descent exactly; rounding the
    // sum separately could differ by one.
    tm->tmHeight = tm->tmAscent + tm->tmDescent;
    // The part of the cell beyond the em: a height of 20 with an em of 16 gives 4.
    tm->tmInternalLeading = std::max<LONG>(0, tm->tmHeight - toLogicalY(*m_be, f.pixelSize()));
    tm->tmExternalLeading = std::max<LONG>(0, toLogicalY(*m_be, fm.leading()));
    tm->tmAveCharWidth = toLogicalX(*m_be, fm.averageCharWidth());
    tm->tmMaxCharWidth = toLogicalX(*m_be, fm.maxWidth());
    tm->tmWeight = lf.lfWeight == 0 ? FW_NORMAL : lf.lfWeight;
    tm->tmDigitizedAspectX = m_be->dpiX;
    tm->tmDigitizedAspectY = m_be->dpiY;
    tm->tmFirstChar = ' ';
    tm->tmLastChar = char(0xFF);
    tm->tmDefaultChar = '?';
    tm->tmBreakChar = ' ';
    tm->tmItalic = lf.lfItalic;
    tm->tmUnderlined = lf.lfUnderline;
    tm->tmStruckOut = lf.lfStrikeOut;
    // As in the classic API, the low bit set means a variable-pitch font.
    tm->tmPitchAndFamily = BYTE((QFontInfo(f).fixedPitch() ? 0 : 1) | (lf.lfPitchAndFamily & 0xF0));
    tm->tmCharSet = lf.lfCharSet;
    return TRUE;
}

BOOL CDC::GetCharWidth(UINT first, UINT last, int* widths) const
{
    // The upper limit keeps each code within one char16_t and stops the loop counter from
    // wrapping. The caller's array needs last - first + 1 entries.
    if (!widths || last < first || last > 0xFFFF)
        return FALSE;
    const QFontMetricsF fm(deviceFont(*m_be, false));
    for (UINT c = first; c <= last; ++c)
        widths[c - first] = int(toLogicalX(*m_be, fm.horizontalAdvance(QChar(char16_t(c)))));
    return TRUE;
}

int CDC::GetTextFace(int count, char* face) const
{
    const char* name = m_st->a.fontDesc.lfFaceName;
    const int n = int(std::strlen(name));
    // The size query counts the terminator, the copy does not: for "Arial" a null buffer returns
    // 6, while count 4 stores "Ari" and returns 3.
    if (!face || count <= 0)
        return n + 1;
    const int k = std::min(n, count - 1);
    std::memcpy(face, name, std::size_t(k));
    face[k] = '\0';
    return k;
}

int CDC::DrawText(const char* s, int count, RECT* r, UINT format)
{
    if (!s)
        return 0;
    return DrawText(count < 0 ? CString(s) : CString(s, count), r, format);
}

int CDC::DrawText(const CString& s, RECT* r, UINT format)
{
    if (!r)
        return 0;
    // The same antialiasing choice as in renderText, so lines are wrapped and aligned with the
    // widths they are drawn at.
    const QFont font = deviceFont(*m_be, m_st->a.rop == R2_COPYPEN);
    const QFontMetricsF fm(font);
    CRect dr(*r);
    LPtoDP(&dr);
    // A flipped axis can swap the edges; the width and height used below rely on ordered ones.
    dr.NormalizeRect();

    // Text: prefixes removed, tabs expanded, lines split.
    QString text = toQString(s);
    if (!(format & DT_NOPREFIX)) {
        QString t;
        for (int i = 0; i < text.size(); ++i) {
            // Skips the marker and keeps the character after it: "&File" becomes "File" and "&&"
            // becomes a single "&". A marker at the very end is dropped.
            if (text[i] == '&' && i + 1 < text.size())
                ++i;
            else if (text[i] == '&')
                continue;
            t += text[i];
        }
        text = t;
    }
    if (format & DT_EXPANDTABS)
        text.replace('\t', QString(8, ' '));
    text.remove('\r');
    QStringList lines;
    if (format & DT_SINGLELINE)
        lines << QString(text).replace('\n', ' ');
    else
        lines = text.split('\n');
    if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE)) {
        QStringList broken;
        const double maxW = dr.Width();
        for (const QString& line : lines) {
            const QStringList words = line.split(' ');
            QString cur;
            for (const QString& w : words) {
                const QString cand = cur.isEmpty() ? w : cur + ' ' + w;
                // A line is broken only when it already holds text, so a word wider than the
                // rectangle gets a line to itself instead of being split.
                if (!cur.isEmpty() && fm.horizontalAdvance(cand) > maxW) {
                    broken << cur;
                    cur = w;
                } else {
                    cur = cand;
                }
            }
            // Flushes the last part; for an empty line this adds an empty string, which preserves
            // blank lines.
            broken << cur;
        }
        lines = broken;
    }
    const double lineH = std::round(fm.ascent() + fm.descent());  // whole pixels, as GetTextExtent
    double maxW = 0;
    for (const QString& l : lines)
        maxW = std::max(maxW, fm.horizontalAdvance(l));
    const double totalH = lineH * lines.size();

    if (format & DT_CALCRECT) {
        // Nothing is drawn in this mode. The incoming right edge has already served as the
        // wrapping width and is now replaced by the widest line's extent.
        CRect out(dr.left, dr.top, sumInt32(dr.left, roundInt32(maxW)), sumInt32(dr.top, roundInt32(totalH)));
        DPtoLP(&out);
        // Keep the caller's left/top corner, adjust right/bottom.
        r->right = sumInt32(r->left, out.Width());
        r->bottom = sumInt32(r->top, out.Height());
        return toLogicalY(*m_be, totalH);
    }

    double top = dr.top;
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            top = dr.top + (dr.Height() - lineH) / 2;
        else if (format & DT_BOTTOM)
            top = dr.bottom - lineH;
    }
    DCAttr& a = m_st->a;
    const bool oldClip = a.hasClip;
    const QRect oldRect = a.clip;
    if (!(format & DT_NOCLIP)) {
        const QRect q(dr.left, dr.top, dr.Width(), dr.Height());
        // dr is already in device pixels like the stored clip, so the two are intersected
        // directly, and the text can never escape a clip set earlier.
        a.clip = a.hasClip ? a.clip.intersected(q) : q;
        a.hasClip = true;
    }
    for (int i = 0; i < lines.size(); ++i) {
        const double w = fm.horizontalAdvance(lines[i]);
        double x = dr.left;
        if (format & DT_CENTER)
            x = dr.left + (dr.Width() - w) / 2;
        else if (format & DT_RIGHT)
            x = dr.right - w;
        // Alignment is already in x and top, so the context's textAlign and the font's escapement
        // are not used here. With top 10 and lineH 15 the third line starts at 40.
        renderText(*m_be, QPointF(std::round(x), std::round(top + i * lineH)), lines[i], TA_LEFT | TA_TOP, 0);
    }
    // The caller's clip has to come back on this path; the earlier returns leave before it is
    // touched.
    a.hasClip = oldClip;
    a.clip = oldRect;
    return toLogicalY(*m_be, totalH);
}
