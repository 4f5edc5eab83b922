// CTextZar: construction, deep copies, the editor window over the frame, placement of
// the frame by the mouse and the text given by a program or the text dialog.
#include "annotation/TextZar.h"

#include "geometry/SightPlane.h"
#include "platform/DC.h"
#include "platform/Gdi.h"
#include "platform/Truncate.h"

#include <algorithm>
#include <cmath>
#include <cstring>

CZarView* CTextZar::wd = nullptr;
std::function<bool(CString&)> CTextZar::textDialog;

namespace {

constexpr DWORD kEditorStyle = 0x50801004;  // child, visible, border, multi-line, want-return
constexpr UINT kEditorId = 215;
constexpr LONG kParagraphOffset = 50;       // twips
constexpr LONG kMeasureTwips = 1500;        // the size a placed text is measured at (100 pixels)

std::function<double()>& zoomSource()
{
    static std::function<double()> source;
    return source;
}

// The screen length (logical units) of the vector v from the origin, measured along
// a run of it long enough to be told from a point; precise is false when no run
// reaches that length (v seen end on, or the view degenerate). The places are not
// rounded to whole units: the heights of texts follow ratios of such lengths, and
// whole units would make them drift by a part in ten thousand with each zoom.
double screenLength(const CVector& v, bool& precise)
{
    double d = 0;
    precise = false;
    for (double run = 1.0; run <= 1e12; run *= 1000.0) {
        CVector o(0, 0, 0, 1);
        CVector e(v.x * run, v.y * run, v.z * run, 1);
        double ax = 0, ay = 0, bx = 0, by = 0;
        o.exactPixel(ax, ay);
        e.exactPixel(bx, by);
        const double pixels = std::hypot(bx - ax, by - ay);
        d = pixels / run;
        if (pixels >= 1e4) {
            precise = true;
            break;
        }
    }
    return d;
}

double cameraZoom()
{
    const double z = zoomSource() ? zoomSource()() : 1.0;
    return z > 0 && std::isfinite(z) ? z : 1.0;
}

}  // namespace

void CTextZar::setZoomSource(std::function<double()> source)
{
    zoomSource() = std::move(source);
}

double CTextZar::zoomFactorNow()
{
    return cameraZoom();
}

double CTextZar::devicePerLogical(CDC* hdc)
{
    if (!hdc)
        return 1.0;
    constexpr LONG kRun = 100000;
    SIZE s{kRun, kRun};
    hdc->LPtoDP(&s);
    const double r = std::abs(double(s.cx)) / double(kRun);
    return r > 0 && std::isfinite(r) ? r : 1.0;
}

double CTextZar::twipsPerUnit(CDC* hdc)
{
    // The screen length of a unit along x, then in the pixels of the device, where the
    // characters are laid out and drawn.
    constexpr double kTwipsPerPixel = 1440.0 / 96.0;
    const double device = devicePerLogical(hdc);
    bool precise = false;
    const double d = screenLength(CVector(1, 0, 0, 0), precise);
    // The x axis is seen end on (or the view is degenerate): one pixel a unit.
    return kTwipsPerPixel * device * (precise ? d : 1.0);
}

CHARFORMAT CTextZar::defaultFormat()
{
    CHARFORMAT cf;
    cf.cbSize = 60;
    cf.dwMask = 0xE800000F;  // effects, character set, face, colour and size
    cf.dwEffects = 0;
    cf.yHeight = 200;
    cf.yOffset = 0;
    cf.crTextColor = 0;
    cf.bCharSet = DEFAULT_CHARSET;
    cf.bPitchAndFamily = 0x22;
    std::strcpy(cf.szFaceName, "Tahoma");
    return cf;
}

namespace {

// The font of typed glyphs: every text has the same one, which none changes, so one
// object serves them all (kept to the end of the process, as DCs may still hold it).
CFont* typedGlyphFont()
{
    static CFont* const font = [] {
        auto* f = new CFont();
        LOGFONT lf{};
        lf.lfHeight = 16;  // the system font's cell height
        lf.lfWeight = FW_BOLD;
        lf.lfCharSet = DEFAULT_CHARSET;
        std::strcpy(lf.lfFaceName, "Times New Roman");
        f->CreateFontIndirect(&lf);
        return f;
    }();
    return font;
}

}  // namespace

CTextZar::CTextZar() : pfont(typedGlyphFont()), rich(std::make_unique<CTxtED>())
{
    name = "CTextZar";
    z_prev = 1.0f;
    fPrevB = false;
    lcolor = 0;
    edge_on = true;
    curspos = CVector(200, 0, 0, 1);
}

CTextZar::CTextZar(CFile& file, CDC* hdc) : CTextZar()
{
    openfile(file, hdc);
    name = "CTextZar";
}

CTextZar::CTextZar(const CTextZar& o) : CTextZar()
{
    CLine::operator=(o);
    copyText(o);
}

CTextZar& CTextZar::operator=(const CTextZar& o)
{
    if (this == &o)
        return *this;
    CLine::operator=(o);
    copyText(o);
    return *this;
}

CTextZar::~CTextZar() = default;

void CTextZar::copyText(const CTextZar& o)
{
    iter = o.iter;
    sbiter = o.sbiter;
    seiter = o.seiter;
    liter = o.liter;
    // A copy is a placed text: the frame a drag of the other left is not its own.
    m_frame.reset();
    selmode = o.selmode;
    curspos = o.curspos;
    z_prev = o.z_prev;
    u_prev = o.u_prev;
    mtext = o.mtext;
    m_styleName = o.m_styleName;
    m_widthFactor = o.m_widthFactor;
    m_boxed = o.m_boxed;
    m_givenHeight = o.m_givenHeight;
    m_attachRow = o.m_attachRow;
    setFillAlpha(o.fillAlpha());
    // The glyph list keeps its characters and their font, the shared one; an editor of
    // its own: each figure releases what it holds.
    pfont = o.pfont;
    ltext = o.ltext;
    for (auto& [k, g] : ltext)
        g.f = pfont;
    fmap.clear();
    if (auto it = o.fmap.find(o.pfont); it != o.fmap.end())
        fmap[pfont] = it->second;

    rich = std::make_unique<CTxtED>();
    const CTxtED& from = *o.rich;
    rich->setLineSpacing(from.lineSpacing());
    if (!from.IsWindow())
        return;
    CRect r;
    from.GetRect(r);
    rich->Create(kEditorStyle & ~WS_VISIBLE_STYLE, r, kEditorId);
    rich->SetOptions(ECO_AUTOWORDSELECTION);
    CHARFORMAT def;
    from.GetDefaultCharFormat(def);
    rich->SetDefaultCharFormat(def);
    // Characters, then each character's format, then the paragraph format.
    CTxtED& src = const_cast<CTxtED&>(from);
    long a = 0, b = 0;
    src.GetSel(a, b);
    rich->SetWindowText(src.GetWindowText());
    const long n = src.GetTextLength();
    for (long i = 0; i < n; ++i) {
        src.SetSel(i, i + 1);
        CHARFORMAT cf;
        src.GetSelectionCharFormat(cf);
        cf.dwMask |= CFM_OFFSET;
        rich->SetSel(i, i + 1);
        rich->SetSelectionCharFormat(cf);
        rich->setCharHeight(i, src.charHeight(i));
    }
    PARAFORMAT pf;
    src.SetSel(0, -1);
    src.GetParaFormat(pf);
    rich->SetSel(0, -1);
    rich->SetParaFormat(pf);
    src.SetSel(a, b);
    rich->SetSel(0, 0);
    rich->ShowWindow(SW_HIDE);
}

CFigure* CTextZar::generateCopy()
{
    return new CTextZar(*this);
}

void CTextZar::copy(const CFigure* f)
{
    CLine::copy(f);
    if (auto* t = dynamic_cast<const CTextZar*>(f); t && t != this)
        copyText(*t);
}

// ---- the editor window ---------------------------------------------------------------------

CPoint CTextZar::toDevice(CDC* hdc, CPoint p) const
{
    if (hdc)
        hdc->LPtoDP(&p);
    return p;
}

float CTextZar::heightScreenLength() const
{
    // Precise, not in whole pixels: the heights follow the ratio of two such lengths,
    // and a length of a few pixels rounded would make a text grow or shrink each time
    // the view zooms far out and in.
    bool precise = false;
    return float(screenLength(curspos, precise));
}

double CTextZar::referenceRatio(double twips) const
{
    // Both lengths as the screen shows them now, so that in this view the ratio is the
    // one the characters are shown at; where they cannot be measured, the plain ratio.
    bool preciseOther = false, preciseOwn = false;
    const double other = screenLength(CVector(twips, 0, 0, 1), preciseOther);
    const double own = screenLength(curspos, preciseOwn);
    if (preciseOther && preciseOwn && other > 0 && own > 0)
        return other / own;
    return curspos.x > 0 && std::isfinite(curspos.x) ? twips / curspos.x : 1.0;
}

double CTextZar::emHeight(CDC* hdc) const
{
    if (!rich)
        return 0;
    // The characters were last laid out when the screen showed curspos u_prev long; a
    // window resized since then changes the screen's scale by a part of a pixel without
    // laying them out again, and the height is the one they have in the drawing.
    const float shown = heightScreenLength();
    const double relaid = u_prev > 0 && shown > 0 ? double(shown) / double(u_prev) : 1.0;
    CHARFORMAT cf;
    rich->GetDefaultCharFormat(cf);
    const double twips = rich->GetTextLength() > 0 ? rich->charHeight(0) : double(cf.yHeight);
    return twips / twipsPerUnit(hdc) * relaid;
}

CHARFORMAT CTextZar::firstFormat() const
{
    CHARFORMAT cf;
    if (!rich || rich->GetTextLength() == 0) {
        if (rich)
            rich->GetDefaultCharFormat(cf);
        return cf;
    }
    long a = 0, b = 0;
    rich->GetSel(a, b);
    rich->SetSel(0, 1);
    rich->GetSelectionCharFormat(cf);
    rich->SetSel(a, b);
    return cf;
}

double CTextZar::drawnHeight(CDC* hdc) const
{
    const double measured = emHeight(hdc) * CTxtED::capHeightRatio(firstFormat());
    // The measure and the given height differ by the rounding of the heights' record
    // and the view's scale; a size changed since differs by more.
    constexpr double kSameHeight = 1e-4;
    if (m_givenHeight > 0 && std::abs(measured - m_givenHeight) <= kSameHeight * m_givenHeight)
        return m_givenHeight;
    return measured;
}

double CTextZar::baselineDepth(CDC* hdc) const
{
    return emHeight(hdc) * CTxtED::ascentRatio(firstFormat());
}

double CTextZar::emForHeight(double capHeight, const CHARFORMAT& cf)
{
    return capHeight / CTxtED::capHeightRatio(cf);
}

double CTextZar::frameAngle(CDC* hdc) const
{
    if (mesh.Vcount() < 2)
        return 0.0;
    CVector v0 = mesh.Vector(0), v1 = mesh.Vector(1);
    const CPoint p0 = toDevice(hdc, CPoint(v0)), p1 = toDevice(hdc, CPoint(v1));
    // Device y points down: the angle counts counter-clockwise as the user sees it.
    // In double before subtracting, as the frame may lie near the ends of the int range.
    return std::atan2(double(p0.y) - double(p1.y), double(p1.x) - double(p0.x));
}

CRect CTextZar::editorRect(CDC* hdc) const
{
    if (mesh.Vcount() < 4)
        return CRect();
    CPoint p[4];
    for (int i = 0; i < 4; ++i) {
        CVector v = mesh.Vector(i);
        p[i] = toDevice(hdc, CPoint(v));
    }
    // In double from the start: corners of a frame far off screen lie near the ends of
    // the int range, where their differences and sums would overflow.
    auto x = [&p](int i) { return double(p[i].x); };
    auto y = [&p](int i) { return double(p[i].y); };
    const double w = std::hypot(x(1) - x(0), y(1) - y(0));
    const double h = std::hypot(x(3) - x(0), y(3) - y(0));
    const double cx = (x(0) + x(2)) / 2.0, cy = (y(0) + y(2)) / 2.0;
    return CRect(roundInt32(cx - w / 2), roundInt32(cy - h / 2), roundInt32(cx + w / 2),
                 roundInt32(cy + h / 2));
}

void CTextZar::makeEditor(CDC*, const CRect& deviceRect, bool visible)
{
    if (rich->IsWindow())
        return;
    rich->Create(visible ? kEditorStyle : (kEditorStyle & ~WS_VISIBLE_STYLE), deviceRect, kEditorId);
    rich->SetOptions(ECO_AUTOWORDSELECTION);
    PARAFORMAT pf;
    pf.dwMask = PFM_OFFSET;
    pf.dxOffset = kParagraphOffset;
    rich->SetSel(0, -1);
    rich->SetParaFormat(pf);
    const CHARFORMAT cf = defaultFormat();
    rich->SetDefaultCharFormat(cf);
    curspos = CVector(cf.yHeight, 0, 0, 1);
    u_prev = heightScreenLength();
}

// ---- placement -------------------------------------------------------------------------------

CRectangle& CTextZar::frame()
{
    if (!m_frame) {
        m_frame = std::make_unique<CRectangle>();
        m_frame->setdistprec(5.0);
    }
    return *m_frame;
}

CRectangle* CTextZar::getRectangle()
{
    if (!m_frame)
        frame().getMesh()->copy(&mesh);
    return m_frame.get();
}

void CTextZar::takeFrame(CRectangle& r)
{
    // A frame figure kept from a drag, or asked for, becomes the new frame.
    if (m_frame && m_frame.get() != &r)
        m_frame->copy(&r);
    mesh.empty();
    mesh.copy(r.getMesh());
    ptbegin = r.ptbegin;
    ptend = r.ptend;
    updatecore();
}

void CTextZar::setPtsBegin(CVector point)
{
    frame().setPtsBegin(point);
}

void CTextZar::setMove(bool b, CVector point)
{
    frame().setMove(b, point);
}

bool CTextZar::draw(bool fPrevLine, CDC* hdc, CVector point)
{
    return frame().draw(fPrevLine, hdc, point);
}

void CTextZar::create(CVector pos)
{
    frame().create(pos);
}

bool CTextZar::getCharge()
{
    CRectangle& rec = frame();
    rec.getCharge();
    // The text reads from the corner at the top left of the screen, whichever way the
    // frame was dragged: the frame is built again from that corner.
    const CMesh* m = rec.getMesh();
    if (m->Vcount() == 4) {
        int first = 0;
        long best = 0;
        for (int i = 0; i < 4; ++i) {
            CVector v = m->Vector(i);
            const CPoint p = v;
            // Logical y may point up or down; the view's y points down in pixels.
            const long score = long(p.x) + long(CVector::Sy < 0 ? -p.y : p.y);
            if (i == 0 || score < best) {
                best = score;
                first = i;
            }
        }
        if (first != 0) {
            const CVector b = m->Vector(first), e = m->Vector((first + 2) % 4);
            CRectangle turned(b, e);
            rec.copy(&turned);
        }
    }
    takeFrame(rec);
    return true;
}

void CTextZar::initL()
{
    if (m_frame)
        m_frame->initL();
    ptbegin.clear();
    ptend.clear();
    iter = 0;
    fPrevB = false;
    selmode = false;
}

void CTextZar::frameFromScreen(CRect r)
{
    // The corners on the drawing plane under those pixels, not on the camera's near
    // plane, whose depth a stored camera record moves.
    const CVector origin(0, 0, 0, 1);
    const CVector a = onSightPlane(CVector(CPoint(r.left, r.top)), origin);
    const CVector c = onSightPlane(CVector(CPoint(r.right, r.bottom)), origin);
    const CVector b(std::min(a.x, c.x), std::max(a.y, c.y), a.z, 1);
    const CVector e(std::max(a.x, c.x), std::min(a.y, c.y), a.z, 1);
    // Taken as the frame of a drag takes a rectangle; the text keeps no frame figure.
    CRectangle outline(b, e);
    CRectangle rec;
    rec.copy(&outline);
    takeFrame(rec);
}

// ---- content ---------------------------------------------------------------------------------

namespace {

// The resolution texts are measured at: the screen's.
int measureDpi()
{
    CDC measure;
    measure.CreateCompatibleDC(nullptr);
    return measure.GetDeviceCaps(LOGPIXELSY);
}

// The extent of s in the format, in pixels at the screen's resolution, its lines
// broken between words at wrapPixels when that is above 0; dpi receives that
// resolution.
CRect measureText(const CHARFORMAT& format, const CString& s, int& dpi, double wrapPixels = 0)
{
    CDC measure;
    measure.CreateCompatibleDC(nullptr);
    dpi = measure.GetDeviceCaps(LOGPIXELSY);
    CFont font;
    const LOGFONT lf = CTxtED::logFont(format, dpi);
    font.CreateFontIndirect(&lf);
    CFont* old = measure.SelectObject(&font);
    CString shown = s;
    shown.Replace("\r\n", "\n");
    shown.Replace("\r", "\n");
    const bool wrap = wrapPixels > 0 && wrapPixels < 1e9;
    CRect extent(0, 0, wrap ? roundInt32(wrapPixels) : 0, 0);
    measure.DrawText(shown, &extent, DT_CALCRECT | (wrap ? DT_WORDBREAK : 0));
    measure.SelectObject(old);
    return extent;
}

}  // namespace

void CTextZar::assign(CDC* hdc, CVector p, CString s, CHARFORMAT* cf)
{
    mtext = s;
    const CHARFORMAT format = cf ? *cf : defaultFormat();
    int dpi = 96;
    const CRect extent = measureText(format, s, dpi);

    // Top-left at p, grown by 50 and 10 logical units on each side.
    CPoint tl = CPoint(p);
    CPoint dtl = toDevice(hdc, tl);
    POINT br{dtl.x + extent.Width(), dtl.y + extent.Height()};
    if (hdc)
        hdc->DPtoLP(&br);
    CRect r(tl.x, tl.y, br.x, br.y);
    r.NormalizeRect();
    r.InflateRect(50, 10);
    frameFromScreen(r);
    ia().ptsBegin = p;
    fillEditor(hdc, cf);
}

void CTextZar::assignPlaced(CDC* hdc, CVector anchor, CVector xdir, CVector ydir, double fx, int vertical,
                            double unitHeight, CString s, CHARFORMAT* cf, double wrapWidth, double widthFactor,
                            double lineSpacing)
{
    mtext = s;
    // The frame holds the characters as wide as they are drawn: the measure at width 1
    // times a factor above 1, and lines that wrap at the frame's width over the factor.
    // A narrowed text keeps the frame of width 1, which holds it too (it is laid out
    // in the frame over its factor, so a centred one stays centred): the drawing file
    // keeps no factor, and a text reopened at width 1 still fits its frame.
    setWidthFactor(widthFactor);
    const double f = m_widthFactor;
    // Measured at a fixed size, not at the size the text has on the screen now: a text
    // a few pixels high has advances rounded to whole pixels, which gives a frame too
    // narrow for the same line at any larger zoom, and the line wraps in it.
    CHARFORMAT format = cf ? *cf : defaultFormat();
    format.yHeight = kMeasureTwips;
    // Pixels of the measure to drawing units: the font's pixel height is unitHeight.
    int dpi = 96;
    const double pixels = double(format.yHeight) / 1440.0 * double(measureDpi());
    const double perPixel = pixels > 0 && unitHeight > 0 ? unitHeight / pixels : 0.0;
    const bool wraps = wrapWidth > 0 && std::isfinite(wrapWidth) && perPixel > 0;
    const CRect extent = measureText(format, s, dpi);
    double w = wraps ? wrapWidth : std::max(1, extent.Width()) * perPixel * std::max(f, 1.0);
    // The frame is as tall as the lines the paint lays out: one line's height, and the
    // pitch the paint sets the lines apart by for each further line.
    int lines = 1;
    for (int i = 0; i < s.GetLength(); ++i)
        if (s[i] == '\n' || (s[i] == '\r' && !(i + 1 < s.GetLength() && s[i + 1] == '\n')))
            ++lines;
    const double oneLine = std::max(unitHeight, std::max(1, extent.Height()) * perPixel / lines);
    const double pitch = unitHeight * CTxtED::linePitchRatio(format) * lineSpacing;
    xdir.w = 0;
    ydir.w = 0;
    anchor.w = 1;
    // The first line's baseline lies the font's ascent below the frame's top.
    const double ascent = CTxtED::ascentRatio(format);
    const auto place = [&](int count) {
        const double h = oneLine + std::max(0, count - 1) * pitch;
        const double down = vertical == 3                 ? 0.0
                             : vertical == 2               ? h / 2
                             : vertical == 1               ? h
                             : vertical == kMiddleOfHeight ? unitHeight * (ascent - CTxtED::capHeightRatio(format) / 2)
                                                           : unitHeight * ascent;
        CVector c[4];
        c[0] = anchor - xdir * (fx * w) + ydir * down;
        c[1] = c[0] + xdir * w;
        c[2] = c[1] - ydir * h;
        c[3] = c[0] - ydir * h;
        for (CVector& v : c)
            v.w = 1;
        CRectangle rec;
        rec.setCorners(c);
        // No interaction state and no frame figure: a placed text (a DXF one) is a
        // finished figure, as one opened from a file is.
        takeFrame(rec);
    };
    place(lines);
    m_boxed = wraps;
    m_attachRow = uint8_t(vertical == 2 ? 1 : vertical == 1 ? 2 : 0);
    fillEditor(hdc, cf);
    rich->setLineSpacing(lineSpacing);
    // The lines wrap where the paint breaks them: at the frame's width in heights.
    if (wraps)
        rich->setWrapInHeights(w / (unitHeight * f));
    const int shown = rich->linesInHeights();
    // A text without a width to wrap at keeps its lines whole: its frame is as wide as
    // the paint lays the longest out, should the measure above (the advances of the
    // device's font, without the layout's kerning and the reach of a slanted last
    // letter) have come out narrower.
    const double laid = wraps ? 0.0 : rich->naturalWidthInHeights() * unitHeight * std::max(f, 1.0);
    const bool wider = laid > w && std::isfinite(laid);
    if (wider)
        w = laid;
    if (shown != lines || wider)
        place(shown);
}

namespace {
double distance(const CVector& a, const CVector& b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}
}  // namespace

double CTextZar::frameWidth() const
{
    return mesh.Vcount() < 2 ? 0.0 : distance(mesh.Vector(1), mesh.Vector(0));
}

double CTextZar::frameHeight() const
{
    return mesh.Vcount() < 4 ? 0.0 : distance(mesh.Vector(3), mesh.Vector(0));
}

void CTextZar::scaleCharacters(double sx, double sy, double sz)
{
    // How much longer the placement makes a run of the frame along d (the axis along
    // fallback when the frame has no extent that way).
    const auto stretch = [&](CVector d, double fallback) {
        const double len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        if (!(len > 0) || !std::isfinite(len))
            return std::abs(fallback);
        return std::sqrt(d.x * sx * d.x * sx + d.y * sy * d.y * sy + d.z * sz * d.z * sz) / len;
    };
    const bool framed = mesh.Vcount() >= 4;
    const double along = framed ? stretch(mesh.Vector(1) - mesh.Vector(0), sx) : std::abs(sx);
    const double across = framed ? stretch(mesh.Vector(0) - mesh.Vector(3), sy) : std::abs(sy);
    if (!(along > 0) || !(across > 0) || !std::isfinite(along) || !std::isfinite(across))
        return;
    if (across != 1.0) {
        rich->scaleHeights(across);
        m_givenHeight *= across;
    }
    if (along != across)
        setWidthFactor(double(m_widthFactor) * along / across);
}

void CTextZar::fillEditor(CDC* hdc, CHARFORMAT* cf)
{
    makeEditor(hdc, editorRect(hdc), false);
    // A format without a mask gives its height and colour.
    CHARFORMAT given = cf ? *cf : CHARFORMAT();
    if (cf && given.dwMask == 0)
        given.dwMask = CFM_SIZE | CFM_COLOR;
    rich->SetSel(0, -1);
    // Into an empty editor the characters are typed in the format, which spares the
    // document a second change of every character; text already there is replaced
    // and then takes the format.
    const bool typed = cf && rich->GetTextLength() == 0;
    if (typed)
        rich->SetSelectionCharFormat(given);
    rich->ReplaceSel(mtext);
    if (cf && !typed) {
        rich->SetSel(0, -1);
        rich->SetSelectionCharFormat(given);
    }
    // The height the zoom is followed from, as setting the font gives it.
    if (cf && (given.dwMask & CFM_SIZE)) {
        curspos = CVector(given.yHeight, 0, 0, 1);
        u_prev = heightScreenLength();
    }
    rich->SetSel(0, 0);
    rich->ShowWindow(SW_HIDE);
    z_prev = float(1.0 / cameraZoom());
}

void CTextZar::assign(CDC* hdc, CVector p)
{
    CString s = mtext;
    if (!textDialog || !textDialog(s))
        return;
    assign(hdc, p, s, nullptr);
}

void CTextZar::setText(CString s, CDC*)
{
    mtext = s;
    updatecore();
    // The frame keeps its place; a figure without an editor window yet keeps the text
    // in the control until the first paint makes the window.
    rich->SetSel(0, -1);
    rich->ReplaceSel(mtext);
    rich->SetSel(0, 0);
}

void CTextZar::editobj(CVector point)
{
    if (inRegion(point))
        edittext();
}

void CTextZar::edittext()
{
    if (!rich || !rich->IsWindow())
        return;
    // The editor shows the stored heights: they take the view's scale first, so that
    // the characters being edited have the size they are painted at.
    followZoom();
    rich->ShowWindow(SW_SHOW);
    rich->SetFocus();
    rich->Invalidate();
}

void CTextZar::editobj(CDC* hdc)
{
    CString s = rich->IsWindow() ? rich->GetWindowText() : mtext;
    if (!textDialog || !textDialog(s))
        return;
    setText(s, hdc);
}
