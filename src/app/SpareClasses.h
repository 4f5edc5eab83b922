// Interface classes of the shell that the running program does not construct: two
// rulers around a scrolling drawing window, an older layer bar, line-style bars and a
// pop-up toolbar, sheets and a grid dialog that the options and page set-up replaced,
// two colour lists and a line-style dialog. They are kept so that an add-in or a later
// shell can use them; each does the little its name promises.
#pragma once

#include "platform/Types.h"

#include <QComboBox>
#include <QDialog>
#include <QDockWidget>
#include <QListWidget>
#include <QPixmap>
#include <QRect>
#include <QToolBar>
#include <QWidget>

#include <vector>

class CGridPag;
class CPaperPag;
class QScrollBar;
class QTabWidget;

// ---- rulers and the scrolling drawing window ------------------------------------------------

// A ruler along the top (horizontal) or the left edge of its parent, marked in
// centimetres: a full tick every 100 tenths of a millimetre, labelled 0, 1, 2, ...,
// and a short tick (10 tenths long) halfway between.
class CRuler : public QWidget {
public:
    static constexpr int kThickness = 20;  // pixels across the ruler

    CRuler() = default;
    // Remembers the parent and lies along the edge its client rectangle calls for:
    // horizontal when it is at least as wide as it is high.
    bool Create(QWidget* parent);
    // Moves the ruler along the matching edge of its parent.
    void OnSize();
    void OnUpdateCmdUI() {}

    // The pixel positions of the centimetre ticks and of the half-centimetre ticks
    // along the ruler, for its present length.
    std::vector<int> majorTicks() const;
    std::vector<int> minorTicks() const;
    // Pixels per tenth of a millimetre along the ruler.
    double pixelsPerUnit() const;

    QRect rec;
    bool horiz = true;
    int dir = 0;
    float ratio[2] = {1, 1};
    QRect initrec;
    QWidget* pParent = nullptr;
    QRect rlrec;
    int bigstep = 100;  // tenths of a millimetre between labelled ticks

protected:
    void paintEvent(QPaintEvent* e) override;
};

// A child that keeps its size in proportion to its parent's client area.
class CDrawWnd : public QWidget {
public:
    CDrawWnd() = default;
    bool Create(QWidget* parent, const QRect& rect);
    void OnSize();

    float ratio[2] = {1, 1};
    QRect initrec;  // the parent's client rectangle at creation
    QWidget* pParent = nullptr;
    QRect wnd_rec;  // the child's rectangle at creation
};

// A scrolling window of view size (m_nViewWidth x m_nViewHeight pixels) with a ruler
// on two sides around a drawing child.
class CSubWnd : public QWidget {
public:
    enum ScrollCode { lineUp, lineDown, pageUp, pageDown, thumbTrack, top, bottom };
    static constexpr int kLine = 10;  // pixels per line step

    explicit CSubWnd(QWidget* parent = nullptr);
    // The client area is w x h: the pages follow it and the positions are clamped to
    // view size minus page size.
    void OnSize(int w, int h);
    void OnHScroll(ScrollCode code, int thumb = 0);
    void OnVScroll(ScrollCode code, int thumb = 0);

    int m_nViewWidth = 0, m_nViewHeight = 0;
    int m_nHScrollPos = 0, m_nVScrollPos = 0;
    int m_nHPageSize = 0, m_nVPageSize = 0;
    QRect initrec;
    float ratio[2] = {1, 1};
    QRect m_wndRect;
    CRuler m_hruler, m_vruler;
    CDrawWnd m_drawwnd;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    static int moved(int pos, ScrollCode code, int thumb, int page, int view);
    void updateBars();
    QScrollBar* m_h;
    QScrollBar* m_v;
};

// ---- older bars ---------------------------------------------------------------------------------

class CLayList : public QListWidget {
public:
    using QListWidget::QListWidget;
};

class CLayBar : public QDockWidget {
public:
    explicit CLayBar(QWidget* parent = nullptr);
    CLayList* list;
};

class CLineAgain : public QDockWidget {
public:
    explicit CLineAgain(QWidget* parent = nullptr);
    QComboBox* m_comboex;
};

// A toolbar whose first button gives way to a line-style combo box (control 5104)
// while the bar lies horizontally.
class CLineBar : public QToolBar {
public:
    static constexpr int kComboWidth = 150;
    explicit CLineBar(QWidget* parent = nullptr);
    void AddComboBoxline();
    void ShowComboBoxline();
    void HideComboBoxline();
    // The layout for the bar's orientation: the combo box shows only horizontally.
    void CalcDynamicLayout(bool horizontal);

    QComboBox* m_combox = nullptr;

private:
    QAction* m_comboAction = nullptr;
};

// The extended combo box of the line-style bar: one prepared item.
class CLComboBox : public QComboBox {
public:
    explicit CLComboBox(QWidget* parent = nullptr);
    bool Create();
    QString ps;  // the prepared item's text
};

class CLinestyle : public QDockWidget {
public:
    explicit CLinestyle(QWidget* parent = nullptr);
    bool Create();
    CLComboBox* m_combo;  // 1041
    QListWidget* m_list;  // 1042
    QPixmap lstyle[7];
};

class CPopBar : public QToolBar {
public:
    using QToolBar::QToolBar;
    void create() {}
};

// ---- sheets and dialogs ---------------------------------------------------------------------------

// A sheet with the grid and paper pages; by caption id they are added, by caption
// text only made.
class CCustomSheet : public QDialog {
public:
    CCustomSheet(UINT captionId, QWidget* parent = nullptr);
    CCustomSheet(const QString& caption, QWidget* parent = nullptr);
    ~CCustomSheet() override;
    int pageCount() const;

    CGridPag* m_custgrid;
    CPaperPag* m_custpaper;

private:
    QTabWidget* m_tabs;
};

// Empty sheets.
class COptionsheet : public QDialog {
public:
    explicit COptionsheet(UINT captionId, QWidget* parent = nullptr);
    explicit COptionsheet(const QString& caption, QWidget* parent = nullptr);
};
class CGridPage : public COptionsheet {
public:
    using COptionsheet::COptionsheet;
};
class CPaperPage : public COptionsheet {
public:
    using COptionsheet::COptionsheet;
};

// The "Grid" dialog, without fields.
class CPGrid : public QDialog {
public:
    static constexpr int IDD = 117;
    explicit CPGrid(QWidget* parent = nullptr);
};

// A line-style dialog: an image list and a combo box.
class CCLineSty : public QDialog {
public:
    static constexpr int IDD = 119;
    explicit CCLineSty(QWidget* parent = nullptr);
    std::vector<QPixmap> m_list;
    QComboBox* m_combo;
};

// ---- colour lists ------------------------------------------------------------------------------

// Each item is a colour, drawn as a swatch 20 pixels high; the lists order colours
// by intensity (red + green + blue).
class ClOwnerDrawComboBox : public QComboBox {
public:
    explicit ClOwnerDrawComboBox(QWidget* parent = nullptr);
    // The eight colours whose red, green and blue are each 0 or 255, red slowest.
    void LoadList();
    void AddListItem(COLORREF colour);
    COLORREF colourAt(int index) const;
    static int MeasureItem() { return 20; }
    // Below zero, zero or above: a is less intense than b, as intense, or more.
    static int CompareItem(COLORREF a, COLORREF b);
};

class COwnerDrawListBox : public QListWidget {
public:
    explicit COwnerDrawListBox(QWidget* parent = nullptr);
    void LoadList();
    void AddListItem(COLORREF colour);
    COLORREF colourAt(int index) const;
    static int MeasureItem() { return ClOwnerDrawComboBox::MeasureItem(); }
    static int CompareItem(COLORREF a, COLORREF b) { return ClOwnerDrawComboBox::CompareItem(a, b); }
};
