// CKnotSamples: the samples of a curve computed again from its knots and control
// points, for a curve's mesh to hold instead of the samples themselves (a circle's
// 150 samples are 4.8 KB; what they are computed from, about a tenth of that). It
// keeps its own copy of what it computes from, in the same block as itself, so that
// a later change of the curve (which rebuilds the mesh) cannot change the points a
// mesh already holds.
#pragma once

#include "geometry/Vector.h"
#include "mesh/ChainStore.h"

#include <cstddef>
#include <vector>

class CKnotSamples final : public CChainSource {
public:
    // The count samples of the curve of degree deg through the first ncp points of cp
    // over the knots kn, at the parameters running evenly over the knot range with both
    // ends exact: what CBezier's rebuild samples.
    static CKnotSamples* make(int deg, const std::vector<CVector>& cp, int ncp, const std::vector<double>& kn,
                              int count);
    void fill(CVector* out, std::size_t n) const override;
    // The sample parameters of the rebuild: count of them evenly from kn[deg] to
    // kn[ncp], the last exactly kn[ncp].
    static void parameters(int deg, int ncp, const std::vector<double>& kn, int count, double* out);

    // The block make allocated goes with the source.
    static void operator delete(void* p) { ::operator delete(p); }

private:
    CKnotSamples(int deg, int ncp, int knots, int count) : m_deg(deg), m_ncp(ncp), m_knots(knots), m_count(count) {}
    const CVector* points() const { return reinterpret_cast<const CVector*>(this + 1); }
    const double* knots() const { return reinterpret_cast<const double*>(points() + m_ncp); }
    static std::size_t blockBytes(int ncp, int knots)
    {
        return sizeof(CKnotSamples) + std::size_t(ncp) * sizeof(CVector) + std::size_t(knots) * sizeof(double);
    }

    int m_deg;
    int m_ncp;    // control points that follow the object
    int m_knots;  // knots that follow them
    int m_count;
};
