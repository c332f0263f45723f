/*
 * Gathers the connection settings (link kind, serial port and rate, UDP and TCP addresses, HID
 * device, replay file and speed), the host switches, flight-log limits, MAVLink output, interface
 * language and a device-information panel. Each edit to a link field calls pushLinkSettings, which
 * copies the whole form into the station. Station-side changes come back through
 * linkSettingsChanged into pullLinkSettings. The pulling_ flag keeps those updates and the list
 * rebuilds from being pushed back half-done. readSettings and writeSettings map the widgets to the
 * main settings file, while the flight-log and MAVLink-output values are written from the
 * station's copies. The port and HID lists are rebuilt at construction, when the page is shown,
 * when a drop-down opens and when the station reports port changes.
 */
#include "settings_page.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

#include "documents.h"
#include "frames.h"
#include "ini_file.h"
#include "settings_files.h"
#include "language.h"
#include "notice_window.h"
#include "number_text.h"
#include "station.h"
#include "widgets.h"

namespace orq {

ORQ_PAGE_ROW(settings) = {QT_TRANSLATE_NOOP("orq", "程序设置"), nullptr, "TabSheet_config", nullptr, 150, makePage<ProgramSettingsPage>};

namespace {

// The list position is what the settings file stores; index 4 ("115200") is the initial choice.
const char* const kBauds[] = {"1200", "4800", "9600", "38400", "115200", "256000", "500000"};
// The array index is the radio button's id and the text sent as the link kind. Index 4 shows a
// translated caption but still sends "REPLAY".
const char* const kLinkKinds[] = {"COM", "TCP", "UDP", "USB_HID", "REPLAY"};
constexpr int kKindCount = static_cast<int>(std::size(kLinkKinds));

QString dottedAddress(QSpinBox* const* ip) {
    return QStringLiteral("%1.%2.%3.%4").arg(ip[0]->value()).arg(ip[1]->value()).arg(ip[2]->value()).arg(ip[3]->value());
}

// Selects the button with that id, or none when there is no such button.
void selectButton(QButtonGroup* g, int id) {
    // An exclusive group will not let its checked button be unchecked, so exclusivity is lifted
    // while every button is cleared. An id with no button then leaves the group empty.
    g->setExclusive(false);
    for (QAbstractButton* b : g->buttons()) b->setChecked(false);
    if (QAbstractButton* b = g->button(id)) b->setChecked(true);
    g->setExclusive(true);
}

}  // namespace

ProgramSettingsPage::ProgramSettingsPage(Station& st, QWidget* parent) : Page(st, parent) {
    setObjectName(QStringLiteral("TabSheet_config"));
    // A member so the HID device list can come from elsewhere than the hidapi enumeration.
    hidEnumerator = [] { return HidapiPort::enumerate(); };
    auto* h = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    h->addLayout(left, 3);
    left->addWidget(buildLinkGroup());
    left->addWidget(buildHostGroup());
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    h->addLayout(right, 2);
    auto* logo = new QPushButton(this);
    logo->setObjectName(QStringLiteral("logo"));
    logo->setIcon(window()->windowIcon());
    logo->setIconSize(QSize(96, 96));
    logo->setText(QCoreApplication::translate("orq", "  ORQzu地面站"));
    connect(logo, &QPushButton::clicked, this, [this] { station().OpenWebLink(address::kSite); });
    right->addWidget(logo);
    right->addWidget(buildDeviceInfo());
    right->addStretch(1);

    // A user who starts with a board plugged in sees it at once; adapters
    // that come and go later are noticed by the station's port scan.
    st.rescanPorts();
    // Ports, then HID devices and their identity, then one push, so the station's first link
    // settings hold a complete form.
    refreshPorts();
    connect(&st, &Station::portsChanged, this, [this] { refreshPorts(); });
    refreshHidDevices();
    identifyHidDevice();
    pushLinkSettings();
    connect(&st, &Station::linkSettingsChanged, this, [this] { pullLinkSettings(); });
    // Whole-group enable, so every link field, the HID search button and the replay browse button
    // lock together while the link is open.
    connect(&st, &Station::linkStateChanged, this, [this](bool open) {
        // Kind, port, rate and device cannot change while the link is open.
        linkGroup->setEnabled(!open);
    });
    connect(&st, &Station::versionReported, this, [this] { showVersion(); });
}

QWidget* ProgramSettingsPage::buildLinkGroup() {
    linkGroup = new QGroupBox(QCoreApplication::translate("orq", "通信连接设置"), this);
    linkGroup->setObjectName(QStringLiteral("gpb_linkset"));
    auto* lg = new QGridLayout(linkGroup);
    auto* modeBox = new QGroupBox(QCoreApplication::translate("orq", "连接方式"), linkGroup);
    auto* mh = new QHBoxLayout(modeBox);
    linkKind = new QButtonGroup(this);
    linkKind->setObjectName(QStringLiteral("rdg_linkmode"));
    for (int i = 0; i < kKindCount; ++i) {
        auto* r = new QRadioButton(i == 4 ? QCoreApplication::translate("orq", "回放") : QString::fromLatin1(kLinkKinds[i]), modeBox);
        r->setObjectName(QStringLiteral("rdb_link_") + QLatin1String(kLinkKinds[i]));
        linkKind->addButton(r, i);
        mh->addWidget(r);
    }
    // Checked before the idToggled connection, so the default choice pushes nothing by itself.
    linkKind->button(0)->setChecked(true);
    // idToggled fires for both the button turned off and the one turned on, so one change pushes
    // twice; each push sends the whole form.
    connect(linkKind, &QButtonGroup::idToggled, this, [this] { pushLinkSettings(); });
    lg->addWidget(modeBox, 0, 0, 1, 2);

    auto* com = new QGroupBox(QCoreApplication::translate("orq", "串口设置"), linkGroup);
    auto* cg = new QGridLayout(com);
    cg->addWidget(new QLabel(QCoreApplication::translate("orq", "端口号"), com), 0, 0);
    portBox = new RefreshingComboBox(com);
    portBox->setObjectName(QStringLiteral("nrDeviceBox_com"));
    portBox->setEditable(true);  // a pseudo-terminal is never listed: its path can be typed
    portBox->setInsertPolicy(QComboBox::NoInsert);
    // The station rescans before the list is rebuilt, so the drop-down shows ports plugged in
    // since the last scan.
    portBox->onDropDown = [this] {
        station().rescanPorts();
        refreshPorts();
    };
    connect(portBox, &QComboBox::currentTextChanged, this, [this] { pushLinkSettings(); });
    cg->addWidget(portBox, 0, 1);
    cg->addWidget(new QLabel(QCoreApplication::translate("orq", "波特率"), com), 1, 0);
    baudBox = new QComboBox(com);
    baudBox->setObjectName(QStringLiteral("cbb_baud"));
    baudBox->setEditable(true);
    baudBox->setInsertPolicy(QComboBox::NoInsert);
    for (const char* b : kBauds) baudBox->addItem(QString::fromLatin1(b));
    // Set before the currentTextChanged connection below, so this default is not pushed until the
    // constructor's push.
    baudBox->setCurrentIndex(4);
    connect(baudBox, &QComboBox::currentTextChanged, this, [this] { pushLinkSettings(); });
    cg->addWidget(baudBox, 1, 1);
    lg->addWidget(com, 1, 0);

    // Builds one address row: four octet boxes (0..255, starting at 255) and a port box
    // (0..65535), with names such as "spn_udp_ip1" and "spn_udp_port". Any of the five boxes
    // changing pushes the link settings.
    auto netGroup = [&](const QString& title, QSpinBox** ip, QSpinBox** port, const QString& name) {
        auto* g = new QGroupBox(title, linkGroup);
        auto* gl = new QHBoxLayout(g);
        for (int i = 0; i < 4; ++i) {
            ip[i] = new QSpinBox(g);
            ip[i]->setRange(0, 255);
            ip[i]->setValue(255);
            ip[i]->setButtonSymbols(QAbstractSpinBox::NoButtons);
            ip[i]->setMinimumWidth(36);
            ip[i]->setObjectName(QStringLiteral("spn_%1_ip%2").arg(name).arg(i + 1));
            gl->addWidget(ip[i]);
        }
        *port = new QSpinBox(g);
        (*port)->setRange(0, 65535);
        (*port)->setButtonSymbols(QAbstractSpinBox::NoButtons);
        (*port)->setObjectName(QStringLiteral("spn_%1_port").arg(name));
        gl->addWidget(new QLabel(QCoreApplication::translate("orq", "端口"), g));
        gl->addWidget(*port);
        for (int i = 0; i < 4; ++i) connect(ip[i], &QSpinBox::valueChanged, this, [this] { pushLinkSettings(); });
        connect(*port, &QSpinBox::valueChanged, this, [this] { pushLinkSettings(); });
        return g;
    };
    lg->addWidget(netGroup(QCoreApplication::translate("orq", "UDP设置"), udpIp, &udpPort, QStringLiteral("udp")), 2, 0);
    lg->addWidget(netGroup(QCoreApplication::translate("orq", "TCP设置"), tcpIp, &tcpPort, QStringLiteral("tcp")), 2, 1);

    auto* hid = new QGroupBox(QCoreApplication::translate("orq", "USB_HID设置"), linkGroup);
    auto* hg = new QGridLayout(hid);
    hg->addWidget(new QLabel(QCoreApplication::translate("orq", "设备："), hid), 0, 0);
    hidBox = new RefreshingComboBox(hid);
    hidBox->setObjectName(QStringLiteral("nrDeviceBox_hid"));
    hidBox->onDropDown = [this] { refreshHidDevices(); };
    // activated fires only on the user's choice, so only then is the device identified.
    // currentIndexChanged also fires when the list is rebuilt, but pulling_ blocks those pushes.
    connect(hidBox, &QComboBox::activated, this, [this] { identifyHidDevice(); });
    connect(hidBox, &QComboBox::currentIndexChanged, this, [this] { pushLinkSettings(); });
    hg->addWidget(hidBox, 0, 1, 1, 3);
    hidVid = new QLineEdit(QStringLiteral("VID"), hid);
    hidVid->setObjectName(QStringLiteral("edt_hid_vid"));
    hidPid = new QLineEdit(QStringLiteral("PID"), hid);
    hidPid->setObjectName(QStringLiteral("edt_hid_pid"));
    // Read-only: identifyHidDevice fills them, and their texts go into the link settings as the
    // VID and PID.
    hidVid->setReadOnly(true);
    hidPid->setReadOnly(true);
    hg->addWidget(hidVid, 1, 0);
    hg->addWidget(hidPid, 1, 1);
    hidName = new QLabel(QCoreApplication::translate("orq", "未知"), hid);
    hidName->setObjectName(QStringLiteral("lbl_hid_hwname"));
    hg->addWidget(hidName, 1, 2);
    hidSearch = new QPushButton(QCoreApplication::translate("orq", "搜索"), hid);
    hidSearch->setObjectName(QStringLiteral("btn_hid_scan"));
    connect(hidSearch, &QPushButton::clicked, this, [this] { searchHidDevices(); });
    hg->addWidget(hidSearch, 1, 3);
    lg->addWidget(hid, 1, 1);

    auto* replay = new QGroupBox(QCoreApplication::translate("orq", "回放设置"), linkGroup);
    auto* rg = new QHBoxLayout(replay);
    replayFile = new QLineEdit(replay);
    replayFile->setObjectName(QStringLiteral("edt_replay_file"));
    replayFile->setPlaceholderText(QCoreApplication::translate("orq", "录制文件（.orqcap）或原始字节文件"));
    connect(replayFile, &QLineEdit::textChanged, this, [this] { pushLinkSettings(); });
    rg->addWidget(replayFile, 1);
    auto* browse = new QPushButton(QStringLiteral("..."), replay);
    browse->setObjectName(QStringLiteral("btn_replay_file"));
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString f = QFileDialog::getOpenFileName(this, QCoreApplication::translate("orq", "选择回放文件"), station().dataPath(QString()),
                                                       QCoreApplication::translate("orq", "录制文件 (*.orqcap);;所有文件 (*)"));
        // A cancelled dialog returns an empty string, which keeps the current replay file.
        if (!f.isEmpty()) replayFile->setText(f);
    });
    rg->addWidget(browse);
    rg->addWidget(new QLabel(QCoreApplication::translate("orq", "速度"), replay));
    replaySpeed = new QComboBox(replay);
    replaySpeed->setObjectName(QStringLiteral("cbb_replay_speed"));
    // The stored speed is the index into this list.
    replaySpeed->addItems(ReplayTransport::speedNames());
    connect(replaySpeed, &QComboBox::currentIndexChanged, this, [this] { pushLinkSettings(); });
    rg->addWidget(replaySpeed);
    lg->addWidget(replay, 3, 0, 1, 2);
    return linkGroup;
}

QWidget* ProgramSettingsPage::buildHostGroup() {
    auto* host = new QGroupBox(QCoreApplication::translate("orq", "上位机设置"), this);
    auto* hostL = new QGridLayout(host);
    // Each switch takes two grid columns: its label in column col*2 and the switch in col*2+1.
    auto sw = [&](const QString& label, const char* name, int row, int col) {
        auto* s = new SwitchButton(host);
        s->setObjectName(QLatin1String(name));
        hostL->addWidget(new QLabel(label, host), row, col * 2);
        hostL->addWidget(s, row, col * 2 + 1);
        return s;
    };
    sumCheckSwitch = sw(QCoreApplication::translate("orq", "数据校验"), "sSlider_datasumcheck", 0, 0);
    mavlinkSwitch = sw(QStringLiteral("MavLink"), "sSlider_mavlink", 0, 1);
    flightControlSwitch = sw(QCoreApplication::translate("orq", "飞行控制"), "sSlider_flycontrol", 1, 0);
    visionSwitch = sw(QCoreApplication::translate("orq", "视觉控制"), "sSlider_camcontrol", 1, 1);
    sumCheckSwitch->setChecked(true);
    // The receive path follows the checksum and MAVLink switches for every
    // chunk, whoever moves them.
    connect(sumCheckSwitch, &QAbstractButton::toggled, this, [this](bool on) { station().setSumCheck(on); });
    // toggled also fires for setChecked from readSettings and pageShown, so the hand-off always
    // matches the switch.
    connect(mavlinkSwitch, &QAbstractButton::toggled, this, [this](bool on) { station().setMavlinkHandOff(on); });
    // Only the user's flips start and stop what the switches stand for.
    connect(mavlinkSwitch, &QAbstractButton::clicked, this, [this](bool on) { station().setMavlinkRefresh(on); });
    // clicked fires only on the user's flips, so setChecked in pageShown and readSettings never
    // starts or stops flight or vision control.
    connect(flightControlSwitch, &QAbstractButton::clicked, this, [this](bool on) { station().setFlightControl(on); });
    connect(visionSwitch, &QAbstractButton::clicked, this, [this](bool on) { station().setVisionControl(on); });

    auto* proto = new QPushButton(QCoreApplication::translate("orq", "通信协议"), host);
    auto* example = new QPushButton(QCoreApplication::translate("orq", "通信协议下位机示例代码"), host);
    auto* notice = new QPushButton(QCoreApplication::translate("orq", "特别提醒"), host);
    proto->setObjectName(QStringLiteral("btn_protocol"));
    example->setObjectName(QStringLiteral("btn_example_code"));
    notice->setObjectName(QStringLiteral("btn_attention"));
    connect(proto, &QPushButton::clicked, this,
            [this] { openDocument(QStringLiteral("ORQ_XIEYI"), QStringLiteral("ORQ_XIEYI.xlsx")); });
    // The example button opens both the .c and the .h document.
    connect(example, &QPushButton::clicked, this, [this] {
        openDocument(QStringLiteral("ORQ_DT_C"), QStringLiteral("ORQ_DT.c"));
        openDocument(QStringLiteral("ORQ_DT_H"), QStringLiteral("ORQ_DT.h"));
    });
    // A new window per click, owned by the main window, never modal.
    connect(notice, &QPushButton::clicked, this, [this] { (new NoticeWindow(window()))->show(); });
    hostL->addWidget(proto, 2, 0, 1, 2);
    hostL->addWidget(example, 2, 2, 1, 2);
    hostL->addWidget(notice, 3, 0, 1, 2);
    auto* model = new QGroupBox(QCoreApplication::translate("orq", "3D模型"), host);
    auto* ml = new QHBoxLayout(model);
    modelChoice = new QButtonGroup(this);
    modelChoice->setObjectName(QStringLiteral("rgp_3dmx"));
    for (int i = 0; i < 2; ++i) {
        auto* r = new QRadioButton(i == 0 ? QCoreApplication::translate("orq", "模型1") : QCoreApplication::translate("orq", "模型2"), model);
        modelChoice->addButton(r, i);
        ml->addWidget(r);
    }
    modelChoice->button(0)->setChecked(true);
    // idClicked is user-only; readSettings tells the station the model itself.
    connect(modelChoice, &QButtonGroup::idClicked, this, [this](int id) { station().setModel3d(id); });
    hostL->addWidget(model, 3, 2, 2, 2);
    reconnectSwitch = sw(QCoreApplication::translate("orq", "拔出后自动重连"), "sSlider_reconnect", 4, 0);
    reconnectSwitch->setToolTip(QCoreApplication::translate("orq", "USB串口或HID设备拔出后60秒内重新插入时自动重新连接"));
    reconnectSwitch->setChecked(true);
    // toggled, so the value loaded by readSettings also reaches the station.
    connect(reconnectSwitch, &QAbstractButton::toggled, this, [this](bool on) { station().setAutoReconnect(on); });
    flightLogSwitch = sw(QCoreApplication::translate("orq", "自动记录飞行"), "sSlider_flightlog", 6, 0);
    flightLogSwitch->setToolTip(QCoreApplication::translate("orq", "连接打开并收到数据时，把收到的全部数据记录到工作文件夹的 logs 中，在“飞行记录”页查看"));
    flightLogSwitch->setChecked(true);
    auto* limits = new QHBoxLayout;
    flightLogMaxGiB = new QSpinBox(host);
    flightLogMaxGiB->setObjectName(QStringLiteral("spe_flightlog_size"));
    flightLogMaxGiB->setRange(1, 1024);
    flightLogMaxGiB->setValue(2);
    flightLogMaxGiB->setPrefix(QCoreApplication::translate("orq", "最多 "));
    flightLogMaxGiB->setSuffix(QStringLiteral(" GiB"));
    flightLogDays = new QSpinBox(host);
    flightLogDays->setObjectName(QStringLiteral("spe_flightlog_days"));
    flightLogDays->setRange(0, 3650);
    flightLogDays->setSuffix(QCoreApplication::translate("orq", " 天"));
    // Zero days shows this text instead of "0 天".
    flightLogDays->setSpecialValueText(QCoreApplication::translate("orq", "不限天数"));
    flightLogDays->setToolTip(QCoreApplication::translate("orq", "超过上限时先删除最早的记录；标为“保留”的和正在记录的从不删除"));
    flightLogMaxGiB->setToolTip(flightLogDays->toolTip());
    limits->addWidget(flightLogMaxGiB);
    limits->addWidget(flightLogDays);
    hostL->addLayout(limits, 6, 2, 1, 2);
    // Starts from the station's current settings, so floorBytes (which has no field here) is kept.
    // The GiB value is shifted by 30; for example, 2 becomes 2147483648 bytes.
    auto pushFlightLog = [this] {
        FlightLogSettings f = station().flightLogSettings();
        f.enabled = flightLogSwitch->isChecked();
        f.maxBytes = static_cast<uint64_t>(flightLogMaxGiB->value()) << 30;
        f.maxAgeDays = flightLogDays->value();
        station().setFlightLogSettings(f);
    };
    connect(flightLogSwitch, &QAbstractButton::toggled, this, pushFlightLog);
    connect(flightLogMaxGiB, &QSpinBox::valueChanged, this, pushFlightLog);
    connect(flightLogDays, &QSpinBox::valueChanged, this, pushFlightLog);
    mavlinkOutSwitch = sw(QCoreApplication::translate("orq", "MAVLink输出"), "sSlider_mavlink_out", 7, 0);
    mavlinkOutSwitch->setToolTip(QCoreApplication::translate("orq", "连接打开时，把飞控作为MAVLink 2飞行器经UDP提供给地面站：遥测、PID参数和校准"));
    auto* mavOut = new QHBoxLayout;
    mavlinkOutTarget = new QLineEdit(QString::fromLatin1(main_set::kMavlinkOutTarget.fallback), host);
    mavlinkOutTarget->setObjectName(QStringLiteral("edt_mavlink_out_target"));
    mavlinkOutTarget->setToolTip(QCoreApplication::translate("orq", "地面站监听的地址和端口（IP地址:端口）"));
    mavlinkOutSysId = new QSpinBox(host);
    mavlinkOutSysId->setObjectName(QStringLiteral("spe_mavlink_out_sysid"));
    mavlinkOutSysId->setRange(1, 255);
    mavlinkOutSysId->setValue(mav::kDefaultSysId);
    mavlinkOutSysId->setPrefix(QCoreApplication::translate("orq", "系统 "));
    mavOut->addWidget(mavlinkOutTarget, 1);
    mavOut->addWidget(mavlinkOutSysId);
    hostL->addLayout(mavOut, 7, 2, 1, 2);
    connect(mavlinkOutSwitch, &QAbstractButton::toggled, this, [this] { pushMavlinkOut(); });
    // editingFinished rather than textChanged, so a half-typed address is not checked (and logged
    // as invalid) on every keystroke.
    connect(mavlinkOutTarget, &QLineEdit::editingFinished, this, [this] { pushMavlinkOut(); });
    connect(mavlinkOutSysId, &QSpinBox::valueChanged, this, [this] { pushMavlinkOut(); });
    // Each language is named in itself, so that a user who cannot read the
    // current one still finds their own.
    auto* languageRow = new QHBoxLayout;
    languageRow->addWidget(new QLabel(QCoreApplication::translate("orq", "界面语言 / Language"), host));
    languageBox = new QComboBox(host);
    languageBox->setObjectName(QStringLiteral("cbb_language"));
    languageBox->addItem(QCoreApplication::translate("orq", "跟随系统"), QStringLiteral("auto"));
    languageBox->addItem(QStringLiteral("中文"), QStringLiteral("zh"));
    languageBox->addItem(QStringLiteral("English"), QStringLiteral("en"));
    languageBox->setToolTip(QCoreApplication::translate("orq", "重新启动地面站后生效"));
    // activated fires only on the user's choice. "auto" is resolved against the system's UI
    // languages before it is compared with the language in use now.
    connect(languageBox, &QComboBox::activated, this, [this] {
        const QString now = resolveLanguage(languageBox->currentData().toString(), QLocale::system().uiLanguages());
        // Every choice is answered: the window changes its language only at
        // the next start.
        if (now != currentLanguage())
            station().AddLog(QCoreApplication::translate("orq", "界面语言将在重新启动地面站后切换为%1").arg(languageBox->currentText()));
        else
            station().AddLog(QCoreApplication::translate("orq", "界面语言选择为“%1”，与现在的界面语言相同").arg(languageBox->currentText()));
    });
    languageRow->addWidget(languageBox, 1);
    hostL->addLayout(languageRow, 5, 0, 1, 4);
    return host;
}

QWidget* ProgramSettingsPage::buildDeviceInfo() {
    auto* info = new QGroupBox(QCoreApplication::translate("orq", "下位机信息"), this);
    auto* il = new QVBoxLayout(info);
    il->addWidget(new QLabel(QCoreApplication::translate("orq", "上位机版本：V4.00"), info));
    il->addWidget(new QLabel(QCoreApplication::translate("orq", "上位机协议版本：V4.00"), info));
    // These four labels keep their initial texts until showVersion replaces them.
    hardwareName = new QLabel(QCoreApplication::translate("orq", "硬件名称：RIROV"), info);
    hardwareName->setObjectName(QStringLiteral("lbl_hw_type"));
    hardwareVersion = new QLabel(QCoreApplication::translate("orq", "硬件版本：V0.00"), info);
    hardwareVersion->setObjectName(QStringLiteral("lbl_hw_ver"));
    softwareVersion = new QLabel(QCoreApplication::translate("orq", "软件版本：V0.00"), info);
    softwareVersion->setObjectName(QStringLiteral("lbl_sw_ver"));
    protocolVersion = new QLabel(QCoreApplication::translate("orq", "软件协议版本：V0.00"), info);
    protocolVersion->setObjectName(QStringLiteral("lbl_pt_ver"));
    for (QLabel* l : {hardwareName, hardwareVersion, softwareVersion, protocolVersion}) il->addWidget(l);
    readInfoButton = new QPushButton(QCoreApplication::translate("orq", "读取下位机信息"), info);
    readInfoButton->setObjectName(QStringLiteral("btn_readinfo"));
    // Asked twice back to back; the device answers with its version report.
    connect(readInfoButton, &QPushButton::clicked, this, [this] {
        station().SendCommand2(cmd2::READ_VERSION);
        station().SendCommand2(cmd2::READ_VERSION);
    });
    il->addWidget(readInfoButton);
    return info;
}

void ProgramSettingsPage::pageShown() {
    // The switches show what their functions are doing now.
    visionSwitch->setChecked(station().visionControl());
    flightControlSwitch->setChecked(station().flightControl());
    mavlinkSwitch->setChecked(station().mavlinkRefresh());
    // Same order as the constructor: ports, then HID list and identity, each of which ends with a
    // push.
    station().rescanPorts();
    refreshPorts();
    refreshHidDevices();
    identifyHidDevice();
}

void ProgramSettingsPage::readSettings() {
    using namespace main_set;
    IniFile ini;
    station().loadSettingsFile(ini, QString::fromLatin1(kFile));
    // An id that matches no button leaves the kind empty, and linkKindText then gives an empty
    // string.
    selectButton(linkKind, readSettingInteger(ini, kLinkMode));
    const int baud = readSettingInteger(ini, kBaudIndex);
    // An index outside the list selects nothing and leaves the rate empty.
    baudBox->setCurrentIndex(baud >= 0 && baud < baudBox->count() ? baud : -1);
    if (baudBox->currentIndex() < 0) baudBox->setEditText(QString());
    // setValue clamps to the box's range, so a stored 300 shows as 255.
    for (int i = 0; i < 4; ++i) tcpIp[i]->setValue(readSettingInteger(ini, kTcpIp, i));
    tcpPort->setValue(readSettingInteger(ini, kTcpPort));
    for (int i = 0; i < 4; ++i) udpIp[i]->setValue(readSettingInteger(ini, kUdpIp, i));
    udpPort->setValue(readSettingInteger(ini, kUdpPort));
    replayFile->setText(QString::fromStdString(readSettingText(ini, kReplayFile)));
    const int speed = readSettingInteger(ini, kReplaySpeed);
    // A speed outside the list falls back to the first entry instead of selecting nothing.
    replaySpeed->setCurrentIndex(speed >= 0 && speed < replaySpeed->count() ? speed : 0);
    reconnectSwitch->setChecked(readSettingBool(ini, kReconnect));
    {
        // The limits a hand-edited file may hold are kept as they are; the
        // fields show them in whole GiB.
        FlightLogSettings f;
        f.enabled = readSettingBool(ini, kFlightLog);
        // MiB values are kept exact in bytes; a stored 0 or a negative value becomes 1 MiB, and
        // floorBytes below is held at 0 or more.
        f.maxBytes = static_cast<uint64_t>(std::max(1, readSettingInteger(ini, kFlightLogMaxMiB))) << 20;
        f.maxAgeDays = std::max(0, readSettingInteger(ini, kFlightLogMaxDays));
        f.floorBytes = static_cast<uint64_t>(std::max(0, readSettingInteger(ini, kFlightLogFloorMiB))) << 20;
        // The blockers stop pushFlightLog from sending a half-updated form three times. The single
        // setFlightLogSettings below keeps the exact MiB limits instead of the GiB field's rounded
        // value.
        const QSignalBlocker b1(flightLogSwitch), b2(flightLogMaxGiB), b3(flightLogDays);
        flightLogSwitch->setChecked(f.enabled);
        // Rounds to the nearest GiB, with at least 1. For example, 1536 MiB = 1.5 GiB gives (1.5 +
        // 0.5) = 2, while 1500 MiB gives 1.96, which rounds down to 1.
        flightLogMaxGiB->setValue(static_cast<int>(std::max<uint64_t>(1, (f.maxBytes + (1u << 29)) >> 30)));
        flightLogDays->setValue(static_cast<int>(f.maxAgeDays));
        station().setFlightLogSettings(f);
    }
    {
        // All three fields are set quietly, then pushed once, so the address is checked only
        // against the final form.
        const QSignalBlocker b1(mavlinkOutSwitch), b2(mavlinkOutTarget), b3(mavlinkOutSysId);
        mavlinkOutSwitch->setChecked(readSettingBool(ini, kMavlinkOut));
        mavlinkOutTarget->setText(QString::fromStdString(readSettingText(ini, kMavlinkOutTarget)));
        mavlinkOutSysId->setValue(std::clamp(readSettingInteger(ini, kMavlinkOutSysId), 1, 255));
        pushMavlinkOut();
    }
    const int language = languageBox->findData(QString::fromStdString(readSettingText(ini, kLanguage)));
    // An unknown or empty stored language selects index 0, which follows the system.
    languageBox->setCurrentIndex(language >= 0 ? language : 0);
    // The switches move; what they stand for does not start.
    sumCheckSwitch->setChecked(readSettingBool(ini, kSumCheck));
    mavlinkSwitch->setChecked(readSettingBool(ini, kMavlink));
    const int model = readSettingInteger(ini, kModel3d);
    selectButton(modelChoice, model);
    // Only ids 0 and 1 reach the station; any other value leaves both buttons unchecked and the
    // model unchanged.
    if (model == 0 || model == 1) station().setModel3d(model);
    // selectButton and the field setters may already have pushed parts of the form; this final
    // push sends it complete.
    pushLinkSettings();
}

void ProgramSettingsPage::writeSettings() {
    using namespace main_set;
    IniFile ini;
    ini.load(station().dataPath(QString::fromLatin1(kFile)).toStdString());  // other keys and sections stay
    writeSetting(ini, kLinkMode, linkKind->checkedId());
    // A rate typed by hand is not one of the list's entries: no index.
    writeSetting(ini, kBaudIndex, baudBox->findText(baudBox->currentText(), Qt::MatchExactly));
    for (int i = 0; i < 4; ++i) writeSetting(ini, kTcpIp, i, tcpIp[i]->value());
    writeSetting(ini, kTcpPort, tcpPort->value());
    for (int i = 0; i < 4; ++i) writeSetting(ini, kUdpIp, i, udpIp[i]->value());
    writeSetting(ini, kUdpPort, udpPort->value());
    writeSettingBool(ini, kSumCheck, sumCheckSwitch->isChecked());
    writeSettingBool(ini, kMavlink, mavlinkSwitch->isChecked());
    writeSetting(ini, kModel3d, modelChoice->checkedId());
    writeSettingText(ini, kReplayFile, replayFile->text().toStdString());
    writeSetting(ini, kReplaySpeed, replaySpeed->currentIndex());
    writeSettingBool(ini, kReconnect, reconnectSwitch->isChecked());
    writeSettingText(ini, kLanguage, languageBox->currentData().toString().toStdString());
    // Flight-log and MAVLink values come from the station, so exact MiB limits survive a save even
    // though the field shows whole GiB.
    const FlightLogSettings& f = station().flightLogSettings();
    writeSettingBool(ini, kFlightLog, f.enabled);
    // Bytes shifted down to MiB, capped at INT32_MAX to fit the stored integer.
    writeSetting(ini, kFlightLogMaxMiB, static_cast<int32_t>(std::min<uint64_t>(f.maxBytes >> 20, INT32_MAX)));
    writeSetting(ini, kFlightLogMaxDays, static_cast<int32_t>(f.maxAgeDays));
    writeSetting(ini, kFlightLogFloorMiB, static_cast<int32_t>(std::min<uint64_t>(f.floorBytes >> 20, INT32_MAX)));
    const MavlinkOutSettings& m = station().mavlinkOutSettings();
    writeSettingBool(ini, kMavlinkOut, m.enabled);
    writeSettingText(ini, kMavlinkOutTarget, m.target.toStdString());
    writeSetting(ini, kMavlinkOutSysId, m.sysid);
    station().saveSettingsFile(ini, QString::fromLatin1(kFile));
}

void ProgramSettingsPage::pushMavlinkOut() {
    MavlinkOutSettings m;
    m.enabled = mavlinkOutSwitch->isChecked();
    // The address is trimmed before it is checked and stored; it is checked only while the output
    // is switched on.
    m.target = mavlinkOutTarget->text().trimmed();
    m.sysid = mavlinkOutSysId->value();
    // An address that is none is said at once, and the switch says off.
    MavPeer peer;
    if (m.enabled && !parseMavlinkTarget(m.target, &peer)) {
        station().AddLog(QCoreApplication::translate("orq", "MAVLink输出地址“%1”不是“IP地址:端口”").arg(m.target));
        // The switch is turned off quietly, so its toggled signal does not call this method again;
        // the station receives the disabled settings once, below.
        const QSignalBlocker quiet(mavlinkOutSwitch);
        mavlinkOutSwitch->setChecked(false);
        m.enabled = false;
    }
    station().setMavlinkOutSettings(m);
}

QString ProgramSettingsPage::linkKindText() const {
    const int id = linkKind->checkedId();
    // checkedId is -1 when no button is checked, which gives an empty kind instead of indexing the
    // array.
    return id >= 0 ? QString::fromLatin1(kLinkKinds[id]) : QString();
}

void ProgramSettingsPage::pushLinkSettings() {
    // pulling_ is set while lists are rebuilt or station values are applied, so their signals push
    // nothing. The hidPid check skips signals fired while buildLinkGroup is still creating
    // widgets.
    if (pulling_ || !hidPid) return;
    LinkSettings s;
    s.kind = linkKindText();
    s.port = portBox->currentText();
    s.baud = baudBox->currentText();
    const int hi = hidBox->currentIndex();
    // An empty list or an index out of range leaves hidPath empty.
    if (hi >= 0 && hi < static_cast<int>(hidList_.size())) s.hidPath = hidList_[static_cast<size_t>(hi)].path;
    s.hidVid = hidVid->text();
    s.hidPid = hidPid->text();
    s.tcpHost = dottedAddress(tcpIp);
    s.tcpPort = tcpPort->value();
    s.udpHost = dottedAddress(udpIp);
    s.udpPort = udpPort->value();
    s.replayFile = replayFile->text();
    s.replaySpeed = replaySpeed->currentIndex();
    station().setLinkSettings(s);
}

// Only kind, port and rate are taken from the station; the network, HID and replay fields keep
// what they show.
void ProgramSettingsPage::pullLinkSettings() {
    const LinkSettings& s = station().linkSettings();
    pulling_ = true;
    for (int i = 0; i < kKindCount; ++i)
        if (s.kind == QLatin1String(kLinkKinds[i])) linkKind->button(i)->setChecked(true);
    // Text is compared first, so an unchanged value does not emit again.
    if (portBox->currentText() != s.port) portBox->setEditText(s.port);
    if (baudBox->currentText() != s.baud) {
        // A listed rate is selected by index; any other value is kept as typed text.
        const int i = baudBox->findText(s.baud, Qt::MatchExactly);
        if (i >= 0)
            baudBox->setCurrentIndex(i);
        else
            baudBox->setEditText(s.baud);
    }
    pulling_ = false;
}

void ProgramSettingsPage::refreshPorts() {
    // Read before clear(), which would otherwise empty the field.
    const QString current = portBox->currentText();
    pulling_ = true;
    portBox->clear();
    portBox->addItems(station().ports());
    // A typed path (a pseudo-terminal) or a port that went away stays in
    // the field; the first port is taken only when none was chosen.
    const int i = portBox->findText(current);
    // When nothing was chosen and ports exist, the first one stays current as addItems left it.
    // For example, a typed "/dev/pts/3" that is not listed is put back as text.
    if (i >= 0)
        portBox->setCurrentIndex(i);
    else if (!current.isEmpty() || portBox->count() == 0)
        portBox->setEditText(current);
    pulling_ = false;
    pushLinkSettings();
}

void ProgramSettingsPage::refreshHidDevices() {
    const int current = hidBox->currentIndex();
    // The enumeration runs before pulling_ is set; the lists are replaced whether or not the box
    // changes.
    hidList_ = hidEnumerator();
    pulling_ = true;
    hidBox->clear();
    for (const auto& d : hidList_)
        hidBox->addItem(QStringLiteral("%1 (%2:%3)")
                            .arg(QString::fromStdString(d.product.empty() ? d.path : d.product))
                            .arg(d.vendorId, 4, 16, QLatin1Char('0'))
                            .arg(d.productId, 4, 16, QLatin1Char('0')));
    // The previous index is kept while it still fits the new list, otherwise the first device is
    // taken. For example, index 2 with only two devices now falls back to 0.
    if (!hidList_.empty()) hidBox->setCurrentIndex(current >= 0 && current < (int)hidList_.size() ? current : 0);
    pulling_ = false;
    pushLinkSettings();
}

bool ProgramSettingsPage::identifyHidDevice() {
    const int i = hidBox->currentIndex();
    bool recognised = false;
    if (i < 0 || i >= static_cast<int>(hidList_.size())) {
        // No device to read: the fields show their initial texts.
        hidVid->setText(QStringLiteral("VID"));
        hidPid->setText(QStringLiteral("PID"));
        hidName->setText(QCoreApplication::translate("orq", "未知"));
    } else {
        const HidDeviceInfo& d = hidList_[static_cast<size_t>(i)];
        // The identity supplies the VID, PID and hardware name texts shown in the three fields,
        // plus the recognised flag this method returns.
        const HidIdentity id = IdentifyHidDevice(d.vendorId, d.productId);
        hidVid->setText(id.vid);
        hidPid->setText(id.pid);
        hidName->setText(id.hardwareName);
        recognised = id.recognised;
    }
    pushLinkSettings();
    return recognised;
}

void ProgramSettingsPage::searchHidDevices() {
    refreshHidDevices();
    // The list is rebuilt first so the search runs over the devices present now, starting from the
    // current choice; a negative result keeps the current choice.
    const int found = orq::searchHidDevices(hidList_, hidBox->currentIndex());
    if (found >= 0) hidBox->setCurrentIndex(found);
    identifyHidDevice();
}

void ProgramSettingsPage::showVersion() {
    const FlightRecord& r = station().record();
    // The name label changes only when orq::hardwareName gives a name for the reported type; the
    // three versions are always rewritten to two decimals.
    if (const char* name = orq::hardwareName(r.HARDWARE_TYPE)) hardwareName->setText(QCoreApplication::translate("orq", "硬件名称：") + QCoreApplication::translate("orq", name));
    hardwareVersion->setText(QCoreApplication::translate("orq", "硬件版本：V") + numberText(r.VER_HARDWARE, 2));
    softwareVersion->setText(QCoreApplication::translate("orq", "软件版本：V") + numberText(r.VER_SOFTWARE, 2));
    protocolVersion->setText(QCoreApplication::translate("orq", "软件协议版本：V") + numberText(r.VER_PROTOCOL, 2));
}

}  // namespace orq
