#pragma once

// LU decomposition by Crout's method with partial pivoting, for systems of at most three unknowns.
// Matrices and vectors use 1-based indices 1..n; row and column 0 are not used.
using LuMatrix = double[4][4];

// Replaces a by its LU decomposition; pivots[1..n] receive the row permutation, parity +1 or -1.
// Raises "singular matrix" for a row of zeros; a zero pivot becomes 1e-20.
void LuDecompose(LuMatrix &a, int n, int pivots[4], double &parity);

// Solves a x = b in place of b, a and pivots as LuDecompose left them.
void LuBackSubstitute(const LuMatrix &a, int n, const int pivots[4], double b[4]);
