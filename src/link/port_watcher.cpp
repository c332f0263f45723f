#include "port_watcher.h"

#include <QSerialPortInfo>

namespace orq {

PortWatcher::PortWatcher(QObject* parent) : QObject(parent) {
    enumerate = [] {
        QStringList out;
        for (const QSerialPortInfo& p : QSerialPortInfo::availablePorts()) out << p.systemLocation();
        return out;
    };
    timer_.setInterval(1000);
    connect(&timer_, &QTimer::timeout, this, &PortWatcher::rescan);
    timer_.start();
}

void PortWatcher::rescan() {
    const QStringList now = enumerate();
    if (now == ports_) return;
    ports_ = now;
    emit changed(ports_);
}

}  // namespace orq
