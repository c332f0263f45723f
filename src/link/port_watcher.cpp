#include "port_watcher.h"

#include <QSerialPortInfo>

namespace orq {

PortWatcher::PortWatcher(QObject* parent) : QObject(parent) {
    enumerate = [] {
        QStringList out;
        for (const QSerialPortInfo& p : QSerialPortInfo::availablePorts()) out << p.systemLocation();
        return out;
    };
    // Scanning the system's ports costs some 15 ms of CPU. Where the device
    // folder can be watched, an adapter that comes or goes changes it and
    // the scan follows at once; the timer is only a safety net then.
    connect(&timer_, &QTimer::timeout, this, &PortWatcher::rescan);
    if (watcher_.addPath(QStringLiteral("/dev"))) {
        timer_.setInterval(10000);
        settle_.setSingleShot(true);
        settle_.setInterval(300);  // the device node and its details arrive in steps
        connect(&watcher_, &QFileSystemWatcher::directoryChanged, &settle_, qOverload<>(&QTimer::start));
        connect(&settle_, &QTimer::timeout, this, &PortWatcher::rescan);
    } else {
        timer_.setInterval(1000);
    }
    timer_.start();
}

void PortWatcher::rescan() {
    const QStringList now = enumerate();
    if (now == ports_) return;
    ports_ = now;
    emit changed(ports_);
}

}  // namespace orq
