// CKnotSamples: the samples of a curve computed again from its knots and control
// points, for a curve's mesh to hold instead of the samples themselves (a circle's
// 150 samples are 4.8 KB; what they are computed from, about a tenth of that). It
// shares the curve's control points (a change of the curve's points takes a block of
// their own, see CPointList) and keeps a copy of the knots that never changes, so that
// a later change of the curve (which rebuilds the mesh) cannot change the points a
// mesh already holds. Sources made one after another on a thread from knots of the
// same bits (the copies of a block's circle in every placement of it) share one such
// copy.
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

    ~CKnotSamples() override;
    // Sources come from the pool of exact sizes (a placed circle holds one each).
    static void* operator new(std::size_t bytes);
    static void operator delete(void* p, std::size_t bytes) noexcept;
    // Whether this source and other read one copy of the knots (for the tests).
    bool sharesKnotsWith(const CKnotSamples& other) const { return m_knots == other.m_knots; }
    // What the samples are computed from: the degree, the control points (the first
    // controlCount() of them are read), the sample count and the knots.
    int degree() const { return m_deg; }
    const CPointList& controlPoints() const { return m_cp; }
    int controlCount() const { return m_ncp; }
    int sampleCount() const { return m_count; }
    // Whether the knots are kn, bit for bit.
    bool knotsAre(const std::vector<double>& kn) const;

    // A copy of a knot vector that never changes, held by the sources that read it:
    // the count, then the knots, in one block.
    struct Knots;

private:
    CKnotSamples(const CPointList& cp, int deg, int ncp, const Knots* knots, int count)
        : m_cp(cp), m_knots(knots), m_deg(deg), m_ncp(ncp), m_count(count)
    {
    }
    const double* knots() const;
    int knotCount() const;

    CPointList m_cp;        // the curve's control points as they were when made
    const Knots* m_knots;   // held
    int m_deg;
    int m_ncp;    // control points the evaluation reads
    int m_count;
};
