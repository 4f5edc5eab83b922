// The colour bar: the palette, the swatches' clicks and the arrows' scrolling.
#include "app/ColourBar.h"

#include "figure/Figure.h"
#include "view/zarView.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

// Entries 0-9 and 246-255 are the window system's fixed colours; 10-222 the cube
// of the six levels 0, 44, 86, 135, 192, 255 (red slowest) without the three that
// the fixed colours hold; 223-245 greys.
const RGBQUAD ms_StdColors[256] = {
    {0, 0, 0, 0}, {128, 0, 0, 0}, {0, 128, 0, 0}, {128, 128, 0, 0},
    {0, 0, 128, 0}, {128, 0, 128, 0}, {0, 128, 128, 0}, {192, 192, 192, 0},
    {192, 220, 192, 0}, {166, 202, 240, 0}, {44, 0, 0, 0}, {86, 0, 0, 0},
    {135, 0, 0, 0}, {192, 0, 0, 0}, {255, 0, 0, 0}, {0, 44, 0, 0},
    {44, 44, 0, 0}, {86, 44, 0, 0}, {135, 44, 0, 0}, {192, 44, 0, 0},
    {255, 44, 0, 0}, {0, 86, 0, 0}, {44, 86, 0, 0}, {86, 86, 0, 0},
    {135, 86, 0, 0}, {192, 86, 0, 0}, {255, 86, 0, 0}, {0, 135, 0, 0},
    {44, 135, 0, 0}, {86, 135, 0, 0}, {135, 135, 0, 0}, {192, 135, 0, 0},
    {255, 135, 0, 0}, {0, 192, 0, 0}, {44, 192, 0, 0}, {86, 192, 0, 0},
    {135, 192, 0, 0}, {192, 192, 0, 0}, {255, 192, 0, 0}, {0, 255, 0, 0},
    {44, 255, 0, 0}, {86, 255, 0, 0}, {135, 255, 0, 0}, {192, 255, 0, 0},
    {255, 255, 0, 0}, {0, 0, 44, 0}, {44, 0, 44, 0}, {86, 0, 44, 0},
    {135, 0, 44, 0}, {192, 0, 44, 0}, {255, 0, 44, 0}, {0, 44, 44, 0},
    {44, 44, 44, 0}, {86, 44, 44, 0}, {135, 44, 44, 0}, {192, 44, 44, 0},
    {255, 44, 44, 0}, {0, 86, 44, 0}, {44, 86, 44, 0}, {86, 86, 44, 0},
    {135, 86, 44, 0}, {192, 86, 44, 0}, {255, 86, 44, 0}, {0, 135, 44, 0},
    {44, 135, 44, 0}, {86, 135, 44, 0}, {135, 135, 44, 0}, {192, 135, 44, 0},
    {255, 135, 44, 0}, {0, 192, 44, 0}, {44, 192, 44, 0}, {86, 192, 44, 0},
    {135, 192, 44, 0}, {192, 192, 44, 0}, {255, 192, 44, 0}, {0, 255, 44, 0},
    {44, 255, 44, 0}, {86, 255, 44, 0}, {135, 255, 44, 0}, {192, 255, 44, 0},
    {255, 255, 44, 0}, {0, 0, 86, 0}, {44, 0, 86, 0}, {86, 0, 86, 0},
    {135, 0, 86, 0}, {192, 0, 86, 0}, {255, 0, 86, 0}, {0, 44, 86, 0},
    {44, 44, 86, 0}, {86, 44, 86, 0}, {135, 44, 86, 0}, {192, 44, 86, 0},
    {255, 44, 86, 0}, {0, 86, 86, 0}, {44, 86, 86, 0}, {86, 86, 86, 0},
    {135, 86, 86, 0}, {192, 86, 86, 0}, {255, 86, 86, 0}, {0, 135, 86, 0},
    {44, 135, 86, 0}, {86, 135, 86, 0}, {135, 135, 86, 0}, {192, 135, 86, 0},
    {255, 135, 86, 0}, {0, 192, 86, 0}, {44, 192, 86, 0}, {86, 192, 86, 0},
    {135, 192, 86, 0}, {192, 192, 86, 0}, {255, 192, 86, 0}, {0, 255, 86, 0},
    {44, 255, 86, 0}, {86, 255, 86, 0}, {135, 255, 86, 0}, {192, 255, 86, 0},
    {255, 255, 86, 0}, {0, 0, 135, 0}, {44, 0, 135, 0}, {86, 0, 135, 0},
    {135, 0, 135, 0}, {192, 0, 135, 0}, {255, 0, 135, 0}, {0, 44, 135, 0},
    {44, 44, 135, 0}, {86, 44, 135, 0}, {135, 44, 135, 0}, {192, 44, 135, 0},
    {255, 44, 135, 0}, {0, 86, 135, 0}, {44, 86, 135, 0}, {86, 86, 135, 0},
    {135, 86, 135, 0}, {192, 86, 135, 0}, {255, 86, 135, 0}, {0, 135, 135, 0},
    {44, 135, 135, 0}, {86, 135, 135, 0}, {135, 135, 135, 0}, {192, 135, 135, 0},
    {255, 135, 135, 0}, {0, 192, 135, 0}, {44, 192, 135, 0}, {86, 192, 135, 0},
    {135, 192, 135, 0}, {192, 192, 135, 0}, {255, 192, 135, 0}, {0, 255, 135, 0},
    {44, 255, 135, 0}, {86, 255, 135, 0}, {135, 255, 135, 0}, {192, 255, 135, 0},
    {255, 255, 135, 0}, {0, 0, 192, 0}, {44, 0, 192, 0}, {86, 0, 192, 0},
    {135, 0, 192, 0}, {192, 0, 192, 0}, {255, 0, 192, 0}, {0, 44, 192, 0},
    {44, 44, 192, 0}, {86, 44, 192, 0}, {135, 44, 192, 0}, {192, 44, 192, 0},
    {255, 44, 192, 0}, {0, 86, 192, 0}, {44, 86, 192, 0}, {86, 86, 192, 0},
    {135, 86, 192, 0}, {192, 86, 192, 0}, {255, 86, 192, 0}, {0, 135, 192, 0},
    {44, 135, 192, 0}, {86, 135, 192, 0}, {135, 135, 192, 0}, {192, 135, 192, 0},
    {255, 135, 192, 0}, {0, 192, 192, 0}, {44, 192, 192, 0}, {86, 192, 192, 0},
    {135, 192, 192, 0}, {255, 192, 192, 0}, {0, 255, 192, 0}, {44, 255, 192, 0},
    {86, 255, 192, 0}, {135, 255, 192, 0}, {192, 255, 192, 0}, {255, 255, 192, 0},
    {0, 0, 255, 0}, {44, 0, 255, 0}, {86, 0, 255, 0}, {135, 0, 255, 0},
    {192, 0, 255, 0}, {255, 0, 255, 0}, {0, 44, 255, 0}, {44, 44, 255, 0},
    {86, 44, 255, 0}, {135, 44, 255, 0}, {192, 44, 255, 0}, {255, 44, 255, 0},
    {0, 86, 255, 0}, {44, 86, 255, 0}, {86, 86, 255, 0}, {135, 86, 255, 0},
    {192, 86, 255, 0}, {255, 86, 255, 0}, {0, 135, 255, 0}, {44, 135, 255, 0},
    {86, 135, 255, 0}, {135, 135, 255, 0}, {192, 135, 255, 0}, {255, 135, 255, 0},
    {0, 192, 255, 0}, {44, 192, 255, 0}, {86, 192, 255, 0}, {135, 192, 255, 0},
    {192, 192, 255, 0}, {255, 192, 255, 0}, {44, 255, 255, 0}, {86, 255, 255, 0},
    {135, 255, 255, 0}, {192, 255, 255, 0}, {255, 255, 255, 0}, {17, 17, 17, 0},
    {24, 24, 24, 0}, {30, 30, 30, 0}, {37, 37, 37, 0}, {44, 44, 44, 0},
    {52, 52, 52, 0}, {60, 60, 60, 0}, {68, 68, 68, 0}, {77, 77, 77, 0},
    {86, 86, 86, 0}, {95, 95, 95, 0}, {105, 105, 105, 0}, {114, 114, 114, 0},
    {125, 125, 125, 0}, {146, 146, 146, 0}, {157, 157, 157, 0}, {168, 168, 168, 0},
    {180, 180, 180, 0}, {204, 204, 204, 0}, {216, 216, 216, 0}, {229, 229, 229, 0},
    {242, 242, 242, 0}, {255, 255, 255, 0}, {255, 251, 240, 0}, {160, 160, 164, 0},
    {128, 128, 128, 0}, {255, 0, 0, 0}, {0, 255, 0, 0}, {255, 255, 0, 0},
    {0, 0, 255, 0}, {255, 0, 255, 0}, {0, 255, 255, 0}, {255, 255, 255, 0},
};

// Brings the index into the table's range before reading it, so an index outside 0..255 gives an
// end entry: -1 gives entry 0 and 300 gives entry 255.
COLORREF paletteColour(int i)
{
    const RGBQUAD& q = ms_StdColors[std::clamp(i, 0, 255)];
    // RGBQUAD stores blue first while RGB takes red first, so the fields are passed by name. Entry
    // 1, {128, 0, 0, 0}, holds blue 128 and becomes RGB(0, 0, 128), a dark blue.
    return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
}

namespace {

// A COLORREF keeps red in its low byte, where QColor's packed form keeps blue. The value is
// therefore taken apart; handing it to QColor whole would swap red and blue.
QColor qcolour(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

}  // namespace

// ---- swatches ----------------------------------------------------------------------------

COLORREF CRecColor::ccolor = 0;
COLORREF CRecColor::bcolor = CFigure::kNoFillColour;

// Puts back the starting values of the two statics, black lines and no fill. One call serves every
// swatch, but no view is told, so the selection keeps its colours.
void CRecColor::resetColours()
{
    ccolor = 0;
    bcolor = CFigure::kNoFillColour;
}

CRecColor::CRecColor(CColorD* bar, QWidget* parent, UINT controlId) : CStripPlace(parent, controlId), m_bar(bar) {}

void CRecColor::paintEvent(QPaintEvent*)
{
    // The colour is read at each paint, so code that sets color must also call update() for the
    // change to show.
    paintPlace(qcolour(color), 2);
}

// Serves both a left click and the second half of a right click; change tells the two apart.
void CRecColor::OnLButtonDown()
{
    if (change)
        ccolor = color;
    // Set again before the view is called, so that the skip lasts for one click. If it stayed
    // false, the next left click on this swatch would leave the line colour as it was.
    change = true;
    // Without a bar or a view the chosen colours still stay in the statics; only the call that
    // applies them is left out.
    if (CZarView* view = m_bar ? m_bar->viewForChange() : nullptr)
        view->OnChangeColor(ccolor, bcolor);
    showPressed();
}

void CRecColor::OnRButtonDown()
{
    // With black lines, a right click on a swatch showing entry 4 stores RGB(128, 0, 0) here, and
    // the view then receives 0 and RGB(128, 0, 0).
    bcolor = color;
    change = false;
    // The right click becomes a click of the swatch: the line colour stays and
    // both colours go to the selection.
    OnLButtonDown();
}

// ---- arrows ------------------------------------------------------------------------------

CBArrowC::CBArrowC(QWidget* parent, UINT controlId)
    : CBarArrow(parent, controlId, [](bool forward) {
          if (CColorD* bar = CColorD::getCColorD())
              forward ? bar->OnLButtonarr1() : bar->OnLButtonarr2();
      })
{
}

// ---- the bar -----------------------------------------------------------------------------

CColorD* CColorD::pColorD = nullptr;
// Only goes up: the destructor does not lower it, so it is not the number of living bars.
int CColorD::iter = 0;

CColorD::CColorD(QWidget* parent) : CStripBar(kControlId, "Color Bar", parent, 500)
{
    // Taken only when free, so a second bar built while the first lives leaves the arrows with the
    // first.
    if (!pColorD)
        pColorD = this;
    ++iter;
    OnCreate();
}

CColorD::~CColorD()
{
    // A later bar must not step a bar that has gone.
    if (pColorD == this)
        pColorD = nullptr;
}

int CColorD::OnCreate()
{
    createFrame(new CBArrowC(area(), kForwardId), new CBArrowC(area(), kBackId));
    // The index of the last swatch, not a count: 15 gives sixteen swatches, 0 to 15, with ids 4500
    // to 4515. It must stay below kSlots, or the loop would write past the end of but.
    nsize = 15;
    for (int i = 0; i <= nsize; ++i) {
        but[i] = new CRecColor(this, area(), kFirstSwatchId + UINT(i));
        but[i]->color = paletteColour(i);
        but[i]->setGeometry(0, 0, 0, 0);
    }
    // Also a last index: refill adds it to itpos, so 15 covers all sixteen swatches.
    nbcolbut = nsize;
    return 0;
}

void CColorD::laidOut(int i, const QRect& r)
{
    but[i]->color = paletteColour(i);
    but[i]->v = r;
    but[i]->update();
}

void CColorD::OnLButtonarr1()
{
    // Stops when the last swatch shows entry 255: from 239 the test is 254 < 255 and itpos becomes
    // 240, where 240 + 15 fails it. The strip then shows entries 240 to 255.
    if (itpos + nsize < 255)
        ++itpos;
    refill();
}

void CColorD::OnLButtonpal()
{
    // Cleared before the base class handler runs, so code reached from there already finds no fill
    // colour. The line colour is not touched.
    CRecColor::bcolor = CFigure::kNoFillColour;
    CStripBar::OnLButtonpal();
}

void CColorD::OnLButtonarr2()
{
    if (itpos > 0)
        --itpos;
    refill();
}

// Recolours the swatches in place and moves no window. With itpos 5 and nbcolbut 15, slot 0 takes
// entry 5 and slot 15 takes entry 20.
void CColorD::refill()
{
    int slot = 0;
    // Two limits hold together: the entry may not pass the palette's end, and the slot may not
    // pass the last swatch created, since the pointers after it are null. Slots beyond nbcolbut
    // keep their old colour.
    for (int e = itpos; e <= std::min(itpos + nbcolbut, 255) && slot <= nsize; ++e, ++slot) {
        but[slot]->color = paletteColour(e);
        but[slot]->update();
    }
}
