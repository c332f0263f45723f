// `orq mavlink` as a small computer beside the field runs it: the board
// (the simulator on a pseudo-terminal, or a capture) as a MAVLink 2 vehicle
// that a ground station played by the test sees, reads and changes.
#include <gtest/gtest.h>
#include <signal.h>

#include <cmath>
#include <cstdio>
#include <sstream>

#include "capture.h"
#include "cli_run.h"
#include "commands.h"
#include "frames.h"
#include "mavlink_vehicle.h"
#include "senser_frame.h"
#include "sim_device.h"
#include "sim_process.h"
#include "test_gcs.h"

using namespace orq;
using namespace orq::test;

namespace {

constexpr double kRad = M_PI / 180;

MavMessage targeted(uint32_t id) {
    MavMessage m(mavSchema(id));
    m.set("target_system", 1).set("target_component", 1);
    return m;
}

MavMessage paramSet(const std::string& name, double value) {
    MavMessage m = targeted(mav_id::PARAM_SET);
    m.setText("param_id", name).set("param_value", value).set("param_type", mav::kParamReal32);
    return m;
}

// The newest PARAM_VALUE for a name, or -1.
double lastValue(const TestGcs& gcs, const std::string& name, size_t after = 0) {
    const auto values = gcs.of(mav_id::PARAM_VALUE);
    for (size_t i = values.size(); i-- > after;)
        if (values[i].message.text("param_id") == name) return values[i].message.get("param_value");
    return -1;
}

void put16(std::vector<uint8_t>& p, int v) {
    p.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    p.push_back(static_cast<uint8_t>(v & 0xFF));
}

void put32(std::vector<uint8_t>& p, int32_t v) {
    put16(p, v >> 16);
    put16(p, v);
}

Bytes report(uint8_t code, const std::vector<uint8_t>& p) { return buildReportFrame(code, p.data(), p.size()); }

}  // namespace

TEST(MavlinkCli, ACapturePlaysAsAVehicleWhoseMessagesCarryItsValues) {
    // Ten rounds of reports 50 ms apart, every value different each round.
    const std::string path = tempPath("flight.orqcap");
    std::remove(path.c_str());  // a capture is never written over
    {
        CaptureWriter w;
        std::string err;
        ASSERT_TRUE(w.open(path, 1700000000000000ull, &err)) << err;
        for (int i = 0; i < 10; ++i) {
            std::vector<uint8_t> status, senser, rc, power, moto, gps;
            put16(status, 150 * i);        // roll 1.5 i degrees
            put16(status, -100 * i);       // pitch -i
            put16(status, 100 * (170 + 2 * i));  // yaw: past 180 it is negative in MAVLink
            put32(status, 50 * i);         // ALT_USE 0.5 i m
            status.push_back(3);           // flight mode
            status.push_back(i >= 5 ? 1 : 0);
            for (int k = 0; k < 9; ++k) put16(senser, 100 * k + i);
            for (int k = 0; k < 10; ++k) put16(rc, 1000 + 100 * k + i);
            put16(power, 1100 + i);  // 11.00 V + i/100
            put16(power, 300 + i);   // 3.00 A + i/100
            for (int k = 0; k < 8; ++k) put16(moto, 1000 + 10 * k + i);
            gps = {3, static_cast<uint8_t>(10 + i)};
            put32(gps, 311234567 + i);
            put32(gps, 1214567890 - i);
            put16(gps, 1000 + i);  // 100.0 m
            put16(gps, 1800);      // course 180.0
            put16(gps, 20);        // 2.0 m/s
            std::vector<uint8_t> chunk;
            // The attitude report last: the HUD it makes carries the
            // round's stick and GPS speed.
            for (const Bytes& f : {report(fn::SENSER, senser), report(fn::RCDATA, rc), report(fn::POWER, power),
                                   report(fn::MOTO, moto), report(fn::GPSDATA, gps), report(fn::STATUS, status)})
                chunk.insert(chunk.end(), f.begin(), f.end());
            ASSERT_TRUE(w.write(static_cast<uint64_t>(i) * 50000, chunk.data(), chunk.size()));
        }
        ASSERT_TRUE(w.close());
    }
    TestGcs gcs;
    const CliResult r = runOrq("mavlink " + path + " --to " + gcs.address() + " --sysid 7");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(has(r.out, "vehicle 7 on UDP port")) << r.out;
    gcs.drain();
    EXPECT_EQ(gcs.malformed, 0);
    ASSERT_GE(gcs.count(mav_id::HEARTBEAT), 1u);
    const MavReceived hb = gcs.of(mav_id::HEARTBEAT)[0];
    EXPECT_EQ(hb.sysid, 7);
    EXPECT_EQ(hb.compid, 1);
    EXPECT_EQ(hb.version, 2);

    // Every message carries the values of one round (found by a field that
    // differs every round), in the order of the rounds; a round delivered
    // late together with the next may leave one out.
    auto each = [&](uint32_t id, const char* key, double first, double step,
                    const std::function<void(const MavMessage&, int)>& check) {
        int last = -1, seen = 0;
        for (const MavReceived& m : gcs.of(id)) {
            const int round = static_cast<int>(std::lround((m.message.get(key) - first) / step));
            ASSERT_GT(round, last) << mavSchema(id).name();
            ASSERT_LT(round, 10) << mavSchema(id).name();
            last = round;
            ++seen;
            check(m.message, round);
        }
        EXPECT_GE(seen, 8) << mavSchema(id).name();
    };
    each(mav_id::ATTITUDE, "roll", 0, static_cast<float>(1.5 * kRad), [](const MavMessage& m, int i) {
        EXPECT_FLOAT_EQ(static_cast<float>(m.get("roll")), static_cast<float>(1.5 * i * kRad));
        EXPECT_FLOAT_EQ(static_cast<float>(m.get("pitch")), static_cast<float>(-i * kRad));
        const int yaw = 170 + 2 * i;
        EXPECT_NEAR(m.get("yaw"), (yaw >= 180 ? yaw - 360 : yaw) * kRad, 1e-6);
    });
    each(mav_id::VFR_HUD, "alt", 0, 0.5, [](const MavMessage& m, int i) {
        EXPECT_EQ(m.get("heading"), 170 + 2 * i);
        EXPECT_EQ(m.get("throttle"), std::floor(i / 10.0 + 0.5));  // RC_THROT 1000 + i
        EXPECT_EQ(m.get("groundspeed"), 2.0f);
    });
    each(mav_id::RAW_IMU, "xacc", 0, 1, [](const MavMessage& m, int i) {
        const char* f[9] = {"xacc", "yacc", "zacc", "xgyro", "ygyro", "zgyro", "xmag", "ymag", "zmag"};
        for (int k = 0; k < 9; ++k) EXPECT_EQ(m.get(f[k]), 100 * k + i) << f[k];
    });
    each(mav_id::RC_CHANNELS, "chan1_raw", 1000, 1, [](const MavMessage& m, int i) {
        EXPECT_EQ(m.get("chancount"), 10);
        for (int k = 0; k < 10; ++k) EXPECT_EQ(m.get(("chan" + std::to_string(k + 1) + "_raw").c_str()), 1000 + 100 * k + i);
    });
    each(mav_id::SYS_STATUS, "voltage_battery", 11000, 10, [](const MavMessage& m, int i) {
        EXPECT_EQ(m.get("current_battery"), 300 + i);
        EXPECT_EQ(m.get("battery_remaining"), -1);
    });
    each(mav_id::SERVO_OUTPUT_RAW, "servo1_raw", 1000, 1, [](const MavMessage& m, int i) {
        for (int k = 0; k < 8; ++k) EXPECT_EQ(m.get(("servo" + std::to_string(k + 1) + "_raw").c_str()), 1000 + 10 * k + i);
    });
    each(mav_id::GPS_RAW_INT, "satellites_visible", 10, 1, [](const MavMessage& m, int i) {
        EXPECT_EQ(m.get("fix_type"), 3);
        EXPECT_EQ(m.get("lat"), 311234567 + i);
        EXPECT_EQ(m.get("lon"), 1214567890 - i);
        EXPECT_EQ(m.get("alt"), 100000 + 100 * i);
        EXPECT_EQ(m.get("cog"), 18000);
        EXPECT_EQ(m.get("vel"), 200);
    });
    each(mav_id::GLOBAL_POSITION_INT, "lat", 311234567, 1, [](const MavMessage& m, int i) {
        // The altitude the record held when the GPS report came: the
        // previous round's attitude report.
        EXPECT_EQ(m.get("relative_alt"), 500 * std::max(0, i - 1));
        EXPECT_EQ(m.get("hdg"), 18000);
        EXPECT_EQ(m.get("vx"), -200);  // due south
    });
}

TEST(MavlinkCli, AGroundStationReadsAndChangesThePidAndStartsACalibrationOnTheBoard) {
    SimProcess sim({});
    ASSERT_TRUE(sim.ok());
    TestGcs gcs;
    SimProcess mav(SimProcess::Command{}, {"mavlink", "--port", sim.path(), "--to", gcs.address()});
    ASSERT_TRUE(mav.ok()) << mav.stderrText();
    EXPECT_TRUE(has(mav.path(), "telemetry to " + gcs.address())) << mav.path();
    ASSERT_TRUE(gcs.waitFor(5000, [&] { return gcs.count(mav_id::HEARTBEAT) > 0 && gcs.count(mav_id::ATTITUDE) > 0; }));

    gcs.send(targeted(mav_id::PARAM_REQUEST_LIST));
    ASSERT_TRUE(gcs.waitFor(5000, [&] { return gcs.count(mav_id::PARAM_VALUE) >= 54; }));
    uint16_t defaults[54];
    sim::SimDevice::defaultPid(defaults);
    const auto list = gcs.of(mav_id::PARAM_VALUE);
    for (int i = 0; i < 54; ++i) {
        EXPECT_EQ(list[static_cast<size_t>(i)].message.text("param_id"), mavParamName(i));
        EXPECT_EQ(list[static_cast<size_t>(i)].message.get("param_value"), defaults[i]) << i;
    }

    // PID2_D: value index 5, in the board's first PID frame.
    const size_t before = gcs.count(mav_id::PARAM_VALUE);
    gcs.send(paramSet("PID2_D", 777));
    ASSERT_TRUE(gcs.waitFor(8000, [&] { return lastValue(gcs, "PID2_D", before) >= 0; }));
    EXPECT_EQ(lastValue(gcs, "PID2_D", before), 777);

    MavMessage cal = targeted(mav_id::COMMAND_LONG);
    cal.set("command", mav::kCmdPreflightCalibration).set("param1", 1);
    gcs.send(cal);
    ASSERT_TRUE(gcs.waitFor(5000, [&] { return gcs.count(mav_id::COMMAND_ACK) > 0; }));
    EXPECT_EQ(gcs.of(mav_id::COMMAND_ACK)[0].message.get("result"), mav::Accepted);
    EXPECT_TRUE(has(sim.waitForStderr("calibration: gyroscope", 5000), "calibration: gyroscope"));

    // A damaged list request is never answered; the read after it is. The
    // vehicle takes datagrams in order, so a list answered by mistake would
    // have come whole before the read's PID18_D, which is also its last.
    const size_t answered = gcs.count(mav_id::PARAM_VALUE);
    std::vector<uint8_t> damaged = targeted(mav_id::PARAM_REQUEST_LIST).frame(9, 255, 190);
    damaged[damaged.size() - 2] ^= 0x40;
    gcs.sendBytes(damaged);
    MavMessage read = targeted(mav_id::PARAM_REQUEST_READ);
    read.set("param_index", 53);
    gcs.send(read);
    ASSERT_TRUE(gcs.waitFor(5000, [&] { return lastValue(gcs, "PID18_D", answered) >= 0; }));
    EXPECT_EQ(gcs.count(mav_id::PARAM_VALUE), answered + 1);

    // Ctrl+C ends it cleanly, with its account.
    EXPECT_EQ(mav.stop(SIGINT), 0);
    EXPECT_TRUE(has(mav.stderrText(), "1 bad datagrams ignored")) << mav.stderrText();
    // The board holds the new value.
    const CliResult r = runOrq("pid read --port " + sim.path());
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream lines(r.out);
    std::string line;
    bool found = false;
    while (std::getline(lines, line))
        if (line.rfind("2 ", 0) == 0) found = has(line, " 777");
    EXPECT_TRUE(found) << r.out;
}

TEST(MavlinkCli, AWriteTheBoardNeverConfirmsIsAnsweredWithTheOldValueAndALostLinkEndsIt) {
    // Every reply of the board comes a second late: the PID reports are
    // still waited for, the write's confirmation no longer.
    SimProcess sim({"--ack-delay", "1000"});
    ASSERT_TRUE(sim.ok());
    TestGcs gcs;
    SimProcess mav(SimProcess::Command{}, {"mavlink", "--port", sim.path(), "--to", gcs.address(), "--attempt-ms", "40"});
    ASSERT_TRUE(mav.ok()) << mav.stderrText();
    ASSERT_TRUE(gcs.waitFor(5000, [&] { return gcs.count(mav_id::HEARTBEAT) > 0; }));
    uint16_t defaults[54];
    sim::SimDevice::defaultPid(defaults);
    gcs.send(paramSet("PID1_P", 4242));
    ASSERT_TRUE(gcs.waitFor(10000, [&] { return lastValue(gcs, "PID1_P") >= 0; }));
    EXPECT_EQ(lastValue(gcs, "PID1_P"), defaults[0]);
    EXPECT_TRUE(has(mav.waitForStderr("did not confirm", 2000), "did not confirm")) << mav.stderrText();

    sim.kill();
    EXPECT_EQ(mav.stop(0), 1);
    EXPECT_TRUE(has(mav.stderrText(), "was lost")) << mav.stderrText();
}

TEST(MavlinkCli, SecondsEndItWithItsAccount) {
    SimProcess sim({});
    ASSERT_TRUE(sim.ok());
    TestGcs gcs;
    const CliResult r = runOrq("mavlink --port " + sim.path() + " --to " + gcs.address() + " --seconds 1");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(has(r.err, "0 bad datagrams ignored")) << r.err;
    gcs.drain();
    EXPECT_GE(gcs.count(mav_id::HEARTBEAT), 1u);
    EXPECT_GE(gcs.count(mav_id::ATTITUDE), 1u);
    EXPECT_EQ(gcs.of(mav_id::HEARTBEAT)[0].sysid, mav::kDefaultSysId);
    EXPECT_EQ(gcs.of(mav_id::HEARTBEAT)[0].compid, mav::kCompAutopilot);
}

TEST(MavlinkCli, BadUsageAndLinksThatCannotOpenAreSaid) {
    struct Case {
        std::string args;
        int status;
        std::string said;
    };
    for (const Case& c : {Case{"mavlink", 2, "name a link (--port, --tcp, --udp) or a FILE"},
                          Case{"mavlink --port /dev/null --to nowhere", 2, "--to needs HOST:PORT"},
                          Case{"mavlink --port /dev/null --to 10.0.0.1", 2, "--to needs HOST:PORT"},
                          Case{"mavlink --port /dev/null --sysid 256", 2, "--sysid needs a system id from 1 to 255"},
                          Case{"mavlink --port /dev/null --seconds 0", 2, "--seconds needs"},
                          Case{"mavlink one.orqcap two.orqcap", 2, "unexpected"},
                          Case{"mavlink --port /dev/null", 1, "/dev/null is not a serial device"},
                          Case{"mavlink " + tempPath("no-such.orqcap"), 1, "orq mavlink:"}}) {
        const CliResult r = runOrq(c.args);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
        EXPECT_TRUE(has(r.err, c.said)) << c.args << "\n" << r.err;
    }
}
