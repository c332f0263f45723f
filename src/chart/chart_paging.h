// How a waveform pages its x axis: the page width, the scroll bar under the
// chart, following the newest data, zoom, undo zoom and show-all. Plain
// logic over numbers, so every rule can be tested without a chart; the view
// maps it onto its axis and scroll bar.
#pragma once

#include <cstdint>

namespace orq {

struct ChartPaging {
    // The bottom axis range the program sets (not automatic).
    double axisMin = 0, axisMax = 24;
    // The scroll bar: minimum 0, position kept within [0, scrollMax].
    int64_t scrollMax = 0, scrollPos = 0;
    int64_t pagenum = 1500;  // WAVE_PAGENUM
    bool showAll = false;    // WAVE_SHOWALL: both axes fit every point
    bool follow = true;      // WAVE1_Scroll_Enable: the view follows the newest page

    // A position change applies the range [position, position + page width],
    // as the scroll bar's change does; the same position changes nothing.
    void setScrollPos(int64_t pos);
    void setScrollMax(int64_t max);
    void applyScrollPos();

    // Every 50 ms while the flight-controller waveform runs: a new page
    // begins the range when following, else the scroll bar grows.
    void followStep(int64_t xcnt);
    // The user moved the scroll bar: following stops more than a page from
    // the end and resumes near it.
    void userScroll(int64_t pos);
    // Back to the newest page, following again ("回到最新", the End key, a
    // waveform mode chosen again).
    void resumeFollowing(int64_t xcnt);
    // Enter in the page-width field (and after the settings are read or set).
    void changePageWidth(int64_t width, int64_t xcnt);
    // A rectangle zoom set the range; `maxX` is the largest x of any curve.
    void zoomTo(double min, double max, int64_t maxX);
    // Undo zoom: the range before the zoom comes back (after "清除缓存" and
    // at close too).
    void undoZoom(int64_t maxX);
    bool zoomed() const { return zoomed_; }
    // "全显": on, both axes fit every point; off, back to the newest page,
    // `fittedMax` being the largest x the fitted axis showed.
    void toggleShowAll(double fittedMax);

    // The timed waveform. Its sampling tick pages ahead a whole page at a
    // time when the interval is short; its follow step shows the newest
    // page when it is not.
    void timedTick(int64_t xcnt, int intervalMs);
    // True when the chart needs a repaint without a range change.
    bool timedFollowStep(int64_t xcnt, int intervalMs);
    static constexpr int kFastIntervalMs = 10;

private:
    bool zoomed_ = false;
    double savedMin_ = 0, savedMax_ = 0;
};

}  // namespace orq
