/*
 * Turns decoded frames into chart points. StageWavePoint keeps a scaled value with the current x
 * count in a per-curve slot and sets that curve's bit in staged_. In Flight mode, onFrame stages
 * the channels of one report frame and advances the count once. In User mode, onUserSlot stages
 * user slots, and the next onFrame advances the count for them. FlushWavePoints then hands what is
 * pending to the sink. A frame's onUserSlot calls must come before its onFrame, or their points
 * wait for the next frame.
 */
#include "wave_feed.h"

#include "frames.h"

namespace orq {

// The point takes the x count from before this frame's AdvanceWaveCount. After clear, the first
// frame stages at x = 0 and the count moves to 1. Its points are dropped in the flush, and the
// second frame plots at x = 1. The curve must be below kCurves, because it indexes stamp_ and
// value_.
void WaveFeed::StageWavePoint(int curve, float value) {
    stamp_[curve] = WAVE_XCNT;
    value_[curve] = value * WAVE_ZOOM[curve];
    // A curve staged twice before a flush keeps only the later value.
    staged_ |= 1u << curve;
}

void WaveFeed::FlushWavePoints() {
    // Runs after every frame: only the curves that were staged are visited.
    for (uint32_t left = staged_; left != 0; left &= left - 1) {
        // The index of the lowest pending bit. The loop update then clears that bit, so staged_ =
        // 0b1010 visits curve 1, then curve 3.
        const int i = __builtin_ctz(left);
        if (stamp_[i] > 0 && sink_) sink_->plot(i, stamp_[i], value_[i]);
        stamp_[i] = 0;
    }
    staged_ = 0;
}

void WaveFeed::clear() {
    WAVE_XCNT = 0;
    // The values and WAVE_ZOOM stay as they were. Only the stamps, the pending bits and the user
    // flag are reset.
    for (int64_t& s : stamp_) s = 0;
    staged_ = 0;
    userStaged_ = false;
}

void WaveFeed::onUserSlot(int slot, int32_t, const uint8_t*) {
    if (mode != WaveMode::User) return;
    // The value comes from the record, not from the field bytes, and the type and field arguments
    // are unused here.
    StageWavePoint(slot, rec_.USER_DATA[slot]);
    userStaged_ = true;
}

// In Off mode, nothing is staged, because onUserSlot returns early and the switch is skipped, so
// the flush has nothing to hand over.
void WaveFeed::onFrame(const FrameView& f) {
    if (mode == WaveMode::Flight) {
        switch (f.fn) {
            case fn::STATUS:
                StageWavePoint(wave_curve::STATUS_FIRST + 0, rec_.ANGLE_X);
                StageWavePoint(wave_curve::STATUS_FIRST + 1, rec_.ANGLE_Y);
                StageWavePoint(wave_curve::STATUS_FIRST + 2, rec_.ANGLE_Z);
                AdvanceWaveCount();
                break;
            case fn::SENSER: {
                const int32_t v[9] = {rec_.ACC_X,  rec_.ACC_Y, rec_.ACC_Z, rec_.GYRO_X, rec_.GYRO_Y,
                                      rec_.GYRO_Z, rec_.MAG_X, rec_.MAG_Y, rec_.MAG_Z};
                // The integer readings become floats before the zoom is applied.
                for (int i = 0; i < 9; ++i) StageWavePoint(wave_curve::SENSER_FIRST + i, static_cast<float>(v[i]));
                AdvanceWaveCount();
                break;
            }
            case fn::GPSDATA:
                // The position goes on the two curves no other frame feeds.
                StageWavePoint(wave_curve::GPS_LAT, static_cast<float>(rec_.Gps_Data.Lat));
                StageWavePoint(wave_curve::GPS_LNG, static_cast<float>(rec_.Gps_Data.Lng));
                AdvanceWaveCount();
                break;
            case fn::SENSER2:
                StageWavePoint(wave_curve::ALT_BAR, rec_.ALT_BAR);
                StageWavePoint(wave_curve::ALT_CSB, rec_.ALT_CSB);
                AdvanceWaveCount();
                break;
            case fn::MOTO: {
                const int32_t v[4] = {rec_.MOTO_PWM_1, rec_.MOTO_PWM_2, rec_.MOTO_PWM_3, rec_.MOTO_PWM_4};
                for (int i = 0; i < 4; ++i) StageWavePoint(wave_curve::MOTO_FIRST + i, static_cast<float>(v[i]));
                AdvanceWaveCount();
                break;
            }
            default:
                break;
        }
    }
    if (userStaged_) {
        // However many slots one user frame fed, it takes one position.
        AdvanceWaveCount();
        userStaged_ = false;
    }
    FlushWavePoints();
}

}  // namespace orq
