/*
 * Implements ChartPaging's rules as arithmetic on the axis range, the scroll bar and the page
 * width. Most steps go through setScrollMax and setScrollPos, which keep the position within [0,
 * scrollMax] and apply the range only when the position moves. Steps that need the range applied
 * even with an unchanged position call applyScrollPos themselves.
 */
#include "chart_paging.h"

#include <algorithm>
#include <cmath>

namespace orq {

namespace {
// nearbyint follows the current rounding mode; in the default mode 2.5 becomes 2.
int64_t rounded(double v) { return static_cast<int64_t>(std::nearbyint(v)); }
}  // namespace

void ChartPaging::applyScrollPos() {
    axisMin = static_cast<double>(scrollPos);
    axisMax = static_cast<double>(scrollPos + pagenum);
}

void ChartPaging::setScrollPos(int64_t pos) {
    pos = std::clamp<int64_t>(pos, 0, scrollMax);
    if (pos == scrollPos) return;
    scrollPos = pos;
    applyScrollPos();
}

void ChartPaging::setScrollMax(int64_t max) {
    scrollMax = std::max<int64_t>(max, 0);
    if (scrollPos > scrollMax) setScrollPos(scrollMax);
}

void ChartPaging::followStep(int64_t xcnt) {
    // With a page of 1500 and scrollMax 0, xcnt 1501 raises scrollMax to 1; a following view then
    // shows [1, 1501].
    if (scrollMax + pagenum < xcnt) {
        setScrollMax(xcnt - pagenum);
        if (follow) setScrollPos(scrollMax);
    }
}

void ChartPaging::userScroll(int64_t pos) {
    setScrollPos(pos);
    // With scrollMax 5000 and a page of 1500, a position of 3500 or more keeps following, and 3499
    // stops it.
    follow = scrollPos >= scrollMax - pagenum;
}

void ChartPaging::resumeFollowing(int64_t xcnt) {
    follow = true;
    setScrollMax(xcnt - pagenum);
    setScrollPos(scrollMax);
    // Already at the end, the range still becomes the newest page.
    applyScrollPos();
}

void ChartPaging::changePageWidth(int64_t width, int64_t xcnt) {
    pagenum = width;
    if (pagenum < xcnt) {
        // The range is set directly, because setScrollPos applies nothing when the position does
        // not move. For example, width 1000 and xcnt 3000 give [2000, 3000] with scroll position
        // 2000.
        axisMax = static_cast<double>(xcnt);
        axisMin = static_cast<double>(xcnt - pagenum);
        setScrollMax(xcnt - pagenum);
        setScrollPos(scrollMax);
    } else {
        axisMax = static_cast<double>(pagenum);
        setScrollPos(0);
        setScrollMax(0);
    }
}

void ChartPaging::zoomTo(double min, double max, int64_t maxX) {
    if (!zoomed_) {
        zoomed_ = true;
        savedMin_ = axisMin;
        savedMax_ = axisMax;
    }
    axisMin = min;
    axisMax = max;
    pagenum = std::max<int64_t>(rounded(max - min), 1);
    // The range stays the one the user drew; only the scroll bar follows.
    scrollMax = std::max<int64_t>(maxX - pagenum, 0);
    // Assigning scrollPos directly leaves the drawn range alone; a zoom over 100.4..350.6 gives a
    // page of 250, and never less than 1.
    scrollPos = std::clamp<int64_t>(rounded(min), 0, scrollMax);
}

void ChartPaging::undoZoom(int64_t maxX) {
    if (zoomed_) {
        axisMin = savedMin_;
        axisMax = savedMax_;
        zoomed_ = false;
    }
    if (showAll) {
        showAll = false;
        setScrollMax(maxX - pagenum);
        scrollPos = std::clamp<int64_t>(maxX - pagenum, 0, scrollMax);
        applyScrollPos();
        return;
    }
    pagenum = std::max<int64_t>(rounded(axisMax - axisMin), 1);
    setScrollMax(maxX - pagenum);
    setScrollPos(rounded(axisMin));
}

void ChartPaging::toggleShowAll(double fittedMax) {
    if (!showAll) {
        showAll = true;
        return;
    }
    showAll = false;
    const int64_t b = rounded(fittedMax);
    // A fittedMax of 4000.3 with a page of 1500 gives scrollMax 2500 and the range [2500, 4000].
    setScrollMax(pagenum < b ? b - pagenum : 0);
    scrollPos = scrollMax;
    applyScrollPos();
}

void ChartPaging::timedTick(int64_t xcnt, int intervalMs) {
    if (static_cast<double>(xcnt) > axisMax && intervalMs < kFastIntervalMs) {
        // A range of [0, 1500] passed by xcnt 1501 jumps to [1500, 3000].
        axisMax += static_cast<double>(pagenum);
        axisMin = axisMax - static_cast<double>(pagenum);
        setScrollMax(rounded(axisMin));
        setScrollPos(scrollMax);
    }
}

bool ChartPaging::timedFollowStep(int64_t xcnt, int intervalMs) {
    const double x = static_cast<double>(xcnt);
    if (x > axisMax) {
        if (intervalMs >= kFastIntervalMs) {
            setScrollMax(xcnt - pagenum);
            setScrollPos(scrollMax);
            // The same position (already at the end) still shows the newest page.
            applyScrollPos();
        }
        return false;
    }
    // Below the right edge on a slow interval, the range stays and only a repaint is asked for.
    return x < axisMax && intervalMs >= kFastIntervalMs;
}

}  // namespace orq
