// CDraw: the programmatic chamfer, fillet, group and surfaces. The chamfer and fillet
// pick their two lines at given curve parameters and then run the corner construction
// of the two-click tools; the group and the surfaces go through the group and surface
// commands of the selection.
#include "document/Draw.h"

#include "annotation/DimA.h"
#include "platform/Message.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {

bool isCornerLine(const CFigure* f)
{
    const CString n = f->getName();
    return n == "CLine" || n == "CRectangle" || n == "CQLine";
}

bool inUnitInterval(float u)
{
    return u >= 0.0f && u <= 1.0f;  // false for NaN as well
}

// The pick record of f at the point of curve parameter u: first vertex, hit point,
// second vertex of the segment there; empty when the point misses the figure.
std::vector<CVector> pickAt(CFigure* f, float u)
{
    // A point on a node (the ends above all) is a node hit, which leaves no segment
    // record: the point then moves along the figure towards its inside, in growing
    // steps, until it lies on the segment there.
    const float inward = u > 0.5f ? -1.0f : 1.0f;
    for (float step : {0.0f, 1e-4f, 1e-3f, 1e-2f, 5e-2f}) {
        const CVector p = f->getPoint(u + inward * step);
        f->ia().selectvec.clear();
        if (!f->inRegion(p))
            continue;
        std::vector<CVector> sv = f->getSelectvec(p);
        if (sv.size() >= 3 && sv[0] != sv[2])
            return sv;
    }
    return {};
}

}  // namespace

std::string CDraw::cornerRefusal(const CString& mode, const CFigure* f1, float u1, const CFigure* f2,
                                 float u2) const
{
    if (!inUnitInterval(u1) || !inUnitInterval(u2))
        return "The two parameter values should be in the Interval [0,1]";
    if (f1 && f2 && inDrawing(f1) && inDrawing(f2) && (!isCornerLine(f1) || !isCornerLine(f2)))
        return mode == "Chamfer" ? "You can chamfer only line" : "You can Fillet only line";
    return {};
}

void CDraw::cornerBetween(const CString& mode, CFigure* f1, float u1, CFigure* f2, float u2, float length)
{
    if (const std::string refused = cornerRefusal(mode, f1, u1, f2, u2); !refused.empty()) {
        AfxMessageBox(refused.c_str(), MB_OK);
        return;
    }
    if (!f1 || !f2 || !inDrawing(f1) || !inDrawing(f2))
        return;
    const std::vector<CVector> sv1 = pickAt(f1, u1);
    if (sv1.empty())
        return;
    const std::vector<CVector> sv2 = pickAt(f2, u2);
    if (sv2.empty())
        return;
    if (mode == "Chamfer")
        setChamfparam(double(length));
    else
        setFiltparam(double(length));

    // A chamfer or fillet tool between its two clicks keeps its first pick.
    CDimA* pending = std::exchange(IA, new CDimA());
    const int pendingClicks = nbc;
    vhan.push_back(CString(f1->gethandle().c_str()));
    ++sfit;
    IA->addSLChamf(sv1, f1);
    vhan.push_back(CString(f2->gethandle().c_str()));
    ++sfit;
    IA->addSLChamf(sv2, f2);
    const auto at = std::find(fig.begin(), fig.end(), f2);
    completeCorner(mode, int(at - fig.begin()));
    IA = pending;
    nbc = pendingClicks;
}

void CDraw::Chamfer(CFigure* f1, float u1, CFigure* f2, float u2, float length)
{
    cornerBetween("Chamfer", f1, u1, f2, u2, length);
}

void CDraw::Fillet(CFigure* f1, float u1, CFigure* f2, float u2, float length)
{
    cornerBetween("Fillet", f1, u1, f2, u2, length);
}

bool CDraw::Group(CFigure* f1, CFigure* f2)
{
    for (CFigure* f : {f1, f2})
        if (f && inDrawing(f) && std::find(vs.begin(), vs.end(), f) == vs.end())
            Select(f, nullptr, true);
    const std::size_t mark = undoList.size();
    const bool grouped = group(nullptr);
    undoList.joinFrom(mark);
    return grouped;
}

int CDraw::surface2(CString type, float vthick, short cap, int ext)
{
    return surface(type, vthick, BYTE(cap & 1), BYTE(cap & 2), nullptr, ext);
}
