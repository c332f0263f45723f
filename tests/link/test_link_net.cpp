// The links beyond the cable against `orq sim --tcp/--udp` over real
// loopback sockets, and the replay of capture files.
#include <QSignalSpy>
#include <QTimer>
#include <QUdpSocket>

#include <cstdio>
#include <fstream>

#include "commands.h"
#include "frames.h"
#include "link_fixture.h"
#include "net_transport.h"
#include "sim_process.h"
#include "texts.h"

using namespace orq;
using namespace orq::test;

using LinkNet = LinkFixture;

namespace {

LinkSettings net(const char* kind, const QString& host, int port) {
    LinkSettings s;
    s.kind = QString::fromLatin1(kind);
    if (s.kind == QLatin1String("TCP")) {
        s.tcpHost = host;
        s.tcpPort = port;
    } else {
        s.udpHost = host;
        s.udpPort = port;
    }
    return s;
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool contains(const std::vector<std::string>& lines, const std::string& part) {
    for (const auto& l : lines)
        if (l.find(part) != std::string::npos) return true;
    return false;
}

std::string tempFile(const char* name) { return ::testing::TempDir() + "orq-link-net-" + std::to_string(getpid()) + name; }

// A capture of `frames` POWER reports, one every `stepUs`.
std::string writeCapture(const char* name, int frames, uint64_t stepUs) {
    const std::string path = tempFile(name);
    CaptureWriter w;
    std::string err;
    EXPECT_TRUE(w.open(path, 1, &err)) << err;
    for (int i = 0; i < frames; ++i) {
        const uint8_t p[4] = {0x04, 0xB0, 0, static_cast<uint8_t>(i)};  // 12.00 V
        const Bytes f = buildReportFrame(fn::POWER, p, sizeof p);
        w.write(static_cast<uint64_t>(i) * stepUs, f.data(), f.size());
    }
    w.close();
    return path;
}

}  // namespace

// Connects, decodes, is answered, and closes with one line when the peer
// goes away.
TEST_F(LinkNet, TcpOpensReceivesSendsAndLosesThePeer) {
    const int port = freeLoopbackPort(false);
    SimProcess sim({"--tcp", std::to_string(port)});
    ASSERT_TRUE(sim.ok());
    QSignalSpy state(&link, &LinkManager::stateChanged);
    QSignalSpy lost(&link, &LinkManager::lostDevice);
    QString err;
    ASSERT_TRUE(link.open(net("TCP", QStringLiteral("127.0.0.1"), port), &err)) << err.toStdString();
    EXPECT_TRUE(link.connecting());
    ASSERT_TRUE(pumpUntil(3000, [&] { return link.Link_OK.load(); }));
    EXPECT_EQ(link.linkTypeLabel().toStdString(), "TCP:127.0.0.1\rPORT:" + std::to_string(port));
    ASSERT_TRUE(pumpUntil(3000, [&] { return rx.framesAccepted > 20; }));
    EXPECT_FALSE(rx.rec.DATA_ERROR);
    EXPECT_TRUE(link.LinkSend(buildCmd2(cmd2::READ_VERSION)));
    ASSERT_TRUE(pumpUntil(2000, [&] { return rx.rec.HARDWARE_TYPE == 4; }));

    sim.kill();
    ASSERT_TRUE(pumpUntil(3000, [&] { return !link.Link_OK; }));
    EXPECT_EQ(lost.size(), 1);
    const auto lines = logLines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find("TCP连接已断开") != std::string::npos; }), 1);
    EXPECT_FALSE(link.LinkSend(Bytes(1, 0)));
}

// Nobody listens: the connect fails in the background, said once, and the
// link stays closed; the window was never blocked.
TEST_F(LinkNet, TcpRefusedIsSaidOnce) {
    const int port = freeLoopbackPort(false);
    QSignalSpy state(&link, &LinkManager::stateChanged);
    ASSERT_TRUE(link.open(net("TCP", QStringLiteral("127.0.0.1"), port)));
    ASSERT_TRUE(pumpUntil(4000, [&] { return !link.connecting(); }));
    pump(100);
    EXPECT_FALSE(link.Link_OK);
    ASSERT_EQ(logLines().size(), 1u);
    EXPECT_NE(logLines()[0].find("TCP连接失败：127.0.0.1:" + std::to_string(port)), std::string::npos) << logLines()[0];
    ASSERT_GE(state.size(), 1);
    EXPECT_FALSE(state.last().at(0).toBool());
    EXPECT_EQ(link.linkTypeLabel().toStdString(), "COM:#\rBAUD:#");
}

// The station listens; with the broadcast address in the fields it answers
// whoever sent last, so the simulator's own port gets the answer.
TEST_F(LinkNet, UdpReceivesAndAnswersTheLastSender) {
    const int port = freeLoopbackPort(true);
    QString err;
    ASSERT_TRUE(link.open(net("UDP", QStringLiteral("255.255.255.255"), port), &err)) << err.toStdString();
    ASSERT_TRUE(link.Link_OK);
    EXPECT_EQ(link.linkTypeLabel().toStdString(), "UDP:255.255.255.255\rPORT:" + std::to_string(port));
    SimProcess sim({"--udp", std::to_string(port)});
    ASSERT_TRUE(sim.ok());
    ASSERT_TRUE(pumpUntil(3000, [&] { return rx.framesAccepted > 20; }));
    EXPECT_TRUE(link.LinkSend(buildCmd2(cmd2::READ_VERSION)));
    ASSERT_TRUE(pumpUntil(2000, [&] { return rx.rec.HARDWARE_TYPE == 4; }));
    // A second station on the same port is refused, in the log.
    LinkManager other(rx);
    std::vector<std::string> said;
    other.addLog = [&](const QString& s) { said.push_back(s.toStdString()); };
    EXPECT_TRUE(other.open(net("UDP", QStringLiteral("255.255.255.255"), port)));
    EXPECT_FALSE(other.Link_OK);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find("UDP端口 " + std::to_string(port)), std::string::npos) << said[0];
    link.close();
    EXPECT_FALSE(link.Link_OK);
}

// Whatever is not a port or an address is refused with its own words, and
// nothing is opened or logged.
TEST_F(LinkNet, BadAddressesAndPortsAreRefusedPlainly) {
    struct Case {
        const char* kind;
        const char* host;
        int port;
        const char* says;
    } cases[] = {
        {"TCP", "127.0.0.1", 0, "端口 0 无效"},
        {"TCP", "127.0.0.1", 65536, "端口 65536 无效"},
        {"TCP", "127.0.0.1", -1, "端口 -1 无效"},
        {"TCP", "300.1.2.3", 5760, "“300.1.2.3”"},
        {"TCP", "localhost", 5760, "“localhost”"},
        {"TCP", "", 5760, "“”"},
        {"TCP", "255.255.255.255", 5760, "“255.255.255.255”"},
        {"TCP", "0.0.0.0", 5760, "“0.0.0.0”"},
        {"UDP", "127.0.0.1", 0, "端口 0 无效"},
        {"UDP", "127.0.0.1", 70000, "端口 70000 无效"},
        {"UDP", "1.2.3", 14550, "“1.2.3”"},
    };
    for (const Case& c : cases) {
        QString err;
        EXPECT_FALSE(link.open(net(c.kind, QString::fromLatin1(c.host), c.port), &err)) << c.kind << c.host << c.port;
        EXPECT_NE(err.toStdString().find(c.says), std::string::npos) << err.toStdString();
        EXPECT_FALSE(link.Link_OK);
        EXPECT_FALSE(link.connecting());
    }
    EXPECT_TRUE(logLines().empty());
}

// A capture plays at its pace times the speed, pauses, seeks, and says
// once that sends go nowhere.
TEST_F(LinkNet, ReplayPlaysPausesAndSeeks) {
    // 200 frames over 2 s of recording.
    const std::string path = writeCapture("play.orqcap", 200, 10000);
    LinkSettings s;
    s.kind = QStringLiteral("REPLAY");
    s.replayFile = QString::fromStdString(path);
    s.replaySpeed = 3;  // x10: 0.2 s
    QString err;
    ASSERT_TRUE(link.open(s, &err)) << err.toStdString();
    ReplayTransport* r = link.replay();
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->isCapture());
    EXPECT_EQ(r->durationUs(), 1990000);
    EXPECT_NE(link.linkTypeLabel().toStdString().find("回放:"), std::string::npos);
    QSignalSpy done(r, &ReplayTransport::finished);
    QElapsedTimer t;
    t.start();
    ASSERT_TRUE(pumpUntil(3000, [&] { return done.size() == 1; }));
    // Paced, not dumped: at x10 the 2 s take a fifth of a second.
    EXPECT_GE(t.elapsed(), 150);
    EXPECT_EQ(rx.framesAccepted, 200u);
    EXPECT_FLOAT_EQ(rx.rec.PLANE_VOTAGE, 12.0f);
    EXPECT_TRUE(r->atEnd());
    EXPECT_TRUE(contains(logLines(), "回放结束：" + std::to_string(200 * buildReportFrame(fn::POWER, nullptr, 0).size() + 800) + " 字节"));

    // Sends go nowhere, said once.
    EXPECT_TRUE(link.LinkSend(buildCmd2(cmd2::READ_VERSION)));
    EXPECT_TRUE(link.LinkSend(buildCmd2(cmd2::READ_VERSION)));
    const auto lines = logLines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find("回放中") != std::string::npos; }), 1);

    // Seek to the middle at x1 and pause: half the frames come again, then
    // nothing while paused.
    r->setSpeed(0);
    r->seek(0.5);
    EXPECT_FALSE(r->atEnd());
    EXPECT_NEAR(static_cast<double>(r->positionUs()), 995000, 20000);
    r->setPaused(true);
    const uint64_t before = rx.framesAccepted;
    pump(300);
    EXPECT_LE(rx.framesAccepted - before, 2u);
    const qint64 at = r->positionUs();
    pump(100);
    EXPECT_EQ(r->positionUs(), at);
    r->setPaused(false);
    r->setSpeed(4);  // as fast as possible
    ASSERT_TRUE(pumpUntil(3000, [&] { return done.size() == 2; }));
    EXPECT_NEAR(static_cast<double>(rx.framesAccepted - before), 100, 3);
    link.close();
    EXPECT_EQ(link.replay(), nullptr);
}

// A raw byte file has no times: it streams at the baud rate. A file that
// cannot be played is refused with the reason.
TEST_F(LinkNet, ReplayOfRawBytesAndFilesThatCannotBePlayed) {
    Bytes raw;
    for (int i = 0; i < 100; ++i) {
        const uint8_t p[4] = {0x03, 0xE8, 0, 0};  // 10.00 V
        const Bytes f = buildReportFrame(fn::POWER, p, sizeof p);
        raw.insert(raw.end(), f.begin(), f.end());
    }
    const std::string path = tempFile("raw.bin");
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(raw.data()), static_cast<std::streamsize>(raw.size()));
    LinkSettings s;
    s.kind = QStringLiteral("REPLAY");
    s.replayFile = QString::fromStdString(path);
    s.baud = QStringLiteral("38400");  // 3840 bytes a second: ~0.3 s
    ASSERT_TRUE(link.open(s));
    ASSERT_NE(link.replay(), nullptr);
    EXPECT_FALSE(link.replay()->isCapture());
    QSignalSpy done(link.replay(), &ReplayTransport::finished);
    QElapsedTimer t;
    t.start();
    ASSERT_TRUE(pumpUntil(3000, [&] { return done.size() == 1; }));
    EXPECT_GE(t.elapsed(), 200);
    EXPECT_EQ(rx.framesAccepted, 100u);
    EXPECT_FLOAT_EQ(rx.rec.PLANE_VOTAGE, 10.0f);
    link.close();

    const std::string wrongVersion = tempFile("v9.orqcap");
    std::ofstream(wrongVersion, std::ios::binary) << std::string("ORQCAP\x00\x09", 8) << std::string(8, '\0');
    const std::string shortHeader = tempFile("short.orqcap");
    std::ofstream(shortHeader, std::ios::binary) << std::string("ORQCAP\x00\x01\x05", 9);
    const std::string empty = tempFile("empty.bin");
    std::ofstream(empty, std::ios::binary).flush();
    const std::string fifo = tempFile("pipe.orqcap");
    ::unlink(fifo.c_str());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string file, says;
    } cases[] = {
        {"", "没有选择回放文件"},
        {tempFile("missing.orqcap"), "没有这个文件或文件夹"},
        {::testing::TempDir(), "文件夹"},
        {wrongVersion, "another version (9)"},
        {shortHeader, "cut short"},
        {empty, "空文件"},
        // Neither is "an empty file": each is said for what it is.
        {fifo, "是一个管道"},
        {"/dev/zero", "是一个设备"},
    };
    for (const Case& c : cases) {
        s.replayFile = QString::fromStdString(c.file);
        QString err;
        EXPECT_FALSE(link.open(s, &err)) << c.file;
        EXPECT_NE(err.toStdString().find(c.says), std::string::npos) << c.file << ": " << err.toStdString();
        EXPECT_FALSE(link.Link_OK);
        EXPECT_EQ(link.replay(), nullptr);
    }
    ::unlink(fifo.c_str());
}

// A capture whose records stop before its end plays what it has, and the
// log says where and why it stops (before: "0 bytes" and not a word).
TEST_F(LinkNet, ADamagedCaptureIsSaidWhereItStops) {
    struct Case {
        const char* name;
        std::string tail;  // after 20 whole records
        const char* says;
    } cases[] = {
        {"damaged.orqcap", std::string(8, '\0') + std::string("\xFF\xFF\xFF\x7F", 4), "处损坏"},
        {"cut.orqcap", std::string(8, '\0') + std::string("\x10\0\0\0", 4) + "short", "处中断"},
    };
    for (const Case& c : cases) {
        const std::string path = writeCapture(c.name, 20, 1000);
        const size_t whole = readAll(path).size();
        std::ofstream(path, std::ios::binary | std::ios::app) << c.tail;
        LinkSettings s;
        s.kind = QStringLiteral("REPLAY");
        s.replayFile = QString::fromStdString(path);
        s.replaySpeed = 4;
        QString err;
        ASSERT_TRUE(link.open(s, &err)) << err.toStdString();
        ReplayTransport* r = link.replay();
        ASSERT_NE(r, nullptr);
        QSignalSpy done(r, &ReplayTransport::finished);
        ASSERT_TRUE(pumpUntil(3000, [&] { return done.size() == 1; }));
        EXPECT_EQ(rx.framesAccepted, 20u * static_cast<unsigned>(&c - cases + 1));
        EXPECT_TRUE(contains(logLines(), std::string("第 ") + std::to_string(whole) + " 字节" + c.says)) << c.name;
        link.close();
    }
}

// UDP has no connection to lose: before anyone spoke a send fails with the
// link's usual line and the link stays open; when the board goes away and
// another speaks on the port, the answers go to the new one.
TEST_F(LinkNet, UdpBeforeAPeerAndAfterItWentAway) {
    const int port = freeLoopbackPort(true);
    ASSERT_TRUE(link.open(net("UDP", QStringLiteral("127.0.0.1"), port)));
    ASSERT_TRUE(link.Link_OK);
    EXPECT_FALSE(link.LinkSend(buildCmd2(cmd2::READ_VERSION)));
    EXPECT_TRUE(link.Link_OK);
    EXPECT_TRUE(contains(logLines(), text::kLinkSendFailed));
    {
        SimProcess first({"--udp", std::to_string(port)});
        ASSERT_TRUE(pumpUntil(3000, [&] { return rx.framesAccepted > 0; }));
    }
    pump(200);
    const uint64_t before = rx.framesAccepted;
    link.LinkSend(buildCmd2(cmd2::READ_VERSION));  // to a port nobody holds any more
    pump(100);
    EXPECT_TRUE(link.Link_OK);
    SimProcess second({"--udp", std::to_string(port)});
    ASSERT_TRUE(pumpUntil(3000, [&] { return rx.framesAccepted > before + 10; }));
    rx.rec.HARDWARE_TYPE = 0;
    EXPECT_TRUE(link.LinkSend(buildCmd2(cmd2::READ_VERSION)));
    EXPECT_TRUE(pumpUntil(2000, [&] { return rx.rec.HARDWARE_TYPE == 4; }));
}

// A sender that never lets up (here: one more datagram for each one taken,
// so one always waits) still leaves the event loop its turns, and nothing
// sent is lost for it.
TEST_F(LinkNet, AUdpFloodLeavesTheEventLoopItsTurns) {
    const int port = freeLoopbackPort(true);
    UdpTransport udp(QHostAddress(QHostAddress::LocalHost), static_cast<quint16>(port));
    QString err;
    ASSERT_TRUE(udp.open(&err)) << err.toStdString();
    QUdpSocket sender;
    const QByteArray datagram(60000, '\x55');
    constexpr int kDatagrams = 200;
    int sent = 0, taken = 0, takenWhenTheTimerRan = -1;
    qint64 bytes = 0;
    auto send = [&] {
        if (sent < kDatagrams && sender.writeDatagram(datagram, QHostAddress(QHostAddress::LocalHost), port) == datagram.size()) ++sent;
    };
    QObject::connect(&udp, &Transport::received, [&](const QByteArray& d) {
        // Asked for while the link is handing bytes up: runs on its next turn.
        if (++taken == 1) QTimer::singleShot(0, [&] { takenWhenTheTimerRan = taken; });
        bytes += d.size();
        send();
    });
    send();
    send();
    ASSERT_TRUE(pumpUntil(5000, [&] { return taken == kDatagrams; })) << taken << " of " << sent;
    EXPECT_GE(takenWhenTheTimerRan, 1);
    EXPECT_LE(takenWhenTheTimerRan, std::min<qint64>(kDatagrams / 4, Transport::kBytesPerTurn / datagram.size() + 2));
    EXPECT_EQ(bytes, qint64{kDatagrams} * datagram.size());
}
