/*
 * Samples up to twenty chosen record channels on the page's own precise timer and plots them into
 * a chart model shown by a WaveView. The constructor builds a grid of channel selectors over the
 * chart and restores the interval, the view settings and each selector's channel from the timed
 * wave file. It then wires the timer to sample and the station's refresh tick to followStep.
 * sample adds one point per chosen curve at the current sample count and may page ahead,
 * followStep redraws when paging moved or points arrived, and startStop switches sampling by
 * running or stopping the timer. saveSettings stores the interval and the channel names back.
 */
#include "timed_wave_page.h"

#include <QCoreApplication>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

#include "ini_file.h"
#include "settings_files.h"
#include "record_channels.h"
#include "station.h"
#include "wave_view.h"

namespace orq {

ORQ_PAGE_ROW(wave_timed) = {QT_TRANSLATE_NOOP("orq", "定时波形"), QT_TRANSLATE_NOOP("orq", "数据波形"), "TabSheet_wave_time", "HELP_WAVE3", 40,
                            makePage<TimedWavePage>};

namespace {
const QString kSettingsFile = QString::fromLatin1(wave_set::kTimedFile);
}

TimedWavePage::TimedWavePage(Station& st, QWidget* parent) : Page(st, parent) {
    setObjectName(QStringLiteral("TForm_wave3"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    view = new WaveView(chart, true, this);
    connect(view, &WaveView::said, &st, &Station::AddLog);
    selectorPanel_ = new QWidget(view);
    selectorPanel_->setObjectName(QStringLiteral("selectors"));
    selectorPanel_->setAutoFillBackground(true);
    selectorPanel_->setStyleSheet(QStringLiteral("QComboBox { min-width: 40px; }"));
    auto* grid = new QGridLayout(selectorPanel_);
    grid->setContentsMargins(4, 2, 4, 2);
    for (int i = 0; i < kCurves; ++i) {
        auto* number = new QLabel(QString::number(i + 1), selectorPanel_);
        selector[i] = new QComboBox(selectorPanel_);
        selector[i]->setObjectName(QStringLiteral("cbb_wave_%1").arg(i + 1));
        // The selectors offer only the first kTimedChannels channels, and index 0 means no curve:
        // sample and showTitles skip it.
        for (int item = 0; item < kTimedChannels; ++item) selector[i]->addItem(QString::fromLatin1(channelName(item)));
        selector[i]->setCurrentIndex(0);  // "Null"
        selector[i]->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        selector[i]->setMinimumContentsLength(6);
        // A channel chosen is a curve shown: its legend box goes on with it.
        connect(selector[i], &QComboBox::currentIndexChanged, this, [this, i](int item) {
            // Choosing no curve leaves the legend box as it is; only a real channel turns it on.
            if (item > 0) view->legendBox[i]->setChecked(true);
            showTitles();
        });
        // Ten selectors go to a row, each after its number label: curve 13 (i = 12) lands in row
        // 1, with its label in column 4 and its box in column 5.
        grid->addWidget(number, (i / 10), (i % 10) * 2);
        grid->addWidget(selector[i], (i / 10), (i % 10) * 2 + 1);
    }
    view->topRow->addWidget(selectorPanel_, 1);
    v->addWidget(view);

    startButton = new QPushButton(QCoreApplication::translate("orq", "开始"), view);
    startButton->setObjectName(QStringLiteral("RzButton_begin"));
    startButton->setToolTip(QCoreApplication::translate("orq", "点击切换波形绘制开关"));
    view->toolRow->addWidget(startButton);
    view->toolRow->addWidget(new QLabel(QCoreApplication::translate("orq", "刷新间隔/ms"), view));
    interval = new QSpinBox(view);
    interval->setObjectName(QStringLiteral("nbe_time"));
    interval->setRange(1, 100000);
    view->toolRow->addWidget(interval);
    connect(startButton, &QPushButton::clicked, this, &TimedWavePage::startStop);

    // The selectors stand on the chart's background.
    connect(view, &WaveView::backgroundChanged, this, [this](const QColor& c) {
        // The colour goes into both the palette and the style sheet; the new style sheet repeats
        // the combo box width rule because it replaces the one set above.
        QPalette p = selectorPanel_->palette();
        p.setColor(QPalette::Window, c);
        selectorPanel_->setPalette(p);
        selectorPanel_->setStyleSheet(
            QStringLiteral("QWidget#selectors { background-color: %1; } QComboBox { min-width: 40px; }").arg(c.name()));
    });
    IniFile ini;
    st.loadSettingsFile(ini, kSettingsFile);
    view->settings.load(ini, false, true);
    view->applySettings();
    interval->setValue(view->settings.drawTime);
    for (int i = 0; i < kCurves; ++i) {
        // findText gives -1 for a name not in the list, and max turns that into index 0, no curve.
        const int item = selector[i]->findText(QString::fromStdString(readSettingText(ini, wave_set::kChannel, i)));
        const QSignalBlocker quiet(selector[i]);  // the stored visibility stands as it was saved
        selector[i]->setCurrentIndex(std::max(item, 0));
    }
    // Signals were blocked while the selectors were set, so the titles are set once here.
    showTitles();

    tim1.setTimerType(Qt::PreciseTimer);
    connect(&tim1, &QTimer::timeout, this, &TimedWavePage::sample);
    connect(&st, &Station::refreshTick, this, &TimedWavePage::followStep);
    connect(&st, &Station::cleared, this, [this] { view->clear(); });
}

void TimedWavePage::showTitles() {
    // The legend names what each curve samples.
    QStringList titles;
    for (int i = 0; i < kCurves; ++i)
        titles << (selector[i]->currentIndex() > 0 ? selector[i]->currentText() : QStringLiteral("Series%1").arg(i + 1));
    view->setTitles(titles);
}

bool TimedWavePage::startOption(const QString& name, const QString& value) {
    if (name != QLatin1String("timed")) return false;
    const QStringList channels = value.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (int i = 0; i < channels.size() && i < kCurves; ++i) {
        // A name that matches no item leaves that selector as it was, but its legend box is still
        // checked.
        selector[i]->setCurrentText(channels[i]);
        view->legendBox[i]->setChecked(true);
    }
    // If sampling is already running, the timer keeps its interval; otherwise sampling starts as
    // if start were clicked.
    if (!sampling()) startStop();
    return true;
}

void TimedWavePage::startStop() {
    if (!tim1.isActive()) {
        startButton->setText(QCoreApplication::translate("orq", "暂停"));
        startButton->setStyleSheet(
            QStringLiteral("background-color: %1; color: white;").arg(QApplication::palette().color(QPalette::Highlight).name()));
        // The interval is taken now; a change while sampling waits for the next start.
        tim1.start(interval->value());
        station().wantPromptData(this, true);
    } else {
        startButton->setText(QCoreApplication::translate("orq", "开始"));
        startButton->setStyleSheet(QStringLiteral("background-color: #ff8000; color: black;"));
        tim1.stop();
        station().wantPromptData(this, false);
        // Paused, the chart shows every point sampled.
        drawnCount_ = chart.xcount();
        view->pagingChanged();
    }
}

void TimedWavePage::sample() {
    const FlightRecord& rec = station().record();
    // Every chosen channel at the same x; the counter moves on once.
    const int64_t x = chart.xcount();
    for (int i = 0; i < kCurves; ++i) {
        const int item = selector[i]->currentIndex();
        if (item <= 0) continue;  // "Null"
        // The curve's scale factor applies here as on the other waveform.
        const double v = channelValue(item, rec, station().opticalFlow()) * static_cast<double>(chart.settings.zoom[i]);
        chart.plot(i, x, static_cast<float>(v));
    }
    // Short intervals page a whole page ahead here, not in the follow step.
    const double before = chart.paging.axisMax;
    // timedTick gets the count after this tick's points, together with the interval; a redraw is
    // asked for only when it moved axisMax.
    chart.paging.timedTick(chart.xcount(), interval->value());
    if (chart.paging.axisMax != before) view->pagingChanged();
}

void TimedWavePage::followStep() {
    // Nothing is drawn here while paused, since the pause branch of startStop has already drawn
    // every point.
    if (!tim1.isActive()) return;
    const double before = chart.paging.axisMax;
    const bool repaint = chart.paging.timedFollowStep(chart.xcount(), interval->value());
    // Points sampled since the last tick are drawn at this one, whatever
    // the interval (a short one pages ahead in the sampler alone).
    const bool added = chart.xcount() != drawnCount_;
    if (repaint || added || chart.paging.axisMax != before) {
        // Recording the count here keeps the next tick from redrawing unless more points arrive.
        drawnCount_ = chart.xcount();
        view->pagingChanged();
    }
}

void TimedWavePage::saveSettings() {
    // Undoing the zoom first makes the stored page number and page width those of the unzoomed
    // view.
    view->undoZoom();
    view->settings.pagenum = static_cast<int>(view->paging.pagenum);
    view->settings.drawTime = interval->value();
    IniFile ini;
    station().loadSettingsFile(ini, kSettingsFile);
    view->settings.save(ini, true);
    // Each curve's selector text is stored, the name of channel 0 for an unused curve, and the
    // constructor maps it back through findText.
    for (int i = 0; i < kCurves; ++i) writeSettingText(ini, wave_set::kChannel, i, selector[i]->currentText().toStdString());
    station().saveSettingsFile(ini, kSettingsFile);
}

}  // namespace orq
