// `orq sim --pty` over a real pseudo-terminal, with a client that knows only
// the protocol: header, length, checksum, the command catalogue and the
// bootloader's replies.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>

#include "capture.h"
#include "commands.h"
#include "frames.h"
#include "pid_table.h"
#include "receiver.h"
#include "sim_process.h"

using namespace orq;
using namespace orq::test;

namespace {

// Drives the simulator over a pseudo-terminal as an outside client would: each test starts a
// SimProcess with command-line options, opens a PtyClient on the path it reports, and feeds every
// chunk read into the Receiver's DATA_ANL, then polls its counters, record and acknowledgement
// events. Session bundles the three, and because members are built in declaration order, sim
// exists before port opens sim.path(); reordering the fields would open the port on a path not yet
// created. Most exchanges reset an acknowledgement event, send a frame, then wait on the event, so
// only a reply that arrives after the send can satisfy the wait. The tests cover telemetry and the
// version reply, PID write and read-back, a bootloader flash under injected faults, recovery after
// an input flood, and replay pacing.
struct Session {
    SimProcess sim;
    PtyClient port;
    Receiver rx;
    explicit Session(const std::vector<std::string>& args) : sim(args), port(sim.path()) {}
    bool until(int ms, const std::function<bool()>& done) {
        // Feeds every chunk to DATA_ANL until done() holds or ms runs out, and passes back
        // pumpUntil's result, so a false return means the condition was never met in time.
        return port.pumpUntil(ms, [this](const uint8_t* d, size_t n) { rx.DATA_ANL(d, n); }, done);
    }
    // Feeds bytes for a fixed time with no stop condition, so parsed replies still update state
    // while the test only needs time to pass.
    void settle(int ms) { port.pump(ms, [this](const uint8_t* d, size_t n) { rx.DATA_ANL(d, n); }); }
};

}  // namespace

TEST(SimPty, StreamsTelemetryAndAnswersTheVersionRequest) {
    Session s({"--rate", "50"});
    ASSERT_TRUE(s.sim.ok());
    ASSERT_TRUE(s.port.ok());
    ASSERT_TRUE(s.until(2000, [&] { return s.rx.framesAccepted > 20; }));
    EXPECT_EQ(s.rx.badBytes, 0u);
    s.port.send(buildCmd2(cmd2::READ_VERSION));
    ASSERT_TRUE(s.until(2000, [&] { return s.rx.rec.HARDWARE_TYPE == 4; }));
    EXPECT_FLOAT_EQ(s.rx.rec.VER_SOFTWARE, 2.10f);
    EXPECT_FLOAT_EQ(s.rx.rec.VER_PROTOCOL, 4.00f);
}

TEST(SimPty, PidWriteThenReadBack) {
    Session s({});
    PidTable pids;
    s.rx.subscribe(&pids);
    PidValues want;
    // Each group gets distinct values, so any swapped or dropped group makes the final comparison
    // fail.
    for (int g = 0; g < 18; ++g) want[g] = {1000 + g, 10 * g, 65535 - g};
    for (int k = 1; k <= 6; ++k) {
        const Bytes frame = buildPidFrame(k, want);
        // Reset before sending so a confirmation left over from the previous frame cannot end this
        // wait; the wait also requires the confirmed frame[2] to match, and the checksum is
        // checked after.
        s.rx.ack.Event_GetCheck.reset();
        s.port.send(frame);
        ASSERT_TRUE(s.until(2000, [&] {
            return s.rx.ack.Event_GetCheck.isSet() && s.rx.ack.Data_Check_Get_Fream.load() == frame[2];
        })) << "frame " << k;
        EXPECT_EQ(s.rx.ack.Data_Check_Get.load(), frame.back());
    }
    s.port.send(buildCmd2(cmd2::READ_PID));
    ASSERT_TRUE(s.until(2000, [&] { return pids.reportCount() == 6; }));
    EXPECT_EQ(pids.values, want);
    s.rx.unsubscribe(&pids);
}

TEST(SimPty, BootloaderSessionThroughFaultsWritesTheImage) {
    const std::string out = ::testing::TempDir() + "flash-out.bin";
    std::remove(out.c_str());
    Session s({"--drop", "0.03", "--corrupt", "0.03", "--resend", "0.03", "--seed", "11", "--erase-ms", "300",
               "--baud", "500000", "--flash-out", out});
    ASSERT_TRUE(s.port.ok());
    std::vector<uint8_t> image(20000);
    std::mt19937 rng(5);
    for (auto& b : image) b = static_cast<uint8_t>(rng());

    // Enter the bootloader: a CHECK for F0 with the frame's checksum.
    const Bytes enter = buildIapEnter();
    bool entered = false;
    // Up to ten tries of 500 ms each, because the drop and corrupt options can lose either the
    // request or its reply.
    for (int attempt = 0; attempt < 10 && !entered; ++attempt) {
        s.rx.ack.Event_GetCheck.reset();
        s.port.send(enter);
        entered = s.until(500, [&] {
            return s.rx.ack.Event_GetCheck.isSet() && s.rx.ack.Data_Check_Get_Fream.load() == 0xF0 &&
                   s.rx.ack.Data_Check_Get.load() == enter.back();
        });
    }
    ASSERT_TRUE(entered);

    bool erased = false;
    for (int attempt = 0; attempt < 10 && !erased; ++attempt) {
        s.rx.ack.Event_IAPCommand.reset();
        s.port.send(buildIapErase());
        // The 1500 ms window is well above the 300 ms --erase-ms, so a slow erase is not mistaken
        // for a lost reply.
        erased = s.until(1500, [&] {
            return s.rx.ack.Event_IAPCommand.isSet() && s.rx.ack.Data_IAPCommand.load() == 0 &&
                   s.rx.ack.Data_IAPCommand_Data1.load() == 1;
        });
    }
    ASSERT_TRUE(erased);

    // Chunk size for each data frame: 20000 bytes split as 80 full chunks of 249 (19920 bytes)
    // plus one of 80 bytes, numbered 1 to 81.
    const size_t D = 249;
    size_t next = 0;  // 0-based frame index
    int resends = 0, sends = 0;
    while (next * D < image.size()) {
        // Bounds the whole loop so a simulator that never advances fails the test instead of
        // hanging it.
        ASSERT_LT(sends++, 2000);
        const size_t n = std::min(D, image.size() - next * D);
        const Bytes frame = buildFirmwareData(static_cast<uint16_t>(next + 1), image.data() + next * D, n);
        s.rx.ack.Event_IAPCommand.reset();
        s.port.send(frame);
        // A timeout leaves next unchanged, so the same frame is rebuilt and sent again.
        if (!s.until(300, [&] { return s.rx.ack.Event_IAPCommand.isSet(); })) continue;  // lost: send again
        const uint8_t code = s.rx.ack.Data_IAPCommand.load();
        const uint16_t number = s.rx.ack.Data_IAPCommand_Data2.load();
        // A frame counts only when its number and checksum are echoed; any other reply falls
        // through and the same frame is resent.
        if (code == 2 && number == next + 1 && s.rx.ack.Data_IAPCommand_Data1.load() == frame.back()) {
            ++next;
        } else if (code == 3 && number >= 1 && (number - 1) * D < image.size()) {
            next = number - 1;
            ++resends;
        }
    }
    const Bytes end = buildIapEnd(static_cast<uint32_t>(image.size()), crc16Arc(image.data(), image.size()));
    std::vector<uint8_t> written;
    // The end frame is repeated until the written file matches the image, since the frame or its
    // effect can be lost; the file is re-read after each 200 ms of settling.
    for (int attempt = 0; attempt < 20 && written != image; ++attempt) {
        s.port.send(end);
        s.settle(200);
        std::ifstream f(out, std::ios::binary);
        written.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }
    EXPECT_EQ(written, image);
    // Counts only rewinds the simulator asked for, not local timeouts.
    EXPECT_GT(resends, 0);  // the faults really happened
    EXPECT_NE(s.sim.stderrText().find("image verified, 20000 bytes"), std::string::npos) << s.sim.stderrText();
}

// Like a UART's receive buffer the simulator's input is bounded: after a
// burst of noise it answers again as soon as the burst has passed.
TEST(SimPty, AnswersAgainRightAfterANoiseBurst) {
    Session s({"--rate", "10"});
    ASSERT_TRUE(s.sim.ok());
    s.port.send(std::vector<uint8_t>(1 << 20, 0x55));  // 90 s of line time at 115200
    s.settle(200);  // what arrives while the buffer is full is lost, as on a UART
    s.port.send(buildCmd2(cmd2::READ_VERSION));
    EXPECT_TRUE(s.until(5000, [&] { return s.rx.rec.HARDWARE_TYPE == 4; }));
    EXPECT_NE(s.sim.stderrText().find("receive buffer overflow"), std::string::npos) << s.sim.stderrText();
}

// --replay serves a capture at its recorded pace, and raw bytes at the line
// rate, on the pseudo-terminal; a capture of another version is refused.
TEST(SimPty, ReplaysACaptureAtItsPaceAndRawBytesAtTheLineRate) {
    // The process id in the name keeps concurrent runs from sharing files.
    const std::string dir = ::testing::TempDir() + "orq-sim-replay-" + std::to_string(getpid());
    const std::string cap = dir + ".orqcap", raw = dir + ".bin";
    std::vector<uint8_t> want;
    {
        CaptureWriter w;
        std::string err;
        ASSERT_TRUE(w.open(cap, 0, &err)) << err;
        for (int i = 0; i < 3; ++i) {
            const Bytes f = buildCmd2(static_cast<uint8_t>(i));
            // Timestamps are in microseconds, so the last frame is due 400 ms after the first; the
            // 350 ms minimum leaves slack for timer granularity.
            w.write(static_cast<uint64_t>(i) * 200000, f.data(), f.size());  // 0, 0.2 s, 0.4 s
            want.insert(want.end(), f.begin(), f.end());
        }
    }
    std::ofstream(raw, std::ios::binary).write(reinterpret_cast<const char*>(want.data()), static_cast<std::streamsize>(want.size()));
    struct Case {
        std::vector<std::string> args;
        long minMs;
    } cases[] = {{{"--replay", cap}, 350}, {{"--replay", raw, "--baud", "300"}, 600}};  // 21 bytes at 30 bytes/s
    for (const Case& c : cases) {
        // Timing starts before the simulator launches, which can only lengthen the measured span,
        // so the minimum-duration checks stay valid.
        const auto start = std::chrono::steady_clock::now();
        SimProcess sim(c.args);
        ASSERT_TRUE(sim.ok()) << c.args[1];
        PtyClient pty(sim.path());
        std::vector<uint8_t> got;
        EXPECT_TRUE(pty.pumpUntil(5000, [&](const uint8_t* d, size_t n) { got.insert(got.end(), d, d + n); },
                                  [&] { return got.size() >= want.size(); }));
        const long ms = static_cast<long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
        EXPECT_EQ(got, want) << c.args[1];
        EXPECT_GE(ms, c.minMs) << c.args[1];
    }
    const std::string other = dir + "-v2.orqcap";
    // A header followed by eight zero bytes; the simulator must refuse it at start and report
    // version 2 in its error text.
    std::ofstream(other, std::ios::binary) << std::string("ORQCAP\x00\x02", 8) << std::string(8, '\0');
    SimProcess refused({"--replay", other});
    EXPECT_FALSE(refused.ok());
    EXPECT_NE(refused.stderrText().find("another version (2)"), std::string::npos) << refused.stderrText();
}
