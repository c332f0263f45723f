// Firmware files: a plain image, or the image behind a 10-byte header
// ("ORQ", hardware type, hardware version x100, firmware version x100,
// reserved), and the sizes of the bootloader's data frames.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orq {

constexpr size_t kFirmwareHeaderSize = 10;

struct FirmwareImage {
    bool hasHeader = false;
    uint8_t hwType = 0;      // BIN_HW_TYPE
    uint16_t hwVersion = 0;  // BIN_HW_VER (x100)
    uint16_t swVersion = 0;  // BIN_SW_VER (x100)
    std::vector<uint8_t> data;  // BIN_DATA; BIN_LEN = data.size()
    uint16_t crc = 0;           // BIN_CRC
};

// Parses the bytes of a firmware file. Returns false with a reason for a file
// that holds no image (empty, or a header with nothing behind it).
bool parseFirmware(const std::vector<uint8_t>& file, FirmwareImage* out, std::string* error);
bool loadFirmwareFile(const std::string& path, FirmwareImage* out, std::string* error);

// The link kinds of the firmware page and their image bytes per data frame.
constexpr int kFrameKindCustom = 4;
constexpr int kMinCustomFrameLen = 10;
constexpr int kMaxCustomFrameLen = 260;  // LEN = n + 2 must fit in one byte
// The most a firmware file can hold: 65535 numbered frames of the largest
// kind, behind a header. A larger file is refused by its size, unread.
constexpr size_t kMaxFirmwareFileSize = size_t{65535} * (kMaxCustomFrameLen - 7) + kFirmwareHeaderSize;
const char* frameKindCaption(int kind);  // items 0..4
// Image bytes per frame (D); 0 for an invalid kind or custom length.
int firmwareBytesPerFrame(int kind, int customFrameLen);

// "0.00" text of a version held x100.
std::string versionText(unsigned x100);

}  // namespace orq
