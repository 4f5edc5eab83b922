// CMClick: a click state that also listens for the "click" message and remembers
// that one arrived.
#pragma once

#include "figure/Observer.h"
#include "figure/State.h"

class CMClick : public CState, public CObserver {
public:
    explicit CMClick(CFigure* f) { figure = f; }

    void processpoint(CVector p) override;
    // Sets m when message is "click"; every other message is ignored.
    void SendNotify(CString message, void** data) override;

    bool m = false;  // a "click" arrived
};
