#include <cstdio>
#include <fstream>
#include <regex>
#include <set>

#include <gtest/gtest.h>

#include <QLocale>

#include "hid.h"
#include "link_status.h"

using namespace orq;

TEST(HidIdentify, MakersBoards) {
    struct Case {
        uint16_t vid, pid;
        const char *vidText, *pidText, *name;
    };
    for (const Case& c : {Case{0x0483, 0xA004, "0483", "A004", "ORQZerava飞控"},
                          Case{0x0483, 0xA001, "0483", "A001", "ORQMirelo四轴"},
                          Case{0x0483, 0xA010, "0483", "A010", "ORQ数传"},
                          Case{0x0483, 0xA005, "0483", "A005", "未知"},
                          Case{0x1234, 0xA004, "1234", "A004", "未知"},
                          Case{0x0483, 0x00ab, "0483", "00AB", "未知"}}) {
        const HidIdentity id = IdentifyHidDevice(c.vid, c.pid);
        EXPECT_EQ(id.vid.toStdString(), c.vidText);
        EXPECT_EQ(id.pid.toStdString(), c.pidText);
        EXPECT_EQ(id.hardwareName.toStdString(), c.name);
        EXPECT_EQ(id.recognised, std::string(c.name) != "未知");
    }
}

TEST(HidIdentify, SearchWrapsOnce) {
    const HidDeviceInfo board{"a", 0x0483, 0xA002, ""}, other{"b", 0x1111, 0x2222, ""};
    // Only the first is a board and the second is selected: tries the third,
    // then the first.
    EXPECT_EQ(searchHidDevices({board, other, other}, 1), 0);
    EXPECT_EQ(searchHidDevices({other, other, board}, 0), 2);
    EXPECT_EQ(searchHidDevices({other, board, other}, 2), 0);  // last selected: only device 0 is tried
    EXPECT_EQ(searchHidDevices({other, other}, 0), 0);         // none: device 0 stays selected
    EXPECT_EQ(searchHidDevices({}, -1), -1);
}

TEST(LinkStatus, LinkGlyphFollowsChunksPerHalfSecond) {
    // A timeline of 50 ms ticks over 6 s; a chunk arrives every `every` ticks.
    struct Case {
        int every;
        bool allGood;
    };
    for (const Case c : {Case{8, true}, Case{12, false}}) {  // 0.4 s and 0.6 s
        LinkCheck check(50);
        EXPECT_EQ(check.threshold(), 10);
        int LINK_STA = 0, judged = 0, good = 0;
        for (int t = 1; t <= 120; ++t) {
            if (t % c.every == 0) ++LINK_STA;
            if (const auto g = check.tick(LINK_STA)) {
                ++judged;
                good += *g;
                EXPECT_EQ(LINK_STA, 0);
            }
        }
        EXPECT_EQ(judged, 12);
        if (c.allGood) {
            EXPECT_EQ(good, 12);
        } else {
            EXPECT_GT(good, 0);
            EXPECT_LT(good, 12);  // windows that received nothing fall back
        }
    }
}

// The installed udev rules give the user at the seat every board the
// station recognises, and no other HID device.
TEST(HidIdentify, TheUdevRulesOpenExactlyTheMakersBoards) {
    std::ifstream in(ORQ_SOURCE_DIR "/resources/linux/70-orq-station.rules");
    ASSERT_TRUE(in) << "no rules file";
    std::set<std::pair<std::string, std::string>> rules, table;
    const std::regex hidraw(R"re(^SUBSYSTEM=="hidraw", ATTRS\{idVendor\}=="([0-9a-f]{4})", ATTRS\{idProduct\}=="([0-9a-f]{4})", TAG\+="uaccess"$)re");
    std::string line;
    std::smatch m;
    while (std::getline(in, line)) {
        if (line.find("hidraw") == std::string::npos || line[0] == '#') continue;
        ASSERT_TRUE(std::regex_match(line, m, hidraw)) << line;
        rules.insert({m[1], m[2]});
    }
    char vid[8], pid[8];
    for (const MakerHidBoard& b : kMakerHidBoards) {
        std::snprintf(vid, sizeof vid, "%04x", b.vid);
        std::snprintf(pid, sizeof pid, "%04x", b.pid);
        table.insert({vid, pid});
        EXPECT_TRUE(IdentifyHidDevice(b.vid, b.pid).recognised);
    }
    EXPECT_EQ(rules, table);
    EXPECT_FALSE(IdentifyHidDevice(0x0483, 0x5740).recognised);  // a serial port, not a board
}
