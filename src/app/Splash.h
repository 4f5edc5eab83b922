// CSplashWnd: the picture shown centred over the main frame while the program
// starts. It goes after 2,750 ms or at the first key press or mouse click anywhere
// in the program, which it swallows. At most one exists; none in an automation start.
#pragma once

#include "platform/Types.h"

#include <QImage>
#include <QWidget>

class QTimer;

class CSplashWnd : public QWidget {
public:
    static constexpr int kShowMs = 2750;

    static void EnableSplashScreen(BOOL bEnable) { c_bShowSplashWnd = bEnable; }
    static void ShowSplashScreen(QWidget* pParentWnd);
    // A key or button press while a splash shows hides it and is swallowed (TRUE).
    static BOOL PreTranslateAppMessage(QEvent* e);
    static CSplashWnd* current() { return c_pSplashWnd; }
    // The splash picture, 381 x 387 pixels, drawn by the program.
    static QImage picture();

    void HideSplashScreen();

protected:
    void paintEvent(QPaintEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    explicit CSplashWnd(QWidget* owner);
    ~CSplashWnd() override;
    BOOL Create(QWidget* pParentWnd);

    QImage m_bitmap;
    QWidget* m_owner;
    QTimer* m_timer;
    static BOOL c_bShowSplashWnd;
    static CSplashWnd* c_pSplashWnd;
};
