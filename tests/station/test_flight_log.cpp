// The flight log the station keeps by itself, through the simulator on a
// pseudo-terminal: one session per link that received something, its
// summary as the capture says, a re-plug that continues it, a disk short
// of room that pauses it, a folder that cannot be written said once.
#include <QDateTime>
#include <QDir>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include "log_fixtures.h"
#include "log_folder.h"
#include "sim_process.h"
#include "station_alone.h"

using namespace orq;
using namespace orq::test;

namespace {

void closeLink(Station& st) {
    QString err;
    if (link(st).Link_OK) st.toggleLink(&err);
}

std::vector<LogSession> sessionsIn(const Station& st) {
    std::vector<LogSession> out;
    std::string err;
    listSessions(st.flightLogFolder().toStdString(), false, &out, &err);
    return out;
}

struct Logged : DataDir {
    QStringList lines;  // before the station, which may still speak as it goes
    Station st;
    Logged() {
        QObject::connect(&st, &Station::logLine, [this](const QString& l) { lines << l; });
    }
    int said(const QString& part) const { return static_cast<int>(lines.filter(part).size()); }
};

TEST(FlightLog, ALinkThatReceivedSomethingLeavesOneSessionAndItsSummary) {
    Logged t;
    // A link on which nothing ever comes leaves nothing.
    int master = -1, slave = -1;
    char name[256];
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    ASSERT_TRUE(openCom(t.st, name));
    ASSERT_TRUE(waitTicks(t.st, 4));
    closeLink(t.st);
    ASSERT_TRUE(waitTicks(t.st, 2));
    ::close(master);
    ::close(slave);
    EXPECT_TRUE(sessionsIn(t.st).empty());

    SimProcess sim({});
    ASSERT_TRUE(sim.ok());
    ASSERT_TRUE(openCom(t.st, sim.path()));
    ASSERT_TRUE(waitFor(5000, [&] { return !t.st.flightLogSession().isEmpty(); }));
    const QString id = t.st.flightLogSession();
    // The summary is there from the start: the link, no frames yet.
    {
        const auto first = sessionsIn(t.st);
        ASSERT_EQ(first.size(), 1u);
        EXPECT_FALSE(first[0].summary.rebuilt);
        EXPECT_EQ(first[0].summary.link, "COM");
    }
    // It is kept up to date while the session runs.
    ASSERT_TRUE(waitFor(10000, [&] {
        const auto s = sessionsIn(t.st);
        return s.size() == 1 && s[0].summary.frames > 200;
    }));
    EXPECT_FALSE(sessionsIn(t.st)[0].summary.finished);
    EXPECT_TRUE(sessionsIn(t.st)[0].recording);
    closeLink(t.st);
    ASSERT_TRUE(waitFor(3000, [&] { return t.st.flightLogSession().isEmpty(); }));

    const auto sessions = sessionsIn(t.st);
    ASSERT_EQ(sessions.size(), 1u);
    const LogSession& s = sessions[0];
    EXPECT_EQ(QString::fromStdString(s.id), id);
    EXPECT_TRUE(s.summary.finished);
    EXPECT_FALSE(s.summary.rebuilt);
    EXPECT_FALSE(s.recording);
    EXPECT_EQ(s.summary.link, "COM");
    EXPECT_EQ(s.summary.port, sim.path());
    // The simulator's script: seven kinds of report at 50 Hz each, a battery
    // of 12.6 V draining by a millivolt a second before it arms.
    EXPECT_NEAR(static_cast<double>(s.summary.frames) / s.summary.durationSeconds(), 350, 40);
    EXPECT_GT(s.summary.minVoltage, 12.55);
    EXPECT_LE(s.summary.minVoltage, 12.6);
    EXPECT_NEAR(s.summary.maxCurrent, 0.3, 1e-6);
    // What the summary says is what its capture holds.
    SessionSummary again;
    std::string err;
    ASSERT_TRUE(summariseCapture(s.capture, &again, &err)) << err;
    EXPECT_EQ(again.frames, s.summary.frames);
    EXPECT_NEAR(again.maxAltitude, s.summary.maxAltitude, 1e-3);
    EXPECT_NEAR(again.minVoltage, s.summary.minVoltage, 1e-3);
    EXPECT_NEAR(again.armedSeconds, s.summary.armedSeconds, 0.05);
    EXPECT_NEAR(again.durationSeconds(), s.summary.durationSeconds(), 0.05);
    EXPECT_EQ(t.said(QStringLiteral("开始飞行记录")), 1);
    EXPECT_EQ(t.said(QStringLiteral("飞行记录结束")), 1);

    // Switched off: the next link leaves nothing.
    FlightLogSettings off = t.st.flightLogSettings();
    off.enabled = false;
    t.st.setFlightLogSettings(off);
    ASSERT_TRUE(openCom(t.st, sim.path()));
    ASSERT_TRUE(waitTicks(t.st, 10));
    closeLink(t.st);
    EXPECT_EQ(sessionsIn(t.st).size(), 1u);
}

TEST(FlightLog, AReplugContinuesTheSession) {
    Logged t;
    t.st.enumeratePorts = [] { return std::vector<PortIdentity>{}; };
    const std::string board = t.file("board").toStdString();
    auto sim = std::make_unique<SimProcess>(std::vector<std::string>{"--pty-link", board});
    ASSERT_TRUE(openCom(t.st, board));
    ASSERT_TRUE(waitFor(5000, [&] { return !t.st.flightLogSession().isEmpty(); }));
    const QString id = t.st.flightLogSession();
    sim->kill();
    ASSERT_TRUE(waitFor(3000, [&] { return t.st.waitingForDevice(); }));
    ASSERT_TRUE(waitTicks(t.st, 4));
    EXPECT_EQ(t.st.flightLogSession(), id);
    sim = std::make_unique<SimProcess>(std::vector<std::string>{"--pty-link", board});
    ASSERT_TRUE(waitFor(5000, [&] { return link(t.st).Link_OK.load(); }));
    const uint64_t before = rx(t.st).framesAccepted;
    ASSERT_TRUE(waitFor(3000, [&] { return rx(t.st).framesAccepted > before + 50; }));
    EXPECT_EQ(t.st.flightLogSession(), id);
    closeLink(t.st);
    ASSERT_TRUE(waitFor(3000, [&] { return t.st.flightLogSession().isEmpty(); }));
    EXPECT_EQ(sessionsIn(t.st).size(), 1u);
}

TEST(FlightLog, ANewSessionPrunesTheOldestButNeverAKeptOneOrItself) {
    Logged t;
    const std::string dir = t.st.flightLogFolder().toStdString();
    const uint64_t day = 86400000000ull, now = static_cast<uint64_t>(QDateTime::currentMSecsSinceEpoch()) * 1000;
    std::vector<LogSession> old;
    for (int i = 3; i >= 1; --i) old.push_back(fixtureSession(dir, now - i * day, 2, 1, 1 << 20));
    std::string err;
    ASSERT_TRUE(setKept(old[0], true, &err)) << err;
    FlightLogSettings limits = t.st.flightLogSettings();
    limits.maxBytes = 3 << 19;  // 1.5 MiB: two of the three must go, the kept one stays
    t.st.setFlightLogSettings(limits);
    SimProcess sim({});
    ASSERT_TRUE(openCom(t.st, sim.path()));
    ASSERT_TRUE(waitFor(5000, [&] { return t.said(QStringLiteral("已删除最早的")) == 2; }))
        << t.lines.join('\n').toStdString();
    const auto left = sessionsIn(t.st);
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].id, old[0].id);
    EXPECT_EQ(QString::fromStdString(left[1].id), t.st.flightLogSession());
    closeLink(t.st);
}

TEST(FlightLog, ADiskShortOfRoomPausesAndResumes) {
    Logged t;
    uint64_t room = uint64_t{100} << 20;  // below the 512 MiB floor
    flightLog(t.st).freeSpace = [&room](const std::string&) { return room; };
    flightLog(t.st).spaceCheckMs = 300;
    SimProcess sim({});
    ASSERT_TRUE(openCom(t.st, sim.path()));
    ASSERT_TRUE(waitFor(3000, [&] { return t.st.flightLogPaused(); }));
    EXPECT_EQ(t.said(QStringLiteral("飞行记录已暂停")), 1);
    EXPECT_TRUE(t.st.flightLogSession().isEmpty());
    ASSERT_TRUE(waitTicks(t.st, 4));
    EXPECT_TRUE(sessionsIn(t.st).empty());
    // Room again: the next check resumes, and a session begins.
    room = uint64_t{4} << 30;
    ASSERT_TRUE(waitFor(3000, [&] { return !t.st.flightLogSession().isEmpty(); }));
    EXPECT_EQ(t.said(QStringLiteral("飞行记录继续")), 1);
    // Short again while recording: the capture stops growing, and goes on.
    room = uint64_t{1} << 20;
    ASSERT_TRUE(waitFor(3000, [&] { return t.st.flightLogPaused(); }));
    EXPECT_EQ(t.said(QStringLiteral("飞行记录已暂停")), 2);
    EXPECT_FALSE(t.st.flightLogSession().isEmpty());
    room = uint64_t{4} << 30;
    ASSERT_TRUE(waitFor(3000, [&] { return !t.st.flightLogPaused(); }));
    closeLink(t.st);
    EXPECT_EQ(sessionsIn(t.st).size(), 1u);
}

TEST(FlightLog, AFolderThatCannotBeWrittenIsSaidOnceAndTheStationWorksOn) {
    Logged t;
    // The working folder's logs/ is a file: nothing can go under it.
    QFile blocker(t.st.flightLogFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SimProcess sim({});
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(openCom(t.st, sim.path()));
        const uint64_t before = rx(t.st).framesAccepted;
        ASSERT_TRUE(waitFor(3000, [&] { return rx(t.st).framesAccepted > before + 20; }));
        closeLink(t.st);
        ASSERT_TRUE(waitTicks(t.st, 2));
    }
    EXPECT_EQ(t.said(QStringLiteral("飞行记录无法写入")), 1) << t.lines.join('\n').toStdString();
    EXPECT_TRUE(t.st.flightLogSession().isEmpty());
}

}  // namespace
