// CMesh: the id-keyed store. Hands out ids, owns and deletes its elements, copies
// and appends whole meshes, and links the records to the drawing's version.
#include "mesh/Mesh.h"

#include <cassert>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

CZarView* CMesh::view = nullptr;
CRender* CMesh::render = nullptr;
int (*CMesh::versionHook)(CZarView*) = nullptr;
void (*CMesh::removeRegionHook)(CRender*, CMesh*) = nullptr;
void (*CMesh::addRegionHook)(CRender*, CMesh*) = nullptr;
void (*CMesh::bdrawHook)(CDC*) = nullptr;
int (*CMesh::edrawHook)(CDC*) = nullptr;
void (*CMesh::wndHook)(CZarView*) = nullptr;
int (*CMesh::displayTriHook)(CMesh*, CDC*) = nullptr;
void (*CMesh::edgeDepthHook)(CDC*, const CVector&, const CVector&) = nullptr;

void CMesh::Bdraw(CDC* hdc)
{
    if (bdrawHook)
        bdrawHook(hdc);
}

int CMesh::Edraw(CDC* hdc)
{
    return edrawHook ? edrawHook(hdc) : 0;
}
int CMesh::defaultVersion = 2;
const std::map<int, int>* CMesh::s_filePos = nullptr;
const CMesh* CMesh::s_fileMesh = nullptr;
DWORD* CMesh::bits = nullptr;
float* CMesh::zbuffer = nullptr;

// ---- the table of live watches ---------------------------------------------------

std::atomic<std::atomic<CMesh::Watch*>*> CMesh::Watch::s_chunks[CMesh::Watch::kChunks];

namespace {

// The slots given back and the next slot never handed out (0 stays "none"). Made once
// and kept to the process's end, so that a watch destroyed among the statics still
// finds it.
struct WatchSlots {
    std::mutex lock;
    std::vector<uint32_t> free;
    uint32_t next = 1;
};

WatchSlots& watchSlots()
{
    static WatchSlots* const slots = new WatchSlots;
    return *slots;
}

}  // namespace

CMesh::Watch::Watch()
{
    WatchSlots& t = watchSlots();
    const std::lock_guard<std::mutex> hold(t.lock);
    if (!t.free.empty()) {
        m_slot = t.free.back();
        t.free.pop_back();
    } else {
        if (t.next == kChunks * kChunkSlots)
            throw std::length_error("too many live mesh watches");
        m_slot = t.next++;
        std::atomic<std::atomic<Watch*>*>& chunk = s_chunks[m_slot / kChunkSlots];
        if (!chunk.load(std::memory_order_relaxed))
            chunk.store(new std::atomic<Watch*>[kChunkSlots](), std::memory_order_release);
    }
    s_chunks[m_slot / kChunkSlots].load(std::memory_order_relaxed)[m_slot % kChunkSlots].store(
        this, std::memory_order_release);
}

CMesh::Watch::~Watch()
{
    WatchSlots& t = watchSlots();
    const std::lock_guard<std::mutex> hold(t.lock);
    s_chunks[m_slot / kChunkSlots].load(std::memory_order_relaxed)[m_slot % kChunkSlots].store(
        nullptr, std::memory_order_release);
    t.free.push_back(m_slot);
}

namespace {

// The smallest non-negative key not in use. A dense map (keys 0 .. size-1) is
// answered at once; otherwise the first gap is found by walking the keys.
template <class Map>
int smallestFreeId(const Map& m)
{
    if (m.empty() || m.begin()->first > 0)
        return 0;
    if (m.rbegin()->first == int(m.size()) - 1 && m.begin()->first == 0)
        return int(m.size());
    int expected = 0;
    for (const auto& entry : m) {
        if (entry.first < 0)
            continue;
        if (entry.first != expected)
            return expected;
        ++expected;
    }
    return expected;
}

// Deletes the elements an id-keyed map owns and empties it.
template <class Map>
void deleteAll(Map& m)
{
    for (auto& [id, element] : m)
        delete element;
    m.clear();
}

void deleteAll(CMesh::TriList& l)
{
    for (CTriangle* t : l)
        delete t;
    l.clear();
}

// Screen triangles marked visible belong to the renderer's display list and stay.
void deleteScreenTriangles(CMesh::TriList& l)
{
    for (CTriangle* t : l)
        if (t && !t->visible)
            delete t;
    l.clear();
}

}  // namespace

CMesh::CMesh()
{
    installQuadTreeHooks();
}

CMesh::CMesh(int n)
{
    installQuadTreeHooks();
    for (int i = 0; i < n; ++i)
        addVertex(i, new CVertex(this));
}

CMesh::CMesh(const CMesh& src)
{
    installQuadTreeHooks();
    copy(src);
}

CMesh::~CMesh()
{
    if (m_outlined)
        dropOutline();
    if (Watch* w = watch())
        w->meshGone(watchCookie());
    // The renderer's screen copies first (screen edges included), as empty() does.
    emptyscreen();
    if (m_g) {
        deleteAll(m_g->trilist);
        deleteAll(m_g->edgelist);
        deleteAll(m_g->vertexlist);
    }
    if (removeRegionHook && render)
        removeRegionHook(render, this);
}

int CMesh::getDocumentVersion()
{
    if (versionHook && view)
        return versionHook(view);
    return defaultVersion;
}

// ---- storing elements -------------------------------------------------------

CVertex* CMesh::addVertex(CVertex* v, bool keep)
{
    touch();
    if (!keep || v->sit < 0) {
        v->sit = smallestFreeId(vertices());
    } else {
        auto found = vertices().find(v->sit);
        if (found != vertices().end())
            return found->second;
    }
    v->mesh = this;
    vertices().emplace(v->sit, v);
    vertexcount = int(vertices().size());
    return v;
}

int CMesh::addEdge(CEdge* e, bool keep)
{
    touch();
    if (!keep || e->it < 0) {
        e->it = smallestFreeId(edges());
        ++eit;
    } else if (edges().count(e->it)) {
        return edgecount;
    }
    e->mesh = this;
    edges().emplace(e->it, e);
    edgecount = int(edges().size());
    return edgecount;
}

void CMesh::addVertex(int id, CVertex* v)
{
    touch();
    assert(!vertices().count(id) && "addVertex(id, v) needs a free id");
    if (vertices().count(id))
        return;
    v->sit = id;
    v->mesh = this;
    vertices().emplace(id, v);
    vertexcount = int(vertices().size());
}

void CMesh::resizevertex(int)
{
    // The map grows as the caller stores ids 0 .. n-1; nothing to reserve.
}

int CMesh::addTri(CTriangle* t)
{
    t->it = int(tris().size());
    t->mesh = this;
    tris().push_back(t);
    m_g->tricount = int(tris().size());
    return m_g->tricount;
}

int CMesh::addVertex()
{
    touch();
    auto* v = new CVertex(this);
    const int id = int(vertices().size()) + 1;
    v->sit = vertices().count(id) ? smallestFreeId(vertices()) : id;
    addVertex(v, true);
    return vertexcount;
}

int CMesh::addEdge()
{
    touch();
    auto* e = new CEdge();
    e->it = edges().count(eit) ? smallestFreeId(edges()) : eit;
    ++eit;
    addEdge(e, true);
    return edgecount;
}

int CMesh::addTri()
{
    // The slot is an empty triangle for the caller to fill, never a null entry.
    return addTri(new CTriangle(this));
}

int CMesh::SaddVertex(CVertex* v)
{
    if (!svertices().count(v->sit)) {
        v->mesh = this;
        svertices().emplace(v->sit, v);
    }
    store().svertexcount = int(svertices().size());
    return m_g->svertexcount;
}

int CMesh::SaddTri(CTriangle* t)
{
    t->mesh = this;
    stris().push_back(t);
    store().stricount = int(stris().size());
    return m_g->stricount;
}

int CMesh::SaddEdge(CEdge* e)
{
    sedges().emplace(e->it, e);
    ++store().sedgecount;
    return int(sedges().size());
}

// ---- lookups ------------------------------------------------------------------

CVertex* CMesh::Vertex(int id) const
{
    auto found = vertices().find(id);
    return found == vertices().end() ? nullptr : found->second;
}

CEdge* CMesh::Edge(int id) const
{
    auto found = edges().find(id);
    return found == edges().end() ? nullptr : found->second;
}

CTriangle* CMesh::Triangle(int i) const
{
    assert(i >= 0 && i < int(tris().size()));
    return tris()[std::size_t(i)];
}

CVector CMesh::Vector(int id) const
{
    if (m_derived)
        return id >= 0 && std::size_t(id) < m_chain.size() ? m_chain.points()[std::size_t(id)] : CVector();
    const CVertex* v = Vertex(id);
    return v ? v->v : CVector();
}

std::vector<CVertex*> CMesh::getVertexList() const
{
    std::vector<CVertex*> out;
    out.reserve(vertices().size());
    for (const auto& [id, v] : vertices())
        out.push_back(v);
    return out;
}

std::vector<CEdge*> CMesh::getEdgeList() const
{
    std::vector<CEdge*> out;
    out.reserve(edges().size());
    for (const auto& [id, e] : edges())
        out.push_back(e);
    return out;
}

std::vector<CVector> CMesh::getVectors() const
{
    if (m_derived)
        return m_chain.pointList();
    std::vector<CVector> out;
    out.reserve(std::size_t(vertexcount));
    forEachPosition([&](const CVector& p) { out.push_back(p); });
    return out;
}

int CMesh::maxVertexId() const
{
    if (m_derived)
        return int(m_chain.size()) - 1;
    return vertices().empty() ? -1 : vertices().rbegin()->first;
}

// ---- whole store ----------------------------------------------------------------

void CMesh::emptyscreen()
{
    if (!m_g)
        return;
    m_g->svertexcount = m_g->sedgecount = m_g->stricount = 0;
    deleteAll(m_g->svertexlist);
    deleteAll(m_g->sedgelist);
    deleteScreenTriangles(m_g->strilist);
}

void CMesh::empty()
{
    touch();
    emptyscreen();
    dropChain();
    if (m_g) {
        deleteAll(m_g->trilist);
        deleteAll(m_g->edgelist);
        deleteAll(m_g->vertexlist);
        // Every list is empty now: an empty mesh keeps no graph.
        dropGraph();
    }
    edgecount = vertexcount = 0;
    eit = 0;
    if (m_g)
        m_g->vit = 0;
}

void CMesh::dropGraph()
{
    // The box the figure keeps here and the renderer's references stay.
    if (!m_g)
        return;
    const CAABB box = m_g->box;
    const Graph::Shading shading = m_g->shading;
    m_g.reset();
    if (!box.isEmpty() || shading.any()) {
        Graph& g = store();
        g.box = box;
        g.shading = shading;
    }
}

void CMesh::takeShading(const CMesh& src)
{
    if (src.m_g && src.m_g->shading.any())
        store().shading = src.m_g->shading;
    else if (m_g)
        m_g->shading = Graph::Shading();
}

void CMesh::setLight(light* l)
{
    if (l || m_g)
        store().shading.s_light = l;
}

const CMesh::Graph& CMesh::emptyGraph()
{
    static const Graph none;
    return none;
}

// ---- the derived form ---------------------------------------------------------------

void CMesh::dropChain()
{
    m_derived = false;
    m_chainClosed = false;
    m_chain.clear();
}

int CMesh::chainValency(std::size_t k, std::size_t n, bool closed)
{
    if (closed)
        return 2;
    return (k > 0 ? 1 : 0) + (k + 1 < n ? 1 : 0);
}

void CMesh::setChain(std::vector<CVector> points, std::vector<float> params, bool closed)
{
    empty();
    if (points.empty())
        return;
    const std::size_t n = points.size();
    m_chain.assign(points, params, {});
    m_chainClosed = closed;
    m_derived = true;
    vertexcount = int(n);
    edgecount = int(n) - 1 + (closed ? 1 : 0);
    eit = edgecount;  // as many edges as building them under fresh ids would count
}

void CMesh::setComputedChain(const CChainSource* src, std::size_t n)
{
    empty();
    m_chain.takeSource(src, n);
    if (n == 0)
        return;
    m_chainClosed = false;
    m_derived = true;
    vertexcount = int(n);
    edgecount = int(n) - 1;
    eit = edgecount;
}

void CMesh::expandChain()
{
    if (!m_derived)
        return;
    // Taken out first: the building below goes through the accessors.
    const CChainStore chain = std::move(m_chain);
    const CVector* pts = chain.points();
    const float* tex = chain.tex();
    const bool closed = m_chainClosed;
    m_derived = false;
    m_chainClosed = false;
    const int keptEit = eit;
    const bool wasQuiet = m_quiet;
    m_quiet = true;
    store();
    CVertex* first = nullptr;
    CVertex* prev = nullptr;
    for (std::size_t k = 0; k < chain.size(); ++k) {
        CVertex* v = addVertex(new CVertex(pts[k], chain.param(k), 0, -1), false);
        if (tex) {
            v->pun = tex[2 * k];
            v->pvn = tex[2 * k + 1];
        }
        if (prev)
            new CEdge(prev, v, -1);
        else
            first = v;
        prev = v;
    }
    if (closed && prev)
        new CEdge(prev, first, -1);
    eit = keptEit;
    m_quiet = wasQuiet;
}

bool CMesh::derive()
{
    if (m_derived)
        return true;
    if (!m_g)
        return false;
    const Graph& g = *m_g;
    const std::size_t n = g.vertexlist.size();
    if (n < 2 || !g.trilist.empty() || !g.strilist.empty() || !g.displaytrilist.empty() || !g.sedgelist.empty() ||
        !g.svertexlist.empty() || !g.s_vertex.empty())
        return false;
    const std::size_t ne = g.edgelist.size();
    const bool closed = ne == n;
    if (ne != n - 1 && !(closed && n >= 3))
        return false;
    // What a vertex built from a position and a parameter holds besides them.
    const CVertex proto(CVector{}, 0, 0, -1);
    std::vector<CVector> pts;
    std::vector<float> un, tex;
    pts.reserve(n);
    un.reserve(n);
    bool textured = false;
    std::size_t k = 0;
    for (const auto& [id, v] : g.vertexlist) {
        if (id != int(k) || v->sit != id || v->mesh != this || !v->adjT.empty() || v->adjt != 0 ||
            v->adjE.size() != std::size_t(v->adje))
            return false;
        if (!sameBits(v->n, proto.n) || !sameBits(v->vc, proto.vc) || !sameBits(v->vn, proto.vn) ||
            !sameBits(v->rgbdiff, proto.rgbdiff) || !sameBits(v->rgbspec, proto.rgbspec) ||
            !sameBits(v->alpha, proto.alpha) || !sameBits(v->z, proto.z) || v->p != proto.p ||
            v->select != proto.select || v->visible != proto.visible || v->constrained != proto.constrained ||
            v->checked != proto.checked)
            return false;
        if (!sameBits(v->pun, proto.pun) || !sameBits(v->pvn, proto.pvn))
            textured = true;
        pts.push_back(v->v);
        un.push_back(v->un);
        ++k;
    }
    k = 0;
    for (const auto& [id, e] : g.edgelist) {
        const std::size_t to = (k + 1) % n;
        if (id != int(k) || e->it != id || e->mesh != this || e->constrained || !e->adjT.empty() || e->adjt != 0 ||
            !e->sit || !e->sjt || e->sit->sit != int(k) || e->sjt->sit != int(to))
            return false;
        ++k;
    }
    // Each vertex holds exactly its chain edges, counted as building them counts.
    k = 0;
    for (const auto& [id, v] : g.vertexlist) {
        const int want = chainValency(k, n, closed);
        if (v->valency != want || v->adje != want)
            return false;
        ++k;
    }
    if (textured) {
        tex.reserve(2 * n);
        for (const auto& [id, v] : g.vertexlist) {
            tex.push_back(v->pun);
            tex.push_back(v->pvn);
        }
    }
    // The graph goes; the counts and the edge counter stay what they are.
    deleteAll(m_g->edgelist);
    deleteAll(m_g->vertexlist);
    dropGraph();
    m_chain.assign(pts, un, tex);
    m_chainClosed = closed;
    m_derived = true;
    return true;
}

void CMesh::copy(const CMesh* src)
{
    touch();
    if (!src || src == this)
        return;
    empty();
    copyContent(*src);
}

void CMesh::copy(const CMesh& src)
{
    copy(&src);
}

CMesh& CMesh::operator=(const CMesh* src)
{
    copy(src);
    return *this;
}

CMesh& CMesh::operator=(const CMesh& src)
{
    copy(&src);
    return *this;
}

// Builds in this store a new edge over the vertices with ids (src ends + shift),
// with src's flag and cached ends and no triangle references. keepId stores it
// under src's id, otherwise under a fresh one. Null when an end is missing.
static CEdge* copyEdgeInto(CMesh* m, const CEdge* src, int shift, bool keepId)
{
    CVertex* a = m->Vertex(src->sit->sit + shift);
    CVertex* b = m->Vertex(src->sjt->sit + shift);
    if (!a || !b)
        return nullptr;
    auto* e = new CEdge();
    e->setMesh(m);
    e->sit = a;
    e->sjt = b;
    e->constrained = src->constrained;
    e->it = src->it;
    if (keepId && m->Edge(src->it)) {
        delete e;
        return nullptr;
    }
    // Stored first, so that both ends file it under its final id.
    m->addEdge(e, keepId);
    a->addAdjE(e);
    b->addAdjE(e);
    return e;
}

void CMesh::copyContent(const CMesh& src)
{
    takeShading(src);
    if (src.m_derived) {
        // The copy of a chain is the chain: nothing is built.
        m_chain = src.m_chain;
        m_chainClosed = src.m_chainClosed;
        m_derived = true;
        vertexcount = src.vertexcount;
        edgecount = src.edgecount;
        if (m_g)
            m_g->tricount = 0;
        return;
    }
    for (const auto& [id, sv] : src.vertices()) {
        auto nv = std::make_unique<CVertex>(this);
        *nv = *sv;
        nv->initcopy(sv);
        if (addVertex(nv.get(), true) == nv.get())
            nv.release();
    }
    for (const auto& [id, se] : src.edges())
        copyEdgeInto(this, se, 0, true);
    for (const CTriangle* st : src.tris()) {
        auto* nt = new CTriangle(this);
        *nt = *st;
        nt->initcopy(st);
        nt->attach();
        addTri(nt);
    }
    updateTri();
    // Attaching the copied edges counted them again; a copy carries the
    // source's valency unchanged, so it stores the same record.
    for (const auto& [id, sv] : src.vertices())
        if (CVertex* v = Vertex(id))
            v->valency = sv->valency;
}

void CMesh::add(const CMesh* src)
{
    touch();
    if (!src)
        return;
    if (src == this) {
        const CMesh snapshot(*this);
        add(&snapshot);
        return;
    }
    takeShading(*src);
    // Past the largest id in use, so that ids with gaps never collide.
    const int shift = maxVertexId() + 1;
    for (const auto& [id, sv] : src->vertices()) {
        auto nv = std::make_unique<CVertex>(this);
        *nv = *sv;
        nv->initcopy(sv);
        nv->sit = sv->sit + shift;
        if (addVertex(nv.get(), true) == nv.get())
            nv.release();
    }
    std::map<int, int> newEdgeId;  // source edge id -> id of its appended copy
    for (const auto& [id, se] : src->edges())
        if (CEdge* e = copyEdgeInto(this, se, shift, false))
            newEdgeId[id] = e->it;
    for (const CTriangle* st : src->tris()) {
        auto* nt = new CTriangle(this);
        *nt = *st;
        nt->sit = Vertex(st->sit->sit + shift);
        nt->sjt = Vertex(st->sjt->sit + shift);
        nt->skt = Vertex(st->skt->sit + shift);
        auto side = [&](int sid) {
            auto f = newEdgeId.find(sid);
            return f == newEdgeId.end() ? -1 : f->second;
        };
        nt->eit = side(st->eit);
        nt->ejt = side(st->ejt);
        nt->ekt = side(st->ekt);
        nt->attach();
        addTri(nt);
    }
    updateTri();
    // Attaching the copied edges counted them again; a copy carries the
    // source's valency unchanged, so it stores the same record.
    for (const auto& [id, sv] : src->vertices())
        if (CVertex* v = Vertex(id + shift))
            v->valency = sv->valency;
}

void CMesh::updateTri()
{
    // Without a graph there is nothing to point back here, and none is made for it (the
    // copy of an empty mesh, a placed group's, stays as small as a new one).
    if (!m_g)
        return;
    displayTris().clear();
    for (CTriangle* t : tris())
        t->mesh = this;
    for (auto& [id, v] : vertices())
        v->mesh = this;
}

void CMesh::setConstrainedVertex(int id)
{
    if (CVertex* v = Vertex(id))
        v->constrained = true;
}

void CMesh::setConstrainedEdge(int id)
{
    if (CEdge* e = Edge(id))
        e->constrained = true;
}

void CMesh::UpdateNormal(int id, CVector nn)
{
    if (CVertex* v = Vertex(id))
        v->n = nn;
}

void CMesh::RWRender()
{
    if (m_rendered || !addRegionHook || !render)
        return;
    addRegionHook(render, this);
    m_rendered = true;
}

void CMesh::addtoRender()
{
    RWRender();
    if (m_rendered && inFrame())
        redraw = true;
}

int CMesh::displayTri(CDC* hdc, CVector*, CCVector*, col*, int, int, light*)
{
    return displayTriHook ? displayTriHook(this, hdc) : 0;
}

void CMesh::updateShadingpara(col* tex, int width, int height, light* l)
{
    const Graph::Shading shading{tex, width, height, l};
    if (shading.any() || m_g)
        store().shading = shading;
}
