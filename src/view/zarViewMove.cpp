// CZarView: the mouse move. Every move snaps the cursor point through the drawing's
// snap engine, pulls the system cursor onto the snapped point, and by the current tool
// draws the rubber band of the figure the press started, drags, rotates or scales the
// selection, or moves the camera; then it tells the view's observers where the cursor
// is ("mouse": the snapped world point and the move's device context).
#include "view/zarView.h"

#include "document/Draw.h"
#include "platform/DC.h"
#include "platform/Tick.h"
#include "view/DrawingPlane.h"

#include <QCursor>
#include <QWidget>

#include <cstdint>

namespace {

// The tick count (ms) of the box tool's last repaint: at most one repaint per tick.
uint32_t g_boxTick = 0;

// The drag steps of the selection and the camera. Each applies the step from the
// mouse state's previous to its post position (world vectors) and then makes the
// post position the previous one, so that every move applies only its own step.

// Moves every selected figure by from -> to; true when something was selected.
bool dragSelection(CDraw& d, CDC* dc, CVector from, CVector to)
{
    if (d.vs.empty())
        return false;
    for (CFigure* f : d.vs)
        f->translate(nullptr, dc, from, to);
    d.change = true;
    d.candraw = true;
    d.getBinfo(to);
    d.mouse.setPrevPos(d.mouse.getPostPos());
    return true;
}

// Rotates (or scales) every selected figure in its rotation state; sense 0 plain,
// 1 Ctrl, 2 Shift.
void turnSelection(CDraw& d, bool scaling, int sense, CVector from, CVector to)
{
    for (CFigure* f : d.vs) {
        if (scaling)
            f->Scale(sense, from, to);
        else
            f->Rotate(sense, from, to);
    }
    d.candraw = true;
    d.getBinfo(to);
    d.mouse.setPrevPos(d.mouse.getPostPos());
}

void rotateCamera(CDraw& d, int sense, CVector from, CVector to)
{
    d.cam.Rotate(sense, from, to, false);
    d.mouse.setPrevPos(d.mouse.getPostPos());
    d.candraw = true;
}

// The rubber-band mode of the creation tools and whether the band follows the raw
// logical point (true) or the snapped one (false). Null: no band for this tool.
const char* bandMode(CZarView::MENU tool, bool& raw)
{
    using V = CZarView;
    raw = true;
    switch (tool) {
    case V::image: raw = false; return "Image";
    case V::DimA: raw = false; return "DimA";
    case V::DimV: return "DimV";
    case V::DimF: return "DimF";
    case V::DimR: return "DimR";
    case V::DimD: return "DimD";
    case V::DimH: return "DimH";
    case V::leader: return "leader";
    case V::multline: return "multline";
    case V::DimL: return "DimL";
    case V::DimLH: return "DimLH";
    case V::DimLV: return "DimLV";
    case V::sqline:
    case V::perpline:
    case V::tangline: return "QLine";
    case V::Line: return "Line";
    case V::polybezier: return "Bezier";
    case V::Circle: return "Circle";
    case V::circle2: return "2DotCircle";
    case V::circle3: return "3DotCircle";
    case V::ellipse: return "Ellipse";
    case V::arc: return "Arc";
    case V::arc2: return "2DotArc";
    case V::arc3: return "3DotArc";
    case V::arc32: return "3DotArc2";
    case V::Rectangle:
    case V::Rectanglefree: return "Rectangle";
    case V::plane: return "Plane";
    case V::text: return "Text";
    default: return nullptr;
    }
}

// The tools whose press picks the figure under the pointer (a circle, a line): the
// pointer is neither snapped nor pulled onto a snap point while they are chosen, so
// that it can rest on the figure.
bool picksFigure(CZarView::MENU tool)
{
    using V = CZarView;
    switch (tool) {
    case V::DimR:
    case V::DimD:
    case V::DimA:
    case V::chamf:
    case V::filt:
    case V::C2L: return true;
    default: return false;
    }
}

}  // namespace

void CZarView::OnMouseMove(UINT nFlags, CPoint point)
{
    pos = point;
    if (!m_objects) {
        CScrollView::OnMouseMove(nFlags, point);
        return;
    }
    CDraw& d = *m_objects;
    CDC* dc = preparedDC();
    mouse.setMove(true);
    dc->DPtoLP(&pos);
    CVector v = drawingPlanePoint(pos);  // the cursor, world; snapped below
    // Only while snapping is on: the information bar and the cursor then show the
    // point a click gives, snapped or not. A tool that picks takes the pointer where it
    // is; only a drag of the figures it picked places points, which snap.
    const bool places =
        !picksFigure(menu) && (!pickingTool(menu, submenu) || (mouse.getLBdownStatus() && !d.vs.empty()));
    if (CDraw::snap && places)
        d.fsnap(v, dc);
    d.getBinfo(v);

    // Cursor pull: the snapped point, on a whole device pixel, as a logical point. A
    // difference of exactly one logical unit along one axis is rounding, not a snap.
    CPoint p = v;
    CPoint device = p;
    dc->LPtoDP(&device);
    p = device;
    dc->DPtoLP(&p);
    const float dx = float(p.x - pos.x), dy = float(p.y - pos.y);
    if (!(p == pos) && dx * dx + dy * dy != 1.0f) {
        // The cursor goes onto the snapped point where the window is on a screen. The
        // move is then handled at that point at once: the window system need not send
        // a move for a cursor that a program placed (some platforms cannot place it).
        if (viewport()->isVisible() && !testAttribute(Qt::WA_DontShowOnScreen))
            QCursor::setPos(viewport()->mapToGlobal(QPoint(device.x, device.y)));
        pos = p;
    }

    const bool lb = mouse.getLBdownStatus();
    auto band = [&](const char* mode, CVector at) {
        fPrevLine = d.add(mode, fPrevLine != 0, dc, at) ? 1 : 0;
    };
    auto from = [&] { return CVector(mouse.getPrevPos()); };
    auto to = [&] { return CVector(mouse.getPostPos()); };
    auto stepped = [&] { return !(mouse.getPrevPos() == mouse.getPostPos()); };

    bool raw = true;
    if (menu == box) {
        const uint32_t now = GetTickCount();
        if (lb && now != g_boxTick) {
            g_boxTick = now;
            band("Box", v);
            change = 1;
            OnDraw(dc);
        }
    } else if (menu == polybezier) {
        mouse.setPostPos(pos);
        band(lb ? "Bezier" : "BezierFree", drawingPlanePoint(pos));
    } else if (menu == Line && m_lineClick && !lb) {
        // After a click the segment's band follows the pointer to the next click.
        band("Line", drawingPlanePoint(pos));
    } else if (const char* mode = bandMode(menu, raw)) {
        if (lb) {
            if (menu == image)
                mouse.setPostPos(CPoint(v));
            else
                mouse.setPostPos(pos);
            band(mode, raw ? drawingPlanePoint(pos) : v);
        }
    } else if (lb) {
        switch (menu) {
        case select:
        case spoint:
            mouse.setPostPos(pos);
            if (stepped()) {
                if (snapshotAtDrag) {
                    snapshotAtDrag = false;
                    d.forundo(static_cast<CWnd*>(nullptr), dc);
                }
                const CVector pressed = from();  // the press point while nothing is dragged
                // Nodes dragged in point mode: the picture is painted again where the
                // figures were and are, so their node markers follow them and none is
                // left behind; the rest of the picture stays as it is.
                const bool nodes = menu == spoint && d.pointMode() && !d.vs.empty();
                const CRect before = nodes ? d.selectionArea(dc) : CRect(0, 0, 0, 0);
                selT = dragSelection(d, dc, from(), to()) ? 1 : 0;
                change = 1;
                if (nodes && selT) {
                    CRect area = d.selectionArea(dc);
                    area.UnionRect(area, before);
                    repaintArea(dc, area);
                }
                if (!selT) {
                    // The window's first corner is the press point, however far the
                    // first move the window system reports lies from it.
                    if (!d.bck)
                        band("select", pressed);
                    band("select", CVector(pos));
                }
            }
            break;
        case campad:
            mouse.setPostPos(pos);
            if (stepped()) {
                int sense = -1;
                if (nFlags == (MK_LBUTTON | MK_CONTROL))
                    sense = 1;
                else if (nFlags == MK_LBUTTON)
                    sense = 0;
                else if (nFlags == (MK_LBUTTON | MK_SHIFT))
                    sense = 2;
                d.translatecam(sense, from(), to());
                selT = 1;
                Invalidate(true);
            }
            break;
        case rotate:
        case scale:
            mouse.setPostPos(pos);
            if (stepped()) {
                int sense = 0;
                if (nFlags == (MK_LBUTTON | MK_CONTROL))
                    sense = 1;
                else if (nFlags == (MK_LBUTTON | MK_SHIFT))
                    sense = 2;
                turnSelection(d, menu == scale, sense, from(), to());
                selT = 1;
            }
            break;
        case camrot:
            mouse.setPostPos(pos);
            if (stepped()) {
                int sense = 33;
                if (nFlags == (MK_LBUTTON | MK_CONTROL))
                    sense = 32;
                else if (nFlags == (MK_LBUTTON | MK_SHIFT))
                    sense = 31;
                rotateCamera(d, sense, from(), to());
                Invalidate(true);
                selT = 1;
            }
            break;
        default:
            break;
        }
    }

    void* data[2] = {&v, dc};
    notify("mouse", data);
    ReleaseDC(dc);
    CScrollView::OnMouseMove(nFlags, point);
}
