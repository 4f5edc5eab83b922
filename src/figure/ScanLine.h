// Scan-line records of the polygon fill: an outline point in device pixels
// (`vertex`), a non-horizontal outline edge with its scan state (`Edges`), the
// edge-table functions that step edges from row to row, and the row walk shared by
// the figure fill, the texture hatch, the NURBS fill and the software renderer.
#pragma once

#include "geometry/Vector.h"
#include "platform/Types.h"

#include <algorithm>
#include <cstdint>
#include <vector>

class CDC;
class CMesh;

// One end of an outline edge. p is a device pixel; u runs 0 (left of the texture)
// to 1 (right), v 0 (top row of the texture) to 1 (bottom row). The colour, alpha,
// 3D point and normal are carried for the software renderer; the fill leaves them
// at zero.
struct vertex {
    vertex() = default;
    vertex(CPoint p_, double u_, double v_) : p(p_), u(u_), v(v_) {}
    vertex(CVector pv_, CVector n_, CPoint p_, double u_, double v_) : p(p_), u(u_), v(v_), pv(pv_), n(n_) {}

    operator CPoint() const { return p; }
    operator CVector() const { return pv; }
    // Vertices are the same point when their pixels are.
    bool operator==(const vertex& o) const { return p == o.p; }

    CPoint p;
    double u = 0;
    double v = 0;
    double alpha = 0;
    int r = 0, g = 0, b = 0;
    CVector pv;
    CVector n;
};

// An outline edge that is not horizontal in device pixels. r.left and r.right are
// the start and end columns (not ordered); r.top is the larger and r.bottom the
// smaller of the two rows, so r.top > r.bottom. Device rows grow downwards: the
// "top" end (row r.top) is the lower end on the screen, where the scan starts.
class Edges {
public:
    Edges() = default;
    // Texture coordinates start at the top end; du and dv step them by one row
    // towards the bottom end. b and e must lie on rows r.top and r.bottom.
    Edges(vertex b_, vertex e_, CRect r_);

    // (u, v, row, 1) of the end on row r.top and of the end on row r.bottom.
    CVector gettop() const;
    CVector getbottom() const;
    // The same edge: equal end pixels and rectangle.
    bool operator==(const Edges* o) const;

    vertex b;           // start point, as the edge runs in the mesh
    vertex e;           // end point
    CRect r;
    int x_current = 0;  // column where the edge meets the current scan line
    int it = 0;         // scan lines met so far
    double u_current = 0, v_current = 0;
    double du = 0, dv = 0;  // change of u_current and v_current per scan line
    double v_top = 0, v_bottom = 0, u_top = 0, u_bottom = 0;
};

// Steps e to scan line y for stretched textures: x_current becomes the crossing
// column (truncated toward zero); from the second line met on, u and v advance by
// du and dv and v jumps to the other end of [0, 1] when it leaves it. A line the
// edge does not reach leaves it unchanged. width and xleft take no part.
void updatex(Edges* e, int y, double width, int xleft);
// The same for tiled textures: u also jumps to the other end when it leaves [0, 1].
void updatexw(Edges* e, int y, double width, int xleft);

// Orderings (true when a goes first).
bool isPbig(Edges a, Edges b);      // a.r.top > b.r.top
bool isysmall(Edges a, Edges b);    // a.r.bottom < b.r.bottom
bool sortx(Edges a, Edges b);       // a.x_current < b.x_current
// Extreme points of a point list, in drawing units (the NURBS fill).
bool isytop(CVector a, CVector b);     // a.y > b.y
bool isxleft(CVector a, CVector b);    // a.x < b.x
bool isybottom(CVector a, CVector b);  // a.y < b.y
bool isxright(CVector a, CVector b);   // a.x > b.x
bool isxleft(CPoint a, CPoint b);      // a.x < b.x
bool isVybig(CPoint a, CPoint b);      // a.y > b.y

namespace zar::scan {

// Largest device pixel coordinate an outline may reach, either way. Beyond it (or
// for a point that is not finite) the outline is degenerate, a damaged or far
// too distant figure: it is not filled, where its rows could not be walked in time.
constexpr int kMaxPixel = 1 << 26;

// The edge table of a mesh: every edge in ascending id, both ends flattened to z = 0,
// projected to logical points and converted to device pixels with hdc's current
// mapping; texture coordinates from the vertices' pun, pvn. Horizontal edges are
// dropped. Empty when any end is degenerate (see kMaxPixel).
std::vector<Edges> edgeTable(const CMesh& mesh, CDC* hdc);

// Steps one active edge to row y (updatexw when tiled, updatex otherwise).
inline void stepEdge(Edges& e, int y, bool tiled)
{
    if (tiled)
        updatexw(&e, y, 0, 0);
    else
        updatex(&e, y, 0, 0);
}

// Rows of a skip below the drawn rows that are walked as a whole; a longer skip
// steps each edge on its own (the same texture state, active edges taken in table
// order instead of the order the walk left them in).
constexpr int kExactSkip = 1 << 16;

// Walks the rows of an edge table from the largest r.top down to the smallest
// r.bottom, both included. An edge takes part on rows r.bottom + 1 to r.top (a
// vertex shared by two edges counts once). On each row the active edges are
// stepped (stepEdge), ordered by column, and span(left, right, y) is called for
// the first and second, third and fourth, ...; a last edge without a partner is
// ignored. The table is sorted on the way.
//
// Only rows rowTop .. rowBottom - 1 (the rows that can be drawn) call span. The
// walk stops above rowTop; rows below rowBottom are passed over, and when the
// spans read the edges' texture coordinates (textured) they still advance them
// as the walk would, otherwise only the edges' membership is worked out.
template <class Span>
void scanRows(std::vector<Edges>& table, bool tiled, int rowTop, int rowBottom, bool textured, Span&& span)
{
    if (table.empty() || rowBottom <= rowTop)
        return;
    std::stable_sort(table.begin(), table.end(),
                     [](const Edges& a, const Edges& b) { return a.r.top > b.r.top; });
    const int ytop = table.front().r.top;
    int ybottom = table.front().r.bottom;
    for (const Edges& t : table)
        ybottom = std::min<int>(ybottom, t.r.bottom);
    const int last = std::max(ybottom, rowTop);
    if (ytop < last)
        return;

    std::vector<Edges> active;
    const auto row = [&](int y, bool draw) {
        for (const Edges& t : table) {
            if (t.r.top == y) {
                active.push_back(t);
            } else if (t.r.bottom == y) {
                // Every edge entered on its own r.top row above, so this is the one
                // row where it leaves; an equal copy goes, the first one found.
                auto it = std::find_if(active.begin(), active.end(), [&](const Edges& a) { return a == &t; });
                if (it != active.end())
                    active.erase(it);
            }
        }
        for (Edges& a : active)
            stepEdge(a, y, tiled);
        std::stable_sort(active.begin(), active.end(),
                         [](const Edges& a, const Edges& b) { return a.x_current < b.x_current; });
        if (draw)
            for (size_t i = 0; i + 1 < active.size(); i += 2)
                span(active[i], active[i + 1], y);
    };

    // The first row drawn; the rows from ytop down to first + 1 lie below the window.
    const int first = std::min(ytop, rowBottom - 1);
    if (first < last)
        return;  // the outline lies wholly below the window
    int y = ytop;
    if (first < ytop && (!textured || int64_t(ytop) - first > kExactSkip)) {
        // The edges active on entering row first: those that entered above it and
        // leave on it or later, each advanced over the rows it met.
        for (const Edges& t : table) {
            if (t.r.top <= first || t.r.bottom > first)
                continue;
            Edges a = t;
            if (textured)
                for (int k = t.r.top; k > first; --k)
                    stepEdge(a, k, tiled);
            else
                a.it = t.r.top - first;
            active.push_back(a);
        }
        y = first;
    }
    for (; y >= last; --y)
        row(y, y <= first);
}

// Puts a device context into one logical unit per device pixel (MM_TEXT, window
// and viewport origins at 0) for the lifetime of the scope and restores its mapping
// mode, origins and extents on every way out.
class PixelMapping {
public:
    explicit PixelMapping(CDC* hdc);
    ~PixelMapping();
    PixelMapping(const PixelMapping&) = delete;
    PixelMapping& operator=(const PixelMapping&) = delete;

private:
    CDC* m_dc;
    int m_mode;
    CPoint m_window;
    CPoint m_viewport;
    CSize m_windowExt;
    CSize m_viewportExt;
};

// The columns and rows the fill and the hatch may write, in device pixels (right and
// bottom excluded): the device context's clip box under PixelMapping, which on the
// view's drawing surface is its client rectangle. False when nothing can be drawn.
bool clientRect(CDC* hdc, CRect& r);

}  // namespace zar::scan
