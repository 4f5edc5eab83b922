// Helpers of the editing-command tests: points on the drawing plane, the undo action
// names in order, and plain figures made of nodes joined one to the next.
#pragma once

#include "document/Draw.h"
#include "geometry/TVector.h"
#include "mesh/Edge.h"
#include "mesh/Mesh.h"
#include "mesh/Vertex.h"
#include "support/PlanePoint.h"

#include <cstddef>
#include <stack>
#include <vector>


// The undo action names, oldest first.
inline std::vector<CString> names(std::stack<CString> s)
{
    std::vector<CString> out;
    for (; !s.empty(); s.pop())
        out.insert(out.begin(), s.top());
    return out;
}

// Nodes at pts, each joined to the next.
inline void chain(CFigure& f, const std::vector<CVector>& pts)
{
    std::vector<CVertex*> v;
    for (size_t i = 0; i < pts.size(); ++i)
        v.push_back(f.mesh.addVertex(new CVertex(pts[i], float(i), 0, -1), false));
    for (size_t i = 0; i + 1 < v.size(); ++i)
        new CEdge(v[i], v[i + 1], -1);
    f.updatecore();
}

inline CFigure* chainFigure(const std::vector<CVector>& pts)
{
    auto* f = new CFigure();
    chain(*f, pts);
    return f;
}
