/*
 * Builds the station core without any widget: the constructor fixes the working folder, passes the
 * link's log lines to AddLog, forwards the link's state signal, subscribes the station and the PID
 * table to the receiver's frames and starts the refresh timer, which then runs until destruction.
 * Log lines from any thread are queued under a mutex and emitted from the station's own thread in
 * call order. Settings files, carried documents and the route tool all work inside the working
 * folder through dataPath(). The destructor stops the workers first, then drops every receiver
 * subscription it knows of.
 */
#include "station.h"

#include "pipes.h"
#include "tools.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>

#include <cstdio>

#include "commands.h"
#include "documents.h"
#include "frames.h"

namespace orq {

namespace {

// ORQ_DATA_DIR wins when it is non-empty; otherwise the documents location plus "/ORQ_TC" is used.
// mkpath also succeeds on an existing folder, and its result is not checked here. The trailing
// slash lets dataPath() simply append a file name.
QString workingFolder() {
    QString dir = qEnvironmentVariable("ORQ_DATA_DIR");
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/ORQ_TC");
    QDir().mkpath(dir);
    return QDir(dir).absolutePath() + QLatin1Char('/');
}

}  // namespace

Station::Station(QObject* parent)
    : QObject(parent), PROGRAM_DATA_FILE(workingFolder()), tickStats_(qEnvironmentVariableIsSet("ORQ_TICK_STATS")) {
    link.addLog = [this](const QString& s) { AddLog(s); };
    connect(&link, &LinkManager::stateChanged, this, &Station::linkStateChanged);
    // Both the station, for lastFrame_ and version reports, and the PID table see every accepted
    // frame; the destructor removes them in reverse order.
    rx.subscribe(this);
    rx.subscribe(&pid);
    pid.onReport = [this](int k) { emit pidReported(k); };
    // The refresh runs from start to exit, whether or not a link is open.
    refresh_.setInterval(kRefreshMs);
    connect(&refresh_, &QTimer::timeout, this, &Station::tick);
    refresh_.start();
}

Station::~Station() {
    if (tickStats_)
        std::fprintf(stderr, "status refresh: %lld ticks, longest gap %lld ms, %lld gaps over 75 ms\n", tickCount_,
                     tickMax_, tickLate_);
    // The workers are stopped while the link and receiver still exist; the callback handed to
    // stopAndWait processes pending events.
    stopWorkers();
    rx.unsubscribe(&pid);
    rx.unsubscribe(this);
    // Covers the MAVLink monitor being left subscribed when the hand-off switch is still on at
    // exit.
    rx.unsubscribeChunks(&mavlink);
}

void Station::onFrame(const FrameView& f) {
    // Restarted on every frame, so recordFresh() measures the time since the newest one.
    lastFrame_.start();
    if (f.fn == fn::VER) emit versionReported();
}

bool Station::recordFresh() const {
    // With the link open and the last frame 800 ms ago this is true; at 1200 ms, or before any
    // frame has started the timer, it is false.
    return link.Link_OK && lastFrame_.isValid() && lastFrame_.elapsed() <= 1000;
}

void Station::loadSettingsFile(IniFile& ini, const QString& fileName) {
    std::string error;
    // Only a Failed result is logged; any other result keeps the defaults without a log line.
    if (ini.load(dataPath(fileName).toStdString(), &error) == ReadResult::Failed)
        AddLog(QStringLiteral("设置文件未能读取，使用默认设置：%1").arg(QString::fromStdString(error)));
}

bool Station::saveSettingsFile(const IniFile& ini, const QString& fileName) {
    const QString path = dataPath(fileName);
    std::string error;
    if (ini.save(path.toStdString(), &error)) {
        // A later success forgets the path, so a new failure of the same file is reported again.
        unsaved_.removeAll(path);
        return true;
    }
    // unsaved_ makes repeated failed saves of one file log only once.
    if (!unsaved_.contains(path)) {
        unsaved_ << path;
        const QString line = QStringLiteral("无法保存设置文件 %1：%2").arg(path, QString::fromStdString(error));
        AddLog(line);
        std::fprintf(stderr, "orq-station: %s\n", line.toUtf8().constData());
    }
    return false;
}

void Station::tick() {
    ++ticks_;
    if (tickStats_) {
        // Judged once start-up (window, simulator, 3-D shaders) is over.
        if (!tickClock_.isValid()) tickClock_.start();
        const qint64 now = tickClock_.elapsed();
        // tickLast_ starts at -1, so the first tick only records its time, and gaps count only
        // once the previous tick is at least 3000 ms in. Example: ticks at 3010 and 3090 give a
        // gap of 80, counted as late.
        if (tickLast_ >= 3000) {
            const qint64 gap = now - tickLast_;
            tickMax_ = std::max(tickMax_, gap);
            tickLate_ += gap > 75;  // half a period late or more
            ++tickCount_;
        }
        tickLast_ = now;
    }
    emit refreshTick();
}

void Station::AddLog(const QString& text) {
    // Lines queued from other threads are emitted on the station's own thread.
    const bool here = QThread::currentThread() == thread();
    bool post = false;
    {
        QMutexLocker lock(&logMutex_);
        logQueue_.push_back(text);
        // Only the first foreign call since the last drain posts a drain; later calls just append
        // to the queue that drain will take.
        if (!here && !logDrainPosted_) post = logDrainPosted_ = true;
    }
    // On the station's thread the drain runs at once and also emits lines queued earlier by other
    // threads ahead of this one, keeping call order.
    if (here)
        drainLog();
    else if (post)
        QMetaObject::invokeMethod(this, [this] { drainLog(); }, Qt::QueuedConnection);
}

void Station::drainLog() {
    std::deque<QString> lines;
    {
        QMutexLocker lock(&logMutex_);
        // Swapping under the lock, then emitting outside it, lets a slot call AddLog again without
        // blocking on logMutex_.
        lines.swap(logQueue_);
        logDrainPosted_ = false;
    }
    for (const QString& line : lines) {
        // Bench runs read the log on stderr.
        if (tickStats_) std::fprintf(stderr, "log: %s\n", line.toUtf8().constData());
        emit logLine(line);
    }
}

void Station::setLinkSettings(const LinkSettings& s) {
    linkSettings_ = s;
    emit linkSettingsChanged();
}

bool Station::toggleLink(QString* error) {
    // Open means close, which always reports success; closed means open with the stored settings,
    // and link.open fills `error`.
    if (link.Link_OK) {
        link.close();
        return true;
    }
    return link.open(linkSettings_, error);
}

void Station::setMavlinkHandOff(bool on) {
    // Each of these setters emits only on a real change, so listeners never see a repeated value.
    if (on == mavlinkHandOff_) return;
    mavlinkHandOff_ = on;
    if (on)
        rx.subscribeChunks(&mavlink);
    else
        rx.unsubscribeChunks(&mavlink);
    emit mavlinkHandOffChanged(on);
}

void Station::setMavlinkRefresh(bool on) {
    if (on == mavlinkRefresh_) return;
    mavlinkRefresh_ = on;
    emit mavlinkRefreshChanged(on);
}

void Station::setFlightControl(bool on) {
    if (on == flightControl_) return;
    flightControl_ = on;
    emit flightControlChanged(on);
}

void Station::setVisionControl(bool on) {
    if (on == visionControl_) return;
    visionControl_ = on;
    emit visionControlChanged(on);
}

void Station::setModel3d(int index) {
    if (index == model3d_) return;
    model3d_ = index;
    emit model3dChanged(index);
}

void Station::SendCommand1(uint8_t command) { link.LinkSend(buildCmd1(command)); }

void Station::SendCommand2(uint8_t command) { link.LinkSend(buildCmd2(command)); }

void Station::clearBuffers() {
    // The counters live on the receiver and the link themselves; pages reset their own views on
    // cleared().
    rx.RX_BYTE_CNT = 0;
    link.TX_BYTE_CNT = 0;
    emit cleared();
}

void Station::setGpsStatusText(const QString& text) {
    if (text == gpsStatus_) return;
    gpsStatus_ = text;
    emit gpsStatusChanged(text);
}

void Station::OpenWebLink(const QString& address) {
    // The documentation travels with the program: those addresses open it.
    if (address.startsWith(QLatin1String("help:"))) {
        // "help:" is five characters, so "help:Start" asks for the page captioned "Start".
        requestPage(address.mid(5));
        return;
    }
    QDesktopServices::openUrl(QUrl::fromUserInput(address));
}

bool Station::ExtractResAndRUN(const QString& resource, const QString& fileName, QString* error) {
    QFile in(documentResourcePath(resource));
    const QString path = dataPath(fileName);
    QFile out(path);
    // Truncate replaces any earlier copy of the document in the working folder.
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        out.write(in.readAll()) < 0) {
        if (error) *error = QStringLiteral("无法写入文件 %1：%2").arg(path, out.errorString());
        return false;
    }
    out.close();
    // Opened a second later without holding up the window.
    QTimer::singleShot(1000, this, [path] {
        if (QFile::exists(path)) QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    });
    return true;
}

void Station::stopWorkers() {
    pidWorker.stopAndWait([] { QCoreApplication::processEvents(); });
    uploadWorker.stopAndWait([] { QCoreApplication::processEvents(); });
}

bool Station::openRoutePlanner(QString* error) {
    // The pipe is created on the first call and owned by the station; the connection is made only
    // then, so each read logs one line.
    if (!routePipe_) {
        routePipe_ = new PipeServer(kRoutePipe, this);
        // The tool's data is acknowledged, one log line for each read.
        connect(routePipe_, &PipeServer::received, this, [this] { AddLog(QStringLiteral("getddata  dmz")); });
    }
    QString pipeError;
    // A pipe that is already listening is left alone; a failed listen is only logged and the tool
    // starts regardless.
    if (!routePipe_->listening() && !routePipe_->listen(&pipeError)) AddLog(pipeError);
    return startTool(QString::fromLatin1(kRouteTool), {}, error);
}

}  // namespace orq
