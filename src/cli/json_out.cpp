/*
 * Turns a decoded flight record and the MAVLink monitor's state into one-line JSON objects. Every
 * float or double goes through jsonNumber, which looks for the fewest significant digits that read
 * back to the same value. recordJson hands a JsonVisitor to forEachRecordField, and fieldsJson
 * hands a generic lambda to visitFields. Each visited field appends one "name":value pair to a
 * single std::string that the caller owns. Nothing is kept between calls.
 */
#include "json_out.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <type_traits>

#include "mavlink.h"

namespace orq {

std::string jsonNumber(double v, int maxDigits) {
    // JSON has no NaN or infinity literals, so these come out as quoted strings.
    if (std::isnan(v)) return "\"NaN\"";
    if (std::isinf(v)) return v > 0 ? "\"Infinity\"" : "\"-Infinity\"";
    char buf[40];
    // Tries 1, 2, … digits until the text reads back equal. For 0.1f with maxDigits 9, one digit
    // gives "0.1", which reads back as 0.1 and matches once narrowed to float. If no count
    // matches, buf keeps the last, maxDigits-long text.
    for (int digits = 1; digits <= maxDigits; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, v);
        const double back = std::strtod(buf, nullptr);
        // A float arrives widened to double (0.1f is 0.100000001490116…), so comparing it as a
        // double would need nine digits. Comparing as float stops at the shortest text that names
        // the same float.
        if (maxDigits <= 9 ? static_cast<float>(back) == static_cast<float>(v) : back == v) break;
    }
    return buf;
}

namespace {

struct JsonVisitor {
    std::string& out;
    // Tells key() whether a comma must come first. The first pair after "{" gets none.
    bool first = true;
    void key(const char* name) {
        if (!first) out += ',';
        first = false;
        out += '"';
        out += name;
        out += "\":";
    }
    void scalar(const char* name, bool v) {
        key(name);
        out += v ? "true" : "false";
    }
    // to_string on a uint8_t prints its number, not a character.
    void scalar(const char* name, uint8_t v) {
        key(name);
        out += std::to_string(v);
    }
    void scalar(const char* name, int32_t v) {
        key(name);
        out += std::to_string(v);
    }
    void scalar(const char* name, float v) {
        key(name);
        out += jsonNumber(v);
    }
    void userData(const float (&d)[kUserDataSlots]) {
        key("USER_DATA");
        out += '[';
        for (int i = 0; i < kUserDataSlots; ++i) {
            if (i) out += ',';
            out += jsonNumber(d[i]);
        }
        out += ']';
    }
    // The GPS block is written as one nested object under Gps_Data, with integer status and
    // satellite count and shortest-form coordinates.
    void gps(const T_Gps_Data& g) {
        key("Gps_Data");
        out += "{\"Sta\":" + std::to_string(g.Sta) + ",\"Svn\":" + std::to_string(g.Svn) +
               ",\"Lat\":" + jsonNumber(g.Lat) + ",\"Lng\":" + jsonNumber(g.Lng) + ",\"Alt\":" + jsonNumber(g.Alt) +
               ",\"Yaw\":" + jsonNumber(g.Yaw) + ",\"Spd\":" + jsonNumber(g.Spd) + "}";
    }
};

}  // namespace

std::string recordJson(const FlightRecord& rec) {
    std::string out = "{";
    // The visitor appends straight into out through its reference member, so the pairs are already
    // in place when this returns.
    forEachRecordField(rec, JsonVisitor{out});
    // Scripts read this key from the time the recorder's switch lived in the
    // record; nothing decoded here ever records.
    out += ",\"CSV_WRITE_ENABLE\":false}";
    return out;
}

namespace {
template <typename R>
std::string fieldsJson(const R& r) {
    std::string out = "{";
    visitFields(
        r,
        [&](const char* name, auto v) {
            // Anything longer than the opening "{" means a pair is already written and needs a
            // separator.
            if (out.size() > 1) out += ',';
            out += std::string("\"") + name + "\":";
            if constexpr (std::is_floating_point_v<decltype(v)>)
                out += jsonNumber(v);
            else
                out += std::to_string(+v);
        },
        true);
    return out + "}";
}
}  // namespace

std::string mavlinkJson(const MavlinkMonitor& m) {
    // The counters go out as plain integers, and the two flow messages become nested objects of
    // their own fields.
    return "{\"last_seq\":" + std::to_string(m.mav_last_seq) + ",\"lost\":" + std::to_string(m.MAV_DATA_LOST) +
           ",\"messages\":" + std::to_string(m.messages) + ",\"messages_v2\":" + std::to_string(m.messagesV2) +
           ",\"crc_errors\":" + std::to_string(m.crcErrors) + ",\"other_messages\":" + std::to_string(m.otherMessages) +
           ",\"optical_flow\":" + fieldsJson(m.MAV_DATA_optical_flow) +
           ",\"optical_flow_rad\":" + fieldsJson(m.MAV_DATA_optical_flow_rad) + "}";
}

}  // namespace orq
