// The camera tool's messages, byte by byte, and the distance and bearing
// the station derives from a report.
#include <gtest/gtest.h>

#include <cmath>

#include "cam_messages.h"
#include "helpers.h"

using namespace orq;
using namespace orq::cam;

// Expected angles use this same k, and within 1e-4 they only agree with a conversion that uses the
// same constant. Bearing is measured clockwise from up the image (y falling): down gives 180,
// right 90, left 270, and up-left −45.
TEST(CamMessages, BearingAndDistance) {
    const double k = 180 / 3.1415;
    const struct {
        int x1, y1, x2, y2;
        double bearing, distance;
    } cases[] = {
        {100, 200, 100, 300, 180, 100},                          // straight down the image
        {100, 300, 100, 200, 0, 100},                            // straight up
        {100, 200, 150, 200, 90, 50},                            // right
        {100, 200, 50, 200, 270, 50},                            // left
        {100, 200, 150, 150, std::atan(1.0) * k, std::sqrt(5000.0)},         // up right: just above 45
        {100, 200, 150, 250, 180 - std::atan(1.0) * k, std::sqrt(5000.0)},   // down right
        {100, 200, 50, 250, std::atan(1.0) * k + 180, std::sqrt(5000.0)},    // down left
        {100, 200, 50, 150, -std::atan(1.0) * k, std::sqrt(5000.0)},         // up left: −90..0
        {100, 200, 100, 200, 0, 0},                              // one point
    };
    // Each case starts from a fresh Tracking, so no earlier report carries over.
    for (const auto& c : cases) {
        Tracking t;
        Report r;
        r.x1 = c.x1;
        r.y1 = c.y1;
        r.x2 = c.x2;
        r.y2 = c.y2;
        apply(t, r);
        EXPECT_NEAR(t.bearing, c.bearing, 1e-4) << c.x2 << "," << c.y2;
        EXPECT_NEAR(t.distance, c.distance, 1e-3) << c.x2 << "," << c.y2;
    }
    // 180/3.1415 is slightly larger than 180/π, so a 45° direction comes out just above 45.
    EXPECT_GT(bearing(100, 200, 150, 150), 45.0f);
}

TEST(CamMessages, StationMessagesAndTheToolsReport) {
    Target t1, t2;
    t1.limits = {1, 2, 3, 4, 5, 6};
    t1.edge = true;
    t2.limits = {10, 20, 30, 40, 50, 60};
    // After "ORQ:" and type 0x01 come the display, six limits of t1, t1's edge flag, six limits of
    // t2 and t2's edge flag.
    EXPECT_EQ(settingsMessage(2, t1, t2),
              (Bytes{'O', 'R', 'Q', ':', 0x01, 2, 1, 2, 3, 4, 5, 6, 1, 10, 20, 30, 40, 50, 60, 0}));
    // Width and height are big-endian 16-bit values: 1280 is 0x05 0x00 and 960 is 0x03 0xC0.
    EXPECT_EQ(cameraMessage(3, 1280, 960), (Bytes{'O', 'R', 'Q', ':', 0x02, 3, 0x05, 0x00, 0x03, 0xC0}));
    EXPECT_EQ(quitMessage(), (Bytes{'O', 'R', 'Q', ':', 0xFA, 1, 2, 3}));
    EXPECT_EQ(imageParamsMessage(), (Bytes{'O', 'R', 'Q', ':', 0xFB, 1, 2, 3}));
    // The tool reads them back.
    ToolCommand c;
    const Bytes s = settingsMessage(2, t1, t2);
    ASSERT_TRUE(parseStationMessage(s.data(), s.size(), &c));
    EXPECT_EQ(c.display, 2);
    EXPECT_EQ(c.t2.limits, t2.limits);
    EXPECT_TRUE(c.t1.edge);
    // The full settings message is 20 bytes long.
    EXPECT_FALSE(parseStationMessage(s.data(), 19, &c));  // one byte short

    Report r;
    r.found1 = true;
    r.x1 = 0x0102;
    r.y1 = 0x0304;
    r.x2 = 65535;
    r.y2 = 7;
    r.width = 640;
    r.height = 480;
    const Bytes rep = reportMessage(r);
    // Layout: type 1, found1, x1, y1, found2 (0), x2, y2, width and height, each coordinate
    // big-endian 16-bit; 640 is 0x02 0x80.
    EXPECT_EQ(rep, (Bytes{'O', 'R', 'Q', ':', 0x01, 1, 1, 2, 3, 4, 0, 0xFF, 0xFF, 0, 7, 0x02, 0x80, 0x01, 0xE0}));
    // 15 to 18 bytes: the targets count, the image size known before stays.
    Tracking t;
    t.width = 800;
    t.height = 600;
    // Every length from 15 to 18 ends before the width and height are whole. Such a report parses
    // with hasSize false, and apply keeps the earlier 800 x 600.
    for (size_t len : {15u, 16u, 17u, 18u}) {
        Report got;
        ASSERT_TRUE(parseReport(rep.data(), len, &got)) << len;
        EXPECT_FALSE(got.hasSize);
        apply(t, got);
        EXPECT_EQ(t.x1, 0x0102);
        EXPECT_EQ(t.width, 800);
        EXPECT_EQ(t.height, 600);
    }
    Report whole;
    ASSERT_TRUE(parseReport(rep.data(), rep.size(), &whole));
    apply(t, whole);
    EXPECT_EQ(t.width, 640);
    Report none;
    // At 14 bytes y2 is cut off, so the report is refused.
    EXPECT_FALSE(parseReport(rep.data(), 14, &none));
    Bytes wrongType = rep;
    // Byte 4 is the message type, and only 0x01 is taken as a report.
    wrongType[4] = 0x02;
    EXPECT_FALSE(parseReport(wrongType.data(), wrongType.size(), &none));
}

TEST(CamMessages, TheVisionFrame) {
    Tracking t;
    Report r;
    r.found1 = true;
    r.x1 = 100;
    r.y1 = 200;
    r.found2 = true;
    r.x2 = 130;
    r.y2 = 240;
    r.width = 640;
    r.height = 480;
    r.hasSize = true;
    apply(t, r);  // distance 50
    // Header 0xAA 0xAF, function 0x20, length 13, then per target a found flag and big-endian x
    // and y, then the valid flag and a 16-bit distance. The last byte is the sum of all preceding
    // bytes, kept to 8 bits. Here (30, 40) apart gives 50.
    EXPECT_EQ(buildCameraFrame(command(t)),
              (Bytes{0xAA, 0xAF, 0x20, 13, 1, 0, 100, 0, 200, 1, 0, 130, 0, 240, 1, 0, 50,
                     static_cast<uint8_t>(0xAA + 0xAF + 0x20 + 13 + 1 + 100 + 200 + 1 + 130 + 240 + 1 + 50)}));
    // Valid only when 0 < distance < width and < height.
    const struct {
        int y2;
        bool valid;
    } cases[] = {{0, false}, {479, true}, {480, false}};
    for (const auto& c : cases) {
        Report q = r;
        q.x1 = q.x2 = q.y1 = 0;
        q.y2 = c.y2;
        apply(t, q);
        EXPECT_EQ(command(t).distanceValid, c.valid) << c.y2;
    }
}

// Every field of what the tool reads is checked: a message it cannot act on
// is refused with the reason (before: 0 x 0 aborted orq-cam in OpenCV,
// 65535 x 65535 asked for a 12.9 GB image).
TEST(CamMessages, MessagesTheToolCannotActOnAreRefusedWithTheReason) {
    // Each message must be refused and its reason must contain the case's text.
    const struct {
        Bytes message;
        const char* why;
    } cases[] = {
        {cameraMessage(0, 0, 0), "an image of 0 x 0 pixels"},
        {cameraMessage(0, 65535, 65535), "an image of 65535 x 65535 pixels"},
        {cameraMessage(0, 640, 4097), "an image of 640 x 4097 pixels"},
        {cameraMessage(200, 640, 480), "camera 200"},
        {settingsMessage(7, Target{}, Target{}), "display 7"},
        {Bytes{'O', 'R', 'Q', ':', 0x02, 0, 2}, "7 bytes (10 expected)"},
        {Bytes{'O', 'R', 'Q', ':', 0x77, 0, 0, 0}, "unknown message type 119"},
        {Bytes{'X', 'Y', 'Z'}, "not a message of the station"},
    };
    for (const auto& c : cases) {
        ToolCommand cmd;
        std::string why;
        EXPECT_FALSE(parseStationMessage(c.message.data(), c.message.size(), &cmd, &why)) << c.why;
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
    // 16 x 4096 passes while 640 x 4097 is refused, so a height of 4096 is still accepted.
    for (const Bytes& good : {cameraMessage(3, 1280, 960), cameraMessage(0, 16, 4096)}) {
        ToolCommand cmd;
        EXPECT_TRUE(parseStationMessage(good.data(), good.size(), &cmd));
    }
}
