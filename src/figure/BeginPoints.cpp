#include "figure/BeginPoints.h"

#include "mesh/Mesh.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

CBeginPoints& CBeginPoints::operator=(const CBeginPoints& other)
{
    if (this == &other)
        return *this;
    m_own.assign(other.begin(), other.end());
    m_inMesh = false;
    return *this;
}

CBeginPoints& CBeginPoints::operator=(List pts)
{
    m_own = std::move(pts);
    m_inMesh = false;
    return *this;
}

void CBeginPoints::allowSharing(bool on)
{
    if (!on)
        takeOwn();
    m_sharing = on;
}

void CBeginPoints::takeMesh()
{
    if (m_sharing && m_mesh->chainPoints()) {
        List().swap(m_own);
        m_inMesh = true;
        return;
    }
    m_own = m_mesh->getVectors();
    m_inMesh = false;
}

void CBeginPoints::shareIfSame()
{
    if (!m_sharing || m_inMesh)
        return;
    const CVector* chain = m_mesh->chainPoints();
    const std::size_t n = std::size_t(std::max(m_mesh->vertexcount, 0));
    if (!chain || n != m_own.size() || (n > 0 && std::memcmp(chain, m_own.data(), n * sizeof(CVector)) != 0))
        return;
    List().swap(m_own);
    m_inMesh = true;
}

std::size_t CBeginPoints::size() const
{
    if (m_inMesh)
        return std::size_t(std::max(m_mesh->vertexcount, 0));
    return m_own.size();
}

const CVector* CBeginPoints::data() const
{
    if (m_inMesh) {
        if (const CVector* chain = m_mesh->chainPoints())
            return chain;
        // The mesh's vertices are built: their positions, as they stand, are kept.
        takeOwn();
    }
    return m_own.data();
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
    return m_own;
}

bool operator==(const CBeginPoints& a, const CBeginPoints::List& b)
{
    return a.size() == b.size() && std::equal(b.begin(), b.end(), a.begin());
}

CBeginPoints::List& CBeginPoints::own()
{
    takeOwn();
    return m_own;
}

void CBeginPoints::clear()
{
    List().swap(m_own);
    m_inMesh = false;
}

void CBeginPoints::takeOwn() const
{
    if (!m_inMesh)
        return;
    m_inMesh = false;
    m_own = m_mesh->getVectors();
}
