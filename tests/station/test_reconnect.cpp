// The station's reconnect after a re-plug, with the simulator on real
// pseudo-terminals and device lists the test controls.
#include <QDir>

#include <gtest/gtest.h>

#include "frames.h"
#include "pid_table.h"
#include "sim_process.h"
#include "station_alone.h"

using namespace orq;
using namespace orq::test;

namespace {

PortIdentity usbPort(const std::string& path, const char* serial) {
    PortIdentity p;
    p.path = QString::fromStdString(path);
    p.usb = true;
    p.vendor = 0x1A86;
    p.product = 0x7523;
    p.serial = QString::fromLatin1(serial);
    return p;
}

}  // namespace

// The lost adapter is known by its USB identity: another adapter of the
// same kind is not taken; the same one under a new name is.
TEST(StationLinks, ReconnectFollowsTheAdapterNotTheName) {
    DataDir dir;
    Station st;
    SimProcess first({});
    SimProcess other({});
    SimProcess again({});
    ASSERT_TRUE(first.ok() && other.ok() && again.ok());
    std::vector<PortIdentity> listed = {usbPort(first.path(), "A1")};
    st.enumeratePorts = [&] { return listed; };
    std::vector<QString> log;
    QObject::connect(&st, &Station::logLine, [&](const QString& l) { log.push_back(l); });
    ASSERT_TRUE(openCom(st, first.path()));

    listed.clear();
    first.kill();
    ASSERT_TRUE(waitFor(3000, [&] { return !link(st).Link_OK; }));
    EXPECT_TRUE(st.waitingForDevice());
    // An adapter of the same make with another serial number.
    listed = {usbPort(other.path(), "B2")};
    waitTicks(st, 30);  // the lost adapter is looked for once a second
    EXPECT_FALSE(link(st).Link_OK);
    // The lost one, back under another name.
    listed.push_back(usbPort(again.path(), "A1"));
    ASSERT_TRUE(waitFor(3000, [&] { return link(st).Link_OK.load(); }));
    EXPECT_EQ(link(st).openedSettings().port.toStdString(), again.path());
    EXPECT_EQ(st.linkSettings().port.toStdString(), again.path());
    EXPECT_FALSE(st.waitingForDevice());
    ASSERT_TRUE(waitFor(2000, [&] { return rx(st).framesAccepted > 0; }));
    int lost = 0, back = 0;
    for (const QString& l : log) {
        lost += l.contains("连接已断开") ? 1 : 0;
        back += l.contains("已重新连接：" + QString::fromStdString(again.path())) ? 1 : 0;
    }
    EXPECT_EQ(lost, 1);
    EXPECT_EQ(back, 1);
}

// A pseudo-terminal has no identity: the simulator makes a new one under
// the same link path, as a re-plugged adapter under its old name. The
// user's own press, the switch, and the time limit each end the wait.
TEST(StationLinks, APtyRecreatedUnderItsPathIsReopened) {
    DataDir dir;
    Station st;
    st.enumeratePorts = [] { return std::vector<PortIdentity>{}; };
    const std::string boardPath = dir.file("board").toStdString();
    auto sim = std::make_unique<SimProcess>(std::vector<std::string>{"--pty-link", boardPath});
    ASSERT_TRUE(sim->ok());
    ASSERT_EQ(sim->path(), boardPath);
    ASSERT_TRUE(openCom(st, boardPath));
    sim->kill();
    ASSERT_TRUE(waitFor(3000, [&] { return !link(st).Link_OK; }));
    ASSERT_TRUE(st.waitingForDevice());
    waitTicks(st, 6);
    sim = std::make_unique<SimProcess>(std::vector<std::string>{"--pty-link", boardPath});
    ASSERT_TRUE(waitFor(3000, [&] { return link(st).Link_OK.load(); }));
    const uint64_t before = rx(st).framesAccepted;
    EXPECT_TRUE(waitFor(2000, [&] { return rx(st).framesAccepted > before; }));

    // The link button closes it for good.
    QString err;
    st.toggleLink(&err);
    sim->kill();
    sim = std::make_unique<SimProcess>(std::vector<std::string>{"--pty-link", boardPath});
    waitTicks(st, 26);
    EXPECT_FALSE(link(st).Link_OK);
    EXPECT_FALSE(st.waitingForDevice());

    // Switched off: a loss is only a loss.
    ASSERT_TRUE(openCom(st, boardPath));
    st.setAutoReconnect(false);
    sim->kill();
    ASSERT_TRUE(waitFor(3000, [&] { return !link(st).Link_OK; }));
    EXPECT_FALSE(st.waitingForDevice());

    // On again, with a short window that runs out before the board returns.
    st.setAutoReconnect(true);
    st.reconnectWindowMs = 500;
    sim = std::make_unique<SimProcess>(std::vector<std::string>{"--pty-link", boardPath});
    ASSERT_TRUE(openCom(st, boardPath));
    sim->kill();
    ASSERT_TRUE(waitFor(3000, [&] { return st.waitingForDevice(); }));
    ASSERT_TRUE(waitFor(3000, [&] { return !st.waitingForDevice(); }));
    sim = std::make_unique<SimProcess>(std::vector<std::string>{"--pty-link", boardPath});
    waitTicks(st, 26);
    EXPECT_FALSE(link(st).Link_OK);
}

// A HID device that goes away closes the link; the same VID and PID coming
// back is opened again.
TEST(StationLinks, AHidDeviceIsReopenedByVidAndPid) {
    DataDir dir;
    Station st;
    std::vector<FakeHidPort*> made;
    link(st).hidFactory = [&](const std::string&) {
        auto p = std::make_unique<FakeHidPort>();
        made.push_back(p.get());
        return std::unique_ptr<HidPort>(std::move(p));
    };
    std::vector<HidDeviceInfo> listed;
    st.enumerateHid = [&] { return listed; };
    LinkSettings s;
    s.kind = QStringLiteral("USB_HID");
    s.hidPath = "/dev/hidraw3";
    s.hidVid = QStringLiteral("0483");
    s.hidPid = QStringLiteral("5750");
    st.setLinkSettings(s);
    QString err;
    ASSERT_TRUE(st.toggleLink(&err)) << err.toStdString();
    ASSERT_EQ(made.size(), 1u);
    emit made[0]->removed();
    ASSERT_TRUE(waitFor(1000, [&] { return !link(st).Link_OK; }));
    EXPECT_TRUE(st.waitingForDevice());
    listed = {{"/dev/hidraw9", 0x0483, 0x5751, "other"}};
    waitTicks(st, 24);
    EXPECT_FALSE(link(st).Link_OK);
    listed.push_back({"/dev/hidraw7", 0x0483, 0x5750, "ORQ"});
    ASSERT_TRUE(waitFor(2500, [&] { return link(st).Link_OK.load(); }));
    EXPECT_EQ(link(st).openedSettings().hidPath, "/dev/hidraw7");
    EXPECT_EQ(made.size(), 2u);
}

// A bare pseudo-terminal's number may be another program's by the time one
// of that number appears: such a link is not reopened (before: the station
// reopened /dev/pts/0, by then another program's, and wrote PID frames
// into it).
TEST(StationLinks, ABarePtyNumberIsNeverReopened) {
    DataDir dir;
    Station st;
    st.enumeratePorts = [] { return std::vector<PortIdentity>{}; };
    QStringList log;
    QObject::connect(&st, &Station::logLine, [&](const QString& l) { log << l; });
    auto sim = std::make_unique<SimProcess>(std::vector<std::string>{});
    ASSERT_TRUE(sim->ok());
    const std::string bare = sim->path();
    ASSERT_EQ(bare.rfind("/dev/pts/", 0), 0u);
    ASSERT_TRUE(openCom(st, bare));
    sim->kill();
    ASSERT_TRUE(waitFor(3000, [&] { return !link(st).Link_OK; }));
    EXPECT_FALSE(st.waitingForDevice());
    EXPECT_TRUE(log.join('|').contains("不自动重连")) << log.join('|').toStdString();
    // Whatever takes a terminal now, the station stays closed.
    sim = std::make_unique<SimProcess>(std::vector<std::string>{});
    waitTicks(st, 30);
    EXPECT_FALSE(link(st).Link_OK);
}

// A PID write under way when the board went away never goes on on the
// board that comes back (before: it did, on whatever was reopened).
TEST(StationLinks, AnExchangeCutByALossNeverGoesOnOnTheNewLink) {
    DataDir dir;
    Station st;
    st.enumeratePorts = [] { return std::vector<PortIdentity>{}; };
    const std::string boardPath = dir.file("board").toStdString();
    // A slow board: each PID frame is confirmed 400 ms after it came.
    auto sim = std::make_unique<SimProcess>(std::vector<std::string>{"--pty-link", boardPath, "--ack-delay", "400"});
    ASSERT_TRUE(sim->ok());
    ASSERT_TRUE(openCom(st, boardPath));
    PidValues v = noPidValues();
    for (auto& g : v) g = {7, 8, 9};
    ASSERT_TRUE(st.startPidWrite([v] { return v; }));
    waitTicks(st, 4);  // the first frame is out, its confirmation not yet
    sim->kill();
    ASSERT_TRUE(waitFor(3000, [&] { return !link(st).Link_OK; }));
    sim = std::make_unique<SimProcess>(std::vector<std::string>{"--pty-link", boardPath});
    ASSERT_TRUE(waitFor(3000, [&] { return link(st).Link_OK.load(); }));
    waitTicks(st, 60);  // the rest of the write would have gone out by now
    st.SendCommand2(cmd2::READ_PID);
    ASSERT_TRUE(waitFor(3000, [&] { return st.reportedPid()[17] != noPidValues()[17]; }));
    for (int g = 0; g < 18; ++g) EXPECT_NE(st.reportedPid()[static_cast<size_t>(g)], (std::array<int32_t, 3>{7, 8, 9})) << g;
}
