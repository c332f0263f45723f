// Fuzzes the receive path with random switch settings and random user-frame
// tables: nothing may read outside its buffers, whatever the bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "csv_trigger.h"
#include "frame_display.h"
#include "cam_messages.h"
#include "frames.h"
#include "mavlink.h"
#include "pid_table.h"
#include "receiver.h"
#include "terminal_feed.h"
#include "wave_feed.h"

namespace {

struct Counting : orq::WaveSink {
    size_t calls = 0;
    void plot(int curve, int64_t x, float) override { calls += static_cast<size_t>(curve + x); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first bytes choose the switches and the tables; the rest is the
    // stream, cut into chunks whose sizes come from the stream itself.
    if (size < 8) return 0;
    Counting sink;
    orq::Receiver rx;
    orq::TerminalFeed terminal;
    orq::FrameDisplayFeed display(rx.user);
    orq::CsvTrigger csv;
    orq::WaveFeed wave(rx.rec, &sink);
    orq::PidTable pid;
    orq::MavlinkMonitor mav;
    size_t rows = 0;
    csv.writeRow = [&rows] { ++rows; };
    rx.subscribeChunks(&terminal);
    rx.subscribe(&display);
    rx.subscribe(&csv);
    rx.subscribe(&wave);
    rx.subscribe(&pid);
    const uint8_t s = data[0];
    rx.sw.sumCheck = s & 1;
    display.errCodeShow = s & 2;
    display.funFrameShow = s & 4;
    rx.sw.hid = s & 8;
    if (s & 16) rx.subscribeChunks(&mav);
    terminal.enabled = s & 32;
    terminal.hex = s & 64;
    wave.mode = (s & 128) ? orq::WaveMode::Flight : (data[1] & 1) ? orq::WaveMode::User : orq::WaveMode::Off;
    csv.enabled = data[1] & 2;
    csv.event = data[2] % 40 - 3;
    display.dataShowSlot = data[3] % 24 - 2;
    uint32_t seed = static_cast<uint32_t>(data[4] | data[5] << 8 | data[6] << 16 | data[7] << 24);
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int f = 0; f < orq::kUserFrames; ++f) {
        rx.user.USER_FRAME_ENABLE[f] = next() & 1;
        rx.user.USER_FRAME_SHOW[f] = next() & 1;
        for (int k = 0; k < orq::kUserFields; ++k) rx.user.USER_FRAME_TYPE[f][k] = static_cast<int32_t>(next() % 8) - 1;
    }
    for (int i = 0; i < 20; ++i) {
        rx.user.USER_DATA_FRAME[i] = static_cast<int32_t>(next() % 12) - 1;
        rx.user.USER_DATA_ADDR[i] = static_cast<int32_t>(next() % 32) - 1;
    }
    data += 8;
    size -= 8;
    size_t at = 0;
    while (at < size) {
        size_t n = 1 + (next() % 5000);
        if (n > size - at) n = size - at;
        rx.DATA_ANL(data + at, n);
        at += n;
    }
    // At most one incomplete frame may stay buffered, and one incomplete
    // MAVLink message (the longest: 255 + 12 + 13 bytes).
    if (rx.bufferedBytes() >= static_cast<int>(orq::kMaxReportFrame)) __builtin_trap();
    if (mav.bufferedBytes() > 280) __builtin_trap();
    // The camera tool's report and the station's messages, on the same bytes.
    orq::cam::Report report;
    orq::cam::ToolCommand command;
    const bool r = orq::cam::parseReport(data, size, &report);
    const bool c = orq::cam::parseStationMessage(data, size, &command);
    // Keeps the feeds' work observable.
    asm volatile("" : : "r"(sink.calls + rows + terminal.RX1_TEXT.size() + display.RX2_TEXT.size() +
                            display.RX2_DATA_TEXT.size() + static_cast<size_t>(pid.values[17][2]) + mav.messages +
                            static_cast<size_t>(r) + static_cast<size_t>(c) + static_cast<size_t>(report.x1)));
    return 0;
}
