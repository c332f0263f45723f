/*
 * Keeps the link's recent chunks with arrival times: onChunk appends and trims by age and total
 * size, last copies a recent slice rebased to zero, and span and clear read or reset it.
 */
#include "live_chunks.h"

namespace orq {

void LiveChunks::onChunk(const uint8_t* data, size_t len) {
    const double t = now();
    chunks_.push_back(TimedChunk{t, std::vector<uint8_t>(data, data + len)});
    bytes_ += len;
    // Trims oldest first, so a single chunk larger than kKeepBytes is itself popped and leaves the
    // deque empty.
    while (!chunks_.empty() && (t - chunks_.front().seconds > kKeepSeconds || bytes_ > kKeepBytes)) {
        bytes_ -= chunks_.front().bytes.size();
        chunks_.pop_front();
    }
}

std::vector<TimedChunk> LiveChunks::last(double seconds) const {
    const double from = now() - seconds;
    auto it = chunks_.begin();
    while (it != chunks_.end() && it->seconds < from) ++it;
    std::vector<TimedChunk> out(it, chunks_.end());
    if (!out.empty()) {
        const double t0 = out.front().seconds;
        for (TimedChunk& c : out) c.seconds -= t0;
    }
    return out;
}

double LiveChunks::span() const { return chunks_.empty() ? 0 : now() - chunks_.front().seconds; }

void LiveChunks::clear() {
    chunks_.clear();
    bytes_ = 0;
}

}  // namespace orq
