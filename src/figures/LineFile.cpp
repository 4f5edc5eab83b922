// CLine: the drawing-file record (FRECORD alone) and the DXF entity of the
// straight-segment figures: LINE for a single segment, LWPOLYLINE otherwise.
#include "figures/Line.h"

#include "figures/DxfWriter.h"

#include <cstring>

namespace {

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
    CFigure::openfile(f);
    // The click histories take the stored lists on. A history without points answers
    // the list itself instead of a copy; ptbegin only when it holds the mesh's positions,
    // which updatecore below puts into it.
    if (ptbvir.empty() && holdsPositionsOf(mesh, ptbegin))
        ptbvir.follow(ptbegin);
    else
        ptbvir.append(ptbegin);
    if (ptevir.empty())
        ptevir.follow(ptend);
    else
        ptevir.append(ptend);
    updatecore();
    name = "CLine";
}

int64_t CLine::Readfile(CFile& f)
{
    return CFigure::Readfile(f);
}

void CLine::savefiledxf(CStdioFile& f)
{
    // The mesh is what is drawn: its vertices in ascending id are the points written,
    // whether or not ptbegin was refreshed from it.
    const std::vector<CVector> pts = mesh.getVectors();
    const std::string layerName = layer.name.toStdString();
    if (pts.size() == 2) {
        dxf::writeLine(f, handle, layerName, pts[0], pts[1], this);
        return;
    }
    // A chain with as many edges as vertices is closed: its first vertex is repeated.
    const bool closed = !pts.empty() && mesh.Ecount() == mesh.Vcount();
    dxf::writePolyline(f, handle, layerName, pts, closed, this);
}
