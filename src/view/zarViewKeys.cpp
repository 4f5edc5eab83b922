// CZarView: keys, typed characters, double clicks, the right button, the wheel and
// focus changes, and the translation of Qt's events into those handlers. Keys step
// the camera under the camera tools and nudge the selection under select; Enter and
// Escape reach the command line; characters go to the text figure being typed.
#include "view/zarView.h"

#include "document/Draw.h"
#include "geometry/SightPlane.h"
#include "platform/DC.h"
#include "platform/Truncate.h"
#include "view/ContextMenus.h"
#include "view/ViewHost.h"
#include "view/VirtualKeys.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>

namespace {

// Step codes of the camera tools' keys (translatecam, rotatecam); -1 for other keys.
int cameraStep(UINT nChar)
{
    switch (nChar) {
    case VK_LEFT: return 0;
    case VK_RIGHT: return 1;
    case VK_UP: return 10;
    case VK_DOWN: return 11;
    case VK_PRIOR: return 20;
    case VK_NEXT: return 21;
    default: return -1;
    }
}

// Nudge codes of the selection tool's keys (x: 1 minus, 2 plus; y: 11 plus, 12 minus;
// z: 21 plus, 22 minus); 0 for other keys.
int nudgeCode(UINT nChar)
{
    switch (nChar) {
    case VK_LEFT: return 1;
    case VK_RIGHT: return 2;
    case VK_UP: return 11;
    case VK_DOWN: return 12;
    case VK_PRIOR: return 21;
    case VK_NEXT: return 22;
    default: return 0;
    }
}

// The caret position a text operation answers when no text figure is being typed.
const CPoint kNoCaret(-10, -10);

// The drawing's operations that the keys use, through the drawing's own operation
// when it has one and otherwise by the same steps on the drawing's parts.

// Turns the camera by a key step: about the pivot (b false) or the camera itself (b true).
template <class D>
void rotateCamera(D& d, int sens, CVector prev, CVector post, bool b)
{
    if constexpr (requires { d.rotatecam(sens, prev, post, b); }) {
        d.rotatecam(sens, prev, post, b);
    } else {
        d.cam.Rotate(sens, prev, post, b);
        d.mouse.setPrevPos(d.mouse.getPostPos());
        d.candraw = true;
    }
}

// Moves each selected figure one nudge step; true when anything is selected.
template <class D>
bool nudgeSelection(D& d, CZarView* view, CDC* dc, CVector prev, CVector post, int key)
{
    if constexpr (requires { d.translate(view, dc, prev, post, key); }) {
        return d.translate(view, dc, prev, post, key);
    } else if constexpr (requires { d.translate(static_cast<CWnd*>(nullptr), dc, prev, post, key); }) {
        return d.translate(static_cast<CWnd*>(nullptr), dc, prev, post, key);
    } else {
        std::vector<CFigure*>& vs = d.vs;
        // Figures selected together share one selection box.
        if (!vs.empty() && vs.front() && vs.front()->getMultselect()) {
            CAABB box;
            for (CFigure* f : vs)
                if (f)
                    box.add(f->getbox(nullptr));
            for (CFigure* f : vs)
                if (f)
                    f->setbox(box);
        }
        for (CFigure* f : vs) {
            if (!f)
                continue;
            f->setMove(true);
            f->keytranslate(nullptr, dc, key);
            d.change = true;
        }
        if (!vs.empty())
            d.getBinfo(post);
        d.mouse.setPrevPos(d.mouse.getPostPos());
        return !vs.empty();
    }
}

// The text figure the keys type into: the first of the list in a selected state.
template <class D>
CFigure* typingText(D& d)
{
    for (CFigure* f : d.fig)
        if (f && f->getName() == "CTextZar" && f->transselectedstate())
            return f;
    return nullptr;
}

template <class D>
CPoint enterText(D& d, CDC* dc)
{
    if constexpr (requires { d.entertxt(dc); }) {
        return d.entertxt(dc);
    } else {
        CFigure* t = typingText(d);
        return t ? t->entertext(dc) : kNoCaret;
    }
}

template <class D>
CPoint deleteBack(D& d, CDC* dc)
{
    if constexpr (requires { d.deletebk(dc); }) {
        return d.deletebk(dc);
    } else {
        CFigure* t = typingText(d);
        return t ? t->deleteback(dc) : kNoCaret;
    }
}

template <class D>
CPoint typeChar(D& d, CDC* dc, UINT ch)
{
    if constexpr (requires { d.drawtext(dc, ch); }) {
        return d.drawtext(dc, ch);
    } else {
        CFigure* t = typingText(d);
        return t ? t->drawtext(dc, ch) : kNoCaret;
    }
}

template <class D>
CPoint moveCaret(D& d, CDC* dc, CString word)
{
    if constexpr (requires { d.movecurskb(dc, word); }) {
        return d.movecurskb(dc, word);
    } else {
        CFigure* t = typingText(d);
        return t ? t->kbmovecurs(dc, word) : kNoCaret;
    }
}

// Every text figure being typed leaves its typing state.
template <class D>
void endTyping(D& d)
{
    if constexpr (requires { d.inittext(); }) {
        d.inittext();
    } else {
        for (CFigure* f : d.fig)
            if (f && f->getName() == "CTextZar" && f->transselectedstate())
                f->setInit();
    }
}

UINT mouseFlags(const QMouseEvent* e)
{
    UINT f = 0;
    const Qt::MouseButtons b = e->buttons();
    if (b & Qt::LeftButton)
        f |= MK_LBUTTON;
    if (b & Qt::RightButton)
        f |= MK_RBUTTON;
    if (b & Qt::MiddleButton)
        f |= MK_MBUTTON;
    if (e->modifiers() & Qt::ShiftModifier)
        f |= MK_SHIFT;
    if (e->modifiers() & Qt::ControlModifier)
        f |= MK_CONTROL;
    return f;
}

CPoint clientPoint(const QMouseEvent* e)
{
    const QPointF p = e->position();
    return CPoint(truncInt32(std::floor(p.x())), truncInt32(std::floor(p.y())));
}

// Fills menu with entries; each command item carries its id and the view's update state.
void buildMenu(QMenu& menu, const std::vector<CMenuEntry>& entries, CZarView& view)
{
    for (const CMenuEntry& e : entries) {
        if (e.id == 0) {
            QMenu* sub = menu.addMenu(QString::fromUtf8(e.text));
            buildMenu(*sub, e.items, view);
            continue;
        }
        QAction* a = menu.addAction(QString::fromUtf8(e.text));
        a->setData(e.id);
        CCmdUI ui(e.id);
        if (view.OnUpdateCmdUI(&ui)) {
            a->setEnabled(ui.m_enabled);
            a->setCheckable(ui.m_check != 0);
            a->setChecked(ui.m_check != 0);
        }
    }
}

// How near the pointer, in pixels, a figure's point is taken as the one under it.
constexpr double kPointerReach = 20;

// In a perspective view: the point of a figure shown nearest the logical point p
// within kPointerReach, on a layer that is on; the world origin when there is none.
CVector figurePointUnder(CDraw& d, CPoint p)
{
    CVector best(0, 0, 0, 1);
    double bestSq = kPointerReach * kPointerReach;
    const CVector at(p);
    for (int i : d.nearPixelsOrAll(at, kPointerReach, int(d.fig.size()))) {
        CFigure* f = d.fig[std::size_t(i)];
        if (!f || !f->getLayer().on)
            continue;
        f->getMesh()->forEachPosition([&](const CVector& v) {
            const CVector shown = v.getDepth();
            if (shown.w == 0)
                return;  // behind the eye
            const double dx = shown.x - p.x, dy = shown.y - p.y, sq = dx * dx + dy * dy;
            if (sq < bestSq) {
                bestSq = sq;
                best = CVector(v.x, v.y, v.z, 1);
            }
        });
    }
    return best;
}

}  // namespace

// ---- keys ----------------------------------------------------------------------------------

void CZarView::OnKeyDown(UINT nChar, UINT, UINT)
{
    CDC* dc = preparedDC();
    if (menu != init) {
        if (nChar == VK_RETURN) {
            // Under text the carriage return that follows the key (OnChar) makes the
            // line break: breaking here as well would give two per Enter.
            if (menu != text) {
                endLineClicks();
                CString input = "end command";
                CString output;
                if (m_host)
                    m_host->execute(input, output);
                output = "";
                void* data[2] = {&input, &output};
                notify("View", data);
                changeMenu(init);
            }
        } else if (nChar == VK_ESCAPE) {
            cancelConstructions();
            notify("CancelCommand", nullptr);
        }
    }
    const CVector prev(mouse.getPrevPos());
    const CVector post(mouse.getPostPos());
    if (menu == campad || menu == camrot || menu == camsw) {
        const int sense = cameraStep(nChar);
        if (sense >= 0 && m_objects) {
            if (menu == campad)
                m_objects->translatecam(sense, prev, prev);  // equal points: a fixed step
            else
                rotateCamera(*m_objects, sense, prev, post, menu == camsw);
            selT = 1;
            Invalidate(true);
        }
    } else if (menu == select) {
        const int code = nudgeCode(nChar);
        // The moved figures are drawn again at the next paint.
        if (code != 0 && m_objects && nudgeSelection(*m_objects, this, dc, prev, post, code))
            m_objects->candraw = true;
        selT = 1;
        Invalidate(true);
    }
    ReleaseDC(dc);
    change = 1;
}

void CZarView::OnKeyUp(UINT nChar, UINT, UINT)
{
    CDC* dc = preparedDC();
    if (menu == text) {
        if (nChar == VK_SHIFT && m_objects)
            moveCaret(*m_objects, dc, "selStop");
    } else if (menu == select) {
        change = 1;
    }
    ReleaseDC(dc);
}

void CZarView::OnChar(UINT nChar, UINT, UINT)
{
    if (menu != text)
        return;
    CDC* dc = preparedDC();
    // The caret stands 10 pixels above the position the text answers.
    const auto placeCaret = [this](CPoint p) {
        p.y -= 10;
        SetCaretPos(p);
        ShowCaret();
    };
    switch (nChar) {
    case 8:
        HideCaret();
        placeCaret(m_objects ? deleteBack(*m_objects, dc) : kNoCaret);
        Invalidate(true);
        break;
    case 9:
    case 10: break;
    case 13:
        HideCaret();
        placeCaret(m_objects ? enterText(*m_objects, dc) : kNoCaret);
        Invalidate(true);
        break;
    case 27:
        HideCaret();
        if (m_objects)
            endTyping(*m_objects);
        // Escape ends point mode as choosing Select does.
        changeMenu(select);
        break;
    default: {
        HideCaret();
        const CPoint p = m_objects ? typeChar(*m_objects, dc, nChar) : kNoCaret;
        Invalidate(true);
        placeCaret(p);
        break;
    }
    }
    ReleaseDC(dc);
}

BOOL CZarView::KeyScroll(UINT nChar)
{
    switch (nChar) {
    case VK_PRIOR: OnVScroll(SB_PAGEUP, 0, nullptr); break;
    case VK_NEXT: OnVScroll(SB_PAGEDOWN, 0, nullptr); break;
    case VK_LEFT: OnHScroll(SB_LINELEFT, 0, nullptr); break;
    case VK_UP: OnVScroll(SB_LINEUP, 0, nullptr); break;
    case VK_RIGHT: OnHScroll(SB_LINERIGHT, 0, nullptr); break;
    case VK_DOWN: OnVScroll(SB_LINEDOWN, 0, nullptr); break;
    default: return 0;
    }
    // The scroll handler moved the camera and asked for a new picture; it stays asked.
    return 1;
}

// ---- mouse extras --------------------------------------------------------------------------

void CZarView::OnLButtonDblClk(UINT, CPoint point)
{
    // A double click ends the line tool's clicks (its first click ended the segment).
    endLineClicks();
    CDC* dc = preparedDC();
    POINT p = point;
    dc->DPtoLP(&p);
    const CUndoStep step(m_objects);
    if (menu == select && m_objects)
        m_objects->editobj(CVector(CPoint(p)));
    ReleaseDC(dc);
}

int CZarView::contextMenuId() const
{
    if (menu == select)
        return IDR_MENU_SELECT;
    if (menu == rotate)
        return IDR_MENU_ROTATE;
    return IDR_MENU_DRAW;
}

UINT CZarView::trackPopupMenu(int id, CPoint screen)
{
    QMenu popup(this);
    buildMenu(popup, contextMenu(id), *this);
    const QAction* chosen = popup.exec(QPoint(screen.x, screen.y));
    return chosen ? chosen->data().toUInt() : 0;
}

void CZarView::OnRButtonDown(UINT, CPoint pos)
{
    // A right click ends the line tool's clicks; the menu waits for the next one.
    if (endLineClicks())
        return;
    const QPoint screen = viewport()->mapToGlobal(QPoint(pos.x, pos.y));
    const UINT id = trackPopupMenu(contextMenuId(), CPoint(screen.x(), screen.y()));
    // The chosen item arrives as a command of the view; what the view does not serve
    // goes on to the program around it.
    if (id != 0 && !OnCmdMsg(id) && m_host)
        m_host->command(id);
}

void CZarView::OnRButtonDblClk(UINT, CPoint) {}

BOOL CZarView::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
{
    if ((nFlags & MK_CONTROL) != 0)
        return zoomAtPointer(zDelta, pt);
    // The wheel scrolls as the bars' line clicks do, by the system's wheel lines per
    // notch: the camera steps and the bar's box follows. With Shift it scrolls across.
    const int lines = QApplication::wheelScrollLines() * zDelta / 120;
    if (lines == 0)
        return FALSE;
    const bool across = (nFlags & MK_SHIFT) != 0;
    QScrollBar* bar = across ? horizontalScrollBar() : verticalScrollBar();
    // A notch away from the user (positive delta) goes up, or left.
    const UINT code = lines > 0 ? SB_LINEUP : SB_LINEDOWN;
    for (int i = 0; i < std::abs(lines); ++i) {
        if (across)
            OnHScroll(code, UINT(bar->value()), bar);
        else
            OnVScroll(code, UINT(bar->value()), bar);
    }
    bar->setValue(bar->value() - lines * bar->singleStep());
    return TRUE;
}

BOOL CZarView::zoomAtPointer(short zDelta, CPoint screen)
{
    if (!m_objects || zDelta == 0)
        return FALSE;
    CDraw& d = *m_objects;
    const QPoint device = viewport()->mapFromGlobal(QPoint(screen.x, screen.y));
    CDC* dc = preparedDC();
    CPoint p(device.x(), device.y());
    dc->DPtoLP(&p);
    ReleaseDC(dc);
    // A notch away from the user zooms in; each notch shows a fifth less or a
    // quarter more of the drawing. The ratio is the drawing units a pixel shows.
    const double notches = double(zDelta) / 120.0;
    const double step = std::pow(notches > 0 ? 0.8 : 1.25, std::fabs(notches));
    // The point under the pointer stays under it: the camera follows, square to the
    // line of sight, by what the zoom moved the point of the plane through it. In a
    // parallel view that holds every depth; in perspective it holds the depth of
    // the figure's point under the pointer (of the origin when none is there).
    const CVector through = CVector::getPerspective() ? figurePointUnder(d, p) : CVector(0, 0, 0, 1);
    const CVector before = onSightPlane(CVector(p), through);
    d.forundoc(&d.cam, "Scale");
    zoomrat = d.getzoomrat() * step;
    d.cam.zoom(float(zoomrat));
    const CVector after = onSightPlane(CVector(p), through);
    // The step is a world direction; the camera moves in the frame of the work plane,
    // which a named view turns against the world.
    CVector move(before.x - after.x, before.y - after.y, before.z - after.z, 0);
    move.worldi();
    move.w = 1;
    d.cam.Translate(move);
    d.candraw = true;
    change = 1;
    Invalidate(true);
    return TRUE;
}

void CZarView::OnKillFocus(QWidget*)
{
    change = 1;
    Invalidate(true);
}

void CZarView::OnSetFocus(QWidget*)
{
    Invalidate(true);
}

BOOL CZarView::IsSelected(const void*) const
{
    return FALSE;
}

// ---- Qt's events -----------------------------------------------------------------------------

void CZarView::keyPressEvent(QKeyEvent* e)
{
    const UINT flags = (e->nativeScanCode() & 0xFF) | (e->isAutoRepeat() ? KF_REPEAT : 0);
    const UINT vk = virtualKeyFromQt(e->key());
    // What a key does to the drawing (a delete, a nudge) is one undo step.
    const CUndoStep step(m_objects);
    if (vk != 0)
        OnKeyDown(vk, 1, flags);
    // The characters the key types follow its key-down, as the window system sends them.
    for (const QChar ch : e->text())
        OnChar(ch.unicode(), 1, flags);
    // The arrow and page keys belong to the handlers, not to the scroll bars.
    e->accept();
}

void CZarView::keyReleaseEvent(QKeyEvent* e)
{
    e->accept();
    if (e->isAutoRepeat())
        return;
    const UINT vk = virtualKeyFromQt(e->key());
    if (vk != 0)
        OnKeyUp(vk, 1, (e->nativeScanCode() & 0xFF) | KF_REPEAT | KF_UP);
}

void CZarView::mousePressEvent(QMouseEvent* e)
{
    // A press on the drawing gives it the keyboard, wherever the keys went before (the
    // console's field): the undo, delete and nudge keys that follow are the drawing's.
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    if (e->button() == Qt::RightButton) {
        OnRButtonDown(mouseFlags(e), clientPoint(e));
        return;
    }
    CScrollView::mousePressEvent(e);
}

void CZarView::mouseDoubleClickEvent(QMouseEvent* e)
{
    // The second press of a double click arrives only as the double click.
    if (e->button() == Qt::LeftButton)
        OnLButtonDblClk(mouseFlags(e), clientPoint(e));
    else if (e->button() == Qt::RightButton)
        OnRButtonDblClk(mouseFlags(e), clientPoint(e));
}

void CZarView::wheelEvent(QWheelEvent* e)
{
    const QPointF g = e->globalPosition();
    UINT flags = 0;
    if (e->modifiers() & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (e->modifiers() & Qt::ControlModifier)
        flags |= MK_CONTROL;
    // A sideways wheel (or tilt) scrolls across, as Shift with the wheel does.
    int delta = e->angleDelta().y();
    if (delta == 0) {
        delta = e->angleDelta().x();
        flags |= MK_SHIFT;
    }
    OnMouseWheel(flags, short(delta), CPoint(int(g.x()), int(g.y())));
    e->accept();
}

void CZarView::focusInEvent(QFocusEvent* e)
{
    CScrollView::focusInEvent(e);
    OnSetFocus(nullptr);
}

void CZarView::focusOutEvent(QFocusEvent* e)
{
    CScrollView::focusOutEvent(e);
    OnKillFocus(nullptr);
}
