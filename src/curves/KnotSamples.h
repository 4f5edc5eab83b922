// CKnotSamples: the samples of a curve computed again from its knots and control
// points, for a curve's mesh to hold instead of the samples themselves (a circle's
// 150 samples are 4.8 KB; what they are computed from, about a tenth of that). It
// shares the curve's control points (a change of the curve's points takes a block of
// their own, see CPointList) and keeps a copy of the knots in the same block as
// itself, so that a later change of the curve (which rebuilds the mesh) cannot change
// the points a mesh already holds.
#pragma once

#include "geometry/PointList.h"
#include "geometry/Vector.h"
#include "mesh/ChainStore.h"

#include <cstddef>
#include <vector>

class CKnotSamples final : public CChainSource {
public:
    // The count samples of the curve of degree deg through the first ncp points of cp
    // over the knots kn, at the parameters running evenly over the knot range with both
    // ends exact: what CBezier's rebuild samples.
    static CKnotSamples* make(int deg, const CPointList& cp, int ncp, const std::vector<double>& kn, int count);
    void fill(CVector* out, std::size_t n) const override;
    // Two points on each knot span and its ends, at least nine.
    std::size_t fewestPoints(std::size_t n) const override;
    bool fillAt(const uint32_t* at, std::size_t m, std::size_t n, CVector* out) const override;
    // The sample parameters of the rebuild: count of them evenly from kn[deg] to
    // kn[ncp], the last exactly kn[ncp].
    static void parameters(int deg, int ncp, const std::vector<double>& kn, int count, double* out);

    // The block make allocated goes with the source.
    static void operator delete(void* p) { ::operator delete(p); }

private:
    CKnotSamples(const CPointList& cp, int deg, int ncp, int knots, int count)
        : m_cp(cp), m_deg(deg), m_ncp(ncp), m_knots(knots), m_count(count)
    {
    }
    const double* knots() const { return reinterpret_cast<const double*>(this + 1); }
    static std::size_t blockBytes(int knots) { return sizeof(CKnotSamples) + std::size_t(knots) * sizeof(double); }

    CPointList m_cp;  // the curve's control points as they were when made
    int m_deg;
    int m_ncp;    // control points the evaluation reads
    int m_knots;  // knots that follow the object
    int m_count;
};
