// The station's capture and its reconnect after a re-plug, with the
// simulator on real pseudo-terminals and device lists the test controls.
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>

#include <gtest/gtest.h>
#include <unistd.h>

#include "capture.h"
#include "commands.h"
#include "frames.h"
#include "sim_process.h"
#include "station_fixture.h"
#include "status_bar.h"

using namespace orq;
using namespace orq::test;

namespace {

LinkSettings comSettings(const std::string& path) {
    LinkSettings s;
    s.port = QString::fromStdString(path);
    return s;
}

bool openCom(Station& st, const std::string& path) {
    st.setLinkSettings(comSettings(path));
    QString err;
    return st.toggleLink(&err) && st.link.Link_OK;
}

PortIdentity usbPort(const std::string& path, const char* serial) {
    PortIdentity p;
    p.path = QString::fromStdString(path);
    p.usb = true;
    p.vendor = 0x1A86;
    p.product = 0x7523;
    p.serial = QString::fromLatin1(serial);
    return p;
}

int countLines(const QStringList& lines, const char* part) {
    int n = 0;
    for (const QString& l : lines) n += l.contains(QString::fromUtf8(part)) ? 1 : 0;
    return n;
}

}  // namespace

// The record button writes what arrives, with times, to the working folder;
// the file plays back into another station as the same frames.
TEST(StationLinks, TheRecordButtonCapturesWhatArrivesAndItReplays) {
    StationWindow s;
    SimProcess sim({"--baud", "500000"});
    ASSERT_TRUE(sim.ok());
    ASSERT_TRUE(openCom(*s.station, sim.path()));
    ASSERT_TRUE(waitFor(3000, [&] { return s.station->rx.framesAccepted > 10; }));
    StatusBar& bar = *s.w->statusBar;
    QTest::mouseClick(bar.recordButton, Qt::LeftButton);
    ASSERT_TRUE(s.station->capturing());
    EXPECT_TRUE(bar.recordState->isVisible());
    EXPECT_EQ(bar.recordButton->text(), "停止录制");
    const uint64_t from = s.station->rx.RX_BYTE_CNT;
    const uint64_t framesFrom = s.station->rx.framesAccepted;
    // Flushed within a second while it records: a crash loses at most that.
    ASSERT_TRUE(waitFor(2500, [&] { return QFileInfo(s.station->capturePath()).size() > 1000; }));
    EXPECT_TRUE(waitFor(2000, [&] { return bar.recordState->text().startsWith("录制中\n"); }));
    s.station->link.close();  // nothing more arrives
    const uint64_t bytes = s.station->rx.RX_BYTE_CNT - from;
    const uint64_t frames = s.station->rx.framesAccepted - framesFrom;
    QTest::mouseClick(bar.recordButton, Qt::LeftButton);
    EXPECT_FALSE(s.station->capturing());
    EXPECT_FALSE(bar.recordState->isVisible());
    const QString path = s.station->capturePath();
    EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(s.file("x")).absolutePath());
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith("capture-"));
    EXPECT_EQ(countLines(s.logLines(), "开始录制"), 1);
    EXPECT_EQ(countLines(s.logLines(), "录制结束"), 1);

    CaptureReader r;
    std::string err;
    ASSERT_TRUE(r.open(path.toStdString(), &err)) << err;
    uint64_t us = 0, last = 0, total = 0;
    std::vector<uint8_t> chunk;
    while (r.next(&us, &chunk)) {
        EXPECT_GE(us, last);
        last = us;
        total += chunk.size();
    }
    EXPECT_FALSE(r.truncated());
    EXPECT_EQ(total, bytes);
    EXPECT_GT(last, 500000u);  // about a second and a half of arrival times

    // Played as fast as possible into a station of its own.
    Station other;
    LinkSettings play;
    play.kind = QStringLiteral("REPLAY");
    play.replayFile = path;
    play.replaySpeed = 4;
    other.setLinkSettings(play);
    QString why;
    ASSERT_TRUE(other.toggleLink(&why)) << why.toStdString();
    ASSERT_TRUE(waitFor(3000, [&] { return other.link.replay() && other.link.replay()->atEnd(); }));
    EXPECT_EQ(other.rx.RX_BYTE_CNT, bytes);
    EXPECT_NEAR(static_cast<double>(other.rx.framesAccepted), static_cast<double>(frames), 2);
}

// The status bar's replay controls: pause, the slider, the speed.
TEST(StationLinks, TheReplayControlsOnTheStatusBar) {
    StationWindow s;
    const QString path = s.file("bar.orqcap");
    {
        CaptureWriter w;
        std::string err;
        ASSERT_TRUE(w.open(path.toStdString(), 0, &err));
        const Bytes f = buildCmd2(cmd2::READ_VERSION);  // any bytes will do
        for (int i = 0; i <= 100; ++i) w.write(static_cast<uint64_t>(i) * 100000, f.data(), f.size());  // 10 s
    }
    StatusBar& bar = *s.w->statusBar;
    EXPECT_FALSE(bar.replayBar->isVisible());
    LinkSettings play;
    play.kind = QStringLiteral("REPLAY");
    play.replayFile = path;
    s.station->setLinkSettings(play);
    QTest::mouseClick(bar.linkButton, Qt::LeftButton);
    ASSERT_NE(s.station->link.replay(), nullptr);
    EXPECT_TRUE(bar.replayBar->isVisible());
    EXPECT_TRUE(bar.linkType->text().startsWith("回放:bar.orqcap\n×1"));
    QTest::mouseClick(bar.replayPause, Qt::LeftButton);
    EXPECT_TRUE(s.station->link.replay()->paused());
    EXPECT_EQ(bar.replayPause->text(), "继续");
    // The handle moved to the middle; the replay follows.
    bar.replaySlider->setValue(500);
    EXPECT_NEAR(static_cast<double>(s.station->link.replay()->positionUs()), 5e6, 2e4);
    EXPECT_TRUE(waitFor(500, [&] { return bar.replayTime->text() == "00:05/00:10"; })) << bar.replayTime->text().toStdString();
    QTest::keyClick(bar.replaySpeed, Qt::Key_End);  // "最快"
    EXPECT_EQ(s.station->link.replay()->speed(), 4);
    QTest::mouseClick(bar.replayPause, Qt::LeftButton);
    ASSERT_TRUE(waitFor(2000, [&] { return s.station->link.replay()->atEnd(); }));
    EXPECT_TRUE(waitFor(500, [&] { return bar.replayPause->text() == "重播"; }));
    EXPECT_EQ(bar.replaySlider->value(), 1000);
    QTest::mouseClick(bar.linkButton, Qt::LeftButton);
    EXPECT_FALSE(bar.replayBar->isVisible());
}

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
    ASSERT_TRUE(waitFor(3000, [&] { return !st.link.Link_OK; }));
    EXPECT_TRUE(st.waitingForDevice());
    // An adapter of the same make with another serial number.
    listed = {usbPort(other.path(), "B2")};
    QTest::qWait(1500);
    EXPECT_FALSE(st.link.Link_OK);
    // The lost one, back under another name.
    listed.push_back(usbPort(again.path(), "A1"));
    ASSERT_TRUE(waitFor(3000, [&] { return st.link.Link_OK.load(); }));
    EXPECT_EQ(st.link.openedSettings().port.toStdString(), again.path());
    EXPECT_EQ(st.linkSettings().port.toStdString(), again.path());
    EXPECT_FALSE(st.waitingForDevice());
    ASSERT_TRUE(waitFor(2000, [&] { return st.rx.framesAccepted > 0; }));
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
    const std::string link = dir.file("board").toStdString();
    auto sim = std::make_unique<SimProcess>(std::vector<std::string>{"--pty-link", link});
    ASSERT_TRUE(sim->ok());
    ASSERT_EQ(sim->path(), link);
    ASSERT_TRUE(openCom(st, link));
    sim->kill();
    ASSERT_TRUE(waitFor(3000, [&] { return !st.link.Link_OK; }));
    ASSERT_TRUE(st.waitingForDevice());
    QTest::qWait(300);
    sim = std::make_unique<SimProcess>(std::vector<std::string>{"--pty-link", link});
    ASSERT_TRUE(waitFor(3000, [&] { return st.link.Link_OK.load(); }));
    const uint64_t before = st.rx.framesAccepted;
    EXPECT_TRUE(waitFor(2000, [&] { return st.rx.framesAccepted > before; }));

    // The link button closes it for good.
    QString err;
    st.toggleLink(&err);
    sim->kill();
    sim = std::make_unique<SimProcess>(std::vector<std::string>{"--pty-link", link});
    QTest::qWait(1300);
    EXPECT_FALSE(st.link.Link_OK);
    EXPECT_FALSE(st.waitingForDevice());

    // Switched off: a loss is only a loss.
    ASSERT_TRUE(openCom(st, link));
    st.setAutoReconnect(false);
    sim->kill();
    ASSERT_TRUE(waitFor(3000, [&] { return !st.link.Link_OK; }));
    EXPECT_FALSE(st.waitingForDevice());

    // On again, with a short window that runs out before the board returns.
    st.setAutoReconnect(true);
    st.reconnectWindowMs = 500;
    sim = std::make_unique<SimProcess>(std::vector<std::string>{"--pty-link", link});
    ASSERT_TRUE(openCom(st, link));
    sim->kill();
    ASSERT_TRUE(waitFor(3000, [&] { return st.waitingForDevice(); }));
    ASSERT_TRUE(waitFor(3000, [&] { return !st.waitingForDevice(); }));
    sim = std::make_unique<SimProcess>(std::vector<std::string>{"--pty-link", link});
    QTest::qWait(1300);
    EXPECT_FALSE(st.link.Link_OK);
}

// A HID device that goes away closes the link; the same VID and PID coming
// back is opened again.
TEST(StationLinks, AHidDeviceIsReopenedByVidAndPid) {
    DataDir dir;
    Station st;
    std::vector<FakeHidPort*> made;
    st.link.hidFactory = [&](const std::string&) {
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
    ASSERT_TRUE(waitFor(1000, [&] { return !st.link.Link_OK; }));
    EXPECT_TRUE(st.waitingForDevice());
    listed = {{"/dev/hidraw9", 0x0483, 0x5751, "other"}};
    QTest::qWait(1200);
    EXPECT_FALSE(st.link.Link_OK);
    listed.push_back({"/dev/hidraw7", 0x0483, 0x5750, "ORQ"});
    ASSERT_TRUE(waitFor(2500, [&] { return st.link.Link_OK.load(); }));
    EXPECT_EQ(st.link.openedSettings().hidPath, "/dev/hidraw7");
    EXPECT_EQ(made.size(), 2u);
}
