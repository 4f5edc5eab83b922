// CSplashWnd: the splash window, its picture, its timer and the presses that end it.
#include "app/Splash.h"

#include <QApplication>
#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>

// Shows a picture while the program starts and takes it away on a timer or at the first press.
// ShowSplashScreen makes the window, and Create draws the picture, places the window, hooks the
// application's events and starts the timer. Both endings, the timeout and a press caught by
// eventFilter, meet in HideSplashScreen. The static pointer ties these steps together: while it is
// set no second splash is made, and once it is null presses pass through. The flag starts FALSE,
// so EnableSplashScreen must come before ShowSplashScreen for anything to appear.
BOOL CSplashWnd::c_bShowSplashWnd = FALSE;
CSplashWnd* CSplashWnd::c_pSplashWnd = nullptr;

CSplashWnd::CSplashWnd(QWidget* owner)
    : QWidget(owner, Qt::SplashScreen | Qt::FramelessWindowHint), m_owner(owner), m_timer(new QTimer(this))
{
    setObjectName("Splash");
    setAttribute(Qt::WA_DeleteOnClose);
    m_timer->setSingleShot(true);
    m_timer->setInterval(kShowMs);
    connect(m_timer, &QTimer::timeout, this, [this] { HideSplashScreen(); });
}

CSplashWnd::~CSplashWnd()
{
    // HideSplashScreen clears the pointer but defers the deletion, so a newer splash may already
    // be recorded here when this destructor runs; the test leaves that one alone.
    if (c_pSplashWnd == this)
        c_pSplashWnd = nullptr;
    qApp->removeEventFilter(this);
}

void CSplashWnd::ShowSplashScreen(QWidget* pParentWnd)
{
    if (!c_bShowSplashWnd || c_pSplashWnd)
        return;
    c_pSplashWnd = new CSplashWnd(pParentWnd);
    if (!c_pSplashWnd->Create(pParentWnd)) {
        // The destructor also resets c_pSplashWnd, which still points at this window, so a failed
        // Create does not block a later attempt.
        delete c_pSplashWnd;
        return;
    }
    // Paints at once instead of waiting for the event loop, which may not be running yet during
    // start-up.
    c_pSplashWnd->repaint();
}

BOOL CSplashWnd::Create(QWidget* pParentWnd)
{
    m_bitmap = picture();
    if (m_bitmap.isNull())
        return FALSE;
    setFixedSize(m_bitmap.size());
    // Centred on the owner, else on the screen.
    const QRect over = pParentWnd ? pParentWnd->frameGeometry()
                                  : (QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry()
                                                                      : QRect(0, 0, width(), height()));
    // An owner frame of 1000 x 700 at (100, 100) has its centre at (599, 449), which puts the 381
    // x 387 window at (409, 256).
    move(over.center() - QPoint(width() / 2, height() / 2));
    qApp->installEventFilter(this);
    show();
    m_timer->start();
    return TRUE;
}

void CSplashWnd::HideSplashScreen()
{
    // Cleared before anything else, so that events sent during the steps below, such as the
    // owner's repaint, find no splash to hide again.
    c_pSplashWnd = nullptr;
    qApp->removeEventFilter(this);
    m_timer->stop();
    hide();
    // The call can come from this window's own timer or event filter, which is still on the stack,
    // so the deletion has to wait for the event loop.
    deleteLater();
    if (m_owner)
        m_owner->repaint();
}

BOOL CSplashWnd::PreTranslateAppMessage(QEvent* e)
{
    if (!c_pSplashWnd || !e)
        return FALSE;
    switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonDblClick:
        c_pSplashWnd->HideSplashScreen();
        return TRUE;
    default: return FALSE;
    }
}

bool CSplashWnd::eventFilter(QObject* watched, QEvent* e)
{
    if (PreTranslateAppMessage(e))
        return true;
    return QWidget::eventFilter(watched, e);
}

void CSplashWnd::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, m_bitmap);
}

QImage CSplashWnd::picture()
{
    QImage img(381, 387, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 387);
    sky.setColorAt(0, QColor(18, 38, 78));
    sky.setColorAt(1, QColor(44, 92, 150));
    p.fillRect(img.rect(), sky);

    // A drafting grid in perspective-free plan view.
    p.setPen(QPen(QColor(255, 255, 255, 28), 1));
    for (int x = 10; x < 381; x += 20)
        p.drawLine(x, 0, x, 387);
    for (int y = 10; y < 387; y += 20)
        p.drawLine(0, y, 381, y);

    // A part drawn in outline: a plate with a hole, a curve and a dimension.
    p.setPen(QPen(QColor(235, 240, 250), 2));
    p.setBrush(QColor(255, 255, 255, 30));
    QPainterPath plate;
    plate.moveTo(70, 250);
    plate.lineTo(70, 150);
    plate.cubicTo(110, 80, 220, 80, 280, 130);
    plate.lineTo(310, 250);
    plate.closeSubpath();
    p.drawPath(plate);
    // The gradient's top colour, laid over the plate, makes the circle read as a hole.
    p.setBrush(QColor(18, 38, 78));
    p.drawEllipse(QPointF(190, 185), 30, 30);
    p.setPen(QPen(QColor(255, 190, 60), 1.5, Qt::DashDotLine));
    p.drawLine(150, 185, 230, 185);
    p.drawLine(190, 145, 190, 225);
    p.setPen(QPen(QColor(120, 220, 160), 1.2));
    p.drawLine(70, 275, 310, 275);
    for (int x : {70, 310}) {
        p.drawLine(x, 262, x, 285);
    }
    p.setFont(QFont("Sans", 9));
    p.drawText(QRect(70, 278, 240, 16), Qt::AlignCenter, "240.00");
    // Control points of the curve.
    p.setPen(QPen(QColor(255, 120, 120), 1));
    p.setBrush(Qt::NoBrush);
    // These repeat the start, the two control points and the end of the cubicTo above; a change to
    // the curve must be made in both places.
    for (QPointF c : {QPointF(70, 150), QPointF(110, 80), QPointF(220, 80), QPointF(280, 130)})
        p.drawRect(QRectF(c.x() - 3, c.y() - 3, 6, 6));

    p.setPen(Qt::white);
    QFont title("Sans", 30, QFont::Bold);
    p.setFont(title);
    p.drawText(QRect(0, 18, 381, 50), Qt::AlignCenter, "ToskZAR");
    p.setFont(QFont("Sans", 10));
    p.drawText(QRect(0, 310, 381, 20), Qt::AlignCenter, "Drafting and modelling in two and three dimensions");
    p.drawText(QRect(0, 340, 381, 20), Qt::AlignCenter, "Version 0.91");
    p.setPen(QPen(QColor(255, 255, 255, 120), 1));
    p.setBrush(Qt::NoBrush);
    // One pixel smaller each way, because a one-pixel outline is drawn at x + width and y +
    // height, which would fall outside the image.
    p.drawRect(img.rect().adjusted(0, 0, -1, -1));
    return img;
}
