// The colour bar: CColorD shows a strip of swatches (CRecColor) from the fixed
// 256-entry palette ms_StdColors, scrolled through it by two arrows (CBArrowC). A
// left click makes a swatch's colour the line colour, a right click the fill colour;
// either applies both current colours to the selection through the active view.
#pragma once

#include "app/StripBar.h"
#include "platform/Dib.h"

#include <QWidget>

// ms_StdColors entries are in the order blue, green, red, reserved (RGBQUAD).
extern const RGBQUAD ms_StdColors[256];
// Palette entry i (0..255) as a colour.
COLORREF paletteColour(int i);

class CColorD;

// One swatch: a child window filled with its colour.
class CRecColor : public CStripPlace {
public:
    CRecColor(CColorD* bar, QWidget* parent, UINT controlId);

    COLORREF color = 0;  // shown and applied
    QRect v;             // the rectangle of the last layout
    bool change = true;  // false only between a right click and the click it simulates

    // The bar's current line and fill colours, shared by every swatch. There is no
    // fill colour (CFigure::kNoFillColour) until a right click chooses one: a left
    // click alone then colours the lines and fills nothing.
    static COLORREF ccolor;
    static COLORREF bcolor;
    static void resetColours();

    void OnLButtonDown() override;
    void OnRButtonDown() override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    CColorD* m_bar;
};

// An arrow of the colour bar: it steps the colour bar the arrows drive.
class CBArrowC : public CBarArrow {
public:
    CBArrowC(QWidget* parent, UINT controlId);
};

class CColorD : public CStripBar {
public:
    static constexpr UINT kControlId = 4012;
    static constexpr UINT kFirstSwatchId = 4500;
    static constexpr int kSlots = 50;

    explicit CColorD(QWidget* parent);
    ~CColorD() override;

    // The colour bar the arrows drive: the first one built that still lives.
    static CColorD* getCColorD() { return pColorD; }

    int OnCreate();
    void OnLButtonarr1() override;
    void OnLButtonarr2() override;
    // The no-fill buttons: the selection loses its fill, and the bar has no fill
    // colour until a right click gives one.
    void OnLButtonpal() override;

    // Swatch slot i (0..49); only 0..nsize exist as windows.
    CRecColor* swatch(int i) const { return i >= 0 && i < kSlots ? but[i] : nullptr; }

    static int iter;  // colour bars constructed in this process

protected:
    int placeLimit() const override { return nsize; }
    QWidget* place(int i) const override { return swatch(i); }
    void laidOut(int i, const QRect& r) override;

private:
    void refill();

    CRecColor* but[kSlots] = {};
    static CColorD* pColorD;
};
