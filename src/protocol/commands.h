// Builders of every command frame the host sends (AA AF FN LEN payload SUM),
// the report frame builder used by tools and tests, and the small codecs the
// transmit path needs.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace orq {

using Bytes = std::vector<uint8_t>;

// Low 8 bits of the sum of all bytes.
uint8_t frameSum(const uint8_t* data, size_t len);

Bytes buildCommandFrame(uint8_t fn, const uint8_t* payload, size_t len);
Bytes buildReportFrame(uint8_t fn, const uint8_t* payload, size_t len);

Bytes buildCmd1(uint8_t command);
Bytes buildCmd2(uint8_t command);
// THR, YAW, ROL, PIT, AUX1..AUX6.
Bytes buildRcData(const std::array<uint16_t, 10>& channels);
// P, I, D of the 18 PID groups: pid[g][0..2] for group g + 1, the device's
// raw values 0..65535; 65535 means "no value".
using PidValues = std::array<std::array<int32_t, 3>, 18>;
constexpr int32_t kPidNoValue = 65535;
// PID frame k (1..6) carries groups 3k - 2 .. 3k; each value goes out as
// unsigned 16 bit.
Bytes buildPidFrame(int k, const PidValues& pid);

struct CameraCommand {
    bool found1 = false;
    uint16_t x1 = 0, y1 = 0;
    bool found2 = false;
    uint16_t x2 = 0, y2 = 0;
    bool distanceValid = false;
    uint16_t distance = 0;
};
Bytes buildCameraFrame(const CameraCommand& c);

Bytes buildIapEnter();                                    // AA AF F0 02 FF FA 44
Bytes buildIapErase();                                    // AA AF F0 02 00 00 4B
Bytes buildIapEnd(uint32_t imageLen, uint16_t crc);
// Firmware data frame `number` (1-based) carrying n image bytes.
Bytes buildFirmwareData(uint16_t number, const uint8_t* data, size_t n);

// Hex-digit text to bytes: non-hex characters separate bytes, one or two
// digits make a byte ("ABC" gives AB 0C, "1 2 3" gives 01 02 03).
std::string HexTextToBytes(const std::string& text);

// CRC-16/ARC: reflected polynomial 0x8005, initial 0, no final XOR.
// CRC-16/MODBUS is the same with the initial value 0xFFFF.
uint16_t crc16Arc(const uint8_t* data, size_t len, uint16_t crc = 0);

// What a terminal send slot may append to its bytes: this protocol's SUM
// (the low byte of the sum of all bytes), CRC-16/ARC high byte first (as
// this protocol writes its CRCs), CRC-16/MODBUS low byte first (as Modbus
// RTU does).
enum class SendCheck { None = 0, Sum8 = 1, Crc16Arc = 2, Crc16Modbus = 3 };
constexpr int kSendChecks = 4;
void appendSendCheck(std::string& bytes, SendCheck check);

}  // namespace orq
