// CSamples: the samples of a curve's last rebuild (CBezier::vMr), one a mesh vertex.
// The rebuild hands them to the curve's mesh, whose chain of points then holds them, so
// a curve keeps them once: read here, they come from the mesh. The list keeps points of
// its own only while a rebuild fills it, when it is given a list, and when the mesh is
// about to be cut (a clip) and the samples must outlive the cut. Once the mesh's
// vertices are built (a pick, an edit) its points no longer lie in one block; the first
// read then takes them as they stand into a list of its own, which the next rebuild
// gives back.
#pragma once

#include "geometry/Vector.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CMesh;

class CSamples {
public:
    using value_type = CVector;
    using const_iterator = const CVector*;
    using iterator = const_iterator;

    // The samples of the curve whose mesh is mesh; none at first.
    explicit CSamples(const CMesh& mesh) : m_meshBits(reinterpret_cast<uintptr_t>(&mesh)) {}
    CSamples(const CSamples&) = delete;
    // Takes other's samples: its own points, or, when its mesh holds them, this curve's
    // mesh (a copy of a curve copies its mesh with it).
    CSamples& operator=(const CSamples& other);
    // The points pts become the samples, kept here.
    CSamples& operator=(std::vector<CVector> pts);

    // ---- reading ----------------------------------------------------------------------
    std::size_t size() const;
    bool empty() const { return size() == 0; }
    const CVector* begin() const { return data(); }
    const CVector* end() const { return data() + size(); }
    const CVector* data() const;
    const CVector& operator[](std::size_t i) const { return data()[i]; }
    const CVector& front() const { return data()[0]; }
    const CVector& back() const { return data()[size() - 1]; }
    // A copy of the samples (taken from the mesh when it holds them, which keeps none
    // of its own for it).
    operator std::vector<CVector>() const;
    friend bool operator==(const CSamples& a, const std::vector<CVector>& b);
    // The mesh holds the samples (nothing kept here).
    bool inMesh() const { return (m_meshBits & 1u) != 0; }

    // ---- the rebuild ------------------------------------------------------------------
    // No samples.
    void clear();
    // The samples as a list of their own for the mesh to take: the points kept here
    // (moved out) or a copy of the mesh's. The mesh is to hold them from now on: call
    // follow once it does.
    std::vector<CVector> release();
    // The mesh now holds the samples as its points: nothing is kept here.
    void follow();
    // The mesh is about to change its points (a clip): the samples are kept here.
    void keep();

private:
    // The curve's mesh (not owned), its lowest bit set while the mesh holds the samples
    // (a mesh lies on an 8-byte boundary, so the bit is free): one word for both.
    mutable uintptr_t m_meshBits;
    const CMesh* mesh() const { return reinterpret_cast<const CMesh*>(m_meshBits & ~uintptr_t(1)); }
    void setInMesh(bool held) const { m_meshBits = (m_meshBits & ~uintptr_t(1)) | uintptr_t(held); }
    // The samples while they are kept here; also the mesh's points taken as they stood
    // once its vertices were built.
    // Held by pointer: most curves keep their samples in the mesh and need no list.
    mutable std::unique_ptr<std::vector<CVector>> m_own;
    // The list, made when first needed.
    std::vector<CVector>& own() const
    {
        if (!m_own)
            m_own = std::make_unique<std::vector<CVector>>();
        return *m_own;
    }
};
