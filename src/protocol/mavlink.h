// The MAVLink monitor: HEARTBEAT, OPTICAL_FLOW and OPTICAL_FLOW_RAD of an
// optical-flow sensor found in the received stream, in MAVLink 1 or 2
// framing, each checked by its CRC; the newest flow values and a loss score
// from the sequence numbers.
#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "receiver.h"

namespace orq {

// The messages the monitor knows: id, payload length in MAVLink 1,
// CRC_EXTRA, name, and the length with the MAVLink 2 extension fields
// (0: none).
struct MavMessageInfo {
    uint32_t id;
    uint8_t length;
    uint8_t crcExtra;
    const char* name;
    uint8_t extendedLength = 0;
    // The most a MAVLink 2 payload of it may hold.
    constexpr uint8_t fullLength() const { return extendedLength ? extendedLength : length; }
};
constexpr MavMessageInfo kMavHeartbeat{0, 9, 50, "HEARTBEAT"};
// flow_rate_x and flow_rate_y follow as MAVLink 2 extensions.
constexpr MavMessageInfo kMavOpticalFlow{100, 26, 175, "OPTICAL_FLOW", 34};
constexpr MavMessageInfo kMavOpticalFlowRad{106, 44, 138, "OPTICAL_FLOW_RAD"};

// HEARTBEAT's type and autopilot of a component that is no flight
// controller.
constexpr uint8_t kMavTypeGeneric = 0;
constexpr uint8_t kMavAutopilotInvalid = 8;
const MavMessageInfo* mavMessageInfo(uint32_t id);  // nullptr for the others

constexpr uint8_t kMavStartV1 = 0xFE;
constexpr uint8_t kMavStartV2 = 0xFD;
constexpr uint8_t kMavSigned = 0x01;  // MAVLink 2 incompat flag: a 13-byte signature follows
constexpr size_t kMavSignatureLength = 13;

// CRC-16/MCRF4XX as MAVLink accumulates it (initial 0xFFFF).
uint16_t mavCrc(const uint8_t* data, size_t len, uint16_t crc = 0xFFFF);

// One framed message of `size` payload bytes, zeros added up to the
// message's length: version 1 carries the MAVLink 1 fields, version 2 the
// extensions too and drops the payload's trailing zero bytes, as senders
// do; `signature` (13 bytes) marks it signed.
std::vector<uint8_t> mavlinkFrame(int version, uint8_t seq, uint8_t sysid, uint8_t compid, const MavMessageInfo& msg,
                                  const uint8_t* payload, size_t size, const uint8_t* signature = nullptr);

struct T_mavlink_optical_flow {
    uint64_t time_usec = 0;
    float flow_comp_m_x = 0, flow_comp_m_y = 0, ground_distance = 0;
    int16_t flow_x = 0, flow_y = 0;
    uint8_t sensor_id = 0, quality = 0;
    float flow_rate_x = 0, flow_rate_y = 0;  // extensions: zero from a MAVLink 1 sender
};

struct T_mavlink_optical_flow_rad {
    uint64_t time_usec = 0;
    uint32_t integration_time_us = 0;
    float integrated_x = 0, integrated_y = 0, integrated_xgyro = 0, integrated_ygyro = 0, integrated_zgyro = 0;
    uint32_t time_delta_distance_us = 0;
    float distance = 0;
    int16_t temperature = 0;
    uint8_t sensor_id = 0, quality = 0;
};

// Calls f(name, value) for each field in record order (for the grid and
// the JSON report); the extension fields only where asked for (the grid
// shows the MAVLink 1 fields).
template <typename F>
void visitFields(const T_mavlink_optical_flow& o, F&& f, bool extensions = false) {
    f("time_usec", o.time_usec);
    f("flow_comp_m_x", o.flow_comp_m_x);
    f("flow_comp_m_y", o.flow_comp_m_y);
    f("ground_distance", o.ground_distance);
    f("flow_x", o.flow_x);
    f("flow_y", o.flow_y);
    f("sensor_id", o.sensor_id);
    f("quality", o.quality);
    if (extensions) {
        f("flow_rate_x", o.flow_rate_x);
        f("flow_rate_y", o.flow_rate_y);
    }
}

template <typename F>
void visitFields(const T_mavlink_optical_flow_rad& o, F&& f, bool = false) {
    f("time_usec", o.time_usec);
    f("integration_time_us", o.integration_time_us);
    f("integrated_x", o.integrated_x);
    f("integrated_y", o.integrated_y);
    f("integrated_xgyro", o.integrated_xgyro);
    f("integrated_ygyro", o.integrated_ygyro);
    f("integrated_zgyro", o.integrated_zgyro);
    f("time_delta_distance_us", o.time_delta_distance_us);
    f("distance", o.distance);
    f("temperature", o.temperature);
    f("sensor_id", o.sensor_id);
    f("quality", o.quality);
}

// A field's value as the monitor shows it: integers in decimal, floats with
// up to 15 significant digits of the single-precision value.
std::string mavValueText(double v);
inline std::string mavValueText(float v) { return mavValueText(static_cast<double>(v)); }
template <typename T>
std::string mavValueText(T v) {
    return std::to_string(+v);
}

// From a payload of the message's full length (extensions included).
void decodeOpticalFlow(const uint8_t* payload, T_mavlink_optical_flow* out);
void decodeOpticalFlowRad(const uint8_t* payload, T_mavlink_optical_flow_rad* out);

class MavlinkMonitor : public ChunkSubscriber {
public:
    static constexpr int kBufferSize = 3000;

    // Appends a chunk and takes every complete message out of the buffer.
    // A chunk larger than the room left is taken in slices.
    void MAV_DATA_ANL(const uint8_t* chunk, size_t len);
    void onChunk(const uint8_t* data, size_t len) override { MAV_DATA_ANL(data, len); }

    // The refresh's decay of the loss score: 2 every 100 ms.
    void decay();
    // The signal strength: 100 - loss score, within 0..100.
    int signalPercent() const;

    uint8_t mav_last_seq = 0;
    T_mavlink_optical_flow MAV_DATA_optical_flow;
    T_mavlink_optical_flow_rad MAV_DATA_optical_flow_rad;
    int32_t MAV_DATA_LOST = 0;

    // Messages taken (of the three), those of them in MAVLink 2 framing,
    // candidates that failed their CRC, and other messages seen in step
    // with the stream (their CRC cannot be checked here).
    uint64_t messages = 0, messagesV2 = 0, crcErrors = 0, otherMessages = 0;
    uint64_t flowMessages = 0, flowRadMessages = 0, heartbeats = 0;
    int bufferedBytes() const { return cnt_; }

private:
    void parse();
    void accept(const MavMessageInfo& m, uint8_t seq, const uint8_t* payload);
    void noteOther(uint64_t at, int total);

    // Farther than any message reaches (255 + 12 + 13 bytes).
    static constexpr size_t kPendingSpan = 512;
    static constexpr uint64_t kNowhere = ~uint64_t{0};

    uint8_t buf_[kBufferSize];
    int cnt_ = 0;
    uint64_t base_ = 0;           // the stream offset of buf_[0]
    uint64_t inStep_ = kNowhere;  // where the last message ended
    // The ends of other messages not in step, as offsets modulo the span:
    // each is counted if another message starts there.
    std::bitset<kPendingSpan> pendingEnds_;
};

}  // namespace orq
