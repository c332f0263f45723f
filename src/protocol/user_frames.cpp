#include "user_frames.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "frames.h"
#include "ini_file.h"

namespace orq {

std::string userValueText(int32_t type, const uint8_t* p) {
    char buf[40];
    if (type == UF_FLOAT) {
        const uint32_t bits = static_cast<uint32_t>(readWire(Wire::F32, p));
        float f;
        std::memcpy(&f, &bits, 4);
        if (std::isnan(f))
            return "NAN";
        if (std::isinf(f))
            return f > 0 ? "INF" : "-INF";
        std::snprintf(buf, sizeof buf, "%.15g", static_cast<double>(f));
    } else {
        static const Wire wires[] = {Wire::U8, Wire::I16, Wire::U16, Wire::I32};
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(readWire(wires[type], p)));
    }
    return buf;
}

const char* userFieldTypeName(int32_t type) {
    static const char* const names[] = {"Uint8", "Int16", "Uint16", "Int32", "Float"};
    return type >= 0 && type <= 4 ? names[type] : nullptr;
}

UserFrameTables::UserFrameTables() {
    for (int f = 0; f < kUserFrames; ++f) {
        USER_FRAME_ENABLE[f] = false;
        USER_FRAME_SHOW[f] = true;
        for (int k = 0; k < kUserFields; ++k) USER_FRAME_TYPE[f][k] = UF_INT16;
        USER_FRAME_HEAD[f] = "88";
    }
    for (int s = 0; s < 20; ++s) {
        USER_DATA_FRAME[s] = 0;
        USER_DATA_ADDR[s] = 0;
    }
}

static std::string frameSection(int f) { return "帧设置" + std::to_string(f); }
static std::string slotSection(int s) { return "数据设置" + std::to_string(s); }

void UserFrameTables::load(const IniFile& ini) {
    for (int f = 0; f < kUserFrames; ++f) {
        const std::string sec = frameSection(f);
        USER_FRAME_ENABLE[f] = ini.readBool(sec, "使能", false);
        USER_FRAME_SHOW[f] = ini.readBool(sec, "显示", true);
        USER_FRAME_HEAD[f] = ini.readString(sec, "帧头", "88");
        USER_FRAME_FUN[f] = ini.readString(sec, "功能字", "");
        for (int k = 0; k < kUserFields; ++k)
            USER_FRAME_TYPE[f][k] = ini.readInteger(sec, "数据类型" + std::to_string(k), UF_INT16);
    }
    for (int s = 0; s < 20; ++s) {
        const std::string sec = slotSection(s);
        USER_DATA_FRAME[s] = ini.readInteger(sec, "数据帧", 0);
        USER_DATA_ADDR[s] = ini.readInteger(sec, "数据地址", 0);
    }
}

void UserFrameTables::save(IniFile& ini) const {
    for (int f = 0; f < kUserFrames; ++f) {
        const std::string sec = frameSection(f);
        ini.writeBool(sec, "使能", USER_FRAME_ENABLE[f]);
        ini.writeBool(sec, "显示", USER_FRAME_SHOW[f]);
        ini.writeString(sec, "帧头", USER_FRAME_HEAD[f]);
        ini.writeString(sec, "功能字", USER_FRAME_FUN[f]);
        for (int k = 0; k < kUserFields; ++k)
            ini.writeInteger(sec, "数据类型" + std::to_string(k), USER_FRAME_TYPE[f][k]);
    }
    for (int s = 0; s < 20; ++s) {
        const std::string sec = slotSection(s);
        ini.writeInteger(sec, "数据帧", USER_DATA_FRAME[s]);
        ini.writeInteger(sec, "数据地址", USER_DATA_ADDR[s]);
    }
}

}  // namespace orq
