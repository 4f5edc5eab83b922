// CFigureExtras: what a figure holds only once it uses a feature most figures never
// use (a gradient, a picture file or texel grid, a fill opacity other than 1, a pen
// brush with a style or hatch, clip shapes, constraints, a reference line or
// direction, a model origin, user information). A figure makes it on first write
// (CFigure::extras) and reads through CFigure::extrasView, which answers the start
// values without making one, so a plain line carries a null pointer for all of it.
// A member added here is also compared with its start value where a figure tells
// whether its extras hold anything but measures (CFigure::releaseMeasures).
#pragma once

#include "figure/Records.h"
#include "geometry/Ray.h"
#include "geometry/Vector.h"
#include "platform/String.h"
#include "platform/Types.h"

#include <cstdint>
#include <vector>

class CConstraint;
struct col;
class CImagex;
class CFigure;

struct CFigureExtras {
    // The gradient (stored and copied only): origin, plane, radius, mode (CFigure::BLENDMODE).
    CVector blend_p{0, 0, 0, 0};
    CVector blend_plane{0, 0, 0, 0};
    double blend_radius = 0;
    int blend_mode = 0;
    COLORREF trans_col = 0;           // transparent colour of the texel grid
    CString texture_file;             // picture of the texel grid; empty: none
    CImagex* im = nullptr;            // not used by the base; not owned
    // Device pixels the cells of the hatch grid stand for (right and bottom included): the
    // fill reads a cell only through it, so a box changed since the hatch cannot index
    // outside the grid. Empty while the grid is null.
    CRect hatchrect;
    // Screen colour grid of the texture hatch, hatchrect's cells; owned by the figure,
    // allocated with new col[], replaced by every Hatch and released with the figure.
    col* hatch = nullptr;
    std::vector<CFigure*> clipshape;  // figures this one was clipped against; not owned
    std::vector<float> refl;          // curve parameters spanning the reference direction
    float dir[2] = {0, 0};            // alignment direction (curve parameters)
    CConstraint* constraint = nullptr;      // last constraint made on this figure
    std::vector<CConstraint*> vconstraint;  // constraints to re-solve on a move; owned by the figure
    CVector model_v0{0, 0, 0, 0};     // model origin (block insertion point)
    CVector v0{0, 0, 0, 0};           // the null vector (a deleted curve keeps its last point)
    FINFO myinfo;                     // the user's information and the measures
    // The reference line the scripts, the constraints and the drags along a line use:
    // its end point, its direction and the segment. It outlives any one edit.
    CVector lrefen{0, 0, 0, 0};
    CVector refline{0, 0, 0, 0};
    CRay refRay;
    // Two values read and written on every figure whose start values almost all keep.
    static constexpr double startDistprec = 5.0;
    static constexpr float startCurrentAlpha = 0.0f;
    double distprec = startDistprec;  // pick and distance tolerance, drawing units
    float current_alpha = startCurrentAlpha;  // stored in the record
    DWORD* lpStyle = nullptr;   // user dash pattern; never owned, shared by copies
    DWORD dwStyleCount = 0;     // entries of the user dash pattern (stored in the record)
    // The texel grid of a textured fill, texHeight rows of texWidth texels, row 0 the top
    // of the picture; owned by the figure, allocated with new col[], null when there is
    // none (CFigure::setTexels, releaseTexture).
    col* texels = nullptr;
    int texHeight = 0, texWidth = 0;
    // Fill opacity: stored in every record, but 1 on nearly every figure, which then
    // makes no extras for it.
    static constexpr double startAlpha = 1.0;
    double alpha = startAlpha;        // fill opacity 0..1
    // Style and hatch of the geometric pen's brush (its colour stays in the figure): only
    // a stored record sets them, and to 0 nearly always.
    UINT penBrushStyle = 0;
    uint32_t penBrushHatch = 0;
};
