// What the user sets for every drawing that the drawing file does not hold: the print
// scale, the unit system and Fit To Screen of Paper Settings, the dimension formats,
// the snap settings sheet and whether snapping is on. Each is written to the program's
// settings when the user changes it and taken back when a view starts, so the next run
// begins with it (File > New keeps the view and what it holds). A value missing from
// the settings, or one that is not a number in its range, gives the default.
#pragma once

class CDC;
class CDraw;
class CZarView;

namespace zar::preferences {

// The stored page, dimension formats and snapping taken into view and its drawing
// (null: the page only); dc is a context prepared by the view (the snap engine
// measures through it).
void load(CZarView& view, CDraw* drawing, CDC* dc);
// The page and the dimension formats as view, its drawing and the dimension labels
// hold them now.
void savePaper(const CZarView& view, const CDraw* drawing);
// The snap engine's sheet values of drawing, and whether snapping is on.
void saveSnap(CDraw& drawing, bool snapping);

}  // namespace zar::preferences
