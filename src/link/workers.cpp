#include "workers.h"

#include <chrono>

#include "frames.h"
#include "texts.h"

namespace orq {

bool runPidWrite(LinkManager& link, const std::function<PidValues()>& readFields, const std::atomic<bool>& stop) {
    for (int k = 1; k <= 6; ++k) {
        if (stop) return false;
        const PidValues v = readFields();
        int64_t sum = 0;
        for (int g = 3 * k - 3; g < 3 * k; ++g)
            for (int t = 0; t < 3; ++t) sum += v[static_cast<size_t>(g)][static_cast<size_t>(t)];
        if (sum == 9 * 65535) {
            link.addLog(QString::fromUtf8(text::kPidUnchanged[k - 1]));
            continue;
        }
        link.addLog(QString::fromUtf8(text::kPidSending) + QString::number(k) + QString::fromUtf8(text::kPidSendingEnd));
        if (!link.LinkSendCheck(buildPidFrame(k, v), 5, &stop)) return false;
        link.addLog(QString::fromUtf8(text::kPidSent) + QString::number(k) + QString::fromUtf8(text::kPidSentEnd));
    }
    return true;
}

bool checkUpload(const FirmwareImage& image, const UploadOptions& opt, int* bytesPerFrame, int* frames,
                 QString* reason) {
    if (image.data.empty()) {
        *reason = QString::fromUtf8(text::kLoadFirmwareFirst);
        return false;
    }
    const int D = firmwareBytesPerFrame(opt.frameKind, opt.customFrameLen);
    if (D <= 0) {
        *reason = opt.frameKind == kFrameKindCustom
                      ? QStringLiteral("自定义帧长度必须在%1到%2之间").arg(kMinCustomFrameLen).arg(kMaxCustomFrameLen)
                      : QStringLiteral("无效的连接方式：%1").arg(opt.frameKind);
        return false;
    }
    const size_t F = (image.data.size() + static_cast<size_t>(D) - 1) / static_cast<size_t>(D);
    if (F > 65535) {
        *reason = QStringLiteral("固件太大：按每帧%1字节需要%2帧，帧序号最多65535帧，请选择更大的帧长度").arg(D).arg(F);
        return false;
    }
    *bytesPerFrame = D;
    *frames = static_cast<int>(F);
    return true;
}

bool runFirmwareUpload(LinkManager& link, const FirmwareImage& image, const UploadOptions& opt,
                       const std::function<void(int)>& progress, const std::atomic<bool>& stop, QString* reason) {
    auto log = [&](const char* s) { link.addLog(QString::fromUtf8(s)); };
    int D = 0, F = 0;
    if (!checkUpload(image, opt, &D, &F, reason)) return false;
    const QString stopped = QStringLiteral("升级已停止");
    AckMailboxes& ack = link.receiver().ack;

    log(text::kSync);
    if (!link.LinkSendCheck(buildIapEnter(), 5, &stop)) {
        if (stop) return *reason = stopped, false;
        log(text::kSyncFailed);
        *reason = QString::fromUtf8(text::kSyncFailed);
        return false;
    }

    log(text::kEraseStart);
    // Reset before sending: a bootloader that answers at once must not have
    // its reply thrown away.
    ack.Event_IAPCommand.reset();
    link.LinkSend(buildIapErase());
    if (!LinkManager::waitEvent(ack.Event_IAPCommand, link.eraseWaitMs, &stop)) {
        if (stop) return *reason = stopped, false;
        log(text::kEraseTimeout);
        *reason = QString::fromUtf8(text::kEraseTimeout);
        return false;
    }
    ack.Event_IAPCommand.reset();
    if (ack.Data_IAPCommand.load() == iap_reply::ERASE_DONE && ack.Data_IAPCommand_Data1.load() == 1) {
        log(text::kEraseOk);
    } else if (ack.Data_IAPCommand.load() == iap_reply::ERASE_DONE && ack.Data_IAPCommand_Data1.load() == 0) {
        // Writing over a chip that was not erased cannot succeed.
        log(text::kEraseFailed);
        *reason = QString::fromUtf8(text::kEraseFailed);
        return false;
    } else {
        log(text::kCommError);
    }

    const size_t len = image.data.size();
    int BIN_FRAME_CNT = 0;
    int failures = 0;
    while (static_cast<size_t>(BIN_FRAME_CNT) * static_cast<size_t>(D) < len) {
        const int c = BIN_FRAME_CNT;
        const size_t at = static_cast<size_t>(c) * static_cast<size_t>(D);
        const size_t n = std::min(static_cast<size_t>(D), len - at);
        const Bytes frame = buildFirmwareData(static_cast<uint16_t>(c + 1), image.data.data() + at, n);
        if (link.LinkSendIap(frame, 5, F, &BIN_FRAME_CNT, &stop)) {
            link.addLog(QString::fromUtf8(text::kFrameSentPrefix) + QString::number(c + 1) +
                        QString::fromUtf8(text::kFrameSentSuffix));
            if (progress) progress((c * 100 + F - 1) / F);
            BIN_FRAME_CNT = c + 1;
            failures = 0;
        } else {
            if (stop) return *reason = stopped, false;
            if (++failures >= 2) {
                log(text::kCommError);
                *reason = QString::fromUtf8(text::kCommError);
                return false;
            }
        }
    }
    const Bytes end = buildIapEnd(static_cast<uint32_t>(len), image.crc);
    for (int i = 0; i < 3; ++i) link.LinkSend(end);
    log(text::kUpgradeDone);
    if (progress) progress(0);
    return true;
}

Worker::~Worker() {
    requestStop();
    for (auto& j : jobs_)
        if (j->thread.joinable()) j->thread.join();
}

void Worker::start(std::function<void(const std::atomic<bool>& stop)> job) {
    requestStop();
    reap();
    auto j = std::make_unique<Job>();
    Job* raw = j.get();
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
    while (running()) {
        if (pump) pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    reap();
}

}  // namespace orq
