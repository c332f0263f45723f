// Real-to-complex transforms through FFTW, safe to use from several threads:
// FFTW's planner is not, so plans are made and destroyed under one lock and
// kept per size (executing a plan on other arrays is thread-safe).
#pragma once

#include <complex>
#include <cstddef>
#include <vector>

namespace orq {

// The n/2+1 coefficients of the transform of the n real values in `in`.
void realFft(const std::vector<double>& in, std::vector<std::complex<double>>* out);
// The n real values whose transform is `in` (n/2+1 coefficients), scaled by
// 1/n so that it inverts realFft.
void inverseRealFft(const std::vector<std::complex<double>>& in, size_t n, std::vector<double>* out);

}  // namespace orq
