// The spare interface classes of the shell.
#include "app/SpareClasses.h"

#include "view/GridPag.h"
#include "view/PaperPag.h"

#include <QAbstractItemModel>
#include <QPainter>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

// ---- rulers ------------------------------------------------------------------------------------------

bool CRuler::Create(QWidget* parent)
{
    pParent = parent;
    if (!parent)
        return false;
    setParent(parent);
    setWindowTitle("drawwnd");
    // The direction is chosen once, from the parent's shape at creation: 800 by 600 gives a
    // horizontal ruler, 600 by 800 a vertical one, and a square a horizontal one. Later resizing
    // does not turn it.
    horiz = parent->width() >= parent->height();
    // The starting size is the base for the ratios, so it has to be stored before OnSize runs.
    initrec = parent->rect();
    OnSize();
    // Qt hides a widget when its parent is set, so it must be shown again.
    show();
    return true;
}

void CRuler::OnSize()
{
    if (!pParent)
        return;
    const QRect client = pParent->rect();
    // A strip of fixed thickness along the parent's top or left edge, over its full length.
    rec = horiz ? QRect(0, 0, client.width(), kThickness) : QRect(0, 0, kThickness, client.height());
    // An empty starting size would mean a division by zero; the ratios then keep their values. A
    // parent created 400 wide and now 600 wide gives a ratio of 1.5.
    if (!initrec.isEmpty()) {
        ratio[0] = float(client.width()) / float(initrec.width());
        ratio[1] = float(client.height()) / float(initrec.height());
    }
    rlrec = rec;
    setGeometry(rec);
}

// Pixels for one unit along the ruler's own axis, since the two resolutions can differ. At 96 dpi
// the result is about 0.378, so 10 units come to 4 pixels after rounding.
double CRuler::pixelsPerUnit() const
{
    // One unit is a tenth of a millimetre: 254 units to the inch.
    return (horiz ? logicalDpiX() : logicalDpiY()) / 254.0;
}

// Pixel positions of the numbered ticks, starting at 0 and staying below the ruler's length. Each
// is computed from k rather than from the tick before, so rounding errors do not add up: a bigstep
// of 100 at 96 dpi would give 0, 38, 76, 113. The loop ends only because the positions grow, so
// bigstep must be greater than zero.
std::vector<int> CRuler::majorTicks() const
{
    std::vector<int> at;
    const int length = horiz ? width() : height();
    for (int k = 0;; ++k) {
        const int p = int(std::lround(k * bigstep * pixelsPerUnit()));
        if (p >= length)
            return at;
        at.push_back(p);
    }
}

// The same walk shifted by half a step, so the short ticks fall midway between the numbered ones:
// 19, 57 and 94 in the same case. It needs a positive bigstep too.
std::vector<int> CRuler::minorTicks() const
{
    std::vector<int> at;
    const int length = horiz ? width() : height();
    for (int k = 0;; ++k) {
        const int p = int(std::lround((k + 0.5) * bigstep * pixelsPerUnit()));
        if (p >= length)
            return at;
        at.push_back(p);
    }
}

void CRuler::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    p.setPen(Qt::black);
    // One pixel less each way, because a one-pixel outline is drawn just past the right and bottom
    // edges of its rectangle.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    const int across = horiz ? height() : width();
    // Sizes are given in units and follow the screen resolution, with lower limits that keep them
    // visible. At 96 dpi the 14-unit font would be 5 pixels high and is raised to 6.
    const int shortTick = std::max(1, int(std::lround(10 * pixelsPerUnit())));
    QFont font("Courier New");
    font.setPixelSize(std::max(6, int(std::lround(14 * pixelsPerUnit()))));
    p.setFont(font);
    const std::vector<int> major = majorTicks();
    for (std::size_t k = 0; k < major.size(); ++k) {
        const int at = major[k];
        p.setPen(Qt::black);
        horiz ? p.drawLine(at, 0, at, across) : p.drawLine(0, at, across, at);
        p.setPen(QColor(0, 18, 164));
        // The label is the tick's index, not its distance in units.
        const QString label = QString::asprintf("%d", int(k));
        horiz ? p.drawText(at + 2, across - 4, label) : p.drawText(2, at + font.pixelSize(), label);
    }
    p.setPen(Qt::black);
    for (int at : minorTicks())
        horiz ? p.drawLine(at, across - shortTick, at, across) : p.drawLine(across - shortTick, at, across, at);
}

// ---- the drawing child and the scrolling window ----------------------------------------------------

bool CDrawWnd::Create(QWidget* parent, const QRect& rect)
{
    pParent = parent;
    if (!parent)
        return false;
    setParent(parent);
    initrec = parent->rect();
    // The rectangle and the parent's size at creation are kept as the base from which OnSize
    // scales.
    wnd_rec = rect;
    setGeometry(rect);
    show();
    return true;
}

void CDrawWnd::OnSize()
{
    if (!pParent || initrec.isEmpty())
        return;
    ratio[0] = float(pParent->width()) / float(initrec.width());
    ratio[1] = float(pParent->height()) / float(initrec.height());
    // Scaling starts from the original rectangle, not from the current one, so repeated resizing
    // does not pile up rounding. If the parent grows from 400 to 600 wide, an x of 100 becomes 150
    // and a width of 200 becomes 300.
    setGeometry(int(std::lround(wnd_rec.x() * ratio[0])), int(std::lround(wnd_rec.y() * ratio[1])),
                int(std::lround(wnd_rec.width() * ratio[0])), int(std::lround(wnd_rec.height() * ratio[1])));
}

CSubWnd::CSubWnd(QWidget* parent) : QWidget(parent)
{
    m_h = new QScrollBar(Qt::Horizontal, this);
    m_v = new QScrollBar(Qt::Vertical, this);
    // sliderMoved reports dragging by the user, hence the thumbTrack code with the slider's
    // position.
    connect(m_h, &QScrollBar::sliderMoved, this, [this](int v) { OnHScroll(thumbTrack, v); });
    connect(m_v, &QScrollBar::sliderMoved, this, [this](int v) { OnVScroll(thumbTrack, v); });
}

void CSubWnd::OnSize(int w, int h)
{
    // The first size that is not empty becomes the base for the ratios; until then the next call
    // tries again.
    if (initrec.isEmpty())
        initrec = QRect(0, 0, w, h);
    if (!initrec.isEmpty()) {
        ratio[0] = float(w) / float(std::max(1, initrec.width()));
        ratio[1] = float(h) / float(std::max(1, initrec.height()));
    }
    m_wndRect = QRect(0, 0, w, h);
    m_nHPageSize = w;
    m_nVPageSize = h;
    // The page sizes must be updated before this, since they set the furthest position. With a
    // view of 1000, position 700 is the end for a page of 300; when the page grows to 500, the
    // position drops to 500. The inner max keeps the upper bound from falling below 0 when the
    // page is larger than the view.
    m_nHScrollPos = std::clamp(m_nHScrollPos, 0, std::max(0, m_nViewWidth - m_nHPageSize));
    m_nVScrollPos = std::clamp(m_nVScrollPos, 0, std::max(0, m_nViewHeight - m_nVPageSize));
    updateBars();
}

// Turns a scroll command into a new position between 0 and view minus page. With a view of 1000
// and a page of 300, bottom first gives 1000 and is cut to 700, and pageDown from 600 gives 900
// and is cut to 700 as well. The thumb value counts only for thumbTrack.
int CSubWnd::moved(int pos, ScrollCode code, int thumb, int page, int view)
{
    switch (code) {
    case lineUp: pos -= kLine; break;
    case lineDown: pos += kLine; break;
    case pageUp: pos -= page; break;
    case pageDown: pos += page; break;
    case thumbTrack: pos = thumb; break;
    case top: pos = 0; break;
    case bottom: pos = view; break;
    }
    return std::clamp(pos, 0, std::max(0, view - page));
}

void CSubWnd::OnHScroll(ScrollCode code, int thumb)
{
    const int pos = moved(m_nHScrollPos, code, thumb, m_nHPageSize, m_nViewWidth);
    // The shift is old position minus new, so going from 100 to 130 moves the pixels 30 to the
    // left. It must be computed before the stored position is replaced.
    scroll(m_nHScrollPos - pos, 0);
    m_nHScrollPos = pos;
    updateBars();
}

void CSubWnd::OnVScroll(ScrollCode code, int thumb)
{
    const int pos = moved(m_nVScrollPos, code, thumb, m_nVPageSize, m_nViewHeight);
    scroll(0, m_nVScrollPos - pos);
    m_nVScrollPos = pos;
    updateBars();
}

void CSubWnd::updateBars()
{
    // Signals are blocked so that setting the bars from the stored positions does not come back as
    // a scroll command.
    const QSignalBlocker bh(m_h), bv(m_v);
    // The range is set before the value, because a scroll bar limits its value to the current
    // range. A view that fits the page gives the range 0 to 0.
    m_h->setRange(0, std::max(0, m_nViewWidth - m_nHPageSize));
    m_h->setPageStep(m_nHPageSize);
    m_h->setValue(m_nHScrollPos);
    m_v->setRange(0, std::max(0, m_nViewHeight - m_nVPageSize));
    m_v->setPageStep(m_nVPageSize);
    m_v->setValue(m_nVScrollPos);
}

void CSubWnd::resizeEvent(QResizeEvent* e)
{
    const int bar = 16;
    m_h->setGeometry(0, e->size().height() - bar, e->size().width() - bar, bar);
    m_v->setGeometry(e->size().width() - bar, 0, bar, e->size().height() - bar);
    // OnSize gets the area left beside the bars: a window of 316 by 216 gives a page of 300 by
    // 200.
    OnSize(e->size().width() - bar, e->size().height() - bar);
}

void CSubWnd::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.translate(-m_nHScrollPos, -m_nVScrollPos);
    // The rectangle starts at the scroll position, which cancels the translation above: the frame
    // and the cross cover the window wherever it is scrolled.
    const QRect area(m_nHScrollPos, m_nVScrollPos, width(), height());
    p.setPen(QColor(192, 192, 192));
    p.setBrush(Qt::white);
    p.drawRect(area);
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(area.topLeft(), area.bottomRight());
    p.drawLine(area.topRight(), area.bottomLeft());
}

// ---- older bars -----------------------------------------------------------------------------------

CLayBar::CLayBar(QWidget* parent) : QDockWidget(parent), list(new CLayList(this))
{
    setWidget(list);
}

CLineAgain::CLineAgain(QWidget* parent) : QDockWidget(parent), m_comboex(new QComboBox(this))
{
    setWidget(m_comboex);
}

CLineBar::CLineBar(QWidget* parent) : QToolBar(parent) {}

void CLineBar::AddComboBoxline()
{
    // The combo box is made once; further calls change nothing.
    if (m_combox)
        return;
    m_combox = new QComboBox(this);
    m_combox->setObjectName("5104");
    m_combox->addItems({"Solid", "Dot", "Double dot"});
    QAction* first = actions().isEmpty() ? nullptr : actions().front();
    // The box goes in front of any existing actions. The returned action is kept because a tool
    // bar shows and hides an added widget through its action, not through the widget itself.
    m_comboAction = first ? insertWidget(first, m_combox) : addWidget(m_combox);
    m_comboAction->setVisible(false);
}

void CLineBar::ShowComboBoxline()
{
    if (!m_combox)
        return;
    m_combox->setFixedWidth(kComboWidth);
    m_comboAction->setVisible(true);
}

void CLineBar::HideComboBoxline()
{
    if (m_comboAction)
        m_comboAction->setVisible(false);
}

void CLineBar::CalcDynamicLayout(bool horizontal)
{
    // The box shows only while the bar lies horizontally. Before AddComboBoxline has run, both
    // calls do nothing.
    horizontal ? ShowComboBoxline() : HideComboBoxline();
}

CLComboBox::CLComboBox(QWidget* parent) : QComboBox(parent), ps("Bonjour") {}

bool CLComboBox::Create()
{
    // The search keeps a second call from adding the text twice.
    if (findText(ps) < 0)
        addItem(ps);
    return true;
}

CLinestyle::CLinestyle(QWidget* parent)
    : QDockWidget(parent), m_combo(new CLComboBox(this)), m_list(new QListWidget(this))
{
    m_combo->setObjectName("1041");
    m_list->setObjectName("1042");
    auto* box = new QWidget(this);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(m_combo);
    layout->addWidget(m_list);
    setWidget(box);
}

bool CLinestyle::Create()
{
    m_combo->Create();
    show();
    return true;
}

// ---- sheets and dialogs -----------------------------------------------------------------------------

namespace {

// Gives the sheet a layout holding one tab widget. Constructors may call it while initialising
// members, because the QDialog base is complete by then.
QTabWidget* sheetTabs(QDialog* sheet)
{
    auto* tabs = new QTabWidget(sheet);
    (new QVBoxLayout(sheet))->addWidget(tabs);
    return tabs;
}

}  // namespace

CCustomSheet::CCustomSheet(UINT captionId, QWidget* parent)
    : QDialog(parent), m_custgrid(new CGridPag), m_custpaper(new CPaperPag), m_tabs(sheetTabs(this))
{
    setWindowTitle(QString::number(captionId));
    // Adding a page makes it a child of the tabs, which then delete it.
    m_tabs->addTab(m_custgrid, m_custgrid->caption());
    m_tabs->addTab(m_custpaper, m_custpaper->caption());
}

CCustomSheet::CCustomSheet(const QString& caption, QWidget* parent)
    : QDialog(parent), m_custgrid(new CGridPag), m_custpaper(new CPaperPag), m_tabs(sheetTabs(this))
{
    // Unlike the constructor taking a number, this one creates both pages but adds neither, so
    // pageCount is 0 and the destructor has to delete them.
    setWindowTitle(caption);
}

CCustomSheet::~CCustomSheet()
{
    // Pages that were never added have no parent to take them.
    if (!m_custgrid->parent())
        delete m_custgrid;
    if (!m_custpaper->parent())
        delete m_custpaper;
}

int CCustomSheet::pageCount() const
{
    return m_tabs->count();
}

COptionsheet::COptionsheet(UINT captionId, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QString::number(captionId));
}

COptionsheet::COptionsheet(const QString& caption, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(caption);
}

CPGrid::CPGrid(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Grid");
}

CCLineSty::CCLineSty(QWidget* parent) : QDialog(parent), m_combo(new QComboBox(this))
{
    (new QVBoxLayout(this))->addWidget(m_combo);
}

// ---- colour lists -------------------------------------------------------------------------------------

namespace {

// QComboBox stores an item's user data under this same role by default, so the colour passed to
// insertItem is the one the delegate reads.
constexpr int kColourRole = Qt::UserRole;

// Paints each item as its colour in the shrunk item rectangle, with the focus frame.
class ColourDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // An item without a colour reads as 0 and is painted black.
        const COLORREF c = index.data(kColourRole).toUInt();
        p->fillRect(option.rect.adjusted(2, 2, -2, -2), QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
        if (option.state & QStyle::State_HasFocus) {
            p->setPen(QPen(Qt::black, 1, Qt::DotLine));
            p->drawRect(option.rect.adjusted(0, 0, -1, -1));
        }
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Only the height is replaced; the width remains the one the standard delegate works out.
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), ClOwnerDrawComboBox::MeasureItem());
    }
};

// The row before which a colour goes to keep the list in order of intensity: after
// every colour as intense.
int sortedRow(const QAbstractItemModel& m, COLORREF c)
{
    // Relies on the rows being in order already. With intensities 0, 255, 255, 510, a new 255 goes
    // to row 3, after its equals.
    int row = 0;
    while (row < m.rowCount() && ClOwnerDrawComboBox::CompareItem(m.index(row, 0).data(kColourRole).toUInt(), c) <= 0)
        ++row;
    return row;
}

// Calls add for the eight colours whose channels are 0 or 255, with blue changing fastest. Sorted
// insertion then yields black, blue, green, red, cyan, magenta, yellow, white.
template <class Add>
void eightColours(Add add)
{
    for (int r : {0, 255})
        for (int g : {0, 255})
            for (int b : {0, 255})
                add(RGB(r, g, b));
}

}  // namespace

int ClOwnerDrawComboBox::CompareItem(COLORREF a, COLORREF b)
{
    // Intensity is the plain sum of the channels, 0 to 765, so pure red and pure blue compare as
    // equal.
    const int ia = GetRValue(a) + GetGValue(a) + GetBValue(a);
    const int ib = GetRValue(b) + GetGValue(b) + GetBValue(b);
    return ia < ib ? -1 : ia > ib ? 1 : 0;
}

ClOwnerDrawComboBox::ClOwnerDrawComboBox(QWidget* parent) : QComboBox(parent)
{
    setItemDelegate(new ColourDelegate(this));
}

void ClOwnerDrawComboBox::LoadList()
{
    // The existing items are not cleared, so a second call adds the eight colours again.
    eightColours([this](COLORREF c) { AddListItem(c); });
}

void ClOwnerDrawComboBox::AddListItem(COLORREF colour)
{
    insertItem(sortedRow(*model(), colour), QString(), QVariant(uint(colour)));
}

COLORREF ClOwnerDrawComboBox::colourAt(int index) const
{
    // An index outside the list also gives 0, the value of black, so a caller who must tell them
    // apart checks the index first.
    return itemData(index, kColourRole).toUInt();
}

COwnerDrawListBox::COwnerDrawListBox(QWidget* parent) : QListWidget(parent)
{
    setItemDelegate(new ColourDelegate(this));
}

void COwnerDrawListBox::LoadList()
{
    eightColours([this](COLORREF c) { AddListItem(c); });
}

void COwnerDrawListBox::AddListItem(COLORREF colour)
{
    // Created without a parent, because an item constructed with the list as parent is appended at
    // once. insertItem puts it in its sorted row and hands it to the list.
    auto* item = new QListWidgetItem;
    item->setData(kColourRole, uint(colour));
    insertItem(sortedRow(*model(), colour), item);
}

COLORREF COwnerDrawListBox::colourAt(int index) const
{
    const QListWidgetItem* i = item(index);
    // item returns null outside the list, and the answer is then 0, as for black.
    return i ? i->data(kColourRole).toUInt() : 0;
}
