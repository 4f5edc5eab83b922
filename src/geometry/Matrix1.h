// Dense linear algebra on caller-owned arrays of doubles: the linear-system
// solver used to invert the view matrices and to interpolate curves, in-place
// transposes of point and number grids, and points times a 4 x 4 matrix.
#pragma once

#include "geometry/Vector.h"
#include "platform/Types.h"

#include <array>
#include <vector>

// A toolbox, not a matrix: no matrix data lives in the object. A matrix is a
// flat row-major array whose extent is given by its LAST row index r and LAST
// column index s, so entry (i, j) sits at i * (s + 1) + j. Index ranges are
// inclusive at both ends.
class CMatrix {
public:
    CMatrix();
    virtual ~CMatrix();

    // Solves N x = D. N has last row index n and last column index m (row
    // length m + 1) and is left unchanged; D holds the right-hand side 0..n on
    // entry and the solution on return. A singular system is not reported:
    // the unknowns beyond the pseudo-rank come back as 0.
    void LUG(double* D, double* N, int m, int n, int p);

    // Gauss-Jordan elimination with complete pivoting on the augmented matrix C
    // (last indices r, s): coefficients in rows 0..m, columns 0..n, right-hand
    // sides in columns n + 1..s, row r is the column-index row. Afterwards each
    // right-hand-side column holds its solution. Elimination stops at the first
    // pivot not larger than its propagated error estimate (seeded with relative
    // accuracy eps); returns the number of pivots taken, the pseudo-rank.
    // p and opt are accepted and have no effect.
    int matalg(double* C, int r, int s, int m, int n, int p, int opt, double eps);

    // Entry of largest magnitude in rows i1..i2, columns j1..j2:
    // { value, column, row }.
    std::array<double, 3> searchmat(double* C, int r, int s, int i1, int j1, int i2, int j2);
    // Swap rows i and j over columns k..l; -1 (and no change) when i == j.
    int switchrow(double* C, int r, int s, int i, int j, int k, int l);
    // Swap columns k and l over rows i..j; -1 (and no change) when k == l.
    int switchcol(double* C, int r, int s, int k, int l, int i, int j);
    // Divide row i by its diagonal entry over columns u..s; returns that pivot.
    double scale(double* C, int r, int s, int i, int u);
    // Error-estimate update for scale(); call before scale(). Returns the pivot.
    double scaler(double* C, double* R, int r, int s, int i, int u);
    // Row k -= C[k][i] * row i over columns u..s (C[k][i] cleared), only when
    // C[i][i] is exactly 1. Returns 1.
    int pivot(double* C, int r, int s, int i, int k, int u);
    // Error-estimate update for pivot(); call before pivot().
    void pivotr(double* C, double* R, int r, int s, int i, int k, int u);
    // Undo the column permutation recorded in row r: row i moves to row Cv[r][i].
    int scramble(double* Cv, int r, int s, int n);
    // Writes a q-diagonal block into rows i..i + n - j, columns j..n.
    int ident(double* C, int r, int s, int i, int j, int n, int q);

    // In-place transposes: C holds `row` rows of `col` elements and afterwards
    // `col` rows of `row` elements (old j * col + i goes to i * row + j).
    void Transpose(CVector* C, int col, int row);
    void Transpose(std::vector<CVector>& C, int col, int row);
    void Transpose(double* C, int col, int row);
    void Transpose(CPoint* C, int col, int row);
    // C holds `col` inner vectors of at least `row` points; afterwards exactly
    // `row` inner vectors of `col` points, new C[i][k] = old C[k][i].
    void Transpose(std::vector<std::vector<CVector>>& C, int col, int row);

    // Each point of v1 as a row vector (x, y, z, w) times the 4 x 4 matrix
    // whose rows are v2[0..3].
    std::vector<CVector> mult(std::vector<CVector> v1, std::vector<CVector> v2);

    // Kept for interface completeness; does nothing.
    void Inverse(double* N);

    // Error-estimate matrix of the elimination in progress; valid only during
    // matalg().
    double* R = nullptr;
};
