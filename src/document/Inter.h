// CInter: a short-lived service object the drawing makes when it needs to test
// figures against a region or to build mirrored, across-a-line and scaled copies of
// figures and groups. It is a figure only by descent: never drawn, stored or listed.
#pragma once

#include "figure/Figure.h"

#include <vector>

class CLibS;

class CInter : public CFigure {
public:
    CInter() = default;
    ~CInter() override;

    // The window-selection test: true when the screen-pixel box of figure's model box
    // lies wholly inside the screen-pixel box of region's. A figure that only crosses
    // the region, or one without geometry, is not inside.
    bool inReg(CFigure* figure, CFigure* region);

    // In every copy below base is the reference figure (a line: each of its segments
    // is a mirror or reference line, world coordinates) and line the figure or group
    // being copied; line itself is left unchanged.

    // result takes line's geometry reflected about the line of each segment of base:
    // one image per segment, all in result (a base of two segments doubles result's
    // segments). result may be line itself; otherwise it becomes a copy of line first.
    // The reflection is the one in the plane holding the segment and line's first
    // point; when that point lies on the segment's line, the reflection across the
    // plane through the line upright on the work plane. A base without a segment of
    // length, or a line without points, leaves result unchanged.
    void mirror(CFigure* base, CFigure* line, CFigure* result);
    // As above, but each image is line moved by twice the step from the centre of its
    // box to the closest point of the segment's line: the centre lands mirrored across
    // the line while the shape is only translated.
    void copybyL(CFigure* base, CFigure* line, CFigure* result);
    // New groups (owned by the caller) rebuilt child by child from line: lines,
    // rectangles, circles, curves and texts through the per-figure forms above, nested
    // groups recursively; children of any other class (construction lines, images,
    // dimensions) are left out. The new group carries none of line's own data.
    CLibS* mirror(CFigure* base, CLibS* line);
    CLibS* copybyL(CFigure* base, CLibS* line);
    // A new group (owned by the caller) with line's own data (style, layer,
    // information) and a copy of each child of the classes above scaled by d about
    // cent (world), nested groups recursively: the whole group scales about cent.
    // Each source child takes cent as its rotation centre; the source's geometry is
    // not changed. pbulk is a scratch figure of the callers and is not used.
    CLibS* copy2(CVector cent, float d, CFigure* pbulk, CLibS* line);
    // No effect.
    void Updateselect() {}

    using CFigure::copy2;
    using CFigure::copybyL;
    using CFigure::mirror;

    std::vector<CVector*> linesel;  // starts empty; nothing fills it
};
