/*
 * Turns a firmware file into an image ready for upload, together with its CRC. loadFirmwareFile
 * takes the format from the file's extension, or else from its first bytes. It reads the file
 * within that format's size limit and hands the bytes to parseFirmware for plain or headed images,
 * or to the HEX, S-record or ELF parser, whose image also carries a start address. The remaining
 * helpers give each bootloader link kind its caption and its bytes per frame, and write addresses
 * and versions as text.
 */
#include "firmware.h"

#include "tr_mark.h"

#include <sys/stat.h>

#include <cstdio>

#include "commands.h"
#include "file_io.h"

namespace orq {

bool parseFirmware(const std::vector<uint8_t>& file, FirmwareImage* out, Fault* fault) {
    FirmwareImage img;
    // A file shorter than 3 bytes cannot carry the mark and is taken as plain.
    const bool magic = file.size() >= 3 && file[0] == 'O' && file[1] == 'R' && file[2] == 'Q';
    if (magic) {
        // A header with nothing behind it is refused; a file of exactly 10 bytes gets this fault.
        if (file.size() <= kFirmwareHeaderSize) {
            *fault = Fault::of(QT_TRANSLATE_NOOP("orq", "固件文件不完整：文件头之后没有固件数据"));
            return false;
        }
        img.hasHeader = true;
        img.hwType = file[3];
        // Versions are big-endian: bytes 0x01 0x2C give 300, shown as "3.00".
        img.hwVersion = static_cast<uint16_t>(file[4] << 8 | file[5]);
        img.swVersion = static_cast<uint16_t>(file[6] << 8 | file[7]);
        img.data.assign(file.begin() + kFirmwareHeaderSize, file.end());
    } else {
        if (file.empty()) {
            *fault = Fault::of(QT_TRANSLATE_NOOP("orq", "固件文件为空"));
            return false;
        }
        img.data = file;
    }
    img.crc = crc16Arc(img.data.data(), img.data.size());
    *out = std::move(img);
    return true;
}

namespace {

// What the first bytes of a regular file claim, without reading the rest;
// anything else (a device, a pipe) is taken as plain bytes.
FirmwareFormat peekFormat(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return FirmwareFormat::Plain;
    struct stat st {};
    uint8_t head[600];
    size_t n = 0;
    // Only a regular file is read; otherwise n stays 0, and formatByContent answers Plain for no
    // bytes.
    if (fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode)) n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    return formatByContent(head, n);
}

}  // namespace

bool loadFirmwareFile(const std::string& path, FirmwareImage* out, Fault* fault) {
    bool named = false;
    FirmwareFormat format = formatByName(path, &named);
    if (!named) format = peekFormat(path);
    // A plain image is at most what an upload carries; a toolchain's file
    // may be larger than the image it describes.
    std::vector<uint8_t> bytes;
    std::string error;
    if (readWholeFile(path, &bytes, &error, format == FirmwareFormat::Plain ? kMaxFirmwareFileSize : kMaxFirmwareSourceSize) !=
        ReadResult::Ok)
        return *fault = Fault::fromSystem(error), false;
    if (format == FirmwareFormat::Plain) return parseFirmware(bytes, out, fault);
    LoadedImage loaded;
    const bool ok = format == FirmwareFormat::IntelHex ? parseIntelHex(bytes.data(), bytes.size(), kMaxFirmwareImageSize, &loaded, fault)
                    : format == FirmwareFormat::SRecord ? parseSRecord(bytes.data(), bytes.size(), kMaxFirmwareImageSize, &loaded, fault)
                                                        : parseElf(bytes.data(), bytes.size(), kMaxFirmwareImageSize, &loaded, fault);
    if (!ok) return false;
    FirmwareImage img;
    img.format = format;
    img.hasAddress = true;
    img.address = loaded.address;
    img.data = std::move(loaded.bytes);
    img.crc = crc16Arc(img.data.data(), img.data.size());
    *out = std::move(img);
    return true;
}

const char* frameKindCaption(int kind) {
    static const char* const items[] = {
        QT_TRANSLATE_NOOP("orq", "无线NRF24L01（帧长度32Byte）"),
        QT_TRANSLATE_NOOP("orq", "无线串口（蓝牙、433模块、WIFI模块等，帧长度50Byte）"),
        QT_TRANSLATE_NOOP("orq", "USB_HID（帧长度64Byte）"),
        QT_TRANSLATE_NOOP("orq", "有线串口（串口芯片、虚拟串口等，帧长度256Byte）"),
        QT_TRANSLATE_NOOP("orq", "自定义（请手动设置帧长度）"),
    };
    // Any kind outside 0..4 gets an empty caption.
    return kind >= 0 && kind <= 4 ? items[kind] : "";
}

int firmwareBytesPerFrame(int kind, int customFrameLen) {
    switch (kind) {
        // Kinds 0, 1, 3 and 4 carry their frame length less 7: 32 gives 25, 50 gives 43 and 256
        // gives 249.
        case 0: return 25;
        case 1: return 43;
        case 2: return 43;  // HID frames carry as much as the radio serial ones
        case 3: return 249;
        case 4:
            if (customFrameLen < kMinCustomFrameLen || customFrameLen > kMaxCustomFrameLen) return 0;
            // The largest custom length, 260, gives 253 bytes per frame, the figure behind
            // kMaxFirmwareImageSize.
            return customFrameLen - 7;
        default: return 0;
    }
}

std::string addressRange(const FirmwareImage& img, const char* dash) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "0x%08X%s0x%08X", static_cast<unsigned>(img.address), dash,
                  static_cast<unsigned>(img.lastAddress()));
    return buf;
}

std::string versionText(unsigned x100) {
    char buf[32];
    // 305 gives "3.05".
    std::snprintf(buf, sizeof buf, "%u.%02u", x100 / 100, x100 % 100);
    return buf;
}

}  // namespace orq
