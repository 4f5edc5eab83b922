// CRectangle: the two-corner rectangle, a closed line figure whose mesh is four
// vertices joined in a loop, its sides along the axes of the current drawing plane.
#pragma once

#include "figures/Line.h"

class CRectangle : public CLine {
public:
    enum TP { select = 0, rect = 1 };  // selection band, rectangle figure

    // A frame with opposite corners b and e in the drawing plane through b: records
    // the corners, marks the figure as loaded and builds corners, box and mesh at
    // once. Such frames serve for their box and mesh only.
    CRectangle(CVector b, CVector e);
    ~CRectangle() override;

    TP tprect = rect;
    CVector prev_v2, prev_v3x, prev_e, prev_v3y;  // corners of the rubber band drawn last

protected:
    // ptbegin, ptend, box and mesh of the rectangle with press corner b and release
    // corner e: corners b, b + X, b + X + Y, b + Y, where X and Y are e - b projected
    // on the drawing plane's x and y axes; curve parameters 0, 0.25, 0.5, 0.75.
    void buildFrame(CVector b, CVector e);
};
