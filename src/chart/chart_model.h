// What a waveform chart holds, apart from any drawing: the 20 curves'
// history, the paging of its x axis, its settings and its sample counter
// (WAVE_XCNT: the x the next sample gets). The flight-controller
// waveform's feed and the timed waveform's sampler hand their points here;
// the view draws from it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "chart_file.h"
#include "chart_paging.h"
#include "wave_feed.h"
#include "wave_history.h"
#include "wave_settings.h"

namespace orq {

class ChartModel : public WaveSink {
public:
    static constexpr int kCurves = WaveHistory::kCurves;

    WaveHistory history;
    ChartPaging paging;
    WaveSettings settings;

    // One past the newest sample's x: new points go on from here.
    int64_t xcount() const { return xcount_; }
    // A point of a curve at x (not before the curve's last point).
    void plot(int curve, int64_t x, float y) override;
    // "清除缓存": every curve emptied, the counter at 0.
    void clear();
    // A chart file in place of what the chart holds; on any fault nothing
    // changes and `error` says why. The counter goes on after the loaded
    // points.
    bool read(const std::string& path, ChartFileContent* content, std::string* error);
    // Curves read elsewhere (a chart file read off the window's thread) in
    // place of the chart's; the counter goes on after them.
    void take(WaveHistory&& read);

private:
    int64_t xcount_ = 0;
};

// Every point of the chart as a table: x, then a column per curve headed
// by its title, a row per x that any curve has (an empty cell where a curve
// has no point there), CR LF line ends. False with "cannot write PATH:
// REASON"; a file it replaces stays whole then.
bool writeChartCsv(const std::string& path, const WaveHistory& history, const std::vector<std::string>& titles,
                   std::string* error);

}  // namespace orq
