// CStripBar and CBarArrow: the shared layout, arrows and no-fill buttons of the
// colour and texture bars.
#include "app/StripBar.h"

#include "document/Draw.h"
#include "view/zarView.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QTimer>

#include <algorithm>

// ---- arrows ------------------------------------------------------------------------------

CBarArrow::CBarArrow(QWidget* parent, UINT controlId, std::function<void(bool)> step)
    : QToolButton(parent), m_step(std::move(step)), m_timer(new QTimer(this))
{
    setObjectName(QString("Control%1").arg(controlId));
    setProperty("controlId", controlId);
    setAutoRaise(true);
    setIconSize(QSize(16, 16));
    m_timer->setInterval(kRepeatMs);
    connect(m_timer, &QTimer::timeout, this, [this] { OnTimer(); });
}

// The button keeps its normal pressed look through the base call; other buttons neither step nor
// start the timer. The first step comes at once, since the timer first fires after a full
// interval.
void CBarArrow::mousePressEvent(QMouseEvent* e)
{
    QToolButton::mousePressEvent(e);
    if (e->button() != Qt::LeftButton)
        return;
    st = true;
    m_timer->start();
    if (m_step)
        m_step(left);
}

void CBarArrow::OnTimer()
{
    if (st && m_step)
        m_step(left);
}

void CBarArrow::mouseReleaseEvent(QMouseEvent* e)
{
    // Releasing another button while the left one is held does not end the repetition.
    if (e->button() == Qt::LeftButton) {
        st = false;
        m_timer->stop();
    }
    QToolButton::mouseReleaseEvent(e);
}

// ---- places ------------------------------------------------------------------------------

CStripPlace::CStripPlace(QWidget* parent, UINT controlId) : QWidget(parent)
{
    setObjectName(QString("Control%1").arg(controlId));
    // CStripBar::control finds a place by this property, so it must match the id that callers ask
    // for.
    setProperty("controlId", controlId);
}

// Only hands the press on: the pressed look appears only if the derived OnLButtonDown calls
// showPressed.
void CStripPlace::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        OnLButtonDown();
    else if (e->button() == Qt::RightButton)
        OnRButtonDown();
}

void CStripPlace::mouseReleaseEvent(QMouseEvent*)
{
    // Spares a repaint when the press never set the pressed look, as after a right press that did
    // not call showPressed.
    if (m_pressed) {
        m_pressed = false;
        update();
    }
}

void CStripPlace::showPressed()
{
    m_pressed = true;
    update();
}

void CStripPlace::paintPlace(const QBrush& fill, int ring)
{
    QPainter p(this);
    if (!m_pressed) {
        p.fillRect(rect(), fill);
        return;
    }
    // The ring is what remains of the grey after the smaller fill on top: with ring 3, a 25 x 25
    // place keeps a 19 x 19 centre at (3, 3).
    p.fillRect(rect(), QColor(155, 155, 155));
    p.fillRect(rect().adjusted(ring, ring, -ring, -ring), fill);
}

// ---- icons -------------------------------------------------------------------------------

QIcon stripIcon(int id)
{
    QPixmap pm(25, 25);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    if (id == 2002) {
        // No fill: an empty white square struck through in red.
        p.setPen(QPen(QColor(60, 60, 70), 1.2));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 4.5, 16, 16));
        p.setPen(QPen(QColor(210, 30, 30), 2.2));
        p.drawLine(QPointF(6, 19), QPointF(19, 6));
    } else {
        // A filled triangle, pointing towards the end the arrow scrolls to.
        const bool forward = id == 2000;
        // Forward has its tip at x = 19 and its base at 7, so it points right; the other case runs
        // from 18 to 6 and points left. Every id except 2000 and 2002 gets the left triangle.
        const double tip = forward ? 19 : 6, base = forward ? 7 : 18;
        p.setPen(QPen(QColor(20, 60, 150), 1));
        p.setBrush(QColor(50, 110, 220));
        p.drawPolygon(QPolygonF({QPointF(tip, 12.5), QPointF(base, 5), QPointF(base, 20)}));
    }
    return QIcon(pm);
}

// ---- the strip ---------------------------------------------------------------------------

CStripBar::CStripBar(UINT controlId, const char* title, QWidget* parent, int lengthHint)
    : CDialogBar(controlId, QString::fromLatin1(title), parent), m_area(new QWidget),
      m_frame(dynamic_cast<CMainFrame*>(parent)), m_length(lengthHint)
{
    m_area->setObjectName(QString("Area%1").arg(controlId));
    // Lets the bar lay out its controls when the plain area widget is resized or shown, without a
    // class of its own for the area.
    m_area->installEventFilter(this);
    setWidget(m_area);
    setOrientation(false);
    // Left and right docks make the bar vertical, top and bottom horizontal. A report of no dock
    // area is ignored, so a floating bar keeps its last orientation.
    connect(this, &QDockWidget::dockLocationChanged, this, [this](Qt::DockWidgetArea a) {
        if (a != Qt::NoDockWidgetArea)
            setOrientation(a == Qt::LeftDockWidgetArea || a == Qt::RightDockWidgetArea);
    });
}

// Both arrows must be non-null. The flag given to setorient is what each arrow later passes to its
// step function as the direction.
void CStripBar::createFrame(CBarArrow* forward, CBarArrow* back)
{
    arrow1 = forward;
    arrow1->setorient(true);
    arrow1->setIcon(stripIcon(2000));
    arrow2 = back;
    arrow2->setorient(false);
    arrow2->setIcon(stripIcon(2001));
    // Runs over the addresses of the members, so that each new button is stored in st1 or st2.
    for (QToolButton** b : {&st1, &st2}) {
        *b = new QToolButton(m_area);
        (*b)->setObjectName(b == &st1 ? "NoFill1" : "NoFill2");
        (*b)->setProperty("controlId", kNoFillId);
        (*b)->setAutoRaise(true);
        (*b)->setIconSize(QSize(16, 16));
        (*b)->setIcon(stripIcon(2002));
        (*b)->setToolTip("No fill");
        connect(*b, &QToolButton::clicked, this, [this] { OnLButtonpal(); });
    }
    // Empty rectangles keep the controls from showing at a default position until OnPaint places
    // them.
    for (QWidget* w : {static_cast<QWidget*>(arrow1), static_cast<QWidget*>(arrow2),
                       static_cast<QWidget*>(st1), static_cast<QWidget*>(st2)})
        w->setGeometry(0, 0, 0, 0);
}

// Fixes the depth at 35 pixels, a 25-pixel control with 5 on either side, and leaves the length
// free above m_length. Both maximum sizes are set each time, which lifts the limit left by the
// other orientation.
void CStripBar::setOrientation(bool vertical)
{
    m_vertical = vertical;
    if (vertical) {
        m_area->setMinimumSize(kBarDepth, m_length);
        m_area->setMaximumSize(kBarDepth, QWIDGETSIZE_MAX);
    } else {
        m_area->setMinimumSize(m_length, kBarDepth);
        m_area->setMaximumSize(QWIDGETSIZE_MAX, kBarDepth);
    }
}

CZarView* CStripBar::activeView() const
{
    return m_frame ? m_frame->GetActiveView() : nullptr;
}

// Must be called before the change, as it records the state that Undo returns to. With nothing in
// vs no state is recorded, but the view is still returned.
CZarView* CStripBar::viewForChange() const
{
    CZarView* view = activeView();
    CDraw* drawing = view ? view->GetDrawing() : nullptr;
    if (drawing && !drawing->vs.empty())
        drawing->forundo(static_cast<CWnd*>(nullptr), nullptr);
    return view;
}

QWidget* CStripBar::control(UINT id) const
{
    switch (id) {
    case kForwardId: return arrow1;
    case kBackId: return arrow2;
    case kNoFillId: return st1;
    default: break;
    }
    // The upper bound is inclusive, here and in the hiding loop of OnPaint, so place must accept
    // an index equal to placeLimit and may return null for it.
    for (int i = 0; i <= placeLimit(); ++i)
        if (QWidget* w = place(i); w && w->property("controlId").toUInt() == id)
            return w;
    return nullptr;
}

void CStripBar::OnLButtonpal()
{
    if (CZarView* v = viewForChange())
        v->Unfill();
}

void CStripBar::OnPaint()
{
    const QSize client = m_area->size();
    // A resize can arrive before createFrame has made the controls, hence the test of arrow1.
    if (client.width() == client.height() || !arrow1)
        return;
    // Direction comes from the area's actual shape, not from m_vertical, which follows the docking
    // side.
    const bool vert = client.width() < client.height();
    const int length = vert ? client.height() : client.width();
    // The controls follow each other one pitch apart along the length.
    int at = 5;
    auto put = [&](QWidget* w) {
        const QRect r = vert ? QRect(5, at, kSide, kSide) : QRect(at, 5, kSide, kSide);
        w->setGeometry(r);
        w->show();
        at += kPitch;
        return r;
    };
    put(arrow1);
    put(st1);
    // Two units are set aside for the arrows and no-fill buttons. A length of 400 gives (400 - 60)
    // / 30 = 11 places; they start at 57, the last lies at 317, and st2 and arrow2 follow at 343
    // and 369, ending at 394.
    nbcolbut = (length - 2 * kUnit) / kUnit;
    // A length under one unit makes the count negative, so it is raised to 0. nbcolbut itself
    // keeps the unclamped figure.
    const int shown = std::max(0, std::min(nbcolbut, placeLimit()));
    // put uses its widget unchecked, so place must return a window for every index below
    // placeLimit.
    for (int i = 0; i < shown; ++i)
        laidOut(i, put(place(i)));
    // The places that do not fit stay out of sight.
    for (int i = shown; i <= placeLimit(); ++i)
        if (QWidget* w = place(i))
            w->hide();
    // These follow the last shown place directly, so spare length stays empty after the back
    // arrow.
    put(st2);
    put(arrow2);
}

bool CStripBar::eventFilter(QObject* watched, QEvent* e)
{
    // The area already has its new size when the filter sees the resize. The event is not consumed
    // here but goes on to the base class.
    if (watched == m_area && (e->type() == QEvent::Resize || e->type() == QEvent::Show))
        OnPaint();
    return CDialogBar::eventFilter(watched, e);
}
