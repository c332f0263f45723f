// A SENSER report carrying ACC_X alone: the frame most tests of recording
// and drawing feed, one value at a time.
#pragma once

#include <cstdint>

#include "frames.h"

namespace orq::test {

inline Bytes senser(int16_t accX) {
    uint8_t p[18] = {};
    p[0] = static_cast<uint8_t>(accX >> 8);
    p[1] = static_cast<uint8_t>(accX);
    return buildReportFrame(fn::SENSER, p, sizeof p);
}

}  // namespace orq::test
