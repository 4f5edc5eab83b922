// CLegacyCurve: the older drawing and point routines of the curve figure, kept
// beside it so that the curve library links without them. It works on a CBezier it
// does not own (the figure's members are read and changed as each routine says) and
// keeps the state of its erasing rubber bands: the samples and pixels drawn last and
// the point count they were drawn for. Several routines draw in NOT-XOR so that the
// next call, or erasePrevious, takes the last curve off the screen again.
//
// The sample routines are pure and return the points a drawing routine draws, so the
// evaluation can be checked apart from the pixels.
#pragma once

#include "curves/Bezier.h"
#include "platform/Types.h"

#include <vector>

class CDC;

class CLegacyCurve {
public:
    explicit CLegacyCurve(CBezier& curve) : b(curve) {}

    // ---- samples -------------------------------------------------------------------------
    // The parameter list of n steps: n + 1 values i / n from 0 to 1 (n >= 1).
    static std::vector<double> uniformParams(int n);
    // Cubic Hermite segment p1 -> p2 with end tangents p1p, p2p in x and y: 11 samples
    // at t = 0, 0.1, ... while t < 1 (t accumulated, the last just below 1).
    static std::vector<CVector> hermiteSamples(CVector p1, CVector p2, CVector p1p, CVector p2p);
    // Cubic Bernstein segment of p1..p4 in x and y: 21 samples at t = 0, 0.05, ...
    // while t < 1.05 (the last just above 1).
    static std::vector<CVector> bernsteinSamples(CVector p1, CVector p2, CVector p3, CVector p4);
    // Neville's scheme through pts at the nodes i / (count - 1): n samples at t / n,
    // t = 0 .. n - 1. Nodes closer than 0.001 give the intermediate point (0, 0). One
    // point is taken whole; none gives no samples.
    static std::vector<CVector> lagrangeSamples(const std::vector<CVector>& pts, int n);
    // De Casteljau on Uv[0..deg]: n + 1 samples at t / n. Degree 0 takes Uv[0] whole.
    static std::vector<CVector> bezierSamples(const CVector* Uv, int deg, int n);
    // Span i of the degree-p B-spline of knots U and control points C by de Boor,
    // evaluated at t / n for t = 0 .. n - 1 (the span's polynomial over all of [0, 1)).
    // Empty when U or C cannot carry span i.
    static std::vector<CVector> splineSpanSamples(const std::vector<double>& U, const std::vector<CVector>& C,
                                                  int i, int p, int n);

    // ---- drawing onto a device context ---------------------------------------------------
    // The Hermite segment: move to p1's pixel, lines to the raw (truncated) positions.
    void computeHermite(CDC* hdc, CVector p1, CVector p2, CVector p1p, CVector p2p);
    // The Lagrange curve through ContP, 500 samples, NOT-XOR, erasing the last curve.
    void computeLagrange(CDC* hdc);
    // The Bezier curve of degree deg on Uv[0..deg]; erases the last curve (in NOT-XOR)
    // when the point count has not changed since it was drawn.
    void computeBezier(CDC* hdc, const CVector* Uv);
    // The next piece of the chain of Bezier pieces built from ContP.
    void computePieceBezier(CDC* hdc);
    // Span i of the B-spline (knots U, control points C); the last curve is drawn again
    // in the context's current raster mode first.
    void computeSpline(CDC* hdc, const std::vector<double>& U, std::vector<CVector> C, int i);
    // Every span of the B-spline of degree count - 2 with ContP as control points.
    void computePieceSpline(CDC* hdc);
    // The cubic Bernstein segment: move to p1's pixel, lines to the raw positions.
    void computeBspline(CDC* hdc, CVector p1, CVector p2, CVector p3, CVector p4);
    // The interpolating cubic B-spline of ContP as a NOT-XOR rubber band with the
    // figure's pen. The three points are not used.
    void IDrawD1BSpline(CDC* hdc, CVector p1, CVector p2, CVector p3);
    // The NURBS curve of ContP and Kn as a polyline with the figure's pen; the sample
    // count is the point count of the flattened Bezier path of ContP's pixels. Nothing
    // is drawn when that path has no points or the knots cannot carry the curve.
    void DrawNURBS(CDC* hdc);
    // Takes the curve drawn last by the erasing routines off the screen (NOT-XOR).
    void erasePrevious(CDC* hdc);

    // ---- point operations ----------------------------------------------------------------
    // Index of the first of the N sample segments with point less than 5.0 from its
    // line and no farther from its midpoint than half its length; -1 when none.
    int PtonSpline(CVector point);
    // Splits the curve at the sample segment under point: the part before it comes back
    // as a new curve (the caller owns it), this curve keeps the part after. Null, and
    // the curve unchanged, when point lies on no segment.
    CBezier* breakcurve(CVector point);
    // A translated copy (the caller owns it).
    CFigure* translatep(CVector prevpos, CVector postpos);
    // Kn resized to ncp + deg + 2 entries (new entries 0), and a copy of it.
    std::vector<double> getKn();
    // CP resized to ncp + 1 entries, and a copy of it.
    std::vector<CVector> getCP();
    // menusel := menu and the construction state L3.
    void setMenuSelect(bool menu);
    // Snaps v to the curve's start or end (within 20.0 along the work-plane axes, the
    // deeper one when both) or onto the curve at its last picked sample; false and v
    // unchanged otherwise.
    bool fsnap(CVector& v, CDC* hdc);

    // ---- state of the erasing routines ---------------------------------------------------
    std::vector<CVector> CPprev;   // samples of the last computeLagrange/Bezier/Spline curve
    std::vector<CPoint> Pprev;     // pixels of the last IDrawD1BSpline band
    int lkp = 0;                   // ncp when a routine last drew

private:
    // Lines through the pixels of pts (move to the first).
    static void drawPixels(CDC* hdc, const std::vector<CVector>& pts);
    // Erases (redraws) CPprev when fPrevB, draws samples, records them.
    void drawRecorded(CDC* hdc, std::vector<CVector> samples);

    CBezier& b;
};
