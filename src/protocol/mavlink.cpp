/*
 * Frames, checks and decodes the three MAVLink messages that mavMessageInfo knows, and runs the
 * monitor. Received bytes enter through MAV_DATA_ANL, which copies them into a fixed buffer and
 * calls parse. parse looks for start bytes and checks each candidate's length and CRC. It hands
 * good payloads to accept, which decodes the flow records and raises the loss score from gaps in
 * the sequence numbers; decay lowers that score and signalPercent reports it. Positions are kept
 * as stream offsets (base_ plus the buffer index), so the counts come out the same however the
 * input is split into chunks.
 */
#include "mavlink.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "byte_order.h"

namespace orq {

namespace {

// Takes the sizeof(T) bytes that getLe returns as one integer and copies their bits into T rather
// than converting the number. A float therefore comes back from its bit pattern, and an int16_t
// with raw 0xFFFF becomes -1.
template <typename T>
T le(const uint8_t* p) {
    const uint64_t v = getLe(p, sizeof(T));
    T out;
    if constexpr (sizeof(T) == 8) {
        std::memcpy(&out, &v, 8);
    } else if constexpr (sizeof(T) == 4) {
        const uint32_t w = static_cast<uint32_t>(v);
        std::memcpy(&out, &w, 4);
    } else if constexpr (sizeof(T) == 2) {
        const uint16_t w = static_cast<uint16_t>(v);
        std::memcpy(&out, &w, 2);
    } else {
        out = static_cast<T>(v);
    }
    return out;
}

}  // namespace

// A linear search over the three messages; any other id gives nullptr, and parse then treats the
// frame as another kind.
const MavMessageInfo* mavMessageInfo(uint32_t id) {
    static const MavMessageInfo* const known[] = {&kMavHeartbeat, &kMavOpticalFlow, &kMavOpticalFlowRad};
    for (const MavMessageInfo* m : known)
        if (m->id == id) return m;
    return nullptr;
}

// Folds each byte into the low half of the running CRC and spreads it with shifts, without a
// table. Callers chain calls by passing the previous result, which is how CRC_EXTRA is added after
// the frame bytes.
uint16_t mavCrc(const uint8_t* data, size_t len, uint16_t crc) {
    for (size_t i = 0; i < len; ++i) {
        uint8_t t = static_cast<uint8_t>(data[i] ^ (crc & 0xFF));
        t = static_cast<uint8_t>(t ^ (t << 4));
        crc = static_cast<uint16_t>((crc >> 8) ^ (t << 8) ^ (t << 3) ^ (t >> 4));
    }
    return crc;
}

std::vector<uint8_t> mavlinkFrame(int version, uint8_t seq, uint8_t sysid, uint8_t compid, const MavMessageInfo& msg,
                                  const uint8_t* payload, size_t size, const uint8_t* signature) {
    // A shorter payload is padded with zeros and a longer one is cut to the full length, so both
    // framings read from a fixed buffer.
    uint8_t full[255] = {};
    if (size) std::memcpy(full, payload, std::min<size_t>(size, msg.fullLength()));
    std::vector<uint8_t> f;
    uint8_t len = version == 2 ? msg.fullLength() : msg.length;
    if (version == 2) {
        while (len > 1 && full[len - 1] == 0) --len;
        // Ten header bytes: start, length, incompat flags, compat flags 0, sequence, system,
        // component and the 24-bit id low byte first. MAVLink 1 has six header bytes and an 8-bit
        // id.
        f = {kMavStartV2, len, static_cast<uint8_t>(signature ? kMavSigned : 0), 0, seq, sysid, compid,
             static_cast<uint8_t>(msg.id), static_cast<uint8_t>(msg.id >> 8), static_cast<uint8_t>(msg.id >> 16)};
    } else {
        f = {kMavStartV1, len, seq, sysid, compid, static_cast<uint8_t>(msg.id)};
    }
    f.insert(f.end(), full, full + len);
    // The CRC covers everything after the start byte (header and payload), then CRC_EXTRA, and is
    // sent low byte first.
    uint16_t crc = mavCrc(f.data() + 1, f.size() - 1);
    crc = mavCrc(&msg.crcExtra, 1, crc);
    f.push_back(static_cast<uint8_t>(crc));
    f.push_back(static_cast<uint8_t>(crc >> 8));
    // The signature comes after the CRC and is not covered by it; a MAVLink 1 frame never gets
    // one, even when one is passed.
    if (version == 2 && signature) f.insert(f.end(), signature, signature + kMavSignatureLength);
    return f;
}

std::string mavValueText(double v) {
    char buf[40];
    // A float widened to double prints its exact value to 15 digits, so 0.1f shows as
    // 0.100000001490116.
    std::snprintf(buf, sizeof buf, "%.15g", v);
    return buf;
}

// The offsets follow the wire order, largest types first: the 8-byte time, three floats, two int16
// values, two bytes, then the extension floats at 26 and 30. p must therefore hold 34 bytes.
void decodeOpticalFlow(const uint8_t* p, T_mavlink_optical_flow* o) {
    o->time_usec = le<uint64_t>(p);
    o->flow_comp_m_x = le<float>(p + 8);
    o->flow_comp_m_y = le<float>(p + 12);
    o->ground_distance = le<float>(p + 16);
    o->flow_x = le<int16_t>(p + 20);
    o->flow_y = le<int16_t>(p + 22);
    o->sensor_id = p[24];
    o->quality = p[25];
    o->flow_rate_x = le<float>(p + 26);
    o->flow_rate_y = le<float>(p + 30);
}

void decodeOpticalFlowRad(const uint8_t* p, T_mavlink_optical_flow_rad* o) {
    o->time_usec = le<uint64_t>(p);
    o->integration_time_us = le<uint32_t>(p + 8);
    o->integrated_x = le<float>(p + 12);
    o->integrated_y = le<float>(p + 16);
    o->integrated_xgyro = le<float>(p + 20);
    o->integrated_ygyro = le<float>(p + 24);
    o->integrated_zgyro = le<float>(p + 28);
    o->time_delta_distance_us = le<uint32_t>(p + 32);
    o->distance = le<float>(p + 36);
    o->temperature = le<int16_t>(p + 40);
    o->sensor_id = p[42];
    o->quality = p[43];
}

// The do-while runs at least once, so an empty chunk still parses what is already buffered.
void MavlinkMonitor::MAV_DATA_ANL(const uint8_t* chunk, size_t len) {
    // After a parse at most one incomplete message stays buffered, so each
    // slice finds room; a buffer that could not move on is cleared.
    size_t done = 0;
    do {
        const size_t room = static_cast<size_t>(kBufferSize - 1 - cnt_);
        const size_t n = std::min(room, len - done);
        std::memcpy(buf_ + cnt_, chunk + done, n);
        cnt_ += static_cast<int>(n);
        done += n;
        parse();
        // Nothing was added and the buffer is still at its limit. base_ moves past the dropped
        // bytes so later stream offsets stay right, and in-step and pending ends are forgotten
        // because they point into discarded data.
        if (n == 0 && cnt_ >= kBufferSize - 1) {
            base_ += static_cast<uint64_t>(cnt_);
            cnt_ = 0;
            inStep_ = kNowhere;
            pendingEnds_.reset();
        }
    } while (done < len);
}

// A message of another kind is counted where the stream is in step: it
// starts where the last message ended, or another starts where it ends.
// The second is decided when the scan reaches its end, so that the count
// never depends on where the stream was cut.
void MavlinkMonitor::noteOther(uint64_t at, int total) {
    // Example: an unknown MAVLink 1 frame with length 10 at offset 100 ends at 118. If the last
    // message ended at 100, it counts at once; otherwise bit 118 is set.
    const uint64_t end = at + static_cast<uint64_t>(total);
    if (at == inStep_) {
        ++otherMessages;
        inStep_ = end;
    } else {
        pendingEnds_.set(end % kPendingSpan);
    }
}

void MavlinkMonitor::parse() {
    int p = 0;
    // Positions a message taken whole steps over: nothing ends there.
    auto skip = [this](uint64_t from, int n) {
        // The scan jumps over these positions, so a bit left set there would fire 512 bytes later
        // at an offset that maps to the same bit.
        for (int i = 0; i < n; ++i) pendingEnds_.reset((from + static_cast<uint64_t>(i)) % kPendingSpan);
    };
    // Scanning stops with fewer than 7 bytes left; those bytes wait for the next chunk.
    while (p <= cnt_ - 7) {
        const uint8_t* f = buf_ + p;
        const uint64_t at = base_ + static_cast<uint64_t>(p);
        // The bit is tested and cleared before any break, so an offset scanned again after more
        // bytes arrive is never counted twice.
        if (pendingEnds_.test(at % kPendingSpan)) {
            pendingEnds_.reset(at % kPendingSpan);
            if (f[0] == kMavStartV1 || f[0] == kMavStartV2) {
                ++otherMessages;
                inStep_ = at;
            }
        }
        if (f[0] == kMavStartV1) {
            const uint8_t len = f[1];
            const MavMessageInfo* m = mavMessageInfo(f[5]);
            // Six header bytes and two CRC bytes around the payload.
            const int total = len + 8;
            if (!m || m->length != len) {
                noteOther(at, total);
                ++p;  // the scan goes on inside it
                continue;
            }
            // A known frame that is not yet complete stays buffered from here, and the next parse
            // starts at it again.
            if (p + total > cnt_) break;
            uint16_t crc = mavCrc(f + 1, 5u + len);
            crc = mavCrc(&m->crcExtra, 1, crc);
            // A mismatch may be damage or a start byte inside other data, so the scan moves on by
            // one byte rather than trusting the length.
            if ((f[6 + len] | f[7 + len] << 8) != crc) {
                ++crcErrors;
                ++p;
                continue;
            }
            // The extension fields a MAVLink 1 frame cannot carry read as zero.
            uint8_t payload[255] = {};
            std::memcpy(payload, f + 6, len);
            accept(*m, f[2], payload);
            skip(at + 1, total - 1);
            p += total;
            inStep_ = at + static_cast<uint64_t>(total);
        } else if (f[0] == kMavStartV2) {
            // The id sits in bytes 7 to 9, so ten bytes are needed before it can be read.
            if (p + 10 > cnt_) break;
            const uint8_t len = f[1], incompat = f[2];
            const uint32_t id = static_cast<uint32_t>(f[7] | f[8] << 8 | f[9] << 16);
            const MavMessageInfo* m = mavMessageInfo(id);
            // Example: a signed HEARTBEAT with 9 payload bytes spans 9 + 12 + 13 = 34 bytes.
            const int total = len + 12 + ((incompat & kMavSigned) ? static_cast<int>(kMavSignatureLength) : 0);
            // With unknown incompat flags the layout cannot be read, so the frame is noted like an
            // unknown message. A payload longer than the full length cannot belong to the known
            // message.
            if (!m || len > m->fullLength() || (incompat & ~kMavSigned) != 0) {
                noteOther(at, total);
                ++p;
                continue;
            }
            if (p + total > cnt_) break;
            uint16_t crc = mavCrc(f + 1, 9u + len);
            crc = mavCrc(&m->crcExtra, 1, crc);
            if ((f[10 + len] | f[11 + len] << 8) != crc) {
                ++crcErrors;
                ++p;
                continue;
            }
            // The zero bytes the sender dropped from the payload's end.
            uint8_t payload[255] = {};
            std::memcpy(payload, f + 10, len);
            accept(*m, f[4], payload);
            ++messagesV2;
            skip(at + 1, total - 1);
            p += total;
            inStep_ = at + static_cast<uint64_t>(total);
        } else {
            ++p;
        }
    }
    // The bytes before p are finished. The rest moves to the front and base_ grows by p, so
    // buf_[0] keeps its stream offset.
    if (p > 0) {
        std::memmove(buf_, buf_ + p, static_cast<size_t>(cnt_ - p));
        cnt_ -= p;
        base_ += static_cast<uint64_t>(p);
    }
}

void MavlinkMonitor::accept(const MavMessageInfo& m, uint8_t seq, const uint8_t* payload) {
    ++messages;
    // The 8-bit sequence wraps. After 250, a message with sequence 3 adds 3 + 256 - 250 - 1 = 8
    // lost, for 251 to 255 and 0 to 2.
    if (mav_last_seq > seq)
        MAV_DATA_LOST += seq + 256 - mav_last_seq - 1;
    else
        MAV_DATA_LOST += seq - mav_last_seq - 1;
    mav_last_seq = seq;
    // Only the three known messages reach accept, so anything that is not a flow message is a
    // HEARTBEAT.
    if (m.id == kMavOpticalFlow.id) {
        decodeOpticalFlow(payload, &MAV_DATA_optical_flow);
        ++flowMessages;
    } else if (m.id == kMavOpticalFlowRad.id) {
        decodeOpticalFlowRad(payload, &MAV_DATA_optical_flow_rad);
        ++flowRadMessages;
    } else {
        ++heartbeats;
    }
}

void MavlinkMonitor::decay() {
    if (MAV_DATA_LOST > 0) {
        MAV_DATA_LOST -= 2;
        if (MAV_DATA_LOST < 0) MAV_DATA_LOST = 0;
    }
}

int MavlinkMonitor::signalPercent() const {
    // Example: a score of 30 shows 70%, and any score above 100 shows 0.
    if (MAV_DATA_LOST > 100) return 0;
    return std::clamp(100 - MAV_DATA_LOST, 0, 100);
}

}  // namespace orq
