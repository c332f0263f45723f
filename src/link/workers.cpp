/*
 * Runs the multi-step link jobs, the PID write and the firmware upload, as blocking sequences
 * meant for a worker thread, and defines the Worker that owns those threads. Each job calls
 * LinkManager methods that wait for a reply or a timeout, and it polls a shared stop flag. The
 * upload goes through sync, erase, numbered data frames and three end frames, then waits a bounded
 * time for the bootloader's verdict. Failures fill a reason with the message for the user. Worker
 * keeps each job until it is done and reap joins it.
 */
#include "workers.h"

#include <QCoreApplication>

#include <chrono>

#include "frames.h"
#include "texts.h"

namespace orq {

bool runPidFrameWrite(LinkManager& link, int k, const PidValues& v, const std::atomic<bool>& stop, QString* reason) {
    link.addLog(QCoreApplication::translate("orq", text::kPidSending) + QString::number(k) + QCoreApplication::translate("orq", text::kPidSendingEnd));
    LinkManager::CheckFailure why = LinkManager::CheckFailure::None;
    // Each frame gets up to 5 attempts, and the failure kind is used only to word the reason
    // below.
    if (!link.LinkSendCheck(buildPidFrame(k, v), 5, &stop, &why)) {
        if (reason) {
            // For k = 2 this names groups 4-6, the same numbering kPidUnchanged uses.
            const QString frame = QStringLiteral("PID frame %1 (groups %2-%3) was not confirmed: ")
                                      .arg(k)
                                      .arg(3 * k - 2)
                                      .arg(3 * k);
            switch (why) {
                case LinkManager::CheckFailure::NoReply:
                    *reason = frame + QStringLiteral("no CHECK reply from the device within %1 ms, 5 attempts")
                                          .arg(link.attemptWaitMs);
                    break;
                case LinkManager::CheckFailure::WrongChecksum:
                    *reason = frame + QStringLiteral("the device received it damaged (checksum mismatch)");
                    break;
                case LinkManager::CheckFailure::Stopped:
                    *reason = frame + QStringLiteral("stopped");
                    break;
                // This covers None and any other failure kind.
                default:
                    *reason = frame + QStringLiteral("it could not be sent (the link is closed)");
                    break;
            }
        }
        return false;
    }
    link.addLog(QCoreApplication::translate("orq", text::kPidSent) + QString::number(k) + QCoreApplication::translate("orq", text::kPidSentEnd));
    return true;
}

bool runPidWrite(LinkManager& link, const std::function<PidValues()>& readFields, const std::atomic<bool>& stop,
                 QString* reason) {
    for (int k = 1; k <= 6; ++k) {
        if (stop) {
            if (reason) *reason = QStringLiteral("stopped before PID frame %1").arg(k);
            return false;
        }
        // The fields are read again for each frame, so values changed while earlier frames were
        // sent are picked up.
        const PidValues v = readFields();
        int64_t sum = 0;
        // Frame k covers groups 3k-3 to 3k-1 (0-based), three values each; for k = 1 that is
        // v[0..2][0..2]. When all nine values are 65535 the frame is skipped and logged as
        // unchanged. int64_t keeps the sum exact.
        for (int g = 3 * k - 3; g < 3 * k; ++g)
            for (int t = 0; t < 3; ++t) sum += v[static_cast<size_t>(g)][static_cast<size_t>(t)];
        if (sum == 9 * 65535) {
            link.addLog(QCoreApplication::translate("orq", text::kPidUnchanged[k - 1]));
            continue;
        }
        if (!runPidFrameWrite(link, k, v, stop, reason)) return false;
    }
    return true;
}

bool checkUpload(const FirmwareImage& image, const UploadOptions& opt, int* bytesPerFrame, int* frames,
                 Reason* reason) {
    if (image.data.empty()) {
        *reason = Reason(text::kLoadFirmwareFirst);
        return false;
    }
    const int D = firmwareBytesPerFrame(opt.frameKind, opt.customFrameLen);
    if (D <= 0) {
        *reason = opt.frameKind == kFrameKindCustom
                      ? Reason(QT_TRANSLATE_NOOP("orq", "自定义帧长度必须在%1到%2之间"),
                               {QString::number(kMinCustomFrameLen), QString::number(kMaxCustomFrameLen)})
                      : Reason(QT_TRANSLATE_NOOP("orq", "无效的连接方式：%1"), {QString::number(opt.frameKind)});
        return false;
    }
    // This is rounding-up division: 1000 bytes at D = 256 gives F = 4, and the last frame holds
    // 232 bytes.
    const size_t F = (image.data.size() + static_cast<size_t>(D) - 1) / static_cast<size_t>(D);
    // Frame numbers go out as uint16_t counted from 1, so 65535 is the largest count that can be
    // numbered.
    if (F > 65535) {
        *reason = Reason(QT_TRANSLATE_NOOP("orq", "固件太大：按每帧%1字节需要%2帧，帧序号最多65535帧，请选择更大的帧长度"),
                         {QString::number(D), QString::number(F)});
        return false;
    }
    *bytesPerFrame = D;
    *frames = static_cast<int>(F);
    return true;
}

UploadOutcome runFirmwareUpload(LinkManager& link, const FirmwareImage& image, const UploadOptions& opt,
                                const std::function<void(int)>& progress, const std::atomic<bool>& stop,
                                Reason* reason) {
    auto log = [&](const char* s) { link.addLog(QCoreApplication::translate("orq", s)); };
    constexpr UploadOutcome failed = UploadOutcome::Failed;
    int D = 0, F = 0;
    if (!checkUpload(image, opt, &D, &F, reason)) return failed;
    const Reason stopped(QT_TRANSLATE_NOOP("orq", "升级已停止"));
    AckMailboxes& ack = link.receiver().ack;

    log(text::kSync);
    if (!link.LinkSendCheck(buildIapEnter(), 5, &stop)) {
        if (stop) return *reason = stopped, failed;
        log(text::kSyncFailed);
        *reason = Reason(text::kSyncFailed);
        return failed;
    }

    log(text::kEraseStart);
    // Reset before sending: a bootloader that answers at once must not have
    // its reply thrown away.
    ack.Event_IAPCommand.reset();
    link.LinkSend(buildIapErase());
    if (!LinkManager::waitEvent(ack.Event_IAPCommand, link.eraseWaitMs, &stop)) {
        if (stop) return *reason = stopped, failed;
        log(text::kEraseTimeout);
        *reason = Reason(text::kEraseTimeout);
        return failed;
    }
    // Cleared again after a successful wait, so the next wait starts from an unsignalled event.
    ack.Event_IAPCommand.reset();
    if (ack.Data_IAPCommand.load() == iap_reply::ERASE_DONE && ack.Data_IAPCommand_Data1.load() == 1) {
        log(text::kEraseOk);
    } else if (ack.Data_IAPCommand.load() == iap_reply::ERASE_DONE && ack.Data_IAPCommand_Data1.load() == 0) {
        // Writing over a chip that was not erased cannot succeed.
        log(text::kEraseFailed);
        *reason = Reason(text::kEraseFailed);
        return failed;
    } else {
        log(text::kCommError);
    }

    const size_t len = image.data.size();
    int BIN_FRAME_CNT = 0;
    int failures = 0;
    // BIN_FRAME_CNT is handed to LinkSendIap by pointer. After a failed send, the next turn starts
    // from whatever frame it holds, and two failures in a row end the upload.
    while (static_cast<size_t>(BIN_FRAME_CNT) * static_cast<size_t>(D) < len) {
        const int c = BIN_FRAME_CNT;
        const size_t at = static_cast<size_t>(c) * static_cast<size_t>(D);
        const size_t n = std::min(static_cast<size_t>(D), len - at);
        const Bytes frame = buildFirmwareData(static_cast<uint16_t>(c + 1), image.data.data() + at, n);
        if (link.LinkSendIap(frame, 5, F, &BIN_FRAME_CNT, &stop)) {
            link.addLog(QCoreApplication::translate("orq", text::kFrameSentPrefix) + QString::number(c + 1) +
                        QCoreApplication::translate("orq", text::kFrameSentSuffix));
            // This reports the frames done before this one, rounded up. With F = 3 the three
            // frames report 0, 34 and 67.
            if (progress) progress((c * 100 + F - 1) / F);
            BIN_FRAME_CNT = c + 1;
            failures = 0;
        } else {
            if (stop) return *reason = stopped, failed;
            if (++failures >= 2) {
                log(text::kCommError);
                *reason = Reason(text::kCommError);
                return failed;
            }
        }
    }
    // The verdict may come after the first end frame already: the event is
    // reset before they go out.
    ack.Event_IAPCommand.reset();
    const Bytes end = buildIapEnd(static_cast<uint32_t>(len), image.crc);
    bool sent = true;
    // All three end frames are tried even if one fails, because LinkSend is evaluated before `&&
    // sent`. sent stays false if any one was refused.
    for (int i = 0; i < 3; ++i) sent = link.LinkSend(end) && sent;
    if (!sent || !link.Link_OK) {
        log(text::kCommError);
        *reason = Reason(QT_TRANSLATE_NOOP("orq", "通信出错，结束帧未能发出，请检查连接！"));
        return failed;
    }
    // Up to one attempt's time for the bootloader's verdict; other replies
    // (a late confirmation of a data frame) are passed over.
    using clock = std::chrono::steady_clock;
    const auto deadline = clock::now() + std::chrono::milliseconds(link.attemptWaitMs);
    // -1 means no verdict yet, 0 means the bootloader reported a failed check, and 1 means it
    // passed.
    int verdict = -1;
    while (verdict < 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count();
        if (left <= 0) break;
        // Waiting in slices of at most 20 ms lets stop and Link_OK be checked often.
        if (LinkManager::waitEvent(ack.Event_IAPCommand, static_cast<int>(std::min<long long>(left, 20)), &stop)) {
            ack.Event_IAPCommand.reset();
            if (ack.Data_IAPCommand.load() == iap_reply::VERIFY) verdict = ack.Data_IAPCommand_Data1.load() == 1;
        }
        if (stop) return *reason = stopped, failed;
        if (!link.Link_OK) {
            // The board went away before it could say anything.
            log(text::kCommError);
            *reason = Reason(QT_TRANSLATE_NOOP("orq", "通信出错，等待校验结果时连接断开，请检查连接！"));
            return failed;
        }
    }
    if (progress) progress(0);
    if (verdict == 0) {
        log(text::kVerifyFailed);
        *reason = Reason(text::kVerifyFailed);
        return failed;
    }
    log(text::kUpgradeDone);
    // A verdict still at -1 when the window ends counts as Unconfirmed, not as a failure.
    if (verdict == 1) return UploadOutcome::Verified;
    log(text::kNotConfirmed);
    return UploadOutcome::Unconfirmed;
}

Worker::~Worker() {
    requestStop();
    // Every thread is joined here, including jobs still running after the stop request, so a job
    // that ignores stop keeps the destructor waiting.
    for (auto& j : jobs_)
        if (j->thread.joinable()) j->thread.join();
}

void Worker::start(std::function<void(const std::atomic<bool>& stop)> job) {
    // Earlier jobs are asked to stop, but only finished ones are joined, so start does not wait
    // for a running one.
    requestStop();
    reap();
    auto j = std::make_unique<Job>();
    Job* raw = j.get();
    // raw stays valid because each Job lives on the heap under its unique_ptr and is erased only
    // after reap has joined its thread.
    raw->thread = std::thread([raw, job = std::move(job)] {
        job(raw->stop);
        raw->done = true;
    });
    jobs_.push_back(std::move(j));
}

void Worker::requestStop() {
    for (auto& j : jobs_) j->stop = true;
}

bool Worker::running() const {
    for (const auto& j : jobs_)
        if (!j->done) return true;
    return false;
}

void Worker::reap() {
    for (auto it = jobs_.begin(); it != jobs_.end();) {
        if ((*it)->done) {
            (*it)->thread.join();
            it = jobs_.erase(it);
        } else {
            ++it;
        }
    }
}

void Worker::stopAndWait(const std::function<void()>& pump) {
    requestStop();
    // pump is called about every 2 ms while any job runs, so the caller can keep handling events
    // that a job may be waiting on.
    while (running()) {
        if (pump) pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    reap();
}

}  // namespace orq
