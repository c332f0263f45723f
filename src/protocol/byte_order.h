// Little-endian numbers in byte buffers, whatever the host is: the capture
// files and MAVLink both lay them out so.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orq {

inline void putLe(uint8_t* p, uint64_t v, size_t bytes) {
    for (size_t i = 0; i < bytes; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

inline uint64_t getLe(const uint8_t* p, size_t bytes) {
    uint64_t v = 0;
    for (size_t i = bytes; i-- > 0;) v = v << 8 | p[i];
    return v;
}

}  // namespace orq
