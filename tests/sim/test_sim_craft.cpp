// The tuned craft of the demo: the tuning analyses must find in its data
// the loop and the vibration it is built with.
#include <gtest/gtest.h>

#include <cmath>

#include "sim_device.h"
#include "tune.h"
#include "tune_capture.h"

using namespace orq;
using namespace orq::sim;

namespace {

// Every telemetry frame as a chunk of its own, at the time it was sent.
struct Chunks : Output {
    std::vector<TimedChunk> chunks;
    double now = 0;
    void reply(std::vector<uint8_t>, double) override {}
    void telemetry(std::vector<uint8_t> f) override { chunks.push_back({now, std::move(f)}); }
    bool telemetryRoom() const override { return true; }
};

TEST(SimCraft, ItsDataShowsTheLoopAndTheVibrationItIsBuiltWith) {
    SimOptions o;
    o.rate = 100;
    o.craft = true;
    Chunks out;
    SimDevice dev(o, out, [](const std::string&) {});
    for (double t = 0; t < 120; t = dev.nextDue()) {
        out.now = t;
        dev.tick(t);
    }
    const std::vector<FieldSamples> s = collectFromChunks(out.chunks, {"RC_ROLL", "ANGLE_X", "GYRO_X"}, {});
    std::string err;

    StepResult step;
    ASSERT_TRUE(analyseStep(s[0], s[1], 0, {}, &step, &err)) << err;
    const double wn = 2 * M_PI * kCraftHz, z = kCraftDamping;
    EXPECT_NEAR(step.overshootPct, 100 * std::exp(-z * M_PI / std::sqrt(1 - z * z)), 1.0);
    // The scripted stick jumps between frames: the step is found to within
    // a frame period of when the loop's own answer crosses half.
    double half = 0;
    while (test::secondOrderStep(wn, z, half) < 0.5) half += 1e-5;
    EXPECT_NEAR(step.delayMs, 1000 * half, 1000 / o.rate);

    Spectrum gyro;
    ASSERT_TRUE(analyseSpectrum(s[2], 0, 0, &gyro, &err)) << err;
    ASSERT_FALSE(gyro.peaks.empty());
    EXPECT_NEAR(gyro.peaks[0].hz, kVibrationHz, gyro.rateHz / static_cast<double>(gyro.segment));
}

}  // namespace
