#pragma once

#include <cstdio>
#include <fstream>
#include <iterator>
#include <initializer_list>
#include <string>
#include <vector>

#include "commands.h"
#include "csv_trigger.h"
#include "frame_display.h"
#include "frames.h"
#include "receiver.h"
#include "terminal_feed.h"
#include "wave_feed.h"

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

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Length and FNV-1a hash, as tests/data/golden/digests.txt lists outputs.
inline std::string digest(const std::string& s) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : s) h = (h ^ c) * 0x100000001b3ull;
    char buf[40];
    std::snprintf(buf, sizeof buf, "%zu %016llx", s.size(), static_cast<unsigned long long>(h));
    return buf;
}

// What a frame tells a listener beyond the record: the version, PID values
// (as signed wire values), acknowledgements.
inline void describeFrame(const FrameView& f, std::vector<std::string>& out) {
    if (f.fn == fn::VER) out.push_back("version");
    if (f.fn >= fn::PID1 && f.fn <= fn::PID6) {
        std::string s = "pid" + std::to_string(f.fn - fn::PID1 + 1);
        for (int i = 0; i < std::min(9, f.len / 2); ++i)
            s += " " + std::to_string(static_cast<int16_t>(readWire(Wire::U16, f.payload() + 2 * i)));
        out.push_back(s);
    }
    if (f.fn == fn::CHECK && f.len >= 2) out.push_back("check");
    if (f.fn == fn::IAP_REPLY && f.len >= 4) out.push_back("iap");
}

inline std::string plotLine(int curve, int64_t x, float y) {
    char buf[80];
    std::snprintf(buf, sizeof buf, "plot %d %lld %.9g", curve, static_cast<long long>(x), static_cast<double>(y));
    return buf;
}

// A receive path with every feed a page can own, recording what reaches
// them, in order.
struct Tap : FrameSubscriber, ChunkSubscriber, WaveSink {
    Receiver rx;
    TerminalFeed terminal;
    FrameDisplayFeed display{rx.user};
    CsvTrigger csv{rx.rec};
    WaveFeed wave{rx.rec, this};
    std::vector<std::string> log;

    Tap() {
        rx.subscribeChunks(this);
        rx.subscribeChunks(&terminal);
        rx.subscribe(this);
        rx.subscribe(&display);
        rx.subscribe(&csv);
        rx.subscribe(&wave);
        csv.writeRow = [this] { log.push_back("csv"); };
    }
    Tap(const Tap&) = delete;
    void feed(const Bytes& b) { rx.DATA_ANL(b.data(), b.size()); }

    void onChunk(const uint8_t*, size_t n) override { log.push_back("chunk " + std::to_string(n)); }
    void onFrame(const FrameView& f) override {
        log.push_back("frame " + std::to_string(f.fn) + " " + std::to_string(f.len));
        describeFrame(f, log);
    }
    void onBadByte(uint8_t b) override { log.push_back("bad " + std::to_string(b)); }
    void onSumError(const uint8_t*, uint8_t fnCode, uint8_t) override { log.push_back("sum " + std::to_string(fnCode)); }
    void plot(int curve, int64_t x, float y) override { log.push_back(plotLine(curve, x, y)); }

    int count(const std::string& prefix) const {
        int n = 0;
        for (const auto& l : log) n += l.compare(0, prefix.size(), prefix) == 0;
        return n;
    }
};

}  // namespace orq::test
