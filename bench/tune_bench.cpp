// The tuning analyses on ten minutes of the simulated tuned craft at the
// full line rate (500000 baud, reports offered far faster than the line
// carries), read from a capture file as `orq tune` and the page read it:
// the spectrum of a gyro axis and the step response from the roll stick to
// the roll angle, each from the file to the answer. Goal: well under a
// second each.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "capture.h"
#include "line.h"
#include "sim_device.h"
#include "tune.h"

namespace {

constexpr double kSeconds = 600;
constexpr long kBaud = 500000;

const std::string& capturePath() {
    static const std::string path = [] {
        const char* dir = std::getenv("TMPDIR");
        std::string p = std::string(dir && *dir ? dir : "/tmp") + "/orq-tune-bench-" + std::to_string(getpid()) + ".orqcap";
        std::remove(p.c_str());
        orq::sim::SimOptions o;
        o.rate = 2000;
        o.craft = true;
        o.baud = kBaud;
        orq::sim::PacedLine line(kBaud);
        orq::sim::SimDevice dev(o, line, [](const std::string&) {});
        orq::CaptureWriter w;
        std::string err;
        if (!w.open(p, 0, &err)) std::abort();
        std::vector<uint8_t> chunk;
        // A serial port hands up what arrived every millisecond or so.
        for (long ms = 0; ms <= static_cast<long>(kSeconds * 1000); ++ms) {
            const double t = static_cast<double>(ms) / 1000;
            dev.tick(t);
            chunk.clear();
            line.drain(t, chunk);
            if (!chunk.empty() && !w.write(static_cast<uint64_t>(ms) * 1000, chunk.data(), chunk.size())) std::abort();
        }
        if (!w.close()) std::abort();
        std::atexit([] { std::remove(capturePath().c_str()); });
        return p;
    }();
    return path;
}

void BM_SpectrumOfTenMinutes(benchmark::State& state) {
    const std::string& path = capturePath();
    size_t samples = 0;
    for (auto _ : state) {
        std::vector<orq::FieldSamples> s;
        std::string err;
        orq::Spectrum spectrum;
        if (!orq::collectFromFile(path, {"GYRO_X"}, {}, &s, &err) ||
            !orq::analyseSpectrum(s[0], 0, 0, &spectrum, &err))
            state.SkipWithError(err.c_str());
        samples = spectrum.samples;
        benchmark::DoNotOptimize(spectrum.psdDb.data());
    }
    state.counters["samples"] = static_cast<double>(samples);
}

void BM_StepResponseOfTenMinutes(benchmark::State& state) {
    const std::string& path = capturePath();
    int windows = 0;
    orq::StepResult last;
    for (auto _ : state) {
        std::vector<orq::FieldSamples> s;
        std::string err;
        orq::StepResult step;
        if (!orq::collectFromFile(path, {"RC_ROLL", "ANGLE_X"}, {}, &s, &err) ||
            !orq::analyseStep(s[0], s[1], 0, {}, &step, &err))
            state.SkipWithError(err.c_str());
        windows = step.windows;
        benchmark::DoNotOptimize(step.step.data());
        last = step;
    }
    state.counters["windows"] = windows;
    // The answer on a full line, against the craft's loop (9.5 % overshoot).
    state.counters["overshoot_pct"] = last.overshootPct;
    state.counters["rise_ms"] = last.riseMs;
}

// The file alone through the receive path, for the share the analyses add.
void BM_ReadingTheCaptureAlone(benchmark::State& state) {
    const std::string& path = capturePath();
    for (auto _ : state) {
        std::vector<orq::FieldSamples> s;
        std::string err;
        if (!orq::collectFromFile(path, {}, {}, &s, &err)) state.SkipWithError(err.c_str());
    }
    std::FILE* f = std::fopen(path.c_str(), "rb");
    std::fseek(f, 0, SEEK_END);
    state.counters["capture_MiB"] = static_cast<double>(std::ftell(f)) / (1 << 20);
    std::fclose(f);
}

BENCHMARK(BM_SpectrumOfTenMinutes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepResponseOfTenMinutes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadingTheCaptureAlone)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
