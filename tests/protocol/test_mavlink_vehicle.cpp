// The vehicle's MAVLink side, byte by byte: the messages' layouts against the
// lengths and CRC_EXTRA seeds MAVLink publishes, the telemetry a report
// becomes, and the answers to a ground station, on a clock the test moves.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <vector>

#include "../support/senser_frame.h"
#include "commands.h"
#include "frames.h"
#include "mavlink_messages.h"
#include "mavlink_vehicle.h"
#include "pid_table.h"
#include "receiver.h"

namespace orq {
namespace {

using test::putBig16;

// The vehicle's schema table has exactly these 18 ids, and each has the listed base length,
// extended length and CRC_EXTRA.
TEST(MavlinkMessages, LayoutsGiveThePublishedLengthsAndSeeds) {
    // id, MAVLink 1 length, length with extensions (0: none), CRC_EXTRA, as
    // the common set's generated headers publish them.
    struct Published {
        uint32_t id;
        int length, extended, crc;
    };
    const Published published[] = {
        {0, 9, 0, 50},     {1, 31, 43, 124},  {20, 20, 0, 214},  {21, 2, 0, 159},  {22, 25, 0, 220},
        {23, 23, 0, 168},  {24, 30, 52, 24},  {27, 26, 29, 144}, {30, 28, 0, 39},  {33, 28, 0, 104},
        {36, 21, 37, 222}, {43, 2, 3, 132},   {44, 4, 9, 221},   {65, 42, 0, 118}, {74, 20, 0, 20},
        {76, 33, 0, 152},  {77, 3, 10, 143},  {148, 60, 78, 178},
    };
    // With equal counts and every listed id found, a schema added to or dropped from the table
    // fails here.
    ASSERT_EQ(mavVehicleSchemas().size(), std::size(published));
    for (const Published& p : published) {
        const MavSchema* s = findMavSchema(p.id);
        ASSERT_NE(s, nullptr) << p.id;
        EXPECT_EQ(s->info().length, p.length) << s->name();
        EXPECT_EQ(s->info().extendedLength, p.extended) << s->name();
        EXPECT_EQ(s->info().crcExtra, p.crc) << s->name();
    }
    // The monitor's own constant for the heartbeat is the same message.
    EXPECT_EQ(mavSchema(0).info().crcExtra, kMavHeartbeat.crcExtra);
}

// set() names fields in any order, but the payload holds them in MAVLink wire order, larger types
// first.
TEST(MavlinkMessages, FieldsGoWhereTheWireOrderPutsThemAndComeBack) {
    MavMessage m(mavSchema(mav_id::PARAM_VALUE));
    m.setText("param_id", "PID18_D").set("param_value", 65535).set("param_type", 9).set("param_count", 54).set("param_index", 53);
    // Wire order: the float, the two uint16, then the chars, then the uint8.
    const uint8_t* p = m.payload();
    // param_count as little-endian uint16 at offset 4, right after the 4-byte float param_value.
    EXPECT_EQ(p[4] | p[5] << 8, 54);
    EXPECT_EQ(p[6] | p[7] << 8, 53);
    // param_id fills 16 bytes from offset 8, which puts the uint8 param_type at 24.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(p + 8), 7), "PID18_D");
    EXPECT_EQ(p[24], 9);
    // The first argument is the sequence number, checked as 7 after the round trip.
    const std::vector<uint8_t> f = m.frame(7, 1, 1);
    const MavDatagram d = parseMavDatagram(f.data(), f.size());
    ASSERT_TRUE(d.wellFormed);
    ASSERT_EQ(d.messages.size(), 1u);
    EXPECT_EQ(d.messages[0].seq, 7);
    EXPECT_EQ(d.messages[0].message.text("param_id"), "PID18_D");
    EXPECT_EQ(d.messages[0].message.get("param_value"), 65535.0);
    // Values beyond a field's type are held at its ends.
    MavMessage c(mavSchema(mav_id::RAW_IMU));
    // xacc and yacc are int16 and time_usec is unsigned, so out-of-range values are held at the
    // type's ends instead of wrapping.
    c.set("xacc", 40000).set("yacc", -40000).set("time_usec", -5);
    EXPECT_EQ(c.get("xacc"), 32767);
    EXPECT_EQ(c.get("yacc"), -32768);
    EXPECT_EQ(c.get("time_usec"), 0);
}

// A datagram counts only when it is whole CRC-checked frames back to back. One flaw anywhere
// refuses all of it, and two good frames give two messages.
TEST(MavlinkMessages, DatagramsThatAreNotWholeCheckedFramesAreRefusedWhole) {
    MavMessage hb(mavSchema(mav_id::HEARTBEAT));
    hb.set("type", 6);
    const std::vector<uint8_t> good = hb.frame(0, 255, 190);
    std::vector<uint8_t> two = good;
    two.insert(two.end(), good.begin(), good.end());
    EXPECT_EQ(parseMavDatagram(two.data(), two.size()).messages.size(), 2u);

    std::vector<uint8_t> badCrc = good;
    badCrc[badCrc.size() - 1] ^= 1;
    std::vector<uint8_t> cut(good.begin(), good.end() - 1);
    std::vector<uint8_t> junkAfter = good;
    junkAfter.push_back(0x00);
    std::vector<uint8_t> unknownFlag = good;
    // Byte 2 of a MAVLink 2 frame holds the incompatibility flags, and this value is not accepted.
    unknownFlag[2] = 0x02;
    // A frame sealed with another message's seed: a sender whose
    // definition differs.
    MavMessageInfo other = mavSchema(mav_id::HEARTBEAT).info();
    // The same layout sealed with another seed, so the CRC no longer matches the table's CRC_EXTRA
    // for HEARTBEAT.
    other.crcExtra ^= 0x5A;
    const std::vector<uint8_t> foreign = mavlinkFrame(2, 0, 255, 190, other, hb.payload(), other.length);
    for (const auto& bytes : {badCrc, cut, junkAfter, unknownFlag, foreign, std::vector<uint8_t>{}})
        EXPECT_FALSE(parseMavDatagram(bytes.data(), bytes.size()).wellFormed);

    // A message the table does not know is skipped, not refused: its CRC
    // cannot be checked here.
    const std::vector<uint8_t> flow = mavlinkFrame(2, 0, 1, 100, kMavOpticalFlow, nullptr, 0);
    // OPTICAL_FLOW is not in the vehicle's table. It counts in others and yields no message, and
    // the datagram stays well formed.
    const MavDatagram d = parseMavDatagram(flow.data(), flow.size());
    EXPECT_TRUE(d.wellFormed);
    EXPECT_EQ(d.others, 1);
    EXPECT_TRUE(d.messages.empty());
}

// Names go PIDn_P, PIDn_I, PIDn_D for groups 1..18, so index i is group i/3+1 and term i%3. For
// example, 53 gives group 18, term D.
TEST(MavlinkVehicle, ParameterNamesAreTheFiftyFourPidValues) {
    EXPECT_EQ(mavParamName(0), "PID1_P");
    EXPECT_EQ(mavParamName(53), "PID18_D");
    for (int i = 0; i < mav::kParamCount; ++i) EXPECT_EQ(mavParamIndex(mavParamName(i)), i);
    for (const char* bad : {"PID0_P", "PID19_P", "PID1_X", "PID1_PX", "pid1_p", "PID01_P", "", "PID1_"})
        EXPECT_EQ(mavParamIndex(bad), -1) << bad;
}

// A report for PID frame k (1..6), holding nine big-endian values, three groups of three terms.
// Its function code counts on from fn::PID1.
Bytes pidReport(int k, const uint16_t v[9]) {
    uint8_t p[18];
    for (int i = 0; i < 9; ++i) putBig16(p + 2 * i, v[i]);
    return buildReportFrame(static_cast<uint8_t>(fn::PID1 + k - 1), p, sizeof p);
}

// A vehicle on a receive path, with the board's side and the network
// played by the test.
struct Bench {
    // The vehicle reads this clock through the last constructor callback; tests move it by hand.
    double now = 100;
    Receiver rx;
    // Every byte string the vehicle asked to send to the board.
    std::vector<Bytes> toBoard;
    // A PID write handed to the board side. The completion callback is kept so the test decides
    // when the write ends and whether it was confirmed.
    struct Write {
        int k;
        PidValues values;
        std::function<void(bool)> done;
    };
    std::vector<Write> writes;
    // While true, the write callback returns false, like a link that cannot write now.
    bool busy = false;
    // Returned by the reachability callback; false stands for a replay with no board behind it.
    bool reachable = true;
    std::vector<std::string> log;
    // Every message the vehicle sent, paired with the peer it went to.
    std::vector<std::pair<MavReceived, MavPeer>> out;
    static constexpr uint32_t kLoopback = 0x7F000001;
    // The test speaks as this peer. Telemetry goes to port 14550, so replies and telemetry can be
    // told apart.
    MavPeer gcs{kLoopback, 14551};
    MavlinkVehicle v;

    // Board callbacks in order: send bytes, start a PID write, report a fault, say whether the
    // board is reachable. The datagram sender and the clock follow.
    Bench()
        : v(rx.rec,
            MavlinkVehicle::Board{[this](const Bytes& b) { toBoard.push_back(b); },
                                  [this](int k, const PidValues& values, std::function<void(bool)> done) {
                                      // A refused write records nothing, so the vehicle must
                                      // answer by itself.
                                      if (busy) return false;
                                      writes.push_back({k, values, std::move(done)});
                                      return true;
                                  },
                                  [this](const Fault& f) { log.push_back(f.text ? f.text : f.system); },
                                  [this] { return reachable; }},
            [this](const std::vector<uint8_t>& d, const MavPeer& to) {
                // Every outgoing datagram must parse; the ASSERT makes a malformed send fail the
                // test.
                const MavDatagram got = parseMavDatagram(d.data(), d.size());
                ASSERT_TRUE(got.wellFormed);
                for (const MavReceived& r : got.messages) out.push_back({r, to});
            },
            [this] { return now; }) {
        v.setTarget(MavPeer{kLoopback, 14550});
        // The subscription lets frames fed to rx reach the vehicle. The destructor drops it while
        // both are still alive.
        rx.subscribe(&v);
    }
    ~Bench() { rx.unsubscribe(&v); }
    void feed(const Bytes& b) { rx.DATA_ANL(b.data(), b.size()); }
    void ask(MavMessage m) {
        // Framed as system 255, component 190 would send it, and delivered as coming from gcs.
        const std::vector<uint8_t> f = m.frame(0, 255, 190);
        v.onDatagram(f.data(), f.size(), gcs);
    }
    // Messages with this id in the order sent, whatever peer they went to.
    std::vector<MavReceived> sent(uint32_t id) const {
        std::vector<MavReceived> r;
        for (const auto& o : out)
            if (o.first.message.schema().id() == id) r.push_back(o.first);
        return r;
    }
    // The value at frame k, position i is base + (k-1)*9 + i, so parameter index j reads base + j.
    void reportPid(uint16_t base) {
        for (int k = 1; k <= 6; ++k) {
            uint16_t v9[9];
            for (int i = 0; i < 9; ++i) v9[i] = static_cast<uint16_t>(base + (k - 1) * 9 + i);
            feed(pidReport(k, v9));
        }
    }
};

MavMessage paramSet(const char* name, double value) {
    MavMessage m(mavSchema(mav_id::PARAM_SET));
    // param_type 9 matches the type the vehicle uses in its PARAM_VALUE replies.
    m.set("target_system", 1).set("target_component", 1).setText("param_id", name).set("param_value", value).set("param_type", 9);
    return m;
}

// Board reports become MAVLink messages in MAVLink units. ATTITUDE is limited to about 50 a second
// however fast the board reports.
TEST(MavlinkVehicle, ReportsBecomeTelemetryAtMostFiftyASecondEach) {
    Bench b;
    uint8_t p[12] = {};
    putBig16(p, 3000);     // roll 30.00 degrees
    putBig16(p + 2, -1500);  // pitch -15.00
    putBig16(p + 4, 27000);  // yaw 270.00: -90 in MAVLink's -180..180
    p[10] = 7;               // flight mode
    p[11] = 1;               // armed
    // A single STATUS report yields ATTITUDE and VFR_HUD at once.
    b.feed(buildReportFrame(fn::STATUS, p, sizeof p));
    auto att = b.sent(mav_id::ATTITUDE);
    ASSERT_EQ(att.size(), 1u);
    EXPECT_FLOAT_EQ(static_cast<float>(att[0].message.get("roll")), static_cast<float>(30 * M_PI / 180));
    EXPECT_FLOAT_EQ(static_cast<float>(att[0].message.get("pitch")), static_cast<float>(-15 * M_PI / 180));
    EXPECT_FLOAT_EQ(static_cast<float>(att[0].message.get("yaw")), static_cast<float>(-90 * M_PI / 180));
    EXPECT_EQ(b.out.back().second, (MavPeer{Bench::kLoopback, 14550}));  // telemetry goes to the target
    // VFR_HUD keeps the heading in the 0..360 form, in whole degrees.
    EXPECT_EQ(b.sent(mav_id::VFR_HUD)[0].message.get("heading"), 270);

    uint8_t power[4];
    putBig16(power, 1168);  // 11.68 V
    putBig16(power + 2, 253);  // 2.53 A
    b.feed(buildReportFrame(fn::POWER, power, sizeof power));
    const MavMessage sys = b.sent(mav_id::SYS_STATUS)[0].message;
    // 1168 hundredths of a volt become 11680 mV; the current goes out unchanged.
    EXPECT_EQ(sys.get("voltage_battery"), 11680);
    EXPECT_EQ(sys.get("current_battery"), 253);
    // -1 because the report carries no remaining charge.
    EXPECT_EQ(sys.get("battery_remaining"), -1);

    b.feed(test::rcRoll(1700));
    const MavMessage rc = b.sent(mav_id::RC_CHANNELS).back().message;
    // Ten channels are reported; chan11 and later hold 65535, MAVLink's value for an unused
    // channel.
    EXPECT_EQ(rc.get("chancount"), 10);
    EXPECT_EQ(rc.get("chan3_raw"), 1700);
    EXPECT_EQ(rc.get("chan11_raw"), 65535);

    // No fix: no position.
    uint8_t gps[16] = {};
    gps[0] = 1;
    b.feed(buildReportFrame(fn::GPSDATA, gps, sizeof gps));
    EXPECT_TRUE(b.sent(mav_id::GPS_RAW_INT).empty());
    // Fix type 3 with 9 satellites now allows a position to be sent.
    gps[0] = 3;
    gps[1] = 9;
    const int32_t lat = 311234567, lon = 1214567890;
    // Each 32-bit coordinate goes as its high half, then its low half, each half big-endian.
    putBig16(gps + 2, lat >> 16);
    putBig16(gps + 4, lat);
    putBig16(gps + 6, lon >> 16);
    putBig16(gps + 8, lon);
    putBig16(gps + 10, 1234);  // 123.4 m
    putBig16(gps + 12, 900);   // course 90.0
    putBig16(gps + 14, 50);    // 5.0 m/s
    b.feed(buildReportFrame(fn::GPSDATA, gps, sizeof gps));
    const MavMessage raw = b.sent(mav_id::GPS_RAW_INT).at(0).message;
    EXPECT_EQ(raw.get("lat"), lat);
    EXPECT_EQ(raw.get("lon"), lon);
    // Altitude in tenths of a metre becomes millimetres: 1234 gives 123400.
    EXPECT_EQ(raw.get("alt"), 123400);
    // Course in tenths of a degree becomes centidegrees (900 gives 9000), and speed in tenths of
    // m/s becomes cm/s (50 gives 500).
    EXPECT_EQ(raw.get("cog"), 9000);
    EXPECT_EQ(raw.get("vel"), 500);
    EXPECT_EQ(raw.get("satellites_visible"), 9);
    const MavMessage pos = b.sent(mav_id::GLOBAL_POSITION_INT).at(0).message;
    EXPECT_EQ(pos.get("hdg"), 9000);
    // A course of 90 degrees is due east, so all the ground speed lands in vy.
    EXPECT_EQ(pos.get("vy"), 500);  // east
    EXPECT_EQ(pos.get("vx"), 0);

    // A board reporting 200 times a second: 50 a second go out.
    const size_t before = b.sent(mav_id::ATTITUDE).size();
    // 200 reports 5 ms apart cover one second on the test's clock.
    for (int i = 0; i < 200; ++i) {
        b.now += 0.005;
        b.feed(buildReportFrame(fn::STATUS, p, sizeof p));
    }
    const size_t n = b.sent(mav_id::ATTITUDE).size() - before;
    // One either side allows for where the limit's interval edges fall within that second.
    EXPECT_GE(n, 49u);
    EXPECT_LE(n, 51u);
}

// tick() sends a HEARTBEAT at most once a second. system_status is Critical before any report and
// after silence, Standby while disarmed and Active while armed, and base_mode gains the armed
// flag.
TEST(MavlinkVehicle, TheHeartbeatSaysArmedModeAndWhetherTheBoardIsHeard) {
    Bench b;
    auto last = [&] { return b.sent(mav_id::HEARTBEAT).back().message; };
    b.v.tick();
    EXPECT_EQ(last().get("system_status"), mav::Critical);  // nothing heard yet
    EXPECT_EQ(last().get("type"), mav::kTypeQuadrotor);
    EXPECT_EQ(last().get("mavlink_version"), 3);
    b.now += 0.5;
    b.feed(test::statusFrame(0, 0, false));
    b.v.tick();
    // Only 0.5 s since the first heartbeat, so tick() sends nothing.
    EXPECT_EQ(b.sent(mav_id::HEARTBEAT).size(), 1u);  // once a second
    b.now += 0.6;
    b.v.tick();
    // 0.6 s after a disarmed report, the board counts as heard, so the status is Standby.
    EXPECT_EQ(last().get("system_status"), mav::Standby);
    EXPECT_EQ(last().get("base_mode"), mav::kModeCustomEnabled);
    b.now += 1;
    b.feed(test::statusFrame(0, 0, true));
    b.v.tick();
    EXPECT_EQ(last().get("system_status"), mav::Active);
    EXPECT_EQ(last().get("base_mode"), mav::kModeCustomEnabled | mav::kModeSafetyArmed);
    b.now += 1.5;  // the board fell silent
    b.v.tick();
    EXPECT_EQ(last().get("system_status"), mav::Critical);
}

// A list request first asks the board for its PID values, and no PARAM_VALUE goes out until all
// six frames arrive. Then all 54 go out in index order.
TEST(MavlinkVehicle, TheParameterListWaitsForTheBoardsReportsThenHoldsAllFiftyFour) {
    Bench b;
    MavMessage list(mavSchema(mav_id::PARAM_REQUEST_LIST));
    list.set("target_system", 1).set("target_component", 1);
    b.ask(list);
    ASSERT_EQ(b.toBoard.size(), 1u);
    EXPECT_EQ(b.toBoard[0], buildCmd2(cmd2::READ_PID));
    EXPECT_TRUE(b.sent(mav_id::PARAM_VALUE).empty());
    b.reportPid(100);
    auto values = b.sent(mav_id::PARAM_VALUE);
    ASSERT_EQ(values.size(), 54u);
    for (int i = 0; i < 54; ++i) {
        const MavMessage& m = values[static_cast<size_t>(i)].message;
        EXPECT_EQ(m.text("param_id"), mavParamName(i));
        EXPECT_EQ(m.get("param_value"), 100 + i);
        EXPECT_EQ(m.get("param_index"), i);
        EXPECT_EQ(m.get("param_count"), 54);
        EXPECT_EQ(m.get("param_type"), 9);
    }
    EXPECT_EQ(b.out.back().second, b.gcs);  // replies go to whoever asked

    // By name and by index; another vehicle's request is not ours.
    MavMessage read(mavSchema(mav_id::PARAM_REQUEST_READ));
    read.set("target_system", 1).set("target_component", 1).setText("param_id", "PID2_I").set("param_index", -1);
    b.ask(read);
    // With param_index -1 the name decides; PID2_I is index 4, so its value is 100 + 4.
    EXPECT_EQ(b.sent(mav_id::PARAM_VALUE).back().message.get("param_value"), 104);
    // With an index given, the index wins over the name still set.
    read.set("param_index", 53);
    b.ask(read);
    EXPECT_EQ(b.sent(mav_id::PARAM_VALUE).back().message.text("param_id"), "PID18_D");
    read.set("target_system", 2);
    b.ask(read);
    // 54 + 2 sent; the request for system 2 is ignored.
    EXPECT_EQ(b.sent(mav_id::PARAM_VALUE).size(), 56u);
}

// Only frame 2 comes back. After a second the board is asked again; after another second the
// values that did arrive are sent and a fault is logged.
TEST(MavlinkVehicle, AListTheBoardNeverAnswersWholeIsAnsweredWithWhatCame) {
    Bench b;
    MavMessage list(mavSchema(mav_id::PARAM_REQUEST_LIST));
    b.ask(list);  // targets 0: any vehicle
    const uint16_t v9[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    b.feed(pidReport(2, v9));
    b.now += 1.1;
    b.v.tick();
    EXPECT_EQ(b.toBoard.size(), 2u);  // asked again after a second
    b.now += 1;
    b.v.tick();
    auto values = b.sent(mav_id::PARAM_VALUE);
    ASSERT_EQ(values.size(), 9u);
    // Frame 2 covers groups 4..6, so its first value is PID4_P at index 9.
    EXPECT_EQ(values[0].message.text("param_id"), "PID4_P");
    EXPECT_EQ(values[0].message.get("param_index"), 9);
    EXPECT_FALSE(b.log.empty());
}

// A set writes the whole PID frame that holds the parameter and answers only once the board
// confirms. One write runs at a time, and later sets queue behind it.
TEST(MavlinkVehicle, ASetWritesItsFrameAndAnswersWhatTheBoardConfirmed) {
    Bench b;
    b.reportPid(100);
    b.out.clear();
    b.toBoard.clear();
    // PID5_I is in frame 2 (groups 4..6), value index 13.
    b.ask(paramSet("PID5_I", 4321));
    b.ask(paramSet("PID1_P", 7));  // waits for the first write
    ASSERT_EQ(b.writes.size(), 1u);
    EXPECT_EQ(b.writes[0].k, 2);
    for (int g = 0; g < 18; ++g)
        for (int t = 0; t < 3; ++t) {
            // Frame 2 holds zero-based groups 3..5 with their reported values. Only group 4, term
            // 1 changes, and every group outside the frame carries kPidNoValue.
            const int32_t want = g == 4 && t == 1 ? 4321 : (g >= 3 && g < 6) ? 100 + g * 3 + t : kPidNoValue;
            EXPECT_EQ(b.writes[0].values[static_cast<size_t>(g)][static_cast<size_t>(t)], want) << g << " " << t;
        }
    EXPECT_TRUE(b.sent(mav_id::PARAM_VALUE).empty());
    // Confirmation sends the new value, and the queued set then starts.
    b.writes[0].done(true);
    auto values = b.sent(mav_id::PARAM_VALUE);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].message.text("param_id"), "PID5_I");
    EXPECT_EQ(values[0].message.get("param_value"), 4321);
    EXPECT_EQ(b.toBoard.back(), buildCmd2(cmd2::READ_PID));  // others read the board again
    // The queued one starts when the first is done; unconfirmed, the old
    // value is answered.
    ASSERT_EQ(b.writes.size(), 2u);
    EXPECT_EQ(b.writes[1].k, 1);
    b.writes[1].done(false);
    // Unconfirmed, so PID1_P answers with its reported 100.
    EXPECT_EQ(b.sent(mav_id::PARAM_VALUE).back().message.get("param_value"), 100);

    // Outside 0..65535, not whole, or an unknown name: nothing is written.
    const size_t writes = b.writes.size();
    for (double bad : {-1.0, 65536.0, 12.5, std::nan("")}) {
        b.ask(paramSet("PID3_D", bad));
        // PID3_D is index 8, so the refused set answers with the reported 108.
        EXPECT_EQ(b.sent(mav_id::PARAM_VALUE).back().message.get("param_value"), 108) << bad;
    }
    const size_t answered = b.sent(mav_id::PARAM_VALUE).size();
    b.ask(paramSet("PID19_P", 5));
    // An unknown name gets no answer at all.
    EXPECT_EQ(b.sent(mav_id::PARAM_VALUE).size(), answered);
    // A link that cannot write now: the old value at once.
    b.busy = true;
    b.ask(paramSet("PID3_D", 9));
    EXPECT_EQ(b.sent(mav_id::PARAM_VALUE).back().message.get("param_value"), 108);
    // The busy link refused the write, so nothing was recorded.
    EXPECT_EQ(b.writes.size(), writes);
}

// Calibration parameters become board commands, acknowledged to the asker. Commands not carried
// get Unsupported. While armed, or with no reachable board, calibration is TemporarilyRejected and
// nothing is sent.
TEST(MavlinkVehicle, CommandsAreCarriedToTheBoardOrAnsweredUnsupported) {
    Bench b;
    auto command = [](uint16_t cmd, std::map<int, double> params) {
        MavMessage m(mavSchema(mav_id::COMMAND_LONG));
        m.set("target_system", 1).set("target_component", 1).set("command", cmd);
        for (const auto& p : params) m.set(("param" + std::to_string(p.first)).c_str(), p.second);
        return m;
    };
    auto lastAck = [&] { return b.sent(mav_id::COMMAND_ACK).back().message; };
    // Two parameters set in one command give two board commands under one ACK: gyro first, then
    // accelerometer.
    b.ask(command(mav::kCmdPreflightCalibration, {{1, 1}, {5, 4}}));
    ASSERT_EQ(b.toBoard.size(), 2u);
    EXPECT_EQ(b.toBoard[0], buildCmd1(cmd1::GYRO_CAL));
    EXPECT_EQ(b.toBoard[1], buildCmd1(cmd1::ACC_CAL));
    EXPECT_EQ(lastAck().get("result"), mav::Accepted);
    EXPECT_EQ(lastAck().get("command"), mav::kCmdPreflightCalibration);
    // The ACK is addressed to the asker's system, 255.
    EXPECT_EQ(lastAck().get("target_system"), 255);
    b.ask(command(mav::kCmdPreflightCalibration, {{2, 1}}));
    EXPECT_EQ(b.toBoard.back(), buildCmd1(cmd1::MAG_CAL));
    b.ask(command(mav::kCmdPreflightCalibration, {{3, 1}}));
    EXPECT_EQ(b.toBoard.back(), buildCmd1(cmd1::BARO_CAL));
    b.ask(command(mav::kCmdPreflightCalibration, {{4, 1}}));  // the radio: not the board's
    EXPECT_EQ(lastAck().get("result"), mav::Unsupported);
    // Armed from here on, so calibration is refused.
    b.feed(test::statusFrame(0, 0, true));
    const size_t sent = b.toBoard.size();
    b.ask(command(mav::kCmdPreflightCalibration, {{1, 1}}));
    EXPECT_EQ(lastAck().get("result"), mav::TemporarilyRejected);
    EXPECT_EQ(b.toBoard.size(), sent);

    b.reachable = false;  // a replay: no board to take it
    b.ask(command(mav::kCmdPreflightCalibration, {{2, 1}}));
    EXPECT_EQ(lastAck().get("result"), mav::TemporarilyRejected);
    EXPECT_EQ(b.toBoard.size(), sent);
    EXPECT_NE(b.log.back().find("回放"), std::string::npos) << b.log.back();
    b.reachable = true;

    b.ask(command(400, {{1, 1}}));  // arm: not carried
    EXPECT_EQ(lastAck().get("result"), mav::Unsupported);
    EXPECT_EQ(lastAck().get("command"), 400);

    // The version: read from the board first.
    b.ask(command(mav::kCmdRequestMessage, {{1, 148}}));
    EXPECT_EQ(lastAck().get("result"), mav::Accepted);
    EXPECT_EQ(b.toBoard.back(), buildCmd2(cmd2::READ_VERSION));
    EXPECT_TRUE(b.sent(mav_id::AUTOPILOT_VERSION).empty());
    uint8_t ver[9] = {4, 0, 100, 0, 210, 1, 144, 0, 105};
    // The board's version report releases the waiting AUTOPILOT_VERSION.
    b.feed(buildReportFrame(fn::VER, ver, sizeof ver));
    auto version = b.sent(mav_id::AUTOPILOT_VERSION);
    ASSERT_EQ(version.size(), 1u);
    EXPECT_EQ(version[0].message.get("capabilities"), static_cast<double>(mav::kCapabilities));
    EXPECT_EQ(static_cast<uint32_t>(version[0].message.get("flight_sw_version")), (2u << 24) | (10u << 16) | 255u);
    EXPECT_EQ(version[0].message.get("board_version"), 100);
    b.ask(command(mav::kCmdRequestCapabilities, {{1, 1}}));
    // With the version now known, the capabilities request is answered without asking the board.
    EXPECT_EQ(b.sent(mav_id::AUTOPILOT_VERSION).size(), 2u);  // known now: at once

    MavMessage missions(mavSchema(mav_id::MISSION_REQUEST_LIST));
    missions.set("target_system", 1);
    b.ask(missions);
    // No missions are kept, so MISSION_COUNT answers 0.
    EXPECT_EQ(b.sent(mav_id::MISSION_COUNT).back().message.get("count"), 0);
}

// Datagrams that fail to parse raise badDatagrams() and get no reply. groundStations() counts the
// peers heard lately.
TEST(MavlinkVehicle, BadDatagramsAreCountedAndNeverAnswered) {
    Bench b;
    MavMessage list(mavSchema(mav_id::PARAM_REQUEST_LIST));
    std::vector<uint8_t> f = list.frame(0, 255, 190);
    f.back() ^= 0xFF;
    b.v.onDatagram(f.data(), f.size(), b.gcs);
    const uint8_t junk[] = {'h', 'e', 'l', 'l', 'o'};
    b.v.onDatagram(junk, sizeof junk, b.gcs);
    EXPECT_EQ(b.v.badDatagrams(), 2u);
    EXPECT_TRUE(b.out.empty());
    EXPECT_TRUE(b.toBoard.empty());
    EXPECT_EQ(b.v.groundStations(), 0);
    MavMessage hb(mavSchema(mav_id::HEARTBEAT));
    b.ask(hb);
    b.gcs.port = 14552;
    // Same address, another port: a second ground station.
    b.ask(hb);
    EXPECT_EQ(b.v.groundStations(), 2);
    // Six seconds of silence and neither counts any more.
    b.now += 6;
    EXPECT_EQ(b.v.groundStations(), 0);
}

}  // namespace
}  // namespace orq
