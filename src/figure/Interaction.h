// CInteraction: the points and lists a figure uses only while the user creates, drags,
// rotates, scales, selects or edits it. A figure makes it on first use (CFigure::ia) and
// frees it when the interaction ends, so a figure that is only drawn, saved, opened or
// copied carries none of it: in a drawing of 100,000 figures this is most of their size.
#pragma once

#include "geometry/Vector.h"

#include <vector>

struct CInteraction {
    using PointList = std::vector<CVector>;

    // Every point starts as the null vector (CVector() would be a point with w = 1).
    CVector hitpoint{0, 0, 0, 0};  // foot of the last edge hit
    // Selection box corners and midpoints, and its centre, world.
    CVector p0{0, 0, 0, 0}, p01{0, 0, 0, 0}, p1{0, 0, 0, 0}, p12{0, 0, 0, 0};
    CVector p2{0, 0, 0, 0}, p23{0, 0, 0, 0}, p3{0, 0, 0, 0}, p30{0, 0, 0, 0};
    CVector pc{0, 0, 0, 0};
    CVector fill_p{0, 0, 0, 0};  // point the user filled from
    CVector prevrotateCenter{0, 0, 0, 0};
    CVector prevVangle{0, 0, 0, 0};
    CVector ptsPrevEnd{0, 0, 0, 0}, ptsPrevBegin{0, 0, 0, 0};  // the segment erased
    CVector ptsBegin{0, 0, 0, 0}, ptsEnd{0, 0, 0, 0};          // the segment drawn
    CVector vintersect{0, 0, 0, 0};
    CVector prevpos{0, 0, 0, 0};  // the line click protocol's last release point
    double jpetit = 0;  // curve parameter of the last edge hit (integer part: the edge)
    PointList selectvec;  // the picked segment
    PointList intvec;
    PointList snapv;
    PointList prevptbegin, ptbegin1, ptend1, prevptend;  // point lists before the drag
    // The handle points: core of the box, coreprec the previous core, vcore of vbox.
    // While a figure has no CInteraction they are not stored: they follow from its boxes
    // and are made again here when it gets one (CFigure::handles).
    PointList core;
    PointList coreprec;
    PointList vcore;
    std::vector<int> vs;  // ids of the selected nodes
    // The rotation handles of core and vcore as setcore and setvcore placed them: they
    // follow the rotation centre and the view of that moment, not those of a later read.
    CVector rotHandle{0, 0, 0, 0};
    CVector vrotHandle{0, 0, 0, 0};
    // Iteration cursors of the point-list walks; valid only inside the operation that
    // sets them.
    PointList::iterator piterb, piterpb;
    PointList::const_iterator pitere, piterpe;
};
