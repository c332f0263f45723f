// The board as a MAVLink 2 vehicle over UDP, for the station and for
// `orq mavlink`: a socket on the loopback (or on every IPv4 interface when
// the target is another host), the vehicle on the receive path, its
// heartbeat clock, and the board's side of its requests over the link
// (command frames, the acknowledged PID frame write on a worker).
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <QUdpSocket>

#include <functional>
#include <memory>

#include "link_manager.h"
#include "mavlink_vehicle.h"
#include "settings_files.h"
#include "workers.h"

namespace orq {

// The station's switch, where its telemetry goes and as which system.
struct MavlinkOutSettings {
    bool enabled = false;
    QString target = QString::fromLatin1(main_set::kMavlinkOutTarget.fallback);
    int sysid = mav::kDefaultSysId;
};

// "HOST:PORT": four dotted numbers (or "localhost") and a port 1..65535;
// false for anything else (no names are looked up).
bool parseMavlinkTarget(const QString& text, MavPeer* out);

class MavlinkBridge : public QObject {
    Q_OBJECT
public:
    MavlinkBridge(LinkManager& link, Receiver& rx, QObject* parent = nullptr);
    ~MavlinkBridge() override;

    // Binds the socket and puts the vehicle on the receive path; false with
    // the reason (a target that is no HOST:PORT, a system id outside
    // 1..255, a socket the system refuses).
    bool start(const QString& target, int sysid, QString* error);
    // Not from inside a notification of the receive path.
    void stop();
    bool running() const { return vehicle_ != nullptr; }
    // Stops a ground station's parameter write between attempts.
    void stopWrite() { writer_.requestStop(); }
    // Ground stations heard in the last five seconds.
    int groundStations() const { return vehicle_ ? vehicle_->groundStations() : 0; }
    const MavlinkVehicle* vehicle() const { return vehicle_.get(); }
    // The port the vehicle sends from and answers on.
    quint16 localPort() const { return socket_.localPort(); }

    // Another exchange holds the link (the station's PID write, an upload):
    // a parameter is not written meanwhile.
    std::function<bool()> linkBusy;
    // The heartbeat's and the waits' clock; shorter in tests.
    int tickMs = 100;

signals:
    void groundStationsChanged(int count);

private:
    void readDatagrams();
    void tick();
    void countHeard();

    LinkManager& link_;
    Receiver& rx_;
    QUdpSocket socket_;
    QTimer timer_;
    Worker writer_;
    std::unique_ptr<MavlinkVehicle> vehicle_;
    // Answers of a write that end after the vehicle they belong to are
    // dropped.
    quint64 generation_ = 0;
    int heard_ = 0;
};

}  // namespace orq
