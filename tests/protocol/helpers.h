/*
 * Shared helpers for the protocol tests. They build report frames from byte lists and join them,
 * push bytes into a Receiver, read files back, and compare a text with its recorded golden file,
 * reporting where the two part. Tap wires one Receiver to every feed and turns each chunk, frame,
 * bad byte, checksum error, CSV row and plotted point into a text line in arrival order. Tests
 * then compare that log whole or count its lines by prefix.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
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

// The list is copied into a vector because buildReportFrame takes a pointer and a length.
inline Bytes report(uint8_t fnCode, std::initializer_list<uint8_t> payload) {
    const std::vector<uint8_t> p(payload);
    return buildReportFrame(fnCode, p.data(), p.size());
}

// Parts are appended in the order given, so one feed can carry several frames back to back; an
// empty list gives empty Bytes.
inline Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The whole buffer goes to DATA_ANL in a single call, so frames split across calls need separate
// feeds.
inline void feed(Receiver& rx, const Bytes& b) { rx.DATA_ANL(b.data(), b.size()); }

inline std::string readFile(const std::string& path) {
    // Binary mode keeps "\r\n" bytes as written, so comparisons see the exact file.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A text against its recorded form in tests/data/golden: on a difference,
// the first differing line with two lines around it on both sides (and the
// column where they part), so a regression shows what changed. With
// ORQ_GOLDEN_WRITE set the recorded form is written anew instead, for a
// deliberate change.
inline ::testing::AssertionResult matchesGolden(const std::string& got, const std::string& name) {
    // The path starts at the ORQ_SOURCE_DIR macro rather than the working directory, so the test
    // finds its golden files from any build folder.
    const std::string path = std::string(ORQ_SOURCE_DIR) + "/tests/data/golden/" + name;
    // While recording, whatever came out is written and the check passes.
    if (std::getenv("ORQ_GOLDEN_WRITE")) {
        std::ofstream(path, std::ios::binary) << got;
        return ::testing::AssertionSuccess();
    }
    std::ifstream in(path, std::ios::binary);
    // A missing golden file fails the check instead of passing.
    if (!in) return ::testing::AssertionFailure() << name << " is not recorded (ORQ_GOLDEN_WRITE=1 records it)";
    const std::string want((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (got == want) return ::testing::AssertionSuccess();
    // Splits on '\n' only, so any '\r' stays at the end of its line. "a\nb\n" gives "a", "b", "",
    // and empty text gives one empty line.
    auto split = [](const std::string& t) {
        std::vector<std::string> lines;
        size_t at = 0;
        while (at <= t.size()) {
            const size_t nl = t.find('\n', at);
            lines.push_back(t.substr(at, nl == std::string::npos ? std::string::npos : nl - at));
            if (nl == std::string::npos) break;
            at = nl + 1;
        }
        return lines;
    };
    const std::vector<std::string> g = split(got), w = split(want);
    // When one text is a prefix of the other, line stops at the shorter length.
    size_t line = 0;
    while (line < g.size() && line < w.size() && g[line] == w[line]) ++line;
    auto around = [&](const std::vector<std::string>& lines) {
        std::string out;
        const size_t from = line >= 2 ? line - 2 : 0;
        for (size_t i = from; i < lines.size() && i <= line + 2; ++i)
            out += (i == line ? "  > " : "    ") + std::to_string(i + 1) + ": " + lines[i].substr(0, 300) + "\n";
        return out;
    };
    // column stays 0 when line lies past the end of either text, so the report then says column 1.
    size_t column = 0;
    if (line < g.size() && line < w.size())
        while (column < g[line].size() && column < w[line].size() && g[line][column] == w[line][column]) ++column;
    return ::testing::AssertionFailure() << name << " differs from its recorded form at line " << line + 1
                                         << ", column " << column + 1 << " (" << got.size() << " bytes against "
                                         << want.size() << ")\nrecorded:\n"
                                         << around(w) << "now:\n"
                                         << around(g);
}

// What a frame tells a listener beyond the record: the version, PID values
// (as signed wire values), acknowledgements.
inline void describeFrame(const FrameView& f, std::vector<std::string>& out) {
    if (f.fn == fn::VER) out.push_back("version");
    if (f.fn >= fn::PID1 && f.fn <= fn::PID6) {
        // For example, PID1 gives "pid1" and PID6 gives "pid6".
        std::string s = "pid" + std::to_string(f.fn - fn::PID1 + 1);
        // At most nine 16-bit values, fewer for a short payload: len 10 gives five, and an odd
        // last byte is dropped. The int16_t cast shows negative wire values as negative.
        for (int i = 0; i < std::min(9, f.len / 2); ++i)
            s += " " + std::to_string(static_cast<int16_t>(readWire(Wire::U16, f.payload() + 2 * i)));
        out.push_back(s);
    }
    // CHECK and IAP replies are only noted when long enough to carry their content.
    if (f.fn == fn::CHECK && f.len >= 2) out.push_back("check");
    if (f.fn == fn::IAP_REPLY && f.len >= 4) out.push_back("iap");
}

inline std::string plotLine(int curve, int64_t x, float y) {
    char buf[80];
    // %.9g prints enough significant digits to tell any two floats apart in the log.
    std::snprintf(buf, sizeof buf, "plot %d %lld %.9g", curve, static_cast<long long>(x), static_cast<double>(y));
    return buf;
}

// A receive path with every feed a page can own, recording what reaches
// them, in order.
struct Tap : FrameSubscriber, ChunkSubscriber, WaveSink {
    // rx is declared first so it is built before display and wave, which take its members.
    Receiver rx;
    TerminalFeed terminal;
    FrameDisplayFeed display{rx.user};
    CsvTrigger csv;
    // this is passed as the sink, so every plotted point lands in the log through plot().
    WaveFeed wave{rx.rec, this};
    std::vector<std::string> log;

    Tap() {
        rx.subscribeChunks(this);
        rx.subscribeChunks(&terminal);
        rx.subscribe(this);
        rx.subscribe(&display);
        rx.subscribe(&csv);
        rx.subscribe(&wave);
        // A CSV row is logged as "csv" instead of being written anywhere.
        csv.writeRow = [this] { log.push_back("csv"); };
    }
    // The receiver holds pointers to this object and its own members, so a copy would leave them
    // pointing at the original.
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

    // Prefixes are matched as raw text, so "frame 1" also counts "frame 10 …" lines.
    int count(const std::string& prefix) const {
        int n = 0;
        for (const auto& l : log) n += l.compare(0, prefix.size(), prefix) == 0;
        return n;
    }
};

}  // namespace orq::test
