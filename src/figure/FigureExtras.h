// CFigureExtras: what a figure holds only once it uses a feature most figures never
// use (a gradient, a picture file or texel grid, a fill opacity other than 1, a pen
// brush with a style or hatch, clip shapes, constraints, a reference line or
// direction, a model origin, user information). A figure makes it on first write
// (CFigure::extras) and reads through CFigure::extrasView, which answers the start
// values without making one, so a plain line carries a null pointer for all of it.
// A member added here is also compared with its start value where a figure tells
// whether its extras hold anything but measures (CFigure::releaseMeasures).
//
// CExtrasSlot: the figure's hold on its extras. A figure whose extras are the start
// values but for the user's information (name, description, author, cost; a block
// placement holds its block's name there) shares one unchanging record with every
// other figure of the same information; any other extras are the figure's own. A
// write through the slot first makes a shared record the figure's own.
#pragma once

#include "figure/Records.h"
#include "geometry/Ray.h"
#include "geometry/Vector.h"
#include "platform/String.h"
#include "platform/Types.h"

#include <cstddef>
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

class CExtrasSlot {
public:
    CExtrasSlot() = default;
    CExtrasSlot(const CExtrasSlot&) = delete;
    CExtrasSlot& operator=(const CExtrasSlot&) = delete;
    ~CExtrasSlot() { reset(); }

    explicit operator bool() const { return m_bits != 0; }
    // A record of the figure's own is held (not a shared one, not none).
    bool owns() const { return m_bits != 0 && !shared(); }
    bool shared() const { return (m_bits & 1u) != 0; }
    // The record held, own or shared; null when none.
    const CFigureExtras* view() const
    {
        return shared() ? sharedRecord() : reinterpret_cast<const CFigureExtras*>(m_bits);
    }
    const CFigureExtras* operator->() const { return view(); }
    // The figure's own record, for writing: a shared one is copied first. Null when none
    // is held.
    CFigureExtras* own()
    {
        if (shared())
            unshare();
        return reinterpret_cast<CFigureExtras*>(m_bits);
    }
    CFigureExtras* operator->() { return own(); }
    CFigureExtras& operator*() { return *own(); }
    // Holds a new record of start values of the figure's own.
    CFigureExtras& make();
    // Holds the shared record of the start values with info (its measures taken as
    // the start ones); none when info is the start information too.
    void share(const FINFO& info);
    // Holds the record other shares (nothing changes when other holds no shared one).
    void shareWith(const CExtrasSlot& other);
    // Whether info's measures are the start ones: a record of start values with info
    // can be shared.
    static bool shareable(const FINFO& info);
    // Whether every member of e but the information holds its start value.
    static bool restAtStart(const CFigureExtras& e);
    // Holds none.
    void reset();
    // The shared records held by any figure now, one per distinct information.
    static std::size_t sharedRecords();

private:
    struct Shared;
    const CFigureExtras* sharedRecord() const;
    void unshare();
    // The own record's address, the shared record's address with the lowest bit set, or 0.
    uintptr_t m_bits = 0;
};
