// CClick: the click state that announces a click on its figure ("click" to the
// figure's observers) and hit-tests points on it.
#pragma once

#include "figure/State.h"

class CClick : public CState {
public:
    // Sends "click" to f's observers (f must not be null).
    explicit CClick(CFigure* f);
    // Runs the figure's hit test at p; the result is not used.
    void processpoint(CVector p) override;
};
