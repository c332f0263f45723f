#include "link_manager.h"

#include <QCoreApplication>
#include <QThread>

#include <chrono>

#include "frames.h"
#include "texts.h"

namespace orq {

LinkManager::LinkManager(Receiver& rx, QObject* parent) : QObject(parent), rx_(rx) {}

LinkManager::~LinkManager() { transport_.reset(); }

// The transport may be the one whose signal brought us here (a lost
// connection, a failed connect): it goes once that signal is done.
void LinkManager::dropTransport() {
    if (!transport_) return;
    transport_->close();
    transport_->disconnect(this);
    transport_.release()->deleteLater();
}

bool LinkManager::open(const LinkSettings& settings, QString* error) {
    if (Link_OK) return true;
    // Settings that cannot make a link change nothing: no transport, no
    // state change; the reason is for a message box.
    std::unique_ptr<Transport> t = makeTransport(settings, hidFactory, error);
    if (!t) return false;
    if (connecting_) connecting_ = false;  // a connect under way is given up
    dropTransport();
    opened_ = settings;
    openError_.clear();
    replayNoted_ = false;
    Link_Model = t->kind();
    transport_ = std::move(t);
    Transport* tr = transport_.get();
    tr->setPrompt(prompt_);
    connect(tr, &Transport::received, this, &LinkManager::feed);
    connect(tr, &Transport::lost, this, &LinkManager::onLost);
    if (auto* replay = qobject_cast<ReplayTransport*>(tr))
        connect(replay, &ReplayTransport::finished, this, [this, replay](qint64 bytes, double seconds) {
            addLog(QCoreApplication::translate("orq", "回放结束：%1 字节，用时 %2 秒").arg(bytes).arg(seconds, 0, 'f', 3));
            if (!replay->damage().isEmpty()) addLog(replay->damage());
        });
    if (tr->opensInBackground()) {
        connect(tr, &Transport::opened, this, [this, tr] {
            connecting_ = false;
            say(tr->openedLine());
            opened();
        });
        connect(tr, &Transport::failed, this, [this, tr](const QString& why) {
            openError_ = why;
            say(tr->openFailedLine(why));
            connecting_ = false;
            dropTransport();
            emit stateChanged(false);
        });
    }
    QString why;
    if (!tr->open(&why)) {
        openError_ = why;
        const Reason line = tr->openFailedLine(why);
        dropTransport();
        if (line.empty()) {
            if (error) *error = why;
            return false;
        }
        // Said in the log; the link stays closed.
        say(line);
        emit stateChanged(false);
        return true;
    }
    if (tr->opensInBackground()) {
        connecting_ = true;
        return true;
    }
    opened();
    return true;
}

void LinkManager::opened() {
    Link_OK = true;
    rx_.sw.hid = transport_->padsFrames();
    emit stateChanged(true);
}

void LinkManager::close() {
    if (connecting_) {
        // A connect under way is given up.
        connecting_ = false;
        dropTransport();
    }
    if (!Link_OK) return;
    dropTransport();
    Link_OK = false;
    emit stateChanged(false);
}

ReplayTransport* LinkManager::replay() const {
    return Link_OK ? qobject_cast<ReplayTransport*>(transport_.get()) : nullptr;
}

void LinkManager::onLost() {
    // A device that is gone cannot be written to: the link closes. Only a
    // lost connection is said; an unplugged adapter closes quietly, as on a
    // device-change notice.
    if (!Link_OK) return;
    say(transport_->lostLine());
    close();
    emit lostDevice();
}

QString LinkManager::linkEndpoint() const { return Link_OK && transport_ ? transport_->endpoint() : QString(); }

QString LinkManager::linkTypeLabel() const {
    if (Link_OK && transport_) return transport_->describe();
    return QStringLiteral("COM:#\rBAUD:#");
}

void LinkManager::feed(const QByteArray& chunk) {
    rx_.DATA_ANL(reinterpret_cast<const uint8_t*>(chunk.constData()), static_cast<size_t>(chunk.size()));
}

bool LinkManager::sendOnOwnThread(const Bytes& bytes) {
    Transport* t = transport_.get();
    if (!t) return false;
    if (t->sendsNowhere()) {
        if (!replayNoted_) {
            replayNoted_ = true;
            addLog(QCoreApplication::translate("orq", "回放中：发送的数据不会发往任何设备"));
        }
        return true;
    }
    if (!t->isOpen()) return false;
    // A refused write closes the device underneath (not a UDP socket, which
    // waits for the next speaker); the link stays "open" until the user
    // presses the link button.
    if (!t->write(bytes)) {
        if (t->writeFailureIsFatal()) t->close();
        addLog(QCoreApplication::translate("orq", t->sendFailedLine()));
        return false;
    }
    TX_BYTE_CNT += bytes.size();
    return true;
}

bool LinkManager::LinkSend(const Bytes& bytes) {
    if (!Link_OK) return false;
    if (QThread::currentThread() == thread()) return sendOnOwnThread(bytes);
    // The link belongs to its own thread: hand the block over and wait for
    // the write, so a frame is always written whole and in order.
    bool ok = false;
    QMetaObject::invokeMethod(
        this, [&] { ok = Link_OK && sendOnOwnThread(bytes); }, Qt::BlockingQueuedConnection);
    return ok;
}

bool LinkManager::LinkSendString(const std::string& text, bool hex) {
    const std::string raw = hex ? HexTextToBytes(text) : text;
    if (LinkSend(Bytes(raw.begin(), raw.end()))) return true;
    addLog(QCoreApplication::translate("orq", text::kLinkSendFailed));
    return false;
}

bool LinkManager::waitEvent(const ManualResetEvent& e, int ms, const std::atomic<bool>* stop) {
    using clock = std::chrono::steady_clock;
    const auto end = clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - clock::now());
        if (left.count() <= 0) return e.isSet();
        if (e.wait(std::min(left, std::chrono::milliseconds(20)))) return true;
        if (stop && *stop) return false;
    }
}

bool LinkManager::LinkSendCheck(const Bytes& frame, int attempts, const std::atomic<bool>* stop,
                                CheckFailure* failure) {
    CheckFailure why = CheckFailure::NotSent;
    auto fail = [&](CheckFailure f) {
        if (failure) *failure = f;
        return false;
    };
    if (failure) *failure = CheckFailure::None;
    if (frame.size() < 6) return fail(CheckFailure::NotSent);
    const uint8_t S = frameSum(frame.data(), frame.size() - 1);
    const uint8_t F = frame[2];
    AckMailboxes& ack = rx_.ack;
    using clock = std::chrono::steady_clock;
    for (int a = 1; a <= attempts; ++a) {
        if (stop && *stop) return fail(CheckFailure::Stopped);
        if (!LinkSend(frame)) {
            why = CheckFailure::NotSent;
            continue;
        }
        const auto deadline = clock::now() + std::chrono::milliseconds(attemptWaitMs);
        for (;;) {
            const int left = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count());
            if (!waitEvent(ack.Event_GetCheck, std::max(left, 0), stop)) {
                if (stop && *stop) return fail(CheckFailure::Stopped);
                addLog(QCoreApplication::translate("orq", text::kCheckTimeout) + QString::number(a));
                why = CheckFailure::NoReply;
                break;
            }
            ack.Event_GetCheck.reset();
            // A confirmation of another frame (late, or stray) says nothing
            // about this one: keep waiting for the rest of the attempt.
            if (ack.Data_Check_Get_Fream.load() != F) continue;
            if (ack.Data_Check_Get.load() == S) return true;
            addLog(QCoreApplication::translate("orq", text::kCheckSumError) + QString::number(a));
            why = CheckFailure::WrongChecksum;
            break;
        }
    }
    addLog(QCoreApplication::translate("orq", text::kSendFailed));
    return fail(why);
}

bool LinkManager::LinkSendIap(const Bytes& frame, int attempts, int frameCount, int* binFrameCnt,
                              const std::atomic<bool>* stop) {
    if (frame.size() < 6) return false;
    const uint8_t S = frameSum(frame.data(), frame.size() - 1);
    const uint16_t N = static_cast<uint16_t>(frame[4] << 8 | frame[5]);
    AckMailboxes& ack = rx_.ack;
    for (int a = 1; a <= attempts; ++a) {
        if (stop && *stop) return false;
        if (!LinkSend(frame)) continue;
        if (!waitEvent(ack.Event_IAPCommand, attemptWaitMs, stop)) {
            if (stop && *stop) return false;
            addLog(QCoreApplication::translate("orq", text::kCheckTimeout) + QString::number(a));
            continue;
        }
        ack.Event_IAPCommand.reset();
        const uint8_t code = ack.Data_IAPCommand.load();
        const uint8_t d1 = ack.Data_IAPCommand_Data1.load();
        const uint16_t d2 = ack.Data_IAPCommand_Data2.load();
        if (code == iap_reply::ACCEPTED && d1 == S && d2 == N) return true;
        if (code == iap_reply::RESEND) {
            // A request for a frame the image does not have cannot be
            // followed: the frame counts as not accepted.
            if (d2 < 1 || d2 > frameCount) return false;
            *binFrameCnt = d2 - 1;
            addLog(QCoreApplication::translate("orq", text::kResendFrom) + QString::number(d2) + QCoreApplication::translate("orq", text::kFrameSuffix));
            return false;
        }
    }
    return false;
}

}  // namespace orq
