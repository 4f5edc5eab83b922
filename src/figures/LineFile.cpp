// CLine: the drawing-file record (FRECORD alone) and the DXF entity of the
// straight-segment figures: LINE for a single segment, LWPOLYLINE otherwise.
#include "figures/Line.h"

#include "figures/DxfWriter.h"

void CLine::savefile(CFile& f)
{
    CFigure::savefile(f);
}

void CLine::openfile(CFile& f)
{
    CFigure::openfile(f);
    ptbvir.insert(ptbvir.end(), ptbegin.begin(), ptbegin.end());
    ptevir.insert(ptevir.end(), ptend.begin(), ptend.end());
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
