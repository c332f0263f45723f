// The links beyond the cable: a TCP client (a Wi-Fi telemetry bridge), a
// UDP endpoint, and the replay of a recorded flight. Each is one more
// transport behind the link manager; nothing above it changes.
#pragma once

#include <QElapsedTimer>
#include <QHostAddress>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <vector>

#include "capture.h"
#include "transport.h"

class QTcpSocket;
class QUdpSocket;

namespace orq {

// An IPv4 address written as four dotted numbers 0..255, and nothing else
// (no "1.2.3", no names): false for anything that is not one.
bool parseIPv4(const QString& text, QHostAddress* out);

// Connects as a client. open() only starts: opened() or failed() follow,
// and a connect that hangs gives up after `timeoutMs`.
class TcpTransport : public Transport {
    Q_OBJECT
public:
    TcpTransport(const QHostAddress& host, quint16 port, int timeoutMs = 3000, QObject* parent = nullptr);
    ~TcpTransport() override;
    T_Link_Model kind() const override { return T_Link_Model::TCP; }
    bool opensInBackground() const override { return true; }
    // The address as the user wrote it, for the log lines.
    void setWhere(const QString& host, int port) { whereHost_ = host, wherePort_ = port; }
    Reason openedLine() const override;
    Reason openFailedLine(const QString& why) const override;
    Reason lostLine() const override;
    bool open(QString* error) override;
    void close() override;
    bool isOpen() const override;
    bool write(const Bytes& block) override;

private:
    QHostAddress host_;
    quint16 port_;
    QString whereHost_;
    int wherePort_ = 0;
    int timeoutMs_;
    QTcpSocket* socket_ = nullptr;
    QTimer timeout_;
    bool reported_ = false;
};

// Listens on a port (on the loopback interface alone when the address is a
// loopback one) and sends to the given address and port, or, for
// 255.255.255.255 and loopback addresses, to whoever sent last: the
// station never broadcasts.
class UdpTransport : public Transport {
    Q_OBJECT
public:
    UdpTransport(const QHostAddress& peer, quint16 port, QObject* parent = nullptr);
    ~UdpTransport() override;
    T_Link_Model kind() const override { return T_Link_Model::UDP; }
    Reason openFailedLine(const QString& why) const override;
    bool open(QString* error) override;
    void close() override;
    bool isOpen() const override;
    bool write(const Bytes& block) override;
    bool writeFailureIsFatal() const override { return false; }

private:
    void takeDatagrams();

    QHostAddress peer_;
    quint16 peerPort_;
    quint16 port_;
    bool toLastSender_;
    bool loopbackPeer_;
    QUdpSocket* socket_ = nullptr;
    bool moreQueued_ = false;
};

// Plays a capture file (or a raw byte file, as a steady stream at a baud
// rate) into the receive path: at its recorded pace times a speed, or as
// fast as the station takes it; with pause and seek. Sends go nowhere.
class ReplayTransport : public Transport {
    Q_OBJECT
public:
    static constexpr double kSpeeds[5] = {1, 2, 4, 10, 0};  // 0: as fast as possible
    static QStringList speedNames();  // the choices' captions, in the same order
    ReplayTransport(const QString& path, int speedIndex, qint32 rawBaud, QObject* parent = nullptr);
    ~ReplayTransport() override;
    T_Link_Model kind() const override { return T_Link_Model::REPLAY; }
    bool sendsNowhere() const override { return true; }
    QString describe() const override;
    bool open(QString* error) override;
    void close() override;
    bool isOpen() const override { return open_; }
    bool write(const Bytes& block) override;

    bool isCapture() const { return capture_; }
    void setSpeed(int index);
    int speed() const { return speed_; }
    void setPaused(bool paused);
    bool paused() const { return paused_; }
    bool atEnd() const { return ended_; }
    // Position and length in microseconds of the recording.
    qint64 positionUs() const;
    qint64 durationUs() const { return duration_; }
    // Goes to a point (0..1 of the length) and plays on from there.
    void seek(double fraction);
    QString fileName() const;
    // Why the records of a capture stop before its end (a record cut short
    // by a crash, a damaged file), said in the window's language; empty for
    // a whole file.
    QString damage() const { return damage_; }

signals:
    void finished(qint64 bytes, double seconds);

private:
    void play();
    void rebase(qint64 mediaUs);
    bool nextRecord();

    QString path_;
    QString damage_;
    int speed_;
    qint32 rawBaud_;
    bool open_ = false, capture_ = false, paused_ = false, ended_ = false;
    CaptureReader reader_;
    FILE* raw_ = nullptr;
    qint64 rawSize_ = 0;
    std::vector<std::pair<qint64, long>> index_;  // (time, offset) of every 64th record
    qint64 duration_ = 0;
    // The clock: the recording's time at the last rebase and the wall
    // clock since.
    qint64 baseUs_ = 0;
    QElapsedTimer wall_, run_;
    bool havePending_ = false;
    uint64_t pendingUs_ = 0;
    const uint8_t* pending_ = nullptr;  // in the reader's buffer until its next record
    size_t pendingLen_ = 0;
    qint64 played_ = 0;
    QTimer timer_;
};

}  // namespace orq
