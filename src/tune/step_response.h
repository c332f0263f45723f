// How the craft answers a stick step, estimated from flight data: in
// overlapping windows the impulse response from the setpoint to the
// response is the cross-spectrum over the setpoint's power spectrum (with a
// small regularisation against division by bands the setpoint never
// excited), integrated to a step; the steps of the windows where the
// setpoint moved enough are averaged and normalised to their settled value.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace orq {

struct StepOptions {
    double windowSeconds = 4;    // each window's length (halves overlap)
    double lengthSeconds = 1;    // how much of the response is estimated
    // A window is used when its setpoint moves by this share of the whole
    // range's movement (peak to peak).
    double minMove = 0.1;
    double regularisation = 1e-3; // of the window's mean input power
};

struct StepResult {
    double rateHz = 0;
    int windows = 0;        // windows used
    double riseMs = 0;      // 10 % to 90 % of the settled value
    double overshootPct = 0;
    double settleMs = 0;    // from the step until it stays within ±5 %
    double delayMs = 0;     // from the step to half the settled value
    std::vector<double> tMs, step;
};

// `input` and `output` sampled together at `rateHz`. False with the reason
// when the range is shorter than a window or the input never moved enough.
bool stepResponse(const std::vector<double>& input, const std::vector<double>& output, double rateHz,
                  const StepOptions& opt, StepResult* out, std::string* error);
// The same over pieces with gaps between them: windows lie within a piece.
struct StepPiece {
    std::vector<double> input, output;
};
bool stepResponse(const std::vector<StepPiece>& pieces, double rateHz, const StepOptions& opt, StepResult* out,
                  std::string* error);

// The step's figures (rise, overshoot, settling, delay) from a normalised
// step sampled at `rateHz`; crossings are interpolated between samples.
void stepFigures(const std::vector<double>& step, double rateHz, StepResult* out);

// Two fields sampled on one grid: the response's own samples, and for each
// the setpoint's sample nearest in time, never a blend of two (a stick moves
// in steps, which interpolation would smear into ramps). Nearest rather
// than the last before: two kinds of frame sent together arrive with their
// fitted clocks a hair apart either way, and the last-before rule would then
// shift the setpoint by a whole sample half the time.
// `inStart`/`outStart` are the first samples' times, in seconds.
void alignForStep(const std::vector<double>& in, double inRate, double inStart, const std::vector<double>& out,
                  double outRate, double outStart, std::vector<double>* inAligned, std::vector<double>* outAligned);

}  // namespace orq
