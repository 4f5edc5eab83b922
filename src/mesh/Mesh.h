// CMesh: the geometry store of every figure. Vertices and edges live in maps keyed
// by id (the smallest free id is handed out first), triangles in a list by index;
// the store owns every element exclusively and copies always make new elements.
// Also the mesh's moves, picks, drawing, file record and the edge-chain edits.
#pragma once

#include "geometry/AABB.h"
#include "geometry/Vector.h"
#include "mesh/ChainStore.h"
#include "mesh/Edge.h"
#include "mesh/Triangle.h"
#include "mesh/Vertex.h"
#include "platform/Types.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CDC;
class CFile;
class CQuadTree;
// Upper layers, known here only by pointer (the mesh never includes them).
class CZarView;
class CRender;
struct light;

// Intersection record of the curve operations: the point, the two edge ids (or,
// for the nearest-crossing search, the end index and the other mesh's edge id) and
// a parameter or distance f. Sorted sets order the records by f alone.
struct Ei {
    Ei(int i1_, float f_, int i2_, CVector v_) : v(v_), i1(i1_), i2(i2_), f(f_) {}
    CVector v;
    int i1 = 0;
    int i2 = 0;
    float f = 0;
};
inline bool operator<(const Ei& a, const Ei& b) { return a.f < b.f; }

// MESHRECORD: three i32 counts V, E, T, then the vertex, triangle and (only when
// T = 0) edge records.
constexpr int MESHRECORD_HEADER_SIZE = 12;

class CMesh {
public:
    using VertexMap = std::map<int, CVertex*>;
    using EdgeMap = std::map<int, CEdge*>;
    using TriList = std::vector<CTriangle*>;

    // What the moves apply to: every vertex, or the selected ones in s_vertex.
    enum SELECTMODE : uint8_t { all = 0, vertex = 1, triangle = 2, none = 3 };

    CMesh();
    // n empty vertices under ids 0 .. n-1.
    explicit CMesh(int n);
    CMesh(const CMesh& src);
    // Deletes every element once, then leaves the renderer's list of regions. Every
    // figure holds a mesh by value and none is deleted through a base: it carries no
    // virtual table.
    ~CMesh();

    // ---- storing elements -------------------------------------------------
    // keep false: the smallest free id. keep true: v's own id when free; when it is
    // taken the stored vertex stays, v stays the caller's and the stored one is returned.
    CVertex* addVertex(CVertex* v, bool keep);
    // The same rules with the edge id; answers the number of stored edges.
    int addEdge(CEdge* e, bool keep);
    // Stores v under id (which must be free), setting its id and owner.
    void addVertex(int id, CVertex* v);
    void resizevertex(int n);
    // Appends t (its index becomes its position); answers the number of triangles.
    int addTri(CTriangle* t);
    int addVertex();
    int addEdge();
    int addTri();
    // Renderer's screen lists.
    int SaddVertex(CVertex* v);
    int SaddTri(CTriangle* t);
    int SaddEdge(CEdge* e);

    // ---- lookups (never change the store) ---------------------------------
    CVertex* Vertex(int id) const;
    CEdge* Edge(int id) const;
    CTriangle* Triangle(int i) const;
    CVector Vector(int id) const;
    int Vcount() const { return vertexcount; }
    int Ecount() const { return edgecount; }
    int Tcount() const { return m_g ? m_g->tricount : 0; }
    // Mutable access to the vertices counts as a change.
    VertexMap::iterator vbegin()
    {
        touch();
        return vertices().begin();
    }
    VertexMap::iterator vend() { return vertices().end(); }
    VertexMap::iterator svbegin() { return selection().begin(); }
    VertexMap::iterator svend() { return selection().end(); }
    TriList::iterator tbegin() { return tris().begin(); }
    TriList::iterator tend() { return tris().end(); }
    std::vector<CVertex*> getVertexList() const;
    std::vector<CEdge*> getEdgeList() const;
    std::vector<CVector> getVectors() const;
    // The largest vertex id in use, -1 when empty.
    int maxVertexId() const;

    // ---- whole store ------------------------------------------------------
    void copy(const CMesh* src);
    void copy(const CMesh& src);
    CMesh& operator=(const CMesh* src);
    CMesh& operator=(const CMesh& src);
    // Appends a copy of src; its vertex ids move past this store's largest id.
    void add(const CMesh* src);
    void empty();
    void emptyscreen();
    void updateTri();
    void setConstrainedVertex(int id);
    void setConstrainedEdge(int id);
    void UpdateNormal(int id, CVector n);
    void DelaunayTri() {}
    void updateShadingpara(col* texture, int width, int height, light* l);

    // ---- file record (MESHRECORD) -----------------------------------------
    void savefile(CFile& file);
    // Replaces the content by the record read. A record whose counts cannot fit in
    // the rest of the file, or that ends early, raises CFileException and leaves
    // this store empty.
    void openfile(CFile& file);
    // Passes over one record; answers the file position after it.
    int64_t Readfile(CFile& file);
    // The reference a record uses for v: its id from version 1 on, its position in
    // ascending id at version 0.
    int fileRef(const CVertex* v) const;

    // ---- moves, picking, drawing ------------------------------------------
    void UpdateVertex();
    void UpdateSelectedVertex();
    void translate(CVector prevpos, CVector postpos);
    void Rotate(int sens, CVector prevpoint, CVector postpoint, CVector rotateCenter);
    void updateBoxUV(CAABB box);
    CVertex* getVertex(float u);
    CVector getVector(float u);
    float getSUVertex();
    void setEdge(CVector v, int id, int which);
    CVector getEdge(int id, int which);
    // Selects every vertex within 10 pixels of point; i receives the id of the
    // last one hit (highest id).
    uint8_t PtonVertex(CVector point, int& i);
    uint8_t PtonRow(CVector point);
    uint8_t PtonCol(CVector point);
    // uv receives (start id, end id, edge id) in x, y, z.
    uint8_t PtonEdge(CVector point, CVector& v, float& u, CVector& uv);
    CVertex* addVertexonEdge(CVector v);
    void addEdge(std::vector<CVector>& points);
    void displayEdge(CDC* hdc);
    void displayVertex(CDC* hdc);
    // The device pixels of the chains (of kKeptFrom points or more) painted last are kept, at most limit bytes
    // (16 MiB unless set), so that a paint of the same view and mapping draws a
    // chain without mapping its points again; what a mesh change, the mesh's end or
    // another view leaves stale is never drawn. Setting the limit forgets them all.
    // The least and greatest x, y and z of the derived form's points, found once
    // until the mesh changes (kept with the outlines when the chain holds its points,
    // kKeptFrom of them or more);
    // false when built, empty or a coordinate is not finite.
    bool chainBounds(CVector& lo, CVector& hi) const;
    // The bounds of a chain computed when read, found once when its source was set,
    // and whether every point's weight is exactly 1; false for any other mesh, or
    // when a coordinate is not finite.
    bool computedChainBounds(CVector& lo, CVector& hi, bool& unitWeights) const
    {
        return m_derived && !m_chain.empty() && m_chain.computedBounds(lo, hi, unitWeights);
    }
    static constexpr std::size_t kOutlineLimit = std::size_t(16) << 20;
    // Chains of fewer points keep neither pixels nor bounds: they are worked again.
    static constexpr std::size_t kKeptFrom = 8;
    static void setOutlineLimit(std::size_t limit);
    static std::size_t outlineBytes();

    // ---- offset of edge chains --------------------------------------------
    void offset(float u, CMesh* f);
    float min_dist_toEdge(CVector v, int* n);

    // ---- removal, break, close, path search -------------------------------
    VertexMap::iterator DeleteVertex(int id);
    EdgeMap::iterator DeleteEdge(int id);
    TriList::iterator DeleteTri(int index);
    void deleteSVertex();
    CVertex* iVertex(int id);
    CEdge* iEdge(int id);
    int* Tri(int index);
    void breakEdge(CVector v);
    void breakEdge2(CVector v);
    float getU(CVector v);
    void breakEdge(CVector v1, CVector v2);
    bool Close();
    bool isClosed();
    void cleanCurve();
    std::list<CEdge*> getCurve(CVertex* v1, CVertex* v2);
    bool is_answer(CVertex* a, CVertex* b) { return a == b; }
    bool next_move(CVertex** cur, std::list<CEdge*>& ev);
    void make_move(int id, std::list<CEdge*>& ev);

    // ---- trim, clip, extend -----------------------------------------------
    void TrimEdge3(CVector v, CMesh* m);
    void TrimEdge(std::vector<CVector>& vn, CMesh* m, bool side, bool st);
    void TrimEdge2(std::vector<CVector>& vn, CMesh* m, bool side, bool st);
    void IntersectEdge(CMesh* m, bool side);
    void IntersectEdge2(CMesh* m, bool side);
    CMesh* clip(CDC* hdc, CMesh* m);
    CMesh* clip2(CDC* hdc, CMesh* m, bool side);
    CMesh* clip3(CDC* hdc, CMesh* m, bool side);
    bool inPolygon(CEdge* e);
    bool inPolygon2(CEdge* e);
    bool inPolygon3(CEdge* e, bool st);
    void extendEdge(CMesh* m);
    void intersect_near(int u, int& jiter, CMesh* m, CVector& v, int& iter);
    bool isEdge(int i1, int i2);
    // The tandem walk of two quadtrees hands every pair of overlapping cells here.
    // The plain mesh does nothing with them.
    void intersect(CQuadTree* q1, CQuadTree* q2, std::string option);
    // Gives CQuadTree the triangle and edge boxes, the triangle centroid and the
    // call back into intersect. Every constructor runs it; the work is done once.
    static void installQuadTreeHooks();

    // ---- change tracking --------------------------------------------------
    // A cache kept outside the mesh (the drawing's index of figure boxes) watches
    // it: the watch hears of the first change to the vertices or edges after it
    // last read them, and of the mesh's end, each time with the cookie it gave.
    // Copies and assignments never take the watch over.
    //
    // The mesh keeps its watch as a slot number in a process-wide table of live
    // watches, and the cookie in 32 bits. A watch takes its slot when it is made and
    // gives it back when it goes; a slot given back reads as no watch, and a later
    // watch may take it, so a watch detaches the meshes it still watches before it
    // goes (setWatch(nullptr, nullptr)). The table only grows in place: a lookup
    // (touch, on every vertex move) takes no lock and is safe beside a watch being
    // made or destroyed on another thread.
    class Watch {
    public:
        virtual void meshChanged(void* cookie) = 0;
        virtual void meshGone(void* cookie) = 0;

        // The watch's slot, never 0.
        uint32_t slot() const { return m_slot; }
        // The live watch in slot s; null for 0 and for a slot given back.
        static Watch* inSlot(uint32_t s)
        {
            const auto* chunk = s_chunks[(s / kChunkSlots) % kChunks].load(std::memory_order_acquire);
            return chunk ? chunk[s % kChunkSlots].load(std::memory_order_acquire) : nullptr;
        }

    protected:
        Watch();
        // A copy is a watch of its own, with its own slot.
        Watch(const Watch&) : Watch() {}
        Watch& operator=(const Watch&) { return *this; }
        ~Watch();

    private:
        static constexpr uint32_t kChunkSlots = 1024;
        static constexpr uint32_t kChunks = 4096;
        // Chunks of kChunkSlots slots, made when first needed and never freed.
        static std::atomic<std::atomic<Watch*>*> s_chunks[kChunks];
        uint32_t m_slot;
    };
    // w null: no watch. The next change is reported. The cookie must fit in 32 bits
    // (the index hands its entry ids): otherwise the mesh is left without a watch and
    // the answer is false.
    bool setWatch(Watch* w, void* cookie)
    {
        const auto value = reinterpret_cast<uintptr_t>(cookie);
        const bool fits = value <= UINT32_MAX;
        m_watchSlot = w && fits ? w->slot() : 0;
        m_watchCookie = fits ? uint32_t(value) : 0;
        m_reported = false;
        return fits;
    }
    Watch* watch() const { return m_watchSlot ? Watch::inSlot(m_watchSlot) : nullptr; }
    void* watchCookie() const { return reinterpret_cast<void*>(uintptr_t(m_watchCookie)); }
    // The watch has read the mesh: the next change is reported again.
    void rearmWatch() { m_reported = false; }
    // Every operation that adds, removes or moves vertices or edges calls it, and so
    // must code that writes a vertex position directly (CVertex::updatev does).
    void touch()
    {
        if (m_outlined)
            dropOutline();
        if (m_quiet)
            return;
        if (m_watchSlot && !m_reported) {
            m_reported = true;
            if (Watch* w = Watch::inSlot(m_watchSlot))
                w->meshChanged(watchCookie());
        }
    }

    // ---- links to the layers above ----------------------------------------
    // The mesh sits below the document, view and renderer, so it reaches them only
    // through pointers and hooks those layers install:
    //  - the document version of the records comes from versionHook(view), which
    //    the view layer installs (view -> document -> drawing -> version); without
    //    a hook or a view, defaultVersion is used (tests set it);
    //  - the destructor hands the mesh to removeRegionHook(render, this), which the
    //    renderer installs, so the renderer forgets a region that is going away.
    static void setWnd(CZarView* v)
    {
        view = v;
        if (wndHook)
            wndHook(v);
    }
    static void setRender(CRender* r) { render = r; }
    static int getDocumentVersion();
    static void setDocumentVersion(int version) { defaultVersion = version; }

    static CZarView* view;
    static CRender* render;
    static int (*versionHook)(CZarView*);
    static void (*removeRegionHook)(CRender*, CMesh*);
    // The renderer installs addRegionHook(render, mesh) to take a mesh into its list
    // of regions; RWRender hands this mesh to it once (nothing without a renderer).
    static void (*addRegionHook)(CRender*, CMesh*);
    void RWRender();
    // Hands this mesh to the renderer (as RWRender) and flags it for the open frame,
    // so that the frame's end shades it; nothing without a renderer.
    void addtoRender();
    // Shades this mesh alone into hdc's image with the open frame's depth buffer,
    // with the colours its vertices were last lit with: each triangle's corners are
    // projected again (CTriangle::isDegenerate), none is lit. loc and lit are not
    // read, texture and light come from the mesh; mytext, pwidth, pheight and l are
    // kept for callers that pass them. Answers the triangles scanned (0 outside a
    // frame or without a renderer).
    int displayTri(CDC* hdc, CVector* loc, CCVector* lit, col* mytext, int pwidth, int pheight, light* l);
    // Installed by the renderer: renders one mesh without lighting it.
    static int (*displayTriHook)(CMesh*, CDC*);
    bool isRendered() const { return m_rendered; }
    // The renderer's frame on a drawing's image: Bdraw opens it (the depth buffer
    // exists from then on, see inFrame), the figures draw, a registered surface mesh
    // only flags itself, and Edraw shades the flagged meshes into hdc's image and
    // closes the frame, answering the number of triangles drawn. Through hooks the
    // renderer installs; without a renderer nothing opens and surfaces stroke their
    // edges.
    static void (*bdrawHook)(CDC*);
    static int (*edrawHook)(CDC*);
    static void Bdraw(CDC* hdc);
    static int Edraw(CDC* hdc);
    static bool inFrame() { return zbuffer != nullptr; }
    // Set by the renderer while a frame with surfaces to shade is open: displayEdge
    // hands it every edge it strokes (ends in world units), so that the lines in front
    // of a surface keep their pixels over its shading.
    static void (*edgeDepthHook)(CDC*, const CVector&, const CVector&);
    // The renderer installs wndHook to hear of the view setWnd hands over.
    static void (*wndHook)(CZarView*);
    static int defaultVersion;
    // The renderer's frame and depth buffers, not owned.
    static DWORD* bits;
    static float* zbuffer;

    // ---- the derived form ---------------------------------------------------
    // Most figures' meshes are a plain chain through their own points: vertex k at
    // points[k] with curve parameter params[k] (0 where params is shorter), edge k from
    // vertex k to vertex k + 1, and when closed one more edge from the last vertex back
    // to the first, every other attribute at its default. Such a mesh keeps only the
    // points and parameters; the vertices and edges are built the first time code asks
    // for them (vertices(), edges(), Vertex(id), the edits) and kept from then on. What
    // reads positions only (Vector, getVectors, forEachPosition, displayEdge, the
    // record, copies) reads the chain and builds nothing.
    void setChain(std::vector<CVector> points, std::vector<float> params, bool closed = false);
    // The open chain of the n points src computes, at the even parameters k / (n − 1):
    // what setChain of those points and the chain's setSource leave, without the points
    // ever being held (src's bounds are found already, see CChainSource::takeBounds).
    void setComputedChain(const CChainSource* src, std::size_t n);
    // Turns a content that is exactly such a chain into the derived form; answers
    // whether it did. Nothing else (a triangle, a moved id, a constrained edge, a
    // vertex with a colour or a normal) is ever dropped.
    bool derive();
    // True while the vertices and edges are not built.
    bool isDerived() const { return m_derived; }
    // Calls f(const CVector&) with every vertex position in ascending id, building
    // nothing.
    template <class F>
    void forEachPosition(F&& f) const
    {
        if (m_derived) {
            m_chain.withPoints([&](const CVector* p) {
                for (std::size_t k = 0; k < m_chain.size(); ++k)
                    f(p[k]);
            });
        } else if (m_g) {
            for (const auto& entry : m_g->vertexlist)
                f(entry.second->v);
        }
    }
    // Whether the mesh holds any vertex, building nothing.
    bool hasVertices() const { return vertexcount > 0; }
    // The derived form's points in one block that lasts until the mesh changes (null
    // when built or empty). Points computed when read are kept from then on.
    const CVector* chainPoints() const { return m_derived ? m_chain.points() : nullptr; }
    // The derived form's points as held (null when built, empty or computed when
    // read): a drawing loop fetches them ahead of the figures it draws.
    const CVector* heldChainPoints() const { return m_derived ? m_chain.heldPoints() : nullptr; }
    // Calls f(const CVector* points, std::size_t n) with the derived form's points,
    // computed for the call where the chain computes them; nothing when built.
    template <class F>
    void withChainPoints(F&& f) const
    {
        if (m_derived)
            m_chain.withPoints([&](const CVector* p) { f(p, m_chain.size()); });
    }
    // The derived form's chain (its points, parameters and source).
    const CChainStore& chain() const { return m_chain; }
    CChainStore& chain() { return m_chain; }

    // ---- the element containers ---------------------------------------------
    // Reading or changing the vertices, edges, triangles or the selection builds the
    // graph of a derived mesh first. The renderer's screen lists build nothing.
    VertexMap& vertices() { return graph().vertexlist; }
    const VertexMap& vertices() const { return cgraph().vertexlist; }
    EdgeMap& edges() { return graph().edgelist; }
    const EdgeMap& edges() const { return cgraph().edgelist; }
    TriList& tris() { return graph().trilist; }
    const TriList& tris() const { return cgraph().trilist; }
    VertexMap& selection() { return graph().s_vertex; }
    const VertexMap& selection() const { return cgraph().s_vertex; }
    std::vector<CTriangle*>& displayTris() { return store().displaytrilist; }
    TriList& stris() { return store().strilist; }
    EdgeMap& sedges() { return store().sedgelist; }
    VertexMap& svertices() { return store().svertexlist; }
    const VertexMap& svertices() const { return m_g ? m_g->svertexlist : emptyGraph().svertexlist; }

    // ---- what the renderer reads ------------------------------------------------
    // The texel grid and light record a shaded mesh is handed (updateShadingpara), and
    // the counts of the renderer's screen lists. They live in the part made on first
    // use, so a mesh that is never shaded holds none of them; each reads 0 or null
    // until it is set.
    col* texture() const { return m_g ? m_g->shading.texture : nullptr; }
    int t_pwidth() const { return m_g ? m_g->shading.t_pwidth : 0; }
    int t_pheight() const { return m_g ? m_g->shading.t_pheight : 0; }
    light* s_light() const { return m_g ? m_g->shading.s_light : nullptr; }
    // Points the mesh at the light record l alone (the texture stays).
    void setLight(light* l);
    int stricount() const { return m_g ? m_g->stricount : 0; }
    int sedgecount() const { return m_g ? m_g->sedgecount : 0; }
    int svertexcount() const { return m_g ? m_g->svertexcount : 0; }
    // Kept with the element lists; nothing reads them, vit is 0 after every empty.
    int it() const { return m_g ? m_g->it : 0; }
    int vit() const { return m_g ? m_g->vit : 0; }

    // A bounding box the owning figure may keep here (the store leaves it alone): made
    // with the element lists on first use, empty until then.
    CAABB& box() { return store().box; }
    const CAABB& box() const { return m_g ? m_g->box : emptyGraph().box; }

    // Members, in this order: the counts and flags first, then the words, so that the
    // mesh every figure holds carries no gaps.
    // The triangle count lives with the triangles (a mesh without any holds none).
    int edgecount = 0, vertexcount = 0;
    int eit = 0;  // edges stored under a fresh id since the last empty
    uint8_t redraw = false;
    SELECTMODE select = none;

private:
    // The built elements, made on first use: a mesh without any keeps a null pointer.
    struct Graph {
        std::vector<CTriangle*> displaytrilist;  // renderer's depth order, not owned
        TriList trilist;
        TriList strilist;
        EdgeMap edgelist;
        EdgeMap sedgelist;
        VertexMap vertexlist;
        VertexMap svertexlist;
        VertexMap s_vertex;  // the selection, a subset of vertexlist, not owned
        CAABB box;           // see box()
        // What updateShadingpara hands over for the renderer; none is owned.
        struct Shading {
            col* texture = nullptr;
            int t_pwidth = 0;
            int t_pheight = 0;
            light* s_light = nullptr;
            bool any() const { return texture || t_pwidth || t_pheight || s_light; }
        } shading;
        int tricount = 0;  // as counted when the triangles last changed
        int stricount = 0, sedgecount = 0, svertexcount = 0;
        int it = 0, vit = 0;
    };
    // Takes the renderer's references over (a mesh without any gains no part).
    void takeShading(const CMesh& src);
    static const Graph& emptyGraph();
    // Frees the element part of a mesh whose lists are empty; the box stays.
    void dropGraph();
    // Whether two values hold the same bytes (a float's sign of zero and NaN payload
    // count: the record keeps them).
    // Compared a word at a time where the size allows, without a call (a drawing's
    // reading asks this of every field of every vertex).
    template <class T>
    static bool sameBits(const T& a, const T& b)
    {
        if constexpr (sizeof(T) % 8 == 0 && sizeof(T) <= 64) {
            uint64_t x[sizeof(T) / 8], y[sizeof(T) / 8];
            std::memcpy(x, &a, sizeof(T));
            std::memcpy(y, &b, sizeof(T));
            uint64_t differ = 0;
            for (std::size_t i = 0; i < sizeof(T) / 8; ++i)
                differ |= x[i] ^ y[i];
            return differ == 0;
        } else if constexpr (sizeof(T) == 4) {
            uint32_t x, y;
            std::memcpy(&x, &a, 4);
            std::memcpy(&y, &b, 4);
            return x == y;
        } else {
            return std::memcmp(&a, &b, sizeof(T)) == 0;
        }
    }
    // The graph, the chain built into it first.
    Graph& graph()
    {
        if (m_derived)
            expandChain();
        return store();
    }
    const Graph& cgraph() const
    {
        if (m_derived)
            const_cast<CMesh*>(this)->expandChain();
        return m_g ? *m_g : emptyGraph();
    }
    // The graph as it stands (the chain, if any, left derived).
    Graph& store()
    {
        if (!m_g)
            m_g = std::make_unique<Graph>();
        return *m_g;
    }
    // Builds the vertices and edges of the chain (no change is reported: the content
    // stays what it was).
    void expandChain();
    void dropChain();
    // Draws the chain of count points from the kept pixels of this view, or maps
    // them and keeps what it drew; false (nothing drawn) where the device context
    // draws the chain otherwise (a wide pen, a path, a vector device).
    bool paintOutline(CDC* hdc, std::size_t count);
    // The logical pixels of the chain's count points and, after them, of the first
    // again (the end of a closing edge), for a paint.
    void chainPixels(std::size_t count, std::vector<POINT>& out) const;
    // For a chain computed when read that is small on the screen: the device pixels
    // of as few of its points as draw it as the whole chain does but where it turns
    // within a pixel (every step between them to the same pixel or one beside it, or
    // between neighbouring points), each that repeats
    // the one before left out, and the logical pixel of the chain's end in last;
    // false (nothing given) for any other chain.
    bool fewChainPixels(const CDC& hdc, std::vector<CPoint>& pixels, POINT& last) const;
    // Forgets the kept pixels and bounds of this mesh.
    void dropOutline();
    // The bounds of the points the chain holds, kept with the outlines.
    bool keptBounds(CVector& lo, CVector& hi) const;
    // The valency vertex k of a chain of n has: the edge ends attached to it.
    static int chainValency(std::size_t k, std::size_t n, bool closed);
    void saveChain(CFile& file) const;
    // Reads the vertex and edge records of the counts given into the derived form
    // when they are exactly a chain; otherwise puts the file back where it was.
    bool readChain(CFile& file, int32_t V, int32_t E, int32_t T);
    void copyContent(const CMesh& src);
    void readContent(CFile& file);
    // Bits in one byte beside redraw and select, so that the counts and flags take two
    // words.
    bool m_reported : 1 = false;    // the watch heard of a change it has not read yet
    bool m_rendered : 1 = false;    // handed to the renderer (never copied)
    bool m_derived : 1 = false;     // the content is the chain of m_chain
    bool m_chainClosed : 1 = false;
    bool m_quiet : 1 = false;       // building the chain: no change to report
    // The outlines hold this chain's pixels or its bounds (found by a const read).
    mutable bool m_outlined : 1 = false;
    std::unique_ptr<Graph> m_g;
    // The derived form's points, their curve parameters and, once set, their texture
    // coordinates (all 0 while none are held), in one block.
    CChainStore m_chain;
    uint32_t m_watchSlot = 0;       // the watch's slot, 0 for none
    uint32_t m_watchCookie = 0;
    // Vertex positions in ascending id of the mesh whose version 0 record is being
    // written (one at a time: records are written on the user-interface thread).
    static const std::map<int, int>* s_filePos;
    static const CMesh* s_fileMesh;
};
