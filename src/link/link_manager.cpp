#include "link_manager.h"

#include <QCoreApplication>
#include <QThread>

#include <chrono>

#include "frames.h"
#include "texts.h"

namespace orq {

namespace {

// The baud-rate list's text as a rate: a plain positive decimal number.
bool parseBaud(const QString& text, qint32* out) {
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > 9) return false;
    for (QChar c : t)
        if (!c.isDigit() || c.unicode() > '9') return false;
    const qint64 v = t.toLongLong();
    if (v <= 0) return false;
    *out = static_cast<qint32>(v);
    return true;
}

}  // namespace

LinkManager::LinkManager(Receiver& rx, QObject* parent) : QObject(parent), rx_(rx) {
    connect(&serial_, &Transport::received, this, &LinkManager::feed);
    connect(&serial_, &Transport::lost, this, &LinkManager::onSerialLost);
}

LinkManager::~LinkManager() {
    serial_.close();
    if (hid_) hid_->close();
    net_.reset();
}

// The transport may be the one whose signal brought us here (a lost
// connection, a failed connect): it goes once that signal is done.
void LinkManager::dropNet() {
    if (!net_) return;
    net_->close();
    net_->disconnect(this);
    net_.release()->deleteLater();
}

bool LinkManager::open(const LinkSettings& settings, QString* error) {
    if (Link_OK) return true;
    if (settings.kind == QLatin1String("COM")) {
        qint32 baud = 0;
        if (!parseBaud(settings.baud, &baud)) {
            // Nothing is opened and nothing changes on screen.
            if (error)
                *error = QCoreApplication::translate("orq", "波特率“%1”不是有效的数字，请选择或输入一个正整数的波特率。").arg(settings.baud);
            return false;
        }
        opened_ = settings;
        Link_Model = T_Link_Model::COM;
        Link_OK = ComOpen();
    } else if (settings.kind == QLatin1String("USB_HID")) {
        opened_ = settings;
        Link_Model = T_Link_Model::HID;
        if (!HidOpen(error)) return false;
        Link_OK = true;
    } else if (settings.kind == QLatin1String("TCP") || settings.kind == QLatin1String("UDP") ||
               settings.kind == QLatin1String("REPLAY")) {
        opened_ = settings;
        Link_Model = settings.kind == QLatin1String("TCP")   ? T_Link_Model::TCP
                     : settings.kind == QLatin1String("UDP") ? T_Link_Model::UDP
                                                             : T_Link_Model::REPLAY;
        if (!NetOpen(error)) return false;
        // A TCP connect goes on in the background; the rest are up at once.
        if (connecting_) return true;
    } else {
        if (error) *error = QCoreApplication::translate("orq", "未知的连接方式“%1”").arg(settings.kind);
        return false;
    }
    rx_.sw.hid = Link_Model == T_Link_Model::HID;
    emit stateChanged(Link_OK);
    return true;
}

void LinkManager::close() {
    if (connecting_) {
        // A connect under way is given up.
        connecting_ = false;
        dropNet();
    }
    if (!Link_OK) return;
    if (Link_Model == T_Link_Model::COM)
        Link_OK = !ComClose();
    else if (Link_Model == T_Link_Model::HID)
        Link_OK = !HidClose();
    else {
        dropNet();
        Link_OK = false;
    }
    emit stateChanged(Link_OK);
}

ReplayTransport* LinkManager::replay() const {
    return Link_OK && Link_Model == T_Link_Model::REPLAY ? static_cast<ReplayTransport*>(net_.get()) : nullptr;
}

namespace {

// A port field's number, 1..65535.
bool netPort(int port, QString* error) {
    if (port >= 1 && port <= 65535) return true;
    if (error) *error = QCoreApplication::translate("orq", "端口 %1 无效：端口必须在 1 到 65535 之间").arg(port);
    return false;
}

}  // namespace

bool LinkManager::NetOpen(QString* error) {
    dropNet();
    connecting_ = false;
    replayNoted_ = false;
    openError_.clear();
    const LinkSettings& s = opened_;
    if (Link_Model == T_Link_Model::TCP) {
        QHostAddress host;
        if (!parseIPv4(s.tcpHost, &host) || host == QHostAddress::Broadcast || host == QHostAddress::AnyIPv4) {
            if (error) *error = QCoreApplication::translate("orq", "TCP地址“%1”不是可以连接的地址").arg(s.tcpHost);
            return false;
        }
        if (!netPort(s.tcpPort, error)) return false;
        auto t = std::make_unique<TcpTransport>(host, static_cast<quint16>(s.tcpPort));
        const QString where = QStringLiteral("%1:%2").arg(s.tcpHost).arg(s.tcpPort);
        connect(t.get(), &Transport::opened, this, [this, where] {
            connecting_ = false;
            Link_OK = true;
            rx_.sw.hid = false;
            addLog(QCoreApplication::translate("orq", "TCP已连接 %1").arg(where));
            emit stateChanged(true);
        });
        connect(t.get(), &Transport::failed, this, [this, where](const QString& why) {
            openError_ = why;
            addLog(QCoreApplication::translate("orq", "TCP连接失败：%1（%2）").arg(where, why));
            connecting_ = false;
            dropNet();
            emit stateChanged(false);
        });
        net_ = std::move(t);
        connecting_ = true;
    } else if (Link_Model == T_Link_Model::UDP) {
        QHostAddress host;
        if (!parseIPv4(s.udpHost, &host) || host == QHostAddress::AnyIPv4) {
            if (error) *error = QCoreApplication::translate("orq", "UDP地址“%1”不是有效的地址").arg(s.udpHost);
            return false;
        }
        if (!netPort(s.udpPort, error)) return false;
        net_ = std::make_unique<UdpTransport>(host, static_cast<quint16>(s.udpPort));
    } else {
        qint32 baud = 115200;
        parseBaud(s.baud, &baud);
        net_ = std::make_unique<ReplayTransport>(s.replayFile, s.replaySpeed, baud);
        connect(static_cast<ReplayTransport*>(net_.get()), &ReplayTransport::finished, this, [this](qint64 bytes, double seconds) {
            addLog(QCoreApplication::translate("orq", "回放结束：%1 字节，用时 %2 秒").arg(bytes).arg(seconds, 0, 'f', 3));
        });
    }
    connect(net_.get(), &Transport::received, this, &LinkManager::feed);
    connect(net_.get(), &Transport::lost, this, &LinkManager::onNetLost);
    QString why;
    if (!net_->open(&why)) {
        dropNet();
        connecting_ = false;
        if (Link_Model == T_Link_Model::REPLAY) {
            if (error) *error = why;
            return false;
        }
        // As a serial port that will not open: said in the log, the link stays closed.
        openError_ = why;
        addLog(QCoreApplication::translate("orq", "UDP端口 %1 无法打开：%2").arg(s.udpPort).arg(why));
        return true;
    }
    if (!connecting_) Link_OK = true;
    return true;
}

void LinkManager::onNetLost() {
    if (!Link_OK) return;
    addLog(QCoreApplication::translate("orq", "TCP连接已断开：%1:%2").arg(opened_.tcpHost).arg(opened_.tcpPort));
    close();
    emit lostDevice();
}

QString LinkManager::linkTypeLabel() const {
    if (Link_OK && Link_Model == T_Link_Model::TCP)
        return QStringLiteral("TCP:") + opened_.tcpHost + QChar('\r') + QStringLiteral("PORT:") + QString::number(opened_.tcpPort);
    if (Link_OK && Link_Model == T_Link_Model::UDP)
        return QStringLiteral("UDP:") + opened_.udpHost + QChar('\r') + QStringLiteral("PORT:") + QString::number(opened_.udpPort);
    if (ReplayTransport* r = replay()) {
        return QCoreApplication::translate("orq", "回放:") + r->fileName() + QChar('\r') + ReplayTransport::speedNames().value(r->speed());
    }
    if (Link_OK && Link_Model == T_Link_Model::COM)
        return QStringLiteral("COM:") + opened_.port + QChar('\r') + QStringLiteral("BAUD:") + opened_.baud;
    if (Link_OK && Link_Model == T_Link_Model::HID)
        return QStringLiteral("VID:") + opened_.hidVid + QChar('\r') + QStringLiteral("PID:") + opened_.hidPid;
    return QStringLiteral("COM:#\rBAUD:#");
}

bool LinkManager::ComOpen() {
    if (serial_.isOpen()) return true;
    qint32 baud = 115200;
    parseBaud(opened_.baud, &baud);
    serial_.configure(opened_.port, baud);
    openError_.clear();
    if (!serial_.open(&openError_)) {
        addLog(QCoreApplication::translate("orq", text::kSerialOpenFailed));
        return false;
    }
    return true;
}

bool LinkManager::ComClose() {
    serial_.close();
    return !serial_.isOpen();
}

bool LinkManager::HidOpen(QString* error) {
    if (hid_ && hid_->isOpen()) return true;
    std::unique_ptr<HidPort> port;
    if (!opened_.hidPath.empty())
        port = hidFactory ? hidFactory(opened_.hidPath) : std::make_unique<HidapiPort>(opened_.hidPath);
    if (!port) {
        if (error) *error = QCoreApplication::translate("orq", "没有选择USB HID设备");
        return false;
    }
    hid_ = std::make_unique<HidTransport>(std::move(port));
    connect(hid_.get(), &Transport::received, this, &LinkManager::feed);
    connect(hid_.get(), &Transport::lost, this, [this] {
        // A device that is gone cannot be written to: the link closes.
        if (Link_OK && Link_Model == T_Link_Model::HID) {
            close();
            emit lostDevice();
        }
    });
    return hid_->open(error);
}

bool LinkManager::HidClose() {
    if (hid_) hid_->close();
    return true;
}

void LinkManager::onSerialLost() {
    // As on a device-change notice: the link closes without a log line.
    if (Link_OK && Link_Model == T_Link_Model::COM) {
        close();
        emit lostDevice();
    }
}

void LinkManager::feed(const QByteArray& chunk) {
    rx_.DATA_ANL(reinterpret_cast<const uint8_t*>(chunk.constData()), static_cast<size_t>(chunk.size()));
    emit chunkReceived(static_cast<int>(chunk.size()));
}

bool LinkManager::sendVia(Transport* t, const Bytes& bytes, const char* failLine) {
    if (!t || !t->isOpen()) return false;
    // A refused write closes the device underneath (not a UDP socket, which
    // waits for the next speaker); the link stays "open" until the user
    // presses the link button.
    if (!t->write(bytes)) {
        if (t->writeFailureIsFatal()) t->close();
        addLog(QCoreApplication::translate("orq", failLine));
        return false;
    }
    TX_BYTE_CNT += bytes.size();
    return true;
}

bool LinkManager::ComSend(const Bytes& bytes) { return sendVia(&serial_, bytes, text::kSerialSendFailed); }

bool LinkManager::HidSend(const Bytes& bytes) { return sendVia(hid_.get(), bytes, text::kLinkSendFailed); }

bool LinkManager::sendOnOwnThread(const Bytes& bytes) {
    if (Link_Model == T_Link_Model::COM) return ComSend(bytes);
    if (Link_Model == T_Link_Model::HID) return HidSend(bytes);
    if (Link_Model == T_Link_Model::REPLAY) {
        if (!replayNoted_) {
            replayNoted_ = true;
            addLog(QCoreApplication::translate("orq", "回放中：发送的数据不会发往任何设备"));
        }
        return true;
    }
    return sendVia(net_.get(), bytes, text::kLinkSendFailed);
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
