// Triangulations of a polygon: ear clipping of a closed counter-clockwise outline
// (the diagonal and in-cone tests on a working copy), a fan around a centre, and
// the Delaunay triangles of the points by lifting them onto the paraboloid.
#include "geometry/geometry.h"

#include <cassert>
#include <new>

namespace {

// Appends to an output polygon whose count may lie below its storage, growing the
// storage when it is full.
bool appendTri(std::vector<CVector>& storage, int& count, const CVector& p)
{
    if (count >= int(storage.size())) {
        try {
            storage.resize(storage.empty() ? 3 : storage.size() * 2);
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    storage[std::size_t(count++)] = p;
    return true;
}

CVector throughAxes(const CVector& p, const CVector& X, const CVector& Y, const CVector& Z)
{
    return X * p.x + Y * p.y + Z * p.z;
}

} // namespace

// ---- tests of the ear clipping, on the working polygon -----------------------

int CPolygon::Diagonalie(int i, int j)
{
    const int n = m_n;
    const CVector& a = m_point[std::size_t(i % n)];
    const CVector& b = m_point[std::size_t(j % n)];
    for (int k = 0; k < n; ++k) {
        const int k1 = (k + 1) % n;
        if (k == i || k1 == i || k == j || k1 == j)
            continue;
        if (Intersect(a, b, m_point[std::size_t(k)], m_point[std::size_t(k1)]))
            return 0;
    }
    return 1;
}

int CPolygon::InCone(int i, int j)
{
    const int n = m_n;
    const CVector& pi_ = m_point[std::size_t(i)];
    const CVector& pj = m_point[std::size_t(j)];
    const CVector& before = m_point[std::size_t((i + n - 1) % n)];
    const CVector& after = m_point[std::size_t((i + 1) % n)];
    if (LeftOn(before, pi_, after))
        return (Left(pi_, pj, before) && Left(pj, pi_, after)) ? 1 : 0;
    return (LeftOn(pi_, pj, after) && LeftOn(pj, pi_, before)) ? 0 : 1;
}

int CPolygon::RInCone(int i, int j)
{
    const int n = m_n;
    const CVector& pi_ = m_point[std::size_t(i)];
    const CVector& pj = m_point[std::size_t(j)];
    const CVector& before = m_point[std::size_t((i + n - 1) % n)];
    const CVector& after = m_point[std::size_t((i + 1) % n)];
    if (RightOn(before, pi_, after))
        return (!Right(pi_, pj, before) && !Right(pj, pi_, after)) ? 1 : 0;
    return (RightOn(pi_, pj, after) && !RightOn(pj, pi_, before)) ? 0 : 1;
}

int CPolygon::Diagonal(int i, int j)
{
    if (m_n < 3)
        return 0;
    i %= m_n;
    j %= m_n;
    return (InCone(i, j) && Diagonalie(i, j)) ? 1 : 0;
}

int CPolygon::EarPass(int& i0, int& i1, int& i2)
{
    for (int i = 0; i < m_n; ++i) {
        i0 = i;
        i1 = (i + 1) % m_n;
        i2 = (i1 + 1) % m_n;
        if (Diagonal(i, i2))
            return 1;
        if (Colinear(m_point[std::size_t(i)], m_point[std::size_t(i1)], m_point[std::size_t(i2)]))
            return 2;
    }
    return 0;
}

// ---- triangulations -------------------------------------------------------------

int CPolygon::Triangulate(CPolygon* TriPoly, std::vector<int>* index)
{
    CVector axes;
    const CVector X = axes.getcoorx();
    const CVector Y = axes.getcoory();
    const CVector Z = axes.getcoorz();

    const int n = m_n;
    if (index)
        index->clear();
    if (n < 4 || TriPoly == nullptr)
        return 0;
    if (TriPoly == this) {
        CPolygon out;
        const int result = Triangulate(&out, index);
        *this = out;
        return result;
    }
    // Room for the n - 3 triangles of n - 1 distinct vertices.
    if (!TriPoly->SetSize(3 * (n - 3)))
        return 0;
    int count = 0;

    // The working outline drops the closing point; source holds each working
    // vertex's index in this outline and loses its entry with the vertex.
    CPolygon work(n - 1);
    std::vector<int> source(std::size_t(n - 1));
    for (int i = 0; i < n - 1; ++i) {
        work.m_point[std::size_t(i)] = throughAxes(m_point[std::size_t(i)], X, Y, Z);
        source[std::size_t(i)] = i;
    }
    auto append = [&](int k) {
        if (!appendTri(TriPoly->m_point, count, work.m_point[std::size_t(k)]))
            return false;
        if (index)
            index->push_back(source[std::size_t(k)]);
        return true;
    };

    while (work.m_n > 3) {
        int i0 = 0, i1 = 0, i2 = 0;
        const int found = work.EarPass(i0, i1, i2);
        if (found == 0) {
            TriPoly->m_n = count;
            TriPoly->SetSize(count);
            return 0;
        }
        if (found == 1) {
            // The output carries the working points as they are, like the last
            // triangle, so all triangles lie in one coordinate system.
            for (int k : {i0, i1, i2}) {
                if (!append(k)) {
                    TriPoly->m_n = count;
                    TriPoly->SetSize(count);
                    return 0;
                }
            }
        }
        work.Delete(i1);
        source.erase(source.begin() + i1);
    }
    for (int k = 0; k < 3; ++k) {
        if (!append(k)) {
            TriPoly->m_n = count;
            TriPoly->SetSize(count);
            return 0;
        }
    }
    TriPoly->m_n = count;
    TriPoly->SetSize(count);
    return 1;
}

int CPolygon::CPTriangulate(CPolygon* TriPoly, CVector C)
{
    if (TriPoly == nullptr)
        return 0;
    if (TriPoly == this) {
        CPolygon out;
        const int result = CPTriangulate(&out, C);
        *this = out;
        return result;
    }
    if (m_n == 4) {
        if (!TriPoly->SetSize(3))
            return 0;
        for (int k = 0; k < 3; ++k)
            TriPoly->m_point[std::size_t(k)] = m_point[std::size_t(k)];
        return 1;
    }
    if (m_n < 2) {
        TriPoly->SetSize(0);
        return 1;
    }
    if (!TriPoly->SetSize(3 * (m_n - 1)))
        return 0;
    for (int i = 0; i < m_n - 1; ++i) {
        TriPoly->m_point[std::size_t(3 * i)] = C;
        TriPoly->m_point[std::size_t(3 * i + 1)] = m_point[std::size_t(i)];
        TriPoly->m_point[std::size_t(3 * i + 2)] = m_point[std::size_t(i + 1)];
    }
    return 1;
}

int CPolygon::DelauneyTri(CPolygon* TriPoly)
{
    const int n = m_n;
    assert(n > 2);
    if (TriPoly == nullptr)
        return 0;
    if (TriPoly == this) {
        CPolygon out;
        const int result = DelauneyTri(&out);
        *this = out;
        return result;
    }
    if (n < 3) {
        TriPoly->SetSize(0);
        return 1;
    }
    // n - 2 triangles is only a first guess: interior points and co-circular
    // points give more, and the output grows to hold them.
    if (!TriPoly->SetSize(3 * (n - 2)))
        return 0;
    int count = 0;

    // Each point lifted onto the paraboloid z = x^2 + y^2. The plane tests run in
    // double: rounded to single precision, the three points of a triangle no longer
    // lie on their own plane and true Delaunay triangles would be rejected.
    std::vector<double> z;
    try {
        z.resize(std::size_t(n));
    } catch (const std::bad_alloc&) {
        return 0;
    }
    for (int i = 0; i < n; ++i) {
        const CVector& p = m_point[std::size_t(i)];
        z[std::size_t(i)] = p.x * p.x + p.y * p.y;
    }

    for (int i = 0; i < n - 2; ++i) {
        const CVector& pi_ = m_point[std::size_t(i)];
        const double zi = z[std::size_t(i)];
        for (int j = i + 1; j < n; ++j) {
            const CVector& pj = m_point[std::size_t(j)];
            const double zj = z[std::size_t(j)];
            for (int k = i + 1; k < n; ++k) {
                if (j == k)
                    continue;
                const CVector& pk = m_point[std::size_t(k)];
                const double zk = z[std::size_t(k)];
                // Normal of the plane through the three lifted points.
                const double xn = (pj.y - pi_.y) * (zk - zi) - (pk.y - pi_.y) * (zj - zi);
                const double yn = (pk.x - pi_.x) * (zj - zi) - (pj.x - pi_.x) * (zk - zi);
                const double zn = (pj.x - pi_.x) * (pk.y - pi_.y) - (pk.x - pi_.x) * (pj.y - pi_.y);
                if (!(zn < 0))
                    continue;  // only clockwise triples, so each triangle comes once
                // No lifted point may lie below the plane: that point would be inside
                // the triangle's circumcircle. The triangle's own corners lie on it.
                bool empty = true;
                for (int m = 0; m < n && empty; ++m) {
                    if (m == i || m == j || m == k)
                        continue;
                    const CVector& pm = m_point[std::size_t(m)];
                    const double side =
                        (pm.x - pi_.x) * xn + (pm.y - pi_.y) * yn + (z[std::size_t(m)] - zi) * zn;
                    empty = side <= 0;
                }
                if (!empty)
                    continue;
                for (const CVector* p : {&pi_, &pj, &pk}) {
                    if (!appendTri(TriPoly->m_point, count, *p)) {
                        TriPoly->m_n = count;
                        TriPoly->SetSize(count);
                        return 0;
                    }
                }
            }
        }
    }
    TriPoly->m_n = count;
    TriPoly->SetSize(count);
    return 1;
}
