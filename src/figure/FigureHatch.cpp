// The texture hatch: lays the figure's texture, tiled at one texel per device pixel,
// over its bounding box on the screen, blended by each texel's alpha with what is
// drawn there (read along the image's rows), and keeps the result in the screen
// colour grid `hatch`. The fill then copies the grid's cells inside the outline (the
// texture shows through as a stencil).
#include "figure/Figure.h"
#include "figure/FigurePixels.h"
#include "figure/ScanLine.h"

#include "mesh/Edge.h"
#include "mesh/Vertex.h"
#include "platform/DC.h"
#include "platform/Message.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <new>
#include <vector>

namespace {

// Nodes at pts in order, each joined to the next; the chain is left open.
void openChain(CMesh& m, const std::vector<CVector>& pts)
{
    CVertex* prev = nullptr;
    for (const CVector& p : pts) {
        CVertex* v = m.addVertex(new CVertex(p, 0, 0, -1), false);
        if (prev)
            new CEdge(prev, v, -1);
        prev = v;
    }
}

// The box rectangle in device pixels, normalised so that left <= right and
// top <= bottom; both ends belong to it.
CRect boxPixels(CAABB box, CDC* hdc)
{
    CRect r = static_cast<CRect>(box);
    hdc->LPtoDP(&r);
    return CRect(std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                 std::max(r.top, r.bottom));
}

}  // namespace

void CFigure::Hatch(CDC* hdc)
{
    if (!hdc)
        return;
    try {
        updatevcore(true);
        const std::vector<CVector> h = vhandles();
        if (h.size() < 8)
            return;
        ptend.assign(h.begin(), h.begin() + 8);

        // The box outline: its eight corners as an open polyline whose vertices carry
        // u and v from 0 to 1 over the box. In a plane view every row of the box is
        // one span from its left side to its right side.
        CFigure outline;
        openChain(outline.mesh, ptend);
        outline.updatevcore(true);

        TRACE("Starting to clip the shape\n");
        std::vector<Edges> table = zar::scan::edgeTable(outline.mesh, hdc);
        if (mode_texture == wrap) {
            // v falls by one texel row per scan line (rows are scanned upwards).
            for (Edges& e : table) {
                e.du = 0;
                e.dv = texHeight() > 0 ? -1.0 / texHeight() : 0;
            }
        }
        if (table.empty())
            return;
        const CRect box = boxPixels(vbox(), hdc);

        zar::scan::PixelMapping pixels(hdc);
        CRect client;
        const bool visible = zar::scan::clientRect(hdc, client);

        if (m_extras.owns()) {
            delete[] m_extras->hatch;
            m_extras->hatch = nullptr;
            m_extras->hatchrect = CRect();
        }
        // Only the part of the box on the drawing surface is ever written or read,
        // so the grid covers that part alone: its size is bounded by the surface
        // however far the figure is zoomed.
        const CRect cells(std::max<int>(box.left, client.left), std::max<int>(box.top, client.top),
                          std::min<int>(box.right, client.right - 1), std::min<int>(box.bottom, client.bottom - 1));
        if (!visible || cells.right < cells.left || cells.bottom < cells.top)
            return;
        const int64_t count = (int64_t(cells.right) - cells.left + 1) * (int64_t(cells.bottom) - cells.top + 1);
        col* hatch = new (std::nothrow) col[size_t(count)];
        if (!hatch) {
            AfxMessageBox("Problem with getting memory for hatch");
            return;
        }
        // Alpha 0 marks a cell the hatch has not written; the fill leaves such pixels.
        std::fill(hatch, hatch + count, col{0, 0, 0, 0});
        CFigureExtras& e = extras();
        e.hatch = hatch;
        e.hatchrect = cells;

        const double du = texWidth() > 0 ? 1.0 / texWidth() : 0;
        zar::scan::scanRows(table, true, client.top, client.bottom, true,
                            [&](const Edges& left, const Edges& right, int y) {
            if (y < client.top || y >= client.bottom)
                return;  // scanned, not written
            const int xl = std::max<int>(left.x_current, client.left);
            const int xr = std::min<int>(right.x_current, client.right - 1);
            if (xr < xl)
                return;
            zar::scan::withRow(hdc, y, [&](const auto& px) {
                double ul = left.u_current, vl = left.v_current;
                for (int x = xl; x <= xr; ++x) {
                    const COLORREF under = px.get(x);
                    const col* t = zar::scan::texelAt(*this, ul, vl);
                    col* cell = zar::scan::hatchCell(*this, x, y);
                    if (!t || !cell)
                        return;  // no texel or no cell: the rest of the span is abandoned
                    if (under != CLR_INVALID) {
                        const float a = t->a / 255.0f;
                        cell->r = a * t->r + (1 - a) * float(GetRValue(under));
                        cell->g = a * t->g + (1 - a) * float(GetGValue(under));
                        cell->b = a * t->b + (1 - a) * float(GetBValue(under));
                        cell->a = 255;
                    }
                    ul += du;
                    zar::scan::wrapAlongSpan(ul, vl);
                }
            });
        });
    } catch (const std::exception&) {
        AfxMessageBox("Problem with the function Hatch");
    }
}
