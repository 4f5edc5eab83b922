// CQLine: construction, the constrained click machine and its commit. Drawing, the
// record and the DXF entity are the line's.
#include "figures/QLine.h"

#include "geometry/Ray.h"
#include "mesh/Edge.h"
#include "mesh/Vertex.h"

#include <cmath>
#include <cstdlib>

namespace {

// Below this length (drawing units) a vector gives no direction to follow.
constexpr double kNoLength = 1e-12;
// A press this close (pixels, Euclidean) to the last release continues the polyline.
constexpr double kContinuePixels = 10.0;

double length(const CVector& v)
{
    return std::sqrt(v.dot(v));
}

// v scaled to unit length; false when it has none.
bool unit(CVector v, CVector& out)
{
    const double l = length(v);
    if (!(l > kNoLength))
        return false;
    out = v / l;
    return true;
}

}  // namespace

CQLine::CQLine()
{
    name = "CQLine";
    prevpos = CVector();
    style = "";
    cancharge = true;
    setReflineP(extrasView().v0, extrasView().v0);
}

CQLine::CQLine(CFile& file) : CQLine()
{
    openfile(file);
}

CQLine::~CQLine() = default;

CFigure* CQLine::generateCopy()
{
    auto* q = new CQLine();
    q->copy(this);
    q->style = style;
    return q;
}

void CQLine::openfile(CFile& f)
{
    CLine::openfile(f);
    name = "CQLine";
}

void CQLine::setMove(bool mv, CVector p)
{
    move = mv;
    polystate(p);
}

bool CQLine::constrainedEnd(CVector p, CVector& end)
{
    // The two directions: the drawing plane's axes, or the reference and the
    // perpendicular from its line towards the mouse. Either may fail to exist (a
    // reference of zero length, the mouse on the reference line).
    CVector a = CVector().getcoorx();
    CVector b = CVector().getcoory();
    bool haveA = true, haveB = true;
    if (style == "qpline" || style == "qtline") {
        CRay r = getRefRay();
        const CVector k = r.getclosestPoint(p);
        haveA = unit(CVector(r), a);
        haveB = unit(p - k, b);
    }

    // The direction the mouse has moved further along on the screen; a tie takes b.
    const CPoint pp = CPoint(CVector(p));
    const CPoint pb = CPoint(CVector(ia().ptsBegin));
    const bool alongA = std::abs(pp.x - pb.x) > std::abs(pp.y - pb.y);
    if (alongA ? !haveA : !haveB)
        return false;
    const CVector u = alongA ? a : b;

    const CVector v = p - ia().ptsBegin;
    const double d = v.dot(u);
    if (d == 0)
        return false;
    end = ia().ptsBegin + u * (length(v) * (d > 0 ? 1.0 : -1.0));
    return true;
}

void CQLine::polystate(CVector p)
{
    switch (lstate) {
    case L1:
        ia().ptsBegin = p;
        if (down) {
            ptbvir().push_back(ia().ptsBegin);
            lstate = L2;
            clearClickFlags();
        }
        break;
    case L2: {
        CVector end;
        if (constrainedEnd(p, end))
            ia().ptsEnd = end;
        if (Up) {
            ptevir().push_back(ia().ptsEnd);
            lstate = L3;
            prevpos = p;
            cancharge = true;
        }
        clearClickFlags();
        break;
    }
    case L3: {
        if (!down)
            break;
        CVector a = p, b = prevpos;
        a.v2D();
        b.v2D();
        const CVector d = a - b;
        ia().ptsBegin = length(d) > kContinuePixels ? p : ia().ptsEnd;
        ptbvir().push_back(ia().ptsBegin);
        lstate = L2;
        clearClickFlags();
        break;
    }
    default:
        break;
    }
}

bool CQLine::getCharge()
{
    if (!cancharge || ptbvir().empty() || ptevir().empty())
        return false;
    CVector b = ptbvir().back();
    CVector e = ptevir().back();

    if (!ptbegin.empty() && !ptend.empty() && pointinRegion(ptend.back(), b)) {
        // The segment continues the polyline: rebuild the whole chain through the
        // segment starts and the new end. The box grows with it, so that the figure
        // is picked and culled along all its segments, not only its first.
        ptbegin.push_back(b);
        ptend.push_back(e);
        box.add(b);
        box.add(e);
        const size_t n = ptbegin.size();
        mesh.empty();
        CVertex* prev = nullptr;
        for (size_t i = 0; i <= n; ++i) {
            const CVector at = i < n ? ptbegin[i] : e;
            const float un = i < n ? float(i) / float(n) : 1.0f;
            CVertex* v = mesh.addVertex(new CVertex(at, un, 0, -1), false);
            if (prev)
                new CEdge(prev, v, -1);
            prev = v;
        }
        cancharge = false;
        return false;
    }

    ptbegin = {b};
    ptend = {e};
    box.empty();
    box.add(b);
    box.add(e);
    segmentMesh(b, e, 0.0f, 1.0f);
    return true;
}
