// CTextZar: painting (each character turned with the frame, its size in the drawing
// kept at any zoom), the font, colour and paragraph commands, hit tests, rotation and
// drags.
#include "annotation/TextZar.h"

#include "platform/DC.h"
#include "platform/Gdi.h"
#include "platform/Truncate.h"

#include <algorithm>
#include <cmath>

void CTextZar::draw(CDC* hdc)
{
    draw3D(hdc);
}

void CTextZar::drawTrans(CDC* hdc)
{
    CFigure::drawTrans(hdc);
}

double CTextZar::shownScale() const
{
    // The characters keep their size in the drawing: the stored heights were set when
    // the reference height showed u_prev long, and it shows as long as it does now.
    const float now = heightScreenLength();
    return u_prev > 0 && now > 0 ? double(now) / double(u_prev) : 1.0;
}

void CTextZar::followZoom()
{
    const double ratio = shownScale();
    if (ratio != 1.0) {
        rich->scaleHeights(ratio);
        curspos.x = curspos.x * ratio;
        // The reference is the grown vector now: the next change is measured from
        // this view, not compounded with the last one.
        u_prev = heightScreenLength();
    }
    z_prev = float(1.0 / zoomFactorNow());
}

void CTextZar::draw3D(CDC* hdc)
{
    if (!hdc || mesh.Vcount() < 4)
        return;
    const double angle = frameAngle(hdc);
    const CRect r = editorRect(hdc);
    // Painting changes nothing the figure stores: the characters are laid out and
    // drawn at the scale the view gives their stored heights. Those were measured on
    // the screen's logical unit; a context counting its sizes in several of its own
    // units (a printed page on a finer unit) shows a length that many units long.
    const double scale = shownScale() / hdc->GetSizeUnit();

    if (!rich->IsWindow()) {
        makeEditor(hdc, r, true);
        rich->SetFocus();
    } else if (rich->IsWindowVisible() && scale != 1.0) {
        // The view zoomed or changed size under an open editor, whose characters are
        // at the size of the view it opened in: the editor closes.
        rich->MoveWindow(r);
        rich->SetSel(0, 0);
        rich->ShowWindow(SW_HIDE);
    } else if (rich->IsWindowVisible()) {
        rich->MoveWindow(r);
    }

    if (transselectedstate())
        drawselect(hdc);
    if (rich->IsWindowVisible())
        return;

    const int dpi = hdc->GetDeviceCaps(LOGPIXELSY);
    // The characters are laid out at the layout resolution and drawn at the device's
    // (a printed page has two to three times the screen's pixels to the inch): the
    // frame is laid out at its size in layout pixels and every offset is scaled back,
    // so the glyphs, made at the device's resolution, keep their spacing.
    const double k = dpi > 0 ? double(dpi) / CTxtED::kLayoutDpi : 1.0;
    // Characters widened by the width factor are laid out in a frame narrower by it,
    // so that the widened lines fill the frame (and a centred line stays centred).
    const double kx = k * double(m_widthFactor);
    rich->MoveWindow(k == 1.0 && kx == 1.0 ? r
                                           : CRect(r.left, r.top, r.left + roundInt32(r.Width() / kx),
                                                   r.top + roundInt32(r.Height() / k)));
    if (rich->GetTextLength() <= 0)
        return;
    CVector v0 = mesh.Vector(0), v1 = mesh.Vector(1), v3 = mesh.Vector(3);
    const CPoint p0 = toDevice(hdc, CPoint(v0));
    // A frame whose height runs to the other side of its lines on the screen (a
    // mirrored placement, a text seen from behind) shows its characters mirrored.
    const CPoint p1 = toDevice(hdc, CPoint(v1)), p3 = toDevice(hdc, CPoint(v3));
    const double turn = (double(p1.x) - double(p0.x)) * (double(p3.y) - double(p0.y)) -
                        (double(p1.y) - double(p0.y)) * (double(p3.x) - double(p0.x));
    const bool mirrored = turn < 0;

    // The lines break where the frame's width in the drawing breaks them, the same at
    // every zoom; characters widened by the width factor fill the frame at widths
    // narrower by it.
    // (The height as drawnHeight gives it, with the scale found above; the twips are
    // laid out at the layout resolution, k of the device's pixels a layout pixel.)
    const double height = std::abs(rich->charHeight(0)) / twipsPerUnit(hdc) * k * scale;
    rich->setWrapInHeights(height > 0 ? frameWidth() / (height * double(m_widthFactor)) : 0.0);

    // Characters are written in device pixels; the layout's offsets from the frame's
    // top-left corner turn with the frame about its first corner.
    const int level = hdc->SaveDC();
    hdc->SetMapMode(MM_TEXT);
    hdc->SetViewportOrg(0, 0);
    hdc->SetWindowOrg(0, 0);
    hdc->SetTextAlign(TA_BASELINE | TA_LEFT);
    hdc->SetBkMode(TRANSPARENT);
    if (meetsClip(*hdc, r, scale, dpi))
        rich->paint(*hdc, p0, angle, k, dpi, scale, m_widthFactor, mirrored);
    // A painted text has its caret at the start, as the format commands expect of a
    // hidden editor.
    rich->SetSel(0, 0);
    hdc->RestoreDC(level);
}

bool CTextZar::meetsClip(CDC& dc, const CRect& frame, double scale, int dpi) const
{
    CRect clip;
    if (dc.GetClipBox(&clip) == NULLREGION)
        return false;
    // The characters stand in their frame, the turned frame within its unturned box
    // turned about its centre; a character raised, lowered or past the frame's end
    // reaches out by a few of its heights, and a line that does not wrap by its
    // length: the margin is the frame's size and four heights of the first character.
    const double height = rich->charHeight(0) * scale * std::max(dpi, 1) / 1440.0;
    const double reach = std::hypot(double(frame.Width()), double(frame.Height())) + 4 * std::abs(height) + 8;
    const double cx = (double(frame.left) + double(frame.right)) / 2, cy = (double(frame.top) + double(frame.bottom)) / 2;
    return cx + reach >= clip.left && cx - reach <= clip.right && cy + reach >= clip.top && cy - reach <= clip.bottom;
}

// ---- formats -----------------------------------------------------------------------------------

namespace {

// The range the format commands act on: the selection of the shown editor, the typing
// point at the end of its text, or the whole text of a hidden editor.
void selectFormatRange(CTxtED& ed)
{
    long a = 0, b = 0;
    ed.GetSel(a, b);
    if (ed.IsWindowVisible()) {
        if (a == b)
            ed.SetSel(-1, -1);
        return;
    }
    ed.SetSel(0, -1);
}

}  // namespace

CPoint CTextZar::setfont(CDC*, LOGFONT, COLORREF, CHARFORMAT cf)
{
    // The characters that keep their height keep their size beside the new ones.
    if (cf.dwMask & CFM_SIZE)
        followZoom();
    if (rich->IsWindow()) {
        long a = 0, b = 0;
        rich->GetSel(a, b);
        selectFormatRange(*rich);
        rich->SetSelectionCharFormat(cf);
        if (!rich->IsWindowVisible())
            rich->SetSel(a, b);
    } else {
        // Without a window the text still takes the format: it is what gets stored.
        rich->SetSel(0, -1);
        rich->SetSelectionCharFormat(cf);
        rich->SetDefaultCharFormat(cf);
        rich->SetSel(0, 0);
    }
    if (cf.dwMask & CFM_SIZE) {
        m_givenHeight = 0;
        curspos = CVector(cf.yHeight, 0, 0, 1);
        u_prev = heightScreenLength();
        z_prev = float(1.0 / zoomFactorNow());
    }
    return CPoint(0, 0);
}

void CTextZar::setLcolor(CDC*, COLORREF color, COLORREF)
{
    if (!rich->IsWindow())
        return;
    long a = 0, b = 0;
    rich->GetSel(a, b);
    selectFormatRange(*rich);
    CHARFORMAT cf;
    rich->GetSelectionCharFormat(cf);
    cf.dwMask = CFM_COLOR;
    cf.crTextColor = color;
    rich->SetSelectionCharFormat(cf);
    if (!rich->IsWindowVisible())
        rich->SetSel(a, b);
}

void CTextZar::getfont(CHARFORMAT& cf)
{
    long a = 0, b = 0;
    rich->GetSel(a, b);
    if (a == b)
        rich->SetSel(-1, -1);
    rich->GetSelectionCharFormat(cf);
}

void CTextZar::setpara(CString s)
{
    PARAFORMAT pf;
    rich->GetParaFormat(pf);
    pf.dwMask = PFM_ALIGNMENT;
    const std::string w = s.str();
    if (w == "left")
        pf.wAlignment = PFA_LEFT;
    else if (w == "right")
        pf.wAlignment = PFA_RIGHT;
    else if (w == "center")
        pf.wAlignment = PFA_CENTER;
    else if (w == "justify")
        pf.wAlignment = PFA_JUSTIFY;
    else
        return;
    long a = 0, b = 0;
    rich->GetSel(a, b);
    rich->SetSel(0, -1);
    rich->SetParaFormat(pf);
    rich->SetSel(a, b);
}

CString CTextZar::getpara() const
{
    PARAFORMAT pf;
    rich->GetParaFormat(pf);
    switch (pf.wAlignment) {
    case PFA_RIGHT: return "right";
    case PFA_CENTER: return "center";
    case PFA_JUSTIFY: return "justify";
    default: return "left";
    }
}

// ---- hit tests and moves ------------------------------------------------------------------------

bool CTextZar::PtinRegion(CVector point)
{
    updatecore();
    if (CFigure::PtinRegion(point))
        return true;
    point.z = box.max().z;
    if (box.containpts(point)) {
        click = true;
        select = full;
        rotateCenter = box.center();
        return true;
    }
    if (rich->IsWindow())
        rich->ShowWindow(SW_HIDE);
    click = false;
    select = null;
    return false;
}

bool CTextZar::inRegion(CVector point)
{
    updatecore();
    if (CFigure::inRegion(point))
        return true;
    point.z = box.max().z;
    if (box.containpts(point))
        return true;
    if (rich->IsWindow())
        rich->ShowWindow(SW_HIDE);
    return false;
}

void CTextZar::Rotate(int sens, CVector prevpoint, CVector postpoint)
{
    CFigure::Rotate(sens, prevpoint, postpoint);
    // The editor's rectangle turns with the frame: it takes the frame's outline, as
    // after a drag. Turned on its own it would turn about its own centre and from its
    // own last angle, and leave the frame.
    if (m_frame)
        m_frame->getMesh()->copy(&mesh);
    updatecore();
}

void CTextZar::translate(CWnd* wnd, CDC* hdc, CVector prevpos, CVector postpos)
{
    CFigure::translate(wnd, hdc, prevpos, postpos);
    if (m_frame)
        m_frame->getMesh()->copy(&mesh);
}
