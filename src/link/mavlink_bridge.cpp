/*
 * Runs the board as a MAVLink vehicle on a UDP socket. start() checks the target and system id,
 * binds the socket, and wires the vehicle's board callbacks to the link manager: sends,
 * reachability, the log and a PID frame write on a worker thread. It then subscribes the vehicle
 * to the receive path and starts the tick timer. Incoming datagrams and timer ticks both feed the
 * vehicle and then recount the ground stations heard, and a signal fires only when that count
 * changes. stop() undoes start() in order and bumps a generation counter, so a write answer that
 * arrives late is dropped.
 */
#include "mavlink_bridge.h"

#include <QCoreApplication>
#include <QNetworkDatagram>

#include <chrono>

#include "errors.h"
#include "net_transport.h"

namespace orq {

bool parseMavlinkTarget(const QString& text, MavPeer* out) {
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon < 0) return false;
    const QString host = text.left(colon).trimmed();
    const QString port = text.mid(colon + 1).trimmed();
    QHostAddress address;
    if (!parseIPv4(host == QLatin1String("localhost") ? QStringLiteral("127.0.0.1") : host, &address)) return false;
    bool ok = false;
    const uint p = port.toUInt(&ok);
    // The first-character digit check keeps out anything toUInt might take ahead of the digits,
    // such as a sign. The range check keeps the port inside what a uint16_t holds, and excludes 0.
    if (!ok || port.isEmpty() || !port.front().isDigit() || p < 1 || p > 65535) return false;
    *out = MavPeer{address.toIPv4Address(), static_cast<uint16_t>(p)};
    return true;
}

MavlinkBridge::MavlinkBridge(LinkManager& link, Receiver& rx, QObject* parent)
    : QObject(parent), link_(link), rx_(rx) {
    connect(&socket_, &QUdpSocket::readyRead, this, [this] { readDatagrams(); });
    connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
}

MavlinkBridge::~MavlinkBridge() { stop(); }

// A running bridge is stopped first, so calling start again replaces the vehicle. Each refusal
// below sets *error and leaves the bridge stopped.
bool MavlinkBridge::start(const QString& target, int sysid, QString* error) {
    stop();
    MavPeer to;
    if (!parseMavlinkTarget(target, &to)) {
        *error = QCoreApplication::translate("orq", "MAVLink输出地址“%1”不是“IP地址:端口”").arg(target);
        return false;
    }
    if (sysid < 1 || sysid > 255) {
        *error = QCoreApplication::translate("orq", "MAVLink系统编号%1不在1到255之间").arg(sysid);
        return false;
    }
    // Nothing beyond this computer hears or reaches the vehicle unless the
    // user named another host.
    if (!socket_.bind(QHostAddress(to.address).isLoopback() ? QHostAddress(QHostAddress::LocalHost) : QHostAddress(QHostAddress::AnyIPv4), 0)) {
        *error = QCoreApplication::translate("orq", "MAVLink输出无法打开UDP端口：%1").arg(socket_.errorString());
        return false;
    }
    // Seconds as a double from a monotonic clock, so the vehicle's timing does not jump when the
    // wall clock is changed.
    auto clock = [] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    };
    MavlinkVehicle::Board board;
    board.send = [this](const Bytes& b) { link_.LinkSend(b); };
    // A replay plays a recording: there is no board to calibrate or write.
    board.reachable = [this] { return link_.Link_OK && !link_.replay(); };
    // The fault is worded in English or in the window's language, following the link manager's
    // statusInEnglish setting.
    board.log = [this](const Fault& f) { link_.addLog(link_.statusInEnglish ? faultInEnglish(f) : faultShown(f)); };
    // The closures below capture this number. stop() increments it, so a write answer belonging to
    // an earlier vehicle no longer matches and is not delivered.
    const quint64 generation = ++generation_;
    // Returns false without starting anything when the link is down, a replay is playing, a write
    // is already running, or another exchange holds the link. True means done is called later, on
    // this object's thread.
    board.writePid = [this, generation](int k, const PidValues& v, std::function<void(bool)> done) {
        if (!link_.Link_OK || link_.replay() || writer_.running() || (linkBusy && linkBusy())) return false;
        // A confirmation left over from an earlier exchange says nothing of
        // this one.
        rx_.ack.Event_GetCheck.reset();
        writer_.start([this, k, v, done = std::move(done), generation](const std::atomic<bool>& stop) {
            const bool ok = runPidFrameWrite(link_, k, v, stop);
            // The worker thread's result is queued back onto this object's thread, so done runs
            // there and not on the worker.
            QMetaObject::invokeMethod(
                this, [this, done, ok, generation] {
                    // The callback runs only if the bridge has not been stopped or restarted since
                    // this write began.
                    if (generation == generation_ && vehicle_) done(ok);
                },
                Qt::QueuedConnection);
        });
        return true;
    };
    vehicle_ = std::make_unique<MavlinkVehicle>(
        rx_.rec, std::move(board),
        [this](const std::vector<uint8_t>& d, const MavPeer& p) {
            socket_.writeDatagram(reinterpret_cast<const char*>(d.data()), static_cast<qint64>(d.size()),
                                  QHostAddress(p.address), p.port);
        },
        clock);
    vehicle_->setIdentity(static_cast<uint8_t>(sysid));
    vehicle_->setTarget(to);
    // The identity and target are set before subscribing, so the first frames the vehicle handles
    // already use them.
    rx_.subscribe(vehicle_.get());
    // Resetting to zero makes the first ground station heard raise groundStationsChanged.
    heard_ = 0;
    timer_.start(tickMs);
    vehicle_->tick();  // the first heartbeat at once
    return true;
}

void MavlinkBridge::stop() {
    if (!vehicle_) return;
    // The timer stops first, so no tick reaches a vehicle that is being torn down.
    timer_.stop();
    rx_.unsubscribe(vehicle_.get());
    // The vehicle is unsubscribed before it is destroyed, so the receive path never calls a
    // deleted vehicle.
    vehicle_.reset();
    socket_.close();
    ++generation_;
    if (heard_ != 0) {
        heard_ = 0;
        emit groundStationsChanged(0);
    }
    // A write under way is stopped between attempts and its answer dropped.
    // Last: the events served meanwhile may start the bridge again.
    writer_.stopAndWait([] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
}

// Every pending datagram is drained, even with no vehicle, so the socket's queue empties. Senders
// without an IPv4 address are skipped because MavPeer holds only IPv4.
void MavlinkBridge::readDatagrams() {
    while (socket_.hasPendingDatagrams()) {
        const QNetworkDatagram d = socket_.receiveDatagram();
        if (!vehicle_ || !d.isValid()) continue;
        bool ok = false;
        const quint32 v4 = d.senderAddress().toIPv4Address(&ok);
        if (!ok) continue;
        const QByteArray bytes = d.data();
        vehicle_->onDatagram(reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size()),
                             MavPeer{v4, static_cast<uint16_t>(d.senderPort())});
    }
    // The count is taken once after the whole batch, not once per datagram.
    countHeard();
}

void MavlinkBridge::tick() {
    if (!vehicle_) return;
    vehicle_->tick();
    countHeard();
}

void MavlinkBridge::countHeard() {
    if (!vehicle_) return;
    const int n = vehicle_->groundStations();
    if (n != heard_) {
        heard_ = n;
        emit groundStationsChanged(n);
    }
}

}  // namespace orq
