// "飞控波形": curves of the frames as they are decoded, in flight-controller
// mode (the fixed report frames' channels) or user mode (the 20 user data
// slots), following the newest data.
#pragma once

#include "chart_model.h"
#include "page.h"
#include "wave_feed.h"

class QPushButton;

namespace orq {

class WaveView;

class FlightWavePage : public Page {
    Q_OBJECT
public:
    explicit FlightWavePage(Station& station, QWidget* parent = nullptr);
    ~FlightWavePage() override;

    // "飞控数据", "用户数据", "关".
    void setMode(WaveMode mode);
    WaveMode mode() const { return feed.mode; }
    void saveSettings() override;
    // --wave fc|user: the mode at start.
    bool startOption(const QString& name, const QString& value) override;

    ChartModel chart;  // where the feed's points go
    WaveFeed feed;
    WaveView* view = nullptr;
    QPushButton* flightButton = nullptr;
    QPushButton* userButton = nullptr;
    QPushButton* offButton = nullptr;

private:
    void showMode();
};

}  // namespace orq
