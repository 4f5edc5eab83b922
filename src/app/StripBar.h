// CStripBar: what the colour bar and the texture bar share. Both are dialog bars
// with a forward arrow, a no-fill button, a strip of 25 x 25 swatches, a second
// no-fill button and a back arrow, laid out in code along the bar's length (30-pixel
// unit, 26-pixel pitch from (5, 5)), vertical when the bar is narrower than high and
// horizontal when wider. The arrows repeat their step every 100 ms while held.
#pragma once

#include "app/MainFrm.h"

#include <QToolButton>

#include <functional>
#include <vector>

class QTimer;

// One arrow of a strip: a press steps at once, then once every 100 ms until the
// release.
class CBarArrow : public QToolButton {
public:
    CBarArrow(QWidget* parent, UINT controlId, std::function<void(bool forward)> step);
    void setorient(bool b) { left = b; }

    bool left = true;  // the forward arrow (towards higher entries)
    bool st = false;   // the left button is held on the arrow
    static constexpr UINT TM1 = 1;
    static constexpr int kRepeatMs = 100;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void OnTimer();
    std::function<void(bool)> m_step;
    QTimer* m_timer;
};

// One place of a strip (a colour swatch, a thumbnail): a child window known by its
// control id, with a pressed look from a left press to its release.
class CStripPlace : public QWidget {
public:
    CStripPlace(QWidget* parent, UINT controlId);
    bool pressedLook() const { return m_pressed; }
    virtual void OnLButtonDown() = 0;
    virtual void OnRButtonDown() {}

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    // Fills the place with fill; while pressed, inside a grey ring ring pixels wide.
    void paintPlace(const QBrush& fill, int ring);
    void showPressed();

private:
    bool m_pressed = false;
};

class CStripBar : public CDialogBar {
public:
    static constexpr UINT kNoFillId = 2510;
    static constexpr UINT kForwardId = 2520;
    static constexpr UINT kBackId = 2521;
    static constexpr int kUnit = 30;   // pixels per place when counting the places
    static constexpr int kPitch = 26;  // pixels from one control to the next
    static constexpr int kSide = 25;   // a control's width and height
    static constexpr int kBarDepth = 35;

    // lengthHint: the pixels along the bar that the template gives it (the strip's
    // minimum length while docked).
    CStripBar(UINT controlId, const char* title, QWidget* parent, int lengthHint);

    // One step of the strip; the arrows call them.
    virtual void OnLButtonarr1() = 0;
    virtual void OnLButtonarr2() = 0;
    // Command 2510 of both no-fill buttons: the active view's Unfill.
    virtual void OnLButtonpal();
    // Lays the controls out in the area's present size and refills the places from
    // entry 0; a square area moves nothing.
    void OnPaint();

    // The widget that holds the controls (the bar's client area).
    QWidget* area() const { return m_area; }
    CZarView* activeView() const;
    // The active view after the selection's state has been recorded for undo, so that
    // Undo takes back what the bar is about to change; null without a view.
    CZarView* viewForChange() const;
    // The control with id (the first of the two no-fill buttons for 2510), or null.
    QWidget* control(UINT id) const;
    bool vertical() const { return m_vertical; }

    int nsize = 0;      // places created as windows (index of the last for the colour bar)
    int nbcolbut = 0;   // places that fit the bar at the last layout
    int itpos = 0;      // the entry shown in place 0 after an arrow step
    CBarArrow* arrow1 = nullptr;  // forward
    CBarArrow* arrow2 = nullptr;  // back
    QToolButton* st1 = nullptr;
    QToolButton* st2 = nullptr;

protected:
    // Creates the two arrows and no-fill buttons; the derived bar creates its places
    // in between (their order along the strip is the layout's).
    // The bar takes the arrows (made by the derived bar with its own step).
    void createFrame(CBarArrow* forward, CBarArrow* back);
    // The number of places the layout may show, and place i with its rectangle.
    virtual int placeLimit() const = 0;
    virtual QWidget* place(int i) const = 0;
    virtual void laidOut(int i, const QRect& r) = 0;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void setOrientation(bool vertical);

    QWidget* m_area;
    CMainFrame* m_frame;
    int m_length;
    bool m_vertical = false;
};

// The pictures of the strip's buttons, drawn at 25 x 25: 2000 the forward arrow,
// 2001 the back arrow, 2002 the no-fill mark.
QIcon stripIcon(int id);
