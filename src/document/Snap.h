// CSnap: the snap engine the drawing owns. It moves the cursor point onto a point of
// the figures (end, mid, centre, intersection, nearest), onto a parallel or
// perpendicular track or onto the snap grid, and draws the markers in NOT-XOR on the
// view's device context. It holds the settings of the snap settings sheet and one
// command object per snap mode; the figures are reached through the drawing's queries.
#pragma once

#include "document/SnapCentP.h"
#include "document/SnapEndP.h"
#include "document/SnapGridP.h"
#include "document/SnapIntP.h"
#include "document/SnapMidP.h"
#include "document/SnapNearP.h"
#include "document/SnapPara.h"
#include "document/SnapParaGrid.h"
#include "document/SnapPerp.h"
#include "figure/Command.h"
#include "figure/Observer.h"
#include "geometry/Vector.h"
#include "platform/String.h"

#include <vector>

class CDC;
class CDraw;
class CProperty;

// A segment announced by a line figure: start b, end e (world points).
struct S {
    S(CVector b_, CVector e_) : b(b_), e(e_) {}
    S(const S&) = default;
    S& operator=(const S&) = default;

    // The smaller x of the two ends, truncated toward zero.
    int left() const;

    CVector b;
    CVector e;
};

// The crossing of the two segments (CRay::Intersect of the second with the first;
// x = y = 1e-10 when they miss).
CVector intersect(S s1, S s2);
// True when p's x equals the left() of s.
bool ispleft(CVector p, S s);

class CSnap : public CObserver, public CCommand {
public:
    CSnap();
    ~CSnap() override = default;

    // Passes the current spacings to every mode again (also clears the parallel
    // mode's clicked base).
    void init();
    // Applies the settings pages (element 0 the grid page, element 1 the object page;
    // element 2 is not read), makes the engine query drawing, forgets the markers
    // without erasing them and runs one per-move pass on hitpoint.
    void init(std::vector<CProperty*> settings, CDraw* drawing, CDC* dc);
    // Writes the 12 object-snap switches and the 10 grid values into the pages.
    void setval(std::vector<CProperty*> settings);

    // The per-move pass on pt (world), with hysteresis and markers: the object modes in
    // the order centre, end, extension, intersection, mid, nearest (first hit wins),
    // then the tracking modes and the grid. While a line is drawn, perpendicular
    // snapping over an edge gives the foot from the line's start instead of its track.
    void execute(CVector& pt, CDC* dc);
    // The click pass: direct queries, each from where the previous left the point (the
    // last that finds a point wins), then the grid or, with grid snap off, execute.
    void executePoint(CVector& pt, CDC* dc);
    // Runs the drawing's query for kind: "center", "end", "inter", "mid", "near", or ""
    // (mid, else nearest, else end). On success pt is on the found point and, for the
    // queries that give one, vl holds the figure's direction there.
    bool getSnapPoint(CVector& pt, CVector& vl, CDC* dc, CString kind);

    // Asks drawing to draw its grid with the x grid spacing (the displayed grid is
    // square) while the grid display is on and the spacing is positive.
    void displaygrid(CDC* dc, CDraw* drawing);
    // With pt.w == -2 (the hide request) erases the circle marker when it is shown;
    // in every case the marker position becomes pt.
    void display(CVector pt, CDC* dc);
    // No effect.
    void clear(CDC* dc);
    void checksnap(CVector& pt, CDC* dc);
    // "vertices": data[0] and data[1] point to the start and end point vectors of a
    // line's segments; vsegment becomes those segments. Other messages: no effect.
    void SendNotify(CString message, void** data) override;

    // ---- members, in declaration order --------------------------------------------------
    CSnapPara para_snap;
    CSnapPerp perp_snap;
    CSnapEndP endp_snap;
    CSnapMidP midp_snap;
    CSnapIntP intp_snap;
    CSnapNearP nearp_snap;
    CSnapCentP centp_snap;
    CSnapGridP gridp_snap;
    CSnapParaGrid grid_snap;
    bool snapPrev = false;             // the square marker of the per-move pass is shown
    CVector hitpoint{0, 0, 0, 1};      // where the square marker was drawn (world)
    std::vector<S> vsegment;           // the segments of the last "vertices" message
    CVector prev;                      // position of the circle marker (world)
    bool b_prev = false;               // the circle marker is shown
    // The drawing the engine queries; not owned; null until set.
    CDraw* draw = nullptr;
    CVector vprev;                     // the point as the last per-move pass left it
    // Object-snap switches, each 0 (off) or non-zero (on).
    int m_appint = 0;      // apparent intersection (no effect)
    int m_center = 0;
    int m_endpoint = 0;
    int m_exten = 0;       // extension, and the square marker of the per-move pass
    int m_inter = 0;       // intersection
    int m_midpoint = 0;
    int m_nearest = 0;
    int m_para = 0;        // parallel tracking
    int m_perp = 0;        // perpendicular tracking
    int m_snaponobj = 0;   // master switch of the object and tracking modes
    int m_tangent = 0;     // tangent: a Line segment touches the circles at its ends
    int m_trackingon = 0;  // stored only
    int m_gridon = 0;            // grid display
    int m_snapongrid = 0;        // grid snap (grid node and polar grid)
    float m_angle = 0;           // grid page angle; stored only
    float m_gridxspacing = 5.0f; // grid display spacing, drawing units
    float m_gridyspacing = 5.0f; // stored only
    float m_polardistance = 0;   // stored only
    float m_xbase = 0;           // grid origin, drawing units
    float m_ybase = 0;
    float m_snapxspacing = 5.0f; // snap spacing, drawing units
    float m_snapyspacing = 5.0f;

private:
    // With perpendicular snapping on while a line is drawn: pt becomes the foot of the
    // perpendicular from the line's start on the edge under cursor (true).
    bool perpendicularFoot(CVector cursor, CVector& pt, CDC* dc);
    // The square marker of the per-move pass: erases the one shown, draws one at pt
    // when found.
    void squareMarker(CVector& pt, bool found, CDC* dc);
};
