// Which adapter a serial port is, beyond its device name: a USB adapter by
// vendor, product and serial number (else the USB port it is plugged into),
// anything else by its path. A link lost to an unplugged adapter is opened
// again when the same adapter comes back, under whatever name.
#pragma once

#include <QString>

#include <vector>

class QSerialPortInfo;

namespace orq {

struct PortIdentity {
    QString path;        // the device path (/dev/ttyUSB0, a pseudo-terminal's link)
    bool usb = false;    // vendor and product are known
    quint16 vendor = 0, product = 0;
    QString serial;      // empty when the adapter has none
    QString location;    // the USB port it is plugged into (e.g. "1-1.2"), if known
};

PortIdentity identityOf(const QSerialPortInfo& info);
// The identity of a port known only by its path (not listed by the system).
PortIdentity identityOfPath(const QString& path);

// Whether a path names one device for good: a link the user or the system
// made for it (/dev/serial/by-id/..., a simulator's --pty-link). A bare
// /dev/pts/N or /dev/ttyS0 is a number the kernel may give to another
// device or program next time.
bool isStableName(const QString& path);

bool sameAdapter(const PortIdentity& lost, const PortIdentity& candidate);
// The first candidate that is the lost adapter, or null.
const PortIdentity* findReturned(const PortIdentity& lost, const std::vector<PortIdentity>& now);

}  // namespace orq
