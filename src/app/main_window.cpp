#include "main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QSerialPortInfo>
#include <QSplitter>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

#include "chrome.h"
#include "dialogs.h"
#include "documents.h"
#include "frames.h"
#include "ini_file.h"
#include "link_status.h"
#include "status_page.h"

namespace orq {

namespace {

const char* const kBauds[] = {"1200", "4800", "9600", "38400", "115200", "256000", "500000"};
const char* const kLinkModes[] = {"COM", "TCP", "UDP", "USB_HID"};

QIcon stationIcon() {
    QPixmap pm(64, 64);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0x1E, 0xA0, 0xE6));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(2, 2, 60, 60, 12, 12);
    p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(18, 18, 46, 46);
    p.drawLine(46, 18, 18, 46);
    p.setBrush(Qt::white);
    for (int x : {16, 48})
        for (int y : {16, 48}) p.drawEllipse(QPoint(x, y), 7, 7);
    return QIcon(pm);
}

QString displayText(QString s) { return s.replace(QLatin1Char('\r'), QLatin1Char('\n')); }

}  // namespace

int parseStartOptions(const QStringList& args, StartOptions* opt, QString* error) {
    // Only a first argument of exactly "-fast" skips the splash window; in
    // any other place it has no effect.
    opt->fast = args.size() > 1 && args[1] == QLatin1String("-fast");
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        auto value = [&](QString* out) {
            if (i + 1 >= args.size()) return false;
            *out = args[++i];
            return true;
        };
        QString v;
        if (a == QLatin1String("-fast")) {
            continue;
        } else if (a == QLatin1String("--demo")) {
            opt->demo = true;
        } else if (a == QLatin1String("--screenshot")) {
            if (!value(&opt->screenshot)) return *error = QStringLiteral("--screenshot needs a file"), 2;
        } else if (a == QLatin1String("--page")) {
            if (!value(&opt->page)) return *error = QStringLiteral("--page needs a caption"), 2;
        } else if (a == QLatin1String("--after")) {
            bool ok = false;
            if (value(&v)) opt->afterMs = v.toInt(&ok);
            if (!ok || opt->afterMs < 0) return *error = QStringLiteral("--after needs milliseconds"), 2;
        } else if (a == QLatin1String("-h") || a == QLatin1String("--help")) {
            *error = QStringLiteral("the ground station");
            return -1;
        } else {
            *error = QStringLiteral("unknown argument ") + a;
            return 2;
        }
    }
    // A screenshot is taken without waiting for the splash window.
    if (!opt->screenshot.isEmpty()) opt->fast = true;
    return 0;
}

MainWindow::MainWindow(const StartOptions& opt, QWidget* parent) : QMainWindow(parent), opt_(opt) {
    // 1-2. The working folder: the documents folder followed by ORQ_TC.
    QString docs = qEnvironmentVariable("ORQ_DATA_DIR");
    if (docs.isEmpty()) docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/ORQ_TC");
    QDir().mkpath(docs);
    PROGRAM_DATA_FILE = QDir(docs).absolutePath() + QLatin1Char('/');

    setWindowFlags(Qt::FramelessWindowHint | Qt::Window);
    setWindowTitle(QStringLiteral("ORQzu地面站v4"));
    setWindowIcon(stationIcon());
    resize(1150, 700);

    link.addLog = [this](const QString& s) { AddLog(s); };
    rx.setListener(&listener);
    listener.version = [this](const FlightRecord& r) { showVersion(r); };
    connect(&link, &LinkManager::stateChanged, this, [this] { updateLinkDisplay(); });

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("RzPanel_main"));
    central->setMouseTracking(true);
    central->installEventFilter(this);
    auto* v = new QVBoxLayout(central);
    v->setContentsMargins(5, 5, 5, 5);
    v->setSpacing(0);
    v->addWidget(buildTitleBar());
    auto* middle = new QSplitter(Qt::Horizontal, central);
    splitter_ = middle;
    middle->setChildrenCollapsible(true);
    middle->addWidget(buildLeftPanel());
    RzPageControl_form = new QTabWidget(middle);
    RzPageControl_form->setObjectName(QStringLiteral("RzPageControl_form"));
    middle->addWidget(RzPageControl_form);
    middle->setStretchFactor(1, 1);
    middle->setSizes({0, 1150});  // the log panel starts collapsed
    v->addWidget(middle, 1);
    v->addWidget(buildStatusBar());
    setCentralWidget(central);

    // 3. The pages.
    buildPages();
    // 4-5. DATA_ERROR starts true and both events start reset: the receive
    // path was created that way.

    // The status refresh runs from start to exit; the banner timer waits.
    tim_list_1.setInterval(kRefreshMs);
    connect(&tim_list_1, &QTimer::timeout, this, [this] { tim_listItems1Timer(); });
    tim_list_1.start();
    tim_list_2.setSingleShot(false);
    tim_list_2.setTimerType(Qt::PreciseTimer);  // the hold is five seconds, not about five
    tim_list_2.setInterval(5000);
    connect(&tim_list_2, &QTimer::timeout, this, [this] {
        tim_list_2.stop();
        if (tim_list_2.interval() == 1) {
            RzMarqueeStatus1->showLine(RzMarqueeStatus1->text());
            tim_list_2.setInterval(5000);
            tim_list_2.start();
        } else {
            RzMarqueeStatus1->showIdle();
        }
    });

    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        RzTrayIcon_main = new QSystemTrayIcon(windowIcon(), this);
        RzTrayIcon_main->setToolTip(QStringLiteral("ORQzu地面站 v4.06"));
        connect(RzTrayIcon_main, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
            if (r == QSystemTrayIcon::Trigger) {
                showNormal();
                raise();
                activateWindow();
            }
        });
        RzTrayIcon_main->show();
    }

    // Centre on the desktop.
    if (QScreen* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
}

MainWindow::~MainWindow() {
    if (tickStats_)
        fprintf(stderr, "status refresh: %lld ticks, longest gap %lld ms, %lld gaps over 75 ms\n", tickCount_, tickMax_,
                tickLate_);
    pidWorker.stopAndWait([] { QCoreApplication::processEvents(); });
    uploadWorker.stopAndWait([] { QCoreApplication::processEvents(); });
    if (demoSim_) {
        demoSim_->kill();
        demoSim_->waitForFinished(1000);
    }
}

QWidget* MainWindow::buildTitleBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("RzStatusBar_top"));
    titleBar_ = bar;
    bar->installEventFilter(this);
    auto* h = new QHBoxLayout(bar);
    h->setContentsMargins(8, 2, 4, 2);
    auto* caption = new QLabel(QStringLiteral("ORQzu地面站 v4.06     "), bar);
    caption->setObjectName(QStringLiteral("caption"));
    caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* icon = new QLabel(bar);
    icon->setPixmap(windowIcon().pixmap(20, 20));
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    h->addWidget(icon);
    h->addWidget(caption);
    RzMarqueeStatus1 = new Banner(bar);
    RzMarqueeStatus1->setIdleText(QStringLiteral("ORQzu地面站 v4.06 —— 文档：") + address::kSiteText +
                                  QStringLiteral("　　没有开发板？用 orq-station --demo 连接内置的虚拟飞控"));
    connect(RzMarqueeStatus1, &Banner::clicked, this, [this] { OpenWebLink(address::kSite); });
    h->addWidget(RzMarqueeStatus1, 1);
    auto button = [&](const QString& text, const QString& hint) {
        auto* b = new QToolButton(bar);
        b->setText(text);
        b->setToolTip(hint);
        b->setAutoRaise(true);
        h->addWidget(b);
        return b;
    };
    auto* move = button(QStringLiteral("✥"), QStringLiteral("拖动移动窗口"));
    move->installEventFilter(this);
    move->setObjectName(QStringLiteral("btn_move"));
    auto* max = button(QStringLiteral("□"), QStringLiteral("最大化"));
    auto* min = button(QStringLiteral("—"), QStringLiteral("移动窗口"));
    auto* close = button(QStringLiteral("✕"), QStringLiteral("关闭程序"));
    close->setObjectName(QStringLiteral("btn_close"));
    connect(max, &QToolButton::clicked, this, [this] { isMaximized() ? showNormal() : showMaximized(); });
    connect(min, &QToolButton::clicked, this, [this] { showMinimized(); });
    connect(close, &QToolButton::clicked, this, &QWidget::close);
    return bar;
}

QWidget* MainWindow::buildLeftPanel() {
    auto* panel = new QWidget(this);
    RzSizePanel_left = panel;
    auto* v = new QVBoxLayout(panel);
    v->setContentsMargins(0, 0, 4, 0);
    RzRichEdit_log = new QPlainTextEdit(panel);
    RzRichEdit_log->setObjectName(QStringLiteral("RzRichEdit_log"));
    RzRichEdit_log->setReadOnly(true);
    RzRichEdit_log->setMaximumBlockCount(20000);
    v->addWidget(RzRichEdit_log, 1);
    auto* site = new QPushButton(QStringLiteral("ORQ官网"), panel);
    auto* shop = new QPushButton(QStringLiteral("ORQ淘宝"), panel);
    connect(site, &QPushButton::clicked, this, [this] { OpenWebLink(address::kSite); });
    connect(shop, &QPushButton::clicked, this, [this] { OpenWebLink(address::kShop); });
    auto* h = new QHBoxLayout;
    h->addWidget(site);
    h->addWidget(shop);
    v->addLayout(h);
    return panel;
}

QWidget* MainWindow::buildStatusBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("RzStatusBar_bottom"));
    auto* h = new QHBoxLayout(bar);
    h->setContentsMargins(6, 2, 6, 2);
    h->setSpacing(10);
    auto* route = new QPushButton(QStringLiteral("航线规划"), bar);
    route->setToolTip(QStringLiteral("航线规划工具尚未随本版本提供"));
    route->setEnabled(false);
    h->addWidget(route);
    // The log panel's hot spot: collapses and expands the panel on the left.
    auto* logToggle = new QToolButton(bar);
    logToggle->setObjectName(QStringLiteral("btn_log"));
    logToggle->setText(QStringLiteral("日志"));
    logToggle->setToolTip(QStringLiteral("展开/收起日志面板"));
    connect(logToggle, &QToolButton::clicked, this, [this] { setLogPanelOpen(!logPanelOpen()); });
    h->addWidget(logToggle);
    RzGlyphStatus_armed = new GlyphLabel(QStringLiteral("锁定"), GlyphLabel::Locked, bar);
    RzGlyphStatus_votage = new GlyphLabel(QStringLiteral("0.0V"), GlyphLabel::Plain, bar);
    h->addWidget(RzGlyphStatus_armed);
    h->addWidget(RzGlyphStatus_votage);
    h->addWidget(new QLabel(QStringLiteral("GPS"), bar));
    RzLabel_sta_gps = new QLabel(QStringLiteral("STA:\nSvNo:10"), bar);
    h->addWidget(RzLabel_sta_gps);
    h->addStretch(1);
    btn_clear = new QPushButton(QStringLiteral("清除缓存"), bar);
    connect(btn_clear, &QPushButton::clicked, this, [this] { btn_clearClick(); });
    h->addWidget(btn_clear);
    RzGlyphStatus_dataerror = new GlyphLabel(QStringLiteral("误码"), GlyphLabel::DataError, bar);
    h->addWidget(RzGlyphStatus_dataerror);
    RzLabel_rxtx = new QLabel(QStringLiteral("RX:0\nTX:0"), bar);
    RzLabel_rxtx->setMinimumWidth(110);
    h->addWidget(RzLabel_rxtx);
    RzGlyphStatus_sta_link = new GlyphLabel(QStringLiteral("链接状态"), GlyphLabel::LinkBad, bar);
    RzGlyphStatus_sta_link->setToolTip(QStringLiteral("1秒钟内有数据被接收到则判断为链接正常"));
    h->addWidget(RzGlyphStatus_sta_link);
    RzLabel_linktype = new QLabel(QStringLiteral("COM:#\nBAUD:#"), bar);
    RzLabel_linktype->setMinimumWidth(120);
    h->addWidget(RzLabel_linktype);
    btn_link = new QPushButton(QStringLiteral("打开连接"), bar);
    btn_link->setObjectName(QStringLiteral("btn_link"));
    btn_link->setIcon(stationIcon());
    connect(btn_link, &QPushButton::clicked, this, [this] { btn_linkClick(); });
    h->addWidget(btn_link);
    RzToolButton_help = new QToolButton(bar);
    RzToolButton_help->setText(QStringLiteral("?"));
    RzToolButton_help->setToolTip(QStringLiteral("帮助提示"));
    connect(RzToolButton_help, &QToolButton::clicked, this, [this] { RzToolButton_helpClick(); });
    h->addWidget(RzToolButton_help);
    return bar;
}

QWidget* MainWindow::buildSettingsPage() {
    auto* page = new QWidget(this);
    auto* h = new QHBoxLayout(page);
    auto* left = new QVBoxLayout;
    h->addLayout(left, 3);

    gpb_linkset = new QGroupBox(QStringLiteral("通信连接设置"), page);
    auto* lg = new QGridLayout(gpb_linkset);
    auto* modeBox = new QGroupBox(QStringLiteral("连接方式"), gpb_linkset);
    auto* mh = new QHBoxLayout(modeBox);
    rdg_linkmode = new QButtonGroup(this);
    for (int i = 0; i < 4; ++i) {
        auto* r = new QRadioButton(QString::fromLatin1(kLinkModes[i]), modeBox);
        rdg_linkmode->addButton(r, i);
        mh->addWidget(r);
    }
    rdg_linkmode->button(0)->setChecked(true);
    lg->addWidget(modeBox, 0, 0, 1, 2);

    auto* com = new QGroupBox(QStringLiteral("串口设置"), gpb_linkset);
    auto* cg = new QGridLayout(com);
    cg->addWidget(new QLabel(QStringLiteral("端口号"), com), 0, 0);
    nrDeviceBox_com = new RefreshingComboBox(com);
    nrDeviceBox_com->setObjectName(QStringLiteral("nrDeviceBox_com"));
    nrDeviceBox_com->setEditable(true);  // a pseudo-terminal is never listed: its path can be typed
    nrDeviceBox_com->setInsertPolicy(QComboBox::NoInsert);
    nrDeviceBox_com->onDropDown = [this] { refreshPorts(); };
    cg->addWidget(nrDeviceBox_com, 0, 1);
    cg->addWidget(new QLabel(QStringLiteral("波特率"), com), 1, 0);
    cbb_baud = new QComboBox(com);
    cbb_baud->setObjectName(QStringLiteral("cbb_baud"));
    cbb_baud->setEditable(true);
    cbb_baud->setInsertPolicy(QComboBox::NoInsert);
    for (const char* b : kBauds) cbb_baud->addItem(QString::fromLatin1(b));
    cbb_baud->setCurrentIndex(4);
    cg->addWidget(cbb_baud, 1, 1);
    lg->addWidget(com, 1, 0);

    auto netGroup = [&](const QString& title, QSpinBox** ip, QSpinBox** port) {
        auto* g = new QGroupBox(title, gpb_linkset);
        auto* gl = new QHBoxLayout(g);
        for (int i = 0; i < 4; ++i) {
            ip[i] = new QSpinBox(g);
            ip[i]->setRange(0, 255);
            ip[i]->setValue(255);
            ip[i]->setButtonSymbols(QAbstractSpinBox::NoButtons);
            gl->addWidget(ip[i]);
        }
        *port = new QSpinBox(g);
        (*port)->setRange(0, 65535);
        (*port)->setButtonSymbols(QAbstractSpinBox::NoButtons);
        gl->addWidget(new QLabel(QStringLiteral("端口"), g));
        gl->addWidget(*port);
        g->setEnabled(false);  // no TCP or UDP transport stands behind these
        return g;
    };
    lg->addWidget(netGroup(QStringLiteral("UDP设置"), nbe_udp_ip, &nbe_udp_port), 2, 0, 1, 2);
    lg->addWidget(netGroup(QStringLiteral("TCP设置"), nbe_tcp_ip, &nbe_tcp_port), 3, 0, 1, 2);

    auto* hid = new QGroupBox(QStringLiteral("USB_HID设置"), gpb_linkset);
    auto* hg = new QGridLayout(hid);
    hg->addWidget(new QLabel(QStringLiteral("设备："), hid), 0, 0);
    nrDeviceBox_hid = new RefreshingComboBox(hid);
    nrDeviceBox_hid->onDropDown = [this] { refreshHid(); };
    connect(nrDeviceBox_hid, &QComboBox::activated, this, [this] { IdentifyHidDevice(); });
    hg->addWidget(nrDeviceBox_hid, 0, 1, 1, 3);
    edt_hid_vid = new QLineEdit(QStringLiteral("VID"), hid);
    edt_hid_pid = new QLineEdit(QStringLiteral("PID"), hid);
    edt_hid_vid->setReadOnly(true);
    edt_hid_pid->setReadOnly(true);
    hg->addWidget(edt_hid_vid, 1, 0);
    hg->addWidget(edt_hid_pid, 1, 1);
    lbl_hid_hwname = new QLabel(QStringLiteral("未知"), hid);
    hg->addWidget(lbl_hid_hwname, 1, 2);
    btn_hid_scan = new QPushButton(QStringLiteral("搜索"), hid);
    connect(btn_hid_scan, &QPushButton::clicked, this, [this] { btn_hid_scanClick(); });
    hg->addWidget(btn_hid_scan, 1, 3);
    lg->addWidget(hid, 1, 1);
    left->addWidget(gpb_linkset);

    auto* host = new QGroupBox(QStringLiteral("上位机设置"), page);
    auto* hostL = new QGridLayout(host);
    auto sw = [&](const QString& label, int row, int col) {
        auto* s = new SwitchButton(host);
        auto* l = new QLabel(label, host);
        hostL->addWidget(l, row, col * 2);
        hostL->addWidget(s, row, col * 2 + 1);
        return s;
    };
    sSlider_datasumcheck = sw(QStringLiteral("数据校验"), 0, 0);
    sSlider_mavlink = sw(QStringLiteral("MavLink"), 0, 1);
    sSlider_flycontrol = sw(QStringLiteral("飞行控制"), 1, 0);
    sSlider_camcontrol = sw(QStringLiteral("视觉控制"), 1, 1);
    sSlider_datasumcheck->setChecked(true);
    // Checksum checking and the MAVLink hand-off read their switches for
    // every chunk, whoever moves them.
    connect(sSlider_datasumcheck, &QAbstractButton::toggled, this, [this](bool on) { rx.sw.sumCheck = on; });
    connect(sSlider_mavlink, &QAbstractButton::toggled, this, [this](bool on) { rx.sw.mavlink = on; });
    // The user's flips start and stop what the switches stand for.
    connect(sSlider_mavlink, &QAbstractButton::clicked, this, [this](bool on) {
        mavlinkTimerEnabled = on;
        if (onMavlinkSwitch) onMavlinkSwitch(on);
    });
    connect(sSlider_flycontrol, &QAbstractButton::clicked, this, [this](bool on) {
        flightControlTimerEnabled = on;
        if (onFlightControlSwitch) onFlightControlSwitch(on);
    });
    connect(sSlider_camcontrol, &QAbstractButton::clicked, this, [this](bool on) {
        visionControlEnabled = on;
        if (onVisionSwitch) onVisionSwitch(on);
    });
    auto* proto = new QPushButton(QStringLiteral("通信协议"), host);
    auto* example = new QPushButton(QStringLiteral("通信协议下位机示例代码"), host);
    auto* notice = new QPushButton(QStringLiteral("特别提醒"), host);
    connect(proto, &QPushButton::clicked, this, [this] { ExtractResAndRUN(QStringLiteral("ORQ_XIEYI"), QStringLiteral("ORQ_XIEYI.xlsx")); });
    connect(example, &QPushButton::clicked, this, [this] {
        ExtractResAndRUN(QStringLiteral("ORQ_DT_C"), QStringLiteral("ORQ_DT.c"));
        ExtractResAndRUN(QStringLiteral("ORQ_DT_H"), QStringLiteral("ORQ_DT.h"));
    });
    connect(notice, &QPushButton::clicked, this, [this] { (new NoticeWindow(this))->show(); });
    hostL->addWidget(proto, 2, 0, 1, 2);
    hostL->addWidget(example, 2, 2, 1, 2);
    hostL->addWidget(notice, 3, 0, 1, 2);
    auto* model = new QGroupBox(QStringLiteral("3D模型"), host);
    auto* ml = new QHBoxLayout(model);
    rgp_3dmx = new QButtonGroup(this);
    for (int i = 0; i < 2; ++i) {
        auto* r = new QRadioButton(i == 0 ? QStringLiteral("模型1") : QStringLiteral("模型2"), model);
        rgp_3dmx->addButton(r, i);
        ml->addWidget(r);
    }
    rgp_3dmx->button(0)->setChecked(true);
    connect(rgp_3dmx, &QButtonGroup::idClicked, this, [this](int id) { apply3dModel(id); });
    hostL->addWidget(model, 3, 2, 1, 2);
    left->addWidget(host);
    left->addStretch(1);

    auto* right = new QVBoxLayout;
    h->addLayout(right, 2);
    auto* logo = new QPushButton(page);
    logo->setIcon(windowIcon());
    logo->setIconSize(QSize(96, 96));
    logo->setText(QStringLiteral("  ORQzu地面站"));
    logo->setObjectName(QStringLiteral("logo"));
    connect(logo, &QPushButton::clicked, this, [this] { OpenWebLink(address::kSite); });
    right->addWidget(logo);
    auto* info = new QGroupBox(QStringLiteral("下位机信息"), page);
    auto* il = new QVBoxLayout(info);
    il->addWidget(new QLabel(QStringLiteral("上位机版本：V4.00"), info));
    il->addWidget(new QLabel(QStringLiteral("上位机协议版本：V4.00"), info));
    lbl_hw_type = new QLabel(QStringLiteral("硬件名称：RIROV"), info);
    lbl_hw_ver = new QLabel(QStringLiteral("硬件版本：V0.00"), info);
    lbl_sw_ver = new QLabel(QStringLiteral("软件版本：V0.00"), info);
    lbl_pt_ver = new QLabel(QStringLiteral("软件协议版本：V0.00"), info);
    for (QLabel* l : {lbl_hw_type, lbl_hw_ver, lbl_sw_ver, lbl_pt_ver}) il->addWidget(l);
    btn_readinfo = new QPushButton(QStringLiteral("读取下位机信息"), info);
    connect(btn_readinfo, &QPushButton::clicked, this, [this] { sendReadInfo(); });
    il->addWidget(btn_readinfo);
    right->addWidget(info);
    right->addStretch(1);
    return page;
}

void MainWindow::buildPages() {
    auto empty = [this](const QString& name) {
        auto* w = new QWidget(this);
        w->setObjectName(name);
        return w;
    };
    RzPageControl_form->addTab(empty(QStringLiteral("TabSheet_rx1")), QStringLiteral("基本收发"));
    RzPageControl_form->addTab(empty(QStringLiteral("TabSheet_rx2")), QStringLiteral("高级收码"));
    RzPageControl_wave = new QTabWidget(this);
    RzPageControl_wave->addTab(empty(QStringLiteral("TabSheet_wave_fast")), QStringLiteral("飞控波形"));
    RzPageControl_wave->addTab(empty(QStringLiteral("TabSheet_wave_time")), QStringLiteral("定时波形"));
    RzPageControl_form->addTab(RzPageControl_wave, QStringLiteral("数据波形"));
    statusPage_ = new StatusPage(rx.rec, this);
    statusPage_->activeCaption = [this] { return activeCaption(); };
    statusPage_->RzLabel_sta_gps = RzLabel_sta_gps;
    statusPage_->calibrate = [this](uint8_t cmd) { link.LinkSend(buildCmd1(cmd)); };
    on3dModel = [this](int i) { statusPage_->setModel(i); };
    RzPageControl_form->addTab(statusPage_, QStringLiteral("飞控状态"));
    RzPageControl_form->addTab(empty(QStringLiteral("TabSheet_set")), QStringLiteral("飞控设置"));
    RzPageControl_form->addTab(empty(QStringLiteral("TabSheet_control")), QStringLiteral("飞行控制"));
    RzPageControl_form->addTab(empty(QStringLiteral("TabSheet_binup")), QStringLiteral("固件升级"));
    RzPageControl_otherfun = new QTabWidget(this);
    RzPageControl_otherfun->addTab(empty(QStringLiteral("TabSheet_excel")), QStringLiteral("EXCEL"));
    RzPageControl_otherfun->addTab(empty(QStringLiteral("TabSheet_wave2")), QStringLiteral("二维波形"));
    RzPageControl_otherfun->addTab(empty(QStringLiteral("TabSheet_mavlink")), QStringLiteral("MavLink"));
    RzPageControl_otherfun->addTab(empty(QStringLiteral("TabSheet_cam")), QStringLiteral("CAM"));
    RzPageControl_otherfun->addTab(empty(QStringLiteral("TabSheet_hdtest")), QStringLiteral("硬件测试"));
    help_ = new HelpPage(this);
    RzPageControl_otherfun->addTab(help_, QStringLiteral("帮助信息"));
    RzPageControl_form->addTab(RzPageControl_otherfun, QStringLiteral("其他功能"));
    RzPageControl_form->addTab(buildSettingsPage(), QStringLiteral("程序设置"));
    RzPageControl_form->setCurrentIndex(RzPageControl_form->indexOf(pageSlot(QStringLiteral("飞控状态"))));

    connect(RzPageControl_form, &QTabWidget::currentChanged, this, [this] {
        if (activeCaption() == QStringLiteral("程序设置")) onSettingsShown();
    });
}

QWidget* MainWindow::pageSlot(const QString& caption) const {
    for (QTabWidget* tw : {RzPageControl_form, RzPageControl_wave, RzPageControl_otherfun}) {
        if (!tw) continue;
        for (int i = 0; i < tw->count(); ++i)
            if (tw->tabText(i) == caption) return tw->widget(i);
    }
    return nullptr;
}

bool MainWindow::showPage(const QString& caption) {
    for (QTabWidget* nested : {RzPageControl_wave, RzPageControl_otherfun}) {
        for (int i = 0; i < nested->count(); ++i)
            if (nested->tabText(i) == caption) {
                nested->setCurrentIndex(i);
                RzPageControl_form->setCurrentWidget(nested);
                return true;
            }
    }
    for (int i = 0; i < RzPageControl_form->count(); ++i)
        if (RzPageControl_form->tabText(i) == caption) {
            RzPageControl_form->setCurrentIndex(i);
            return true;
        }
    return false;
}

QString MainWindow::activeCaption() const { return RzPageControl_form->tabText(RzPageControl_form->currentIndex()); }

QString MainWindow::activeSubCaption() const {
    if (auto* tw = qobject_cast<QTabWidget*>(RzPageControl_form->currentWidget()))
        return tw->tabText(tw->currentIndex());
    return {};
}

QString MainWindow::linkModeText() const {
    const int id = rdg_linkmode->checkedId();
    return id >= 0 ? QString::fromLatin1(kLinkModes[id]) : QString();
}

void MainWindow::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    if (shownOnce_) return;
    shownOnce_ = true;
    // 6. The settings into the controls, 7. the welcome lines.
    readSettings();
    AddLog(QStringLiteral("欢迎使用ORQzu地面站！"));
    AddLog(QStringLiteral("ORQ官网：") + address::kSiteText);
    AddLog(QStringLiteral("ORQ论坛：") + address::kForumText);
    AddLog(QStringLiteral("ORQQQ讨论群：") + address::kGroupText);
    // 8. The splash, after the window has been shown.
    QTimer::singleShot(0, this, [this] {
        if (!opt_.fast) {
            SplashWindow splash([this](const QString& a) { OpenWebLink(a); }, this);
            splash.exec();
            refreshPorts();
            if (nrDeviceBox_com->currentText().isEmpty() && nrDeviceBox_com->count() > 0)
                nrDeviceBox_com->setCurrentIndex(0);
        }
        if (opt_.demo) startDemo();
        if (!opt_.page.isEmpty() && opt_.screenshot.isEmpty()) showPage(opt_.page);
        if (!opt_.screenshot.isEmpty()) QTimer::singleShot(opt_.afterMs, this, [this] { takeScreenshot(); });
    });
}

bool MainWindow::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(e);
        if (me->button() != Qt::LeftButton) return false;
        if (o == titleBar_ || o->objectName() == QLatin1String("btn_move")) {
            if (windowHandle()) windowHandle()->startSystemMove();
            return o == titleBar_;
        }
        if (o == centralWidget()) {
            const QPoint p = me->position().toPoint();
            const int side = resizeSideAt(p.x(), p.y(), centralWidget()->width(), centralWidget()->height());
            if (side && windowHandle()) windowHandle()->startSystemResize(edgesForSide(side));
            return side != 0;
        }
    } else if (e->type() == QEvent::MouseMove && o == centralWidget()) {
        const QPoint p = static_cast<QMouseEvent*>(e)->position().toPoint();
        const int side = resizeSideAt(p.x(), p.y(), centralWidget()->width(), centralWidget()->height());
        if (side) centralWidget()->setCursor(cursorForSide(side));
        else centralWidget()->unsetCursor();
    }
    return QMainWindow::eventFilter(o, e);
}

void MainWindow::AddLog(const QString& text) {
    const bool here = QThread::currentThread() == thread();
    bool post = false;
    {
        QMutexLocker lock(&logMutex_);
        logQueue_.push_back(text);
        if (!here && !logDrainPosted_) post = logDrainPosted_ = true;
    }
    if (here)
        drainLog();
    else if (post)
        QMetaObject::invokeMethod(this, [this] { drainLog(); }, Qt::QueuedConnection);
}

void MainWindow::drainLog() {
    std::deque<QString> lines;
    {
        QMutexLocker lock(&logMutex_);
        lines.swap(logQueue_);
        logDrainPosted_ = false;
    }
    for (const QString& line : lines) {
        RzRichEdit_log->appendPlainText(line);
        RzRichEdit_log->verticalScrollBar()->setValue(RzRichEdit_log->verticalScrollBar()->maximum());
        RzMarqueeStatus1->showLine(line);
        // The banner timer fires at once to hold the line, then after 5 s.
        tim_list_2.stop();
        tim_list_2.setInterval(1);
        tim_list_2.start();
    }
}

bool MainWindow::logPanelOpen() const { return splitter_->sizes().value(0) > 0; }

void MainWindow::setLogPanelOpen(bool open) {
    const int total = splitter_->width();
    splitter_->setSizes(open ? QList<int>{260, std::max(total - 260, 100)} : QList<int>{0, total});
}

void MainWindow::readSettings() {
    IniFile ini;
    ini.load((PROGRAM_DATA_FILE + QStringLiteral("MainSet.INI")).toStdString());
    auto select = [](QButtonGroup* g, int id) {
        g->setExclusive(false);
        for (QAbstractButton* b : g->buttons()) b->setChecked(false);
        if (QAbstractButton* b = g->button(id)) b->setChecked(true);
        g->setExclusive(true);
    };
    select(rdg_linkmode, ini.readInteger("LINK", "Mode", 0));
    const int baud = ini.readInteger("COM_SET", "COM_Baud", 0);
    cbb_baud->setCurrentIndex(baud >= 0 && baud < cbb_baud->count() ? baud : -1);
    if (cbb_baud->currentIndex() < 0) cbb_baud->setEditText(QString());
    for (int i = 0; i < 4; ++i) {
        nbe_tcp_ip[i]->setValue(ini.readInteger("TCP_SET", "IP_" + std::to_string(i + 1), 255));
    }
    nbe_tcp_port->setValue(ini.readInteger("TCP_SET", "Port", 0));
    for (int i = 0; i < 4; ++i) nbe_udp_ip[i]->setValue(ini.readInteger("UDP_SET", "IP_" + std::to_string(i + 1), 255));
    nbe_udp_port->setValue(ini.readInteger("UDP_SET", "Port", 0));
    sSlider_datasumcheck->setChecked(ini.readBool("Data_Check", "Enable", true));
    sSlider_mavlink->setChecked(ini.readBool("MAVLINK", "Enable", false));
    const int model = ini.readInteger("3D", "Model", 0);
    select(rgp_3dmx, model);
    if (model >= 0 && model <= 1 && model != current3dModel_) apply3dModel(model);
}

void MainWindow::writeSettings() {
    const std::string path = (PROGRAM_DATA_FILE + QStringLiteral("MainSet.INI")).toStdString();
    IniFile ini;
    ini.load(path);  // other keys and sections stay as they are
    ini.writeInteger("LINK", "Mode", rdg_linkmode->checkedId());
    // A rate typed by hand is not one of the list's entries: no index.
    ini.writeInteger("COM_SET", "COM_Baud", cbb_baud->findText(cbb_baud->currentText(), Qt::MatchExactly));
    for (int i = 0; i < 4; ++i) ini.writeInteger("TCP_SET", "IP_" + std::to_string(i + 1), nbe_tcp_ip[i]->value());
    ini.writeInteger("TCP_SET", "Port", nbe_tcp_port->value());
    for (int i = 0; i < 4; ++i) ini.writeInteger("UDP_SET", "IP_" + std::to_string(i + 1), nbe_udp_ip[i]->value());
    ini.writeInteger("UDP_SET", "Port", nbe_udp_port->value());
    ini.writeBool("Data_Check", "Enable", sSlider_datasumcheck->isChecked());
    ini.writeBool("MAVLINK", "Enable", sSlider_mavlink->isChecked());
    ini.writeInteger("3D", "Model", rgp_3dmx->checkedId());
    ini.save(path);  // a read-only folder is not reported
}

void MainWindow::apply3dModel(int index) {
    current3dModel_ = index;
    if (on3dModel) on3dModel(index);
}

void MainWindow::onSettingsShown() {
    sSlider_camcontrol->setChecked(visionControlEnabled);
    sSlider_flycontrol->setChecked(flightControlTimerEnabled);
    sSlider_mavlink->setChecked(mavlinkTimerEnabled);
    IdentifyHidDevice();
}

void MainWindow::refreshPorts() {
    const QString current = nrDeviceBox_com->currentText();
    nrDeviceBox_com->clear();
    for (const QSerialPortInfo& p : QSerialPortInfo::availablePorts()) nrDeviceBox_com->addItem(p.systemLocation());
    nrDeviceBox_com->setEditText(current);
    const int i = nrDeviceBox_com->findText(current);
    if (i >= 0) nrDeviceBox_com->setCurrentIndex(i);
}

void MainWindow::refreshHid() { setHidDevicesForTest(hidEnumerator()); }

void MainWindow::setHidDevicesForTest(std::vector<HidDeviceInfo> list) {
    const int current = nrDeviceBox_hid->currentIndex();
    hidList_ = std::move(list);
    nrDeviceBox_hid->clear();
    for (const auto& d : hidList_)
        nrDeviceBox_hid->addItem(QStringLiteral("%1 (%2:%3)")
                                     .arg(QString::fromStdString(d.product.empty() ? d.path : d.product))
                                     .arg(d.vendorId, 4, 16, QLatin1Char('0'))
                                     .arg(d.productId, 4, 16, QLatin1Char('0')));
    if (!hidList_.empty()) nrDeviceBox_hid->setCurrentIndex(current >= 0 && current < (int)hidList_.size() ? current : 0);
}

bool MainWindow::IdentifyHidDevice() {
    const int i = nrDeviceBox_hid->currentIndex();
    if (i < 0 || i >= static_cast<int>(hidList_.size())) {
        // No device to read: the fields show their initial texts.
        edt_hid_vid->setText(QStringLiteral("VID"));
        edt_hid_pid->setText(QStringLiteral("PID"));
        lbl_hid_hwname->setText(QStringLiteral("未知"));
        return false;
    }
    const HidIdentity id = orq::IdentifyHidDevice(hidList_[static_cast<size_t>(i)].vendorId,
                                                  hidList_[static_cast<size_t>(i)].productId);
    edt_hid_vid->setText(id.vid);
    edt_hid_pid->setText(id.pid);
    lbl_hid_hwname->setText(id.hardwareName);
    return id.recognised;
}

void MainWindow::btn_hid_scanClick() {
    refreshHid();
    const int found = searchHidDevices(hidList_, nrDeviceBox_hid->currentIndex());
    if (found >= 0) nrDeviceBox_hid->setCurrentIndex(found);
    IdentifyHidDevice();
}

void MainWindow::btn_linkClick() {
    link.portName = nrDeviceBox_com->currentText();
    link.baudText = cbb_baud->currentText();
    link.hidVidText = edt_hid_vid->text();
    link.hidPidText = edt_hid_pid->text();
    const int hi = nrDeviceBox_hid->currentIndex();
    const std::string path = hi >= 0 && hi < static_cast<int>(hidList_.size()) ? hidList_[static_cast<size_t>(hi)].path : "";
    link.hidFactory = [path]() -> std::unique_ptr<HidPort> {
        if (path.empty()) return nullptr;  // no device selected
        return std::make_unique<HidapiPort>(path);
    };
    QString err;
    if (!link.btn_linkClick(linkModeText(), &err)) {
        QMessageBox::critical(this, QStringLiteral("ORQzu地面站"), err);
        return;
    }
    updateLinkDisplay();
}

void MainWindow::updateLinkDisplay() {
    const bool open = link.Link_OK;
    btn_link->setText(open ? QStringLiteral("断开连接") : QStringLiteral("打开连接"));
    btn_link->setProperty("linkOpen", open);
    btn_link->style()->unpolish(btn_link);
    btn_link->style()->polish(btn_link);
    gpb_linkset->setEnabled(!open);
    RzLabel_linktype->setText(displayText(link.linkTypeLabel(linkModeText())));
}

void MainWindow::tim_listItems1Timer() {
    ++refreshTicks_;
    if (tickStats_) {
        // The rhythm, for bench runs, judged once start-up (window,
        // simulator, 3-D shaders) is over.
        if (!tickClock_.isValid()) tickClock_.start();
        const qint64 now = tickClock_.elapsed();
        if (tickLast_ >= 3000) {
            const qint64 gap = now - tickLast_;
            tickMax_ = std::max(tickMax_, gap);
            tickLate_ += gap > 75;  // half a period late or more
            ++tickCount_;
        }
        tickLast_ = now;
    }
    // 1. Link check: re-judged every half second from whether any chunk came.
    if (const auto good = linkCheck_.tick(rx.LINK_STA))
        RzGlyphStatus_sta_link->setImage(*good ? GlyphLabel::LinkGood : GlyphLabel::LinkBad);
    // 2-5.
    RzGlyphStatus_dataerror->setImage(rx.rec.DATA_ERROR ? GlyphLabel::DataError : GlyphLabel::DataOk);
    const QString rxtx = QStringLiteral("RX:%1\nTX:%2").arg(rx.RX_BYTE_CNT).arg(link.TX_BYTE_CNT.load());
    if (RzLabel_rxtx->text() != rxtx) RzLabel_rxtx->setText(rxtx);
    RzGlyphStatus_armed->setImage(rx.rec.FLY_ARMED ? GlyphLabel::Armed : GlyphLabel::Locked);
    RzGlyphStatus_armed->setCaption(rx.rec.FLY_ARMED ? QStringLiteral("解锁") : QStringLiteral("锁定"));
    RzGlyphStatus_votage->setCaption(voltageCaption(rx.rec.PLANE_VOTAGE));
    // 6-7. Pending texts go to the terminal pages; with no page to show them
    // they are not kept.
    for (auto& hook : flushHooks) hook();
    if (flushHooks.empty()) {
        rx.RX1_TEXT.clear();
        rx.RX2_TEXT.clear();
        rx.RX2_DATA_TEXT.clear();
    }
    // 8-9. The waveforms follow their newest data.
    for (auto& hook : followStepHooks) hook();
}

void MainWindow::btn_clearClick() {
    rx.RX_BYTE_CNT = 0;
    link.TX_BYTE_CNT = 0;
    RzRichEdit_log->clear();
    for (auto& hook : clearHooks) hook();
}

void MainWindow::showVersion(const FlightRecord& r) {
    if (const char* caption = hardwareCaption(r.HARDWARE_TYPE)) lbl_hw_type->setText(QString::fromUtf8(caption));
    auto v = [](float x) { return QString::number(static_cast<double>(x), 'f', 2); };
    lbl_hw_ver->setText(QStringLiteral("硬件版本：V") + v(r.VER_HARDWARE));
    lbl_sw_ver->setText(QStringLiteral("软件版本：V") + v(r.VER_SOFTWARE));
    lbl_pt_ver->setText(QStringLiteral("软件协议版本：V") + v(r.VER_PROTOCOL));
}

void MainWindow::sendReadInfo() {
    const Bytes f = buildCmd2(cmd2::READ_VERSION);
    link.LinkSend(f);
    link.LinkSend(f);
}

void MainWindow::OpenWebLink(const QString& addr) {
    // The documentation travels with the program: those addresses open it.
    if (addr.startsWith(QLatin1String("help:"))) {
        showPage(QStringLiteral("帮助信息"));
        return;
    }
    QDesktopServices::openUrl(QUrl::fromUserInput(addr));
}

void MainWindow::ExtractResAndRUN(const QString& resource, const QString& fileName) {
    QFile in(documentResourcePath(resource));
    const QString path = PROGRAM_DATA_FILE + fileName;
    QFile out(path);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        out.write(in.readAll()) < 0) {
        QMessageBox::critical(this, QStringLiteral("ORQzu地面站"),
                              QStringLiteral("无法写入文件 %1：%2").arg(path, out.errorString()));
        return;
    }
    out.close();
    // Open it a second later without holding up the window.
    QTimer::singleShot(1000, this, [path] {
        if (QFile::exists(path)) QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    });
}

void MainWindow::RzToolButton_helpClick() {
    const QString res = helpResourceFor(activeCaption(), activeSubCaption());
    if (!res.isEmpty()) ExtractResAndRUN(res, documentFileName(res));
}

void MainWindow::startDemo() {
    QString orq = qEnvironmentVariable("ORQ_BIN");
    if (orq.isEmpty()) {
        const QString dir = QCoreApplication::applicationDirPath();
        for (const QString& c : {dir + QStringLiteral("/orq"), dir + QStringLiteral("/../cli/orq")})
            if (QFile::exists(c)) orq = c;
    }
    if (orq.isEmpty()) orq = QStringLiteral("orq");
    demoSim_ = new QProcess(this);
    demoSim_->setStandardErrorFile(QProcess::nullDevice());
    QStringList args = {QStringLiteral("sim"), QStringLiteral("--pty")};
    args += qEnvironmentVariable("ORQ_DEMO_SIM_ARGS").split(QLatin1Char(' '), Qt::SkipEmptyParts);
    demoSim_->start(orq, args);
    if (!demoSim_->waitForStarted(3000) || !demoSim_->waitForReadyRead(3000)) {
        AddLog(QStringLiteral("无法启动虚拟飞控：") + orq);
        return;
    }
    demoPort_ = QString::fromUtf8(demoSim_->readLine()).trimmed();
    rdg_linkmode->button(0)->setChecked(true);
    nrDeviceBox_com->setEditText(demoPort_);
    const int i = cbb_baud->findText(QStringLiteral("115200"));
    cbb_baud->setCurrentIndex(i);
    AddLog(QStringLiteral("演示模式：已连接内置虚拟飞控 ") + demoPort_);
    if (!link.Link_OK) btn_linkClick();
}

void MainWindow::takeScreenshot() {
    if (!opt_.page.isEmpty() && !showPage(opt_.page)) {
        fprintf(stderr, "orq-station: no page \"%s\"\n", opt_.page.toUtf8().constData());
        QCoreApplication::exit(2);
        return;
    }
    QTimer::singleShot(400, this, [this] {
        const QPixmap shot = screenshot();
        const bool ok = shot.save(opt_.screenshot, "PNG");
        if (!ok) fprintf(stderr, "orq-station: cannot write %s\n", opt_.screenshot.toUtf8().constData());
        close();
        QCoreApplication::exit(ok ? 0 : 1);
    });
}

QPixmap MainWindow::screenshot() {
    QPixmap shot = grab();
    // The 3-D view renders in a window of its own, which grab() does not see.
    Scene3DView* scene = statusPage_ ? statusPage_->scene : nullptr;
    if (scene && scene->active() && scene->isVisible()) {
        const QImage img = scene->grabScene();
        if (!img.isNull()) {
            QPainter p(&shot);
            p.drawImage(QRect(scene->mapTo(this, QPoint(0, 0)), scene->size()), img);
        }
    }
    return shot;
}

void MainWindow::closeEvent(QCloseEvent* e) {
    // 1. MainSet.INI, then the pages that keep settings.
    writeSettings();
    // Running exchanges end between frames; the window keeps serving them
    // while they do.
    pidWorker.stopAndWait([] { QCoreApplication::processEvents(); });
    uploadWorker.stopAndWait([] { QCoreApplication::processEvents(); });
    if (demoSim_) {
        demoSim_->kill();
        demoSim_->waitForFinished(1000);
    }
    if (RzTrayIcon_main) RzTrayIcon_main->hide();
    e->accept();
}

}  // namespace orq
