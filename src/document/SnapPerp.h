// CSnapPerp: perpendicular tracking of the snap engine. The figure under the cursor
// gives the direction and the base point; a point within 20 drawing units of the line
// through the base perpendicular to that direction is put on it, with a dashed light
// green tracking line from the base drawn in NOT-XOR.
#pragma once

#include "figure/Command.h"
#include "geometry/Vector.h"
#include "platform/Types.h"

class CDC;
class CSnap;

// Colour of the perpendicular tracking line.
constexpr COLORREF kSnapPerpLine = RGB(0x67, 0xF4, 0x66);

class CSnapPerp : public CCommand {
public:
    CSnapPerp() = default;
    ~CSnapPerp() override = default;

    // Stores the owning engine and clears lock; space is unused.
    void Init(CSnap* owner, CVector space);
    // The click: p is put on the current perpendicular track when within reach and
    // becomes the base.
    void setBasePoint(CVector p);
    // One tracking step on p (world): a figure under p gives direction and base, then
    // p is pulled onto the perpendicular through the base.
    void execute(CVector& p, CDC* dc);

    // Takes the tracking line off the screen (a pass that put the point elsewhere).
    void hide(CDC* dc);

    // The perpendicular to d through base: p within 20 drawing units of it goes to
    // its foot (true); otherwise, and for a zero d, p is unchanged. base is not changed.
    bool snapperp(CVector d, CVector& base, CVector& p);
    // The same as CSnapPara::snappara2: the track along d through base.
    bool snapperp2(CVector d, CVector base, CVector& p);

    bool snapPrev = false;            // the tracking line is on screen
    bool lock = false;                // not used by this mode
    CVector hitpoint{0, 0, 0, 1};     // start of the line on screen (world)
    CVector pvl{0, 0, 0, 1};          // end of the line on screen (world)
    CVector xvl{0, 0, 0, 1};          // the direction the track is perpendicular to
    CVector xvp{0, 0, 0, 1};          // the base point (world)
    CSnap* snap = nullptr;            // the owning engine; not owned
};
