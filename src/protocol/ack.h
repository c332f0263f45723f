// Acknowledgement mailboxes: the receive path stores a device reply here and
// signals its event; a sending thread waits on the event, resets it and then
// reads the fields.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace orq {

// A manual-reset event: once set it stays set, releasing every waiter, until
// somebody resets it.
class ManualResetEvent {
public:
    void set();
    void reset();
    bool isSet() const;
    // True when the event is (or becomes) set within the time limit.
    bool wait(std::chrono::milliseconds limit) const;

private:
    mutable std::mutex m_;
    mutable std::condition_variable cv_;
    bool set_ = false;
};

struct AckMailboxes {
    // CHECK report (0xEF): the function code and the checksum of the command
    // frame the device confirms.
    std::atomic<uint8_t> Data_Check_Get_Fream{0};
    std::atomic<uint8_t> Data_Check_Get{0};
    ManualResetEvent Event_GetCheck;

    // Bootloader reply (0xF0).
    std::atomic<uint8_t> Data_IAPCommand{0};
    std::atomic<uint8_t> Data_IAPCommand_Data1{0};
    std::atomic<uint16_t> Data_IAPCommand_Data2{0};
    ManualResetEvent Event_IAPCommand;
};

}  // namespace orq
