// "程序设置": the link (kind, serial port and rate, the network addresses,
// the HID device and its identification), the host switches, the 3-D model
// choice, the protocol documents and the device's version. MainSet.INI
// keeps them between runs.
#pragma once

#include <functional>
#include <vector>

#include "hid.h"
#include "page.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace orq {

class RefreshingComboBox;
class SwitchButton;

class ProgramSettingsPage : public Page {
    Q_OBJECT
public:
    explicit ProgramSettingsPage(Station& station, QWidget* parent = nullptr);

    // MainSet.INI, read when the window is first shown and written at close.
    void readSettings();
    void writeSettings();
    void started() override { readSettings(); }
    void saveSettings() override { writeSettings(); }

    QString linkKindText() const;  // "COM", "TCP", "UDP", "USB_HID", "REPLAY", or empty
    bool identifyHidDevice();      // the selected device's VID, PID and name
    void searchHidDevices();       // "搜索"
    void refreshPorts();
    void refreshHidDevices();
    // Lists the HID devices; the real bus unless a test supplies its own.
    std::function<std::vector<HidDeviceInfo>()> hidEnumerator;

    QGroupBox* linkGroup = nullptr;
    QButtonGroup* linkKind = nullptr;
    RefreshingComboBox* portBox = nullptr;
    QComboBox* baudBox = nullptr;
    QSpinBox* tcpIp[4] = {};
    QSpinBox* tcpPort = nullptr;
    QSpinBox* udpIp[4] = {};
    QSpinBox* udpPort = nullptr;
    RefreshingComboBox* hidBox = nullptr;
    QLineEdit* hidVid = nullptr;
    QLineEdit* hidPid = nullptr;
    QLabel* hidName = nullptr;
    QPushButton* hidSearch = nullptr;
    QLineEdit* replayFile = nullptr;
    QComboBox* replaySpeed = nullptr;
    SwitchButton* reconnectSwitch = nullptr;
    SwitchButton* flightLogSwitch = nullptr;  // "自动记录飞行"
    SwitchButton* mavlinkOutSwitch = nullptr;  // "MAVLink输出"
    QLineEdit* mavlinkOutTarget = nullptr;
    QSpinBox* mavlinkOutSysId = nullptr;
    QSpinBox* flightLogMaxGiB = nullptr;
    QSpinBox* flightLogDays = nullptr;        // 0: no age limit
    QComboBox* languageBox = nullptr;  // "auto", "zh", "en"
    SwitchButton* sumCheckSwitch = nullptr;
    SwitchButton* mavlinkSwitch = nullptr;
    SwitchButton* flightControlSwitch = nullptr;
    SwitchButton* visionSwitch = nullptr;
    QButtonGroup* modelChoice = nullptr;
    QLabel* hardwareName = nullptr;
    QLabel* hardwareVersion = nullptr;
    QLabel* softwareVersion = nullptr;
    QLabel* protocolVersion = nullptr;
    QPushButton* readInfoButton = nullptr;

protected:
    void pageShown() override;

private:
    QWidget* buildLinkGroup();
    QWidget* buildHostGroup();
    QWidget* buildDeviceInfo();
    void pushLinkSettings();
    void pushMavlinkOut();
    void pullLinkSettings();
    void showVersion();

    std::vector<HidDeviceInfo> hidList_;
    bool pulling_ = false;
};

}  // namespace orq
