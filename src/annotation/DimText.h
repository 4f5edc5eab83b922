// CDimText: the value label of a dimension, a text figure that formats a measured
// number by the process-wide unit settings below. CDimArrow: the arrow head of a
// dimension, a small closed line figure. Neither is stored by itself: a dimension's
// group keeps plain copies of them (a text and a line).
#pragma once

#include "annotation/TextZar.h"
#include "figures/Line.h"

#include <cstdint>

class CDC;

class CDimText : public CTextZar {
public:
    CDimText() = default;
    ~CDimText() override;

    // The label of the measure u placed with its frame's top-left corner at the model
    // point v. _style "linear-meter", "radius-meter" and "diameter-meter" take u as a
    // length in drawing units (millimetres) and prefix nothing, "R " and "D "; any other
    // kind takes u as an angle in radians. An angle unit other than the two known ones
    // leaves the label as it was.
    void initText(CString _style, CDC* hdc, CVector v, float u);

    // The text initText gives, without placing it. False (text untouched) only for an
    // angle under an unknown angle unit.
    static bool format(const CString& kind, float u, CString& text);

    // Unit kind and precision of linear and angular values; precision p asks for p - 1
    // digits after the decimal point (for the architectural and fractional kinds, a
    // fraction of 1/2^(p-1) inch). A precision outside a unit's range is taken as the
    // nearest one it has. Set by the drawing from the page setup.
    static CString style;            // "linear-meter" at start
    static int32_t precision_type;   // 1 at start
    static CString astyle;           // "angle-degree" at start
    static int32_t aprecision_type;  // 1 at start
    // Puts the four settings back to their start values (tests call it).
    static void resetStatics();
};

class CDimArrow : public CLine {
public:
    CDimArrow() = default;
    ~CDimArrow() override;

    // The head's outline: the closed triangle of the screen points (0, 0), (30, 5),
    // (0, 10) taken into the model at the current view, so 30 by 10 pixels at the zoom
    // in force now; with a length above 0, the triangle length drawing units long and a
    // third of that wide, whatever the zoom. Vertex parameters 0 to 3; the apex is
    // parameter 1, the middle of the base parameter 2.5.
    void Arrow();
    // Builds the head and attaches it to line: its point at parameter u2 goes onto
    // line's point at u1, turned by alignment mode u (CFigure::connectTo) along line's
    // reference direction; dir false points base to apex along that direction, dir true
    // apex to base. Only _style 0 draws a head; any other leaves it as it was.
    void initArrow(int _style, CFigure& line, float u1, float u2, int u, bool dir);

    double length = 0;  // drawing units; 0: 30 pixels at the zoom of the build
};
