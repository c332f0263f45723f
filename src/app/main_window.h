// The ground station's one top-level window: the borderless frame with its
// own title bar, the page tabs, the log panel, the status bar and the
// program settings page. It owns the flight data record (through the
// receive path) and the device link.
#pragma once

#include <QButtonGroup>
#include <QElapsedTimer>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMutex>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "hid.h"
#include "link_manager.h"
#include "link_status.h"
#include "receiver.h"
#include "widgets.h"
#include "workers.h"

namespace orq {

class HelpPage;
class StatusPage;

// Hands what the decoder reports to the window and to the pages that
// register for it.
struct StationListener : DecoderListener {
    std::function<void(const FlightRecord&)> version;
    std::function<void(int, const int16_t*, int)> pid;
    std::function<void(const uint8_t*, size_t)> mavlink;
    std::function<void(int, float)> stage;
    std::function<void()> advance, flush, csvRow;
    void onVersion(const FlightRecord& r) override { if (version) version(r); }
    void onPidFrame(int k, const int16_t* v, int n) override { if (pid) pid(k, v, n); }
    void onMavlink(const uint8_t* d, size_t n) override { if (mavlink) mavlink(d, n); }
    void stageWavePoint(int c, float v) override { if (stage) stage(c, v); }
    void advanceWaveCount() override { if (advance) advance(); }
    void flushWavePoints() override { if (flush) flush(); }
    void writeCsvRow() override { if (csvRow) csvRow(); }
};

struct StartOptions {
    bool fast = false;        // first argument "-fast": no splash window
    bool demo = false;        // start the simulated board and open its port
    QString screenshot;       // save a PNG of the window and quit
    QString page;             // caption of the page to show
    int afterMs = 3000;
};

inline constexpr const char* kStationUsage =
    "orq-station [-fast] [--demo] [--page CAPTION] [--screenshot FILE [--after MS]]";
// Reads the command line (arguments[0] is the program). Returns 0 to start,
// 2 for bad usage (with `error` set), -1 when only help was asked for.
int parseStartOptions(const QStringList& arguments, StartOptions* opt, QString* error);

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(const StartOptions& opt, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The working folder, ending in a slash.
    QString PROGRAM_DATA_FILE;

    // The one log operation; callable from any thread, lines keep call order.
    void AddLog(const QString& text);

    // Received data and device state.
    Receiver rx;
    StationListener listener;
    LinkManager link{rx};
    Worker pidWorker;
    Worker uploadWorker;

    // Hooks the pages register: the status refresh calls them in order.
    std::vector<std::function<void()>> flushHooks;        // pending terminal texts
    std::vector<std::function<void()>> followStepHooks;    // waveform follow steps
    std::vector<std::function<void()>> clearHooks;         // "清除缓存": panes and charts
    std::function<void(bool)> onMavlinkSwitch;             // user flipped "MavLink"
    std::function<void(bool)> onFlightControlSwitch;       // user flipped "飞行控制"
    std::function<void(bool)> onVisionSwitch;              // user flipped "视觉控制"
    std::function<void(int)> on3dModel;                    // "3D模型" choice applied

    // Shows the page with that caption (top-level or nested); false if none.
    bool showPage(const QString& caption);
    QString activeCaption() const;      // caption of the main page control's active page
    QString activeSubCaption() const;   // of its nested page control, if any
    QWidget* pageSlot(const QString& caption) const;  // the tab that holds a page

    // Program settings file.
    void readSettings();
    void writeSettings();

    // Link button and status bar.
    void btn_linkClick();
    void tim_listItems1Timer();   // the 50 ms status refresh
    void btn_clearClick();
    void OpenWebLink(const QString& address);
    bool IdentifyHidDevice();
    void btn_hid_scanClick();
    void ExtractResAndRUN(const QString& resource, const QString& fileName);
    void RzToolButton_helpClick();

    // Controls, named as the users' documents name them.
    QTabWidget* RzPageControl_form = nullptr;
    QTabWidget* RzPageControl_wave = nullptr;
    QTabWidget* RzPageControl_otherfun = nullptr;
    QPlainTextEdit* RzRichEdit_log = nullptr;
    QWidget* RzSizePanel_left = nullptr;
    Banner* RzMarqueeStatus1 = nullptr;
    GlyphLabel* RzGlyphStatus_sta_link = nullptr;
    GlyphLabel* RzGlyphStatus_dataerror = nullptr;
    GlyphLabel* RzGlyphStatus_armed = nullptr;
    GlyphLabel* RzGlyphStatus_votage = nullptr;
    QLabel* RzLabel_rxtx = nullptr;
    QLabel* RzLabel_linktype = nullptr;
    QLabel* RzLabel_sta_gps = nullptr;
    QPushButton* btn_link = nullptr;
    QPushButton* btn_clear = nullptr;
    QToolButton* RzToolButton_help = nullptr;

    // Program settings page.
    QGroupBox* gpb_linkset = nullptr;
    QButtonGroup* rdg_linkmode = nullptr;
    RefreshingComboBox* nrDeviceBox_com = nullptr;
    QComboBox* cbb_baud = nullptr;
    QSpinBox* nbe_tcp_ip[4] = {};
    QSpinBox* nbe_tcp_port = nullptr;
    QSpinBox* nbe_udp_ip[4] = {};
    QSpinBox* nbe_udp_port = nullptr;
    RefreshingComboBox* nrDeviceBox_hid = nullptr;
    QLineEdit* edt_hid_vid = nullptr;
    QLineEdit* edt_hid_pid = nullptr;
    QLabel* lbl_hid_hwname = nullptr;
    QPushButton* btn_hid_scan = nullptr;
    SwitchButton* sSlider_datasumcheck = nullptr;
    SwitchButton* sSlider_mavlink = nullptr;
    SwitchButton* sSlider_flycontrol = nullptr;
    SwitchButton* sSlider_camcontrol = nullptr;
    QButtonGroup* rgp_3dmx = nullptr;
    QLabel* lbl_hw_type = nullptr;
    QLabel* lbl_hw_ver = nullptr;
    QLabel* lbl_sw_ver = nullptr;
    QLabel* lbl_pt_ver = nullptr;
    QPushButton* btn_readinfo = nullptr;

    // State the switches stand for until their pages exist.
    bool mavlinkTimerEnabled = false;
    bool flightControlTimerEnabled = false;
    bool visionControlEnabled = false;

    QString linkModeText() const;
    qint64 refreshTicks() const { return refreshTicks_; }
    bool logPanelOpen() const;
    void setLogPanelOpen(bool open);
    const std::vector<HidDeviceInfo>& hidDevices() const { return hidList_; }
    void setHidDevicesForTest(std::vector<HidDeviceInfo> list);
    // Lists the HID devices; the real bus unless a test supplies its own.
    std::function<std::vector<HidDeviceInfo>()> hidEnumerator = [] { return HidapiPort::enumerate(); };
    QString demoPort() const { return demoPort_; }
    StatusPage* statusPage() const { return statusPage_; }
    // The window as a picture, with the 3-D view drawn in.
    QPixmap screenshot();

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QWidget* buildTitleBar();
    QWidget* buildLeftPanel();
    QWidget* buildStatusBar();
    QWidget* buildSettingsPage();
    void buildPages();
    void updateLinkDisplay();
    void refreshPorts();
    void refreshHid();
    void drainLog();
    void startDemo();
    void takeScreenshot();
    void onSettingsShown();
    void apply3dModel(int index);
    void sendReadInfo();
    void showVersion(const FlightRecord& r);

    StartOptions opt_;
    bool shownOnce_ = false;
    static constexpr int kRefreshMs = 50;
    LinkCheck linkCheck_{kRefreshMs};
    qint64 refreshTicks_ = 0;
    const bool tickStats_ = qEnvironmentVariableIsSet("ORQ_TICK_STATS");
    QElapsedTimer tickClock_;   // the refresh's rhythm, reported by bench runs
    qint64 tickLast_ = -1, tickMax_ = 0, tickCount_ = 0, tickLate_ = 0;
    QTimer tim_list_1;   // status refresh, 50 ms
    QTimer tim_list_2;   // banner hold, 5000 ms
    QMutex logMutex_;
    std::deque<QString> logQueue_;
    bool logDrainPosted_ = false;
    QSystemTrayIcon* RzTrayIcon_main = nullptr;
    HelpPage* help_ = nullptr;
    StatusPage* statusPage_ = nullptr;
    std::vector<HidDeviceInfo> hidList_;
    QProcess* demoSim_ = nullptr;
    QString demoPort_;
    int current3dModel_ = 0;
    QWidget* titleBar_ = nullptr;
    QSplitter* splitter_ = nullptr;
};

}  // namespace orq
