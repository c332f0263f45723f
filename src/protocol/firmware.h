// Firmware files: a plain image, the image behind a 10-byte header ("ORQ",
// hardware type, hardware version x100, firmware version x100, reserved),
// or what a toolchain wrote (Intel HEX, S-record, ELF); and the sizes of
// the bootloader's data frames.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fault.h"
#include "firmware_files.h"

namespace orq {

constexpr size_t kFirmwareHeaderSize = 10;

struct FirmwareImage {
    bool hasHeader = false;
    uint8_t hwType = 0;      // BIN_HW_TYPE
    uint16_t hwVersion = 0;  // BIN_HW_VER (x100)
    uint16_t swVersion = 0;  // BIN_SW_VER (x100)
    std::vector<uint8_t> data;  // BIN_DATA; BIN_LEN = data.size()
    uint16_t crc = 0;           // BIN_CRC
    FirmwareFormat format = FirmwareFormat::Plain;
    // HEX, S-record and ELF files say where their bytes go: the image
    // starts at `address`. Plain files say nothing of it.
    bool hasAddress = false;
    uint32_t address = 0;
    uint32_t lastAddress() const { return address + static_cast<uint32_t>(data.size()) - 1; }
};

// Parses the bytes of a plain or headed firmware file. Returns false with a
// reason for a file that holds no image (empty, or a header with nothing
// behind it).
bool parseFirmware(const std::vector<uint8_t>& file, FirmwareImage* out, Fault* fault);
// Any firmware file, in the format its name or else its first bytes claim.
// A file that claims a format and is damaged is refused with the line or
// the reason, never taken as plain bytes.
bool loadFirmwareFile(const std::string& path, FirmwareImage* out, Fault* fault);

// The link kinds of the firmware page and their image bytes per data frame.
constexpr int kFrameKindCustom = 4;
constexpr int kMinCustomFrameLen = 10;
constexpr int kMaxCustomFrameLen = 260;  // LEN = n + 2 must fit in one byte
// The most a firmware file can hold: 65535 numbered frames of the largest
// kind, behind a header. A larger file is refused by its size, unread.
constexpr size_t kMaxFirmwareImageSize = size_t{65535} * (kMaxCustomFrameLen - 7);
constexpr size_t kMaxFirmwareFileSize = kMaxFirmwareImageSize + kFirmwareHeaderSize;
// HEX and S-record text takes about three characters a byte; an ELF file
// carries symbols and debugging information beside the image.
constexpr size_t kMaxFirmwareSourceSize = size_t{64} << 20;
const char* frameKindCaption(int kind);  // items 0..4
// Image bytes per frame (D); 0 for an invalid kind or custom length.
int firmwareBytesPerFrame(int kind, int customFrameLen);

// "0x08004000-0x0800DC3F": the first and last address of an image that
// has them, joined by `dash`.
std::string addressRange(const FirmwareImage& img, const char* dash = "-");

// "0.00" text of a version held x100.
std::string versionText(unsigned x100);

}  // namespace orq
