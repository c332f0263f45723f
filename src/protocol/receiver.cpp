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

void Receiver::DATA_ANL(const uint8_t* chunk, size_t len) {
    LINK_STA += 1;
    RX_BYTE_CNT += len;
    if (sw.mavlink) listener_->onMavlink(chunk, len);
    if (sw.rx1Show && len > 0) {
        if (sw.rx1Hex)
            appendHex(RX1_TEXT, chunk, len);
        else
            RX1_TEXT.append(reinterpret_cast<const char*>(chunk), len);
    }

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
                listener_->onSumError(fnCode, len);
                if (sw.errCodeShow) {
                    appendHex(RX2_TEXT, f, 1);
                    RX2_TEXT += "-S-\r\n";
                }
                P += 1;  // search again from the second header byte
                continue;
            }
            rec.DATA_ERROR = false;
            ++framesAccepted;
            listener_->onFrame(fnCode, len);
            if (fnCode >= fn::USER_FIRST && fnCode <= fn::USER_LAST) {
                const int idx = fnCode - fn::USER_FIRST;
                if (user.USER_FRAME_ENABLE[idx]) decodeUser(idx, f, len);
            } else if (fnCode <= fn::IAP_REPLY) {
                decodeFixed(fnCode, len, f + 4);
                if (sw.funFrameShow) {
                    appendHex(RX2_TEXT, f, 4);
                    RX2_TEXT += ' ';
                    appendHex(RX2_TEXT, f + 4, len + 1u);
                    RX2_TEXT += "\r\n";
                }
            }
            P += len + 5;
            listener_->flushWavePoints();
            continue;
        }
        if (!(sw.hid && f[0] == 0x00)) {
            rec.DATA_ERROR = true;
            ++badBytes;
            listener_->onBadByte(f[0]);
            if (sw.errCodeShow) {
                appendHex(RX2_TEXT, f, 1);
                RX2_TEXT += "-*-";
            }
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

    const bool csv = rec.CSV_WRITE_ENABLE;
    switch (fnCode) {
        case fn::VER:
            listener_->onVersion(rec);
            break;
        case fn::STATUS:
            if (csv && csvWriteEvent >= csv_event::STATUS_FIRST && csvWriteEvent <= csv_event::STATUS_LAST)
                listener_->writeCsvRow();
            if (waveShowFlywave) {
                listener_->stageWavePoint(wave_curve::STATUS_FIRST + 0, rec.ANGLE_X);
                listener_->stageWavePoint(wave_curve::STATUS_FIRST + 1, rec.ANGLE_Y);
                listener_->stageWavePoint(wave_curve::STATUS_FIRST + 2, rec.ANGLE_Z);
                listener_->advanceWaveCount();
            }
            break;
        case fn::SENSER:
            if (csv && csvWriteEvent >= csv_event::SENSER_FIRST && csvWriteEvent <= csv_event::SENSER_LAST)
                listener_->writeCsvRow();
            if (waveShowFlywave) {
                const int32_t v[9] = {rec.ACC_X,  rec.ACC_Y,  rec.ACC_Z, rec.GYRO_X, rec.GYRO_Y,
                                      rec.GYRO_Z, rec.MAG_X, rec.MAG_Y, rec.MAG_Z};
                for (int i = 0; i < 9; ++i)
                    listener_->stageWavePoint(wave_curve::SENSER_FIRST + i, static_cast<float>(v[i]));
                listener_->advanceWaveCount();
            }
            break;
        case fn::MOTO:
            if (waveShowFlywave) {
                const int32_t v[4] = {rec.MOTO_PWM_1, rec.MOTO_PWM_2, rec.MOTO_PWM_3, rec.MOTO_PWM_4};
                for (int i = 0; i < 4; ++i)
                    listener_->stageWavePoint(wave_curve::MOTO_FIRST + i, static_cast<float>(v[i]));
                listener_->advanceWaveCount();
            }
            break;
        case fn::SENSER2:
            if (waveShowFlywave) {
                listener_->stageWavePoint(wave_curve::ALT_BAR, rec.ALT_BAR);
                listener_->stageWavePoint(wave_curve::ALT_CSB, rec.ALT_CSB);
                listener_->advanceWaveCount();
            }
            break;
        case fn::CHECK:
            // Only a whole reply is an acknowledgement; a short one must not
            // release a waiting sender with a stale checksum.
            if (len >= 2) {
                ack.Data_Check_Get_Fream.store(payload[0]);
                ack.Data_Check_Get.store(payload[1]);
                ack.Event_GetCheck.set();
                listener_->onCheck();
            }
            break;
        case fn::IAP_REPLY:
            if (len >= 4) {
                ack.Data_IAPCommand.store(payload[0]);
                ack.Data_IAPCommand_Data1.store(payload[1]);
                ack.Data_IAPCommand_Data2.store(static_cast<uint16_t>(readWire(Wire::U16, payload + 2)));
                ack.Event_IAPCommand.set();
                listener_->onIapReply();
            }
            break;
        default:
            if (fnCode >= fn::PID1 && fnCode <= fn::PID6) {
                int16_t values[9];
                const int count = std::min(9, len / 2);
                for (int i = 0; i < count; ++i)
                    values[i] = static_cast<int16_t>(readWire(Wire::I16, payload + 2 * i));
                listener_->onPidFrame(fnCode - fn::PID1 + 1, values, count);
            }
            break;
    }
}

namespace {

void appendUserValue(std::string& out, int32_t type, const uint8_t* p) {
    char buf[40];
    if (type == UF_FLOAT) {
        const uint32_t bits = static_cast<uint32_t>(readWire(Wire::F32, p));
        float f;
        std::memcpy(&f, &bits, 4);
        if (std::isnan(f))
            std::snprintf(buf, sizeof buf, "NAN");
        else if (std::isinf(f))
            std::snprintf(buf, sizeof buf, f > 0 ? "INF" : "-INF");
        else
            std::snprintf(buf, sizeof buf, "%.15g", static_cast<double>(f));
    } else {
        static const Wire wires[] = {Wire::U8, Wire::I16, Wire::U16, Wire::I32};
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(readWire(wires[type], p)));
    }
    out += buf;
    out += "\r\n";
}

}  // namespace

void Receiver::decodeUser(int f, const uint8_t* frame, uint8_t len) {
    const uint8_t* payload = frame + 4;
    const bool show = user.USER_FRAME_SHOW[f];
    if (show) {
        appendHex(RX2_TEXT, frame, 4);
        RX2_TEXT += ' ';
    }
    bool staged = false;
    int cursor = 0;
    // Fields lie back to back; a field that would run past the payload is
    // not decoded, and bytes after the 30th field belong to no field.
    for (int k = 0; k < kUserFields && cursor < len; ++k) {
        const int32_t type = user.USER_FRAME_TYPE[f][k];
        const int w = userFieldWidth(type);
        if (w == 0) continue;  // no type: takes no bytes, binds nothing
        if (cursor + w > len) break;
        const uint8_t* p = payload + cursor;
        int slot = -1;
        for (int s = 0; s < kUserDataSlots; ++s)
            if (user.USER_DATA_FRAME[s] == f && user.USER_DATA_ADDR[s] == k) {
                slot = s;
                break;
            }
        if (slot >= 0) {
            float& dst = rec.USER_DATA[slot];
            if (type == UF_FLOAT) {
                const uint32_t bits = static_cast<uint32_t>(readWire(Wire::F32, p));
                std::memcpy(&dst, &bits, 4);
            } else {
                static const Wire wires[] = {Wire::U8, Wire::I16, Wire::U16, Wire::I32};
                dst = static_cast<float>(readWire(wires[type], p));
            }
            if (rec.CSV_WRITE_ENABLE && csvWriteEvent == csv_event::USER_FIRST + slot) listener_->writeCsvRow();
            if (slot == dataShowSlot) appendUserValue(RX2_DATA_TEXT, type, p);
            if (waveShowUserwave) {
                listener_->stageWavePoint(slot, dst);
                staged = true;
            }
        }
        if (show) {
            appendHex(RX2_TEXT, p, static_cast<size_t>(w));
            RX2_TEXT += ' ';
        }
        cursor += w;
    }
    if (show) {
        if (cursor < len) {
            appendHex(RX2_TEXT, payload + cursor, static_cast<size_t>(len - cursor));
            RX2_TEXT += ' ';
        }
        appendHex(RX2_TEXT, payload + len, 1);
        RX2_TEXT += "\r\n";
    }
    if (staged) listener_->advanceWaveCount();
}

}  // namespace orq
