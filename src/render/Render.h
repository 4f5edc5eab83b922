// CRender: the software renderer's list of registered meshes (regions) and its frame:
// every mesh flagged for redrawing is projected and lit, its triangles are cut
// against the four sides of the view box, all screen triangles are sorted farthest
// first and scan-converted with a depth buffer into the image of a device context.
// Also the clipping of one triangle against one side, and the depth buffer a frame
// runs on, which the renderer owns.
#pragma once

#include "geometry/AABB.h"
#include "geometry/Plane.h"
#include "geometry/Vector.h"
#include "render/Shade.h"

#include <cstdint>
#include <set>
#include <unordered_map>
#include <vector>

class CDC;
class CMesh;
class CTriangle;
class CVertex;
class CZarView;

class CRender {
public:
    // The ordering of a frame's triangles: the farther centroid (the greater frame
    // depth, screenDepth) first, equal depths in the order they were inserted.
    struct isfar {
        bool operator()(CTriangle* a, CTriangle* b) const;
    };
    using TriSet = std::multiset<CTriangle*, isfar>;

    CRender();
    virtual ~CRender();
    CRender(const CRender&) = delete;
    CRender& operator=(const CRender&) = delete;

    // The drawing's renderer, created on first use; install() makes it CMesh::render
    // and gives the mesh the hooks through which meshes register and leave. The
    // program calls install() once at start-up; tests call it too.
    static CRender& document();
    // The curve module's renderer (curves::render once installed): no mesh registers
    // with it, so a frame run on it draws nothing.
    static CRender& curveModule();
    // Also installs the frame (CMesh::Bdraw, CMesh::Edraw) and the hand-over of the
    // view (CMesh::setWnd). Installing again changes nothing.
    static void install();
    // Takes the renderer out again (hooks and current renderer null), for tests that
    // install it and must leave the process as they found it. The drawing's renderer
    // forgets its regions.
    static void uninstall();

    static void setWnd(CZarView* zar) { view = zar; }
    static CZarView* view;

    // Appends m unless it is already registered; removes m when registered.
    void addRegion(CMesh* m);
    void removeRegion(CMesh* m);
    const std::vector<CMesh*>& regions() const { return region; }

    // Prepares a frame through hdc's mapping: the view box, the four clipping planes,
    // and for each registered mesh whose redraw flag is set its screen copies
    // (projected, lit and clipped vertices and triangles), collected in tri; the
    // flag is cleared. Meshes without a light record are left out.
    void Update(CDC* hdc);
    // Renders a frame into hdc's image: Update, then every triangle of tri in order
    // into a copy of the image's pixels with the depth buffer of Bdraw, the copy
    // written back when at least one triangle was scanned. Nothing without a depth
    // buffer or an image. Answers the number of triangles scanned.
    int displayTri(CDC* hdc);
    const TriSet& triangles() const { return tri; }

    // Cuts the triangles of Mb into mesh's screen triangle list against the first
    // plane that separates the device points of their corners (view box bol). A
    // triangle all of whose corners are in front of the eye, or that no plane
    // separates, is taken whole; one with no corner in front of the eye is dropped.
    bool clipTriangle(std::vector<CTriangle*>& Mb, CDC* hdc, CMesh* mesh, const CAABB& bol);
    // Cuts one triangle against one plane: pi0, pi1, pi2 are the signed distances of
    // vi0, vi1, vi2 (pi0 * pi1 <= 0); a distance of 0 counts as outside.
    void Clipconfiguration(float pi0, float pi1, float pi2, CVertex* vi0, CVertex* vi1, CVertex* vi2,
                           CDC* hdc, CMesh* mesh);
    // The four planes of the view box (left, right, top, bottom sides), inner side
    // positive; Update rebuilds them.
    static void setPlanes(const CAABB& box);
    static const std::vector<CPlane>& planes();

    // ---- the frame's depth buffer --------------------------------------
    // Bdraw opens a frame on hdc's image: a depth buffer of its size, every depth
    // +infinity (nothing drawn yet). Edraw renders the frame (displayTri) and drops
    // the buffer. RUpdate prepares a frame without drawing.
    static void Bdraw(CDC* hdc);
    static int Edraw(CDC* hdc);
    static void RUpdate(CDC* hdc);
    // The depth buffer's size (0 x 0 outside a frame).
    static int depthWidth();
    static int depthHeight();
    static const float* depth();

    // Renders one mesh alone into hdc's image with the open depth buffer: its vertices
    // projected and lit, its triangles in list order, no sorting and no clipping.
    static int display(CMesh* mesh, CDC* hdc);
    // The same without lighting: each triangle's corners are projected just before it
    // is scanned and keep the colours they were last lit with (CMesh::displayTri).
    static int displayUnlit(CMesh* mesh, CDC* hdc);

private:
    // A mesh vertex of the frame lit on either side of its surface.
    struct Sides {
        render::SideColours front, back;
    };
    // Gives the corners of t the colours of the side of its surface that the viewer
    // sees, when all three are vertices of the frame's meshes.
    void turnToViewer(CTriangle& t) const;

    std::vector<CMesh*> region;  // not owned, registration order, no duplicates
    TriSet tri;                  // the frame's triangles, not owned
    std::unordered_map<const CVertex*, Sides> sides;  // the frame's mesh vertices
};

// Interpolates the shading attributes of vc1 at the point vc of the screen segment
// from vi1's device point to vi2's, by distance along it.
void interpolate(CVertex* vc1, CVertex* vi1, CVertex* vi2, CVector vc);
// Gives ve the shading attributes of the point whose barycentric weights over the
// corners of t (sit, sjt, skt) are v.x, v.y and v.z. Nothing when t lacks a corner.
void interpolate(CVertex* ve, CTriangle* t, CVector v);
