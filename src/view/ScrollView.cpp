// CView and CScrollView on a QAbstractScrollArea: the window image, the translation
// of Qt's events into the view's handlers, scroll sizes in logical units, timers and
// the print loop on a QPrinter.
#include "view/ScrollView.h"

#include "platform/DC.h"
#include "platform/Truncate.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTimerEvent>

#include <algorithm>
#include <cmath>

namespace {

// The flags come from the state the event carries, not from the button that caused it. Qt leaves a
// released button out of buttons(), so OnLButtonUp gets no MK_LBUTTON for the release itself,
// while OnLButtonDown does get it.
UINT keyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods)
{
    UINT f = 0;
    if (buttons & Qt::LeftButton)
        f |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        f |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        f |= MK_MBUTTON;
    if (mods & Qt::ShiftModifier)
        f |= MK_SHIFT;
    if (mods & Qt::ControlModifier)
        f |= MK_CONTROL;
    return f;
}

CPoint devicePoint(const QMouseEvent* e)
{
    // Floor, not a plain cast, keeps pixels even across zero: a drag that leaves the viewport at x
    // = -0.5 gives -1, where truncation would give 0, a point still inside.
    const QPointF p = e->position();
    return CPoint(truncInt32(std::floor(p.x())), truncInt32(std::floor(p.y())));
}

}  // namespace

// ---- CView --------------------------------------------------------------------------

CView::CView(QWidget* parent) : QAbstractScrollArea(parent)
{
    // Without tracking, Qt sends moves only while a button is held, and OnMouseMove would miss
    // plain hovering.
    viewport()->setMouseTracking(true);
    // paintEvent covers the viewport with the window image, so Qt need not clear it first;
    // clearing would only flicker.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAttribute(Qt::WA_NoSystemBackground);
    // actionTriggered reports user actions only. A handler may therefore call SetScrollPos, which
    // goes through setValue, without being called again for its own change.
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this](int action) { scrollAction(SB_VERT, action); });
    connect(horizontalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this](int action) { scrollAction(SB_HORZ, action); });
}

CView::~CView() = default;

void CView::OnPrepareDC(CDC*, CPrintInfo*) {}
void CView::OnSize(UINT, int, int) {}
void CView::OnVScroll(UINT, UINT, void*) {}
void CView::OnHScroll(UINT, UINT, void*) {}
void CView::OnLButtonDown(UINT, CPoint) {}
void CView::OnMouseMove(UINT, CPoint) {}
void CView::OnLButtonUp(UINT, CPoint) {}
void CView::OnTimer(UINT) {}
BOOL CView::OnPreparePrinting(CPrintInfo* pInfo)
{
    return DoPreparePrinting(pInfo);
}
void CView::OnBeginPrinting(CDC*, CPrintInfo*) {}
void CView::OnEndPrinting(CDC*, CPrintInfo*) {}
void CView::OnPrint(CDC* pDC, CPrintInfo*)
{
    OnDraw(pDC);
}

// Keeps the window image the same size as the viewport. GetDC, UpdateWindow and resizeEvent all
// come through here, so whichever runs first after a size change makes the new image and reports
// the size, and the others find nothing to do.
void CView::syncWindowImage()
{
    const QSize s = viewport()->size();
    if (m_window.size() == s)
        return;
    QImage img(s, QImage::Format_RGB32);
    img.fill(Qt::white);
    // The window's resolution decides the size of a logical unit in the metric modes.
    const int dpiX = viewport()->logicalDpiX() > 0 ? viewport()->logicalDpiX() : 96;
    const int dpiY = viewport()->logicalDpiY() > 0 ? viewport()->logicalDpiY() : 96;
    // QImage stores dots per metre: 96 dpi gives 96 / 0.0254 = 3779.5, rounded to 3780.
    img.setDotsPerMeterX(int(std::lround(dpiX / 0.0254)));
    img.setDotsPerMeterY(int(std::lround(dpiY / 0.0254)));
    // The image is in place before OnSize runs, so a handler that calls GetDC or UpdateWindow
    // finds matching sizes and does not enter this branch again. The old contents are gone, hence
    // the pending paint.
    m_window = img;
    m_paintPending = true;
    OnSize(SIZE_RESTORED, s.width(), s.height());
}

CDC* CView::GetDC()
{
    syncWindowImage();
    auto* dc = new CDC;
    dc->attach(&m_window);
    return dc;
}

void CView::ReleaseDC(CDC* dc)
{
    delete dc;
    viewport()->update();
}

void CView::Invalidate(bool)
{
    m_paintPending = true;
    viewport()->update();
}

void CView::UpdateWindow()
{
    syncWindowImage();
    if (!m_paintPending || m_window.isNull())
        return;
    // Cleared before OnDraw, so an Invalidate made while drawing stays pending for the next paint
    // instead of being lost.
    m_paintPending = false;
    CDC dc;
    dc.attach(&m_window);
    OnDraw(&dc);
}

void CView::GetClientRect(CRect* r) const
{
    *r = CRect(0, 0, viewport()->width(), viewport()->height());
}

void CView::GetWindowRect(CRect* r) const
{
    const QPoint tl = mapToGlobal(QPoint(0, 0));
    *r = CRect(tl.x(), tl.y(), tl.x() + width(), tl.y() + height());
}

UINT CView::SetTimer(UINT id, UINT elapseMs)
{
    // Stopping the old timer first keeps one Qt timer per id; otherwise the overwritten one would
    // go on running with no entry to stop it. If the start fails, the id is left without a timer
    // and the answer is 0.
    KillTimer(id);
    const int qt = startTimer(int(elapseMs));
    if (qt == 0)
        return 0;
    m_timers[id] = qt;
    return id;
}

void CView::KillTimer(UINT id)
{
    const auto it = m_timers.find(id);
    if (it == m_timers.end())
        return;
    killTimer(it->second);
    m_timers.erase(it);
}

void CView::paintEvent(QPaintEvent*)
{
    // Any pending OnDraw finishes on the image before the painter opens on the viewport; without
    // one, the image is copied as it stands.
    UpdateWindow();
    QPainter p(viewport());
    p.drawImage(0, 0, m_window);
}

void CView::resizeEvent(QResizeEvent* e)
{
    QAbstractScrollArea::resizeEvent(e);
    syncWindowImage();
}

void CView::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        OnLButtonDown(keyFlags(e->buttons(), e->modifiers()), devicePoint(e));
}

void CView::mouseMoveEvent(QMouseEvent* e)
{
    OnMouseMove(keyFlags(e->buttons(), e->modifiers()), devicePoint(e));
}

void CView::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        OnLButtonUp(keyFlags(e->buttons(), e->modifiers()), devicePoint(e));
}

void CView::timerEvent(QTimerEvent* e)
{
    for (const auto& [id, qt] : m_timers)
        if (qt == e->timerId()) {
            // Return straight after the handler: OnTimer may call KillTimer or SetTimer, which
            // change m_timers and could invalidate the loop's iterator.
            OnTimer(id);
            return;
        }
    QAbstractScrollArea::timerEvent(e);
}

void CView::scrollContentsBy(int, int) {}

// Turns a slider action into a scroll request. One switch serves both bars because the horizontal
// codes share the vertical values (SB_LINELEFT is SB_LINEUP). Actions not listed send nothing.
void CView::scrollAction(int bar, int action)
{
    UINT code = SB_ENDSCROLL;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
    case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
    case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
    case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
    case QAbstractSlider::SliderMove: code = SB_THUMBTRACK; break;
    case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
    case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
    default: return;
    }
    QScrollBar* sb = bar == SB_VERT ? verticalScrollBar() : horizontalScrollBar();
    // During actionTriggered the slider position already holds the requested place while value()
    // still holds the old one, so a handler can compare nPos with GetScrollPos.
    const UINT pos = UINT(sb->sliderPosition());
    if (bar == SB_VERT)
        OnVScroll(code, pos, sb);
    else
        OnHScroll(code, pos, sb);
}

// ---- printing -----------------------------------------------------------------------

bool CView::isPrinting(CDC* dc)
{
    return dc && !dc->image() && dc->paintDevice();
}

bool CView::DoPreparePrinting(CPrintInfo* pInfo)
{
    if (!pInfo || !pInfo->m_printer)
        return false;
    QPrintDialog dlg(pInfo->m_printer, this);
    return dlg.exec() == QDialog::Accepted;
}

bool CView::printTo(QPrinter& printer, bool preview)
{
    // This info is separate from the one OnFilePrint gives to OnPreparePrinting, so a page count
    // must be set in OnBeginPrinting or OnPrepareDC to reach the loop.
    CPrintInfo info;
    info.m_printer = &printer;
    info.m_bPreview = preview;
    CDC dc;
    dc.attachDevice(&printer);
    if (!dc.paintDevice())
        return false;
    OnBeginPrinting(&dc, &info);
    for (UINT page = 1;; ++page) {
        info.m_nCurPage = page;
        // OnPrepareDC runs before the page test so that it can still set the last page. With
        // SetMaxPage(2) it runs for pages 1, 2 and 3, and the third call ends the loop before
        // newPage could add an empty sheet. A view that sets no maximum prints up to 0xFFFF pages.
        OnPrepareDC(&dc, &info);
        if (page > info.GetMaxPage())
            break;
        if (page > 1)
            printer.newPage();
        OnPrint(&dc, &info);
    }
    OnEndPrinting(&dc, &info);
    dc.detach();
    return true;
}

QPrinter& CView::applicationPrinter()
{
    // Made on first use, once the application exists, and kept for the whole run.
    // At the printer's own resolution: the strokes and letters of a page are placed on
    // its device units, so a coarse grid of them would bend every curve into steps (the
    // page bitmaps of shaded surfaces keep their own bound, whatever the printer's).
    static QPrinter* printer = [] { return new QPrinter(QPrinter::HighResolution); }();
    return *printer;
}

void CView::OnFilePrint()
{
    QPrinter& printer = applicationPrinter();
    // A PDF has no resolution of its own: its coordinates are written at the printer's,
    // at least as fine as a good printer's dots.
    constexpr int kLeastPdfDpi = 1200;
    if (printer.outputFormat() == QPrinter::PdfFormat && printer.resolution() < kLeastPdfDpi)
        printer.setResolution(kLeastPdfDpi);
    CPrintInfo info;
    info.m_printer = &printer;
    if (!OnPreparePrinting(&info))
        return;
    printTo(printer);
}

void CView::OnFilePrintPreview()
{
    QPrintPreviewDialog dlg(&applicationPrinter(), this);
    // The dialog asks for the pages while it runs, possibly more than once, and hands over the
    // printer to paint on. Each request runs the full print loop, without OnPreparePrinting and
    // its print dialog.
    connect(&dlg, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* p) { printTo(*p, true); });
    dlg.exec();
}

// ---- CScrollView --------------------------------------------------------------------

CScrollView::CScrollView(QWidget* parent) : CView(parent)
{
    // Bars that came and went would change the viewport's size, and with it the window image and
    // the ranges computed from it.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

void CScrollView::SetScrollSizes(int nMapMode, CSize sizeTotal)
{
    m_nMapMode = nMapMode;
    m_totalLog = sizeTotal;
    CDC dc;
    dc.setResolution(viewport()->logicalDpiX() > 0 ? viewport()->logicalDpiX() : 96,
                     viewport()->logicalDpiY() > 0 ? viewport()->logicalDpiY() : 96);
    dc.SetMapMode(nMapMode);
    SIZE s = sizeTotal;
    dc.LPtoDP(&s);
    // A mapping mode whose y axis points up can turn a positive height into a negative one; the
    // bars need plain lengths.
    m_totalDev = CSize(std::abs(s.cx), std::abs(s.cy));
    updateBars();
}

void CScrollView::updateBars()
{
    // Resizes that come before SetScrollSizes leave the bars alone.
    if (m_nMapMode == 0)
        return;
    const QSize client = viewport()->size();
    // What the window shows follows the camera, not the bars' positions, so a bar
    // must take line and page clicks even when the total size fits the window: it
    // keeps a range of at least one window length and stays enabled.
    const auto setBar = [](QScrollBar* sb, int total, int clientLen) {
        const int page = std::max(1, total / 10);
        const int len = std::max(clientLen, 1);
        sb->setRange(0, std::max(total - clientLen, len));
        sb->setPageStep(std::max(1, std::min(page, len)));
        sb->setSingleStep(std::max(1, page / 10));
        sb->setEnabled(true);
    };
    setBar(horizontalScrollBar(), m_totalDev.cx, client.width());
    setBar(verticalScrollBar(), m_totalDev.cy, client.height());
}

int CScrollView::GetScrollLimit(int nBar) const
{
    return (nBar == SB_VERT ? verticalScrollBar() : horizontalScrollBar())->maximum();
}

int CScrollView::GetScrollPos(int nBar) const
{
    return (nBar == SB_VERT ? verticalScrollBar() : horizontalScrollBar())->value();
}

int CScrollView::SetScrollPos(int nBar, int nPos, bool)
{
    QScrollBar* sb = nBar == SB_VERT ? verticalScrollBar() : horizontalScrollBar();
    const int old = sb->value();
    sb->setValue(nPos);
    return old;
}

bool CScrollView::SetScrollInfo(int nBar, const SCROLLINFO* info, bool)
{
    if (!info)
        return false;
    QScrollBar* sb = nBar == SB_VERT ? verticalScrollBar() : horizontalScrollBar();
    const int page = (info->fMask & SIF_PAGE) ? int(info->nPage) : sb->pageStep();
    // Qt's maximum is the last position, while nMax counts the last page too: nMin 0, nMax 999 and
    // nPage 100 give 0 to 900. The range is set before the position because setValue clamps to the
    // range in force.
    if (info->fMask & SIF_RANGE)
        sb->setRange(info->nMin, std::max(info->nMin, info->nMax - std::max(page - 1, 0)));
    if (info->fMask & SIF_PAGE)
        sb->setPageStep(std::max(1, page));
    if (info->fMask & SIF_POS)
        sb->setValue(info->nPos);
    // The bar is disabled only when there is nothing to scroll and the caller passed
    // SIF_DISABLENOSCROLL.
    sb->setEnabled(sb->maximum() > sb->minimum() || !(info->fMask & SIF_DISABLENOSCROLL));
    return true;
}

bool CScrollView::GetScrollInfo(int nBar, SCROLLINFO* info) const
{
    if (!info)
        return false;
    const QScrollBar* sb = nBar == SB_VERT ? verticalScrollBar() : horizontalScrollBar();
    info->nMin = sb->minimum();
    info->nPage = UINT(sb->pageStep());
    // Undoes the conversion of SetScrollInfo: a maximum of 900 with page 100 gives 999 again. The
    // mask is not consulted; every value is filled.
    info->nMax = sb->maximum() + std::max(sb->pageStep() - 1, 0);
    info->nPos = sb->value();
    info->nTrackPos = sb->sliderPosition();
    return true;
}

// Reached from syncWindowImage when the viewport's size changes. An override must call this one,
// or the ranges keep the old window length.
void CScrollView::OnSize(UINT, int, int)
{
    updateBars();
}
