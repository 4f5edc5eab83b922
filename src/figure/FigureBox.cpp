#include "figure/FigureBox.h"

#include "mesh/Mesh.h"
#include "platform/BlockPool.h"

#include <cmath>
#include <cstring>
#include <new>

static_assert(alignof(CMesh) >= 4, "the flags live in the low bits of the mesh's address");

CFigureBox& CFigureBox::operator=(const CFigureBox& o)
{
    if (this == &o)
        return *this;
    Corner lo, hi;
    o.corners(lo, hi);
    Held& h = held();
    h.min = lo;
    h.max = hi;
    return *this;
}

CFigureBox& CFigureBox::operator=(const CAABB& b)
{
    Held& h = held();
    h.min = Corner{b.min.x, b.min.y, b.min.z};
    h.max = Corner{b.max.x, b.max.y, b.max.z};
    return *this;
}

void CFigureBox::empty()
{
    if (Held* h = block()) {
        emptyCorners(h->min, h->max);
        return;
    }
    m_word = reinterpret_cast<uintptr_t>(mesh());
}

bool CFigureBox::followMesh()
{
    const CMesh* m = mesh();
    bool few = false;
    auto finite = [](const CVector& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); };
    if (m->isDerived() && m->chain().size() < kFollowedPoints) {
        if (const CVector* p = m->chain().heldPoints()) {
            // Points held in place: what chainBounds would find finite, without asking it.
            const std::size_t n = m->chain().size();
            few = n > 0;
            for (std::size_t k = 0; few && k < n; ++k)
                few = finite(p[k]);
        } else {
            CVector lo, hi;
            few = m->chainBounds(lo, hi);
        }
    } else if (m->vertexcount > 0 && m->vertexcount < int(kFollowedPoints)) {
        // Built vertices (a node was moved): as few, all finite.
        few = true;
        m->forEachPosition([&](const CVector& p) { few = few && finite(p); });
    }
    if (!few) {
        empty();
        return false;
    }
    if (!followsMesh()) {
        drop();
        m_word = reinterpret_cast<uintptr_t>(m) | kFollow;
    }
    return true;
}

void CFigureBox::followMeshIfSame()
{
    const Held* h = block();
    if (!h)
        return;
    const Held kept = *h;
    if (!followMesh()) {
        Held& back = held();
        back.min = kept.min;
        back.max = kept.max;
        return;
    }
    Corner lo, hi;
    followed(lo, hi);
    // Byte for byte: the sign of a zero counts, as a kept box would keep it.
    if (std::memcmp(&lo, &kept.min, sizeof lo) != 0 || std::memcmp(&hi, &kept.max, sizeof hi) != 0) {
        Held& back = held();
        back.min = kept.min;
        back.max = kept.max;
    }
}

void CFigureBox::followed(Corner& lo, Corner& hi) const
{
    emptyCorners(lo, hi);
    const CMesh* m = mesh();
    // Points held in place (a line's two) are grown by one by one: the same corners as
    // growing by their bounds, zeros' signs and all (both take the first of equals).
    if (const CVector* p = m->isDerived() ? m->chain().heldPoints() : nullptr) {
        for (std::size_t k = 0, n = m->chain().size(); k < n; ++k)
            growBox(lo, hi, p[k]);
        return;
    }
    CVector a, b;
    // As updatecore grows an emptied box: by the chain's bounds while it has them, else
    // by every position.
    if (m->chainBounds(a, b)) {
        growBox(lo, hi, a);
        growBox(lo, hi, b);
    } else {
        m->forEachPosition([&](const CVector& p) { growBox(lo, hi, p); });
    }
}

CFigureBox::Held& CFigureBox::held()
{
    if (Held* h = block())
        return *h;
    Corner lo, hi;
    corners(lo, hi);
    const CMesh* m = mesh();
    auto* h = ::new (CBlockPool::take(sizeof(Held))) Held{m, lo, hi};
    m_word = reinterpret_cast<uintptr_t>(h) | kHeld;
    return *h;
}

void CFigureBox::drop()
{
    if (Held* h = block()) {
        const CMesh* m = h->mesh;
        CBlockPool::give(h, sizeof(Held));
        m_word = reinterpret_cast<uintptr_t>(m);
    } else {
        m_word &= ~kFlags;
    }
}
