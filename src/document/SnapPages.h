// The values of the three pages of the snap settings sheet, as the snap engine reads
// and fills them. The sheet itself belongs to the application: its page dialogs derive
// from these classes, so the drawing and its engine depend only on the values, never
// on the dialogs. The settings travel as a vector of the pages' CProperty parts in the
// order grid page, object page, polar tracking page.
#pragma once

#include "figure/Property.h"

#include <vector>

// The grid page: grid display and grid snap. Distances in drawing units.
class CSnapGridPage : public CProperty {
public:
    CSnapGridPage() : CProperty("grid") {}

    int m_gridon = 0;   // grid display, 0 or 1
    int m_snapon = 0;   // grid snap, 0 or 1
    float m_angle = 0;
    float m_gridxspacing = 0;
    float m_gridyspacing = 0;
    float m_polardistance = 0;
    float m_xbase = 0;  // grid origin
    float m_ybase = 0;
    float m_snapxspacing = 0;
    float m_snapyspacing = 0;
};

// The object-snap page: one switch per snap mode, each 0 or 1.
class CSnapObjectPage : public CProperty {
public:
    CSnapObjectPage() : CProperty("object") {}

    int m_appint = 0;   // apparent intersection
    int m_center = 0;
    int m_endpoint = 0;
    int m_exten = 0;    // extension
    int m_inter = 0;    // intersection
    int m_midpoint = 0;
    int m_nearest = 0;
    int m_para = 0;     // parallel tracking
    int m_perp = 0;     // perpendicular tracking
    int m_snapon = 0;   // master switch of the object and tracking modes
    int m_tangent = 0;
    int m_trackingon = 0;
};

// The polar tracking page: passed along with the others; the engine reads nothing of it.
class CPolarTrackPage : public CProperty {
public:
    CPolarTrackPage() : CProperty("polar") {}
};

// The settings vector of the sheet: the CProperty parts of the pages, not owned.
using SnapSettings = std::vector<CProperty*>;

// Element 0 and 1 of a settings vector as their pages; null when the vector is too
// short or the element is not such a page.
inline CSnapGridPage* gridPage(const SnapSettings& s)
{
    return s.size() > 0 ? dynamic_cast<CSnapGridPage*>(s[0]) : nullptr;
}

inline CSnapObjectPage* objectPage(const SnapSettings& s)
{
    return s.size() > 1 ? dynamic_cast<CSnapObjectPage*>(s[1]) : nullptr;
}
