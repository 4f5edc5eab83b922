// CSnap: the grid display of the snap engine.
#include "document/Snap.h"

#include "document/Draw.h"

void CSnap::displaygrid(CDC* dc, CDraw* drawing)
{
    if (m_gridon != 0 && drawing)
        drawing->displaygrid(dc, m_gridxspacing);
}
