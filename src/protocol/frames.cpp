/*
 * Builds the protocol's static tables and the lookups over them. Each report frame gets a field
 * table (offset, wire type, divisor, store function) made by macros, and a ReportLayout that adds
 * the payload length, the end of its furthest field and a decoder stamped out from the same table.
 * A 256-entry index, filled at compile time, maps a function code straight to its layout. The
 * command, bootloader-reply, hardware, CSV-event and waveform-title catalogues are returned as
 * pointer and count. All tables are static, so the returned pointers stay valid for the program's
 * whole run.
 */
#include "frames.h"

#include "tr_mark.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <string>

namespace orq {

namespace {

// Converts a raw wire value into a record field of any numeric type.
template <typename T>
void assignScaled(T& dst, int64_t raw, uint32_t divisor) {
    // A divisor of 1 casts the raw value directly, with no trip through double. Otherwise the
    // value is divided first: raw 1234 with divisor 100 gives 12.34, which an integral T truncates
    // to 12.
    if (divisor == 1)
        dst = static_cast<T>(raw);
    else
        dst = static_cast<T>(static_cast<double>(raw) / divisor);
}

}  // namespace

// The switch names every enumerator; "?" is reached only for a value outside them.
const char* wireName(Wire w) {
    switch (w) {
        case Wire::U8: return "uint8";
        case Wire::I16: return "int16";
        case Wire::U16: return "uint16";
        case Wire::I32: return "int32";
        case Wire::F32: return "float";
    }
    return "?";
}

// One line per field: the layout facts and the store derived from them.
#define ORQ_FIELD(path, off, wire, div)                                                    \
    FieldLayout {                                                                          \
        #path, off, Wire::wire, div, [](FlightRecord& r, const uint8_t* p) {               \
            assignScaled(r.path, readWire(Wire::wire, p), div);                            \
        }                                                                                  \
    }
// A term the host only describes: no store, divisor 1, so the decoders skip it.
#define ORQ_TERM(label, off, wire) FieldLayout{label, off, Wire::wire, 1, nullptr}

// U8 at 0, then four U16 at 1, 3, 5, 7: the last ends at byte 9, the layout's length. A raw 0x00C8
// (200) becomes version 2.00.
static constexpr FieldLayout kVer[] = {
    ORQ_FIELD(HARDWARE_TYPE, 0, U8, 1),   ORQ_FIELD(VER_HARDWARE, 1, U16, 100),
    ORQ_FIELD(VER_SOFTWARE, 3, U16, 100), ORQ_FIELD(VER_PROTOCOL, 5, U16, 100),
    ORQ_FIELD(VER_BOOTLOADER, 7, U16, 100),
};
// ALT_USE takes bytes 6..9, so the mode and armed bytes sit at 10 and 11, giving 12 bytes.
static constexpr FieldLayout kStatus[] = {
    ORQ_FIELD(ANGLE_X, 0, I16, 100), ORQ_FIELD(ANGLE_Y, 2, I16, 100), ORQ_FIELD(ANGLE_Z, 4, I16, 100),
    ORQ_FIELD(ALT_USE, 6, I32, 100), ORQ_FIELD(FLY_MODEL, 10, U8, 1),
    // 0 locks, 1 arms, anything else leaves the state as it was.
    FieldLayout{"FLY_ARMED", 11, Wire::U8, 1,
                [](FlightRecord& r, const uint8_t* p) {
                    if (p[0] == 0) r.FLY_ARMED = false;
                    else if (p[0] == 1) r.FLY_ARMED = true;
                }},
};
// Nine unscaled I16 values, two bytes each: 18 bytes.
static constexpr FieldLayout kSenser[] = {
    ORQ_FIELD(ACC_X, 0, I16, 1),   ORQ_FIELD(ACC_Y, 2, I16, 1),   ORQ_FIELD(ACC_Z, 4, I16, 1),
    ORQ_FIELD(GYRO_X, 6, I16, 1),  ORQ_FIELD(GYRO_Y, 8, I16, 1),  ORQ_FIELD(GYRO_Z, 10, I16, 1),
    ORQ_FIELD(MAG_X, 12, I16, 1),  ORQ_FIELD(MAG_Y, 14, I16, 1),  ORQ_FIELD(MAG_Z, 16, I16, 1),
};
// Ten unscaled U16 channels: 20 bytes.
static constexpr FieldLayout kRcData[] = {
    ORQ_FIELD(RC_THROT, 0, U16, 1), ORQ_FIELD(RC_YAW, 2, U16, 1),   ORQ_FIELD(RC_ROLL, 4, U16, 1),
    ORQ_FIELD(RC_PITCH, 6, U16, 1), ORQ_FIELD(RC_AUX1, 8, U16, 1),  ORQ_FIELD(RC_AUX2, 10, U16, 1),
    ORQ_FIELD(RC_AUX3, 12, U16, 1), ORQ_FIELD(RC_AUX4, 14, U16, 1), ORQ_FIELD(RC_AUX5, 16, U16, 1),
    ORQ_FIELD(RC_AUX6, 18, U16, 1),
};
// Latitude and longitude are degrees times 10^7, so raw 311234567 becomes 31.1234567. Altitude,
// yaw and speed are in tenths. The last field ends at byte 16.
static constexpr FieldLayout kGps[] = {
    ORQ_FIELD(Gps_Data.Sta, 0, U8, 1),         ORQ_FIELD(Gps_Data.Svn, 1, U8, 1),
    ORQ_FIELD(Gps_Data.Lat, 2, I32, 10000000), ORQ_FIELD(Gps_Data.Lng, 6, I32, 10000000),
    ORQ_FIELD(Gps_Data.Alt, 10, I16, 10),      ORQ_FIELD(Gps_Data.Yaw, 12, I16, 10),
    ORQ_FIELD(Gps_Data.Spd, 14, I16, 10),
};
// Hundredths, so raw 1180 becomes 11.80.
static constexpr FieldLayout kPower[] = {
    ORQ_FIELD(PLANE_VOTAGE, 0, U16, 100), ORQ_FIELD(PLANE_CURRENT, 2, U16, 100),
};
// Eight signed 16-bit outputs, 16 bytes.
static constexpr FieldLayout kMoto[] = {
    ORQ_FIELD(MOTO_PWM_1, 0, I16, 1),  ORQ_FIELD(MOTO_PWM_2, 2, I16, 1),  ORQ_FIELD(MOTO_PWM_3, 4, I16, 1),
    ORQ_FIELD(MOTO_PWM_4, 6, I16, 1),  ORQ_FIELD(MOTO_PWM_5, 8, I16, 1),  ORQ_FIELD(MOTO_PWM_6, 10, I16, 1),
    ORQ_FIELD(MOTO_PWM_7, 12, I16, 1), ORQ_FIELD(MOTO_PWM_8, 14, I16, 1),
};
// An I32 at 0..3, then a U16 at 4..5: 6 bytes. Both are in hundredths.
static constexpr FieldLayout kSenser2[] = {
    ORQ_FIELD(ALT_BAR, 0, I32, 100), ORQ_FIELD(ALT_CSB, 4, U16, 100),
};
// The nine mode codes start at the first payload byte.
static constexpr FieldLayout kFlyModel[] = {
    ORQ_FIELD(FLY_MODEL_AUX1_LOW, 0, U8, 1), ORQ_FIELD(FLY_MODEL_AUX1_MID, 1, U8, 1),
    ORQ_FIELD(FLY_MODEL_AUX1_HIG, 2, U8, 1), ORQ_FIELD(FLY_MODEL_AUX2_LOW, 3, U8, 1),
    ORQ_FIELD(FLY_MODEL_AUX2_MID, 4, U8, 1), ORQ_FIELD(FLY_MODEL_AUX2_HIG, 5, U8, 1),
    ORQ_FIELD(FLY_MODEL_AUX3_LOW, 6, U8, 1), ORQ_FIELD(FLY_MODEL_AUX3_MID, 7, U8, 1),
    ORQ_FIELD(FLY_MODEL_AUX3_HIG, 8, U8, 1),
};
// PID frame k carries groups 3k-2, 3k-1, 3k: P, I, D of each, signed 16 bit.
static constexpr FieldLayout kPid[] = {
    ORQ_TERM("group 1st P", 0, I16),  ORQ_TERM("group 1st I", 2, I16),  ORQ_TERM("group 1st D", 4, I16),
    ORQ_TERM("group 2nd P", 6, I16),  ORQ_TERM("group 2nd I", 8, I16),  ORQ_TERM("group 2nd D", 10, I16),
    ORQ_TERM("group 3rd P", 12, I16), ORQ_TERM("group 3rd I", 14, I16), ORQ_TERM("group 3rd D", 16, I16),
};
// Both bytes are listed for the protocol sheet only; nothing is stored in the record.
static constexpr FieldLayout kCheck[] = {
    ORQ_TERM("Data_Check_Get_Fream", 0, U8), ORQ_TERM("Data_Check_Get", 1, U8),
};
// Data2 is a 16-bit word at bytes 2..3, so the reply is 4 bytes.
static constexpr FieldLayout kIapReply[] = {
    ORQ_TERM("Data_IAPCommand", 0, U8), ORQ_TERM("Data_IAPCommand_Data1", 1, U8),
    ORQ_TERM("Data_IAPCommand_Data2", 2, U16),
};

#undef ORQ_FIELD
#undef ORQ_TERM

// Each layout's fields also as one straight run of stores, made from the
// same table: a whole frame is decoded without a call or a bounds test per
// field.
template <const FieldLayout* T, size_t I>
inline void storeField(FlightRecord& r, const uint8_t* payload) {
    // The table is a constant template argument, so a term with no store compiles to nothing at
    // all, not to a runtime null test.
    constexpr FieldStore store = T[I].store;
    if constexpr (store != nullptr) store(r, payload + T[I].offset);
}

// The fold expression stores the fields in table order, one after another.
template <const FieldLayout* T, size_t... I>
void storeAll(FlightRecord& r, const uint8_t* payload, std::index_sequence<I...>) {
    (storeField<T, I>(r, payload), ...);
}

template <const FieldLayout* T, size_t N>
void decodeWhole(FlightRecord& r, const uint8_t* payload) {
    // N comes from the table's size. The caller must pass at least fieldsEnd payload bytes, since
    // no store here checks the length.
    storeAll<T>(r, payload, std::make_index_sequence<N>());
}

// Takes the largest offset plus width, not the last entry's, so the tables need not be sorted by
// offset. For kStatus: ALT_USE ends at 6+4=10, FLY_ARMED at 11+1=12, giving 12.
template <size_t N>
constexpr uint8_t fieldsEnd(const FieldLayout (&t)[N]) {
    int end = 0;
    for (const FieldLayout& f : t) end = std::max(end, f.offset + wireWidth(f.wire));
    return static_cast<uint8_t>(end);
}

// The field count is sizeof over the table, so adding a row to a table updates both the count and
// the decoder. The six PID layouts share one decoder, which stores nothing because every kPid
// entry is a term.
#define ORQ_LAYOUT(code, name, len, table, summary)                                                          \
    ReportLayout {                                                                                           \
        code, name, len, table, static_cast<uint8_t>(sizeof(table) / sizeof(table[0])), summary,             \
            fieldsEnd(table), &decodeWhole<table, sizeof(table) / sizeof(table[0])>                          \
    }

// Kept in function-code order, as reportLayouts promises. Codes must be unique: the index keeps
// only the last layout given for a code.
static constexpr ReportLayout kLayouts[] = {
    ORQ_LAYOUT(fn::VER, "VER", 9, kVer, "设备身份与版本，更新版本标签"),
    ORQ_LAYOUT(fn::STATUS, "STATUS", 12, kStatus, "姿态、高度、飞行模式、解锁状态；波形曲线9..11；CSV触发"),
    ORQ_LAYOUT(fn::SENSER, "SENSER", 18, kSenser, "原始传感器数据；波形曲线0..8；CSV触发"),
    ORQ_LAYOUT(fn::RCDATA, "RCDATA", 20, kRcData, "遥控通道"),
    ORQ_LAYOUT(fn::GPSDATA, "GPSDATA", 16, kGps, "GPS数据；波形曲线14、15（纬度、经度）"),
    ORQ_LAYOUT(fn::POWER, "POWER", 4, kPower, "电压与电流"),
    ORQ_LAYOUT(fn::MOTO, "MOTO", 16, kMoto, "电机输出；波形曲线16..19"),
    ORQ_LAYOUT(fn::SENSER2, "SENSER2", 6, kSenser2, "气压高度与超声高度；波形曲线12、13"),
    ORQ_LAYOUT(fn::FLY_MODEL, "FLY MODEL", 9, kFlyModel, "辅助开关各档位的飞行模式"),
    ORQ_LAYOUT(0x10, "PID1", 18, kPid, "PID第1、2、3组"),
    ORQ_LAYOUT(0x11, "PID2", 18, kPid, "PID第4、5、6组"),
    ORQ_LAYOUT(0x12, "PID3", 18, kPid, "PID第7、8、9组"),
    ORQ_LAYOUT(0x13, "PID4", 18, kPid, "PID第10、11、12组"),
    ORQ_LAYOUT(0x14, "PID5", 18, kPid, "PID第13、14、15组"),
    ORQ_LAYOUT(0x15, "PID6", 18, kPid, "PID第16、17、18组"),
    ORQ_LAYOUT(fn::CHECK, "CHECK", 2, kCheck, "命令帧确认：功能码与校验和"),
    ORQ_LAYOUT(fn::IAP_REPLY, "BOOTLOADER", 4, kIapReply, "Bootloader应答"),
};
#undef ORQ_LAYOUT

// Points at the static table; it is never copied.
const ReportLayout* reportLayouts(size_t* count) {
    *count = sizeof(kLayouts) / sizeof(kLayouts[0]);
    return kLayouts;
}

namespace {
// Built by the compiler: looked up once per frame, with no guard to test.
struct LayoutIndex {
    // Value-initialised to nullptr, so a code without a layout looks up as null.
    const ReportLayout* byFn[256] = {};
    // kIndex is constexpr, so this loop runs at compile time and the lookup needs no
    // initialisation guard.
    constexpr LayoutIndex() {
        for (const auto& l : kLayouts) byFn[l.fn] = &l;
    }
};
constexpr LayoutIndex kIndex;
}  // namespace

// A uint8_t can only hold 0..255, so the index never goes out of range.
const ReportLayout* reportLayout(uint8_t code) { return kIndex.byFn[code]; }

const ReportLayout* const* reportLayoutTable() { return kIndex.byFn; }

// A list for display, not a lookup. The PID row stands for the six codes 0x10..0x15, and fn::IAP
// appears three times, told apart by its BOOT_STA word. A length of -1 marks the variable-size
// firmware data frame.
static const CommandSpec kCommands[] = {
    {fn::CMD1, "CMD1", 1, "命令字节：0x01加速度校准，0x02陀螺仪校准，0x04罗盘校准，0x05气压计校准",
     "飞控设置：加速度校准、陀螺仪校准、罗盘校准、气压计校准", "否"},
    {fn::CMD2, "CMD2", 1, "命令字节：0x01读取PID，0xA0读取版本信息，0xA1恢复默认参数",
     "飞控设置：读取飞控、恢复默认值；程序设置：读取下位机信息（连发两次）", "否"},
    {fn::RC_COMMAND, "RCDATA", 20, "10个uint16：THR、YAW、ROL、PIT、AUX1..AUX6", "飞行控制定时器（20ms）", "否"},
    {0x10, "PID1..PID6 (0x10..0x15)", 18, "9个uint16：PID帧k为第3k-2、3k-1、3k组的P、I、D",
     "飞控设置：写入飞控", "是：CHECK(0xEF)"},
    {fn::CAMERA, "摄像头控制", 13,
     "目标1标志(1)、x1(2)、y1(2)、目标2标志(1)、x2(2)、y2(2)、距离有效(1)、距离(2)", "视觉控制定时器（50ms）", "否"},
    {fn::IAP, "IAP 进入Bootloader", 2, "BOOT_STA = 0xFFFA", "固件升级：连接下位机（12次）；升级第一步",
     "升级时：CHECK(0xEF)"},
    {fn::IAP, "IAP 擦除", 2, "BOOT_STA = 0x0000", "固件升级：同步之后", "Bootloader应答(0xF0)"},
    {fn::IAP, "IAP 结束", 8, "BOOT_STA = 0xFFFB、固件长度(uint32)、CRC-16/ARC(uint16)", "固件升级：最后（连发3次）",
     "可选：Bootloader应答(0xF0)，应答码4"},
    {fn::FIRMWARE_DATA, "固件数据", -1, "帧序号(uint16，从1开始)、n个固件字节；LEN = n + 2", "固件升级：每帧",
     "是：Bootloader应答(0xF0)"},
};

// Codes repeat: each row is one Data1 outcome of a reply code.
static const BootReplySpec kBootReplies[] = {
    {iap_reply::ERASE_DONE, "1", "-", "擦除成功"},
    {iap_reply::ERASE_DONE, "0", "-", "擦除失败"},
    {iap_reply::ACCEPTED, "数据帧SUM", "帧序号", "数据帧已接收"},
    {iap_reply::RESEND, "-", "帧序号N", "校验错误，从第N帧重发"},
    {iap_reply::VERIFY, "1", "-", "结束帧之后：固件长度与CRC一致，固件完整（可选应答，旧版Bootloader不发送）"},
    {iap_reply::VERIFY, "0", "-", "结束帧之后：固件长度或CRC不一致，固件不可用（可选应答）"},
};

const BootReplySpec* bootReplyCatalogue(size_t* count) {
    *count = sizeof(kBootReplies) / sizeof(kBootReplies[0]);
    return kBootReplies;
}

const CommandSpec* commandCatalogue(size_t* count) {
    *count = sizeof(kCommands) / sizeof(kCommands[0]);
    return kCommands;
}

// The hardware kinds of the version report and of the firmware header.
const char* hardwareName(uint8_t code) {
    // QT_TRANSLATE_NOOP only marks the texts for translation and yields the source strings, so the
    // caller translates the returned name. The index is the hardware code.
    static const char* const names[] = {
        QT_TRANSLATE_NOOP("orq", "其他硬件"),    QT_TRANSLATE_NOOP("orq", "ORQMirelo微型四轴"), QT_TRANSLATE_NOOP("orq", "ORQTosqua微型六轴"),
        QT_TRANSLATE_NOOP("orq", "ORQ微型八轴"), QT_TRANSLATE_NOOP("orq", "ORQZerava飞控"),     QT_TRANSLATE_NOOP("orq", "ORQ平衡车"),
    };
    // Codes 0..5 have names; 6 and above give nullptr.
    return code < sizeof(names) / sizeof(names[0]) ? names[code] : nullptr;
}

const char* const* csvEventItems(size_t* count) {
    // The positions match csv_event: 0 Timer, 1..20 the user slots, 21..29 the sensor axes, 30..32
    // the angles, 33 items in all.
    static const char* const items[] = {
        "Timer",       "User_Data1",  "User_Data2",  "User_Data3",  "User_Data4",  "User_Data5",  "User_Data6",
        "User_Data7",  "User_Data8",  "User_Data9",  "User_Data10", "User_Data11", "User_Data12", "User_Data13",
        "User_Data14", "User_Data15", "User_Data16", "User_Data17", "User_Data18", "User_Data19", "User_Data20",
        "ACC-X",       "ACC-Y",       "ACC-Z",       "GYR-X",       "GYR-Y",       "GYR-Z",       "MAG-X",
        "MAG-Y",       "MAG-Z",       "Angle-ROL",   "Angle-PIT",   "Angle-YAW",
    };
    *count = sizeof(items) / sizeof(items[0]);
    return items;
}

const char* waveCurveTitle(int curve) {
    // Sized by wave_curve::COUNT and in the order of its constants: 0..8 sensors, 9..11 angles,
    // 12..13 altitudes, 14..15 GPS, 16..19 motors.
    static const char* const titles[wave_curve::COUNT] = {
        "ACC_X", "ACC_Y", "ACC_Z", "GYRO_X", "GYRO_Y", "GYRO_Z", "MAG_X", "MAG_Y", "MAG_Z", "ROL",
        "PIT",   "YAW",   "ALT_BAR", "ALT_CSB", "GPS_LAT", "GPS_LNG", "MOTO1", "MOTO2", "MOTO3", "MOTO4",
    };
    // Any curve outside 0..COUNT-1 gets an empty title instead of a read past the array.
    return curve >= 0 && curve < wave_curve::COUNT ? titles[curve] : "";
}

}  // namespace orq
