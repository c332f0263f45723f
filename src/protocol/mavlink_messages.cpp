/*
 * Describes a table of MAVLink vehicle messages from their field lists, and builds, reads and
 * parses their payloads. buildTable lists each message's fields in definition order. The MavSchema
 * constructor sorts them into wire order, gives each a byte offset and computes CRC_EXTRA, which
 * yields the MavMessageInfo used for framing and checking. mavVehicleSchemas builds the table
 * once, and findMavSchema looks messages up by id. A MavMessage holds one payload, set and read by
 * field name with saturating conversions, and frame() wraps it in MAVLink 2; parseMavDatagram
 * turns a datagram of back-to-back frames into MavMessages, all or nothing.
 */
#include "mavlink_messages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <limits>

#include "byte_order.h"

namespace orq {

namespace {

// These are the type names that enter the text CRC_EXTRA is computed from. An array gives its
// element type here, and its count is added separately.
const char* typeName(MavType t) {
    switch (t) {
        case MavType::U8: return "uint8_t";
        case MavType::I8: return "int8_t";
        case MavType::U16: return "uint16_t";
        case MavType::I16: return "int16_t";
        case MavType::U32: return "uint32_t";
        case MavType::I32: return "int32_t";
        case MavType::U64: return "uint64_t";
        case MavType::F32: return "float";
        case MavType::Char: return "char";
    }
    return "";
}

// Continues the CRC over the characters of s, leaving out the terminating zero.
uint16_t crcText(const char* s, uint16_t crc) { return mavCrc(reinterpret_cast<const uint8_t*>(s), std::strlen(s), crc); }

// Conversion with saturation: NaN gives 0, values at or beyond T's limits give the limit, and the
// rest round half away from zero. So clampTo<uint8_t>(300) is 255, clampTo<uint16_t>(-3) is 0 and
// clampTo<int8_t>(2.5) is 3.
template <typename T>
T clampTo(double v) {
    if (std::isnan(v)) return 0;
    const double lo = static_cast<double>(std::numeric_limits<T>::lowest());
    // For uint64_t the maximum becomes 2^64 as a double, so the >= test catches every value that
    // would not fit before the cast.
    const double hi = static_cast<double>(std::numeric_limits<T>::max());
    if (v <= lo) return std::numeric_limits<T>::lowest();
    if (v >= hi) return std::numeric_limits<T>::max();
    return static_cast<T>(std::round(v));
}

constexpr MavType U8 = MavType::U8, I8 = MavType::I8, U16 = MavType::U16, I16 = MavType::I16, U32 = MavType::U32,
                  I32 = MavType::I32, U64 = MavType::U64, F32 = MavType::F32, Char = MavType::Char;

// An extension field is placed after the base fields and left out of CRC_EXTRA. A count of 0 means
// a single value.
MavField ext(const char* name, MavType t, uint8_t count = 0) { return MavField{name, t, count, true}; }

std::vector<MavField> numbered(const char* pattern, int from, int to, MavType t, bool extension = false) {
    // Names such as servo1_raw .. servo8_raw; the strings live as long as
    // the table (a deque never moves what it holds).
    static std::deque<std::string> names;
    std::vector<MavField> out;
    // The number is filled in through the pattern's %d, and both from and to are included.
    for (int i = from; i <= to; ++i) {
        char buf[32];
        std::snprintf(buf, sizeof buf, pattern, i);
        names.push_back(buf);
        out.push_back(MavField{names.back().c_str(), t, 0, extension});
    }
    return out;
}

std::vector<MavField> join(std::initializer_list<std::vector<MavField>> parts) {
    std::vector<MavField> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Fields are listed in definition order, not wire order, because the MavSchema constructor sorts
// them. A third value gives an array's element count.
std::vector<MavSchema> buildTable() {
    using F = std::vector<MavField>;
    std::vector<MavSchema> t{
        MavSchema(mav_id::HEARTBEAT, "HEARTBEAT",
                      {{"type", U8}, {"autopilot", U8}, {"base_mode", U8}, {"custom_mode", U32},
                       {"system_status", U8}, {"mavlink_version", U8}}),
        MavSchema(mav_id::SYS_STATUS, "SYS_STATUS",
                      {{"onboard_control_sensors_present", U32}, {"onboard_control_sensors_enabled", U32},
                       {"onboard_control_sensors_health", U32}, {"load", U16}, {"voltage_battery", U16},
                       {"current_battery", I16}, {"battery_remaining", I8}, {"drop_rate_comm", U16},
                       {"errors_comm", U16}, {"errors_count1", U16}, {"errors_count2", U16}, {"errors_count3", U16},
                       {"errors_count4", U16}, ext("onboard_control_sensors_present_extended", U32),
                       ext("onboard_control_sensors_enabled_extended", U32),
                       ext("onboard_control_sensors_health_extended", U32)}),
        MavSchema(mav_id::PARAM_REQUEST_READ, "PARAM_REQUEST_READ",
                      {{"target_system", U8}, {"target_component", U8}, {"param_id", Char, 16}, {"param_index", I16}}),
        MavSchema(mav_id::PARAM_REQUEST_LIST, "PARAM_REQUEST_LIST", {{"target_system", U8}, {"target_component", U8}}),
        MavSchema(mav_id::PARAM_VALUE, "PARAM_VALUE",
                      {{"param_id", Char, 16}, {"param_value", F32}, {"param_type", U8}, {"param_count", U16},
                       {"param_index", U16}}),
        MavSchema(mav_id::PARAM_SET, "PARAM_SET",
                      {{"target_system", U8}, {"target_component", U8}, {"param_id", Char, 16}, {"param_value", F32},
                       {"param_type", U8}}),
        MavSchema(mav_id::GPS_RAW_INT, "GPS_RAW_INT",
                      {{"time_usec", U64}, {"fix_type", U8}, {"lat", I32}, {"lon", I32}, {"alt", I32}, {"eph", U16},
                       {"epv", U16}, {"vel", U16}, {"cog", U16}, {"satellites_visible", U8}, ext("alt_ellipsoid", I32),
                       ext("h_acc", U32), ext("v_acc", U32), ext("vel_acc", U32), ext("hdg_acc", U32), ext("yaw", U16)}),
        MavSchema(mav_id::RAW_IMU, "RAW_IMU",
                      {{"time_usec", U64}, {"xacc", I16}, {"yacc", I16}, {"zacc", I16}, {"xgyro", I16}, {"ygyro", I16},
                       {"zgyro", I16}, {"xmag", I16}, {"ymag", I16}, {"zmag", I16}, ext("id", U8),
                       ext("temperature", I16)}),
        MavSchema(mav_id::ATTITUDE, "ATTITUDE",
                      {{"time_boot_ms", U32}, {"roll", F32}, {"pitch", F32}, {"yaw", F32}, {"rollspeed", F32},
                       {"pitchspeed", F32}, {"yawspeed", F32}}),
        MavSchema(mav_id::GLOBAL_POSITION_INT, "GLOBAL_POSITION_INT",
                      {{"time_boot_ms", U32}, {"lat", I32}, {"lon", I32}, {"alt", I32}, {"relative_alt", I32},
                       {"vx", I16}, {"vy", I16}, {"vz", I16}, {"hdg", U16}}),
        MavSchema(mav_id::SERVO_OUTPUT_RAW, "SERVO_OUTPUT_RAW",
                      join({F{{"time_usec", U32}, {"port", U8}}, numbered("servo%d_raw", 1, 8, U16),
                            numbered("servo%d_raw", 9, 16, U16, true)})),
        MavSchema(mav_id::MISSION_REQUEST_LIST, "MISSION_REQUEST_LIST",
                      {{"target_system", U8}, {"target_component", U8}, ext("mission_type", U8)}),
        MavSchema(mav_id::MISSION_COUNT, "MISSION_COUNT",
                      {{"target_system", U8}, {"target_component", U8}, {"count", U16}, ext("mission_type", U8),
                       ext("opaque_id", U32)}),
        MavSchema(mav_id::RC_CHANNELS, "RC_CHANNELS",
                      join({F{{"time_boot_ms", U32}, {"chancount", U8}}, numbered("chan%d_raw", 1, 18, U16),
                            F{{"rssi", U8}}})),
        MavSchema(mav_id::VFR_HUD, "VFR_HUD",
                      {{"airspeed", F32}, {"groundspeed", F32}, {"heading", I16}, {"throttle", U16}, {"alt", F32},
                       {"climb", F32}}),
        MavSchema(mav_id::COMMAND_LONG, "COMMAND_LONG",
                      join({F{{"target_system", U8}, {"target_component", U8}, {"command", U16}, {"confirmation", U8}},
                            numbered("param%d", 1, 7, F32)})),
        MavSchema(mav_id::COMMAND_ACK, "COMMAND_ACK",
                      {{"command", U16}, {"result", U8}, ext("progress", U8), ext("result_param2", I32),
                       ext("target_system", U8), ext("target_component", U8)}),
        MavSchema(mav_id::AUTOPILOT_VERSION, "AUTOPILOT_VERSION",
                      {{"capabilities", U64}, {"flight_sw_version", U32}, {"middleware_sw_version", U32},
                       {"os_sw_version", U32}, {"board_version", U32}, {"flight_custom_version", U8, 8},
                       {"middleware_custom_version", U8, 8}, {"os_custom_version", U8, 8}, {"vendor_id", U16},
                       {"product_id", U16}, {"uid", U64}, ext("uid2", U8, 18)}),
    };
    return t;
}

}  // namespace

// An array field takes this size times its count.
size_t mavTypeSize(MavType t) {
    switch (t) {
        case MavType::U8:
        case MavType::I8:
        case MavType::Char: return 1;
        case MavType::U16:
        case MavType::I16: return 2;
        case MavType::U32:
        case MavType::I32:
        case MavType::F32: return 4;
        case MavType::U64: return 8;
    }
    return 1;
}

// Example: HEARTBEAT's custom_mode (4 bytes) sorts first at offset 0. type, autopilot, base_mode,
// system_status and mavlink_version follow at 4 to 8, giving length 9 and no extended length.
MavSchema::MavSchema(uint32_t id, const char* name, std::vector<MavField> fields) {
    // MAVLink puts the fields in order of their element size, largest first,
    // keeping the definition's order among equals; extensions follow as
    // defined. CRC_EXTRA covers the name and the base fields in that order.
    std::vector<MavField> base, extensions;
    for (const MavField& f : fields) (f.extension ? extensions : base).push_back(f);
    // The stable sort keeps definition order among fields of equal size, and the offsets and CRC
    // depend on that. For PARAM_SET this puts param_value at 0, target_system at 4,
    // target_component at 5, param_id at 6 to 21 and param_type at 22, giving length 23.
    std::stable_sort(base.begin(), base.end(),
                     [](const MavField& a, const MavField& b) { return mavTypeSize(a.type) > mavTypeSize(b.type); });
    // The name and a space come first. Each base field then adds its type name, a space, its name
    // and a space, and an array also adds its count as one byte.
    uint16_t crc = crcText(name, 0xFFFF);
    crc = crcText(" ", crc);
    size_t offset = 0;
    auto place = [&](const MavField& f) {
        wire_.push_back(Placed{f, static_cast<uint8_t>(offset)});
        // A count of 0 still takes one element. Offsets are kept in 8 bits, so a message's fields
        // must fit in 255 bytes.
        offset += mavTypeSize(f.type) * std::max<size_t>(1, f.count);
    };
    for (const MavField& f : base) {
        crc = crcText(typeName(f.type), crc);
        crc = crcText(" ", crc);
        crc = crcText(f.name, crc);
        crc = crcText(" ", crc);
        if (f.count) crc = mavCrc(&f.count, 1, crc);
        place(f);
    }
    // length covers only the base fields, and extensions continue on from it.
    const size_t length = offset;
    for (const MavField& f : extensions) place(f);
    // CRC_EXTRA folds the 16-bit CRC into one byte by XOR of its two halves. The extended length
    // stays 0 when no extension adds bytes, so fullLength falls back to length.
    info_ = MavMessageInfo{id, static_cast<uint8_t>(length), static_cast<uint8_t>((crc & 0xFF) ^ (crc >> 8)), name,
                           static_cast<uint8_t>(offset == length ? 0 : offset)};
}

// A linear search by name; the first match wins, and the result is null when there is none.
const MavSchema::Placed* MavSchema::find(const char* field) const {
    for (const Placed& p : wire_)
        if (std::strcmp(p.field.name, field) == 0) return &p;
    return nullptr;
}

const std::vector<const MavSchema*>& mavVehicleSchemas() {
    // Built on the first call. The pointer table points into schemas, which never changes
    // afterwards, so the pointers stay valid for the life of the program.
    static const std::vector<MavSchema> schemas = buildTable();
    static const std::vector<const MavSchema*> table = [] {
        std::vector<const MavSchema*> t;
        for (const MavSchema& s : schemas) t.push_back(&s);
        return t;
    }();
    return table;
}

// A linear search by id; an id not in the table gives null, and parseMavDatagram counts such
// frames as others.
const MavSchema* findMavSchema(uint32_t id) {
    for (const MavSchema* s : mavVehicleSchemas())
        if (s->id() == id) return s;
    return nullptr;
}

// For ids the calling code knows are in the table; an unknown id ends the program.
const MavSchema& mavSchema(uint32_t id) {
    const MavSchema* s = findMavSchema(id);
    if (!s) std::abort();
    return *s;
}

MavMessage::MavMessage(const MavSchema& schema) : schema_(&schema) {}

const MavSchema::Placed& MavMessage::placed(const char* field) const {
    const MavSchema::Placed* p = schema_->find(field);
    // A misspelt field is a fault of the code calling here, never of the
    // data.
    if (!p) std::abort();
    return *p;
}

// Stores v in the field's type with clampTo's saturation. Signed types store their two's
// complement bits, so -1 in an int16_t field becomes the bytes FF FF. For an array only the first
// element is written.
MavMessage& MavMessage::set(const char* field, double v) {
    const MavSchema::Placed& p = placed(field);
    uint8_t* at = payload_ + p.offset;
    switch (p.field.type) {
        case MavType::U8:
        case MavType::Char: at[0] = clampTo<uint8_t>(v); break;
        case MavType::I8: at[0] = static_cast<uint8_t>(clampTo<int8_t>(v)); break;
        case MavType::U16: putLe(at, clampTo<uint16_t>(v), 2); break;
        case MavType::I16: putLe(at, static_cast<uint16_t>(clampTo<int16_t>(v)), 2); break;
        case MavType::U32: putLe(at, clampTo<uint32_t>(v), 4); break;
        case MavType::I32: putLe(at, static_cast<uint32_t>(clampTo<int32_t>(v)), 4); break;
        case MavType::U64: putLe(at, clampTo<uint64_t>(v), 8); break;
        // Narrowed to float, then its bits are written as a 32-bit integer.
        case MavType::F32: {
            const float f = static_cast<float>(v);
            uint32_t bits;
            std::memcpy(&bits, &f, 4);
            putLe(at, bits, 4);
            break;
        }
    }
    return *this;
}

// The whole array is zeroed first, so a shorter text is zero-terminated and leaves nothing of an
// older value. A text of count bytes or more fills the array with no terminator, and text() still
// reads it back through strnlen. A field with count 0 is left as it is.
MavMessage& MavMessage::setText(const char* field, const std::string& text) {
    const MavSchema::Placed& p = placed(field);
    uint8_t* at = payload_ + p.offset;
    std::memset(at, 0, p.field.count);
    std::memcpy(at, text.data(), std::min<size_t>(text.size(), p.field.count));
    return *this;
}

// Reads the element's bytes as an unsigned integer, then gives signed types their sign by
// narrowing, so raw 0xFFFF in an int16_t field gives -1. For an array this is the first element.
double MavMessage::get(const char* field) const {
    const MavSchema::Placed& p = placed(field);
    const uint64_t raw = getLe(payload_ + p.offset, mavTypeSize(p.field.type));
    switch (p.field.type) {
        case MavType::U8:
        case MavType::Char:
        case MavType::U16:
        case MavType::U32:
        // A uint64_t above 2^53 loses precision as a double.
        case MavType::U64: return static_cast<double>(raw);
        case MavType::I8: return static_cast<int8_t>(raw);
        case MavType::I16: return static_cast<int16_t>(raw);
        case MavType::I32: return static_cast<int32_t>(raw);
        case MavType::F32: {
            const uint32_t bits = static_cast<uint32_t>(raw);
            float f;
            std::memcpy(&f, &bits, 4);
            return f;
        }
    }
    return 0;
}

// Ends at the first zero byte or after count bytes, whichever comes first.
std::string MavMessage::text(const char* field) const {
    const MavSchema::Placed& p = placed(field);
    const char* at = reinterpret_cast<const char*>(payload_ + p.offset);
    return std::string(at, strnlen(at, p.field.count));
}

// Always MAVLink 2 and unsigned. The full length is passed, and mavlinkFrame trims the trailing
// zeros itself.
std::vector<uint8_t> MavMessage::frame(uint8_t seq, uint8_t sysid, uint8_t compid) const {
    return mavlinkFrame(2, seq, sysid, compid, schema_->info(), payload_, schema_->info().fullLength());
}

// The datagram must consist of whole frames back to back. A byte that is not a start byte, a frame
// cut short, an unknown incompat flag, or a known message with a bad CRC or length returns an
// empty result, dropping messages already parsed.
MavDatagram parseMavDatagram(const uint8_t* d, size_t n) {
    MavDatagram out;
    size_t at = 0;
    while (at < n) {
        const bool v2 = d[at] == kMavStartV2;
        if (!v2 && d[at] != kMavStartV1) return MavDatagram{};
        const size_t header = v2 ? 10 : 6;
        if (n - at < header) return MavDatagram{};
        const uint8_t len = d[at + 1];
        const uint8_t incompat = v2 ? d[at + 2] : 0;
        if (incompat & ~kMavSigned) return MavDatagram{};  // a framing this parser cannot read
        // Example: a signed MAVLink 2 frame with 9 payload bytes spans 10 + 9 + 2 + 13 = 34 bytes.
        const size_t total = header + len + 2 + ((incompat & kMavSigned) ? kMavSignatureLength : 0);
        if (n - at < total) return MavDatagram{};
        const uint8_t* f = d + at;
        const uint32_t id = v2 ? (f[7] | f[8] << 8 | static_cast<uint32_t>(f[9]) << 16) : f[5];
        const uint8_t seq = v2 ? f[4] : f[2];
        const uint8_t sysid = v2 ? f[5] : f[3];
        const uint8_t compid = v2 ? f[6] : f[4];
        // An unknown id is stepped over by its length and counted without a CRC check, because its
        // CRC_EXTRA is not known here.
        if (const MavSchema* s = findMavSchema(id)) {
            const MavMessageInfo& info = s->info();
            uint16_t crc = mavCrc(f + 1, header - 1 + len);
            crc = mavCrc(&info.crcExtra, 1, crc);
            const uint16_t got = static_cast<uint16_t>(f[header + len] | f[header + len + 1] << 8);
            // A MAVLink 1 frame carries exactly the base fields; a MAVLink 2
            // frame at most the full length.
            if (crc != got || (v2 ? len > info.fullLength() : len != info.length)) return MavDatagram{};
            MavReceived r{v2 ? 2 : 1, seq, sysid, compid, MavMessage(*s)};
            // Only len bytes are copied, so for a trimmed MAVLink 2 payload the remaining bytes
            // stay as the new message holds them.
            std::memcpy(r.message.payload(), f + header, len);
            out.messages.push_back(std::move(r));
        } else {
            ++out.others;
        }
        at += total;
    }
    // An empty datagram arrives here with no frames, and wellFormed stays false for it.
    out.wellFormed = n > 0;
    return out;
}

}  // namespace orq
