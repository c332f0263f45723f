// A station killed in flight: its flight log still replays, and the
// session's summary is rebuilt from the capture when it is gone.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include "log_folder.h"
#include "station_alone.h"

using namespace orq;
using namespace orq::test;

namespace {

QString run(const QStringList& args, int* status) {
    QProcess p;
    p.start(QStringLiteral(ORQ_BIN), args);
    p.waitForFinished(30000);
    *status = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST(FlightLogCrash, AKilledStationLeavesACaptureThatReplaysAndASummaryRebuilt) {
    QTemporaryDir data;
    QProcess station;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ORQ_DATA_DIR"), data.path());
    env.insert(QStringLiteral("ORQ_BIN"), QStringLiteral(ORQ_BIN));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    station.setProcessEnvironment(env);
    // A group of its own: the kill takes the demo's simulator with it.
    station.setChildProcessModifier([] { ::setpgid(0, 0); });
    station.start(QStringLiteral(ORQ_STATION_BIN), {QStringLiteral("-fast"), QStringLiteral("--demo")});
    ASSERT_TRUE(station.waitForStarted(10000));
    const QString logs = data.path() + QStringLiteral("/logs");
    QString capture, summary;
    // Written while the session runs: the capture grows, the summary is there.
    ASSERT_TRUE(waitFor(30000, [&] {
        const QFileInfoList f = QDir(logs).entryInfoList({QStringLiteral("*.orqcap")}, QDir::Files);
        if (f.isEmpty() || f[0].size() < 30000) return false;
        capture = f[0].absoluteFilePath();
        summary = capture.left(capture.size() - 7) + QStringLiteral(".summary");
        return QFileInfo::exists(summary);
    }));
    ::kill(-static_cast<pid_t>(station.processId()), SIGKILL);
    ASSERT_TRUE(station.waitForFinished(10000));

    // What the summary said last: a session that never ended.
    std::vector<LogSession> sessions;
    std::string err;
    ASSERT_TRUE(listSessions(logs.toStdString(), false, &sessions, &err)) << err;
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_FALSE(sessions[0].summary.finished);
    EXPECT_GT(sessions[0].summary.frames, 0u);

    // The capture plays through the receive path.
    int status = -1;
    const QString decoded = run({QStringLiteral("decode"), capture}, &status);
    EXPECT_EQ(status, 0);
    const int frames = decoded.section(QStringLiteral("\"frames\":"), 1).section(QLatin1Char(','), 0, 0).toInt();
    EXPECT_GE(frames, static_cast<int>(sessions[0].summary.frames));

    // Without its summary, the session is listed from its capture again.
    ASSERT_TRUE(QFile::remove(summary));
    const QString listed = run({QStringLiteral("logs"), QStringLiteral("--dir"), data.path(), QStringLiteral("list")}, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(listed.count(QLatin1Char('\n')), 1);
    EXPECT_TRUE(listed.contains(QStringLiteral("\"rebuilt\":true"))) << listed.toStdString();
    EXPECT_TRUE(listed.contains(QStringLiteral("\"frames\":%1,").arg(frames))) << listed.toStdString();
    EXPECT_TRUE(QFileInfo::exists(summary));
}

}  // namespace
