// CZarView: the edit and arrangement commands. Each is a thin layer over one
// operation of the drawing: clipboard, delete, undo and redo, groups, drawing order,
// colour, snapping, flips, the copy commands that ask for their numbers first, and
// the extra work of the rotate tool. What changes the drawing refreshes the view.
#include "view/zarView.h"

#include "document/Draw.h"
#include "document/SnapPages.h"
#include "platform/DC.h"
#include "platform/Gdi.h"
#include "platform/Message.h"
#include "view/Preferences.h"
#include "view/ViewHost.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>

namespace {

// Marks the off-screen image and the drawing for regeneration and invalidates the
// window, so that the next paint draws the drawing as it is now. The drawing's own
// flag is set too: an operation that reorders or restores figures without setting it
// would otherwise leave the old image on the screen.
void refresh(CZarView& v)
{
    if (CDraw* d = v.GetDrawing())
        d->candraw = true;
    v.change = 1;
    v.Invalidate(true);
}

// Grid spacing of the grid command, logical units.
constexpr int kGridStep = 50;

}  // namespace

// ---- clipboard and delete -----------------------------------------------------------------

void CZarView::OnEditCopy()
{
    m_bpastenow = 1;
    menu_edit = copy;
    if (m_objects)
        m_objects->copy();
}

void CZarView::OnEditCut()
{
    m_bpastenow = 1;
    if (!m_objects)
        return;
    CDC* dc = preparedDC();
    m_objects->cut(dc);
    ReleaseDC(dc);
    refresh(*this);
}

void CZarView::OnEditDel()
{
    m_bpastenow = 1;
    if (!m_objects)
        return;
    CDC* dc = preparedDC();
    m_objects->deleteObject(dc);
    ReleaseDC(dc);
    refresh(*this);
}

// ---- undo and redo --------------------------------------------------------------------------

// A command text the drawing hands back goes through the document's interpreter.
// The view is refreshed after every undo and redo, with or without a text: the
// drawing changed either way.
void CZarView::OnEditUndo()
{
    if (!m_objects)
        return;
    std::string cmd;
    m_objects->undo(cmd, true);
    if (!cmd.empty() && m_host) {
        CString line(cmd), answer;
        m_host->execute(line, answer);
    }
    refresh(*this);
}

void CZarView::OnEditRedo()
{
    if (!m_objects)
        return;
    std::string cmd;
    m_objects->redo(nullptr, cmd);
    if (!cmd.empty() && m_host) {
        CString line(cmd), answer;
        m_host->execute(line, answer);
    }
    refresh(*this);
}

// ---- groups and drawing order -----------------------------------------------------------------

void CZarView::OnGroup()
{
    m_grouped = 1;
    submenu = group;
    if (m_objects) {
        CDC* dc = preparedDC();
        const bool grouped = m_objects->group(dc);
        ReleaseDC(dc);
        refresh(*this);
        if (!grouped)
            AfxMessageBox(CDraw::groupTooDeepMessage().c_str(), MB_OK | MB_ICONEXCLAMATION);
    }
    submenu = nothing;
}

void CZarView::OnGroupup()
{
    submenu = ungroup;
    if (m_objects) {
        CDC* dc = preparedDC();
        m_objects->ungroup(dc);
        ReleaseDC(dc);
        refresh(*this);
    }
    submenu = nothing;
}

// The order commands leave their sub-tool current (it shows as their radio mark).
void CZarView::OnSendtofront()
{
    submenu = sendfront;
    if (m_objects)
        m_objects->pos("front");
    refresh(*this);
}

void CZarView::OnSendtobackgrd()
{
    submenu = sendbgr;
    if (m_objects)
        m_objects->pos("back");
    refresh(*this);
}

void CZarView::OnSendforward()
{
    submenu = sendforward;
    if (m_objects)
        m_objects->pos("front1");
    refresh(*this);
}

void CZarView::OnSendbackward()
{
    submenu = sendbackward;
    if (m_objects)
        m_objects->pos("back1");
    refresh(*this);
}

// ---- colour and snapping ----------------------------------------------------------------------

void CZarView::OnChangeColor(COLORREF lc, COLORREF bc)
{
    if (!m_objects)
        return;
    CDC* dc = preparedDC();
    m_objects->setLcolor(dc, lc, bc);
    refresh(*this);
    ReleaseDC(dc);
}

namespace {

// Snapping switched on snaps something: while neither "Snap On" nor "Object Snap On"
// is ticked, "Object Snap On" is ticked, with "EndPoint" when no kind is ticked either.
void snapSomething(CDraw& d, CDC* dc)
{
    CSnapGridPage grid;
    CSnapObjectPage object;
    CPolarTrackPage polar;
    SnapSettings pages{&grid, &object, &polar};
    d.getsnap(pages);
    if (grid.m_snapon != 0 || object.m_snapon != 0)
        return;
    object.m_snapon = 1;
    const int kinds[] = {object.m_appint, object.m_center, object.m_endpoint, object.m_exten, object.m_inter,
                         object.m_midpoint, object.m_nearest, object.m_para, object.m_perp, object.m_tangent};
    if (std::none_of(std::begin(kinds), std::end(kinds), [](int k) { return k != 0; }))
        object.m_endpoint = 1;
    d.setsnap(pages, dc);
}

}  // namespace

void CZarView::OnSnapon()
{
    setSnapping(snap_menu == 0);
    if (m_objects)
        zar::preferences::saveSnap(*m_objects, snap_menu != 0);
}

void CZarView::setSnapping(bool on)
{
    snap_menu = on ? 1 : 0;
    if (m_objects) {
        if (on) {
            CDC* dc = preparedDC();
            snapSomething(*m_objects, dc);
            ReleaseDC(dc);
        }
        m_objects->setsnap(on);
    }
    if (on)
        return;
    // Snapping is off: the view's snap marker goes (w = -2 is the empty point).
    CDC* dc = preparedDC();
    snap.display(CVector(0, 0, 0, -2.0), dc);
    ReleaseDC(dc);
}

void CZarView::OnSnapmidpoint() {}
void CZarView::OnSnapendpoint() {}
void CZarView::OnSnappen() {}
void CZarView::OnIntersetpt() {}
void CZarView::OnSnapctr() {}
void CZarView::OnSnapnear() {}
void CZarView::OnSnaptan() {}
void CZarView::OnSnapquad() {}
void CZarView::OnSnapoff() {}

// ---- grid and empty commands ------------------------------------------------------------------

// Drawn straight into the off-screen image: the lines show at the next paint that
// copies the image without regenerating it, and the next regeneration removes them.
void CZarView::OnToolsGrid()
{
    // Before the first paint there is no image to draw into.
    if (!hmdc)
        return;
    CRect r = inter;
    r.NormalizeRect();
    if (r.IsRectEmpty())
        return;
    CPen dotted(PS_DOT, 1, RGB(12, 12, 250));
    CPen* old = hmdc->SelectObject(&dotted);
    for (int y = r.top; y < r.bottom; y += kGridStep) {
        hmdc->MoveTo(r.left, y);
        hmdc->LineTo(r.right, y);
    }
    for (int x = r.left; x < r.right; x += kGridStep) {
        hmdc->MoveTo(x, r.top);
        hmdc->LineTo(x, r.bottom);
    }
    hmdc->SelectObject(old);
}

void CZarView::OnToolsPaper() {}
void CZarView::OnBpercent() {}

namespace {

// True when a selected figure's rotation centre lies within the figure's box (a pick
// leaves it at the middle or on the box's edge): copies that keep their orientation
// about it would lie on the figure or pile up over it.
bool copiesStayOnTheirFigure(CDraw& d)
{
    for (CFigure* f : d.vs) {
        const CAABB& box = f->box;  // the box the polar copy moves the copy by
        const CVector r = f->getRotateCenter();
        const double slack = 1e-9 * (1 + std::hypot(box.max.x - box.min.x, box.max.y - box.min.y));
        if (r.x >= box.min.x - slack && r.x <= box.max.x + slack && r.y >= box.min.y - slack &&
            r.y <= box.max.y + slack)
            return true;
    }
    return false;
}

}  // namespace

// ---- flips ----------------------------------------------------------------------------------

// A quarter turn of each selected figure: -90 degrees horizontally, +90 vertically;
// the tool is back to select at once.
void CZarView::OnFlih()
{
    setTool(fliph);
    if (m_objects)
        m_objects->flip(false);
    setTool(select);
    refresh(*this);
}

void CZarView::OnFilpvert()
{
    setTool(flipv);
    if (m_objects)
        m_objects->flip(true);
    setTool(select);
    refresh(*this);
}

// ---- copy commands with a parameter dialog ------------------------------------------------------

// The polar copies: align 0 turns the copies with the angle, 1 keeps the source's
// orientation. Cancel leaves the tool current; OK copies, shows the copies and goes
// back to select. Copies that keep the orientation about a centre within the figure
// would lie on it: the tool then stays current and the next press gives the centre
// of the copies.
void CZarView::polarCopy(MENU tool, bool align)
{
    setTool(tool);
    CDC* dc = preparedDC();
    CArrayAngleFields f;
    if (askArrayAngle(f)) {
        if (m_objects && align && copiesStayOnTheirFigure(*m_objects)) {
            m_polarPending = f;
        } else {
            if (m_objects &&
                !m_objects->copyRSparam(dc, double(f.m_anglrot), f.m_nbcopy, f.m_nblevel, int(f.m_dlevel), align))
                AfxMessageBox(m_objects->copiesRefusal().c_str(), MB_ICONEXCLAMATION);
            setTool(select);
            refresh(*this);
        }
    }
    ReleaseDC(dc);
}

void CZarView::polarCopyAbout(CDC* dc, CVector centre)
{
    const CArrayAngleFields f = *m_polarPending;
    // The centre is a placed point: snapped as every press that places one.
    if (CDraw::snap)
        m_objects->fsnapPoint(centre, dc);
    if (!m_objects->copyRSparam2(dc, double(f.m_anglrot), f.m_nbcopy, f.m_nblevel, int(f.m_dlevel), true, centre))
        AfxMessageBox(m_objects->copiesRefusal().c_str(), MB_ICONEXCLAMATION);
    setTool(select);
    Invalidate(true);
}

void CZarView::OnAngcopy() { polarCopy(copyang, false); }
void CZarView::OnCopyral() { polarCopy(copyanglin, true); }

void CZarView::OnCopybycenter()
{
    setTool(copybycenter);
    CDC* dc = preparedDC();
    CNumCopyFields f;
    if (askNumCopy(f) && m_objects) {
        m_objects->Offset(f.m_offset);
        refresh(*this);
    }
    setTool(select);
    ReleaseDC(dc);
}

// Cancel leaves copyrec current: the next press then makes one symmetric copy.
void CZarView::OnRecarraycopy()
{
    setTool(copyrec);
    CDC* dc = preparedDC();
    CRecArrayFields f;
    if (askRecArray(f)) {
        if (m_objects && !m_objects->pastearray(dc, false, f.m_rnb, f.m_cnb, double(f.m_dx), double(f.m_dy),
                                                f.m_nblevel, double(f.m_lspacing)))
            AfxMessageBox(m_objects->copiesRefusal().c_str(), MB_ICONEXCLAMATION);
        setTool(select);
        refresh(*this);
    }
    ReleaseDC(dc);
}

// ---- the rotate tool ------------------------------------------------------------------------------

// Puts the selected figures into their rotation state for the drags that follow.
void CZarView::OnTbrotate()
{
    setTool(rotate);
    if (!m_objects)
        return;
    CDC* dc = preparedDC();
    m_objects->selectRotateCenter(dc, CVector(mouse.getPrevPos()), CVector(mouse.getPostPos()));
    ReleaseDC(dc);
}

// ---- chamfer, fillet and the offset array ----------------------------------------------------

// The tool first; OK sets the length for the presses that follow, Cancel keeps the
// length in force.
void CZarView::chamferFillet(MENU tool, bool fillet)
{
    setTool(tool);
    CChamfDFields f;
    if (!askChamfer(f) || !m_objects)
        return;
    if (fillet)
        m_objects->setFiltparam(double(f.m_chlgth));
    else
        m_objects->setChamfparam(double(f.m_chlgth));
}

void CZarView::OnChamfer() { chamferFillet(chamf, false); }
void CZarView::OnFillet() { chamferFillet(filt, true); }

// The offset array: rows and columns at the given spacings in the work plane, no
// stacked levels. The array counts its levels from one (the figure's own plane), so the
// flat array is one level; the dialog's level fields are not used. Cancel leaves the
// tool current.
void CZarView::OnOffset()
{
    setTool(offset);
    CRecArrayFields f;
    if (!askRecArray(f))
        return;
    if (m_objects) {
        CDC* dc = preparedDC();
        if (!m_objects->pastearray(dc, true, f.m_rnb, f.m_cnb, double(f.m_dx), double(f.m_dy), 1, 0.0))
            AfxMessageBox(m_objects->copiesRefusal().c_str(), MB_ICONEXCLAMATION);
        ReleaseDC(dc);
        refresh(*this);
    }
    setTool(select);
}

// ---- text paragraphs and fonts ------------------------------------------------------------------

void CZarView::paragraph(const char* key)
{
    if (m_objects && m_objects->setpara(key))
        refresh(*this);
}

void CZarView::OnParaLeft() { paragraph("left"); }
void CZarView::OnParaCenter() { paragraph("center"); }
void CZarView::OnParaJustify() { paragraph("justify"); }
void CZarView::OnParaRight() { paragraph("right"); }

// The font dialog opens on the current text's format; a text that is not being
// edited in its own window is redrawn with the new font.
void CZarView::OnDialogFont()
{
    if (!m_objects || !m_host)
        return;
    CHARFORMAT cf;
    m_objects->getfont(cf);
    LOGFONT font;
    std::memcpy(font.lfFaceName, cf.szFaceName, sizeof font.lfFaceName);
    COLORREF colour = cf.crTextColor;
    if (!m_host->chooseFont(font, colour, cf))
        return;
    CDC* dc = preparedDC();
    if (m_objects->setFont(dc, font, colour, cf).x == 0)
        refresh(*this);
    ReleaseDC(dc);
}

// ---- snap settings --------------------------------------------------------------------------------

void CZarView::OnSnap()
{
    if (!m_objects || !m_host)
        return;
    CDC* dc = preparedDC();
    CDraw& d = *m_objects;
    // The engine keeps the sheet's switches while the magnet is off, to take them up
    // again when it goes on; the sheet shows what snapping does now: unticked.
    const auto fill = [&d](SnapSettings& pages) {
        d.getsnap(pages);
        if (CDraw::snap)
            return;
        if (CSnapGridPage* grid = gridPage(pages))
            grid->m_snapon = 0;
        if (CSnapObjectPage* object = objectPage(pages))
            object->m_snapon = 0;
    };
    const bool ok = m_host->snapSettings(fill, [&d, dc](SnapSettings& pages) { d.setsnap(pages, dc); });
    ReleaseDC(dc);
    if (!ok)
        return;
    // "Snap On" on the grid page or "Object Snap On" on the object page is what
    // snapping does from now on: the magnet shows it and the clicks follow it.
    setSnapping(d.snappy.m_snapongrid != 0 || d.snappy.m_snaponobj != 0);
    zar::preferences::saveSnap(d, snap_menu != 0);
    refresh(*this);
}

// ---- line width and the information record --------------------------------------------------------

void CZarView::OnLinewidthCustom()
{
    CCustomWidthFields f;
    if (!askCustomWidth(f) || !m_objects)
        return;
    m_objects->setlinewidth(f.m_cwidth);
    refresh(*this);
}

// Only with a selection: the dialog opens on the first selected figure's record and
// OK stores author, description, name and cost back.
void CZarView::informationRecord()
{
    if (!m_objects || !m_objects->getselect())
        return;
    COBJEditFields f;
    f.setobj(m_objects->getobif());
    if (askProperties(f))
        m_objects->setobjinfo(f.m_auth, f.m_descr, f.m_name, f.m_cost);
}

void CZarView::OnGeometry() { informationRecord(); }
void CZarView::OnProperties() { informationRecord(); }

// ---- camera, light and transparency -----------------------------------------------------------------

// The camera-set tool; the camera dialog shows the drawing's camera and stays open
// while the clicks pick the position and the target.
void CZarView::OnEditCamera()
{
    setTool(camset);
    CCameraFields* c = m_host ? m_host->cameraDialog() : nullptr;
    if (!c || !m_objects)
        return;
    void* position[3] = {&c->m_xp, &c->m_yp, &c->m_zp};
    void* target[3] = {&c->m_xt, &c->m_yt, &c->m_zt};
    void* planes[2] = {&c->m_fp, &c->m_np};
    void* fov[1] = {&c->m_fov};
    void** groups[4] = {position, target, planes, fov};
    m_objects->getcampara(groups);
    m_host->showCamera(this);
}

void CZarView::OnEditLight()
{
    CLightFields* l = m_host ? m_host->lightDialog() : nullptr;
    if (!l || !m_objects)
        return;
    void* specular[2] = {&l->m_sr, &l->m_sg};
    void* ambient[3] = {&l->m_ar, &l->m_ag, &l->m_ab};
    void* diffuse[3] = {&l->m_dr, &l->m_dg, &l->m_db};
    void* position[3] = {&l->m_x, &l->m_y, &l->m_z};
    void** groups[4] = {specular, ambient, diffuse, position};
    m_objects->getlightpara(groups);
    m_host->showLight(this);
}

// The selected figures other than texts hear the dialog's slider; closing the dialog
// keeps the opacity they took.
void CZarView::OnTransparency()
{
    if (!m_host)
        return;
    m_host->transparency([this](CSubject& s) {
        if (m_objects)
            m_objects->setInterest(&s);
        s.setview(this);
    });
}

// ---- parameter dialogs --------------------------------------------------------------------------

bool CZarView::askArrayAngle(CArrayAngleFields& f) { return m_host && m_host->askArrayAngle(f); }
bool CZarView::askRecArray(CRecArrayFields& f) { return m_host && m_host->askRecArray(f); }
bool CZarView::askNumCopy(CNumCopyFields& f) { return m_host && m_host->askNumCopy(f); }
bool CZarView::askChamfer(CChamfDFields& f) { return m_host && m_host->askChamfer(f); }
bool CZarView::askCustomWidth(CCustomWidthFields& f) { return m_host && m_host->askCustomWidth(f); }
bool CZarView::askProperties(COBJEditFields& f) { return m_host && m_host->askProperties(f); }
