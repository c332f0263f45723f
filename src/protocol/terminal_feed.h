// What the basic terminal receives: every chunk, as hex digits or as text,
// while the terminal is shown or always collects.
#pragma once

#include <string>

#include "receiver.h"

namespace orq {

// Received bytes as text. UTF-8 passes through; a character cut by a chunk
// edge waits for its remaining bytes; bytes that are not UTF-8 become U+FFFD
// (one per maximal invalid sequence); control characters other than tab, CR
// and LF become their Unicode control pictures, so a zero byte shows as ␀
// (U+2400), ESC as ␛ (U+241B) and DEL as ␡ (U+2421).
class Utf8Display {
public:
    void append(std::string& out, const uint8_t* data, size_t len);
    // The waiting bytes of an unfinished character, shown as U+FFFD.
    void finish(std::string& out);
    void reset() { need_ = 0; held_ = 0; }
    bool pending() const { return need_ > 0; }

private:
    void take(std::string& out, uint8_t b);
    int need_ = 0;          // continuation bytes still expected
    uint8_t lo_ = 0x80, hi_ = 0xBF;  // the range the next one must be in
    uint8_t seq_[4] = {};
    int held_ = 0;
};

class TerminalFeed : public ChunkSubscriber {
public:
    bool enabled = false;  // the page is shown, or "始终收码显示"
    bool hex = true;       // "HEX格式"; otherwise text
    // Waiting for the next refresh to show it: the display text (UTF-8) and
    // the received bytes it was made from.
    std::string RX1_TEXT;
    std::string RX1_RAW;

    void onChunk(const uint8_t* data, size_t len) override;

private:
    Utf8Display text_;
};

}  // namespace orq
