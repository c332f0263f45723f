/*
 * Talks to USB HID devices through hidapi and recognises the maker's boards by vendor and product
 * ID. open() starts a reader thread that polls the device. The thread emits each input report with
 * a leading report number 0, and emits removed() when a read fails. close() stops and joins that
 * thread before releasing the handle; the destructor calls it. enumerate() lists the attached
 * devices for searchHidDevices, which steps through them with IdentifyHidDevice.
 */
#include "hid.h"

#include <QCoreApplication>

#include <hidapi/hidapi.h>

namespace orq {

HidapiPort::HidapiPort(std::string path, int outputReportLength, QObject* parent)
    : HidPort(parent), path_(std::move(path)), reportLen_(outputReportLength) {}

HidapiPort::~HidapiPort() { close(); }

bool HidapiPort::open(QString* error) {
    // Already open: no second reader thread is started.
    if (dev_) return true;
    if (hid_init() != 0) {
        if (error) *error = QCoreApplication::translate("orq", "USB HID 初始化失败");
        return false;
    }
    hid_device* d = hid_open_path(path_.c_str());
    if (!d) {
        if (error) *error = QCoreApplication::translate("orq", "无法打开HID设备 %1（权限不足或设备已移除）").arg(QString::fromStdString(path_));
        return false;
    }
    dev_ = d;
    // Cleared here so that a port closed earlier can be opened again.
    stop_ = false;
    // The thread holds the raw handle; close() joins the thread before freeing that handle.
    reader_ = std::thread([this, d] {
        unsigned char buf[256];
        while (!stop_) {
            // The 50 ms timeout bounds how long close() waits for the loop to notice stop_.
            const int n = hid_read_timeout(d, buf, sizeof buf, 50);
            // On a read error the thread ends, but dev_ stays set until close().
            if (n < 0) {
                emit removed();  // reaches the owner's thread queued
                break;
            }
            if (n == 0) continue;
            // Our boards use unnumbered reports: put the report number 0 in
            // front, as the report arrives on the wire.
            QByteArray report(1, '\0');
            report.append(reinterpret_cast<const char*>(buf), n);
            emit inputReport(report);
        }
    });
    return true;
}

void HidapiPort::close() {
    if (!dev_) return;
    stop_ = true;
    if (reader_.joinable()) reader_.join();
    hid_close(static_cast<hid_device*>(dev_));
    dev_ = nullptr;
}

bool HidapiPort::writeReport(const uint8_t* data, size_t len) {
    // Succeeds only when every byte is written; a closed port writes nothing and fails.
    return dev_ && hid_write(static_cast<hid_device*>(dev_), data, len) == static_cast<int>(len);
}

std::vector<HidDeviceInfo> HidapiPort::enumerate() {
    std::vector<HidDeviceInfo> out;
    if (hid_init() != 0) return out;
    hid_device_info* list = hid_enumerate(0, 0);
    for (hid_device_info* d = list; d; d = d->next) {
        HidDeviceInfo info;
        // A device without a path gets an empty one.
        info.path = d->path ? d->path : "";
        info.vendorId = d->vendor_id;
        info.productId = d->product_id;
        if (d->product_string) info.product = QString::fromWCharArray(d->product_string).toStdString();
        out.push_back(info);
    }
    hid_free_enumeration(list);
    return out;
}

HidIdentity IdentifyHidDevice(uint16_t vendorId, uint16_t productId) {
    HidIdentity id;
    // Zero-padded upper-case hex: 0x483 gives "0483", 0xa001 gives "A001".
    id.vid = QStringLiteral("%1").arg(vendorId, 4, 16, QLatin1Char('0')).toUpper();
    id.pid = QStringLiteral("%1").arg(productId, 4, 16, QLatin1Char('0')).toUpper();
    id.hardwareName = QCoreApplication::translate("orq", "未知");
    for (const MakerHidBoard& b : kMakerHidBoards)
        if (vendorId == b.vid && productId == b.pid) {
            id.hardwareName = QCoreApplication::translate("orq", b.name);
            id.recognised = true;
        }
    return id;
}

int searchHidDevices(const std::vector<HidDeviceInfo>& devices, int current) {
    const int count = static_cast<int>(devices.size());
    if (count == 0) return -1;
    int selected = current;
    // With three devices, current 0, and none recognised, the loop visits 1, then 2, then wraps to
    // 0 and stops, returning 0. A current of -1 checks 0 through count-1, then lands on 0.
    for (int i = current + 1; i <= count; ++i) {
        selected = i < count ? i : 0;
        const auto& d = devices[static_cast<size_t>(selected)];
        if (IdentifyHidDevice(d.vendorId, d.productId).recognised) break;
    }
    return selected < 0 ? 0 : selected;
}

}  // namespace orq
