// The flight-control page driven by SDL's virtual joystick through the real
// widgets, its frames read from a pseudo-terminal.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QSlider>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <SDL.h>

#include <fstream>

#include "flight_control_page.h"
#include "game_input.h"
#include "sim_process.h"
#include "page_alone.h"

using namespace orq;
using namespace orq::test;

namespace {

// A controller plugged in while the page runs, unplugged when done.
struct VirtualStick {
    int index = -1;
    SDL_Joystick* joy = nullptr;
    VirtualStick() {
        index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 20, 0);
        if (index >= 0) joy = SDL_JoystickOpen(index);
    }
    ~VirtualStick() { unplug(); }
    void unplug() {
        if (!joy) return;
        SDL_JoystickClose(joy);
        joy = nullptr;
        SDL_JoystickDetachVirtual(index);
    }
    void axis(int a, Sint16 v) { SDL_JoystickSetVirtualAxis(joy, a, v); }
    void button(int b, bool down) { SDL_JoystickSetVirtualButton(joy, b, down ? 1 : 0); }
};

struct Control : PageAlone<FlightControlPage> {
    Control() {
        page.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&page));
    }
    uint16_t ch(int c) const { return static_cast<uint16_t>(page.slider[c]->value()); }
    // One update, as the 20 ms timer makes it.
    void step() { page.update(); }
};

std::vector<int64_t> readTimes(const std::string& path) {
    std::ifstream in(path);
    std::vector<int64_t> t;
    for (int64_t v; in >> v;) t.push_back(v);
    return t;
}

}  // namespace

TEST(FlightControl, AStickPluggedInDrivesTheChannels) {
    Control c;
    ASSERT_TRUE(c.page.input().available());
    EXPECT_EQ(c.page.controller->text(), "摇杆：未连接");
    VirtualStick stick;
    ASSERT_TRUE(stick.joy) << SDL_GetError();
    c.step();
    EXPECT_TRUE(c.page.controller->text().startsWith("摇杆：")) << c.page.controller->text().toStdString();
    EXPECT_NE(c.page.controller->text(), "摇杆：未连接");

    const struct {
        Sint16 x, y;
        uint16_t yaw, thr;
    } cases[] = {
        {66, -66, 1500, 1500},         // ±1 after scaling: the dead band
        {32767, -32767, 2000, 2000},   // Y forward raises THR (reversed by default)
        {-32768, 32767, 1000, 1000},
        {6554, 0, 1600, 1500},
    };
    for (const auto& k : cases) {
        stick.axis(0, k.x);
        stick.axis(1, k.y);
        c.step();
        EXPECT_EQ(c.ch(1), k.yaw) << k.x;
        EXPECT_EQ(c.ch(0), k.thr) << k.y;
    }
    // Unplugged with the sticks pushed: the stick channels go back to the
    // centre, they never stay where they were.
    stick.unplug();
    c.step();
    EXPECT_EQ(c.ch(0), 1500);
    EXPECT_EQ(c.ch(1), 1500);
    EXPECT_EQ(c.page.controller->text(), "摇杆：未连接");
}

TEST(FlightControl, ButtonsAndTheKeyboardCycleTheFirstAuxChannelOnThem) {
    Control c;
    VirtualStick stick;
    ASSERT_TRUE(stick.joy);
    c.step();
    c.page.slider[4]->setValue(1000);
    const uint16_t cycle[] = {1500, 2000, 1000};
    for (uint16_t want : cycle) {
        stick.button(0, true);
        c.step();
        c.step();  // held: one press, one step
        stick.button(0, false);
        c.step();
        EXPECT_EQ(c.ch(4), want);
        EXPECT_EQ(c.ch(5), 1500);
    }
    // Z through the window, as a user types it (down for longer than a tick).
    QTest::keyPress(c.page.windowHandle(), Qt::Key_Z);
    c.step();
    QTest::keyRelease(c.page.windowHandle(), Qt::Key_Z);
    c.step();
    EXPECT_EQ(c.ch(4), 1500);
    // Button2 on AUX3, pressed with Enter.
    c.page.button[2]->setCurrentIndex(1);
    QTest::keyPress(c.page.windowHandle(), Qt::Key_Return);
    c.step();
    QTest::keyRelease(c.page.windowHandle(), Qt::Key_Return);
    EXPECT_EQ(c.ch(6), 2000);
}

TEST(FlightControl, FramesReachTheBoardOnlyWhileTheSwitchIsOn) {
    Control c;
    const std::string log = c.file("rc.log").toStdString();
    SimProcess sim({"--rc-log", log});
    LinkSettings s;
    s.port = QString::fromStdString(sim.path());
    ASSERT_TRUE(link(c.station).open(s));
    c.page.slider[4]->setValue(2000);
    c.page.mode[3]->button(0)->setChecked(true);  // AUX4 follows its stick (X, centred)
    waitTicks(c.station, 6);
    EXPECT_TRUE(readTimes(log).empty());  // nothing before the switch
    c.station.setFlightControl(true);
    EXPECT_TRUE(c.page.timer.isActive());
    // The board reports back the sticks it got.
    ASSERT_TRUE(waitFor(3000, [&] {
        const FlightRecord& r = c.station.record();
        return r.RC_THROT == 1500 && r.RC_AUX1 == 2000 && r.RC_AUX4 == 1500;
    }));
    waitTicks(c.station, 6);
    c.station.setFlightControl(false);
    EXPECT_FALSE(c.page.timer.isActive());
    waitTicks(c.station, 2);
    const size_t sent = readTimes(log).size();
    EXPECT_GT(sent, 5u);
    waitTicks(c.station, 6);
    EXPECT_EQ(readTimes(log).size(), sent);
}

// Plugged in while the page is shown and flight control is off: the
// controller is named and its sticks move the sliders, and nothing goes to
// the board.
TEST(FlightControl, AStickIsNoticedWhileThePageIsShownAndTheSwitchIsOff) {
    Control c;
    FakeHidPort* hid = openFakeHid(c.station);
    ASSERT_TRUE(hid);
    ASSERT_FALSE(c.station.flightControl());
    VirtualStick stick;
    ASSERT_TRUE(stick.joy) << SDL_GetError();
    EXPECT_TRUE(waitFor(2000, [&] { return c.page.controller->text() != "摇杆：未连接"; }));
    stick.axis(0, 32767);
    EXPECT_TRUE(waitFor(2000, [&] { return c.ch(1) == 2000; }));
    EXPECT_TRUE(hid->written.empty());
}
