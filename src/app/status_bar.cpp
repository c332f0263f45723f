/*
 * Builds the bottom bar in two rows: a replay row, hidden while there is no replay, above the main
 * row of buttons, glyphs and labels. Buttons call straight into the Station and then redraw the
 * part they changed; the station's link-state, capture, MAVLink-output and GPS signals redraw
 * their parts, and refreshTick(), driven by the station's 50 ms timer, repaints counters, glyphs,
 * the capture size and the replay row. Several widgets are given room for their widest text so
 * changing captions do not shift the row. The replay slider is moved by the refresh with its
 * signals blocked, so only the user's moves seek.
 */
#include "status_bar.h"

#include <QCoreApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "number_text.h"
#include "station.h"
#include "widgets.h"

namespace orq {

namespace {

// The bar's labels show the record's carriage returns as line breaks.
QString displayText(QString s) { return s.replace(QLatin1Char('\r'), QLatin1Char('\n')); }

// Below 1 MiB the size is shown in KB with one decimal: 512000 bytes gives "500.0 KB", 3145728
// gives "3.0 MB".
QString recordedSizeText(quint64 bytes) {
    if (bytes < 1024 * 1024) return QStringLiteral("%1 KB").arg(bytes / 1024.0, 0, 'f', 1);
    return QStringLiteral("%1 MB").arg(bytes / (1024.0 * 1024.0), 0, 'f', 1);
}

// Microseconds become minutes and seconds, each padded to two digits: 125000000 us is 125 s,
// giving "02:05"; minutes above 99 simply widen.
QString clockText(qint64 us) {
    const qint64 s = us / 1000000;
    return QStringLiteral("%1:%2").arg(s / 60, 2, 10, QLatin1Char('0')).arg(s % 60, 2, 10, QLatin1Char('0'));
}

// The slider runs from 0 to 1000, so each step is a thousandth of the replay's length.
constexpr int kSliderSteps = 1000;

}  // namespace

QString StatusBar::voltageCaption(float volts) { return numberText(static_cast<double>(volts), 2) + QStringLiteral("V"); }

StatusBar::StatusBar(Station& st, QWidget* parent) : QWidget(parent), station_(st) {
    setObjectName(QStringLiteral("RzStatusBar_bottom"));
    // While a replay plays its controls take a row of their own above the
    // bar, the slider as wide as the window.
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(6, 2, 6, 2);
    rows->setSpacing(2);
    // Added before the main row, so the replay controls sit above it.
    replayBar = new QWidget(this);
    replayBar->setObjectName(QStringLiteral("replay_bar"));
    rows->addWidget(replayBar);
    auto* h = new QHBoxLayout;
    h->setSpacing(10);
    rows->addLayout(h);
    routeButton = new QPushButton(QCoreApplication::translate("orq", "航线规划"), this);
    routeButton->setObjectName(QStringLiteral("btn_groundcontrol"));
    routeButton->setToolTip(QCoreApplication::translate("orq", "打开航线规划工具 orq-gc"));
    connect(routeButton, &QPushButton::clicked, this, [this] {
        QString error;
        // A failed start is both logged and shown; a pipe that cannot be served is only in the
        // log, from openRoutePlanner itself.
        if (!station_.openRoutePlanner(&error)) {
            station_.AddLog(error);
            QMessageBox::warning(this, QCoreApplication::translate("orq", "航线规划"), error);
        }
    });
    h->addWidget(routeButton);
    // The log panel's hot spot: collapses and expands the panel on the left.
    logToggle = new QToolButton(this);
    logToggle->setObjectName(QStringLiteral("btn_log"));
    logToggle->setText(QCoreApplication::translate("orq", "日志"));
    logToggle->setToolTip(QCoreApplication::translate("orq", "展开/收起日志面板"));
    connect(logToggle, &QToolButton::clicked, this, &StatusBar::logToggleRequested);
    h->addWidget(logToggle);
    armed = new GlyphLabel(QCoreApplication::translate("orq", "锁定"), GlyphLabel::Locked, this);
    armed->setObjectName(QStringLiteral("RzGlyphStatus_armed"));
    voltage = new GlyphLabel(QStringLiteral("0.0V"), GlyphLabel::Plain, this);
    voltage->setObjectName(QStringLiteral("RzGlyphStatus_votage"));
    h->addWidget(armed);
    h->addWidget(voltage);
    h->addWidget(new QLabel(QStringLiteral("GPS"), this));
    gps = new QLabel(QStringLiteral("STA:\nSvNo:10"), this);
    gps->setObjectName(QStringLiteral("RzLabel_sta_gps"));
    holdSize(gps, {QStringLiteral("STA:9\nSVN:99"), QStringLiteral("STA:\nSvNo:10")});
    h->addWidget(gps);
    h->addStretch(1);
    clearButton = new QPushButton(QCoreApplication::translate("orq", "清除缓存"), this);
    clearButton->setObjectName(QStringLiteral("btn_clear"));
    connect(clearButton, &QPushButton::clicked, this, [this] { station_.clearBuffers(); });
    h->addWidget(clearButton);
    dataError = new GlyphLabel(QCoreApplication::translate("orq", "误码"), GlyphLabel::DataError, this);
    dataError->setObjectName(QStringLiteral("RzGlyphStatus_dataerror"));
    h->addWidget(dataError);
    traffic = new CounterLines(QStringLiteral("RX:0\nTX:0"), QStringLiteral("RX:99999999999\nTX:99999999999"), this);
    traffic->setObjectName(QStringLiteral("RzLabel_rxtx"));
    h->addWidget(traffic);
    recordButton = new QPushButton(QCoreApplication::translate("orq", "录制"), this);
    recordButton->setObjectName(QStringLiteral("btn_record"));
    recordButton->setCheckable(true);
    recordButton->setToolTip(QCoreApplication::translate("orq", "把收到的每一块数据连同到达时间录制到工作文件夹，可用“回放”再次播放"));
    connect(recordButton, &QPushButton::clicked, this, [this] { onRecordButton(); });
    // Starting or stopping a recording moves nothing on the bar: the button
    // is as wide as its wider caption, and the size label keeps its room
    // while hidden.
    recordButton->ensurePolished();
    for (const QString& caption : {QCoreApplication::translate("orq", "停止录制"), QCoreApplication::translate("orq", "录制")}) {
        recordButton->setText(caption);
        recordButton->setMinimumWidth(std::max(recordButton->minimumWidth(), recordButton->sizeHint().width()));
    }
    h->addWidget(recordButton);
    recordState = new QLabel(this);
    recordState->setObjectName(QStringLiteral("lbl_record"));
    holdSize(recordState, {QCoreApplication::translate("orq", "录制中\n%1").arg(QStringLiteral("99999.9 MB"))});
    QSizePolicy keep = recordState->sizePolicy();
    // Keeps the label's space in the layout while it is hidden, so starting a recording moves
    // nothing.
    keep.setRetainSizeWhenHidden(true);
    recordState->setSizePolicy(keep);
    recordState->setVisible(false);
    h->addWidget(recordState);
    // Shown only while the MAVLink output is switched on: a bar that does
    // not use it keeps its room.
    mavlinkState = new QLabel(this);
    mavlinkState->setObjectName(QStringLiteral("lbl_mavlink_out"));
    mavlinkState->setVisible(false);
    h->addWidget(mavlinkState);

    auto* rh = new QHBoxLayout(replayBar);
    rh->setContentsMargins(0, 0, 0, 0);
    rh->addWidget(new QLabel(QCoreApplication::translate("orq", "回放"), replayBar));
    replayPause = new QPushButton(QCoreApplication::translate("orq", "暂停"), replayBar);
    replayPause->setObjectName(QStringLiteral("btn_replay_pause"));
    connect(replayPause, &QPushButton::clicked, this, [this] {
        if (ReplayTransport* r = station_.replay()) {
            // A replay that ran out starts again from the beginning.
            if (r->atEnd()) r->seek(0);
            else r->setPaused(!r->paused());
        }
        showReplay();
    });
    rh->addWidget(replayPause);
    replaySlider = new QSlider(Qt::Horizontal, replayBar);
    replaySlider->setObjectName(QStringLiteral("sld_replay"));
    replaySlider->setRange(0, kSliderSteps);
    replaySlider->setMinimumWidth(160);
    // Plays on from where the handle is let go, or where a click or a key
    // puts it; the refresh moves it without a signal.
    auto seekToSlider = [this] {
        // The slider value becomes a fraction of the length: 250 seeks to 0.25.
        if (ReplayTransport* r = station_.replay()) r->seek(static_cast<double>(replaySlider->value()) / kSliderSteps);
        showReplay();
    };
    connect(replaySlider, &QSlider::sliderReleased, this, seekToSlider);
    // While the handle is held, value changes are ignored and sliderReleased seeks once; clicks
    // and keys change the value without the handle down, so they seek at once.
    connect(replaySlider, &QSlider::valueChanged, this, [this, seekToSlider] {
        if (!replaySlider->isSliderDown()) seekToSlider();
    });
    rh->addWidget(replaySlider, 1);
    replayTime = new QLabel(QStringLiteral("00:00/00:00"), replayBar);
    replayTime->setObjectName(QStringLiteral("lbl_replay_time"));
    holdSize(replayTime, {QStringLiteral("9999:59/9999:59")});
    rh->addWidget(replayTime);
    replaySpeed = new QComboBox(replayBar);
    replaySpeed->setObjectName(QStringLiteral("cbb_replay_live_speed"));
    replaySpeed->addItems(ReplayTransport::speedNames());
    // activated fires only on a user choice, not on the setCurrentIndex in showReplay, so the
    // refresh never resets the speed.
    connect(replaySpeed, &QComboBox::activated, this, [this](int i) {
        if (ReplayTransport* r = station_.replay()) r->setSpeed(i);
        showReplay();
    });
    rh->addWidget(replaySpeed);
    replayBar->setVisible(false);

    linkState = new GlyphLabel(QCoreApplication::translate("orq", "链接状态"), GlyphLabel::LinkBad, this);
    linkState->setObjectName(QStringLiteral("RzGlyphStatus_sta_link"));
    linkState->setToolTip(QCoreApplication::translate("orq", "1秒钟内有数据被接收到则判断为链接正常"));
    h->addWidget(linkState);
    linkType = new QLabel(QStringLiteral("COM:#\nBAUD:#"), this);
    linkType->setObjectName(QStringLiteral("RzLabel_linktype"));
    linkType->setMinimumWidth(120);
    h->addWidget(linkType);
    linkButton = new QPushButton(QCoreApplication::translate("orq", "打开连接"), this);
    linkButton->setObjectName(QStringLiteral("btn_link"));
    connect(linkButton, &QPushButton::clicked, this, [this] { onLinkButton(); });
    h->addWidget(linkButton);
    helpButton = new QToolButton(this);
    helpButton->setObjectName(QStringLiteral("RzToolButton_help"));
    helpButton->setText(QStringLiteral("?"));
    helpButton->setToolTip(QCoreApplication::translate("orq", "帮助提示"));
    connect(helpButton, &QToolButton::clicked, this, &StatusBar::helpRequested);
    h->addWidget(helpButton);

    // The bar repaints from the station's refresh timer rather than a timer of its own.
    connect(&st, &Station::refreshTick, this, &StatusBar::refreshTick);
    connect(&st, &Station::linkStateChanged, this, [this] { showLinkState(); });
    connect(&st, &Station::captureChanged, this, [this] { showCapture(); });
    connect(&st, &Station::mavlinkOutChanged, this, [this] { showMavlinkOut(); });
    // The status page's text goes through displayText, so carriage returns become line breaks.
    connect(&st, &Station::gpsStatusChanged, this, [this](const QString& t) { gps->setText(displayText(t)); });
}

void StatusBar::onLinkButton() {
    QString error;
    // On failure the error is shown in a critical box and the method returns before the redraw
    // below.
    if (!station_.toggleLink(&error)) {
        QMessageBox::critical(window(), QCoreApplication::translate("orq", "ORQzu地面站"), error);
        return;
    }
    // The button always reports the state it leaves, a failed open included.
    showLinkState();
}

void StatusBar::showLinkState() {
    const bool open = station_.linkOpen();
    linkButton->setText(open ? QCoreApplication::translate("orq", "断开连接") : QCoreApplication::translate("orq", "打开连接"));
    // The linkOpen property is for style sheet selectors; unpolish and polish make the style read
    // it again, since a property change alone does not restyle the button.
    linkButton->setProperty("linkOpen", open);
    linkButton->style()->unpolish(linkButton);
    linkButton->style()->polish(linkButton);
    linkType->setText(displayText(station_.linkTypeLabel()));
    showReplay();
}

void StatusBar::onRecordButton() {
    QString error;
    if (station_.capturing())
        station_.stopCapture();
    else if (!station_.startCapture(&error))
        QMessageBox::warning(window(), QCoreApplication::translate("orq", "录制"), QCoreApplication::translate("orq", "录制文件无法创建：%1").arg(error));
    showCapture();
}

void StatusBar::showCapture() {
    const bool on = station_.capturing();
    recordButton->setChecked(on);
    recordButton->setText(on ? QCoreApplication::translate("orq", "停止录制") : QCoreApplication::translate("orq", "录制"));
    recordState->setVisible(on);
    // The size text is refreshed only while recording, and setTextIfChanged is given the new text
    // each time.
    if (on) setTextIfChanged(recordState, QCoreApplication::translate("orq", "录制中\n%1").arg(recordedSizeText(station_.captureBytes())));
}

void StatusBar::showMavlinkOut() {
    const bool on = station_.mavlinkOutSettings().enabled;
    mavlinkState->setVisible(on);
    // With the output off the label is hidden and its text left as it was.
    if (!on) return;
    mavlinkState->setText(QStringLiteral("MAVLink\n") +
                          (station_.mavlinkOutRunning()
                               ? QCoreApplication::translate("orq", "地面站 %1").arg(station_.mavlinkGroundStations())
                               : QCoreApplication::translate("orq", "等待连接")));
    mavlinkState->setToolTip(QCoreApplication::translate("orq", "MAVLink输出已打开，发往%1；最近5秒听到%2个地面站")
                                 .arg(station_.mavlinkOutSettings().target)
                                 .arg(station_.mavlinkGroundStations()));
}

void StatusBar::showReplay() {
    ReplayTransport* r = station_.replay();
    replayBar->setVisible(r != nullptr);
    if (!r) return;
    // Three captions: replay again at the end, continue while paused, pause while playing.
    setTextIfChanged(replayPause, r->atEnd() ? QCoreApplication::translate("orq", "重播") : r->paused() ? QCoreApplication::translate("orq", "继续") : QCoreApplication::translate("orq", "暂停"));
    const qint64 length = r->durationUs();
    // Left alone while the user holds the handle, so the refresh does not pull it back mid-drag.
    if (!replaySlider->isSliderDown()) {
        const QSignalBlocker quiet(replaySlider);
        // Position over length, scaled to the slider: 30 s of 120 s gives 250; a zero length gives
        // 0 instead of dividing by zero.
        replaySlider->setValue(length > 0 ? static_cast<int>(static_cast<double>(r->positionUs()) / length * kSliderSteps) : 0);
    }
    setTextIfChanged(replayTime, clockText(r->positionUs()) + QLatin1Char('/') + clockText(length));
    // Set only when it differs, so a list the user has open is not reset every tick.
    if (replaySpeed->currentIndex() != r->speed()) replaySpeed->setCurrentIndex(r->speed());
    // The link-type label is kept up to date while a replay plays.
    setTextIfChanged(linkType, displayText(station_.linkTypeLabel()));
}

void StatusBar::refreshTick() {
    const FlightRecord& rec = station_.record();
    linkState->setImage(station_.linkAlive() ? GlyphLabel::LinkGood : GlyphLabel::LinkBad);
    dataError->setImage(rec.DATA_ERROR ? GlyphLabel::DataError : GlyphLabel::DataOk);
    traffic->setText(QStringLiteral("RX:%1\nTX:%2").arg(station_.rxBytes()).arg(station_.txBytes()));
    // The armed state and the voltage of a board that went quiet are not
    // shown as if they were live.
    const bool fresh = station_.recordFresh();
    armed->setDimmed(!fresh);
    voltage->setDimmed(!fresh);
    armed->setImage(rec.FLY_ARMED ? GlyphLabel::Armed : GlyphLabel::Locked);
    armed->setCaption(rec.FLY_ARMED ? QCoreApplication::translate("orq", "解锁") : QCoreApplication::translate("orq", "锁定"));
    voltage->setCaption(voltageCaption(rec.PLANE_VOTAGE));
    // The recording size grows between button presses, so it is redrawn every tick while
    // capturing.
    if (station_.capturing()) showCapture();
    // Also runs while the bar is still visible after the replay is gone, so that tick hides it.
    if (replayBar->isVisible() || station_.replay()) showReplay();
}

}  // namespace orq
