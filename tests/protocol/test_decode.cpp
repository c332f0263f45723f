// Decoding of the fixed report frames into the record, the mailboxes and the
// listener calls.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "frames.h"
#include "helpers.h"

using namespace orq;
using namespace orq::test;

struct FieldCase {
    const char* what;
    Bytes frame;
    std::function<double(const FlightRecord&)> get;
    double expected;
};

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
    EXPECT_FLOAT_EQ(rx.rec.ANGLE_X, 1.0f);
    EXPECT_FLOAT_EQ(rx.rec.ANGLE_Y, 9.0f);
    EXPECT_FLOAT_EQ(rx.rec.ANGLE_Z, 9.0f);
    // A short frame of every kind is harmless.
    size_t n = 0;
    const ReportLayout* all = reportLayouts(&n);
    for (size_t i = 0; i < n; ++i)
        for (uint8_t len = 0; len < all[i].length; ++len) {
            Bytes p(len, 0xFF);
            feed(rx, buildReportFrame(all[i].fn, p.data(), p.size()));
        }
    EXPECT_EQ(rx.badBytes, 0u);
}

TEST(Decode, VersionAndPidReportsGoToTheListener) {
    RecordingListener l;
    Receiver rx(&l);
    feed(rx, report(fn::VER, {9, 0x01, 0x2C, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(rx.rec.HARDWARE_TYPE, 9);
    EXPECT_EQ(l.count("version"), 1);
    EXPECT_STREQ(hardwareCaption(4), "硬件名称：ORQZerava飞控");
    EXPECT_EQ(hardwareCaption(6), nullptr);  // label left as it was

    feed(rx, report(0x12, {0x00, 0x64, 0xFF, 0xFF, 0x7F, 0xFF, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6}));
    EXPECT_EQ(l.log[l.log.size() - 2], "pid3 100 -1 32767 1 2 3 4 5 6");
    feed(rx, report(0x10, {0x00, 0x64, 0x00}));
    EXPECT_EQ(l.log[l.log.size() - 2], "pid1 100");
}

TEST(Decode, MailboxesFillThenSignal) {
    RecordingListener l;
    Receiver rx(&l);
    EXPECT_FALSE(rx.ack.Event_GetCheck.isSet());
    feed(rx, report(fn::CHECK, {0x10, 0x8A}));
    EXPECT_EQ(rx.ack.Data_Check_Get_Fream.load(), 0x10);
    EXPECT_EQ(rx.ack.Data_Check_Get.load(), 0x8A);
    EXPECT_TRUE(rx.ack.Event_GetCheck.isSet());  // stays set until a sender resets it
    feed(rx, report(fn::IAP_REPLY, {2, 0x55, 0x01, 0x02}));
    EXPECT_EQ(rx.ack.Data_IAPCommand.load(), 2);
    EXPECT_EQ(rx.ack.Data_IAPCommand_Data1.load(), 0x55);
    EXPECT_EQ(rx.ack.Data_IAPCommand_Data2.load(), 0x0102);
    EXPECT_TRUE(rx.ack.Event_IAPCommand.isSet());

    // A reply too short to hold its fields acknowledges nothing.
    rx.ack.Event_GetCheck.reset();
    feed(rx, report(fn::CHECK, {0x11}));
    EXPECT_FALSE(rx.ack.Event_GetCheck.isSet());
    EXPECT_EQ(rx.ack.Data_Check_Get_Fream.load(), 0x10);
}

TEST(Decode, WaveformStagingOrderAndCounter) {
    RecordingListener l;
    Receiver rx(&l);
    const Bytes status = report(fn::STATUS, {0, 100, 0, 200, 0xFF, 0x9C, 0, 0, 0, 0, 1, 1});
    const Bytes senser = report(fn::SENSER, {0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8, 0, 9});
    feed(rx, status);
    EXPECT_EQ(l.count("stage"), 0);  // waveform off: nothing staged
    rx.waveShowFlywave = true;
    l.log.clear();
    feed(rx, concat({status, senser}));
    const std::vector<std::string> expected = {
        "frame 1 12", "stage 9 1", "stage 10 2", "stage 11 -1", "advance", "flush",
        "frame 2 18", "stage 0 1", "stage 1 2", "stage 2 3", "stage 3 4", "stage 4 5", "stage 5 6",
        "stage 6 7",  "stage 7 8", "stage 8 9", "advance", "flush"};
    EXPECT_EQ(l.log, expected);
    l.log.clear();
    feed(rx, concat({report(fn::MOTO, {0, 10, 0, 20, 0, 30, 0, 40, 0, 50, 0, 60, 0, 70, 0, 80}),
                     report(fn::SENSER2, {0, 0, 0, 100, 0, 50}),
                     report(fn::GPSDATA, {3, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})}));
    EXPECT_EQ(l.count("stage 16 10"), 1);
    EXPECT_EQ(l.count("stage 19 40"), 1);
    EXPECT_EQ(l.count("stage 12 1"), 1);
    EXPECT_EQ(l.count("stage 13 0.5"), 1);
    EXPECT_EQ(l.count("advance"), 2);  // GPS stages nothing
    EXPECT_EQ(l.count("flush"), 3);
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
    for (Case c : {Case{true, 30, 1, 0}, Case{true, 32, 1, 0}, Case{true, 21, 0, 1}, Case{true, 29, 0, 1},
                   Case{true, 0, 0, 0}, Case{true, 20, 0, 0}, Case{false, 30, 0, 0}}) {
        RecordingListener l;
        Receiver rx(&l);
        rx.rec.CSV_WRITE_ENABLE = c.enabled;
        rx.csvWriteEvent = c.event;
        feed(rx, status);
        EXPECT_EQ(l.count("csv"), c.rowsStatus) << c.event;
        feed(rx, senser);
        EXPECT_EQ(l.count("csv"), c.rowsStatus + c.rowsSenser) << c.event;
    }
}

TEST(Decode, UnknownCodesAreAcceptedAndIgnored) {
    Receiver rx;
    feed(rx, concat({report(0x08, {1, 2, 3}), report(0x16, {}), report(0xEE, {9})}));
    EXPECT_EQ(rx.framesAccepted, 3u);
    EXPECT_FALSE(rx.rec.DATA_ERROR);
}
