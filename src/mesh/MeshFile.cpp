// The mesh's part of a figure record: MESHRECORD with its VERTEXRECORD, TRIRECORD
// and EDGERECORD entries, and COLRECORD of texture texels. Little-endian, no gaps.
// From document version 1 on a vertex record carries the vertex id and references
// are ids; at version 0 a reference is the vertex's position in the record order.
#include "mesh/Mesh.h"
#include "platform/File.h"

#include <bit>
#include <map>
#include <memory>
#include <string>

namespace {

[[noreturn]] void corrupt(CFile& file, const std::string& what)
{
    throw CFileException(CFileException::invalidFile, file.GetFilePath(),
                         CString("Corrupt mesh record in file '") + file.GetFilePath() + "': " + CString(what));
}

// The largest valency a vertex record may hold: far above any count of attachments a
// drawing makes, far enough below INT32_MAX that attaching edges cannot overflow it.
constexpr int32_t kMaxStoredValency = 1 << 30;

int vertexRecordSize()
{
    return CMesh::getDocumentVersion() > 0 ? VERTEXRECORD_SIZE : VERTEXRECORD_SIZE_V0;
}

struct MeshCounts {
    int32_t V = 0, E = 0, T = 0;
};

// Reads the three counts and checks that the records they announce fit in what
// is left of the file, before anything is allocated or skipped.
MeshCounts readCounts(CFile& file)
{
    MeshCounts c;
    c.V = readI32(file);
    c.E = readI32(file);
    c.T = readI32(file);
    if (c.V < 0 || c.E < 0 || c.T < 0)
        corrupt(file, "negative element count");
    const uint64_t need = uint64_t(c.V) * uint64_t(vertexRecordSize()) + uint64_t(c.T) * TRIRECORD_SIZE +
                          (c.T == 0 ? uint64_t(c.E) * EDGERECORD_SIZE : 0);
    if (need > file.GetRemaining())
        corrupt(file, "element counts exceed the rest of the file");
    return c;
}

}  // namespace

// ---- col ------------------------------------------------------------------------

void col::savefile(CFile& file) const
{
    writeF32(file, r);
    writeF32(file, g);
    writeF32(file, b);
    writeF32(file, a);
}

void col::openfile(CFile& file)
{
    r = readF32(file);
    g = readF32(file);
    b = readF32(file);
    a = readF32(file);
}

int64_t col::Readfile(CFile& file)
{
    return file.Seek(COLRECORD_SIZE, CFile::current);
}

// ---- vertex -------------------------------------------------------------------------

void CVertex::savefile(CFile& file) const
{
    CRecordWriter out(file);
    savefile(out);
    out.send();
}

void CVertex::savefile(CRecordWriter& out) const
{
    n.savefile(out);
    v.savefile(out);
    vc.savefile(out);
    out.fields(un, vn, pun, pvn, int32_t(valency), alpha);
    if (CMesh::getDocumentVersion() > 0)
        out.i32(sit);
}

void CVertex::openfile(CFile& file)
{
    // The whole record in one take when the file holds it in memory (a drawing reads
    // two vertices a line); field by field otherwise. The same bytes either way.
    const bool withId = CMesh::getDocumentVersion() > 0;
    constexpr UINT kFixed = 4 * 8 + 4 * 8 + 3 * 8 + 4 * 4 + 4 + 4;
    if (const uint8_t* p = file.takeHeld(kFixed + (withId ? 4 : 0))) {
        const auto f64 = [&p] {
            const double d = std::bit_cast<double>(zar_detail::fromLE<uint64_t>(p));
            p += 8;
            return d;
        };
        const auto u32 = [&p] {
            const uint32_t u = zar_detail::fromLE<uint32_t>(p);
            p += 4;
            return u;
        };
        const auto f32 = [&u32] { return std::bit_cast<float>(u32()); };
        for (CVector* c : {&n, &v}) {
            c->x = f64();
            c->y = f64();
            c->z = f64();
            c->w = f64();
        }
        vc.b = f64();
        vc.g = f64();
        vc.r = f64();
        un = f32();
        vn = f32();
        pun = f32();
        pvn = f32();
        valency = int32_t(u32());
        alpha = f32();
        if (withId)
            sit = int32_t(u32());
        return;
    }
    n.openfile(file);
    v.openfile(file);
    vc.openfile(file);
    un = readF32(file);
    vn = readF32(file);
    pun = readF32(file);
    pvn = readF32(file);
    valency = readI32(file);
    alpha = readF32(file);
    if (CMesh::getDocumentVersion() > 0)
        sit = readI32(file);
}

int64_t CVertex::Readfile(CFile& file)
{
    return file.Seek(vertexRecordSize(), CFile::current);
}

// ---- edge and triangle ------------------------------------------------------------------

void CEdge::savefile(CFile& file) const
{
    writeI32(file, mesh->fileRef(sit));
    writeI32(file, mesh->fileRef(sjt));
}

bool CEdge::openfile(CFile& file)
{
    const int32_t a = readI32(file);
    const int32_t b = readI32(file);
    sit = mesh->Vertex(a);
    sjt = mesh->Vertex(b);
    return sit && sjt;
}

int64_t CEdge::Readfile(CFile& file)
{
    return file.Seek(EDGERECORD_SIZE, CFile::current);
}

void CTriangle::savefile(CFile& file) const
{
    n.savefile(file);
    writeI32(file, mesh->fileRef(sit));
    writeI32(file, mesh->fileRef(sjt));
    writeI32(file, mesh->fileRef(skt));
}

CTriangle* CTriangle::openfile(CFile& file, CMesh* mesh)
{
    // The stored normal is read past: the built triangle keeps the default one.
    CVector normal;
    normal.openfile(file);
    const int32_t a = readI32(file);
    const int32_t b = readI32(file);
    const int32_t c = readI32(file);
    CVertex* va = mesh->Vertex(a);
    CVertex* vb = mesh->Vertex(b);
    CVertex* vc = mesh->Vertex(c);
    if (!va || !vb || !vc)
        return nullptr;
    return new CTriangle(va, vb, vc);
}

int64_t CTriangle::Readfile(CFile& file)
{
    return file.Seek(TRIRECORD_SIZE, CFile::current);
}

// ---- mesh ----------------------------------------------------------------------------

int CMesh::fileRef(const CVertex* v) const
{
    if (!s_filePos || s_fileMesh != this)
        return v->sit;
    auto found = s_filePos->find(v->sit);
    return found == s_filePos->end() ? -1 : found->second;
}

void CMesh::saveChain(CFile& file) const
{
    // The record the built chain writes: ids and positions are both 0 .. n - 1.
    const std::size_t n = m_chain.size();
    const float* tex = m_chain.tex();
    CRecordWriter out(file);
    out.i32(int32_t(n));
    out.i32(int32_t(edgecount));
    out.i32(0);
    m_chain.withPoints([&](const CVector* pts) {
        for (std::size_t k = 0; k < n; ++k) {
            CVertex v(pts[k], m_chain.param(k), 0, int(k));
            if (tex) {
                v.pun = tex[2 * k];
                v.pvn = tex[2 * k + 1];
            }
            v.valency = chainValency(k, n, m_chainClosed);
            v.savefile(out);
        }
    });
    for (int k = 0; k < edgecount; ++k) {
        out.i32(k);
        out.i32(int32_t((std::size_t(k) + 1) % n));
    }
    out.send();
}

void CMesh::savefile(CFile& file)
{
    if (m_derived) {
        saveChain(file);
        return;
    }
    const bool byPosition = getDocumentVersion() == 0;
    std::map<int, int> positions;
    if (byPosition) {
        int pos = 0;
        for (const auto& [id, v] : vertices())
            positions[id] = pos++;
        s_filePos = &positions;
        s_fileMesh = this;
    }
    // Put the reference mode back even when a write throws.
    struct Reset {
        CMesh* m;
        ~Reset()
        {
            if (s_fileMesh == m) {
                s_filePos = nullptr;
                s_fileMesh = nullptr;
            }
        }
    } reset{this};

    writeI32(file, int32_t(vertices().size()));
    writeI32(file, int32_t(edges().size()));
    writeI32(file, int32_t(tris().size()));
    for (const auto& [id, v] : vertices())
        v->savefile(file);
    for (const CTriangle* t : tris())
        t->savefile(file);
    if (tris().empty())
        for (const auto& [id, e] : edges())
            e->savefile(file);
}

void CMesh::openfile(CFile& file)
{
    try {
        readContent(file);
    } catch (...) {
        // A record that fails half-way must not leave half a mesh behind.
        empty();
        throw;
    }
}

void CMesh::readContent(CFile& file)
{
    const MeshCounts c = readCounts(file);
    empty();
    // A chain through the points (what lines, circles and curves store) keeps only
    // them; anything more is read into the graph as it stands.
    if (readChain(file, c.V, c.E, c.T))
        return;
    const bool withIds = getDocumentVersion() > 0;
    for (int32_t i = 0; i < c.V; ++i) {
        auto nv = std::make_unique<CVertex>(this);
        nv->openfile(file);
        if (withIds && nv->sit < 0)
            corrupt(file, "negative vertex id");
        // The valency only ever grows by one per attached edge; a value near the top
        // of the int range would overflow as the edges below attach.
        if (nv->valency < 0 || nv->valency > kMaxStoredValency)
            corrupt(file, "vertex valency " + std::to_string(nv->valency) + " out of range");
        if (!withIds)
            nv->sit = -1;
        // The writer stores each id once: a repeated id is damage, and keeping either
        // vertex would silently change the figure's shape.
        if (addVertex(nv.get(), withIds) != nv.get())
            corrupt(file, "vertex id " + std::to_string(nv->sit) + " appears twice");
        nv.release();
    }
    // Attaching edges below counts them into each vertex's valency again; the
    // stored value already holds them, so it is put back once the graph is
    // rebuilt. Otherwise every open and save would grow it.
    std::map<int, int> stored;
    for (const auto& [id, v] : vertices())
        stored[id] = v->valency;
    auto restoreValency = [&] {
        for (const auto& [id, v] : vertices())
            if (auto it = stored.find(id); it != stored.end())
                v->valency = it->second;
    };
    for (int32_t i = 0; i < c.T; ++i)
        CTriangle::openfile(file, this);
    updateTri();
    if (c.T != 0) {
        restoreValency();
        return;
    }
    for (int32_t i = 0; i < c.E; ++i) {
        auto ne = std::make_unique<CEdge>();
        ne->setMesh(this);
        if (!ne->openfile(file))
            continue;
        CEdge* e = ne.release();
        addEdge(e, false);
        e->sit->addAdjE(e);
        e->sjt->addAdjE(e);
    }
    restoreValency();
}

bool CMesh::readChain(CFile& file, int32_t V, int32_t E, int32_t T)
{
    if (T != 0 || V < 2)
        return false;
    const bool closed = E == V && V >= 3;
    if (!closed && E != V - 1)
        return false;
    const bool withIds = getDocumentVersion() > 0;
    const uint64_t start = file.GetPosition();
    const std::size_t n = std::size_t(V);
    // Lists kept from one chain to the next (the chain store copies them): a drawing
    // reads a chain for every line, which would otherwise allocate them each time.
    thread_local std::vector<CVector> pts;
    thread_local std::vector<float> un, tex;
    pts.clear();
    un.clear();
    tex.clear();
    pts.reserve(n);
    un.reserve(n);
    bool plain = true;
    bool textured = false;
    try {
        // What a vertex built from a position and a parameter holds besides them.
        static const CVertex proto(CVector{}, 0, 0, -1);
        // Every field the checks below look at is read into it for each vertex.
        thread_local CVertex rec(CVector{});
        for (std::size_t k = 0; plain && k < n; ++k) {
            rec.openfile(file);
            plain = (!withIds || rec.sit == int(k)) && rec.valency == chainValency(k, n, closed) &&
                    sameBits(rec.n, proto.n) && sameBits(rec.vc, proto.vc) && sameBits(rec.vn, proto.vn) &&
                    sameBits(rec.alpha, proto.alpha);
            if (!textured && (!sameBits(rec.pun, proto.pun) || !sameBits(rec.pvn, proto.pvn))) {
                // The vertices before this one held the default coordinates.
                textured = true;
                tex.reserve(2 * n);
                for (std::size_t j = 0; j < k; ++j) {
                    tex.push_back(proto.pun);
                    tex.push_back(proto.pvn);
                }
            }
            if (textured) {
                tex.push_back(rec.pun);
                tex.push_back(rec.pvn);
            }
            pts.push_back(rec.v);
            un.push_back(rec.un);
        }
        for (std::size_t k = 0; plain && k < std::size_t(E); ++k) {
            const int32_t a = readI32(file);
            const int32_t b = readI32(file);
            plain = a == int32_t(k) && b == int32_t((k + 1) % n);
        }
    } catch (const CFileException&) {
        plain = false;  // the reading below tells what is wrong
    }
    if (!plain) {
        file.Seek(int64_t(start), CFile::begin);
        return false;
    }
    m_chain.assign(pts, un, tex);
    // A long chain's room is not kept for the short ones that follow.
    if (pts.capacity() > 4096) {
        pts = {};
        un = {};
        tex = {};
    }
    m_chainClosed = closed;
    m_derived = true;
    vertexcount = V;
    edgecount = E;
    eit = E;  // as the reading below counts the edges it stores
    return true;
}

int64_t CMesh::Readfile(CFile& file)
{
    const MeshCounts c = readCounts(file);
    int64_t pos = int64_t(file.GetPosition());
    CVertex probe(CVector{});
    for (int32_t i = 0; i < c.V; ++i)
        pos = probe.Readfile(file);
    for (int32_t i = 0; i < c.T; ++i)
        pos = CTriangle::Readfile(file);
    if (c.T == 0) {
        CEdge edge;
        for (int32_t i = 0; i < c.E; ++i)
            pos = edge.Readfile(file);
    }
    return pos;
}
