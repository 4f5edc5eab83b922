// Grid snapping switched on in a drawing as the snap settings sheet's OK leaves it:
// "Snap On" ticked on the grid page with the given snap spacing, every object mode
// off, and the drawing's snap switch on. Tests that turn it on switch CDraw::snap off
// again at their end.
#pragma once

#include "document/Draw.h"
#include "document/SnapPages.h"

inline void switchOnGridSnap(CDraw& draw, CDC* dc, float spacing)
{
    CSnapGridPage grid;
    CSnapObjectPage object;
    CPolarTrackPage polar;
    grid.m_snapon = 1;
    grid.m_snapxspacing = grid.m_snapyspacing = spacing;
    grid.m_gridxspacing = grid.m_gridyspacing = spacing;
    draw.setsnap(SnapSettings{&grid, &object, &polar}, dc);
    CDraw::snap = true;
}
