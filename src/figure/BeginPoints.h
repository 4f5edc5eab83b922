// CBeginPoints: a figure's begin points (CFigure::ptbegin), read and changed like a list
// of points. Most code sets them to the positions of the figure's mesh (updatecore, the
// measures, the snaps); a figure that allows it (a curve, whose mesh holds its 150
// samples) then keeps none of its own and reads them from the mesh's chain, so its
// samples are held once. Any change through the list, and any reader that needs a
// std::vector, first takes the points as they stand into a list of its own, which the
// next takeMesh gives back. A figure that does not allow it keeps a list as before.
// The whole is one word: the mesh's address while no points are kept (a figure that
// reads its points from the mesh carries nothing more), else the address of a block
// holding the mesh's address and the list, made when points are first kept.
#pragma once

#include "geometry/Vector.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

class CMesh;

class CBeginPoints {
public:
    using List = std::vector<CVector>;
    using value_type = CVector;
    using iterator = List::iterator;
    using const_iterator = const CVector*;

    // The begin points of the figure whose mesh is m: none at first.
    explicit CBeginPoints(const CMesh& m) : m_word(reinterpret_cast<uintptr_t>(&m)) {}
    CBeginPoints(const CBeginPoints&) = delete;
    ~CBeginPoints()
    {
        if (block())
            dropKept();
    }
    // Other's points as a list of this figure's own: the two meshes need not hold the
    // same points yet (a figure's copy copies its mesh afterwards; see shareIfSame).
    CBeginPoints& operator=(const CBeginPoints& other);
    CBeginPoints& operator=(List pts);
    CBeginPoints& operator=(std::initializer_list<CVector> pts) { return *this = List(pts); }

    // ---- sharing the mesh's points ----------------------------------------------------
    // Whether these points may be read from the mesh instead of being kept (off at first).
    void allowSharing(bool on);
    // The points become the mesh's positions as they stand: read from the mesh's chain
    // while sharing is allowed and the mesh is a chain, else copied as before.
    void takeMesh();
    // When sharing is allowed and the points kept are byte for byte the mesh's chain,
    // they are given back and read from the mesh from now on (after a copy or a read).
    void shareIfSame();
    // The points read from a file, pts, once the mesh is read too: read from the mesh
    // when sharing is allowed and they are its chain byte for byte, else kept as a list.
    void takeRead(const List& pts);
    // The points are read from the mesh (nothing kept).
    bool sharesMesh() const { return inMesh(); }

    // ---- reading ----------------------------------------------------------------------
    std::size_t size() const;
    bool empty() const { return size() == 0; }
    const CVector* data() const;
    const CVector* begin() const { return data(); }
    const CVector* end() const { return data() + size(); }
    const CVector& operator[](std::size_t i) const { return data()[i]; }
    const CVector& at(std::size_t i) const;
    const CVector& front() const { return data()[0]; }
    const CVector& back() const { return data()[size() - 1]; }
    // The points as a list: a shared list is first taken as a list of its own.
    const List& list() const;
    operator const List&() const { return list(); }
    friend bool operator==(const CBeginPoints& a, const List& b);

    // ---- changing (a shared list is first taken as a list of its own) -----------------
    List& own();
    operator List&() { return own(); }
    iterator begin() { return own().begin(); }
    iterator end() { return own().end(); }
    CVector& operator[](std::size_t i) { return own()[i]; }
    CVector& at(std::size_t i) { return own().at(i); }
    CVector& front() { return own().front(); }
    CVector& back() { return own().back(); }
    void push_back(const CVector& p) { own().push_back(p); }
    template <class It>
    void insert(iterator at, It first, It last) { own().insert(at, first, last); }
    template <class It>
    void assign(It first, It last) { own().assign(first, last); }
    void reserve(std::size_t n) { own().reserve(n); }
    void swap(List& other) { own().swap(other); }
    // No points and nothing kept.
    void clear();

private:
    // The block that holds the points while they are kept here: the figure's mesh is
    // read from it then, as the word holds the block's address instead.
    struct Kept {
        const CMesh* mesh;
        List points;
    };

    void takeOwn() const;
    // The list kept, made empty now if there is none.
    List& kept() const;
    // pts become the list kept; no block is held for an empty one. When a block cannot be
    // made, nothing changes.
    void keep(List pts) const;
    // Frees the list kept: no points are held here.
    void dropKept() const;

    // The word: the mesh's address, or the block's when kHeld is set, and in its three low
    // bits whether the points are the mesh's chain (never with a block), whether reading
    // them from the mesh is allowed and whether a block is held.
    static constexpr uintptr_t kInMesh = 1;
    static constexpr uintptr_t kSharing = 2;
    static constexpr uintptr_t kHeld = 4;
    static constexpr uintptr_t kFlags = kInMesh | kSharing | kHeld;
    Kept* block() const { return (m_word & kHeld) ? reinterpret_cast<Kept*>(m_word & ~kFlags) : nullptr; }
    const CMesh* mesh() const
    {
        if (const Kept* k = block())
            return k->mesh;
        return reinterpret_cast<const CMesh*>(m_word & ~kFlags);
    }
    bool inMesh() const { return (m_word & kInMesh) != 0; }
    void setInMesh(bool on) const { m_word = on ? (m_word | kInMesh) : (m_word & ~kInMesh); }
    bool sharing() const { return (m_word & kSharing) != 0; }
    void setSharing(bool on) { m_word = on ? (m_word | kSharing) : (m_word & ~kSharing); }

    mutable uintptr_t m_word;
};

// A figure carries its begin points in one word.
static_assert(sizeof(CBeginPoints) == sizeof(void*));
