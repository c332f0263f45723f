#include "tune.h"

#include <cmath>
#include <cstdio>
#include <map>

#include "decimal_text.h"

namespace orq {

bool analyseSpectrum(const FieldSamples& samples, double knownRate, size_t segment, Spectrum* out,
                     std::string* error) {
    EvenSeries even;
    return evenSeries(samples, knownRate, &even, error) && welchSpectrum(even.value, even.rateHz, segment, out, error);
}

bool analyseStep(const FieldSamples& input, const FieldSamples& response, double knownRate, const StepOptions& opt,
                 StepResult* out, std::string* error) {
    EvenSeries in, resp;
    if (!evenSeries(input, knownRate, &in, error) || !evenSeries(response, knownRate, &resp, error)) return false;
    std::vector<double> a, b;
    alignForStep(in.value, in.rateHz, in.start, resp.value, resp.rateHz, resp.start, &a, &b);
    return stepResponse(a, b, resp.rateHz, opt, out, error);
}

std::string spectrumCsv(const std::vector<std::pair<std::string, Spectrum>>& spectra) {
    // Rows by frequency, in millihertz so that equal bins meet exactly.
    std::map<long long, std::vector<std::string>> rows;
    for (size_t c = 0; c < spectra.size(); ++c) {
        const Spectrum& s = spectra[c].second;
        for (size_t k = 0; k < s.freqHz.size(); ++k) {
            auto& row = rows[std::llround(s.freqHz[k] * 1000)];
            row.resize(spectra.size());
            row[c] = decimalText(s.psdDb[k], 3);
        }
    }
    std::string out = "freq_hz";
    for (const auto& s : spectra) out += "," + s.first + "_db";
    out += "\n";
    for (const auto& [mhz, cells] : rows) {
        out += decimalText(static_cast<double>(mhz) / 1000, 3);
        for (size_t c = 0; c < spectra.size(); ++c) out += "," + (c < cells.size() ? cells[c] : std::string());
        out += "\n";
    }
    return out;
}

std::string stepCsv(const StepResult& step) {
    std::string out = "t_ms,step\n";
    for (size_t i = 0; i < step.step.size(); ++i) out += decimalText(step.tMs[i], 3) + "," + decimalText(step.step[i], 5) + "\n";
    return out;
}

}  // namespace orq
