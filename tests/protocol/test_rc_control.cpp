// Game controller to channel values, and ControlSet.INI.
#include <gtest/gtest.h>

#include "ini_file.h"
#include "rc_control.h"

using namespace orq;

namespace {
using Channels = std::array<uint16_t, kRcChannels>;
Channels centred() {
    Channels c;
    c.fill(1500);
    return c;
}
}  // namespace

TEST(RcControl, AxesThroughDeadBandLimitsAndReverse) {
    const RcMapping m;  // THR on Y reversed, YAW on X, ROL on Z, PIT on R reversed
    const struct {
        std::array<int, kRcAxes> axes;
        std::array<uint16_t, 4> want;  // THR YAW ROL PIT
    } cases[] = {
        {{1, -1, 0, 0, 0, 0}, {1500, 1500, 1500, 1500}},        // within the dead band
        {{2, -2, 0, 0, 0, 0}, {1502, 1502, 1500, 1500}},
        {{600, 0, -600, 0, 0, 0}, {1500, 2000, 1000, 1500}},    // limited to ±500
        {{0, -500, 0, 0, 0, 0}, {2000, 1500, 1500, 1500}},      // Y pushed forward raises THR
        {{0, 0, 0, 600, 0, 0}, {1500, 1500, 1500, 1000}},       // PIT reversed
    };
    for (const auto& c : cases) {
        RcButtons b;
        Channels ch = centred();
        updateRcChannels(m, c.axes, b, ch);
        EXPECT_EQ((std::array<uint16_t, 4>{ch[0], ch[1], ch[2], ch[3]}), c.want) << c.axes[0] << "," << c.axes[1];
    }
    // An axis choice outside the list reads 0; AUX channels in stick mode follow theirs.
    RcMapping s;
    s.axis[1] = -1;
    s.auxType[2] = 0;
    s.axis[6] = 4;
    RcButtons b;
    Channels ch = centred();
    updateRcChannels(s, {300, 0, 0, 0, -200, 0}, b, ch);
    EXPECT_EQ(ch[1], 1500);
    EXPECT_EQ(ch[6], 1300);
}

TEST(RcControl, AButtonPressStepsTheFirstAuxChannelOnItOnce) {
    const RcMapping m;  // every AUX in button mode on Button1
    RcButtons b;
    Channels ch = centred();
    ch[4] = 1000;
    const std::array<int, kRcAxes> still{};
    const uint16_t cycle[] = {1500, 2000, 1000, 1500};
    for (uint16_t want : cycle) {
        b.press(0);
        updateRcChannels(m, still, b, ch);
        EXPECT_EQ(ch[4], want);
        EXPECT_EQ(ch[5], 1500);  // AUX2 on the same button does not move
        // Held down: taken, so the next updates leave it.
        updateRcChannels(m, still, b, ch);
        EXPECT_EQ(ch[4], want);
        b.release(0);
    }
    // A channel dragged by hand continues the cycle from where it is.
    ch[4] = 1740;
    b.press(0);
    updateRcChannels(m, still, b, ch);
    EXPECT_EQ(ch[4], 2000);
}

TEST(RcControl, ControlSetIniDefaultsAndOrder) {
    IniFile empty;
    RcMapping m;
    m.axis[0] = 5;
    m.load(empty);
    EXPECT_EQ(m.axis, (std::array<int, 10>{1, 0, 2, 3, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(m.reverse, (std::array<bool, 10>{true, false, false, true, false, false, false, false, false, false}));
    EXPECT_EQ(m.auxType, (std::array<int, 6>{1, 1, 1, 1, 1, 1}));
    m.auxButton[5] = 19;
    m.reverse[2] = true;
    IniFile ini;
    m.save(ini);
    const std::string text = ini.text();
    const char* const order[] = {"[CONTROL]", "THR_JOY=1", "AUX6_JOY=0", "AUX1_BTN=0", "AUX6_BTN=19",
                                 "THR_F=1",   "ROL_F=1",   "AUX6_F=0",   "AUX1_TYPE=1", "AUX6_TYPE=1"};
    size_t at = 0;
    for (const char* k : order) {
        const size_t found = text.find(k, at);
        ASSERT_NE(found, std::string::npos) << k << "\n" << text;
        at = found;
    }
    RcMapping back;
    back.load(ini);
    EXPECT_EQ(back.auxButton[5], 19);
    EXPECT_TRUE(back.reverse[2]);
}
