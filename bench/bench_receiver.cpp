// Throughput of the receive path (DATA_ANL plus decoding) on a realistic
// telemetry stream: every fixed report kind and some user frames, delivered
// in chunks as a link would. BM_ReceiveClean frames a clean line,
// BM_ReceiveNoisy one with 2 % of its bytes corrupted; both feed the
// waveform as the station does; BM_FrameClean is the clean line framed and
// decoded alone. BM_ReceiveUserFrames feeds the custom-frame
// page's texts too, drained as the 50 ms refresh drains them.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "commands.h"
#include "frame_display.h"
#include "frames.h"
#include "mavlink.h"
#include "receiver.h"
#include "wave_feed.h"

namespace {

// Appends whole frames, cycling through the kinds table, until the stream reaches at least
// `bytes`, so it can overshoot by up to one frame. The fixed seed gives every run and every
// benchmark the same bytes.
std::vector<uint8_t> makeStream(size_t bytes, bool noise = true) {
    std::mt19937 rng(1234);
    // The payload bytes draw from the same generator as the noise, so changing a kind or a length
    // also moves every corrupted position.
    auto frame = [&](uint8_t fnCode, size_t len) {
        std::vector<uint8_t> p(len);
        for (auto& b : p) b = static_cast<uint8_t>(rng());
        return orq::buildReportFrame(fnCode, p.data(), p.size());
    };
    const struct {
        uint8_t fn;
        size_t len;
    } kinds[] = {{orq::fn::STATUS, 12}, {orq::fn::SENSER, 18}, {orq::fn::SENSER2, 6}, {orq::fn::RCDATA, 20},
                 {orq::fn::GPSDATA, 16}, {orq::fn::POWER, 4},  {orq::fn::MOTO, 16},    {orq::fn::VER, 9},
                 {orq::fn::FLY_MODEL, 9}, {0x10, 18},          {orq::fn::CHECK, 2},    {0xF1, 12},
                 {0xF2, 20},             {0xF3, 8}};
    std::vector<uint8_t> s;
    size_t i = 0;
    while (s.size() < bytes) {
        // Cycles through all 14 kinds in table order; i never resets, so the cycle runs on
        // unbroken across frames.
        const auto& k = kinds[i++ % (sizeof kinds / sizeof kinds[0])];
        const auto f = frame(k.fn, k.len);
        s.insert(s.end(), f.begin(), f.end());
    }
    // Positions are drawn over the whole finished stream, so noise can land in headers, lengths
    // and checksums as well as payloads.
    std::uniform_int_distribution<size_t> pos(0, s.size() - 1);
    // s.size() / 50 flips is 2 %: about 83,900 on a 4 MiB stream. Positions can repeat, so
    // slightly fewer distinct bytes may change. The mask is 1 to 255 and never 0, so each flip
    // changes its byte.
    for (size_t n = 0; noise && n < s.size() / 50; ++n) s[pos(rng)] ^= static_cast<uint8_t>(1 + rng() % 255);
    return s;
}

// Only counts points, so the cost measured is the feed's and not any drawing.
struct Sink : orq::WaveSink {
    size_t points = 0;
    void plot(int, int64_t, float) override { ++points; }
};

// Slot s goes to user frame s % 3 at position s / 3; slot 7, for example, goes to frame 1 at
// position 2. Each frame's ten type entries cycle 0 to 4.
void setUpUserFrames(orq::Receiver& rx) {
    for (int f = 0; f < 3; ++f) {
        rx.user.USER_FRAME_ENABLE[f] = true;
        for (int k = 0; k < 10; ++k) rx.user.USER_FRAME_TYPE[f][k] = k % 5;
    }
    for (int s = 0; s < 20; ++s) {
        rx.user.USER_DATA_FRAME[s] = s % 3;
        rx.user.USER_DATA_ADDR[s] = s / 3;
    }
}

// The receiver and feeds are built once, outside the timed loop, so their state and the
// accepted-frame count carry over from one iteration to the next.
void receive(benchmark::State& state, const std::vector<uint8_t>& stream, orq::FrameDisplayFeed* texts,
             bool waveform = true) {
    // The chunk size is the benchmark argument; Arg(1) hands the receiver one byte per call.
    const size_t chunk = static_cast<size_t>(state.range(0));
    Sink sink;
    orq::Receiver rx;
    orq::WaveFeed wave(rx.rec, &sink);
    wave.mode = orq::WaveMode::Flight;
    if (waveform) rx.subscribe(&wave);
    if (texts) rx.subscribe(texts);
    setUpUserFrames(rx);
    // 50 ms of a 500000-baud line.
    constexpr size_t kRefreshBytes = 2500;
    // Kept across iterations, so refreshes follow the bytes fed, not the iteration boundaries.
    size_t sinceRefresh = 0;
    for (auto _ : state) {
        for (size_t at = 0; at < stream.size(); at += chunk) {
            // The last chunk holds whatever remains of the stream when it is not a whole multiple
            // of the chunk size.
            const size_t n = std::min(chunk, stream.size() - at);
            rx.DATA_ANL(stream.data() + at, n);
            // With 4096-byte chunks, every chunk reaches the 2500-byte threshold, so the texts are
            // cleared after each call; with 64-byte chunks, after every 40.
            if (texts && (sinceRefresh += n) >= kRefreshBytes) {
                // What the page's refresh takes away.
                benchmark::DoNotOptimize(texts->RX2_TEXT.data());
                texts->RX2_TEXT.clear();
                texts->RX2_DATA_TEXT.clear();
                sinceRefresh = 0;
            }
        }
    }
    benchmark::DoNotOptimize(rx.rec);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
    // framesAccepted is a total over all iterations; kIsRate divides it by the run time.
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(rx.framesAccepted), benchmark::Counter::kIsRate);
}

// Framing and decoding alone, as `orq decode` does.
void BM_FrameClean(benchmark::State& state) {
    // A function-local static: built once and shared by every argument of this benchmark. 4 << 20
    // is 4 MiB.
    static const std::vector<uint8_t> stream = makeStream(4 << 20, false);
    receive(state, stream, nullptr, false);
}
BENCHMARK(BM_FrameClean)->Arg(64)->Arg(4096)->Unit(benchmark::kMillisecond);

void BM_ReceiveClean(benchmark::State& state) {
    static const std::vector<uint8_t> stream = makeStream(4 << 20, false);
    receive(state, stream, nullptr);
}
BENCHMARK(BM_ReceiveClean)->Arg(1)->Arg(64)->Arg(4096)->Unit(benchmark::kMillisecond);

void BM_ReceiveNoisy(benchmark::State& state) {
    static const std::vector<uint8_t> stream = makeStream(4 << 20);
    receive(state, stream, nullptr);
}
BENCHMARK(BM_ReceiveNoisy)->Arg(64)->Arg(4096)->Unit(benchmark::kMillisecond);

void BM_ReceiveUserFrames(benchmark::State& state) {
    static const std::vector<uint8_t> stream = makeStream(4 << 20, false);
    // A second receiver that is never fed. It only supplies user tables set up the same way as
    // those inside receive.
    orq::Receiver tables;
    setUpUserFrames(tables);
    orq::FrameDisplayFeed texts(tables.user);
    receive(state, stream, &texts);
}
BENCHMARK(BM_ReceiveUserFrames)->Arg(64)->Arg(4096)->Unit(benchmark::kMillisecond);

// A capture of a flow sensor beside the board: MAVLink 1 and 2 HEARTBEAT,
// OPTICAL_FLOW and OPTICAL_FLOW_RAD between the board's report frames, 64 MiB.
const std::vector<uint8_t>& mixedStream() {
    // Built on the first call, then shared by both mixed benchmarks, so they measure the same
    // bytes.
    static const std::vector<uint8_t> s = [] {
        // Uses the default noise, so the report bytes mixed in carry 2 % corruption.
        const std::vector<uint8_t> reports = makeStream(1 << 20);
        std::mt19937 rng(99);
        std::vector<uint8_t> out;
        out.reserve(64u << 20);
        size_t r = 0;
        uint8_t seq = 0;
        // Four entries, with the optical-flow message listed twice; (seq + i) % 4 cycles through
        // them.
        const orq::MavMessageInfo* kinds[] = {&orq::kMavOpticalFlow, &orq::kMavOpticalFlowRad, &orq::kMavOpticalFlow,
                                              &orq::kMavHeartbeat};
        // Each round puts three MAVLink frames before a 200-byte slice of reports. The slices cut
        // report frames at arbitrary points, so both parsers must resynchronise.
        while (out.size() < (64u << 20)) {
            for (int i = 0; i < 3; ++i) {
                const orq::MavMessageInfo& m = *kinds[(seq + i) % 4];
                uint8_t p[64];
                // Where rng() % 3 is 0, about a third of the time, the byte is zero; otherwise it
                // is random.
                for (auto& b : p) b = static_cast<uint8_t>(rng() % 3 ? rng() : 0);
                // The first argument alternates between 1 and 2. seq wraps at 256, a multiple of
                // 4, so the kind pattern continues unbroken across the wrap.
                const auto f = orq::mavlinkFrame(seq % 2 + 1, seq, 1, 100, m, p, sizeof p);
                ++seq;
                out.insert(out.end(), f.begin(), f.end());
            }
            // The min shortens the last slice before the end of reports, and r then wraps to 0.
            const size_t n = std::min<size_t>(200, reports.size() - r);
            out.insert(out.end(), reports.begin() + static_cast<long>(r), reports.begin() + static_cast<long>(r + n));
            r = (r + n) % reports.size();
        }
        return out;
    }();
    return s;
}

void BM_MixedReceive(benchmark::State& state) {
    const std::vector<uint8_t>& stream = mixedStream();
    orq::Receiver rx;
    // Fixed 4096-byte chunks; rx is not reset between iterations.
    for (auto _ : state)
        for (size_t at = 0; at < stream.size(); at += 4096) rx.DATA_ANL(stream.data() + at, std::min<size_t>(4096, stream.size() - at));
    benchmark::DoNotOptimize(rx.rec);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
}
BENCHMARK(BM_MixedReceive)->Unit(benchmark::kMillisecond);

void BM_MixedMavlink(benchmark::State& state) {
    const std::vector<uint8_t>& stream = mixedStream();
    // The whole mixed stream goes to the MAVLink monitor, report frames included.
    orq::MavlinkMonitor mon;
    for (auto _ : state)
        for (size_t at = 0; at < stream.size(); at += 4096) mon.MAV_DATA_ANL(stream.data() + at, std::min<size_t>(4096, stream.size() - at));
    benchmark::DoNotOptimize(mon.MAV_DATA_optical_flow);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
    state.counters["msgs/s"] = benchmark::Counter(static_cast<double>(mon.messages), benchmark::Counter::kIsRate);
    // A plain total over all iterations, not a rate.
    state.counters["crc_errors"] = static_cast<double>(mon.crcErrors);
}
BENCHMARK(BM_MixedMavlink)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
