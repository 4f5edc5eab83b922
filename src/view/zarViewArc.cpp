// CZarView: the view's side of the circle and arc tools. Their presses, moves and
// releases go to the drawing by mode name like every creation tool; what is theirs
// alone is that a construction of several clicks is abandoned when the user takes
// another tool or presses Escape, so that its click count never leaks into the next
// (a polar copy waiting for the press that gives its centre is abandoned likewise).
#include "view/zarView.h"

#include "document/Draw.h"

void CZarView::setTool(MENU tool)
{
    changeMenu(tool);
    cancelConstructions();
}

void CZarView::changeMenu(MENU tool)
{
    // Point mode's node markers and lattices go with it.
    const bool leavesPointMode = menu == spoint && tool != spoint;
    menu = tool;
    if (leavesPointMode && m_objects) {
        m_objects->endVmode();
        change = 1;
        Invalidate(false);
    }
}

void CZarView::cancelConstructions()
{
    m_polarPending.reset();
    endLineClicks();
    if (m_objects)
        m_objects->resetConstructions();
}
