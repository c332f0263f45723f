// The virtual flight controller driven directly, without a line.
#include <gtest/gtest.h>

#include <map>

#include <algorithm>
#include <cstring>

#include "commands.h"
#include "frames.h"
#include "line.h"
#include "receiver.h"
#include "sim_device.h"

using namespace orq;
using namespace orq::sim;

namespace {

// Collects the device's frames and decodes them with the station's own
// receive path.
struct Capture : Output {
    // Every reply and telemetry frame goes through the station's own decoder, so the checks read
    // decoded values. Replies are also kept raw, for counting and for their bytes.
    Receiver rx;
    std::vector<Bytes> replies;
    int telemetryFrames = 0;
    // The value telemetryRoom reports; set it false to act as a full line.
    bool room = true;
    void reply(std::vector<uint8_t> f, double) override {
        rx.DATA_ANL(f.data(), f.size());
        replies.push_back(std::move(f));
    }
    void telemetry(std::vector<uint8_t> f) override {
        ++telemetryFrames;
        rx.DATA_ANL(f.data(), f.size());
    }
    bool telemetryRoom() const override { return room; }
};

// out and log are declared before dev, so both exist when dev is built with a reference to out and
// a callback that appends to log.
struct Fixture {
    Capture out;
    std::vector<std::string> log;
    SimDevice dev;
    explicit Fixture(SimOptions o = {}) : dev(o, out, [this](const std::string& s) { log.push_back(s); }) {}
    // Hands the bytes to the device as if they arrived at time t, which defaults to 0.
    void send(const Bytes& b, double t = 0) { dev.receive(b.data(), b.size(), t); }
};

}  // namespace

TEST(SimDevice, StreamsEveryKindAtItsRate) {
    SimOptions o;
    o.rate = 50;
    o.userFrames = true;
    Fixture f(o);
    // One-millisecond ticks for one second. The time is summed in doubles and may drift, so the
    // count is checked within a tolerance.
    for (double t = 0; t < 1.0; t += 0.001) f.dev.tick(t);
    // 7 report kinds and 3 user frames at 50 Hz each.
    EXPECT_NEAR(f.out.telemetryFrames, 500, 10);
    // The decoder rejected not one byte of the stream.
    EXPECT_EQ(f.out.rx.badBytes, 0u);
    EXPECT_EQ(f.out.rx.rec.PLANE_VOTAGE > 12.0f, true);
    EXPECT_NE(f.out.rx.rec.ANGLE_X, 0.0f);
    // A full line drops reports instead of queueing them.
    f.out.room = false;
    const int before = f.out.telemetryFrames;
    for (double t = 1.0; t < 2.0; t += 0.001) f.dev.tick(t);
    EXPECT_EQ(f.out.telemetryFrames, before);
}

TEST(SimDevice, AnswersRequests) {
    Fixture f;
    f.send(buildCmd2(cmd2::READ_VERSION));
    EXPECT_EQ(f.out.rx.rec.HARDWARE_TYPE, 4);
    EXPECT_FLOAT_EQ(f.out.rx.rec.VER_SOFTWARE, 2.10f);

    // Group g holds P = g×100, I = g and D = 65535, so each stored value shows the group and term
    // it came from.
    std::array<std::array<int32_t, 3>, 18> pid{};
    for (int g = 0; g < 18; ++g) pid[g] = {g * 100, g, 65535};
    const Bytes frame = buildPidFrame(3, pid);
    f.send(frame);
    // One reply answers the version request and one confirms the PID frame.
    ASSERT_EQ(f.out.replies.size(), 2u);
    // The CHECK rule: function code and the frame's checksum.
    EXPECT_EQ(f.out.rx.ack.Data_Check_Get_Fream.load(), 0x12);
    EXPECT_EQ(f.out.rx.ack.Data_Check_Get.load(), frame.back());
    // Frame 3 writes from value 18, which is (3−1)×9. The 600 found there is array group 6's P,
    // and index 26 holds group 8's D.
    EXPECT_EQ(f.dev.pid()[2 * 9 + 0], 600);  // group 7 P
    EXPECT_EQ(f.dev.pid()[2 * 9 + 8], 65535);

    f.send(buildCmd2(cmd2::READ_PID));
    // Six more replies, from 2 to 8: the 54 PID values at nine per frame.
    EXPECT_EQ(f.out.replies.size(), 8u);
    f.send(buildCmd2(cmd2::RESTORE_DEFAULTS));
    uint16_t defaults[54];
    SimDevice::defaultPid(defaults);
    // defaultPid fills all 54 values of the table, and restoring defaults must bring back every
    // one, including those frame 3 overwrote.
    EXPECT_EQ(std::memcmp(f.dev.pid(), defaults, sizeof defaults), 0);

    f.send(buildCmd1(cmd1::BARO_CAL));
    // A one-byte command is confirmed with code 0x01, and the log names the calibration that ran.
    EXPECT_EQ(f.out.rx.ack.Data_Check_Get_Fream.load(), 0x01);
    EXPECT_EQ(f.log.back(), "calibration: barometer");
}

TEST(SimDevice, DamagedFrameIsConfirmedWithTheChecksumThatArrived) {
    Fixture f;
    std::array<std::array<int32_t, 3>, 18> pid{};
    Bytes frame = buildPidFrame(1, pid);
    frame[6] ^= 0x01;  // damaged on the line; SUM no longer matches
    f.send(frame);
    // Only the confirmation goes out, with code 0x10; the checksum it carries differs from the one
    // the frame was built with.
    ASSERT_EQ(f.out.replies.size(), 1u);
    EXPECT_EQ(f.out.rx.ack.Data_Check_Get_Fream.load(), 0x10);
    EXPECT_NE(f.out.rx.ack.Data_Check_Get.load(), frame.back());
    uint16_t defaults[54];
    SimDevice::defaultPid(defaults);
    EXPECT_EQ(f.dev.pid()[0], defaults[0]);  // not stored
}

TEST(SimDevice, SticksFollowTheStation) {
    Fixture f;
    // Ten channel values; the reports echo 1200 and 2000 back as RC_THROT and RC_ROLL.
    f.send(buildRcData({1200, 1500, 2000, 1000, 2000, 1000, 1000, 1000, 1000, 1000}), 0.0);
    // 200 ms of ticks gives the reports time to carry the sticks and the angles time to pass 30
    // degrees.
    for (double t = 0; t < 0.2; t += 0.001) f.dev.tick(t);
    EXPECT_EQ(f.out.rx.rec.RC_THROT, 1200);
    EXPECT_EQ(f.out.rx.rec.RC_ROLL, 2000);
    EXPECT_GT(f.out.rx.rec.ANGLE_X, 30.0f);   // full right roll
    EXPECT_LT(f.out.rx.rec.ANGLE_Y, -30.0f);  // full forward pitch
    EXPECT_TRUE(f.out.rx.rec.FLY_ARMED);
}

TEST(SimDevice, BootloaderSession) {
    SimOptions o;
    // Erasing takes no time, so the erase is answered at once with no further ticks.
    o.eraseMs = 0;
    Fixture f(o);
    f.send(buildIapErase());
    EXPECT_TRUE(f.out.replies.empty());  // not in the bootloader: ignored
    f.send(buildIapEnter());
    EXPECT_TRUE(f.dev.inBootloader());
    EXPECT_EQ(f.out.rx.ack.Data_Check_Get_Fream.load(), 0xF0);
    f.send(buildIapErase());
    // The erase reply is IAP command 0 with data1 set to 1.
    EXPECT_EQ(f.out.rx.ack.Data_IAPCommand.load(), 0);
    EXPECT_EQ(f.out.rx.ack.Data_IAPCommand_Data1.load(), 1);

    const uint8_t a[3] = {1, 2, 3}, b[2] = {4, 5};
    // Code 2 confirms the given frame number, and code 3 asks for that number to be sent.
    auto expectReply = [&](uint8_t code, uint16_t number) {
        EXPECT_EQ(f.out.rx.ack.Data_IAPCommand.load(), code);
        EXPECT_EQ(f.out.rx.ack.Data_IAPCommand_Data2.load(), number);
    };
    const Bytes f1 = buildFirmwareData(1, a, 3);
    f.send(f1);
    expectReply(2, 1);
    // Data1 of a confirmation echoes the frame's last byte.
    EXPECT_EQ(f.out.rx.ack.Data_IAPCommand_Data1.load(), f1.back());
    f.send(f1);  // our confirmation was lost: confirmed again, stored once
    expectReply(2, 1);
    f.send(buildFirmwareData(3, b, 2));  // wrong number: asks for frame 2
    expectReply(3, 2);
    Bytes bad = buildFirmwareData(2, b, 2);
    bad[6] ^= 0xFF;
    f.send(bad);  // bad checksum: asks for frame 2
    expectReply(3, 2);
    f.send(buildFirmwareData(2, b, 2));
    expectReply(2, 2);

    const std::vector<uint8_t> image = {1, 2, 3, 4, 5};
    // Frame 1's three bytes appear once, followed by frame 2's two, despite the repeated frame and
    // the two refused ones.
    EXPECT_EQ(f.dev.flashImage(), image);
    // The end frame carries the length and a CRC-16/ARC of the image; XOR with 1 spoils the CRC.
    f.send(buildIapEnd(5, static_cast<uint16_t>(crc16Arc(image.data(), 5) ^ 1)));
    EXPECT_NE(f.log.back().find("image check failed"), std::string::npos);
    // A fresh session: enter again, erase, then send the whole image as one frame.
    f.send(buildIapEnter());
    f.send(buildIapErase());
    f.send(buildFirmwareData(1, image.data(), 5));
    f.send(buildIapEnd(5, crc16Arc(image.data(), 5)));
    EXPECT_NE(f.log.back().find("image verified, 5 bytes"), std::string::npos);
    // A verified image ends the session.
    EXPECT_FALSE(f.dev.inBootloader());
}

TEST(PacedLine, CarriesTheBaudRateAndRepliesFirst) {
    // At 115200 baud and ten bits per byte, one second carries 11520 bytes.
    PacedLine line(115200);
    size_t sent = 0;
    std::vector<uint8_t> out;
    double t = 0;
    for (; t < 1.0; t += 0.001) {
        while (line.telemetryRoom()) line.telemetry(Bytes(20, 0xAA));
        out.clear();
        line.drain(t, out);
        sent += out.size();
    }
    EXPECT_NEAR(static_cast<double>(sent), 11520, 200);
    // A due reply goes out before the queued telemetry, after the frame in
    // progress.
    line.reply(Bytes(7, 0x55), t);
    out.clear();
    // Draining 10 ms later moves about 115 bytes, enough for the frame under way and the reply.
    line.drain(t + 0.01, out);
    const Bytes marker(7, 0x55);
    const auto at = std::search(out.begin(), out.end(), marker.begin(), marker.end());
    ASSERT_NE(at, out.end());
    // At most the 20-byte telemetry frame already under way comes before the reply.
    EXPECT_LT(at - out.begin(), 20);
}

TEST(SimDevice, MavlinkMessagesAreWellFormed) {
    // An oracle of the test's own: the X.25 CRC and the CRC_EXTRA bytes of
    // the three messages, from the MAVLink definitions.
    auto x25 = [](const uint8_t* d, size_t n, uint16_t crc) {
        // Folds one byte at a time into the running CRC; callers seed it with 0xFFFF.
        for (size_t i = 0; i < n; ++i) {
            uint8_t tmp = static_cast<uint8_t>(d[i] ^ (crc & 0xFF));
            tmp ^= static_cast<uint8_t>(tmp << 4);
            crc = static_cast<uint16_t>((crc >> 8) ^ (tmp << 8) ^ (tmp << 3) ^ (tmp >> 4));
        }
        return crc;
    };
    // id: MAVLink 1 length, MAVLink 2 length with the extension fields, CRC_EXTRA.
    struct Known {
        uint8_t v1, v2, extra;
    };
    // HEARTBEAT is 0, OPTICAL_FLOW is 100 and OPTICAL_FLOW_RAD is 106.
    const std::map<uint32_t, Known> known = {{0, {9, 9, 50}}, {100, {26, 34, 175}}, {106, {44, 44, 138}}};
    for (const int version : {1, 2}) {
        SimOptions o;
        o.mavlink = version;
        o.rate = 20;
        struct Raw : Output {
            std::vector<Bytes> frames;
            void reply(std::vector<uint8_t> f, double) override { frames.push_back(std::move(f)); }
            void telemetry(std::vector<uint8_t> f) override { frames.push_back(std::move(f)); }
            bool telemetryRoom() const override { return true; }
        } out;
        SimDevice dev(o, out, [](const std::string&) {});
        // Two seconds of 5 ms ticks at rate 20 should give about 40 of each flow message and one
        // heartbeat per second.
        for (double t = 0; t < 2.0; t += 0.005) dev.tick(t);
        std::map<uint32_t, int> count;
        int n = 0;
        uint8_t lastSeq = 0;
        for (const auto& f : out.frames) {
            // Start byte 0xFE marks MAVLink 1 and 0xFD marks MAVLink 2. Any other frame must be a
            // 0xAA report, which is kept out of the checks and the sequence count.
            if (f[0] != (version == 1 ? 0xFE : 0xFD)) {
                ASSERT_EQ(f[0], 0xAA);  // the board's own reports
                continue;
            }
            // Version 1 has start, length, sequence, system, component and one id byte. Version 2
            // has start, length, two flag bytes, sequence, system, component and three id bytes.
            // Two CRC bytes follow the payload.
            const size_t header = version == 1 ? 6 : 10;
            ASSERT_EQ(f.size(), f[1] + header + 2u);
            const uint32_t id = version == 1 ? f[5] : static_cast<uint32_t>(f[7] | f[8] << 8 | f[9] << 16);
            ASSERT_TRUE(known.count(id)) << id;
            if (version == 1)
                EXPECT_EQ(f[1], known.at(id).v1);
            else
                EXPECT_LE(f[1], known.at(id).v2);  // trailing zero bytes dropped
            // OPTICAL_FLOW in MAVLink 2 carries flow_rate_x and flow_rate_y.
            if (version == 2 && id == 100) {
                EXPECT_GT(f[1], 26) << "no extension fields";
            }
            // A flow sensor's HEARTBEAT: no vehicle type, MAV_AUTOPILOT_INVALID.
            if (id == 0) {
                // The payload begins with the four-byte custom_mode, so type sits at offset 4 and
                // autopilot at offset 5.
                EXPECT_EQ(f[header + 4], 0);
                EXPECT_EQ(f[header + 5], 8);
            }
            // The CRC covers every byte after the start byte up to the CRC, then the message's
            // CRC_EXTRA byte, and it is sent low byte first.
            uint16_t crc = x25(f.data() + 1, f.size() - 3, 0xFFFF);
            crc = x25(&known.at(id).extra, 1, crc);
            EXPECT_EQ(f[f.size() - 2], crc & 0xFF);
            EXPECT_EQ(f[f.size() - 1], crc >> 8);
            const uint8_t seq = f[version == 1 ? 2 : 4];
            if (n++ > 0) {
                // Sequence numbers rise by one per MAVLink frame across all message ids, wrapping
                // from 255 to 0.
                EXPECT_EQ(seq, static_cast<uint8_t>(lastSeq + 1));
            }
            lastSeq = seq;
            ++count[id];
        }
        // Two heartbeats in two seconds, and each flow message close to 20 Hz × 2 s.
        EXPECT_EQ(count[0], 2) << version;
        EXPECT_NEAR(count[100], 40, 2) << version;
        EXPECT_NEAR(count[106], 40, 2) << version;
    }
}
