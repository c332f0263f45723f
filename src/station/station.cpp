#include "station.h"

#include "pipes.h"
#include "texts.h"
#include "tools.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QSerialPortInfo>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unistd.h>
#include <memory>

#include "commands.h"
#include "documents.h"
#include "errors.h"
#include "file_io.h"
#include "frames.h"

namespace orq {

namespace {

QString workingFolder() {
    QString dir = qEnvironmentVariable("ORQ_DATA_DIR");
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/ORQ_TC");
    QDir().mkpath(dir);
    return QDir(dir).absolutePath() + QLatin1Char('/');
}

}  // namespace

Station::Station(QObject* parent)
    : QObject(parent),
      PROGRAM_DATA_FILE(workingFolder()),
      flightLog_(rx_.rec, [this](const QString& s) { AddLog(s); }),
      openUrl_([](const QUrl& url) { return QDesktopServices::openUrl(url); }),
      tickStats_(qEnvironmentVariableIsSet("ORQ_TICK_STATS")) {
    link_.addLog = [this](const QString& s) { AddLog(s); };
    connect(&link_, &LinkManager::stateChanged, this, &Station::onLinkState);
    connect(&link_, &LinkManager::stateChanged, this, &Station::linkStateChanged);
    connect(&link_, &LinkManager::lostDevice, this, &Station::onDeviceLost);
    // Queued: the link may close from inside the receive path, which the
    // vehicle then must not leave.
    connect(&link_, &LinkManager::stateChanged, this, &Station::applyMavlinkOut, Qt::QueuedConnection);
    mavlinkOut_.linkBusy = [this] { return pidWorker_.running() || uploadWorker_.running(); };
    connect(&mavlinkOut_, &MavlinkBridge::groundStationsChanged, this, &Station::mavlinkOutChanged);
    enumeratePorts = [] {
        std::vector<PortIdentity> out;
        for (const QSerialPortInfo& i : QSerialPortInfo::availablePorts()) out.push_back(identityOf(i));
        return out;
    };
    enumerateHid = [] { return HidapiPort::enumerate(); };
    connect(&ports_, &PortWatcher::changed, this, &Station::portsChanged);
    rx_.subscribe(this);
    rx_.subscribe(&pid_);
    flightLog_.setFolder(PROGRAM_DATA_FILE + QLatin1String(kLogFolderName));
    rx_.subscribeChunks(&flightLog_);
    rx_.subscribe(&flightLog_);
    connect(&flightLog_, &FlightLog::sessionsChanged, this, &Station::flightLogsChanged);
    pid_.onReport = [this](int k) { emit pidReported(k); };
    // The refresh runs from start to exit, whether or not a link is open.
    refresh_.setInterval(kRefreshMs);
    connect(&refresh_, &QTimer::timeout, this, &Station::tick);
    refresh_.start();
}

Station::~Station() {
    if (tickStats_)
        std::fprintf(stderr, "status refresh: %lld ticks, longest gap %lld ms, %lld gaps over 75 ms\n", tickCount_,
                     tickMax_, tickLate_);
    mavlinkOut_.stop();
    stopWorkers();
    stopCapture();
    flightLog_.endSession(true);
    rx_.unsubscribeChunks(&flightLog_);
    rx_.unsubscribe(&flightLog_);
    rx_.unsubscribe(&pid_);
    rx_.unsubscribe(this);
    rx_.unsubscribeChunks(&mavlink_);
}

void Station::onFrame(const FrameView& f) {
    if (f.fn == fn::VER) emit versionReported();
}

bool Station::recordFresh() const {
    return link_.Link_OK && lastFrame_.isValid() && lastFrame_.elapsed() <= 1000;
}

void Station::loadSettingsFile(IniFile& ini, const QString& fileName) {
    std::string error;
    const QString path = dataPath(fileName);
    if (ini.load(path.toStdString(), &error) != ReadResult::Failed) return;
    // Several pages read one file: said once.
    if (unreadable_.contains(path)) return;
    unreadable_ << path;
    AddLog(QCoreApplication::translate("orq", "设置文件未能读取，使用默认设置：%1").arg(localizedError(error)));
}

bool Station::saveSettingsFile(const IniFile& ini, const QString& fileName) {
    const QString path = dataPath(fileName);
    std::string error;
    if (ini.save(path.toStdString(), &error)) {
        unsaved_.removeAll(path);
        return true;
    }
    if (!unsaved_.contains(path)) {
        unsaved_ << path;
        const QString line = QCoreApplication::translate("orq", "无法保存设置文件 %1：%2").arg(path, localizedError(error));
        AddLog(line);
        newlyUnsaved_ << line;
        std::fprintf(stderr, "orq-station: %s\n", line.toUtf8().constData());
    }
    return false;
}

// From the kernel's record of the process's start (in clock ticks since
// boot), so that loading the libraries counts too.
long long msSinceProcessStart() {
    std::FILE* f = std::fopen("/proc/self/stat", "r");
    if (!f) return -1;
    char buf[1024];
    const size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    buf[n] = 0;
    const char* p = std::strrchr(buf, ')');
    unsigned long long started = 0;
    // Field 22 (starttime); the fields after the name start at field 3.
    for (int field = 3; p && field <= 22; ++field) {
        p = std::strchr(p + 1, ' ');
        if (p && field == 22) started = std::strtoull(p + 1, nullptr, 10);
    }
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const long hz = sysconf(_SC_CLK_TCK);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000 -
           static_cast<long long>(started * 1000 / static_cast<unsigned long long>(hz));
}

void Station::wantPromptData(const QObject* who, bool on) {
    if (on)
        promptWanted_.insert(who);
    else
        promptWanted_.remove(who);
    link_.setPrompt(!promptWanted_.isEmpty());
}

void Station::tick() {
    ++ticks_;
    if (tickStats_) {
        // Judged once start-up (window, simulator, 3-D shaders) is over.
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
    // A capture whose write failed (a full disk) ends at once, and says so.
    if (captureOn_ && capture_.writer.failed()) stopCapture();
    flightLog_.tick(link_.Link_OK || waiting_);
    // A short message a gathering port holds back is never older than a tick.
    link_.takePending();
    // Whether frames come is judged per tick: a clock read per frame would
    // cost more than the frame.
    if (rx_.framesAccepted != framesAtTick_) {
        framesAtTick_ = rx_.framesAccepted;
        lastFrame_.start();
        if (tickStats_ && !firstFramesSaid_) {
            // The refresh that shows the board's first values: the start-up
            // figure a user feels.
            firstFramesSaid_ = true;
            std::fprintf(stderr, "first live values: %lld ms after the process started\n", msSinceProcessStart());
        }
    }
    // Re-judged every half second from whether any chunk came.
    if (const auto good = linkCheck_.tick(rx_.LINK_STA)) linkAlive_ = *good;
    if (ticks_ % (1000 / kRefreshMs) == 0) {
        // Once a second: what the capture holds goes to disk, and a lost
        // adapter is looked for.
        if (capturing()) capture_.writer.flush();
        if (waiting_) tryReconnect();
    }
    emit refreshTick();
}

void Station::AddLog(const QString& text) {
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

void Station::drainLog() {
    std::deque<QString> lines;
    {
        QMutexLocker lock(&logMutex_);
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
    // The user's own press ends any wait for a lost adapter.
    waiting_ = false;
    if (link_.Link_OK) {
        link_.close();
        return true;
    }
    return link_.open(linkSettings_, error);
}

void Station::setMavlinkHandOff(bool on) {
    if (on == mavlinkHandOff_) return;
    mavlinkHandOff_ = on;
    if (on)
        rx_.subscribeChunks(&mavlink_);
    else
        rx_.unsubscribeChunks(&mavlink_);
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

void Station::SendCommand1(uint8_t command) { link_.LinkSend(buildCmd1(command)); }

void Station::SendCommand2(uint8_t command) { link_.LinkSend(buildCmd2(command)); }

bool Station::sendCommandSaid(const Bytes& frame, const QString& what) {
    if (!link_.Link_OK) {
        AddLog(QCoreApplication::translate("orq", "未发送%1：连接未打开").arg(what));
        return false;
    }
    if (!link_.LinkSend(frame)) return false;
    AddLog(QCoreApplication::translate("orq", "已发送%1").arg(what));
    return true;
}

void Station::enterBootloader(int waitMs, std::function<void(bool)> answered) {
    AddLog(QCoreApplication::translate("orq", text::kConnecting));
    if (!link_.Link_OK) {
        AddLog(QCoreApplication::translate("orq", "未连接飞控：连接未打开"));
        if (answered) answered(false);
        return;
    }
    // The bootloader acknowledges the enter frame with a CHECK frame.
    rx_.ack.Event_GetCheck.reset();
    const Bytes enter = buildIapEnter();
    for (int i = 0; i < 12; ++i) link_.LinkSend(enter);
    auto* watch = new QObject(this);
    auto since = std::make_shared<QElapsedTimer>();
    since->start();
    connect(this, &Station::refreshTick, watch, [this, watch, since, waitMs, answered] {
        const bool heard = rx_.ack.Event_GetCheck.isSet();
        if (!heard && since->elapsed() < waitMs) return;
        AddLog(heard ? QCoreApplication::translate("orq", "Bootloader已应答，可以写入固件")
                     : QCoreApplication::translate("orq", "Bootloader在%1秒内没有应答：请确认飞控已上电、链路正确，并重新连接").arg(waitMs / 1000.0));
        disconnect(this, &Station::refreshTick, watch, nullptr);
        watch->deleteLater();
        if (answered) answered(heard);
    });
}

void Station::clearBuffers() {
    rx_.RX_BYTE_CNT = 0;
    link_.TX_BYTE_CNT = 0;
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
        requestPage(address.mid(5));
        return;
    }
    QDesktopServices::openUrl(QUrl::fromUserInput(address));
}

bool Station::ExtractResAndRUN(const QString& resource, const QString& fileName, QString* error) {
    QFile in(documentResourcePath(resource));
    const QString path = dataPath(fileName);
    std::string why;
    if (!in.open(QIODevice::ReadOnly)) why = "cannot read " + resource.toStdString() + ": " + in.errorString().toStdString();
    if (!why.empty() || !replaceFile(path.toLocal8Bit().toStdString(), in.readAll().toStdString(), &why)) {
        if (error) *error = localizedError(why);
        return false;
    }
    // The opener starts the program and returns: the window is not held up.
    if (!openUrl_(QUrl::fromLocalFile(path))) {
        const QString said = QCoreApplication::translate("orq", "没有能打开 %1 的程序。文件已写到：%2")
                                 .arg(fileName, QDir::toNativeSeparators(path));
        AddLog(said);
        if (error) *error = said;
        return false;
    }
    return true;
}

float Station::nudgeTrim(bool pitch, float step) {
    float& trim = pitch ? rx_.rec.ANGLE_ZERO_PIT : rx_.rec.ANGLE_ZERO_ROL;
    trim += step;
    return trim;
}

void Station::setMavlinkOutSettings(const MavlinkOutSettings& s) {
    const bool changed = s.target != mavlinkOutSettings_.target || s.sysid != mavlinkOutSettings_.sysid;
    mavlinkOutSettings_ = s;
    mavlinkOutRefused_ = false;
    if (changed) mavlinkOut_.stop();
    applyMavlinkOut();
    emit mavlinkOutChanged();
}

void Station::applyMavlinkOut() {
    // Settings the bridge refused are said once, not at every link change.
    const bool want = mavlinkOutSettings_.enabled && link_.Link_OK && !mavlinkOutRefused_;
    if (want == mavlinkOut_.running()) return;
    if (want) {
        QString error;
        mavlinkOutRefused_ = !mavlinkOut_.start(mavlinkOutSettings_.target, mavlinkOutSettings_.sysid, &error);
        if (!mavlinkOutRefused_)
            AddLog(QCoreApplication::translate("orq", "MAVLink输出：飞控作为系统%1发往%2（本机UDP端口%3）")
                       .arg(mavlinkOutSettings_.sysid)
                       .arg(mavlinkOutSettings_.target)
                       .arg(mavlinkOut_.localPort()));
        else
            AddLog(error);
    } else {
        mavlinkOut_.stop();
    }
    emit mavlinkOutChanged();
}

bool Station::startPidWrite(std::function<PidValues()> values) {
    if (!link_.Link_OK) return false;
    // The user's own write comes first: a ground station's parameter write
    // under way is stopped (and answered with the old value).
    mavlinkOut_.stopWrite();
    // A confirmation left over from an earlier exchange says nothing of this one.
    rx_.ack.Event_GetCheck.reset();
    LinkManager& link = link_;
    pidWorker_.start([values = std::move(values), &link](const std::atomic<bool>& stop) { runPidWrite(link, values, stop); });
    return true;
}

bool Station::startUpload(std::shared_ptr<const FirmwareImage> image, const UploadOptions& opt,
                          std::function<void(int)> progress, std::function<void(UploadOutcome, Reason)> done) {
    if (!link_.Link_OK) return false;
    mavlinkOut_.stopWrite();
    rx_.ack.Event_GetCheck.reset();
    LinkManager& link = link_;
    uploadWorker_.start([image = std::move(image), opt, progress = std::move(progress), done = std::move(done),
                         &link](const std::atomic<bool>& stop) {
        Reason why;
        const UploadOutcome outcome = runFirmwareUpload(link, *image, opt, progress, stop, &why);
        done(outcome, why);
    });
    return true;
}

void Station::endUpload() { uploadWorker_.stopAndWait([] { QCoreApplication::processEvents(); }); }

void Station::stopWorkers() {
    pidWorker_.stopAndWait([] { QCoreApplication::processEvents(); });
    uploadWorker_.stopAndWait([] { QCoreApplication::processEvents(); });
}

bool Station::openRoutePlanner(QString* error) {
    if (!routePipe_) {
        routePipe_ = new PipeServer(kRoutePipe, this);
        // The route tool waits for its route to be taken before it says so.
        routePipe_->setAcknowledge(true);
        // The tool's data is acknowledged, one log line for each read.
        connect(routePipe_, &PipeServer::received, this, [this] { AddLog(QStringLiteral("getddata  dmz")); });
    }
    QString pipeError;
    if (!routePipe_->listening() && !routePipe_->listen(&pipeError)) AddLog(pipeError);
    return startTool(QString::fromLatin1(kRouteTool), {}, error);
}

bool Station::startCapture(QString* error) {
    if (capturing()) return true;
    const QDateTime now = QDateTime::currentDateTime();
    const QString stem = dataPath(now.toString(QStringLiteral("'capture-'yyyyMMdd-HHmmss")));
    std::string why;
    // Two captures in one second each get a file of their own.
    for (int n = 1;; ++n) {
        capturePath_ = stem + (n > 1 ? QStringLiteral("-%1").arg(n) : QString()) + QStringLiteral(".orqcap");
        bool exists = false;
        if (capture_.writer.open(capturePath_.toLocal8Bit().toStdString(), static_cast<uint64_t>(now.toMSecsSinceEpoch()) * 1000,
                                 &why, &exists))
            break;
        if (!exists || n >= 100) {
            *error = localizedError(why);
            return false;
        }
    }
    capture_.clock.start();
    captureOn_ = true;
    rx_.subscribeChunks(&capture_);
    AddLog(QCoreApplication::translate("orq", "开始录制：%1").arg(capturePath_));
    emit captureChanged(true);
    return true;
}

void Station::stopCapture() {
    if (!captureOn_) return;
    captureOn_ = false;
    rx_.unsubscribeChunks(&capture_);
    const quint64 bytes = capture_.writer.bytesWritten();
    // A write that failed ended the file already; what was written before
    // it stays.
    if (capture_.writer.close() && !capture_.writer.failed())
        AddLog(QCoreApplication::translate("orq", "录制结束：%1（%2 字节）").arg(capturePath_).arg(bytes));
    else
        AddLog(QCoreApplication::translate("orq", "录制已停止：%1；此前录下的 %2 字节保留在文件中")
                   .arg(localizedError(capture_.writer.error()))
                   .arg(bytes));
    emit captureChanged(false);
}

void Station::setAutoReconnect(bool on) {
    autoReconnect_ = on;
    if (!on) waiting_ = false;
}

void Station::onLinkState(bool open) {
    if (!open) return;
    waiting_ = false;
    // Who the adapter is, while it is still there to ask.
    const LinkSettings& s = link_.openedSettings();
    // A replay plays what is recorded already.
    flightLog_.linkOpened(s.kind, link_.linkEndpoint(), link_.Link_Model != T_Link_Model::REPLAY);
    openedPort_ = identityOfPath(s.port);
    if (s.kind == QLatin1String("COM")) {
        const QString path = QFileInfo(s.port).canonicalFilePath();
        for (const PortIdentity& p : enumeratePorts())
            if (p.path == s.port || (!path.isEmpty() && p.path == path)) openedPort_ = p;
        // A link (a pseudo-terminal's) keeps the name the user gave; whether
        // that name is one for good is judged now, while it is there.
        if (!openedPort_.usb) openedPort_.path = s.port;
        openedStable_ = openedPort_.usb || isStableName(s.port);
    }
}

void Station::onDeviceLost() {
    // An exchange under way was meant for the board that went: whatever
    // comes back (another board, under the same name) never gets the rest.
    if (pidWorker_.running() || uploadWorker_.running()) {
        pidWorker_.requestStop();
        uploadWorker_.requestStop();
        AddLog(QCoreApplication::translate("orq", "连接已断开，正在进行的PID写入或固件升级已停止，重新连接后不会继续"));
    }
    if (!autoReconnect_) return;
    const LinkSettings& s = link_.openedSettings();
    if (s.kind != QLatin1String("COM") && s.kind != QLatin1String("USB_HID")) return;
    if (s.kind == QLatin1String("COM") && !openedPort_.usb && !openedStable_) {
        // A bare /dev/pts/N or /dev/ttyS0 may be another program's or
        // another board's by the time a device of that name appears.
        AddLog(QCoreApplication::translate("orq", "与 %1 的连接已断开：这个名字不固定地指向同一设备，不自动重连").arg(s.port));
        return;
    }
    lostSettings_ = s;
    lostPort_ = openedPort_;
    waiting_ = true;
    lostAt_.start();
    const QString what = s.kind == QLatin1String("COM") ? s.port : QStringLiteral("USB HID %1:%2").arg(s.hidVid, s.hidPid);
    AddLog(QCoreApplication::translate("orq", "与 %1 的连接已断开：60秒内重新插入将自动重连").arg(what));
}

void Station::tryReconnect() {
    if (lostAt_.elapsed() > reconnectWindowMs) {
        waiting_ = false;
        AddLog(QCoreApplication::translate("orq", "设备60秒内没有回来，不再等待重连"));
        return;
    }
    LinkSettings s = lostSettings_;
    if (s.kind == QLatin1String("COM")) {
        std::vector<PortIdentity> now = enumeratePorts();
        // A port the system does not list (a pseudo-terminal's link) is
        // known by its path, while that path is the stable name it was.
        if (!lostPort_.usb && isStableName(lostPort_.path) && QFileInfo::exists(lostPort_.path))
            now.push_back(identityOfPath(lostPort_.path));
        const PortIdentity* back = findReturned(lostPort_, now);
        if (!back) return;
        s.port = back->path;
    } else {
        bool found = false;
        for (const HidDeviceInfo& d : enumerateHid()) {
            // The settings hold VID and PID as the identification wrote them.
            const HidIdentity id = IdentifyHidDevice(d.vendorId, d.productId);
            if (id.vid == s.hidVid && id.pid == s.hidPid) {
                s.hidPath = d.path;
                found = true;
                break;
            }
        }
        if (!found) return;
    }
    QString error;
    link_.open(s, &error);
    if (!link_.Link_OK) return;  // tried again next second
    waiting_ = false;
    linkSettings_ = s;
    emit linkSettingsChanged();
    AddLog(QCoreApplication::translate("orq", "已重新连接：%1").arg(s.kind == QLatin1String("COM") ? s.port : s.hidVid + QLatin1Char(':') + s.hidPid));
}

}  // namespace orq
