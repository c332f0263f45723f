// USB HID: the device interface the link uses, its hidapi implementation
// and the identification of the maker's boards.
#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>
#include <atomic>
#include <mutex>

namespace orq {

struct HidDeviceInfo {
    std::string path;
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    std::string product;   // the device's own product string
};

// One opened HID device. Input reports arrive through inputReport() on the
// thread that owns the object.
class HidPort : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual bool open(QString* error) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Bytes per output report, report number included.
    virtual int outputReportLength() const = 0;
    virtual bool writeReport(const uint8_t* data, size_t len) = 0;

signals:
    void inputReport(QByteArray report);  // report number first
    void removed();                       // the device went away
};

// A device through hidapi (hidraw). Input is read on a thread of its own and
// handed to the owner's thread.
class HidapiPort : public HidPort {
    Q_OBJECT
public:
    explicit HidapiPort(std::string path, int outputReportLength = 65, QObject* parent = nullptr);
    ~HidapiPort() override;
    bool open(QString* error) override;
    void close() override;
    bool isOpen() const override { return dev_ != nullptr; }
    int outputReportLength() const override { return reportLen_; }
    bool writeReport(const uint8_t* data, size_t len) override;

    static std::vector<HidDeviceInfo> enumerate();

private:
    std::string path_;
    int reportLen_;
    void* dev_ = nullptr;
    std::thread reader_;
    std::atomic<bool> stop_{false};
};

// The maker's boards, known by vendor 0483 and their product IDs.
// The maker's USB HID boards. The udev rules that let a logged-in user open
// them list the same pairs (a test holds the two together).
struct MakerHidBoard {
    uint16_t vid, pid;
    const char* name;  // shown translated
};
inline constexpr MakerHidBoard kMakerHidBoards[] = {
    {0x0483, 0xA001, QT_TRANSLATE_NOOP("orq", "ORQMirelo四轴")}, {0x0483, 0xA002, QT_TRANSLATE_NOOP("orq", "ORQTosqua六轴")},
    {0x0483, 0xA003, QT_TRANSLATE_NOOP("orq", "ORQ八轴")},       {0x0483, 0xA004, QT_TRANSLATE_NOOP("orq", "ORQZerava飞控")},
    {0x0483, 0xA010, QT_TRANSLATE_NOOP("orq", "ORQ数传")},
};

struct HidIdentity {
    QString vid;   // four upper-case hex digits
    QString pid;
    QString hardwareName;  // "未知" when not one of the maker's boards
    bool recognised = false;
};
HidIdentity IdentifyHidDevice(uint16_t vendorId, uint16_t productId);
// The search of the "搜索" button: from the device after `current`, wrapping
// once to device 0; returns the index of the first recognised device, or 0
// when none is (or -1 for an empty list).
int searchHidDevices(const std::vector<HidDeviceInfo>& devices, int current);

}  // namespace orq
