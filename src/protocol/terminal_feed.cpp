#include "terminal_feed.h"

namespace orq {

void TerminalFeed::onChunk(const uint8_t* data, size_t len) {
    if (!enabled || len == 0) return;
    if (hex)
        appendHex(RX1_TEXT, data, len);
    else
        RX1_TEXT.append(reinterpret_cast<const char*>(data), len);
}

}  // namespace orq
