// The flight data record: the one in-memory copy of everything the flight
// controller reports. The receive path is its only writer for telemetry;
// every page reads it on its own timer.
#pragma once

#include <cstdint>

namespace orq {

enum class T_Link_Model : uint8_t { COM = 0, TCP = 1, UDP = 2, HID = 3, REPLAY = 4 };

struct T_Gps_Data {
    uint8_t Sta = 0;
    uint8_t Svn = 0;
    double Lat = 0;
    double Lng = 0;
    float Alt = 0;
    float Yaw = 0;
    float Spd = 0;
};

constexpr int kUserDataSlots = 20;

// Scalar fields in record order: (type, name). Gps_Data and USER_DATA are
// declared by hand below and visited by forEachRecordField.
#define ORQ_RECORD_SCALARS(X)                                                   \
    X(uint8_t, HARDWARE_TYPE) X(float, VER_HARDWARE) X(float, VER_SOFTWARE)     \
    X(float, VER_PROTOCOL) X(float, VER_BOOTLOADER)                             \
    X(float, ANGLE_X) X(float, ANGLE_Y) X(float, ANGLE_Z)                       \
    X(float, ANGLE_ZERO_ROL) X(float, ANGLE_ZERO_PIT) X(bool, FLY_ARMED)        \
    X(int32_t, ACC_X) X(int32_t, ACC_Y) X(int32_t, ACC_Z)                       \
    X(int32_t, GYRO_X) X(int32_t, GYRO_Y) X(int32_t, GYRO_Z)                    \
    X(int32_t, MAG_X) X(int32_t, MAG_Y) X(int32_t, MAG_Z)                       \
    X(float, ALT_USE) X(float, ALT_BAR) X(float, ALT_CSB)                       \
    X(int32_t, RC_THROT) X(int32_t, RC_YAW) X(int32_t, RC_ROLL)                 \
    X(int32_t, RC_PITCH) X(int32_t, RC_AUX1) X(int32_t, RC_AUX2)                \
    X(int32_t, RC_AUX3) X(int32_t, RC_AUX4) X(int32_t, RC_AUX5)                 \
    X(int32_t, RC_AUX6)                                                         \
    X(float, PLANE_VOTAGE) X(float, PLANE_CURRENT) X(float, PLANE_SPEED_HOR)    \
    X(float, PLANE_SPEED_VER) X(float, PLANE_SPEED_X) X(float, PLANE_SPEED_Y)   \
    X(float, PLANE_SPEED_Z)                                                     \
    X(int32_t, MOTO_PWM_1) X(int32_t, MOTO_PWM_2) X(int32_t, MOTO_PWM_3)        \
    X(int32_t, MOTO_PWM_4) X(int32_t, MOTO_PWM_5) X(int32_t, MOTO_PWM_6)        \
    X(int32_t, MOTO_PWM_7) X(int32_t, MOTO_PWM_8)                               \
    X(uint8_t, FLY_MODEL)                                                       \
    X(uint8_t, FLY_MODEL_AUX1_LOW) X(uint8_t, FLY_MODEL_AUX1_MID)               \
    X(uint8_t, FLY_MODEL_AUX1_HIG) X(uint8_t, FLY_MODEL_AUX2_LOW)               \
    X(uint8_t, FLY_MODEL_AUX2_MID) X(uint8_t, FLY_MODEL_AUX2_HIG)               \
    X(uint8_t, FLY_MODEL_AUX3_LOW) X(uint8_t, FLY_MODEL_AUX3_MID)               \
    X(uint8_t, FLY_MODEL_AUX3_HIG)

struct FlightRecord {
#define ORQ_DECLARE_FIELD(type, name) type name{};
    ORQ_RECORD_SCALARS(ORQ_DECLARE_FIELD)
#undef ORQ_DECLARE_FIELD
    float USER_DATA[kUserDataSlots]{};
    T_Gps_Data Gps_Data{};

    // The latest framing step found a bad byte or a checksum error. It starts
    // true so that the error indicator shows until the first good frame.
    bool DATA_ERROR = true;
};

// Calls v.scalar(name, value) for every scalar field in record order, then
// v.userData(USER_DATA) and v.gps(Gps_Data), then the error flag.
template <typename Visitor>
void forEachRecordField(const FlightRecord& r, Visitor&& v) {
#define ORQ_VISIT_FIELD(type, name) v.scalar(#name, r.name);
    ORQ_RECORD_SCALARS(ORQ_VISIT_FIELD)
#undef ORQ_VISIT_FIELD
    v.userData(r.USER_DATA);
    v.gps(r.Gps_Data);
    v.scalar("DATA_ERROR", r.DATA_ERROR);
}

}  // namespace orq
