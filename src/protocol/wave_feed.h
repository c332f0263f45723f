// What the flight-controller waveform gets from the decoder: in
// flight-controller mode the fixed report frames stage their channels (GPS
// latitude and longitude on curves 14 and 15, which nothing else feeds), in
// user mode the user frames stage the user data slots; each frame that
// staged something takes the next sample position, and after every
// accepted frame the staged points are handed to the chart's store.
#pragma once

#include <cstdint>

#include "receiver.h"

namespace orq {

class WaveSink {
public:
    virtual ~WaveSink() = default;
    virtual void plot(int curve, int64_t x, float y) = 0;
};

enum class WaveMode : uint8_t { Off, Flight, User };

class WaveFeed : public FrameSubscriber {
public:
    static constexpr int kCurves = 20;

    WaveFeed(const FlightRecord& rec, WaveSink* sink) : rec_(rec), sink_(sink) {}

    // Wave_Show_Flywave is mode == Flight, Wave_Show_Userwave mode == User.
    WaveMode mode = WaveMode::Off;
    // Each curve's scale factor, applied when a value is staged.
    float WAVE_ZOOM[kCurves] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    // The x value the next staged sample gets.
    int64_t WAVE_XCNT = 0;

    void StageWavePoint(int curve, float value);
    void AdvanceWaveCount() { ++WAVE_XCNT; }
    // Hands every pending point to the sink. A point staged at x = 0 (the
    // first frame after a start or a clear) is dropped.
    void FlushWavePoints();
    // "清除缓存": the count starts again and nothing is pending.
    void clear();

    void onFrame(const FrameView& frame) override;
    void onUserSlot(int slot, int32_t type, const uint8_t* field) override;

private:
    const FlightRecord& rec_;
    WaveSink* sink_;
    int64_t stamp_[kCurves] = {};
    float value_[kCurves] = {};
    uint32_t staged_ = 0;  // a bit per curve with a point pending
    bool userStaged_ = false;
};

}  // namespace orq
