// The serial link against `orq sim` over a real pseudo-terminal.
#include <QSignalSpy>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>

#include "frames.h"
#include "link_fixture.h"
#include "pid_table.h"
#include "sim_process.h"
#include "texts.h"
#include "transport.h"

using namespace orq;
using namespace orq::test;

using LinkSerial = LinkFixture;

namespace {
LinkSettings com(const std::string& path, const char* baud = "115200") {
    LinkSettings s;
    s.port = QString::fromStdString(path);
    s.baud = QString::fromLatin1(baud);
    return s;
}
void openCom(LinkManager& link, const std::string& path, const char* baud = "115200") {
    QString err;
    ASSERT_TRUE(link.open(com(path, baud), &err)) << err.toStdString();
    ASSERT_TRUE(link.Link_OK);
}
}  // namespace

TEST_F(LinkSerial, OpensReceivesAndDecodes) {
    SimProcess sim({});
    ASSERT_TRUE(sim.ok());
    openCom(link, sim.path());
    EXPECT_EQ(link.linkTypeLabel().toStdString(), "COM:" + sim.path() + "\rBAUD:115200");
    EXPECT_FALSE(rx.sw.hid);
    ASSERT_TRUE(pumpUntil(3000, [&] { return rx.framesAccepted > 20 && rx.rec.PLANE_VOTAGE > 10; }));
    EXPECT_GT(rx.LINK_STA, 0);
    EXPECT_FALSE(rx.rec.DATA_ERROR);
    link.LinkSend(buildCmd2(cmd2::READ_VERSION));
    ASSERT_TRUE(pumpUntil(2000, [&] { return rx.rec.HARDWARE_TYPE == 4; }));
    link.close();
    EXPECT_FALSE(link.Link_OK);
    EXPECT_EQ(link.linkTypeLabel().toStdString(), "COM:#\rBAUD:#");
    EXPECT_TRUE(logLines().empty());
}

TEST_F(LinkSerial, WhatTheLinkButtonRefuses) {
    QSignalSpy spy(&link, &LinkManager::stateChanged);
    // A baud rate that is not a number: a clear message, nothing opened or logged.
    for (const char* bad : {"abc", "", "115200x", "-9600"}) {
        QString err;
        EXPECT_FALSE(link.open(com("/dev/null", bad), &err));
        EXPECT_NE(err.toStdString().find(std::string("“") + bad + "”"), std::string::npos) << err.toStdString();
        EXPECT_FALSE(link.Link_OK);
    }
    // A port that cannot be opened: one log line per attempt.
    link.open(com("/dev/no-such-port"));
    link.open(com("/dev/no-such-port"));
    EXPECT_EQ(logLines(), (std::vector<std::string>{text::kSerialOpenFailed, text::kSerialOpenFailed}));
    EXPECT_FALSE(link.Link_OK);
    EXPECT_FALSE(link.LinkSend(Bytes(1, 0)));
}

TEST_F(LinkSerial, KillingTheBoardClosesTheLinkWithoutALogLine) {
    SimProcess sim({});
    openCom(link, sim.path());
    ASSERT_TRUE(pumpUntil(2000, [&] { return rx.framesAccepted > 0; }));
    QSignalSpy spy(&link, &LinkManager::stateChanged);
    sim.kill();
    ASSERT_TRUE(pumpUntil(3000, [&] { return !link.Link_OK; }));
    EXPECT_FALSE(link.deviceOpen());
    EXPECT_EQ(spy.count(), 1);
    EXPECT_TRUE(logLines().empty());
}

TEST_F(LinkSerial, PidWriteAndReadBack) {
    SimProcess sim({"--baud", "500000"});
    openCom(link, sim.path(), "500000");
    PidValues v;
    for (int g = 0; g < 18; ++g) v[g] = {100 * g, 65535 - g, g % 2 ? 40000 : 7};
    rx.ack.Event_GetCheck.reset();
    EXPECT_TRUE(runOnWorker([&](const auto& stop) { return runPidWrite(link, [&] { return v; }, stop); }));
    EXPECT_EQ(logLines().size(), 12u);  // sending and sent lines of six frames

    PidTable pids;
    rx.subscribe(&pids);
    link.LinkSend(buildCmd2(cmd2::READ_PID));
    ASSERT_TRUE(pumpUntil(2000, [&] { return pids.reportCount() == 6; }));
    rx.unsubscribe(&pids);
    EXPECT_EQ(pids.values, v);
}

TEST_F(LinkSerial, UploadThroughLineFaultsWritesTheImageByteForByte) {
    const std::string out = ::testing::TempDir() + "link-flash-out.bin";
    std::remove(out.c_str());
    SimProcess sim({"--baud", "921600", "--drop", "0.02", "--corrupt", "0.02", "--resend", "0.02", "--seed", "3",
                    "--erase-ms", "200", "--flash-out", out});
    openCom(link, sim.path(), "921600");
    link.attemptWaitMs = 300;
    FirmwareImage img;
    std::mt19937 rng(9);
    for (int i = 0; i < 40000; ++i) img.data.push_back(static_cast<uint8_t>(rng()));
    img.crc = crc16Arc(img.data.data(), img.data.size());
    Reason reason;
    const UploadOutcome outcome = runOnWorker([&](const auto& stop) {
        return runFirmwareUpload(link, img, UploadOptions{}, nullptr, stop, &reason);
    });
    // Line faults may swallow the verdict, never the image.
    ASSERT_NE(outcome, UploadOutcome::Failed) << reason.shown().toStdString();
    EXPECT_EQ(waitForFile(out, img.data, 3000), img.data);
    // The faults were real: the log holds resends or timeouts.
    int retries = 0;
    for (const auto& l : logLines())
        retries += l.find("重发") != std::string::npos || l.find("超时") != std::string::npos;
    EXPECT_GT(retries, 0);
}

// The one test at the real per-attempt wait of one second.
TEST_F(LinkSerial, UnansweredCommandAtRealTiming) {
    SimProcess sim({"--drop", "1"});
    openCom(link, sim.path());
    link.attemptWaitMs = 1000;
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_FALSE(runOnWorker([&](const auto& stop) { return link.LinkSendCheck(buildCmd1(cmd1::ACC_CAL), 2, &stop); }));
    const auto took = std::chrono::steady_clock::now() - t0;
    EXPECT_GE(took, std::chrono::milliseconds(1900));
    EXPECT_EQ(logLines(), (std::vector<std::string>{"等待校验数据超时，重试1", "等待校验数据超时，重试2", "发送失败!"}));
}

// Listening, the port is read in gathered pieces (a wake of the window's
// thread costs more than the bytes); asked for prompt data (a timed
// recording samples the record), every piece as it comes; a write makes
// it prompt for a while too, since an answer is awaited.
TEST(SerialGathering, GatheredWhileListeningPromptWhenAskedOrAnswered) {
    SimProcess sim({});
    ASSERT_TRUE(sim.ok());
    SerialTransport port;
    port.configure(QString::fromStdString(sim.path()), 115200);
    QString err;
    ASSERT_TRUE(port.open(&err)) << err.toStdString();
    std::vector<int> pieces;
    int bytes = 0;
    QObject::connect(&port, &Transport::received, [&](const QByteArray& b) {
        pieces.push_back(static_cast<int>(b.size()));
        bytes += static_cast<int>(b.size());
    });
    auto averagePiece = [&](int want) {
        pieces.clear();
        bytes = 0;
        EXPECT_TRUE(pumpUntil(5000, [&] { return bytes >= want; }));
        return static_cast<double>(bytes) / std::max<size_t>(1, pieces.size());
    };
    EXPECT_TRUE(port.gathering());
    const double gathered = averagePiece(4000);
    port.setPrompt(true);
    EXPECT_FALSE(port.gathering());
    const double prompt = averagePiece(4000);
    // About four times here when the machine is idle; a busy one gathers
    // in prompt mode too, while its event loop is late.
    EXPECT_GT(gathered, 1.5 * prompt) << gathered << " bytes a piece gathered, " << prompt << " prompt";
    port.setPrompt(false);
    EXPECT_TRUE(port.gathering());
    ASSERT_TRUE(port.write(buildCmd2(cmd2::READ_VERSION)));
    EXPECT_FALSE(port.gathering());  // the answer is taken as it comes
    port.close();
}
