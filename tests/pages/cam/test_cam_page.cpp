// The CAM page's bridge to the camera tool: the pipes with a small fake tool
// written here, and orq-cam on its synthetic scene end to end. Every pipe
// lives in a folder of the test's own.
#include <QBuffer>
#include <QButtonGroup>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cmath>
#include <fstream>

#include "cam_page.h"
#include "pipes.h"
#include "sim_process.h"
#include "tracker.h"
#include "widgets.h"
#include "page_alone.h"

using namespace orq;
using namespace orq::test;

namespace {

// Each test's pipes in a folder of its own, so tests run side by side.
struct PipeDir {
    QTemporaryDir dir;
    PipeDir() { qputenv("ORQ_PIPE_DIR", dir.path().toUtf8()); }
};

QByteArray bytes(const cam::Bytes& b) { return QByteArray(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size())); }

struct Cam : PipeDir, PageAlone<CamPage> {
    QStringList launched;
    Cam() {
        page.launch = [this](QString*) {
            launched << "launched";
            return true;
        };
    }
};

// A tool's end of the report pipe.
bool sendReports(const QByteArray& data) {
    QLocalSocket s;
    s.connectToServer(pipePath(kCamReportPipe));
    if (!s.waitForConnected(1000)) return false;
    s.write(data);
    s.waitForBytesWritten(1000);
    s.disconnectFromServer();
    return true;
}

cam::Report report(int x1, int y1, int x2, int y2, int w = 640, int h = 480) {
    cam::Report r;
    r.found1 = r.found2 = true;
    r.x1 = x1;
    r.y1 = y1;
    r.x2 = x2;
    r.y2 = y2;
    r.width = w;
    r.height = h;
    return r;
}

}  // namespace

TEST(CamBridge, ReportsArriveOverConnectDisconnectAndReconnect) {
    Cam c;
    ASSERT_TRUE(c.page.reports->listening());
    ASSERT_TRUE(sendReports(bytes(cam::reportMessage(report(100, 200, 100, 300)))));
    ASSERT_TRUE(waitFor(1000, [&] { return c.page.tracking().y2 == 300; }));
    EXPECT_EQ(c.page.tracking().bearing, 180.0f);
    EXPECT_EQ(c.page.tracking().distance, 100.0f);
    // A second connection, after the first went away; several reports in
    // one read, the last one incomplete beyond what the tool wrote.
    QByteArray many;
    for (int i = 0; i < 20; ++i) many += bytes(cam::reportMessage(report(10 + i, 20, 30, 40)));
    many += bytes(cam::reportMessage(report(999, 999, 999, 999))).left(10);
    ASSERT_TRUE(sendReports(many));
    ASSERT_TRUE(waitFor(1000, [&] { return c.page.tracking().x1 == 29; }));
    EXPECT_EQ(c.page.tracking().width, 640);
}

TEST(CamBridge, TheSendTimerAsksForTheCameraThenSendsTheSettings) {
    Cam c;
    // The tool's end of the command pipe, keeping what each connection brought.
    QLocalServer tool;
    ASSERT_TRUE(tool.listen(pipePath(kCamCommandPipe)));
    QList<QByteArray> got;
    QObject::connect(&tool, &QLocalServer::newConnection, [&] {
        QLocalSocket* s = tool.nextPendingConnection();
        QObject::connect(s, &QLocalSocket::disconnected, [&got, s] {
            got << s->readAll();
            s->deleteLater();
        });
    });
    c.page.resolution->button(2)->click();
    c.page.camera->button(1)->click();
    QTest::mouseClick(c.page.openCamera, Qt::LeftButton);
    EXPECT_EQ(c.launched.size(), 1);
    ASSERT_TRUE(waitFor(1000, [&] { return !got.isEmpty(); }));
    EXPECT_EQ(got.first(), bytes(cam::cameraMessage(1, 1024, 768)));
    EXPECT_EQ(c.page.pipeStatus->text(), "write 10 Bytes");
    ASSERT_TRUE(sendReports(bytes(cam::reportMessage(report(1, 2, 3, 4, 1024, 768)))));
    c.page.limit[1][0]->setValue(150);
    const int before = got.size();
    ASSERT_TRUE(waitFor(1000, [&] { return got.size() > before && got.last().size() == 20; }));
    EXPECT_EQ(got.last(), bytes(cam::settingsMessage(0, c.page.target(0), c.page.target(1))));
    EXPECT_EQ(static_cast<uint8_t>(got.last()[13]), 150);
    EXPECT_EQ(c.page.width->text(), "1024");
}

TEST(CamBridge, NoToolNoWaitAndAMissingPipeIsSaid) {
    Cam c;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < 20; ++i) c.page.pipeTick();
    EXPECT_LT(t.elapsed(), 100);
    ASSERT_TRUE(waitFor(1000, [&] { return c.page.pipeStatus->text().startsWith("未发现发送数据连接! "); }));
    EXPECT_EQ(c.page.pipeStatus->text(), "未发现发送数据连接! 2");
    // A tool that takes the connection but never reads holds nothing up.
    QLocalServer idle;
    ASSERT_TRUE(idle.listen(pipePath(kCamCommandPipe)));
    t.restart();
    for (int i = 0; i < 20; ++i) {
        c.page.pipeTick();
        QCoreApplication::processEvents();
    }
    EXPECT_LT(t.elapsed(), 200);
}

TEST(CamBridge, AStaleSocketIsReplacedAndASecondStationIsTold) {
    PipeDir d;
    // A socket file no one serves, as a crashed run leaves it.
    const QByteArray path = pipePath(kCamReportPipe).toUtf8();
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strncpy(a.sun_path, path.constData(), sizeof a.sun_path - 1);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    close(fd);
    ASSERT_TRUE(QFile::exists(QString::fromUtf8(path)));
    PipeServer first(kCamReportPipe);
    QString error;
    EXPECT_TRUE(first.listen(&error)) << error.toStdString();
    PipeServer second(kCamReportPipe);
    EXPECT_FALSE(second.listen(&error));
    EXPECT_TRUE(error.contains("另一个正在运行的地面站")) << error.toStdString();
    // Only this user may connect.
    EXPECT_EQ(QFile::permissions(QString::fromUtf8(path)) & (QFile::ReadOther | QFile::WriteOther), 0);
}

TEST(CamBridge, OrqCamTracksTheSyntheticDiscsAndTheBoardGetsThem) {
    Cam c;
    QProcess tool;
    tool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    c.page.launch = [&](QString*) {
        tool.start(QStringLiteral(ORQ_CAM_BIN), {QStringLiteral("--synthetic"), QStringLiteral("--no-window")});
        return tool.waitForStarted(3000);
    };
    for (int t = 0; t < 2; ++t) {
        const cam::Target target = cam::syntheticTarget(t);
        for (int i = 0; i < 6; ++i) c.page.limit[t][i]->setValue(target.limits[static_cast<size_t>(i)]);
        c.page.edge[t]->setChecked(true);
    }
    const std::string camLog = c.file("cam.log").toStdString();
    SimProcess sim({"--cam-log", camLog});
    LinkSettings s;
    s.port = QString::fromStdString(sim.path());
    ASSERT_TRUE(link(c.station).open(s));
    QTest::mouseClick(c.page.openCamera, Qt::LeftButton);
    ASSERT_TRUE(waitFor(8000, [&] { return c.page.tracking().width == 640 && c.page.tracking().found1 && c.page.tracking().found2; }))
        << c.page.pipeStatus->text().toStdString();
    // Disc 1 goes round (320, 240) at 120 px; disc 2 along y = 120 from 128
    // to 512 (once the tool has the colour settings).
    ASSERT_TRUE(waitFor(3000, [&] { return std::abs(c.page.tracking().y2 - 120) <= 4; }));
    for (int i = 0; i < 20; ++i) {
        waitTicks(c.station, 1);
        const cam::Tracking& t = c.page.tracking();
        EXPECT_NEAR(std::hypot(t.x1 - 320, t.y1 - 240), 120, 4) << t.x1 << "," << t.y1;
        EXPECT_NEAR(t.y2, 120, 4);
        EXPECT_GE(t.x2, 124);
        EXPECT_LE(t.x2, 516);
    }
    // With control on, the vision frames reach the board.
    QTest::mouseClick(c.page.control, Qt::LeftButton);
    EXPECT_TRUE(c.station.visionControl());
    EXPECT_EQ(c.page.controlCaption->text(), "开始控制");
    ASSERT_TRUE(waitFor(3000, [&] {
        std::ifstream in(camLog);
        int lines = 0;
        for (std::string l; std::getline(in, l);) ++lines;
        return lines >= 5;
    }));
    c.station.setVisionControl(false);
    EXPECT_FALSE(c.page.sendCommand.isActive());
    std::ifstream in(camLog);
    int f1, x1, y1, f2, x2, y2, valid, dist;
    ASSERT_TRUE(in >> f1 >> x1 >> y1 >> f2 >> x2 >> y2 >> valid >> dist);
    EXPECT_EQ(f1, 1);
    EXPECT_EQ(f2, 1);
    EXPECT_NEAR(y2, 120, 4);
    EXPECT_NEAR(dist, std::hypot(x1 - x2, y1 - y2), 1.0);
    // At close the tool is told to quit.
    c.page.closing();
    EXPECT_TRUE(tool.waitForFinished(3000));
}
