// CMesh: the id-keyed store. Hands out ids, owns and deletes its elements, copies
// and appends whole meshes, and links the records to the drawing's version.
#include "mesh/Mesh.h"

#include <cassert>
#include <memory>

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
DWORD* CMesh::bits = nullptr;
float* CMesh::zbuffer = nullptr;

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
    if (m_watch)
        m_watch->meshGone(m_watchCookie);
    // The renderer's screen copies first (screen edges included), as empty() does.
    emptyscreen();
    deleteAll(trilist);
    deleteAll(edgelist);
    deleteAll(vertexlist);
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
        v->sit = smallestFreeId(vertexlist);
    } else {
        auto found = vertexlist.find(v->sit);
        if (found != vertexlist.end())
            return found->second;
    }
    v->mesh = this;
    vertexlist.emplace(v->sit, v);
    vertexcount = int(vertexlist.size());
    return v;
}

int CMesh::addEdge(CEdge* e, bool keep)
{
    touch();
    if (!keep || e->it < 0) {
        e->it = smallestFreeId(edgelist);
        ++eit;
    } else if (edgelist.count(e->it)) {
        return edgecount;
    }
    e->mesh = this;
    edgelist.emplace(e->it, e);
    edgecount = int(edgelist.size());
    return edgecount;
}

void CMesh::addVertex(int id, CVertex* v)
{
    touch();
    assert(!vertexlist.count(id) && "addVertex(id, v) needs a free id");
    if (vertexlist.count(id))
        return;
    v->sit = id;
    v->mesh = this;
    vertexlist.emplace(id, v);
    vertexcount = int(vertexlist.size());
}

void CMesh::resizevertex(int)
{
    // The map grows as the caller stores ids 0 .. n-1; nothing to reserve.
}

int CMesh::addTri(CTriangle* t)
{
    t->it = int(trilist.size());
    t->mesh = this;
    trilist.push_back(t);
    tricount = int(trilist.size());
    return tricount;
}

int CMesh::addVertex()
{
    touch();
    auto* v = new CVertex(this);
    const int id = int(vertexlist.size()) + 1;
    v->sit = vertexlist.count(id) ? smallestFreeId(vertexlist) : id;
    addVertex(v, true);
    return vertexcount;
}

int CMesh::addEdge()
{
    touch();
    auto* e = new CEdge();
    e->it = edgelist.count(eit) ? smallestFreeId(edgelist) : eit;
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
    if (!svertexlist.count(v->sit)) {
        v->mesh = this;
        svertexlist.emplace(v->sit, v);
    }
    svertexcount = int(svertexlist.size());
    return svertexcount;
}

int CMesh::SaddTri(CTriangle* t)
{
    t->mesh = this;
    strilist.push_back(t);
    stricount = int(strilist.size());
    return stricount;
}

int CMesh::SaddEdge(CEdge* e)
{
    sedgelist.emplace(e->it, e);
    ++sedgecount;
    return int(sedgelist.size());
}

// ---- lookups ------------------------------------------------------------------

CVertex* CMesh::Vertex(int id) const
{
    auto found = vertexlist.find(id);
    return found == vertexlist.end() ? nullptr : found->second;
}

CEdge* CMesh::Edge(int id) const
{
    auto found = edgelist.find(id);
    return found == edgelist.end() ? nullptr : found->second;
}

CTriangle* CMesh::Triangle(int i) const
{
    assert(i >= 0 && i < int(trilist.size()));
    return trilist[std::size_t(i)];
}

CVector CMesh::Vector(int id) const
{
    const CVertex* v = Vertex(id);
    return v ? v->v : CVector();
}

std::vector<CVertex*> CMesh::getVertexList() const
{
    std::vector<CVertex*> out;
    out.reserve(vertexlist.size());
    for (const auto& [id, v] : vertexlist)
        out.push_back(v);
    return out;
}

std::vector<CEdge*> CMesh::getEdgeList() const
{
    std::vector<CEdge*> out;
    out.reserve(edgelist.size());
    for (const auto& [id, e] : edgelist)
        out.push_back(e);
    return out;
}

std::vector<CVector> CMesh::getVectors() const
{
    std::vector<CVector> out;
    out.reserve(vertexlist.size());
    for (const auto& [id, v] : vertexlist)
        out.push_back(v->v);
    return out;
}

int CMesh::maxVertexId() const
{
    return vertexlist.empty() ? -1 : vertexlist.rbegin()->first;
}

// ---- whole store ----------------------------------------------------------------

void CMesh::emptyscreen()
{
    deleteAll(svertexlist);
    deleteAll(sedgelist);
    deleteScreenTriangles(strilist);
    svertexcount = sedgecount = stricount = 0;
}

void CMesh::empty()
{
    touch();
    emptyscreen();
    displaytrilist.clear();
    deleteAll(trilist);
    deleteAll(edgelist);
    deleteAll(vertexlist);
    s_vertex.clear();
    tricount = edgecount = vertexcount = 0;
    eit = 0;
    vit = 0;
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
    s_light = src.s_light;
    texture = src.texture;
    t_pwidth = src.t_pwidth;
    t_pheight = src.t_pheight;
    for (const auto& [id, sv] : src.vertexlist) {
        auto nv = std::make_unique<CVertex>(this);
        *nv = *sv;
        nv->initcopy(sv);
        if (addVertex(nv.get(), true) == nv.get())
            nv.release();
    }
    for (const auto& [id, se] : src.edgelist)
        copyEdgeInto(this, se, 0, true);
    for (const CTriangle* st : src.trilist) {
        auto* nt = new CTriangle(this);
        *nt = *st;
        nt->initcopy(st);
        nt->attach();
        addTri(nt);
    }
    updateTri();
    // Attaching the copied edges counted them again; a copy carries the
    // source's valency unchanged, so it stores the same record.
    for (const auto& [id, sv] : src.vertexlist)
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
    s_light = src->s_light;
    texture = src->texture;
    t_pwidth = src->t_pwidth;
    t_pheight = src->t_pheight;
    // Past the largest id in use, so that ids with gaps never collide.
    const int shift = maxVertexId() + 1;
    for (const auto& [id, sv] : src->vertexlist) {
        auto nv = std::make_unique<CVertex>(this);
        *nv = *sv;
        nv->initcopy(sv);
        nv->sit = sv->sit + shift;
        if (addVertex(nv.get(), true) == nv.get())
            nv.release();
    }
    std::map<int, int> newEdgeId;  // source edge id -> id of its appended copy
    for (const auto& [id, se] : src->edgelist)
        if (CEdge* e = copyEdgeInto(this, se, shift, false))
            newEdgeId[id] = e->it;
    for (const CTriangle* st : src->trilist) {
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
    for (const auto& [id, sv] : src->vertexlist)
        if (CVertex* v = Vertex(id + shift))
            v->valency = sv->valency;
}

void CMesh::updateTri()
{
    displaytrilist.clear();
    for (CTriangle* t : trilist)
        t->mesh = this;
    for (auto& [id, v] : vertexlist)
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
    texture = tex;
    t_pwidth = width;
    t_pheight = height;
    s_light = l;
}
