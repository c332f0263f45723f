// Chart files (".tee"): a whole waveform chart, every point of its 20
// curves with their titles, colours, visibility and line widths, and the
// chart's appearance. The format is written down in docs/chart-file.md.
#pragma once

#include <cstdint>
#include <string>

#include "wave_history.h"

namespace orq {

struct ChartSeriesInfo {
    std::string title;
    uint32_t color = 0;   // 0x00BBGGRR, as the settings files hold colours
    bool visible = false;
    int lineWidth = 1;
};

struct ChartAppearance {
    uint32_t background = 0x002D2D2D;
    bool drawAllPoints = false;
    bool legendVisible = true;
    bool legendValues = false;  // the legend lists each curve's newest value
};

struct ChartFileContent {
    ChartAppearance appearance;
    ChartSeriesInfo series[WaveHistory::kCurves];
};

bool writeChartFile(const std::string& path, const WaveHistory& history, const ChartFileContent& content,
                    std::string* error);
// Reads and checks the whole file first: on any fault `history` and
// `content` are left as they were, and `error` says what is wrong with it.
// Nothing is allocated beyond what the file's size can hold.
bool readChartFile(const std::string& path, WaveHistory* history, ChartFileContent* content, std::string* error);
// The same for a chart file's bytes in memory; `error` holds the reason alone.
bool readChartBytes(const uint8_t* data, size_t size, WaveHistory* history, ChartFileContent* content,
                    std::string* error);

}  // namespace orq
