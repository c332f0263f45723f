/*
 * Estimates a field's power spectral density by Welch's method. The one-series overload wraps its
 * vector as a single run and defers to the run-list overload. That overload picks the segment
 * length (defaultSegment when none is given) and checks it against the runs. It then removes each
 * half-overlapping segment's mean, applies a periodic Hann window, sums each bin's squared
 * magnitude from realFft and scales the sums to a one-sided density in dB. Peaks are picked from
 * that dB curve, strongest first, at most kMaxPeaks.
 */
#include "spectrum.h"

#include <algorithm>
#include <cmath>
#include <complex>

#include "fft.h"

namespace orq {

namespace {
constexpr double kPi = 3.14159265358979323846;
}

// Doubles from 16 while the doubled segment stays at most 1024 and fits eight times into
// `samples`; 1000 samples give 16, 32, then 64 (128 would need 1024). Below 256 samples it stays
// 16, even for fewer than 16 samples, which welchSpectrum then rejects.
size_t defaultSegment(size_t samples) {
    size_t seg = 16;
    while (seg * 2 <= 1024 && seg * 2 * 8 <= samples) seg *= 2;
    return seg;
}

bool welchSpectrum(const std::vector<double>& x, double rateHz, size_t segment, Spectrum* out, std::string* error) {
    return welchSpectrum(std::vector<const std::vector<double>*>{&x}, rateHz, segment, out, error);
}

bool welchSpectrum(const std::vector<const std::vector<double>*>& runs, double rateHz, size_t segment, Spectrum* out,
                   std::string* error) {
    // `n` counts every sample and is only reported; `longest` alone chooses the default segment
    // and decides whether any segment fits.
    size_t n = 0, longest = 0;
    for (const std::vector<double>* r : runs) {
        n += r->size();
        longest = std::max(longest, r->size());
    }
    const size_t seg = segment ? segment : defaultSegment(longest);
    // Only a segment the caller gives can fail here, since the default is at least 16.
    if (seg < kMinSegment) {
        *error = "a segment of " + std::to_string(seg) + " samples is too short; it takes at least " +
                 std::to_string(kMinSegment);
        return false;
    }
    if (longest < seg) {
        *error = (runs.size() > 1 ? "the longest run without a gap holds " : "the range holds ") + std::to_string(longest) +
                 " samples, fewer than one segment of " + std::to_string(seg) +
                 "; choose a longer range or a shorter segment";
        return false;
    }
    // Written as !(rateHz > 0) so that a NaN rate is rejected too.
    if (!(rateHz > 0)) {
        *error = "no sample rate";
        return false;
    }
    std::vector<double> window(seg);
    // The window's energy, divided out in the density scale so that windowing does not lower the
    // level.
    double windowPower = 0;
    for (size_t i = 0; i < seg; ++i) {
        // The periodic Hann window, as spectral estimators use it.
        window[i] = 0.5 - 0.5 * std::cos(2 * kPi * static_cast<double>(i) / static_cast<double>(seg));
        windowPower += window[i] * window[i];
    }
    const size_t hop = seg / 2;
    const size_t bins = seg / 2 + 1;
    std::vector<double> power(bins, 0.0), buf(seg);
    std::vector<std::complex<double>> spec;
    size_t count = 0;
    for (const std::vector<double>* run : runs) {
        const std::vector<double>& x = *run;
        // Segments never run past a run's end, so trailing samples may go unused: a run of 100
        // with segment 32 and hop 16 gives starts 0, 16, 32, 48, 64, and samples 96 to 99 are
        // dropped.
        for (size_t start = 0; start + seg <= x.size(); start += hop, ++count) {
            double mean = 0;
            for (size_t i = 0; i < seg; ++i) mean += x[start + i];
            mean /= static_cast<double>(seg);
            for (size_t i = 0; i < seg; ++i) buf[i] = (x[start + i] - mean) * window[i];
            realFft(buf, &spec);
            for (size_t k = 0; k < bins; ++k) power[k] += std::norm(spec[k]);
        }
    }
    // One-sided density: every bin but DC and (for an even segment) Nyquist
    // holds the power of its negative twin too.
    const double scale = 1.0 / (rateHz * windowPower * static_cast<double>(count));
    out->rateHz = rateHz;
    out->samples = n;
    out->segment = seg;
    out->segments = count;
    out->freqHz.resize(bins);
    out->psdDb.resize(bins);
    for (size_t k = 0; k < bins; ++k) {
        // With a segment of 64 the bins are 0 to 32, and only bins 0 and 32 are not doubled.
        const bool twin = k != 0 && !(seg % 2 == 0 && k == seg / 2);
        const double p = power[k] * scale * (twin ? 2 : 1);
        // Bin spacing is rate over segment: 500 Hz with a segment of 64 gives 7.8125 Hz per bin.
        out->freqHz[k] = static_cast<double>(k) * rateHz / static_cast<double>(seg);
        // A silent field has no power at all; -300 dB stands for it.
        out->psdDb[k] = p > 1e-30 ? 10 * std::log10(p) : -300;
    }
    // Local maxima above DC (which holds what the mean removal left over).
    out->peaks.clear();
    // Strictly above the left neighbour but at least the right one, so a flat top of equal bins
    // yields only its leftmost bin; the last bin is never a peak.
    for (size_t k = 1; k + 1 < bins; ++k)
        if (out->psdDb[k] > out->psdDb[k - 1] && out->psdDb[k] >= out->psdDb[k + 1])
            out->peaks.push_back({out->freqHz[k], out->psdDb[k]});
    // The stable sort keeps peaks of equal level in rising frequency.
    std::stable_sort(out->peaks.begin(), out->peaks.end(),
                     [](const SpectrumPeak& a, const SpectrumPeak& b) { return a.db > b.db; });
    if (out->peaks.size() > kMaxPeaks) out->peaks.resize(kMaxPeaks);
    return true;
}

}  // namespace orq
