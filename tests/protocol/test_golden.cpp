// The receive path and its feeds against outputs recorded from the station
// before its feeds were separated from the decoder: a mixed capture (the
// simulator with user frames, MAVLink and line noise, followed by every
// report kind, short frames, echoes and garbage) decoded under several
// switch settings must give the very same texts, plotted points and CSV
// triggers, byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "helpers.h"
#include "ini_file.h"

using namespace orq;
using namespace orq::test;

namespace {

// Each accepted frame as one group: "frame F L", then what it caused
// (points, CSV rows, reports) in sorted order, so that the order in which
// independent subscribers run does not matter.
struct Grouper : FrameSubscriber, WaveSink {
    std::vector<std::string> out, group;
    void plot(int curve, int64_t x, float y) override { group.push_back(plotLine(curve, x, y)); }
    void onFrame(const FrameView& f) override {
        describeFrame(f, group);
        out.push_back("frame " + std::to_string(f.fn) + " " + std::to_string(f.len));
        std::sort(group.begin(), group.end());
        out.insert(out.end(), group.begin(), group.end());
        group.clear();
    }
    void onBadByte(uint8_t b) override { out.push_back("bad " + std::to_string(b)); }
    void onSumError(const uint8_t*, uint8_t fnCode, uint8_t len) override {
        out.push_back("sum " + std::to_string(fnCode) + " " + std::to_string(len));
    }
};

}  // namespace

TEST(Golden, FeedsGiveTheRecordedOutputs) {
    const std::string capture = readFile(ORQ_SOURCE_DIR "/tests/data/mixed-capture.bin");
    ASSERT_EQ(capture.size(), 19647u);
    IniFile ini;
    ASSERT_EQ(ini.load(ORQ_SOURCE_DIR "/resources/samples/RX2SET-sim.INI"), ReadResult::Ok);

    struct Case {
        const char* name;
        bool errCode, funFrame, terminal, hex;
        WaveMode wave;
        bool csvOn;
        int csvEvent, slot;
        bool hid, sumCheck;
        size_t chunk;
    };
    const Case cases[] = {
        {"all-hex", true, true, true, true, WaveMode::Flight, true, 30, 0, false, true, 4096},
        {"fly-senser-csv", false, false, false, false, WaveMode::Flight, true, 25, 0, false, true, 100},
        {"all-chr-user", true, true, true, false, WaveMode::User, true, 3, 2, false, true, 61},
        {"hid-nosum", true, true, true, true, WaveMode::User, true, 22, 5, true, false, 7},
        {"quiet", false, false, false, false, WaveMode::Off, false, 0, 0, false, true, 4096},
    };
    for (const Case& c : cases) {
        Receiver rx;
        rx.user.load(ini);
        Grouper g;
        TerminalFeed terminal;
        FrameDisplayFeed display(rx.user);
        CsvTrigger csv;
        WaveFeed wave(rx.rec, &g);
        rx.subscribeChunks(&terminal);
        rx.subscribe(&display);
        rx.subscribe(&csv);
        rx.subscribe(&wave);
        rx.subscribe(&g);
        terminal.enabled = c.terminal;
        terminal.hex = c.hex;
        display.errCodeShow = c.errCode;
        display.funFrameShow = c.funFrame;
        display.dataShowSlot = c.slot;
        wave.mode = c.wave;
        csv.enabled = c.csvOn;
        csv.event = c.csvEvent;
        csv.writeRow = [&] { g.group.push_back("csv"); };
        rx.sw.hid = c.hid;
        rx.sw.sumCheck = c.sumCheck;
        const auto* bytes = reinterpret_cast<const uint8_t*>(capture.data());
        for (size_t at = 0; at < capture.size(); at += c.chunk)
            rx.DATA_ANL(bytes + at, std::min(c.chunk, capture.size() - at));

        std::string events;
        for (const auto& l : g.out) events += l + "\n";
        const std::string base = std::string("feeds/") + c.name;
        EXPECT_TRUE(matchesGolden(events, base + ".events"));
        EXPECT_TRUE(matchesGolden(terminal.RX1_TEXT, base + ".rx1"));
        EXPECT_TRUE(matchesGolden(display.RX2_TEXT, base + ".rx2"));
        EXPECT_TRUE(matchesGolden(display.RX2_DATA_TEXT, base + ".rx2data"));
    }
}
