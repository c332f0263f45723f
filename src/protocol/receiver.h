// The receive path: DATA_ANL takes each chunk the link delivers, hands it to
// the raw-byte consumers, cuts validated report frames out of the stream
// buffer and decodes them into the flight data record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "ack.h"
#include "record.h"
#include "user_frames.h"

namespace orq {

// Everything the decoder produces that is not record data. All calls come
// from the thread that calls DATA_ANL.
class DecoderListener {
public:
    virtual ~DecoderListener() = default;
    virtual void onFrame(uint8_t /*fn*/, uint8_t /*len*/) {}
    virtual void onBadByte(uint8_t /*byte*/) {}
    virtual void onSumError(uint8_t /*fn*/, uint8_t /*len*/) {}
    virtual void onMavlink(const uint8_t* /*data*/, size_t /*len*/) {}
    // Version report stored; captions come from hardwareCaption() etc.
    virtual void onVersion(const FlightRecord&) {}
    // PID report k (1..6): values[0..count) are P, I, D of groups 3k-2.. in
    // order, as signed wire values; count < 9 only for a short frame.
    virtual void onPidFrame(int /*k*/, const int16_t* /*values*/, int /*count*/) {}
    virtual void onCheck() {}
    virtual void onIapReply() {}
    virtual void stageWavePoint(int /*curve*/, float /*value*/) {}
    virtual void advanceWaveCount() {}
    virtual void flushWavePoints() {}
    virtual void writeCsvRow() {}
};

struct ReceiverSwitches {
    bool sumCheck = true;       // "数据校验": a checksum mismatch rejects the frame
    bool errCodeShow = false;   // "误码显示": rejected bytes go to RX2_TEXT
    bool funFrameShow = false;  // "功能帧显示": accepted frames 00..F0 go to RX2_TEXT
    bool hid = false;           // the link is HID: 0x00 at a frame start is padding
    bool mavlink = false;       // "MavLink": chunks go to the MAVLink monitor too
    bool rx1Show = false;       // basic terminal page active or "始终收码显示"
    bool rx1Hex = true;         // basic terminal shows hex (else the raw bytes)
};

class Receiver {
public:
    static constexpr int kBufferSize = 3000;

    explicit Receiver(DecoderListener* listener = nullptr) : listener_(listener ? listener : &nullListener_) {}
    Receiver(const Receiver&) = delete;
    Receiver& operator=(const Receiver&) = delete;

    void setListener(DecoderListener* l) { listener_ = l ? l : &nullListener_; }

    // One call per received chunk, of any size.
    void DATA_ANL(const uint8_t* chunk, size_t len);

    FlightRecord rec;
    AckMailboxes ack;
    UserFrameTables user;
    ReceiverSwitches sw;

    // Read at decode time from the pages that own them.
    int csvWriteEvent = 0;        // selected position of the CSV write-event list
    bool waveShowFlywave = false; // Wave_Show_Flywave
    bool waveShowUserwave = false;// Wave_Show_Userwave
    int dataShowSlot = 0;         // selected tab of the custom page's data tabs

    // Chunks since the last link check; bytes received.
    int LINK_STA = 0;
    uint64_t RX_BYTE_CNT = 0;
    // Pending texts, emptied by the status refresh.
    std::string RX1_TEXT;
    std::string RX2_TEXT;
    std::string RX2_DATA_TEXT;

    // Totals for tools and tests.
    uint64_t framesAccepted = 0;
    uint64_t badBytes = 0;
    uint64_t sumErrors = 0;

    int bufferedBytes() const { return RX_BUFFER_CNT; }

private:
    void frameBuffer();
    void decodeFixed(uint8_t fn, uint8_t len, const uint8_t* payload);
    void decodeUser(int f, const uint8_t* frame, uint8_t len);

    DecoderListener nullListener_;
    DecoderListener* listener_;
    uint8_t RX_BUFFER[kBufferSize];
    int RX_BUFFER_CNT = 0;
};

// Payload of one USB HID input report: byte 1 counts the stream bytes that
// follow; a count larger than the report is limited to the bytes present.
size_t hidReportPayload(const uint8_t* report, size_t reportLen, const uint8_t** payload);

// Appends each byte as two upper-case hex digits.
void appendHex(std::string& out, const uint8_t* data, size_t len);

}  // namespace orq
