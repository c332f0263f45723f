#include "port_identity.h"

#include <sys/stat.h>

#include <QFile>

#include <QDir>
#include <QFileInfo>
#include <QSerialPortInfo>

namespace orq {

namespace {

// The USB port an adapter sits in, from sysfs: the name of the USB device
// folder above the tty's interface ("1-1.2" for .../1-1/1-1.2/1-1.2:1.0).
QString usbLocation(const QString& portName) {
    const QString device = QFileInfo(QStringLiteral("/sys/class/tty/%1/device").arg(portName)).canonicalFilePath();
    if (device.isEmpty()) return {};
    QDir d(device);
    for (int i = 0; i < 4; ++i) {
        const QString name = d.dirName();
        if (!name.contains(QLatin1Char(':')) && name.contains(QLatin1Char('-'))) return name;
        if (!d.cdUp()) break;
    }
    return {};
}

}  // namespace

PortIdentity identityOf(const QSerialPortInfo& info) {
    PortIdentity id;
    id.path = info.systemLocation();
    id.usb = info.hasVendorIdentifier() && info.hasProductIdentifier();
    id.vendor = info.vendorIdentifier();
    id.product = info.productIdentifier();
    id.serial = info.serialNumber();
    id.location = usbLocation(info.portName());
    return id;
}

PortIdentity identityOfPath(const QString& path) {
    PortIdentity id;
    id.path = path;
    return id;
}

bool isStableName(const QString& path) {
    if (path.startsWith(QLatin1String("/dev/serial/"))) return true;
    struct stat st {};
    return lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool sameAdapter(const PortIdentity& lost, const PortIdentity& c) {
    if (!lost.usb || !c.usb) return !lost.usb && !c.usb && lost.path == c.path;
    if (lost.vendor != c.vendor || lost.product != c.product) return false;
    // A serial number names the adapter wherever it is plugged in; without
    // one, the USB port it was plugged into does.
    if (!lost.serial.isEmpty() || !c.serial.isEmpty()) return lost.serial == c.serial;
    if (!lost.location.isEmpty() || !c.location.isEmpty()) return lost.location == c.location;
    return lost.path == c.path;
}

const PortIdentity* findReturned(const PortIdentity& lost, const std::vector<PortIdentity>& now) {
    for (const PortIdentity& c : now)
        if (sameAdapter(lost, c)) return &c;
    return nullptr;
}

}  // namespace orq
