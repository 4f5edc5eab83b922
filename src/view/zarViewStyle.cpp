// CZarView: the line style and width commands on the selection, the named camera
// views with the perspective switch, and the snap planes.
#include "view/zarView.h"

#include "document/Draw.h"

void CZarView::regenerate()
{
    // The drawing's flag as well: a change of the figures' pens alone does not set it,
    // and the regeneration draws nothing without it.
    if (m_objects)
        m_objects->candraw = true;
    update();
}

// ---- line styles and widths -----------------------------------------------------------------

void CZarView::lineStyle(uint32_t style)
{
    if (m_objects)
        m_objects->setlinestyle(style);
    regenerate();
}

void CZarView::lineWidth(double width)
{
    if (m_objects)
        m_objects->setlinewidth(width);
    regenerate();
}

void CZarView::OnEeeSolid() { lineStyle(PS_SOLID); }
void CZarView::OnDash() { lineStyle(PS_DASH); }
void CZarView::OnDot() { lineStyle(PS_DOT); }
void CZarView::OnDashDot() { lineStyle(PS_DASHDOT); }
void CZarView::OnDashdotdot() { lineStyle(PS_DASHDOTDOT); }
// The second "Dash Dot Dot" item and the line-style button carry no style of their own.
void CZarView::OnDoubledot() {}
void CZarView::OnBl() {}
void CZarView::OnLinewidthThin() { lineWidth(0.5); }
void CZarView::OnLinewidthNormal() { lineWidth(1.0); }
void CZarView::OnLinewidthThick() { lineWidth(3.0); }
void CZarView::OnEditAlayer() { regenerate(); }

// ---- the camera's named views -----------------------------------------------------------------

void CZarView::OnButton40142()
{
    if (m_objects)
        m_objects->perpective("perpective");
    regenerate();
}

void CZarView::namedView(SELECTEDVIEW v, const char* name)
{
    selectedview = v;
    if (m_objects)
        m_objects->perpective(name);
    regenerate();
}

void CZarView::OnFrontview() { namedView(front, "front"); }
void CZarView::OnBackview() { namedView(back, "back"); }
void CZarView::OnLeftview() { namedView(left, "left"); }
void CZarView::OnRightview() { namedView(right, "right"); }
void CZarView::OnTopview() { namedView(top, "top"); }
void CZarView::OnBottomview() { namedView(bottom, "bottom"); }
void CZarView::OnNortheast() { namedView(ne, "NE"); }
void CZarView::OnNorthwestview() { namedView(nw, "NW"); }
void CZarView::OnSoutheastview() { namedView(se, "SE"); }
void CZarView::OnSouthwestview() { namedView(sw, "SW"); }

// ---- snap planes --------------------------------------------------------------------------------

void CZarView::snapPlane(SELECTEDPLANE p, const char* name)
{
    selectedplane = p;
    if (m_objects)
        m_objects->setsnapplane(name);
}

void CZarView::OnSnapfront() { snapPlane(pfront, "front"); }
void CZarView::OnSnapleft() { snapPlane(pleft, "left"); }
void CZarView::OnSnaptop() { snapPlane(ptop, "top"); }
