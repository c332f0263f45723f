/*
 * Shows the waveform chart fed by decoded frames. A WaveFeed subscribed to the station writes
 * points into the chart model that the WaveView draws, in the mode held in feed.mode. The three
 * tool-row buttons set that mode through setMode, which also swaps the curve titles and, through
 * showMode, marks the active button. Settings come from the flight wave file at construction,
 * their zoom factors are copied into the feed, and saveSettings writes them back. The follow step
 * runs on the station's refresh tick only while a mode is on.
 */
#include "flight_wave_page.h"

#include <QCoreApplication>
#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "frames.h"
#include "ini_file.h"
#include "settings_files.h"
#include "station.h"
#include "wave_view.h"

namespace orq {

ORQ_PAGE_ROW(wave_fc) = {QT_TRANSLATE_NOOP("orq", "飞控波形"), QT_TRANSLATE_NOOP("orq", "数据波形"), "TabSheet_wave_fast", "HELP_WAVE", 30,
                         makePage<FlightWavePage>};

namespace {
const QString kSettingsFile = QString::fromLatin1(wave_set::kFlightFile);
}

// feed is built from the station's record and a pointer to chart; chart is declared before feed,
// so it already exists when feed is constructed.
FlightWavePage::FlightWavePage(Station& st, QWidget* parent) : Page(st, parent), feed(st.record(), &chart) {
    setObjectName(QStringLiteral("TForm_wave"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    view = new WaveView(chart, false, this);
    connect(view, &WaveView::said, &st, &Station::AddLog);
    v->addWidget(view);
    auto button = [&](const QString& caption) {
        auto* b = new QPushButton(caption, view);
        view->toolRow->addWidget(b);
        return b;
    };
    flightButton = button(QCoreApplication::translate("orq", "飞控数据"));
    userButton = button(QCoreApplication::translate("orq", "用户数据"));
    offButton = button(QCoreApplication::translate("orq", "关"));
    connect(flightButton, &QPushButton::clicked, this, [this] { setMode(WaveMode::Flight); });
    connect(userButton, &QPushButton::clicked, this, [this] { setMode(WaveMode::User); });
    connect(offButton, &QPushButton::clicked, this, [this] { setMode(WaveMode::Off); });

    IniFile ini;
    st.loadSettingsFile(ini, kSettingsFile);
    view->settings.load(ini, true, false);
    view->applySettings();
    // The feed keeps its own copy of each curve's zoom, refreshed here and again on every
    // settingsApplied.
    for (int i = 0; i < WaveFeed::kCurves; ++i) feed.WAVE_ZOOM[i] = view->settings.zoom[i];
    // Samples read from a chart file are followed by the new ones.
    connect(view, &WaveView::chartRead, this, [this] { feed.WAVE_XCNT = chart.xcount(); });
    connect(view, &WaveView::settingsApplied, this, [this] {
        for (int i = 0; i < WaveFeed::kCurves; ++i) feed.WAVE_ZOOM[i] = view->settings.zoom[i];
    });
    QStringList titles;
    for (int i = 0; i < WaveFeed::kCurves; ++i) titles << QString::fromLatin1(waveCurveTitle(i));
    view->setTitles(titles);
    showMode();

    st.subscribe(&feed);
    // The follow step runs with the status refresh, only while a mode is on.
    connect(&st, &Station::refreshTick, this, [this] {
        if (feed.mode != WaveMode::Off) view->followStep();
    });
    connect(&st, &Station::cleared, this, [this] {
        feed.clear();
        view->clear();
    });
}

// The station holds a pointer to feed from subscribe, so the feed is unsubscribed before the page
// and its feed are destroyed.
FlightWavePage::~FlightWavePage() { station().unsubscribe(&feed); }

void FlightWavePage::setMode(WaveMode mode) {
    // Switching neither clears the curves nor restarts the count; choosing
    // a mode (again) shows the newest data and follows it.
    feed.mode = mode;
    if (mode != WaveMode::Off) view->resumeFollowing();
    if (mode == WaveMode::Flight) {
        QStringList titles;
        for (int i = 0; i < WaveFeed::kCurves; ++i) titles << QString::fromLatin1(waveCurveTitle(i));
        view->setTitles(titles);
    } else if (mode == WaveMode::User) {
        QStringList titles;
        for (int i = 0; i < WaveFeed::kCurves; ++i) titles << QStringLiteral("Series%1").arg(i + 1);
        view->setTitles(titles);
    }
    showMode();
}

bool FlightWavePage::startOption(const QString& name, const QString& value) {
    if (name != QLatin1String("wave")) return false;
    // Any value other than fc, an empty one included, selects user mode.
    setMode(value == QLatin1String("fc") ? WaveMode::Flight : WaveMode::User);
    return true;
}

void FlightWavePage::showMode() {
    const QString highlight = QApplication::palette().color(QPalette::Highlight).name();
    const QString on = QStringLiteral("background-color: %1; color: white;");
    flightButton->setStyleSheet(feed.mode == WaveMode::Flight ? on.arg(highlight) : QString());
    userButton->setStyleSheet(feed.mode == WaveMode::User ? on.arg(highlight) : QString());
    // Off is marked in fuchsia rather than the palette's highlight colour, and each button not
    // matching the mode gets an empty style sheet back.
    offButton->setStyleSheet(feed.mode == WaveMode::Off ? on.arg(QStringLiteral("fuchsia")) : QString());
}

void FlightWavePage::saveSettings() {
    // The zoom is undone first: the page width stored is the page's own.
    view->undoZoom();
    view->settings.pagenum = static_cast<int>(view->paging.pagenum);
    IniFile ini;
    // The file's current contents are loaded first, so what settings.save writes goes into them
    // before the whole file is written back.
    station().loadSettingsFile(ini, kSettingsFile);
    view->settings.save(ini, false);
    station().saveSettingsFile(ini, kSettingsFile);
}

}  // namespace orq
