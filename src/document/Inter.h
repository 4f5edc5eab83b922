// CInter: a short-lived service object the drawing makes when it needs to test
// figures against a region or to build mirrored, across-a-line and scaled copies of
// figures and groups. It is a figure only by descent: never drawn, stored or listed.
#pragma once

#include "figure/Figure.h"

#include <vector>

class CInter : public CFigure {
public:
    CInter() = default;
    ~CInter() override;

    // The window-selection test: true when the screen-pixel box of figure's model box
    // lies wholly inside the screen-pixel box of region's. A figure that only crosses
    // the region, or one without geometry, is not inside.
    bool inReg(CFigure* figure, CFigure* region);

    std::vector<CVector*> linesel;  // starts empty; nothing fills it
};
