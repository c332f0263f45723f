// What the custom frame page shows of the stream: accepted function frames
// and rejected bytes in hex ("功能帧显示", "误码显示"), the user frames whose
// display is on, field by field, and the values of the selected user data
// slot.
#pragma once

#include <string>

#include "receiver.h"

namespace orq {

class FrameDisplayFeed : public FrameSubscriber {
public:
    explicit FrameDisplayFeed(const UserFrameTables& tables) : user_(tables) {}

    bool errCodeShow = false;   // "误码显示"
    bool funFrameShow = false;  // "功能帧显示": frames 00..F0
    int dataShowSlot = 0;       // the selected data tab, 0..19
    // Waiting for the next refresh to show them.
    std::string RX2_TEXT;
    std::string RX2_DATA_TEXT;

    void onFrame(const FrameView& frame) override;
    void onUserSlot(int slot, int32_t type, const uint8_t* field) override;
    void onBadByte(uint8_t byte) override;
    void onSumError(const uint8_t* frame, uint8_t fn, uint8_t len) override;

private:
    const UserFrameTables& user_;
};

}  // namespace orq
