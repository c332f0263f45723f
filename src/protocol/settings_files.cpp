/*
 * Turns each SettingKey's patterns into a real section and key name by expanding "%d" and "%s",
 * derives the key's default as text, and passes both to IniFile. Reading and writing expand the
 * same patterns, so a value written under a key reads back from that same key.
 */
#include "settings_files.h"

#include "ini_file.h"

namespace orq {

namespace wave_set {
// One colour per curve, in the 0x00BBGGRR form declared in the header; kColor takes these as
// per-row defaults.
const int32_t kDefaultColors[20] = {
    0x00989200, 0x007C00A2, 0x0000AFF1, 0x00934F1B, 0x004646E5, 0x005E8C00, 0x001F00B2,
    0x002BBD5B, 0x00DBDB00, 0x00ACACAC, 0x00BFB200, 0x00AC7CC5, 0x0046C2F3, 0x00C18873,
    0x009AA8F5, 0x00B9D098, 0x002946DF, 0x0088D7AF, 0x00FFFF9D, 0x00FFFFFF,
};
}  // namespace wave_set

namespace rx2_set {
// Used as %s in kCamLimit, so each key is exactly one of these names.
const char* const kCamLimitNames[12] = {"OBJ1-1-MIN", "OBJ1-1-MAX", "OBJ1-2-MIN", "OBJ1-2-MAX", "OBJ1-3-MIN", "OBJ1-3-MAX",
                                        "OBJ2-1-MIN", "OBJ2-1-MAX", "OBJ2-2-MIN", "OBJ2-2-MAX", "OBJ2-3-MIN", "OBJ2-3-MAX"};
// Each MIN defaults to 0 and each MAX to 255, pairing with the names above.
const int32_t kCamLimitDefaults[12] = {0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255};
}  // namespace rx2_set

namespace control_set {
const char* const kChannelNames[10] = {"THR", "YAW", "ROL", "PIT", "AUX1", "AUX2", "AUX3", "AUX4", "AUX5", "AUX6"};
const int32_t kAxisDefaults[10] = {1, 0, 2, 3, 0, 0, 0, 0, 0, 0};
// Pushing a stick forward reads negative: throttle and pitch turn it round.
const int32_t kReverseDefaults[10] = {1, 0, 0, 1, 0, 0, 0, 0, 0, 0};
}  // namespace control_set

namespace {

// Only the two-character sequences "%d" and "%s" are replaced; any other '%' is copied as it is.
// For example, "IP_%d" with number 3 gives "IP_3".
std::string expand(const char* pattern, int number, const char* name) {
    std::string out;
    for (const char* p = pattern; *p; ++p) {
        if (p[0] == '%' && p[1] == 'd') {
            out += std::to_string(number);
            // Skips the format letter so that it is not copied as well.
            ++p;
        } else if (p[0] == '%' && p[1] == 's') {
            // A key without a names row expands "%s" to nothing.
            out += name ? name : "";
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

const char* nameOf(const SettingKey& k, int i) { return k.names ? k.names[i] : nullptr; }

// A per-row fallbacks array wins over the single fallback pattern. Row 2 of kColor gives "45041"
// (0x0000AFF1). Otherwise the pattern is expanded: pid_names kName row 0 gives "PID1".
std::string fallbackText(const SettingKey& k, int i) {
    if (k.fallbacks) return std::to_string(k.fallbacks[i]);
    return expand(k.fallback, k.first + i, nameOf(k, i));
}

}  // namespace

std::string settingSection(const SettingKey& k, int i, int sectionIndex) {
    // A sectionIndex of 0 or more replaces first + i. For kFieldType with k = 5 and section 2,
    // this gives section "帧设置2" and key "数据类型5".
    return expand(k.section, sectionIndex >= 0 ? sectionIndex : k.first + i, nameOf(k, i));
}

std::string settingName(const SettingKey& k, int i) { return expand(k.key, k.first + i, nameOf(k, i)); }

int32_t readSettingInteger(const IniFile& ini, const SettingKey& k, int i, int sectionIndex) {
    int32_t def = 0;
    // Defaults exist only as text, so the text is parsed into def, which starts at 0, before the
    // lookup.
    parseIniInteger(fallbackText(k, i), &def);
    return ini.readInteger(settingSection(k, i, sectionIndex), settingName(k, i), def);
}

bool readSettingBool(const IniFile& ini, const SettingKey& k, int i, int sectionIndex) {
    int32_t def = 0;
    parseIniInteger(fallbackText(k, i), &def);
    // Any non-zero parsed default counts as true, so kSumCheck's "1" reads as enabled.
    return ini.readBool(settingSection(k, i, sectionIndex), settingName(k, i), def != 0);
}

std::string readSettingText(const IniFile& ini, const SettingKey& k, int i, int sectionIndex) {
    // Text keys take the default unparsed.
    return ini.readString(settingSection(k, i, sectionIndex), settingName(k, i), fallbackText(k, i));
}

void writeSetting(IniFile& ini, const SettingKey& k, int i, int32_t value, int sectionIndex) {
    ini.writeInteger(settingSection(k, i, sectionIndex), settingName(k, i), value);
}

void writeSettingBool(IniFile& ini, const SettingKey& k, int i, bool value, int sectionIndex) {
    ini.writeBool(settingSection(k, i, sectionIndex), settingName(k, i), value);
}

void writeSettingText(IniFile& ini, const SettingKey& k, int i, const std::string& value, int sectionIndex) {
    ini.writeString(settingSection(k, i, sectionIndex), settingName(k, i), value);
}

}  // namespace orq
