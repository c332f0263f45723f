#include "line.h"

#include <algorithm>

namespace orq::sim {

void PacedLine::reply(std::vector<uint8_t> frame, double due) {
    // Keep replies in due order (a delayed erase reply may be overtaken).
    auto at = std::upper_bound(replies_.begin(), replies_.end(), due,
                               [](double d, const Pending& p) { return d < p.due; });
    replies_.insert(at, Pending{due, std::move(frame)});
}

void PacedLine::telemetry(std::vector<uint8_t> frame) {
    telemetryBytes_ += frame.size();
    telemetry_.push_back(std::move(frame));
}

bool PacedLine::telemetryRoom() const { return telemetryBytes_ < bytesPerSecond_ * 0.02 + 64; }

void PacedLine::drain(double now, std::vector<uint8_t>& out) {
    if (last_ < 0) last_ = now;
    // The line earns time only while it has bytes waiting: a frame takes as
    // long as on a real wire however long the line was idle before.
    credit_ = std::min(credit_ + (now - last_) * bytesPerSecond_, bytesPerSecond_ * 0.005 + 16);
    last_ = now;
    while (credit_ >= 1) {
        if (currentAt_ >= current_.size()) {
            current_.clear();
            currentAt_ = 0;
            if (!replies_.empty() && replies_.front().due <= now) {
                current_ = std::move(replies_.front().frame);
                replies_.pop_front();
            } else if (!telemetry_.empty()) {
                current_ = std::move(telemetry_.front());
                telemetry_.pop_front();
                telemetryBytes_ -= current_.size();
            } else {
                credit_ = 0;
                break;
            }
        }
        const size_t n = std::min(current_.size() - currentAt_, static_cast<size_t>(credit_));
        out.insert(out.end(), current_.begin() + static_cast<long>(currentAt_),
                   current_.begin() + static_cast<long>(currentAt_ + n));
        currentAt_ += n;
        credit_ -= static_cast<double>(n);
    }
}

void PacedLine::unsent(const uint8_t* data, size_t n) {
    if (n == 0) return;
    // Put the bytes back in front of what remains of the current frame.
    std::vector<uint8_t> rest(data, data + n);
    rest.insert(rest.end(), current_.begin() + static_cast<long>(currentAt_), current_.end());
    current_ = std::move(rest);
    currentAt_ = 0;
}

double PacedLine::nextWork(double now) const {
    // Bytes leave in bursts every few milliseconds, as a USB-serial adapter
    // hands them over, not one wake-up per byte.
    if (currentAt_ < current_.size() || !telemetry_.empty()) return now + 0.004;
    if (!replies_.empty()) return std::max(now + 0.0005, replies_.front().due);
    return 1e300;
}

}  // namespace orq::sim
