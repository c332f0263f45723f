#include "frame_display.h"

#include "frames.h"

namespace orq {

void FrameDisplayFeed::onFrame(const FrameView& f) {
    if (f.fn >= fn::USER_FIRST && f.fn <= fn::USER_LAST) {
        const int idx = f.fn - fn::USER_FIRST;
        if (!user_.USER_FRAME_ENABLE[idx] || !user_.USER_FRAME_SHOW[idx]) return;
        // One line: header, each field's bytes, what no field took, SUM;
        // made on the stack (at most 5 + 51 bytes as hex with a space
        // after each field) and appended once.
        char line[256];
        char* end = line;
        auto hex = [&](const uint8_t* p, size_t count) {
            end = writeHex(end, p, count);
            *end++ = ' ';
        };
        hex(f.bytes, 4);
        const int taken = walkUserFields(user_.USER_FRAME_TYPE[idx], f.len, [&](int, int32_t, int offset, int width) {
            hex(f.payload() + offset, static_cast<size_t>(width));
        });
        if (taken < f.len) hex(f.payload() + taken, static_cast<size_t>(f.len - taken));
        hex(f.payload() + f.len, 1);
        end[-1] = '\r';  // the SUM's space becomes the line's end
        *end++ = '\n';
        RX2_TEXT.append(line, static_cast<size_t>(end - line));
    } else if (f.fn <= fn::IAP_REPLY && funFrameShow) {
        appendHex(RX2_TEXT, f.bytes, 4);
        RX2_TEXT += ' ';
        appendHex(RX2_TEXT, f.payload(), f.len + 1u);
        RX2_TEXT += "\r\n";
    }
}

void FrameDisplayFeed::onUserSlot(int slot, int32_t type, const uint8_t* field) {
    if (slot != dataShowSlot) return;
    RX2_DATA_TEXT += userValueText(type, field);
    RX2_DATA_TEXT += "\r\n";
}

void FrameDisplayFeed::onBadByte(uint8_t byte) {
    if (!errCodeShow) return;
    appendHex(RX2_TEXT, &byte, 1);
    RX2_TEXT += "-*-";
}

void FrameDisplayFeed::onSumError(const uint8_t* frame, uint8_t, uint8_t) {
    if (!errCodeShow) return;
    appendHex(RX2_TEXT, frame, 1);
    RX2_TEXT += "-S-\r\n";
}

}  // namespace orq
