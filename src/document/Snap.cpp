// CSnap: the snap engine's passes (per move and per click), the settings exchange with
// the snap settings sheet, the grid display and the segment record of "vertices".
#include "document/Snap.h"

#include "document/Draw.h"
#include "document/SnapPages.h"
#include "geometry/Ray.h"
#include "platform/DC.h"
#include "platform/Gdi.h"

#include <algorithm>
#include <cmath>

namespace {

// Fill colour of the square marker of the per-move pass.
constexpr COLORREF kSquareFill = RGB(0x2A, 0x70, 0xDB);
// Half the side of the circle marker's box, pixels; its fill.
constexpr int kCircleHalf = 5;
constexpr COLORREF kCircleFill = RGB(0, 0xFF, 0);
// The w of the point the view passes to display() to hide the circle marker.
constexpr double kHideRequest = -2.0;

}  // namespace

int S::left() const
{
    return int(std::min(b.x, e.x));
}

CVector intersect(S s1, S s2)
{
    CRay a(s1.b, s1.e, true);
    CRay b(s2.b, s2.e, true);
    return b.Intersect(a);
}

bool ispleft(CVector p, S s)
{
    return p.x == double(s.left());
}

CSnap::CSnap() = default;

void CSnap::init()
{
    const CVector space(m_snapxspacing, m_snapyspacing, 0, 1);
    para_snap.Init(this, space);
    perp_snap.Init(this, space);
    endp_snap.Init(this, space);
    midp_snap.Init(this, space);
    nearp_snap.Init(this, space);
    intp_snap.Init(this, space);
    centp_snap.Init(this, space);
    gridp_snap.Init(this, CVector(m_xbase, m_ybase, 0, 1), space);
    grid_snap.Init(this, space);
}

void CSnap::init(std::vector<CProperty*> settings, CDraw* drawing, CDC* dc)
{
    // A missing or foreign page leaves the engine's values of that page as they were.
    if (const CSnapObjectPage* o = objectPage(settings)) {
        m_appint = o->m_appint;
        m_center = o->m_center;
        m_endpoint = o->m_endpoint;
        m_exten = o->m_exten;
        m_inter = o->m_inter;
        m_midpoint = o->m_midpoint;
        m_nearest = o->m_nearest;
        m_para = o->m_para;
        m_perp = o->m_perp;
        m_snaponobj = o->m_snapon;
        m_tangent = o->m_tangent;
        m_trackingon = o->m_trackingon;
    }
    if (const CSnapGridPage* g = gridPage(settings)) {
        m_gridon = g->m_gridon;
        m_snapongrid = g->m_snapon;
        m_angle = g->m_angle;
        m_gridxspacing = g->m_gridxspacing;
        m_gridyspacing = g->m_gridyspacing;
        m_polardistance = g->m_polardistance;
        m_xbase = g->m_xbase;
        m_ybase = g->m_ybase;
        m_snapxspacing = g->m_snapxspacing;
        m_snapyspacing = g->m_snapyspacing;
    }
    // The view repaints after the sheet closes: the markers are forgotten, not erased.
    b_prev = false;
    snapPrev = false;
    draw = drawing;
    init();
    execute(hitpoint, dc);
}

void CSnap::setval(std::vector<CProperty*> settings)
{
    if (CSnapObjectPage* o = objectPage(settings)) {
        o->m_appint = m_appint;
        o->m_center = m_center;
        o->m_endpoint = m_endpoint;
        o->m_exten = m_exten;
        o->m_inter = m_inter;
        o->m_midpoint = m_midpoint;
        o->m_nearest = m_nearest;
        o->m_para = m_para;
        o->m_perp = m_perp;
        o->m_snapon = m_snaponobj;
        o->m_tangent = m_tangent;
        o->m_trackingon = m_trackingon;
    }
    if (CSnapGridPage* g = gridPage(settings)) {
        g->m_gridon = m_gridon;
        g->m_snapon = m_snapongrid;
        g->m_angle = m_angle;
        g->m_gridxspacing = m_gridxspacing;
        g->m_gridyspacing = m_gridyspacing;
        g->m_polardistance = m_polardistance;
        g->m_xbase = m_xbase;
        g->m_ybase = m_ybase;
        g->m_snapxspacing = m_snapxspacing;
        g->m_snapyspacing = m_snapyspacing;
    }
}

bool CSnap::getSnapPoint(CVector& pt, CVector& vl, CDC* dc, CString kind)
{
    if (!draw)
        return false;
    if (kind == "center")
        return draw->getSnapCenter(pt, dc);
    if (kind == "end")
        return draw->getSnapEndPoint(pt, vl, dc);
    if (kind == "inter")
        return draw->getSnapInter(pt, dc);
    if (kind == "mid")
        return draw->getSnapMidPoint(pt, vl, dc);
    if (kind == "near")
        return draw->getSnapNearest(pt, vl, dc);
    if (kind == "")
        return draw->getSnapMidPoint(pt, vl, dc) || draw->getSnapNearest(pt, vl, dc) ||
               draw->getSnapEndPoint(pt, vl, dc);
    return false;
}

void CSnap::squareMarker(CVector& pt, bool found, CDC* dc)
{
    if (snapPrev)
        drawSnapSquare(dc, hitpoint, kSquareFill);  // erases the square shown
    snapPrev = found;
    if (found)
        drawSnapSquare(dc, pt, kSquareFill);
    hitpoint = pt;
}

bool CSnap::perpendicularFoot(CVector cursor, CVector& pt, CDC* dc)
{
    if (!draw || !draw->getSnapFoot(cursor, dc))
        return false;
    pt = cursor;
    return true;
}

void CSnap::execute(CVector& pt, CDC* dc)
{
    // Where the pointer is, before a mode moves it: the foot is looked for under it.
    const CVector pointed = pt;
    if (m_snaponobj) {
        bool found = false;
        if (m_appint && draw)
            draw->getAppInt(pt);
        if (m_center) {
            centp_snap.execute(pt, dc);
            found = centp_snap.isSnapped();
        }
        if (m_endpoint && !found) {
            endp_snap.execute(pt, dc);
            found = endp_snap.isSnapped();
        }
        if (m_exten && !found)
            found = draw && draw->getSnapExten(pt, dc);
        if (m_inter && !found) {
            intp_snap.execute(pt, dc);
            found = intp_snap.isSnapped();
        }
        if (m_midpoint && !found) {
            midp_snap.execute(pt, dc);
            found = midp_snap.isSnapped();
        }
        // A point of a figure found under the pointer wins over the foot.
        const bool pointHit = found;
        if (m_nearest && !found) {
            // Still close to the square shown (on screen, as every mode's hold is): the
            // whole pass is skipped.
            if (snapPrev && snapPixelDistance(hitpoint, pt) < kSnapHysteresisPixels)
                return;
            nearp_snap.execute(pt, dc);
            found = nearp_snap.isSnapped();
        }
        if (m_exten)
            squareMarker(pt, found, dc);
        if (m_para)
            para_snap.execute(pt, dc);
        if (m_perp) {
            // Drawing a line, over an edge: the foot of the perpendicular from its
            // start; elsewhere the perpendicular track.
            if (!pointHit && perpendicularFoot(pointed, pt, dc))
                perp_snap.hide(dc);
            else
                perp_snap.execute(pt, dc);
        }
        if (m_tangent && draw)
            draw->getSnapTangent(pt, dc);
    }
    if (m_snapongrid) {
        gridp_snap.execute(pt, dc);
        grid_snap.execute(pt, dc);
    } else {
        b_prev = false;
    }
    vprev = pt;
}

void CSnap::executePoint(CVector& pt, CDC* dc)
{
    CVector vl;
    const CVector pointed = pt;
    if (m_snaponobj) {
        if (m_para) {
            para_snap.setBasePoint(pt);
            para_snap.execute(pt, dc);
        }
        if (m_perp) {
            perp_snap.setBasePoint(pt);
            perp_snap.execute(pt, dc);
        } else if (m_midpoint) {
            midp_snap.getSnapPoint(pt, vl, dc);
        }
        if (m_nearest)
            nearp_snap.getSnapPoint(pt, vl, dc);
        bool pointHit = false;
        if (m_endpoint)
            pointHit = endp_snap.getSnapPoint(pt, vl, dc) || pointHit;
        if (m_inter)
            pointHit = intp_snap.getSnapPoint(pt, vl, dc) || pointHit;
        if (m_center)
            pointHit = centp_snap.getSnapPoint(pt, vl, dc) || pointHit;
        // The foot of a line being drawn wins over the nearest point, not over an end,
        // a crossing or a centre under the pointer.
        if (m_perp && !pointHit)
            perpendicularFoot(pointed, pt, dc);
    }
    if (m_snapongrid) {
        gridp_snap.getSnapPoint(pt, vl, dc);
        grid_snap.setBasePoint(pt);
        grid_snap.execute(pt, dc);
    } else {
        execute(pt, dc);
    }
}

void CSnap::displaygrid(CDC* dc, CDraw* drawing)
{
    // A spacing of zero or below has no grid to draw.
    if (m_gridon != 0 && drawing && std::isfinite(m_gridxspacing) && m_gridxspacing > 0)
        drawing->displaygrid(dc, m_gridxspacing, CVector(m_xbase, m_ybase, 0, 1));
}

void CSnap::display(CVector pt, CDC* dc)
{
    if (pt.w == kHideRequest && b_prev) {
        b_prev = false;
        if (dc) {
            CPoint c = prev;
            CBrush brush(kCircleFill);
            const int rop = dc->SetROP2(R2_NOTXORPEN);
            CBrush* old = dc->SelectObject(&brush);
            dc->Ellipse(squareAround(c, kCircleHalf));
            dc->SelectObject(old);
            dc->SetROP2(rop);
        }
    }
    prev = pt;
}

void CSnap::clear(CDC*) {}

void CSnap::checksnap(CVector&, CDC*) {}

void CSnap::SendNotify(CString message, void** data)
{
    if (message != "vertices" || !data || !data[0] || !data[1])
        return;
    const auto& starts = *static_cast<const std::vector<CVector>*>(data[0]);
    const auto& ends = *static_cast<const std::vector<CVector>*>(data[1]);
    vsegment.clear();
    // Both lists have one entry per segment; a shorter end list stops the copy.
    for (std::size_t i = 0; i < starts.size() && i < ends.size(); ++i)
        vsegment.emplace_back(starts[i], ends[i]);
}
