// "定时波形": samples chosen fields of the flight data record on a timer of
// its own and plots them, curve by curve, against a sample counter.
#pragma once

#include <QTimer>

#include "chart_model.h"
#include "page.h"

class QComboBox;
class QPushButton;
class QSpinBox;

namespace orq {

class WaveView;

class TimedWavePage : public Page {
    Q_OBJECT
public:
    static constexpr int kCurves = 20;
    explicit TimedWavePage(Station& station, QWidget* parent = nullptr);

    // "开始" / "暂停".
    void startStop();
    bool sampling() const { return tim1.isActive(); }
    // One sampling tick.
    void sample();
    // The follow step, with the status refresh.
    void followStep();
    void saveSettings() override;
    // --timed CHANNEL,...: those channels on the first curves, sampling.
    bool startOption(const QString& name, const QString& value) override;

    ChartModel chart;
    WaveView* view = nullptr;
    QComboBox* selector[kCurves] = {};   // cbb_wave_1 .. cbb_wave_20
    QSpinBox* interval = nullptr;        // nbe_time, ms
    QPushButton* startButton = nullptr;  // RzButton_begin

private:
    void showTitles();
    QWidget* selectorPanel_ = nullptr;
    QTimer tim1;
    int64_t drawnCount_ = 0;  // the sample counter at the last drawing
};

}  // namespace orq
