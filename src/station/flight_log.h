// The flight log the station keeps by itself: while a link is open and data
// comes, every chunk goes into a session's capture in logs/ of the working
// folder, with a summary beside it rewritten as the session runs. A session
// starts with the first byte after the link opens and ends when the link is
// closed or given up for lost; a re-plug that reconnects continues it.
// Retention keeps the folder within its limits, and a disk short of room
// pauses the recording until there is room again.
#pragma once

#include <QDir>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>

#include <cstdint>
#include <functional>
#include <memory>

#include "capture.h"
#include "log_folder.h"
#include "receiver.h"
#include "session_summary.h"

namespace orq {

struct FlightLogSettings {
    bool enabled = true;
    uint64_t maxBytes = uint64_t{2} << 30;
    double maxAgeDays = 0;                     // 0: no age limit
    uint64_t floorBytes = uint64_t{512} << 20; // free space below this pauses
};

class FlightLog : public QObject, public ChunkSubscriber, public FrameSubscriber {
    Q_OBJECT
public:
    // Reads the record the receive path fills; says what happens through `log`.
    FlightLog(const FlightRecord& rec, std::function<void(const QString&)> log, QObject* parent = nullptr);
    ~FlightLog() override;

    // The folder the sessions go to (the working folder's logs/).
    void setFolder(const QString& dir) { folder_ = dir; }
    QString folder() const { return folder_; }
    void setSettings(const FlightLogSettings& s);
    const FlightLogSettings& settings() const { return settings_; }

    // A link opened: the next byte starts a session (when it is `recorded`),
    // or continues the one a lost link left (`kind` as the link settings
    // name it, `port` where it goes).
    void linkOpened(const QString& kind, const QString& port, bool recorded);
    // Every refresh: `linkUp` while the link is open or a lost one is being
    // waited for. Ends the session when it is neither; flushes, rewrites
    // the summary, watches the free space and the limits.
    void tick(bool linkUp);
    // Ends the session now. `quietly` when the station is going away: what
    // listened to it may be gone already.
    void endSession(bool quietly = false);

    bool recording() const { return static_cast<bool>(session_); }
    bool paused() const { return paused_; }
    // The session being recorded ("" when none): retention and the page
    // leave it alone.
    QString currentId() const;

    // The free bytes where the logs go; tests give their own.
    std::function<uint64_t(const std::string& dir)> freeSpace = freeBytes;
    // How often the slower duties run; the free space's check is shortened
    // by tests.
    static constexpr int kSummaryMs = 2000, kRetentionMs = 60000;
    int spaceCheckMs = 5000;

    void onChunk(const uint8_t* data, size_t len) override;
    void onFrame(const FrameView& f) override;
    void onBadByte(uint8_t b) override;
    void onSumError(const uint8_t* frame, uint8_t fn, uint8_t len) override;

signals:
    // A session began, ended or was removed by retention.
    void sessionsChanged();

private:
    struct Session {
        LogSession files;  // its name and paths
        CaptureWriter writer;
        std::unique_ptr<SessionLock> lock;
        SessionSummary summary;
        std::unique_ptr<SummaryTracker> tracker;
        QElapsedTimer clock;  // arrival times, steady
        bool dirty = false;
    };
    bool startSession();
    void writeSummaryNow();
    bool roomEnough();
    // Lists the folder and removes what the limits say on a thread of its
    // own: a folder of many sessions (or a summary to rebuild from a large
    // capture) never holds up the receive path or the refresh. The session
    // being recorded holds its capture's lock, which retention respects.
    void applyRetention();
    void say(const QString& text) { log_(text); }
    // A folder of the station as the core's file calls take it.
    static std::string nativePath(const QString& dir) { return QDir::toNativeSeparators(dir).toLocal8Bit().toStdString(); }
    bool live() const { return session_ && !paused_; }

    const FlightRecord& rec_;
    std::function<void(const QString&)> log_;
    FlightLogSettings settings_;
    QString folder_;
    QString kind_, port_;
    bool linkOpen_ = false;   // a session may start on the next byte
    bool paused_ = false;
    bool failureSaid_ = false;
    std::unique_ptr<Session> session_;
    QPointer<QThread> pruner_;  // the retention running, if any
    QElapsedTimer summaryClock_, spaceClock_, retentionClock_;
};

}  // namespace orq
