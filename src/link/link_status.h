// What the status bar shows of the link, apart from any widget.
#pragma once

#include <cmath>
#include <optional>

namespace orq {

// The link check of the status refresh: every half second of ticks it
// judges whether at least one chunk arrived in that window, however small.
class LinkCheck {
public:
    explicit LinkCheck(int refreshMs) : threshold_(static_cast<int>(std::lround(1000.0 / refreshMs / 2))) {}
    // One refresh tick. When the window is over: whether data came, and
    // LINK_STA starts counting again; otherwise nothing.
    std::optional<bool> tick(int& LINK_STA) {
        if (++LINK_TICK_CNT < threshold_) return std::nullopt;
        LINK_TICK_CNT = 0;
        const bool good = LINK_STA != 0;
        LINK_STA = 0;
        return good;
    }
    int threshold() const { return threshold_; }

private:
    int threshold_;
    int LINK_TICK_CNT = 0;
};

}  // namespace orq
