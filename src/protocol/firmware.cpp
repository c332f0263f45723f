#include "firmware.h"

#include "tr_mark.h"

#include <cstdio>

#include "commands.h"
#include "file_io.h"

namespace orq {

bool parseFirmware(const std::vector<uint8_t>& file, FirmwareImage* out, std::string* error) {
    FirmwareImage img;
    const bool magic = file.size() >= 3 && file[0] == 'O' && file[1] == 'R' && file[2] == 'Q';
    if (magic) {
        if (file.size() <= kFirmwareHeaderSize) {
            if (error) *error = QT_TRANSLATE_NOOP("orq", "固件文件不完整：文件头之后没有固件数据");
            return false;
        }
        img.hasHeader = true;
        img.hwType = file[3];
        img.hwVersion = static_cast<uint16_t>(file[4] << 8 | file[5]);
        img.swVersion = static_cast<uint16_t>(file[6] << 8 | file[7]);
        img.data.assign(file.begin() + kFirmwareHeaderSize, file.end());
    } else {
        if (file.empty()) {
            if (error) *error = QT_TRANSLATE_NOOP("orq", "固件文件为空");
            return false;
        }
        img.data = file;
    }
    img.crc = crc16Arc(img.data.data(), img.data.size());
    *out = std::move(img);
    return true;
}

bool loadFirmwareFile(const std::string& path, FirmwareImage* out, std::string* error) {
    std::vector<uint8_t> bytes;
    if (readWholeFile(path, &bytes, error, kMaxFirmwareFileSize) != ReadResult::Ok) return false;
    return parseFirmware(bytes, out, error);
}

const char* frameKindCaption(int kind) {
    static const char* const items[] = {
        QT_TRANSLATE_NOOP("orq", "无线NRF24L01（帧长度32Byte）"),
        QT_TRANSLATE_NOOP("orq", "无线串口（蓝牙、433模块、WIFI模块等，帧长度50Byte）"),
        QT_TRANSLATE_NOOP("orq", "USB_HID（帧长度64Byte）"),
        QT_TRANSLATE_NOOP("orq", "有线串口（串口芯片、虚拟串口等，帧长度256Byte）"),
        QT_TRANSLATE_NOOP("orq", "自定义（请手动设置帧长度）"),
    };
    return kind >= 0 && kind <= 4 ? items[kind] : "";
}

int firmwareBytesPerFrame(int kind, int customFrameLen) {
    switch (kind) {
        case 0: return 25;
        case 1: return 43;
        case 2: return 43;  // HID frames carry as much as the radio serial ones
        case 3: return 249;
        case 4:
            if (customFrameLen < kMinCustomFrameLen || customFrameLen > kMaxCustomFrameLen) return 0;
            return customFrameLen - 7;
        default: return 0;
    }
}

std::string versionText(unsigned x100) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%u.%02u", x100 / 100, x100 % 100);
    return buf;
}

}  // namespace orq
