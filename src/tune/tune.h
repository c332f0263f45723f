// The two analyses from collected samples to their answers, and the answers
// as files: what the page and `orq tune` both do.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "field_series.h"
#include "spectrum.h"
#include "step_response.h"

namespace orq {

// `knownRate` > 0: the samples are that far apart (raw bytes); otherwise the
// rate is fitted to their arrival times.
bool analyseSpectrum(const FieldSamples& samples, double knownRate, size_t segment, Spectrum* out,
                     std::string* error);
bool analyseStep(const FieldSamples& input, const FieldSamples& response, double knownRate, const StepOptions& opt,
                 StepResult* out, std::string* error);

// "freq_hz" and one "<field>_db" column per spectrum; spectra of different
// rates or segments share the rows where their frequencies agree and leave
// the others empty.
std::string spectrumCsv(const std::vector<std::pair<std::string, Spectrum>>& spectra);
// "t_ms,step".
std::string stepCsv(const StepResult& step);

}  // namespace orq
