// The transmit path and the acknowledged operations, over the fake HID
// device with a scripted board behind it.
#include "link_fixture.h"

#include "frames.h"
#include "texts.h"

using namespace orq;
using namespace orq::test;

using LinkHid = LinkFixture;

// Each output report is 65 bytes: byte 0 is zero, byte 1 holds the payload count, and up to 63
// payload bytes follow, zero-padded. Ten bytes make one report with 10 at index 1 and data at 2 to
// 11.
TEST_F(LinkHid, OutputReportsAreLaidOutAsTheBoardExpects) {
    openHid();
    const Bytes ten(10, 0x11);
    ASSERT_TRUE(link.LinkSend(ten));
    ASSERT_EQ(hid->written.size(), 1u);
    std::vector<uint8_t> want(65, 0);
    want[1] = 10;
    std::fill(want.begin() + 2, want.begin() + 12, 0x11);
    EXPECT_EQ(hid->written[0], want);

    hid->written.clear();
    // 126 bytes is exactly 2 × 63, so each report carries 0x3F bytes and the last payload byte
    // lands at index 64.
    ASSERT_TRUE(link.LinkSend(Bytes(126, 0x22)));  // two full reports, no empty third
    ASSERT_EQ(hid->written.size(), 2u);
    EXPECT_EQ(hid->written[0][1], 0x3F);
    EXPECT_EQ(hid->written[1][1], 0x3F);
    EXPECT_EQ(hid->written[1][64], 0x22);

    hid->written.clear();
    // 70 bytes is 63 + 7, so the second report carries 7 bytes at indices 2 to 8 and index 9 is
    // padding.
    ASSERT_TRUE(link.LinkSend(Bytes(70, 0x33)));
    ASSERT_EQ(hid->written.size(), 2u);
    EXPECT_EQ(hid->written[1][1], 7);
    EXPECT_EQ(hid->written[1][8], 0x33);
    EXPECT_EQ(hid->written[1][9], 0x00);  // zero padding

    EXPECT_TRUE(link.LinkSend(Bytes()));  // an empty block writes nothing
    EXPECT_EQ(hid->written.size(), 2u);
    // TX_BYTE_CNT counts payload bytes only, not the 65-byte reports.
    EXPECT_EQ(link.TX_BYTE_CNT.load(), 10u + 126u + 70u);
    link.TX_BYTE_CNT = 0;
    link.LinkSend(buildCmd1(cmd1::ACC_CAL));
    EXPECT_EQ(link.TX_BYTE_CNT.load(), 6u);
}

// An input report is 64 bytes, with the count at index 1 and data from index 2. Only the counted
// bytes reach the receiver, so the 0xEE at index 20 never becomes stream data.
TEST_F(LinkHid, InputReportsFeedTheReceivePathCutByTheirCount) {
    openHid();
    EXPECT_TRUE(rx.sw.hid);
    const Bytes power = {0xAA, 0xAA, 0x05, 0x04, 0x0C, 0x1C, 0x00, 0xFA, 0x7F};
    QByteArray r(64, '\0');
    r[1] = static_cast<char>(power.size());
    for (size_t i = 0; i < power.size(); ++i) r[static_cast<int>(2 + i)] = static_cast<char>(power[i]);
    r[20] = static_cast<char>(0xEE);  // beyond the count: not stream data
    hid->inject(r);
    EXPECT_FLOAT_EQ(rx.rec.PLANE_VOTAGE, 31.0f);
    EXPECT_EQ(rx.badBytes, 0u);
    // The count of 200 is cut to the 62 data bytes a report holds, so the receive count grows from
    // 9 to 9 + 62.
    r[1] = static_cast<char>(200);  // claims more than the report holds
    hid->inject(r);
    EXPECT_EQ(rx.RX_BYTE_CNT, 9u + 62u);
}

TEST_F(LinkHid, WriteErrorClosesTheDeviceButNotTheLink) {
    openHid();
    hid->failWrites = true;
    EXPECT_FALSE(link.LinkSend(Bytes(3, 1)));
    EXPECT_FALSE(hid->isOpen());
    EXPECT_TRUE(link.Link_OK);
    EXPECT_EQ(logLines(), std::vector<std::string>{text::kLinkSendFailed});
    // Sending now fails without a line of its own; the terminal's sender adds one.
    EXPECT_FALSE(link.LinkSend(Bytes(3, 1)));
    EXPECT_FALSE(link.LinkSendString("01 02", true));
    // The second line comes from LinkSendString, not from LinkSend.
    EXPECT_EQ(logLines().size(), 2u);
    // The link button closes the link normally.
    link.close();
    EXPECT_FALSE(link.Link_OK);
}

// In hex mode "ABC" is split into AB and C, giving 0xAB and 0x0C. In character mode the characters
// are sent as they are. Each report's first byte is the count.
TEST_F(LinkHid, LinkSendStringHexAndCharacters) {
    openHid();
    link.LinkSendString("1 2 3", true);
    link.LinkSendString("ABC", true);
    link.LinkSendString("hi", false);
    ASSERT_EQ(hid->written.size(), 3u);
    EXPECT_EQ(std::vector<uint8_t>(hid->written[0].begin() + 1, hid->written[0].begin() + 5),
              (std::vector<uint8_t>{3, 1, 2, 3}));
    EXPECT_EQ(std::vector<uint8_t>(hid->written[1].begin() + 1, hid->written[1].begin() + 4),
              (std::vector<uint8_t>{2, 0xAB, 0x0C}));
    EXPECT_EQ(std::vector<uint8_t>(hid->written[2].begin() + 1, hid->written[2].begin() + 4),
              (std::vector<uint8_t>{2, 'h', 'i'}));
}

TEST_F(LinkHid, CheckTimeoutsThenFailure) {
    openHid();
    // LinkSendCheck blocks while it waits, so it runs on the worker and the test thread keeps the
    // fake port's events moving.
    const bool ok = runOnWorker([&](const auto& stop) { return link.LinkSendCheck(buildCmd1(1), 5, &stop); });
    EXPECT_FALSE(ok);
    const std::vector<std::string> want = {"等待校验数据超时，重试1", "等待校验数据超时，重试2", "等待校验数据超时，重试3",
                                           "等待校验数据超时，重试4", "等待校验数据超时，重试5", "发送失败!"};
    EXPECT_EQ(logLines(), want);
    // With no reply, each of the 5 attempts times out after attemptWaitMs, so the board receives
    // the frame five times.
    EXPECT_EQ(board->commands.size(), 5u);
}

TEST_F(LinkHid, CheckWithWrongChecksumRetries) {
    openHid();
    int n = 0;
    board->onCommand = [&](uint8_t fnCode, const std::vector<uint8_t>&, bool) {
        // frameSum covers the whole frame except its trailing SUM byte. Answering sum + 1 for the
        // first two frames gives two retry lines before the third attempt succeeds.
        const uint8_t sum = frameSum(board->commands.back().data(), board->commands.back().size() - 1);
        board->check(fnCode, ++n < 3 ? static_cast<uint8_t>(sum + 1) : sum);
    };
    EXPECT_TRUE(runOnWorker([&](const auto& stop) { return link.LinkSendCheck(buildCmd1(1), 5, &stop); }));
    EXPECT_EQ(logLines(), (std::vector<std::string>{"校验出错，重试1", "校验出错，重试2"}));
}

TEST_F(LinkHid, CheckForAnotherFunctionIsNotAConfirmation) {
    openHid();
    link.attemptWaitMs = 1000;  // the right confirmation comes 30 ms after the stray one
    // A stray confirmation of another frame arrives first, then the right one.
    board->onCommand = [&](uint8_t fnCode, const std::vector<uint8_t>&, bool) {
        const uint8_t sum = frameSum(board->commands.back().data(), board->commands.back().size() - 1);
        board->check(0x11, sum);
        QTimer::singleShot(30, [this, fnCode, sum] { board->check(fnCode, sum); });
    };
    EXPECT_TRUE(runOnWorker([&](const auto& stop) { return link.LinkSendCheck(buildPidFrame(1, {}), 5, &stop); }));
    EXPECT_TRUE(logLines().empty());
    // Only one frame was sent: the stray 0x11 confirmation was skipped without starting a new
    // attempt.
    EXPECT_EQ(board->commands.size(), 1u);

    // Only confirmations of another function: every attempt times out.
    log.clear();
    link.attemptWaitMs = 100;
    board->onCommand = [&](uint8_t, const std::vector<uint8_t>&, bool) { board->check(0x11, 0); };
    EXPECT_FALSE(runOnWorker([&](const auto& stop) { return link.LinkSendCheck(buildPidFrame(1, {}), 2, &stop); }));
    EXPECT_EQ(logLines(), (std::vector<std::string>{"等待校验数据超时，重试1", "等待校验数据超时，重试2", "发送失败!"}));
}

TEST_F(LinkHid, BootloaderReplies) {
    openHid();
    const uint8_t data[4] = {1, 2, 3, 4};
    const Bytes frame5 = buildFirmwareData(5, data, 4);
    struct Case {
        uint8_t code;
        uint16_t number;
        bool accepted;
        int frameCnt;
        std::vector<std::string> log;
    };
    // A resend request (code 3) for frame 7 sets the frame counter to 6, one below the frame
    // named, so sending resumes there. Numbers 0 and 11 fall outside frames 1 to 10, so they leave
    // the counter at 99 and log nothing.
    const std::vector<Case> cases = {
        {3, 7, false, 6, {"校验出错，重发7帧"}},
        {3, 0, false, 99, {}},       // names no frame of the image
        {3, 11, false, 99, {}},      // beyond the last frame
        {2, 5, true, 99, {}},
    };
    for (const auto& c : cases) {
        log.clear();
        board->onCommand = [&](uint8_t, const std::vector<uint8_t>&, bool) {
            // The frame's last byte is passed as d1.
            board->boot(c.code, frame5.back(), c.number);
        };
        int cnt = 99;
        const bool ok = runOnWorker([&](const auto& stop) { return link.LinkSendIap(frame5, 5, 10, &cnt, &stop); });
        EXPECT_EQ(ok, c.accepted) << int(c.code) << " " << c.number;
        EXPECT_EQ(cnt, c.frameCnt);
        EXPECT_EQ(logLines(), c.log);
    }
}

TEST_F(LinkHid, PidWriteSkipsEmptyFramesAndStopsAtTheFirstFailure) {
    openHid();
    PidValues v;
    // 65535 in all three values of every group marks it unchanged, so no frame is sent.
    for (auto& g : v) g = {65535, 65535, 65535};
    EXPECT_TRUE(runOnWorker([&](const auto& stop) { return runPidWrite(link, [&] { return v; }, stop); }));
    EXPECT_EQ(logLines(), (std::vector<std::string>(std::begin(text::kPidUnchanged), std::end(text::kPidUnchanged))));
    EXPECT_TRUE(board->commands.empty());

    log.clear();
    board->onCommand = [&](uint8_t fnCode, const std::vector<uint8_t>&, bool) {
        // Frame 3 has function 0x12 and is never confirmed here.
        if (fnCode == 0x12) return;  // frame 3 is never confirmed
        board->check(fnCode, frameSum(board->commands.back().data(), board->commands.back().size() - 1));
    };
    v[4] = {1, 2, 3};   // group 5: frame 2
    v[6] = {0, 0, 0};   // group 7: frame 3, a change like any other
    v[12] = {9, 9, 9};  // group 13: frame 5, never reached
    link.attemptWaitMs = 30;
    EXPECT_FALSE(runOnWorker([&](const auto& stop) { return runPidWrite(link, [&] { return v; }, stop); }));
    const std::vector<std::string> want = {
        text::kPidUnchanged[0], "发送PID数据帧2....",      "PID数据帧2发送成功！",     "发送PID数据帧3....",
        "等待校验数据超时，重试1", "等待校验数据超时，重试2", "等待校验数据超时，重试3", "等待校验数据超时，重试4",
        "等待校验数据超时，重试5", "发送失败!"};
    EXPECT_EQ(logLines(), want);
    // Six commands: frame 2 once, then frame 3 for all five attempts.
    ASSERT_EQ(board->commands.size(), 6u);
    EXPECT_EQ(board->commands[0][2], 0x11);
    // The payload starts after the four header bytes, and group 5's P is stored high byte first at
    // payload offsets 6 and 7.
    EXPECT_EQ(board->commands[0][4 + 6], 0);  // group 5 P = 1
    EXPECT_EQ(board->commands[0][4 + 7], 1);
}
