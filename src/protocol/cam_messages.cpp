/*
 * Builds and parses the byte messages exchanged with the camera tool, each a five-byte head of
 * "ORQ:" and a type byte followed by fixed fields, with 16-bit numbers sent high byte first. On
 * the station side, parseReport turns a tool report into a Report, and apply folds it into the
 * Tracking state with a pixel distance and a bearing. command then packs that state into the
 * flight controller's CameraCommand.
 */
#include "cam_messages.h"

#include <cmath>
#include <cstring>

namespace orq::cam {

namespace {

Bytes head(uint8_t type) { return {'O', 'R', 'Q', ':', type}; }

void put16(Bytes& b, int v) {
    b.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    b.push_back(static_cast<uint8_t>(v & 0xFF));
}

// High byte first: the bytes 0x01 0x40 read as 320.
int get16(const uint8_t* p) { return p[0] << 8 | p[1]; }

bool isMessage(const uint8_t* d, size_t len, uint8_t type) {
    return len >= 6 && std::memcmp(d, "ORQ:", 4) == 0 && d[4] == type;
}

void putTarget(Bytes& b, const Target& t) {
    b.insert(b.end(), t.limits.begin(), t.limits.end());
    b.push_back(t.edge ? 1 : 0);
}

Target getTarget(const uint8_t* p) {
    Target t;
    std::memcpy(t.limits.data(), p, 6);
    t.edge = p[6] != 0;
    return t;
}

}  // namespace

Bytes settingsMessage(int display, const Target& t1, const Target& t2) {
    Bytes b = head(kSettings);
    // The layout is the 5-byte head, 1 display byte, then two targets of six limits and an edge
    // flag each, 20 bytes in all.
    b.push_back(static_cast<uint8_t>(display));
    putTarget(b, t1);
    putTarget(b, t2);
    return b;
}

Bytes cameraMessage(int camera, int width, int height) {
    Bytes b = head(kCamera);
    b.push_back(static_cast<uint8_t>(camera));
    put16(b, width);
    put16(b, height);
    return b;
}

Bytes quitMessage() {
    Bytes b = head(kQuit);
    b.insert(b.end(), {1, 2, 3});
    return b;
}

Bytes imageParamsMessage() {
    Bytes b = head(kImageParams);
    b.insert(b.end(), {1, 2, 3});
    return b;
}

bool parseStationMessage(const uint8_t* d, size_t len, ToolCommand* out, std::string* why) {
    auto refuse = [why](const std::string& reason) {
        if (why) *why = reason;
        return false;
    };
    // Only the head is needed to learn the type; each case then checks the length its own fields
    // need.
    if (len < 5 || std::memcmp(d, "ORQ:", 4) != 0) return refuse("not a message of the station (no \"ORQ:\")");
    ToolCommand c;
    c.type = d[4];
    const std::string type = std::to_string(c.type);
    switch (c.type) {
        case kSettings:
            if (len < 20) return refuse("a settings message of " + std::to_string(len) + " bytes (20 expected)");
            c.display = d[5];
            // display comes from one byte, so it is never negative and only the upper bound needs
            // checking.
            if (c.display > kMaxDisplay) return refuse("display " + std::to_string(c.display) + " is not one of 0..2");
            c.t1 = getTarget(d + 6);
            // Target 1 takes bytes 6..12 and target 2 takes bytes 13..19.
            c.t2 = getTarget(d + 13);
            break;
        case kCamera:
            if (len < 10) return refuse("a camera message of " + std::to_string(len) + " bytes (10 expected)");
            c.camera = d[5];
            c.width = get16(d + 6);
            c.height = get16(d + 8);
            if (c.camera > kMaxCameraIndex) return refuse("camera " + std::to_string(c.camera) + " is not one of 0..9");
            if (c.width < kMinImageSide || c.width > kMaxImageSide || c.height < kMinImageSide || c.height > kMaxImageSide)
                return refuse("an image of " + std::to_string(c.width) + " x " + std::to_string(c.height) +
                              " pixels (each side 16..4096)");
            break;
        case kQuit:
        case kImageParams:
            // Only the length is checked; the three bytes after the head are not read.
            if (len < 8) return refuse("a message of type " + type + " of " + std::to_string(len) + " bytes (8 expected)");
            break;
        default:
            return refuse("an unknown message type " + type);
    }
    *out = c;
    return true;
}

Bytes reportMessage(const Report& r) {
    Bytes b = head(kReport);
    b.push_back(r.found1 ? 1 : 0);
    put16(b, r.x1);
    put16(b, r.y1);
    b.push_back(r.found2 ? 1 : 0);
    put16(b, r.x2);
    put16(b, r.y2);
    put16(b, r.width);
    put16(b, r.height);
    return b;
}

bool parseReport(const uint8_t* d, size_t len, Report* out) {
    if (!isMessage(d, len, kReport) || len < kReportTargetsSize) return false;
    Report r;
    r.found1 = d[5] != 0;
    r.x1 = get16(d + 6);
    r.y1 = get16(d + 8);
    r.found2 = d[10] != 0;
    r.x2 = get16(d + 11);
    r.y2 = get16(d + 13);
    // A 15-byte report carries only the targets; from 19 bytes on it also carries the image size
    // in bytes 15..18.
    r.hasSize = len >= kReportSize;
    if (r.hasSize) {
        r.width = get16(d + 15);
        r.height = get16(d + 17);
    }
    *out = r;
    return true;
}

float bearing(int x1, int y1, int x2, int y2) {
    // Axis-aligned cases are settled first, so no division below has a zero divisor, and equal
    // points give 0.
    if (x1 == x2) return y2 > y1 ? 180.0f : 0.0f;
    if (y1 == y2) return x2 > x1 ? 90.0f : 270.0f;
    const double k = 180 / 3.1415;
    const double dx = x2 - x1, dy = y2 - y1;
    if (x2 > x1 && y2 < y1) return static_cast<float>(std::atan(dx / -dy) * k);
    if (x2 > x1 && y2 > y1) return static_cast<float>(180 - std::atan(dx / dy) * k);
    if (x2 < x1 && y2 > y1) return static_cast<float>(std::atan(-dx / dy) * k + 180);
    // In the remaining case, left and up, the result lies between -90 and 0: from (0,0) to
    // (-10,-10) it is about -45, while right and up from (0,0) to (10,-10) gives about 45.
    return static_cast<float>(-std::atan(-dx / -dy) * k);
}

void apply(Tracking& t, const Report& r) {
    t.found1 = r.found1;
    t.found2 = r.found2;
    t.x1 = r.x1;
    t.y1 = r.y1;
    t.x2 = r.x2;
    t.y2 = r.y2;
    if (r.hasSize) {
        t.width = r.width;
        t.height = r.height;
    }
    // Euclidean distance in pixels, squared in double: (0,0) to (3,4) gives 5.
    t.distance = static_cast<float>(std::sqrt(double(r.x1 - r.x2) * (r.x1 - r.x2) + double(r.y1 - r.y2) * (r.y1 - r.y2)));
    t.bearing = bearing(r.x1, r.y1, r.x2, r.y2);
}

CameraCommand command(const Tracking& t) {
    CameraCommand c;
    c.found1 = t.found1;
    c.x1 = static_cast<uint16_t>(t.x1);
    c.y1 = static_cast<uint16_t>(t.y1);
    c.found2 = t.found2;
    c.x2 = static_cast<uint16_t>(t.x2);
    c.y2 = static_cast<uint16_t>(t.y2);
    // The distance is valid only when positive and shorter than both image sides, so it is never
    // valid while the width is still 0. With a 640 x 480 image, a distance of 500 is not valid.
    c.distanceValid = t.distance > 0 && t.distance < static_cast<float>(t.width) && t.distance < static_cast<float>(t.height);
    c.distance = static_cast<uint16_t>(std::lround(t.distance));
    return c;
}

}  // namespace orq::cam
