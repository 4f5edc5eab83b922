// CSnap: the snap engine the drawing owns. This part holds the settings of the snap
// settings sheet (object-snap switches, grid display and snap spacings) and the grid
// display; the snap modes and the per-move and click passes join it later.
#pragma once

#include "figure/Command.h"
#include "figure/Observer.h"

class CDC;
class CDraw;

class CSnap : public CObserver, public CCommand {
public:
    CSnap() = default;
    ~CSnap() override = default;

    // Asks drawing to draw its grid with the x grid spacing (the displayed grid is
    // square) while the grid display is on; otherwise nothing.
    void displaygrid(CDC* dc, CDraw* drawing);

    // The drawing the engine queries; not owned; null until set.
    CDraw* draw = nullptr;
    // Object-snap switches, each 0 (off) or non-zero (on).
    int m_appint = 0;      // apparent intersection
    int m_center = 0;
    int m_endpoint = 0;
    int m_exten = 0;       // extension
    int m_inter = 0;       // intersection
    int m_midpoint = 0;
    int m_nearest = 0;
    int m_para = 0;        // parallel tracking
    int m_perp = 0;        // perpendicular tracking
    int m_snaponobj = 0;   // master switch of the object and tracking modes
    int m_tangent = 0;
    int m_trackingon = 0;
    int m_gridon = 0;            // grid display
    int m_snapongrid = 0;        // grid snap
    float m_angle = 0;           // grid page angle
    float m_gridxspacing = 5.0f; // grid display spacing, drawing units
    float m_gridyspacing = 5.0f;
    float m_polardistance = 0;
    float m_xbase = 0;           // grid origin, drawing units
    float m_ybase = 0;
    float m_snapxspacing = 5.0f; // snap spacing, drawing units
    float m_snapyspacing = 5.0f;
};
