// CMouse: the mouse state shared by the view, the drawing and the node drag. It is
// process-wide: every CMouse object reads and writes the same static members.
#pragma once

#include "platform/Types.h"

class CMouse {
public:
    CMouse() = default;
    virtual ~CMouse() = default;

    void setLBdown(bool b) { LBdown = b; }
    bool getLBdownStatus() const { return LBdown; }
    void setMove(bool b) { move = b; }
    bool getMove() const { return move; }
    void setPrevPos(CPoint p) { Prevposition = p; }
    CPoint getPrevPos() const { return Prevposition; }
    void setPostPos(CPoint p) { Postposition = p; }
    CPoint getPostPos() const { return Postposition; }

    // Puts the shared state back to its start-up values (button up, not moving,
    // both positions (0, 0)); for tests.
    static void reset();

    static bool LBdown;           // the left button is down
    static bool move;             // the mouse moves with the button down
    static CPoint Prevposition;   // previous position, client pixels
    static CPoint Postposition;   // current position, client pixels
};
