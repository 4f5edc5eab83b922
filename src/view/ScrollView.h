// CView and CScrollView: the window side of a document view on Qt Widgets. The view
// is a scroll area whose viewport shows a window image; the handlers draw on that
// image through a CDC (GetDC), and a paint hands the image to the screen. Paint,
// resize, scroll-bar, mouse and timer events of Qt become the handler calls that the
// drawing view overrides (OnDraw, OnSize, OnVScroll, OnLButtonDown, OnTimer, ...);
// the print loop runs OnPrepareDC, OnPrint and OnDraw on a CDC on a QPrinter.
#pragma once

#include "platform/Types.h"

#include <QAbstractScrollArea>
#include <QImage>

#include <map>

class CDC;
class QPrinter;

// Scroll-bar request codes of OnVScroll and OnHScroll.
constexpr UINT SB_LINEUP = 0, SB_LINELEFT = 0;
constexpr UINT SB_LINEDOWN = 1, SB_LINERIGHT = 1;
constexpr UINT SB_PAGEUP = 2, SB_PAGELEFT = 2;
constexpr UINT SB_PAGEDOWN = 3, SB_PAGERIGHT = 3;
constexpr UINT SB_THUMBPOSITION = 4, SB_THUMBTRACK = 5;
constexpr UINT SB_TOP = 6, SB_LEFT = 6, SB_BOTTOM = 7, SB_RIGHT = 7;
constexpr UINT SB_ENDSCROLL = 8;
// Scroll bars.
constexpr int SB_HORZ = 0, SB_VERT = 1;
// Mask bits of SCROLLINFO.
constexpr UINT SIF_RANGE = 0x1, SIF_PAGE = 0x2, SIF_POS = 0x4, SIF_DISABLENOSCROLL = 0x8, SIF_TRACKPOS = 0x10;
constexpr UINT SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;
// Key and button state of the mouse handlers.
constexpr UINT MK_LBUTTON = 0x1, MK_RBUTTON = 0x2, MK_SHIFT = 0x4, MK_CONTROL = 0x8, MK_MBUTTON = 0x10;
constexpr UINT SIZE_RESTORED = 0;
// Window styles that Create adds.
constexpr DWORD WS_HSCROLL = 0x00100000, WS_VSCROLL = 0x00200000;

// One scroll bar's range, page and position; nMax is inclusive, so a bar scrolls
// from nMin to nMax - (nPage - 1).
struct SCROLLINFO {
    UINT cbSize = sizeof(SCROLLINFO);
    UINT fMask = 0;
    int nMin = 0;
    int nMax = 0;
    UINT nPage = 0;
    int nPos = 0;
    int nTrackPos = 0;
};

// What the print loop tells the view about the page being printed.
struct CPrintInfo {
    CRect m_rectDraw;              // the printable rectangle, logical units
    UINT m_nCurPage = 1;
    UINT m_nNumPreviewPages = 1;
    bool m_bPreview = false;
    QPrinter* m_printer = nullptr;  // the printer of this job; not owned
    void SetMaxPage(UINT n) { m_maxPage = n; }
    UINT GetMaxPage() const { return m_maxPage; }

private:
    UINT m_maxPage = 0xFFFF;
};

// The state an update handler gives one command's menu item or toolbar button.
class CCmdUI {
public:
    explicit CCmdUI(UINT id) : m_nID(id) {}
    void Enable(bool on = true) { m_enabled = on; m_enableChanged = true; }
    void SetCheck(int check = 1) { m_check = check; }
    // The radio mark: a bullet on a menu item, the pressed state of a button.
    void SetRadio(bool on = true) { m_check = on ? 1 : 0; m_radio = true; }

    UINT m_nID;
    bool m_enabled = true;
    bool m_enableChanged = false;  // an update handler decided the enabled state
    int m_check = 0;
    bool m_radio = false;
};

class CView : public QAbstractScrollArea {
public:
    explicit CView(QWidget* parent = nullptr);
    ~CView() override;

    // ---- handlers of the derived view ----------------------------------------------
    virtual void OnDraw(CDC* pDC) = 0;
    virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr);
    virtual void OnSize(UINT nType, int cx, int cy);
    virtual void OnVScroll(UINT nSBCode, UINT nPos, void* pScrollBar);
    virtual void OnHScroll(UINT nSBCode, UINT nPos, void* pScrollBar);
    virtual void OnLButtonDown(UINT nFlags, CPoint point);
    virtual void OnMouseMove(UINT nFlags, CPoint point);
    virtual void OnLButtonUp(UINT nFlags, CPoint point);
    virtual void OnTimer(UINT nIDEvent);
    virtual BOOL OnPreparePrinting(CPrintInfo* pInfo);
    virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo);
    // Prints one page: the default runs OnDraw.
    virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo);

    // ---- window services -----------------------------------------------------------
    // A device context on the window image, owned by the caller until ReleaseDC, which
    // shows what was drawn without a new OnDraw.
    CDC* GetDC();
    void ReleaseDC(CDC* dc);
    // The next paint runs OnDraw (erasing is never done: the paint covers the window).
    void Invalidate(bool erase = true);
    // Runs a pending paint at once (OnDraw on the window image), as a window update does.
    void UpdateWindow();
    // The viewport in client pixels: (0, 0, width, height).
    void GetClientRect(CRect* r) const;
    // The view in screen pixels.
    void GetWindowRect(CRect* r) const;
    // What the window shows: the image the paints copy the drawing to.
    const QImage& windowImage() const { return m_window; }
    // Timers by the caller's id; a repeated id restarts it.
    UINT SetTimer(UINT id, UINT elapseMs);
    void KillTimer(UINT id);
    bool hasTimer(UINT id) const { return m_timers.count(id) != 0; }

    // ---- printing --------------------------------------------------------------------
    // True for a printer or preview context (a vector device, not an image).
    static bool isPrinting(CDC* dc);
    // Shows the print dialog on pInfo's printer; true when the user accepts.
    bool DoPreparePrinting(CPrintInfo* pInfo);
    // The print loop without dialogs: OnBeginPrinting, each page through OnPrepareDC
    // and OnPrint, OnEndPrinting. False when the printer cannot be painted on.
    bool printTo(QPrinter& printer, bool preview = false);
    // The printer of the program, shared by every print and chosen by Print Setup.
    static QPrinter& applicationPrinter();
    // File Print and File Print Preview: the print dialog or the preview dialog.
    void OnFilePrint();
    void OnFilePrintPreview();

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void timerEvent(QTimerEvent* e) override;
    // The visible part is chosen by the camera, never by moving the window contents.
    void scrollContentsBy(int dx, int dy) override;

private:
    void syncWindowImage();
    void scrollAction(int bar, int action);

    QImage m_window;
    bool m_paintPending = true;
    std::map<UINT, int> m_timers;  // caller's id -> Qt timer id
};

// A view with a total scroll size in logical units of a mapping mode.
class CScrollView : public CView {
public:
    explicit CScrollView(QWidget* parent = nullptr);

    // The total size in logical units of nMapMode; the bars take the default page
    // (a tenth of the total) and line (a tenth of the page) steps.
    void SetScrollSizes(int nMapMode, CSize sizeTotal);
    CSize GetTotalSize() const { return m_totalLog; }
    int GetMapMode() const { return m_nMapMode; }
    // The largest position the bar can take.
    int GetScrollLimit(int nBar) const;
    int GetScrollPos(int nBar) const;
    int SetScrollPos(int nBar, int nPos, bool bRedraw = true);
    // Range, page and position of a bar, by the mask.
    bool SetScrollInfo(int nBar, const SCROLLINFO* info, bool bRedraw = true);
    bool GetScrollInfo(int nBar, SCROLLINFO* info) const;

    void OnSize(UINT nType, int cx, int cy) override;

private:
    void updateBars();

    int m_nMapMode = 0;  // 0 until SetScrollSizes
    CSize m_totalLog;
    CSize m_totalDev;
};
