#include "receiver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "frames.h"

namespace orq {

void appendHex(std::string& out, const uint8_t* data, size_t len) {
    static const char digits[] = "0123456789ABCDEF";
    const size_t at = out.size();
    out.resize(at + 2 * len);
    char* p = &out[at];
    for (size_t i = 0; i < len; ++i) {
        *p++ = digits[data[i] >> 4];
        *p++ = digits[data[i] & 15];
    }
}

size_t hidReportPayload(const uint8_t* report, size_t reportLen, const uint8_t** payload) {
    *payload = report + std::min<size_t>(reportLen, 2);
    if (reportLen < 2) return 0;
    return std::min<size_t>(report[1], reportLen - 2);
}

void Receiver::subscribe(FrameSubscriber* s) {
    if (std::find(subscribers_.begin(), subscribers_.end(), s) == subscribers_.end()) subscribers_.push_back(s);
}

void Receiver::unsubscribe(FrameSubscriber* s) {
    subscribers_.erase(std::remove(subscribers_.begin(), subscribers_.end(), s), subscribers_.end());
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

    // A chunk larger than the room left is framed in slices: after framing,
    // at most one incomplete frame (55 bytes) stays buffered, so every slice
    // fits and no frame is ever lost to the buffer's size.
    size_t done = 0;
    do {
        const size_t room = static_cast<size_t>(kBufferSize - 1 - RX_BUFFER_CNT);
        const size_t n = std::min(room, len - done);
        if (n > 0) {
            std::memcpy(RX_BUFFER + RX_BUFFER_CNT, chunk + done, n);
            RX_BUFFER_CNT += static_cast<int>(n);
            done += n;
        }
        frameBuffer();
    } while (done < len);
}

void Receiver::frameBuffer() {
    const int cnt = RX_BUFFER_CNT;
    int P = 0;
    while (P < cnt - 4) {
        const uint8_t* f = RX_BUFFER + P;
        if (f[0] == kReportHead1 && f[1] == kReportHead2 && f[3] <= kMaxReportLen) {
            const uint8_t fnCode = f[2];
            const uint8_t len = f[3];
            if (cnt - P - 5 < len) break;  // incomplete: wait for the next chunk
            unsigned sum = 0;
            for (int i = 0; i < 4 + len; ++i) sum += f[i];
            if (f[4 + len] != static_cast<uint8_t>(sum) && sw.sumCheck) {
                rec.DATA_ERROR = true;
                ++sumErrors;
                for (FrameSubscriber* s : subscribers_) s->onSumError(f, fnCode, len);
                P += 1;  // search again from the second header byte
                continue;
            }
            rec.DATA_ERROR = false;
            ++framesAccepted;
            if (fnCode >= fn::USER_FIRST && fnCode <= fn::USER_LAST) {
                const int idx = fnCode - fn::USER_FIRST;
                if (user.USER_FRAME_ENABLE[idx]) decodeUser(idx, f, len);
            } else if (fnCode <= fn::IAP_REPLY) {
                decodeFixed(fnCode, len, f + 4);
            }
            const FrameView view{fnCode, len, f};
            for (FrameSubscriber* s : subscribers_) s->onFrame(view);
            P += len + 5;
            continue;
        }
        if (!(sw.hid && f[0] == 0x00)) {
            rec.DATA_ERROR = true;
            ++badBytes;
            for (FrameSubscriber* s : subscribers_) s->onBadByte(f[0]);
        }
        P += 1;
    }
    if (P > 0) {
        std::memmove(RX_BUFFER, RX_BUFFER + P, static_cast<size_t>(cnt - P));
        RX_BUFFER_CNT = cnt - P;
    }
}

void Receiver::decodeFixed(uint8_t fnCode, uint8_t len, const uint8_t* payload) {
    const ReportLayout* layout = reportLayout(fnCode);
    if (!layout) return;
    // Fields are read at their fixed offsets; a short frame yields only the
    // fields that lie wholly inside its payload.
    for (int i = 0; i < layout->fieldCount; ++i) {
        const FieldLayout& fl = layout->fields[i];
        if (fl.store && fl.offset + wireWidth(fl.wire) <= len) fl.store(rec, payload + fl.offset);
    }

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

void Receiver::decodeUser(int f, const uint8_t* frame, uint8_t len) {
    const uint8_t* payload = frame + 4;
    walkUserFields(user.USER_FRAME_TYPE[f], len, [&](int k, int32_t type, int offset, int) {
        const int slot = user.slotFor(f, k);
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
