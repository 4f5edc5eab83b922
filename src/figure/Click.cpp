// The announcing click state.
#include "figure/Click.h"

#include "figure/Figure.h"

CClick::CClick(CFigure* f)
{
    // With a null f no click is sent, and processpoint then skips its hit test.
    figure = f;
    if (figure)
        figure->sendclickNotify();
}

void CClick::processpoint(CVector p)
{
    if (figure)
        (void)figure->PtinRegion(p);
}
