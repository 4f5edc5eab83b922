// CSnapPoint: the base of the point snap modes that the snap engine holds. A mode
// answers one query (getSnapPoint), keeps the state of its own square marker and
// applies a 20-pixel hysteresis around it, so the engine can run it on every move.
#pragma once

#include "figure/Command.h"
#include "geometry/Vector.h"
#include "platform/Types.h"

#include <cstdint>

class CDC;
class CSnap;

// Outline colour of every snap marker and of the parallel tracking line.
constexpr COLORREF kSnapMarkerOutline = RGB(0x34, 0x78, 0xDD);
// Half the side of the square markers, pixels.
constexpr int kSnapSquareHalf = 10;
// Radius of the hysteresis of the point modes and tracking modes, pixels.
constexpr double kSnapHysteresisPixels = 20.0;

// Distance between the pixel positions of two world points.
double snapPixelDistance(CVector a, CVector b);
// Draws the filled square marker (pen width 1 in the outline colour, brush fill) of
// 2 x kSnapSquareHalf pixels around the pixel of at, in R2_NOTXORPEN; a second call
// at the same place erases it. Nothing happens without a device context.
void drawSnapSquare(CDC* dc, CVector at, COLORREF fill);

class CSnapPoint : public CCommand {
public:
    CSnapPoint() = default;
    ~CSnapPoint() override = default;

    // The query: on success v is moved onto the found point (world) and true returned;
    // a miss leaves v unchanged. It draws nothing and leaves the marker state alone.
    virtual bool getSnapPoint(CVector& v, CVector& vl, CDC* dc) = 0;

    // Stores the owning engine and clears the hit; space (the snap spacing) is unused.
    void Init(CSnap* owner, CVector space);
    // The mode holds a hit.
    bool isSnapped() const { return lock; }
    // The per-move step: within 20 pixels of a shown marker nothing changes (the hit
    // is still reported, v stays at the cursor); otherwise the query runs, the old
    // marker is erased and a new one drawn at the found point.
    void execute(CVector& v, CDC* dc);

    COLORREF bkcolor = 0;        // fill colour of the square marker
    CSnap* snap = nullptr;       // the owning engine; not owned
    bool snapPrev = false;       // the marker is on screen
    bool lock = false;           // the mode holds a hit
    CVector hitpoint{0, 0, 0, 1};  // the point of the last run, where the marker was drawn (world)
};
