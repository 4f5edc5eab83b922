// The figures a drawing shows, for the operations that frame, print or export
// them: layer by layer in layer order (the first layer of a name decides), hidden
// layers skipped; a figure whose layer is not in the list is shown, as the display
// shows it. Used only inside the document library.
#pragma once

#include "document/Draw.h"

#include <vector>

namespace zar::document {

std::vector<CFigure*> shownFigures(const CDraw& d);
// The union of the shown figures' boxes (world); empty without shown figures.
CAABB shownBox(const CDraw& d);
// The camera set-up of a printed page or an exported picture: the camera reset and
// placed on the top-left corner of the shown figures (setcamorigin when topLeft is
// false, setcamtopleft when it is true), then zoomed by the print scale with one
// camera record "Scale". Returns the corner's pixel under the new camera.
CPoint prepareCameraForPage(CDraw& d, bool topLeft);

}  // namespace zar::document
