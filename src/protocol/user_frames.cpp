/*
 * Holds the ten user frames' settings (enable, show, header, function word, 30 field types each)
 * and the 20 data slots that name a frame and a field. load and save move all of them through the
 * rx2_set keys of RX2SET.INI. The free functions turn a type code into its name, and a field's raw
 * bytes into display text.
 */
#include "user_frames.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "frames.h"
#include "ini_file.h"
#include "settings_files.h"

namespace orq {

// Codes 0 to 3 index the wires array (U8, I16, U16, I32), the same order as userFieldTypeName's
// names. Every other code passed in must be UF_FLOAT.
std::string userValueText(int32_t type, const uint8_t* p) {
    char buf[40];
    if (type == UF_FLOAT) {
        // The four bytes come back as integer bits, and memcpy reinterprets them as a float.
        const uint32_t bits = static_cast<uint32_t>(readWire(Wire::F32, p));
        float f;
        std::memcpy(&f, &bits, 4);
        if (std::isnan(f))
            return "NAN";
        if (std::isinf(f))
            return f > 0 ? "INF" : "-INF";
        // %.15g shows the float's exact widened value, so 0.1f prints as 0.100000001490116.
        std::snprintf(buf, sizeof buf, "%.15g", static_cast<double>(f));
    } else {
        static const Wire wires[] = {Wire::U8, Wire::I16, Wire::U16, Wire::I32};
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(readWire(wires[type], p)));
    }
    return buf;
}

const char* userFieldTypeName(int32_t type) {
    static const char* const names[] = {"Uint8", "Int16", "Uint16", "Int32", "Float"};
    // Codes outside 0 to 4 give nullptr, so callers must check the result before using it.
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

void UserFrameTables::load(const IniFile& ini) {
    using namespace rx2_set;
    for (int f = 0; f < kUserFrames; ++f) {
        USER_FRAME_ENABLE[f] = readSettingBool(ini, kFrameEnable, f);
        USER_FRAME_SHOW[f] = readSettingBool(ini, kFrameShow, f);
        USER_FRAME_HEAD[f] = readSettingText(ini, kFrameHead, f);
        USER_FRAME_FUN[f] = readSettingText(ini, kFrameFunction, f);
        // For field types, the field k is the key's row index and the frame f fills the section's
        // "%d".
        for (int k = 0; k < kUserFields; ++k) USER_FRAME_TYPE[f][k] = readSettingInteger(ini, kFieldType, k, f);
    }
    for (int s = 0; s < 20; ++s) {
        USER_DATA_FRAME[s] = readSettingInteger(ini, kSlotFrame, s);
        USER_DATA_ADDR[s] = readSettingInteger(ini, kSlotField, s);
    }
}

void UserFrameTables::save(IniFile& ini) const {
    using namespace rx2_set;
    for (int f = 0; f < kUserFrames; ++f) {
        writeSettingBool(ini, kFrameEnable, f, USER_FRAME_ENABLE[f]);
        writeSettingBool(ini, kFrameShow, f, USER_FRAME_SHOW[f]);
        writeSettingText(ini, kFrameHead, f, USER_FRAME_HEAD[f]);
        writeSettingText(ini, kFrameFunction, f, USER_FRAME_FUN[f]);
        // The trailing f routes the frame into the section, matching how load reads it back.
        for (int k = 0; k < kUserFields; ++k) writeSetting(ini, kFieldType, k, USER_FRAME_TYPE[f][k], f);
    }
    for (int s = 0; s < 20; ++s) {
        writeSetting(ini, kSlotFrame, s, USER_DATA_FRAME[s]);
        writeSetting(ini, kSlotField, s, USER_DATA_ADDR[s]);
    }
}

}  // namespace orq
