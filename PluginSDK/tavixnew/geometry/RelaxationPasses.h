// The points of the relaxation as three arrays, and the AVX unit's two entry points
// (RelaxationAvx.cpp, compiled with -mavx). Call those only where ProcessorRunsAvx() (Relaxation.h)
// says the processor and the system run AVX.
#pragma once

#include <cstdint>

struct RelaxPoints {
  double* x;
  double* y;
  double* z;
};

// The terms 1 / distance of rows [rowBegin, rowEnd), summed in any order; with `lengths` the
// distances stored in the row-major triangle of pairs.
double AvxEnergyRows(const RelaxPoints& p, int32_t n, int32_t rowBegin, int32_t rowEnd, double* lengths);
// The forces of rows [rowBegin, rowEnd), each its own sum in the plain order.
void AvxForceRows(const RelaxPoints& p, int32_t n, int32_t rowBegin, int32_t rowEnd, const double* lengths,
                  const RelaxPoints& f);
