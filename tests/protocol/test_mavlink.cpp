// The MAVLink monitor byte by byte: framing in both versions, the CRC check,
// the loss score, messages cut by chunk edges and chunks larger than the
// buffer.
#include <gtest/gtest.h>

#include <cstring>

#include "mavlink.h"

using namespace orq;

namespace {

using Bytes = std::vector<uint8_t>;

// A payload of `msg`'s full length whose first bytes are `head`.
Bytes payload(const MavMessageInfo& msg, std::initializer_list<uint8_t> head = {}) {
    Bytes p(msg.fullLength(), 0);
    std::copy(head.begin(), head.end(), p.begin());
    return p;
}

Bytes flowPayload(uint64_t usec, float cx, float cy, float dist, int16_t fx, int16_t fy, uint8_t id, uint8_t q) {
    Bytes p(26);
    std::memcpy(&p[0], &usec, 8);
    std::memcpy(&p[8], &cx, 4);
    std::memcpy(&p[12], &cy, 4);
    std::memcpy(&p[16], &dist, 4);
    std::memcpy(&p[20], &fx, 2);
    std::memcpy(&p[22], &fy, 2);
    p[24] = id;
    p[25] = q;
    return p;
}

Bytes frame(int version, uint8_t seq, const MavMessageInfo& m, const Bytes& p, const uint8_t* sig = nullptr) {
    return mavlinkFrame(version, seq, 1, 100, m, p.data(), p.size(), sig);
}

void feed(MavlinkMonitor& mon, const Bytes& b) { mon.MAV_DATA_ANL(b.data(), b.size()); }

}  // namespace

TEST(Mavlink, LossScoreFollowsTheSequenceNumbers) {
    // Another kind of message (ATTITUDE, id 30): its CRC_EXTRA is not known
    // here, so its sequence number counts as skipped.
    const MavMessageInfo attitude{30, 28, 39, "ATTITUDE"};
    const struct {
        const char* what;
        std::vector<int> seqs;  // -1 marks an ATTITUDE message in between
        int lost;
    } cases[] = {
        {"first message with sequence 5", {5}, 4},
        {"255 then 0 adds nothing", {254, 255, 0}, 253},
        {"250 then 2 adds 7", {249, 250, 2}, 248 + 7},
        {"a repeat lowers it by one", {0, 1, 1}, -1 + 0 - 1},
        {"other kinds in between count as lost", {0, -1, 2}, -1 + 1},
    };
    for (const auto& c : cases) {
        MavlinkMonitor mon;
        int seq = 0;
        for (int s : c.seqs) {
            if (s < 0) {
                feed(mon, frame(1, static_cast<uint8_t>(++seq), attitude, payload(attitude)));
                continue;
            }
            seq = s;
            feed(mon, frame(1, static_cast<uint8_t>(s), kMavOpticalFlow, payload(kMavOpticalFlow)));
        }
        EXPECT_EQ(mon.MAV_DATA_LOST, c.lost) << c.what;
    }
    // The bar: 30 lost reads 70 %, then rises by 2 every refresh to 100 %.
    MavlinkMonitor mon;
    mon.MAV_DATA_LOST = 30;
    EXPECT_EQ(mon.signalPercent(), 70);
    mon.decay();
    EXPECT_EQ(mon.signalPercent(), 72);
    for (int i = 0; i < 20; ++i) mon.decay();
    EXPECT_EQ(mon.MAV_DATA_LOST, 0);
    EXPECT_EQ(mon.signalPercent(), 100);
    mon.MAV_DATA_LOST = 101;
    EXPECT_EQ(mon.signalPercent(), 0);
}

TEST(Mavlink, FieldsAtTheirOffsetsInBothVersions) {
    const Bytes flow = flowPayload(123456789012ull, 0.5f, -0.25f, 1.75f, -300, 42, 7, 200);
    for (const int version : {1, 2}) {
        MavlinkMonitor mon;
        feed(mon, frame(version, 1, kMavOpticalFlow, flow));
        const auto& f = mon.MAV_DATA_optical_flow;
        EXPECT_EQ(f.time_usec, 123456789012ull);
        EXPECT_EQ(f.flow_comp_m_x, 0.5f);
        EXPECT_EQ(f.flow_comp_m_y, -0.25f);
        EXPECT_EQ(f.ground_distance, 1.75f);
        EXPECT_EQ(f.flow_x, -300);
        EXPECT_EQ(f.flow_y, 42);
        EXPECT_EQ(f.sensor_id, 7);
        EXPECT_EQ(f.quality, 200);
        EXPECT_EQ(mon.messages, 1u);
        EXPECT_EQ(mon.messagesV2, version == 2 ? 1u : 0u);
    }
    // OPTICAL_FLOW_RAD in MAVLink 2 with its trailing zeros dropped by the
    // sender: the missing bytes read as zero.
    Bytes rad(44, 0);
    const uint32_t integration = 20000;
    const float ix = 0.125f;
    const int16_t temperature = -150;
    std::memcpy(&rad[8], &integration, 4);
    std::memcpy(&rad[12], &ix, 4);
    std::memcpy(&rad[40], &temperature, 2);
    const Bytes f2 = frame(2, 9, kMavOpticalFlowRad, rad);
    EXPECT_EQ(f2[1], 42);  // sensor_id and quality were zero
    MavlinkMonitor mon;
    mon.MAV_DATA_optical_flow_rad.quality = 99;
    feed(mon, f2);
    EXPECT_EQ(mon.MAV_DATA_optical_flow_rad.integration_time_us, 20000u);
    EXPECT_EQ(mon.MAV_DATA_optical_flow_rad.integrated_x, 0.125f);
    EXPECT_EQ(mon.MAV_DATA_optical_flow_rad.temperature, -150);
    EXPECT_EQ(mon.MAV_DATA_optical_flow_rad.quality, 0);
    // Signed: the 13 signature bytes are stepped over.
    const uint8_t sig[13] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    feed(mon, frame(2, 10, kMavHeartbeat, payload(kMavHeartbeat, {1}), sig));
    feed(mon, frame(2, 11, kMavOpticalFlow, flowPayload(5, 1, 2, 3, 4, 5, 6, 7)));
    EXPECT_EQ(mon.messages, 3u);
    EXPECT_EQ(mon.heartbeats, 1u);
    EXPECT_EQ(mon.MAV_DATA_optical_flow.time_usec, 5u);
    EXPECT_EQ(mon.MAV_DATA_LOST, 8);  // 9 after 0; nothing lost after that
}

TEST(Mavlink, ACorruptedMessageIsNeitherDecodedNorCounted) {
    MavlinkMonitor mon;
    feed(mon, frame(1, 1, kMavOpticalFlow, flowPayload(1, 0.5f, 0, 0, 10, 0, 0, 0)));
    Bytes bad = frame(1, 2, kMavOpticalFlow, flowPayload(2, 0.5f, 0, 0, 11, 0, 0, 0));
    bad[6 + 20] ^= 0x04;  // one bit of flow_x
    feed(mon, bad);
    EXPECT_EQ(mon.crcErrors, 1u);
    EXPECT_EQ(mon.messages, 1u);
    EXPECT_EQ(mon.MAV_DATA_optical_flow.flow_x, 10);
    EXPECT_EQ(mon.mav_last_seq, 1);
    Bytes bad2 = frame(2, 3, kMavOpticalFlow, flowPayload(3, 0.5f, 0, 0, 12, 0, 0, 0));
    bad2.back() ^= 0x80;  // the CRC itself
    feed(mon, bad2);
    feed(mon, frame(1, 4, kMavOpticalFlow, flowPayload(4, 0.5f, 0, 0, 13, 0, 0, 0)));
    EXPECT_EQ(mon.crcErrors, 2u);
    EXPECT_EQ(mon.messages, 2u);
    EXPECT_EQ(mon.MAV_DATA_optical_flow.flow_x, 13);
}

TEST(Mavlink, MessagesCutByChunkEdgesAndChunksLargerThanTheBuffer) {
    const Bytes one = frame(2, 7, kMavOpticalFlow, flowPayload(77, 0.5f, 0, 0, 1, 2, 3, 4));
    for (size_t cut = 1; cut < one.size(); ++cut) {
        MavlinkMonitor mon;
        mon.MAV_DATA_ANL(one.data(), cut);
        EXPECT_EQ(mon.messages, 0u) << cut;
        mon.MAV_DATA_ANL(one.data() + cut, one.size() - cut);
        EXPECT_EQ(mon.messages, 1u) << cut;
        EXPECT_EQ(mon.MAV_DATA_optical_flow.time_usec, 77u);
    }
    // 300 messages with noise between them in one chunk of about 13 KB.
    Bytes big;
    for (int i = 0; i < 300; ++i) {
        const Bytes f = frame(i % 2 + 1, static_cast<uint8_t>(i), kMavOpticalFlow,
                              flowPayload(static_cast<uint64_t>(i), 0, 0, 0, static_cast<int16_t>(i), 0, 0, 0));
        big.insert(big.end(), f.begin(), f.end());
        big.insert(big.end(), {0x00, 0xFE, 0x11, 0xFD});
    }
    ASSERT_GT(big.size(), 3u * MavlinkMonitor::kBufferSize);
    MavlinkMonitor mon;
    feed(mon, big);
    EXPECT_EQ(mon.messages, 300u);
    EXPECT_EQ(mon.crcErrors, 0u);
    EXPECT_EQ(mon.MAV_DATA_optical_flow.flow_x, 299);
}

TEST(Mavlink, OtherMessagesAreCountedWhenInStep) {
    const MavMessageInfo attitude{30, 28, 39, "ATTITUDE"};
    MavlinkMonitor mon;
    Bytes s = frame(1, 1, kMavHeartbeat, payload(kMavHeartbeat));
    for (const Bytes& f : {frame(1, 2, attitude, payload(attitude)), frame(2, 3, attitude, payload(attitude, {1})),
                           frame(1, 4, kMavOpticalFlow, payload(kMavOpticalFlow))})
        s.insert(s.end(), f.begin(), f.end());
    feed(mon, s);
    EXPECT_EQ(mon.otherMessages, 2u);
    EXPECT_EQ(mon.messages, 2u);
    EXPECT_EQ(mon.MAV_DATA_LOST, 2);  // the two other messages' numbers
}

// OPTICAL_FLOW as MAVLink 2 sensors send it: with flow_rate_x and
// flow_rate_y, whole or with their trailing zeros dropped. A MAVLink 1
// frame never carries them.
TEST(Mavlink, Mavlink2ExtensionsAreTakenAtEveryLength) {
    Bytes flow = flowPayload(9, 0.5f, 0.25f, 2.0f, 3, 4, 5, 6);
    flow.resize(34);
    const float rx = 1.5f, ry = -0.75f;
    std::memcpy(&flow[26], &rx, 4);
    std::memcpy(&flow[30], &ry, 4);
    struct Case {
        const char* what;
        Bytes payload;
        uint8_t length;
        float x, y;
    };
    Bytes noY = flow;
    const float zero = 0;
    std::memcpy(&noY[30], &zero, 4);
    for (const Case& c : {Case{"both extensions", flow, 34, rx, ry}, Case{"flow_rate_y zero, dropped", noY, 30, rx, 0},
                          Case{"no extensions", Bytes(flow.begin(), flow.begin() + 26), 26, 0, 0}}) {
        MavlinkMonitor mon;
        mon.MAV_DATA_optical_flow.flow_rate_y = 42;  // what the last message said is replaced whole
        const Bytes f = frame(2, 1, kMavOpticalFlow, c.payload);
        EXPECT_EQ(f[1], c.length) << c.what;
        feed(mon, f);
        EXPECT_EQ(mon.flowMessages, 1u) << c.what;
        EXPECT_EQ(mon.otherMessages, 0u) << c.what;
        EXPECT_EQ(mon.MAV_DATA_optical_flow.flow_x, 3) << c.what;
        EXPECT_EQ(mon.MAV_DATA_optical_flow.flow_rate_x, c.x) << c.what;
        EXPECT_EQ(mon.MAV_DATA_optical_flow.flow_rate_y, c.y) << c.what;
    }
    // In MAVLink 1 the same message is the 26 bytes alone.
    const Bytes v1 = frame(1, 1, kMavOpticalFlow, flow);
    EXPECT_EQ(v1[1], 26);
    MavlinkMonitor mon;
    feed(mon, v1);
    EXPECT_EQ(mon.flowMessages, 1u);
    EXPECT_EQ(mon.MAV_DATA_optical_flow.flow_rate_x, 0.0f);
    // Longer than the message with its extensions: not one the monitor
    // knows, and never read past its end.
    Bytes tooLong = frame(2, 2, kMavOpticalFlow, flow);
    tooLong[1] = 35;
    tooLong.insert(tooLong.begin() + 10 + 34, 0x01);
    feed(mon, tooLong);
    EXPECT_EQ(mon.flowMessages, 1u);
}

// Every figure the monitor keeps is the same wherever the stream is cut.
TEST(Mavlink, EveryFigureIsTheSameWhateverTheChunking) {
    const MavMessageInfo attitude{30, 28, 39, "ATTITUDE"};
    const MavMessageInfo status{1, 31, 124, "SYS_STATUS", 43};
    const uint8_t sig[13] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3};
    Bytes stream;
    uint8_t seq = 0;
    auto add = [&](const Bytes& b) { stream.insert(stream.end(), b.begin(), b.end()); };
    for (int round = 0; round < 8; ++round) {
        add(frame(round % 2 + 1, seq++, kMavHeartbeat, payload(kMavHeartbeat, {1, 2})));
        add(frame(1, seq++, attitude, payload(attitude, {static_cast<uint8_t>(round)})));
        add(frame(2, seq++, status, payload(status, {3})));
        Bytes flow = payload(kMavOpticalFlow, {static_cast<uint8_t>(round), 1, 2, 3});
        flow[33] = static_cast<uint8_t>(round + 1);
        add(frame(2, seq++, kMavOpticalFlow, flow, round % 3 ? nullptr : sig));
        add(frame(2, seq++, attitude, payload(attitude, {7}), sig));
        if (round % 2) add({0xFE, 0x00, 0x13, 0xFD, 0x55});  // noise with start bytes in it
        Bytes bad = frame(1, seq++, kMavOpticalFlowRad, payload(kMavOpticalFlowRad, {1}));
        if (round == 5) bad[10] ^= 1;  // one CRC failure
        add(bad);
    }
    auto run = [&](size_t chunk) {
        MavlinkMonitor mon;
        for (size_t at = 0; at < stream.size(); at += chunk) mon.MAV_DATA_ANL(stream.data() + at, std::min(chunk, stream.size() - at));
        return std::vector<uint64_t>{mon.messages, mon.messagesV2, mon.crcErrors, mon.otherMessages, mon.flowMessages,
                                     mon.flowRadMessages, mon.heartbeats, static_cast<uint64_t>(mon.MAV_DATA_LOST),
                                     mon.mav_last_seq, mon.MAV_DATA_optical_flow.time_usec,
                                     static_cast<uint64_t>(mon.MAV_DATA_optical_flow.flow_rate_y != 0)};
    };
    const std::vector<uint64_t> whole = run(stream.size());
    EXPECT_GE(whole[3], 24u);  // every other message; noise may look like a few more
    EXPECT_EQ(whole[2], 1u);
    for (size_t chunk : {size_t{1}, size_t{2}, size_t{3}, size_t{7}, size_t{64}, size_t{4096}}) EXPECT_EQ(run(chunk), whole) << chunk;
}
