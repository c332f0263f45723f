// Decoding of the fixed report frames into the record, the mailboxes and the
// listener calls.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "frames.h"
#include "helpers.h"
#include "pid_table.h"

using namespace orq;
using namespace orq::test;

// Describes one decode check: the frame to feed, a getter that picks one record field, and the
// scaled value that field should hold.
struct FieldCase {
    const char* what;
    Bytes frame;
    std::function<double(const FlightRecord&)> get;
    double expected;
};

// Values are big-endian. Signed 16-bit fields here are divided by 100, so FF 9C = -100 reads as
// -1.00 and 7F FF = 32767 as 327.67, while unsigned ones read FF FF as 655.35 and 80 00 as 327.68.
// GPS latitude and longitude are 32-bit and divided by 10^7 (07 5B CD 15 = 123456789 gives
// 12.3456789), and GPS altitude is divided by 10.
TEST(Decode, WireValuesAndScales) {
    const std::vector<FieldCase> cases = {
        {"roll FF 9C", report(fn::STATUS, {0xFF, 0x9C, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}),
         [](auto& r) { return r.ANGLE_X; }, -1.00},
        {"roll 7F FF", report(fn::STATUS, {0x7F, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}),
         [](auto& r) { return r.ANGLE_X; }, 327.67},
        {"ALT_USE int32", report(fn::STATUS, {0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x38, 1, 0}),
         [](auto& r) { return r.ALT_USE; }, -2.00},
        {"voltage 04 D2", report(fn::POWER, {0x04, 0xD2, 0, 0}), [](auto& r) { return r.PLANE_VOTAGE; }, 12.34},
        {"voltage FF FF unsigned", report(fn::POWER, {0xFF, 0xFF, 0, 0}), [](auto& r) { return r.PLANE_VOTAGE; },
         655.35},
        {"ALT_BAR FF FF FF 38", report(fn::SENSER2, {0xFF, 0xFF, 0xFF, 0x38, 0x80, 0x00}),
         [](auto& r) { return r.ALT_BAR; }, -2.00},
        {"ALT_CSB 80 00 unsigned", report(fn::SENSER2, {0xFF, 0xFF, 0xFF, 0x38, 0x80, 0x00}),
         [](auto& r) { return r.ALT_CSB; }, 327.68},
        {"GPS Lat 07 5B CD 15", report(fn::GPSDATA, {3, 12, 0x07, 0x5B, 0xCD, 0x15, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
         [](auto& r) { return r.Gps_Data.Lat; }, 12.3456789},
        {"GPS Lng negative", report(fn::GPSDATA, {3, 12, 0, 0, 0, 0, 0xF8, 0xA4, 0x32, 0xEB, 0, 0, 0, 0, 0, 0}),
         [](auto& r) { return r.Gps_Data.Lng; }, -12.3456789},
        {"GPS Alt /10 signed", report(fn::GPSDATA, {3, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xF6, 0, 0, 0, 0}),
         [](auto& r) { return r.Gps_Data.Alt; }, -1.0},
        {"SENSER MAG_Z sign-extended",
         report(fn::SENSER, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFE}),
         [](auto& r) { return r.MAG_Z; }, -2},
        {"RC AUX6 unsigned",
         report(fn::RCDATA, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF}),
         [](auto& r) { return r.RC_AUX6; }, 65535},
        {"MOTO 8 signed", report(fn::MOTO, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x00}),
         [](auto& r) { return r.MOTO_PWM_8; }, -32768},
        {"VER hardware 01 2C", report(fn::VER, {4, 0x01, 0x2C, 0, 0x96, 0x01, 0x90, 0, 5}),
         [](auto& r) { return r.VER_HARDWARE; }, 3.00},
        {"VER bootloader", report(fn::VER, {4, 0x01, 0x2C, 0, 0x96, 0x01, 0x90, 0, 5}),
         [](auto& r) { return r.VER_BOOTLOADER; }, 0.05},
        {"FLY MODEL first code at offset 0", report(fn::FLY_MODEL, {1, 2, 3, 4, 5, 6, 7, 8, 9}),
         [](auto& r) { return r.FLY_MODEL_AUX1_LOW; }, 1},
        {"FLY MODEL last code", report(fn::FLY_MODEL, {1, 2, 3, 4, 5, 6, 7, 8, 9}),
         [](auto& r) { return r.FLY_MODEL_AUX3_HIG; }, 9},
        {"payload beyond the layout ignored",
         report(fn::POWER, {0x04, 0xD2, 0x00, 0xFA, 0xEE, 0xEE}), [](auto& r) { return r.PLANE_CURRENT; }, 2.50},
    };
    // A fresh Receiver per case keeps earlier frames from leaking in; exactly one accepted frame
    // shows the framing and sum were right.
    for (const auto& c : cases) {
        Receiver rx;
        feed(rx, c.frame);
        ASSERT_EQ(rx.framesAccepted, 1u) << c.what;
        // Stored in single precision where the record field is Single.
        EXPECT_NEAR(c.get(rx.rec), c.expected, 1e-5 * std::max(1.0, std::fabs(c.expected))) << c.what;
    }
}

TEST(Decode, ArmedByteZeroOneOrUnchanged) {
    Receiver rx;
    auto status = [](uint8_t armed) { return report(fn::STATUS, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, armed}); };
    feed(rx, status(1));
    EXPECT_TRUE(rx.rec.FLY_ARMED);
    feed(rx, status(2));
    EXPECT_TRUE(rx.rec.FLY_ARMED);
    feed(rx, status(0));
    EXPECT_FALSE(rx.rec.FLY_ARMED);
    // Only 0 and 1 change the flag: 2 left it true after 1, and 7 leaves it false after 0. Byte
    // 10, which is 2 in every frame, still lands in FLY_MODEL.
    feed(rx, status(7));
    EXPECT_FALSE(rx.rec.FLY_ARMED);
    EXPECT_EQ(rx.rec.FLY_MODEL, 2);
}

TEST(Decode, ShortFramesTakeOnlyTheFieldsThatFitWhole) {
    Receiver rx;
    rx.rec.ANGLE_Y = 9;
    rx.rec.ANGLE_Z = 9;
    // LEN 3: roll fits, pitch only half: pitch and the rest keep their values.
    feed(rx, report(fn::STATUS, {0x00, 0x64, 0x12}));
    EXPECT_EQ(rx.framesAccepted, 1u);
    // 00 64 = 100 gives roll 1.0; the lone 0x12 is not half-stored into pitch.
    EXPECT_FLOAT_EQ(rx.rec.ANGLE_X, 1.0f);
    EXPECT_FLOAT_EQ(rx.rec.ANGLE_Y, 9.0f);
    EXPECT_FLOAT_EQ(rx.rec.ANGLE_Z, 9.0f);
    // A short frame of every kind is harmless.
    size_t n = 0;
    const ReportLayout* all = reportLayouts(&n);
    // Every layout is fed every length short of its full one, filled with FF, and none of these
    // frames may have a byte counted as bad.
    for (size_t i = 0; i < n; ++i)
        for (uint8_t len = 0; len < all[i].length; ++len) {
            Bytes p(len, 0xFF);
            feed(rx, buildReportFrame(all[i].fn, p.data(), p.size()));
        }
    EXPECT_EQ(rx.badBytes, 0u);
}

TEST(Decode, VersionAndPidReports) {
    Tap t;
    PidTable pid;
    std::vector<int> reports;
    pid.onReport = [&](int k) { reports.push_back(k); };
    t.rx.subscribe(&pid);
    t.feed(report(fn::VER, {9, 0x01, 0x2C, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(t.rx.rec.HARDWARE_TYPE, 9);
    EXPECT_EQ(t.count("version"), 1);
    EXPECT_STREQ(hardwareName(4), "ORQZerava飞控");
    EXPECT_EQ(hardwareName(6), nullptr);  // label left as it was

    // The device's raw unsigned values: 65535 and values above 32767 read
    // back as they were written.
    t.feed(report(0x12, {0x00, 0x64, 0xFF, 0xFF, 0x7F, 0xFF, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6}));
    // Report 0x12 holds groups 7 to 9 (indices 6 to 8), each as three big-endian values.
    EXPECT_EQ(pid.values[6], (std::array<int32_t, 3>{100, 65535, 32767}));
    EXPECT_EQ(pid.values[8], (std::array<int32_t, 3>{4, 5, 6}));
    EXPECT_EQ(pid.values[0][0], 65535);  // not reported yet
    // A short report fills what it holds.
    t.feed(report(0x10, {0x80, 0x00, 0x00}));
    EXPECT_EQ(pid.values[0], (std::array<int32_t, 3>{32768, 65535, 65535}));
    // onReport gets the report's number, 3 for code 0x12 and 1 for 0x10, in arrival order.
    EXPECT_EQ(reports, (std::vector<int>{3, 1}));
    EXPECT_EQ(pid.reportCount(), 2);
    // pid is destroyed before t, so it is taken off the receiver first.
    t.rx.unsubscribe(&pid);
}

TEST(Decode, MailboxesFillThenSignal) {
    Receiver rx;
    EXPECT_FALSE(rx.ack.Event_GetCheck.isSet());
    // The two bytes fill the two check mailboxes, and both hold their values by the time the event
    // reads as set.
    feed(rx, report(fn::CHECK, {0x10, 0x8A}));
    EXPECT_EQ(rx.ack.Data_Check_Get_Fream.load(), 0x10);
    EXPECT_EQ(rx.ack.Data_Check_Get.load(), 0x8A);
    EXPECT_TRUE(rx.ack.Event_GetCheck.isSet());  // stays set until a sender resets it
    feed(rx, report(fn::IAP_REPLY, {2, 0x55, 0x01, 0x02}));
    EXPECT_EQ(rx.ack.Data_IAPCommand.load(), 2);
    EXPECT_EQ(rx.ack.Data_IAPCommand_Data1.load(), 0x55);
    // 01 02 is read big-endian as 0x0102.
    EXPECT_EQ(rx.ack.Data_IAPCommand_Data2.load(), 0x0102);
    EXPECT_TRUE(rx.ack.Event_IAPCommand.isSet());

    // A reply too short to hold its fields acknowledges nothing.
    rx.ack.Event_GetCheck.reset();
    // One byte is too short for both fields, so nothing is stored and the event stays reset.
    feed(rx, report(fn::CHECK, {0x11}));
    EXPECT_FALSE(rx.ack.Event_GetCheck.isSet());
    EXPECT_EQ(rx.ack.Data_Check_Get_Fream.load(), 0x10);
}

TEST(Decode, WaveformStagingOrderAndCounter) {
    Tap t;
    const Bytes status = report(fn::STATUS, {0, 100, 0, 200, 0xFF, 0x9C, 0, 0, 0, 0, 1, 1});
    const Bytes senser = report(fn::SENSER, {0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8, 0, 9});
    t.feed(status);
    EXPECT_EQ(t.count("plot"), 0);  // waveform off: nothing staged
    EXPECT_EQ(t.wave.WAVE_XCNT, 0);
    t.wave.mode = WaveMode::Flight;
    t.log.clear();
    // The first frame after a start has the stamp 0 and is not plotted; the
    // next takes x = 1, so STATUS and SENSER interleave on the x axis.
    t.feed(concat({status, senser, status}));
    // The 57 bytes are two 17-byte STATUS frames (12 payload + 5) and one 23-byte SENSER frame.
    // SENSER at x = 1 plots its nine values on curves 0 to 8, and the second STATUS at x = 2 puts
    // 100, 200 and FF 9C, each divided by 100, on curves 9 to 11.
    const std::vector<std::string> expected = {
        "chunk 57", "frame 1 12", "frame 2 18", "plot 0 1 1", "plot 1 1 2", "plot 2 1 3", "plot 3 1 4",
        "plot 4 1 5", "plot 5 1 6", "plot 6 1 7", "plot 7 1 8", "plot 8 1 9",
        "frame 1 12", "plot 9 2 1", "plot 10 2 2", "plot 11 2 -1"};
    EXPECT_EQ(t.log, expected);
    EXPECT_EQ(t.wave.WAVE_XCNT, 3);
    t.log.clear();
    // From here on, curve 13 is scaled by 2.
    t.wave.WAVE_ZOOM[13] = 2;
    t.feed(concat({report(fn::MOTO, {0, 10, 0, 20, 0, 30, 0, 40, 0, 50, 0, 60, 0, 70, 0, 80}),
                   report(fn::SENSER2, {0, 0, 0, 100, 0, 50}),
                   report(fn::GPSDATA, {3, 12, 0x07, 0x5B, 0xCD, 0x15, 0xF8, 0xA4, 0x32, 0xEB, 0, 0, 0, 0, 0, 0})}));
    // MOTO at x = 3 puts its first four values on curves 16 to 19, SENSER2 at x = 4 puts 100/100
    // on curve 12, and GPS at x = 5 takes curves 14 and 15.
    EXPECT_EQ(t.count("plot 16 3 10"), 1);
    EXPECT_EQ(t.count("plot 19 3 40"), 1);
    EXPECT_EQ(t.count("plot 12 4 1"), 1);
    EXPECT_EQ(t.count("plot 13 4 1"), 1);  // 0.5 times its zoom factor 2
    // The position on the two curves nothing else feeds.
    EXPECT_EQ(t.count("plot 14 5 12.3456793"), 1);
    EXPECT_EQ(t.count("plot 15 5 -12.3456793"), 1);
    // The count is the 3 earlier frames plus MOTO, SENSER2 and GPS; the STATUS frame fed while the
    // waveform was off added nothing.
    EXPECT_EQ(t.wave.WAVE_XCNT, 6);

    // "关": frames change the record, not the waveform.
    t.wave.mode = WaveMode::Off;
    t.log.clear();
    t.feed(senser);
    EXPECT_EQ(t.count("plot"), 0);
    EXPECT_EQ(t.wave.WAVE_XCNT, 6);
    // "清除缓存": the count restarts and the next frame is not plotted.
    t.wave.mode = WaveMode::Flight;
    t.wave.clear();
    t.feed(senser);
    EXPECT_EQ(t.count("plot"), 0);
    // After the clear the count is 1, but that frame takes stamp 0, like the first frame after a
    // start.
    EXPECT_EQ(t.wave.WAVE_XCNT, 1);
}

TEST(Decode, CsvTriggerFollowsTheSelectedEvent) {
    const Bytes status = report(fn::STATUS, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1});
    const Bytes zeros(18, 0);
    const Bytes senser = buildReportFrame(fn::SENSER, zeros.data(), zeros.size());
    struct Case {
        bool enabled;
        int event;
        int rowsStatus;
        int rowsSenser;
    };
    // Events 30 and 32 write a row on STATUS, 21 and 29 on SENSER, and 0 and 20 on neither; a
    // disabled recorder writes none. The log is kept across both feeds, so the second count adds
    // to the first.
    for (Case c : {Case{true, 30, 1, 0}, Case{true, 32, 1, 0}, Case{true, 21, 0, 1}, Case{true, 29, 0, 1},
                   Case{true, 0, 0, 0}, Case{true, 20, 0, 0}, Case{false, 30, 0, 0}}) {
        Tap t;
        t.csv.enabled = c.enabled;
        t.csv.event = c.event;
        t.feed(status);
        EXPECT_EQ(t.count("csv"), c.rowsStatus) << c.event;
        t.feed(senser);
        EXPECT_EQ(t.count("csv"), c.rowsStatus + c.rowsSenser) << c.event;
    }
}

TEST(Decode, UnknownCodesAreAcceptedAndIgnored) {
    Receiver rx;
    // Codes 0x08, 0x16 (with an empty payload) and 0xEE pass the framing and are counted, but set
    // nothing and raise no data error.
    feed(rx, concat({report(0x08, {1, 2, 3}), report(0x16, {}), report(0xEE, {9})}));
    EXPECT_EQ(rx.framesAccepted, 3u);
    EXPECT_FALSE(rx.rec.DATA_ERROR);
}
