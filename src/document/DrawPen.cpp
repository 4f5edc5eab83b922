// CDraw: the macro pen of programmatic drawing. The pen v_current is the last
// clicked, committed or typed point; the command language turns relative points into
// absolute ones here, and the list operations build one polyline or one cubic curve
// from a point list that grows by one point per call.
#include "document/Draw.h"

#include "curves/Bezier.h"

namespace {

enum Pen { penLine = 0, penCurve = 1 };

}  // namespace

void CDraw::setcurrPoint(CVector v) { v_current = v; }

void CDraw::getfromPoint(std::vector<CVector>& vp)
{
    const std::size_t n = vp.size();
    if (n < 2)
        return;
    const CVector& base = vp[n - 2];
    CVector& last = vp[n - 1];
    last = CVector(base.x + last.x, base.y + last.y, base.z + last.z, 1);
}

void CDraw::getfromPoint(CVector& v)
{
    v = v_current + v;
    v_current = v;
}

void CDraw::addLine2(std::vector<CVector> v)
{
    if (v.empty())
        return;
    v_current = v.back();
    if (v.size() == 1) {
        auto* line = new CLine(v_current, v_current);
        appendAdded(line);
        m_penFigure[penLine] = line;
        m_penHandle[penLine] = line->gethandle();
        return;
    }
    // Only the line the first call started is reshaped; anything appended since then
    // (or a line that left the list) ends the building.
    if (fig.empty() || fig.back() != m_penFigure[penLine] || fig.back()->gethandle() != m_penHandle[penLine])
        return;
    CFigure* line = fig.back();
    if (v.size() == 2) {
        const int k = line->getMesh()->Vcount() - 1;
        line->TranslateTo(v_current, float(k), 0);
    } else {
        line->addextranode(v_current);
    }
    line->updatecore();
    candraw = true;
}

void CDraw::AddSpline2(std::vector<CVector> v)
{
    if (v.empty())
        return;
    v_current = v.back();
    if (v.size() == 1)
        return;
    if (v.size() == 2) {
        auto* curve = new CBezier(3, v, true, nullptr);
        appendAdded(curve);
        m_penFigure[penCurve] = curve;
        m_penHandle[penCurve] = curve->gethandle();
        return;
    }
    if (fig.empty() || fig.back() != m_penFigure[penCurve] || fig.back()->gethandle() != m_penHandle[penCurve])
        return;
    // The curve through all the points takes the figure's place in the figure object
    // itself, so that the selection and the undo records that name it stay valid.
    CFigure* curve = fig.back();
    CBezier rebuilt(3, v, true, nullptr);
    std::string handle = curve->gethandle();
    rebuilt.setHandle(handle);
    FLAYER layer = currlayer;
    rebuilt.setLayer(layer);
    curve->copy(&rebuilt);
    curve->updatecore();
    curve->setcorevecor();
    candraw = true;
}
