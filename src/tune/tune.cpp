/*
 * Connects collected field samples to the analyses and writes their results as CSV text.
 * analyseSpectrum and analyseStep first cut each field into evenly spaced runs with evenRuns. They
 * then hand those runs, or the overlapping stretches of two fields' runs, to welchSpectrum or
 * stepResponse. spectrumCsv and stepCsv turn the finished results into rows.
 */
#include "tune.h"

#include <cmath>
#include <cstdio>
#include <map>

#include "decimal_text.h"

namespace orq {

bool analyseSpectrum(const FieldSamples& samples, double knownRate, size_t segment, Spectrum* out,
                     std::string* error) {
    std::vector<EvenSeries> runs;
    if (!evenRuns(samples, knownRate, &runs, error)) return false;
    std::vector<const std::vector<double>*> values;
    for (const EvenSeries& r : runs) values.push_back(&r.value);
    // All runs share one fitted rate, so the first run's rate stands for all of them.
    return welchSpectrum(values, runs.front().rateHz, segment, out, error);
}

bool analyseStep(const FieldSamples& input, const FieldSamples& response, double knownRate, const StepOptions& opt,
                 StepResult* out, std::string* error) {
    std::vector<EvenSeries> in, resp;
    // The error comes from whichever field fails first; once the input fails, the response is not
    // examined.
    if (!evenRuns(input, knownRate, &in, error) || !evenRuns(response, knownRate, &resp, error)) return false;
    // Every stretch where a run of each field overlaps is a piece of its own.
    std::vector<StepPiece> pieces;
    // Every pairing of a response run with an input run is aligned. Pairs that do not overlap give
    // fewer than two samples and are dropped.
    for (const EvenSeries& o : resp)
        for (const EvenSeries& i : in) {
            StepPiece p;
            alignForStep(i.value, i.rateHz, i.start, o.value, o.rateHz, o.start, &p.input, &p.output);
            if (p.output.size() >= 2) pieces.push_back(std::move(p));
        }
    // alignForStep put both fields on the response's grid, so the response's rate is the pieces'
    // rate.
    return stepResponse(pieces, resp.front().rateHz, opt, out, error);
}

std::string spectrumCsv(const std::vector<std::pair<std::string, Spectrum>>& spectra) {
    // Rows by frequency, in millihertz so that equal bins meet exactly.
    std::map<long long, std::vector<std::string>> rows;
    for (size_t c = 0; c < spectra.size(); ++c) {
        const Spectrum& s = spectra[c].second;
        for (size_t k = 0; k < s.freqHz.size(); ++k) {
            // 7.8125 Hz becomes key 7813; the map also yields rows in rising frequency.
            auto& row = rows[std::llround(s.freqHz[k] * 1000)];
            // Each row gets one cell per spectrum, left empty where that spectrum has no bin at
            // this frequency.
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
    // Relies on tMs and step being the same length, as stepResponse fills them.
    for (size_t i = 0; i < step.step.size(); ++i) out += decimalText(step.tMs[i], 3) + "," + decimalText(step.step[i], 5) + "\n";
    return out;
}

}  // namespace orq
