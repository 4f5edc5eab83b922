// CUnclick: the click state that only hit-tests points on its figure.
#pragma once

#include "figure/State.h"

class CUnclick : public CState {
public:
    explicit CUnclick(CFigure* f) { figure = f; }
    // Runs the figure's hit test at p; the result is not used.
    void processpoint(CVector p) override;
};
