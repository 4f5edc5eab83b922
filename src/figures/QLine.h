// CQLine: the construction line, a line or polyline whose every segment is forced
// while it is dragged onto one of two directions: the drawing plane's axes ("qline"),
// a reference line and its perpendicular ("qpline"), or a circle's tangent at the
// picked point and its perpendicular ("qtline"). Otherwise it is a line figure: same
// drawing, same record (FRECORD), same DXF entity.
#pragma once

#include "figures/Line.h"

class CQLine : public CLine {
public:
    // The line defaults, name "CQLine", empty style, cancharge set, the reference
    // line the single point v0.
    CQLine();
    // The defaults, then the record read by openfile (file errors pass to the caller
    // as CFileException). A construction line read back has an empty style.
    explicit CQLine(CFile& file);
    ~CQLine() override;

    // A new construction line that took this figure's common fields and its style,
    // so that a pasted, undone or arrayed copy is stored and read back as one.
    CFigure* generateCopy() override;
    // The line's record reader, then name "CQLine".
    void openfile(CFile& f) override;
    using CLine::openfile;
    // The click state machine with the constrained move in L2.
    void polystate(CVector p) override;

    // "qline", "qpline" or "qtline"; the press sets it.
    void setstyle(CString s) { style = s; }
    // move = mv, then polystate(p).
    void setMove(bool mv, CVector p);
    using CLine::setMove;
    // Commits the last released segment: true when it starts a new figure, false
    // when it continues the polyline committed last or nothing was completed.
    bool getCharge();
    using CLine::getCharge;

    // Point of the last release. It hides the line's member of the same name: the
    // construction line's operations use only this one.
    CVector prevpos;
    CString style;  // "qline", "qpline", "qtline", or empty; not stored

private:
    // The end of the segment dragged from ptsBegin towards p along the constrained
    // direction; false when no direction can be formed (ptsEnd then stays).
    bool constrainedEnd(CVector p, CVector& end);
    void clearClickFlags() { Up = move = down = false; }
};
