// What a flight log session was, in a few figures: written beside its
// capture while it runs (so that a crash leaves one that holds), and
// rebuilt from the capture when it is missing or damaged.
#pragma once

#include <cstdint>
#include <string>

#include "receiver.h"

namespace orq {

struct SessionSummary {
    uint64_t startUs = 0;      // since 1970-01-01 UTC
    uint64_t endUs = 0;        // the last chunk's arrival
    std::string link;          // "COM", "USB_HID", "TCP", "UDP"; empty when rebuilt
    std::string port;
    int hardware = -1;         // HARDWARE_TYPE of the version report; -1 none came
    double hardwareVersion = -1, softwareVersion = -1;
    uint64_t frames = 0, badBytes = 0, sumErrors = 0;
    double armedSeconds = 0;
    // NaN: never reported.
    double maxAltitude, minVoltage, maxCurrent;
    bool gpsFix = false;       // a 2-D or 3-D fix (Sta 2 or more) was reported
    bool finished = false;     // the session ended (false: still running, or cut by a crash)
    bool rebuilt = false;      // made again from the capture

    SessionSummary();
    double durationSeconds() const { return endUs > startUs ? static_cast<double>(endUs - startUs) / 1e6 : 0; }

    // The summary file: an INI section "SESSION" of the station's own.
    std::string iniText() const;
    // False when the text is not a whole summary (a crash mid-write is
    // prevented by how it is written; a hand-edited or foreign file is not).
    bool parseIni(const std::string& text);
    // One JSON object (no line end).
    std::string json(const std::string& id, uint64_t captureBytes, bool kept, bool recording) const;
};

// Keeps a summary up to date from the receive path: subscribe it, and say
// each chunk's arrival with at() before handing the chunk over.
class SummaryTracker : public FrameSubscriber {
public:
    SummaryTracker(const FlightRecord& rec, SessionSummary& summary) : rec_(rec), s_(summary) {}
    // `usSinceEpoch` of the chunk about to be framed.
    void at(uint64_t usSinceEpoch);

    void onFrame(const FrameView& frame) override;
    void onBadByte(uint8_t) override { ++s_.badBytes; }
    void onSumError(const uint8_t*, uint8_t, uint8_t) override { ++s_.sumErrors; }

private:
    const FlightRecord& rec_;
    SessionSummary& s_;
    uint64_t now_ = 0;
    uint64_t armedSince_ = 0;  // the last status report said armed, at this time
    bool armed_ = false;
};

// Feeds a capture through a receive path of its own to make its summary.
// False with the reason when the capture cannot be read; a record cut short
// (a crash) ends it without fault.
bool summariseCapture(const std::string& path, SessionSummary* out, std::string* error);

}  // namespace orq
