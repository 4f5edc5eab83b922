/*
 * Serves a curve's samples from its mesh or from a list kept here, as the flag in m_meshBits says.
 * A rebuild calls release, hands the points to the mesh, then calls follow; keep reverses that
 * before a cut.
 */
#include "curves/Samples.h"

#include "mesh/Mesh.h"

#include <algorithm>
#include <utility>

CSamples& CSamples::operator=(const CSamples& other)
{
    if (this == &other)
        return *this;
    // Copies only the flag: the address stays that of this curve's own mesh.
    setInMesh(other.inMesh());
    if (inMesh())
        m_own.reset();
    else
        m_own = other.m_own ? std::make_unique<std::vector<CVector>>(*other.m_own) : nullptr;
    return *this;
}

CSamples& CSamples::operator=(std::vector<CVector> pts)
{
    own() = std::move(pts);
    setInMesh(false);
    return *this;
}

CSamples::operator std::vector<CVector>() const
{
    if (inMesh())
        return mesh()->getVectors();
    return m_own ? *m_own : std::vector<CVector>();
}

std::size_t CSamples::size() const
{
    if (inMesh())
        return std::size_t(std::max(mesh()->vertexcount, 0));
    return m_own ? m_own->size() : 0;
}

const CVector* CSamples::data() const
{
    if (inMesh()) {
        if (const CVector* chain = mesh()->chainPoints())
            return chain;
        // The vertices are built: their points, as they stand, become the list.
        own() = mesh()->getVectors();
        // Later reads use the list, so further vertex changes no longer show in the samples.
        setInMesh(false);
    }
    return m_own ? m_own->data() : nullptr;
}

bool operator==(const CSamples& a, const std::vector<CVector>& b)
{
    // Sizes are compared first, since a.begin() may copy the mesh's points into the list.
    return a.size() == b.size() && std::equal(b.begin(), b.end(), a.begin());
}

void CSamples::clear()
{
    m_own.reset();
    setInMesh(false);
}

std::vector<CVector> CSamples::release()
{
    // The flag stays set here; the other path leaves size() at 0 until follow.
    if (inMesh())
        return std::vector<CVector>(*this);
    std::vector<CVector> out;
    if (m_own)
        out.swap(*m_own);
    m_own.reset();
    return out;
}

void CSamples::follow()
{
    m_own.reset();
    setInMesh(true);
}

void CSamples::keep()
{
    // The copy is read from the mesh before the assignment clears the flag.
    if (inMesh())
        *this = std::vector<CVector>(*this);
}
