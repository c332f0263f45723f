// Command frame builders, hex text, CRC and firmware files.
#include <gtest/gtest.h>

#include "firmware.h"
#include "frames.h"
#include "helpers.h"
#include "pid_table.h"

using namespace orq;
using namespace orq::test;

// Each case pairs a builder's output with the frame written out byte by byte: AA AF, a code, the
// payload length, the payload, then the low byte of the sum of all bytes before it. For acc
// calibration that sum is 0xAA+0xAF+1+1+1 = 0x15C, so the last byte is 0x5C.
TEST(Commands, ByteExamples) {
    struct Case {
        const char* what;
        Bytes got;
        Bytes want;
    };
    const std::vector<Case> cases = {
        {"acc calibration", buildCmd1(cmd1::ACC_CAL), {0xAA, 0xAF, 0x01, 0x01, 0x01, 0x5C}},
        {"read PID", buildCmd2(cmd2::READ_PID), {0xAA, 0xAF, 0x02, 0x01, 0x01, 0x5D}},
        {"enter bootloader", buildIapEnter(), {0xAA, 0xAF, 0xF0, 0x02, 0xFF, 0xFA, 0x44}},
        {"erase", buildIapErase(), {0xAA, 0xAF, 0xF0, 0x02, 0x00, 0x00, 0x4B}},
        {"end frame", buildIapEnd(74565, 6699),
         {0xAA, 0xAF, 0xF0, 0x08, 0xFF, 0xFB, 0x00, 0x01, 0x23, 0x45, 0x1A, 0x2B, 0x00}},
        {"baro", buildCmd1(cmd1::BARO_CAL), {0xAA, 0xAF, 0x01, 0x01, 0x05, 0x60}},
        {"compass", buildCmd1(cmd1::MAG_CAL), {0xAA, 0xAF, 0x01, 0x01, 0x04, 0x5F}},
    };
    // Each case is copied because cases is const and the next line may rewrite the last byte of
    // want.
    for (auto c : cases) {
        // A want ending in 0x00 leaves its sum to frameSum over every byte before it. In the end
        // frame, 74565 = 0x012345 appears as 00 01 23 45 and 6699 = 0x1A2B as 1A 2B, both
        // big-endian.
        if (c.want.back() == 0x00) c.want.back() = frameSum(c.want.data(), c.want.size() - 1);
        EXPECT_EQ(c.got, c.want) << c.what;
    }
}

TEST(Commands, EveryFrameEndsWithItsSum) {
    std::array<std::array<int32_t, 3>, 18> pid{};
    const uint8_t img[5] = {1, 2, 3, 4, 5};
    const std::vector<Bytes> frames = {
        buildCmd2(cmd2::READ_VERSION), buildRcData({1000, 1500, 2000, 1500, 1, 2, 3, 4, 5, 6}),
        buildPidFrame(6, pid), buildCameraFrame({true, 100, 200, false, 3, 4, true, 500}),
        buildFirmwareData(7, img, 5)};
    for (const auto& f : frames) {
        ASSERT_GE(f.size(), 5u);
        EXPECT_EQ(f[0], 0xAA);
        EXPECT_EQ(f[1], 0xAF);
        // A frame is four header bytes, f[3] payload bytes and one sum byte, so the 10 RC values
        // make 20 payload bytes and a 25-byte frame.
        EXPECT_EQ(f[3] + 5u, f.size());
        EXPECT_EQ(f.back(), frameSum(f.data(), f.size() - 1));
    }
    EXPECT_EQ(frames[1].size(), 25u);
    EXPECT_EQ(frames[3].size(), 18u);
    // The 7 passed to buildFirmwareData opens its payload as the big-endian pair 00 07.
    EXPECT_EQ(frames[4][4], 0x00);
    EXPECT_EQ(frames[4][5], 0x07);
}

TEST(Commands, PidFrameLayout) {
    std::array<std::array<int32_t, 3>, 18> pid;
    // Every group not under test holds 65535, so a value taken from the wrong group would show up
    // as FF FF where 256 or 1 is expected.
    for (auto& g : pid) g = {65535, 65535, 65535};
    pid[3] = {256, 1, 0};       // group 4 = first group of frame 2
    pid[5] = {0, 0, 65535};     // group 6 = last group of frame 2
    const Bytes f = buildPidFrame(2, pid);
    // Three groups of three two-byte values make 18 payload bytes and 23 bytes in all.
    ASSERT_EQ(f.size(), 23u);
    EXPECT_EQ(f[2], 0x11);
    EXPECT_EQ(f[3], 18);
    const Bytes payload(f.begin() + 4, f.end() - 1);
    // Values are big-endian: 256 is 01 00, 1 is 00 01 and 65535 is FF FF.
    const Bytes want = {0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                        0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF};
    EXPECT_EQ(payload, want);
}

TEST(Commands, HexTextToBytes) {
    struct Case {
        const char* text;
        std::string bytes;
    };
    // Hex digits pair up into bytes and any other character ends a group. A group of one digit is
    // one byte ("123" gives 12 03), case does not matter, and text with no hex digit gives
    // nothing.
    const std::vector<Case> cases = {
        {"1 2 3", std::string("\x01\x02\x03", 3)},
        {"123", std::string("\x12\x03", 2)},
        {"ABC", std::string("\xAB\x0C", 2)},
        {"AA AF 05", "\xAA\xAF\x05"},
        {"AAAF05", "\xAA\xAF\x05"},
        {"A,B", std::string("\x0A\x0B", 2)},
        {"aa:0f", std::string("\xAA\x0F", 2)},
        {"xyz", ""},
        {"", ""},
        {"  f", "\x0F"},
    };
    for (const auto& c : cases) EXPECT_EQ(HexTextToBytes(c.text), c.bytes) << c.text;
}

TEST(Commands, Crc16Arc) {
    const std::string check = "123456789";
    // 0xBB3D is the standard CRC-16/ARC check value for "123456789"; an empty input returns 0.
    EXPECT_EQ(crc16Arc(reinterpret_cast<const uint8_t*>(check.data()), check.size()), 0xBB3D);
    EXPECT_EQ(crc16Arc(nullptr, 0), 0);
    // Incremental use gives the same result.
    const uint16_t part = crc16Arc(reinterpret_cast<const uint8_t*>(check.data()), 4);
    // The third argument continues from a CRC already taken over the first four bytes.
    EXPECT_EQ(crc16Arc(reinterpret_cast<const uint8_t*>(check.data()) + 4, 5, part), 0xBB3D);
}

TEST(Firmware, HeaderAndPlainFiles) {
    // After the three-byte prefix, 4 is the hardware type, 01 90 = 400 reads as "4.00" and 01 2C =
    // 300 as "3.00". The data starts after the tenth byte, which is why the CRC covers file.data()
    // + 10.
    std::vector<uint8_t> file = {'O', 'R', 'Q', 0x04, 0x01, 0x90, 0x01, 0x2C, 0xEE, 0xEE};
    for (int i = 0; i < 1000; ++i) file.push_back(static_cast<uint8_t>(i * 7));
    FirmwareImage img;
    Fault err;
    ASSERT_TRUE(parseFirmware(file, &img, &err));
    EXPECT_TRUE(img.hasHeader);
    EXPECT_EQ(img.hwType, 4);
    EXPECT_EQ(versionText(img.hwVersion), "4.00");
    EXPECT_EQ(versionText(img.swVersion), "3.00");
    EXPECT_EQ(img.data.size(), 1000u);
    EXPECT_EQ(img.crc, crc16Arc(file.data() + 10, 1000));
    EXPECT_STREQ(hardwareName(img.hwType), "ORQZerava飞控");
    EXPECT_EQ(versionText(105), "1.05");

    // Without the prefix the whole file is data.
    const std::vector<uint8_t> plain = {1, 2, 3};
    ASSERT_TRUE(parseFirmware(plain, &img, &err));
    EXPECT_FALSE(img.hasHeader);
    EXPECT_EQ(img.data, plain);

    // These are refused: an empty file, the prefix alone, and a full ten-byte header with no data
    // after it.
    for (const auto& bad : {std::vector<uint8_t>{}, std::vector<uint8_t>{'O', 'R', 'Q'},
                            std::vector<uint8_t>{'O', 'R', 'Q', 1, 2, 3, 4, 5, 6, 7}}) {
        EXPECT_FALSE(parseFirmware(bad, &img, &err));
        EXPECT_FALSE(err.empty());
    }
}

TEST(Firmware, BytesPerFrame) {
    // First arguments 0 to 3 give fixed sizes. With 4, the second argument less 7 is used (100
    // gives 93, 260 gives 253), while 261 and 9 give 0, as does first argument 5.
    EXPECT_EQ(firmwareBytesPerFrame(0, 0), 25);
    EXPECT_EQ(firmwareBytesPerFrame(1, 0), 43);
    EXPECT_EQ(firmwareBytesPerFrame(2, 0), 43);
    EXPECT_EQ(firmwareBytesPerFrame(3, 0), 249);
    EXPECT_EQ(firmwareBytesPerFrame(4, 100), 93);
    EXPECT_EQ(firmwareBytesPerFrame(4, 260), 253);
    EXPECT_EQ(firmwareBytesPerFrame(4, 261), 0);
    EXPECT_EQ(firmwareBytesPerFrame(4, 9), 0);
    EXPECT_EQ(firmwareBytesPerFrame(5, 100), 0);
}

TEST(Tables, LayoutsAgreeWithThemselves) {
    size_t n = 0;
    const ReportLayout* all = reportLayouts(&n);
    // Each layout must be found again by its own code, and its fields, in order, must not overlap.
    // end is one past the previous field's last byte, so gaps are allowed, but the last field must
    // end exactly at length.
    for (size_t i = 0; i < n; ++i) {
        EXPECT_EQ(reportLayout(all[i].fn), &all[i]);
        int end = 0;
        for (int f = 0; f < all[i].fieldCount; ++f) {
            const auto& fl = all[i].fields[f];
            EXPECT_GE(fl.offset, end) << all[i].name << " " << fl.name;  // no overlap
            end = fl.offset + wireWidth(fl.wire);
        }
        EXPECT_EQ(end, all[i].length) << all[i].name;
    }
}

TEST(PidText, NamesRoundTripAndAMalformedLineIsNamed) {
    orq::PidValues v = orq::noPidValues();
    v[0] = {1500, 20, 300};
    v[7] = {0, 0, 0};
    std::string names[18];
    names[7] = "Alt hold";
    const bool all[6] = {true, true, true, true, true, true};
    // Values and names come back on the round trip; group 1 has values but no name and reads back
    // with an empty one.
    const std::string text = orq::formatPidText(v, all, names);
    orq::PidValues back{};
    std::string got[18], err;
    ASSERT_TRUE(orq::parsePidText(text, &back, &err, got)) << err;
    EXPECT_EQ(back, v);
    EXPECT_EQ(got[7], "Alt hold");
    EXPECT_EQ(got[0], "");

    // Files edited on another desktop; a plain comment names nothing.
    ASSERT_TRUE(orq::parsePidText("# gains\r\n# name: Roll\r\n1 1 2 3\r\n# spare\r\n2 4 5 6\r\n", &back, &err, got)) << err;
    EXPECT_EQ(got[0], "Roll");
    EXPECT_EQ(got[1], "");
    EXPECT_EQ(back[1], (std::array<int32_t, 3>{4, 5, 6}));

    const struct {
        const char* text;
        const char* line;
    } bad[] = {
        {"1 1 2 3\n19 1 2 3\n", "line 2"},
        {"\n\n1 1 2 -3\n", "line 3"},
        {"1 1 2 3 4\n", "line 1"},
        {"1 1 2\n", "line 1"},
    };
    // The bad texts hold a group past 18, a negative value, four values and two values. The error
    // starts with the line number, counting blank lines, and the output array keeps its earlier
    // values.
    for (const auto& b : bad) {
        orq::PidValues untouched = v;
        EXPECT_FALSE(orq::parsePidText(b.text, &untouched, &err, got)) << b.text;
        EXPECT_EQ(err.rfind(b.line, 0), 0u) << err;
        EXPECT_EQ(untouched, v);
    }
}
