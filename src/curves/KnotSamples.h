// CKnotSamples: the samples of a curve computed again from its knots and control
// points, for a curve's mesh to hold instead of the samples themselves (a circle's
// 150 samples are 4.8 KB; what they are computed from, about a tenth of that). It
// keeps its own copy of what it computes from, so that a later change of the curve
// (which rebuilds the mesh) cannot change the points a mesh already holds.
#pragma once

#include "geometry/Vector.h"
#include "mesh/ChainStore.h"

#include <vector>

class CKnotSamples final : public CChainSource {
public:
    // The count samples of the curve of degree deg through the first ncp points of cp
    // over the knots kn, at the parameters running evenly over the knot range with both
    // ends exact: what CBezier's rebuild samples.
    CKnotSamples(int deg, const std::vector<CVector>& cp, int ncp, const std::vector<double>& kn, int count);
    void fill(CVector* out, std::size_t n) const override;
    std::size_t heldBytes() const override;
    // The sample parameters of the rebuild: count of them evenly from kn[deg] to
    // kn[ncp], the last exactly kn[ncp].
    static void parameters(int deg, int ncp, const std::vector<double>& kn, int count, double* out);

private:
    int m_deg;
    int m_ncp;
    int m_count;
    mutable std::vector<CVector> m_cp;  // the evaluation takes them by reference
    mutable std::vector<double> m_kn;
};
