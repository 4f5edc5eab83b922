// A drawing view driven by synthetic Qt mouse events on its viewport (never shown on
// a screen), with the global view set up on its logical client area as the view's
// start-up sets it, and the world point under any viewport pixel.
#pragma once

#include "ViewFixture.h"

#include <QMouseEvent>

namespace zar::viewtest {

class MouseTest : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        // The global view on the logical client area (what the view's start-up does).
        startScreen();
    }

    void press(QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        send(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton, mods);
    }
    void moveHeld(QPoint p) { send(QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton); }
    void moveFree(QPoint p) { send(QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton); }
    void release(QPoint p) { send(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton); }
    void drag(QPoint from, QPoint to)
    {
        press(from);
        // The first move after a press is one pixel on, as a hand's is.
        moveHeld(from + QPoint(1, 1));
        moveHeld(QPoint((from.x() + to.x()) / 2, (from.y() + to.y()) / 2));
        moveHeld(to);
        release(to);
    }

    CFigure* figure(int i) { return draw->fig.at(size_t(i)); }

    // A line drawn with the line tool from a to b; the tool goes back to select.
    CFigure* drawLine(QPoint a, QPoint b)
    {
        view->OnLine();
        drag(a, b);
        view->OnTbselect();
        paint();
        return draw->fig.back();
    }
};

}  // namespace zar::viewtest
