// The link's data of the last minutes as it arrived, for analyses of live
// data: every chunk with its arrival time on a steady clock.
#pragma once

#include <QElapsedTimer>

#include <deque>
#include <vector>

#include "field_series.h"
#include "receiver.h"

namespace orq {

class LiveChunks : public ChunkSubscriber {
public:
    // What is kept: this long, and never more than this many bytes (a fast
    // link's two minutes).
    static constexpr double kKeepSeconds = 120;
    static constexpr size_t kKeepBytes = 64u << 20;

    LiveChunks() { clock_.start(); }
    void onChunk(const uint8_t* data, size_t len) override;
    // The chunks of the last `seconds`, their times counted from the first.
    std::vector<TimedChunk> last(double seconds) const;
    // How far back the kept data reaches, in seconds.
    double span() const;
    void clear();

private:
    double now() const { return static_cast<double>(clock_.nsecsElapsed()) / 1e9; }
    QElapsedTimer clock_;
    std::deque<TimedChunk> chunks_;
    size_t bytes_ = 0;
};

}  // namespace orq
