// CTxtED: painting the hidden control. The layout at the scale of the moment is kept
// with the control (Shown) until the text, a format, the frame's width or the scale
// change, so a paint at an unchanged zoom lays nothing out. Each character is drawn
// as TextOut draws it alone at its whole-pixel place, in the font of its format; on a
// 32-bit image in copy mode its coverage is taken once a font from a TextOut on white
// and kept for every control, and each paint blends the kept coverage with the
// formula TextOut blends with, so the pixels are the ones TextOut gives.
#include "platform/RichText.h"

#include "platform/DC.h"
#include "platform/Gdi.h"
#include "platform/RichTextPlain.h"
#include "platform/Truncate.h"

#include <QImage>
#include <QTextDocument>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr double kTurnPi = 3.14159265358979;

// The coverage (0 .. 255) of one character in one font over a box whose top-left
// corner lies (left, top) from the left end of its baseline.
struct KeptGlyph {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<uint8_t> alpha;
};

struct KeptFace {
    std::array<std::unique_ptr<KeptGlyph>, 256> glyphs;
};

// Characters of larger fonts are drawn by TextOut each time: a kept coverage grows
// with the square of the size, and zoomed in that far few characters show.
constexpr int kLargestKeptPixels = 160;
// A mirrored glyph beyond the kept sizes has its coverage taken for each paint, up to
// this size (a few megabytes of picture).
constexpr int kLargestMirroredPixels = 2 * kLargestKeptPixels;
// The kept coverages are dropped together when they pass this size (each zoom step
// adds the fonts of its own pixel sizes).
constexpr size_t kKeptBytesLimit = size_t(16) << 20;

struct GlyphStore {
    std::unordered_map<std::string, std::unique_ptr<KeptFace>> faces;
    size_t bytes = 0;
};

GlyphStore& glyphStore()
{
    static GlyphStore store;
    return store;
}

KeptFace& keptFace(const LOGFONT& lf)
{
    GlyphStore& store = glyphStore();
    std::unique_ptr<KeptFace>& face = store.faces[std::string(reinterpret_cast<const char*>(&lf), sizeof lf)];
    if (!face)
        face = std::make_unique<KeptFace>();
    return *face;
}

// Character c of the font lf as TextOut draws it in black on white, read back as
// coverage: TextOut's blend gives 255 - coverage there exactly.
std::unique_ptr<KeptGlyph> takeGlyph(const LOGFONT& lf, char c)
{
    const int em = std::max(13, int(std::abs(lf.lfHeight)));
    const int half = 2 * em + 8;
    QImage img(2 * half, 2 * half, QImage::Format_RGB32);
    img.fill(Qt::white);
    CFont font;
    font.CreateFontIndirect(&lf);
    {
        const std::unique_ptr<CDC> dc = CDC::fromImage(img);
        dc->SetTextAlign(TA_BASELINE | TA_LEFT);
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(RGB(0, 0, 0));
        CFont* old = dc->SelectObject(&font);
        dc->TextOut(half, half, CString(std::string(1, c)));
        dc->SelectObject(old);
    }
    int x0 = img.width(), y0 = img.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < img.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if (qRed(row[x]) != 255) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    }
    auto g = std::make_unique<KeptGlyph>();
    if (x1 < 0)
        return g;
    g->left = x0 - half;
    g->top = y0 - half;
    g->width = x1 - x0 + 1;
    g->height = y1 - y0 + 1;
    g->alpha.resize(size_t(g->width) * size_t(g->height));
    for (int y = 0; y < g->height; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(y0 + y));
        for (int x = 0; x < g->width; ++x)
            g->alpha[size_t(y) * size_t(g->width) + size_t(x)] = uint8_t(255 - qRed(row[x0 + x]));
    }
    return g;
}

const KeptGlyph& glyphOf(KeptFace& face, const LOGFONT& lf, char c)
{
    std::unique_ptr<KeptGlyph>& g = face.glyphs[uint8_t(c)];
    if (!g) {
        g = takeGlyph(lf, c);
        glyphStore().bytes += sizeof(KeptGlyph) + g->alpha.size();
    }
    return *g;
}

// The glyph's coverage blended into dc's 32-bit rows, its baseline's left end at the
// device pixel (x, y), as TextOut blends a character in copy mode; clip is the
// device rectangle that may be written.
void blendGlyph(CDC& dc, const KeptGlyph& g, int x, int y, COLORREF colour, const CRect& clip, bool mirrored = false)
{
    // Mirrored, the glyph's columns run the other way from the left end of its baseline.
    const long long left = mirrored ? (long long)x - g.left - g.width + 1 : (long long)x + g.left, top = (long long)y + g.top;
    const long long fromY = std::max<long long>(top, clip.top), toY = std::min<long long>(top + g.height, clip.bottom);
    const long long fromX = std::max<long long>(left, clip.left), toX = std::min<long long>(left + g.width, clip.right);
    if (fromY >= toY || fromX >= toX)
        return;
    const int fr = GetRValue(colour), fg = GetGValue(colour), fb = GetBValue(colour);
    const auto mix = [](int f, int under, int a) { return uint32_t((f * a + under * (255 - a) + 127) / 255); };
    for (long long py = fromY; py < toY; ++py) {
        CDC::PixelRow row;
        if (!dc.pixelRow(int(py), row))
            continue;
        const uint8_t* a = g.alpha.data() + size_t(py - top) * size_t(g.width);
        const long long rowFrom = std::max<long long>(fromX, row.x0), rowTo = std::min<long long>(toX, row.x1);
        for (long long px = rowFrom; px < rowTo; ++px) {
            const int al = a[mirrored ? left + g.width - 1 - px : px - left];
            if (al == 0)
                continue;
            uint32_t& w = row.words[px];
            const int r = int((w >> 16) & 0xFF), gr = int((w >> 8) & 0xFF), b = int(w & 0xFF);
            w = 0xFF000000u | (mix(fr, r, al) << 16) | (mix(fg, gr, al) << 8) | mix(fb, b, al);
        }
    }
}

bool sameFont(const CHARFORMAT& a, const CHARFORMAT& b)
{
    return a.yHeight == b.yHeight && a.yOffset == b.yOffset && a.crTextColor == b.crTextColor &&
           a.dwEffects == b.dwEffects && a.bCharSet == b.bCharSet && a.bPitchAndFamily == b.bPitchAndFamily &&
           std::strncmp(a.szFaceName, b.szFaceName, LF_FACESIZE) == 0;
}

}  // namespace

const CTxtED::Shown& CTxtED::shown(double scale) const
{
    const uint32_t revision = m_doc ? uint32_t(m_doc->revision()) : m_plain->revision;
    const int frame = std::max(1, int(m_rect.Width()));
    const bool sameContent = m_shown && m_shown->edits == m_edits && m_shown->revision == revision;
    // The breaks of a frame given in heights hold at every scale and frame in pixels.
    // A width that differs in its last digits (the view's scale, read in single
    // precision at another zoom) is the same one.
    const bool sameBreaks = sameContent && std::abs(m_shown->wrapHeights - m_wrapHeights) <=
                                               1e-4 * std::max(m_shown->wrapHeights, m_wrapHeights);
    if (sameContent && m_shown->frame == frame && m_shown->scale == scale && sameBreaks)
        return *m_shown;
    // Lines broken at fixed places are laid out at the font's whole pixels only: at a
    // scale that keeps every character's pixel size the kept places serve, and only
    // the heights and baselines, which follow the exact scale, are found again.
    const Shown* kept = sameBreaks && m_shown->fixedBreaks && laysOutAlike(m_shown->scale, scale) ? m_shown.get() : nullptr;
    auto s = std::make_unique<Shown>();
    s->wrapHeights = sameBreaks ? m_shown->wrapHeights : m_wrapHeights;
    if (sameBreaks) {
        s->fixedBreaks = m_shown->fixedBreaks;
        s->breaks = m_shown->breaks;
    } else {
        s->fixedBreaks = referenceBreaks(s->breaks);
        s->breaks.shrink_to_fit();
    }
    // Laid out as the control itself would be with its heights scaled: a copy of it
    // takes the scale, the control keeps its own heights. Kept places of one line
    // without breaks to put in need no copy: its characters would be the control's,
    // each height times the scale.
    const bool direct = kept && s->breaks.empty() && m_plain->text.find_first_of("\r\n") == std::string::npos;
    const std::unique_ptr<CTxtED> copy = !direct && (scale != 1.0 || s->fixedBreaks) ? scaledCopy(scale) : nullptr;
    if (copy && s->fixedBreaks)
        copy->breakLinesAt(s->breaks);
    const CTxtED& from = copy ? *copy : *this;
    const double heightScale = copy ? 1.0 : scale;
    s->edits = m_edits;
    s->revision = revision;
    s->frame = frame;
    s->scale = scale;
    const CString text = from.GetWindowText();
    const long n = from.GetTextLength();
    // The lines stand linePitchRatio() ems of their largest character apart, the first
    // one's baseline its ascent below the top: the layout's own line heights are those
    // of whole-pixel fonts, larger than the exact ones by up to a pixel on each side,
    // below a margin of two pixels, and a frame sized by the exact measures would not
    // hold the last lines of a small text.
    std::vector<int> lineOf;  // the line of each character kept
    std::vector<double> pitch(1, 0.0);
    int line = 0;
    int lastY = 0;
    CHARFORMAT ratioOf;
    double ratio = 1.0, ascent = 1.0, firstAscent = 0.0;
    int spaces = 0;  // spaces since the last character kept on this line
    size_t keptAt = 0;  // the next of the kept characters
    for (long i = 0; i < n; ++i) {
        const char c = text[int(i)];
        const char before = i > 0 ? text[int(i - 1)] : 0;
        // (Without wrapping, kept or laid out, a line starts only after a break.)
        CPoint at = kept ? CPoint(0, lastY) : from.GetCharPos(i);
        // A line starts after a break, and where the layout wrapped (a lower baseline).
        if (i > 0 && (before == '\r' || before == '\n' || (at.y > lastY && c != '\r' && c != '\n'))) {
            ++line;
            pitch.push_back(0.0);
            spaces = 0;
        }
        lastY = at.y;
        CHARFORMAT cf = from.charsAt(i).format(from.m_default);
        // The face's ratios are looked up when the face changes, not for each character.
        if (i == 0 || (cf.dwEffects & CFE_BOLD) != (ratioOf.dwEffects & CFE_BOLD) ||
            std::strncmp(cf.szFaceName, ratioOf.szFaceName, LF_FACESIZE) != 0) {
            ratioOf = cf;
            ratio = linePitchRatio(cf) * m_lineSpacing;
            ascent = ascentRatio(cf);
        }
        const double height = from.charHeight(i) * heightScale;
        const double em = std::abs(height) * kLayoutDpi / 1440.0;
        pitch.back() = std::max(pitch.back(), em * ratio);
        if (line == 0)
            firstAscent = std::max(firstAscent, em * ascent);
        if (c == ' ')
            spaces = std::min(spaces + 1, int(UINT8_MAX));
        if (c == '\r' || c == '\n' || c == ' ')
            continue;
        if (kept) {
            // The same text with the same breaks: its characters that leave ink, in order.
            if (keptAt >= kept->chars.size() || kept->chars[keptAt].c != c) {
                m_shown.reset();
                return shown(scale);
            }
            at.x = kept->chars[keptAt++].pos.x;
        }
        cf.yHeight = roundInt32(height);
        size_t font = 0;
        while (font < s->fonts.size() && !sameFont(s->fonts[font], cf))
            ++font;
        if (font == s->fonts.size())
            s->fonts.push_back(cf);
        s->chars.push_back({at, uint16_t(std::min<size_t>(font, UINT16_MAX)), c, uint8_t(spaces)});
        spaces = 0;
        lineOf.push_back(line);
    }
    // The first baseline lies the font's ascent below the top, as the frame has it.
    std::vector<double> baseline(pitch.size(), firstAscent);
    for (size_t l = 1; l < pitch.size(); ++l)
        baseline[l] = baseline[l - 1] + (pitch[l] > 0 ? pitch[l] : pitch[l - 1]);
    for (size_t k = 0; k < s->chars.size(); ++k)
        s->chars[k].pos.y = roundInt32(baseline[size_t(lineOf[k])]);
    s->lines = kept ? kept->lines : from.GetLineCount();
    s->chars.shrink_to_fit();
    s->fonts.shrink_to_fit();
    m_shown = std::move(s);
    return *m_shown;
}

bool CTxtED::laysOutAlike(double was, double now) const
{
    // A held document may carry what the plain form does not (a widget's own formats);
    // a paragraph set centred, right or justified stands by the frame's width.
    if (m_doc || !m_plain || !(was > 0) || !(now > 0))
        return false;
    for (const RichPara& para : m_plain->paras)
        if (para.format().wAlignment != PFA_LEFT)
            return false;
    // Each character's height times the scale, as the scaled copy takes it, in the
    // whole pixels the layout's fonts are made at.
    const long n = GetTextLength();
    for (long i = 0; i < n; ++i) {
        const double h = charHeight(i);
        if (twipsToPixels(std::abs(h * was), kLayoutDpi) != twipsToPixels(std::abs(h * now), kLayoutDpi))
            return false;
    }
    return true;
}

int CTxtED::lineCountAt(double scale) const
{
    return shown(scale).lines;
}

double CTxtED::linePitchRatio(const CHARFORMAT& cf)
{
    return kLinePitchInHeights * capHeightRatio(cf);
}

void CTxtED::setLineSpacing(double factor)
{
    const double f = factor > 0.05 && factor < 20 && std::isfinite(factor) ? factor : 1.0;
    if (f != m_lineSpacing) {
        m_lineSpacing = f;
        ++m_edits;
    }
}

void CTxtED::setWrapInHeights(double heights)
{
    m_wrapHeights = heights > 0 && std::isfinite(heights) ? heights : 0.0;
}

size_t CTxtED::paintedBytes() const
{
    if (!m_shown)
        return 0;
    return sizeof(Shown) + m_shown->chars.capacity() * sizeof(Shown::Char) +
           m_shown->fonts.capacity() * sizeof(CHARFORMAT) + m_shown->breaks.capacity() * sizeof(int32_t);
}

void CTxtED::paint(CDC& dc, CPoint origin, double angle, double k, int dpi, double scale, double widthFactor,
                   bool mirrored) const
{
    if (!(widthFactor > 0.01 && widthFactor < 100))
        widthFactor = 1.0;
    const Shown& s = shown(scale);
    if (s.chars.empty())
        return;
    const double ca = std::cos(angle), sa = std::sin(angle);
    // Mirrored, the lines step down the other side of the turned line.
    const double down = mirrored ? -1.0 : 1.0;
    // A glyph mirrored across its line turned by angle is the glyph turned by
    // -(angle + pi) with its columns reversed; the turn in tenths of a degree within
    // one half turn either way, so that a whole turn is none.
    const double glyphTurn = mirrored ? std::remainder(-(angle + kTurnPi), 2 * kTurnPi) : angle;
    const int escapement = int(glyphTurn * 1800.0 / kTurnPi);
    std::vector<LOGFONT> fonts(s.fonts.size());
    for (size_t f = 0; f < fonts.size(); ++f) {
        LOGFONT& lf = fonts[f];
        lf = logFont(s.fonts[f], dpi);
        lf.lfOutPrecision = 3;
        lf.lfClipPrecision = 2;
        lf.lfQuality = 1;
        lf.lfEscapement = escapement;
        lf.lfOrientation = escapement;
        if (widthFactor != 1.0) {
            // The characters' width: the font's own average times the factor.
            CFont probe;
            probe.CreateFontIndirect(&lf);
            CFont* old = dc.SelectObject(&probe);
            TEXTMETRIC tm;
            if (dc.GetTextMetrics(&tm) && tm.tmAveCharWidth > 0)
                lf.lfWidth = std::max<LONG>(1, roundInt32(tm.tmAveCharWidth * widthFactor));
            dc.SelectObject(old);
        }
    }

    // Kept coverage serves a 32-bit image in copy mode with a transparent background.
    CRect clip;
    dc.GetClipBox(&clip);
    CDC::PixelRow probe;
    const bool kept = dc.GetROP2() == R2_COPYPEN && dc.GetBkMode() == TRANSPARENT && !clip.IsRectEmpty() &&
                      dc.pixelRow(clip.top, probe);
    if (kept && glyphStore().bytes > kKeptBytesLimit) {
        glyphStore().faces.clear();
        glyphStore().bytes = 0;
    }
    std::vector<KeptFace*> faces(fonts.size(), nullptr);
    if (kept)
        for (size_t f = 0; f < fonts.size(); ++f)
            if (std::abs(fonts[f].lfHeight) <= kLargestKeptPixels)
                faces[f] = &keptFace(fonts[f]);

    for (size_t i = 0; i < s.chars.size();) {
        const Shown::Char& ch = s.chars[i];
        const CHARFORMAT& cf = s.fonts[ch.font];
        const double dx = ch.pos.x * k * widthFactor, dy = ch.pos.y * k - cf.yOffset * double(dpi) / 1440.0;
        const int x = roundInt32(origin.x + dx * ca + down * dy * sa);
        const int y = roundInt32(origin.y - dx * sa + down * dy * ca);
        if (KeptFace* face = faces[ch.font]) {
            blendGlyph(dc, glyphOf(*face, fonts[ch.font], ch.c), x, y, CDC::resolveColor(cf.crTextColor), clip, mirrored);
            ++i;
            continue;
        }
        if (kept && mirrored && std::abs(fonts[ch.font].lfHeight) <= kLargestMirroredPixels) {
            // Too large to keep: the glyph's coverage is taken for this paint alone (a
            // larger one goes out unmirrored, as on a surface without kept coverage).
            blendGlyph(dc, *takeGlyph(fonts[ch.font], ch.c), x, y, CDC::resolveColor(cf.crTextColor), clip, true);
            ++i;
            continue;
        }
        // A printer writes each line's characters of one format as one run from the
        // first one's place, with the spaces between its words: it spaces the letters
        // by its own metrics, evenly, instead of at the layout's whole pixels. A picture
        // gets them one at a time.
        std::string run(1, ch.c);
        size_t next = i + 1;
        while (!dc.image() && !mirrored && next < s.chars.size() && s.chars[next].font == ch.font &&
               s.chars[next].pos.y == ch.pos.y &&
               s.chars[next].pos.x >= s.chars[next - 1].pos.x) {
            run.append(s.chars[next].spaces, ' ');
            run += s.chars[next++].c;
        }
        CFont font;
        font.CreateFontIndirect(&fonts[ch.font]);
        CFont* old = dc.SelectObject(&font);
        dc.SetTextColor(cf.crTextColor);
        dc.SetBkColor(cf.crTextColor);
        dc.TextOut(x, y, CString(run));
        dc.SelectObject(old);
        i = next;
    }
}
