#include "terminal_feed.h"

namespace orq {

namespace {
const char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD
}

void Utf8Display::take(std::string& out, uint8_t b) {
    if (need_ > 0) {
        if (b >= lo_ && b <= hi_) {
            seq_[held_++] = b;
            lo_ = 0x80;
            hi_ = 0xBF;
            if (--need_ == 0) {
                out.append(reinterpret_cast<const char*>(seq_), static_cast<size_t>(held_));
                held_ = 0;
            }
            return;
        }
        // The sequence broke off: it stands for one replacement, and this
        // byte starts afresh.
        out += kReplacement;
        reset();
    }
    if (b < 0x80) {
        if (b == '\t' || b == '\n' || b == '\r') {
            out += static_cast<char>(b);
        } else if (b < 0x20 || b == 0x7F) {
            const unsigned picture = b == 0x7F ? 0x2421u : 0x2400u + b;
            out += static_cast<char>(0xE0 | (picture >> 12));
            out += static_cast<char>(0x80 | ((picture >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (picture & 0x3F));
        } else {
            out += static_cast<char>(b);
        }
        return;
    }
    // Lead bytes and the range of the byte after them, which rules out
    // overlong forms, surrogates and code points above U+10FFFF.
    lo_ = 0x80;
    hi_ = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
        need_ = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
        need_ = 2;
        if (b == 0xE0) lo_ = 0xA0;
        if (b == 0xED) hi_ = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        need_ = 3;
        if (b == 0xF0) lo_ = 0x90;
        if (b == 0xF4) hi_ = 0x8F;
    } else {
        out += kReplacement;
        return;
    }
    seq_[0] = b;
    held_ = 1;
}

void Utf8Display::append(std::string& out, const uint8_t* data, size_t len) {
    size_t i = 0;
    while (i < len) {
        if (need_ == 0) {
            // Plain printable ASCII in one go: the common case by far.
            size_t j = i;
            while (j < len && data[j] >= 0x20 && data[j] < 0x7F) ++j;
            out.append(reinterpret_cast<const char*>(data + i), j - i);
            i = j;
            if (i == len) break;
        }
        take(out, data[i++]);
    }
}

void Utf8Display::finish(std::string& out) {
    if (need_ > 0) out += kReplacement;
    reset();
}

void TerminalFeed::onChunk(const uint8_t* data, size_t len) {
    if (!enabled) {
        // What arrives while nobody looks is not collected, and a character
        // begun before then is not finished by what comes later.
        text_.reset();
        return;
    }
    if (len == 0) return;
    RX1_RAW.append(reinterpret_cast<const char*>(data), len);
    if (hex) {
        if (text_.pending()) text_.finish(RX1_TEXT);
        appendHex(RX1_TEXT, data, len);
    } else {
        text_.append(RX1_TEXT, data, len);
    }
}

}  // namespace orq
