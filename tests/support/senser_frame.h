// Report frames the tests feed, built from the values they carry: a
// SENSER report carrying ACC_X alone (the frame most tests of recording and
// drawing feed, one value at a time), or GYRO_X alone; a STATUS report; an
// RCDATA report with the roll stick moved.
#pragma once

#include <cmath>
#include <cstdint>

#include "commands.h"
#include "frames.h"

namespace orq::test {

inline void putBig16(uint8_t* p, int v) {
    p[0] = static_cast<uint8_t>((v >> 8) & 0xFF);
    p[1] = static_cast<uint8_t>(v & 0xFF);
}

inline int16_t clamp16(double v) {
    return static_cast<int16_t>(std::lround(std::fmin(32767.0, std::fmax(-32768.0, v))));
}

inline Bytes senserGyroX(double gyroX) {
    uint8_t p[18] = {};
    putBig16(p + 6, clamp16(gyroX));
    return buildReportFrame(fn::SENSER, p, sizeof p);
}

// The roll angle in degrees, ALT_USE in metres, the armed flag.
inline Bytes statusFrame(double angleX, double altitude, bool armed) {
    uint8_t p[12] = {};
    putBig16(p, clamp16(angleX * 100));
    const int32_t alt = static_cast<int32_t>(std::lround(altitude * 100));
    putBig16(p + 6, alt >> 16);
    putBig16(p + 8, alt);
    p[11] = armed ? 1 : 0;
    return buildReportFrame(fn::STATUS, p, sizeof p);
}

inline Bytes rcRoll(double value) {
    uint8_t p[20] = {};
    for (int i = 0; i < 10; ++i) putBig16(p + 2 * i, 1500);
    putBig16(p + 4, static_cast<int>(std::lround(value)));
    return buildReportFrame(fn::RCDATA, p, sizeof p);
}

inline Bytes senser(int16_t accX) {
    uint8_t p[18] = {};
    p[0] = static_cast<uint8_t>(accX >> 8);
    p[1] = static_cast<uint8_t>(accX);
    return buildReportFrame(fn::SENSER, p, sizeof p);
}

}  // namespace orq::test
