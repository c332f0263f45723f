/*
 * Keeps ChartModel's sample counter in step with its history, and writes the history out as CSV.
 * plot raises the counter past each new x, while read and take set it from the loaded history's
 * maxX(). writeChartCsv merges the curves by x, using one read cursor per curve.
 */
#include "chart_model.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "file_io.h"

namespace orq {

void ChartModel::plot(int curve, int64_t x, float y) {
    history.curve[curve].append(x, y);
    // Plotting x = 9 sets the counter to 10; a later point at 5 leaves it there.
    if (x >= xcount_) xcount_ = x + 1;
}

void ChartModel::clear() {
    history.clear();
    xcount_ = 0;
}

bool ChartModel::read(const std::string& path, ChartFileContent* content, std::string* error) {
    if (!readChartFile(path, &history, content, error)) return false;
    xcount_ = history.maxX();
    return true;
}

void ChartModel::take(WaveHistory&& read) {
    history = std::move(read);
    xcount_ = history.maxX();
}

bool writeChartCsv(const std::string& path, const WaveHistory& history, const std::vector<std::string>& titles,
                   std::string* error) {
    FileWriter out;
    if (!out.open(path, error)) return false;
    FILE* f = out.file();
    // x, then one column per curve; a row per x that any curve has, in
    // order, merged from the curves as they are stored.
    std::string line = "x";
    for (int i = 0; i < WaveHistory::kCurves; ++i) {
        std::string t = i < static_cast<int>(titles.size()) ? titles[static_cast<size_t>(i)] : std::string();
        // Commas become spaces so the header keeps exactly one column per curve.
        for (char& c : t)
            if (c == ',') c = ' ';
        line += "," + t;
    }
    line += "\r\n";
    bool ok = std::fputs(line.c_str(), f) >= 0;
    size_t at[WaveHistory::kCurves] = {};
    char num[48];
    // Each row takes the smallest x under any cursor and advances only the cursors sitting at that
    // x; INT64_MAX means every curve is used up.
    while (ok) {
        int64_t x = INT64_MAX;
        for (int i = 0; i < WaveHistory::kCurves; ++i)
            if (at[i] < history.curve[i].size()) x = std::min(x, history.curve[i].x(at[i]));
        if (x == INT64_MAX) break;
        line = std::to_string(x);
        for (int i = 0; i < WaveHistory::kCurves; ++i) {
            line += ',';
            const WaveCurve& c = history.curve[i];
            if (at[i] < c.size() && c.x(at[i]) == x) {
                // Nine significant digits print any float so it reads back exactly. A curve with
                // two points at one x gives two rows with that x.
                std::snprintf(num, sizeof num, "%.9g", static_cast<double>(c.y(at[i]++)));
                line += num;
            }
        }
        line += "\r\n";
        ok = std::fputs(line.c_str(), f) >= 0;
    }
    if (!ok) {
        const int err = errno ? errno : EIO;
        out.abandon();
        *error = writeError(path, err);
        return false;
    }
    return out.commit(error);
}

}  // namespace orq
