// The older knot, parameter and degree routines of the curve figure: multiple knot
// insertion with and without control points, refinement to a finer knot vector,
// curve points by repeated insertion, knot vectors by averaging, chord-length
// parameters, interpolation into point lists and degree elevation. Pure: everything
// arrives as arguments. A curve of degree p with control points P[0..n] (n the last
// index) has the knots U[0..n + p + 1]. Lists grow to the size they need; a ratio
// whose knot span is empty is taken as 0.
#pragma once

#include "geometry/Vector.h"

#include <vector>

namespace legacy {

// Inserts t h times into U and P (P[0..n] becomes P[0..n + h], weights kept, the
// arithmetic homogeneous). Nothing changes when t lies in no span of U, h < 1, or t
// would exceed multiplicity p + 1. Answers whether it inserted.
bool insertknot(double t, int h, int p, std::vector<double>& U, std::vector<CVector>& P, int n);
// Inserts t h times into U only, after the first knot equal to t or into the span
// that holds it; nothing changes when t lies outside every span.
void insertknotU(double t, int h, int p, std::vector<double>& U, int n);
// The control points P[0..m] over the finer knots T (B refined: every knot of B is in
// T at least as often) of the degree-p curve P[0..n] over B. False, with P unchanged,
// when T does not refine B.
bool Oslo(int p, const std::vector<double>& B, const std::vector<double>& T, std::vector<CVector>& P, int n,
          int m);
// The point at t of the non-rational curve by repeated insertion (x, y and z); the
// point of the screen pixel (-1, -1) where t reaches multiplicity p or lies outside.
CVector insert_Boor(double t, int p, const std::vector<double>& U, const std::vector<CVector>& P, int n);
// n + p + 2 knots: p + 1 times min, j / (n + p + 1) for j = p + 1 .. n, p + 1 times 1.
std::vector<double> Knot_UniverSp(double min, double maxu, int n, int p);
// Chord parameters of point[0..n] on [min, max] from the summed |dx| and |dy|; points
// that do not move give uniform parameters.
std::vector<double> Para_chord(double min, double max, const std::vector<CVector>& point, int n);
// Chord parameters from the lengths along the work-plane axes, into T[0..n], scaled
// to [min, max]; no length at all gives uniform parameters.
void Para_chord(double min, double max, const std::vector<CVector>& point, int n, std::vector<double>& T);
// The averaged knots of n + p + 2 entries from the parameters T (p + 1 zeros, the
// averages of p consecutive parameters, p + 1 ones) into Kn; answers their n + 1
// Greville abscissae. p < 1 or too few parameters: Kn and the answer empty.
std::vector<double> Grev_knot1(int n, int p, const std::vector<double>& T, std::vector<double>& Kn);
// The same knot vector into U (U empty on the same refusals).
void Knot_deBoor(int n, int p, const std::vector<double>& T, std::vector<double>& U);
// Control points P[0..n] of the degree-p curve on U through point[0..n] at the
// parameters T[p .. p + n] (x, y and z; weights kept). False, P unchanged, when the
// system is singular or the lists are short.
bool INT_curveI(const std::vector<CVector>& point, int n, int p, const std::vector<double>& U,
                const std::vector<double>& T, std::vector<CVector>& P);
// Raises the degree of the non-rational curve (ncp0 last index, deg0, knots V,
// points CP0) by one without changing it: Bezier segments, each elevated, joined with
// every interior knot at multiplicity deg0 + 1. ncp0, deg0, V and P0 take the result.
// False, nothing changed, when the knots cannot carry the curve.
bool degel(int& ncp0, int& deg0, std::vector<double>& V, const std::vector<CVector>& CP0, std::vector<CVector>& P0);
// The same for a rational curve P[0..n] (degree p, knots V): the weighted coordinates
// and the weights are raised apart, so the curve and its weights are kept. n, p, V
// and P take the result; false, nothing changed, as for degel.
bool degelWeighted(int& n, int& p, std::vector<double>& V, std::vector<CVector>& P);

}  // namespace legacy
