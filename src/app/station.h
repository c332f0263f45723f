// The station's core, without a window: the receive path and the flight
// data record, the device link and its workers, the working folder, the log
// and the one 50 ms refresh. Pages are built on it and hear from it through
// signals; nothing here knows a widget.
#pragma once

#include <QElapsedTimer>
#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QString>
#include <QTimer>

#include <deque>

#include "capture.h"
#include "hid.h"
#include "ini_file.h"
#include "link_manager.h"
#include "port_identity.h"
#include "mavlink.h"
#include "pid_table.h"
#include "port_watcher.h"
#include "receiver.h"
#include "record_channels.h"
#include "workers.h"

namespace orq {

class PipeServer;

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

    Receiver rx;
    LinkManager link{rx};
    PidTable pid;              // the 18 groups as the device last reported them
    Worker pidWorker;          // the PID write sequence
    Worker uploadWorker;       // the firmware upload
    PortWatcher ports;         // serial adapters coming and going
    MavlinkMonitor mavlink;    // fed while the "MavLink" switch is on

    // The one log operation: callable from any thread; lines reach
    // logLine() on the user-interface thread in the order of the calls.
    void AddLog(const QString& text);

    // The link as the program settings page sets it up; the link button
    // opens and closes it. False with `error` for what the user must be
    // shown in a message box.
    const LinkSettings& linkSettings() const { return linkSettings_; }
    void setLinkSettings(const LinkSettings& s);
    bool toggleLink(QString* error);

    // The host switches of the program settings page. The "MavLink" switch
    // itself decides whether chunks reach the MAVLink parser; its refresh,
    // flight control and vision control are what the user's flips start
    // and stop.
    bool mavlinkHandOff() const { return mavlinkHandOff_; }
    // The newest OPTICAL_FLOW values of the MAVLink monitor.
    const FlowValues& opticalFlow() const { return mavlink.MAV_DATA_optical_flow; }
    void setMavlinkHandOff(bool on);
    bool mavlinkRefresh() const { return mavlinkRefresh_; }
    void setMavlinkRefresh(bool on);
    bool flightControl() const { return flightControl_; }
    void setFlightControl(bool on);
    bool visionControl() const { return visionControl_; }
    void setVisionControl(bool on);
    int model3d() const { return model3d_; }
    void setModel3d(int index);

    // Command frames sent once, without waiting for an answer.
    void SendCommand1(uint8_t command);
    void SendCommand2(uint8_t command);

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

    // Whether the record is live: the link is open and a frame was accepted
    // within the last second. Read-outs dim while it is not.
    bool recordFresh() const;

    // Asks the window to show the page with that caption.
    void requestPage(const QString& caption) { emit pageRequested(caption); }
    // Opens an address; the station's own addresses ("help:") lead to its
    // help page.
    void OpenWebLink(const QString& address);
    // Writes a carried document into the working folder and opens it with
    // the desktop's application a second later. False with `error` when the
    // file cannot be written.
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
    bool capturing() const { return capture_.writer.isOpen(); }
    quint64 captureBytes() const { return capture_.writer.bytesWritten(); }
    QString capturePath() const { return capturePath_; }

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
    // Ends the running exchanges between frames while the link keeps
    // serving their last sends; for shutdown.
    void stopWorkers();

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
    void mavlinkHandOffChanged(bool on);
    void mavlinkRefreshChanged(bool on);
    void flightControlChanged(bool on);
    void visionControlChanged(bool on);
    void model3dChanged(int index);
    void captureChanged(bool on);

private:
    void onFrame(const FrameView& frame) override;
    void drainLog();
    void tick();

    void onLinkState(bool open);
    void onDeviceLost();
    void tryReconnect();

    PipeServer* routePipe_ = nullptr;
    struct CaptureTap : ChunkSubscriber {
        CaptureWriter writer;
        QElapsedTimer clock;
        void onChunk(const uint8_t* data, size_t len) override {
            writer.write(static_cast<uint64_t>(clock.nsecsElapsed() / 1000), data, len);
        }
    } capture_;
    QString capturePath_;
    bool autoReconnect_ = true, waiting_ = false;
    PortIdentity openedPort_, lostPort_;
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
    QElapsedTimer lastFrame_;
    QStringList unsaved_;   // settings files already reported as not written
    // The refresh's rhythm and the log on stderr, for bench runs (ORQ_TICK_STATS).
    const bool tickStats_;
    QElapsedTimer tickClock_;
    qint64 tickLast_ = -1, tickMax_ = 0, tickCount_ = 0, tickLate_ = 0;
};

}  // namespace orq
