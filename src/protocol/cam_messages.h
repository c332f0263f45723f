// What passes between the station and the camera tool: messages beginning
// with "ORQ:" and a type byte, the tool's target report, and the distance
// and bearing the station derives from it. Used by the station's CAM page
// and by orq-cam alike.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "commands.h"

namespace orq::cam {

using Bytes = std::vector<uint8_t>;

// Station -> tool.
constexpr uint8_t kSettings = 0x01;     // display choice and both targets' HSV limits
constexpr uint8_t kCamera = 0x02;       // camera index and resolution
constexpr uint8_t kQuit = 0xFA;
constexpr uint8_t kImageParams = 0xFB;  // show the image-parameter window
// Tool -> station.
constexpr uint8_t kReport = 0x01;
constexpr size_t kReportSize = 19;
constexpr size_t kReportTargetsSize = 15;  // enough for the targets, not the image size
constexpr size_t kMaxRead = 256;           // the bridge reads at most this much at a time

// One target's colour range: H, S, V minimum and maximum (slider order
// 1-MIN, 1-MAX, 2-MIN, 2-MAX, 3-MIN, 3-MAX) and the edge optimisation.
struct Target {
    std::array<uint8_t, 6> limits{0, 255, 0, 255, 0, 255};
    bool edge = false;
};

Bytes settingsMessage(int display, const Target& t1, const Target& t2);  // 20 bytes
Bytes cameraMessage(int camera, int width, int height);                  // 10 bytes
Bytes quitMessage();                                                      // 8 bytes
Bytes imageParamsMessage();                                               // 8 bytes

// What the tool takes from a station: a camera 0..9, an image from 16 to
// 4096 pixels a side, a display choice 0..2.
constexpr int kMaxCameraIndex = 9;
constexpr int kMinImageSide = 16, kMaxImageSide = 4096;
constexpr int kMaxDisplay = 2;

// A station message as the tool reads it. False for anything else, with
// `why` saying what is wrong with it (every field is checked: a message
// asking for a 0 x 0 or a 65535 x 65535 image is refused).
struct ToolCommand {
    uint8_t type = 0;
    int display = 0;
    Target t1, t2;
    int camera = 0, width = 0, height = 0;
};
bool parseStationMessage(const uint8_t* data, size_t len, ToolCommand* out, std::string* why = nullptr);

struct Report {
    bool found1 = false, found2 = false;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int width = 0, height = 0;
    bool hasSize = false;  // the report was long enough to carry the image size
};
Bytes reportMessage(const Report& r);  // 19 bytes
// A report as the station takes it: "ORQ:", type 0x01, at least 15 bytes.
bool parseReport(const uint8_t* data, size_t len, Report* out);

// Direction from target 1 to target 2 in degrees, image y growing
// downwards, as the flight controller's firmware expects it (k = 180/3.1415).
float bearing(int x1, int y1, int x2, int y2);

// The tracking state: the last report, its distance and bearing.
struct Tracking {
    bool found1 = false, found2 = false;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int width = 0, height = 0;  // 0 until the tool reports its image size
    float distance = 0, bearing = 0;
};
// Takes a report; one without the image size keeps the size known before.
void apply(Tracking& t, const Report& r);
// The 0x20 command frame for the flight controller.
CameraCommand command(const Tracking& t);

}  // namespace orq::cam
