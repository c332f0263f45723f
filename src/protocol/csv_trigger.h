// When the CSV recorder writes a row on a frame: after a STATUS frame for
// the attitude items, after a SENSER frame for the sensor items, and right
// after user data slot k is stored for "User_Data" k + 1. Only while the
// trigger is enabled; the row then holds the new values.
#pragma once

#include <functional>

#include "receiver.h"

namespace orq {

class CsvTrigger : public FrameSubscriber {
public:
    int event = 0;                      // position in the write-event list, 0..32
    bool enabled = false;               // the recording is on
    std::function<void()> writeRow;     // WriteDataToCSV
    uint64_t events = 0;                // rows asked for

    void onFrame(const FrameView& frame) override;
    void onUserSlot(int slot, int32_t type, const uint8_t* field) override;
};

}  // namespace orq
