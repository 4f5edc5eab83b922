// CInter: a short-lived service object the drawing makes when it needs to test
// figures against a region or to build mirrored, across-a-line and scaled copies of
// figures and groups. It is a figure only by descent: never drawn, stored or listed.
#pragma once

#include "figure/Figure.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class CBezier;
class CDC;
class CLibS;

class CInter : public CFigure {
public:
    CInter() = default;
    ~CInter() override;

    // The window-selection test: true when the screen-pixel box of figure's model box
    // lies wholly inside the screen-pixel box of region's. A figure that only crosses
    // the region, or one without geometry, is not inside.
    bool inReg(CFigure* figure, CFigure* region);
    // The same for the window a drag spans on screen from one world point to another:
    // its pixels are those of the two points, in every view.
    bool inWindow(CFigure* figure, CVector from, CVector to);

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

    // ---- group forms of the array copies ------------------------------------------------
    // Each answers new groups (owned by the caller), one per copy in the order made,
    // with line's own data (style, layer, information) and its children rebuilt as
    // for copy2: lines, rectangles, circles, curves and texts moved by the copy's
    // placement, nested groups recursively, other classes left out. line is not
    // changed. Counts and angles are those of the figures' own array copies.

    // The rectangular array: for level l < level, row u < nbrow and column v < nbcol
    // (level outermost, column innermost) but (0, 0, 0), line moved v distx along the
    // work plane's x axis, u disty along its y and l distl along its z. point and of
    // take no part.
    std::vector<CLibS*> pasteArray(CVector point, CLibS* line, bool of, int nbrow, int nbcol, double distx,
                                   double disty, int level, double distl);
    // The polar array by angle: for level l < nblevel and a = ang, 2 ang, ... up to nnb
    // ang (radians), line raised l dlevel along the work plane's z axis and turned by a
    // about its rotation centre, around the axis of the snapped plane (x left, y top,
    // z otherwise); with align the group only travels, keeping its orientation. No
    // copies for an angle or count of 0 or less.
    std::vector<CLibS*> RotateCopyP(CDC* hdc, double ang, int nnb, int nblevel, int dlevel, bool align, CLibS* line);
    // The polar array through a point: the step is the angle from line's box centre to
    // point about cent (world, in the work plane); copies are made at 1, 2, ... steps
    // while the turn stays below a full turn plus one step, as the figures' own form
    // does. With align the group keeps its orientation. No copies when point and the
    // box centre lie in the same direction from cent.
    std::vector<CLibS*> RotateCopyP(CDC* hdc, CVector cent, CVector point, CLibS* line, bool align);
    // The same for any figure of the rebuilt classes or a group (a copy of its own
    // class per step, owned by the caller); none for the other classes.
    std::vector<CFigure*> polarCopies(CVector cent, CVector point, CFigure* f, bool align);
    // How many copies polarCopies makes of f (held at INT64_MAX), without making them.
    int64_t polarCopyCount(CVector cent, CVector point, CFigure* f);
    // The offset copy through a point: every child of the new group is the matching
    // child's outline offset by the one distance from point to the group's nearest
    // edge, so that the copy passes through point. cent and pbulk take no part.
    CLibS* copybyC(CDC* hdc, CVector cent, CVector point, CFigure* pbulk, CLibS* line);

    // ---- the curve split ------------------------------------------------------------------
    // The spline of degree p with the n control points P and the knots U (n + p + 1
    // values, never decreasing) split at t by knot insertion: the curve before t and the
    // curve after it, each clamped at t, which together trace the same path (the first
    // ends and the second begins at the curve's point at t). Both null when t does not
    // lie strictly inside the curve's range U[p] < t < U[n] or the input does not fit.
    std::pair<std::unique_ptr<CBezier>, std::unique_ptr<CBezier>> subdivide(double t, int p, std::vector<double> U,
                                                                            std::vector<CVector> P, int n);

    // No effect.
    void Updateselect() {}

    using CFigure::copy2;
    using CFigure::copybyL;
    using CFigure::mirror;

    std::vector<CVector*> linesel;  // starts empty; nothing fills it
};
