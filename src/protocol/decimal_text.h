// A number with a fixed count of decimals and "." whatever the locale, as
// files and command-line reports write them.
#pragma once

#include <cstdio>
#include <string>

namespace orq {

inline std::string decimalText(double v, int decimals) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

}  // namespace orq
