// The status bar's capture and replay controls, with the simulator on a
// real pseudo-terminal.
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
#include "status_bar.h"
#include "station_window.h"
#include "test_gcs.h"

using namespace orq;
using namespace orq::test;

namespace {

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
    ASSERT_TRUE(waitFor(3000, [&] { return rx(*s.station).framesAccepted > 10; }));
    StatusBar& bar = *s.w->statusBar;
    QTest::mouseClick(bar.recordButton, Qt::LeftButton);
    ASSERT_TRUE(s.station->capturing());
    EXPECT_TRUE(bar.recordState->isVisible());
    EXPECT_EQ(bar.recordButton->text(), "停止录制");
    const uint64_t from = rx(*s.station).RX_BYTE_CNT;
    const uint64_t framesFrom = rx(*s.station).framesAccepted;
    // Flushed within a second while it records: a crash loses at most that.
    ASSERT_TRUE(waitFor(2500, [&] { return QFileInfo(s.station->capturePath()).size() > 1000; }));
    EXPECT_TRUE(waitFor(2000, [&] { return bar.recordState->text().startsWith("录制中\n"); }));
    link(*s.station).close();  // nothing more arrives
    const uint64_t bytes = rx(*s.station).RX_BYTE_CNT - from;
    const uint64_t frames = rx(*s.station).framesAccepted - framesFrom;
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
    ASSERT_TRUE(waitFor(3000, [&] { return link(other).replay() && link(other).replay()->atEnd(); }));
    EXPECT_EQ(rx(other).RX_BYTE_CNT, bytes);
    EXPECT_NEAR(static_cast<double>(rx(other).framesAccepted), static_cast<double>(frames), 2);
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
    ASSERT_NE(link(*s.station).replay(), nullptr);
    EXPECT_TRUE(bar.replayBar->isVisible());
    EXPECT_TRUE(bar.linkType->text().startsWith("回放:bar.orqcap\n×1"));
    QTest::mouseClick(bar.replayPause, Qt::LeftButton);
    EXPECT_TRUE(link(*s.station).replay()->paused());
    EXPECT_EQ(bar.replayPause->text(), "继续");
    // The handle moved to the middle; the replay follows.
    bar.replaySlider->setValue(500);
    EXPECT_NEAR(static_cast<double>(link(*s.station).replay()->positionUs()), 5e6, 2e4);
    EXPECT_TRUE(waitFor(500, [&] { return bar.replayTime->text() == "00:05/00:10"; })) << bar.replayTime->text().toStdString();
    QTest::keyClick(bar.replaySpeed, Qt::Key_End);  // "最快"
    EXPECT_EQ(link(*s.station).replay()->speed(), 4);
    QTest::mouseClick(bar.replayPause, Qt::LeftButton);
    ASSERT_TRUE(waitFor(2000, [&] { return link(*s.station).replay()->atEnd(); }));
    EXPECT_TRUE(waitFor(500, [&] { return bar.replayPause->text() == "重播"; }));
    EXPECT_EQ(bar.replaySlider->value(), 1000);
    QTest::mouseClick(bar.linkButton, Qt::LeftButton);
    EXPECT_FALSE(bar.replayBar->isVisible());
}

// With the MAVLink output on, the bar says whether it runs and how many
// ground stations it hears.
TEST(StationLinks, TheBarCountsTheGroundStationsTheMavlinkOutputHears) {
    StationWindow s;
    TestGcs gcs;
    MavlinkOutSettings m;
    m.enabled = true;
    m.target = QString::fromStdString(gcs.address());
    s.station->setMavlinkOutSettings(m);
    StatusBar& bar = *s.w->statusBar;
    ASSERT_TRUE(bar.mavlinkState->isVisible());
    EXPECT_EQ(bar.mavlinkState->text(), "MAVLink\n等待连接");
    SimProcess sim({});
    ASSERT_TRUE(sim.ok());
    ASSERT_TRUE(openCom(*s.station, sim.path()));
    ASSERT_TRUE(waitFor(3000, [&] { return bar.mavlinkState->text() == "MAVLink\n地面站 0"; }))
        << bar.mavlinkState->text().toStdString();
    ASSERT_TRUE(gcs.waitFor(3000, [&] { return gcs.count(mav_id::HEARTBEAT) > 0; }, [] { QCoreApplication::processEvents(); }));
    gcs.send(MavMessage(mavSchema(mav_id::HEARTBEAT)));
    EXPECT_TRUE(waitFor(3000, [&] { return bar.mavlinkState->text() == "MAVLink\n地面站 1"; }))
        << bar.mavlinkState->text().toStdString();
    m.enabled = false;
    s.station->setMavlinkOutSettings(m);
    EXPECT_FALSE(bar.mavlinkState->isVisible());
}
