#include "receiver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "frames.h"

namespace orq {

namespace {

// The low byte of the bytes' sum, eight bytes at a time: the bytes at even
// and at odd positions are added in 16-bit lanes (a frame is too short for
// a lane to overflow), then the lanes are folded.
inline uint8_t byteSum(const uint8_t* p, size_t n) {
    constexpr uint64_t kLanes = 0x00FF00FF00FF00FFull;
    uint64_t lanes = 0;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        lanes += (w & kLanes) + ((w >> 8) & kLanes);
    }
    uint64_t sum = (lanes & 0xFFFF) + ((lanes >> 16) & 0xFFFF) + ((lanes >> 32) & 0xFFFF) + (lanes >> 48);
    for (; i < n; ++i) sum += p[i];
    return static_cast<uint8_t>(sum);
}

}  // namespace

char* writeHex(char* out, const uint8_t* data, size_t len) {
    static const char digits[] = "0123456789ABCDEF";
    for (size_t i = 0; i < len; ++i) {
        *out++ = digits[data[i] >> 4];
        *out++ = digits[data[i] & 15];
    }
    return out;
}

void appendHex(std::string& out, const uint8_t* data, size_t len) {
    // Through a small buffer: growing the string by resize would first fill
    // what is then overwritten.
    char buf[256];
    while (len > 0) {
        const size_t n = std::min(len, sizeof buf / 2);
        out.append(buf, static_cast<size_t>(writeHex(buf, data, n) - buf));
        data += n;
        len -= n;
    }
}

size_t hidReportPayload(const uint8_t* report, size_t reportLen, const uint8_t** payload) {
    *payload = report + std::min<size_t>(reportLen, 2);
    if (reportLen < 2) return 0;
    return std::min<size_t>(report[1], reportLen - 2);
}

void Receiver::subscribe(FrameSubscriber* s) {
    if (std::find(subscribers_.begin(), subscribers_.end(), s) != subscribers_.end()) return;
    subscribers_.push_back(s);
    for (int f = 0; f < 256; ++f)
        if (s->wantsFrames(static_cast<uint8_t>(f))) frameSubscribers_[f].push_back(s);
}

void Receiver::unsubscribe(FrameSubscriber* s) {
    subscribers_.erase(std::remove(subscribers_.begin(), subscribers_.end(), s), subscribers_.end());
    for (auto& list : frameSubscribers_) list.erase(std::remove(list.begin(), list.end(), s), list.end());
}

void Receiver::subscribeChunks(ChunkSubscriber* s) {
    if (std::find(chunkSubscribers_.begin(), chunkSubscribers_.end(), s) == chunkSubscribers_.end())
        chunkSubscribers_.push_back(s);
}

void Receiver::unsubscribeChunks(ChunkSubscriber* s) {
    chunkSubscribers_.erase(std::remove(chunkSubscribers_.begin(), chunkSubscribers_.end(), s), chunkSubscribers_.end());
}

void Receiver::DATA_ANL(const uint8_t* chunk, size_t len) {
    LINK_STA += 1;
    RX_BYTE_CNT += len;
    for (ChunkSubscriber* s : chunkSubscribers_) s->onChunk(chunk, len);

    // Frames are read where they lie, in the caller's chunk; only the
    // incomplete tail of a chunk is kept for the next. That tail (at most
    // one frame less a byte) is first completed from the chunk's first
    // kJoin bytes, which always takes the scan past the tail.
    constexpr size_t kJoin = kMaxReportFrame + 8;
    size_t from = 0;
    if (RX_BUFFER_CNT > 0) {
        const size_t tail = static_cast<size_t>(RX_BUFFER_CNT);
        const size_t take = std::min(len, kJoin);
        if (take > 0) std::memcpy(RX_BUFFER + tail, chunk, take);
        const size_t cnt = tail + take;
        const size_t P = scan(RX_BUFFER, cnt);
        if (take == len || P < tail) {
            // The whole chunk is in the buffer (or, never for frames of
            // this protocol, the tail is still open): framing goes on there.
            keepTail(RX_BUFFER, cnt, P);
            if (take < len) frameThroughBuffer(chunk + take, len - take);
            return;
        }
        from = P - tail;
    }
    const size_t P = from + scan(chunk + from, len - from);
    keepTail(chunk, len, P);
}

void Receiver::keepTail(const uint8_t* buf, size_t cnt, size_t P) {
    if (cnt > P) std::memmove(RX_BUFFER, buf + P, cnt - P);  // an empty chunk may come as a null pointer
    RX_BUFFER_CNT = static_cast<int>(cnt - P);
}

void Receiver::frameThroughBuffer(const uint8_t* chunk, size_t len) {
    // A chunk larger than the room left is framed in slices: after framing,
    // at most one incomplete frame stays buffered, so every slice fits.
    size_t done = 0;
    do {
        const size_t room = static_cast<size_t>(kBufferSize - 1 - RX_BUFFER_CNT);
        const size_t n = std::min(room, len - done);
        if (n > 0) {
            std::memcpy(RX_BUFFER + RX_BUFFER_CNT, chunk + done, n);
            RX_BUFFER_CNT += static_cast<int>(n);
            done += n;
        }
        keepTail(RX_BUFFER, static_cast<size_t>(RX_BUFFER_CNT), scan(RX_BUFFER, static_cast<size_t>(RX_BUFFER_CNT)));
    } while (done < len);
}

size_t Receiver::scan(const uint8_t* buf, size_t count) {
    const long cnt = static_cast<long>(count);
    long P = 0;
    // Counted here and stored once: the calls below could alias any member,
    // which would keep a member counter in memory, one store a frame.
    uint64_t accepted = 0;
    const ReportLayout* const* layouts = reportLayoutTable();
    while (P < cnt - 4) {
        const uint8_t* f = buf + P;
        if (f[0] == kReportHead1 && f[1] == kReportHead2 && f[3] <= kMaxReportLen) {
            const uint8_t fnCode = f[2];
            const uint8_t len = f[3];
            if (cnt - P - 5 < len) break;  // incomplete: wait for the next chunk
            if (f[4 + len] != byteSum(f, 4u + len) && sw.sumCheck) {
                rec.DATA_ERROR = true;
                ++sumErrors;
                for (FrameSubscriber* s : subscribers_) s->onSumError(f, fnCode, len);
                P += 1;  // search again from the second header byte
                continue;
            }
            rec.DATA_ERROR = false;
            ++accepted;
            if (const ReportLayout* layout = layouts[fnCode]) {
                // The whole layout at once where the payload holds it.
                if (len >= layout->fieldsEnd)
                    layout->whole(rec, f + 4);
                else
                    decodeShort(*layout, len, f + 4);
            } else if (fnCode >= fn::USER_FIRST && fnCode <= fn::USER_LAST) {
                const int idx = fnCode - fn::USER_FIRST;
                if (user.USER_FRAME_ENABLE[idx]) decodeUser(idx, f, len);
            }
            if (fnCode == fn::CHECK || fnCode == fn::IAP_REPLY) decodeReply(fnCode, len, f + 4);
            const auto& subs = frameSubscribers_[fnCode];
            if (!subs.empty()) {
                const FrameView view{fnCode, len, f};
                for (FrameSubscriber* s : subs) s->onFrame(view);
            }
            P += len + 5;
            continue;
        }
        // Up to the next possible frame start every byte is a bad one (HID
        // padding aside); the search for it is the library's.
        const long stop = cnt - 4;
        long next = P + 1;
        if (f[0] != kReportHead1 && next < stop) {
            const void* at = std::memchr(buf + next, kReportHead1, static_cast<size_t>(stop - next));
            next = at ? static_cast<const uint8_t*>(at) - buf : stop;
        }
        for (; P < next; ++P) {
            if (sw.hid && buf[P] == 0x00) continue;
            rec.DATA_ERROR = true;
            ++badBytes;
            for (FrameSubscriber* s : subscribers_) s->onBadByte(buf[P]);
        }
    }
    framesAccepted += accepted;
    return static_cast<size_t>(P);
}

void Receiver::decodeShort(const ReportLayout& layout, uint8_t len, const uint8_t* payload) {
    // Fields are read at their fixed offsets; a short frame yields only the
    // fields that lie wholly inside its payload.
    for (int i = 0; i < layout.fieldCount; ++i) {
        const FieldLayout& fl = layout.fields[i];
        if (fl.store && fl.offset + wireWidth(fl.wire) <= len) fl.store(rec, payload + fl.offset);
    }
}

void Receiver::decodeReply(uint8_t fnCode, uint8_t len, const uint8_t* payload) {
    switch (fnCode) {
        case fn::CHECK:
            // Only a whole reply is an acknowledgement; a short one must not
            // release a waiting sender with a stale checksum.
            if (len >= 2) {
                ack.Data_Check_Get_Fream.store(payload[0]);
                ack.Data_Check_Get.store(payload[1]);
                ack.Event_GetCheck.set();
            }
            break;
        case fn::IAP_REPLY:
            if (len >= 4) {
                ack.Data_IAPCommand.store(payload[0]);
                ack.Data_IAPCommand_Data1.store(payload[1]);
                ack.Data_IAPCommand_Data2.store(static_cast<uint16_t>(readWire(Wire::U16, payload + 2)));
                ack.Event_IAPCommand.set();
            }
            break;
        default:
            break;
    }
}

const int8_t* Receiver::slotsOf(int f) {
    SlotPlan& p = slotPlan_;
    if (!p.valid || std::memcmp(p.frame, user.USER_DATA_FRAME, sizeof p.frame) != 0 ||
        std::memcmp(p.addr, user.USER_DATA_ADDR, sizeof p.addr) != 0) {
        std::memcpy(p.frame, user.USER_DATA_FRAME, sizeof p.frame);
        std::memcpy(p.addr, user.USER_DATA_ADDR, sizeof p.addr);
        std::memset(p.slotOf, -1, sizeof p.slotOf);
        // A field bound to several slots reaches only the lowest of them.
        for (int s = 19; s >= 0; --s)
            if (p.frame[s] >= 0 && p.frame[s] < kUserFrames && p.addr[s] >= 0 && p.addr[s] < kUserFields)
                p.slotOf[p.frame[s]][p.addr[s]] = static_cast<int8_t>(s);
        p.valid = true;
    }
    return p.slotOf[f];
}

void Receiver::decodeUser(int f, const uint8_t* frame, uint8_t len) {
    const uint8_t* payload = frame + 4;
    const int8_t* slotOf = slotsOf(f);
    walkUserFields(user.USER_FRAME_TYPE[f], len, [&](int k, int32_t type, int offset, int) {
        const int slot = slotOf[k];
        if (slot < 0) return;  // read to move on, and discarded
        const uint8_t* p = payload + offset;
        float& dst = rec.USER_DATA[slot];
        if (type == UF_FLOAT) {
            const uint32_t bits = static_cast<uint32_t>(readWire(Wire::F32, p));
            std::memcpy(&dst, &bits, 4);  // bit for bit, NaN payloads included
        } else {
            static const Wire wires[] = {Wire::U8, Wire::I16, Wire::U16, Wire::I32};
            dst = static_cast<float>(readWire(wires[type], p));
        }
        for (FrameSubscriber* s : subscribers_) s->onUserSlot(slot, type, p);
    });
}

}  // namespace orq
