// A square matrix whose entries lie on a band about the diagonal, and its solution by
// Gaussian elimination with row exchanges. Curve interpolation builds such systems
// (each point meets only the few basis functions around it), so a system of n
// unknowns takes time and memory in proportion to n instead of n² and n³.
#pragma once

#include <vector>

class CBandMatrix {
public:
    // The zero matrix of order n whose entry (i, j) may be set for
    // i - lower <= j <= i + upper.
    CBandMatrix(int n, int lower, int upper);

    int order() const { return m_n; }
    // Entry (i, j) inside the band given at construction.
    void set(int i, int j, double value);
    // Entry (i, j); 0 off the band.
    double get(int i, int j) const;
    // Whether (i, j) lies inside the band given at construction.
    bool inBand(int i, int j) const { return j >= i - m_lower && j <= i + m_upper && i >= 0 && j >= 0 && i < m_n && j < m_n; }

    // Factors the matrix in place (partial pivoting: in each column the row of largest
    // magnitude becomes the pivot row). False when a pivot is zero or not finite: the
    // matrix is singular (or holds no numbers) and solve must not be called.
    bool factor();
    // After factor: b holds the right-hand side on entry and the solution on return.
    void solve(double* b) const;

private:
    // Row i keeps the columns i - lower .. i + upper + lower: row exchanges move up to
    // `lower` further entries of a lower row into it.
    double& cell(int i, int j) { return m_rows[static_cast<std::size_t>(i) * m_width + (j - i + m_lower)]; }
    double cell(int i, int j) const { return m_rows[static_cast<std::size_t>(i) * m_width + (j - i + m_lower)]; }
    int lastColumn(int i) const { return i + m_upper + m_lower < m_n ? i + m_upper + m_lower : m_n - 1; }

    int m_n;
    int m_lower;
    int m_upper;
    int m_width;
    std::vector<double> m_rows;
    std::vector<double> m_factors;  // the multipliers of column k at k * lower
    std::vector<int> m_pivot;       // the row exchanged with row k at step k
};
