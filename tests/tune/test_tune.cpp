// The tuning analyses on synthetic flights whose answers are known: sines
// at known frequencies for the spectrum, a second-order loop for the step
// response, captured with a serial link's bursty arrival times.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "field_series.h"
#include "spectrum.h"
#include "step_response.h"
#include "tune.h"
#include "tune_capture.h"

namespace orq {
namespace {

constexpr double kPi = 3.14159265358979323846;

// The process id in the name keeps test runs that happen at the same time from writing to each
// other's files.
std::string tempFile(const std::string& name) {
    return ::testing::TempDir() + "orq-tune-" + std::to_string(getpid()) + "-" + name;
}

// Returns a static empty series when no field has the name, so a field the capture never carried
// still yields a valid reference with no samples.
const FieldSamples& seriesOf(const std::vector<FieldSamples>& all, const std::string& name) {
    for (const auto& s : all)
        if (s.field == name) return s;
    static const FieldSamples none;
    return none;
}

// Gyro: two sines and noise at 500 Hz; the angle at 200 Hz in frames of its own.
std::string twoSineCapture() {
    const std::string path = tempFile("sines.orqcap");
    // Removes any file left at the path so the capture is written from nothing.
    std::remove(path.c_str());
    // Fixed seeds make the noise and the link's jitter the same on every run.
    std::mt19937 rng(3);
    std::normal_distribution<double> noise(0, 20);
    const std::vector<test::FrameKind> kinds = {
        {500, [&](double t) {
             // Two sines, 300 at 37 Hz and 120 at 112 Hz, over Gaussian noise of deviation 20. The
             // lambda holds rng and noise by reference; both outlive the capture write below.
             return test::senserGyroX(300 * std::sin(2 * kPi * 37 * t) + 120 * std::sin(2 * kPi * 112 * t) + noise(rng));
         }},
        {200, [](double t) { return test::statusFrame(10 * std::sin(2 * kPi * 3 * t), 0, false); }},
    };
    EXPECT_TRUE(test::writeTuneCapture(path, 20, kinds));
    return path;
}

TEST(TuneSeries, EachFieldGetsTheRateOfTheFramesThatCarryItDespiteBursts) {
    const std::string path = twoSineCapture();
    std::vector<FieldSamples> got;
    std::string err;
    ASSERT_TRUE(collectFromFile(path, {"GYRO_X", "ANGLE_X", "RC_ROLL"}, {}, &got, &err)) << err;
    struct Case {
        const char* field;
        double rate;
    };
    // The rate may be off by 0.2%: ±1 Hz at 500 Hz, ±0.4 Hz at 200 Hz. The first sample stays
    // within 50 ms of zero even though the link stalls for 80 ms at the start.
    for (const Case c : {Case{"GYRO_X", 500}, Case{"ANGLE_X", 200}}) {
        EvenSeries even;
        ASSERT_TRUE(evenSeries(seriesOf(got, c.field), 0, &even, &err)) << c.field << ": " << err;
        EXPECT_NEAR(even.rateHz, c.rate, c.rate * 0.002) << c.field;
        EXPECT_NEAR(even.start, 0, 0.05) << c.field;
    }
    // A field no frame of the capture carries has no samples, and says so.
    EvenSeries none;
    EXPECT_FALSE(evenSeries(seriesOf(got, "RC_ROLL"), 0, &none, &err));
    EXPECT_EQ(err, "no samples of RC_ROLL in the range");

    // A range keeps the samples that arrived within it.
    SourceOptions part;
    part.from = 5;
    part.to = 7;
    ASSERT_TRUE(collectFromFile(path, {"GYRO_X"}, part, &got, &err)) << err;
    // Two seconds at 500 Hz is 1000 samples. The margin allows for chunks arriving late or in
    // bursts at the edges of the range.
    EXPECT_NEAR(static_cast<double>(got[0].value.size()), 1000, 60);
    EXPECT_GE(got[0].arrival.front(), 5);
    EXPECT_LE(got[0].arrival.back(), 7);
}

TEST(TuneSeries, FieldNamesAreTheRecordsAndTheUserSlots) {
    for (const char* name : {"ANGLE_X", "GYRO_X", "ACC_Z", "RC_ROLL", "MOTO_PWM_8", "PLANE_VOTAGE", "ALT_BAR",
                             "Gps_Data.Alt", "USER_DATA1", "USER_DATA20"})
        EXPECT_TRUE(isTuneField(name)) << name;
    // Rejected: the empty name, a bare prefix, user slots outside 1 to 20 or written with a
    // leading zero, and record names that are not fields.
    for (const char* name : {"", "GYRO", "USER_DATA0", "USER_DATA21", "USER_DATA01", "DATA_ERROR", "Data_Check_Get"})
        EXPECT_FALSE(isTuneField(name)) << name;
}

TEST(TuneSpectrum, TwoSinesGiveTwoPeaksAtTheirFrequenciesAboveTheNoise) {
    std::vector<FieldSamples> got;
    std::string err;
    ASSERT_TRUE(collectFromFile(twoSineCapture(), {"GYRO_X"}, {}, &got, &err)) << err;
    EvenSeries even;
    ASSERT_TRUE(evenSeries(got[0], 0, &even, &err)) << err;
    Spectrum s;
    ASSERT_TRUE(welchSpectrum(even.value, even.rateHz, 0, &s, &err)) << err;
    // Passing 0 selects a 1024-sample segment. Twenty seconds at 500 Hz is 10000 samples, and only
    // 9 whole segments fit side by side, so at least 15 means the segments overlap.
    EXPECT_EQ(s.segment, 1024u);
    EXPECT_GE(s.segments, 15u);
    // One bin is 500 / 1024, about 0.49 Hz, which is the tolerance for each peak's frequency.
    const double bin = even.rateHz / static_cast<double>(s.segment);
    ASSERT_GE(s.peaks.size(), 3u);
    // The stronger sine comes first among the peaks, then the weaker one.
    EXPECT_NEAR(s.peaks[0].hz, 37, bin);
    EXPECT_NEAR(s.peaks[1].hz, 112, bin);
    // The noise is white at 20² / 250 Hz: 2 dB. Everything else stays near it.
    std::vector<double> sorted = s.psdDb;
    std::sort(sorted.begin(), sorted.end());
    // The median bin stands for the noise floor, since the peaks fill only a few bins. 400 / 250 =
    // 1.6, which is about 2.0 dB.
    const double floor = sorted[sorted.size() / 2];
    EXPECT_NEAR(floor, 10 * std::log10(400.0 / 250), 1.5);
    // The 112 Hz sine stands well clear of the floor, while the third peak is just noise and stays
    // close to it.
    EXPECT_GT(s.peaks[1].db, floor + 30);
    EXPECT_LT(s.peaks[2].db, floor + 8);
    // A sine's power A²/2 shows as its peak over the Hann window's
    // equivalent noise bandwidth of 1.5 bins (a bin centre is at most
    // 1.4 dB off it).
    EXPECT_NEAR(s.peaks[0].db, 10 * std::log10(300.0 * 300 / 2 / (1.5 * bin)), 1.5);
    // The list of peaks is capped at kMaxPeaks.
    EXPECT_LE(s.peaks.size(), kMaxPeaks);
}

TEST(TuneSpectrum, ARangeShorterThanTheSegmentIsRefusedWithTheReason) {
    std::vector<double> x(100, 1.0);
    Spectrum s;
    std::string err;
    // Only 100 samples are given, fewer than one 128-sample segment.
    EXPECT_FALSE(welchSpectrum(x, 500, 128, &s, &err));
    EXPECT_EQ(err, "the range holds 100 samples, fewer than one segment of 128; choose a longer range or a shorter segment");
    EXPECT_FALSE(welchSpectrum(x, 500, 4, &s, &err));
    EXPECT_EQ(err, "a segment of 4 samples is too short; it takes at least 8");
    // A silent field has a spectrum: no power anywhere, and no peak.
    ASSERT_TRUE(welchSpectrum(x, 500, 32, &s, &err)) << err;
    EXPECT_TRUE(s.peaks.empty());
    // A bin with no power reads -300 dB rather than minus infinity.
    EXPECT_EQ(s.psdDb[3], -300);
}

struct Analytic {
    // Units in order: rise in ms, overshoot in %, settle in ms, delay in ms.
    double rise, overshoot, settle, delay;  // ms, %, ms, ms
};

// Walks the closed form in steps of 1 µs for 3 s. Rise is the time from 10% to 90%. Overshoot is
// how far the peak goes past 1. Settle is the last time outside ±5% of 1. Delay is the time to
// reach 50%.
Analytic analyticSecondOrder(double wn, double zeta) {
    Analytic a{};
    // -1 marks a level that has not been reached yet.
    double t10 = -1, t50 = -1, t90 = -1, peak = 0, lastOut = 0;
    const double dt = 1e-6;
    for (double t = 0; t < 3; t += dt) {
        const double y = test::secondOrderStep(wn, zeta, t);
        if (t10 < 0 && y >= 0.1) t10 = t;
        if (t50 < 0 && y >= 0.5) t50 = t;
        if (t90 < 0 && y >= 0.9) t90 = t;
        peak = std::max(peak, y);
        if (std::fabs(y - 1) > 0.05) lastOut = t;
    }
    a.rise = (t90 - t10) * 1000;
    a.overshoot = (peak - 1) * 100;
    a.settle = lastOut * 1000;
    a.delay = t50 * 1000;
    return a;
}

// Relies on the results coming back in the order the fields were asked for: the stick first, then
// the angle. If collection fails, the default result is returned with err set.
StepResult stepOf(const std::string& path, std::string* err, const StepOptions& opt = {}) {
    std::vector<FieldSamples> got;
    StepResult r;
    if (!collectFromFile(path, {"RC_ROLL", "ANGLE_X"}, {}, &got, err)) return r;
    EvenSeries in, out;
    if (!evenSeries(got[0], 0, &in, err) || !evenSeries(got[1], 0, &out, err)) return r;
    std::vector<double> a, b;
    alignForStep(in.value, in.rateHz, in.start, out.value, out.rateHz, out.start, &a, &b);
    // windows = -1 marks a refusal, so a caller can tell it apart from an empty result.
    if (!stepResponse(a, b, out.rateHz, opt, &r, err)) r.windows = -1;
    return r;
}

TEST(TuneStep, ASecondOrderLoopDrivenByRandomStepsGivesItsAnalyticFigures) {
    struct Case {
        double hz, zeta;
    };
    for (const Case c : {Case{4, 0.5}, Case{2.5, 0.7}}) {
        // The natural frequency is turned into rad/s. The craft's grid matches the frame rate, so
        // each stick jump falls on a frame time.
        const double wn = 2 * kPi * c.hz, rate = 250;
        test::SecondOrderCraft craft{wn, c.zeta, rate};
        const std::vector<test::FrameKind> kinds = {
            {rate, [&](double t) { return test::rcRoll(craft.stickAt(t)); }},
            {rate, [&](double t) { return test::statusFrame(craft.angleAt(t), 0, false); }},
        };
        const std::string path = tempFile("loop.orqcap");
        std::remove(path.c_str());
        // Over 90 s, jumps every 0.6 to 1.4 s give roughly 64 to 150 steps, far more than the 20
        // windows asked for.
        ASSERT_TRUE(test::writeTuneCapture(path, 90, kinds));
        std::string err;
        const StepResult r = stepOf(path, &err);
        ASSERT_GT(r.windows, 20) << err;
        const Analytic a = analyticSecondOrder(wn, c.zeta);
        // Each figure prints as measured/analytic, so a failure shows both values.
        SCOPED_TRACE(testing::Message() << "wn " << c.hz << " Hz, zeta " << c.zeta << ": rise " << r.riseMs << "/"
                                        << a.rise << " ms, overshoot " << r.overshootPct << "/" << a.overshoot
                                        << " %, settle " << r.settleMs << "/" << a.settle << " ms, delay "
                                        << r.delayMs << "/" << a.delay << " ms");
        EXPECT_NEAR(r.rateHz, rate, 0.5);
        // Timings must match within 2% (3% for settling), and overshoot within half a percentage
        // point.
        EXPECT_NEAR(r.riseMs, a.rise, a.rise * 0.02);
        EXPECT_NEAR(r.overshootPct, a.overshoot, 0.5);
        EXPECT_NEAR(r.settleMs, a.settle, a.settle * 0.03);
        EXPECT_NEAR(r.delayMs, a.delay, a.delay * 0.02);
        ASSERT_EQ(r.tMs.size(), r.step.size());
        EXPECT_NEAR(r.step.back(), 1, 0.03);
        std::remove(path.c_str());
    }
}

TEST(TuneStep, AResponseThatFallsSilentForAWhileIsAnalysedInRuns) {
    // The attitude reports stop for two seconds (a full line dropping that
    // kind, a re-plug) while the stick reports go on: the samples after the
    // silence are not one period after those before it.
    const double wn = 2 * kPi * 4, zeta = 0.5, rate = 250;
    test::SecondOrderCraft craft{wn, zeta, rate};
    const std::vector<test::FrameKind> kinds = {
        {rate, [&](double t) { return test::rcRoll(craft.stickAt(t)); }},
        {rate, [&](double t) { return t >= 30 && t < 32 ? Bytes{} : test::statusFrame(craft.angleAt(t), 0, false); }},
    };
    const std::string path = tempFile("silent-while.orqcap");
    std::remove(path.c_str());
    ASSERT_TRUE(test::writeTuneCapture(path, 60, kinds));
    std::vector<FieldSamples> got;
    std::string err;
    ASSERT_TRUE(collectFromFile(path, {"RC_ROLL", "ANGLE_X"}, {}, &got, &err)) << err;
    std::vector<EvenSeries> runs;
    ASSERT_TRUE(evenRuns(got[1], 0, &runs, &err)) << err;
    // The two-second gap splits the angle samples into two evenly spaced runs.
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_NEAR(runs[0].rateHz, rate, 0.5);
    EXPECT_NEAR(runs[1].timeOf(0), 32, 0.05);
    StepResult r;
    // analyseStep takes the raw samples and is expected to handle the gap by working in runs.
    ASSERT_TRUE(analyseStep(got[0], got[1], 0, {}, &r, &err)) << err;
    const Analytic a = analyticSecondOrder(wn, zeta);
    EXPECT_NEAR(r.overshootPct, a.overshoot, 0.5);
    EXPECT_NEAR(r.riseMs, a.rise, a.rise * 0.02);
    EXPECT_NEAR(r.delayMs, a.delay, a.delay * 0.02);
    // The spectrum's segments stay within a run too.
    Spectrum sp;
    ASSERT_TRUE(analyseSpectrum(got[1], 0, 0, &sp, &err)) << err;
    // Every angle sample from both runs enters the spectrum.
    EXPECT_EQ(sp.samples, got[1].value.size());
    std::remove(path.c_str());
}

TEST(TuneStep, AnInputThatNeverMovesIsRefused) {
    test::SecondOrderCraft craft{2 * kPi * 4, 0.5, 250};
    // With silent set, the stick stays at 1500 for the whole flight.
    craft.silent = true;
    const std::vector<test::FrameKind> kinds = {
        {250, [&](double t) { return test::rcRoll(craft.stickAt(t)); }},
        {250, [&](double t) { return test::statusFrame(craft.angleAt(t), 0, false); }},
    };
    const std::string path = tempFile("silent.orqcap");
    std::remove(path.c_str());
    ASSERT_TRUE(test::writeTuneCapture(path, 20, kinds));
    std::string err;
    // The -1 comes from stepResponse refusing the input, not from collecting the fields.
    EXPECT_EQ(stepOf(path, &err).windows, -1);
    EXPECT_EQ(err, "the input never moved: there is no step to answer");

    // Too short a range for one window.
    std::vector<double> in(500, 0.0), out(500, 0.0);
    // A single moved sample means the input does move, so the refusal below comes from the length
    // of the range alone.
    in[100] = 1;
    StepResult r;
    EXPECT_FALSE(stepResponse(in, out, 250, {}, &r, &err));
    // 4 s at 250 Hz is 1000 intervals, which needs 1001 samples; 500 is too few.
    EXPECT_EQ(err, "the range holds 500 samples; a step response needs at least 1001 (4 s at 250 Hz)");
}

}  // namespace
}  // namespace orq
