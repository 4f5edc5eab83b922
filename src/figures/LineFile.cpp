// CLine: the drawing-file record (FRECORD alone) and the DXF entity of the
// straight-segment figures: LINE for a single segment, LWPOLYLINE otherwise.
#include "figures/Line.h"

#include "figures/DxfWriter.h"

#include "mesh/Edge.h"
#include "mesh/Vertex.h"

#include <cstring>
#include <unordered_set>

namespace {

// One run of connected edges of a mesh, its points in the order the edges join them.
struct EdgeRun {
    std::vector<CVector> points;
    bool closed = false;  // the last point joins the first (not repeated in points)
};

// The mesh's edges as runs, each walked from end to end: a figure whose corners were
// cut (a fillet or chamfer trims a rectangle) holds its vertices in the order they
// were made, not along the outline, and may fall into several pieces. Runs start at
// the open ends (odd valence) in ascending vertex id, then at the lowest vertex of each
// loop left; at a vertex of several edges the walk takes the lowest unwalked edge id.
// A chain made in order (a line, a closed rectangle) gives back its vertices in id order.
std::vector<EdgeRun> edgeRuns(const CMesh& m)
{
    std::vector<EdgeRun> runs;
    std::unordered_set<const CEdge*> walked;
    const std::vector<CVertex*> vertices = m.getVertexList();
    auto unwalkedEdge = [&](const CVertex* v) -> CEdge* {
        for (CEdge* e : v->getAdjE())
            if (!walked.count(e) && e->Mate(v))
                return e;
        return nullptr;
    };
    for (const bool openEnds : {true, false}) {
        for (CVertex* start : vertices) {
            if (openEnds && start->getValence() % 2 == 0)
                continue;
            while (CEdge* first = unwalkedEdge(start)) {
                EdgeRun run;
                run.points.push_back(start->v);
                const CVertex* at = start;
                for (CEdge* e = first; e; e = unwalkedEdge(at)) {
                    walked.insert(e);
                    at = e->Mate(at);
                    run.points.push_back(at->v);
                }
                if (at == start && run.points.size() > 3) {
                    run.points.pop_back();
                    run.closed = true;
                }
                runs.push_back(std::move(run));
            }
        }
    }
    return runs;
}

// Whether l holds exactly the mesh's vertex positions in ascending id, bit for bit.
bool holdsPositionsOf(const CMesh& m, const std::vector<CVector>& l)
{
    if (std::size_t(m.Vcount()) != l.size())
        return false;
    std::size_t k = 0;
    bool same = true;
    m.forEachPosition([&](const CVector& p) {
        same = same && k < l.size() && std::memcmp(&p, &l[k], sizeof p) == 0;
        ++k;
    });
    return same && k == l.size();
}

}  // namespace

void CLine::savefile(CFile& f)
{
    CFigure::savefile(f);
}

void CLine::openfile(CFile& f)
{
    // Begin points that are the mesh's chain are read from it from the start: updatecore
    // below makes them the mesh's positions in any case.
    readRecord(f, true);
    // The click histories take the stored lists on. A history without points answers
    // the list itself instead of a copy; ptbegin only when it holds the mesh's positions,
    // which updatecore below puts into it.
    if (ptbvir().empty() && (ptbegin.sharesMesh() || holdsPositionsOf(mesh, ptbegin)))
        ptbvir().follow();
    else
        ptbvir().append(ptbegin);
    if (ptevir().empty())
        ptevir().follow();
    else
        ptevir().append(ptend);
    updatecore();
    // One shared name for every line read (a drawing reads many).
    static const CTypeName lineName("CLine");
    name = lineName;
}

int64_t CLine::Readfile(CFile& f)
{
    return CFigure::Readfile(f);
}

void CLine::savefiledxf(CStdioFile& f)
{
    // The mesh is what is drawn, whether or not ptbegin was refreshed from it.
    const std::string layerName = layer.name().toStdString();
    auto write = [&](const std::vector<CVector>& pts, bool closed) {
        if (pts.size() == 2)
            dxf::writeLine(f, handle, layerName, pts[0], pts[1], this);
        else
            dxf::writePolyline(f, handle, layerName, pts, closed, this);
    };
    // A chain kept as its points lies in their order; a chain with as many edges as
    // vertices is closed (its first vertex is repeated).
    if (mesh.isDerived() || mesh.Ecount() == 0) {
        const std::vector<CVector> pts = mesh.getVectors();
        write(pts, !pts.empty() && mesh.Ecount() == mesh.Vcount());
        return;
    }
    // Anything else is written along its edges, one entity per connected run.
    for (const EdgeRun& run : edgeRuns(mesh))
        write(run.points, run.closed);
}
