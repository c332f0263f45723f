// The settings files the station keeps in its working folder, each as one
// table: every key once, with its section, its kind and its default. Pages
// read and write their settings through these keys, so a key's name and
// default are spelled in one place, and the files read back as they were
// written (other keys and sections stay untouched).
#pragma once

#include <cstdint>
#include <string>

namespace orq {

class IniFile;

enum class SettingKind : uint8_t { Integer, Bool, Text };

// One key, or a row of keys that differ by an index i (0 .. count - 1): in
// `key` and `fallback` "%d" stands for first + i and "%s" for names[i]; in
// `section` "%d" stands for the section's own index where one is given (the
// field types of user frame F), else for first + i. The default is
// `fallback`, or fallbacks[i] where a row's defaults differ.
struct SettingKey {
    const char* section;
    const char* key;
    SettingKind kind;
    const char* fallback = "";
    int count = 1;
    int first = 0;
    const char* const* names = nullptr;
    const int32_t* fallbacks = nullptr;
};

// The key's section and name for row index `i`.
std::string settingSection(const SettingKey& k, int i = 0, int sectionIndex = -1);
std::string settingName(const SettingKey& k, int i = 0);

// Read: the stored value, or the key's default when the key is missing.
int32_t readSettingInteger(const IniFile& ini, const SettingKey& k, int i = 0, int sectionIndex = -1);
bool readSettingBool(const IniFile& ini, const SettingKey& k, int i = 0, int sectionIndex = -1);
std::string readSettingText(const IniFile& ini, const SettingKey& k, int i = 0, int sectionIndex = -1);
// Write, in the files' own forms (booleans 1 or 0).
void writeSetting(IniFile& ini, const SettingKey& k, int i, int32_t value, int sectionIndex = -1);
void writeSettingBool(IniFile& ini, const SettingKey& k, int i, bool value, int sectionIndex = -1);
void writeSettingText(IniFile& ini, const SettingKey& k, int i, const std::string& value, int sectionIndex = -1);
inline void writeSetting(IniFile& ini, const SettingKey& k, int32_t value) { writeSetting(ini, k, 0, value); }
inline void writeSettingBool(IniFile& ini, const SettingKey& k, bool value) { writeSettingBool(ini, k, 0, value); }
inline void writeSettingText(IniFile& ini, const SettingKey& k, const std::string& value) {
    writeSettingText(ini, k, 0, value);
}

// --- MainSet.INI: the program settings page (and the language at start) --
namespace main_set {
inline constexpr const char* kFile = "MainSet.INI";
inline constexpr SettingKey kLinkMode{"LINK", "Mode", SettingKind::Integer, "0"};
inline constexpr SettingKey kBaudIndex{"COM_SET", "COM_Baud", SettingKind::Integer, "0"};
inline constexpr SettingKey kTcpIp{"TCP_SET", "IP_%d", SettingKind::Integer, "255", 4, 1};
inline constexpr SettingKey kTcpPort{"TCP_SET", "Port", SettingKind::Integer, "0"};
inline constexpr SettingKey kUdpIp{"UDP_SET", "IP_%d", SettingKind::Integer, "255", 4, 1};
inline constexpr SettingKey kUdpPort{"UDP_SET", "Port", SettingKind::Integer, "0"};
inline constexpr SettingKey kSumCheck{"Data_Check", "Enable", SettingKind::Bool, "1"};
inline constexpr SettingKey kMavlink{"MAVLINK", "Enable", SettingKind::Bool, "0"};
inline constexpr SettingKey kModel3d{"3D", "Model", SettingKind::Integer, "0"};
// Sections of this station's own, after those other tools know.
inline constexpr SettingKey kReplayFile{"REPLAY", "File", SettingKind::Text, ""};
inline constexpr SettingKey kReplaySpeed{"REPLAY", "Speed", SettingKind::Integer, "0"};
inline constexpr SettingKey kReconnect{"RECONNECT", "Enable", SettingKind::Bool, "1"};
inline constexpr SettingKey kLanguage{"LANGUAGE", "Language", SettingKind::Text, "auto"};
// The flight log kept by itself: on or off, the most the logs may take
// (MiB), how many days a session is kept (0: no age limit), and the free
// space below which recording pauses (MiB).
inline constexpr SettingKey kFlightLog{"FLIGHTLOG", "Enable", SettingKind::Bool, "1"};
inline constexpr SettingKey kFlightLogMaxMiB{"FLIGHTLOG", "MaxSizeMiB", SettingKind::Integer, "2048"};
inline constexpr SettingKey kFlightLogMaxDays{"FLIGHTLOG", "MaxAgeDays", SettingKind::Integer, "0"};
inline constexpr SettingKey kFlightLogFloorMiB{"FLIGHTLOG", "FloorMiB", SettingKind::Integer, "512"};
// The MAVLink output: on or off, where its telemetry goes ("HOST:PORT") and
// its system id.
inline constexpr SettingKey kMavlinkOut{"MAVLINKOUT", "Enable", SettingKind::Bool, "0"};
inline constexpr SettingKey kMavlinkOutTarget{"MAVLINKOUT", "Target", SettingKind::Text, "127.0.0.1:14550"};
inline constexpr SettingKey kMavlinkOutSysId{"MAVLINKOUT", "SysId", SettingKind::Integer, "1"};
// The EXCEL page: its file form (0 the station's own, 1 plain CSV with LF,
// 2 with CR LF), the file the user chose (none: a fresh default name each
// time), the ticked columns by name, the trigger and the timer's rate.
inline constexpr SettingKey kCsvForm{"EXCEL", "Format", SettingKind::Integer, "0"};
inline constexpr SettingKey kCsvPath{"EXCEL", "Path", SettingKind::Text, ""};
inline constexpr SettingKey kCsvColumns{"EXCEL", "Columns", SettingKind::Text, ""};
inline constexpr SettingKey kCsvTrigger{"EXCEL", "Trigger", SettingKind::Integer, "0"};
inline constexpr SettingKey kCsvRate{"EXCEL", "Rate", SettingKind::Integer, "100"};
}  // namespace main_set

// --- PIDNAME.INI: the names of the 18 PID groups -------------------------
namespace pid_names {
inline constexpr const char* kFile = "PIDNAME.INI";
inline constexpr SettingKey kName{"PID", "NAME%d", SettingKind::Text, "PID%d", 18, 1};
}  // namespace pid_names

// --- WAVESET.INI and WAVESET3.INI: the two waveforms -----------------------
namespace wave_set {
inline constexpr const char* kFlightFile = "WAVESET.INI";
inline constexpr const char* kTimedFile = "WAVESET3.INI";
extern const int32_t kDefaultColors[20];  // 0x00BBGGRR
inline constexpr SettingKey kVisible{"波形设置%d", "Visable", SettingKind::Bool, "0", 20};
inline constexpr SettingKey kColor{"波形设置%d", "color", SettingKind::Integer, "", 20, 0, nullptr, kDefaultColors};
inline constexpr SettingKey kZoom{"波形设置%d", "Zoom", SettingKind::Text, "1", 20};
inline constexpr int32_t kDefaultBackground = 0x002D2D2D;
inline constexpr SettingKey kBackground{"波形设置", "backwall_color", SettingKind::Integer, "", 1, 0, nullptr, &kDefaultBackground};
inline constexpr SettingKey kDrawAllPoints{"波形设置", "DrawAllPoints", SettingKind::Bool, "0"};
inline constexpr SettingKey kPageWidth{"波形设置", "WAVE_PAGENUM", SettingKind::Integer, "1500"};
inline constexpr SettingKey kLineWidth{"波形设置", "LINE_WITH", SettingKind::Integer, "1"};
inline constexpr SettingKey kDrawTime{"波形设置", "DRAW_TIME", SettingKind::Integer, "10"};  // the timed waveform's alone
// The timed waveform's channel of each curve, by name ("Null": none).
inline constexpr SettingKey kChannel{"波形设置%d", "Channel", SettingKind::Text, "Null", 20};
}  // namespace wave_set

// --- RX1SET.INI: the basic terminal --------------------------------------
namespace rx1_set {
inline constexpr const char* kFile = "RX1SET.INI";
inline constexpr SettingKey kSendHex{"发送设置", "TX%d", SettingKind::Bool, "1", 5, 1};
inline constexpr SettingKey kSendText{"发送设置", "TX%dSTR", SettingKind::Text, "", 5, 1};
inline constexpr SettingKey kRepeatMs{"发送设置", "TX1TIM", SettingKind::Integer, "100"};
inline constexpr SettingKey kReceiveHex{"接收设置", "RX", SettingKind::Bool, "1"};
inline constexpr SettingKey kSendCheck{"发送设置", "TX%dCHECK", SettingKind::Integer, "0", 5, 1};
}  // namespace rx1_set

// --- RX2SET.INI: the user frames, and the camera tool's colour ranges -------
namespace rx2_set {
inline constexpr const char* kFile = "RX2SET.INI";
inline constexpr SettingKey kFrameEnable{"帧设置%d", "使能", SettingKind::Bool, "0", 10};
inline constexpr SettingKey kFrameShow{"帧设置%d", "显示", SettingKind::Bool, "1", 10};
inline constexpr SettingKey kFrameHead{"帧设置%d", "帧头", SettingKind::Text, "88", 10};
inline constexpr SettingKey kFrameFunction{"帧设置%d", "功能字", SettingKind::Text, "", 10};
// The 30 field types of frame F: "数据类型0".."数据类型29" of "帧设置F".
inline constexpr SettingKey kFieldType{"帧设置%d", "数据类型%d", SettingKind::Integer, "1", 30};
inline constexpr SettingKey kSlotFrame{"数据设置%d", "数据帧", SettingKind::Integer, "0", 20};
inline constexpr SettingKey kSlotField{"数据设置%d", "数据地址", SettingKind::Integer, "0", 20};
extern const char* const kCamLimitNames[12];
extern const int32_t kCamLimitDefaults[12];
inline constexpr SettingKey kCamLimit{"CAMSET", "%s", SettingKind::Integer, "", 12, 0, kCamLimitNames, kCamLimitDefaults};
inline constexpr SettingKey kCamEdge{"CAMSET", "OBJ%d_BY", SettingKind::Bool, "0", 2, 1};
}  // namespace rx2_set

// --- ControlSet.INI: sticks and buttons of the flight-control page ----------
namespace control_set {
inline constexpr const char* kFile = "ControlSet.INI";
extern const char* const kChannelNames[10];  // THR YAW ROL PIT AUX1 .. AUX6
extern const int32_t kAxisDefaults[10];
extern const int32_t kReverseDefaults[10];
inline constexpr SettingKey kAxis{"CONTROL", "%s_JOY", SettingKind::Integer, "", 10, 0, kChannelNames, kAxisDefaults};
inline constexpr SettingKey kAuxButton{"CONTROL", "%s_BTN", SettingKind::Integer, "0", 6, 0, kChannelNames + 4};
inline constexpr SettingKey kReverse{"CONTROL", "%s_F", SettingKind::Bool, "", 10, 0, kChannelNames, kReverseDefaults};
inline constexpr SettingKey kAuxType{"CONTROL", "%s_TYPE", SettingKind::Integer, "1", 6, 0, kChannelNames + 4};
}  // namespace control_set

// --- BINUP.INI: the probe programs of the firmware page ---------------------
namespace binup_set {
inline constexpr const char* kFile = "BINUP.INI";
inline constexpr SettingKey kBackend{"PROBE", "Backend", SettingKind::Text, "jlink"};
inline constexpr SettingKey kJLink{"PROBE", "JLinkExe", SettingKind::Text, "JLinkExe"};
inline constexpr SettingKey kOpenOcd{"PROBE", "OpenOCD", SettingKind::Text, "openocd"};
inline constexpr SettingKey kOpenOcdInterface{"PROBE", "OpenOCDInterface", SettingKind::Text, "interface/stlink.cfg"};
inline constexpr SettingKey kLastOpenPilot{"PROBE", "LastOpenPilot", SettingKind::Text, ""};
inline constexpr SettingKey kLastTauLabs{"PROBE", "LastTauLabs", SettingKind::Text, ""};
inline constexpr SettingKey kLastImage{"PROBE", "LastImage", SettingKind::Text, ""};
}  // namespace binup_set

}  // namespace orq
