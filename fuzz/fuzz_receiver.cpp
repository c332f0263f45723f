// Fuzzes the receive path with random switch settings and random user-frame
// tables: nothing may read outside its buffers, whatever the bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "frames.h"
#include "receiver.h"

namespace {

struct Counting : orq::DecoderListener {
    size_t calls = 0;
    void onPidFrame(int k, const int16_t* v, int n) override { calls += static_cast<size_t>(k + n + (n ? v[n - 1] : 0)); }
    void stageWavePoint(int curve, float) override { calls += static_cast<size_t>(curve); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first bytes choose the switches and the tables; the rest is the
    // stream, cut into chunks whose sizes come from the stream itself.
    if (size < 8) return 0;
    Counting listener;
    orq::Receiver rx(&listener);
    const uint8_t s = data[0];
    rx.sw.sumCheck = s & 1;
    rx.sw.errCodeShow = s & 2;
    rx.sw.funFrameShow = s & 4;
    rx.sw.hid = s & 8;
    rx.sw.mavlink = s & 16;
    rx.sw.rx1Show = s & 32;
    rx.sw.rx1Hex = s & 64;
    rx.waveShowFlywave = s & 128;
    rx.waveShowUserwave = data[1] & 1;
    rx.rec.CSV_WRITE_ENABLE = data[1] & 2;
    rx.csvWriteEvent = data[2] % 40 - 3;
    rx.dataShowSlot = data[3] % 24 - 2;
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
    // At most one incomplete frame may stay buffered.
    if (rx.bufferedBytes() >= static_cast<int>(orq::kMaxReportFrame)) __builtin_trap();
    asm volatile("" : : "r"(listener.calls));  // keeps the listener's work observable
    return 0;
}
