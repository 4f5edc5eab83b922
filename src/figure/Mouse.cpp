// The shared mouse state, constant-initialised before the program starts.
#include "figure/Mouse.h"

bool CMouse::LBdown = false;
bool CMouse::move = false;
CPoint CMouse::Prevposition{0, 0};
CPoint CMouse::Postposition{0, 0};

void CMouse::reset()
{
    LBdown = false;
    move = false;
    Prevposition = CPoint(0, 0);
    Postposition = CPoint(0, 0);
}
