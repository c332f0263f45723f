/*
 * Provides three link transports and one shared IPv4 parser. The TCP client's open() only starts a
 * connect: a single-shot timer bounds it, and reported_ lets each attempt end with just one of
 * failed() or lost(). The UDP endpoint binds a port and drains datagrams in bounded turns,
 * replying either to a fixed peer or to the last sender. The replay transport measures or indexes
 * its file on open. A timer then calls play(), which hands over the bytes due by a media clock:
 * baseUs_ plus wall time times the speed, rebased on every pause, speed change and seek. The two
 * sockets are released through one helper that disconnects before deleting.
 */
#include "net_transport.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QNetworkDatagram>
#include <QTcpSocket>
#include <QUdpSocket>

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "errors.h"
#include "file_io.h"

namespace orq {

// --- TCP ------------------------------------------------------------------

TcpTransport::TcpTransport(const QHostAddress& host, quint16 port, int timeoutMs, QObject* parent)
    : Transport(parent), host_(host), port_(port), timeoutMs_(timeoutMs) {
    // The timeout fires once per open. It does nothing if the socket has already connected or has
    // been released.
    timeout_.setSingleShot(true);
    connect(&timeout_, &QTimer::timeout, this, [this] {
        if (!socket_ || socket_->state() == QAbstractSocket::ConnectedState) return;
        close();
        // reported_ makes the timeout, an error and a disconnect yield only one signal between
        // them per open.
        if (!reported_) {
            reported_ = true;
            emit failed(QCoreApplication::translate("orq", "连接超时（%1 毫秒）").arg(timeoutMs_));
        }
    });
}

TcpTransport::~TcpTransport() { close(); }

// The log lines use the address as the user wrote it (setWhere), not the parsed host_.
Reason TcpTransport::openedLine() const {
    return Reason(QT_TRANSLATE_NOOP("orq", "TCP已连接 %1"), {QStringLiteral("%1:%2").arg(whereHost_).arg(wherePort_)});
}

Reason TcpTransport::openFailedLine(const QString& why) const {
    return Reason(QT_TRANSLATE_NOOP("orq", "TCP连接失败：%1（%2）"), {QStringLiteral("%1:%2").arg(whereHost_).arg(wherePort_), why});
}

Reason TcpTransport::lostLine() const {
    return Reason(QT_TRANSLATE_NOOP("orq", "TCP连接已断开：%1:%2"), {whereHost_, QString::number(wherePort_)});
}

// Returns true at once, because the outcome arrives later as opened(), failed() or lost().
bool TcpTransport::open(QString*) {
    // A previous socket is released first, so its late signals cannot reach this object.
    close();
    reported_ = false;
    socket_ = new QTcpSocket(this);
    // Small frames go out at once, not gathered for a fuller packet.
    socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // What the socket holds is all one readyRead hands up; the rest waits
    // in the system until that is taken.
    socket_->setReadBufferSize(kBytesPerTurn);
    connect(socket_, &QTcpSocket::connected, this, [this] {
        timeout_.stop();
        emit opened();
    });
    // With the read buffer capped, each readyRead hands up at most kBytesPerTurn bytes.
    connect(socket_, &QTcpSocket::readyRead, this, [this] { emit received(socket_->readAll()); });
    connect(socket_, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        if (reported_ || !socket_) return;
        reported_ = true;
        // A connect that succeeded stops the timer, so an error while the timer still runs is a
        // failed open and any later error is a lost link. For example, a refused connect during
        // the timeout gives failed(why).
        const bool wasOpen = socket_->state() == QAbstractSocket::ConnectedState || !timeout_.isActive();
        const QString why = socket_->errorString();
        timeout_.stop();
        if (wasOpen)
            emit lost();
        else
            emit failed(why);
    });
    // A disconnect that follows an error already reported is ignored.
    connect(socket_, &QTcpSocket::disconnected, this, [this] {
        if (reported_) return;
        reported_ = true;
        emit lost();
    });
    // The timer starts before connectToHost, so even an immediate failure sees it running and is
    // reported as failed.
    timeout_.start(timeoutMs_);
    socket_->connectToHost(host_, port_);
    return true;
}

namespace {

// Lets a socket go: its signals no longer reach `owner`, and it is deleted
// once the event it may be delivering right now is done.
template <typename Socket>
void releaseSocket(Socket*& socket, QObject* owner) {
    if (!socket) return;
    Socket* s = socket;
    socket = nullptr;
    // The socket is disconnected before abort(), so the signals abort may raise never reach the
    // owner's handlers.
    s->disconnect(owner);
    // deleteLater() rather than delete, because this may run inside one of the socket's own
    // signals.
    s->abort();
    s->deleteLater();
}

}  // namespace

void TcpTransport::close() {
    timeout_.stop();
    releaseSocket(socket_, this);
}

bool TcpTransport::isOpen() const { return socket_ && socket_->state() == QAbstractSocket::ConnectedState; }

bool TcpTransport::write(const Bytes& block) {
    if (!isOpen()) return false;
    // A write counts as a success only when the socket has taken the whole block into its buffer.
    return socket_->write(reinterpret_cast<const char*>(block.data()), static_cast<qint64>(block.size())) ==
           static_cast<qint64>(block.size());
}

// --- UDP ------------------------------------------------------------------

UdpTransport::UdpTransport(const QHostAddress& peer, quint16 port, QObject* parent)
    : Transport(parent),
      peer_(peer),
      peerPort_(port),
      port_(port),
      // Sending to this machine's own port would only come back here: a
      // loopback address, like 255.255.255.255, answers whoever sent last.
      toLastSender_(peer == QHostAddress::Broadcast || peer.isLoopback()),
      loopbackPeer_(peer.isLoopback()) {
    // Clearing the peer makes write() refuse until a datagram has arrived to answer.
    if (toLastSender_) peer_.clear();
}

UdpTransport::~UdpTransport() { close(); }

Reason UdpTransport::openFailedLine(const QString& why) const {
    // As a serial port that will not open: said in the log, the link stays closed.
    return Reason(QT_TRANSLATE_NOOP("orq", "UDP端口 %1 无法打开：%2"), {QString::number(port_), why});
}

bool UdpTransport::open(QString* error) {
    close();
    socket_ = new QUdpSocket(this);
    // A peer on this machine is heard on the loopback interface alone;
    // otherwise on every interface (the bridge's network).
    if (!socket_->bind(loopbackPeer_ ? QHostAddress(QHostAddress::LocalHost) : QHostAddress(QHostAddress::AnyIPv4), port_)) {
        // The error pointer is optional.
        if (error) *error = socket_->errorString();
        // The socket that failed to bind is released, so isOpen() stays false.
        close();
        return false;
    }
    connect(socket_, &QUdpSocket::readyRead, this, &UdpTransport::takeDatagrams);
    return true;
}

void UdpTransport::takeDatagrams() {
    qint64 taken = 0;
    while (socket_ && socket_->hasPendingDatagrams()) {
        // After kBytesPerTurn bytes this call stops reading and queues another call. moreQueued_
        // keeps the queued calls to at most one.
        if (taken >= kBytesPerTurn) {
            // The socket says nothing more until it is read: come back on
            // the next turn, after what else is waiting.
            if (!moreQueued_) {
                moreQueued_ = true;
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        moreQueued_ = false;
                        takeDatagrams();
                    },
                    Qt::QueuedConnection);
            }
            return;
        }
        const QNetworkDatagram d = socket_->receiveDatagram();
        if (toLastSender_) {
            // The reply target follows the most recent datagram, even an empty one.
            peer_ = d.senderAddress();
            peerPort_ = static_cast<quint16>(d.senderPort());
        }
        // An empty datagram counts as one byte. This lets a flood of empty datagrams still use up
        // the budget, so the loop always ends.
        taken += std::max<qint64>(d.data().size(), 1);
        if (!d.data().isEmpty()) emit received(d.data());
    }
}

void UdpTransport::close() { releaseSocket(socket_, this); }

bool UdpTransport::isOpen() const { return socket_ != nullptr; }

bool UdpTransport::write(const Bytes& block) {
    // Nobody has spoken yet: there is no one to answer.
    if (!socket_ || peer_.isNull()) return false;
    return socket_->writeDatagram(reinterpret_cast<const char*>(block.data()), static_cast<qint64>(block.size()), peer_,
                                  peerPort_) == static_cast<qint64>(block.size());
}

bool parseIPv4(const QString& text, QHostAddress* out) {
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4) return false;
    quint32 v = 0;
    for (const QString& p : parts) {
        bool ok = false;
        const uint n = p.toUInt(&ok);
        if (!ok || p.isEmpty() || p.size() > 3 || n > 255 || !p.front().isDigit()) return false;
        v = v << 8 | n;
    }
    *out = QHostAddress(v);
    return true;
}

// --- replay ---------------------------------------------------------------

QStringList ReplayTransport::speedNames() {
    // The order matches kSpeeds: indexes 0..3 are the multipliers and index 4 is as fast as
    // possible.
    return {QStringLiteral("×1"), QStringLiteral("×2"), QStringLiteral("×4"), QStringLiteral("×10"), QCoreApplication::translate("orq", "最快")};
}

ReplayTransport::ReplayTransport(const QString& path, int speedIndex, qint32 rawBaud, QObject* parent)
    : Transport(parent), path_(path), speed_(std::clamp(speedIndex, 0, 4)), rawBaud_(std::max(rawBaud, 10)) {
    connect(&timer_, &QTimer::timeout, this, &ReplayTransport::play);
}

ReplayTransport::~ReplayTransport() { close(); }

QString ReplayTransport::fileName() const { return QFileInfo(path_).fileName(); }

QString ReplayTransport::describe() const {
    return QCoreApplication::translate("orq", "回放:") + fileName() + QChar('\r') + speedNames().value(speed_);
}

bool ReplayTransport::open(QString* error) {
    close();
    auto refuse = [&](const QString& why) {
        if (error) *error = why;
        return false;
    };
    // Every refusal sets *error when it is given and leaves the transport closed.
    if (path_.isEmpty()) return refuse(QCoreApplication::translate("orq", "没有选择回放文件"));
    const std::string path = path_.toLocal8Bit().toStdString();
    // Only a file can be played: its size gives a raw stream's length and a
    // capture's records their places for seeking.
    struct stat st {};
    // stat runs before fopen, so folders, pipes, devices and empty files are refused by kind, each
    // with its own message.
    if (stat(path.c_str(), &st) != 0) return refuse(localizedError(readError(path, errno)));
    if (S_ISDIR(st.st_mode)) return refuse(QCoreApplication::translate("orq", "%1 是一个文件夹，不是回放文件").arg(path_));
    if (S_ISFIFO(st.st_mode)) return refuse(QCoreApplication::translate("orq", "%1 是一个管道，不是回放文件").arg(path_));
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return refuse(QCoreApplication::translate("orq", "%1 是一个设备，不是回放文件").arg(path_));
    if (!S_ISREG(st.st_mode)) return refuse(QCoreApplication::translate("orq", "%1 不是普通文件，不能回放").arg(path_));
    if (st.st_size == 0) return refuse(QCoreApplication::translate("orq", "%1 是空文件，没有可回放的数据").arg(path_));
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return refuse(localizedError(readError(path, errno)));
    uint8_t head[6] = {};
    // The first bytes (up to six, fewer for a short file) decide whether this is a capture or a
    // raw byte stream.
    capture_ = orq::isCapture(head, std::fread(head, 1, sizeof head, f));
    if (capture_) {
        // The reader opens the file itself, so this handle is closed.
        std::fclose(f);
        std::string why;
        if (!reader_.open(path, &why)) return refuse(QCoreApplication::translate("orq", "无法回放：") + localizedError(why));
        // The length, and where every 64th record starts, for seeking.
        index_.clear();
        uint64_t us = 0;
        const uint8_t* chunk = nullptr;
        size_t len = 0;
        long at = reader_.tell();
        // One pass over the whole capture records the time and starting offset of records 0, 64,
        // 128 and so on. duration_ ends as the last record's time.
        for (size_t i = 0; reader_.next(&us, &chunk, &len); ++i) {
            if (i % 64 == 0) index_.emplace_back(static_cast<qint64>(us), at);
            duration_ = static_cast<qint64>(us);
            at = reader_.tell();
        }
        // What stops the records short is said when the replay gets there.
        damage_.clear();
        if (reader_.truncated())
            damage_ = reader_.cutShort()
                          ? QCoreApplication::translate("orq", "回放文件在第 %1 字节处中断（录制时程序被中止？），其后没有数据").arg(reader_.faultAt())
                          : QCoreApplication::translate("orq", "回放文件在第 %1 字节处损坏，其后的数据无法回放").arg(reader_.faultAt());
        // After indexing, reading restarts at the first record, just past the header.
        reader_.seek(static_cast<long>(kCaptureHeaderSize));
    } else {
        raw_ = f;
        std::fseek(raw_, 0, SEEK_END);
        rawSize_ = std::ftell(raw_);
        std::fseek(raw_, 0, SEEK_SET);
        // Ten bits per byte at the given baud. For example, 115200 bytes at 115200 baud last 10 s,
        // which is 10,000,000 µs.
        duration_ = rawSize_ * 10 * 1000000 / rawBaud_;
    }
    open_ = true;
    ended_ = paused_ = havePending_ = false;
    played_ = 0;
    rebase(0);
    run_.start();
    // A period of 0 runs play() on every turn of the event loop when playing as fast as possible.
    // Otherwise it runs every 10 ms.
    timer_.start(kSpeeds[speed_] == 0 ? 0 : 10);
    return true;
}

void ReplayTransport::close() {
    timer_.stop();
    reader_.close();
    if (raw_) std::fclose(raw_);
    raw_ = nullptr;
    open_ = false;
}

bool ReplayTransport::write(const Bytes&) { return open_; }

qint64 ReplayTransport::positionUs() const {
    // The clock stands still while paused, after the end, and when playing as fast as possible. In
    // that last case play() moves baseUs_ itself.
    if (paused_ || ended_ || kSpeeds[speed_] == 0) return std::min(baseUs_, duration_);
    // At ×2 with a base of 5,000,000 µs and 1.5 s of wall time elapsed, the position is 5,000,000
    // + 3,000,000 = 8,000,000 µs, capped at the length.
    return std::min(duration_, baseUs_ + static_cast<qint64>(static_cast<double>(wall_.nsecsElapsed()) / 1000 * kSpeeds[speed_]));
}

void ReplayTransport::rebase(qint64 mediaUs) {
    baseUs_ = mediaUs;
    wall_.restart();
}

void ReplayTransport::setSpeed(int index) {
    index = std::clamp(index, 0, 4);
    // Rebasing at the old speed first lets the position carry on from where it was, without a
    // jump.
    rebase(positionUs());
    speed_ = index;
    if (open_ && !paused_ && !ended_) timer_.start(kSpeeds[speed_] == 0 ? 0 : 10);
}

void ReplayTransport::setPaused(bool paused) {
    if (paused == paused_) return;
    // Rebasing before the switch keeps the time spent paused out of the position.
    rebase(positionUs());
    paused_ = paused;
    if (paused_)
        timer_.stop();
    else if (open_ && !ended_)
        timer_.start(kSpeeds[speed_] == 0 ? 0 : 10);
}

void ReplayTransport::seek(double fraction) {
    if (!open_) return;
    const qint64 target = static_cast<qint64>(std::clamp(fraction, 0.0, 1.0) * static_cast<double>(duration_));
    if (capture_) {
        // upper_bound finds the first index entry after the target, and the entry before it is the
        // nearest start at or before the target. With entries at 0 s, 6 s and 12 s and a target of
        // 10 s, reading starts at 6 s.
        auto it = std::upper_bound(index_.begin(), index_.end(), target,
                                   [](qint64 t, const std::pair<qint64, long>& e) { return t < e.first; });
        reader_.seek(it == index_.begin() ? static_cast<long>(kCaptureHeaderSize) : std::prev(it)->second);
        havePending_ = false;
        while (nextRecord() && static_cast<qint64>(pendingUs_) < target) havePending_ = false;
    } else if (raw_) {
        // The byte offset is the inverse of the length formula: µs × baud / 10 / 1,000,000.
        std::fseek(raw_, static_cast<long>(target * rawBaud_ / 10 / 1000000), SEEK_SET);
    }
    // Seeking clears the end, and the timer stopped at the end is started again below unless
    // playback is paused.
    ended_ = false;
    rebase(target);
    if (!paused_) timer_.start(kSpeeds[speed_] == 0 ? 0 : 10);
}

bool ReplayTransport::nextRecord() {
    // At most one record is held read-ahead. It stays pending until play() hands it over.
    if (havePending_) return true;
    havePending_ = reader_.next(&pendingUs_, &pending_, &pendingLen_);
    return havePending_;
}

void ReplayTransport::play() {
    if (!open_ || paused_ || ended_) return;
    const bool fastest = kSpeeds[speed_] == 0;
    // As fast as possible still hands over a bounded amount per turn of the
    // event loop (1 MiB, a few milliseconds), so the window keeps answering.
    const qint64 budget = fastest ? (1 << 20) : LLONG_MAX;
    // As fast as possible every record is already due, so only the byte budget limits a turn.
    const qint64 target = fastest ? LLONG_MAX : positionUs();
    qint64 sent = 0;
    bool end = false;
    if (capture_) {
        while (sent < budget) {
            if (!nextRecord()) {
                end = true;
                break;
            }
            // A record ahead of the clock stays pending until a later tick.
            if (static_cast<qint64>(pendingUs_) > target) break;
            havePending_ = false;
            // As fast as possible, the clock follows the time of the records handed over.
            if (fastest) baseUs_ = static_cast<qint64>(pendingUs_);
            sent += static_cast<qint64>(pendingLen_);
            // Handed over without a copy: the link takes the bytes before
            // the signal returns (a direct connection), and the reader's
            // buffer does not move until the next record is read.
            emit received(QByteArray::fromRawData(reinterpret_cast<const char*>(pending_), static_cast<qsizetype>(pendingLen_)));
        }
    } else {
        const qint64 pos = std::ftell(raw_);
        // The bytes due up to the clock's time, by the same ten-bits-per-byte rule, never past the
        // file's size.
        const qint64 due = fastest ? rawSize_ : std::min(rawSize_, target * rawBaud_ / 10 / 1000000);
        qint64 left = std::min(due - pos, budget);
        char buf[4096];
        while (left > 0) {
            const size_t n = std::fread(buf, 1, static_cast<size_t>(std::min<qint64>(left, sizeof buf)), raw_);
            if (n == 0) break;
            left -= static_cast<qint64>(n);
            sent += static_cast<qint64>(n);
            emit received(QByteArray(buf, static_cast<qsizetype>(n)));
        }
        // The position as fast as possible comes from the file offset. For example, 1,152,000
        // bytes at 115200 baud gives 100 s.
        if (fastest) baseUs_ = std::ftell(raw_) * 10 * 1000000 / rawBaud_;
        // A raw file ends when its read position reaches the size measured on open.
        end = std::ftell(raw_) >= rawSize_;
    }
    // played_ counts every byte since open, across seeks.
    played_ += sent;
    if (end) {
        ended_ = true;
        timer_.stop();
        // Rebasing to the length leaves positionUs() showing the end.
        rebase(duration_);
        // Reports the bytes played and the wall time since open, because run_ was started there.
        emit finished(played_, static_cast<double>(run_.nsecsElapsed()) / 1e9);
    }
}

}  // namespace orq
