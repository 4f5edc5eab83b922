// The figures a drawing shows, for the operations that frame, print or export
// them: layer by layer in layer order (the first layer of a name decides), hidden
// layers skipped; a figure whose layer is not in the list is shown, as the display
// shows it. Used inside the document library and by the view's printed page.
#pragma once

#include "document/Draw.h"

#include <functional>
#include <vector>

namespace zar::document {

std::vector<CFigure*> shownFigures(const CDraw& d);
// Calls visit with each shown figure in the order shownFigures lists them, without a
// list of them all (a fit of a large drawing would hold one pointer a figure).
void forEachShown(const CDraw& d, const std::function<void(CFigure*)>& visit);
// The union of the shown figures' boxes (world); empty without shown figures.
CAABB shownBox(const CDraw& d);
// The rectangle (x0, y0, x1, y1) that the eight corners of b fill in the view plane
// through the current view, in view units from the eye along the camera's axes (the
// image on the near plane under perspective): at zoom 1 a view unit is a logical
// unit of the window, whose centre is the view's origin.
void viewExtent(const CAABB& b, double& x0, double& y0, double& x1, double& y1);
// The same rectangle for what the shown figures hold: the points of their meshes (a
// group's box corners for a group), which in a turned view fill less of the view
// than the corners of their box. False, the rectangle untouched, without points.
bool shownViewExtent(const CDraw& d, double& x0, double& y0, double& x1, double& y1);
// The window pixels (left, top, right, bottom) that the eight corners of b take
// through the current view: the bounds of their pixels.
CRect pixelBounds(const CAABB& b);
// True when the view is turned out of the world's x-y plane (a 3-D view): a point's
// depth moves it on the window, so a box in world x and y no longer tells what the
// window shows.
bool viewIsTurned();
// The camera set-up of a printed page or an exported picture: the camera reset and
// placed on the top-left corner of the shown figures (setcamorigin when topLeft is
// false, setcamtopleft when it is true; a printed page of a turned view moves the eye
// across the view onto the top left of what it shows), then zoomed by the print
// scale with one camera record "Scale". Returns the corner's pixel under the new
// camera.
CPoint prepareCameraForPage(CDraw& d, bool topLeft);

}  // namespace zar::document
