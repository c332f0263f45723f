// The station's MAVLink output, through the simulator on a pseudo-terminal
// and a ground station played by the test: on while the switch is on and
// the link open, the attitude the station decoded, the ground stations
// heard, a parameter written to the board that the station reads back.
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "frames.h"
#include "mavlink_vehicle.h"
#include "sim_device.h"
#include "sim_process.h"
#include "station_alone.h"
#include "test_gcs.h"

using namespace orq;
using namespace orq::test;

namespace {

void pump() { QCoreApplication::processEvents(); }

// The record as each report left it, by the report's function code, in
// the order the station decoded them.
struct Reports : FrameSubscriber {
    const FlightRecord& rec;
    std::map<uint8_t, std::vector<FlightRecord>> after;
    explicit Reports(const FlightRecord& r) : rec(r) {}
    void onFrame(const FrameView& f) override { after[f.fn].push_back(rec); }
};

float rad(float degrees) { return static_cast<float>(degrees * M_PI / 180); }

// Whether a telemetry message carries what the record held after its report.
bool carries(const MavMessage& m, const FlightRecord& r) {
    auto is = [&](const char* field, double want) { return m.get(field) == want; };
    switch (m.schema().id()) {
        case mav_id::ATTITUDE:
            return static_cast<float>(m.get("roll")) == rad(r.ANGLE_X) && static_cast<float>(m.get("pitch")) == rad(r.ANGLE_Y);
        case mav_id::VFR_HUD:
            return static_cast<float>(m.get("alt")) == r.ALT_USE;
        case mav_id::RAW_IMU:
            return is("xacc", r.ACC_X) && is("yacc", r.ACC_Y) && is("zacc", r.ACC_Z) && is("xgyro", r.GYRO_X) &&
                   is("ygyro", r.GYRO_Y) && is("zgyro", r.GYRO_Z) && is("xmag", r.MAG_X) && is("ymag", r.MAG_Y) &&
                   is("zmag", r.MAG_Z);
        case mav_id::RC_CHANNELS:
            return is("chan1_raw", r.RC_THROT) && is("chan2_raw", r.RC_YAW) && is("chan3_raw", r.RC_ROLL) &&
                   is("chan4_raw", r.RC_PITCH) && is("chan5_raw", r.RC_AUX1) && is("chan10_raw", r.RC_AUX6);
        case mav_id::SERVO_OUTPUT_RAW:
            return is("servo1_raw", r.MOTO_PWM_1) && is("servo4_raw", r.MOTO_PWM_4) && is("servo8_raw", r.MOTO_PWM_8);
        case mav_id::SYS_STATUS:
            return is("voltage_battery", std::round(r.PLANE_VOTAGE * 1000.0)) &&
                   is("current_battery", std::round(r.PLANE_CURRENT * 100.0));
        case mav_id::GPS_RAW_INT:
            return is("lat", std::round(r.Gps_Data.Lat * 1e7)) && is("lon", std::round(r.Gps_Data.Lng * 1e7)) &&
                   is("alt", std::round(r.Gps_Data.Alt * 1000.0)) && is("satellites_visible", r.Gps_Data.Svn);
        case mav_id::GLOBAL_POSITION_INT:
            return is("lat", std::round(r.Gps_Data.Lat * 1e7)) && is("relative_alt", std::round(r.ALT_USE * 1000.0));
    }
    return false;
}

}  // namespace

TEST(MavlinkOut, TheSwitchMakesTheBoardAVehicleWhileTheLinkIsOpen) {
    DataDir dir;
    TestGcs gcs;
    QStringList lines;
    Station st;
    QObject::connect(&st, &Station::logLine, [&](const QString& l) { lines << l; });
    Reports reports(rx(st).rec);
    rx(st).subscribe(&reports);
    SimProcess sim({});
    ASSERT_TRUE(sim.ok());

    MavlinkOutSettings s;
    s.enabled = true;
    s.target = QString::fromStdString(gcs.address());
    s.sysid = 42;
    st.setMavlinkOutSettings(s);
    EXPECT_FALSE(st.mavlinkOutRunning());  // no link yet
    ASSERT_TRUE(openCom(st, sim.path()));
    ASSERT_TRUE(waitFor(2000, [&] { return st.mavlinkOutRunning(); }));
    EXPECT_EQ(lines.filter(QStringLiteral("MAVLink")).size(), 1) << lines.join('\n').toStdString();

    // Every kind of telemetry, each message what a report the station
    // decoded carried, in the order of the reports.
    const std::pair<uint32_t, uint8_t> kinds[] = {
        {mav_id::ATTITUDE, fn::STATUS},   {mav_id::VFR_HUD, fn::STATUS},           {mav_id::RAW_IMU, fn::SENSER},
        {mav_id::RC_CHANNELS, fn::RCDATA}, {mav_id::SERVO_OUTPUT_RAW, fn::MOTO}, {mav_id::SYS_STATUS, fn::POWER},
        {mav_id::GPS_RAW_INT, fn::GPSDATA}, {mav_id::GLOBAL_POSITION_INT, fn::GPSDATA}};
    ASSERT_TRUE(gcs.waitFor(8000, [&] {
        for (const auto& k : kinds)
            if (gcs.count(k.first) < 5) return false;
        return true;
    }, pump));
    const auto hb = gcs.of(mav_id::HEARTBEAT);
    ASSERT_FALSE(hb.empty());
    EXPECT_EQ(hb[0].sysid, 42);
    EXPECT_EQ(hb[0].compid, 1);
    for (const auto& k : kinds) {
        const std::vector<FlightRecord>& records = reports.after[k.second];
        size_t at = 0;
        for (const MavReceived& m : gcs.of(k.first)) {
            while (at < records.size() && !carries(m.message, records[at])) ++at;
            ASSERT_LT(at, records.size()) << m.message.schema().name() << " that no report carried";
        }
    }

    // A ground station is heard, and the bar is told.
    QSignalSpy changed(&st, &Station::mavlinkOutChanged);
    gcs.send(MavMessage(mavSchema(mav_id::HEARTBEAT)));
    ASSERT_TRUE(waitFor(2000, [&] { return st.mavlinkGroundStations() == 1; }));
    EXPECT_GE(changed.count(), 1);

    // A parameter changed by the ground station: the board holds it and the
    // station's PID table reads it back.
    uint16_t defaults[54];
    sim::SimDevice::defaultPid(defaults);
    MavMessage set(mavSchema(mav_id::PARAM_SET));
    set.set("target_system", 42).set("target_component", 1).setText("param_id", "PID7_I").set("param_value", 2468);
    gcs.send(set);
    ASSERT_TRUE(gcs.waitFor(8000, [&] { return gcs.count(mav_id::PARAM_VALUE) > 0; }, pump));
    EXPECT_EQ(gcs.of(mav_id::PARAM_VALUE)[0].message.get("param_value"), 2468);
    ASSERT_TRUE(waitFor(3000, [&] { return st.reportedPid()[6][1] == 2468; }));
    EXPECT_EQ(st.reportedPid()[6][0], defaults[18]);  // the rest of the frame as it was

    // Closing the link ends the vehicle; opening it again brings it back.
    QString err;
    st.toggleLink(&err);
    ASSERT_TRUE(waitFor(2000, [&] { return !st.mavlinkOutRunning(); }));
    EXPECT_EQ(st.mavlinkGroundStations(), 0);
    ASSERT_TRUE(openCom(st, sim.path()));
    ASSERT_TRUE(waitFor(2000, [&] { return st.mavlinkOutRunning(); }));
    s.enabled = false;
    st.setMavlinkOutSettings(s);
    EXPECT_FALSE(st.mavlinkOutRunning());
    rx(st).unsubscribe(&reports);
}

TEST(MavlinkOut, AnAddressThatIsNoneIsSaidAndLeavesItOff) {
    MavPeer p;
    ASSERT_TRUE(parseMavlinkTarget(QStringLiteral("localhost:14550"), &p));
    EXPECT_EQ(p, (MavPeer{0x7F000001, 14550}));
    ASSERT_TRUE(parseMavlinkTarget(QStringLiteral(" 192.168.4.2:14551 "), &p));
    EXPECT_EQ(p, (MavPeer{0xC0A80402, 14551}));
    for (const char* bad : {"127.0.0.1", "127.0.0.1:0", "127.0.0.1:65536", "127.0.0.1:+5", "256.0.0.1:1",
                            "host:14550", "1.2.3:4", ":1", ""})
        EXPECT_FALSE(parseMavlinkTarget(QString::fromLatin1(bad), &p)) << bad;

    DataDir dir;
    QStringList lines;
    Station st;
    QObject::connect(&st, &Station::logLine, [&](const QString& l) { lines << l; });
    SimProcess sim({});
    ASSERT_TRUE(openCom(st, sim.path()));
    MavlinkOutSettings s;
    s.enabled = true;
    s.target = QStringLiteral("ground-station:14550");
    st.setMavlinkOutSettings(s);
    ASSERT_TRUE(waitTicks(st, 2));
    EXPECT_FALSE(st.mavlinkOutRunning());
    EXPECT_EQ(lines.filter(QStringLiteral("ground-station:14550")).size(), 1) << lines.join('\n').toStdString();
}
