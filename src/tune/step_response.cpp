/*
 * Turns a setpoint and its response into a normalised step response and its timing figures.
 * alignForStep first puts both fields on the response's sample grid. stepResponse then differences
 * each piece and slides half-overlapping tapered windows over it. In each window where the
 * setpoint moved enough, it estimates the transfer function by regularised spectral division,
 * inverts that to an impulse response and integrates it into a step, summing the steps. The sum is
 * normalised on its settled tail and handed to stepFigures, which reads the figures off it with
 * firstCrossing's interpolated crossings.
 */
#include "step_response.h"

#include <algorithm>
#include <cmath>
#include <complex>

#include "fft.h"

namespace orq {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The time at which `s` first reaches `level` (interpolated), or -1.
double firstCrossing(const std::vector<double>& s, double level, double dt) {
    // Starts at 1 because each crossing is interpolated from the sample before; a series at the
    // level from its first sample reports time 0, since the clamp stops the fraction going
    // negative.
    for (size_t i = 1; i < s.size(); ++i)
        if (s[i] >= level) {
            const double a = s[i - 1], b = s[i];
            // A flat or falling pair puts the crossing on the earlier sample; otherwise a=0.4,
            // b=0.8, level 0.5 gives frac 0.25.
            const double frac = b > a ? (level - a) / (b - a) : 0;
            return (static_cast<double>(i - 1) + std::clamp(frac, 0.0, 1.0)) * dt;
        }
    return -1;
}

}  // namespace

void stepFigures(const std::vector<double>& step, double rateHz, StepResult* out) {
    const double dt = 1.0 / rateHz;
    const double t10 = firstCrossing(step, 0.1, dt), t50 = firstCrossing(step, 0.5, dt),
                 t90 = firstCrossing(step, 0.9, dt);
    // -1 marks a figure whose level is never reached. At 1000 Hz, t10 at 2.5 samples and t90 at 10
    // give a rise of 7.5 ms.
    out->riseMs = t10 >= 0 && t90 >= 0 ? (t90 - t10) * 1000 : -1;
    out->delayMs = t50 >= 0 ? t50 * 1000 : -1;
    double peak = 0;
    for (double v : step) peak = std::max(peak, v);
    // `peak` starts at 0, so a step that never exceeds 1 has 0 % overshoot; a peak of 1.12 gives
    // 12 %.
    out->overshootPct = std::max(0.0, (peak - 1) * 100);
    // The last moment outside the band: the crossing back into it.
    out->settleMs = 0;
    // Walks backwards for the latest sample outside ±0.05 of 1. It interpolates from there to the
    // next sample onto the band edge on that side; when no such sample is found, settleMs stays 0.
    for (size_t i = step.size(); i-- > 1;) {
        if (std::fabs(step[i - 1] - 1) > 0.05) {
            const double a = step[i - 1] - 1, b = step[i] - 1;
            const double edge = a > 0 ? 0.05 : -0.05;
            // With a=0.08 and b=0.02 the edge is 0.05 and frac is 0.5; equal values give frac 1,
            // the next sample's time.
            const double frac = b != a ? (edge - a) / (b - a) : 1;
            out->settleMs = (static_cast<double>(i - 1) + std::clamp(frac, 0.0, 1.0)) * dt * 1000;
            break;
        }
    }
}

void alignForStep(const std::vector<double>& in, double inRate, double inStart, const std::vector<double>& out,
                  double outRate, double outStart, std::vector<double>* inAligned, std::vector<double>* outAligned) {
    inAligned->clear();
    outAligned->clear();
    if (in.empty()) return;
    // For each response sample, the setpoint index nearest its time. With inStart 0 and inRate
    // 250, t=0.0061 s gives 1.525, which rounds to index 2.
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = outStart + static_cast<double>(i) / outRate;
        const double k = std::round((t - inStart) * inRate);
        // Response samples before the setpoint starts are skipped; since t only grows, the first
        // one past its end ends the loop.
        if (k < 0) continue;
        if (k >= static_cast<double>(in.size())) break;
        inAligned->push_back(in[static_cast<size_t>(k)]);
        outAligned->push_back(out[i]);
    }
}

bool stepResponse(const std::vector<double>& input, const std::vector<double>& output, double rateHz,
                  const StepOptions& opt, StepResult* out, std::string* error) {
    return stepResponse(std::vector<StepPiece>{{input, output}}, rateHz, opt, out, error);
}

bool stepResponse(const std::vector<StepPiece>& pieces, double rateHz, const StepOptions& opt, StepResult* out,
                  std::string* error) {
    // At 500 Hz with 1 s, `len` is 500; a 4 s window gives 2000, and `win` is never below 2·len.
    const size_t len = static_cast<size_t>(std::lround(opt.lengthSeconds * rateHz));
    const size_t win = std::max(static_cast<size_t>(std::lround(opt.windowSeconds * rateHz)), 2 * len);
    // With the default length this rejects rates below about 3.5 Hz, where fewer than four
    // response samples would remain.
    if (!(rateHz > 0) || len < 4) {
        *error = "the sample rate is too low for a step response";
        return false;
    }
    size_t longest = 0;
    // Input extremes over all pieces, so minMove is measured against the whole range rather than
    // one piece.
    double lo = INFINITY, hi = -INFINITY;
    for (const StepPiece& p : pieces) {
        const size_t n = std::min(p.input.size(), p.output.size());
        longest = std::max(longest, n);
        for (size_t i = 0; i < n; ++i) {
            lo = std::min(lo, p.input[i]);
            hi = std::max(hi, p.input[i]);
        }
    }
    // A window spans `win` differences and so needs win + 1 samples.
    if (longest < win + 1) {
        *error = (pieces.size() > 1 ? "the longest run without a gap holds " : "the range holds ") +
                 std::to_string(longest) + " samples; a step response needs at least " + std::to_string(win + 1) +
                 " (" + std::to_string(static_cast<int>(std::ceil(opt.windowSeconds))) + " s at " +
                 std::to_string(static_cast<int>(std::lround(rateHz))) + " Hz)";
        return false;
    }
    const double range = hi - lo;
    if (!(range > 0)) {
        *error = "the input never moved: there is no step to answer";
        return false;
    }

    // Each window is tapered at both ends and padded to twice its length so
    // that the response of a step near its end does not wrap round.
    std::vector<double> taper(win);
    // The offset of half a sample keeps the taper symmetric and never exactly zero at either end.
    for (size_t i = 0; i < win; ++i)
        taper[i] = 0.5 - 0.5 * std::cos(2 * kPi * (static_cast<double>(i) + 0.5) / static_cast<double>(win));
    const size_t fftLen = 2 * win;
    std::vector<double> bx(fftLen), by(fftLen), impulse, dx, dy;
    std::vector<std::complex<double>> X, Y, H(fftLen / 2 + 1);
    std::vector<double> sum(len, 0.0);
    int used = 0;
    const size_t hop = win / 2;
    for (const StepPiece& p : pieces) {
        const size_t n = std::min(p.input.size(), p.output.size());
        if (n < win + 1) continue;
        // Differences: a constant offset between setpoint and response (a
        // stick centred on 1500, an angle on 0) drops out, and a stick's
        // steps become impulses, whose spectrum reaches every band.
        dx.resize(n - 1);
        dy.resize(n - 1);
        for (size_t i = 0; i + 1 < n; ++i) {
            dx[i] = p.input[i + 1] - p.input[i];
            dy[i] = p.output[i + 1] - p.output[i];
        }
        for (size_t start = 0; start + win <= dx.size(); start += hop) {
            // The window's differences span input samples start to start + win, which is win + 1
            // samples.
            const auto [wlo, whi] = std::minmax_element(p.input.begin() + static_cast<long>(start),
                                                        p.input.begin() + static_cast<long>(start + win + 1));
            // With a range of 1000 and minMove 0.1, a window's setpoint must move at least 100
            // peak to peak.
            if (*whi - *wlo < opt.minMove * range) continue;
            // The buffers are reused between windows, so clearing them keeps their second halves
            // as zero padding.
            std::fill(bx.begin(), bx.end(), 0.0);
            std::fill(by.begin(), by.end(), 0.0);
            for (size_t i = 0; i < win; ++i) {
                bx[i] = dx[start + i] * taper[i];
                by[i] = dy[start + i] * taper[i];
            }
            realFft(bx, &X);
            realFft(by, &Y);
            double meanPower = 0;
            for (const auto& c : X) meanPower += std::norm(c);
            meanPower /= static_cast<double>(X.size());
            // The regularisation scales with this window's own input power, so it stays a fixed
            // share however strongly the setpoint moved.
            const double reg = opt.regularisation * meanPower;
            // Where the input is strong this tends to Y/X; where it is near zero it falls towards
            // 0 rather than growing without bound.
            for (size_t k = 0; k < H.size(); ++k) H[k] = Y[k] * std::conj(X[k]) / (std::norm(X[k]) + reg);
            inverseRealFft(H, fftLen, &impulse);
            double acc = 0;
            // The running sum integrates the impulse into a step; the zero padding leaves fftLen
            // at least 4·len, so the first `len` samples exist.
            for (size_t i = 0; i < len; ++i) sum[i] += acc += impulse[i];
            ++used;
        }
    }
    if (used == 0) {
        *error = "the input never moved enough in any window: no step response";
        return false;
    }
    // Each window's estimate is a gain already (the input's size divides
    // out); the average is normalised on its settled value, the mean of the
    // second half of the response.
    double settled = 0;
    // With len 500 the settled value is the mean of samples 250 to 499 of the summed steps.
    const size_t tail = len / 2;
    for (size_t i = len - tail; i < len; ++i) settled += sum[i];
    settled /= static_cast<double>(tail);
    // The threshold grows with `used` because the sum is not yet divided by the window count; the
    // negation also rejects NaN.
    if (!(std::fabs(settled) > 1e-9 * used)) {
        *error = "the response does not follow the input: no step response";
        return false;
    }
    out->rateHz = rateHz;
    out->windows = used;
    out->step.resize(len);
    out->tMs.resize(len);
    for (size_t i = 0; i < len; ++i) {
        // Dividing by `settled` both averages over the windows and sets the settled level to 1.
        out->step[i] = sum[i] / settled;
        out->tMs[i] = static_cast<double>(i) * 1000 / rateHz;
    }
    stepFigures(out->step, rateHz, out);
    return true;
}

}  // namespace orq
