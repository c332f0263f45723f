#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "commands.h"
#include "receiver.h"

namespace orq::test {

inline Bytes report(uint8_t fnCode, std::initializer_list<uint8_t> payload) {
    const std::vector<uint8_t> p(payload);
    return buildReportFrame(fnCode, p.data(), p.size());
}

inline Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

inline void feed(Receiver& rx, const Bytes& b) { rx.DATA_ANL(b.data(), b.size()); }

// Records what the decoder reports, in order.
struct RecordingListener : DecoderListener {
    std::vector<std::string> log;
    void onFrame(uint8_t fnCode, uint8_t len) override {
        log.push_back("frame " + std::to_string(fnCode) + " " + std::to_string(len));
    }
    void onBadByte(uint8_t b) override { log.push_back("bad " + std::to_string(b)); }
    void onSumError(uint8_t fnCode, uint8_t) override { log.push_back("sum " + std::to_string(fnCode)); }
    void onVersion(const FlightRecord&) override { log.push_back("version"); }
    void onPidFrame(int k, const int16_t* v, int n) override {
        std::string s = "pid" + std::to_string(k);
        for (int i = 0; i < n; ++i) s += " " + std::to_string(v[i]);
        log.push_back(s);
    }
    void onCheck() override { log.push_back("check"); }
    void onIapReply() override { log.push_back("iap"); }
    void onMavlink(const uint8_t*, size_t n) override { log.push_back("mav " + std::to_string(n)); }
    void stageWavePoint(int c, float v) override {
        char buf[64];
        std::snprintf(buf, sizeof buf, "stage %d %g", c, static_cast<double>(v));
        log.push_back(buf);
    }
    void advanceWaveCount() override { log.push_back("advance"); }
    void flushWavePoints() override { log.push_back("flush"); }
    void writeCsvRow() override { log.push_back("csv"); }

    int count(const std::string& prefix) const {
        int n = 0;
        for (const auto& l : log) n += l.compare(0, prefix.size(), prefix) == 0;
        return n;
    }
};

}  // namespace orq::test
