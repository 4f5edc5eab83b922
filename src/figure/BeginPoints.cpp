#include "figure/BeginPoints.h"

#include "mesh/Mesh.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

// The two flags live in the low bits of the mesh pointer.
static_assert(alignof(CMesh) >= 4);

CBeginPoints& CBeginPoints::operator=(const CBeginPoints& other)
{
    if (this == &other)
        return *this;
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
    const std::size_t held = m_own ? m_own->size() : 0;
    bool same = false;
    mesh()->withChainPoints([&](const CVector* chain, std::size_t count) {
        same = count == n && n == held && (n == 0 || std::memcmp(chain, m_own->data(), n * sizeof(CVector)) == 0);
    });
    if (!same)
        return;
    dropKept();
    setInMesh(true);
}

std::size_t CBeginPoints::size() const
{
    if (inMesh())
        return std::size_t(std::max(mesh()->vertexcount, 0));
    return m_own ? m_own->size() : 0;
}

const CVector* CBeginPoints::data() const
{
    if (inMesh()) {
        if (const CVector* chain = mesh()->chainPoints())
            return chain;
        // The mesh's vertices are built: their positions, as they stand, are kept.
        takeOwn();
    }
    return m_own ? m_own->data() : nullptr;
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
    setInMesh(false);
    keep(mesh()->getVectors());
}

void CBeginPoints::keep(List pts) const
{
    if (pts.empty())
        dropKept();
    else
        kept() = std::move(pts);
}
