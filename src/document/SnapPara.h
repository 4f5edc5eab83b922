// CSnapPara: parallel tracking of the snap engine. Hovering over a figure gives it a
// direction (the figure's direction at its mid, nearest or end point); a click fixes
// the base point; afterwards a point within 20 drawing units of the line through the
// base along that direction is put on it, and a dashed tracking line is drawn from the
// base to the point in NOT-XOR. Also the track helpers the other tracking modes share.
#pragma once

#include "figure/Command.h"
#include "geometry/Vector.h"
#include "platform/Types.h"

class CDC;
class CSnap;

// Reach of the parallel and perpendicular tracks, drawing units; of the polar grid
// tracks, pixels.
constexpr double kTrackReachUnits = 20.0;
constexpr double kTrackReachPixels = 20.0;

// A direction whose x, y and z all lie within 1e-6 of 0: no track.
bool trackIsZero(CVector d);
// The projection of a onto d: d * (a.d) / (d.d); d must not be zero.
CVector trackProject(CVector a, CVector d);
// d turned by +90 degrees in the work plane, of the same length.
CVector trackQuarterTurn(CVector d);
// The point of a track that stands for p, moved along the line of sight into p's
// plane: a base clicked at another depth (a press taken on the near plane, a figure's
// point off the drawing plane) moves p across the track, never in depth.
CVector trackPointInPlane(CVector onTrack, CVector p);
// Puts p on the track through base along d (not zero), in p's plane, when it lies
// within kTrackReachUnits of it there; false, p unchanged, otherwise.
bool trackSnapAlong(CVector d, CVector base, CVector& p);
// The dashed tracking line between the pixels of two world points, in NOT-XOR.
void drawTrackLine(CDC* dc, CVector from, CVector to, COLORREF colour);

class CSnapPara : public CCommand {
public:
    CSnapPara() = default;
    ~CSnapPara() override = default;

    // Stores the owning engine and clears lock (the clicked base is forgotten);
    // space is unused.
    void Init(CSnap* owner, CVector space);
    // The click: the first fixes p as the base; later ones put p on the current track
    // when within reach and make that the base.
    void setBasePoint(CVector p);
    // One tracking step on p (world): acquire a direction from the figure under p,
    // then the free guide (no clicked base) or the track through the base.
    void execute(CVector& p, CDC* dc);

    // The free guide: the line through p parallel to d. base becomes the point of it
    // nearest to the old base; p is kept when d lies in the work plane. False for a
    // zero d (nothing changed) or a point off the plane by 20 units or more (p goes
    // to the guide's foot, base unchanged).
    bool snappara(CVector d, CVector& base, CVector& p);
    // The track through a fixed base along d: p within 20 drawing units of it goes to
    // its foot on it (true); otherwise, and for a zero d, p is unchanged.
    bool snappara2(CVector d, CVector base, CVector& p);

    bool snapPrev = false;            // the tracking line is on screen
    bool lock = false;                // a base point has been set by a click
    CVector hitpoint{0, 0, 0, 1};     // start of the line on screen (world)
    CVector pvl{0, 0, 0, 1};          // end of the line on screen (world)
    CVector xvl{0, 0, 0, 1};          // the track direction; zero x, y, z: none yet
    CVector xvp{0, 0, 0, 1};          // the base point of the track (world)
    CSnap* snap = nullptr;            // the owning engine; not owned

protected:
    // Erases the line on screen, draws the new one from xvp to p when found, and
    // remembers it.
    void showTrack(CVector p, bool found, COLORREF colour, CDC* dc);
};
