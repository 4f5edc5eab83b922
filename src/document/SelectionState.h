// What a figure shows of the selection: a figure in a selected state draws its box and
// handles, so one that leaves the drawing's selection must leave that state too (the
// pick machine's own steps can keep it there: after a nudge, with a grabbed handle).
// Used only inside the document library.
#pragma once

class CFigure;

namespace zar::document {

// Puts f in the unselected state: no handles, no multiple selection, no click.
void showUnselected(CFigure* f);
// Frees the idle interaction state of f and, for a group, of its members.
void releaseIdle(CFigure* f);
// Whether f shows its nodes in point mode: every figure but texts and groups.
bool showsNodesInPointMode(const CFigure* f);

}  // namespace zar::document
