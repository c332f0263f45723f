// Where the noise is: the power spectral density of a field by Welch's
// method (Hann window, half-overlapping segments, each segment's mean
// removed, averaged periodograms scaled as a density), in dB, with its
// largest local maxima.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace orq {

struct SpectrumPeak {
    double hz;
    double db;
};

struct Spectrum {
    double rateHz = 0;
    size_t samples = 0;
    size_t segment = 0;
    size_t segments = 0;  // how many were averaged
    std::vector<double> freqHz;
    std::vector<double> psdDb;  // 10·log10 of (field units)² per Hz
    std::vector<SpectrumPeak> peaks;  // strongest first
};

// The segment a range of `samples` gets when the user leaves it: a power
// of two giving about fifteen averaged segments, from 16 to 1024 samples.
size_t defaultSegment(size_t samples);

constexpr size_t kMinSegment = 8;
constexpr size_t kMaxPeaks = 10;

// `segment` 0 takes defaultSegment(). False with the reason when the range
// holds fewer samples than one segment or the segment is too short.
bool welchSpectrum(const std::vector<double>& x, double rateHz, size_t segment, Spectrum* out, std::string* error);
// The same over runs of samples with gaps between them: segments lie within
// a run, never across a gap; the segment a user leaves is chosen from the
// longest run.
bool welchSpectrum(const std::vector<const std::vector<double>*>& runs, double rateHz, size_t segment, Spectrum* out,
                   std::string* error);

}  // namespace orq
