/*
 * Each name a user can pick is paired with a capture-free lambda that reads its value from the
 * flight record or the optical-flow values, and every lookup by index or by name goes through that
 * one table. An item's index is its position in the table, so inserting an entry shifts every
 * later index. The first kTimedChannels (33) entries are the timed waveform's items; the 30 after
 * them (GPS, altitudes, power, user data) give a count of 63.
 */
#include "record_channels.h"

#include <cstring>

namespace orq {

namespace {

struct Channel {
    const char* name;
    // A non-capturing lambda converts to this plain function pointer, which lets the table be a
    // constant array.
    double (*value)(const FlightRecord&, const FlowValues&);
};

// The casts keep unused-parameter warnings away, since each expression reads at most one of r and
// f.
#define ORQ_CH(label, expr) \
    Channel { label, [](const FlightRecord& r, const FlowValues& f) -> double { (void)r; (void)f; return expr; } }

// Entry 0 must stay "Null": channelValue treats index 0 as "no value" and returns 0 for it.
const Channel kChannels[] = {
    ORQ_CH("Null", 0),
    ORQ_CH("Acc.x", r.ACC_X), ORQ_CH("Acc.y", r.ACC_Y), ORQ_CH("Acc.z", r.ACC_Z),
    ORQ_CH("Gyr.x", r.GYRO_X), ORQ_CH("Gyr.y", r.GYRO_Y), ORQ_CH("Gyr.z", r.GYRO_Z),
    ORQ_CH("Mag.x", r.MAG_X), ORQ_CH("Mag.y", r.MAG_Y), ORQ_CH("Mag.z", r.MAG_Z),
    ORQ_CH("Ang.rol", r.ANGLE_X), ORQ_CH("Ang.pit", r.ANGLE_Y), ORQ_CH("Ang.yaw", r.ANGLE_Z),
    ORQ_CH("RcIn.thr", r.RC_THROT), ORQ_CH("RcIn.yaw", r.RC_YAW), ORQ_CH("RcIn.rol", r.RC_ROLL),
    ORQ_CH("RcIn.pit", r.RC_PITCH), ORQ_CH("RcIn.aux1", r.RC_AUX1), ORQ_CH("RcIn.aux2", r.RC_AUX2),
    ORQ_CH("RcIn.aux3", r.RC_AUX3), ORQ_CH("RcIn.aux4", r.RC_AUX4), ORQ_CH("RcIn.aux5", r.RC_AUX5),
    ORQ_CH("RcIn.aux6", r.RC_AUX6),
    ORQ_CH("PwmOut.1", r.MOTO_PWM_1), ORQ_CH("PwmOut.2", r.MOTO_PWM_2), ORQ_CH("PwmOut.3", r.MOTO_PWM_3),
    ORQ_CH("PwmOut.4", r.MOTO_PWM_4), ORQ_CH("PwmOut.5", r.MOTO_PWM_5), ORQ_CH("PwmOut.6", r.MOTO_PWM_6),
    ORQ_CH("PwmOut.7", r.MOTO_PWM_7), ORQ_CH("PwmOut.8", r.MOTO_PWM_8),
    ORQ_CH("flow_m_x", f.flow_comp_m_x), ORQ_CH("flow_m_y", f.flow_comp_m_y),
    // Beyond the timed waveform's list.
    ORQ_CH("Gps.lat", r.Gps_Data.Lat), ORQ_CH("Gps.lng", r.Gps_Data.Lng), ORQ_CH("Gps.alt", r.Gps_Data.Alt),
    ORQ_CH("Gps.spd", r.Gps_Data.Spd), ORQ_CH("Gps.yaw", r.Gps_Data.Yaw),
    ORQ_CH("Alt.use", r.ALT_USE), ORQ_CH("Alt.bar", r.ALT_BAR), ORQ_CH("Alt.csb", r.ALT_CSB),
    ORQ_CH("Volt", r.PLANE_VOTAGE), ORQ_CH("Curr", r.PLANE_CURRENT),
    ORQ_CH("User_Data1", r.USER_DATA[0]), ORQ_CH("User_Data2", r.USER_DATA[1]), ORQ_CH("User_Data3", r.USER_DATA[2]),
    ORQ_CH("User_Data4", r.USER_DATA[3]), ORQ_CH("User_Data5", r.USER_DATA[4]), ORQ_CH("User_Data6", r.USER_DATA[5]),
    ORQ_CH("User_Data7", r.USER_DATA[6]), ORQ_CH("User_Data8", r.USER_DATA[7]), ORQ_CH("User_Data9", r.USER_DATA[8]),
    ORQ_CH("User_Data10", r.USER_DATA[9]), ORQ_CH("User_Data11", r.USER_DATA[10]),
    ORQ_CH("User_Data12", r.USER_DATA[11]), ORQ_CH("User_Data13", r.USER_DATA[12]),
    ORQ_CH("User_Data14", r.USER_DATA[13]), ORQ_CH("User_Data15", r.USER_DATA[14]),
    ORQ_CH("User_Data16", r.USER_DATA[15]), ORQ_CH("User_Data17", r.USER_DATA[16]),
    ORQ_CH("User_Data18", r.USER_DATA[17]), ORQ_CH("User_Data19", r.USER_DATA[18]),
    ORQ_CH("User_Data20", r.USER_DATA[19]),
};
#undef ORQ_CH

// Derived from the array itself, so adding an entry updates the count with no other edit.
constexpr int kCount = static_cast<int>(sizeof(kChannels) / sizeof(kChannels[0]));

}  // namespace

int channelCount() { return kCount; }

const char* channelName(int item) { return item >= 0 && item < kCount ? kChannels[item].name : ""; }

// Linear, case-sensitive search that returns the first match.
int channelIndex(const char* name) {
    for (int i = 0; i < kCount; ++i)
        if (std::strcmp(kChannels[i].name, name) == 0) return i;
    return -1;
}

double channelValue(int item, const FlightRecord& rec, const FlowValues& flow) {
    // The check is item > 0, not >= 0, so "Null" never calls its lambda. Integer fields widen to
    // double, so ACC_X of -512 returns -512.0.
    return item > 0 && item < kCount ? kChannels[item].value(rec, flow) : 0;
}

}  // namespace orq
