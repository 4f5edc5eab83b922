// Clips of one outline by another: the union outline of two meshes, the parts of a
// mesh inside or outside another, and the polygon intersection computed by the
// Clipper library on coordinates scaled to thousandths of a drawing unit.
#include "mesh/Edge.h"
#include "mesh/Mesh.h"
#include "mesh/Vertex.h"

#include <polyclipping/clipper.hpp>

#include <cmath>
#include <exception>
#include <map>
#include <memory>
#include <vector>

namespace {

// Clipper works on integers: drawing units are scaled to thousandths.
constexpr double kClipScale = 1000.0;

// Nodes of the two meshes closer than this (drawing units) are one crossing. The
// splits place a crossing node through a single-precision curve parameter, so the
// nodes both meshes get at one crossing differ by rounding.
constexpr double kSameNode = 0.01;

bool sameNode(const CVector& a, const CVector& b)
{
    const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz < kSameNode * kSameNode;
}

// Copies the edges of src, with their end nodes, into dst under fresh ids. A node of
// src that lies where dst already has a node (a crossing both meshes were split at)
// is joined to that node instead of being doubled, so the outline stays connected.
// dst owns everything it receives; nothing refers back into src.
void appendEdges(CMesh* dst, const CMesh& src)
{
    std::map<const CVertex*, CVertex*> placed;
    auto nodeFor = [&](const CVertex* sv) {
        auto found = placed.find(sv);
        if (found != placed.end())
            return found->second;
        CVertex* target = nullptr;
        for (const auto& [id, v] : dst->vertices()) {
            if (sameNode(v->v, sv->v)) {
                target = v;
                break;
            }
        }
        if (!target) {
            auto nv = std::make_unique<CVertex>(dst);
            *nv = *sv;
            nv->initcopy(sv);
            target = dst->addVertex(nv.release(), false);
        }
        placed[sv] = target;
        return target;
    };
    for (const auto& [id, se] : src.edges()) {
        CVertex* a = nodeFor(se->Start());
        CVertex* b = nodeFor(se->End());
        auto* e = new CEdge(a, b, -1);
        e->setConstrained(se->constrained);
    }
}

// The integer point of a drawing point for Clipper; false when the scaled value does
// not fit the library's coordinate range (or is not a number at all).
bool toClipperPoint(const CVector& v, ClipperLib::IntPoint& p)
{
    const double x = v.x * kClipScale;
    const double y = v.y * kClipScale;
    const double limit = double(ClipperLib::hiRange);
    if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > limit || std::fabs(y) > limit)
        return false;
    p = ClipperLib::IntPoint(static_cast<ClipperLib::cInt>(x), static_cast<ClipperLib::cInt>(y));
    return true;
}

bool toClipperPath(const CMesh& m, ClipperLib::Path& path)
{
    for (const auto& [id, v] : m.vertices()) {
        ClipperLib::IntPoint p;
        if (!toClipperPoint(v->v, p))
            return false;
        path.push_back(p);
    }
    return true;
}

}  // namespace

void CMesh::IntersectEdge(CMesh* m, bool)
{
    touch();
    if (!m)
        return;
    // Both copies are taken before anything changes.
    CMesh selfCopy(*this);
    CMesh otherCopy(*m);

    std::vector<CVector> crossings;
    TrimEdge(crossings, m, false, false);
    std::vector<CVector> otherCrossings;
    otherCopy.TrimEdge(otherCrossings, &selfCopy, false, false);

    // The parts of m left outside this mesh join this mesh with nodes of its own.
    appendEdges(this, otherCopy);
}

void CMesh::IntersectEdge2(CMesh* m, bool side)
{
    touch();
    std::vector<CVector> crossings;
    TrimEdge2(crossings, m, side, false);
}

CMesh* CMesh::clip(CDC*, CMesh* m)
{
    auto* result = new CMesh(*this);
    result->IntersectEdge(m, false);
    return result;
}

CMesh* CMesh::clip2(CDC*, CMesh* m, bool side)
{
    auto* result = new CMesh(*this);
    result->IntersectEdge2(m, side);
    return result;
}

CMesh* CMesh::clip3(CDC*, CMesh* m, bool)
{
    auto* result = new CMesh();
    if (!m)
        return result;
    ClipperLib::Path subject;
    ClipperLib::Path clipPath;
    if (!toClipperPath(*this, subject) || !toClipperPath(*m, clipPath))
        return result;  // coordinates beyond what the library can take: no result

    ClipperLib::Paths solution;
    try {
        ClipperLib::Clipper clipper;
        clipper.AddPath(subject, ClipperLib::ptSubject, true);
        clipper.AddPath(clipPath, ClipperLib::ptClip, true);
        clipper.Execute(ClipperLib::ctIntersection, solution, ClipperLib::pftEvenOdd,
                        ClipperLib::pftEvenOdd);
    } catch (const std::exception&) {
        return result;
    }
    if (solution.empty() || solution.front().empty())
        return result;

    std::vector<CVertex*> nodes;
    for (const ClipperLib::IntPoint& p : solution.front()) {
        const CVector pos(double(p.X) / kClipScale, double(p.Y) / kClipScale, 0, 1);
        nodes.push_back(result->addVertex(new CVertex(pos, 0, 0, -1), false));
    }
    for (size_t i = 0; i + 1 < nodes.size(); ++i)
        new CEdge(nodes[i], nodes[i + 1], -1);
    // The intersection of two closed outlines is a closed outline: join the last
    // node back to the first, or the result would lack one of its sides.
    if (nodes.size() > 2)
        new CEdge(nodes.back(), nodes.front(), -1);
    return result;
}
