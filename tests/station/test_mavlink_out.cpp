// The station's MAVLink output, through the simulator on a pseudo-terminal
// and a ground station played by the test: on while the switch is on and
// the link open, the attitude the station decoded, the ground stations
// heard, a parameter written to the board that the station reads back.
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <cmath>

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

// The roll of every attitude report the station decoded, in order.
struct Rolls : FrameSubscriber {
    const FlightRecord& rec;
    std::vector<float> seen;
    explicit Rolls(const FlightRecord& r) : rec(r) {}
    void onFrame(const FrameView& f) override {
        if (f.fn == fn::STATUS) seen.push_back(rec.ANGLE_X);
    }
};

}  // namespace

TEST(MavlinkOut, TheSwitchMakesTheBoardAVehicleWhileTheLinkIsOpen) {
    DataDir dir;
    TestGcs gcs;
    QStringList lines;
    Station st;
    QObject::connect(&st, &Station::logLine, [&](const QString& l) { lines << l; });
    Rolls rolls(rx(st).rec);
    rx(st).subscribe(&rolls);
    SimProcess sim({"--rate", "20"});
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

    ASSERT_TRUE(gcs.waitFor(5000, [&] { return gcs.count(mav_id::ATTITUDE) >= 10; }, pump));
    const auto hb = gcs.of(mav_id::HEARTBEAT);
    ASSERT_FALSE(hb.empty());
    EXPECT_EQ(hb[0].sysid, 42);
    // Each attitude message is a report the station decoded, in order.
    size_t at = 0;
    for (const MavReceived& m : gcs.of(mav_id::ATTITUDE)) {
        const float roll = static_cast<float>(m.message.get("roll"));
        while (at < rolls.seen.size() && static_cast<float>(rolls.seen[at] * M_PI / 180) != roll) ++at;
        ASSERT_LT(at, rolls.seen.size()) << "a roll of " << roll << " rad that no report carried";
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
    rx(st).unsubscribe(&rolls);
}

TEST(MavlinkOut, AnAddressThatIsNoneIsSaidAndLeavesItOff) {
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
