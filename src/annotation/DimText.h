// CDimText: the value label of a dimension, a text figure that formats a measured
// number by the process-wide unit settings below. CDimArrow: the arrow head of a
// dimension, a small closed line figure. Neither is stored by itself.
#pragma once

#include "annotation/TextZar.h"
#include "figures/Line.h"

#include <cstdint>

class CDimText : public CTextZar {
public:
    CDimText() = default;
    ~CDimText() override;

    // Unit kind and precision of linear and angular values; precision p asks for p - 1
    // digits after the decimal point. Set by the drawing from the page setup.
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
};
