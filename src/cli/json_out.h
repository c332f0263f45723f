// Small JSON writer for the command's reports.
#pragma once

#include <cstdint>
#include <string>

#include "record.h"

namespace orq {

// Shortest text that reads back to the same value; non-finite values become
// the strings "NaN", "Infinity", "-Infinity".
std::string jsonNumber(double v, int maxDigits);
inline std::string jsonNumber(float v) { return jsonNumber(static_cast<double>(v), 9); }
inline std::string jsonNumber(double v) { return jsonNumber(v, 17); }

std::string recordJson(const FlightRecord& rec);

class MavlinkMonitor;
// The MAVLink monitor's state: sequence, loss score (without the refresh's
// decay), counts and the newest values of the two flow messages.
std::string mavlinkJson(const MavlinkMonitor& m);

}  // namespace orq
