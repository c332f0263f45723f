// The MAVLink messages the station speaks as a vehicle, each written once as
// its definition lists its fields; the wire layout, the payload lengths and
// the CRC_EXTRA seed all follow from that list the way MAVLink derives them,
// so a message is never described twice. Also the parser of what ground
// stations send: whole datagrams of MAVLink 1 or 2 frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "mavlink.h"

namespace orq {

enum class MavType : uint8_t { U8, I8, U16, I16, U32, I32, U64, F32, Char };

struct MavField {
    const char* name;
    MavType type;
    uint8_t count = 0;      // array length; 0 for a single value
    bool extension = false;  // a MAVLink 2 extension field
};

// A message as its definition lists it, and what follows from that.
class MavSchema {
public:
    MavSchema(uint32_t id, const char* name, std::vector<MavField> fields);
    uint32_t id() const { return info_.id; }
    const char* name() const { return info_.name; }
    // Length, full length with extensions, and CRC_EXTRA.
    const MavMessageInfo& info() const { return info_; }
    struct Placed {
        MavField field;
        uint8_t offset;
    };
    // Fields in wire order (largest element type first, extensions last).
    const std::vector<Placed>& wire() const { return wire_; }
    const Placed* find(const char* field) const;

private:
    MavMessageInfo info_;
    std::vector<Placed> wire_;
};

size_t mavTypeSize(MavType t);

// The messages of the common set the vehicle sends or takes.
const MavSchema& mavSchema(uint32_t id);  // aborts for an id not in the table
const MavSchema* findMavSchema(uint32_t id);
const std::vector<const MavSchema*>& mavVehicleSchemas();

namespace mav_id {
constexpr uint32_t HEARTBEAT = 0, SYS_STATUS = 1, PARAM_REQUEST_READ = 20, PARAM_REQUEST_LIST = 21, PARAM_VALUE = 22,
                   PARAM_SET = 23, GPS_RAW_INT = 24, RAW_IMU = 27, ATTITUDE = 30, GLOBAL_POSITION_INT = 33,
                   SERVO_OUTPUT_RAW = 36, MISSION_REQUEST_LIST = 43, MISSION_COUNT = 44, RC_CHANNELS = 65,
                   VFR_HUD = 74, COMMAND_LONG = 76, COMMAND_ACK = 77, AUTOPILOT_VERSION = 148;
}

// One message's payload, read and written by field name (the first element
// of an array; a char array as text); values beyond a field's type are
// clamped into it (never wrapped), floats are IEEE single precision
// little-endian.
class MavMessage {
public:
    explicit MavMessage(const MavSchema& schema);
    const MavSchema& schema() const { return *schema_; }
    MavMessage& set(const char* field, double value);
    MavMessage& setText(const char* field, const std::string& text);
    double get(const char* field) const;
    // A char array up to its first NUL.
    std::string text(const char* field) const;
    uint8_t* payload() { return payload_; }
    const uint8_t* payload() const { return payload_; }
    // The message in MAVLink 2 framing (trailing zero bytes dropped).
    std::vector<uint8_t> frame(uint8_t seq, uint8_t sysid, uint8_t compid) const;

private:
    const MavSchema::Placed& placed(const char* field) const;
    const MavSchema* schema_;
    uint8_t payload_[255] = {};
};

// A message taken from a datagram, its payload filled with zeros up to
// its full length (a MAVLink 2 sender drops trailing zeros).
struct MavReceived {
    int version;
    uint8_t seq, sysid, compid;
    MavMessage message;
};

// What one datagram held.
struct MavDatagram {
    // Every frame was whole and every message the table knows passed its
    // CRC; false: the datagram is to be ignored as a whole.
    bool wellFormed = false;
    std::vector<MavReceived> messages;  // those the table knows
    int others = 0;                     // messages of other kinds, skipped
};

MavDatagram parseMavDatagram(const uint8_t* data, size_t len);

}  // namespace orq
