/*
 * Records the link's bytes into sessions. onChunk starts a session on the first chunk after a
 * recorded link opens. It writes each chunk with its microseconds since the session began and
 * moves the summary tracker on. Frames, bad bytes and sum errors reach the tracker only while the
 * session is live. tick runs the free-space check, the summary rewrite and retention, each on its
 * own clock, and ends the session once the link is neither up nor awaited. Low space sets paused_,
 * which stops writing without ending the session.
 */
#include "flight_log.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>

#include "errors.h"
#include "file_io.h"

namespace orq {

namespace {
// This has millisecond resolution scaled to microseconds, so the last three digits are always
// zero.
uint64_t nowUs() { return static_cast<uint64_t>(QDateTime::currentMSecsSinceEpoch()) * 1000; }
}  // namespace

FlightLog::FlightLog(const FlightRecord& rec, std::function<void(const QString&)> log, QObject* parent)
    : QObject(parent), rec_(rec), log_(std::move(log)) {}

FlightLog::~FlightLog() {
    endSession(true);
    // The destructor waits for a running retention thread before the object goes. Once deleteLater
    // has run, the QPointer is null.
    if (pruner_) pruner_->wait();
}

void FlightLog::setSettings(const FlightLogSettings& s) {
    settings_ = s;
    // Turning recording off ends a running session with its log line and sessionsChanged.
    if (!s.enabled) endSession();
}

void FlightLog::linkOpened(const QString& kind, const QString& port, bool recorded) {
    // A replay passes false. Its bytes then start no session, but a session already running keeps
    // writing them.
    linkOpen_ = recorded;
    kind_ = kind;
    port_ = port;
    if (session_) {
        session_->summary.link = kind.toStdString();
        session_->summary.port = port.toStdString();
    }
}

QString FlightLog::currentId() const { return session_ ? QString::fromStdString(session_->files.id) : QString(); }

bool FlightLog::startSession() {
    // roomEnough may set paused_ and say so. In that case, no session starts.
    if (!paused_ && !roomEnough()) return false;
    auto s = std::make_unique<Session>();
    std::string err;
    const uint64_t start = nowUs();
    if (!createSessionCapture(nativePath(folder_), start, &s->writer, &s->files, &err)) {
        // A read-only or missing disk: said once; the station works on.
        if (!failureSaid_) say(QCoreApplication::translate("orq", "飞行记录无法写入，本次不自动记录：%1").arg(localizedError(err)));
        failureSaid_ = true;
        linkOpen_ = false;  // not again for every chunk of this link
        return false;
    }
    // After a success, a later failure is reported again.
    failureSaid_ = false;
    s->lock = std::make_unique<SessionLock>(s->files.capture);
    s->summary.startUs = s->summary.endUs = start;
    s->summary.link = kind_.toStdString();
    s->summary.port = port_.toStdString();
    s->tracker = std::make_unique<SummaryTracker>(rec_, s->summary);
    s->clock.start();
    session_ = std::move(s);
    summaryClock_.start();
    spaceClock_.start();
    writeSummaryNow();
    // Now that the new session holds its lock: it is never among what goes.
    applyRetention();
    // The name alone: the "飞行记录" page and its folder button lead to it.
    say(QCoreApplication::translate("orq", "开始飞行记录：%1").arg(currentId()));
    emit sessionsChanged();
    return true;
}

void FlightLog::onChunk(const uint8_t* data, size_t len) {
    // No session starts unless recording is enabled, the link is marked open and nothing is
    // paused. A running session goes on without linkOpen_.
    if (!settings_.enabled || (!session_ && (!linkOpen_ || paused_))) return;
    if (!session_ && !startSession()) return;
    // While paused, an existing session drops the chunk: it is neither written nor tracked.
    if (paused_) return;
    Session& s = *session_;
    // The writer gets the offset from the session start, and the tracker gets the absolute time
    // startUs + offset.
    const uint64_t us = static_cast<uint64_t>(s.clock.nsecsElapsed() / 1000);
    s.tracker->at(s.summary.startUs + us);
    s.dirty = true;
    if (!s.writer.write(us, data, len)) {
        say(QCoreApplication::translate("orq", "飞行记录已停止：%1；此前记下的内容保留在文件中").arg(localizedError(s.writer.error())));
        endSession();
        // This stops the rest of this link's chunks from opening a fresh session.
        linkOpen_ = false;
    }
}

void FlightLog::onFrame(const FrameView& f) {
    if (live()) session_->tracker->onFrame(f);
}

void FlightLog::onBadByte(uint8_t b) {
    if (live()) session_->tracker->onBadByte(b);
}

void FlightLog::onSumError(const uint8_t* frame, uint8_t fn, uint8_t len) {
    if (live()) session_->tracker->onSumError(frame, fn, len);
}

void FlightLog::writeSummaryNow() {
    if (!session_) return;
    std::string err;
    // The capture is flushed first, then the summary is rewritten. dirty is cleared even when the
    // write fails, so the next try waits for new chunks.
    session_->writer.flush();
    if (!writeSummary(session_->files.summaryFile, session_->summary, &err) && !failureSaid_) {
        say(QCoreApplication::translate("orq", "飞行记录的摘要无法写入：%1").arg(localizedError(err)));
        failureSaid_ = true;
    }
    session_->dirty = false;
    summaryClock_.restart();
}

bool FlightLog::roomEnough() {
    const uint64_t free = freeSpace(nativePath(folder_));
    // The folder may not be there yet: its parent's disk is the one.
    const uint64_t room = free != UINT64_MAX
                              ? free
                              : freeSpace(nativePath(QDir(folder_).absoluteFilePath(QStringLiteral(".."))));
    // UINT64_MAX means the space is unknown, and that counts as enough. The log shows floorBytes
    // >> 20 MiB, so the default 512 << 20 shows as 512.
    const bool enough = room == UINT64_MAX || room >= settings_.floorBytes;
    // Each state change is said once, when paused_ switches.
    if (!enough && !paused_) {
        paused_ = true;
        say(QCoreApplication::translate("orq", "磁盘剩余空间不足 %1 MiB：飞行记录已暂停，空间够用时继续").arg(settings_.floorBytes >> 20));
    } else if (enough && paused_) {
        paused_ = false;
        say(QCoreApplication::translate("orq", "磁盘空间已够用：飞行记录继续"));
    }
    spaceClock_.restart();
    return enough;
}

void FlightLog::applyRetention() {
    retentionClock_.restart();
    // The clock was restarted anyway, so a skipped run is retried after kRetentionMs.
    if (pruner_) return;  // one at a time; the next check comes
    struct Outcome {
        std::vector<std::string> removed;
        std::string error;
    };
    auto outcome = std::make_shared<Outcome>();
    PruneLimits limits;
    limits.maxBytes = settings_.maxBytes;
    limits.maxAgeDays = settings_.maxAgeDays;
    // The thread gets copies of the folder, limits and time, plus the shared outcome. It does not
    // touch this object, which reads the outcome only in the finished handler.
    pruner_ = QThread::create([dir = nativePath(folder_), limits, outcome,
                               now = nowUs()] {
        std::vector<LogSession> sessions;
        std::string unreadable;  // a folder that cannot be listed has nothing to prune
        if (!listSessions(dir, true, &sessions, &unreadable)) return;
        for (const LogSession* s : planPrune(sessions, limits, now, std::string())) {
            // The first removal that fails stops the pruning and leaves its error for the log.
            if (!removeSession(*s, &outcome->error)) break;
            outcome->removed.push_back(s->id);
        }
    });
    // deleteLater nulls pruner_ through the QPointer, which lets the next applyRetention start a
    // thread.
    connect(pruner_, &QThread::finished, pruner_, &QObject::deleteLater);
    connect(pruner_, &QThread::finished, this, [this, outcome] {
        for (const std::string& id : outcome->removed)
            say(QCoreApplication::translate("orq", "飞行记录超出保留上限，已删除最早的：%1").arg(QString::fromStdString(id)));
        if (!outcome->error.empty())
            say(QCoreApplication::translate("orq", "飞行记录无法删除：%1").arg(localizedError(outcome->error)));
        if (!outcome->removed.empty()) emit sessionsChanged();
    });
    pruner_->start();
}

void FlightLog::tick(bool linkUp) {
    // Once the link is down, no new session may start until linkOpened marks it open again.
    if (!linkUp) linkOpen_ = false;
    if (!session_) {
        // Waiting for room before a session could start.
        if (paused_ && linkOpen_ && spaceClock_.isValid() && spaceClock_.elapsed() >= spaceCheckMs) roomEnough();
        return;
    }
    if (!linkUp) {
        endSession();
        return;
    }
    if (spaceClock_.elapsed() >= spaceCheckMs) roomEnough();
    // The summary is rewritten at most every kSummaryMs, and only after chunks have come.
    if (session_->dirty && summaryClock_.elapsed() >= kSummaryMs) writeSummaryNow();
    if (retentionClock_.elapsed() >= kRetentionMs) applyRetention();
}

void FlightLog::endSession(bool quietly) {
    if (!session_) return;
    session_->summary.finished = true;
    const QString id = currentId();
    const bool closed = session_->writer.close();
    std::string err;
    // The final summary marks the session finished. Its write error is not reported here.
    writeSummary(session_->files.summaryFile, session_->summary, &err);
    // The frame count is read before the reset frees the session.
    const uint64_t frames = session_->summary.frames;
    session_.reset();
    // A new session then starts from a fresh space check.
    paused_ = false;
    if (quietly) return;
    // If close failed, the end line is skipped, but sessionsChanged still fires.
    if (closed) say(QCoreApplication::translate("orq", "飞行记录结束：%1（%2 帧）").arg(id).arg(frames));
    emit sessionsChanged();
}

}  // namespace orq
