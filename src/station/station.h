// The station's core, without a window: the receive path and the flight
// data record, the device link and its workers, the working folder, the log
// and the one 50 ms refresh. Pages are built on it and hear from it through
// signals; nothing here knows a widget.
#pragma once

#include <QElapsedTimer>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <deque>
#include <functional>
#include <utility>

#include "capture.h"
#include "flight_log.h"
#include "hid.h"
#include "link_status.h"
#include "ini_file.h"
#include "link_manager.h"
#include "port_identity.h"
#include "mavlink.h"
#include "mavlink_bridge.h"
#include "pid_table.h"
#include "port_watcher.h"
#include "receiver.h"
#include "record_channels.h"
#include "workers.h"

namespace orq {

// Milliseconds since this process started, its libraries' loading counted.
long long msSinceProcessStart();

class PipeServer;

namespace test {
struct StationInternals;
}

class Station : public QObject, private FrameSubscriber {
    Q_OBJECT
public:
    static constexpr int kRefreshMs = 50;

    // The working folder is ORQ_DATA_DIR when set, else the documents
    // folder followed by ORQ_TC; it is created when missing.
    explicit Station(QObject* parent = nullptr);
    ~Station() override;

    // The working folder, ending in a slash: every settings file and every
    // document written out lives here.
    const QString PROGRAM_DATA_FILE;
    QString dataPath(const QString& fileName) const { return PROGRAM_DATA_FILE + fileName; }

    // The one log operation: callable from any thread; lines reach
    // logLine() on the user-interface thread in the order of the calls.
    void AddLog(const QString& text);

    // --- the flight data record and the receive path ----------------------
    // Everything the board reported; written by the receive path alone.
    const FlightRecord& record() const { return rx_.rec; }
    // Bytes received and sent since the start or the last "清除缓存".
    uint64_t rxBytes() const { return rx_.RX_BYTE_CNT; }
    uint64_t txBytes() const { return link_.TX_BYTE_CNT.load(); }
    // A page's feeds hear the receive path: frames after they are decoded,
    // chunks as they arrive. Owners unsubscribe before they go away.
    void subscribe(FrameSubscriber* s) { rx_.subscribe(s); }
    void unsubscribe(FrameSubscriber* s) { rx_.unsubscribe(s); }
    void subscribeChunks(ChunkSubscriber* s) { rx_.subscribeChunks(s); }
    void unsubscribeChunks(ChunkSubscriber* s) { rx_.unsubscribeChunks(s); }
    // The user frames' layouts and slot bindings: edited by the custom
    // frame page, read by the receive path at every user frame.
    UserFrameTables& userFrames() { return rx_.user; }
    // "数据校验": whether a checksum mismatch rejects a frame.
    void setSumCheck(bool on) { rx_.sw.sumCheck = on; }
    // The framing's switches, for a part that frames the received bytes
    // again (an analysis of the last minutes).
    const ReceiverSwitches& receiverSwitches() const { return rx_.sw; }
    // A part that samples the flight record on a clock of its own (a timed
    // recording, the timed waveform) wants the link's data handed up as it
    // comes rather than gathered; while any part wants it, it is.
    void wantPromptData(const QObject* who, bool on);
    bool promptDataWanted() const { return !promptWanted_.isEmpty(); }
    // The trims of roll and pitch (ANGLE_ZERO_ROL, ANGLE_ZERO_PIT), moved by
    // a step; returns the new value.
    float nudgeTrim(bool pitch, float step);

    // Whether the record is live: the link is open and a frame was accepted
    // within the last second. Read-outs dim while it is not.
    bool recordFresh() const;

    // --- the link --------------------------------------------------------
    // The link as the program settings page sets it up; the link button
    // opens and closes it. False with `error` for what the user must be
    // shown in a message box.
    const LinkSettings& linkSettings() const { return linkSettings_; }
    void setLinkSettings(const LinkSettings& s);
    bool toggleLink(QString* error);
    bool linkOpen() const { return link_.Link_OK; }
    // Whether any chunk came in the link check's last half second.
    bool linkAlive() const { return linkAlive_; }
    // The status bar's link-type label, lines separated by a carriage return.
    QString linkTypeLabel() const { return link_.linkTypeLabel(); }
    // The replay being played, or null.
    ReplayTransport* replay() const { return link_.replay(); }
    // Puts bytes on the link (LinkSend): false when it is closed or refused
    // them. From any thread.
    bool send(const Bytes& bytes) { return link_.LinkSend(bytes); }
    // A terminal's text, as characters or as hex digits (LinkSendString).
    bool sendString(const std::string& text, bool hex) { return link_.LinkSendString(text, hex); }
    // Command frames sent once, without waiting for an answer.
    void SendCommand1(uint8_t command);
    void SendCommand2(uint8_t command);
    // A command a button stands for (`what`, as the button says it): sent,
    // and said in the log and the banner, or said not sent when the link is
    // closed. A link that refused the bytes says so itself.
    bool sendCommandSaid(const Bytes& frame, const QString& what);
    // "连接下位机": asks the board into its bootloader (the enter frame,
    // twelve times) and tells `answered` whether it acknowledged within
    // `waitMs`; both are said in the log.
    void enterBootloader(int waitMs, std::function<void(bool answered)> answered = {});

    // The serial ports the system lists now; a rescan tells portsChanged().
    QStringList ports() const { return ports_.ports(); }
    void rescanPorts() { ports_.rescan(); }

    // --- the long exchanges ----------------------------------------------
    // The 18 groups as the board last reported them.
    const PidValues& reportedPid() const { return pid_.values; }
    // The PID write sequence on its worker: a running one is stopped and
    // this one starts afresh; `values` is asked each time a frame is
    // considered. Nothing starts while the link is closed (false).
    bool startPidWrite(std::function<PidValues()> values);
    void stopPidWrite() { pidWorker_.requestStop(); }
    // The firmware upload on its worker: `progress` (0..100) and `done` are
    // called on the worker's thread. Nothing starts while the link is
    // closed (false).
    bool startUpload(std::shared_ptr<const FirmwareImage> image, const UploadOptions& opt,
                     std::function<void(int)> progress, std::function<void(UploadOutcome, Reason)> done);
    void stopUpload() { uploadWorker_.requestStop(); }
    bool uploading() const { return uploadWorker_.running(); }
    // Stops the upload and waits for it to end while the link keeps serving
    // its last sends.
    void endUpload();
    // Ends the running exchanges between frames while the link keeps
    // serving their last sends; for shutdown.
    void stopWorkers();

    // --- host switches -----------------------------------------------------
    // The "MavLink" switch itself decides whether chunks reach the MAVLink
    // monitor; its refresh, flight control and vision control are what the
    // user's flips start and stop.
    void setMavlinkHandOff(bool on);
    bool mavlinkHandOff() const { return mavlinkHandOff_; }
    const MavlinkMonitor& mavlinkMonitor() const { return mavlink_; }
    // The refresh's decay of the monitor's loss score.
    void decayMavlinkLoss() { mavlink_.decay(); }
    // The newest OPTICAL_FLOW values of the MAVLink monitor.
    const FlowValues& opticalFlow() const { return mavlink_.MAV_DATA_optical_flow; }
    bool mavlinkRefresh() const { return mavlinkRefresh_; }
    void setMavlinkRefresh(bool on);
    bool flightControl() const { return flightControl_; }
    void setFlightControl(bool on);
    bool visionControl() const { return visionControl_; }
    void setVisionControl(bool on);
    int model3d() const { return model3d_; }
    void setModel3d(int index);

    // "清除缓存": the traffic counters start again; the pages clear what they
    // show on cleared().
    void clearBuffers();
    // The status bar's GPS label, as the status page last wrote it.
    void setGpsStatusText(const QString& text);
    QString gpsStatusText() const { return gpsStatus_; }

    // Reads a settings file of the working folder. A missing one gives the
    // defaults silently; one that cannot be read, or is too large to be a
    // settings file, is said in the log and gives the defaults too.
    void loadSettingsFile(IniFile& ini, const QString& fileName);
    // Writes a settings file of the working folder. One that cannot be
    // written is said once in the log, with the reason; false then.
    bool saveSettingsFile(const IniFile& ini, const QString& fileName);
    // The settings files that could not be written since the last call,
    // each a line naming the file and the reason: the window shows them
    // before it closes.
    QStringList takeUnsavedSettings() { return std::exchange(newlyUnsaved_, {}); }

    // Asks the window to show the page with that caption.
    void requestPage(const QString& caption) { emit pageRequested(caption); }
    // Opens an address; the station's own addresses ("help:") lead to its
    // help page.
    void OpenWebLink(const QString& address);
    // Writes a carried document into the working folder and opens it with
    // the desktop's application. False with `error` when the file cannot be
    // written, or when nothing on this desktop opens it (the error then
    // says where the file is, for opening it by hand).
    bool ExtractResAndRUN(const QString& resource, const QString& fileName, QString* error);

    // "航线规划": serves the route tool's pipe (from the first call on) and
    // starts one more copy of the tool. False with what the user must be
    // told (the tool is missing); a pipe that cannot be served is said in
    // the log and the tool starts all the same.
    bool openRoutePlanner(QString* error);
    PipeServer* routePipe() const { return routePipe_; }

    // Capture: every received chunk with its arrival time, into a file of
    // the working folder ("capture-YYYYMMDD-HHMMSS.orqcap"), flushed every
    // second. False with the reason when the file cannot be made.
    bool startCapture(QString* error);
    void stopCapture();
    bool capturing() const { return captureOn_; }
    quint64 captureBytes() const { return capture_.writer.bytesWritten(); }
    QString capturePath() const { return capturePath_; }

    // The flight log kept by itself (logs/ of the working folder): on unless
    // the settings say otherwise, the session being recorded, and a signal
    // when sessions come or go.
    void setFlightLogSettings(const FlightLogSettings& s) { flightLog_.setSettings(s); }
    const FlightLogSettings& flightLogSettings() const { return flightLog_.settings(); }
    QString flightLogFolder() const { return flightLog_.folder(); }
    QString flightLogSession() const { return flightLog_.currentId(); }
    bool flightLogPaused() const { return flightLog_.paused(); }

    // MAVLink output: while the switch is on and the link is open, the board
    // is a MAVLink 2 vehicle over UDP. A target or system id the bridge
    // refuses is said in the log and leaves it off.
    void setMavlinkOutSettings(const MavlinkOutSettings& s);
    const MavlinkOutSettings& mavlinkOutSettings() const { return mavlinkOutSettings_; }
    bool mavlinkOutRunning() const { return mavlinkOut_.running(); }
    int mavlinkGroundStations() const { return mavlinkOut_.groundStations(); }

    // Reconnect: an adapter unplugged under an open link is opened again
    // when it comes back within 60 s, until the user presses the link
    // button. On by default.
    bool autoReconnect() const { return autoReconnect_; }
    void setAutoReconnect(bool on);
    bool waitingForDevice() const { return waiting_; }
    int reconnectWindowMs = 60000;
    // Where the ports and HID devices come from; tests hand in their own.
    std::function<std::vector<PortIdentity>()> enumeratePorts;
    std::function<std::vector<HidDeviceInfo>()> enumerateHid;

    qint64 refreshTicks() const { return ticks_; }
    // ORQ_TICK_STATS: the refresh's rhythm and the start-up's moments are
    // said on stderr (for the benchmarks).
    bool tickStats() const { return tickStats_; }

signals:
    void logLine(const QString& line);
    void linkStateChanged(bool open);
    void linkSettingsChanged();
    void versionReported();        // the record holds a new version report
    void pidReported(int k);       // PID report k (1..6) is in `pid`
    void cleared();
    void pageRequested(const QString& caption);
    void refreshTick();            // every 50 ms, from start to exit
    void gpsStatusChanged(const QString& text);
    void mavlinkRefreshChanged(bool on);
    void flightControlChanged(bool on);
    void visionControlChanged(bool on);
    void model3dChanged(int index);
    void captureChanged(bool on);
    void flightLogsChanged();
    void portsChanged();
    // The MAVLink output started, stopped, or heard more or fewer ground
    // stations.
    void mavlinkOutChanged();

private:
    friend struct test::StationInternals;

    void onFrame(const FrameView& frame) override;
    void drainLog();
    void tick();

    void onLinkState(bool open);
    void applyMavlinkOut();
    void onDeviceLost();
    void tryReconnect();

    Receiver rx_;
    LinkManager link_{rx_};
    PidTable pid_;
    Worker pidWorker_, uploadWorker_;
    PortWatcher ports_;
    MavlinkMonitor mavlink_;
    LinkCheck linkCheck_{kRefreshMs};
    bool linkAlive_ = false;
    PipeServer* routePipe_ = nullptr;
    struct CaptureTap : ChunkSubscriber {
        CaptureWriter writer;
        QElapsedTimer clock;
        void onChunk(const uint8_t* data, size_t len) override {
            writer.write(static_cast<uint64_t>(clock.nsecsElapsed() / 1000), data, len);
        }
    } capture_;
    QString capturePath_;
    bool captureOn_ = false;
    FlightLog flightLog_;
    MavlinkOutSettings mavlinkOutSettings_;
    bool mavlinkOutRefused_ = false;
    MavlinkBridge mavlinkOut_{link_, rx_};
    bool autoReconnect_ = true, waiting_ = false;
    PortIdentity openedPort_, lostPort_;
    bool openedStable_ = false;  // the open port's name stays its own
    LinkSettings lostSettings_;
    QElapsedTimer lostAt_;
    QTimer refresh_;
    qint64 ticks_ = 0;
    uint64_t framesAtTick_ = 0;
    QMutex logMutex_;
    std::deque<QString> logQueue_;
    bool logDrainPosted_ = false;
    LinkSettings linkSettings_;
    bool mavlinkHandOff_ = false, mavlinkRefresh_ = false, flightControl_ = false, visionControl_ = false;
    int model3d_ = 0;
    QString gpsStatus_;
    std::function<bool(const QUrl&)> openUrl_;  // the desktop's opener
    QElapsedTimer lastFrame_;
    QStringList unsaved_;   // settings files already reported as not written
    QStringList newlyUnsaved_;
    QStringList unreadable_;  // settings files already reported as not read
    // The refresh's rhythm and the log on stderr, for bench runs (ORQ_TICK_STATS).
    const bool tickStats_;
    QElapsedTimer tickClock_;
    qint64 tickLast_ = -1, tickMax_ = 0, tickCount_ = 0, tickLate_ = 0;
    bool firstFramesSaid_ = false;
    QSet<const QObject*> promptWanted_;
};

}  // namespace orq
