// CLine: construction of the line figure and its notification entries.
#include "figures/Line.h"

#include "mesh/Edge.h"
#include "mesh/Vertex.h"

CLine::CLine()
{
    setLineDefaults();
}

CLine::CLine(std::vector<CVector> points)
{
    setLineDefaults();
    box.empty();
    CVertex* prev = nullptr;
    for (size_t i = 0; i < points.size(); ++i) {
        box.add(points[i]);
        CVertex* v = mesh.addVertex(new CVertex(points[i], float(i), 0, -1), false);
        if (prev)
            new CEdge(prev, v, -1);
        prev = v;
    }
    if (!points.empty())
        mesh.updateBoxUV(box);
}

CLine::~CLine() = default;

void CLine::setLineDefaults()
{
    lstate = L1;
    move = false;
    down = false;
    Up = false;
    menusel = false;
    name = "CLine";
    edge_on = true;
    cancharge = false;
    prevpos.nullvec();
}

void CLine::SendNotify(CString message, void** data)
{
    CFigure::SendNotify(message, data);
    if (message != "Transparency" || !data || !data[0])
        return;
    // Not a number counts as transparent, as in the figure's own handling.
    const float o = *static_cast<const float*>(data[0]);
    alpha = o > 0 ? double(o) : 0.0;
    if (alpha >= 1.0)
        alpha = 1.0;
}

void CLine::RegisterInterest(CObserver* o)
{
    CSubject::RegisterInterest(o);
    void* lists[2] = {&ptbegin, &ptend};
    notify("vertices", lists);
}
