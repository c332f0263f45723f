/*
 * Turns a SessionSummary into an INI section of the summary file and a JSON object, reads the INI
 * section back, and builds the figures from received frames. SummaryTracker is told each chunk's
 * time through at() and gets frames as a Receiver subscriber, reading their values from the
 * receiver's flight record. summariseCapture replays a capture through a Receiver and tracker of
 * its own. NaN stands for a value never reported and is written as an empty INI value or JSON
 * null; versions below 0 are treated the same.
 */
#include "session_summary.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "capture.h"
#include "frames.h"
#include "ini_file.h"

namespace orq {

namespace {

constexpr char kSection[] = "SESSION";
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
// Armed time counts between status reports no further apart than this: a
// gap in the data is not time known to be armed.
constexpr uint64_t kArmedGapUs = 2000000;

std::string num(double v) {
    if (std::isnan(v)) return "";
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    std::string s = buf;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
}

// Text left over after the number, and infinities or NaN spelled out, are rejected; only empty
// text stands for no value.
bool parseDouble(const std::string& text, double* out) {
    if (text.empty()) {
        *out = kNone;
        return true;
    }
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (*end || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

bool parseUnsigned(const std::string& text, uint64_t* out) {
    // A leading digit is required because strtoull would accept a sign or leading spaces ("-1"
    // would wrap to a huge value).
    if (text.empty() || text[0] < '0' || text[0] > '9') return false;
    char* end = nullptr;
    *out = std::strtoull(text.c_str(), &end, 10);
    return !*end;
}

std::string jsonText(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string jsonNum(double v) { return std::isnan(v) ? "null" : num(v); }

}  // namespace

// The three extremes start as NaN, so the first value reported for each is taken whatever it is.
SessionSummary::SessionSummary() : maxAltitude(kNone), minVoltage(kNone), maxCurrent(kNone) {}

// parseIni takes the presence of "Rebuilt" as proof that the file is whole, so it is put last.
std::string SessionSummary::iniText() const {
    IniFile ini;
    auto put = [&](const char* key, const std::string& v) { ini.writeString(kSection, key, v); };
    put("Start", std::to_string(startUs));
    put("End", std::to_string(endUs));
    put("Link", link);
    put("Port", port);
    put("Hardware", std::to_string(hardware));
    put("HardwareVersion", num(hardwareVersion < 0 ? kNone : hardwareVersion));
    put("SoftwareVersion", num(softwareVersion < 0 ? kNone : softwareVersion));
    put("Frames", std::to_string(frames));
    put("BadBytes", std::to_string(badBytes));
    put("SumErrors", std::to_string(sumErrors));
    put("ArmedSeconds", num(armedSeconds));
    put("MaxAltitude", num(maxAltitude));
    put("MinVoltage", num(minVoltage));
    put("MaxCurrent", num(maxCurrent));
    put("GpsFix", gpsFix ? "1" : "0");
    put("Finished", finished ? "1" : "0");
    put("Rebuilt", rebuilt ? "1" : "0");
    return ini.text();
}

bool SessionSummary::parseIni(const std::string& text) {
    IniFile ini;
    ini.parse(text);
    // The last key written: a file that has it was written whole.
    if (!ini.hasKey(kSection, "Rebuilt")) return false;
    auto get = [&](const char* key) { return ini.readString(kSection, key, ""); };
    // Parsing goes into a copy that is assigned only at the end, so a rejected text leaves *this
    // unchanged.
    SessionSummary s;
    double hw = 0, sw = 0;
    // ArmedSeconds may not be empty, since NaN is not allowed for it, while the extremes and
    // versions may be.
    if (!parseUnsigned(get("Start"), &s.startUs) || !parseUnsigned(get("End"), &s.endUs) ||
        !parseUnsigned(get("Frames"), &s.frames) || !parseUnsigned(get("BadBytes"), &s.badBytes) ||
        !parseUnsigned(get("SumErrors"), &s.sumErrors) || !parseDouble(get("ArmedSeconds"), &s.armedSeconds) ||
        std::isnan(s.armedSeconds) || !parseDouble(get("MaxAltitude"), &s.maxAltitude) ||
        !parseDouble(get("MinVoltage"), &s.minVoltage) || !parseDouble(get("MaxCurrent"), &s.maxCurrent) ||
        !parseDouble(get("HardwareVersion"), &hw) || !parseDouble(get("SoftwareVersion"), &sw))
        return false;
    s.hardwareVersion = std::isnan(hw) ? -1 : hw;
    s.softwareVersion = std::isnan(sw) ? -1 : sw;
    // A missing or unreadable Hardware key reads as -1, the same as no version report.
    s.hardware = ini.readInteger(kSection, "Hardware", -1);
    s.link = get("Link");
    s.port = get("Port");
    s.gpsFix = ini.readBool(kSection, "GpsFix", false);
    s.finished = ini.readBool(kSection, "Finished", false);
    s.rebuilt = ini.readBool(kSection, "Rebuilt", false);
    // A summary whose end is before its start is rejected as a whole.
    if (s.endUs < s.startUs) return false;
    *this = s;
    return true;
}

std::string SessionSummary::json(const std::string& id, uint64_t captureBytes, bool kept, bool recording) const {
    // The hardware name is looked up only for a reported type; otherwise it and the number are
    // null.
    const char* hw = hardware >= 0 ? hardwareName(static_cast<uint8_t>(hardware)) : nullptr;
    return "{\"id\":" + jsonText(id) + ",\"start_us\":" + std::to_string(startUs) + ",\"end_us\":" +
           std::to_string(endUs) + ",\"duration_s\":" + num(durationSeconds()) + ",\"link\":" + jsonText(link) +
           ",\"port\":" + jsonText(port) + ",\"hardware\":" + (hardware >= 0 ? std::to_string(hardware) : "null") +
           ",\"hardware_name\":" + (hw ? jsonText(hw) : "null") +
           ",\"hardware_version\":" + jsonNum(hardwareVersion < 0 ? kNone : hardwareVersion) +
           ",\"software_version\":" + jsonNum(softwareVersion < 0 ? kNone : softwareVersion) +
           ",\"frames\":" + std::to_string(frames) + ",\"bad_bytes\":" + std::to_string(badBytes) +
           ",\"sum_errors\":" + std::to_string(sumErrors) + ",\"armed_s\":" + num(armedSeconds) +
           ",\"max_altitude_m\":" + jsonNum(maxAltitude) + ",\"min_voltage_v\":" + jsonNum(minVoltage) +
           ",\"max_current_a\":" + jsonNum(maxCurrent) + ",\"gps_fix\":" + (gpsFix ? "true" : "false") +
           ",\"finished\":" + (finished ? "true" : "false") + ",\"rebuilt\":" + (rebuilt ? "true" : "false") +
           ",\"bytes\":" + std::to_string(captureBytes) + ",\"kept\":" + (kept ? "true" : "false") +
           ",\"recording\":" + (recording ? "true" : "false") + "}";
}

void SummaryTracker::at(uint64_t usSinceEpoch) {
    now_ = usSinceEpoch;
    // A startUs of 0 means unset, so the first time given becomes the start; the end only ever
    // grows, so a time out of order cannot shorten the session.
    if (s_.startUs == 0) s_.startUs = usSinceEpoch;
    if (usSinceEpoch > s_.endUs) s_.endUs = usSinceEpoch;
}

// Every frame is counted. The values come from the flight record the tracker was built on, read at
// the moment each frame is reported.
void SummaryTracker::onFrame(const FrameView& frame) {
    ++s_.frames;
    auto raise = [](double& v, double x) {
        if (std::isnan(v) || x > v) v = x;
    };
    switch (frame.fn) {
        case fn::VER:
            s_.hardware = rec_.HARDWARE_TYPE;
            s_.hardwareVersion = rec_.VER_HARDWARE;
            s_.softwareVersion = rec_.VER_SOFTWARE;
            break;
        case fn::STATUS:
            // The time since the previous status report is added only if that report said armed
            // and the gap is at most kArmedGapUs. Armed reports at 10.0 s and 10.5 s add 0.5 s; a
            // next report at 13.0 s (a 2.5 s gap) adds nothing. The first test keeps the unsigned
            // subtraction from wrapping.
            if (armed_ && now_ >= armedSince_ && now_ - armedSince_ <= kArmedGapUs)
                s_.armedSeconds += static_cast<double>(now_ - armedSince_) / 1e6;
            armed_ = rec_.FLY_ARMED;
            armedSince_ = now_;
            raise(s_.maxAltitude, rec_.ALT_USE);
            break;
        case fn::POWER:
            // A board without a voltage sensor reports 0.
            if (rec_.PLANE_VOTAGE > 0 && (std::isnan(s_.minVoltage) || rec_.PLANE_VOTAGE < s_.minVoltage))
                s_.minVoltage = rec_.PLANE_VOTAGE;
            // raise takes the first reported current over the NaN start, then only larger ones.
            raise(s_.maxCurrent, rec_.PLANE_CURRENT);
            break;
        case fn::GPSDATA:
            // Once set, the fix flag stays set for the rest of the session.
            if (rec_.Gps_Data.Sta >= 2) s_.gpsFix = true;
            break;
        default:
            break;
    }
}

bool summariseCapture(const std::string& path, SessionSummary* out, std::string* error) {
    CaptureReader reader;
    if (!reader.open(path, error)) return false;
    Receiver rx;
    SessionSummary s;
    SummaryTracker tracker(rx.rec, s);
    rx.subscribe(&tracker);
    // The capture's start is given before any record, so a capture without records still gets a
    // start and an end equal to it.
    tracker.at(reader.startUs());
    uint64_t us = 0;
    const uint8_t* data = nullptr;
    size_t len = 0;
    while (reader.next(&us, &data, &len)) {
        // Record times are offsets from the capture's start; adding them gives times since the
        // epoch for at().
        tracker.at(reader.startUs() + us);
        rx.DATA_ANL(data, len);
    }
    rx.unsubscribe(&tracker);
    // The summary is marked as rebuilt even when the capture reads through to its end.
    s.rebuilt = true;
    // A capture that stops at a damaged record still tells what it held.
    s.finished = !reader.truncated();
    *out = s;
    return true;
}

}  // namespace orq
