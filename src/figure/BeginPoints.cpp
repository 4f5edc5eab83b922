#include "figure/BeginPoints.h"

#include "mesh/Mesh.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

// The three flags live in the low bits of the mesh's or the block's address.
static_assert(alignof(CMesh) >= 8);

CBeginPoints& CBeginPoints::operator=(const CBeginPoints& other)
{
    if (this == &other)
        return *this;
    // Points read from a chain that shares them with the copies of its figure (a
    // block's polyline) are read as they stand, without asking the chain to hold them.
    const CMesh* m = other.mesh();
    if (other.inMesh() && m->isDerived() && m->chain().sharesHeld() && m->chain().size() == other.size())
        keep(m->chain().pointList());
    else
        keep(List(other.begin(), other.end()));
    setInMesh(false);
    return *this;
}

CBeginPoints& CBeginPoints::operator=(List pts)
{
    keep(std::move(pts));
    setInMesh(false);
    return *this;
}

void CBeginPoints::allowSharing(bool on)
{
    if (!on)
        takeOwn();
    setSharing(on);
}

void CBeginPoints::takeMesh()
{
    // A chain whose points are computed when read is shared as well: it is not asked
    // for them here.
    if (sharing() && mesh()->isDerived() && mesh()->vertexcount > 0) {
        dropKept();
        setInMesh(true);
        return;
    }
    keep(mesh()->getVectors());
    setInMesh(false);
}

void CBeginPoints::shareIfSame()
{
    if (!sharing() || inMesh())
        return;
    const std::size_t n = std::size_t(std::max(mesh()->vertexcount, 0));
    const Kept* k = block();
    const std::size_t held = k ? k->points.size() : 0;
    bool same = false;
    mesh()->withChainPoints([&](const CVector* chain, std::size_t count) {
        same = count == n && n == held && (n == 0 || std::memcmp(chain, k->points.data(), n * sizeof(CVector)) == 0);
    });
    if (!same)
        return;
    dropKept();
    setInMesh(true);
}

void CBeginPoints::takeRead(const List& pts)
{
    if (sharing() && !pts.empty() && mesh()->isDerived() && std::size_t(std::max(mesh()->vertexcount, 0)) == pts.size()) {
        bool same = false;
        mesh()->withChainPoints([&](const CVector* chain, std::size_t count) {
            same = count == pts.size() && std::memcmp(chain, pts.data(), count * sizeof(CVector)) == 0;
        });
        if (same) {
            dropKept();
            setInMesh(true);
            return;
        }
    }
    *this = List(pts);
}

std::size_t CBeginPoints::size() const
{
    if (inMesh())
        return std::size_t(std::max(mesh()->vertexcount, 0));
    const Kept* k = block();
    return k ? k->points.size() : 0;
}

const CVector* CBeginPoints::data() const
{
    if (inMesh()) {
        if (const CVector* chain = mesh()->chainPoints())
            return chain;
        // The mesh's vertices are built: their positions, as they stand, are kept.
        takeOwn();
    }
    const Kept* k = block();
    return k ? k->points.data() : nullptr;
}

const CVector& CBeginPoints::at(std::size_t i) const
{
    if (i >= size())
        throw std::out_of_range("CBeginPoints::at");
    return data()[i];
}

const CBeginPoints::List& CBeginPoints::list() const
{
    takeOwn();
    return kept();
}

bool operator==(const CBeginPoints& a, const CBeginPoints::List& b)
{
    return a.size() == b.size() && std::equal(b.begin(), b.end(), a.begin());
}

CBeginPoints::List& CBeginPoints::own()
{
    takeOwn();
    return kept();
}

void CBeginPoints::clear()
{
    dropKept();
    setInMesh(false);
}

void CBeginPoints::takeOwn() const
{
    if (!inMesh())
        return;
    // Still read from the mesh should the positions or their block not be made.
    keep(mesh()->getVectors());
    setInMesh(false);
}

CBeginPoints::List& CBeginPoints::kept() const
{
    static_assert(alignof(Kept) > kFlags, "the flags need the block's low bits");
    if (Kept* k = block())
        return k->points;
    Kept* k = new Kept{mesh(), {}};
    m_word = reinterpret_cast<uintptr_t>(k) | (m_word & kFlags) | kHeld;
    return k->points;
}

void CBeginPoints::keep(List pts) const
{
    if (pts.empty())
        dropKept();
    else
        kept() = std::move(pts);
}

void CBeginPoints::dropKept() const
{
    Kept* k = block();
    if (!k)
        return;
    m_word = reinterpret_cast<uintptr_t>(k->mesh) | (m_word & (kInMesh | kSharing));
    delete k;
}
