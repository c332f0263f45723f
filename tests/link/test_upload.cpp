// The firmware upload against a scripted bootloader behind the fake HID
// device: the protocol's edge cases, one by one.
#include "link_fixture.h"

#include <functional>
#include <map>

#include "frames.h"
#include "texts.h"

using namespace orq;
using namespace orq::test;

namespace {

// The scripted bootloader's state. Tests set its switches before an upload, the fixture's command
// hook reads and updates it, and tests inspect accepted, image and ends afterwards.
struct Bootloader {
    // Per data frame number: what to answer instead of accepting it, once.
    std::map<int, std::function<void()>> once;
    // Sent as data1 of the erase reply; zero makes the erase a failure before any data frame goes
    // out.
    uint8_t eraseData1 = 1;
    // When false, the erase is never answered, so the upload can only end by timing out on
    // eraseWaitMs.
    bool answerErase = true;
    // Frame numbers in the order they were accepted, rewinds included, so a resend shows up as a
    // repeated number.
    std::vector<uint16_t> accepted;
    // The bytes the bootloader would flash, rebuilt from the payloads of accepted frames.
    std::vector<uint8_t> image;
    // Counts every end frame received; only the first one can be answered with a verdict.
    int ends = 0;
    // After the first end frame: check length and CRC and say so (a current
    // bootloader), or say nothing (an older one).
    bool verdict = true;
    bool corruptImage = false;  // the check fails, as on a damaged flash
};

// A repeatable image whose byte i is i*13 cut to a byte (byte 20 is 260 mod 256 = 4), with its CRC
// over all n bytes; n = 0 gives an empty image.
FirmwareImage imageOf(size_t n) {
    FirmwareImage img;
    for (size_t i = 0; i < n; ++i) img.data.push_back(static_cast<uint8_t>(i * 13));
    img.crc = crc16Arc(img.data.data(), n);
    return img;
}

}  // namespace

// Opens the fake HID board and installs a hook that plays the bootloader. Some tests wrap that
// hook and pass on to it whatever they do not intercept.
struct Upload : LinkFixture {
    Bootloader bl;
    void SetUp() override {
        openHid();
        // Runs for each command the board receives, after it has been appended to board->commands.
        // Data frames are only taken when good is set.
        board->onCommand = [this](uint8_t fnCode, const std::vector<uint8_t>& p, bool good) {
            const auto& whole = board->commands.back();
            // The sum over the whole report except its last byte, echoed in the ENTER check and in
            // each data frame's acceptance.
            const uint8_t sum = frameSum(whole.data(), whole.size() - 1);
            if (fnCode == fn::IAP && p.size() >= 2) {
                // The IAP status is big-endian in the first two payload bytes.
                const uint16_t sta = static_cast<uint16_t>(p[0] << 8 | p[1]);
                if (sta == boot::ENTER) board->check(fnCode, sum);
                if (sta == boot::ERASE && bl.answerErase) board->boot(0, bl.eraseData1, 0);
                // The pre-increment counts every end frame, but only the first gets a verdict, and
                // only when the payload holds the four-byte length and two-byte CRC. With verdict
                // false the bootloader stays silent, like an older one.
                if (sta == boot::END && ++bl.ends == 1 && bl.verdict && p.size() >= 8) {
                    // The length is big-endian in bytes 2 to 5, so 1000 arrives as 00 00 03 E8.
                    const uint32_t length = static_cast<uint32_t>(p[2] << 24 | p[3] << 16 | p[4] << 8 | p[5]);
                    const uint16_t crc = static_cast<uint16_t>(p[6] << 8 | p[7]);
                    // One flipped bit after all frames have arrived keeps the length right but
                    // makes the CRC comparison fail.
                    if (bl.corruptImage && !bl.image.empty()) bl.image[0] ^= 1;
                    const bool ok = length == bl.image.size() && crc == crc16Arc(bl.image.data(), bl.image.size());
                    board->boot(iap_reply::VERIFY, ok ? 1 : 0, 0);
                }
            } else if (fnCode == fn::FIRMWARE_DATA && good) {
                // A data frame starts with its big-endian frame number, counted from 1; the rest
                // is payload.
                const int number = p[0] << 8 | p[1];
                auto it = bl.once.find(number);
                // The scripted answer is removed before it runs, so when the same frame number
                // comes again it is accepted normally.
                if (it != bl.once.end()) {
                    auto f = it->second;
                    bl.once.erase(it);
                    f();
                    return;
                }
                // A rewind writes over what followed the frame asked for.
                if (!bl.accepted.empty() && number <= bl.accepted.back())
                    bl.image.resize(static_cast<size_t>(number - 1) * (p.size() - 2));
                bl.image.insert(bl.image.end(), p.begin() + 2, p.end());
                bl.accepted.push_back(static_cast<uint16_t>(number));
                // Status 2 accepts the frame and echoes its sum and number; the scripts below use
                // status 3 as a resend request naming a frame.
                board->boot(2, sum, static_cast<uint16_t>(number));
            }
        };
    }
    // Runs the upload through runOnWorker, collects each progress value only when a vector is
    // given, and copies the shown reason out whatever the outcome.
    UploadOutcome upload(const FirmwareImage& img, UploadOptions opt, QString* reason,
                         std::vector<int>* progress = nullptr) {
        Reason why;
        const UploadOutcome outcome = runOnWorker([&](const auto& stop) {
            return runFirmwareUpload(
                link, img, opt, [&](int p) { if (progress) progress->push_back(p); }, stop, &why);
        });
        *reason = why.shown();
        return outcome;
    }
};

TEST_F(Upload, EveryFrameAcceptedThenThreeEndFrames) {
    QString reason;
    std::vector<int> progress;
    UploadOptions opt;
    opt.frameKind = 0;  // 25 bytes per frame
    ASSERT_EQ(upload(imageOf(1000), opt, &reason, &progress), UploadOutcome::Verified) << reason.toStdString();
    // 1000 bytes at 25 a frame make exactly 40 frames, none of them resent.
    EXPECT_EQ(bl.accepted.size(), 40u);
    EXPECT_EQ(bl.image, imageOf(1000).data);
    // Three end frames go out, but only the first draws the verdict.
    EXPECT_EQ(bl.ends, 3);
    const auto lines = logLines();
    // Sync, erase start and erase success, one line per frame, then the completion line.
    ASSERT_EQ(lines.size(), 3u + 40u + 1u);
    EXPECT_EQ(lines[0], text::kSync);
    EXPECT_EQ(lines[1], text::kEraseStart);
    EXPECT_EQ(lines[2], text::kEraseOk);
    EXPECT_EQ(lines[3], "第1帧发送成功！");
    EXPECT_EQ(lines[42], "第40帧发送成功！");
    EXPECT_EQ(lines.back(), text::kUpgradeDone);
    // Index k holds k/40 as a percentage rounded up, so 0 first and 98 at k = 39; the 41st value
    // is 0 again.
    ASSERT_EQ(progress.size(), 41u);
    EXPECT_EQ(progress.front(), 0);
    EXPECT_EQ(progress[39], 98);  // ceiling of 39/40: below 100
    EXPECT_EQ(progress.back(), 0);
    // The end frame names the length and the CRC.
    const auto& end = board->commands.back();
    EXPECT_EQ(end, buildIapEnd(1000, imageOf(1000).crc));
}

TEST_F(Upload, ResendRequestRewindsAndAnIsolatedOneIsForgiven) {
    // When frame 5 first arrives, the bootloader asks for frame 3 again instead of accepting it.
    bl.once[5] = [this] { board->boot(3, 0, 3); };
    QString reason;
    UploadOptions opt;
    opt.frameKind = 3;
    // A single resend request does not end the upload; it still ends verified.
    ASSERT_EQ(upload(imageOf(2000), opt, &reason), UploadOutcome::Verified) << reason.toStdString();
    // 1..4 accepted, 5 asked for 3, then 3, 4, 5.. again.
    const std::vector<uint16_t> want = {1, 2, 3, 4, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_EQ(bl.accepted, want);
    const auto lines = logLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "校验出错，重发3帧"), lines.end());
}

TEST_F(Upload, TwoFailuresInARowEndTheUpload) {
    // Frame 2 is refused twice in a row.
    int refusals = 0;
    // The previous hook is captured by value so the wrapper can hand every other command to the
    // scripted bootloader.
    auto previous = board->onCommand;
    board->onCommand = [&, previous](uint8_t fnCode, const std::vector<uint8_t>& p, bool good) {
        // Frame 2 is refused twice in a row, which must end the upload as a communication error
        // before any end frame.
        if (fnCode == fn::FIRMWARE_DATA && (p[0] << 8 | p[1]) == 2 && refusals < 2) {
            ++refusals;
            board->boot(3, 0, 2);
            return;
        }
        previous(fnCode, p, good);
    };
    QString reason;
    EXPECT_EQ(UploadOutcome::Failed, upload(imageOf(2000), UploadOptions{}, &reason));
    EXPECT_EQ(reason.toStdString(), text::kCommError);
    EXPECT_EQ(logLines().back(), text::kCommError);
    EXPECT_EQ(bl.ends, 0);
}

TEST_F(Upload, EraseFailureStopsBeforeAnyDataFrame) {
    // The erase is answered, but with data1 0.
    bl.eraseData1 = 0;
    QString reason;
    EXPECT_EQ(UploadOutcome::Failed, upload(imageOf(500), UploadOptions{}, &reason));
    EXPECT_EQ(logLines().back(), text::kEraseFailed);
    EXPECT_TRUE(bl.accepted.empty());
    // Byte 2 of each report is taken here as its function code, so no data frame ever reached the
    // board.
    for (const auto& c : board->commands) EXPECT_NE(c[2], fn::FIRMWARE_DATA);
}

TEST_F(Upload, NoEraseReplyTimesOut) {
    bl.answerErase = false;
    // A short erase wait makes the missing reply time out quickly.
    link.eraseWaitMs = 200;
    QString reason;
    EXPECT_EQ(UploadOutcome::Failed, upload(imageOf(500), UploadOptions{}, &reason));
    EXPECT_EQ(logLines().back(), text::kEraseTimeout);
}

TEST_F(Upload, NoSynchronisation) {
    // Without a hook nothing answers, not even the ENTER check. The send's retries run out, at 20
    // ms an attempt, before synchronisation is reported as failed.
    board->onCommand = nullptr;
    link.attemptWaitMs = 20;
    QString reason;
    EXPECT_EQ(UploadOutcome::Failed, upload(imageOf(500), UploadOptions{}, &reason));
    const auto lines = logLines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 2], text::kSendFailed);
    EXPECT_EQ(lines.back(), text::kSyncFailed);
}

TEST_F(Upload, RefusedBeforeAnythingIsSent) {
    struct Case {
        size_t bytes;
        UploadOptions opt;
        const char* reasonPart;
    };
    // Each case is refused before any command: no image, a second option value outside 10 to 260
    // (9 and 261), and 65536*25+1 bytes, which at 25 a frame need 65537 frames.
    const std::vector<Case> cases = {
        {0, {}, "请先载入固件"},
        {100, {4, 9}, "10到260"},
        {100, {4, 261}, "10到260"},
        {65536 * 25 + 1, {0, 100}, "65535"},
    };
    for (const auto& c : cases) {
        QString reason;
        EXPECT_EQ(UploadOutcome::Failed, upload(imageOf(c.bytes), c.opt, &reason));
        EXPECT_NE(reason.toStdString().find(c.reasonPart), std::string::npos) << reason.toStdString();
    }
    EXPECT_TRUE(board->commands.empty());
    // The largest image that fits: 65535 frames.
    int D = 0, F = 0;
    Reason reason;
    // 65535*25 bytes at 25 a frame is exactly 65535 frames, the most a two-byte frame number
    // holds; checkUpload reports that count in F.
    EXPECT_TRUE(checkUpload(imageOf(65535 * 25), {0, 100}, &D, &F, &reason));
    EXPECT_EQ(F, 65535);
}

TEST_F(Upload, StopEndsBetweenFramesWithoutAHalfFrame) {
    // A slow bootloader: every frame is confirmed 20 ms later.
    auto previous = board->onCommand;
    board->onCommand = [&, previous](uint8_t fnCode, const std::vector<uint8_t>& p, bool good) {
        if (fnCode == fn::FIRMWARE_DATA) {
            const auto& whole = board->commands.back();
            const uint8_t sum = frameSum(whole.data(), whole.size() - 1);
            const uint16_t number = static_cast<uint16_t>(p[0] << 8 | p[1]);
            // The confirmation comes 20 ms later through the event loop, so the stop arrives while
            // a frame is still waiting for its answer.
            QTimer::singleShot(20, [this, sum, number] { board->boot(2, sum, number); });
            return;
        }
        previous(fnCode, p, good);
    };
    std::atomic<bool> done{false};
    UploadOutcome outcome = UploadOutcome::Verified;
    Reason reason;
    // The worker is started directly rather than through upload() so the test can stop it
    // mid-transfer; 100000 bytes keep the upload running well past the stop.
    worker.start([&](const std::atomic<bool>& stop) {
        outcome = runFirmwareUpload(link, imageOf(100000), UploadOptions{}, nullptr, stop, &reason);
        done = true;
    });
    pumpUntil(3000, [&] { return board->commands.size() > 5; });
    const auto t0 = std::chrono::steady_clock::now();
    // Events keep being processed while waiting, so deferred confirmations and the link still run
    // during the stop.
    worker.stopAndWait([] { QCoreApplication::processEvents(); });
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(500));
    EXPECT_TRUE(done);
    EXPECT_EQ(outcome, UploadOutcome::Failed);
    // Every report the board received was whole: the receiver saw complete frames only.
    for (const auto& c : board->commands) EXPECT_EQ(c.size(), c[3] + 5u);
    const size_t sent = board->commands.size();
    pump(100);
    EXPECT_EQ(board->commands.size(), sent);  // nothing further after the stop
}

// Only a bootloader's verdict makes an upload a verified success; without
// one the upload cannot know, and a board that is gone is a failure.
TEST_F(Upload, TheVerdictAfterTheEndFrames) {
    struct Case {
        const char* what;
        bool verdict, corrupt, vanish;
        UploadOutcome outcome;
        const char* lastLine;
    };
    const Case cases[] = {
        {"verified", true, false, false, UploadOutcome::Verified, text::kUpgradeDone},
        {"older bootloader", false, false, false, UploadOutcome::Unconfirmed, text::kNotConfirmed},
        {"CRC mismatch", true, true, false, UploadOutcome::Failed, text::kVerifyFailed},
        {"board gone after the last data frame", false, false, true, UploadOutcome::Failed, text::kCommError},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh bootloader with empty command and log records, and the
        // link is reopened if the previous case closed it.
        bl = Bootloader{};
        board->commands.clear();
        log.clear();
        if (!link.Link_OK) openHid();
        bl.verdict = c.verdict;
        bl.corruptImage = c.corrupt;
        if (c.vanish) {
            // The board confirms the last data frame and closes its end.
            auto previous = board->onCommand;
            board->onCommand = [this, previous](uint8_t fnCode, const std::vector<uint8_t>& p, bool good) {
                previous(fnCode, p, good);
                // imageOf(100) at 25 bytes a frame is four frames, so frame 4 is the last. The
                // link closes 5 ms after that frame is accepted, before any end frame can get an
                // answer.
                if (fnCode == fn::FIRMWARE_DATA && (p[0] << 8 | p[1]) == 4)
                    QTimer::singleShot(5, [this] { link.close(); });
            };
        }
        QString reason;
        UploadOptions opt;
        opt.frameKind = 0;
        EXPECT_EQ(upload(imageOf(100), opt, &reason), c.outcome) << c.what;
        ASSERT_FALSE(logLines().empty());
        EXPECT_EQ(logLines().back(), c.lastLine) << c.what;
        if (c.outcome == UploadOutcome::Unconfirmed) {
            const auto lines = logLines();
            EXPECT_EQ(lines[lines.size() - 2], text::kUpgradeDone);  // the success line, then the warning
        }
        // A failure must carry a reason and must never have logged the completion line.
        if (c.outcome == UploadOutcome::Failed) {
            EXPECT_FALSE(reason.isEmpty()) << c.what;
            for (const auto& l : logLines()) EXPECT_NE(l, text::kUpgradeDone) << c.what;
        }
    }
}
