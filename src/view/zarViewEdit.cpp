// CZarView: the edit and arrangement commands. Each is a thin layer over one
// operation of the drawing: clipboard, delete, undo and redo, groups, drawing order,
// colour, snapping, flips, the copy commands that ask for their numbers first, and
// the extra work of the rotate tool. What changes the drawing refreshes the view.
#include "view/zarView.h"

#include "document/Draw.h"
#include "platform/DC.h"
#include "platform/Gdi.h"
#include "view/ViewHost.h"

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
        m_objects->group(dc);
        ReleaseDC(dc);
        refresh(*this);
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

void CZarView::OnSnapon()
{
    snap_menu = snap_menu ? 0 : 1;
    if (m_objects)
        m_objects->setsnap(snap_menu != 0);
    if (snap_menu)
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
// back to select.
void CZarView::polarCopy(MENU tool, bool align)
{
    setTool(tool);
    CDC* dc = preparedDC();
    CArrayAngleFields f;
    if (askArrayAngle(f)) {
        if (m_objects)
            m_objects->copyRSparam(dc, double(f.m_anglrot), f.m_nbcopy, f.m_nblevel, int(f.m_dlevel), align);
        setTool(select);
        refresh(*this);
    }
    ReleaseDC(dc);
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
        if (m_objects)
            m_objects->pastearray(dc, false, f.m_rnb, f.m_cnb, double(f.m_dx), double(f.m_dy), f.m_nblevel,
                                  double(f.m_lspacing));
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

// ---- parameter dialogs ------------------------------------------------------------------------

bool CZarView::askArrayAngle(CArrayAngleFields& f)
{
    return m_host && zar::editdlg::runArrayAngle(f, nullptr);
}

bool CZarView::askRecArray(CRecArrayFields& f)
{
    return m_host && zar::editdlg::runRecArray(f, nullptr);
}

bool CZarView::askNumCopy(CNumCopyFields& f)
{
    return m_host && zar::editdlg::runNumCopy(f, nullptr);
}
