// Flight log folders for tests: sessions written as the station writes
// them, from a simulated flight or from a few frames of chosen values.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "log_folder.h"
#include "senser_frame.h"
#include "sim_device.h"

namespace orq::test {

// The simulated board's scripted flight (rate 50 per kind), `seconds` long,
// captured from `startUs` on as the station would; returns the id.
inline std::string simulatedSession(const std::string& dir, uint64_t startUs, double seconds) {
    struct Frames : sim::Output {
        std::vector<uint8_t> pending;
        void reply(std::vector<uint8_t>, double) override {}
        void telemetry(std::vector<uint8_t> f) override { pending.insert(pending.end(), f.begin(), f.end()); }
        bool telemetryRoom() const override { return true; }
    } out;
    sim::SimOptions o;
    sim::SimDevice dev(o, out, [](const std::string&) {});
    CaptureWriter w;
    LogSession made;
    std::string err;
    if (!createSessionCapture(dir, startUs, &w, &made, &err)) return "";
    for (double t = 0; t <= seconds; t = dev.nextDue()) {
        dev.tick(t);
        w.write(static_cast<uint64_t>(std::llround(t * 1e6)), out.pending.data(), out.pending.size());
        out.pending.clear();
    }
    w.close();
    return made.id;
}

// A session of `seconds` with one status report a second at `altitude`,
// padded with `padBytes` of chunk bytes that frame nothing (for its size),
// and its summary; `finished` as a session that ended (else one a crash cut).
inline LogSession fixtureSession(const std::string& dir, uint64_t startUs, double seconds, double altitude,
                                 size_t padBytes = 0, bool writeItsSummary = true) {
    CaptureWriter w;
    LogSession made;
    std::string err;
    createSessionCapture(dir, startUs, &w, &made, &err);
    for (int s = 0; s <= static_cast<int>(seconds); ++s) {
        const Bytes f = statusFrame(0, altitude, true);
        w.write(static_cast<uint64_t>(s) * 1000000, f.data(), f.size());
    }
    if (padBytes) {
        const std::vector<uint8_t> pad(padBytes, 0x55);
        w.write(static_cast<uint64_t>(seconds * 1e6), pad.data(), pad.size());
    }
    w.close();
    LogSession out;
    findSession(dir, made.id, &out, &err);
    if (writeItsSummary) {
        out.summary.rebuilt = false;
        out.summary.link = "COM";
        out.summary.port = "/dev/ttyUSB0";
        writeSummary(out.summaryFile, out.summary, &err);
        findSession(dir, made.id, &out, &err);
    }
    return out;
}

}  // namespace orq::test
