// orq-gc: its route files, its tile cache (from a server of the test's own
// on 127.0.0.1) and the route sent to the station's pipe.
#include <QBuffer>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "pipes.h"
#include "route.h"
#include "gc_window.h"
#include "tiles.h"
#include "page_alone.h"

using namespace orq;
using namespace orq::test;

namespace {

// Each test's pipes in a folder of its own, so tests run side by side.
struct PipeDir {
    QTemporaryDir dir;
    PipeDir() { qputenv("ORQ_PIPE_DIR", dir.path().toUtf8()); }
};

}  // namespace

// --- orq-gc -------------------------------------------------------------

TEST(RouteTool, WplRoundTripAndMalformedFiles) {
    gc::Route r(3);
    r[0] = {22.5431, 113.936, 12.5, 0, gc::kNavWaypoint, 0};
    r[1] = {22.5441, 113.9371, 30, 5};
    r[2] = {22.5436, 113.9381, 35, 0, 20, 3};  // an RTL item survives as it is
    const std::string text = gc::formatWpl(r);
    EXPECT_EQ(text.rfind("QGC WPL 110\n0\t1\t0\t16\t", 0), 0u) << text;
    gc::Route back;
    std::string error;
    ASSERT_TRUE(gc::parseWpl(text, &back, &error)) << error;
    ASSERT_EQ(back.size(), 3u);
    EXPECT_DOUBLE_EQ(back[1].lat, 22.5441);
    EXPECT_DOUBLE_EQ(back[1].hold, 5);
    EXPECT_EQ(back[2].command, 20);
    EXPECT_EQ(gc::formatWpl(back), text);
    const struct {
        std::string text;
        const char* says;
    } bad[] = {
        {"QGC WPL 999\n", "line 1"},
        {"QGC WPL 110\n0\t1\t0\t16\t0\t0\t0\t0\t22.5\t113.9\t10\n", "line 2: expected 12 fields"},
        {"QGC WPL 110\n0\t1\t0\t16\t0\t0\t0\t0\t95\t113.9\t10\t1\n", "line 2: latitude"},
        {"QGC WPL 110\n0\t1\t0\t16\t0\t0\t0\t0\t22\t113\t10\t1\n2\t0\t3\t16\t0\t0\t0\t0\t22\t113\t10\t1\n", "line 3: item 2"},
        {"QGC WPL 110\n0\t1\t0\t16\t0\t0\t0\t0\t22\tx\t10\t1\n", "line 2"},
    };
    for (const auto& b : bad) {
        gc::Route untouched = r;
        EXPECT_FALSE(gc::parseWpl(b.text, &untouched, &error)) << b.text;
        EXPECT_EQ(error.rfind(b.says, 0), 0u) << error;
        EXPECT_EQ(untouched.size(), 3u);
    }
}

TEST(RouteTool, TilesComeOnceFromTheServerThenFromTheDiskCache) {
    // A tile server of the test's own on 127.0.0.1.
    QImage png(256, 256, QImage::Format_RGB32);
    png.fill(Qt::darkGreen);
    QByteArray body;
    QBuffer buf(&body);
    buf.open(QIODevice::WriteOnly);
    png.save(&buf, "PNG");
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QStringList paths;
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        QTcpSocket* s = server.nextPendingConnection();
        QObject::connect(s, &QTcpSocket::readyRead, [&, s] {
            const QByteArray req = s->readAll();
            paths << QString::fromLatin1(req.split(' ').value(1));
            s->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: " + QByteArray::number(body.size()) +
                     "\r\nConnection: close\r\n\r\n" + body);
            s->disconnectFromHost();
        });
    });
    QTemporaryDir cache;
    const QString url = QStringLiteral("http://127.0.0.1:%1/{z}/{x}/{y}.png").arg(server.serverPort());
    {
        gc::TileCache tiles(url, cache.path());
        EXPECT_TRUE(tiles.tile(12, 3300, 1785).isNull());  // on its way
        QSignalSpy ready(&tiles, &gc::TileCache::tileReady);
        ASSERT_TRUE(ready.wait(5000));
        EXPECT_EQ(tiles.tile(12, 3300, 1785).size(), QSize(256, 256));
        EXPECT_TRUE(QFile::exists(tiles.pathOf(12, 3300, 1785)));
    }
    gc::TileCache again(url, cache.path());
    EXPECT_FALSE(again.tile(12, 3300, 1785).isNull());
    EXPECT_EQ(again.fetches(), 0);
    EXPECT_EQ(paths, QStringList{"/12/3300/1785.png"});
    // None configured: nothing is fetched at all.
    gc::TileCache off(QString(), cache.path());
    EXPECT_TRUE(off.tile(12, 3301, 1785).isNull());
    EXPECT_EQ(off.fetches(), 0);
}

TEST(RouteTool, TheRouteReachesTheStationOneLogLinePerRead) {
    PipeDir d;
    DataDir data;
    Station st;
    QStringList log;
    QObject::connect(&st, &Station::logLine, [&](const QString& l) { log << l; });
    QString error;
    // In the test's folder there is no orq-gc to start: that is said.
    EXPECT_FALSE(st.openRoutePlanner(&error));
    EXPECT_TRUE(error.contains("orq-gc")) << error.toStdString();
    PipeServer* pipe = st.routePipe();
    ASSERT_TRUE(pipe && pipe->listening());
    st.openRoutePlanner(&error);
    EXPECT_EQ(st.routePipe(), pipe);  // one server, however many clicks

    gc::Route r(12);
    for (size_t i = 0; i < r.size(); ++i) r[i] = {22.5 + i * 0.001, 113.9, 10.0 + static_cast<double>(i), 0};
    const std::string text = gc::formatWpl(r);
    const QString file = data.file("route.waypoints");
    std::ofstream(file.toStdString()) << text;
    QProcess tool;
    tool.start(QStringLiteral(ORQ_GC_BIN), {QStringLiteral("--send"), file});
    // The station answers while the tool waits for its word.
    ASSERT_TRUE(waitFor(8000, [&] { return tool.state() == QProcess::NotRunning; }));
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    const int reads = static_cast<int>((text.size() + 255) / 256);
    EXPECT_TRUE(waitFor(2000, [&] { return log.count("getddata  dmz") == reads; })) << log.join('|').toStdString();
    // A tool that connects and writes nothing brings no line.
    QLocalSocket quiet;
    quiet.connectToServer(pipePath(kRoutePipe));
    ASSERT_TRUE(quiet.waitForConnected(1000));
    quiet.disconnectFromServer();
    waitTicks(st, 2);
    EXPECT_EQ(log.count("getddata  dmz"), reads);
}

// Files as other planners write them are read; what the format does not
// allow is refused with the line and the reason, never through an
// overflowing cast (before: "expected 12 numbers" for all of them, and a
// command of 1e20 taken).
TEST(RouteTool, WplFilesAsPlannersWriteThem) {
    const std::string home = "0\t1\t0\t16\t0\t0\t0\t0\t22.5431\t113.936\t12.5\t1\n";
    const struct {
        std::string text;
        size_t items;
    } good[] = {
        // A NaN yaw: "use the current yaw heading mode".
        {"QGC WPL 110\n" + home + "1\t0\t3\t16\t0\t0\t0\tnan\t22.5441\t113.9371\t30\t1\n", 2},
        // A gimbal command in MAV_FRAME_MISSION: its x is a parameter (flags 92).
        {"QGC WPL 110\n" + home + "1\t0\t2\t1000\t-10\t0\tnan\tnan\t92\t0\t0\t1\n", 2},
        {"QGC WPL 120\n" + home, 1},
        {"\xEF\xBB\xBFQGC WPL 110\r\n" + home, 1},
    };
    for (const auto& g : good) {
        gc::Route r;
        std::string error;
        ASSERT_TRUE(gc::parseWpl(g.text, &r, &error)) << error << "\n" << g.text;
        EXPECT_EQ(r.size(), g.items);
        // What the planner wrote comes back out: items unknown here too.
        gc::Route again;
        ASSERT_TRUE(gc::parseWpl(gc::formatWpl(r), &again, &error)) << error;
        EXPECT_EQ(gc::formatWpl(again), gc::formatWpl(r));
    }
    gc::Route gimbal;
    std::string error;
    ASSERT_TRUE(gc::parseWpl(good[1].text, &gimbal, &error));
    EXPECT_EQ(gimbal[1].command, 1000);
    EXPECT_EQ(gimbal[1].lat, 92);
    EXPECT_TRUE(std::isnan(gimbal[1].param4));
    const struct {
        std::string item;
        const char* says;
    } bad[] = {
        {"1\t0\t3\t1e20\t0\t0\t0\t0\t22\t113\t10\t1", "line 3: command 1e20 is not a whole number from 0 to 65535"},
        {"1\t0\t3\t16\t0\t0\t0\t0\tnan\t113\t10\t1", "line 3: x (latitude) cannot be NaN"},
        {"1\t0\t3\t16\t1e400\t0\t0\t0\t22\t113\t10\t1", "line 3: param1 1e400 is out of range"},
        {"1\t0\t3\t16\t0\t0\t0\t0\t22\t113\tinf\t1", "line 3: z (altitude) inf is out of range"},
        {"1\t0\t3\t16\t0\t0\t0\t0\t22\t1x3\t10\t1", "line 3: y (longitude) \"1x3\" is not a number"},
        {"1\t0\t3\t16\t0\t0\t0\t0\t95\t113\t10\t1", "line 3: latitude 95"},
        {"1\t0\t3.5\t16\t0\t0\t0\t0\t22\t113\t10\t1", "line 3: frame 3.5 is not a whole number"},
    };
    for (const auto& b : bad) {
        gc::Route untouched(1);
        EXPECT_FALSE(gc::parseWpl("QGC WPL 110\n" + home + b.item + "\n", &untouched, &error)) << b.item;
        EXPECT_EQ(error.rfind(b.says, 0), 0u) << error;
        EXPECT_EQ(untouched.size(), 1u);
    }
}

// One rule for route files in the window and in --send; --send says 0
// only when the station took the route (before: a file without items was
// sent, exit 0, and a route the station never read was "sent").
TEST(RouteTool, SendSucceedsOnlyWhenTheStationTookTheRoute) {
    PipeDir d;
    DataDir data;
    const QString headerOnly = data.file("empty.waypoints");
    std::ofstream(headerOnly.toStdString()) << "QGC WPL 110\n";
    QProcess tool;
    tool.start(QStringLiteral(ORQ_GC_BIN), {QStringLiteral("--send"), headerOnly});
    ASSERT_TRUE(tool.waitForFinished(5000));
    EXPECT_EQ(tool.exitCode(), 2);
    EXPECT_TRUE(tool.readAllStandardError().contains("no home position"));
    gc::GcWindow window;
    QString why;
    EXPECT_FALSE(window.open(headerOnly, &why));
    EXPECT_TRUE(why.contains("no home position")) << why.toStdString();

    // The station serves one tool at a time: while another holds the pipe,
    // the route waits unread, and --send says so.
    Station st;
    QStringList log;
    QObject::connect(&st, &Station::logLine, [&](const QString& l) { log << l; });
    QString error;
    st.openRoutePlanner(&error);
    ASSERT_TRUE(st.routePipe() && st.routePipe()->listening());
    QLocalSocket holder;
    holder.connectToServer(pipePath(kRoutePipe));
    ASSERT_TRUE(holder.waitForConnected(1000));
    const QString file = data.file("route.waypoints");
    std::ofstream(file.toStdString()) << gc::formatWpl(gc::Route(3));
    tool.start(QStringLiteral(ORQ_GC_BIN), {QStringLiteral("--send"), file, QStringLiteral("--wait"), QStringLiteral("0.5")});
    ASSERT_TRUE(waitFor(5000, [&] { return tool.state() == QProcess::NotRunning; }));
    EXPECT_EQ(tool.exitCode(), 1);
    EXPECT_TRUE(tool.readAllStandardError().contains("did not take the route")) << log.join('|').toStdString();
    holder.disconnectFromServer();
}
