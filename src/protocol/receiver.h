// The receive path: DATA_ANL takes each chunk the link delivers, hands it to
// the chunk subscribers, cuts validated report frames out of the stream
// buffer, decodes them into the flight data record and tells the frame
// subscribers. It knows nothing of pages: the terminals, the waveforms and
// the recorders are subscribers that their owners switch on and off.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ack.h"
#include "record.h"
#include "user_frames.h"

namespace orq {

struct ReportLayout;

// One accepted frame: header, function code, LEN, payload and SUM.
struct FrameView {
    uint8_t fn;
    uint8_t len;
    const uint8_t* bytes;
    const uint8_t* payload() const { return bytes + 4; }
    size_t size() const { return static_cast<size_t>(len) + 5; }
};

// Told about every framing outcome, in stream order, on the thread that
// calls DATA_ANL.
class FrameSubscriber {
public:
    virtual ~FrameSubscriber() = default;
    // An accepted frame, after the record and the mailboxes hold what it
    // carries.
    virtual void onFrame(const FrameView& /*frame*/) {}
    // Whether onFrame wants frames of this function code; asked once per
    // code when subscribing, so the answer must not change. A subscriber
    // that wants a few kinds costs the others nothing.
    virtual bool wantsFrames(uint8_t /*fn*/) const { return true; }
    // A user frame has just stored a value in USER_DATA[slot]; the fields
    // after it in the same frame are not stored yet.
    virtual void onUserSlot(int /*slot*/, int32_t /*type*/, const uint8_t* /*field*/) {}
    virtual void onBadByte(uint8_t /*byte*/) {}
    // A frame rejected by its checksum; `frame` points at its first byte.
    virtual void onSumError(const uint8_t* /*frame*/, uint8_t /*fn*/, uint8_t /*len*/) {}
};

// Given every received chunk as it came, before it is framed.
class ChunkSubscriber {
public:
    virtual ~ChunkSubscriber() = default;
    virtual void onChunk(const uint8_t* data, size_t len) = 0;
};

// The switches the framing itself reads.
struct ReceiverSwitches {
    bool sumCheck = true;  // "数据校验": a checksum mismatch rejects the frame
    bool hid = false;      // the link is HID: 0x00 at a frame start is padding
};

class Receiver {
public:
    static constexpr int kBufferSize = 3000;

    Receiver() = default;
    Receiver(const Receiver&) = delete;
    Receiver& operator=(const Receiver&) = delete;

    // Subscribers are told in the order they subscribed; an owner
    // unsubscribes before it goes away.
    void subscribe(FrameSubscriber* s);
    void unsubscribe(FrameSubscriber* s);
    void subscribeChunks(ChunkSubscriber* s);
    void unsubscribeChunks(ChunkSubscriber* s);

    // One call per received chunk, of any size.
    void DATA_ANL(const uint8_t* chunk, size_t len);

    FlightRecord rec;
    AckMailboxes ack;
    UserFrameTables user;
    ReceiverSwitches sw;

    // Chunks since the last link check; bytes received.
    int LINK_STA = 0;
    uint64_t RX_BYTE_CNT = 0;

    // Totals for tools and tests.
    uint64_t framesAccepted = 0;
    uint64_t badBytes = 0;
    uint64_t sumErrors = 0;

    int bufferedBytes() const { return RX_BUFFER_CNT; }

private:
    // Frames what `buf` holds; returns where the unframed rest begins.
    size_t scan(const uint8_t* buf, size_t count);
    void keepTail(const uint8_t* buf, size_t count, size_t P);
    void frameThroughBuffer(const uint8_t* chunk, size_t len);
    // A fixed report shorter than its layout: the fields it holds whole.
    void decodeShort(const ReportLayout& layout, uint8_t len, const uint8_t* payload);
    // The acknowledgement mailboxes of CHECK and bootloader replies.
    void decodeReply(uint8_t fn, uint8_t len, const uint8_t* payload);
    void decodeUser(int f, const uint8_t* frame, uint8_t len);
    // Which slot each field of each user frame feeds (-1: none), worked out
    // again only when the bindings change: looking through the 20 slots for
    // every user frame cost as much as decoding it. The bindings are public
    // and set by their owners, so the copy here is how a change is seen.
    const int8_t* slotsOf(int f);
    struct SlotPlan {
        bool valid = false;
        int32_t frame[20], addr[20];
        int8_t slotOf[kUserFrames][kUserFields];
    } slotPlan_;

    std::vector<FrameSubscriber*> subscribers_;
    std::vector<FrameSubscriber*> frameSubscribers_[256];  // by function code, in subscription order
    std::vector<ChunkSubscriber*> chunkSubscribers_;
    uint8_t RX_BUFFER[kBufferSize];
    int RX_BUFFER_CNT = 0;
};

// Payload of one USB HID input report: byte 1 counts the stream bytes that
// follow; a count larger than the report is limited to the bytes present.
size_t hidReportPayload(const uint8_t* report, size_t reportLen, const uint8_t** payload);

// Writes each byte as two upper-case hex digits at `out`; returns the end.
char* writeHex(char* out, const uint8_t* data, size_t len);
// Appends each byte as two upper-case hex digits.
void appendHex(std::string& out, const uint8_t* data, size_t len);

}  // namespace orq
