// The station's capture when its disk fills: the capture ends at once, says
// so, and keeps what it wrote (before, it stopped writing without a word
// while the status bar went on showing it as recording).
#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include "capture.h"
#include "sim_process.h"
#include "station_alone.h"

using namespace orq;
using namespace orq::test;

TEST(StationCapture, AFullDiskEndsTheCaptureAndSaysSo) {
    DataDir dir;
    Station st;
    QStringList log;
    QObject::connect(&st, &Station::logLine, [&](const QString& l) { log << l; });
    SimProcess sim({"--baud", "500000", "--rate", "500"});
    ASSERT_TRUE(sim.ok());
    LinkSettings s;
    s.port = QString::fromStdString(sim.path());
    s.baud = QStringLiteral("500000");
    st.setLinkSettings(s);
    QString err;
    ASSERT_TRUE(st.toggleLink(&err) && st.linkOpen()) << err.toStdString();

    // The disk fills at 64 KiB: what this process writes cannot grow past it.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit full{65536, old.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
    QSignalSpy changed(&st, &Station::captureChanged);
    ASSERT_TRUE(st.startCapture(&err)) << err.toStdString();
    EXPECT_TRUE(waitFor(10000, [&] { return !st.capturing(); }));
    setrlimit(RLIMIT_FSIZE, &old);

    ASSERT_EQ(changed.size(), 2);  // on, then off: the record button goes back to idle
    EXPECT_FALSE(changed.last().at(0).toBool());
    bool said = false;
    for (const QString& l : log) said = said || (l.contains("录制已停止") && l.contains("保留在文件中"));
    EXPECT_TRUE(said) << log.join("|").toStdString();
    // What was written before the disk filled stays, and reads as a capture.
    EXPECT_EQ(QFileInfo(st.capturePath()).size(), 65536);
    CaptureReader r;
    std::string why;
    ASSERT_TRUE(r.open(st.capturePath().toStdString(), &why)) << why;
    uint64_t us = 0;
    std::vector<uint8_t> chunk;
    size_t records = 0;
    while (r.next(&us, &chunk)) ++records;
    EXPECT_GT(records, 10u);
}
