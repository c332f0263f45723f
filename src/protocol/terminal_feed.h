// What the basic terminal receives: every chunk, as hex digits or as the
// bytes themselves, while the terminal is shown or always collects.
#pragma once

#include <string>

#include "receiver.h"

namespace orq {

class TerminalFeed : public ChunkSubscriber {
public:
    bool enabled = false;  // the page is shown, or "始终收码显示"
    bool hex = true;       // "HEX格式"; otherwise the bytes as they came
    // Waiting for the next refresh to show it.
    std::string RX1_TEXT;

    void onChunk(const uint8_t* data, size_t len) override;
};

}  // namespace orq
