// CZarView: the left-button press and release. The press turns the window point into
// a logical point on a prepared context and then into a world point through the
// global view, records the shared mouse state and starts the current tool's operation
// on the drawing; the release finishes it (commit, selection window, two-click tools)
// and repaints from a regenerated image. The move in between is in zarViewMove.cpp.
#include "view/zarView.h"

#include "document/Draw.h"
#include "platform/DC.h"
#include "view/DrawingPlane.h"
#include "view/ViewHost.h"

#include <QWidget>

namespace {

// The mode names the press and the release share: the dimension tools (all but DimR
// and DimD, whose press does more) and the circle and arc tools; null for the rest.
const char* dimensionMode(CZarView::MENU tool)
{
    using V = CZarView;
    switch (tool) {
    case V::DimH: return "DimH";
    case V::leader: return "leader";
    case V::multline: return "multline";
    case V::DimV: return "DimV";
    case V::DimF: return "DimF";
    case V::DimL: return "DimL";
    case V::DimLH: return "DimLH";
    case V::DimLV: return "DimLV";
    case V::DimA: return "DimA";
    default: return nullptr;
    }
}

const char* circleMode(CZarView::MENU tool)
{
    using V = CZarView;
    switch (tool) {
    case V::Circle: return "Circle";
    case V::circle2: return "2DotCircle";
    case V::circle3: return "3DotCircle";
    case V::ellipse: return "Ellipse";
    case V::arc: return "Arc";
    case V::arc2: return "2DotArc";
    case V::arc3: return "3DotArc";
    case V::arc32: return "3DotArc2";
    default: return nullptr;
    }
}

// The mode name each creation tool sends at its press; null for the tools whose
// press does something else (or nothing).
const char* pressMode(CZarView::MENU tool)
{
    using V = CZarView;
    switch (tool) {
    case V::box: return "Box";
    case V::image: return "Image";
    case V::C2L: return "2CLine";
    case V::sqline: return "QLine";
    case V::Line: return "Line";
    case V::perpline: return "QPLine";
    case V::tangline: return "QTLine";
    case V::polybezier: return "Bezier";
    case V::Rectangle:
    case V::Rectanglefree: return "Rectangle";
    case V::sphere: return "Sphere";
    case V::plane: return "Plane";
    case V::text: return "Text";
    default:
        if (const char* mode = dimensionMode(tool))
            return mode;
        return circleMode(tool);
    }
}

// The mode name each tool commits with at its release (perpline and tangline end
// as "QLine", whatever their press sent); null for the tools with another or no
// release action.
const char* releaseMode(CZarView::MENU tool)
{
    using V = CZarView;
    switch (tool) {
    case V::Line: return "Line";
    case V::box: return "Box";
    case V::plane: return "Plane";
    case V::sqline:
    case V::perpline:
    case V::tangline: return "QLine";
    case V::polybezier: return "Bezier";
    case V::select: return "select";
    case V::spoint: return "spoint";
    default: return circleMode(tool);
    }
}

// Dimension tools: their release commits and then regenerates at once.
const char* releaseDimensionMode(CZarView::MENU tool)
{
    using V = CZarView;
    switch (tool) {
    case V::DimR: return "DimR";
    case V::DimD: return "DimD";
    default: return dimensionMode(tool);
    }
}

}  // namespace

void CZarView::OnLButtonDown(UINT nFlags, CPoint point)
{
    pos = point;
    if (!m_objects) {
        CScrollView::OnLButtonDown(nFlags, point);
        return;
    }
    // The press and its release make one undo step; a press whose release never came
    // (a dialog took it) closes its step now.
    if (m_pressStep)
        m_objects->endStep();
    m_objects->beginStep();
    m_pressStep = true;
    CDC* dc = preparedDC();
    dc->DPtoLP(&pos);
    // A click with Shift or Ctrl adds the figure to the selection; a plain click
    // selects it alone.
    const int adds = (nFlags & (MK_SHIFT | MK_CONTROL)) != 0 ? 1 : 0;
    mouse.setMove(false);
    mouse.setLBdown(true);
    mouse.setPrevPos(pos);
    // The snap engine sees the press (the base point of parallel and perpendicular
    // tracking); the coordinates themselves are not needed here.
    float ux = 0, uy = 0, uz = 0;
    m_objects->getPoint(pos, ux, uy, uz, dc);

    const CVector world = drawingPlanePoint(pos);  // the press point, world
    CDraw& d = *m_objects;
    const std::size_t recordsBefore = d.undoList.size();
    // A break's clicks only pick its points; the break records itself as one step.
    const bool breakPick = menu == spoint && submenu == breakcurve;
    // The tool the press began in: a tool whose press ends it (a polar copy's centre)
    // hands over to Select, and that press is no pick for a drag to follow.
    const MENU pressedIn = menu;

    if (menu == Line && m_lineClick) {
        // The second click of a line: its start is set and the band is drawn; the
        // release ends the segment.
    } else if (const char* mode = pressMode(menu)) {
        d.Create(dc, mode, world);
    } else {
        switch (menu) {
        case chamf:
            d.Create(dc, "Chamfer", world);
            change = 1;
            Invalidate(true);
            break;
        case filt:
            d.Create(dc, "Fillet", world);
            change = 1;
            Invalidate(true);
            break;
        case DimR:
            d.Create(dc, "DimR", world);
            change = 1;
            Invalidate(true);
            break;
        case DimD:
            d.Create(dc, "DimD", world);
            Invalidate(true);
            break;
        case select:
            if (submenu == closecurve) {
                selT = d.closecurve(world, dc) ? 1 : 0;
            } else if (d.select(false, adds, world, dc)) {
                d.displayselect(dc);
                Invalidate(true);
            } else {
                d.Create(dc, "select", world);  // opens a selection window
            }
            break;
        case spoint:
            switch (submenu) {
            case addnode: selT = d.addnode(world, dc) ? 1 : 0; break;
            case deletenode: selT = d.deletenode(world, dc) ? 1 : 0; break;
            case breakcurve:
                if (d.breakcurve(world))
                    submenu = nothing;
                break;
            case pointconstraint:
                if (d.pointconstraint(world))
                    submenu = nothing;
                break;
            case vectorconstraint: {
                // The constraint kinds equal and angular have no drawing operation.
                if (vectorconstraint_mode == equal || vectorconstraint_mode == angular)
                    break;
                const int k = vectorconstraint_mode == vectorconstraint_item ? -1 : int(vectorconstraint_mode) - 1;
                if (d.vectorconstraint(world, k))
                    submenu = nothing;
                break;
            }
            default: {
                int sense = 0;
                if (nFlags == (MK_LBUTTON | MK_CONTROL))
                    sense = 1;
                else if (nFlags == (MK_LBUTTON | MK_SHIFT))
                    sense = 2;
                if (d.select(true, sense, world, dc))
                    d.displayselect(dc);
                else
                    d.Create(dc, "select", world);
                break;
            }
            }
            break;
        case camset: {
            // The world point of the figure under the cursor (or the cursor itself)
            // becomes the camera position or target, by the pick state.
            const CVector v = d.getobject(dc, world);
            CCameraPick& pick = cameraPick();
            if (pick.pv == 0) {
                pick.m_xp = float(v.x);
                pick.m_yp = float(v.y);
                pick.m_zp = float(v.z);
            } else {
                pick.m_xt = float(v.x);
                pick.m_yt = float(v.y);
                pick.m_zt = float(v.z);
            }
            pick.updateviewpara();
            break;
        }
        case slide:
            d.slide(dc, world);
            menu = select;
            break;
        case mirror:
        case mirrornocopy:
            // mirror adds the mirror images; mirrornocopy turns the figures over in
            // place, once.
            selT = d.mirrorselect(dc, world, menu == mirrornocopy) ? 1 : 0;
            change = 1;
            Invalidate(true);
            if (menu == mirrornocopy)
                menu = select;
            break;
        case copyline:
        case copylinenocopy:
            selT = d.copyl(dc, world, menu == copylinenocopy) ? 1 : 0;
            change = 1;
            Invalidate(true);
            if (menu == copylinenocopy)
                menu = select;
            break;
        case copyanglin:
            // A polar copy waiting for its centre: the press gives it.
            if (m_polarPending)
                polarCopyAbout(dc, world);
            break;
        case copyrec:
            // Still current only when its array dialog was cancelled: the press then
            // copies across the line under the cursor, once.
            selT = d.copyl(dc, world, false) ? 1 : 0;
            change = 1;
            menu = select;
            Invalidate(true);
            break;
        case fill:
            // The fill seed is the logical point itself: the drawing turns it into
            // the world point under that pixel.
            d.fill(dc, pos);
            break;
        case trim:
            // The tool's first step picks the cutting figures: with none selected a
            // press on a figure selects it, and a Shift press adds one more. Once
            // cutters are chosen a press cuts the piece under it.
            if (d.vs.empty() || (nFlags & MK_SHIFT) != 0) {
                if (d.select(false, (nFlags & MK_SHIFT) != 0 ? 1 : 0, world, dc)) {
                    d.displayselect(dc);
                    trimPicked = true;
                }
                Invalidate(true);
                break;
            }
            // The Ctrl key as it was at the press keeps the other side. The cut
            // figure is drawn again from a regenerated picture.
            d.Trim(dc, world, (nFlags & MK_CONTROL) != 0);
            change = 1;
            Invalidate(true);
            break;
        case paste:
            d.paste(dc, world);
            break;
        case extend:
            d.extend(world);
            break;
        case clip:
            d.clip(world);
            d.cleardraw(dc);
            break;
        default:
            break;
        }
    }

    // A drag that follows a press on a picked figure moves it by placed points: it
    // starts from the snapped press, as the moves that follow it are snapped.
    if (CDraw::snap && (pressedIn == select || pressedIn == spoint) && menu == pressedIn && !d.vs.empty()) {
        CVector at = world;
        d.fsnap(at, dc);
        mouse.setPrevPos(CPoint(at));
    }

    m_linePressed = menu == Line;
    if (pickingTool(menu, submenu))
        tellOtherLayer(world);

    // A press ends with an undo snapshot of the selection, so that a drag that follows
    // it can be undone. A press whose operation recorded its own undo entries (a node
    // added or deleted, a break, a trim) has changed the figures already: a snapshot
    // now would hold the edited state, and the first undo would give back that.
    // A break's point pick changes nothing, so its snapshot waits for a drag.
    snapshotAtDrag = false;
    if (d.undoList.size() == recordsBefore) {
        if (breakPick)
            snapshotAtDrag = true;
        else
            d.forundo(static_cast<CWnd*>(nullptr), dc);
    }
    ReleaseDC(dc);
    change = 1;
    CScrollView::OnLButtonDown(nFlags, point);
}

void CZarView::releaseLine(CDC* dc, CVector world)
{
    CDraw& d = *m_objects;
    const bool banded = d.endDraw;
    d.finaladd(dc, "Line", world, "");
    // A release that came without its press (the end of a double click) is no click.
    if (!m_linePressed)
        return;
    if (!banded) {
        // A click without a drag starts the segment; the band follows the pointer.
        m_lineClick = true;
    } else if (m_lineClick) {
        // The click that ended a segment starts the next one at its end, so that
        // clicks go on drawing a polyline until Escape, Enter, a right click or a
        // double click ends it.
        d.Create(dc, "Line", world);
    }
}

bool CZarView::endLineClicks()
{
    if (!m_lineClick)
        return false;
    m_lineClick = false;
    // The band of the unfinished segment goes with the next picture, and the next
    // release must not take it for a drawn segment; its press is taken back.
    if (m_objects) {
        m_objects->endDraw = false;
        m_objects->dropLinePress();
    }
    change = 1;
    Invalidate(true);
    return true;
}

bool CZarView::pickingTool(MENU tool, SUBMENU sub)
{
    switch (tool) {
    case select: return sub != closecurve;
    case spoint:
    case trim:
    case mirror:
    case mirrornocopy:
    case copyline:
    case copylinenocopy:
    case chamf:
    case filt:
    case C2L:
    case DimR:
    case DimD:
    case extend:
    case clip: return true;
    default: return false;
    }
}

void CZarView::tellOtherLayer(CVector world)
{
    if (!m_objects)
        return;
    const CString layer = m_objects->otherLayerUnder(world);
    if (!layer.IsEmpty()) {
        if (m_host)
            m_host->status("On layer '" + layer + "': make it the current layer to pick it");
        m_layerWordShown = true;
    } else if (m_layerWordShown) {
        if (m_host)
            m_host->status(CString());
        m_layerWordShown = false;
    }
}

CCameraPick& CZarView::cameraPick()
{
    if (camdlg)
        return *camdlg;
    m_cameraPick.drawing = m_objects;
    return m_cameraPick;
}

void CZarView::OnLButtonUp(UINT nFlags, CPoint point)
{
    pos = point;
    if (!m_objects) {
        mouse.setLBdown(false);
        CScrollView::OnLButtonUp(nFlags, point);
        return;
    }
    CDC* dc = preparedDC();
    dc->SetViewportOrg(0, 0);
    dc->SetWindowOrg(0, 0);
    dc->DPtoLP(&pos);
    const CVector world = drawingPlanePoint(pos);  // the release point, world; finaladd snaps it itself
    CDraw& d = *m_objects;

    if (menu == Rectangle) {
        d.finaladd(dc, "Rectangle", world, "stricte");
    } else if (menu == Rectanglefree) {
        d.finaladd(dc, "Rectangle", world, "free");
    } else if (menu == image) {
        releaseImage(dc, world);
    } else if (menu == Line) {
        releaseLine(dc, world);
    } else if (const char* mode = releaseMode(menu)) {
        d.finaladd(dc, mode, world, "");
    } else if (const char* dim = releaseDimensionMode(menu)) {
        d.finaladd(dc, dim, world, "");
        change = 1;
        Invalidate(true);
    } else if (menu == chamf || menu == filt || menu == C2L) {
        d.finDimA();
    } else if (menu == text) {
        d.finaladd(dc, "Text", world, "");
        menu = select;
    } else if (menu == rotate || menu == scale) {
        d.SelectRotState(false);
    } else if (menu == trim && trimPicked) {
        d.finaladd(dc, "select", world, "");
    } else if (menu == paste) {
        // One Paste places one copy: once its click is over the tool is Select again.
        menu = select;
    }
    trimPicked = false;
    m_linePressed = false;

    if (selT) {
        change = 1;
        selT = 0;
    }
    change = 1;
    snapshotAtDrag = false;
    mouse.setLBdown(false);
    fPrevLine = 0;
    if (QWidget::mouseGrabber() == viewport())
        viewport()->releaseMouse();
    Invalidate(true);
    ReleaseDC(dc);
    if (m_pressStep) {
        m_pressStep = false;
        m_objects->endStep();
    }
    CScrollView::OnLButtonUp(nFlags, point);
}
