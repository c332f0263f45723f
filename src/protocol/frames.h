// The frame tables of the link protocol: report frame layouts (device to
// host), the command frame catalogue (host to device) and the texts tied to
// them. The decoder, the simulator's tests, the protocol sheet and the unit
// tests all read these tables, so they cannot drift apart.
#pragma once

#include <cstddef>
#include <cstdint>

#include "record.h"

namespace orq {

// Report frames: AA AA FN LEN payload SUM.
constexpr uint8_t kReportHead1 = 0xAA;
constexpr uint8_t kReportHead2 = 0xAA;
// Command frames: AA AF FN LEN payload SUM.
constexpr uint8_t kCommandHead1 = 0xAA;
constexpr uint8_t kCommandHead2 = 0xAF;
constexpr uint8_t kMaxReportLen = 51;            // LEN 0..51
constexpr size_t kMaxReportFrame = kMaxReportLen + 5;

namespace fn {
constexpr uint8_t VER = 0x00;
constexpr uint8_t STATUS = 0x01;
constexpr uint8_t SENSER = 0x02;
constexpr uint8_t RCDATA = 0x03;
constexpr uint8_t GPSDATA = 0x04;
constexpr uint8_t POWER = 0x05;
constexpr uint8_t MOTO = 0x06;
constexpr uint8_t SENSER2 = 0x07;
constexpr uint8_t FLY_MODEL = 0x0A;
constexpr uint8_t PID1 = 0x10;   // PID1..PID6 = 0x10..0x15
constexpr uint8_t PID6 = 0x15;
constexpr uint8_t CHECK = 0xEF;
constexpr uint8_t IAP_REPLY = 0xF0;
constexpr uint8_t USER_FIRST = 0xF1;  // user frames F1..FA
constexpr uint8_t USER_LAST = 0xFA;

// Command frames.
constexpr uint8_t CMD1 = 0x01;
constexpr uint8_t CMD2 = 0x02;
constexpr uint8_t RC_COMMAND = 0x03;
constexpr uint8_t CAMERA = 0x20;
constexpr uint8_t IAP = 0xF0;
constexpr uint8_t FIRMWARE_DATA = 0xF1;
}  // namespace fn

// CMD1 command bytes.
namespace cmd1 {
constexpr uint8_t ACC_CAL = 0x01;
constexpr uint8_t GYRO_CAL = 0x02;
constexpr uint8_t MAG_CAL = 0x04;
constexpr uint8_t BARO_CAL = 0x05;
}  // namespace cmd1
// CMD2 command bytes.
namespace cmd2 {
constexpr uint8_t READ_PID = 0x01;
constexpr uint8_t READ_VERSION = 0xA0;
constexpr uint8_t RESTORE_DEFAULTS = 0xA1;
}  // namespace cmd2
// BOOT_STA words of the IAP command.
namespace boot {
constexpr uint16_t ENTER = 0xFFFA;
constexpr uint16_t ERASE = 0x0000;
constexpr uint16_t END = 0xFFFB;
}  // namespace boot
// Bootloader reply codes.
namespace iap_reply {
constexpr uint8_t ERASE_DONE = 0;  // Data1 1 = erased, 0 = failed
constexpr uint8_t ACCEPTED = 2;    // Data1 = SUM, Data2 = frame number
constexpr uint8_t RESEND = 3;      // Data2 = frame to resend from
constexpr uint8_t VERIFY = 4;      // after the end frame: Data1 1 = length and CRC match, 0 = they do not
}  // namespace iap_reply

// The bootloader's replies (report 0xF0) as the protocol sheet lists them.
struct BootReplySpec {
    uint8_t code;
    const char* data1;
    const char* data2;
    const char* meaning;
};
const BootReplySpec* bootReplyCatalogue(size_t* count);

enum class Wire : uint8_t { U8, I16, U16, I32, F32 };

constexpr int wireWidth(Wire w) {
    return w == Wire::U8 ? 1 : (w == Wire::I16 || w == Wire::U16) ? 2 : 4;
}
const char* wireName(Wire w);

// Multi-byte values travel high byte first.
inline int64_t readWire(Wire w, const uint8_t* p) {
    switch (w) {
        case Wire::U8: return p[0];
        case Wire::I16: return static_cast<int16_t>(static_cast<uint16_t>(p[0] << 8 | p[1]));
        case Wire::U16: return static_cast<uint16_t>(p[0] << 8 | p[1]);
        case Wire::I32:
            return static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
                                        static_cast<uint32_t>(p[2]) << 8 | p[3]);
        case Wire::F32:
            return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
                   static_cast<uint32_t>(p[2]) << 8 | p[3];
    }
    return 0;
}

using FieldStore = void (*)(FlightRecord&, const uint8_t*);

struct FieldLayout {
    const char* name;     // record field (or mailbox / PID term) it fills
    uint8_t offset;       // from the first payload byte
    Wire wire;
    uint32_t divisor;     // the record holds wire value / divisor; 1 = unscaled
    FieldStore store;     // nullptr: not a record field (PID, mailboxes)
};

struct ReportLayout {
    uint8_t fn;
    const char* name;
    uint8_t length;       // payload bytes of the layout
    const FieldLayout* fields;
    uint8_t fieldCount;
    const char* summary;  // what the frame does on the host side
    uint8_t fieldsEnd;    // a payload this long holds every field
    FieldStore whole;     // stores every field of such a payload at once
};

// Every fixed report frame the host decodes, in function-code order.
const ReportLayout* reportLayouts(size_t* count);
// nullptr for codes without a layout (they are accepted and ignored).
const ReportLayout* reportLayout(uint8_t fn);
// The same as a table of 256 entries, for a loop that looks up every frame.
const ReportLayout* const* reportLayoutTable();

struct CommandSpec {
    uint8_t fn;
    const char* name;
    int length;           // payload bytes; -1 = variable (firmware data: n + 2)
    const char* payload;
    const char* sentBy;
    const char* acknowledged;
};
const CommandSpec* commandCatalogue(size_t* count);

// Hardware captions of the version report; nullptr above 5 (label unchanged).
// The name of a hardware kind (version report, firmware header); nullptr for
// a code beyond the known kinds.
const char* hardwareName(uint8_t code);

// Positions of the CSV recorder's write-event selector.
namespace csv_event {
constexpr int TIMER = 0;
constexpr int USER_FIRST = 1;    // "User_Data1" .. "User_Data20" = 1..20
constexpr int SENSER_FIRST = 21; // "ACC-X" .. "MAG-Z" = 21..29
constexpr int SENSER_LAST = 29;
constexpr int STATUS_FIRST = 30; // "Angle-ROL" .. "Angle-YAW" = 30..32
constexpr int STATUS_LAST = 32;
}  // namespace csv_event
const char* const* csvEventItems(size_t* count);

// Flight-controller waveform curves fed by the decoder.
namespace wave_curve {
constexpr int SENSER_FIRST = 0;   // ACC_X..MAG_Z = 0..8
constexpr int STATUS_FIRST = 9;   // ROL, PIT, YAW = 9..11
constexpr int ALT_BAR = 12;
constexpr int ALT_CSB = 13;
constexpr int GPS_LAT = 14;       // GPSDATA's position
constexpr int GPS_LNG = 15;
constexpr int MOTO_FIRST = 16;    // MOTO1..MOTO4 = 16..19
constexpr int COUNT = 20;
}  // namespace wave_curve
const char* waveCurveTitle(int curve);

}  // namespace orq
