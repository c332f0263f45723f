// The configuration of the ten user frames F1..FA and of the 20 user data
// slots. The custom frame page edits it; the decoder reads it for every frame.
#pragma once

#include <cstdint>
#include <string>

namespace orq {

class IniFile;

constexpr int kUserFrames = 10;
constexpr int kUserFields = 30;

// Field type codes, in the order of the type selectors.
enum UserFieldType : int32_t { UF_UINT8 = 0, UF_INT16 = 1, UF_UINT16 = 2, UF_INT32 = 3, UF_FLOAT = 4 };
const char* userFieldTypeName(int32_t type);  // "Uint8" .. "Float"; nullptr outside 0..4
constexpr int userFieldWidth(int32_t type) {  // 1, 2 or 4; 0 outside 0..4
    return type == UF_UINT8 ? 1 : (type == UF_INT16 || type == UF_UINT16) ? 2 : (type == UF_INT32 || type == UF_FLOAT) ? 4 : 0;
}

// Walks the fields of a user frame over a payload of `len` bytes as the
// decoder reads them: back to back from the first payload byte; a field
// without a type takes no bytes and binds nothing; a field that would run
// past the payload ends the walk; bytes after the 30th field belong to no
// field. Calls field(k, type, offset, width) and returns where it ended.
template <typename F>
int walkUserFields(const int32_t (&types)[kUserFields], int len, F&& field) {
    int cursor = 0;
    for (int k = 0; k < kUserFields && cursor < len; ++k) {
        const int w = userFieldWidth(types[k]);
        if (w == 0) continue;
        if (cursor + w > len) break;
        field(k, types[k], cursor, w);
        cursor += w;
    }
    return cursor;
}

// The value of a user field as the data display shows it: integers plainly
// (unsigned types without a sign), Float with up to 15 significant digits,
// "NAN", "INF" and "-INF" for the non-finite ones.
std::string userValueText(int32_t type, const uint8_t* field);

struct UserFrameTables {
    bool USER_FRAME_ENABLE[kUserFrames];
    bool USER_FRAME_SHOW[kUserFrames];
    int32_t USER_FRAME_TYPE[kUserFrames][kUserFields];
    std::string USER_FRAME_HEAD[kUserFrames];
    std::string USER_FRAME_FUN[kUserFrames];
    int32_t USER_DATA_FRAME[20];
    int32_t USER_DATA_ADDR[20];

    UserFrameTables();  // the defaults of a missing RX2SET.INI

    // RX2SET.INI sections "帧设置0".."帧设置9" and "数据设置0".."数据设置19".
    void load(const IniFile& ini);
    void save(IniFile& ini) const;
};

}  // namespace orq
